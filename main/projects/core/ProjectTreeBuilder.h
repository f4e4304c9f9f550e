// The document tree of a project as the project overview and the project tree window show it:
// the customer at the root, the project below it and below the project one node per document
// (offer or commission, order, repair invoice, invoice or its partial, down-payment and final
// invoices, credit note, delivery note, purchase orders, awards with their winner, filed
// documents).
//
// What a caller may rely on:
// - Each node carries its text, exactly as the windows show it, and typed data: its kind, the
//   physical record position it stands for, the partial-invoice number, the file and the award
//   number. Opening a node reads the data, never the text, so a subject that happens to hold
//   "Teilrec" opens nothing but what its node is.
// - Everything is read through the views in ProjectTreeViews, which the window opened and owns.
//   The only write is the down-payment marker of a booked down-payment invoice (through
//   ProjectRecords); a failed write is reported in the tree (markerStatus), the line is shown
//   whether or not the marker could be written, and nothing here shows a message.
// - A document node's file is the filed name in the document directory (the overview also adds
//   ".doc" to a name without extension); whether a file may be opened is CheckDocumentToOpen's
//   (ExplorerData.h).
// - Views that are null leave their nodes out. The purchase-order positions and the day-wage heads
//   have no table definition yet: the overview's purchase-order nodes stay empty, and the
//   day-wage tree is the caller's to fill through the same node type.
// - Walks over the project's records go by key (get-next), one record after the other; nothing
//   here follows the chain links of the positions.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class TBTRVTable;
class TVAccess;

namespace projects {

// Which window the tree is built for; the tree window builds a shorter tree by other rules.
enum class ProjectTreeVariant { kOverview, kTreeWindow };

enum class ProjectTreeNodeKind {
  kCustomer,            // the root: the customer's name lines
  kProject,             // "Projekt      "
  kCommission,          // "Kommission   ": a project without offer number
  kOffer,               // "Angebot      "
  kOrder,               // "Auftrag      "
  kRepairInvoice,       // "Rep.Rechnung "
  kInvoice,             // "Rechnung     "
  kPartialInvoice,      // "n. Teilrechnung" / "n. Teilrechn.: ..."
  kDownPaymentInvoice,  // "n. Abschlagsrechnung" / "n. Abschlagsrech.: ..."
  kFinalInvoice,        // "Schlussrechnung" / "Schlussrechnung <date> ..."
  kCreditNote,          // "Gutschrift   "
  kDeliveryNote,        // "Lieferschein " (no data)
  kPurchaseOrder,       // "Bestellung   ": position of the order head (BKO)
  kAward,               // "Ausschreibung  ": awardNumber
  kAwardWinner,         // "Zuschlag für Kreditor ..."
  kDocument,            // "Dokument: "...: file
  kDayWageRoot,         // "Regieaufträge für ..." (filled by the overview)
  kDayWageDocument,     // a day-wage head: position of the head (TGH)
};

struct ProjectTreeNode {
  ProjectTreeNodeKind kind = ProjectTreeNodeKind::kCustomer;
  QString text;
  // The physical position of the record the node stands for: the project record for the project
  // and its documents from offer to credit note, the order head for a purchase order, the
  // day-wage head for a day-wage document; 0 for none.
  uint32_t position = 0;
  // Partial and down-payment invoices: n; the final invoice: the project's TRechNr - 1 (kept as
  // 0 when TRechNr is no number); else 0.
  int partialNumber = 0;
  // kDocument: the document's file, completed; empty for a document without a name.
  QString file;
  bool fileMissing = false;  // kDocument: no such file (the overview shows "!!! ")
  // kAward: the trimmed award number `AusNr`.
  QString awardNumber;
  std::vector<ProjectTreeNode> children;
};

// The views the tree reads; owned and opened by the window.
struct ProjectTreeViews {
  TVAccess* project = nullptr;     // catalogue 17, FKT_Table: the window's project view
  TVAccess* text = nullptr;        // catalogue 21, POS_TXT_Table: the down-payment markers
  TVAccess* lines = nullptr;       // catalogue 25, ZAHL_Table: the payment and invoice lines
  TVAccess* documents = nullptr;   // catalogue 39, DOC_Table: the filed documents
  TVAccess* orderHeads = nullptr;  // catalogue 46, BKO_Table: the purchase-order heads
  // The award heads (file number 86, WR_FVK) of the overview; opened on first use through
  // openAwards (TDM_Btrieve::OpenTable). Null, or openAwards false: no award nodes.
  TBTRVTable* awards = nullptr;
  std::function<bool(TBTRVTable&)> openAwards;
};

// Where filed documents lie.
struct ProjectTreeSettings {
  QString rootDir;  // the program's root folder
  QString pfad5;    // the document directory (firm path 5)
};

// The partial-invoice lines of one project (PartialInvoiceLines), with each line's typed data.
struct PartialInvoiceList {
  bool any = false;  // partial invoices counted or payment lines of the project found
  std::vector<ProjectTreeNode> lines;
  // The first down-payment marker that could not be written: its number and the insert's status
  // (0: every marker needed was written or existed).
  int markerNumber = 0;
  int16_t markerStatus = 0;
};

struct ProjectTree {
  // The engine's status of the project read: the tree has nodes only for 0 and 84.
  int16_t status = 0;
  // The root node (customer) with the project or projects below; empty when nothing was read.
  std::vector<ProjectTreeNode> roots;
  // "Teilrechnungen nicht verbucht! ..." for more than two partial invoices without a list.
  QString hint;
  // As PartialInvoiceList, over every project of the tree.
  int markerNumber = 0;
  int16_t markerStatus = 0;

