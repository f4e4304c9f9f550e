// The overview's result pages offscreen on real engine files: the computations from their
// buttons, the grids they fill, the popup menu's layout files, preview and files (read back), and
// the print dialog " Ausgabe" sets up.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeView>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "IniFile.h"
#include "ReportPdfOutput.h"
#include "WKDateEdit.h"
#include "WKSpinEdit.h"
#include "projects/forms/ProjAuswDruck.h"
#include "projects/forms/ProjektviewAccrualPage.h"
#include "projects/forms/ProjektviewEvaluationPage.h"
#include "projects/tests/OverviewEvalFixture.h"
#include "report/core/ReportOutput.h"

namespace {

using projects::OverviewField;
using projects::OverviewRow;
using projects_test::Day;
using projects_test::Position;
using F = OverviewField;

// One request for a file name as a page made it. Requests to open a file leave suffix and proposed
// empty.
struct AskedFile {
  QString caption, folder, filter, suffix, proposed;
};

// The rows of an HTML file the report layer wrote: the cells' texts, blanks for empty ones.
std::vector<QStringList> HtmlRows(const QString& file) {
  QFile f(file);
  // A function that returns a value can't use ASSERT. A file that doesn't open gives no rows, so
  // callers check the row count before they index.
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
  const QString html = QString::fromLatin1(f.readAll());
  std::vector<QStringList> rows;
  // The patterns match upper-case tags without attributes, and a dot doesn't match a line break,
  // so a row has to stand on one line of the file. The lazy match ends each row at its own closing
  // tag.
  static const QRegularExpression row(QStringLiteral("<TR>(.*?)</TR>"));
  static const QRegularExpression cell(QStringLiteral("<TD>(.*?)</TD>"));
  static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  for (auto r = row.globalMatch(html); r.hasNext();) {
    QStringList cells;
    const QString inner = r.next().captured(1);
    for (auto c = cell.globalMatch(inner); c.hasNext();)
      cells << c.next().captured(1).remove(tag).replace(QStringLiteral("&nbsp;"), QString());
    // Empty cells stay in the list as empty strings, so an index into a row is the column's index
    // in the grid.
    rows.push_back(cells);
  }
  return rows;
}

// The cells of an Excel file the report layer wrote: numbers as numbers, labels as texts.
struct XlsCell {
  // Tells which of the two members below holds the cell's content.
  bool number = false;
  double value = 0;
  QString text;
};
// Walks the file record by record, each with a type, a length and its data, and collects the
// number and label cells. The key is row and column, both counted from 0.
std::map<std::pair<int, int>, XlsCell> XlsCells(const QString& file) {
  QFile f(file);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  std::map<std::pair<int, int>, XlsCell> cells;
  // Reads two bytes with the low one first: 2C 01 gives 300. The casts to uint8_t matter because
  // char may be signed, and a byte from 80 up would otherwise turn negative and spoil the sum.
  const auto u16 = [&](qsizetype at) {
    return int(uint8_t(bytes[at])) | int(uint8_t(bytes[at + 1])) << 8;
  };
  // Each pass moves on by at least the four bytes of the header, so the loop ends even when a
  // record has length 0.
  for (qsizetype at = 0; at + 4 <= bytes.size();) {
    const int type = u16(at);
    const int length = u16(at + 2);
    const qsizetype data = at + 4;
    // Record types other than these two are stepped over by their length.
    if (type == 0x0003 || type == 0x0004) {
      XlsCell c;
      c.number = type == 0x0003;
      // Row and column stand at offsets 0 and 2. From offset 7 a number has the eight bytes of its
      // double, copied because the address needn't be aligned. A label has a length byte there and
      // its text from offset 8.
      if (c.number)
        std::memcpy(&c.value, bytes.constData() + data + 7, sizeof c.value);
      else
        c.text = QString::fromLatin1(bytes.mid(data + 8, uint8_t(bytes[data + 7])));
      cells[{u16(data), u16(data + 2)}] = c;
    }
    at = data + length;
  }
  return cells;
}

class OverviewPagesTest : public projects_test::OverviewEvalTest {
 protected:
  void SetUp() override {
    OverviewEvalTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function. Without this check the
    // set-up would go on with a fixture that is half built.
    if (HasFatalFailure()) return;
    output_ = std::make_unique<print_test::PdfOutput>(Root(), runs_);
    // The firm's path is given with backslashes, as it is stored. Forms() names the same folder
    // under the test's root, and it has to exist before a test saves a layout there.
    SetFirmPath(9, QStringLiteral("SYSTEM\\FORM\\"));
    ASSERT_TRUE(QDir().mkpath(Forms()));
  }
  void TearDown() override {
    // Members are destroyed only after TearDown, so the output is released by hand before the base
    // class takes its part of the fixture down.
    output_.reset();
    OverviewEvalTest::TearDown();
  }

