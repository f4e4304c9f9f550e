// TSearchFkt ("Projekte suchen..."): the modal project chooser of the suite. It finds a project by
// key (project number, customer search term, site), through the project fragment index or through
// the text of one of its positions; in the copy and selection modes it then shows the project's
// tree (and, for purchase orders, its material list).
//
// Calling protocol: create the window owned by the caller; set the mode fields; show it modally;
// read the results; free it. A caller with AuswahlBehalten keeps it and shows it again, reading
// Auswahl after each showing.
//
// What a caller may rely on:
// - GetKommNr is the chosen project's Key (10 characters, blank-padded), empty when the window
//   was left without a choice ("Beenden", Escape); callers trim it. ZielPos is the chain position
//   of a position hit chosen, else 0. After a choice FKTSuch stands on the chosen project.
// - A project fragment hit is taken only when its record reads back and carries the hit's
//   number; otherwise "Datensatz nicht gefunden! Fragmentdatei bitte aktualisieren." and nothing
//   is chosen. A click on a hit already chooses it for the close box.
// - The position text search runs on a worker; Escape in the search field ends it. A text without
//   words searches nothing.
// - The tree's lock on the project record only tests for another workstation ("Datensatz wird
//   bearbeitet!!"); it is released when the showing ends. Moving through position hits locks
//   nothing.
// - The copy button ("&Kopieren") in Kopiermodus replaces TForm_Controll::CopyList with Auswahl,
//   stores the copy options and sets LetzteQuellKommNr; with StkKopie a Shift click on a position
//   closes at once with its one "P;" entry. The window closes after the copy in every mode.
// - While the tree is built every close request asks "Baumerstellung abbrechen!?" and is refused
//   whatever the answer; the next one closes.
// - In DispoModus the first tree of a showing switches to the material list by itself. In
//   OnDispoUebernahme the caller reads MaterialList()->SelectedRows(), in OnPreisUebernahme the
//   whole list (MaterialList()->MatListe()); UebernahmeErfolgt is set before either is invoked.
// - Messages go through the message service; main thread only.
#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "projectdata/core/SearchWindowTypes.h"
#include "search/core/PositionSearch.h"

namespace search {
class TMatListe;
}

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTableView;
class QTextEdit;
class QToolButton;
class QWidget;
class TBTR_ListBox;
class TCopyOptionsPanel;
class TForm_Controll;
class TFormPosition;
class TFragSearch;
class TFragmentHitModel;
class TMaterialListPanel;
class TPositionTreePanel;
class TThreadComp;
class TVAccess;
class TTabStopDelegate;
struct TPositionSearchShared;

// The position hits (`KommNr`, `PosNr`, `Bez1`, `Bez2`, `Preis`; `selbst` kept per row).
class TPositionHitModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void Clear();
  void Append(std::vector<docsearch::TPositionHit>&& hits);
  int Count() const { return int(hits_.size()); }
  const docsearch::TPositionHit& Hit(int row) const { return hits_[size_t(row)]; }

 private:
  std::vector<docsearch::TPositionHit> hits_;
};

class TSearchFkt : public QDialog {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(TSearchFkt& sender)>;

  // The views the window shows.
  enum class TView { KeySearch, ProjectFragments, PositionFragments, Tree, MaterialList };

  static constexpr int kMinWidth = 665;
  static constexpr int kMinHeight = 203;

  explicit TSearchFkt(TForm_Controll& controll, QWidget* parent = nullptr);
  ~TSearchFkt() override;

  // ---- Mode fields, set between creation and showing
  // 0: choose a project; 'M' selection for a measurement print; 'P' selection of positions.
  char Modus = 0;
  bool Kopiermodus = false;
  bool StkKopie = false;
  bool DispoModus = false;
  bool FuerBestellung = false;
  bool Stk2Stufig = false;
  bool AuswahlBehalten = false;
  // With Modus: the project record to open at once.
  uint32_t VorwahlPos = 0;
  // The lock the tree reads the project record with: 200 (single record, no wait) where more
  // than one workstation works, else 0.
  uint16_t LockBias = 200;
  TNotifyEvent OnDispoUebernahme;
  TNotifyEvent OnPreisUebernahme;

