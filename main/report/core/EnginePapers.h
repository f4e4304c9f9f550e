#pragma once
// The report engine's paper list and tray table: what a printer's paper codes and tray numbers
// (Windows numbering) become as the indexes the report's printer settings hold.
//
// Papers: 121 entries, index 0 to 120. Entry 0 is "automatisch" (code 1), entries 1 to 118 carry
// the paper codes 1 to 118, entry 119 "Paper_Last" code 118 again and entry 120 "Custom Size" code
// 256. An entry's name is the engine's own where it has one; the others are the name and size the
// system's page sizes give the code, and a name of our own with its size for the codes they do not
// know (the rotated and transverse sizes, a few others). Every name is unique, so a name finds its
// entry again.
//
// Trays: 301 entries, index 0 to 300; entry 0 holds tray number 1, entry i (1 to 300) number i.

#include <QString>
#include <span>

namespace print {

struct TEnginePaper {
  int index = 0;
  int code = 0;  // Windows paper code (DMPAPER numbering)
  QString name;
};

inline constexpr int kEnginePaperCount = 121;
inline constexpr int kEngineTrayCount = 301;

// The whole list, in index order.
std::span<const TEnginePaper> EnginePapers();

// The name and code of an index; empty and 0 outside 0 to 120.
QString EnginePaperName(int index);
int EnginePaperCode(int index);

// The first index from `from` to 120 whose code equals `code`; -1 when there is none.
int EnginePaperIndexOfCode(int code, int from = 0);
// The first index whose name equals `name` exactly; -1 when there is none.
int EnginePaperIndexOfName(const QString& name);

// The tray number of an engine tray index; 0 outside 0 to 300.
int EngineTrayNumber(int index);
// The first engine tray index whose number is `trayNumber`; -1 when there is none (numbers other
// than 1 to 300).
int EngineTrayIndex(int trayNumber);

}  // namespace print
