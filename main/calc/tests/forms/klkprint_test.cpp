// The calculation print window on a project built on engine files from the schemas (the print
// tests' project fixture, with the default layouts in the form folder): opening, the options of
// the chosen layout, the runs into a recording report output, PDFs read back with pdftotext, and
// the calculation editor's "Aus&gabe".
#include "calc/forms/KlkPrint.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "ControllKeys.h"
#include "DocPrintFixture.h"
#include "MessageService.h"
#include "OvcFields.h"
#include "VAccess.h"
#include "calc/tests/forms/KalkFormFixture.h"
#include "report/core/ReportOutput.h"
#include "report/core/ReportPainter.h"
#include "report/core/WKGetReport.h"

namespace {

// Lists compared as one text, so that a failure shows them.
std::string Joined(const QStringList& list) {
  return list.join(QStringLiteral(" | ")).toStdString();
}

using calc::CalcPrintMode;
using calc::CalcPrintOption;
using print_test::DocPrintProject;
using print_test::DocProjectShape;

// Keeps every run the window hands over and writes it as a PDF of its own.
class RecordingOutput : public print::TReportOutput {
 public:
  // Holds plain values plus a file name, because the pages themselves arrive by reference and the
  // recorder keeps no copy of them.
  struct Run {
    bool preview = false;
    QString title;
    size_t pages = 0;
    QString pdf;
  };
  // Keeps a reference to the caller's vector, so the vector must outlive the recorder; in the
  // fixture below the results stay readable after the recorder is gone.
  RecordingOutput(QString folder, std::vector<Run>& runs)
      : folder_(std::move(folder)), runs_(runs) {}
  void Preview(const print::TReportPages& pages, const print::TPreviewOptions&) override {
    Keep(pages, true);
  }
  void Print(const print::TReportPages& pages) override { Keep(pages, false); }

 private:
  // The file number comes from the runs kept so far, so it has to be read before push_back: with
  // one run recorded, the next file is run2.pdf. A failed PDF write is reported as a non-fatal
  // failure and the run is still stored, which keeps the tests' run counts meaningful.
  void Keep(const print::TReportPages& pages, bool preview) {
    Run run{preview, pages.title, pages.pages.size(),
            folder_ + QStringLiteral("/run%1.pdf").arg(runs_.size() + 1)};
    QString error;
    EXPECT_TRUE(print::WriteReportPdf(pages, run.pdf, &error)) << error.toStdString();
    runs_.push_back(run);
  }
  QString folder_;
  std::vector<Run>& runs_;
};

// The text of a PDF page by page (pdftotext -layout; pages end in a form feed).
QStringList PdfPages(const QString& file) {
  // If the tool does not finish within a minute, the expectation fails but reading goes on.
  // Without output the split yields one blank piece, which is removed below, so the caller gets an
  // empty list.
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), file, QStringLiteral("-")});
  EXPECT_TRUE(pdftotext.waitForFinished(60000));
  QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\f');
  // The form feed after the last page leaves a blank piece behind: "A\fB\f" splits into A, B and
  // nothing, and the page count must be 2.
  if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

// Owns the project, its scope, the recorder and the window. The window works with raw pointers to
// the project's Controll and to the recorder, so it has to go before either of them; Build and
// TearDown both keep that order.
class KlkPrintTest : public ::testing::Test {
 protected:
  void SetUp() override { Build(DocProjectShape::Offer()); }

  // Tears down from the dependent to the owner before replacing the project: the window first,
  // then the scope that was made from the old project. A derived fixture calls this with its own
  // shape instead of the base SetUp, so the project is built once per test.
  void Build(const DocProjectShape& shape) {
    form_.reset();
    scope_.reset();
    project_ = std::make_unique<DocPrintProject>(shape);
    scope_ = std::make_unique<DocPrintProject::Scope>(*project_);
    runs_.clear();
    output_ = std::make_unique<RecordingOutput>(project_->Folder(), runs_);
  }

  // The project is left to the member destructors, which run after this, so the window and the
  // scope are already gone by then.
  void TearDown() override {
    form_.reset();
    output_.reset();
    scope_.reset();
  }

