// The layout of the firm window: the toolbar, the six pages with their sub-pages and every bound
// control, named as its field.
#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "VAccess.h"
#include "WKCheckBox.h"
#include "WKDateEdit.h"
#include "WKNumericEdit.h"
#include "WKSpinEdit.h"
#include "WKStringEdit.h"
#include "masterdata/forms/CatalogueParts.h"
#include "masterdata/forms/FirmPrinterPageBase.h"
#include "masterdata/forms/Firm_MDIChild.h"

namespace firm = masterdata::firm;

namespace {

// Used by Number and Money. The decimal point matters beyond the display: Number switches a
// control to pftLongInt when its mask has none, so a mask shortened to "###" would turn a
// percentage field into a whole-number field.
constexpr char kAmount[] = "###.##";
constexpr char kFactor[] = "##.##";

// The layout is installed on the widget at once, so a widget can go through here only once.
// Columns and rows get no stretch; the page builders put the stretch on an unused column or row at
// the end, which keeps the fields packed to the top left.
QGridLayout* Grid(QWidget* widget) {
  auto* grid = new QGridLayout(widget);
  grid->setContentsMargins(6, 6, 6, 6);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);
  return grid;
}

QLabel* Label(const QString& text, QWidget* parent, QWidget* buddy = nullptr) {
  // The buddy ties the label to its field, so a mnemonic in the text would move the focus there. A
  // label given no buddy, such as the "%" signs, is plain text.
  auto* label = new QLabel(text, parent);
  if (buddy) label->setBuddy(buddy);
  return label;
}

// A row "label: field" of a grid.
void Row(QGridLayout* grid, int row, const QString& label, QWidget* field, int column = 0,
         int span = 1) {
  // The label takes its parent from the field, so the field must already have been created inside
  // the grid's widget. One row can hold two pairs: column 0 uses grid columns 0 and 1, column 2
  // uses 2 and 3. The span applies to the field alone; a field at column 0 with span 3 covers
  // columns 1 to 3 and so ends flush with a second pair.
  grid->addWidget(Label(label, field->parentWidget(), field), row, column);
  grid->addWidget(field, row, column + 1, 1, span);
}

// A box of width for n characters, as the fields' lengths give them.
void WidthFor(QWidget* field, int characters) {
  // Two characters are added as margin, and above 12 characters the width is halved because real
  // text is narrower than a row of M. A length of 10 gives 12 M widths, a length of 20 gives 22 /
  // 2 = 11, so a longer field can get the smaller minimum. It is only a minimum; the grid may
  // stretch the field further.
  field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QString(characters + 2, u'M')) /
                         (characters > 12 ? 2 : 1));
}

// The page has no parent. The caller must hand it to a tab widget or a scroll area, which then
// owns it; a page that is returned early without that would leak.
QWidget* NewPage(const QString& name) {
  auto* page = new QWidget;
  page->setObjectName(name);
  return page;
}

}  // namespace

// ---- Bound controls

TWKStringEdit* TFirm_MDIChild::Text(QWidget* parent, TVAccess& view, const char* field,
                                    int length) {
  // Creates an entry field tied to one field of the given record view. As in the other helpers,
  // the field name is set first and the view attached after it. The control is entered in bound_,
  // the list of controls tied to a record, and in edits_, the list of entry fields; a control
  // built without a helper has to be entered by hand.
  auto* edit = new TWKStringEdit(parent);
  edit->setObjectName(QLatin1String(field));
  edit->setMaxLength(length);
  edit->SetVAccessField(QLatin1String(field));
  edit->SetVAccess(&view);
  // The length is capped at 30 for the width only, the input limit stays as given. A 64-character
  // path therefore asks for (30 + 2) / 2 = 16 M widths and gets the rest from the column stretch.
  WidthFor(edit, std::min(length, 30));
  bound_.push_back(edit);
  edits_.push_back(edit);
  return edit;
}

TWKNumericEdit* TFirm_MDIChild::Number(QWidget* parent, TVAccess& view, const char* field,
                                       const char* mask) {
  // Like Text, but the mask decides the kind of number and the width. The control goes into both
  // bound_ and edits_, and its value passes between field and record without any currency
  // conversion here.
  auto* edit = new TWKNumericEdit(parent);
  edit->setObjectName(QLatin1String(field));
  const QString picture = QLatin1String(mask);
  // A mask without a point, such as the account mask "####", makes the value a long integer; with
  // a point the control keeps its default type. The type is set before the mask, as is also done
  // for the exchange rate field.
  if (!picture.contains(u'.')) edit->SetDataType(pftLongInt);
  edit->SetPictureMask(picture);
  edit->SetCurrencyBase(curNone);
  edit->SetVAccessField(QLatin1String(field));
  edit->SetVAccess(&view);
  // Both limits follow the mask length: "####" gives at least 6 and at most 10 digit widths. The
  // upper limit keeps a number field from filling a stretched grid cell.
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(picture.size() + 2, u'9')));
  edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QString(picture.size() + 6, u'9')));
  bound_.push_back(edit);
  edits_.push_back(edit);
  return edit;
}

TWKNumericEdit* TFirm_MDIChild::Money(QWidget* parent, const char* field) {
  // Not bound: the window converts between the euro fields and the DM record.
  auto* edit = new TWKNumericEdit(parent);
  // The object name is still the record field's name, although nothing ties the two together here.
  // The control is in edits_ but not in bound_, so a new money field shows and stores nothing
  // until the window's own code fills it and an exit handler takes its value.
  edit->setObjectName(QLatin1String(field));
  edit->SetPictureMask(QLatin1String(kAmount));
  edit->SetCurrencyBase(curNone);
  edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("99999999")));
  edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("999999999999")));
  edits_.push_back(edit);
  return edit;
}

QLabel* TFirm_MDIChild::CurrencyLabel(QWidget* parent) {
  auto* label = new QLabel(QStringLiteral(" DM"), parent);
  // The number is taken before the label is appended, so the first one is Currency1. It follows
  // the order in which the labels are built: the wage box takes 1 to 4 and the operating costs 5
  // to 9. A label inserted in between renames all later ones.
  label->setObjectName(QStringLiteral("Currency%1").arg(currencyLabels_.size() + 1));
  currencyLabels_.push_back(label);
  return label;
}

TWKCheckBox* TFirm_MDIChild::Check(QWidget* parent, TVAccess& view, const char* field,
                                   const QString& caption, const QString& hint) {
  // The box is entered in bound_ but not in edits_, so code that walks edits_ to lock or unlock
  // the entry fields does not reach the check boxes; they need their own treatment.
  auto* box = new TWKCheckBox(parent);
  box->setObjectName(QLatin1String(field));
  box->setText(caption);
  box->SetVAccessField(QLatin1String(field));
  box->SetVAccess(&view);
  // One text serves as tool tip and status line; an empty hint leaves both unset.
  if (!hint.isEmpty()) {
    box->setToolTip(hint);
    box->setStatusTip(hint);
  }
  bound_.push_back(box);
  return box;
}

