// TMahnPrint: the window "Mahnungen" that prints the dunning letters of the overdue outgoing open
// items. "Auswahl" chooses the layout (data area "Mahnung") and the options, "Mahntexte" edits
// the intro and closing texts of the three levels (saved when the editor is left), "Drucker"
// holds the print settings panel of the form "Mahnung".
//
// "&Anzeigen" previews the letters with the level the print would write and stores nothing.
// "&Drucken" prints them and only then writes the dunned items; a print that did not complete
// writes nothing and says so. After a completed print "Mahnstufe erhöhen" is unticked, so that
// printing again does not raise the level twice.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "receivables/core/Dunning.h"
#include "report/core/ReportPages.h"
#include "report/forms/PrintSettingsPanel.h"

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class TForm_Controll;
class TVAccess;

namespace print {
class TReportOutput;
class TWKGetReportPanel;
}  // namespace print

struct TMahnPrintServices {
  TForm_Controll* Controll = nullptr;
  // Where the preview and the print go; unset: nowhere (the buttons do nothing).
  print::TReportOutput* Output = nullptr;
  // Prints the pages; false (with the reason in error when there is one) when the print did not
  // complete. Unset: the printer panel's print, else Output's, which reports its failures itself.
  std::function<bool(const print::TReportPages& pages, QString& error)> Print;
  // The print settings panel of the form "Mahnung" on "Drucker", which sets the report's printer
  // settings and prints unless Print is set; unset: the page is disabled and the report keeps its
  // settings.
  std::optional<print::TPrintSettingsServices> PrinterPanel;
  // Today as a day number; unset: the clock's.
  std::function<double()> Today;
};

class TMahnPrint : public QDialog {
  Q_OBJECT

 public:
  explicit TMahnPrint(TMahnPrintServices services, QWidget* parent = nullptr);
  ~TMahnPrint() override;

  // Shows "Auswahl" and selects the sort (0 to 4).
  void SelectSort(int sort);
  // The options as the window shows them.
  receivables::TDunningOptions Options() const;

  void FormShow();
  void TButtonPrintClick();
  void TButtonPreviewClick();
  // Level header of "Mahntexte" (1 to 3): the edited texts are saved, the level's loaded.
  void MahnstufeClick(int level);
  // Saves an editor's text into its file (RichEdit1Exit / RichEdit2Exit).
  void SaveText(bool intro);

  QTabWidget* Pages() const { return pages_; }
  print::TWKGetReportPanel* Chooser() const { return chooser_; }
  QCheckBox* RaiseLevel() const { return raise_; }
  QTextEdit* IntroEditor() const { return intro_; }
  QTextEdit* ClosingEditor() const { return closing_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  QWidget* BuildSelectionPage();
  QWidget* BuildTextsPage();
  void PageChanged(int page);
  void Run(bool preview);
  QString TextFile(bool intro, int level) const;
  double Today() const;

  TMahnPrintServices services_;
  std::unique_ptr<TVAccess> items_, customers_, projects_;
  bool opened_ = false;
  std::array<int64_t, 3> fees_{};
  int textLevel_ = 0;

  QTabWidget* pages_ = nullptr;
  print::TWKGetReportPanel* chooser_ = nullptr;
  QButtonGroup* sort_ = nullptr;
  QButtonGroup* kind_ = nullptr;
  QCheckBox* collect_ = nullptr;
  QCheckBox* raise_ = nullptr;
  QDoubleSpinBox* minimum_ = nullptr;
  QDateEdit* cutOff_ = nullptr;
  QSpinBox* grace_ = nullptr;
  QCheckBox* interest_ = nullptr;
  QSpinBox* fromLevel_ = nullptr;
  QDoubleSpinBox* rate_ = nullptr;
  QButtonGroup* levels_ = nullptr;
  QLineEdit* fee_ = nullptr;
  QTextEdit* intro_ = nullptr;
  QTextEdit* closing_ = nullptr;
  print::TPrintSettingsPanel* printerPanel_ = nullptr;
  QPushButton* print_ = nullptr;
  QPushButton* preview_ = nullptr;
  QPushButton* close_ = nullptr;
  QProgressBar* progress_ = nullptr;
};
