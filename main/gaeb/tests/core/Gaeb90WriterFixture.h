// What the GAEB 90 writer and export tests share: a chain of items walked through
// projects::ChainWalker, a surface that records and answers in order, a small award, and the line
// checker of the format (80 columns and CR LF, record numbers from 000001 without gap, 00 first, 99
// last).
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <deque>

#include "GaebFixture.h"
#include "gaeb/core/AwardExchange.h"
#include "gaeb/core/GaebSurface.h"
#include "gaeb/core/gaeb90/Gaeb90Format.h"
#include "gaeb/core/gaeb90/Gaeb90Writer.h"
#include "projectdata/core/ChainWalker.h"

namespace gaeb_test {

using gaeb::gaeb90::ChainItem;

// Items linked in their order at the positions 100, 200, ...; loopTo links the last one back.
class ItemChain : public projects::ChainSource {
 public:
  explicit ItemChain(QList<ChainItem> items, int loopTo = -1) : items_(std::move(items)) {
    for (int i = 0; i < items_.size(); ++i) items_[i].position = uint32_t(100 * (i + 1));
    loopTo_ = loopTo;
  }
  uint32_t First() const { return items_.isEmpty() ? 0 : 100; }
  int16_t ReadDirect(uint32_t position) override {
    const int i = int(position / 100) - 1;
    if (position % 100 != 0 || i < 0 || i >= items_.size()) return 43;
    current_ = i;
    return 0;
  }
  projects::ChainHead Head() const override {
    projects::ChainHead h;
    h.kz = items_[current_].kz;
    h.selbst = int32_t(items_[current_].position);
    h.vor = current_ == 0 ? 0 : int32_t(items_[current_ - 1].position);
    if (current_ + 1 < items_.size())
      h.naechst = int32_t(items_[current_ + 1].position);
    else if (loopTo_ >= 0)
      h.naechst = int32_t(items_[loopTo_].position);
    return h;
  }
  const uint8_t* Record() const override { return nullptr; }
  size_t RecordSize() const override { return 0; }

  gaeb::gaeb90::ChainWalk Walk(uint32_t first) {
    return gaeb::gaeb90::ProjectChainWalk(
        *this, first, [this](const projects::ChainStep& step) -> std::optional<ChainItem> {
          return items_[int(step.position / 100) - 1];
        });
  }
  gaeb::gaeb90::ChainWalk Walk() { return Walk(First()); }

 private:
  QList<ChainItem> items_;
  int current_ = 0;
  int loopTo_ = -1;
};

inline ChainItem Lot(const char* los, const char* bez) {
  ChainItem i;
  i.kz = 'L';
  i.losNr = QString::fromUtf8(los);
  i.bez = {QString::fromUtf8(bez)};
  return i;
}

inline ChainItem Title(const char* los, const char* titel, const char* bez) {
  ChainItem i;
  i.kz = 'T';
  i.losNr = QString::fromUtf8(los);
  i.titelNr = QString::fromUtf8(titel);
  i.bez = {QString::fromUtf8(bez)};
  return i;
}

inline ChainItem Position(const char* los, const char* titel, const char* pos, double menge,
                          const char* em, double preis, const char* bez = "Position") {
  ChainItem i;
  i.kz = 'P';
  i.losNr = QString::fromUtf8(los);
  i.titelNr = QString::fromUtf8(titel);
  i.posNr = QString::fromUtf8(pos);
  i.kennung = QStringLiteral("X");
  i.menge = menge;
  i.em = QString::fromUtf8(em);
  i.preis = {preis, preis, preis};
  i.gesamt = preis * menge;
  i.bez = {QString::fromUtf8(bez)};
  return i;
}

// The fixture's recording surface with the messages as they stand, the answers in order and the
// save dialogs counted.
class WriterSurface : public RecordingSurface {
 public:
  std::deque<bool> queued;  // empty: Yes
  int saveDialogs = 0;

  void Information(const QString& text) override { messages << text; }
  void Warning(const QString& text) override { messages << text; }
  void Error(const QString& text) override { messages << text; }
  bool AskYesNo(const QString& text) override { return Next(text); }
  bool WarnYesNo(const QString& text) override { return Next(text); }
  QString ChooseSaveFile(const QString&, const QString&, const QString&, const QString&) override {
    ++saveDialogs;
    return saveFile;
  }

 private:
  bool Next(const QString& text) {
    questions << text;
    if (queued.empty()) return true;
    const bool a = queued.front();
    queued.pop_front();
    return a;
  }
};

// An award of a head and its positions, the bidders' lines by key.
class SmallAward : public gaeb::TAwardExchange {
 public:
  gaeb::AwardHead head;
  QList<gaeb::AwardPosition> positions;
  QList<gaeb::BidderLine> lines;
  bool loops = false;

  std::optional<gaeb::AwardHead> FindHead(const QString& ausNr) override {
    if (ausNr != head.ausNr) return std::nullopt;
    return head;
  }
  int16_t WalkPositions(uint32_t,
                        const std::function<bool(const gaeb::AwardPosition&)>& visit) override {
    for (const gaeb::AwardPosition& p : positions)
      if (!visit(p)) return 0;
    return loops ? kChainLoops : 0;
  }
  std::optional<gaeb::BidderLine> FindBidderLine(const gaeb::BidderLineKey& key) override {
    for (const gaeb::BidderLine& l : lines)
      if (l.key == key) return l;
    return std::nullopt;
  }
  int16_t WriteBidderPrices(const gaeb::BidderLine&) override { return 0; }
  void Closed(uint8_t) override {}
};

// The lines of a file (code page 850 unless ansi) as text; the line checker's findings as
// failures.
inline QStringList CheckedLines(const QByteArray& file, bool ansi = false) {
  QStringList lines;
  EXPECT_TRUE(file.endsWith("\r\n")) << "the file ends inside a line";
  const QList<QByteArray> raw = file.split('\n');
  for (int i = 0; i + 1 < raw.size(); ++i) {
    const QByteArray& line = raw[i];
    EXPECT_TRUE(line.endsWith('\r')) << "line " << i + 1 << " without CR LF";
    const QByteArray body = line.chopped(1);
    EXPECT_EQ(body.size(), 80) << "line " << i + 1 << ": " << body.constData();
    EXPECT_EQ(body.mid(74, 6), QByteArray::number(i + 1).rightJustified(6, '0'))
        << "record number of line " << i + 1;
    lines << gaeb::gaeb90::DecodeLine(body, !ansi);
  }
  EXPECT_FALSE(lines.isEmpty());
  if (!lines.isEmpty()) {
    if (lines.size() > 1) EXPECT_TRUE(lines.first().startsWith(QStringLiteral("00")));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("99")));
    for (int i = 0; i + 1 < lines.size(); ++i)
      EXPECT_FALSE(lines[i].startsWith(QStringLiteral("99"))) << "99 before the end";
  }
  return lines;
}

inline QStringList Types(const QStringList& lines) {
  QStringList types;
  for (const QString& l : lines) types << l.left(2);
  return types;
}

}  // namespace gaeb_test
