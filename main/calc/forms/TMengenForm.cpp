/*
 * Shows a position's quantities in 41 number fields and can write edits back to a record.
 * LoadPosition fills the fields from the table if one is set, otherwise from the array handed in,
 * and typing then collects field numbers in changed_. TakeOver turns that set into field writes
 * and one Update, and an empty set means nothing was typed since the last load or successful save.
 * Editability and the coloured mark are only remembered by their setters and take effect in
 * showEvent, so they must be set before the window is shown.
 */
#include "calc/forms/TMengenForm.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <string>

#include "FieldNumbers.h"
#include "MessageService.h"
#include "OvcFields.h"
#include "VAccess.h"

namespace {

const QString kCaption = QStringLiteral("Teilmengen");
const QString kMask = QStringLiteral("#######.##");
const QString kFineMask = QStringLiteral("########.###");
const QColor kAqua(0, 255, 255);

// Menge01 .. Menge41: the offer quantity and partial quantities 1..40.
std::string QuantityField(int index) {
  // The record counts from 1 while the window counts from 0, so callers pass nn + 1: the offer (0)
  // is MENGE01, partial quantity 9 is MENGE10 and partial quantity 40 is MENGE41.
  return (index < 10 ? "MENGE0" : "MENGE") + std::to_string(index);
}

QIcon CloseGlyph() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(160, 0, 0), 2));
  p.drawLine(4, 4, 12, 12);
  p.drawLine(12, 4, 4, 12);
  return QIcon(pixmap);
}

// Sets the colour in all three palette groups, because a read-only window disables its fields and
// a disabled field would otherwise not show the mark.
void SetFieldColour(TOvcPictureField* field, const QColor& colour) {
  QPalette palette = field->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    palette.setColor(group, QPalette::Base, colour);
  field->setPalette(palette);
}

}  // namespace

TTeilmengen::TTeilmengen(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("Teilmengen"));
  setWindowTitle(kCaption);
  BuildWindow();
}

