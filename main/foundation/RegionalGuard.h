// The regional settings guard. The main program formats and reads numbers and dates the German
// way (decimal comma, "dd.MM.yyyy", German month and day names). It never rewrites the desktop's
// settings: the guard makes German the process's own profile and then checks that the profile
// holds the 38 German regional values, the values that the system's formats depend on.
#pragma once

#include <QLocale>
#include <QString>
#include <vector>

class MessageService;

struct RegionalValue {
  QString name;   // as under "Control Panel\International"
  QString value;  // text in memory (the euro sign as U+20AC)
};
using RegionalValues = std::vector<RegionalValue>;

// The 38 values in the order they are compared.
const RegionalValues& GermanRegionalValues();

// The locale the process formats with once the guard has run: German, Germany.
QLocale GermanLocale();

// The system's own date texts; Qt's German short date has a two-digit year, these never do.
inline constexpr char kShortDateFormat[] = "dd.MM.yyyy";
inline constexpr char kLongDateFormat[] = "dddd, d. MMMM yyyy";

// The 38 values as a process whose default locale is `locale` works with them: separators, signs,
// digits, currency, locale name, long date and first day of the week come from the locale, the
// rest from the system's fixed German formats.
RegionalValues EffectiveRegionalValues(const QLocale& locale);

// Index of the first value that differs (exactly, case-sensitive) from the German one, or -1.
int FirstNonGermanValue(const RegionalValues& values);

// Runs first at start-up. Makes the German locale the process's default and checks the profile.
// Returns true when the process cannot work with German formats: the user has been told through
// messages that the program ends, and it must end. `written` tells whether settings outside the
// process were changed; that never happens here, so it is always false and no log-off is needed.
bool CheckRegionalSettings(bool& written, MessageService& messages);
