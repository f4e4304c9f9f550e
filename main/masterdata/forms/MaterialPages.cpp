// The layout of the material window: the header, the upper area with the picture, the six pages,
// the long-text editor and the search panel, with the rule each field runs when it is left.
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "FieldNumbers.h"
#include "OvcFields.h"
#include "WKComboBox.h"
#include "WKDateEdit.h"
#include "WKLangtextEdit.h"
#include "WKNumericEdit.h"
#include "WKStringEdit.h"
#include "masterdata/core/MaterialWindowRules.h"
#include "masterdata/forms/CatalogueFields.h"
#include "masterdata/forms/MaterialVerwaltung.h"

namespace material = masterdata::material;
using masterdata::FlatButton;

namespace {

// Masks of the field kinds ("7.2": seven digits before and two after the decimal comma).
constexpr char kMoney[] = "#,###,###.##";
constexpr char kPercent[] = "####.##";
constexpr char kFactor[] = "###.###";
constexpr char kWeight[] = "######.###";
constexpr char kTime[] = "#######.##";
constexpr char kPriceUnit[] = "#######";
constexpr char kAccount[] = "####";
constexpr char kVatCode[] = "#";

// The position is what gets stored: BuildMaterialPage writes index + 1 to Werks_Art1 and
// ReadFields takes the 1 off again, so Blech is 1 and Zubehör is 5. A new kind belongs at the end;
// put in the middle, it would change what already stored articles show.
const char* const kKinds[] = {"Blech", "Stabstahl", "Formstahl", "Rohre", "Zubehör"};
const char* const kMonths[] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                               "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};

QLabel* Label(const QString& text, QWidget* parent) {
  return new QLabel(text, parent);
}

// The layout installs itself on the page it gets as parent. The page builders then stretch the row
// below their last field, so that spare height collects there instead of pulling the fields apart.
QGridLayout* Grid(QWidget* page) {
  auto* grid = new QGridLayout(page);
  grid->setContentsMargins(6, 6, 6, 6);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);
  return grid;
}

void Hinted(QWidget* widget, const QString& hint) {
  widget->setToolTip(hint);
  widget->setStatusTip(hint);
}

}  // namespace

// With record set, the field is bound to mat and entered in two lists: bound_, through which
// ReadFields refreshes it, and edits_, through which SyncLook locks and unlocks it. Without record
// it has no view yet and stands in neither list; the stock page uses this and lets Stock() bind
// the field later.
TWKStringEdit* TMaterialVerwaltung::Text(QWidget* parent, const char* field, int maxLength,
                                         bool record) {
  TWKStringEdit* edit = masterdata::BoundText(parent, record ? &mat : nullptr, field, maxLength);
  if (record) {
    bound_.push_back(edit);
    edits_.push_back(edit);
    // textEdited comes from the user's typing and not from setText, so refreshing the field from
    // the record does not mark the article as changed.
    connect(edit, &QLineEdit::textEdited, this, [this] {
      if (Editing()) modified_ = true;
    });
  }
  return edit;
}

// Works like Text, with a mask and a currency on top. A money field counts as DM while the firm
// keeps its data in DM; once the data are kept in euro it gets curNone, since there is nothing
// left to convert.
TWKNumericEdit* TMaterialVerwaltung::Number(QWidget* parent, const char* field, const char* mask,
                                            bool money, bool record) {
  TWKNumericEdit* edit =
      masterdata::BoundNumber(parent, record ? &mat : nullptr, field, mask,
                              money && !services_.Firm.EuroKonv ? curDM : curNone);
  // Wide enough for the mask's digits with their grouping, so that a squeezed window scrolls
  // instead of cutting off the leading digits.
  const qsizetype digits = QLatin1String(mask).size();
  // The length of the mask counts its separators too: kMoney has 12 characters, so the field gets
  // room for 15 nines plus 12 pixels.
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(digits + 3, u'9')) + 12);
  // FieldEntered finds the record field through this property, which stays right where the object
  // name is changed afterwards, as with Werks_Einkauf. The variant holds a string of its own, so
  // the names put together for numbered fields may go after the call.
  edit->setProperty("VAFieldName", QLatin1String(field));
  // SwitchCurrency sends the change of currency to the fields in this list; a money field missing
  // here would keep showing the old currency.
  if (money) money_.push_back(edit);
  if (record) {
    bound_.push_back(edit);
    edits_.push_back(edit);
    connect(edit, &QLineEdit::textEdited, this, [this] {
      if (Editing()) modified_ = true;
    });
  }
  return edit;
}

// A field without a view: the Show functions write the amount into it, and typed input reaches the
// record through a leave rule, if at all. It starts read only, and entering it in edits_ lets
// SyncLook open it for typing while an article is being edited.
TOvcPictureField* TMaterialVerwaltung::Display(QWidget* parent, const QString& name,
                                               const char* mask, bool editable) {
  auto* field = new TOvcPictureField(parent);
  field->setObjectName(name);
  field->SetDataType(pftDouble);
  field->SetPictureMask(QLatin1String(mask));
  field->SetRightJustify(true);
  field->setReadOnly(true);
  if (editable) edits_.push_back(field);
  return field;
}

