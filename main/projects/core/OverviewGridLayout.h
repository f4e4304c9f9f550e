// The column layout of a result grid of the project overview, by its fields: the grid layout of
// every grid (GridLayout.h) with the overview's fields in place of their names.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "GridLayout.h"
#include "projects/core/OverviewGridModel.h"

namespace projects {

using ::GridLayoutLoad;
using ::kGridLayoutExtension;
using ::kGridLayoutFilter;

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

bool SaveGridLayout(const QString& file, const QString& section, const OverviewGridLayout& layout,
                    QString* error);

// Reads the section of file over layout (a layout of definition's grid).
GridLayoutLoad LoadGridLayout(const QString& file, const QString& section,
                              const OverviewGridDefinition& definition, OverviewGridLayout& layout,
                              QString* error);

}  // namespace projects