void TTeilmengen::BuildWindow() {
  // Shared set-up for the number fields, so that offer, partial quantities and sums start with the
  // same mask and width.
  const auto numeric = [this](const QString& name, QWidget* parent) {
    auto* field = new TOvcPictureField(parent);
    field->setObjectName(name);
    field->SetDataType(pftDouble);
    field->SetPictureMask(kMask);
    field->SetRightJustify(true);
    field->setFixedWidth(90);
    return field;
  };

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto* top = new QFrame(this);
  top->setObjectName(QStringLiteral("Panel1"));
  auto* topLayout = new QHBoxLayout(top);
  topLayout->setContentsMargins(2, 2, 2, 2);
  fields_[0] = numeric(QStringLiteral("ONF_Agb_Menge"), top);
  fields_[0]->setToolTip(QStringLiteral("Angebotsmenge!"));
  sum_ = numeric(QStringLiteral("ONV_TeilM"), top);
  sum_->setToolTip(QStringLiteral("Teilmengen gesamt!"));
  sum_->setReadOnly(true);
  dif_ = numeric(QStringLiteral("ONV_Dif"), top);
  dif_->setToolTip(QStringLiteral("Differenz Angeboten - Teilmengen gesamt!"));
  dif_->setReadOnly(true);
  dif_->setEnabled(false);
  topLayout->addWidget(new QLabel(QStringLiteral("Ang.-Menge:"), top));
  topLayout->addWidget(fields_[0]);
  topLayout->addSpacing(8);
  topLayout->addWidget(new QLabel(QStringLiteral("Teilmengen:"), top));
  topLayout->addWidget(sum_);
  topLayout->addSpacing(8);
  topLayout->addWidget(new QLabel(QStringLiteral("Diff.:"), top));
  topLayout->addWidget(dif_);
  topLayout->addStretch();
  layout->addWidget(top);

  auto* pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("PageControl1"));
  pages->setTabPosition(QTabWidget::South);
  for (int page = 0; page < 2; ++page) {
    auto* sheet = new QWidget(pages);
    auto* grid = new QGridLayout(sheet);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    for (int i = 0; i < 20; ++i) {
      // Runs through 1..20 on the first page and 21..40 on the second. Page 1 with i = 12 gives
      // field 33, which lands in row 2 of the right-hand pair of columns (2 for the label, 3 for
      // the field).
      const int nn = page * 20 + i + 1;
      // Padded to two digits for the object name: field 7 is named ONF07, while its label shows a
      // plain 7.
      const QString number = QStringLiteral("%1").arg(nn, 2, 10, QChar(u'0'));
      auto* label = new QLabel(QString::number(nn), sheet);
      label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      TOvcPictureField* field = numeric(QStringLiteral("ONF") + number, sheet);
      fields_[size_t(nn)] = field;
      grid->addWidget(label, i % 10, (i / 10) * 2);
      grid->addWidget(field, i % 10, (i / 10) * 2 + 1);
      // The sums follow when a partial field is left, not with each keystroke.
      field->OnExit = [this] { TeilMengenDif(); };
    }
    grid->setColumnMinimumWidth(2, 40);
    grid->setColumnStretch(4, 1);
    pages->addTab(sheet, page == 0 ? QStringLiteral("Teilmengen 01..20")
                                   : QStringLiteral("Teilmengen 21..40"));
  }
  layout->addWidget(pages);
  // textEdited reports typing only, not text set by the program, so filling the fields does not
  // mark them as changed.
  for (int nn = 0; nn <= 40; ++nn)
    connect(fields_[size_t(nn)], &QLineEdit::textEdited, this, [this, nn] { FieldEdited(nn); });

  auto* bottom = new QFrame(this);
  bottom->setObjectName(QStringLiteral("Panel2"));
  auto* bottomLayout = new QHBoxLayout(bottom);
  bottomLayout->setContentsMargins(2, 2, 2, 2);
  bottomLayout->addStretch();
  takeOver_ = new QToolButton(bottom);
  takeOver_->setObjectName(QStringLiteral("SpeedButton2"));
  takeOver_->setText(QStringLiteral("&Übernehmen"));
  // Without focus policy the click leaves the focus in the quantity field, so that field's OnExit
  // does not run first. TakeOver therefore looks at the focused field itself.
  takeOver_->setFocusPolicy(Qt::NoFocus);
  takeOver_->setAutoRaise(true);
  close_ = new QToolButton(bottom);
  close_->setObjectName(QStringLiteral("SpeedButton1"));
  close_->setText(QStringLiteral("&Beenden"));
  close_->setIcon(CloseGlyph());
  close_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  close_->setFocusPolicy(Qt::NoFocus);
  close_->setAutoRaise(true);
  bottomLayout->addWidget(takeOver_);
  bottomLayout->addWidget(close_);
  layout->addWidget(bottom);
  connect(close_, &QToolButton::clicked, this, &QDialog::reject);
  // The window closes only after a successful save; on a failure the typed values stay in the
  // fields for another try.
  connect(takeOver_, &QToolButton::clicked, this, [this] {
    if (TakeOver()) accept();
  });
  takeOver_->hide();
}

// Keeps the bare pointer and does not own it, so the view must outlive the window's use. With a
// table set, the quantities from SetQuantities are ignored.
void TTeilmengen::SetTable(TVAccess* position) {
  table_ = position;
}

void TTeilmengen::SetQuantities(const std::array<double, 41>& q) {
  quantities_ = q;
}

void TTeilmengen::SetEditable(bool on) {
  editable_ = on;
}

