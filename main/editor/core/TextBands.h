#pragma once
// The rules of the text records of the editor that need no window: the keys a text band stores
// its text under, where a new text goes, and how a text field fits the page.
//
// Project texts ("V", "X", "A") are records of the project chain; the free texts of a partial
// invoice ("R") form a chain of their own per partial invoice, found by key.
//
// What a caller may rely on:
// - Every walk follows `NAECHST` through the ChainWalker: a read that fails, a link back or a
//   self link ends it at the last record read. Nothing is written.
// - The chain view's record buffer holds whatever was read last.
// Main thread only.

#include <QString>
#include <cstdint>
#include <optional>

class TVAccess;

namespace editor {

// The lot, title and position a text band's text is stored under (text kind "T").
struct TextKeys {
  QString losNr;
  QString titelNr;
  QString posNr;
};

// The keys of the record in view's buffer at chainPosition: empty, empty and the chain position
// when its `Kennung` is not "T"; else its trimmed numbers, and a position that begins with a
// non-empty title becomes title + ".!00".
TextKeys TextKeysOf(const TVAccess& view, int chainPosition);

// The position of the last record of the chain that starts at first (0: none).
uint32_t ChainEnd(TVAccess& chainView, uint32_t first);

// The last record of the free-text chain of partial invoice teilRecNr of project kommNr; none
// when the partial invoice has no "R" record yet.
std::optional<uint32_t> FindInvoiceTextChain(TVAccess& chainView, const QString& kommNr,
                                             int teilRecNr);

// The text height a free-text record keeps in `DUMMY1` (low byte) and `DUMMY2` (high byte).
void WriteTextHeight(TVAccess& view, int height);
int ReadTextHeight(const TVAccess& view);

// How a text band fits its field to a requested height on a page.
struct TextFit {
  int fieldHeight = 0;
  // The band's new height; none when it stays.
  std::optional<int> bandHeight;
  // Only with a new band height: whether the field scrolls.
  bool scrollMode = false;
  // The band reaches the page bottom: the text goes on on the next page.
  bool continues = false;
};

// requested: the height the field asks for; bodyHeight: the page's room for bands; top: the
// band's top; bandHeight: its height now. A free text keeps one pixel more to the bottom, shows no
// continuation and keeps a field of height 0.
TextFit FitTextHeight(int requested, int bodyHeight, int top, int bandHeight, bool freeText);

}  // namespace editor
