// The ZVEH take-over run on a data directory with a hand-written delivery (.000, .099, .097):
// services with their times, values and texts under each text setting, existing services kept or
// overwritten, code "9" taking the parts list and texts along, the DM conversion, parts lists
// collected over several records and written at the next service or the end of the file whatever
// its last line, unknown references and materials, a service missing in LEI, 200 parts, and a
// parts list that replaces the stored one.
#include <gtest/gtest.h>

#include <ostream>

#include "EventWait.h"
#include "btrieve_api.h"
#include "import/core/zveh/ZvehRun.h"
#include "import/tests/core/ZvehFixture.h"

static void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
static void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '[' << list.join(QStringLiteral("] [")).toStdString() << ']';
}

namespace zveh_test {
static void PrintTo(const StoredPart& p, std::ostream* os) {
  *os << p.konto.toStdString() << " x " << p.menge;
}
}  // namespace zveh_test

namespace {

using namespace zveh;
using namespace zveh_test;

const QString k1 = QStringLiteral("1");
const QString k2 = QStringLiteral("2");

TextBlock Variant(const QString& lineNo, const QString& text) {
  return {QStringLiteral("1"), lineNo, text};
}
TextBlock Long(const QString& lineNo, const QString& text) {
  return {QStringLiteral("2"), lineNo, text};
}

class ZvehRunTest : public ZvehFiles {
 protected:
  void SetUp() override {
    ZvehFiles::SetUp();
    run_ = std::make_unique<TZvehRun>(*messages_);
    run_->Files = Files();
    QObject::connect(run_.get(), &TZvehRun::Ended, [this](bool cancelled) {
      ++ended_;
      cancelled_ = cancelled;
    });
  }
  void TearDown() override {
    run_.reset();
    ZvehFiles::TearDown();
  }

  // Runs the file to its end; its notices.
  QStringList RunFile(const QString& name, const QStringList& lines, TZvehOptions options = {},
                      bool euro = false) {
    const int before = ended_;
    EXPECT_EQ(run_->Start(WriteFile(name, lines), options, euro, Firm()),
              TZvehRun::TStart::Started);
    EXPECT_TRUE(ServeEventsUntil([&] { return ended_ > before; }, 20000, 10));
    EXPECT_FALSE(run_->Running());
    return run_->TakeNotices();
  }

  void References() {
    EXPECT_EQ(RunFile(QStringLiteral("zvehnorm.099"),
                      {VLine(QStringLiteral("EUR")), KLine(),
                       CLine(k1, {{QStringLiteral("R1"), QStringLiteral("4001")},
                                  {QStringLiteral("R2"), QStringLiteral("4002")}}),
                       CLine(k2, {{QStringLiteral("R3"), QStringLiteral("M-3")},
                                  {QStringLiteral("R9"), QStringLiteral("M-fehlt")}})}),
              QStringList());
  }

  std::unique_ptr<TZvehRun> run_;
  int ended_ = 0;
  bool cancelled_ = false;
};

TEST_F(ZvehRunTest, ServicesWithValuesTextsAndSearchWord) {
  const QStringList notices =
      RunFile(QStringLiteral("zvehnorm.000"),
              {VLine(QStringLiteral("EUR")), KLine(),
               HLine(k1, QStringLiteral("1.1"), QStringLiteral("   1500"),
                     QStringLiteral("    2550"), QStringLiteral("Infotext A")),
               TLine(Variant(QStringLiteral("001"), QStringLiteral("Steckdose")),
                     Variant(QStringLiteral("002"), QStringLiteral("unter Putz"))),
               TLine(Variant(QStringLiteral("003"), QStringLiteral("dritte Variante")),
                     Long(QStringLiteral("004"), QStringLiteral("Langtext"))),
               TLine({QStringLiteral("9"), QStringLiteral("005"), QStringLiteral("kein Text")}),
               HLine(k1, QStringLiteral("1.2"), QStringLiteral(""), QStringLiteral("")),
               // Empty number: named, nothing written.
               HLine(k1, QString(), QStringLiteral("100"), QStringLiteral("100")),
               // A time that is no number: the line's error; its texts belong to no service.
               HLine(k1, QStringLiteral("1.3"), QStringLiteral("1 2"), QStringLiteral("100")),
               TLine(Variant(QStringLiteral("001"), QStringLiteral("verloren"))),
               // Codes other than "1" write nothing.
               HLine(QStringLiteral("5"), QStringLiteral("1.4"), QStringLiteral("100"),
                     QStringLiteral("100"))});
  EXPECT_EQ(notices,
            (QStringList{TZvehRun::kKeineNummer, TZvehRun::kZeilenfehler + QStringLiteral("9")}));

  const std::optional<StoredService> a = Service(QStringLiteral("1.1"));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->bezeichn, u"Steckdose");
  EXPECT_EQ(a->bez2, u"unter Putz");
  EXPECT_EQ(a->key, u"Steckdose");
  EXPECT_EQ(a->iln, u"12345");
  EXPECT_DOUBLE_EQ(a->zeit1, 15);
  EXPECT_DOUBLE_EQ(a->netto1, 15);  // 15 minutes at 60 an hour
  EXPECT_DOUBLE_EQ(a->netto2, 25.5);
  EXPECT_DOUBLE_EQ(a->ep, 40.5);
  // The third variant text is a long-text line only.
  EXPECT_EQ(LongText(QStringLiteral("1.1")),
            (QStringList{QStringLiteral("Steckdose"), QStringLiteral("unter Putz"),
                         QStringLiteral("dritte Variante"), QStringLiteral("Langtext")}));
  EXPECT_EQ(RichTextRecords(QStringLiteral("1.1")), 1);

