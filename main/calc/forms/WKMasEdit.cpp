/*
 * Edits measurement lines as plain text, evaluates them on every change and shows line numbers and
 * results in two columns beside the text. Text changes reach Evaluate through EditorChange; lines_
 * does the calculating, loading and storing, and ShowEvaluation and RefreshColumns bring its
 * results to the screen. A caller sets both views, then SetPosition, then LoadLines; Recalculate
 * evaluates once more and stores. A failed load makes the text read-only and blocks storing until
 * the next SetPosition. The keypad, the menu, the formula catalogue and the subtotals insert into
 * the same text and so pass through the same evaluation.
 */
#include "calc/forms/WKMasEdit.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "Controll.h"
#include "MessageService.h"
#include "PictureMask.h"
#include "VAccess.h"
#include "WKParser.h"
#include "calc/core/MeasurementLanguage.h"
#include "calc/forms/NummericList.h"
#include "calc/forms/TMengenForm.h"

namespace calc_forms_detail {

// The text control: hands its keys and mouse presses to the panel and tells where its lines lie.
class MasMemo : public QPlainTextEdit {
 public:
  MasMemo(TWKMasEdit* panel, QWidget* parent) : QPlainTextEdit(parent), panel_(panel) {}

  // The geometry calls used here are protected in QPlainTextEdit, which is why the panel needs a
  // subclass to line up its columns. The line number counts from 0.
  int FirstVisibleLine() const { return firstVisibleBlock().blockNumber(); }
  // The top edge in viewport coordinates; it can be negative when the first line is partly
  // scrolled away.
  int FirstLineTop() const {
    return qRound(blockBoundingGeometry(firstVisibleBlock()).translated(contentOffset()).top());
  }
  // The first line's height stands for all of them, which holds because the text does not wrap and
  // uses one font.
  int LineHeight() const { return qRound(blockBoundingRect(document()->firstBlock()).height()); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // The panel sees the key first and returns true for keys it has used up, which then do not
    // reach the text.
    if (panel_->EditorKeyDown(event))
      event->accept();
    else
      QPlainTextEdit::keyPressEvent(event);
    // After the key has taken effect, so the status line shows the new caret line.
    panel_->UpdateStatus();
  }
  void mousePressEvent(QMouseEvent* event) override {
    // The right button opens the panel's menu and leaves the caret where it is.
    if (event->button() != Qt::RightButton) QPlainTextEdit::mousePressEvent(event);
    // Called after the base class has moved the caret, because the panel reads the caret's line
    // from the text.
    panel_->EditorMouseDown(event);
  }

 private:
  TWKMasEdit* panel_;
};

// The search for markers: a text, "Weitersuchen" and "Abbrechen"; no options.
class MarkerFindDialog : public QDialog {
 public:
  // The dialog is a child of the panel and goes with it, so the captured panel pointer stays valid
  // for the button.
  MarkerFindDialog(TWKMasEdit* panel) : QDialog(panel) {
    setObjectName(QStringLiteral("FindDialog1"));
    setWindowTitle(QStringLiteral("Suchen"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Suchen &nach:"), this));
    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("FindText"));
    text_->setMinimumWidth(180);
    layout->addWidget(text_);
    auto* next = new QPushButton(QStringLiteral("&Weitersuchen"), this);
    next->setObjectName(QStringLiteral("FindNext"));
    next->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    layout->addWidget(next);
    layout->addWidget(cancel);
    connect(next, &QPushButton::clicked, this, [this, panel] { panel->FindNext(text_->text()); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
  }
  QLineEdit* Text() const { return text_; }

 private:
  QLineEdit* text_ = nullptr;
};

}  // namespace calc_forms_detail

using calc_forms_detail::MarkerFindDialog;
using calc_forms_detail::MasMemo;

namespace {

const QString kCaption = QStringLiteral("Aufmaß");
const QColor kNavy(0, 0, 128);
const QColor kWarning(176, 96, 0);

// The keypad's pictures, drawn: a root sign, a sum sign, a formula and the partial quantities.
QIcon Glyph(const QString& sign, const QColor& colour) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::TextAntialiasing);
  QFont font = p.font();
  font.setPixelSize(14);
  font.setBold(true);
  p.setFont(font);
  p.setPen(colour);
  p.drawText(pixmap.rect(), Qt::AlignCenter, sign);
  return QIcon(pixmap);
}

QFont MasFont(const TUserFont& f) {
  // An empty name or a size of 0 or less falls back to Courier New in 8 points. The typewriter
  // hint asks for a fixed-width substitute if the font is missing, which keeps the padded subtotal
  // lines aligned.
  QFont font(f.Name.isEmpty() ? QStringLiteral("Courier New") : f.Name);
  font.setPointSize(f.Size > 0 ? f.Size : 8);
  font.setStyleHint(QFont::TypeWriter);
  font.setBold(f.Style & fsBold);
  font.setItalic(f.Style & fsItalic);
  font.setUnderline(f.Style & fsUnderline);
  font.setStrikeOut(f.Style & fsStrikeOut);
  return font;
}

// A stored colour value (blue in the high byte); system colours (negative) keep the default.
bool StoredColour(int value, QColor* colour) {
  // Returns false and leaves the colour untouched outside 0..0xFFFFFF. Red sits in the low byte:
  // 0x0000FF becomes pure red, 0xFF0000 pure blue.
  if (value < 0 || value > 0xFFFFFF) return false;
  *colour = QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
  return true;
}

// A result text as the column shows it: 0 for "0.00", an empty text or no number.
double ResultNumber(const QString& text) {
  if (text.isEmpty() || text == u"0.00") return 0;
  double value = 0;
  if (ParseGermanNumber(text, &value)) return value;
  // Second try for texts the German reading rejects: commas become points and the usual conversion
  // decides. If that fails too, the column shows 0.
  bool ok = false;
  QString point = text;
  point.replace(u',', u'.');
  value = point.toDouble(&ok);
  return ok ? value : 0;
}

QWidget* SubPanel(QWidget* parent, const char* name) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QLatin1String(name));
  return panel;
}

}  // namespace

