// The price enquiry window and its print offscreen on real engine files with the built-in layout
// written into the form folder: the supplier tree of a project, a project without assignments,
// the collective print one document per supplier (each its own PDF file, read back with
// pdftotext), the preview of one supplier, the long-text rows, the closed-up address, the
// printer page's copies and range, a supplier missing from the addresses, and many suppliers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "ControllTables.h"
#include "DataDirFixture.h"
#include "ReportPdfOutput.h"
#include "SchemaTables.h"
#include "TestSchemas.h"
#include "VAccess.h"
#include "WKClasses.h"
#include "purchase/forms/PAFDrucken.h"
#include "purchase/forms/WKPreisanfrage.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/WKGetReport.h"
#include "report/core/WKLabel.h"
#include "report/forms/SystemPrinters.h"

namespace {

using print_test::PdfWords;

// Records hold the number padded to 10 by LeftJustify. Project, positions and assignments must all
// pad it the same way or they do not find each other.
const QString kProject = QStringLiteral("4711");
// This layout has to be among those that WriteDefaultLayouts puts into the form folder in SetUp.
const QString kLayout = QStringLiteral("Lieferpreisanfrage.FDP");

// Keeps every page set it is handed, and writes it as a PDF for its words.
class CaptureOutput : public print::TReportOutput {
 public:
  // One Run is one document handed to the output, so the number of runs equals the number of
  // enquiries printed or previewed.
  struct Run {
    print::TReportPages pages;
    bool preview = false;
    QString file;
  };
  explicit CaptureOutput(QString folder) : folder_(std::move(folder)) {}
  void Preview(const print::TReportPages& pages, const print::TPreviewOptions&) override {
    Keep(pages, true);
  }
  void Print(const print::TReportPages& pages) override { Keep(pages, false); }
  std::vector<Run> runs;

