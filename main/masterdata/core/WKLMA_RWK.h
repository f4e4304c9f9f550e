// TWKLMA_RWK: the parts list of one service in memory. It reads a service's parts from the parts
// file LMA (key 0: Kennung "S", Pos_konto, Naechst), writes them back, deletes them, fills single
// entries from the catalogues, and calculates the service's five cost kinds (1 wage, 2 material,
// 3 outside service, 4 device, 5 other) and its minutes from the parts.
//
// What a caller may rely on:
// - Items holds exactly 199 entries, allocated once with the engine; entry i (1-based) is
//   Items()[i - 1], row i of the services grid. An entry with an empty ST_Art is an empty row.
//   Callers read and write Items directly; ClearItems empties them all. Count is the number of
//   entries the last Read_Parts loaded.
// - Every call works through the record views it is handed: the parts view open on LMA, the
//   service view positioned on the service (only its buffer is read and written, never saved),
//   a catalogue view open on the catalogue of the part's kind. Fields are read by name.
// - A service's parts are found under its number as Write_Parts stores it (L_Konto trimmed), by
//   reading, writing and deleting alike, so that a list written is the list read back.
// - Write_Parts replaces the stored list in one engine transaction of the client the parts view
//   works under (a worker's own, or the default one); a transaction that client runs already is
//   joined and left to its owner. When a delete or an insert fails, the stored list stays as it
//   was (unless the owner of a joined transaction commits it) and WriteStatus holds the engine's
//   status. A stored
//   list of more than 199 parts is never replaced (the parts beyond 199 would be lost): Read_Parts
//   marks it (TooManyParts) and Write_Parts refuses it with kTooManyPartsStatus.
// - Reading statuses are not reported: a failed positioning reads as an empty list and a failed
//   catalogue read makes FillParts answer false. The one message is the self-assignment error of
//   FillParts, through the message service.
// - The own share (OwnNetto, OwnZeit) is what the service's cost kinds hold beyond the parts
//   list; it is valid between a Kalk_LeiWithOutLMA and the Kalk_LeiWithLMA calls that follow it
//   for the same service.
// No locks: the services window holds the service's lock while it edits the list. One thread at
// a time: the one the views belong to.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class MessageService;
class TVAccess;

namespace masterdata {

// One part of a service's list. Texts are UTF-8, cut to their widths in characters.
struct PartEntry {
  int32_t Naechst = 0;
  std::string Pos_konto;  // 15
  std::string Konto;      // 15
  std::string Art;        // 1
  std::string ST_Art;     // 1: "M", "H", "S", "F", "G", "L", "X"
  std::string Bez1;       // 40
  std::string Bez2;       // 40
  std::string Einheit;    // 6
  int32_t MwSt = 0;
  double Preis1_1 = 0, Preis2_1 = 0, Preis3_1 = 0, Preis4_1 = 0, Preis5_1 = 0;
  double Preis1_2 = 0, Preis1_3 = 0;
  double Zeit1 = 0;   // minutes per unit
  std::string Lief1;  // 10
  double Menge1 = 0;  // wage kinds: minutes
  double Fakt1 = 0;
  std::string Akkord_T_Art;  // 1
  bool Ohne_Kalk = false;
  double AkkordPreis = 0;
  double EP = 0;
  double GP = 0;
};

// The firm values the calculation reads (firm record 1): the calculation wage rate BM_Lohn is
// MittelLohn + MittelLohn x NK_P_Direkt / 100 + NK_DM_Allgem. Geraet_Min: device hourly rates
// are taken per minute.
struct TWKLMAFirmValues {
  double MittelLohn = 0;
  double NK_P_Direkt = 0;
  double NK_DM_Allgem = 0;
  bool Geraet_Min = false;

  double BM_Lohn() const { return MittelLohn + MittelLohn * NK_P_Direkt / 100 + NK_DM_Allgem; }
};

struct TWKLMA_RWKServices {
  // The firm values, read afresh at every calculation and fill. Unset: all zero and off, as an
  // unreadable firm record gives them.
  std::function<TWKLMAFirmValues()> FirmValues;
  // The material price per unit of the material record in the view's buffer: the calculated
  // purchase price (TForm_Controll::CalcMaterialPurchasePrice with overhead, copper as the firm's
  // setting) and of its KalkEK TForm_Controll::PricePerPriceUnit. It may change the buffer, never
  // the file. Unset: material entries are not filled.
  std::function<double(TVAccess& material)> MaterialPrice;
  // Where FillParts' refusal goes; the window that creates the engine sets it.
  MessageService* Messages = nullptr;
};

class TWKLMA_RWK {
 public:
  static constexpr int kMaxItems = 199;
  using TItems = std::array<PartEntry, kMaxItems>;

