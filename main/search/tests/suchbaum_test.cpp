// The builder window on a fresh data directory: the tree built into the copies and put in place
// of the old one (and found by the record list's reader, also by a word longer than the word
// field), the old tree kept when its file is held or the build is cancelled, the refusals while a
// build runs; the fragment panel, its refusal, the question about an index that exists, the pair
// it writes against the fragment module's, and the customer's name in the project lines.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <atomic>
#include <set>

#include "BTRVAPI32.h"
#include "BTRVDatabase.h"
#include "DataDirFixture.h"
#include "EventWait.h"
#include "GetFir_Para.h"
#include "SearchReader.h"
#include "btrieve_api.h"
#include "search/forms/FragSearch.h"
#include "search/forms/Suchbaum.h"

// Readable texts in failures.
static void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace {

// A view named for catalogue table n, as the opener takes it.
void Named(TableId n, TVAccess& view) {
  view.SetTableName(TControllTables::TableDef(n)->DdfTable);
}

using Fields = std::vector<std::pair<const char*, std::string>>;
using Words = std::set<std::pair<std::string, std::string>>;

// Holds a data file open for another engine client, as another workstation's list does.
class ClientHold {
 public:
  // Opens the file through a client record of its own, so the engine counts this open apart from
  // those of the window under test. The name travels in the key buffer, whose zero-filled rest
  // ends it. A failed open isn't reported here: the test has to look at Status() before it relies
  // on the hold.
  explicit ClientHold(const QString& path) : client_("Holder") {
    const QByteArray name = path.toUtf8();
    std::memcpy(key_.data(), name.constData(), size_t(name.size()));
    uint8_t none = 0;
    uint16_t length = 0;
    status_ = BTRVID(btrieve::op::kOpen, block_.data(), &none, length, key_.data(), 0,
                     client_.ClientRec().data());
  }
  ~ClientHold() {
    uint8_t none = 0;
    uint16_t length = 0;
    // Only an open that succeeded has something to close. The same position block is passed as at
    // the open, since it tells the engine which open file is meant.
    if (status_ == 0)
      BTRVID(btrieve::op::kClose, block_.data(), &none, length, key_.data(), 0,
             client_.ClientRec().data());
  }
  int16_t Status() const { return status_; }

 private:
  TBTRVDatabase client_;
  std::array<uint8_t, btrieve::kPositionBlockSize> block_{};
  std::array<uint8_t, btrieve::kMaxKeyLength> key_{};
  int16_t status_ = -1;
};

// Gives each test a controll with the tree switched on, a window made on demand, and helpers that
// fill the tables and read back the live tree. Messages and their answers go through messages_ of
// the base fixture.
class SuchbaumTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    // Kept because the tests and the build itself change these settings; TearDown puts them back
    // for whatever uses controll_ next.
    saved_ = controll_.Firm().Settings;
    controll_.Firm().Settings.SuchBaum = true;
    // Starts at 0 so that the 5 expected after a build can only have been set during the test.
    controll_.Firm().Settings.SuchLaenge = 0;
  }
  void TearDown() override {
    // The window goes first: it was given a pointer to controll_, whose settings and files are
    // taken down after it.
    window_.reset();
    controll_.Firm().Settings = saved_;
    DataFilesTest::TearDown();
  }

  bool Open(TableId n, TVAccess& view) {
    Named(n, view);
    return controll_.OpenTable(n, view);
  }
  // Fields not named keep what Clear gives them. The result is the position of the new record, the
  // number by which link records refer to it.
  uint32_t Insert(TableId table, const Fields& fields) {
    TVAccess view;
    EXPECT_TRUE(Open(table, view));
    view.Clear();
    for (const auto& [field, text] : fields) view.SetFieldValue(field, text);
    EXPECT_EQ(view.Insert(), 0);
    return view.Position();
  }
  // The old tree: one word, linked to a record that is long gone.
  void OldTree() {
    // The link's K_Satz_Nr holds the position of the key record, so the key has to be inserted
    // first. A test that finds ALTWORT and exactly one link knows that neither file was replaced.
    const uint32_t key =
        Insert(kTableSearchKey, {{"S_M", "M"}, {"Status", "1"}, {"SuchBaumKey", "ALTWORT"}});
    Insert(
        kTableSearchLink,
        {{"S_M", "M"}, {"Status", "2"}, {"K_Satz_Nr", std::to_string(key)}, {"H_Satz_Nr", "99"}});
  }
  // Gives six words to link: KABEL, GRÜN and NYM from M1, SCHUTZROHR from M2, and KABEL and
  // VERLEGEN from S1. KABEL occurs in both catalogues so that the tests see it kept once under
  // each letter.
  void Catalogues() {
    m1_ = Insert(kTableMaterial, {{"M_Konto", "M1"}, {"Bezeichn", "Kabel grün"}, {"Bez2", "NYM"}});
    Insert(kTableMaterial, {{"M_Konto", "M2"}, {"Bezeichn", "Schutzrohr"}});
    Insert(kTableService, {{"L_Konto", "S1"}, {"Bezeichn", "Kabel verlegen"}});
  }
  // Letter and word of every SBK record of the live tree.
  Words Tree() {
    // Reads until the first status other than 0, which ends the walk. The set drops duplicates and
    // the file's order, so a word stored twice would not show here; Links counts records and would
    // tell a doubled link.
    TVAccess sbk;
    EXPECT_TRUE(Open(kTableSearchKey, sbk));
    Words words;
    for (int16_t s = sbk.GetFirst(); s == 0; s = sbk.GetNext())
      words.insert({sbk.FieldText("S_M"), sbk.FieldText("SuchBaumKey")});
    return words;
  }
  int Links() {
    TVAccess sbn;
    EXPECT_TRUE(Open(kTableSearchLink, sbn));
    return sbn.RecordCount();
  }
  // The file a build writes into before it takes the place of the live one: for SBK it is
  // $R_SBK_1.DAT, against WR_SBK_1.DAT from Live.
  QString Copy(const char* stem) const {
    return DataPath() + QStringLiteral("$R_%1_1.DAT").arg(QString::fromLatin1(stem));
  }
  QString Live(const char* stem) const {
    return DataPath() + QStringLiteral("WR_%1_1.DAT").arg(QString::fromLatin1(stem));
  }

  // Made on first use and then kept, so a test can change settings before the window exists, and
  // later calls see the labels and flags of the earlier build.
  TSuchbaum& Window() {
    if (!window_) window_ = std::make_unique<TSuchbaum>(TSuchbaumServices{&controll_});
    return *window_;
  }
  // Confirms the tree build and waits for its end.
  void RunTree() {
    // The answer is queued before the click because the question is asked while the click is
    // handled. The ASSERT leaves only this helper: after a timeout the calling test still goes on
    // to its own checks.
    messages_->QueueAnswer(MessageAnswer::Yes);
    Window().B_suchbaum->click();
    ASSERT_TRUE(ServeEventsUntil([&] { return !Window().Beschaeftigt; }, 30000, 10));
  }
  QStringList States() {
    return {Window().StateLabels[0]->text(), Window().StateLabels[1]->text()};
  }

  // The rows the record list's reader shows for text over the live tree.
  QStringList ReaderRows(char kind, const QString& text) {
    // The reader works on these three views from its own thread, so they have to stay open until
    // wait() has returned.
    TVAccess listed, keys, hits;
    EXPECT_TRUE(Open(kind == 'M' ? kTableMaterial : kTableService, listed));
    EXPECT_TRUE(Open(kTableSearchKey, keys));
    EXPECT_TRUE(Open(kTableSearchLink, hits));
    TSearchJob job;
    job.Kind = kind;
    // The tree holds its words in upper case, so the typed text is raised before it is split;
    // "grün" is looked up as GRÜN.
    job.Terms = SplitSearchText(SearchUpper(text));
    job.Listed = TSearchViewSource::Of(listed);
    job.Keys = TSearchViewSource::Of(keys);
    job.Hits = TSearchViewSource::Of(hits);
    TBTR_Thread reader(job, std::make_shared<std::atomic<int>>(0));
    QObject receiver;
    QStringList rows;
    // The receiver lives in the test's thread, so lines emitted by the reader's thread are queued
    // and rows is touched by one thread only. Only the first tab-separated column is kept, the
    // account number.
    QObject::connect(&reader, &TBTR_Thread::LineFound, &receiver,
                     [&](const QString& line) { rows << line.section(u'\t', 0, 0); });
    reader.start();
    // wait() blocks without serving events, so the queued lines arrive only in the processEvents
    // call after it; without that call rows would come back empty.
    reader.wait();
    QCoreApplication::processEvents();
    return rows;
  }

  QString Messages(MessageKind kind) const { return Texts(kind).join(u'|'); }

  TFirmSettings saved_;
  std::unique_ptr<TSuchbaum> window_;
  uint32_t m1_ = 0;
};

