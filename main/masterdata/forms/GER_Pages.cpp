// The layout of the devices window: the header with number and search term, the descriptions and
// technical data beside supplier and prices, and the group "Kalkulation" with the cost inputs of
// base device and accessories and the computed month and hour figures; with the rule each field
// runs when it is left.
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "OvcFields.h"
#include "WKComboBox.h"
#include "WKNumericEdit.h"
#include "WKStringEdit.h"
#include "masterdata/forms/CatalogueFields.h"
#include "masterdata/forms/GER_Notebook.h"

namespace devices = masterdata::devices;

namespace {

// Masks of the field kinds ("7.2": seven digits before and two after the decimal comma).
constexpr char kMoney[] = "#,###,###.##";
constexpr char kPercent[] = "####.##";
constexpr char kQuantity[] = "######.##";
constexpr char kFine[] = "#####.###";
constexpr char kFigure[] = "########.##";

const char* const kDriveKinds[] = {"Diesel", "Benzin", "Super", "Gas", "Elektro"};

QLabel* Label(const QString& text, QWidget* parent) {
  return new QLabel(text, parent);
}

QGridLayout* Grid(QWidget* widget) {
  auto* grid = new QGridLayout(widget);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);
  return grid;
}

// A field with its unit behind it.
QWidget* WithUnit(QWidget* field, QWidget* unit) {
  auto* box = new QWidget(field->parentWidget());
  auto* line = new QHBoxLayout(box);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(4);
  line->addWidget(field, 1);
  line->addWidget(unit);
  return box;
}

}  // namespace

TWKStringEdit* TGER_Notebook::Text(QWidget* parent, const char* field, int maxLength) {
  TWKStringEdit* edit = masterdata::BoundText(parent, &ger, field, maxLength);
  bound_.push_back(edit);
  edits_.push_back(edit);
  return edit;
}

TWKNumericEdit* TGER_Notebook::Number(QWidget* parent, const char* field, const char* mask) {
  // The window shows money as the firm stores it.
  TWKNumericEdit* edit = masterdata::BoundNumber(parent, &ger, field, mask, curNone);
  const qsizetype digits = QLatin1String(mask).size();
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(digits + 1, u'9')));
  bound_.push_back(edit);
  edits_.push_back(edit);
  return edit;
}

QLabel* TGER_Notebook::CurrencyLabel(QWidget* parent) {
  return new QLabel(QStringLiteral("EUR"), parent);
}

void TGER_Notebook::BuildRecordArea() {
  // Scrolled, so that the open search list may take all but the splitter's 199 pixels.
  QVBoxLayout* layout = masterdata::ScrolledRecordContent(RecordArea());
  header_ = BuildHeader();
  layout->addWidget(header_);
  layout->addWidget(BuildUpperArea());
  layout->addWidget(BuildCalculation());
  layout->addStretch(1);

  // What each field does when it is left. The years of use are an input of the rate as well.
  auto field = [this](const char* name) { return findChild<QWidget*>(QLatin1String(name)); };
  for (const char* name : {"GNEUWERT", "GABSCHR", "GREP", "VERBRAUCH", "SCHMIERST", "VERSICHER",
                           "ZNEUWERT", "ZABSCHR", "ZREP", "EINSATZ", "LEIKW", "LEIPS", "NUTZJAHRE"})
    leaveRules_[field(name)] = [this] { ComputeHourlyRate(); };
  leaveRules_[field("Listenpreis")] = [this] { PricesLeft(&devices::AfterListPrice); };
  leaveRules_[field("Rabatt")] = [this] { PricesLeft(&devices::AfterDiscount); };
  leaveRules_[field("ANSCHPREIS")] = [this] { PricesLeft(&devices::AfterPurchasePrice); };
  leaveRules_.erase(nullptr);
}

