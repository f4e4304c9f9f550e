/*
 * Turns the current project record and its related tables into a tree and display values, and
 * writes the user's changes back through the record buffer. One of the Show methods comes first:
 * it loads the record and sets number_, the key that the term filter, the address lookups and the
 * tree rely on. The setters then change only the buffer and refuse when readOnly_ is set. Save
 * sends the buffer to the file and afterwards carries out the address replacement that
 * TakeOverCustomer left pending. The views are shared cursors, so a lookup in one method moves the
 * position another method may have left.
 */
#include "projects/core/ExplorerData.h"

#include <QFileInfo>
#include <cmath>
#include <iterator>
#include <utility>

#include "BTRVErrors.h"
#include "BTRVTables.h"
#include "DocumentPaths.h"
#include "ExactFilter.h"
#include "VAccess.h"
#include "VAccessText.h"
#include "btrieve_api.h"
#include "projectdata/core/EditorState.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"

namespace projects {

namespace {

namespace st = btrieve::status;

constexpr int kPrefixWidth = 13;
constexpr int kCorrespondenceByProject = 4;
// Upper bound of the downward search in NextPaymentTermNumber; a term row with a higher number
// would not be found by it.
constexpr int kHighestTermNumber = 41;
// Loading and storing surcharges must use the same number of decimals, so both go through this
// constant.
constexpr int kSurchargeDecimals = 3;
constexpr int kDaysToSiteStart = 14;
// Day 0 of the day numbers in the records. DayNumberDate adds to it and DocumentDateChanged counts
// from it, so the two directions must share it.
const QDate kDayZero(1899, 12, 30);

using fields::Text;
using fields::Trimmed;

std::string Std(const QString& text) {
  return text.toStdString();
}

// A document line: the word padded to 13 characters, the date, two blanks, the number.
QString DocumentLine(const char* word, const QString& date, const QString& number) {
  // The padding keeps the dates of different lines in one column: "Angebot" gets 6 blanks,
  // "Rep.Rechnung" gets 1. A word longer than 13 characters is not cut and would push its date to
  // the right.
  return QString::fromUtf8(word).leftJustified(kPrefixWidth) + date + QStringLiteral("  ") + number;
}

// Position, file name and the missing flag keep their defaults; correspondence nodes need them and
// are therefore filled by hand in BuildOverviewTree.
ExplorerNode Node(QString text, ExplorerNodeKind kind, QString number = {}) {
  ExplorerNode node;
  node.text = std::move(text);
  node.kind = kind;
  node.number = std::move(number);
  return node;
}

ExplorerNode Group(const char* name) {
  return Node(QString::fromUtf8(name), ExplorerNodeKind::Group);
}

// A day number (days since 30.12.1899) as a date; empty for none.
QString DayNumberDate(double day, const char* format) {
  // The range test comes before the conversion to an integer, because NaN, infinity or a huge
  // value cannot be converted to qint64 meaningfully. Zero stands for no date.
  if (!std::isfinite(day) || day <= 0 || day > 3e6) return {};
  // The floor drops the time of day held in the fraction: 45000.75 becomes day 45000, shown as
  // 15.03.23 with the format dd.MM.yy.
  return kDayZero.addDays(qint64(std::floor(day))).toString(QString::fromLatin1(format));
}

// "dd.mm.yyyy" or "dd.mm.yy" as the record's date fields hold them; invalid when neither.
QDate ParseDate(const QString& text) {
  const QString t = text.trimmed();
  // The four-digit form is tried first, and a year read that way is kept as written, even one
  // before 2000.
  QDate date = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
  if (date.isValid()) return date;
  date = QDate::fromString(t, QStringLiteral("dd.MM.yy"));
  // Qt may read a two-digit year into the 1900s: "05.03.24" then gives 1924, which becomes 2024
  // here. Every two-digit year therefore ends up in 2000 or later.
  if (date.isValid() && date.year() < 2000) date = date.addYears(100);
  return date;
}

// Writes the two-digit form that ParseDate can read back; an invalid date gives an empty string.
QString ShortDate(const QDate& date) {
  return date.toString(QStringLiteral("dd.MM.yy"));
}

// Builds the name of a field that exists once per level: "FESTON" and 2 give "FESTON2".
std::string Level(const char* field, int level) {
  return field + std::to_string(level);
}

}  // namespace

QString BillingHeading(int documentKind) {
  if (documentKind >= kDownPaymentInvoice && documentKind <= kCreditNote)
    return QStringLiteral("Abweichende Rechnungsanschrift:");
  return QStringLiteral("Abweichende Rechnungsanschrift (nur Rechnung/Gutschrift):");
}

QString CalculationLevelText(const QString& aufEbene) {
  return QStringLiteral("Sie arbeiten in der ") + aufEbene.trimmed() +
         QStringLiteral(". Kalkulationsebene.");
}

PositionStepCheck CheckPositionStep(const QString& text) {
  bool isNumber = false;
  const int value = text.trimmed().toInt(&isNumber);
  // Empty or non-numeric text fails on isNumber, while 0 and 51 fail on the range; 1 and 50 are
  // accepted. A refusal hands back 1, the same value LeavePositionStep writes into the record.
  if (isNumber && value >= 1 && value <= 50) return {true, value, {}};
  return {false, 1, QStringLiteral("Schrittabstand der Positionen muss zwischen 1 und 50 liegen!")};
}

QString CustomerChangeQuestion() {
  return QStringLiteral(
      "Es ist eine erweiterte Adresse für das Projekt hinterlegt.\nWenn Sie die Kundenadresse "
      "ändern, hat dies Einfluss auf die erw. Adresse.\n\nMöchten Sie fortfahren?");
}

bool HighlightPaymentTermRow(int trNummer, bool selected) {
  return !selected && trNummer == 0;
}

QStringList InvoiceLineTexts(TVAccess& lines, const QString& number, int16_t* status) {
  QStringList texts;
  int n = 0;
  const int16_t result = ForEachInvoiceLine(lines, number, [&](TVAccess& line) {
    ++n;  // every line counts, whatever its kind
    // The amount is taken only when the field holds a double; any other kind of value is shown as
    // 0.00 EUR.
    const TFieldValue value = line.FieldValue("TEILBETRAG");
    const double* number = std::get_if<double>(&value);
    const double amount = number ? *number : 0;
    const QString tail = Trimmed(line, "REDATUM") + u' ' + Trimmed(line, "RECHNNR") + u' ' +
                         QString::fromStdString(vaccess_text::FormatFloat("0.00", amount)) +
                         QStringLiteral(" EUR");
    // A line of another kind adds no text but has used up its number: the kinds A, X, T give
    // "1.Abschlrechn." and "3.Teilrechn.". The final invoice is shown without a number.
    const QString kind = Trimmed(line, "R_ART");
    if (kind == u"A")
      texts << QString::number(n) + QStringLiteral(".Abschlrechn.: ") + tail;
    else if (kind == u"T")
      texts << QString::number(n) + QStringLiteral(".Teilrechn.: ") + tail;
    else if (kind == u"S")
      texts << QStringLiteral("Schlussrechnung: ") + tail;
    return true;
  });
  // Texts gathered before a failed read are still returned, so a caller that needs the complete
  // list has to look at the status.
  if (status) *status = result;
  return texts;
}

ExplorerData::ExplorerData(ExplorerViews views, ExplorerSettings settings)
    : views_(std::move(views)), settings_(std::move(settings)) {}

// ---- showing

int16_t ExplorerData::ShowProject(uint32_t position) {
  // Remembered before the read, so ProjectPosition answers the requested position even when the
  // first project is shown in its place.
  position_ = position;
  TVAccess& project = *views_.project;
  project.SetPosition(position);
  const int16_t status = project.GetDirect();
  if (status != 0) {
    // Only for information: a save would land in another project.
    project.GetFirst();
    // Only the failure sets the flag; a later successful read does not clear it, that takes
    // SetReadOnly.
    readOnly_ = true;
  }
  ApplyEmptyLevel();
  // Must follow the read and precede the calls below: RefreshExtendedAddress and FilterTerms both
  // search by number_ and would otherwise use the previous project's number.
  number_ = Trimmed(project, "KEY");
  surcharges_ = LoadSurcharges();
  RefreshExtendedAddress();
  FilterTerms();
  return status;
}

// Leaves position_ and readOnly_ as they are, and answers the status of the first-record read
// itself.
int16_t ExplorerData::ShowFirstProject() {
  const int16_t status = views_.project->GetFirst();
  ApplyEmptyLevel();
  number_ = Trimmed(*views_.project, "KEY");
  surcharges_ = LoadSurcharges();
  RefreshExtendedAddress();
  FilterTerms();
  return status;
}

void ExplorerData::ApplyEmptyLevel() {
  const QString level = Trimmed(*views_.project, "AUFEBENE");
  // Changes the buffer only; the file receives the level when Save updates the project. Both blank
  // and "0" count as no level.
  if (level.isEmpty() || level == u"0") views_.project->SetFieldValue("AUFEBENE", int64_t(1));
}

void ExplorerData::FilterTerms() {
  // A terms table that is absent or not open yet is passed over. NextPaymentTermNumber sets the
  // filter again before it searches.
  if (!views_.terms || !views_.terms->Active()) return;
  ApplyExactFilter(*views_.terms, ExactFilter("KommNr", Std(number_)));
}

// ---- overview tree

QString ExplorerData::DocumentFileName(const QString& textName) const {
  return ExpandDocumentPath(AddDocExtension(textName.trimmed()), settings_.rootDir,
                            settings_.pfad5);
}

QString ExplorerData::CorrespondenceFile(uint32_t position) const {
  if (!views_.correspondence) return {};
  TVAccess& doc = *views_.correspondence;
  // The position is the physical one that BuildOverviewTree stored in the node, so no key is
  // needed. The read moves the shared correspondence cursor.
  doc.SetPosition(position);
  if (doc.GetDirect() != 0) return {};
  const QString name = Trimmed(doc, "Textname");
  return name.isEmpty() ? QString() : DocumentFileName(name);
}

ExplorerNode ExplorerData::BuildOverviewTree() {
  const TVAccess& project = *views_.project;
  // Read again from the buffer, so the tree and every later lookup by number_ belong to the record
  // that is current now.
  number_ = Trimmed(project, "KEY");
  const QString date = Trimmed(project, "DATUM");
  const QString offer = Trimmed(project, "ANGEBOTSNR");
  const QString order = Trimmed(project, "AUFTRAGSNR");
  const QString invoice = Trimmed(project, "RECHNNR");
  const QString credit = Trimmed(project, "GUTSCHRNR");

  ExplorerNode root = Node(QStringLiteral("Projekt      ") + number_ + u' ' + date,
                           ExplorerNodeKind::Project, number_);
  // The commission line stands directly under the root, ahead of the groups, and only while the
  // project has no offer number.
  if (offer.isEmpty())
    root.children.push_back(
        Node(QStringLiteral("Kommission   ") + date, ExplorerNodeKind::Commission));

  ExplorerNode offers = Group("Angebot");
  if (!offer.isEmpty())
    offers.children.push_back(
        Node(DocumentLine("Angebot", date, offer), ExplorerNodeKind::Offer, offer));
  ExplorerNode orders = Group("Auftrag");
  if (!order.isEmpty())
    orders.children.push_back(
        Node(DocumentLine("Auftrag", date, order), ExplorerNodeKind::Order, order));

  ExplorerNode awards = Group("Ausschreibung");
  if (views_.awards) {
    TBTRVTable& heads = *views_.awards;
    bool open = heads.Active();
    // The table is opened on demand. If there is no opener or it fails, the group "Ausschreibung"
    // is still shown, but empty.
    if (!open && views_.openAwards) open = views_.openAwards(heads);
    if (open) {
      // Selects the index before the filter is set and the rows are walked, so the awards appear
      // in the order of the table's first index definition.
      heads.SetIndexName(heads.IndexDefs().FindNumber(0)->Name());
      ApplyExactFilter(heads, ExactFilter("KommNr", Std(number_)));
      for (heads.First(); !heads.Eof(); heads.Next()) {
        const QString ausNr =
            QString::fromStdString(heads.FieldByName("AusNr")->AsString()).trimmed();
        // A head without a number would give a node that cannot be identified, so it is left out
        // together with its winner.
        if (ausNr.isEmpty()) continue;
        QString text = QStringLiteral("AusNr.  ") + ausNr;
        const TField* datum = heads.FieldByName("Datum");
        // The null test comes first so that a missing date is never converted; the node then shows
        // the number alone.
        const QString day =
            datum->IsNull() ? QString() : DayNumberDate(datum->AsDateTime(), "dd.MM.yy");
        if (!day.isEmpty()) text += QStringLiteral("  ") + day;
        ExplorerNode award = Node(text, ExplorerNodeKind::Award, ausNr);
        const QString winner =
            QString::fromStdString(heads.FieldByName("Zuschlag")->AsString()).trimmed();
        if (!winner.isEmpty())
          award.children.push_back(Node(QStringLiteral("Zuschlag für Kreditor ") + winner,
                                        ExplorerNodeKind::AwardWinner, winner));
        awards.children.push_back(std::move(award));
      }
    }
  }

  ExplorerNode site = Group("Baustelle");
  for (const char* child : {"Lieferschein", "Bestellung", "Retouren", "Abnahmen"})
    site.children.push_back(Group(child));

  ExplorerNode invoices = Group("Rechnung");
  // Cleared first so that without a lines view the list does not keep the texts of the project
  // shown before.
  invoiceLines_.clear();
  if (views_.lines) invoiceLines_ = InvoiceLineTexts(*views_.lines, number_);
  if (!invoice.isEmpty()) {
    // The first match decides. "r" in KENNZ gives a repair invoice whatever TRECHNR holds;
    // otherwise a TRECHNR below 2, which includes blank or non-numeric text read as 0, gives one
    // plain invoice. With TRECHNR 3 and two line texts, two line nodes appear, both carrying the
    // project's invoice number; without texts one partial invoice stands in for them.
    if (Trimmed(project, "KENNZ") == u"r") {
      invoices.children.push_back(Node(DocumentLine("Rep.Rechnung", date, invoice),
                                       ExplorerNodeKind::RepairInvoice, invoice));
    } else if (Trimmed(project, "TRECHNR").toInt() < 2) {
      invoices.children.push_back(
          Node(DocumentLine("Rechnung", date, invoice), ExplorerNodeKind::Invoice, invoice));
    } else if (!invoiceLines_.isEmpty()) {
      for (const QString& line : invoiceLines_)
        invoices.children.push_back(Node(line, ExplorerNodeKind::InvoiceLine, invoice));
    } else {
      invoices.children.push_back(Node(DocumentLine("Teilrechnung", date, invoice),
                                       ExplorerNodeKind::PartialInvoice, invoice));
    }
  }
  if (!credit.isEmpty())
    invoices.children.push_back(
        Node(DocumentLine("Gutschrift", date, credit), ExplorerNodeKind::CreditNote, credit));

  ExplorerNode letters = Group("Korrespondenz");
  if (views_.correspondence) {
    TVAccess& doc = *views_.correspondence;
    doc.SetIndexNumber(kCorrespondenceByProject);
    // The old buffer content must go before the key is set, or leftovers in other key fields would
    // shift the starting point of the search.
    doc.Clear();
    doc.SetFieldValue("Kommnr", Std(ProjectKey(number_)));
    for (int16_t status = doc.GetGreaterOrEqual(); status == 0; status = doc.GetNext()) {
      // The search lands on the first key at or after the project's, which may already belong to
      // another project, and reading on also runs past the last letter. The comparison ends the
      // walk in both cases.
      if (Trimmed(doc, "Kommnr") != number_) break;
      const QString name = Trimmed(doc, "Textname");
      // Skipping still runs the loop's GetNext, so a record without a file name does not stop the
      // walk.
      if (name.isEmpty()) continue;
      ExplorerNode node;
      node.kind = ExplorerNodeKind::Correspondence;
      node.position = doc.Position();
      node.fileName = DocumentFileName(name);
      // A folder of that name also counts as missing, since only a regular file passes the test.
      node.fileMissing = !QFileInfo(node.fileName).isFile();
      node.text = (node.fileMissing ? QStringLiteral("!!! ") : QString()) +
                  QStringLiteral("Dokument: \"") +
                  StripDocumentPath(node.fileName, settings_.pfad5) + QStringLiteral("\" ") +
                  Trimmed(doc, "Kategorie") + u' ' +
                  DayNumberDate(Trimmed(doc, "datum").toDouble(), "dd.MM.yyyy") + u' ' +
                  Trimmed(doc, "betr1");
      letters.children.push_back(std::move(node));
    }
  }

  // The groups are moved in only now, when all are filled; the order of this list is their order
  // in the tree, and a group without entries still appears.
  for (ExplorerNode* group : {&offers, &orders, &awards, &site, &invoices, &letters})
    root.children.push_back(std::move(*group));
  root.children.push_back(Group("Zeichnung"));
  return root;
}

// ---- non-bound controls and the surcharge table

OuterFields ExplorerData::LoadOuterFields(const OuterFields& current) const {
  const TVAccess& project = *views_.project;
  OuterFields fields;
  fields.billingKind = Trimmed(project, "Netto_vor0104").toInt();
  // Only "0" means unit prices. WriteOuterFields stores 0 or 4, but any other value read here also
  // counts as separate wage and material.
  fields.unitPrices = Trimmed(project, "DRSTAT") == u"0";
  const QString security = Trimmed(project, "SH_BR_NE");
  // Blank or unknown values become None, which WriteOuterFields does not write back.
  fields.security = security == u"1"   ? SecurityBase::Gross
                    : security == u"0" ? SecurityBase::Net
                    : security == u"3" ? SecurityBase::Guarantee
                                       : SecurityBase::None;
  fields.guaranteeEnabled = fields.security == SecurityBase::Guarantee;
  fields.cumulative = fields::Flag(project, "VOB_RECHN");
  for (int level = 1; level <= 3; ++level)
    fields.fixedPrice[size_t(level - 1)] =
        current.fixedPrice[size_t(level - 1)] || fields::Flag(project, Level("FESTON", level));
  return fields;
}

bool ExplorerData::WriteOuterFields(OuterFields& fields) {
  if (readOnly_) return false;
  TVAccess& project = *views_.project;
  project.SetFieldValue("VOB_RECHN", fields.cumulative);
  // Recomputed from the chosen base, so whatever the caller passed in this member is ignored.
  fields.guaranteeEnabled = false;
  // None matches no branch and leaves SH_BR_NE as it stands in the buffer. The billing kind is not
  // written by this method either; WriteBillingKind stores it.
  if (fields.security == SecurityBase::Net) {
    project.SetFieldValue("SH_BR_NE", int64_t(0));
  } else if (fields.security == SecurityBase::Gross) {
    project.SetFieldValue("SH_BR_NE", int64_t(1));
  } else if (fields.security == SecurityBase::Guarantee) {
    project.SetFieldValue("SH_BR_NE", int64_t(3));
    fields.guaranteeEnabled = true;
  }
  project.SetFieldValue("DRSTAT", int64_t(fields.unitPrices ? 0 : 4));
  for (int level = 1; level <= 3; ++level)
    project.SetFieldValue(Level("FESTON", level), fields.fixedPrice[size_t(level - 1)]);
  return true;
}

bool ExplorerData::WriteBillingKind(int index) {
  if (readOnly_) return false;
  TVAccess& project = *views_.project;
  project.SetFieldValue("Netto_vor0104", int64_t(index));
  // Only kind 1 touches the tax rates. Switching back to another kind does not restore the rates
  // that were set to zero.
  if (index == 1) {
    project.SetFieldValue("MWST", 0.0);
    project.SetFieldValue("MwSt7", 0.0);
  }
  return true;
}

SurchargeTable ExplorerData::LoadSurcharges() const {
  // The qualification is needed: inside the class the plain name finds this member, which hides
  // the free function of the same name.
  return projects::LoadSurcharges(*views_.project, kSurchargeDecimals);
}

// Writes into the project buffer only, without touching surcharges_ or the file; Save calls it
// with surcharges_ just before the update.
bool ExplorerData::StoreSurcharges(const SurchargeTable& table) {
  if (readOnly_) return false;
  projects::StoreSurcharges(*views_.project, table, kSurchargeDecimals);
  return true;
}

// ---- wages, dates, step

double ExplorerData::WageChanged(double net, double percent, double value) {
  // Set on every call, even when the gross wage comes out the same; it is cleared only through
  // SetCalcValuesChanged.
  calcValuesChanged_ = true;
  return GrossWage(net, percent, value);
}

bool ExplorerData::DocumentDateChanged(const QDate& today) {
  if (readOnly_) return false;
  TVAccess& project = *views_.project;
  // Depends on today and not on the document date, so it is done before the date is parsed and
  // happens even when DATUM is unreadable.
  if (Trimmed(project, "FAELLIG").isEmpty())
    project.SetFieldValue("FAELLIG", Std(ShortDate(today)));
  const QDate date = ParseDate(Text(project, "DATUM"));
  if (!date.isValid()) return true;
  // With DATUM 01.03.24 the start is 15.03.24: BAUBEGIN gets that text and BuergVonDate the day
  // number 45366. Values already present are kept.
  const QDate start = date.addDays(kDaysToSiteStart);
  if (Trimmed(project, "BAUBEGIN").isEmpty())
    project.SetFieldValue("BAUBEGIN", Std(ShortDate(start)));
  const TFieldValue guarantee = project.FieldValue("BuergVonDate");
  const double* day = std::get_if<double>(&guarantee);
  // A field without a double counts as empty, like 0. The date is stored as a day number here,
  // unlike the two text dates above.
  if (!day || *day == 0) project.SetFieldValue("BuergVonDate", double(kDayZero.daysTo(start)));
  return true;
}

bool ExplorerData::FollowUpPassed(const QDate& today) const {
  const QDate date = ParseDate(Text(*views_.project, "FAELLIG"));
  // A follow-up due today has not passed, and a blank or unreadable date never counts as passed.
  return date.isValid() && date < today;
}

bool ExplorerData::FollowUpDaysChanged(int days, const QDate& today) {
  if (readOnly_) return false;
  // Replaces any date already there, unlike DocumentDateChanged, which fills only an empty one.
  // With 0 days the follow-up falls on today.
  views_.project->SetFieldValue("FAELLIG", Std(ShortDate(today.addDays(days))));
  return true;
}

PositionStepCheck ExplorerData::LeavePositionStep(const QString& text) {
  const PositionStepCheck check = CheckPositionStep(text);
  // The correction goes into the buffer only when writing is allowed; the refusal and its message
  // are answered in read-only mode too.
  if (!check.ok && !readOnly_) views_.project->SetFieldValue("PosAbstand", int64_t(1));
  return check;
}

// ---- addresses

ExtendedAddressState ExplorerData::RefreshExtendedAddress() {
  // Starts from false, so without an address view, or after any status other than 0, the project
  // counts as having no extended address.
  extendedExists_ = false;
  if (views_.addresses) {
    TVAccess& addresses = *views_.addresses;
    addresses.SetIndexNumber(0);
    addresses.Clear();
    // The project's own address is filed under the project number with "P" and the accounting
    // client. The records "e", "R" and "A" used elsewhere in this class are filed under the
    // customer account, so the two kinds of key must not be mixed.
    addresses.SetFieldValue("Konto", Std(number_));
    addresses.SetFieldValue("KZ", std::string("P"));
    addresses.SetFieldValue("Index", int64_t(settings_.fibuMandant));
    extendedExists_ = addresses.GetEqual() == 0;
  }
  ExtendedAddressState state;
  state.exists = extendedExists_;
  state.hint = extendedExists_ ? QStringLiteral(
                                     "Eine erweiterte Adresse für das Projekt ist vorhanden. "
                                     "Klicken Sie hier, um diese zu bearbeiten.")
                               : QStringLiteral(
                                     "Es ist keine erweiterte Adresse für das Projekt hinterlegt. "
                                     "Klicken Sie hier, um eine anzulegen.");
  return state;
}

TADRLongRecord ExplorerData::ProjectAddressPreset(const QString& customerAccount,
                                                  const QStringList& lines) const {
  TADRLongRecord record;
  record.Reference = customerAccount;
  QString* const fields[] = {&record.Name1, &record.Name2,   &record.Name3,
                             &record.Name4, &record.Strasse, &record.Ort};
  // Stops at the shorter of the two lists: missing lines leave their fields at the default, and
  // lines beyond the sixth are ignored.
  for (qsizetype i = 0; i < qsizetype(std::size(fields)) && i < lines.size(); ++i)
    *fields[i] = lines[i];
  if (!views_.addresses) return record;
  TVAccess& addresses = *views_.addresses;
  addresses.SetIndexNumber(0);
  addresses.Clear();
  addresses.SetFieldValue("Konto", Std(customerAccount.trimmed()));
  addresses.SetFieldValue("KZ", std::string("e"));
  addresses.SetFieldValue("Index", int64_t(0));
  // A failed search is no error here; the preset is then returned without e-mail and homepage.
  if (addresses.GetEqual() == 0) {
    record.Email = Trimmed(addresses, "Email");
    record.Homepage = Trimmed(addresses, "Homepage");
  }
  return record;
}

BillingDisplay ExplorerData::Billing() const {
  BillingDisplay display;
  // Blank or non-numeric text reads as 0 and so means that no billing address was chosen.
  const int index = Trimmed(*views_.project, "RecAnsch").toInt();
  if (index == 0) {
    display.label = QStringLiteral("Es wurde keine abweichende Rechnungsanschrift angegeben.");
    return display;
  }
  display.clearEnabled = true;
  // Preset to not found, so a missing address view takes the same path as a failed search.
  // Clearing stays enabled there, letting the user drop a reference that leads nowhere.
  int16_t status = st::kKeyNotFound;
  if (views_.addresses) {
    TVAccess& addresses = *views_.addresses;
    addresses.SetIndexNumber(0);
    addresses.Clear();
    addresses.SetFieldValue("Konto", Std(Trimmed(*views_.project, "KONTO")));
    addresses.SetFieldValue("KZ", std::string("R"));
    addresses.SetFieldValue("Index", int64_t(index));
    status = addresses.GetEqual();
  }
  if (status != 0) {
    display.state = BillingDisplay::State::NotFound;
    display.label = QStringLiteral("Die abweichende Rechnungsanschrift wurde nicht gefunden.");
    display.labelRed = true;
    return display;
  }
  display.state = BillingDisplay::State::Found;
  display.textVisible = true;
  QStringList lines;
  for (const char* field : {"Name1", "Name2", "Name3", "Name4", "Strasse", "Ort"}) {
    const QString line = Trimmed(*views_.addresses, field);
    if (!line.isEmpty()) lines << line;
  }
  display.text = lines.join(u'\n');
  return display;
}

bool ExplorerData::SetBillingAddress(int index) {
  if (readOnly_) return false;
  views_.project->SetFieldValue("RecAnsch", int64_t(index));
  return true;
}

bool ExplorerData::TakeOverCustomer(const TVAccess& customers) {
  if (readOnly_) return false;
  TVAccess& project = *views_.project;
  const std::pair<const char*, const char*> fields[] = {
      {"KUNDENKEY", "Key"},     {"KONTO", "Konto"},     {"ANREDE", "Anrede"},
      {"BEZEICHN", "Bezeichn"}, {"BRANCHE", "Branche"}, {"POSTFACH", "Postfach"},
      {"STRASSE", "Strasse"},   {"ORT", "Ort"},
  };
  for (const auto& [to, from] : fields) project.SetFieldValue(to, customers.FieldText(from));
  const QString group = Trimmed(customers, "Prgruppe");
  // A blank or "0" price group leaves the project's three FESTGR fields untouched; any other group
  // goes to all three levels.
  if (!group.isEmpty() && group != u"0")
    for (int level = 1; level <= 3; ++level)
      project.SetFieldValue(Level("FESTGR", level), int64_t(group.toInt()));
  project.SetFieldValue("REC_KOPIE", customers.FieldText("Rec_Kopie"));
  // The extended project address follows the customer only when the project is saved.
  pendingAddress_ = Trimmed(customers, "Konto");
  return true;
}

// Runs after the project update in Save. It removes the project's "P" record, reads the customer's
// "A" record and inserts that under the project's key. A customer without an "A" record is a
// success with status 0, and the project then has no extended address.
int16_t ExplorerData::ReplaceExtendedAddress(const QString& customerAccount) {
  if (!views_.addresses) return 0;
  TVAccess& addresses = *views_.addresses;
  addresses.SetIndexNumber(0);
  addresses.Clear();
  addresses.SetFieldValue("Konto", Std(number_));
  addresses.SetFieldValue("KZ", std::string("P"));
  addresses.SetFieldValue("Index", int64_t(settings_.fibuMandant));
  // Delete works on the current record, so the old address has to be found first. Not finding one
  // is normal and leads on to the copy; any other status ends the replacement.
  int16_t status = addresses.GetEqual();
  if (status == 0) {
    status = addresses.Delete();
    if (status != 0) return status;
  } else if (status != st::kKeyNotFound) {
    return status;
  }
  addresses.Clear();
  addresses.SetFieldValue("Konto", Std(customerAccount));
  addresses.SetFieldValue("KZ", std::string("A"));
  addresses.SetFieldValue("Index", int64_t(0));
  status = addresses.GetEqual();
  if (status == st::kKeyNotFound) return 0;
  if (status != 0) return status;
  // The buffer still holds the whole "A" record. Changing just these three fields keeps the rest
  // of the address, and Insert adds it as a new record, so the customer's own stays in place.
  addresses.SetFieldValue("Konto", Std(number_));
  addresses.SetFieldValue("KZ", std::string("P"));
  addresses.SetFieldValue("Index", int64_t(settings_.fibuMandant));
  return addresses.Insert();
}

// ---- payment terms

std::optional<int> ExplorerData::NextPaymentTermNumber() {
  if (readOnly_ || !views_.terms) return std::nullopt;
  TBTRVTable& terms = *views_.terms;
  try {
    FilterTerms();
    terms.SetIndexName(terms.IndexDefs().FindNumber(0)->Name());
    // Downward from (project, 41); a row of another project is passed over by the filter.
    if (terms.SeekKey(btrieve::op::kGetLessOrEqual,
                      {Std(ProjectKey(number_)), int64_t(kHighestTermNumber)}, 1)) {
      // The seek goes to the highest number at or below 41: with rows 1, 2 and 3 it finds 3, and
      // the new row gets 4.
      lastTermNumber_ = terms.FieldByName("TRNummer")->AsInteger();
    } else if (terms.Status() != 0 && terms.Status() != st::kKeyNotFound &&
               terms.Status() != st::kEndOfFile) {
      // With -1 the next number comes out as 0, the value that HighlightPaymentTermRow marks with
      // a colour. An exception below leads to the same result.
      lastTermNumber_ = -1;
    }
  } catch (const EBTRVException&) {
    lastTermNumber_ = -1;
  }
  return lastTermNumber_ + 1;
}

bool ExplorerData::FillNewPaymentTerm(TBTRVTable& terms) {
  if (readOnly_) return false;
  terms.FieldByName("KommNr")->SetAsString(Std(number_));
  terms.FieldByName("Konto")->SetAsString(Std(Trimmed(*views_.project, "KONTO")));
  // Repeats the sum NextPaymentTermNumber returned, so that method has to run before the row is
  // filled and lastTermNumber_ must not change in between.
  terms.FieldByName("TRNummer")->SetAsInteger(lastTermNumber_ + 1);
  return true;
}

void ExplorerData::PaymentTermDone() {
  // Eof and Bof both true means the table has no rows, so there is no current row to read a number
  // from.
  if (!views_.terms || !views_.terms->Active() || (views_.terms->Eof() && views_.terms->Bof()))
    return;
  lastTermNumber_ = views_.terms->FieldByName("TRNummer")->AsInteger();
}

// ---- save

ExplorerSaveResult ExplorerData::Save() {
  ExplorerSaveResult result;
  if (readOnly_) {
    result.status = -1;
    return result;
  }
  const auto failed = [](int16_t status) {
    return QStringLiteral("Daten konnten nicht gespeichert werden (") + QString::number(status) +
           QStringLiteral(").");
  };
  // An open edit of a term row is posted first. If that fails, the save ends before the project
  // buffer or file is touched.
  if (views_.terms && (views_.terms->State() == TDataSetState::dsEdit ||
                       views_.terms->State() == TDataSetState::dsInsert)) {
    try {
      views_.terms->Post();
    } catch (const EBTRVException&) {
      // An exception may come with status 0, which would look like success; -1 makes Ok() answer
      // false.
      result.status = views_.terms->Status() != 0 ? views_.terms->Status() : int16_t(-1);
      result.message = failed(result.status);
      return result;
    }
  }
  // Must come before the update, because the surcharges edited in the window reach the record
  // buffer only here.
  StoreSurcharges(surcharges_);
  result.status = views_.project->Update();
  if (result.status != 0) {
    result.message = failed(result.status);
    return result;
  }
  // Reached only after a successful update. A failed one returns earlier and keeps the replacement
  // pending for the next attempt.
  if (pendingAddress_) {
    result.addressStatus = ReplaceExtendedAddress(*pendingAddress_);
    if (result.addressStatus != 0)
      result.message = QStringLiteral("Erweiterte Projektadresse konnte nicht gespeichert werden.");
    // Dropped even when the replacement failed, so the next save does not repeat it. The refresh
    // below then looks up whether the project has an extended address now.
    pendingAddress_.reset();
    RefreshExtendedAddress();
  }
  return result;
}

void ExplorerData::Close() {
  // Buffer changes are not undone here; only the replacement waiting for a save is forgotten.
  pendingAddress_.reset();
}

}  // namespace projects
