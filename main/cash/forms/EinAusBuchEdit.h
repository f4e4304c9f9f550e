// TEinAusBuchEdit_Form: the modal editor of one receipts book entry of the direction the book's
// window shows, a new one or the focused one. It draws the running number of a new entry, keeps
// net, VAT, gross, total and cash discount in step in its two input modes, takes the payment terms
// from the customer or supplier, refuses an outgoing invoice number in use and can book the net
// value of a new incoming invoice into the post-calculation of a project. The rules are
// TReceiptsEntryEditor's (cash/core/ReceiptsBookEditing.h); the window edits the entry in memory
// and writes it into the book only when it is saved.
//
// The address and project searches and the number prompt come through the services: unset, the
// searches are disabled and the number change is not offered.
#pragma once

#include <QDate>
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "cash/core/ReceiptsBookEditing.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TBTRVTable;
class TForm_Controll;
class TFormPosition;
class TVAccess;

namespace receivables {
class ReceiptNumberCounters;
}

namespace cash {

struct TReceiptsEditorServices {
  // The program's service object (firm settings, catalogue, messages); required.
  TForm_Controll* Controll = nullptr;
  // The address search for kind 'D' or 'K' on target, starting at start; true when an address
  // was chosen, which target then stands on. Unset: the address search is disabled.
  std::function<bool(QWidget* parent, char kind, TVAccess& target, const QString& start)>
      ChooseAddress;
  // The project search: the chosen project's number and its customer account (empty key: none
  // chosen). Unset: "Projekt suchen" is disabled.
  struct TProjectChoice {
    QString key;
    QString konto;
  };
  std::function<TProjectChoice(QWidget* parent)> ChooseProject;
  // A line of text asked for with a preset; nullopt when cancelled. Unset: the program's input
  // box.
  std::function<std::optional<QString>(QWidget* parent, const QString& caption,
                                       const QString& prompt, const QString& preset)>
      InputText;
  // Where a post-calculation voucher goes; unset: the cost booking journal of the catalogue.
  std::function<std::unique_ptr<TCostVoucherWriter>()> VoucherWriter;
  // Today; unset: the clock.
  std::function<QDate()> Today;
};

// What the book's window opens the editor for.
struct TReceiptsEditorRequest {
  bool isNew = false;
  bool outgoing = true;
  // The window's start date (day number): a new entry's date when its year is not this year's,
  // and the calendar year every date and running number of the entry must lie in.
  int64_t startDate = 0;
};

class TEinAusBuchEdit_Form : public QDialog {
  Q_OBJECT

 public:
  static constexpr char kPlacementSection[] = "EinAusBuchEdit";
  static constexpr int kHeight = 520;

  // book: the window's table, standing on the entry to edit (unused for a new one); it is only
  // written by the save. counters: the window's running numbers.
  TEinAusBuchEdit_Form(TReceiptsEditorServices services, TBTRVTable& book,
                       receivables::ReceiptNumberCounters& counters,
                       const TReceiptsEditorRequest& request, QWidget* parent = nullptr);
  ~TEinAusBuchEdit_Form() override;

  // ---- Operations of the buttons and keys
  // "Speichern": true when the entry was stored (or nothing was to store) and the dialog closed.
  bool Save();
  // "Abbrechen": a new entry gives its number back.
  void Cancel();
  // F9.
  void ToggleInputMode();
  // Shift+Alt+F12 on an existing entry.
  void ChangeRunningNumber();
  // The address search (F2, the button); with an account: that account taken.
  bool SelectAccount(const std::optional<QString>& account = std::nullopt);
  // "Projekt suchen".
  void SearchProject();

  // Whether the entry was stored when the dialog closed.
  bool Stored() const { return stored_; }
  TReceiptsEntryEditor& Editor() { return *editor_; }

  // ---- For tests and the shots
  QLineEdit* Field(const QString& name) const;
  QLabel* NumberLabel() const { return number_; }
  QPushButton* SaveButton() const { return save_; }
  QPushButton* CancelButton() const { return cancel_; }
  QToolButton* AddressButton() const { return addressButton_; }
  QPushButton* ProjectButton() const { return projectButton_; }
  QToolButton* ModeButton(TInputMode mode) const;
  QGroupBox* PostCalculationGroup() const { return postCalc_; }
  QCheckBox* PostCalculationBox() const { return bookCosts_; }
  QComboBox* CostKindBox() const { return costKind_; }
  QLineEdit* CostCentreField() const { return costCentre_; }
  QGroupBox* AccountGroup() const { return accountGroup_; }
  QFrame* Shape() const { return shape_; }
  QLabel* ProcessLabel() const { return process_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Build();
  void Prepare();
  void ShowEntry();
  void ShowAmounts();
  void FieldEntered(const QString& name);
  // false: the value is refused and the field keeps the focus.
  bool FieldLeft(const QString& name);
  bool KeyPressed(QObject* watched, QKeyEvent* event);
  void FocusNext(QWidget* from);
  void StorePlacement();
  void Refuse(QLineEdit* field, const QString& text);
  MessageService& Messages() const;
  QDate Today() const;

  TReceiptsEditorServices services_;
  TBTRVTable& book_;
  receivables::ReceiptNumberCounters& counters_;
  TReceiptsEditorRequest request_;
  std::unique_ptr<TReceiptsBookViews> views_;
  std::unique_ptr<TReceiptsEntryEditor> editor_;
  TFormPosition* placement_ = nullptr;
  QString iniFile_;
  bool stored_ = false;
  bool closing_ = false;
  bool prepared_ = false;
  bool checking_ = false;

  std::map<QString, QLineEdit*> fields_;
  QFrame* shape_ = nullptr;
  QLabel* process_ = nullptr;
  QLabel* number_ = nullptr;
  QGroupBox* accountGroup_ = nullptr;
  QLabel* accountLabel_ = nullptr;
  QToolButton* addressButton_ = nullptr;
  QPushButton* projectButton_ = nullptr;
  QToolButton* vatMode_ = nullptr;
  QToolButton* netMode_ = nullptr;
  QGroupBox* postCalc_ = nullptr;
  QCheckBox* bookCosts_ = nullptr;
  QComboBox* costKind_ = nullptr;
  QLineEdit* costCentre_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* save_ = nullptr;
};

// The editor shown modally over parent for request on the window's book and counters; true when
// the entry was stored, and the book then stands on it. Cancelled, the book is as it was.
bool EditReceiptsEntry(QWidget* parent, TReceiptsEditorServices& services, TBTRVTable& book,
                       const TReceiptsEditorRequest& request,
                       receivables::ReceiptNumberCounters& counters);

}  // namespace cash
