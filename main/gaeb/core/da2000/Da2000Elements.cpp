/*
 * Walks the lines of an LV once and collects its elements. One element at a time is open in
 * current_: the begin line of a section finishes the one before and opens the next, and the tags
 * on the following lines fill it. Text blocks wait in hint_ until an element is finished that
 * takes them. Steps that consume several lines answer the line they ended on, and the walk goes on
 * behind it.
 */
#include "gaeb/core/da2000/Da2000Elements.h"

#include <optional>

#include "gaeb/core/da2000/Da2000Index.h"

namespace gaeb::da2000 {

namespace {

bool StartsWith(const QString& line, const char* text) {
  return line.startsWith(QLatin1String(text), Qt::CaseInsensitive);
}

TextRange LineRange(int line) {
  return TextRange{{line, 0}, {line + 1, 0}};
}

// Only the first line break of a label separates its lines; further ones become blanks.
QString LabelLines(QString text) {
  // "A", "B" and "C" on three lines become "A" on the first and "B C" on the second.
  const qsizetype first = text.indexOf(QLatin1String("\r\n"));
  if (first < 0) return text;
  QString rest = text.mid(first + 2);
  rest.replace(QLatin1String("\r\n"), QLatin1String(" "));
  return text.left(first) + QLatin1String("\r\n") + rest;
}

// Good for a single Run, which moves the result out. Head and options are held by reference and
// must outlive the object; dots_ is a copy because the first OZ may switch it off.
class TElementLoop {
 public:
  TElementLoop(const QStringList& lines, const LvHead& head, const ElementOptions& options)
      : index_(lines), head_(head), options_(options), dots_(options.dots) {
    for (const OzElement& e : head_.elements)
      sectionBegins_ << QStringLiteral("#begin[") + ElementSection(e.type).toLower() + u']';
  }

  LvReading Run() {
    const int count = int(index_.Lines().size());
    for (int i = 0; i < count; ++i) {
      const QString line = index_.Lines()[i].trimmed();
      if (line.isEmpty()) continue;
      if (current_) {
        // A label of several lines moves i on, so the line is fetched again below. A label without
        // "[end]" brings i to count; the loop ends and the open element is finished after it.
        i = ElementSteps(i);
        if (i >= count) break;
      }
      const QString& at = index_.Lines()[i];
      // Only a section line begins anything: text lines are not lower-cased.
      const QString trimmed = at.trimmed();
      if (!trimmed.startsWith(u'#')) continue;
      const QString lower = trimmed.toLower();
      if (lower.startsWith(QLatin1String("#begin[")) && BeginsElement(lower)) {
        // An element without OZ ends the reading here, before the section on this line is begun.
        if (!Finish()) return std::move(out_);
        Begin(lower);
      } else if (options_.award) {
        continue;
      } else if (lower.startsWith(QLatin1String("#begin[positionstext]"))) {
        i = TextBlock(i);
      } else if (lower.startsWith(QLatin1String("#begin[unterbeschr]"))) {
        if (current_) current_->subDescription = true;
      } else if (lower.startsWith(QLatin1String("#begin[beschreibung]"))) {
        i = DescriptionBlock(i);
      }
    }
    Finish();
    if (!begun_) out_.missingOz = true;
    return std::move(out_);
  }

 private:
  bool BeginsElement(const QString& lower) const {
    for (const QString& b : sectionBegins_)
      if (lower.contains(b)) return true;
    return false;
  }

  void Begin(const QString& lower) {
    begun_ = true;
    current_.emplace();
    current_->positionSection = lower.contains(QLatin1String("#begin[position]"));
    // "0" marks a price not yet given; Fields replaces only such values.
    current_->shares = QStringList(head_.ShareCount(), QStringLiteral("0"));
    ozTaken_ = bezTaken_ = bezTxTaken_ = quantityFree_ = false;
  }

  QString Value(const char16_t* name, int line) const {
    return index_.FieldValue(QStringView(name), LineRange(line));
  }

