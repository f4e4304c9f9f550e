// The layout of the address window: the toolbar with its menu and the three pages with their bound
// fields, search panels, lists, the customers' turnover panel and the staff picture.
#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "VAccess.h"
#include "WKCheckBox.h"
#include "WKDateEdit.h"
#include "WKNumericEdit.h"
#include "WKStringEdit.h"
#include "masterdata/forms/AdressNotebook.h"
#include "masterdata/forms/CatalogueParts.h"

using masterdata::AddressButton;
using masterdata::AddressKind;

namespace {

// One row of kButtons, from which BuildToolbar makes one action. button is the key under which the
// action is kept in actions_, name its object name, and caption its text, with & before the
// shortcut letter. hint goes through Hinted, so a bar in it would part tooltip and status tip.
// caption and hint are read as UTF-8 because they hold umlauts, name as Latin-1.
struct ButtonText {
  AddressButton button;
  const char* name;
  const char* caption;
  const char* hint;
};

// In toolbar order; the filler stands before Beenden, so that the buttons stand at the right.
const ButtonText kButtons[] = {
    {AddressButton::Loeschen, "B_Loeschen", "&Löschen", "Angezeigten Datensatz LÖSCHEN!"},
    {AddressButton::Ausgabe, "B_Ausgabe", "&Ausgabe", "Listen drucken"},
    {AddressButton::Beenden, "B_Beenden", "Be&enden", "Adressenverwaltung beenden."},
    {AddressButton::Neu, "B_Neuanlegen", "&Neu", "Neue Daten erfassen."},
    {AddressButton::Bearbeiten, "B_Bearbeiten", "&Bearbeiten", "Angezeigte Daten verändern"},
    {AddressButton::Speichern, "B_Speichern", "&Speichern",
     "Neu eingegebene Daten abspeichern! Wenn Konto-Nr oder Suchbegriff nicht gefüllt, erfolgt "
     "kein speichern!"},
    {AddressButton::NichtSpeichern, "B_N_Speichern", "&Nicht speichern",
     "Die eingegebenen Daten NICHT speichern!"},
    {AddressButton::LoeschenOK, "B_Loesch", "&Löschen",
     "Wollen Sie WIRKLICH löschen? ..nochmal bestätigen!"},
    {AddressButton::NichtLoeschen, "B_N_Loeschen", "&Nicht löschen", "Den Löschvorgang abbrechen"},
    {AddressButton::Suchen, "B_Suchen", "&Suchen", "Daten gezielt suchen. Suchfenster = F2"},
    {AddressButton::SuchEnde, "B_SuchEnde", "S&uchen Ende", "Suchvorgang beenden"},
    {AddressButton::Rechnungsanschrift, "B_Rechnungsanschrift", "&Rechnungsanschrift",
     "Rechnungsanschriften verwalten"},
    {AddressButton::Erweitert, "B_Erweitert", "Er&weitert", "Erweitert"},
};

// A hint "short|long": the short part is the tooltip, the long one the hint line's text.
void Hinted(QWidget* widget, const QString& hint) {
  // indexOf gives -1 without a bar, and both tips then get the whole hint.
  // "Kundenumsatz|Kundenumsatz anzeigen!" has its bar at 12, so left(12) gives "Kundenumsatz" and
  // mid(13) gives "Kundenumsatz anzeigen!". The first bar splits; a second one would stay in the
  // long text.
  const qsizetype bar = hint.indexOf(u'|');
  widget->setToolTip(bar < 0 ? hint : hint.left(bar));
  widget->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

// An overload of its own because QAction is no QWidget. The toolbar's button takes both tips over
// from its action, so setting them on the action is enough.
void Hinted(QAction* action, const QString& hint) {
  const qsizetype bar = hint.indexOf(u'|');
  action->setToolTip(bar < 0 ? hint : hint.left(bar));
  action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

// A label that reacts to a click: the telephone labels dial.
class ClickLabel : public QLabel {
 public:
  // click is called later without a test, so it must hold something callable: an empty
  // std::function throws when it is called. The same goes for PictureLabel.
  ClickLabel(const QString& text, QWidget* parent, std::function<void()> click)
      : QLabel(text, parent), click_(std::move(click)) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    // Reacts to the release, and only while the pointer is still over the label, so that pressing
    // and then dragging off calls nothing. position() is relative to the label, as rect() is.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) click_();
    QLabel::mouseReleaseEvent(event);
  }

 private:
  std::function<void()> click_;
};

// The small circle of the extended address; its colour is the palette's button colour.
class MarkButton : public QAbstractButton {
 public:
  // QAbstractButton brings the clicked signal but no look, so paintEvent has to draw the whole
  // button. Without keyboard focus, a click leaves the cursor in the field being edited.
  explicit MarkButton(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(16, 16);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    // The colour is read from the palette at paint time, so giving the widget another button
    // colour is enough to recolour the circle.
    painter.setBrush(palette().color(QPalette::Button));
    // With the fixed size rect() covers pixels 0 to 15, and adjusted() makes it a 13 x 13 square
    // from 1 to 13. That leaves room for the one-pixel outline, which would otherwise be cut off
    // at the right and bottom edges.
    painter.drawEllipse(rect().adjusted(1, 1, -2, -2));
  }
};

// A label that reacts to a double-click (the staff picture box).
class PictureLabel : public QLabel {
 public:
  PictureLabel(QWidget* parent, std::function<void()> click)
      : QLabel(parent), click_(std::move(click)) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) click_();
    QLabel::mouseReleaseEvent(event);
  }

 private:
  std::function<void()> click_;
};

// Makes a button without a click handler. The caller connects it and enters it in one of the
// page's button lists. It takes no focus, so that a click does not pull the cursor out of the
// field being edited. The parent owns the button.
QToolButton* FlatButton(const QString& text, const QString& name, const QString& hint,
                        QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setText(text);
  button->setObjectName(name);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  Hinted(button, hint);
  return button;
}

// Keeps the object names of the three pages apart: the field "Bank" becomes "DEB_Bank", "KRE_Bank"
// or "PER_Bank". Staff leaves the switch and gets the last return. The underscore belongs to the
// result; BuildPageFrame chops it off to get "TS_DEB" from "DEB_".
QString Prefix(AddressKind kind) {
  switch (kind) {
    case AddressKind::Customer:
      return QStringLiteral("DEB_");
    case AddressKind::Supplier:
      return QStringLiteral("KRE_");
    case AddressKind::Staff:
      break;
  }
  return QStringLiteral("PER_");
}

// Two columns of label and field pairs, each pair a row.
class Rows {
 public:
  // column is the label's column, and the field goes into the next one. Rows(grid, 0) and
  // Rows(grid, 2) can therefore share a grid, using columns 0/1 and 2/3. Each counts its rows from
  // 0, so the first pairs of both stand side by side.
  explicit Rows(QGridLayout* grid, int column) : grid_(grid), column_(column) {}
  void Add(QWidget* label, QWidget* field) {
    // A null label leaves its cell empty, but the row still counts and the next pair goes below
    // it.
    if (label) grid_->addWidget(label, row_, column_);
    grid_->addWidget(field, row_, column_ + 1);
    ++row_;
  }
  // For a row with several fields beside or below each other. The grid becomes the parent of the
  // layout passed in, so the caller must not add that layout anywhere else.
  void Add(QWidget* label, QLayout* fields) {
    if (label) grid_->addWidget(label, row_, column_);
    grid_->addLayout(fields, row_, column_ + 1);
    ++row_;
  }
  int Row() const { return row_; }

 private:
  QGridLayout* grid_;
  int column_;
  int row_ = 0;
};

}  // namespace

