// The position import's runs of articles into the parts lists of positions, on chain, parts-list
// and material files made from the schemas: which position an article number finds, what is
// stored when a position is closed, the duplicate question, the wage rate from the list and a list
// that is full.

#include <gtest/gtest.h>

#include <vector>

#include "ControllKeys.h"
#include "VAccess.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"
#include "editor/core/ItemTakeOver.h"
#include "editor/tests/ChainFixture.h"
#include "projectdata/core/FieldReads.h"

namespace {

using editor::TImportArticle;
using editor::TPartsListImport;
using editor::TPosImportCounters;
using projects::fields::Real;
using projects::fields::Trimmed;

// Each test adds positions, links them into a chain, gets a run from NewRun, feeds it articles and
// reads the parts list and the position back from the files. Link comes before the run, because
// Start is given the chain's first record. run_ is a second view on the position file that only
// the import gets, beside the one the tests read through.
class ImportRunTest : public editor_test::ChainFixture {
 protected:
  void SetUp() override {
    ChainFixture::SetUp();
    // A failed ASSERT in the base only leaves the base's SetUp, so the failure is asked for here
    // before the base's members are used.
    if (HasFatalFailure()) return;
    for (const char* table : {"PMA_Table", "MAT_Table"}) dir_->CreateDataFile(table);
    pma_ = View("PMA_Table");
    mat_ = View("MAT_Table");
    run_ = View("POS_Table");
    // The calculation writes the level's price from the project's multipliers.
    project_->SetPosition(projectPosition_);
    ASSERT_EQ(project_->GetDirect(), 0);
  }

  // Returns the record's position in the file, which Link, Read and AddLine take. The record is in
  // no chain until Link puts it there.
  uint32_t AddPosition(const char* number, double quantity = 0, const Fields& more = {}) {
    Fields fields{
        {"POSNR", TControllKeys::JustifyKey(QString::fromLatin1(number), 10).toStdString()},
        {"LOSNR", std::string("01")},
        {"MENGE01", quantity}};
    // Written after the defaults, so an entry in more replaces a default of the same name.
    for (const auto& [name, value] : more) fields[name] = value;
    return Add('P', fields);
  }

  // Fields that are not named keep their stored values, since the record is read before the
  // update. It has to come before NewRun, which reads the project again and so gives the run the
  // new values.
  void SetProject(const Fields& fields) {
    project_->SetPosition(projectPosition_);
    ASSERT_EQ(project_->GetDirect(), 0);
    for (const auto& [name, value] : fields) project_->SetFieldValue(name, value);
    ASSERT_EQ(project_->Update(), 0);
  }

  void AddMaterial(const char* account, double zeit, double preisZeit) {
    mat_->Clear();
    mat_->SetFieldValue("M_Konto", std::string(account));
    mat_->SetFieldValue("Zeit", zeit);
    mat_->SetFieldValue("Preiszeit", preisZeit);
    mat_->SetFieldValue("Einheit", std::string("m"));
    ASSERT_EQ(mat_->Insert(), 0);
  }

  // A stored parts-list line of the position at position.
  void AddLine(uint32_t position, int naechst, const char* account) {
    TVAccess& pos = Read(position);
    pma_->Clear();
    pma_->SetFieldValue("KommNr", Key().toStdString());
    // Keyed as the parts list keys its lines.
    pma_->SetFieldValue("Losnr", Trimmed(pos, "LOSNR").toStdString());
    pma_->SetFieldValue("Titel", std::string(10, ' '));
    // POSNR goes over as stored, with its padding, whereas LOSNR is trimmed and Titel is ten
    // blanks. A line keyed differently would not belong to the list the run loads for the
    // position, and a duplicate would go unnoticed.
    pma_->SetFieldValue("PosNR", pos.FieldText("POSNR"));
    pma_->SetFieldValue("Naechst", int64_t(naechst));
    pma_->SetFieldValue("Art1", std::string("M"));
    pma_->SetFieldValue("Konto", std::string(account));
    pma_->SetFieldValue("Menge1", 1.0);
    ASSERT_EQ(pma_->Insert(), 0);
  }

