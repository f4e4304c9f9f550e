// Copying chain records into the open document on real data files made from the schemas: the
// numbers the copies and the followers take, the records that follow a copied position, the copy
// options, the checks that refuse a run and the parts-list take-over.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "calc/core/PosKalk.h"
#include "editor/core/CopyRecords.h"
#include "editor/core/WKPositionContr.h"
#include "editor/tests/ChainFixture.h"
#include "projectdata/core/ChainMarks.h"

namespace editor_test {
namespace {

using editor::CopyRecords;
using editor::TWKPositionContr;

const QString kSource = QStringLiteral("0815");

// The fields are padded to their key width, so comparisons are made on the trimmed text.
QString Trim(const TVAccess& view, const char* field) {
  return QString::fromStdString(view.FieldText(field)).trimmed();
}

// Builds an entry of the copy buffer: kind, semicolon, file position, so 'P' and 12 give "P;12".
QString Entry(char kind, uint32_t position) {
  return QString(QChar(kind)) + u';' + QString::number(position);
}

// Runs the copier on real files with an open project and a source project 0815. Target() and
// Source() add records, Link() chains them, Copier() builds the object under test, and Chain() and
// Dependent() read the result back. Records are linked before the copier is made, as it is handed
// the head record then current.
class CopyTest : public ChainFixture {
 protected:
  void SetUp() override {
    ChainFixture::SetUp();
    if (HasFatalFailure()) return;
    // Two views on the same table, so that the open project's head and the source's head can stand
    // on different records at once.
    head_ = View("FKT_Table");
    sourceHead_ = View("FKT_Table");
    Reset();
    // The source project, with other multipliers than the open one.
    project_->Clear();
    project_->SetFieldValue("KEY", TControllKeys::LeftJustify(kSource, 10).toStdString());
    // 1.1 here against 1.25 in the open project below: the two must differ, or a copied price
    // would be the same whichever project's multiplier applies.
    project_->SetFieldValue("MULTIPL21", 1.1);
    ASSERT_EQ(project_->Insert(), 0);
    // ANGEBLOHN1 = 55 is the project wage that the parts-list test expects when it asks for the
    // project's wage in place of the source's.
    SetHead({{"MULTIPL21", 1.25}, {"FAKTOR21", 1.0}, {"ANGEBLOHN1", 55.0}});
  }

  // Empty chain, text, parts-list and measurement files, and the views on them.
  void Reset() {
    // The views are closed before their files are created anew, and opened again afterwards.
    // Keeping one open across this would leave it on a file that has been replaced.
    chain_.reset(), probe_.reset(), second_.reset(), pma_.reset(), mas_.reset();
    ResetChain();
    for (const char* table : {"PMA_Table", "MAS_Table"}) {
      const TableSchema& schema = dir_->Schema(table);
      CreateDataFile(schema, dir_->Path() + schema.location, true);
    }
    chain_ = View("POS_Table");
    probe_ = View("POS_Table");
    second_ = View("POS_Table");
    pma_ = View("PMA_Table");
    mas_ = View("MAS_Table");
    // contr_ holds plain pointers to the views. It has to be given the new ones after each Reset,
    // because the old views no longer exist.
    contr_.SetMessages(CurrentMessageService());
    contr_.SetLangtextBase(ptx_.get());
    contr_.SetRTFBase(pxn_.get());
    contr_.SetPartsBase(pma_.get());
    contr_.SetMassenBase(mas_.get());
  }

  // Sets fields of the open project's head record.
  void SetHead(const Fields& fields) {
    // Goes back to the open project's record first: project_ may stand on another one, as it does
    // right after the source project's insert, and Update would write to that.
    project_->SetPosition(projectPosition_);
    ASSERT_EQ(project_->GetDirect(), 0);
    for (const auto& [name, value] : fields) project_->SetFieldValue(name, value);
    ASSERT_EQ(project_->Update(), 0);
  }

  // A position of the open project in lot 01 with number.
  uint32_t Target(const QString& number, const Fields& more = {}) {
    Fields fields = {{"LOSNR", std::string("01")},
                     {"POSNR", TControllKeys::JustifyKey(number, 10).toStdString()},
                     {"KENNUNG", std::string("M")}};
    // Caller's fields come after the defaults and replace them, so a test can change the kind or a
    // price without repeating the rest.
    for (const auto& f : more) fields[f.first] = f.second;
    return Add('P', fields);
  }

