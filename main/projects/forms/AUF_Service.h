// TAUF_Service: the module window "Auftragsservice" (module 17) that copies projects into another
// data set or under a new number, exports them into another directory, imports them back and
// deletes them from the current data set. It collects the mode, the directories, the options and
// the selection of projects, runs the checks and the confirmation, and hands the run to
// ProjectTransfer or ProjectDeletion; their log goes into the window's one TInfo, shown modally
// when a run ends.
//
// The window works only alone: with another module window open it shows an error and closes. The
// project list is a table of the table layer (project file, key KEY) read into a model under a
// sort and filter proxy that works only in filter mode; its rows are read from the source
// directory of the mode. The six stored paths live in section "KIE_Pfade" of the settings file
// and are read and written only when that file exists. While a run is going the toolbar is
// disabled and the window refuses to close. Messages go through the message service; main
// thread only.
#pragma once

#include <QAbstractTableModel>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "masterdata/core/AddressForms.h"
#include "projects/core/ProjectTransfer.h"
#include "projects/forms/WKDocExplorer.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QTabWidget;
class QTableView;
class QToolBar;
class QToolButton;
class TBTRVTable;
class TDM_Btrieve;
class TForm_Controll;
class TFormPosition;
class TInfo;

class TVAccess;

namespace projects {
class ProjectDeletion;
class ProjectTransferEngine;
}  // namespace projects

// What the window stands on, handed in by its opener; the referenced objects outlive it.
struct TAUF_ServiceServices {
  TForm_Controll* Controll = nullptr;
  TDM_Btrieve* DataModule = nullptr;
  // Gives a table of the table layer the fields and keys of a dictionary table ("FKT_Table").
  std::function<void(const std::string& table, TBTRVTable& view)> DefineTable;
  // The number of module windows open in the main window besides this one; unset: none.
  std::function<int()> OtherModuleWindows;
  // "_Werkora.ini" in the per-user settings folder; empty: neither paths nor placement stored.
  QString SettingsIniFile;
  // The directory dialog: the chosen directory, or empty when cancelled; mayCreate lets the user
  // make a new one. Unset: both "&Suchen" buttons are disabled.
  std::function<QString(QWidget* parent, const QString& start, bool mayCreate)> ChooseDirectory;
  // The input box: the text entered, nothing when cancelled. Unset: the selection by date is
  // disabled.
  std::function<std::optional<QString>(QWidget* parent, const QString& caption,
                                       const QString& prompt)>
      InputText;
  // The calculation engine and the project explorer for the transfer's options. Hooks left unset
  // with Controll given are the window's own: its calculation engine over the current data set's
  // catalogues, and the project explorer on the target's project file.
  projects::ProjectTransferServices Transfer;
  // The address dialogs' services for that explorer; without a data module the window's own data
  // module, table definitions and settings file (the explorer then offers no customer list).
  TAddressFormServices ExplorerForms;
  // The other modules' windows that explorer opens.
  TDocExplorerWindows ExplorerWindows;
};

namespace projects {

// The project list's rows, read from a project file in key order.
class TServiceListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column {
    kProjektnr,
    kKundennr,
    kTyp,
    kDatum,
    kName,
    kName1,
    kName2,
    kName3,
    kStrasse,
    kOrt,
    kBetr1,
    kBetr5 = kBetr1 + 4,
    kColumns
  };

  // The trimmed texts of a record that the list and the project head show.
  struct Row {
    std::map<QString, QString> fields;
    QString Field(const char* name) const;
  };

  TServiceListModel(const QStringList& selection, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Reads every record of table from its first on. Empty, or the number of the project at which
  // reading failed (the rows before it stay).
  std::optional<QString> Reload(TBTRVTable& table);
  void Clear();
  const std::vector<Row>& Rows() const { return rows_; }
  // The selection changed: the rows are drawn anew.
  void SelectionChanged();

 private:
  const QStringList& selection_;
  std::vector<Row> rows_;
};

}  // namespace projects

class TAUF_Service : public QMainWindow {
  Q_OBJECT

 public:
  enum class Mode { None = 0, Copy = 1, Export = 2, Import = 3, Delete = 4 };
  enum class Button {
    Kopieren,
    Import,
    Export,
    Loeschen,
    Zoom,
    Filtern,
    Abbruch,
    LoeschStart,
    KopierStart,
    ExportStart,
    ImportStart,
    Beenden
  };
  enum class Option { NewNumber, EuroKonv, Kalkwerte, Massen, EndPreis, AufRec, Stammdaten };

  inline static const QString kCaption = QStringLiteral("Auftragsservice");
  inline static const QString kPlacementSection = QStringLiteral("AUF_Service");
  inline static const QString kPathSection = QStringLiteral("KIE_Pfade");
  inline static const QString kAlone = QStringLiteral(
      "Bei der Benutzung vom Auftragsservice\r\nmüssen alle anderen Fenster geschlossen sein.");
  inline static const QString kStart = QStringLiteral("Wählen Sie eine Option.");

  explicit TAUF_Service(TAUF_ServiceServices services, QWidget* parent = nullptr);
  ~TAUF_Service() override;

