// libFuzzer target: any feed file body is decoded, checked and split into headlines.
#include <cstddef>
#include <cstdint>

#include "FeedParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  IsCompleteFeed(bytes);
  ParseFeedItems(FeedDocumentText(DecodeFeedBytes(bytes)));
  return 0;
}