  bool Found() const { return status == 0 || status == 84; }
};

class ProjectTreeBuilder {
 public:
  ProjectTreeBuilder(const ProjectTreeViews& views, ProjectTreeSettings settings,
                     ProjectTreeVariant variant);

  // Called once per project built that has an order number (the overview's progress bar).
  std::function<void()> StepProgress;

  // Overview, a project chosen in a key list: reads the project at position through key number
  // keyNumber; when that read fails on key 3 (the invoice list) and lastInvoiceProject is not
  // empty, reads the project with that number instead.
  ProjectTree BuildAt(int keyNumber, uint32_t position, const QString& lastInvoiceProject = {});

  // Tree window: the project with this number (at most 10 characters; left-justified as a key).
  ProjectTree BuildForNumber(const QString& projectNumber);

  // Overview, a customer chosen: every project of that customer key (trimmed `Konto` followed by
  // trimmed `KundenKey`) with the `Konto` of the project at position, read on key 5 from there.
  // Empty when the record at position cannot be read or no longer has that key.
  ProjectTree BuildCustomer(uint32_t position, const QString& customerKey);

  // The project in the project view, as a further project node below root (the node and its
  // documents); adds hint and marker failures to tree.
  void AddProject(ProjectTreeNode& root, ProjectTree& tree);

  // The partial-invoice lines of the project in the project view; writes a missing down-payment
  // marker of a booked down-payment invoice.
  PartialInvoiceList BuildPartialInvoiceList();

  // Writes the down-payment marker of partial invoice n of the project in the project view unless
  // it exists; 0, or the status of the lookup or the insert that failed.
  int16_t WritePartialInvoiceMarker(int n, double net);

  // The root text of the project in the project view: trimmed Anrede, Bezeichn and Branche.
  QString CustomerText() const;

 private:
  ProjectTreeNode ProjectNode(ProjectTree& tree);
  void AddInvoices(ProjectTreeNode& project, ProjectTree& tree);
  void AddPurchaseOrders(ProjectTreeNode& project);
  void AddAwards(ProjectTreeNode& project);
  void AddDocuments(ProjectTreeNode& project);

  ProjectTreeViews views_;
  ProjectTreeSettings settings_;
  ProjectTreeVariant variant_;
};

// The texts of the tree that the windows share.
QString ProjectNotFoundMessage();  // "Projekt nicht gefunden!"
QString PartialInvoicesHint();     // "Teilrechnungen nicht verbucht! ..."
QString TreeHint();                // "Doppelklick = Projektanzeige! Baummenü = rechte Maustaste!"
// The one message for down-payment markers that could not be written.
QString MarkerFailedMessage(int number, int16_t status);

}  // namespace projects