  struct Line {
    QString konto;
    double menge1 = 0;
  };
  // The stored parts list of the position numbered posNr.
  std::vector<Line> StoredList(const char* posNr) {
    // With only KommNr set after Clear, the search on index 0 lands on the project's first line,
    // and the walk goes on until another project begins. Only the position number is compared, not
    // the lot, so two positions of the same number in different lots would share one result.
    std::vector<Line> lines;
    pma_->Clear();
    pma_->SetIndexNumber(0);
    pma_->SetFieldValue("KommNr", Key().toStdString());
    int16_t status = pma_->GetGreaterOrEqual();
    // Any status other than 0 ends the walk, so a failed read shows up as a list that is too
    // short.
    for (; status == 0 && Trimmed(*pma_, "KommNr") == Key().trimmed(); status = pma_->GetNext())
      if (Trimmed(*pma_, "PosNR") == QLatin1String(posNr))
        lines.push_back({Trimmed(*pma_, "Konto"), Real(*pma_, "Menge1")});
    return lines;
  }

  static TImportArticle Article(const char* posNr, const char* account, double net = 0,
                                double quantity = 1) {
    TImportArticle article;
    article.posNr = QString::fromLatin1(posNr);
    article.item.kind = u'M';
    article.item.account = QString::fromLatin1(account);
    // The text becomes "Artikel A1" for the account A1; the duplicate question shows both.
    article.item.text = QStringLiteral("Artikel ") + article.item.account;
    article.item.net = net;
    article.item.quantity = quantity;
    return article;
  }

  std::unique_ptr<TPartsListImport> NewRun(bool stlPreisInPos = false) {
    // The run gets bare pointers to the fixture's views, so it has to be gone before one of them
    // is reset. The project's record is read first so that the run finds current values in
    // project_.
    project_->SetPosition(projectPosition_);
    EXPECT_EQ(project_->GetDirect(), 0);
    return std::make_unique<TPartsListImport>(
        kalk_,
        editor::TImportViews{project_.get(), run_.get(), pma_.get(), mat_.get(),
                             &CurrentMessageService()},
        1, stlPreisInPos);
  }

  // The position of the last article is still open after the loop, and only End stores it. For
  // that reason the lists and sums are read after this call.
  void RunAll(TPartsListImport& run, const std::vector<TImportArticle>& articles) {
    run.Start(u'M', 0, FirstPosition());
    // All runs of a test count into the same counters_: taken adds up from run to run, while
    // positionFound and inserted tell of the last article.
    for (const TImportArticle& article : articles) run.Article(article, &counters_);
    EXPECT_EQ(run.End(), 0) << AllMessages().toStdString();
  }

  // Reads the head record anew, so it gives the chain that the latest Link made.
  uint32_t FirstPosition() {
    project_->SetPosition(projectPosition_);
    EXPECT_EQ(project_->GetDirect(), 0);
    return uint32_t(projects::fields::Whole(*project_, "ERSTEPOS"));
  }

  int Questions() const {
    int n = 0;
    for (const auto& m : messages_->Messages()) n += m.question ? 1 : 0;
    return n;
  }