  QString Forms() const { return Root() + QStringLiteral("SYSTEM/FORM/"); }

  // Pages built from this share the fixture's tables, results and settings, which is how two pages
  // come to show the same rows. The two file dialogs are replaced by functions that record the
  // request and take the next prepared answer.
  TProjektviewResultServices Services() {
    TProjektviewResultServices s;
    s.Projects = &V("FKT_Table");
    s.Positions = &V("POS_Table");
    s.Lines = &V("ZAHL_Table");
    s.Bookings = bookings_.get();
    s.Engine = &Engine();
    s.Results = &results_;
    s.Controll = &controll_;
    s.Settings = &settings_;
    s.Output = output_.get();
    s.ChooseSaveFile = [this](QWidget*, const QString& caption, const QString& folder,
                              const QString& filter, const QString& suffix,
                              const QString& proposed) {
      asked_.push_back({caption, folder, filter, suffix, proposed});
      // Answers are used up in order, by save and open requests alike. With none left the result
      // is an empty string, which a page treats as a cancelled dialog.
      return answers_.empty() ? QString() : answers_.takeFirst();
    };
    s.ChooseOpenFile = [this](QWidget*, const QString& caption, const QString& folder,
                              const QString& filter) {
      asked_.push_back({caption, folder, filter, {}, {}});
      return answers_.empty() ? QString() : answers_.takeFirst();
    };
    return s;
  }

  // Three projects of 2025 in two states, with a chain each.
  void AddSamples() {
    // One unit of a position is worth 40,00 with 20,00 of it wages, so the projects come to 80, 40
    // and 1.220 and together to 1.340. Those with an AUFTRAGSNR count as orders, and 2025-02,
    // which has none, as an offer.
    AddProject("2025-01",
               {{"BEZEICHN", std::string("Bäckerei Korn")}, {"AUFTRAGSNR", std::string("B-1")}},
               {Position(2)});
    AddProject("2025-02", {{"BEZEICHN", std::string("Praxis Wendt")}}, {Position(1)});
    AddProject(
        "2025-03",
        {{"BEZEICHN", std::string("Hausverwaltung Lind")}, {"AUFTRAGSNR", std::string("B-3")}},
        {Position(30.5)});
  }

  void Trigger(QMenu* menu, const char* item) {
    auto* action = menu->findChild<QAction*>(QLatin1String(item));
    // The item is looked up by object name, not by its caption. A failed ASSERT leaves only this
    // helper, and the test that called it runs on.
    ASSERT_TRUE(action) << item;
    action->trigger();
  }

