// The ELDANORM 96 window on a data directory: its pages and options, the module's registration,
// a display run from "Datei" that writes nothing, a take-over and a group run started from the
// pages, the group grids (more than 2000 groups, the two-press Delete, Ctrl+Delete from the
// middle), and a cancel during a held run: No goes on, Yes ends it, and the window closes only
// after the job.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <atomic>
#include <memory>
#include <semaphore>
#include <string>

#include "DataDirFixture.h"
#include "EventWait.h"
#include "Hinweis.h"
#include "MessageService.h"
#include "VAccess.h"
#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"
#include "import/forms/DatanormForm.h"
#include "import/forms/ELDA96Form.h"
#include "import/forms/GroupTableEditor.h"
#include "import/forms/ImportModules.h"
#include "import/tests/core/EldanormFixture.h"

namespace {

using elda_test::A;
using elda_test::B;
using elda_test::Rec;

// The account number that SetUp stores, that the stubbed address choice returns and that the
// take-over test expects in LiefNr. The three must agree, or the window is given a supplier that
// has no row.
constexpr char kSupplier[] = "70001";

// The fixture holds one window at a time over controll_. A test calls Form() first, because
// Choose(), Mat() and the others use form_ unchecked. Answers to message boxes are queued in
// messages_ before the click that asks.
class ELDA96FormTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    suppliers_ = View("KRE_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableSupplier, *suppliers_)) << AllMessages().toStdString();
    suppliers_->Clear();
    suppliers_->SetFieldValue("KZ", std::string("K"));
    suppliers_->SetFieldValue("Konto", std::string(kSupplier));
    suppliers_->SetFieldValue("Extension", int64_t(0));
    suppliers_->SetFieldValue("Anrede", std::string("Elektro-Großhandel"));
    suppliers_->SetFieldValue("Bezeichn", std::string("Nord GmbH"));
    suppliers_->SetFieldValue("Ort", std::string("Kiel"));
    ASSERT_EQ(suppliers_->Insert(), 0);
    // The settings are copied, changed and set back, so the other firm settings keep the fixture's
    // values. Both switches are set off here so that the expected prices do not depend on what the
    // fixture chose.
    TControllFirmSettings firm = controll_.FirmSettings();
    firm.Kupferinkl = false;
    firm.Mit_PreisEinh = false;
    controll_.SetFirmSettings(firm);
  }
  // The window goes first, since it works on controll_ through a pointer, then the view opened
  // through controll_. Events still pending are served before the base class takes its part down.
  void TearDown() override {
    form_.reset();
    suppliers_.reset();
    QApplication::processEvents();
    DataFilesTest::TearDown();
  }

  TELDA96_Form& Form() {
    TELDA96FormServices services;
    services.Controll = &controll_;
    services.ChooseAddress = [](QWidget*, char, TVAccess& target, const QString&) {
      target.Clear();
      target.SetFieldValue("Konto", std::string(kSupplier));
      return true;
    };
    // The stub reads file_ when it is called, not when the window is built, so a test may call
    // Form() first and WriteFile() later.
    services.ChooseFile = [this](QWidget*, const QString&, const QString&) { return file_; };
    form_ = std::make_unique<TELDA96_Form>(std::move(services));
    form_->show();
    // Counts every run that ends, display runs included. The count is not reset between runs,
    // which is why the second run of a test is awaited with WaitForEnd(1).
    QObject::connect(&form_->Run(), &elda::TEldaRun::RunEnded, [this] { ++ended_; });
    QApplication::processEvents();
    return *form_;
  }

  // Needs an empty message list, since it expects exactly one message afterwards. The list is
  // cleared at the end so that later counts start from zero. A failed ASSERT leaves only this
  // helper, not the calling test.
  void Choose() {
    messages_->QueueAnswer(MessageAnswer::Yes);
    ASSERT_TRUE(form_->ChooseSupplier());
    // The question is the window's, not the Datanorm window's.
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_EQ(messages_->Messages()[0].caption, QStringLiteral("ELDANORM 96"));
    messages_->Clear();
  }