// The text set here holds until the first SyncLook, which rewrites the labels in currencyLabels_
// for the currency on display. The object names count up in the order of building, starting with
// Waehrung1.
QLabel* TMaterialVerwaltung::CurrencyLabel(QWidget* parent) {
  auto* label =
      new QLabel(services_.Firm.EuroKonv ? QStringLiteral("EUR") : QStringLiteral(" DM"), parent);
  label->setObjectName(QStringLiteral("Waehrung%1").arg(currencyLabels_.size() + 1));
  currencyLabels_.push_back(label);
  return label;
}

// Builds the widgets first and attaches the leave rules afterwards, because the rules are keyed by
// widget pointer and most of those pointers are looked up by object name. A rule attached before
// BuildPages would not find its field.
void TMaterialVerwaltung::BuildRecordArea() {
  // Scrolled, so that the open search list may take all but the splitter's 145 pixels.
  QVBoxLayout* layout = masterdata::ScrolledRecordContent(RecordArea());
  QWidget* area = layout->parentWidget();
  header_ = BuildHeader();
  layout->addWidget(header_);
  layout->addWidget(BuildUpperArea());
  BuildPages();
  layout->addWidget(pages_, 1);

  // The long-text editor shares the place below the upper area with the pages: both have stretch
  // 1, and whoever shows the one hides the other. It starts hidden.
  longText_ = new TLTX_Edit(
      area,
      services_.Controll ? TLTX_Edit::InitialFontSize(services_.Controll->Firm().Settings) : 8);
  longText_->setObjectName(QStringLiteral("LTX_Edit"));
  longText_->AutoSpeichern = true;
  longText_->SetTextFileFolder(services_.Firm.Pfad5);
  longText_->hide();
  // Getting the focus is enough to start editing the text, unless the rights or the controller's
  // look forbid it. ToggleLongText relies on this and merely sets the focus.
  longText_->OnEnter = [this](TLTX_Edit& editor) {
    if (!RightsReadOnly() && !Controller().ReadOnlyLook() && !editor.Editing()) editor.BeginEdit();
  };
  // Leaving the editor ends its edit before it is hidden, and then brings the pages back. The
  // destructor takes both handlers off so that they do not run while the window goes.
  longText_->OnExit = [this](TLTX_Edit& editor) {
    if (editor.Editing()) editor.EndEdit();
    editor.hide();
    pages_->show();
  };
  layout->addWidget(longText_, 1);

  // What each field does when it is left.
  const QDate today = QDate::currentDate();
  // Looks a field up by its object name, so the names used below must match the record field names
  // the builders were given. An unknown name gives null instead of an error.
  auto field = [this](const char* name) { return findChild<QWidget*>(QLatin1String(name)); };
  leaveRules_[number_] = [this] { NumberFieldLeft(); };
  struct PriceField {
    const char* name;
    std::function<void(QWidget*)> rule;
  };
  // These rules need the value from before the change as well as the new one. entered_ holds what
  // the record had when the field got the focus: with Verkauf at 100 on entering and 120 on
  // leaving, the rule is handed 100 as the old price.
  const PriceField prices[] = {
      {"Verkauf", [this, today](QWidget* w) { material::ListPriceLeft(mat, entered_[w], today); }},
      {"Rabatt1",
       [this, today](QWidget* w) { material::DiscountLeft(mat, "Rabatt1", entered_[w], today); }},
      {"Rabatt2",
       [this, today](QWidget* w) { material::DiscountLeft(mat, "Rabatt2", entered_[w], today); }},
      {"Einkauf",
       [this, today](QWidget* w) { material::PurchasePriceLeft(mat, entered_[w], today); }},
  };
  for (const PriceField& p : prices) {
    QWidget* w = field(p.name);
    // The entry has to exist now, because FieldEntered stores the old value just for widgets
    // already in entered_. Without it the rule would be handed 0 as the old price at every
    // leaving.
    entered_[w] = 0;
    // The rule is copied into the lambda, since the table prices is gone when this method returns.
    leaveRules_[w] = [w, rule = p.rule] { rule(w); };
  }
  // WageRate() is asked when the field is left and not here, so the rule works with the rate the
  // firm's settings give at that moment.
  leaveRules_[field("Zeit")] = [this] { material::TimeLeft(mat, WageRate()); };
  leaveRules_[field("Preiszeit")] = [this] { material::WageLeft(mat, WageRate()); };
  // The amounts that CalculationPage returns are dropped here: FieldLeft refreshes the page after
  // the rule, and ShowCalculationPage then calculates and shows them.
  for (const char* name :
       {"Zus_Faktor1", "Zus_Faktor2", "Zus_Faktor3", "Zus_Faktor4", "M_Gemkosten", "KalkFaktor"})
    leaveRules_[field(name)] = [this] { material::CalculationPage(mat); };
  // The four amounts are not bound to the record, so a typed one has to be handed on by its rule
  // together with its number n. TypedAmount first turns a euro display back into the stored
  // currency.
  for (int n = 1; n <= 4; ++n) {
    TOvcPictureField* value = surchargeValues_[size_t(n - 1)];
    leaveRules_[value] = [this, value, n] {
      // isModified tells typing from merely passing through. Without the check, tabbing over the
      // amount would work its factor out again from the displayed value.
      if (value->isModified()) material::SurchargeValueTyped(mat, n, TypedAmount(value));
    };
  }
  leaveRules_[overheadValue_] = [this] {
    if (overheadValue_->isModified())
      material::OverheadValueTyped(mat, TypedAmount(overheadValue_));
  };
  leaveRules_[calcFactorValue_] = [this] {
    if (calcFactorValue_->isModified())
      material::CalcFactorValueTyped(mat, TypedAmount(calcFactorValue_));
  };
  // Factor n and price n form a pair, and the rule of either is told which pair was left. The
  // counter is captured by value, as the loop variable does not outlive the loop.
  for (int n = 1; n <= 10; ++n) {
    leaveRules_[field(("Festfakt" + std::to_string(n)).c_str())] = [this, n] {
      material::FixedFactorLeft(mat, n);
    };
    leaveRules_[field(("Festpr" + std::to_string(n)).c_str())] = [this, n] {
      material::FixedPriceLeft(mat, n);
    };
  }
  for (const char* name : {"Werks_Einkauf1", "Werks_Gewicht1"})
    leaveRules_[field(name)] = [this] { material::WeightLeft(mat); };
  // These only refresh their page, as every rule does afterwards.
  for (const char* name : {"Werks_Basis2", "Werks_Gewicht2", "Werks_Preiseinh2"})
    leaveRules_[field(name)] = [] {};
  // The empty rules have a purpose: FieldLeft does nothing for a widget without an entry in
  // leaveRules_. With one, leaving a month refreshes the page, and the difference beside it
  // follows the new turnover.
  for (int n = 1; n <= 12; ++n) {
    leaveRules_[field(("UmsatzJ" + std::to_string(n)).c_str())] = [] {};
    leaveRules_[field(("UmsatzVJ" + std::to_string(n)).c_str())] = [] {};
  }
  // Names that field() could not find were all stored under the null key. Taking it out leaves
  // real widgets as the keys of the table.
  leaveRules_.erase(nullptr);
}

