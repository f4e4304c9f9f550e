/*
 * Builds the descriptions of the list dialogs and turns a dialog's range into the settings of a
 * list run. Two helpers fill what several members share, BuildMembers adds what sets each one
 * apart, and the finished table is built once and handed out by reference. ChooserChoice compares
 * the dialog's texts with the member's own start texts, so it must get the member whose dialog
 * supplied the range.
 */
#include "masterdata/core/CatalogueListMembers.h"

#include <algorithm>

namespace masterdata {

namespace {

// The literals hold umlauts, so the texts go through fromUtf8. One length serves both fields of
// the pair.
TCatalogueRangePair Pair(const char* item, const char* fromLabel, const char* from,
                         const char* toLabel, const char* to, int length) {
  return {QString::fromUtf8(item),
          {QString::fromUtf8(fromLabel), QString::fromUtf8(from)},
          {QString::fromUtf8(toLabel), QString::fromUtf8(to)},
          length};
}

// What every member names: its list, window class, caption and hint, its file and list area.
TCatalogueListMember Member(TCatalogueList list, const char* className, const char* caption,
                            const char* hint, TableId catalogue, const char* dbName) {
  // Fields not set here keep the struct's defaults: flags false, table numbers 0, texts empty. The
  // list has no default of its own, so it has to be assigned.
  TCatalogueListMember m;
  m.list = list;
  m.className = QString::fromUtf8(className);
  m.caption = QString::fromUtf8(caption);
  m.hint = QString::fromUtf8(hint);
  m.catalogue = catalogue;
  m.dbName = QString::fromUtf8(dbName);
  return m;
}

// Services, devices, outside services and wage kinds: number and search key.
TCatalogueListMember TwoKeyMember(TCatalogueList list, const char* className, const char* caption,
                                  const char* hint, TableId catalogue, const char* dbName,
                                  const char* numberField, const char* keyFrom, const char* keyTo,
                                  const char* heading) {
  TCatalogueListMember m = Member(list, className, caption, hint, catalogue, dbName);
  // vaKeys and pairs run in parallel: index 0 is the number, index 1 the search key. An entry
  // added to one needs its partner at the same index in the other.
  m.vaKeys = {QString::fromUtf8(numberField), QStringLiteral("Key")};
  m.pairs = {Pair("nach Konto-Nr.", "von Nr.:", "0", "bis Nr.:", "999999999999999", 15),
             Pair("nach Suchbegriff", "von Such.:", keyFrom, "bis Such:", keyTo, 30)};
  // A null heading is allowed and becomes a null QString, as the services list passes it.
  m.heading = QString::fromUtf8(heading);
  return m;
}

std::array<TCatalogueListMember, kCatalogueListCount> BuildMembers() {
  TCatalogueListMember materials =
      Member(TCatalogueList::Materials, "TMATAusgabe", "Material drucken", "Druckauswahl Material",
             kTableMaterial, "Artikel");
  materials.longTexts = kTableLongText;
  materials.richTexts = kTableLongTextRich;
  materials.further = kTableStock;
  materials.vaKeys = {QStringLiteral("M_Konto"), QStringLiteral("Key"),
                      QStringLiteral("Lagerplatz"), QStringLiteral("EAN")};
  // Same order as vaKeys above: the third pair belongs to Lagerplatz, the fourth to EAN. The
  // chosen index goes out as IndexNumber, so swapping pairs alone would sort by the wrong field.
  materials.pairs = {
      Pair("nach Konto-Nr.", "von Nr.:", "", "bis Nr.:", "üüüüüüüüüüüüüüü", 15),
      Pair("nach Suchbegriff", "von Such.:", "A", "bis Such:", "ü", 30),
      Pair("nach Lager", "von Lager:", "", "bis Lager:", "ü", 10),
      Pair("nach EAN - Nr.", "von EAN:", "", "bis EAN:", "ü", 15),
  };
  materials.printerBox = true;
  materials.repetition = true;
  materials.bottomPanel = true;

  // A services list has no heading: its actions stand in a bottom panel.
  TCatalogueListMember services = TwoKeyMember(
      TCatalogueList::Services, "TLEIAusgabe", "Leistungen drucken", "Druckauswahl Leistungen",
      kTableService, "Leistungen", "L_Konto", "A", "ü", nullptr);
  services.longTexts = kTableLongText;
  services.richTexts = kTableLongTextRich;
  services.further = kTableServiceParts;
  services.printerBox = true;
  services.bottomPanel = true;

  TCatalogueListMember groups =
      Member(TCatalogueList::Groups, "TGRPAusgabe", "Kalkulationsgruppen drucken", "Druckauswahl",
             kTableCalcGroup, "KalkGRP");
  groups.vaKeys = {QStringLiteral("Konto"), QStringLiteral("Key")};
  // A single pair makes SortChoice() false. Both start texts are empty, so any text typed here
  // reaches the chooser unchanged.
  groups.pairs = {Pair("", "von:", "", "bis:", "", 10)};
  groups.heading = QStringLiteral("Kalkulationsgruppen");

  // Materials stands first because CatalogueListMember falls back to the front entry. With fewer
  // entries than kCatalogueListCount the array still compiles and ends in blank members, so count
  // and entries change together.
  return {
      materials,
      services,
      TwoKeyMember(TCatalogueList::Devices, "TGERAusgabe", "Geräte drucken", "Druckauswahl Geräte",
                   kTableDevice, "Geräte", "G_Konto", "A", "ü", "Geräte"),
      TwoKeyMember(TCatalogueList::OutsideServices, "TFRMAusgabe", "Fremdleistungen drucken",
                   "Druckauswahl Fremdleistungen", kTableOutsideService, "Fremdleistungen",
                   "F_Konto", "A", "Ü", "Fremdleistung"),
      TwoKeyMember(TCatalogueList::WageKinds, "TLHAAusgabe", "Lohnarten drucken",
                   "Druckauswahl Lohnarten", kTableWageKind, "Lohnarten", "Konto", "", "ü",
                   "Lohnarten"),
      groups};
}

}  // namespace

const std::array<TCatalogueListMember, kCatalogueListCount>& CatalogueListMembers() {
  // Built on the first call and kept until the program ends, which keeps the references handed out
  // valid.
  static const std::array<TCatalogueListMember, kCatalogueListCount> members = BuildMembers();
  return members;
}

const TCatalogueListMember& CatalogueListMember(TCatalogueList list) {
  for (const TCatalogueListMember& member : CatalogueListMembers())
    if (member.list == list) return member;
  return CatalogueListMembers().front();
}

// Example for the devices with key 1, from "A" to "M": "A" is the start text, so SetFrom is empty,
// while SetTo becomes "M". The comparison is exact, so "a" would be passed on. The member needs at
// least one pair, since pair 0 is the fallback.
TCatalogueListChoice ChooserChoice(const TCatalogueListMember& member,
                                   const TCatalogueListRange& range, int repeat) {
  TCatalogueListChoice choice;
  const bool known = range.key >= 0 && range.key < int(member.pairs.size());
  choice.IndexNumber = known ? range.key : 0;
  const TCatalogueRangePair& pair = member.pairs[size_t(choice.IndexNumber)];
  choice.SetFrom = range.from == pair.from.start ? QString() : range.from;
  choice.SetTo = range.to == pair.to.start ? QString() : range.to;
  // With the repetition box a count of 0 becomes 1 and 150 becomes 99; without it the count is 1
  // whatever was passed.
  choice.ItemRepeat = member.repetition ? std::clamp(repeat, kMinItemRepeat, kMaxItemRepeat) : 1;
  return choice;
}

}  // namespace masterdata
