// The DTAUS payment file of the German banks' data-carrier exchange, built in memory: one A record
// (the ordering party, dates), one C record per payment (payee, amount, text key, texts with their
// extension parts) and one E record (count and check sums), handed out as bytes.
//
// Records are kept byte for byte as the file holds them; amounts inside are whole cents. The E
// record's count and sums run along with every take-over, so a file of many payments is built in
// linear time; SummenBilden recomputes the same from the C records.
//
// A payment that would not fit its fields (an amount or account with more digits than the field,
// a negative amount, an unknown text key, a bank code out of range) is refused with a German
// reason and changes nothing, since cutting digits would pay a wrong amount to a wrong account.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class QIODevice;

namespace receivables {

// The currency of a file and its payments.
enum class TWaehrung { DM, Euro };

// The payment being assembled; SatzUebernehmen takes it into a C record.
struct tDTA_AktuellerDatensatz {
  int Nummer = 0;  // the C record it edits, counted from 1; 0: a new one
  int64_t BLZ = 0;
  QString Kontonummer;
  int Textschluessel = 1;  // 0 to 11, see the key table in DTAUS.cpp
  int64_t Kundennummer = 0;
  // Fixed point with four decimals (1/10000 of the currency); only the active one is non-zero
  // when set through SetBetrag.
  int64_t BetragDM = 0;
  int64_t BetragEuro = 0;
  bool InEuro = true;
  QString Empfaenger;
  QString Verwendungszweck;

  // Puts the amount into the active currency and zeroes the other. False (nothing changed) for a
  // value that is not finite or beyond 10^14.
  bool SetBetrag(double betrag);
  // The amount of the active currency.
  double Betrag() const;
};

// What SatzUebernehmen did: refused with a reason, or taken, perhaps with a notice.
struct TSatzErgebnis {
  bool Uebernommen = false;
  QString Grund;    // why the payment was refused (one line per reason)
  QString Hinweis;  // a notice on a payment that was taken (a long text cut)
  explicit operator bool() const { return Uebernommen; }
};

class TDTAUS {
 public:
  using Clock = std::function<QDate()>;

  // `heute` gives the date of today (creation and execution dates of a new file).
  explicit TDTAUS(Clock heute = &QDate::currentDate);

  // ---- Properties of the A record ----
  bool Lastschriften() const { return lastschriften_; }
  void SetLastschriften(bool lastschriften);  // position 6: "L" or "G"
  bool Kundendiskette() const { return kundendiskette_; }
  void SetKundendiskette(bool kundendiskette);  // position 7: "K" or "B"
  QString Kennzeichen() const;
  // Only "GK", "LK", "GB" and "LB"; any other text keeps the field and gives false.
  bool SetKennzeichen(const QString& kennzeichen);
  int64_t BLZ() const;
  // 0 or 10000000 to 87096214; any other value keeps the field and gives false.
  bool SetBLZ(int64_t blz);
  QString Kundenname() const { return kundenname_; }
  void SetKundenname(const QString& name);
  QDate Erstellungsdatum() const { return erstellung_; }
  bool SetErstellungsdatum(const QDate& datum);  // false for an invalid date or year
  QString Kontonummer() const;
  // False (field kept) when the number has more than 10 digits.
  bool SetKontonummer(const QString& konto);
  QString Referenznummer() const;
  bool SetReferenznummer(const QString& nummer);  // false when more than 10 digits
  QDate Ausfuehrungstermin() const { return ausfuehrung_; }
  // Only from the creation date to 15 days after it; otherwise the date is kept and false given.
  bool SetAusfuehrungstermin(const QDate& datum);
  TWaehrung Waehrung() const { return waehrung_; }
  // Also sets the currency of every C record and zeroes its amount in the other currency.
  void SetWaehrung(TWaehrung waehrung);
  QString Dateiname() const { return dateiname_; }
  void SetDateiname(const QString& name) { dateiname_ = name; }
  // True after NeueDatei; nothing else changes them.
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }

  // ---- Operations ----
  void NeueDatei();
  void NeuerSatz();
  tDTA_AktuellerDatensatz& AktuellerDatensatz() { return satz_; }
  const tDTA_AktuellerDatensatz& AktuellerDatensatz() const { return satz_; }
  // Takes the payment being assembled into a new C record (Nummer 0, which then becomes the new
  // record's number) or into C record Nummer. A refused payment changes nothing.
  TSatzErgebnis SatzUebernehmen();
  void SummenBilden();

  int AnzahlSaetze() const { return int(anzahl_); }
  double SummeDM() const { return double(summeDM_) / 100; }
  double SummeEuro() const { return double(summeEuro_) / 100; }
  int64_t SummeDMCent() const { return summeDM_; }
  int64_t SummeEuroCent() const { return summeEuro_; }
  int64_t SummeKontonummern() const { return summeKonten_; }
  int64_t SummeBLZ() const { return summeBLZ_; }

  // Appends the logical file to `device`; false when it did not take every byte.
  bool InStreamSchreiben(QIODevice& device) const;
  QByteArray Inhalt() const;

  // The records as the file holds them (C counted from 1; empty when there is none).
  const QByteArray& SatzA() const { return a_; }
  QByteArray SatzC(int nummer) const;
  const QByteArray& SatzE() const { return e_; }

 private:
  void NeuerSatzA();
  void SchreibeE();
  void AuftraggeberUebertragen();
  qsizetype SatzEnde(qsizetype index) const;

  Clock heute_;
  QByteArray a_;
  QByteArray c_;                  // every C record, one after another
  std::vector<qsizetype> start_;  // where each C record begins in c_
  QByteArray e_;
  tDTA_AktuellerDatensatz satz_;

  int64_t anzahl_ = 0;
  int64_t summeDM_ = 0;
  int64_t summeEuro_ = 0;
  int64_t summeKonten_ = 0;
  int64_t summeBLZ_ = 0;

  bool lastschriften_ = true;
  bool kundendiskette_ = true;
  TWaehrung waehrung_ = TWaehrung::Euro;
  QString kundenname_;
  QDate erstellung_;
  QDate ausfuehrung_;
  QString dateiname_;
  bool eof_ = true;
  bool bof_ = true;
};

// The text-field form of a text without padding: upper case, "ß" "SS", "Ä" "AE", "Ö" "OE", "Ü"
// "UE", runs of blanks reduced to one, then everything removed that is not a blank, a digit, "A"
// to "Z" or one of "$%&+,-./".
QByteArray DtausText(QStringView text);
// The digits of the numeric-field form without padding: a blank counts as "0", any other
// character that is not a digit is removed.
QByteArray DtausZiffern(QStringView text);

}  // namespace receivables
