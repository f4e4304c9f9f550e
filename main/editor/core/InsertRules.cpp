#include "editor/core/InsertRules.h"

#include <QString>

#include "MessageService.h"
#include "VAccess.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"

namespace editor {

namespace {

using projects::fields::Trimmed;
using projects::fields::Whole;

const QString kCaption = QStringLiteral("Werkora");

void ShowError(MessageService& messages, const QString& text) {
  messages.Show(MessageKind::Error, kCaption, text);
}

bool IsAlternativeTitle(const TVAccess& titles) {
  return Whole(titles, "T_STATUS") == 1;
}

}  // namespace

bool FindLotInsertPoint(TVAccess& chain, QChar kind, bool onAddress, uint32_t start,
                        uint32_t& insertionPoint, MessageService& messages) {
  if (onAddress) {
    insertionPoint = 0;
    return true;
  }
  projects::VAccessChainSource source(chain);
  projects::ChainWalker walk(source, start);
  uint32_t last = 0;
  while (walk.Next()) {
    const projects::ChainStep& step = walk.Current();
    if (step.index > 0 && (step.head.kz == kind.toLatin1() || step.head.kz == 'A')) {
      insertionPoint = uint32_t(std::max(0, step.head.vor));
      return true;
    }
    last = step.position;
  }
  // A chain that breaks off or leads back has no end to insert at.
  if (walk.Outcome() != projects::ChainOutcome::kEnd || last == 0) {
    ShowError(messages,
              QStringLiteral("Bei der Suche nach der Einfügestelle ist ein Fehler aufgetreten."));
    return false;
  }
  insertionPoint = last;
  return true;
}

bool InAlternativeTitle(TVAccess& titles, uint32_t first, uint32_t position,
                        MessageService& messages) {
  if (position == 0) return false;
  titles.SetIndexNumber(0);
  titles.SetPosition(position);
  if (titles.GetDirect() != 0) return false;
  const QString title = Trimmed(titles, "TITELNR");
  // The title a record stands under is the last title record before it in the chain.
  projects::VAccessChainSource source(titles);
  projects::ChainWalker walk(source, first);
  uint32_t lastTitle = 0;
  bool lastIsAlternative = false;
  QString lastTitleNo;
  while (walk.Next()) {
    const projects::ChainStep& step = walk.Current();
    // A title record answers for itself.
    if (step.position == position)
      return step.head.kz == 'T' ? IsAlternativeTitle(titles)
                                 : lastTitle != 0 && lastTitleNo == title && lastIsAlternative;
    if (step.head.kz == 'T') {
      lastTitle = step.position;
      lastTitleNo = Trimmed(titles, "TITELNR");
      lastIsAlternative = IsAlternativeTitle(titles);
    }
  }
  if (walk.Outcome() != projects::ChainOutcome::kEnd)
    ShowError(messages, QStringLiteral("Prüfung der Position konnte nicht durchgeführt werden."));
  return false;
}

bool ResetAlternativeTitle(TVAccess& titles, uint32_t first, uint32_t position,
                           MessageService& messages) {
  if (position == 0) return false;
  titles.SetIndexNumber(0);
  titles.SetPosition(position);
  if (titles.GetDirect() != 0) return false;
  const QString title = Trimmed(titles, "TITELNR");
  // The nearest alternative title of the run of records of this title number that ends at the
  // record; a record of another number before the record starts the run anew.
  projects::VAccessChainSource source(titles);
  projects::ChainWalker walk(source, first);
  uint32_t candidate = 0;
  bool reached = false;
  while (walk.Next()) {
    const projects::ChainStep& step = walk.Current();
    if (step.position == position) {
      reached = true;
      break;
    }
    if (Trimmed(titles, "TITELNR") != title)
      candidate = 0;
    else if (step.head.kz == 'T' && IsAlternativeTitle(titles))
      candidate = step.position;
  }
  if (!reached || candidate == 0) return false;
  titles.SetPosition(candidate);
  int16_t status = titles.GetDirect();
  if (status == 0) {
    titles.SetFieldValue("T_STATUS", int64_t(0));
    status = titles.Update();
  }
  if (status != 0) {
    ShowError(messages, QStringLiteral("Der Alternativtitel konnte nicht zurückgesetzt werden."));
    return false;
  }
  return true;
}

}  // namespace editor
