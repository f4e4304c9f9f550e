// TWKCurLable: a static text that stands beside another control and follows it (see
// TAttachedLabel). The Datanorm import shows a count in one.
#pragma once

#include "AttachedLabel.h"

class TWKCurLable : public TAttachedLabel {
  Q_OBJECT

 public:
  explicit TWKCurLable(QWidget* parent = nullptr);
};
