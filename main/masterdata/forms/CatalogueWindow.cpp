/*
 * Shows one catalogue as a toolbar, a search panel, a record area and a list, and leaves the
 * decisions to the controller. User input calls a controller operation, then Sync copies the
 * controller's resulting state back into the widgets, so a controller call without a following
 * Sync leaves the display behind. The controller in turn calls the window for questions, messages
 * and hints. Showing, activating and focusing the window also pick up a key that another part
 * wants opened, while deactivating and closing first ask about an unsaved edit.
 */
#include "masterdata/forms/CatalogueWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "EventTypes.h"
#include "VAccess.h"
#include "masterdata/forms/CatalogueParts.h"

namespace masterdata {

namespace {

// Caption and hint hold UTF-8 and are read with fromUtf8, because they contain umlauts; the name
// is plain ASCII and becomes the action's object name.
struct ButtonText {
  CatalogueButton button;
  const char* name;
  const char* caption;
  const char* hint;
};

// In toolbar order; the filler stands before Beenden.
const ButtonText kButtons[] = {
    {CatalogueButton::Loeschen, "T_Button_Loeschen", "&Löschen", "Angezeigter Datensatz LÖSCHEN!"},
    {CatalogueButton::Ausgabe, "T_Button_Ausgabe", "&Ausgabe", "Listen drucken"},
    {CatalogueButton::Beenden, "T_Button_Beenden", "Be&enden", ""},
    {CatalogueButton::NeuAnlegen, "T_Button_Neuanlegen", "&Neu anlegen", "Neue Daten erfassen."},
    {CatalogueButton::Bearbeiten, "T_Button_Bearbeiten", "&Bearbeiten",
     "Angezeigte Daten verändern"},
    {CatalogueButton::Speichern, "T_Button_Speichern", "&Speichern",
     "Daten speichern! Wenn Konto-Nr oder Suchbegriff nicht gefüllt, erfolgt kein speichern!"},
    {CatalogueButton::NichtSpeichern, "T_Button_NSpeichern", "&Nicht speichern",
     "Die eingegebenen Daten NICHT speichern!"},
    {CatalogueButton::LoeschenOK, "T_Button_LoeschenOK", "&Löschen",
     "Wollen Sie WIRKLICH löschen? ..nochmal bestätigen!"},
    {CatalogueButton::NichtLoeschen, "T_Button_NLoeschen", "&Nicht löschen",
     "Den Löschvorgang abbrechen"},
    {CatalogueButton::Kopieren, "T_Button_Kopieren", "&Kopieren",
     "Daten aus einen anderen Datensatz übernehmen."},
    {CatalogueButton::Suchen, "T_Button_Suchen", "&Suchen", ""},
    {CatalogueButton::SuchenEnde, "T_Button_Suchende", "S&uche beenden", ""},
};

const QColor kDeleteColour(255, 136, 136);

}  // namespace

// Names each view's table and opens the tables in turn until one fails. If the second of three
// fails, the third is still named but not opened, and the result is false. The groups table is
// tried only after the others are open, and its failure doesn't change the result, since GroupBox
// copes with a closed groups file. A null controll opens nothing and returns false.
bool OpenCatalogueViews(TForm_Controll* controll, std::initializer_list<TCatalogueView> views,
                        TVAccess& groups) {
  bool opened = controll != nullptr;
  for (const TCatalogueView& v : views) {
    v.view->SetTableName(v.tableName);
    if (opened) opened = controll->OpenTable(v.table, *v.view);
  }
  groups.SetTableName("GRP_Table");
  if (opened) controll->OpenTable(kTableCalcGroup, groups);
  return opened;
}

// The parameter setup is moved from here, so the body must read setup_. The controller receives
// this window while it is still being built; Reset and Sync therefore come last, once the toolbar,
// search panel, record area, list and timer that Sync touches exist.
CatalogueWindow::CatalogueWindow(TVAccess& view, CatalogueMember member, CatalogueWindowSetup setup,
                                 QWidget* parent)
    : QMainWindow(parent), controller_(view, std::move(member), *this), setup_(std::move(setup)) {
  // The content of a module subwindow, not a window of its own; its owner shows it.
  setWindowFlags(Qt::Widget);
  // The opener focuses the window when it activates it again; that focus shows a pending key.
  setFocusPolicy(Qt::ClickFocus);
  BuildToolbar();

  splitter_ = new QSplitter(Qt::Vertical, this);
  splitter_->setObjectName(QStringLiteral("Splitter"));
  auto* top = new QWidget(splitter_);
  auto* topLayout = new QVBoxLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  BuildSearchPanel(setup_.searchLabels);
  topLayout->addWidget(searchPanel_);
  recordArea_ = new QWidget(top);
  recordArea_->setObjectName(QStringLiteral("RecordArea"));
  topLayout->addWidget(recordArea_, 1);
  list_ = new TBTR_ListBox(splitter_);
  list_->Firm = setup_.services.Controll ? &setup_.services.Controll->Firm().Settings : nullptr;
  list_->setObjectName(QStringLiteral("BTR_ListBox1"));
  list_->SetListKind(setup_.listKind);
  list_->SetBTR_Access(&view);
  list_->SetAutoRead(true);
  // A click may change what the controller allows, so the buttons and fields are refreshed even
  // though no operation is called here.
  list_->OnClick = [this](TBTR_ListBox&) { Sync(); };
  list_->OnDblClick = [this](TBTR_ListBox&) {
    controller_.OpenListRecord();
    Sync();
  };
  // The record part is first and the list second; the two sizes Sync passes to setSizes rely on
  // this order.
  splitter_->addWidget(top);
  splitter_->addWidget(list_);
  setCentralWidget(splitter_);

  timer_ = new QTimer(this);
  // The timer is only prepared here. Sync starts it while the controller reports a running
  // caption, and each tick then advances and redraws the title ten times a second.
  timer_->setInterval(100);
  connect(timer_, &QTimer::timeout, this, [this] {
    controller_.Tick();
    setWindowTitle(controller_.Caption());
  });
  // Installed on the application, the filter sees keys before whichever child has the focus, so
  // PreviewKey has to sort out those of other windows.
  qApp->installEventFilter(this);
  controller_.Reset();
  Sync();
}

// Taking the filter off first keeps application events away from eventFilter while the controller
// and widgets are being destroyed.
CatalogueWindow::~CatalogueWindow() {
  qApp->removeEventFilter(this);
}

void CatalogueWindow::BuildToolbar() {
  toolbar_ = AddControlToolbar(this, QStringLiteral("Steuerung ") + setup_.catalogue);
  for (const ButtonText& b : kButtons) {
    if (b.button == CatalogueButton::Beenden)
      AddToolbarFiller(toolbar_, QStringLiteral("T_Button_Leer"));
    QAction* action = toolbar_->addAction(QString::fromUtf8(b.caption));
    action->setObjectName(QString::fromLatin1(b.name));
    action->setStatusTip(QString::fromUtf8(b.hint));
    action->setToolTip(QString::fromUtf8(b.hint));
    actions_[b.button] = action;
  }
  using C = CatalogueController;
  // Buttons whose click is one controller operation followed by Sync. Editing and closing are
  // connected separately below.
  const std::pair<CatalogueButton, void (C::*)()> runs[] = {
      {CatalogueButton::Loeschen, &C::BeginDelete},
      {CatalogueButton::NeuAnlegen, &C::StartNewRecord},
      {CatalogueButton::Speichern, &C::Save},
      {CatalogueButton::NichtSpeichern, &C::NotSave},
      {CatalogueButton::LoeschenOK, &C::ConfirmDelete},
      {CatalogueButton::NichtLoeschen, &C::CancelDelete},
      {CatalogueButton::Suchen, &C::StartSearch},
      {CatalogueButton::SuchenEnde, &C::EndSearch},
  };
  for (const auto& [button, operation] : runs)
    connect(actions_[button], &QAction::triggered, this, [this, button = button, op = operation] {
      // HandleButton comes first: when it returns true the standard operation is skipped, and so
      // is the Sync that Run would do.
      if (!HandleButton(button)) Run(op);
    });
  connect(actions_[CatalogueButton::Bearbeiten], &QAction::triggered, this, [this] {
    if (HandleButton(CatalogueButton::Bearbeiten)) return;
    controller_.StartEditing();
    Sync();
  });
  connect(actions_[CatalogueButton::Beenden], &QAction::triggered, this, [this] {
    if (HandleButton(CatalogueButton::Beenden)) return;
    controller_.UnlockShownRecord();
    close();
  });
  // These two have no standard operation, so the result of HandleButton is not needed.
  for (const CatalogueButton button : {CatalogueButton::Kopieren, CatalogueButton::Ausgabe})
    connect(actions_[button], &QAction::triggered, this, [this, button] { HandleButton(button); });
}

void CatalogueWindow::BuildSearchPanel(const QStringList& labels) {
  searchPanel_ = new QFrame(this);
  searchPanel_->setObjectName(QStringLiteral("SearchPanel"));
  searchPanel_->setAutoFillBackground(true);
  QPalette yellow = searchPanel_->palette();
  yellow.setColor(QPalette::Window, Qt::yellow);
  searchPanel_->setPalette(yellow);
  auto* layout = new QHBoxLayout(searchPanel_);
  // A label's position is its key number: the third label gets SearchField2 and searches by key 2.
  // The order of the labels must therefore match the key numbers the list expects.
  for (int key = 0; key < labels.size(); ++key) {
    layout->addWidget(new QLabel(labels[key], searchPanel_));
    auto* field = new QLineEdit(searchPanel_);
    field->setObjectName(QStringLiteral("SearchField%1").arg(key));
    field->installEventFilter(this);
    layout->addWidget(field, 1);
    searchFields_.push_back(field);
    // textEdited fires for typing only, not for the clear() in eventFilter, so emptying a field on
    // entry doesn't count as a changed search text.
    connect(field, &QLineEdit::textEdited, this, [this, key](const QString& text) {
      controller_.SearchTextChanged();
      list_->ShowList(0, text, int16_t(key));
    });
    connect(field, &QLineEdit::returnPressed, this, [this, key, field] {
      // When the controller doesn't take the entry, the list is positioned on the trimmed text and
      // gets the focus, so the user can go on choosing there.
      if (!controller_.SearchEnter(key, field->text())) {
        list_->ShowList(0, field->text().trimmed(), int16_t(key));
        list_->SetFocus();
      }
      Sync();
    });
  }
}

// Uses find, so asking for an unknown button gives null and adds no empty entry to the map that
// Sync walks through.
QAction* CatalogueWindow::Action(CatalogueButton button) const {
  const auto it = actions_.find(button);
  return it == actions_.end() ? nullptr : it->second;
}

void CatalogueWindow::SetReadOnlyRights(bool on) {
  controller_.SetReadOnlyRights(on);
  Sync();
}

void CatalogueWindow::Run(void (CatalogueController::*operation)()) {
  (controller_.*operation)();
  Sync();
}

// Brings the widgets in line with the controller's state. It can be called repeatedly: the timer
// and splitter are touched only when their state has changed, the rest is simply set again.
void CatalogueWindow::Sync() {
  setWindowTitle(controller_.Caption());
  // Compared first because start() on a running timer begins its interval again, and frequent
  // calls would hold back the tick.
  if (controller_.CaptionRunning() != timer_->isActive()) {
    if (controller_.CaptionRunning()) {
      timer_->start();
    } else {
      timer_->stop();
    }
  }
  for (const auto& [button, action] : actions_) {
    // A window without copying or list printing keeps the button in its place but disabled,
    // whatever the controller allows.
    const bool absent = (button == CatalogueButton::Kopieren && !setup_.offersCopy) ||
                        (button == CatalogueButton::Ausgabe && !setup_.offersListPrint);
    action->setVisible(controller_.ButtonVisible(button));
    action->setEnabled(!absent && controller_.ButtonEnabled(button));
  }
  QColor base = Qt::white;
  if (controller_.Colour() == FieldColour::DeletePending) base = kDeleteColour;
  if (controller_.Colour() == FieldColour::ReadOnly)
    base = QApplication::palette().color(QPalette::ToolTipBase);
  // The search is recursive, so it also reaches line edits nested in other controls, such as the
  // one inside an editable combo box.
  for (QLineEdit* edit : recordArea_->findChildren<QLineEdit*>()) {
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, base);
    edit->setPalette(p);
  }
  // Sizes are set only when the state flips, so a splitter the user has dragged stays put during
  // other refreshes. With a height of 500 and a top of 120 the list gets 380; if the height is
  // still below the top, the list gets 0 instead of a negative size.
  if (controller_.SplitterOpen() != splitterWasOpen_) {
    splitterWasOpen_ = controller_.SplitterOpen();
    const int top = splitterWasOpen_ ? setup_.splitterOpen : setup_.splitterClosed;
    splitter_->setSizes({top, std::max(0, splitter_->height() - top)});
  }
  searchPanel_->setVisible(controller_.SearchPanelVisible());
  list_->setEnabled(controller_.ListEnabled());
  // Bound controls pass the message on to their own children.
  for (QWidget* w : recordArea_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    QEvent readFields(WM_READFIELDS);
    QCoreApplication::sendEvent(w, &readFields);
  }
}

