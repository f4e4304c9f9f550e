// The layout of the head-data dialog: the four pages with their bound fields, the kind buttons
// with the document-number panel, the surcharge table and the buttons below the pages.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "VAccess.h"
#include "WKDateEdit.h"
#include "WKNumericEdit.h"
#include "WKStringEdit.h"
#include "projects/forms/DokdatenNeu.h"

namespace {

// The order is that of the document kinds less one: "Rechnung" at index 2 is kind 3. The captions
// also form the object names "Kind_...", so changing one changes the name under which the button
// is found.
const char* const kKindCaptions[] = {"Angebot", "Auftrag", "Rechnung", "Reparatur", "Gutschrift"};
// Runs parallel to the captions. "Rechnung" and "Reparatur" share the initial R, so their pictures
// differ by colour alone.
const QColor kKindColours[] = {QColor(0, 128, 0), QColor(0, 0, 160), QColor(160, 0, 0),
                               QColor(160, 96, 0), QColor(96, 0, 128)};

// The picture of a kind button: a sheet with a coloured band and the kind's initial.
QPixmap KindPicture(int index) {
  QPixmap pixmap(24, 24);
  // A new pixmap has undefined content; without this fill the area around the sheet would show
  // leftovers.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::white);
  painter.drawRect(4, 1, 16, 21);
  // Lies just inside the outline: the sheet's left edge is at x = 4 and its right edge at 20,
  // while the band covers 5 to 19. The initial is drawn below it, from y = 8.
  painter.fillRect(5, 2, 15, 6, kKindColours[index]);
  QFont font = painter.font();
  font.setBold(true);
  // A pixel size, not a point size, keeps the initial inside the 24-pixel picture at any font
  // resolution.
  font.setPixelSize(11);
  painter.setFont(font);
  painter.setPen(kKindColours[index]);
  painter.drawText(QRect(4, 8, 16, 14), Qt::AlignCenter, QString(QChar(kKindCaptions[index][0])));
  return pixmap;
}

// Draws the state columns of the surcharge table as words: "Abzug von" Brutto (0) or Netto (1),
// "Prozent" Ja with a tick (0) or Nein with a cross (1).
class StateDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Takes over only columns 1 and 3 below the heading row; headings, names and values are drawn by
  // the base class. The state is read from Qt::UserRole, where ShowSurcharges puts it.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool state = index.row() > 0 && (index.column() == 1 || index.column() == 3);
    if (!state) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    // Pen, font and render hint are changed below. The painter is shared with the other cells, so
    // restore has to match this save.
    painter->save();
    painter->fillRect(option.rect, option.state & QStyle::State_Selected
                                       ? option.palette.color(QPalette::Highlight).lighter(170)
                                       : option.palette.color(QPalette::Base));
    // A cell without data gives 0 and therefore reads "Brutto" or "Ja" until ShowSurcharges has
    // filled it.
    const int value = index.data(Qt::UserRole).toInt();
    QRect box = option.rect.adjusted(3, 2, -3, -2);
    QFont font = option.font;
    font.setBold(true);
    painter->setFont(font);
    painter->setRenderHint(QPainter::Antialiasing);
    if (index.column() == 1) {
      painter->setPen(value == 0 ? QColor(0, 0, 160) : QColor(0, 110, 110));
      painter->drawText(box, Qt::AlignCenter,
                        value == 0 ? QStringLiteral("Brutto") : QStringLiteral("Netto"));
    } else {
      // The mark is a square of at most 12 pixels, centred on the height of the cell; a lower cell
      // makes it smaller.
      const int side = qMin(box.height(), 12);
      const QRect mark(box.left() + 2, box.center().y() - side / 2, side, side);
      if (value == 0) {
        painter->setPen(QPen(QColor(0, 140, 0), 2));
        painter->drawLine(mark.left(), mark.center().y(), mark.center().x() - 1, mark.bottom());
        painter->drawLine(mark.center().x() - 1, mark.bottom(), mark.right(), mark.top());
      } else {
        painter->setPen(QPen(QColor(200, 0, 0), 2));
        painter->drawLine(mark.topLeft(), mark.bottomRight());
        painter->drawLine(mark.topRight(), mark.bottomLeft());
      }
      painter->setPen(option.palette.color(QPalette::Text));
      // The word starts clear of the mark: with a side of 12 the mark runs from 2 to 14 pixels and
      // the text begins at 18.
      painter->drawText(box.adjusted(side + 6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                        value == 0 ? QStringLiteral("Ja") : QStringLiteral("Nein"));
    }
    painter->restore();
  }
};

