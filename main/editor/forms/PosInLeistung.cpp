#include "editor/forms/PosInLeistung.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Controll.h"
#include "ControllTables.h"
#include "FormPosi.h"
#include "GetFir_Para.h"
#include "LongTextStore.h"
#include "MessageService.h"
#include "OvcFields.h"
#include "VAccess.h"
#include "WKComboBox.h"
#include "WKCtrls.h"
#include "WKRichEdit.h"
#include "btrieve_api.h"

namespace editor {
namespace {

TWKEdit* TextField(QWidget* parent, const char* name, int limit) {
  auto* field = new TWKEdit(parent);
  field->setObjectName(QLatin1String(name));
  field->setMaxLength(limit);
  return field;
}

TOvcPictureField* Amount(QWidget* parent, const char* name, const char* mask, bool readOnly) {
  auto* field = new TOvcPictureField(parent);
  field->setObjectName(QLatin1String(name));
  field->SetDataType(pftDouble);
  field->SetPictureMask(QLatin1String(mask));
  field->SetRightJustify(true);
  field->setReadOnly(readOnly);
  field->SetAsFloat(0);
  return field;
}

QString German(double value, int decimals) {
  return QLocale(QLocale::German, QLocale::Germany).toString(value, 'f', decimals);
}

}  // namespace

// ---------------------------------------------------------------- the shared frame

TPosInCatalogueForm::TPosInCatalogueForm(TForm_Controll& controll, QWidget* parent,
                                         const QString& name, const QString& caption,
                                         const QString& area, int numberLimit)
    : QDialog(parent), controll_(controll), caption_(caption) {
  setObjectName(name);
  setWindowTitle(caption);
  setModal(true);
  ltx_ = OpenView(kTableLongText, "LTX_Stam");
  lxn_ = OpenView(kTableLongTextRich, "LTN_Stam");
  const QString ini = controll_.UserSettingsFile();
  if (!ini.isEmpty()) {
    placement_ = new TFormPosition(this);
    placement_->SetIniFileName(ini);
    placement_->SetBereich(area);
  }
  number_ = TextField(this, "", numberLimit);
  search_ = TextField(this, "", 30);
  text1_ = TextField(this, "TXTZeile1", 40);
  text2_ = TextField(this, "TXTZeile2", 40);
  mwst_ = TextField(this, "MwSt", 1);
  mwst_->setText(QStringLiteral("1"));
  number_->OnExit = [this](QWidget*) { NumberExit(); };
  search_->OnExit = [this](QWidget*) { NumberExit(); };
  unitBox_ = new TWKComboBox(this);
  unitBox_->setObjectName(QStringLiteral("EinheitBox"));
  unitBox_->SetEnabled(false);
  for (const QString& unit : controll_.Firm().Settings.EM) unitBox_->addItem(unit.left(6));
  unitBox_->setCurrentIndex(-1);
  groupBox_ = new TWKComboBox(this);
  groupBox_->setObjectName(QStringLiteral("Gruppe"));
  groupBox_->SetEnabled(false);
}

TPosInCatalogueForm::~TPosInCatalogueForm() {
  for (TVAccess* view : {ltx_.get(), lxn_.get()})
    if (view && view->Active()) view->Close();
}

std::unique_ptr<TVAccess> TPosInCatalogueForm::OpenView(TableId table, const char* name) {
  auto view = std::make_unique<TVAccess>(name);
  if (const TTableDef* def = TControllTables::TableDef(table)) view->SetTableName(def->DdfTable);
  controll_.OpenTable(table, *view);
  return view;
}

void TPosInCatalogueForm::KeepTextKey(const QString& kind, const QString& losNr,
                                      const QString& titelNr, const QString& posNr,
                                      const QString& kommNr) {
  kind_ = kind.isEmpty() ? QChar(u' ') : kind[0];
  losNr_ = losNr;
  titelNr_ = titelNr;
  posNr_ = posNr;
  kommNr_ = TForm_Controll::LeftJustify(kommNr.trimmed(), 10);
}

void TPosInCatalogueForm::AddHeadRows(QGridLayout* grid, const QString& numberLabel) {
  const auto add = [&](int row, const QString& label, QWidget* field, int span = 3) {
    auto* caption = new QLabel(label, this);
    caption->setBuddy(field);
    grid->addWidget(caption, row, 0);
    grid->addWidget(field, row, 1, 1, span);
  };
  add(0, numberLabel, number_, 1);
  auto* searchLabel = new QLabel(QStringLiteral("Suchbegriff:"), this);
  grid->addWidget(searchLabel, 0, 2);
  grid->addWidget(search_, 0, 3);
  add(1, QStringLiteral("Bezeichnung:"), text1_);
  grid->addWidget(text2_, 2, 1, 1, 3);
  add(3, QStringLiteral("MwSt:"), mwst_, 1);
  mwst_->setMaximumWidth(30);
  auto* unitLabel = new QLabel(QStringLiteral("Einheit:"), this);
  grid->addWidget(unitLabel, 3, 2);
  grid->addWidget(unitBox_, 3, 3);
  add(4, QStringLiteral("Gruppe:"), groupBox_, 1);
}

QToolBar* TPosInCatalogueForm::BuildToolbar(const QString& endHint) {
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("BottomToolbar"));
  bar->setMovable(false);
  const auto button = [&](const char* name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
  };
  save_ = button("T_Button_Speichern", QStringLiteral("&Speichern"),
                 QStringLiteral("Neu eingegebene Daten abspeichern! Wenn Konto-Nr oder "
                                "Suchbegriff nicht gefüllt, erfolgt kein speichern!"));
  save_->setEnabled(false);
  dontSave_ = button("T_Button_NichtSpeichern", QStringLiteral("&Nicht speichern"),
                     QStringLiteral("Die eingegebenen Daten NICHT speichern!"));
  spacer_ = button("T_Button_Leer", QString(), QString());
  spacer_->setEnabled(false);
  end_ = button("T_Button_Beenden", QStringLiteral("Be&enden"), endHint);
  connect(save_, &QToolButton::clicked, this, [this] { Save(); });
  connect(dontSave_, &QToolButton::clicked, this, &QDialog::reject);
  connect(end_, &QToolButton::clicked, this, &QDialog::reject);
  return bar;
}

