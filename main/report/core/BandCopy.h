#pragma once
// Taking a band with its elements from another layout file into the edited layout: which files
// the band copy offers, the source layout read into a container of its own, and the copy.

#include <QString>
#include <QStringList>

#include "report/core/WKLabel.h"

namespace print {

// The file mask by the edited report's data area; the measurement bar (area "Aufmaß") offers
// measurement layouts. Masks are lists of wildcard patterns separated by ";".
QString BandCopyMask(const QString& dbName, bool measurementBar);
// F8 widens the list to every list and document layout.
extern const QString kBandCopyWideMask;

// The names of the files in dir that match the mask, without regard to case, sorted the same way.
// A missing folder lists nothing.
QStringList BandCopyFiles(const QString& dir, const QString& mask);

// A layout file read for its bands. The report is the last one found in the file.
class TBandCopySource {
 public:
  // Forgets what was read, then reads the file; false (nothing read) with the reader's error.
  bool Read(const QString& fileName, QString* error = nullptr);
  void Clear();
  TWKQuickRep* Report() const { return report_; }
  // One line per band of the report, in order (BandListLine); empty without a report.
  QStringList BandLines() const;
  // The band at a line of BandLines; nullptr out of range.
  TQRBand* BandAt(int line) const;

 private:
  TWKLayoutForm container_;
  TWKQuickRep* report_ = nullptr;
};

// The key a band is known by in a layout: its role, or its component name without one.
QString BandCopyKey(const TQRBand& band);
// Whether the source band may join the report: false when its key is empty, or when a band of the
// report has the source's role or component name as its role or as its component name. A layout
// keeps at most one band per role and per component name.
bool BandIsFree(const TWKQuickRep& report, const TQRBand& source);

// The source band rebuilt in the container as a new band of the report, with its band type, role,
// component name and height, and its elements with the same bounds and the properties a copy
// takes (barcodes are left behind). nullptr, nothing copied, when the band is not free
// (BandIsFree).
TQRBand* CopyBand(TWKLayoutForm& container, TWKQuickRep& report, const TQRBand& source);

}  // namespace print
