// The project explorer without its window: the overview tree of a project's documents as data, the
// fields of the pages that are not bound to the project record, the surcharge table, the payment
// terms' numbering, the extended project address and the billing address, the dates rules and the
// save. The window (WKDocExplorer) holds one ExplorerData, shows what it answers and hands it the
// user's changes; nothing here shows a message, the texts to show are answered.
//
// Everything works on views the window opened: the project record (FKT_Table) in its buffer, the
// invoice lines (ZAHL_Table), the correspondence (DOC_Table), the extended addresses (ADR_Table),
// the payment terms (ZBD, a table of the table layer through the data module) and the award heads
// (FVK, likewise). The project record is read and written without a lock.
//
// A read-only explorer changes nothing: every function that writes into the record buffer or a
// file refuses and answers so. A project that cannot be read at the position handed in is shown
// from the first record and makes the explorer read-only, so that nothing is saved into another
// project.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "masterdata/core/AddressRecord.h"
#include "projects/core/Surcharges.h"

class TBTRVTable;
class TVAccess;

namespace projects {

// What a node of the overview tree stands for; the window decides by it, never by the label.
enum class ExplorerNodeKind {
  Project,         // the root
  Commission,      // "Kommission   " when there is no offer number
  Group,           // "Angebot", "Auftrag", "Ausschreibung", "Baustelle" and its children, ...
  Offer,           // the offer under "Angebot"
  Order,           // the order under "Auftrag"
  Invoice,         // "Rechnung     "
  RepairInvoice,   // "Rep.Rechnung "
  PartialInvoice,  // "Teilrechnung " without invoice lines
  InvoiceLine,     // one text of the invoice-line list
  CreditNote,      // "Gutschrift   "
  Correspondence,  // "Dokument: ..." (position: the correspondence record)
  Award,           // "AusNr.  ..." under "Ausschreibung"
  AwardWinner,     // "Zuschlag für Kreditor ..." under its award
};

struct ExplorerNode {
  QString text;
  ExplorerNodeKind kind = ExplorerNodeKind::Group;
  uint32_t position = 0;     // Correspondence: the record's physical position
  QString number;            // the document's number (offer, order, invoice, credit note, award)
  QString fileName;          // Correspondence: the full file name
  bool fileMissing = false;  // Correspondence: the file does not exist ("!!! ")
  std::vector<ExplorerNode> children;
};

// The option buttons and check boxes of "Vorgaben" and "Kalkulation" that are not bound.
enum class SecurityBase { Gross, Net, Guarantee, None };  // SH_BR_NE "1", "0", "3", other
struct OuterFields {
  int billingKind = 0;     // "Abrechnungsart:" 0 "Standard", 1 "Netto", 2 "MwSt getrennt"
  bool unitPrices = true;  // "Einheitpreise" (DrStat "0"), else "Lohn/Mat. getrennt"
  SecurityBase security = SecurityBase::None;
  bool guaranteeEnabled = false;     // the (hidden) guarantee fields
  bool cumulative = false;           // "Kumulierte Abrechnung " (VOB_Rechn)
  std::array<bool, 3> fixedPrice{};  // "Festpreis" of levels 1 to 3 (FestOn1 ... FestOn3)
};

// The billing-address panel.
struct BillingDisplay {
  enum class State { None, NotFound, Found };
  State state = State::None;
  QString label;              // the label's text; empty when the label is hidden
  bool labelRed = false;      // NotFound
  bool textVisible = false;   // Found: the text box with the address
  QString text;               // Found: the non-empty lines, one per line
  bool clearEnabled = false;  // "&Keine Rechnungsanschrift"
};

// The state of the button "Erweiterte &Adresse" and the six address fields.
struct ExtendedAddressState {
  bool exists = false;
  QString hint;  // the button's hint
};

// The step "Posi.-Abstand:" was checked: ok, or the message and the value 1.
struct PositionStepCheck {
  bool ok = true;
  int value = 1;
  QString message;  // "Schrittabstand der Positionen muss zwischen 1 und 50 liegen!"
};

// What "&Speichern" did: the project update's status (0 stored), and the status of the pending
// replacement of the extended project address (0 also when there was none).
struct ExplorerSaveResult {
  int16_t status = 0;
  int16_t addressStatus = 0;
  QString message;  // the first failure's text; empty when all was stored
  bool Ok() const { return status == 0 && addressStatus == 0; }
};

// The views an explorer works on; the window opens them and keeps them open while it lives.
struct ExplorerViews {
  TVAccess* project = nullptr;         // catalogue 17, FKT_Table
  TVAccess* lines = nullptr;           // catalogue 25, ZAHL_Table
  TVAccess* correspondence = nullptr;  // catalogue 39, DOC_Table
  TVAccess* addresses = nullptr;       // catalogue 92, ADR_Table
  TBTRVTable* terms = nullptr;         // file number 59, WR_ZBD
  TBTRVTable* awards = nullptr;        // file number 86, WR_FVK
  // Opens the award heads the first time the tree is filled
  // (TDM_Btrieve::OpenTable(kTableAwardHead, ...)); empty or false: the tree has no award nodes.
  std::function<bool(TBTRVTable&)> openAwards;
};

// The settings the explorer reads: the document directory and the accounting client.
struct ExplorerSettings {
  QString rootDir;      // the program's root folder
  QString pfad5;        // the document directory (firm path 5)
  int fibuMandant = 1;  // Index of the extended project address
};

// The heading of the billing-address panel by the editor's document kind (3 to 8: invoices and
// the credit note).
QString BillingHeading(int documentKind);
// "Sie arbeiten in der " + level + ". Kalkulationsebene.".
QString CalculationLevelText(const QString& aufEbene);
// Net wage + net × percent × 0.01 + value (one definition, with the head data's).
double GrossWage(double net, double percent, double value);
// The check of "Posi.-Abstand:" on leaving it: empty or outside 1 to 50 is refused.
PositionStepCheck CheckPositionStep(const QString& text);
// The question before the customer search when an extended project address exists.
QString CustomerChangeQuestion();
// Whether the payment-terms row is drawn with RGB(255, 236, 236): not selected, TRNummer 0.
bool HighlightPaymentTermRow(int trNummer, bool selected);
// The invoice-line texts of the project, in LOSNR order ("1.Abschlrechn.: ...", ...); status 0, or
// the engine's status of the read that failed.
QStringList InvoiceLineTexts(TVAccess& lines, const QString& number, int16_t* status = nullptr);

class ExplorerData {
 public:
  ExplorerData(ExplorerViews views, ExplorerSettings settings);

