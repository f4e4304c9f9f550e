/*
 * Takes a bill that the XML reader has already parsed and stores it as a new project, row by row,
 * while filling the window's tree. TakeOver drives the run: it resets the state, checks the
 * version, shows the head data, asks the user, creates the project and then goes through the
 * reader's rows. The head steps leave names, numbers, the OZ mask and the price component labels
 * in members that CreateProject and StorePosition use later, so their order matters. The rows
 * arrive in document order, and the last lot and title seen decide where a position belongs. Steps
 * that can fail answer false, and Finish turns the outcome into the closing message.
 */
#include "gaeb/core/xml/GaebXmlImport.h"

#include <QFile>
#include <QFont>
#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <cmath>

#include "CommercialRound.h"
#include "ControllText.h"
#include "RtfWriter.h"
#include "TextStore.h"
#include "VAccess.h"
#include "gaeb/core/ChainInsertion.h"
#include "gaeb/core/GaebState.h"
#include "gaeb/core/GaebTables.h"
#include "gaeb/core/PositionPrices.h"
#include "gaeb/core/RecordWrites.h"
#include "gaeb/core/xml/LongText.h"
#include "projectdata/core/ChainRecords.h"
#include "projectdata/core/FieldReads.h"

namespace gaeb::xml {

namespace {

using gaeb::records::Key;
using gaeb::records::Left;
using gaeb::records::Set;
using gaeb::records::SetInt;
using gaeb::records::SetReal;

using projects::fields::Real;
using projects::fields::Text;

const QString kCrLf = QStringLiteral("\r\n");

// The whole text in the stored texts' face, without its style.
void PlainFormat(QTextDocument& doc) {
  // setCharFormat replaces the character format instead of merging into it, so colours, links and
  // other properties not set here go as well. Paragraph properties such as alignment are
  // untouched.
  QTextCharFormat f;
  f.setFontFamilies({QStringLiteral("Arial")});
  f.setFontPointSize(8);
  f.setFontWeight(QFont::Normal);
  f.setFontItalic(false);
  f.setFontUnderline(false);
  QTextCursor c(&doc);
  c.select(QTextCursor::Document);
  c.setCharFormat(f);
}

// Set as a document's default font before it is filled, so that text whose markup names no face or
// size gets the same face as PlainFormat gives.
QFont StoredFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(8);
  return font;
}

// The first line of a text, trimmed, and up to 50 characters after its first line break.
std::pair<QString, QString> Designation(const QString& text) {
  // The reader joins a label's lines with this same two-character break, hence the step of 2
  // behind it. "Los 1\r\nRohbau" gives "Los 1" and "Rohbau". The second part is cut to 50
  // characters before it is trimmed and may itself contain further line breaks.
  const qsizetype br = text.indexOf(kCrLf);
  if (br < 0) return {text.trimmed(), QString()};
  return {text.left(br).trimmed(), text.mid(br + 2).left(50).trimmed()};
}

// A text of blanks and empty paragraphs counts as having no lines, so that ImportElements stores
// no text record for it.
bool HasLines(const QTextDocument& doc) {
  return !doc.toPlainText().trimmed().isEmpty();
}

}  // namespace

// Breaks behind the last separator that still fits, and the separator stays with the first part.
// With n = 10, "Beton C25/30 liefern" becomes "Beton C25/" and "30 liefern ". The rest ends in an
// added blank whenever the text was split. n must be at least 1, and first must not be the same
// string as text, since text is read again after first is assigned.
void TGaebXmlImport::WrapShortText(const QString& text, int n, QString& first, QString& rest) {
  if (text.size() <= n) {
    first = text;
    rest.clear();
    return;
  }
  // Index n - 1 is the last character that fits; searching backwards from there makes the first
  // part as long as possible.
  for (int i = n - 1; i >= 0; --i) {
    const QChar c = text[i];
    if (c == u' ' || c == u',' || c == u'-' || c == u'.' || c == u'/') {
      first = text.left(i + 1);
      rest = text.mid(i + 1) + u' ';
      return;
    }
  }
  // Without a separator the word itself is cut, one character early to leave room for the hyphen:
  // n = 5 turns "Abcdefgh" into "Abcd-" and "efgh ".
  first = text.left(n - 1) + u'-';
  rest = text.mid(n - 1) + u' ';
}

// The base class is initialised before the members, so services.RemoveProject is read before
// services is moved from. Options and reader are held by reference: both must outlive this object,
// and CreatorInfo changes the caller's options.
TGaebXmlImport::TGaebXmlImport(TGaebState& state, TGaebTables& tables, TGaebSurface& surface,
                               ImportOptions& options, ImportFirm firm, ImportServices services,
                               const TDM_XML& reader)
    : TChainTakeOver(state, tables, surface, services.RemoveProject),
      options_(options),
      firm_(std::move(firm)),
      services_(std::move(services)),
      reader_(reader) {}

