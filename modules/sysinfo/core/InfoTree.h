// The tree of the page "Weitere Daten": groups and items built from the caller's texts, the
// database state and the machine's facts; as the clipboard's indented text and as an XML file.
#pragma once

#include <QString>
#include <vector>

#include "sysinfo/core/DatabaseFacts.h"
#include "sysinfo/core/SystemFacts.h"

namespace about {

// The texts OpenAbout is handed (the SQL Server's are not kept).
struct TAboutTexts {
  QString Programmname, Hauptversion, Buildversion, Versionsdatum, Datendateien;
  QString LoginNameWR, Kurzzeichen, Mandant, Firma, Loginzeitpunkt, Copyright, DB_Pfad;
};

struct TInfoNode {
  QString Label, Value;  // a group has no value
  std::vector<TInfoNode> Children;
};

// The top-level nodes in their order: the program, "Betriebssystem", "System", "Benutzer",
// "Drucker". programFolder: the running program's folder.
std::vector<TInfoNode> FillInfoTree(const TAboutTexts& texts, const QString& programFolder,
                                    const TDatabaseFacts& database, const TSystemFacts& facts);

// Depth first, each node on a line of its own after a CR LF, 8 blanks per level, label and
// ": " + value when it has one. The text begins with the line break.
QString ClipboardText(const std::vector<TInfoNode>& nodes);

// fileName with its extension replaced by ".xml" (added when it has none).
QString XmlFileName(const QString& fileName);
// Writes the tree as "Systeminformationen" (attribute "app") of nested "item" elements
// (attribute "typ", the value as text) to fileName; the file is replaced only when the whole
// document was written. False when it could not be written.
bool SaveTreeAsXml(const std::vector<TInfoNode>& nodes, const QString& appPath,
                   const QString& fileName);

}  // namespace about
