// The data import's run: reads a delimited source file line by line, fills one record of the
// chosen target per line through the connection list, applies the target's rules (key look-up,
// defaults, derived discounts, the wage price, long-text records, the checks of cost bookings)
// and inserts or updates the record.
//
// What a caller may rely on:
// - The run works on the views it is handed, on the main thread; it never shows a window. Its
//   warning, information and error boxes go through the message service, its line complaints
//   into Hints(), which the host shows at the end.
// - Events are let through (host LetEventsThrough) at most every kEventsMs ms, not per line;
//   Abort() from there stops the run at the next part of a connection and before the next line.
// - The writes go in transactions of the default engine client, committed before events are let
//   through and before every box, so that no other window's write joins one and no box waits
//   with records held. A commit the engine refuses stops the run with an error box.
// - Every line the engine refuses is named in the hints with its status ("Zeile: " n "  Status "
//   s " nicht gebucht!"); the duplicate-key box comes once per run. n is the line's number in the
//   file, counting the lines skipped.
// - A connection that is no connection, or names a field the target lacks, is named once in the
//   hints and assigns nothing; the other connections work as usual.
// - Nothing is written for a line with a cost-booking complaint; records written before an
//   address stop (a line without KZ) stay.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "TableIds.h"
#include "import/core/dataimport/Connections.h"

class MessageService;
class TVAccess;
class TVAccessTransaction;
enum class MessageKind;

namespace dataimp {

// The targets in the order of the drop-down "Datenart".
enum class TTarget {
  Kunden,
  Lieferanten,
  Personal,
  Material,
  Leistungen,
  Langtexte,
  Lieferantenpreise,
  Fremdleistungen,
  Geraete,
  OffenePosten,
  Nachkalkulation,
};
constexpr int kTargetCount = 11;

// The item texts of the drop-down, by index.
const QStringList& TargetItems();
std::optional<TTarget> TargetFromText(const QString& text);
QString TargetText(TTarget target);
TableId TargetTable(TTarget target);
bool IsAddress(TTarget target);
// "Datenpflege zulassen" is offered for addresses, materials and supplier prices.
bool OffersPflege(TTarget target);
// "Lohnpreis berechnen" for materials and services.
bool OffersWagePrice(TTarget target);

// The window's source description and run options.
struct TDataImportOptions {
  QString source;
  QChar separator = u';';
  int skipLines = 0;
  bool firstLineData = false;
  bool dosWin = false;
  bool quoted = false;
  bool computeWage = false;       // "Lohnpreis berechnen"
  bool pflege = false;            // "Datenpflege zulassen"
  bool wageFromMaster = false;    // "Lohnkostenermittlung aus Stammdaten"
  bool deviceFromMaster = false;  // "Geräteermittlung aus Stammdaten"
};

// The lines a run skips before the first data line: N for "ab Zeile lesen" N from 2 on, plus one
// for the line of field names when the first line holds no data.
int LinesToSkip(int skipLines, bool firstLineData);

// A source line's bytes as text: with dosWin from code page 850; otherwise UTF-8 when the bytes
// are UTF-8, else Windows-1252.
QString DecodeSourceLine(const QByteArray& bytes, bool dosWin);

// The views the run works on; target is the chosen target's view. The look-ups a target does
// not use may be null.
struct TDataImportViews {
  TVAccess* target = nullptr;
  TVAccess* staff = nullptr;      // catalogue 5
  TVAccess* wageKinds = nullptr;  // catalogue 14
  TVAccess* projects = nullptr;   // catalogue 17
  TVAccess* devices = nullptr;    // catalogue 13
};

// The firm's values the run reads.
struct TDataImportFirm {
  QString ekto2;                     // default revenue account of materials
  std::array<double, 3> postCalc{};  // MittelLohn, NK_P_Direkt, NK_DM_Allgem
  uint8_t anschrift12 = 2;
  std::function<double()> bmLohn;  // CalcBMLohn; unset: no wage price
};

// What the run asks of its window.
class TDataImportHost {
 public:
  virtual ~TDataImportHost() = default;
  // The progress value 0..100.
  virtual void Progress(int value) { (void)value; }
  // Lets the window process its events (the abort button among them).
  virtual void LetEventsThrough() {}
  // The supplier view (catalogue 4) for the run's supplier: opened on the first use, closed by
  // the host after the run. Null: no supplier look-up.
  virtual TVAccess* SupplierView() { return nullptr; }
  // The long text of one value as the window's text memo wraps it.
  virtual QStringList WrapLongText(const QString& text) { return text.split(u'\n'); }
  // The run has begun reading the source (after the warning): the abort button is shown.
  virtual void Started() {}
  // The run's complaints, when it ends with some (after its closing box).
  virtual void ShowHints(const QStringList& hints) { (void)hints; }
};

class TDataImportRun {
 public:
  inline static const QString kCaption = QStringLiteral("Datenimport");
  inline static const QString kWarnung = QStringLiteral(
      "Bitte beachten Sie, dass durch falsche Datenzuweisung erhebliche Fehler\r\n"
      "im Datenbestand auftreten können! Führen sie daher immer eine Datensicherung durch!");
  inline static const QString kNichtGefunden = QStringLiteral("Datenquelle nicht gefunden!");
  inline static const QString kBeendet = QStringLiteral("Datenimport beendet!");
  inline static const QString kSchonAngelegt =
      QStringLiteral("Datensatz schon angelegt!\r\nLöschen Sie die bereits übernommenen Daten!");
  static const QString kOhneKZ;
  static constexpr int kEventsMs = 50;
  static constexpr int kLongTextLines = 11;
  static constexpr int kLongTextWidth = 80;

