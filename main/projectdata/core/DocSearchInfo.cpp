/*
 * Turns fields of two record views into German label lines, in the order in which the panel lists
 * them. Each builder fills a fresh QStringList from top to bottom, so moving a statement moves its
 * line. Texts go in through Text and amounts through Money; InvoiceDay and DayText are separate so
 * that the invoice date can be tested for presence before it is formatted.
 */
#include "projectdata/core/DocSearchInfo.h"

#include <QDate>
#include <cmath>
#include <variant>

#include "VAccess.h"
#include "VAccessText.h"
#include "projectdata/core/FieldReads.h"

namespace docsearch {

namespace {

using projects::fields::Real;
using projects::fields::Text;

// Real answers 0 for a null or text field, so such a field shows as a zero amount and its line is
// not dropped.
QString Money(const TVAccess& view, const char* name) {
  return QString::fromStdString(vaccess_text::FormatFloat("#,##0.00", Real(view, name)));
}

const QString kUnder = QString(23, u'_');
const QString kOver = QString(23, QChar(0xAF));

}  // namespace

double InvoiceDay(const TVAccess& fkt) {
  // A blank field and "0" both count as no date; ProjectInfoLines leaves the line out on exactly
  // 0.
  const QString text = Text(fkt, "RechDate").trimmed();
  if (text.isEmpty() || text == QLatin1String("0")) return 0;
  return Real(fkt, "RechDate");
}

QString DayText(double day) {
  // Floor drops the time of day: 45000.75 becomes day 45000 and gives "15.03.2023". It rounds down
  // for negative days too, so -0.5 gives "29.12.1899".
  return QDate(1899, 12, 30)
      .addDays(int64_t(std::floor(day)))
      .toString(QStringLiteral("dd.MM.yyyy"));
}

QStringList ProjectInfoLines(const TVAccess& fkt) {
  QStringList lines;
  lines << QStringLiteral("Projekt-Nr   Kunden-Nr:");
  lines << Text(fkt, "KEY") + QString(9, u' ') + Text(fkt, "KONTO");
  lines << QStringLiteral("Datum: ") + Text(fkt, "DATUM");
  const auto optional = [&](const char* label, const char* field) {
    const QString value = Text(fkt, field).trimmed();
    if (!value.isEmpty()) lines << QString::fromUtf8(label) + value;
  };
  optional("Angebotsnr.: ", "ANGEBOTSNR");
  optional("Auftragsnr.: ", "AUFTRAGSNR");
  optional("Rechnungsnr: ", "RECHNNR");
  if (const double day = InvoiceDay(fkt); day != 0)
    lines << QStringLiteral("Rechn.Datum: ") + DayText(day);
  // The stored number runs one ahead of the one shown: 3 prints as 2, while 0 and 1 print no line.
  if (const int partial = int(Real(fkt, "TRECHNR")); partial > 1)
    lines << QStringLiteral("Teilrech.Nr.: ") + QString::number(partial - 1);
  optional("Suchbegriff: ", "KUNDENKEY");
  lines << kUnder << QStringLiteral("Adresse:     ");
  // Blank parts still take their line here, unlike the optional fields, so the address block stays
  // three lines high.
  lines << Text(fkt, "BEZEICHN") << Text(fkt, "STRASSE") << Text(fkt, "ORT");
  lines << kOver;
  lines << QStringLiteral("Baustelle: ") + Text(fkt, "BAUSTELLE");
  lines << QStringLiteral("Betreff  :   ");
  lines << Text(fkt, "BETR1") + Text(fkt, "BETR2") + Text(fkt, "BETR3") + Text(fkt, "BETR4") +
               Text(fkt, "BETR5");
  return lines;
}

QStringList PositionInfoLines(const TVAccess& chain, bool hitForm) {
  QStringList lines;
  lines << kUnder << QStringLiteral("Position") << kOver;
  lines << QStringLiteral("Nummer: ") + Text(chain, "POS_KONTO");
  lines << QStringLiteral("Lieferant: ") + Text(chain, "LIEFERNR");
  lines << QStringLiteral("Einheit: ") + Text(chain, "EM");
  lines << QStringLiteral("Zeit: ") + Money(chain, "ZEIT11");
  if (hitForm) {
    lines << QStringLiteral("Preisanteile: ");
    lines << QStringLiteral("Lohn        : ") + Money(chain, "NETTO11");
    lines << QStringLiteral("Material    : ") + Money(chain, "NETTO21");
    lines << QStringLiteral("Fremdlei.   : ") + Money(chain, "NETTO31");
    lines << QStringLiteral("Geräte      : ") + Money(chain, "NETTO41");
    lines << QStringLiteral("sonstiges   : ") + Money(chain, "NETTO51");
  } else {
    lines << QStringLiteral("Preis(netto):") + Money(chain, "GESAMT");
    lines << QStringLiteral("Lohn      : ") + Money(chain, "NETTO11");
    lines << QStringLiteral("Material  : ") + Money(chain, "NETTO21");
    lines << QStringLiteral("Fremdlei. : ") + Money(chain, "NETTO31");
    lines << QStringLiteral("Geräte    : ") + Money(chain, "NETTO41");
    lines << QStringLiteral("sonstiges: ") + Money(chain, "NETTO51");
  }
  return lines;
}

}  // namespace docsearch
