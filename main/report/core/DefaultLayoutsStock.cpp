#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/DefaultLayoutSets.h"

namespace print {

namespace {

using namespace layoutkit;

const char* const kFile = "Lager.FRL";
const char* const kTitle = "Lagerliste";

// "Artikel": the material, "Lager": the stock record.
constexpr TListColumnSpec kColumns[] = {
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
  ListColumns(b, head, detail, kColumns, left);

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
