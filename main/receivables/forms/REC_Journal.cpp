#include "receivables/forms/REC_Journal.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

#include "Controll.h"
#include "ControllTables.h"
#include "ConvertError.h"
#include "TableIds.h"
#include "WKDateEdit.h"
#include "btrieve_api.h"
#include "receivables/core/JournalRun.h"
#include "receivables/core/OFCK.h"
#include "receivables/forms/JournalLedgerHandOver.h"
#include "receivables/forms/RecJourList1.h"
#include "report/core/ReportOutput.h"

namespace receivables {

namespace {

const QString kCaption = QStringLiteral("Rechnungsjournal");
const QString kDeleteHint = QStringLiteral("ACHTUNG!!! Entf = Journaleintrag löschen!");

QString Amount(double value) {
  return MoneyText(Cents(value));
}

}  // namespace

void TJournalDeleteListModel::SetRows(std::vector<DeleteListRow> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  armed_ = -1;
  endResetModel();
}

void TJournalDeleteListModel::Changed() {
  beginResetModel();
  endResetModel();
}

void TJournalDeleteListModel::SetArmedRow(int row) {
  armed_ = row;
  if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int TJournalDeleteListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(rows_.size());
}

int TJournalDeleteListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : 7;
}

QVariant TJournalDeleteListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || size_t(index.row()) >= rows_.size()) return {};
  const DeleteListRow& r = rows_[size_t(index.row())];
  if (role == Qt::BackgroundRole && index.row() == armed_) return QColor(Qt::red);
  if (role == Qt::CheckStateRole && index.column() == 6)
    return r.handedOver ? Qt::Checked : Qt::Unchecked;
  if (role == Qt::TextAlignmentRole && (index.column() == 4 || index.column() == 5))
    return int(Qt::AlignRight | Qt::AlignVCenter);
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case 0:
      return r.debKonto;
    case 1:
      return r.debName;
    case 2:
      return r.number;
    case 3:
      return r.date;
    case 4:
      return Amount(r.netto);
    case 5:
      return Amount(r.brutto);
  }
  return {};
}

QVariant TJournalDeleteListModel::headerData(int section, Qt::Orientation orientation,
                                             int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* heads[] = {"Fibu-Nr", "Name", "Nummer", "Datum", "Netto", "Brutto", ""};
  return section >= 0 && section < 7 ? QString::fromUtf8(heads[section]) : QString();
}

}  // namespace receivables

using namespace receivables;

TREC_Journal::TREC_Journal(TREC_JournalServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("REC_Journal"));
  setWindowTitle(kCaption);
  Build();
  if (services_.Controll) {
    print::OpenCatalogueView(*services_.Controll, kTableJournal, journal_);
    JournalRunServices runServices;
    runServices.messages = &services_.Controll->Messages();
    runServices.BookEntry = [this](const print::TJournalEntry& entry, const RevenueSplit&) {
      return handOver_ && handOver_->Book(entry);
    };
    run_ = std::make_unique<TJournalRun>(*services_.Controll, journal_, std::move(runServices));
  }
}

TREC_Journal::~TREC_Journal() {
  run_.reset();
  handOver_.reset();
  link_.reset();
  if (journal_.Active()) journal_.Close();
}