void TTeilmengen::LoadPosition(int marked) {
  double sum = 0;
  if (table_) {
    QString unit = QString::fromStdString(table_->FieldText("EM"));
    // An empty unit is treated as a blank. That keeps front() valid below and, as the blank is in
    // the list, gives the finer mask.
    if (unit.isEmpty()) unit = QStringLiteral(" ");
    // Only the first letter of the unit counts, in either case: "kg" matches through K and gets
    // three decimals, "m2" does not match and stays at two. The mask is changed before the values
    // go in, and the two sum fields get it as well.
    if (QStringLiteral(" %CGKT").contains(unit.front().toUpper())) {
      for (TOvcPictureField* f : findChildren<TOvcPictureField*>()) f->SetPictureMask(kFineMask);
    }
    for (int nn = 0; nn <= 40; ++nn) {
      const double value = controll::NumberOf(*table_, QuantityField(nn + 1));
      fields_[size_t(nn)]->SetAsFloat(value);
      // Index 0 is the offer and does not belong to the sum of the partial quantities.
      if (nn > 0) sum += value;
    }
  } else {
    setWindowTitle(QStringLiteral("Teilmengen der Massenberechnung"));
    for (int nn = 0; nn <= 40; ++nn) {
      fields_[size_t(nn)]->SetAsFloat(quantities_[size_t(nn)]);
      if (nn > 0) sum += quantities_[size_t(nn)];
    }
  }
  // Cleared after the filling, so that the set holds nothing but what the user types from here on.
  changed_.clear();
  ShowSums(sum);
  // Only remembered here; the colour is applied by Mark when the window is shown.
  marked_ = marked;
}

// The difference is offer minus partial quantities: an offer of 100 with partials of 30 and 50
// shows 80 and 20. It turns negative when the partials exceed the offer.
void TTeilmengen::ShowSums(double sum) {
  sum_->SetAsFloat(sum);
  dif_->SetAsFloat(fields_[0]->AsFloat() - sum);
}

// Adds up what the fields show now, including typed values that are not saved yet.
void TTeilmengen::TeilMengenDif() {
  double sum = 0;
  for (int nn = 1; nn <= 40; ++nn) sum += fields_[size_t(nn)]->AsFloat();
  ShowSums(sum);
}

void TTeilmengen::FieldEdited(int nn) {
  // A set, so repeated typing in one field counts once. Typing the old value back still leaves the
  // field marked as changed.
  changed_.insert(nn);
}

void TTeilmengen::Mark() {
  if (marked_ <= 0) {
    SetFieldColour(fields_[0], kAqua);
    return;
  }
  const QColor window = QApplication::palette().color(QPalette::Base);
  // Runs through all partial fields, so that one coloured at an earlier showing gets the normal
  // background back.
  for (int nn = 1; nn <= 40; ++nn)
    SetFieldColour(fields_[size_t(nn)], nn == marked_ ? kAqua : window);
}

// Applies editability, button and mark in one place, so the setters may come in any order before
// showing.
void TTeilmengen::showEvent(QShowEvent* event) {
  for (TOvcPictureField* f : findChildren<TOvcPictureField*>()) f->setEnabled(editable_);
  takeOver_->setVisible(editable_);
  Mark();
  QDialog::showEvent(event);
}

bool TTeilmengen::TakeOver() {
  // With no record to write to there is nothing that can fail, so the caller may close the window.
  if (!table_) return true;
  for (int nn = 0; nn <= 40; ++nn) {
    TOvcPictureField* field = fields_[size_t(nn)];
    // The offer is written only when changed; a partial field also when it holds the focus, as
    // the buttons take no focus and its last typing may not have been seen as a change.
    if (changed_.count(nn) || (nn > 0 && field->hasFocus()))
      table_->SetFieldValue(QuantityField(nn + 1), field->AsFloat());
  }
  // The loop above only fills the record's fields; this call saves them, and any status other than
  // 0 counts as a failure.
  const int16_t status = table_->Update();
  if (status != 0) {
    CurrentMessageService().Show(
        MessageKind::Error, kCaption,
        QStringLiteral("Die Teilmengen konnten nicht gespeichert werden (Status %1).").arg(status));
    // changed_ is left as it is, so the next attempt writes the same fields again.
    return false;
  }
  changed_.clear();
  return true;
}
