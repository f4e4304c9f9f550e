// The GAEB 90 writers' items read from the window's record views: the project's chain walked
// through the second chain cursor, lots and titles read again through their views, positions'
// long texts from the text tables, their parts lists from PMA.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "gaeb/core/gaeb90/Gaeb90Writer.h"

class TVAccess;

namespace gaeb {
struct TGaebTables;
}

namespace gaeb::gaeb90 {

// The project's values the writers read (FKT).
ProjectValues ReadProjectValues(const TVAccess& fkt);
uint32_t FirstChainPosition(const TVAccess& fkt);

// The item of a walk's step: the position view's fields of the record the step read through
// temp; a lot or title read again at its position through its view (none when that fails).
std::optional<ChainItem> ReadChainItem(const projects::ChainStep& step, const TVAccess& temp,
                                       TVAccess& los, TVAccess& ttl);

// The parts list of a position (PMA index 0 from Naechst 1 while the position's keys hold).
QList<PartsMaterial> ReadPartsList(TVAccess& pma, const ChainItem& item);

// A text of the text tables as lines: rich text (PXN) first, plain (PTX) failing that.
QStringList ReadText(TVAccess& pxn, TVAccess& ptx, const QString& kind, const ChainItem& item);

// The services the views give: long texts, text items, the leading text and parts lists. The
// recalculation and the copper value belong to the calculation and stay the caller's.
WriterServices ViewServices(TGaebTables& tables);

}  // namespace gaeb::gaeb90
