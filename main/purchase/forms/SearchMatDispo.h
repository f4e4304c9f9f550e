// TSearchMatDispo ("Materialdisposition suchen..."): the material a project contains, per article
// with the quantity of its positions and parts lists ("angeboten") and the quantity booked to it in
// job costing ("gebucht"). The chosen rows are handed to the caller with what is still open.
// Reads only. Main thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "VAccess.h"
#include "purchase/core/SiteDelivery.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class TForm_Controll;

class TSearchMatDispo : public QDialog {
  Q_OBJECT

 public:
  inline static const QString kCaption = QStringLiteral("Materialdisposition suchen...");
  // (quantity, article number) once per row handed over.
  using THandOver = std::function<void(double quantity, const QString& article)>;

  TSearchMatDispo(TForm_Controll& controll, QString project, THandOver handOver,
                  QWidget* parent = nullptr);

  const std::vector<purchase::TMaterialRow>& Rows() const { return rows_; }
  bool HandedOver() const { return handedOver_; }
  // Builds the list again (after a click on CB2Stk).
  void BuildList();
  void SelectRow(int row, bool on = true);
  void SBUebernahmeClick();

  QTreeWidget* PSGrid = nullptr;
  QCheckBox* CB2Stk = nullptr;
  QPushButton *SBUebernahme = nullptr, *SBBeenden = nullptr;
  QLabel* Status = nullptr;

 private:
  TVAccess projects_{"MD_FKT"}, chain_{"MD_POS"}, pma_{"MD_PMA"}, lma_{"MD_LMA"}, bel_{"MD_BEL"},
      mat_{"MD_MAT"};
  bool opened_ = false;
  QString project_;
  THandOver handOver_;
  bool handedOver_ = false;
  std::vector<purchase::TMaterialRow> rows_;
};