TWKMasEdit::TWKMasEdit(TWKMasEditServices services, QWidget* parent)
    : QFrame(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("WKMasEdit"));
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);
  resize(206, 390);
  // Before the callbacks and UpdateStatus below, which use the progress bar and the labels created
  // here.
  BuildControls();
  // Error codes are only collected during the evaluation; Evaluate passes them on when it has
  // finished.
  lines_.OnParseError = [this](int code) { parseErrors_.push_back(code); };
  lines_.OnProgress = [this](int value) {
    progressBar_->setValue(value);
    // Painted at once, because loading and storing run without returning to the event loop.
    if (progressBar_->isVisible()) progressBar_->repaint();
  };
  connect(qApp, &QApplication::focusChanged, this, &TWKMasEdit::FocusChanged);
  // The keys stay off until LoadLines has succeeded.
  EnableKeys(false);
  lines_.Totals().fill(0);
  UpdateStatus();
}

TWKMasEdit::~TWKMasEdit() {
  // The child widgets are destroyed by the base class, after lines_ and the other members are
  // gone. Signals and callbacks they send while going down would reach a half-destroyed panel, so
  // every such connection is cut here first.
  disconnect(qApp, nullptr, this, nullptr);
  memo_->disconnect(this);
  posNrAnz_->OnRelayout = nullptr;
  resultEditor_->OnRelayout = nullptr;
  // Still possible at this point, as the members live until the destructor's body has ended.
  if (HasError()) PlayErrorSound();
}

// ---- Building

QToolButton* TWKMasEdit::AddKey(const char* name, const QString& caption, const QString& text,
                                int left, int top, int width, const QColor& colour,
                                const QString& hint) {
  auto* b = new QToolButton(panelMas_);
  if (name) b->setObjectName(QLatin1String(name));
  b->setText(caption);
  // The text to insert is kept apart from the caption: the key showing x² inserts SQR().
  b->setProperty("insert", text);
  b->setAutoRaise(true);
  // Clicking a key must not take the focus from the text, or the panel would lose the place where
  // the user is typing.
  b->setFocusPolicy(Qt::NoFocus);
  b->setGeometry(left, top, width, 20);
  QPalette palette = b->palette();
  palette.setColor(QPalette::ButtonText, colour);
  b->setPalette(palette);
  if (!hint.isEmpty()) {
    // "Short|long": the short one as the tip, the long one in the status bar.
    const QStringList parts = hint.split(u'|');
    // A hint without a bar yields a single part, so the same words serve as tip and status text.
    b->setToolTip(parts.front());
    b->setStatusTip(parts.back());
  }
  connect(b, &QToolButton::clicked, this, [this, b] { KeyClick(b); });
  // This list is what EnableKeys switches and Key searches; a key left out of it would not follow
  // the panel's state.
  keys_.push_back(b);
  return b;
}

