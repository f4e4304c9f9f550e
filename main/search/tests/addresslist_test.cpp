// The address list prints offscreen on real engine files with the default list layouts: each
// kind's default account range, the town range, the range a sort switch takes from its panel, the
// customers' turnover and remark filters, the preview, and the texts that differ by kind. What
// prints goes through an output that writes a PDF, read back with pdftotext.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Controll.h"
#include "DataDirFixture.h"
#include "MessageService.h"
#include "ReportPdfOutput.h"
#include "VAccess.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/WKGetReport.h"
#include "report/forms/WKGetReportPanel.h"
#include "search/forms/AddressListPrints.h"

namespace {

using Fields = std::vector<std::pair<const char*, const char*>>;

using print_test::PdfOutput;

// The names of the sample addresses, each a word of its own in the lists.
const QStringList kNames = {"Anton",  "Berta",  "Caesar",   "Dora", "Emil",
                            "Frieda", "Gustav", "Heinrich", "Ida",  "Julius"};

class AddressListTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(print::WriteDefaultLayouts(Root() + QStringLiteral("SYSTEM/FORM")).Ok());
    SetFirmPath(9, QStringLiteral("SYSTEM\\FORM\\"));
    output_ = std::make_unique<PdfOutput>(Root(), runs_);

    // Customers: account, search term, town, turnover and remarks.
    const struct {
      const char* konto;
      const char* key;
      const char* name;
      const char* ort;
      double umsatz;
      const char* bemerkung;
      const char* bemerkung1;
    } customers[] = {
        {"09999", "ANTON", "Anton", "80000 München", 500, "", ""},
        {"10000", "BERTA", "Berta", "79999 Vorort", 2000, "Stammkunde", ""},
        {"45000", "CAESAR", "Caesar", "89999 Ulm", 8000, "", ""},
        {"69999", "DORA", "Dora", "90000 Nürnberg", 3000, "", "Barzahler"},
        {"70000", "EMIL", "Emil", "85000 Freising", 0, "", ""},
    };
    for (const auto& c : customers) {
      auto view = Open(kTableCustomer, "DEB_Table");
      view->Clear();
      view->SetFieldValue("KZ", std::string("D"));
      const Fields fields = {{"Konto", c.konto},         {"Key", c.key},
                             {"Bezeichn", c.name},       {"Ort", c.ort},
                             {"Bemerkung", c.bemerkung}, {"Bemerkung1", c.bemerkung1}};
      for (const auto& [field, value] : fields) view->SetFieldValue(field, std::string(value));
      view->SetFieldValue("Umsatz", c.umsatz);
      ASSERT_EQ(view->Insert(), 0) << c.konto;
    }
    Add(kTableSupplier, "KRE_Table", "K",
        {{"69999", "Frieda"}, {"70000", "Gustav"}, {"99999", "Heinrich"}});
    Add(kTableStaff, "PER_Table", "P", {{"0001", "Ida"}, {"9999", "Julius"}});
  }
  void TearDown() override {
    dialog_.reset();
    output_.reset();
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> Open(TableId catalogue, const char* table) {
    auto view = View(table);
    EXPECT_TRUE(controll_.OpenTable(catalogue, *view)) << AllMessages().toStdString();
    return view;
  }

  void Add(TableId catalogue, const char* table, const char* kind,
           const std::vector<std::pair<const char*, const char*>>& accounts) {
    auto view = Open(catalogue, table);
    for (const auto& [konto, name] : accounts) {
      view->Clear();
      view->SetFieldValue("KZ", std::string(kind));
      view->SetFieldValue("Konto", std::string(konto));
      view->SetFieldValue("Key", QString::fromUtf8(name).toUpper().toStdString());
      view->SetFieldValue("Bezeichn", std::string(name));
      ASSERT_EQ(view->Insert(), 0) << konto;
    }
  }

  TAddressListPrint& Show(QChar kind) {
    if (kind == u'D')
      dialog_ = std::make_unique<TKdAusgabe>(controll_, nullptr, nullptr, output_.get());
    else if (kind == u'K')
      dialog_ = std::make_unique<TKreAusgabe>(controll_, nullptr, nullptr, output_.get());
    else
      dialog_ = std::make_unique<TPerAusgabe>(controll_, nullptr, nullptr, output_.get());
    dialog_->show();
    dialog_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
    return *dialog_;
  }

  static void Type(QLineEdit* edit, const char* text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromUtf8(text));
  }
  static void Sort(TAddressListPrint& dialog, int key) {
    print_test::ClickIndicator(dialog.RadioGroup1()->button(key));
  }

  // The sample names the last run printed, in their order on the pages.
  QStringList Printed() const { return print_test::PrintedNames(runs_, kNames); }

  std::vector<PdfOutput::Run> runs_;
  std::unique_ptr<PdfOutput> output_;
  std::unique_ptr<TAddressListPrint> dialog_;
};