  explicit TWKLMA_RWK(TWKLMA_RWKServices services = {});
  ~TWKLMA_RWK();
  TWKLMA_RWK(const TWKLMA_RWK&) = delete;
  TWKLMA_RWK& operator=(const TWKLMA_RWK&) = delete;

  TWKLMA_RWKServices& Services() { return services_; }

  TItems& Items() { return *items_; }
  const TItems& Items() const { return *items_; }
  // Every entry empty; Count stays as it is.
  void ClearItems();
  int32_t Count() const { return count_; }

  // The WriteStatus of a stored list longer than the entries.
  static constexpr int16_t kTooManyPartsStatus = -1;

  // Loads the service's stored parts, in the order of Naechst, into entries 1, 2, ... (at most
  // 199); true when at least one part was read. HasWage: a wage kind ("L") was among them.
  bool Read_Parts(bool& hasWage, TVAccess& parts, const TVAccess& service);
  // The last Read_Parts found more than 199 stored parts and loaded the first 199.
  bool TooManyParts() const { return tooManyParts_; }
  // Replaces the stored list by the non-empty entries, numbered by their row, in one transaction;
  // true when at least one record was inserted and the transaction was stored. False with
  // WriteStatus 0: there was nothing to insert and the stored list is gone.
  bool Write_Parts(TVAccess& parts, const TVAccess& service);
  // 0 after a Write_Parts that stored its list, else the engine status that stopped it (the
  // stored list unchanged) or kTooManyPartsStatus.
  int16_t WriteStatus() const { return writeStatus_; }
  // Deletes every stored part of the service: 0, or the status of the delete that failed (the
  // parts before it are gone unless a transaction of the caller's undoes them).
  int16_t DeleteParts(TVAccess& parts, const TVAccess& service);
  // Fills entry row (1..199) from the catalogue record at position of the catalogue view, for
  // kind "M", "S", "F", "G" or "L"; texts only with takeTexts. False, and the entry unchanged,
  // for another row or kind, a failed read, a service assigned to itself or a material without
  // its price service.
  bool FillParts(const TVAccess& service, TVAccess& catalogue, int row, char kind,
                 uint32_t position, double quantity, bool takeTexts);
  // False, after the self-assignment error, when a part of that kind and number would put the
  // service into its own list; every way a part enters the list asks this.
  bool Assignable(const TVAccess& service, const std::string& kind, const std::string& part) const;

  // The cost kinds netto[0..4] (wage, material, outside service, device, other) and the minutes
  // of the list; hasWage: a wage kind with a rate and a quantity.
  void KalkParts(bool& hasWage, double& zeit, std::array<double, 5>& netto) const;
  // KalkParts into Netto1..Netto5 and Zeit1 of the service view's buffer.
  void KalkPartsAnz(TVAccess& service) const;
  // Splits the own share off the service's cost kinds and time and zeroes them in the buffer.
  void Kalk_LeiWithOutLMA(TVAccess& service);
  // Sets the service's cost kinds and time to the parts share plus the own share.
  void Kalk_LeiWithLMA(TVAccess& service) const;

  const std::array<double, 5>& OwnNetto() const { return ownNetto_; }
  double OwnZeit() const { return ownZeit_; }
  const std::array<double, 5>& SavedNetto() const { return savedNetto_; }

 private:
  TWKLMAFirmValues Firm() const;
  // Puts the parts view on the service's first stored part; false when it has none.
  bool FirstPart(TVAccess& parts, const std::string& service);
  static bool IsPartOf(const TVAccess& parts, const std::string& service);
  // Deletes the service's stored parts: 0, or the status of the delete that failed.
  int16_t DeleteStored(TVAccess& parts, const std::string& service);
  // The service's stored parts, counted up to limit + 1.
  int StoredParts(TVAccess& parts, const std::string& service, int limit);

  TWKLMA_RWKServices services_;
  std::unique_ptr<TItems> items_;
  int32_t count_ = 0;
  bool tooManyParts_ = false;
  int16_t writeStatus_ = 0;
  std::array<double, 5> ownNetto_{};
  double ownZeit_ = 0;
  std::array<double, 5> savedNetto_{};
};

}  // namespace masterdata
