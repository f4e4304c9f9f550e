// TDTAForm: the payment run window "Datenträgeraustausch" over the items marked in the open-items
// window (PaymentRun.h). The tree shows the direct debits ("Lastschrift") and credit transfers
// ("Gutschrift") by runs of one account; the right mouse button offers the text keys of the
// selected item's kind and opening or closing the tree. A click on an account shows its payee and
// what would be paid. "&Schreiben" checks the execution date and the chosen firm bank account and
// writes the DTAUS file (credit and debit logical files) or, with the firm's SEPA bank data, the
// SEPA credit-transfer file, through the save dialog handed in; then the protocol is shown.
//
// The window books nothing and asks nothing about booking: once it is closed, HandBack() holds
// exactly the items the written file took, with the amount and discount it carried, for the
// open-items window to flag and, after its own question, book. Messages go through the message
// service. Main thread only.
#pragma once

#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "receivables/core/PaymentRun.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TFormPosition;
class TForm_Controll;
class TInfo;
class TVAccess;
class TWKDateEdit;

// What the accompanying slip of a written file is given.
struct TDTASlipRequest {
  receivables::TBankRecord bank;    // the chosen firm bank account
  receivables::TKindResult credit;  // kind 1
  receivables::TKindResult debit;   // kind 2
  QString fileName;                 // without folder
  QString placeAndDate;             // ORT + ", den " + today
};

// What the window stands on, handed in by its opener; the referenced objects outlive it.
struct TDTAFormServices {
  TForm_Controll* Controll = nullptr;
  // The save dialog of a payment file; the chosen path, empty when cancelled. Unset: the
  // desktop's dialog.
  std::function<QString(QWidget* parent, const receivables::TRunFileRequest& request)>
      ChooseSaveFile;
  // "&Begleitschreiben": the slip window over parent, modally. Unset: the button stays disabled.
  std::function<void(QWidget* parent, const TDTASlipRequest& slip)> PrintSlip;
  // Shows the filled protocol window; unset: modal to the application.
  std::function<void(TInfo& protocol)> ShowProtocol;
};

class TDTAForm : public QDialog {
  Q_OBJECT

 public:
  inline static const QString kPlacementSection = QStringLiteral("DTA");
  inline static const QString kNoEntriesText =
      QStringLiteral("Es wurden keine passenden Einträge für den DTA-Austausch gefunden!");
  static constexpr int kMinWidth = 540;
  static constexpr int kMinHeight = 400;
  // Node images besides those of the open-items tree.
  static constexpr int kImageDebitAccount = 10;
  static constexpr int kImageCreditAccount = 11;

  // runList: "L" / "G" + record position per marked item; currencyFlag: the firm's Euro while
  // EuroKonv is off.
  TDTAForm(TDTAFormServices services, QStringList runList, bool currencyFlag,
           QWidget* parent = nullptr);
  ~TDTAForm() override;

  // Opening: firm address, bank accounts and their check, the tree. Called by the first show.
  void FormShow();
  void TBWriteClick();
  void TBDruckClick();
  void cb_BankverbindungChange(int index);
  void OPTreeViewClick();
  // The right mouse button: the menu of the selected node (not the one under the mouse).
  QMenu* ShowMenuFor();
  void ExpandAll(bool open);

  bool Written() const { return run_ && run_->Written(); }
  // The items the last written file took; nullopt while no file was written.
  std::optional<std::vector<receivables::TWrittenItem>> HandBack() const;
  receivables::TPaymentRun* Run() const { return run_.get(); }
  bool Sepa() const { return sepa_; }

  QTreeWidget* OPTreeView() const { return tree_; }
  QAction* TBWrite() const { return write_; }
  QAction* TBDruck() const { return print_; }
  QAction* TBEnde() const { return end_; }
  QMenu* CreditKeyMenu() const { return creditMenu_; }
  QMenu* DebitKeyMenu() const { return debitMenu_; }
  QMenu* TreeMenu() const { return treeMenu_; }
  TWKDateEdit* DEAusfDate() const { return date_; }
  QLineEdit* RefNr() const { return refNr_; }
  QComboBox* Bankverbindung() const { return bank_; }
  TInfo* Protocol() const { return protocol_; }
  QPlainTextEdit* Memo1() const { return memo1_; }
  QPlainTextEdit* Memo2() const { return memo2_; }
  QLineEdit* BBetrag() const { return amount_; }

  // The kind of a tree node and, for account and item nodes, their indexes in the run.
  struct NodeRef {
    receivables::TRunKind kind = receivables::TRunKind::Credit;
    int account = -1;  // -1: a root
    int item = -1;     // -1: a root or an account node
  };
  static NodeRef RefOf(const QTreeWidgetItem* node);

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void CheckBank();
  bool FillTree();
  void AddGroup(receivables::TRunKind kind, QTreeWidgetItem* root);
  void SetTextKey(receivables::TTextKey key);
  void EnableWrite();
  QDate ExecutionDate() const;
  // The question on a date before today; false when it was cancelled.
  bool ConfirmExecutionDate();
  void ShowProtocol();

  TDTAFormServices services_;
  QStringList runList_;
  bool currencyFlag_ = false;
  bool sepa_ = false;
  bool shown_ = false;
  bool bankOk_ = false;
  bool filled_ = false;
  receivables::TBankRecord banks_[2];
  receivables::TBankRecord current_;
  std::unique_ptr<TVAccess> items_, customers_, suppliers_;
  std::unique_ptr<receivables::TPaymentRun> run_;

  TFormPosition* placement_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  QAction* write_ = nullptr;
  QAction* print_ = nullptr;
  QAction* end_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QTreeWidget* tree_ = nullptr;
  QLabel* debitCount_ = nullptr;    // Label20
  QLabel* creditCount_ = nullptr;   // Label21
  QLineEdit* debitSum_ = nullptr;   // NE_AR
  QLineEdit* creditSum_ = nullptr;  // NE_ER
  QLabel* amountLabel_ = nullptr;   // Label5
  QPlainTextEdit* memo1_ = nullptr;
  QComboBox* bank_ = nullptr;
  QPlainTextEdit* memo2_ = nullptr;
  QLineEdit* amount_ = nullptr;  // BBetrag
  TWKDateEdit* date_ = nullptr;
  QLineEdit* refNr_ = nullptr;
  QMenu* creditMenu_ = nullptr;
  QMenu* debitMenu_ = nullptr;
  QMenu* treeMenu_ = nullptr;
  TInfo* protocol_ = nullptr;
};

namespace receivables {

// The payment run window over parent for the run list, shown modally; the items its file took,
// nullopt when it wrote none.
std::optional<std::vector<TWrittenItem>> RunPaymentWindow(const TDTAFormServices& services,
                                                          QWidget* parent,
                                                          const QStringList& runList,
                                                          bool currencyFlag);

}  // namespace receivables
