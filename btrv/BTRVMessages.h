// The process-wide message hook of the table layer. The layer never opens a window: where it has
// something to show the user (a corrected field size, for example) it hands kind, caption and text
// to BTRVMessageHook. The programs install a message box there at start, tests a recorder. Install
// it on the main thread before any table exists; the layer only reads it.
#pragma once

#include <functional>
#include <iostream>
#include <string>

enum class TBTRVMessageKind { mkInformation, mkWarning, mkError };

using TBTRVMessageHookFn =
    std::function<void(TBTRVMessageKind kind, const std::string& caption, const std::string& text)>;

inline TBTRVMessageHookFn BTRVMessageHook;

// Shows a message through the hook; without one installed it goes to the error stream, so that
// nothing the layer reports is lost.
inline void BTRVShowMessage(TBTRVMessageKind kind, const std::string& caption,
                            const std::string& text) {
  if (BTRVMessageHook) {
    BTRVMessageHook(kind, caption, text);
  } else {
    std::cerr << caption << ": " << text << '\n';
  }
}
