// Fuzz target of the ".WRT" reader: any bytes as a layout file are read over a grid's default
// layout. The result holds every column of the grid once and only those, widths within 10..2000,
// a column the user may not show with its own visibility, groups and the sort only of the grid's
// fields; saved and read again it is the same layout.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "GridLayout.h"

namespace {

const TGridColumnRules& Rules() {
  static const TGridColumnRules rules = {{QStringLiteral("lfdNrA"), 40, true, false},
                                         {QStringLiteral("Datum"), 80, true, true},
                                         {QStringLiteral("Name"), 200, true, true},
                                         {QStringLiteral("Projektnr"), 90, false, true}};
  return rules;
}

TGridLayout Defaults() {
  TGridLayout layout;
  for (const TGridColumnRule& r : Rules()) layout.columns.push_back({r.field, r.width, r.visible});
  return layout;
}

const TGridColumnRule* Rule(const QString& field) {
  for (const TGridColumnRule& r : Rules())
    if (r.field == field) return &r;
  return nullptr;
}

void Check(bool ok) {
  if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QTemporaryDir dir;
  const QString input = dir.filePath(QStringLiteral("input.wrt"));
  const QString again = dir.filePath(QStringLiteral("again.wrt"));
  {
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  const QString section = QStringLiteral("Rechnungsbuch");
  TGridLayout layout = Defaults();
  QString error;
  if (LoadGridLayout(input, section, Rules(), layout, &error) != GridLayoutLoad::kLoaded) {
    Check(layout == Defaults());
    return 0;
  }
  Check(layout.columns.size() == Rules().size());
  QStringList seen;
  for (const TGridColumnLayout& c : layout.columns) {
    const TGridColumnRule* rule = Rule(c.field);
    Check(rule && !seen.contains(c.field));
    seen << c.field;
    Check(c.width == rule->width || (c.width >= 10 && c.width <= 2000));
    Check(rule->customizable || c.visible == rule->visible);
  }
  for (const QString& g : layout.grouping) {
    Check(Rule(g) && Rule(g)->customizable && layout.grouping.count(g) == 1);
  }
  Check(layout.sortField.isEmpty() || Rule(layout.sortField));

  QFile::remove(again);
  Check(SaveGridLayout(again, section, layout, &error));
  TGridLayout reread = Defaults();
  Check(LoadGridLayout(again, section, Rules(), reread, &error) == GridLayoutLoad::kLoaded);
  Check(reread == layout);
  return 0;
}
