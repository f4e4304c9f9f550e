// The catalogue list prints offscreen on real engine files with the default list layouts (and a
// group list made from the wage-kind list): what each of the six dialogs shows, the range it hands
// to the layout chooser, untouched ranges printing every record of their key, a to-text as a
// prefix, the repetition count, the sort switch keeping each pair's texts, the group range, and
// the materials window's start with one article. What prints goes through an output that writes a
// PDF, read back with pdftotext.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Controll.h"
#include "DataDirFixture.h"
#include "MessageService.h"
#include "ReportPdfOutput.h"
#include "VAccess.h"
#include "masterdata/core/CatalogueListMembers.h"
#include "masterdata/lists/CatalogueListDialog.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/WKGetReport.h"
#include "report/forms/SystemPrinters.h"
#include "report/forms/WKGetReportPanel.h"

namespace {

using masterdata::TCatalogueList;
using print_test::PdfOutput;

// ---- The range handed to the chooser

TEST(CatalogueListChoiceTest, StartValuesHandOverAnOpenEnd) {
  // ChooserChoice is tested without a dialog, since it needs just the member description, the
  // range and the count.
  const auto& materials = masterdata::CatalogueListMember(TCatalogueList::Materials);
  const auto& services = masterdata::CatalogueListMember(TCatalogueList::Services);
  const auto& groups = masterdata::CatalogueListMember(TCatalogueList::Groups);
  // The start value of the materials' to-number.
  const QString uuu = QStringLiteral("üüüüüüüüüüüüüüü");
  // Each case gives a range as the dialog holds it and the choice expected from it. An empty text
  // in the choice means an open side. For materials sorted by key 1, "M" to "ü" becomes "M" to "",
  // because "ü" is the start value of that side while "M" was typed.
  const struct {
    const masterdata::TCatalogueListMember* member;
    masterdata::TCatalogueListRange range;
    // Count as requested, before it is brought into the range 1 to 99.
    int repeat;
    masterdata::TCatalogueListChoice choice;
  } cases[] = {
      {&materials, {0, "", uuu}, 1, {0, "", "", 1}},
      {&materials, {1, "A", "ü"}, 2, {1, "", "", 2}},
      // A side that was typed stays as typed; the other one stays open.
      {&materials, {0, "", "12"}, 1, {0, "", "12", 1}},
      {&materials, {1, "M", "ü"}, 1, {1, "M", "", 1}},
      {&materials, {3, "400", "401"}, 1, {3, "400", "401", 1}},
      // The start value of another pair is a typed text here.
      {&materials, {2, "A", "ü"}, 1, {2, "A", "", 1}},
      {&services, {0, "0", "999999999999999"}, 1, {0, "", "", 1}},
      {&services, {1, "A", "Ü"}, 1, {1, "", "Ü", 1}},
      // Only materials repeat; the count stays in its bounds.
      {&services, {0, "1", "2"}, 5, {0, "1", "2", 1}},
      {&materials, {0, "1", "2"}, 0, {0, "1", "2", 1}},
      {&materials, {0, "1", "2"}, 150, {0, "1", "2", 99}},
      // The groups have one key.
      {&groups, {1, "10", "20"}, 1, {0, "10", "20", 1}},
  };
  for (const auto& c : cases) {
    // Names the failing case in the output by class name, key and range, since all cases share the
    // same four checks.
    SCOPED_TRACE(c.member->className.toStdString() + " " + std::to_string(c.range.key) + " " +
                 c.range.from.toStdString() + "/" + c.range.to.toStdString());
    const masterdata::TCatalogueListChoice choice =
        masterdata::ChooserChoice(*c.member, c.range, c.repeat);
    EXPECT_EQ(choice.IndexNumber, c.choice.IndexNumber);
    EXPECT_EQ(choice.SetFrom, c.choice.SetFrom);
    EXPECT_EQ(choice.SetTo, c.choice.SetTo);
    // Materials turn 0 into 1 and 150 into 99, while services asked for 5 still get 1.
    EXPECT_EQ(choice.ItemRepeat, c.choice.ItemRepeat);
  }
}

// ---- The dialogs on real files

// The sample records of every catalogue, each name a word of its own in the lists. The numbers
// sort 11, 12, 120, 12999, 13, A100; the search keys (folded to upper case only for a-z, the
// file's code page beyond) 3M, KABEL, ZANGE, übergang, ÄNDERUNG, ÖLFILTER.
struct Sample {
  // Numbers are text, not integers, so 120 and 12999 sort between 12 and 13. The prefix tests rest
  // on this.
  const char* number;
  const char* key;
  const char* name;
  // The places run backwards against the numbers, so a print in the wrong key order cannot pass by
  // chance. Used for materials only.
  const char* place;
  // The codes differ in the last digit alone, which gives an order unlike the other three. Used
  // for materials only.
  const char* ean;
};
const Sample kSamples[] = {
    {"11", "KABEL", "Anton", "R6", "4000000000003"},
    {"12", "ÄNDERUNG", "Berta", "R5", "4000000000001"},
    {"120", "3M KLEBER", "Caesar", "R4", "4000000000005"},
    {"12999", "übergang", "Dora", "R3", "4000000000002"},
    {"13", "ZANGE", "Emil", "R2", "4000000000006"},
    {"A100", "ÖLFILTER", "Frieda", "R1", "4000000000004"},
};
// Also the word list by which Printed() recognises names in the PDF text. A sample with a new name
// must be added here or it goes unnoticed.
const QStringList kNames = {"Anton", "Berta", "Caesar", "Dora", "Emil", "Frieda"};
// The samples are written in number order, so the name list doubles as the expected order. It must
// stay below kNames, which has to be initialised first.
const QStringList kByNumber = kNames;
// Follows the order of the keys in the file: 3M is Caesar, KABEL Anton, ZANGE Emil, then the
// umlauts with Dora, Berta and Frieda.
const QStringList kByKey = {"Caesar", "Anton", "Emil", "Dora", "Berta", "Frieda"};
const QStringList kByPlace = {"Frieda", "Emil", "Dora", "Caesar", "Berta", "Anton"};
// Last digits 1 to 6 belong to Berta, Dora, Anton, Frieda, Caesar and Emil.
const QStringList kByEan = {"Berta", "Dora", "Anton", "Frieda", "Caesar", "Emil"};

// Where each catalogue keeps the sample's texts.
struct CatalogueFile {
  TCatalogueList list;
  TableId table;
  const char* dictionary;
  // The field names are kept per file because the dictionaries spell them differently, for example
  // M_Konto, G_KONTO and Konto.
  const char* number;
  const char* key;
  const char* name;
};
// The calculation groups are left out, as they have no search key in these tests and are filled
// from kGroups instead.
const CatalogueFile kFiles[] = {
    {TCatalogueList::Materials, kTableMaterial, "MAT_Table", "M_Konto", "Key", "Bezeichn"},
    {TCatalogueList::Services, kTableService, "LEI_Table", "L_Konto", "Key", "Bezeichn"},
    {TCatalogueList::Devices, kTableDevice, "GER_Table", "G_KONTO", "KEY", "BEZEICHN"},
    {TCatalogueList::OutsideServices, kTableOutsideService, "FRM_Table", "F_KONTO", "KEY",
     "BEZEICHN"},
    {TCatalogueList::WageKinds, kTableWageKind, "LHA_Table", "Konto", "Key", "Bezeichn"},
};
// The groups: numbers 10, 20, 30, A1.
const std::pair<const char*, const char*> kGroups[] = {
    {"10", "Anton"}, {"20", "Berta"}, {"30", "Caesar"}, {"A1", "Dora"}};

// Fills every catalogue once per test and hands the dialogs two substitutes: a printer list with
// one fixed device and an output that records each print in runs_. A test shows a dialog, works
// its widgets like a user, and compares the names found in the printed PDF with the expected
// order.
class CatalogueListTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be checked
    // here before the files are used.
    if (HasFatalFailure()) return;
    const QString forms = Root() + QStringLiteral("SYSTEM/FORM/");
    // The dialogs find their layouts in this folder, so it is filled before any dialog is built,
    // and the firm path set next points to the same place.
    ASSERT_TRUE(print::WriteDefaultLayouts(forms).Ok());
    SetFirmPath(9, QStringLiteral("SYSTEM\\FORM\\"));
    // The output appends to runs_ and writes its PDFs below the test's own data folder.
    output_ = std::make_unique<PdfOutput>(Root(), runs_);
    // Replaces the lookup of installed printers, so the result does not depend on the machine. The
    // dialogs with a printer label must show "Laser".
    printers_.source = [] {
      print::TPrinterDevice laser;
      laser.name = QStringLiteral("Laser");
      laser.isDefault = true;
      return std::vector<print::TPrinterDevice>{laser};
    };

