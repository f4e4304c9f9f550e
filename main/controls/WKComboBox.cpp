/*
 * Joins two sources in one combo box: binding_ ties the edit text to a record field, while box_
 * supplies the list from a lookup table. showPopup positions box_ and lets Fill read records into
 * the list; the arrow keys at either end of the open list call Fill again through ListKey. Two
 * flags carry state between them: fresh_ means the table already stands on the first record to
 * list, filtered_ that reading ends at the first record failing Matches. Edits and choices by the
 * user go through UserChanged to the bound field.
 */
#include "WKComboBox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopeGuard>

#include "FieldMessages.h"
#include "FocusMoves.h"
#include "MessageService.h"

namespace {

const QString kCaption = QStringLiteral("Werkora");

bool IsPrintable(const QKeyEvent* event) {
  const QString text = event->text();
  return text.size() == 1 && text[0].isPrint();
}

}  // namespace

TWKComboBox::TWKComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  normalColors_ = {palette().color(QPalette::Text), palette().color(QPalette::Base)};
  setMaxVisibleItems(dropDownCount_);
  setToolTip(
      QStringLiteral("Blättern = Pfeil hoch/runter; Strg + Entf = Eintrag löschen; "
                     "Einfg = Eintrag einfügen (in Datenbank)"));
  // textEdited and activated are raised by the user's input only, so setEditText and
  // setCurrentIndex in ReadField and Fill write nothing to the field.
  connect(lineEdit(), &QLineEdit::textEdited, this, &TWKComboBox::UserChanged);
  connect(this, &QComboBox::activated, this, &TWKComboBox::UserChanged);
  // While the list is open its keys go to the view, not to keyPressEvent.
  view()->installEventFilter(this);
}

void TWKComboBox::SetBoxAccess(TVAccess* access) {
  if (!access || access == box_.Get()) return;
  box_.Reset(access);
  // If the index cannot be set, the table is dropped again and the box works without a lookup
  // table.
  if (!GuardFieldAccess(boxField_, [&] { access->SetIndexNumber(boxIndex_); })) box_.Reset(nullptr);
}

void TWKComboBox::SetBoxAccessIndex(int index) {
  boxIndex_ = index;
  if (TVAccess* box = box_.Get()) GuardFieldAccess(boxField_, [&] { box->SetIndexNumber(index); });
}

// True locks the control: the text becomes read-only and takes the disabled colours, while the
// widget itself stays enabled and keeps receiving keys.
void TWKComboBox::SetEnabled(bool locked) {
  locked_ = locked;
  lineEdit()->setReadOnly(locked);
  ShowColors();
}

void TWKComboBox::SetDisabledColors(const TOvcColorPair& colors) {
  disabledColors_ = colors;
  ShowColors();
}

void TWKComboBox::ShowColors() {
  const TOvcColorPair& colors = locked_ ? disabledColors_ : normalColors_;
  for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(lineEdit())}) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, colors.TextColor);
    palette.setColor(QPalette::Base, colors.BackColor);
    widget->setPalette(palette);
  }
  update();
}

void TWKComboBox::SetOnBtrvChanged(bool value) {
  onBtrvChanged_ = value;
  ReadField();
}

bool TWKComboBox::event(QEvent* event) {
  if (event->type() == WM_READFIELDS) ReadField();
  return QComboBox::event(event);
}

void TWKComboBox::ReadField() {
  if (!VAccess() || VAccessField().trimmed().isEmpty()) return;
  GuardFieldAccess(VAccessField(), [this] {
    const QString text = binding_.Read();
    const int row = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Selecting the row comes first because it replaces the edit text; setEditText then also shows
    // a value the list does not have.
    if (row >= 0) setCurrentIndex(row);
    setEditText(text);
  });
}

void TWKComboBox::UserChanged() {
  if (OnChange) OnChange();
  if (VAccess()) GuardFieldAccess(VAccessField(), [this] { binding_.Write(currentText()); });
}

bool TWKComboBox::InList(const QString& text) const {
  return findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
}

bool TWKComboBox::Matches() const {
  TVAccess* box = box_.Get();
  for (size_t i = 0; i < must_.size(); ++i) {
    // A pair with either half empty sets no condition. The method needs box_ to be set; Fill
    // checks that before calling.
    if (must_[i].isEmpty() || mustField_[i].isEmpty()) continue;
    if (QString::fromStdString(box->FieldText(mustField_[i].toStdString())).trimmed() !=
        must_[i].trimmed())
      return false;
  }
  return true;
}

