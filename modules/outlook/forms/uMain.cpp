#include "outlook/forms/uMain.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "BTRVTables.h"
#include "MessageService.h"
#include "common/core/DMGlobal.h"
#include "outlook/core/uOutlook.h"

namespace outlook {

TMain::TMain(QWidget* parent, libframe::TLibraryValues& values, MessageService& messages,
             const QString& rootDir, const QString& schemaDir)
    : QDialog(parent), values_(values), messages_(messages), rootDir_(rootDir) {
  setObjectName("Main");
  static int made = 0;
  setProperty("serial", ++made);
  setWindowTitle(QStringLiteral("Kommunikation mit Microsoft Outlook (R)"));
  values_.RootDir = rootDir;
  libframe::TDataModule1 start(values_);
  dm_ = std::make_unique<libframe::TDM_Global>(values_, messages_, libframe::ExchangeLibrary(),
                                               schemaDir);
  outlook_ = std::make_unique<TOutlookClass>(messages_);
  outlook_->OpenWithDesktop = [](const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  };

  auto* layout = new QVBoxLayout(this);
  pages_ = new QStackedWidget(this);
  auto* welcome = new QWidget(pages_);
  auto* welcomeLayout = new QVBoxLayout(welcome);
  auto* title = new QLabel(QStringLiteral("Herzlich Willkommen!"), welcome);
  QFont bold = title->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  title->setFont(bold);
  welcomeLayout->addWidget(title);
  auto* text = new QLabel(
      QStringLiteral("Dieser Assistent tauscht Kontaktdaten zwischen Werkora® und Ihrem "
                     "Kontaktspeicher aus: Export von Adressen oder Import von Kontakten.\n\n"
                     "Klicken Sie auf \"Weiter\", um fortzufahren."),
      welcome);
  text->setWordWrap(true);
  welcomeLayout->addWidget(text);
  welcomeLayout->addStretch();
  pages_->addWidget(welcome);
  layout->addWidget(pages_, 1);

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
  bar->addWidget(labOLVersion);
  bar->addWidget(labStatus);
  bar->addWidget(labStatusRichtung);
  bar->addStretch();
  bar->addWidget(butZurueck);
  bar->addWidget(butWeiter);
  bar->addWidget(butAbbrechen);
  layout->addLayout(bar);
  butZurueck->setEnabled(false);
  // The pages behind the welcome page are not built yet.
  butWeiter->setEnabled(false);
  connect(butAbbrechen, &QPushButton::clicked, this, &QDialog::close);
  resize(640, 420);
}

TMain::~TMain() {
  if (Mode == '6')
    for (const char* view : {"DEB", "KRE", "PER", "ADRL"})
      if (TBTRVTable* table = dm_->View(view)) try {
          table->Close();
        } catch (const std::exception&) {
        }
}

void TMain::closeEvent(QCloseEvent* event) {
  outlook_->Disconnect();
  QDialog::closeEvent(event);
}

void TMain::InitExchange(const QString& firm, const QString& mandant) {
  ExchangeStarted = false;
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
  labOLVersion->clear();
  labStatus->setText(outlook_->Connected ? QStringLiteral("Verbunden")
                                         : QStringLiteral("Nicht verbunden"));
  labStatusRichtung->setText(Direction == TExchangeDirection::Export   ? QStringLiteral("Export")
                             : Direction == TExchangeDirection::Import ? QStringLiteral("Import")
                                                                       : QString());
  TableCaptions = MappingTables(Mode);
  FolderKey.clear();
  MapFilePath.clear();
  Mapping = TMappingList{};
  ImportMapFile =
      Mode == '6' ? QStringLiteral("Data/import6x.xml") : QStringLiteral("Data/import.xml");
  ExportMapFile =
      Mode == '6' ? QStringLiteral("Data/export6x.xml") : QStringLiteral("Data/export.xml");
  if (Direction == TExchangeDirection::Import) MapFilePath = rootDir_ + ImportMapFile;
  if (Direction == TExchangeDirection::Export) MapFilePath = rootDir_ + ExportMapFile;
  butZurueck->setEnabled(false);
  pages_->setCurrentIndex(0);
  ExchangeStarted = true;
}

}  // namespace outlook
