/*
 * Imports a file into the project tables, or in award mode only writes a bidder's prices to lines
 * that already exist. Read resets the run, indexes the file and hands the first Vergabe to ReadLv,
 * which asks its questions, creates the project and passes the elements on to StoreElement. They
 * must come in file order, because a lot or title leaves its OZ in lotOz_ and titleOz_ for the
 * positions after it. The store methods return false to stop the run, and Finish closes it with
 * the outcome.
 */
#include "gaeb/core/da2000/Da2000Reader.h"

#include <QFile>
#include <QFont>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>

#include "ControllText.h"
#include "RtfReader.h"
#include "TextCodePages.h"
#include "TextStore.h"
#include "VAccess.h"
#include "gaeb/core/AwardExchange.h"
#include "gaeb/core/ChainInsertion.h"
#include "gaeb/core/GaebState.h"
#include "gaeb/core/GaebTables.h"
#include "gaeb/core/PositionPrices.h"
#include "gaeb/core/RecordWrites.h"
#include "gaeb/core/da2000/Da2000PrePasses.h"
#include "projectdata/core/ChainRecords.h"
#include "projectdata/core/FieldReads.h"

namespace gaeb::da2000 {

namespace {

using gaeb::records::Key;
using gaeb::records::Left;
using gaeb::records::Set;
using gaeb::records::SetInt;
using gaeb::records::SetReal;

using projects::fields::Real;
using projects::fields::Text;

// RTF source begins with "{\rtf" after blanks; told without encoding the whole text.
bool IsRtf(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  return QStringView(text).mid(i).startsWith(QLatin1String("{\\rtf"));
}

// A text of the file into a document: RTF read as RTF, anything else as plain lines.
void LoadText(QTextDocument& doc, const QString& text) {
  if (IsRtf(text))
    rtf::ReadRtf(doc, textpages::EncodeAnsi(text));
  else
    doc.setPlainText(text);
}

// The plain text of a text that may be RTF.
QString PlainText(const QString& text) {
  if (!IsRtf(text)) return text;
  QTextDocument doc;
  LoadText(doc, text);
  return doc.toPlainText();
}

}  // namespace

// The base is built before the members, so RemoveProject is read from services before services is
// moved into its own member.
TDa2000Reader::TDa2000Reader(TGaebState& state, TGaebTables& tables, TGaebSurface& surface,
                             ReaderOptions& options, ReaderFirm firm, ReaderServices services)
    : TChainTakeOver(state, tables, surface, services.RemoveProject),
      options_(options),
      firm_(std::move(firm)),
      services_(std::move(services)) {}

TDa2000Reader::~TDa2000Reader() = default;

// ---- The run

void TDa2000Reader::Read(const QByteArray& file) {
  // Values left by an earlier run must not reach this one: an old currency mode, for example,
  // would be applied to the prices of this file.
  state_.CurrencyMode = kCurrencyAsIs;
  state_.CurrentChainPos = 0;
  failedStatus_ = 0;
  projectCreated_ = gaeInserted_ = false;
  lots_.clear();
  titles_.clear();
  lotOz_.clear();
  titleOz_.clear();
  root_ = lotNode_ = titleNode_ = 0;
  surface_.ClearTree();
  surface_.SetInfoText({});

  bool ansi = false;
  const TLineIndex index(PrepareLines(file, options_.dosWin, &ansi));
  const FileHead head = ReadFileHead(index, firm_.euroKonv, options_.dosWin);
  if (!head.gaeb) {
    surface_.Warning(QStringLiteral("Falsches Format.\rBitte GAEB2000-Datei überprüfen."));
    return;
  }
  const bool award = state_.AwardMode;
  projectName_ = head.projectName;
  projectLabel_ = head.projectLabel;
  if (award) {
    // The award's head sections are not read: no currency, no information text.
    Finish(!head.vergaben.empty() && ReadLv(head.vergaben.front(), index, QString()));
    return;
  }
  if (head.ansi) {
    options_.dosWin = false;
    surface_.UntickOption(QStringLiteral("CBDosWin"));
  }
  surface_.ShowProjectField(QStringLiteral("AJahr"), head.versionYear);
  surface_.ShowProjectField(QStringLiteral("Projektinfo"),
                            (head.projectName + head.projectLabel).trimmed());
  surface_.SetInfoText({QStringLiteral("Währung: ") + head.currency + QStringLiteral(" [") +
                        head.currencyName + u']'});
  // Convert reads this mode for the prices later. An award has returned above and keeps the mode
  // set at the start.
  if (head.currencyMode != kCurrencyAsIs) {
    surface_.Information(head.currencyMessage);
    state_.CurrencyMode = head.currencyMode;
  }

  bool done = false;
  if (!head.vergaben.empty()) {
    for (size_t n = 1; n < head.vergaben.size(); ++n)
      surface_.AddHintLine(QStringLiteral("Vergabe %1 (DP %2) nicht übernommen: eine Datei wird "
                                          "in ein Projekt gelesen.")
                               .arg(n + 1)
                               .arg(head.vergaben[n].phase));
    done = ReadLv(head.vergaben.front(), index, head.infoText);
  }
  Finish(done);
}

bool TDa2000Reader::ReadLv(const VergabeHead& v, const TLineIndex& index, const QString& infoText) {
  state_.ExchangePhase = v.phase;
  surface_.ShowProjectField(QStringLiteral("AGInfo"), v.clientInfo);
  QString kindText = ExchangePhaseName(v.phase);
  if (state_.DataKind <= kImport86 && state_.DataKind != kAwardPriceImport) {
    if (!ImportablePhase(v.phase)) {
      surface_.Warning(
          QStringLiteral("Die Datenkennung entspricht nicht\rder angewählten Übernahmeart!"));
      return false;
    }
    surface_.ShowProjectField(QStringLiteral("VergNr"), v.awardNo);
    surface_.ShowProjectField(QStringLiteral("DVNr"), v.dvNo);
    surface_.ShowProjectField(QStringLiteral("BNr"), v.bidderNo);
  }
  const TextRange lvInfo = index.SectionText(u"LVInfo", v.section);
  const HeadResult analysed = AnalyseLvHead(index, lvInfo);
  if (analysed.head) {
    textKind_ = analysed.head->textKind;
    if (textKind_ == u'1') kindText += QStringLiteral(" mit Kurz+Langtext");
    if (textKind_ == u'2') kindText += QStringLiteral(" mit Kurztext");
    if (textKind_ == u'3') kindText += QStringLiteral(" mit Langtext");
  }
  surface_.ShowExchangeKind(kindText);
  surface_.ShowProjectField(QStringLiteral("Projekt"), v.lvName + v.lvLabel);
  const QString lvDate = index.FieldValue(u"Datum", lvInfo).trimmed();
  if (!lvDate.isEmpty()) surface_.ShowProjectField(QStringLiteral("LVDatum"), lvDate);
  // The refusal comes only now, so that the form already shows kind, project and date of the file
  // refused.
  if (!analysed.head) {
    surface_.Error(analysed.error);
    return false;
  }
  const LvHead& head = *analysed.head;
  if (head.HasThirdLevel() &&
      !surface_.WarnYesNo(QStringLiteral(
          "Diese Gaeb2000-Datei enthält Ordnungszahlen mit mehr als\r\nzwei Hierarchiestufen. "
          "Diese können in Werkora durch \r\ndie Los-/Titel-/Positionshierarchie nicht "
          "dargestellt werden.\rEine Übernahme kann zu einer falschen Darstellung führen.\rDaten "
          "trotzdem übernehmen?")))
    return false;
  dots_ = options_.punkte;
  // With the mask "1122PPPPI" of four elements, one of them the index, two dots are put in: 9 + 3
  // - 1 = 11 is more than 10, so the user is asked. A no drops the dots, not the import.
  if (dots_ && head.DotsOverflow())
    dots_ = surface_.AskYesNo(
        QStringLiteral("Werkora kann Ordnungszahlen (OZ) nur\r\nbis zu einer max. Länge von 10 "
                       "Stellen verarbeiten.\r\nWollen Sie dennoch Punkte zwischen den Elementen "
                       "einfügen?\r\nOZ-Schema: ") +
        head.mask);
  QString question = QStringLiteral("GAEB2000 - Daten übernehmen!?");
  if (!infoText.isEmpty())
    question += QStringLiteral("\r\n\r\n===== INFORMATIONEN ZUM LEISTUNGSVERZEICHNIS =====\r\n") +
                infoText.trimmed();
  // Last question before the project is created, so a no here leaves no new project behind.
  if (!surface_.AskYesNo(question)) return false;

  const bool award = state_.AwardMode;
  if (award && !services_.award) return false;
  if (!award && !CreateProject(head, v)) return false;
  shareNames_ = head.shareNames;

  QStringList lines = index.TextLines(v.section);
  for (QString& l : lines) l = l.trimmed();
  if (!award) RunPrePasses(lines);
  ElementOptions eo;
  eo.dots = dots_;
  eo.hintTexts = options_.hinweistexte;
  eo.plainText = PlainText;
  eo.award = award;
  eo.zerosAsBlanks = award && options_.nullenLeerzeichen;
  const LvReading reading = ReadElements(lines, head, eo);
  if (reading.missingLevels)
    surface_.Warning(QStringLiteral(
        "Warnung: Es wurde anhand der Ordnungszahlen-Maske festgestellt, dass Los bzw. "
        "Titeleinträge fehlen! Dadurch kann das Leistungsverzeichnis unbrauchbar werden. Es wird "
        "empfohlen, dass Sie das LV im Erfassen-Dialog von Werkora überprüfen."));
  if (reading.contractText) ContractText(reading.contractLines);
  surface_.ShowPositionsPage();
  bool stored = true;
  for (const LvElement& e : reading.elements) {
    // Elements go in one by one in file order and the first failure ends the loop; the branches
    // are expanded even then, before the result is looked at.
    stored = StoreElement(e, head);
    if (!stored) break;
    surface_.ProcessEvents();
  }
  for (const NodeId node : branches_) surface_.ExpandNode(node);
  if (!stored) return false;
  // A missing OZ is reported only after the elements that were read are stored, yet the run still
  // counts as failed and Finish gets false.
  if (reading.missingOz) {
    surface_.Error(QStringLiteral("Ordnungszahl nicht angegeben."));
    return false;
  }
  return true;
}

bool TDa2000Reader::CreateProject(const LvHead& head, const VergabeHead& v) {
  const bool inserted = InsertProject(dots_, head.mask, [&head](TVAccess& gae) {
    // The fields are numbered from 1: element 0 fills Typ1, Bez1 and len1. The length is held to 0
    // to 255.
    for (int i = 0; i < head.elements.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      gae.SetFieldValue("Typ" + n, head.elements[i].type.toStdString());
      gae.SetFieldValue("Bez" + n, head.elements[i].label.toStdString());
      SetInt(gae, "len" + n, std::clamp(head.elements[i].digits, 0, 255));
    }
  });
  if (!inserted) return false;
  TVAccess& fkt = tables_.fkt;
  Set(fkt, "BETR1", projectLabel_);
  Set(fkt, "BETR3", projectName_);
  Set(fkt, "BTEL", v.awardNo.left(15));
  Set(fkt, "ATEL", v.dvNo.left(8) + u' ' + v.bidderNo.left(3));
  Set(fkt, "BETR2", v.lvLabel);
  Set(fkt, "BETR4", v.lvName);
  Set(fkt, "BETR5", QString());
  Set(fkt, "GAEB_OS", head.mask);
  return true;
}

void TDa2000Reader::ContractText(const QStringList& lines) {
  // Nothing in here stops the import: a no, a cancelled dialog or a failed write only ends this
  // method.
  if (!surface_.AskYesNo(
          QStringLiteral("Vertragstext speichern?\r\n\r\nHinweis: Den Vertragstext können Sie im "
                         "Erfassen-Dialog\r\nals Vortext in das Formular einfügen.")))
    return;
  const QString name =
      surface_.ChooseSaveFile(firm_.documentFolder, QStringLiteral("Vertragstexte (*.RTF)|*.RTF"),
                              QStringLiteral(".RTF"), state_.ProjectNo + QStringLiteral(".RTF"));
  if (name.isEmpty()) return;
  QStringList info{QStringLiteral("Vertragstext wird gespeichert.")};
  if (QFile::exists(name) &&
      !surface_.AskYesNo(QStringLiteral("Datei existiert bereits. Überschreiben?\r\n") + name)) {
    surface_.SetInfoText({QStringLiteral("Vertragstext nicht gespeichert.")});
    return;
  }
  QFile file(name);
  QByteArray bytes;
  for (const QString& line : lines) bytes += textpages::EncodeAnsi(line) + "\r\n";
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
    surface_.Error(QStringLiteral("Vertragstext konnte nicht gespeichert werden."));
    surface_.SetInfoText(info);
    return;
  }
  file.close();
  info << QStringLiteral("Vertragstext gespeichert!") << name;
  surface_.SetInfoText(info);
}