// Makes the actions in table order and keeps each in actions_ under its AddressButton, then builds
// the menu and hangs it on Erweitert. The menu part has to follow the loop, because it looks up
// the action the loop has made; the Erweitert row must therefore stay in kButtons. No triggered
// handlers are connected here.
void TAdressNotebook::BuildToolbar() {
  toolbar_ = masterdata::AddControlToolbar(this, QStringLiteral("Steuerung Adressen"));
  for (const ButtonText& b : kButtons) {
    if (b.button == AddressButton::Beenden)
      masterdata::AddToolbarFiller(toolbar_, QStringLiteral("B_Leer"));
    QAction* action = toolbar_->addAction(QString::fromUtf8(b.caption));
    action->setObjectName(QString::fromLatin1(b.name));
    Hinted(action, QString::fromUtf8(b.hint));
    actions_[b.button] = action;
  }

  menu_ = new QMenu(this);
  menu_->setObjectName(QStringLiteral("PopupErweitert"));
  miKlickTel_ = menu_->addAction(QStringLiteral("KlickTel"));
  miKlickTel_->setObjectName(QStringLiteral("miKlickTel"));
  miKlickTel_->setCheckable(true);
  miOutlookExport_ = menu_->addAction(QStringLiteral("Outlook Export"));
  miOutlookExport_->setObjectName(QStringLiteral("miOutlookExport"));
  Hinted(miOutlookExport_, QStringLiteral("Adressen nach Outlook ausgeben"));
  miOutlookImport_ = menu_->addAction(QStringLiteral("Outlook Import"));
  miOutlookImport_->setObjectName(QStringLiteral("miOutlookImport"));
  Hinted(miOutlookImport_, QStringLiteral("Adressen von Outlook importieren"));
  // Both Outlook entries start disabled, while KlickTel and Umsatzabgleich are left enabled.
  miOutlookExport_->setEnabled(false);
  miOutlookImport_->setEnabled(false);
  menu_->addSeparator();
  miUmsatzabgleich_ = menu_->addAction(QStringLiteral("Umsatzabgleich"));
  miUmsatzabgleich_->setObjectName(QStringLiteral("miUmsatzabgleich"));
  Hinted(miUmsatzabgleich_, QStringLiteral("Umsatzabgleich mit dem Journal"));
  QAction* erweitert = actions_[AddressButton::Erweitert];
  erweitert->setMenu(menu_);
  // widgetForAction gives the button the toolbar made for the action; if it were no QToolButton,
  // the cast would give null and the mode would stay as it is. InstantPopup opens the menu on a
  // plain click, whereas QToolButton's default opens it after the button has been held down and
  // takes a click as the action itself.
  if (auto* button = qobject_cast<QToolButton*>(toolbar_->widgetForAction(erweitert)))
    button->setPopupMode(QToolButton::InstantPopup);
}

// Builds what the three pages have in common, from top to bottom: header, hidden search panel, and
// a splitter with the record area above the list. It has to run before the page's other builders,
// which read parts.kind for their names and use header, searchPanel and recordArea as parents. The
// returned reference is the window's own entry for the kind, which those builders go on filling.
TAdressNotebook::PageParts& TAdressNotebook::BuildPageFrame(AddressKind kind, const QString& title,
                                                            const QString& hint) {
  PageParts& parts = Parts(kind);
  parts.kind = kind;
  const QString prefix = Prefix(kind);
  parts.page = new QWidget(pages_);
  parts.page->setObjectName(QStringLiteral("TS_") + prefix.chopped(1));
  const int index = pages_->addTab(parts.page, title);
  pages_->setTabToolTip(index, hint);
  parts.page->setStatusTip(hint);
  auto* layout = new QVBoxLayout(parts.page);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);

  parts.header = new QFrame(parts.page);
  parts.header->setObjectName(prefix + QStringLiteral("Kopf"));
  parts.header->setFrameShape(QFrame::StyledPanel);
  // Without auto-fill a child frame shows its parent's background, and the grey set below would
  // not be seen. The yellow of the search panel needs it for the same reason.
  parts.header->setAutoFillBackground(true);
  QPalette grey = parts.header->palette();
  grey.setColor(QPalette::Window, QColor(192, 192, 192));
  parts.header->setPalette(grey);
  layout->addWidget(parts.header);

  parts.searchPanel = new QFrame(parts.page);
  parts.searchPanel->setObjectName(prefix + QStringLiteral("SuchPanel"));
  parts.searchPanel->setAutoFillBackground(true);
  QPalette yellow = parts.searchPanel->palette();
  yellow.setColor(QPalette::Window, Qt::yellow);
  parts.searchPanel->setPalette(yellow);
  // A hidden widget takes no room in the layout, so the header and the splitter stand directly
  // together until the panel is shown.
  parts.searchPanel->hide();
  layout->addWidget(parts.searchPanel);

  parts.splitter = new QSplitter(Qt::Vertical, parts.page);
  parts.splitter->setObjectName(prefix + QStringLiteral("Splitter"));
  parts.splitter->setChildrenCollapsible(true);
  auto* scroll = new QScrollArea(parts.splitter);
  // The record area grows with the scroll area; scroll bars come up when the area's minimum size
  // no longer fits.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  parts.recordArea = new QWidget(scroll);
  parts.recordArea->setObjectName(prefix + QStringLiteral("Daten"));
  scroll->setWidget(parts.recordArea);
  parts.list = new TBTR_ListBox(parts.splitter);
  // Points into the firm settings held by Controll, so these must outlive the list. Without a
  // Controll service the list gets a null pointer.
  parts.list->Firm = services_.Controll ? &services_.Controll->Firm().Settings : nullptr;
  parts.list->setObjectName(prefix + QStringLiteral("Liste"));
  // The number behind the AddressKind value is handed to the list as its kind, so renumbering the
  // enumeration would change what the list is told.
  parts.list->SetListKind(char(kind));
  // The list gets the controller's List access for the kind. The page's fields are bound to
  // Record(kind) instead, so the two are set up separately.
  parts.list->SetBTR_Access(&controller_->List(kind));
  parts.list->SetAutoRead(true);
  // The list starts disabled. In this method, the splitter handler below is what enables it.
  parts.list->setEnabled(false);
  parts.list->OnClick = [this](TBTR_ListBox& list) {
    Run([this, &list] { controller_->ListClicked(list.SelPosition()); });
  };
  parts.list->OnDblClick = [this](TBTR_ListBox& list) {
    Run([this, &list] { controller_->ListDoubleClicked(list.SelPosition()); });
  };
  // Both widgets already have the splitter as parent; adding them in this order fixes the record
  // area as index 0 and the list as index 1. setStretchFactor(0, 1) relies on that: extra height
  // goes to the record area while the list keeps its own.
  parts.splitter->addWidget(scroll);
  parts.splitter->addWidget(parts.list);
  parts.splitter->setStretchFactor(0, 1);
  // The handler captures the kind and fetches the parts when it runs. While syncing_ is set, a
  // move of the splitter leaves the list as it is.
  connect(parts.splitter, &QSplitter::splitterMoved, this, [this, kind] {
    // Dragging the splitter by hand opens the list for use.
    if (!syncing_) Parts(kind).list->setEnabled(true);
  });
  layout->addWidget(parts.splitter, 1);
  return parts;
}