  // Overwrites Controll and Output in the services passed in and leaves the rest as given, so a
  // test supplies just the extras it needs. Opening is checked with EXPECT because a function that
  // returns a reference cannot use ASSERT. The returned reference is valid until form_ is reset or
  // replaced.
  TKlkPrint& Open(TKlkPrintServices services = {}) {
    services.Controll = &project_->Controll();
    services.Output = output_.get();
    form_ = std::make_unique<TKlkPrint>(std::move(services));
    EXPECT_TRUE(form_->OpenProject(project_->ProjectPosition(), DocPrintProject::kLevel, 0));
    form_->show();
    QApplication::processEvents();
    return *form_;
  }

  QListWidget* Files() const { return form_->findChild<QListWidget*>(QStringLiteral("FileList")); }
  QStringList FileNames() const {
    QStringList names;
    for (int i = 0; i < Files()->count(); ++i) names << Files()->item(i)->text();
    return names;
  }
  // Clicks the layout whose name contains part; false when there is none.
  bool Choose(const QString& part) {
    // The first match in list order wins, so the part has to be specific enough to tell the wanted
    // layout from those listed above it.
    QListWidget* list = Files();
    for (int i = 0; i < list->count(); ++i) {
      if (!list->item(i)->text().contains(part, Qt::CaseInsensitive)) continue;
      // Emitting the signal runs the connected slots directly, without a mouse event; by itself it
      // does not move the list's current row.
      emit list->itemClicked(list->item(i));
      return true;
    }
    return false;
  }
  // Null for TimeFakt and MinPreis, which are number fields with accessors of their own.
  QCheckBox* Box(CalcPrintOption option) const { return form_->Option(option); }
  // The cast to a reference throws std::bad_cast if the current service is not a recording one, so
  // a wrong setup shows up at once.
  RecordingMessageService& Messages() {
    return dynamic_cast<RecordingMessageService&>(CurrentMessageService());
  }
  // Reads the project record by its position, changes one field and writes it back. The asserts
  // leave just this helper, not the calling test. Call it before Open, so that the window sees the
  // new value.
  void SetProjectField(const char* field, const std::string& value) {
    TVAccess fkt("TestFKT");
    fkt.SetTableName("FKT_Table");
    ASSERT_TRUE(project_->Controll().OpenTable(kTableProject, fkt));
    fkt.SetPosition(project_->ProjectPosition());
    ASSERT_EQ(fkt.GetDirect(), 0);
    fkt.SetFieldValue(field, value);
    ASSERT_EQ(fkt.Update(), 0);
  }

  // Declared in order of dependence: members are destroyed in reverse, so the window goes before
  // the recorder, the recorder before the vector it refers to, and the scope before its project.
  std::unique_ptr<DocPrintProject> project_;
  std::unique_ptr<DocPrintProject::Scope> scope_;
  std::vector<RecordingOutput::Run> runs_;
  std::unique_ptr<RecordingOutput> output_;
  std::unique_ptr<TKlkPrint> form_;
};

TEST_F(KlkPrintTest, OpensTheProjectAndLoadsTheFirstLayoutOfTheFormFolder) {
  TKlkPrint& form = Open();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Kalkulation drucken"));
  EXPECT_TRUE(form.Run().Project().open);
  EXPECT_EQ(form.Run().Project().key.trimmed(), QString::fromLatin1(DocPrintProject::kProjectNo));
  EXPECT_EQ(form.Run().Project().level, DocPrintProject::kLevel);

  // The area's layouts from the firm's form folder, the first one loaded and its mode taken.
  const QDir folder(project_->LayoutFile(QString()));
  QStringList onDisk = folder.entryList({QStringLiteral("*.FR9")}, QDir::Files);
  // The window's list is expected in case-insensitive order, while a directory listing may come in
  // another one.
  onDisk.sort(Qt::CaseInsensitive);
  ASSERT_FALSE(onDisk.isEmpty());
  EXPECT_EQ(FileNames(), onDisk);
  EXPECT_EQ(Files()->currentRow(), 0);
  ASSERT_NE(form.Chooser().Report(), nullptr);
  EXPECT_EQ(form.Mode(), calc::CalcPrintLayoutOf(onDisk.front()).mode);

  EXPECT_FALSE(form.PrinterName()->text().isEmpty());
  // No ChoosePositions service was passed, so there is nothing the button could call.
  EXPECT_FALSE(form.PosBaumButton()->isEnabled());
  EXPECT_EQ(form.Progress()->value(), 0);
  EXPECT_DOUBLE_EQ(form.TimeFakt()->AsFloat(), 1.0);
  EXPECT_DOUBLE_EQ(form.MinPreis()->AsFloat(), 0.0);
  EXPECT_TRUE(project_->Messages().isEmpty()) << project_->AllMessages().toStdString();
}

