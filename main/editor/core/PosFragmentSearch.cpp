#include "editor/core/PosFragmentSearch.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "ControllKeys.h"
#include "VAccess.h"
#include "projects/core/ChainWalker.h"
#include "projects/core/FieldReads.h"

namespace editor {
namespace {

namespace pf = projects::fields;

}  // namespace

QStringList FragmentWords(const QString& text, bool ignoreCase) {
  QString trimmed = text.trimmed();
  if (ignoreCase) trimmed = trimmed.toUpper();
  static const QRegularExpression blanks(QStringLiteral(" +"));
  return trimmed.split(blanks, Qt::SkipEmptyParts);
}

bool FragmentMatch(QString text, const QStringList& words, bool ignoreCase) {
  if (words.isEmpty()) return false;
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
  chain.SetFieldValue("ART", std::string("0"));
  chain.SetFieldValue("LOSNR", losNr.toStdString());
  chain.SetFieldValue("TITELNR", titelNr.toStdString());
  chain.SetFieldValue("POSNR", posNr.toStdString());
  if (chain.GetGreaterOrEqual() != 0) return 0;
  // The next key after a missing one belongs to another position: every part must agree.
  const auto same = [&](const char* field, const QString& value) {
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
  if (words_.isEmpty()) {
    ended_ = true;
    return;
  }
  recordCount_ = view_.RecordCount();
}

TPosFragmentSearch::~TPosFragmentSearch() = default;

bool TPosFragmentSearch::Step(int count) {
  for (int n = 0; n < count && !ended_; ++n) {
    if (!walker_->Next()) {
      ended_ = true;
      break;
    }
    ++visited_;
    if (pf::Trimmed(view_, "KOMMNR") != projectNo_) {
      ended_ = true;
      break;
    }
    if (walker_->Current().head.kz != 'P') continue;
    const QString bez1 = pf::Text(view_, "POSBEZ1");
    const QString bez2 = pf::Text(view_, "POSBEZ2");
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
  return !ended_;
}

void TPosFragmentSearch::Cancel() {
  if (ended_) return;
  cancelled_ = true;
  ended_ = true;
}

int TPosFragmentSearch::Percent() const {
  if (recordCount_ <= 0) return 0;
  return std::min(100, int(std::lround(100.0 / double(recordCount_) * double(visited_))));
}

int16_t TPosFragmentSearch::Status() const {
  return walker_->Status();
}

}  // namespace editor