// The header stands above the upper area and carries the number, the search term and the buttons
// that belong to the article. SyncLook hides it while the search panel is open.
QWidget* TMaterialVerwaltung::BuildHeader() {
  QFrame* header = masterdata::RecordHeader(RecordArea());
  number_ = Text(header, "M_Konto", 15);
  searchTerm_ = Text(header, "Key", 30);
  masterdata::AddNumberAndTerm(header, QStringLiteral("Artikel-Nr.:"), number_, searchTerm_);
  longTextButton_ = FlatButton(QStringLiteral("Langtext"), QStringLiteral("LangtextButton"),
                               QStringLiteral("Langtexteingabe! Ein-/Ausschalten!"), header);
  connect(longTextButton_, &QAbstractButton::clicked, this, [this] { ToggleLongText(); });
  noteButton_ = FlatButton(QStringLiteral("Notiz"), QStringLiteral("NotizButton"),
                           QStringLiteral("Materialnotiz aufrufen!"), header);
  connect(noteButton_, &QAbstractButton::clicked, this, [this] { ShowNote(); });
  euroButton_ = FlatButton(
      QStringLiteral("EURO"), QStringLiteral("EUROButton"),
      QStringLiteral("Werte in EURO Anzeige!|Umschalten der DM / EURO anzeigen!"), header);
  dmButton_ = FlatButton(QStringLiteral("DM"), QStringLiteral("DMButton"),
                         QStringLiteral("Werte in DM anzeigen!"), header);
  // Both buttons run the same toggle. That works because SyncLook shows just the one that leads to
  // the other currency, and neither of them while the data are kept in euro.
  for (QToolButton* b : {euroButton_, dmButton_})
    connect(b, &QAbstractButton::clicked, this, [this] { SwitchCurrency(); });
  for (QToolButton* b : {longTextButton_, noteButton_, euroButton_, dmButton_})
    header->layout()->addWidget(b);
  return header;
}