TEST_F(KlkPrintTest, AProjectThatCannotBeReadPrintsNothing) {
  // Built by hand because Open expects the project to open. The first and last members are
  // Controll and Output; the ones between stay empty.
  form_ = std::make_unique<TKlkPrint>(
      TKlkPrintServices{&project_->Controll(), {}, {}, nullptr, output_.get()});
  // A record position far beyond the fixture's project, so the read fails and OpenProject returns
  // false.
  EXPECT_FALSE(form_->OpenProject(project_->ProjectPosition() + 100000, 1, 0));
  form_->show();
  QApplication::processEvents();
  form_->Anzeigen();
  form_->Drucken();
  EXPECT_TRUE(runs_.empty());
  // The comparison is with a list of exactly one entry after both calls, so a second message would
  // fail the test as well.
  EXPECT_EQ(project_->Messages(),
            QStringList{QStringLiteral("Die Reporterstellung ist beendet.\r\nEs wurden keine "
                                       "Daten zur Anzeige gefunden.")});
}

TEST_F(KlkPrintTest, TheOptionsFollowTheChosenLayout) {
  TKlkPrint& form = Open();
  // The names are a copy taken before the loop, so choosing a layout inside it cannot disturb the
  // iteration.
  for (const QString& name : FileNames()) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(Choose(name));
    const calc::CalcPrintLayoutChoice choice = calc::CalcPrintLayoutOf(name);
    EXPECT_EQ(form.Mode(), choice.mode);
    for (int i = 0; i < calc::kCalcPrintOptionCount; ++i) {
      const auto option = CalcPrintOption(i);
      QWidget* control = form.Option(option);
      if (!control)
        control = option == CalcPrintOption::TimeFakt ? form.TimeFakt() : form.MinPreis();
      // isVisibleTo asks whether the control would show if the form did, so the result depends on
      // the layout's choice and not on the state of the window on screen.
      EXPECT_EQ(control->isVisibleTo(&form), choice.Shows(option))
          << control->objectName().toStdString();
    }
    // The layout's choice can force these two boxes one way; where it does not, their state is
    // left unchecked here.
    if (choice.checkPosZeit) EXPECT_TRUE(Box(CalcPrintOption::CBPosZeit)->isChecked());
    if (choice.uncheckStkPreis) EXPECT_FALSE(Box(CalcPrintOption::CBSTKPreis)->isChecked());
  }

  // What the user sets stays through the preparation, which loads the layout again; hidden
  // boxes still act.
  ASSERT_TRUE(Choose(QStringLiteral("MAT")));
  // The layout itself ticks this box. Clearing it afterwards therefore shows whether preparing the
  // report applies the layout's presets a second time and overrides the user.
  ASSERT_TRUE(Box(CalcPrintOption::CBPosZeit)->isChecked());
  Box(CalcPrintOption::CBPosZeit)->setChecked(false);
  Box(CalcPrintOption::CBMat_AltEv)->setChecked(true);
  Box(CalcPrintOption::CBZeit)->setChecked(true);  // hidden in a material list
  // click() also emits clicked, which setChecked() does not, so this box goes the way of a real
  // user action.
  Box(CalcPrintOption::CBLT1)->click();
  form.TimeFakt()->SetAsFloat(1.5);
  ASSERT_NE(form.PrepareReport(), nullptr);
  EXPECT_EQ(form.Mode(), CalcPrintMode::kMaterial);
  EXPECT_FALSE(Box(CalcPrintOption::CBPosZeit)->isChecked());
  // Preparing the report carries the state of the controls over into the run's options, which is
  // what the printing reads; hence the check on both sides, the box and the option.
  const calc::CalcPrintOptions& o = form.Run().options;
  EXPECT_FALSE(o.CBPosZeit);
  EXPECT_TRUE(o.CBMat_AltEv);
  EXPECT_TRUE(o.CBZeit);
  EXPECT_TRUE(o.CBLT1);
  EXPECT_DOUBLE_EQ(o.TimeFakt, 1.5);

  // The parts list's own options stand and fall with it.
  Box(CalcPrintOption::CB2St)->setChecked(true);
  Box(CalcPrintOption::CBSTKPreis)->setChecked(true);
  // Clearing the parent box must untick and hide its two dependents, not just hide them, since a
  // hidden box still acts on the report.
  Box(CalcPrintOption::CBStk)->setChecked(false);
  for (CalcPrintOption option : {CalcPrintOption::CB2St, CalcPrintOption::CBSTKPreis}) {
    EXPECT_FALSE(Box(option)->isChecked());
    EXPECT_FALSE(Box(option)->isVisibleTo(&form));
  }
  // Ticking the parent again brings the dependents back into view but does not restore their
  // earlier ticks.
  Box(CalcPrintOption::CBStk)->setChecked(true);
  for (CalcPrintOption option : {CalcPrintOption::CB2St, CalcPrintOption::CBSTKPreis}) {
    EXPECT_FALSE(Box(option)->isChecked());
    EXPECT_TRUE(Box(option)->isVisibleTo(&form));
  }
}