void TREC_Journal::Build() {
  auto* main = new QVBoxLayout(this);
  auto* headPanel = new QWidget(this);
  headPanel->setObjectName(QStringLiteral("HeadPanel"));
  headPanel->setAutoFillBackground(true);
  QPalette white = headPanel->palette();
  white.setColor(QPalette::Window, Qt::white);
  headPanel->setPalette(white);
  headPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* headLayout = new QGridLayout(headPanel);
  auto* head = new QLabel(kCaption, headPanel);
  head->setObjectName(QStringLiteral("HeadTitle"));
  QFont big = head->font();
  big.setPointSize(14);
  big.setBold(true);
  head->setFont(big);
  headLayout->addWidget(head, 0, 0, 2, 1);
  headLayout->setColumnStretch(0, 1);
  const auto headLabel = [&](const char* name, const QString& text, int row, int column) {
    auto* label = new QLabel(text, headPanel);
    label->setObjectName(QString::fromLatin1(name));
    headLayout->addWidget(label, row, column);
    return label;
  };
  headLabel("MandantCaption", QStringLiteral("Mandant:"), 0, 1);
  clientNumber_ = headLabel("MandantNr", QString(), 0, 2);
  clientName_ = headLabel("MandantName", QStringLiteral("(nicht ausgewählt)"), 0, 3);
  versionCaption_ = headLabel("VersionCaption", QStringLiteral("OFCK - Version:"), 1, 1);
  version_ = headLabel("Version", QString(), 1, 2);
  // Told only once the accounting program was called.
  versionCaption_->hide();
  version_->hide();
  main->addWidget(headPanel);

  auto* options = new QHBoxLayout;
  auto* output = new QGroupBox(QStringLiteral("Ausgabeoptionen"), this);
  auto* outputLayout = new QVBoxLayout(output);
  const auto check = [&](QLayout* layout, QWidget* owner, const char* name, const QString& text,
                         bool checked) {
    auto* box = new QCheckBox(text, owner);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    layout->addWidget(box);
    return box;
  };
  umsatz_ =
      check(outputLayout, output, "UmsatzButton", QStringLiteral("Kundenumsatz verbuchen"), true);
  fibu_ = check(outputLayout, output, "FibuButton", QStringLiteral("Übergabe Ledgra"), false);
  euro_ = check(outputLayout, output, "EuroButton", QStringLiteral("Ausgabe in EURO"), false);
  alles_ =
      check(outputLayout, output, "AllesAnzeigen", QStringLiteral("Verbuchte ausgeben"), false);
  inDatei_ = check(outputLayout, output, "CBinDatei", QStringLiteral("Ausgabe in Datei"), false);
  fibu_->setEnabled(services_.Controll != nullptr);
  connect(fibu_, &QCheckBox::clicked, this, &TREC_Journal::FibuButtonClick);
  options->addWidget(output);

  auto* sort = new QGroupBox(QStringLiteral("Sortierung nach"), this);
  sort->setObjectName(QStringLiteral("Sortierung"));
  auto* sortLayout = new QVBoxLayout(sort);
  sortierung_ = new QButtonGroup(this);
  const std::pair<const char*, int> sorts[] = {{"Kundennummer", kJournalKeyCustomer},
                                               {"Rechnungsnummer", kJournalKeyNumber},
                                               {"Datum", kJournalKeyDate}};
  for (const auto& [text, key] : sorts) {
    auto* radio = new QRadioButton(QString::fromUtf8(text), sort);
    radio->setObjectName(QStringLiteral("Sortierung_") + QString::fromUtf8(text));
    sortierung_->addButton(radio, key);
    sortLayout->addWidget(radio);
  }
  sortierung_->button(kJournalKeyCustomer)->setChecked(true);
  options->addWidget(sort);

  auto* columns = new QGroupBox(QStringLiteral("Weitere Druckoptionen"), this);
  auto* columnsLayout = new QVBoxLayout(columns);
  printKoSt_ = check(columnsLayout, columns, "cbxPrintKoSt", QStringLiteral("Kostenstelle"), false);
  printKoTr_ = check(columnsLayout, columns, "cbxPrintKoTr", QStringLiteral("Kostenträger"), false);
  printErloes_ =
      check(columnsLayout, columns, "cbxPrintErloeskonto", QStringLiteral("Erlöskonto"), true);
  options->addWidget(columns);
  main->addLayout(options);

  auto* ranges = new QGridLayout;
  const auto edit = [&](const char* name, int row, int column) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(10);
    ranges->addWidget(e, row, column);
    return e;
  };
  ranges->addWidget(new QLabel(QStringLiteral("Selektion Kundennr."), this), 0, 0);
  vonKd_ = edit("VonKDNr", 0, 1);
  bisKd_ = edit("BisKDNr", 0, 2);
  ranges->addWidget(new QLabel(QStringLiteral("Selektion Datum"), this), 1, 0);
  vonDatum_ = new TWKDateEdit(this);
  vonDatum_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  vonDatum_->setObjectName(QStringLiteral("VonDatum"));
  bisDatum_ = new TWKDateEdit(this);
  bisDatum_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  bisDatum_->setObjectName(QStringLiteral("BisDatum"));
  ranges->addWidget(vonDatum_, 1, 1);
  ranges->addWidget(bisDatum_, 1, 2);
  ranges->addWidget(new QLabel(QStringLiteral("Selektion Rechnungsnr."), this), 2, 0);
  vonRe_ = edit("vonRecNr", 2, 1);
  bisRe_ = edit("bisRecNr", 2, 2);
  ranges->addWidget(new QLabel(QStringLiteral("Selektion nach Kostenstellen"), this), 3, 0);
  filter_ = new QLineEdit(this);
  filter_->setObjectName(QStringLiteral("edFiltrerKostenstelle"));
  filter_->setToolTip(QStringLiteral(
      "Benutzen Sie ein Semikolon als Trenner, um mehrere Kostenstellen anzugeben."));
  ranges->addWidget(filter_, 3, 1, 1, 2);
  main->addLayout(ranges);

  listPanel_ = new QWidget(this);
  listPanel_->setObjectName(QStringLiteral("ListPanel"));
  auto* listLayout = new QVBoxLayout(listPanel_);
  table_ = new QTableView(listPanel_);
  table_->setObjectName(QStringLiteral("OvcTable1"));
  model_ = new TJournalDeleteListModel(table_);
  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->installEventFilter(this);
  table_->setContextMenuPolicy(Qt::DefaultContextMenu);
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex&, const QModelIndex&) { Disarm(); });
  listLayout->addWidget(table_);
  main->addWidget(listPanel_, 1);
  listPanel_->hide();
  // Takes the room of the hidden list, so the options keep their height.
  filler_ = new QWidget(this);
  main->addWidget(filler_, 1);

  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("JournalMenu"));
  menu_->setToolTipsVisible(true);
  const auto action = [&](const char* name, const QString& text, const QString& hint,
                          std::function<void()> run) {
    QAction* a = menu_->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(hint);
    connect(a, &QAction::triggered, this, std::move(run));
  };
  action("ResetAllOP", QStringLiteral("Alle Kennzeichen \"OP-Übergabe erfolgt\" zurücksetzen"),
         QStringLiteral("Setzt die Kennzeichnung \"OP-Übergabe\" für alle Journaleinträge zurück."),
         [this] { ResetMarks(JournalMark::kOpenItems, true); });
  action("ResetOP", QStringLiteral("Aktuelles Kennzeichen \"OP-Übergabe erfolgt\" zurücksetzen"),
         QStringLiteral("Setzt das Kennzeichen \"OP-Übergabe\" für den aktuellen Journaleintrag "
                        "zurück."),
         [this] { ResetMarks(JournalMark::kOpenItems, false); });
  action("ResetAllDeb", QStringLiteral("Alle Kennzeichen \"Debitorumsatz verbucht\" zurücksetzen"),
         QStringLiteral("Setzt die Kennzeichnung \"Deb.Umsatz verbucht\" für alle "
                        "Journaleinträge zurück."),
         [this] { ResetMarks(JournalMark::kTurnover, true); });
  action("ResetDeb",
         QStringLiteral("Aktuelles Kennzeichen \"Debitorumsatz verbucht\" zurücksetzen"),
         QStringLiteral("Setzt das Kennzeichen \"Deb.Umsatz verbucht\" für den aktuellen "
                        "Journaleintrag zurück."),
         [this] { ResetMarks(JournalMark::kTurnover, false); });
  action("ResetAllFibu", QStringLiteral("Alle Kennzeichen \"Fibuübergabe verbucht\" zurücksetzen"),
         QStringLiteral("Setzt die Kennzeichnung \"Fibuübergabe verbucht\" für alle "
                        "Journaleinträge zurück."),
         [this] { ResetMarks(JournalMark::kAccounting, true); });
  action("ResetFibu",
         QStringLiteral("Aktuelles Kennzeichen \"Fibuübergabe verbucht\" zurücksetzen"),
         QStringLiteral("Setzt das Kennzeichen \"Fibuübergabe verbucht\" für den aktuellen "
                        "Journaleintrag zurück."),
         [this] { ResetMarks(JournalMark::kAccounting, false); });
  menu_->addSeparator();
  action("EditKoTr", QStringLiteral("Kostenträger bearbeiten"),
         QStringLiteral("Ermöglicht die Bearbeitung der Spalte \"Kostenträger\"."),
         [this] { EditField(JournalNumberField::kKostentraeger); });
  action("EditKoSt", QStringLiteral("Kostenstelle bearbeiten"),
         QStringLiteral("Ermöglicht die Bearbeitung der Spalte \"Kostenstelle\"."),
         [this] { EditField(JournalNumberField::kKostenstelle); });
  action("EditErloes", QStringLiteral("Erlöskonto bearbeiten"),
         QStringLiteral("Ermöglicht die Bearbeitung der Spalte \"Erlöskonto\"."),
         [this] { EditField(JournalNumberField::kErloeskonto); });

  buttonBar_ = new QWidget(this);
  buttonBar_->setObjectName(QStringLiteral("ButtonBar"));
  auto* buttons = new QHBoxLayout(buttonBar_);
  buttons->setContentsMargins(0, 0, 0, 0);
  const auto button = [&](const char* name, const QString& text, void (TREC_Journal::*slot)()) {
    auto* b = new QPushButton(text, buttonBar_);
    b->setObjectName(QString::fromLatin1(name));
    connect(b, &QPushButton::clicked, this, slot);
    buttons->addWidget(b);
    return b;
  };
  anzeigen_ =
      button("Button_Anzeigen", QStringLiteral("&Anzeigen"), &TREC_Journal::Button_AnzeigenClick);
  drucken_ =
      button("Button_Drucken", QStringLiteral("&Drucken"), &TREC_Journal::Button_DruckenClick);
  beenden_ =
      button("Button_Beenden", QStringLiteral("B&eenden"), &TREC_Journal::Button_BeendenClick);
  loeschen_ =
      button("Button_Loeschen", QStringLiteral("&Löschen"), &TREC_Journal::Button_LoeschenClick);
  mandant_ = button("SBMandant", QStringLiteral("&Mandant"), &TREC_Journal::SBMandantClick);
  // Offered once "Übergabe Ledgra" has a client.
  mandant_->setEnabled(false);
  auswahl_ = button("Button_Loeschauswahl", QStringLiteral("Löschaus&wahl"),
                    &TREC_Journal::Button_LoeschauswahlClick);
  anzeigen_->setEnabled(services_.Output != nullptr);
  drucken_->setEnabled(services_.Output != nullptr);
  main->addWidget(buttonBar_);
  setMinimumSize(500, 450);
}

