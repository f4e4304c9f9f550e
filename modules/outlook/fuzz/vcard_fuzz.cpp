// libFuzzer target: any bytes are read as a vCard file. What we write of the cards reads back to
// the same cards: a second write gives the same bytes, and every written line is folded. The
// cards counted without reading them are as many.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "outlook/core/ContactFields.h"
#include "outlook/core/VCard.h"

using namespace outlook;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const std::vector<TVCard> cards = ReadVCards(bytes);
  if (CountVCards(bytes) != int(cards.size())) std::abort();
  const QByteArray written = WriteVCards(cards);
  const std::vector<TVCard> again = ReadVCards(written);
  if (again.size() != cards.size()) std::abort();
  if (WriteVCards(again) != written) std::abort();
  for (const QByteArray& line : written.split('\n'))
    if (line.size() > 76) std::abort();
  for (const TVCard& card : again)
    for (const QString& name : ReadableContactNames()) ReadContactField(card, name, {});
  return 0;
}