// Sync is needed only when the controller reports true.
void CatalogueWindow::FormDeactivate() {
  if (controller_.AskSavePendingEdit()) Sync();
}

// Returns true when the key was used up here, which stops it from reaching the focused control.
bool CatalogueWindow::PreviewKey(QObject* watched, int key) {
  auto* widget = qobject_cast<QWidget*>(watched);
  // Keys of other windows pass through. isAncestorOf is also false across a window border, so a
  // dialog opened from this window keeps its own Escape.
  if (!widget || (widget != this && !isAncestorOf(widget))) return false;
  // Escape comes before the state checks, so it works during editing and while the list is reading
  // as well.
  if (key == Qt::Key_Escape) {
    controller_.Escape();
    Sync();
    return true;
  }
  const FormState state = controller_.State();
  // While a record is being entered, Home and End belong to the text cursor, and paging would
  // leave the record being typed.
  if (state == FormState::New || state == FormState::Edit || list_->Reading()) return false;
  // The list pages by itself while it has the focus.
  if (list_->isAncestorOf(widget)) return false;
  const int operation = PagingMove(key, {.previous = move::kPrevious,
                                         .next = move::kNext,
                                         .first = move::kFirst,
                                         .last = move::kLast});
  if (operation == 0) return false;
  controller_.MoveRecord(operation);
  Sync();
  return true;
}

