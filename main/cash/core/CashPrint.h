#pragma once
// A saved sale printed as a receipt or an invoice over a loaded "Kasse" layout. The layout's
// bands "PageHeader", "2.PageHeader", "Position", "BruttoSummary", "Skonto" and "Text" wait in a
// holder report (the layout chooser's band store) and take turns in the report: the first page
// header on page 1, the second one on the pages after; per record the position band for each
// position of the sale, then the sums once, then the cash-discount line of an invoice with a
// cash discount or the text of a paid sale. A band the layout lacks is skipped; without
// "BruttoSummary" only the positions print.
//
// Data labels of base name "Kasse" read the head view, "Position" the position view. The address
// labels ("AdrName1" to "AdrName4", "AdrStrasse", "AdrOrt") show the head's address, empty name
// lines closed up; "AdrSteuernummer" shows the firm's tax number.

#include <QString>
#include <cstdint>
#include <functional>

#include "report/core/ReportPages.h"

class TVAccess;

namespace print {
class TWKQuickRep;
}

namespace cash {

struct TSalePrintSources {
  TVAccess* heads = nullptr;      // KSH
  TVAccess* positions = nullptr;  // KSP
  QString taxNumber;              // the firm's Steuernummer
  // Told the steps of the preparation (10, 20, 10, 20); unset: nothing is told.
  std::function<void(int step)> progress;
};

// Runs report (holder: an empty report for the run's bands) for the head stored at headPosition
// and puts the bands back afterwards. No pages when the head cannot be read or has no position.
print::TReportPages RunSaleDocument(print::TWKQuickRep& report, print::TWKQuickRep& holder,
                                    const TSalePrintSources& sources, uint32_t headPosition);

}  // namespace cash
