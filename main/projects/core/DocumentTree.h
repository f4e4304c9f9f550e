// The document chooser without its window: the tree of a project's documents with each node's own
// data, the partial invoices and their down-payment markers, the kind buttons, the numbers, the
// choice, the deletion of a document kind and the removal of an invoice's bookings.
//
// Every message goes through the message service handed in; every read and write through the
// views the window (or a test) opened. Creating a document writes only into the project view's
// buffer and, when a number is drawn, into firm record 1; storing the project is the editor's.
// Deletions store the project record at once.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class MessageService;
class TVAccess;

namespace projects {

// The views the chooser works on. The first four are the editor's, the others the window's own;
// the journal views (both layouts of one file) are used only when an invoice is deleted.
struct DocumentViews {
  TVAccess* project = nullptr;       // FKT_Table, holding the project record
  TVAccess* positions = nullptr;     // POS_Table of the editor
  TVAccess* titles = nullptr;        // Titel_Table of the editor
  TVAccess* lots = nullptr;          // LOS_Table of the editor
  TVAccess* lines = nullptr;         // ZAHL_Table: invoice lines
  TVAccess* text = nullptr;          // POS_TXT_Table: down-payment markers
  TVAccess* firm = nullptr;          // FIR_Table: firm record 1 and its counters
  TVAccess* ownPositions = nullptr;  // POS_Table of the window (final quantities)
  TVAccess* projectTest = nullptr;   // FKT_Table for the uniqueness tests
  TVAccess* journal = nullptr;       // JOU_TableNeu: current layout
  TVAccess* journalOld = nullptr;    // JOU_Table: older layout of the same file
};

// What a node of the document tree stands for; the choice and the deletion read this, never the
// label.
enum class DocumentNodeKind {
  kRoot,
  kCommission,  // "Kommission": no offer
  kOffer,
  kOrder,
  kRepairInvoice,  // "Rep.Rechnung"
  kInvoice,        // direct invoice ("Rechnung")
  kPartialInvoice,
  kDownPaymentInvoice,
  kFinalInvoice,
  kCreditNote,
};

struct DocumentNode {
  DocumentNodeKind kind = DocumentNodeKind::kRoot;
  QString label;          // as shown
  QString code;           // "ANG", "AUF", "REP", "REC", "SRE", "ARE", "TRE", "GUT" + number
  QString number;         // the document's number (empty for an unbooked partial entry)
  int partialNumber = 0;  // partial, down-payment invoice: its n; final invoice: TRECHNR - 1
  bool booked = false;    // an entry from an invoice line
  int documentType = 0;   // EditorDocumentKind chosen by this node
};

// The partial, down-payment and final invoices of a project.
struct PartialInvoices {
  bool any = false;  // a line was walked or at least one partial invoice counted
  std::vector<DocumentNode> entries;
  int entryCount = 0;  // the highest partial-invoice number met
  int16_t status = 0;  // of a failed marker write, else 0 (a failed read counts as no line)
};

// Lists the partial invoices of the project in the project view; a booked down payment without
// marker gets its marker written. euroKonv picks " EUR" or "  DM".
PartialInvoices LoadPartialInvoices(TVAccess& project, TVAccess& lines, TVAccess& text,
                                    bool euroKonv);

struct DocumentTree {
  QString rootText;
  std::vector<DocumentNode> nodes;  // below the root, in order
  bool invoiceExists = false;
  bool openInvoiceGroup = false;  // an order exists (outside maintenance mode)
  QString hint;                   // the window's hint, empty unless set
  int partialEntryCount = 0;
  int16_t status = 0;  // of LoadPartialInvoices
};

// The document tree of the project in the project view.
DocumentTree BuildProjectTree(TVAccess& project, TVAccess& lines, TVAccess& text, bool euroKonv,
                              bool maintenanceMode);

// A day number of the project record as the tree shows it ("dd.mm.yyyy"); empty when not above 0.
QString DayNumberDate(double dayNumber);
double DateDayNumber(const QDate& date);

// The notice lines of the project ("- Das Projekt wurde ausgelagert." ...), in order.
QStringList ProjectNoticeLines(TVAccess& project);
// The whole question for the lines.
QString ProjectNoticeText(const QString& projectNumber, const QStringList& lines);
// Asks when there are lines and ShowExpImp is 0; No stores ShowExpImp 1. The update's status, or 0.
int16_t AskProjectNotice(TVAccess& project, MessageService& messages);

// No further partial or final invoice may be made.
bool InvoiceBlocked(TVAccess& project);

// A project holds the order number (key 2 of the test view).
bool OrderNumberExists(TVAccess& projectTest, const QString& number);

// Which number a document type is tested on: 1 offer, 2 order, 3-6 invoice; others untested.
// True, after the error message, when another project holds the number.
bool CheckNumberUnique(TVAccess& projectTest, int documentType, const QString& number,
                       MessageService& messages);

// The older layout of the journal is in the file.
bool JournalHasOldLayout(TVAccess& journal);

// The kind buttons of the window.
enum class KindButton {
  kNone,
  kOffer,
  kOrder,
  kRepair,
  kDirectInvoice,
  kDownPaymentInvoice,
  kCreditNote,
  kFinalInvoice,
  kPartialInvoice,
  kSupplement,
};

// What pressing a kind button tells the window.
struct KindPress {
  bool accepted = false;  // false: the refusal was shown, the button is released
  QString refusal;
  QString caption;           // of the number panel ("Angebots-Nr.:" ...)
  QString partialLabel;      // partial kinds: "Teilrechn.-Nr.:" ...
  QString numberButtonHint;  // "|Dokumenten-Nr. ..."
  int documentType = 1;
  bool partialKind = false;  // number label, field and button hidden; partial field shown
  bool emptyNumberField = false;
  bool showOrderQuantities = false;
  bool openSupplement = false;  // "Übernahme": the supplement dialog (absent until it lands)
};

// What "&Übernehmen" leaves for the window to do.
enum class AcceptAction { kStay, kFocusNumber, kClose };

// What a deletion did.
enum class DeleteOutcome { kNothing, kRefused, kDeleted, kStoreFailed };

struct EnsureOrderResult {
  bool ok = false;  // the project has an order number now
  bool cancelled = false;
  int16_t status = 0;  // of a failed drawing
};

// The state of one document chooser window.
class DocumentChooser {
 public:
  DocumentChooser(const DocumentViews& views, MessageService& messages);

