/*
 * Stores a grid's column layout in one section of an INI file and reads it back against the grid's
 * current columns and rules. Saving replaces the whole section and reaches the file's Save only
 * when each entry was accepted. Loading collects the usable entries in a separate layout, adds the
 * columns the section does not name, and replaces the caller's layout as its last step.
 */
#include "GridLayout.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "IniFile.h"

namespace {

constexpr int kMinWidth = 10;
constexpr int kMaxWidth = 2000;
// More entries than a grid has columns come from no grid.
constexpr int kMaxEntries = 200;

// Field names are matched in any letter case, as the INI file's keys are.
const TGridColumnRule* Rule(const TGridColumnRules& rules, const QString& field) {
  // The result points into rules, so it holds only while that vector is unchanged; null means the
  // grid has no such field.
  for (const TGridColumnRule& r : rules)
    if (r.field.compare(field, Qt::CaseInsensitive) == 0) return &r;
  return nullptr;
}

}  // namespace

bool SaveGridLayout(const QString& file, const QString& section, const TGridLayout& layout,
                    QString* error) {
  const auto fail = [&](const QString& text) {
    if (error) *error = text;
    return false;
  };
  if (QFileInfo::exists(file)) {
    const QFile::Permissions p = QFile::permissions(file);
    // Only the owner's write permission is added; the file's other permissions stay as they are.
    if (!(p & QFile::WriteOwner) && !QFile::setPermissions(file, p | QFile::WriteOwner))
      return fail(QStringLiteral("Die Datei %1 ist schreibgeschützt.").arg(file));
  }
  IniFile ini(file);
  if (!ini.ErrorText().isEmpty()) return fail(ini.ErrorText());
  // Without this, a layout shrunk from 8 columns to 5 would leave Column6 to Column8 of the
  // earlier save behind.
  ini.EraseSection(section);
  bool ok = ini.WriteInteger(section, QStringLiteral("Columns"), int(layout.columns.size()));
  for (size_t i = 0; i < layout.columns.size(); ++i) {
    const TGridColumnLayout& c = layout.columns[i];
    // Once a write fails, the rest are skipped and Save is not reached.
    ok = ok && ini.WriteString(
                   section, QStringLiteral("Column%1").arg(i + 1),
                   QStringLiteral("%1,%2,%3").arg(c.field).arg(c.width).arg(c.visible ? 1 : 0));
  }
  ok = ok && ini.WriteInteger(section, QStringLiteral("Groups"), int(layout.grouping.size()));
  for (qsizetype i = 0; i < layout.grouping.size(); ++i)
    ok = ok && ini.WriteString(section, QStringLiteral("Group%1").arg(i + 1), layout.grouping[i]);
  ok = ok && ini.WriteString(section, QStringLiteral("SortField"), layout.sortField);
  ok = ok && ini.WriteBool(section, QStringLiteral("SortDescending"), layout.sortDescending);
  if (!ok)
    return fail(
        QStringLiteral("Die Tabellendarstellung „%1“ kann nicht gespeichert werden.").arg(section));
  if (!ini.Save()) return fail(ini.ErrorText());
  return true;
}

GridLayoutLoad LoadGridLayout(const QString& file, const QString& section,
                              const TGridColumnRules& rules, TGridLayout& layout, QString* error) {
  if (!QFileInfo(file).isFile()) return GridLayoutLoad::kMissing;
  IniFile ini(file);
  if (!ini.ErrorText().isEmpty()) {
    if (error) *error = ini.ErrorText();
    return GridLayoutLoad::kFailed;
  }
  if (!ini.SectionExists(section)) return GridLayoutLoad::kMissing;

  TGridLayout loaded;
  QStringList named;
  // A missing or negative count becomes 0, and then the columns all keep their current place; a
  // count of 5000 is cut to 200.
  const int count =
      std::clamp(ini.ReadInteger(section, QStringLiteral("Columns"), 0), 0, kMaxEntries);
  for (int i = 1; i <= count; ++i) {
    const QStringList parts =
        ini.ReadString(section, QStringLiteral("Column%1").arg(i)).split(u',');
    const TGridColumnRule* rule = Rule(rules, parts.value(0).trimmed());
    // Repeats are found by the rule's spelling, so "name" after "NAME" is recognised as the same
    // column and the first entry wins.
    if (!rule || named.contains(rule->field)) continue;
    const QString& field = rule->field;
    const TGridColumnLayout* fallback = nullptr;
    for (const TGridColumnLayout& c : layout.columns)
      if (c.field == field) fallback = &c;
    // The column starts from its current width and visibility, or from the rule's defaults when
    // the layout lacks it. Each part of the entry then replaces its value only if valid:
    // "NAME,5,1" keeps the current width, since 5 is below 10, but makes the column visible.
    TGridColumnLayout c{field, fallback ? fallback->width : rule->width,
                        fallback ? fallback->visible : rule->visible};
    bool ok = false;
    const int width = parts.value(1).trimmed().toInt(&ok);
    if (ok && width >= kMinWidth && width <= kMaxWidth) c.width = width;
    const QString visible = parts.value(2).trimmed();
    if (visible == u"0" || visible == u"1") c.visible = visible == u"1";
    // A column the grid never lets the user show stays hidden.
    if (!rule->customizable) c.visible = rule->visible;
    loaded.columns.push_back(c);
    named.push_back(field);
  }
  // This keeps the layout complete when the grid has gained columns since the file was saved.
  for (const TGridColumnLayout& c : layout.columns)
    if (!named.contains(c.field)) loaded.columns.push_back(c);

  const int groups =
      std::clamp(ini.ReadInteger(section, QStringLiteral("Groups"), 0), 0, kMaxEntries);
  for (int i = 1; i <= groups; ++i) {
    const TGridColumnRule* rule =
        Rule(rules, ini.ReadString(section, QStringLiteral("Group%1").arg(i)).trimmed());
    // A field the user may not customize cannot become a group through the file either.
    if (!rule || !rule->customizable || loaded.grouping.contains(rule->field)) continue;
    loaded.grouping.push_back(rule->field);
  }
  const QString sort = ini.ReadString(section, QStringLiteral("SortField")).trimmed();
  // An unknown or empty sort field leaves the layout unsorted.
  if (const TGridColumnRule* rule = Rule(rules, sort)) loaded.sortField = rule->field;
  loaded.sortDescending = ini.ReadBool(section, QStringLiteral("SortDescending"), false);
  // The caller's layout must stay intact until here: the loops above take their fallback values
  // from it, and the early returns promise it unchanged.
  layout = std::move(loaded);
  return GridLayoutLoad::kLoaded;
}