// Three blocks share one grid, with a label and a field column each: 0 and 1 on the left, 2 and 3
// in the middle, 4 and 5 on the right. row starts again at 0 for each block, so the blocks grow
// downwards independently.
QWidget* TMaterialVerwaltung::BuildUpperArea() {
  auto* area = new QWidget(RecordArea());
  area->setObjectName(QStringLiteral("Stammdaten"));
  QGridLayout* grid = Grid(area);
  int row = 0;
  // add places a pair in the current row but does not move on; the caller counts row up
  // afterwards. A widget given as after, such as a currency label, shares the field's cell, so
  // that no further grid column is needed.
  auto add = [&](int column, const QString& label, QWidget* field, QWidget* after = nullptr) {
    if (!label.isEmpty()) grid->addWidget(Label(label, area), row, column);
    if (after) {
      auto* line = new QHBoxLayout;
      line->setContentsMargins(0, 0, 0, 0);
      line->addWidget(field, 1);
      line->addWidget(after);
      grid->addLayout(line, row, column + 1);
    } else {
      grid->addWidget(field, row, column + 1);
    }
  };

  // Left: descriptions, numbers, dates and the picture.
  description_ = Text(area, "Bezeichn", 40);
  add(0, QStringLiteral("Text:"), description_);
  ++row;
  add(0, QString(), Text(area, "Bez2", 40));
  ++row;
  add(0, QStringLiteral("EAN - Nr.:"), Text(area, "EAN", 15));
  ++row;
  add(0, QStringLiteral("Ref.-Nr.:"), Text(area, "Herstell_Nr", 16));
  ++row;
  add(0, QStringLiteral("Erlöskonto:"), Number(area, "ErloesKto", kAccount, false));
  ++row;
  add(0, QStringLiteral("MwSt - Kennz.:"), Number(area, "Mwst", kVatCode, false));
  ++row;
  for (const auto& [label, name] :
       {std::pair{"Anlagedatum:", "Altdatum"}, std::pair{"Preisänderung:", "Neudatum"}}) {
    auto* date = new TWKDateEdit(area);
    date->setObjectName(QLatin1String(name));
    date->SetDateType(teString);
    date->SetVAccess(&mat);
    date->SetVAccessField(QLatin1String(name));
    // The dates are created here without Text or Number, so they must be entered in bound_ by
    // hand; otherwise they would keep the dates of the previous article after a move.
    bound_.push_back(date);
    add(0, QString::fromUtf8(label), date);
    ++row;
  }
  pictureName_ = Text(area, "Bilddatei", 15);
  add(0, QStringLiteral("Bild:"), pictureName_);
  const int leftRows = ++row;

  // Middle: the supplier and the groups.
  row = 0;
  supplierButton_ =
      FlatButton(QStringLiteral("Lieferant:"), QStringLiteral("LieferantButton"), QString(), area);
  supplierButton_->setAutoRaise(false);
  connect(supplierButton_, &QAbstractButton::clicked, this, [this] { SupplierPrices(); });
  grid->addWidget(supplierButton_, row, 2);
  grid->addWidget(Text(area, "LiefNr", 5), row++, 3);
  add(2, QStringLiteral("Name:"), Text(area, "LiefName", 30));
  ++row;
  add(2, QStringLiteral("Bestellnr.:"), Text(area, "Bestell_Nr", 15));
  ++row;
  group_ = masterdata::GroupBox(area, mat, "Gruppe", grp);
  bound_.push_back(group_);
  add(2, QStringLiteral("Gruppe:"), group_);
  ++row;
  add(2, QStringLiteral("Warengr.:"), Text(area, "Warengr", 6));
  ++row;
  // The unit box is not in bound_ either: it writes to the record itself, and ReadFields sets its
  // text separately.
  unit_ = UnitBox(area, "Einheit");
  add(2, QStringLiteral("Einheit:"), unit_);
  ++row;
  add(2, QStringLiteral("Rabattgr.:"), Text(area, "Rabattgr", 6));
  ++row;
  add(2, QStringLiteral("Preiseinh.:"), Number(area, "Preiseinheit", kPriceUnit, false));
  ++row;
  // The picture takes the rows that the left block has beyond the middle one: the left block ends
  // with leftRows at 9, the middle one with row at 8, which leaves one row across two columns. The
  // lower limit of 1 keeps the span valid if the middle block grows past the left.
  grid->addWidget(BuildPicture(), row, 2, std::max(1, leftRows - row), 2);

  // Right: prices, time and wage.
  row = 0;
  const struct {
    const char* label;
    const char* field;
    const char* mask;
    bool money;
    const char* hint;
  } prices[] = {
      {"Verkauf:", "Verkauf", kMoney, true, nullptr},
      {"Rabatt 1:", "Rabatt1", kPercent, false, nullptr},
      {"Rabatt 2:", "Rabatt2", kPercent, false, nullptr},
      {"Einkauf:", "Einkauf", kMoney, true, nullptr},
      {"Sonder EK.:", "Werkpreis", kMoney, true, nullptr},
      {"Einkauf ø:", "EinkaufD", kMoney, true, nullptr},
      {"Zeit:", "Zeit", kTime, false, "Zeit (z.B. der Verlegung)"},
      {"Lohn:", "Preiszeit", kMoney, true, "Lohnpreis für den  Zeitbedarf!"},
  };
  for (const auto& p : prices) {
    TWKNumericEdit* edit = Number(area, p.field, p.mask, p.money);
    if (p.hint) Hinted(edit, QString::fromUtf8(p.hint));
    QWidget* after = nullptr;
    if (p.money) after = CurrencyLabel(area);
    // This compares addresses and not characters. A row gets the percent sign when it names
    // kPercent itself; an equal mask written out as a literal would not match.
    if (p.mask == kPercent) after = Label(QStringLiteral("%"), area);
    add(4, QString::fromUtf8(p.label), edit, after);
    ++row;
  }
  grid->setColumnStretch(1, 2);
  grid->setColumnStretch(3, 2);
  grid->setColumnStretch(5, 1);
  return area;
}

// The two labels lie in the frame without a layout, one over the other. LoadPicture decides
// between them and gives the picture label its place, so the frame keeps its fixed size whatever
// picture is loaded.
QWidget* TMaterialVerwaltung::BuildPicture() {
  pictureFrame_ = new QFrame(RecordArea());
  pictureFrame_->setObjectName(QStringLiteral("Bildrahmen"));
  pictureFrame_->setFrameShape(QFrame::Box);
  pictureFrame_->setFixedSize(kPictureFrameWidth, kPictureFrameHeight);
  noPicture_ = new QLabel(QStringLiteral("Kein Bild"), pictureFrame_);
  noPicture_->setObjectName(QStringLiteral("KeinBild"));
  noPicture_->setAlignment(Qt::AlignCenter);
  noPicture_->setGeometry(0, 0, kPictureFrameWidth, kPictureFrameHeight);
  pictureBox_ = new QLabel(pictureFrame_);
  pictureBox_->setObjectName(QStringLiteral("Bild"));
  pictureBox_->hide();
  return pictureFrame_;
}