QLabel* Label(const QString& text, QWidget* parent) {
  return new QLabel(text, parent);
}

// Puts widgets side by side without margins, so that the line aligns with the single fields of a
// grid. The layout has no parent yet; the caller must add it to another layout, which then owns
// it.
QHBoxLayout* Line(std::initializer_list<QWidget*> widgets) {
  auto* line = new QHBoxLayout;
  line->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : widgets) line->addWidget(w);
  return line;
}

}  // namespace

// Creates a text field bound to a field of the core's project view and named after it. A length of
// 0 or less sets no limit.
TWKStringEdit* TDocumentDaten::Text(QWidget* parent, const char* field, int length) {
  auto* edit = new TWKStringEdit(parent);
  edit->setObjectName(QLatin1String(field));
  edit->SetVAccess(&head_->Project());
  edit->SetVAccessField(QLatin1String(field));
  if (length > 0) edit->setMaxLength(length);
  // Only controls in bound_ are refreshed by ReadFields; a bound control left out would go on
  // showing the old record.
  bound_.push_back(edit);
  return edit;
}

// Like Text, for numbers. The mask sets the form of the input, and the type comes as an int
// because the header does not declare TPictureFieldType.
TWKNumericEdit* TDocumentDaten::Number(QWidget* parent, const char* field, const char* mask,
                                       int type) {
  auto* edit = new TWKNumericEdit(parent);
  edit->setObjectName(QLatin1String(field));
  edit->SetDataType(TPictureFieldType(type));
  edit->SetPictureMask(QLatin1String(mask));
  edit->SetCurrencyBase(curNone);
  edit->SetVAccess(&head_->Project());
  edit->SetVAccessField(QLatin1String(field));
  // A default width; BuildCalculationPage narrows the group number to 40 afterwards.
  edit->setMaximumWidth(90);
  bound_.push_back(edit);
  return edit;
}

TWKDateEdit* TDocumentDaten::Date(QWidget* parent, const char* field) {
  auto* edit = new TWKDateEdit(parent);
  edit->setObjectName(QLatin1String(field));
  edit->setMinimumWidth(110);
  edit->setMaximumWidth(130);
  // Dates bound to the record use the string type, unlike the unbound document date, which is
  // teDate and is read as a day number by TakeOptions.
  edit->SetDateType(teString);
  edit->SetVAccess(&head_->Project());
  edit->SetVAccessField(QLatin1String(field));
  bound_.push_back(edit);
  return edit;
}

// Creates every widget that Connect and the show functions dereference, so it must run before
// them, and after head_ exists.
void TDocumentDaten::BuildPages() {
  setWindowTitle(QStringLiteral("Dokumentendaten"));
  auto* outer = new QVBoxLayout(this);
  // Comes before the page builders, which use pages_ as the parent of their pages.
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("Pages"));
  pages_->addTab(BuildAddressPage(), QStringLiteral("Adresse"));
  pages_->addTab(BuildDefaultsPage(), QStringLiteral("Vorgaben"));
  pages_->addTab(BuildCalculationPage(), QStringLiteral("Kalkulation"));
  pages_->addTab(BuildProjectPage(), QStringLiteral("Projekt"));
  outer->addWidget(pages_, 1);

  auto* buttons = new QHBoxLayout;
  addressButton_ = new QPushButton(QStringLiteral("&Adresse suchen "), this);
  addressButton_->setObjectName(QStringLiteral("AdresseSuchen"));
  // Lets the palette colour that UpdateAddressButton sets, yellow for searching and red for
  // storing, fill the button's background.
  addressButton_->setAutoFillBackground(true);
  weiter_ = new QPushButton(QStringLiteral("&Weiter"), this);
  weiter_->setObjectName(QStringLiteral("Weiter"));
  beenden_ = new QPushButton(QStringLiteral("Be&enden"), this);
  beenden_->setObjectName(QStringLiteral("Beenden"));
  // QDialog makes its push buttons auto-default; switched off, Enter in a field does not press one
  // of them by accident.
  for (QPushButton* b : {addressButton_, weiter_, beenden_}) b->setAutoDefault(false);
  buttons->addWidget(addressButton_);
  buttons->addStretch(1);
  buttons->addWidget(weiter_);
  buttons->addWidget(beenden_);
  outer->addLayout(buttons);
}