  TPos_Kalk kalk_{calc::KalkSettings{}};
  std::unique_ptr<TVAccess> pma_, mat_, run_;
  TPosImportCounters counters_;
};

TEST_F(ImportRunTest, ArticleNumbersFindTheirPositionsWithOrWithoutPoints) {
  EXPECT_EQ(editor::ImportNumber(QStringLiteral("1.10"), false), u"110");
  EXPECT_EQ(editor::ImportNumber(QStringLiteral("1.10"), true), u"1.10");
  // The number has 13 characters and 10 are allowed. Taking out the points one by one from the
  // front gives 12, 11 and then 10 characters, so here all three go.
  EXPECT_EQ(editor::ImportNumber(QStringLiteral("01.02.03.0004"), true), u"0102030004")
      << "points go from the front while the number is too long";

  const uint32_t p110 = AddPosition("110"), p120 = AddPosition("120");
  Link({p110, p120});
  auto run = NewRun();
  RunAll(*run, {Article("1.10", "A1", 2), Article("1.20", "B1", 3)});
  EXPECT_FALSE(run->PointsInNumbers());
  EXPECT_EQ(StoredList("110").size(), 1u);
  EXPECT_EQ(StoredList("120").size(), 1u);
  EXPECT_EQ(counters_.taken, 2);
  EXPECT_TRUE(counters_.positionFound);

  // The number 9.99 becomes 999, which is not in the chain. The article is passed over without
  // failing the run: End still gives 0, and taken stays at the 2 of the first run.
  auto missing = NewRun();
  RunAll(*missing, {Article("9.99", "C1", 1)});
  EXPECT_FALSE(counters_.positionFound) << "a number that is no position";
  EXPECT_FALSE(counters_.inserted);
  EXPECT_EQ(counters_.taken, 2);
}

// The first run gives 3 * 2 + 1 * 5 = 11.
TEST_F(ImportRunTest, TwoArticlesOfOnePositionEndInOneListAndOneRecalculation) {
  const uint32_t p110 = AddPosition("110");
  Link({p110});
  auto run = NewRun();
  RunAll(*run, {Article("110", "A1", 2, 3), Article("110", "A2", 5, 1)});
  const std::vector<Line> list = StoredList("110");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].konto, u"A1");
  EXPECT_EQ(list[1].konto, u"A2");
  TVAccess& pos = Read(p110);
  EXPECT_EQ(Real(pos, "NETTO21"), 11) << "the material sums, once";
  EXPECT_EQ(Real(pos, "NETTO23"), 11);
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();

  // Run again with one more article: the sums of the stored list are taken out first.
  auto again = NewRun();
  // The new article adds 1 * 1, which makes 12. Were the stored sums not taken out before the
  // whole list is summed again, the result would be 11 + 12 = 23.
  RunAll(*again, {Article("110", "A3", 1, 1)});
  EXPECT_EQ(StoredList("110").size(), 3u);
  EXPECT_EQ(Real(Read(p110), "NETTO21"), 12);
}