// Checks a complete run from four sides: the files on disk, what the reader finds in them, the
// window's counters and labels, and the return of the controls to their idle state.
TEST_F(SuchbaumTest, ATreeBuildReplacesTheOldTree) {
  OldTree();
  Catalogues();
  RunTree();

  EXPECT_EQ(States(), (QStringList{"OK", "OK"}));
  EXPECT_EQ(Tree(), (Words{{"M", "GRÜN"},
                           {"M", "KABEL"},
                           {"M", "NYM"},
                           {"M", "SCHUTZROHR"},
                           {"S", "KABEL"},
                           {"S", "VERLEGEN"}}));
  // Each of the six words occurs in just one record, so there are as many links as words. A
  // seventh would be the link of the old tree.
  EXPECT_EQ(Links(), 6);
  EXPECT_FALSE(controll_test::DataFileExists(Copy("SBK")));
  EXPECT_FALSE(controll_test::DataFileExists(Copy("SBN")));
  EXPECT_EQ(ReaderRows('M', "grün"), (QStringList{"M1"}));
  EXPECT_EQ(ReaderRows('M', "kab|nym"), (QStringList{"M1"}));
  EXPECT_EQ(ReaderRows('S', "verl"), (QStringList{"S1"}));

  TSuchbaum& w = Window();
  EXPECT_EQ(controll_.Firm().Settings.SuchLaenge, 5);
  // Links are counted per catalogue: three words of M1 and one of M2 make 4, the two of S1 make 2.
  // The count labels below show records instead, two materials and one service.
  EXPECT_EQ(w.LinksMat, 4);
  EXPECT_EQ(w.LinksLei, 2);
  EXPECT_EQ(w.WordHeader->text(), "Suchworte erstellt");
  EXPECT_EQ(w.WordLabels[0]->text(), "4");
  EXPECT_EQ(w.WordLabels[1]->text(), "2");
  EXPECT_EQ(w.CountLabels[0]->text(), "2");
  EXPECT_EQ(w.CountLabels[1]->text(), "1");
  EXPECT_FALSE(w.BaumLaeuft);
  EXPECT_FALSE(w.Abbruch);
  EXPECT_TRUE(w.B_suchbaum->isVisibleTo(&w));
  EXPECT_TRUE(w.B_Fragment->isVisibleTo(&w));
  EXPECT_TRUE(w.EndeButton->isVisibleTo(&w));
  EXPECT_FALSE(w.SpeedButton1->isVisibleTo(&w));
  EXPECT_EQ(w.OvcMeter1->value(), 0);
  EXPECT_EQ(Messages(MessageKind::Error) + Messages(MessageKind::Warning), "");

  // A second build of the same data gives the same tree.
  RunTree();
  // Still 6 and not 12: the second build starts from an empty copy and doesn't add to the tree it
  // finds.
  EXPECT_EQ(Links(), 6);
  EXPECT_EQ(ReaderRows('M', "grün"), (QStringList{"M1"}));
}

