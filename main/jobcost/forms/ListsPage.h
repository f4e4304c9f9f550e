// The page "Listen" of the post-calculation window: the list kinds on the tab "Auswahl" (at most
// one down), the firm's layouts of the chosen kind in the layout chooser, the report in the
// embedded preview, its print with the window's printer settings (tab "Drucker") and its export.
// The lists read views of their own; the project comes from the window's choice.
//
// What a caller may rely on:
// - A layout that does not load or holds no report, a run that fails and a print that fails end
//   with a message naming the reason; nothing goes out then.
// - "Exportieren" is enabled only after a preview and disabled again after each export.
// - "Kostentabelle" prints the cost page's rows as its grid shows them; it is enabled while that
//   page has rows.
#pragma once

#include <QPrinter>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "jobcost/core/Disposition.h"
#include "jobcost/core/EvaluationPrint.h"
#include "jobcost/forms/CostPage.h"
#include "report/forms/QRStandardPreview.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class TForm_Controll;
class TPos_Kalk;
class TVAccess;
namespace print {
class TPrintSettingsPanel;
class TReportOutput;
class TWKGetReport;
class TWKGetReportPanel;
class TWKQuickRep;
}  // namespace print

namespace jobcost {

struct TListsPageServices {
  TForm_Controll* Controll = nullptr;
  // The window's printer settings, shown on the tab "Drucker" (the page takes it as a child).
  print::TPrintSettingsPanel* PrintPanel = nullptr;
  // Where a print goes on a printer without trays; absent: nowhere.
  print::TReportOutput* Output = nullptr;
  // The embedded preview's dialogs (the export's save dialog); empty: the desktop's.
  print::TPreviewHooks PreviewHooks;
  // The summary panel's basis as last shown (true: invoiced) and the copper box of the
  // statistics; absent: offered, without copper.
  std::function<bool()> InvoicedBasis;
  std::function<bool()> WithCopper;
  // The cost page's rows for "Kostentabelle"; absent: the kind stays disabled.
  std::function<TCostListData()> CostList;
};

class TListsPage : public QWidget {
  Q_OBJECT

 public:
  explicit TListsPage(TListsPageServices services, QWidget* parent = nullptr);
  ~TListsPage() override;

  // The project the lists print (0: none chosen); the disposition rows are built for it.
  void SetProject(uint32_t projectPosition);
  // EnablePrintChoices.
  void EnablePrintChoices();

  // The handlers.
  void ListButtonClick(TListKind kind);  // JournalDruckButtonClick
  void ViewBtClick();
  void PrintClick();
  void ExportBTClick();
  void ZoomClick();
  void PageClick(int delta);
  // The chosen layout loaded and made ready to run; nullptr (after the message) when none.
  print::TWKQuickRep* PreparePrint();

  // A report runs for the preview: the window's side bar waits.
  bool PreviewRunning() const { return previewRunning_; }

  // What the tests look at.
  QToolButton* ListButton(TListKind kind) const { return buttons_[size_t(kind)]; }
  QToolButton* AccountSortButton() const { return kontoSort_; }
  QCheckBox* WithoutZeroBox() const { return withoutZero_; }
  QWidget* ParameterPanel() const { return paramPanel_; }
  print::TWKGetReport& Chooser() const;
  print::TQRStandardPreview* Preview() const { return preview_; }
  QPushButton* ViewButton() const { return view_; }
  QPushButton* PrintButton() const { return print_; }
  QPushButton* ExportButton() const { return export_; }
  QLabel* DruckLabel() const { return druckLabel_; }
  const TEvaluationListRun* LastRun() const { return run_.get(); }
  const std::vector<TDispoRow>& DispoRows() const { return dispo_.Rows(); }

 private:
  std::optional<TListKind> Chosen() const;
  void SetRunButtons(bool enabled);
  void BusyState(const QString& label);
  void IdleState();
  void ClearPreview();
  // The report run into pages; false after the message.
  bool RunReport(print::TWKQuickRep& report, print::TReportPages& pages);
  TListSource SourceOf(TListKind kind);
  void Error(const QString& text) const;

  TListsPageServices services_;
  TForm_Controll& controll_;
  std::unique_ptr<TVAccess> fkt_, pos_, mat_, pma_, lma_, bel_;
  std::unique_ptr<TPos_Kalk> engine_;
  std::unique_ptr<TEvaluationListRun> run_;
  TDispositionList dispo_;
  uint32_t project_ = 0;
  QString projectKey_;
  bool previewRunning_ = false;
  QPrinter printer_;
  print::TMailFolder mailFolder_;

  std::array<QToolButton*, 7> buttons_{};
  QToolButton* kontoSort_ = nullptr;
  QWidget* paramPanel_ = nullptr;
  QCheckBox* withoutZero_ = nullptr;
  print::TWKGetReportPanel* chooserPanel_ = nullptr;
  QPushButton *view_ = nullptr, *print_ = nullptr, *export_ = nullptr;
  QToolButton *zoom_ = nullptr, *prev_ = nullptr, *next_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* druckLabel_ = nullptr;
  QVBoxLayout* previewHost_ = nullptr;
  print::TQRStandardPreview* preview_ = nullptr;
};

}  // namespace jobcost
