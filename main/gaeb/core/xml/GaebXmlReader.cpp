/*
 * Reads a GAEB XML tree into tables that the take-over can go through without knowing the markup.
 * Loading first copies the head blocks into name and value tables and typed records and collects
 * the levels of the OZ breakdown. A recursive walk then turns the elements of the bill into a flat
 * list of rows in document order, each pointing to its parent by running number. The walk depends
 * on the levels being complete, since it builds each number from them, and it keeps its place in
 * depth_, category_ and the Part of each level. Bad head data stops the load; problems in the bill
 * itself are only reported as messages.
 */
#include "gaeb/core/xml/GaebXmlReader.h"

#include <functional>

#include "ControllKeys.h"

namespace gaeb::xml {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Compares case as well, so an element written in another case is not recognised.
bool Is(const QString& name, const char* literal) {
  return name == QLatin1String(literal);
}

// The element name in lower case with its first letter upper case when that is a to z.
QString RowName(const QString& nodeName) {
  // "LblBoQBkdn" becomes "Lblboqbkdn". The unchanged spelling is kept separately in NodeName,
  // which is what FillTyped looks fields up by.
  QString n = nodeName.toLower();
  if (!n.isEmpty() && n[0] >= u'a' && n[0] <= u'z') n[0] = n[0].toUpper();
  return n.left(50);
}

QString ConversionError(const QString& value, const QString& element) {
  return QStringLiteral("\"%1\" ist kein gültiger Zahlenwert (Element %2).").arg(value, element);
}

}  // namespace

TDM_XML::TDM_XML()
    : PRN_GAEBInfo(MakeGaebInfoRecord()),
      PRN_PrjInfo(MakePrjInfoRecord()),
      PRN_AwardInfo(MakeAwardInfoRecord()),
      PRN_OWN(MakeOwnRecord()),
      PRN_BoQInfo(MakeBoQInfoRecord()) {}

void TDM_XML::Message(const QString& text) {
  // Without a message list the text is dropped; the load runs the same way.
  if (messages_) messages_->append(text);
}

// Runs before the new file is opened, so a load that fails early leaves nothing of the previous
// bill. levelNo_ must go back to 0 here because ReadBlock counts on from it.
void TDM_XML::Reset() {
  for (NameValueTable* t :
       {&MD_GAEBInfo, &MD_PrjInfo, &MD_AwardInfo, &MD_OWN, &MD_CTR, &MD_BoQInfo})
    t->clear();
  for (TTypedRecord* r : {&PRN_GAEBInfo, &PRN_PrjInfo, &PRN_AwardInfo, &PRN_OWN, &PRN_BoQInfo})
    r->Clear();
  MD_Pos.clear();
  tree_.Clear();
  phase_ = 0;
  LevelCount = 0;
  Levels = {};
  levelNo_ = 0;
  tooManyLevels_ = false;
}

// Answers 0 when the breakdown has no Item level. Load refuses such a file, so the walk can rely
// on a real level.
int TDM_XML::ItemLevel() const {
  for (int n = 1; n <= kMaxLevels; ++n)
    if (Levels[size_t(n)].Type == u"Item") return n;
  return 0;
}

bool TDM_XML::LoadFile(const QString& fileName, QString* title) {
  Reset();
  // Kept apart from fileName_, which Load takes over once the tree is parsed; a file that cannot
  // be read does not become the current name.
  loadingName_ = fileName;
  if (!tree_.Load(fileName)) {
    if (!tree_.Error().isEmpty()) Message(tree_.Error());
    return false;
  }
  return Load(title);
}

bool TDM_XML::LoadBytes(const QByteArray& bytes, QString* title) {
  Reset();
  // Bytes have no file name, so the title will say that no file is chosen.
  loadingName_.clear();
  if (!tree_.Parse(bytes)) {
    if (!tree_.Error().isEmpty()) Message(tree_.Error());
    return false;
  }
  return Load(title);
}

