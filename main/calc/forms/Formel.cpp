/*
 * Runs the formula dialog, which searches, shows, edits and deletes formula records and, in pick
 * mode, turns a chosen one into a calculated result line. changeToolbar moves it between its
 * states and sets the mode flags, buttons and write protection that the event handlers rely on.
 * formelAccess_ holds the shown record and feeds the list, while ufor_ does side lookups so that
 * the shown record stays in place. A pick runs from ListChosen through SuchOK and Formel_Aufloesen
 * to RechneMemo, and UebernahmeButtonClick stores the line.
 */
#include "calc/forms/Formel.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTextCursor>
#include <QVBoxLayout>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "FormPosi.h"
#include "MessageService.h"
#include "RecordListKinds.h"
#include "calc/core/MeasurementLanguage.h"
#include "calc/forms/VarEin.h"
#include "projectdata/core/FieldReads.h"

using calc::FormulaKonto;
using calc::FormulaRecord;
using calc::FormulaResolver;

namespace {

const QString kCaption = QStringLiteral("Formelverwaltung");
// Pixels the window gets shorter for a radiator, whose sub-formula rows are hidden.
constexpr int kRadiatorLower = 120;

// The position of the list's current row; 0 without one.
uint32_t CurrentRowPosition(const TBTR_ListBox& list) {
  const int line = list.CurrentLine();
  const std::vector<TListRow>& rows = list.Rows();
  // A position of 0 stands for no row, and both callers stop on it.
  if (line < 0 || line >= int(rows.size())) return 0;
  return rows[size_t(line)].Position;
}

using projects::fields::Text;

// A focus that the user moved, not one the window got back from a box or a popup.
bool MovedFocus(const QEvent* event) {
  // The cast is unchecked, so callers have to test for a focus event first; eventFilter does so by
  // the order of its conditions.
  const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

TFormelForm::TFormelForm(TFormelFormServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("FormelForm"));
  setWindowTitle(kCaption);
  setProperty("HelpContext", 6400);
  position_ = new TFormPosition(this);
  position_->setObjectName(QStringLiteral("FormPosition1"));
  position_->SetIniFileName(services_.SettingsIniFile);
  position_->SetBereich(kCaption);
  // The widgets have to exist before the tables are opened, because a failed open disables two of
  // the buttons. Both views must open for opened_ to become true; the methods that read or write
  // records check it.
  BuildWindow();
  resolver_.Ask = [this](const FormulaResolver::Question& q) { return AskValue(q); };
  formelAccess_.SetTableName("FOR_Table");
  ufor_.SetTableName("FOR_Table");
  if (services_.Controll)
    opened_ = services_.Controll->OpenTable(kTableFormula, formelAccess_) &&
              services_.Controll->OpenTable(kTableFormula, ufor_);
  if (!opened_)
    for (QPushButton* b : {neu_, suchen_}) b->setEnabled(false);
}

TFormelForm::~TFormelForm() {
  // The list lets go of the view before it closes.
  delete list_;
  // Deleting a child widget also takes it out of its parent's children, so the dialog's own
  // destructor does not delete it a second time.
  list_ = nullptr;
  formelAccess_.Close();
  ufor_.Close();
}

// Has to be set before the dialog is shown, since showEvent chooses the starting state by it.
void TFormelForm::SetPickMode(bool on) {
  pickMode_ = on;
}

// Stays empty until a calculation is taken over, and showEvent empties it again; a cancelled pick
// therefore yields an empty line.
const QString& TFormelForm::ResultLine() const {
  return resultLine_;
}

// ---- The window

void TFormelForm::BuildWindow() {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  panel1_ = new QFrame(this);
  panel1_->setObjectName(QStringLiteral("Panel1"));
  panel1_->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(panel1_);
  grid->setContentsMargins(6, 6, 6, 5);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);

  suchPanel_ = new QFrame(panel1_);
  suchPanel_->setObjectName(QStringLiteral("SuchPanel"));
  suchPanel_->setFrameShape(QFrame::StyledPanel);
  suchPanel_->setAutoFillBackground(true);
  auto* search = new QHBoxLayout(suchPanel_);
  search->setContentsMargins(4, 3, 4, 3);
  suchNr_ = new QLineEdit(suchPanel_);
  suchNr_->setObjectName(QStringLiteral("SuchNrEdit"));
  suchNr_->setMaxLength(5);
  suchNr_->setFixedWidth(90);
  suchKey_ = new QLineEdit(suchPanel_);
  suchKey_->setObjectName(QStringLiteral("SuchKeyEdit"));
  // The field holds 30 characters; more would be cut without a word.
  suchKey_->setMaxLength(30);
  search->addWidget(new QLabel(QStringLiteral("Nummer:"), suchPanel_));
  search->addWidget(suchNr_);
  search->addSpacing(8);
  search->addWidget(new QLabel(QStringLiteral("Suchbeg.:"), suchPanel_));
  search->addWidget(suchKey_, 1);

  transfer_ = new QCheckBox(QStringLiteral("Berechnung übertragen"), panel1_);
  transfer_->setObjectName(QStringLiteral("B_OK"));
  radiator_ = new QCheckBox(QStringLiteral("Heizkörper"), panel1_);
  radiator_->setObjectName(QStringLiteral("CB_HeizK"));
  auto* boxes = new QVBoxLayout;
  boxes->addWidget(transfer_);
  boxes->addWidget(radiator_);

