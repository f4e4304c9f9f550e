// The five entry panels of the booking page as plain values: what each holds, how its amounts
// follow from what was typed or taken over, and the journal record a booking of it gives. The
// window binds its fields to these structs, so every rule here holds for the window too.
#pragma once

#include <QString>

#include "masterdata/core/CostRecord.h"

namespace jobcost {

using TCostRecord = masterdata::TCostRecord;

// The firm's wage defaults of firm record 1.
struct TWageDefaults {
  double mittelLohn = 0;
  double nkDirekt = 0;  // percent
  double nkAllgem = 0;  // amount per hour
};

// A wage kind as the booking takes it over (WR_LHA).
struct TWageKind {
  QString konto;
  QString name;
  double lohn = 0;
  double zulProz = 0;
  double zul1 = 0, zul2 = 0, zul3 = 0;
  bool klA = false;  // the rate already holds the overheads
  bool kzK = false;  // the time does not count as working time
};

struct TWagePanel {
  QString perNr, perName;
  double perLohn = 0;
  QString lhaNr, lhaName;
  bool lhaZeit = false;  // the time counts as working time
  double zeit = 0;
  QString einheit = QStringLiteral("Std.");
  double stdLohn = 0;  // net wage per hour
  double proz = 0;
  bool prozOn = true;
  double prozA = 0;
  bool prozAOn = true;
  double zul = 0;
  bool zulOn = false;
  double lohn = 0;  // hourly rate
  double gesamt = 0;
  QString belegNr, beleg, ktoNr;
};

// The staff member taken over; a wage kind of the staff record is taken over by the caller
// through TakeWageKind (or the lookup's warnings). Without a wage kind the time counts.
void TakeStaff(TWagePanel& panel, const QString& konto, const QString& name, double stdLohn,
               bool hasWageKind, const TWageDefaults& defaults);
void TakeWageKind(TWagePanel& panel, const TWageKind& kind, const TWageDefaults& defaults);
// The hourly rate and total from the panel's values; true when the total is not 0 (booking
// possible). With a wage kind whose rate holds the overheads the caller keeps lohn = stdLohn by
// switching the additions off (TakeWageKind sets them to 0).
bool RecalcWage(TWagePanel& panel);

struct TMaterialPanel {
  QString matNr;
  QString text1, text2;
  double menge = 0;
  bool lager = false;
  QString einheit;
  double einzelpreis = 0;
  double proz = 0;
  double zuschlag = 0;
  double gesamt = 0;
  QString belegNr, beleg, ktoNr;
  // The catalogue record the article was taken over from (its physical position); 0 when the
  // number was typed or came from the disposition list without a catalogue record.
  uint32_t articlePosition = 0;
};
using TExternalPanel = TMaterialPanel;  // the same fields and formula; matNr holds the supplier

double QuantityTotal(double price, double percent, double quantity, double surcharge);
bool RecalcMaterial(TMaterialPanel& panel);

struct TDevicePanel {
  QString gerNr;
  QString text1, text2;
  double stunden = 0, satz = 0, fahrer = 0, helferStd = 0, helfer = 0;
  double gesamt = 0;
  QString belegNr, beleg, ktoNr;
};
bool RecalcDevice(TDevicePanel& panel);

struct TVoucherPanel {
  QString buchArt;
  QString liefNr, liefName;
  QString belegNr, beleg, ktoNr;
  double netto = 0, mwst = 0, mwstProz = 0, brutto = 0;
  QString skonto;  // whole percent as typed; blank when the terms give none
  int sktTg = 0;
};
// Net typed: VAT and gross follow.
void VoucherFromNet(TVoucherPanel& panel);
// Gross typed (or the percent changed): net and VAT follow.
void VoucherFromGross(TVoucherPanel& panel);

struct TPaymentTerms {
  QString percent;  // blank when the terms give none
  int days = 14;
};
// A supplier's `KZahlung`: four characters are percent and days; any other length 14 days and
// the percent from the first two characters when there are two.
TPaymentTerms PaymentTermsOf(const QString& kzahlung);
// The supplier taken over into the voucher panel.
void TakeSupplier(TVoucherPanel& panel, const QString& konto, const QString& name,
                  const QString& kzahlung, double firstVatRate);

// "L", "M", "F", "G" for the four kind words (any case), "S" for every other booking kind.
QString VoucherKennung(const QString& bookingKind);

// What every record of the project gets.
struct TBookingCommon {
  QString kundenNr, projektNr;
  QString kostenstelle;
  QString positionsNr, posBez1, posBez2;  // blank when no position was chosen
};

TCostRecord WageRecord(const TBookingCommon& common, const TWagePanel& panel);
TCostRecord MaterialRecord(const TBookingCommon& common, const TMaterialPanel& panel);
TCostRecord ExternalRecord(const TBookingCommon& common, const TExternalPanel& panel);
TCostRecord DeviceRecord(const TBookingCommon& common, const TDevicePanel& panel);
TCostRecord VoucherRecord(const TBookingCommon& common, const TVoucherPanel& panel);

// "Wiederholung": the next booking keeps everything but the quantity.
void KeepForRepeat(TWagePanel& panel);
void KeepForRepeat(TMaterialPanel& panel);
void KeepForRepeat(TDevicePanel& panel);

}  // namespace jobcost