// The list starts with A1, and the articles are A1, B2 and A1, so the first and the third can ask.
// An article asks once however often its account is in the list: after a first Yes there are two
// A1 lines, yet the third article brings one question.
TEST_F(ImportRunTest, TheDuplicateQuestionTakesOrSkipsTheArticle) {
  struct Case {
    const char* what;
    std::vector<MessageAnswer> answers;
    std::vector<const char*> stored;
    int questions;
    bool noToAll;
  };
  // NoToAll skips the article and sets counters_.noToAll, but the run itself asks again at the
  // next duplicate, which is why that case needs a second answer. YesToAll is remembered by the
  // run, so one answer is enough.
  const Case cases[] = {
      {"yes", {MessageAnswer::Yes, MessageAnswer::Yes}, {"A1", "A1", "B2", "A1"}, 2, false},
      {"no", {MessageAnswer::No, MessageAnswer::No}, {"A1", "B2"}, 2, false},
      {"no to all", {MessageAnswer::NoToAll, MessageAnswer::No}, {"A1", "B2"}, 2, true},
      {"yes to all", {MessageAnswer::YesToAll}, {"A1", "A1", "B2", "A1"}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The views are let go before the files are made anew and are opened again afterwards. The run
    // of the case before is already gone, as it lives only inside the loop body.
    run_.reset();
    ResetChain();
    pma_.reset();
    const TableSchema& schema = dir_->Schema("PMA_Table");
    CreateDataFile(schema, dir_->Path() + schema.location, true);
    pma_ = View("PMA_Table");
    run_ = View("POS_Table");
    const uint32_t p110 = AddPosition("110");
    Link({p110});
    AddLine(p110, 1, "A1");
    counters_ = {};
    for (MessageAnswer answer : c.answers) messages_->QueueAnswer(answer);
    auto run = NewRun();
    RunAll(*run, {Article("110", "A1"), Article("110", "B2"), Article("110", "A1")});
    std::vector<QString> stored;
    for (const Line& line : StoredList("110")) stored.push_back(line.konto);
    std::vector<QString> want;
    for (const char* konto : c.stored) want.push_back(QString::fromLatin1(konto));
    EXPECT_EQ(stored, want);
    EXPECT_EQ(Questions(), c.questions);
    EXPECT_EQ(counters_.noToAll, c.noToAll);
    // The line from AddLine was not imported and is taken off: with "yes" four lines are stored
    // and three were taken.
    EXPECT_EQ(counters_.taken, int(want.size()) - 1);
    ASSERT_FALSE(messages_->Messages().empty());
    EXPECT_EQ(messages_->Messages().front().text,
              QStringLiteral("In Position >110< ist der einzulesende\rArtikel >A1 Artikel A1< "
                             "bereits vorhanden\r\rSoll er trotzdem eingelesen werden?"));
  }
}

// The wage rate comes from the list's own price and time, not from the project's 45: Preiszeit 120
// without the 20 percent of GEMKOSTEN is 120 / 1.2 = 100, for a time of 60.
TEST_F(ImportRunTest, PartsListPricesInThePositionGiveTheWageRateOfTheList) {
  SetProject({{"GEMKOSTEN", 20.0}, {"GEMKOSTENDM", 0.0}, {"ANGEBLOHN1", 45.0}});
  AddMaterial("W1", 60, 120);
  const uint32_t p110 = AddPosition("110");
  Link({p110});
  auto run = NewRun(true);
  RunAll(*run, {Article("110", "W1")});
  TVAccess& pos = Read(p110);
  EXPECT_EQ(Real(pos, "ZEIT11"), 60);
  EXPECT_DOUBLE_EQ(Real(pos, "STDLOHN1"), 100);
}

// Ten pieces for a position of quantity 5 are stored as 10 / 5 = 2 per unit. With quantity 0 there
// is nothing to divide by, and the 10 is stored as it is.
TEST_F(ImportRunTest, AnArticleQuantityIsPerUnitOfThePosition) {
  const uint32_t p110 = AddPosition("110", 5), p120 = AddPosition("120", 0);
  Link({p110, p120});
  auto run = NewRun();
  RunAll(*run, {Article("110", "A1", 1, 10), Article("120", "A1", 1, 10)});
  ASSERT_EQ(StoredList("110").size(), 1u);
  EXPECT_EQ(StoredList("110")[0].menge1, 2);
  ASSERT_EQ(StoredList("120").size(), 1u);
  EXPECT_EQ(StoredList("120")[0].menge1, 10) << "a position without quantity";
}

TEST_F(ImportRunTest, AFullPartsListRefusesTheArticleWithItsMessage) {
  const uint32_t p110 = AddPosition("110");
  Link({p110});
  // The account L differs from the article's NEU, so no duplicate question comes before the
  // message about the full list.
  for (int i = 1; i <= calc::kPartsListRows; ++i) AddLine(p110, i, "L");
  auto run = NewRun();
  RunAll(*run, {Article("110", "NEU")});
  // A refused article does not make the run fail: RunAll still expects End to give 0.
  EXPECT_FALSE(counters_.inserted);
  EXPECT_EQ(counters_.taken, 0);
  ASSERT_FALSE(messages_->Messages().empty());
  EXPECT_EQ(messages_->Messages().front().text,
            QStringLiteral("Die Stückliste ist voll (199 Zeilen)."));
  EXPECT_EQ(StoredList("110").size(), size_t(calc::kPartsListRows)) << "the stored list stays";
}

TEST_F(ImportRunTest, ImportedArticlesFillTheListOfTheNewPosition) {
  const uint32_t p1 = AddPosition("1", 2);
  Link({p1});
  auto run = NewRun();
  run->Start(u'I', p1, FirstPosition());
  TImportArticle article = Article("", "I1", 4, 3);
  article.item.kind = u'I';
  article.item.time = 15;
  run->Article(article, &counters_);
  // The position stays open after the article, for further ones to join the same list, until End
  // closes and stores it.
  EXPECT_TRUE(run->PositionOpen());
  ASSERT_EQ(run->End(), 0) << AllMessages().toStdString();
  const std::vector<Line> list = StoredList("1");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].menge1, 3) << "not divided by the position's quantity";
  TVAccess& pos = Read(p1);
  EXPECT_EQ(Real(pos, "NETTO21"), 12);
  EXPECT_EQ(Real(pos, "ZEIT11"), 45);
}

}  // namespace
