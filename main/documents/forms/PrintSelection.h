// The print selection windows of the main menu: one family of module windows that list the
// projects of the project file and start, for the project picked, the print of one kind of
// document or the hand-over of a document to the next stage.
//
// Every member has the same search fields (project number key 6, customer key 5, site key 7),
// one or two project lists in list kind "A" on views of its own, the information panel of the
// clicked project and the bottom buttons. The members differ in what they list, what the output
// prints, whether they check that the project is being edited and whether they hand over:
//   TAngebotdruck       offers                    "Angebot"
//   TAuftragdruck       offers / orders           "Auftrag" of the orders list; offer to order
//   TLieferscheindruck  delivery notes            "Lieferschein"
//   TRechnungsdruck     offers, orders / invoices "Rechnung" of the invoices list; to invoice
//   TTeilRedruck        partial invoices          "TeilRechnung" (with the release area)
//   TAufmassdruck       measurements              the measurement print (PrintMeasurement)
//   TDirektReDruck      direct invoices           "Rechnung", listed again after the print
//
// The print dialog and the hand-over dialog are modal; they run through Hooks, whose defaults
// open the real dialogs, so that tests record the calls instead. An error inside either ends the
// handler with its message; the window stays open.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

#include "documents/forms/DocPrint.h"
#include "projectdata/core/HandOverMode.h"

class QLabel;
class QPushButton;
class QTextEdit;
class TBTR_ListBox;
class TForm_Controll;
class TFormPosition;
class TVAccess;
class TWKEdit97;

namespace print {

// What every selection window stands on; the controll must outlive it.
// The measurement of the position at position (the project's first chain record firstPos, its
// key, the quantity index), modal; saved(kind) is called once it stored the quantities.
using TOpenMeasurement =
    std::function<void(QWidget* parent, uint32_t position, uint32_t firstPos, const QString& key,
                       int index, const std::function<void(const QString& kind)>& saved)>;

struct TPrintSelectionServices {
  TForm_Controll* Controll = nullptr;
  // The measurement print on the project record at projectPos, asking for its output type.
  // Unset: the measurements' member has no output.
  std::function<void(QWidget* parent, uint32_t projectPos)> PrintMeasurement;
  // F8 in the partial invoices' quantity table. Unset: F8 does nothing.
  TOpenMeasurement OpenMeasurement;
  // The projects' hand-over dialog on the positioned project view, modal. Unset: the take-over
  // opens nothing.
  std::function<void(TVAccess& project, projects::HandOverMode mode)> HandOver;
  // What the document print dialogs of the window are handed.
  TDocPrintDefaults DocPrint;
  // The payments window on the project record at position, offered when a booked partial
  // invoice's quantity is changed. Unset: the warning only informs.
  std::function<void(uint32_t projectPosition)> OpenPayments;
};

// The modal dialogs a selection window opens.
struct TPrintSelectionHooks {
  // The print dialog on the project record at position with the kind and partial-invoice number;
  // copies above 0 go into its copies field, 0 leaves the field as it is.
  std::function<void(const QString& kind, uint32_t position, int partialNo, int copies)> RunPrint;
  // The hand-over dialog on the positioned project view.
  std::function<void(TVAccess& project, projects::HandOverMode mode)> RunHandOver;
  // The application's hint line.
  std::function<void(const QString& hint)> ShowHint;
};

// The information panel's lines that differ between the members.
struct TInfoPanelRules {
  bool date = true;         // "Datum: "
  bool invoice = true;      // "Rechnungsnr: " and "Rechn.Datum: "
  bool partial = false;     // "Teilrech.Nr.: " after the invoice lines
  bool site = true;         // "Baustelle: "
  int underscoreLine = 23;  // length of the two separating lines
};

// The information panel of the project record the view holds.
QString InfoPanelText(const TVAccess& project, const TInfoPanelRules& rules);

// What tells one member from the others.
struct TSelectionMember {
  const char* name;     // object name (the module's window name)
  const char* caption;  // window caption
  const char* section;  // placement section in "_Werkora.ini"
  int minHeight = 206;
  int minWidth = 660;
  const char* upperView;            // the list's own project view
  const char* lowerView = nullptr;  // two-list members: the lower list's view
  const char* upperCaption = nullptr;
  const char* lowerCaption = nullptr;
  const char* kind = nullptr;  // document kind of the output; nullptr: no output
  bool measurement = false;    // the output is the measurement print
  bool editCheck = false;
  bool copies = false;  // copies field := Rec_Kopie + 1
  bool partialFromTRechNr = false;
  int handOver = 0;        // 1 offer to order, 3 to an invoice
  int upperKeyOnShow = 0;  // listed by this key when shown (0: by entering the number field)
  int lowerKeyOnShow = 0;
  bool upperCaptionCounts = true;  // the upper list's height counts its own caption
  bool prefillLastProject = false;
  bool focusLower = false;
  bool searchAgainAfterPrint = false;
  int buttonMargin = 10;
  TInfoPanelRules info;
};

class TPrintSelection : public QWidget {
 public:
  static constexpr int kKeyNumber = 6, kKeyCustomer = 5, kKeySite = 7;

  TPrintSelection(const TSelectionMember& member, TPrintSelectionServices services,
                  QWidget* parent = nullptr);
  ~TPrintSelection() override;

  TPrintSelectionHooks Hooks;

