#pragma once
// Layout files read into and written from a layout container: the stream's generic tree bound to
// the report, band and element classes through their property tables.
//
// A file holds the container ("TForm") with exactly the registered classes below it: the report
// under the container, bands under the report, elements under their bands. The container's own
// properties and event handler names ("On...") are read and ignored; record-access references
// are dropped (a loaded layout binds its tables by BaseName) and never written. Properties that
// hold their default are not written.

#include <QString>
#include <optional>
#include <string_view>

#include "report/core/ComponentStream.h"
#include "report/core/WKLabel.h"

namespace print {

// The classes a layout file may hold.
bool IsLayoutClass(std::string_view className);

// Reads the layout file at the host path fileName into form, which must be empty. The objects
// are handed over only when the whole file read: on any failure form stays empty and error says
// why (a missing file, a bad header, a class that is not registered, an unknown property, a
// value of the wrong type, a damaged stream).
bool ReadLayoutFile(const QString& fileName, TWKLayoutForm& form, QString* error = nullptr);

// Writes the container and everything it owns through a temporary file beside fileName, renamed
// over the old file only when all is written.
bool WriteLayoutFile(const QString& fileName, const TWKLayoutForm& form, QString* error = nullptr);

// The two steps on their own, for bytes held in memory.
bool BindLayoutTree(const StreamObject& root, TWKLayoutForm& form, QString* error = nullptr);
std::optional<StreamObject> LayoutTree(const TWKLayoutForm& form, QString* error = nullptr);

}  // namespace print
