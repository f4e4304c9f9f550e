/*
 * Converts an overview grid's layout between typed fields and the field names that the general
 * grid layout code stores. Saving goes through Named; loading starts from the current layout in
 * named form, lets the general loader work on it under the rules of the grid's definition, and
 * comes back through Typed.
 */
#include "projects/core/OverviewGridLayout.h"

namespace projects {

namespace {

TGridLayout Named(const OverviewGridLayout& layout) {
  TGridLayout named;
  for (const OverviewColumnLayout& c : layout.columns)
    named.columns.push_back({FieldName(c.field), c.width, c.visible});
  for (OverviewField f : layout.grouping) named.grouping.push_back(FieldName(f));
  // Without a sort field the name stays as TGridLayout constructs it.
  if (layout.sortField) named.sortField = FieldName(*layout.sortField);
  named.sortDescending = layout.sortDescending;
  return named;
}

// The rules only name the definition's fields, so every name read back is one of them.
OverviewGridLayout Typed(const TGridLayout& named) {
  OverviewGridLayout layout;
  // A name that belongs to no field is skipped, together with its width and visibility.
  for (const TGridColumnLayout& c : named.columns)
    if (const std::optional<OverviewField> f = FieldByName(c.field))
      layout.columns.push_back({*f, c.width, c.visible});
  for (const QString& g : named.grouping)
    if (const std::optional<OverviewField> f = FieldByName(g)) layout.grouping.push_back(*f);
  layout.sortField = FieldByName(named.sortField);
  layout.sortDescending = named.sortDescending;
  return layout;
}

}  // namespace

OverviewGridLayout OverviewGridLayout::Default(const OverviewGridDefinition& definition) {
  OverviewGridLayout layout;
  for (const OverviewGridColumn& c : definition.columns)
    layout.columns.push_back({c.field, c.width, c.visible});
  layout.grouping = definition.grouping;
  layout.sortField = definition.sortField;
  layout.sortDescending = definition.sortDescending;
  return layout;
}

bool SaveGridLayout(const QString& file, const QString& section, const OverviewGridLayout& layout,
                    QString* error) {
  // The leading :: selects the general function that works on names.
  return ::SaveGridLayout(file, section, Named(layout), error);
}

GridLayoutLoad LoadGridLayout(const QString& file, const QString& section,
                              const OverviewGridDefinition& definition, OverviewGridLayout& layout,
                              QString* error) {
  TGridColumnRules rules;
  // One rule for each column of the definition, carrying its default width and visibility.
  for (const OverviewGridColumn& c : definition.columns)
    rules.push_back({FieldName(c.field), c.width, c.visible, c.customizable});
  TGridLayout named = Named(layout);
  const GridLayoutLoad result = ::LoadGridLayout(file, section, rules, named, error);
  // On any other result the caller's layout stays untouched, even if the loader has already
  // changed named.
  if (result == GridLayoutLoad::kLoaded) layout = Typed(named);
  return result;
}

}  // namespace projects