bool TDM_XML::Load(QString* title) {
  fileName_ = loadingName_;
  conversionError_.clear();
  // Called even if the caller wants no title, because it also reads the phase and finds a DP that
  // is no number.
  const QString t = Title();
  if (title) *title = t;
  if (!conversionError_.isEmpty()) {
    Message(conversionError_);
    return false;
  }
  Levels = {};
  if (!CheckStructure()) return false;
  LevelCount = 0;
  // Fills the levels that the two checks after it look at; both must pass before the walk builds
  // numbers from them.
  if (!ReadHeads()) {
    Message(conversionError_);
    return false;
  }
  if (!CheckOzLength()) return false;
  if (tooManyLevels_ || ItemLevel() == 0) {
    Message(kUnsupportedBreakdown);
    return false;
  }
  // The walk's running numbers and parents start anew, 0 standing for none.
  MD_Pos.clear();
  lfdNr_ = category_ = subDescrParent_ = descrParent_ = depth_ = 0;
  skipQty_ = false;
  // Drops the notes of the checks so far, such as a missing phase that did not stop the load. What
  // the caller finds after a successful load comes from the walk alone.
  if (messages_) messages_->clear();
  Walk(tree_.Root());
  return true;
}

QString TDM_XML::Title() {
  QString title =
      fileName_.isEmpty()
          ? QStringLiteral("%1 %2 - Keine Datei ausgewählt").arg(kProduct, kProductVersion)
          : QStringLiteral("%1 %2 [%3]").arg(kProduct, kProductVersion, fileName_);
  if (const Handle dp = tree_.Find(tree_.Root(), u"DP")) {
    int64_t v = 0;
    // Text that is no number is remembered in conversionError_, and Load then refuses the file.
    // Without a DP the phase keeps the 0 from Reset and gets the invalid title.
    if (!tree_.ValueAsInt(dp, v)) {
      conversionError_ = ConversionError(tree_.Value(dp), tree_.Name(dp));
      return title;
    }
    phase_ = int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  }
  switch (phase_) {
    case 81:
      return title + QStringLiteral(" D81 Leistungsbeschreibung");
    case 82:
      return title + QStringLiteral(" D82 Kostenansatz");
    case 83:
      return title + QStringLiteral(" D83 Angebotsaufforderung");
    case 84:
      return title + QStringLiteral(" D84 Angebotsabgabe");
    case 85:
      return title + QStringLiteral(" D85 Nebenangebot");
    case 86:
      return title + QStringLiteral(" D86 Auftragsvergabe");
    case 88:
      return title + QStringLiteral(" D88 Nachtrag");
    default:
      return title + QStringLiteral("ungültige GAEB - Kennung");
  }
}

bool TDM_XML::CheckStructure() {
  const Handle root = tree_.Root();
  if (tree_.Name(root) != u"GAEB") {
    Message(QStringLiteral("Keine GAEB-XML Datei!"));
    return false;
  }
  const Handle award = tree_.Find(root, u"Award");
  if (!award) {
    Message(QStringLiteral("GAEB-Datenaustausch (Award) nicht gefunden"));
    return false;
  }
  bool phaseValid = false;
  // A missing or invalid phase is reported but does not decide: a file with a BoQ passes this
  // check anyway. The phase counts only when the BoQ is missing.
  if (const Handle dp = tree_.Find(award, u"DP"); !dp) {
    Message(QStringLiteral("GAEB-Datenaustauschphase nicht angegeben"));
  } else {
    int64_t v = 0;
    phaseValid = tree_.ValueAsInt(dp, v) && ((v >= 81 && v <= 86) || v == 88);
    if (!phaseValid) Message(QStringLiteral("GAEB-Datenaustauschphase 81..88 nicht angegeben"));
  }
  if (tree_.Find(award, u"BoQ")) return true;
  Message(QStringLiteral("Leistungsverzeichnis (BoQ) nicht gefunden"));
  return phaseValid;
}