bool TDa2000Reader::StoreElement(const LvElement& e, const LvHead& head) {
  if (state_.AwardMode) {
    // A lot sets both, so that positions directly below it carry the lot's OZ as their title until
    // a title comes. Lots and titles write nothing in an award.
    if (e.kind == ElementKind::kLot) lotOz_ = e.oz;
    if (e.kind == ElementKind::kLot || e.kind == ElementKind::kTitle) titleOz_ = e.oz;
    return e.kind != ElementKind::kPosition || StoreAwardPrices(e, head);
  }
  bool ok = true;
  switch (e.kind) {
    case ElementKind::kLot:
    case ElementKind::kTitle:
      ok = StoreLotOrTitle(e);
      break;
    case ElementKind::kPosition:
      ok = StorePosition(e, head);
      break;
    case ElementKind::kNone:
      return true;
  }
  if (!ok) return false;
  const bool lotOrTitle = e.kind != ElementKind::kPosition;
  // The hint goes in as a record of its own behind the element and comes first in the choice: with
  // a hint text, the short and long text of a lot or title are not stored.
  if (!e.hintText.isEmpty()) return StoreHintRecord(QString(), e.hintText);
  if (lotOrTitle && options_.hinweistexte && (!e.shortText.isEmpty() || !e.longText.isEmpty()))
    return StoreHintRecord(e.shortText, e.longText);
  return true;
}

