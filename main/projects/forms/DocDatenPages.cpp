// The layout of the hand-over dialog: the five tabs with their controls and the button bar. The
// "Adresse" tab is placed by coordinates, so that the two hand-over panels land at left 1, top 202
// over the free space below the address lines.
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "OvcFields.h"
#include "WKBTRControls.h"
#include "WKNumericEdit.h"
#include "WKSpinEdit.h"
#include "WKStringEdit.h"
#include "projects/forms/DocDaten.h"

namespace {

const char* const kPanelHint =
    "Erforderliche Daten zur Übernahme zum Auftrag;  lfd. AuftragsNr. = F7";
const char* const kHeaderItems[] = {"Angebot", "Auftrag", "Rechnung", "Reparatur"};

constexpr int kRow = 26;     // the line pitch of the "Adresse" tab
constexpr int kEntryH = 22;  // the height of an entry there
constexpr int kPanelTop = 202;

QLabel* Label(const QString& text, QWidget* parent) {
  return new QLabel(text, parent);
}
QLabel* LabelAt(const char* text, QWidget* parent, int x, int y, int w) {
  QLabel* label = Label(QString::fromUtf8(text), parent);
  label->setGeometry(x, y, w, kEntryH);
  return label;
}

void Fill(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// Delphi-style hint "short|long": the tool tip gets the short part, the status line the long one.
void Hint(QWidget* widget, const QString& hint) {
  const qsizetype bar = hint.indexOf(QLatin1Char('|'));
  widget->setToolTip(bar < 0 ? hint : hint.left(bar));
  widget->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

QToolButton* AutoButton(QWidget* parent, const char* name) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setText(QStringLiteral("+1"));
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

TWKStringEdit* TDocDaten::Text(QWidget* parent, const QByteArray& name, const QByteArray& field,
                               int length) {
  auto* edit = new TWKStringEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->SetVAccessField(QLatin1String(field));
  if (length > 0) edit->setMaxLength(length);
  bound_.emplace_back(edit, edit);
  return edit;
}

TWKNumericEdit* TDocDaten::Number(QWidget* parent, const QByteArray& name, const QByteArray& field,
                                  const char* mask, int type) {
  auto* edit = new TWKNumericEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->SetDataType(TPictureFieldType(type));
  edit->SetPictureMask(QLatin1String(mask));
  edit->SetCurrencyBase(curNone);
  edit->SetVAccessField(QLatin1String(field));
  edit->setMaximumWidth(90);
  bound_.emplace_back(edit, edit);
  return edit;
}

TWKMaskEdit* TDocDaten::Phone(QWidget* parent, const char* name, const char* field) {
  auto* edit = new TWKMaskEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->SetDataType(pftString);
  edit->SetPictureMask(QStringLiteral("99999/9999999"));
  edit->SetVAccessField(QLatin1String(field));
  edit->setMaximumWidth(130);
  bound_.emplace_back(edit, edit);
  return edit;
}

TWKDateTimePicker* TDocDaten::Date(QWidget* parent, const char* name) {
  auto* picker = new TWKDateTimePicker(parent);
  picker->setObjectName(QLatin1String(name));
  picker->setMinimumWidth(110);
  picker->setMaximumWidth(120);
  picker->ClearDate();
  return picker;
}

TWKSpinEdit* TDocDaten::Days(QWidget* parent, const char* name) {
  auto* spin = new TWKSpinEdit(parent);
  spin->setObjectName(QLatin1String(name));
  spin->SetMinValue(0);
  spin->SetMaxValue(270);
  spin->setMaximumWidth(60);
  return spin;
}

void TDocDaten::BuildPages() {
  setWindowTitle(QStringLiteral("Dokumentendaten"));
  auto* outer = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  pages_->addTab(BuildAddressPage(), QStringLiteral("Adresse"));
  pages_->addTab(BuildDefaultsPage(), QStringLiteral("Vorgaben"));
  pages_->addTab(BuildCalculationPage(), QStringLiteral("Kalkulation"));
  pages_->addTab(BuildProjectPage(), QStringLiteral("Projekt"));
  pages_->addTab(BuildAddressesPage(), QStringLiteral("Anschriften"));
  outer->addWidget(pages_, 1);

  auto* bar = new QHBoxLayout;
  search_ = new QPushButton(QStringLiteral("&Suchen "), this);
  search_->setObjectName(QStringLiteral("TButtonAdress"));
  Hint(search_, QStringLiteral("F2 = suchen!"));
  save_ = new QPushButton(QStringLiteral("&Speichern"), this);
  save_->setObjectName(QStringLiteral("TButtonSave"));
  weiter_ = new QPushButton(QStringLiteral("&Weiter"), this);
  weiter_->setObjectName(QStringLiteral("TButtonWeiter"));
  beenden_ = new QPushButton(QStringLiteral("Be&enden"), this);
  beenden_->setObjectName(QStringLiteral("TButtonESC"));
  for (QPushButton* b : {search_, save_, weiter_, beenden_}) {
    b->setAutoDefault(false);
    b->setMinimumWidth(90);
  }
  bar->addWidget(search_);
  bar->addWidget(save_);
  bar->addStretch(1);
  bar->addWidget(weiter_);
  bar->addWidget(beenden_);
  outer->addLayout(bar);
}

QWidget* TDocDaten::BuildAddressPage() {
  auto* page = new QWidget(pages_);
  page->setObjectName(QStringLiteral("Adr_Tab"));

  header_ = new QFrame(page);
  header_->setObjectName(QStringLiteral("DOCHeader1"));
  header_->setFrameShape(QFrame::StyledPanel);
  header_->setGeometry(8, 6, 4 * 110 + 4, 28);
  headerGroup_ = new QButtonGroup(header_);
  headerGroup_->setExclusive(true);
  for (int i = 0; i < 4; ++i) {
    auto* section = new QPushButton(QLatin1String(kHeaderItems[i]), header_);
    section->setObjectName(QStringLiteral("DOCHeader1_") + QLatin1String(kHeaderItems[i]));
    section->setCheckable(true);
    section->setAutoDefault(false);
    section->setFocusPolicy(Qt::NoFocus);
    section->setGeometry(2 + i * 110, 2, 110, 24);
    headerGroup_->addButton(section, i);
  }

  // Left: the address lines with their boxes.
  const struct {
    const char* caption;
    const char* box;
    const char* name;
    const char* field;
  } lines[] = {{"Name1:", "CheckName1", "DOCEditAdrName1", "ANREDE"},
               {"Name2:", "CheckName2", "DOCEditAdrName2", "BEZEICHN"},
               {"Name3", "CheckName3", "DOCEditAdrBranche", "BRANCHE"},
               {"Name4", "CheckName4", "DOCEditAdrAnsprech", "POSTFACH"}};
  constexpr int kLeftLabel = 8;
  constexpr int kLeftEntry = 96;
  constexpr int kLeftWidth = 230;
  int y = 44;
  for (size_t i = 0; i < 4; ++i) {
    nameBoxes_[i] = new QCheckBox(QLatin1String(lines[i].caption), page);
    nameBoxes_[i]->setObjectName(QLatin1String(lines[i].box));
    nameBoxes_[i]->setGeometry(kLeftLabel, y, kLeftEntry - kLeftLabel - 4, kEntryH);
    nameBoxes_[i]->setChecked(projects::kInitialNameTicks[i]);
    names_[i] = Text(page, lines[i].name, lines[i].field, 30);
    names_[i]->setGeometry(kLeftEntry, y, kLeftWidth, kEntryH);
    y += kRow;
  }
  LabelAt("Strasse:", page, kLeftLabel + 20, y, 68);
  street_ = Text(page, "DOCEditAdrStrasse", "STRASSE", 30);
  street_->setGeometry(kLeftEntry, y, kLeftWidth, kEntryH);
  y += kRow;
  LabelAt("Plz / Ort:", page, kLeftLabel + 20, y, 68);
  town_ = Text(page, "DOCEditAdrOrt", "ORT", 30);
  town_->setGeometry(kLeftEntry, y, kLeftWidth, kEntryH);

  // Right: numbers, date and signs, then the compiled address.
  constexpr int kRightLabel = 346;
  constexpr int kRightEntry = 452;
  y = 44;
  LabelAt("Kunden-Nr.:", page, kRightLabel, y, 100);
  account_ = Text(page, "DOCEditDebNr", "KONTO", 8);
  account_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,8}")), account_));
  account_->setGeometry(kRightEntry, y, 90, kEntryH);
  y += kRow;
  LabelAt("Projekt-Nr.:", page, kRightLabel, y, 100);
  projectNumber_ = Text(page, "DOCEditProjektNr", "KEY", 10);
  projectNumber_->setGeometry(kRightEntry, y, 110, kEntryH);
  // A new key would leave the project's chain under the old number.
  projectNumber_->setReadOnly(true);
  Hint(projectNumber_, QStringLiteral("lfd. Nummer = F7"));
  y += kRow;
  LabelAt("Datum:", page, kRightLabel, y, 100);
  creationDate_ = Date(page, "DOCEditDate");
  creationDate_->setGeometry(kRightEntry, y, 120, kEntryH);
  y += kRow;
  LabelAt("Unser Zeichen:", page, kRightLabel, y, 104);
  ourSign_ = Text(page, "DOCEditUZ", "U_ZCHN", 15);
  ourSign_->setGeometry(kRightEntry, y, 140, kEntryH);
  y += kRow;
  LabelAt("Ihr Zeichen:", page, kRightLabel, y, 104);
  TWKStringEdit* theirSign = Text(page, "DOCEditIZ", "I_ZCHN", 8);
  theirSign->setGeometry(kRightEntry, y, 90, kEntryH);
  y += kRow + 6;
  address_ = new QPlainTextEdit(page);
  address_->setObjectName(QStringLiteral("DOCEditAdresse"));
  address_->setReadOnly(true);
  address_->setTabChangesFocus(true);
  address_->setGeometry(kRightLabel, y, 246, 118);

  BuildPanels(page);
  return page;
}

void TDocDaten::BuildPanels(QWidget* page) {
  const QString hint = QStringLiteral("|") + QString::fromUtf8(kPanelHint);
  const struct {
    QFrame** panel;
    const char* name;
    QColor colour;
    const char* numberCaption;
    const char* dateCaption;
    QLineEdit** number;
    const char* numberName;
    QToolButton** button;
    const char* buttonName;
    TWKDateTimePicker** date;
    const char* dateName;
  } panels[] = {
      {&orderPanel_, "AufNewPanel", QColor(0, 255, 255), "Auftrags-Nr.", "Datum", &orderNumber_,
       "DOCEditAufNr", &orderAuto_, "DOCButtonAufAuto", &orderDate_, "WKBTRDateTimePicker1"},
      {&invoicePanel_, "RechnNewPanel", QColor(255, 160, 160),
       "Rechn.Nr.:", "Datum:", &invoiceNumber_, "DOCEditReNr", &invoiceAuto_, "DOCButtonRechnAuto",
       &invoiceDate_, "WKBTRDateTimePicker2"}};
  for (const auto& p : panels) {
    auto* panel = new QFrame(page);
    panel->setObjectName(QLatin1String(p.name));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    Fill(panel, p.colour);
    Hint(panel, hint);
    panel->setGeometry(1, kPanelTop, 326, 66);
    LabelAt(p.numberCaption, panel, 8, 8, 84);
    auto* number = new QLineEdit(panel);
    number->setObjectName(QLatin1String(p.numberName));
    number->setMaxLength(15);
    number->setGeometry(96, 8, 140, kEntryH);
    Hint(number, hint);
    QToolButton* button = AutoButton(panel, p.buttonName);
    button->setGeometry(240, 8, 28, kEntryH);
    Hint(button, hint);
    LabelAt(p.dateCaption, panel, 8, 36, 84);
    TWKDateTimePicker* date = Date(panel, p.dateName);
    date->setGeometry(96, 36, 120, kEntryH);
    panel->hide();
    *p.panel = panel;
    *p.number = number;
    *p.button = button;
    *p.date = date;
  }
}

QWidget* TDocDaten::BuildDefaultsPage() {
  auto* page = new QWidget(pages_);
  page->setObjectName(QStringLiteral("Par_Tab"));
  auto* columns = new QHBoxLayout(page);
  auto* left = new QGridLayout;
  auto* right = new QGridLayout;
  int l = 0;
  int r = 0;

  revenueAccount_ = Number(page, "DOCEditErloesKto", "ERLOESKTO", "######", pftLongInt);
  auto* fromFirm = new QToolButton(page);
  fromFirm->setObjectName(QStringLiteral("SBKostenstelle"));
  fromFirm->setText(QStringLiteral("F"));
  fromFirm->setFocusPolicy(Qt::NoFocus);
  Hint(fromFirm, QStringLiteral("Erlöskonto aus dem Firmenstamm übernehmen!"));
  connect(fromFirm, &QToolButton::clicked, this, [this] { TakeRevenueAccount(); });
  auto* accountLine = new QHBoxLayout;
  accountLine->addWidget(revenueAccount_);
  accountLine->addWidget(fromFirm);
  accountLine->addStretch(1);
  left->addWidget(Label(QStringLiteral("Erlöskonto:"), page), l, 0);
  left->addLayout(accountLine, l++, 1);
  left->addWidget(Label(QStringLiteral("Kostenstelle:"), page), l, 0);
  left->addWidget(Number(page, "DOCEditKostenstelle", "KOSTENSTELLE", "######", pftLongInt), l++,
                  1);
  const struct {
    const char* caption;
    const char* name;
    const char* field;
  } rates[] = {{"Grundrabatt %:", "DOCEditRabatt", "GRRABATT1"},
               {"Lohnrabatt %:", "DOCEditRabLohn", "GRRABATT2"},
               {"Materialrabatt %:", "DOCEditRabMat", "GRRABATT3"}};
  for (size_t i = 0; i < 3; ++i) {
    discounts_[i] = Number(page, rates[i].name, rates[i].field, "###.##", pftReal);
    left->addWidget(Label(QString::fromUtf8(rates[i].caption), page), l, 0);
    left->addWidget(discounts_[i], l++, 1);
  }
  baseDiscount_ = discounts_[0];
  vat_ = Number(page, "DOCEditMwSt", "MWST", "###.##", pftReal);
  left->addWidget(Label(QStringLiteral("MwSt.Satz %:"), page), l, 0);
  left->addWidget(vat_, l++, 1);

  auto* display = new QGroupBox(QStringLiteral("Preisanzeige"), page);
  auto* displayLayout = new QVBoxLayout(display);
  unitPrices_ = new QRadioButton(QStringLiteral("Einheitpreise"), display);
  unitPrices_->setObjectName(QStringLiteral("DOCCheckEP"));
  splitPrices_ = new QRadioButton(QStringLiteral("Lohn/Mat. getrennt"), display);
  splitPrices_->setObjectName(QStringLiteral("DOCCheckLM"));
  unitPrices_->setChecked(true);
  displayLayout->addWidget(unitPrices_);
  displayLayout->addWidget(splitPrices_);
  left->addWidget(display, l++, 0, 1, 2);
  left->setRowStretch(l, 1);

  right->addWidget(Label(QStringLiteral("Sicherheit %:"), page), r, 0);
  right->addWidget(Number(page, "DOCEditSicherheit", "SICHERHEIT", "###.##", pftReal), r++, 1);
  auto* security = new QGroupBox(page);
  security->setObjectName(QStringLiteral("SicherheitGruppe"));
  auto* securityLayout = new QVBoxLayout(security);
  const struct {
    const char* caption;
    const char* name;
  } bases[] = {{"Sicherheit von Netto", "DOCRadioSHNetto"},
               {"Sicherheit von Brutto", "DOCRadioSHBrutto"},
               {"Bankbürg.", "DOCRadioBuergschaft"}};
  for (size_t i = 0; i < 3; ++i) {
    security_[i] = new QRadioButton(QString::fromUtf8(bases[i].caption), security);
    security_[i]->setObjectName(QLatin1String(bases[i].name));
    securityLayout->addWidget(security_[i]);
  }
  security_[0]->setChecked(true);
  guaranteeDue_ = Date(security, "DOCDateBuergschaft");
  guaranteeDue_->setReadOnly(true);
  guaranteeDue_->setButtonSymbols(QAbstractSpinBox::NoButtons);
  guaranteeDue_->setCalendarPopup(false);
  auto* dueLine = new QHBoxLayout;
  dueLine->addWidget(Label(QStringLiteral("fällig am:"), security));
  dueLine->addWidget(guaranteeDue_);
  dueLine->addStretch(1);
  securityLayout->addLayout(dueLine);
  right->addWidget(security, r++, 0, 1, 2);
  cumulative_ = new QCheckBox(QStringLiteral("kummulierte Abrechnung"), page);
  cumulative_->setObjectName(QStringLiteral("KummBox"));
  right->addWidget(cumulative_, r++, 0, 1, 2);
  copperPanel_ = new QFrame(page);
  copperPanel_->setObjectName(QStringLiteral("PanelCU"));
  auto* copperLine = new QHBoxLayout(copperPanel_);
  copperLine->setContentsMargins(0, 0, 0, 0);
  copperLine->addWidget(Label(QStringLiteral("DEL - Notiz:"), copperPanel_));
  copperLine->addWidget(Number(copperPanel_, "DELNotiz", "KUPFERWERT", "###.##", pftReal));
  copperLine->addStretch(1);
  right->addWidget(copperPanel_, r++, 0, 1, 2);
  right->setRowStretch(r, 1);

  columns->addLayout(left);
  columns->addSpacing(24);
  columns->addLayout(right);
  columns->addStretch(1);
  return page;
}

QWidget* TDocDaten::BuildCalculationPage() {
  auto* page = new QWidget(pages_);
  page->setObjectName(QStringLiteral("Kalk_Tab"));
  auto* layout = new QHBoxLayout(page);
  const char* const kinds[] = {"Lohn:", "Material:", "Fremdleist.:", "Geräte:", "Sonstiges:"};
  // Levels 1 to 3, the box and field names by level.
  for (int e = 0; e < 3; ++e) {
    Level& level = levels_[size_t(e)];
    const QByteArray n = QByteArray::number(e + 1);
    auto* box = new QGroupBox(QStringLiteral("Ebene %1:").arg(e + 1), page);
    box->setObjectName(QStringLiteral("GroupEbene%1").arg(e + 1));
    auto* grid = new QGridLayout(box);
    int row = 0;
    level.net = Number(box, "DOCEditE" + n + "netto", "ANGEBLOHN" + n, "###.##", pftReal);
    // One pair of overhead fields serves all three levels.
    level.overheadPercent = Number(box, "DOCEditE" + n + "NKPro", "GEMKOSTEN", "###.##", pftReal);
    level.overheadAmount = Number(box, "DOCEditE" + n + "NK", "GEMKOSTENDM", "###.##", pftReal);
    level.gross = new TOvcPictureField(box);
    level.gross->setObjectName(QStringLiteral("DOCEditE%1Brutto").arg(e + 1));
    level.gross->SetDataType(pftReal);
    level.gross->SetPictureMask(QStringLiteral("####.##"));
    level.gross->SetRightJustify(true);
    level.gross->setEnabled(false);
    level.gross->setMaximumWidth(90);
    grid->addWidget(Label(QStringLiteral("Nettolohn / Std.:"), box), row, 0);
    grid->addWidget(level.net, row++, 1);
    grid->addWidget(Label(QStringLiteral("Lohnnebenkosten %:"), box), row, 0);
    grid->addWidget(level.overheadPercent, row++, 1);
    grid->addWidget(Label(QStringLiteral("Betrag:"), box), row, 0);
    grid->addWidget(level.overheadAmount, row++, 1);
    grid->addWidget(Label(QStringLiteral("Bruttolohn / Std.:"), box), row, 0);
    grid->addWidget(level.gross, row++, 1);
    auto* rule = new QFrame(box);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    grid->addWidget(rule, row++, 0, 1, 2);
    for (int k = 0; k < 5; ++k) {
      const QByteArray kind = QByteArray::number(k + 1);
      level.factors[size_t(k)] =
          Number(box, "DOCE" + n + "Faktor" + kind, "FAKTOR" + kind + n, "#.###", pftReal);
      grid->addWidget(Label(QString::fromUtf8(kinds[k]), box), row, 0);
      grid->addWidget(level.factors[size_t(k)], row++, 1);
    }
    level.fixedPrice = new QCheckBox(QStringLiteral("Festpreis"), box);
    level.fixedPrice->setObjectName(QStringLiteral("DOCCheckBoxFPE%1").arg(e + 1));
    grid->addWidget(level.fixedPrice, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    layout->addWidget(box);
  }
  return page;
}

QWidget* TDocDaten::BuildProjectPage() {
  auto* page = new QWidget(pages_);
  page->setObjectName(QStringLiteral("Proj_Tab"));
  auto* grid = new QGridLayout(page);
  int row = 0;
  subject_ = new QPlainTextEdit(page);
  subject_->setObjectName(QStringLiteral("DOCEditBetr"));
  subject_->setTabChangesFocus(true);
  subject_->setFixedHeight(92);
  grid->addWidget(Label(QStringLiteral("Betrifft:"), page), row, 0, Qt::AlignTop);
  grid->addWidget(subject_, row++, 1, 1, 3);
  const struct {
    const char* caption;
    const char* name;
    const char* field;
    const char* phoneName;
    const char* phoneField;
  } parties[] = {{"Bauherr:", "DOCEditBauherr", "BAUHERR", "DOCEditBTel", "BTEL"},
                 {"Architekt:", "DOCEditArchitekt", "ARCHITEKT", "DOCEditATel", "ATEL"},
                 {"Baustelle:", "DOCEditBaustelle", "BAUSTELLE", "DOCEditUTel", "UTEL"}};
  for (const auto& party : parties) {
    grid->addWidget(Label(QLatin1String(party.caption), page), row, 0);
    grid->addWidget(Text(page, party.name, party.field, 20), row, 1);
    grid->addWidget(Label(QStringLiteral("Tel.:"), page), row, 2, Qt::AlignRight);
    grid->addWidget(Phone(page, party.phoneName, party.phoneField), row++, 3);
  }
  auto* construction = new QGroupBox(QStringLiteral("Bauzeit"), page);
  auto* cGrid = new QGridLayout(construction);
  constructionStart_ = Date(construction, "DOCDateBaubegin");
  completion_ = Date(construction, "DOCDateBauTermin");
  constructionDays_ = Days(construction, "DOCEditBauzeit");
  cGrid->addWidget(Label(QStringLiteral("Beginn:"), construction), 0, 0);
  cGrid->addWidget(constructionStart_, 0, 1);
  cGrid->addWidget(Label(QStringLiteral("Termin:"), construction), 0, 2);
  cGrid->addWidget(completion_, 0, 3);
  cGrid->addWidget(Label(QStringLiteral("Bauzeit:"), construction), 0, 4);
  cGrid->addWidget(constructionDays_, 0, 5);
  cGrid->addWidget(Label(QStringLiteral("Tage"), construction), 0, 6);
  cGrid->setColumnStretch(7, 1);
  grid->addWidget(construction, row++, 0, 1, 4);
  auto* resubmission = new QGroupBox(QStringLiteral("Wiedervorlage"), page);
  auto* rGrid = new QGridLayout(resubmission);
  resubmission_ = Date(resubmission, "DOCDateWiVor");
  resubmissionDays_ = Days(resubmission, "DOCEditWiVorDAY");
  rGrid->addWidget(Label(QStringLiteral("Vorlage:"), resubmission), 0, 0);
  rGrid->addWidget(resubmission_, 0, 1);
  rGrid->addWidget(Label(QStringLiteral("in"), resubmission), 0, 2);
  rGrid->addWidget(resubmissionDays_, 0, 3);
  rGrid->addWidget(Label(QStringLiteral("Tagen"), resubmission), 0, 4);
  rGrid->setColumnStretch(5, 1);
  grid->addWidget(resubmission, row++, 0, 1, 4);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(row, 1);
  return page;
}

QWidget* TDocDaten::BuildAddressesPage() {
  auto* page = new QWidget(pages_);
  page->setObjectName(QStringLiteral("Bau_Tab"));
  auto* grid = new QGridLayout(page);
  const struct {
    const char* caption;
    const char* name;
    const char* button;
    QPlainTextEdit** text;
    QPushButton** search;
  } texts[] = {{"Lieferanschrift:", "DOCEditLiefAdr", "DOCButtonLiefAdr", &deliveryAddress_,
                &deliverySearch_},
               {"Rechnungsanschrift:", "DOCEditRechAdr", "DOCButtonRechAdr", &invoiceAddress_,
                &invoiceSearch_}};
  int column = 0;
  for (const auto& t : texts) {
    grid->addWidget(Label(QString::fromUtf8(t.caption), page), 0, column);
    auto* text = new QPlainTextEdit(page);
    text->setObjectName(QLatin1String(t.name));
    text->setReadOnly(true);
    text->setTabChangesFocus(true);
    text->setMinimumHeight(130);
    grid->addWidget(text, 1, column);
    auto* search = new QPushButton(QStringLiteral("Suchen"), page);
    search->setObjectName(QLatin1String(t.button));
    search->setAutoDefault(false);
    Hint(search, QStringLiteral("F2 = suchen!"));
    auto* line = new QHBoxLayout;
    line->addWidget(search);
    line->addStretch(1);
    grid->addLayout(line, 2, column);
    *t.text = text;
    *t.search = search;
    ++column;
  }
  grid->setRowStretch(3, 1);
  return page;
}
