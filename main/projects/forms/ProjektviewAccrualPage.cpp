/*
 * Builds the accrual page's input panel above the grid it inherits and runs the accrual from it on
 * the main thread. The date fields work in day numbers, with 0 meaning no date, and the setters
 * convert QDate values into that form. On the way out there are two routes: ReadDates checks the
 * fields and hands whole days to the computation, while Output passes them through DateOf to the
 * print dialog without any message. The constructor needs the layout section and file set before
 * it loads the grid's layout.
 */
#include "projects/forms/ProjektviewAccrualPage.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

#include "Controll.h"
#include "MessageService.h"
#include "PathLookup.h"
#include "WKDateEdit.h"
#include "WaitCursor.h"
#include "projects/forms/ProjAuswDruck.h"

namespace {

// Day number 0 of the date fields. For example, 1 January 2024 is day 45292, counted from here. As
// 0 also stands for an empty field, this date itself cannot be entered.
const QDate kDayZero(1899, 12, 30);

TWKDateEdit* DateField(const char* name, QWidget* parent) {
  auto* field = new TWKDateEdit(parent);
  field->setObjectName(QLatin1String(name));
  field->SetAutoAdvanceReturn(true);
  return field;
}

// The date a field shows; an invalid QDate for none and for a text that is no date.
QDate DateOf(const TWKDateEdit& field) {
  // GetDate throws on a text that is no date, which ends here as an invalid QDate. The floor drops
  // a time of day, so 45292.75 still gives 1 January 2024.
  try {
    const double day = field.GetDate();
    return day == 0 ? QDate() : kDayZero.addDays(qint64(std::floor(day)));
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace

TProjektviewAccrualPage::TProjektviewAccrualPage(TProjektviewResultServices services,
                                                 QWidget* parent)
    : TOverviewGridPage(projects::OverviewGridDefinition::Accrual(), std::move(services),
                        QStringLiteral("Projektabgrenzung"), parent) {
  setObjectName(QStringLiteral("tsAbgrenzung"));
  SetLayoutSection(QString::fromLatin1(kLayoutSection));

  panel_ = new QFrame(this);
  panel_->setObjectName(QStringLiteral("panAbgrenzung"));
  panel_->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(panel_);
  grid->addWidget(new QLabel(QStringLiteral("Aufträge im Zeitraum:"), panel_), 0, 0);
  from_ = DateField("deAuftragVon", panel_);
  grid->addWidget(from_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("bis:"), panel_), 0, 2);
  to_ = DateField("deAuftragBis", panel_);
  grid->addWidget(to_, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("Stichtag für Abgrenzung vorhandener Daten:"), panel_),
                  1, 0);
  cutOff_ = DateField("deStichtag", panel_);
  grid->addWidget(cutOff_, 1, 1);
  invoiceDate_ =
      new QCheckBox(QStringLiteral("Direkt-/Schlussrechnungsdatum berücksichtigen"), panel_);
  invoiceDate_->setObjectName(QStringLiteral("cbxAbgrenzungSRDatum"));
  invoiceDate_->setChecked(true);
  invoiceDate_->setToolTip(
      QStringLiteral("Bei aktivierter Option werden keine Projekte beachtet, deren Direkt- bzw. "
                     "Schlußrechnung vor oder am Stichtag verbucht wurde."));
  // The box spans columns 2 to 4, under the second date and the button. Column 5 stays empty and
  // takes the spare width, which keeps the fields together on the left.
  grid->addWidget(invoiceDate_, 1, 2, 1, 3);
  start_ = new QPushButton(QStringLiteral("Daten ermitteln"), panel_);
  start_->setObjectName(QStringLiteral("butStartAbgrenzung"));
  start_->setAutoDefault(false);
  grid->addWidget(start_, 0, 4);
  grid->setColumnStretch(5, 1);
  PageLayout()->insertWidget(0, panel_);
  Progress()->setObjectName(QStringLiteral("ProgressBar3"));
  connect(start_, &QPushButton::clicked, this, &TProjektviewAccrualPage::ComputeAccrual);

  // The parameter was moved into the base class above, so the member services_ has to be read from
  // here on.
  if (services_.Controll) {
    const std::string folder = QDir(services_.Controll->GetFirmPath(9)).path().toStdString() + "/";
    const QString name = QString::fromUtf8(kLayoutFileName);
    std::string found;
    // A file that is found is used under the path the lookup returns. Otherwise the folder and the
    // plain name are joined, so the page has a layout file name in either case.
    SetLayoutFile(files::FindEntry(folder, name.toStdString(), files::EntryKind::kFile, &found)
                      ? QString::fromStdString(found)
                      : QString::fromStdString(folder) + name);
    LoadLayout();
  }
}

void TProjektviewAccrualPage::SetDefaultDates(const QDate& today) {
  SetOrderPeriod(QDate(today.year(), 1, 1), today);
  SetCutOff(today);
}

void TProjektviewAccrualPage::SetOrderPeriod(const QDate& from, const QDate& to) {
  // An invalid date is written as 0, which DateOf turns back into an invalid QDate and ReadDates
  // refuses as missing.
  from_->SetDate(from.isValid() ? double(kDayZero.daysTo(from)) : 0);
  to_->SetDate(to.isValid() ? double(kDayZero.daysTo(to)) : 0);
}

void TProjektviewAccrualPage::SetCutOff(const QDate& cutOff) {
  cutOff_->SetDate(cutOff.isValid() ? double(kDayZero.daysTo(cutOff)) : 0);
}

// Checks the fields in the order from, to, cut-off and stops at the first bad one, which is told
// and gets the focus. Fields before it have already been written to inputs by then, so the caller
// must drop inputs when this returns false.
bool TProjektviewAccrualPage::ReadDates(projects::AccrualInputs& inputs) {
  struct Field {
    TWKDateEdit* edit;
    int32_t* day;
  } const fields[] = {
      {from_, &inputs.orderFrom}, {to_, &inputs.orderTo}, {cutOff_, &inputs.cutOff}};
  for (const Field& f : fields) {
    double day = 0;
    QString wrong;
    try {
      // Two cases are told apart: day 0 means that nothing was entered, an exception that the text
      // is no date.
      day = std::floor(f.edit->GetDate());
      if (day == 0) wrong = QStringLiteral("Bitte ein Datum eingeben!");
    } catch (const std::exception&) {
      wrong = QStringLiteral("Datum falsch!");
    }
    if (!wrong.isEmpty()) {
      Messages().Show(MessageKind::Error, QStringLiteral("Abgrenzung"), wrong);
      f.edit->setFocus();
      return false;
    }
    *f.day = int32_t(day);
  }
  inputs.considerInvoiceDate = invoiceDate_->isChecked();
  return true;
}

void TProjektviewAccrualPage::ComputeAccrual() {
  if (!services_.Projects || !services_.Engine) return;
  projects::AccrualInputs inputs;
  if (!ReadDates(inputs)) return;
  projects::OverviewOutcome outcome;
  {
    Grid()->setUpdatesEnabled(false);
    // The panel must be disabled before processEvents below, because a click waiting in the queue
    // would otherwise start a second computation inside this one.
    panel_->setEnabled(false);
    WaitCursor wait;
    // A range of 0 to 0 makes Qt show a busy bar until the first progress call brings a real
    // maximum.
    Progress()->setRange(0, 0);
    Progress()->setValue(0);
    Progress()->show();
    // The computation blocks the main thread, so the bar and the disabled panel get their chance
    // to be painted here.
    QCoreApplication::processEvents();
    projects::OverviewEvaluation accrual(Views(), *services_.Engine);
    accrual.OnProgress = [this](int value, int maximum) {
      // With a maximum of 0 the range would fall back to the busy display, so it is kept at 1 or
      // more.
      Progress()->setRange(0, std::max(maximum, 1));
      Progress()->setValue(value);
    };
    outcome = accrual.ComputeAccrual(inputs, Results());
    Progress()->hide();
    Progress()->setValue(0);
    panel_->setEnabled(true);
    ExpandGroups();
    // The first row is selected only when there is one. This happens while painting is still off,
    // so the expanded groups and the selection appear together.
    if (Model().rowCount() > 0) {
      const QModelIndex first = Model().index(0, 0);
      Grid()->setCurrentIndex(first);
      Grid()->setFocus();
      Grid()->scrollTo(first);
    }
    Grid()->setUpdatesEnabled(true);
  }
  // Stands after the block so that the wait cursor is gone before the outcome is reported.
  Report(outcome, QStringLiteral("Abgrenzung"));
}

void TProjektviewAccrualPage::Output() {
  if (!services_.Controll || !services_.Settings) return;
  TProjAuswDruckServices print;
  print.OpenBookings = services_.OpenBookings;
  print.Printers = services_.Printers;
  print.Output = services_.Output;
  TProjAuswDruck dialog(*services_.Controll, *services_.Settings, print, this);
  dialog.SetOrderPeriod(DateOf(*from_), DateOf(*to_));
  dialog.SetKeyDate(DateOf(*cutOff_));
  dialog.SetConsiderFinalInvoice(invoiceDate_->isChecked());
  // Mode 1 opens the dialog for the accrual; the evaluation page opens the same dialog with mode
  // 0.
  dialog.SetMode(1);
  if (services_.ShowPrintDialog)
    services_.ShowPrintDialog(dialog);
  else
    dialog.exec();
}
