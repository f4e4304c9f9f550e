// The column layout of a grid ("Tabellendarstellung"): the columns in their order on the screen
// with width and visibility, the grouping fields and the sort, stored in one section of a ".WRT"
// file, an INI file. Columns are named by their field names, so that every grid of the program
// reads and writes the same files.
//
// The section holds "Columns" (the count), "Column1".. as "field,width,visible" in screen order,
// "Groups" and "Group1".. (field names), "SortField" (empty: unsorted) and "SortDescending".
// Loading is lenient with what a user's hand or another version left there: unknown fields,
// repeats and widths outside 10..2000 are passed over, and columns the section does not name
// keep their current place behind those it names.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

struct TGridColumnLayout {
  QString field;
  int width = 80;
  bool visible = true;
  bool operator==(const TGridColumnLayout&) const = default;
};

struct TGridLayout {
  std::vector<TGridColumnLayout> columns;  // every column of the grid, in screen order
  QStringList grouping;
  QString sortField;  // empty: unsorted
  bool sortDescending = false;
  bool operator==(const TGridLayout&) const = default;
};

// What a grid allows of a column: its defaults, and whether the user may show and group it.
struct TGridColumnRule {
  QString field;
  int width = 80;
  bool visible = true;
  bool customizable = true;
};
using TGridColumnRules = std::vector<TGridColumnRule>;

// The file extension and the dialogs' filter.
inline constexpr char kGridLayoutFilter[] = "Tabellenansicht (*.WRT)";
inline constexpr char kGridLayoutExtension[] = "WRT";

// Writes the layout into the section of file, keeping the file's other sections; an existing
// file that is write-protected is made writable first. False with a German error text.
bool SaveGridLayout(const QString& file, const QString& section, const TGridLayout& layout,
                    QString* error);

enum class GridLayoutLoad {
  kLoaded,
  kMissing,  // no such file, or no such section in it: layout unchanged
  kFailed,   // the file cannot be read: layout unchanged, error set
};

// Reads the section of file over layout (a layout of the grid the rules describe).
GridLayoutLoad LoadGridLayout(const QString& file, const QString& section,
                              const TGridColumnRules& rules, TGridLayout& layout, QString* error);