  // Writes Latin-1 bytes with CR LF, so the lines may hold only Latin-1 characters. The file is
  // flushed and closed when f goes out of scope, so it is complete once the helper returns.
  void WriteFile(const QStringList& lines) {
    QFile f(Root() + "ELDANORM.001");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (const QString& line : lines) f.write(line.toLatin1() + "\r\n");
    file_ = f.fileName();
  }

  // "before" is the number of runs that had already ended: 0 for a test's first run, 1 for its
  // second. Events are served while waiting, because ended_ rises only through the signal.
  bool WaitForEnd(int before) {
    return ServeEventsUntil([&] { return ended_ > before; }, 20000, 10);
  }

  QString Mat(const char* number, const char* field) {
    TVAccess& mat = *form_->View(kTableMaterial);
    mat.Clear();
    mat.SetIndexNumber(0);
    mat.SetFieldValue("M_Konto", std::string(number));
    if (mat.GetEqual() != 0) return QStringLiteral("<none>");
    return QString::fromStdString(mat.FieldText(field)).trimmed();
  }

  // Compares the whole text and ignores the message's kind. Each comparison adds 0 or 1.
  int Warnings(const QString& text) {
    int n = 0;
    for (const auto& m : messages_->Messages()) n += m.text == text;
    return n;
  }

  std::unique_ptr<TVAccess> suppliers_;
  std::unique_ptr<TELDA96_Form> form_;
  QString file_;
  int ended_ = 0;
};

TEST_F(ELDA96FormTest, PagesOptionsAndRegistration) {
  TELDA96_Form& form = Form();
  EXPECT_EQ(form.windowTitle(), "ELDANORM 96");
  QTabWidget* pages = form.Pages();
  ASSERT_EQ(pages->count(), 5);
  EXPECT_EQ(pages->currentIndex(), TELDA96_Form::Einstellungen);
  EXPECT_FALSE(pages->isTabVisible(TELDA96_Form::Datenansicht));
  EXPECT_FALSE(pages->isTabVisible(TELDA96_Form::Importvorgang));
  EXPECT_EQ(form.SupplierLine(1)->text(), "(noch nicht ausgewählt)");
  EXPECT_EQ(form.Choice("cmbArtikelnummer")->currentText(), "Großhändler-Nr. / Artikelnummer");
  EXPECT_EQ(form.Choice("cmbBestellnummer")->currentText(), "EAN Europ. Artikelnummer");
  EXPECT_EQ(form.Choice("cmbSuchbegriff")->currentText(), "Bezeichnungstext");
  EXPECT_TRUE(form.Option("CBDosWin")->isChecked());
  EXPECT_TRUE(form.Option("cbxTypIsBez2")->isChecked());
  EXPECT_FALSE(form.Option("cbCanDelete")->isChecked());
  // isVisible() is true only when the window itself is shown, which Form() has done. The option's
  // visibility follows CBDim, as the next two steps show.
  EXPECT_TRUE(form.Option("cbxPlatzhalterErsetzen")->isVisible());
  form.Option("CBDim")->setChecked(false);
  EXPECT_FALSE(form.Option("cbxPlatzhalterErsetzen")->isVisible());
  EXPECT_FALSE(form.Button("sbutBearbeiten")->isEnabled());
  // The group mode follows the page in front: 'R' on Rabattgruppen and a null character back on
  // Einstellungen. The edit button is disabled on the first page and enabled on the group page.
  pages->setCurrentIndex(TELDA96_Form::Rabattgruppen);
  EXPECT_EQ(form.GroupMode(), u'R');
  EXPECT_TRUE(form.Button("sbutBearbeiten")->isEnabled());
  EXPECT_EQ(form.Button("sbutUebernahme")->toolTip(), "Rabattgruppen einlesen!");
  pages->setCurrentIndex(TELDA96_Form::Einstellungen);
  EXPECT_TRUE(form.GroupMode().isNull());
  Choose();
  EXPECT_TRUE(form.SupplierLine(1)->text().startsWith("70001"));

  TModuleRegistry registry;
  // Only Controll is filled in, so the window must be constructible without the two choosers. The
  // created window has no other owner here, so the unique_ptr deletes it.
  RegisterEldanormModule(registry, [this] {
    TELDA96FormServices services;
    services.Controll = &controll_;
    return services;
  });
  const TModuleWindowFactory* factory = registry.Find(module_ids::ELDA96_Form);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->PlacementSection, "ELDA96");
  std::unique_ptr<QWidget> window(factory->Create());
  ASSERT_NE(qobject_cast<TELDA96_Form*>(window.get()), nullptr);
}