  bez_ = new QLineEdit(panel1_);
  bez_->setObjectName(QStringLiteral("Edit_Bez"));
  bez_->setMaxLength(40);
  formel_ = new QLineEdit(panel1_);
  formel_->setObjectName(QStringLiteral("Edit_Formel"));
  formel_->setMaxLength(60);

  grid->addWidget(suchPanel_, 0, 0, 1, 2);
  grid->addLayout(boxes, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Bez.:"), panel1_), 1, 0);
  grid->addWidget(bez_, 1, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Formel:"), panel1_), 2, 0);
  grid->addWidget(formel_, 2, 1, 1, 2);

  subRows_ = new QWidget(panel1_);
  auto* rows = new QGridLayout(subRows_);
  rows->setContentsMargins(0, 4, 0, 0);
  rows->setHorizontalSpacing(6);
  rows->setVerticalSpacing(2);
  const char* const labels[] = {"Unterformeln:", "Nr.", "Var.", "Formel"};
  for (size_t i = 0; i < subLabels_.size(); ++i)
    subLabels_[i] = new QLabel(QString::fromUtf8(labels[i]), subRows_);
  rows->addWidget(subLabels_[0], 0, 0);
  // Labels 2 and 1 swap places here to stand over the variable and number columns of the rows
  // below.
  rows->addWidget(subLabels_[2], 0, 1);
  rows->addWidget(subLabels_[1], 0, 2);
  rows->addWidget(subLabels_[3], 0, 3);
  // Sub-formulas count from 1, with grid row 0 taken by the headings; the arrays count from 0,
  // hence the k - 1.
  for (int k = 1; k <= calc::kSubFormulas; ++k) {
    const QString n = QString::number(k);
    auto* v = new QLineEdit(subRows_);
    v->setObjectName(QStringLiteral("Edit_V") + n);
    v->setMaxLength(1);
    v->setFixedWidth(30);
    auto* f = new QLineEdit(subRows_);
    f->setObjectName(QStringLiteral("Edit_F") + n);
    f->setMaxLength(6);
    f->setFixedWidth(70);
    auto* uf = new QLineEdit(subRows_);
    uf->setObjectName(QStringLiteral("Edit_UF") + n);
    uf->setMaxLength(60);
    // This text is looked up by LeseUF from the number beside it. Click focus still allows
    // selecting it, while Tab passes it by.
    uf->setReadOnly(true);
    uf->setFocusPolicy(Qt::ClickFocus);
    vars_[size_t(k - 1)] = v;
    numbers_[size_t(k - 1)] = f;
    subTexts_[size_t(k - 1)] = uf;
    rows->addWidget(v, k, 1);
    rows->addWidget(f, k, 2);
    rows->addWidget(uf, k, 3);
    // Leaving the number field is what starts that lookup, see eventFilter.
    f->installEventFilter(this);
  }
  rows->setColumnStretch(3, 1);
  grid->addWidget(subRows_, 3, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  root->addWidget(panel1_);

  // The calculation panel and the list share the middle; neither shown leaves it empty.
  auto* body = new QVBoxLayout;
  body->setContentsMargins(0, 0, 0, 0);
  rechPanel_ = new QFrame(this);
  rechPanel_->setObjectName(QStringLiteral("RechPanel"));
  rechPanel_->setFrameShape(QFrame::StyledPanel);
  auto* rech = new QVBoxLayout(rechPanel_);
  rech->setContentsMargins(6, 6, 6, 6);
  memo_ = new QPlainTextEdit(rechPanel_);
  memo_->setObjectName(QStringLiteral("Memo1"));
  rech->addWidget(memo_);
  list_ = new TBTR_ListBox(this);
  list_->Firm = services_.Controll ? &services_.Controll->Firm().Settings : nullptr;
  list_->setObjectName(QStringLiteral("FORListe"));
  body->addWidget(rechPanel_, 1);
  body->addWidget(list_, 1);
  body->addStretch(0);
  root->addLayout(body, 1);

  auto* toolbar = new QFrame(this);
  toolbar->setObjectName(QStringLiteral("ToolbarPanel"));
  toolbar->setFrameShape(QFrame::StyledPanel);
  toolbar->setFocusPolicy(Qt::ClickFocus);
  auto* tools = new QHBoxLayout(toolbar);
  tools->setContentsMargins(4, 3, 4, 3);
  auto button = [&](const char* text, const char* hint, const char* name) {
    auto* b = new QPushButton(QString::fromUtf8(text), toolbar);
    b->setObjectName(QString::fromUtf8(name));
    b->setToolTip(QString::fromUtf8(hint));
    b->setAutoDefault(false);
    // Toolbar buttons take no focus, so that clicking one leaves no field.
    b->setFocusPolicy(Qt::NoFocus);
    tools->addWidget(b);
    return b;
  };
  neu_ = button("&Neuanlegen", "Formel neu anlegen!", "NeuButton");
  speichern_ = button("&Speichern", "Formel speichern!", "SpeicherButton");
  loeschen_ = button("&Löschen", "Angezeigte Formel löschen!", "LoeschButton");
  uebernehmen_ = button("&Übernehmen", "Berechnung übernehmen!", "UebernahmeButton");
  suchen_ = button("&Suchen", "Formel suchen!", "SuchButton");
  tools->addStretch(1);
  beenden_ = button("B&eenden", "Programm beenden!", "BeendeButton");
  beenden_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  root->addWidget(toolbar);

  status_ = new QStatusBar(this);
  status_->setObjectName(QStringLiteral("StatusBar1"));
  status_->setSizeGripEnabled(false);
  root->addWidget(status_);

  connect(neu_, &QPushButton::clicked, this, [this] { NeuButtonClick(); });
  connect(speichern_, &QPushButton::clicked, this, [this] { SpeicherButtonClick(); });
  connect(loeschen_, &QPushButton::clicked, this, [this] { LoeschButtonClick(); });
  connect(uebernehmen_, &QPushButton::clicked, this, [this] { UebernahmeButtonClick(); });
  connect(suchen_, &QPushButton::clicked, this, [this] { SuchButtonClick(); });
  connect(beenden_, &QPushButton::clicked, this, [this] { BeendeButtonClick(); });
  // clicked and textEdited report user action alone. Setting the box in showEvent or the fields in
  // FormUpDate thus starts neither a change of kind nor a new search.
  connect(radiator_, &QCheckBox::clicked, this, [this] { CB_HeizKClick(); });
  connect(suchNr_, &QLineEdit::textEdited, this, [this] { NumberChanged(); });
  connect(suchKey_, &QLineEdit::textEdited, this, [this] { KeyChanged(); });
  // Unlike those, textChanged also fires for text set by the program, so filling the memo
  // calculates at once; AskValue blocks the signal where that is not wanted.
  connect(memo_, &QPlainTextEdit::textChanged, this, [this] { RechneMemo(); });
  for (QWidget* w : {static_cast<QWidget*>(suchNr_), static_cast<QWidget*>(suchKey_),
                     static_cast<QWidget*>(bez_), static_cast<QWidget*>(list_->ListBox())})
    w->installEventFilter(this);

  list_->OnClick = [this](TBTR_ListBox&) { ListClicked(); };
  list_->OnDblClick = [this](TBTR_ListBox&) {
    // eventFilter notes an Enter key press before the list reports the choice. The flag is read
    // and cleared in one go, so a later double click is not taken for Enter.
    const bool enter = enterInList_;
    enterInList_ = false;
    ListChosen(enter);
  };
  list_->OnKeyDown = [this](QWidget*, int& key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Escape && searchMode_) EscapeInSearch();
  };

  rechPanel_->hide();
  list_->hide();
  resize(600, 560);
  // Comes last, because it touches the list, the panels and the buttons created above.
  changeToolbar(kIdle);
}

void TFormelForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous event comes from the window system, for instance after minimizing; the user's
  // work then has to stay as it is.
  if (event->spontaneous()) return;
  position_->RestorePosition();
  resultLine_.clear();
  kind_ = QStringLiteral("F");
  radiator_->setChecked(false);
  radiator_->show();
  // No resizing yet: the height to go back to is recorded at the end of this method, after the
  // stored position has been restored.
  ApplyKindLayout(false);
  if (opened_) {
    list_->SetBTR_Access(&formelAccess_);
    ShowListFrom(QString(), 0);
  }
  rechPanel_->hide();
  // Picking starts right in the search with the list open; managing starts idle, as does a dialog
  // whose tables did not open.
  if (pickMode_ && opened_) {
    changeToolbar(kSearch);
    list_->show();
    suchNr_->setFocus();
  } else {
    list_->hide();
    changeToolbar(kIdle);
  }
  shownHeight_ = height();
}

void TFormelForm::done(int result) {
  // A radiator may have shortened the window. Going back to the height at showing, say from 440 to
  // 560, before saving keeps the shorter one out of the stored position. accept() and reject()
  // both pass through here.
  if (shownHeight_ > 0) resize(width(), shownHeight_);
  position_->SavePosition();
  QDialog::done(result);
}

void TFormelForm::keyPressEvent(QKeyEvent* event) {
  // Enter presses no button of the window.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

bool TFormelForm::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == list_->ListBox()) {
    if (type == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Enter in the list is a choice during a search and is remembered for OnDblClick; outside a
      // search it is swallowed.
      enterInList_ = searchMode_ && (key == Qt::Key_Return || key == Qt::Key_Enter);
      if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !searchMode_) return true;
    }
    return QDialog::eventFilter(watched, event);
  }
  if (watched == suchNr_ || watched == suchKey_) {
    // 0 is the number field and 1 the search term; the same value is handed on as the list's sort
    // key.
    const int key = watched == suchNr_ ? 0 : 1;
    // A focus that merely returns from a message box must not restart the search, as that would
    // clear what was typed.
    if (type == QEvent::FocusIn && searchMode_ && MovedFocus(event)) SearchFieldEntered(key);
    if (type == QEvent::FocusOut && watched == suchNr_ && newMode_ && MovedFocus(event))
      SuchNrEditExit();
    if (type == QEvent::KeyPress && SearchFieldKey(static_cast<QKeyEvent*>(event)->key(), key))
      return true;
    return QDialog::eventFilter(watched, event);
  }
  // The description field doubles as the place to page through the records, except while a new one
  // is being entered.
  if (watched == bez_ && type == QEvent::KeyPress && !newMode_) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_End ||
        key == Qt::Key_Home) {
      Browse(key);
      return true;
    }
  }
  // Leaving a number field looks up its sub-formula. The event is not consumed, so the field still
  // handles its loss of focus.
  for (int k = 1; k <= calc::kSubFormulas; ++k)
    if (watched == Edit_F(k) && type == QEvent::FocusOut && MovedFocus(event)) LeseUF(k);
  return QDialog::eventFilter(watched, event);
}

