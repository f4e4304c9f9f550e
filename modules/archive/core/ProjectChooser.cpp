/*
 * Turns the current project record into lines of text for a display: project and customer number,
 * date, address, site and subject. A null field reads as empty text, and the offer, order, invoice
 * and site lines are left out when their field is null.
 */
#include "archive/core/ProjectChooser.h"

#include <QDate>
#include <QLocale>

#include "BTRVTables.h"

namespace archive {

QStringList ProjectInfoLines(const TBTRVTable& fkt) {
  const auto text = [&](const char* field) {
    const TField* f = fkt.FieldByName(field);
    return f->IsNull() ? QString() : QString::fromStdString(f->AsString());
  };
  const auto isNull = [&](const char* field) { return fkt.FieldByName(field)->IsNull(); };
  QStringList out{QStringLiteral("Projekt-Nr   Kunden-Nr:"),
                  text("KEY") + "         " + text("KONTO"), "Datum: " + text("DATUM")};
  if (!isNull("ANGEBOTSNR")) out << "Angebotsnr.: " + text("ANGEBOTSNR").trimmed();
  if (!isNull("AUFTRAGSNR")) out << "Auftragsnr.: " + text("AUFTRAGSNR");
  if (!isNull("RECHNNR") && !text("RECHNNR").trimmed().isEmpty()) {
    out << "Rechnungsnr: " + text("RECHNNR").trimmed();
    const double day = fkt.FieldByName("RechDate")->AsFloat();
    if (day != 0) {
      // Counts whole days from day 0: a stored 2.75 gives day 2, 1 January 1900. The value 0 means
      // no date and adds no line.
      const QString date = QDate(1899, 12, 30)
                               .addDays(qint64(day))
                               .toString(QLocale().dateFormat(QLocale::ShortFormat));
      if (!date.isEmpty()) out << "Rechn.Datum: " + date;
    }
  }
  const int partial = fkt.FieldByName("TRECHNR")->AsInteger();
  // Shown one lower than stored: 3 gives "2", while 0 and 1 add no line.
  if (partial > 1) out << "Teilrech.Nr.: " + QString::number(partial - 1);
  out << " "
      << "Adresse:     " << text("BEZEICHN") << text("STRASSE") << text("ORT") << " ";
  if (!isNull("BAUSTELLE")) out << "Baustelle: " + text("BAUSTELLE");
  out << "Betreff  :   ";
  QString subjects;
  for (const char* f : {"BETR1", "BETR2", "BETR3", "BETR4", "BETR5"})
    if (!isNull(f)) subjects += text(f);
  out << subjects;
  return out;
}

}  // namespace archive
