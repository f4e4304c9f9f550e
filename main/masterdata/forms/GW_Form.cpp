#include "masterdata/forms/GW_Form.h"

#include <QGridLayout>
#include <QLabel>
#include <QShowEvent>
#include <QTabBar>
#include <QVBoxLayout>

#include "FormPosi.h"
#include "OvcFields.h"

namespace profitrisk = masterdata::profitrisk;

namespace {

const char* const kRows[] = {"Lohn:", "Material:", "Fremdlei.:", "Geräte:", "Sonstige:"};

TOvcPictureField* Field(QWidget* parent, const QString& name, const char* mask, bool editable) {
  auto* field = new TOvcPictureField(parent);
  field->setObjectName(name);
  field->SetDataType(pftDouble);
  field->SetPictureMask(QLatin1String(mask));
  field->SetRightJustify(true);
  field->setReadOnly(!editable);
  if (!editable) field->setFocusPolicy(Qt::NoFocus);
  return field;
}

}  // namespace

TGW_Form::TGW_Form(TGW_FormServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("GW_Form"));
  setWindowTitle(kCaption);
  setWindowFlags(windowFlags() | Qt::Tool);
  position_ = new TFormPosition(this);
  position_->SetIniFileName(services_.SettingsIniFile);
  position_->SetBereich(QStringLiteral("GW_Rechnung"));
  for (auto& levels : table_) levels.fill(1.0);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  tabs_ = new QTabBar(this);
  tabs_->setObjectName(QStringLiteral("TabSetPOS"));
  for (int level = 1; level <= profitrisk::kLevels; ++level)
    tabs_->addTab(QStringLiteral("Ebene %1").arg(level));
  tabs_->setFocusPolicy(Qt::NoFocus);
  // A click on the current tab counts too: it puts the firm's factors back.
  connect(tabs_, &QTabBar::tabBarClicked, this, [this](int index) {
    if (index >= 0) SelectLevel(index + 1);
  });
  layout->addWidget(tabs_);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);
  const char* const headings[] = {"KA", "Netto", "Faktor", "Brutto", "Differenz"};
  for (int c = 0; c < 5; ++c) {
    auto* heading = new QLabel(QString::fromUtf8(headings[c]), this);
    if (c > 0) heading->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(heading, 0, c);
  }
  for (int k = 0; k < profitrisk::kCostKinds; ++k) {
    const int row = k + 1;
    const QString n = QString::number(k + 1);
    grid->addWidget(new QLabel(QString::fromUtf8(kRows[k]), this), row, 0);
    net_[size_t(k)] = Field(this, QStringLiteral("KLKNetto") + n, "#,###,###.##", false);
    factor_[size_t(k)] = Field(this, QStringLiteral("KLKFaktor") + n, "###.###", true);
    gross_[size_t(k)] = Field(this, QStringLiteral("KLKBrutto") + n, "#,###,###.##", false);
    diff_[size_t(k)] = Field(this, QStringLiteral("KLKDiff") + n, "###,###.##", false);
    grid->addWidget(net_[size_t(k)], row, 1);
    grid->addWidget(factor_[size_t(k)], row, 2);
    grid->addWidget(gross_[size_t(k)], row, 3);
    grid->addWidget(diff_[size_t(k)], row, 4);
    connect(factor_[size_t(k)], &QLineEdit::editingFinished, this, [this] { Calculate(); });
  }
  const int total = profitrisk::kCostKinds + 1;
  grid->addWidget(new QLabel(QStringLiteral("Gesamt:"), this), total, 0);
  netTotal_ = Field(this, QStringLiteral("KLKNettoG"), "#,###,###.##", false);
  grossTotal_ = Field(this, QStringLiteral("KlkBruttoG"), "#,###,###.##", false);
  diffTotal_ = Field(this, QStringLiteral("KLKDiffG"), "###,###.##", false);
  grid->addWidget(netTotal_, total, 1);
  grid->addWidget(grossTotal_, total, 3);
  grid->addWidget(diffTotal_, total, 4);
  layout->addLayout(grid);
}

TGW_Form::~TGW_Form() = default;

void TGW_Form::SetNets(const profitrisk::TCostKindValues& nets) {
  nets_ = nets;
}

void TGW_Form::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  if (!services_.SettingsIniFile.isEmpty()) position_->RestorePosition();
  if (services_.FactorTable) table_ = services_.FactorTable();
  tabs_->setCurrentIndex(0);
  SelectLevel(1);
}

void TGW_Form::done(int result) {
  if (shown_ && !services_.SettingsIniFile.isEmpty()) position_->SavePosition();
  shown_ = false;
  QDialog::done(result);
}

void TGW_Form::SelectLevel(int level) {
  if (level < 1 || level > profitrisk::kLevels) return;
  level_ = level;
  if (tabs_->currentIndex() != level - 1) tabs_->setCurrentIndex(level - 1);
  const profitrisk::TCostKindValues factors = profitrisk::LevelFactors(table_, level);
  for (size_t k = 0; k < factors.size(); ++k) factor_[k]->SetAsFloat(factors[k]);
  Calculate();
}

void TGW_Form::Calculate() {
  profitrisk::TCostKindValues factors{};
  for (size_t k = 0; k < factors.size(); ++k) factors[k] = factor_[k]->AsFloat();
  split_ = profitrisk::Split(nets_, factors);
  for (size_t k = 0; k < factors.size(); ++k) {
    net_[k]->SetAsFloat(split_.kinds[k].net);
    gross_[k]->SetAsFloat(split_.kinds[k].gross);
    diff_[k]->SetAsFloat(split_.kinds[k].difference);
  }
  netTotal_->SetAsFloat(split_.netTotal);
  grossTotal_->SetAsFloat(split_.grossTotal);
  diffTotal_->SetAsFloat(split_.differenceTotal);
}
