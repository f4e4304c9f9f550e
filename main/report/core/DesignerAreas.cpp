#include "report/core/DesignerAreas.h"

#include <QStringList>
#include <array>

namespace print {

namespace {

using B = TDesignerBar;
using P = TAreaPage;

TDataArea Area(int index, const char* caption, int table, const char* extension, B bar, P editPage,
               P savePage, P saveAsPage, const char* saveFilter) {
  const QString name = QString::fromUtf8(caption);
  return TDataArea{index,
                   name,
                   table,
                   QString::fromLatin1(extension),
                   bar,
                   editPage,
                   savePage,
                   saveAsPage,
                   name == u"Dokumente" || name == u"Vergabe",
                   QString::fromUtf8(saveFilter)};
}

const std::array<TDataArea, 29>& Areas() {
  static const std::array<TDataArea, 29> areas{
      Area(0, "Kunden", 3, "FR1", B::Bands, P::AsLoaded, P::AsLoaded, P::AsLoaded, "Report|*.FR1"),
      Area(1, "Lieferanten", 4, "FR2", B::Bands, P::AsLoaded, P::AsLoaded, P::AsLoaded,
           "Report|*.FR2"),
      Area(2, "Personal", 5, "FR3", B::Bands, P::AsLoaded, P::AsLoaded, P::AsLoaded,
           "Report|*.FR3"),
      Area(3, "Artikel", 6, "FR4", B::Bands, P::AsLoaded, P::AsLoaded, P::AsLoaded, "Report|*.FR4"),
      Area(4, "Leistungen", 9, "FR5", B::Bands, P::AsLoaded, P::AsLoaded, P::AsLoaded,
           "Report|*.FR5"),
      Area(5, "Fremdleistungen", 15, "FR6", B::Bands, P::AsLoaded, P::AsLoaded, P::AsLoaded,
           "Report|*.FR6"),
      Area(6, "Geräte", 13, "FR7", B::Bands, P::AsLoaded, P::AsLoaded, P::AsLoaded, "Report|*.FR7"),
      Area(7, "Lohnarten", 14, "FR8", B::Bands, P::AsLoaded, P::AsLoaded, P::AsLoaded,
           "Report|*.FR8"),
      Area(8, "Positionen", 17, "FR9", B::Documents, P::AsLoaded, P::AsLoaded, P::AsLoaded,
           "Report|*.FR9"),
      Area(9, "Dokumente", 17, "FDC", B::Documents, P::Long, P::A4, P::A4, "Dokument-Form|*.FDC"),
      Area(10, "Aufmaß", 17, "FDM", B::Measurement, P::Long, P::A4, P::A4, "Aufmaß-Form|*.FDM"),
      Area(11, "Offene Posten", 41, "FRO", B::Bands, P::AsLoaded, P::AsLoaded, P::AsLoaded,
           "Offene-Posten -Form|*.FRO"),
      Area(12, "OP - Historie", 42, "FRO", B::Bands, P::AsLoaded, P::AsLoaded, P::AsLoaded,
           "Offene-Posten -Form|*.FRO"),
      Area(13, "Mahnungen", 41, "FRO", B::OpenItems, P::Long, P::A4, P::A4,
           "Offene-Posten -Form|*.FRO"),
      Area(14, "Belegerfassungen", 43, "FRB", B::Bands, P::AsLoaded, P::AsLoaded, P::AsLoaded,
           "Belegerfassung -Form|*.FRB"),
      Area(15, "Kasse", 44, "FDK", B::Documents, P::Long, P::AsLoaded, P::AsLoaded,
           "Kassen -Form|*.FDK"),
      Area(16, "Kassenliste", 44, "FRK", B::Bands, P::AsLoaded, P::AsLoaded, P::AsLoaded,
           "Report|*.FRK"),
      Area(17, "Bestellung", 46, "FRE", B::Orders, P::Long, P::A4, P::A4, "Bestell -Form|*.FRE"),
      Area(18, "Regieauftrag", 49, "FDT", B::Documents, P::AsLoaded, P::AsLoaded, P::AsLoaded,
           "Regie-Form|*.FDT"),
      Area(19, "Regieliste", 54, "FRT", B::Bands, P::AsLoaded, P::AsLoaded, P::AsLoaded,
           "Report|*.FRT"),
      Area(20, "Statistik", 17, "FRS", B::Bands, P::AsLoaded, P::AsLoaded, P::AsLoaded,
           "Report|*.FRS"),
      Area(21, "Projektübersicht", 17, "FRP", B::Documents, P::A4, P::AsLoaded, P::AsLoaded,
           "Report|*.FRP"),
      Area(22, "Kalklisten", 17, "FR9", B::Documents, P::A4, P::AsLoaded, P::AsLoaded,
           "Report|*.FR9"),
      Area(23, "Kalkgruppen", 56, "FRG", B::Bands, P::AsLoaded, P::AsLoaded, P::AsLoaded,
           "Report|*.FRG"),
      Area(24, "Lager", 8, "FRL", B::Bands, P::AsLoaded, P::AsLoaded, P::AsLoaded, "Report|*.FRL"),
      Area(25, "Metall", 20, "FRM", B::Documents, P::AsLoaded, P::AsLoaded, P::AsLoaded,
           "Report|*.FRM"),
      Area(26, "Vergabe", 86, "FVG", B::Documents, P::Long, P::A4, P::AsLoaded, "Report|*.FVG"),
      Area(27, "Baustellenlieferschein", 94, "FLB", B::SiteDelivery, P::AsLoaded, P::A4,
           P::AsLoaded, "Report|*.FLB"),
      Area(28, "Nachkalkulation", 43, "FRN", B::Bands, P::AsLoaded, P::A4, P::AsLoaded,
           "Report|*.FRN"),
  };
  return areas;
}

}  // namespace

const QString kDesignerOpenFilter = QStringLiteral(
    "Dokument-Form|*.FDC;*.FDP|Report|*.FR?|Aufmaß-Form|*.FDM|Kassen-Form|*.FDK|"
    "Bestell-Form|*.FRE|Projektbestell-Form|ProjBest*.FRE|Regie-Form|*.FDT|"
    "Ausschreibung-Form|*.FVG|Baustellenlieferschein|*.FLB|Nachkalk|*.FRN");

// One mask per caption: a doubled "*.FVG" would shift every later pair by one.
const QString kDesignerSaveFilter = QStringLiteral(
    "Dokument-Form|*.FDC;*.FDP|Report|*.FR?|Aufmaß-Form|*.FDM|Kassen-Form|*.FDK|"
    "Bestell-Form|*.FRE|Regie-Form|*.FDT|Ausschreibungs-Form|*.FVG|"
    "Baustellenlieferschein|*.FLB|Nachkalk|*.FRN");

std::span<const TDataArea> DataAreas() {
  return Areas();
}

const TDataArea* FindDataArea(const QString& caption) {
  for (const TDataArea& area : Areas())
    if (area.caption == caption) return &area;
  return nullptr;
}

void ApplyAreaPage(TWKQuickRep& report, TAreaPage page) {
  switch (page) {
    case TAreaPage::AsLoaded:
      return;
    case TAreaPage::Long:
      report.paperSize = TQRPaperSize::Custom;
      report.pageLength = 1100;
      report.pageWidth = report.orientation == TPrinterOrientation::poLandscape ? 297 : 213;
      return;
    case TAreaPage::A4:
      report.paperSize = TQRPaperSize::A4;
      report.pageLength = 297;
      return;
  }
}

QString QtFileFilter(const QString& filter) {
  const QStringList parts = filter.split(u'|');
  QStringList entries;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList masks = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    for (QString& mask : masks) mask = mask.trimmed();
    entries << parts[i] + QStringLiteral(" (") + masks.join(u' ') + u')';
  }
  return entries.join(QStringLiteral(";;"));
}

}  // namespace print
