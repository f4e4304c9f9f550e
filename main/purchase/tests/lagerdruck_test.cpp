// The stock list window offscreen on real MAT and LAG files with the built-in "Lager.FRL", read
// back with pdftotext: the records of each order and range with their material's name ("Artikel")
// and their location ("Lager"), the question before reading more than 10000 records without a
// range, the copies and collation of the settings panel on the printed pages, the preview, and
// the runs that print nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <memory>
#include <string>
#include <vector>

#include "DataDirFixture.h"
#include "MessageService.h"
#include "ReportPdfOutput.h"
#include "TableIds.h"
#include "VAccess.h"
#include "WKSpinEdit.h"
#include "purchase/forms/Lagerdruck.h"
#include "report/core/DefaultLayouts.h"

namespace {

using print_test::OnePrinter;
using print_test::PdfOutput;

// Keeps the printer settings of what went to the printer.
class SettingsOutput : public PdfOutput {
 public:
  using PdfOutput::PdfOutput;
  void Print(const print::TReportPages& pages) override {
    printed.push_back(pages.printerSettings);
    PdfOutput::Print(pages);
  }
  std::vector<print::TQRPrinterSettings> printed;
};

// Keys sort differently from numbers: by number the names run Schraube, Bolzen, Anker, Zange, by
// key (ANKE, BOLZ, SCHR, ZANG) they run Anker, Bolzen, Schraube, Zange. An expected list therefore
// shows which of the two orders was used.
struct Material {
  const char *number, *key, *name, *group;
};
// The small m in m3 is deliberate. Compared byte by byte it would sort after M4, but the expected
// lists in number order have Anker between Bolzen and Zange, so the order must ignore case.
constexpr Material kMaterials[] = {{"M1", "SCHR", "Schraube", "G1"},
                                   {"M2", "BOLZ", "Bolzen", "G2"},
                                   {"m3", "ANKE", "Anker", "G1"},
                                   {"M4", "ZANG", "Zange", "G3"}};

// The quantities cover positive, zero (HalleA) and negative (Keller), which the quantity choices
// tell apart. Store 099 lies just below the range 100 to 200 used in the tests and 250 above it.
struct Stock {
  const char *store, *article, *location;
  double quantity;
};
// M9 has no material.
constexpr Stock kStock[] = {
    {"100", "M1", "HalleB", 5}, {"150", "M2", "HalleA", 0}, {"200", "M1", "Keller", -2},
    {"250", "M2", "Dach", 3},   {"150", "m3", "Regal", 1},  {"120", "M9", "Flur", 7},
    {"099", "M4", "Aussen", 4},
};

// The views, the output and the window all work on the data directory of the base class. The
// window gets raw pointers to printers_ and output_, so both must outlive it.
class LagerdruckTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    // A failed ASSERT in the base class ends only its own SetUp, so without this check the code
    // below would run on a missing data directory.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(print::WriteDefaultLayouts(Root() + QStringLiteral("SYSTEM/FORM")).Ok());
    // Path 9 must name the folder the layouts were just written to, here in the backslash form.
    SetFirmPath(9, QStringLiteral("SYSTEM\\FORM\\"));
    // The output fills runs_, which the tests count to see whether anything went out.
    output_ = std::make_unique<SettingsOutput>(Root(), runs_);
    mat_ = View("MAT_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableMaterial, *mat_)) << AllMessages().toStdString();
    lag_ = View("LAG_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableStock, *lag_)) << AllMessages().toStdString();
    for (const Material& m : kMaterials) {
      mat_->Clear();
      mat_->SetFieldValue("M_Konto", std::string(m.number));
      mat_->SetFieldValue("Key", std::string(m.key));
      mat_->SetFieldValue("Bezeichn", std::string(m.name));
      mat_->SetFieldValue("Gruppe", std::string(m.group));
      ASSERT_EQ(mat_->Insert(), 0);
    }
    for (const Stock& s : kStock) AddStock(s.store, s.article, s.location, s.quantity);
    // Messages from filling the tables are dropped, so that the tests see only those of the
    // window.
    messages_->Clear();
  }
  void TearDown() override {
    // The window goes first because it still points to output_. The two views are closed before
    // the base class takes its directory down.
    window_.reset();
    mat_.reset();
    lag_.reset();
    output_.reset();
    DataFilesTest::TearDown();
  }

  void AddStock(const QString& store, const QString& article, const QString& location,
                double quantity) {
    lag_->Clear();
    lag_->SetFieldValue("LAGERNR", store.toStdString());
    lag_->SetFieldValue("L_KONTO", article.toStdString());
    // The key is the store number padded to 10 characters and the article padded to 15, both
    // left-justified. Store 100 with M1 gives "100", 7 blanks, "M1", 13 blanks, 25 characters in
    // all.
    lag_->SetFieldValue("LAGERKEY",
                        QStringLiteral("%1%2").arg(store, -10).arg(article, -15).toStdString());
    lag_->SetFieldValue("LAGERORT", location.toStdString());
    lag_->SetFieldValue("LAGERMENGE", quantity);
    ASSERT_EQ(lag_->Insert(), 0) << store.toStdString() << article.toStdString();
  }

  // Builds a new window and drops the previous one, so a reference returned earlier is no longer
  // valid after a second call.
  TLagerdruck& Window() {
    TLagerdruckServices services;
    services.output = output_.get();
    services.panel.capabilities = &printers_;
    // Every printer name gets an empty tray list, so the panel's trays do not depend on the
    // machine running the test.
    services.panel.trays = [](const QString&) { return std::vector<print::TPrinterTray>{}; };
    window_ = std::make_unique<TLagerdruck>(controll_, std::move(services));
    window_->show();
    return *window_;
  }

  // The material names and locations printed last, in their order on the pages.
  QStringList Printed() const {
    // Only names from the two tables are looked for. M9's location Flur is among them, so a record
    // printed without its material would show up as an extra entry.
    QStringList names;
    for (const Material& m : kMaterials) names << QString::fromLatin1(m.name);
    for (const Stock& s : kStock) names << QString::fromLatin1(s.location);
    return print_test::PrintedNames(runs_, names);
  }

  OnePrinter printers_;
  std::unique_ptr<TVAccess> mat_, lag_;
  std::vector<PdfOutput::Run> runs_;
  std::unique_ptr<SettingsOutput> output_;
  std::unique_ptr<TLagerdruck> window_;
};

TEST_F(LagerdruckTest, PrintsEachOrderWithItsMaterialAndStore) {
  struct Case {
    const char* what;
    int order;
    const char *fromStore, *toStore;
    int quantity;
    QStringList expected;
  };
  // In the first case store 120 drops out for want of a material and 099 and 250 lie outside the
  // range, which leaves 100, 150 twice and 200. Choice 0 for the quantity keeps the zero of HalleA
  // and the -2 of Keller, choice 1 drops both, and choice 2 drops only HalleA.
  const Case cases[] = {
      {"store numbers 100 to 200",
       2,
       "100",
       "200",
       0,
       {"Schraube", "HalleB", "Bolzen", "HalleA", "Anker", "Regal", "Schraube", "Keller"}},
      {"locations within store numbers 100 to 200",
       3,
       "100",
       "200",
       0,
       {"Bolzen", "HalleA", "Schraube", "HalleB", "Schraube", "Keller", "Anker", "Regal"}},
      {"more than zero",
       0,
       "",
       "",
       1,
       {"Schraube", "HalleB", "Bolzen", "Dach", "Anker", "Regal", "Zange", "Aussen"}},
      {"not zero",
       0,
       "",
       "",
       2,
       {"Schraube", "HalleB", "Schraube", "Keller", "Bolzen", "Dach", "Anker", "Regal", "Zange",
        "Aussen"}},
      {"each material's stores together, by search key",
       1,
       "",
       "",
       0,
       {"Anker", "Regal", "Bolzen", "HalleA", "Bolzen", "Dach", "Schraube", "HalleB", "Schraube",
        "Keller", "Zange", "Aussen"}},
  };
  TLagerdruck& window = Window();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One window serves all cases, so each case sets all four controls, empty bounds included.
    // Otherwise the range of the case before would still apply.
    window.CBSort()->setCurrentIndex(c.order);
    window.CBLM()->setCurrentIndex(c.quantity);
    window.Edit("vonLAGNr")->setText(QLatin1String(c.fromStore));
    window.Edit("bisLAGNr")->setText(QLatin1String(c.toStore));
    const size_t before = runs_.size();
    window.Drucken();
    ASSERT_EQ(runs_.size(), before + 1) << AllMessages().toStdString();
    EXPECT_FALSE(runs_.back().preview);
    EXPECT_EQ(Printed(), c.expected);
  }
  // A wait cursor set during a run must be gone again after it.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
}

