// The facts of the running system: its files (/proc, /sys), Qt's view of the operating system,
// the screen of a window, the network, the printers, the user and the desktop's folders.
#pragma once

#include <QPointer>
#include <QWidget>

#include "sysinfo/core/SystemFacts.h"

namespace about {

class TLocalSystemSource final : public TSystemSource {
 public:
  // window: whose screen counts as the nearest monitor (the primary screen without one).
  explicit TLocalSystemSource(QWidget* window = nullptr) : window_(window) {}
  TSystemFacts Read() override;
  TMemoryFacts Memory() override;

 private:
  QPointer<QWidget> window_;
};

}  // namespace about