// The word has 25 letters and the tree keeps the first 20, ABWASSERHEBEANLAGENM. The reader must
// find it though the typed text is longer than anything stored, and list M1 only once when a
// second term hits the same word.
TEST_F(SuchbaumTest, AWordOverTheWordFieldIsFoundByItsWholeLength) {
  Insert(kTableMaterial, {{"M_Konto", "M1"}, {"Bezeichn", "Abwasserhebeanlagenmotors"}});
  RunTree();
  EXPECT_EQ(Tree(), (Words{{"M", "ABWASSERHEBEANLAGENM"}}));
  EXPECT_EQ(ReaderRows('M', "abwasserhebeanlagenmotors"), (QStringList{"M1"}));
  EXPECT_EQ(ReaderRows('M', "abwasserhebeanlagenmotors|abwasser"), (QStringList{"M1"}));
}

TEST_F(SuchbaumTest, ATreeFileHeldElsewhereKeepsTheOldTree) {
  OldTree();
  Catalogues();
  // Each file of the pair is held in turn. Keys and links refer to each other by position, so a
  // new file beside an old one would be useless: with one held, both must keep their old content,
  // which the second round also builds on.
  for (const char* stem : {"SBK", "SBN"}) {
    SCOPED_TRACE(stem);
    // Without this the warning of the first round would satisfy the check of the second.
    messages_->Clear();
    ClientHold hold(Live(stem));
    ASSERT_EQ(hold.Status(), 0);
    RunTree();
    EXPECT_EQ(States(), (QStringList{"Abbruch", "Abbruch"}));
    EXPECT_TRUE(Messages(MessageKind::Warning).contains("kann nicht gelöscht werden!"))
        << Messages(MessageKind::Warning).toStdString();
    EXPECT_EQ(Tree(), (Words{{"M", "ALTWORT"}}));
    EXPECT_EQ(Links(), 1);
    EXPECT_FALSE(controll_test::DataFileExists(Copy("SBK")));
    EXPECT_FALSE(controll_test::DataFileExists(Copy("SBN")));
  }
}