// The pages are built in the order of the table, which is also the order of the tabs. RefreshPage
// recognizes them by object name, while copperPage_ is taken by position, so that index must move
// along when a page is inserted before it.
void TMaterialVerwaltung::BuildPages() {
  pages_ = new QTabWidget(RecordArea());
  pages_->setObjectName(QStringLiteral("PageControl"));
  const std::pair<QWidget*, QString> pages[] = {
      {BuildSurchargePage(), QStringLiteral("Zuschläge")},
      {BuildStockPage(), QStringLiteral("Lager")},
      {BuildTurnoverPage(), QStringLiteral("Umsätze")},
      {BuildFixedPricePage(), QStringLiteral("Festpreise")},
      {BuildCopperPage(), QStringLiteral("Kupfer")},
      {BuildMaterialPage(), QStringLiteral("Werkstoff")},
  };
  for (const auto& [page, title] : pages) pages_->addTab(page, title);
  copperPage_ = pages[4].first;
  // Derived amounts are calculated for the current page alone, so a page has to be filled when it
  // comes to the front. The connection is made after the tabs are added, because adding the first
  // one already emits the signal. During Sync the handler stays out, as Sync refreshes the page
  // and the fields itself.
  connect(pages_, &QTabWidget::currentChanged, this, [this] {
    if (syncing_) return;
    RefreshPage(true);
    ReadFields();
  });
}

// Rows 0 to 3 hold the four surcharges with text, factor, amount and currency; below them the
// calculation goes on line by line down to the net price. The factors are bound to the record,
// while the amounts beside them are displays filled by ShowCalculationPage.
QWidget* TMaterialVerwaltung::BuildSurchargePage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TS_Zuschlaege"));
  QGridLayout* grid = Grid(page);
  for (int n = 1; n <= 4; ++n) {
    const std::string index = std::to_string(n);
    grid->addWidget(Text(page, ("Zus_Fbez" + index).c_str(), 15), n - 1, 0);
    grid->addWidget(Number(page, ("Zus_Faktor" + index).c_str(), kFactor, false), n - 1, 1);
    surchargeValues_[size_t(n - 1)] =
        Display(page, QStringLiteral("ZusWert%1").arg(n), kMoney, true);
    grid->addWidget(surchargeValues_[size_t(n - 1)], n - 1, 2);
    grid->addWidget(CurrencyLabel(page), n - 1, 3);
  }
  int row = 4;
  grid->addWidget(Label(QStringLiteral("Einstandspreis:"), page), row, 0, 1, 2);
  einstand_ = Display(page, QStringLiteral("Einstandspreis"), kMoney, false);
  grid->addWidget(einstand_, row, 2);
  grid->addWidget(CurrencyLabel(page), row++, 3);
  grid->addWidget(Label(QStringLiteral("Gemeinkosten %/Wert:"), page), row, 0);
  grid->addWidget(Number(page, "M_Gemkosten", kFactor, false), row, 1);
  overheadValue_ = Display(page, QStringLiteral("GemKostenWert"), kMoney, true);
  grid->addWidget(overheadValue_, row, 2);
  grid->addWidget(CurrencyLabel(page), row++, 3);
  grid->addWidget(Label(QStringLiteral("Kalkulationsfaktor:"), page), row, 0);
  grid->addWidget(Number(page, "KalkFaktor", kFactor, false), row, 1);
  calcFactorValue_ = Display(page, QStringLiteral("KalkFaktorWert"), kMoney, true);
  grid->addWidget(calcFactorValue_, row, 2);
  grid->addWidget(CurrencyLabel(page), row++, 3);
  grid->addWidget(Label(QStringLiteral("Kalkulationspreis:"), page), row, 0, 1, 2);
  TWKNumericEdit* kalkEk = Number(page, "KalkEk", kMoney, true);
  // Number has just put this field at the end of edits_. Taking it out again keeps SyncLook from
  // opening it for typing, but it works just while no other field is created in between. The field
  // stays in bound_ and money_, so it still follows the record and the currency.
  edits_.pop_back();  // computed only
  kalkEk->setReadOnly(true);
  grid->addWidget(kalkEk, row, 2);
  grid->addWidget(CurrencyLabel(page), row++, 3);
  grid->addWidget(Label(QStringLiteral("Kalk.-Nettopreis:"), page), row, 0, 1, 2);
  kalkNetto_ = Display(page, QStringLiteral("KalkNettopreis"), kMoney, false);
  grid->addWidget(kalkNetto_, row, 2);
  grid->addWidget(CurrencyLabel(page), row++, 3);
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(4, 1);
  return page;
}