void TREC_Journal::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!services_.Controll) return;
  const TFirmSettings& firm = services_.Controll->Firm().Settings;
  if (firm.EuroKonv || firm.Euro) {
    euro_->setChecked(firm.Euro && !firm.EuroKonv);
    euro_->hide();
  }
  if (!activated_) {
    activated_ = true;
    if (print::JournalHasOldLayout(*services_.Controll))
      Show(MessageKind::Warning,
           QStringLiteral("Im Journal wurde ein falsches (altes) Datumformat gefunden!\n"
                          "Das Journal kann nicht nach Datum sortiert ausgegeben werden!\n"
                          "Verlassen Sie dieses Programm und reorganisieren das Journal\n"
                          "unter \"Verwaltung, Dateiüberprüfung\""));
  }
}

void TREC_Journal::Show(MessageKind kind, const QString& text) const {
  if (services_.Controll) services_.Controll->Messages().Show(kind, kCaption, text);
}

bool TREC_Journal::Ask(MessageKind kind, const QString& text, MessageButtons buttons,
                       MessageAnswer yes) const {
  if (!services_.Controll) return false;
  return services_.Controll->Messages().Ask(kind, kCaption, text, buttons, MessageAnswer::No) ==
         yes;
}

int TREC_Journal::SortKey() const {
  const int id = sortierung_->checkedId();
  return id < 0 ? kJournalKeyCustomer : id;
}

