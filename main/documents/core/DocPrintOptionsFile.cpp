/*
 * Moves the option flags between TDocPrintOptions and one section of an ini file. Loading walks
 * the option table, while saving walks its own list of keys, which fixes the order and adds the
 * copies. An option therefore needs its key in both places: one that is only in the table would be
 * read but never written.
 */
#include "documents/core/DocPrintOptionsFile.h"

#include <QFileInfo>
#include <string>

#include "IniFile.h"
#include "WinPath.h"
#include "documents/core/DocPrintOptions.h"

namespace print {

namespace {

// The order the options are written in; "Kopien" is the copies.
constexpr const char* kSaveOrder[] = {
    "Kurztext",
    "Langtext",
    "VorText",
    "EndText",
    "LosSumme",
    "LosVorschub",
    "LosZus",
    "TitelSumme",
    "TitelVorschub",
    "TitelZus",
    "ArtikelNr",
    "NoMenge",
    "TextPos",
    "NoSummary",
    "Pauschal",
    "ZuweisungText",
    "ZuweisungPreis",
    "Zuweisung",
    "ZuweisungMas",
    "Sort",
    "NullMenge",
    "Abrechn",
    "Alternativ",
    "Eventual",
    "Sicherheit",
    "Rabatt",
    "Verbuch",
    "Kupfer",
    "LM",
    "Material",
    "Nachtrag",
    "ZuweisungMasKum",
    "ZuweisungMasZeile",
    "Euro",
    "Aufloesen",
    "ohneLohn",
    "ReZahl",
    "Kopien",
    "LMFGS",
    "EndTextnachZus",
    "Zahlungen",
    "Abzuege",
};
constexpr char kCopiesKey[] = "Kopien";

QString Latin(std::string_view s) {
  return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

// Exact match on the key; null for a key that is no option, which SavePrintOptions then passes
// over without an error.
const TDocPrintOption* OptionOfKey(std::string_view key) {
  for (const TDocPrintOption& option : DocPrintOptionTable())
    if (option.key == key) return &option;
  return nullptr;
}

}  // namespace

// The separator is added only where the folder lacks it.
QString PrintOptionsFile(const QString& userSettingsDir) {
  if (userSettingsDir.isEmpty()) return {};
  QString dir = userSettingsDir;
  if (!dir.endsWith(u'/')) dir += u'/';
  return FindExistingPath(dir + QLatin1String(kPrintOptionsFileName));
}

// The cut comes before the kind is added, so the kind is never shortened. "Meier" gives
// "Meier\Rechnung"; a name of 16 or more characters fills the cut by itself and leaves no
// backslash.
QString PrintOptionsSection(const QString& loginUserName, const QString& kind) {
  return (loginUserName + u'\\').left(16) + kind;
}

// Both checks come before the first SetChecked, which is what leaves the options untouched on
// failure. After them every flag is overwritten, so nothing set earlier survives a successful
// load.
bool LoadPrintOptions(const QString& file, const QString& section, TDocPrintOptions& options) {
  if (file.isEmpty() || !QFileInfo(file).isFile()) return false;
  const IniFile ini(file);
  if (!ini.ErrorText().isEmpty()) return false;
  for (const TDocPrintOption& option : DocPrintOptionTable())
    options.SetChecked(option.box, ini.ReadBool(section, Latin(option.key), option.defaultOn));
  return true;
}

bool SavePrintOptions(const QString& file, const QString& section, const TDocPrintOptions& options,
                      int copies, QString* error) {
  // Callers may pass no error string; the result is false either way.
  const auto fail = [error](const QString& text) {
    if (error) *error = text;
    return false;
  };
  if (file.isEmpty()) return fail(QStringLiteral("Kein Einstellungsordner"));
  IniFile ini(file);
  for (const char* key : kSaveOrder) {
    if (std::string_view(key) == kCopiesKey) {
      ini.WriteInteger(section, QLatin1String(key), copies);
    } else if (const TDocPrintOption* option = OptionOfKey(key)) {
      ini.WriteBool(section, QLatin1String(key), options.Checked(option->box));
    }
  }
  if (!ini.Save()) return fail(ini.ErrorText());
  return true;
}

}  // namespace print
