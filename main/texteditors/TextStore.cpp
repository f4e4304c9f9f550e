/*
 * Moves texts between QTextDocument objects and keyed database records, plain lines in one pair of
 * tables and raw RTF chunks in the other. An operation gathers its arguments into a TextOwner, and
 * StoredKey puts that key into the access control's single record buffer, from which the next seek
 * starts. Because every read overwrites that buffer, a loop that seeks again must first put the
 * key back. Walks run along key 0 and end at the first record whose key fields differ. The
 * document saves and the move hand their writes to InTransaction as a function returning a status,
 * and a non-zero status aborts.
 */
#include "TextStore.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <exception>
#include <vector>

#include "BTRVTables.h"
#include "Controll.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "VAccess.h"
#include "btrieve_api.h"

namespace {

namespace st = btrieve::status;

// The names whose spelling depends on the table come from TitleField, PositionField and CountField
// instead.
constexpr char kKind[] = "kennung";
constexpr char kNumber[] = "Naechst";
constexpr char kLength[] = "T_Len";
constexpr char kAccount[] = "Pos_konto";
constexpr char kLot[] = "Losnr";
constexpr char kProject[] = "KommNr";

QString Text(const TVAccess& access, const char* field) {
  return QString::fromStdString(access.FieldText(field));
}

bool Rtf(TextTable table) {
  return table == TextTable::Pxn || table == TextTable::Lxn;
}

// PTX spells its title "Titel" and its position "PosNR"; the others "TitelNr" and "PosNr".
const char* TitleField(TextTable table) {
  return table == TextTable::Ptx ? "Titel" : "TitelNr";
}
const char* PositionField(TextTable table) {
  return table == TextTable::Ptx ? "PosNR" : "PosNr";
}
const char* CountField(TextTable table) {
  return table == TextTable::Ltx ? "GueltigeAnz" : "GueltigeAnzahl";
}
std::string LineField(int n) {
  return "Line" + std::to_string(n);
}

void Put(TVAccess& access, const char* field, const QString& value) {
  access.SetFieldValue(field, value.toStdString());
}

// The key fields of record `number` of the text in the cleared buffer: the account unchanged for
// the catalogue, the project keys justified as the data files hold them.
void PutKey(TVAccess& access, const TextOwner& owner, int64_t number) {
  // Clearing first keeps lines, counts and keys of the record handled before out of the new one.
  // WriteLines depends on this for its last, partly filled record.
  access.Clear();
  Put(access, kKind, owner.kind);
  if (owner.Catalogue()) {
    Put(access, kAccount, owner.posNr);
  } else {
    Put(access, kProject, TForm_Controll::LeftJustify(owner.kommNr, 10));
    Put(access, kLot, TForm_Controll::LeftJustify(owner.losNr, 2));
    Put(access, TitleField(owner.table), TForm_Controll::JustifyKey(owner.titelNr, 10));
    Put(access, PositionField(owner.table), TForm_Controll::JustifyKey(owner.posNr, 10));
  }
  access.SetFieldValue(kNumber, number);
}

// The key values as the table holds them (cut to their fields, through the code page): a record
// belongs to the text when it carries them, exactly in the RTF tables, trimmed in the plain ones.
std::vector<const char*> KeyFields(TextTable table) {
  // The record number is left out on purpose: a match means "some record of this text", whichever
  // its Naechst is.
  if (table == TextTable::Ltx || table == TextTable::Lxn) return {kKind, kAccount};
  return {kKind, kProject, kLot, TitleField(table), PositionField(table)};
}
QString KeyValue(const TVAccess& access, TextTable table, const char* field) {
  const QString value = Text(access, field);
  return Rtf(table) ? value : value.trimmed();
}
// The key values of the record in the buffer in one text.
QString JoinedKey(const TVAccess& access, TextTable table) {
  QString joined;
  // The zero character closes each value, so that "1" followed by "23" does not give the same
  // joined text as "12" followed by "3".
  for (const char* field : KeyFields(table)) joined += KeyValue(access, table, field) + QChar(0);
  return joined;
}

// The key of one text, used in two ways. Building it selects key 0 and leaves the key with the
// given number in the buffer, ready for GetEqual or GetGreaterOrEqual; Matches then tells whether
// a record read later still belongs to the text. WriteChunks also builds one just to set up the
// buffer.
class StoredKey {
 public:
  StoredKey(TVAccess& access, const TextOwner& owner, int64_t number) : table_(owner.table) {
    access.SetIndexNumber(0);
    PutKey(access, owner, number);
    // Read back from the buffer rather than taken from owner, so that both sides of a later
    // comparison have gone through the same field.
    for (const char* field : KeyFields(table_)) values_ << KeyValue(access, table_, field);
  }
  bool Matches(const TVAccess& access) const {
    const std::vector<const char*> fields = KeyFields(table_);
    for (size_t i = 0; i < fields.size(); ++i)
      if (KeyValue(access, table_, fields[i]) != values_[qsizetype(i)]) return false;
    return true;
  }

