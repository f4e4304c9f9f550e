// The award tables on a fresh data directory: the heads and positions as tables of the data
// module (numbers 86 and 87) with second views for lookups, the catalogue's views of the project,
// its chain (positions, lots, titles) and the firm file, and writers for a project chain.
#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <memory>
#include <set>
#include <vector>

#include "BTRVTables.h"
#include "ControllKeys.h"
#include "DataModuleFixture.h"
#include "awards/core/AwardTables.h"
#include "awards/core/TenderChain.h"
#include "awards/core/TenderHead.h"
#include "btrieve_api.h"
#include "projectdata/core/FieldReads.h"
#include "projectdata/core/ProjectRecords.h"

// Gives award tests a set of open tables, builds a project chain in them record by record and puts
// a tender on top. The usual order is AddProject, AddEntry for each chain record, then NewTender,
// because AddEntry links to last_ and NewTender takes projectNumber_, both set by AddProject.
// Views hands the open tables to the TenderChain as plain pointers, so the tables must outlive
// tender_. Rows, Mark and ProjectMark read results back, and Hold and Release play a second
// workstation that locks a record.
static void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}

namespace awards_test {

using Fields = std::vector<std::pair<const char*, TFieldValue>>;

// The questions of a take-over, answered as set and recorded.
struct Answers : awards::TakeOverQuestions {
  // Texts stay in call order behind a letter for their kind, so one list comparison checks wording
  // and sequence together.
  QStringList shown;
  // The reply to each duplicate question; it is not used up, unlike the queued supplements.
  bool ignore = false;
  std::vector<Answer> supplements;
  void Inform(const QString& text) override { shown << QStringLiteral("I:") + text; }
  bool Duplicate(const QString& text) override {
    shown << QStringLiteral("D:") + text;
    return ignore;
  }
  Answer Supplement(const QString& text) override {
    shown << QStringLiteral("N:") + text;
    // An empty queue means Yes, so a test queues answers only where it wants something else.
    if (supplements.empty()) return Answer::Yes;
    const Answer a = supplements.front();
    supplements.erase(supplements.begin());
    return a;
  }
  void Error(const QString& text) override { shown << QStringLiteral("E:") + text; }
};

class AwardTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    heads_ = OpenTable(kTableAwardHead, "FVK_Table", "WR_FVK_1.DAT");
    // A second view of the same file has its own current record, so a lookup does not move the
    // record that heads_ stands on.
    headLookup_ = OpenTable(kTableAwardHead, "FVK_Table", "WR_FVK_1.DAT");
    positions_ = OpenTable(kTableAwardPosition, "FVP_Table", "WR_FVP_1.DAT");
    positionLookup_ = OpenTable(kTableAwardPosition, "FVP_Table", "WR_FVP_1.DAT");
    project_ = Open(kTableProject, "FKT_Table");
    projectLookup_ = Open(kTableProject, "FKT_Table");
    chain_ = Open(kTablePosition, "POS_Table");
    chainLookup_ = Open(kTablePosition, "POS_Table");
    lots_ = Open(kTableLot, "LOS_Table");
    titles_ = Open(kTableTitle, "Titel_Table");
    firm_ = Open(kTableFirm, "FIR_Table");
  }
  void TearDown() override {
    // The other process is ended first so that it no longer holds a file when the base class tears
    // down; tender_ goes next, while the tables it points to are still open.
    Release();
    tender_.reset();
    DataModuleTest::TearDown();
  }

  // Holds the record at position of file in another process, as another workstation; the
  // holder's status line (0: it holds it), -1 when it did not start.
  int Hold(const std::string& file, uint32_t position) {
    // There is one holder process, so a hold must be released before the next: QProcess does not
    // start a program while its last one is still running.
    holder_.setProgram(QCoreApplication::applicationDirPath() +
                       QStringLiteral("/awards_record_lock_holder"));
    holder_.setArguments({QString::fromStdString(file), QString::number(position)});
    holder_.start();
    if (!holder_.waitForStarted(10000)) return -1;
    // The status can arrive in pieces, so this waits for a whole line; ten seconds without new
    // data also give -1.
    while (!holder_.canReadLine())
      if (!holder_.waitForReadyRead(10000)) return -1;
    return holder_.readLine().trimmed().toInt();
  }
  // Ends the other process's hold.
  void Release() {
    if (holder_.state() == QProcess::NotRunning) return;
    // Closing the channel gives the holder end of input, its sign to finish; the wait then keeps
    // the caller from going on while the record is still held.
    holder_.closeWriteChannel();
    holder_.waitForFinished(10000);
  }

  std::unique_ptr<TBTRVTable> OpenTable(TableId number, const char* schema, const char* file) {
    auto table = Table(schema, file);
    EXPECT_TRUE(dm_.OpenTable(number, *table)) << schema;
    return table;
  }
  std::unique_ptr<TVAccess> Open(TableId number, const std::string& table) {
    auto view = View(table);
    EXPECT_TRUE(controll_.OpenTable(number, *view)) << table;
    return view;
  }

  // A project record; its chain records follow through AddEntry.
  void AddProject(const QString& number, const Fields& fields = {}) {
    project_->Clear();
    project_->SetFieldValue("KEY", projects::ProjectKey(number).toStdString());
    project_->SetFieldValue("KENNZ", std::string("A"));
    // The caller's fields come after the defaults and so replace them, for instance KENNZ.
    for (const auto& [name, value] : fields) project_->SetFieldValue(name, value);
    ASSERT_EQ(project_->Insert(), 0);
    projectNumber_ = number;
    // No last record means that the next AddEntry starts a new chain for this project.
    last_ = 0;
  }

  // Appends a record to the project's chain; its position. kz "L"/"T" texts go through the lot
  // and title views.
  uint32_t AddEntry(const char* kz, const char* losnr, const char* titelnr, const char* posnr,
                    const char* bez1, const Fields& fields = {}) {
    TVAccess& c = *chain_;
    c.Clear();
    c.SetFieldValue("KZ", std::string(kz));
    c.SetFieldValue("KOMMNR", projects::ProjectKey(projectNumber_).toStdString());
    c.SetFieldValue("LOSNR", Key(losnr, 2));
    c.SetFieldValue("TITELNR", NumberKey(titelnr));
    c.SetFieldValue("POSNR", NumberKey(posnr));
    // Runs 1 to 249, then 0, and repeats, which keeps the value below 250 however many records a
    // test adds.
    c.SetFieldValue("ART", int64_t(++serial_ % 250));
    c.SetFieldValue("POSBEZ1", std::string(bez1));
    // Later values win, so the caller can replace the fields set above, but SELBST and VOR are
    // written again after the insert.
    for (const auto& [name, value] : fields) c.SetFieldValue(name, value);
    EXPECT_EQ(c.Insert(), 0) << kz << posnr;
    // Taken now because c moves to the predecessor further down, and the links need the new
    // record's position.
    const uint32_t at = c.Position();
    c.SetFieldValue("SELBST", int64_t(at));
    c.SetFieldValue("VOR", int64_t(last_));
    EXPECT_EQ(c.Update(), 0);
    // The predecessor gets its forward link, or the project its entry. After adding a and then b,
    // ERSTEPOS is a, a has VOR 0 and NAECHST b, and b has VOR a.
    if (last_ != 0) {
      c.SetPosition(last_);
      EXPECT_EQ(c.GetDirect(), 0);
      c.SetFieldValue("NAECHST", int64_t(at));
      EXPECT_EQ(c.Update(), 0);
    } else {
      EXPECT_EQ(projects::ReadProject(*project_, projectNumber_), 0);
      project_->SetFieldValue("ERSTEPOS", int64_t(at));
      EXPECT_EQ(project_->Update(), 0);
    }
    if (std::string(kz) == "L" || std::string(kz) == "T") {
      TVAccess& band = std::string(kz) == "L" ? *lots_ : *titles_;
      // The lot and title views reach the same record by the same position, so the text lands in
      // the record just inserted.
      band.SetPosition(at);
      EXPECT_EQ(band.GetDirect(), 0);
      band.SetFieldValue(std::string(kz) == "L" ? "L_BEZ1" : "T_BEZ1", std::string(bez1));
      EXPECT_EQ(band.Update(), 0);
    }
    last_ = at;
    return at;
  }

  static std::string Key(const char* text, int width) {
    return TControllKeys::LeftJustify(QString::fromLatin1(text), width).toStdString();
  }
  static std::string NumberKey(const char* text) {
    return TControllKeys::JustifyKey(QString::fromLatin1(text), 10).toStdString();
  }

  // A tender head of the project, current and locked in heads_, with its chain.
  void NewTender(const QString& number) {
    awards::TenderHeadData data;
    data.number = number;
    data.project = projectNumber_;
    const awards::Notice n =
        awards::CreateTenderHead(*heads_, *headLookup_, data, 19, QDate(2026, 3, 14));
    ASSERT_FALSE(n.Shown()) << n.text.toStdString();
    // Creating the head does not build the chain object; OpenTender locks the new head and does
    // that.
    OpenTender(number);
  }
  void OpenTender(const QString& number) {
    // The old chain object goes before heads_ moves to another head; if the lock fails, tender_
    // stays empty.
    tender_.reset();
    ASSERT_TRUE(awards::LockTenderHead(*heads_, number).Opened());
    tender_ = std::make_unique<awards::TenderChain>(Views(), number, projectNumber_);
  }
  awards::TenderViews Views() {
    awards::TenderViews v;
    v.heads = heads_.get();
    v.positions = positions_.get();
    v.lookup = positionLookup_.get();
    v.chain = chain_.get();
    v.chainLookup = chainLookup_.get();
    v.lots = lots_.get();
    v.titles = titles_.get();
    v.project = project_.get();
    return v;
  }

  // The tender's rows as "KZ PosNr|Bez1", after the chain check.
  QStringList Rows() {
    // A broken chain fails the test but the rows are still read, so the comparison shows what the
    // chain holds.
    const awards::ChainCheck check = tender_->Check();
    EXPECT_TRUE(check.ok) << check.fault.toStdString();
    QStringList out;
    for (const awards::TenderRow& r : tender_->ReadRows().rows)
      out << r.kz + u' ' +
                 (r.kz == u"L"   ? r.lot
                  : r.kz == u"T" ? r.title
                                 : r.position) +
                 u'|' + r.bez1;
    return out;
  }
  // Reads the chain anew on each call, so the same i can mean another row after an insert or
  // delete.
  uint32_t RowAt(int i) { return tender_->ReadRows().rows.at(size_t(i)).selbst; }

  // The chain record's mark.
  int64_t Mark(uint32_t entry) {
    // Goes through the lookup view so that chain_ keeps its current record.
    chainLookup_->SetPosition(entry);
    EXPECT_EQ(chainLookup_->GetDirect(), 0);
    return projects::fields::Whole(*chainLookup_, "Ausgeschrieben");
  }
  int64_t ProjectMark() {
    EXPECT_EQ(projects::ReadProject(*projectLookup_, projectNumber_), 0);
    return projects::fields::Whole(*projectLookup_, "Ausgeschrieben");
  }

  std::unique_ptr<TBTRVTable> heads_, headLookup_, positions_, positionLookup_;
  std::unique_ptr<TVAccess> project_, projectLookup_, chain_, chainLookup_, lots_, titles_, firm_;
  std::unique_ptr<awards::TenderChain> tender_;
  QProcess holder_;
  QString projectNumber_;
  // Position of the chain's newest record, 0 while the chain is empty.
  uint32_t last_ = 0;
  int serial_ = 0;
};

}  // namespace awards_test
