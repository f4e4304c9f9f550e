#pragma once
// The quantity table of the partial invoice selection window: the clicked project's positions
// with the offer quantity and partial invoices "T01" to "T40", a progress bar while they load or
// are stored, and the button that releases the next partial invoice (the window puts it on its
// bottom panel). Entering the table loads all positions, leaving it stores the changed quantities,
// a click on a column heading chooses the column to print.
// F8 opens the measurement of the active row's position through OpenMeasurement; the row then
// takes the quantities the measurement stored.

#include <QWidget>
#include <cstdint>
#include <functional>
#include "documents/core/PartialRelease.h"
#include "documents/forms/PrintSelection.h"

class QAbstractButton;
class QProgressBar;
class QPushButton;
class QTableView;
class TForm_Controll;
class TVAccess;

namespace print {

class TPartialReleaseModel;

class TPartialReleasePanel : public QWidget {
 public:
  explicit TPartialReleasePanel(TForm_Controll& controll, QWidget* parent = nullptr);
  ~TPartialReleasePanel() override;

  // F8; unset: F8 does nothing.
  TOpenMeasurement OpenMeasurement;

  // The window's calls; project is its list's view standing on the clicked project.
  void ProjectClicked(TVAccess& project);
  // The partial invoice to print, or -1 after a message.
  int PartialInvoiceToPrint(TVAccess& project);
  void Closing(TVAccess& project);
  QAbstractButton* NextButton() const;

  // What the focus, the button and the headings run.
  void OvcTable1Enter();
  void OvcTable1Exit();
  void SBnTRClick();
  void HeaderClicked(int column);
  // F8 on the table.
  void OpenRowMeasurement();

  TPartialRelease& Release() { return release_; }
  QTableView* OvcTable1() const { return table_; }
  QProgressBar* ProgressBar() const { return progress_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FocusChanged(QWidget* old, QWidget* now);
  bool InTable(const QWidget* widget) const;
  void RowEntered(int row);

  TPartialRelease release_;
  TVAccess* project_ = nullptr;
  TPartialReleaseModel* model_ = nullptr;
  QTableView* table_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* next_ = nullptr;
  // A message box takes the focus and gives it back: no enter or exit of its own then.
  bool busy_ = false;
};

}  // namespace print
