/*
 * Copies the records of a data file into an empty "$" copy and finds such copies left on disk.
 * TRawStepper reads a file through the engine without a table view, so the record images arrive in
 * their stored length whatever the layout. TTableCopier loads them into views, lets a rule convert
 * or drop them and inserts the rest in batches through TBatch. Its results only report what
 * happened: putting a copy in the data file's place is left to the caller, who must look at error,
 * cancelled and refused first.
 */
#include "maintenance/core/ReorgCopy.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <cstring>
#include <map>
#include <string_view>

#include "BTRVAPI32.h"
#include "BTRVStructure.h"
#include "Controll.h"
#include "VAccess.h"
#include "maintenance/core/Reorg.h"
#include "projectdata/core/FieldReads.h"

namespace maintenance {

namespace st = btrieve::status;
namespace op = btrieve::op;

TRawStepper::~TRawStepper() {
  Close();
}

// Opens the file and reads its record length, key count and record count from Stat. A file already
// open in this stepper is closed first, so the object can be reused.
int16_t TRawStepper::Open(const QString& path) {
  Close();
  std::array<uint8_t, btrieve::kMaxKeyLength> key{};
  const QByteArray name = path.toUtf8();
  // The path travels in the key buffer and needs a zero byte after it, so a name as long as the
  // buffer is refused too.
  if (name.isEmpty() || size_t(name.size()) >= key.size()) return st::kInvalidFileName;
  std::memcpy(key.data(), name.constData(), size_t(name.size()));
  uint8_t none = 0;
  uint16_t length = 0;
  int16_t status =
      BTRV(op::kOpen, block_.data(), &none, length, key.data(), btrieve::mode::kNormal);
  if (status != st::kSuccess) return status;
  open_ = true;
  std::vector<uint8_t> stat(4096, 0);
  length = uint16_t(stat.size());
  status = BTRV(op::kStat, block_.data(), stat.data(), length, key.data(), 0);
  // A too short data buffer is accepted, because the values needed stand at the front of the
  // answer.
  if (status != st::kSuccess && status != st::kDataBufferLength) {
    Close();
    return status;
  }
  const TBTRVStatInfo info = ParseStatAnswer(
      std::string_view(reinterpret_cast<const char*>(stat.data()), std::min<size_t>(length, 4096)));
  recordLength_ = info.RecordLength;
  keyCount_ = info.NumberOfKeys;
  // The count is stored with the lowest byte first: the bytes 10 27 00 00 (hex) give 0x2710, which
  // is 10000.
  recordCount_ = uint32_t(stat[6]) | uint32_t(stat[7]) << 8 | uint32_t(stat[8]) << 16 |
                 uint32_t(stat[9]) << 24;
  return st::kSuccess;
}

// May be called repeatedly: without an open file it does nothing. The position block is zeroed so
// that no later call works with the closed file's state.
void TRawStepper::Close() {
  if (!open_) return;
  uint8_t none = 0;
  uint16_t length = 0;
  std::array<uint8_t, btrieve::kMaxKeyLength> key{};
  BTRV(op::kClose, block_.data(), &none, length, key.data(), 0);
  block_.fill(0);
  open_ = false;
}

int16_t TRawStepper::Step(uint16_t operation) {
  std::array<uint8_t, btrieve::kMaxKeyLength> key{};
  // Goes in as the room in data_ and comes back as the length of the record read. After a failure
  // size_ is 0, so old bytes in data_ do not count as a record.
  uint16_t length = uint16_t(data_.size());
  const int16_t status = BTRV(operation, block_.data(), data_.data(), length, key.data(), 0);
  size_ = status == st::kSuccess ? length : 0;
  return status;
}

namespace {

void LoadImage(TVAccess& view, const uint8_t* data, size_t size) {
  // Zeroed first, because a record shorter than the buffer would otherwise keep the tail of the
  // one before.
  std::memset(view.RecordBuffer(), 0, view.BufferSize());
  VariableToBuffer(view, data, size, 0);
}

QString RefusedLine(const QString& label, int16_t status) {
  return QStringLiteral("Datensatz %1: Einfügen abgelehnt, Status %2").arg(label).arg(status);
}

}  // namespace

void TFieldMap::Apply(const TVAccess& from, TVAccess& to) {
  // The pairs are worked out on the first call and reused for each record, so one map must serve
  // only one pair of layouts.
  if (!built_) {
    built_ = true;
    // Selecting a field by index changes the view, hence the cast; the record itself is not
    // altered.
    TVAccess& src = const_cast<TVAccess&>(from);
    std::map<QString, int> targets;
    for (int i = 0; i < to.FieldCount(); ++i) {
      to.SetFieldIndex(i);
      targets[QString::fromStdString(to.FieldName()).toLower()] = i;
    }
    for (int i = 0; i < src.FieldCount(); ++i) {
      src.SetFieldIndex(i);
      const std::string name = src.FieldName();
      auto found = targets.find(QString::fromStdString(name).toLower());
      // Names match regardless of case, but fields of different types are not paired: "KONTO" and
      // "Konto" of one type are copied, while a text that became a number is left for the rule to
      // convert.
      if (found == targets.end() || src.FieldType(name) != to.FieldType(name)) continue;
      pairs_.emplace_back(i, found->second);
    }
  }
  for (auto [source, target] : pairs_) to.SetFieldValue(target, from.FieldValue(source));
}

// Limits the pumping to one call per kReorgPumpMs. After a pump at 100 ms, a call at 149 ms
// returns at once and one at 150 ms pumps again. The clock is shared by all copiers; a negative
// lastPump_ means that this one has not pumped yet.
void TTableCopier::Tick() {
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  const int64_t now = clock.elapsed();
  if (lastPump_ >= 0 && now - lastPump_ < kReorgPumpMs) return;
  lastPump_ = now;
  if (hooks_.Pump) hooks_.Pump();
}

namespace {

// The transactions of one copy: committed every kReorgBatch inserts.
class TBatch {
 public:
  explicit TBatch(const std::function<void(const char*)>& phase) : phase_(phase) {}
  int16_t Begin() { return tx_.Begin(); }
  // To be called after each accepted insert. With 1200 inserts it commits after 500 and 1000, and
  // the closing Commit takes the last 200. The phase hook runs between commit and begin, when the
  // finished batch is already out of the transaction.
  int16_t Inserted() {
    if (++count_ < kReorgBatch) return st::kSuccess;
    count_ = 0;
    int16_t status = tx_.Commit();
    if (phase_) phase_("reorg-copy");
    if (status == st::kSuccess) status = tx_.Begin();
    return status;
  }
  int16_t Commit() { return tx_.Commit(); }