TGaebXmlImport::~TGaebXmlImport() = default;

void TGaebXmlImport::ShowStatus(const QString& text) {
  if (onStatus) onStatus(text);
}

// ---- The run

void TGaebXmlImport::TakeOver(bool loaded) {
  // Everything an earlier run left behind is reset first, so that one object can run several
  // take-overs. A lot or title kept from the last file would otherwise be written into the first
  // positions of this one.
  state_.CurrencyMode = kCurrencyAsIs;
  state_.CurrentChainPos = 0;
  failedStatus_ = 0;
  projectCreated_ = gaeInserted_ = importDone_ = versionRefused_ = false;
  lots_.clear();
  titles_.clear();
  lotOz_.clear();
  titleOz_.clear();
  root_ = lotNode_ = titleNode_ = 0;
  branches_.clear();
  surface_.ClearTree();
  surface_.SetInfoText({});
  surface_.SetProgress(0);
  // A failed load still goes through Finish, which reports the abort.
  if (!loaded) {
    Finish(false);
    return;
  }
  const QString version = reader_.PRN_GAEBInfo.Text(QStringLiteral("Version")).trimmed();
  // The trimmed text is compared as it stands, so "3.10" is refused too. versionRefused_ tells
  // Finish that the user has already been warned, which saves a second error box.
  if (version != u"3.0" && version != u"3.1" && version != u"3.2") {
    versionRefused_ = true;
    surface_.Warning(kWrongFormat);
    Finish(false);
    return;
  }
  surface_.SetProgress(9);
  CreatorInfo();
  surface_.SetProgress(18);
  ProjectInfo();
  surface_.SetProgress(27);
  ShowStatus(QStringLiteral("Vergabe-Info einlesen..."));
  // AwardInfo has to run first: it sets the exchange phase and starts kindText_, which
  // PrepareTakeOver extends. If either answers false, importDone_ stays false and no row is read.
  if (AwardInfo() && PrepareTakeOver()) importDone_ = ImportElements();
  surface_.SetProgress(100);
  Finish(importDone_);
}

void TGaebXmlImport::CreatorInfo() {
  const TTypedRecord& g = reader_.PRN_GAEBInfo;
  // The trailing blank is added to known values only; a missing one becomes "(unbekannt)" without
  // it.
  auto or_unknown = [](const QString& v, bool blank) {
    return v.isEmpty() ? QStringLiteral("(unbekannt)") : blank ? v + u' ' : v;
  };
  surface_.ShowProjectField(QStringLiteral("AJahr"), g.Text(QStringLiteral("VersDate")));
  // The field in the file goes first; the encoding from the XML declaration stands in when it is
  // empty.
  QString charset = g.Text(QStringLiteral("Zeichensatz"));
  if (charset.isEmpty()) charset = reader_.Tree().DeclaredEncoding();
  const QString date = g.Text(QStringLiteral("Date"));
  gaebInfoText_ =
      QStringLiteral("Erstellt mit: ") + or_unknown(g.Text(QStringLiteral("ProgName")), true) +
      kCrLf + QStringLiteral("Modul: ") + or_unknown(g.Text(QStringLiteral("ProgSystem")), false) +
      kCrLf + QStringLiteral("Datum: ") + (date.isEmpty() ? QString() : date + u' ') +
      or_unknown(g.Text(QStringLiteral("Time")), false) + kCrLf + QStringLiteral("Zeichensatz: ") +
      or_unknown(charset, true) + kCrLf + kCrLf;
  // Text already in ANSI must not be converted again, so the option is switched off in the
  // caller's options as well as in the window. The note becomes part of the text shown in the
  // final question of PrepareTakeOver.
  if (options_.dosWin && charset == u"ANSI") {
    options_.dosWin = false;
    surface_.UntickOption(QStringLiteral("CBDosWin"));
    gaebInfoText_ += QStringLiteral("HINWEIS: Die Datei liegt im ANSI-Zeichensatz") + kCrLf +
                     QStringLiteral("vor und wird daher nicht konvertiert.");
  }
}

