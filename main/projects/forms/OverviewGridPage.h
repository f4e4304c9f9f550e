// What the two result pages of the project overview ("Auswertung", "Abgrenzung") share: the grid
// over the result table (a tree view with the group rows, the footer with the sums, the row
// colours), its popup menu and column editor, its layout files, its report preview and its
// files. Each page adds its inputs above the grid and its computation.
//
// The window that hosts the pages hands both the same services: its views, its engine, the
// result table they share, and the dialogs. The pages borrow all of it; they open nothing
// themselves. Messages go through the message service.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

#include "calc/core/KalkSettings.h"
#include "projects/core/OverviewEvaluation.h"
#include "projects/core/OverviewGridLayout.h"

class MessageService;
class QAction;
class QDialog;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QTreeView;
class QVBoxLayout;
class TBTRVTable;
class TForm_Controll;
class TPos_Kalk;
class TProjAuswDruck;
class TVAccess;

namespace print {
struct TPrinters;
class TReportOutput;
}  // namespace print

struct TProjektviewResultServices {
  TVAccess* Projects = nullptr;    // FKTP
  TVAccess* Positions = nullptr;   // POSP
  TVAccess* Lines = nullptr;       // ZAHLP
  TBTRVTable* Bookings = nullptr;  // BEL, opened on first use through OpenBookings
  std::function<bool(TBTRVTable&)> OpenBookings;
  TPos_Kalk* Engine = nullptr;
  // The result table both pages share; unset: the page keeps its own.
  projects::OverviewResults* Results = nullptr;
  // nullptr: the current message service.
  MessageService* Messages = nullptr;

  // The form folder (Pfad9) and the print dialog of " Ausgabe"; without Controll and Settings
  // " Ausgabe" does nothing.
  TForm_Controll* Controll = nullptr;
  const calc::KalkSettings* Settings = nullptr;
  // Shows the set-up print dialog; unset: modally.
  std::function<void(TProjAuswDruck& dialog)> ShowPrintDialog;
  // The printers the print dialog shares; unset: its own.
  print::TPrinters* Printers = nullptr;
  // Where the grid's and the print dialog's previews and prints go; unset: nowhere.
  print::TReportOutput* Output = nullptr;

  // File dialogs; empty answer: cancelled. Unset: the desktop's dialogs. filter in Qt's form,
  // suffix without the dot.
  std::function<QString(QWidget* parent, const QString& caption, const QString& folder,
                        const QString& filter, const QString& suffix, const QString& proposed)>
      ChooseSaveFile;
  std::function<QString(QWidget* parent, const QString& caption, const QString& folder,
                        const QString& filter)>
      ChooseOpenFile;
};

class TOverviewGridPage : public QWidget {
  Q_OBJECT

 public:
  ~TOverviewGridPage() override;

  // " Ausgabe" on this page: the print dialog set up for the page.
  virtual void Output() = 0;
  // ClearResults: the shared result table emptied (the window calls it when a result page is
  // entered).
  void ClearResults();

  projects::OverviewResults& Results() const { return *results_; }
  projects::OverviewGridModel& Model() const { return *model_; }
  QTreeView* Grid() const { return grid_; }
  QMenu* PopupMenu() const { return menu_; }
  QProgressBar* Progress() const { return progress_; }
  // The column editor while it is open, else nullptr.
  QDialog* ColumnEditor() const { return columnEditor_; }
  // The footer's text under a field's column ("" when it has none).
  QString FooterText(projects::OverviewField field) const;

  // The layout file and its section ("Tabellendarstellung laden" and "speichern" set the file).
  const QString& LayoutFile() const { return layoutFile_; }
  void SetLayoutFile(const QString& file) { layoutFile_ = file; }
  const QString& LayoutSection() const { return layoutSection_; }
  void SetLayoutSection(const QString& section) { layoutSection_ = section; }
  // The grid's layout as shown, and a layout applied to it.
  projects::OverviewGridLayout CurrentLayout() const;
  void ApplyLayout(const projects::OverviewGridLayout& layout);
  // Loads the layout file's section; a missing file or section changes nothing, a file that
  // cannot be read is reported. True when a layout was loaded.
  bool LoadLayout();
  bool SaveLayout();

  // ---- The popup menu's items
  void ToggleColumnEditor();
  void LoadLayoutClick();
  void SaveLayoutClick();
  void ExpandGroups();
  void CollapseGroups();
  // The report preview; more than 1000 top-level rows ask first.
  void PreviewClick();
  void SaveAsHtml();
  void SaveAsExcel();
  void SaveAsText();

 protected:
  // base: the stem of the files proposed ("Projektauswertung").
  TOverviewGridPage(const projects::OverviewGridDefinition& definition,
                    TProjektviewResultServices services, const QString& base, QWidget* parent);

  // The page's layout: the inputs go above the grid, the progress bar lies between.
  QVBoxLayout* PageLayout() const { return layout_; }
  MessageService& Messages() const;
  projects::OverviewViews Views() const;
  // The end of a computation: the left-out dates and an error told, in that order.
  void Report(const projects::OverviewOutcome& outcome, const QString& caption);

  TProjektviewResultServices services_;

 private:
  void Regrouped();
  void SaveAs(const QString& extension, const QString& filter, const QString& suffix);
  void ShowError(const QString& text);
  void ColumnEditorChanged();
  void FillColumnEditor();
  void MoveEditorColumn(int step);
  void GroupEditorColumn();
  void SetColumnHidden(int column, bool hidden);
  void UpdateFooter();

  QString base_;
  QString layoutFile_;
  QString layoutSection_;
  std::unique_ptr<projects::OverviewResults> ownResults_;
  projects::OverviewResults* results_ = nullptr;
  projects::OverviewGridModel* model_ = nullptr;
  QVBoxLayout* layout_ = nullptr;
  QTreeView* grid_ = nullptr;
  QWidget* footer_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QMenu* menu_ = nullptr;
  QPointer<QDialog> columnEditor_;
  QListWidget* editorList_ = nullptr;
  // The widths of hidden columns, which the header does not keep readable.
  std::map<int, int> hiddenWidths_;
  bool fillingEditor_ = false;
};