void TWKMasEdit::BuildControls() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  // The row with the text takes all spare height; the status line below keeps its 20 pixels.
  outer->addLayout(row, 1);

  // Status line: message, first faulty line, caret line, total; the partial quantities button.
  auto* anz = new QFrame(this);
  anz->setObjectName(QStringLiteral("PanelAnz"));
  anz->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  anz->setFixedHeight(20);
  panelAnz_ = anz;
  outer->addWidget(anz);
  sbTeilM_ = new QToolButton(anz);
  sbTeilM_->setObjectName(QStringLiteral("SB_TeilM"));
  sbTeilM_->setText(QStringLiteral("&Teilmengen"));
  sbTeilM_->setToolTip(QStringLiteral("Teilmengen anzeigen!"));
  sbTeilM_->setAutoRaise(true);
  sbTeilM_->setFocusPolicy(Qt::NoFocus);
  connect(sbTeilM_, &QToolButton::clicked, this, &TWKMasEdit::ShowPartialQuantities);
  progressBar_ = new QProgressBar(anz);
  progressBar_->setObjectName(QStringLiteral("ProgressBar"));
  progressBar_->setRange(0, 100);
  progressBar_->setTextVisible(false);
  progressBar_->hide();
  anzLabel1_ = new QLabel(anz);
  anzLabel1_->setObjectName(QStringLiteral("AnzLabel1"));
  anzLabel1_->setGeometry(6, 2, 250, 15);
  anzLabelZ_ = new QLabel(anz);
  anzLabelZ_->setObjectName(QStringLiteral("AnzLabelZ"));
  anzLabelZ_->setGeometry(180, 2, 78, 15);
  QPalette red = anzLabelZ_->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  anzLabelZ_->setPalette(red);
  anzLabelZ_->setAutoFillBackground(true);
  anzLabelZ_->hide();
  anzLabel2_ = new QLabel(anz);
  anzLabel2_->setObjectName(QStringLiteral("AnzLabel2"));
  anzLabel2_->setGeometry(260, 2, 120, 15);
  anzLabel3_ = new QLabel(anz);
  anzLabel3_->setObjectName(QStringLiteral("AnzLabel3"));
  anzLabel3_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  anzLabel3_->setGeometry(385, 2, 160, 15);
  // The button and the progress bar in the status line have no layout, so they are placed again
  // whenever it is resized.
  anz->installEventFilter(this);

  // Keypad on the right, then the line numbers, the text and the results from the left.
  auto* keypad = new QFrame(this);
  keypad->setObjectName(QStringLiteral("PanelMas"));
  keypad->setFrameStyle(QFrame::Panel | QFrame::Raised);
  keypad->setFixedWidth(86);
  panelMas_ = keypad;
  auto* posWerte = SubPanel(this, "PanelPosWerte");
  posWerte->setFixedWidth(30);
  auto* masBack = SubPanel(this, "PanelMasBack");
  masBack->setMinimumWidth(100);
  auto* werte = SubPanel(this, "PanelWerte");
  werte->setMinimumWidth(60);
  row->addWidget(posWerte);
  // Text and results share the spare width 440 to 100, while the line numbers and the keypad keep
  // fixed widths.
  row->addWidget(masBack, 440);
  row->addWidget(werte, 100);
  row->addWidget(keypad);

  memo_ = new MasMemo(this, masBack);
  memo_->setObjectName(QStringLiteral("MemoMas"));
  memo_->setFrameShape(QFrame::NoFrame);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Without wrapping one text block is exactly one screen line, on which the row calculation of
  // both columns and the caret line rest.
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // With this policy the right button arrives as an ordinary mouse press, which MasMemo hands to
  // the panel to open its own menu.
  memo_->setContextMenuPolicy(Qt::PreventContextMenu);
  memo_->setTabChangesFocus(true);
  memo_->setFont(MasFont({}));
  auto* memoLayout = new QVBoxLayout(masBack);
  memoLayout->setContentsMargins(0, 0, 0, 0);
  memoLayout->addWidget(memo_);
  // Setting the focus on the panel puts it into the text.
  setFocusProxy(memo_);

  posNrAnz_ = new TWKNummericList(posWerte);
  posNrAnz_->setObjectName(QStringLiteral("PosNrAnz"));
  posNrAnz_->SetPictureMask(QStringLiteral("#####"));
  posNrAnz_->SetBackColor(QColor(249, 249, 249));
  auto* posLayout = new QVBoxLayout(posWerte);
  posLayout->setContentsMargins(0, 0, 5, 0);
  posLayout->addWidget(posNrAnz_);
  resultEditor_ = new TWKNummericList(werte);
  resultEditor_->setObjectName(QStringLiteral("ResultEditor"));
  resultEditor_->SetPictureMask(QStringLiteral("#######.###"));
  auto* werteLayout = new QVBoxLayout(werte);
  werteLayout->setContentsMargins(0, 0, 0, 0);
  werteLayout->addWidget(resultEditor_);
  // Set only now that both columns exist, since RefreshColumns uses both of them whichever one has
  // changed.
  posNrAnz_->OnRelayout = [this] { RefreshColumns(); };
  resultEditor_->OnRelayout = [this] { RefreshColumns(); };
  QFont small = memo_->font();
  small.setPointSize(std::max(1, small.pointSize() - 1));
  posNrAnz_->setFont(small);
  resultEditor_->setFont(memo_->font());

  const QColor blue(0, 0, 255), green(0, 128, 0);
  AddKey("SB_ABS", QStringLiteral("ABS()"), QStringLiteral("ABS()"), 3, 3, 40, kNavy, {});
  AddKey("SB_TAN", QStringLiteral("TAN()"), QStringLiteral("TAN()"), 43, 3, 40, kNavy, {});
  AddKey("SB_SIN", QStringLiteral("SIN()"), QStringLiteral("SIN()"), 3, 23, 40, kNavy, {});
  AddKey("SB_COS", QStringLiteral("COS()"), QStringLiteral("COS()"), 43, 23, 40, kNavy, {});
  AddKey("SB_SQR", QStringLiteral("x²"), QStringLiteral("SQR()"), 3, 43, 20, kNavy,
         QStringLiteral("Quadrat!"));
  AddKey("SB_SQRT", QString(), QStringLiteral("SQRT()"), 23, 43, 20, kNavy,
         QStringLiteral("Wurzelberechnung!"))
      ->setIcon(Glyph(QStringLiteral("√"), kNavy));
  // This key has no insert text; KeyClick recognises it by its object name and inserts a subtotal
  // line instead.
  AddKey("SB_SUMME", QString(), QString(), 43, 43, 20, kNavy,
         QStringLiteral("Zwischensumme!|Zwischensumme an der aktuellen Position einfügen!"))
      ->setIcon(Glyph(QStringLiteral("Σ"), kNavy));
  AddKey(nullptr, QStringLiteral("/"), QStringLiteral("/"), 63, 43, 20, Qt::red,
         QStringLiteral("Division!"));
  // Keypad order from the top row down. Index 4 is the 5 in the middle, at left 23 and top 83;
  // after each third digit the matching operator follows at left 63.
  const char* digits = "789456123";
  for (int i = 0; i < 9; ++i) {
    const QString d(QChar::fromLatin1(digits[i]));
    AddKey(nullptr, d, d, 3 + 20 * (i % 3), 63 + 20 * (i / 3), 20, blue, {});
    if (i % 3 == 2) {
      static const char* const ops[] = {"*", "-", "+"};
      static const char* const hints[] = {"Multiplikation!", "Minus!", "Plus!"};
      const QString op = QString::fromLatin1(ops[i / 3]);
      AddKey(nullptr, op, op, 63, 63 + 20 * (i / 3), 20, Qt::red,
             QString::fromLatin1(hints[i / 3]));
    }
  }
  AddKey(nullptr, QStringLiteral("("), QStringLiteral("("), 3, 123, 20, green,
         QStringLiteral("Klammerfunktion ein!"));
  AddKey(nullptr, QStringLiteral("0"), QStringLiteral("0"), 23, 123, 20, blue, {});
  AddKey(nullptr, QStringLiteral(","), QStringLiteral(","), 43, 123, 20, blue, {});
  AddKey(nullptr, QStringLiteral(")"), QStringLiteral(")"), 63, 123, 20, green,
         QStringLiteral("Klammerfunktion aus!"));
  // Built by hand rather than with AddKey, because its click opens the catalogue instead of
  // inserting a text. It still joins keys_ to be switched with the others.
  sbFormel_ = new QToolButton(panelMas_);
  sbFormel_->setObjectName(QStringLiteral("SB_Formel"));
  sbFormel_->setText(QStringLiteral("&Formel"));
  sbFormel_->setIcon(Glyph(QStringLiteral("ƒ"), kNavy));
  sbFormel_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  sbFormel_->setToolTip(QStringLiteral("Formelberechnung!"));
  sbFormel_->setAutoRaise(true);
  sbFormel_->setFocusPolicy(Qt::NoFocus);
  sbFormel_->setGeometry(3, 143, 80, 20);
  QPalette navy = sbFormel_->palette();
  navy.setColor(QPalette::ButtonText, kNavy);
  sbFormel_->setPalette(navy);
  connect(sbFormel_, &QToolButton::clicked, this, &TWKMasEdit::OpenFormulaCatalogue);
  keys_.push_back(sbFormel_);

  // Connected last, so that setting up the text field does not start an evaluation.
  connect(memo_, &QPlainTextEdit::textChanged, this, &TWKMasEdit::EditorChange);
  connect(memo_, &QPlainTextEdit::cursorPositionChanged, this, &TWKMasEdit::RefreshColumns);
  connect(memo_, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int dy) {
    // A dy of 0 is a mere repaint; only a scrolled text moves the rows of the columns.
    if (dy != 0) RefreshColumns();
  });
  connect(memo_->verticalScrollBar(), &QScrollBar::valueChanged, this, &TWKMasEdit::RefreshColumns);
}