QWidget* TGER_Notebook::BuildHeader() {
  QFrame* header = masterdata::RecordHeader(RecordArea());
  number_ = Text(header, "G_KONTO", 15);
  searchTerm_ = Text(header, "KEY", 30);
  masterdata::AddNumberAndTerm(header, QStringLiteral("Gerätenr.:"), number_, searchTerm_);
  return header;
}

QWidget* TGER_Notebook::BuildUpperArea() {
  auto* area = new QWidget(RecordArea());
  area->setObjectName(QStringLiteral("Stammdaten"));
  QGridLayout* grid = Grid(area);
  int row = 0;
  grid->addWidget(Label(QStringLiteral("Bezeichnung:"), area), row, 0);
  grid->addWidget(Text(area, "BEZEICHN", 40), row++, 1, 1, 3);
  grid->addWidget(Text(area, "BEZ2", 40), row++, 1, 1, 3);
  const int top = row;

  // Left: group, kind and the technical data.
  group_ = masterdata::GroupBox(area, ger, "GRUPPE", grp);
  if (QLineEdit* edit = group_->lineEdit()) edit->setMaxLength(10);
  bound_.push_back(group_);
  grid->addWidget(Label(QStringLiteral("Gruppe:"), area), row, 0);
  grid->addWidget(group_, row++, 1);
  grid->addWidget(Label(QStringLiteral("Type:"), area), row, 0);
  grid->addWidget(Text(area, "Type", 10), row++, 1);
  grid->addWidget(Label(QStringLiteral("Art:"), area), row, 0);
  grid->addWidget(Text(area, "Art", 10), row++, 1);
  driveKind_ = new QComboBox(area);
  driveKind_->setObjectName(QStringLiteral("TREIBSTART"));
  for (const char* kind : kDriveKinds) driveKind_->addItem(QLatin1String(kind));
  driveKind_->setCurrentIndex(-1);
  connect(driveKind_, &QComboBox::activated, this, [this](int index) { DriveKindChosen(index); });
  grid->addWidget(Label(QStringLiteral("Antriebsart:"), area), row, 0);
  grid->addWidget(driveKind_, row++, 1);
  grid->addWidget(Label(QStringLiteral("Eins.:"), area), row, 0);
  grid->addWidget(
      WithUnit(Number(area, "EINSATZ", kQuantity), Label(QStringLiteral("Std./Mon."), area)), row++,
      1);
  grid->addWidget(Label(QStringLiteral("Kenngrösse:"), area), row, 0);
  grid->addWidget(Text(area, "KENNGR", 20), row++, 1);
  grid->addWidget(Label(QStringLiteral("Leistung:"), area), row, 0);
  {
    auto* power = new QWidget(area);
    auto* line = new QHBoxLayout(power);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    line->addWidget(Number(power, "LEIKW", kQuantity), 1);
    line->addWidget(Label(QStringLiteral("KW"), power));
    line->addWidget(Number(power, "LEIPS", kQuantity), 1);
    line->addWidget(Label(QStringLiteral("PS"), power));
    grid->addWidget(power, row++, 1);
  }
  grid->addWidget(Label(QStringLiteral("Gewicht:"), area), row, 0);
  grid->addWidget(WithUnit(Number(area, "GEWICHT", kFine), Label(QStringLiteral("to"), area)),
                  row++, 1);

  // Right: supplier, prices and years.
  row = top;
  supplier_ = Text(area, "Liefnr", 10);
  const QString supplierHint = QStringLiteral("Doppelclick oder F3 = Lieferant suchen!");
  supplier_->setToolTip(supplierHint);
  supplier_->setStatusTip(supplierHint);
  grid->addWidget(Label(QStringLiteral("Lieferantennr.:"), area), row, 2);
  grid->addWidget(supplier_, row++, 3);
  grid->addWidget(Label(QStringLiteral("Name:"), area), row, 2);
  grid->addWidget(Text(area, "Liefname", 30), row++, 3);
  grid->addWidget(Label(QStringLiteral("Listenpr.:"), area), row, 2);
  grid->addWidget(WithUnit(Number(area, "Listenpreis", kMoney), CurrencyLabel(area)), row++, 3);
  grid->addWidget(Label(QStringLiteral("Rabatt:"), area), row, 2);
  grid->addWidget(WithUnit(Number(area, "Rabatt", kPercent), Label(QStringLiteral("%"), area)),
                  row++, 3);
  grid->addWidget(Label(QStringLiteral("Einkauf:"), area), row, 2);
  grid->addWidget(WithUnit(Number(area, "ANSCHPREIS", kMoney), CurrencyLabel(area)), row++, 3);
  grid->addWidget(Label(QStringLiteral("Nutzungsjahre:"), area), row, 2);
  grid->addWidget(Number(area, "NUTZJAHRE", kPercent), row++, 3);
  grid->addWidget(Label(QStringLiteral("Abschr.jahre:"), area), row, 2);
  grid->addWidget(Number(area, "NUTZJ2", kPercent), row++, 3);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  return area;
}