 private:
  TextTable table_;
  QStringList values_;
};

// The two statuses that mean "no further record" and not a failure; the delete loops turn them
// into success.
bool EndOfText(int16_t status) {
  return status == st::kKeyNotFound || status == st::kEndOfFile;
}

// A loaded text starts a history of its own: undo never brings back the text before.
class FreshHistory {
 public:
  explicit FreshHistory(QTextDocument& doc) : doc_(doc), on_(doc.isUndoRedoEnabled()) {
    // Switching undo off drops the existing history, and the destructor restores the setting
    // found. As the document is cleared here, a load that returns early leaves it empty.
    doc_.setUndoRedoEnabled(false);
    doc_.clear();
  }
  ~FreshHistory() { doc_.setUndoRedoEnabled(on_); }
  FreshHistory(const FreshHistory&) = delete;
  FreshHistory& operator=(const FreshHistory&) = delete;

 private:
  QTextDocument& doc_;
  bool on_;
};

// Trailing blanks and line ends removed.
QString TrimTrailing(QString text) {
  qsizetype end = text.size();
  while (end > 0 && (text[end - 1] == u' ' || text[end - 1] == u'\r' || text[end - 1] == u'\n'))
    --end;
  text.truncate(end);
  return text;
}

// A line cut hard into pieces of the line field's width, never inside a surrogate pair.
void CutInto(const QString& line, QStringList& out) {
  QString rest = line;
  while (rest.size() > TextStore::kLineWidth) {
    // A line of 170 characters gives pieces of 80, 80 and 10. When character 80 is the first half
    // of a surrogate pair, the piece ends at 79 and the pair starts the next one. An empty line
    // still gives one empty piece, which keeps blank lines in the text.
    const int cut = rest.at(TextStore::kLineWidth - 1).isHighSurrogate() ? TextStore::kLineWidth - 1
                                                                         : TextStore::kLineWidth;
    out << rest.left(cut);
    rest = rest.mid(cut);
  }
  out << rest;
}

}  // namespace

TextTable TextTableOf(const std::string& tableName) {
  const QString name = QString::fromStdString(tableName);
  if (name.compare(QLatin1String("Ptx_Table"), Qt::CaseInsensitive) == 0) return TextTable::Ptx;
  if (name.compare(QLatin1String("PTX_Neu_Table"), Qt::CaseInsensitive) == 0) return TextTable::Pxn;
  if (name.compare(QLatin1String("Ltx_Table"), Qt::CaseInsensitive) == 0) return TextTable::Ltx;
  if (name.compare(QLatin1String("Ltx_Neu_Table"), Qt::CaseInsensitive) == 0) return TextTable::Lxn;
  return TextTable::Other;
}

