#pragma once
// The document print dialog "Dokumente drucken": the window over one TDocPrintRun. The run does
// the work (number, date, level, the booking boxes, preview and print); the dialog shows the
// run's form fields and option flags in its widgets, hands the user's edits back before every
// run and shows what the run changed afterwards.
//
// Tab "Formular": the option boxes in their groups, the level header, the layout chooser narrowed
// to the kind's documents, the discount texts with the project's payment-terms grid, the number
// and the booking panel. Tab "Drucker": the printer set-up (TDocPrinterPage). Buttons
// "&Anzeigen", "&Drucken", "Be&enden". With PDF archiving on, every print is followed by its
// archive copy (TDocArchiveCopy).
//
// The options are saved per user and kind by a double click on "Druck-Optionen" and read when the
// dialog is shown and by the batch print (DocPrintOptionsFile.h). The boxes react to each other
// when clicked ("Langtext" off clears "mit Langtext" ...). The position tree ("Positionsbaum")
// narrows what prints to the records chosen in it; it is the search's window, which the program
// hands to the constructor (TDocPrintDefaults::PositionTree).

#include <QDialog>
#include <QHash>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "documents/core/DocPaymentTerms.h"
#include "documents/core/DocPrintRun.h"
#include "documents/core/DocPrintWindowTypes.h"
#include "projectdata/core/SearchWindowTypes.h"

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
class TSearchFkt;
class TVAccess;

namespace print {

class TDocArchiveCopy;
class TDocNumberPanel;
class TDocPaymentTermsGrid;
class TDocPrinterPage;
class TDocSkontoPanel;
struct TPrinters;
class TReportOutput;
class TWKGetReportPanel;

// What the program hands every print dialog it opens: the logged-in user (the section of the
// options file), where the payment-terms grid reaches its table (without a data module the grid
// is not offered) and the position tree (unset: "Positionsbaum" opens nothing).
struct TDocPrintDefaults {
  std::function<QString()> LoginUserName;
  std::function<TDocPaymentTermsAccess()> PaymentTerms;
  search::TPositionTreeAccess PositionTree;
  // The printer list and current printer the printer tab shares; unset: its own.
  TPrinters* Printers = nullptr;
  // Where the previews and prints go (of the run the dialog makes and of its chooser); unset:
  // nowhere.
  TReportOutput* Output = nullptr;
  // The payment statement of a project (the receivables' statement print), shown after a
  // cumulative settlement print with "Zahlungen nach dem Druck ausgeben"; unset: the box is not
  // offered.
  std::function<void(const QString& projectNo)> PaymentStatement;
};

class TDocPrint : public QDialog {
 public:
  // With a run of its own over controll's tables.
  // Without firm: the settings of controll's firm state.
  explicit TDocPrint(TForm_Controll& controll, QWidget* parent = nullptr);
  TDocPrint(TForm_Controll& controll, QWidget* parent, const TDocFirmSettings& firm,
            TDocPrintDefaults defaults = {});
  // Over the caller's run, which must outlive the dialog.
  TDocPrint(TForm_Controll& controll, TDocPrintRun& run, QWidget* parent = nullptr);
  TDocPrint(TForm_Controll& controll, TDocPrintRun& run, QWidget* parent,
            const TDocFirmSettings& firm, TDocPrintDefaults defaults = {});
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

  // The logged-in user's name (the login session's UserName), which the caller hands over before
  // showing the dialog; the saved options are kept per user and kind.
  QString LoginUserName;
  // Reads the saved options of the user and kind into the boxes; false when there are none (the
  // file is missing or unreadable). "mit Langtext" then follows "Langtext" in either case.
  bool LoadPrintOptions();
  // The double click on "Druck-Optionen": saves the options and the copies.
  void Panel1DblClick();

  // The batch print of the document set up before (SetDocument), without showing the dialog:
  // the layout file (a name in the form directory or a path), the options record (flag 0
  // "Kurztext", 1 "Langtext", 28 "verbuchen"; the others are kept and have no effect), the copies
  // and the ten discount-text flags. The caller reads back BatchCancel, NumberAlreadyUsed,
  // LastInvoiceText and LastProjectText of Run().State().
  using TPrintOptionsRecord = std::array<uint8_t, 30>;
  void PrintDirect(const QString& layoutFile, const TPrintOptionsRecord& options, int copies,
                   const std::array<uint8_t, 10>& skontoFlags);
  const TPrintOptionsRecord& PrintOptionsRecord() const { return printOptionsRecord_; }

  // "Positionsbaum": the position tree of the project, made on the first click and shown modally
  // on every click.
  void Bt_PosBaumClick();
  // The chain record lies in the tree's selection; true without a tree or with an empty one.
  bool IsSelectedInPositionTree(char kind, uint32_t position) const;
  // Shows the tree modally; empty: the defaults' PositionTree.Show. Tests choose records here
  // instead.
  std::function<void(TSearchFkt& tree)> ShowPositionTreeModal;
  TSearchFkt* PositionTree() const { return positionTree_; }