// ---- States

void TFormelForm::changeToolbar(State state) {
  // Starts from the locked state without new mode; the branches below open up what the wanted
  // state needs. A caller that sets fields writable itself has to do so after this call.
  newMode_ = false;
  SetReadOnlyFields(true);
  state_ = state;
  const bool idle = state == kIdle, shown = state == kShown, searching = state == kSearch,
             entering = state == kNew, taking = state == kTakeOver;
  neu_->setVisible(idle || shown);
  suchen_->setVisible(idle || shown);
  loeschen_->setVisible(shown);
  speichern_->setVisible(shown || entering);
  uebernehmen_->setVisible(taking);
  beenden_->setVisible(true);
  speichern_->setEnabled(true);

  QPalette face = palette();
  face.setColor(QPalette::Window,
                searching ? QColor(Qt::yellow) : palette().color(QPalette::Button));
  suchPanel_->setPalette(face);

  searchMode_ = searching;
  // The list is hidden here but not shown: callers entering the search call show() themselves. In
  // the same way the calculation panel is shown below and hidden by callers.
  if (!searching) list_->hide();
  if (shown || entering || taking) rechPanel_->show();
  if (shown) SetReadOnlyFields(false);
  // Both search fields are emptied, so text needed afterwards has to be set after the change of
  // state. Description and formula stay locked during a search.
  if (searching) {
    suchNr_->clear();
    suchKey_->clear();
    suchNr_->setReadOnly(false);
    suchKey_->setReadOnly(false);
  }
  if (entering) {
    SetReadOnlyFields(false);
    newMode_ = true;
    // Showing a cleared buffer is what empties the form. The number comes afterwards, since
    // FormUpDate would overwrite it; radiators get no proposal.
    formelAccess_.Clear();
    FormUpDate();
    if (kind_ == u"F") suchNr_->setText(ProposedNumber());
    suchNr_->setFocus();
  }
}