void TWKMasEdit::PlaceStatusWidgets() {
  // QRect::right() is the last pixel inside, hence the + 1. In an area from 0 to 499 the button
  // starts at 415 and covers 85 pixels, and the bar gets the remaining 415 along the bottom edge.
  const QRect r = panelAnz_->contentsRect();
  sbTeilM_->setGeometry(r.right() - 85 + 1, r.top(), 85, r.height());
  progressBar_->setGeometry(r.left(), r.bottom() - 7 + 1, r.width() - 85, 7);
}

bool TWKMasEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == panelAnz_ && event->type() == QEvent::Resize) PlaceStatusWidgets();
  return QFrame::eventFilter(watched, event);
}

void TWKMasEdit::ShowStatusWidgets(bool on) {
  // The labels and the button make room for the progress bar while lines are loaded or stored.
  for (QWidget* w : {static_cast<QWidget*>(anzLabel1_), static_cast<QWidget*>(anzLabel2_),
                     static_cast<QWidget*>(anzLabel3_), static_cast<QWidget*>(sbTeilM_)})
    w->setVisible(on);
  // Goes through UpdateStatus, as the label for the faulty line is shown only in the case of an
  // error and not simply with the others.
  if (on)
    UpdateStatus();
  else
    anzLabelZ_->hide();
}

// ---- Views and position

void TWKMasEdit::SetTVAccessMAS(TVAccess* mas) {
  // The view is not owned. Loading, storing and deleting need this one and the position view;
  // without both, Evaluate only calculates.
  mas_ = mas;
}

void TWKMasEdit::SetTVAccessPOS(TVAccess* position) {
  pos_ = position;
}

calc::MeasurementKey TWKMasEdit::PositionKey() const {
  // Built anew from the position view at each call, so the key follows that view's current record.
  // Callers must have checked pos_ first.
  return calc::MeasurementKey::FromPosition(*pos_);
}

bool TWKMasEdit::Editable() const {
  return !memo_->isReadOnly();
}

// Prepares for another position but leaves the old text standing; LoadLines replaces it. The
// read-only state and the storing block of a failed load end here.
void TWKMasEdit::SetPosition(const QString& unit, int index) {
  if (HasError()) PlayErrorSound();
  lines_.SetPosition(unit, index);
  modified_ = false;
  loadFailed_ = false;
  memo_->setReadOnly(false);
  EnableKeys(false);
  UpdateStatus();
}

void TWKMasEdit::SetText(const QString& text) {
  // setPlainText signals the change before it returns, so the text is already evaluated when
  // SetText ends. The flag keeps that change from counting as the user's.
  settingText_ = true;
  memo_->setPlainText(text);
  settingText_ = false;
}

bool TWKMasEdit::LoadLines() {
  // Without the controller the same default is used as MasFont would choose: Courier New in 8
  // points.
  const TUserFont f = services_.Controll ? services_.Controll->LoadFont(QStringLiteral("_MAS"))
                                         : TUserFont{QStringLiteral("Courier New"), 0, 0, 0, 0, 8};
  const QFont font = MasFont(f);
  memo_->setFont(font);
  QPalette palette = memo_->palette();
  QColor colour;
  if (StoredColour(f.Color, &colour)) palette.setColor(QPalette::Text, colour);
  memo_->setPalette(palette);
  posNrAnz_->setFont(font);
  resultEditor_->setFont(font);

  ShowStatusWidgets(false);
  progressBar_->setValue(0);
  progressBar_->show();
  // Emptied without evaluating: a position without lines keeps the totals its caller set.
  const auto totals = lines_.Totals();
  SetText(QString());
  // Removes the results of the position shown before, so that they do not stand beside an empty
  // text if loading fails.
  lines_.Evaluate(QString());
  lines_.Totals() = totals;
  ShowEvaluation();

  bool ok = false;
  if (mas_ && pos_) {
    const calc::MeasurementLines::LoadResult result = lines_.Load(*mas_, PositionKey());
    status_ = lines_.Status();
    ok = result.ok;
    if (ok) {
      EnableKeys(true);
      // Setting the text evaluates it and so renews the totals. With no stored lines this is
      // skipped, and the caller's totals remain.
      if (!result.text.isEmpty()) SetText(result.text);
    } else {
      // Lines that could not be read are never stored over.
      loadFailed_ = true;
      // Read-only also makes Editable() false, which stops the keypad, the subtotals and the
      // catalogue from inserting.
      memo_->setReadOnly(true);
    }
    progressBar_->setValue(0);
    progressBar_->hide();
    ShowStatusWidgets(true);
    if (!ok) CurrentMessageService().Show(MessageKind::Error, kCaption, result.message);
  } else {
    // A missing view is no error to report: the text stays empty, the keys stay off and false is
    // returned without a message.
    progressBar_->hide();
    ShowStatusWidgets(true);
  }
  RefreshColumns();
  return ok;
}

