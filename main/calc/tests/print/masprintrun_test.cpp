// The measurement print's run on real engine files with the built-in measurement layouts: per
// need-data step the band the run puts into the report's detail place and what it shows, for the
// three output types, the partial measurement options, the room measurement, the position tree
// and chains that lead back; and the data files stay as they were.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "calc/print/MasPrintRun.h"
#include "calc/tests/print/MasPrintFixture.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/WKLabel.h"

namespace mas_test {
namespace {

using calc::MasPrintRun;
using Rows = std::vector<std::string>;

// The rows one output type prints with its layout file.
struct KindCase {
  const char* file;
  QString kind;
  Rows rows;
};

std::string Trim(const QString& text) {
  return text.trimmed().toStdString();
}

std::string Number(double value) {
  return QString::number(value, 'f', 2).toStdString();
}

QString Heading(int partial) {
  return QStringLiteral("___Teilaufmaß: %1___").arg(partial);
}
QString WithSum(const char* line, const char* value) {
  return TControllKeys::LeftJustify(QString::fromUtf8(line), 60) + u' ' +
         TControllKeys::RightJustify(QString::fromUtf8(value), 10);
}
QString Sum(const char* label, const char* value) {
  return TControllKeys::RightJustify(QString::fromUtf8(label), 60) + u' ' +
         TControllKeys::RightJustify(QString::fromUtf8(value), 10);
}

// The lines of the first position: the offer lines and three partial measurements, 20 in all.
const QStringList kEstrich = {"3,5*2", "!1", "4*2", "!2", "1,5*2", "!3", "2*1"};

class MasPrintRunTest : public MasPrintData {
 protected:
  void SetUp() override {
    MasPrintData::SetUp();
    if (HasFatalFailure()) return;
    const calc::MasPrintViews views{fkt_.get(), los_.get(), titel_.get(), pos_.get(),
                                    ptx_.get(), pxn_.get(), mas_.get()};
    run_ = std::make_unique<MasPrintRun>(views);
    run_->roomMeasurement = false;
  }

  // Lot 01 with 01.01.001 (the four partial measurements), 01.02.003 and an empty 01.01.004;
  // lot 02 with 02.02.003 (the same position as 01.02.003), 01.01.001 again and an empty
  // 02.01.005; lot 03 whose only position has neither quantity nor lines.
  void Sample() {
    AddLot("01", "Erdgeschoss");
    AddTitle("01", "1", "Böden");
    AddPosition("01", "1", "01.01.001", "Estrich", 20, "m2", kEstrich);
    AddPosition("01", "1", "01.02.003", "Fliesen", 12, "m2", {"2*3", "!1", "3*2"});
    AddPosition("01", "1", "01.01.004", "Sockelleiste", 0, "m", {});
    AddLot("02", "Obergeschoss");
    AddTitle("02", "1", "Böden");
    AddPosition("02", "1", "02.02.003", "Fliesen", 5, "m2", {"5"});
    AddPosition("02", "1", "01.01.001", "Estrich Nachtrag", 3, "m2", {"3"});
    AddPosition("02", "1", "02.01.005", "Anstrich", 0, "m2", {});
    AddLot("03", "Keller");
    AddTitle("03", "1", "Wände");
    AddPosition("03", "1", "03.09.009", "Putz", 0, "m2", {});
  }

  // The built-in layout of that file, loaded afresh as the window loads it for each run, with
  // the held-back bands added, prepared.
  void Prepare(const char* file) {
    print::TWKLayoutForm fresh;
    ASSERT_TRUE(print::BuildDefaultLayout(QString::fromLatin1(file), fresh));
    layout_.Swap(fresh);
    for (const char* role : {"ZeilenNr", "MasSummary"}) {
      print::TQRBand& band =
          layout_.AddBand<print::TQRBand>(*layout_.Report(), QStringLiteral("Held") + role);
      band.BandType = print::TQRBandType::rbDetail;
      band.Hint = QString::fromLatin1(role);
    }
    ASSERT_TRUE(run_->OpenProject(projectPos_));
    ASSERT_NE(run_->Prepare(layout_), nullptr);
  }