bool TDM_XML::AddRow(Handle element, NameValueTable& table, bool levels) {
  NameValueRow row;
  // Numbers on from the last row, because a table can be filled in more than one go, as MD_OWN is
  // from the address and the award number.
  row.id = table.empty() ? 1 : table.back().id + 1;
  row.NodeName = tree_.Name(element).left(20);
  row.Name = RowName(tree_.Name(element));
  row.Wert = Decoded(element).left(128);
  row.Pointer = element;
  if (levels && levelNo_ > 0) {
    // levelNo_ can run past kMaxLevels; surplus levels then write into the last entry instead of
    // beyond the array, and Load refuses the file through tooManyLevels_.
    Level& level = Levels[size_t(std::min(levelNo_, kMaxLevels))];
    const QString& n = tree_.Name(element);
    if (Is(n, "Type")) {
      level.Type = row.Wert;
    } else if (Is(n, "LblBoQBkdn")) {
      level.LblBoQBkdn = row.Wert;
    } else if (Is(n, "Length")) {
      int64_t v = 0;
      if (!tree_.ValueAsInt(element, v)) {
        conversionError_ = ConversionError(tree_.Value(element), n);
        return false;
      }
      level.Length = int(std::clamp<int64_t>(v, 0, 255));
    } else if (Is(n, "Num")) {
      // Only the exact text "Yes" makes a level numeric, which has its keys right-justified and
      // checked for digits.
      level.Num = row.Wert == u"Yes";
    } else if (Is(n, "Alignment")) {
      // Another value leaves the alignment unset, and BuildPosNr then justifies to the left.
      if (row.Wert == u"left") level.Alignment = u'l';
      if (row.Wert == u"right") level.Alignment = u'r';
    }
  }
  table.push_back(std::move(row));
  return true;
}

bool TDM_XML::ReadBlock(Handle block, NameValueTable& table, bool levels) {
  for (Handle c = tree_.FirstNode(block); c; c = tree_.NextNode(c)) {
    if (!tree_.IsElement(c)) continue;
    if (!AddRow(c, table, levels)) return false;
    const QString& n = tree_.Name(c);
    // Most children give just one row; these three are containers whose own children are read as
    // well.
    if (!Is(n, "BoQBkdn") && !Is(n, "Ctlg") && !Is(n, "Totals")) continue;
    if (Is(n, "BoQBkdn") && levels) {
      // Each BoQBkdn opens the next level before its children are read, so Type, Length and the
      // others land in the right entry. LevelCount stops at the limit while levelNo_ counts on.
      if (++levelNo_ > kMaxLevels) tooManyLevels_ = true;
      LevelCount = std::min(levelNo_, kMaxLevels);
    }
    // Children of Ctlg and Totals are read with levels off, so that an element of the same name
    // there cannot overwrite the current level.
    for (Handle g = tree_.FirstNode(c); g; g = tree_.NextNode(g))
      if (tree_.IsElement(g) && !AddRow(g, table, levels && Is(n, "BoQBkdn"))) return false;
  }
  return true;
}

bool TDM_XML::FillTyped(const NameValueTable& table, TTypedRecord& record) {
  for (const NameValueRow& row : table)
    if (!record.Fill(row.NodeName, row.Wert)) {
      conversionError_ = ConversionError(row.Wert, row.NodeName);
      return false;
    }
  return true;
}

bool TDM_XML::ReadHeads() {
  const Handle root = tree_.Root();
  auto block = [&](Handle h, NameValueTable& table, TTypedRecord* record, bool levels = false) {
    // A block missing from the file is no error: its table and record stay empty. Without a record
    // only the table is filled.
    if (h && !ReadBlock(h, table, levels)) return false;
    return !record || FillTyped(table, *record);
  };
  if (!block(tree_.Find(root, u"GAEBInfo"), MD_GAEBInfo, &PRN_GAEBInfo)) return false;
  if (!block(tree_.Find(root, u"PrjInfo"), MD_PrjInfo, &PRN_PrjInfo)) return false;
  const Handle award = tree_.Find(root, u"Award");
  if (!block(tree_.Find(award, u"AwardInfo"), MD_AwardInfo, &PRN_AwardInfo)) return false;
  const Handle own = tree_.Find(award, u"OWN");
  // No record is passed here, since the award number stands outside the address. It is added to
  // the same table first, and PRN_OWN is then filled once from both.
  if (!block(tree_.Find(own, u"Address"), MD_OWN, nullptr)) return false;
  if (const Handle awardNo = tree_.Find(own, u"AwardNo");
      awardNo && !AddRow(awardNo, MD_OWN, false))
    return false;
  if (!FillTyped(MD_OWN, PRN_OWN)) return false;
  if (!block(tree_.Find(tree_.Find(award, u"CTR"), u"Address"), MD_CTR, nullptr)) return false;
  const Handle boq = tree_.Find(award, u"BoQ");
  return block(tree_.Find(boq, u"BoQInfo"), MD_BoQInfo, &PRN_BoQInfo, true);
}