TEST_F(KlkPrintTest, AnzeigenAndDruckenRunTheReport) {
  TKlkPrint& form = Open();
  QTest::mouseClick(form.AnzeigenButton(), Qt::LeftButton);
  // A fatal check, because the lines below index runs_[0]; the project's messages are printed to
  // tell why no run arrived.
  ASSERT_EQ(runs_.size(), 1u) << project_->AllMessages().toStdString();
  EXPECT_TRUE(runs_[0].preview);
  EXPECT_EQ(runs_[0].title, QStringLiteral("Kalkulation 4711"));
  EXPECT_GT(runs_[0].pages, 0u);
  ASSERT_NE(form.Chooser().Report(), nullptr);
  EXPECT_TRUE(form.Chooser().Report()->Compression);
  // After a run the row cursor stands at the end. The second run below must therefore rewind it,
  // or it would have no rows left to print.
  EXPECT_EQ(form.Run().Row().kind, calc::CalcPrintRow::Kind::kEnd);
  EXPECT_EQ(form.Progress()->value(), 0);

  QTest::mouseClick(form.DruckenButton(), Qt::LeftButton);
  ASSERT_EQ(runs_.size(), 2u);
  EXPECT_FALSE(runs_[1].preview);
  // The same run again from the start: the same pages.
  EXPECT_EQ(runs_[1].pages, runs_[0].pages);
  EXPECT_EQ(form.Progress()->value(), 0);
  EXPECT_TRUE(project_->Messages().isEmpty()) << project_->AllMessages().toStdString();

  QTest::mouseClick(form.BeendenButton(), Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());
  // Closing by the button counts as a rejected dialog, although reports were printed.
  EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(KlkPrintTest, MoreThanTwoNumberingLevelsAskForDottedNumbers) {
  const QString question = calc::kDottedNumberingQuestion;
  // The digits of the pattern stand for the numbering levels: "1122PPPP" has 1 and 2, so no
  // question; "112233PPP" has three levels and "1234PPPI" four, so both ask. Dots are used just
  // when the question is asked and answered with Yes.
  struct Case {
    const char* pattern;
    bool asked;
    MessageAnswer answer;
    bool dotted;
  };
  const Case cases[] = {
      {"1122PPPP", false, MessageAnswer::Yes, false},
      {"112233PPP", true, MessageAnswer::No, false},
      {"112233PPP", true, MessageAnswer::Yes, true},
      {"1234PPPI", true, MessageAnswer::Yes, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    SetProjectField("GAEB_OS", c.pattern);
    TKlkPrint& form = Open();
    Messages().Clear();
    // The answer has to be queued before PrepareReport, which asks the question while it runs.
    // Clearing first keeps messages from opening the window out of the count.
    Messages().QueueAnswer(c.answer);
    print::TWKQuickRep* report = form.PrepareReport();
    ASSERT_NE(report, nullptr);
    const auto& asked = Messages().Messages();
    ASSERT_EQ(asked.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_TRUE(asked[0].question);
      EXPECT_EQ(asked[0].text, question);
    }
    // The decision has to reach both the report and the run's numbering, since each holds its own
    // flag.
    EXPECT_EQ(report->OZWithDots, c.dotted);
    EXPECT_EQ(form.Run().Numbering().dotted, c.dotted);
    // Closes this case's window before the next case rewrites the project record, so that each
    // case starts with a window that has read its own pattern.
    form_.reset();
  }
}

TEST_F(KlkPrintTest, ThePositionTreeMarksItsButtonWhileSomethingIsSelected) {
  QStringList chosen;
  uint32_t asked = 0;
  TKlkPrintServices services;
  // The selection is passed by reference and replaced by the callback. The lambda refers to locals
  // of this test, so the button must not be clicked once they are out of scope.
  services.ChoosePositions = [&](QWidget*, uint32_t projectPos, QStringList& selection) {
    asked = projectPos;
    selection = chosen;
  };
  TKlkPrint& form = Open(services);
  ASSERT_TRUE(form.PosBaumButton()->isEnabled());
  const QColor normal = form.PosBaumButton()->palette().color(QPalette::ButtonText);
  chosen = {QStringLiteral("P;1234")};
  QTest::mouseClick(form.PosBaumButton(), Qt::LeftButton);
  EXPECT_EQ(asked, project_->ProjectPosition());
  EXPECT_EQ(form.Run().selection, chosen);
  EXPECT_TRUE(form.PosBaumButton()->font().bold());
  EXPECT_EQ(form.PosBaumButton()->palette().color(QPalette::ButtonText), QColor(Qt::darkGreen));
  // An empty selection counts as none, so the second click has to take away both the bold font and
  // the green colour.
  chosen.clear();
  QTest::mouseClick(form.PosBaumButton(), Qt::LeftButton);
  EXPECT_TRUE(form.Run().selection.isEmpty());
  EXPECT_FALSE(form.PosBaumButton()->font().bold());
  EXPECT_NE(form.PosBaumButton()->palette().color(QPalette::ButtonText), QColor(Qt::darkGreen));
  EXPECT_EQ(normal, QApplication::palette().color(QPalette::ButtonText));
}

// ---- Printed: two lists of a project of three pages, read back from their PDFs

// What the lines of a printed list hold: the position numbers of the rows in their order, the sum
// rows ("Summe Titel-Nr.: 01", "Summe Los-Nr.: 01") with their amounts, and the pages' texts.
struct PrintedList {
  // positions and amounts run in parallel: index i in both belongs to the same printed row.
  QStringList pages;
  QStringList positions;
  QStringList sums;     // text and amount, "Summe Titel-Nr.: 01 = 4.192,98"
  QStringList amounts;  // per position row: its amount in the column "Gesamt"
};

// totalColumn counts from the right end of the row: 0 is the last word, 1 the one before it. For a
// row of six words and totalColumn 1 the index is 6 - 1 - 1 = 4. Counting from the right is needed
// because the description in the middle has a varying number of words.
PrintedList ReadList(const QString& pdf, int totalColumn) {
  PrintedList list;
  list.pages = PdfPages(pdf);
  static const QRegularExpression row(QStringLiteral("^(\\d{5})\\s"));
  static const QRegularExpression sum(
      QStringLiteral("(Summe (?:Titel|Los)-Nr\\.: \\d+)\\s+(\\S+)$"));
  for (const QString& page : list.pages) {
    for (const QString& line : page.split(u'\n')) {
      // Trimming removes the indentation that the layout mode adds, without which the patterns'
      // anchors at line start and end would not match.
      const QString text = line.trimmed();
      if (const auto m = row.match(text); m.hasMatch()) {
        list.positions << m.captured(1);
        const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")));
        // value() returns an empty text for an index outside the row, so a short row shows up as a
        // difference in the compared lists rather than as a crash.
        list.amounts << words.value(words.size() - 1 - totalColumn);
      } else if (const auto m = sum.match(text); m.hasMatch()) {
        list.sums << m.captured(1) + QStringLiteral(" = ") + m.captured(2);
      }
    }
  }
  return list;
}

QString Money(double value) {
  // Gives the form used on the printed page, for instance 4192.98 as "4.192,98", so amounts can be
  // compared as text.
  return QLocale(QLocale::German).toString(value, 'f', 2);
}

class KlkPrintPdfTest : public KlkPrintTest {
 protected:
  // Three pages of the material list: 60 positions in 4 titles of 2 lots.
  void SetUp() override {
    DocProjectShape shape;
    shape.positions = 60;
    Build(shape);
    // The picture at the end of title 02 belongs to it, as the editor files it.
    TVAccess chain("TestPOS");
    chain.SetTableName("POS_Table");
    ASSERT_TRUE(project_->Controll().OpenTable(kTablePosition, chain));
    TVAccess before("TestPOS2");
    before.SetTableName("POS_Table");
    ASSERT_TRUE(project_->Controll().OpenTable(kTablePosition, before));
    // Two accesses to the same table are needed: chain walks through the records while before
    // jumps to single ones, so the lookup does not disturb the walk.
    for (int16_t status = chain.GetFirst(); status == 0; status = chain.GetNext()) {
      if (chain.FieldText("KZ") != "B") continue;
      // VOR holds the record position of the predecessor; its lot and title numbers are copied to
      // the picture. std::get throws if the field is not an integer.
      before.SetPosition(uint32_t(std::get<int64_t>(chain.FieldValue("VOR"))));
      ASSERT_EQ(before.GetDirect(), 0);
      chain.SetFieldValue("LOSNR", before.FieldText("LOSNR"));
      chain.SetFieldValue("TITELNR", before.FieldText("TITELNR"));
      ASSERT_EQ(chain.Update(), 0);
    }
  }

  // The sum rows as the rows give them: after each title its sum, after each lot its sum; an
  // alternative position adds nothing.
  QStringList ExpectedSums(int level) const {
    QStringList sums;
    double title = 0, lot = 0;
    const std::vector<print_test::DocRow>& rows = project_->Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
      // An alternative position counts as 0 but still takes part in the change of title and lot,
      // so a group that ends with one still gets its sum.
      const double v = rows[i].statDr == 3 ? 0 : rows[i].Total(level);
      title += v;
      lot += v;
      // Looks one row ahead for the group change; the last row closes both groups. With titles 01,
      // 01, 02 and totals 10, 20, 5, the sum 30,00 for 01 follows the second row and 5,00 for 02
      // the third.
      const bool lastOfTitle = i + 1 == rows.size() || rows[i + 1].titleNo != rows[i].titleNo;
      const bool lastOfLot = i + 1 == rows.size() || rows[i + 1].lotNo != rows[i].lotNo;
      // The title's sum comes before the lot's where both end on the same row, which is the order
      // expected in print.
      if (lastOfTitle) {
        sums << QStringLiteral("Summe Titel-Nr.: ") + rows[i].titleNo + QStringLiteral(" = ") +
                    Money(title);
        title = 0;
      }
      if (lastOfLot) {
        sums << QStringLiteral("Summe Los-Nr.: ") + rows[i].lotNo + QStringLiteral(" = ") +
                    Money(lot);
        lot = 0;
      }
    }
    return sums;
  }

  // Prints the layout with lot and title sums into the recording output; the PDF's file.
  QString PrintList(TKlkPrint& form, const char* layout) {
    EXPECT_TRUE(Choose(QString::fromLatin1(layout)));
    // Set after the layout is chosen and before the run, because choosing a layout may change the
    // boxes and the run takes their state as it finds it.
    Box(CalcPrintOption::LosTitelSummeBox)->setChecked(true);
    form.Anzeigen();
    // Expects the first run of the test, so this can be used once per fixture instance.
    EXPECT_EQ(runs_.size(), 1u) << project_->AllMessages().toStdString();
    return runs_.empty() ? QString() : runs_.back().pdf;
  }

  // Page 1 has the full head, every later page the short one with the column captions.
  void ExpectPageHeads(const PrintedList& list, const QString& title) {
    // With a single page the loop below would check nothing, so a list that is too short has to
    // fail here.
    ASSERT_GE(list.pages.size(), 2);
    EXPECT_TRUE(list.pages[0].contains(QStringLiteral("Projekt:")));
    EXPECT_TRUE(list.pages[0].contains(QStringLiteral("Kalkulationsstufe:")));
    for (int i = 1; i < list.pages.size(); ++i) {
      SCOPED_TRACE(i + 1);
      const QString page = list.pages[i];
      // The first line with text after trimming; the captions are then looked for in the two lines
      // that follow it.
      const QString head = page.trimmed().section(u'\n', 0, 0);
      EXPECT_TRUE(head.startsWith(title)) << head.toStdString();
      EXPECT_TRUE(head.contains(QString::fromLatin1(DocPrintProject::kProjectNo)));
      EXPECT_TRUE(head.contains(QStringLiteral("Seite %1").arg(i + 1)));
      EXPECT_TRUE(page.trimmed().section(u'\n', 1, 2).contains(QStringLiteral("Bezeichnung")));
      EXPECT_FALSE(page.contains(QStringLiteral("Projekt:")));
      EXPECT_FALSE(page.contains(QStringLiteral("Kalkulationsstufe:")));
    }
  }
};

TEST_F(KlkPrintPdfTest, TheSummaryPrintsEveryPositionWithItsValuesAndTheSums) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext is missing";
  TKlkPrint& form = Open();
  // In this layout the total is the last column but one.
  const PrintedList list = ReadList(PrintList(form, "_GES"), 1);
  ASSERT_FALSE(list.pages.isEmpty());

  // The material cost per unit of the printed level as the positions hold it.
  std::map<QString, double> materialCost;
  TVAccess positionFile("TestPOS");
  positionFile.SetTableName("POS_Table");
  ASSERT_TRUE(project_->Controll().OpenTable(kTablePosition, positionFile));
  for (int16_t status = positionFile.GetFirst(); status == 0; status = positionFile.GetNext()) {
    const TFieldValue cost = positionFile.FieldValue("NETTO22");
    // A field without a number is skipped; the lookup further down then creates the entry with 0,
    // so such a position adds no material.
    if (const double* value = std::get_if<double>(&cost))
      materialCost[QString::fromStdString(positionFile.FieldText("POSNR")).trimmed()] = *value;
  }

  QStringList positions, amounts;
  double material = 0;
  for (const print_test::DocRow& row : project_->Rows()) {
    positions << row.posNr;
    // Alternative and contingent positions show no values.
    const bool adding = row.statDr != 3 && row.statDr != 7;
    // Positions that do not add still have a row in the list, with 0,00 as their amount, so they
    // must stay in the expected lists.
    amounts << Money(adding ? row.Total(DocPrintProject::kLevel) : 0);
    // Supplements are not summarised.
    if (adding && !row.supplement)
      material += TControllKeys::Round2(row.quantity * materialCost[row.posNr]);
  }
  EXPECT_EQ(Joined(list.positions), Joined(positions));
  EXPECT_EQ(Joined(list.amounts), Joined(amounts));
  EXPECT_EQ(Joined(list.sums), Joined(ExpectedSums(DocPrintProject::kLevel)));
  ExpectPageHeads(list, QStringLiteral("Kalkulation - Übersicht"));

  const QString last = list.pages.back();
  ASSERT_TRUE(last.contains(QStringLiteral("Zusammenfassung")));
  // Needs the word at the start of a line followed by an amount: "  Material   1.234,50" gives
  // "1.234,50", while the word inside other text does not match.
  static const QRegularExpression materialLine(QStringLiteral("\\n\\s*Material\\s+(\\S+)"));
  EXPECT_EQ(materialLine.match(last).captured(1).toStdString(), Money(material).toStdString());
}

