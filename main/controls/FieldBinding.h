// How the bound controls hold their record-access control and field.
//
// TWKAccessRef is a reference to a TVAccess that turns null when the access control is destroyed
// before the control that refers to it.
//
// TWKFieldBinding is the message style: VAccess and VAccessField. The control reads its field on
// WM_READFIELDS and writes it back when the user edits it; the record-access control's buffer is
// the only copy of the record. Assigning no access control, or the one already set, changes
// nothing: a binding is never removed. TWKFieldBoundControl publishes it on a control.
//
// TWKEventBinding is the event style: assigning VAccessName makes the control the OnReposition
// (load) and OnValidate (store) handler of that access control, replacing the handlers set before,
// so only the control assigned last is driven by the events; the form calls the load and store of
// the others itself. A control removes its handlers when it is destroyed or bound elsewhere, but
// only while they are still its own.
//
// Field access inside event handling (a control reading on WM_READFIELDS, writing on an edit) goes
// through GuardFieldAccess: an error of the record-access control (an unknown field name) is shown
// to the user in German instead of being thrown through Qt's event delivery.
#pragma once

#include <QString>
#include <functional>

#include "VAccess.h"

// The longest field name a control keeps (TACFieldName).
inline constexpr int kACFieldNameLength = 30;

class TWKAccessRef : private TVAccessLink {
 public:
  TWKAccessRef() = default;
  ~TWKAccessRef();
  TWKAccessRef(const TWKAccessRef&) = delete;
  TWKAccessRef& operator=(const TWKAccessRef&) = delete;

  TVAccess* Get() const { return access_; }
  void Reset(TVAccess* access);

 private:
  void RecordChanged(TVAccess&) override {}
  void AccessDestroyed(TVAccess&) override { access_ = nullptr; }

  TVAccess* access_ = nullptr;
};

class TWKFieldBinding {
 public:
  TVAccess* VAccess() const { return access_.Get(); }
  // Answers whether the binding changed (false for none or the same control).
  bool SetVAccess(TVAccess* access);
  const QString& VAccessField() const { return field_; }
  // Keeps at most kACFieldNameLength characters.
  void SetVAccessField(const QString& name) { field_ = name.left(kACFieldNameLength); }
  // The component name of the bound access control, copied when it was assigned (only kept).
  const QString& VAccessName() const { return accessName_; }

  bool HasField() const { return !field_.trimmed().isEmpty(); }
  // The field's text and a new text for it; EVAccessError for a field the table does not have.
  QString Read() const;
  void Write(const QString& text) const;
  // The size of the field in the record buffer.
  int FieldSize() const;
  // The characters a text field holds (TVAccess::FieldTextLength), 0 for other fields.
  int TextLength() const;

 private:
  TWKAccessRef access_;
  QString field_;
  QString accessName_;
};

// The published binding members of a control in the message style, over its binding_: the bound
// controls inherit them beside their widget class. A control that publishes VAccessName as well
// adds it itself.
class TWKFieldBoundControl {
 public:
  TVAccess* VAccess() const { return binding_.VAccess(); }
  void SetVAccess(TVAccess* access) { binding_.SetVAccess(access); }
  const QString& VAccessField() const { return binding_.VAccessField(); }
  void SetVAccessField(const QString& name) { binding_.SetVAccessField(name); }

 protected:
  ~TWKFieldBoundControl() = default;

  TWKFieldBinding binding_;
};

class TWKEventBinding {
 public:
  TWKEventBinding(std::function<void()> load, std::function<bool()> store);
  ~TWKEventBinding();
  TWKEventBinding(const TWKEventBinding&) = delete;
  TWKEventBinding& operator=(const TWKEventBinding&) = delete;

  TVAccess* VAccessName() const { return access_.Get(); }
  // None, or the control already set, changes nothing; the handlers on an access control bound
  // before are removed.
  void SetVAccessName(TVAccess* access);
  const QString& FieldName() const { return field_; }
  void SetFieldName(const QString& name) { field_ = name; }

  // Whether the access control's handlers are this binding's.
  bool HandlesEvents() const;

 private:
  struct LoadHandler {
    TWKEventBinding* owner;
    void operator()(TVAccess&) const { owner->load_(); }
  };
  struct StoreHandler {
    TWKEventBinding* owner;
    bool operator()(TVAccess&) const { return owner->store_(); }
  };
  void ReleaseHandlers();

  std::function<void()> load_;
  std::function<bool()> store_;
  TWKAccessRef access_;
  QString field_;
};

// Runs action; an exception it raises is shown as an error message naming the field, and false
// is answered.
bool GuardFieldAccess(const QString& field, const std::function<void()>& action);
