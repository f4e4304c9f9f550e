// The GAEB 90 writers' items read from the window's record views: the project's chain walked
// through the second chain cursor, lots and titles read again through their views, positions'
// long texts from the text tables, their parts lists from PMA.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

#include "gaeb/core/gaeb90/Gaeb90Writer.h"

class TPos_Kalk;
class TVAccess;
struct TControllFirmSettings;

namespace gaeb {
struct TGaebTables;
}

namespace gaeb::gaeb90 {

// The project's values the writers read (FKT).
ProjectValues ReadProjectValues(const TVAccess& fkt);
uint32_t FirstChainPosition(const TVAccess& fkt);

// The item of a walk's step: the position view's fields of the record the step read through
// temp; a lot or title read again at its position through its view (none when that fails). The
// fields are found by name once, on the first step; copies share them.
class ChainItemReader {
 public:
  ChainItemReader(TVAccess& temp, TVAccess& los, TVAccess& ttl);
  std::optional<ChainItem> operator()(const projects::ChainStep& step) const;

 private:
  struct Fields;
  TVAccess* temp_;
  TVAccess* los_;
  TVAccess* ttl_;
  mutable std::shared_ptr<Fields> fields_;
};

// The parts list of a position (PMA index 0 from Naechst 1 while the position's keys hold).
QList<PartsMaterial> ReadPartsList(TVAccess& pma, const ChainItem& item);

// A text of the text tables as lines: rich text (PXN) first, plain (PTX) failing that.
QStringList ReadText(TVAccess& pxn, TVAccess& ptx, const QString& kind, const ChainItem& item);

// What prices a position for the writers; without them positions go out as stored.
struct ViewCalculation {
  TPos_Kalk* kalk = nullptr;                    // CalcPosTotal at the output level
  const TControllFirmSettings* firm = nullptr;  // the copper value of a position
};

// The services the views give: long texts (text modules expanded), text items, the leading
// text, parts lists, and with calc the recalculation and the copper surcharge of a position (on
// the record the walk stands on in the second chain cursor).
WriterServices ViewServices(TGaebTables& tables, ViewCalculation calc = {});

}  // namespace gaeb::gaeb90
