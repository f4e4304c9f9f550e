#include "projects/core/OverviewGridLayout.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "IniFile.h"

namespace projects {

namespace {

constexpr int kMinWidth = 10;
constexpr int kMaxWidth = 2000;
// More entries than a grid has columns come from no grid.
constexpr int kMaxEntries = 200;

bool Contains(const std::vector<OverviewField>& fields, OverviewField f) {
  return std::find(fields.begin(), fields.end(), f) != fields.end();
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
  const auto fail = [&](const QString& text) {
    if (error) *error = text;
    return false;
  };
  if (QFileInfo::exists(file)) {
    const QFile::Permissions p = QFile::permissions(file);
    if (!(p & QFile::WriteOwner) && !QFile::setPermissions(file, p | QFile::WriteOwner))
      return fail(QStringLiteral("Die Datei %1 ist schreibgeschützt.").arg(file));
  }
  IniFile ini(file);
  if (!ini.ErrorText().isEmpty()) return fail(ini.ErrorText());
  ini.EraseSection(section);
  bool ok = ini.WriteInteger(section, QStringLiteral("Columns"), int(layout.columns.size()));
  for (size_t i = 0; i < layout.columns.size(); ++i) {
    const OverviewColumnLayout& c = layout.columns[i];
    ok =
        ok &&
        ini.WriteString(
            section, QStringLiteral("Column%1").arg(i + 1),
            QStringLiteral("%1,%2,%3").arg(FieldName(c.field)).arg(c.width).arg(c.visible ? 1 : 0));
  }
  ok = ok && ini.WriteInteger(section, QStringLiteral("Groups"), int(layout.grouping.size()));
  for (size_t i = 0; i < layout.grouping.size(); ++i)
    ok = ok && ini.WriteString(section, QStringLiteral("Group%1").arg(i + 1),
                               FieldName(layout.grouping[i]));
  ok = ok && ini.WriteString(section, QStringLiteral("SortField"),
                             layout.sortField ? FieldName(*layout.sortField) : QString());
  ok = ok && ini.WriteBool(section, QStringLiteral("SortDescending"), layout.sortDescending);
  if (!ok)
    return fail(
        QStringLiteral("Die Tabellendarstellung „%1“ kann nicht gespeichert werden.").arg(section));
  if (!ini.Save()) return fail(ini.ErrorText());
  return true;
}

GridLayoutLoad LoadGridLayout(const QString& file, const QString& section,
                              const OverviewGridDefinition& definition, OverviewGridLayout& layout,
                              QString* error) {
  if (!QFileInfo(file).isFile()) return GridLayoutLoad::kMissing;
  IniFile ini(file);
  if (!ini.ErrorText().isEmpty()) {
    if (error) *error = ini.ErrorText();
    return GridLayoutLoad::kFailed;
  }
  if (!ini.SectionExists(section)) return GridLayoutLoad::kMissing;

  OverviewGridLayout loaded;
  std::vector<OverviewField> named;
  const int count =
      std::clamp(ini.ReadInteger(section, QStringLiteral("Columns"), 0), 0, kMaxEntries);
  for (int i = 1; i <= count; ++i) {
    const QStringList parts =
        ini.ReadString(section, QStringLiteral("Column%1").arg(i)).split(u',');
    const std::optional<OverviewField> f = FieldByName(parts.value(0).trimmed());
    if (!f || !definition.Column(*f) || Contains(named, *f)) continue;
    const OverviewColumnLayout* fallback = nullptr;
    for (const OverviewColumnLayout& c : layout.columns)
      if (c.field == *f) fallback = &c;
    OverviewColumnLayout c{*f, fallback ? fallback->width : definition.Column(*f)->width,
                           fallback ? fallback->visible : definition.Column(*f)->visible};
    bool ok = false;
    const int width = parts.value(1).trimmed().toInt(&ok);
    if (ok && width >= kMinWidth && width <= kMaxWidth) c.width = width;
    const QString visible = parts.value(2).trimmed();
    if (visible == u"0" || visible == u"1") c.visible = visible == u"1";
    // A column the grid never lets the user show stays hidden.
    if (!definition.Column(*f)->customizable) c.visible = definition.Column(*f)->visible;
    loaded.columns.push_back(c);
    named.push_back(*f);
  }
  for (const OverviewColumnLayout& c : layout.columns)
    if (!Contains(named, c.field)) loaded.columns.push_back(c);

  const int groups =
      std::clamp(ini.ReadInteger(section, QStringLiteral("Groups"), 0), 0, kMaxEntries);
  for (int i = 1; i <= groups; ++i) {
    const std::optional<OverviewField> f =
        FieldByName(ini.ReadString(section, QStringLiteral("Group%1").arg(i)).trimmed());
    if (!f || !definition.Column(*f) || !definition.Column(*f)->customizable ||
        Contains(loaded.grouping, *f))
      continue;
    loaded.grouping.push_back(*f);
  }
  const QString sort = ini.ReadString(section, QStringLiteral("SortField")).trimmed();
  if (const std::optional<OverviewField> f = FieldByName(sort); f && definition.Column(*f))
    loaded.sortField = f;
  loaded.sortDescending = ini.ReadBool(section, QStringLiteral("SortDescending"), false);
  layout = std::move(loaded);
  return GridLayoutLoad::kLoaded;
}

}  // namespace projects
