/*
 * Reads a GAEB 90 file record by record and stores it as a chain of lots, titles, positions and
 * texts under a newly created project, or, in award mode, writes the file's prices into existing
 * bidder lines. Read drives the loop: ReadNextLine decodes a line and its record type, and
 * Dispatch hands it to the method for that type. Handlers share the current line, the numbers of
 * the open lot and title, and one buffer per table view, so the order of records in the file
 * matters. A position waits in its buffer for its price and short-text lines and is linked when
 * another record type follows. Stores run through Stop and Stored, which end the reading at the
 * first failure, and Finish then commits or removes the project.
 */
#include "gaeb/core/gaeb90/Gaeb90Reader.h"

#include <QFile>
#include <cctype>
#include <cmath>

#include "CommercialRound.h"
#include "ControllText.h"
#include "TextCodePages.h"
#include "TextStore.h"
#include "VAccess.h"
#include "gaeb/core/AwardExchange.h"
#include "gaeb/core/ChainInsertion.h"
#include "gaeb/core/GaebState.h"
#include "gaeb/core/GaebTables.h"
#include "gaeb/core/PositionPrices.h"
#include "gaeb/core/RecordWrites.h"
#include "gaeb/core/gaeb90/Gaeb90Format.h"
#include "projectdata/core/ChainRecords.h"
#include "projectdata/core/FieldReads.h"

