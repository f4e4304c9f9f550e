// The GAEB 90 reader: a file of the data kinds 81, 83, 84 or 86 becomes a new project (the project
// record, the chain of lots, titles, positions and text records, their long texts, the window's
// tree); in award mode only the bidder's prices go into the award's price lines.
//
// Lines are trimmed and dispatched by their record type (columns 1-2, "T" lines as 88); columns
// are 1-based in the trimmed line. The head-data dialog has filled the project view's buffer
// before; the reader inserts the record.
//
// What a caller may rely on:
// - ImportResult is 1 only when the end record (99) was read and nothing stopped the reading. A
//   reading stopped by a check (a mask of three or more levels refused, a wrong data kind, a
//   duplicate OZ), by a store that failed, or ended without record 99, is failed (2) with
//   "Übernahme nicht möglich!\rbitte GAEB - Datei überprüfen!"; lines after record 99 are not
//   read.
// - A failed reading removes what it wrote (project, chain, texts) through RemoveProject; a No at
//   "GAEB - Daten übernehmen!?" removes the project record inserted before it and leaves
//   ImportResult 0.
// - Every store is checked; a chain insertion that fails leaves the chain as it was.
// - A hint text before the first chain record becomes a text record at the chain's head.
// - In award mode nothing but the bidder's price lines is written.
// Main thread only; surface.ProcessEvents() runs after every record and quantity line.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "FieldValue.h"

#include "gaeb/core/GaebSurface.h"
#include "gaeb/core/StoreBatch.h"

class TVAccess;

namespace gaeb {

struct TGaebState;
struct TGaebTables;
class TAwardExchange;

namespace gaeb90 {

// The options of the panel "Übernahmeparameter".
struct ReaderOptions {
  bool hinweistexte = true;  // "Hinweistexte übernehmen"
  bool gruppeAlsLos = true;  // "LV-Gruppe als Los übernehmen"
  bool preise = true;        // "Preise übernehmen"
  bool punkte = true;        // "Punkte verwenden"
  bool dosWin = true;        // "Dos -> Windows Konvertierung"
  bool festpreis = true;     // "in Festpreis"; false: "in Kalkart Sonstiges"
  bool mengeEintragen = false;
  double eintragMenge = 0;
  bool kurzInLang = false;         // "Kurz- in Langtext übernehmen"
  bool nnhAlsText = false;         // "NNH Pos als Text übernehmen"
  bool nullenLeerzeichen = false;  // award price import only
};

// What the reader takes from the firm and the program.
struct ReaderFirm {
  bool euroKonv = false;   // the firm keeps its money in euro
  double euroKurs = 0;     // units of the national currency per euro
  int calcLevel = 1;       // the active calculation level (Netto5L, ...)
  QString documentFolder;  // Pfad5: where a contract text is proposed
  QString today;           // TDATUM of text records: days since 30.12.1899, in decimal
};

struct ReaderServices {
  // Removes every record of the project (the chain, texts, the project record); false when it
  // could not. Without it a failed reading leaves its records.
  std::function<bool(const QString& projectNo)> RemoveProject;
  // The award tables; needed in award mode only.
  TAwardExchange* award = nullptr;
};

class TGaeb90Reader {
 public:
  TGaeb90Reader(TGaebState& state, TGaebTables& tables, TGaebSurface& surface,
                ReaderOptions& options, ReaderFirm firm, ReaderServices services);

  ~TGaeb90Reader();

  // Reads the file's bytes to their end (ImportGaeb90File).
  void Read(const QByteArray& file);

  // The status of the store that stopped the reading; 0 when none did.
  int16_t FailedStatus() const { return failedStatus_; }

  // The lot part, title key and position key of an OZ by the state's mask (SplitOZByMask).
  struct SplitOZ {
    QString lot, title, position;
  };
  SplitOZ SplitOZByMask(const QString& oz, bool dotted) const;

 private:
  // Reading lines.
  void ReadNextLine();
  bool AtEnd() const;
  QString Col(int from, int length) const;
  QString ColTrim(int from, int length) const { return Col(from, length).trimmed(); }

  // Handlers.
  void Dispatch(bool& readNext);
  void ReadHeaderRecord();
  void ReadProjectRecord();
  void ReadProjectInfoRecord();
  void ReadClientInfoRecord();
  void ReadCurrencyRecord();
  // Lot record 10, or a group taken as a lot: inserted (true) or updated when read before.
  bool TakeLot();
  void ReadLotRecord();
  void ReadGroupRecord();
  void ReadGroupNameRecord();
  void ReadPositionRecord(bool& readNext);
  void ReadPriceRecord();
  void ReadAwardPriceRecord();
  void ReadQuantityLines(bool& readNext);
  void ReadShortText();
  void ReadLongText(bool& readNext);
  void ReadHintText(bool& readNext);
  void SkipHintText(bool& readNext);
  void ReadContractText(bool& readNext);
  void ReadEndRecord();

  // Stores and their checks.
  bool Stop(int16_t status);
  void BeginBatch();
  bool Stored(int16_t status);
  bool CommitBatch();
  bool Ask(bool warning, const QString& text);
  void StopByCheck();
  bool InsertChain(TVAccess& view);
  // Reads the chain record at position into view unless its buffer holds it as stored.
  int16_t ReadChain(TVAccess& view, uint32_t position);
  void ClearView(TVAccess& view);
  // The position read last is linked once its price and short-text lines have been read.
  bool FlushPosition();
  bool ChangePosition(const std::function<void()>& change);
  void AddPositionNode();
  bool UpdateAt(TVAccess& view, uint32_t position, const std::function<void()>& change);
  bool StoreText(TVAccess& view, const QStringList& lines);
  bool UpdateProject();
  void SetPositionDefaults();
  double Price(const QString& field) const;
  void Finish();

  TGaebState& state_;
  TGaebTables& tables_;
  TGaebSurface& surface_;
  ReaderOptions& options_;
  ReaderFirm firm_;
  ReaderServices services_;

  TStoreBatch batch_;

  QList<QByteArray> lines_;
  qsizetype next_ = 0;  // index of the next line to read
  QString line_;
  int type_ = -1;
  bool exhausted_ = false;
  int progress_ = 0;

  bool extended_ = false, textBlock_ = false, lotMode_ = false, groupIsLot_ = false;
  bool shortSeen_ = false;
  int nameCount_ = 1, shortCount_ = 1;
  bool projectCreated_ = false;
  bool stopped_ = false;      // a check or a failed store ended the reading
  bool userRefused_ = false;  // the user answered No to a question that ends it
  bool takeOverRefused_ = false;
  int16_t failedStatus_ = 0;

  QString lotBufferNo_, titleBufferNo_;  // LosNr and TitelNr of the lot and title views
  uint32_t lotRecord_ = 0, titleRecord_ = 0, posRecord_ = 0;
  std::vector<std::pair<int, TFieldValue>> defaults_;  // of a position, by field index
  QSet<QString> seenOZ_;
  QSet<uint32_t> textless_;  // records linked in this reading whose text is not stored yet
  bool posPending_ = false, nodePending_ = false;
  QHash<const TVAccess*, uint32_t> fresh_;  // the record each view's buffer holds as stored
  QHash<QString, uint32_t> lots_;
  struct TitleRec {
    uint32_t position = 0;
    QString lot;
  };
  QHash<QString, TitleRec> titles_;
  QStringList longText_;
  QString posBez1_, posBez2_;
  double menge_ = 0;
  DetailFields details_;
  NodeId root_ = 0, lotNode_ = 0, titleNode_ = 0;
  QStringList contract_;
};

}  // namespace gaeb90
}  // namespace gaeb