TextStore::ProjectIndex::ProjectIndex(TVAccess& access, const QString& kommNr) : kommNr_(kommNr) {
  const TextTable table = TextTableOf(access.TableName());
  if (table != TextTable::Ptx && table != TextTable::Pxn) return;
  // The project's records lie together on key 0, which begins with the project number; the
  // other key fields cleared are the lowest.
  access.SetIndexNumber(0);
  access.Clear();
  Put(access, kProject, TForm_Controll::LeftJustify(kommNr, 10));
  // Taken back from the buffer, so that the loop compares the number as the field holds it with
  // the records' own.
  const QString project = Text(access, kProject);
  int16_t status = access.GetGreaterOrEqual();
  for (; status == st::kSuccess && Text(access, kProject) == project; status = access.GetNext())
    keys_.insert(JoinedKey(access, table));
  // Success here means that the walk ran into another project, the end statuses that the file
  // ended behind this one. After any other status the set may be incomplete, so it is not used.
  valid_ = status == st::kSuccess || EndOfText(status);
}

bool TextStore::ProjectIndex::Has(TVAccess& access, const QString& kind, const QString& losNr,
                                  const QString& titelNr, const QString& posNr) const {
  if (!valid_) return true;
  const TextOwner owner = OwnerOf(access, kind, losNr, titelNr, posNr, kommNr_);
  // The key goes through the same justification and fields as the stored ones, which makes the
  // joined texts comparable. The number 1 has no influence, since JoinedKey leaves it out.
  PutKey(access, owner, 1);
  return keys_.contains(JoinedKey(access, owner.table));
}

TextLoadResult TextStore::LoadPlainText(TVAccess& access, const QString& kind, const QString& losNr,
                                        const QString& titelNr, const QString& posNr,
                                        const QString& kommNr, QTextDocument& doc) const {
  FreshHistory fresh(doc);
  TextLoadResult result;
  QStringList lines;
  try {
    // Not found and a raised exception both leave the document empty; only the exception fills
    // error.
    if (!ReadLines(access, OwnerOf(access, kind, losNr, titelNr, posNr, kommNr), lines))
      return result;
  } catch (const std::exception&) {
    result.error = ReadErrorMessage(losNr, titelNr, posNr);
    return result;
  }
  // Lines "A", "" and " " join to "A", two line ends and a blank, and are trimmed to "A". found is
  // true even when nothing but blanks was stored.
  doc.setPlainText(TrimTrailing(lines.join(u'\n')));
  result.found = true;
  return result;
}

bool TextStore::LoadRTFText(TVAccess& access, const QString& kind, const QString& losNr,
                            const QString& titelNr, const QString& posNr, const QString& kommNr,
                            QTextDocument& doc) const {
  FreshHistory fresh(doc);
  QByteArray rtf;
  // Nothing is caught here, so an exception raised while reading reaches the caller, unlike in
  // LoadPlainText.
  if (!ReadChunks(access, OwnerOf(access, kind, losNr, titelNr, posNr, kommNr), maxBytes_, rtf))
    return false;
  rtf::ReadRtf(doc, rtf);
  return true;
}

TextSaveResult TextStore::SaveRTFText(TVAccess& access, const QString& kind, const QString& losNr,
                                      const QString& titelNr, const QString& posNr,
                                      const QString& kommNr, const QTextDocument& doc) const {
  return SaveRtfSource(access, kind, losNr, titelNr, posNr, kommNr, RtfSource(doc));
}

TextSaveResult TextStore::SaveRtfSource(TVAccess& access, const QString& kind, const QString& losNr,
                                        const QString& titelNr, const QString& posNr,
                                        const QString& kommNr, const QByteArray& rtf) const {
  // Checked before the transaction begins, so a refusal leaves the stored chunks untouched.
  if (rtf.size() > maxBytes_) {
    TextSaveResult refused;
    refused.outcome = TextSaveResult::TooLong;
    refused.bytes = rtf.size();
    return refused;
  }
  const TextOwner owner = OwnerOf(access, kind, losNr, titelNr, posNr, kommNr);
  TextSaveResult result = InTransaction([&] {
    return rtf.isEmpty() ? DeleteRecords(access, owner) : WriteChunks(access, owner, rtf);
  });
  // Only a committed deletion becomes Empty; a failed one keeps WriteFailed and its status.
  if (result.Ok() && rtf.isEmpty()) result.outcome = TextSaveResult::Empty;
  return result;
}