 private:
  // The file number comes from the runs kept so far: the first is out1.pdf, the second out2.pdf.
  // After runs.clear() the numbering starts at 1 again and earlier files are overwritten.
  void Keep(const print::TReportPages& pages, bool preview) {
    Run run{pages, preview, folder_ + QStringLiteral("out%1.pdf").arg(runs.size() + 1)};
    EXPECT_TRUE(print::WriteReportPdf(pages, run.file));
    runs.push_back(run);
  }
  QString folder_;
};

// A test first adds its records, then calls Window(), which reads the project into the enquiry
// list, and only then Print() or Run(), since both take that list from window_. Records added
// after Window() are not part of what these tests expect.
class PriceEnquiryWindowTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    // An ASSERT in the base SetUp leaves only that function. Without this check the code below
    // would go on with data files that were not set up.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(print::WriteDefaultLayouts(Root() + QStringLiteral("SYSTEM/FORM/")).Ok());
    // The same folder the layouts were just written to, given relative to the data root and with
    // backslashes.
    SetFirmPath(9, QStringLiteral("SYSTEM\\FORM\\"));
    schemas_ = controll_test::TestSchemas();
    // The pairs hold pointers to the members, so the loop creates each view in place and the
    // fixture owns it afterwards.
    for (auto [view, table] : {std::pair{&fkt_, kTableProject},
                               {&pos_, kTablePosition},
                               {&kre_, kTableSupplier},
                               {&paf_, kTablePriceEnquiry}}) {
      *view = std::make_unique<TVAccess>("T" + std::to_string(table));
      (*view)->SetTableName(TControllTables::TableDef(table)->DdfTable);
      ASSERT_TRUE(controll_.OpenTable(table, **view)) << AllMessages().toStdString();
    }
    fkt_->Clear();
    fkt_->SetFieldValue("KEY", TControllKeys::LeftJustify(kProject, 10).toStdString());
    fkt_->SetFieldValue("Bezeichn", std::string("Neubau Halle"));
    ASSERT_EQ(fkt_->Insert(), 0);
    // The position has to be taken while the new record is still current. Windows and print runs
    // are given the project by this position and not by its number.
    projectPos_ = fkt_->Position();
    output_ = std::make_unique<CaptureOutput>(Root());
  }
  // Users go before what they use: the run holds pointers to the views and was made from the
  // window's list, the window comes next, then the views, and last the files under them.
  void TearDown() override {
    run_.reset();
    window_.reset();
    for (auto* view : {&fkt_, &pos_, &kre_, &paf_}) view->reset();
    DataFilesTest::TearDown();
  }

  // Lot, title and position number form the key that Assign repeats, so both helpers must justify
  // them alike. The quantity is fixed at 3, which the tree test later reads from MengeField.
  void AddPosition(const std::string& pos, const std::string& bez) {
    pos_->Clear();
    pos_->SetFieldValue("KZ", std::string("P"));
    pos_->SetFieldValue("Art", std::string("0"));
    pos_->SetFieldValue("KommNr", TControllKeys::LeftJustify(kProject, 10).toStdString());
    pos_->SetFieldValue("LosNr", std::string("01"));
    pos_->SetFieldValue("TitelNr", TControllKeys::JustifyKey("1", 10).toStdString());
    pos_->SetFieldValue("PosNr",
                        TControllKeys::JustifyKey(QString::fromStdString(pos), 10).toStdString());
    pos_->SetFieldValue("Posbez1", bez);
    pos_->SetFieldValue("Menge01", 3.0);
    ASSERT_EQ(pos_->Insert(), 0) << pos;
  }
  // Nothing checks that the position exists. Tests use this to leave an assignment to position 9,
  // for which no position record was added.
  void Assign(const std::string& pos, const std::string& supplier, const std::string& name) {
    paf_->Clear();
    paf_->SetFieldValue("ProjektNr", TControllKeys::LeftJustify(kProject, 10).toStdString());
    paf_->SetFieldValue("LosNr", std::string("01"));
    paf_->SetFieldValue("TitelNr", TControllKeys::JustifyKey("1", 10).toStdString());
    paf_->SetFieldValue("PositionsNr",
                        TControllKeys::JustifyKey(QString::fromStdString(pos), 10).toStdString());
    paf_->SetFieldValue("LieferantNr", supplier);
    paf_->SetFieldValue("LiefName", name);
    ASSERT_EQ(paf_->Insert(), 0) << pos << supplier;
  }
  // The name here goes into the address record, whereas the tree and the supplier list show the
  // one given to Assign: "Holz Meier" here, "70001-Meier" there. An empty salutation is what makes
  // the first address line close up.
  void AddSupplier(const std::string& account, const std::string& anrede, const std::string& name) {
    kre_->Clear();
    kre_->SetFieldValue("KZ", std::string("K"));
    kre_->SetFieldValue("Konto", account);
    kre_->SetFieldValue("Extension", int64_t(0));
    kre_->SetFieldValue("Anrede", anrede);
    kre_->SetFieldValue("Bezeichn", name);
    kre_->SetFieldValue("Strasse", std::string("Hauptstr. 1"));
    kre_->SetFieldValue("Ort", std::string("12345 Musterstadt"));
    ASSERT_EQ(kre_->Insert(), 0) << account;
  }

  // Supplier A (70001, 2 positions, with salutation) and B (70002, 1 position, without).
  void TwoSuppliers() {
    AddPosition("1", "Rohr");
    AddPosition("2", "Muffe");
    AddPosition("3", "Bogen");
    AddSupplier("70001", "Firma", "Holz Meier");
    AddSupplier("70002", "", "Stahl Schulz");
    Assign("1", "70001", "Meier");
    Assign("2", "70001", "Meier");
    Assign("3", "70002", "Schulz");
  }

  // Builds a new set on each call, but the callbacks and pointers all lead back to this fixture,
  // so windows made from it must not outlive the test.
  TWKPreisanfrageServices Services() {
    TWKPreisanfrageServices services;
    services.Controll = &controll_;
    // The schema pointer is used without a check, so a table the window asks for must be in
    // schemas_.
    services.DefineTable = [this](const std::string& table, TBTRVTable& view) {
      DefineTable(*FindTableSchema(schemas_, table), view);
    };
    services.Print.Controll = &controll_;
    services.Print.Output = output_.get();
    services.Print.Printers = &printers_;
    services.Print.PdfPrinter = QStringLiteral("PDFCreator");
    // The name is appended before the count is read, so the first document goes to pdf1.pdf and
    // the second to pdf2.pdf. The suggested names are kept for comparison, without their folder.
    services.Print.AskPdfFile = [this](const QString& suggested) {
      suggested_ << QFileInfo(suggested).fileName();
      return Root() + QStringLiteral("pdf%1.pdf").arg(suggested_.size());
    };
    services.Print.Notify = [this](const QString& text) { notices_ << text; };
    return services;
  }

  // Creates the window anew and loads the project at once. The reference holds until the next call
  // or TearDown, because both destroy the window behind it.
  TWKPreisanfrage& Window() {
    window_ = std::make_unique<TWKPreisanfrage>(Services());
    window_->show();
    EXPECT_TRUE(window_->TakeProjectAt(projectPos_));
    return *window_;
  }

  // Takes the direct children only; positions are read by asking again with a supplier node.
  static QStringList Children(const QStandardItem* item) {
    QStringList texts;
    for (int r = 0; r < item->rowCount(); ++r) texts << item->child(r)->text();
    return texts;
  }

  // The print window on the window's enquiry list.
  std::unique_ptr<TPAFDrucken> Print() {
    // Window() must have been called, since window_ is null until then. The caller owns the print
    // window and keeps it for as long as it checks its fields.
    auto print =
        std::make_unique<TPAFDrucken>(Services().Print, window_->EnquiryList(), projectPos_);
    print->show();
    return print;
  }
  // The ASSERT leaves only this helper. If the name is missing, the test is marked as failed but
  // goes on with the printer chosen before.
  static void ChoosePrinter(TPAFDrucken& print, const QString& name) {
    const int i = print.PrintersBox()->findText(name);
    ASSERT_GE(i, 0) << name.toStdString();
    print.PrintersBox()->setCurrentIndex(i);
  }

  // The run without window on the window's enquiry list; the long-text views stay closed.
  purchase::TEnquiryPrintRun& Run() {
    run_ = std::make_unique<purchase::TEnquiryPrintRun>(
        purchase::TEnquiryPrintViews{fkt_.get(), pos_.get(), kre_.get(), &ptx_, &pxn_},
        window_->EnquiryList());
    // The print window receives the position through its constructor; a bare run needs it set by
    // hand before Prepare.
    run_->ProjectPosition = projectPos_;
    return *run_;
  }

  // Keeps the words in the order they stand in the PDF and keeps repeats, so comparing the result
  // checks sequence and single printing as well as presence.
  static QStringList Among(const QString& file, const QStringList& names) {
    QStringList found;
    for (const QString& word : PdfWords(file))
      if (names.contains(word)) found << word;
    return found;
  }

  std::vector<TableSchema> schemas_;
  std::unique_ptr<TVAccess> fkt_, pos_, kre_, paf_;
  uint32_t projectPos_ = 0;
  std::unique_ptr<CaptureOutput> output_;
  // A fixed list with one printer keeps the tests independent of the machine's own printers. The
  // PDF printer is not in it; its name reaches the print window through PdfPrinter in the
  // services.
  print::TPrinters printers_{[] {
    print::TPrinterDevice laser;
    laser.name = QStringLiteral("Laser");
    laser.isDefault = true;
    return std::vector<print::TPrinterDevice>{laser};
  }};
  QStringList suggested_, notices_;
  std::unique_ptr<TWKPreisanfrage> window_;
  TVAccess ptx_{"PTX"}, pxn_{"PXN"};
  std::unique_ptr<purchase::TEnquiryPrintRun> run_;
};