  const TSelectionMember& Member() const { return member_; }
  TBTR_ListBox* FKTListe() const { return upper_; }
  TBTR_ListBox* AufListe() const { return lower_; }
  TVAccess& UpperView() const { return *upperView_; }
  TVAccess* LowerView() const { return lowerView_.get(); }
  QTextEdit* InfoEdit() const { return info_; }
  TWKEdit97* SFKTKommNr() const { return kommNr_; }
  TWKEdit97* SFKTName() const { return name_; }
  TWKEdit97* SFKTBaustelle() const { return site_; }
  QPushButton* SBAusgabe() const { return ausgabe_; }
  QPushButton* SBBeenden() const { return beenden_; }
  QPushButton* B_Uebernahme() const { return uebernahme_; }

  // The handlers.
  void SucheFKT(int key, const QString& text);
  void ListClicked(TBTR_ListBox& list);
  void Output();
  void TakeOver();

 protected:
  // The bottom panel's buttons left of SBAusgabe and the area below the list (partial invoices).
  void AddLeftButton(QWidget* button);
  void SetReleasePanel(QWidget* panel);
  // The view of the list the output prints from, positioned on its current row; nullptr when the
  // list has no current row or the record does not read.
  TVAccess* OutputProject();
  // Rereading the current record before the output (false where the buffer holds changes of
  // its own).
  bool rereadForOutput_ = true;
  // After the information panel has been filled from the clicked view.
  virtual void ProjectClicked(TVAccess& /*project*/) {}
  // The partial-invoice number of the output: the project's TRechNr where the member says so;
  // below 0: nothing is printed.
  virtual int PartialInvoiceNo(TVAccess& project);
  virtual void Closing() {}

  // The size a window without a stored placement opens in.
  QSize sizeHint() const override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWidgets();
  void FormShow();
  void FieldEntered(TWKEdit97* field, int key);
  // Stands the view on the list's current row; false without one.
  bool ReadCurrent(TBTR_ListBox& list, TVAccess& view);
  // The project is open in the editor or the measurement window.
  bool BeingEdited(const TVAccess& project) const;
  void LayOut();
  // Runs a dialog; false when it raised (its message shown).
  bool RunGuarded(const std::function<void()>& action);

  const TSelectionMember& member_;
  TPrintSelectionServices services_;
  std::unique_ptr<TVAccess> upperView_;
  std::unique_ptr<TVAccess> lowerView_;
  TFormPosition* position_ = nullptr;
  bool shown_ = false;
  TWKEdit97* lastEntered_ = nullptr;

  QWidget* searchPanel_ = nullptr;
  QLabel* kommNrLabel_ = nullptr;
  QLabel* nameLabel_ = nullptr;
  QLabel* siteLabel_ = nullptr;
  TWKEdit97* kommNr_ = nullptr;
  TWKEdit97* name_ = nullptr;
  TWKEdit97* site_ = nullptr;
  QLabel* upperCaption_ = nullptr;
  QLabel* lowerCaption_ = nullptr;
  TBTR_ListBox* upper_ = nullptr;
  TBTR_ListBox* lower_ = nullptr;
  QWidget* listColumn_ = nullptr;
  QWidget* releasePanel_ = nullptr;
  QTextEdit* info_ = nullptr;
  QWidget* bottomPanel_ = nullptr;
  QPushButton* ausgabe_ = nullptr;
  QPushButton* beenden_ = nullptr;
  QPushButton* uebernahme_ = nullptr;
  QWidget* leftButton_ = nullptr;
  // The record the upper view read last (0: none).
  uint32_t upperRead_ = 0;
};

// ---- The members

class TAngebotdruck : public TPrintSelection {
 public:
  explicit TAngebotdruck(TPrintSelectionServices services, QWidget* parent = nullptr);
};

class TAuftragdruck : public TPrintSelection {
 public:
  explicit TAuftragdruck(TPrintSelectionServices services, QWidget* parent = nullptr);
};

class TLieferscheindruck : public TPrintSelection {
 public:
  explicit TLieferscheindruck(TPrintSelectionServices services, QWidget* parent = nullptr);
};

class TRechnungsdruck : public TPrintSelection {
 public:
  explicit TRechnungsdruck(TPrintSelectionServices services, QWidget* parent = nullptr);
};

class TAufmassdruck : public TPrintSelection {
 public:
  explicit TAufmassdruck(TPrintSelectionServices services, QWidget* parent = nullptr);
};

class TDirektReDruck : public TPrintSelection {
 public:
  explicit TDirektReDruck(TPrintSelectionServices services, QWidget* parent = nullptr);
};

// The partial invoices' release area, built by its own panel and handed in at construction.
struct TTeilRedruckRelease {
  QWidget* panel = nullptr;       // placed below the project list (owned by the form)
  QWidget* nextButton = nullptr;  // "&nächste Teilrechnung", left of SBAusgabe
  std::function<void(TVAccess& project)> ProjectClicked;        // after the info panel
  std::function<int(TVAccess& project)> PartialInvoiceToPrint;  // -1: nothing to print
  std::function<void(TVAccess& project)> Closing;               // before the form closes
};
using TTeilRedruckReleaseFactory = std::function<TTeilRedruckRelease(QWidget* parent)>;

class TTeilRedruck : public TPrintSelection {
 public:
  // Without a factory there is no release area: the output prints the last released partial
  // invoice.
  explicit TTeilRedruck(TPrintSelectionServices services,
                        const TTeilRedruckReleaseFactory& release = {}, QWidget* parent = nullptr);

 protected:
  void ProjectClicked(TVAccess& project) override;
  int PartialInvoiceNo(TVAccess& project) override;
  void Closing() override;

 private:
  TTeilRedruckRelease release_;
};

}  // namespace print