TextSaveResult TextStore::SavePlainText(bool wrap, TVAccess& access, const QString& kind,
                                        const QString& losNr, const QString& titelNr,
                                        const QString& posNr, const QString& kommNr,
                                        const QTextDocument& doc) const {
  const QStringList lines = PlainSaveLines(doc, wrap);
  const TextOwner owner = OwnerOf(access, kind, losNr, titelNr, posNr, kommNr);
  TextSaveResult result = InTransaction([&] {
    // The old records must go first, because WriteLines only inserts. With no lines WriteLines
    // does nothing, and the deletion alone is committed.
    const int16_t status = DeleteRecords(access, owner);
    return status != st::kSuccess ? status : WriteLines(access, owner, lines);
  });
  if (result.Ok() && lines.isEmpty()) result.outcome = TextSaveResult::Empty;
  return result;
}

TextSaveResult TextStore::MoveText(TVAccess& access, const QString& kind, const QString& losNr,
                                   const QString& titelNr, const QString& oldPosNr,
                                   const QString& newPosNr, const QString& kommNr) const {
  const TextOwner owner = OwnerOf(access, kind, losNr, titelNr, oldPosNr, kommNr);
  // The records first, by their positions: an updated key moves a record in the key order.
  std::vector<uint32_t> positions;
  // Puts the key with number 1 into the buffer for the GetEqual below; the walk then follows key
  // order and does not check the numbers for gaps.
  const StoredKey stored(access, owner, 1);
  for (int16_t status = access.GetEqual(); status == st::kSuccess; status = access.GetNext()) {
    if (!stored.Matches(access)) break;
    positions.push_back(access.Position());
  }
  const QString moved = TForm_Controll::JustifyKey(newPosNr, 10);
  // Moved onto itself, the deletion of what stays under the old number would take the text.
  if (moved == TForm_Controll::JustifyKey(oldPosNr, 10)) return {};
  return InTransaction([&]() -> int16_t {
    for (const uint32_t position : positions) {
      access.SetPosition(position);
      // The whole record has to be in the buffer before the position is changed, as Update writes
      // the buffer back with all its other fields.
      if (const int16_t status = access.GetDirect(); status != st::kSuccess) return status;
      Put(access, PositionField(owner.table), moved);
      if (const int16_t status = access.Update(); status != st::kSuccess) return status;
    }
    // Whatever the walk did not reach (a record 0, records behind a gap) goes with the old number.
    return DeleteRecords(access, owner);
  });
}

int16_t TextStore::DeletePlainText(TVAccess& access, const QString& kind, const QString& losNr,
                                   const QString& titelNr, const QString& posNr,
                                   const QString& kommNr) {
  // Opens no transaction of its own, unlike the saves: records deleted before a failing request
  // stay deleted unless the caller runs this inside one.
  return DeleteRecords(access, OwnerOf(access, kind, losNr, titelNr, posNr, kommNr));
}

