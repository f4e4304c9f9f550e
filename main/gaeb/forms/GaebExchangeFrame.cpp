/*
 * Builds the window that the exchange forms derive from: address panel, project page, positions
 * page with tree and detail fields, progress bar and toolbar, while the derived form adds its own
 * buttons, panels and options through the Add functions. A reader or writer drives the window
 * through the surface functions (nodes, fields, messages, hints), and the edits of the user go
 * back to the tables through StoreDetailRecord and StoreLongText. Widgets are registered by name
 * in maps that the lookups share, so a name is both object name and key. The flags in state_ and
 * busy_ link the parts: SetBusy blocks input during a run, DetailEdited and PositionShown decide
 * whether anything is written back. Helpers that look up options or fields by name need the panel
 * concerned to be built first.
 */
#include "gaeb/forms/GaebExchangeFrame.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <utility>

#include "Controll.h"
#include "ControllKeys.h"
#include "DurationEstimate.h"
#include "GetFir_Para.h"
#include "Hinweis.h"
#include "MessageService.h"
#include "Notiz.h"
#include "TextStore.h"
#include "VAccess.h"
#include "WKRichEdit.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"
#include "gaeb/core/AwardExchange.h"
#include "gaeb/core/GaebTables.h"
#include "gaeb/core/TreeFile.h"
#include "gaeb/core/da2000/Da2000Reader.h"
#include "gaeb/core/gaeb90/Gaeb90Reader.h"
#include "gaeb/core/gaeb90/Gaeb90Views.h"
#include "projectdata/core/ChainRecords.h"
#include "projectdata/core/EditorState.h"
#include "projectdata/core/FieldReads.h"

namespace {

// The order is fixed by its users: the constructor puts the first five into the grid and the last
// two into the numbers form, and SetAddress fills the fields by index.
const char* const kAddressFields[] = {"Name1", "Name2", "Name3", "Strasse", "Ort", "PNr", "PDatum"};
const char* const kProjectFields[] = {"Projekt", "LVDatum", "AbgDatum",    "AJahr", "VergNr",
                                      "DVNr",    "BNr",     "Projektinfo", "AGInfo"};
// Runs parallel to kProjectFields: BuildProjectPage takes the caption at the index of the field,
// so both arrays must keep the same length and order.
const char* const kProjectCaptions[] = {"Projekt",    "LV-Datum",    "Abgabedatum",
                                        "Jahr",       "Vergabe-Nr.", "DV-Nr.",
                                        "Bieter-Nr.", "Projektinfo", "AG-Info"};
// The order gives the columns from left to right. BEZ1 and BEZ2 are taken out of that row and span
// the full width below it; the empty caption of BEZ2 means that it gets no label.
const std::pair<const char*, const char*> kDetailFields[] = {
    {"OZ", "OZ"},          {"Menge", "Menge"},   {"EM", "Einheit"}, {"EP", "Einzelpreis"},
    {"GP", "Gesamtpreis"}, {"BEZ1", "Kurztext"}, {"BEZ2", ""}};

}  // namespace

// Reads German notation first and plain notation second, so "1.234,50" gives 1234.5, "1.234" gives
// 1234 and "12.5", whose point cannot be a German group separator, gives 12.5 on the second try.
// Empty or unreadable text gives 0, which callers cannot tell from an entered zero.
double TGaebExchangeFrame::FieldNumber(const QString& text) {
  bool ok = false;
  double v = QLocale(QLocale::German).toDouble(text.trimmed(), &ok);
  if (!ok) v = text.trimmed().toDouble(&ok);
  return ok ? v : 0;
}

// Creates the parts common to the exchange windows. Parameter panels, toolbar buttons and the
// status line are missing afterwards; the derived form adds them, which works only now because
// they hang on pages_, panelArea_ and toolBar_.
TGaebExchangeFrame::TGaebExchangeFrame(MessageService* messages, QString caption,
                                       TGaebFileDialogs dialogs, QWidget* parent)
    : QMainWindow(parent),
      messages_(messages),
      caption_(std::move(caption)),
      dialogs_(std::move(dialogs)) {
  setWindowTitle(caption_);
  setMinimumSize(kMinWidth, kMinHeight);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(2, 2, 2, 2);

  // The address panel.
  auto* address = new QGroupBox(central);
  address->setObjectName(QStringLiteral("PanelAdresse"));
  auto* grid = new QGridLayout(address);
  grid->setVerticalSpacing(1);
  for (int i = 0; i < 5; ++i) {
    QLineEdit* edit = AddField(address, QString::fromLatin1(kAddressFields[i]));
    edit->setReadOnly(true);
    // The grid fills column by column with three rows each: indices 0 to 2 go to column 0, index 3
    // to row 0 and index 4 to row 1 of column 1.
    grid->addWidget(edit, i % 3, i / 3);
  }
  auto* numbers = new QFormLayout;
  for (int i = 5; i < 7; ++i) {
    QLineEdit* edit = AddField(address, QString::fromLatin1(kAddressFields[i]));
    edit->setReadOnly(true);
    numbers->addRow(i == 5 ? QStringLiteral("Nr.:") : QStringLiteral("Datum:"), edit);
  }
  // The form with number and date takes column 2 and spans the three rows beside the names.
  grid->addLayout(numbers, 0, 2, 3, 1);
  layout->addWidget(address);

  pages_ = new QTabWidget(central);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  pages_->setTabPosition(QTabWidget::South);
  pages_->addTab(BuildProjectPage(), QStringLiteral("Projektinfo"));
  pages_->addTab(BuildPositionsPage(), QStringLiteral("Positionen"));
  layout->addWidget(pages_, 1);

  progress_ = new QProgressBar(central);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->setRange(0, 100);
  progress_->setValue(0);
  layout->addWidget(progress_);
  setCentralWidget(central);

  toolBar_ = new QToolBar(QStringLiteral("GAEB Steuerung"), this);
  toolBar_->setObjectName(QStringLiteral("ToolBar1"));
  toolBar_->setMovable(false);
  addToolBar(Qt::BottomToolBarArea, toolBar_);
}

TGaebExchangeFrame::~TGaebExchangeFrame() = default;

// The hint window stays on top: a message or question of the run would sit under it,
// unreachable, so it steps aside while one is up.
template <class Show>
auto TGaebExchangeFrame::BesideHints(Show show) {
  // The visibility is noted before hiding, so a hint window that was not on screen is not brought
  // up by a mere message.
  const bool hints = hintWindow_ && hintWindow_->isVisible();
  if (hints) hintWindow_->hide();
  // The callable must return a value, since a void result cannot be stored here; this is why
  // Message returns true from its lambda.
  auto answer = show();
  if (hints) hintWindow_->show();
  return answer;
}

// Registers the edit in fields_, which puts it within reach of Field and also of ClearEntryFields.
// An edit that must survive the clearing is created without this function, as EintragMenge and
// CUEdit are.
QLineEdit* TGaebExchangeFrame::AddField(QWidget* parent, const QString& name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  fields_[name] = edit;
  return edit;
}

