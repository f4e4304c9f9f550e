// The passes over the lines of a `Vergabe` section before its elements are read: notes become
// text blocks of the position before them or where they stand, surcharge positions are read as
// positions, adjacent text blocks are joined into one, execution descriptions become text
// blocks, and doubled RTF brace lines are dropped. Lines are compared trimmed.
#pragma once

#include <QStringList>

namespace gaeb::da2000 {

void ConvertHints(QStringList& lines);
void MergeTextBlocks(QStringList& lines);
void ConvertExecutionDescriptions(QStringList& lines);
void RemoveDoubledBraceLines(QStringList& lines);

// All four in their order.
void RunPrePasses(QStringList& lines);

}  // namespace gaeb::da2000
