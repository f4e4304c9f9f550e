// The hand-over of cost vouchers (kind "S") to the outside accounting program through the
// accounting link: the booking record of a voucher, the plain or split booking, the marks
// "0" (not chosen), "1" (chosen) and "2" (handed over, final) and the run over the marked ones.
//
// What a caller may rely on:
// - A voucher counts as handed over only when the library took it whole (a split one once it is
//   closed); then its mark becomes "2". A refused voucher stays "1" and the run goes on.
// - When the library took a voucher but its "2" cannot be stored, the run stops at once and names
//   the voucher: it would be handed over a second time.
// - Vouchers without `KontoNr` are never marked; "2" is never changed by the marking.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "MessageService.h"
#include "jobcost/core/CostTable.h"
#include "receivables/core/OFCK.h"

class TVAccess;

namespace jobcost {

// The firm's values and the choices of one run.
struct TTransferRun {
  int32_t client = 0;
  int32_t batch = 0;
  int32_t revenueAccount = 0;  // `ErLoesKonto`: the account of a voucher without `KontoNr`
};

// The booking record of a voucher: `FibuKonto` (kind 1) against `KontoNr` (kind 2, else the
// revenue account), gross = `GesamtPreis` + `MwSt`, VAT `MwSt`, the date twice as "ddmmyy".
receivables::TOFCKBooking TransferRecord(const TCostRow& voucher, const TTransferRun& run);

// The voucher's booking: split with a cost-accounting part carrying the net amount when its
// `Kostenstelle` reads as a number other than 0, else plain. The library's result, above 0 done.
int32_t TransferBooking(receivables::TWK_OFCK& link, const TCostRow& voucher,
                        const TTransferRun& run);

// Writes `Fibugebucht` and `gebucht` of the journal record at position (bel: table 43). The
// engine's status.
int16_t WriteTransferMark(TVAccess& bel, uint32_t position, int mark);

// "markieren": every row with an account and not yet "2" gets mark ("1" or "0"), in rows and in
// the file. The number of rows whose mark could not be stored (each named in *failed).
int MarkVouchers(TVAccess& bel, std::vector<TCostRow>& rows, bool mark, QStringList* failed);

struct TTransferOutcome {
  int handed = 0;
  QStringList refused;  // "Beleg " + number + ": " + status text
  QString stopped;      // the voucher taken whose mark could not be stored
};
// Books every row marked "1" and marks the taken ones "2".
TTransferOutcome TransferMarked(receivables::TWK_OFCK& link, TVAccess& bel,
                                std::vector<TCostRow>& rows, const TTransferRun& run);

// The whole "LEDGRA" run after its confirmation: the status, the client and stack choice (a
// stack of 0 keeps run->batch), then TransferMarked; its messages go through messages. window
// parents the library's dialogs; hint sets the status line. clientLabel gets number | name.
struct TTransferServices {
  void* window = nullptr;
  std::function<void(const QString&)> hint;
  std::function<void(const QString&)> clientLabel;
};
TTransferOutcome RunTransfer(receivables::TWK_OFCK& link, TVAccess& bel,
                             std::vector<TCostRow>& rows, TTransferRun* run,
                             const TTransferServices& services, MessageService& messages);

inline constexpr char kTransferCaption[] = "Nachkalkulation";
inline constexpr char kTransferQuestion[] = "Alle markierten Buchungen an die LEDGRA übergeben?";
inline constexpr char kNoLibrary[] =
    "Aktivierung der OFCK - Schnittstelle nicht möglich!\rIm Programmverzeichnis muss eine "
    "OFCKxx.DLL vorhanden sein!";
inline constexpr char kNotInstalled[] =
    "Diese Funktion kann nur genutzt werden\rwenn die Ledgra installiert ist!";

}  // namespace jobcost
