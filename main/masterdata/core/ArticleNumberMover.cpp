#include "masterdata/core/ArticleNumberMover.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <vector>

#include "ControllKeys.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "masterdata/core/RecordCopies.h"

namespace masterdata {

namespace {

namespace st = btrieve::status;

constexpr int kNumberLength = 15;
constexpr char kTextKind[] = "M";

QString Text(const TVAccess& view, const char* field) {
  return QString::fromStdString(view.FieldText(field));
}

// The records of an article in its files.
struct TArticleRecords {
  std::vector<TRecordCopy> stock, prices, lines, chunks;
};

}  // namespace

QString TArticleMoveResult::Message() const {
  switch (outcome) {
    case Done:
      return {};
    case SameNumber:
      return QStringLiteral("Materialnummer ändern oder \"Nicht speichern\"!");
    case NumberExists:
      return QStringLiteral("Artikelnummer existiert schon! Andere vergeben!");
    case NoNumber:
      return QStringLiteral("Bitte die Artikelnummer angeben!");
    case NumberTooLong:
      return QStringLiteral("Die Artikelnummer hat höchstens %1 Zeichen!").arg(kNumberLength);
    case Failed:
      return (file.isEmpty()
                  ? QStringLiteral("Fehler beim Speichern: Status %1")
                  : QStringLiteral("Fehler in der Datei %2: Status %1").arg(status).arg(file)) +
             QStringLiteral("\rDer Artikel bleibt unverändert.");
  }
  return {};
}

ArticleNumberMover::ArticleNumberMover(const TArticleFiles& files) : files_(files) {
  if (!files.mat || !files.lookup || !files.lag || !files.ltx)
    throw std::invalid_argument(
        "ArticleNumberMover: the material, lookup, stock and long-text "
        "views are needed");
}

namespace {

// Reads everything of the article `number` (trimmed) from the views.
TArticleRecords CollectArticle(const TArticleFiles& f, const QString& number) {
  TArticleRecords r;
  const std::string key = number.toStdString();
  // The stock file's article key ignores the letter case, as the material file's number does.
  r.stock = CollectRecords(
      *f.lag, 1, "LAG", [&](TVAccess& v) { v.SetFieldValue("L_KONTO", key); },
      [&](const TVAccess& v) {
        return Text(v, "L_KONTO").trimmed().compare(number, Qt::CaseInsensitive) == 0;
      });
  if (f.lip)
    r.prices = CollectRecords(
        *f.lip, 0, "LIP", [&](TVAccess& v) { v.SetFieldValue("P_Konto", key); },
        [&](const TVAccess& v) { return Text(v, "P_Konto").trimmed() == number; });
  const auto textStart = [&](TVAccess& v) {
    v.SetFieldValue("kennung", std::string(kTextKind));
    v.SetFieldValue("Pos_konto", key);
    v.SetFieldValue("Naechst", int64_t(0));
  };
  const auto textBelongs = [&](const TVAccess& v) {
    return Text(v, "kennung") == QLatin1String(kTextKind) &&
           Text(v, "Pos_konto").trimmed() == number;
  };
  r.lines = CollectRecords(*f.ltx, 0, "LTX", textStart, textBelongs);
  if (f.lxn) r.chunks = CollectRecords(*f.lxn, 0, "LXN", textStart, textBelongs);
  return r;
}

// The material record at `position` carries `number`; otherwise nothing may be deleted there.
void CheckSourceRecord(TVAccess& lookup, uint32_t position, const QString& number) {
  lookup.SetPosition(position);
  CheckStep(position == 0 ? int16_t(st::kInvalidRecordAddress) : lookup.GetDirect(), "MAT");
  if (Text(lookup, "M_Konto").trimmed().compare(number, Qt::CaseInsensitive) != 0)
    throw TStepFailure{st::kKeyNotFound, "MAT"};
}

void DeleteArticleRecords(const TArticleFiles& f, const TArticleRecords& r) {
  DeleteRecords(*f.lag, r.stock, "LAG");
  if (f.lip) DeleteRecords(*f.lip, r.prices, "LIP");
  DeleteRecords(*f.ltx, r.lines, "LTX");
  if (f.lxn) DeleteRecords(*f.lxn, r.chunks, "LXN");
}

// Runs the work in one transaction of the client the views work under; a step that fails aborts
// it and gives its status and file.
TArticleMoveResult InTransaction(const TVAccess& view,
                                 const std::function<void(TArticleMoveResult&)>& work) {
  TArticleMoveResult result;
  TVAccessTransaction transaction(view.Client());
  try {
    CheckStep(transaction.Begin(), "");
    work(result);
    CheckStep(transaction.Commit(), "");
  } catch (const TStepFailure& failure) {
    transaction.Abort();
    result = TArticleMoveResult{};
    result.outcome = TArticleMoveResult::Failed;
    result.status = failure.status;
    result.file = QString::fromLatin1(failure.file);
  }
  return result;
}

// Puts the view back on the record it stood on, with the buffer it held.
void RestoreView(TVAccess& view, int key, uint32_t position, const std::vector<uint8_t>& bytes) {
  view.SetIndexNumber(key);
  view.SetPosition(position);
  if (position != 0) view.GetDirect();
  std::memcpy(view.RecordBuffer(), bytes.data(), std::min(bytes.size(), view.BufferSize()));
}

}  // namespace

TArticleMoveResult ArticleNumberMover::Move(const QString& sourceNumber,
                                            const QString& targetNumber, bool remove) {
  const QString source = sourceNumber.trimmed();
  const QString target = targetNumber.trimmed();
  TArticleMoveResult refused;
  if (target.isEmpty() || source.isEmpty())
    refused.outcome = TArticleMoveResult::NoNumber;
  else if (target.size() > kNumberLength)
    refused.outcome = TArticleMoveResult::NumberTooLong;
  else if (target == source)
    refused.outcome = TArticleMoveResult::SameNumber;
  if (!refused.Ok()) return refused;

  TVAccess& mat = *files_.mat;
  TVAccess& lookup = *files_.lookup;
  lookup.SetIndexNumber(0);
  lookup.Clear();
  lookup.SetFieldValue("M_Konto", target.toStdString());
  const int16_t found = lookup.GetEqual();
  if (found == 0) {
    refused.outcome = TArticleMoveResult::NumberExists;
    return refused;
  }
  if (found != st::kKeyNotFound) {
    refused.outcome = TArticleMoveResult::Failed;
    refused.status = found;
    refused.file = QStringLiteral("MAT");
    return refused;
  }

  // The window's record as it stands at the call, written under the new number.
  const std::vector<uint8_t> typed(mat.RecordBuffer(), mat.RecordBuffer() + mat.BufferSize());
  const uint32_t sourcePosition = mat.Position();
  const int sourceKey = mat.IndexNumber();
  const std::string newNumber = target.toStdString();
  const QString placeNumber = TControllKeys::LeftJustify(target, kNumberLength);

  TArticleMoveResult result = InTransaction(mat, [&](TArticleMoveResult& done) {
    if (remove) CheckSourceRecord(lookup, sourcePosition, source);
    const TArticleRecords r = CollectArticle(files_, source);
    // Every copy is written before anything of the source goes.
    InsertCopies(*files_.lag, r.stock, "LAG", [&](TVAccess& v) {
      v.SetFieldValue("L_KONTO", newNumber);
      v.SetFieldValue(
          "LAGERKEY",
          (TControllKeys::LeftJustify(Text(v, "LAGERNR"), 10) + placeNumber).toStdString());
    });
    if (files_.lip)
      InsertCopies(*files_.lip, r.prices, "LIP",
                   [&](TVAccess& v) { v.SetFieldValue("P_Konto", newNumber); });
    const auto rekeyText = [&](TVAccess& v) { v.SetFieldValue("Pos_konto", newNumber); };
    InsertCopies(*files_.ltx, r.lines, "LTX", rekeyText);
    if (files_.lxn) InsertCopies(*files_.lxn, r.chunks, "LXN", rekeyText);
    mat.Clear();
    std::memcpy(mat.RecordBuffer(), typed.data(), std::min(typed.size(), mat.BufferSize()));
    mat.SetFieldValue("M_Konto", newNumber);
    CheckStep(mat.Insert(), "MAT");
    if (remove) {
      DeleteArticleRecords(files_, r);
      // Through the window's own view: it may hold the lock of the source record.
      mat.SetPosition(sourcePosition);
      CheckStep(mat.GetDirect(), "MAT");
      CheckStep(mat.Delete(), "MAT");
    }
    done.stockRecords = int(r.stock.size());
    done.supplierPrices = int(r.prices.size());
    done.textRecords = int(r.lines.size() + r.chunks.size());
  });

  if (result.Ok()) {
    mat.SetIndexNumber(0);
    mat.Clear();
    mat.SetFieldValue("M_Konto", newNumber);
    mat.GetEqual();
  } else {
    RestoreView(mat, sourceKey, sourcePosition, typed);
  }
  return result;
}

TArticleMoveResult ArticleNumberMover::Delete(const QString& articleNumber) {
  const QString article = articleNumber.trimmed();
  if (article.isEmpty()) {
    TArticleMoveResult refused;
    refused.outcome = TArticleMoveResult::NoNumber;
    return refused;
  }
  TVAccess& mat = *files_.mat;
  const uint32_t position = mat.Position();
  const std::vector<uint8_t> shown(mat.RecordBuffer(), mat.RecordBuffer() + mat.BufferSize());
  TArticleMoveResult result = InTransaction(mat, [&](TArticleMoveResult& done) {
    CheckSourceRecord(*files_.lookup, position, article);
    const TArticleRecords r = CollectArticle(files_, article);
    DeleteArticleRecords(files_, r);
    mat.SetPosition(position);
    CheckStep(mat.GetDirect(), "MAT");
    CheckStep(mat.Delete(), "MAT");
    done.stockRecords = int(r.stock.size());
    done.supplierPrices = int(r.prices.size());
    done.textRecords = int(r.lines.size() + r.chunks.size());
  });
  if (!result.Ok()) RestoreView(mat, mat.IndexNumber(), position, shown);
  return result;
}

}  // namespace masterdata
