/*
 * Holds the rules of the two exchange files as functions without changing state: on the way out a
 * line is checked, built and encoded, on the way back the content is decoded, split into lines and
 * values and cut to the field widths. ParseIbanRueck runs the whole way back by itself. The order
 * of the enum Feld ties names, widths and values together by index. The conversion codes are
 * looked up in fixed lists, one for their texts and one for those that permit a takeover.
 */
#include "IbanDateien.h"

#include <QHash>
#include <QStringDecoder>

#include "BTRVCodePage.h"

namespace kontowandel {

// Built at the first call and shared afterwards; the reference stays valid for later callers.
const QStringList& IbanRueckFeldNamen() {
  static const QStringList names{
      QStringLiteral("Satzart"),   QStringLiteral("Kurzzeichen"), QStringLiteral("Anwender"),
      QStringLiteral("BIC_Alt"),   QStringLiteral("LKPZ_Alt"),    QStringLiteral("BLZ_Alt"),
      QStringLiteral("KTONr_Alt"), QStringLiteral("Reseve"),      QStringLiteral("BIC_Neu"),
      QStringLiteral("IBAN_Neu"),  QStringLiteral("Reserve2"),    QStringLiteral("UMST_KZ")};
  return names;
}

// feld must lie between 0 and FeldAnzahl - 1, as nothing checks it. A field added to the enum
// without a width here would get 0, and ParseIbanRueck would cut its values to nothing.
int IbanRueckFeldBreite(int feld) {
  static constexpr int widths[TIbanRueckSatz::FeldAnzahl] = {2,  5,  30, 11, 4,  8,
                                                             10, 20, 11, 34, 20, 2};
  return widths[feld];
}

// Kind "D", account "10001", bank code "37040044" and number "532013000" give
// "DE";"D";"10001";;;37040044;0532013000;;;;;; with the empty positions kept by their semicolons.
// A number longer than 10 characters is not shortened.
QString IbanHinZeile(const QString& kind, const QString& konto, const QString& blz,
                     const QString& kontoNr) {
  const auto quoted = [](const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); };
  return quoted(QStringLiteral("DE")) + QLatin1Char(';') + quoted(kind) + QLatin1Char(';') +
         quoted(konto) + QStringLiteral(";;;") + blz + QLatin1Char(';') +
         kontoNr.rightJustified(10, QLatin1Char('0')) + QStringLiteral(";;;;;;");
}

namespace {

// Accepts only "0" to "9"; QChar::isDigit would also let digits of other scripts through. An empty
// text counts as digits only.
bool NurZiffern(const QString& s) {
  for (QChar c : s) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  }
  return true;
}

}  // namespace

// The lengths are upper limits: a bank code of seven digits passes, an account number of eleven
// does not.
bool BankdatenFehlerhaft(const QString& blz, const QString& kontoNr) {
  return blz.size() > 8 || !NurZiffern(blz) || kontoNr.size() > 10 || !NurZiffern(kontoNr);
}

// toStdString gives UTF-8, where "ü" takes two bytes; the result has one byte per character, which
// the file needs.
QByteArray AnsiBytes(const QString& text) {
  const std::string bytes = EncodeCodePage(TCodePageTable::cp1252, text.toStdString());
  return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// Walks the line once, with quoted telling whether a semicolon separates or belongs to the value.
// The line "A;B""C";;x gives the three values A;B"C, an empty one and x. A quote left open takes
// in the rest of the line.
QStringList SplitIbanRueckZeile(const QString& line) {
  QStringList values;
  QString value;
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (quoted) {
      if (c != QLatin1Char('"')) {
        value += c;
      } else if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
        value += c;
        // Steps over the second quote of the pair, which would otherwise end the quoted part.
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == QLatin1Char(';')) {
      values << value;
      value.clear();
    } else if (c == QLatin1Char('"')) {
      quoted = true;
    } else {
      value += c;
    }
  }
  // No semicolon follows the last value, so it is added here; an empty line thus yields one empty
  // value.
  values << value;
  return values;
}

namespace {

// The mark is cut off before decoding so that it cannot become part of the first value. Without a
// mark the bytes are read as Windows-1252, even if they are UTF-8.
QString Decoded(const QByteArray& content) {
  if (content.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(content.mid(3));
  if (content.startsWith("\xFF\xFE")) {
    QStringDecoder decoder(QStringConverter::Utf16LE);
    return decoder(content.mid(2));
  }
  if (content.startsWith("\xFE\xFF")) {
    QStringDecoder decoder(QStringConverter::Utf16BE);
    return decoder(content.mid(2));
  }
  return QString::fromStdString(
      DecodeCodePage(TCodePageTable::cp1252, std::string_view(content.data(), content.size())));
}

}  // namespace

std::vector<TIbanRueckSatz> ParseIbanRueck(const QByteArray& content) {
  QString text = Decoded(content);
  // "\r\n" goes first so that it counts as one line end; the next step then turns any lone "\r"
  // into one as well.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  std::vector<TIbanRueckSatz> records;
  // Lines are separated before quotes are looked at, so a quoted value cannot reach over a line
  // end.
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    if (line.isEmpty()) continue;
    const QStringList values = SplitIbanRueckZeile(line);
    TIbanRueckSatz record;
    // Fields beyond the values present stay empty: a line with nine values fills up to BIC_Neu and
    // leaves IBAN_Neu empty, so WriteBack skips that record.
    for (int f = 0; f < TIbanRueckSatz::FeldAnzahl && f < values.size(); ++f) {
      record.Werte[f] = values[f].left(IbanRueckFeldBreite(f));
    }
    records.push_back(std::move(record));
  }
  return records;
}