void TWKComboBox::showPopup() {
  if (OnDropDown) OnDropDown();
  if (TVAccess* box = box_.Get()) {
    const QString text = lineEdit()->text();
    GuardFieldAccess(boxField_, [&] {
      int16_t status = 0;
      if (mustField_[0].isEmpty() && !must_[0].isEmpty()) {
        // Start-value mode: from the first entry at or after the value to the end.
        filtered_ = false;
        box->SetFieldValue(boxField_.toStdString(), TFieldValue(must_[0].toStdString()));
        status = box->GetGreaterOrEqual();
      } else {
        // Pair 0 decides the mode: without a value in it the whole table is listed and the other
        // pairs are not looked at.
        filtered_ = !must_[0].isEmpty() && !mustField_[0].isEmpty();
        if (filtered_) {
          // The buffer may still hold an entry from an earlier read; emptied, it does not push the
          // start of the search past the first matching records.
          if (!boxField_.isEmpty())
            box->SetFieldValue(boxField_.toStdString(), TFieldValue(std::string()));
          for (size_t i = 0; i < must_.size(); ++i)
            if (!must_[i].isEmpty() && !mustField_[i].isEmpty())
              box->SetFieldValue(mustField_[i].toStdString(), TFieldValue(must_[i].toStdString()));
          status = box->GetGreaterOrEqual();
        } else {
          status = box->GetFirst();
        }
      }
      // The list shows the table as it is now, also when it has nothing to list.
      clear();
      fresh_ = status == 0;
      if (fresh_) Fill(fdForward);
    });
    // Clearing and refilling an editable combo box changes its edit text, so what stood there
    // before is put back.
    if (lineEdit()->text() != text) setEditText(text);
  }
  QComboBox::showPopup();
}

void TWKComboBox::FillItems(TFillDirection direction) {
  Fill(direction);
}

int TWKComboBox::SelectedRow() const {
  return view()->isVisible() ? view()->currentIndex().row() : currentIndex();
}

void TWKComboBox::SelectRow(int row) {
  if (row >= count()) {
    if (view()->isVisible()) view()->setCurrentIndex(QModelIndex());
    return;
  }
  if (view()->isVisible())
    view()->setCurrentIndex(model()->index(row, modelColumn()));
  else
    setCurrentIndex(row);
}

bool TWKComboBox::Fill(TFillDirection direction) {
  TVAccess* box = box_.Get();
  if (!box) return false;
  const bool updates = updatesEnabled();
  setUpdatesEnabled(false);
  const auto restoreUpdates = qScopeGuard([&] { setUpdatesEnabled(updates); });
  const QString text = lineEdit()->text();
  const uint32_t remembered = box->Position();
  bool took = false;
  GuardFieldAccess(boxField_, [&] {
    const int row = SelectedRow();
    const QString selected = row >= 0 ? itemText(row) : QString();
    // The table may have moved since the last fill, so an unfiltered list first goes back to the
    // record of the selected entry: with "M20" selected, reading goes on behind "M20". If that
    // record is not found, nothing is listed.
    if (!filtered_ && !fresh_ && !selected.isEmpty()) {
      box->SetIndexNumber(boxIndex_);
      box->SetFieldValue(boxField_.toStdString(), TFieldValue(selected.toStdString()));
      if (box->GetEqual() != 0) return;
    }
    for (;;) {
      int16_t status = 0;
      if (direction == fdBackward)
        status = box->GetPrevious();
      else if (fresh_)
        fresh_ = false;  // the table stands on the first record to list
      else
        status = box->GetNext();
      if (status != 0 || (filtered_ && !Matches())) break;
      const QString value = QString::fromStdString(box->FieldText(boxField_.toStdString()));
      // The old list goes only once a first record is found, so at the end of the table it stays
      // as it is and Fill answers false.
      if (!took) {
        clear();
        took = true;
      }
      if (!duplicates_ && InList(value)) continue;
      if (direction == fdForward || count() == 0)
        addItem(value);
      else
        insertItem(0, value);
    }
  });
  if (lineEdit()->text() != text) setEditText(text);
  if (direction == fdBackward && took) SelectRow(dropDownCount_ - 1);
  // Listing moves the table, so the record it stood on before is read back; position 0 is taken as
  // no record. A failure is only reported, and the new list stands.
  if (remembered != 0 && box->Position() != remembered) {
    box->SetPosition(remembered);
    if (box->GetDirect() != 0)
      CurrentMessageService().Show(MessageKind::Error, kCaption,
                                   QStringLiteral("Fehler beim Auslesen des Datensatzes."));
  }
  return took;
}

