// The column layout of a result grid ("Tabellendarstellung"): the columns in their order on the
// screen with width and visibility, the grouping fields and the sort, stored in one section of a
// ".WRT" file, an INI file.
//
// The section holds "Columns" (the count), "Column1".. as "field,width,visible" in screen order,
// "Groups" and "Group1".. (field names), "SortField" (empty: unsorted) and "SortDescending".
// Loading is lenient with what a user's hand or another version left there: unknown fields,
// repeats and widths outside 10..2000 are passed over, and columns the section does not name
// keep their defaults after those it names.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "projects/core/OverviewGridModel.h"

namespace projects {

struct OverviewColumnLayout {
  OverviewField field = OverviewField::RecId;
  int width = 80;
  bool visible = true;
  bool operator==(const OverviewColumnLayout&) const = default;
};

struct OverviewGridLayout {
  std::vector<OverviewColumnLayout> columns;  // every column of the grid, in screen order
  std::vector<OverviewField> grouping;
  std::optional<OverviewField> sortField;
  bool sortDescending = false;
  bool operator==(const OverviewGridLayout&) const = default;

  static OverviewGridLayout Default(const OverviewGridDefinition& definition);
};

// The file extension and the dialogs' filter.
inline constexpr char kGridLayoutFilter[] = "Tabellenansicht (*.WRT)";
inline constexpr char kGridLayoutExtension[] = "WRT";

// Writes the layout into the section of file, keeping the file's other sections; an existing
// file that is write-protected is made writable first. False with a German error text.
bool SaveGridLayout(const QString& file, const QString& section, const OverviewGridLayout& layout,
                    QString* error);

enum class GridLayoutLoad {
  kLoaded,
  kMissing,  // no such file, or no such section in it: layout unchanged
  kFailed,   // the file cannot be read: layout unchanged, error set
};

// Reads the section of file over layout (a layout of definition's grid).
GridLayoutLoad LoadGridLayout(const QString& file, const QString& section,
                              const OverviewGridDefinition& definition, OverviewGridLayout& layout,
                              QString* error);

}  // namespace projects