QWidget* TGaebExchangeFrame::BuildProjectPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("TabSheet1"));
  auto* layout = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  exchangeKind_ = new QLabel(QStringLiteral("Übernahmeart"), page);
  exchangeKind_->setObjectName(QStringLiteral("Label5"));
  QFont bold = exchangeKind_->font();
  bold.setBold(true);
  exchangeKind_->setFont(bold);
  left->addWidget(exchangeKind_);
  auto* form = new QFormLayout;
  form->setVerticalSpacing(1);
  for (size_t i = 0; i < std::size(kProjectFields); ++i) {
    QLineEdit* edit = AddField(page, QString::fromLatin1(kProjectFields[i]));
    edit->setReadOnly(true);
    form->addRow(QString::fromUtf8(kProjectCaptions[i]), edit);
  }
  left->addLayout(form);
  infoText_ = new QPlainTextEdit(page);
  infoText_->setObjectName(QStringLiteral("EinText"));
  infoText_->setReadOnly(true);
  left->addWidget(infoText_, 1);
  auto* note = new QPushButton(QStringLiteral("Notiz"), page);
  note->setObjectName(QStringLiteral("NotizButtonDEB"));
  // This button does not go through AddToolButton and lacks its busy check; SetBusy disables it by
  // name instead.
  connect(note, &QPushButton::clicked, this, [this] { NoteAsked(); });
  buttons_[note->objectName()] = note;
  left->addWidget(note, 0, Qt::AlignLeft);
  layout->addLayout(left, 1);
  // The right half stays empty here and receives the panels from AddParameterPanel.
  panelArea_ = new QVBoxLayout;
  layout->addLayout(panelArea_, 1);
  return page;
}

// Puts the tree on the left and the detail fields with the long text on the right. The virtual
// functions TreeNodeClicked, LongTextLeft and PriceCalculationAsked leave the reaction to the
// derived form.
QWidget* TGaebExchangeFrame::BuildPositionsPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("TabSheet2"));
  auto* layout = new QVBoxLayout(page);
  splitter_ = new QSplitter(Qt::Horizontal, page);
  tree_ = new QTreeView(splitter_);
  tree_->setObjectName(QStringLiteral("TreeView1"));
  tree_->setHeaderHidden(true);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree_->setStatusTip(QStringLiteral(
      "Die rechte Maustaste öffnet das Auswahlmenü zum öffenen oder schließen der Baumansicht."));
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  treeModel_ = new QStandardItemModel(this);
  tree_->setModel(treeModel_);
  connect(tree_, &QTreeView::clicked, this,
          [this](const QModelIndex& index) { TreeNodeClicked(treeModel_->itemFromIndex(index)); });
  connect(tree_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { TreeMenu(at); });

  auto* detail = new QWidget(splitter_);
  auto* detailLayout = new QVBoxLayout(detail);
  detailLayout->setContentsMargins(4, 0, 0, 0);
  auto* grid = new QGridLayout;
  int column = 0;
  for (auto [name, caption] : kDetailFields) {
    QLineEdit* edit = AddField(detail, QString::fromLatin1(name));
    detailNames_ << edit->objectName();
    // The filter is how entering a field is noticed: eventFilter sets DetailEdited on FocusIn.
    edit->installEventFilter(this);
    if (std::string_view(name) == "BEZ1" || std::string_view(name) == "BEZ2") {
      if (*caption) grid->addWidget(new QLabel(QString::fromUtf8(caption), detail), 2, 0, 1, 5);
      grid->addWidget(edit, std::string_view(name) == "BEZ1" ? 3 : 4, 0, 1, 5);
      continue;
    }
    grid->addWidget(new QLabel(QString::fromUtf8(caption), detail), 0, column);
    grid->addWidget(edit, 1, column++);
  }
  Field(QStringLiteral("EP"))
      ->setToolTip(QStringLiteral("F3 oder rechte Maustaste = Kalkulation!"));
  // Keeps the line edit from opening its own menu, so that the right button press reaches
  // eventFilter and means price calculation.
  Field(QStringLiteral("EP"))->setContextMenuPolicy(Qt::PreventContextMenu);
  // textEdited is raised by typing and not by setText. Showing a position therefore keeps the
  // stored total, and GP is recalculated only when the user changes the quantity or the unit
  // price.
  connect(Field(QStringLiteral("Menge")), &QLineEdit::textEdited, this, [this] { UpdateTotal(); });
  connect(Field(QStringLiteral("EP")), &QLineEdit::textEdited, this, [this] { UpdateTotal(); });
  detailLayout->addLayout(grid);
  longText_ = new TWKRichEdit(detail);
  longText_->setObjectName(QStringLiteral("LangText"));
  longText_->setFrameShape(QFrame::Box);
  longText_->setLineWrapMode(QTextEdit::WidgetWidth);
  QFont font = longText_->font();
  font.setPointSize(8);
  longText_->setFont(font);
  // The scroll bar stays off while no position is shown; ShowChainPosition turns it on and
  // ClearReview off again.
  longText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  longText_->installEventFilter(this);
  detailLayout->addWidget(longText_, 1);
  splitter_->addWidget(tree_);
  splitter_->addWidget(detail);
  splitter_->setSizes({kSplitterWidth, 400});
  layout->addWidget(splitter_);
  return page;
}

void TGaebExchangeFrame::TreeMenu(const QPoint& at) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("Baumansicht schließen"), tree_, &QTreeView::collapseAll);
  menu.addAction(QStringLiteral("Baumansicht öffnen"), tree_, &QTreeView::expandAll);
  menu.addAction(QStringLiteral("Baumansicht speichern"), this, [this] { SaveTreeAsked(); });
  menu.addAction(QStringLiteral("Baumansicht laden"), this, [this] { LoadTreeAsked(); });
  menu.exec(tree_->viewport()->mapToGlobal(at));
}

