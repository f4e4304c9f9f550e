#pragma once
// The state one document print run shares between its pieces: the kind and its quantities, the
// firm settings the run reads, the group tables the chain walk fills, and the calls into the
// steps that print sums, totals, settlements and bookings. The run (DocPrintRun) owns one of
// each, resets it at the start of every run and hands references to the data loop and the
// position bands.

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

struct TFirmSettings;

class TVAccess;

namespace print {

class TDocBookingPlan;

class TQRBand;
class TWKRichText;

// ---- Document kinds

// "Rechnung", "SchlussRech", "TeilRechnung", "AbschlRech".
bool IsInvoiceKind(const QString& kind);
// "SchlussRech", "TeilRechnung", "AbschlRech".
bool IsSettlementKind(const QString& kind);
// The project record's number field of the kind ("RechnNr", "AngebotsNr" ...); empty for
// "Projekt" and any other text.
QString NumberFieldOfKind(const QString& kind);
// The project record's document date field of the kind; empty for "Projekt", "Lieferschein"
// (which prints no date from the form) and any other text.
QString DateFieldOfKind(const QString& kind);
// The caption of the number field ("Angebotsnummer:" ...; "Nummer:" for "Projekt").
QString NumberLabelOfKind(const QString& kind);

// ---- Firm settings a run reads (taken from the firm settings when the run is made)

struct TDocFirmSettings {
  bool mitCU = false;
  bool Kupferinkl = false;
  bool TR_Mengen = false;
  bool EuroKonv = false;
  bool Mit_PreisEinh = false;
  double EuroKurs = 0;  // 0: the fixed rate 1.95583 where a conversion is asked for
  int FibuMandant = 0;
  bool Stat_LEI = false, Stat_MAT = false, Stat_LOHN = false;
  bool Stat_FRM = false, Stat_GER = false, Stat_SON = false;
  bool PdfArchiving = false;
  // Printed material is booked as a cost of the project.
  bool DirectMatNKalk = false;
  QString Steuernummer;  // the firm's tax number

  bool AnyStatistics() const {
    return Stat_LEI || Stat_MAT || Stat_LOHN || Stat_FRM || Stat_GER || Stat_SON;
  }
  // The firm settings' values a run reads.
  static TDocFirmSettings FromFirm(const TFirmSettings& firm);
};

// ---- Run state that the walk and the bands read

struct TDocRunState {
  QString Kind;
  int PartialNo = 0;  // 0..40
  bool Cumulative = false;
  bool VobProject = false;
  int PrintLevel = 1;    // 1..3
  int ProjectLevel = 1;  // 1..3
  double VatRate = 0;
  int NetBeforeMode = 0;
  double OverheadPercent = 0, OverheadAmount = 0;
  double CopperQuote = 0;
  QString DeliveryNo, InvoiceNo, ProjectNo;
  bool Printing = false, Previewing = false, ArchivePass = false;
  bool DirectMode = false;
  bool NumberAlreadyUsed = false, NumberEdited = false;
  // The number field's text when it was entered or before a number was drawn; a refused number
  // is replaced by it. Cleared with NumberEdited when a document is set up.
  QString PreviousNumber;
  bool BookStatistics = false, BookMaterial = false;
  // The stock the material is withdrawn from: the stock combo's text ("Standardlager", or a
  // stock location's line beginning with its number).
  QString StockLocation = QStringLiteral("Standardlager");
  // The booking of the last print wrote its journal entry (the document editor reads it back).
  bool Booked = false;
  // The batch answers of the booking question, for the life of the dialog; Cancel stops the
  // batch after the current document. The batch print's last invoice and project texts.
  bool BatchYesToAll = false, BatchNoToAll = false, BatchCancel = false;
  QString LastInvoiceText, LastProjectText;
  int Copies = 1;
  // Caller modes.
  bool ViewOnly = false, NoTermsGrid = false, NoPreviewSave = false, InvoiceNoRequired = false;
  // A document printed again as it stands (from the project tree): no number field and no booking
  // panel; the booking boxes in it stay off, whatever the saved options say.
  bool Reprint = false;
  bool PrinterFound = false;
  // The physical position of the project record.
  uint32_t ProjectPosition = 0;
  // The discount texts of the dialog's list (the firm's texts, or the list the document editor
  // handed over), with the user's selection item by item.
  QStringList SkontoTexts;
  QList<bool> SkontoSelected;
  // Set by the batch print instead of a selection: flag i takes line i of SkontoTexts, which the
  // batch print fills with the firm's texts.
  bool SkontoFlagsGiven = false;
  std::array<bool, 10> SkontoFlags{};
};

// ---- The group tables: lots and titles as the walk met them, with their sums

struct TDocGroupTables {
  QStringList lotNumbers;  // trimmed LosNr
  QStringList lotTexts;
  QStringList titleKeys;   // trimmed LosNr + " | " + trimmed TitelNr
  QStringList titleTexts;  // "alt:" before alternative titles
  std::vector<double> lotSums;
  std::vector<double> titleSums;
  std::vector<uint8_t> titleHasQuantity;
  // The printed surcharges of a lot's titles, and each title's own surcharge or discount.
  std::vector<double> lotSurcharges;
  std::vector<double> titleSurcharges;