TWKSpinEdit* TFirm_MDIChild::Spin(QWidget* parent, TVAccess& view, const char* field, int min,
                                  int max) {
  // Limits are set before the record view is attached, so the control already knows its range when
  // a record value arrives. It is entered in both bound_ and edits_.
  auto* spin = new TWKSpinEdit(parent);
  spin->setObjectName(QLatin1String(field));
  spin->SetMinValue(min);
  spin->SetMaxValue(max);
  spin->SetVAccessField(QLatin1String(field));
  spin->SetVAccess(&view);
  spin->setMaximumWidth(spin->fontMetrics().horizontalAdvance(QStringLiteral("99999999")));
  bound_.push_back(spin);
  edits_.push_back(spin);
  return spin;
}

// ---- Toolbar and pages

void TFirm_MDIChild::BuildToolbar() {
  toolbar_ = masterdata::AddControlToolbar(this, QStringLiteral("Steuerung Betriebsdaten"));
  masterdata::AddToolbarFiller(toolbar_, QStringLiteral("T_Button_Leer"));
  save_ = toolbar_->addAction(QStringLiteral("&Speichern"));
  save_->setObjectName(QStringLiteral("T_Button_Speichern"));
  save_->setStatusTip(QStringLiteral("Daten speichern"));
  close_ = toolbar_->addAction(QStringLiteral("B&eenden"));
  close_->setObjectName(QStringLiteral("T_Button_Beenden"));
  close_->setStatusTip(QStringLiteral("Nicht speichern & Programmende"));
}

void TFirm_MDIChild::BuildPages() {
  // The page builders dereference the views fir_, firTx_ and firLw_ and read services_, so all of
  // these must be set before this runs. Each builder returns a page without a parent, which addTab
  // takes over.
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  pages_->setTabPosition(QTabWidget::South);
  // The order of the addTab calls fixes the page indexes. The enumerator Drucker is used below as
  // an index, so it must match the sixth position; a page added or moved here needs the page
  // enumeration changed with it.
  pages_->addTab(BuildBetriebsdaten(), QStringLiteral("Betriebsdaten"));
  pages_->addTab(BuildVoreinstellung(), QStringLiteral("Voreinstellung"));
  pages_->addTab(BuildZahlungsTexte(), QStringLiteral("Zahlungs-/Texte"));
  pages_->addTab(BuildLaufwerke(), QStringLiteral("Laufwerke / Formulare "));
  pages_->addTab(BuildSystem(), QStringLiteral("System"));
  // An unset hook and a hook that returns null are treated alike: both end in the empty substitute
  // page below.
  QWidget* printer = services_.PrinterPage ? services_.PrinterPage(nullptr) : nullptr;
  // The cast is not checked at run time, so the hook must return a TFirmPrinterPageBase. Null
  // stays null, and from then on a null printerPage_ means that there is no real printer page.
  printerPage_ = static_cast<TFirmPrinterPageBase*>(printer);
  if (!printer) {
    // The substitute keeps the sixth tab in place, so the index Drucker is valid with and without
    // a printer page.
    printer = new QWidget;
    printer->setEnabled(false);
  }
  printer->setObjectName(QStringLiteral("Drucker"));
  pages_->addTab(printer, QStringLiteral("Drucker"));
  // Must follow addTab, since disabling a tab that does not exist yet has no effect.
  if (!printerPage_) pages_->setTabEnabled(Drucker, false);
  setCentralWidget(pages_);
}