 private:
  // A reference, so the hook must outlive the batch; the copier's own hooks_ does.
  const std::function<void(const char*)>& phase_;
  TVAccessTransaction tx_;
  int count_ = 0;
};

}  // namespace

// Batches committed before an early return stay in the copy, so a result with error or cancelled
// set means an incomplete copy. A refused insert does not stop the loop and leaves error empty; it
// shows only in refused.
TCopyResult TTableCopier::Copy(const QString& dataFile, TVAccess& source, TVAccess& copy,
                               bool imageIntoCopy, const Rule& rule, const Label& label) {
  TCopyResult result;
  TRawStepper stepper;
  int16_t status = stepper.Open(dataFile);
  if (status != st::kSuccess) {
    result.error = QStringLiteral("kann nicht gelesen werden (Status %1)!").arg(status);
    return result;
  }
  // Capped because the progress hook takes an int, while the engine's count is unsigned and may be
  // larger.
  const int count = int(std::min<uint32_t>(stepper.RecordCount(), INT32_MAX));
  if (hooks_.Progress) hooks_.Progress(0, count);
  TBatch batch(hooks_.Phase);
  status = batch.Begin();
  if (status != st::kSuccess) {
    result.error = QStringLiteral("Transaktion nicht möglich (Status %1)!").arg(status);
    return result;
  }
  for (status = stepper.StepFirst(); status == st::kSuccess; status = stepper.StepNext()) {
    if (hooks_.Cancelled && hooks_.Cancelled()) {
      result.cancelled = true;
      return result;
    }
    ++result.read;
    LoadImage(source, stepper.Data(), stepper.Size());
    copy.Clear();
    // Only for copies with the source's layout. Otherwise the copy starts cleared and the rule has
    // to fill it.
    if (imageIntoCopy) VariableToBuffer(copy, stepper.Data(), stepper.Size(), 0);
    QString error;
    const bool keep = !rule || rule(source, copy, &error);
    // An error text ends the whole copy, while a plain false from the rule drops just this record.
    // Without a rule all records are kept.
    if (!error.isEmpty()) {
      result.error = error;
      return result;
    }
    if (keep) {
      const int16_t inserted = copy.Insert();
      if (inserted != st::kSuccess) {
        result.refused << RefusedLine(label ? label(copy) : QString::number(result.read), inserted);
      } else {
        ++result.inserted;
        const int16_t committed = batch.Inserted();
        if (committed != st::kSuccess) {
          result.error = QStringLiteral("Transaktion abgelehnt (Status %1)!").arg(committed);
          return result;
        }
      }
    } else {
      ++result.dropped;
    }
    if (hooks_.Progress) hooks_.Progress(result.read, count);
    Tick();
  }
  // End of file is the only good end, also for an empty file, which gives a finished copy with
  // zero counts. Any other status means that records may not have been read.
  if (status != st::kEndOfFile) {
    result.error = QStringLiteral("Lesefehler, Status %1!").arg(status);
    return result;
  }
  status = batch.Commit();
  if (status != st::kSuccess) {
    result.error = QStringLiteral("Transaktion abgelehnt (Status %1)!").arg(status);
    return result;
  }
  // Reached only after the last batch is committed, so the copy is complete on this side of the
  // hook.
  if (hooks_.Phase) hooks_.Phase("reorg-copied");
  return result;
}

// Copies heads in key 0 order, each followed by the positions with its number. The read and
// dropped counts refer to heads; refused holds lines for both kinds.
TSetCopyResult TTableCopier::CopyHeadsWithPositions(
    const QString& headFile, TVAccess& headSource, TVAccess& headCopy, const QString& positionFile,
    TVAccess& positionSource, TVAccess& positionCopy, const char* numberField,
    const std::function<void(const TVAccess&)>& showHead) {
  TSetCopyResult result;
  // The positions by number first: their keys do not begin with it.
  std::map<QString, std::vector<std::vector<uint8_t>>> positions;
  TRawStepper stepper;
  int16_t status = stepper.Open(positionFile);
  if (status != st::kSuccess) {
    result.error =
        QStringLiteral("%1 kann nicht gelesen werden (Status %2)!").arg(positionFile).arg(status);
    return result;
  }
  int positionsRead = 0;
  for (status = stepper.StepFirst(); status == st::kSuccess; status = stepper.StepNext()) {
    ++positionsRead;
    LoadImage(positionSource, stepper.Data(), stepper.Size());
    // All positions are held in memory, grouped by trimmed number and in file order within a
    // number. positionSource serves only to read that number from the image.
    positions[projects::fields::Trimmed(positionSource, numberField)].emplace_back(
        stepper.Data(), stepper.Data() + stepper.Size());
    Tick();
  }
  if (status != st::kEndOfFile) {
    result.error = QStringLiteral("Lesefehler %1, Status %2!").arg(positionFile).arg(status);
    return result;
  }
  // Opened just for the record count of the progress display. A failure here gives a maximum of 0
  // and is no error, since the heads are read through headSource.
  TRawStepper heads;
  status = heads.Open(headFile);
  const int count = status == st::kSuccess ? int(heads.RecordCount()) : 0;
  heads.Close();
  if (hooks_.Progress) hooks_.Progress(0, count);

  TBatch batch(hooks_.Phase);
  if ((status = batch.Begin()) != st::kSuccess) {
    result.error = QStringLiteral("Transaktion nicht möglich (Status %1)!").arg(status);
    return result;
  }
  headSource.SetIndexNumber(0);
  for (status = headSource.GetFirst(); status == st::kSuccess; status = headSource.GetNext()) {
    if (hooks_.Cancelled && hooks_.Cancelled()) {
      result.cancelled = true;
      return result;
    }
    ++result.read;
    const QString number = projects::fields::Trimmed(headSource, numberField);
    auto found = positions.find(number);
    // A head without a number is dropped, and positions with a blank number go with it, as they
    // are inserted only under a head.
    if (number.isEmpty()) {
      ++result.dropped;
    } else {
      headCopy.Clear();
      VariableToBuffer(headCopy, headSource.RecordBuffer(), headSource.BufferSize(), 0);
      if (showHead) showHead(headCopy);
      int16_t s = headCopy.Insert();
      if (s != st::kSuccess) {
        result.refused << RefusedLine(number, s);
      } else if ((s = batch.Inserted()) != st::kSuccess) {
        result.error = QStringLiteral("Transaktion abgelehnt (Status %1)!").arg(s);
        return result;
      }
      if (found != positions.end()) {
        // The images go in unchanged, and each one counts towards the batch like a head, so a
        // transaction may end between a head and its positions.
        for (const std::vector<uint8_t>& image : found->second) {
          LoadImage(positionCopy, image.data(), image.size());
          s = positionCopy.Insert();
          if (s != st::kSuccess) {
            result.refused << RefusedLine(number + QStringLiteral(" (Position)"), s);
          } else if ((s = batch.Inserted()) != st::kSuccess) {
            result.error = QStringLiteral("Transaktion abgelehnt (Status %1)!").arg(s);
            return result;
          }
        }
      }
    }
    if (hooks_.Progress) hooks_.Progress(result.read, count);
    Tick();
  }
  if (status != st::kEndOfFile) {
    result.error = QStringLiteral("Lesefehler %1, Status %2!").arg(headFile).arg(status);
    return result;
  }
  if ((status = batch.Commit()) != st::kSuccess) {
    result.error = QStringLiteral("Transaktion abgelehnt (Status %1)!").arg(status);
    return result;
  }
  if (hooks_.Phase) hooks_.Phase("reorg-copied");
  return result;
}

// False both when the copy cannot be opened and when it already holds records; in the second case
// it is closed again, so the caller has nothing to tidy up.
bool OpenEmptyCopy(TForm_Controll& controll, TableId n, TVAccess& copy) {
  if (!controll.OpenTableReorg(n, copy)) return false;
  if (copy.RecordCount() == 0) return true;
  copy.Close();
  return false;
}

QString CopyFileName(TForm_Controll& controll, TableId n) {
  const TTableDef* def = TForm_Controll::TableDef(n);
  // An unknown table gives an empty name.
  if (!def) return {};
  return controll.ResolveTableFile(otReorg, {}, n, QString::fromLatin1(def->Stem)).Location;
}

std::vector<TLeftover> FindLeftovers(TForm_Controll& controll) {
  std::vector<TLeftover> found;
  QSet<QString> seen;
  // Turns a data file's name into its copy's name by exchanging the first letter: "WR_ABC_01.DAT"
  // becomes "$R_ABC_01.DAT". The directory is put in front as it is, so it must end with a
  // separator. Names are compared in lower case, so a copy reached in two ways is listed once.
  auto consider = [&](const QString& directory, const QString& dataName) {
    const QString copy = directory + u'$' + dataName.mid(1);
    const QString key = copy.toLower();
    if (seen.contains(key)) return;
    seen.insert(key);
    if (!BTRVFileExists(copy.toStdString())) return;
    const QString data = directory + dataName;
    // The last value is true when the data file is missing, which makes the copy the only one of
    // the two left.
    found.push_back({copy, data, !BTRVFileExists(data.toStdString())});
  };
  for (int n = 0; n < 256; ++n) {
    const TTableDef* def = TForm_Controll::TableDef(TableId(n));
    if (!def) continue;
    const QString directory = controll.TableDirectory(TableId(n));
    const QString stem = QString::fromLatin1(def->Stem);
    // Both naming schemes are tried for each table, since a copy may belong to a file in either.
    consider(directory, QStringLiteral("WR_%1_%2.DAT").arg(stem, controll.Firm().FirmNo));
    consider(directory, TForm_Controll::OldFormatFileName(stem, controll.Firm().FirmNo));
  }
  // Copies of files the catalogue does not name are found on disk, by the two prefixes.
  const QString dataDir = controll.Firm().DDF.DataPath;
  for (const QFileInfo& info : QDir(dataDir).entryInfoList(
           {QStringLiteral("$R_*.DAT"), QStringLiteral("$HW*.DAT")}, QDir::Files)) {
    const QString name = info.fileName();
    // Goes the other way, from copy to data file: "$R_" stands for a "W" name and "$HW" for a "P"
    // name, so "$HW01.DAT" leads to "PHW01.DAT". Copies already found through the catalogue are
    // skipped by the seen set.
    consider(dataDir, (name.startsWith(QStringLiteral("$R_"), Qt::CaseInsensitive) ? u'W' : u'P') +
                          name.mid(1));
  }
  return found;
}

}  // namespace maintenance
