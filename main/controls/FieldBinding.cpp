#include "FieldBinding.h"

#include <exception>

#include "MessageService.h"

TWKAccessRef::~TWKAccessRef() {
  if (access_) access_->DetachLink(this);
}

void TWKAccessRef::Reset(TVAccess* access) {
  if (access == access_) return;
  if (access_) access_->DetachLink(this);
  access_ = access;
  if (access_) access_->AttachLink(this);
}

bool TWKFieldBinding::SetVAccess(TVAccess* access) {
  if (!access || access == access_.Get()) return false;
  access_.Reset(access);
  accessName_ = QString::fromStdString(access->Name());
  return true;
}

QString TWKFieldBinding::Read() const {
  return QString::fromStdString(access_.Get()->FieldText(field_.toStdString()));
}

void TWKFieldBinding::Write(const QString& text) const {
  access_.Get()->SetFieldValue(field_.toStdString(), TFieldValue(text.toStdString()));
}

int TWKFieldBinding::FieldSize() const {
  TVAccess* access = access_.Get();
  access->SetFieldName(field_.toStdString());
  return access->FieldSize();
}

int TWKFieldBinding::TextLength() const {
  return access_.Get()->FieldTextLength(field_.toStdString());
}

TWKEventBinding::TWKEventBinding(std::function<void()> load, std::function<bool()> store)
    : load_(std::move(load)), store_(std::move(store)) {}

TWKEventBinding::~TWKEventBinding() {
  ReleaseHandlers();
}

void TWKEventBinding::SetVAccessName(TVAccess* access) {
  if (!access || access == access_.Get()) return;
  ReleaseHandlers();
  access_.Reset(access);
  access->OnReposition = LoadHandler{this};
  access->OnValidate = StoreHandler{this};
}

bool TWKEventBinding::HandlesEvents() const {
  TVAccess* access = access_.Get();
  if (!access) return false;
  const LoadHandler* load = access->OnReposition.target<LoadHandler>();
  const StoreHandler* store = access->OnValidate.target<StoreHandler>();
  return load && load->owner == this && store && store->owner == this;
}

void TWKEventBinding::ReleaseHandlers() {
  TVAccess* access = access_.Get();
  if (!access) return;
  // A control bound later to the same access control keeps its handlers.
  if (const LoadHandler* load = access->OnReposition.target<LoadHandler>();
      load && load->owner == this)
    access->OnReposition = nullptr;
  if (const StoreHandler* store = access->OnValidate.target<StoreHandler>();
      store && store->owner == this)
    access->OnValidate = nullptr;
}

bool GuardFieldAccess(const QString& field, const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const std::exception& e) {
    CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Werkora"),
                                 QStringLiteral("Fehler beim Zugriff auf das Feld \"%1\":\n%2")
                                     .arg(field, QString::fromStdString(e.what())));
    return false;
  }
}
