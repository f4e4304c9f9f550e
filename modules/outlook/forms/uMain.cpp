#include "outlook/forms/uMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "BTRVTables.h"
#include "MessageService.h"
#include "common/core/DMGlobal.h"
#include "outlook/core/ExportRun.h"
#include "outlook/core/uOutlook.h"
#include "outlook/forms/FolderContent.h"
#include "outlook/forms/OutlookDialogs.h"
#include "outlook/forms/Waiting.h"
#include "outlook/forms/WizardLabels.h"

namespace outlook {

using wizard::SetColour;
using wizard::Text;
using wizard::Title;

namespace {

const char* kGridFields[] = {"KZ",      "Konto", "Key",     "Bezeichn", "Branche", "Postfach",
                             "Strasse", "Ort",   "Telefon", "Gruppe",   "Telefax"};

}  // namespace

TMain::TMain(QWidget* parent, libframe::TLibraryValues& values, MessageService& messages,
             const QString& rootDir, const QString& schemaDir, const QString& storeRoot)
    : QDialog(parent),
      values_(values),
      messages_(messages),
      rootDir_(rootDir),
      schemaDir_(schemaDir),
      dialogs_(std::make_unique<TQtOutlookDialogs>()) {
  setObjectName("Main");
  static int made = 0;
  setProperty("serial", ++made);
  setWindowTitle(QStringLiteral("Kommunikation mit Microsoft Outlook (R)"));
  values_.RootDir = rootDir;
  libframe::TDataModule1 start(values_);
  dm_ = std::make_unique<libframe::TDM_Global>(values_, messages_, libframe::ExchangeLibrary(),
                                               schemaDir);
  outlook_ = std::make_unique<TOutlookClass>(messages_, storeRoot);
  outlook_->OpenWithDesktop = [](const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  };
  outlook_->ProcessMessages = [] { QCoreApplication::processEvents(); };
  ChooseOpenFile = [this](const QString& caption, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(this, caption, folder, filter);
  };
  ChooseSaveFile = [this](const QString& caption, const QString& folder, const QString& filter) {
    return QFileDialog::getSaveFileName(this, caption, folder, filter);
  };
  ChooseProtocolFile = [this](const QString& caption, const QString& folder,
                              const QString& filter) {
    return QFileDialog::getSaveFileName(this, caption, folder, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
  };

  auto* layout = new QVBoxLayout(this);
  auto* middle = new QStackedWidget(this);
  pages_ = new QStackedWidget(middle);
  middle->addWidget(pages_);
  BuildPages();
  BuildSettingsPages();
  BuildRunPages();

  // The selection grid covers the pages while the addresses of an export are chosen.
  PanelGRID = new QWidget(middle);
  PanelGRID->setObjectName("PanelGRID");
  auto* gridLayout = new QVBoxLayout(PanelGRID);
  labGridHeader = Text({}, PanelGRID);
  labGridHeader->setObjectName("labGridHeader");
  gridLayout->addWidget(labGridHeader);
  SuchGrid = new QTableWidget(PanelGRID);
  SuchGrid->setObjectName("SuchGrid");
  SuchGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  SuchGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  SuchGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  SuchGrid->verticalHeader()->hide();
  gridLayout->addWidget(SuchGrid);
  middle->addWidget(PanelGRID);
  connect(SuchGrid, &QTableWidget::cellDoubleClicked, this, [this] {
    SuchGrid->selectAll();
    SuchGrid->setCurrentCell(0, 0, QItemSelectionModel::NoUpdate);
  });
  layout->addWidget(middle, 1);

  auto* bar = new QHBoxLayout;
  labOLVersion = new QLabel(this);
  labOLVersion->setObjectName("labOLVersion");
  labStatus = new QLabel(QStringLiteral("Nicht verbunden"), this);
  labStatus->setObjectName("labStatus");
  labStatusRichtung = new QLabel(this);
  labStatusRichtung->setObjectName("labStatusRichtung");
  butZurueck = new QPushButton(QStringLiteral("< &Zurück"), this);
  butZurueck->setObjectName("butZurueck");
  butWeiter = new QPushButton(QStringLiteral("&Weiter >"), this);
  butWeiter->setObjectName("butWeiter");
  butWeiter->setDefault(true);
  butAbbrechen = new QPushButton(QStringLiteral("&Beenden"), this);
  butAbbrechen->setObjectName("butAbbrechen");
  for (QLabel* l : {labOLVersion, labStatus, labStatusRichtung}) {
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setMinimumWidth(90);
    bar->addWidget(l);
  }
  bar->addStretch();
  bar->addWidget(butZurueck);
  bar->addWidget(butWeiter);
  bar->addWidget(butAbbrechen);
  layout->addLayout(bar);
  butZurueck->setEnabled(false);
  butWeiter->setEnabled(false);
  connect(butWeiter, &QPushButton::clicked, this, &TMain::butWeiterClick);
  connect(butZurueck, &QPushButton::clicked, this, &TMain::butZurueckClick);
  connect(butAbbrechen, &QPushButton::clicked, this, &TMain::butAbbrechenClick);
  middle->setCurrentWidget(pages_);

  tiZeit_ = new QTimer(this);
  tiZeit_->setInterval(500);
  connect(tiZeit_, &QTimer::timeout, this, [this] {
    labAbgelaufen->setText(QStringLiteral("Dauer: ") +
                           RunDuration(runStart_, QDateTime::currentDateTime()));
  });
  setFixedSize(760, 500);
}

TMain::~TMain() {
  HideWaiting();
  if (Mode == '6')
    for (const char* view : {"DEB", "KRE", "PER", "ADRL"})
      if (TBTRVTable* table = dm_->View(view)) try {
          table->Close();
        } catch (const std::exception&) {
        }
}

void TMain::BuildPages() {
  // 1: welcome.
  auto* page = new QWidget(pages_);
  page->setObjectName("tsWillkommen");
  auto* l = new QVBoxLayout(page);
  l->addWidget(Title(QStringLiteral("Herzlich Willkommen!"), page));
  l->addWidget(
      Text(QStringLiteral("Dieser Assistent unterstützt Sie beim Datenaustausch zwischen Werkora® "
                          "und Microsoft Outlook. Sie können Kontaktdaten aus Outlook importieren "
                          "oder Adressen aus Werkora® nach Outlook exportieren. Voraussetzung ist "
                          "Outlook 2000, XP, 2003 oder 2007.\n\n"
                          "Klicken Sie auf \"Weiter\", um fortzufahren."),
           page));
  auto* hint = new QGroupBox(QStringLiteral("Wichtiger Sicherheitshinweis"), page);
  auto* hl = new QVBoxLayout(hint);
  hl->addWidget(
      Text(QStringLiteral("Outlook kann beim Zugriff auf die Kontakte vor einem Zugriff von außen "
                          "warnen. Erlauben Sie WKOutlook den Zugriff, sonst können keine Kontakte "
                          "importiert werden."),
           hint));
  l->addWidget(hint);
  ButtonExport6 = new QPushButton(QStringLiteral("Exportdaten selektieren"), page);
  ButtonExport6->setObjectName("ButtonExport6");
  ButtonExport6->hide();
  connect(ButtonExport6, &QPushButton::clicked, this, &TMain::ButtonExport6Click);
  l->addWidget(ButtonExport6, 0, Qt::AlignLeft);
  l->addStretch();
  pages_->addWidget(page);

  // 2: connection.
  page = new QWidget(pages_);
  page->setObjectName("tsOutlookInit");
  l = new QVBoxLayout(page);
  l->addWidget(Title(QStringLiteral("Verbindung mit Outlook herstellen"), page));
  labOutlookState = Text({}, page);
  labOutlookState->setObjectName("labOutlookState");
  l->addWidget(labOutlookState);
  memoLog = new QPlainTextEdit(page);
  memoLog->setObjectName("memoLog");
  memoLog->setReadOnly(true);
  l->addWidget(memoLog, 1);
  auto* buttons = new QHBoxLayout;
  butOutlookAuthentify = new QPushButton(QStringLiteral("Manuelle Authentifizierung"), page);
  butOutlookAuthentify->setObjectName("butOutlookAuthentify");
  butOutlookInit = new QPushButton(QStringLiteral("Erneut verbinden"), page);
  butOutlookInit->setObjectName("butOutlookInit");
  buttons->addWidget(butOutlookAuthentify);
  buttons->addWidget(butOutlookInit);
  buttons->addStretch();
  l->addLayout(buttons);
  gbAuthentifizierung = new QGroupBox(QStringLiteral("Authentifizierung"), page);
  gbAuthentifizierung->setObjectName("gbAuthentifizierung");
  auto* al = new QGridLayout(gbAuthentifizierung);
  edLogin = new QLineEdit(gbAuthentifizierung);
  edLogin->setObjectName("edLogin");
  edPasswort = new QLineEdit(gbAuthentifizierung);
  edPasswort->setObjectName("edPasswort");
  edPasswort->setEchoMode(QLineEdit::Password);
  // The store has no password.
  edPasswort->setEnabled(false);
  edServer = new QLineEdit(gbAuthentifizierung);
  edServer->setObjectName("edServer");
  al->addWidget(new QLabel(QStringLiteral("Login / Benutzerprofil"), gbAuthentifizierung), 0, 0);
  al->addWidget(edLogin, 0, 1);
  al->addWidget(new QLabel(QStringLiteral("Passwort"), gbAuthentifizierung), 1, 0);
  al->addWidget(edPasswort, 1, 1);
  al->addWidget(new QLabel(QStringLiteral("Server / Remotepfad"), gbAuthentifizierung), 2, 0);
  al->addWidget(edServer, 2, 1);
  gbAuthentifizierung->hide();
  l->addWidget(gbAuthentifizierung);
  connect(butOutlookAuthentify, &QPushButton::clicked, this, [this] {
    gbAuthentifizierung->show();
    butOutlookInit->show();
    butOutlookAuthentify->hide();
    edServer->setFocus();
  });
  connect(butOutlookInit, &QPushButton::clicked, this, [this] {
    SetPage(pgOutlookInit);
    ConnectOutlook();
  });
  pages_->addWidget(page);

  // 3: direction.
  page = new QWidget(pages_);
  page->setObjectName("tsImportExportWahl");
  l = new QVBoxLayout(page);
  l->addWidget(Title(QStringLiteral("Import oder Export ?"), page));
  l->addWidget(Text(QStringLiteral("Wählen Sie einen Vorgang aus."), page));
  rbutExport = new QRadioButton(QStringLiteral("Export von Werkora® Daten nach Outlook"), page);
  rbutExport->setObjectName("rbutExport");
  rbutExport->setChecked(true);
  labExport = Text(
      QStringLiteral("Exoportieren Sie die Daten aus Werkora® in Ihren Outlook Kontakteordner. "
                     "Achtung: Nur möglich, wenn Sie dieses Programm direkt aus der Werkora® "
                     "Adreßverwaltung aufgerufen haben."),
      page);
  rbutImport = new QRadioButton(QStringLiteral("Import von Outlook Daten nach Werkora®"), page);
  rbutImport->setObjectName("rbutImport");
  labImport = Text(QStringLiteral("Importieren Sie die Daten aus Ihren Outlook-Kontakteordnern "
                                  "(Lokal oder vom Exchangeserver) nach Werkora®."),
                   page);
  l->addWidget(rbutExport);
  l->addWidget(labExport);
  l->addWidget(rbutImport);
  l->addWidget(labImport);
  l->addStretch();
  connect(rbutExport, &QRadioButton::clicked, this,
          [this] { MapFilePath = ExportMapFile.isEmpty() ? QString() : rootDir_ + ExportMapFile; });
  connect(rbutImport, &QRadioButton::clicked, this,
          [this] { MapFilePath = ImportMapFile.isEmpty() ? QString() : rootDir_ + ImportMapFile; });
  pages_->addWidget(page);
}

int TMain::Page() const {
  return pages_->currentIndex() + 1;
}

void TMain::SetPage(int page) {
  pages_->setCurrentIndex(page - 1);
}

void TMain::closeEvent(QCloseEvent* event) {
  if (running_) {
    event->ignore();
    return;
  }
  DisconnectOutlook();
  QDialog::closeEvent(event);
}

void TMain::InitExchange(const QString& firm, const QString& mandant) {
  ExchangeStarted = false;
  // The caller disables its window for the call, which reaches this window too as its child: a
  // second call would show a wizard nobody can use.
  setEnabled(true);
  // What the call set, for whoever looks at the window from outside the library.
  const auto publish = qScopeGuard([&] {
    setProperty("helpFile", HelpFile);
    setProperty("mode", QString(QChar(Mode)));
    setProperty("kind", QString(QChar(Kind)));
    setProperty("direction", Direction == TExchangeDirection::Export   ? "E"
                             : Direction == TExchangeDirection::Import ? "I"
                                                                       : "");
    setProperty("firmNo", values_.FirmNo);
    setProperty("dataSetName", values_.DataSetName);
    setProperty("dataPath", values_.DataPath);
    setProperty("exchangeStarted", ExchangeStarted);
  });
  values_.FirmNo = firm.left(1);
  bool connected = false;
  if (!mandant.isEmpty() && mandant.compare(QLatin1String("Standard"), Qt::CaseInsensitive) != 0) {
    values_.DataSetName = mandant.left(8);
    connected = dm_->ReadDDFDir(values_.DataSetName);
  } else {
    values_.DataSetName.clear();
    connected = dm_->ReadDDFDir(QString());
  }
  // No Part gives the contact tables of data model "7": nothing to exchange with.
  if (Mode == '7') connected = false;
  if (connected) {
    dm_->ReadSettings();
    dm_->ReadPaths();
    OpenAddressTables();
  }
  if (!connected) {
    messages_.Show(MessageKind::Error, QStringLiteral("Fehler"),
                   QStringLiteral("Es konnte keine Verbindung zur Datenbank hergestellt werden."));
    return;
  }
  StartExchange();
}

void TMain::OpenAddressTables() {
  try {
    for (const char* view : {"DEB", "KRE", "PER"})
      if (TBTRVTable* table = dm_->View(view)) table->SetFiltered(false);
    dm_->OpenView("DEB");
    dm_->OpenView("KRE");
    dm_->OpenView("PER");
    dm_->OpenView("ADRL");
  } catch (const std::exception&) {
    // The runs report the records they miss.
  }
}

void TMain::StartExchange() {
  butAbbrechen->setEnabled(true);
  butIEAbbruch->setEnabled(true);
  butWeiter->setEnabled(true);
  butWeiter->setText(QStringLiteral("&Weiter >"));
  PanelGRID->hide();
  qobject_cast<QStackedWidget*>(PanelGRID->parentWidget())->setCurrentWidget(pages_);
  ButtonExport6->hide();
  labOLVersion->clear();
  labStatus->setText(outlook_->Connected ? QStringLiteral("Verbunden")
                                         : QStringLiteral("Nicht verbunden"));
  labStatusRichtung->clear();
  TableCaptions = MappingTables(Mode);
  FolderKey.clear();
  MapFilePath.clear();
  WorkList.clear();
  Mapping = TMappingList{};
  ImportMapFile.clear();
  ExportMapFile.clear();
  if (Direction == TExchangeDirection::Import) {
    rbutExport->setChecked(false);
    rbutImport->setChecked(true);
    ImportMapFile =
        Mode == '6' ? QStringLiteral("Data/import6x.xml") : QStringLiteral("Data/import.xml");
    MapFilePath = rootDir_ + ImportMapFile;
  } else if (Direction == TExchangeDirection::Export) {
    rbutImport->setChecked(false);
    rbutExport->setChecked(true);
    ExportMapFile =
        Mode == '6' ? QStringLiteral("Data/export6x.xml") : QStringLiteral("Data/export.xml");
    MapFilePath = rootDir_ + ExportMapFile;
  }
  const bool fixed = Direction != TExchangeDirection::Open;
  rbutExport->setEnabled(!fixed || Direction == TExchangeDirection::Export);
  labExport->setEnabled(rbutExport->isEnabled());
  rbutImport->setEnabled(!fixed || Direction == TExchangeDirection::Import);
  labImport->setEnabled(rbutImport->isEnabled());
  butZurueck->setEnabled(false);
  SetPage(pgWillkommen);
  if (Mode == '6' && Direction == TExchangeDirection::Export) {
    labGridHeader->setText(
        QStringLiteral("Bitte selektieren Sie die zu exportierenden Adressen mit \"Shift oder "
                       "Strg + Klick\"\noder markieren Sie alle durch \"Doppelklick\" auf die "
                       "Tabelle"));
    ButtonExport6->show();
    butWeiter->setEnabled(false);
  }
  ExchangeStarted = true;
}

// ------------------------------------------------------------------ navigation

void TMain::butWeiterClick() {
  if (PanelGRID->isVisible() ||
      qobject_cast<QStackedWidget*>(PanelGRID->parentWidget())->currentWidget() == PanelGRID) {
    if (!TakeGridSelection()) {
      messages_.Show(MessageKind::Error, windowTitle(),
                     QStringLiteral("Kommunikation nicht möglich!"));
      return;
    }
  }
  if (butWeiter->text() == QLatin1String("Fertig")) {
    close();
    return;
  }
  if (Page() >= pgProgress) return;
  SetPage(Page() + 1);
  PageChanged();
}

void TMain::butZurueckClick() {
  int page = Page() - 1;
  if (rbutExport->isChecked() && (page == pgWeitereEinstellungen || page == pgImportKdNr)) --page;
  if (page < pgWillkommen) return;
  SetPage(page);
  PageChanged();
  if (page == pgWillkommen && Mode == '6' && Direction == TExchangeDirection::Export)
    ButtonExport6->show();
}

void TMain::butAbbrechenClick() {
  if (messages_.Ask(MessageKind::Question, windowTitle(), QStringLiteral("Wirklich beenden?"),
                    MessageButtons::YesNo, MessageAnswer::No) == MessageAnswer::Yes)
    close();
}

void TMain::PageChanged() {
  const bool isExport = rbutExport->isChecked();
  switch (Page()) {
    case pgOutlookInit:
      ConnectOutlook();
      break;
    case pgImportExportWahl:
      if (Direction != TExchangeDirection::Open) {
        butWeiterClick();
        return;
      }
      break;
    case pgTranslation:
      labStatusRichtung->setText(isExport ? QStringLiteral("Export") : QStringLiteral("Import"));
      PrepareMappingPage();
      break;
    case pgWeitereEinstellungen:
      if (isExport) {
        butWeiterClick();
        return;
      }
      if (!PrepareFilterPage()) {
        SetPage(pgTranslation);
        PageChanged();
        return;
      }
      break;
    case pgProtokoll:
      if (!isExport) outlook_->SkipPrivate = rbutKeinePrivaten->isChecked();
      break;
    case pgImportKdNr:
      if (isExport) {
        butWeiterClick();
        return;
      }
      PrepareNumberingPage();
      break;
    case pgOutlookFolders:
      WorkList.clear();
      FolderKey.clear();
      ReadOutlookFolders();
      break;
    case pgProgress:
      if (!FolderKey.isEmpty() && !WorkList.isEmpty()) {
        if (isExport)
          RunExport();
        else
          RunImport();
        return;
      }
      SetPage(pgOutlookFolders);
      messages_.Show(MessageKind::Error, windowTitle(),
                     QStringLiteral("Sie haben keine Ordnerdaten ausgewählt!"));
      break;
    default:
      break;
  }
  // A page that checks its state (2, 4, 8) may have disabled "&Weiter >" above.
  const bool keepDisabled =
      Page() == pgOutlookInit || Page() == pgTranslation || Page() == pgOutlookFolders;
  butZurueck->setEnabled(Page() != pgWillkommen);
  if (Mode == '6' && Direction == TExchangeDirection::Export && ButtonExport6->isVisible())
    butWeiter->setEnabled(false);
  else if (!keepDisabled)
    butWeiter->setEnabled(Page() != pgProgress);
}

// ------------------------------------------------------------------ the selection grid

void TMain::ButtonExport6Click() {
  ButtonExport6->hide();
  SuchGrid->clear();
  SuchGrid->setRowCount(0);
  SuchGrid->setColumnCount(std::size(kGridFields));
  QStringList headers;
  for (const char* f : kGridFields)
    headers << (QLatin1String(f) == QLatin1String("Key") ? QStringLiteral("Suchbegriff")
                                                         : QString::fromLatin1(f));
  SuchGrid->setHorizontalHeaderLabels(headers);
  const char* viewName = AddressViewOfKind(QString(QChar(Kind)));
  if (TBTRVTable* view = viewName ? dm_->View(viewName) : nullptr) try {
      view->First();
      while (!view->Eof()) {
        // The views' record filters are off for the runs: the grid keeps to the caller's kind.
        if (TField* kz = view->FindField("KZ");
            kz && QString::fromStdString(kz->AsString()).trimmed() != QChar(Kind)) {
          view->Next();
          continue;
        }
        const int row = SuchGrid->rowCount();
        SuchGrid->insertRow(row);
        for (int c = 0; c < int(std::size(kGridFields)); ++c)
          if (TField* field = view->FindField(kGridFields[c]))
            SuchGrid->setItem(row, c,
                              new QTableWidgetItem(QString::fromStdString(field->AsString())));
        view->Next();
      }
    } catch (const std::exception& e) {
      messages_.Show(MessageKind::Error, windowTitle(), QString::fromUtf8(e.what()));
    }
  if (SuchGrid->rowCount() > 0) SuchGrid->setCurrentCell(0, 0);
  butWeiter->setEnabled(true);
  butZurueck->setEnabled(true);
  PanelGRID->show();
  qobject_cast<QStackedWidget*>(PanelGRID->parentWidget())->setCurrentWidget(PanelGRID);
}

bool TMain::TakeGridSelection() {
  const auto hideGrid = qScopeGuard([this] {
    qobject_cast<QStackedWidget*>(PanelGRID->parentWidget())->setCurrentWidget(pages_);
  });
  QByteArray bytes;
  QList<int> rows;
  for (const QModelIndex& index : SuchGrid->selectionModel()->selectedRows()) rows << index.row();
  std::sort(rows.begin(), rows.end());
  for (int row : rows) {
    QTableWidgetItem* kz = SuchGrid->item(row, 0);
    QTableWidgetItem* konto = SuchGrid->item(row, 1);
    if (!kz || !konto) continue;
    bytes += (kz->text() + u'\t' + konto->text()).toUtf8() + "\r\n";
  }
  QFile file(DataFolder() + QStringLiteral("wkoutlook.tmp"));
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QString TMain::DataFolder() const {
  // The folder is found whatever its case.
  for (const QString& name :
       {QStringLiteral("Data"), QStringLiteral("DATA"), QStringLiteral("data")})
    if (QFileInfo(rootDir_ + name).isDir()) return rootDir_ + name + u'/';
  return rootDir_ + QStringLiteral("Data/");
}

// ------------------------------------------------------------------ wait window

void TMain::ShowWaiting(const QString& text, bool withCancel) {
  if (!waiting_) {
    waiting_ = new TWaiting(this);
    if (!withCancel)
      waiting_->resize(waiting_->width() - waiting_->butAbbrechen->width() - 4, waiting_->height());
  }
  setEnabled(false);
  // Disabling the wizard reaches its child windows too: the wait window stays enabled, so its text
  // and gauge are not greyed.
  waiting_->setEnabled(true);
  waiting_->SetText(
      text.isEmpty()
          ? QStringLiteral("Bitte haben Sie einen Moment Geduld, Daten werden gelesen...")
          : text);
  waiting_->butAbbrechen->setVisible(withCancel);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    waiting_->move(screen->geometry().center() - waiting_->rect().center());
  waiting_->show();
  waiting_->raise();
  QCoreApplication::processEvents();
}

void TMain::HideWaiting() {
  if (!waiting_) return;
  setEnabled(true);
  waiting_->Finish();
  QCoreApplication::processEvents();
  delete waiting_;
  waiting_ = nullptr;
  QCoreApplication::processEvents();
}

// ------------------------------------------------------------------ connection and folders

void TMain::ConnectOutlook() {
  butOutlookInit->hide();
  butOutlookAuthentify->hide();
  butWeiter->setEnabled(false);
  SetColour(labOutlookState, palette().color(QPalette::WindowText));
  labOLVersion->setText(QStringLiteral("..."));
  DisconnectOutlook();
  labOutlookState->setText(
      QStringLiteral("Die Kommunikation mit Outlook wird initialisiert.\r\nDieser Vorgang kann "
                     "einen Moment dauern. Bitte warten Sie ..."));
  ShowWaiting(QStringLiteral("Verbindung mit Outlook herstellen..."), false);
  memoLog->appendPlainText(QStringLiteral("Outlook Kommunikation wird initialisiert..."));
  // A store named by hand stays the one connected to, also when the page connects again with
  // the group hidden; the user clears the fields to go back to the own one.
  const bool authentify = gbAuthentifizierung->isVisible() || manualLogin_;
  const bool ok = outlook_->Connect(authentify ? edServer->text() : QString(),
                                    authentify ? edLogin->text() : QString(), QString());
  if (ok) manualLogin_ = authentify;
  if (ok) {
    SetColour(labOutlookState, Qt::darkGreen);
    labOutlookState->setText(
        QStringLiteral("Die Verbindung zu Outlook wurde erfolgreich hergestellt.\r\nKlicken Sie "
                       "auf \"Weiter\" um fortzufahren."));
    outlook_->SkipPrivate = true;
    memoLog->appendPlainText(QStringLiteral("Verbunden mit Outlook"));
    memoLog->appendPlainText(QStringLiteral("- Loginzeit: ") +
                             QDateTime::currentDateTime().toString("dd.MM.yyyy  hh:mm:ss"));
    memoLog->appendPlainText(QStringLiteral("- Outlookversion: ") + outlook_->ProductName);
    memoLog->appendPlainText(QStringLiteral("- Buildversion: ") + outlook_->BuildVersion);
    labOLVersion->setText(outlook_->ProductName);
    labStatus->setText(QStringLiteral("Verbunden"));
    butWeiter->setEnabled(true);
    butOutlookAuthentify->show();
    gbAuthentifizierung->hide();
    outlook_->SetWantedItemType(2);
  } else {
    SetColour(labOutlookState, Qt::red);
    labOutlookState->setText(
        QStringLiteral("Die Verbindung zu Outlook konnte nicht hergestellt werden.\r\nBitte "
                       "prüfen Sie, ob Outlook korrekt installiert wurde und probieren Sie es "
                       "erneut!"));
    butOutlookInit->show();
    memoLog->appendPlainText(QStringLiteral("Fehler: Nicht verbunden!"));
    labStatus->setText(QStringLiteral("Nicht verbunden"));
  }
  HideWaiting();
  memoLog->appendPlainText(QStringLiteral("---"));
}

void TMain::DisconnectOutlook() {
  labStatus->setText(QStringLiteral("..."));
  if (outlook_->Connected) {
    ShowWaiting(QStringLiteral("Verbindung mit Outlook wird getrennt..."), false);
    memoLog->appendPlainText(QStringLiteral("Outlook Kommunikation wird beendet..."));
    outlook_->Disconnect();
    memoLog->appendPlainText(QStringLiteral("Outlook Kommunikation beendet"));
    HideWaiting();
  }
  labStatus->setText(QStringLiteral("Nicht verbunden"));
}

namespace {
void AddNodes(const std::vector<TFolderTreeNode>& nodes, QTreeWidgetItem* parent,
              QTreeWidget* tree) {
  for (const TFolderTreeNode& node : nodes) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, node.Caption);
    item->setData(0, Qt::UserRole, node.Image);
    AddNodes(node.Children, item, tree);
  }
}
}  // namespace

void TMain::ReadOutlookFolders() {
  const bool isExport = rbutExport->isChecked();
  ShowWaiting(QStringLiteral("Ordnerliste von Outlook einlesen..."), false);
  butWeiter->setEnabled(false);
  butElements->setEnabled(false);
  butOpenFolder->setEnabled(false);
  labFolderError->hide();
  labFolderName->clear();
  labFolderDescription->clear();
  labFolderCount->clear();
  labFolderText->setText(QStringLiteral("Bitte warten, Ordner werden gelesen..."));
  TreeView1->clear();
  TreeView1->setCursor(Qt::WaitCursor);
  const auto after = qScopeGuard([&] {
    HideWaiting();
    butElements->show();
    butElements->setEnabled(true);
    butOpenFolder->setEnabled(true);
    TreeView1->unsetCursor();
    labFolderText->setText(
        isExport ? QStringLiteral("Wählen Sie den Zielordner für den Export aus.")
                 : QStringLiteral("Wählen Sie den/die Quellordner für den Import aus."));
    butElements->setText(isExport ? QStringLiteral("Auswählen") : QStringLiteral("Elemente"));
    if (QTreeWidgetItem* first = TreeView1->topLevelItem(0)) {
      TreeView1->setCurrentItem(first);
      first->setExpanded(true);
      TreeView1Click();
    }
  });
  std::vector<TFolderTreeNode> tree;
  try {
    if (!outlook_->ReadFolderTree(tree)) labFolderError->show();
  } catch (const std::exception& e) {
    labFolderError->show();
    messages_.Show(MessageKind::Error, windowTitle(), QString::fromUtf8(e.what()));
  }
  AddNodes(tree, nullptr, TreeView1);
}

QString TMain::NodePath(QTreeWidgetItem* item) const {
  QStringList parts;
  for (; item; item = item->parent()) parts.prepend(item->text(0));
  return parts.join(u'\\');
}

void TMain::TreeView1Click() {
  butElements->setEnabled(false);
  QTreeWidgetItem* item = TreeView1->currentItem();
  butWeiter->setEnabled(item != nullptr);
  if (!item) return;
  const QString path = NodePath(item);
  labFolderName->setText(path);
  QString description, count = QStringLiteral("0");
  TOutlookFolder folder;
  if (outlook_->GetFolder(path, folder)) {
    description = folder.Description;
    count = QString::number(folder.ItemCount);
  }
  labFolderDescription->setText(description);
  labFolderDescription->setToolTip(description);
  labFolderCount->setText(count);
  labFolderCount->setToolTip(count);
  if (item->data(0, Qt::UserRole).toInt() == 3) {
    FolderKey = path;
    if (rbutExport->isChecked()) WorkList = QStringList{path};
    butElements->setEnabled(count != QLatin1String("0"));
  } else if (rbutExport->isChecked()) {
    // The export goes into the folder shown, not into the contact folder clicked before.
    FolderKey.clear();
    WorkList.clear();
  }
}

void TMain::butElementsClick() {
  QTreeWidgetItem* item = TreeView1->currentItem();
  if (!item) return;
  if (rbutExport->isChecked()) {
    WorkList = QStringList{NodePath(item)};
    return;
  }
  TFolderContent dialog(this, outlook_.get());
  dialog.labFolder->setText(FolderKey);
  QStringList names, ids;
  ShowWaiting(QStringLiteral("Kontaktliste einlesen..."), false);
  outlook_->ReadFolderItems(names, ids, FolderKey);
  HideWaiting();
  dialog.SetAvailable(names, ids);
  const QString prefix = FolderKey + u'\t';
  QStringList remembered;
  bool all = false;
  for (const QString& line : WorkList)
    if (line.startsWith(prefix, Qt::CaseInsensitive)) {
      const QString id = line.mid(prefix.size());
      if (id == QLatin1String("*"))
        all = true;
      else
        remembered << id;
    }
  if (all) {
    dialog.butSwap->click();
  } else if (!remembered.isEmpty()) {
    for (int i = 0; i < dialog.ListBox1->count(); ++i)
      dialog.ListBox1->item(i)->setSelected(
          remembered.contains(dialog.AvailableIds().value(i), Qt::CaseInsensitive));
    dialog.butSelRight->click();
  }
  if (dialog.exec() != QDialog::Accepted) return;
  for (int i = WorkList.size() - 1; i >= 0; --i)
    if (WorkList[i].startsWith(prefix, Qt::CaseInsensitive)) WorkList.removeAt(i);
  if (!dialog.AvailableIds().isEmpty()) {
    for (const QString& id : dialog.ChosenIds()) WorkList << prefix + id;
  } else {
    WorkList << prefix + QStringLiteral("*");
  }
}

}  // namespace outlook
