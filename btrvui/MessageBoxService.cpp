/*
 * Shows messages and questions in modal message boxes and turns the button pressed into the
 * program's own answer type. Both entry points first check for a QApplication and hand the call to
 * the error stream base class if there is none. A question passes through three mappings: button
 * set to Qt buttons, preset to default button, and Qt result back to answer. A new answer or
 * button set therefore has to be added in each mapping that concerns it.
 */
#include "MessageBoxService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <utility>

namespace {

// Has no default case, so compilers that check switches can report a kind without an icon; NoIcon
// is left for values outside the enumeration.
QMessageBox::Icon IconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information:
      return QMessageBox::Information;
    case MessageKind::Warning:
      return QMessageBox::Warning;
    case MessageKind::Error:
      return QMessageBox::Critical;
    case MessageKind::Question:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

void MessageBoxService::Show(MessageKind kind, const QString& caption, const QString& text) {
  // Widgets need a QApplication; a QCoreApplication or none at all would abort here.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return ErrorStreamMessageService::Show(kind, caption, text);
  // The box lives on the stack, since exec() returns only after it is closed.
  QMessageBox box(IconOf(kind), caption, text, QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

// Blocks until the box is answered. The preset is only the button that Return presses, not the
// answer on Escape: YesNo with preset Yes gives Yes on Return and No on Escape.
MessageAnswer MessageBoxService::Ask(MessageKind kind, const QString& caption, const QString& text,
                                     MessageButtons buttons, MessageAnswer preset) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return ErrorStreamMessageService::Ask(kind, caption, text, buttons, preset);
  QMessageBox::StandardButtons shown;
  switch (buttons) {
    case MessageButtons::YesNo:
      shown = QMessageBox::Yes | QMessageBox::No;
      break;
    case MessageButtons::YesNoCancel:
      shown = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      break;
    case MessageButtons::OkCancel:
      shown = QMessageBox::Ok | QMessageBox::Cancel;
      break;
    case MessageButtons::YesCancel:
      shown = QMessageBox::Yes | QMessageBox::Cancel;
      break;
    case MessageButtons::YesCancelIgnore:
      shown = QMessageBox::Yes | QMessageBox::Cancel | QMessageBox::Ignore;
      break;
    case MessageButtons::OkIgnore:
      shown = QMessageBox::Ok | QMessageBox::Ignore;
      break;
    case MessageButtons::YesNoIgnore:
      shown = QMessageBox::Yes | QMessageBox::No | QMessageBox::Ignore;
      break;
    case MessageButtons::RetryCancel:
      shown = QMessageBox::Retry | QMessageBox::Cancel;
      break;
    // The one set with the "to all" buttons; it shows five.
    case MessageButtons::YesNoCancelAll:
      shown = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::NoToAll |
              QMessageBox::YesToAll;
      break;
    case MessageButtons::YesCancelRetry:
      shown = QMessageBox::Yes | QMessageBox::Cancel | QMessageBox::Retry;
      break;
  }
  // Must stay the inverse of the result switch below, or a preset would highlight a different
  // button from the one whose answer is meant.
  const auto buttonOf = [](MessageAnswer answer) {
    switch (answer) {
      case MessageAnswer::Yes:
        return QMessageBox::Yes;
      case MessageAnswer::No:
        return QMessageBox::No;
      case MessageAnswer::Cancel:
        return QMessageBox::Cancel;
      case MessageAnswer::Ok:
        return QMessageBox::Ok;
      case MessageAnswer::Ignore:
        return QMessageBox::Ignore;
      case MessageAnswer::Retry:
        return QMessageBox::Retry;
      case MessageAnswer::NoToAll:
        return QMessageBox::NoToAll;
      case MessageAnswer::YesToAll:
        return QMessageBox::YesToAll;
    }
    return QMessageBox::NoButton;
  };
  QMessageBox box(IconOf(kind), caption, text, shown, QApplication::activeWindow());
  // The buttons speak the program's language whatever translations the system has.
  const std::pair<QMessageBox::StandardButton, const char*> captions[] = {
      {QMessageBox::Yes, "&Ja"},
      {QMessageBox::No, "&Nein"},
      {QMessageBox::Cancel, "Abbrechen"},
      {QMessageBox::Ok, "OK"},
      {QMessageBox::Ignore, "&Ignorieren"},
      {QMessageBox::Retry, "&Wiederholen"},
      {QMessageBox::NoToAll, "N&ein für alle"},
      {QMessageBox::YesToAll, "Ja für &alle"}};
  // Goes through all eight captions; button() gives null for those not in this box, so OkCancel
  // relabels two and skips six. Inside the loop caption is the button's text and hides the
  // parameter, which the box has already taken.
  for (const auto& [button, caption] : captions)
    if (QAbstractButton* shownButton = box.button(button))
      shownButton->setText(QString::fromUtf8(caption));
  // Needs the box to have its buttons already, as the default is chosen among them.
  box.setDefaultButton(buttonOf(preset));
  // Closing the box with Escape or its frame: Cancel where there is one, else No.
  switch (box.exec()) {
    case QMessageBox::Yes:
      return MessageAnswer::Yes;
    case QMessageBox::Ok:
      return MessageAnswer::Ok;
    case QMessageBox::No:
      return MessageAnswer::No;
    case QMessageBox::Ignore:
      return MessageAnswer::Ignore;
    case QMessageBox::Retry:
      return MessageAnswer::Retry;
    case QMessageBox::NoToAll:
      return MessageAnswer::NoToAll;
    case QMessageBox::YesToAll:
      return MessageAnswer::YesToAll;
    // A pressed Cancel button arrives here too, as it has no case of its own.
    default:
      return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
  }
}