  // The OZ, label and field steps on line i of the element; answers the line the element's
  // reading stands on afterwards (a label of several lines moves it on).
  int ElementSteps(int i) {
    // Every value read here is a tag's on line i: a line of text without one has none of them.
    if (!index_.Lines()[i].contains(QLatin1Char('['))) return i;
    LvElement& e = *current_;
    // The OZ has to come before the label: TakeOz sets the kind, and "[beztx]" is accepted only
    // once the element is known to be a lot or title.
    if (!ozTaken_) {
      const QString oz = Value(u"OZ", i);
      if (!oz.isEmpty()) TakeOz(oz);
    }
    const QString& at = index_.Lines()[i];
    const bool lotOrTitle = e.kind == ElementKind::kLot || e.kind == ElementKind::kTitle;
    // Each of the two label tags is tried once per element. An empty "[bez]" leaves the label open
    // for a later "[beztx]".
    if (e.label.isEmpty() && !bezTaken_ &&
        at.contains(QLatin1String("[bez]"), Qt::CaseInsensitive)) {
      bezTaken_ = true;
      i = Label(u"Bez", i);
    } else if (e.label.isEmpty() && lotOrTitle && !bezTxTaken_ &&
               at.contains(QLatin1String("[beztx]"), Qt::CaseInsensitive)) {
      bezTxTaken_ = true;
      i = Label(u"BezTx", i);
    }
    if (i >= int(index_.Lines().size())) return i;
    Fields(i);
    return i;
  }

  int Label(const char16_t* name, int i) {
    const TextRange rest{{i, 0}, index_.Whole().end};
    const QString raw = index_.RawFieldValue(QStringView(name), rest);
    const auto lines = index_.Lines();
    // Past the last line without "[end]": the LV ends.
    int end = i;
    // The search starts on line i itself, so a label closed on its own line does not move the
    // reading on.
    while (end < lines.size() && !lines[end].contains(QLatin1String("[end]"), Qt::CaseInsensitive))
      ++end;
    if (end >= lines.size()) return end;
    if (!raw.isEmpty()) current_->label = LabelLines(DecodeCharRefs(raw).trimmed());
    return end;
  }

  void Fields(int i) {
    LvElement& e = *current_;
    // The flags stay set once a line has set them. A value that is no number converts to 0 and
    // leaves this one off.
    if (!e.surchargeAssigned) e.surchargeAssigned = Value(u"ZZLfdNr", i).trimmed().toInt() >= 1;
    if (!e.contingency) e.contingency = Value(u"Bedarf", i).trimmed().toUpper() == u"E";
    const QString unit = Value(u"ME", i);
    if (!e.lumpSum) e.lumpSum = unit.trimmed().toUpper() == u"PSCH";
    if (!e.positionSection) return;
    if (e.unit.isEmpty()) e.unit = unit;
    // A "J" in FrMenge gives only a provisional "0", which a later Menge still replaces. A
    // quantity read from Menge is final.
    if (e.quantity.isEmpty() || quantityFree_) {
      const QString q = Value(u"Menge", i);
      if (!q.isEmpty()) {
        e.quantity = q;
        quantityFree_ = false;
      } else if (e.quantity.isEmpty() && Value(u"FrMenge", i) == u"J") {
        e.quantity = QStringLiteral("0");
        quantityFree_ = true;
      }
    }
    auto fill = [&](QString& field, const QString& name) {
      // The comparison is by text: a price given as "0,00" counts as given and is not replaced by
      // a later line.
      if (field != u"0") return;
      const QString v = index_.FieldValue(name, LineRange(i));
      if (!v.isEmpty()) field = v;
    };
    fill(e.unitPrice, QStringLiteral("EP"));
    for (int s = 0; s < e.shares.size(); ++s)
      fill(e.shares[s], QStringLiteral("EPAnteil%1").arg(s + 1));
    fill(e.total, QStringLiteral("GB"));
  }