QWidget* TFirm_MDIChild::BuildBetriebsdaten() {
  QWidget* page = NewPage(QStringLiteral("Betriebsdaten"));
  TVAccess& v = *fir_;
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(4, 4, 4, 4);
  auto* top = new QHBoxLayout;
  outer->addLayout(top);

  auto* address = new QGroupBox(QStringLiteral("Firma"), page);
  address->setObjectName(QStringLiteral("GroupFirma"));
  QGridLayout* a = Grid(address);
  // The first row holds two pairs, firm number in columns 0 and 1 and Mandant in 2 and 3. The rows
  // below use a span of 3 to line up with both.
  firmNo_ = Text(address, v, "NL_Nr", 2);
  Row(a, 0, QStringLiteral("Firma:"), firmNo_);
  mandant_ = Number(address, v, "FibuMandant", "##");
  Row(a, 0, QStringLiteral("Mandant:"), mandant_, 2);
  // There is no helper for date fields, so the binding is written out. The control goes into
  // dateEdits_ instead of edits_; code that locks or unlocks all entry fields has to walk both
  // lists.
  auto* date = new TWKDateEdit(address);
  date->setObjectName(QStringLiteral("Datum"));
  date->SetVAccessField(QStringLiteral("Datum"));
  date->SetVAccess(&v);
  bound_.push_back(date);
  dateEdits_.push_back(date);
  Row(a, 1, QStringLiteral("Anlage:"), date, 0, 3);
  Row(a, 2, QStringLiteral("Name 1:"), Text(address, v, "Name1", 30), 0, 3);
  Row(a, 3, QStringLiteral("Name 2:"), Text(address, v, "Name2", 30), 0, 3);
  Row(a, 4, QStringLiteral("Straße/Nr.:"), Text(address, v, "Strasse", 30), 0, 3);
  Row(a, 5, QStringLiteral("PLZ / Ort:"), Text(address, v, "Ort", 30), 0, 3);
  Row(a, 6, QStringLiteral("Telefon:"), Text(address, v, "Telefon", 15), 0, 3);
  Row(a, 7, QStringLiteral("Fax:"), Text(address, v, "Telex", 20), 0, 3);
  Row(a, 8, QStringLiteral("Domain:"), Text(address, v, "Domain", 30), 0, 3);
  Row(a, 9, QStringLiteral("Ausschreibung:"), Text(address, v, "AusSchreibNr", 10), 0, 3);
  a->setRowStretch(10, 1);
  top->addWidget(address, 3);

  auto* numbers = new QGroupBox(QStringLiteral("Nummernkreise"), page);
  numbers->setObjectName(QStringLiteral("Nummernkreise"));
  QGridLayout* n = Grid(numbers);
  // Label, record field and input length of each counter; the position in the table is the row in
  // the grid. A further counter needs only a new entry, because the stretch row after the loop
  // follows the count.
  const struct {
    const char* label;
    const char* field;
    int length;
  } counters[] = {{"Projekt-Nr.:", "ProjNr", 10},   {"Angebotsnr.:", "AngebNr", 10},
                  {"Liefernr.:", "LiefNr", 8},      {"Auftragsnr.:", "AuftrNr", 10},
                  {"Rech.-Nr.:", "RechnNr", 10},    {"Gutsch.-Nr.:", "GutschrNr", 10},
                  {"Bestellnr.:", "BestellNr", 10}, {"Vertragsnr.:", "W_VertragNr", 8},
                  {"Kassenbel.:", "KassenNr", 8},   {"Tgl-Projektnr.:", "EinLiefNr", 8}};
  int row = 0;
  for (const auto& c : counters)
    Row(n, row++, QString::fromUtf8(c.label), Text(numbers, v, c.field, c.length));
  n->setRowStretch(row, 1);
  top->addWidget(numbers, 2);

  firmTabs_ = new QTabWidget(page);
  firmTabs_->setObjectName(QStringLiteral("FirmTabs"));
  outer->addWidget(firmTabs_, 1);

  // One body builds both bank sub-pages: pass 0 with BLZ and Konto, pass 1 with BIC and IBAN.
  // Within a page each bank takes three rows, the first 0 to 2 and the second 3 to 5.
  for (int pageNo = 0; pageNo < 2; ++pageNo) {
    const bool iban = pageNo == 1;
    QWidget* sub = NewPage(iban ? QStringLiteral("BICIBAN") : QStringLiteral("BLZKonto"));
    QGridLayout* g = Grid(sub);
    for (int bank = 0; bank < 2; ++bank) {
      const QString k = QString::number(bank + 1);
      const std::string b = "Bank" + k.toStdString();
      TWKStringEdit* name = Text(sub, v, b.c_str(), 20);
      // The bank names are the same fields on both sub-pages.
      if (iban) name->setObjectName(QString::fromStdString(b) + QStringLiteral("_IBAN"));
      // Entries 0 and 1 belong to the BLZ page, 2 and 3 to the IBAN page, so entries i and i + 2
      // are two controls on the same record field. Text typed in one does not reach the other by
      // itself. Only the object name differs on the second page; the bound field remains Bank1 or
      // Bank2.
      bankNames_[size_t(pageNo * 2 + bank)] = name;
      Row(g, bank * 3, QStringLiteral("Bank %1:").arg(k), name);
      // The names are kept in named strings because the helpers take a plain character pointer,
      // which must stay valid during the call. For the second bank of the IBAN page they are BIC2
      // and IBAN2.
      const std::string f1 = (iban ? "BIC" : "BLZ") + k.toStdString();
      const std::string f2 = (iban ? "IBAN" : "Konto") + k.toStdString();
      Row(g, bank * 3 + 1, QStringLiteral("%1 %2:").arg(iban ? "BIC" : "BLZ", k),
          Text(sub, v, f1.c_str(), iban ? 11 : 10));
      Row(g, bank * 3 + 2, QStringLiteral("%1 %2:").arg(iban ? "IBAN" : "Konto", k),
          Text(sub, v, f2.c_str(), iban ? 34 : 15));
    }
    g->setColumnStretch(2, 1);
    firmTabs_->addTab(sub, iban ? QStringLiteral("BIC/IBAN") : QStringLiteral("BLZ/Konto"));
  }

  QWidget* vat = NewPage(QStringLiteral("MwSt"));
  QGridLayout* m = Grid(vat);
  Row(m, 0, QStringLiteral("Steuernr.:"), Text(vat, v, "Steuernummer", 20), 0, 3);
  Row(m, 1, QStringLiteral("UstIDNr.:"), Text(vat, v, "Ust_ID", 15), 0, 3);
  // Heads the account column. Rate i sits in row 2 + i, column 1, and its account beside it in
  // column 3: the fifth pair lands in row 7, directly above the additional-claim account in row 8,
  // which uses the same column 3.
  m->addWidget(Label(QStringLiteral("Konten"), vat), 2, 3);
  for (int i = 1; i <= 5; ++i) {
    const std::string rate = "MwStS" + std::to_string(i);
    const std::string account = "Mwstkto" + std::to_string(i);
    Row(m, 2 + i, QStringLiteral("MwSt %1:").arg(i), Number(vat, v, rate.c_str(), kFactor));
    m->addWidget(Number(vat, v, account.c_str(), "####"), 2 + i, 3);
  }
  Row(m, 8, QStringLiteral("MwSt - Nachforderung:"), Number(vat, v, "Kto_Mwst_Nach", "####"), 2);
  m->setColumnStretch(4, 1);
  firmTabs_->addTab(vat, QStringLiteral("MwSt"));

  QWidget* revenue = NewPage(QStringLiteral("Erloeskonten"));
  QGridLayout* r = Grid(revenue);
  ekto1_ = Number(revenue, v, "Ekto1", "####");
  ekto2_ = Number(revenue, v, "Ekto2", "####");
  TWKNumericEdit* erloes = Number(revenue, v, "Erloeskonto", "####");
  Row(r, 0, QStringLiteral("Lohn :"), ekto1_);
  Row(r, 1, QStringLiteral("Material:"), ekto2_);
  Row(r, 2, QStringLiteral("Rechnung:"), erloes);
  // The second argument of AccountLeft equals the number of places in the mask, 4 here and 8 for
  // the wide accounts below; change the mask and the argument together. The pointer is captured by
  // value, since the loop variable is gone when the field is left.
  for (TWKNumericEdit* e : {ekto1_, ekto2_, erloes}) e->OnExit = [this, e] { AccountLeft(e, 4); };
  const struct {
    const char* label;
    const char* field;
  } wide[] = {{"Teil-/Abschlagsrechnung", "Ekto7"},
              {"Kassenkonto:", "Ekto3"},
              {"Kassengegenkonto:", "Ekto4"},
              {"Kassenrechnungskonto:", "Ekto5"},
              {"Kassenkostenstelle:", "Ekto6"}};
  // The counter is reused from the number ranges and restarts for this grid. The five wide
  // accounts fill rows 0 to 4 on the right, beside the three short ones on the left.
  row = 0;
  for (const auto& w : wide) {
    TWKNumericEdit* e = Number(revenue, v, w.field, "########");
    e->OnExit = [this, e] { AccountLeft(e, 8); };
    Row(r, row++, QString::fromUtf8(w.label), e, 2);
  }
  splitting_ = Check(revenue, v, "ErloseKtoSplitt", QStringLiteral("Splitting Erlöskonten"),
                     QStringLiteral("Erlöskonten Lohn- und Materialerlöskonten (aus Stammdaten) "
                                    "zur Fibuübergabe splitten? "));
  // Row 4 is free in columns 0 and 1, as the left side ends at row 2. The box was created after
  // the account fields, so the Tab key reaches it after them.
  r->addWidget(splitting_, 4, 0, 1, 2);
  r->setColumnStretch(4, 1);
  r->setRowStretch(6, 1);
  firmTabs_->addTab(revenue, QStringLiteral("Erlöskonten"));

  QWidget* bookings = NewPage(QStringLiteral("Buchungsarten"));
  firmTabs_->addTab(bookings, QStringLiteral("Buchungsarten"));
  firmTabs_->setTabVisible(firmTabs_->indexOf(bookings), false);
  return page;
}

