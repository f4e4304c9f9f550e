/*
 * Finds position records of a project either by one key read (FindPositionDirect) or by walking
 * the record chain and comparing short texts (TPosFragmentSearch). The search's constructor
 * prepares words, field indexes and the project key, and Step then reads a limited number of
 * records per call. Each record passes the project test, the kind test, the cheap byte test of
 * QuickMatch and finally FragmentMatch on the decoded texts. ended_ stops every further read,
 * whether set by the walk, by Cancel or by an empty search.
 */
#include "editor/core/PosFragmentSearch.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "BTRVFields.h"
#include "ControllKeys.h"
#include "VAccess.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"

namespace editor {
namespace {

namespace pf = projects::fields;

std::string TextAt(const TVAccess& view, int index) {
  TFieldValue value = view.FieldValue(index);
  // A text value is moved out of the local variant; other types go through FieldText.
  if (std::string* text = std::get_if<std::string>(&value)) return std::move(*text);
  return view.FieldText(index);
}

bool IsAscii(const QString& text) {
  for (QChar c : text)
    if (c.unicode() >= 0x80) return false;
  return true;
}

// The stored bytes of a text field; nullopt for a field of another type.
std::optional<std::string_view> RawText(const TVAccess& view, int index) {
  const std::string_view data = view.FieldData(index);
  switch (view.FieldDataType(index)) {
    case TBTRVDataType::btString:
      return data;
    case TBTRVDataType::btLString:
      if (data.empty()) return data;
      // The first byte holds the length. The limit keeps a wrong one inside the field: a length
      // byte of 200 in a 31-byte field gives 30 bytes.
      return data.substr(1, std::min<size_t>(uint8_t(data[0]), data.size() - 1));
    default:
      return std::nullopt;
  }
}

// Whether needle (upper-case ASCII when fold) occurs in the bytes of text.
bool HasBytes(std::string_view text, std::string_view needle, bool fold) {
  if (!fold) return text.find(needle) != std::string_view::npos;
  // Only the text side is folded, and only a to z, so bytes of other letters are compared as
  // stored.
  const auto it =
      std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                  [](char a, char b) { return (a >= 'a' && a <= 'z' ? char(a - 32) : a) == b; });
  // An empty needle in an empty text makes search return end(), although it counts as found.
  return it != text.end() || needle.empty();
}

// Also strips NUL padding. Without the uint8_t casts, bytes from 0x80 up would be negative where
// char is signed and would be trimmed too.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && uint8_t(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && uint8_t(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

QStringList FragmentWords(const QString& text, bool ignoreCase) {
  QString trimmed = text.trimmed();
  if (ignoreCase) trimmed = trimmed.toUpper();
  // Splits at blanks alone, so a tab inside the text stays part of its word.
  static const QRegularExpression blanks(QStringLiteral(" +"));
  return trimmed.split(blanks, Qt::SkipEmptyParts);
}

bool FragmentMatch(QString text, const QStringList& words, bool ignoreCase) {
  // Without this test an empty list would match every text.
  if (words.isEmpty()) return false;
  // The words are not folded here, so they must come from FragmentWords with the same ignoreCase.
  // "ROHR" and "20" both occur in "Kupferrohr DN200" once it is upper-cased.
  if (ignoreCase) text = text.toUpper();
  for (const QString& word : words)
    if (!text.contains(word)) return false;
  return true;
}

uint32_t FindPositionDirect(TVAccess& chain, const QString& projectNo, const QString& lot,
                            const QString& title, const QString& position) {
  const QString kommNr = projectNo;
  const QString losNr = TControllKeys::LeftJustify(lot, 2);
  const QString titelNr = TControllKeys::JustifyKey(title, 10);
  const QString posNr = TControllKeys::JustifyKey(position, 10);
  chain.Clear();
  chain.SetIndexNumber(1);
  chain.SetFieldValue("KOMMNR", kommNr.toStdString());
  chain.SetFieldValue("KZ", std::string("P"));
  // Serves only to place the read; ART is not compared afterwards.
  chain.SetFieldValue("ART", std::string("0"));
  chain.SetFieldValue("LOSNR", losNr.toStdString());
  chain.SetFieldValue("TITELNR", titelNr.toStdString());
  chain.SetFieldValue("POSNR", posNr.toStdString());
  if (chain.GetGreaterOrEqual() != 0) return 0;
  // The next key after a missing one belongs to another position: every part must agree.
  const auto same = [&](const char* field, const QString& value) {
    // Both sides are trimmed, so the padding added for the key read plays no part.
    return pf::Trimmed(chain, field) == value.trimmed();
  };
  if (!same("KOMMNR", kommNr) || !same("KZ", QStringLiteral("P")) || !same("LOSNR", losNr) ||
      !same("TITELNR", titelNr) || !same("POSNR", posNr))
    return 0;
  return chain.Position();
}

TPosFragmentSearch::TPosFragmentSearch(TVAccess& view, const QString& projectNo, uint32_t first,
                                       const QString& text, bool ignoreCase)
    : view_(view),
      projectNo_(projectNo.trimmed()),
      words_(FragmentWords(text, ignoreCase)),
      ignoreCase_(ignoreCase),
      source_(std::make_unique<projects::VAccessChainSource>(view)),
      walker_(std::make_unique<projects::ChainWalker>(*source_, first)) {
  // Ending here keeps Step from reading at all, and Percent stays 0 because recordCount_ is not
  // set.
  if (words_.isEmpty()) {
    ended_ = true;
    return;
  }
  recordCount_ = view_.RecordCount();
  kommNrField_ = view_.FieldIndex("KOMMNR");
  bez1Field_ = view_.FieldIndex("POSBEZ1");
  bez2Field_ = view_.FieldIndex("POSBEZ2");
  projectKey_ = projectNo_.toStdString();
  // toStdString gives UTF-8, which is sure to agree with the stored bytes only for ASCII; other
  // keys are compared through TextAt.
  asciiKey_ = IsAscii(projectNo_);
  for (const QString& word : words_)
    if (IsAscii(word) && !(ignoreCase_ && word.contains(QStringLiteral("SS"))))
      quickWords_.push_back(word.toStdString());
}

TPosFragmentSearch::~TPosFragmentSearch() = default;

bool TPosFragmentSearch::Step(int count) {
  for (int n = 0; n < count && !ended_; ++n) {
    if (!walker_->Next()) {
      ended_ = true;
      break;
    }
    // Counted before the tests, so skipped records and the foreign one that ends the walk are
    // included.
    ++visited_;
    const std::optional<std::string_view> rawKey =
        asciiKey_ ? RawText(view_, kommNrField_) : std::nullopt;
    // The string from TextAt lives only until this condition ends, so the trimmed view must not be
    // kept in a variable.
    if ((rawKey ? Trimmed(*rawKey) : Trimmed(TextAt(view_, kommNrField_))) != projectKey_) {
      ended_ = true;
      break;
    }
    if (walker_->Current().head.kz != 'P') continue;
    if (!QuickMatch()) continue;
    const QString bez1 = QString::fromStdString(TextAt(view_, bez1Field_));
    const QString bez2 = QString::fromStdString(TextAt(view_, bez2Field_));
    // The blank between the texts stops a word from matching across their border: "Stahl" and
    // "rohr" do not yield "STAHLROHR".
    if (!FragmentMatch(bez1 + u' ' + bez2, words_, ignoreCase_)) continue;
    TPosFragmentHit hit;
    hit.selbst = walker_->Current().position;
    hit.kommNr = pf::Text(view_, "KOMMNR");
    hit.posNr = pf::Text(view_, "POSNR");
    hit.bez1 = bez1;
    hit.bez2 = bez2;
    hit.preis = pf::Real(view_, "EPREIS");
    hits_.push_back(std::move(hit));
  }
  // True means only that the walk has not ended yet; the next call may find the end at its first
  // read.
  return !ended_;
}

bool TPosFragmentSearch::QuickMatch() const {
  // True means "not ruled out", and FragmentMatch still decides; false drops the record without
  // decoding it.
  if (quickWords_.empty()) return true;
  const std::optional<std::string_view> bez1 = RawText(view_, bez1Field_);
  const std::optional<std::string_view> bez2 = RawText(view_, bez2Field_);
  if (!bez1 || !bez2) return true;
  // A word holds no blank, so it lies in one of the two texts.
  for (const std::string& word : quickWords_)
    if (!HasBytes(*bez1, word, ignoreCase_) && !HasBytes(*bez2, word, ignoreCase_)) return false;
  return true;
}

void TPosFragmentSearch::Cancel() {
  // A walk that ended by itself is not marked as cancelled afterwards.
  if (ended_) return;
  cancelled_ = true;
  ended_ = true;
}

int TPosFragmentSearch::Percent() const {
  if (recordCount_ <= 0) return 0;
  // 50 visited of 400 records give 12.5, rounded to 13. The count covers the whole file, so a walk
  // through one project can end far below 100; the cap covers records added after the count was
  // taken.
  return std::min(100, int(std::lround(100.0 / double(recordCount_) * double(visited_))));
}

int16_t TPosFragmentSearch::Status() const {
  return walker_->Status();
}

}  // namespace editor
