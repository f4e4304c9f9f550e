// The DA 2000 side of the gaeb::TAwardExchange contract, a typed test suite on the fixture and
// files of AwardExportContract (instantiate it with the same Files):
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(Mine, Da2000AwardContract, MyAwardFiles);
//
// The DA 2000 reader in award mode takes a bidder's p84 into the price lines by the three
// look-ups (lot, title and OZ; lot and title exchanged; the dotted numbers of a file read without
// dots) and names a position the award lacks; the DA 2000 export writes the award's bill, an 86
// with the awarded bidder's prices, OZ and texts always from the award positions.
#pragma once

#include <gtest/gtest.h>

#include <QFile>

#include "AwardExportContract.h"
#include "Da2000Lines.h"
#include "gaeb/core/da2000/Da2000Export.h"
#include "gaeb/core/da2000/Da2000Reader.h"

namespace gaeb_test {

template <class Files>
class Da2000AwardContract : public AwardExportContract<Files> {
 protected:
  using Base = AwardExportContract<Files>;
  using Base::files_;
  using Base::kAward;
  using Base::kBidder;
  using Base::state_;
  using Base::surface_;

  // A bidder's p84 with the mask 1122PPPP: lot 01, title 01.02 and positions with their prices.
  static QByteArray P84(const std::vector<std::array<const char*, 3>>& prices) {
    QByteArray f =
        "#begin[GAEB]\r\n#begin[Vergabe]\r\n[DP]84[end]\r\n#begin[LV]\r\n#begin[LVInfo]\r\n"
        "[KurzLang]1[end]\r\n";
    for (const char* n : {"2", "2", "4"})
      f += QByteArray("#begin[LVGlied]\r\n[Typ]") +
           (QByteArray(n) == "4" ? "Position" : "LVStufe") + "[end]\r\n[Laenge]" + n +
           "[end]\r\n#end[LVGlied]\r\n";
    f += "#end[LVInfo]\r\n#begin[LVBereich]\r\n[OZ]01[end]\r\n#begin[LVBereich]\r\n"
         "[OZ]0102[end]\r\n";
    for (const auto& [oz, ep, gb] : prices)
      f += QByteArray("#begin[Position]\r\n[OZ]") + oz + "[end]\r\n[ME]St[end]\r\n[EP]" + ep +
           "[end]\r\n[GB]" + gb + "[end]\r\n#end[Position]\r\n";
    f += "#end[LVBereich]\r\n#end[LVBereich]\r\n#end[LV]\r\n#end[Vergabe]\r\n#end[GAEB]1|1\r\n";
    return f;
  }

  uint8_t ImportP84(const QByteArray& file, bool dots) {
    AwardSpy spy(files_->Exchange());
    state_ = {};
    state_.AwardMode = true;
    state_.DataKind = gaeb::kAwardPriceImport;
    state_.AwardNumber = kAward;
    state_.BidderAccount = kBidder;
    state_.ProjectNo = kAward.left(10);
    gaeb::da2000::ReaderOptions options;
    options.punkte = dots;
    gaeb::da2000::ReaderServices services;
    services.RemoveProject = this->RemoveProject();
    services.award = &spy;
    gaeb::da2000::TDa2000Reader reader(state_, this->tables_, surface_, options, {}, services);
    reader.Read(file);
    spy.Closed(state_.ImportResult);
    return state_.ImportResult;
  }

  // The award's bill of phase 81, 83 or 86 with prices, checked by the format's rule.
  Da2000Check ExportAward(const char* phase) {
    AwardSpy spy(files_->Exchange());
    state_ = {};
    state_.AwardMode = true;
    state_.AwardNumber = kAward;
    state_.BidderAccount = kBidder;
    const auto head = spy.FindHead(kAward);
    surface_.saveFile = this->dir_.filePath(QStringLiteral("AWARD.p") + QString::fromLatin1(phase));
    gaeb::da2000::HandOverInput input;
    input.options.phase = QString::fromLatin1(phase);
    input.options.awardMode = true;
    input.options.preise = true;
    input.header.today = QDate(2026, 12, 29);
    input.folder = this->dir_.path();
    input.award = &spy;
    input.awardInput = {kAward, kBidder, head ? head->erstePos : 0, this->dir_.path() + u'/'};
    // The award's project: the award's positions give its OZ mask.
    input.chain = gaeb::da2000::AwardPositionsWalk(spy, input.awardInput.firstPos);
    gaeb::da2000::TDa2000Export exporter(state_, surface_, {});
    exporter.HandOver(input);
    spy.Closed(state_.ImportResult);
    QFile file(surface_.saveFile);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return CheckDa2000(file.readAll());
  }