// ---- Evaluation and storage

bool TWKMasEdit::Evaluate(bool store) {
  // Showing a message box runs an event loop, and a text change during it would start a second
  // evaluation inside the first. Such a nested call returns false without doing anything.
  if (evaluating_) return false;
  evaluating_ = true;
  parseErrors_.clear();
  posNrAnz_->ClearValues();
  resultEditor_->ClearValues();
  anzLabel3_->clear();
  const QString text = memo_->toPlainText();
  const bool storing = store && mas_ && pos_;
  bool ok = true;
  calc::MeasurementLines::StoreResult stored;
  // Storing evaluates as well, so each branch leaves lines_ with fresh results for ShowEvaluation.
  if (storing && !loadFailed_) {
    ShowStatusWidgets(false);
    progressBar_->setValue(0);
    progressBar_->show();
    stored = lines_.Store(*mas_, PositionKey(), text);
    status_ = lines_.Status();
    ok = stored.stored;
    progressBar_->hide();
    ShowStatusWidgets(true);
  } else {
    lines_.Evaluate(text);
    // Reached with storing set only after a failed load, which is then reported as not stored. A
    // plain evaluation returns true even when lines contain errors: the result speaks of storing,
    // not of correctness.
    ok = !storing;
  }
  ShowEvaluation();
  // Moved into a local list, because a handler called at the end may change the text, and the
  // evaluation this starts clears parseErrors_.
  const std::vector<int> codes = std::move(parseErrors_);
  parseErrors_.clear();

  if (storing && loadFailed_) {
    CurrentMessageService().Show(
        MessageKind::Error, kCaption,
        QStringLiteral("Die gespeicherten Aufmaßzeilen konnten nicht gelesen werden und werden "
                       "deshalb nicht überschrieben."));
  } else if (storing && !ok) {
    // The caret goes to the rejected line before the message appears, so the user sees which line
    // is meant. A negative line means none in particular.
    if (stored.line >= 0) SetItemIndex(stored.line);
    CurrentMessageService().Show(MessageKind::Error, kCaption, stored.message);
  } else if (storing) {
    // Only successful storing ends the modified state; after a failure the text still counts as
    // changed.
    modified_ = false;
    if (!lines_.Warnings().empty()) {
      QStringList texts;
      for (const calc::MeasurementWarning& w : lines_.Warnings())
        texts << QStringLiteral("Zeile %1: %2").arg(w.line + 1).arg(w.text);
      CurrentMessageService().Show(MessageKind::Warning, kCaption, texts.join(u'\n'));
    }
  }
  // Has to be released before the handlers run, or the evaluation they trigger would return at the
  // guard above.
  evaluating_ = false;
  // Last, so that a handler that changes the text gets it evaluated.
  if (OnParseError)
    for (int code : codes) OnParseError(code);
  return ok;
}

void TWKMasEdit::ShowEvaluation() {
  QString message = lines_.Message();
  // An error takes precedence over warnings; of several warnings only the first fits the status
  // line, while storing lists them all.
  if (!lines_.HasError() && !lines_.Warnings().empty()) message = lines_.Warnings().front().text;
  anzLabel1_->setText(message);
  anzLabel3_->setText(lines_.TotalText());
  RefreshColumns();
}

bool TWKMasEdit::Recalculate() {
  // Evaluates and stores in one step. The keys go off afterwards whatever the result, and an
  // insertion at the caret turns them on again.
  const bool ok = Evaluate(true);
  EnableKeys(false);
  return ok;
}

int16_t TWKMasEdit::DeleteLines() {
  // 0 is also the answer when a view is not set. The text on screen is not touched here.
  if (!mas_ || !pos_) return 0;
  status_ = lines_.DeleteLines(*mas_, PositionKey());
  return status_;
}

void TWKMasEdit::Clear() {
  // The sound has to come before ClearError, which removes the state it depends on.
  if (HasError()) PlayErrorSound();
  lines_.ClearError();
  if (mas_) mas_->Clear();
  SetText(QString());  // evaluates the empty text
  posNrAnz_->Highlight(0);
  resultEditor_->Highlight(0);
  RefreshColumns();
  EnableKeys(false);
}

calc::MeasurementLines::TotalsArray& TWKMasEdit::Totals() {
  // A live reference: a caller can set totals through it before LoadLines, and they survive when
  // the position has no lines.
  return lines_.Totals();
}

bool TWKMasEdit::HasError() const {
  return lines_.HasError();
}

int TWKMasEdit::ErrorLine() const {
  return lines_.ErrorLine();
}

QPlainTextEdit* TWKMasEdit::MemoMas() const {
  return memo_;
}

// ---- Caret, status line and columns

int TWKMasEdit::ItemIndex() const {
  // Counted from 0, while the status line and the subtotal ranges count from 1.
  return memo_->textCursor().blockNumber();
}

// A line of 0 or less goes to the start of the text, one beyond the last line to its end. The
// fresh cursor drops any selection.
void TWKMasEdit::SetItemIndex(int line) {
  QTextCursor cursor(memo_->document());
  if (line > 0) {
    const QTextBlock block = memo_->document()->findBlockByNumber(line);
    if (block.isValid())
      cursor.setPosition(block.position());
    else
      cursor.movePosition(QTextCursor::End);
  }
  memo_->setTextCursor(cursor);
}

