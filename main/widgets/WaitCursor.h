// WaitCursor: the program's one hourglass guard. For its lifetime the application shows the wait
// cursor; it comes back however the scope ends, and guards nest (Qt keeps a stack of override
// cursors). Without a QGuiApplication (a tool or a test without a screen) it does nothing, so
// code that may run there can use it. Main thread only.
#pragma once

class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool active_;
};