  const std::optional<StoredService> b = Service(QStringLiteral("1.2"));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->zeit1, 0);
  EXPECT_EQ(b->netto2, 0);
  EXPECT_TRUE(LongText(QStringLiteral("1.2")).isEmpty());
  EXPECT_FALSE(Service(QStringLiteral("1.3")));
  EXPECT_FALSE(Service(QStringLiteral("1.4")));
}

TEST_F(ZvehRunTest, TextSettings) {
  struct Case {
    const char* name;
    bool varAlsKurz, langtextAlsKurz, komplett, infotext;
    QString kurz1, kurz2, key;
    QStringList longText;
  };
  const QString v1 = QStringLiteral("Zeile eins"), v2 = QStringLiteral("Zeile zwei"),
                v3 = QStringLiteral("Zeile drei");
  const Case cases[] = {
      {"variant texts", true, false, false, false, v1, v3, v1, {v1, v2, v3}},
      {"lines 1 and 2", false, true, false, false, v1, v2, v1, {v3}},
      {"lines 1 and 2, complete", false, true, true, false, v1, v2, v1, {v1, v2, v3}},
      {"information text", false, false, false, true, v1, v2, QStringLiteral("Info"), {v1, v2, v3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TZvehOptions options;
    options.cbVaralsKurz = c.varAlsKurz;
    options.cbLangtextalsKurz = c.langtextAlsKurz;
    options.cbLangtextkomplett = c.komplett;
    options.rbutInfotext = c.infotext;
    const QString number = QStringLiteral("T") + QString::number(&c - cases);
    RunFile(QStringLiteral("zvehnorm.001"),
            {HLine(k1, number, QStringLiteral("100"), QStringLiteral("100")),
             TLine(Variant(QStringLiteral("001"), v1), Long(QStringLiteral("002"), v2)),
             TLine(Variant(QStringLiteral("003"), v3))},
            options);
    const std::optional<StoredService> s = Service(number);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->bezeichn, c.kurz1);
    EXPECT_EQ(s->bez2, c.kurz2);
    EXPECT_EQ(s->key, c.key);
    EXPECT_EQ(LongText(number), c.longText);
  }
}

TEST_F(ZvehRunTest, ExistingServicesKeptOverwrittenOrDeleted) {
  AddMaterial(QStringLiteral("M-3"), {}, 4);
  References();
  AddService(QStringLiteral("2.1"), QStringLiteral("alt-key"));
  AddService(QStringLiteral("2.2"), QStringLiteral("alt-key"));
  RunFile(QStringLiteral("zvehnorm.097"),
          {MLine(QStringLiteral("2.2"), {{QStringLiteral("R3"), 200}})});
  ASSERT_EQ(Parts(QStringLiteral("2.2")).size(), 1u);
  const QStringList file = {
      HLine(k1, QStringLiteral("2.1"), QStringLiteral("200"), QStringLiteral("300")),
      TLine(Variant(QStringLiteral("001"), QStringLiteral("neu"))),
      HLine(QStringLiteral("9"), QStringLiteral("2.2"), QStringLiteral(""), QStringLiteral(""))};

  // No overwriting, no deleting: nothing changes and nothing is named.
  TZvehOptions keep;
  keep.cbUeberschreiben = false;
  EXPECT_EQ(RunFile(QStringLiteral("zvehnorm.000"), file, keep), QStringList());
  EXPECT_EQ(Service(QStringLiteral("2.1"))->bezeichn, u"alt");
  ASSERT_TRUE(Service(QStringLiteral("2.2")));

  // Overwritten: the texts and values of the file, the stored search word and ILN stay; deleted
  // with its parts list and long text.
  TZvehOptions change;
  change.cbCanDelete = true;
  EXPECT_EQ(RunFile(QStringLiteral("zvehnorm.000"), file, change), QStringList());
  const std::optional<StoredService> s = Service(QStringLiteral("2.1"));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->bezeichn, u"neu");
  EXPECT_EQ(s->key, u"alt-key");
  EXPECT_TRUE(s->iln.isEmpty());
  EXPECT_DOUBLE_EQ(s->zeit1, 2);
  EXPECT_DOUBLE_EQ(s->netto2, 3);
  EXPECT_EQ(LongText(QStringLiteral("2.1")), QStringList{QStringLiteral("neu")});
  EXPECT_FALSE(Service(QStringLiteral("2.2")));
  EXPECT_TRUE(Parts(QStringLiteral("2.2")).empty());
  EXPECT_TRUE(LongText(QStringLiteral("2.2")).isEmpty());
}