QWidget* TGER_Notebook::BuildCalculation() {
  auto* group = new QGroupBox(QStringLiteral("Kalkulation"), RecordArea());
  group->setObjectName(QStringLiteral("Kalkulation"));
  QGridLayout* grid = Grid(group);
  const char* const heads[] = {"Grundgerät", "Zubehör", "pro Monat", "pro Stunde"};
  for (int c = 0; c < 4; ++c) {
    QLabel* head = Label(QString::fromUtf8(heads[c]), group);
    head->setAlignment(Qt::AlignCenter);
    grid->addWidget(head, 0, 1 + c);
  }
  // Inputs of the base device (with its unit) and of the accessories, by row.
  const struct {
    const char* label;
    const char* base;
    const char* baseMask;
    const char* unit;
    const char* accessory;
  } rows[] = {
      {"Neuwert: ", "GNEUWERT", kMoney, nullptr, "ZNEUWERT"},
      {"Abschreibung:", "GABSCHR", kPercent, "%", "ZABSCHR"},
      {"Reparatur:", "GREP", kPercent, "%", "ZREP"},
      {"Treibstoffe:", "VERBRAUCH", kFine, "l/kW/h", nullptr},
      {"Schmierstoffe:", "SCHMIERST", kPercent, "%/Verbr.", nullptr},
      {"Vers./Steuern:", "VERSICHER", kMoney, "/Jahr", nullptr},
  };
  int row = 1;
  for (const auto& r : rows) {
    grid->addWidget(Label(QString::fromUtf8(r.label), group), row, 0);
    // The percentages of the accessories carry the unit of the base device's.
    auto field = [&](const char* name) -> QWidget* {
      TWKNumericEdit* edit = Number(group, name, r.baseMask);
      return r.unit ? WithUnit(edit, Label(QString::fromUtf8(r.unit), group)) : edit;
    };
    grid->addWidget(field(r.base), row, 1);
    if (r.accessory) grid->addWidget(field(r.accessory), row, 2);
    ++row;
  }
  grid->addWidget(Label(QStringLiteral("GESAMT:"), group), row, 0);
  // The computed figures stand beside the rows they belong to; "Neuwert" has none.
  for (size_t r = 0; r < costs_.size(); ++r) {
    const int at = r + 1 < costs_.size() ? int(r) + 2 : row;
    for (int hour = 0; hour < 2; ++hour) {
      auto* figure = new TOvcPictureField(group);
      figure->setObjectName(QLatin1String(kCostRows[r]) +
                            (hour ? QStringLiteral("Stunde") : QStringLiteral("Monat")));
      figure->SetDataType(pftDouble);
      figure->SetPictureMask(QLatin1String(kFigure));
      figure->SetRightJustify(true);
      figure->setReadOnly(true);
      figure->setEnabled(false);
      costs_[r][size_t(hour)] = figure;
      grid->addWidget(figure, at, 3 + hour);
    }
  }
  for (int c = 1; c <= 4; ++c) grid->setColumnStretch(c, 1);
  return group;
}
