#pragma once
// The layout file's container: a one-resource header (0xFF, type 10, the container's class name in
// upper case, flags 0x1030, the stream's length) and the component stream after it.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

#include "report/core/ComponentStream.h"

namespace print {

// What a bad header gives.
inline const QString kInvalidStreamFormat = QStringLiteral("Ungültiges Stream-Format");

// The header is read from at most this many bytes; the name ends in them.
inline constexpr int kMaxLayoutHeader = 79;
// Characters of the resource name taken on writing.
inline constexpr int kMaxResourceName = 63;

// The tree of a whole layout file's bytes. Nothing on damage; error says why: kInvalidStreamFormat
// for a bad header, a stream whose length reaches past the end or a damaged stream otherwise.
// Bytes after the stream's length are not looked at.
std::optional<StreamObject> ReadLayoutBytes(QByteArrayView file, QString* error = nullptr);

// Header (name = root's class in upper case) and stream, the length filled in after the stream.
std::optional<QByteArray> WriteLayoutBytes(const StreamObject& root, QString* error = nullptr);

// ReadLayoutBytes of the file at the host path fileName; a missing or unreadable file fails.
std::optional<StreamObject> ReadLayoutTreeFile(const QString& fileName, QString* error = nullptr);

// Writes the file through a temporary file beside it, renamed over the old one only when all is
// written: a failed write leaves the old file as it was.
bool WriteLayoutTreeFile(const QString& fileName, const StreamObject& root,
                         QString* error = nullptr);

// The host path of a layout's name as settings and users give it ("\" or "/", a drive, any letter
// case): a relative name lies below rootDir (stays relative when rootDir is empty); every existing
// component is spelled as on disk. The current directory is never changed.
QString ResolveLayoutPath(const QString& fileName, const QString& rootDir);

}  // namespace print
