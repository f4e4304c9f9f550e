/*
 * Rotates the justified caption by one character per Tick; texts of fewer than two characters stay
 * unchanged.
 */
#include "masterdata/core/RunningCaption.h"

#include "ControllKeys.h"

namespace masterdata {

RunningCaption::RunningCaption(const QString& text, int width)
    : text_(TControllKeys::RightJustify(text, width)) {}

void RunningCaption::Tick() {
  if (text_.size() > 1) text_ = text_.mid(1) + text_.front();
}

}  // namespace masterdata