  static QStringList Values(const QStringList& lines, const QString& tag) {
    QStringList out;
    for (const QString& l : lines)
      if (l.trimmed().startsWith(u'[' + tag + u']'))
        out << l.trimmed().mid(tag.size() + 2).chopped(5);
    return out;
  }
};

TYPED_TEST_SUITE_P(Da2000AwardContract);

TYPED_TEST_P(Da2000AwardContract, PricesFindTheirLinesByTheThreeLookUps) {
  struct Case {
    const char* name;
    QString lot, title, pos;
    bool dots;
  };
  const Case cases[] = {
      {"lot, title and OZ", QStringLiteral("01"), QStringLiteral("01.02"),
       QStringLiteral("01.02.0010"), true},
      {"lot and title exchanged", QStringLiteral("01"), QStringLiteral("01"),
       QStringLiteral("01.02.0010"), true},
      {"dotted numbers of a file read without dots", QStringLiteral("01"), QStringLiteral("01.02"),
       QStringLiteral("01.02.0010"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    this->files_ = std::make_unique<TypeParam>(
        this->controll_, this->dm_, this->DataPath() + QStringLiteral("%1/").arg(&c - cases));
    gaeb::AwardHead head;
    head.ausNr = this->kAward;
    this->files_->AddHead(head);
    gaeb::BidderLine line = this->Line(c.lot, TControllKeys::JustifyKey(c.title, 10),
                                       TControllKeys::JustifyKey(c.pos, 10));
    this->files_->AddBidderLine(line);
    this->surface_ = {};
    EXPECT_EQ(this->ImportP84(this->P84({{"01020010", "12,5", "25,00"}}), c.dots),
              gaeb::kResultDone)
        << this->AllMessages().toStdString();
    const auto lines = this->files_->BidderLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_DOUBLE_EQ(lines[0].ep, 12.5);
    EXPECT_DOUBLE_EQ(lines[0].gesamt, 25);
    EXPECT_DOUBLE_EQ(lines[0].sonstiges, 12.5);
    EXPECT_DOUBLE_EQ(lines[0].lohn, 0);
    EXPECT_TRUE(this->surface_.hints.isEmpty()) << this->surface_.hints.join("\n").toStdString();
    EXPECT_EQ(this->files_->ClosedWith(), std::optional<uint8_t>(gaeb::kResultDone));
  }
}

// A price of a position the award lacks is named; nothing but price lines is written.
TYPED_TEST_P(Da2000AwardContract, APositionTheAwardLacksIsNamed) {
  this->files_->AddBidderLine(
      this->Line(QStringLiteral("01"), TControllKeys::JustifyKey(QStringLiteral("01.02"), 10),
                 TControllKeys::JustifyKey(QStringLiteral("01.02.0010"), 10)));
  const auto counts = this->files_->Counts();
  const auto project = this->ProjectFiles();
  EXPECT_EQ(this->ImportP84(this->P84({{"01020010", "1", "2"}, {"01020020", "1", "1"}}), true),
            gaeb::kResultDone);
  EXPECT_EQ(
      this->surface_.hints,
      QStringList{QStringLiteral("Position nicht in Ausschreibung, L:01 T:01.02 P:01.02.0020")});
  EXPECT_EQ(this->files_->Counts(), counts);
  EXPECT_EQ(this->ProjectFiles(), project);
  EXPECT_TRUE(this->surface_.nodes.empty());
  EXPECT_DOUBLE_EQ(this->files_->BidderLines().at(0).ep, 1);
}

// 81 and 83 carry the award position's prices, 86 the awarded bidder's; OZ and short texts are
// the award position's in every phase.
TYPED_TEST_P(Da2000AwardContract, EachPhaseWritesTheAwardsBill) {
  gaeb::BidderLine line = this->Line(QString(), QStringLiteral("01"), QStringLiteral("010010"), 4);
  line.einheit = QStringLiteral("m");
  line.ep = 3;
  line.gesamt = 12;
  line.bez1 = QStringLiteral("Bieterzeile");
  this->files_->AddBidderLine(line);
  for (const char* phase : {"81", "83", "86"}) {
    SCOPED_TRACE(phase);
    const Da2000Check file = this->ExportAward(phase);
    ASSERT_TRUE(file.wellFormed) << file.problem.toStdString() << this->AllMessages().toStdString();
    EXPECT_EQ(this->Values(file.lines, QStringLiteral("DP")),
              QStringList{QString::fromLatin1(phase)});
    const bool order = QByteArray(phase) == "86";
    EXPECT_EQ(this->Values(file.lines, QStringLiteral("EP")).value(0),
              order ? QStringLiteral("3,000") : QStringLiteral("2,500"));
    EXPECT_EQ(this->Values(file.lines, QStringLiteral("Kurztext")).value(0),
              QStringLiteral("Pos 010010"));
    EXPECT_EQ(this->Values(file.lines, QStringLiteral("OZ")).size(), 3);
    EXPECT_EQ(this->state_.ImportResult, gaeb::kResultDone);
    EXPECT_EQ(this->files_->ClosedWith(), std::optional<uint8_t>(gaeb::kResultDone));
  }
}

REGISTER_TYPED_TEST_SUITE_P(Da2000AwardContract, PricesFindTheirLinesByTheThreeLookUps,
                            APositionTheAwardLacksIsNamed, EachPhaseWritesTheAwardsBill);

}  // namespace gaeb_test