    for (const CatalogueFile& file : kFiles) {
      auto view = Open(file.table, file.dictionary);
      for (const Sample& s : kSamples) {
        // The view is reused for all samples, so the previous record's values are cleared before
        // the next is filled in.
        view->Clear();
        view->SetFieldValue(file.number, std::string(s.number));
        view->SetFieldValue(file.key, std::string(s.key));
        view->SetFieldValue(file.name, std::string(s.name));
        // Only the materials file is given a storage place and an EAN here, matching the two extra
        // sort choices of its dialog.
        if (file.list == TCatalogueList::Materials) {
          view->SetFieldValue("LagerPlatz", std::string(s.place));
          view->SetFieldValue("EAN", std::string(s.ean));
        }
        ASSERT_EQ(view->Insert(), 0) << file.dictionary << " " << s.number;
      }
    }
    // Four groups, one of them numbered A1, so that an open range has to reach past the digits.
    auto groups = Open(kTableCalcGroup, "GRP_Table");
    for (const auto& [konto, name] : kGroups) {
      groups->Clear();
      groups->SetFieldValue("Konto", std::string(konto));
      groups->SetFieldValue("Bez1", std::string(name));
      ASSERT_EQ(groups->Insert(), 0) << konto;
    }
  }
  void TearDown() override {
    // The dialog holds pointers to the output and the printers, so it goes before them and before
    // the data files are torn down.
    dialog_.reset();
    output_.reset();
    DataFilesTest::TearDown();
  }

  // A failed open is reported with the collected messages, but the view is returned all the same
  // and the test carries on.
  std::unique_ptr<TVAccess> Open(TableId catalogue, const char* table) {
    auto view = View(table);
    EXPECT_TRUE(controll_.OpenTable(catalogue, *view)) << AllMessages().toStdString();
    return view;
  }

  // Shows the dialog without running it modally, so the test keeps control. The reference is valid
  // until the next Show, which destroys the dialog before it.
  TCatalogueListDialog& Show(TCatalogueList list) {
    dialog_ =
        std::make_unique<TCatalogueListDialog>(controll_, list, nullptr, &printers_, output_.get());
    dialog_->show();
    dialog_->activateWindow();
    // The range fields are worked with focus and key presses, so the window has to be active
    // first.
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
    return *dialog_;
  }

  // Types like a user, so the change signals fire for each character. The field is emptied first
  // because a start text such as 999999999999999 already fills its 15 characters and leaves no
  // room for more.
  static void Type(QLineEdit* edit, const char* text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromUtf8(text));
  }
  // Picks the sort choice by its button id, which is the same number as the key, the range panel
  // and the pair.
  static void Sort(TCatalogueListDialog& dialog, int key) {
    print_test::ClickIndicator(dialog.Sortierung()->button(key));
  }

  // Calls act on the list print once it shows modally; act ends it.
  static void WhenShown(std::function<void(TCatalogueListDialog&)> act) {
    // A modal dialog blocks its caller, so the test's steps have to come from the event loop. This
    // must be called before the dialog is opened; the timer then looks every 5 ms until it finds
    // it.
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
      auto* dialog = qobject_cast<TCatalogueListDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) return;
      // Stopped before act runs, because the clicks in act may serve events and a further tick
      // would start act a second time.
      timer->stop();
      // Deleted later, as the timer is still inside its own signal here.
      timer->deleteLater();
      // act has to close the dialog, otherwise the blocked call in the test would not return.
      act(*dialog);
    });
    timer->start();
  }

  // A button's text with its mnemonic (a tool button shows its action's without).
  static QString TextOf(QAbstractButton* button) {
    auto* tool = qobject_cast<QToolButton*>(button);
    return tool && tool->defaultAction() ? tool->defaultAction()->text() : button->text();
  }

  // The label that names a range field.
  static QLabel* LabelOf(QLineEdit* edit) {
    // Found through the buddy link, which also shows that a label's mnemonic leads to the right
    // field.
    for (QLabel* label : edit->parentWidget()->findChildren<QLabel*>())
      if (label->buddy() == edit) return label;
    return nullptr;
  }

  // The sample names the last run printed, in their order on the pages.
  QStringList Printed() const { return print_test::PrintedNames(runs_, kNames); }

  // Declared before output_, which keeps a reference to it, so it is destroyed after it.
  std::vector<PdfOutput::Run> runs_;
  std::unique_ptr<PdfOutput> output_;
  std::unique_ptr<TCatalogueListDialog> dialog_;
  // Declared after dialog_ and so destroyed before it; the reset in TearDown makes sure that no
  // dialog still points here.
  print::TPrinters printers_;
};