TEST_F(PriceEnquiryWindowTest, TreeShowsSuppliersAndTheirPositions) {
  TwoSuppliers();
  // Four assignments are stored, but this one finds no position, so the list counts 3 and supplier
  // 70002 shows only "3 Bogen".
  Assign("9", "70002", "Schulz");  // a deleted position
  TWKPreisanfrage& window = Window();
  EXPECT_EQ(window.EnquiryList().Count(), 3);
  const QStandardItem* root = window.TreeModel()->item(0);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->text(), QStringLiteral("Projekt : 4711"));
  EXPECT_EQ(Children(root), (QStringList{"Lieferant:70001-Meier", "Lieferant:70002-Schulz"}));
  EXPECT_EQ(Children(root->child(0)), (QStringList{"1 Rohr", "2 Muffe"}));
  EXPECT_EQ(Children(root->child(1)), (QStringList{"3 Bogen"}));
  EXPECT_TRUE(window.AusgabeButton()->isEnabled());
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty());

  // The second position under the first supplier fills the detail fields. The key is stored
  // justified to 10 places, yet the field shows a plain "2".
  window.ShowNode(root->child(0)->child(1)->index());
  EXPECT_EQ(window.PosNrField()->text(), QStringLiteral("2"));
  EXPECT_EQ(window.MengeField()->text(), QStringLiteral("3"));
  window.ShowNode(root->child(1)->index());  // a supplier node shows nothing new
  EXPECT_EQ(window.PosNrField()->text(), QStringLiteral("2"));

  // Going back drops the project, so output is disabled again and the quantity reads 0 instead of
  // the last position's 3.
  window.BackToSearch();
  EXPECT_FALSE(window.AusgabeButton()->isEnabled());
  EXPECT_EQ(window.MengeField()->text(), QStringLiteral("0"));
}