namespace gaeb::gaeb90 {

namespace {

using gaeb::records::Key;
using gaeb::records::Left;
using gaeb::records::Set;
using gaeb::records::SetInt;
using gaeb::records::SetReal;

using editor::chainrecords::ReadAt;
using projects::fields::Flag;
using projects::fields::Real;
using projects::fields::Text;
using projects::fields::Trimmed;

// The \r splits the message into lines; Finish may append a status line in the same way.
const QString kNotPossible =
    QStringLiteral("Übernahme nicht möglich!\rbitte GAEB - Datei überprüfen!");

void SetBool(TVAccess& view, const std::string& field, bool value) {
  view.SetFieldValue(field, value);
}

// A field of digits as a number; 0 when it is none.
double Number(const QString& text) {
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(value) ? value : 0;
}

// For the detail display only. The one-argument call picks this function, because the Amount of
// Gaeb90Format.h also needs a width.
QString Amount(double value) {
  return QString::number(value, 'f', 2);
}

}  // namespace

TGaeb90Reader::TGaeb90Reader(TGaebState& state, TGaebTables& tables, TGaebSurface& surface,
                             ReaderOptions& options, ReaderFirm firm, ReaderServices services)
    : state_(state),
      tables_(tables),
      surface_(surface),
      options_(options),
      firm_(std::move(firm)),
      services_(std::move(services)) {}

TGaeb90Reader::~TGaeb90Reader() = default;

// ---- Lines

void TGaeb90Reader::ReadNextLine() {
  // The flag is cleared at each call, so it tells no more than whether this call found a line. A
  // failure that must outlast further reading is kept in stopped_.
  state_.StopReading = false;
  while (next_ < lines_.size()) {
    QByteArray bytes = lines_[next_++];
    // The file was split at line feeds, so a CR LF line end leaves its CR here.
    if (bytes.endsWith('\r')) bytes.chop(1);
    // Trimming also shortens lines that end in blanks; Columns answers what is left of a field
    // beyond the end.
    line_ = DecodeLine(bytes, options_.dosWin).trimmed();
    if (line_.isEmpty()) continue;
    if (line_.startsWith(u'T')) {
      // Lines beginning with T have no numeric type and share the number 88; ReadContractText
      // tells them apart by their second character.
      type_ = 88;
    } else {
      bool ok = false;
      // A blank in the type is dropped, so "1 " reads as 1. A type that is no number becomes -1,
      // which matches no case in Dispatch and is passed over.
      const int type = line_.left(2).remove(u' ').toInt(&ok);
      type_ = ok ? type : -1;
    }
    if (++progress_ > 100) progress_ = 0;
    surface_.SetProgress(progress_);
    return;
  }
  // At the end type_ keeps the type of the last record while line_ is emptied, so a caller that
  // loops on a type must also test StopReading.
  exhausted_ = true;
  state_.StopReading = true;
  line_.clear();
}

// True as soon as nothing but white space follows the current line. The current line itself may
// still be unhandled then, which Read allows for after its loop.
bool TGaeb90Reader::AtEnd() const {
  if (exhausted_) return true;
  for (qsizetype i = next_; i < lines_.size(); ++i)
    for (const char c : lines_[i])
      if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

// Takes a start column and a length, where Columns takes first and last: Col(3, 9) is columns 3 to
// 11.
QString TGaeb90Reader::Col(int from, int length) const {
  return Columns(line_, from, from + length - 1);
}

// ---- Stores

bool TGaeb90Reader::Stop(int16_t status) {
  // True means the store succeeded and reading may go on. The first failing status is kept,
  // because later ones may just follow from it and Finish shows a single one.
  if (status == 0) return true;
  if (failedStatus_ == 0) failedStatus_ = status;
  stopped_ = true;
  state_.StopReading = true;
  return false;
}

// Ends the reading for a reason found in the file's content. No status is recorded, so callers
// that have already told the user set userRefused_ to keep Finish quiet.
void TGaeb90Reader::StopByCheck() {
  stopped_ = true;
  state_.StopReading = true;
}

// Stores run in batches (TStoreBatch); a question to the user ends the one running.
void TGaeb90Reader::BeginBatch() {
  batch_.Begin();
}

bool TGaeb90Reader::Stored(int16_t status) {
  if (!Stop(status)) return false;
  // When the batch reports itself full, the commit decides the result: a store that succeeded can
  // still answer false here.
  return batch_.Count() ? CommitBatch() : true;
}

bool TGaeb90Reader::CommitBatch() {
  return Stop(batch_.Commit());
}

bool TGaeb90Reader::Ask(bool warning, const QString& text) {
  // No transaction stays open while the dialog waits for the user. A failed commit shows in
  // stopped_, not in the returned answer.
  CommitBatch();
  return warning ? surface_.WarnYesNo(text) : surface_.AskYesNo(text);
}

// Links the record that the caller has filled into the view's buffer, at the place
// AppendChainRecord derives from state_. The current kind and numbers in state_ must therefore be
// set before the call. On success the view stands on the new record.
bool TGaeb90Reader::InsertChain(TVAccess& view) {
  BeginBatch();
  // The new record's neighbours changed: no other view's buffer can be trusted any more.
  fresh_.clear();
  if (!Stored(AppendChainRecord(state_, view, tables_.temp, tables_.fkt))) return false;
  fresh_[&view] = view.Position();
  // Lets the first StoreText for this record skip the deletion of older text.
  textless_.insert(view.Position());
  return true;
}

// The fresh_ entry has to go together with the buffer. Otherwise ReadChain would take the emptied
// buffer for the record and UpdateAt would write blanks over it.
void TGaeb90Reader::ClearView(TVAccess& view) {
  view.Clear();
  fresh_.remove(&view);
}

// Skips the read when the buffer is known to hold the record. Position 0 never takes this way,
// because fresh_ also answers 0 for a view it does not know.
int16_t TGaeb90Reader::ReadChain(TVAccess& view, uint32_t position) {
  if (position != 0 && fresh_.value(&view) == position) return 0;
  const int16_t status = ReadAt(view, position);
  fresh_[&view] = status == 0 ? position : 0;
  return status;
}

// Runs change on the buffer between reading and updating, and only if the read succeeded. After a
// failed update the buffer no longer matches the stored record, so it is forgotten.
bool TGaeb90Reader::UpdateAt(TVAccess& view, uint32_t position,
                             const std::function<void()>& change) {
  // Read again first: a later insertion may have changed the record's links meanwhile.
  BeginBatch();
  int16_t status = ReadChain(view, position);
  if (status == 0) {
    change();
    status = view.Update();
    if (status != 0) fresh_.remove(&view);
  }
  return Stored(status);
}

// Replaces the text that belongs to the record the view stands on. The owner is built from the key
// fields in the buffer, so the buffer must hold that record when this is called.
bool TGaeb90Reader::StoreText(TVAccess& view, const QStringList& lines) {
  TVAccess& ptx = tables_.ptx;
  const uint32_t position = view.Position();
  const TextOwner owner =
      TextStore::OwnerOf(ptx, Text(view, "KENNUNG"), Text(view, "LOSNR"), Text(view, "TITELNR"),
                         Text(view, "POSNR"), Text(view, "KOMMNR"));
  QStringList cut;
  // The test i == 0 keeps an empty line as one empty piece, so paragraphs stay apart. A line of
  // exactly twice the width gives two pieces and no empty third.
  for (const QString& line : lines)
    for (qsizetype i = 0; i == 0 || i < line.size(); i += TextStore::kLineWidth)
      cut << line.mid(i, TextStore::kLineWidth);
  auto store = [&]() -> int16_t {
    // A record linked in this reading has no text to replace yet.
    if (!textless_.remove(position))
      if (int16_t status = TextStore::DeleteRecords(ptx, owner); status != 0) return status;
    return cut.isEmpty() ? int16_t(0) : TextStore::WriteLines(ptx, owner, cut);
  };
  BeginBatch();
  // Inside the reading's transaction the text is whole or the reading fails.
  if (batch_.IsOpen()) return Stored(store());
  // With no batch open, deleting and writing need a transaction of their own, or a failure between
  // them would lose the old text. A failure without a status becomes -1, since Stored takes 0 for
  // success.
  const TextSaveResult result = TextStore::InTransaction(store);
  return Stored(result.Ok() ? 0 : (result.status != 0 ? result.status : int16_t(-1)));
}

// Head records only fill the project buffer; their values reach the table here. In award mode no
// project was created and there is nothing to store.
bool TGaeb90Reader::UpdateProject() {
  if (!projectCreated_) return true;
  BeginBatch();
  return Stored(tables_.fkt.Update());
}

// ---- The reading

void TGaeb90Reader::Read(const QByteArray& file) {
  lines_ = file.split('\n');
  next_ = 0;
  exhausted_ = false;
  progress_ = 0;
  // The reader object can be used for several files, so everything that belongs to one reading
  // starts anew here. SeenOZ in state_ is not cleared, so numbers it already holds count as seen.
  extended_ = textBlock_ = lotMode_ = groupIsLot_ = shortSeen_ = false;
  projectCreated_ = stopped_ = userRefused_ = takeOverRefused_ = false;
  failedStatus_ = 0;
  lotBufferNo_.clear();
  titleBufferNo_.clear();
  lotRecord_ = titleRecord_ = posRecord_ = 0;
  lots_.clear();
  titles_.clear();
  fresh_.clear();
  textless_.clear();
  defaults_.clear();
  posPending_ = nodePending_ = false;
  // The list keeps the order; the set answers the look-up of every position at once.
  seenOZ_ = QSet<QString>(state_.SeenOZ.cbegin(), state_.SeenOZ.cend());
  root_ = lotNode_ = titleNode_ = 0;
  state_.EndRecordRead = false;
  state_.LevelLengths.clear();
  state_.CurrentChainPos = 0;
  surface_.SetInfoText({});

  ReadNextLine();
  surface_.ClearTree();
  TVAccess& fkt = tables_.fkt;
  // The project is inserted before the first record is handled, because chain records need it as
  // their head. If that fails, projectCreated_ is still false and Finish removes nothing.
  if (!state_.AwardMode) {
    SetInt(fkt, "AUFEBENE", state_.OutputLevel);
    Set(fkt, "KEY", Left(Text(fkt, "KEY"), 10));
    // A new project's chain is empty.
    SetInt(fkt, "ERSTEPOS", 0);
    if (!Stop(fkt.Insert())) {
      Finish();
      return;
    }
    projectCreated_ = true;
    root_ = surface_.AddRootNode(Left(Text(fkt, "KEY"), 10) + QStringLiteral(" | ") +
                                 Text(fkt, "BEZEICHN"));
  }

  // The loop ends while the last non-blank line is still undispatched, because AtEnd looks only at
  // what follows it. An end record standing there is handled after the loop.
  while (!AtEnd() && !state_.StopReading && !stopped_) {
    // A handler that reads ahead sets this to false, since line_ then already holds the next
    // record and reading again would skip it.
    bool readNext = true;
    // These three depend on records following each other directly. A run of 12 or 25 records is
    // counted 1, 2, 3 and so on, and another record type starts the count again.
    if (type_ != 11 && type_ != 12 && type_ != 31) groupIsLot_ = false;
    if (type_ != 12) nameCount_ = 1;
    if (type_ != 25) shortCount_ = 1;
    // The question waits for the first content record, so the head records have already filled the
    // display the user decides by. It is put once, as the flag is cleared after a yes.
    if (state_.AskBeforeTakeOver && type_ >= 10 && type_ <= 50) {
      if (!Ask(false, QStringLiteral("GAEB - Daten übernehmen!?"))) {
        state_.StopReading = true;
        takeOverRefused_ = true;
        break;
      }
      surface_.ShowPositionsPage();
      state_.AskBeforeTakeOver = false;
    }
    Dispatch(readNext);
    if (state_.EndRecordRead) break;
    if (readNext && !state_.StopReading && !stopped_) ReadNextLine();
    surface_.ProcessEvents();
  }
  // Handles a 99 in the last line, with a position still waiting linked first. A file that ends in
  // another record never sets EndRecordRead and so counts as failed.
  if (!takeOverRefused_ && !stopped_ && !state_.EndRecordRead && AtEnd() && type_ == 99 &&
      FlushPosition())
    ReadEndRecord();
  Finish();
}

void TGaeb90Reader::Finish() {
  // Commits what the last batch still holds. If this fails, stopped_ is set and the result below
  // becomes a failure.
  CommitBatch();
  surface_.ShowHints();
  const QString projectNo = Trimmed(tables_.fkt, "KEY");
  auto remove = [&] {
    if (projectCreated_ && services_.RemoveProject) services_.RemoveProject(projectNo);
    projectCreated_ = false;
  };
  // A refusal at the first question is no error: the project goes away without a message and
  // ImportResult stays as it was.
  if (takeOverRefused_) {
    remove();
    return;
  }
  // Success needs both the end record and a reading without a stop; a truncated file meets only
  // the second.
  bool done = state_.EndRecordRead && !stopped_;
  if (done && !state_.AwardMode) {
    SetInt(tables_.fkt, "AUFEBENE", state_.OutputLevel);
    Set(tables_.fkt, "KEY", Left(Text(tables_.fkt, "KEY"), 10));
    done = UpdateProject();
  }
  // UpdateProject may have opened a new batch, so its store needs a commit before success is
  // reported.
  if (done) done = CommitBatch();
  if (done) {
    state_.ImportResult = kResultDone;
    return;
  }
  state_.ImportResult = kResultFailed;
  if (!userRefused_) {
    QString text = kNotPossible;
    if (failedStatus_ != 0) text += QStringLiteral("\rStatus: %1").arg(failedStatus_);
    surface_.Warning(text);
  }
  remove();
}

void TGaeb90Reader::Dispatch(bool& readNext) {
  const bool award = state_.AwardMode;
  // Just records 23 and 25 add to a waiting position. Other handlers may clear or reuse the
  // position buffer, so the position must be linked before they run.
  if (posPending_ && type_ != 23 && type_ != 25 && !FlushPosition()) return;
  switch (type_) {
    case 0:
      ReadHeaderRecord();
      break;
    case 1:
      ReadProjectRecord();
      break;
    case 2:
      ReadProjectInfoRecord();
      break;
    case 3:
      ReadClientInfoRecord();
      break;
    case 8:
      ReadCurrencyRecord();
      break;
    case 23:
      if (award)
        ReadAwardPriceRecord();
      else if (options_.preise)
        ReadPriceRecord();
      break;
    case 99:
      ReadEndRecord();
      break;
    default:
      // In award mode the positions exist already, so apart from head, currency, price and end
      // records nothing is taken from the file.
      if (award) break;
      switch (type_) {
        case 10:
          ReadLotRecord();
          break;
        case 11:
          ReadGroupRecord();
          break;
        case 12:
          ReadGroupNameRecord();
          break;
        case 20:
          if (options_.hinweistexte)
            ReadHintText(readNext);
          else
            SkipHintText(readNext);
          break;
        case 21:
          ReadPositionRecord(readNext);
          break;
        case 24:
          ReadQuantityLines(readNext);
          break;
        case 25:
          ReadShortText();
          break;
        case 26:
          ReadLongText(readNext);
          break;
        // The end of a group forgets its title, so that positions behind it hang under the lot or
        // the project until a new group opens.
        case 31:
          ClearView(tables_.ttl);
          titleBufferNo_.clear();
          titleRecord_ = 0;
          state_.CurrentTitleNo.clear();
          titleNode_ = 0;
          break;
        case 33:
          ClearView(tables_.los);
          lotBufferNo_.clear();
          lotRecord_ = 0;
          state_.CurrentLotNo.clear();
          lotNode_ = titleNode_ = 0;
          break;
        // Long-text lines from here on form text records of their own, and short-text lines are
        // ignored, until the next position record clears the flag.
        case 41:
        case 42:
          shortSeen_ = false;
          textBlock_ = true;
          break;
        // Stays set for the rest of the file. It widens the unit from four to five columns, lets
        // column 70 supply KENNUNG and affects how prices are stored.
        case 82:
          extended_ = true;
          break;
        case 88:
          ReadContractText(readNext);
          break;
        default:
          break;
      }
  }
}

// ---- Head records

void TGaeb90Reader::ReadHeaderRecord() {
  groupIsLot_ = false;
  lotMode_ = false;
  state_.ExchangePhase = ColTrim(11, 2);
  QString kind = ExchangePhaseName(state_.ExchangePhase);
  if (Col(13, 1) == u'K')
    kind += QStringLiteral(" mit Kurztext");
  else if (Col(13, 1) == u'L')
    kind += QStringLiteral(" mit Langtext");
  surface_.ShowExchangeKind(kind);
  const QString vergabe = ColTrim(14, 15), dv = ColTrim(29, 8), bidder = ColTrim(37, 3);
  surface_.ShowProjectField(QStringLiteral("AJahr"), ColTrim(72, 2));
  QString mask = ColTrim(63, 9);
  TVAccess& fkt = tables_.fkt;

  if (state_.AwardMode) {
    // Kept as read, without filling to nine places: SplitOZByMask stops at the shorter of mask and
    // number.
    state_.OZMask = mask;
  } else {
    Set(fkt, "BTEL", vergabe);
    // Eight characters, a blank and three characters give at most 12, so the cut guards the field
    // width without losing anything.
    Set(fkt, "ATEL", (dv + u' ' + bidder).left(12));
    if (mask.contains(u'3') || mask.contains(u'4')) {
      if (!Ask(true,
               QStringLiteral(
                   "Die Ordnungszahl beinhaltet drei oder mehr Hierarchiestufen, diese können in\r"
                   "Werkora durch die Los-/Titel-/Positionshierarchie nicht dargestellt werden!\r"
                   "Eine Übernahme kann zu einer falschen Darstellung führen!\r"
                   "Daten trotzdem übernehmen?"))) {
        userRefused_ = true;
        StopByCheck();
        return;
      }
      // The option and its tick are changed together, so that the screen shows what the reading
      // really does.
      options_.punkte = false;
      surface_.UntickOption(QStringLiteral("CBPunkte"));
    }
    // The mask was trimmed and may be short. Later steps index its places, and GAEB_OS is what
    // ReadPositionRecord looks up the position places in.
    mask = MaskPlaces(mask);
    state_.OZMask = mask;
    Set(fkt, "GAEB_OS", mask);
    // Matches three lot places directly in front of the title places. LOSNR takes two characters,
    // so such groups are read as titles.
    if (options_.gruppeAlsLos && mask.contains(QStringLiteral("1112"))) {
      options_.gruppeAlsLos = false;
      surface_.UntickOption(QStringLiteral("CBLV_GruppeLos"));
      surface_.Warning(
          QStringLiteral("Werkora kann nur zweistellige Lose verwalten.\r\nLose werden daher als "
                         "Titel eingelesen."));
    }
    if (options_.gruppeAlsLos) {
      // Collects the lengths of the runs of equal places in front of the position. "1122PPPP0"
      // gives 2 and 2. In "1122P0000" the single P closes a run too, giving 2, 2 and 1, and the
      // last entry is taken off again.
      state_.LevelLengths.clear();
      const qsizetype firstP = mask.indexOf(u'P');
      int since = 0;
      for (qsizetype i = 0; i <= firstP && i < mask.size(); ++i) {
        ++since;
        const QChar after = i + 1 < mask.size() ? mask[i + 1] : QChar();
        if (mask[i] != after) {
          state_.LevelLengths << since;
          since = 0;
        }
      }
      // The position digits end no hierarchy level.
      if (firstP >= 0 && !state_.LevelLengths.isEmpty() && mask[firstP] == u'P' && since == 0 &&
          firstP + 1 < mask.size() && mask[firstP + 1] != u'P')
        state_.LevelLengths.removeLast();
      if (state_.LevelCount() > 1) lotMode_ = true;
      // Stores the place of the dot behind the lot: with a first level of two places this is
      // "Ja3".
      if (options_.punkte && state_.LevelCount() >= 2 && state_.LevelCount() <= 4)
        Set(fkt, "GAEBLOSPUNKT",
            QStringLiteral("Ja") + QString::number(state_.LevelLengths.front() + 1));
    }
  }

  if (state_.DataKind < 4) {
    static const QStringList kinds = {QStringLiteral("81"), QStringLiteral("83"),
                                      QStringLiteral("84"), QStringLiteral("86")};
    // Applies to award mode too. The project was inserted before this check, so stopping here
    // makes Finish remove it again.
    if (!kinds.contains(state_.ExchangePhase)) {
      surface_.Warning(
          QStringLiteral("Die Datenkennung entspricht nicht\rder angewählten Übernahmeart!"));
      userRefused_ = true;  // told already
      StopByCheck();
      return;
    }
    surface_.ShowProjectField(QStringLiteral("VergNr"), vergabe);
    surface_.ShowProjectField(QStringLiteral("DVNr"), dv);
    surface_.ShowProjectField(QStringLiteral("BNr"), bidder);
    if (!state_.AwardMode) {
      SetInt(fkt, "AUFEBENE", state_.OutputLevel);
      UpdateProject();
    }
  }
}

void TGaeb90Reader::ReadProjectRecord() {
  const QString name = ColTrim(3, 40);
  surface_.ShowProjectField(QStringLiteral("Projekt"), name);
  // An empty date leaves the displayed field as it is.
  if (const QString d = ColTrim(43, 8); !d.isEmpty())
    surface_.ShowProjectField(QStringLiteral("LVDatum"), d);
  if (const QString d = ColTrim(51, 8); !d.isEmpty())
    surface_.ShowProjectField(QStringLiteral("AbgDatum"), d);
  // Stays in the buffer until the next UpdateProject, at the latest the one in Finish.
  if (!state_.AwardMode) Set(tables_.fkt, "BETR1", name);
}

void TGaeb90Reader::ReadProjectInfoRecord() {
  const QString info = ColTrim(3, 60);
  surface_.ShowProjectField(QStringLiteral("Projektinfo"), info);
  if (!state_.AwardMode) Set(tables_.fkt, "BETR2", info);
}

void TGaeb90Reader::ReadClientInfoRecord() {
  const QString info = ColTrim(3, 60);
  if (!state_.AwardMode) {
    Set(tables_.fkt, "BETR4", info);
    UpdateProject();
  }
  surface_.ShowProjectField(QStringLiteral("AGInfo"), info);
}

void TGaeb90Reader::ReadCurrencyRecord() {
  const QString code = ColTrim(3, 6), name = ColTrim(9, 50);
  surface_.SetInfoText({QStringLiteral("Währung:") + code + QStringLiteral("  ") + name});
  // The mode changes only together with a notice. Price uses it, so it takes effect on the price
  // records that follow this one.
  if (const CurrencyDecision currency = CurrencyOfFile(code, firm_.euroKonv);
      !currency.notice.isEmpty()) {
    surface_.Information(currency.notice);
    state_.CurrencyMode = currency.mode;
  }
}

// ---- Lots and titles

bool TGaeb90Reader::TakeLot() {
  lotMode_ = true;
  const QString lotNo = ColTrim(3, 2);
  TVAccess& los = tables_.los;
  const QString name = ColTrim(5, 44);
  auto fill = [&] {
    Set(los, "KOMMNR", Left(state_.ProjectNo, 10));
    Set(los, "LOSNR", Left(lotNo, 2));
    Set(los, "L_BEZ1", name);
    Set(los, "KZ", QStringLiteral("L"));
  };
  // Set before the insertion, because InsertChain passes state_ on. lotBufferNo_ is kept apart,
  // since positions take their lot from it even after a hint text has changed state_.
  state_.CurrentKind = QStringLiteral("L");
  state_.CurrentLotNo = lotNo;
  state_.CurrentTitleNo.clear();
  state_.CurrentPosNo.clear();
  lotBufferNo_ = lotNo;
  if (const auto it = lots_.constFind(lotNo); it != lots_.cend()) {
    lotRecord_ = *it;
    UpdateAt(los, lotRecord_, fill);
    return false;
  }
  ClearView(los);
  fill();
  if (!InsertChain(los)) return false;
  lotRecord_ = los.Position();
  lots_.insert(lotNo, lotRecord_);
  return true;
}

void TGaeb90Reader::ReadLotRecord() {
  if (TakeLot()) {
    titleNode_ = 0;
    lotNode_ = surface_.AddChildNode(QStringLiteral("L"), root_, lotRecord_,
                                     Left(state_.CurrentLotNo, 2) + u' ' + ColTrim(5, 44));
  }
  // Once the file has real lot records, its groups can only be titles.
  options_.gruppeAlsLos = false;
  surface_.UntickOption(QStringLiteral("CBLV_GruppeLos"));
}

void TGaeb90Reader::ReadGroupRecord() {
  // Blanks are cut on the right only; a leading blank is part of the number and counts towards its
  // length.
  QString oz = Col(3, 9);
  while (oz.endsWith(u' ')) oz.chop(1);
  const QString& mask = state_.OZMask;
  const int first = state_.LevelLengths.isEmpty() ? 0 : state_.LevelLengths.front();
  // A group can stand for a lot only if the first level consists of lot places and something other
  // than the position follows. "1122PPPP0" with a first level of 2 qualifies, "11PPPP000" does
  // not, as there the groups are the lowest level.
  const bool further = mask.isEmpty() || (first > 0 && first < mask.size() &&
                                          mask[first - 1] == u'1' && mask[first] != u'P');

  // With a first level of two places, "01" becomes a lot and "0102" a title. TakeLot sets
  // lotMode_, so the 12 records that follow name the lot.
  if (!groupIsLot_ && options_.gruppeAlsLos && first > 0 && oz.size() == first && further) {
    groupIsLot_ = true;
    // A group taken as a lot gets no node of its own.
    TakeLot();
    return;
  }

  groupIsLot_ = false;
  lotMode_ = false;
  // Separates the lot from the title: "0102" becomes "01.02" with a first level of two places.
  if (further && first > 0 && options_.punkte && !oz.contains(u'.') && oz.size() < 10 &&
      oz.size() > first)
    oz.insert(first, u'.');
  const QString titelNr = Key(oz, 10);
  // A title met again is updated rather than linked twice, and brings the lot it was stored under
  // back into state_. The look-up goes by the trimmed title number alone.
  if (const auto it = titles_.constFind(titelNr.trimmed()); it != titles_.cend()) {
    state_.CurrentLotNo = it->lot.trimmed();
    titleRecord_ = it->position;
  } else {
    titleRecord_ = 0;
  }
  TVAccess& ttl = tables_.ttl;
  const QString lotNo = state_.CurrentLotNo;
  auto fill = [&] {
    Set(ttl, "KZ", QStringLiteral("T"));
    Set(ttl, "KOMMNR", Left(state_.ProjectNo, 10));
    Set(ttl, "LOSNR", Left(lotNo, 2));
    Set(ttl, "TITELNR", titelNr);
  };
  state_.CurrentKind = QStringLiteral("T");
  state_.CurrentLotNo = lotNo.trimmed();
  state_.CurrentTitleNo = oz;
  titleBufferNo_ = oz;
  if (titleRecord_ != 0) {
    UpdateAt(ttl, titleRecord_, fill);
  } else {
    ClearView(ttl);
    fill();
    if (!InsertChain(ttl)) return;
    titleRecord_ = ttl.Position();
    titles_.insert(titelNr.trimmed(), {titleRecord_, Text(ttl, "LOSNR")});
  }
}

// Names the lot or title opened last, whichever lotMode_ points at. A lot has five name fields and
// a title two; without a linked record there is nothing to name.
void TGaeb90Reader::ReadGroupNameRecord() {
  const int n = nameCount_++;
  if (n > 5) return;
  const QString name = ColTrim(3, 40);
  if (lotMode_) {
    if (lotRecord_ == 0) return;
    TVAccess& los = tables_.los;
    UpdateAt(los, lotRecord_, [&] {
      los.SetFieldValue("L_BEZ" + std::to_string(n), name.toStdString());
      Set(los, "LOSNR", Left(state_.CurrentLotNo, 2));
      Set(los, "KZ", QStringLiteral("L"));
    });
  } else {
    if (titleRecord_ == 0) return;
    TVAccess& ttl = tables_.ttl;
    if (!UpdateAt(ttl, titleRecord_, [&] {
          if (n == 1) Set(ttl, "T_BEZ1", name);
          if (n == 2) Set(ttl, "T_BEZ2", name);
          Set(ttl, "TITELNR", Key(state_.CurrentTitleNo, 10));
          Set(ttl, "KZ", QStringLiteral("T"));
        }))
      return;
    // The node text contains the name, so the title's node is added with its first name line and
    // not with the group record.
    if (n == 1)
      titleNode_ = surface_.AddChildNode(QStringLiteral("T"), lotNode_ ? lotNode_ : root_,
                                         titleRecord_, Text(ttl, "TITELNR") + u' ' + name);
  }
  if (lotNode_) surface_.ExpandNode(lotNode_);
}

// ---- Positions

void TGaeb90Reader::SetPositionDefaults() {
  TVAccess& pos = tables_.pos;
  // The project's values do not change while a file is read: taken once, by field index.
  if (defaults_.empty()) {
    const TVAccess& fkt = tables_.fkt;
    // A field the position view does not have is left out, so the loop below writes valid indexes
    // only.
    auto add = [&](const std::string& field, const TFieldValue& value) {
      if (const int index = pos.FieldIndex(field); index >= 0) defaults_.push_back({index, value});
    };
    add("STATDR", projects::fields::Whole(fkt, "DRSTAT"));
    add("MWST", int64_t(1));
    add("PREISEINH", 1.0);
    for (int n = 1; n <= 3; ++n) {
      const std::string level = std::to_string(n);
      add("STDLOHN" + level, Real(fkt, "ANGEBLOHN" + level));
      add("FESTON" + level, (options_.preise && options_.festpreis) || Flag(fkt, "FESTON" + level));
      add("KALKON" + level, true);
      add("VKON" + level, false);
      for (int k = 1; k <= 5; ++k) {
        const std::string f = "FAKTOR" + std::to_string(k) + level;
        add(f, Real(fkt, f));
      }
    }
  }
  // Must follow ClearView and come before the record's own values, which overwrite some of these
  // defaults.
  for (const auto& [index, value] : defaults_) pos.SetFieldValue(index, value);
}

void TGaeb90Reader::ReadPositionRecord(bool& readNext) {
  textBlock_ = false;
  shortSeen_ = false;
  lotMode_ = false;
  TVAccess& pos = tables_.pos;
  ClearView(pos);

  // Such a position is not stored as one: it becomes a hint text or is left out, depending on the
  // option.
  if (Col(12, 3) == QStringLiteral("NNH")) {
    if (options_.nnhAlsText) {
      ReadHintText(readNext);
      return;
    }
    // Passed over with its long-text lines; the line after them is handled next.
    ReadNextLine();
    while (!state_.StopReading && type_ == 26) ReadNextLine();
    readNext = false;
    return;
  }

  const QString oz = Col(3, 9);
  // The number is compared with its blanks, exactly as it stands in columns 3 to 11. A duplicate
  // stops the whole reading, not just this position.
  const QString seen = QStringLiteral("P") + oz;
  if (seenOZ_.contains(seen)) {
    surface_.AddHintLine(QStringLiteral("Doppelte Positionsnummer! P- ") + oz);
    surface_.AddHintLine(QStringLiteral("Übernahme nicht vollständig!"));
    surface_.Error(QStringLiteral("Die Position \"") + oz.trimmed() +
                   QStringLiteral("\" ist mehrfach vorhanden.\r\n"
                                  "Die Ordnungszahlen müssen aufsteigend sein.\r\n"
                                  "Um ein Fehlverhalten der Anwendung mit diesem Projekt\r\n"
                                  "zu vermeiden, wird der Einlesevorgang abgebrochen.\r\n"
                                  "Bitte wenden Sie sich an den Ersteller dieser Gaeb-Datei."));
    userRefused_ = true;  // told already
    StopByCheck();
    return;
  }
  state_.SeenOZ << seen;
  seenOZ_.insert(seen);

  SetPositionDefaults();
  QString kennung = QStringLiteral("X");
  // A blank column 70 leaves the default "X".
  if (extended_ && !ColTrim(70, 1).isEmpty()) kennung = Col(70, 1);
  Set(pos, "KENNUNG", kennung);
  Set(pos, "POS_KONTO", QStringLiteral("0"));
  QString posNr = oz;
  const QString gaebOs = Text(tables_.fkt, "GAEB_OS");
  // The 1-based place of the first P, 0 when there is none. Above 1 means lot or title places
  // stand in front, and only then are dots an issue.
  const qsizetype p = gaebOs.indexOf(u'P') + 1;
  if (p > 1) {
    if (posNr.size() < p || posNr[p - 1] != u'.') {
      // Puts a dot in front of the position digits: with "1122PPPP0" p is 5 and "01020030" becomes
      // "0102.0030". A position whose leading places are blank has no title to separate and gets
      // none.
      if (options_.punkte && !posNr.left(p - 1).trimmed().isEmpty() && posNr.size() >= p - 1)
        posNr.insert(p - 1, u'.');
    }
    posNr = posNr.contains(u'.') ? Key(posNr, 10) : Left(posNr, 10);
    const int first = state_.LevelLengths.isEmpty() ? 0 : state_.LevelLengths.front();
    const int m = std::min(first, int(state_.CurrentLotNo.size()));
    // With two levels a second dot follows the lot. The number field holds ten characters, so this
    // happens only while the trimmed number is shorter than that.
    if (options_.punkte && state_.LevelCount() == 2 && posNr.trimmed().size() < 10 && m > 0) {
      posNr.insert(m, u'.');
      posNr = Key(posNr.trimmed(), 10);
    }
  }
  Set(pos, "POSNR", posNr);

  // The field has three implied decimals and its sign in a column of its own: "00000012500" is
  // 12.5. A quantity set in the options replaces the file's before rounding.
  double menge = Number(Col(24, 11)) * 0.001;
  if (Col(23, 1) == u'-') menge = -menge;
  if (options_.mengeEintragen && options_.eintragMenge != 0) menge = options_.eintragMenge;
  menge = RoundCommercial(menge, 2);
  SetReal(pos, "MENGE01", menge);
  menge_ = menge;
  const QString em = extended_ ? ColTrim(35, 5) : ColTrim(35, 4);
  Set(pos, "EM", em);
  // A later mark overrides an earlier one, so "AEH" ends as 1. With none of the three marks the
  // project's default stays.
  if (Col(12, 1) == u'A') SetInt(pos, "STATDR", 3);
  if (Col(13, 1) == u'E') SetInt(pos, "STATDR", 7);
  if (Col(14, 1) == u'H') SetInt(pos, "STATDR", 1);
  details_ = {};
  details_.oz = posNr.trimmed();
  details_.menge = QString::number(menge);
  details_.em = em;
  surface_.ShowDetails(details_);

  // Reached through an H in column 14 next to other marks, or through a project default of 1.
  // ReadHintText clears the buffer, so the position values set above are dropped.
  if (projects::fields::Whole(pos, "STATDR") == 1) {
    ReadHintText(readNext);
    return;
  }
  Set(pos, "KOMMNR", Left(state_.ProjectNo, 10));
  // Taken from the reader's own numbers, because a hint text in between may have changed those in
  // state_. The lines below bring state_ back in step before the position is linked.
  Set(pos, "LOSNR", Left(lotBufferNo_, 2));
  Set(pos, "TITELNR", Key(titleBufferNo_, 10));
  Set(pos, "KZ", QStringLiteral("P"));
  state_.CurrentKind = QStringLiteral("P");
  state_.CurrentLotNo = lotBufferNo_.trimmed();
  state_.CurrentTitleNo = titleBufferNo_.trimmed();
  state_.CurrentPosNo = posNr.trimmed();
  posBez1_.clear();
  posBez2_.clear();
  // Until FlushPosition there is no record; the previous position's must not be changed by
  // mistake.
  posRecord_ = 0;
  // Linked once its price and short-text lines are in the buffer.
  posPending_ = true;
  nodePending_ = false;
}

// Turns a price field in hundredths into an amount: "0000012345" gives 123.45. Conversion happens
// in whole hundredths: at a rate of 2, 101 becomes 50.5, then 51, so 0.51. The rounding to six
// places first removes binary noise that could tip a half the wrong way.
double TGaeb90Reader::Price(const QString& field) const {
  double value = Number(field);
  // Without a rate there is nothing to convert by.
  if (firm_.euroKurs == 0) {
  } else if (state_.CurrencyMode == kCurrencyToDm && value != 0)
    value = std::round(RoundCommercial(value * firm_.euroKurs, 6));
  else if (state_.CurrencyMode == kCurrencyToEuro)
    value = std::round(RoundCommercial(value / firm_.euroKurs, 6));
  if (value > 0) value = RoundCommercial(value / 100, 2);
  return value;
}

// Runs while the position usually still waits in its buffer, so the prices go in with the
// insertion and need no second store.
void TGaeb90Reader::ReadPriceRecord() {
  if (!posPending_ && posRecord_ == 0) return;
  TVAccess& pos = tables_.pos;
  // Decides whether the price is booked as cost kind 5 with FAKTOR51 applied, or goes into PREIS1
  // unchanged.
  const bool sonstiges = !options_.festpreis || extended_;
  const std::string level = std::to_string(std::clamp(firm_.calcLevel, 1, 3));
  double price = Price(Col(13, 10));
  const double total = Price(Col(25, 12));
  // Six implied decimals: "0950000" is 0.95.
  const double factor = Number(Col(49, 7)) * 0.000001;
  const double faktor51 = Real(tables_.fkt, "FAKTOR51");
  double preis1 = 0;
  if (!ChangePosition([&] {
        if (sonstiges) {
          SetBool(pos, "NACHTRAG", false);
          for (int k = 1; k <= 4; ++k) SetReal(pos, "NETTO" + std::to_string(k) + level, 0);
          SetReal(pos, "NETTO5" + level, price);
          SetReal(pos, "EPREIS", price);
          preis1 = RoundCommercial(faktor51 * price, 2);
        } else {
          preis1 = price;
        }
        SetReal(pos, "PREIS1", preis1);
        const double menge = Real(pos, "MENGE01");
        // An offer may give just the total. The unit price is then derived, for example 250 / 4 =
        // 62.50, and a quantity of zero leaves it at zero.
        if (total > 0 && price == 0 && state_.ExchangePhase == QStringLiteral("86")) {
          SetInt(pos, "STATDR", 5);
          if (menge != 0) {
            price = RoundCommercial(total / menge, 2);
            preis1 = price;
            SetReal(pos, "PREIS1", preis1);
          }
          if (sonstiges) {
            SetReal(pos, "NETTO5" + level, preis1);
            SetReal(pos, "EPREIS", price);
          }
        }
        double gesamt = total;
        // A factor of zero means the field is empty, not that the total is nothing. 1000 with 0.95
        // gives 950.
        if (factor != 0) gesamt = RoundCommercial(total * factor, 2);
        SetReal(pos, "GESAMT", gesamt);
      }))
    return;
  // The change above has run by now and may have replaced price with the derived one.
  details_.ep = Amount(price);
  details_.gp = Amount(Real(pos, "GESAMT"));
  surface_.ShowDetails(details_);
}

void TGaeb90Reader::ReadQuantityLines(bool& readNext) {
  TVAccess& pos = tables_.pos;
  readNext = false;
  // Dispatch has already linked the waiting position, so posRecord_ is missing only when there is
  // none. The lines are then consumed without effect.
  if (posRecord_ == 0 || ReadChain(pos, posRecord_) != 0) {
    while (!state_.StopReading && type_ == 24) ReadNextLine();
    return;
  }
  // StoreText replaces the whole text, so the lines stored so far are loaded first and the new
  // ones added behind them.
  QStringList lines;
  TextStore::ReadLines(
      tables_.ptx,
      TextStore::OwnerOf(tables_.ptx, Text(pos, "KENNUNG"), Text(pos, "LOSNR"),
                         Text(pos, "TITELNR"), Text(pos, "POSNR"), Text(pos, "KOMMNR")),
      lines);
  const QLocale locale;
  // Any record that opens something else ends the quantity lines.
  auto ends = [](int type) {
    return type == 21 || type == 31 || type == 33 || type == 10 || type == 11 || type == 20 ||
           type == 99 || type == 88;
  };
  while (!state_.StopReading && !ends(type_)) {
    if (type_ == 24) {
      // Three implied decimals again: "00000002500" becomes 2.5, written with three places and the
      // decimal sign of the locale. Lines with a zero quantity are left out.
      const double q = Number(Col(6, 11));
      if (q != 0) lines << locale.toString(q * 0.001, 'f', 3) + u' ' + Col(17, 6);
    } else if (type_ == 25 || (type_ == 26 && !textBlock_)) {
      lines << ColTrim(3, 72);
    }
    ReadNextLine();
    surface_.ProcessEvents();
  }
  longText_ = lines;
  surface_.ShowLongText(longText_);
  if (ReadChain(pos, posRecord_) == 0) StoreText(pos, longText_);
}

// Links the waiting position; true also when none waits. The tree node comes after the insertion,
// because it refers to the record's position.
bool TGaeb90Reader::FlushPosition() {
  if (!posPending_) return true;
  // Cleared first, so that a failed insertion is not tried again by a later call.
  posPending_ = false;
  TVAccess& pos = tables_.pos;
  if (!InsertChain(pos)) return false;
  posRecord_ = pos.Position();
  if (nodePending_) AddPositionNode();
  nodePending_ = false;
  return true;
}

void TGaeb90Reader::AddPositionNode() {
  const NodeId parent = titleNode_ ? titleNode_ : lotNode_ ? lotNode_ : root_;
  surface_.AddChildNode(QStringLiteral("P"), parent, posRecord_,
                        Text(tables_.pos, "POSNR") + u' ' + posBez1_);
}

// While the position waits, the change goes into the buffer and costs no store. Afterwards the
// record is read again and updated, so change must set fields only and not rely on what the buffer
// held before.
bool TGaeb90Reader::ChangePosition(const std::function<void()>& change) {
  if (posPending_) {
    change();
    return true;
  }
  return UpdateAt(tables_.pos, posRecord_, change);
}

void TGaeb90Reader::ReadShortText() {
  if (textBlock_) return;
  const int n = shortCount_++;
  longText_.clear();
  shortSeen_ = true;
  // The counter, longText_ and shortSeen_ are changed even for lines beyond the second, whose text
  // is not used.
  if ((!posPending_ && posRecord_ == 0) || n > 2) return;
  const QString text = ColTrim(3, 70);
  QString first, rest;
  if (n == 1) {
    // The record holds up to 70 characters but each name field 40, so the overflow of the first
    // line begins the second field.
    TControllText::SplitText(text, 40, first, rest);
    posBez1_ = first;
    if (!rest.trimmed().isEmpty()) posBez2_ = rest.trimmed();
  } else {
    // The second line is joined to that overflow without a blank between them; what exceeds 40
    // characters is dropped.
    TControllText::SplitText(posBez2_ + text, 40, first, rest);
    posBez2_ = first;
  }
  TVAccess& pos = tables_.pos;
  if (!ChangePosition([&] {
        Set(pos, "POSBEZ1", posBez1_);
        Set(pos, "POSBEZ2", posBez2_);
      }))
    return;
  // A node needs the record's position, so for a waiting position it is only noted and
  // FlushPosition adds it.
  if (n == 1) {
    if (posPending_)
      nodePending_ = true;
    else
      AddPositionNode();
  }
  details_.bez1 = posBez1_;
  details_.bez2 = posBez2_;
  surface_.ShowDetails(details_);
}

void TGaeb90Reader::ReadLongText(bool& readNext) {
  readNext = false;
  longText_.clear();
  if (options_.kurzInLang && !textBlock_) {
    if (!posBez1_.trimmed().isEmpty()) longText_ << posBez1_;
    if (!posBez2_.trimmed().isEmpty()) longText_ << posBez2_;
  }
  // Takes the whole run of long-text lines at once, as the text is stored as one piece. The loop
  // leaves the first other record for Read.
  while (!state_.StopReading && type_ == 26) {
    longText_ << ColTrim(3, 72);
    ReadNextLine();
  }
  surface_.ShowLongText(longText_);
  TVAccess& pos = tables_.pos;
  uint32_t owner = posRecord_;
  // Lines inside a text block belong to no position: each run gets a text record of its own in the
  // current lot and title.
  if (textBlock_) {
    ClearView(pos);
    Set(pos, "KOMMNR", Left(state_.ProjectNo, 10));
    Set(pos, "LOSNR", Left(lotBufferNo_, 2));
    Set(pos, "TITELNR", Key(titleBufferNo_, 10));
    Set(pos, "KZ", QStringLiteral("X"));
    Set(pos, "KENNUNG", QStringLiteral("T"));
    Set(pos, "ART", QStringLiteral("0"));
    if (!InsertChain(pos)) return;
    owner = pos.Position();
    state_.CurrentKind = QStringLiteral("X");
  } else if (owner != 0 && !shortSeen_) {
    // A position without short text has no node yet, so its first two long-text lines label it.
    // value() gives an empty string where a line is missing.
    const NodeId parent = titleNode_ ? titleNode_ : lotNode_ ? lotNode_ : root_;
    if (ReadChain(pos, owner) == 0)
      surface_.AddChildNode(
          QStringLiteral("P"), parent, owner,
          Text(pos, "POSNR") + u' ' + longText_.value(0) + u' ' + longText_.value(1));
  }
  // Long-text lines with no record of their own are not stored under another record's key.
  if (owner != 0 && ReadChain(pos, owner) == 0) StoreText(pos, longText_);
  shortSeen_ = false;
}

// ---- Texts

void TGaeb90Reader::SkipHintText(bool& readNext) {
  // Passes over the record with its text lines and stops at the first record that does not belong
  // to it.
  readNext = false;
  ReadNextLine();
  while (!state_.StopReading && (type_ == 26 || (type_ >= 70 && type_ <= 89))) ReadNextLine();
}

// Stores the long-text lines behind the current record as a text record in the chain; the current
// record itself adds nothing. It serves hint texts and also positions that are to be kept as text.
void TGaeb90Reader::ReadHintText(bool& readNext) {
  readNext = false;
  state_.CurrentLotNo.clear();
  state_.CurrentTitleNo.clear();
  TVAccess& pos = tables_.pos;
  QString lot, title;
  // Before the first chain record the text opens the chain.
  if (state_.CurrentChainPos != 0) {
    // The text takes the lot and title of the chain record it follows, not those of the last lot
    // or group record read.
    if (!Stop(ReadChain(pos, state_.CurrentChainPos))) return;
    lot = Text(pos, "LOSNR");
    title = Text(pos, "TITELNR");
  }
  longText_.clear();
  ReadNextLine();
  while (!state_.StopReading && (type_ == 26 || (type_ >= 70 && type_ <= 89))) {
    if (type_ == 26) longText_ << ColTrim(3, 72);
    ReadNextLine();
  }
  surface_.ShowLongText(longText_);
  // The buffer may still hold the neighbour read above, whose fields must not end up in the new
  // record.
  ClearView(pos);
  Set(pos, "KOMMNR", Left(state_.ProjectNo, 10));
  Set(pos, "LOSNR", Left(lot.trimmed(), 2));
  Set(pos, "TITELNR", Key(title.trimmed(), 10));
  Set(pos, "KZ", QStringLiteral("X"));
  Set(pos, "KENNUNG", QStringLiteral("T"));
  Set(pos, "ART", QStringLiteral("0"));
  bool dayNumber = false;
  // A date that is not a plain day number leaves the field empty.
  if (const qint64 day = firm_.today.toLongLong(&dayNumber); dayNumber) SetInt(pos, "TDATUM", day);
  if (!InsertChain(pos)) return;
  // Read back from the linked record, so that state_ describes the record the next insertion
  // follows.
  state_.CurrentKind = QStringLiteral("X");
  state_.CurrentLotNo = Trimmed(pos, "LOSNR");
  state_.CurrentTitleNo = Trimmed(pos, "TITELNR");
  state_.CurrentPosNo = Trimmed(pos, "POSNR");
  StoreText(pos, longText_);
  shortSeen_ = false;
}

// Collects the T lines: a 1 in second place marks text, a 9 the end, and others are passed over.
// The text goes to a file the user chooses and not into the project.
void TGaeb90Reader::ReadContractText(bool& readNext) {
  readNext = false;
  surface_.ProcessEvents();
  contract_.clear();
  while (!state_.StopReading && type_ == 88) {
    const QChar second = line_.size() > 1 ? line_[1] : QChar();
    if (second == u'9') {
      ReadNextLine();
      break;
    }
    if (second == u'1') contract_ << ColTrim(3, 72);
    ReadNextLine();
  }
  surface_.SetInfoText(contract_);
  if (!Ask(false, QStringLiteral("Vertragstext speichern!?"))) return;
  const QString name = surface_.ChooseSaveFile(
      firm_.documentFolder, QStringLiteral("Vertragstexte (*.RTF)|*.RTF"), QStringLiteral(".RTF"),
      state_.ProjectNo.trimmed() + QStringLiteral(".RTF"));
  if (name.isEmpty()) return;
  QFile file(name);
  const QByteArray bytes =
      textpages::EncodeAnsi(contract_.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
  // The size check also catches a partly written file, for example on a full disk. The error is
  // shown but the reading continues, as the project does not depend on this file.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    surface_.Error(QStringLiteral("Fehler beim Schreiben der Datei: ") + name);
}

// Finish counts the reading as complete only when this flag is set; it also ends the loop in Read,
// so lines behind the record are ignored.
void TGaeb90Reader::ReadEndRecord() {
  state_.EndRecordRead = true;
  if (root_) surface_.ExpandNode(root_);
  surface_.Information(state_.AwardMode ? QStringLiteral("Übernahme in Ausschreibung beendet!")
                                        : QStringLiteral("Übernahme beendet!"));
}

// ---- Award mode

TGaeb90Reader::SplitOZ TGaeb90Reader::SplitOZByMask(const QString& oz, bool dotted) const {
  // Sorts the characters by their mask place. With "1122PPPP0", "01020030" splits into 01, 02 and
  // 0030. Dotted, this yields title 01.02 and position 01.02.0030; undotted, 0102 and 01020030,
  // each then brought to key form.
  SplitOZ parts;
  const QString& mask = state_.OZMask;
  for (qsizetype i = 0; i < mask.size() && i < oz.size(); ++i) {
    const QChar m = mask[i];
    if (m == u'1')
      parts.lot += oz[i];
    else if (m == u'2' || m == u'3')
      parts.title += oz[i];
    else if (m == u'P' || m == u'I')
      parts.position += oz[i];
  }
  // A mask with a single level calls it a lot, but its groups are stored as titles, so the digits
  // change places.
  if (parts.title.isEmpty()) std::swap(parts.lot, parts.title);
  // Leading zeros become blanks one for one, so "0030" turns into two blanks and 30 and the length
  // stays the same.
  if (options_.nullenLeerzeichen) {
    for (QString* part : {&parts.lot, &parts.title, &parts.position})
      for (qsizetype i = 0; i < part->size() && (*part)[i] == u'0'; ++i) (*part)[i] = u' ';
  }
  QString title = parts.lot;
  if (dotted && !parts.lot.trimmed().isEmpty()) title += u'.';
  title += parts.title;
  title = Key(title, 10);
  // The title's padding has to go before the position digits are joined to it.
  QString position = title;
  while (position.endsWith(u' ')) position.chop(1);
  if (dotted && !title.trimmed().isEmpty()) position += u'.';
  position += parts.position;
  return {parts.lot, title, Key(position, 10)};
}

// Finds the bidder line for the record's number and overwrites its prices. A number that is not
// found gives a hint line, and the reading goes on with the next record.
void TGaeb90Reader::ReadAwardPriceRecord() {
  TAwardExchange* award = services_.award;
  if (!award) return;
  const double price = Price(Col(13, 10));
  const QString oz = Col(3, 9);
  const SplitOZ plain = SplitOZByMask(oz, false);
  const SplitOZ dotted = SplitOZByMask(oz, true);
  // Justified as a key the lot would lose the blank that stands for a leading zero.
  const QString lot =
      options_.nullenLeerzeichen ? plain.lot.leftJustified(2, u' ', true) : Left(plain.lot, 2);
  BidderLineKey key{state_.BidderAccount, state_.AwardNumber, QStringLiteral("P"), lot, {}, {}};
  // Stored numbers may be with or without dots and justified differently, so five spellings are
  // tried in this order and the first hit wins.
  const std::pair<QString, QString> forms[] = {
      {plain.title, Left(Col(3, 9), 10)},        {plain.title, plain.position},
      {plain.title, Key(Col(3, 9), 10)},         {dotted.title, dotted.position},
      {dotted.title, Left(dotted.position, 10)},
  };
  std::optional<BidderLine> line;
  for (const auto& [title, position] : forms) {
    key.titelNr = title;
    key.posNr = position;
    if ((line = award->FindBidderLine(key))) break;
  }
  if (!line) {
    surface_.AddHintLine(QStringLiteral("Position nicht in Ausschreibung, L:") +
                         dotted.lot.trimmed() + QStringLiteral(" T:") + dotted.title.trimmed() +
                         QStringLiteral(" P:") + dotted.position.trimmed());
    return;
  }
  double ep = price;
  const double total = Price(Col(25, 12));
  line->ep = ep;
  // The file brings one unit price without a split into cost kinds, so an older split would no
  // longer add up to it.
  line->lohn = line->material = line->fremdlei = line->geraet = line->sonstiges = 0;
  // Derives the unit price from an offer that gives just the total. Unlike in ReadPriceRecord the
  // quotient is not rounded: 100 / 3 is passed on in full.
  if (total > 0 && ep == 0 && state_.ExchangePhase == QStringLiteral("86") && line->menge != 0) {
    ep = total / line->menge;
    line->ep = ep;
  }
  line->gesamt = total;
  const double factor = Number(Col(49, 7)) * 0.000001;
  if (factor != 0) line->gesamt = total * factor;
  if (!Stop(award->WriteBidderPrices(*line))) return;
  details_.ep = Amount(ep);
  details_.gp = Amount(line->gesamt);
  surface_.ShowDetails(details_);
}

}  // namespace gaeb::gaeb90
