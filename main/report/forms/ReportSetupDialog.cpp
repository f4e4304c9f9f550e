#include "report/forms/ReportSetupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <utility>

#include "report/core/WKLabel.h"

namespace print {
namespace {

// Length and width of the fixed paper sizes in portrait, millimetres (Custom last, none).
struct PaperDims {
  TQRPaperSize size;
  const char* name;
  double length, width;
};
constexpr PaperDims kPapers[] = {
    {TQRPaperSize::A3, "A3", 420, 297},
    {TQRPaperSize::A4, "A4", 297, 210},
    {TQRPaperSize::A5, "A5", 210, 148},
    {TQRPaperSize::B5, "B5", 250, 176},
    {TQRPaperSize::Letter, "Letter", 279.4, 215.9},
    {TQRPaperSize::Legal, "Legal", 355.6, 215.9},
    {TQRPaperSize::Custom, "Benutzerdefiniert", 0, 0},
};

QDoubleSpinBox* MillimetreBox(QWidget* parent, const char* name, double value) {
  auto* box = new QDoubleSpinBox(parent);
  box->setObjectName(QLatin1String(name));
  box->setRange(0, 5000);
  box->setDecimals(1);
  box->setSuffix(QStringLiteral(" mm"));
  box->setValue(value);
  return box;
}

}  // namespace

TReportSetupDialog::TReportSetupDialog(TWKQuickRep& report, QWidget* parent)
    : QDialog(parent), report_(report) {
  setObjectName(QStringLiteral("QRCompEd"));
  setWindowTitle(QStringLiteral("Report Einstellung"));
  auto* layout = new QVBoxLayout(this);

  auto* pageBox = new QGroupBox(QStringLiteral("Papier"), this);
  auto* page = new QFormLayout(pageBox);
  paper_ = new QComboBox(pageBox);
  paper_->setObjectName(QStringLiteral("PaperSize"));
  for (const PaperDims& p : kPapers) paper_->addItem(QString::fromUtf8(p.name), int(p.size));
  paper_->setCurrentIndex(paper_->findData(int(report.paperSize)));
  orientation_ = new QComboBox(pageBox);
  orientation_->setObjectName(QStringLiteral("Orientation"));
  orientation_->addItems({QStringLiteral("Hochformat"), QStringLiteral("Querformat")});
  orientation_->setCurrentIndex(report.orientation == TPrinterOrientation::poLandscape ? 1 : 0);
  length_ = MillimetreBox(pageBox, "PaperLength", report.pageLength);
  width_ = MillimetreBox(pageBox, "PaperWidth", report.pageWidth);
  page->addRow(QStringLiteral("Papiergröße:"), paper_);
  page->addRow(QStringLiteral("Ausrichtung:"), orientation_);
  page->addRow(QStringLiteral("Länge:"), length_);
  page->addRow(QStringLiteral("Breite:"), width_);
  layout->addWidget(pageBox);

  auto* marginBox = new QGroupBox(QStringLiteral("Ränder"), this);
  auto* margins = new QFormLayout(marginBox);
  const std::pair<const char*, double> marginFields[] = {{"TopMargin", report.topMargin},
                                                         {"BottomMargin", report.bottomMargin},
                                                         {"LeftMargin", report.leftMargin},
                                                         {"RightMargin", report.rightMargin}};
  const char* marginLabels[] = {"Oben:", "Unten:", "Links:", "Rechts:"};
  for (int i = 0; i < 4; ++i) {
    margins_[i] = MillimetreBox(marginBox, marginFields[i].first, marginFields[i].second);
    margins->addRow(QString::fromUtf8(marginLabels[i]), margins_[i]);
  }
  layout->addWidget(marginBox);

  auto* bandBox = new QGroupBox(QStringLiteral("Bänder"), this);
  auto* bandGrid = new QGridLayout(bandBox);
  const std::pair<const char*, bool> bandFields[] = {{"Titel", report.hasTitle},
                                                     {"Seitenkopf", report.hasPageHeader},
                                                     {"Spaltenkopf", report.hasColumnHeader},
                                                     {"Detail", report.hasDetail},
                                                     {"Seitenfuß", report.hasPageFooter},
                                                     {"Summe", report.hasSummary}};
  for (int i = 0; i < 6; ++i) {
    bands_[i] = new QCheckBox(QString::fromUtf8(bandFields[i].first), bandBox);
    bands_[i]->setObjectName(QStringLiteral("Band%1").arg(i));
    bands_[i]->setChecked(bandFields[i].second);
    bandGrid->addWidget(bands_[i], i / 2, i % 2);
  }
  layout->addWidget(bandBox);

  auto* optionBox = new QGroupBox(QStringLiteral("Optionen"), this);
  auto* optionLayout = new QVBoxLayout(optionBox);
  const std::pair<const char*, bool> optionFields[] = {
      {"Seitenkopf auf der ersten Seite", report.FirstPageHeader},
      {"Seitenfuß auf der letzten Seite", report.LastPageFooter},
      {"Seitenfuß nur auf der letzten Seite", report.onlyLastPageFooter},
      {"Seitenfuß nur auf der ersten Seite", report.onlyFirstPageFooter}};
  const char* optionNames[] = {"FirstPageHeader", "LastPageFooter", "onlyLastPageFooter",
                               "onlyFirstPageFooter"};
  for (int i = 0; i < 4; ++i) {
    options_[i] = new QCheckBox(QString::fromUtf8(optionFields[i].first), optionBox);
    options_[i]->setObjectName(QLatin1String(optionNames[i]));
    options_[i]->setChecked(optionFields[i].second);
    optionLayout->addWidget(options_[i]);
  }
  layout->addWidget(optionBox);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  connect(paper_, &QComboBox::currentIndexChanged, this, &TReportSetupDialog::PaperChanged);
  connect(orientation_, &QComboBox::currentIndexChanged, this,
          &TReportSetupDialog::OrientationChanged);
  const bool custom = report.paperSize == TQRPaperSize::Custom;
  length_->setEnabled(custom);
  width_->setEnabled(custom);
}

void TReportSetupDialog::PaperChanged() {
  const PaperDims& p = kPapers[std::max(0, paper_->currentIndex())];
  const bool custom = p.size == TQRPaperSize::Custom;
  length_->setEnabled(custom);
  width_->setEnabled(custom);
  if (custom) return;
  const bool landscape = orientation_->currentIndex() == 1;
  length_->setValue(landscape ? p.width : p.length);
  width_->setValue(landscape ? p.length : p.width);
}

void TReportSetupDialog::OrientationChanged() {
  // A fixed paper turns; a custom page keeps what the user typed.
  if (kPapers[std::max(0, paper_->currentIndex())].size != TQRPaperSize::Custom) PaperChanged();
}

bool TReportSetupDialog::Apply() {
  TWKQuickRep& r = report_;
  bool changed = false;
  const auto set = [&changed](auto& target, const auto& value) {
    if (target == value) return;
    target = value;
    changed = true;
  };
  set(r.paperSize, kPapers[std::max(0, paper_->currentIndex())].size);
  set(r.orientation, orientation_->currentIndex() == 1 ? TPrinterOrientation::poLandscape
                                                       : TPrinterOrientation::poPortrait);
  set(r.pageLength, length_->value());
  set(r.pageWidth, width_->value());
  set(r.topMargin, margins_[0]->value());
  set(r.bottomMargin, margins_[1]->value());
  set(r.leftMargin, margins_[2]->value());
  set(r.rightMargin, margins_[3]->value());
  bool* bands[] = {&r.hasTitle,  &r.hasPageHeader, &r.hasColumnHeader,
                   &r.hasDetail, &r.hasPageFooter, &r.hasSummary};
  for (int i = 0; i < 6; ++i) set(*bands[i], bands_[i]->isChecked());
  bool* options[] = {&r.FirstPageHeader, &r.LastPageFooter, &r.onlyLastPageFooter,
                     &r.onlyFirstPageFooter};
  for (int i = 0; i < 4; ++i) set(*options[i], options_[i]->isChecked());
  return changed;
}

bool RunReportSetup(QWidget* parent, TWKQuickRep& report) {
  TReportSetupDialog dialog(report, parent);
  return dialog.exec() == QDialog::Accepted && dialog.Apply();
}

}  // namespace print