TEST_F(SuchbaumTest, ACancelledBuildKeepsTheOldTree) {
  OldTree();
  Catalogues();
  // The letter at which the build is cancelled and the two labels expected after it. Stopped at
  // the services, the materials are already done and keep their OK, yet the live tree must not
  // change in either case.
  struct Case {
    char cancelAt;
    QStringList states;
  };
  for (const Case& c : {Case{'M', {"Abbruch", "Abbruch"}}, Case{'S', {"OK", "Abbruch"}}}) {
    SCOPED_TRACE(c.cancelAt);
    // The hook stays set on the window after the loop, so it takes its own copy of the case. It
    // only raises Abbruch; the build has to notice the flag and stop by itself.
    Window().OnTreeRecord = [this, c](char letter, int) {
      if (letter == c.cancelAt) Window().Abbruch = true;
    };
    RunTree();
    EXPECT_EQ(States(), c.states);
    EXPECT_EQ(Tree(), (Words{{"M", "ALTWORT"}}));
    EXPECT_FALSE(controll_test::DataFileExists(Copy("SBK")));
    // The flag must be down again when a build ends, or the next one would be cancelled from the
    // start.
    EXPECT_FALSE(Window().Abbruch);
  }
  EXPECT_EQ(Messages(MessageKind::Warning) + Messages(MessageKind::Error), "");
}

