// TDebugForm: the service window that shows a project's chain record by record, marks the records
// that break the chain's rules and lets a service user mend the links by hand.
//
// The caller hands over a position view of the chain file and the project view (both open and
// owned by the caller, the project view on the project's record when a project number is given),
// the project's first position as text and the project number (empty: the user types one). On
// showing, a given number walks the chain at once; without one the entry panel asks for it.
//
// What a caller may rely on:
// - Walks run in slices from the event loop (a zero timer), so "Abbruch" is seen while one runs;
//   Walking() tells whether one is under way. The chain walk follows projects::ChainWalker and so
//   ends at the first position already shown, with or without the link check.
// - Each row remembers the position it was read from; an edit of its link and key cells is written
//   into that record (after "Änderung speichern?!"), and the row shows what the file then holds.
//   A store that fails says so with its status. Nothing is locked.
#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTableWidget;
class TVAccess;

namespace projects {
class ChainWalker;
class VAccessChainSource;
}  // namespace projects

class TDebugForm : public QDialog {
  Q_OBJECT

 public:
  // The grid's columns; "KZ" to "POSNR" are the fields an edit may write.
  enum Column { kKZ, kVor, kSelbst, kNaechst, kKommNr, kLosNr, kTitelNr, kPosNr, kArt, kInfo };
  static constexpr int kColumnCount = 10;

  TDebugForm(TVAccess& positions, TVAccess& project, const QString& firstPosition,
             const QString& projectNumber, QWidget* parent = nullptr);
  ~TDebugForm() override;

  // Row count back to none, the header in place.
  void ResetGrid();
  // Walks the chain from the first position ("&Kettung").
  void WalkChain();
  // Lists the project's chain records in the order of the position view's current key ("PosKey").
  void WalkByKey();
  bool Walking() const { return walking_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ProjectEntered();
  void ChangeFirstPosition();
  // Appends the current record of the position view, read at position, and tests it.
  void AddRow(uint32_t position);
  // The row's cells "KZ" to "ART" from the position view's record buffer.
  void FillRow(int row);
  void CellEditStarted(int row, int column);
  void CellEdited(int row, int column);
  uint32_t RowPosition(int row) const;

  // Runs step in slices until it answers false or a stop is requested.
  void StartWalk(std::function<bool()> step);
  void RunSlice();
  void EndWalk();

  void Inform(const QString& text);
  void InformNotStored(int16_t status);
  // A link cell or the first position holds no record position.
  void InformNoPosition(const QString& text);

  TVAccess& positions_;
  TVAccess& project_;
  uint32_t firstPosition_ = 0;
  QString projectNumber_;

  QWidget* entryPanel_;
  QLineEdit* projectEdit_;
  QCheckBox* checkChain_;
  QLineEdit* firstPositionEdit_;
  QLabel* firstPositionShown_;
  QTableWidget* grid_;

  QTimer sliceTimer_;
  std::function<bool()> step_;
  std::unique_ptr<projects::VAccessChainSource> source_;
  std::unique_ptr<projects::ChainWalker> walker_;
  bool walking_ = false;
  bool stopRequested_ = false;
  QString cellBeforeEdit_;
  int16_t lastStatus_ = 0;
};