void TWKMasEdit::UpdateStatus() {
  const int caret = ItemIndex() + 1;
  // The caret's line is a lower limit, so an empty text without results reads 1 / 1 rather than 1
  // / 0.
  const int count = std::max(int(lines_.ResultList().size()), caret);
  anzLabel2_->setText(QStringLiteral("Zeile: %1 / %2").arg(caret).arg(count));
  QPalette palette = anzLabel1_->palette();
  if (HasError()) {
    palette.setColor(QPalette::WindowText, Qt::red);
    if (ErrorLine() > 0) {
      anzLabelZ_->setText(QStringLiteral("(Zeile: %1)").arg(ErrorLine() + 1));
      // Follows the message label, so that it does not appear over the progress bar while the
      // status texts are hidden.
      anzLabelZ_->setVisible(anzLabel1_->isVisible());
    } else {
      anzLabelZ_->hide();
    }
  } else {
    anzLabelZ_->hide();
    // Without an error the message is shown in the warning colour as long as there are warnings.
    palette.setColor(QPalette::WindowText, lines_.Warnings().empty()
                                               ? QApplication::palette().color(QPalette::WindowText)
                                               : kWarning);
  }
  anzLabel1_->setPalette(palette);
}

// Brings both columns in line with the text's scroll position, so it must run after scrolling,
// caret moves and evaluations.
void TWKMasEdit::RefreshColumns() {
  UpdateStatus();
  const int first = memo_->FirstVisibleLine();
  const int top = memo_->FirstLineTop();
  const int height = memo_->LineHeight();
  posNrAnz_->SetRowGeometry(top, height);
  resultEditor_->SetRowGeometry(top, height);
  const QStringList& results = lines_.ResultList();
  const int rows = std::min(posNrAnz_->RowCount(), resultEditor_->RowCount());
  // Rows count from 1 and lines from 0. With first = 10, row 1 shows the number 11 and the result
  // at index 10. The loop ends at the last row or the last result, whichever comes first.
  int r = 1;
  for (; r <= rows && first + r - 1 < results.size(); ++r) {
    posNrAnz_->SetValue(r, first + r);
    resultEditor_->SetValue(r, ResultNumber(results[first + r - 1]));
  }
  // Rows below the last line stay empty.
  for (int e = r; e <= posNrAnz_->RowCount(); ++e) posNrAnz_->ClearRow(e);
  for (int e = r; e <= resultEditor_->RowCount(); ++e) resultEditor_->ClearRow(e);
  // The caret's line turned into a row: line index 12 with first = 10 is row 3. If the caret is
  // scrolled out of view, the row lies outside the visible range.
  const int caretRow = ItemIndex() - first + 1;
  posNrAnz_->Highlight(caretRow);
  resultEditor_->Highlight(caretRow);
}

// ---- Events of the text

void TWKMasEdit::EditorChange() {
  // Only typing in the focused text counts here; commands that insert by program set modified_
  // themselves. The evaluation below runs for every change, including those from SetText.
  if (!settingText_ && memo_->hasFocus()) modified_ = true;
  Evaluate(false);
}

bool TWKMasEdit::EditorKeyDown(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Backspace:
      // Backspace in an empty text changes nothing and sends no signal, so the evaluation is
      // started by hand.
      if (memo_->document()->isEmpty()) Evaluate(false);
      return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // The sound warns at the end of a faulty line; returning false still lets the line break in.
      if (HasError()) PlayErrorSound();
      return false;
    case Qt::Key_F4:
      OpenFormulaCatalogue();
      return true;
    default:
      return false;
  }
}

void TWKMasEdit::EditorMouseDown(QMouseEvent* event) {
  UpdateStatus();
  if (event->button() != Qt::RightButton) return;
  const std::unique_ptr<QMenu> menu = CreatePopupMenu();
  // Opens 100 pixels above the pointer. exec returns only when the menu is closed, so the menu may
  // be freed at the end of this function.
  menu->exec(event->globalPosition().toPoint() - QPoint(0, 100));
}

void TWKMasEdit::keyPressEvent(QKeyEvent* event) {
  // Serves F4 when the key was not handled in the text, where EditorKeyDown takes it first.
  if (event->key() == Qt::Key_F4) {
    OpenFormulaCatalogue();
    return;
  }
  QFrame::keyPressEvent(event);
}

bool TWKMasEdit::Contains(const QWidget* widget) const {
  // isAncestorOf does not count the widget itself, hence the separate comparison.
  return widget && (widget == this || isAncestorOf(widget));
}

void TWKMasEdit::FocusChanged(QWidget* old, QWidget* now) {
  Q_UNUSED(old);
  if (now == memo_) UpdateStatus();
  // A menu or a box of another window takes the focus for a while: that is no leaving.
  if (!inside_ && Contains(now)) {
    inside_ = true;
    emit Entered();
  } else if (inside_ && now && !Contains(now) && now->window() == window()) {
    inside_ = false;
    emit Exited();
  }
}

// ---- Keypad

void TWKMasEdit::EnableKeys(bool on) {
  for (QToolButton* b : keys_) b->setEnabled(on);
  sbTeilM_->setEnabled(on);
  // Without a formula catalogue its button stays off.
  if (!services_.PickFormula) sbFormel_->setEnabled(false);
}

QToolButton* TWKMasEdit::Key(const QString& name) const {
  // Keys without an object name are found by their caption, so Key("7") and Key("SB_SIN") both
  // work. An unknown name gives nullptr.
  for (QToolButton* b : keys_)
    if (b->objectName() == name || (b->objectName().isEmpty() && b->text() == name)) return b;
  return nullptr;
}

void TWKMasEdit::KeyClick(QToolButton* button) {
  if (!Editable()) return;
  if (button->objectName() == u"SB_SUMME") {
    InsertOfferSubtotal();
  } else {
    InsertAtCaret(button->property("insert").toString());
  }
  modified_ = true;
}