  projects::OverviewResults results_;
  // Filled by output_ and declared before it, so that it is also destroyed after it.
  std::vector<print_test::PdfOutput::Run> runs_;
  std::unique_ptr<print_test::PdfOutput> output_;
  std::vector<AskedFile> asked_;
  QStringList answers_;
};

TEST_F(OverviewPagesTest, EvaluationPageComputesGroupedRowsWithSums) {
  AddSamples();
  // There is no 30 February. The project is reported in a warning, and the computation goes on for
  // the others.
  AddProject("2025-04", {{"BAUBEGIN", std::string("30.02.25")}});
  TProjektviewEvaluationPage page(Services());
  page.resize(900, 500);
  page.show();
  EXPECT_EQ(page.Year(), QDate::currentDate().year() - 1);
  // A year below the field's range is raised to its lower limit, 1990.
  page.SetYear(1000);
  EXPECT_EQ(page.YearField()->Value(), 1990);
  page.SetYear(2005);
  page.StartButton()->click();

  const projects::OverviewGridModel& m = page.Model();
  // The top level has the groups only. The projects are their children and are reached with the
  // group's index as parent.
  ASSERT_EQ(m.rowCount(), 2);
  EXPECT_EQ(m.Text(m.index(0, 0)), QStringLiteral("Dokumentstatus: Angebot"));
  EXPECT_EQ(m.Text(m.index(1, 0)), QStringLiteral("Dokumentstatus: Auftrag"));
  EXPECT_TRUE(page.Grid()->isExpanded(m.index(1, 0)));
  EXPECT_TRUE(page.Grid()->isFirstColumnSpanned(1, {}));
  // Numbers descending inside the group.
  EXPECT_EQ(m.Row(m.index(0, 1, m.index(1, 0)))->ProjektNr, QStringLiteral("2025-03"));
  // The sums run over all groups: 80 + 40 + 1.220 = 1.340, and half of that for wages. A column of
  // text has no sum.
  EXPECT_EQ(page.FooterText(F::Wert), QStringLiteral("1.340,00"));
  EXPECT_EQ(page.FooterText(F::Lohnwert), QStringLiteral("670,00"));
  EXPECT_EQ(page.FooterText(F::Dokumentstatus), QString());
  // The grouped column is hidden because its value already stands in the group's heading.
  EXPECT_TRUE(page.Grid()->header()->isSectionHidden(m.ColumnOf(F::Dokumentstatus)));
  EXPECT_TRUE(page.Progress()->isHidden());
  const QStringList warnings = Texts(MessageKind::Warning);
  ASSERT_EQ(warnings.size(), 1) << AllMessages().toStdString();
  EXPECT_TRUE(warnings[0].contains(QStringLiteral("Projekt 2025-04: Baubeginn „30.02.25“")));
}

// A start needs dates that are filled in and valid, and the two failures have different messages.
// A refused start leaves the results empty, while a successful one selects the first row and
// enables the panel.
TEST_F(OverviewPagesTest, AccrualPageNeedsItsDatesAndSelectsTheFirstRow) {
  AddSamples();
  TProjektviewAccrualPage page(Services());
  page.show();
  EXPECT_TRUE(page.InvoiceDateBox()->isChecked());
  page.StartButton()->click();
  EXPECT_EQ(Texts(MessageKind::Error), QStringList{QStringLiteral("Bitte ein Datum eingeben!")});
  page.SetDefaultDates(QDate(2025, 12, 31));
  // 31 February is text that has the form of a date but isn't one, so this start gets past the
  // check for empty fields and fails at the next.
  page.OrderTo()->SetDateText(QStringLiteral("31.02.2025"));
  page.StartButton()->click();
  EXPECT_EQ(Texts(MessageKind::Error).size(), 2);
  EXPECT_EQ(Texts(MessageKind::Error).back(), QStringLiteral("Datum falsch!"));
  EXPECT_EQ(results_.Count(), 0);

  // Setting the period also replaces the wrong text left in the field.
  page.SetOrderPeriod(QDate(2025, 1, 1), QDate(2025, 12, 31));
  page.StartButton()->click();
  ASSERT_EQ(results_.Count(), 3);
  EXPECT_EQ(page.Grid()->currentIndex().row(), 0);
  EXPECT_TRUE(page.Panel()->isEnabled());
  EXPECT_EQ(page.FooterText(F::Wert), QStringLiteral("1.340,00"));
}

// The pages hold no rows of their own. Both show the shared results, each in its own arrangement,
// so computing or clearing on one changes the other without a click there.
TEST_F(OverviewPagesTest, BothPagesShowTheOneTableUntilAPageEmptiesIt) {
  AddSamples();
  TProjektviewEvaluationPage evaluation(Services());
  TProjektviewAccrualPage accrual(Services());
  accrual.SetDefaultDates(QDate(2025, 12, 31));
  accrual.StartButton()->click();
  EXPECT_EQ(accrual.Model().rowCount(), 3);
  // Grouped by state there: the orders and the offer.
  EXPECT_EQ(evaluation.Model().rowCount(), 2);
  evaluation.ClearResults();
  EXPECT_EQ(accrual.Model().rowCount(), 0);
  EXPECT_EQ(evaluation.Model().rowCount(), 0);
}

TEST_F(OverviewPagesTest, GridFilesReadBack) {
  AddSamples();
  TProjektviewEvaluationPage page(Services());
  page.SetYear(2005);
  page.StartButton()->click();
  // Given without a suffix, so the page has to add it: the file is read back below as grid.htm.
  const QString html = Root() + QStringLiteral("grid");
  const QString xls = Root() + QStringLiteral("grid.xls");
  const QString text = Root() + QStringLiteral("grid.txt");
  // In the order of the three menu items that follow, since each request takes the next answer.
  answers_ = {html, xls, text};
  Trigger(page.PopupMenu(), "HTML");
  Trigger(page.PopupMenu(), "Excel");
  Trigger(page.PopupMenu(), "Text");
  ASSERT_EQ(asked_.size(), 3u);
  EXPECT_EQ(asked_[0].proposed, QStringLiteral("Projektauswertung.htm"));
  EXPECT_EQ(asked_[0].suffix, QStringLiteral("htm"));
  EXPECT_EQ(asked_[1].proposed, QStringLiteral("Projektauswertung.xls"));
  EXPECT_EQ(asked_[2].caption, QStringLiteral("Speichert Daten als Textdatei"));
  EXPECT_EQ(asked_[2].proposed, QStringLiteral("Projektauswertung.txt"));
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();

  // The heads, a group row, its rows, the next group and the sums, in the grid's order.
  const std::vector<QStringList> rows = HtmlRows(html + QStringLiteral(".htm"));
  // One row of heads, two groups, three projects and one row of sums. Row 3 is the second group,
  // and rows 4 and 5 are its projects with the higher number first.
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[0].mid(0, 4),
            (QStringList{QStringLiteral("ProjektNr"), QStringLiteral("Datum"),
                         QStringLiteral("KundenNr"), QStringLiteral("Kundenname")}));
  EXPECT_TRUE(rows[0].contains(QStringLiteral("Geräte")));
  EXPECT_EQ(rows[1][0], QStringLiteral("Dokumentstatus: Angebot"));
  EXPECT_EQ(rows[2][0], QStringLiteral("2025-02"));
  EXPECT_EQ(rows[2][3], QStringLiteral("Praxis Wendt"));
  EXPECT_EQ(rows[2][4], QStringLiteral("40,00"));
  EXPECT_EQ(rows[4][0], QStringLiteral("2025-03"));
  EXPECT_EQ(rows[4][4], QStringLiteral("1.220,00"));
  EXPECT_EQ(rows[6][4], QStringLiteral("1.340,00"));