QWidget* TFirm_MDIChild::BuildVoreinstellung() {
  QWidget* page = NewPage(QStringLiteral("Voreinstellung"));
  TVAccess& v = *fir_;
  auto* outer = new QHBoxLayout(page);
  outer->setContentsMargins(4, 4, 4, 4);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  outer->addLayout(left, 3);
  outer->addLayout(right, 2);

  auto* wage = new QGroupBox(QStringLiteral("Kalkulation"), page);
  // Five columns are used: label, percentage, "%" sign, amount, currency. Row cannot produce this,
  // so the cells are filled one by one; rows without a percentage leave columns 1 and 2 empty to
  // keep the amounts under each other.
  QGridLayout* w = Grid(wage);
  // Percentages are bound to the record through Number, amounts are unbound Money fields. The two
  // kinds therefore take different ways to the record, although they stand side by side.
  mittellohn_ = Money(wage, "Mittellohn");
  pDirekt_ = Number(wage, v, "NK_P_Direkt", kAmount);
  aDirekt_ = Money(wage, "NK_DM_Direkt");
  pAllgem_ = Number(wage, v, "NK_P_Allgem", kAmount);
  aAllgem_ = Money(wage, "NK_DM_Allgem");
  bmLohn_ = Money(wage, "BM_Lohn");
  // The gross wage is a result and takes no input; without focus, Tab and mouse clicks pass it by.
  // Money has entered it in edits_ as well, so code that makes all of edits_ writable must set
  // this one back to read-only.
  bmLohn_->setReadOnly(true);
  bmLohn_->setFocusPolicy(Qt::NoFocus);
  w->addWidget(Label(QStringLiteral("Kalkulatorischer Mittellohn:"), wage, mittellohn_), 0, 0);
  w->addWidget(mittellohn_, 0, 3);
  w->addWidget(CurrencyLabel(wage), 0, 4);
  w->addWidget(Label(QStringLiteral("Lohngebundene Nebenkosten:"), wage, pDirekt_), 1, 0);
  w->addWidget(pDirekt_, 1, 1);
  w->addWidget(Label(QStringLiteral("%"), wage), 1, 2);
  w->addWidget(aDirekt_, 1, 3);
  w->addWidget(CurrencyLabel(wage), 1, 4);
  w->addWidget(Label(QStringLiteral("Allgemeine Nebenkosten:"), wage, pAllgem_), 2, 0);
  w->addWidget(pAllgem_, 2, 1);
  w->addWidget(Label(QStringLiteral("%"), wage), 2, 2);
  w->addWidget(aAllgem_, 2, 3);
  w->addWidget(CurrencyLabel(wage), 2, 4);
  w->addWidget(Label(QStringLiteral("Bruttostundenlohn:"), wage, bmLohn_), 3, 0);
  w->addWidget(bmLohn_, 3, 3);
  w->addWidget(CurrencyLabel(wage), 3, 4);
  TWKNumericEdit* gem = Number(wage, v, "M_GemKosten", kAmount);
  w->addWidget(Label(QStringLiteral("Materialgemeinkosten:"), wage, gem), 4, 0);
  w->addWidget(gem, 4, 1);
  w->addWidget(Label(QStringLiteral("%"), wage), 4, 2);
  w->setColumnStretch(5, 1);
  using firm::WageMode;
  // The mode tells CalculateWage which kind of field was left: P for the mean wage or a
  // percentage, W for an amount. The handlers do not pass the field itself. The material overhead
  // has no handler and takes no part in this.
  for (TWKNumericEdit* e : {mittellohn_, pDirekt_, pAllgem_})
    e->AfterExit = [this] { CalculateWage(WageMode::P); };
  for (TWKNumericEdit* e : {aDirekt_, aAllgem_})
    e->AfterExit = [this] { CalculateWage(WageMode::W); };
  left->addWidget(wage);

  auto* factors = new QGroupBox(QStringLiteral("Faktoren"), page);
  factors->setObjectName(QStringLiteral("Faktoren"));
  QGridLayout* f = Grid(factors);
  for (int level = 1; level <= 3; ++level)
    f->addWidget(Label(QStringLiteral("Ebene %1").arg(level), factors), 0, level);
  const char* const kinds[] = {"Lohn:", "Material:", "Fremdleistung:", "Geräte:", "Sonstiges:"};
  // The field name is built from kind and level, both counted from 1, which are also the row and
  // column: Fakt23 is "Material:" on level 3, in row 2, column 3. Reordering the captions would
  // put them in front of the wrong fields.
  for (int kind = 1; kind <= 5; ++kind) {
    f->addWidget(Label(QString::fromUtf8(kinds[kind - 1]), factors), kind, 0);
    for (int level = 1; level <= 3; ++level) {
      const std::string field = "Fakt" + std::to_string(kind) + std::to_string(level);
      f->addWidget(Number(factors, v, field.c_str(), kFactor), kind, level);
    }
  }
  TWKNumericEdit* hours = Number(factors, v, "Std_Pro_Tag", kFactor);
  f->addWidget(Label(QStringLiteral("Stunden/Tag:"), factors, hours), 6, 0);
  f->addWidget(hours, 6, 1);
  f->setColumnStretch(4, 1);
  left->addWidget(factors);

  auto* euro = new QGroupBox(QStringLiteral("EURO"), page);
  euro->setObjectName(QStringLiteral("EuroGroup"));
  QGridLayout* e = Grid(euro);
  euroPicture_ = new QLabel(QStringLiteral("€"), euro);
  euroPicture_->setObjectName(QStringLiteral("EuroPicture"));
  QFont big = euroPicture_->font();
  big.setPointSize(big.pointSize() * 2);
  big.setBold(true);
  euroPicture_->setFont(big);
  euroBox_ = Check(euro, v, "Euro", QStringLiteral("Berechnung in EURO"));
  // Bound by hand because none of the helpers creates this control type. It is entered in bound_
  // only: it shows the record's rate, but code that enables the controls in edits_ leaves it
  // disabled.
  rateField_ = new TWKMaskEdit(euro);
  rateField_->setObjectName(QStringLiteral("EUROKURS"));
  rateField_->SetDataType(pftDouble);
  // One place before the point and five after it, which a rate such as 1.95583 fills exactly.
  rateField_->SetPictureMask(QStringLiteral("#.#####"));
  rateField_->SetVAccessField(QStringLiteral("EUROKURS"));
  rateField_->SetVAccess(&v);
  rateField_->setEnabled(false);
  // The window's own event filter watches the field and, below, its label, so eventFilter has to
  // tell the two apart from other watched objects.
  rateField_->installEventFilter(this);
  rateField_->setMaximumWidth(
      rateField_->fontMetrics().horizontalAdvance(QStringLiteral("9999999999")));
  bound_.push_back(rateField_);
  rateLabel_ = Label(QStringLiteral("Umrechnungskurs:"), euro, rateField_);
  rateLabel_->setObjectName(QStringLiteral("RateLabel"));
  rateLabel_->installEventFilter(this);
  e->addWidget(euroPicture_, 0, 0, 2, 1);
  e->addWidget(euroBox_, 0, 1, 1, 2);
  e->addWidget(rateLabel_, 1, 1);
  e->addWidget(rateField_, 1, 2);
  e->setColumnStretch(3, 1);
  left->addWidget(euro);
  left->addStretch(1);

  auto* costs = new QGroupBox(QStringLiteral("Betriebskosten"), page);
  costs->setObjectName(QStringLiteral("Betriebskosten"));
  QGridLayout* c = Grid(costs);
  const struct {
    const char* label;
    const char* field;
  } fuels[] = {{"Elektro KW/h:", "Elektro"},
               {"Gas / cbm:", "Gas"},
               {"Diesel / Liter:", "Diesel"},
               {"Benzin /Liter:", "Benzin"},
               {"Super / Liter:", "Super"}};
  int row = 0;
  for (const auto& fuel : fuels) {
    // Unbound, so leaving the field is what stores it: StoreOperatingCost receives the control,
    // whose object name is the record field's name. operatingCosts_ keeps the order of the table
    // above.
    TWKNumericEdit* cost = Money(costs, fuel.field);
    cost->AfterExit = [this, cost] { StoreOperatingCost(cost); };
    operatingCosts_.push_back(cost);
    // Reading the captions as Latin-1 works because they are pure ASCII. A caption with an umlaut
    // would need fromUtf8, as the factor captions use.
    c->addWidget(Label(QString::fromLatin1(fuel.label), costs, cost), row, 0);
    c->addWidget(cost, row, 1);
    // The row advances only in this last call, so label, field and currency of one cost share a
    // row.
    c->addWidget(CurrencyLabel(costs), row++, 2);
  }
  c->setColumnStretch(3, 1);
  right->addWidget(costs);

  auto* units = new QGroupBox(QStringLiteral("Einheiten"), page);
  units->setObjectName(QStringLiteral("Einheiten"));
  QGridLayout* u = Grid(units);
  // Ten units in two blocks of five rows. Unit 7 has (7 - 1) % 5 = 1 as its row and (7 - 1) / 5 *
  // 2 = 2 as the label column, with the field in column 3. The integer division has to come before
  // the multiplication.
  for (int i = 1; i <= 10; ++i) {
    const std::string field = "EM" + std::to_string(i);
    TWKStringEdit* unit = Text(units, v, field.c_str(), 5);
    // Removes the minimum that Text has set, 7 M widths for 5 characters, so that two blocks fit
    // side by side in the narrow right half.
    unit->setMinimumWidth(0);
    u->addWidget(Label(QString::number(i), units, unit), (i - 1) % 5, (i - 1) / 5 * 2);
    u->addWidget(unit, (i - 1) % 5, (i - 1) / 5 * 2 + 1);
  }
  right->addWidget(units);

  auto* dunning = new QGroupBox(QStringLiteral("Mahngebühren"), page);
  dunning->setObjectName(QStringLiteral("Mahngebuehren"));
  QGridLayout* d = Grid(dunning);
  for (int i = 1; i <= 3; ++i) {
    const std::string field = "Mahngeb" + std::to_string(i);
    Row(d, i - 1, QStringLiteral("%1.").arg(i), Number(dunning, v, field.c_str(), kAmount));
  }
  d->setColumnStretch(2, 1);
  right->addWidget(dunning);

  auto* kinds2 = new QGroupBox(QStringLiteral("Lohnarten"), page);
  kinds2->setObjectName(QStringLiteral("Lohnarten"));
  QGridLayout* l = Grid(kinds2);
  l->addWidget(Label(QStringLiteral("Nummer"), kinds2), 0, 0);
  l->addWidget(Label(QStringLiteral("Bezeichnung"), kinds2), 0, 1);
  for (int i = 1; i <= 2; ++i) {
    const std::string nr = "LohnNr" + std::to_string(i);
    const std::string bez = "LohnBez" + std::to_string(i);
    // These fields belong to the text record firTx_, while the rest of the page works on fir_. A
    // change here therefore touches a second record, which loading and saving have to include.
    TWKStringEdit* number = Text(kinds2, *firTx_, nr.c_str(), 5);
    number->setMinimumWidth(0);
    number->setMaximumWidth(number->fontMetrics().horizontalAdvance(QStringLiteral("MMMMMMM")));
    l->addWidget(number, i, 0);
    l->addWidget(Text(kinds2, *firTx_, bez.c_str(), 40), i, 1);
  }
  right->addWidget(kinds2);
  right->addStretch(1);
  return page;
}

