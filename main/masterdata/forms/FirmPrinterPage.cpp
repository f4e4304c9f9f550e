#include "masterdata/forms/FirmPrinterPage.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "MessageService.h"
#include "masterdata/forms/FIRDrFoAnlage.h"

using masterdata::TFormPrinterEntry;
using masterdata::TGetFormularPrinter;

namespace {

void ShowError(const QString& text) {
  CurrentMessageService().Show(MessageKind::Error, TFirmPrinterPage::kCaption, text);
}

QLabel* ColumnLabel(QWidget* parent, QHBoxLayout* layout, const char* text, int width) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setFixedWidth(width);
  layout->addWidget(label);
  return label;
}

}  // namespace

TFirmPrinterPage::TFirmPrinterPage(TFirmPrinterPageServices services, QWidget* parent)
    : TFirmPrinterPageBase(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("FirmPrinterPage"));
  rowContext_.Printers = services_.Printers.get();
  rowContext_.CurrentPrinter = services_.CurrentPrinter;
  rowContext_.SetCurrentPrinter = services_.SetCurrentPrinter;
  const std::shared_ptr<const masterdata::TPrinterCapabilities> printers = services_.Printers;
  table_ = std::make_unique<TGetFormularPrinter>(
      services_.Owner, [printers] { return printers->Printers(); }, CurrentMessageService());

  auto* layout = new QVBoxLayout(this);
  auto* header = new QLabel(
      QStringLiteral("Definieren Sie Druckereinstellungen für Formulare. Diese gelten pro "
                     "Rechner, Mandant, Firma und Benutzer."),
      this);
  header->setObjectName(QStringLiteral("HeaderText"));
  header->setWordWrap(true);
  layout->addWidget(header);

  auto* config = new QHBoxLayout;
  config->addWidget(new QLabel(QStringLiteral("Konfiguration:"), this));
  configInfo_ = new QLabel(table_->ConfigInfo(), this);
  configInfo_->setObjectName(QStringLiteral("ConfigInfo"));
  config->addWidget(configInfo_, 1);
  layout->addLayout(config);

  // The column header is shaped like a row, so that its columns stand over the rows' fields.
  auto* columns = new QFrame(this);
  columns->setObjectName(QStringLiteral("ColumnHeader"));
  QHBoxLayout* columnLayout = TDrFoPanel::ColumnLayout(columns);
  const char* const titles[] = {"Formular", "Drucker",         "Papiergröße",
                                "1. Seite", "folgende Seiten", "Kopien"};
  for (size_t i = 0; i < TDrFoPanel::kColumnWidths.size(); ++i)
    ColumnLabel(columns, columnLayout, titles[i], TDrFoPanel::kColumnWidths[i]);
  columnLayout->addStretch();

  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("RowScroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  auto* rowsHost = new QWidget(scroll_);
  rowsHost->setObjectName(QStringLiteral("Rows"));
  rowsLayout_ = new QVBoxLayout(rowsHost);
  rowsLayout_->setContentsMargins(0, 0, 0, 0);
  rowsLayout_->setSpacing(1);
  rowsLayout_->addStretch();
  scroll_->setWidget(rowsHost);

  // The columns scroll sideways with the rows.
  auto* columnScroll = new QScrollArea(this);
  columnScroll->setFrameShape(QFrame::NoFrame);
  columnScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  columnScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  columnScroll->setWidgetResizable(true);
  columnScroll->setWidget(columns);
  columnScroll->setFixedHeight(columns->sizeHint().height());
  connect(scroll_->horizontalScrollBar(), &QScrollBar::valueChanged,
          columnScroll->horizontalScrollBar(), &QScrollBar::setValue);
  layout->addWidget(columnScroll);
  layout->addWidget(scroll_, 1);

  auto* buttons = new QHBoxLayout;
  neu_ = new QPushButton(QStringLiteral("Neu"), this);
  neu_->setObjectName(QStringLiteral("Neu"));
  loeschen_ = new QPushButton(QStringLiteral("Löschen"), this);
  loeschen_->setObjectName(QStringLiteral("Loeschen"));
  auto* importButton = new QPushButton(QStringLiteral("Import"), this);
  importButton->setObjectName(QStringLiteral("Import"));
  importButton->hide();
  // The buttons act on the focused row, so they must not take the focus from it.
  for (QPushButton* button : {neu_, loeschen_, importButton}) {
    button->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  layout->addLayout(buttons);
  connect(neu_, &QPushButton::clicked, this, &TFirmPrinterPage::Neu);
  connect(loeschen_, &QPushButton::clicked, this, &TFirmPrinterPage::Loeschen);
  connect(importButton, &QPushButton::clicked, this, &TFirmPrinterPage::Import);

  import_ = new QAction(QStringLiteral("Einstellungen importieren"), this);
  import_->setObjectName(QStringLiteral("ImportAction"));
  export_ = new QAction(QStringLiteral("Einstellungen als Text speichern"), this);
  export_->setObjectName(QStringLiteral("ExportAction"));
  connect(import_, &QAction::triggered, this, &TFirmPrinterPage::Import);
  connect(export_, &QAction::triggered, this, &TFirmPrinterPage::ExportText);
  addAction(import_);
  addAction(export_);
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

TFirmPrinterPage::~TFirmPrinterPage() {
  WriteFocusedRow();
  FreeRows();
  table_->SaveToFile();
}

void TFirmPrinterPage::BuildOnce() {
  if (built_) return;
  built_ = true;
  Build();
}

void TFirmPrinterPage::SetReadOnly(bool readOnly) {
  neu_->setEnabled(!readOnly);
  loeschen_->setEnabled(!readOnly);
}

TDrFoPanel* TFirmPrinterPage::Row(const QString& formName) const {
  for (TDrFoPanel* row : rows_)
    if (row->FormName() == formName) return row;
  return nullptr;
}

void TFirmPrinterPage::Build() {
  int problems = 0;
  for (int index = 1; index <= TGetFormularPrinter::kSlots; ++index) {
    TFormPrinterEntry entry;
    table_->GetEntryByIndex(index, entry);
    if (entry.FormName.isEmpty()) break;
    TDrFoPanel* row = AddRow(entry.FormName);
    row->FillFromEntry(entry);
    if (row->PrinterIndex() < 0) ++problems;
  }
  if (problems > 0)
    ShowError(QStringLiteral("Es wurde mindestens ein Problem festgestellt.\r\nBitte prüfen Sie "
                             "die Formularzuordnungen und\r\nkorrigieren Sie diese "
                             "gegebenenfalls.\r\n\r\nAnzahl der Probleme: ") +
              QString::number(problems));
}

void TFirmPrinterPage::FreeRows() {
  for (TDrFoPanel* row : rows_) row->SetDeleted(true);
  std::vector<TDrFoPanel*> rows;
  rows.swap(rows_);
  for (TDrFoPanel* row : rows) delete row;
}

TDrFoPanel* TFirmPrinterPage::AddRow(const QString& formName) {
  auto* row = new TDrFoPanel(rowContext_, rowsLayout_->parentWidget());
  row->SetDataBase(table_.get());
  row->SetFormName(formName);
  row->FillPrinterList();
  rowsLayout_->insertWidget(int(rows_.size()), row);
  rows_.push_back(row);
  row->show();
  return row;
}

TDrFoPanel* TFirmPrinterPage::NewRow(const QString& formName) {
  TDrFoPanel* row = AddRow(formName);
  row->ReadPrinterCapabilities();
  // Written at once: a row made among several is never entered, and would otherwise vanish.
  row->WriteEntry();
  return row;
}

bool TFirmPrinterPage::RowsFull() const {
  if (int(rows_.size()) < kMaxRows) return false;
  ShowError(QStringLiteral("Es können höchstens ") + QString::number(kMaxRows) +
            QStringLiteral(" Formulare zugeordnet werden."));
  return true;
}

void TFirmPrinterPage::WriteFocusedRow() {
  for (TDrFoPanel* row : rows_)
    if (row->HasFocus()) row->WriteEntry();
}

void TFirmPrinterPage::Neu() {
  if (RowsFull()) return;
  QStringList names;
  QString choice;
  const bool takenOver = services_.ChooseForms ? services_.ChooseForms(this, names, choice)
                                               : TFIRDrFoAnlage::Choose(this, names, choice);
  if (!takenOver) return;
  const auto exists = [this](const QString& name) {
    if (!Row(name)) return false;
    ShowError(QStringLiteral("Drucker-Formularzuordnung: ") + name +
              QStringLiteral(" schon angelegt!"));
    return true;
  };
  if (names.size() < 2) {
    if (choice.isEmpty() || exists(choice)) return;
    NewRow(choice)->setFocus(Qt::OtherFocusReason);
    return;
  }
  for (const QString& name : names) {
    if (exists(name)) continue;
    if (RowsFull()) return;
    NewRow(name);
  }
}

void TFirmPrinterPage::Loeschen() {
  TDrFoPanel* row = nullptr;
  for (TDrFoPanel* candidate : rows_)
    if (candidate->HasFocus() && !candidate->FormName().isEmpty()) {
      row = candidate;
      break;
    }
  if (!row) return;
  row->SetColour(TDrFoPanel::Colour::Marked);
  const MessageAnswer answer = CurrentMessageService().Ask(
      MessageKind::Question, kCaption,
      QStringLiteral("Soll die Druckerzuordnung gelöscht werden?\r\nFormular: ") +
          row->FormName().trimmed(),
      MessageButtons::YesCancel, MessageAnswer::Yes);
  if (answer != MessageAnswer::Yes) {
    row->SetColour(TDrFoPanel::Colour::Entered);
    return;
  }
  row->SetDeleted(true);
  table_->DeleteEntry(row->FormName());
  rows_.erase(std::find(rows_.begin(), rows_.end(), row));
  delete row;
  table_->SaveToFile();
  table_->LoadFromFile();
}

QString TFirmPrinterPage::Choose(const TFirmPrinterPageServices::TFileChooser& chooser, bool save,
                                 const QString& title, const QString& folder,
                                 const QString& filter) {
  if (chooser) return chooser(this, title, folder, filter);
  if (!save) return QFileDialog::getOpenFileName(this, title, folder, filter);
  QFileDialog dialog(this, title, folder, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
             ? dialog.selectedFiles().first()
             : QString();
}

void TFirmPrinterPage::Import() {
  const QString path =
      Choose(services_.ChooseImportFile, false, QStringLiteral("Druckereinstellungen importieren"),
             services_.Owner.settingsDir,
             QStringLiteral("Druckereinstellungen (Druck*.dat);;Alle Dateien (*)"));
  if (path.isEmpty()) return;
  if (!services_.RootDir.isEmpty()) QDir::setCurrent(services_.RootDir);
  // The focused row's changes are in no table yet; the rows are made anew below.
  WriteFocusedRow();
  table_->SaveToFile();
  table_->LoadFromFile();
  table_->ImportFromFile(path);
  table_->SaveToFile();
  table_->LoadFromFile();
  FreeRows();
  Build();
  built_ = true;
}

void TFirmPrinterPage::ExportText() {
  const QString path = Choose(services_.ChooseExportFile, true,
                              QStringLiteral("Druckereinstellungen als Text speichern"),
                              services_.RootDir + QStringLiteral("DATA/"),
                              QStringLiteral("Textdateien (*.txt);;Alle Dateien (*)"));
  if (path.isEmpty()) return;
  std::vector<masterdata::TFormPrinterTextRow> rows;
  for (const TDrFoPanel* row : rows_) rows.push_back(row->TextRow());
  const QDateTime now = services_.Now ? services_.Now() : QDateTime::currentDateTime();
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(masterdata::FormPrinterText(table_->ConfigInfo(), now, rows)) < 0 ||
      !file.commit())
    ShowError(QStringLiteral("Die Datei ") + QDir::toNativeSeparators(path) +
              QStringLiteral(" konnte nicht geschrieben werden."));
}