// Makes one field per label. The field's position is also its search key: it goes into the object
// name ("DEB_Such0"), to ShowList and to SearchEnter. The order of the labels therefore has a
// meaning: Konto is 0, Suchbegriff 1, Strasse 2 and Ort 3, and the staff page stops after 1.
// lengths is read by the same index without a check, so it needs at least as many entries as
// labels.
void TAdressNotebook::BuildSearchPanel(PageParts& parts, const QStringList& labels,
                                       const std::vector<int>& lengths) {
  auto* layout = new QHBoxLayout(parts.searchPanel);
  layout->setContentsMargins(4, 4, 4, 4);
  const QString prefix = Prefix(parts.kind);
  for (int key = 0; key < labels.size(); ++key) {
    layout->addWidget(new QLabel(labels[key], parts.searchPanel));
    auto* field = new QLineEdit(parts.searchPanel);
    field->setObjectName(prefix + QStringLiteral("Such%1").arg(key));
    // A length of 0 means that no limit is set here, as for Strasse and Ort of the suppliers; Qt's
    // default limit then applies.
    if (lengths[size_t(key)] > 0) field->setMaxLength(lengths[size_t(key)]);
    // The account field keeps its natural width; the others share what is left of the line.
    layout->addWidget(field, key == 0 ? 0 : 1);
    parts.searchFields.push_back(field);
    // textEdited reports typing but not setText, so filling a field from code starts no search. On
    // each change the controller hears of it first, then the list is given the text together with
    // the field's key, and Sync brings the window up to date last.
    connect(field, &QLineEdit::textEdited, this, [this, kind = parts.kind, key](const QString& t) {
      controller_->SearchTextChanged();
      Parts(kind).list->ShowList(0, t, int16_t(key));
      Sync();
    });
    connect(field, &QLineEdit::returnPressed, this, [this, kind = parts.kind, key, field] {
      PageParts& p = Parts(kind);
      // SearchEnter gets the text as typed. If it returns false, the list is shown for the trimmed
      // text and takes the focus, so that the user can go on with the keyboard there; if it
      // returns true, syncing the window is enough.
      if (!controller_->SearchEnter(key, field->text())) {
        p.list->ShowList(0, field->text().trimmed(), int16_t(key));
        Sync();
        p.list->SetFocus();
        return;
      }
      Sync();
    });
  }
  QToolButton* dialog = FlatButton(QStringLiteral("..."), prefix + QStringLiteral("Suchdialog"),
                                   QStringLiteral("F2 oder Klick = Suchdialog"), parts.searchPanel);
  // Without the catalogue service the button is still made and laid out, but it stays unconnected
  // and is entered in absentButtons.
  if (services_.ChooseFromCatalogue)
    connect(dialog, &QAbstractButton::clicked, this, [this] { PickAddress(); });
  else
    parts.absentButtons.push_back(dialog);
  layout->addWidget(dialog);
}

namespace {

// What a page's builder needs to make its fields.
struct FieldMaker {
  TAdressNotebook* window;
  TVAccess* view;
  // May be null for a maker whose Mail() is not called, as in the turnover panel, the Urlaub box
  // and the picture box.
  TVAccess* mail;
  QWidget* parent;
  QString prefix;
  // bound and edits point to the page's own lists, so the const methods can still register what
  // they make. Makers with different parents, such as header and record area, feed the same two
  // lists. Text, Mail and Number enter a field in both, Date in bound and the given dates list,
  // Money in edits and the given money list.
  std::vector<QWidget*>* bound;
  std::vector<QLineEdit*>* edits;

  // field names both the view's field and, behind the prefix, the widget. A width of 0 leaves the
  // length at Qt's default. The new field goes to the end of both lists, which BuildHeader relies
  // on when it takes the account out again.
  TWKStringEdit* Text(const char* field, int width = 0) const {
    auto* edit = new TWKStringEdit(parent);
    edit->setObjectName(prefix + QLatin1String(field));
    edit->SetVAccess(view);
    edit->SetVAccessField(QLatin1String(field));
    if (width > 0) edit->setMaxLength(width);
    bound->push_back(edit);
    edits->push_back(edit);
    return edit;
  }
  // Binds to the mail view instead of the page's record, so e-mail and homepage come from a
  // different view than the fields around them. The name gets another prefix in front:
  // "ADRE_DEB_Email".
  TWKStringEdit* Mail(const char* field) const {
    auto* edit = new TWKStringEdit(parent);
    edit->setObjectName(QStringLiteral("ADRE_") + prefix + QLatin1String(field));
    edit->SetVAccess(mail);
    edit->SetVAccessField(QLatin1String(field));
    bound->push_back(edit);
    edits->push_back(edit);
    return edit;
  }
  TWKNumericEdit* Number(const char* field, TPictureFieldType type, const char* mask) const {
    auto* edit = new TWKNumericEdit(parent);
    edit->setObjectName(prefix + QLatin1String(field));
    edit->SetDataType(type);
    edit->SetPictureMask(QLatin1String(mask));
    edit->SetVAccess(view);
    edit->SetVAccessField(QLatin1String(field));
    bound->push_back(edit);
    edits->push_back(edit);
    return edit;
  }
  // The field goes into dates and not into edits, so code that walks edits alone does not reach
  // the date fields.
  TWKDateEdit* Date(const char* field, std::vector<TWKDateEdit*>& dates) const {
    auto* edit = new TWKDateEdit(parent);
    edit->setObjectName(prefix + QLatin1String(field));
    edit->setMinimumWidth(100);
    edit->SetDateType(teString);
    edit->SetVAccess(view);
    edit->SetVAccessField(QLatin1String(field));
    bound->push_back(edit);
    dates.push_back(edit);
    return edit;
  }
  // A money field: shown and taken back through the currency display, not bound.
  QLineEdit* Money(const char* field, QList<QWidget*>& money) const {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("W") + prefix + QLatin1String(field));
    edit->setProperty("VAFormat", QStringLiteral("Fixed"));
    edit->setProperty("VAccessName", QString::fromStdString(view->Name()));
    // As the field is not bound, these properties are what ties it to its data: the name of the
    // view and the name of the field. QVariant stores the name as a QString of its own, so field
    // may point to a buffer that is gone soon after the call, such as the strings built in
    // BuildTurnoverPanel.
    edit->setProperty("VAFieldName", QLatin1String(field));
    edit->setProperty("MaxLength", 11);
    edit->setAlignment(Qt::AlignRight);
    money.append(edit);
    edits->push_back(edit);
    return edit;
  }
  QLabel* Label(const QString& text) const { return new QLabel(text, parent); }
};

// The elements of a braced list are evaluated from left to right, so fields made inside the call
// are created and registered in the order in which they are read. Ordinary function arguments
// would not promise that. The margins are zero so that such a line aligns with the single fields
// above and below.
QHBoxLayout* Line(std::initializer_list<QWidget*> widgets) {
  auto* line = new QHBoxLayout;
  line->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : widgets) line->addWidget(w);
  return line;
}

// The bank connection, the same rows on every page.
void BankRows(Rows& rows, const FieldMaker& f) {
  // Adds five rows at the current end of rows, so the place of the call decides where they stand.
  // The names are looked up in the maker's view; each of the three page records therefore needs
  // fields called Bank, Blz, KontoNr, IBAN and BIC.
  rows.Add(f.Label(QStringLiteral("Bankverb.:")), f.Text("Bank"));
  rows.Add(f.Label(QStringLiteral("BLZ:")), f.Text("Blz"));
  rows.Add(f.Label(QStringLiteral("Konto-Nr.:")), f.Text("KontoNr"));
  rows.Add(f.Label(QStringLiteral("IBAN:")), f.Text("IBAN"));
  rows.Add(f.Label(QStringLiteral("BIC:")), f.Text("BIC"));
}

}  // namespace

