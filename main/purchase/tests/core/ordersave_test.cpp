// Saving orders on real files: a proposal of two suppliers into two orders with both position
// views and the sums per VAT key, a change that keeps its number, the checks that write nothing,
// the failures part-way that leave nothing written (a head inserted meanwhile by another
// workstation, a position file held exclusively, a position refused after the old ones went),
// the hand-over to the wholesaler exchange, and the conversion of old text files of a held head.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "OrderFiles.h"
#include "btrieve_api.h"
#include "purchase/core/OrderSave.h"

namespace purchase_test {
namespace {

using purchase::TOrderMode;
using purchase::TOrderRow;
using purchase::TOrderRows;
using purchase::TOrderSave;
using purchase::TOrderSaveFocus;
using purchase::TOrderSaveInput;
namespace st = btrieve::status;

// Mind the argument order: supplier first, then article. Quantity is 1 and price equals total, so
// the sums expected below can be read straight off the totals passed in. Each row starts released.
TOrderRow Row(const char* supplier, const char* article, const char* orderNo, const char* project,
              int vatKey, double total) {
  TOrderRow row;
  row.SE = QStringLiteral("E");
  row.Kennung = QStringLiteral("M");
  row.LieferantNr = QString::fromLatin1(supplier);
  row.ArtikelNr = QString::fromLatin1(article);
  row.ArtBestellNr = QString::fromLatin1(orderNo);
  row.KommNr = QString::fromLatin1(project);
  row.Bez = QStringLiteral("Artikel ") + row.ArtikelNr;
  row.MwStSchl = vatKey;
  row.BMenge = 1;
  row.EPreis = total;
  row.GPreis = total;
  row.bestellen = 1;
  return row;
}

// Adds the saver and a five-row proposal to the database files of the base class. heads_ plays the
// editor's own head view, while check_ is a second view on the same table, through which the tests
// read what was really stored.
class OrderSaveTest : public OrderFiles {
 protected:
  void SetUp() override {
    OrderFiles::SetUp();
    // Built only here because the saver needs the views and the message sink, which exist once the
    // base SetUp has run; that is why saver_ is an optional.
    saver_.emplace(purchase::TOrderSaveViews{*heads_, *check_, *positions_}, *messages_);
  }

  // K1: keys 1, 1, 2 with 100, 50, 10, the first two one article; K2: two rows.
  void Proposal() {
    // Cleared first so that the loops below can call this once per case. The suppliers alternate
    // on purpose: a save has to pick its rows out of the middle and leave the others in their
    // order.
    rows_.Clear();
    rows_.Add(Row("K1", "A1", "L1", "P1", 1, 100));
    rows_.Add(Row("K2", "B1", "M1", "P2", 1, 7));
    rows_.Add(Row("K1", "A1", "L1", "P1", 1, 50));
    rows_.Add(Row("K1", "A2", "L2", "P1", 2, 10));
    rows_.Add(Row("K2", "B2", "M2", "", 1, 3));
  }

  // Collects what the editor would pass to a save. The rates belong to keys 1 to 5 in turn, so key
  // 1 carries 19 percent and key 2 carries 7. Disposition takes only the rows of the given
  // supplier from the proposal.
  TOrderSaveInput Input(const char* number, const char* supplier,
                        TOrderMode mode = TOrderMode::Disposition) {
    TOrderSaveInput input;
    input.mode = mode;
    input.number = QString::fromLatin1(number);
    input.supplier = QString::fromLatin1(supplier);
    input.created = QDate(2025, 3, 3);
    input.deadline = QDate(2025, 3, 10);
    input.clerk = QStringLiteral("Meier");
    input.rates = {19, 7, 0, 0, 0};
    return input;
  }

  // The editor's head view for a new order of the supplier.
  void NewHead(const char* supplier) {
    // Clears what the previous save left in the view, so each new order begins with an empty head
    // that knows just its supplier. Call it before every save in Disposition mode; a change works
    // on the held record instead.
    heads_->Clear();
    heads_->SetFieldValue("LiefNr", std::string(supplier));
  }

