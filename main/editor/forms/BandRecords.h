#pragma once
// Small pieces the bands of chain records share when they write their record and report about it.

#include <QString>

class TVAccess;

namespace editor {

// Writes value into the text field of view's buffer.
void PutText(TVAccess& view, const char* field, const QString& value);

// The day number of today (days since 30 December 1899), as the records' date fields keep it.
int TodayDayNumber();

// Shows text as an error under the program's caption, through the message service.
void ShowBandError(const QString& text);

// A number as the messages quote it: in double quotes.
QString QuotedNumber(const QString& number);

}  // namespace editor