// What differs between the pages, read by BuildHeader, BuildButtonRow and BuildContactColumn. The
// page builders fill it with designated initialisers, which must follow the order of declaration,
// so moving a member here means moving it there too. Members left out keep their defaults. The
// texts are pointers to UTF-8 literals, not copies.
struct TAdressNotebook::PageLook {
  // Header and search panel.
  const char* accountLabel;
  // Equals the first entry of searchLengths in each page builder: 5 for customers and suppliers, 4
  // for staff. Change both together, or the search field takes numbers of another length than the
  // account field.
  int accountLength;
  const char* accountHint;
  const char* searchTermField;
  QStringList searchLabels;
  std::vector<int> searchLengths;
  // Flat-button row.
  const char* copyHint;
  const char* noteHint;
  bool clipboard;  // the take-over from the clipboard
  // Asks for the OP button; whether it can be used depends further on the ShowOpenItems service.
  bool openItems;
  // Contact column; a null hint leaves the field without one.
  std::array<const char*, 6> nameHints{};
  bool protectedNames = false;  // names, street and town are the protected customer's lines
  // The spelling differs by page: "BTX" and "AutoTelefon" for customers, "Btx" and "Autotelefon"
  // for suppliers. BuildContactColumn uses both names without a test, so a page that calls it has
  // to set them. The staff page does not call it and leaves them null.
  const char* phone3Field = nullptr;
  const char* mobileField = nullptr;
  const char* homepageHint = nullptr;
};

void TAdressNotebook::BuildHeader(PageParts& p, const PageLook& look) {
  const FieldMaker head{this,
                        &controller_->Record(p.kind),
                        &controller_->Mail(),
                        p.header,
                        Prefix(p.kind),
                        &p.bound,
                        &p.edits};
  const QString prefix = Prefix(p.kind);
  auto* header = new QHBoxLayout(p.header);
  header->setContentsMargins(4, 4, 4, 4);
  QLabel* kontoLabel = head.Label(QString::fromUtf8(look.accountLabel));
  p.account = head.Text("Konto", look.accountLength);
  // Takes out the last entry, which is the account because Text("Konto") was the latest call to
  // add one. A field made in between would be removed in its place. The account stays in bound, so
  // it is still tied to the record.
  p.edits.pop_back();  // the account is governed apart
  Hinted(p.account, QString::fromUtf8(look.accountHint));
  p.account->setMaximumWidth(70);
  p.searchTerm = head.Text(look.searchTermField, 30);
  header->addWidget(kontoLabel);
  header->addWidget(p.account);
  header->addWidget(head.Label(QStringLiteral("Suchbegriff:")));
  header->addWidget(p.searchTerm, 1);
  // The copy buttons show only while editing; the room they take stays, so that the header's
  // fields keep their place between the modes.
  p.copyButton = FlatButton(QStringLiteral("Kopieren"), prefix + QStringLiteral("Kopieren"),
                            QString::fromUtf8(look.copyHint), p.header);
  header->addWidget(p.copyButton);
  if (look.clipboard) {
    p.clipboardButton =
        FlatButton(QStringLiteral("Zwischenablage"), prefix + QStringLiteral("AusZwischenablage"),
                   QStringLiteral("Daten aus der Zwischenablage übernehmen."), p.header);
    connect(p.clipboardButton, &QAbstractButton::clicked, this,
            [this] { TakeOverFromClipboard(); });
    header->addWidget(p.clipboardButton);
  }
  // On the staff page clipboard is false and no such button is made, hence the test for null.
  for (QAbstractButton* b : {p.copyButton, p.clipboardButton}) {
    if (!b) continue;
    QSizePolicy policy = b->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    b->setSizePolicy(policy);
  }
  // A button that hangs on a service goes into one of two lists: connected and in flatButtons if
  // the service is there, unconnected and in absentButtons if not. Word, OP, Materialzuweisung and
  // DatanormDIREKT follow the same pattern.
  if (services_.ChooseFromSearchDialog) {
    connect(p.copyButton, &QAbstractButton::clicked, this, [this] { CopyFromSearchDialog(); });
    p.flatButtons.push_back(p.copyButton);
  } else {
    p.absentButtons.push_back(p.copyButton);
  }
  BuildSearchPanel(p, look.searchLabels, look.searchLengths);
}

// Lays the row out in a fixed order: mark, leading, Notiz, Dokumente, Word, OP, afterOpenItems,
// EURO, DM, trailing. For customers this gives In Zwischenablage before Notiz and Kundenumsatz
// between OP and EURO. Buttons passed in are merely placed; entering them in flatButtons or
// absentButtons is left to the caller.
void TAdressNotebook::BuildButtonRow(PageParts& p, const PageLook& look, QBoxLayout* outer,
                                     const std::vector<QAbstractButton*>& leading,
                                     const std::vector<QAbstractButton*>& afterOpenItems,
                                     const std::vector<QAbstractButton*>& trailing) {
  QWidget* area = p.recordArea;
  const QString prefix = Prefix(p.kind);
  auto* buttons = new QHBoxLayout;
  p.mark = new MarkButton(area);
  p.mark->setObjectName(prefix + QStringLiteral("ErwAdresse"));
  connect(p.mark, &QAbstractButton::clicked, this, [this] { OpenExtendedAddress(); });
  // The mark shows only while editing; the buttons beside it keep their place.
  QSizePolicy markPolicy = p.mark->sizePolicy();
  markPolicy.setRetainSizeWhenHidden(true);
  p.mark->setSizePolicy(markPolicy);
  buttons->addWidget(p.mark);
  for (QAbstractButton* b : leading) buttons->addWidget(b);
  p.noteButton = FlatButton(QStringLiteral("Notiz"), prefix + QStringLiteral("Notiz"),
                            QString::fromUtf8(look.noteHint), area);
  connect(p.noteButton, &QAbstractButton::clicked, this, [this] { ShowNote(); });
  QToolButton* documents = FlatButton(
      QStringLiteral("Dokumente"), prefix + QStringLiteral("Dokumente"),
      QStringLiteral("Dokumente, Zeichnungen, Pläne.... dieser Adresse zuweisen!"), area);
  connect(documents, &QAbstractButton::clicked, this, [this] { OpenDocuments(); });
  p.wordButton = FlatButton(QStringLiteral("Word"), prefix + QStringLiteral("Word"),
                            QStringLiteral("Word mit Adressübergabe starten!"), area);
  // The cast gives the braced list a single element type, without which the loop would not
  // compile: documents is a QToolButton pointer, the other two are QAbstractButton pointers.
  for (QAbstractButton* b : {p.noteButton, static_cast<QAbstractButton*>(documents), p.wordButton})
    buttons->addWidget(b);
  // Notiz and Dokumente need no service, so they are entered without a condition.
  p.flatButtons.insert(p.flatButtons.end(), {p.noteButton, documents});
  if (services_.ShowAccountDocuments) {
    connect(p.wordButton, &QAbstractButton::clicked, this, [this] { StartWordWithAddress(); });
    p.flatButtons.push_back(p.wordButton);
  } else {
    p.absentButtons.push_back(p.wordButton);
  }
  if (look.openItems) {
    QToolButton* openItems = FlatButton(
        QStringLiteral("OP"), prefix + QStringLiteral("OffenePosten"),
        QStringLiteral("Offene Posten anzeigen!|Offene Posten aus der RIVO - ZIRO anzeigen!"),
        area);
    buttons->addWidget(openItems);
    if (services_.ShowOpenItems) {
      connect(openItems, &QAbstractButton::clicked, this, [this] { ShowOpenItems(); });
      p.flatButtons.push_back(openItems);
    } else {
      p.absentButtons.push_back(openItems);
    }
  }
  for (QAbstractButton* b : afterOpenItems) buttons->addWidget(b);
  p.euroButton = FlatButton(QStringLiteral("EURO"), prefix + QStringLiteral("EURO"),
                            QStringLiteral("Werte in EURO anzeigen!"), area);
  p.dmButton = FlatButton(QStringLiteral("DM"), prefix + QStringLiteral("DM"),
                          QStringLiteral("Wert in DM anzeigen!"), area);
  // Both buttons call the same SwitchCurrency, which is not told which of them was clicked.
  connect(p.euroButton, &QAbstractButton::clicked, this, [this] { SwitchCurrency(); });
  connect(p.dmButton, &QAbstractButton::clicked, this, [this] { SwitchCurrency(); });
  buttons->addWidget(p.euroButton);
  buttons->addWidget(p.dmButton);
  for (QAbstractButton* b : trailing) buttons->addWidget(b);
  buttons->addStretch(1);
  outer->addLayout(buttons);
}