void TWKMasEdit::InsertAtCaret(const QString& text) {
  if (!Editable()) return;
  // Disabling the text takes its focus away, so EditorChange does not count the insertion as
  // typing. That is why the focus is set again and modified_ is set by hand below.
  memo_->setEnabled(false);
  QTextCursor cursor = memo_->textCursor();
  // A selection is replaced by the inserted text.
  cursor.insertText(text);
  // Longer texts are functions ending in a bracket pair: after SIN() the caret steps back between
  // the brackets. After a single character it stays behind it.
  if (text.size() > 1) cursor.movePosition(QTextCursor::PreviousCharacter);
  memo_->setTextCursor(cursor);
  memo_->setEnabled(true);
  EnableKeys(true);
  memo_->setFocus();
  modified_ = true;
}

// ---- Subtotal lines

double TWKMasEdit::RangeSubtotal(int from, int to) const {
  // Adds up lines from..to, counted from 1 and both included. Limits outside the text are cut to
  // it, and from greater than to gives 0.
  const QStringList lines = calc::SplitLines(memo_->toPlainText());
  TMathParser parser;
  calc::PrepareLineParser(parser);
  double sum = 0;
  for (int i = std::max(from, 1); i <= to && i <= lines.size(); ++i) {
    const QString line = calc::NormalizeLine(lines[i - 1]);
    if (line.trimmed().isEmpty()) continue;
    parser.SetParseString(line);
    parser.Parse();
    // Lines the parser cannot read add nothing and do not stop the sum.
    if (parser.ParseFailed()) continue;
    // Each line is rounded before it is added. If the unit rounds to two places, two lines of
    // 1.004 give 2.00, not the 2.01 that rounding the sum would give.
    sum += TControllKeys::RoundQuantity(double(parser.ParseValue()), lines_.UnitText());
  }
  return sum;
}

double TWKMasEdit::SectionSubtotal() const {
  const QStringList lines = calc::SplitLines(memo_->toPlainText());
  const int caret = ItemIndex();
  int first = 0;
  // Limited to the last list entry, so an empty list or a caret beyond it causes no access out of
  // range.
  for (int i = std::min(caret, int(lines.size()) - 1); i >= 0; --i)
    if (lines[i].contains(QStringLiteral("Teilaufmaß")) || lines[i].contains(u'!')) {
      first = i + 1;
      break;
    }
  return RangeSubtotal(first + 1, caret + 1);
}

QString TWKMasEdit::SubtotalLine(const QString& label, double sum) const {
  // The sum takes 13 columns and the body 58, so with the opening quote the line has 59 characters
  // and subtotals stand below each other. "Zwischensumme: " has 15, which with 13 and the closing
  // quote makes 29 and leaves 29 blanks in front. Longer contents are not cut but widen the line.
  const QString sumText = calc::FloatText(sum, 10, lines_.Digits()).rightJustified(13);
  const QString body = (label + sumText + u'"').rightJustified(58);
  return u'"' + body;
}

void TWKMasEdit::InsertLineAfterCaret(const QString& line) {
  if (!Editable()) return;
  const QStringList lines = calc::SplitLines(memo_->toPlainText());
  const int after = ItemIndex() + 1;
  // A separate cursor on the document, so that the user's selection is not overwritten.
  QTextCursor cursor(memo_->document());
  if (after < lines.size()) {
    // The new line goes in front of the following one. With the caret in line index 1 it becomes
    // index 2 and the cursor lands at the start of index 3, so it steps back one block and to its
    // end.
    cursor.setPosition(memo_->document()->findBlockByNumber(after).position());
    cursor.insertText(line + u'\n');
    cursor.movePosition(QTextCursor::PreviousBlock);
    cursor.movePosition(QTextCursor::EndOfBlock);
  } else {
    cursor.movePosition(QTextCursor::End);
    const QString text = memo_->toPlainText();
    // At the end of the text a line break is put in front only if the text is not empty and does
    // not already end with one, which avoids a blank line.
    cursor.insertText(text.isEmpty() || text.endsWith(u'\n') ? line : u'\n' + line);
  }
  memo_->setTextCursor(cursor);
  // Set by hand, as the text need not have the focus when a key, the menu or the catalogue
  // inserts.
  modified_ = true;
}

void TWKMasEdit::InsertOfferSubtotal() {
  InsertLineAfterCaret(
      SubtotalLine(QStringLiteral("Zwischensumme: "), RangeSubtotal(1, ItemIndex() + 1)));
}

void TWKMasEdit::InsertRangeSubtotal() {
  if (!services_.AskSubtotalRange || !Editable()) return;
  int from = 1, to = ItemIndex() + 1;
  if (!services_.AskSubtotalRange(this, from, to)) return;
  const QString label =
      QStringLiteral("Zwischensumme ") +
      TControllKeys::LeftJustify(QStringLiteral("von Zeile: %1 bis: %2").arg(from).arg(to), 26);
  InsertLineAfterCaret(SubtotalLine(label, RangeSubtotal(from, to)));
}

void TWKMasEdit::InsertPartialSubtotal() {
  InsertLineAfterCaret(SubtotalLine(QStringLiteral("TR. Zwischensumme: "), SectionSubtotal()));
}

// ---- Formula catalogue, partial quantities

void TWKMasEdit::OpenFormulaCatalogue() {
  if (!services_.PickFormula || !Editable()) return;
  const QString line = services_.PickFormula(this);
  // The focus returns to the text whether or not a formula was picked. A disabled text could not
  // take it.
  if (memo_->isEnabled()) memo_->setFocus();
  // An empty line means that nothing was chosen.
  if (line.isEmpty()) return;
  InsertLineAfterCaret(line);
}

