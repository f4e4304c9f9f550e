/*
 * Lays out the bank slip, the transfer orders, the cheque and the payment slip as fixed positions
 * on a form. PaymentSlipLayouts hands out the file names together with a build function, which
 * picks the builder for the name it is given. Each builder wraps the form in a TLayoutBuilder,
 * gets its one body band from Begin, and then places captions, lines and named fields on it. The
 * fields carry names instead of values, so these names are the contract with the print: a renamed
 * field would no longer be found.
 */
#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/DefaultLayoutSets.h"

#include <iterator>

namespace print {

namespace {

using namespace layoutkit;

// Each name is used both in the list of the set and in the choice of builder, so a change here
// reaches both.
const char* const kSlipFile = "DTA_Begleitzettel.FRD";
const char* const kTransferFile = "BANK_Ueberweisung.FRO";
const char* const kSepaFile = "BANK_Ueberweisung_SEPA.FRO";
const char* const kChequeFile = "BANK_Scheck.FRO";
const char* const kPayInFile = "BANK_Zahlschein.FRO";

// A data element the print fills by its name; it shows nothing of its own.
TWKDBLabel& Slot(TLayoutBuilder& b, TQRBand& band, const char* varName, double left, double top,
                 double width, int font = kPt10, uint8_t style = 0,
                 TAlignment align = TAlignment::taLeftJustify) {
  TWKDBLabel& field = b.Field(band, S(varName), {}, {}, left, top, width, font, style, align);
  field.Caption.clear();
  return field;
}

// Holds bare pointers to the string literals in the tables below; a row owns nothing.
struct TRow {
  const char* caption;  // nullptr: the field stands alone
  const char* varName;
};

// Caption and field in two columns, one row each; the fields are filled by the print by name.
void Rows(TLayoutBuilder& b, TQRBand& band, const TRow* rows, size_t count, double top,
          double labelWidth = 50, double fieldWidth = 110) {
  // Row i stands at top + 7 * i. The callers work out the space below their table from the same 7,
  // so a new row height must be changed there too. A row without a caption still takes its full
  // height, but its field moves left to 10, into the caption column.
  double y = top;
  for (size_t i = 0; i < count; ++i) {
    const TRow& row = rows[i];
    if (row.caption) b.Label(band, S(row.caption), 10, y, labelWidth);
    Slot(b, band, row.varName, row.caption ? 10 + labelWidth : 10, y, fieldWidth);
    y += 7;
  }
}

// The slip and the forms print once, without records: everything stands in the title band. The
// slip's page header shows what the layout is in the designer; the slip leaves it out.
TQRBand& Begin(TLayoutBuilder& b, const char* area, const QString& title, double height,
               bool designHeader = false) {
  TWKQuickRep& report = b.Report(S(area), false);
  report.reportTitle = title;
  report.hasTitle = true;
  if (designHeader) {
    report.hasPageHeader = true;
    TQRBand& header = b.Band(TQRBandType::rbPageHeader, QStringLiteral("PageHeader"), 10);
    b.Label(header, title + QStringLiteral(" (Entwurfsansicht)"), 10, 2, 120, kPt8);
  }
  return b.Band(TQRBandType::rbTitle, QStringLiteral("Formular"), height);
}

void BuildSlip(TWKLayoutForm& form) {
  TLayoutBuilder b(form);
  TQRBand& body = Begin(b, "DTA", QStringLiteral("Datenträgeraustausch"), 200, true);
  b.Label(body, QStringLiteral("Begleitzettel Datenträgeraustausch"), 10, 5, 120, kPt14, fsBold);
  b.Label(body, QStringLiteral("Ausfertigung für:"), 120, 18, 60, kPt10, fsBold);
  const TRow rows[] = {
      {"Auftraggeber:", "DTAName"},
      {"Kreditinstitut:", "DTABank"},
      {"Bankleitzahl:", "DTABLZ"},
      {"Kontonummer:", "DTAKonto"},
      {"BIC:", "DTABIC"},
      {"IBAN:", "DTAIBAN"},
      {"Erstellungsdatum:", "DTADatum"},
      {"Anzahl der Zahlungen:", "DTAAnzahl"},
      {"Summe DM:", "DTASummeDM"},
      {"Summe EURO:", "DTASummeEURO"},
      {"Kontrollsumme Konten:", "DTASummeKTO"},
      {"Kontrollsumme BLZ:", "DTASummeBLZ"},
      {"Dateiname:", "DTADatei"},
  };
  Rows(b, body, rows, std::size(rows), 30);
  // Follows the table by itself: 13 rows give 30 + 91 + 20 = 141, so an added row moves the
  // signature part down by 7. The band height of 200 passed to Begin does not grow with it.
  const double y = 30 + 7 * std::size(rows) + 20;
  Slot(b, body, "DTAOrt_Datum", 10, y, 90);
  b.Line(body, 110, y + 4, 70);
  b.Label(body, QStringLiteral("Unterschrift"), 110, y + 6, 70, kPt8);
}

// Classic and pay-in share one table of rows and differ in the title and in the bank line on top;
// SEPA has a table of its own.
enum class TTransferKind { kClassic, kSepa, kPayIn };

// The transfer orders to a supplier (classic and SEPA) with the firm's bank above them, and the
// payment slip a customer pays the firm with.
void BuildTransfer(TWKLayoutForm& form, TTransferKind kind) {
  TLayoutBuilder b(form);
  const bool sepa = kind == TTransferKind::kSepa;
  const QString title = kind == TTransferKind::kPayIn
                            ? QStringLiteral("Überweisungsauftrag / Zahlschein")
                        : sepa ? QStringLiteral("SEPA-Überweisungsauftrag")
                               : QStringLiteral("Überweisungsauftrag");
  TQRBand& body = Begin(b, "OffenePosten", title, 110);
  if (kind != TTransferKind::kPayIn) {
    Slot(b, body, "Bank", 10, 5, 110);
    Slot(b, body, "BLZ", 130, 5, 40);
  }
  const TRow classic[] = {
      {"Empfänger:", "Empfaenger"},
      {"Konto-Nr.:", "Konto"},
      {"Bankleitzahl:", "BLZ"},
      {"Kreditinstitut:", "Bank"},
      {"Verwendungszweck:", "Verwendung1"},
      {nullptr, "Verwendung2"},
      {"Kontoinhaber:", "KtoInhaber"},
      {"Konto-Nr.:", "KtoNrInhaber"},
  };
  const TRow single[] = {
      {"Empfänger:", "Empfaenger"},
      {"IBAN:", "IBAN"},
      {"BIC:", "BIC"},
      {"Verwendungszweck:", "Verwendung1"},
      {nullptr, "Verwendung2"},
      {"Kontoinhaber:", "KtoInhaber"},
      {"IBAN Kontoinhaber:", "UnsereIBAN"},
  };
  // The tables differ in length, eight rows against seven, so each size is taken from its own
  // array.
  if (sepa)
    Rows(b, body, single, std::size(single), 15);
  else
    Rows(b, body, classic, std::size(classic), 15);
  // The 8 is the row count of the longer table: 15 + 56 + 3 = 74 for every kind, which keeps the
  // amount at the same height and leaves one row free under the SEPA table. A ninth row would
  // start at 71 and run into the amount unless this number is raised as well.
  const double y = 15 + 7 * 8 + 3;
  // SEPA transfers are always in euro, so only the other kinds need a field for the currency.
  if (!sepa) Slot(b, body, "DM_EUR", 130, y, 15);
  b.Label(body, QStringLiteral("Betrag:"), 10, y, 50);
  // Right-justified, so amounts of any length end at 120, just before the currency field at 130.
  Slot(b, body, "Betrag", 60, y, 60, kPt10, fsBold, TAlignment::taRightJustify);
  Slot(b, body, "Betrag_in_Wort", 10, y + 7, 170, kPt8);
  b.Label(body, QStringLiteral("Datum:"), 10, y + 15, 50);
  Slot(b, body, "Datum", 60, y + 15, 40);
  b.Line(body, 110, y + 19, 70);
  b.Label(body, QStringLiteral("Unterschrift"), 110, y + 21, 70, kPt8);
}

void BuildCheque(TWKLayoutForm& form) {
  TLayoutBuilder b(form);
  TQRBand& body = Begin(b, "OffenePosten", QStringLiteral("Scheck"), 110);
  b.Label(body, QStringLiteral("Zahlen Sie gegen diesen Scheck"), 10, 5, 80, kPt8);
  Slot(b, body, "DM_EUR", 120, 5, 15);
  Slot(b, body, "Betrag", 135, 5, 45, kPt10, fsBold, TAlignment::taRightJustify);
  b.Label(body, QStringLiteral("Betrag in Buchstaben"), 10, 12, 60, kPt8);
  Slot(b, body, "Betrag_in_Wort", 10, 17, 170);
  b.Label(body, QStringLiteral("an"), 10, 26, 20, kPt8);
  double y = 26;
  // Makes Anschrift1 to Anschrift5 at 26, 32, 38, 44 and 50 and leaves y at 56, from which
  // everything below is placed.
  for (int i = 1; i <= 5; ++i) {
    // The byte array behind the pointer is a temporary that lives until the end of this statement,
    // long enough for the call; the pointer must not be kept beyond it.
    Slot(b, body, QStringLiteral("Anschrift%1").arg(i).toLatin1().constData(), 25, y, 110);
    y += 6;
  }
  Slot(b, body, "Verwendung1", 10, y + 3, 110);
  Slot(b, body, "Verwendung2", 10, y + 9, 110);
  Slot(b, body, "AusstellOrt", 10, y + 18, 60);
  Slot(b, body, "Datum", 75, y + 18, 30);
  b.Label(body, QStringLiteral("Ausstellungsort, Datum"), 10, y + 23, 80, kPt8);
  b.Line(body, 110, y + 22, 70);
  b.Label(body, QStringLiteral("Unterschrift"), 110, y + 23, 70, kPt8);
}

}  // namespace

TDefaultLayoutSet PaymentSlipLayouts() {
  TDefaultLayoutSet set;
  set.names << S(kSlipFile) << S(kTransferFile) << S(kSepaFile) << S(kChequeFile) << S(kPayInFile);
  // Captures nothing, so the set can be copied and used after this function has returned.
  set.build = [](const QString& name, TWKLayoutForm& form) {
    const auto is = [&name](const char* file) {
      // Ignores letter case, as BuildDefaultLayout promises for its names.
      return name.compare(S(file), Qt::CaseInsensitive) == 0;
    };
    if (is(kSlipFile))
      BuildSlip(form);
    else if (is(kTransferFile))
      BuildTransfer(form, TTransferKind::kClassic);
    else if (is(kSepaFile))
      BuildTransfer(form, TTransferKind::kSepa);
    else if (is(kChequeFile))
      BuildCheque(form);
    else
      BuildTransfer(form, TTransferKind::kPayIn);
  };
  return set;
}

}  // namespace print