TEST_F(KlkPrintPdfTest, TheMaterialListPrintsItsPositionsAndMaterialLinesOnTheEditorsLevel) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "pdftotext is missing";
  // Level 1: the fixture's parts-list lines hold their quantity on level 1 only.
  form_ = std::make_unique<TKlkPrint>(
      TKlkPrintServices{&project_->Controll(), {}, {}, nullptr, output_.get()});
  ASSERT_TRUE(form_->OpenProject(project_->ProjectPosition(), 1, 0));
  form_->show();
  QApplication::processEvents();
  const PrintedList list = ReadList(PrintList(*form_, "Materialliste"), 0);
  ASSERT_FALSE(list.pages.isEmpty());

  // Alternative and contingent positions and percentage positions (no material) stay out, and
  // with them their parts lists; the others are followed by their parts list's material line
  // ("Montage Geselle" is wage): 2,5 per unit.
  QStringList positions, amounts, lines;
  for (const print_test::DocRow& row : project_->Rows()) {
    // These rows are left out entirely, unlike in the summary, where alternative and contingent
    // positions print with 0,00.
    if (row.statDr == 3 || row.statDr == 7 || row.percent) continue;
    positions << row.posNr;
    amounts << Money(row.Total(1));
    // A quantity of 4 gives 4 * 2.5 = 10, so the expected line holds the position number, "10,00"
    // and the material text.
    if (row.partsList)
      lines << row.posNr + QStringLiteral(" ") + Money(row.quantity * 2.5) +
                   QStringLiteral(" MAT-4711 Installationsrohr M20");
  }
  EXPECT_EQ(Joined(list.positions), Joined(positions));
  EXPECT_EQ(Joined(list.amounts), Joined(amounts));
  QStringList printedLines;
  // Remembers the last position number seen and lives outside the page loop, so a material line
  // moved to the next page still counts for its position.
  QString current;
  for (const QString& page : list.pages) {
    for (const QString& raw : page.split(u'\n')) {
      // Collapses the column spacing to single blanks, so the lines can be compared with the
      // expected text word by word.
      const QString line = raw.simplified();
      if (QRegularExpression(QStringLiteral("^\\d{5} ")).match(line).hasMatch())
        current = line.left(5);
      else if (line.contains(QStringLiteral("MAT-4711")))
        printedLines << current + u' ' + line;
      EXPECT_FALSE(line.contains(QStringLiteral("Montage Geselle")));
    }
  }
  EXPECT_EQ(Joined(printedLines), Joined(lines));
  EXPECT_EQ(Joined(list.sums), Joined(ExpectedSums(1)));
  ExpectPageHeads(list, QStringLiteral("Materialliste"));
}

}  // namespace