  const auto cells = XlsCells(xls);
  // Checked first because at() throws when the cell is missing.
  ASSERT_TRUE(cells.count({0, 0}));
  EXPECT_EQ(cells.at({0, 0}).text, QStringLiteral("ProjektNr"));
  EXPECT_EQ(cells.at({2, 0}).text, QStringLiteral("2025-02"));
  // Amounts are stored as real numbers, 1220 and not the text 1.220,00, so a spreadsheet can
  // calculate with them.
  EXPECT_TRUE(cells.at({4, 4}).number);
  EXPECT_DOUBLE_EQ(cells.at({4, 4}).value, 1220);
  EXPECT_DOUBLE_EQ(cells.at({6, 4}).value, 1340);

  QFile f(text);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The last line ends with a line break too, which would give an empty eighth entry if empty
  // parts were kept.
  const QStringList lines =
      QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 7);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("ProjektNr\tDatum\tKundenNr\tKundenname\t")));
  EXPECT_EQ(lines[1], QStringLiteral("Dokumentstatus: Angebot"));
  // The empty date and customer number keep their tabs, so the value is still found at index 4.
  EXPECT_EQ(lines[4].split(u'\t').mid(0, 5),
            (QStringList{QStringLiteral("2025-03"), QString(), QString(),
                         QStringLiteral("Hausverwaltung Lind"), QStringLiteral("1.220,00")}));
  EXPECT_EQ(lines[6].split(u'\t')[4], QStringLiteral("1.340,00"));

  // A cancelled dialog writes nothing.
  asked_.clear();
  // The three answers were used up above, so this request gets an empty file name.
  Trigger(page.PopupMenu(), "HTML");
  EXPECT_EQ(asked_.size(), 1u);
  // The one file is grid.htm from the first export.
  EXPECT_EQ(QDir(Root()).entryList({QStringLiteral("*.htm")}).size(), 1);
}

