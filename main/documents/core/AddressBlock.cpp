/*
 * Rewrites a page header band in place, working from the records and texts in TAddressSources.
 * FillAddressBlock first reads the address and subject lines into arrays, then walks the elements
 * once, filling captions and adding up how far hidden lines let later ones move up. Further passes
 * bind fields to the address found, or unbind and hide the invoice contact fields, and the service
 * date comes last. The shifts rely on element order: the first address line and the first subject
 * line have to precede the others of their group. Positions change in place, so a second call on
 * the same band would move the lines again.
 */
#include "documents/core/AddressBlock.h"

#include <array>

#include "ConvertError.h"
#include "VAccess.h"
#include "report/core/WKLabel.h"

namespace print {

namespace {

// Longest text in characters: field texts and captions are cut to it, and a filled caption is cut
// again after the value goes in.
constexpr qsizetype kShortText = 255;

// The position is the subject number less one and matches the subject array filled from BETR1 to
// BETR5, so AdrBetreff3 is index 2.
const std::array<QString, 5> kSubjectNames = {
    QStringLiteral("AdrBetreff1"), QStringLiteral("AdrBetreff2"), QStringLiteral("AdrBetreff3"),
    QStringLiteral("AdrBetreff4"), QStringLiteral("AdrBetreff5")};

QString Text(const TVAccess* view, const char* field) {
  if (!view || !view->Active()) return {};
  return QString::fromStdString(view->FieldText(field)).left(kShortText);
}

// The view's own spelling of the field, compared in upper case; empty when it has none.
QString FieldOf(TVAccess* view, const QString& name) {
  if (!view || !view->Active()) return {};
  const QString wanted = name.toUpper();
  // The field index is state of the view that other code may rely on, so the search puts it back
  // afterwards. A negative index is not restored.
  const int current = view->FieldIndex();
  QString found;
  for (int i = 0; i < view->FieldCount() && found.isEmpty(); ++i) {
    view->SetFieldIndex(i);
    const QString field = QString::fromStdString(view->FieldName());
    if (field.toUpper() == wanted) found = field;
  }
  if (current >= 0) view->SetFieldIndex(current);
  return found;
}

int SubjectIndex(const QString& varName) {
  for (int i = 0; i < 5; ++i)
    if (varName == kSubjectNames[size_t(i)]) return i;
  return -1;
}

// What the data label prints from its record as things stand. A value that does not convert
// counts as printed: the label's own print step reports it.
bool PrintsEmpty(const TWKDBLabel& field) {
  // Printing fills the caption, so a copy is printed and the label on the band keeps its own.
  TWKDBLabel probe;
  probe.VAccess = field.VAccess;
  probe.VAFieldName = field.VAFieldName;
  probe.Datatype = field.Datatype;
  probe.Format = field.Format;
  probe.Caption = field.Caption;
  try {
    probe.Print();
  } catch (const EConvertError&) {
    return false;
  }
  return probe.Caption.isEmpty();
}

// The text label captioning a field: the nearest one left of it whose middle lies on its row.
TWKLabel* RowCaption(const TQRBand& band, const TQRPrintable& field) {
  TWKLabel* caption = nullptr;
  for (TQRPrintable* e : band.Elements()) {
    auto* label = dynamic_cast<TWKLabel*>(e);
    if (!label || e->size.left >= field.size.left) continue;
    // The middle decides, so labels and fields need not align exactly: a label at top 10 with
    // height 4 has its middle at 12 and belongs to a field reaching from 11 to 15.
    const double middle = e->size.top + e->size.height / 2;
    if (middle < field.size.top || middle > field.size.top + field.size.height) continue;
    if (!caption || e->size.left > caption->size.left) caption = label;
  }
  return caption;
}

// The service date is no line of its own when the document has none: neither the date nor its
// caption prints.
void HideEmptyServiceDate(TQRBand& band) {
  for (TQRPrintable* e : band.Elements()) {
    auto* field = dynamic_cast<TWKDBLabel*>(e);
    if (!field || field->VarName != u"AdrMontageDatum" || !PrintsEmpty(*field)) continue;
    field->Visible = false;
    // RowCaption gives nullptr when no text label stands on the row; then just the date is hidden.
    if (TWKLabel* caption = RowCaption(band, *field)) caption->Visible = false;
  }
}

}  // namespace

bool SubjectOverlaps(const TQRBand& band) {
  // The span starts at the first subject line and grows by the heights of the others, wherever
  // those stand. With a top of 40 and five lines of height 5 it runs from 40 to 65. The first line
  // sets bottom afresh, so it has to come before the others.
  double top = 0, bottom = 0;
  for (const TQRPrintable* e : band.Elements()) {
    const auto* field = dynamic_cast<const TWKDBLabel*>(e);
    if (!field) continue;
    const int i = SubjectIndex(field->VarName);
    if (i == 0) {
      top = e->size.top;
      bottom = e->size.top + e->size.height;
    } else if (i > 0) {
      bottom += e->size.height;
    }
  }
  if (top <= 0 || bottom <= 0) return false;
  for (const TQRPrintable* e : band.Elements()) {
    // Only an element lying wholly inside counts; one that crosses an edge of the span does not.
    const bool inside = e->size.top >= top && e->size.top + e->size.height <= bottom;
    if (!inside) continue;
    if (dynamic_cast<const TWKLabel*>(e)) return true;
    if (const auto* field = dynamic_cast<const TWKDBLabel*>(e);
        field && SubjectIndex(field->VarName) < 0)
      return true;
  }
  return false;
}

QString FillPlaceholder(const QString& caption, const TAddressSources& s) {
  const QString text = caption.left(kShortText);
  // For the caption Tel. +"FKT.Telefon"+ p is 5 and q is 18. The name is the 11 characters from
  // position 7, and 15 characters are removed before the value goes in at 5.
  const qsizetype p = text.indexOf(QStringLiteral("+\""));
  const qsizetype q = text.indexOf(QStringLiteral("\"+"));
  if (p < 0 || q < 0) return caption;
  // In +"+ the two marks share one quote and q is p + 1; the name is then empty, as it is when the
  // closing mark comes first, and the caption normally comes back unchanged.
  QString name = q > p + 1 ? text.mid(p + 2, q - p - 2) : QString();

  TVAccess* view = s.customer;
  bool customerPrefix = false;
  if (name.contains(u"ADR.")) {
    name = name.mid(4);
    view = s.address;
  } else if (name.contains(u"FKT.")) {
    name = name.mid(4);
    view = s.project;
  } else if (name.contains(u"DEB.")) {
    name = name.mid(4);
    customerPrefix = true;
  }
  const QString field = FieldOf(view, name);
  // FieldOf is also empty for a null or closed view, so the read below happens only on an open
  // one.
  if (field.isEmpty()) return caption;

  QString value = QString::fromStdString(view->FieldText(field.toStdString())).trimmed();
  // The document's own e-mail takes precedence over the customer's, but only for the "DEB." form;
  // a plain EMAIL still prints the customer's field.
  if (customerPrefix && name.toUpper() == u"EMAIL" && !s.documentEmail.isEmpty())
    value = s.documentEmail.trimmed();
  QString result = text;
  result.remove(p, q + 2 - p);
  result.insert(p, value);
  return result.left(kShortText);
}

void FillAddressBlock(TQRBand& band, const TAddressSources& s) {
  const bool found = s.invoiceAddressFound || s.projectAddressFound;
  std::array<QString, 6> address;
  static const char* const kAddressFields[] = {"Name1", "Name2",   "Name3",
                                               "Name4", "Strasse", "Ort"};
  static const char* const kHeadFields[] = {"Anrede",   "Bezeichn", "Branche",
                                            "Postfach", "Strasse",  "Ort"};
  for (size_t i = 0; i < address.size(); ++i)
    address[i] = found ? Text(s.address, kAddressFields[i]).trimmed()
                       : Text(s.project, kHeadFields[i]).trimmed();
  std::array<QString, 5> subject;
  for (size_t i = 0; i < subject.size(); ++i)
    subject[i] = Text(s.project, QStringLiteral("BETR%1").arg(i + 1).toLatin1().constData());

  // Measured before the loop, which moves the subject lines and would change the span.
  const bool overlap = SubjectOverlaps(band);
  double addressShift = 0, subjectShift = 0;
  for (TQRPrintable* e : band.Elements()) {
    if (auto* label = dynamic_cast<TWKLabel*>(e)) {
      label->Caption = FillPlaceholder(label->Caption, s);
      continue;
    }
    auto* field = dynamic_cast<TWKDBLabel*>(e);
    if (!field) continue;
    const QString& var = field->VarName;
    if (var == u"AdrSteuernummer") field->Caption = s.taxNumber;
    if (var == u"AdrPerEMail") {
      field->Caption = s.contactEmail;
      // Without a record the label keeps the caption just set.
      field->VAccess = nullptr;
    }
    if (var == u"AdrErwEMail") {
      field->Caption = s.documentEmail;
      field->VAccess = nullptr;
    }
    if (var == u"PerEMail") field->Caption = s.contactEmail;
    if (var == u"AdrName1") {
      // From here the shift adds up over the address lines. With lines of height 5 and names 2 and
      // 3 empty, name 4, the street and the town each move up by 10.
      addressShift = 0;
      if (address[0].isEmpty()) {
        field->Visible = false;
        addressShift += e->size.height;
      }
    }
    for (int i = 1; i < 4; ++i) {
      if (var != QStringLiteral("AdrName%1").arg(i + 1)) continue;
      if (!address[size_t(i)].isEmpty()) {
        e->size.top -= addressShift;
      } else {
        field->Visible = false;
        addressShift += e->size.height;
      }
    }
    // Street and town move up with the names but stay visible even when they are empty.
    if (var == u"AdrStrasse" || var == u"AdrOrt") e->size.top -= addressShift;

    // With an overlap, empty subject lines stay visible and in place; subjectShift stays 0, so the
    // band keeps its height too.
    if (overlap) continue;
    const int i = SubjectIndex(var);
    if (i == 0) subjectShift = 0;
    if (i < 0) continue;
    // A filled first subject takes neither branch and stays where it is, since nothing above it
    // can be hidden.
    if (i > 0 && !subject[size_t(i)].isEmpty()) {
      e->size.top -= subjectShift;
    } else if (subject[size_t(i)].isEmpty()) {
      field->Visible = false;
      subjectShift += e->size.height;
    }
  }
  // Only hidden subject lines shorten the band; the space freed by address lines stays at its full
  // height.
  band.size.height -= subjectShift;

  if (found) {
    struct Binding {
      const char* var;
      const char* field;
      // Set for the contact fields, which are bound only to an invoice address; a project address
      // supplies just the address lines.
      bool invoiceOnly;
    };
    static const Binding kBindings[] = {{"AdrName1", "Name1", false},
                                        {"AdrName2", "Name2", false},
                                        {"AdrName3", "Name3", false},
                                        {"AdrName4", "Name4", false},
                                        {"AdrStrasse", "Strasse", false},
                                        {"AdrOrt", "Ort", false},
                                        {"RechAnsprechpartner", "Ansprechpartner", true},
                                        {"RechTel", "Telefon", true},
                                        {"RechFax", "Fax", true},
                                        {"RechMobil", "Mobiltelefon", true}};
    for (TQRPrintable* e : band.Elements()) {
      auto* field = dynamic_cast<TWKDBLabel*>(e);
      if (!field) continue;
      for (const Binding& b : kBindings) {
        if (field->VarName != QLatin1String(b.var)) continue;
        if (b.invoiceOnly && !s.invoiceAddressFound) continue;
        field->VAFieldName = QLatin1String(b.field);
        field->VAccess = s.address;
      }
    }
  }
  // Also applies when a project address was found: the contact fields then have no source, so they
  // are unbound and hidden.
  if (!s.invoiceAddressFound) {
    for (TQRPrintable* e : band.Elements()) {
      auto* field = dynamic_cast<TWKDBLabel*>(e);
      if (!field) continue;
      const QString& var = field->VarName;
      if (var == u"RechAnsprechpartner" || var == u"RechTel" || var == u"RechFax" ||
          var == u"RechMobil") {
        field->VAFieldName.clear();
        field->VAccess = nullptr;
        field->Visible = false;
      }
    }
  }
  // Hides in place: nothing below the date moves up and the band keeps its height.
  HideEmptyServiceDate(band);
}

}  // namespace print
