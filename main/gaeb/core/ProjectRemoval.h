// What a reader hands a failed reading's project to (ReaderServices::RemoveProject): every record
// of the project, deleted through the project deletion without asking (the reading is what
// wrote them). The deletion must have been opened and must outlive the function.
#pragma once

#include <QString>
#include <functional>

namespace projects {
class ProjectDeletion;
}

namespace gaeb {

std::function<bool(const QString& projectNo)> ProjectRemoval(projects::ProjectDeletion& deletion);

}  // namespace gaeb