void TFormelForm::SetReadOnlyFields(bool readOnly) {
  // Covers the four main fields; the sub-formula rows are not locked here.
  for (QLineEdit* e : {suchNr_, suchKey_, bez_, formel_}) e->setReadOnly(readOnly);
}

QString TFormelForm::ShownKonto() const {
  return FormulaKonto(kind_, kind_ == u"F" ? suchNr_->text().trimmed() : suchNr_->text());
}

// Clears the widgets alone; the record in formelAccess_ is left untouched.
void TFormelForm::EmptyFields() {
  for (QLineEdit* e : {suchNr_, suchKey_, bez_, formel_}) e->clear();
  for (int k = 1; k <= calc::kSubFormulas; ++k)
    for (QLineEdit* e : {Edit_V(k), Edit_F(k), Edit_UF(k)}) e->clear();
  transfer_->setChecked(false);
}

// ---- Showing a record

void TFormelForm::FormUpDate() {
  // Shows what the view's buffer holds without reading the file, so callers position or clear
  // formelAccess_ first.
  const FormulaRecord r = calc::FormulaFromBuffer(formelAccess_);
  formel_->setText(r.formula);
  bez_->setText(r.description);
  suchKey_->setText(r.key);
  // The number has to be in place before the LeseUF calls below, which compare the sub-formulas
  // with it.
  suchNr_->setText(r.number);
  if (kind_ != u"F") return;
  transfer_->setChecked(r.transferCalculation);
  for (int k = 1; k <= calc::kSubFormulas; ++k) {
    Edit_V(k)->setText(Text(formelAccess_, ("IF_Variable_" + std::to_string(k)).c_str()));
    Edit_F(k)->setText(Text(formelAccess_, ("IF_FormelNr_" + std::to_string(k)).c_str()));
  }
  // A second loop, so that the rows are filled before a lookup can open a message box or move the
  // focus.
  for (int k = 1; k <= calc::kSubFormulas; ++k) LeseUF(k);
}

// Brings row k's formula text in line with its number. It reads through ufor_ and so leaves the
// shown record alone.
void TFormelForm::LeseUF(int k) {
  QLineEdit* number = Edit_F(k);
  QLineEdit* text = Edit_UF(k);
  if (number->text().isEmpty()) {
    text->clear();
    return;
  }
  // A formula must not contain itself: with formula 12 shown, a 12 in a row brings the warning and
  // the focus goes back to it, unless a search is running.
  if (number->text().trimmed() == suchNr_->text().trimmed()) {
    Warn(QStringLiteral("Hauptformel kann nicht zugewiesen werden!!!"));
    if (!searchMode_) number->setFocus();
    return;
  }
  if (opened_) {
    if (const auto found = calc::ReadFormula(ufor_, QStringLiteral("F"), number->text())) {
      number->setText(number->text().trimmed());
      text->setText(found->formula.trimmed());
    } else {
      // An unknown number is removed together with its text, so the row does not point to a
      // missing formula.
      number->clear();
      text->clear();
    }
  }
  // The number is tested again because the lookup may just have emptied it; a row left without a
  // number needs no variable.
  if (Edit_V(k)->text().isEmpty() && !number->text().isEmpty()) {
    Warn(QStringLiteral("Variable eintragen!!!"));
    Edit_V(k)->setFocus();
  }
}