TEST_F(PriceEnquiryWindowTest, ProjectWithoutAssignmentsSaysSoAndKeepsOutputDisabled) {
  AddPosition("1", "Rohr");
  Assign("9", "70001", "Meier");  // only a vanished position
  TWKPreisanfrage& window = Window();
  // The project node itself still exists; only its supplier nodes are missing, and that also keeps
  // the output button off.
  EXPECT_EQ(window.TreeModel()->item(0)->rowCount(), 0);
  EXPECT_FALSE(window.AusgabeButton()->isEnabled());
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral(
                "Im Projekt \"4711\" sind keine Lieferanten angelegt worden.\r\nSie können im "
                "Erfassen einer Position über die Funktion F6 Lieferanten zuordnen.")});
}

// Each supplier its own PDF file, named by the title; B's first, as the walk goes from the end.
TEST_F(PriceEnquiryWindowTest, CollectivePrintMakesOneFilePerSupplier) {
  TwoSuppliers();
  Window();
  auto print = Print();
  ChoosePrinter(*print, QStringLiteral("PDFCreator"));
  print->PrintAll();
  // Entries are sorted by supplier and walked from the end, so 70002 is asked for before 70001 and
  // becomes pdf1.pdf.
  EXPECT_EQ(suggested_, (QStringList{"Preisanfrage 70002.pdf", "Preisanfrage 70001.pdf"}));
  const QStringList names{"Rohr", "Muffe", "Bogen", "Firma", "Meier", "Schulz"};
  // Each file must hold only its own supplier's words. "Firma" may appear in the second file
  // alone, because 70002 has no salutation.
  EXPECT_EQ(Among(Root() + "pdf1.pdf", names), (QStringList{"Schulz", "Bogen"}));
  EXPECT_EQ(Among(Root() + "pdf2.pdf", names), (QStringList{"Firma", "Meier", "Rohr", "Muffe"}));
  // With the PDF printer chosen the documents go straight to files and the output object is not
  // used.
  EXPECT_TRUE(output_->runs.empty());
  // A run without gaps reports its end in the window's own label. Notify is used when a supplier
  // could not be printed, as the missing-supplier test shows.
  EXPECT_EQ(print->Notice()->text(), QStringLiteral("Sammeldruck beendet!"));
  EXPECT_TRUE(notices_.isEmpty());
}

TEST_F(PriceEnquiryWindowTest, PreviewOffersSuppliersAndShowsOneAlone) {
  TwoSuppliers();
  Window();
  auto print = Print();
  print->ListSuppliers();
  QStringList offered;
  for (int r = 0; r < print->SupplierList()->count(); ++r)
    offered << print->SupplierList()->item(r)->text();
  EXPECT_EQ(offered, (QStringList{"70001-Meier", "70002-Schulz"}));
  // The number is the row in the list ListSuppliers has just filled, so 0 means 70001 and the
  // preview holds Rohr and Muffe but not Bogen.
  print->PreviewSupplier(0);
  ASSERT_EQ(output_->runs.size(), 1u);
  EXPECT_TRUE(output_->runs[0].preview);
  EXPECT_EQ(Among(output_->runs[0].file, {"Rohr", "Muffe", "Bogen"}),
            (QStringList{"Rohr", "Muffe"}));
  // isVisible can be trusted to tell the panel's state here because Print() has shown the window;
  // in a window not shown it would be false anyway.
  EXPECT_FALSE(print->SupplierPanel()->isVisible());
}