void TGaebXmlImport::ProjectInfo() {
  ShowStatus(QStringLiteral("Projektinformationen einlesen..."));
  const TTypedRecord& p = reader_.PRN_PrjInfo;
  // Kept as read, because CreateProject writes both into the project record later and trims them
  // there.
  projectName_ = p.Text(QStringLiteral("NamePrj"));
  projectLabel_ = p.Text(QStringLiteral("LblPrj"));
  QStringList info;
  for (const QString& v : {projectName_, projectLabel_})
    if (!v.trimmed().isEmpty()) info << v.trimmed();
  surface_.ShowProjectField(QStringLiteral("Projektinfo"), info.join(u' '));
  QString code = p.Text(QStringLiteral("Cur")), name = p.Text(QStringLiteral("CurLbl"));
  // Without a currency code the firm's setting supplies code and name together; a label that came
  // without a code is dropped.
  if (code.trimmed().isEmpty()) {
    code = firm_.euroKonv ? QStringLiteral("EUR") : QStringLiteral("DM");
    name = firm_.euroKonv ? QStringLiteral("Euro") : QStringLiteral("D-Mark");
  }
  surface_.SetInfoText({QStringLiteral("Währung: ") + code + QStringLiteral(" [") + name + u']'});
  // An empty notice leaves CurrencyMode at the value TakeOver gave it. The mode must be settled
  // before the rows are read, as Convert applies it to each price.
  if (const CurrencyDecision currency = CurrencyOfFile(code, firm_.euroKonv);
      !currency.notice.isEmpty()) {
    surface_.Information(currency.notice);
    state_.CurrencyMode = currency.mode;
  }
}

bool TGaebXmlImport::AwardInfo() {
  ShowStatus(QStringLiteral("Vergabeinformationen einlesen..."));
  const TTypedRecord& o = reader_.PRN_OWN;
  QString client;
  for (const char* f : {"Name1", "Name2", "Name3", "Name4", "Street", "PCode"})
    if (const QString v = o.Text(QString::fromLatin1(f)); !v.isEmpty()) client += v + u' ';
  surface_.ShowProjectField(QStringLiteral("AGInfo"), client + o.Text(QStringLiteral("City")));
  // The first two digits count, so 831 would be handled as "83".
  state_.ExchangePhase = QString::number(reader_.Phase()).left(2);
  kindText_ = ExchangePhaseName(state_.ExchangePhase);
  surface_.ShowExchangeKind(kindText_);
  // These cuts fit the fields filled in CreateProject: 8 characters of dvNo_, a blank and 3 of
  // bidderNo_ make the 12 that ATEL takes.
  bidderNo_ = o.Text(QStringLiteral("AcctRecNo")).left(3);
  awardNo_ = o.Text(QStringLiteral("AwardNo")).left(15);
  dvNo_ = o.Text(QStringLiteral("DPNo")).left(8);
  const QString& phase = state_.ExchangePhase;
  // The reader also lets 82, 85 and 88 pass; this is where the take-over turns them down.
  // StopReading is set so that the state shows the refusal too.
  if (phase != u"81" && phase != u"83" && phase != u"84" && phase != u"86") {
    surface_.Warning(
        QStringLiteral("Die Datenkennung entspricht nicht\rder angewählten Übernahmeart!"));
    state_.StopReading = true;
    return false;
  }
  surface_.ShowProjectField(QStringLiteral("VergNr"), awardNo_);
  surface_.ShowProjectField(QStringLiteral("DVNr"), dvNo_);
  surface_.ShowProjectField(QStringLiteral("BNr"), bidderNo_);
  return true;
}

