// What the material window and every other caller hand to the supplier-price dialog and the stock
// dialog, and what they read back after the modal dialog closed. The dialogs live in
// masterdata/forms (LiefPreis.h, Lager.h); callers outside this folder reach them through a
// function of these types handed in by the program.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class TVAccess;

namespace masterdata {

// TLief_Preis::Init's arguments. Mode 0 lists the suppliers of one article, mode 1 the articles of
// one supplier (and is the LIP key in use).
struct TLiefPreisInit {
  // The calling position's or calculation's view, read only for its field KupferWert (the copper
  // quote of the calculated purchase price); nullptr: the firm's quote DEL1.
  TVAccess* callerTable = nullptr;
  int mode = 0;
  // The caller's euro-conversion switch: in the editing mode the grid's prices are shown divided
  // by the euro rate and stored multiplied by it.
  bool convert = false;
  bool editable = false;
  QString articleNo;   // at most 15 characters
  QString supplierNo;  // at most 10 characters
  // For new rows of the editing mode: the article's description and price unit as text.
  QString articleName;
  QString priceUnitText;
  // The supplier name of new rows in mode 1 (the address window presets it).
  QString supplierName;
};

// What the dialog hands back. An empty supplierNo: nothing was chosen. The prices are in the
// currency of the file, also when the grid showed them converted.
struct TLiefPreisResult {
  QString articleNo, supplierNo, supplierName, orderNumber;
  double listPrice = 0, discount1 = 0, discount2 = 0, purchasePrice = 0;
  QString mainGoodsGroup, discountGroup;
  // The purchase price with the material's surcharges, overhead and copper, per price unit.
  double calculatedPurchasePrice = 0;
  // The material's Verkauf per price unit, rounded to 2 decimals.
  double salesPricePerUnit = 0;
  bool Chosen() const { return !supplierNo.isEmpty(); }
};

// TLager's inputs: the article whose stock the dialog keeps (mode 'M').
struct TLagerInput {
  char mode = 'M';
  QString articleNo;
  QString mainPlace;  // the article's LagerPlatz
  QString searchKey;
  QString description1, description2;
  double totalQuantity = 0;
  double averagePurchasePrice = 0;  // EinkaufD
  double lastPurchasePrice = 0;     // Einkauf
};

// TLager's results.
struct TLagerResult {
  bool accepted = false;  // closed by a take-over ("&Übernehmen", double click, Enter)
  double totalQuantity = 0;
  double averagePurchasePrice = 0;  // 0: unchanged, the caller keeps its own
  double lastPurchasePrice = 0;
  // The stock record chosen as the main location: its record position and its LAGERNR.
  std::optional<uint32_t> chosenPosition;
  QString chosenPlace;
  bool mainPlaceDeleted = false;  // the stock record of the main location was deleted
};

}  // namespace masterdata
