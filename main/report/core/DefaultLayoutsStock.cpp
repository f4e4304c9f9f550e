#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/DefaultLayoutSets.h"

namespace print {

namespace {

using namespace layoutkit;

const char* const kFile = "Lager.FRL";
const char* const kTitle = "Lagerliste";

struct TColumn {
  const char* caption;
  const char* base;  // "Artikel": the material, "Lager": the stock record
  const char* field;
  double width;
  bool amount;
};

constexpr TColumn kColumns[] = {
    {"Lager-Nr.", "Lager", "LAGERNR", 20, false}, {"Material-Nr.", "Artikel", "M_Konto", 28, false},
    {"Suchbegriff", "Artikel", "Key", 30, false}, {"Bezeichnung", "Artikel", "Bezeichn", 50, false},
    {"Lagerort", "Lager", "LAGERORT", 30, false}, {"Menge", "Lager", "LAGERMENGE", 22, true},
};

void BuildStockList(TWKLayoutForm& form) {
  TLayoutBuilder b(form);
  TWKQuickRep& report = b.Report(QStringLiteral("Lager"), false);
  report.reportTitle = S(kTitle);
  report.hasTitle = report.hasColumnHeader = report.hasDetail = report.hasPageFooter = true;
  const double left = 3;
  const double right = kBandWidth - 3;

  ListTitleBand(b, S(kTitle), left, right);

  TQRBand& head = b.Band(TQRBandType::rbColumnHeader, {}, 7);
  TQRBand& detail = b.Band(TQRBandType::rbDetail, {}, 5);
  double x = left;
  for (const TColumn& col : kColumns) {
    b.Heading(head, col.caption, x, col.width - 2, col.amount);
    if (col.amount)
      b.Amount(detail, S(col.field), S(col.base), S(col.field), x, 0.5, col.width - 2,
               kQuantityMask, 0, kPt9);
    else
      b.Field(detail, S(col.field), S(col.base), S(col.field), x, 0.5, col.width - 2, kPt9);
    x += col.width;
  }
  b.Line(head, left, 6, x - left);

  ListPageFooter(b, left, right);
}

}  // namespace

TDefaultLayoutSet StockListLayouts() {
  TDefaultLayoutSet set;
  set.names << S(kFile);
  set.build = [](const QString& name, TWKLayoutForm& form) {
    if (name.compare(S(kFile), Qt::CaseInsensitive) == 0) BuildStockList(form);
  };
  return set;
}

}  // namespace print
