#pragma once
// Report files ("*.WRR"): finished pages saved by the preview, opened again and mailed. Our own
// format: a magic, a version and the display-list pages, compressed. A file comes from anywhere,
// so the reader bounds every count and length and fails cleanly on anything it does not know.

#include <QByteArray>
#include <QString>
#include <optional>

#include "report/core/ReportPages.h"

namespace print {

QByteArray EncodeReportFile(const TReportPages& pages);
// The pages of a file's bytes; nullopt with a German reason in `error` when they are none.
std::optional<TReportPages> DecodeReportFile(const QByteArray& bytes, QString* error = nullptr);

// False with a German reason in `error` when the file cannot be written (an existing file is
// replaced only by a complete new one).
bool SaveReportFile(const TReportPages& pages, const QString& fileName, QString* error = nullptr);
std::optional<TReportPages> LoadReportFile(const QString& fileName, QString* error = nullptr);

}  // namespace print