TEST_F(OverviewPagesTest, PreviewOfManyTopLevelRowsAsksFirst) {
  const auto fill = [&](int n) {
    // Starts the table afresh: the later fill(3) prints on a single page, so the 1001 rows from
    // before are gone by then.
    results_.BeginFill();
    for (int i = 0; i < n; ++i) {
      OverviewRow r;
      r.ProjektNr = QString::number(10000 + i);
      r.Dokumentstatus = QStringLiteral("Auftrag");
      r.Wert = 10;
      results_.Append(r);
    }
    results_.EndFill();
  };
  TProjektviewAccrualPage accrual(Services());
  fill(1001);
  // The answer has to be queued before the menu item runs, because the question comes up during
  // the call. No ends the output before anything is printed.
  messages_->QueueAnswer(MessageAnswer::No);
  Trigger(accrual.PopupMenu(), "Ausgeben");
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_TRUE(messages_->Messages()[0].text.startsWith(
      QStringLiteral("Die Anzahl der Tabelleneinträge beträgt: 1001\n")));
  EXPECT_TRUE(runs_.empty());

  // Grouped, the many rows are one group: no question, and the group is expanded to print.
  TProjektviewEvaluationPage evaluation(Services());
  // Collapsed first, so that the expanded group found after printing shows that printing opened
  // it.
  evaluation.CollapseGroups();
  Trigger(evaluation.PopupMenu(), "Ausgeben");
  // Still the one message from the other page, so no second question was asked.
  EXPECT_EQ(messages_->Messages().size(), 1u);
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_TRUE(evaluation.Grid()->isExpanded(evaluation.Model().index(0, 0)));
  const QString words = print_test::PdfWords(runs_[0].file).join(u' ');
  EXPECT_TRUE(words.startsWith(QStringLiteral("Seite 1 von "))) << words.left(300).toStdString();
  // Numbers run downwards, so the first row printed is the last one filled: 10000 + 1000 = 11000.
  // The sum checked next is 1001 * 10 = 10.010,00.
  EXPECT_TRUE(words.contains(QStringLiteral("Dokumentstatus: Auftrag 11000 10,00")))
      << words.left(600).toStdString();
  EXPECT_TRUE(words.contains(QStringLiteral("10.010,00")));
  EXPECT_TRUE(words.contains(QStringLiteral("Werkora www.werkora.de")));
  EXPECT_TRUE(runs_[0].preview);

  fill(3);
  Trigger(accrual.PopupMenu(), "Ausgeben");
  ASSERT_EQ(runs_.size(), 2u);
  const QStringList page = print_test::PdfWords(runs_[1].file);
  EXPECT_EQ(page.mid(0, 4), (QStringList{QStringLiteral("Seite"), QStringLiteral("1"),
                                         QStringLiteral("von"), QStringLiteral("1")}));
  EXPECT_TRUE(page.contains(QStringLiteral("Abgrenzung")));
  EXPECT_TRUE(page.contains(QStringLiteral("Geb.")));
}