bool TDM_XML::CheckOzLength() {
  int sum = 0;
  for (int n = 1; n <= LevelCount; ++n) sum += Levels[size_t(n)].Length;
  // The limit applies to the places alone, while the message counts the dots too: three levels of
  // 5 places are refused with 15 and shown as 17.
  if (sum <= 14) return true;
  QString text = QStringLiteral(
                     "Die Gesamtlänge (%1) der Ordnungszahl überschreitet die maximale "
                     "Stellenanzahl(14)!\r\r")
                     .arg(LevelCount + sum - 1);
  for (int n = 1; n <= LevelCount; ++n) {
    const Level& l = Levels[size_t(n)];
    text += QStringLiteral("Typ: %1 | Bezeichnung: %2 | Ausrichtung: %3 | Länge: %4\r")
                .arg(l.Type, l.LblBoQBkdn, l.Alignment.isNull() ? QString() : QString(l.Alignment))
                .arg(l.Length);
  }
  Message(text + QStringLiteral("\r\r"));
  return false;
}

// ---- The walk

void TDM_XML::Walk(Handle element) {
  for (Handle c = tree_.FirstNode(element); c; c = tree_.NextNode(c)) {
    if (!tree_.IsElement(c)) continue;
    const QString& n = tree_.Name(c);
    // ReadHeads has already read these blocks. DP, OWN and CTR are passed over directly below
    // Award, not in other places.
    if (Is(n, "GAEBInfo") || Is(n, "PrjInfo") || Is(n, "AwardInfo") || Is(n, "BoQInfo")) continue;
    if (Is(tree_.Name(element), "Award") && (Is(n, "DP") || Is(n, "OWN") || Is(n, "CTR"))) continue;
    if (Is(n, "AddText")) {
      // The reference stays valid because this branch appends no further row. A contract text
      // belongs to no category, hence the parent 0.
      PosRow& row = AppendRow(c, kAddText);
      row.Parent = 0;
      const Handle outline = tree_.Find(c, u"OutlineAddText");
      const Handle detail = tree_.Find(c, u"DetailAddText");
      // The outline supplies the short text if there is one, otherwise the detail's first span
      // does. The long text is taken from the detail alone, and the pointer is 0 without it.
      if (outline) {
        const Handle p = tree_.Find(outline, u"p");
        if (const Handle span = tree_.Find(p, u"span"))
          row.KText = Decoded(span);
        else if (p)
          Message(QStringLiteral("Warnung: Das Element \"span\" ist nicht definiert"));
      } else if (detail) {
        if (const Handle span = tree_.Find(detail, u"span"))
          row.KText = Decoded(span);
        else
          Message(QStringLiteral("Warnung: Das Element \"span\" ist nicht definiert"));
      }
      row.LTextPointer = detail;
    } else if (Is(n, "BoQ")) {
      // From here on WalkBill takes over, which knows categories and items; this function keeps
      // looking for bills and contract texts in the elements around them.
      WalkBill(tree_.Find(c, u"BoQBody"));
    } else {
      Walk(c);
    }
  }
}

// The reference holds only until the next call, since the growing vector may move its rows. The
// parent is the open category; callers that need another one set it afterwards.
PosRow& TDM_XML::AppendRow(Handle element, int16_t kind) {
  PosRow row;
  row.lfdNr = ++lfdNr_;
  row.NodeAdr = element;
  row.Parent = category_;
  row.ImageIdx = kind;
  MD_Pos.push_back(std::move(row));
  return MD_Pos.back();
}