bool TDa2000Reader::StoreLotOrTitle(const LvElement& e) {
  const bool lot = e.kind == ElementKind::kLot;
  if (lot) lotOz_ = e.oz;
  titleOz_ = e.oz;
  // The first line of the label is split off; from the lines after it 50 characters are kept, cut
  // before trimming. "Erdarbeiten", CR LF, "Haus A" gives "Erdarbeiten" and "Haus A".
  const QString first = e.label.section(QStringLiteral("\r\n"), 0, 0).trimmed();
  const QString rest = e.label.section(QStringLiteral("\r\n"), 1).left(50).trimmed();
  return TChainTakeOver::StoreLotOrTitle(lot, first, rest, true);
}

double TDa2000Reader::Convert(double price) const {
  return ConvertPrice(price, state_.CurrencyMode, firm_.euroKurs);
}

bool TDa2000Reader::StorePosition(const LvElement& e, const LvHead& head) {
  TVAccess& pos = tables_.pos;
  pos.Clear();
  Set(pos, "KENNUNG", QStringLiteral("X"));
  Set(pos, "POS_KONTO", QStringLiteral("0"));
  Set(pos, "POSNR", Key(e.oz, 10));
  Set(pos, "KOMMNR", Left(state_.ProjectNo, 10));
  Set(pos, "KZ", QStringLiteral("P"));
  Set(pos, "LOSNR", lotOz_.isEmpty() ? QString() : Left(lotOz_, 2));
  Set(pos, "TITELNR", titleOz_.isEmpty() ? QString(10, u' ') : Key(titleOz_, 10));
  SetPositionDefaults(
      pos, tables_.fkt,
      options_.preise && options_.priceKind == ReaderOptions::PriceKind::kFestpreis);
  double q = NumberOf(e.quantity.trimmed().isEmpty() ? QStringLiteral("0") : e.quantity);
  if (options_.mengeEintragen && options_.eintragMenge != 0) q = options_.eintragMenge;
  SetReal(pos, "MENGE01", q);
  const qsizetype comma = e.quantity.indexOf(u',');
  // Exactly three digits behind the comma put a blank before the unit: "12,345" has 6 - 2 - 1 = 3,
  // "12,34" only 2.
  const bool threeDecimals = comma >= 0 && e.quantity.trimmed().size() - comma - 1 == 3;
  Set(pos, "EM", (threeDecimals ? QStringLiteral(" ") : QString()) + e.unit.trimmed());
  // A later flag overwrites an earlier one: with lump sum and contingency both set, 7 replaces 5.
  // The lump sum branch further down may set 5 once more.
  if (e.lumpSum) SetInt(pos, "STATDR", 5);
  if (e.contingency) SetInt(pos, "STATDR", 7);
  if (e.surchargeAssigned) SetInt(pos, "STATDR", 3);

  double p = 0, g = 0;
  if (options_.preise) {
    p = NumberOf(e.unitPrice);
    g = NumberOf(e.total);
  }
  // Without a unit price the shares are added up: "12,50" and "7,50" give 20.
  if (p == 0)
    for (const QString& s : e.shares) p += NumberOf(s);
  p = Convert(p);
  const double menge = Real(pos, "MENGE01");
  // Price kinds other than the fixed price clear FESTON1 to FESTON3 and fill net fields of one
  // level, held to 1 to 3. The fixed price sets the three flags and fills no net field here.
  if (options_.preise && options_.priceKind != ReaderOptions::PriceKind::kFestpreis) {
    for (int n = 1; n <= 3; ++n) pos.SetFieldValue("FESTON" + std::to_string(n), false);
    const int level = std::clamp(firm_.calcLevel, 1, 3);
    if (options_.priceKind == ReaderOptions::PriceKind::kSonstiges) {
      NetPricesAsOther(pos, level, p, g, menge);
    } else if (head.ShareCount() >= 2) {
      // The index counts the "0" shares too, so that a value keeps the name at its own place in
      // shareNames_; past the end of that list the name is empty.
      std::vector<PriceShare> shares;
      for (int i = 0; i < e.shares.size(); ++i)
        if (e.shares[i] != u"0") shares.push_back({shareNames_.value(i), NumberOf(e.shares[i])});
      NetPricesByShares(pos, tables_.fkt, level, p, g, menge, shares);
    } else if (p > 0) {
      SetReal(pos, "NETTO5" + std::to_string(level), p);
    }
  } else if (options_.preise) {
    for (int n = 1; n <= 3; ++n) pos.SetFieldValue("FESTON" + std::to_string(n), true);
  }
  g = Convert(g);
  // A lump sum that has only a total gets its unit price from it: 500 at a quantity of 2 gives
  // 250, and at quantity 0 the price stays 0. In the other cases the total is worked out anew from
  // price and quantity, and the file's is not used.
  if (g > 0 && p == 0 && e.lumpSum) {
    SetInt(pos, "STATDR", 5);
    if (menge != 0) p = g / menge;
  } else {
    g = p * q;
  }
  for (int n = 1; n <= 3; ++n) SetReal(pos, "PREIS" + std::to_string(n), p);
  SetReal(pos, "GESAMT", g);

  QString shortText = e.shortText, longText = e.longText;
  // With text kind 3 the long text may fill the short one; with the others the short one may be
  // put in front of the long. This comes before the split below, so a short text taken from the
  // long one is cut into the two label fields as well.
  if (textKind_ == u'3' && options_.langInKurz)
    shortText = PlainText(longText);
  else if (textKind_ != u'3' && options_.kurzInLang)
    longText = shortText + longText;
  shortText = TControllText::JoinLines(PlainText(shortText).trimmed());
  QString first, rest;
  TControllText::SplitText(shortText, 40, first, rest);
  Set(pos, "POSBEZ1", first.left(70));
  if (!rest.trimmed().isEmpty()) Set(pos, "POSBEZ2", rest);
  // Linked with its prices and texts: one store per position.
  BeginBatch();
  if (!Stored(AppendChainRecord(state_, pos, tables_.temp, tables_.fkt))) return false;
  const uint32_t record = pos.Position();
  state_.CurrentKind = QStringLiteral("P");
  state_.CurrentPosNo = Text(pos, "POSNR");
  state_.CurrentLotNo = Text(pos, "LOSNR");
  state_.CurrentTitleNo = Text(pos, "TITELNR");
  DetailFields d;
  d.oz = Text(pos, "POSNR").trimmed();
  d.menge = QString::number(q);
  d.em = Text(pos, "EM");
  d.ep = QString::number(p);
  d.gp = QString::number(g);
  d.bez1 = first;
  d.bez2 = rest;
  surface_.ShowDetails(d);
  if (shortText.isEmpty() && longText.isEmpty()) return true;
  if (!StoreLongText(pos, QStringLiteral("X"), Text(pos, "LOSNR"), Text(pos, "TITELNR"), longText))
    return false;
  // The node hangs below the title, without one below the lot, and without either below the root.
  surface_.AddChildNode(QStringLiteral("P"),
                        titleNode_ ? titleNode_
                        : lotNode_ ? lotNode_
                                   : root_,
                        record, d.oz + u' ' + first + u' ' + rest);
  state_.CurrentChainPos = record;
  return true;
}