// Makes the clickable label for a number field and enters it in phoneLabels. The callback keeps
// the pointer field itself and reads it at the time of the click, so field must point to text that
// lives as long as the window. The callers pass string literals, partly by way of PageLook; the
// literal outlives the PageLook that carried its address.
QLabel* TAdressNotebook::PhoneLabel(PageParts& p, const QString& text, const char* field) {
  auto* label = new ClickLabel(text, p.recordArea, [this, field] { Dial(QLatin1String(field)); });
  label->setObjectName(QStringLiteral("Label_") + Prefix(p.kind) + QLatin1String(field));
  p.phoneLabels.push_back(label);
  return label;
}

// Fills grid columns 0 and 1 for customers and suppliers. The fields are bound to the page's
// record, except e-mail and homepage, which use the mail view.
void TAdressNotebook::BuildContactColumn(PageParts& p, const PageLook& look, QGridLayout* grid) {
  QWidget* area = p.recordArea;
  const QString prefix = Prefix(p.kind);
  const FieldMaker f{
      this, &controller_->Record(p.kind), &controller_->Mail(), area, prefix, &p.bound, &p.edits};
  Rows left(grid, 0);
  // In the same order as PageLook's nameHints, since both are read with one index. A row added or
  // moved here needs the same change in the hints and in the size of that array.
  const struct {
    const char* label;
    const char* field;
  } names[] = {{"Name1:", "Anrede"},   {"Name2:", "Bezeichn"},  {"Name3:", "Branche"},
               {"Name4:", "Postfach"}, {"Strasse:", "Strasse"}, {"PLZ / Ort:", "Ort"}};
  std::vector<QLineEdit*> lines;
  for (size_t i = 0; i < std::size(names); ++i) {
    QLineEdit* edit = f.Text(names[i].field);
    if (look.nameHints[i]) Hinted(edit, QString::fromUtf8(look.nameHints[i]));
    left.Add(f.Label(QString::fromUtf8(names[i].label)), edit);
    lines.push_back(edit);
  }
  p.name1 = lines.front();
  // For customers these are the six fields from Name1 to PLZ / Ort. They stay in edits as well, so
  // they are in both lists.
  if (look.protectedNames) p.protectedEdits = lines;
  left.Add(PhoneLabel(p, QStringLiteral("Telefon 1:"), "Telefon"), f.Text("Telefon"));
  left.Add(PhoneLabel(p, QStringLiteral("Telefon 2:"), "Telex"), f.Text("Telex"));
  left.Add(PhoneLabel(p, QStringLiteral("Telefon 3:"), look.phone3Field), f.Text(look.phone3Field));
  left.Add(f.Label(QStringLiteral("Fax:")), f.Text("Telefax"));
  left.Add(PhoneLabel(p, QStringLiteral("Mobiltelefon:"), look.mobileField),
           f.Text(look.mobileField));
  left.Add(f.Label(QStringLiteral("Ansprechpa.:")),
           Line({f.Text("Ansprech"), PhoneLabel(p, QStringLiteral("Durchwahl:"), "Telefon1"),
                 f.Text("Telefon1")}));
  QToolButton* mailButton =
      FlatButton(QStringLiteral("E-Mail:"), prefix + QStringLiteral("EMail"), QString(), area);
  connect(mailButton, &QAbstractButton::clicked, this, [this] { OpenEmail(); });
  p.email = f.Mail("Email");
  left.Add(mailButton, p.email);
  QToolButton* homeButton =
      FlatButton(QStringLiteral("Homepage:"), prefix + QStringLiteral("Homepage"), QString(), area);
  connect(homeButton, &QAbstractButton::clicked, this, [this] { OpenHomepage(); });
  p.homepage = f.Mail("Homepage");
  Hinted(p.homepage, QString::fromUtf8(look.homepageHint));
  // QLineEdit has no signal for a double-click, which the hint offers for filling an empty
  // address. As event filter, the window sees the field's events before the field does.
  p.homepage->installEventFilter(this);
  left.Add(homeButton, p.homepage);
  p.flatButtons.insert(p.flatButtons.end(), {mailButton, homeButton});
  auto* bemerkung = new QVBoxLayout;
  bemerkung->addWidget(f.Text("Bemerkung"));
  bemerkung->addWidget(f.Text("Bemerkung1"));
  left.Add(f.Label(QStringLiteral("Bemerkung:")), bemerkung);
}

void TAdressNotebook::BuildPages() {
  // The tab widget has to exist before the page builders run, as BuildPageFrame adds its page to
  // it. The order of the calls below gives the tab indexes: customers 0, suppliers 1, staff 2.
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  pages_->setTabPosition(QTabWidget::South);
  setCentralWidget(pages_);
  BuildCustomerPage();
  BuildSupplierPage();
  BuildStaffPage();
  // Connected last on purpose of order: QTabWidget already emits currentChanged when its first tab
  // is added, and PageChanged would then run while the pages are still being built.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int index) { PageChanged(index); });
}