// Two tables meet on this page: LagerPlatz and Lagermenge belong to the article, the fields named
// LAG_ to its stock record. The latter have no view until the page is first shown or another
// action needs the stock table.
QWidget* TMaterialVerwaltung::BuildStockPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TS_Lager"));
  QGridLayout* grid = Grid(page);
  grid->addWidget(Label(QStringLiteral("Hauptlager Material:"), page), 0, 0);
  mainPlace_ = Text(page, "LagerPlatz", 10);
  Hinted(mainPlace_, QStringLiteral("Doppelclick = neues Hauptlager zuweisen!"));
  grid->addWidget(mainPlace_, 0, 1);
  stockButton_ =
      FlatButton(QStringLiteral("Lager&verwaltung"), QStringLiteral("LagerverwaltungButton"),
                 QStringLiteral("Hauptlager zuweisen, Lager neu anlegen u. ändern! "), page);
  stockButton_->setAutoRaise(false);
  connect(stockButton_, &QAbstractButton::clicked, this, [this] { StockManagement(); });
  grid->addWidget(stockButton_, 0, 3);

  // The main stock record, read only.
  auto stockText = [&](const char* field, int length) {
    // The last argument keeps the field away from mat and out of edits_, so it stays read only
    // while the article is edited. stockFields_ is where Stock() finds it to bind it.
    auto* edit = Text(page, field, length, false);
    edit->setObjectName(QStringLiteral("LAG_") + QLatin1String(field));
    edit->setReadOnly(true);
    stockFields_.push_back(edit);
    return edit;
  };
  auto stockNumber = [&](const char* field, const char* mask) {
    auto* edit = Number(page, field, mask, false, false);
    edit->setObjectName(QStringLiteral("LAG_") + QLatin1String(field));
    edit->setReadOnly(true);
    stockFields_.push_back(edit);
    return edit;
  };
  int row = 1;
  grid->addWidget(Label(QStringLiteral("Lagername:"), page), row, 0);
  grid->addWidget(stockText("LAGERNAME", 30), row++, 1, 1, 3);
  grid->addWidget(Label(QStringLiteral("Lagerort:"), page), row, 0);
  grid->addWidget(stockText("LAGERORT", 30), row++, 1, 1, 3);
  const std::pair<const char*, const char*> quantities[][2] = {
      {{"Zugang:", "ZUGANG"}, {"Abgang:", "ABGANG"}},
      {{"Min.", "MINMENGE"}, {"Max.", "MAXMENGE"}},
      {{"Res.:", "RESBESTAND"}, {"Verfüg.:", "VERBESTAND"}},
      {{"Melde.:", "MELDEBESTAND"}, {"Rückst.:", "RUECKSTAND"}},
  };
  // Each line of the table fills one row with two pairs; the second pair starts at column 2, so
  // Max. gets its label in column 2 and its field in column 3.
  for (const auto& line : quantities) {
    for (int column = 0; column < 2; ++column) {
      grid->addWidget(Label(QString::fromUtf8(line[column].first), page), row, column * 2);
      grid->addWidget(stockNumber(line[column].second, kWeight), row, column * 2 + 1);
    }
    ++row;
  }
  grid->addWidget(Label(QStringLiteral("Bestellt"), page), row++, 0);
  grid->addWidget(Label(QStringLiteral("Menge:"), page), row, 0);
  grid->addWidget(stockNumber("BESTELLTEMENGE", kWeight), row, 1);
  grid->addWidget(Label(QStringLiteral("Datum:"), page), row, 2);
  grid->addWidget(stockText("BESTELLDATUM", 8), row++, 3);
  grid->addWidget(Label(QStringLiteral("verfügbare Menge ges.:"), page), row, 0);
  TWKNumericEdit* total = Number(page, "Lagermenge", kWeight, false);
  // As on the surcharge page, this must follow directly on the call that created the field, since
  // it takes out whatever was entered last.
  edits_.pop_back();  // computed only
  total->setReadOnly(true);
  grid->addWidget(total, row++, 1);
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(4, 1);
  return page;
}

QWidget* TMaterialVerwaltung::BuildTurnoverPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TS_Umsaetze"));
  QGridLayout* grid = Grid(page);
  grid->addWidget(Label(QStringLiteral("Jahr"), page), 0, 1);
  grid->addWidget(Label(QStringLiteral("Vorjahr"), page), 0, 2);
  grid->addWidget(Label(QStringLiteral("Differenz"), page), 0, 3);
  // Two blocks of six months side by side.
  for (int n = 1; n <= 12; ++n) {
    // The month gives the place: August, n = 8, comes to row 1 + 7 % 6 = 2 and column 7 / 6 * 5 =
    // 5. A block is five columns wide: month, year, previous year, difference and percent sign.
    const int row = 1 + (n - 1) % 6;
    const int column = (n - 1) / 6 * 5;
    // July opens the second block, which needs headings of its own above columns 6 to 8.
    if (n == 7) {
      grid->addWidget(Label(QStringLiteral("Jahr"), page), 0, column + 1);
      grid->addWidget(Label(QStringLiteral("Vorjahr"), page), 0, column + 2);
      grid->addWidget(Label(QStringLiteral("Differenz"), page), 0, column + 3);
    }
    const std::string index = std::to_string(n);
    grid->addWidget(Label(QString::fromUtf8(kMonths[n - 1]), page), row, column);
    grid->addWidget(Number(page, ("UmsatzJ" + index).c_str(), kMoney, true), row, column + 1);
    grid->addWidget(Number(page, ("UmsatzVJ" + index).c_str(), kMoney, true), row, column + 2);
    differences_[size_t(n - 1)] =
        Display(page, QStringLiteral("Differenz%1").arg(n), kPercent, false);
    grid->addWidget(differences_[size_t(n - 1)], row, column + 3);
    grid->addWidget(Label(QStringLiteral("%"), page), row, column + 4);
  }
  grid->setRowStretch(7, 1);
  return page;
}