bool TDa2000Reader::StoreAwardPrices(const LvElement& e, const LvHead& head) {
  TAwardExchange& award = *services_.award;
  const qsizetype d1 = head.mask.count(u'1'), d2 = head.mask.count(u'2');
  BidderLineKey key{state_.BidderAccount, state_.AwardNumber, QStringLiteral("P"), {}, {}, {}};
  const auto find = [&](const QString& lot, const QString& title, const QString& oz) {
    key.losNr = Left(lot, 2);
    key.titelNr = Key(title, 10);
    key.posNr = Key(oz, 10);
    return award.FindBidderLine(key);
  };
  std::optional<BidderLine> line = find(lotOz_, titleOz_, e.oz);
  // Lot and title may be held the other way round in the tender, so the same OZ is tried with both
  // exchanged.
  if (!line) line = find(titleOz_, lotOz_, e.oz);
  if (!line && !dots_) {
    QString title = titleOz_, oz = e.oz;
    // The tender may hold its numbers with dots although the file's were read without. With two
    // ones and two twos in the mask, title "0102" becomes "01.02" and OZ "01020010" becomes
    // "01.02.0010". The right dot goes in first, so that the left one does not shift its place;
    // std::min keeps a short number from being extended.
    if (d1 > 0) title.insert(std::min(d1, title.size()), u'.');
    if (d1 + d2 > 0) oz.insert(std::min(d1 + d2, oz.size()), u'.');
    if (d1 > 0) oz.insert(std::min(d1, oz.size()), u'.');
    line = find(lotOz_, title, oz);
  }
  if (!line) {
    // A position the tender lacks is noted and passed over, so that the remaining prices still go
    // in.
    surface_.AddHintLine(QStringLiteral("Position nicht in Ausschreibung, L:") + lotOz_ +
                         QStringLiteral(" T:") + titleOz_ + QStringLiteral(" P:") + e.oz);
    return true;
  }
  DetailFields d;
  d.oz = line->key.posNr.trimmed();
  d.menge = QString::number(line->menge);
  d.em = line->einheit;
  double p = NumberOf(e.unitPrice), g = NumberOf(e.total);
  if (p == 0)
    for (const QString& s : e.shares) p += NumberOf(s);
  p = Convert(p);
  if (!options_.preise) {
    surface_.ShowDetails(d);
    return true;
  }
  const double m = line->menge;
  // The line found may already carry prices; they are cleared so that a cost kind not written
  // below does not keep its old value.
  line->lohn = line->material = line->fremdlei = line->geraet = line->sonstiges = 0;
  line->festpreis = false;
  line->ep = line->gesamt = 0;
  using Kind = ReaderOptions::PriceKind;
  if (options_.priceKind != Kind::kShares) {
    // The fixed price is a flag of the line: the unit price below is the price.
    double* field = options_.priceKind == Kind::kSonstiges ? &line->sonstiges : nullptr;
    const double value = p != 0 ? p : (m != 0 ? g / m : 0);
    if (field)
      *field = value;
    else if (p != 0 || m != 0)
      line->festpreis = true;
  } else if (head.ShareCount() >= 2) {
    double* fields[] = {&line->lohn, &line->material, &line->fremdlei, &line->geraet,
                        &line->sonstiges};
    // ShareCostKind counts from 1, in the order of the array above. Values are added, as two
    // shares may fall under the same kind.
    for (int i = 0; i < e.shares.size(); ++i)
      if (e.shares[i] != u"0")
        *fields[ShareCostKind(shareNames_.value(i)) - 1] += NumberOf(e.shares[i]);
    if (p == 0 && m != 0) line->sonstiges = g / m;
  } else if (p > 0) {
    line->sonstiges = p;
  }
  g = Convert(g);
  // The total is worked out with the tender's quantity, not the file's. A quantity of 0, or a lump
  // sum that has only a total, keeps the total from the file.
  if (g > 0 && p == 0 && e.lumpSum) {
    if (m != 0) p = g / m;
  } else if (m != 0) {
    g = p * m;
  }
  line->ep = p;
  // With the unit "%" a hundredth of the total is stored: price 3 at quantity 2000 gives 6000 and
  // is kept as 60.
  line->gesamt = line->einheit.trimmed() == u"%" ? g * 0.01 : g;
  // This total as a percentage of the line's posGPreis: 90 against 120 is 75. A posGPreis of 0
  // gives 0 instead of a division by zero.
  line->posProz = line->posGPreis == 0 ? 0 : line->gesamt / line->posGPreis * 100;
  d.ep = QString::number(p);
  d.gp = QString::number(g);
  surface_.ShowDetails(d);
  const int16_t status = award.WriteBidderPrices(*line);
  if (status != 0)
    surface_.Error(QStringLiteral("Preis der Position %1 nicht gespeichert (Status %2).")
                       .arg(d.oz)
                       .arg(status));
  return Fail(status);
}

