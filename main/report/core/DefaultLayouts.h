#pragma once
// The layouts a new installation starts with: the document layouts the page editor and the
// document print load by fixed names, each also as "<name>_PDF.FDC", the template file of the
// band copy dialog, and plain lists of the master-data areas. They are built in code from the
// report and element classes, so they always match what this program reads.

#include <QString>
#include <QStringList>

#include "report/core/WKLabel.h"

namespace print {

// Page of every default layout (A4 portrait), in millimetres.
inline constexpr double kDefaultTopMargin = 10;
inline constexpr double kDefaultBottomMargin = 10;
inline constexpr double kDefaultLeftMargin = 5;
inline constexpr double kDefaultRightMargin = 5;

// DIN 5008 form B, on the page: the address window (its first 5 mm hold the return line) and the
// left edge of the info block.
inline constexpr double kAddressWindowLeft = 20;
inline constexpr double kAddressWindowTop = 45;
inline constexpr double kAddressWindowWidth = 85;
inline constexpr double kAddressWindowHeight = 45;
inline constexpr double kInfoBlockLeft = 125;

// The file names of the set, in the order they are written.
QStringList DefaultLayoutNames();

// Builds the layout of one name of the set (any letter case) into the empty form; false for a
// name not in the set.
bool BuildDefaultLayout(const QString& fileName, TWKLayoutForm& form);

struct TDefaultLayoutsResult {
  QStringList written;
  // Already there (in any letter case): left as they are.
  QStringList kept;
  QStringList failed;
  // Why the first failure failed.
  QString error;
  bool Ok() const { return failed.isEmpty(); }
};

// Writes every layout of the set that the folder (a host path) does not hold yet; the folder is
// created when missing. Existing files are never touched.
TDefaultLayoutsResult WriteDefaultLayouts(const QString& folder);

}  // namespace print