// A layout covers the order of the columns, their widths and which are hidden. It is saved under a
// section named for its grid, and a page loads only its own section.
TEST_F(OverviewPagesTest, LayoutSavedFromTheMenuLoadsIntoAnotherPage) {
  TProjektviewEvaluationPage first(Services());
  QHeaderView* header = first.Grid()->header();
  const projects::OverviewGridModel& m = first.Model();
  // moveSection works with visual positions, hence the conversion, while resizeSection takes the
  // column's own index. Mixing them up would affect another column as soon as one has been moved.
  header->moveSection(header->visualIndex(m.ColumnOf(F::Betr)), 1);
  header->resizeSection(m.ColumnOf(F::Kundenname), 210);
  first.ToggleColumnEditor();
  ASSERT_TRUE(first.ColumnEditor());
  auto* list = first.ColumnEditor()->findChild<QListWidget*>(QStringLiteral("Columns"));
  ASSERT_TRUE(list);
  // The entry is found by the field number in its data, not by its text or its place in the list,
  // which follow the layout.
  for (int i = 0; i < list->count(); ++i)
    if (OverviewField(list->item(i)->data(Qt::UserRole).toInt()) == F::Gerwert)
      list->item(i)->setCheckState(Qt::Unchecked);
  EXPECT_TRUE(header->isSectionHidden(m.ColumnOf(F::Gerwert)));
  first.ToggleColumnEditor();
  // The closed editor is deleted later, through an event. No event loop runs in the test, so the
  // deletion has to be delivered by hand before the next check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(first.ColumnEditor());

  answers_ = {Root() + QStringLiteral("Meine Ansicht")};
  Trigger(first.PopupMenu(), "DarstellungSpeichern");
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0].folder, controll_.GetFirmPath(9));
  EXPECT_EQ(asked_[0].suffix, QStringLiteral("WRT"));
  const QString file = Root() + QStringLiteral("Meine Ansicht.WRT");
  ASSERT_TRUE(QFile::exists(file));
  EXPECT_TRUE(IniFile(file).SectionExists(QStringLiteral("Projektview_AuswertGrid")));

  TProjektviewEvaluationPage second(Services());
  answers_ = {file};
  Trigger(second.PopupMenu(), "DarstellungLaden");
  EXPECT_EQ(second.CurrentLayout(), first.CurrentLayout());
  // Betr was moved to visual position 1 but comes first in the layout, so an index into columns is
  // not a visual position of the header.
  EXPECT_EQ(second.CurrentLayout().columns[0].field, F::Betr);
  EXPECT_EQ(second.LayoutFile(), file);

  // A file holding the other grid's layout only says so.
  TProjektviewAccrualPage accrual(Services());
  // Kept to show that a file without this grid's section changes nothing: the page stays as it was
  // and says so in a message.
  const projects::OverviewGridLayout before = accrual.CurrentLayout();
  answers_ = {file};
  Trigger(accrual.PopupMenu(), "DarstellungLaden");
  EXPECT_EQ(accrual.CurrentLayout(), before);
  ASSERT_EQ(Texts(MessageKind::Information).size(), 1);
  EXPECT_TRUE(Texts(MessageKind::Information)[0].contains(QStringLiteral("„Abgrenzung“")));
}

