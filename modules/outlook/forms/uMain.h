// TMain: the exchange wizard and what it owns: the library's data modules, the connection class,
// the mapping and the work list. Nine pages in a stack (welcome, connection, direction, mapping,
// import filters, protocol and duplicates, import numbering, folders, run); the bar below holds
// the connection state and the three buttons. The runs stay on the main thread and let events
// run between two contacts; page 9's "Abbrechen" is seen there.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

#include "common/core/LibraryValues.h"
#include "outlook/core/MappingFile.h"
#include "outlook/core/Protocol.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class MessageService;

namespace libframe {
class TDM_Global;
}

namespace outlook {

class TOutlookClass;
class TOutlookDialogs;
class TWaiting;
struct TFolderTreeNode;
struct TExistingAnswer;

enum class TExchangeDirection { Open, Export, Import };

// Page numbers as the Part counts them (index + 1 of the stack).
enum TWizardPage {
  pgWillkommen = 1,
  pgOutlookInit,
  pgImportExportWahl,
  pgTranslation,
  pgWeitereEinstellungen,
  pgProtokoll,
  pgImportKdNr,
  pgOutlookFolders,
  pgProgress
};

class TMain : public QDialog {
  Q_OBJECT

 public:
  // rootDir: the host's folder (ending in "/"); schemaDir: the program's table schemas;
  // storeRoot: the contact store's root instead of the user setting (tests).
  TMain(QWidget* parent, libframe::TLibraryValues& values, MessageService& messages,
        const QString& rootDir, const QString& schemaDir, const QString& storeRoot = {});
  ~TMain() override;

  char Mode = '6';
  char Kind = 'D';
  TExchangeDirection Direction = TExchangeDirection::Open;
  QString HelpFile;
  QString ImportMapFile, ExportMapFile, MapFilePath;
  QString FolderKey;
  QStringList WorkList;
  QStringList ChosenCategories;
  TMappingList Mapping;
  TTableList TableCaptions;
  // Whether the last InitExchange found the database and started an exchange.
  bool ExchangeStarted = false;

  // The file dialogs (a name, or "" when cancelled); tests answer them. The protocol's asks
  // nothing before an existing file, which the next run appends to.
  std::function<QString(const QString&caption, const QString&folder, const QString&filter)>
      ChooseOpenFile, ChooseSaveFile, ChooseProtocolFile;

  // The bar.
  QLabel* labOLVersion;
  QLabel* labStatus;
  QLabel* labStatusRichtung;
  QPushButton* butZurueck;
  QPushButton* butWeiter;
  QPushButton* butAbbrechen;
  // Page 1 and the selection grid.
  QPushButton* ButtonExport6;
  QWidget* PanelGRID;
  QLabel* labGridHeader;
  QTableWidget* SuchGrid;
  // Page 2.
  QLabel* labOutlookState;
  QPlainTextEdit* memoLog;
  QPushButton* butOutlookAuthentify;
  QPushButton* butOutlookInit;
  QGroupBox* gbAuthentifizierung;
  QLineEdit* edLogin;
  QLineEdit* edPasswort;
  QLineEdit* edServer;
  // Page 3.
  QRadioButton* rbutExport;
  QRadioButton* rbutImport;
  QLabel* labExport;
  QLabel* labImport;
  // Page 4.
  QLabel* labMapFile;
  QLabel* labMapComment;
  QLabel* labMapCount;
  QLabel* labMapChanged;
  QLabel* labMapDirection;
  QPushButton* Button1;  // "Öffnen"
  QPushButton* butTranslationSaveAs;
  QPushButton* Button3;  // "Neu"
  QPushButton* Button2;  // "Bearbeiten"
  // Page 5.
  QGroupBox* gbKontaktart;
  QRadioButton* rbutAlleKontakte;
  QRadioButton* rbutNurPrivate;
  QRadioButton* rbutKeinePrivaten;
  QCheckBox* cbxMitKat;
  QCheckBox* cbxKatAusschliessen;
  QCheckBox* cbxKatAlle;
  QPushButton* butKatWahl;
  // Page 6.
  QCheckBox* cbxMitProtokoll;
  QLabel* labProtokollDatei;
  QLineEdit* edProtokollDatei;
  QPushButton* butProtokollDateiwahl;
  QComboBox* cmbVorhanden;
  // Page 7.
  QRadioButton* rbutOutlKontoField;
  QRadioButton* rbutKontoSelbst;
  QWidget* panOutlKonto;
  QWidget* panKontoSelbst;
  QComboBox* cmbOutlookFeld;
  QSpinBox* seStart;
  QSpinBox* seSchritt;
  QSpinBox* seMax;
  QSpinBox* seBreite;
  QLineEdit* edPraefix;
  QLineEdit* edSuffix;
  QComboBox* cmbImportKontakttyp;
  // Page 8.
  QTreeWidget* TreeView1;
  QLabel* labFolderText;
  QLabel* labFolderName;
  QLabel* labFolderDescription;
  QLabel* labFolderCount;
  QLabel* labFolderError;
  QPushButton* butElements;
  QPushButton* butOpenFolder;
  // Page 9.
  QLabel* Label15;
  QLabel* Label16;
  QLabel* labStatus1a;
  QLabel* labStatus1b;
  QLabel* labStatus2a;
  QLabel* labStatus2b;
  QLabel* labStatus3a;
  QLabel* labStatus3b;
  QLabel* labLog;
  QLabel* labAbgelaufen;
  QLabel* labItemCount;
  QProgressBar* pb1;
  QPushButton* butIEAbbruch;

