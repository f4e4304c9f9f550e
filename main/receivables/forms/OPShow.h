// TOPShow: the small modal window "Offene Posten" over the open items of one customer or
// supplier, with their amounts, due and dunning dates and the account's balance. The address
// window opens it through ShowOpenItems. With the firm setting "OPLedgra" the items come from the
// accounting program (and "&Mandant" chooses its client), otherwise from the own open items.
// Main thread only; messages go through the message service.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>

#include "receivables/core/OpenItemViewer.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TFormPosition;
class TForm_Controll;
class TVAccess;

namespace receivables {
class TWK_OFCK;
}

struct TOPShowServices {
  TForm_Controll* Controll = nullptr;  // the open items (table 41), the settings folder, the root
  bool OPLedgra = false;
  bool EuroKonv = false;
  double EuroKurs = 0;
};

class TOPShow : public QDialog {
  Q_OBJECT

 public:
  inline static const QString kCaption = QStringLiteral("Offene Posten");
  inline static const QString kPlacementSection = QStringLiteral("OPShow");
  static constexpr int kWidth = 660;
  static constexpr int kMinHeight = 135;
  static constexpr int kMaxHeight = 520;

  explicit TOPShow(TOPShowServices services, QWidget* parent = nullptr);
  ~TOPShow() override;

  // kind 'D' customer or 'K' supplier; whether the window has something to show.
  bool Prepare(char kind, int32_t client, const QString& account);

  void SBMandantClick();
  void Button_BeendenClick();

  QTableWidget* OPTable() const { return table_; }
  QLabel* Label2() const { return label2_; }
  QLabel* Label3() const { return label3_; }
  QLineEdit* EuroSaldo() const { return euroSaldo_; }
  QLineEdit* DMSaldo() const { return dmSaldo_; }
  QPushButton* SBMandant() const { return mandant_; }
  int32_t Client() const { return client_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void ReadFromLedgra();
  void Show(const receivables::OpenItemView& view);

  TOPShowServices services_;
  TFormPosition* placement_ = nullptr;
  std::unique_ptr<receivables::TWK_OFCK> link_;
  std::unique_ptr<TVAccess> items_;
  int32_t client_ = 0;
  int32_t kind_ = 0;
  QString account_;
  int rowCount_ = 8;
  bool ready_ = false;

  QTableWidget* table_ = nullptr;
  QLabel* label2_ = nullptr;
  QLabel* label3_ = nullptr;
  QLabel* saldoLabel_ = nullptr;
  QLabel* dmLabel_ = nullptr;
  QLineEdit* euroSaldo_ = nullptr;
  QLineEdit* dmSaldo_ = nullptr;
  QPushButton* mandant_ = nullptr;
  QPushButton* beenden_ = nullptr;
};

// Prepares the window over parent for the program-wide accounting client and shows it modally when
// it has something to show.
void ShowOpenItems(const TOPShowServices& services, QWidget* parent, char kind,
                   const QString& account);
