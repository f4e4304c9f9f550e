/*
 * Loads the parts of a service into a fixed array of entries, fills single entries from catalogue
 * records, writes the array back and sums it into the service's five net amounts and its time.
 * Read_Parts fills the array that FillParts changes, Write_Parts stores and KalkParts totals.
 * Amounts of the service that do not come from its parts survive a change in two steps:
 * Kalk_LeiWithOutLMA must set them aside while the entries still match the stored totals, and
 * Kalk_LeiWithLMA adds them to the new sums afterwards. The calculations only set fields in the
 * service's buffer; storing that record is left to the caller.
 */
#include "masterdata/core/WKLMA_RWK.h"

#include <QString>

#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "MessageService.h"
#include "VAccess.h"

namespace masterdata {

namespace {

// The order must match the array KalkParts fills: wage, material, outside, device, other.
const char* const kNettoFields[5] = {"Netto1", "Netto2", "Netto3", "Netto4", "Netto5"};

// The width counts QString characters, not bytes, so an umlaut that takes two bytes in UTF-8
// counts as one and is not split.
std::string Cut(const std::string& text, int width) {
  const QString t = QString::fromStdString(text);
  return t.size() <= width ? text : t.left(width).toStdString();
}

std::string Trimmed(const std::string& text) {
  return QString::fromStdString(text).trimmed().toStdString();
}

std::string Text(const TVAccess& view, const char* field, int width) {
  return Cut(view.FieldText(field), width);
}

double Number(const TVAccess& view, const char* field) {
  return controll::NumberOf(view, field);
}

double Round2(double value) {
  return TControllKeys::Round2(value);
}

// The number the parts of the service are stored under.
std::string ServiceNumber(const TVAccess& service) {
  return Trimmed(service.FieldText("L_Konto"));
}

// The entry's total: the unit price times factor and quantity, a wage kind's per minute.
double EntryTotal(const PartEntry& e) {
  // The price of a wage entry is per hour and its quantity is in minutes: EP 60, factor 1 and
  // quantity 30 give 60 * 1 / 60 * 30 = 30.
  if (e.ST_Art == "L") return e.EP * e.Fakt1 / 60 * e.Menge1;
  return e.EP * e.Fakt1 * e.Menge1;
}

}  // namespace

TWKLMA_RWK::TWKLMA_RWK(TWKLMA_RWKServices services)
    : services_(std::move(services)), items_(std::make_unique<TItems>()) {}

TWKLMA_RWK::~TWKLMA_RWK() = default;

void TWKLMA_RWK::ClearItems() {
  items_->fill(PartEntry{});
}

TWKLMAFirmValues TWKLMA_RWK::Firm() const {
  return services_.FirmValues ? services_.FirmValues() : TWKLMAFirmValues{};
}

// Searching and stepping can land on a record of another service or kind, so this test ends every
// walk over the parts. Only the field is trimmed here; the number handed in must be trimmed
// already, as ServiceNumber does.
bool TWKLMA_RWK::IsPartOf(const TVAccess& parts, const std::string& service) {
  return parts.FieldText("Kennung") == "S" && Trimmed(parts.FieldText("Pos_konto")) == service;
}

// Leaves the view on the first part, with key 0 in use for the GetNext calls that follow.
bool TWKLMA_RWK::FirstPart(TVAccess& parts, const std::string& service) {
  parts.SetIndexNumber(0);
  parts.Clear();
  parts.SetFieldValue("Kennung", std::string("S"));
  parts.SetFieldValue("Pos_konto", service);
  // Write_Parts numbers parts from 1, so a search from 0 starts before the first of them.
  parts.SetFieldValue("Naechst", int64_t(0));
  return parts.GetGreaterOrEqual() == 0 && IsPartOf(parts, service);
}

// Entries are filled without gaps in reading order, whatever their stored Naechst: parts stored as
// 1 and 3 land in slots 0 and 1, and a later Write_Parts numbers them 1 and 2. False means no part
// was found; the entries are then already cleared.
bool TWKLMA_RWK::Read_Parts(bool& hasWage, TVAccess& parts, const TVAccess& service) {
  hasWage = false;
  tooManyParts_ = false;
  ClearItems();
  count_ = 0;
  const std::string number = ServiceNumber(service);
  if (!FirstPart(parts, number)) return false;
  bool more = true;
  while (more && count_ < kMaxItems) {
    PartEntry& e = (*items_)[size_t(count_)];
    ++count_;
    e.Naechst = int32_t(Number(parts, "Naechst"));
    e.Pos_konto = Text(parts, "Pos_konto", 15);
    e.Art = Text(parts, "Art", 1);
    e.ST_Art = Text(parts, "ST_Art", 1);
    e.Konto = Text(parts, "Konto", 15);
    e.Bez1 = Text(parts, "Bez1", 40);
    e.Bez2 = Text(parts, "Bez2", 40);
    e.Einheit = Text(parts, "Einheit", 6);
    e.Lief1 = Text(parts, "Lief1", 10);
    e.Menge1 = Number(parts, "Menge1");
    e.Fakt1 = Number(parts, "Fakt1");
    e.MwSt = int32_t(Number(parts, "Mwst"));
    e.Zeit1 = Number(parts, "Zeit1");
    e.Preis1_1 = Number(parts, "Preis1_1");
    e.Preis1_2 = Number(parts, "Preis1_2");
    e.Preis1_3 = Number(parts, "Preis1_3");
    e.Preis2_1 = Number(parts, "Preis2_1");
    e.Preis3_1 = Number(parts, "Preis3_1");
    e.Preis4_1 = Number(parts, "Preis4_1");
    e.Preis5_1 = Number(parts, "Preis5_1");
    // Preis1_2 and Preis1_3 are carried along for writing back but do not count towards the unit
    // price.
    e.EP = e.Preis1_1 + e.Preis2_1 + e.Preis3_1 + e.Preis4_1 + e.Preis5_1;
    if (e.ST_Art == "L") hasWage = true;
    e.GP = Round2(EntryTotal(e));
    e.Ohne_Kalk = parts.FieldText("Ohne_Kalk") == "True";
    e.Akkord_T_Art = Text(parts, "Akkord_T_Art", 1);
    e.AkkordPreis = Number(parts, "AkkordPreis");
    more = parts.GetNext() == 0 && IsPartOf(parts, number);
  }
  // Still true only when the full array ended the loop while another part of the service was
  // waiting.
  tooManyParts_ = more;
  return true;
}

// Stops counting one past the limit, which is enough to know it is exceeded: with limit 199 and
// 250 stored parts the answer is 200.
int TWKLMA_RWK::StoredParts(TVAccess& parts, const std::string& service, int limit) {
  int stored = 0;
  if (!FirstPart(parts, service)) return 0;
  do {
    ++stored;
  } while (stored <= limit && parts.GetNext() == 0 && IsPartOf(parts, service));
  return stored;
}

// Stops at the first refused delete and returns its status. Parts deleted before that come back
// only if the caller aborts a transaction around the call, as Write_Parts does.
int16_t TWKLMA_RWK::DeleteStored(TVAccess& parts, const std::string& service) {
  // Each delete starts the search over: the lowest remaining part is the next to go.
  while (FirstPart(parts, service))
    if (const int16_t status = parts.Delete(); status != 0) return status;
  return 0;
}

int16_t TWKLMA_RWK::DeleteParts(TVAccess& parts, const TVAccess& service) {
  return DeleteStored(parts, ServiceNumber(service));
}

// Replaces the whole stored list with the entries. False with writeStatus_ 0 means that no entry
// was filled: the old parts are then deleted and nothing took their place. Any other failure
// leaves its status in writeStatus_.
bool TWKLMA_RWK::Write_Parts(TVAccess& parts, const TVAccess& service) {
  writeStatus_ = 0;
  const std::string number = ServiceNumber(service);
  // The entries hold at most 199 parts: a longer stored list would lose the rest.
  if (StoredParts(parts, number, kMaxItems) > kMaxItems) {
    writeStatus_ = kTooManyPartsStatus;
    return false;
  }
  // Opened before the old parts are deleted, so that a refused delete or insert can bring them
  // back through Abort.
  TVAccessTransaction transaction(parts.Client());
  writeStatus_ = transaction.Begin();
  if (writeStatus_ != 0) return false;
  writeStatus_ = DeleteStored(parts, number);
  if (writeStatus_ != 0) {
    transaction.Abort();
    return false;
  }
  bool inserted = false;
  for (int i = 0; i < kMaxItems; ++i) {
    const PartEntry& e = (*items_)[size_t(i)];
    // An empty ST_Art marks a free slot.
    if (e.ST_Art.empty()) continue;
    // Without this, values of the previous entry could stay in the buffer.
    parts.Clear();
    // The number comes from the slot, not from e.Naechst, so gaps are kept: filled slots 0 and 2
    // are stored as 1 and 3.
    parts.SetFieldValue("Naechst", int64_t(i + 1));
    parts.SetFieldValue("Kennung", std::string("S"));
    parts.SetFieldValue("Pos_konto", number);
    parts.SetFieldValue("Konto", Trimmed(e.Konto));
    parts.SetFieldValue("ST_Art", e.ST_Art);
    parts.SetFieldValue("Bez1", e.Bez1);
    parts.SetFieldValue("Bez2", e.Bez2);
    parts.SetFieldValue("Einheit", e.Einheit);
    parts.SetFieldValue("Mwst", int64_t(e.MwSt));
    parts.SetFieldValue("Preis1_1", e.Preis1_1);
    parts.SetFieldValue("Preis2_1", e.Preis2_1);
    parts.SetFieldValue("Preis3_1", e.Preis3_1);
    parts.SetFieldValue("Preis4_1", e.Preis4_1);
    parts.SetFieldValue("Preis5_1", e.Preis5_1);
    parts.SetFieldValue("Preis1_2", e.Preis1_2);
    parts.SetFieldValue("Preis1_3", e.Preis1_3);
    parts.SetFieldValue("Zeit1", e.Zeit1);
    parts.SetFieldValue("Lief1", e.Lief1);
    parts.SetFieldValue("Menge1", e.Menge1);
    parts.SetFieldValue("Fakt1", e.Fakt1);
    parts.SetFieldValue("Akkord_T_Art", e.Akkord_T_Art);
    parts.SetFieldValue("Ohne_Kalk", std::string(e.Ohne_Kalk ? "True" : "False"));
    parts.SetFieldValue("AkkordPreis", e.AkkordPreis);
    writeStatus_ = parts.Insert();
    if (writeStatus_ != 0) {
      transaction.Abort();
      return false;
    }
    inserted = true;
  }
  writeStatus_ = transaction.Commit();
  return writeStatus_ == 0 && inserted;
}

// Only kind S can name the service itself, so other kinds pass even with an equal number. A
// refusal has already been shown to the user when this returns false.
bool TWKLMA_RWK::Assignable(const TVAccess& service, const std::string& kind,
                            const std::string& part) const {
  if (kind != "S" || Trimmed(part) != ServiceNumber(service)) return true;
  services_.Messages->Show(MessageKind::Error, QStringLiteral("Werkora"),
                           QStringLiteral("Zuweisung der eigenen Leistung nicht möglich!!!"));
  return false;
}

// The row counts from 1. Every refusal comes before the first write to the entry, so false leaves
// the entry as it was, though the catalogue view may have moved.
bool TWKLMA_RWK::FillParts(const TVAccess& service, TVAccess& catalogue, int row, char kind,
                           uint32_t position, double quantity, bool takeTexts) {
  if (row < 1 || row > kMaxItems) return false;
  if (kind != 'M' && kind != 'S' && kind != 'F' && kind != 'G' && kind != 'L') return false;
  if (kind == 'M' && !services_.MaterialPrice) return false;
  catalogue.Clear();
  catalogue.SetPosition(position);
  if (catalogue.GetDirect() != 0) return false;

  const std::string number = ServiceNumber(service);
  const char* numberField = "Konto";
  switch (kind) {
    case 'M':
      numberField = "M_Konto";
      break;
    case 'S':
      numberField = "L_Konto";
      break;
    case 'F':
      numberField = "F_Konto";
      break;
    case 'G':
      numberField = "G_Konto";
      break;
    default:
      break;
  }
  const std::string part = Text(catalogue, numberField, 15);
  if (!Assignable(service, std::string(1, kind), part)) return false;
  // The material's price may change the catalogue buffer; it is taken before anything else.
  const double materialPrice = kind == 'M' ? services_.MaterialPrice(catalogue) : 0;

  PartEntry& e = (*items_)[size_t(row - 1)];
  e.Naechst = row;
  e.Pos_konto = Cut(number, 15);
  e.Konto = part;
  e.ST_Art = std::string(1, kind);
  if (takeTexts) {
    e.Bez1 = Text(catalogue, "Bezeichn", 40);
    e.Bez2 = Text(catalogue, "Bez2", 40);
  }
  e.Einheit = kind == 'L' ? std::string("Min.") : Text(catalogue, "Einheit", 6);
  e.Menge1 = quantity;
  e.MwSt = int32_t(Number(catalogue, "MWST"));
  // A factor already in the entry survives a new assignment; only 0 is replaced, because it would
  // make the total 0.
  if (e.Fakt1 == 0) e.Fakt1 = 1;

  switch (kind) {
    case 'M':
      e.Preis1_1 = Number(catalogue, "PreisZeit");
      // The entry may have held another kind before, so each kind clears the prices it does not
      // use.
      e.Preis3_1 = e.Preis4_1 = e.Preis5_1 = 0;
      e.Preis2_1 = materialPrice;
      e.Zeit1 = Number(catalogue, "Zeit");
      e.Lief1 = Text(catalogue, "LiefNr", 10);
      e.EP = e.Preis1_1 + e.Preis2_1;
      break;
    case 'S':
      e.Preis1_1 = Number(catalogue, "Netto1");
      e.Preis2_1 = Number(catalogue, "Netto2");
      e.Preis3_1 = Number(catalogue, "Netto3");
      e.Preis4_1 = Number(catalogue, "Netto4");
      e.Preis5_1 = Number(catalogue, "Netto5");
      e.Zeit1 = Number(catalogue, "Zeit1");
      e.Akkord_T_Art = Text(catalogue, "TAB_Art", 1);
      e.AkkordPreis = Number(catalogue, "Netto9");
      e.EP = e.Preis1_1 + e.Preis2_1 + e.Preis3_1 + e.Preis4_1 + e.Preis5_1;
      break;
    case 'G': {
      double rate = Number(catalogue, "StdSatz");
      // With this setting a rate of 90 becomes 1.5 per unit of quantity.
      if (Firm().Geraet_Min && rate != 0) rate /= 60;
      e.Preis1_1 = e.Preis2_1 = e.Preis3_1 = e.Preis5_1 = 0;
      e.Preis4_1 = rate;
      e.EP = e.Preis4_1;
      break;
    }
    case 'F':
      e.Preis1_1 = e.Preis2_1 = e.Preis4_1 = e.Preis5_1 = 0;
      e.Preis3_1 = Number(catalogue, "Preis");
      e.EP = e.Preis3_1;
      break;
    case 'L':
      e.Preis1_1 = e.Preis1_2 = e.Preis1_3 = Number(catalogue, "Gesamt");
      e.Preis2_1 = e.Preis3_1 = e.Preis4_1 = e.Preis5_1 = 0;
      if (e.MwSt == 0) e.MwSt = 1;
      e.Zeit1 = 60;
      e.Ohne_Kalk = catalogue.FieldText("K_L_a") == "True";
      e.EP = e.Preis1_1;
      break;
  }
  e.GP = e.EP == 0 ? 0 : EntryTotal(e);
  return true;
}

// Goes over all slots, not just the first count_; an entry whose kind has no branch below adds
// nothing.
void TWKLMA_RWK::KalkParts(bool& hasWage, double& zeit, std::array<double, 5>& netto) const {
  const TWKLMAFirmValues firm = Firm();
  const double wageRate = firm.BM_Lohn();
  hasWage = false;
  double wage = 0, material = 0, outside = 0, device = 0, other = 0, time = 0;
  double wageKindMinutes = 0, wageKindSum = 0;

  for (const PartEntry& e : *items_) {
    // Each amount is rounded before it is added, so a total is the sum of rounded parts.
    auto share = [&e](double price) { return Round2(price * e.Menge1 * e.Fakt1); };
    // Minutes and wage of a material or service part: the factor does not apply to them.
    auto timeAndWage = [&] {
      const double t = Round2(e.Zeit1 * e.Menge1);
      // Without minutes a part adds no wage either, even when it has a wage price.
      if (t == 0) return;
      time += t;
      double w = e.Preis1_1 * e.Menge1;
      // Material without a wage price of its own is charged at the firm's rate: 10 minutes times
      // quantity 3 at a rate of 48 gives 48 * 30 / 60 = 24. A service part in that case adds only
      // its time.
      if (w == 0 && (e.ST_Art == "M" || e.ST_Art == "H")) w = wageRate * t / 60;
      wage += w;
    };
    if (e.ST_Art == "M" || e.ST_Art == "H") {
      material += share(e.Preis2_1);
      timeAndWage();
    } else if (e.ST_Art == "S") {
      material += share(e.Preis2_1);
      outside += share(e.Preis3_1);
      device += share(e.Preis4_1);
      other += share(e.Preis5_1);
      timeAndWage();
    } else if (e.ST_Art == "F") {
      outside += share(e.Preis3_1);
    } else if (e.ST_Art == "G") {
      device += share(e.Preis4_1);
    } else if (e.ST_Art == "X") {
      other += share(e.Preis5_1);
    } else if (e.ST_Art == "L") {
      // A wage entry without price or quantity is left out entirely and does not set hasWage.
      if (e.Preis1_1 == 0 || e.Menge1 == 0) continue;
      hasWage = true;
      wageKindMinutes += e.Menge1;
      // The surcharges apply unless Ohne_Kalk is set: price 40, 50 percent and a fixed 5 give 65
      // per hour, so 30 minutes add 32.5.
      const double rate =
          e.Ohne_Kalk ? e.Preis1_1
                      : e.Preis1_1 + e.Preis1_1 * firm.NK_P_Direkt / 100 + firm.NK_DM_Allgem;
      wageKindSum += rate / 60 * e.Menge1;
    }
  }
  zeit = wageKindMinutes + time;
  netto = {wage + wageKindSum, material, outside, device, other};
}

void TWKLMA_RWK::KalkPartsAnz(TVAccess& service) const {
  bool hasWage = false;
  double zeit = 0;
  std::array<double, 5> netto{};
  KalkParts(hasWage, zeit, netto);
  for (int k = 0; k < 5; ++k) service.SetFieldValue(kNettoFields[k], netto[size_t(k)]);
  service.SetFieldValue("Zeit1", zeit);
}

// Own share is the saved value minus the sum of the parts: Netto1 of 100 with parts of 80 keeps
// 20, and parts of 95 later give 115.
void TWKLMA_RWK::Kalk_LeiWithOutLMA(TVAccess& service) {
  ownZeit_ = 0;
  ownNetto_.fill(0);
  for (int k = 0; k < 5; ++k) {
    // Saved first because KalkPartsAnz overwrites these fields.
    savedNetto_[size_t(k)] = Number(service, kNettoFields[k]);
    service.SetFieldValue(kNettoFields[k], 0.0);
  }
  const double savedZeit = Number(service, "Zeit1");
  service.SetFieldValue("Zeit1", 0.0);
  KalkPartsAnz(service);
  // A saved value of 0 or less yields no own share. A share may be negative: 50 saved against 80
  // from parts gives -30.
  if (savedZeit > 0) ownZeit_ = savedZeit - Number(service, "Zeit1");
  for (int k = 0; k < 5; ++k)
    if (savedNetto_[size_t(k)] > 0)
      ownNetto_[size_t(k)] = savedNetto_[size_t(k)] - Number(service, kNettoFields[k]);
  for (const char* field : kNettoFields) service.SetFieldValue(field, 0.0);
  service.SetFieldValue("Zeit1", 0.0);
}

// Recomputes the sums of the parts before adding the own shares, so repeated calls do not add them
// twice.
void TWKLMA_RWK::Kalk_LeiWithLMA(TVAccess& service) const {
  KalkPartsAnz(service);
  for (int k = 0; k < 5; ++k)
    service.SetFieldValue(kNettoFields[k],
                          Round2(Number(service, kNettoFields[k]) + ownNetto_[size_t(k)]));
  service.SetFieldValue("Zeit1", Number(service, "Zeit1") + ownZeit_);
}

}  // namespace masterdata
