// The two exchange files of the bank's IBAN converter: "IBANHIN" (bank code and account number of
// every address, written) and "IBANRUECK" (the converter's answer, read), and the texts of the
// converter's conversion codes.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace kontowandel {

// One record of "IBANRUECK": the twelve text fields in the file's order.
struct TIbanRueckSatz {
  enum Feld {
    Satzart,
    Kurzzeichen,
    Anwender,
    BIC_Alt,
    LKPZ_Alt,
    BLZ_Alt,
    KTONr_Alt,
    Reseve,
    BIC_Neu,
    IBAN_Neu,
    Reserve2,
    UMST_KZ,
    FeldAnzahl
  };
  std::array<QString, FeldAnzahl> Werte;
  const QString& operator[](Feld f) const { return Werte[f]; }
};

// The field names and widths of a record, in the file's order.
const QStringList& IbanRueckFeldNamen();
int IbanRueckFeldBreite(int feld);

// The line of "IBANHIN" for one address, without its line end; blanks already removed from the
// bank code and the account number, which is filled with "0" to 10 characters here.
QString IbanHinZeile(const QString& kind, const QString& konto, const QString& blz,
                     const QString& kontoNr);

// Whether the bank data cannot be converted: a bank code of more than 8 characters or not only
// digits, an account number of more than 10 characters or not only digits.
bool BankdatenFehlerhaft(const QString& blz, const QString& kontoNr);

// A text in the file's code page (Windows-1252); characters it lacks become "?".
QByteArray AnsiBytes(const QString& text);

// The values of one line: ";" between them, a value in double quotes may hold ";" and doubled
// quotes standing for one.
QStringList SplitIbanRueckZeile(const QString& line);

// The records of the file's content: an encoding mark at the start honoured (UTF-8, UTF-16),
// otherwise Windows-1252; values past the twelfth ignored, longer values cut to their field's
// width, lines without any character left out.
std::vector<TIbanRueckSatz> ParseIbanRueck(const QByteArray& content);

// The text of a conversion code; empty for a code not listed ("1x", "2x", "3x", "9x" are codes
// of their own).
QString UmstellungsText(const QString& code);

// Whether the code says that an IBAN was found, so that BIC and IBAN may be taken over.
bool UmstellungErfolgreich(const QString& code);

}  // namespace kontowandel