  // Finds the firm's database for firm and data set and starts a new exchange.
  void InitExchange(const QString& firm, const QString& mandant);
  libframe::TLibraryValues& Values() { return values_; }
  TOutlookClass& Outlook() { return *outlook_; }
  // The page shown, 1 to 9.
  int Page() const;
  // The run in hand's cancel flag (page 9's "Abbrechen").
  bool RunCancelled() const { return cancelled_; }
  TWaiting* Waiting() const { return waiting_; }

  void ShowWaiting(const QString& text, bool withCancel);
  void HideWaiting();
  void Log(const QString& text);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPages();
  void BuildSettingsPages();
  void BuildRunPages();
  void OpenAddressTables();
  void StartExchange();
  void SetPage(int page);

  void butWeiterClick();
  void butZurueckClick();
  void butAbbrechenClick();
  void PageChanged();
  void ButtonExport6Click();
  bool TakeGridSelection();

  void ConnectOutlook();
  void DisconnectOutlook();
  void ReadOutlookFolders();
  void TreeView1Click();
  void butElementsClick();
  QString NodePath(QTreeWidgetItem* item) const;

  void PrepareMappingPage();
  void LoadMappingFile();
  void ShowMappingInfo();
  void SortMappingItems();
  void OpenMappingFile();
  void SaveMappingAs();
  void EditMapping();
  bool PrepareFilterPage();
  void UpdateCategoryControls();
  void ChooseCategories();
  void cbxMitProtokollClick();
  void butProtokollDateiwahlClick();
  void PrepareNumberingPage();
  void ApplyContactType();
  void ShowNumberingPanels();
  QString DataFolder() const;

  void RunExport();
  void RunImport();
  void butIEAbbruchClick();
  bool StartRun(TRunDirection direction);
  void EndRun();
  void RunFinished(bool cancelled, bool isImport);
  void NoRunData(const QString& status, const QString& text);
  void SetRunButtons(bool running);
  TExistingAnswer AskExisting(const QString& text, const QString& contactLine, bool nextNumber);

  libframe::TLibraryValues& values_;
  MessageService& messages_;
  QString rootDir_;
  QString schemaDir_;
  std::unique_ptr<TOutlookDialogs> dialogs_;
  std::unique_ptr<libframe::TDM_Global> dm_;
  std::unique_ptr<TOutlookClass> outlook_;
  QStackedWidget* pages_;
  TWaiting* waiting_ = nullptr;
  QTimer* tiZeit_;
  QDateTime runStart_;
  TProtocol protocol_;
  bool cancelled_ = false;
  bool running_ = false;
  // The last connection was made with the authentication group's texts.
  bool manualLogin_ = false;
};

}  // namespace outlook