bool TDa2000Reader::StoreLongText(TVAccess& view, const QString& kind, const QString& losNr,
                                  const QString& titelNr, const QString& text) {
  QByteArray rtf;
  if (IsRtf(text)) {
    QTextDocument doc;
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    doc.setDefaultFont(font);
    LoadText(doc, text);
    rtf = TextStore::RtfSource(doc);
  } else {
    rtf = TextStore::PlainRtfSource(text);  // the document path's bytes, without the document
  }
  // An empty result needs no chunks and counts as success; a text above the store's limit fails
  // with -1 before anything is written.
  if (rtf.isEmpty()) return true;
  if (rtf.size() > TextStore().MaxBytes()) return Fail(-1);
  // POSNR and KOMMNR come from the view, so it must still hold the record the text belongs to.
  const TextOwner owner = TextStore::OwnerOf(tables_.ptxn, kind, losNr, titelNr,
                                             Text(view, "POSNR"), Text(view, "KOMMNR"));
  // Chunks of an earlier text of the owner are replaced. Inside the reading's transaction the
  // text is whole or the reading fails.
  auto store = [&] { return TextStore::WriteChunks(tables_.ptxn, owner, rtf); };
  BeginBatch();
  // An open batch covers this write; otherwise it gets a transaction of its own, and a failure
  // without a status is passed on as -1.
  if (batch_.IsOpen()) return Stored(store());
  const TextSaveResult r = TextStore::InTransaction(store);
  return Fail(r.Ok() ? 0 : (r.status != 0 ? r.status : int16_t(-1)));
}