// Watches the detail fields and the long text. Receiving the focus already counts as an edit of
// the details, whether or not a character is typed; the long text is exempt because its own
// modified mark decides in StoreLongText.
bool TGaebExchangeFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && watched != longText_) state_.DetailEdited = true;
  if (watched == longText_ && event->type() == QEvent::FocusOut) LongTextLeft();
  if (watched == Field(QStringLiteral("EP"))) {
    const bool f3 =
        event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3;
    const bool right = event->type() == QEvent::MouseButtonPress &&
                       static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
    if (f3 || right) {
      PriceCalculationAsked();
      // The event is consumed, so the edit itself sees neither F3 nor the right button press.
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

// Multiplies what the two fields show, not the stored values: "2,5" and "10,40" give "26,00". The
// result has German notation, which FieldNumber reads back, group points included.
void TGaebExchangeFrame::UpdateTotal() {
  const double total = FieldNumber(Field(QStringLiteral("Menge"))->text()) *
                       FieldNumber(Field(QStringLiteral("EP"))->text());
  Field(QStringLiteral("GP"))->setText(QLocale(QLocale::German).toString(total, 'f', 2));
}

// Registers the button twice: in tools_ as the toolbar action for showing and hiding, in buttons_
// as the widget for enabling. Buttons appear in the order of the calls.
QPushButton* TGaebExchangeFrame::AddToolButton(const QString& name, const QString& caption,
                                               const QString& hint, std::function<void()> action) {
  auto* button = new QPushButton(caption, toolBar_);
  button->setObjectName(name);
  button->setToolTip(hint);
  button->setFocusPolicy(Qt::TabFocus);
  connect(button, &QPushButton::clicked, this, [this, action = std::move(action)] {
    // A click queued while a run pumps the events starts nothing.
    if (!busy_ && action) action();
  });
  // A widget placed in a toolbar is shown and hidden through the action returned here; calling
  // setVisible on the button itself would not have a lasting effect.
  tools_[name] = toolBar_->addWidget(button);
  buttons_[name] = button;
  return button;
}

void TGaebExchangeFrame::ShowTool(const QString& name, bool shown) {
  if (const auto it = tools_.find(name); it != tools_.end()) it->second->setVisible(shown);
}

// Asks the action and not the widget, so the answer also holds while the window itself is not on
// screen.
bool TGaebExchangeFrame::ToolShown(const QString& name) const {
  const auto it = tools_.find(name);
  return it != tools_.end() && it->second->isVisible();
}

// Belongs after the other buttons: the expanding spacer takes up the free width and pushes what is
// added later to the right edge.
void TGaebExchangeFrame::AddCloseButton(std::function<void()> action) {
  spacer_ = new QWidget(toolBar_);
  spacer_->setObjectName(QStringLiteral("LeerTBButton"));
  spacer_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  toolBar_->addWidget(spacer_);
  AddToolButton(QStringLiteral("TButtonBeenden"), QStringLiteral("Be&enden"),
                QStringLiteral("Fenster schließen!"), std::move(action));
}

// Adds the buttons for switching modes and for the tree files, then records which names belong to
// which mode. The names in exchangeButtons must be those given to AddToolButton, because ShowTool
// ignores unknown ones.
void TGaebExchangeFrame::AddQuickEditButtons(const QStringList& exchangeButtons) {
  AddToolButton(QStringLiteral("TButtonBaum"), QStringLiteral("&Schnellbearbeitung"), QString(),
                [this] {
                  state_.OutputLevel = 1;
                  ShowPage(Positionen);
                  SetToolbarMode(2);
                });
  AddToolButton(QStringLiteral("TButtonMenuIMP"), QStringLiteral("&Import/Export"), QString(),
                [this] {
                  SetToolbarMode(1);
                  ShowPage(Projektinfo);
                });
  AddToolButton(QStringLiteral("TButtonTreeIN"), QStringLiteral("Baum &lesen"), QString(),
                [this] { LoadTreeAsked(); });
  AddToolButton(QStringLiteral("TButtonTreeAUS"), QStringLiteral("Baum &schreiben"), QString(),
                [this] { SaveTreeAsked(); });
  // Index 0 holds the buttons of mode 1 and index 1 those of mode 2. Each set contains the button
  // that leads to the other mode.
  modeButtons_[0] = exchangeButtons;
  modeButtons_[0] << QStringLiteral("TButtonBaum");
  modeButtons_[1] = {QStringLiteral("TButtonTreeIN"), QStringLiteral("TButtonTreeAUS"),
                     QStringLiteral("TButtonMenuIMP")};
}

// Values other than 2 count as mode 1. A button is shown when its set matches the mode and award
// mode is off, so in award mode both sets disappear; after a change of AwardMode this must be
// called again to take effect.
void TGaebExchangeFrame::SetToolbarMode(int mode) {
  toolbarMode_ = mode == 2 ? 2 : 1;
  for (int m = 1; m <= 2; ++m)
    for (const QString& name : modeButtons_[m - 1])
      ShowTool(name, toolbarMode_ == m && !state_.AwardMode);
  toolBar_->setFocus();
}

// Gives the names of both modes, including the buttons hidden at the moment.
QStringList TGaebExchangeFrame::ToolbarButtons() const {
  return modeButtons_[0] + modeButtons_[1];
}

QWidget* TGaebExchangeFrame::AddParameterPanel(const QString& name, const QString& title) {
  auto* panel = new QGroupBox(title, pages_->widget(Projektinfo));
  panel->setObjectName(name);
  panel->setLayout(new QVBoxLayout);
  // Panels start hidden and share one area; the derived form shows the one it needs.
  panel->hide();
  panelArea_->addWidget(panel);
  panels_[name] = panel;
  return panel;
}

QCheckBox* TGaebExchangeFrame::AddOption(QWidget* panel, const QString& name,
                                         const QString& caption, bool on) {
  auto* box = new QCheckBox(caption, panel);
  box->setObjectName(name);
  // The state is set before the caller can connect to the box, so no handler hears of it. Whatever
  // depends on the initial state must be set by hand, as AddCopperOption does with follow(false).
  box->setChecked(on);
  panel->layout()->addWidget(box);
  options_[name] = box;
  return box;
}

// Calls must come in pairs: the override cursors form a stack, so two calls with true and one with
// false would leave the wait cursor on. busy_ is what stops queued clicks in AddToolButton and
// refuses closing, in addition to the disabled widgets.
void TGaebExchangeFrame::SetBusy(bool busy) {
  busy_ = busy;
  toolBar_->setEnabled(!busy);
  for (auto& [name, panel] : panels_) panel->setEnabled(!busy);
  if (QPushButton* note = Button(QStringLiteral("NotizButtonDEB"))) note->setEnabled(!busy);
  tree_->setEnabled(!busy);
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

QString TGaebExchangeFrame::DialogFilter(const QString& filter) {
  // "Text (*.D81;*.D83)|*.D81;*.D83|..." into "Text (*.D81 *.d81 *.D83 *.d83);;...".
  // A filter appended to another begins with "|".
  const QStringList parts = (filter.startsWith(u'|') ? filter.mid(1) : filter).split(u'|');
  QStringList out;
  // Text and patterns come in pairs; a last part without a partner is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty() && parts[i + 1].isEmpty()) continue;
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
      const QString t = p.trimmed();
      // Upper and lower case are both offered because some file systems tell them apart. The check
      // for duplicates keeps "*.D81" from appearing twice, as its upper case form is itself.
      for (const QString& c : {t, t.toUpper(), t.toLower()})
        if (!patterns.contains(c)) patterns << c;
    }
    QString text = parts[i];
    // The pattern list of the caption is cut off because it is rebuilt below with both cases:
    // "|Text(*.RTF)|*.RTF" becomes "Text (*.RTF *.rtf)". A caption that begins with the bracket is
    // left whole, as nothing would remain of it.
    if (const qsizetype open = text.indexOf(u'('); open > 0) text = text.left(open).trimmed();
    out << text + QStringLiteral(" (") + patterns.join(u' ') + u')';
  }
  return out.join(QStringLiteral(";;"));
}

QString TGaebExchangeFrame::ChooseOpenFile(const QString& folder, const QString& filter,
                                           const QString& proposed) {
  // A handed-in dialog replaces the built-in one and receives the filter in its original "|" form,
  // not converted by DialogFilter. An empty result means that nothing was chosen.
  if (dialogs_.Open) return dialogs_.Open(this, folder, filter, proposed);
  return QFileDialog::getOpenFileName(
      this, caption_, proposed.isEmpty() ? folder : folder + u'/' + proposed, DialogFilter(filter));
}

QString TGaebExchangeFrame::ChooseSaveFile(const QString& folder, const QString& filter,
                                           const QString& extension, const QString& proposed) {
  if (dialogs_.Save) return dialogs_.Save(this, folder, filter, extension, proposed);
  return BesideHints([&] {
    QFileDialog dialog(this, caption_, folder, DialogFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Callers pass the extension with its dot, as in ".TRE"; the dialog gets "TRE" and appends it
    // when the user types a name without a suffix.
    dialog.setDefaultSuffix(QString(extension).remove(u'.'));
    dialog.selectFile(proposed);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
  });
}

// Empties the address and project fields as well as the details, since all of them are registered
// by AddField. The three numeric fields then get "0".
void TGaebExchangeFrame::ClearEntryFields() {
  for (auto& [name, edit] : fields_) edit->clear();
  for (const char* numeric : {"Menge", "EP", "GP"})
    Field(QString::fromLatin1(numeric))->setText(QStringLiteral("0"));
}

void TGaebExchangeFrame::SetAddress(const QStringList& values) {
  // value(i) gives an empty string past the end, so a short list clears the remaining fields.
  for (int i = 0; i < 7; ++i)
    Field(QString::fromLatin1(kAddressFields[i]))->setText(values.value(i));
}

// Leaves the entry fields and state_.TreePositions as they are; a caller that starts afresh has to
// clear these too, as SaveTreeFile does.
void TGaebExchangeFrame::ClearReview() {
  ClearTree();
  infoText_->clear();
  longText_->clear();
  longText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TGaebExchangeFrame::ShowPage(Page page) {
  // The enum value is used as the tab index, so it must match the order in which the constructor
  // adds the pages.
  pages_->setCurrentIndex(page);
}

gaeb::DetailFields TGaebExchangeFrame::ReadDetails() const {
  gaeb::DetailFields f;
  f.oz = Field(QStringLiteral("OZ"))->text();
  f.menge = Field(QStringLiteral("Menge"))->text();
  f.em = Field(QStringLiteral("EM"))->text();
  f.ep = Field(QStringLiteral("EP"))->text();
  f.gp = Field(QStringLiteral("GP"))->text();
  f.bez1 = Field(QStringLiteral("BEZ1"))->text();
  f.bez2 = Field(QStringLiteral("BEZ2"))->text();
  return f;
}

// Starts a new collection: the former window and its lines are dropped. The window is not shown
// yet; that is left to ShowHints.
void TGaebExchangeFrame::OpenHintWindow() {
  delete hintWindow_;
  hintWindow_ = new TInfo(this);
  hintWindow_->setObjectName(QStringLiteral("HintWindow"));
  hintWindow_->setWindowTitle(QStringLiteral("Hinweis"));
  hintLines_.clear();
}

// Lists a node before its children and siblings from top to bottom. NodePosition and SaveTreeFile
// both rely on this order, because TreePositions refers to nodes by their place in it.
QList<QStandardItem*> TGaebExchangeFrame::NodesInOrder() const {
  QList<QStandardItem*> out;
  std::function<void(QStandardItem*)> walk = [&](QStandardItem* item) {
    out << item;
    for (int r = 0; r < item->rowCount(); ++r) walk(item->child(r));
  };
  for (int r = 0; r < treeModel_->rowCount(); ++r) walk(treeModel_->item(r));
  return out;
}

// ---- The surface

void TGaebExchangeFrame::ClearTree() {
  // Clearing the model deletes the items, so the pointers in nodes_ must go with it. Node ids
  // issued before are void afterwards, as the numbering starts again.
  treeModel_->clear();
  nodes_.clear();
  lastNode_ = 0;
}

gaeb::NodeId TGaebExchangeFrame::AddRootNode(const QString& text) {
  auto* item = new QStandardItem(text);
  item->setEditable(false);
  treeModel_->appendRow(item);
  // The counter is raised before use, so the first id is 1 and 0 stays free to mean "no node".
  nodes_.insert(++lastNode_, item);
  return lastNode_;
}

gaeb::NodeId TGaebExchangeFrame::AddChildNode(const QString& kind, gaeb::NodeId parent,
                                              uint32_t position, const QString& text) {
  QStandardItem* under = nodes_.value(parent);
  // An unknown parent yields 0 and no node. Children added under that 0 are dropped in the same
  // way, so a failed branch does not end up elsewhere in the tree.
  if (!under) return 0;
  auto* item = new QStandardItem(text);
  item->setEditable(false);
  item->setData(kind, Qt::UserRole);
  // This is the record position that NodePosition reads on a click; 0 means that the position has
  // to come from TreePositions.
  item->setData(position, kPositionRole);
  static const QHash<QString, QStyle::StandardPixmap> icons{
      {QStringLiteral("L"), QStyle::SP_DirIcon},
      {QStringLiteral("T"), QStyle::SP_FileDialogNewFolder},
      {QStringLiteral("P"), QStyle::SP_FileIcon}};
  item->setIcon(style()->standardIcon(icons.value(kind, QStyle::SP_FileIcon)));
  under->appendRow(item);
  nodes_.insert(++lastNode_, item);
  return lastNode_;
}

void TGaebExchangeFrame::ExpandNode(gaeb::NodeId node) {
  if (QStandardItem* item = nodes_.value(node)) tree_->expand(item->index());
}

void TGaebExchangeFrame::ShowExchangeKind(const QString& text) {
  exchangeKind_->setText(text);
}

void TGaebExchangeFrame::ShowProjectField(const QString& field, const QString& value) {
  if (QLineEdit* edit = Field(field)) edit->setText(value);
}

void TGaebExchangeFrame::SetInfoText(const QStringList& lines) {
  infoText_->setPlainText(lines.join(u'\n'));
}

void TGaebExchangeFrame::ShowDetails(const gaeb::DetailFields& f) {
  Field(QStringLiteral("OZ"))->setText(f.oz);
  Field(QStringLiteral("Menge"))->setText(f.menge);
  Field(QStringLiteral("EM"))->setText(f.em);
  Field(QStringLiteral("EP"))->setText(f.ep);
  Field(QStringLiteral("GP"))->setText(f.gp);
  Field(QStringLiteral("BEZ1"))->setText(f.bez1);
  Field(QStringLiteral("BEZ2"))->setText(f.bez2);
}

void TGaebExchangeFrame::ShowLongText(const QStringList& lines) {
  longText_->setPlainText(lines.join(u'\n'));
  // Makes the loaded text the starting point: from here on, the modified mark stands for changes
  // by the user, and StoreLongText asks about nothing else.
  longText_->document()->setModified(false);
}

void TGaebExchangeFrame::UntickOption(const QString& name) {
  if (QCheckBox* box = Option(name)) box->setChecked(false);
}

void TGaebExchangeFrame::SetProgress(int value) {
  progress_->setValue(std::clamp(value, 0, 100));
}

void TGaebExchangeFrame::ProcessEvents() {
  QCoreApplication::processEvents();
}

void TGaebExchangeFrame::Message(MessageKind kind, const QString& text) {
  // Without a message service the text is dropped and the run goes on.
  if (!messages_) return;
  BesideHints([&] {
    messages_->Show(kind, caption_, text);
    return true;
  });
}

void TGaebExchangeFrame::Information(const QString& text) {
  Message(MessageKind::Information, text);
}

void TGaebExchangeFrame::Warning(const QString& text) {
  Message(MessageKind::Warning, text);
}

void TGaebExchangeFrame::Error(const QString& text) {
  Message(MessageKind::Error, text);
}

// Without a message service the answer is No, so the step asked about is not carried out.
bool TGaebExchangeFrame::Ask(MessageKind kind, const QString& text) {
  return messages_ && BesideHints([&] {
           return messages_->Ask(kind, caption_, text, MessageButtons::YesNo, MessageAnswer::Yes) ==
                  MessageAnswer::Yes;
         });
}

bool TGaebExchangeFrame::AskYesNo(const QString& text) {
  return Ask(MessageKind::Question, text);
}

bool TGaebExchangeFrame::WarnYesNo(const QString& text) {
  return Ask(MessageKind::Warning, text);
}

// Collects hints without showing them; the window is created with the first line if OpenHintWindow
// was not called before.
void TGaebExchangeFrame::AddHintLine(const QString& line) {
  if (!hintWindow_) OpenHintWindow();
  hintLines_ << line;
  hintWindow_->InfoBox->append(line);
}

void TGaebExchangeFrame::ShowHints() {
  // An empty hint window is not shown, so this can be called after a run whether or not hints came
  // up.
  if (hintWindow_ && !hintLines_.isEmpty()) hintWindow_->show();
}

// ---- Window events

QPushButton* TGaebExchangeFrame::Button(const QString& name) const {
  const auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : it->second;
}

QCheckBox* TGaebExchangeFrame::Option(const QString& name) const {
  const auto it = options_.find(name);
  return it == options_.end() ? nullptr : it->second;
}

QLineEdit* TGaebExchangeFrame::Field(const QString& name) const {
  const auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}

QWidget* TGaebExchangeFrame::Panel(const QString& name) const {
  const auto it = panels_.find(name);
  return it == panels_.end() ? nullptr : it->second;
}

// Refuses to close during a run, since the run still works with the widgets. A form that overrides
// this has to respect the ignored event before it releases anything of its own.
void TGaebExchangeFrame::closeEvent(QCloseEvent* event) {
  if (busy_) {
    event->ignore();
    return;
  }
  delete hintWindow_;
  hintWindow_ = nullptr;
  QMainWindow::closeEvent(event);
}

void TGaebExchangeFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // Once a resize has come while the window is visible, the flag stays set and later resizes also
  // set the splitter.
  if (isVisible()) activated_ = true;
  if (activated_ && splitter_) {
    const int total = splitter_->width();
    // The tree keeps its fixed width and the details take the rest, never less than 0. A splitter
    // position chosen by the user lasts until the next resize.
    splitter_->setSizes({kSplitterWidth, std::max(0, total - kSplitterWidth)});
  }
}

// ---- What the formats share

void TGaebExchangeFrame::AddOptions(QWidget* panel, std::span<const OptionSpec> specs) {
  for (const OptionSpec& o : specs)
    AddOption(panel, QString::fromLatin1(o.name), QString::fromUtf8(o.caption), o.on);
}

// Formats with two decimals and group points, 1234.5 as "1.234,50". StoreDetailRecord compares
// such texts to find out whether the price was changed.
QString TGaebExchangeFrame::Amount(double value) {
  return QLocale(QLocale::German).toString(value, 'f', 2);
}

// Gives the record position of a node. Nodes added by a reading carry it themselves; nodes from a
// tree file carry 0 and are looked up by their place. Null and root nodes give 0.
uint32_t TGaebExchangeFrame::NodePosition(QStandardItem* item) const {
  if (!item || !item->parent()) return 0;
  if (const uint32_t position = item->data(kPositionRole).toUInt()) return position;
  const qsizetype index = NodesInOrder().indexOf(item);
  // The root has no entry in the list, hence the minus one: in the order root, title, position,
  // the last one has index 2 and takes TreePositions[1]. A place outside the list gives an empty
  // text and so 0.
  return state_.TreePositions.value(index - 1).trimmed().toUInt();
}

// Shows the position behind a node and returns its record, or 0 when the node does not lead to a
// position of the current project. The caller keeps the result as the record to write back to.
// tables.fkt must stand on the project.
uint32_t TGaebExchangeFrame::ShowChainPosition(gaeb::TGaebTables& tables, QStandardItem* item) {
  using projects::fields::Real;
  using projects::fields::Trimmed;
  const uint32_t position = NodePosition(item);
  if (position == 0) return 0;
  // The checks read through temp, so that pos keeps its record until it is certain that a position
  // will be shown.
  TVAccess& temp = tables.temp;
  if (editor::chainrecords::ReadAt(temp, position) != 0) return 0;
  // A stored tree can hold record numbers that lead to another project; such a record is turned
  // away here.
  if (Trimmed(temp, "KOMMNR") != Trimmed(tables.fkt, "KEY")) return 0;
  state_.PositionShown = true;
  // The kind is kept for other records too, for instance when a title is clicked, although the
  // function then returns 0.
  state_.CurrentKind = Trimmed(temp, "KZ");
  if (state_.CurrentKind != u"P") return 0;
  TVAccess& pos = tables.pos;
  if (editor::chainrecords::ReadAt(pos, position) != 0) return 0;
  longText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  gaeb::DetailFields f;
  f.oz = Trimmed(pos, "POSNR");
  f.em = Trimmed(pos, "EM");
  f.menge = Amount(Real(pos, "MENGE01"));
  f.ep = Amount(Real(pos, "PREIS1"));
  f.gp = Amount(Real(pos, "GESAMT"));
  f.bez1 = Trimmed(pos, "POSBEZ1");
  f.bez2 = Trimmed(pos, "POSBEZ2");
  ShowDetails(f);
  QTextDocument doc;
  gaeb::LoadPositionText(tables, doc);
  // The text is shown without its formatting, whatever the document holds.
  ShowLongText(doc.toPlainText().split(u'\n'));
  state_.DetailEdited = false;
  Field(QStringLiteral("Menge"))->setFocus();
  return position;
}

// Writes the detail fields to the given record if they count as edited. Other fields of the record
// keep their values, because it is read first and then updated.
void TGaebExchangeFrame::StoreDetailRecord(gaeb::TGaebTables& tables, uint32_t record) {
  using projects::fields::Real;
  using projects::fields::Trimmed;
  if (!state_.DetailEdited) return;
  // The mark is cleared before anything can fail, so a missing record or a failed update is not
  // tried again at the next occasion.
  state_.DetailEdited = false;
  if (record == 0) return;
  TVAccess& pos = tables.pos;
  // The kind is checked once more, as the fields must not be written into a title or another kind
  // of record.
  if (editor::chainrecords::ReadAt(pos, record) != 0 || Trimmed(pos, "KZ") != u"P") return;
  const gaeb::DetailFields f = ReadDetails();
  // A typed unit price is the position's price: fixed on the first level, so that the export's
  // recalculation does not replace it by a calculated one.
  if (Amount(Real(pos, "PREIS1")) != f.ep) pos.SetFieldValue("FESTON1", std::string("True"));
  pos.SetFieldValue("POSNR", TControllKeys::JustifyKey(f.oz.trimmed(), 10).toStdString());
  pos.SetFieldValue("EM", f.em.toStdString());
  // The numbers go through FieldNumber, so unreadable text is stored as 0. GESAMT is taken from
  // its own field and not recalculated, which lets a total typed by hand stand.
  pos.SetFieldValue("MENGE01", FieldNumber(f.menge));
  pos.SetFieldValue("PREIS1", FieldNumber(f.ep));
  pos.SetFieldValue("GESAMT", FieldNumber(f.gp));
  pos.SetFieldValue("POSBEZ1", f.bez1.toStdString());
  pos.SetFieldValue("POSBEZ2", f.bez2.toStdString());
  if (const int16_t status = pos.Update(); status != 0)
    Error(QStringLiteral("Position %1 nicht gespeichert (Status %2).").arg(f.oz).arg(status));
}

// Saves the long text after asking, and only if it was modified since ShowLongText. With kRich the
// formatted text is written and the plain one kept; the two plain kinds write the plain text and
// then remove the formatted one.
void TGaebExchangeFrame::StoreLongText(gaeb::TGaebTables& tables, uint32_t record,
                                       LongTextKind textKind) {
  using projects::fields::Text;
  if (!state_.PositionShown || !longText_->document()->isModified()) {
    state_.PositionShown = false;
    return;
  }
  const bool save = AskYesNo(kSaveText);
  // Cleared whatever the answer, so the user is asked once per position shown and not again when
  // the next occasion to store comes.
  state_.PositionShown = false;
  if (!save || record == 0) return;
  TVAccess& pos = tables.pos;
  if (editor::chainrecords::ReadAt(pos, record) != 0) return;
  // These five values are the key of the text. They are read from the record and not from the
  // detail fields, which may hold a changed OZ.
  const QString kind = Text(pos, "KENNUNG"), los = Text(pos, "LOSNR"), titel = Text(pos, "TITELNR"),
                no = Text(pos, "POSNR"), komm = Text(pos, "KOMMNR");
  const QTextDocument& doc = *longText_->document();
  if (textKind == LongTextKind::kRich) {
    // The rich text is read first: the plain one stays for whoever reads only plain texts.
    const TextSaveResult result =
        TextStore().SaveRTFText(tables.ptxn, kind, los, titel, no, komm, doc);
    if (!result.Ok())
      Error(QStringLiteral("Langtext nicht gespeichert (Status %1).").arg(result.status));
    else
      longText_->document()->setModified(false);
    return;
  }
  const TextSaveResult result = TextStore().SavePlainText(
      textKind == LongTextKind::kPlainWrapped, tables.ptx, kind, los, titel, no, komm, doc);
  // Returning here keeps the rich text when the plain one could not be written, so the position
  // does not lose both.
  if (!result.Ok()) {
    Error(QStringLiteral("Langtext nicht gespeichert (Status %1).").arg(result.status));
    return;
  }
  // A rich text of the position would still be read before the plain one the user edited.
  if (const int16_t status = TextStore::DeletePlainText(tables.ptxn, kind, los, titel, no, komm);
      status != 0) {
    Error(QStringLiteral("Langtext nicht gespeichert (Status %1).").arg(status));
    return;
  }
  // Reached when both steps have succeeded; after a failure the text still counts as modified.
  longText_->document()->setModified(false);
}

void TGaebExchangeFrame::ShowProjectHeadOf(const TVAccess& f) {
  using projects::fields::Trimmed;
  // DATUM counts days from 30.12.1899, so 45000 is 15.03.2023. Values of 0 or less mean that there
  // is no date and leave the field empty.
  const qint64 day = projects::fields::Whole(f, "DATUM");
  // The order follows kAddressFields: ANREDE goes to Name1, BEZEICHN to Name2, BRANCHE to Name3,
  // KEY to PNr.
  SetAddress({Trimmed(f, "ANREDE"), Trimmed(f, "BEZEICHN"), Trimmed(f, "BRANCHE"),
              Trimmed(f, "STRASSE"), Trimmed(f, "ORT"), Trimmed(f, "KEY"),
              day > 0 ? QDate(1899, 12, 30).addDays(day).toString(QStringLiteral("dd.MM.yyyy"))
                      : QString()});
}

void TGaebExchangeFrame::ShowAwardHeadOf(gaeb::TAwardExchange* award, const QString& ausNr) {
  if (!award) return;
  const std::optional<gaeb::AwardHead> head = award->FindHead(ausNr);
  // For an unknown number the address panel keeps what it shows.
  if (!head) return;
  SetAddress({head->name1, head->name2, head->name3, head->strasse,
              (head->plz + u' ' + head->ort).trimmed(), head->ausNr, head->datum});
}

// Optional part of the window: without this call, ShowStatus, StartDuration and StopDuration do
// nothing and StatusText is empty.
void TGaebExchangeFrame::AddStatusLine(const QString& ready) {
  status_ = new QLabel(ready, this);
  status_->setObjectName(QStringLiteral("labStatus"));
  duration_ = new QLabel(this);
  duration_->setObjectName(QStringLiteral("labDauer"));
  duration_->hide();
  statusBar()->addWidget(status_, 1);
  statusBar()->addPermanentWidget(duration_);
  timer1_ = new QTimer(this);
  timer1_->setObjectName(QStringLiteral("Timer1"));
  // The estimate is renewed every three seconds, provided the run lets events through; a timer
  // does not fire while no events are processed.
  timer1_->setInterval(3000);
  connect(timer1_, &QTimer::timeout, this,
          [this] { ShowEstimatedDuration(stepsDone_, stepsTotal_, timer1_, start_, duration_); });
}

void TGaebExchangeFrame::ShowStatus(const QString& text) {
  if (!status_) return;
  status_->setText(text);
  // Lets the new text appear during a run. Clicks can be delivered here as well, which is why
  // AddToolButton checks busy_.
  QCoreApplication::processEvents();
}

QString TGaebExchangeFrame::StatusText() const {
  return status_ ? status_->text() : QString();
}

void TGaebExchangeFrame::StartDuration(int32_t total) {
  if (!timer1_) return;
  StartDurationEstimate(stepsDone_, start_, timer1_, duration_);
  stepsTotal_ = total;
  counting_ = true;
}

void TGaebExchangeFrame::StopDuration() {
  if (!timer1_) return;
  counting_ = false;
  StopDurationEstimate(stepsDone_, start_, timer1_, duration_);
}

// The three buttons exclude each other because they share the panel as parent, so other radio
// buttons must not be put directly into it.
void TGaebExchangeFrame::AddPriceKinds(QWidget* panel, QCheckBox* prices) {
  QList<QRadioButton*> kinds;
  for (auto [name, caption] : {std::pair{"rbutFestPreis", "Preise als Festpreis"},
                               std::pair{"rbutSonst", "Preise als Kalkart Sonstiges"},
                               std::pair{"rbutWREPs", "Werkora-Einzelpreisanteile"}}) {
    auto* b = new QRadioButton(QString::fromUtf8(caption), panel);
    b->setObjectName(QString::fromLatin1(name));
    panel->layout()->addWidget(b);
    kinds << b;
  }
  // The same kind is the fallback in ReadImportPanel when neither of the other two is chosen.
  kinds[1]->setChecked(true);
  // Follows later changes of the box; its state at this moment is not looked at.
  connect(prices, &QCheckBox::toggled, this, [kinds](bool on) {
    for (QRadioButton* b : kinds) b->setEnabled(on);
  });
}

QCheckBox* TGaebExchangeFrame::AddFixedQuantity(QWidget* panel) {
  QCheckBox* quantity =
      AddOption(panel, QStringLiteral("CB_Menge"), QStringLiteral("Feste Menge:"), false);
  auto* amount = new QLineEdit(QStringLiteral("0"), panel);
  amount->setObjectName(QStringLiteral("EintragMenge"));
  // Matches the unticked box above, as no signal has been raised for it yet.
  amount->setEnabled(false);
  panel->layout()->addWidget(amount);
  connect(quantity, &QCheckBox::toggled, amount, &QWidget::setEnabled);
  return quantity;
}

// Collects the reader options from the widgets. The panel must be complete, with the options named
// here, the price kinds and the fixed quantity, because the lookups are used without a null check.
gaeb::da2000::ReaderOptions TGaebExchangeFrame::ReadImportPanel() const {
  using Options = gaeb::da2000::ReaderOptions;
  Options o;
  auto ticked = [this](const char* name) { return Option(QString::fromLatin1(name))->isChecked(); };
  auto chosen = [this](const char* name) {
    return findChild<QRadioButton*>(QString::fromLatin1(name))->isChecked();
  };
  o.hinweistexte = ticked("CBHinweistexte");
  o.preise = ticked("CBPreis");
  o.punkte = ticked("CBPunkte");
  o.dosWin = ticked("CBDosWin");
  o.priceKind = chosen("rbutFestPreis") ? Options::PriceKind::kFestpreis
                : chosen("rbutWREPs")   ? Options::PriceKind::kShares
                                        : Options::PriceKind::kSonstiges;
  o.mengeEintragen = ticked("CB_Menge");
  // The number is passed on even when the box is unticked; mengeEintragen tells whether it
  // applies.
  o.eintragMenge = FieldNumber(findChild<QLineEdit*>(QStringLiteral("EintragMenge"))->text());
  o.kurzInLang = ticked("CBKiLEin");
  o.langInKurz = ticked("cbxLangInKurztext");
  return o;
}

QWidget* TGaebExchangeFrame::AddLevelSwitch(QWidget* panel) {
  auto* levelLabel = new QLabel(QStringLiteral("Ausgabeebene"), panel);
  levelLabel->setObjectName(QStringLiteral("Label26"));
  panel->layout()->addWidget(levelLabel);
  // The buttons get a widget of their own, so that they form a separate exclusive group beside
  // other radio buttons of the panel.
  auto* levels = new QWidget(panel);
  levels->setObjectName(QStringLiteral("OBHeader1"));
  levels->setToolTip(QStringLiteral("Alt 1,2,3 oder Click = Ebene umschalten!"));
  auto* levelRow = new QHBoxLayout(levels);
  levelRow->setContentsMargins(0, 0, 0, 0);
  for (int level = 1; level <= 3; ++level) {
    auto* button = new QRadioButton(QStringLiteral("&%1").arg(level), levels);
    button->setObjectName(QStringLiteral("OBHeader1_%1").arg(level));
    levelRow->addWidget(button);
    connect(button, &QRadioButton::toggled, this, [this, level](bool on) {
      // A change raises the signal twice, for the button going off and for the one going on; the
      // latter alone sets the level. No button is ticked at first, so OutputLevel keeps its value
      // until one is.
      if (on) state_.OutputLevel = level;
    });
  }
  panel->layout()->addWidget(levels);
  return levels;
}

// Adds the copper box with its entry. enableOnly decides what an unticked box does to label and
// entry: true greys them out, false hides them.
QCheckBox* TGaebExchangeFrame::AddCopperOption(QWidget* panel, bool enableOnly) {
  QCheckBox* copper = AddOption(panel, QStringLiteral("CB_CU"), QStringLiteral("Kupfer"), false);
  auto* copperLabel = new QLabel(QStringLiteral("DEL:"), panel);
  copperLabel->setObjectName(QStringLiteral("CULabel"));
  auto* copperEdit = new QLineEdit(panel);
  copperEdit->setObjectName(QStringLiteral("CUEdit"));
  panel->layout()->addWidget(copperLabel);
  panel->layout()->addWidget(copperEdit);
  const auto follow = [copperLabel, copperEdit, enableOnly](bool on) {
    for (QWidget* w : {static_cast<QWidget*>(copperLabel), static_cast<QWidget*>(copperEdit)})
      enableOnly ? w->setEnabled(on) : w->setVisible(on);
  };
  follow(false);
  connect(copper, &QCheckBox::toggled, this, follow);
  return copper;
}

QString TGaebExchangeFrame::GaebFolderOf(const TForm_Controll* controll) {
  return controll ? controll->GetFirmPath(10) : QString();  // Pfad23
}

// A file dialog can move the current folder, which belongs to the whole process. The tree file
// functions therefore call this on each way out once their dialog has been shown, errors and
// cancelling included.
void TGaebExchangeFrame::RestoreRootFolder(const TForm_Controll* controll) {
  if (controll && !controll->Environment().RootDir.isEmpty())
    QDir::setCurrent(controll->Environment().RootDir);
}

gaeb::gaeb90::ReaderFirm TGaebExchangeFrame::ReaderFirmOf(const TForm_Controll* controll) {
  gaeb::gaeb90::ReaderFirm firm;
  if (controll) {
    firm.euroKonv = controll->Firm().Settings.EuroKonv;
    firm.euroKurs = controll->FirmSettings().EuroKurs;
    firm.documentFolder = controll->GetFirmPath(5);
  }
  firm.calcLevel = projects::OpenProjectValues().CalcLevel;
  // Today as a day number in text form, counted from the same 30.12.1899 as DATUM.
  firm.today = QString::number(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
  return firm;
}

// The result points into kalk and into the firm settings without owning them: the caller has to
// keep kalk alive for as long as it uses the view. Without controll the result is empty and kalk
// stays unchanged.
gaeb::gaeb90::ViewCalculation TGaebExchangeFrame::FirmCalculation(
    TForm_Controll* controll, std::unique_ptr<TPos_Kalk>& kalk) {
  if (!controll) return {};
  kalk = std::make_unique<TPos_Kalk>(calc::KalkSettings::FromFirm(controll->Firm().Settings));
  return {kalk.get(), &controll->FirmSettings()};
}

// Sets the export options from the firm. CB_Euro must exist by now, whereas the copper entry may
// be missing and is then passed over.
void TGaebExchangeFrame::ApplyFirmExportOptions(const TForm_Controll* controll) {
  if (!controll) return;
  QCheckBox* euro = Option(QStringLiteral("CB_Euro"));
  // A firm keeping its money in euro never converts into euro.
  if (controll->Firm().Settings.EuroKonv) {
    euro->setChecked(false);
    euro->hide();
  } else {
    euro->setChecked(controll->Firm().Settings.Euro);
  }
  if (QLineEdit* copper = findChild<QLineEdit*>(QStringLiteral("CUEdit")))
    copper->setText(Amount(controll->Firm().Settings.DEL1));
}

// Tells the award exchange the result once. The caller keeps the mark, and it is set before the
// call, so a second close event raised meanwhile does not report again.
void TGaebExchangeFrame::ReportClosed(gaeb::TAwardExchange* award, bool& reported) {
  if (!state_.AwardMode || !award || reported) return;
  reported = true;
  award->Closed(state_.ImportResult);
}

// Prepares the window for an award export; award must not be null here. On false the review and
// the fields have already been cleared and ProjectNo is unchanged.
bool TGaebExchangeFrame::ShowAwardForExport(gaeb::TAwardExchange* award) {
  ClearReview();
  ShowPage(Projektinfo);
  ClearEntryFields();
  const std::optional<gaeb::AwardHead> head = award->FindHead(state_.AwardNumber);
  if (!head) return false;
  // The first ten characters of the award number serve as project number; a shorter number is
  // taken whole.
  state_.ProjectNo = state_.AwardNumber.left(10);
  state_.AwardFirstPos = head->erstePos;
  ShowAwardHeadOf(award, state_.AwardNumber);
  return true;
}

// ---- Tree files and notes

bool TGaebExchangeFrame::SaveTreeFile(const TForm_Controll* controll, const QString& extension) {
  if (Busy()) return false;
  const QString file = ChooseSaveFile(GaebFolderOf(controll), kTreeFilter, extension,
                                      state_.ProjectNo.trimmed() + QStringLiteral(".TRE"));
  if (file.isEmpty()) {
    RestoreRootFolder(controll);
    return false;
  }
  std::vector<gaeb::TreeFileNode> nodes;
  int step = 0;
  for (QStandardItem* item : NodesInOrder()) {
    int depth = 0;
    // The depth is the number of ancestors, so a root has 0. LoadTreeFile rebuilds the tree from
    // these depths and the order alone.
    for (QStandardItem* p = item->parent(); p; p = p->parent()) ++depth;
    nodes.push_back({depth, item->data(kPositionRole).toUInt(), item->text()});
    // The bar runs from 0 to 100 and starts over, since 101 % 101 is 0; it shows activity and not
    // the share done.
    SetProgress(step = (step + 1) % 101);
  }
  QFile out(file);
  // The flush belongs to the check: data may still sit in the buffer after write, and a full disk
  // would otherwise go unnoticed.
  if (!out.open(QIODevice::WriteOnly) ||
      out.write(gaeb::WriteTreeFile(nodes, state_.TreePositions)) < 0 || !out.flush()) {
    Error(QStringLiteral("Baumansicht kann nicht gespeichert werden: ") + file);
    SetProgress(0);
    RestoreRootFolder(controll);
    return false;
  }
  out.close();
  // The review is emptied only after the file has been written; on the error path above the tree
  // stays and can be saved again.
  ClearTree();
  state_.TreePositions.clear();
  longText_->clear();
  ClearEntryFields();
  SetProgress(0);
  RestoreRootFolder(controll);
  return true;
}

bool TGaebExchangeFrame::LoadTreeFile(gaeb::TGaebTables& tables, const TForm_Controll* controll) {
  if (Busy()) return false;
  const QString file = ChooseOpenFile(GaebFolderOf(controll), kTreeFilter,
                                      state_.ProjectNo.trimmed() + QStringLiteral(".TRE"));
  if (file.isEmpty()) {
    RestoreRootFolder(controll);
    return false;
  }
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) {
    Error(QStringLiteral("Baumansicht kann nicht gelesen werden: ") + file);
    RestoreRootFolder(controll);
    return false;
  }
  const gaeb::TreeFileContent content = gaeb::ReadTreeFile(in.readAll());
  // The old tree goes once the new file has been read, so cancelling or a file that cannot be
  // opened leaves it in place.
  ClearTree();
  state_.TreePositions = content.positions;
  std::vector<gaeb::NodeId> parents;
  for (const gaeb::TreeFileNode& node : content.nodes) {
    if (node.depth == 0) {
      parents = {AddRootNode(node.text)};
      continue;
    }
    // parents holds the path to the last node, one entry per depth. For the depths 0, 1, 2, 1 it
    // has three entries at the last node, is cut to one, and the node goes under the root. A depth
    // that skips a level hangs under the deepest node of the path.
    parents.resize(std::min<size_t>(parents.size(), size_t(node.depth)));
    // The nodes get neither kind nor position; NodePosition finds the latter through
    // TreePositions.
    parents.push_back(AddChildNode(QString(), parents.back(), 0, node.text));
  }
  if (!content.nodes.empty()) {
    const QString project = gaeb::TreeRootProject(content.nodes.front().text);
    if (!project.isEmpty()) {
      TVAccess& fkt = tables.fkt;
      fkt.SetIndexNumber(6);
      fkt.Clear();
      fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(project, 10).toStdString());
      // A hit leaves fkt on the project of the tree, which ShowChainPosition needs for its
      // comparison with KOMMNR. If the project is not found, the tree is still shown, but
      // ProjectNo and the address panel keep their values.
      if (fkt.GetEqual() == 0) {
        state_.ProjectNo = projects::fields::Trimmed(fkt, "KEY");
        ShowProjectHeadOf(fkt);
      }
    }
  }
  RestoreRootFolder(controll);
  return true;
}

void TGaebExchangeFrame::OpenNoteWindow(const TForm_Controll* controll, bool dialogStyle) {
  if (!controll) return;
  TNotizForm note(this);
  // Set before the note is shown, because changing the flags hides a window that is already
  // visible.
  if (dialogStyle) note.setWindowFlags(Qt::Dialog);
  note.SetRootDir(controll->Environment().RootDir);
  note.ShowNote(controll->GetFirmPath(5), QString(), QStringLiteral("|Vertragsinfo(*.RTF)|*.RTF"));
  RestoreRootFolder(controll);
}
