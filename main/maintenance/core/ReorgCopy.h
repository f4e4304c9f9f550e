// The copying underneath the reorganisation and the record check: a stepper that reads a data file
// in physical order past any view (so that a file in an older layout is read whole), the copy of
// one file into its "$" copy in bounded transactions, and the search for copies an earlier run
// left behind.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "TableIds.h"
#include "btrieve_api.h"

class TForm_Controll;
class TVAccess;

namespace maintenance {

// Reads a data file record by record in physical order (Step First, Step Next) under a position
// block of its own. Closes the file when destroyed.
class TRawStepper {
 public:
  TRawStepper() = default;
  ~TRawStepper();
  TRawStepper(const TRawStepper&) = delete;
  TRawStepper& operator=(const TRawStepper&) = delete;

  // Opens the file (normal mode) and reads its Stat; 0 or the engine's status.
  int16_t Open(const QString& path);
  void Close();
  uint16_t RecordLength() const { return recordLength_; }
  uint32_t RecordCount() const { return recordCount_; }
  int KeyCount() const { return keyCount_; }

  // 0 with the record in Data()/Size(), 9 at the end, else the engine's status.
  int16_t StepFirst() { return Step(btrieve::op::kStepFirst); }
  int16_t StepNext() { return Step(btrieve::op::kStepNext); }
  const uint8_t* Data() const { return data_.data(); }
  size_t Size() const { return size_; }

 private:
  int16_t Step(uint16_t operation);
  std::array<uint8_t, btrieve::kPositionBlockSize> block_{};
  std::vector<uint8_t> data_ = std::vector<uint8_t>(65535);
  size_t size_ = 0;
  bool open_ = false;
  uint16_t recordLength_ = 0;
  uint32_t recordCount_ = 0;
  int keyCount_ = 0;
};

// Copies every field of one view whose name and type the other has too; the pairs are found once,
// at the first Apply.
class TFieldMap {
 public:
  void Apply(const TVAccess& from, TVAccess& to);

 private:
  bool built_ = false;
  std::vector<std::pair<int, int>> pairs_;
};

struct TCopyResult {
  int read = 0, inserted = 0, dropped = 0;
  QStringList refused;  // "Datensatz <label>: Status n", one per refused insert
  QString error;        // a read status other than end of file, or a rule's error
  bool cancelled = false;
  // Every record read was inserted or dropped, and nothing stopped the copy.
  bool Complete() const { return !cancelled && error.isEmpty() && refused.isEmpty(); }
};
using TSetCopyResult = TCopyResult;

class TTableCopier {
 public:
  struct Hooks {
    std::function<bool()> Cancelled;
    std::function<void()> Pump;  // at most every kReorgPumpMs
    std::function<void(int position, int maximum)> Progress;
    std::function<void(const char* phase)> Phase;
  };
  // The record with the image in `source`'s buffer (and in the copy's, when imageIntoCopy):
  // true keeps it; a text in error stops the copy.
  using Rule = std::function<bool(TVAccess& source, TVAccess& copy, QString* error)>;
  using Label = std::function<QString(const TVAccess& copy)>;

  explicit TTableCopier(Hooks hooks) : hooks_(std::move(hooks)) {}

  // Steps through the data file at `dataFile` and inserts each kept record into `copy` (open, on
  // the "$" copy), in transactions of at most kReorgBatch records. `source` is a view of the
  // data file's layout (its structure is used, not its position).
  TCopyResult Copy(const QString& dataFile, TVAccess& source, TVAccess& copy, bool imageIntoCopy,
                   const Rule& rule, const Label& label);

  // Heads in key 0 order, each followed by the positions of the same trimmed number (a head with
  // an empty number is dropped with its positions; positions without a head are dropped).
  TSetCopyResult CopyHeadsWithPositions(const QString& headFile, TVAccess& headSource,
                                        TVAccess& headCopy, const QString& positionFile,
                                        TVAccess& positionSource, TVAccess& positionCopy,
                                        const char* numberField,
                                        const std::function<void(const TVAccess&)>& showHead);

 private:
  void Tick();
  Hooks hooks_;
  int64_t lastPump_ = -1;
};

// Opens the "$" copy of table n; false when it cannot be made or holds records already (a copy of
// an earlier run that must not be mixed into this one; the view is closed again then).
bool OpenEmptyCopy(TForm_Controll& controll, TableId n, TVAccess& copy);
// The name the copy of table n has (for the protocol when it cannot be made).
QString CopyFileName(TForm_Controll& controll, TableId n);

// A "$" copy left by an earlier run, and the data file it belongs to.
struct TLeftover {
  QString copy;
  QString data;
  bool dataMissing = false;
};
// Every copy name the catalogue can give (new and old file names of each table's directory) and
// any other "$R_"/"$HW" file of the data directory.
std::vector<TLeftover> FindLeftovers(TForm_Controll& controll);

}  // namespace maintenance
