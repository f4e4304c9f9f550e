/*
 * Draws a day-wage document as a stack of row panels and carries typed values back into it. The
 * document holds the data: RowEdited copies a panel's fields into its row and shows the total
 * again, while ArrangeRows drops the panels and builds new ones from the rows. Panel and row are
 * matched by index alone, so a change in the number or order of rows has to be followed by
 * ArrangeRows. Focus events of the fields decide which row is current. Within a panel, computing_
 * makes Edited do nothing while code fills the fields.
 */
#include "jobcost/forms/TagelohnRows.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "WKCtrls.h"

namespace jobcost {

namespace {

const QColor kDateRowColour(221, 238, 238);
const QColor kCurrentColour(247, 247, 247);
const QString kTwoDecimals = QStringLiteral("#,###,###.##");
const QString kThreeDecimals = QStringLiteral("#,###,###.###");

template <typename Field>
Field* Place(QWidget* parent, int left, int top, int width) {
  auto* f = new Field(parent);
  f->setGeometry(left, top, width, 16);
  f->setFrame(false);
  return f;
}

}  // namespace

// The index must already exist in the document's rows, because the row decides here which fields
// are created. A date row gets only date_, and its other field pointers stay null; a position
// leaves date_ null, which is what IsDateRow tests.
tPositionPanel::tPositionPanel(TFaktController& owner, int index, bool editable)
    : QWidget(&owner), owner_(owner), index_(index) {
  setAutoFillBackground(true);
  const daywage::TDayWageRow& row = owner.Order().Rows()[size_t(index)];
  if (row.IsDateRow()) {
    normal_ = kDateRowColour;
    setFixedHeight(28);
    date_ = new QLineEdit(this);
    date_->setObjectName(QStringLiteral("Datum"));
    date_->setGeometry(5, 5, 80, 18);
    date_->setMaxLength(10);
    date_->setEnabled(false);
  } else {
    normal_ = Qt::white;
    setFixedHeight(43);
    account_ = Place<TWKEdit>(this, 5, 5, 90);
    account_->setObjectName(QStringLiteral("Konto"));
    account_->setMaxLength(15);
    quantity_ = Place<TWKNumEdit>(this, 96, 5, 60);
    quantity_->setObjectName(QStringLiteral("Menge"));
    unit_ = Place<TWKEdit>(this, 157, 5, 40);
    unit_->setObjectName(QStringLiteral("Einheit"));
    unit_->setMaxLength(5);
    text1_ = Place<TWKEdit>(this, 198, 5, 215);
    text1_->setObjectName(QStringLiteral("Bezeichnung1"));
    text1_->setMaxLength(40);
    text2_ = Place<TWKEdit>(this, 198, 22, 215);
    text2_->setObjectName(QStringLiteral("Bezeichnung2"));
    text2_->setMaxLength(40);
    price_ = Place<TWKNumEdit>(this, 410, 5, 70);
    price_->setObjectName(QStringLiteral("Einzelpreis"));
    total_ = Place<TWKNumEdit>(this, 481, 5, 70);
    total_->setObjectName(QStringLiteral("Gesamtpreis"));
    total_->setReadOnly(true);
    for (TWKNumEdit* n : {quantity_, price_, total_}) {
      n->SetPictureMask(kTwoDecimals);
      n->SetRightJustify(true);
    }
    // A field that is not editable is disabled and so takes no focus, which keeps the rows of a
    // display-only document from becoming current through the event filter.
    for (QWidget* w : std::initializer_list<QWidget*>{account_, quantity_, unit_, text1_, text2_,
                                                      price_, total_}) {
      w->setEnabled(editable);
      w->installEventFilter(this);
    }
    for (TWKEdit* e : {account_, text1_, text2_})
      connect(e, &QLineEdit::textEdited, this, [this] { Edited(); });
    connect(quantity_, &QLineEdit::textEdited, this, [this] { Edited(); });
    connect(price_, &QLineEdit::textEdited, this, [this] { Edited(); });
    // The amount is taken when the field is left too, once the mask has read it; entering an
    // amount field selects it, so that typing replaces it.
    for (TWKNumEdit* n : {quantity_, price_}) {
      n->OnExit = [this](QWidget*) { Edited(); };
      // The selection waits for the event loop, since a mouse click that brings the focus would
      // otherwise clear it again. With the field as context, the timer call is dropped if the
      // field is destroyed first.
      n->OnEnter = [n](QWidget*) { QTimer::singleShot(0, n, [n] { n->selectAll(); }); };
    }
    connect(unit_, &QLineEdit::textEdited, this, [this] {
      Edited();
      UpdatePicture();
    });
    const auto relay = [this](QWidget* sender, int& key, Qt::KeyboardModifiers shift) {
      if (owner_.OnKeyDown) owner_.OnKeyDown(sender, key, shift);
    };
    account_->OnKeyDown = text1_->OnKeyDown = text2_->OnKeyDown = relay;
    quantity_->OnKeyDown = price_->OnKeyDown = relay;
    // The owner's handler runs first because it may change the unit, and the quantity's decimals
    // depend on the unit.
    unit_->OnKeyDown = [this, relay](QWidget* sender, int& key, Qt::KeyboardModifiers shift) {
      relay(sender, key, shift);
      UpdatePicture();
    };
  }
  QPalette p = palette();
  p.setColor(QPalette::Window, normal_);
  setPalette(p);
  Load(row);
}

void tPositionPanel::Load(const daywage::TDayWageRow& row) {
  computing_ = true;
  if (date_) {
    date_->setText(row.date);
  } else {
    account_->setText(row.account);
    unit_->setText(row.unit);
    text1_->setText(row.text1);
    text2_->setText(row.text2);
    // The mask is set before the value, so that the quantity is shown with the decimals of this
    // row's unit.
    quantity_->SetPictureMask(row.ThreeDecimals() ? kThreeDecimals : kTwoDecimals);
    quantity_->SetAsFloat(row.quantity);
    price_->SetAsFloat(row.price);
    total_->SetAsFloat(row.total);
  }
  computing_ = false;
}

void tPositionPanel::Edited() {
  if (computing_ || !account_) return;
  owner_.RowEdited(index_);
}

void tPositionPanel::UpdatePicture() {
  // The empty row only carries the unit, so that the rule for three decimals stays in TDayWageRow.
  daywage::TDayWageRow probe;
  probe.unit = unit_->text();
  const QString picture = probe.ThreeDecimals() ? kThreeDecimals : kTwoDecimals;
  // With the mask unchanged the quantity field is left alone; otherwise its value is read under
  // the old mask and set again under the new one.
  if (quantity_->PictureMask() == picture) return;
  const double value = quantity_->AsFloat();
  computing_ = true;
  quantity_->SetPictureMask(picture);
  quantity_->SetAsFloat(value);
  computing_ = false;
}

void tPositionPanel::SetCurrent(bool current) {
  QPalette p = palette();
  p.setColor(QPalette::Window, current ? kCurrentColour : normal_);
  setPalette(p);
}

bool tPositionPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) owner_.RowEntered(index_);
  if (event->type() == QEvent::FocusOut) owner_.RowLeft(index_);
  if (watched == unit_ && event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (text.size() == 1 && text.at(0).isDigit()) {
      // A digit stands for the firm's unit of that number.
      owner_.RowEdited(index_);
      if (owner_.Order().UnitKey(index_, text.at(0), owner_.Units())) {
        computing_ = true;
        // setText does not emit textEdited, so the quantity's mask has to be brought up to date by
        // the call below.
        unit_->setText(owner_.Order().Rows()[size_t(index_)].unit);
        computing_ = false;
        UpdatePicture();
      }
      // The digit is swallowed even when UnitKey returns false, so it never reaches the unit field
      // as text.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

TFaktController::TFaktController(TVAccess& head, TVAccess& rows, MessageService& messages,
                                 bool editable, QWidget* parent)
    : QWidget(parent), order_(head, rows, messages), editable_(editable) {
  setObjectName(editable ? QStringLiteral("FaktController") : QStringLiteral("FaktAnzeige"));
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  setMinimumWidth(570);
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 10);
  layout_->setSpacing(0);
  // The stretch stays behind the panels and takes up spare height, which keeps a short document at
  // the top.
  layout_->addStretch(1);
}

TFaktController::~TFaktController() = default;

void TFaktController::Clear() {
  order_.Clear();
  ArrangeRows();
}

// The panels are rebuilt whatever the result is, so they match the document even if opening did
// not succeed.
int TFaktController::OpenOrder(const daywage::TCustomerAddress& customer, bool noRows) {
  const int result = order_.OpenOrder(customer, noRows);
  ArrangeRows();
  return result;
}

int TFaktController::SaveOrder(bool headOnly) {
  return order_.SaveOrder(headOnly);
}

void TFaktController::ShowDocument(const QString& kundenNr, const QString& belegNr) {
  order_.ShowDocument(kundenNr, belegNr);
  ArrangeRows();
}

// Changes the document only. The new row gets its panel at the next ArrangeRows, so several rows
// can be added with one rebuild.
void TFaktController::AddRow(const QString& date, QChar kind, const QString& account,
                             const QString& unit, const QString& text1, const QString& text2,
                             double price) {
  order_.AddRow(date, kind, account, unit, text1, text2, price);
}

void TFaktController::DeleteCurrentRow() {
  order_.DeleteCurrentRow();
  ArrangeRows();
}

void TFaktController::ArrangeRows() {
  // Kept in a local because focus leaving an old panel can reset the document's current row
  // through RowLeft; it is set again once the new panels stand.
  const int current = order_.Current();
  // Deletion is deferred, so a rebuild started from a key handler of one of these fields does not
  // destroy the field under its own event.
  for (tPositionPanel* panel : panels_) panel->deleteLater();
  panels_.clear();
  int height = 10;
  for (size_t i = 0; i < order_.Rows().size(); ++i) {
    auto* panel = new tPositionPanel(*this, int(i), editable_);
    // Inserting at the row's index puts the new panels ahead of the old ones still waiting for
    // deletion and ahead of the stretch.
    layout_->insertWidget(int(i), panel);
    panels_.push_back(panel);
    height += panel->height();
  }
  // One date row and two positions need 10 + 28 + 43 + 43 = 124, so 250 applies; with six
  // positions it is 10 + 28 + 258 = 296.
  setMinimumHeight(std::max(250, height));
  order_.SetCurrent(current);
  // A date row has no quantity field, so it can stay the current row but gets neither highlight
  // nor focus.
  if (current >= 0 && current < int(panels_.size()) && panels_[size_t(current)]->Quantity()) {
    panels_[size_t(current)]->SetCurrent(true);
    panels_[size_t(current)]->Quantity()->setFocus();
  }
}

// For positions only, as the fields read here are null in a date row's panel. Since row is a
// reference, the total shown at the end is the one the row holds after SetQuantity and SetPrice.
void TFaktController::RowEdited(int index) {
  if (index < 0 || index >= int(panels_.size())) return;
  tPositionPanel* p = panels_[size_t(index)];
  daywage::TDayWageRow& row = order_.Rows()[size_t(index)];
  row.account = p->Account()->text().trimmed();
  row.unit = p->Unit()->text().trimmed();
  row.text1 = p->Text1()->text().trimmed();
  row.text2 = p->Text2()->text().trimmed();
  order_.SetQuantity(index, p->Quantity()->AsFloat());
  order_.SetPrice(index, p->Price()->AsFloat());
  p->Total()->SetAsFloat(row.total);
}

void TFaktController::RowEntered(int index) {
  order_.SetCurrent(index);
  if (index >= 0 && index < int(panels_.size())) panels_[size_t(index)]->SetCurrent(true);
}

void TFaktController::RowLeft(int index) {
  if (index >= 0 && index < int(panels_.size())) panels_[size_t(index)]->SetCurrent(false);
  // Moving between two fields of one row passes through here too: the current row becomes -1 and
  // RowEntered sets it back at once. The comparison leaves the current row alone if another one
  // has already taken over.
  if (order_.Current() == index) order_.SetCurrent(-1);
}

}  // namespace jobcost