  double Quantity() const { return controll::NumberOf(*pos_, "MENGE01"); }

  // The step the run has just made ready: its band and what it shows.
  std::string Describe() const {
    const print::TQRBand* band = run_->InstalledBand();
    if (!band) return "-";
    const QString role = band->Hint;
    if (role == u"Los") return "Los " + Trim(QString::fromStdString(los_->FieldText("LOSNR")));
    if (role == u"Titel")
      return "Titel " + Trim(QString::fromStdString(titel_->FieldText("TITELNR")));
    if (role == u"Position")
      return "Position " + Trim(QString::fromStdString(pos_->FieldText("POSNR"))) + " " +
             Number(Quantity());
    if (role == u"MasBand") {
      QStringList lines;
      for (const print::TQRPrintable* element : band->Elements())
        if (const auto* rich = dynamic_cast<const print::TWKRichText*>(element))
          lines = rich->Lines;
      return "MasBand " + lines.join(u'|').toStdString() + " " + Number(Quantity());
    }
    return role.toStdString() + " " + Number(Quantity());
  }

  // One whole run; each step is described when it is made ready.
  Rows Run() {
    Rows rows;
    bool print = false;
    run_->StartRun(print);
    EXPECT_TRUE(print);
    while (run_->NextRow()) {
      rows.push_back(Describe());
      for (const print::TQRBand* band : run_->Report()->Bands())
        EXPECT_TRUE(band->Hint != u"ZeilenNr" && band->Hint != u"MasSummary");
      if (rows.size() > 200) {
        ADD_FAILURE() << "the run does not end";
        break;
      }
    }
    return rows;
  }

  // Each case's output type printed with its layout: its rows, the chain read to its end.
  void ExpectRows(std::span<const KindCase> cases) {
    for (const KindCase& c : cases) {
      SCOPED_TRACE(c.file);
      run_->kind = c.kind;
      Prepare(c.file);
      EXPECT_EQ(Run(), c.rows);
      EXPECT_FALSE(run_->ChainBroken());
    }
  }