void TDM_XML::WalkBill(Handle element) {
  if (!element) return;
  for (Handle c = tree_.FirstNode(element); c; c = tree_.NextNode(c)) {
    if (!tree_.IsElement(c)) continue;
    // The answer is the element whose children follow; 0 means that HandleElement has dealt with
    // them itself.
    const Handle walk = HandleElement(c);
    if (walk && tree_.FirstNode(walk)) {
      WalkBill(walk);
      const QString& n = tree_.Name(walk);
      // Leaving a category or item list goes back one level and makes that level's category the
      // current one again. With row 1 at depth 1 and row 2 at depth 2, closing the second sets
      // category_ back to 1. At depth 0 the key parts are emptied, so that the next lot does not
      // inherit them.
      if (Is(n, "BoQCtgy") || Is(n, "Itemlist")) {
        depth_ = std::max(0, depth_ - 1);
        if (depth_ > 0) {
          category_ = LevelAt(depth_) ? LevelAt(depth_)->Parent : category_;
        } else {
          category_ = 0;
          for (Level& l : Levels) l.Part.clear();
        }
      }
      descrParent_ = 0;
    }
  }
}

// Gives one line per element, the element itself before its children, in document order. Empty
// elements become empty lines, of which only those at the start and end are trimmed away.
QString TDM_XML::LinesOf(Handle element) const {
  QStringList lines;
  std::function<void(Handle)> collect = [&](Handle h) {
    lines << Decoded(h);
    for (Handle c = tree_.FirstNode(h); c; c = tree_.NextNode(c))
      if (tree_.IsElement(c)) collect(c);
  };
  collect(element);
  return lines.join(kCrLf).trimmed();
}