bool TGaebXmlImport::PrepareTakeOver() {
  surface_.SetProgress(36);
  ShowStatus(QStringLiteral("Importvorgang vorbereiten..."));
  // Set anew here because TakeOver does not reset them. textKind_ stays 0 for a value other than
  // the three below; 3, long text alone, later lets StorePosition build the short text from the
  // long one.
  hasIndex_ = false;
  useDots_ = options_.punkte;
  textKind_ = 0;
  const TTypedRecord& b = reader_.PRN_BoQInfo;
  const QString outl = b.Text(QStringLiteral("OutlCompl"));
  if (outl == u"AllTxt") {
    kindText_ += QStringLiteral(" mit Kurz+Langtext");
    textKind_ = 1;
  } else if (outl == u"OutTxt") {
    kindText_ += QStringLiteral(" mit Kurztext");
    textKind_ = 2;
  } else if (outl == u"DetailTxt") {
    kindText_ += QStringLiteral(" mit Langtext");
    textKind_ = 3;
  }
  surface_.ShowExchangeKind(kindText_);

  surface_.SetProgress(45);
  ShowStatus(QStringLiteral("LV-Informationen einlesen..."));
  lvName_ = b.Text(QStringLiteral("Name"));
  lvLabel_ = b.Text(QStringLiteral("LblBoQ"));
  QStringList project;
  for (const QString& v : {lvName_, lvLabel_})
    if (!v.trimmed().isEmpty()) project << v.trimmed();
  surface_.ShowProjectField(QStringLiteral("Projekt"), project.join(u' '));
  surface_.ShowProjectField(QStringLiteral("LVDatum"), b.Text(QStringLiteral("Date")));
  surface_.ShowProjectField(QStringLiteral("AbgDatum"),
                            reader_.PRN_AwardInfo.Text(QStringLiteral("EvalEnd")));

  surface_.SetProgress(54);
  ShowStatus(QStringLiteral("Hierarchie ermitteln..."));
  mask_.clear();
  levelKinds_.clear();
  int sum = 0, next = 0;
  QString kind;
  for (int n = 1; n <= reader_.LevelCount; ++n) {
    const Level& l = reader_.Levels[size_t(n)];
    // kind lives outside the loop, so a level whose Type is none of these four keeps the kind of
    // the level before it.
    if (l.Type == u"Lot") kind = QStringLiteral("Los");
    if (l.Type == u"BoQLevel") kind = QStringLiteral("Titel");
    if (l.Type == u"Item") kind = QStringLiteral("Position");
    if (l.Type == u"Index") kind = QStringLiteral("Index");
    if (kind == u"Position")
      mask_ += QString(l.Length, u'P');
    else if (kind == u"Index")
      mask_ += u'I';
    else
      mask_ += QString(l.Length, QChar(u'0' + std::min(++next, 9)));
    levelKinds_.push_back(kind);
    sum += l.Length;
  }
  // A long breakdown alone is no reason to refuse: a row must really have 11 or more places
  // without its dots. Padding blanks count as places. The number in the message is the sum of the
  // level lengths, not the length of that row.
  if (sum >= 11)
    for (const PosRow& row : reader_.MD_Pos)
      if (QString(row.PosNr).remove(u'.').size() >= 11) {
        surface_.Error(
            QStringLiteral("Werkora kann Ordnungszahlen (OZ) nur bis zu\r\neiner max. Länge von "
                           "10 Stellen verarbeiten. Diese GAEBXML-Datei\r\nenthält aber längere "
                           "Ordnungszahlen (%1 Stellen).")
                .arg(sum));
        return false;
      }
  levelCountXml_ = int(levelKinds_.size());
  if (levelCountXml_ == 0) {
    surface_.Error(
        QStringLiteral("Es konnten keine Hierarchien ermittelt werden.\r\nDer Einlesevorgang ist "
                       "fehlgeschlagen!"));
    return false;
  }
  // Cut to 11 characters before the checks below, which therefore see the shortened mask.
  mask_ = mask_.left(11);
  state_.OZMask = mask_;
  // The index level is taken out of the count, so it adds no dot to the length worked out further
  // down.
  if (mask_.contains(u'I')) {
    hasIndex_ = true;
    --levelCountXml_;
  }
  // Finds a first level of three or more places followed by a second one: lengths 3, 2 and 4 give
  // "11122PPPP", which contains "1112".
  if (mask_.contains(QLatin1String("1112"))) {
    surface_.Warning(QStringLiteral(
        "Werkora kann nur zweistellige Lose verwalten.\r\nBitte wenden Sie sich an den Support "
        "(siehe Hilfe->Info)."));
    return false;
  }
  // A 3 in the mask means a third level above the position. Such numbers are taken without dots,
  // and only if the user agrees.
  if (mask_.contains(u'3')) {
    useDots_ = false;
    if (!surface_.WarnYesNo(QStringLiteral(
            "Diese GaebXML-Datei enthält Ordnungszahlen mit mehr als\r\nzwei Hierarchiestufen. "
            "Diese können in Werkora durch \r\ndie Los-/Titel-/Positionshierarchie nicht "
            "dargestellt werden.\rEine Übernahme kann zu einer falschen Darstellung führen.\r"
            "Daten trotzdem übernehmen?")))
      return false;
  }
  // Places plus the dots between the levels must fit into 10. "1122PPPP" with three levels needs 8
  // + 2 = 10 and keeps its dots; one more place brings up the question. Here No ends the take-over
  // instead of keeping the dots.
  if (useDots_ && mask_.size() + levelCountXml_ - 1 > 10) {
    if (!surface_.AskYesNo(QStringLiteral("Werkora kann Ordnungszahlen (OZ) nur\r\nbis zu einer "
                                          "max. Länge von 10 Stellen\r\nverarbeiten. Wollen Sie, "
                                          "dass statt dessen keine Punkte\r\nzwischen den "
                                          "Elementen eingefügt werden?\r\nOZ-Schema: ") +
                           mask_))
      return false;
    useDots_ = false;
  }
  surface_.SetProgress(63);
  QString question = QStringLiteral("GAEBXML - Daten übernehmen!?");
  if (!gaebInfoText_.isEmpty())
    question += QStringLiteral("\r\n\r\n===== INFORMATIONEN ZUM LEISTUNGSVERZEICHNIS =====\r\n") +
                gaebInfoText_.trimmed();
  // CreateProject below is the first step that writes, so a new check that may refuse the file
  // belongs above this line.
  if (!surface_.AskYesNo(question)) return false;

  surface_.SetProgress(72);
  ShowStatus(QStringLiteral("Datenbankeintrag initialisieren..."));
  if (!CreateProject()) return false;
  const TTypedRecord& bi = reader_.PRN_BoQInfo;
  upCompCount_ = 0;
  bool number = false;
  const int count = bi.Text(QStringLiteral("NoUPComps")).trimmed().toInt(&number);
  // One component alone is no breakdown and counts as 0, as does text that is no number; 7 or more
  // become 6. The count thus stays within the six labels and is a valid bound for the loops in
  // StorePosition.
  if (number) upCompCount_ = count >= 7 ? 6 : count < 2 ? 0 : count;
  // Labels beyond the count are emptied, so that none remains from an earlier file.
  for (int i = 0; i < 6; ++i)
    upCompLabels_[size_t(i)] =
        i < upCompCount_ ? bi.Text(QStringLiteral("LblUPComp%1").arg(i + 1)) : QString();
  surface_.SetProgress(81);
  ShowStatus(QStringLiteral("Leistungsverzeichnis prüfen..."));
  return true;
}