int TPosInCatalogueForm::Mwst() const {
  return mwst_->text().trimmed().toInt();
}

void TPosInCatalogueForm::ReadHead(TArticleHead& head) const {
  head.number = number_->text();
  head.searchTerm = search_->text();
  head.text1 = text1_->text();
  head.text2 = text2_->text();
  head.unit = unitBox_->currentText();
  head.group = groupBox_->currentText();
  head.mwst = Mwst();
}

bool TPosInCatalogueForm::ViewsOpen(const TVAccess& article, TArticleSaveResult& failed) const {
  if (article.Active() && lxn_->Active() && ltx_->Active()) return true;
  failed.outcome = TArticleSaveResult::InsertFailed;
  failed.status = article.Active() ? lxn_->Status() : article.Status();
  return false;
}

void TPosInCatalogueForm::SetBez1(const QString& text) {
  bez1_ = text;
  text1_->setText(text.left(40));
}

void TPosInCatalogueForm::SetBez2(const QString& text) {
  bez2_ = text;
  text2_->setText(text.left(40));
}

void TPosInCatalogueForm::SetEinheit(const QString& unit) {
  unit_ = unit;
  unitBox_->setEditText(unit);
}

void TPosInCatalogueForm::NumberExit() {
  save_->setEnabled(ArticleSaveAllowed(number_->text(), search_->text()));
}

void TPosInCatalogueForm::Save() {
  // A click without leaving the field first still needs both.
  if (!ArticleSaveAllowed(number_->text(), search_->text())) {
    save_->setEnabled(false);
    return;
  }
  const TArticleSaveResult result = WriteArticle();
  MessageService& messages = CurrentMessageService();
  switch (result.outcome) {
    case TArticleSaveResult::InsertFailed: {
      QString text = DuplicateMessage();
      if (result.status != btrieve::status::kDuplicateKey)
        text += QStringLiteral("\r\n\r\nStatus: ") + QString::number(result.status);
      messages.Show(MessageKind::Error, caption_, text);
      number_->clear();
      save_->setEnabled(false);
      number_->setFocus();
      return;
    }
    case TArticleSaveResult::TextTooLong:
    case TArticleSaveResult::TextFailed: {
      LongTextSaveResult text;
      text.outcome = result.outcome == TArticleSaveResult::TextTooLong
                         ? LongTextSaveResult::TooLong
                         : LongTextSaveResult::WriteFailed;
      text.status = result.status;
      text.bytes = result.bytes;
      messages.Show(MessageKind::Error, caption_,
                    LongTextSaveMessage(text, LongTextStore::kDefaultMaxBytes) +
                        QStringLiteral("\r\nEs wurde nichts gespeichert."));
      return;
    }
    case TArticleSaveResult::Saved:
      break;
  }
  if (result.partsStatus != 0)
    messages.Show(MessageKind::Error, caption_,
                  QStringLiteral("Die Stückliste konnte nicht vollständig gespeichert werden.\r\n"
                                 "Gespeicherte Zeilen: ") +
                      QString::number(result.partsCopied) + QStringLiteral("\r\nStatus: ") +
                      QString::number(result.partsStatus));
  messages.Show(MessageKind::Information, caption_, SavedMessage(number_->text().trimmed()));
  accept();
}