bool TextStore::LoadRTFTextBtrv(TBTRVTable& table, const QString& kind, const QString& losNr,
                                const QString& titelNr, const QString& posNr, const QString& kommNr,
                                QTextDocument& doc) {
  FreshHistory fresh(doc);
  if (const TBTRVIndex* index = table.IndexDefs().FindNumber(0)) table.SetIndexName(index->Name());
  const std::string project = TForm_Controll::LeftJustify(kommNr, 10).toStdString();
  const std::string lot = TForm_Controll::LeftJustify(losNr, 2).toStdString();
  const std::string title = TForm_Controll::JustifyKey(titelNr, 10).toStdString();
  const std::string position = TForm_Controll::JustifyKey(posNr, 10).toStdString();
  QStringList lines;
  bool found = false;
  for (int64_t n = 1;; ++n) {
    // The values must stand in the order of the index's fields, with the kind between title and
    // position. A text of 22 lines ends here, when record 3 is not found.
    if (!table.FindKey({project, lot, title, kind.toStdString(), position, n})) break;
    found = true;
    const int64_t count = table.FieldByName("gueltigeanzahl")->AsInteger();
    for (int64_t i = 1; i <= std::min<int64_t>(count, kLinesPerRecord); ++i) {
      const QString line = QString::fromStdString(table.FieldByName(LineField(int(i)))->AsString());
      if (!line.isEmpty()) lines << line;
    }
    // A record that is not full is the last one: 25 lines lie as 11, 11 and 3, and the third
    // record ends the loop without another search.
    if (count < kLinesPerRecord) break;
  }
  if (found) doc.setPlainText(lines.join(u'\n'));
  return found;
}

TextOwner TextStore::OwnerOf(const TVAccess& access, const QString& kind, const QString& losNr,
                             const QString& titelNr, const QString& posNr, const QString& kommNr) {
  // The values are matched to TextOwner's members by order alone. Five of them are QStrings, so a
  // changed member order would still compile and mix up the keys.
  return {TextTableOf(access.TableName()), kind, losNr, titelNr, posNr, kommNr};
}

bool TextStore::ReadChunks(TVAccess& access, const TextOwner& owner, qsizetype maxBytes,
                           QByteArray& rtf) {
  rtf.clear();
  const StoredKey stored(access, owner, 1);
  int64_t expected = 1;
  for (int16_t status = access.GetEqual(); status == st::kSuccess; status = access.GetNext()) {
    if (!stored.Matches(access)) break;
    // A damaged text is not shown in parts: the caller takes the plain version instead.
    const TFieldValue number = access.FieldValue(kNumber);
    const TFieldValue value = access.FieldValue(kLength);
    const int64_t* naechst = std::get_if<int64_t>(&number);
    const int64_t* length = std::get_if<int64_t>(&value);
    // The numbers must run 1, 2, 3 without a gap, and a field that holds no integer counts as
    // damage too. A full chunk needs a record of at least 144 + 3,900 = 4,044 bytes. The size is
    // tested before rtf grows, so the bound also limits the memory used.
    if (!naechst || *naechst != expected++ || !length || *length < 1 || *length > kChunkSize ||
        kTextOffset + *length > int64_t(access.RecordLength()) || rtf.size() + *length > maxBytes) {
      rtf.clear();
      return false;
    }
    const qsizetype at = rtf.size();
    rtf.resize(at + qsizetype(*length));
    BufferToVariable(access, rtf.data() + at, size_t(*length), kTextOffset);
  }
  // expected has moved past 1 only if at least one chunk was accepted.
  return expected > 1;
}