// Follows the sequence the supplier page uses too: frame, header with search panel, button row,
// then a grid with the contact column at the left and the page's own fields at the right. The
// turnover panel comes below the grid.
void TAdressNotebook::BuildCustomerPage() {
  PageParts& p = BuildPageFrame(AddressKind::Customer, QStringLiteral("Kunden"),
                                QStringLiteral("Kundendaten verwalten"));
  const PageLook look{
      .accountLabel = "Kunden-Nr.:",
      .accountLength = 5,
      .accountHint = "Konto-Nr. = Fibu-Konto-Nr.",
      .searchTermField = "Key",
      .searchLabels = {QStringLiteral("Konto:"), QStringLiteral("Suchbegriff:"),
                       QStringLiteral("Strasse:"), QStringLiteral("Ort:")},
      .searchLengths = {5, 30, 30, 30},
      .copyHint = "Daten eines anderen Kunden übernehmen.",
      .noteHint = "Kundennotiz!",
      .clipboard = true,
      .openItems = true,
      .nameHints = {"Anrede oder 1. Kundenname", "Kundenname",
                    "Branche o. weitere Namensbezeichnung", "zu Händen oder Abteilung",
                    "Straße und Hausnummer", "Postleitzahl und Ort"},
      .protectedNames = true,
      .phone3Field = "BTX",
      .mobileField = "AutoTelefon",
      .homepageHint = "Homepage des Kunden!|Bei leerer Adresse, Vorbelegung mit Doppelclick!",
  };
  TVAccess& view = controller_->Record(AddressKind::Customer);
  BuildHeader(p, look);

  QWidget* area = p.recordArea;
  const FieldMaker f{this, &view, &controller_->Mail(), area, Prefix(p.kind), &p.bound, &p.edits};
  auto* outer = new QVBoxLayout(area);
  outer->setContentsMargins(4, 4, 4, 4);
  QToolButton* toClipboard =
      FlatButton(QStringLiteral("In Zwischenablage"), QStringLiteral("DEB_InZwischenablage"),
                 QStringLiteral("Adresse in die Zwischenablage kopieren!"), area);
  connect(toClipboard, &QAbstractButton::clicked, this, [this] { CopyAddressToClipboard(); });
  QToolButton* turnover =
      FlatButton(QStringLiteral("Kundenumsatz"), QStringLiteral("DEB_Kundenumsatz"),
                 QStringLiteral("Kundenumsatz|Kundenumsatz anzeigen!"), area);
  connect(turnover, &QAbstractButton::clicked, this, [this] { ToggleTurnoverPanel(); });
  BuildButtonRow(p, look, outer, {toClipboard}, {turnover});
  // BuildButtonRow has placed these two without registering them, so it is done here.
  p.flatButtons.insert(p.flatButtons.end(), {toClipboard, turnover});

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  outer->addLayout(grid);
  BuildContactColumn(p, look, grid);
  Rows right(grid, 2);
  auto hinted = [](QLineEdit* edit, const char* hint) {
    Hinted(edit, QString::fromUtf8(hint));
    return edit;
  };

  // The field is made and registered by f like other numbers; the percent sign is a label beside
  // it and no part of the value. Capturing f by reference is fine because the lambda is used
  // within this method alone.
  auto percent = [&f](const char* field) {
    auto* line = new QHBoxLayout;
    line->addWidget(f.Number(field, pftReal, "##0.00"));
    line->addWidget(f.Label(QStringLiteral("%")));
    return line;
  };
  right.Add(f.Label(QStringLiteral("Grundrabatt:")), percent("Rabatt1"));
  right.Add(f.Label(QStringLiteral("Lohnrabatt:")), percent("Rabatt2"));
  right.Add(f.Label(QStringLiteral("Mat.Rabatt:")), percent("Rabatt3"));
  p.currencyLabel = f.Label(QStringLiteral("EUR"));
  p.currencyLabel->setObjectName(QStringLiteral("DEB_LabelStdLohn"));
  right.Add(f.Label(QStringLiteral("Stundenlohn:")),
            Line({f.Money("KundenStdLohn", p.money), p.currencyLabel}));
  prgruppe_ = f.Number("Prgruppe", pftInteger, "##");
  right.Add(f.Label(QStringLiteral("Festpreis(e):")), prgruppe_);
  right.Add(f.Label(QStringLiteral("Zahlungsbdg.:")),
            hinted(f.Text("Zahlung"),
                   "Zahlungsbedingungen (z.B. 0208 = 2 Prozent innerhalb von 8 Tagen')"));
  right.Add(f.Label(QStringLiteral("Fälligkeit:")),
            Line({f.Number("Faellig", pftInteger, "###"), f.Label(QStringLiteral("MwSt-Schl.:")),
                  f.Number("Mwst", pftInteger, "#")}));
  right.Add(f.Label(QStringLiteral("Umsatzst.IdNr:")), f.Text("Ust_ID"));
  BankRows(right, f);
  right.Add(f.Label(QStringLiteral("Gruppe:")),
            Line({hinted(f.Text("Gruppe"), "Kundengruppe!"), f.Label(QStringLiteral("Kat.:")),
                  hinted(f.Text("GruppeKat"), "Kundenkategorie!")}));
  right.Add(f.Label(QStringLiteral("Kopien:")), f.Number("Rec_Kopie", pftInteger, "###"));
  right.Add(f.Label(QStringLiteral("Anlage:")), f.Date("Anlage", p.dates));
  right.Add(f.Label(QStringLiteral("Fibu-Konto:")), f.Number("DebKonto", pftLongInt, "##########"));
  // FieldMaker has no method for check boxes, so the steps are done by hand: name, view, field,
  // and the entry in bound. checks takes the place that edits has for text fields.
  auto* hinweis = new TWKCheckBox(area);
  hinweis->setText(QStringLiteral("Hinweis"));
  hinweis->setObjectName(QStringLiteral("DEB_I_Hinweis"));
  hinweis->SetVAccess(&view);
  hinweis->SetVAccessField(QStringLiteral("I_Hinweis"));
  p.bound.push_back(hinweis);
  p.checks.push_back(hinweis);
  QLineEdit* note = f.Text("Interner_Hinweis");
  internalNote_ = note;
  // The note's field follows the box: ticking shows it, clearing hides it. The box itself stands
  // in the label column of that row.
  connect(hinweis, &QCheckBox::toggled, note, &QWidget::setVisible);
  right.Add(hinweis, note);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);

  outer->addWidget(BuildTurnoverPanel(p));
  outer->addStretch(1);
}

// Builds a table of 14 columns: the row titles in column 0, the months in 1 to 12 and the year's
// total in 13. Below the heads come this year, the previous year and the difference. The amounts
// are money fields and enter the customer page's money and edits lists. The box starts hidden, and
// the caller puts it into the page.
QWidget* TAdressNotebook::BuildTurnoverPanel(PageParts& parts) {
  TVAccess& view = controller_->Record(AddressKind::Customer);
  // Thirteen months side by side are wider than the smallest window: the panel scrolls sideways
  // by itself instead of widening the record area and pushing its fields out of view.
  auto* box = new QScrollArea(parts.recordArea);
  box->setObjectName(QStringLiteral("UmSatzPanel"));
  box->setFrameShape(QFrame::NoFrame);
  box->setWidgetResizable(true);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Ignored makes the layout disregard the box's width hint, so the wide table does not widen the
  // page. The height is fixed further down to fit the contents, which is why the vertical scroll
  // bar can stay off.
  box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  auto* panel = new QFrame(box);
  panel->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(panel);
  grid->setHorizontalSpacing(2);
  grid->setVerticalSpacing(2);
  auto* title = new QHBoxLayout;
  title->addWidget(new QLabel(QStringLiteral("U M S Ä T Z E /"), panel));
  auto* currency = new QLabel(QStringLiteral("EUR"), panel);
  currency->setObjectName(QStringLiteral("LabelUmsatzWaehrung"));
  title->addWidget(currency);
  title->addStretch(1);
  grid->addLayout(title, 0, 0, 1, 14);
  const char* const heads[] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul",
                               "Aug", "Sep", "Okt", "Nov", "Dez", "GES"};
  for (int c = 0; c < 13; ++c) {
    auto* head = new QLabel(QString::fromUtf8(heads[c]), panel);
    head->setAlignment(Qt::AlignCenter);
    // heads counts from 0 and the months start in column 1, so "Jan" (c = 0) goes to column 1 and
    // "GES" (c = 12) to column 13.
    grid->addWidget(head, 1, c + 1);
  }
  const FieldMaker f{this,         &view,       nullptr, panel, Prefix(AddressKind::Customer),
                     &parts.bound, &parts.edits};
  grid->addWidget(f.Label(QStringLiteral("Jahr")), 2, 0);
  grid->addWidget(f.Label(QStringLiteral("Vorjahr")), 3, 0);
  grid->addWidget(f.Label(QStringLiteral("Differenz")), 4, 0);
  for (int m = 1; m <= 13; ++m) {
    // m = 1 gives "Umsatzmo1" and "UmsatzVjMo1", and m = 13 the totals "Umsatz" and "UmsatzVJ".
    // For December the previous year's name is written out because it is spelled with a capital S:
    // "UmSatzVjMo12".
    const std::string year = m <= 12 ? "Umsatzmo" + std::to_string(m) : "Umsatz";
    const std::string previous =
        m <= 12 ? (m == 12 ? std::string("UmSatzVjMo12") : "UmsatzVjMo" + std::to_string(m))
                : "UmsatzVJ";
    QLineEdit* now = f.Money(year.c_str(), parts.money);
    QLineEdit* before = f.Money(previous.c_str(), parts.money);
    for (QLineEdit* e : {now, before}) {
      // Thirteen amounts side by side: a smaller font and no margins keep them readable.
      QFont font = e->font();
      // Scales the font the field already has, so the size follows the application's font: 10
      // points become 8.5.
      font.setPointSizeF(font.pointSizeF() * 0.85);
      e->setFont(font);
      e->setTextMargins(0, 0, 0, 0);
      e->setMinimumWidth(44);
    }
    grid->addWidget(now, 2, m);
    grid->addWidget(before, 3, m);
    auto* difference = new QLabel(panel);
    difference->setObjectName(QStringLiteral("Differenz%1").arg(m));
    difference->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    difference->setFrameShape(QFrame::Panel);
    difference->setFrameShadow(QFrame::Sunken);
    // m runs from 1 to 13 and the array from 0, so December is at 11 and the total at 12. The
    // label is not bound and gets its text elsewhere.
    differences_[size_t(m - 1)] = difference;
    grid->addWidget(difference, 4, m);
  }
  grid->addWidget(f.Label(QStringLiteral("%")), 4, 14);
  // QScrollArea wants the widget's layout in place before it is set, so this follows the filling
  // of the grid.
  box->setWidget(panel);
  // Adds the height of the horizontal scroll bar to that of the table, so that the bar does not
  // cover the row of differences when it appears. The size hint is right only once the cells are
  // in the grid; rows added after this line would be cut off.
  box->setFixedHeight(panel->sizeHint().height() + box->horizontalScrollBar()->sizeHint().height());
  box->hide();
  turnoverPanel_ = box;
  return box;
}