// Each supplier once, at its first entry; an entry that names no supplier is not offered.
TEST(EnquirySuppliers, OfferedAtFirstEntryWithoutNoSupplier) {
  TSortList list;
  // The list must be prepared before entries go in, as this sets how it sorts and that it keeps
  // equal texts. Sorted, it holds 70001 at 0 and 1, 70002 at 2 and the entry without supplier at
  // 3.
  purchase::PrepareEnquiryList(list);
  for (const char* text : {"70002-Schulz", "70001-Meier", "Kein Lieferant ", "70001-Meier"})
    list.AddObject(QString::fromLatin1(text), nullptr);
  // The views are left null, so Suppliers() has to work from the list alone.
  purchase::TEnquiryPrintRun run({}, list);
  QStringList offered;
  std::vector<int> first;
  for (const purchase::TOfferedSupplier& s : run.Suppliers()) {
    offered << s.text;
    first.push_back(s.first);
  }
  EXPECT_EQ(offered, (QStringList{"70001-Meier", "70002-Schulz"}));
  // 70002 starts at 2 and not at 1, because the second 70001 entry keeps its place in the list
  // even though it is offered only once.
  EXPECT_EQ(first, (std::vector<int>{0, 2}));
}

// Copies and range reach the printer; "Alle" is every page from the first.
TEST_F(PriceEnquiryWindowTest, PrinterPageSetsCopiesAndRange) {
  TwoSuppliers();
  Window();
  struct Case {
    bool all;
    int copies, from, to;
    int wantFrom, wantTo;
  };
  // In the first case 3 to 5 is entered but must be ignored in favour of 1 to 9999. In the second
  // the entered 2 to 7 has to arrive unchanged.
  for (const Case& c : {Case{true, 2, 3, 5, 1, 9999}, Case{false, 1, 2, 7, 2, 7}}) {
    SCOPED_TRACE(c.all);
    // Both cases share one output object, so the first case's runs must go or the count would be 4
    // instead of 2.
    output_->runs.clear();
    auto print = Print();
    ChoosePrinter(*print, QStringLiteral("Laser"));
    print->Copies()->setValue(c.copies);
    print->FromPage()->setValue(c.from);
    print->ToPage()->setValue(c.to);
    (c.all ? print->AllPages() : print->PageRange())->setChecked(true);
    print->PrintAll();
    ASSERT_EQ(output_->runs.size(), 2u);
    // Each supplier is a document of its own, and the settings have to reach every one of them,
    // not just the first.
    for (const CaptureOutput::Run& run : output_->runs) {
      EXPECT_EQ(run.pages.printerSettings.Copies, c.copies);
      EXPECT_EQ(run.pages.printerSettings.FirstPage, c.wantFrom);
      EXPECT_EQ(run.pages.printerSettings.LastPage, c.wantTo);
    }
  }
}

TEST_F(PriceEnquiryWindowTest, MissingSupplierIsNamedAndOthersPrint) {
  TwoSuppliers();
  AddPosition("5", "Flansch");
  AddPosition("6", "Ventil");
  // 70009 gets two assignments but no address record. Two entries also show that the notice names
  // a missing supplier once and not once per position.
  Assign("5", "70009", "Weg");
  Assign("6", "70009", "Weg");
  Window();
  auto print = Print();
  ChoosePrinter(*print, QStringLiteral("Laser"));
  print->PrintAll();
  // The gap must not stop the walk: 70009 sorts last and is therefore met first, and the other two
  // still print after it.
  EXPECT_EQ(output_->runs.size(), 2u);
  EXPECT_EQ(notices_, QStringList{QStringLiteral("Sammeldruck beendet!\r\nKeine Preisanfrage für "
                                                 "Lieferant 70009: nicht in den Adressen "
                                                 "gefunden.")});
}

TEST_F(PriceEnquiryWindowTest, EverySupplierOfALongListPrints) {
  // Accounts run from 80001 to 80150 with one position each, so every entry of the list is a
  // supplier of its own and must give exactly one document.
  for (int n = 1; n <= 150; ++n) {
    const std::string account = std::to_string(80000 + n);
    AddPosition(std::to_string(n), "Teil");
    AddSupplier(account, "", "Lieferant");
    Assign(std::to_string(n), account, "L" + std::to_string(n));
  }
  Window();
  auto print = Print();
  ChoosePrinter(*print, QStringLiteral("Laser"));
  print->ListSuppliers();
  EXPECT_EQ(print->SupplierList()->count(), 150);
  print->PrintAll();
  EXPECT_EQ(output_->runs.size(), 150u);
  // The walk from the end puts the highest account first, so the titles at both ends show that
  // neither edge of the list was skipped.
  EXPECT_EQ(output_->runs.front().pages.title, QStringLiteral("Preisanfrage 80150"));
  EXPECT_EQ(output_->runs.back().pages.title, QStringLiteral("Preisanfrage 80001"));
}