  void TakeOz(QString oz) {
    ozTaken_ = true;
    LvElement& e = *current_;
    // The kind follows from the length of the OZ, so it must be found before dots are inserted or
    // a blank is removed.
    e.kind = KindOf(head_, int(oz.size()));
    if (options_.zerosAsBlanks) ZerosAsBlanks(oz);
    // Decided once, at the first OZ; switching dots_ off holds for this element and the later
    // ones.
    if (firstOz_) {
      firstOz_ = false;
      if (!options_.award && head_.mask.contains(QLatin1Char('1')) && e.kind != ElementKind::kLot &&
          e.kind != ElementKind::kTitle) {
        dots_ = false;
        out_.missingLevels = true;
      }
    }
    // Dots go in before the leading blank is removed, because DottedOz counts from the full
    // length. With parts of 2, 2 and 4 digits " 1020030" becomes " 1.02.0030" and then
    // "1.02.0030"; the other way round each dot would sit one place too far right.
    if (dots_) oz = DottedOz(head_, oz);
    // A blank that stands for a zero stays.
    if (!options_.zerosAsBlanks && oz.size() >= 2 && oz[0] == QLatin1Char(' ')) oz.remove(0, 1);
    e.oz = oz;
  }

  void ZerosAsBlanks(QString& oz) const {
    // The parts are cut by counting mask characters, so the OZ must still be without dots. With
    // the mask 1122PPPP "01020030" becomes " 1 2  30"; a part of zeros alone becomes all blanks.
    const qsizetype d1 = head_.mask.count(QLatin1Char('1')),
                    d2 = head_.mask.count(QLatin1Char('2')),
                    dp = head_.mask.count(QLatin1Char('P'));
    for (auto [from, to] :
         {std::pair{qsizetype(0), d1}, std::pair{d1, d1 + d2}, std::pair{d1 + d2, d1 + d2 + dp}})
      for (qsizetype i = from; i < to && i < oz.size() && oz[i] == QLatin1Char('0'); ++i)
        oz[i] = QLatin1Char(' ');
  }

  // The end line of a block begun at line i: the first line from i + 1 on beginning with end.
  int BlockEnd(int i, const char* end) const {
    // Without an end line the answer is the number of lines, so the block reaches to the end of
    // the LV.
    int j = i + 1;
    while (j < index_.Lines().size() && !StartsWith(index_.Lines()[j].trimmed(), end)) ++j;
    return j;
  }

  QString Plain(const QString& text) const {
    return options_.plainText ? options_.plainText(text) : text;
  }

  int TextBlock(int i) {
    const int end = BlockEnd(i, "#end[positionstext]");
    // Only the first block ahead of all elements is contract text. A second one there goes into
    // hint_ like the blocks inside elements.
    if (!begun_ && !textBlockSeen_) {
      out_.contractText = true;
      for (int j = i + 1; j < end; ++j) {
        QString line = index_.Lines()[j].trimmed();
        if (StartsWith(line, "[kurztext]")) continue;
        if (StartsWith(line, "[langtext]")) line.remove(0, 10);
        const qsizetype e = line.lastIndexOf(QLatin1String("[end]"), -1, Qt::CaseInsensitive);
        if (e >= 0) line.truncate(e);
        out_.contractLines << DecodeCharRefs(line);
      }
      hint_.clear();
      textBlockSeen_ = true;
      return end;
    }
    const TextRange block{{i + 1, 0}, {end, 0}};
    QString text;
    // Short and long texts are paired by their number, the short one first. The first number with
    // neither ends the collection.
    for (int n = 1;; ++n) {
      const QString k = index_.FieldValue(u"Kurztext", block, n).trimmed();
      const QString l = index_.FieldValue(u"Langtext", block, n).trimmed();
      if (k.isEmpty() && l.isEmpty()) break;
      for (const QString& part : {k, l}) {
        if (part.isEmpty()) continue;
        if (!text.isEmpty()) text += QLatin1String("\r\n");
        text += Plain(part);
      }
    }
    text = text.trimmed();
    const qsizetype rtf = text.indexOf(QLatin1String("{\\rtf1"), 0, Qt::CaseInsensitive);
    // Plain text ahead of an RTF document is moved inside it, so that the whole starts as RTF:
    // "Note{\rtf1 x}" becomes "{\rtf1 Note\par\par x}". The 6 skipped characters are the old
    // opening "{\rtf1".
    if (rtf >= 1) {
      const QString prefix = text.left(rtf).trimmed();
      text = QStringLiteral("{\\rtf1 ") + prefix + QStringLiteral("\\par\\par") + text.mid(rtf + 6);
    }
    hint_ = text;
    textBlockSeen_ = true;
    return end;
  }