TEST_F(OverviewPagesTest, AccrualPageLoadsItsLayoutFromTheFormFolder) {
  projects::OverviewGridLayout layout =
      projects::OverviewGridLayout::Default(projects::OverviewGridDefinition::Accrual());
  layout.columns[5].width = 321;
  layout.grouping = {F::Dokumentstatus};
  QString error;
  // The file has to be there before the page is built, because the page loads its layout while it
  // is constructed. File name and section are the ones the accrual page looks for.
  ASSERT_TRUE(projects::SaveGridLayout(Forms() + QStringLiteral("ProjektÜbersicht.wrt"),
                                       QStringLiteral("Abgrenzung"), layout, &error));
  TProjektviewAccrualPage page(Services());
  EXPECT_EQ(page.CurrentLayout().columns[5].width, 321);
  EXPECT_EQ(page.Model().Grouping(), std::vector<F>{F::Dokumentstatus});
  EXPECT_TRUE(page.LayoutFile().endsWith(QStringLiteral("ProjektÜbersicht.wrt")));
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(OverviewPagesTest, ColumnEditorGroupsAndUngroupsAColumn) {
  TProjektviewAccrualPage page(Services());
  // The column's own index stays the same while the column is grouped and hidden, so it can be
  // used for the checks before and after.
  const int customer = page.Model().ColumnOf(F::KundenNr);
  page.ToggleColumnEditor();
  auto* list = page.ColumnEditor()->findChild<QListWidget*>(QStringLiteral("Columns"));
  auto* group = page.ColumnEditor()->findChild<QPushButton*>(QStringLiteral("Group"));
  ASSERT_TRUE(list && group);
  // The button works on the list's current row, so the column has to be selected before the click.
  for (int i = 0; i < list->count(); ++i)
    if (OverviewField(list->item(i)->data(Qt::UserRole).toInt()) == F::KundenNr)
      list->setCurrentRow(i);
  // The first click groups by the column and hides it in the grid. The second takes the grouping
  // away and shows the column again.
  group->click();
  EXPECT_EQ(page.Model().Grouping(), std::vector<F>{F::KundenNr});
  EXPECT_TRUE(page.Grid()->header()->isSectionHidden(customer));
  group->click();
  EXPECT_TRUE(page.Model().Grouping().empty());
  EXPECT_FALSE(page.Grid()->header()->isSectionHidden(customer));
}

// The print dialog is handed the page's current inputs. Nothing needs to be computed first:
// neither page is started here.
TEST_F(OverviewPagesTest, OutputSetsUpThePrintDialogForThePage) {
  std::vector<projects::EvaluationInputs> shown;
  TProjektviewResultServices services = Services();
  // Stands in for showing the dialog and records what it was set up with. It keeps a reference to
  // shown, which therefore has to outlive the pages.
  services.ShowPrintDialog = [&](TProjAuswDruck& dialog) { shown.push_back(dialog.Inputs()); };
  TProjektviewEvaluationPage evaluation(services);
  evaluation.SetYear(2021);
  evaluation.Output();
  TProjektviewAccrualPage accrual(services);
  accrual.SetOrderPeriod(QDate(2025, 2, 1), QDate(2025, 7, 31));
  accrual.SetCutOff(QDate(2025, 9, 30));
  // The box is checked by default, so only the cleared state proves that its value reaches
  // considerFinalInvoice.
  accrual.InvoiceDateBox()->setChecked(false);
  accrual.Output();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].mode, projects::EvaluationMode::Evaluation);
  EXPECT_EQ(shown[0].year, 2021);
  EXPECT_EQ(shown[1].mode, projects::EvaluationMode::Accrual);
  EXPECT_EQ(shown[1].orderFrom, Day(2025, 2, 1));
  EXPECT_EQ(shown[1].orderTo, Day(2025, 7, 31));
  EXPECT_EQ(shown[1].keyDate, Day(2025, 9, 30));
  EXPECT_FALSE(shown[1].considerFinalInvoice);

  // Without the service object nothing opens.
  services.Controll = nullptr;
  TProjektviewEvaluationPage bare(services);
  bare.Output();
  EXPECT_EQ(shown.size(), 2u);
}

}  // namespace