// Opens the record picked in the fragment search and returns true only if it was read. It works
// only in the two search states and with a search service set; a cancelled choice and position 0
// both count as no choice. It doesn't call Sync itself.
bool CatalogueWindow::OpenFragment() {
  const FormState state = controller_.State();
  if (!setup_.services.FragmentSearch ||
      (state != FormState::Search && state != FormState::TypedSearch))
    return false;
  const std::optional<uint32_t> position = setup_.services.FragmentSearch(this);
  if (!position || *position == 0) return false;
  // The lock is released while the view still stands on the old record, before the position is
  // moved.
  controller_.UnlockShownRecord();
  TVAccess& view = controller_.View();
  view.SetPosition(*position);
  // GetDirect reads the record at the position just set; a result other than 0 means it failed,
  // and nothing is opened.
  if (view.GetDirect() != 0) return false;
  controller_.OpenListRecord();
  return true;
}

// Sync has to run before the list is filled and focused, because it applies the list's enabled
// state and a disabled widget can't take the focus.
void CatalogueWindow::OpenListOnCurrentKey() {
  controller_.StartSearch();
  Sync();
  list_->ShowList(0, QString(), int16_t(controller_.View().IndexNumber()));
  list_->SetFocus();
}

// Handles key presses for the whole window and the entry into a search field. Entering a field
// tells the controller which key is searched, empties the field and shows the list from the start
// of that key. The focus event then goes on to the base class, so the field still receives it.
bool CatalogueWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress)
    return PreviewKey(watched, static_cast<QKeyEvent*>(event)->key());
  if (event->type() == QEvent::FocusIn) {
    for (size_t key = 0; key < searchFields_.size(); ++key) {
      if (watched != searchFields_[key]) continue;
      controller_.SearchFieldEntered(int(key));
      searchFields_[key]->clear();
      list_->ShowList(0, QString(), int16_t(key));
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void CatalogueWindow::closeEvent(QCloseEvent* event) {
  controller_.AskSavePendingEdit();
  // A save the catalogue refused keeps the window open with what was typed.
  const FormState state = controller_.State();
  // Still being in New or Edit with the lock held after the question means the edit was not
  // finished, so the close is refused and the display refreshed.
  if (controller_.LockHeld() && (state == FormState::New || state == FormState::Edit)) {
    Sync();
    event->ignore();
    return;
  }
  controller_.UnlockShownRecord();
  QMainWindow::closeEvent(event);
}

void CatalogueWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !mdiConnected_) {
    // Connected once: a lambda connection is never unique, and each show would add one more.
    mdiConnected_ = true;
    if (QMdiArea* area = sub->mdiArea()) {
      // Inside the main window the subwindow's activation counts; another subwindow taking it
      // over is a deactivation, the main window losing it (a dialog) is none.
      connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* active) {
        if (active == sub) {
          FormActivate();
        } else if (active) {
          Deactivated();
        }
      });
    }
  }
  // FormShow resets the controller, so it runs at the first show only; hiding and showing again
  // keeps the record and state.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void CatalogueWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Minimising counts as leaving the window, whether the window itself or the frame around it is
  // minimised.
  const bool minimised =
      event->type() == QEvent::WindowStateChange &&
      (windowState() & Qt::WindowMinimized || (parentWidget() && parentWidget()->isMinimized()));
  const bool mdi = qobject_cast<QMdiSubWindow*>(parentWidget()) != nullptr;
  // Only for use outside an MDI area, where showEvent's connection does this job. A modal dialog
  // taking the activation is not a deactivation, otherwise the window's own question would trigger
  // another one.
  const bool deactivated = !mdi && event->type() == QEvent::ActivationChange && !isActiveWindow() &&
                           !QApplication::activeModalWidget();
  if (!mdi && event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
  if (minimised || deactivated) Deactivated();
}