void TPosInCatalogueForm::showEvent(QShowEvent* event) {
  if (placement_ && !event->spontaneous()) placement_->RestorePosition();
  QDialog::showEvent(event);
  SizeSpacer();
}

void TPosInCatalogueForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  SizeSpacer();
}

void TPosInCatalogueForm::SizeSpacer() {
  if (!spacer_ || !end_) return;
  // The end button stays at the right edge, outside the bar's overflow.
  const int left = save_->sizeHint().width() + dontSave_->sizeHint().width() + 12;
  spacer_->setFixedWidth(std::max(0, width() - end_->sizeHint().width() - left - 25));
}

void TPosInCatalogueForm::done(int result) {
  if (placement_ && isVisible()) placement_->SavePosition();
  QDialog::done(result);
}

// ---------------------------------------------------------------- the service

TPosInLeistung::TPosInLeistung(TForm_Controll& controll, QWidget* parent)
    : TPosInCatalogueForm(controll, parent, QStringLiteral("PosInLeistung"),
                          QStringLiteral("Leistung speichern"), QStringLiteral("PosInLei"), 15) {
  number_->setObjectName(QStringLiteral("LeiNr"));
  search_->setObjectName(QStringLiteral("LeiSuch"));
  setMinimumSize(473, 485);
  lei_ = OpenView(kTableService, "Lei_Stam");
  lma_ = OpenView(kTableServiceParts, "LMA_Stam");
  pma_ = OpenView(kTablePositionParts, "StkListe");

  auto* head = new QGridLayout;
  AddHeadRows(head, QStringLiteral("Leistungs-Nr.:"));
  time_ = Amount(this, "ZeitEdit", "#####.##", true);
  const char* const names[] = {"LohnEdit", "MaterialEdit", "FremdlEdit", "GeraetEdit", "SonstEdit"};
  for (size_t n = 0; n < 5; ++n) {
    shareFields_[n] = Amount(this, names[n], "######.##", true);
    shareFields_[n]->OnExit = [this] { RechneGesamt(); };
  }
  total_ = Amount(this, "GesamtEdit", "#######.##", true);
  vk_ = Amount(this, "VKEdit", "#######.##", false);
  auto* values = new QGridLayout;
  const QString labels[] = {QStringLiteral("Zeit"),     QStringLiteral("Lohn"),
                            QStringLiteral("Material"), QStringLiteral("Fremdl."),
                            QStringLiteral("Geräte"),   QStringLiteral("Sonstiges"),
                            QStringLiteral("Gesamt"),   QStringLiteral("VK:")};
  QWidget* const fields[] = {time_,           shareFields_[0], shareFields_[1], shareFields_[2],
                             shareFields_[3], shareFields_[4], total_,          vk_};
  for (int n = 0; n < 8; ++n) {
    auto* label = new QLabel(labels[n], this);
    label->setBuddy(fields[n]);
    values->addWidget(label, 0, n);
    values->addWidget(fields[n], 1, n);
  }

  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("FLTPanel"));
  auto* panelLayout = new QVBoxLayout(panel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  richEdit_ = new TWKRichEdit(panel);
  richEdit_->setObjectName(QStringLiteral("LangText"));
  panelLayout->addWidget(richEdit_);

  auto* header = new QLabel(QStringLiteral("   Zeit              Lohn           Material          "
                                           "Fremdl.          Geräte         Sonstiges          "
                                           "Gesamtpreis"),
                            this);
  header->setObjectName(QStringLiteral("HeaderLabel"));
  model_ = new QStandardItemModel(this);
  model_->setHorizontalHeaderLabels(
      {QStringLiteral("Typ"), QStringLiteral("Konto"), QStringLiteral("Bezeichnung"),
       QStringLiteral("Menge"), QStringLiteral("Einheit"), QStringLiteral("Preis1_1"),
       QStringLiteral("Preis2_1"), QStringLiteral("Preis3_1"), QStringLiteral("Preis4_1"),
       QStringLiteral("Preis5_1"), QStringLiteral("Zeit1"), QStringLiteral("Mwst"),
       QStringLiteral("Fakt1")});
  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("StkGrid"));
  grid_->setModel(model_);
  // A view of the position's parts list: nothing is changed or deleted here.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->verticalHeader()->setDefaultSectionSize(18);
  grid_->verticalHeader()->hide();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 0);
  layout->addLayout(head);
  layout->addLayout(values);
  layout->addWidget(panel, 3);
  layout->addWidget(header);
  layout->addWidget(grid_, 2);
  layout->addWidget(BuildToolbar(QStringLiteral("Leistungsverwaltung beenden!")));
  resize(620, 560);
}

