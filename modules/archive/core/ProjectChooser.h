// The project chooser's information pane: the lines it shows for the current project record.
#pragma once

#include <QStringList>

class TBTRVTable;

namespace archive {

QStringList ProjectInfoLines(const TBTRVTable& fkt);

}  // namespace archive