// Builds the page row by row; row is raised with the last item placed in each line, so a new line
// can be inserted without renumbering the rest.
QWidget* TDocumentDaten::BuildAddressPage() {
  auto* page = new QWidget(pages_);
  page->setObjectName(QStringLiteral("TS_Adresse"));
  auto* layout = new QVBoxLayout(page);
  auto* grid = new QGridLayout;
  int row = 0;

  projectNumber_ = Text(page, "KEY", 10);
  projectNumber_->setMaximumWidth(110);
  projectButton_ = new QToolButton(page);
  projectButton_->setObjectName(QStringLiteral("ProjektNrHochzaehlen"));
  projectButton_->setText(QStringLiteral("+1"));
  projectButton_->setToolTip(QStringLiteral("Projekt-Nr. automatisch hochzählen"));
  projectButton_->setStatusTip(QStringLiteral("Projekt-Nr. automatisch hochzählen (F7)"));
  // Without focus of its own, a click leaves the focus in the project number. Otherwise the click
  // would first trigger the FocusOut test of the old number, and going back would release the
  // reservation.
  projectButton_->setFocusPolicy(Qt::NoFocus);
  auto* numberLine = Line({projectNumber_, projectButton_});
  numberLine->addStretch(1);
  grid->addWidget(Label(QStringLiteral(" Projekt-Nr.:"), page), row, 0);
  grid->addLayout(numberLine, row++, 1);

  // The order fixes the indexes of names_ that the behaviour code relies on: 0 is "Name1:", with
  // Alt+K, 1 is "Name2:", and 5 is the town, which enables storing a new customer.
  const struct {
    const char* label;
    const char* field;
  } names[] = {{"Name1:", "ANREDE"},          {"Name2:", "BEZEICHN"}, {"Name3/Branche:", "BRANCHE"},
               {"Name4/Anrede:", "POSTFACH"}, {"Straße:", "STRASSE"}, {"Plz / Ort:", "ORT"}};
  // The table must have exactly as many rows as names_ has places, six; a further row would write
  // past the array.
  for (size_t i = 0; i < std::size(names); ++i) {
    // The labels are decoded as UTF-8 because of "Straße:".
    names_[i] = Text(page, names[i].field, 30);
    grid->addWidget(Label(QString::fromUtf8(names[i].label), page), row, 0);
    grid->addWidget(names_[i], row++, 1);
  }

  account_ = Text(page, "KONTO", 5);
  // No input mask, so the validator below alone decides what can be typed: up to five digits, or
  // nothing.
  account_->setInputMask(QString());
  // Typed only in new-customer mode, and then it is the new customer's number.
  account_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), account_));
  account_->setMaximumWidth(70);
  // Only ToggleNewCustomer opens the field for typing, and LeaveNewCustomerMode closes it again.
  account_->setReadOnly(true);
  accountLabel_ = Label(QStringLiteral("Kunden-Nr.:"), page);
  // Not bound to the record and not in bound_: its text goes only to StoreNewCustomer.
  // UpdateAddressButton shows and fills it.
  searchKey_ = new QLineEdit(page);
  searchKey_->setObjectName(QStringLiteral("Suchbegriff"));
  searchKey_->setMaxLength(30);
  searchKey_->hide();
  auto* accountLine = Line({account_, searchKey_});
  accountLine->addStretch(1);
  grid->addWidget(accountLabel_, row, 0);
  grid->addLayout(accountLine, row++, 1);

  projectDate_ = Date(page, "DATUM");
  // The two signs need no member: they are reached through bound_ and take no part in other
  // behaviour.
  TWKStringEdit* ourSign = Text(page, "U_ZCHN", 15);
  TWKStringEdit* theirSign = Text(page, "I_ZCHN", 15);
  ourSign->setMaximumWidth(140);
  theirSign->setMaximumWidth(140);
  grid->addWidget(Label(QStringLiteral("Datum:"), page), row, 0);
  auto* dateLine = Line({projectDate_});
  dateLine->addStretch(1);
  grid->addLayout(dateLine, row++, 1);
  grid->addWidget(Label(QStringLiteral("Unser Zchn.:"), page), row, 0);
  auto* signLine = Line({ourSign, Label(QStringLiteral("Ihr Zeichen:"), page), theirSign});
  signLine->addStretch(1);
  grid->addLayout(signLine, row++, 1);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);

  auto* kinds = new QHBoxLayout;
  BuildKindButtons(page, kinds);
  layout->addLayout(kinds);

  // Holds the number and date of the document, which belong to a kind; ShowKind shows it as soon
  // as one is chosen.
  numberPanel_ = new QFrame(page);
  numberPanel_->setObjectName(QStringLiteral("NummernPanel"));
  numberPanel_->setFrameShape(QFrame::StyledPanel);
  auto* panel = new QHBoxLayout(numberPanel_);
  kindPicture_ = new QLabel(numberPanel_);
  kindPicture_->setFixedSize(24, 24);
  numberLabel_ = Label(QStringLiteral("Dokument-Nr.:"), numberPanel_);
  // Plain, unbound control: TakeOptions and DrawDocumentNumber carry its text to the core, so
  // ReadFields does not touch it.
  documentNumber_ = new QLineEdit(numberPanel_);
  documentNumber_->setObjectName(QStringLiteral("DokumentNr"));
  documentNumber_->setMaxLength(10);
  documentNumber_->setMaximumWidth(110);
  numberButton_ = new QToolButton(numberPanel_);
  numberButton_->setObjectName(QStringLiteral("NummerZiehen"));
  numberButton_->setText(QStringLiteral("+1"));
  numberButton_->setToolTip(QStringLiteral("Nächste Nummer vergeben"));
  // As with the project number, pressing the button leaves the focus where it is.
  numberButton_->setFocusPolicy(Qt::NoFocus);
  // Created directly and not through Date(), since it has no field in the project view. FormShow
  // and SetKind fill it.
  documentDate_ = new TWKDateEdit(numberPanel_);
  documentDate_->setObjectName(QStringLiteral("DokumentDatum"));
  documentDate_->setMinimumWidth(110);
  documentDate_->SetDateType(teDate);
  // The element type is spelled out because the pointers are of different classes, from which the
  // compiler could not deduce one.
  for (QWidget* w : std::initializer_list<QWidget*>{
           kindPicture_, numberLabel_, documentNumber_, numberButton_,
           Label(QStringLiteral("Datum:"), numberPanel_), documentDate_})
    panel->addWidget(w);
  panel->addStretch(1);
  numberPanel_->hide();
  layout->addWidget(numberPanel_);
  layout->addStretch(1);
  return page;
}