  enum class TOutcome {
    Cancelled,  // the warning was cancelled, or no source was named
    NoSource,   // the source file is missing or cannot be read
    Done,       // the end of the file
    Aborted,    // "&Abbruch"
    Stopped,    // an address line without KZ
  };

  struct TCounts {
    int lines = 0;    // data lines read
    int stored = 0;   // records inserted or updated (long texts: texts written)
    int refused = 0;  // lines not stored: complaints and refusals of the engine
  };

  TDataImportRun(TTarget target, const TDataImportOptions& options, QStringList connections,
                 const TDataImportViews& views, const TDataImportFirm& firm, TDataImportHost& host,
                 MessageService& messages);
  ~TDataImportRun();

  // The whole run, from the warning to the closing message.
  TOutcome Run();
  // "&Abbruch".
  void Abort() { abort_ = true; }
  bool Aborting() const { return abort_; }

  const QStringList& Hints() const { return hints_; }
  const TCounts& Counts() const { return counts_; }

 private:
  // A connection with its field looked up.
  struct TPrepared {
    TConnection connection;
    int index = -1;         // the field in the target's view; -1 without a field
    int capacity = 0;       // the most characters the field takes; 0 when not a text field
    bool longText = false;  // the field Line1 of long texts: the text memo's value
  };

  struct TLineValues {
    QString projektNr, datum, einzelPreis, lohnart, konto;
    QString complaint;
  };

  void PrepareConnections();
  bool ReadLine(const QString& line);
  void LookUp();
  // The value of one part of a connection; an operator constant becomes op and gives none.
  // applied tells whether op worked on the value.
  std::optional<QString> PartValue(const TConnectionPart& part, QString& op, bool& applied) const;
  QString ValueOf(const TConnection& connection) const;
  void Assign(const TPrepared& prepared);
  QString Special(const QString& field, const QString& value);
  void TargetRules();
  void WagePrice();
  void CostBooking();
  void ReadWageKind(double& rate, double& surchargePercent, double& surchargeAmount,
                    double baseWage, int& timeMark);
  bool Store();
  int16_t WriteLongText(const QStringList& lines);
  void ReadSupplier(const QString& number);
  void Refused(int16_t status);
  void Hint(const QString& text);
  bool EventsAndProgress();
  bool Commit();
  void Show(MessageKind kind, const QString& text);

  // The target's fields by name, their indexes looked up once per run.
  int Index(const char* field);
  QString Text(const char* field);
  double Number(const char* field);
  void Set(const char* field, const QString& value);
  void SetNumber(const char* field, double value);

  const TTarget target_;
  const TDataImportOptions options_;
  QStringList connectionTexts_;
  std::vector<TPrepared> connections_;
  std::vector<std::pair<const char*, int>> indexes_;
  const TDataImportViews views_;
  const TDataImportFirm firm_;
  TDataImportHost& host_;
  MessageService& messages_;

  TColumnCutter cutter_;
  TLineValues line_;
  std::vector<bool> joined_;  // fields a joining connection has emptied on this line
  QString longText_;
  bool lookedUp_ = false;
  int16_t lookUpStatus_ = -1;
  bool supplierRead_ = false;
  QString supplierName_;
  bool duplicateShown_ = false;
  bool abort_ = false;
  int progress_ = 0;
  int skipped_ = 0;  // lines before the first data line: complaints name the file's lines
  QElapsedTimer sinceEvents_;
  std::unique_ptr<TVAccessTransaction> transaction_;
  QStringList hints_;
  TCounts counts_;
};

}  // namespace dataimp