  // ---- Results
  // The chosen project's Key as stored (blank-padded), empty without a choice.
  void GetKommNr(QString& kommNr) const { kommNr = kommNr_; }
  QString GetKommNr() const { return kommNr_; }
  uint32_t ProjektPos = 0;
  uint32_t ZielPos = 0;
  double RechDatum = 0;
  // The marked tree entries, one "kind;position" line each ("L;", "T;", "P;", "X;", "p;", "s;").
  // The tree panel fills it; the entry type is the panel's line text.
  QStringList Auswahl;
  bool Uebernommen = false;
  bool UebernahmeErfolgt = false;

  // ---- Operations
  // Takes the project record at position as the choice.
  void SelectProject(uint32_t position);
  // The information panel from FKTSuch's current record.
  void ShowProjectInfo();
  // The views' buttons: SB_Key (1), SB_ProjFrag (2), SB_PosFrag (3).
  void ShowKeySearch();
  void ShowProjectFragments();
  void ShowPositionFragments();
  // Return in the position search field: the search on the worker; Escape ends it.
  void SearchPositions();
  void CancelPositionSearch();
  bool PositionSearchRunning() const;
  // The current position hit in the information panel.
  void ShowPositionHit();
  // "Übernahme".
  void Uebernahme();
  // "Beenden".
  void Beenden();
  // "< Projektauswahl": back from the tree to the key search.
  void BackToProjects();
  // "&Kopieren" / "Über&nahme" of the tree: the copy in Kopiermodus, then the window closes.
  void Kopieren();
  // "Selektion Dispoliste" / "Selektion Positionsliste": between the tree and the material list.
  void SwitchDispoList();

  TView View() const { return view_; }
  TVAccess& FKTSuch() const { return *fkt_; }

  // ---- Parts, also for tests
  TBTR_ListBox* FKTListe() const { return list_; }
  QTextEdit* InfoEdit() const { return info_; }
  QLineEdit* SFKTKommNr() const { return kommNrField_; }
  QLineEdit* SFKTName() const { return nameField_; }
  QLineEdit* SFKTBaustelle() const { return siteField_; }
  QCheckBox* SortBox() const { return sortBox_; }
  QCheckBox* GrossKleinBox() const { return caseBox_; }
  QToolButton* SB_Key() const { return sbKey_; }
  QToolButton* SB_ProjFrag() const { return sbProjFrag_; }
  QToolButton* SB_PosFrag() const { return sbPosFrag_; }
  QLineEdit* FragSuch() const { return fragField_; }
  QListView* ListBoxFrag() const { return fragList_; }
  QTableView* GridPosFrag() const { return posGrid_; }
  TPositionHitModel* PosFragHits() const { return posHits_; }
  QPushButton* UebernahmeButton() const { return uebernahme_; }
  QPushButton* KopierenButton() const { return kopieren_; }
  QPushButton* BeendenButton() const { return beenden_; }
  QPushButton* FragUpdateButton() const { return fragUpdate_; }
  QPushButton* ProjektauswahlButton() const { return back_; }
  QPushButton* DispoButton() const { return dispo_; }
  QStatusBar* StatusBar() const { return status_; }
  QProgressBar* Meter() const { return meter_; }
  TFragSearch* FragModule() const { return frag_; }
  QString StatusPanel(int n) const;