TPosInLeistung::~TPosInLeistung() {
  for (TVAccess* view : {lei_.get(), lma_.get(), pma_.get()})
    if (view && view->Active()) view->Close();
}

void TPosInLeistung::LoadPositionText(TVAccess& rtfTable, TVAccess& plainTable, const QString& kind,
                                      const QString& losNr, const QString& titelNr,
                                      const QString& posNr, const QString& kommNr) {
  KeepTextKey(kind, losNr, titelNr, posNr, kommNr);
  const QString k(kind_);
  if (!richEdit_->LoadRTFText(rtfTable, k, losNr_, titelNr_, posNr_, kommNr_))
    richEdit_->LoadPlainText(plainTable, k, losNr_, titelNr_, posNr_, kommNr_);
  parts_.clear();
  if (pma_->Active()) {
    int16_t status = 0;
    parts_ = ReadPartsList(*pma_, {kommNr_, losNr_, titelNr_, posNr_}, &status);
    if (status != 0)
      CurrentMessageService().Show(
          MessageKind::Error, caption_,
          QStringLiteral("Die Stückliste der Position konnte nicht gelesen werden.\r\nStatus: ") +
              QString::number(status));
  }
  FillGrid();
}

void TPosInLeistung::FillGrid() {
  model_->removeRows(0, model_->rowCount());
  for (const TPartsRow& row : parts_) {
    QList<QStandardItem*> items;
    const auto add = [&](const QString& text, bool number) {
      auto* item = new QStandardItem(text);
      if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      items << item;
    };
    add(row.art1, false);
    add(row.konto, false);
    add(row.bez1, false);
    add(German(row.menge1, 3), true);
    add(row.einheit, false);
    for (size_t k = 0; k < 5; ++k) add(German(row.preis[k][0], 2), true);
    add(German(row.zeit[0], 2), true);
    add(QString::number(row.mwst), true);
    add(German(row.fakt1, 3), true);
    model_->appendRow(items);
  }
  grid_->resizeColumnsToContents();
}

void TPosInLeistung::SetZeit(double value) {
  time_->SetAsFloat(value);
}

void TPosInLeistung::SetShare(int index, double value) {
  shareFields_[size_t(index)]->SetAsFloat(value);
  shares_[size_t(index)] = value;
  RechneGesamt();
}

void TPosInLeistung::SetLohn(double value) {
  SetShare(0, value);
}
void TPosInLeistung::SetMaterial(double value) {
  SetShare(1, value);
}
void TPosInLeistung::SetFremdl(double value) {
  SetShare(2, value);
}
void TPosInLeistung::SetGeraet(double value) {
  SetShare(3, value);
}
void TPosInLeistung::SetSonst(double value) {
  SetShare(4, value);
}

void TPosInLeistung::RechneGesamt() {
  std::array<double, 5> shares{};
  for (size_t n = 0; n < 5; ++n) shares[n] = shareFields_[n]->AsFloat();
  total_->SetAsFloat(ServiceTotal(shares));
}

TArticleSaveResult TPosInLeistung::WriteArticle() {
  TArticleSaveResult failed;
  if (!ViewsOpen(*lei_, failed)) return failed;
  TServiceFields fields;
  ReadHead(fields);
  fields.time = time_->AsFloat();
  for (size_t n = 0; n < 5; ++n) fields.shares[n] = shareFields_[n]->AsFloat();
  fields.total = total_->AsFloat();
  fields.vk = vk_->AsFloat();
  FillServiceRecord(*lei_, fields);
  return SaveArticle(*lei_, "L_KONTO", *lxn_, *ltx_, u'S', TArticleText::Of(*richEdit_->document()),
                     LongTextStore::kDefaultMaxBytes, lma_->Active() ? lma_.get() : nullptr,
                     &parts_);
}

QString TPosInLeistung::DuplicateMessage() const {
  return QStringLiteral(
      "Die Leistung konnte nicht gespeichert werden.\r\nEs existiert bereits eine Leistung mit "
      "dieser Nummer.");
}

QString TPosInLeistung::SavedMessage(const QString& number) const {
  return QStringLiteral("Die Leistung wurde gespeichert.\r\nLeistungsnr.: ") + number +
         QStringLiteral("\r\n") + QStringLiteral("\r\n") +
         QStringLiteral("Hinweis: Um Veränderungen der EP-Anteile oder der Stückliste") +
         QStringLiteral("\r\n") +
         QStringLiteral(
             "vorzunehmen, rufen Sie die Leistung direkt in der Leistungsverwaltung "
             "auf.");
}

}  // namespace editor