// The run without window: the band chosen per data step, with and without the long text, and a
// layout that lacks the long-text band.
TEST_F(PriceEnquiryWindowTest, DataStepsFollowLongTextChoice) {
  TwoSuppliers();
  Window();
  print::TWKGetReport chooser(*messages_, &controll_);
  // One run serves all three cases, so Prepare must set it back to the start each time; otherwise
  // NeedData would have nothing left to deliver in the second case.
  purchase::TEnquiryPrintRun& run = Run();
  struct Case {
    bool longText, dropLongTextBand;
    QStringList roles;
  };
  // Supplier 70001 has two positions. Without long text that makes two steps, with it four, and
  // when no band carries the hint "Langtext" it falls back to two even though long text was asked
  // for.
  for (const Case& c : {Case{false, false, {"Position", "Position"}},
                        Case{true, false, {"Position", "Langtext", "Position", "Langtext"}},
                        Case{true, true, {"Position", "Position"}}}) {
    SCOPED_TRACE(c.roles.join(' ').toStdString());
    print::TWKLayoutForm* form = chooser.GetReportFormByName(kLayout);
    ASSERT_NE(form, nullptr);
    // The band stays in the layout and only its hint changes, so the run can no longer find it in
    // its long-text role.
    if (c.dropLongTextBand)
      for (print::TQRBand* band : form->Report()->Bands())
        if (band->Hint == u"Langtext") band->Hint = QStringLiteral("Anderes");
    // Set before Prepare, so that the choice already holds when the run is set up.
    run.WithLongText = c.longText;
    // A: the first entry; the single enquiry walks the whole list and keeps A's entries.
    ASSERT_NE(run.Prepare(*form, 0, false), nullptr);
    // Each successful NeedData installs the band for that step, so the role has to be read before
    // the next call replaces it. The loop ends when the entries of the chosen supplier are used
    // up.
    QStringList roles;
    while (run.NeedData()) roles << run.InstalledRole();
    EXPECT_EQ(roles, c.roles);
  }
}

// Without a salutation the first address line is hidden and the lines below move up by its height.
TEST_F(PriceEnquiryWindowTest, AddressWithoutSalutationClosesUp) {
  TwoSuppliers();
  Window();
  print::TWKGetReport chooser(*messages_, &controll_);
  purchase::TEnquiryPrintRun& run = Run();
  // Maps the data labels by VarName and passes over other components. The pointers belong to the
  // form and are good only as long as it exists.
  auto labels = [](print::TWKLayoutForm& form) {
    std::map<QString, print::TWKDBLabel*> byName;
    for (const auto& c : form.Components())
      if (auto* label = dynamic_cast<print::TWKDBLabel*>(c.get())) byName[label->VarName] = label;
    return byName;
  };
  struct Case {
    int entry;  // 0: A with salutation, 2: B without
    bool firstShown;
  };
  // The sorted list has 70001 at entries 0 and 1 and 70002 at entry 2, so entry 2 is the first one
  // without a salutation.
  for (const Case& c : {Case{0, true}, Case{2, false}}) {
    SCOPED_TRACE(c.entry);
    print::TWKLayoutForm* form = chooser.GetReportFormByName(kLayout);
    ASSERT_NE(form, nullptr);
    auto before = labels(*form);
    // Copied as numbers before Prepare, because Prepare moves the labels of this same form and the
    // pointers in the map would then show the new places.
    const double top1 = before["AdrName1"]->size.top, top2 = before["AdrName2"]->size.top;
    const double height = before["AdrName1"]->size.height;
    const double street = before["AdrStrasse"]->size.top;
    ASSERT_NE(run.Prepare(*form, c.entry, true), nullptr);
    auto after = labels(*form);
    EXPECT_EQ(after["AdrName1"]->Visible, c.firstShown);
    // For 70002 the name takes exactly the place of the hidden salutation; for 70001 it stays
    // where the layout put it.
    EXPECT_DOUBLE_EQ(after["AdrName2"]->size.top, c.firstShown ? top2 : top1);
    // Branche and Postfach are empty for both: hidden, the street moves up by them too.
    EXPECT_FALSE(after["AdrName3"]->Visible);
    // The street moves up by one height per hidden line above it: two for 70001, three for 70002.
    // The height of AdrName1 stands for all of them, so the layout must give these lines the same
    // height.
    EXPECT_DOUBLE_EQ(after["AdrStrasse"]->size.top,
                     street - 2 * height - (c.firstShown ? 0 : height));
  }
}

}  // namespace
