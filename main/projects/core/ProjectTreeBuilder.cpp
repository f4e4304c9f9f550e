/*
 * Turns project records and the records that hang on them into a tree of display lines under a
 * customer root. The three Build methods place the shared project view on a record and hand over
 * to ProjectNode, which appends the children in display order. The helpers read whatever record
 * that view stands on, so nothing may move it while a node is being built. The variant decides
 * which lines appear and how documents are named. Building can also write: a booked down payment
 * without its marker gets one, and a failure there is reported in the tree while the build goes
 * on.
 */
#include "projects/core/ProjectTreeBuilder.h"

#include <QFileInfo>
#include <cmath>

#include "BTRVTables.h"
#include "DocumentPaths.h"
#include "ExactFilter.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/core/DocumentTree.h"

namespace projects {

namespace {

namespace st = btrieve::status;
using Kind = ProjectTreeNodeKind;

// Index numbers for SetIndexNumber; they must match the key order of the respective files, since
// the walks below rely on the sorting of these keys.
constexpr int kProjectByCustomer = 5;
constexpr int kInvoiceKey = 3;
constexpr int kDocumentsByProject = 4;
constexpr int kOrderHeadByNumber = 0;
constexpr int kOrderHeadByProject = 1;
// BuildCustomer compares no more than this many characters of the joined customer key.
constexpr int kCustomerKeyLength = 40;
constexpr int kSignificantDigits = 10;

using fields::Text;
using fields::Trimmed;

// A record locked elsewhere counts as read, so a walk over a key range does not break off at a
// project or document that another station is holding.
bool Readable(int16_t status) {
  return status == 0 || status == st::kRecordLocked;
}

// A position of 0 stands for a line without a record position of its own; such lines are
// identified by other members, for instance awardNumber or file.
ProjectTreeNode Node(Kind kind, QString text, uint32_t position = 0, int partialNumber = 0) {
  ProjectTreeNode node;
  node.kind = kind;
  node.text = std::move(text);
  node.position = position;
  node.partialNumber = partialNumber;
  return node;
}

// The amount of a payment line: fixed point, two decimals, the German separator, no thousands
// separators, at most 10 significant digits.
QString Amount(double value) {
  // The digits before the decimal point decide how many decimals survive the first rounding:
  // 123456789.126 has 9, so the scale is 10 and the result "123456789,10", while 1234567.891 gives
  // "1234567,89". Zero and non-finite values skip this, because their logarithm cannot be turned
  // into a digit count.
  if (value != 0 && std::isfinite(value)) {
    const int digits = int(std::floor(std::log10(std::fabs(value)))) + 1;
    const double scale = std::pow(10.0, kSignificantDigits - digits);
    if (digits < kSignificantDigits) value = std::round(value * scale) / scale;
  }
  return QString::number(value, 'f', 2).replace(u'.', u',');
}

QString TableText(const TBTRVTable& table, const char* field) {
  const TField* f = table.FieldByName(field);
  return f ? QString::fromStdString(f->AsString()) : QString();
}

// A field the table does not have counts as null, so callers may test with this before they use
// FieldByName without a check.
bool TableNull(const TBTRVTable& table, const char* field) {
  const TField* f = table.FieldByName(field);
  return !f || f->IsNull();
}

// The unbooked line of that text, or null.
ProjectTreeNode* LineOf(std::vector<ProjectTreeNode>& lines, const QString& text) {
  // The match is on the whole text. The pointer leads into the vector and is valid only until the
  // next push_back, so callers use it at once.
  for (ProjectTreeNode& line : lines)
    if (line.text == text) return &line;
  return nullptr;
}

}  // namespace

QString ProjectNotFoundMessage() {
  return QStringLiteral("Projekt nicht gefunden!");
}

QString PartialInvoicesHint() {
  return QStringLiteral("Teilrechnungen nicht verbucht! Es kann nur die letzte angezeigt werden!");
}

QString TreeHint() {
  return QStringLiteral("Doppelklick = Projektanzeige! Baummenü = rechte Maustaste!");
}

QString MarkerFailedMessage(int number, int16_t status) {
  return QStringLiteral(
             "Die Abschlagsrechnung %1 konnte nicht als solche vermerkt werden "
             "(Status %2).\nSie wird trotzdem angezeigt.")
      .arg(number)
      .arg(status);
}

// The project, text and lines views are used without a null check and must be set; orderHeads,
// awards and documents may be null, which leaves out their lines. The views must outlive the
// builder.
ProjectTreeBuilder::ProjectTreeBuilder(const ProjectTreeViews& views, ProjectTreeSettings settings,
                                       ProjectTreeVariant variant)
    : views_(views), settings_(std::move(settings)), variant_(variant) {}

// Reads the record the project view stands on, so it may be called only after a successful read.
QString ProjectTreeBuilder::CustomerText() const {
  const TVAccess& project = *views_.project;
  return Trimmed(project, "ANREDE") + u' ' + Trimmed(project, "BEZEICHN") + u' ' +
         Trimmed(project, "BRANCHE");
}

ProjectTree ProjectTreeBuilder::BuildAt(int keyNumber, uint32_t position,
                                        const QString& lastInvoiceProject) {
  TVAccess& project = *views_.project;
  ProjectTree tree;
  project.Clear();
  project.SetIndexNumber(keyNumber);
  project.SetPosition(position);
  tree.status = project.GetDirect();
  // Only an access through the invoice key has a second chance: when the position no longer leads
  // to a project, the number passed by the caller is read instead, and its status replaces the
  // first one. With other keys, or a blank number, the first failure is returned.
  if (!tree.Found() && keyNumber == kInvoiceKey && !lastInvoiceProject.trimmed().isEmpty())
    tree.status = ReadProject(project, lastInvoiceProject);
  if (!tree.Found()) return tree;
  ProjectTreeNode root = Node(Kind::kCustomer, CustomerText());
  AddProject(root, tree);
  tree.roots.push_back(std::move(root));
  return tree;
}

ProjectTree ProjectTreeBuilder::BuildForNumber(const QString& projectNumber) {
  ProjectTree tree;
  tree.status = ReadProject(*views_.project, projectNumber);
  if (!tree.Found()) return tree;
  ProjectTreeNode root = Node(Kind::kCustomer, CustomerText());
  AddProject(root, tree);
  tree.roots.push_back(std::move(root));
  return tree;
}

ProjectTree ProjectTreeBuilder::BuildCustomer(uint32_t position, const QString& customerKey) {
  TVAccess& project = *views_.project;
  ProjectTree tree;
  // The index is chosen before GetDirect because the direct read also sets the place in that key
  // from which GetNext goes on.
  project.SetIndexNumber(kProjectByCustomer);
  project.Clear();
  project.SetPosition(position);
  tree.status = project.GetDirect();
  if (!tree.Found()) return tree;
  const QString konto = Trimmed(project, "KONTO");
  const QString kunde = Trimmed(project, "KUNDENKEY");
  // Guards against a position that now belongs to another customer. KONTO and KUNDENKEY are joined
  // without a separator: "10001" and "MEIER" must match a customerKey of "10001MEIER". A mismatch
  // is reported like a record that was not found.
  if ((konto + kunde).left(kCustomerKeyLength) != customerKey.left(kCustomerKeyLength)) {
    tree.status = st::kKeyNotFound;
    return tree;
  }
  ProjectTreeNode root = Node(Kind::kCustomer, CustomerText());
  // The first pass uses the record already read above. The walk only goes forward, so position has
  // to be the customer's first entry in this key if the tree is to hold all the projects.
  for (int16_t status = tree.status; Readable(status); status = project.GetNext()) {
    // A new KUNDENKEY ends the range, whereas a different KONTO is merely skipped, since further
    // projects of this account may follow under the same KUNDENKEY.
    if (Trimmed(project, "KUNDENKEY") != kunde) break;
    if (Trimmed(project, "KONTO") == konto) AddProject(root, tree);
  }
  tree.roots.push_back(std::move(root));
  return tree;
}

void ProjectTreeBuilder::AddProject(ProjectTreeNode& root, ProjectTree& tree) {
  root.children.push_back(ProjectNode(tree));
}

ProjectTreeNode ProjectTreeBuilder::ProjectNode(ProjectTree& tree) {
  const TVAccess& project = *views_.project;
  // Children that stand for a part of the project record carry this position too, so they lead
  // back to the same record.
  const uint32_t position = project.Position();
  const QString datum = Text(project, "DATUM");
  ProjectTreeNode node = Node(Kind::kProject,
                              QStringLiteral("Projekt      ") + Text(project, "KEY") + u' ' +
                                  datum + QStringLiteral("  ") + Text(project, "BETR1"),
                              position);

  const QString offer = Text(project, "ANGEBOTSNR");
  // A project without an offer number shows a commission line with the project date in its place,
  // so one of the two is present in every project node.
  if (!offer.trimmed().isEmpty()) {
    node.children.push_back(Node(Kind::kOffer,
                                 QStringLiteral("Angebot      ") +
                                     DayNumberDate(fields::Real(project, "AngDate")) +
                                     QStringLiteral("  ") + offer,
                                 position));
  } else {
    node.children.push_back(
        Node(Kind::kCommission, QStringLiteral("Kommission   ") + datum, position));
  }

  const QString order = Text(project, "AUFTRAGSNR");
  if (!order.trimmed().isEmpty()) {
    node.children.push_back(Node(Kind::kOrder,
                                 QStringLiteral("Auftrag      ") +
                                     DayNumberDate(fields::Real(project, "AuftrDate")) +
                                     QStringLiteral("  ") + order,
                                 position));
    if (StepProgress) StepProgress();
  }

  const QString invoiceDate = DayNumberDate(fields::Real(project, "RechDate"));
  // In the tree window this line replaces the ordinary invoice lines, because AddInvoices returns
  // at once for this KENNZ; the overview still goes through them.
  if (Trimmed(project, "KENNZ") == u"r")
    node.children.push_back(Node(Kind::kRepairInvoice,
                                 QStringLiteral("Rep.Rechnung ") + invoiceDate +
                                     QStringLiteral("  ") + Text(project, "RECHNNR"),
                                 position));

  AddInvoices(node, tree);

  const QString credit = Text(project, "GUTSCHRNR");
  if (!credit.trimmed().isEmpty())
    node.children.push_back(Node(Kind::kCreditNote,
                                 QStringLiteral("Gutschrift   ") +
                                     DayNumberDate(fields::Real(project, "GutschrDate")) +
                                     QStringLiteral("  ") + credit,
                                 position));

  if (variant_ == ProjectTreeVariant::kOverview) {
    const QString delivery = Text(project, "LIEFNR");
    if (!delivery.trimmed().isEmpty())
      node.children.push_back(Node(Kind::kDeliveryNote, QStringLiteral("Lieferschein ") + datum +
                                                            QStringLiteral("  ") + delivery));
  }
  AddPurchaseOrders(node);
  if (variant_ == ProjectTreeVariant::kOverview) AddAwards(node);
  AddDocuments(node);
  return node;
}

// Chooses between one plain invoice line and the list of partial invoices by the counter TRECHNR:
// up to 1 there are no partial invoices, above that BuildPartialInvoiceList supplies the lines.
void ProjectTreeBuilder::AddInvoices(ProjectTreeNode& node, ProjectTree& tree) {
  const TVAccess& project = *views_.project;
  const QString rechnNr = Text(project, "RECHNNR");
  const QString invoiceDate = DayNumberDate(fields::Real(project, "RechDate"));
  const int n = int(fields::Whole(project, "TRECHNR"));
  const ProjectTreeNode invoice =
      Node(Kind::kInvoice,
           QStringLiteral("Rechnung     ") + invoiceDate + QStringLiteral("  ") + rechnNr,
           node.position);

  const bool window = variant_ == ProjectTreeVariant::kTreeWindow;
  if (window && (rechnNr.trimmed().isEmpty() || Trimmed(project, "KENNZ") == u"r")) return;
  if (n <= 1) {
    // The tree window has already returned for a blank invoice number and shows the line even
    // without a date; the overview requires both date and number.
    if (window || (!invoiceDate.isEmpty() && !rechnNr.trimmed().isEmpty()))
      node.children.push_back(invoice);
    return;
  }
  PartialInvoiceList list = BuildPartialInvoiceList();
  // One tree can hold several projects; the first marker failure is kept and later ones do not
  // overwrite its status and number.
  if (list.markerStatus != 0 && tree.markerStatus == 0) {
    tree.markerStatus = list.markerStatus;
    tree.markerNumber = list.markerNumber;
  }
  if (list.any) {
    for (ProjectTreeNode& line : list.lines) node.children.push_back(std::move(line));
  } else if (n == 2) {
    // Reached with TRECHNR 2, SCHLUSSRECHN set and no payment lines: no partial invoice is left to
    // count, so the plain invoice is shown and the list's lone final line is dropped.
    node.children.push_back(invoice);
  } else {
    tree.hint = PartialInvoicesHint();
  }
}

// Works in two passes. The first creates a placeholder for each invoice expected from the counter;
// the second replaces placeholders with the booked payment lines, which carry date, number and
// amount. What remains unreplaced is not booked yet.
PartialInvoiceList ProjectTreeBuilder::BuildPartialInvoiceList() {
  const TVAccess& project = *views_.project;
  TVAccess& text = *views_.text;
  PartialInvoiceList list;
  const QString number = Trimmed(project, "KEY");
  const uint32_t position = project.Position();
  const int trechnr = int(fields::Whole(project, "TRECHNR"));
  // TRECHNR runs one ahead of the invoices, and the final invoice takes one more off. TRECHNR 4
  // gives three partial invoices, or with SCHLUSSRECHN two and a final invoice with partialNumber
  // 3.
  int n = trechnr - 1;
  const bool final = fields::Flag(project, "SCHLUSSRECHN");
  if (final) --n;

  for (int k = 1; k <= n; ++k) {
    // Only found is looked at, so a failed lookup shows up here as an ordinary partial invoice; a
    // booked line of kind "A" repeats the lookup below and then reports its status.
    const bool marked = FindDownPaymentMarker(text, number, k).found;
    list.lines.push_back(
        marked ? Node(Kind::kDownPaymentInvoice,
                      QString::number(k) + QStringLiteral(". Abschlagsrechnung"), position, k)
               : Node(Kind::kPartialInvoice, QString::number(k) + QStringLiteral(". Teilrechnung"),
                      position, k));
  }
  const QString finalLine = QStringLiteral("Schlussrechnung");
  if (final) list.lines.push_back(Node(Kind::kFinalInvoice, finalLine, position, trechnr - 1));

  bool anyLine = false;
  ForEachInvoiceLine(*views_.lines, number, [&](TVAccess& line) {
    anyLine = true;
    const double amount = fields::Real(line, "TEILBETRAG");
    // TEILBETRAG 1190.00 less MWSTBETRAG 190.00 gives 1000.00. This net value goes only into the
    // marker; the displayed line shows TEILBETRAG.
    const double net = amount - fields::Real(line, "MWSTBETRAG");
    const QString losNr = Trimmed(line, "LOSNR");
    const int k = losNr.toInt();
    const QString tail = Text(line, "REDATUM") + u' ' + Text(line, "RECHNNR") + u' ' +
                         Amount(amount) + QStringLiteral(" EUR");
    const QString art = Trimmed(line, "R_ART");
    if (art == u"S") {
      // The final invoice is the line of kind "S", wherever it lies among the payment lines.
      ProjectTreeNode booked = Node(Kind::kFinalInvoice, QStringLiteral("Schlussrechnung ") + tail,
                                    position, trechnr - 1);
      if (ProjectTreeNode* found = LineOf(list.lines, finalLine))
        *found = std::move(booked);
      else
        list.lines.push_back(std::move(booked));
    } else if (art == u"T") {
      ProjectTreeNode booked =
          Node(Kind::kPartialInvoice, losNr + QStringLiteral(". Teilrechn.: ") + tail, position, k);
      // Placeholders are found by their exact text, so the wording here must equal that of the
      // first pass. A booked line has a different text and is not found again: a second payment
      // line with the same number is appended and does not overwrite the first.
      if (ProjectTreeNode* found = LineOf(list.lines, losNr + QStringLiteral(". Teilrechnung")))
        *found = std::move(booked);
      else
        list.lines.push_back(std::move(booked));
    } else if (art == u"A") {
      ProjectTreeNode* found = LineOf(list.lines, losNr + QStringLiteral(". Abschlagsrechnung"));
      // No down-payment placeholder means the first pass saw no marker. It is written now, and the
      // placeholder to replace is then the one worded as a partial invoice. That happens even if
      // the write failed, so the booked line is shown regardless.
      if (!found) {
        const int16_t status = WritePartialInvoiceMarker(k, net);
        if (status != 0 && list.markerStatus == 0) {
          list.markerStatus = status;
          list.markerNumber = k;
        }
        found = LineOf(list.lines, losNr + QStringLiteral(". Teilrechnung"));
      }
      // Unlike kinds "S" and "T", a line without a placeholder is not appended here.
      if (found)
        *found = Node(Kind::kDownPaymentInvoice,
                      losNr + QStringLiteral(". Abschlagsrech.: ") + tail, position, k);
    }
    return true;
  });
  list.any = anyLine || n >= 1;
  return list;
}

// Returns 0 when the marker exists or was written, otherwise the status of the step that failed.
// The lookup is repeated so that no second marker is written, and a lookup error stops the write
// because it leaves open whether a marker is there.
int16_t ProjectTreeBuilder::WritePartialInvoiceMarker(int n, double net) {
  const QString number = Trimmed(*views_.project, "KEY");
  TVAccess& text = *views_.text;
  const MarkerLookup lookup = FindDownPaymentMarker(text, number, n);
  if (lookup.found) return 0;
  if (lookup.status != 0) return lookup.status;
  return WriteDownPaymentMarker(text, number, n, net);
}

void ProjectTreeBuilder::AddPurchaseOrders(ProjectTreeNode& node) {
  // The overview finds its orders through the purchase-order positions, which have no table
  // definition yet; the tree window reads the order heads of the project.
  if (variant_ != ProjectTreeVariant::kTreeWindow || !views_.orderHeads) return;
  TVAccess& heads = *views_.orderHeads;
  const QString number = Trimmed(*views_.project, "KEY");
  heads.SetIndexNumber(kOrderHeadByProject);
  heads.Clear();
  heads.SetFieldValue("KommNr", ProjectKey(number).toStdString());
  // The search lands on the first key not below the project number, which may already belong to
  // the next project; the comparison in the loop ends the walk there, at once if this project has
  // no orders.
  for (int16_t status = heads.GetGreaterOrEqual(); Readable(status); status = heads.GetNext()) {
    if (Trimmed(heads, "KommNr") != number) break;
    const QString date = DayNumberDate(fields::Real(heads, "Anlage"));
    node.children.push_back(Node(Kind::kPurchaseOrder,
                                 QStringLiteral("Bestellung   ") + Text(heads, "BestellNr") + u' ' +
                                     Text(heads, "LiefNr") + u' ' + date + u' ' +
                                     Text(heads, "BEZ1") + u' ' + Text(heads, "BEZ2"),
                                 heads.Position()));
  }
  // The view is shared, so it is left on the number key and not on the one used for this walk.
  heads.SetIndexNumber(kOrderHeadByNumber);
}

void ProjectTreeBuilder::AddAwards(ProjectTreeNode& node) {
  if (!views_.awards) return;
  TBTRVTable& heads = *views_.awards;
  // A closed table is opened through the callback; if there is none or it reports failure, the
  // project simply gets no award lines.
  if (!heads.Active() && !(views_.openAwards && views_.openAwards(heads))) return;
  const QString number = Trimmed(*views_.project, "KEY");
  heads.SetIndexName(heads.IndexDefs().FindNumber(0)->Name());
  ApplyExactFilter(heads, ExactFilter("KommNr", number.toStdString()));
  for (heads.First(); !heads.Eof(); heads.Next()) {
    if (TableNull(heads, "AusNr")) continue;
    const QString awardNumber = TableText(heads, "AusNr").trimmed();
    QString label = awardNumber;
    // Day 0 of the date value is 30 December 1899, and the cast cuts off the time of day: 45000.75
    // becomes "15.03.23". The null test comes first because the field is used without a check.
    if (!TableNull(heads, "Datum"))
      label += QStringLiteral("  ") + QDate(1899, 12, 30)
                                          .addDays(qint64(heads.FieldByName("Datum")->AsDateTime()))
                                          .toString(QStringLiteral("dd.MM.yy"));
    ProjectTreeNode award = Node(Kind::kAward, QStringLiteral("Ausschreibung  ") + label);
    award.awardNumber = awardNumber;
    const QString winner = TableText(heads, "Zuschlag").trimmed();
    if (!TableNull(heads, "Zuschlag") && !winner.isEmpty())
      award.children.push_back(
          Node(Kind::kAwardWinner, QStringLiteral("Zuschlag für Kreditor ") + winner));
    node.children.push_back(std::move(award));
  }
  // Takes the project filter off again, so that the next user of the shared table sees its other
  // records too.
  heads.SetFiltered(false);
}

// Walks the project's documents by key, as AddPurchaseOrders does with order heads. The tree
// window lists every one as it is filed; the overview leaves out those without a name and checks
// the rest on disk.
void ProjectTreeBuilder::AddDocuments(ProjectTreeNode& node) {
  if (!views_.documents) return;
  TVAccess& doc = *views_.documents;
  const QString number = Trimmed(*views_.project, "KEY");
  const bool window = variant_ == ProjectTreeVariant::kTreeWindow;
  doc.SetIndexNumber(kDocumentsByProject);
  doc.Clear();
  doc.SetFieldValue("Kommnr", ProjectKey(number).toStdString());
  for (int16_t status = doc.GetGreaterOrEqual(); Readable(status); status = doc.GetNext()) {
    if (Trimmed(doc, "Kommnr") != number) break;
    // The date is stored as text; one that is no number becomes 0 before the conversion.
    const QString date = DayNumberDate(Trimmed(doc, "datum").toDouble());
    const QString textName = Text(doc, "Textname");
    const QString tail =
        QStringLiteral("\" ") + Text(doc, "Kategorie") + u' ' + date + u' ' + Text(doc, "betr1");
    ProjectTreeNode document = Node(Kind::kDocument, {});
    if (window) {
      // The tree window names the document as it is filed and opens it in the document directory.
      document.text = QStringLiteral("Dokument: \"") + textName + tail;
      // A document without a name still gets its line in the tree window, but with an empty file.
      if (!textName.trimmed().isEmpty())
        document.file = ExpandDocumentPath(textName.trimmed(), settings_.rootDir, settings_.pfad5);
    } else {
      if (textName.trimmed().isEmpty()) continue;
      document.file = ExpandDocumentPath(AddDocExtension(textName.trimmed()), settings_.rootDir,
                                         settings_.pfad5);
      // Queries the file system once per document, and the result shows as "!!! " in front of the
      // line. The test uses the expanded path with its extension, so it must come after
      // AddDocExtension and ExpandDocumentPath.
      document.fileMissing = !QFileInfo(document.file).isFile();
      document.text = (document.fileMissing ? QStringLiteral("!!! ") : QString()) +
                      QStringLiteral("Dokument: \"") +
                      StripDocumentPath(document.file, settings_.pfad5) + tail;
    }
    node.children.push_back(std::move(document));
  }
}

}  // namespace projects