void TAdressNotebook::BuildSupplierPage() {
  PageParts& p = BuildPageFrame(AddressKind::Supplier, QStringLiteral("Lieferanten"),
                                QStringLiteral("Lieferantendaten verwalten"));
  // nameHints names two of the six lines; the remaining entries are null and those fields get no
  // hint. protectedNames keeps its default of false, so protectedEdits is not filled for
  // suppliers.
  const PageLook look{
      .accountLabel = "Lieferant:",
      .accountLength = 5,
      .accountHint = "Lieferanten-Nr. = Fibu-Kontonummer",
      .searchTermField = "key",
      .searchLabels = {QStringLiteral("Konto:"), QStringLiteral("Suchbegriff:"),
                       QStringLiteral("Strasse:"), QStringLiteral("Ort:")},
      .searchLengths = {5, 30, 0, 0},
      .copyHint = "Daten eines anderen Lieferanten übernehmen.",
      .noteHint = "Lieferantennotiz!",
      .clipboard = true,
      .openItems = true,
      .nameHints = {"Anrede oder 1. Lieferantenname", "Lieferantenname"},
      .phone3Field = "Btx",
      .mobileField = "Autotelefon",
      .homepageHint = "Homepage des Lieferanten!|Bei leerer Adresse, Vorbelegung mit Doppelclick!",
  };
  TVAccess& view = controller_->Record(AddressKind::Supplier);
  BuildHeader(p, look);

  QWidget* area = p.recordArea;
  const FieldMaker f{this, &view, &controller_->Mail(), area, Prefix(p.kind), &p.bound, &p.edits};
  auto* outer = new QVBoxLayout(area);
  outer->setContentsMargins(4, 4, 4, 4);
  QToolButton* materials = FlatButton(QStringLiteral("Materialzuweisung"),
                                      QStringLiteral("KRE_Materialzuweisung"), QString(), area);
  QToolButton* datanorm = FlatButton(
      QStringLiteral("DatanormDIREKT"), QStringLiteral("KRE_DatanormDIREKT"),
      QStringLiteral("Eingabe / ändern erforderlicher Zugangsdaten für DatanormDIREKT."), area);
  // The row places both buttons after OP whether or not their services exist; the tests below
  // decide about the click handler and the list. They are also kept in the parts under names of
  // their own.
  BuildButtonRow(p, look, outer, {}, {materials, datanorm});
  p.materialsButton = materials;
  p.accessDataButton = datanorm;
  // Both are flat buttons: disabled while the fields are read-only (the access data further
  // while Speichern is not offered, see SyncPage).
  if (services_.SupplierPrices) {
    connect(materials, &QAbstractButton::clicked, this, [this] { AssignMaterials(); });
    p.flatButtons.push_back(materials);
  } else {
    p.absentButtons.push_back(materials);
  }
  if (services_.AccessData) {
    connect(datanorm, &QAbstractButton::clicked, this, [this] { EditAccessData(); });
    p.flatButtons.push_back(datanorm);
  } else {
    p.absentButtons.push_back(datanorm);
  }

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  outer->addLayout(grid);
  BuildContactColumn(p, look, grid);
  Rows right(grid, 2);

  right.Add(f.Label(QStringLiteral("Kundennr.:")), f.Text("UnsKuNr"));
  right.Add(f.Label(QStringLiteral("Liefer-Kz.:")), f.Text("KreKennung", 1));
  right.Add(f.Label(QStringLiteral("Anlagedatum:")), f.Date("Anlage", p.dates));
  right.Add(f.Label(QStringLiteral("Zahl.-bdg.:")), f.Text("KZahlung"));
  right.Add(f.Label(QStringLiteral("Fälligkeit:")),
            Line({f.Number("Faellig", pftInteger, "###"), f.Label(QStringLiteral("MwSt-Schl.:")),
                  f.Text("MwStKz", 1)}));
  right.Add(f.Label(QStringLiteral("Umsatzst.IdNr:")), f.Text("KUStIdNr"));
  BankRows(right, f);
  right.Add(f.Label(QStringLiteral("Gruppe:")), f.Text("Gruppe"));
  // A money field, so it is not in bound; its value does not come through the view binding like
  // that of the fields around it.
  QLineEdit* minimum = f.Money("MindestBw", p.money);
  Hinted(minimum, QStringLiteral("Mindestbestellwert beim Lieferanten!"));
  p.currencyLabel = f.Label(QStringLiteral("EUR"));
  p.currencyLabel->setObjectName(QStringLiteral("KRE_LabelMindestBw"));
  right.Add(f.Label(QStringLiteral("Min.Bestellwert:")), Line({minimum, p.currencyLabel}));
  // Kept on the page, never shown.
  QLabel* idLabel = f.Label(QStringLiteral("Kre.-ID"));
  // Hidden below together with its label, yet it is entered in bound and edits like the visible
  // fields and remains tied to Kre_ID.
  QLineEdit* id = f.Number("Kre_ID", pftLongInt, "##########");
  right.Add(idLabel, id);
  idLabel->hide();
  id->hide();
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  outer->addStretch(1);
}