JournalRanges TREC_Journal::Ranges(bool* filled) const {
  JournalRanges r;
  r.customerFrom = vonKd_->text().trimmed();
  r.customerTo = bisKd_->text().trimmed();
  r.numberFrom = vonRe_->text().trimmed();
  r.numberTo = bisRe_->text().trimmed();
  const auto date = [](const TWKDateEdit* e) -> int32_t {
    try {
      if (!e->HasDate()) return 0;
      return print::DateTimeToBtrvDate(QDate(1899, 12, 30).addDays(qint64(e->GetDate())));
    } catch (const EConvertError&) {
      return 0;
    }
  };
  r.dateFrom = date(vonDatum_);
  r.dateTo = date(bisDatum_);
  if (filled) *filled = r.AnyFilled();
  return r;
}

void TREC_Journal::Run(bool print) {
  if (!run_ || !services_.Output) return;
  if (fibu_->isChecked() && client_ == 0) {
    Show(MessageKind::Information, QStringLiteral("Bitte zuerst einen Mandanten wählen!"));
    ChooseClient(0);
    return;
  }
  JournalRunOptions options;
  options.key = SortKey();
  options.ranges = Ranges(nullptr);
  options.filter = CostCentreFilter(filter_->text());
  options.showBooked = alles_->isChecked();
  options.turnover = umsatz_->isChecked();
  options.handOver = print;
  // The booking file is written only by the print, so the preview asks for none.
  if (print && inDatei_->isChecked() && services_.ChooseBookingFile) {
    const QString folder = services_.Controll->GetFirmPath(10);
    options.bookingFile = services_.ChooseBookingFile(this, folder, QStringLiteral("BUBE.TXT"));
  }
  const BookingFirmValues firm = ReadBookingFirmValues(*services_.Controll, euro_->isChecked());
  // Only the print books; the preview asks for no batch.
  options.accounting = print && fibu_->isChecked() && handOver_ && handOver_->Start(client_, firm);
  run_->Start(options, firm);
  JournalReportOptions report;
  report.printKostenstelle = printKoSt_->isChecked();
  report.printKostentraeger = printKoTr_->isChecked();
  report.printErloeskonto = printErloes_->isChecked();
  report.currency = firm.InEuro() ? QStringLiteral("EURO") : QStringLiteral("DM");
  const print::TReportPages pages = BuildJournalReport(*run_, report);
  run_->Finish();
  // The refusals after the print's own dialogs: a modal one would leave the hint window
  // unusable beneath it.
  const auto refusals = qScopeGuard([&] {
    if (options.accounting) handOver_->Finish();
  });
  if (pages.pages.empty()) {
    Show(MessageKind::Information,
         QStringLiteral("Die Reporterstellung ist beendet.\nEs wurden keine Daten zur Anzeige "
                        "gefunden."));
    return;
  }
  if (print)
    services_.Output->Print(pages);
  else
    services_.Output->Preview(pages, {});
}

