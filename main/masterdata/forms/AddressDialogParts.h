// What both address dialogs share: a view of the extended-address file opened through the data
// module, its text fields, the messages, and the pieces of their windows (heading panel, labelled
// lines, tool bar buttons).
#pragma once

#include <QHash>
#include <QString>
#include <memory>

#include "MessageService.h"
#include "masterdata/core/AddressForms.h"

class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;
class QWidget;
class TBTRVTable;

namespace masterdata {

// A file the dialogs open: the data module's file number, the dictionary table and the file
// name (the data module puts in the current firm's digit).
struct TAddressFile {
  int number;
  const char* table;
  const char* fileName;
};
inline constexpr TAddressFile kExtendedAddressFile{92, "ADR_Table", "WR_ADL_1.DAT"};
inline constexpr TAddressFile kCustomerFile{3, "DEB_Table", "WR_ADR_1.DAT"};

// Defines a view of the file and opens it through the data module, on key 0. Null after the
// error badLayout (the file's records do not hold the layout) or otherwise unavailable.
std::unique_ptr<TBTRVTable> OpenAddressView(const TAddressFormServices& services,
                                            const TAddressFile& file, const QString& badLayout,
                                            const QString& unavailable);

QString FieldText(TBTRVTable& table, const char* field);
void SetFieldText(TBTRVTable& table, const char* field, const QString& text);

// The table is in dsEdit or dsInsert.
bool Editing(TBTRVTable& table);
// Drops a pending edit or insert of an open table.
void CancelPending(TBTRVTable* table);

void Show(MessageKind kind, const QString& text);
MessageAnswer Ask(const QString& text, MessageButtons buttons, MessageAnswer preset);

// The heading panel: bold, centred, in the info colour.
QLabel* MakeHeading(QWidget* parent);

// The edit of a field, named as the field, and its label "lbl" + field, both kept by field name.
struct TLines {
  QHash<QString, QLineEdit*> edits;
  QHash<QString, QLabel*> labels;
  QLineEdit* Add(QWidget* parent, const char* field, const QString& label, int maxLength);
  QLineEdit* Edit(const char* field) const;
  QLabel* Label(const char* field) const;
  void Read(TBTRVTable& table) const;
  // Every edit but Konto into the record.
  void Write(TBTRVTable& table) const;
};

// The tool bar "Steuerung Adressen" at the bottom of both dialogs, and the filler in it that takes
// the width the shown buttons leave.
QToolBar* MakeControlBar(QWidget* parent);
void AddFiller(QToolBar* bar);

QToolButton* AddToolButton(QToolBar* bar, const char* name, const QString& text,
                           const QString& hint);
// A tool bar shows, hides, enables and disables its widgets through their actions.
void SetToolButtonVisible(QToolBar* bar, QWidget* button, bool visible);
void SetToolButtonEnabled(QToolBar* bar, QWidget* button, bool enabled);

// A read-only line in the button-face colour.
void SetButtonFace(QLineEdit* edit);

}  // namespace masterdata
