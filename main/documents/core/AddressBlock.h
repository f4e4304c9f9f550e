#pragma once
// The address and subject fields of a document's page headers. Before a page header first prints,
// FillAddressBlock chooses where the address comes from (the invoice or project address the run
// found, else the address lines of the project head), fills one placeholder per text label, puts
// the tax number and the e-mail addresses into their fields, hides empty address and subject
// lines and moves the lines below them up, shortens the band by the hidden subject lines and binds
// the address fields to the address found. A service date ("AdrMontageDatum") that prints empty
// is hidden with the text label captioning it on its row. The changes stay on the band for the
// rest of the run.

#include <QString>

class TVAccess;

namespace print {

class TQRBand;

// What one call reads. A view left nullptr gives empty lines and fills no placeholder of its
// prefix.
struct TAddressSources {
  TVAccess* project = nullptr;   // the project head: address lines, subject lines, "FKT."
  TVAccess* address = nullptr;   // the invoice, project or other address found: "ADR."
  TVAccess* customer = nullptr;  // the customer: "DEB." and names without a prefix
  bool invoiceAddressFound = false;
  bool projectAddressFound = false;
  QString contactEmail;   // of the project's contact person
  QString documentEmail;  // the document's e-mail (the preview's mail recipient)
  QString taxNumber;      // the firm's
};

// A text or data label lies inside the span of the subject lines ("AdrBetreff1" and the heights
// of the four after it); the subject lines then stay where they are.
bool SubjectOverlaps(const TQRBand& band);

// The caption with its first placeholder (+"NAME"+, NAME optionally prefixed "ADR.", "FKT." or
// "DEB.") replaced by the field's trimmed value; unchanged when there is none or the view has no
// such field.
QString FillPlaceholder(const QString& caption, const TAddressSources& sources);

void FillAddressBlock(TQRBand& band, const TAddressSources& sources);

}  // namespace print
