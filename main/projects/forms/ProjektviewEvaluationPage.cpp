/*
 * Offers a start year for the evaluation, runs it on the main thread and shows the result in the
 * inherited grid. The year passes through SetYear and Year, which both keep it within the same
 * bounds, so the computation and the print dialog work with the same value. Both ComputeEvaluation
 * and Output return silently when the services they need are unset.
 */
#include "projects/forms/ProjektviewEvaluationPage.h"

#include <QCoreApplication>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "WKSpinEdit.h"
#include "WaitCursor.h"
#include "projects/forms/ProjAuswDruck.h"

namespace {

constexpr int kFirstYear = 1990;
constexpr int kLastYear = 2300;

}  // namespace

TProjektviewEvaluationPage::TProjektviewEvaluationPage(TProjektviewResultServices services,
                                                       QWidget* parent)
    : TOverviewGridPage(projects::OverviewGridDefinition::Evaluation(), std::move(services),
                        QStringLiteral("Projektauswertung"), parent) {
  setObjectName(QStringLiteral("tsAuswertung"));
  SetLayoutSection(QString::fromLatin1(kLayoutSection));

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFrameShape(QFrame::StyledPanel);
  auto* row = new QHBoxLayout(panel);
  row->addWidget(new QLabel(QStringLiteral("Baubeginn ab Jahr"), panel));
  year_ = new TWKSpinEdit(panel);
  year_->setObjectName(QStringLiteral("JahrSpin"));
  year_->SetMinValue(kFirstYear);
  year_->SetMaxValue(kLastYear);
  year_->setFixedWidth(70);
  row->addWidget(year_);
  row->addWidget(new QLabel(QStringLiteral("berücksichtigen"), panel));
  start_ = new QPushButton(QStringLiteral("Daten ermitteln"), panel);
  start_->setObjectName(QStringLiteral("butStartAuswertung"));
  start_->setAutoDefault(false);
  row->addWidget(start_);
  row->addStretch(1);
  // Position 0 puts the panel above what the base class has already laid out.
  PageLayout()->insertWidget(0, panel);
  Progress()->setObjectName(QStringLiteral("ProgressBar2"));
  connect(start_, &QPushButton::clicked, this, &TProjektviewEvaluationPage::ComputeEvaluation);

  // Starts with last year: a window opened in 2024 shows 2023.
  SetYear(QDate::currentDate().year() - 1);
}

int TProjektviewEvaluationPage::Year() const {
  // Clamped on reading as well, so callers get a year in range whatever the field returns.
  return std::clamp(year_->Value(), kFirstYear, kLastYear);
}

void TProjektviewEvaluationPage::SetYear(int year) {
  // A year outside the range is moved to the nearest bound, for example 1985 to 1990.
  year_->SetValue(std::clamp(year, kFirstYear, kLastYear));
}

void TProjektviewEvaluationPage::ComputeEvaluation() {
  if (!services_.Projects || !services_.Engine) return;
  projects::OverviewOutcome outcome;
  {
    Progress()->setRange(0, 100);
    Progress()->setValue(0);
    Progress()->show();
    CollapseGroups();
    // The grid is drawn once, at the end.
    Grid()->setUpdatesEnabled(false);
    // Has to come before processEvents, which would otherwise deliver a waiting second click and
    // start the evaluation again from within.
    start_->setEnabled(false);
    WaitCursor wait;
    QCoreApplication::processEvents();
    projects::OverviewEvaluation evaluation(Views(), *services_.Engine);
    evaluation.OnProgress = [this](int value, int maximum) {
      Progress()->setRange(0, maximum);
      Progress()->setValue(value);
    };
    // Runs to its end before returning; meanwhile the bar moves through the OnProgress calls made
    // from inside it.
    outcome = evaluation.ComputeEvaluation(Year(), Results());
    start_->setEnabled(true);
    Grid()->setUpdatesEnabled(true);
    Progress()->setValue(0);
    Progress()->hide();
    ExpandGroups();
  }
  // Reported after the block has ended, when the wait cursor is gone and the button can be used
  // again.
  Report(outcome, QStringLiteral("Auswertung"));
}

void TProjektviewEvaluationPage::Output() {
  if (!services_.Controll || !services_.Settings) return;
  TProjAuswDruckServices print;
  print.OpenBookings = services_.OpenBookings;
  print.Printers = services_.Printers;
  print.Output = services_.Output;
  TProjAuswDruck dialog(*services_.Controll, *services_.Settings, print, this);
  dialog.SetYear(Year());
  // Mode 0 selects the evaluation in the dialog shared with the accrual page, and here only the
  // year is handed over.
  dialog.SetMode(0);
  if (services_.ShowPrintDialog)
    services_.ShowPrintDialog(dialog);
  else
    dialog.exec();
}
