/*
 * Wraps the project deletion in a callback that trims the number, answers the selection question
 * with yes and reports success only when exactly one project was deleted.
 */
#include "gaeb/core/ProjectRemoval.h"

#include "projects/core/ProjectDeletion.h"

namespace gaeb {

namespace {

class Confirmed : public projects::ProjectDeletionQuestions {
 public:
  bool ConfirmSelection(const QStringList&) override { return true; }
};

}  // namespace

std::function<bool(const QString& projectNo)> ProjectRemoval(projects::ProjectDeletion& deletion) {
  return [&deletion](const QString& projectNo) {
    Confirmed confirmed;
    return deletion.Run({projectNo.trimmed()}, confirmed).deleted == 1;
  };
}

}  // namespace gaeb
