// What the phone-directory program and the plug-in exchange: the plug-in's description record,
// the directory record of one entry, the collected entries merged, and the two pieces of the
// hand-over to the address window of a running main program ("klicktel.tmp" and the text sent).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "phoneplugin/core/Daten.h"

class MessageService;

namespace phoneplugin {

inline constexpr size_t kBeschreibungGroesse = 714;
inline constexpr size_t kVerzeichnisSatzGroesse = 876;

// The description record as written into the directory program's memory.
QByteArray DescriptionRecord();

// The entry of one directory record (kVerzeichnisSatzGroesse bytes): each text read up to its
// terminating zero but never past its field, in Windows-1252.
TDaten ReadDirectoryRecord(const uint8_t* record);

// The number's field of the entry for the kind of number: fax, mobile, both telephone and fax,
// else telephone.
void PlaceNumber(TDaten& entry, const QString& kind, const QString& number);

// Adjacent entries of the same person (name, first name, street, postcode, town, company) become
// one when the later one adds a number, e-mail or web address the earlier lacks.
void CombineEntries(std::vector<TDaten>& list);

// The eleven lines handed to the address window, in Windows-1252.
QByteArray HandOverText(const TDaten& entry);

// "klicktel.tmp": the time it was written and the name of the address window's local socket.
struct TInfoDatei {
  QDateTime Zeit;
  QString Socket;
};

// The file's content read; nullopt when a line is missing or its time cannot be read.
std::optional<TInfoDatei> ParseInfoFile(const QByteArray& content);

}  // namespace phoneplugin