void TWKMasEdit::ShowPartialQuantities() {
  // No table is set, so the window shows the array below and writes nothing.
  TTeilmengen window(memo_);
  std::array<double, 41> q{};
  // The totals count from 1 and the window from 0: total 1 is the offer in q[0], total 5 is
  // partial quantity 4 in q[4]. The current index is shifted the same way for the mark.
  // kQuantityIndexes must not exceed the 41 places of q.
  for (int k = 1; k <= calc::kQuantityIndexes; ++k) q[size_t(k - 1)] = lines_.Totals()[size_t(k)];
  window.SetQuantities(q);
  window.SetEditable(false);
  window.LoadPosition(lines_.CurrentIndex() - 1);
  // The final size is needed before the centring, which works from the frame's width and height.
  window.adjustSize();
  if (QScreen* screen = memo_->screen()) {
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
  }
  window.exec();
}

// ---- Popup menu and search

std::unique_ptr<QMenu> TWKMasEdit::CreatePopupMenu() {
  // Built anew for each opening, because the entries are switched on or off once, from the
  // selection and editability at this moment. Copying, selecting all and searching stay available
  // in a read-only text.
  auto menu = std::make_unique<QMenu>(this);
  const bool editable = Editable();
  const auto add = [&](const QString& caption, const QString& hint, auto action, bool enabled) {
    QAction* a = menu->addAction(caption);
    a->setStatusTip(hint);
    a->setToolTip(hint);
    a->setEnabled(enabled);
    connect(a, &QAction::triggered, this, action);
    return a;
  };
  const bool selection = memo_->textCursor().hasSelection();
  add(
      QStringLiteral("&Ausschneiden"), QStringLiteral("makierten Inhalt ausschneiden!"),
      [this] {
        memo_->cut();
        modified_ = true;
      },
      editable && selection);
  add(
      QStringLiteral("&Kopieren"), QStringLiteral("makierten Inhalt kopieren!"),
      [this] { memo_->copy(); }, selection);
  add(
      QStringLiteral("&Einfügen"), QStringLiteral("Inhalt einfügen!"),
      [this] {
        memo_->paste();
        modified_ = true;
      },
      editable);
  add(
      QStringLiteral("Löschen"), QStringLiteral("makierten Inhalt löschen!"),
      [this] {
        // textCursor() returns a copy, but it edits the same document, so the selection really
        // goes.
        memo_->textCursor().removeSelectedText();
        modified_ = true;
      },
      editable && selection);
  add(
      QStringLiteral("Alles &markieren"), QStringLiteral("gesamten Inhalt makieren!"),
      [this] { memo_->selectAll(); }, true);
  menu->addSeparator();
  add(
      QStringLiteral("Zwischensumme"), QStringLiteral("Bei Angebot Zwischensumme bilden!"),
      [this] { InsertOfferSubtotal(); }, editable);
  add(
      QStringLiteral("Zwischensumme von/bis"),
      QStringLiteral("Bei Angebot Zwischensumme von /bis bilden!"),
      [this] { InsertRangeSubtotal(); }, editable && bool(services_.AskSubtotalRange));
  add(
      QStringLiteral("TR. Zwischensumme"), QStringLiteral("Bei Teilrechnung Zwischensumme bilden!"),
      [this] { InsertPartialSubtotal(); }, editable);
  add(
      QStringLiteral("Suchen"), QStringLiteral("wonach möchten Sie suchen?"),
      [this] { FindMarker(); }, true);
  return menu;
}

QWidget* TWKMasEdit::FindDialog() const {
  return findDialog_;
}

void TWKMasEdit::FindMarker() {
  // Each opening from the menu searches from the start of the text again.
  findPosition_ = 0;
  // Created once and then reused. It is shown without blocking, so the text can be edited between
  // two searches.
  if (!findDialog_) findDialog_ = new MarkerFindDialog(this);
  findDialog_->Text()->setText(calc::PartialHeader());
  findDialog_->show();
  findDialog_->raise();
}

// Selects the next hit, ignoring case. Positions in the plain text equal document positions, since
// each line break counts as one character in both. An empty text counts as no hit.
bool TWKMasEdit::FindNext(const QString& text) {
  const int hit = text.isEmpty()
                      ? -1
                      : int(memo_->toPlainText().indexOf(text, findPosition_, Qt::CaseInsensitive));
  if (hit < 0) {
    CurrentMessageService().Show(MessageKind::Information, kCaption,
                                 QStringLiteral("Keinen weiteren Eintrag gefunden!"));
    // findPosition_ stays where it was, so the search does not wrap round to the start.
    return false;
  }
  memo_->setFocus();
  QTextCursor cursor(memo_->document());
  cursor.setPosition(hit);
  cursor.setPosition(hit + int(text.size()), QTextCursor::KeepAnchor);
  memo_->setTextCursor(cursor);
  memo_->ensureCursorVisible();
  // The next search begins behind this hit: one at 40 with 5 characters continues at 45.
  findPosition_ = hit + int(text.size());
  RefreshColumns();
  return true;
}

// ---- Error sound

void TWKMasEdit::PlayErrorSound() {
  QString folder = QDir::fromNativeSeparators(services_.SoundFolder);
  // Without a sound folder, or without the file in it, the error stays silent.
  if (folder.isEmpty()) return;
  if (!folder.endsWith(u'/')) folder += u'/';
  const QString file = folder + QStringLiteral("mas_error.wav");
  if (!QFileInfo(file).isFile()) return;
  // A player handed in by the caller takes precedence over the system's.
  if (services_.PlaySound) {
    services_.PlaySound(file);
    return;
  }
  // Played beside the program, never through a shell: the path goes in as one argument.
  const QString player = QStandardPaths::findExecutable(QStringLiteral("aplay"));
  // The plain beep is the last resort, when no player is found or it cannot be started.
  if (player.isEmpty() || !QProcess::startDetached(player, {QStringLiteral("-q"), file}))
    QApplication::beep();
}