TEST_F(ELDA96FormTest, ADisplayRunShowsTheHeaderAndWritesNothing) {
  TELDA96_Form& form = Form();
  // Each pair is a place in the record and the text put there. The text at 125 of the V record
  // comes back as Version, the text at 15 of the K record as NameErsteller.
  WriteFile({Rec(u'V', {{10, "Infotext Muster"}, {125, "0396"}}), A("K1"),
             Rec(u'K', {{2, "4000001000005"}, {15, "Grosshandel Muster"}}), A("K2")});
  form.Option("CBDosWin")->setChecked(false);
  form.sbutNeuClick();
  ASSERT_TRUE(WaitForEnd(0));
  EXPECT_TRUE(form.Pages()->isTabVisible(TELDA96_Form::Datenansicht));
  EXPECT_EQ(form.Field("Version")->text(), "0396");
  EXPECT_EQ(form.Field("NameErsteller")->text().trimmed(), "Grosshandel Muster");
  EXPECT_TRUE(form.Button("sbutUebernahme")->isEnabled());
  EXPECT_EQ(Mat("K1", "Bezeichn"), "<none>");
  // A file that is gone: only a beep, no run.
  QFile::remove(file_);
  form.sbutUebernahmeClick();
  EXPECT_FALSE(form.Run().Active());
}

TEST_F(ELDA96FormTest, ATakeOverFromTheWindow) {
  TELDA96_Form& form = Form();
  // The last article has no number. It must not stop the run, only leave one line in the info box.
  // The price text "1000" of the B record is stored as Verkauf 10.
  WriteFile({A("K1"), B("W01", "01", u'1', u'1', "1000", ""), A("")});
  form.Option("CBDosWin")->setChecked(false);
  form.sbutNeuClick();
  ASSERT_TRUE(WaitForEnd(0));
  form.Option("CBDataRead")->setChecked(true);
  // Choose() was not called in this test, so the take-over itself asks about the supplier. The
  // answer has to be waiting before the click.
  messages_->QueueAnswer(MessageAnswer::Yes);  // the supplier
  form.sbutUebernahmeClick();
  EXPECT_EQ(form.Pages()->currentIndex(), TELDA96_Form::Importvorgang);
  // Refused while it works: its end reaches the window only through the event loop.
  form.sbutNeuClick();
  EXPECT_EQ(Warnings("Datenübernahme in Arbeit!"), 1);
  ASSERT_TRUE(WaitForEnd(1));
  // Taken over once; "Datei" chooses the file again.
  EXPECT_FALSE(form.Button("sbutUebernahme")->isEnabled());
  EXPECT_EQ(Mat("K1", "Verkauf"), "10");
  EXPECT_EQ(Mat("K1", "LiefNr"), kSupplier);
  EXPECT_EQ(form.Field("ArtikelNr")->text(), "K1");
  EXPECT_EQ(form.ProgressText()->text(), "Die Datenübernahme ist abgeschlossen.");
  EXPECT_TRUE(form.Info()->isVisible());
  EXPECT_EQ(form.Info()->InfoBox->toPlainText(), "Keine ArtikelNr. angegeben");
}