// ---- Search

void TFormelForm::ShowListFrom(const QString& start, int key) {
  // Formulas use the letter O for the list's kind but F for the records to show; radiators use H
  // for both.
  list_->SetListKind(kind_ == u"H" ? 'H' : 'O');
  list_->ShowList(kind_ == u"H" ? 'H' : 'F', start, int16_t(key));
}

void TFormelForm::SuchButtonClick() {
  if (!opened_) return;
  EmptyFields();
  rechPanel_->hide();
  list_->show();
  changeToolbar(kSearch);
  const QString number = suchNr_->text().trimmed();
  ShowListFrom(number.isEmpty() ? QString() : ShownKonto(), 0);
  suchNr_->setReadOnly(false);
  suchNr_->setFocus();
}

void TFormelForm::NumberChanged() {
  if (!searchMode_) return;
  // Typing moves the start of the list to the entered number; an emptied field shows it from the
  // beginning.
  const QString number = suchNr_->text().trimmed();
  ShowListFrom(number.isEmpty() ? QString() : ShownKonto(), 0);
}

void TFormelForm::KeyChanged() {
  if (searchMode_) ShowListFrom(suchKey_->text(), 1);
}

void TFormelForm::SearchFieldEntered(int key) {
  list_->show();
  // The change of state empties both search fields, so going from one to the other begins a new
  // search in that field's sort order.
  changeToolbar(kSearch);
  ShowListFrom(QString(), key);
}

void TFormelForm::EscapeInSearch() {
  // Picking begins in the search, so leaving it there means leaving the dialog; the manager goes
  // back to idle.
  if (pickMode_) {
    reject();
    return;
  }
  changeToolbar(kIdle);
}

// Tells whether the key was used up. Escape has to be, or the dialog would go on to handle it and
// close.
bool TFormelForm::SearchFieldKey(int key, int field) {
  if (!searchMode_) return false;
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      ListChosen(false);
      return true;
    case Qt::Key_Escape:
      EscapeInSearch();
      return true;
    case Qt::Key_Up:
      if (field != 0) return false;
      // The Tab reason makes this count as a focus moved by the user, so eventFilter starts the
      // search of the other field.
      suchKey_->setFocus(Qt::TabFocusReason);
      return true;
    case Qt::Key_Down:
      if (field != 1) return false;
      suchNr_->setFocus(Qt::TabFocusReason);
      return true;
    case Qt::Key_F3:
      list_->SetFocus();
      return true;
    default:
      return false;
  }
}

void TFormelForm::ListClicked() {
  // A single click previews the record while the search goes on; ListChosen is the step that ends
  // it.
  if (!searchMode_) return;
  const uint32_t position = CurrentRowPosition(*list_);
  if (position == 0) return;
  formelAccess_.SetPosition(position);
  if (formelAccess_.GetDirect() == 0) FormUpDate();
}

void TFormelForm::ListChosen(bool fromEnter) {
  if (!searchMode_) return;
  const uint32_t position = CurrentRowPosition(*list_);
  if (position == 0) return;
  formelAccess_.SetPosition(position);
  if (formelAccess_.GetDirect() != 0) return;
  const QString number = calc::FormulaFromBuffer(formelAccess_).number;
  suchNr_->setText(number);
  // Reads the record anew by its number and switches to the shown or take-over state.
  SuchOK(number, 0);
  // The shown state has just made the fields writable. The number is locked again, because saving
  // and deleting find the record by it.
  suchNr_->setReadOnly(true);
  // Lands in the description field, where the paging keys work.
  if (fromEnter && !pickMode_) bez_->setFocus();
}

// Loads the first record at or behind the given key and shows it: a number that does not exist
// leads to the next record of the same kind. Without a hit the form and its state remain
// unchanged.
void TFormelForm::SuchOK(const QString& text, int key) {
  if (!opened_) return;
  TVAccess& view = formelAccess_;
  view.Clear();
  view.SetIndexNumber(key);
  const QString trimmed = text.trimmed();
  if (key == 1)
    view.SetFieldValue("Key", trimmed.toStdString());
  else
    view.SetFieldValue("Konto", FormulaKonto(kind_, trimmed).toStdString());
  view.SetFieldValue("KZ", kind_.toStdString());
  // A record of another kind behind the last one of this kind is no hit.
  if (view.GetGreaterOrEqual() != 0 || Text(view, "KZ") != kind_) return;
  FormUpDate();
  suchKey_->setText(calc::FormulaFromBuffer(view).key);
  newMode_ = false;
  // Picking goes straight on to resolving the formula, while the manager opens the record for
  // editing.
  if (pickMode_) {
    changeToolbar(kTakeOver);
    Formel_Aufloesen();
  } else {
    changeToolbar(kShown);
  }
}

// ---- Browsing

