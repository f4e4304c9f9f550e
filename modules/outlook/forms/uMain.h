// TMain: the exchange wizard's window and what it owns: the library's data modules, the
// connection class and the mapping. This is its frame (the welcome page, the status bar and the
// buttons); the pages of the connection, the mapping, the settings and the runs are not built
// yet, so "&Weiter >" stays disabled.
#pragma once

#include <QDialog>
#include <QStringList>
#include <memory>

#include "common/core/LibraryValues.h"
#include "outlook/core/MappingFile.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class MessageService;

namespace libframe {
class TDM_Global;
}

namespace outlook {

class TOutlookClass;

enum class TExchangeDirection { Open, Export, Import };

class TMain : public QDialog {
  Q_OBJECT

 public:
  // rootDir: the host's folder (ending in "/"); schemaDir: the program's table schemas.
  TMain(QWidget* parent, libframe::TLibraryValues& values, MessageService& messages,
        const QString& rootDir, const QString& schemaDir);
  ~TMain() override;

  char Mode = '6';
  char Kind = 'D';
  TExchangeDirection Direction = TExchangeDirection::Open;
  QString HelpFile;
  QString ImportMapFile, ExportMapFile, MapFilePath;
  QString FolderKey;
  TMappingList Mapping;
  TTableList TableCaptions;
  // Whether the last InitExchange found the database and started an exchange.
  bool ExchangeStarted = false;

  QLabel* labOLVersion;
  QLabel* labStatus;
  QLabel* labStatusRichtung;
  QPushButton* butZurueck;
  QPushButton* butWeiter;
  QPushButton* butAbbrechen;

  // Finds the firm's database for firm and data set and starts a new exchange.
  void InitExchange(const QString& firm, const QString& mandant);
  libframe::TLibraryValues& Values() { return values_; }
  TOutlookClass& Outlook() { return *outlook_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void OpenAddressTables();
  void StartExchange();

  libframe::TLibraryValues& values_;
  MessageService& messages_;
  QString rootDir_;
  std::unique_ptr<libframe::TDM_Global> dm_;
  std::unique_ptr<TOutlookClass> outlook_;
  QStackedWidget* pages_;
};

}  // namespace outlook