  void Clear();
  void AddLot(const QString& number, const QString& text);
  void AddTitle(const QString& key, const QString& text);
  // -1 when not listed.
  int LotIndex(const QString& number) const { return int(lotNumbers.indexOf(number)); }
  int TitleIndex(const QString& key) const { return int(titleKeys.indexOf(key)); }
  static QString TitleKey(const QString& losNr, const QString& titelNr);
  // A lot sum (a title sum or title-has-quantity mark) from index on is not 0.
  bool AnyLotSumFrom(int index) const;
  bool AnyTitleSumFrom(int index) const;
};

// ---- Calls of the run into the steps that print sums, totals and settlements and book
// An absent member does nothing; where a call answers, the comment says what absence answers.

struct TDocPrintSteps {
  // Makes the group-sum band of "LOS" or "TITEL" ready for the record the view stands on, with an
  // optional label. Absent: no band.
  std::function<void(TVAccess& view, const QString& kind, const QString& label)> PrintGroupSum;
  // Prints the recap header ("LOSTITEL") or the next recap row ("LOS", "TITEL"). Absent: nothing.
  std::function<void(const QString& kind)> PrintRecap;
  // One step of the document summary; sets documentEnd when the summary is complete and stay
  // while the record must stay. Absent: the summary is complete at once (documentEnd := true).
  std::function<void(bool& documentEnd, bool& stay)> PrintSummaryStep;
  // The settlement steps 1..9 of a final invoice, in order. Absent: the step prints nothing.
  std::array<std::function<void()>, 9> SettlementSteps;
  // Before a recap line: clears the done marks of the summary steps and restores the totals the
  // summary kept for the recap. Absent: nothing.
  std::function<void()> RestoreTotalsForRecap;
  // Whether earlier payment lines were found at both 16 and 19 % VAT, and the normal VAT to show
  // then. Absent: not both.
  std::function<bool(double& normalVat)> MixedVatPayments;
  // Whether the project's ordinal-number scheme has more than two title levels, and then the
  // places of its third level. Absent: two levels.
  std::function<bool(int& thirdLevelPlaces)> MoreThanTwoTitleLevels;
  // The payment placeholders of an end text.
  std::function<void(TWKRichText& sender, QString& text)> ExpandSkontoText;
  // Collects a printed position for the stock and statistics bookings.
  std::function<void(TVAccess& position, double quantity)> CollectStockItem;
  // Resets the once-per-run totals mark and the remembered heights of the sum and recap bands.
  std::function<void()> ResetTotalsMark;
  // Resets the page, totals and recap state at the start of a run.
  std::function<void()> ResetPageAndTotals;
  // The number check of the number field. Absent: passes.
  std::function<bool()> CheckDocumentNumber;
  // The number field was entered; the next number is drawn (button or F6). Absent: nothing.
  std::function<void()> EnterNumber;
  std::function<void()> DrawNextNumber;
  // Remembers the customer's fax number for the printer set-up.
  std::function<void(const QString& fax)> StoreFaxNumber;
  // Prints the payment overview after a settlement print.
  std::function<void()> PrintPaymentList;
  // Fills the discount band after the totals.
  std::function<void()> FillSkontoBand;
  // The booking decision after the totals of a print with a document number: asks what the
  // booking asks and plans what it writes.
  std::function<void()> BookPrintedDocument;
  // Plan the stock, cost and statistics writes of the collected items (called by the booking
  // decision).
  std::function<void(TDocBookingPlan& plan)> PlanMaterialStock;
  std::function<void(TDocBookingPlan& plan)> PlanSalesStatistics;
  // After a complete print: writes what was planned; false when a write failed (its message was
  // shown). Absent: true.
  std::function<bool()> WriteBookings;
  // After a print that did not complete: drops the plan; true when something had been planned.
  // Absent: false.
  std::function<bool()> DropBookings;
  // Makes the archive copy after a print.
  std::function<void()> ArchiveCopy;
};

}  // namespace print