QWidget* TMaterialVerwaltung::BuildFixedPricePage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TS_Festpreise"));
  QGridLayout* grid = Grid(page);
  for (int block = 0; block < 2; ++block) {
    grid->addWidget(Label(QStringLiteral("Faktor"), page), 0, block * 4 + 1);
    grid->addWidget(Label(QStringLiteral("Preis"), page), 0, block * 4 + 2);
  }
  for (int n = 1; n <= 10; ++n) {
    // Ten pairs in two blocks of five: n = 7 comes to row 1 + 6 % 5 = 2 and column 6 / 5 * 4 = 4.
    // Its factor then stands in column 5 and its price in column 6, under the headings set above
    // for block 1.
    const int row = 1 + (n - 1) % 5;
    const int column = (n - 1) / 5 * 4;
    const std::string index = std::to_string(n);
    grid->addWidget(Label(QString::number(n), page), row, column);
    grid->addWidget(Number(page, ("Festfakt" + index).c_str(), kFactor, false), row, column + 1);
    grid->addWidget(Number(page, ("Festpr" + index).c_str(), kMoney, true), row, column + 2);
    grid->addWidget(CurrencyLabel(page), row, column + 3);
  }
  grid->setRowStretch(6, 1);
  return page;
}

// Shows the firm's copper quote beside a second one that can be typed over to try out other
// prices. SyncLook hides the tab for firms that do not work with copper.
QWidget* TMaterialVerwaltung::BuildCopperPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TS_Kupfer"));
  QGridLayout* grid = Grid(page);
  int row = 0;
  grid->addWidget(Label(QStringLiteral("Kupfertagespreis: "), page), row, 0);
  firmQuote_ = Display(page, QStringLiteral("Kupfertagespreis"), kPercent, false);
  grid->addWidget(firmQuote_, row++, 1);
  const std::pair<const char*, const char*> fields[] = {
      {"Kupferbasis:", "Werks_Basis2"},
      {"Kupfergewicht:", "Werks_Gewicht2"},
      {"Menge pro Einheit:", "Werks_Preiseinh2"},
  };
  for (const auto& [label, name] : fields) {
    grid->addWidget(Label(QString::fromUtf8(label), page), row, 0);
    grid->addWidget(Number(page, name, kWeight, false), row++, 1);
  }
  grid->addWidget(Label(QStringLiteral("Kalk. DEL:"), page), row, 0);
  quote_ = Display(page, QStringLiteral("KalkDEL"), kPercent, true);
  // The two prices follow at every keystroke, without waiting for the field to be left. The typed
  // quote is not written to the record, and the next shown record puts the firm's quote back.
  connect(quote_, &QLineEdit::textEdited, this, [this] { ShowCopperPage(); });
  grid->addWidget(quote_, row++, 1);
  grid->addWidget(Label(QStringLiteral("EK inkl. Kupfer:"), page), row, 0);
  copperPurchase_ = Display(page, QStringLiteral("EKinklKupfer"), kMoney, false);
  grid->addWidget(copperPurchase_, row, 1);
  grid->addWidget(CurrencyLabel(page), row++, 2);
  grid->addWidget(Label(QStringLiteral("VK inkl. Kupfer:"), page), row, 0);
  copperSales_ = Display(page, QStringLiteral("VKinklKupfer"), kMoney, false);
  grid->addWidget(copperSales_, row, 1);
  grid->addWidget(CurrencyLabel(page), row++, 2);
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(3, 1);
  return page;
}

// An editable box that offers the firm's units and takes free text as well. It is not bound to a
// view: store writes each choice or keystroke to the record, and ReadFields brings the stored text
// back.
QComboBox* TMaterialVerwaltung::UnitBox(QWidget* parent, const char* field) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(field));
  box->setEditable(true);
  for (const QString& name : services_.Firm.UnitNames)
    if (!name.trimmed().isEmpty()) box->addItem(name.trimmed());
  // The lambda outlives this call, so it keeps a copy of the name instead of the caller's pointer.
  const std::string name = field;
  // A unit field holds at most six characters.
  const auto store = [this, name](const QString& text) {
    // Longer input is cut in the record at once: Packung is stored as Packun. The box itself shows
    // the shortened text after the next ReadFields.
    mat.SetFieldValue(name, TFieldValue(text.left(6).toStdString()));
    modified_ = true;
  };
  // Both signals come from the user alone. When ReadFields sets the text of a shown record,
  // nothing is written back and modified_ stays as it is.
  connect(box, &QComboBox::textActivated, this, store);
  connect(box->lineEdit(), &QLineEdit::textEdited, this, store);
  return box;
}