TEST_F(SuchbaumTest, ACopyLeftBehindIsNotBuiltOn) {
  Catalogues();
  // A copy of an earlier build that never ended, holding a word of its own.
  {
    // The inner scope ends this view before the build starts, so the test doesn't hold the very
    // file the build has to replace.
    TVAccess copy;
    Named(kTableSearchKey, copy);
    ASSERT_TRUE(controll_.OpenTableReorg(kTableSearchKey, copy));
    copy.Clear();
    copy.SetFieldValue("S_M", std::string("M"));
    copy.SetFieldValue("Status", std::string("1"));
    copy.SetFieldValue("SuchBaumKey", std::string("REST"));
    ASSERT_EQ(copy.Insert(), 0);
  }
  RunTree();
  EXPECT_EQ(States(), (QStringList{"OK", "OK"}));
  // REST missing shows that the leftover copy was emptied or replaced; KABEL present shows that
  // the build did put its own words in place.
  EXPECT_EQ(Tree().count({"M", "REST"}), 0u);
  EXPECT_EQ(Tree().count({"M", "KABEL"}), 1u);
}

TEST_F(SuchbaumTest, RefusalsAroundATreeBuild) {
  Catalogues();
  // Set before the window is made, and left off for the whole test: showing the window warns about
  // it, but the question and the build further down still go ahead.
  controll_.Firm().Settings.SuchBaum = false;
  TSuchbaum& w = Window();
  w.show();
  EXPECT_EQ(Messages(MessageKind::Warning),
            "Suchbaumerstellung im Firmenstamm nicht eingeschaltet!");

  // No to the question: nothing starts.
  messages_->Clear();
  messages_->QueueAnswer(MessageAnswer::No);
  w.B_suchbaum->click();
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            "Mit der Suchbaumerstellung starten?\r\nJe nach Datenmenge kann der Vorgang einige "
            "Zeit in Anspruch nehmen.");
  EXPECT_FALSE(w.Beschaeftigt);
  EXPECT_FALSE(controll_test::DataFileExists(Copy("SBK")));

  // While the build runs (held at its first record) the window stays and a second build is
  // refused.
  std::atomic<bool> reached{false}, release{false};
  // Runs in the build's thread, so blocking here leaves the window free to serve events. Both
  // flags are locals captured by reference, which is why the test waits for the end of the build
  // before it returns. Once release is true, later records pass without stopping.
  w.OnTreeRecord = [&](char, int) {
    reached = true;
    release.wait(false);
  };
  messages_->Clear();
  messages_->QueueAnswer(MessageAnswer::Yes);
  w.B_suchbaum->click();
  ASSERT_TRUE(ServeEventsUntil([&] { return reached.load(); }, 10000, 10));
  // The worker's report of the catalogue it begins reaches the window while it runs.
  EXPECT_TRUE(ServeEventsUntil(
      [&] { return w.toolTip() == "Suchbaum für Materialien wird erstellt!"; }, 10000, 10));
  EXPECT_TRUE(w.BaumLaeuft);
  EXPECT_FALSE(w.B_suchbaum->isVisibleTo(&w));
  EXPECT_FALSE(w.B_Fragment->isVisibleTo(&w));
  EXPECT_FALSE(w.EndeButton->isVisibleTo(&w));
  EXPECT_TRUE(w.SpeedButton1->isVisibleTo(&w));
  EXPECT_EQ(w.WordHeader->text(), "Suchworte:");
  EXPECT_FALSE(w.close());
  EXPECT_TRUE(w.isVisible());
  // The button is hidden during a build, so the handler is called directly to reach its refusal.
  w.B_suchbaumClick();
  EXPECT_EQ(Messages(MessageKind::Information), "Suchbaumerstellung läuft bereits!!!");
  // The value has to change before the wake-up: a woken wait looks at it again and would go back
  // to sleep on false.
  release = true;
  release.notify_all();
  ASSERT_TRUE(ServeEventsUntil([&] { return !w.Beschaeftigt; }, 30000, 10));
  EXPECT_TRUE(w.close());
}