// The code must match a key exactly; "1x" is no pattern, so "16" finds nothing and gives an empty
// text.
QString UmstellungsText(const QString& code) {
  static const QHash<QString, QString> texts{
      {QStringLiteral("00"), QStringLiteral("Umstellung war erfolgreich oder nicht erforderlich")},
      {QStringLiteral("01"),
       QStringLiteral("Umstellung war erfolgreich, die Kontonummer wurde bei der Berechnung "
                      "ersetzt (z. B. bei Spendenkonten)")},
      {QStringLiteral("10"), QStringLiteral("Bankleitzahl (Feld 5b) ungültig")},
      {QStringLiteral("11"),
       QStringLiteral("Aufbau Kontonummer (Feld 5c) falsch, z.B. auf Grund der gemeldeten "
                      "Prüfziffernrechnung")},
      {QStringLiteral("12"),
       QStringLiteral("Kombination BLZ / Kontonummer nicht für IBAN-Berechnung zugelassen")},
      {QStringLiteral("13"),
       QStringLiteral("Gemeldete Bankleitzahl ist zur Löschung vorgemerkt und wurde geqen die "
                      "Nachfolqebankleitzahl ausqetauscht")},
      {QStringLiteral("14"),
       QStringLiteral("IBAN wurde auf Basis einer zur Löschung vorgemerkten Bankleitzahl "
                      "ermittelt. Es liegt keine Nachfolgebankleitzahl vor.")},
      {QStringLiteral("15"), QStringLiteral("Nachfolge-BLZ zur IBAN-Berechnung genutzt")},
      {QStringLiteral("1x"),
       QStringLiteral("Ggf. weitere Fehler basierend auf den Angaben aus Feld 5b und Feld 5c")},
      {QStringLiteral("20"), QStringLiteral("Aufbau der IBAN alt (Feld 5) ungültig")},
      {QStringLiteral("21"), QStringLiteral("Prüfziffernrechnung der IBAN alt (Feld 5) falsch")},
      {QStringLiteral("22"), QStringLiteral("BIC (Feld 4) ist nicht gültig")},
      {QStringLiteral("23"), QStringLiteral("Keine neue BIC ermittelbar")},
      {QStringLiteral("24"), QStringLiteral("BIC ohne Kontonummer nicht ermittelbar")},
      {QStringLiteral("25"), QStringLiteral("Ungültige Kombination Eingabedatenfelder")},
      {QStringLiteral("26"), QStringLiteral("Derzeit nur IBAN für DE unterstützt")},
      {QStringLiteral("2x"), QStringLiteral("Ggf. weitere Fehler basierend auf Feld 4 und Feld 5")},
      {QStringLiteral("3x"), QStringLiteral("Ggf. weitere Felder aus kontobezogenen Prüfungen")},
      {QStringLiteral("40"),
       QStringLiteral("Konto ist kein Konto der umstellenden Stelle (gem. Feld 5 oder 5b)")},
      {QStringLiteral("50"), QStringLiteral("IBAN-Berechnung gescheitert / nicht möglich")},
      {QStringLiteral("51"),
       QStringLiteral("Reserviert. Institutsspez. Algorithmus. Keine Stammdatenumstellunq")},
      {QStringLiteral("52"), QStringLiteral("Reserviert")},
      {QStringLiteral("60"), QStringLiteral("IBAN-Länge falsch")},
      {QStringLiteral("61"), QStringLiteral("IBAN enthält ungültige Zeichen")},
      {QStringLiteral("62"), QStringLiteral("IBAN enthaltene BLZ ist ungültig")},
      {QStringLiteral("63"), QStringLiteral("IBAN kann nicht geprüft werden")},
      {QStringLiteral("9x"),
       QStringLiteral("Individuelle Fehler und Hinweismeldungen die zwischen dem Einreicher und "
                      "Bearbeiter der Datei vereinbart")},
  };
  return texts.value(code);
}

// The first digit does not decide: "13", "14" and "15" come with an IBAN, while "10", "11" and
// "12" do not. An empty code counts as not successful.
bool UmstellungErfolgreich(const QString& code) {
  static const QStringList found{QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("13"),
                                 QStringLiteral("14"), QStringLiteral("15")};
  return found.contains(code);
}

}  // namespace kontowandel
