// The page "Auswertung" of the project overview: "Baubeginn ab Jahr" with the year, "Daten
// ermitteln", the progress bar and the grid "AuswertGrid" grouped by the documents' state. The
// computation runs on the main thread (ComputeEvaluation, OverviewEvaluation.h); " Ausgabe" opens
// the evaluation print dialog for the page's year.
#pragma once

#include "projects/forms/OverviewGridPage.h"

class QPushButton;
class TWKSpinEdit;

class TProjektviewEvaluationPage : public TOverviewGridPage {
  Q_OBJECT

 public:
  explicit TProjektviewEvaluationPage(TProjektviewResultServices services,
                                      QWidget* parent = nullptr);

  // The grid's section of its layout files: the window's and the grid's names.
  static constexpr const char* kLayoutSection = "Projektview_AuswertGrid";

  int Year() const;
  // Limited to 1990..2300.
  void SetYear(int year);
  TWKSpinEdit* YearField() const { return year_; }
  QPushButton* StartButton() const { return start_; }

  // "Daten ermitteln".
  void ComputeEvaluation();
  void Output() override;

 private:
  TWKSpinEdit* year_ = nullptr;
  QPushButton* start_ = nullptr;
};