  // A material position of the source project with a text line, a parts-list row and a
  // measurement line marked by its number.
  uint32_t Source(const QString& number, const Fields& more = {}) {
    // The source stands in lot 03, the targets in lot 01, so a copy that kept its old lot is
    // noticed. MENGE01 = 7 and MENGE02 = 3 differ because a copy without measurements keeps the
    // one and clears the other.
    Fields fields = {{"KOMMNR", TControllKeys::LeftJustify(kSource, 10).toStdString()},
                     {"LOSNR", std::string("03")},
                     {"POSNR", TControllKeys::JustifyKey(number, 10).toStdString()},
                     {"KENNUNG", std::string("M")},
                     {"MENGE01", 7.0},
                     {"MENGE02", 3.0},
                     {"NETTO21", 100.0},
                     {"FAKTOR21", 1.0}};
    for (const auto& f : more) fields[f.first] = f.second;
    const uint32_t at = Add('P', fields);
    // Fills and inserts one dependent row; each of the three tables gets one under the same
    // project, lot, title and position.
    const auto row = [&](TVAccess& view, const Fields& keyFields) {
      view.Clear();
      for (const auto& [name, value] : keyFields) view.SetFieldValue(name, value);
      EXPECT_EQ(view.Insert(), 0);
    };
    const std::string kommNr = TControllKeys::LeftJustify(kSource, 10).toStdString();
    const std::string pos = TControllKeys::JustifyKey(number, 10).toStdString();
    // The position has no title, and the key field is then ten blanks, not an empty string.
    const std::string title(10, ' ');
    row(*ptx_, {{"KommNr", kommNr},
                {"Losnr", std::string("03")},
                {"Titel", title},
                {"PosNR", pos},
                {"kennung", std::string("M")},
                {"Naechst", int64_t(1)},
                {"Line1", ("Text " + number).toStdString()}});
    // The number is part of each mark, for example "Teil 2", so a test can tell from which source
    // a dependent row was copied.
    row(*pma_, {{"KommNr", kommNr},
                {"Losnr", std::string("03")},
                {"Titel", title},
                {"PosNR", pos},
                {"Naechst", int64_t(1)},
                {"Bez1", ("Teil " + number).toStdString()}});
    row(*mas_, {{"KOMMNR", kommNr},
                {"LOSNR", std::string("03")},
                {"TITELNR", title},
                {"POSNR", pos},
                {"LFDNR", int64_t(1)},
                {"POSBER_1", ("Mass " + number).toStdString()}});
    return at;
  }

  // The mark fields of the position's dependent rows under the open project.
  QString Dependent(TVAccess& view, const char* posField, const char* mark, uint32_t position) {
    // The position's current number is read first, so after a renumbering the rows are looked up
    // under the new one.
    const QString number = Trim(Read(position), "POSNR");
    // Walks the whole table and returns the first row with this project and number. Lot and title
    // are not compared, so a test must not use one number twice in the open project. No match
    // gives an empty string, which the tests use to show that nothing was copied.
    for (int16_t s = view.GetFirst(); s == 0; s = view.GetNext())
      if (Trim(view, posField) == number && Trim(view, "KommNr") == QString(kProjectNo))
        return Trim(view, mark);
    return {};
  }

  std::unique_ptr<CopyRecords> Copier(bool automatic = true, const QString& source = kSource) {
    // head_ is a view apart from project_, through which SetHead writes, so its record is read
    // again for each copier.
    head_->SetPosition(projectPosition_);
    EXPECT_EQ(head_->GetDirect(), 0);
    // The copier gets plain pointers to the fixture's views. It must therefore be gone before the
    // next Reset, which is why the loops below create it inside their body.
    editor::CopyViews views;
    views.messages = &CurrentMessageService();
    views.chain = chain_.get();
    views.probe = probe_.get();
    views.head = head_.get();
    views.source = sourceHead_.get();
    views.plainText = ptx_.get();
    views.richText = pxn_.get();
    views.second = second_.get();
    views.dependents = &contr_;
    views.kalk = &kalk_;
    views.reconcile.pma = pma_.get();
    auto copier = std::make_unique<CopyRecords>(views);
    copier->ProjectNo = Key();
    copier->SourceProject = source;
    copier->AutomaticNumbering = automatic;
    // The defaults of these tests: measurements are copied and factor choice 1 applies. Tests on
    // the options change them after this call and before the run.
    copier->Options.withMeasurements = true;
    copier->Options.factorChoice = 1;
    return copier;
  }