TEST_F(ELDA96FormTest, GroupsReadAndEdited) {
  TELDA96_Form& form = Form();
  Choose();
  QStringList lines;
  // The groups run from "0000" to "2099", padded to four digits. The blank group added after them
  // must be left out, so 2100 are expected and not 2101.
  for (int i = 0; i < 2100; ++i)
    lines << Rec(u'S', {{2, QStringLiteral("%1").arg(i, 4, 10, QChar(u'0'))}});
  lines << Rec(u'S', {{2, "    "}});
  WriteFile(lines);
  form.Pages()->setCurrentIndex(TELDA96_Form::Warengruppen);
  form.sbutNeuClick();
  ASSERT_TRUE(WaitForEnd(0));
  // The page in front decides the group mode, so Warengruppen is selected again right before the
  // take-over, whichever page the display run left in front.
  form.Pages()->setCurrentIndex(TELDA96_Form::Warengruppen);
  form.sbutUebernahmeClick();
  ASSERT_TRUE(WaitForEnd(1));
  form.sbutBearbeitenClick();
  dnorm::TProductGroupModel& products = *form.ProductModel();
  ASSERT_EQ(products.Count(), 2100);

  // Del on a row with data marks it; the second Del deletes it.
  QTableView* table = form.ProductTable();
  table->setCurrentIndex(products.index(5, 0));
  form.ProductEditor()->KeyPressed(Qt::Key_Delete, false);
  EXPECT_EQ(products.MarkedRow(), 5);
  EXPECT_EQ(products.Count(), 2100);
  form.ProductEditor()->KeyPressed(Qt::Key_Delete, false);
  EXPECT_EQ(products.Count(), 2099);
  // Row 5 held "0005". After the deletion the next group, "0006", moves up into that row.
  EXPECT_EQ(products.Rows()[5].konto, "0006");

  // Ctrl+Del from the middle: No keeps everything, Yes deletes all the supplier's groups.
  table->setCurrentIndex(products.index(1000, 0));
  messages_->QueueAnswer(MessageAnswer::No);
  form.ProductEditor()->KeyPressed(Qt::Key_Delete, true);
  EXPECT_EQ(products.MarkedRow(), 1000);
  messages_->QueueAnswer(MessageAnswer::Yes);
  form.ProductEditor()->KeyPressed(Qt::Key_Delete, true);
  form.sbutBearbeitenClick();
  EXPECT_EQ(products.Count(), 0);
  EXPECT_TRUE(form.Groups().LoadProductGroups().empty());
}

TEST_F(ELDA96FormTest, ACancelGoesOnWithNoAndEndsWithYesAfterTheJob) {
  TELDA96_Form& form = Form();
  Choose();
  QStringList lines;
  for (int i = 0; i < 40; ++i) lines << A(QStringLiteral("C%1").arg(i));
  WriteFile(lines);
  form.Option("CBDosWin")->setChecked(false);
  form.sbutNeuClick();
  ASSERT_TRUE(WaitForEnd(0));
  // The job's thread releases "reached" when it stops at a line, and the test releases "release"
  // to let it go on. The job therefore stands still while the test presses cancel, with no timing
  // involved.
  std::binary_semaphore reached{0}, release{0};
  // Atomic because the test changes it while the job's thread reads it.
  std::atomic<int> holdAt{3};
  // Set after the display run has ended, so only the take-over is held.
  form.Run().AfterLine = [&](int line) {
    if (line == holdAt) {
      reached.release();
      release.acquire();
    }
  };
  form.sbutUebernahmeClick();
  reached.acquire();
  messages_->QueueAnswer(MessageAnswer::No);
  form.AbbruchButtonClick();
  EXPECT_FALSE(form.Run().Cancelled());
  holdAt = 10;
  release.release();
  reached.acquire();
  messages_->QueueAnswer(MessageAnswer::Yes);
  form.AbbruchButtonClick();
  EXPECT_TRUE(form.Run().Cancelled());
  EXPECT_EQ(form.ProgressText()->text(),
            "Die Datenübernahme wurde durch den Anwender abgebrochen.");
  // The job has not returned: the window stays.
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(Warnings("Datenübernahme in Arbeit!"), 1);
  // The one ended run is the display run. The cancelled one counts only after it is released and
  // its end has been served.
  EXPECT_EQ(ended_, 1);
  release.release();
  ASSERT_TRUE(WaitForEnd(1));
  EXPECT_FALSE(form.Run().FileOpen());
  EXPECT_EQ(Mat("C5", "Bezeichn"), "Kabel");
  EXPECT_EQ(Mat("C30", "Bezeichn"), "<none>");
  EXPECT_FALSE(form.Button("sbutUebernahme")->isEnabled());
  EXPECT_TRUE(form.close());
}

}  // namespace
