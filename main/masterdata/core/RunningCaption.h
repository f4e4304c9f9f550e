// The caption a catalogue window runs across its title bar while another workstation holds the
// shown record: the text right-justified with blanks to the member's width, and every tick of the
// window's 100 ms timer moves its first character to its end. The length never changes, so after
// n ticks the caption is the start rotated left by n mod its length.
#pragma once

#include <QString>

namespace masterdata {

class RunningCaption {
 public:
  RunningCaption(const QString& text, int width);

  const QString& Text() const { return text_; }
  void Tick();

 private:
  QString text_;
};

}  // namespace masterdata
