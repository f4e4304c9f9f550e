// The building blocks the catalogue member windows lay out their record areas with: the scrolled
// record content, the grey header with number and search term, fields bound to a record view, the
// group box over the groups file, and the flat header buttons. They only build: what a window
// keeps of a control (its lists of bound and editable controls, its rules) stays the window's.
#pragma once

#include <QString>

#include "FieldMessages.h"

class QFrame;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class QWidget;
class TVAccess;
class TWKComboBox;
class TWKNumericEdit;
class TWKStringEdit;

namespace masterdata {

// The record area's content in a scroll area, so that the open search list may take all but the
// splitter's top; the returned layout's widget is the content.
QVBoxLayout* ScrolledRecordContent(QWidget* recordArea);

// The grey header "Kopf" with an empty line of its own (QHBoxLayout) for the window to fill.
QFrame* RecordHeader(QWidget* parent);
// Puts the number and the search term behind their labels into the header's line: the number at
// most 130 pixels wide, the search term taking the rest.
void AddNumberAndTerm(QFrame* header, const QString& numberLabel, QLineEdit* number,
                      QLineEdit* term);

// An edit named as its field, bound to view (none: bound later); maxLength 0 leaves the length.
TWKStringEdit* BoundText(QWidget* parent, TVAccess* view, const char* field, int maxLength);
// A numeric edit named as its field, bound to view (none: bound later), with the mask and the data
// type it implies: no decimals a long integer, three decimals a real, else the edit's double.
TWKNumericEdit* BoundNumber(QWidget* parent, TVAccess* view, const char* field, const char* mask,
                            TCurrency currencyBase);

// The editable group box bound to the record's field, offering the groups file's accounts when it
// is open (else it only takes what is typed), with the hint on its keys.
TWKComboBox* GroupBox(QWidget* parent, TVAccess& record, const char* field, TVAccess& groups);

// A flat button without focus; a hint "short|long" gives the tooltip and the status line apart.
QToolButton* FlatButton(const QString& text, const QString& name, const QString& hint,
                        QWidget* parent);

}  // namespace masterdata
