// The booking-kind list file: one booking kind a line, beside the cost-centre file (firm path 1,
// else the data directory). The voucher panel's list and the cost analyses' account kinds start
// from it; an empty file keeps the built-in entries, which closing the window then writes.
#pragma once

#include <QString>
#include <QStringList>

namespace jobcost {

// "wr_BAR_1.Dat", or "PHWBAR_1.DAT" with data of the old format.
QString BookingKindFileName(bool newDataFormat);
QString BookingKindFilePath(const QString& firmPath1, const QString& dataPath, bool newDataFormat);

// The voucher panel's built-in kinds and the cost analyses' built-in account kinds.
QStringList BuiltInBookingKinds();
QStringList BuiltInAnalysisKinds();

// The file's lines (blank ones left out) in the data code page, or builtIns when it holds none.
// A missing file is created empty.
QStringList LoadBookingKinds(const QString& path, const QStringList& builtIns);

// Writes the list, one entry a line; false when the file cannot be written (the old file stays).
bool SaveBookingKinds(const QString& path, const QStringList& kinds);

}  // namespace jobcost