void TFormelForm::Browse(int key) {
  if (!opened_) return;
  TVAccess& view = formelAccess_;
  view.Clear();
  view.SetIndexNumber(0);
  view.SetFieldValue("KZ", kind_.toStdString());
  view.SetFieldValue("Konto", ShownKonto().toStdString());
  // Previous and next count from the view's place in the index, so the shown record is read again
  // first. If it is not found, the page keys do nothing, but Home and End still work.
  const bool haveShown = view.GetEqual() == 0;
  const uint32_t shown = haveShown ? view.Position() : 0;
  int16_t status = 0;
  switch (key) {
    case Qt::Key_PageUp:
      status = haveShown ? view.GetPrevious() : -1;
      break;
    case Qt::Key_PageDown:
      status = haveShown ? view.GetNext() : -1;
      break;
    case Qt::Key_Home:
      // The first and last record of the window's kind: the file holds other kinds too.
      view.Clear();
      view.SetFieldValue("KZ", kind_.toStdString());
      view.SetFieldValue("Konto", std::string());
      status = view.GetGreaterOrEqual();
      break;
    case Qt::Key_End:
      view.Clear();
      // The mirror image of Home: from a key at the far end of this kind, the search goes
      // backwards to its last record.
      view.SetFieldValue("KZ", kind_.toStdString());
      view.SetFieldValue("Konto", FarListKey().toStdString());
      status = view.GetLessOrEqual();
      break;
    default:
      return;
  }
  // Paging past the last formula can succeed and yet deliver a radiator, so the kind is checked
  // besides the status.
  if (status != 0 || Text(view, "KZ") != kind_) {
    // Nothing of this kind there: the shown record stays.
    if (haveShown) {
      view.SetPosition(shown);
      view.GetDirect();
    }
    return;
  }
  searchMode_ = false;
  suchNr_->setText(calc::FormulaFromBuffer(view).number);
  FormUpDate();
}

// ---- New, save, delete

QString TFormelForm::ProposedNumber() {
  if (!opened_) return {};
  // Works on ufor_, because formelAccess_ holds the cleared buffer of the new record.
  TVAccess& view = ufor_;
  view.Clear();
  view.SetIndexNumber(0);
  view.SetFieldValue("KZ", std::string("F"));
  // Looks for the last number up to 99999 and proposes the one after it: 41 gives 42, and a failed
  // read gives 1.
  view.SetFieldValue("Konto", std::string("99999"));
  if (view.GetLessOrEqual() != 0) return QStringLiteral("1");
  const QString konto = Text(view, "Konto").trimmed();
  bool digits = !konto.isEmpty();
  for (QChar c : konto) digits = digits && c >= u'0' && c <= u'9';
  // A number with other characters cannot be counted up, so the field is left for the user to
  // fill.
  if (!digits) return {};
  return QString::number(konto.toLongLong() + 1);
}

void TFormelForm::NeuButtonClick() {
  if (!opened_) return;
  for (QLineEdit* e : {suchNr_, suchKey_, bez_, formel_}) e->clear();
  changeToolbar(kNew);
  suchNr_->setReadOnly(false);
}

// Checks through ufor_, which keeps the buffer of the record being entered.
bool TFormelForm::NumberTaken() {
  TVAccess& view = ufor_;
  view.Clear();
  view.SetIndexNumber(0);
  view.SetFieldValue("KZ", kind_.toStdString());
  view.SetFieldValue("Konto", ShownKonto().toStdString());
  return view.GetEqual() == 0;
}

void TFormelForm::SuchNrEditExit() {
  // The message box and setFocus below move the focus themselves; checkingNumber_ keeps that from
  // starting the check again.
  if (!newMode_ || checkingNumber_) return;
  checkingNumber_ = true;
  // Saving stays disabled until the number has passed, so an empty or used one leaves the button
  // off.
  speichern_->setEnabled(false);
  if (suchNr_->text().trimmed().isEmpty()) {
    Inform(QStringLiteral("Nummer darf nicht leer sein!"));
    suchNr_->setFocus();
  } else if (NumberTaken()) {
    Inform(QStringLiteral("Nummer schon angelegt!\r\nandere Nummer vergeben!"));
    suchNr_->setFocus();
  } else {
    speichern_->setEnabled(true);
  }
  checkingNumber_ = false;
}

