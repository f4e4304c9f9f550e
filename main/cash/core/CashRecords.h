// The cash book: one head per sale (KSH_Table, catalogue table 44) and one position per sold line
// (KSP_Table, table 45), as the cash register writes them and the cash book reads, lists and hands
// them over. Members carry the field names; texts are trimmed when read and cut to the field's
// width when written; Datum is a whole day number (days since 30.12.1899), money a double.
//
// Nothing here shows a message; the functions answer the engine's status.
#pragma once

#include <QString>
#include <cstdint>

class TVAccess;

namespace cash {

// Cash: the kind of a sale, fixed when it is saved.
inline const QString kPaid = QStringLiteral("K");     // paid at the counter
inline const QString kInvoice = QStringLiteral("R");  // invoiced, paid later

// KZ of a position: the catalogue it was taken from.
inline const QString kArticle = QStringLiteral("M");
inline const QString kWageKind = QStringLiteral("L");
inline const QString kService = QStringLiteral("S");

// ZArt.
enum PaymentKind : int {
  kPayInvoice = 1,  // "Rechn."
  kPayCard = 2,     // "Karte"
  kPayCheque = 3,   // "Scheck"
  kPayCash = 4,     // "bar"
};

// gebucht. The mark lives only in the cash book's rows; the file holds 0 or 2.
enum HandOverState : int {
  kNotHandedOver = 0,
  kMarked = 1,
  kHandedOver = 2,
};

enum SaleHeadKey : int {
  kKshKeyNumber = 0,   // BelegNr, unique
  kKshKeyDate = 1,     // Datum
  kKshKeyAccount = 2,  // KundenKonto
  kKshKeyName = 3,     // Name1
};
enum SalePositionKey : int {
  kKspKeyNumber = 0,     // BelegNr, LfdNr, unique
  kKspKeyCatalogue = 1,  // KZ, Konto
  kKspKeyText = 2,       // Bez1
};

struct SaleHead {
  QString BelegNr;
  double Datum = 0;
  QString KundenKonto;  // empty: a sale without customer
  QString RechnungsNr;  // only with a customer
  QString Name1;
  QString Name2;
  QString Name3;
  QString Name4;
  QString Strasse;
  QString PLZOrt;
  QString MWSTID;
  double Brutto = 0;  // the positions' totals before the receipt discount
  double Rabattpro = 0;
  double Rabatt = 0;
  double Verkauf = 0;  // Brutto - Rabatt
  double MwSt1 = 0;    // VAT of key 1
  double MwSt2 = 0;    // VAT of keys 2 to 5
  QString PDatum;      // "dd.mm.yyyy"
  double SkontoPro = 0;
  double Skonto = 0;
  double MwStPro1 = 0;  // rate of key 1
  double MwStPro2 = 0;  // rate of key 3
  QString UmsatzStID;
  double Netto2 = 0;
  double Netto1 = 0;
  QString Kostenstelle;
  QString Cash;  // kPaid or kInvoice
  QString ErloesKto;
  int gebucht = kNotHandedOver;
  int ZArt = kPayCash;
  QString SkontoTg;

  bool operator==(const SaleHead&) const = default;
};

struct SalePosition {
  QString BelegNr;
  QString LfdNr;  // "1", "2", ... without leading zeros
  QString KZ;     // kArticle, kWageKind or kService
  QString Konto;
  QString Bez1;  // the two text lines joined by CR LF
  double Menge = 0;
  QString Einheit;
  double Einzelpreis = 0;  // including VAT
  double RabattPro = 0;
  double Rabatt = 0;         // per unit
  double Verkaufspreis = 0;  // the position's total including VAT
  double GESAMTPREIS = 0;
  int Mwstschl = 1;
  double Mwst = 0;

  bool operator==(const SalePosition&) const = default;
};

// The record in the view's buffer.
SaleHead SaleHeadFromBuffer(const TVAccess& view);
SalePosition SalePositionFromBuffer(const TVAccess& view);

// Clears the view's buffer and writes every field into it.
void SaleHeadToBuffer(const SaleHead& head, TVAccess& view);
void SalePositionToBuffer(const SalePosition& position, TVAccess& view);

}  // namespace cash
