// TProjektTreeForm ("Projektübersicht"): the document tree of one project in a modal window of its
// own, as the sales statistics opens it for the project of its current row.
//
// The opener creates the window, sets ProjectNumber, shows it modally and frees it. The tree is
// built once when the window is shown (the tree window's variant of the project tree) and is not
// refreshed while the window is open; a project that is not found says "Projekt nicht gefunden!"
// and leaves the tree empty and the window open.
//
// The window opens its record views through the table catalogue when it is made and closes them
// when it goes. A double click on a project document shows it in the direct document view in the
// text mode of the header "&Kurztext " / "&Langtext" / "&Alles      "; filed documents open with
// the desktop's program (existing regular files only); purchase orders through the services'
// purchase-order print, which is not built yet.
#pragma once

#include <QChar>
#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

#include "projects/forms/ProjectTreeView.h"

class QButtonGroup;
class QPushButton;
class TForm_Controll;
class TVAccess;

namespace print {
class TReportOutput;
}

class TProjektTreeForm : public QDialog {
  Q_OBJECT

 public:
  // The direct document view shows its pages in output (nullptr: nowhere).
  explicit TProjektTreeForm(TForm_Controll& controll, QWidget* parent = nullptr,
                            print::TReportOutput* output = nullptr);
  ~TProjektTreeForm() override;

  // The project to show: at most 10 characters, set before the window is shown.
  QString ProjectNumber;

  TProjectTreeView* Tree() const { return tree_; }
  // The tree's services; the window sets the direct document view and the text mode.
  ProjectTreeServices& Services() { return tree_->Services(); }

  // The text mode of the header: 'K' "&Kurztext ", 'L' "&Langtext", 'B' "&Alles      ".
  QChar TextMode() const;
  // The views opened (every one of them; else the tree stays empty).
  bool ViewsOpen() const { return viewsOpen_; }

  // The handlers.
  void FormShow();
  void TButtonESCClick();
  // Builds the tree (tree-window variant); says "Projekt nicht gefunden!" for a missing project.
  void BuildProjectTree();
  // The direct document view of the project at position.
  void ShowDirectDocument(const QString& kind, int partialNo, QChar textMode, uint32_t position);

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  bool OpenViews();
  TVAccess& View(int index) const { return *views_[size_t(index)]; }

  TForm_Controll& controll_;
  print::TReportOutput* output_ = nullptr;
  std::vector<std::unique_ptr<TVAccess>> views_;
  bool viewsOpen_ = false;
  bool placed_ = false;
  TProjectTreeView* tree_ = nullptr;
  QButtonGroup* textModes_ = nullptr;
  QPushButton* closeButton_ = nullptr;
};
