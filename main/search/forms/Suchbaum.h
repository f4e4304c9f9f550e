// TSuchbaum: the builder window of the search structures ("Suchbaum/Fragmentsuche", module 10).
// Its tree panel rebuilds the search tree of the materials and services (SBK, SBN); its fragment
// panel writes the fragment index files of the ticked data areas.
//
// What a caller may rely on:
// - Both builds run on workers (TThreadComp) through views of their own, opened on the worker
//   from the settings of the window's views; the window shows their progress as it is handed
//   over, in the order it was made, and refuses to close while one runs. What a worker still
//   hands over once the window is gone is dropped.
// - The tree is built into the reorganisation copies of SBK and SBN under an engine client of
//   its own while the old tree goes on serving. Only a tree built to its end is renamed over the
//   live files, and only once the engine's exclusive open shows that nobody holds them; otherwise
//   the old tree stays and both states read "Abbruch".
// - The fragment index goes through the same walk as the fragment module's (FragmentIndexBuilder),
//   so that both write the same pair.
// - Messages go through the message service; main thread only.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <atomic>
#include <functional>
#include <memory>

#include "VAccess.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class TForm_Controll;
class TThreadComp;
struct TSuchbaumMailbox;

struct TSuchbaumServices {
  TForm_Controll* Controll = nullptr;  // opens the tables; gives RootDir for the index folder
};

class TSuchbaum : public QWidget {
  Q_OBJECT

 public:
  explicit TSuchbaum(TSuchbaumServices services, QWidget* parent = nullptr);
  ~TSuchbaum() override;

  // ---- Handlers of the buttons
  void B_suchbaumClick();
  void SpeedButton1Click();
  void B_FragmentClick();
  void B_StopClick();

  // The tree build after its confirmation.
  void BuildTree();

  // ---- State
  int LinksMat = 0;  // links added by the current tree build
  int LinksLei = 0;
  std::atomic<bool> Abbruch{false};  // cancel request of the tree build
  bool Beschaeftigt = false;         // a build runs; closing is refused
  bool BaumLaeuft = false;           // a tree build runs

  // Called on the tree worker before the words of each record, with the catalogue letter and the
  // records of that catalogue processed so far (tests cancel at a chosen record through it).
  std::function<void(char letter, int processed)> OnTreeRecord;

  // ---- Controls
  QPushButton* B_suchbaum = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QPushButton* B_Fragment = nullptr;
  QPushButton* B_Stop = nullptr;
  QPushButton* EndeButton = nullptr;
  QWidget* TreePanel = nullptr;
  QWidget* FragmentPanel = nullptr;
  QProgressBar* OvcMeter1 = nullptr;
  // The tree panel's rows: materials, services.
  QLabel* WordHeader = nullptr;  // "Suchwort:"
  std::array<QLabel*, 2> CountLabels{};
  std::array<QLabel*, 2> CurrentLabels{};
  std::array<QLabel*, 2> WordLabels{};
  std::array<QLabel*, 2> StateLabels{};
  // The fragment panel.
  QCheckBox* CB_MAT = nullptr;
  QCheckBox* CB_LEI = nullptr;
  QCheckBox* CB_FRM = nullptr;
  QCheckBox* CB_GER = nullptr;
  QCheckBox* CB_LHA = nullptr;
  QCheckBox* CB_FKT = nullptr;
  QCheckBox* CB_ADR = nullptr;
  QCheckBox* CBLT = nullptr;
  QCheckBox* CBNrKey = nullptr;
  std::array<QLabel*, 3> StatusPanels{};

  // ---- Table views
  TVAccess MAT_SB{"MAT_SB"};
  TVAccess LEI_SB{"LEI_SB"};
  TVAccess LTX_SB{"LTX_SB"};
  TVAccess GER_SB{"GER_SB"};
  TVAccess FRM_SB{"FRM_SB"};
  TVAccess LHA_SB{"LHA_SB"};
  TVAccess FKT{"FKT"};
  TVAccess ADR{"ADR"};
  TVAccess SUB_Key{"SUB_Key"};
  TVAccess SUB_Nr{"SUB_Nr"};

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  struct TreeJob;
  struct TreeProgress;
  struct FragmentJob;
  struct FragmentProgress;

  void BuildUi();
  void ShowTreePanel();
  // On the workers; they touch nothing of the window but hand reports to the mailbox.
  void TreeExecute(TThreadComp& worker, TreeJob& job, TSuchbaumMailbox& mailbox);
  void TreeTerminating();
  void ShowTreeProgress(const TreeProgress& progress);
  void TreeFinished();
  bool PrepareTreeCopies(TreeJob& job);
  bool SwapTree(const TreeJob& job);
  void RemoveTreeCopies(const TreeJob& job);
  void FragmentExecute(TThreadComp& worker, FragmentJob& job, TSuchbaumMailbox& mailbox);
  void FragmentTerminating();
  void ShowFragmentProgress(const FragmentProgress& progress);
  // Runs what the workers handed over, in order (main thread).
  Q_INVOKABLE void ServeReports();

  TSuchbaumServices services_;
  TThreadComp* treeThread_ = nullptr;
  TThreadComp* fragmentThread_ = nullptr;
  std::shared_ptr<TreeJob> treeJob_;
  std::shared_ptr<FragmentJob> fragmentJob_;
  std::shared_ptr<TSuchbaumMailbox> mailbox_;
  bool shown_ = false;
};
