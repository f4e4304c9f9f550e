// The export side of the gaeb::TAwardExchange contract, a typed test suite over the same Files
// as AwardExchangeContract (an AwardContractFiles made from the fixture's service object, data
// module and data directory):
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(Mine, AwardExportContract, MyAwardFiles);
//
// The hand-over of the GAEB 90 window in award mode writes the award's bill: 81 and 83 from the
// award's positions, 86 from the awarded bidder's lines; a percentage position goes out as a lump
// sum ("paus", quantity 1, at the euro rate); ImportResult is 1 for a complete file and 2 when
// the OZ question is cancelled, and the close hands it to the award module.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "AwardExchangeContract.h"
#include "GaebFixture.h"
#include "gaeb/core/gaeb90/Gaeb90Export.h"
#include "gaeb/core/gaeb90/Gaeb90Format.h"

namespace gaeb_test {

template <class Files>
class AwardExportContract : public GaebFixture {
 protected:
  static inline const QString kAward = QStringLiteral("A-2026-02");
  static inline const QString kBidder = QStringLiteral("70001");

  void SetUp() override {
    GaebFixture::SetUp();
    files_ = std::make_unique<Files>(controll_, dm_, DataPath());
    gaeb::AwardHead head;
    head.ausNr = kAward;
    head.kommNr = QStringLiteral("P200");
    head.betr1 = QStringLiteral("Dacharbeiten");
    files_->AddHead(head);
    files_->AddPosition(kAward, Position("T", "01", "", 0, "", 0, 0));
    files_->AddPosition(kAward, Position("P", "01", "010010", 4, "m", 2.5, 10));
    files_->AddPosition(kAward, Position("P", "01", "010020", 0, "%", 0, 100));
  }
  void TearDown() override {
    files_.reset();
    GaebFixture::TearDown();
  }

  static gaeb::AwardPosition Position(const char* kz, const char* titel, const char* pos,
                                      double menge, const char* em, double ep, double gesamt) {
    gaeb::AwardPosition p;
    p.kz = QString::fromLatin1(kz);
    p.kommNr = QStringLiteral("P200");
    p.titelNr = QString::fromLatin1(titel);
    p.posNr = QString::fromLatin1(pos);
    p.menge = menge;
    p.einheit = QString::fromUtf8(em);
    p.ep = ep;
    p.gesamt = gesamt;
    p.bez1 = QStringLiteral("Pos ") + p.posNr;
    return p;
  }

  // One hand-over of phase 81, 83 or 86 with prices; the lines of the file written.
  QStringList Export(const char* phase, bool euro = false) {
    AwardSpy spy(files_->Exchange());
    state_ = {};
    state_.AwardMode = true;
    state_.ExchangePhase = QString::fromLatin1(phase);
    state_.DataKind = state_.ExchangePhase == QStringLiteral("81")   ? gaeb::kAwardHandOver
                      : state_.ExchangePhase == QStringLiteral("86") ? gaeb::kAwardOrder
                                                                     : gaeb::kExport83;
    state_.AwardNumber = kAward;
    state_.BidderAccount = kBidder;
    const auto head = spy.FindHead(kAward);
    EXPECT_TRUE(head);
    state_.AwardFirstPos = head ? head->erstePos : 0;
    surface_.saveFile = dir_.filePath(QStringLiteral("AWARD.D") + QString::fromLatin1(phase));
    gaeb::gaeb90::WriterOptions options;
    options.preise = true;
    options.euro = euro;
    gaeb::gaeb90::HandOverInput input;
    input.options = &options;
    input.firm.euroKurs = 2.0;
    input.firm.today = QDate(2026, 12, 29);
    input.folder = dir_.path();
    input.award = &spy;
    gaeb::gaeb90::TGaeb90Export exporter(state_, surface_, {});
    exporter.HandOver(input);
    spy.Closed(state_.ImportResult);
    QFile file(surface_.saveFile);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    for (const QByteArray& l : file.readAll().split('\n'))
      if (!l.isEmpty()) lines << gaeb::gaeb90::DecodeLine(l.chopped(1), true);
    return lines;
  }

