// Deleting tenders, one or a list: each head is first read under its single-record no-wait lock,
// so that a tender another workstation has open is skipped (and named in the final message)
// instead of deleted under its hands. A tender then goes in the order price lines, bidders,
// positions, project marks, head.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "awards/core/AwardServices.h"
#include "awards/core/TenderChain.h"

class TVAccess;

namespace awards {

struct TenderDeletion {
  QStringList deleted;
  QStringList held;     // open at another workstation: skipped
  QStringList missing;  // no head of that number
  QStringList failed;   // a step failed; what was deleted of it stays deleted
  QString message;      // the final information
};

// views: heads, positions, lookup and the project chain view as the window holds them; project
// the project view the window holds the open project's lock in (the marks are written through
// it). step is told each step's text.
TenderDeletion DeleteTenders(const QStringList& numbers, const TenderViews& views,
                             TVAccess& project, const AwardServices& services,
                             const std::function<void(const QString& step)>& step = {});

}  // namespace awards
