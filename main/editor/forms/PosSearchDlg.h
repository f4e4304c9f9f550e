#pragma once
// TPosSearchDlg ("Positionssuche"): finds a position of the open document by its lot, title and
// position number ("Direktsuche") or by word fragments of its short text
// ("Positionsfragmentsuche") and answers its chain position. The page editor creates it, sets
// the project number and the first chain position, shows it modally and reads Result().
//
// What a caller may rely on:
// - Result() is 0 or the chain position of a position record ("P"): set by a direct search that
//   found the position and by every hit-list row shown; "Be&enden  ", Esc and closing the window
//   reset it to 0.
// - The fragment walk runs in slices from the event loop (no nested message pump): Esc in the
//   search field stops it at once, shows "abgebrochen!" and closes with no result.
// - The dialog reads the chain through a view of its own and writes nothing.
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTimer;
class TFormPosition;
class TForm_Controll;
class TVAccess;

namespace editor {

class TPosFragmentSearch;

class TPosSearchDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMinWidth = 425;
  static constexpr int kMinHeight = 275;
  // Records read per slice of the fragment walk.
  static constexpr int kSlice = 200;

  explicit TPosSearchDlg(TForm_Controll& controll, QWidget* parent = nullptr);
  ~TPosSearchDlg() override;

  // The project number (left-justified to 10 by the caller) and `ErstePos` of its head record.
  void SetProjectNo(const QString& projectNo) { projectNo_ = projectNo; }
  void SetFirstPosition(uint32_t position) { firstPosition_ = position; }
  uint32_t Result() const { return result_; }
  // The beep of a failed direct search; the application's beep when not set.
  std::function<void()> Beep;

  void DirectSearch();
  // Starts the fragment walk over the search field's words; an empty text does nothing.
  void FragmentSearch();
  bool Searching() const { return searching_; }
  // The hit list's row shown in the information pane and taken as the result.
  void ShowRow(int row);

  QLineEdit* LosField() const { return los_; }
  QLineEdit* TitelField() const { return titel_; }
  QLineEdit* PositionField() const { return position_; }
  QLineEdit* SearchField() const { return fragSuch_; }
  QCheckBox* CaseBox() const { return caseBox_; }
  QTableView* Grid() const { return grid_; }
  QStandardItemModel* Hits() const { return hits_; }
  QPlainTextEdit* InfoEdit() const { return info_; }
  QProgressBar* Progress() const { return progress_; }
  QLabel* StatusPanel(int n) const { return panels_[n]; }

 public slots:
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void Beenden();
  void RunSlice();
  // Ends the walk: cancelled or not, the cursor and the status panels.
  void FinishSearch(bool cancelled);
  void AppendHits(size_t from);

  TForm_Controll& controll_;
  std::unique_ptr<TVAccess> tPOSSuch_;
  std::unique_ptr<TPosFragmentSearch> search_;
  TFormPosition* placement_ = nullptr;
  QString projectNo_;
  uint32_t firstPosition_ = 0;
  uint32_t result_ = 0;
  bool searching_ = false;
  bool rowDisplayDetached_ = false;
  size_t hitsShown_ = 0;
  QTimer* slices_ = nullptr;

  QLineEdit* los_;
  QLineEdit* titel_;
  QLineEdit* position_;
  QPushButton* suchen_;
  QCheckBox* caseBox_;
  QLineEdit* fragSuch_;
  QTableView* grid_;
  QStandardItemModel* hits_;
  QPlainTextEdit* info_;
  QProgressBar* progress_;
  QLabel* panels_[3];
  QPushButton* uebernahme_;
  QPushButton* beenden_;
};

}  // namespace editor
