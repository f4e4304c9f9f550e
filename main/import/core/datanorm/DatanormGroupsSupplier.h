// The supplier whose Datanorm data is imported: its address as the supplier search or the
// address file gives it, and the choice (Lese_Kreditor) with its questions, which fixes the
// account, the name lines and the marker (`KreKennung`) the import puts in front of the
// supplier's article numbers.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class MessageService;
class TVAccess;

namespace dnorm {

// What the supplier search hands over; an empty account: nothing was chosen.
struct TSupplierAddress {
  QString konto;
  QString key;
  QString anrede;    // first name line
  QString bezeichn;  // second name line
  QString branche;
  QString strasse;
  QString ort;
  QString kreKennung;  // the marker, one character or empty
};

// The chosen supplier of an import window; empty until a supplier is taken.
struct TDatanormSupplier {
  QString liefNr;
  QString kennzeichen;  // LiefKennzeichen: the marker, at most one character
  QString anrede;
  QString bezeichn;
  bool gewaehlt = false;          // LieferantGewaehlt
  bool kennzeichenAktiv = false;  // the take-over option "Lieferantenkennzeichen "
  QString panelLine1;             // account, first and second name line
  QString panelLine2;             // trade, street and town
};

// The supplier's address record (`KZ` "K", `Extension` 0) from a view of KRE_Table; nullopt
// when the engine does not find it or refuses the read (`status` tells which).
std::optional<TSupplierAddress> ReadSupplierAddress(TVAccess& suppliers, const QString& konto,
                                                    int16_t* status = nullptr);

// Lese_Kreditor after the search: asks whether to take the supplier and, when it has a marker,
// whether to use it; refuses a Morbisk supplier while prices are not per price unit
// (`mitPreisEinh` off). Its messages bear the caption of the window that asks. `supplier` is the
// chosen supplier afterwards, or empty when the result is false.
bool ChooseSupplier(const QString& caption, const TSupplierAddress& chosen, bool mitPreisEinh,
                    MessageService& messages, TDatanormSupplier& supplier);

}  // namespace dnorm