int16_t TextStore::WriteChunks(TVAccess& access, const TextOwner& owner, const QByteArray& rtf) {
  const size_t end = size_t(kTextOffset) + kChunkSize;
  // Rounds up: 3,900 bytes give 7,799 / 3,900 = 1 chunk, 3,901 bytes give 7,800 / 3,900 = 2.
  const qsizetype count = (rtf.size() + kChunkSize - 1) / kChunkSize;
  for (qsizetype k = 1; k <= count; ++k) {
    const QByteArray piece = rtf.mid((k - 1) * kChunkSize, kChunkSize);
    const StoredKey stored(access, owner, k);
    // Also guards the subtraction for zeros below, which is unsigned and would wrap round for a
    // buffer shorter than the offset.
    if (access.BufferSize() < end)
      throw std::runtime_error("the record of " + access.TableName() + " holds no chunk of " +
                               std::to_string(kChunkSize) + " bytes at offset " +
                               std::to_string(kTextOffset));
    // Decides between Update and Insert. For a missing chunk the key fields set by StoredKey must
    // still be in the buffer afterwards, because Insert takes them from there.
    const int16_t seek = access.GetEqual();
    if (seek != st::kSuccess && seek != st::kKeyNotFound) return seek;
    // A chunk found keeps its other fields; nothing of its old bytes stays behind the new ones.
    const std::vector<char> zeros(access.BufferSize() - kTextOffset, '\0');
    VariableToBuffer(access, zeros.data(), zeros.size(), kTextOffset);
    VariableToBuffer(access, piece.constData(), size_t(piece.size()), kTextOffset);
    access.SetFieldValue(kLength, int64_t(piece.size()));
    const int16_t status = seek == st::kSuccess ? access.Update() : access.Insert();
    if (status != st::kSuccess) return status;
  }
  // The chunks of a longer text before.
  const StoredKey stored(access, owner, count + 1);
  // With five old chunks and two new ones the search starts at number 3 and deletes 3, 4 and 5. It
  // then meets another text or the end of the file, and both count as success.
  int16_t status = access.GetGreaterOrEqual();
  while (status == st::kSuccess && stored.Matches(access)) {
    if ((status = access.Delete()) != st::kSuccess) return status;
    // The buffer no longer holds the search key after a read, so it is built anew. The same start
    // number serves each time, since the record found before is gone.
    PutKey(access, owner, count + 1);
    status = access.GetGreaterOrEqual();
  }
  return status == st::kSuccess || EndOfText(status) ? st::kSuccess : status;
}

bool TextStore::ReadLines(TVAccess& access, const TextOwner& owner, QStringList& lines) {
  lines.clear();
  const StoredKey stored(access, owner, 1);
  for (int16_t status = access.GetEqual(); status == st::kSuccess; status = access.GetNext()) {
    // The kind too: the next kind's text of the same key follows in key order.
    if (!stored.Matches(access)) break;
    const TFieldValue value = access.FieldValue(CountField(owner.table));
    const int64_t* count = std::get_if<int64_t>(&value);
    // A count above 11 is cut to the fields that exist, and a record whose count is zero or no
    // integer adds no line. If this holds for all records, the text is reported as not found.
    for (int n = 1; count && n <= *count && n <= kLinesPerRecord; ++n) {
      QString line = QString::fromStdString(access.FieldText(LineField(n)));
      line.remove(QChar(31));
      line.remove(QChar(6));
      lines << line;
    }
  }
  return !lines.isEmpty();
}

int16_t TextStore::WriteLines(TVAccess& access, const TextOwner& owner, const QStringList& lines) {
  // No StoredKey is built here, so the index is selected directly.
  access.SetIndexNumber(0);
  for (qsizetype first = 0, number = 1; first < lines.size(); first += kLinesPerRecord, ++number) {
    PutKey(access, owner, number);
    // 25 lines become records 1 to 3 with 11, 11 and 3 lines. The count stored with each tells
    // ReadLines how many fields to take, so empty lines inside a text survive.
    const qsizetype inRecord = std::min<qsizetype>(kLinesPerRecord, lines.size() - first);
    for (qsizetype i = 0; i < inRecord; ++i)
      access.SetFieldValue(LineField(int(i) + 1), lines[first + i].toStdString());
    access.SetFieldValue(CountField(owner.table), int64_t(inRecord));
    if (const int16_t status = access.Insert(); status != st::kSuccess) return status;
  }
  return st::kSuccess;
}

int16_t TextStore::DeleteRecords(TVAccess& access, const TextOwner& owner) {
  // From Naechst 0: every record of the text, also when its first one is missing.
  const StoredKey stored(access, owner, 0);
  int16_t status = access.GetGreaterOrEqual();
  while (status == st::kSuccess && stored.Matches(access)) {
    if ((status = access.Delete()) != st::kSuccess) return status;
    PutKey(access, owner, 0);
    status = access.GetGreaterOrEqual();
  }
  return status == st::kSuccess || EndOfText(status) ? st::kSuccess : status;
}