  static QStringList OfType(const QStringList& lines, const char* type, int first, int last) {
    QStringList out;
    for (const QString& l : lines)
      if (l.startsWith(QLatin1String(type))) out << gaeb::gaeb90::Columns(l, first, last);
    return out;
  }

  std::unique_ptr<AwardContractFiles> files_;
  QTemporaryDir dir_;
};

TYPED_TEST_SUITE_P(AwardExportContract);

TYPED_TEST_P(AwardExportContract, EachPhaseWritesTheAwardsBill) {
  gaeb::BidderLine line;
  line.key = {this->kBidder, this->kAward,         QStringLiteral("P"),
              QString(),     QStringLiteral("01"), QStringLiteral("010010")};
  line.kommNr = QStringLiteral("P200");
  line.menge = 4;
  line.einheit = QStringLiteral("m");
  line.ep = 3;
  line.gesamt = 12;
  this->files_->AddBidderLine(line);
  for (const char* phase : {"81", "83", "86"}) {
    SCOPED_TRACE(phase);
    const QStringList lines = this->Export(phase);
    ASSERT_FALSE(lines.isEmpty()) << this->AllMessages().toStdString();
    EXPECT_EQ(gaeb::gaeb90::Columns(lines.first(), 11, 12), QString::fromLatin1(phase));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("99")));
    EXPECT_EQ(this->OfType(lines, "01", 3, 42).value(0).trimmed(), QStringLiteral("Dacharbeiten"));
    EXPECT_EQ(this->OfType(lines, "11", 3, 11), QStringList({QStringLiteral("01       ")}));
    // 86 prices from the awarded bidder's line, 81 and 83 from the award's position.
    const QString unit =
        QByteArray(phase) == "86" ? QStringLiteral(" 0000000300") : QStringLiteral(" 0000000250");
    EXPECT_EQ(this->OfType(lines, "23", 12, 22).value(0), unit);
    EXPECT_EQ(this->state_.ImportResult, gaeb::kResultDone);
    EXPECT_EQ(this->files_->ClosedWith(), std::optional<uint8_t>(gaeb::kResultDone));
  }
}

TYPED_TEST_P(AwardExportContract, PercentGoesOutAsLumpSumAtTheRate) {
  const QStringList lines = this->Export("83", true);
  ASSERT_FALSE(lines.isEmpty()) << this->AllMessages().toStdString();
  const QStringList positions = this->OfType(lines, "21", 3, 38);
  ASSERT_EQ(positions.size(), 2);
  EXPECT_EQ(positions[1], QStringLiteral("010020   NNN") + QString(9, QLatin1Char(' ')) +
                              QStringLiteral("00000001000paus"));
  EXPECT_EQ(this->OfType(lines, "23", 3, 36).value(1),
            QStringLiteral("010020    0000005000  000000005000"));
  EXPECT_TRUE(this->surface_.messages.contains(QStringLiteral(
      "W:ACHTUNG!\rIn der Positionsliste wurden Prozentpositionen gefunden!\r\nDiese Positionen "
      "wurden als Pauschalpositionen mit Menge \"1\" ausgegeben.")));
}

TYPED_TEST_P(AwardExportContract, CancelAtTheOzQuestionFails) {
  this->files_->AddPosition(this->kAward, this->Position("P", "01", "01A030", 1, "m", 1, 1));
  this->surface_.answers[gaeb::gaeb90::OzQuestion(QStringLiteral("01A030"))] = false;
  EXPECT_TRUE(this->Export("81").isEmpty());
  EXPECT_EQ(this->state_.ImportResult, gaeb::kResultFailed);
  EXPECT_EQ(this->files_->ClosedWith(), std::optional<uint8_t>(gaeb::kResultFailed));
}

REGISTER_TYPED_TEST_SUITE_P(AwardExportContract, EachPhaseWritesTheAwardsBill,
                            PercentGoesOutAsLumpSumAtTheRate, CancelAtTheOzQuestionFails);

}  // namespace gaeb_test