bool TWKComboBox::ListKey(QKeyEvent* event) {
  const int row = view()->currentIndex().row();
  if (event->key() == Qt::Key_Up) {
    // Up on the first row is used up even when no earlier record exists; Down at the end goes on
    // to the view when Fill finds nothing.
    if (row != 0) return false;
    Fill(fdBackward);
    return true;
  }
  if (row >= 0 && row < count() - 1) return false;
  if (!Fill(fdForward)) return false;
  SelectRow(0);
  return true;
}

bool TWKComboBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view() && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && autoAdvanceUpDown_ &&
        !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) && ListKey(key))
      return true;
  }
  return QComboBox::eventFilter(watched, event);
}

void TWKComboBox::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  if (modifiers & Qt::ControlModifier) {
    if (event->key() == Qt::Key_Delete) {
      DeleteEntry();
      return;
    }
    QComboBox::keyPressEvent(event);
    return;
  }
  // When locked, typed characters end here; Enter and the arrow keys go on, so the focus can still
  // move.
  if (locked_ && IsPrintable(event)) return;
  const bool shift = modifiers & Qt::ShiftModifier;
  if (IsEnterKey(event)) {
    if (shift) {
      // Shift+Enter steps to the next item, as Shift+Down does.
      QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
      QComboBox::keyPressEvent(&down);
      return;
    }
    if (autoAdvanceReturn_) {
      SendNextControl(this);
      return;
    }
  } else if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
    if (shift) {
      QKeyEvent plain(QEvent::KeyPress, event->key(), Qt::NoModifier);
      QComboBox::keyPressEvent(&plain);
      return;
    }
    if (autoAdvanceUpDown_) {
      SendNextControl(this, event->key() == Qt::Key_Up);
      return;
    }
  } else if (event->key() == Qt::Key_Insert) {
    InsertEntry();
  }
  QComboBox::keyPressEvent(event);
}

void TWKComboBox::InsertEntry() {
  const QString text = currentText();
  if (text.isEmpty() || InList(text)) return;
  if (CurrentMessageService().Ask(MessageKind::Question, kCaption,
                                  QStringLiteral("Eintrag einfügen?"), MessageButtons::YesNo,
                                  MessageAnswer::Yes) != MessageAnswer::Yes)
    return;
  TVAccess* box = box_.Get();
  // With a lookup table the record comes first and the list gets the text only if the insert
  // succeeded; without one the entry lives in the list alone.
  if (box && !boxField_.isEmpty()) {
    bool inserted = false;
    GuardFieldAccess(boxField_, [&] {
      // A new record of its own: nothing of the record the buffer held before.
      box->Clear();
      box->SetFieldValue(boxField_.toStdString(), TFieldValue(text.toStdString()));
      // Carries the filter values into the new record, so that it matches when the filtered list
      // is next read.
      for (size_t i = 0; i < must_.size(); ++i)
        if (!must_[i].isEmpty() && !mustField_[i].isEmpty())
          box->SetFieldValue(mustField_[i].toStdString(), TFieldValue(must_[i].toStdString()));
      const int16_t status = box->Insert();
      if (status != 0) {
        CurrentMessageService().Show(
            MessageKind::Error, kCaption,
            QStringLiteral("Der Eintrag kann nicht eingefügt werden (Status: %1).").arg(status));
        return;
      }
      inserted = true;
    });
    if (!inserted) return;
  }
  addItem(text);
}

void TWKComboBox::DeleteEntry() {
  const int row = findText(currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (row < 0) return;
  if (CurrentMessageService().Ask(MessageKind::Warning, kCaption,
                                  QStringLiteral("Eintrag löschen?"), MessageButtons::YesNo,
                                  MessageAnswer::Yes) != MessageAnswer::Yes)
    return;
  // Only the list item goes; no record of the lookup table is deleted.
  removeItem(row);
  setEditText(QString());
  // setEditText raises no textEdited, so writing the empty text to the bound field has to be
  // called for here.
  UserChanged();
}