bool TDa2000Reader::StoreHintRecord(const QString& shortText, const QString& longText) {
  QString text = longText;
  // The short text goes behind the long one on a line of its own: long "A" and short "B" give "A",
  // CR LF, "B". A short text with "}}" in it is left out, and one above 4096 characters is
  // reported and left out; the long text is stored in both cases.
  if (!shortText.isEmpty() && !shortText.contains(QLatin1String("}}"))) {
    if (shortText.size() > 4096)
      surface_.Error(
          QStringLiteral("Text ist zu lang. Bitte manuell aus der Gaeb2000-Datei "
                         "übernehmen.\r\nBei Fragen wenden Sie sich bitte an Ihren "
                         "Werkora® Betreuer."));
    else
      text = text.isEmpty() ? shortText.trimmed()
                            : text + QStringLiteral("\r\n") + shortText.trimmed();
  }
  if (text.isEmpty()) return true;
  // The record comes before its text, as the text takes its owner from tables_.pos. With neither
  // text no record is made.
  if (!AppendTextRecord(firm_.today)) return false;
  return StoreLongText(tables_.pos, QStringLiteral("T"), QStringLiteral("  "), QString(10, u' '),
                       text);
}

void TDa2000Reader::Finish(bool done) {
  // The closing message depends on the result of FinishStores, not on done alone.
  if (FinishStores(done)) surface_.Information(kDone);
}

}  // namespace gaeb::da2000