class SuchbaumFragmentTest : public SuchbaumTest {
 protected:
  // The index lies in the root folder, not in the data folder of the tables. For firm number 1 and
  // "MAT" the name is FragMAT1.DAT; its partner with the positions has the ending .DNT.
  QString IndexFile(const char* stem) const {
    return Root() +
           QStringLiteral("Frag%1%2.DAT").arg(QString::fromLatin1(stem), controll_.Firm().FirmNo);
  }
  // Raw bytes, since the index is written in a one-byte code page. A file that can't be opened
  // reads as empty.
  QByteArray Bytes(const QString& path) const {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Expects the fragment panel to be open and the boxes ticked: the same button opens the panel on
  // the first click and starts the build on the next. An answer to a possible question has to be
  // queued before.
  void RunFragments() {
    Window().B_Fragment->click();
    ASSERT_TRUE(ServeEventsUntil([&] { return !Window().Beschaeftigt; }, 30000, 10));
  }
};

TEST_F(SuchbaumFragmentTest, ThePanelAndItsRefusal) {
  TSuchbaum& w = Window();
  w.show();
  w.B_Fragment->click();
  EXPECT_TRUE(w.FragmentPanel->isVisible());
  EXPECT_FALSE(w.TreePanel->isVisible());
  EXPECT_FALSE(w.B_suchbaum->isVisible());
  EXPECT_TRUE(w.B_Stop->isVisible());
  EXPECT_EQ(w.B_Fragment->text(), "&Erstellung starten");

  // A click with no box ticked reports the error and starts nothing; the panel stays open until
  // B_Stop leads back to the tree panel.
  w.B_Fragment->click();
  EXPECT_EQ(Messages(MessageKind::Error), "Keine Optionen gewählt!");
  EXPECT_FALSE(w.Beschaeftigt);

  w.B_Stop->click();
  EXPECT_FALSE(w.FragmentPanel->isVisible());
  EXPECT_TRUE(w.TreePanel->isVisible());
  EXPECT_TRUE(w.B_suchbaum->isVisible());
  EXPECT_FALSE(w.B_Stop->isVisible());
  EXPECT_EQ(w.B_Fragment->text(), "&Fragment erstellen");
}

TEST_F(SuchbaumFragmentTest, WritesThePairOfTheFragmentModule) {
  // The two blanks in the name are deliberate input: the index line is expected with a single one.
  Insert(kTableMaterial,
         {{"M_Konto", "M1"}, {"Key", "KAB"}, {"Bezeichn", "Kabel  grün"}, {"Bez2", "NYM"}});
  Insert(kTableMaterial, {{"M_Konto", "M2"}, {"Key", "ROHR"}, {"Bezeichn", "Schutzrohr"}});
  Insert(kTableLongText,
         {{"kennung", "M"}, {"Pos_konto", "M1"}, {"Naechst", "1"}, {"Line1", "halogenfrei"}});
  Insert(kTableService, {{"L_Konto", "S1"}, {"Bezeichn", "Kabel verlegen"}});
  TSuchbaum& w = Window();
  w.show();
  w.B_Fragment->click();
  w.CB_MAT->setChecked(true);
  w.CBLT->setChecked(true);
  // Puts account and key in front of the text, "M1 KAB Kabel ...". With the box off, as for the
  // services further down, the line begins with the name.
  w.CBNrKey->setChecked(true);
  RunFragments();
  EXPECT_EQ(Messages(MessageKind::Information),
            "Erstellung der Fragmentdatei(en) beendet.\r\n\r\nDateien wurden erstellt für:\r\n"
            "- Materialien\r\n");
  EXPECT_EQ(w.StatusPanels[0]->text(), "Dateieinträge: 2");
  EXPECT_EQ(w.StatusPanels[2]->text(), "Status: Fragmentdatei erstellt");
  // The ticks are gone and the tree panel is back after a build, so every further run has to open
  // the panel and tick its areas again.
  EXPECT_FALSE(w.CB_MAT->isChecked());
  EXPECT_TRUE(w.TreePanel->isVisible());
  EXPECT_FALSE(w.Beschaeftigt);
  const QByteArray index = Bytes(IndexFile("MAT"));
  const QByteArray positions = Bytes(IndexFile("MAT").replace(".DAT", ".DNT"));
  EXPECT_TRUE(index.startsWith("M1 KAB Kabel gr\xfcn NYM halogenfrei\r\n")) << index.toStdString();

  // The fragment module builds the same pair from its own view.
  TVAccess mat, ltx;
  ASSERT_TRUE(Open(kTableMaterial, mat));
  ASSERT_TRUE(Open(kTableLongText, ltx));
  TFragSearch module;
  module.Access = &mat;
  module.LTAccess = &ltx;
  module.mitLT = true;
  module.KZ = 'M';
  module.Controll = &controll_;
  bool ended = false;
  module.OnMakeEnd = [&](TFragSearch&) { ended = true; };
  messages_->Clear();
  // The window has just written this index, so the module asks before it replaces it. It writes to
  // the same two files, which is why their bytes were read beforehand.
  messages_->QueueAnswer(MessageAnswer::Yes);
  module.MakeIndex();
  ASSERT_TRUE(ServeEventsUntil([&] { return ended; }, 30000, 10));
  EXPECT_EQ(Bytes(IndexFile("MAT")), index);
  EXPECT_EQ(Bytes(IndexFile("MAT").replace(".DAT", ".DNT")), positions);

  // An index that exists is asked about: No leaves it, and the next ticked area is still built.
  messages_->Clear();
  w.B_Fragment->click();
  w.CB_MAT->setChecked(true);
  w.CB_LEI->setChecked(true);
  w.CBNrKey->setChecked(false);
  messages_->QueueAnswer(MessageAnswer::No);
  RunFragments();
  ASSERT_GE(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            "Fragmentdatei: " + IndexFile("MAT") +
                " besteht schon!\rSoll die Datei neu erstellt werden?");
  EXPECT_EQ(Bytes(IndexFile("MAT")), index);
  EXPECT_EQ(Bytes(IndexFile("LEI")), "Kabel verlegen\r\n");
  // The closing message names the ticked areas, including the materials whose index was kept.
  EXPECT_TRUE(Messages(MessageKind::Information).endsWith("- Materialien\r\n- Leistungen\r\n"));
}

TEST_F(SuchbaumFragmentTest, ProjectLinesNameTheCustomerAsTheFirmSays) {
  Insert(kTableProject, {{"KennZ", "A"},
                         {"Key", "P7"},
                         {"Bezeichn", "Kunde Sieben"},
                         {"Anrede", "Firma"},
                         {"Strasse", "Weg 7"}});
  struct Case {
    uint8_t anschrift;
    const char* line;
  };
  // With 2 the line names the customer by Bezeichn, with 1 by Anrede. Both rounds share one
  // window, so the setting must be read at each build and not when the window is made.
  for (const Case& c :
       {Case{2, "P7 \tKunde Sieben \tWeg 7 \t"}, Case{1, "P7 \tFirma \tWeg 7 \t"}}) {
    SCOPED_TRACE(int(c.anschrift));
    controll_.Firm().Settings.Anschrift_1_2 = c.anschrift;
    messages_->Clear();
    // The second round finds the index of the first and builds it again.
    messages_->QueueAnswer(MessageAnswer::Yes);
    TSuchbaum& w = Window();
    w.B_Fragment->click();
    w.CB_FKT->setChecked(true);
    RunFragments();
    EXPECT_TRUE(Messages(MessageKind::Information).endsWith("- Projekte\r\n"));
    const QByteArray index = Bytes(IndexFile("FKT"));
    EXPECT_TRUE(index.startsWith(c.line)) << index.toStdString();
  }
}

}  // namespace