  // The option box of that name ("LangtextBox" ...); nullptr for no option.
  QCheckBox* OptionBox(const QString& name) const;
  TWKGetReportPanel* ChooserPanel() const { return chooser_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Every way out ("Be&enden", Escape, the window's close button, a preview that closes the
  // dialog) passes here: "Be&enden" clears Printing, and the placement is stored.
  void reject() override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Init();
  void BuildWindow();
  QWidget* BuildFormPage();
  QWidget* BuildPrinterPage();
  void FormShow();
  void FormActivate();
  void FormClose();
  // The discount texts the editor handed over, or the firm's.
  void FillSkontoTexts();
  // Run fields and option flags into the widgets, and the user's edits back.
  // choosePage: the tab the run asks for comes to the front.
  void ShowFields(bool choosePage = false);
  void ShowOptions();
  void TakeFields();
  void ApplyKindDefaults();
  // The layout the chooser shows selected, for the run.
  void TakeLayout();
  // Runs a button's click with the button disabled and shows the run's fields afterwards.
  template <typename Click>
  void RunClick(QPushButton* button, Click click);
  // A box the user (or the batch print) changed, and what follows from it.
  void OptionClicked(const QString& box, bool on);
  void LangtextBoxClick();
  void EndTextBoxClick();
  void AbrechnBoxClick();
  void EuroBoxClick();
  void AufloesenBoxClick();
  void CBLagerEnter();
  void Label12Click();
  void WKSpinEditTMChange(int value);
  // The chooser's layout list of the kind, read again.
  void ChooseKindLayouts();

  TForm_Controll& controll_;
  std::unique_ptr<TDocPrintRun> ownRun_;
  TDocPrintRun& run_;
  TDocFirmSettings firm_;
  TDocPrintDefaults defaults_;
  bool showing_ = false;
  TPrintOptionsRecord printOptionsRecord_{};
  // The batch print's layout, which the print button takes instead of the chooser's.
  QString directLayout_;
  TSearchFkt* positionTree_ = nullptr;
  QStringList positionChoice_;  // the tree's choice after its last showing
  // The Datanorm long texts, opened the first time "Text auflösen" is ticked.
  std::unique_ptr<TVAccess> datanormTexts_;
  bool stockListFilled_ = false;
  std::unique_ptr<TVAccess> stockLocations_;  // LLI, opened on the first entry of the combo

  QTabWidget* pages_ = nullptr;
  QWidget* formPage_ = nullptr;
  QWidget* printerPage_ = nullptr;
  QHash<QString, QCheckBox*> boxes_;
  QButtonGroup* levels_ = nullptr;
  TWKGetReportPanel* chooser_ = nullptr;
  TDocNumberPanel* numberPanel_ = nullptr;
  TDocSkontoPanel* skonto_ = nullptr;
  TDocPaymentTermsGrid* termsGrid_ = nullptr;
  std::unique_ptr<TDocArchiveCopy> archive_;
  QDateEdit* dateEdit_ = nullptr;
  QLabel* partialLabel_ = nullptr;
  QSpinBox* partialSpin_ = nullptr;
  QLabel* titlePanel_ = nullptr;
  QLabel* dateLabel_ = nullptr;
  QComboBox* stockCombo_ = nullptr;
  QPushButton* treeButton_ = nullptr;
  QProgressBar* progress_ = nullptr;
  TDocPrinterPage* printerSetup_ = nullptr;
  QWidget* printerError_ = nullptr;
  QPushButton* printButton_ = nullptr;
  QPushButton* previewButton_ = nullptr;
  QPushButton* closeButton_ = nullptr;
};

// The dialog over controll's tables on the request, shown modally over owner; show, when set,
// shows it instead (tests look at it there).
void OpenDocPrint(TForm_Controll& controll, QWidget* owner, const TDocPrintRequest& request,
                  const std::function<void(TDocPrint& form)>& show = {},
                  const TDocPrintDefaults& defaults = {});

}  // namespace print

// The invoice batch's printer of the program: the document print dialog, never shown, over the
// service object's tables. An invoice counts as printed when its run reached the output whole
// (the point at which the run writes its bookings).
class TDocPrintInvoicePrinter : public TBatchInvoicePrinter {
 public:
  TDocPrintInvoicePrinter(TForm_Controll& controll, QWidget* parent,
                          const print::TDocPrintDefaults& defaults = {});
  ~TDocPrintInvoicePrinter() override;

  void SetDocument(uint32_t position, const QString& kind, int partialNo, int printerPage) override;
  void PrintDirect(const QString& layoutFile, const std::array<uint8_t, 30>& options, int copies,
                   const std::array<uint8_t, 10>& skontoFlags) override;
  bool NumberRangeFailed() const override;
  bool Aborted() const override;
  bool Printed() const override { return printed_; }
  QString LastInvoiceText() const override;
  QString LastProjectText() const override;

  print::TDocPrint& Dialog() { return *dialog_; }

 private:
  std::unique_ptr<print::TDocPrint> dialog_;
  bool printed_ = false;
};