QWidget* TFirm_MDIChild::BuildZahlungsTexte() {
  QWidget* page = NewPage(QStringLiteral("ZahlungsTexte"));
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(6, 6, 6, 6);
  outer->addWidget(Label(QStringLiteral("Zahlungsvereinbarungen:"), page));
  // F_Text1 to F_Text10 become entries 0 to 9 of paymentTexts_, in the order shown. Only the
  // fields in this list are payment texts; the maintenance text further down is left out of it.
  for (int i = 1; i <= 10; ++i) {
    const std::string field = "F_Text" + std::to_string(i);
    TWKStringEdit* text = Text(page, *firTx_, field.c_str(), 78);
    paymentTexts_.push_back(text);
    outer->addWidget(text);
  }
  auto* line = new QHBoxLayout;
  parameterButton_ = new QToolButton(page);
  parameterButton_->setObjectName(QStringLiteral("ParameterButton"));
  parameterButton_->setText(QStringLiteral("Parameter für &Zahlungstexte einfügen"));
  parameterButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // A click opens the menu at once. The button has no action of its own, the work is done by the
  // menu entries.
  parameterButton_->setPopupMode(QToolButton::InstantPopup);
  // Without a focus policy a click leaves the focus in the text field, and with it the cursor
  // position at which the parameter is to be inserted. A button that took the focus would lose the
  // field the user had chosen.
  parameterButton_->setFocusPolicy(Qt::NoFocus);
  parameterMenu_ = new QMenu(parameterButton_);
  parameterMenu_->setObjectName(QStringLiteral("ParameterMenu"));
  for (const QString& caption : firm::PaymentTextParameterCaptions()) {
    // An empty caption in the list stands for a separator and gets no action.
    if (caption.isEmpty()) {
      parameterMenu_->addSeparator();
      continue;
    }
    QAction* item = parameterMenu_->addAction(caption);
    // The caption is copied into the handler. The loop variable refers to a list that no longer
    // exists by the time an entry is chosen.
    connect(item, &QAction::triggered, this, [this, caption] { InsertPaymentParameter(caption); });
  }
  parameterButton_->setMenu(parameterMenu_);
  line->addWidget(parameterButton_);
  auto* explanation = Label(
      QStringLiteral("Setzen Sie den Textcursor in den Eingabefeldern an die gewünschte Stelle und "
                     "klicken Sie auf die Schaltfläche, um einen Parameter für die Zahlungstexte "
                     "einzufügen."),
      page);
  explanation->setWordWrap(true);
  line->addWidget(explanation, 1);
  outer->addLayout(line);

  // The maintenance invoice text is kept in the record but never offered.
  auto* maintenanceLabel = Label(QStringLiteral("Rechnungstext Wartungspauschale:"), page);
  maintenanceLabel->setObjectName(QStringLiteral("WartRechTextLabel"));
  // Text has entered the field in bound_ and edits_, so it follows the record like any visible
  // field. Removing the control would also take WartRechText out of that handling.
  TWKStringEdit* maintenance = Text(page, *firTx_, "WartRechText", 40);
  outer->addWidget(maintenanceLabel);
  outer->addWidget(maintenance);
  // An explicit hide also holds when the page itself is shown later, and hidden widgets take no
  // room in the layout.
  maintenanceLabel->hide();
  maintenance->hide();
  outer->addStretch(1);
  return page;
}

