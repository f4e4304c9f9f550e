// TGW_Form: the dialog "Gewinn-/Wagnisrechnung", a small tool window over the services window.
// It shows, for one calculation level, how much profit and risk the firm's factors put on each of
// the five cost kinds of a service: net, factor, gross and difference per cost kind and in total.
//
// The caller creates it, hands it the five net values (SetNets), shows it modally and frees it.
// The factors are read from the firm when the dialog is shown; an edited factor counts until a
// level is chosen again (choosing the same level restores the firm's factors). Nothing is stored
// but the window's placement (section "GW_Rechnung"). Esc closes it. Main thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

#include "masterdata/core/ProfitRiskSplit.h"

class QTabBar;
class TFormPosition;
class TOvcPictureField;

struct TGW_FormServices {
  // "_Werkora.ini" in the per-user settings folder; empty: the placement is not kept.
  QString SettingsIniFile;
  // The firm's factors Fakt11 .. Fakt53, read when the dialog is shown. Unset: all 1.
  std::function<masterdata::profitrisk::TFactorTable()> FactorTable;
};

class TGW_Form : public QDialog {
  Q_OBJECT

 public:
  inline static const QString kCaption = QStringLiteral("Gewinn-/Wagnisrechnung");

  explicit TGW_Form(TGW_FormServices services, QWidget* parent = nullptr);
  ~TGW_Form() override;

  // The service's Netto1 .. Netto5, before showing.
  void SetNets(const masterdata::profitrisk::TCostKindValues& nets);

  // The tab set: fills the factor fields with the firm's factors of the level and calculates it.
  void SelectLevel(int level);
  int Level() const { return level_; }
  // The current level with the factors as they stand in the fields (a factor field was left).
  void Calculate();
  const masterdata::profitrisk::TProfitRiskSplit& Split() const { return split_; }
  QTabBar* TabSet() const { return tabs_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  TGW_FormServices services_;
  TFormPosition* position_ = nullptr;
  QTabBar* tabs_ = nullptr;
  masterdata::profitrisk::TCostKindValues nets_{};
  masterdata::profitrisk::TFactorTable table_{};
  masterdata::profitrisk::TProfitRiskSplit split_{};
  int level_ = 1;
  bool shown_ = false;
  std::array<TOvcPictureField*, 5> net_{}, factor_{}, gross_{}, diff_{};
  TOvcPictureField* netTotal_ = nullptr;
  TOvcPictureField* grossTotal_ = nullptr;
  TOvcPictureField* diffTotal_ = nullptr;
};