  int DescriptionBlock(int i) {
    const int end = BlockEnd(i, "#end[beschreibung]");
    if (!current_) return end;
    LvElement& e = *current_;
    const TextRange block{{i + 1, 0}, {end, 0}};
    QString l = index_.FieldValue(u"Langtext", block).trimmed();
    QString k = index_.FieldValue(u"Kurztext", block).trimmed();
    // The texts of a sub-description are joined to those already there with a line break. Two RTF
    // documents strung together are not one document, so the parts are made plain first.
    if (e.subDescription) {
      if (e.shortText.startsWith(QLatin1Char('{'))) e.shortText = Plain(e.shortText);
      if (e.longText.startsWith(QLatin1Char('{'))) e.longText = Plain(e.longText);
      if (!k.isEmpty()) k = Plain(k);
      if (!l.isEmpty()) l = Plain(l);
    }
    auto addLong = [&](const QString& t) {
      e.longText = e.longText.isEmpty() ? t : e.longText + QLatin1String("\r\n") + t;
    };
    // The first short text stays the short text; that of a further description goes to the long
    // text, ahead of its own long text.
    if (e.shortText.isEmpty())
      e.shortText = k;
    else
      addLong(k);
    addLong(l);
    return end;
  }

  // False when the element had no OZ: the reading stops.
  bool Finish() {
    // No open element is no failure: the first section line of an LV comes here that way.
    if (!current_) return true;
    LvElement e = std::move(*current_);
    current_.reset();
    if (!ozTaken_) {
      out_.missingOz = true;
      return false;
    }
    // A dropped element leaves hint_ untouched, so the text passes to the next one kept.
    if (e.kind == ElementKind::kNone) return true;
    const bool texts = !e.shortText.isEmpty() || !e.longText.isEmpty() || !hint_.isEmpty();
    const bool record = e.kind == ElementKind::kPosition ? !hint_.isEmpty() : texts;
    if (record && options_.hintTexts) {
      e.hintText = hint_;
      hint_.clear();
    }
    out_.elements.push_back(std::move(e));
    return true;
  }

  TLineIndex index_;
  const LvHead& head_;
  const ElementOptions& options_;
  QStringList sectionBegins_;
  bool dots_;
  bool firstOz_ = true, begun_ = false, textBlockSeen_ = false;
  bool ozTaken_ = false, bezTaken_ = false, bezTxTaken_ = false, quantityFree_ = false;
  QString hint_;
  std::optional<LvElement> current_;
  LvReading out_;
};

}  // namespace

// Adds up the part lengths until they match the OZ. With parts of 2, 2, 4 and 1 digits named Los,
// Titel, Position and Index, length 2 is a lot, 4 a title, 8 and 9 a position, and 3 matches
// nothing.
ElementKind KindOf(const LvHead& head, int ozLength) {
  int sum = 0;
  for (int i = 0; i < head.elements.size(); ++i) {
    sum += head.elements[i].digits;
    if (sum != ozLength) continue;
    if (i >= head.levelNames.size()) return ElementKind::kNone;
    const QString& name = head.levelNames[i];
    if (name == u"Los") return head.threeDigitLot ? ElementKind::kTitle : ElementKind::kLot;
    if (name == u"Titel") return ElementKind::kTitle;
    if (name == u"Position" || name == u"Index") return ElementKind::kPosition;
    return ElementKind::kNone;
  }
  return ElementKind::kNone;
}

QString DottedOz(const LvHead& head, const QString& oz) {
  QString out = oz;
  const int k = int(head.elements.size());
  int s = 0;
  for (int j = 1; j <= k - 1; ++j) {
    s += head.elements[j - 1].digits;
    // The j - 1 dots already inserted shift the place: with parts of 2 and 2 digits the dots go to
    // 2 and 5.
    const int at = s + j - 1;
    // An OZ that ends with this part gets no trailing dot: "0102" becomes "01.02".
    if (at >= out.size()) break;
    // The index follows the position number directly, without a dot.
    if (head.hasIndex && j == k - 1) break;
    out.insert(at, QLatin1Char('.'));
  }
  return out;
}

LvReading ReadElements(const QStringList& lines, const LvHead& head,
                       const ElementOptions& options) {
  return TElementLoop(lines, head, options).Run();
}

}  // namespace gaeb::da2000
