// TWKComboBox: an editable combo box bound to a record field (message style, FieldBinding.h) whose
// list can come from a second table, the box table (BoxAccess).
//
// WM_READFIELDS shows the field's text (only with a field name that is not blank). A change of the
// user (typing, picking an item) raises OnChange and then writes the text to the field.
//
// Opening the list raises OnDropDown and, with a box table, lists the BoxAccessField values of its
// records in the order of key BoxAccessIndex, replacing the list:
// - start-value mode (BoxMustField1 set, BoxAccessMustField1 empty): from the first record whose
//   listed field is at least BoxMustField1 to the end of the table;
// - filtered (both of a pair BoxMustFieldN / BoxAccessMustFieldN set, N = 1 to 3): the records
//   whose required fields hold those values (trimmed), from the first on; the key must begin with
//   the required fields and go on with the listed one;
// - else every record from the first.
// Equal texts are listed once unless Duplicates is set. FillItems loads further records forward
// or backward from the selected item (Up on the first item of the open list, Down on the last);
// a backward fill that found records selects the eighth item. A fill leaves the box table's record
// where it was, going back by its physical position; a failure there says "Fehler beim Auslesen
// des Datensatzes.".
//
// Keys (Ctrl held: only Ctrl+Delete): Enter moves to the next control (with Shift it acts as
// Down); with AutoAdvanceUpDown Up and Down move between controls while the list is closed (with
// Shift they step through the items); Insert asks "Eintrag einfügen?" for a text not in the list
// and on Yes inserts a record into the box table, from a cleared record buffer holding the text
// and the required values, and lists the text once the insert succeeded; Ctrl+Delete asks
// "Eintrag löschen?" and removes the entry from the list (not from the table) and empties the
// text, which the field then receives.
//
// Enabled is a lock flag, not the widget's enabled state: while it is set the box shows
// DisabledColors and takes no typed characters, but the list opens and the arrow keys select.
#pragma once

#include <QComboBox>
#include <array>
#include <functional>

#include "FieldBinding.h"

struct TOvcColorPair {
  QColor TextColor;
  QColor BackColor;
};

class TWKComboBox : public QComboBox {
  Q_OBJECT

 public:
  enum TFillDirection { fdForward, fdBackward };

  explicit TWKComboBox(QWidget* parent = nullptr);

  TVAccess* VAccess() const { return binding_.VAccess(); }
  void SetVAccess(TVAccess* access) { binding_.SetVAccess(access); }
  const QString& VAccessField() const { return binding_.VAccessField(); }
  void SetVAccessField(const QString& name) { binding_.SetVAccessField(name); }

  TVAccess* BoxAccess() const { return box_.Get(); }
  // Sets the box table's key to BoxAccessIndex; a key the table does not have drops it again.
  void SetBoxAccess(TVAccess* access);
  int BoxAccessIndex() const { return boxIndex_; }
  void SetBoxAccessIndex(int index);
  const QString& BoxAccessField() const { return boxField_; }
  void SetBoxAccessField(const QString& name) { boxField_ = name.left(kACFieldNameLength); }
  // N from 1 to 3.
  const QString& BoxMustField(int n) const { return must_[size_t(n - 1)]; }
  void SetBoxMustField(int n, const QString& value) { must_[size_t(n - 1)] = value.left(255); }
  const QString& BoxAccessMustField(int n) const { return mustField_[size_t(n - 1)]; }
  void SetBoxAccessMustField(int n, const QString& name) {
    mustField_[size_t(n - 1)] = name.left(kACFieldNameLength);
  }
  bool Duplicates() const { return duplicates_; }
  void SetDuplicates(bool value) { duplicates_ = value; }
  bool AutoAdvanceReturn() const { return autoAdvanceReturn_; }
  void SetAutoAdvanceReturn(bool value) { autoAdvanceReturn_ = value; }
  bool AutoAdvanceUpDown() const { return autoAdvanceUpDown_; }
  void SetAutoAdvanceUpDown(bool value) { autoAdvanceUpDown_ = value; }
  // The lock flag.
  bool Enabled() const { return locked_; }
  void SetEnabled(bool locked);
  const TOvcColorPair& DisabledColors() const { return disabledColors_; }
  void SetDisabledColors(const TOvcColorPair& colors);
  bool OnBtrvChanged() const { return onBtrvChanged_; }
  // Any value reads the field again, as WM_READFIELDS does.
  void SetOnBtrvChanged(bool value);

  void FillItems(TFillDirection direction);

  std::function<void()> OnChange;
  std::function<void()> OnDropDown;

  void showPopup() override;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ReadField();
  void UserChanged();
  void ShowColors();
  bool Matches() const;
  // FillItems; true when it took records.
  bool Fill(TFillDirection direction);
  int SelectedRow() const;
  void SelectRow(int row);
  bool InList(const QString& text) const;
  void InsertEntry();
  void DeleteEntry();
  // Up or Down while the list is open; true when the key is used up.
  bool ListKey(QKeyEvent* event);

  TWKFieldBinding binding_;
  TWKAccessRef box_;
  int boxIndex_ = 0;
  QString boxField_;
  std::array<QString, 3> must_;
  std::array<QString, 3> mustField_;
  bool duplicates_ = false;
  bool autoAdvanceReturn_ = true;
  bool autoAdvanceUpDown_ = true;
  bool locked_ = false;
  TOvcColorPair disabledColors_{QColor(0x80, 0x80, 0x80), Qt::white};
  TOvcColorPair normalColors_;
  bool onBtrvChanged_ = false;
  int dropDownCount_ = 8;
  bool filtered_ = false;
  bool fresh_ = true;
};