// The one place where statuses become a TextSaveResult. work must return its first failing status
// instead of carrying on, or the transaction would be committed with part of the changes. An empty
// text is also Saved here; the callers change that to Empty.
TextSaveResult TextStore::InTransaction(const std::function<int16_t()>& work) {
  TVAccessTransaction transaction;
  TextSaveResult result;
  if (const int16_t status = transaction.Begin(); status != st::kSuccess) {
    result.outcome = TextSaveResult::WriteFailed;
    result.status = status;  // nothing was written
    return result;
  }
  if (const int16_t status = work(); status != st::kSuccess) {
    result.outcome = TextSaveResult::WriteFailed;
    result.status = status;
    // Own() is asked before Abort, while the transaction is still open.
    result.undone = transaction.Own();
    transaction.Abort();
    return result;
  }
  if (const int16_t status = transaction.Commit(); status != st::kSuccess) {
    result.outcome = TextSaveResult::WriteFailed;
    result.status = status;
  }
  return result;
}

QStringList TextStore::PlainSaveLines(const QTextDocument& doc, bool wrap) {
  QStringList lines;
  // Returning no lines at all, not one empty line, is what makes SavePlainText report Empty.
  if (doc.isEmpty()) return lines;
  bool wrapped = false;
  // Without a finished layout the line counts read below could still be zero, and wrapped
  // paragraphs would go unnoticed.
  if (wrap) (void)doc.size();  // lays the document out at its width
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    const QStringList parts = block.text().split(QChar::LineSeparator);
    // A paragraph with one manual line break has two parts. Shown on two lines it is not wrapped,
    // on three it is. One wrapped paragraph is enough to have the whole text flowed again.
    if (wrap && block.layout() && block.layout()->lineCount() > parts.size()) wrapped = true;
    lines << parts;
  }
  QStringList out;
  if (wrapped) {
    // The lines as the control showed them flowed again into lines of 72 characters.
    QString first, rest;
    for (const QString& line : lines) {
      // Each line gives one output line, and what does not fit stays in rest and goes in front of
      // the next line.
      TForm_Controll::SplitText(rest + line, kWrapWidth, first, rest);
      out << first;
    }
    // Empties what the last line left over. The loop ends only if SplitText shortens rest on each
    // call.
    while (!rest.trimmed().isEmpty()) {
      TForm_Controll::SplitText(rest, kWrapWidth, first, rest);
      out << first;
    }
    return out;
  }
  // Keeps every line within the 80 characters that WriteLines expects.
  for (const QString& line : lines) CutInto(line, out);
  return out;
}

namespace {

// Cuts every byte up to 0x20 from the end, control characters included. The cast to uchar matters
// where char is signed: bytes from 0x80 up would otherwise be negative and be cut as well.
QByteArray WithoutTrailingBlanks(QByteArray rtf) {
  qsizetype end = rtf.size();
  while (end > 0 && uchar(rtf[end - 1]) <= ' ') --end;
  rtf.truncate(end);
  return rtf;
}

}  // namespace

QByteArray TextStore::RtfSource(const QTextDocument& doc) {
  // The empty result is the signal on which SaveRtfSource deletes the stored chunks;
  // PlainRtfSource keeps to the same rule.
  if (doc.isEmpty()) return {};
  return WithoutTrailingBlanks(rtf::WriteRtf(doc));
}

QByteArray TextStore::PlainRtfSource(const QString& text) {
  if (text.isEmpty()) return {};
  return WithoutTrailingBlanks(rtf::PlainTextRtf(text));
}

QString TextStore::ReadErrorMessage(const QString& losNr, const QString& titelNr,
                                    const QString& posNr) {
  // Trimming takes off the padding of justified keys: "1 ", " 2" and " 15" show as 1/2/15.
  return QStringLiteral("Fehler beim Lesen des Textes.\r\nL/T/P: ") + losNr.trimmed() + u'/' +
         titelNr.trimmed() + u'/' + posNr.trimmed();
}