  // ---- Opening: reads firm record 1 (EuroKonv, TR_Mengen) and builds the tree; 0 or the status.
  int16_t Open(bool maintenanceMode);
  // The project notice, once per window.
  void ShowNoticeOnce();
  void BuildProjectTree();
  const DocumentTree& Tree() const { return tree_; }

  // ---- Results for the editor
  int DocumentType() const { return documentType_; }
  int PartialNumber() const { return partialNumber_; }
  bool Cancelled() const { return cancelled_; }

  // ---- Choosing an existing node (index into Tree().nodes; -1 the root). True: close.
  bool Choose(int node);

  // ---- Kind buttons
  KindPress PressKind(KindButton button);
  void ReleaseKind();
  KindButton PressedKind() const { return pressed_; }
  bool DeleteEnabled() const { return pressed_ == KindButton::kNone; }

  // ---- Numbers
  // The next-number button and F7. False when nothing was drawn (message shown).
  bool DrawNextNumber();
  // "NurTNR".
  void PartialNumberOnly();
  // The number field was typed into.
  void NumberTyped(const QString& text);
  const QString& NumberField() const { return numberField_; }
  bool NumberPresent() const { return numberPresent_; }
  bool PartialOnlyMode() const { return partialOnly_; }
  int PartialEntryCount() const { return tree_.partialEntryCount; }
  void SetDocumentDate(const QDate& date) { documentDate_ = date; }
  const QDate& DocumentDate() const { return documentDate_; }
  void SetOrderQuantities(bool on) { orderQuantities_ = on; }

  // ---- "&Übernehmen" with the selected node (-1 the root).
  AcceptAction Accept(int selectedNode);
  // "Be&enden" and Esc.
  void Finish();

  // ---- Steps used by the buttons, also on their own
  EnsureOrderResult EnsureOrder();
  bool InvoiceBlocked() const;
  bool FillFinalQuantities();
  // Deletes the document kind of the node under the rules; rebuilds the tree when it wrote.
  DeleteOutcome DeleteDocument(int node);
  // The deletion menu's first entry for the node; empty for the root and "Kommission".
  QString DeleteMenuText(int node) const;
  // True when the deletion may go on.
  bool RemoveInvoiceBookings(const QString& code);
  // The information shown for "Löschen" while a kind button is down.
  static QString DeleteInactiveMessage();

 private:
  QString DrawCounter(const QString& counterField, int16_t* status);
  bool IsPartialKind() const;
  int16_t StoreProject();

  DocumentViews views_;
  MessageService& messages_;
  DocumentTree tree_;
  bool euroKonv_ = false;
  bool trMengen_ = false;
  bool maintenance_ = false;
  bool noticeShown_ = false;
  int documentType_ = 1;
  int partialNumber_ = 0;
  bool cancelled_ = true;
  KindButton pressed_ = KindButton::kNone;
  QString numberField_;
  bool numberPresent_ = false;
  bool numberChanged_ = false;
  bool partialOnly_ = false;
  bool orderQuantities_ = false;
  QDate documentDate_ = QDate::currentDate();
  QString lastInvoiceNumber_;  // of the last invoice line left by RemoveInvoiceBookings
};

}  // namespace projects
