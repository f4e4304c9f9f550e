// Items into positions, service parts lists into position parts lists, and the import runs.
#include "editor/core/ItemTakeOver.h"

#include <QTextDocument>
#include <string>

#include "ControllKeys.h"
#include "MessageService.h"
#include "RtfReader.h"
#include "TextStore.h"
#include "VAccess.h"
#include "calc/core/KalkFields.h"
#include "calc/core/PartsListInternal.h"
#include "calc/core/PosKalk.h"
#include "editor/core/PosBandValues.h"
#include "projectdata/core/ChainWalker.h"

namespace editor {

namespace {

using calc::ViewFields;

std::string Level(const char* stem, int n) {
  return stem + std::to_string(n);
}

std::string KindLevel(const char* stem, int k, int n) {
  return stem + std::to_string(k) + std::to_string(n);
}

QString Flag(bool on) {
  return on ? QStringLiteral("True") : QStringLiteral("False");
}

// The catalogue view of a kind and the field its records are looked up by.
struct CatalogueOf {
  TVAccess* view = nullptr;
  const char* keyField = "";
};

CatalogueOf Catalogue(const TTakeOverViews& views, QChar kind) {
  switch (kind.unicode()) {
    case u'M':
      return {views.mat, "M_Konto"};
    case u'S':
      return {views.lei, "L_Konto"};
    case u'F':
      return {views.frm, "F_Konto"};
    case u'G':
      return {views.ger, "G_Konto"};
    case u'L':
      return {views.lha, "Konto"};
    default:
      return {};
  }
}

// Reads the item's record: by position, else by account; status 4 when there is neither.
int16_t ReadCatalogueRecord(const CatalogueOf& catalogue, const TTakeOverItem& item) {
  if (!catalogue.view) return 4;
  TVAccess& view = *catalogue.view;
  view.Clear();
  if (item.recordPosition != 0) {
    view.SetPosition(item.recordPosition);
    return view.GetDirect();
  }
  if (item.account.trimmed().isEmpty()) return 4;
  view.SetIndexNumber(0);
  view.SetFieldValue(catalogue.keyField, item.account.toStdString());
  return view.GetEqual();
}

QString ShowCaption() {
  return QStringLiteral("Dokumenten-Editor");
}

// Stores the handed-over RTF as the position's plain text of kind.
void StoreGivenLongText(TVAccess* ptx, TVAccess& pos, const QString& kind, const QString& rtf,
                        MessageService& messages) {
  if (!ptx || rtf.isEmpty()) return;
  QTextDocument doc;
  rtf::ReadRtf(doc, rtf.toLatin1());
  QTextDocument plain;
  plain.setPlainText(doc.toPlainText());
  ViewFields f(pos);
  const TextSaveResult saved =
      TextStore().SavePlainText(false, *ptx, kind, f.Text("LOSNR"), f.Text("TITELNR"),
                                f.Text("POSNR"), f.Text("KOMMNR"), plain);
  if (saved.outcome == TextSaveResult::WriteFailed)
    messages.Show(
        MessageKind::Error, ShowCaption(),
        QStringLiteral(
            "Der Langtext der Position konnte nicht gespeichert werden.\r\n\r\nStatus: ") +
            QString::number(saved.status));
}

// Free and imported items.
void WriteFreeItem(const TTakeOverViews& views, const TTakeOverItem& item, QChar kind,
                   TTakeOverResult& result, TVAccess* ptx) {
  TVAccess& pos = *views.pos;
  ViewFields p(pos);
  const ViewFields fkt(*views.fkt);
  p.SetNumber("STATDR", fkt.Number("DRSTAT"));
  p.SetText("POS_KONTO", item.account);
  p.SetText("KONTOVLA", item.supplierArticle);
  const QString unit = item.unit.isEmpty() ? QStringLiteral(" ") : item.unit;
  const bool percent =
      item.unit.startsWith(u'%') && !(item.unit.size() > 1 && item.unit.at(1) == u'Z');
  for (int n = 1; n <= 3; ++n) {
    bool fixed = fkt.Text(Level("FESTON", n).c_str()) == u"True";
    p.SetNumber(Level("STDLOHN", n).c_str(), fkt.Number(Level("ANGEBLOHN", n).c_str()));
    for (int k = 1; k <= 5; ++k)
      p.SetNumber(KindLevel("FAKTOR", k, n).c_str(), fkt.Number(KindLevel("FAKTOR", k, n).c_str()));
    if (percent) fixed = true;
    p.SetText(Level("VKON", n).c_str(), Flag(false));
    p.SetText(Level("KALKON", n).c_str(), Flag(true));
    if (item.net != 0) p.SetNumber(KindLevel("NETTO", 5, n).c_str(), item.net);
    if (item.price != 0) {
      p.SetNumber(Level("PREIS", n).c_str(), item.price);
      if (item.net == 0) fixed = true;
    }
    p.SetText(Level("FESTON", n).c_str(), Flag(fixed));
  }
  if (kind == u'I') {
    result.line1 = item.text;
    result.line2 = item.text2;
    p.SetText("KENNUNG", QStringLiteral("S"));
    for (int n = 1; n <= 3; ++n) {
      p.SetText(Level("FESTON", n).c_str(), Flag(false));
      p.SetNumber(KindLevel("ZEIT", 1, n).c_str(), item.time);
    }
  } else {
    const TTextLines lines = SplitFreeItemText(item.text);
    result.line1 = lines.line1;
    result.line2 = lines.line2;
  }
  const QString textKind = kind == u'I' ? QStringLiteral("S") : QStringLiteral("X");
  if (!item.longText.isEmpty()) {
    StoreGivenLongText(ptx, pos, textKind, item.longText, *views.messages);
    result.longText = TTakeOverResult::GivenLongText;
    result.textKind = textKind;
  }
  // The chain kind stays "P": the record is a position whatever its item.
  p.SetText("EM", unit.trimmed());
  p.SetText("POSBEZ1", result.line1);
  p.SetText("POSBEZ2", result.line2);
  p.SetNumber("MWST", 1);
}

}  // namespace

TTextLines SplitFreeItemText(const QString& text) {
  const qsizetype cr = text.indexOf(u'\r');
  if (cr < 0) return {text.trimmed(), QString()};
  return {text.left(cr).trimmed(), text.mid(cr + 1).trimmed()};
}

QString NumberFromServiceNumber(const QString& serviceNo) {
  if (serviceNo.size() <= 10) return serviceNo;
  const qsizetype point = serviceNo.indexOf(u'.');
  return point < 0 ? QString() : serviceNo.mid(point + 1);
}

TTakeOverResult WriteItemIntoPosition(TPos_Kalk& kalk, const TTakeOverViews& views,
                                      const TTakeOverItem& item,
                                      const TTakeOverSettings& settings) {
  TTakeOverResult result;
  const QChar kind = item.kind.isNull() ? QChar(u' ') : item.kind;
  result.kind = kind;
  result.quantity = item.quantity;
  if (!views.pos || !views.fkt) return result;
  TVAccess& pos = *views.pos;
  ViewFields p(pos);
  const QString quantityField = QuantityField(settings.teilRecNr);
  const auto writeQuantity = [&] {
    p.SetNumber(quantityField.toLatin1().constData(), item.quantity);
  };

  if (kind == u' ' || kind == u'I') {
    WriteFreeItem(views, item, kind, result, views.ptx);
    writeQuantity();
    result.outcome = TTakeOverResult::Written;
    return result;
  }
  const CatalogueOf catalogue = Catalogue(views, kind);
  if (!QStringLiteral("FGLMS").contains(kind)) return result;
  result.status = ReadCatalogueRecord(catalogue, item);
  result.found = result.status == 0;

  if (kind == u'F' || kind == u'G' || kind == u'L') {
    if (!result.found) {
      result.outcome = TTakeOverResult::NotTaken;
      return result;
    }
    TVAccess& record = *catalogue.view;
    kalk.CalcFromCatalogue(char(kind.unicode()), *views.fkt, record, pos);
    const ViewFields c(record);
    result.line1 = c.Text("Bezeichn");
    result.line2 = c.Text("Bez2").trimmed();
    if (kind == u'F') {
      result.longText = TTakeOverResult::OutsideServiceLongText;
      result.textKind = QStringLiteral("F");
      result.textKey = c.Text("F_Konto");
    }
    writeQuantity();
    result.outcome = TTakeOverResult::Written;
    return result;
  }

  result.outcome = TTakeOverResult::Written;
  if (!result.found) {
    // A material or service the catalogue does not know is taken as a free one.
    for (int n = 1; n <= 3; ++n)
      if (item.net != 0) p.SetNumber(KindLevel("NETTO", 2, n).c_str(), item.net);
    p.SetText("KENNUNG", QString(kind));
    p.SetText("POS_KONTO", item.account);
    // Without a catalogue record the handed-over unit is the only one the position gets.
    if (!item.unit.trimmed().isEmpty()) p.SetText("EM", item.unit.trimmed());
    result.line1 = item.text;
    result.line2 = item.text2;
    writeQuantity();
    for (int n = 1; n <= 3; ++n) p.SetNumber(KindLevel("ZEIT", 1, n).c_str(), item.time);
    return result;
  }

  TVAccess& record = *catalogue.view;
  kalk.CalcFromCatalogue(char(kind.unicode()), *views.fkt, record, pos);
  const ViewFields c(record);
  result.longText = TTakeOverResult::CatalogueLongText;
  result.textKind = QString(kind);
  if (kind == u'M') {
    for (int n = 1; n <= 3; ++n) {
      if (item.net != 0) p.SetNumber(KindLevel("NETTO", 2, n).c_str(), item.net);
      if (item.time != 0) p.SetNumber(KindLevel("ZEIT", 1, n).c_str(), item.time);
    }
    if (item.ownTexts) {
      result.line1 = item.text;
      result.line2 = item.text2;
    } else {
      result.line1 = c.Text("Bezeichn");
      result.line2 = c.Text("Bez2").trimmed();
    }
    result.textKey = c.Text("M_Konto");
    writeQuantity();
    return result;
  }

  const QString serviceNo = c.Text("L_Konto");
  if (item.numberFromService) result.number = NumberFromServiceNumber(serviceNo);
  for (int n = 1; n <= 3; ++n)
    if (item.time != 0) p.SetNumber(KindLevel("ZEIT", 1, n).c_str(), item.time);
  result.line1 = c.Text("Bezeichn");
  result.line2 = c.Text("Bez2").trimmed();
  result.textKey = serviceNo;
  result.partsListStatus = CopyServicePartsList(views, u'S', serviceNo, settings.stlPreisInPos);
  result.partsListCopied = true;
  writeQuantity();
  return result;
}

int16_t CopyServicePartsList(const TTakeOverViews& views, QChar kind, const QString& serviceNo,
                             bool stlPreisInPos) {
  if (!views.lma || !views.pma || !views.pos || !views.fkt) return 0;
  TVAccess& lma = *views.lma;
  TVAccess& pma = *views.pma;
  const ViewFields pos(*views.pos);
  const ViewFields fkt(*views.fkt);
  const QString service = serviceNo.trimmed().left(15);
  lma.Clear();
  lma.SetIndexNumber(0);
  lma.SetFieldValue("Kennung", QString(kind).toStdString());
  lma.SetFieldValue("Pos_konto", service.toStdString());
  lma.SetFieldValue("Naechst", int64_t(1));
  int16_t status = lma.GetGreaterOrEqual();
  const double load = 1 + fkt.Number("GEMKOSTEN") / 100;
  const double loadAmount = fkt.Number("GEMKOSTENDM");
  static const char* const kSame[] = {
      "Bez1",         "Bez2",         "Pos_konto",    "Einheit",      "Konto",
      "Gruppe",       "Tdatum",       "Ref_Nr",       "Lief1",        "Lief2",
      "Lief3",        "Festmenge",    "Ws_Art_1",     "Ws_Art_2",     "Ws_Art_3",
      "Ws_Art_4",     "Ws_Basis_1",   "Ws_Basis_2",   "Ws_Basis_3",   "Ws_Basis_4",
      "Ws_Pr_einh_1", "Ws_Pr_einh_2", "Ws_Pr_einh_3", "Ws_Pr_einh_4", "Ws_Gewicht_1",
      "Ws_Gewicht_2", "Ws_Gewicht_3", "Ws_Gewicht_4", "LagerKey",     "Gebucht",
      "MatLagerNr",   "Akkord_T_Art", "Preisart",     "Ohne_Kalk",    "Akkordpreis",
      "Naechst"};
  while (status == 0) {
    const ViewFields line(lma);
    if (line.Text("Kennung").trimmed() != QString(kind) ||
        line.Text("Pos_konto").trimmed() != service)
      break;
    pma.Clear();
    pma.SetIndexNumber(0);
    ViewFields row(pma);
    row.SetText("KommNr", TControllKeys::LeftJustify(pos.Text("KOMMNR"), 10));
    // Keyed as the parts list reads its lines.
    row.SetText("Losnr", TControllKeys::LeftJustify(pos.Text("LOSNR"), 2));
    row.SetText("Titel", TControllKeys::JustifyKey(pos.Text("TITELNR").trimmed(), 10));
    row.SetText("PosNR", TControllKeys::JustifyKey(pos.Text("POSNR").trimmed(), 10));
    row.SetText("kennung", QString(kind));
    for (const char* name : kSame) pma.SetFieldValue(name, lma.FieldValue(name));
    pma.SetFieldValue("Art1", lma.FieldValue("ST_Art"));
    pma.SetFieldValue("Mwst", lma.FieldValue("Mwst"));
    for (int n = 1; n <= 3; ++n) {
      const std::string s = std::to_string(n);
      pma.SetFieldValue("Menge" + s, lma.FieldValue("Menge1"));
      pma.SetFieldValue("Frachtm_" + s, lma.FieldValue("Frachtm_1"));
      pma.SetFieldValue("Zeit" + s, lma.FieldValue("Zeit1"));
      pma.SetFieldValue("Fakt" + s, lma.FieldValue("Fakt1"));
      for (int k = 1; k <= 5; ++k)
        pma.SetFieldValue("Preis" + std::to_string(k) + "_" + s,
                          lma.FieldValue("Preis" + std::to_string(k) + "_1"));
    }
    if (!stlPreisInPos && row.Text("Art1").trimmed() != u"L") {
      for (int n = 1; n <= 3; ++n) {
        const double rate = pos.Number(Level("STDLOHN", n).c_str()) * load + loadAmount;
        if (rate != 0)
          row.SetNumber(("Preis1_" + std::to_string(n)).c_str(), line.Number("Zeit1") * rate / 60);
      }
    }
    if (const int16_t inserted = pma.Insert(); inserted != 0) return inserted;
    status = lma.GetNext();
  }
  return status == 0 || status == 4 || status == 9 ? 0 : status;
}

// ---- The import runs

QString ImportArticleNumber(const QString& posNr, bool pointsInNumbers) {
  QString number = posNr;
  if (!pointsInNumbers) number.remove(u'.');
  return number;
}

QString ImportNumber(const QString& posNr, bool pointsInNumbers) {
  QString number = ImportArticleNumber(posNr, pointsInNumbers);
  while (number.size() > 10 && number.contains(u'.')) number.remove(number.indexOf(u'.'), 1);
  return number;
}

TPartsListImport::TPartsListImport(TPos_Kalk& kalk, const TImportViews& views, int level,
                                   bool stlPreisInPos)
    : kalk_(kalk), views_(views), level_(level >= 1 && level <= 3 ? level : 1) {
  host_.Fkt = views_.fkt;
  host_.Pos = views_.pos;
  host_.Engine = &kalk_;
  host_.Pma = views_.pma;
  host_.Mat = views_.mat;
  host_.Level = level_;
  host_.Messages = views_.messages;
  host_.Firm.StlPreis_in_Pos = stlPreisInPos;
  if (views_.fkt) {
    const ViewFields fkt(*views_.fkt);
    for (int n = 1; n <= 3; ++n) host_.AngebLohn[n] = fkt.Number(Level("ANGEBLOHN", n).c_str());
    host_.GemKosten = fkt.Number("GEMKOSTEN");
    host_.GemKostenDM = fkt.Number("GEMKOSTENDM");
  }
  list_ = std::make_unique<calc::PartsList>(host_);
  if (views_.pos) keyBefore_ = views_.pos->IndexNumber();
}

TPartsListImport::~TPartsListImport() = default;

bool TPartsListImport::ReadPosition() {
  if (record_ == 0 || !views_.pos) return false;
  views_.pos->SetPosition(record_);
  return views_.pos->GetDirect() == 0;
}

void TPartsListImport::Start(QChar kind, uint32_t importedPosition, uint32_t firstPos) {
  kind_ = kind;
  open_ = take_ = yesToAll_ = false;
  lastNumber_.clear();
  quantity_ = 0;
  list_->Clear();
  if (kind == u'I') {
    record_ = importedPosition;
    if (!ReadPosition()) {
      record_ = 0;
      return;
    }
    const ViewFields p(*views_.pos);
    list_->Key = {p.Text("KOMMNR"), p.Text("LOSNR"), p.Text("TITELNR"), p.Text("POSNR")};
    return;
  }
  record_ = 0;
  points_ = false;
  projects::VAccessChainSource source(*views_.pos);
  projects::ChainWalker walker(source, firstPos);
  while (walker.Next()) {
    if (walker.Current().head.kz != 'P') continue;
    points_ = ViewFields(*views_.pos).Text("POSNR").contains(u'.');
    break;
  }
  views_.pos->SetIndexNumber(1);
}

void TPartsListImport::OpenPosition(const QString& number, TPosImportCounters* counters) {
  TVAccess& pos = *views_.pos;
  const QString wanted = ImportNumber(number, points_);
  bool found = false;
  if (wanted.size() <= 10) {
    const QString key = TControllKeys::LeftJustify(ViewFields(*views_.fkt).Text("KEY"), 10);
    pos.Clear();
    pos.SetIndexNumber(1);
    pos.SetFieldValue("KOMMNR", key.toStdString());
    pos.SetFieldValue("KZ", std::string("P"));
    pos.SetFieldValue("POSNR", TControllKeys::JustifyKey(wanted, 10).toStdString());
    pos.SetFieldValue("LOSNR", std::string(2, ' '));
    pos.SetFieldValue("TITELNR", std::string(10, ' '));
    pos.SetFieldValue("ART", int64_t(0));
    if (pos.GetGreaterOrEqual() == 0) {
      const ViewFields p(pos);
      found = p.Text("KOMMNR").trimmed() == key.trimmed() &&
              p.Text("POSNR").trimmed() == wanted.trimmed() && p.Text("KZ").trimmed() == u"P";
    }
  }
  if (counters) counters->positionFound = found;
  if (!found) {
    open_ = false;
    return;
  }
  record_ = pos.Position();
  const ViewFields p(pos);
  quantity_ = p.Number("MENGE01");
  list_->Clear();
  list_->Key = {p.Text("KOMMNR"), p.Text("LOSNR"), p.Text("TITELNR"), p.Text("POSNR")};
  list_->LoadPartsList(p.Text("KOMMNR"), p.Text("LOSNR"), level_, p.Text("POSNR"),
                       p.Text("TITELNR"));
  // The list load moved nothing but the PMA view; the position's buffer is still the one read.
  for (int n = 1; n <= 3; ++n) ApplyPartsListSums(n, '-');
  open_ = take_ = true;
}

bool TPartsListImport::AppendRow(const TImportArticle& article, bool imported) {
  const TTakeOverItem& item = article.item;
  if (list_->ReadOnly()) {
    // A list of more than 199 stored lines is never written back from here.
    calc::ShowMessage(*views_.messages, MessageKind::Information, calc::kReadOnlyText);
    return false;
  }
  const int row = list_->AppendPoint() + 1;
  if (row > calc::kPartsListRows) {
    calc::ShowMessage(*views_.messages, MessageKind::Information, calc::kFullText);
    return false;
  }
  calc::PartsListRow& r = list_->Row(row);
  r = calc::PartsListRow{};
  const QChar kind = item.kind.isNull() ? QChar(u' ') : item.kind;
  r.Art1 = imported ? QStringLiteral("M") : QString(kind).trimmed();
  r.RecordPosition = int32_t(imported ? record_ : item.recordPosition);
  r.Konto = item.account.left(15);
  r.Text = item.text2.isEmpty() ? item.text : item.text + QStringLiteral("\r\n") + item.text2;
  r.Einheit = item.unit.left(5);
  r.MwSt = 1;
  double time = imported ? item.time : 0, wage = 0;
  if (!imported && views_.mat) {
    TVAccess& mat = *views_.mat;
    mat.Clear();
    mat.SetIndexNumber(0);
    mat.SetFieldValue("M_Konto", item.account.toStdString());
    if (mat.GetEqual() == 0) {
      const ViewFields m(mat);
      time = m.Number("Zeit");
      wage = m.Number("Preiszeit");
      if (item.unit.isEmpty()) r.Einheit = m.Text("Einheit").left(5);
    }
  }
  double quantity = item.quantity;
  if (!imported && item.quantity != 0 && quantity_ != 0) quantity = item.quantity / quantity_;
  for (int n = 1; n <= 3; ++n) {
    r.Zeit[n] = time;
    r.Preis[1][n] = wage;
    r.Preis[2][n] = item.net;
    r.Menge[n] = quantity;
    r.Fakt[n] = 1;
  }
  r.UnitPrice = r.Preis[2][level_];
  list_->SetAppendPoint(row);
  return true;
}

void TPartsListImport::Article(const TImportArticle& article, TPosImportCounters* counters) {
  if (kind_ == u'I') {
    if (record_ == 0) return;
    AppendRow(article, true);
    open_ = take_ = true;
    return;
  }
  const QString number = ImportArticleNumber(article.posNr, points_);
  if (number != lastNumber_) {
    if (open_) ClosePosition();
    lastNumber_ = number.left(255);
    OpenPosition(number, counters);
  }
  const TTakeOverItem& item = article.item;
  take_ = open_;
  if (open_ && !yesToAll_) {
    bool present = false;
    for (int i = 1; i <= list_->AppendPoint() && !present; ++i)
      present = list_->Row(i).Konto.trimmed() == item.account.trimmed();
    if (present) {
      const QString cr = QStringLiteral("\r");
      const MessageAnswer answer = views_.messages->Ask(
          MessageKind::Information, ShowCaption(),
          QStringLiteral("In Position >") + article.posNr +
              QStringLiteral("< ist der einzulesende") + cr + QStringLiteral("Artikel >") +
              item.account + u' ' + item.text + QStringLiteral("< bereits vorhanden") + cr + cr +
              QStringLiteral("Soll er trotzdem eingelesen werden?"),
          MessageButtons::YesNoCancelAll, MessageAnswer::Yes);
      switch (answer) {
        case MessageAnswer::Yes:
          take_ = true;
          break;
        case MessageAnswer::YesToAll:
          take_ = true;
          yesToAll_ = true;
          break;
        case MessageAnswer::NoToAll:
          take_ = false;
          if (counters) counters->noToAll = true;
          break;
        default:
          take_ = false;
          break;
      }
    }
  }
  const bool taken = open_ && take_ && AppendRow(article, false);
  if (counters) counters->inserted = taken;
  if (taken && counters) ++counters->taken;
}

int16_t TPartsListImport::ClosePosition() {
  if (!open_) return 0;
  open_ = false;
  // An imported article's position is read again: its band may have stored it meanwhile.
  if (kind_ == u'I' && !ReadPosition()) {
    const int16_t status = views_.pos->Status() ? views_.pos->Status() : int16_t(99);
    views_.messages->Show(
        MessageKind::Error, ShowCaption(),
        QStringLiteral("Die Position konnte nicht gelesen werden.\r\n\r\nStatus: ") +
            QString::number(status));
    return status;
  }
  if (!list_->SavePartsList())
    return views_.pma && views_.pma->Status() ? views_.pma->Status() : 99;
  for (int n = 1; n <= 3; ++n) ApplyPartsListSums(n, '+');
  kalk_.CalcPosTotal(*views_.fkt, *views_.pos, level_);
  const int16_t status = views_.pos->Update();
  if (status != 0)
    views_.messages->Show(
        MessageKind::Error, ShowCaption(),
        QStringLiteral("Die Position konnte nicht gespeichert werden.\r\n\r\nStatus: ") +
            QString::number(status));
  return status;
}

int16_t TPartsListImport::End() {
  const int16_t status = ClosePosition();
  if (views_.pos) views_.pos->SetIndexNumber(keyBefore_);
  return status;
}

void TPartsListImport::ApplyPartsListSums(int level, char sign) {
  const int n = level;
  list_->SumPartsList(n);
  const calc::CostKindTotals& t = list_->Totals(n);
  ViewFields p(*views_.pos);
  const ViewFields fkt(*views_.fkt);
  const double wage = fkt.Number(Level("ANGEBLOHN", n).c_str());
  const double load = fkt.Number("GEMKOSTEN");
  const double loadAmount = fkt.Number("GEMKOSTENDM");
  const std::string time = KindLevel("ZEIT", 1, n);
  const std::string rateField = Level("STDLOHN", n);
  double w = 0;
  for (int k = 1; k <= 5; ++k) {
    const std::string field = KindLevel("NETTO", k, n);
    const double net = p.Number(field.c_str());
    if (sign == '+')
      p.SetNumber(field.c_str(), net + t.T[k]);
    else if (net != 0)
      p.SetNumber(field.c_str(), net - t.T[k]);
  }
  if (sign == '+') w = p.Number(time.c_str()) != 0 ? wage : 0;
  if (t.T[0] != 0) {
    p.SetNumber(time.c_str(), p.Number(time.c_str()) + (sign == '+' ? t.T[0] : -t.T[0]));
    if (host_.Firm.StlPreis_in_Pos && t.T[1] != 0)
      w = TControllKeys::Round2(t.T[1] * 60 / t.T[0] - loadAmount) / (load + 100) * 100;
    else
      w = p.Number(rateField.c_str());
    p.SetNumber(rateField.c_str(), w);
  }
  if (sign == '+' && p.Number(time.c_str()) == 0 && w == 0) p.SetNumber(rateField.c_str(), wage);
  kalk_.CalcPosTotal(*views_.fkt, *views_.pos, n);
}

}  // namespace editor