  // ---- The window's events, for the subwindow and tests
  // Opening: refused beside another module window (the window closes), else the start state.
  void FormShow();
  void EnterMode(Mode mode);
  void Abbruch();
  // The start button of the current mode: checks, confirmation and the run.
  void StartRun();
  void Auswaehlen();
  void Abwaehlen();
  void AlleAbwaehlen();
  void SetFilterMode(bool on);
  // "Datum/Zeitraum selektieren" with the text of the input box.
  void SelectByDate();
  void Zoom();
  // Leaving the two directory fields; false when the text was refused.
  bool LeaveVonDat();
  bool LeaveNachDat();
  void SuchenVon();
  void SuchenNach();
  // "Projekt-Nr. automatisch erhöhen.": the next number of the firm's project counter.
  void DrawNewNumber();
  // Makes a page current: 0 "Projektauswahl", 1 "Voreinstellung".
  void ShowPage(int page);

  // ---- What the window shows
  Mode CurrentMode() const { return mode_; }
  const QStringList& Selection() const { return selection_; }
  QAction* Action(Button button) const;
  QCheckBox* OptionBox(Option option) const;
  QLineEdit* VonDat() const { return vonDat_; }
  QLineEdit* NachDat() const { return nachDat_; }
  QLineEdit* DocNr() const { return docNr_; }
  QTableView* Grid() const { return grid_; }
  projects::TServiceListModel* Model() const { return model_; }
  QSortFilterProxyModel* Proxy() const { return proxy_; }
  QLineEdit* FilterEdit() const { return filter_; }
  QLabel* StatusLabel() const { return status_; }
  QLabel* CountLabel() const { return count_; }
  QLabel* KindLabel() const { return kind_; }
  QTabWidget* Pages() const { return pages_; }
  QFrame* StartPanel() const { return startPanel_; }
  QFrame* ProgressPanel() const { return progressPanel_; }
  QToolBar* Toolbar() const { return toolbar_; }
  TInfo* Log() const { return log_; }
  // The stored path of a key of section "KIE_Pfade" ("KOP_von" ...).
  QString StoredPath(const QString& key) const;
  // The directory of the current data set's project file, ending in "/"; empty until opened.
  const QString& CurrentProjectDirectory() const { return currentDir_; }
  // Focuses a list row (from 0, in the grid's order).
  void FocusRow(int row);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // "&Suchen" beside the source (false) or target (true) directory field.
  void ChooseDirectoryOf(bool target);
  enum class ToolbarState { Start, Delete, Copy, Export, Import };

  void BuildHead(QWidget* parent);
  void BuildStartPanel(QWidget* parent);
  void BuildProgressPanel(QWidget* parent);
  void BuildPages(QWidget* parent);
  void BuildToolbar();
  void SetToolbarState(ToolbarState state);
  bool OpenProjectList();
  void LoadList();
  void PageChanged(int page);
  void RowChanged();
  void SelectionChanged(int focusedRow);
  QString FocusedNumber() const;
  int FocusedRow() const;
  void UpdateCount();
  void ReadPaths();
  void WritePaths();
  QString& PathOf(bool target);
  void EndRun();
  void RunTransfer(projects::TransferMode mode);
  void RunDeletion();
  // The explorer on the new record in the run's target (the window's ShowExplorer hook).
  bool ShowExplorerOnTarget(TVAccess& project);
  bool ConfirmSelection();
  void PointListAtCurrentDataSet();
  QString FirmDigit() const;
  void CloseLater();

  TAUF_ServiceServices services_;
  std::unique_ptr<TBTRVTable> list_;  // FKTSearch
  std::unique_ptr<projects::ProjectTransfer> transfer_;
  std::unique_ptr<projects::ProjectTransferEngine> engine_;
  std::unique_ptr<projects::ProjectDeletion> deletion_;
  TFormPosition* position_ = nullptr;
  TInfo* log_ = nullptr;

  Mode mode_ = Mode::None;
  QStringList selection_;
  // KOP_von, KOP_nach, IMP_von, IMP_nach, EXP_von, EXP_nach
  std::array<QString, 6> paths_;
  QString currentDir_;
  QString currentFile_;  // the current data set's project file
  QString listSource_;
  QString runTarget_;  // the target directory of the run going on
  bool listOpened_ = false;
  bool deletionOpened_ = false;
  bool shown_ = false;
  bool filterMode_ = false;
  bool zoomed_ = false;

  projects::TServiceListModel* model_ = nullptr;
  QSortFilterProxyModel* proxy_ = nullptr;
  QFrame* head_ = nullptr;
  std::map<QString, QLineEdit*> headFields_;
  QLabel* kind_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* count_ = nullptr;
  QFrame* startPanel_ = nullptr;
  QFrame* progressPanel_ = nullptr;
  QLabel* actionLabel_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QTableView* grid_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QLineEdit* vonDat_ = nullptr;
  QLineEdit* nachDat_ = nullptr;
  QLineEdit* docNr_ = nullptr;
  QToolButton* sbDocNr_ = nullptr;
  QToolButton* suchenVon_ = nullptr;
  QToolButton* suchenNach_ = nullptr;
  QLabel* optionsHeading_ = nullptr;
  QFrame* copyOptions_ = nullptr;
  QPushButton* dateButton_ = nullptr;  // the button below the grid
  QAction* dateEntry_ = nullptr;       // the popup menu entry
  std::map<Option, QCheckBox*> options_;
  QToolBar* toolbar_ = nullptr;
  QAction* filler_ = nullptr;
  std::map<Button, QAction*> actions_;
};