void CatalogueWindow::focusInEvent(QFocusEvent* event) {
  QMainWindow::focusInEvent(event);
  // Before the first show the key is left untaken, because FormShow picks it up after its Reset.
  if (shown_) ShowPendingKey();
}

// The question asked here can itself shift the activation and lead back into this method; asking_
// makes such a nested call return at once instead of asking twice.
void CatalogueWindow::Deactivated() {
  if (asking_) return;
  asking_ = true;
  FormDeactivate();
  asking_ = false;
}

// Without a rights service the answer is false, so the window is not restricted.
bool CatalogueWindow::Rights() const {
  return setup_.services.ReadOnlyRights && setup_.services.ReadOnlyRights();
}

// Rights are set before the reset, and the pending key comes last so that the reset can't undo it.
// The focus goes to the toolbar, since a search field receiving it would start a search through
// eventFilter.
void CatalogueWindow::FormShow() {
  controller_.SetReadOnlyRights(Rights());
  controller_.Reset();
  Sync();
  toolbar_->setFocus();
  ShowPendingKey();
}

void CatalogueWindow::FormActivate() {
  const bool rights = Rights();
  // Rights are asked for again at each activation, but the controller is told only about a change.
  if (rights != controller_.ReadOnlyRights()) controller_.SetReadOnlyRights(rights);
  Sync();
  ShowPendingKey();
}

// An empty key or a missing service means nothing is waiting, and the shown record stays as it is.
void CatalogueWindow::ShowPendingKey() {
  const QString key = setup_.services.TakeOpenAtKey ? setup_.services.TakeOpenAtKey() : QString();
  if (key.isEmpty()) return;
  controller_.ShowOpenAtKey(key);
  Sync();
}

// Titled with the member's fixed caption, not with controller_.Caption(), which can be running in
// the window title.
bool CatalogueWindow::AskWarning(const QString& text) {
  return masterdata::AskWarning(controller_.Member().caption, text);
}

void CatalogueWindow::Warn(const QString& text) {
  masterdata::Warn(controller_.Member().caption, text);
}

void CatalogueWindow::Error(const QString& text) {
  masterdata::Error(controller_.Member().caption, text);
}

void CatalogueWindow::Inform(const QString& text) {
  masterdata::Inform(controller_.Member().caption, text);
}

void CatalogueWindow::SetHint(const QString& text) {
  SendHint(this, text);
}

void CatalogueWindow::BringToFront() {
  BringWindowToFront(this);
}

}  // namespace masterdata