QWidget* TFirm_MDIChild::BuildLaufwerke() {
  QWidget* page = NewPage(QStringLiteral("Laufwerke"));
  TVAccess& v = *firLw_;
  auto* outer = new QVBoxLayout(page);
  outer->setContentsMargins(4, 4, 4, 4);
  auto* drives = new QGroupBox(QStringLiteral("Laufwerke"), page);
  QGridLayout* g = Grid(drives);
  const char* const labels[] = {"Adressen:",           "Material:", "Leistungen/Fremdleistungen:",
                                "Angebot / Auftrag :", "Sonstige",  "Notizen / Texte:",
                                "Datenaustausch:",     "Bilder:",   "Formulare:",
                                "Sounddateien:"};
  // paths_, labels and firm::kPathFields run in parallel: entry i of each describes the same path.
  // There are ten labels, so a further path needs an entry at the same position in all three.
  for (size_t i = 0; i < paths_.size(); ++i) {
    paths_[i] = Text(drives, v, firm::kPathFields[i], 64);
    // The paths start locked and the way to changing them is the "Bearbeiten" button, which calls
    // EditPaths. They are in edits_ too, so code that enables all entry fields would unlock them
    // past that button.
    paths_[i]->setEnabled(false);
    Row(g, int(i), QString::fromLatin1(labels[i]), paths_[i]);
  }
  g->setColumnStretch(1, 1);
  outer->addWidget(drives);

  auto* buttons = new QHBoxLayout;
  bearbeiten_ = new QPushButton(QStringLiteral("&Bearbeiten"), page);
  bearbeiten_->setObjectName(QStringLiteral("Bearbeiten"));
  grundeinstellung_ = new QPushButton(QStringLiteral("&Grundeinstellung"), page);
  grundeinstellung_->setObjectName(QStringLiteral("Grundeinstellung"));
  grundeinstellung_->setToolTip(
      QStringLiteral("Belegt die Laufwerkszuordnung mit den Standardwerten!"));
  grundeinstellung_->setStatusTip(grundeinstellung_->toolTip());
  // Starts disabled together with the paths it would overwrite.
  grundeinstellung_->setEnabled(false);
  restartHint_ = Label(kRestartHint, page);
  restartHint_->setObjectName(QStringLiteral("RestartHint"));
  QPalette red = restartHint_->palette();
  // A label draws its text in the WindowText colour, so only that role is changed, in a copy of
  // the label's own palette. The hint is built hidden and takes no room until it is shown.
  red.setColor(QPalette::WindowText, Qt::red);
  restartHint_->setPalette(red);
  restartHint_->hide();
  buttons->addWidget(bearbeiten_);
  buttons->addWidget(grundeinstellung_);
  buttons->addWidget(restartHint_, 1);
  outer->addLayout(buttons);
  connect(bearbeiten_, &QPushButton::clicked, this, [this] { EditPaths(); });
  connect(grundeinstellung_, &QPushButton::clicked, this, [this] { DefaultPathsClicked(); });

  auto* forms = new QGroupBox(QStringLiteral("Kopf- und Fußformulare "), page);
  forms->setObjectName(QStringLiteral("KopfFussFormulare"));
  const QString hint =
      QStringLiteral("Standardzuweisung bei Neuanlage in der Dokumentenverwaltung!");
  forms->setToolTip(hint);
  QGridLayout* f = Grid(forms);
  // Unlike the paths above, these two fields stay enabled from the start. They belong to the same
  // record, firLw_.
  kopfForm_ = Text(forms, v, "KopfForm", 64);
  fussForm_ = Text(forms, v, "FussForm", 64);
  kopfButton_ = new QToolButton(forms);
  kopfButton_->setObjectName(QStringLiteral("KopfFormButton"));
  fussButton_ = new QToolButton(forms);
  fussButton_->setObjectName(QStringLiteral("FussFormButton"));
  for (QToolButton* b : {kopfButton_, fussButton_}) {
    b->setText(QStringLiteral("..."));
    b->setFocusPolicy(Qt::NoFocus);
  }
  for (QWidget* w : {static_cast<QWidget*>(kopfForm_), static_cast<QWidget*>(fussForm_)}) {
    w->setToolTip(hint);
    w->setStatusTip(hint);
  }
  Row(f, 0, QStringLiteral("Kopfformular:"), kopfForm_);
  f->addWidget(kopfButton_, 0, 2);
  Row(f, 1, QStringLiteral("Fussformular:"), fussForm_);
  f->addWidget(fussButton_, 1, 2);
  f->setColumnStretch(1, 1);
  // One method serves both buttons; true stands for the head form and false for the foot form.
  connect(kopfButton_, &QToolButton::clicked, this, [this] { ChooseHeadFootForm(true); });
  connect(fussButton_, &QToolButton::clicked, this, [this] { ChooseHeadFootForm(false); });
  outer->addWidget(forms);
  outer->addStretch(1);
  return page;
}

