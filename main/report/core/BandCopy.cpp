/*
 * Finds the layout files a band can be taken from, reads one into a container of its own and
 * rebuilds a chosen band in the edited layout. BandCopyMask picks the patterns for BandCopyFiles,
 * and a file chosen there goes to TBandCopySource::Read. BandLines and BandAt share the order of
 * the report's bands, so a line number of the one is valid for the other. CopyBand asks BandIsFree
 * before it adds anything, then has CopyElement make each element anew. The source is only read,
 * but it must stay loaded until the copy is done.
 */
#include "report/core/BandCopy.h"

#include <QDir>

#include "report/core/DesignerBands.h"
#include "report/core/LayoutCodec.h"

namespace print {

const QString kBandCopyWideMask = QStringLiteral("*.FR*;*.FD");

// The data area decides before the measurement bar does: "Mahnungen" gives its own mask even when
// measurementBar is true. Names are compared exactly, letter case included, and an unknown one
// falls through to the last two lines.
QString BandCopyMask(const QString& dbName, bool measurementBar) {
  if (dbName == QLatin1StringView("Bestellung")) return QStringLiteral("*.FRE");
  if (dbName == QLatin1StringView("Mahnungen")) return QStringLiteral("*MAHN*.FRO");
  if (dbName == QLatin1StringView("Offene Posten")) return QStringLiteral("*OP*.FRO;Vorlagen.FDC");
  if (dbName == QLatin1StringView("Baustellenlieferschein")) return QStringLiteral("*.FLB");
  if (measurementBar) return QStringLiteral("*.FDM");
  return QStringLiteral("*.FDC");
}

QStringList BandCopyFiles(const QString& dir, const QString& mask) {
  // A QDir made from an empty path means the working folder, whose files would be listed here
  // without this test.
  if (dir.isEmpty()) return {};
  QDir folder(dir);
  if (!folder.exists()) return {};
  // Name filters of a QDir without QDir::CaseSensitive match in any letter case.
  folder.setNameFilters(mask.split(u';', Qt::SkipEmptyParts));
  // Leaves out folders whose names fit the mask. The result holds bare file names, so a caller has
  // to put dir in front before reading one.
  folder.setFilter(QDir::Files);
  folder.setSorting(QDir::Name | QDir::IgnoreCase);
  return folder.entryList();
}

// report_ points into container_, so both are reset together. Pointers handed out by Report or
// BandAt end with them.
void TBandCopySource::Clear() {
  report_ = nullptr;
  container_.Clear();
}

// True means the file was read, not that it holds a report: without one report_ stays null and
// BandLines is empty. After a failure report_ is null too, because Clear ran first.
bool TBandCopySource::Read(const QString& fileName, QString* error) {
  Clear();
  if (!ReadLayoutFile(fileName, container_, error)) return false;
  for (const auto& component : container_.Components())
    if (auto* report = dynamic_cast<TWKQuickRep*>(component.get())) report_ = report;
  return true;
}

QStringList TBandCopySource::BandLines() const {
  QStringList lines;
  if (report_)
    for (const TQRBand* band : report_->Bands()) lines << BandListLine(*band);
  return lines;
}

TQRBand* TBandCopySource::BandAt(int line) const {
  // The sign is tested before the cast below, which would turn -1 into a huge index.
  if (!report_ || line < 0 || line >= int(report_->Bands().size())) return nullptr;
  return report_->Bands()[std::size_t(line)];
}

QString BandCopyKey(const TQRBand& band) {
  return band.Hint.isEmpty() ? band.Name() : band.Hint;
}

// Role and name are checked crosswise: a source named "Kopf" without a role is refused when a band
// of the report has "Kopf" as its role.
bool BandIsFree(const TWKQuickRep& report, const TQRBand& source) {
  if (BandCopyKey(source).isEmpty()) return false;
  const auto taken = [&report](const QString& key) {
    // Without this, a source without a role would clash with every band that has none either.
    if (key.isEmpty()) return false;
    for (const TQRBand* band : report.Bands())
      if (band->Hint == key || band->Name() == key) return true;
    return false;
  };
  // Two bands of one name would make the name point at either of them.
  return !taken(source.Hint) && !taken(source.Name());
}

namespace {

// What a text label and a computed field share in a copy. The font is taken as the source prints
// it, so whether it follows the report's font goes along.
template <class Target, class Source>
void CopyLabelLook(Target& to, const Source& from) {
  to.look.AutoStretch = from.look.AutoStretch;
  to.look.Alignment = from.look.Alignment;
  to.look.Font = from.look.Font;
  to.look.ParentFont = from.look.ParentFont;
  to.look.Color = from.look.Color;
  to.VarName = from.VarName;
  to.Format = from.Format;
  to.Datatype = from.Datatype;
  to.EuroFaktor = from.EuroFaktor;
}

void CopyCustomLabel(TWKCustomLabel& to, const TWKCustomLabel& from) {
  CopyLabelLook(to, from);
  to.Caption = from.Caption;
  // Switched off whatever the source has, so that the label keeps the bounds CopyBand gives it
  // instead of fitting its caption.
  to.look.AutoSize = false;
}

// The element rebuilt on band; nullptr for a kind a copy leaves behind.
TQRPrintable* CopyElement(TWKLayoutForm& container, TQRBand& band, const TQRPrintable& source) {
  // The first cast that succeeds decides the kind, so a class derived from another one handled
  // here must be tested before its base. Properties are copied one by one: a new one stays behind
  // until it is added to its branch.
  if (auto* from = dynamic_cast<const TWKDBLabel*>(&source)) {
    auto& to = container.AddElement<TWKDBLabel>(band);
    CopyCustomLabel(to, *from);
    to.VAccess = from->VAccess;
    to.VAFieldName = from->VAFieldName;
    to.BaseName = from->BaseName;
    return &to;
  }
  if (auto* from = dynamic_cast<const TWKLabel*>(&source)) {
    auto& to = container.AddElement<TWKLabel>(band);
    CopyCustomLabel(to, *from);
    return &to;
  }
  if (auto* from = dynamic_cast<const TWKExpr*>(&source)) {
    auto& to = container.AddElement<TWKExpr>(band);
    // An expression has no caption to take over; its content comes from Formel, copied below.
    CopyLabelLook(to, *from);
    to.VAccess = from->VAccess;
    to.BaseName = from->BaseName;
    to.Formel = from->Formel;
    return &to;
  }
  if (auto* from = dynamic_cast<const TWKRichText*>(&source)) {
    auto& to = container.AddElement<TWKRichText>(band);
    to.look.Font = from->look.Font;
    to.look.ParentFont = from->look.ParentFont;
    to.look.Color = from->look.Color;
    to.VarName = from->VarName;
    to.VAccess = from->VAccess;
    to.VAFieldName = from->VAFieldName;
    to.BaseName = from->BaseName;
    to.Lines = from->Lines;
    to.DocBaseName = from->DocBaseName;
    return &to;
  }
  if (auto* from = dynamic_cast<const TWKImage*>(&source)) {
    auto& to = container.AddElement<TWKImage>(band);
    to.Picture = from->Picture;
    return &to;
  }
  if (auto* from = dynamic_cast<const TWKShape*>(&source)) {
    auto& to = container.AddElement<TWKShape>(band);
    to.brushColor = from->brushColor;
    to.brushStyle = from->brushStyle;
    to.penColor = from->penColor;
    to.penWidth = from->penWidth;
    to.penStyle = from->penStyle;
    to.Shape = from->Shape;
    return &to;
  }
  if (auto* from = dynamic_cast<const TWKSysData*>(&source)) {
    auto& to = container.AddElement<TWKSysData>(band);
    to.Data = from->Data;
    to.look.Font = from->look.Font;
    to.look.ParentFont = from->look.ParentFont;
    to.look.Color = from->look.Color;
    return &to;
  }
  // Nothing has been added to the band at this point, so a skipped kind leaves no empty element.
  return nullptr;
}

}  // namespace

TQRBand* CopyBand(TWKLayoutForm& container, TWKQuickRep& report, const TQRBand& source) {
  // Tested before AddBand, so a refusal leaves container and report unchanged.
  if (!BandIsFree(report, source)) return nullptr;
  auto& band = container.AddBand<TQRBand>(report, source.Name());
  band.BandType = source.BandType;
  band.Hint = source.Hint;
  // Only the height is taken; the source's width and position are not.
  band.size.height = source.size.height;
  // A skipped element does not fail the copy: a band with a label and a barcode arrives with the
  // label alone. The bounds are set here once for all kinds.
  for (const TQRPrintable* element : source.Elements())
    if (TQRPrintable* copy = CopyElement(container, band, *element)) copy->size = element->size;
  return &band;
}

}  // namespace print