// ---- The calculation editor's "Aus&gabe"

namespace kalkeditor_test {
namespace {

class KlkPrintFromEditorTest : public KalkFormTest {};

TEST_F(KlkPrintFromEditorTest, AusgabeOpensThePrintOnTheEditorsProjectAndLevel) {
  AddLot("01", "Rohbau");
  AddTitle("01", "1", "Erdarbeiten");
  AddPosition("1");
  SetProject({{"AUFEBENE", int64_t(2)}});
  TKalkForm& form = OpenLoaded();
  auto* button = form.findChild<QToolButton*>(QStringLiteral("TButtonDrucken"));
  ASSERT_TRUE(button->isEnabled());
  bool seen = false;
  // Has to be scheduled before the click: the click opens a modal window and does not return until
  // that closes. The timer fires inside the modal event loop, where the window can be examined.
  QTimer::singleShot(0, [&] {
    auto* print = qobject_cast<TKlkPrint*>(QApplication::activeModalWidget());
    ASSERT_NE(print, nullptr);
    seen = true;
    EXPECT_TRUE(print->Run().Project().open);
    EXPECT_EQ(print->Run().Project().record, projectPos_);
    EXPECT_EQ(print->Run().Project().partialCount, 0);
    EXPECT_EQ(print->Run().Project().level, form.Level());
    // Ends the modal loop, which lets the mouse click below return.
    print->BeendenButton()->click();
  });
  QTest::mouseClick(button, Qt::LeftButton);
  // Shows that the callback really met the print window; without this, a click that opened nothing
  // would pass.
  EXPECT_TRUE(seen);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace kalkeditor_test
