// TKalkGroupPanel: the pages "Gruppen" and "Deckung" of the calculation editor. It owns three
// widgets that the editor window places on its pages: the group grid GRPTable with its level tabs
// TabSetGRP ("Gruppen"), the shared panel PanelGRP (both pages) and the coverage list ListBox1
// with its level tabs TabSetDEK ("Deckung"). The arithmetic is KalkGroupSheet's and
// KalkCoverageSheet's; this class only moves values between them and the widgets.
//
// What a caller may rely on:
// - LoadGroupList puts the panel on the group page, FillCoverage on the coverage page (SetPage
//   does it by itself). The window sets the caption of LabelFD, the masks and enabled state of
//   GRP_FN1..GRP_FN5 and GRP_FNges, and the visibility of Label46 and ZeitGD per page.
// - Leaving GRP_FN<k> with the value it was shown with changes nothing; a changed value is a new
//   factor on the group page and a wanted coverage per hour on the coverage page.
// - The level tabs change the background calculation's level through the sheets; host.SetLevel
//   is told the new level afterwards (the module already stands on it), so the editor follows.
// - The widgets are created without a parent; whoever re-parents them may delete them. Those
//   still alive are deleted with this object.
// Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <memory>
#include <optional>

#include "calc/core/KalkSheets.h"
#include "calc/forms/KalkSheetHost.h"

class QLabel;
class QListWidget;
class QMenu;
class QTabBar;
class QTableView;
class QWidget;
class TOvcPictureField;

namespace calc {

class KalkGroupModel;

class TKalkGroupPanel : public QObject {
  Q_OBJECT

 public:
  // Page codes of the editor this panel serves.
  static constexpr int kPageGroups = 5;
  static constexpr int kPageCoverage = 6;

  // host.Store must be set and outlive the panel; host.EndMult too when set.
  explicit TKalkGroupPanel(KalkSheetHost host, QObject* parent = nullptr);
  ~TKalkGroupPanel() override;

  // GRPTable with TabSetGRP; PanelGRP; ListBox1 with TabSetDEK.
  QWidget* GroupTable() const { return groupTable_; }
  QWidget* PanelGRP() const { return panel_; }
  QWidget* CoverageList() const { return coverageList_; }

  // The page the panel stands on (5 or 6): what leaving GRP_FN<k> means, the hint and pop-up of
  // GRP_FNges.
  void SetPage(int code);
  int Page() const { return page_; }

  // "Gruppen" shown: the group rows rebuilt, row (0-based; outside the list: the first) entered.
  void LoadGroupList(int row);
  // Leaving "Gruppen" or closing: pending new factors of the entered row are applied.
  void CommitGroups();
  // "Deckung" shown: the list of project, lots and titles, the project's coverage.
  void FillCoverage();
  // Leaving "Deckung" or closing: pending coverages applied.
  void CommitCoverage();
  // ZeitGD again in the editor's time display mode.
  void ShowCoverageTime();

  const KalkGroupSheet& Groups() const { return groups_; }
  const KalkCoverageSheet& Coverage() const { return coverage_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The columns of PanelGRP's fields: N, F, B, D, FN, BN by cost row 1..7, index 8 the total.
  enum Column { kN, kF, kB, kD, kFN, kBN, kColumns };

  void BuildGroupTable();
  void BuildPanel();
  void BuildCoverageList();
  TOvcPictureField* Field(const QString& name, const char* mask, bool editable);

  const GroupPanel& ShownPanel() const;
  void FillPanel();
  void SetField(TOvcPictureField* field, std::optional<double> value);
  void ShowGroupGrid();
  void NewFactorLeft(int kind);

  void GroupRowChanged(int current, int previous);
  void GroupLevelChanged(int index);
  void CoverageEntryChosen(int entry);
  void CoverageLevelChanged(int index);
  void ShowCoverageList();
  void ShowCoverageMenu(const QPoint& global);
  void SetLevelTab(QTabBar* tabs);
  void FocusTabs(QTabBar* tabs);
  void FollowLevel(int level);

  KalkSheetHost host_;
  KalkMultipliers noEndMult_ = {};
  KalkGroupSheet groups_;
  KalkCoverageSheet coverage_;
  int page_ = kPageGroups;
  // Guards the widgets' signals while the panel itself moves the selection or the tabs.
  bool filling_ = false;

  QPointer<QWidget> groupTable_, panel_, coverageList_;
  QTableView* grid_ = nullptr;
  KalkGroupModel* model_ = nullptr;
  QTabBar* tabSetGRP_ = nullptr;
  QTabBar* tabSetDEK_ = nullptr;
  QListWidget* listBox1_ = nullptr;
  QLabel* labelFD_ = nullptr;
  QLabel* label46_ = nullptr;
  QLabel* zeitGD_ = nullptr;
  QMenu* fnGesMenu_ = nullptr;
  std::array<std::array<TOvcPictureField*, kTotalsRows + 2>, kColumns> fields_{};
  // What GRP_FN1..GRP_FN5 showed when they were filled (an empty field: none).
  std::array<std::optional<double>, kCostKinds + 1> shownFN_{};
};

}  // namespace calc
