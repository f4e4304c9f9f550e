/*
 * Turns a search text into matching list rows, read on a thread of its own. The term picks a run
 * of neighbouring key records; the position of a key record leads to its hit records, and the
 * record number in a hit leads to the listed record, which the word test then accepts or drops.
 * The form's controls are only copied as settings, and Execute opens private views from them. A
 * search ends when the keys no longer begin with the term, when the key records cannot be read on,
 * or when termination is requested.
 */
#include "SearchReader.h"

#include <limits>

#include "RecordListKinds.h"
#include "VAccess.h"
#include "btrieve_api.h"

namespace st = btrieve::status;

namespace {

constexpr int kMaxWords = 5;
constexpr int kMaxWordLength = 255;
// The word field of the search tree.
constexpr int kMaxTermLength = 20;

// A view of the source's file for this thread; nullptr and the status when it does not open.
std::unique_ptr<TVAccess> OpenView(const TSearchViewSource& source, int16_t& status) {
  auto view = std::make_unique<TVAccess>(source.Name + "_Search");
  // A control that had to be open and was not gives kFileNotOpen at once, without a try at the
  // file.
  if (source.Closed) {
    status = st::kFileNotOpen;
    return nullptr;
  }
  view->SetTableName(source.TableName);
  view->SetDdfPath(source.DdfPath);
  view->SetLocation(source.Location);
  view->SetRefreshLocations(source.RefreshLocations);
  view->Converter().SetConvertStrings(source.ConvertStrings);
  view->Converter().SetCPData(source.CPData);
  view->Converter().SetCPPresentation(source.CPPresentation);
  // An EVAccessError from opening or from choosing the index becomes kInvalidKeyNumber, so a
  // nullptr comes with a status the caller can report.
  try {
    status = view->Open();
    if (status != st::kSuccess) return nullptr;
    view->SetIndexNumber(source.IndexNumber);
  } catch (const EVAccessError&) {
    status = st::kInvalidKeyNumber;
    return nullptr;
  }
  return view;
}

QString Text(const TVAccess& access, const char* field) {
  return QString::fromStdString(access.FieldText(field));
}

// A whole number stays as it is, a floating one loses its fraction (7.9 gives 7), and a value of
// another type counts as 0.
int64_t Integer(const TVAccess& access, const char* field) {
  const TFieldValue value = access.FieldValue(field);
  if (const auto* i = std::get_if<int64_t>(&value)) return *i;
  if (const auto* d = std::get_if<double>(&value)) return int64_t(*d);
  return 0;
}

void Put(TVAccess& access, const char* field, const QString& text) {
  access.SetFieldValue(field, text.toStdString());
}

}  // namespace

QString SearchUpper(const QString& text) {
  QString upper = text;
  // QChar maps one character to one, so the text keeps its length; QString::toUpper would turn "ß"
  // into "SS".
  for (QChar& c : upper) c = c.toUpper();
  return upper;
}

TSearchTerms SplitSearchText(const QString& upperText) {
  TSearchTerms terms;
  // Empty parts are kept: "KABEL|RING||ROT" gives the term "KABEL" and the words "RING", "" and
  // "ROT". The empty word uses one of the five places, but the word test skips it. An empty text
  // still splits into one empty part, so front() below is valid.
  const QStringList parts = upperText.split(u'|');
  // A text that ends with "|" is not finished yet: nothing is searched.
  if (upperText.endsWith(u'|')) return terms;
  terms.Term = parts.front().left(kMaxTermLength);
  for (int i = 1; i < parts.size() && i <= kMaxWords; ++i)
    terms.Words << parts[i].left(kMaxWordLength);
  return terms;
}

TSearchViewSource TSearchViewSource::Of(const TVAccess& control) {
  TSearchViewSource source;
  source.Name = control.Name();
  source.TableName = control.TableName();
  source.DdfPath = control.DdfPath();
  source.Location = control.Location();
  source.RefreshLocations = control.RefreshLocations();
  // A control that is closed but need not be open does not count as Closed; the reader's view then
  // tries the file itself.
  source.Closed = control.RequireOpen() && !control.Active();
  source.IndexNumber = control.IndexNumber();
  source.ConvertStrings = control.Converter().ConvertStrings();
  source.CPData = control.Converter().CPData();
  source.CPPresentation = control.Converter().CPPresentation();
  return source;
}