  // The tree, the copy options and the material list (the order window reads the selected rows
  // of the list in OnDispoUebernahme, all of them in OnPreisUebernahme).
  QWidget* TreeSlot() const { return treeSlot_; }
  QWidget* MaterialListSlot() const { return matSlot_; }
  QWidget* CopyOptionsSlot() const { return optionsSlot_; }
  TPositionTreePanel* Tree() const { return tree_; }
  TCopyOptionsPanel* CopyOptions() const { return options_; }
  TMaterialListPanel* MaterialList() const { return matList_; }
  // The hint line above the material list.
  QLabel* DispoHint() const { return dispoHint_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildWidgets();
  void SetView(TView view);
  void KeyFieldEntered(int key);
  void KeyFieldChanged(int key);
  void ShowListFrom(int key, const QString& text);
  void SortClicked();
  void ListClicked();
  void ListChosen();
  void FragHitClicked();
  void FragHitChosen();
  // Reads FKTSuch at a fragment hit; false with the message when it is not the hit's project.
  bool ReadFragHit(uint32_t position, const QString& kommNr);
  void OpenTree();
  void TreeBuilt();
  void TreeSelectionChanged();
  void BuildMaterialList(search::TMatListe& list, bool matPreis);
  // Asks the tree's cancel question while it is built; false refuses the close.
  bool MayClose();
  QString SettingsFile() const;
  void PositionSearchReport();
  void PositionSearchEnded();
  void SetStatus(int panel, const QString& text);
  void ReadSettings();
  void WriteSettings();
  void ReleaseLock();

  TForm_Controll& controll_;
  std::unique_ptr<TVAccess> fkt_;
  std::unique_ptr<TVAccess> pos_;
  // tLOSSuch, tTTLSuch, tRTFSuch, tPTXSuch: with a tree; tPMASuch: with StkKopie or DispoModus.
  std::unique_ptr<TVAccess> lot_, title_, rtf_, ptx_, pma_;
  TFormPosition* position_ = nullptr;
  TFragSearch* frag_ = nullptr;
  TFragmentHitModel* fragHits_ = nullptr;
  TTabStopDelegate* fragDelegate_ = nullptr;
  TThreadComp* posThread_ = nullptr;
  std::shared_ptr<TPositionSearchShared> posShared_;
  TPositionHitModel* posHits_ = nullptr;

  TBTR_ListBox* list_ = nullptr;
  QTextEdit* info_ = nullptr;
  QLineEdit* kommNrField_ = nullptr;
  QLineEdit* nameField_ = nullptr;
  QLineEdit* siteField_ = nullptr;
  QCheckBox* sortBox_ = nullptr;
  QCheckBox* caseBox_ = nullptr;
  QToolButton* sbKey_ = nullptr;
  QToolButton* sbProjFrag_ = nullptr;
  QToolButton* sbPosFrag_ = nullptr;
  QLineEdit* fragField_ = nullptr;
  QListView* fragList_ = nullptr;
  QTableView* posGrid_ = nullptr;
  QLabel* fragCaption_ = nullptr;
  QWidget* keyPanel_ = nullptr;
  QWidget* fragPanel_ = nullptr;
  QWidget* treeSlot_ = nullptr;
  QWidget* matSlot_ = nullptr;
  QWidget* optionsSlot_ = nullptr;
  TPositionTreePanel* tree_ = nullptr;
  TCopyOptionsPanel* options_ = nullptr;
  TMaterialListPanel* matList_ = nullptr;
  QLabel* dispoHint_ = nullptr;
  QPushButton* dispo_ = nullptr;
  QPushButton* uebernahme_ = nullptr;
  QPushButton* kopieren_ = nullptr;
  QPushButton* beenden_ = nullptr;
  QPushButton* fragUpdate_ = nullptr;
  QPushButton* back_ = nullptr;
  QStatusBar* status_ = nullptr;
  QLabel* panels_[3] = {};
  QProgressBar* meter_ = nullptr;

  TView view_ = TView::KeySearch;
  QString kommNr_;
  // The key of the last field used (5, 6, 7) and its untrimmed text, for the return from the tree.
  int lastKey_ = 6;
  QString lastText_;
  bool locked_ = false;
  bool restoring_ = false;
  // The tree was opened from a position hit: its node is selected and no parts list is shown.
  bool fromPositionHit_ = false;
  // In DispoModus the first built tree of a showing switches to the material list by itself.
  bool dispoSwitched_ = false;
  bool emptying_ = false;
  bool posCancelled_ = false;
  // From the start of a position search until its end was reported to the main thread.
  bool posRunning_ = false;
};

// The window for the main program's callers: owned by parent, modes left to the caller.
TSearchFkt* CreateSearchFkt(TForm_Controll& controll, QWidget* parent);

// The position tree as the document print reaches it: in mode 'P' on the project, the choice
// kept between showings.
search::TPositionTreeAccess PositionTreeAccess();