// Fills kindButtons_ in the order of the captions; Connect and ShowKind both rely on button i
// standing for kind i + 1.
void TDocumentDaten::BuildKindButtons(QWidget* parent, QBoxLayout* layout) {
  for (int i = 0; i < 5; ++i) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("Kind_") + QLatin1String(kKindCaptions[i]));
    button->setText(QLatin1String(kKindCaptions[i]));
    button->setIcon(KindPicture(i));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Checkable but in no exclusive group, so a second click can release the pressed button and
    // return to no kind. ShowKind sees to it that at most one is down.
    button->setCheckable(true);
    button->setMinimumWidth(76);
    // Reached by Tab only; a mouse click does not pull the focus out of the field being edited.
    button->setFocusPolicy(Qt::TabFocus);
    kindButtons_[size_t(i)] = button;
    layout->addWidget(button);
  }
  layout->addStretch(1);
}

void TDocumentDaten::BuildSurchargeTable(QWidget* parent) {
  // Five rows: the headings are ordinary cells in row 0, and rows 1 to 4 hold the four surcharges.
  // The table's own headers are hidden.
  surchargeTable_ = new QTableWidget(5, 4, parent);
  surchargeTable_->setObjectName(QStringLiteral("Umlagen"));
  surchargeTable_->horizontalHeader()->hide();
  surchargeTable_->verticalHeader()->hide();
  // The view does not take ownership of a delegate, so the table is also passed as its parent and
  // deletes it.
  surchargeTable_->setItemDelegate(new StateDelegate(surchargeTable_));
  surchargeTable_->setSelectionMode(QAbstractItemView::SingleSelection);
  surchargeTable_->setEditTriggers(QAbstractItemView::DoubleClicked |
                                   QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::AnyKeyPressed);
  const char* const headings[] = {"Abzugsart", "Abzug von", "Wert", "Prozent"};
  for (int c = 0; c < 4; ++c) {
    auto* item = new QTableWidgetItem(QLatin1String(headings[c]));
    // Enabled only: headings can be neither selected nor edited.
    item->setFlags(Qt::ItemIsEnabled);
    QFont font = item->font();
    font.setBold(true);
    item->setFont(font);
    item->setBackground(QColor(212, 208, 200));
    surchargeTable_->setItem(0, c, item);
    // Every cell gets its item here, because ShowSurcharges and TakeSurcharges use item() without
    // testing for null. Connect runs later, so filling the table does not yet report changes.
    for (int r = 1; r < 5; ++r) {
      auto* cell = new QTableWidgetItem;
      Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
      // Only name and value can be typed. Columns 1 and 3 are switched by a click, and an editor
      // there would get in the way.
      if (c == 0 || c == 2) flags |= Qt::ItemIsEditable;
      cell->setFlags(flags);
      if (c == 2) cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      surchargeTable_->setItem(r, c, cell);
    }
  }
  surchargeTable_->setColumnWidth(0, 170);
  surchargeTable_->setColumnWidth(1, 80);
  surchargeTable_->setColumnWidth(2, 90);
  surchargeTable_->setColumnWidth(3, 80);
  for (int r = 0; r < 5; ++r) surchargeTable_->setRowHeight(r, 22);
  // Exactly as large as its content, with 4 pixels for the frame: 424 wide and 114 high. A change
  // of a column width or the row height must be repeated here, as the scroll bars are switched
  // off.
  surchargeTable_->setFixedSize(170 + 80 + 90 + 80 + 4, 5 * 22 + 4);
  surchargeTable_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  surchargeTable_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Two grids side by side, each with its own row counter: l for the left and r for the right. A
// control placed with the wrong counter would land on top of another.
QWidget* TDocumentDaten::BuildDefaultsPage() {
  auto* page = new QWidget(pages_);
  page->setObjectName(QStringLiteral("TS_Vorgaben"));
  auto* layout = new QVBoxLayout(page);
  auto* columns = new QHBoxLayout;
  auto* left = new QGridLayout;
  auto* right = new QGridLayout;
  int l = 0;
  int r = 0;
  const struct {
    const char* label;
    const char* field;
  } rates[] = {{"Grundrabatt %:", "GRRABATT1"},
               {"Lohnrabatt %:", "GRRABATT2"},
               {"Materialrabatt %:", "GRRABATT3"},
               {"MwSt.Satz %:", "MWST"},
               {"MwSt.Satz 2 %:", "MwSt7"}};
  // Every rate is bound by its field name alone, so a further one needs only a new row in the
  // table above.
  for (const auto& rate : rates) {
    left->addWidget(Label(QString::fromUtf8(rate.label), page), l, 0);
    left->addWidget(Number(page, rate.field, "###.##", pftReal), l++, 1);
  }

  auto* levelLine = new QHBoxLayout;
  auto* levelGroup = new QButtonGroup(page);
  // Exactly one level stays pressed: a click on the pressed button does not release it. ReadFields
  // depends on this when it moves the mark to another level.
  levelGroup->setExclusive(true);
  for (int i = 0; i < 3; ++i) {
    auto* button = new QToolButton(page);
    button->setObjectName(QStringLiteral("Ebene%1").arg(i + 1));
    button->setText(QString::number(i + 1));
    button->setCheckable(true);
    button->setMinimumWidth(26);
    levelGroup->addButton(button, i + 1);
    levelButtons_[size_t(i)] = button;
    levelLine->addWidget(button);
  }
  levelLine->addStretch(1);
  left->addWidget(Label(QStringLiteral("Kalk.-Ebene:"), page), l, 0);
  left->addLayout(levelLine, l++, 1);
  left->addWidget(Label(QStringLiteral("Rechn.kopien:"), page), l, 0);
  left->addWidget(Number(page, "REC_KOPIE", "##", pftByte), l++, 1);
  // Unbound, like the radio buttons of this page: ShowOptions fills them and TakeOptions reads
  // them.
  cumulative_ = new QCheckBox(QStringLiteral("kummulierte Abrechnung"), page);
  cumulative_->setObjectName(QStringLiteral("VOB_RECHN"));
  left->addWidget(cumulative_, l++, 0, 1, 2);

  // Radio buttons exclude each other among those with the same parent. Each set therefore has its
  // own group box; placed directly on the page, all seven would form one set.
  auto* display = new QGroupBox(page);
  auto* displayLayout = new QVBoxLayout(display);
  unitPrices_ = new QRadioButton(QStringLiteral("Einheitpreise"), display);
  splitPrices_ = new QRadioButton(QStringLiteral("Lohn/Mat. getrennt"), display);
  unitPrices_->setObjectName(QStringLiteral("Einheitpreise"));
  splitPrices_->setObjectName(QStringLiteral("LohnMatGetrennt"));
  displayLayout->addWidget(unitPrices_);
  displayLayout->addWidget(splitPrices_);
  unitPrices_->setChecked(true);
  left->addWidget(display, l++, 0, 1, 2);

  auto* billing = new QGroupBox(QStringLiteral("Abrechnungsart"), page);
  auto* billingLayout = new QVBoxLayout(billing);
  const char* const billingNames[] = {"Standard", "Netto", "MwSt getrennt"};
  // The index is the settlement kind itself, 0 to 2, as stored by the toggled handler; the order
  // of the names must not change.
  for (int i = 0; i < 3; ++i) {
    billing_[size_t(i)] = new QRadioButton(QLatin1String(billingNames[i]), billing);
    billing_[size_t(i)]->setObjectName(QStringLiteral("Abrechnungsart%1").arg(i));
    billingLayout->addWidget(billing_[size_t(i)]);
  }
  // Connect has not run yet, so this first choice writes nothing into the project view.
  billing_[0]->setChecked(true);
  left->addWidget(billing, l++, 0, 1, 2);
  // The empty row below the last control takes the spare height and keeps the others together at
  // the top.
  left->setRowStretch(l, 1);

  right->addWidget(Label(QStringLiteral("Erlöskonto:"), page), r, 0);
  right->addWidget(Number(page, "ErloesKto", "########", pftLongInt), r++, 1);
  right->addWidget(Label(QStringLiteral("Kostenträger:"), page), r, 0);
  right->addWidget(Number(page, "Kostentraeger", "########", pftLongInt), r++, 1);
  right->addWidget(Label(QStringLiteral("Kostenstelle:"), page), r, 0);
  right->addWidget(Number(page, "KOSTENSTELLE", "########", pftLongInt), r++, 1);
  right->addWidget(Label(QStringLiteral("Sicherheit %:"), page), r, 0);
  right->addWidget(Number(page, "SICHERHEIT", "###.##", pftReal), r++, 1);
  auto* security = new QGroupBox(page);
  auto* securityLayout = new QVBoxLayout(security);
  securityNet_ = new QRadioButton(QStringLiteral("Sicherheit von Netto"), security);
  securityGross_ = new QRadioButton(QStringLiteral("Sicherheit von Brutto"), security);
  securityNet_->setObjectName(QStringLiteral("SicherheitNetto"));
  securityGross_->setObjectName(QStringLiteral("SicherheitBrutto"));
  securityLayout->addWidget(securityNet_);
  securityLayout->addWidget(securityGross_);
  securityNet_->setChecked(true);
  right->addWidget(security, r++, 0, 1, 2);
  // Label and field are members because FormShow shows or hides both by the firm setting mitCU.
  copperLabel_ = Label(QStringLiteral("DEL - Notiz:"), page);
  copper_ = Number(page, "KUPFERWERT", "###.##", pftReal);
  right->addWidget(copperLabel_, r, 0);
  right->addWidget(copper_, r++, 1);
  // Kept as a member for the event filter, which checks the step on leaving the field, and for
  // Weiter, which may send the focus here.
  positionStep_ = Number(page, "PosAbstand", "##", pftByte);
  right->addWidget(Label(QStringLiteral("Posi.-Abstand:"), page), r, 0);
  right->addWidget(positionStep_, r++, 1);
  right->setRowStretch(r, 1);

  columns->addLayout(left);
  columns->addSpacing(20);
  columns->addLayout(right);
  columns->addStretch(1);
  layout->addLayout(columns);

  layout->addWidget(Label(QStringLiteral("Umlagen, Zu-/Abzüge"), page));
  // Must come before the next line, as it is what creates surchargeTable_.
  BuildSurchargeTable(page);
  layout->addWidget(surchargeTable_);
  layout->addStretch(1);
  return page;
}

// Builds three equal boxes, one per level. Field names end in the level number, so the box with
// index 1 is bound to ANGEBLOHN2 and FESTGR2.
QWidget* TDocumentDaten::BuildCalculationPage() {
  auto* page = new QWidget(pages_);
  page->setObjectName(QStringLiteral("TS_Kalkulation"));
  auto* layout = new QHBoxLayout(page);
  const char* const factorLabels[] = {
      "Lohn:", "Material:", "Fremdleist.:", "Geräte:", "Sonstiges:"};
  for (int e = 0; e < 3; ++e) {
    Level& level = levels_[size_t(e)];
    const QByteArray n = QByteArray::number(e + 1);
    auto* box = new QGroupBox(QStringLiteral("Ebene %1").arg(e + 1), page);
    box->setObjectName(QStringLiteral("Ebene%1Kalkulation").arg(e + 1));
    auto* grid = new QGridLayout(box);
    int row = 0;
    level.net = Number(box, QByteArray("ANGEBLOHN" + n).constData(), "###.##", pftReal);
    // Overhead lives once in the record; levels 2 and 3 show it.
    level.overheadPercent = Number(box, "GEMKOSTEN", "###.##", pftReal);
    level.overheadAmount = Number(box, "GEMKOSTENDM", "###.##", pftReal);
    // Number names a control after its field, and here three controls share one field. The level
    // number makes the object names distinct, while the binding stays on GEMKOSTEN and
    // GEMKOSTENDM.
    level.overheadPercent->setObjectName(QStringLiteral("GEMKOSTEN%1").arg(e + 1));
    level.overheadAmount->setObjectName(QStringLiteral("GEMKOSTENDM%1").arg(e + 1));
    // Only level 1 accepts input; OverheadChanged then makes the other two read the shared fields
    // again.
    if (e > 0) {
      level.overheadPercent->setReadOnly(true);
      level.overheadAmount->setReadOnly(true);
    }
    // A plain field for a computed value: ShowGrossWages writes it, and nothing is stored from it.
    level.gross = new QLineEdit(box);
    level.gross->setObjectName(QStringLiteral("Bruttolohn%1").arg(e + 1));
    level.gross->setReadOnly(true);
    level.gross->setAlignment(Qt::AlignRight);
    level.gross->setMaximumWidth(90);
    grid->addWidget(Label(QStringLiteral("Nettolohn / Std."), box), row, 0);
    grid->addWidget(level.net, row++, 1);
    grid->addWidget(Label(QStringLiteral("Lohnnebenkosten %:"), box), row, 0);
    grid->addWidget(level.overheadPercent, row++, 1);
    grid->addWidget(Label(QStringLiteral("Lohnnebenkosten Wert:"), box), row, 0);
    grid->addWidget(level.overheadAmount, row++, 1);
    grid->addWidget(Label(QStringLiteral("Bruttolohn je Stunde:"), box), row, 0);
    grid->addWidget(level.gross, row++, 1);
    for (int k = 0; k < 5; ++k) {
      // The factor number comes first, then the level: the third factor ("Fremdleist.:") of level
      // 2 is FAKTOR32.
      const QByteArray field = "FAKTOR" + QByteArray::number(k + 1) + n;
      level.factors[size_t(k)] = Number(box, field.constData(), "#.###", pftReal);
      grid->addWidget(Label(QString::fromUtf8(factorLabels[k]), box), row, 0);
      grid->addWidget(level.factors[size_t(k)], row++, 1);
    }
    // The check box is unbound and goes through ShowOptions and TakeOptions, while the group
    // number beside it is bound to the record.
    level.fixedPrice = new QCheckBox(QStringLiteral("Festpreis"), box);
    level.fixedPrice->setObjectName(QStringLiteral("FESTON%1").arg(e + 1));
    level.fixedGroup = Number(box, QByteArray("FESTGR" + n).constData(), "##", pftInteger);
    level.fixedGroup->setMaximumWidth(40);
    auto* fixed = Line({level.fixedPrice, Label(QStringLiteral("Nr.:"), box), level.fixedGroup});
    fixed->addStretch(1);
    grid->addLayout(fixed, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);
    layout->addWidget(box);
  }
  return page;
}

// Holds bound fields only, so ReadFields and the controls themselves do all the work and no member
// is needed.
QWidget* TDocumentDaten::BuildProjectPage() {
  auto* page = new QWidget(pages_);
  page->setObjectName(QStringLiteral("TS_Projekt"));
  auto* layout = new QVBoxLayout(page);
  auto* grid = new QGridLayout;
  int row = 0;
  const struct {
    const char* label;
    const char* field;
    const char* phone;
  } parties[] = {{"Bauherr:", "BAUHERR", "BTEL"},
                 {"Architekt:", "ARCHITEKT", "ATEL"},
                 {"Baustelle:", "BAUSTELLE", "UTEL"}};
  for (const auto& party : parties) {
    // Name and phone number share a row, so row is raised only with the phone field in the last
    // column.
    TWKStringEdit* name = Text(page, party.field, 20);
    TWKStringEdit* phone = Text(page, party.phone, 15);
    phone->setMaximumWidth(140);
    grid->addWidget(Label(QLatin1String(party.label), page), row, 0);
    grid->addWidget(name, row, 1);
    grid->addWidget(Label(QStringLiteral("Tel.:"), page), row, 2);
    grid->addWidget(phone, row++, 3);
  }
  auto* dates =
      Line({Date(page, "BAUBEGIN"), Label(QStringLiteral("Termin:"), page), Date(page, "TERMIN")});
  dates->addStretch(1);
  grid->addWidget(Label(QStringLiteral("Beginn:"), page), row, 0);
  grid->addLayout(dates, row++, 1, 1, 3);
  // Five subject lines, BETR1 to BETR5, of 50 characters each. Only the first carries the label;
  // the others get an empty one.
  for (int i = 1; i <= 5; ++i) {
    const QByteArray field = "BETR" + QByteArray::number(i);
    grid->addWidget(Label(i == 1 ? QStringLiteral("Betrifft:") : QString(), page), row, 0);
    grid->addWidget(Text(page, field.constData(), 50), row++, 1, 1, 3);
  }
  auto* resubmission = Line({Date(page, "FAELLIG")});
  resubmission->addStretch(1);
  grid->addWidget(Label(QStringLiteral("Wiedervorlage am:"), page), row, 0);
  grid->addLayout(resubmission, row++, 1, 1, 3);
  // The column of the names takes the spare width, while the phone numbers stay at their limit of
  // 140 pixels.
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  layout->addStretch(1);
  return page;
}