bool TGaebXmlImport::CreateProject() {
  // The callback fills the record of the OZ breakdown, with fields numbered per level: level 2
  // goes into Typ2, Bez2, len2 and so on. Levels is indexed from 1, like the fields.
  const bool inserted = InsertProject(useDots_, mask_, [this](TVAccess& gae) {
    for (int n = 1; n <= std::min(reader_.LevelCount, kMaxLevels); ++n) {
      const Level& l = reader_.Levels[size_t(n)];
      const std::string k = std::to_string(n);
      gae.SetFieldValue("Typ" + k, l.Type.toStdString());
      gae.SetFieldValue("Bez" + k, l.LblBoQBkdn.toStdString());
      SetInt(gae, "len" + k, l.Length);
      gae.SetFieldValue("num" + k, l.Num);
      // A null character means that the file gave no alignment; it is stored as empty text.
      gae.SetFieldValue("ausrichtung" + k,
                        l.Alignment.isNull() ? std::string() : QString(l.Alignment).toStdString());
    }
  });
  if (!inserted) return false;
  TVAccess& fkt = tables_.fkt;
  Set(fkt, "BETR1", projectLabel_.trimmed());
  Set(fkt, "BETR2", lvLabel_.trimmed());
  Set(fkt, "BETR3", projectName_.trimmed());
  Set(fkt, "BETR4", lvName_.trimmed());
  Set(fkt, "BETR5", QString());
  Set(fkt, "BTEL", awardNo_);
  Set(fkt, "ATEL", (dvNo_ + u' ' + bidderNo_).left(12));
  Set(fkt, "GAEB_OS", mask_);
  return true;
}