  std::unique_ptr<MasPrintRun> run_;
  print::TWKLayoutForm layout_;
};

const std::string kEstrichLines =
    "3,5*2|___Teilaufmaß: 1___|4*2|___Teilaufmaß: 2___|1,5*2|___Teilaufmaß: 3___|2*1";

TEST_F(MasPrintRunTest, PrintsTheThreeOutputTypes) {
  Sample();
  const KindCase cases[] = {
      // Each position with its lines and sum; the sum since the last one shows where the next
      // position prints nothing. A lot without quantity and a title without lines print no band.
      {"Aufmassliste.FDM",
       calc::maskinds::kAufmassliste,
       {"Los 01",
        "Titel 1",
        "Position 01.01.001 20.00",
        "MasBand " + kEstrichLines + " 20.00",
        "MasPosSummary 20.00",
        "Position 01.02.003 12.00",
        "MasBand 2*3|___Teilaufmaß: 1___|3*2 12.00",
        "MasPosSummary 12.00",
        "MasRepSummary 12.00",
        "Los 02",
        "Titel 1",
        "Position 02.02.003 5.00",
        "MasBand 5 5.00",
        "MasPosSummary 5.00",
        "Position 01.01.001 3.00",
        "MasBand 3 3.00",
        "MasPosSummary 3.00",
        "MasRepSummary 3.00",
        "-",
        "-",
        "-"}},
      // A number prints once: the later 01.01.001 is left out.
      {"Positionsliste.FDM",
       calc::maskinds::kPositionsliste,
       {"Los 01", "Titel 1", "Position 01.01.001 20.00", "Position 01.02.003 12.00", "-", "Los 02",
        "Titel 1", "Position 02.02.003 5.00", "-", "-", "-", "-", "-"}},
      // 01.02.003 and 02.02.003 are one group, the two 01.01.001 another: each prints once where
      // it first occurs, with the lines of all its members and one sum.
      {"Massenzusammenstellung.FDM",
       calc::maskinds::kZusammenstellung,
       {"Los 01", "Titel 1", "Position 01.01.001 20.00", "MasBand " + kEstrichLines + " 20.00",
        "MasBand 3 3.00", "MasPosSummary 23.00", "Position 01.02.003 12.00",
        "MasBand 2*3|___Teilaufmaß: 1___|3*2 12.00", "MasBand 5 5.00", "MasPosSummary 17.00",
        "MasRepSummary 17.00", "Los 02", "Titel 1", "-", "-", "-", "-", "-", "-"}},
  };
  const std::vector<QByteArray> before = Contents();
  ExpectRows(cases);
  EXPECT_EQ(Contents(), before);
}

TEST_F(MasPrintRunTest, GroupsPositionsOfOtherLotsByTheirNumber) {
  calc::MasGroups groups;
  const char* numbers[] = {"01.02.003", "02.02.003", "1.02.003",  "01.123.04",
                           "0102003",   "0102003",   "09.123.04", "01.01.001"};
  for (uint32_t i = 0; i < std::size(numbers); ++i)
    groups.Add(TControllKeys::JustifyKey(numbers[i], 10), i + 1);
  std::vector<std::string> shown;
  for (const calc::MasGroup& g : groups.Groups()) {
    std::string members;
    for (uint32_t m : g.members) members += std::to_string(m);
    shown.push_back(g.key.trimmed().toStdString() + ":" + members);
  }
  // Without the points in the third and the sixth or seventh place only equal numbers group;
  // "01.123.04" (a point in the seventh place) and "09.123.04" agree from the fourth on.
  EXPECT_EQ(shown, (std::vector<std::string>{"01.02.003:12", "1.02.003:3", "01.123.04:47",
                                             "0102003:56", "01.01.001:8"}));
  const QString key = TControllKeys::JustifyKey("01.02.003", 10);
  EXPECT_TRUE(groups.HasFurther(key));
  EXPECT_EQ(groups.TakeNext(key), 2u);
  EXPECT_FALSE(groups.HasFurther(key));
  EXPECT_EQ(groups.TakeNext(key), 0u);
}

TEST_F(MasPrintRunTest, ShapesTheLinesByThePartialMeasurementOptions) {
  AddLot("01", "Erdgeschoss");
  AddTitle("01", "1", "Böden");
  AddPosition("01", "1", "01.01.001", "Estrich", 20, "m2", kEstrich);
  struct Case {
    const char* label;
    std::function<void(calc::MeasurementPrintOptions&)> set;
    QStringList lines;
    double total;
  };
  const Case cases[] = {
      {"bis 2: the lines after partial measurement 3 are left out",
       [](auto& o) { o.to = 2; },
       {"3,5*2", Heading(1), "4*2", Heading(2), "1,5*2"},
       18},
      {"von 2: the offer lines and partial measurement 1 are removed",
       [](auto& o) { o.from = 2; },
       {Heading(2), "1,5*2", Heading(3), "2*1"},
       5},
      {"only the last partial measurement, bis 3, with line sums",
       [](auto& o) {
         o.to = 3;
         o.onlyLastPartial = true;
         o.lineSums = true;
       },
       {Sum("Summe Voraufmaß:", "7,00"), Heading(1), Sum("Summe Teilaufmaß:", "8,00"), Heading(2),
        Sum("Summe Teilaufmaß:", "3,00"), Heading(3), WithSum("2*1", "2,00")},
       20},
      {"line sums and numbers",
       [](auto& o) {
         o.lineSums = true;
         o.lineNumbers = true;
       },
       {"1. " + WithSum("3,5*2", "7,00"), "2. " + Heading(1), "3. " + WithSum("4*2", "8,00"),
        "4. " + Heading(2), "5. " + WithSum("1,5*2", "3,00"), "6. " + Heading(3),
        "7. " + WithSum("2*1", "2,00")},
       20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    run_->lines = {};
    c.set(run_->lines);
    Prepare("Aufmassliste.FDM");
    const Rows rows = Run();
    const std::string total = Number(c.total);
    EXPECT_EQ(rows, (Rows{"Los 01", "Titel 1", "Position 01.01.001 20.00",
                          "MasBand " + c.lines.join(u'|').toStdString() + " " + total,
                          "MasPosSummary " + total}));
  }
}

TEST_F(MasPrintRunTest, ARoomPrintsTheLinesOfItsFirstPositionOnceAtTheNextLotOrTitle) {
  AddLot("01", "Erdgeschoss");
  AddTitle("01", "1", "Bad");
  AddPosition("01", "1", "01.01.001", "Fliesen Boden", 20, "m2", {"4*5"});
  AddPosition("01", "1", "01.01.002", "Fliesen Wand", 7, "m2", {"7"});
  AddTitle("01", "2", "Küche");
  AddPosition("01", "2", "01.02.001", "Fliesen Boden", 2, "m2", {"2"});
  // A lot without quantity after an open room: the walk goes on past it.
  AddLot("02", "Garage");
  AddPosition("02", "", "02.01.001", "Anstrich", 0, "m2", {});
  run_->roomMeasurement = true;
  const KindCase cases[] = {
      {"Aufmassliste.FDM",
       calc::maskinds::kAufmassliste,
       {"Los 01", "Titel 1", "Position 01.01.001 20.00", "Position 01.01.002 7.00",
        "MasBand 4*5 20.00", "MasPosSummary 20.00", "Titel 2", "Position 01.02.001 2.00",
        "MasBand 2 2.00", "MasPosSummary 2.00", "-", "-"}},
      // Without a lines band the room closes where the next title or lot prints.
      {"Positionsliste.FDM",
       calc::maskinds::kPositionsliste,
       {"Los 01", "Titel 1", "Position 01.01.001 20.00", "Position 01.01.002 7.00", "Titel 2",
        "Position 01.02.001 2.00", "-", "-"}},
  };
  ExpectRows(cases);
}

TEST_F(MasPrintRunTest, ThePositionTreeAndALinkBackLimitWhatPrints) {
  const uint32_t lot = AddLot("01", "Erdgeschoss");
  const uint32_t title = AddTitle("01", "1", "Böden");
  AddPosition("01", "1", "01.01.001", "Estrich", 7, "m2", {"3,5*2"});
  const uint32_t tiles = AddPosition("01", "1", "01.01.002", "Fliesen", 6, "m2", {"2*3"});
  run_->kind = calc::maskinds::kAufmassliste;

  run_->selection = {QStringLiteral("L;%1").arg(lot), QStringLiteral("T;%1").arg(title),
                     QStringLiteral("P;%1").arg(tiles)};
  Prepare("Aufmassliste.FDM");
  EXPECT_EQ(Run(), (Rows{"Los 01", "Titel 1", "Position 01.01.002 6.00", "MasBand 2*3 6.00",
                         "MasPosSummary 6.00"}));

  run_->selection.clear();
  SetNext(tiles, title);
  Prepare("Aufmassliste.FDM");
  EXPECT_EQ(Run(), (Rows{"Los 01", "Titel 1", "Position 01.01.001 7.00", "MasBand 3,5*2 7.00",
                         "MasPosSummary 7.00", "Position 01.01.002 6.00", "MasBand 2*3 6.00",
                         "MasPosSummary 6.00"}));
  EXPECT_TRUE(run_->ChainBroken());
}

TEST_F(MasPrintRunTest, OpensTheProjectAndPrintsNothingWithoutAChain) {
  struct Case {
    const char* label;
    TFieldValue trechnr;
    int maxPartial;
  };
  const Case cases[] = {{"partial invoice 4", int64_t(4), 3},
                        {"no partial invoice yet", int64_t(1), 0},
                        {"none at all", int64_t(0), 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetProject({{"TRECHNR", c.trechnr}});
    ASSERT_TRUE(run_->OpenProject(projectPos_));
    EXPECT_EQ(run_->MaxPartial(), c.maxPartial);
  }
  EXPECT_FALSE(run_->OpenProject(projectPos_ + 1000));
  EXPECT_EQ(run_->ProjectPos(), projectPos_);

  Prepare("Aufmassliste.FDM");
  bool print = true;
  run_->StartRun(print);
  EXPECT_FALSE(print);
}

}  // namespace
}  // namespace mas_test