QWidget* TMaterialVerwaltung::BuildMaterialPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("TS_Werkstoff"));
  QGridLayout* grid = Grid(page);
  int row = 0;
  grid->addWidget(Label(QStringLiteral("Einkaufspreis:"), page), row, 0);
  grid->addWidget(Number(page, "Werks_Einkauf1", kMoney, true), row, 1);
  grid->addWidget(CurrencyLabel(page), row++, 2);
  grid->addWidget(Label(QStringLiteral("EK - Einheit:"), page), row, 0);
  weightUnit_ = UnitBox(page, "Werks_Einheit1");
  grid->addWidget(weightUnit_, row++, 1);
  grid->addWidget(Label(QStringLiteral("Gewicht / Einheit:"), page), row, 0);
  grid->addWidget(Number(page, "Werks_Gewicht1", kWeight, false), row++, 1);
  grid->addWidget(Label(QStringLiteral("Preis / Einheit:"), page), row, 0);
  TWKNumericEdit* purchase = Number(page, "Einkauf", kMoney, true);
  // The upper area has a field for Einkauf too. The new name keeps the search by name in
  // BuildRecordArea from meeting this one, which is a second, locked view of the same price.
  purchase->setObjectName(QStringLiteral("Werks_Einkauf"));
  edits_.pop_back();  // shown only
  purchase->setReadOnly(true);
  purchase->setEnabled(false);
  grid->addWidget(purchase, row, 1);
  grid->addWidget(CurrencyLabel(page), row++, 2);
  grid->addWidget(Label(QStringLiteral("Abwicklung qm:"), page), row, 0);
  grid->addWidget(Number(page, "Werks_Flaeche1", kWeight, false), row++, 1);
  grid->addWidget(Label(QStringLiteral("Werkstoffart:"), page), row, 0);
  kind_ = new QComboBox(page);
  kind_->setObjectName(QStringLiteral("Werks_Art1"));
  for (const char* kind : kKinds) kind_->addItem(QString::fromUtf8(kind));
  connect(kind_, &QComboBox::activated, this, [this](int index) {
    // The third entry, Formstahl, has index 2 and is stored as 3. Zero is left for articles
    // without a kind, which ReadFields shows as the first entry.
    mat.SetFieldValue("Werks_Art1", TFieldValue(int64_t(index + 1)));
    modified_ = true;
  });
  grid->addWidget(kind_, row++, 1);
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(3, 1);
  return page;
}

// The position of a field in the table is its search number: 0 to 3 follow the key fields set in
// Member() and are passed on to the list as they are, while 4 stands for the search tree and takes
// a path of its own. Reordering the table means changing both sides.
void TMaterialVerwaltung::BuildSearchPanel() {
  QFrame* panel = SearchPanel();
  auto* content = new QWidget(panel);
  panel->layout()->addWidget(content);
  auto* grid = new QGridLayout(content);
  grid->setContentsMargins(0, 0, 0, 0);
  const struct {
    const char* label;
    const char* name;
    int length;
  } fields[] = {
      {"Artikelnr.:", "SuchArtikelnr", 15},  {"Suchbegriff:", "SuchBegriff", 0},
      {"Lagerplatz:", "SuchLagerplatz", 10}, {"EAN - Nr.:", "SuchEAN", 15},
      {"Suchbaum:", "SuchBaum", 70},
  };
  for (int i = 0; i < 5; ++i) {
    QLabel* label = Label(QString::fromUtf8(fields[i].label), content);
    auto* field = new QLineEdit(content);
    field->setObjectName(QLatin1String(fields[i].name));
    // A length of 0 means that the field sets no limit, as for the search term.
    if (fields[i].length > 0) field->setMaxLength(fields[i].length);
    searchFields_[size_t(i)] = field;
    // The first two fields stand in row 0, the other three in row 1, with label and field side by
    // side: number 3 comes to columns 2 and 3, number 4 to columns 4 and 5.
    const int row = i < 2 ? 0 : 1;
    const int column = i < 2 ? i * 2 : (i - 2) * 2;
    grid->addWidget(label, row, column);
    grid->addWidget(field, row, column + 1);
    // Label and field are remembered together, so that SetSearchRowsShown can fold the whole
    // second row away.
    if (row == 1) searchSecondRow_.insert(searchSecondRow_.end(), {label, field});
    connect(field, &QLineEdit::returnPressed, this, [this, i] { SearchEnter(i); });
    connect(field, &QLineEdit::textEdited, this, [this, i](const QString& text) {
      // The list moves along with the typing. The controller is told first; then the tree field
      // searches through the search tables, provided they can be opened, and the other fields
      // through the index of their number.
      Controller().SearchTextChanged();
      if (i == 4) {
        if (OpenSearchTree()) List()->ShowList(0, text, TBTR_ListBox::kSearchVariant);
      } else {
        List()->ShowList(0, text, int16_t(i));
      }
    });
  }
  QToolButton* more = FlatButton(QStringLiteral("Erweitert"), QStringLiteral("ErweiterteSuche"),
                                 QStringLiteral("Erweiterete Suche!"), content);
  connect(more, &QAbstractButton::clicked, this, [this] { ToggleSearchRows(); });
  grid->addWidget(more, 0, 4);
  QToolButton* dialog = FlatButton(QStringLiteral("..."), QStringLiteral("Suchdialog"),
                                   QStringLiteral("F2 oder Klick = Suchdialog"), content);
  // Without the service there is no dialog to open, so the button stays grey for the life of the
  // window.
  dialog->setEnabled(bool(services_.FragmentSearch));
  connect(dialog, &QAbstractButton::clicked, this, [this] { FragmentSearch(); });
  grid->addWidget(dialog, 0, 5);
  grid->setColumnStretch(3, 1);
  grid->setColumnStretch(5, 0);
  // The panel starts folded. This has to come last, because it hides the widgets collected in the
  // loop.
  SetSearchRowsShown(false);
}
