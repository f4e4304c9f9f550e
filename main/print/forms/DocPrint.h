#pragma once
// The document print dialog "Dokumente drucken": the window over one TDocPrintRun. The run does
// the work (number, date, level, the booking boxes, preview and print); the dialog shows the
// run's form fields and option flags in its widgets, hands the user's edits back before every
// run and shows what the run changed afterwards.
//
// Tab "Formular": the option boxes in their groups, the level header, the layout chooser narrowed
// to the kind's documents, the number and the booking panel. Tab "Drucker": the installed
// printers and the copies. Buttons "&Anzeigen", "&Drucken", "Be&enden".

#include <QDialog>
#include <QHash>
#include <memory>

#include "print/core/DocPrintRun.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;
class TForm_Controll;

namespace print {

class TWKGetReportPanel;

class TDocPrint : public QDialog {
 public:
  // With a run of its own over controll's tables.
  explicit TDocPrint(TForm_Controll& controll, QWidget* parent = nullptr,
                     const TDocFirmSettings& firm = TDocFirmSettings::FromFirm());
  // Over the caller's run, which must outlive the dialog.
  TDocPrint(TForm_Controll& controll, TDocPrintRun& run, QWidget* parent = nullptr,
            const TDocFirmSettings& firm = TDocFirmSettings::FromFirm());
  ~TDocPrint() override;

  TDocPrintRun& Run() { return run_; }

  // The project record at position and the kind; see TDocPrintRun::SetDocument. Called before
  // the dialog is shown; again for the next project of a batch.
  void SetDocument(uint32_t position, const QString& kind, int partialNo, int printerPage);

  // The buttons' reactions (also what the buttons run).
  void TButtonPreviewClick();
  void TButtonPrintClick();
  void TButtonESCClick();
  // Enables or disables every option box.
  void EnableOptionBoxes(bool enabled);

  // The option box of that name ("LangtextBox" ...); nullptr for no option.
  QCheckBox* OptionBox(const QString& name) const { return boxes_.value(name); }
  TWKGetReportPanel* ChooserPanel() const { return chooser_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Every way out ("Be&enden", Escape, the window's close button, a preview that closes the
  // dialog) passes here: "Be&enden" clears Printing, and the placement is stored.
  void reject() override;
  void done(int result) override;

 private:
  void Init();
  void BuildWindow();
  QWidget* BuildFormPage();
  QWidget* BuildPrinterPage();
  void FormShow();
  void FormActivate();
  void FormClose();
  void FillPrinterList();
  // Run fields and option flags into the widgets, and the user's edits back.
  void ShowFields();
  void ShowOptions();
  void TakeFields();
  void ApplyKindDefaults();
  // The layout the chooser shows selected, for the run.
  void TakeLayout();
  // Runs a button's click with the button disabled and shows the run's fields afterwards.
  template <typename Click>
  void RunClick(QPushButton* button, Click click);

  TForm_Controll& controll_;
  std::unique_ptr<TDocPrintRun> ownRun_;
  TDocPrintRun& run_;
  TDocFirmSettings firm_;
  bool showing_ = false;

  QTabWidget* pages_ = nullptr;
  QWidget* formPage_ = nullptr;
  QWidget* printerPage_ = nullptr;
  QHash<QString, QCheckBox*> boxes_;
  QButtonGroup* levels_ = nullptr;
  TWKGetReportPanel* chooser_ = nullptr;
  QWidget* numberPanel_ = nullptr;
  QLabel* numberLabel_ = nullptr;
  QLineEdit* numberEdit_ = nullptr;
  QDateEdit* dateEdit_ = nullptr;
  QLabel* partialLabel_ = nullptr;
  QSpinBox* partialSpin_ = nullptr;
  QPushButton* treeButton_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QLabel* printerWarning_ = nullptr;
  QComboBox* printers_ = nullptr;
  QLabel* statusText_ = nullptr;
  QLabel* typeText_ = nullptr;
  QLabel* locationText_ = nullptr;
  QSpinBox* copies_ = nullptr;
  QWidget* printerError_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QPushButton* previewButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
};

}  // namespace print