TEST_F(ZvehRunTest, DmAmountsConvertedIntoEuro) {
  RunFile(QStringLiteral("zvehnorm.000"),
          {VLine(QStringLiteral("DEM")),
           HLine(k1, QStringLiteral("3.1"), QStringLiteral("100"), QStringLiteral("19558"))},
          {}, true);
  EXPECT_DOUBLE_EQ(Service(QStringLiteral("3.1"))->netto2, 100.0);
}

TEST_F(ZvehRunTest, PartsListsFromTheReferenceFile) {
  AddMaterial(QStringLiteral("MAT-1"), QStringLiteral("4001"), 10);
  AddMaterial(QStringLiteral("MAT-2"), QStringLiteral("4002"), 2.5);
  AddMaterial(QStringLiteral("M-3"), {}, 4);
  AddService(QStringLiteral("4.1"));
  AddService(QStringLiteral("4.2"));
  References();
  EXPECT_EQ(run_->References().Count(), 4);

  const QStringList notices = RunFile(
      QStringLiteral("zvehnorm.097"),
      {// A service missing in LEI: every record of it dropped, named once.
       MLine(QStringLiteral("4.9"), {{QStringLiteral("R1"), 100}}),
       MLine(QStringLiteral("4.9"), {{QStringLiteral("R2"), 100}}),
       // Parts over two records; a material missing, a reference unknown ending its line.
       MLine(
           QStringLiteral("4.1"),
           {{QStringLiteral("R1"), 150}, {QStringLiteral("R9"), 100}, {QStringLiteral("R2"), 200}}),
       MLine(
           QStringLiteral("4.1"),
           {{QStringLiteral("R3"), 100}, {QStringLiteral("RX"), 100}, {QStringLiteral("R1"), 100}}),
       MLine(QStringLiteral("4.8"), {{QStringLiteral("R1"), 100}}),
       MLine(QStringLiteral("4.2"), {{QStringLiteral("R3"), 300}}),
       // The last line is no M record: the list of 4.2 is written all the same.
       VLine(QStringLiteral("EUR"))});
  EXPECT_EQ(notices, (QStringList{QStringLiteral("LEISTUNG 4.9+nicht in der Datenbasis!"),
                                  QStringLiteral("Material R9 nicht in Datenbasis!"),
                                  TZvehRun::kZeilenfehler + QStringLiteral("4"),
                                  QStringLiteral("LEISTUNG 4.8 nicht in Datenbasis!")}));
  EXPECT_EQ(Parts(QStringLiteral("4.1")), (std::vector<StoredPart>{{QStringLiteral("MAT-1"), 1.5},
                                                                   {QStringLiteral("MAT-2"), 2},
                                                                   {QStringLiteral("M-3"), 1}}));
  EXPECT_DOUBLE_EQ(Service(QStringLiteral("4.1"))->netto2, 15 + 5 + 4);
  EXPECT_EQ(Parts(QStringLiteral("4.2")), (std::vector<StoredPart>{{QStringLiteral("M-3"), 3}}));
  EXPECT_DOUBLE_EQ(Service(QStringLiteral("4.2"))->netto2, 12);
  EXPECT_TRUE(Parts(QStringLiteral("4.9")).empty());
  EXPECT_FALSE(Service(QStringLiteral("4.9")));

  // A later list of a service replaces the one stored.
  RunFile(QStringLiteral("zvehnorm.097"),
          {MLine(QStringLiteral("4.1"), {{QStringLiteral("R2"), 100}})});
  EXPECT_EQ(Parts(QStringLiteral("4.1")), (std::vector<StoredPart>{{QStringLiteral("MAT-2"), 1}}));
  EXPECT_DOUBLE_EQ(Service(QStringLiteral("4.1"))->netto2, 2.5);
}