void TREC_Journal::Button_AnzeigenClick() {
  Run(false);
}

void TREC_Journal::Button_DruckenClick() {
  Run(true);
}

void TREC_Journal::SBMandantClick() {
  ChooseClient(0);
}

void TREC_Journal::FibuButtonClick(bool checked) {
  if (checked) {
    for (QPushButton* b : {anzeigen_, drucken_, mandant_}) b->setEnabled(false);
    const int32_t fibuMandant =
        services_.Controll ? services_.Controll->Firm().Settings.FibuMandant : 1;
    ChooseClient(LedgerClient(fibuMandant));
  } else {
    anzeigen_->setEnabled(services_.Output != nullptr);
    drucken_->setEnabled(services_.Output != nullptr);
    mandant_->setEnabled(false);
  }
}

void TREC_Journal::ChooseClient(int32_t preset) {
  buttonBar_->setEnabled(false);
  mandant_->setEnabled(false);
  const auto enable = qScopeGuard([this] { buttonBar_->setEnabled(true); });
  if (!services_.Controll) return;
  // A link without the library tries to load it again; one whose status call failed stays
  // unusable for this window.
  if (!link_ || link_->InterfaceVersion == 0) {
    handOver_.reset();
    link_.reset();
    link_ = std::make_unique<TWK_OFCK>(services_.Controll->Environment().RootDir,
                                       services_.Controll->Messages());
    if (link_->Available())
      handOver_ = std::make_unique<TJournalLedgerHandOver>(*services_.Controll, *link_, this,
                                                           services_.Hint);
  }
  const std::optional<int32_t> status = link_->GuardedStatus();
  if (!status) return;
  versionCaption_->show();
  version_->setText(QString::number(link_->InterfaceVersion));
  version_->show();
  if (*status == -36) {
    Show(MessageKind::Error, QStringLiteral("Diese Funktion kann nur genutzt werden\n"
                                            "wenn die Ledgra installiert ist!"));
    return;
  }
  if (*status != 1) {
    Show(MessageKind::Question, TWK_OFCK::StatusText(*status));
    return;
  }
  QString name;
  int32_t chosen = 0;
  if (preset > 0 && link_->HoleMandantenInfo(preset, &name) > 0) {
    chosen = preset;
  } else {
    const int32_t result = link_->HoleMandantenNr(this, &name);
    if (result < 0)
      Show(MessageKind::Question, TWK_OFCK::StatusText(result));
    else
      chosen = result;
  }
  if (chosen <= 0) return;
  client_ = chosen;
  SetLedgerClient(chosen);
  clientNumber_->setText(QString::number(chosen));
  clientName_->setText(name.trimmed());
  anzeigen_->setEnabled(services_.Output != nullptr);
  drucken_->setEnabled(services_.Output != nullptr);
  mandant_->setEnabled(true);
}