bool SearchWordsMatch(bool read, const TVAccess& listed, TVAccess* longText, char kind,
                      const QStringList& words) {
  // Without a successful read the fields do not belong to this hit, so their text must not decide
  // about it.
  if (!read) return false;
  QString text = Text(listed, "BEZEICHN") + u' ' + Text(listed, "BEZ2");
  if (longText && (kind == 'M' || kind == 'S')) {
    const QString letter(QChar::fromLatin1(kind));
    const QString account = Text(listed, kind == 'M' ? "M_Konto" : "L_Konto");
    longText->Clear();
    Put(*longText, "Naechst", QStringLiteral("1"));
    Put(*longText, "Kennung", letter);
    Put(*longText, "Pos_Konto", account);
    int16_t status = longText->GetEqual();
    // The lines follow one another without a separator, as the text is searched in one piece.
    while (status == st::kSuccess && Text(*longText, "Pos_Konto") == account &&
           Text(*longText, "Kennung") == letter) {
      for (int line = 1; line <= 11; ++line)
        text += Text(*longText, ("Line" + std::to_string(line)).c_str());
      status = longText->GetNext();
    }
  }
  // The words arrive upper-cased, so the text is folded the same way before the comparison. As
  // everything was joined first, one word may match in the description and another in the long
  // text.
  text = SearchUpper(text);
  for (const QString& word : words)
    if (!word.isEmpty() && !text.contains(word)) return false;
  return true;
}

TBTR_Thread::TBTR_Thread(TSearchJob job, std::shared_ptr<std::atomic<int>> running, QObject* parent)
    : QThread(parent), job_(std::move(job)), running_(std::move(running)) {}

TBTR_Thread::~TBTR_Thread() {
  // The thread must have left run() before the members it reads are destroyed, so the request
  // comes first and wait() blocks until the thread has ended.
  RequestTerminate();
  wait();
}

void TBTR_Thread::run() {
  // Counted before the first hook or signal and taken back as the very last step, so a reader
  // still at work is not missed.
  running_->fetch_add(1);
  if (job_.Hooks.Started) job_.Hooks.Started();
  try {
    Execute();
  } catch (const std::exception& e) {
    // A control bound to a file of another kind: the search ends and says so.
    emit Failed(QString::fromUtf8(e.what()), -1);
  }
  emit Progress(0);
  if (job_.Hooks.Finished) job_.Hooks.Finished();
  running_->fetch_sub(1);
}

void TBTR_Thread::Execute() {
  // Sent before the early return, so an empty term also tells the list to drop its old rows.
  emit Cleared();
  const QString& term = job_.Terms.Term;
  if (term.isEmpty() || !job_.Listed || !job_.Keys || !job_.Hits) return;

  int16_t status = 0;
  auto open = [&](const TSearchViewSource& source) {
    std::unique_ptr<TVAccess> view = OpenView(source, status);
    if (!view) emit Failed(QString::fromStdString(source.TableName), status);
    return view;
  };
  const std::unique_ptr<TVAccess> keys = open(*job_.Keys);
  if (!keys) return;
  const std::unique_ptr<TVAccess> hits = open(*job_.Hits);
  if (!hits) return;
  const std::unique_ptr<TVAccess> listed = open(*job_.Listed);
  if (!listed) return;
  std::unique_ptr<TVAccess> longText;
  if (job_.WithLongText && job_.LongText) {
    longText = open(*job_.LongText);
    if (!longText) return;
  }

  const QString kind(QChar::fromLatin1(job_.Kind));
  TListKindState layout;
  layout.Kind = job_.Kind;
  layout.Variant = 99;

  keys->Clear();
  Put(*keys, "S_M", kind);
  Put(*keys, "Status", QStringLiteral("1"));
  Put(*keys, "SuchBaumKey", term);
  int16_t keyStatus = keys->GetGreaterOrEqual();
  int progress = 0;
  int hitCount = 0;
  // Every key record of the kind whose word begins with the term, also those that link no
  // record: the words after them are searched as well.
  while (keyStatus == st::kSuccess && !TerminateRequested() && Text(*keys, "S_M") == kind &&
         Text(*keys, "SuchBaumKey").startsWith(term)) {
    // Hit records refer to a key record by its position in the file, kept in their K_Satz_Nr.
    const int32_t keyPosition = int32_t(keys->Position());
    hits->Clear();
    Put(*hits, "S_M", kind);
    Put(*hits, "Status", QStringLiteral("2"));
    Put(*hits, "K_Satz_Nr", QString::number(keyPosition));
    // The lowest 32-bit number as record number makes the read land on the first hit of this key.
    Put(*hits, "H_Satz_Nr", QString::number(std::numeric_limits<int32_t>::min()));
    int16_t hitStatus = hits->GetGreaterOrEqual();
    while (hitStatus == st::kSuccess && !TerminateRequested() &&
           Integer(*hits, "K_Satz_Nr") == keyPosition && Text(*hits, "S_M") == kind) {
      if (job_.Hooks.Hit) job_.Hooks.Hit(++hitCount);
      listed->SetPosition(uint32_t(Integer(*hits, "H_Satz_Nr")));
      const bool read = listed->GetDirect() == st::kSuccess;
      // Progress is a turning counter, not a percentage: 1 up to 100, then 0 and on again.
      if (++progress > 100) progress = 0;
      emit Progress(progress);
      if (SearchWordsMatch(read, *listed, longText.get(), job_.Kind, job_.Terms.Words))
        emit LineFound(TRecordListKind::FormatRow(*listed, layout).Text);
      hitStatus = hits->GetNext();
    }
    keyStatus = keys->GetNext();
  }
}