// Handles one element of the bill; answers the element whose children are walked next (0: none).
Handle TDM_XML::HandleElement(Handle e) {
  // Taken before e may be set to 0, so that the error message at the end can still name the
  // element.
  const QString& n = tree_.Name(e);
  // The row that later elements add their values to, null before the first one. It must not be
  // used after AppendRow in the same call, so the branches that append work with the new
  // reference.
  PosRow* row = Current();
  bool error = false;
  if (Is(n, "BoQCtgy")) {
    PosRow& r = AppendRow(e, kCategory);
    // Set after the row was made: the row keeps the outer category as its parent, and the rows
    // that follow get this one.
    category_ = r.lfdNr;
    r.ID = tree_.Attribute(e, u"ID").left(10);
    r.RNoPart = tree_.Attribute(e, u"RNoPart").left(14);
    ++depth_;
    // A category nested deeper than the levels allow is kept and only reported.
    if (Level* l = LevelAt(depth_))
      l->Parent = r.lfdNr;
    else
      error = true;
    BuildPosNr(depth_, r.RNoPart, QString());
    // The totals are read ahead into the category's own row. The walk meets the same elements
    // again later, when another row may be the current one, and passes over them.
    for (Handle t = tree_.FirstNode(e); t; t = tree_.NextNode(t)) {
      if (!Is(tree_.Name(t), "Totals")) continue;
      for (auto [name, field] : {std::pair{"Total", &PosRow::Total},
                                 {"TotalGross", &PosRow::TotalGross},
                                 {"DiscountPcnt", &PosRow::DiscountPcnt},
                                 {"DiscountAmt", &PosRow::DiscountAmt},
                                 {"TotAfterDisc", &PosRow::TotAfterDisc}})
        if (const Handle v = tree_.Find(t, QString::fromLatin1(name)))
          if (!tree_.ValueAsFloat(v, MD_Pos.back().*field)) error = true;
    }
  } else if (Is(n, "LblTx")) {
    if (row) {
      // The label settles the kind of category: without a parent it is a lot for the take-over,
      // otherwise a title.
      row->ImageIdx = row->Parent < 1 ? kTopCategory : kLowerCategory;
      row->KText = LinesOf(e);
      row->LblTx = true;
    }
    // LinesOf has already collected the text of the children, so they are not walked.
    e = 0;
  } else if (Is(n, "Remark")) {
    PosRow& r = AppendRow(e, kRemark);
    r.Typ = QStringLiteral("Hinweis");
    r.ID = tree_.Attribute(e, u"ID").left(10);
  } else if (Is(n, "PerfDescr")) {
    AppendRow(e, kPerfDescr);
  } else if (Is(n, "PerfNo")) {
    if (row) {
      int64_t v = 0;
      if (tree_.ValueAsInt(e, v))
        row->PerfNo = int(v);
      else
        error = true;
      // The prefix takes 11 of the 15 characters, so the closing bracket survives for numbers of
      // up to three digits.
      row->Typ = (QStringLiteral("A.-Beschr.(") + tree_.Value(e) + u')').left(15);
    }
  } else if (Is(n, "PerfLbl")) {
    if (row) {
      row->KText = Decoded(e);
      descrParent_ = row->lfdNr;
    }
  } else if (Is(n, "Itemlist")) {
    // An empty list must not raise the depth, because WalkBill closes only elements that have
    // children.
    if (tree_.FirstNode(e)) {
      ++depth_;
      if (Level* l = LevelAt(depth_))
        l->Parent = category_;
      else
        error = true;
    }
  } else if (Is(n, "Item") || Is(n, "MarkupItem")) {
    const bool markup = Is(n, "MarkupItem");
    PosRow& r = AppendRow(e, markup ? kMarkupItem : kItem);
    if (markup) r.Typ = QStringLiteral("Zuschlag");
    r.ID = tree_.Attribute(e, u"ID").left(10);
    r.RNoPart = tree_.Attribute(e, u"RNoPart").left(14);
    r.RNoIndex = tree_.Attribute(e, u"RNoIndex").left(1);
    // An item is numbered at the Item level even if the file skips a title above it; a markup item
    // takes the depth at which it stands.
    BuildPosNr(markup ? depth_ : ItemLevel(), r.RNoPart, r.RNoIndex);
  } else if (Is(n, "SumDescr")) {
    // Sub-descriptions that follow hang below this row until another SumDescr ends or replaces it;
    // without one they go below the category.
    if (row && tree_.Value(e) == u"Yes") {
      row->SumDescr = true;
      subDescrParent_ = row->lfdNr;
    } else {
      subDescrParent_ = 0;
    }
  } else if (Is(n, "SubDescr")) {
    PosRow& r = AppendRow(e, kSubDescr);
    r.Parent = subDescrParent_ ? subDescrParent_ : category_;
  } else if (Is(n, "SubDNo")) {
    if (row) {
      row->Typ = (QStringLiteral("U.-Beschr(") + tree_.Value(e) + u')').left(15);
      int64_t v = 0;
      if (tree_.ValueAsInt(e, v))
        row->SubDNo = int(v);
      else
        error = true;
    }
  } else if (Is(n, "Totals") || Is(n, "Total") || Is(n, "TotalGross") || Is(n, "DiscountPcnt") ||
             Is(n, "DiscountAmt") || Is(n, "TotAfterDisc") || Is(n, "MarkupType")) {
  } else if (Is(n, "Provis")) {
    if (row) {
      const QString v = tree_.Value(e);
      if (v == u"WithTotal") row->Posart = QStringLiteral("Bm");
      // The take-over gives positions marked "Bo" their own status, so this text must match the
      // one it compares with.
      if (v == u"WithoutTotal") row->Posart = QStringLiteral("Bo");
    }
  } else if (Is(n, "QtySplit")) {
    // The next Qty is part of a split and must not replace the item's own quantity. The flag
    // covers just that one Qty, which clears it again.
    skipQty_ = true;
  } else if (Is(n, "Qty")) {
    if (row && !skipQty_) {
      if (!tree_.ValueAsFloat(e, row->Qty)) error = true;
      if (row->QtyTBD) row->Qty1 = row->Qty;
    }
    skipQty_ = false;
  } else if (Is(n, "Description")) {
    // A description inside a PerfDescr gets a row of its own, below the labelled row if there is
    // one, otherwise below the category.
    if (Is(tree_.Name(tree_.Parent(e)), "PerfDescr")) {
      PosRow& r = AppendRow(e, kDescriptionText);
      r.Typ = QStringLiteral("Text");
      r.Parent = descrParent_ ? descrParent_ : category_;
    }
    // Current() is asked again because the row appended above is now the last one, and
    // ReadDescription writes into that.
    if (Current() && tree_.Find(e, u"CompleteText")) {
      ReadDescription(e);
      // The text elements inside set no fields.
      e = 0;
    }
  } else if (Is(n, "ITMarkup") || Is(n, "Markup")) {
    // A markup item reuses the fields of an item: the amount goes into the unit price and the rate
    // into the quantity.
    if (row && !tree_.ValueAsFloat(e, Is(n, "ITMarkup") ? row->UP : row->Qty)) error = true;
  } else if (row) {
    FillPosField(*row, n, tree_, e, error);
  }
  // A value that cannot be read does not end the walk; the row stays with what it has.
  if (error) Message(QStringLiteral("Fehler! ") + n);
  return e;
}