  // ---- state
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  int DocumentKind() const { return documentKind_; }
  void SetDocumentKind(int value) { documentKind_ = value; }
  bool CalcValuesChanged() const { return calcValuesChanged_; }
  void SetCalcValuesChanged(bool value) { calcValuesChanged_ = value; }
  // The position handed to ShowProject; nullopt before.
  std::optional<uint32_t> ProjectPosition() const { return position_; }
  // The project number of the last fill of the overview tree.
  const QString& ProjectNumber() const { return number_; }
  // The invoice-line texts of the last fill.
  const QStringList& InvoiceLines() const { return invoiceLines_; }
  // The highest partial-invoice number of the payment terms, for numbering new rows.
  int LastTermNumber() const { return lastTermNumber_; }

  // Reads the project at position (direct read, no lock); when that fails, the first project
  // record, and the explorer becomes read-only. An empty AUFEBENE becomes 1 in the buffer. The
  // payment terms are filtered to the project. The engine's status of the read at position (0).
  int16_t ShowProject(uint32_t position);
  // Without ShowProject: the first project record.
  int16_t ShowFirstProject();

  // ---- overview tree
  // Fills from the project record in the buffer; remembers its number and the invoice lines.
  ExplorerNode BuildOverviewTree();
  // The full file name of the correspondence record at position; empty when it cannot be read
  // or has no Textname.
  QString CorrespondenceFile(uint32_t position) const;
  // The file name as the tree builds it: ".doc" added, placed in the document directory.
  QString DocumentFileName(const QString& textName) const;

