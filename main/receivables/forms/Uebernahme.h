// TUebernahmeForm: the module window "Datenaustausch" (module 31, menu "Finanzbuchhaltung") that
// exchanges customers and suppliers between the address file and the accounting program: the
// take-over of its personal accounts ("Import") and the hand-over of addresses ("Export"), all of
// them or the customers of journal entries not handed over yet. The runs are
// receivables::TLedgerExchange's; the window shows the current address and lets "&Abbruch" in
// between accounts. Main thread only; messages go through the message service.
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TForm_Controll;
class TVAccess;

namespace receivables {
class TLedgerExchange;
class TWK_OFCK;
}  // namespace receivables

struct TUebernahmeServices {
  TForm_Controll* Controll = nullptr;  // the three views, the firm settings, the root folder
};

class TUebernahmeForm : public QWidget {
  Q_OBJECT

 public:
  inline static const QString kCaption = QStringLiteral("Datenaustausch");
  inline static const QString kPlacementSection = QStringLiteral("Uebernahme");
  static constexpr int kHelpContext = 8300;
  static constexpr int kMinWidth = 640;
  static constexpr int kMinHeight = 380;
  enum Mode {
    kCustomersImport,
    kCustomersExport,
    kJournalExport,
    kSuppliersImport,
    kSuppliersExport
  };

  explicit TUebernahmeForm(TUebernahmeServices services, QWidget* parent = nullptr);
  ~TUebernahmeForm() override;

  void ChooseClient();
  void RGUEClick(int mode);
  void SB_UebernahmeClick();
  void SBAbbruchClick();

  int Mode() const;
  void SetMode(int mode);
  QCheckBox* CBLK() const { return countryInPlace_; }
  QPushButton* Starten() const { return start_; }
  QPushButton* Abbruch() const { return cancel_; }
  QLabel* Label2() const { return label2_; }
  QLabel* Label3() const { return label3_; }
  QGroupBox* CustomerPanel() const { return customerPanel_; }
  QGroupBox* SupplierPanel() const { return supplierPanel_; }
  int32_t Client() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QGroupBox* Panel(const QString& title, std::array<QLineEdit*, 7>& fields);
  void ShowAddress(const TVAccess& address);
  void Running(bool running);

  TUebernahmeServices services_;
  std::unique_ptr<receivables::TWK_OFCK> link_;
  std::unique_ptr<receivables::TLedgerExchange> exchange_;
  std::unique_ptr<TVAccess> customers_, suppliers_, journal_;
  bool shownOnce_ = false;
  bool running_ = false;

  QButtonGroup* modes_ = nullptr;
  QCheckBox* countryInPlace_ = nullptr;
  QPushButton* start_ = nullptr;
  QPushButton* close_ = nullptr;
  QPushButton* mandant_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QLabel* label2_ = nullptr;
  QLabel* label3_ = nullptr;
  QGroupBox* customerPanel_ = nullptr;
  QGroupBox* supplierPanel_ = nullptr;
  std::array<QLineEdit*, 7> customerFields_{};
  std::array<QLineEdit*, 7> supplierFields_{};
};