TEST_F(AddressListTest, PrintingAtOnceListsTheKindsDefaultAccountRange) {
  const struct {
    QChar kind;
    const char* layout;
    QStringList names;
  } cases[] = {
      // Anton lies below the range, Emil above it, Frieda is a supplier with a customer's number.
      {u'D', "Kunden.FR1", {"Berta", "Caesar", "Dora"}},
      {u'K', "Lieferanten.FR2", {"Gustav", "Heinrich"}},
      {u'P', "Personal.FR3", {"Ida", "Julius"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QString(c.kind).toStdString());
    runs_.clear();
    TAddressListPrint& dialog = Show(c.kind);
    ASSERT_EQ(dialog.WKGetReport1()->FileList()->count(), 1);
    EXPECT_EQ(dialog.WKGetReport1()->FileList()->currentItem()->text(), c.layout);
    QTest::mouseClick(dialog.DruckenButton(), Qt::LeftButton);
    ASSERT_EQ(runs_.size(), 1u);
    EXPECT_FALSE(runs_.back().preview);
    EXPECT_EQ(Printed(), c.names);
  }
}

TEST_F(AddressListTest, TheTownRangeSelectsByPostalCode) {
  TAddressListPrint& dialog = Show(u'D');
  Sort(dialog, 3);
  Type(dialog.Edit(5), "80000");
  Type(dialog.Edit(6), "89999");
  QTest::mouseClick(dialog.DruckenButton(), Qt::LeftButton);
  // In town order; the account range of the first panel does not hold here.
  EXPECT_EQ(Printed(), QStringList({"Anton", "Emil", "Caesar"}));
}

TEST_F(AddressListTest, ASortSwitchShowsItsPanelAndTakesItsRangeAsItStands) {
  TAddressListPrint& dialog = Show(u'D');
  // Item, the one visible panel, whether the turnover edits show.
  const struct {
    int key;
    int panel;
    bool turnover;
  } panels[] = {{1, 2, false}, {2, 4, false}, {3, 3, false}, {0, 1, true}};
  for (const auto& p : panels) {
    SCOPED_TRACE(p.key);
    Sort(dialog, p.key);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(dialog.Panel(n)->isVisible(), n == p.panel) << n;
    EXPECT_EQ(dialog.Edit(11)->isVisible(), p.turnover);
    EXPECT_EQ(dialog.Choice().IndexNumber, p.key);
  }

  Sort(dialog, 1);
  Type(dialog.Edit(3), "C");
  Type(dialog.Edit(4), "D");
  Sort(dialog, 3);
  EXPECT_EQ(dialog.Choice().SetFrom, "00000");
  EXPECT_EQ(dialog.Choice().SetTo, "999999");
  Sort(dialog, 1);
  EXPECT_EQ(dialog.Choice().SetFrom, "C");
  EXPECT_EQ(dialog.Choice().SetTo, "D");
  QTest::mouseClick(dialog.DruckenButton(), Qt::LeftButton);
  EXPECT_EQ(Printed(), QStringList({"Caesar", "Dora"}));
}

TEST_F(AddressListTest, CustomerListsFilterByTurnoverAndRemarks) {
  const struct {
    const char* from2;
    const char* to2;
    const char* bemVon;
    const char* bemBis;
    QStringList names;
  } cases[] = {
      {"1000", "5000", "", "", {"Berta", "Dora"}},
      // No upper bound: up to 99999999.
      {"2500", "", "", "", {"Caesar", "Dora"}},
      // Remarks compare without regard to case.
      {"", "", "stamm", "", {"Berta"}},
      {"", "", "", "BAR", {"Dora"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from2) + "/" + c.to2 + "/" + c.bemVon + "/" + c.bemBis);
    TAddressListPrint& dialog = Show(u'D');
    Type(dialog.Edit(11), c.from2);
    Type(dialog.Edit(12), c.to2);
    Type(dialog.BemVON(), c.bemVon);
    Type(dialog.BemBIS(), c.bemBis);
    EXPECT_EQ(dialog.Choice().IndexNumber, 0);
    QTest::mouseClick(dialog.DruckenButton(), Qt::LeftButton);
    EXPECT_EQ(Printed(), c.names);
  }
}

TEST_F(AddressListTest, ShowingPreviewsTheListCompressed) {
  TAddressListPrint& dialog = Show(u'K');
  QTest::mouseClick(dialog.AnzeigenButton(), Qt::LeftButton);
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_TRUE(runs_.back().preview);
  EXPECT_TRUE(runs_.back().options.showSave);
  EXPECT_FALSE(runs_.back().options.showOpen);
  ASSERT_NE(dialog.Chooser().Report(), nullptr);
  EXPECT_TRUE(dialog.Chooser().Report()->Compression);
  EXPECT_EQ(Printed(), QStringList({"Gustav", "Heinrich"}));
}

TEST_F(AddressListTest, TheKindsTextsAndInputLengths) {
  const struct {
    QChar kind;
    const char* title;
    const char* streetItem;
    const char* streetLabel;
    const char* from;
    const char* to;
    int accountLength, textLength, townLength;
    bool customer;
  } cases[] = {
      {u'D', "Kunden", "nach Straße", "Staße", "10000", "69999", 8, 30, 7, true},
      {u'K', "Lieferanten", "nach Strasse", "Straße", "70000", "99999", 32767, 32767, 32767, false},
      {u'P', "Personal", "nach Strasse", "Straße", "0000", "9999", 8, 30, 7, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    TAddressListPrint& dialog = Show(c.kind);
    EXPECT_EQ(dialog.windowTitle(), "Drucken");
    EXPECT_EQ(dialog.Label8()->text(), c.title);
    EXPECT_EQ(dialog.RadioGroup1()->button(2)->text(), QString::fromUtf8(c.streetItem));
    EXPECT_EQ(dialog.PanelLabel(4)->text(), QString::fromUtf8(c.streetLabel));
    EXPECT_EQ(dialog.Edit(1)->text(), c.from);
    EXPECT_EQ(dialog.Edit(2)->text(), c.to);
    EXPECT_EQ(dialog.Choice().SetFrom, c.from);
    EXPECT_EQ(dialog.Choice().SetTo, c.to);
    EXPECT_EQ(dialog.Edit(1)->maxLength(), c.accountLength);
    EXPECT_EQ(dialog.Edit(3)->maxLength(), c.textLength);
    EXPECT_EQ(dialog.Edit(7)->maxLength(), c.textLength);
    EXPECT_EQ(dialog.Edit(5)->maxLength(), c.townLength);
    EXPECT_EQ(dialog.Edit(11) != nullptr, c.customer);
    EXPECT_EQ(dialog.BemVON() != nullptr, c.customer);
    EXPECT_FALSE(dialog.LabAktDrucker()->text().isEmpty());
    EXPECT_EQ(dialog.LabAktDrucker()->toolTip(), dialog.LabAktDrucker()->text());
  }
}

TEST_F(AddressListTest, TheAddressWindowsEntryShowsTheKindsDialogUntilEscape) {
  EXPECT_FALSE(ShowAddressListPrint(controll_, nullptr, u'X'));

  const QString saved = QDir::currentPath();
  QDir::setCurrent(QDir::tempPath());
  QString shown;
  auto* timer = new QTimer(qApp);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, &shown] {
    auto* dialog = qobject_cast<TAddressListPrint*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    shown = QString::fromUtf8(dialog->metaObject()->className());
    QTest::mouseClick(dialog->DruckenButton(), Qt::LeftButton);
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  timer->start();
  EXPECT_TRUE(ShowAddressListPrint(controll_, nullptr, u'P', nullptr, output_.get()));
  EXPECT_EQ(shown, "TPerAusgabe");
  EXPECT_EQ(Printed(), QStringList({"Ida", "Julius"}));
  // Closing goes back to the program's root folder.
  EXPECT_EQ(QDir(QDir::currentPath()).canonicalPath(), QDir(Root()).canonicalPath());
  QDir::setCurrent(saved);
}

}  // namespace
