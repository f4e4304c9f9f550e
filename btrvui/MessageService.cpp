/*
 * Passes messages to one process-wide service that can be exchanged at run time. Current() owns
 * it, CurrentMessageService lends it out and SetMessageService replaces it. The box service falls
 * back to "caption: text" on the error stream when there is no QApplication.
 */
#include "MessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <iostream>

namespace {

QMessageBox::Icon IconOf(MessageKind kind) {
  switch (kind) {
    case MessageKind::Information:
      return QMessageBox::Information;
    case MessageKind::Warning:
      return QMessageBox::Warning;
    case MessageKind::Error:
      return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

// Created on first use, so no order of static initialisation matters; returned by reference so
// that SetMessageService can assign to it.
std::unique_ptr<MessageService>& Current() {
  static std::unique_ptr<MessageService> current = std::make_unique<MessageBoxService>();
  return current;
}

}  // namespace

void MessageBoxService::Show(MessageKind kind, const QString& caption, const QString& text) {
  // Widgets need a QApplication; a QCoreApplication or none at all would abort here.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    std::cerr << caption.toStdString() << ": " << text.toStdString() << '\n';
    return;
  }
  QMessageBox box(IconOf(kind), caption, text, QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

void RecordingMessageService::Show(MessageKind kind, const QString& caption, const QString& text) {
  messages_.push_back({kind, caption, text});
}

MessageService& CurrentMessageService() {
  return *Current();
}

// The assignment destroys the previous service. Null is replaced by a box service, so the pointer
// CurrentMessageService dereferences is never null.
void SetMessageService(std::unique_ptr<MessageService> service) {
  Current() = service ? std::move(service) : std::make_unique<MessageBoxService>();
}