// Shares frame, header and button row with the other pages but builds both columns itself, since
// BuildContactColumn would bring a homepage, further telephone lines and other fields not wanted
// here. What that method sets in the parts, such as name1, email and the mail button's entry in
// flatButtons, has to be done here.
void TAdressNotebook::BuildStaffPage() {
  PageParts& p = BuildPageFrame(AddressKind::Staff, QStringLiteral("Personal"),
                                QStringLiteral("Personaldaten verwalten"));
  const PageLook look{
      .accountLabel = "Personal-Nr.:",
      .accountLength = 4,
      .accountHint = "Konto-Nr. = Fibu-Konto-Nr.",
      .searchTermField = "Key",
      .searchLabels = {QStringLiteral("Konto:"), QStringLiteral("Suchbegriff:")},
      .searchLengths = {4, 30},
      .copyHint = "Daten eines anderen Personaleintrags übernehmen.",
      .noteHint = "Mitarbeiternotiz!",
      .clipboard = false,
      .openItems = false,
  };
  TVAccess& view = controller_->Record(AddressKind::Staff);
  BuildHeader(p, look);

  QWidget* area = p.recordArea;
  const FieldMaker f{this, &view, &controller_->Mail(), area, Prefix(p.kind), &p.bound, &p.edits};
  auto* outer = new QVBoxLayout(area);
  outer->setContentsMargins(4, 4, 4, 4);
  // "PLZ zuordnen" is kept on the page, never shown.
  QToolButton* postcode =
      FlatButton(QStringLiteral("PLZ zuordnen"), QStringLiteral("PER_PLZ"), QString(), area);
  postcode->hide();
  BuildButtonRow(p, look, outer, {}, {}, {postcode});

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  outer->addLayout(grid);
  Rows left(grid, 0), right(grid, 2);
  p.name1 = f.Text("Anrede");
  left.Add(f.Label(QStringLiteral("Name1:")), p.name1);
  left.Add(f.Label(QStringLiteral("Name2:")), f.Text("Bezeichn"));
  left.Add(f.Label(QStringLiteral("Strasse:")), f.Text("Strasse"));
  left.Add(f.Label(QStringLiteral("PLZ / Ort:")), f.Text("Ort"));
  left.Add(f.Label(QStringLiteral("Geb.Datum:")), f.Date("GebDatum", p.dates));
  // Within the braces Eingestellt is made before Ausgesch, so the dates list of this page runs
  // GebDatum, Eingestellt, Ausgesch.
  left.Add(f.Label(QStringLiteral("Eingest.:")),
           Line({f.Date("Eingestellt", p.dates), f.Label(QStringLiteral("Ausg.:")),
                 f.Date("Ausgesch", p.dates)}));
  left.Add(f.Label(QStringLiteral("Beruf:")), f.Text("Beruf"));
  left.Add(f.Label(QStringLiteral("Krankenk.:")), f.Text("Krankenk"));
  p.currencyLabel = f.Label(QStringLiteral("EUR"));
  p.currencyLabel->setObjectName(QStringLiteral("PER_LabelStdLohn"));
  left.Add(f.Label(QStringLiteral("Std.-lohn:")),
           Line({f.Money("StdLohn", p.money), p.currencyLabel}));
  QLineEdit* wage = f.Text("Lohnart");
  Hinted(wage, QStringLiteral("Lohnart anwählen = Doppelclick!"));
  wageKind_ = wage;
  left.Add(f.Label(QStringLiteral("Lohngr.:")), wage);
  left.Add(f.Label(QStringLiteral("Bemerkung:")), f.Text("Bemerkung"));
  QLabel* groupLabel = f.Label(QStringLiteral("Wart.-Gruppe:"));
  // Hidden together with its label further down, but still bound to the record and entered in
  // edits.
  QLineEdit* group = f.Text("MArt");
  left.Add(groupLabel, group);
  groupLabel->hide();
  group->hide();

  right.Add(PhoneLabel(p, QStringLiteral("Telefon:"), "Telefon"), f.Text("Telefon"));
  right.Add(f.Label(QStringLiteral("Fax:")), f.Text("Telefax"));
  right.Add(PhoneLabel(p, QStringLiteral("Mobiltelefon:"), "Autotelefon"), f.Text("Autotelefon"));
  QToolButton* mailButton =
      FlatButton(QStringLiteral("E-Mail:"), QStringLiteral("PER_EMail"), QString(), area);
  connect(mailButton, &QAbstractButton::clicked, this, [this] { OpenEmail(); });
  p.email = f.Mail("Email");
  right.Add(mailButton, p.email);
  p.flatButtons.push_back(mailButton);
  BankRows(right, f);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);

  auto* days = new QHBoxLayout;
  auto* urlaub = new QGroupBox(QStringLiteral("Urlaub"), area);
  urlaub->setObjectName(QStringLiteral("PER_Urlaub"));
  auto* urlaubGrid = new QGridLayout(urlaub);
  // Differs from f in its parent, the group box, so the field is created inside it; the field
  // still ends up in the page's own bound and edits.
  const FieldMaker u{this, &view, nullptr, urlaub, Prefix(p.kind), &p.bound, &p.edits};
  urlaubGrid->addWidget(u.Label(QStringLiteral("Anspruch:")), 0, 0);
  urlaubGrid->addWidget(u.Number("UrlaubSoll", pftReal, "###.#"), 0, 1);
  urlaubGrid->addWidget(u.Label(QStringLiteral("Tage")), 0, 2);
  urlaubGrid->addWidget(u.Label(QStringLiteral("Gesamt:")), 1, 0);
  // The total is a plain label without binding. Its text has to be set by code, which reaches it
  // through this member; krankTotal_ works the same way.
  urlaubTotal_ = new QLabel(urlaub);
  urlaubTotal_->setObjectName(QStringLiteral("PER_UrlaubGesamt"));
  urlaubTotal_->setFrameShape(QFrame::Panel);
  urlaubTotal_->setFrameShadow(QFrame::Sunken);
  urlaubTotal_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  urlaubTotal_->setMinimumWidth(60);
  urlaubGrid->addWidget(urlaubTotal_, 1, 1);
  urlaubGrid->addWidget(u.Label(QStringLiteral("Tage")), 1, 2);
  auto* krank = new QGroupBox(QStringLiteral("Krank"), area);
  krank->setObjectName(QStringLiteral("PER_Krank"));
  auto* krankGrid = new QGridLayout(krank);
  krankGrid->addWidget(new QLabel(QStringLiteral("Gesamt:"), krank), 0, 0);
  krankTotal_ = new QLabel(krank);
  krankTotal_->setObjectName(QStringLiteral("PER_KrankGesamt"));
  krankTotal_->setFrameShape(QFrame::Panel);
  krankTotal_->setFrameShadow(QFrame::Sunken);
  krankTotal_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  krankTotal_->setMinimumWidth(60);
  krankGrid->addWidget(krankTotal_, 0, 1);
  krankGrid->addWidget(new QLabel(QStringLiteral("Tage"), krank), 0, 2);
  // The picture stands beside the two day groups, under the fields: beside the fields it would
  // leave the telephone column no room at the window's smallest width.
  auto* groups = new QVBoxLayout;
  groups->addWidget(urlaub);
  groups->addWidget(krank);
  groups->addStretch(1);
  days->addLayout(groups);
  days->addStretch(1);
  days->addWidget(BuildPicture(p), 0, Qt::AlignTop);
  outer->addLayout(days);
  outer->addStretch(1);
}

// Returns a box with the picture frame above and the field for the file name below. The frame
// holds two labels in the same place, the text "Kein Bild" and the picture, and starts with the
// text showing.
QWidget* TAdressNotebook::BuildPicture(PageParts& parts) {
  auto* box = new QWidget(parts.recordArea);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  pictureFrame_ = new QFrame(box);
  pictureFrame_->setObjectName(QStringLiteral("PER_BildRahmen"));
  pictureFrame_->setFrameShape(QFrame::Box);
  pictureFrame_->setFixedSize(kPictureFrameWidth, kPictureFrameHeight);
  noPicture_ = new QLabel(QStringLiteral("Kein Bild"), pictureFrame_);
  noPicture_->setObjectName(QStringLiteral("PER_KeinBild"));
  noPicture_->setAlignment(Qt::AlignCenter);
  // The frame has no layout, so the label is given its full size by hand. pictureBox_ gets no
  // geometry here; it has to be placed and sized when a picture is shown.
  noPicture_->setGeometry(0, 0, kPictureFrameWidth, kPictureFrameHeight);
  pictureBox_ = new PictureLabel(pictureFrame_, [this] { ShowStaffPicture(); });
  pictureBox_->setObjectName(QStringLiteral("PER_Bild"));
  // The pixmap is stretched to the label's size without regard to its proportions, so these must
  // be kept by sizing the label.
  pictureBox_->setScaledContents(true);
  pictureBox_->hide();
  layout->addWidget(pictureFrame_);
  auto* name = new QHBoxLayout;
  name->addWidget(new QLabel(QStringLiteral("Bildname:"), box));
  const FieldMaker f{this,
                     &controller_->Record(AddressKind::Staff),
                     nullptr,
                     box,
                     Prefix(AddressKind::Staff),
                     &parts.bound,
                     &parts.edits};
  pictureName_ = f.Text("PBildDatei", 15);
  Hinted(pictureName_, QStringLiteral("Doppelclick = Bild zuweisen!"));
  // The window catches the double-click named in the hint through its event filter, as it does for
  // the homepage fields.
  pictureName_->installEventFilter(this);
  name->addWidget(pictureName_);
  layout->addLayout(name);
  return box;
}