bool TGaebXmlImport::ImportElements() {
  if (!useDots_)
    surface_.Information(
        QStringLiteral("Die Positionen werden auf Grund der\rOZ - Länge ohne Punkte übernommen!"));
  ShowStatus(QStringLiteral("Leistungsverzeichnis wird importiert..."));
  surface_.ShowPositionsPage();
  const std::vector<PosRow>& rows = reader_.MD_Pos;
  // leftJustified lengthens but does not cut, so this text reaches 10 characters just when the
  // mask itself has 10 or more.
  const QString filled = mask_.leftJustified(9, u'0');
  bool ok = true;
  for (size_t i = 0; i < rows.size() && ok; ++i) {
    // The rows share the range from 81 to 100 in whole numbers: the second of four rows gives 81 +
    // 38 / 4 = 90.
    surface_.SetProgress(int(81 + 19 * (i + 1) / rows.size()));
    if (onRow) onRow(int(i + 1), int(rows.size()));
    // ContractText receives the index by reference and moves it over the rows it has merged; the
    // loop then goes on behind them.
    if (rows[i].ImageIdx == kAddText) {
      ok = ContractText(i);
      surface_.ProcessEvents();
      continue;
    }
    const PosRow& row = rows[i];
    if (i == 0 && filled.size() >= 10) useDots_ = false;
    QString oz = row.PosNr;
    if (!useDots_) oz.remove(u'.');
    const QString joined = TControllText::JoinLines(row.KText);

    const bool position = row.ImageIdx == kItem || row.ImageIdx == kMarkupItem;
    if (position) {
      // A position keeps its long text's lines only: no document of its markup is needed.
      PosRow positioned = row;
      positioned.PosNr = oz;
      // The line breaks become "\r\n" here because StorePosition puts the short text in front with
      // that break and turns them all back before writing the RTF.
      const QString longText =
          LongTextPlain(reader_.Tree(), row.LTextPointer).replace(u'\n', kCrLf);
      ok = StorePosition(positioned, joined, longText);
      surface_.ProcessEvents();
      continue;
    }
    QTextDocument doc;
    doc.setDefaultFont(StoredFont());
    LongTextToDocument(reader_.Tree(), row.LTextPointer, doc);
    if (!options_.rtfFormat) PlainFormat(doc);
    if (row.ImageIdx == kSubDescr) {
      // Must be asked before the heading goes in, since the document is not empty afterwards. The
      // cursor stands at the start, so the heading comes first and the block separates it from the
      // text. A quantity of 12.5 reads "12,500". The heading also makes a sub-description without
      // text of its own pass HasLines.
      const bool text = !doc.isEmpty();
      QTextCursor c(&doc);
      c.insertText(QStringLiteral("(Unterbeschreibung:)  ") +
                   QLocale(QLocale::German).toString(row.Qty, 'f', 3) + u' ' + row.QU);
      if (text) c.insertBlock();
    }
    switch (row.ImageIdx) {
      case kTopCategory:
        // A lot sets the title number too, so that positions directly below it do not keep the
        // last title of the previous lot.
        lotOz_ = titleOz_ = oz;
        ok = StoreLotOrTitle(row, true);
        break;
      case kCategory:
      case kLowerCategory:
        titleOz_ = oz;
        ok = StoreLotOrTitle(row, false);
        break;
      case kRemark:
      case kPerfDescr:
      case kSubDescr:
      case kDescriptionText:
        if (options_.hinweistexte && HasLines(doc)) ok = StoreTextRecord(doc);
        break;
      default:
        break;
    }
    surface_.ProcessEvents();
  }
  // Done after the loop, when the nodes have received their children, and also when a store has
  // failed.
  for (const NodeId node : branches_) surface_.ExpandNode(node);
  return ok;
}

// Answers false only when the pending batch cannot be committed. A No, a cancelled file dialog or
// a file that cannot be written all answer true, so the bill is still taken over.
bool TGaebXmlImport::ContractText(size_t& i) {
  const std::vector<PosRow>& rows = reader_.MD_Pos;
  ShowStatus(QStringLiteral("Vertragstext zum Speichern vorbereiten..."));
  // Pending records are committed before the dialogs, so that no batch stays open while the user
  // decides.
  if (!CommitBatch()) return false;
  if (!surface_.AskYesNo(
          QStringLiteral("Vertragstext speichern?\r\n\r\nHinweis: Den Vertragstext können Sie im "
                         "Erfassen-Dialog\r\nals Vortext in das Formular einfügen.")))
    return true;
  QTextDocument doc;
  doc.setDefaultFont(StoredFont());
  LongTextToDocument(reader_.Tree(), rows[i].LTextPointer, doc);
  // Yes gathers all contract texts that follow directly. After a No they stay in the list, and
  // ImportElements brings each of them here again with its own questions.
  if (i + 1 < rows.size() && rows[i + 1].ImageIdx == kAddText &&
      surface_.AskYesNo(
          QStringLiteral("Es sind weitere Vertragstext gespeichert?\r\n\r\nSolle "
                         "die einzelnen Texte zu einem Dokument gesammelt werden?"))) {
    while (i + 1 < rows.size() && rows[i + 1].ImageIdx == kAddText) {
      ++i;
      QTextDocument more;
      LongTextToDocument(reader_.Tree(), rows[i].LTextPointer, more);
      QTextCursor end(&doc);
      end.movePosition(QTextCursor::End);
      // The first block ends the previous text, the other two leave two empty paragraphs before
      // the next one.
      end.insertBlock();
      end.insertBlock();
      end.insertBlock();
      QTextCursor all(&more);
      all.select(QTextCursor::Document);
      end.insertFragment(all.selection());
    }
  }
  const QString name =
      surface_.ChooseSaveFile(firm_.documentFolder, QStringLiteral("Vertragstexte (*.RTF)|*.RTF"),
                              QStringLiteral(".RTF"), state_.ProjectNo + QStringLiteral(".RTF"));
  if (name.isEmpty()) return true;
  if (QFile::exists(name) &&
      !surface_.AskYesNo(QStringLiteral("Datei existiert bereits. Überschreiben?\r\n") + name))
    return true;
  if (!options_.rtfFormat) PlainFormat(doc);
  const QByteArray bytes = rtf::WriteRtf(doc);
  QFile file(name);
  // A short write counts as a failure like a file that does not open. It is reported, but the
  // take-over continues.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    surface_.Error(QStringLiteral("Vertragstext konnte nicht gespeichert werden."));
  return true;
}