QWidget* TFirm_MDIChild::BuildSystem() {
  QWidget* page = NewPage(QStringLiteral("System"));
  TVAccess& v = *fir_;
  auto* outer = new QHBoxLayout(page);
  outer->setContentsMargins(4, 4, 4, 4);

  // Being a widget and not just a layout, the whole left half can be hidden or disabled in one
  // call through systemLeft_.
  systemLeft_ = new QWidget(page);
  systemLeft_->setObjectName(QStringLiteral("SystemLeft"));
  auto* left = new QVBoxLayout(systemLeft_);
  left->setContentsMargins(0, 0, 0, 0);
  auto* fonts = new QGroupBox(QStringLiteral("Schriftänderungen"), systemLeft_);
  auto* fl = new QVBoxLayout(fonts);
  const struct {
    const char* caption;
    const char* name;
    const char* key;
  } fontKinds[] = {{"Schrifteinstellung für Eingabefelder", "FontEIN", "_EIN"},
                   {"Schrifteinstellung für Beschreibungsfelder", "FontBES", "_BES"},
                   {"Schriftart Massenberechnung", "FontMAS", "_MAS"}};
  // Button, label and key of one font kind share the index i. The labels are created empty. The
  // loop bound is written out, so a fourth kind needs it changed as well as the table and both
  // member arrays.
  for (size_t i = 0; i < 3; ++i) {
    auto* button = new QPushButton(QString::fromUtf8(fontKinds[i].caption), fonts);
    button->setObjectName(QLatin1String(fontKinds[i].name));
    auto* label = new QLabel(fonts);
    label->setObjectName(QLatin1String(fontKinds[i].name) + QStringLiteral("Label"));
    fontButtons_[i] = button;
    fontLabels_[i] = label;
    fl->addWidget(button);
    fl->addWidget(label);
    // Held as a string of its own so that the click handler can copy it; the table is local and
    // gone when the button is pressed.
    const QString key = QLatin1String(fontKinds[i].key);
    connect(button, &QPushButton::clicked, this, [this, key] { ChooseFont(key); });
  }
  left->addWidget(fonts);
  auto* trade = new QGroupBox(QStringLiteral("Gewerkspezifika"), systemLeft_);
  QGridLayout* t = Grid(trade);
  mitCU_ = Check(trade, v, "mitCU", QStringLiteral("Kupferberechnung"));
  kupferinkl_ = Check(trade, v, "Kupferinkl", QStringLiteral("EK inkl. Kupfer berechnen"));
  del1_ = Number(trade, v, "DEL1", kAmount);
  del1Label_ = Label(QStringLiteral("DEL - Notiz"), trade, del1_);
  t->addWidget(mitCU_, 0, 0, 1, 2);
  t->addWidget(kupferinkl_, 1, 0, 1, 2);
  t->addWidget(del1Label_, 2, 0);
  t->addWidget(del1_, 2, 1);
  t->setColumnStretch(2, 1);
  // The signal comes on every change of state, by the user or by program, but not when a value is
  // set that the box already has. After loading such a record the rule does not run by itself, so
  // code that needs its effect then must call CopperRule directly.
  connect(mitCU_, &QCheckBox::toggled, this, [this] { CopperRule(); });
  left->addWidget(trade);
  auto* dialLine = new QGridLayout;
  // The field name says nothing about its content: filler3 is in use and holds the text entered
  // beside "Telefonwählaufruf:". It must not be treated as spare space in the record.
  dial_ = Text(systemLeft_, v, "filler3", 9);
  Row(dialLine, 0, QStringLiteral("Telefonwählaufruf:"), dial_);
  left->addLayout(dialLine);
  left->addStretch(1);
  outer->addWidget(systemLeft_, 2);

  systemTabs_ = new QTabWidget(page);
  systemTabs_->setObjectName(QStringLiteral("SystemTabs"));
  outer->addWidget(systemTabs_, 3);

  // Sub-page "Projekt".
  QWidget* project = NewPage(QStringLiteral("PageProjekt"));
  project->setToolTip(QStringLiteral("Vorgaben der Projekterfassung"));
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("ProjektScroll"));
  // Lets the page grow to the width and height of the scroll area; scroll bars appear once the
  // page's minimum size no longer fits.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  QGridLayout* p = Grid(project);
  // Here the field comes first and the caption second, the reverse of the counter and account
  // tables. Both are character pointers, so a swapped entry compiles and binds the box to a field
  // named like its caption.
  const struct {
    const char* field;
    const char* caption;
  } projectChecks[] = {
      {"Geraet_Min", "Gerätepreis in Min. kalkulieren"},
      {"MwStPauschal", "Pauschale MwSt"},
      {"OhneLip", "ohne Lieferantenpreise"},
      {"StlPreis_In_Pos", "Lei.-Preis in Pos.-Preis übernehmen"},
      {"mit_Preiseinh", "Preisrückrechnung Preiseinheit/Stückpreis"},
      {"KTinLT", "Kurztext in Langtext übernehmen"},
      {"stkMenge", "Stücklistenmenge in alle Ebenen übern."},
      {"StkFakMat", "Faktor+Preise in alle Ebenen übernehmen"},
      {"DirectMatNKalk", "Mat. in Nachkalkulation bei Direktrechn. "},
      {"OPLedgra", "OP der Finanzbuchhaltung berücksichtigen"},
      {"TR_Mengen", "Gesamtmengen bei Teilrechnung erfassen"},
      {"notMasOverwrite", "Kein Überschreiben manueller Mengen"},
  };
  int row = 0;
  for (const auto& c : projectChecks)
    p->addWidget(Check(project, v, c.field, QString::fromUtf8(c.caption)), row++, 0, 1, 3);
  TWKNumericEdit* address = Number(project, v, "Anschrift_1_2", "#");
  Row(p, row++, QStringLiteral("Anschriftzeile 1 oder 2 anzeigen"), address);
  step_ = Number(project, v, "Zeilenabst", "##");
  // The step value is handled by StepLeft when the field is left, in addition to the ordinary
  // binding that Number has set up.
  step_->OnExit = [this] { StepLeft(); };
  Row(p, row++, QStringLiteral("Schrittabstand der Positionen"), step_);
  // A plain check box with no record field and no entry in bound_. Loading and storing its state
  // is the window's own task; filling the bound controls does not touch it.
  dragMassEdit_ = new QCheckBox(QStringLiteral("Anzeige Masseneditor bei Drag+Drop"), project);
  dragMassEdit_->setObjectName(QStringLiteral("DragShowMassEdit"));
  p->addWidget(dragMassEdit_, row++, 0, 1, 3);
  auto* stats = new QGroupBox(QStringLiteral("Statistik"), project);
  stats->setObjectName(QStringLiteral("Statistik"));
  QGridLayout* s = Grid(stats);
  const QString statHint =
      QStringLiteral("Für jede Rechnungsposition wird ein Statistiksatz geschrieben.");
  const struct {
    const char* field;
    const char* caption;
  } statChecks[] = {{"Stat_LEI", "Leistung"}, {"Stat_Lohn", "Lohn"},     {"Stat_GER", "Gerät"},
                    {"Stat_MAT", "Material"}, {"Stat_FRM", "Fremdlei."}, {"Stat_SON", "Sonstiges"}};
  int i = 0;
  for (const auto& c : statChecks) {
    // Six boxes in rows of three: Stat_FRM is number 4 and lands in row 4 / 3 = 1, column 4 % 3 =
    // 1. All six share the same hint.
    s->addWidget(Check(stats, v, c.field, QString::fromUtf8(c.caption), statHint), i / 3, i % 3);
    ++i;
  }
  p->addWidget(stats, row++, 0, 1, 3);
  TWKCheckBox* lastPage =
      Check(project, v, "FussLastPage", QStringLiteral("Fuss nur letzte Seite"));
  // The box is bound to the record but never placed in the grid. Without this call it would appear
  // in the upper left corner of the page, on top of the first box.
  lastPage->hide();
  p->setColumnStretch(2, 1);
  p->setRowStretch(row, 1);
  // The page needs its layout before it is handed over, which Grid has done above. The tab holds
  // the scroll area and not the page, so a search for the tab's index has to use the scroll area.
  scroll->setWidget(project);
  systemTabs_->addTab(scroll, QStringLiteral("Projekt"));

  // Sub-page "Suchbaum".
  QWidget* tree = NewPage(QStringLiteral("PageSuchbaum"));
  QGridLayout* st = Grid(tree);
  suchbaum_ = Check(tree, v, "Suchbaum", QStringLiteral("Suchbaum erstellen"));
  TWKStringEdit* length = Text(tree, v, "SuchLaenge", 2);
  // Drops the minimum width set by Text, which otherwise would be 4 M widths for the two
  // characters; the upper limit below keeps the field small in its column.
  length->setMinimumWidth(0);
  length->setMaximumWidth(length->fontMetrics().horizontalAdvance(QStringLiteral("99999")));
  QLabel* lengthLabel = Label(QStringLiteral("Länge:"), tree, length);
  TWKCheckBox* fromLongText = Check(tree, v, "SuchLtx", QStringLiteral("aus Langtext erstellen"));
  TWKCheckBox* onImport =
      Check(tree, v, "UeberSub", QStringLiteral("bei Datenübernahme erstellen"));
  trennung_ = Check(tree, v, "SuchTrennung", QStringLiteral("- = Trennung"),
                    QStringLiteral("- als Trennzeichen interpretieren?"));
  TWKNumericEdit* wordLength = Number(tree, v, "TrennabLen", "##");
  QLabel* wordLengthLabel = Label(QStringLiteral("ab Wortlänge:"), tree, wordLength);
  st->addWidget(suchbaum_, 0, 0, 1, 2);
  st->addWidget(lengthLabel, 1, 0);
  st->addWidget(length, 1, 1);
  st->addWidget(fromLongText, 2, 0, 1, 2);
  st->addWidget(onImport, 3, 0, 1, 2);
  st->addWidget(trennung_, 4, 0, 1, 2);
  st->addWidget(wordLengthLabel, 5, 0);
  st->addWidget(wordLength, 5, 1);
  st->setColumnStretch(2, 1);
  st->setRowStretch(6, 1);
  // The controls that depend on a check box, with labels and fields listed together so that they
  // change together. A new option depending on one of the boxes belongs in the matching list. The
  // box trennung_ is itself in neither list, so SearchTreeRule must deal with it separately.
  searchTreeParts_ = {fromLongText, onImport, lengthLabel, length};
  trennungParts_ = {wordLengthLabel, wordLength};
  // Both boxes lead to the same rule, which takes no argument and so has to read the state of
  // both. As with the copper box, setting a value the box already has triggers nothing.
  connect(suchbaum_, &QCheckBox::toggled, this, [this] { SearchTreeRule(); });
  connect(trennung_, &QCheckBox::toggled, this, [this] { SearchTreeRule(); });
  systemTabs_->addTab(tree, QStringLiteral("Suchbaum"));

  // Sub-page "System".
  QWidget* system = NewPage(QStringLiteral("SystemSub"));
  QGridLayout* sy = Grid(system);
  // Starts again for the new grid; the stretch row of the "Projekt" page was set before this,
  // while the counter still held that page's end.
  row = 0;
  sy->addWidget(Check(system, v, "UserLogin", QStringLiteral("Userlogin vorschlagen"),
                      QStringLiteral("Übernimmt den Windows-Benutzernamen in die WR - Anmeldung!")),
                row++, 0, 1, 3);
  sy->addWidget(Check(system, v, "Sicherung", QStringLiteral("Abfrage Datensicherung")), row++, 0,
                1, 3);
  sy->addWidget(Check(system, v, "intMail", QStringLiteral("Internes Mailsystem ")), row++, 0, 1,
                3);
  ltNoZoom_ = Check(system, v, "LTnoZoom", QStringLiteral("Langtext nicht zoomen"));
  // Uses the control's own OnClick hook and not the toggled signal that the copper and search tree
  // boxes are connected to.
  ltNoZoom_->OnClick = [this] { LongTextZoomRule(true); };
  sy->addWidget(ltNoZoom_, row++, 0, 1, 3);
  sy->addWidget(Check(system, v, "mitREBuch", QStringLiteral("Rechnungsbuch verwenden"),
                      QStringLiteral("Aktiviert das Rechnungsbuch (Achtung OP-Übernahme!)")),
                row++, 0, 1, 3);
  sy->addWidget(Check(system, v, "AutoUmnum", QStringLiteral("Automatische Umnummerierung")), row++,
                0, 1, 3);
  // Like the mass editor box, a plain check box without a record field, so the window itself has
  // to load and store it.
  quickKalk_ = new QCheckBox(QStringLiteral("Schnellkalkulation (Erfassen F3/F4)"), system);
  quickKalk_->setObjectName(QStringLiteral("QuickKalk"));
  sy->addWidget(quickKalk_, row++, 0, 1, 3);
  // The field is created before its label because the label needs it as buddy. The range 7 to 12
  // is enforced by the control.
  ltInitSize_ = Spin(system, v, "LTInitSize", 7, 12);
  ltInitSizeLabel_ = Label(QStringLiteral("Voreinstellung Langtextgrösse"), system, ltInitSize_);
  // The row is advanced only with the field in the next call, so both stand side by side; the time
  // switch and its text below do the same.
  sy->addWidget(ltInitSizeLabel_, row, 0);
  sy->addWidget(ltInitSize_, row++, 1);
  timeSwitch_ = Spin(system, v, "TimeSwitch", 0, 4);
  // Attached after Spin has returned, so setting the limits and the binding does not call the
  // rule. The text label created next is empty until something fills it.
  timeSwitch_->OnChange = [this] { TimeUnitRule(); };
  timeUnit_ = new QLabel(system);
  timeUnit_->setObjectName(QStringLiteral("TimeUnitText"));
  sy->addWidget(timeSwitch_, row, 0);
  sy->addWidget(timeUnit_, row++, 1, 1, 2);
  auto* euroStart = new QGroupBox(QStringLiteral("EURO Umstellung"), system);
  euroStart->setObjectName(QStringLiteral("EuroUmstellung"));
  auto* es = new QVBoxLayout(euroStart);
  es->addWidget(Check(euroStart, v, "euroKZ", QStringLiteral("Anzeige EURO im Startbild")));
  euroStartGroup_ = euroStart;
  sy->addWidget(euroStart, row++, 0, 1, 3);
  sy->setColumnStretch(2, 1);
  // Ten rows, 0 to 9, are in use by now, so the stretch goes to row 10 and keeps the controls at
  // the top.
  sy->setRowStretch(row, 1);
  systemTabs_->addTab(system, QStringLiteral("System"));
  return page;
}