TEST_F(CatalogueListTest, EachMemberShowsItsFilesSortChoicesRangesAndActions) {
  // One sort choice with its two range fields; the place in the pairs list is the key number.
  struct Pair {
    const char* item;
    const char* fromLabel;
    const char* from;
    const char* toLabel;
    const char* to;
    int length;
  };
  // Shared by services, devices, outside services and wage kinds. Materials start with an empty
  // from-text and a row of ü instead.
  const Pair number = {"nach Konto-Nr.", "von Nr.:", "0", "bis Nr.:", "999999999999999", 15};
  const struct {
    TCatalogueList list;
    const char* objectName;
    const char* caption;
    const char* hint;
    const char* layout;
    std::vector<Pair> pairs;
    // Materials and services show the printer, and materials alone offer the repetition count.
    bool printer, repetition;
    const char* heading;  // nullptr: the actions in a bottom panel
  } cases[] = {
      {TCatalogueList::Materials,
       "MATAusgabe",
       "Material drucken",
       "Druckauswahl Material",
       "Artikel.FR4",
       {{"nach Konto-Nr.", "von Nr.:", "", "bis Nr.:", "üüüüüüüüüüüüüüü", 15},
        {"nach Suchbegriff", "von Such.:", "A", "bis Such:", "ü", 30},
        {"nach Lager", "von Lager:", "", "bis Lager:", "ü", 10},
        {"nach EAN - Nr.", "von EAN:", "", "bis EAN:", "ü", 15}},
       true,
       true,
       nullptr},
      {TCatalogueList::Services,
       "LEIAusgabe",
       "Leistungen drucken",
       "Druckauswahl Leistungen",
       "Leistungen.FR5",
       {number, {"nach Suchbegriff", "von Such.:", "A", "bis Such:", "ü", 30}},
       true,
       false,
       nullptr},
      {TCatalogueList::Devices,
       "GERAusgabe",
       "Geräte drucken",
       "Druckauswahl Geräte",
       "Geraete.FR7",
       {number, {"nach Suchbegriff", "von Such.:", "A", "bis Such:", "ü", 30}},
       false,
       false,
       "Geräte"},
      {TCatalogueList::OutsideServices,
       "FRMAusgabe",
       "Fremdleistungen drucken",
       "Druckauswahl Fremdleistungen",
       "Fremdleistungen.FR6",
       {number, {"nach Suchbegriff", "von Such.:", "A", "bis Such:", "Ü", 30}},
       false,
       false,
       "Fremdleistung"},
      {TCatalogueList::WageKinds,
       "LHAAusgabe",
       "Lohnarten drucken",
       "Druckauswahl Lohnarten",
       "Lohnarten.FR8",
       {number, {"nach Suchbegriff", "von Such.:", "", "bis Such:", "ü", 30}},
       false,
       false,
       "Lohnarten"},
      {TCatalogueList::Groups,
       "GRPAusgabe",
       "Kalkulationsgruppen drucken",
       "Druckauswahl",
       "Kalkulationsgruppen.FRG",
       {{"", "von:", "", "bis:", "", 10}},
       false,
       false,
       "Kalkulationsgruppen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.objectName);
    TCatalogueListDialog& dialog = Show(c.list);
    EXPECT_EQ(dialog.objectName(), c.objectName);
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(dialog.toolTip(), QString::fromUtf8(c.hint));
    // The folder holds the default layouts of all the lists, yet each dialog must offer just its
    // own, for example Artikel.FR4 for materials.
    ASSERT_EQ(dialog.ChooserPanel()->FileList()->count(), 1);
    EXPECT_EQ(dialog.ChooserPanel()->FileList()->currentItem()->text(), c.layout);
    // The layout is already loaded when the dialog opens, so printing needs no click in the list
    // first.
    EXPECT_NE(dialog.Chooser().Report(), nullptr);

    // With a single pair there is nothing to sort by, so the groups dialog has no sort box and
    // Sortierung() is null.
    EXPECT_EQ(dialog.Sortierung() != nullptr, c.pairs.size() > 1);
    for (size_t key = 0; key < c.pairs.size(); ++key) {
      SCOPED_TRACE(key);
      const Pair& p = c.pairs[key];
      if (dialog.Sortierung()) {
        EXPECT_EQ(dialog.Sortierung()->button(int(key))->text(), QString::fromUtf8(p.item));
      }
      QLineEdit* from = dialog.FromEdit(int(key));
      QLineEdit* to = dialog.ToEdit(int(key));
      ASSERT_TRUE(from && to);
      QLabel* fromLabel = LabelOf(from);
      QLabel* toLabel = LabelOf(to);
      ASSERT_TRUE(fromLabel && toLabel);
      EXPECT_EQ(fromLabel->text(), QString::fromUtf8(p.fromLabel));
      EXPECT_EQ(toLabel->text(), QString::fromUtf8(p.toLabel));
      EXPECT_EQ(from->text(), QString::fromUtf8(p.from));
      EXPECT_EQ(to->text(), QString::fromUtf8(p.to));
      // The length limits differ per pair, for example 15 for numbers, 30 for search keys and 10
      // for places.
      EXPECT_EQ(from->maxLength(), p.length);
      EXPECT_EQ(to->maxLength(), p.length);
      // Only the number panel shows at the start.
      EXPECT_EQ(dialog.RangePanel(int(key))->isVisible(), key == 0);
    }
    // One past the last key gives null, which proves that the dialog has no more pairs than the
    // table lists.
    EXPECT_EQ(dialog.RangePanel(int(c.pairs.size())), nullptr);
    // Without any click the range is that of pair 0 with its start texts unchanged.
    EXPECT_EQ(dialog.Range().key, 0);
    EXPECT_EQ(dialog.Range().from, QString::fromUtf8(c.pairs[0].from));
    EXPECT_EQ(dialog.Range().to, QString::fromUtf8(c.pairs[0].to));

    EXPECT_EQ(dialog.PrinterLabel() != nullptr, c.printer);
    if (dialog.PrinterLabel()) {
      EXPECT_EQ(dialog.PrinterLabel()->text(), "Laser");
      EXPECT_EQ(dialog.PrinterLabel()->toolTip(), "Laser");
    }
    EXPECT_EQ(dialog.RepeatCount() != nullptr, c.repetition);
    if (QSpinBox* repeat = dialog.RepeatCount()) {
      EXPECT_EQ(repeat->value(), 1);
      EXPECT_EQ(repeat->minimum(), 1);
      EXPECT_EQ(repeat->maximum(), 99);
      EXPECT_EQ(repeat->toolTip(), "Legen Sie fest, wie oft ein Artikel gedruckt wird.");
    }

    // A dialog has either the toolbar with a heading or the bottom panel. Materials and services
    // have the panel, so their Toolbar() is null.
    EXPECT_EQ(dialog.Toolbar() != nullptr, c.heading != nullptr);
    // The three actions exist in both forms; TextOf evens out the difference between tool buttons
    // and plain ones.
    EXPECT_EQ(TextOf(dialog.DruckenButton()), "&Drucken");
    EXPECT_EQ(TextOf(dialog.AnzeigenButton()), "&Anzeigen");
    EXPECT_EQ(TextOf(dialog.BeendenButton()), "Be&enden");
    if (c.heading) {
      auto* title = dialog.Toolbar()->findChild<QLabel*>(QStringLiteral("Listenauswahl"));
      auto* heading = dialog.Toolbar()->findChild<QLabel*>(QStringLiteral("Heading"));
      ASSERT_TRUE(title && heading);
      EXPECT_EQ(title->text(), "Listenauswahl");
      EXPECT_EQ(heading->text(), QString::fromUtf8(c.heading));
      EXPECT_EQ(dialog.DruckenButton()->toolTip(), "Selektierte Liste drucken");
      EXPECT_EQ(dialog.AnzeigenButton()->toolTip(), "Selektierte Liste anzeigen");
      EXPECT_EQ(dialog.BeendenButton()->toolTip(), "Druckauswahl beenden");
    }
  }
  // Checked once at the end, so a message raised by any of the six dialogs fails the test.
  EXPECT_EQ(AllMessages(), "");
}

TEST_F(CatalogueListTest, UntouchedRangesPrintEveryRecordOfTheirKey) {
  // Numbers beginning with a letter, search keys before "A" and past "Ü" in the file's order
  // (a lowercase ü sorts before Ä there) are in.
  const struct {
    TCatalogueList list;
    // Expected names for each key, in key order; the length of the list is the number of prints
    // made.
    std::vector<QStringList> byKey;
  } cases[] = {
      {TCatalogueList::Materials, {kByNumber, kByKey, kByPlace, kByEan}},
      {TCatalogueList::Services, {kByNumber, kByKey}},
      {TCatalogueList::Devices, {kByNumber, kByKey}},
      {TCatalogueList::OutsideServices, {kByNumber, kByKey}},
      {TCatalogueList::WageKinds, {kByNumber, kByKey}},
      {TCatalogueList::Groups, {{"Anton", "Berta", "Caesar", "Dora"}}},
  };
  for (const auto& c : cases) {
    TCatalogueListDialog& dialog = Show(c.list);
    SCOPED_TRACE(dialog.objectName().toStdString());
    for (size_t key = 0; key < c.byKey.size(); ++key) {
      SCOPED_TRACE(key);
      // The groups dialog has no sort buttons, so its single key is printed as it stands.
      if (dialog.Sortierung()) Sort(dialog, int(key));
      EXPECT_EQ(dialog.Range().key, int(key));
      // Emptied before each print, so that the count of 1 below belongs to this click alone.
      runs_.clear();
      QTest::mouseClick(dialog.DruckenButton(), Qt::LeftButton);
      ASSERT_EQ(runs_.size(), 1u) << AllMessages().toStdString();
      EXPECT_FALSE(runs_.back().preview);
      // All six samples have to come out for each key of the five catalogues. A start value such
      // as 999999999999999 used as a real limit would lose A100, and Frieda with it.
      EXPECT_EQ(Printed(), c.byKey[key]);
    }
  }
  EXPECT_EQ(AllMessages(), "");
}

TEST_F(CatalogueListTest, AToTextComparesTheKeysFirstCharactersAndShowingPreviews) {
  TCatalogueListDialog& dialog = Show(TCatalogueList::Materials);
  // Only as many characters as the to-text has are compared, so 12, 120 and 12999 all count as 12.
  // 11 lies before them, while 13 and A100 lie after.
  Type(dialog.ToEdit(0), "12");
  // The from side was not touched and stays open.
  EXPECT_EQ(dialog.Choice().SetFrom, "");
  EXPECT_EQ(dialog.Choice().SetTo, "12");
  QTest::mouseClick(dialog.AnzeigenButton(), Qt::LeftButton);
  ASSERT_EQ(runs_.size(), 1u);
  // The show button goes through the same print as the print button and differs in the preview
  // mark.
  EXPECT_TRUE(runs_.back().preview);
  EXPECT_EQ(Printed(), QStringList({"Anton", "Berta", "Caesar", "Dora"}));

  // The services' number range starts at "0": a typed from-text starts the walk there.
  TCatalogueListDialog& services = Show(TCatalogueList::Services);
  // With 12 on both sides, 11 lies before the start and 13 is past the prefix, which leaves 12,
  // 120 and 12999. The earlier dialog reference is no longer valid at this point.
  Type(services.FromEdit(0), "12");
  Type(services.ToEdit(0), "12");
  QTest::mouseClick(services.DruckenButton(), Qt::LeftButton);
  EXPECT_EQ(Printed(), QStringList({"Berta", "Caesar", "Dora"}));
}

TEST_F(CatalogueListTest, ARepetitionCountPrintsEachArticleThatOftenInARow) {
  TCatalogueListDialog& dialog = Show(TCatalogueList::Materials);
  Type(dialog.FromEdit(0), "12");
  // The limit has three characters, so 12999 is compared as 129 and falls out, while 12 and 120
  // stay in.
  Type(dialog.ToEdit(0), "120");
  dialog.RepeatCount()->setValue(3);
  QTest::mouseClick(dialog.DruckenButton(), Qt::LeftButton);
  // The copies of one article follow each other; the list is not run through three times.
  EXPECT_EQ(Printed(), QStringList({"Berta", "Berta", "Berta", "Caesar", "Caesar", "Caesar"}));
  // The count must also have reached the chooser, not just the spin box.
  EXPECT_EQ(dialog.Chooser().ItemRepeat, 3);
}

TEST_F(CatalogueListTest, SwitchingTheSortChoiceKeepsEachPairsTexts) {
  TCatalogueListDialog& dialog = Show(TCatalogueList::Materials);
  // Each pair is given texts of its own, so a mix-up between the hidden and the shown fields would
  // be noticed.
  Type(dialog.ToEdit(0), "13");
  Sort(dialog, 3);
  Type(dialog.FromEdit(3), "4000000000002");
  Type(dialog.ToEdit(3), "4000000000004");
  // The range now comes from the EAN pair, although the number pair still holds its 13.
  EXPECT_EQ(dialog.Range().key, 3);

  Sort(dialog, 0);
  // Exactly one panel is visible, that of the chosen key.
  for (int key = 0; key < 4; ++key) EXPECT_EQ(dialog.RangePanel(key)->isVisible(), key == 0);
  EXPECT_EQ(dialog.Range().key, 0);
  EXPECT_EQ(dialog.Range().from, "");
  EXPECT_EQ(dialog.Range().to, "13");
  QTest::mouseClick(dialog.DruckenButton(), Qt::LeftButton);
  // The limit 13 keeps out A100 alone, so Frieda does not print.
  EXPECT_EQ(Printed(), QStringList({"Anton", "Berta", "Caesar", "Dora", "Emil"}));

  Sort(dialog, 3);
  EXPECT_TRUE(dialog.RangePanel(3)->isVisible());
  EXPECT_EQ(dialog.Range().from, "4000000000002");
  EXPECT_EQ(dialog.Range().to, "4000000000004");
  QTest::mouseClick(dialog.DruckenButton(), Qt::LeftButton);
  // Codes ending in 2, 3 and 4 in that order, which is neither the order of the numbers nor that
  // of the names.
  EXPECT_EQ(Printed(), QStringList({"Dora", "Anton", "Frieda"}));

  // Choosing the layout again takes the shown pair's texts as they stand.
  dialog.ChooserPanel()->FileList()->setCurrentRow(0);
  QListWidgetItem* item = dialog.ChooserPanel()->FileList()->item(0);
  // A real click on the entry is needed, as setCurrentRow alone does not send the list's click
  // signal.
  QTest::mouseClick(dialog.ChooserPanel()->FileList()->viewport(), Qt::LeftButton, {},
                    dialog.ChooserPanel()->FileList()->visualItemRect(item).center());
  // Loading the layout again must not fall back to key 0 or to the start texts.
  EXPECT_EQ(dialog.Range().key, 3);
  EXPECT_EQ(dialog.Range().from, "4000000000002");
}

TEST_F(CatalogueListTest, TheGroupRangeTakesBothTextsOnAChangeOfEitherField) {
  TCatalogueListDialog& dialog = Show(TCatalogueList::Groups);
  // The from field was not touched, so the range takes its text as it stands beside the new limit.
  Type(dialog.ToEdit(0), "20");
  EXPECT_EQ(dialog.Range().from, "");
  EXPECT_EQ(dialog.Range().to, "20");
  Type(dialog.FromEdit(0), "20");
  EXPECT_EQ(dialog.Range().from, "20");
  // Typing in the from field must leave the 20 in the other one in place.
  EXPECT_EQ(dialog.Range().to, "20");
  Type(dialog.ToEdit(0), "30");
  EXPECT_EQ(dialog.Range().key, 0);
  EXPECT_EQ(dialog.Range().from, "20");
  EXPECT_EQ(dialog.Range().to, "30");
  QTest::mouseClick(dialog.DruckenButton(), Qt::LeftButton);
  // Groups 20 and 30 are both included; 10 lies before them and A1 after.
  EXPECT_EQ(Printed(), QStringList({"Berta", "Caesar"}));
}

TEST_F(CatalogueListTest, TheMaterialsWindowsEntryStartsWithOneArticleAndEndsOnEscape) {
  // The current folder belongs to the whole process, so it is remembered and put back at the end
  // for the tests that follow.
  const QString saved = QDir::currentPath();
  // Starts somewhere other than the root, so that the check after closing can tell whether the
  // dialog changed the folder.
  QDir::setCurrent(QDir::tempPath());
  // Copied out while the dialog is open, because it is gone once the call below returns.
  QString from, to;
  // Set up before the call that opens the dialog, since that call returns only after Escape has
  // closed it.
  WhenShown([&from, &to](TCatalogueListDialog& dialog) {
    from = dialog.FromEdit(0)->text();
    to = dialog.ToEdit(0)->text();
    QTest::mouseClick(dialog.DruckenButton(), Qt::LeftButton);
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  ShowCatalogueListPrint(controll_, nullptr, TCatalogueList::Materials, QStringLiteral("13"),
                         QStringLiteral("13"), &printers_, output_.get());
  EXPECT_EQ(from, "13");
  EXPECT_EQ(to, "13");
  // One article was passed as both ends of the range, so just number 13 is printed.
  EXPECT_EQ(Printed(), QStringList({"Emil"}));
  // Closing goes back to the program's root folder.
  EXPECT_EQ(QDir(QDir::currentPath()).canonicalPath(), QDir(Root()).canonicalPath());
  QDir::setCurrent(saved);
}

TEST_F(CatalogueListTest, TheOtherMembersIgnoreAnArticleRange) {
  QString from;
  WhenShown([&from](TCatalogueListDialog& dialog) {
    from = dialog.FromEdit(0)->text();
    // Ends the dialog without printing, so runs_ must stay empty.
    QTest::mouseClick(dialog.BeendenButton(), Qt::LeftButton);
  });
  ShowCatalogueListPrint(controll_, nullptr, TCatalogueList::Devices, QStringLiteral("13"),
                         QStringLiteral("13"), &printers_, output_.get());
  // The devices dialog keeps its own start value 0 although 13 was passed in.
  EXPECT_EQ(from, "0");
  EXPECT_TRUE(runs_.empty());
}

}  // namespace