  purchase::TOrderSaveResult Save(const TOrderSaveInput& input) {
    // rows_ is changed by the call: a successful save takes the supplier's rows out, a refused or
    // failed one leaves them all in place.
    return saver_->Save(input, rows_);
  }

  // Reads the current record of check_, so FindOrder on check_ has to come first; otherwise the
  // values belong to whatever record was read before.
  double Head(const char* field) { return purchase::FieldNumber(*check_, field); }
  QString HeadText(const char* field) { return purchase::FieldString(*check_, field); }

  TOrderRows rows_;
  std::optional<TOrderSave> saver_;
};

// K1 is saved first and K2 from what is left, each with its own number. The expected figures
// follow from Proposal, and the test reads them back from the files, not from the saver's result.
TEST_F(OrderSaveTest, TwoSuppliersGiveTwoOrdersWithBothViewsAndTheirSums) {
  Proposal();
  NewHead("K1");
  ASSERT_TRUE(Save(Input("00/0001", "K1")).saved) << AllMessages().toStdString();
  // The supplier's rows left the proposal; the other supplier's stay in their order.
  ASSERT_EQ(rows_.Count(), 2);
  EXPECT_EQ(rows_.Suppliers(), QStringList{QStringLiteral("K2")});
  NewHead("K2");
  ASSERT_TRUE(Save(Input("00/0002", "K2")).saved) << AllMessages().toStdString();
  EXPECT_TRUE(rows_.Empty());
  EXPECT_EQ(AllMessages(), QString());

  // Counters start at 1 in each order and separately for the single (E) and the collected (S)
  // positions. K1 has three single rows but two collected ones, as both A1 rows share a key.
  EXPECT_EQ(Counters(QStringLiteral("00/0001"), "E"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Counters(QStringLiteral("00/0001"), "S"), (std::vector<int>{1, 2}));
  EXPECT_EQ(Counters(QStringLiteral("00/0002"), "E"), (std::vector<int>{1, 2}));
  EXPECT_EQ(Counters(QStringLiteral("00/0002"), "S"), (std::vector<int>{1, 2}));

  // The first collected position sums both rows of A1.
  std::vector<std::pair<double, double>> collected;
  // Returning true from the callback goes on to the next position, returning false ends the walk.
  purchase::ForEachOrderPosition(*positions_, QStringLiteral("00/0001"), "S", [&](TVAccess& p) {
    collected.push_back({purchase::FieldNumber(p, "BMenge"), purchase::FieldNumber(p, "GPreis")});
    return true;
  });
  EXPECT_EQ(collected, (std::vector<std::pair<double, double>>{{2, 150}, {1, 10}}));

  struct Expect {
    const char* number;
    const char* project;
    double value;
    std::array<double, 5> net, vat, gross;
  };
  // Order 00/0001 has 100 + 50 under key 1 and 10 under key 2, so 28.50 and 0.70 of tax. Order
  // 00/0002 has 7 + 3 = 10 and 1.90 of tax; its rows carry P2 and no project, which makes the
  // head's project "mehrere".
  const Expect heads[] = {
      {"00/0001", "P1", 160, {150, 10, 0, 0, 0}, {28.5, 0.7, 0, 0, 0}, {178.5, 10.7, 0, 0, 0}},
      {"00/0002", "mehrere", 10, {10, 0, 0, 0, 0}, {1.9, 0, 0, 0, 0}, {11.9, 0, 0, 0, 0}},
  };
  for (const Expect& e : heads) {
    SCOPED_TRACE(e.number);
    ASSERT_EQ(purchase::FindOrder(*check_, QString::fromLatin1(e.number)), 0);
    EXPECT_EQ(HeadText("KommNr"), QString::fromLatin1(e.project));
    EXPECT_EQ(Head("Warenwert"), e.value);
    EXPECT_EQ(Head("BStatus"), 0);
    EXPECT_EQ(HeadText("Zustaendig"), QStringLiteral("Meier"));
    EXPECT_EQ(HeadText("BAnlage"), QStringLiteral("03.03.2025"));
    EXPECT_EQ(HeadText("BTermin"), QStringLiteral("10.03.2025"));
    for (int k = 1; k <= 5; ++k) {
      const std::string d = std::to_string(k);
      // The head has one numbered field per key, Netto1Summe to Netto5Summe and likewise for tax
      // and gross, while the arrays count from 0.
      EXPECT_EQ(Head(("Netto" + d + "Summe").c_str()), e.net[size_t(k - 1)]) << k;
      EXPECT_EQ(Head(("MwSt" + d + "Summe").c_str()), e.vat[size_t(k - 1)]) << k;
      EXPECT_EQ(Head(("Brutto" + d + "Summe").c_str()), e.gross[size_t(k - 1)]) << k;
    }
  }
  // The positions take the deadline and the head's number.
  ASSERT_EQ(purchase::ForEachOrderPosition(*positions_, QStringLiteral("00/0002"), "E",
                                           [](TVAccess&) { return false; }),
            0);
  // The walk above stopped at the first position and left the view standing on it, so its fields
  // can be read here. The deadline is stored as a day count: 10 March 2025 lies 45726 days after
  // 30 December 1899.
  EXPECT_EQ(purchase::FieldNumber(*positions_, "LiefTermin"), 45726);
  EXPECT_EQ(purchase::FieldString(*positions_, "BuchArt"), QStringLiteral("1"));
}

// Saves an order, opens it as the editor would, drops one row, adds another and saves under the
// same number. A change rewrites the positions as a whole, so the test counts records to find
// leftovers of the first save.
TEST_F(OrderSaveTest, AChangeKeepsItsNumberAndReplacesEveryPosition) {
  Proposal();
  rows_.RemoveSupplier(QStringLiteral("K2"));
  NewHead("K1");
  ASSERT_TRUE(Save(Input("00/0007", "K1")).saved);

  // Opened for changing: the head held, its positions loaded.
  ASSERT_EQ(purchase::FindOrder(*heads_, QStringLiteral("00/0007"), btrieve::op::kBiasSingleNoWait),
            0);
  ASSERT_EQ(purchase::LoadOrderPositions(*positions_, QStringLiteral("00/0007"), rows_), 0);
  // The file holds three single and two collected positions at this point; only the single ones
  // are loaded, since the collected ones are worked out again from them.
  ASSERT_EQ(rows_.Count(), 3);
  // Takes out the A1 row of 100. What remains is A1 with 50, A2 with 10 and the new A3 with 30.
  rows_.RemoveSingle(0);
  rows_.Add(Row("K1", "A3", "L3", "P1", 1, 30));
  rows_.Single()[0].bestellen = 0;  // not released: not part of the order value

  const purchase::TOrderSaveResult result = Save(Input("00/0007", "K1", TOrderMode::Change));
  ASSERT_TRUE(result.saved) << AllMessages().toStdString();
  EXPECT_TRUE(rows_.Empty());
  EXPECT_EQ(Count(*heads_), 1);
  EXPECT_EQ(Counters(QStringLiteral("00/0007"), "E"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Counters(QStringLiteral("00/0007"), "S"), (std::vector<int>{1, 2, 3}));
  // Three single and three collected positions. The five old ones must be gone, or the count would
  // be 11.
  EXPECT_EQ(Count(*positions_), 6);
  ASSERT_EQ(purchase::FindOrder(*check_, QStringLiteral("00/0007")), 0);
  // The order value counts released rows only, 10 + 30 = 40. The sums per VAT key also include the
  // unreleased row, so key 1 has 50 + 30 = 80.
  EXPECT_EQ(Head("Warenwert"), 40);
  EXPECT_EQ(Head("Netto1Summe"), 80);
  EXPECT_EQ(Head("Netto2Summe"), 10);
  // The head lock is given up: another view gets it at once.
  EXPECT_EQ(purchase::FindOrder(*check_, QStringLiteral("00/0007"), btrieve::op::kBiasSingleNoWait),
            0);
  // Gives back the lock that this view has just taken for the test.
  check_->Unlock();
}

// Every case spoils one thing in an otherwise valid save. Expected are exactly one message, the
// place in the editor that gets the focus, untouched rows and unchanged files.
TEST_F(OrderSaveTest, ChecksRefuseBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    std::function<void(TOrderSaveInput&, TOrderRows&)> prepare;
    TOrderSaveFocus focus;
    const char* message;
  };
  // A number of blanks counts as no number. The last case changes nothing but the mode: the same
  // two suppliers are fine in a proposal, but an order being changed may have only one.
  const std::vector<Case> cases = {
      {"no number", [](TOrderSaveInput& in, TOrderRows&) { in.number = QStringLiteral("  "); },
       TOrderSaveFocus::Number, "Die Bestellnummer ist nicht vergeben."},
      {"number taken", [](TOrderSaveInput& in, TOrderRows&) { in.number = QStringLiteral("B9"); },
       TOrderSaveFocus::Number,
       "Die Bestellnummer \"B9\" ist bereits vorhanden.\r\nBitte vergeben Sie eine neue "
       "Bestellnummer."},
      {"hand-over without clerk",
       [](TOrderSaveInput& in, TOrderRows&) {
         // The clerk is emptied together with switching the hand-over on, because the message ties
         // the need for a clerk to the hand-over.
         in.uglHandOver = true;
         in.clerk.clear();
       },
       TOrderSaveFocus::Clerk,
       "Bei einer Bestellung, die an die UGL übergeben werden soll,\r\nmuss ein Sachbearbeiter "
       "eingetragen werden."},
      {"manual row without description",
       [](TOrderSaveInput&, TOrderRows& rows) {
         // A row with neither article number nor description, given to the supplier being saved.
         TOrderRow manual;
         manual.LieferantNr = QStringLiteral("K1");
         manual.BMenge = 1;
         rows.Add(manual);
       },
       TOrderSaveFocus::Rows,
       "In der Bestellung sind manuelle Positionen ohne Beschreibung angelegt!\r\nÄndern Sie diese "
       "oder löschen Sie die Position."},
      {"change with two suppliers",
       [](TOrderSaveInput& in, TOrderRows&) { in.mode = TOrderMode::Change; },
       TOrderSaveFocus::Rows,
       "In der Bestellung sind unterschiedliche Lieferanten zugewiesen.\r\nÄndern Sie die "
       "Lieferantenzuweisung oder löschen Sie die Position."},
  };
  // The one head that exists beforehand. It makes B9 a taken number and is the reason why one
  // head, not none, is expected after each case.
  AddHead(QStringLiteral("B9"), QStringLiteral("K9"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_->Clear();
    Proposal();
    TOrderSaveInput input = Input("00/0001", "K1");
    c.prepare(input, rows_);
    // Taken after prepare, since one case adds a row there; the comparison is about what Save does
    // to the rows.
    const std::vector<TOrderRow> before = rows_.Single();
    NewHead("K1");
    const purchase::TOrderSaveResult result = Save(input);
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.focus, c.focus);
    EXPECT_EQ(AllMessages(), QString::fromUtf8(c.message));
    EXPECT_EQ(rows_.Single(), before);
    EXPECT_EQ(Count(*positions_), 0);
    EXPECT_EQ(Count(*heads_), 1);
  }
}

// Both cases start from a stored order 00/0001 with two single positions and let one engine call
// fail in the middle of the save. Afterwards that order must stand as before, which shows that
// steps already done were taken back.
TEST_F(OrderSaveTest, AFailurePartWayLeavesNothingWritten) {
  struct Case {
    const char* name;
    TOrderMode mode;
    // Asked at each engine call: a status is returned in place of the real call, nullopt lets the
    // call through. The counter allows one particular call of a kind to be picked out.
    std::function<std::optional<int16_t>(uint16_t op, int& calls)> answer;
    const char* fault;
  };
  const std::vector<Case> cases = {
      // The number test found the number free; another workstation took it before the insert.
      {"head inserted meanwhile", TOrderMode::Disposition,
       [](uint16_t op, int& calls) -> std::optional<int16_t> {
         // Only the first lookup is answered falsely, so the check believes the number to be free.
         // The later insert reaches the real file, where the head exists, and fails with the
         // duplicate key status 5.
         if (op == btrieve::op::kGetEqual && calls++ == 0) return st::kKeyNotFound;
         return std::nullopt;
       },
       "Tabelle: BKO, Status: 5"},
      // In a change the old positions are gone before the new ones are written.
      {"position refused in a change", TOrderMode::Change,
       [](uint16_t op, int& calls) -> std::optional<int16_t> {
         // The first insert goes through and the second is refused. By then the old positions are
         // deleted and one new one is written, so both steps have to be undone.
         if (op == btrieve::op::kInsert && ++calls == 2) return int16_t(80);
         return std::nullopt;
       },
       "Tabelle: BPO, Status: 80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_->Clear();
    // The order already stored under the number: as another workstation wrote it.
    AddHead(QStringLiteral("00/0001"), QStringLiteral("K1"));
    AddPositions(QStringLiteral("00/0001"), "E", 2);
    Proposal();
    rows_.RemoveSupplier(QStringLiteral("K2"));
    // The rows must survive the failure unchanged, so that the user can try the save again without
    // entering anything anew.
    const std::vector<TOrderRow> before = rows_.Single();
    if (c.mode == TOrderMode::Change) {
      ASSERT_EQ(
          purchase::FindOrder(*heads_, QStringLiteral("00/0001"), btrieve::op::kBiasSingleNoWait),
          0);
    } else {
      NewHead("K1");
    }
    purchase::TOrderSaveResult result;
    {
      // The counter starts anew for each case. The tap lives only inside this block, so the checks
      // below talk to the real engine again.
      int calls = 0;
      controll_test::EngineTap tap([&](uint16_t op, const char*) { return c.answer(op, calls); });
      result = Save(Input("00/0001", "K1", c.mode));
    }
    EXPECT_FALSE(result.saved);
    EXPECT_TRUE(AllMessages().endsWith(QString::fromLatin1(c.fault)))
        << AllMessages().toStdString();
    EXPECT_EQ(rows_.Single(), before);
    // Exactly the two old single positions and no collected ones: neither a new position is left
    // over nor an old one lost.
    EXPECT_EQ(Counters(QStringLiteral("00/0001"), "E"), (std::vector<int>{1, 2}));
    EXPECT_TRUE(Counters(QStringLiteral("00/0001"), "S").empty());
    EXPECT_EQ(Count(*positions_), 2);
    EXPECT_EQ(Count(*heads_), 1);
    ASSERT_EQ(purchase::FindOrder(*check_, QStringLiteral("00/0001")), 0);
    // The head still has the value it was set up with. Had the save's own head come through, it
    // would show 100 + 50 + 10 = 160.
    EXPECT_EQ(Head("Warenwert"), 0);
    // Gives up the lock that the change case took, then deletes the order, so the next case can
    // store its head under the same number.
    heads_->Unlock();
    ASSERT_EQ(
        purchase::DeleteOrder(*heads_, *positions_, nullptr, QStringLiteral("00/0001")).status, 0);
  }
}

// The fault comes from opening the position file this time, not from a single record call. An
// order head without positions must not remain.
TEST_F(OrderSaveTest, APositionFileHeldExclusivelyLeavesNothingWritten) {
  Proposal();
  // Our own view has to be closed first, as an exclusive open is refused while the file is open
  // elsewhere.
  positions_->Close();
  {
    Holder holder(File("WR_BPO_1.DAT"), "exclusive");
    // Makes sure the holder really has the file; without this check the save could succeed or fail
    // for another reason.
    ASSERT_EQ(holder.Statuses(), std::vector<int>{0});
    NewHead("K1");
    const purchase::TOrderSaveResult result = Save(Input("00/0001", "K1"));
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.fault.table, QStringLiteral("BPO"));
    // Which status the engine reports for the held file is left open; it just has to be an error.
    EXPECT_NE(result.fault.status, 0);
    EXPECT_TRUE(AllMessages().contains(QStringLiteral("Tabelle: BPO, Status: ")));
    EXPECT_EQ(rows_.Count(), 5);
  }
  EXPECT_EQ(Count(*heads_), 0);
  // Closed by the test above, so it is opened again here, after the holder has gone with its
  // block.
  ASSERT_EQ(positions_->Open(), 0);
  EXPECT_EQ(Count(*positions_), 0);
}

// The saver gathers the numbers of all orders saved with uglHandOver over several saves.
// OfferUglHandOver then asks the user and passes the whole list on in one go.
TEST_F(OrderSaveTest, SavedNumbersGoToTheWholesalerExchange) {
  Proposal();
  for (const char* supplier : {"K1", "K2"}) {
    NewHead(supplier);
    // One side is a std::string so that the text is compared; two plain char pointers would be
    // compared by address.
    TOrderSaveInput input = Input(supplier == std::string("K1") ? "00/0001" : "00/0002", supplier);
    input.uglHandOver = true;
    ASSERT_TRUE(Save(input).saved);
  }
  // Every number ends with its own line break, the last one too.
  EXPECT_EQ(saver_->HandOverList(), QStringLiteral("00/0001\r\n00/0002\r\n"));

  QString pending;
  int started = 0;
  // The services in turn: whether the exchange is available, where the list of numbers goes, and
  // how the exchange is started.
  purchase::TUglServices ugl{[] { return true; }, [&](const QString& n) { pending = n; },
                             [&] { ++started; }};
  messages_->Clear();
  messages_->QueueAnswer(MessageAnswer::Yes);
  EXPECT_TRUE(purchase::OfferUglHandOver(false, true, saver_->HandOverList(), ugl, *messages_));
  // The list is still there after the hand-over. Clearing it is the caller's task, otherwise the
  // same numbers would be offered again next time.
  EXPECT_EQ(pending, saver_->HandOverList());
  EXPECT_EQ(started, 1);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_TRUE(messages_->Messages()[0].text.endsWith(QStringLiteral("jetzt starten?")));

  // Cancel, the button up, or no exchange: nothing is handed over.
  messages_->Clear();
  messages_->QueueAnswer(MessageAnswer::Cancel);
  EXPECT_FALSE(purchase::OfferUglHandOver(true, true, QStringLiteral("x"), ugl, *messages_));
  EXPECT_FALSE(purchase::OfferUglHandOver(true, false, QStringLiteral("x"), ugl, *messages_));
  EXPECT_FALSE(purchase::OfferUglHandOver(false, true, QStringLiteral("x"), {}, *messages_));
  // Still the one start from the accepted offer above; the three refused calls added none.
  EXPECT_EQ(started, 1);
  // The three refused calls together leave a single closing message.
  EXPECT_EQ(Texts(MessageKind::Information),
            QStringList{QStringLiteral("Der Dispositionsvorgang ist beendet.")});

  saver_->ClearHandOverList();
  EXPECT_EQ(saver_->HandOverList(), QString());
}

// Starts every test with a stored and held head B1 whose EinText names the old file B1.rtv. The
// file itself is not created here, as one test needs it to be absent.
class TextConversionTest : public OrderSaveTest {
 protected:
  void SetUp() override {
    OrderSaveTest::SetUp();
    docs_ = Root() + QStringLiteral("DOC/");
    ASSERT_TRUE(QDir().mkpath(docs_));
    AddHead(QStringLiteral("B1"));
    heads_->SetFieldValue("EinText", std::string("B1.rtv"));
    ASSERT_EQ(heads_->Update(), 0);
    // Opened for changing or booking: the head is held.
    ASSERT_EQ(purchase::FindOrder(*heads_, QStringLiteral("B1"), btrieve::op::kBiasSingleNoWait),
              0);
    messages_->Clear();
  }
  void Write(const QString& name, const QByteArray& content) {
    // The file is closed and its content flushed when the object goes out of scope, so the
    // conversion can open it right after the call.
    QFile f(docs_ + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  QByteArray Read(const QString& name) {
    QFile f(docs_ + name);
    // A marker instead of an empty result, so that an absent file and an empty one can be told
    // apart.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  QString Stored() {
    // Reads through the second view without a lock, which works while heads_ holds the record, and
    // shows the name on disk, not the one in the editor's buffer.
    EXPECT_EQ(purchase::FindOrder(*check_, QStringLiteral("B1")), 0);
    return HeadText("EinText");
  }
  // Converts the opening text, kind Pre, which belongs to the field EinText and to target names
  // ending in _vortext.rtf. The callback supplies another file name and is needed only when the
  // target exists already.
  bool Convert(purchase::TAskFileName ask = {}) {
    return purchase::ConvertTextFile(*heads_, purchase::TOrderTextKind::Pre, {Root(), docs_},
                                     *messages_, ask);
  }
  QString docs_;
};

// Afterwards the content lies unchanged under the new name, the head points to it and the old file
// is gone. Storing the name must not cost the editor its lock.
TEST_F(TextConversionTest, TheHeadNamesTheCopyBeforeTheOldFileGoes) {
  Write(QStringLiteral("B1.rtv"), "{\\rtf1 alt}");
  EXPECT_TRUE(Convert());
  EXPECT_EQ(Stored(), QStringLiteral("B1_vortext.rtf"));
  EXPECT_EQ(Read(QStringLiteral("B1_vortext.rtf")), QByteArray("{\\rtf1 alt}"));
  EXPECT_EQ(Read(QStringLiteral("B1.rtv")), QByteArray("<missing>"));
  // The editor still holds the head it opened.
  EXPECT_EQ(purchase::FindOrder(*check_, QStringLiteral("B1"), btrieve::op::kBiasSingleNoWait),
            st::kRecordLocked);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_TRUE(messages_->Messages()[0].text.startsWith(
      QStringLiteral("Der Vortext wird jetzt für die Bestellung konvertiert\r\n")));
}

// When the head cannot be written, the stored name must still lead to a file: the old file stays,
// and the new copy is removed again.
TEST_F(TextConversionTest, ARefusedUpdateKeepsTheOldNameAndItsFile) {
  Write(QStringLiteral("B1.rtv"), "{\\rtf1 alt}");
  // Starts as true so that the check below can pass only if the conversion really reported
  // failure.
  bool converted = true;
  {
    controll_test::EngineTap tap([](uint16_t op, const char*) -> std::optional<int16_t> {
      if (op == btrieve::op::kUpdate) return int16_t(80);
      return std::nullopt;
    });
    converted = Convert();
  }
  EXPECT_FALSE(converted);
  EXPECT_EQ(Stored(), QStringLiteral("B1.rtv"));
  // The field in the editor's buffer is put back as well; otherwise a later save of this head
  // would store a name whose file does not exist.
  EXPECT_EQ(purchase::FieldString(*heads_, "EinText"), QStringLiteral("B1.rtv"));
  EXPECT_EQ(Read(QStringLiteral("B1.rtv")), QByteArray("{\\rtf1 alt}"));
  EXPECT_EQ(Read(QStringLiteral("B1_vortext.rtf")), QByteArray("<missing>"));
  EXPECT_EQ(Texts(MessageKind::Error), QStringList{QStringLiteral("Fehler! B1\r\nStatus: 80")});
}

// With a file already under the target name the user decides: Yes overwrites it, No asks for
// another name, Cancel stops. Cancelling the name dialog has the same outcome as Cancel.
TEST_F(TextConversionTest, AnExistingTargetIsKeptRenamedOrOverwritten) {
  struct Case {
    const char* name;
    MessageAnswer answer;
    // What the name dialog returns; nullopt stands for a cancelled dialog.
    std::optional<QString> typed;
    bool converted;
    const char* stored;
    const char* oldTarget;  // what the existing target holds afterwards
  };
  const Case cases[] = {
      {"keep", MessageAnswer::Cancel, std::nullopt, false, "B1.rtv", "schon da"},
      {"name dialog cancelled", MessageAnswer::No, std::nullopt, false, "B1.rtv", "schon da"},
      {"another name", MessageAnswer::No, QStringLiteral("B1_neu.rtf"), true, "B1_neu.rtf",
       "schon da"},
      {"overwrite", MessageAnswer::Yes, std::nullopt, true, "B1_vortext.rtf", "alt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A converted case leaves a new name in the head, so each round sets the old one again and
    // takes the lock anew before it converts.
    heads_->SetFieldValue("EinText", std::string("B1.rtv"));
    ASSERT_EQ(heads_->Update(), 0);
    ASSERT_EQ(purchase::FindOrder(*heads_, QStringLiteral("B1"), btrieve::op::kBiasSingleNoWait),
              0);
    QFile::remove(docs_ + QStringLiteral("B1_neu.rtf"));
    Write(QStringLiteral("B1.rtv"), "alt");
    Write(QStringLiteral("B1_vortext.rtf"), "schon da");
    messages_->Clear();
    messages_->QueueAnswer(c.answer);
    EXPECT_EQ(Convert([&c] { return c.typed; }), c.converted);
    EXPECT_EQ(Stored(), QString::fromLatin1(c.stored));
    EXPECT_EQ(Read(QStringLiteral("B1_vortext.rtf")), QByteArray(c.oldTarget));
    // The old file goes only after a conversion; in the two refused cases it keeps its content.
    EXPECT_EQ(Read(QStringLiteral("B1.rtv")), c.converted ? QByteArray("<missing>") : "alt");
    if (!c.converted) {
      EXPECT_TRUE(Texts(MessageKind::Information).contains("Datei wurde nicht verändert."));
    }
  }
}

// The document directory can be given as a full path, as a path below the root folder or not at
// all, which means DATA/DOC/ there. In all three cases the head stores the bare file name, without
// a directory.
TEST_F(TextConversionTest, TheNewNameIsStoredBelowTheDocumentDirectoryOfEverySetting) {
  // The default setting is empty: the directory below the root folder it stands for counts.
  struct Case {
    const char* name;
    QString pfad5;
    QString dir;
  };
  const Case cases[] = {
      {"absolute", docs_, docs_},
      {"below the root folder", QStringLiteral("DOC"), docs_},
      {"default", QString(), Root() + QStringLiteral("DATA/DOC/")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp creates only DOC, so the default directory has to be made here; for the one that
    // exists already the call simply succeeds.
    ASSERT_TRUE(QDir().mkpath(c.dir));
    heads_->SetFieldValue("EinText", std::string("B1.rtv"));
    ASSERT_EQ(heads_->Update(), 0);
    ASSERT_EQ(purchase::FindOrder(*heads_, QStringLiteral("B1"), btrieve::op::kBiasSingleNoWait),
              0);
    // The first two cases use the same directory. Without this, the second would meet the copy of
    // the first and ask whether to overwrite it.
    QFile::remove(c.dir + QStringLiteral("B1_vortext.rtf"));
    // Written directly because the helper Write always uses docs_. An empty file is enough, as
    // only names and places are checked.
    QFile f(c.dir + QStringLiteral("B1.rtv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(purchase::ConvertTextFile(*heads_, purchase::TOrderTextKind::Pre, {Root(), c.pfad5},
                                          *messages_, {}));
    EXPECT_EQ(Stored(), QStringLiteral("B1_vortext.rtf"));
    EXPECT_TRUE(QFileInfo::exists(c.dir + QStringLiteral("B1_vortext.rtf")));
  }
  // A file outside the directory keeps its full name.
  EXPECT_EQ(purchase::StoredTextName(QStringLiteral("/elsewhere/V.rtf"), {Root(), QString()}),
            QStringLiteral("/elsewhere/V.rtf"));
}

// No test file is written, so the conversion stops at its source: the head keeps its name and
// exactly one error tells the user.
TEST_F(TextConversionTest, AMissingSourceChangesNothing) {
  EXPECT_FALSE(Convert());
  EXPECT_EQ(Stored(), QStringLiteral("B1.rtv"));
  ASSERT_EQ(Texts(MessageKind::Error).size(), 1);
  EXPECT_TRUE(Texts(MessageKind::Error)[0].startsWith(
      QStringLiteral("Die Quelldatei wurde nicht gefunden!\r\nKonvertierung nicht möglich!")));
}

}  // namespace
}  // namespace purchase_test