void TDM_XML::ReadDescription(Handle description) {
  // Needs at least one row, which the caller has checked.
  PosRow& row = MD_Pos.back();
  const Handle complete = tree_.Find(description, u"CompleteText");
  if (const Handle st = tree_.Find(description, u"StLNo")) row.StLNo = tree_.Value(st).left(18);
  const Handle detail = tree_.Find(complete, u"DetailTxt");
  if (detail) row.LTextPointer = detail;
  // A real short text wins. Otherwise it is taken from the start of the long text, and "(aKT)" in
  // Typ marks it as derived.
  if (const Handle outline = tree_.Find(complete, u"OutlineText")) {
    row.KText = LinesOf(outline);
    return;
  }
  const Handle span = tree_.Find(tree_.Find(detail, u"Text"), u"span");
  if (span && !tree_.IsEmpty(span)) {
    row.Typ = (row.Typ + QStringLiteral("(aKT)")).left(15);
    // Cut from the long text: a span longer than 40 characters is marked as cut.
    const QString text = Decoded(span);
    // A cut text has 40 characters and three dots, 43 in all.
    row.KText =
        text.size() > 40 ? TControllKeys::LeftJustify(text, 40) + QStringLiteral("...") : text;
  }
}

void TDM_XML::BuildPosNr(int n, const QString& part, const QString& index) {
  Level* level = LevelAt(n);
  if (!level) return;
  // Fills the level that an item skips. If an item list stands directly below a lot, depth_ is 2
  // while the item level is 3, and level 2 becomes blanks instead of keeping the last title's
  // part. With lengths 2, 2 and 4, numeric item 10 in lot 01 becomes "01.  .  10".
  if (depth_ < n && depth_ >= 1) BuildPosNr(depth_, QString(), QString());
  const int length = level->Length;
  QString p;
  if (level->Num)
    p = part.rightJustified(length, u' ', false);
  else if (part.trimmed().isEmpty())
    p = QString(length, u' ');
  else if (level->Alignment == u'r')
    p = TControllKeys::RightJustify(part, length);
  else
    p = TControllKeys::LeftJustify(part, length);
  level->Part = p;
  const int lfd = MD_Pos.empty() ? 0 : MD_Pos.back().lfdNr;
  if (length < part.size())
    Message(QStringLiteral("Fehler: Laenge des Teilschluessels %1 (lfdNr:%2) nicht GEAB konform!")
                .arg(part)
                .arg(lfd));
  // Blanks from the padding are allowed. One message per key is enough, so the loop stops at the
  // first wrong character.
  if (level->Num)
    for (const QChar c : p)
      if (c != u' ' && (c < u'0' || c > u'9')) {
        Message(QStringLiteral("Fehler: nur Numerische OZ zugelassen!%1 (lfdNr:%2) nicht GEAB "
                               "konform!")
                    .arg(part)
                    .arg(lfd));
        break;
      }
  if (MD_Pos.empty()) return;
  QStringList parts;
  // Joins the parts of all levels down to n, so the parts above must still be those of the open
  // categories. The inner call for a skipped level also writes PosNr, but the outer one replaces
  // it afterwards.
  for (int k = 1; k <= n; ++k) parts << Levels[size_t(k)].Part;
  QString oz = parts.join(u'.');
  if (!index.isEmpty()) oz += u'.' + index;
  MD_Pos.back().PosNr = oz.left(14);
}

}  // namespace gaeb::xml