TInfo* TREC_Journal::RefusalWindow() const {
  return handOver_ ? handOver_->RefusalWindow() : nullptr;
}

void TREC_Journal::EnterListMode() {
  listMode_ = true;
  listPanel_->show();
  filler_->hide();
  for (QPushButton* b : {anzeigen_, drucken_, auswahl_, mandant_}) b->hide();
}

void TREC_Journal::LeaveListMode() {
  listMode_ = false;
  model_->SetRows({});
  listPanel_->hide();
  filler_->show();
  for (QPushButton* b : {anzeigen_, drucken_, auswahl_, mandant_}) b->show();
}

void TREC_Journal::FillList() {
  JournalScan scan(journal_, SortKey(), Ranges(nullptr), CostCentreFilter(filter_->text()));
  model_->SetRows(
      FillDeleteList(scan, [this] { Show(MessageKind::Error, MissingNumberMessage()); }));
  if (model_->rowCount() > 0) table_->setCurrentIndex(model_->index(0, 0));
}

void TREC_Journal::Button_LoeschauswahlClick() {
  EnterListMode();
  FillList();
}

void TREC_Journal::Button_BeendenClick() {
  if (listMode_)
    LeaveListMode();
  else
    close();
}

void TREC_Journal::Button_LoeschenClick() {
  QString question;
  if (services_.MultiWorkstation && services_.MultiWorkstation())
    question = QStringLiteral("Kein anderer Arbeitsplatz darf das Programm nutzen!\n\n");
  if (listMode_)
    question += QStringLiteral(
        "In dieser Löschung werden die Voreinstellungen von \n"
        "Kundennummern, Datum oder Rechnungsnummern berücksichtigt!\n\n"
        "  ALLE RECHNUNGEN IN DIESER TABELLE WERDEN GELÖSCHT!!!\n\n"
        "Einzelne Rechnungen wie folgt löschen:\n"
        "Rechnung anklicken und 2x die Taste <Entf> drücken\n\n"
        "Angezeigte Rechnungen löschen!?");
  else
    question += QStringLiteral("Rechnungsjournal löschen!?");
  if (!Ask(MessageKind::Warning, question)) return;

  bool filled = false;
  Ranges(&filled);
  // A cost-centre filter selects as much as a range does.
  filled = filled || CostCentreFilter(filter_->text()).Set();
  if (filled) {
    if (!Ask(MessageKind::Warning,
             QStringLiteral("ACHTUNG\nDie voreingestellten Kundennummern, Daten, "
                            "Rechnungsnummern und Kostenstellen werden berücksichtigt;\n"
                            "alle angezeigten Einträge werden gelöscht.\n"
                            "Selektiertes Rechnungsjournal löschen?")))
      return;
    if (!listMode_) FillList();
    DeleteListedEntries(journal_, model_->Rows());
    if (listMode_) FillList();
    Show(MessageKind::Information, QStringLiteral("Rechnungsjournal selektiert gelöscht!"));
  } else {
    if (!Ask(MessageKind::Warning, QStringLiteral("ACHTUNG\nRechnungsjournal gesamt löschen?")))
      return;
    const QString path = QString::fromStdString(journal_.Location());
    // Our own view would keep the exclusive open from being granted.
    journal_.Close();
    const int16_t status = DeleteWholeJournal(path);
    print::OpenCatalogueView(*services_.Controll, kTableJournal, journal_);
    if (status != btrieve::status::kSuccess) {
      Show(MessageKind::Error, JournalHeldMessage());
      return;
    }
    if (listMode_) model_->SetRows({});
    Show(MessageKind::Information, QStringLiteral("Rechnungsjournal gelöscht!"));
  }
  listMode_ = listPanel_->isVisible();
}

int TREC_Journal::CurrentRow() const {
  const QModelIndex i = table_->currentIndex();
  return i.isValid() ? i.row() : -1;
}