  // ---- non-bound controls and the surcharge table
  // The values from the record; a "Festpreis" already ticked in current stays ticked.
  OuterFields LoadOuterFields(const OuterFields& current = {}) const;
  // Writes the clicked options back into the buffer ("Netto" also zeroes MWST and MwSt7); the
  // fields answered show what was written (guarantee fields enabled only with the guarantee).
  // False in read-only mode.
  bool WriteOuterFields(OuterFields& fields);
  // "Abrechnungsart:" chosen: Netto_vor0104; "Netto" (1) sets MWST and MwSt7 to 0.
  bool WriteBillingKind(int index);
  SurchargeTable LoadSurcharges() const;
  bool StoreSurcharges(const SurchargeTable& table);
  // The table of the page that "&Speichern" stores: loaded by ShowProject, edited by the window
  // (which loads it again with LoadSurcharges on every repositioning).
  SurchargeTable& Surcharges() { return surcharges_; }

  // ---- wages, dates, step
  // A wage figure of a level changed: the gross wage, and CalcValuesChanged becomes true.
  double WageChanged(double net, double percent, double value);
  // "Datum:" changed: an empty FAELLIG gets today, an empty BAUBEGIN and guarantee start the
  // document date + 14 days. False in read-only mode.
  bool DocumentDateChanged(const QDate& today = QDate::currentDate());
  // Whether FAELLIG lies before today ("in Tagen:" then shows 0).
  bool FollowUpPassed(const QDate& today = QDate::currentDate()) const;
  // "in Tagen:" changed: FAELLIG := today + days.
  bool FollowUpDaysChanged(int days, const QDate& today = QDate::currentDate());
  // Leaving "Posi.-Abstand:": the check; a refused text writes 1 into PosAbstand.
  PositionStepCheck LeavePositionStep(const QString& text);

  // ---- addresses
  ExtendedAddressState RefreshExtendedAddress();
  // The record "Erweiterte &Adresse" hands to the extended-address window: the reference the
  // customer account, the six lines of the page (Name1 ... Name4, Strasse, Ort), and e-mail and
  // homepage from the customer's e-mail record ("e", Index 0) when there is one.
  TADRLongRecord ProjectAddressPreset(const QString& customerAccount,
                                      const QStringList& lines) const;
  bool ExtendedAddressExists() const { return extendedExists_; }
  BillingDisplay Billing() const;
  // A billing address was chosen (index other than 0) or "&Keine Rechnungsanschrift" (0).
  bool SetBillingAddress(int index);
  // Takes the customer current in customers (DEB_Table) into the buffer, and makes the
  // replacement of the extended project address by the customer's own pending until Save.
  bool TakeOverCustomer(const TVAccess& customers);
  bool AddressReplacementPending() const { return pendingAddress_.has_value(); }

  // ---- payment terms
  // Before a row is inserted: the filter set again, the last number looked up (-1 after an error).
  // The number the new row gets; nullopt in read-only mode.
  std::optional<int> NextPaymentTermNumber();
  // Fills the row being inserted: KommNr, Konto and TRNummer. False in read-only mode.
  bool FillNewPaymentTerm(TBTRVTable& terms);
  // After an insert or a cancel: the last number is the current row's.
  void PaymentTermDone();

  // ---- save
  // Stores the surcharges into the buffer, updates the project record, then applies a pending
  // replacement of the extended project address. Refused (status -1) in read-only mode.
  ExplorerSaveResult Save();
  // Closing without saving drops the pending address replacement.
  void Close();

 private:
  void FilterTerms();
  void ApplyEmptyLevel();
  int16_t ReplaceExtendedAddress(const QString& customerAccount);

  ExplorerViews views_;
  ExplorerSettings settings_;
  bool readOnly_ = false;
  int documentKind_ = 0;
  bool calcValuesChanged_ = false;
  std::optional<uint32_t> position_;
  QString number_;
  QStringList invoiceLines_;
  bool extendedExists_ = false;
  int lastTermNumber_ = 0;
  std::optional<QString> pendingAddress_;
  SurchargeTable surcharges_{};  // the customer account whose "A" record replaces "P"
};

}  // namespace projects