void TFormelForm::SpeicherButtonClick() {
  if (!opened_) return;
  searchMode_ = false;
  if (suchNr_->text().trimmed().isEmpty()) return;
  TVAccess& view = formelAccess_;
  view.Clear();
  view.SetIndexNumber(0);
  view.SetFieldValue("KZ", kind_.toStdString());
  view.SetFieldValue("Konto", ShownKonto().toStdString());
  // Reading the record first puts it in the buffer, so fields that the form does not set keep
  // their values on an update.
  const bool exists = view.GetEqual() == 0;
  // Key 0 takes duplicates: a new record under a number in use would stand beside the old one.
  if (newMode_ && exists) {
    Inform(QStringLiteral("Nummer schon angelegt!\r\nandere Nummer vergeben!"));
    suchNr_->setFocus();
    return;
  }
  if (!exists) {
    // After a failed read the buffer is emptied, so the new record starts from blank fields and
    // its kind has to be set again.
    view.Clear();
    view.SetFieldValue("KZ", kind_.toStdString());
  }
  calc::SetLStringBytes(
      view, "Formel",
      calc::SignBytes(calc::FilterSZ(formel_->text().trimmed(), true), view.Converter()));
  view.SetFieldValue("Bezeichnung", bez_->text().toStdString());
  if (kind_ == u"F") {
    view.SetFieldValue("Kennung", std::string(transfer_->isChecked() ? "1" : "0"));
    for (int k = 1; k <= calc::kSubFormulas; ++k) {
      const std::string n = std::to_string(k);
      view.SetFieldValue("IF_Variable_" + n, Edit_V(k)->text().toStdString());
      if (!Edit_F(k)->text().trimmed().isEmpty() && !Edit_V(k)->text().trimmed().isEmpty())
        view.SetFieldValue("IF_FormelNr_" + n,
                           FormulaKonto(QStringLiteral("F"), Edit_F(k)->text()).toStdString());
    }
  }
  view.SetFieldValue("Konto", ShownKonto().toStdString());
  view.SetFieldValue("Key", suchKey_->text().toStdString());
  if (newMode_) {
    // A new entry with an empty formula is ended without inserting. After a failed insert the
    // state stays as it is, so the input is not lost.
    if (!formel_->text().isEmpty()) {
      const int16_t status = view.Insert();
      if (status != 0) {
        SaveFailed(status);
        return;
      }
    }
    changeToolbar(kIdle);
    return;
  }
  // Only a record read under the shown number is changed; a changed number finds none.
  const int16_t status = exists ? view.Update() : int16_t(4);
  if (status != 0) SaveFailed(status);
}

void TFormelForm::SaveFailed(int16_t status) {
  Warn(QStringLiteral("Fehler beim Speichern!? (Status %1)").arg(status));
}

void TFormelForm::SetDeleteColours(bool on) {
  const QList<QWidget*> fields = findChildren<QWidget*>();
  for (QWidget* w : fields) {
    if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QPlainTextEdit*>(w)) continue;
    if (on) {
      QPalette red = w->palette();
      red.setColor(QPalette::Base, QColor(255, 136, 136));
      w->setPalette(red);
    } else {
      // A default palette removes the widget's own colours, and it follows its parent's again.
      w->setPalette(QPalette());
    }
  }
}

void TFormelForm::LoeschButtonClick() {
  if (!opened_) return;
  // The fields turn red before the question, to show what is about to go, and are reset below for
  // either answer.
  SetDeleteColours(true);
  const MessageAnswer answer = CurrentMessageService().Ask(
      MessageKind::Warning, kCaption, QStringLiteral("Formel löschen!?"), MessageButtons::YesNo,
      MessageAnswer::No);
  if (answer == MessageAnswer::Yes) {
    TVAccess& view = formelAccess_;
    view.Clear();
    view.SetIndexNumber(0);
    view.SetFieldValue("KZ", kind_.toStdString());
    view.SetFieldValue("Konto", ShownKonto().toStdString());
    // The record is fetched by its shown number first; if that fails, Delete is not called and the
    // same warning appears.
    if (view.GetEqual() != 0 || view.Delete() != 0) Warn(QStringLiteral("Fehler beim löschen!?"));
    view.Clear();
    suchNr_->clear();
    FormUpDate();
    changeToolbar(kIdle);
  }
  SetDeleteColours(false);
}

void TFormelForm::BeendeButtonClick() {
  // During a search or a new entry the button gives up just that and returns to idle; a second
  // click closes the dialog.
  if (list_->isVisible() || newMode_) {
    searchMode_ = false;
    for (QLineEdit* e : {suchNr_, suchKey_, bez_, formel_}) e->clear();
    changeToolbar(kIdle);
    return;
  }
  reject();
}

// ---- The kind

void TFormelForm::ApplyKindLayout(bool resizeWindow) {
  const bool formula = kind_ == u"F";
  subRows_->setVisible(formula);
  transfer_->setVisible(formula);
  // Formula numbers take five characters, radiator numbers ten; shortening the limit also cuts
  // text already in the field.
  suchNr_->setMaxLength(formula ? 5 : 10);
  // Calculated from the height at showing rather than the present one, so repeated switching does
  // not add up: 560 becomes 440 and then 560 again.
  if (resizeWindow && shownHeight_ > 0)
    resize(width(), formula ? shownHeight_ : shownHeight_ - kRadiatorLower);
}

void TFormelForm::CB_HeizKClick() {
  // A shown record belongs to the old kind, so the form and the buffer are emptied around the
  // switch before the list is filled for the new one.
  EmptyFields();
  kind_ = radiator_->isChecked() ? QStringLiteral("H") : QStringLiteral("F");
  formelAccess_.Clear();
  suchNr_->clear();
  FormUpDate();
  ApplyKindLayout(true);
  if (pickMode_) {
    rechPanel_->hide();
    list_->show();
    changeToolbar(kSearch);
  } else {
    changeToolbar(kIdle);
  }
  if (opened_) ShowListFrom(QString(), 0);
  // Picking goes on in the number field; otherwise the toolbar panel takes the focus, so that no
  // input field has it.
  if (pickMode_)
    suchNr_->setFocus();
  else
    findChild<QFrame*>(QStringLiteral("ToolbarPanel"))->setFocus();
}

