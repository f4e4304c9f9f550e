#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/DefaultLayoutSets.h"

namespace print {

namespace {

using namespace layoutkit;

const char* const kFile = "Kassenbuch.FRK";
const char* const kTitle = "Kassenbuch";

struct TColumn {
  const char* caption;
  const char* field;  // of the head table
  double width;
  bool amount;
};

constexpr TColumn kColumns[] = {
    {"Datum", "PDatum", 20, false},
    {"Beleg-Nr.", "BelegNr", 18, false},
    {"Kundennr.", "KundenKonto", 20, false},
    {"Name", "Name2", 42, false},
    {"Brutto", "Brutto", 20, true},
    {"Rabatt", "Rabatt", 16, true},
    {"MwSt", "MwSt1", 16, true},
    {"MwSt erm.", "MwSt2", 16, true},
    {"VK-Preis", "Verkauf", 20, true},
};

void BuildCashBookList(TWKLayoutForm& form) {
  TLayoutBuilder b(form);
  TWKQuickRep& report = b.Report(QStringLiteral("Kassenliste"), false);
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
      b.Amount(detail, S(col.field), QStringLiteral("MasterDB"), S(col.field), x, 0.5,
               col.width - 2, kQuantityMask, 0, kPt9);
    else
      b.Field(detail, S(col.field), QStringLiteral("MasterDB"), S(col.field), x, 0.5, col.width - 2,
              kPt9);
    x += col.width;
  }
  b.Line(head, left, 6, x - left);

  ListPageFooter(b, left, right);
}

}  // namespace

TDefaultLayoutSet CashBookListLayouts() {
  TDefaultLayoutSet set;
  set.names << S(kFile);
  set.build = [](const QString& name, TWKLayoutForm& form) {
    if (name.compare(S(kFile), Qt::CaseInsensitive) == 0) BuildCashBookList(form);
  };
  return set;
}

}  // namespace print