TEST_F(LagerdruckTest, AsksBeforeReadingMoreThanTenThousandRecordsWithoutRange) {
  // Stock without material: read and left out, so the list stays short.
  for (int i = int(std::size(kStock)); i < purchase::kStockAskAbove; ++i)
    AddStock(QStringLiteral("9%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("X%1").arg(i),
             QStringLiteral("Fern"), 1);
  TLagerdruck& window = Window();
  window.Drucken();
  // Exactly 10000 records are still read without a question; the record added next makes it 10001.
  EXPECT_TRUE(Texts(MessageKind::Question).isEmpty());
  ASSERT_EQ(runs_.size(), 1u);

  AddStock(QStringLiteral("99999"), QStringLiteral("X-letzter"), QStringLiteral("Fern"), 1);
  // The answer has to be queued before the call, since the question comes up inside Drucken.
  messages_->QueueAnswer(MessageAnswer::No);
  window.Drucken();
  ASSERT_EQ(Texts(MessageKind::Question).size(), 1);
  EXPECT_TRUE(Texts(MessageKind::Question).front().contains(QStringLiteral("\n10001 Datensätze")));
  EXPECT_EQ(runs_.size(), 1u) << "the answer no prints nothing";

  // A range of the order reads without asking.
  window.Edit("bisMATNr")->setText(QStringLiteral("M2"));
  window.Drucken();
  // The messages add up over the whole test, so a count still at 1 means that no second question
  // came.
  EXPECT_EQ(Texts(MessageKind::Question).size(), 1);
  ASSERT_EQ(runs_.size(), 2u);
  // The upper bound itself belongs to the range: both records of M2 are printed, while m3, M4 and
  // the X articles stay out.
  EXPECT_EQ(Printed(), (QStringList{"Schraube", "HalleB", "Schraube", "Keller", "Bolzen", "HalleA",
                                    "Bolzen", "Dach"}));

  // Without the bound the question returns, this time from the preview, and the answer yes lets it
  // go on.
  window.Edit("bisMATNr")->clear();
  messages_->QueueAnswer(MessageAnswer::Yes);
  window.Anzeigen();
  EXPECT_EQ(Texts(MessageKind::Question).size(), 2);
  ASSERT_EQ(runs_.size(), 3u);
  EXPECT_TRUE(runs_.back().preview);
}

TEST_F(LagerdruckTest, CopiesAndCollationReachThePrint) {
  TLagerdruck& window = Window();
  window.Panel()->ExSpinEdit()->SetValue(3);
  window.Panel()->SortBox()->setChecked(true);
  window.Drucken();
  // The settings are those handed over with the pages, so this checks the way from the panel to
  // the output and not just the controls.
  ASSERT_EQ(output_->printed.size(), 1u);
  EXPECT_EQ(output_->printed.back().Copies, 3);
  EXPECT_TRUE(output_->printed.back().Collate);
}

TEST_F(LagerdruckTest, NothingGoesOutWithoutLayoutOrPassingRecord) {
  TLagerdruck& window = Window();
  window.CBSort()->setCurrentIndex(2);
  // The groups G1 to G3 all sort below X, so no record passes, although the stores themselves have
  // no bound.
  window.Edit("vonGruppe")->setText(QStringLiteral("X"));
  window.Anzeigen();
  EXPECT_TRUE(runs_.empty());
  // The cursor must be restored on the way out without a print as well.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(AllMessages().contains(QStringLiteral("keine Daten"))) << AllMessages().toStdString();

  // The first window is closed before its layout file is removed, and a new one then has to do
  // without the file.
  window_.reset();
  ASSERT_TRUE(QFile::remove(Root() + QStringLiteral("SYSTEM/FORM/Lager.FRL")));
  TLagerdruck& empty = Window();
  empty.Drucken();
  empty.Anzeigen();
  EXPECT_TRUE(runs_.empty());
}

}  // namespace