TEST_F(ZvehRunTest, MoreThan199PartsKeepTheFirst199) {
  AddService(QStringLiteral("5.1"));
  QStringList refs, parts;
  for (int i = 1; i <= 200; ++i) {
    const QString n = QString::number(i);
    AddMaterial(QStringLiteral("P") + n, {}, 1);
    refs << CLine(k2, {{QStringLiteral("R") + n, QStringLiteral("P") + n}});
  }
  RunFile(QStringLiteral("zvehnorm.099"), refs);
  for (int i = 1; i <= 200; i += 4) {
    std::vector<Part> four;
    for (int j = i; j < i + 4; ++j) four.push_back({QStringLiteral("R") + QString::number(j), 100});
    parts << MLine(QStringLiteral("5.1"), four);
  }
  EXPECT_EQ(RunFile(QStringLiteral("zvehnorm.097"), parts),
            QStringList{QStringLiteral(
                "Leistung 5.1: mehr als 199 Stücklistenteile, der Rest wurde nicht übernommen.")});
  const std::vector<StoredPart> stored = Parts(QStringLiteral("5.1"));
  ASSERT_EQ(stored.size(), 199u);
  EXPECT_EQ(stored.back().konto, u"P199");
  EXPECT_DOUBLE_EQ(Service(QStringLiteral("5.1"))->netto2, 199);
}

// A stored list the write refuses (more than 199 parts, which the list in memory cannot hold)
// stays as it was, and the refusal is named with the service and the status.
TEST_F(ZvehRunTest, ARefusedListKeepsTheStoredOne) {
  AddMaterial(QStringLiteral("M-3"), {}, 4);
  AddService(QStringLiteral("5.2"));
  References();
  for (int i = 1; i <= 200; ++i) {
    lma_->Clear();
    lma_->SetFieldValue("Kennung", std::string("S"));
    lma_->SetFieldValue("Pos_konto", std::string("5.2"));
    lma_->SetFieldValue("Naechst", int64_t(i));
    lma_->SetFieldValue("Konto", std::string("ALT"));
    lma_->SetFieldValue("ST_Art", std::string("M"));
    ASSERT_EQ(lma_->Insert(), 0);
  }
  EXPECT_EQ(RunFile(QStringLiteral("zvehnorm.097"),
                    {MLine(QStringLiteral("5.2"), {{QStringLiteral("R3"), 100}})}),
            QStringList{QStringLiteral("Leistung 5.2 (LMA) konnte nicht gespeichert werden "
                                       "(Status -1).")});
  const std::vector<StoredPart> stored = Parts(QStringLiteral("5.2"));
  ASSERT_EQ(stored.size(), 200u);
  EXPECT_EQ(stored.front().konto, u"ALT");
  EXPECT_EQ(Service(QStringLiteral("5.2"))->netto2, 0);
}

// A list whose write the engine refuses midway, inside the run's running transaction: the stored
// list is written back, so that only a list written whole replaces it.
TEST_F(ZvehRunTest, AListRefusedMidwayLeavesTheStoredOne) {
  AddMaterial(QStringLiteral("M-3"), {}, 4);
  AddService(QStringLiteral("5.3"));
  References();
  RunFile(QStringLiteral("zvehnorm.097"),
          {MLine(QStringLiteral("5.3"), {{QStringLiteral("R3"), 100}})});
  const std::vector<StoredPart> before = Parts(QStringLiteral("5.3"));
  ASSERT_EQ(before, (std::vector<StoredPart>{{QStringLiteral("M-3"), 1}}));
  int inserts = 0;
  controll_test::EngineTap tap([&](uint16_t operation, const char*) -> std::optional<int16_t> {
    if (operation == btrieve::op::kInsert && ++inserts == 2) return int16_t(18);
    return std::nullopt;
  });
  EXPECT_EQ(RunFile(QStringLiteral("zvehnorm.097"),
                    {MLine(QStringLiteral("5.3"),
                           {{QStringLiteral("R3"), 200}, {QStringLiteral("R3"), 300}})}),
            QStringList{QStringLiteral("Leistung 5.3 (LMA) konnte nicht gespeichert werden "
                                       "(Status 18).")});
  EXPECT_EQ(Parts(QStringLiteral("5.3")), before);
}

}  // namespace
