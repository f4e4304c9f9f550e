/*
 * Derives the amounts of the booking panels and turns a finished panel into a journal record.
 * Staff, wage kind and supplier data are first copied into a panel, then its rate and total are
 * calculated, and last the record builders copy the results. The builders do not calculate totals,
 * so a panel has to be recalculated after its last change and before it is booked. All state is in
 * the structs passed in.
 */
#include "jobcost/core/Panels.h"

#include "ControllKeys.h"

namespace jobcost {

namespace {

const QString kHours = QStringLiteral("Std.");

// The match is exact: any other unit text makes RecalcWage and WageRecord treat the time as
// minutes.
bool InHours(const QString& unit) {
  return unit == kHours;
}

void PutProject(TCostRecord& r, const TBookingCommon& c) {
  r.KundenNr = c.kundenNr.left(8);
  r.ProjektNr = c.projektNr;
  r.Kostenstelle = c.kostenstelle;
  // Without a chosen position both position fields keep the record's defaults, so PosBez never
  // holds just the joining blank.
  if (!c.positionsNr.trimmed().isEmpty()) {
    r.PositionsNr = c.positionsNr;
    r.PosBez = c.posBez1 + u' ' + c.posBez2;
  }
  // This is the value for bookings without working time; WageRecord overwrites it afterwards, so
  // it has to call this function first.
  r.Zeitgebucht = 1;
}

void PutVoucher(TCostRecord& r, const QString& nr, const QString& text, const QString& konto) {
  r.BelegNr = nr;
  r.BelegBez = text;
  r.FibuKonto = konto;
}

}  // namespace

// With a wage kind, stdLohn and the lha fields stay as they were until TakeWageKind runs. That
// call must come second because it may fall back on the perLohn set here.
void TakeStaff(TWagePanel& p, const QString& konto, const QString& name, double stdLohn,
               bool hasWageKind, const TWageDefaults& defaults) {
  p.perNr = konto;
  p.perName = name;
  p.proz = defaults.nkDirekt;
  p.prozA = defaults.nkAllgem;
  p.perLohn = stdLohn;
  if (!hasWageKind) {
    p.lhaZeit = true;
    p.lhaNr.clear();
    p.lhaName.clear();
    p.stdLohn = stdLohn;
  }
  RecalcWage(p);
}

void TakeWageKind(TWagePanel& p, const TWageKind& kind, const TWageDefaults& defaults) {
  p.lhaNr = kind.konto;
  p.lhaName = kind.name;
  // A rate that already holds the overheads clears both additions. The next kind without that flag
  // finds proz 0 and restores both defaults, while a percent other than 0 survives the change of
  // kind.
  if (kind.klA) {
    p.proz = 0;
    p.prozA = 0;
  } else if (p.proz == 0) {
    p.proz = defaults.nkDirekt;
    p.prozA = defaults.nkAllgem;
  }
  // A kind without its own wage uses the staff member's. Base 20 with 10 percent and a fixed 1.50
  // gives 20 + 2 + 1.50 = 23.50 per hour.
  const double base = kind.lohn > 0 ? kind.lohn : p.perLohn;
  const double allowance = kind.zulProz * base * 0.01 + kind.zul1 + kind.zul2 + kind.zul3;
  p.lhaZeit = !kind.kzK;
  p.stdLohn = base + allowance;
  if (p.zul != 0) p.zulOn = true;
  RecalcWage(p);
}

// proz is a percentage of stdLohn, while prozA and zul are amounts per hour. The rate is rounded
// before it is multiplied: 20 with 50 percent and 3 gives 33.00, and 90 minutes then cost 33 * 90
// / 60 = 49.50.
bool RecalcWage(TWagePanel& p) {
  const double addition = (p.prozOn ? p.proz * p.stdLohn * 0.01 : 0) + (p.prozAOn ? p.prozA : 0) +
                          (p.zulOn ? p.zul : 0);
  p.lohn = TControllKeys::Round2(p.stdLohn + addition);
  p.gesamt = InHours(p.einheit) ? p.zeit * p.lohn : p.lohn * p.zeit / 60;
  return p.gesamt != 0;
}

// The percent raises the unit price, but the surcharge is added once for the whole quantity: 10
// with 20 percent, times 3, plus 5 gives 41.
double QuantityTotal(double price, double percent, double quantity, double surcharge) {
  return (price * percent * 0.01 + price) * quantity + surcharge;
}

bool RecalcMaterial(TMaterialPanel& p) {
  p.gesamt = QuantityTotal(p.einzelpreis, p.proz, p.menge, p.zuschlag);
  return p.gesamt != 0;
}

bool RecalcDevice(TDevicePanel& p) {
  // The driver is charged for the device's hours, the helper for hours of his own: (50 + 30) * 4 +
  // 25 * 2 = 370.
  p.gesamt = (p.satz + p.fahrer) * p.stunden + p.helfer * p.helferStd;
  return p.gesamt != 0;
}

void VoucherFromNet(TVoucherPanel& p) {
  p.mwst = p.netto * p.mwstProz * 0.01;
  p.brutto = p.netto + p.mwst;
}

void VoucherFromGross(TVoucherPanel& p) {
  const double factor = 1 + p.mwstProz * 0.01;
  // A percent of -100 or less would divide by 0 or turn the sign, so netto then stays as it was.
  // Taking the VAT as the difference keeps net plus VAT equal to gross: 119 at 19 percent gives
  // 100 and 19.
  if (factor > 0) p.netto = p.brutto / factor;
  p.mwst = p.brutto - p.netto;
}

TPaymentTerms PaymentTermsOf(const QString& kzahlung) {
  TPaymentTerms terms;
  if (kzahlung.size() == 4) {
    terms.percent = kzahlung.left(2);
    // "0230" gives "02" and 30 days; if the last two characters are no number the days become 0,
    // not the default 14.
    terms.days = kzahlung.mid(2, 2).trimmed().toInt();
  } else if (kzahlung.size() >= 2) {
    terms.percent = kzahlung.left(2);
  }
  return terms;
}

// Only the VAT rate changes here; the amounts follow when the caller runs VoucherFromNet or
// VoucherFromGross.
void TakeSupplier(TVoucherPanel& p, const QString& konto, const QString& name,
                  const QString& kzahlung, double firstVatRate) {
  p.liefNr = konto;
  p.liefName = name;
  p.mwstProz = firstVatRate;
  const TPaymentTerms terms = PaymentTermsOf(kzahlung);
  p.skonto = terms.percent;
  p.sktTg = terms.days;
}

QString VoucherKennung(const QString& bookingKind) {
  const QString kind = bookingKind.trimmed().toLower();
  if (kind == u"lohn") return QStringLiteral("L");
  if (kind == u"material") return QStringLiteral("M");
  if (kind == u"fremdleistung") return QStringLiteral("F");
  if (kind == u"geräte") return QStringLiteral("G");
  return QStringLiteral("S");
}

TCostRecord WageRecord(const TBookingCommon& c, const TWagePanel& p) {
  TCostRecord r;
  PutProject(r, c);
  r.Kennung = QStringLiteral("L");
  r.KontoNr = p.perNr;
  r.KtoBez1 = p.perName;
  if (!p.lhaNr.trimmed().isEmpty()) {
    r.UKennung = QStringLiteral("A");
    r.UKontoNr = p.lhaNr;
    r.UKtoBez1 = p.lhaName;
  }
  // Zeit is in hours, Menge in the unit typed: 90 minutes give 1.5 and 90. Time that does not
  // count leaves Zeit at its default.
  if (p.lhaZeit) r.Zeit = InHours(p.einheit) ? p.zeit : p.zeit / 60;
  r.Menge = p.zeit;
  r.Einheit = p.einheit;
  r.EinzelPreis = p.stdLohn;
  r.GesamtPreis = p.gesamt;
  r.ZulProz = p.prozOn ? p.proz : 0;
  r.Zulage = p.zul;
  PutVoucher(r, p.belegNr, p.beleg, p.ktoNr);
  r.Zeitgebucht = p.lhaZeit ? 2 : 1;
  return r;
}

namespace {

TCostRecord QuantityRecord(const TBookingCommon& c, const TMaterialPanel& p, const char* kennung) {
  TCostRecord r;
  PutProject(r, c);
  r.Kennung = QString::fromLatin1(kennung);
  r.KontoNr = p.matNr;
  r.KtoBez1 = p.text1;
  r.Menge = p.menge;
  r.Einheit = p.einheit;
  r.EinzelPreis = p.einzelpreis;
  r.GesamtPreis = p.gesamt;
  r.ZulProz = p.proz;
  r.Zulage = p.zuschlag;
  PutVoucher(r, p.belegNr, p.beleg, p.ktoNr);
  return r;
}

}  // namespace

TCostRecord MaterialRecord(const TBookingCommon& c, const TMaterialPanel& p) {
  TCostRecord r = QuantityRecord(c, p, "M");
  r.KtoBez2 = p.text2;
  return r;
}

TCostRecord ExternalRecord(const TBookingCommon& c, const TExternalPanel& p) {
  return QuantityRecord(c, p, "F");
}

TCostRecord DeviceRecord(const TBookingCommon& c, const TDevicePanel& p) {
  TCostRecord r;
  PutProject(r, c);
  r.Kennung = QStringLiteral("G");
  r.KontoNr = p.gerNr;
  r.KtoBez1 = p.text1;
  r.Menge = p.stunden;
  r.Einheit = kHours;
  // The helper's hours and rate go into ZulProz and Zulage, so the total equals Menge *
  // EinzelPreis + ZulProz * Zulage.
  r.EinzelPreis = p.satz + p.fahrer;
  r.GesamtPreis = p.gesamt;
  r.ZulProz = p.helferStd;
  r.Zulage = p.helfer;
  PutVoucher(r, p.belegNr, p.beleg, p.ktoNr);
  return r;
}

TCostRecord VoucherRecord(const TBookingCommon& c, const TVoucherPanel& p) {
  TCostRecord r;
  PutProject(r, c);
  r.Kennung = VoucherKennung(p.buchArt);
  r.Buchungsart = p.buchArt;
  r.KontoNr = p.liefNr;
  r.KtoBez1 = p.liefName;
  // The project is charged with the net amount; the VAT is kept apart in MwSt.
  r.GesamtPreis = p.netto;
  r.MwSt = p.mwst;
  r.MwStPro = p.mwstProz;
  r.SkontoPro = p.skonto.trimmed().toDouble();
  r.SkontoTg = p.sktTg;
  PutVoucher(r, p.belegNr, p.beleg, p.ktoNr);
  return r;
}

void KeepForRepeat(TWagePanel& p) {
  p.zeit = 0;
  RecalcWage(p);
}

void KeepForRepeat(TMaterialPanel& p) {
  p.menge = 0;
  RecalcMaterial(p);
}

void KeepForRepeat(TDevicePanel& p) {
  p.stunden = 0;
  RecalcDevice(p);
}

}  // namespace jobcost
