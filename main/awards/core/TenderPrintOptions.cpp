/*
 * Ties the dialog's print options to an ini section through one table of member pointers. Reading
 * and writing both walk kOptions, so a new flag needs a struct member and one table row but no
 * further code here. The section name keeps the users apart. The print mode does not depend on the
 * options and comes from the layout's file name alone.
 */
#include "awards/core/TenderPrintOptions.h"

#include <QFileInfo>

#include "IniFile.h"

namespace awards {

namespace {

using O = TenderPrintOptions;

// The key is also the name stored in the users' files: a renamed key is no longer found there and
// the option falls back to its default. Callers of TenderPrintOptionTable see the rows in this
// order.
constexpr TenderPrintOption kOptions[] = {
    {"Kurztext", "KurztextBox", "Kurztext", "Kurztext drucken", &O::Kurztext},
    {"Langtext", "LangtextBox", "Langtext", "Langtext drucken", &O::Langtext},
    {"VorText", "VorTextBox", "Vortext", "Vortext drucken", &O::VorText},
    {"EndText", "EndTextBox", "Endtext", "Abschlußtext drucken", &O::EndText},
    {"LosSumme", "LosSummeBox", "Lossumme", "Lossumme drucken", &O::LosSumme},
    {"LosVorschub", "LosVorschubBox", "Losvorschub", nullptr, &O::LosVorschub},
    {"LosZus", "LosZusBox", "Loszusammenst.", nullptr, &O::LosZus},
    {"TitelSumme", "TitelSummeBox", "Titelsumme", nullptr, &O::TitelSumme},
    {"TitelVorschub", "TitelVorschubBox", "Titelvorschub", nullptr, &O::TitelVorschub},
    {"TitelZus", "TitelZusBox", "Titelzusammenst.", nullptr, &O::TitelZus},
    {"ArtikelNr", "ArtikelNrBox", "mit Artikelnr.", nullptr, &O::ArtikelNr},
    {"NoMenge", "NoMengeBox", "keine Mengen", nullptr, &O::NoMenge},
    {"TextPos", "TextPosBox", "Textpositionen", nullptr, &O::TextPos},
    {"NullMenge", "NullMengeBox", "0 Menge druck.", nullptr, &O::NullMenge},
    {"Alternativ", "CBAlternativ", "mit Alternativpos.", nullptr, &O::Alternativ},
    {"Eventual", "CBEventual", "mit Eventualpos.", nullptr, &O::Eventual},
    {"LM", "LMCheckBox", "LMFGS getr.",
     "Lohn, Material, Fremdlei.,Geräte,Sonstiges getrennt ausgeben!?", &O::LM},
    {"Aufloesen", "AufloesenBox", "Text auflösen", "Datanorm Langtexte auflösen?", &O::Aufloesen},
    {"Kupfer", "CBKupfer", "CU im Preis", "Kupferzuschlag im Positionspreis ausgeben!", &O::Kupfer},
    {"NoSummary", "NoSummaryBox", "ohne Endsumme", nullptr, &O::NoSummary},
    {"Pauschal", "PauschalBox", "Pauschalsumme", nullptr, &O::Pauschal},
    {"LMFGS", "LMFGSCheckBox", "LMFGS Summe", nullptr, &O::LMFGS},
};

}  // namespace

std::span<const TenderPrintOption> TenderPrintOptionTable() {
  return kOptions;
}

QString TenderPrintSection(const QString& loginUserName) {
  return loginUserName + u'\\' + QLatin1String(kTenderPrintOptionsKind);
}

bool LoadTenderPrintOptions(const QString& file, const QString& section,
                            TenderPrintOptions& options) {
  if (file.isEmpty() || !QFileInfo(file).isFile()) return false;
  const IniFile ini(file);
  if (!ini.ErrorText().isEmpty()) return false;
  // The defaults come from a fresh struct and not from the caller's options, so a missing key
  // cannot keep a flag from an earlier load.
  const TenderPrintOptions defaults;
  for (const TenderPrintOption& o : kOptions)
    options.*o.flag = ini.ReadBool(section, QLatin1String(o.key), defaults.*o.flag);
  return true;
}

bool SaveTenderPrintOptions(const QString& file, const QString& section,
                            const TenderPrintOptions& options, QString* error) {
  const auto fail = [error](const QString& text) {
    if (error) *error = text;
    return false;
  };
  if (file.isEmpty()) return fail(QStringLiteral("Kein Einstellungsordner"));
  IniFile ini(file);
  for (const TenderPrintOption& o : kOptions)
    ini.WriteBool(section, QLatin1String(o.key), options.*o.flag);
  if (!ini.Save()) return fail(ini.ErrorText());
  return true;
}

char TenderPrintMode(const QString& layoutFile) {
  // The directory does not count and case is ignored: "Layouts/Angebot_kurz" gives 'P'. A name
  // that merely contains the word, such as "mein_angebot", gives '\0'.
  const QString name = QFileInfo(layoutFile).fileName().toLower();
  if (name.startsWith(u"angebot")) return 'P';
  if (name.startsWith(QStringLiteral("bestätigung"))) return 'L';
  return '\0';
}

}  // namespace awards