bool TGaebXmlImport::StoreLotOrTitle(const PosRow& row, bool lot) {
  const auto [first, rest] = Designation(row.KText);
  return TChainTakeOver::StoreLotOrTitle(lot, first, rest, false);
}

double TGaebXmlImport::Convert(double price) const {
  return ConvertPrice(price, state_.CurrencyMode, firm_.euroKurs);
}

bool TGaebXmlImport::StorePosition(const PosRow& row, const QString& joinedShort,
                                   const QString& longText) {
  // Builds one complete record: key, defaults, quantity, prices and names come before the append,
  // the long text and the tree node after it. A failed store returns at once, so no tree node is
  // added for that position.
  TVAccess& pos = tables_.pos;
  pos.Clear();
  Set(pos, "KENNUNG", QStringLiteral("X"));
  Set(pos, "POS_KONTO", QStringLiteral("0"));
  Set(pos, "POSNR", Key(row.PosNr, 10));
  Set(pos, "KOMMNR", Left(state_.ProjectNo, 10));
  Set(pos, "KZ", QStringLiteral("P"));
  Set(pos, "LOSNR", lotOz_.isEmpty() ? QString() : Left(lotOz_, 2));
  Set(pos, "TITELNR", titleOz_.isEmpty() ? QString() : Key(titleOz_, 10));
  // The defaults come before the quantity, the prices and the flags, so that values from the file
  // replace them.
  SetPositionDefaults(
      pos, tables_.fkt,
      options_.preise && options_.priceKind == ImportOptions::PriceKind::kFestpreis);

  // A quantity still to be determined leaves this text empty and counts as 0. The text serves to
  // count decimals: 12.125 has three and puts a blank in front of the unit, 12.5 does not.
  const QString quantity = row.QtyTBD ? QString() : QString::number(row.Qty, 'g', 15);
  double q = quantity.isEmpty() ? 0 : row.Qty;
  // The quantity from the options replaces the one in the file, while the decimals are still
  // counted on the file's own.
  if (options_.mengeEintragen && options_.eintragMenge != 0) q = options_.eintragMenge;
  SetReal(pos, "MENGE01", q);
  const qsizetype point = quantity.indexOf(u'.');
  const bool threeDecimals = point >= 0 && quantity.size() - point - 1 == 3;
  Set(pos, "EM", (threeDecimals ? QStringLiteral(" ") : QString()) + row.QU);
  // The later line wins: an alternative serial number overrides "Bo", and that overrides the lump
  // sum.
  if (row.LumpSumItem) SetInt(pos, "STATDR", 5);
  if (row.Posart == u"Bo") SetInt(pos, "STATDR", 7);
  if (row.ALNSerNo >= 1) SetInt(pos, "STATDR", 3);

  // An item's total stands in IT; the category totals' field stays 0 for it.
  const double rowTotal = row.Total != 0 ? row.Total : row.IT;
  double p = 0, g = 0;
  if (options_.preise) {
    p = row.UP;
    g = rowTotal;
  }
  // A unit price of 0 is made up from its components; without a breakdown upCompCount_ is 0 and
  // the price stays 0.
  if (p == 0)
    for (int i = 0; i < upCompCount_; ++i) p += row.UPComp[size_t(i)];
  p = Convert(p);
  // Held between 1 and 3 because it becomes part of a field name: level 2 writes NETTO52.
  const int level = std::clamp(firm_.calcLevel, 1, 3);
  const double menge = Real(pos, "MENGE01");
  using PriceKind = ImportOptions::PriceKind;
  // Other kinds than the fixed price release all three levels and place the price in the net
  // fields: as other costs, split by the file's components if there are at least two, or else
  // whole into one field.
  if (options_.preise && options_.priceKind != PriceKind::kFestpreis) {
    for (int n = 1; n <= 3; ++n) pos.SetFieldValue("FESTON" + std::to_string(n), false);
    if (options_.priceKind == PriceKind::kSonstiges) {
      NetPricesAsOther(pos, level, p, g, menge);
    } else if (upCompCount_ >= 2) {
      std::vector<PriceShare> shares;
      for (int i = 0; i < upCompCount_; ++i)
        shares.push_back({upCompLabels_[size_t(i)], row.UPComp[size_t(i)]});
      NetPricesByShares(pos, tables_.fkt, level, p, g, menge, shares);
    } else if (p > 0) {
      SetReal(pos, "NETTO5" + std::to_string(level), p);
    }
  }
  g = Convert(g);
  // A lump sum given only as a total gets its unit price by division: 500 for a quantity of 4
  // gives 125. With quantity 0 the total is kept and the price stays 0. In the other cases the
  // file's total is ignored and recalculated, 12.5 times 4 giving 50.
  if (g > 0 && p == 0 && row.LumpSumItem) {
    SetInt(pos, "STATDR", 5);
    if (menge != 0) p = g / menge;
  } else {
    g = p * q;
  }
  for (int n = 1; n <= 3; ++n) SetReal(pos, "PREIS" + std::to_string(n), p);
  SetReal(pos, "GESAMT", g);

  QString shortText = joinedShort;
  if (textKind_ == 3 && options_.langInKurz) shortText = TControllText::JoinLines(longText);
  QString first, rest;
  // The first part has at most 40 characters, so it always fits POSBEZ1. An empty rest leaves
  // POSBEZ2 as Clear and the defaults left it.
  WrapShortText(shortText, 40, first, rest);
  Set(pos, "POSBEZ1", first.left(70));
  if (!rest.isEmpty()) Set(pos, "POSBEZ2", rest);
  // Priced and named before it is linked in: one store per position.
  BeginBatch();
  if (!Stored(AppendChainRecord(state_, pos, tables_.temp, tables_.fkt))) return false;
  const uint32_t record = pos.Position();
  // Read back from the record, so that the state holds the keys in the padded or cut form in which
  // they were stored.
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
  if (!joinedShort.isEmpty() || !longText.isEmpty()) {
    // Positions keep their long text's lines in the stored face, its markup dropped.
    QString stored = longText;
    // With this option the short text becomes the first line of the long text, or the whole of it
    // when there is none.
    if (options_.kurzInLang && !joinedShort.isEmpty())
      stored = stored.isEmpty() ? joinedShort : joinedShort + kCrLf + stored;
    // Straight to RTF: the bytes of a document set to the plain text, without the document.
    const QByteArray rtf =
        TextStore::PlainRtfSource(QString(stored).replace(kCrLf, QStringLiteral("\n")));
    if (!StoreRtf(pos, QStringLiteral("X"), Text(pos, "LOSNR"), Text(pos, "TITELNR"), rtf))
      return false;
  }
  // The node goes below the nearest parent there is: the title, else the lot, else the root, 0
  // meaning no node.
  surface_.AddChildNode(QStringLiteral("P"),
                        titleNode_ ? titleNode_
                        : lotNode_ ? lotNode_
                                   : root_,
                        record, d.oz + u' ' + first + u' ' + rest);
  state_.CurrentChainPos = record;
  return true;
}