void TREC_Journal::DeleteKeyOnRow(int row) {
  std::vector<DeleteListRow>& rows = model_->Rows();
  if (row < 0 || size_t(row) >= rows.size()) return;
  const DeleteListRow& r = rows[size_t(row)];
  const bool empty = r.debKonto.isEmpty() && r.debName.isEmpty();
  if (armedRow_ != row && !empty) {
    armedRow_ = row;
    model_->SetArmedRow(row);
    table_->setStyleSheet(QStringLiteral("selection-background-color: red"));
    table_->setToolTip(kDeleteHint);
    return;
  }
  const RowDeletion checked = [&] {
    journal_.SetPosition(r.position);
    if (journal_.GetDirect() != btrieve::status::kSuccess) return RowDeletion::kChanged;
    return QString::fromStdString(journal_.FieldText("Drucknummer")).trimmed() == r.number
               ? RowDeletion::kDeleted
               : RowDeletion::kChanged;
  }();
  if (checked == RowDeletion::kDeleted) {
    if (Ask(MessageKind::Question, QStringLiteral("Journaleintrag löschen!?")) &&
        DeleteRowEntry(journal_, r) == RowDeletion::kDeleted) {
      rows.erase(rows.begin() + row);
      model_->Changed();
    }
  } else if (empty) {
    rows.erase(rows.begin() + row);
    model_->Changed();
  }
  Disarm();
}

void TREC_Journal::Disarm() {
  armedRow_ = -1;
  model_->SetArmedRow(-1);
  table_->setStyleSheet({});
  table_->setToolTip({});
}

void TREC_Journal::ResetMarks(JournalMark mark, bool all) {
  std::vector<DeleteListRow>& rows = model_->Rows();
  if (all) {
    const QString question =
        mark == JournalMark::kOpenItems
            ? QStringLiteral("Alle Kennzeichen \"Offene Posten verbucht\" zurücksetzen?")
        : mark == JournalMark::kTurnover
            ? QStringLiteral("Alle Kennzeichen \"Kundenumsatz verbucht\" zurücksetzen?")
            : QStringLiteral("Alle Kennzeichen \"Fibu verbucht\" zurücksetzen?");
    if (!Ask(MessageKind::Question, question, MessageButtons::YesCancel)) return;
    receivables::ResetMarks(journal_, rows, mark);
  } else {
    const int row = CurrentRow();
    if (row < 0 || size_t(row) >= rows.size()) return;
    if (ResetMark(journal_, rows[size_t(row)].position, mark) && mark == JournalMark::kAccounting)
      rows[size_t(row)].handedOver = false;
  }
  model_->Changed();
}

void TREC_Journal::EditField(JournalNumberField field) {
  const int row = CurrentRow();
  std::vector<DeleteListRow>& rows = model_->Rows();
  if (row < 0 || size_t(row) >= rows.size() || !services_.AskValue) return;
  journal_.SetPosition(rows[size_t(row)].position);
  if (journal_.GetDirect() != btrieve::status::kSuccess) return;
  const QString label = field == JournalNumberField::kKostenstelle ? QStringLiteral("Kostenstelle")
                        : field == JournalNumberField::kKostentraeger
                            ? QStringLiteral("Kostenträger")
                            : QStringLiteral("Erlöskonto");
  const QString current = QString::fromStdString(journal_.FieldText(FieldName(field))).trimmed();
  const std::optional<QString> answer =
      services_.AskValue(this, label + QStringLiteral(" bearbeiten"),
                         QStringLiteral("Geben Sie den neuen Wert ein."), current);
  if (!answer) return;
  const QString text = answer->trimmed().left(8);
  if (text == current) return;
  const std::optional<int32_t> value = ParseFieldAnswer(text);
  if (!value) {
    Show(MessageKind::Error, InvalidNumberMessage());
    return;
  }
  int32_t stored = 0;
  if (!StoreNumberField(journal_, rows[size_t(row)].position, field, *value, &stored)) {
    Show(MessageKind::Error, QStringLiteral("Die Änderung konnte nicht gespeichert werden."));
    return;
  }
  Show(MessageKind::Information,
       QStringLiteral("Änderung wurde gespeichert.\nNeuer Wert: %1").arg(stored));
}

void TREC_Journal::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && listMode_) {
    LeaveListMode();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool TREC_Journal::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete) {
      DeleteKeyOnRow(CurrentRow());
      return true;
    }
    if (key->key() == Qt::Key_Escape && listMode_) {
      LeaveListMode();
      return true;
    }
  }
  if (watched == table_ && event->type() == QEvent::ContextMenu) {
    menu_->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
