// The page "Abgrenzung" of the project overview: the order period, the cut-off date, "Direkt-/
// Schlussrechnungsdatum berücksichtigen", "Daten ermitteln", the progress bar and the grid
// "AbgrenzGrid". The computation runs on the main thread (ComputeAccrual, OverviewEvaluation.h);
// " Ausgabe" opens the accrual print dialog for the page's dates.
//
// Created, the page loads its grid's layout from "ProjektÜbersicht.wrt" in the form folder
// (section "Abgrenzung"), when there is one.
#pragma once

#include <QDate>

#include "projects/forms/OverviewGridPage.h"

class QCheckBox;
class QFrame;
class QPushButton;
class TWKDateEdit;

class TProjektviewAccrualPage : public TOverviewGridPage {
  Q_OBJECT

 public:
  explicit TProjektviewAccrualPage(TProjektviewResultServices services, QWidget* parent = nullptr);

  static constexpr const char* kLayoutSection = "Abgrenzung";
  static constexpr const char* kLayoutFileName = "ProjektÜbersicht.wrt";

  // The window's defaults when it is shown: 1 January of today's year to today, cut-off today.
  void SetDefaultDates(const QDate& today);
  void SetOrderPeriod(const QDate& from, const QDate& to);
  void SetCutOff(const QDate& cutOff);

  TWKDateEdit* OrderFrom() const { return from_; }
  TWKDateEdit* OrderTo() const { return to_; }
  TWKDateEdit* CutOffField() const { return cutOff_; }
  QCheckBox* InvoiceDateBox() const { return invoiceDate_; }
  QPushButton* StartButton() const { return start_; }
  QFrame* Panel() const { return panel_; }

  // "Daten ermitteln". A date field that holds no date is told and nothing is computed.
  void ComputeAccrual();
  void Output() override;

 private:
  // The three dates; false (told) when one is missing or wrong.
  bool ReadDates(projects::AccrualInputs& inputs);

  QFrame* panel_ = nullptr;
  TWKDateEdit* from_ = nullptr;
  TWKDateEdit* to_ = nullptr;
  TWKDateEdit* cutOff_ = nullptr;
  QCheckBox* invoiceDate_ = nullptr;
  QPushButton* start_ = nullptr;
};