bool TGaebXmlImport::StoreRtf(TVAccess& view, const QString& kind, const QString& losNr,
                              const QString& titelNr, const QByteArray& rtf) {
  // The text store joins the batch's transaction.
  BeginBatch();
  const TextSaveResult r = TextStore().SaveRtfSource(
      tables_.ptxn, kind, losNr, titelNr, Text(view, "POSNR"), Text(view, "KOMMNR"), rtf);
  // An empty text counts as stored whatever the text store answered. Otherwise a failure without a
  // status is passed on as -1, as 0 would read as success.
  if (r.Ok() || rtf.isEmpty()) return Stored(0);
  return Fail(r.status != 0 ? r.status : int16_t(-1));
}

bool TGaebXmlImport::StoreTextRecord(QTextDocument& doc) {
  // The record must exist first: StoreRtf takes the text's POSNR and KOMMNR from tables_.pos. The
  // blanks below fill the lot number's 2 and the title number's 10 places, as this text belongs to
  // neither.
  if (!AppendTextRecord(firm_.today)) return false;
  return StoreRtf(tables_.pos, QStringLiteral("T"), QStringLiteral("  "), QString(10, u' '),
                  TextStore::RtfSource(doc));
}

void TGaebXmlImport::Finish(bool done) {
  // The result of FinishStores decides, not done alone: a take-over that read all its rows still
  // ends as aborted if closing the stores fails.
  if (FinishStores(done)) {
    ShowStatus(kDone);
    surface_.Information(kDone);
    return;
  }
  ShowStatus(kAborted);
  if (!versionRefused_) surface_.Error(QStringLiteral("Übernahme nicht erfolgreich."));
}

}  // namespace gaeb::xml