// ---- Resolution

FormulaRecord TFormelForm::ShownRecord() const {
  // Collects what the form shows instead of reading the file, so the sub-formula texts are those
  // LeseUF put there.
  FormulaRecord r;
  r.kind = kind_;
  r.number = suchNr_->text().trimmed();
  r.key = suchKey_->text().trimmed();
  r.description = bez_->text();
  r.formula = formel_->text();
  if (kind_ == u"F") {
    r.transferCalculation = transfer_->isChecked();
    for (int k = 1; k <= calc::kSubFormulas; ++k)
      r.subs[size_t(k - 1)] = {Edit_V(k)->text().trimmed(), Edit_F(k)->text().trimmed(),
                               Edit_UF(k)->text().trimmed()};
  }
  return r;
}

void TFormelForm::Formel_Aufloesen() {
  changeToolbar(kTakeOver);
  memo_->setFocus();
  memo_->clear();
  // Kept as a member, because UebernahmeButtonClick needs the record for the result line.
  record_ = ShownRecord();
  // Resolving can call AskValue along the way, which opens an input window and, for row 0, writes
  // to the memo.
  const FormulaResolver::Resolution r = resolver_.Resolve(record_);
  if (kind_ == u"F")
    for (int k = 1; k <= calc::kSubFormulas; ++k)
      if (!record_.subs[size_t(k - 1)].text.isEmpty())
        Edit_UF(k)->setText(r.subTexts[size_t(k - 1)]);
  changeToolbar(kTakeOver);
  memo_->setPlainText(r.expression);
  memo_->moveCursor(QTextCursor::End);
  // Filling the memo has already calculated once, but moving the cursor dropped a selection set by
  // that run; this call sets it again.
  RechneMemo();
}

FormulaResolver::Answer TFormelForm::AskValue(const FormulaResolver::Question& q) {
  // The row's field: the sub-formula's text, or the expression in the calculation panel.
  QWidget* over = q.row == 0 ? static_cast<QWidget*>(memo_) : Edit_UF(q.row);
  if (q.row == 0) {
    // The text still has open values at this point; with the signal blocked it is not calculated
    // yet.
    const QSignalBlocker quiet(memo_);
    memo_->setPlainText(q.text);
  }
  // exec() runs its own event loop, in which the entry window can be destroyed along with its
  // parent. The guarded pointer then becomes null, and a default answer goes back.
  QPointer<TFormelEin> entry = new TFormelEin(this);
  entry->SetMode(q.row == 0 ? 'M' : 'E');
  entry->SetText(q.text);
  entry->SetSelection(q.selectionStart, q.selectionLength);
  entry->setFont(over->font());
  // The entry window covers the field it asks about, in the same font; beside a sub-formula it is
  // 370 wide whatever the field's width.
  entry->resize(q.row == 0 ? over->width() : 370, over->height());
  entry->move(over->mapToGlobal(QPoint(0, 0)));
  const int result = entry->exec();
  FormulaResolver::Answer answer;
  if (!entry) return answer;
  answer.cancelled = entry->Cancelled() || result != QDialog::Accepted;
  answer.text = entry->Text();
  answer.value = entry->Value();
  delete entry;
  return answer;
}

void TFormelForm::RechneMemo() {
  // Without text the old result is dropped, so it cannot be taken over by mistake.
  if (memo_->toPlainText().isEmpty()) {
    calculation_ = {};
    return;
  }
  calculation_ = resolver_.Calculate(memo_->toPlainText());
  status_->showMessage(calculation_.status);
  // A negative start means there is nothing to mark. Both ends are limited to the text: with 10
  // characters, a start of 8 and a length of 5 mark 8 to 10. Setting the cursor changes no text,
  // so this method is not triggered again.
  if (calculation_.selectionStart >= 0) {
    QTextCursor cursor = memo_->textCursor();
    const int size = int(memo_->toPlainText().size());
    cursor.setPosition(std::min(calculation_.selectionStart, size));
    cursor.setPosition(std::min(calculation_.selectionStart + calculation_.selectionLength, size),
                       QTextCursor::KeepAnchor);
    memo_->setTextCursor(cursor);
  }
}

void TFormelForm::UebernahmeButtonClick() {
  // Uses the latest calculation, which includes changes made in the memo after resolving. The line
  // has to be stored before accept() ends the dialog.
  resultLine_ = FormulaResolver::ResultLine(record_, calculation_);
  accept();
}

// ---- Messages

void TFormelForm::Warn(const QString& text) {
  CurrentMessageService().Show(MessageKind::Warning, kCaption, text);
}

void TFormelForm::Inform(const QString& text) {
  CurrentMessageService().Show(MessageKind::Information, kCaption, text);
}

// ---- The hooks

QString PickFormulaLine(const TFormelFormServices& services, QWidget* parent) {
  TFormelForm form(services, parent);
  // The mode comes before exec(), as showing the dialog already depends on it. The form lives on
  // the stack, so the line is returned by value.
  form.SetPickMode(true);
  form.exec();
  return form.ResultLine();
}

// Opens the same dialog for maintaining the records; no result line is handed back.
void ShowFormulaManager(const TFormelFormServices& services, QWidget* parent) {
  TFormelForm form(services, parent);
  form.SetPickMode(false);
  form.exec();
}
