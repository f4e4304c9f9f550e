// libFuzzer entry for the message parser: no input may crash it, and whatever it accepts must
// hold only checked fields and survive being written again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "MessengerWire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto message = ParseMessage(input);
  if (!message) return 0;
  if (!IsValidSenderText(message->Origin)) abort();
  if (message->Kind == TMessengerKind::Memo) {
    const auto again =
        ParseMessage(BuildMemoMessage(message->Time, message->Origin, message->MemoLines));
    if (!again || again->MemoLines != message->MemoLines) abort();
  }
  return 0;
}
