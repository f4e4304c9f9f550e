/*
 * Keeps the process's message services and implements the two that need no window. Callers fetch
 * the service through CurrentMessageService, which prefers the installed one and otherwise takes
 * the fallback. Both live in one static Services object, and replacing either destroys the one it
 * held before.
 */
#include "MessageService.h"

#include <iostream>
#include <utility>

namespace {

struct Services {
  std::unique_ptr<MessageService> installed;
  // Never null: SetDefaultMessageService puts a new error stream service in place of nullptr, so
  // CurrentMessageService can dereference it unchecked.
  std::unique_ptr<MessageService> fallback = std::make_unique<ErrorStreamMessageService>();
};

Services& Current() {
  // Built on first use, so callers do not depend on the initialisation order of globals.
  static Services services;
  return services;
}

}  // namespace

void ErrorStreamMessageService::Show(MessageKind, const QString& caption, const QString& text) {
  std::cerr << caption.toStdString() << ": " << text.toStdString() << '\n';
}

MessageAnswer ErrorStreamMessageService::Ask(MessageKind kind, const QString& caption,
                                             const QString& text, MessageButtons,
                                             MessageAnswer preset) {
  Show(kind, caption, text);
  return preset;
}

void RecordingMessageService::Show(MessageKind kind, const QString& caption, const QString& text) {
  messages_.push_back({kind, caption, text});
}

MessageAnswer RecordingMessageService::Ask(MessageKind kind, const QString& caption,
                                           const QString& text, MessageButtons,
                                           MessageAnswer preset) {
  MessageAnswer answer = preset;
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  // Recorded after the answer is chosen, so the entry holds what the caller gets.
  messages_.push_back({kind, caption, text, true, answer});
  return answer;
}

MessageService& CurrentMessageService() {
  Services& services = Current();
  return services.installed ? *services.installed : *services.fallback;
}

void SetMessageService(std::unique_ptr<MessageService> service) {
  Current().installed = std::move(service);
}

void SetDefaultMessageService(std::unique_ptr<MessageService> service) {
  Current().fallback = service ? std::move(service) : std::make_unique<ErrorStreamMessageService>();
}