  // The chain of the open project from its first record: kind and trimmed number of each.
  QStringList Chain() {
    project_->SetPosition(projectPosition_);
    EXPECT_EQ(project_->GetDirect(), 0);
    QStringList records;
    // ERSTEPOS leads to the first record, NAECHST to the next, and 0 ends the chain. The limit of
    // 100 keeps a ring from running forever.
    uint32_t at = uint32_t(std::get<int64_t>(project_->FieldValue("ERSTEPOS")));
    for (int guard = 0; at != 0 && guard < 100; ++guard) {
      TVAccess& r = Read(at);
      // A lot without a position number appears as "L" alone.
      records << Trim(r, "KZ") + Trim(r, "POSNR");
      at = uint32_t(std::get<int64_t>(r.FieldValue("NAECHST")));
    }
    return records;
  }

  bool MessageShown(const QString& part) const { return AllMessages().contains(part); }

  std::unique_ptr<TVAccess> chain_, probe_, second_, head_, sourceHead_, pma_, mas_;
  // Declared after the views it points to, so it is destroyed before them.
  TWKPositionContr contr_;
  TPos_Kalk kalk_{calc::KalkSettings{}};
};

TEST_F(CopyTest, CopiesTakeTheRunningNumberAndTheFollowersContinueIt) {
  // Behind 010 the copies take 011 to 013, and the old 011 and 012 move on to 014 and 015. The
  // sources' own numbers 1 to 3 play no part under automatic numbering.
  const uint32_t p10 = Target("010"), p11 = Target("011"), p12 = Target("012");
  Link({p10, p11, p12});
  // A follower's parts list follows its new number.
  pma_->Clear();
  // This row belongs to p11 under its old number 011. It must be found under 014 later, although
  // the first copy by then holds 011 with a parts list of its own.
  pma_->SetFieldValue("KommNr", Key().toStdString());
  pma_->SetFieldValue("Losnr", std::string("01"));
  pma_->SetFieldValue("Titel", std::string(10, ' '));
  pma_->SetFieldValue("PosNR", TControllKeys::JustifyKey("011", 10).toStdString());
  pma_->SetFieldValue("Naechst", int64_t(1));
  pma_->SetFieldValue("Bez1", std::string("Folger"));
  ASSERT_EQ(pma_->Insert(), 0);
  const uint32_t s1 = Source("1"), s2 = Source("2"), s3 = Source("3");

  auto copier = Copier();
  const CopyRecords::RunResult run =
      copier->InsertBuffer({Entry('P', s1), Entry('P', s2), Entry('P', s3)}, p10);

  EXPECT_FALSE(run.cancelled) << AllMessages().toStdString();
  EXPECT_EQ(run.inserted, 3);
  EXPECT_EQ(Chain(), QStringList({"P010", "P011", "P012", "P013", "P014", "P015"}));
  EXPECT_EQ(Trim(Read(p11), "POSNR"), "014");
  EXPECT_EQ(Trim(Read(p12), "POSNR"), "015");
  // During a run the followers are parked to free their numbers; none may stay in that state once
  // it ends.
  EXPECT_FALSE(editor::IsParked(Read(p11)));
  EXPECT_EQ(Dependent(*pma_, "PosNR", "Bez1", p11), "Folger");

  // The second copy carries the texts, parts list and measurements of the second source.
  TVAccess& copy = Read(run.insertionPoint);
  // The insertion point is the last inserted copy, so its predecessor is the second of the three.
  const uint32_t second = uint32_t(std::get<int64_t>(copy.FieldValue("VOR")));
  // The copy takes the target's lot 01 and not lot 03 of its source.
  EXPECT_EQ(Trim(Read(second), "LOSNR"), "01");
  EXPECT_EQ(Dependent(*ptx_, "PosNR", "Line1", second), "Text 2");
  EXPECT_EQ(Dependent(*pma_, "PosNR", "Bez1", second), "Teil 2");
  EXPECT_EQ(Dependent(*mas_, "POSNR", "POSBER_1", second), "Mass 2");
  EXPECT_DOUBLE_EQ(std::get<double>(Read(second).FieldValue("MENGE02")), 3.0);
}

TEST_F(CopyTest, SubtotalAndFreePositionTakeTheirOwnPositionAsNumber) {
  const uint32_t p10 = Target("010");
  Link({p10});
  // KENNUNG "Z" makes the position a subtotal. Its source number 77 must not survive in the copy.
  const uint32_t sum = Source("77", {{"KENNUNG", std::string("Z")}});
  const uint32_t free = Add('X', {{"KOMMNR", TControllKeys::LeftJustify(kSource, 10).toStdString()},
                                  {"KENNUNG", std::string("F")}});

  auto copier = Copier();
  const auto run = copier->InsertBuffer({Entry('P', sum), Entry('X', free)}, p10);

  ASSERT_FALSE(run.cancelled) << AllMessages().toStdString();
  const QStringList chain = Chain();
  ASSERT_EQ(chain.size(), 3);
  // Both records take their own file position as number, which no other record in the file can
  // have, so they use up no running number.
  TVAccess& x = Read(run.insertionPoint);
  EXPECT_EQ(Trim(x, "POSNR"), QString::number(run.insertionPoint));
  // The predecessor is read from the free position while that record is at hand; the subtotal was
  // inserted just before it.
  const uint32_t subtotal = uint32_t(std::get<int64_t>(x.FieldValue("VOR")));
  EXPECT_EQ(Trim(Read(subtotal), "POSNR"), QString::number(subtotal));
  // SELBST holds the record's own position too and must name the copy, not the source it was
  // copied from.
  EXPECT_EQ(Trim(Read(subtotal), "SELBST"), QString::number(subtotal));
}

TEST_F(CopyTest, CopyWithinTheProjectDropsTheParkingMark) {
  const uint32_t p10 = Target("010"), p20 = Target("020");
  Link({p10, p20});

  // The follower is parked by the run before it is read as the source.
  auto copier = Copier(true, QString(kProjectNo));
  const auto run = copier->InsertBuffer({Entry('P', p20)}, p10);

  ASSERT_FALSE(run.cancelled) << AllMessages().toStdString();
  TVAccess& copy = Read(run.insertionPoint);
  // Art 0 means not parked. The copy is made from a record that carries the parking mark at that
  // moment, so the mark has to be taken out of the copy as well.
  EXPECT_EQ(editor::ArtOf(copy), 0);
  EXPECT_EQ(Trim(copy, "SELBST"), QString::number(run.insertionPoint));
  // The running number starts with that of the first follower: the copy takes 020 and p20 itself
  // moves to 021. The gap between 010 and 020 is not filled.
  EXPECT_EQ(Chain(), QStringList({"P010", "P020", "P021"}));
  EXPECT_EQ(editor::ArtOf(Read(p20)), 0);
}

TEST_F(CopyTest, WithoutMeasurementsTheQuantityColumnsAreCleared) {
  const uint32_t p10 = Target("010");
  Link({p10});
  const uint32_t s1 = Source("1");

  auto copier = Copier();
  // The option governs measurements alone: MENGE01 stays at 7, MENGE02 goes from 3 to 0 and no
  // measurement line is copied, while the parts list still comes along.
  copier->Options.withMeasurements = false;
  const auto run = copier->InsertBuffer({Entry('P', s1)}, p10);

  ASSERT_FALSE(run.cancelled) << AllMessages().toStdString();
  TVAccess& copy = Read(run.insertionPoint);
  EXPECT_DOUBLE_EQ(std::get<double>(copy.FieldValue("MENGE01")), 7.0);
  EXPECT_DOUBLE_EQ(std::get<double>(copy.FieldValue("MENGE02")), 0.0);
  EXPECT_EQ(Dependent(*mas_, "POSNR", "POSBER_1", run.insertionPoint), "");
  EXPECT_EQ(Dependent(*pma_, "PosNR", "Bez1", run.insertionPoint), "Teil 1");
}

TEST_F(CopyTest, FactorChoiceTwoKeepsTheUnitPriceUnderOtherMultipliers) {
  const uint32_t p10 = Target("010");
  Link({p10});
  const uint32_t s1 = Source("1");
  // The source's price on its own project.
  sourceHead_->SetIndexNumber(6);
  sourceHead_->Clear();
  sourceHead_->SetFieldValue("KEY", TControllKeys::LeftJustify(kSource, 10).toStdString());
  ASSERT_EQ(sourceHead_->GetEqual(), 0);
  TVAccess& source = Read(s1);
  // Calculates into the record's fields. The price is taken out as a plain number at once, before
  // the copier reads other records.
  kalk_.CalcPosTotal(*sourceHead_, source, 1);
  const double price = std::get<double>(source.FieldValue("PREIS1"));
  // With a price of 0 both cases would compare zeros and say nothing about the factors.
  ASSERT_GT(price, 0);

  struct Case {
    int choice;
    bool same;
  };
  // Choice 2 adjusts the factors so that the source's unit price holds. Choice 0 leaves the open
  // project's 1.25 to act where the source had 1.1, so the price must rise, by more than the
  // margin of 1.
  for (const Case c : {Case{2, true}, Case{0, false}}) {
    auto copier = Copier();
    copier->Options.factorChoice = c.choice;
    editor::CopyConflicts conflicts;
    bool numbering = false;
    // Goes in as the record to insert behind and comes back as the position of the new copy, which
    // is then read to get its price.
    uint32_t at = p10;
    ASSERT_TRUE(copier->InsertCopiedRecord(conflicts, at, s1, numbering, QString()));
    const double copied = std::get<double>(Read(at).FieldValue("PREIS1"));
    if (c.same)
      EXPECT_NEAR(copied, price, 0.005) << c.choice;
    else
      EXPECT_GT(copied, price + 1) << c.choice;
    // Removes the copy on which the chain view still stands and links p10 alone again, so the
    // second case starts from the same chain as the first.
    ASSERT_EQ(chain_->Delete(), 0);
    Link({p10});
  }
}

TEST_F(CopyTest, EmptyDocumentUnderManualNumberingTakesTheRunningNumber) {
  const uint32_t s1 = Source("077"), s2 = Source("078");
  auto copier = Copier(false);
  const auto run = copier->InsertBuffer({Entry('P', s1), Entry('P', s2)}, 0);

  ASSERT_FALSE(run.cancelled) << AllMessages().toStdString();
  // In an empty document the first copy takes 001 even under manual numbering, instead of its
  // source's 077. The second keeps its own 078.
  EXPECT_EQ(Chain(), QStringList({"P001", "P078"}));
}

TEST_F(CopyTest, RefusedRunsInsertNothing) {
  struct Case {
    const char* name;
    bool automatic;
    char kind;
    QString sourceNumber;  // of a position, or the lot of a lot
    QString message;
  };
  // Each case is refused for a different reason. The first brings number 020, which p20 already
  // has. The lots 05 and 12 go behind p10, where another position follows, but the "?" form of 12
  // is "1?", a lot number this chain already holds.
  const Case cases[] = {
      {"manual duplicate", false, 'P', "020",
       "Kopieren bei manueller Nummernvergabe nicht möglich."},
      {"lot among positions", true, 'L', "05",
       "Ein Los kann nur am Ende eines Loses oder Titels eingefügt werden."},
      {"question lot", true, 'L', "12", "Eine bestehende Losnummer enthält ein \"?\"!"},
  };
  for (const Case& c : cases) {
    // Each case starts on new files, so the records of one cannot cause the refusal of the next.
    Reset();
    const uint32_t p10 = Target("010"), p20 = Target("020");
    // A lot number with a question mark, as left by an earlier conflict, closes the chain behind
    // the two positions.
    const uint32_t lot = Add('L', {{"LOSNR", std::string("1?")}, {"POSNR", std::string()}});
    Link({p10, p20, lot});
    const uint32_t source =
        c.kind == 'P' ? Source(c.sourceNumber)
                      : Add('L', {{"KOMMNR", TControllKeys::LeftJustify(kSource, 10).toStdString()},
                                  {"LOSNR", c.sourceNumber.toStdString()},
                                  {"POSNR", std::string()}});

    auto copier = Copier(c.automatic);
    const auto run = copier->InsertBuffer({Entry(c.kind, source)}, p10);

    EXPECT_TRUE(run.cancelled) << c.name;
    EXPECT_TRUE(MessageShown(c.message)) << c.name << ": " << AllMessages().toStdString();
    // The chain reads as before the run, and the follower p20 is not left parked either.
    EXPECT_EQ(Chain(), QStringList({"P010", "P020", "L"})) << c.name;
    EXPECT_EQ(editor::ArtOf(Read(p20)), 0) << c.name;
  }
}

TEST_F(CopyTest, RunningNumberTooLongStopsTheRunAndUnparks) {
  // The follower has the largest number that fits into ten digits. The first copy takes it over,
  // and the next step would need eleven.
  const uint32_t p1 = Target("1"), p2 = Target("9999999999");
  Link({p1, p2});
  const uint32_t s1 = Source("1"), s2 = Source("2");

  auto copier = Copier();
  const auto run = copier->InsertBuffer({Entry('P', s1), Entry('P', s2)}, p1);

  EXPECT_TRUE(run.cancelled);
  EXPECT_TRUE(MessageShown("KOPIERVORGANG WIRD ABGEBROCHEN!!!")) << AllMessages().toStdString();
  // The run stops after one copy and does not take it back: the chain holds p1, that copy with
  // 9999999999, and p2.
  EXPECT_EQ(run.inserted, 1);
  const QStringList chain = Chain();
  ASSERT_EQ(chain.size(), 3);
  EXPECT_EQ(chain[1], "P9999999999");
  // Even a stopped run has to release its followers. p2 cannot return to its old number, though,
  // because the first copy now has it.
  EXPECT_FALSE(editor::IsParked(Read(p2)));
  EXPECT_NE(Trim(Read(p2), "POSNR"), "9999999999");
}

TEST_F(CopyTest, PartsListTakeOver) {
  struct Case {
    bool projectWage;
    double wage;
  };
  // The hourly wage comes from the source, 40, or from the open project's head, 55 as set in
  // SetUp.
  for (const Case c : {Case{false, 40}, Case{true, 55}}) {
    Reset();
    const uint32_t target = Target("010");
    Link({target});
    // FAKTOR11 is 0 and FAKTOR12 is 1.3, to show both treatments: a factor of 0 arrives as 1, any
    // other value as it is.
    const uint32_t source = Source("5", {{"NETTO11", 12.5},
                                         {"FAKTOR11", 0.0},
                                         {"FAKTOR12", 1.3},
                                         {"ZEIT11", 30.0},
                                         {"STDLOHN1", 40.0}});
    auto copier = Copier();
    ASSERT_TRUE(copier->TakeOverPartsList(source, target, c.projectWage))
        << AllMessages().toStdString();

    TVAccess& t = Read(target);
    EXPECT_DOUBLE_EQ(std::get<double>(t.FieldValue("NETTO11")), 12.5);
    EXPECT_DOUBLE_EQ(std::get<double>(t.FieldValue("FAKTOR11")), 1.0);
    EXPECT_NEAR(std::get<double>(t.FieldValue("FAKTOR12")), 1.3, 1e-9);
    EXPECT_DOUBLE_EQ(std::get<double>(t.FieldValue("ZEIT11")), 30.0);
    EXPECT_DOUBLE_EQ(std::get<double>(t.FieldValue("STDLOHN1")), c.wage);
    // The parts rows are now filed under the target's number, and the target keeps that number:
    // the source's 5 is not taken over.
    EXPECT_EQ(Dependent(*pma_, "PosNR", "Bez1", target), "Teil 5");
    EXPECT_EQ(Trim(Read(target), "POSNR"), "010");
  }
}

}  // namespace
}  // namespace editor_test
