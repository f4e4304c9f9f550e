// The print selection windows offscreen on real engine files with a few projects: the modules
// open once and come to the front, the search fields and keys, the information panel per member,
// the editing check, the two take-overs with their refusals and the lists reset, what the output
// hands the print dialog (kind, partial invoice, copies) and the direct invoices listed again.
// The print and hand-over dialogs are recorded through the windows' hooks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "BTR_ListBox.h"
#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "FormPosi.h"
#include "KeyboardEdits.h"
#include "ModuleOpener.h"
#include "VAccess.h"
#include "documents/forms/DocPrint.h"
#include "documents/forms/PrintModules.h"
#include "documents/forms/PrintSelection.h"
#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"
#include "projectdata/core/EditorState.h"
#include "report/core/DefaultLayouts.h"

namespace {

using Fields = std::vector<std::pair<const char*, TFieldValue>>;
using print::TPrintSelection;

// One recorded call of the RunPrint hook. Record() fills it by position from the hook's arguments,
// so the order of the members must stay that of the hook: partialNo and copies are both int, and
// swapping them would still compile.
struct PrintCall {
  QString kind;
  uint32_t position;
  int partialNo;
  int copies;
};

// Projects are written through fkt_, while the window under test works on the same tables through
// controll_. What the window would have shown in dialogs ends up in prints_, handOvers_ and
// hints_, and form_ follows the window most recently recorded.
class PrintSelectionTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    // The environment is read, changed in one member and set back, so whatever the base fixture
    // configured stays. User settings go below the test's own root directory and must be
    // redirected before a window is built.
    TControllEnvironment environment = controll_.Environment();
    environment.UserSettingsDir = Root();
    controll_.SetEnvironment(environment);
    fkt_ = View("FKT_Table");
    // A failure here ends SetUp and gtest skips the test body, but TearDown still runs. That is
    // why TearDown copes with a window that was not created.
    ASSERT_TRUE(controll_.OpenTable(kTableProject, *fkt_)) << AllMessages().toStdString();
    // These values belong to the whole process and outlive a test. They are reset here and again
    // in TearDown, since a project number left behind would make a later window refuse to print or
    // open on another project.
    projects::OpenProjectValues() = {};
    projects::Editor().LetzteKommNr.clear();
  }
  void TearDown() override {
    // The window goes first, while the table and the base fixture it works on are still up. form_
    // is a QPointer: if the window has already been deleted it is null, and deleting null does
    // nothing. Tests may therefore leave their last window open.
    delete form_.data();
    projects::OpenProjectValues() = {};
    projects::Editor().LetzteKommNr.clear();
    fkt_.reset();
    DataFilesTest::TearDown();
  }

  // Inserts a project and returns its record position, by which the tests identify it in lists,
  // recorded calls and Change(). The values in fields are set last and so override the defaults,
  // as with KENNZ "T" for a day-wage project. A failed insert is reported but does not stop the
  // test.
  uint32_t AddProject(const QString& number, const Fields& fields = {}) {
    // Empties the record buffer, otherwise the fields of the project inserted before would carry
    // over into this one.
    fkt_->Clear();
    // Keys are stored padded to ten characters: "4711" becomes "4711" and six blanks. The
    // information panel test counts on this width.
    fkt_->SetFieldValue("KEY", TControllKeys::LeftJustify(number, 10).toStdString());
    fkt_->SetFieldValue("KENNZ", std::string("A"));
    fkt_->SetFieldValue("RechDate", 0.0);
    for (const auto& [name, value] : fields) fkt_->SetFieldValue(name, value);
    EXPECT_EQ(fkt_->Insert(), 0) << number.toStdString();
    return fkt_->Position();
  }
  // Loads the record before setting the fields, so the fields not named keep their stored values.
  // The asserts return from this helper alone; the calling test runs on after a failure.
  void Change(uint32_t position, const Fields& fields) {
    fkt_->SetPosition(position);
    ASSERT_EQ(fkt_->GetDirect(), 0);
    for (const auto& [name, value] : fields) fkt_->SetFieldValue(name, value);
    ASSERT_EQ(fkt_->Update(), 0);
  }

  // The measurement print offered to the windows, empty unless a test sets it. Services() copies
  // it when a window is built, so it has to be set before Open(); a later change does not go
  // through Services() again for that window.
  std::function<void(QWidget*, uint32_t)> printMeasurement_;

  print::TPrintSelectionServices Services() {
    print::TPrintSelectionServices services;
    services.Controll = &controll_;
    services.PrintMeasurement = printMeasurement_;
    return services;
  }

  // The window shown and active, its dialogs recorded.
  template <typename Form, typename... Args>
  Form& Open(Args&&... args) {
    // The window has no parent. It is deleted by the test itself, by its own closing, or at the
    // latest by TearDown through form_.
    auto* form = new Form(Services(), std::forward<Args>(args)...);
    // The hooks go in before show(), so anything that runs while the window opens already finds
    // them instead of a real dialog.
    Record(*form);
    form->resize(800, 480);
    form->show();
    form->activateWindow();
    // hasFocus() is true only in the active window, so without this wait the focus checks and the
    // lists filled on entering a field would depend on timing.
    EXPECT_TRUE(QTest::qWaitForWindowActive(form));
    QApplication::processEvents();
    return *form;
  }
  // Points form_ at this window and replaces its dialogs with recorders. form_ remembers one
  // window, so a test that builds several deletes each before the next, or TearDown would miss the
  // earlier ones.
  void Record(TPrintSelection& form) {
    form_ = &form;
    form.Hooks.RunPrint = [this](const QString& kind, uint32_t position, int partialNo,
                                 int copies) {
      prints_.push_back({kind, position, partialNo, copies});
      // Runs inside the print call, after it has been recorded and before Output() goes on. A test
      // can change the table here just as a print would.
      if (DuringPrint) DuringPrint();
    };
    form.Hooks.RunHandOver = [this](TVAccess& project, projects::HandOverMode mode) {
      // Keeps the position, not the view: the view belongs to the caller and may stand on another
      // record by the time the test looks.
      handOvers_.push_back({project.Position(), mode});
    };
    form.Hooks.ShowHint = [this](const QString& hint) { hints_ << hint; };
  }

  // The record positions of the rows the list holds at the moment, in their order. Comparing
  // positions instead of row text ties a row to its record whatever columns a member shows.
  static std::vector<uint32_t> Listed(const TBTR_ListBox& list) {
    std::vector<uint32_t> positions;
    for (const TListRow& row : list.Rows()) positions.push_back(row.Position);
    return positions;
  }
  // Clicks the row of the list that shows the record at position.
  static void Click(TBTR_ListBox& list, uint32_t position, bool twice = false) {
    const std::vector<TListRow>& rows = list.Rows();
    // Stays -1 when the record is not among the rows held. The assert then leaves Click() without
    // a click, and the test goes on to its own checks. A list must therefore have been scrolled to
    // the record first.
    int line = -1;
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].Position == position) line = int(i);
    ASSERT_GE(line, 0) << "not listed: " << position;
    // Item views take mouse events on their viewport, and visualRect() gives viewport coordinates,
    // so both the target and the point must come from there. The click relies on row i of Rows()
    // being row i of the model.
    QWidget* viewport = list.ListBox()->viewport();
    const QPoint at = list.ListBox()->visualRect(list.ListBox()->model()->index(line, 0)).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    // The double click follows the single click, so the row is already the selected one when it
    // arrives.
    if (twice) QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
  }
  // Joins caption and text of each message as "caption|text". A message without a caption
  // therefore begins with the bar, as in "|Projekt: 10 wird bearbeitet!".
  QStringList Shown() const {
    QStringList rows;
    for (const auto& m : messages_->Messages()) rows << m.caption + u'|' + m.text;
    return rows;
  }

  std::unique_ptr<TVAccess> fkt_;
  // Becomes null by itself when the window is destroyed, which is also how a test can see that
  // closing a window really freed it.
  QPointer<TPrintSelection> form_;
  // Grows over the whole test. Tests with several steps clear it before the action they count.
  std::vector<PrintCall> prints_;
  std::vector<std::pair<uint32_t, projects::HandOverMode>> handOvers_;
  QStringList hints_;
  std::function<void()> DuringPrint;
};

// ---------------------------------------------------------------- modules

TEST_F(PrintSelectionTest, EachModuleOpensOnceAndComesToTheFront) {
  TModuleRegistry registry;
  // The services come from a callback, so each window gets a set of its own made by Services().
  RegisterPrintModules(registry, [this] { return Services(); });
  QMdiArea area;
  area.resize(1000, 700);
  area.show();
  TModuleOpener opener(area, registry);
  // The section is expected in two places, the registry entry and the window's placement
  // component, and both must agree. It does not follow from the module name: the delivery notes
  // use "SearchFkt" and the direct invoices "SearchAGB".
  const struct {
    int module;
    const char* name;
    const char* caption;
    const char* section;
  } cases[] = {
      {module_ids::Angebotdruck, "Angebotdruck", "Angebote drucken", "ANGDruck"},
      {module_ids::Auftragdruck, "Auftragdruck", "Auftragsbestätigung übernehmen / drucken",
       "Auftragdruck"},
      {module_ids::Lieferscheindruck, "Lieferscheindruck", "Lieferscheine drucken", "SearchFkt"},
      {module_ids::Rechnungsdruck, "Rechnungsdruck", "Rechnung übernehmen / drucken",
       "Rechnungsdruck"},
      {module_ids::TeilRedruck, "TeilRedruck", "Teilrechnungen freigeben / drucken", "TeilRedruck"},
      {module_ids::Aufmassdruck, "Aufmassdruck", "Aufmaße drucken", "MasDruck"},
      {module_ids::DirektReDruck, "DirektReDruck", "Direktrechnung drucken", "SearchAGB"},
  };
  std::vector<QMdiSubWindow*> opened;
  for (const auto& c : cases) {
    ASSERT_TRUE(registry.Has(c.module)) << c.name;
    EXPECT_EQ(registry.Find(c.module)->PlacementSection, QLatin1String(c.section));
    QMdiSubWindow* sub = opener.OpenModule(c.module, QString());
    ASSERT_NE(sub, nullptr) << c.name;
    EXPECT_EQ(sub->widget()->objectName(), QLatin1String(c.name));
    EXPECT_EQ(sub->widget()->windowTitle(), QString::fromUtf8(c.caption));
    auto* placement = sub->widget()->findChild<TFormPosition*>(QStringLiteral("FormPosition1"));
    ASSERT_NE(placement, nullptr) << c.name;
    EXPECT_EQ(placement->Bereich(), QLatin1String(c.section));
    opened.push_back(sub);
  }
  // A second pass, once all windows are open. The window asked for is then behind another one each
  // time: the first behind the seventh, the second behind the first. So the same pointer and the
  // active window together show that it was reused and raised.
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(opener.OpenModule(cases[i].module, QString()), opened[i]) << cases[i].name;
    EXPECT_EQ(area.activeSubWindow(), opened[i]) << cases[i].name;
  }
  EXPECT_EQ(opener.ModuleWindows().size(), qsizetype(std::size(cases)));
  // Closing frees the window; the next opening makes a new one.
  opened[0]->close();
  QApplication::processEvents();
  EXPECT_EQ(opener.ModuleWindows().size(), qsizetype(std::size(cases)) - 1);
  for (QMdiSubWindow* sub : opener.ModuleWindows()) sub->close();
  QApplication::processEvents();
  // processEvents() does not carry out deleteLater(), so the pending deletions are sent explicitly
  // while the area, the opener and the registry still exist.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---------------------------------------------------------------- search fields and keys

// Entering a field empties it and lists from the start by its key; typing lists from the text;
// Return goes to the list, Escape in the list back to the number field, Escape there closes.
TEST_F(PrintSelectionTest, SearchFieldsListByTheirKeys) {
  // The values are chosen so that each key sorts the projects differently: by number 10, 20, 30,
  // by name 20, 30, 10 (ALPHA, MITTE, ZETA), by site 10, 30, 20 (Bahnhof, Markt, Zeche). A field
  // listing by the wrong key gives a wrong order.
  const uint32_t p10 = AddProject(QStringLiteral("10"), {{"KUNDENKEY", std::string("ZETA")},
                                                         {"BAUSTELLE", std::string("Bahnhof")}});
  const uint32_t p20 = AddProject(QStringLiteral("20"), {{"KUNDENKEY", std::string("ALPHA")},
                                                         {"BAUSTELLE", std::string("Zeche")}});
  const uint32_t p30 = AddProject(QStringLiteral("30"), {{"KUNDENKEY", std::string("MITTE")},
                                                         {"BAUSTELLE", std::string("Markt")}});
  const uint32_t day = AddProject(QStringLiteral("40"), {{"KENNZ", std::string("T")}});
  auto& w = Open<print::TAngebotdruck>();
  TBTR_ListBox& list = *w.FKTListe();
  // Opening entered the number field: all projects by number, without the day-wage one.
  EXPECT_TRUE(w.SFKTKommNr()->hasFocus());
  EXPECT_EQ(Listed(list), (std::vector<uint32_t>{p10, p20, p30})) << day;

  // Text set without entering the field. It has to be gone once the field gets the focus.
  w.SFKTName()->setText(QStringLiteral("stale"));
  w.SFKTBaustelle()->setText(QStringLiteral("stale"));
  const struct {
    TWKEdit97* field;
    std::vector<uint32_t> entered;  // listed after entering
    const char* typed;
    // Typing moves the start of the list to the first key not below the text: "MI" leads to MITTE
    // in project 30, "Z" to Zeche in project 20, "2" to number 20.
    uint32_t first;  // first row after typing
  } cases[] = {
      {w.SFKTName(), {p20, p30, p10}, "MI", p30},
      {w.SFKTBaustelle(), {p10, p30, p20}, "Z", p20},
      {w.SFKTKommNr(), {p10, p20, p30}, "2", p20},
  };
  // Each round ends with the focus in the list, so the next setFocus() is a real entry even for
  // the number field that had the focus at the start. The number field comes last, which leaves
  // "MI" in the name field for the check below.
  for (const auto& c : cases) {
    const QString name = c.field->objectName();
    c.field->setFocus();
    EXPECT_TRUE(c.field->text().isEmpty()) << name.toStdString();
    EXPECT_EQ(Listed(list), c.entered) << name.toStdString();
    QTest::keyClicks(c.field, QString::fromLatin1(c.typed));
    ASSERT_FALSE(list.Rows().empty()) << name.toStdString();
    EXPECT_EQ(list.Rows().front().Position, c.first) << name.toStdString();
    QTest::keyClick(c.field, Qt::Key_Return);
    EXPECT_TRUE(list.ListBox()->hasFocus()) << name.toStdString();
  }
  // The other fields keep their text when one is entered.
  EXPECT_EQ(w.SFKTName()->text(), QStringLiteral("MI"));

  QTest::keyClick(list.ListBox(), Qt::Key_Escape);
  EXPECT_TRUE(w.SFKTKommNr()->hasFocus());
  // The number field still held the "2" typed above, so it being empty shows that coming back by
  // Escape counts as entering the field.
  EXPECT_TRUE(w.SFKTKommNr()->text().isEmpty());
  QTest::keyClick(w.SFKTKommNr(), Qt::Key_Escape);
  // The closed window is deleted through a posted event. After this line w and list refer to freed
  // objects, and form_ is all that may still be asked.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form_.isNull());
}

// The members that list on their own keep their lists when shown; the delivery notes stand on
// the last project used.
TEST_F(PrintSelectionTest, OpeningListsPerMember) {
  // One project for each stage: neither number, an order number, then order and invoice number. A
  // list that filters by one of the numbers shows exactly the later stages.
  const uint32_t offer = AddProject(QStringLiteral("10"));
  const uint32_t order = AddProject(QStringLiteral("20"), {{"AUFTRAGSNR", std::string("AU-2")}});
  const uint32_t invoice = AddProject(
      QStringLiteral("30"), {{"AUFTRAGSNR", std::string("AU-3")}, {"RECHNNR", std::string("R-3")}});
  {
    auto& w = Open<print::TAuftragdruck>();
    EXPECT_EQ(Listed(*w.FKTListe()), (std::vector<uint32_t>{offer, order, invoice}));
    EXPECT_EQ(Listed(*w.AufListe()), (std::vector<uint32_t>{order, invoice}));
    EXPECT_FALSE(w.SBAusgabe()->isVisible());
    EXPECT_TRUE(w.B_Uebernahme()->isVisible());
    delete &w;
  }
  {
    auto& w = Open<print::TRechnungsdruck>();
    EXPECT_EQ(Listed(*w.AufListe()), (std::vector<uint32_t>{invoice}));
    EXPECT_TRUE(w.AufListe()->ListBox()->hasFocus());
    EXPECT_FALSE(w.SBAusgabe()->isVisible());
    delete &w;
  }
  {
    // Only projects with an order number; entering the number field is not repeated.
    auto& w = Open<print::TTeilRedruck>();
    EXPECT_EQ(Listed(*w.FKTListe()), (std::vector<uint32_t>{order, invoice}));
    delete &w;
  }
  {
    // Has to be set before the window is built, as it is read on opening. The trailing blanks must
    // not reach the field: "20  " is shown as "20", fully selected so that typing replaces it.
    projects::Editor().LetzteKommNr = QStringLiteral("20  ");
    auto& w = Open<print::TLieferscheindruck>();
    EXPECT_EQ(w.SFKTKommNr()->text(), QStringLiteral("20"));
    EXPECT_EQ(w.SFKTKommNr()->selectedText(), QStringLiteral("20"));
    ASSERT_FALSE(w.FKTListe()->Rows().empty());
    EXPECT_EQ(w.FKTListe()->Rows().front().Position, order);
    delete &w;
  }
}

// ---------------------------------------------------------------- information panel

TEST_F(PrintSelectionTest, InformationPanelLinesPerMember) {
  // The blanks in the values are deliberate. " A-7 " has to appear trimmed, and the subject parts
  // "Licht ", "und" and " Kraft" have to read "Licht und Kraft", with the unset parts between them
  // leaving no gap.
  const Fields project = {{"KONTO", std::string("10001")},
                          {"DATUM", std::string("03.02.2026")},
                          {"ANGEBOTSNR", std::string(" A-7 ")},
                          {"AUFTRAGSNR", std::string("AU-7")},
                          {"RECHNNR", std::string("R-7")},
                          {"RechDate", 46000.0},
                          {"TRECHNR", int64_t(3)},
                          {"BEZEICHN", std::string("Huber GmbH")},
                          {"STRASSE", std::string("Ring 1")},
                          {"ORT", std::string("Ulm")},
                          {"BAUSTELLE", std::string("Halle")},
                          {"BETR1", std::string("Licht ")},
                          {"BETR2", std::string("und")},
                          {"BETR5", std::string(" Kraft")}};
  const uint32_t at = AddProject(QStringLiteral("4711"), project);
  // The key as stored (left-justified to 10), nine blanks, the account.
  const QString head = QStringLiteral("Projekt-Nr   Kunden-Nr:\n4711") + QString(6 + 9, u' ') +
                       QStringLiteral("10001\n");
  const QString date = QStringLiteral("Datum: 03.02.2026\n");
  const QString numbers = QStringLiteral("Angebotsnr.: A-7\nAuftragsnr.: AU-7\n");
  // RechDate is a day count starting from 30.12.1899, by which 46000 is 09.12.2025.
  const QString invoice = QStringLiteral("Rechnungsnr: R-7\nRechn.Datum: 09.12.2025\n");
  // The address and subject part, equal for all members but for two things: the rule is 21
  // underscores wide for the delivery notes and 23 elsewhere, and the direct invoices have no site
  // line.
  const auto tail = [](int underscores, bool site) {
    const QString line(underscores, u'_');
    return line + QStringLiteral("\nAdresse:     \nHuber GmbH\nRing 1\nUlm\n") + line +
           (site ? QStringLiteral("\nBaustelle: Halle") : QString()) +
           QStringLiteral("\nBetreff  :   \nLicht und Kraft");
  };
  const struct {
    const char* member;
    // A factory instead of a window, so each window is built when its turn comes and the one
    // before is already deleted.
    std::function<TPrintSelection*()> make;
    QString text;
  } cases[] = {
      {"offers", [this] { return new print::TAngebotdruck(Services()); },
       head + date + numbers + invoice + tail(23, true)},
      {"orders", [this] { return new print::TAuftragdruck(Services()); },
       head + date + numbers + invoice + tail(23, true)},
      {"delivery notes", [this] { return new print::TLieferscheindruck(Services()); },
       head + date + numbers + invoice + tail(21, true)},
      {"invoices", [this] { return new print::TRechnungsdruck(Services()); },
       head + numbers + tail(23, true)},
      {"partial invoices", [this] { return new print::TTeilRedruck(Services()); },
       head + date + numbers + invoice + QStringLiteral("Teilrech.Nr.: 2\n") + tail(23, true)},
      {"measurements", [this] { return new print::TAufmassdruck(Services()); },
       head + date + numbers + invoice + tail(23, true)},
      {"direct invoices", [this] { return new print::TDirektReDruck(Services()); },
       head + date + numbers + invoice + tail(23, false)},
  };
  // The type of the window is known only at run time here, so the steps of the Open() template are
  // written out.
  for (const auto& c : cases) {
    TPrintSelection* w = c.make();
    Record(*w);
    w->resize(800, 480);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    Click(*w->FKTListe(), at);
    EXPECT_EQ(w->InfoEdit()->toPlainText(), c.text) << c.member;
    delete w;
  }

  // No invoice date: the number without the date line; no partial invoice released yet: no line.
  Change(at, {{"RechDate", 0.0}, {"TRECHNR", int64_t(1)}});
  auto& w = Open<print::TTeilRedruck>();
  Click(*w.FKTListe(), at);
  EXPECT_EQ(w.InfoEdit()->toPlainText(),
            head + date + numbers + QStringLiteral("Rechnungsnr: R-7\n") + tail(23, true));
}

// ---------------------------------------------------------------- output

// What each member hands the print dialog for the project clicked (Enter and double click print
// as the button does).
TEST_F(PrintSelectionTest, OutputHandsKindPartialInvoiceAndCopies) {
  // Order and invoice number are both set so that the project appears in every member's list. From
  // REC_KOPIE 2 follow 2 + 1 = 3 copies, from TRECHNR 4 the last released partial invoice 4 - 1 =
  // 3.
  const Fields fields = {{"AUFTRAGSNR", std::string("AU-1")},
                         {"RECHNNR", std::string("R-1")},
                         {"REC_KOPIE", int64_t(2)},
                         {"TRECHNR", int64_t(4)}};
  const uint32_t at = AddProject(QStringLiteral("50"), fields);
  const struct {
    const char* member;
    std::function<TPrintSelection*()> make;
    const char* kind;
    int partialNo;
    int copies;  // 0: left as they are
  } cases[] = {
      {"offers", [this] { return new print::TAngebotdruck(Services()); }, "Angebot", 0, 3},
      {"orders", [this] { return new print::TAuftragdruck(Services()); }, "Auftrag", 0, 3},
      {"delivery notes", [this] { return new print::TLieferscheindruck(Services()); },
       "Lieferschein", 0, 3},
      // Up to the last released partial invoice (TRechNr is the next to release).
      {"invoices", [this] { return new print::TRechnungsdruck(Services()); }, "Rechnung", 3, 0},
      {"partial invoices", [this] { return new print::TTeilRedruck(Services()); }, "TeilRechnung",
       3, 0},
      {"direct invoices", [this] { return new print::TDirektReDruck(Services()); }, "Rechnung", 0,
       3},
  };
  for (const auto& c : cases) {
    TPrintSelection* w = c.make();
    Record(*w);
    w->resize(800, 480);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Members with a second list print from that one; the others return null for it and print from
    // the project list.
    TBTR_ListBox& list = w->AufListe() ? *w->AufListe() : *w->FKTListe();
    Click(list, at);
    EXPECT_TRUE(w->SBAusgabe()->isVisible()) << c.member;
    // Three ways to print follow: the button, Return and a double click. Exactly three calls must
    // come of them, so the single click that precedes the double click must not print by itself.
    prints_.clear();
    w->SBAusgabe()->click();
    QTest::keyClick(list.ListBox(), Qt::Key_Return);
    Click(list, at, true);
    ASSERT_EQ(prints_.size(), 3u) << c.member;
    for (const PrintCall& call : prints_) {
      EXPECT_EQ(call.kind, QLatin1String(c.kind)) << c.member;
      EXPECT_EQ(call.position, at) << c.member;
      EXPECT_EQ(call.partialNo, c.partialNo) << c.member;
      EXPECT_EQ(call.copies, c.copies) << c.member;
    }
    delete w;
  }
  // With no partial invoice released the invoice bills the project quantities.
  Change(at, {{"TRECHNR", int64_t(1)}});
  auto& invoices = Open<print::TRechnungsdruck>();
  Click(*invoices.AufListe(), at);
  prints_.clear();
  invoices.SBAusgabe()->click();
  ASSERT_EQ(prints_.size(), 1u);
  EXPECT_EQ(prints_[0].partialNo, 0);
  delete &invoices;
}

// The real print dialog opens on the project with Rec_Kopie + 1 in its copies field.
TEST_F(PrintSelectionTest, PrintDialogOpensWithTheProjectsCopies) {
  // The firm path set here and the directory filled with layouts on the next line have to name the
  // same folder, so change them together.
  SetFirmPath(9, QStringLiteral("SYSTEM\\FORM\\"));
  ASSERT_TRUE(print::WriteDefaultLayouts(Root() + QStringLiteral("SYSTEM/FORM")).Ok());
  const uint32_t at = AddProject(QStringLiteral("60"),
                                 {{"ANGEBOTSNR", std::string("A-60")}, {"REC_KOPIE", int64_t(2)}});
  auto* w = new print::TAngebotdruck(Services());
  // Record() is left out on purpose: with the hooks unset, Output() opens the real dialog. form_
  // is set by hand so that TearDown still deletes the window.
  form_ = w;
  w->resize(800, 480);
  w->show();
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  Click(*w->FKTListe(), at);
  // Stays -1 if the dialog is not found or has no copies field, so that a missing dialog cannot
  // pass for a count.
  int copies = -1;
  QString kind;
  QTimer poll;
  poll.setInterval(20);
  // Output() does not return while the modal dialog is open, so the dialog must be inspected and
  // closed from a timer running in its event loop. The cast gives null as long as no print dialog
  // is the active modal widget, and the next tick tries again.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = dynamic_cast<print::TDocPrint*>(QApplication::activeModalWidget());
    if (!dialog) return;
    // Stopped before the dialog is closed, so the handler does its work once.
    poll.stop();
    if (auto* field = dialog->findChild<QSpinBox*>(QStringLiteral("ExSpinEdit")))
      copies = field->value();
    kind = dialog->Run().State().Kind;
    // Closes the dialog, which lets Output() below return. Without it the test would hang.
    dialog->TButtonESCClick();
  });
  poll.start();
  w->Output();
  EXPECT_EQ(copies, 3);
  EXPECT_EQ(kind, QStringLiteral("Angebot"));
  EXPECT_TRUE(w->isVisible());
}

// The order confirmation prints the project of the orders list and takes its copies, whichever
// offer is selected above; Enter in the offers list prints nothing.
TEST_F(PrintSelectionTest, OrderConfirmationPrintsTheOrdersListsProject) {
  // The copy counts tell the two projects apart: the order gives 1 + 1 = 2, the offer would give 5
  // + 1 = 6.
  const uint32_t offer = AddProject(QStringLiteral("10"), {{"REC_KOPIE", int64_t(5)}});
  const uint32_t order = AddProject(
      QStringLiteral("20"), {{"AUFTRAGSNR", std::string("AU-2")}, {"REC_KOPIE", int64_t(1)}});
  auto& w = Open<print::TAuftragdruck>();
  // The order of the clicks matters. The offer is clicked last, so it is the latest selection and
  // the print button is hidden, yet Output() must still take the project of the orders list.
  Click(*w.AufListe(), order);
  Click(*w.FKTListe(), offer);
  EXPECT_FALSE(w.SBAusgabe()->isVisible());
  EXPECT_TRUE(w.B_Uebernahme()->isVisible());
  QTest::keyClick(w.FKTListe()->ListBox(), Qt::Key_Return);
  EXPECT_TRUE(prints_.empty());
  w.Output();
  ASSERT_EQ(prints_.size(), 1u);
  EXPECT_EQ(prints_[0].position, order);
  EXPECT_EQ(prints_[0].copies, 2);
}

// A project open in the editor or the measurement window is not printed by the members that
// check; an empty key is never taken for the open project.
TEST_F(PrintSelectionTest, ProjectBeingEditedIsNotPrinted) {
  // The order number puts both projects into the orders list as well, where the order confirmation
  // needs them.
  const uint32_t at = AddProject(QStringLiteral("77"), {{"AUFTRAGSNR", std::string("AU-7")}});
  const uint32_t keyless = AddProject(QString(), {{"AUFTRAGSNR", std::string("AU-0")}});
  const QString refusal = QStringLiteral(
      "|Das Projekt \"77\" kann nicht geöffnet werden,\r\nweil es schon bearbeitet wird.");
  const struct {
    const char* what;
    // The open numbers carry blanks on different sides, "77  " and " 77", while the stored key is
    // padded to ten characters. The comparison has to ignore blanks on both ends.
    QString editor, measure;
    uint32_t project;
    bool printed;
  } cases[] = {
      {"in the editor", QStringLiteral("77  "), {}, at, false},
      {"in the measurement window", {}, QStringLiteral(" 77"), at, false},
      {"another project", QStringLiteral("78"), {}, at, true},
      // Nothing open: an empty key is no match for the empty numbers.
      {"empty key", {}, {}, keyless, true},
  };
  for (const auto& c : cases) {
    // Both values are set in each round, so nothing is left over from the case before.
    projects::OpenProjectValues().EditorProjectNo = c.editor;
    projects::OpenProjectValues().MeasureProjectNo = c.measure;
    const std::function<TPrintSelection*()> members[] = {
        [this] { return new print::TAngebotdruck(Services()); },
        [this] { return new print::TAuftragdruck(Services()); },
        [this] { return new print::TLieferscheindruck(Services()); }};
    for (int member = 0; member < 3; ++member) {
      TPrintSelection* w = members[member]();
      Record(*w);
      w->resize(800, 480);
      w->show();
      w->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(w));
      Click(w->AufListe() ? *w->AufListe() : *w->FKTListe(), c.project);
      prints_.clear();
      messages_->Clear();
      w->Output();
      EXPECT_EQ(prints_.size(), c.printed ? 1u : 0u) << c.what << member;
      EXPECT_EQ(Shown(), c.printed ? QStringList() : QStringList{refusal}) << c.what << member;
      delete w;
    }
  }
  // The invoices do not check.
  projects::OpenProjectValues().EditorProjectNo = QStringLiteral("77");
  // The invoices list holds only projects with an invoice number, so the project needs one before
  // it can be clicked there.
  Change(at, {{"RECHNNR", std::string("R-7")}});
  auto& w = Open<print::TRechnungsdruck>();
  Click(*w.AufListe(), at);
  prints_.clear();
  w.Output();
  EXPECT_EQ(prints_.size(), 1u);
}

// The direct invoices are listed again from the printed project, whose panel shows what the print
// wrote.
TEST_F(PrintSelectionTest, DirectInvoicesListedAgainAfterPrinting) {
  AddProject(QStringLiteral("10"));
  const uint32_t printed = AddProject(QStringLiteral("20"));
  AddProject(QStringLiteral("30"));
  auto& w = Open<print::TDirektReDruck>();
  ASSERT_FALSE(w.FKTListe()->Rows().empty());
  // The printed project must not be in front beforehand, or finding it there after the print would
  // prove nothing.
  EXPECT_NE(w.FKTListe()->Rows().front().Position, printed);
  Click(*w.FKTListe(), printed);
  // Stands in for the print writing an invoice number to the record. The window loaded the project
  // before this change, so "R-20" shows up in the panel only if the record is read again after the
  // print.
  DuringPrint = [this, printed] { Change(printed, {{"RECHNNR", std::string("R-20")}}); };
  w.Output();
  ASSERT_EQ(prints_.size(), 1u);
  ASSERT_FALSE(w.FKTListe()->Rows().empty());
  EXPECT_EQ(w.FKTListe()->Rows().front().Position, printed);
  EXPECT_TRUE(w.InfoEdit()->toPlainText().contains(QStringLiteral("Rechnungsnr: R-20")));
}

// An error inside the print or the hand-over ends the handler with its message: the direct
// invoices are not listed again, the lists of the order confirmation stay where they are, and the
// window stays open.
TEST_F(PrintSelectionTest, ErrorInsideADialogEndsTheHandler) {
  const uint32_t offer = AddProject(QStringLiteral("10"));
  const uint32_t order = AddProject(QStringLiteral("20"), {{"AUFTRAGSNR", std::string("AU-2")}});
  const uint32_t later = AddProject(QStringLiteral("30"), {{"AUFTRAGSNR", std::string("AU-3")}});
  {
    auto& w = Open<print::TDirektReDruck>();
    Click(*w.FKTListe(), later);
    // Replaces the recorder that Open() installed. The exception must be caught within Output()
    // and shown as a message under the window's title.
    w.Hooks.RunPrint = [](const QString&, uint32_t, int, int) {
      throw std::runtime_error("Drucker nicht bereit");
    };
    w.Output();
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("Direktrechnung drucken|Drucker nicht bereit")});
    // Project 30 was the one printed, so listing again would put it in front. Project 10 still
    // being there shows that the step was skipped.
    EXPECT_EQ(w.FKTListe()->Rows().front().Position, offer);
    EXPECT_TRUE(w.isVisible());
    delete &w;
  }
  messages_->Clear();
  auto& w = Open<print::TAuftragdruck>();
  // Moves the orders list to its second project. A reset would bring project 20 back to the front,
  // so the list staying on project 30 is visible.
  w.AufListe()->ShowList(0, QStringLiteral("AU-3"), 2);
  // The offer has no order number, so the take-over is not refused and gets as far as the
  // hand-over that throws.
  Click(*w.FKTListe(), offer);
  w.Hooks.RunHandOver = [](TVAccess&, projects::HandOverMode) {
    throw std::runtime_error("Satz gesperrt");
  };
  w.TakeOver();
  EXPECT_EQ(Shown().size(), 1);
  EXPECT_EQ(w.AufListe()->Rows().front().Position, later) << order;
  EXPECT_TRUE(w.isVisible());
}

// Without the release table the partial invoices print the last released one, nothing before the
// first; a release area decides for itself and hears of clicks and closing.
TEST_F(PrintSelectionTest, PartialInvoicesWithAndWithoutReleaseArea) {
  // TRECHNR holds the next number to release: 1 means none released yet, 3 means two released, of
  // which the second is printed.
  const uint32_t none = AddProject(QStringLiteral("10"),
                                   {{"AUFTRAGSNR", std::string("AU-1")}, {"TRECHNR", int64_t(1)}});
  const uint32_t two = AddProject(QStringLiteral("20"),
                                  {{"AUFTRAGSNR", std::string("AU-2")}, {"TRECHNR", int64_t(3)}});
  {
    auto& w = Open<print::TTeilRedruck>();
    Click(*w.FKTListe(), none);
    w.Output();
    EXPECT_TRUE(prints_.empty());
    Click(*w.FKTListe(), two);
    w.Output();
    ASSERT_EQ(prints_.size(), 1u);
    EXPECT_EQ(prints_[0].partialNo, 2);
    delete &w;
  }
  // The release callbacks capture these locals by reference, so the window has to be closed and
  // deleted before the test ends; that happens below, not in TearDown.
  QStringList heard;
  QPointer<QWidget> panel;
  const print::TTeilRedruckReleaseFactory release = [&](QWidget* parent) {
    print::TTeilRedruckRelease r;
    // Panel and button get the parent passed in and are deleted with it.
    r.panel = panel = new QLabel(QStringLiteral("Tabelle"), parent);
    r.nextButton = new QPushButton(QStringLiteral("&nächste Teilrechnung"), parent);
    r.nextButton->setObjectName(QStringLiteral("SBnTR"));
    r.ProjectClicked = [&](TVAccess& p) { heard << "click " + QString::number(p.Position()); };
    // Project 20 gets 1 here although its TRECHNR would give 2, which shows whose decision counts.
    // The -1 for the other project means that nothing is printed.
    r.PartialInvoiceToPrint = [&](TVAccess& p) { return p.Position() == two ? 1 : -1; };
    r.Closing = [&](TVAccess&) { heard << QStringLiteral("closing"); };
    return r;
  };
  prints_.clear();
  auto& w = Open<print::TTeilRedruck>(release);
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->isVisible());
  auto* next = w.findChild<QPushButton*>(QStringLiteral("SBnTR"));
  ASSERT_NE(next, nullptr);
  // The area's button has to sit to the left of the print button without overlapping it.
  EXPECT_LT(next->geometry().right(), w.SBAusgabe()->geometry().left());
  Click(*w.FKTListe(), none);
  w.Output();
  Click(*w.FKTListe(), two);
  w.Output();
  ASSERT_EQ(prints_.size(), 1u);
  EXPECT_EQ(prints_[0].partialNo, 1);
  w.close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Each click is reported once, the two prints add no entry, and closing is reported once at the
  // end.
  EXPECT_EQ(heard, (QStringList{"click " + QString::number(none), "click " + QString::number(two),
                                QStringLiteral("closing")}));
}

TEST_F(PrintSelectionTest, MeasurementPrintRunsOnTheChosenProjectWhenItIsThere) {
  const uint32_t at = AddProject(QStringLiteral("10"));
  {
    // Without the measurement print the member only lists.
    auto& w = Open<print::TAufmassdruck>();
    // printMeasurement_ is still empty, so the button is disabled. Double click, Return and a
    // direct Output() must then all do nothing, without a message either.
    EXPECT_FALSE(w.SBAusgabe()->isEnabled());
    Click(*w.FKTListe(), at, true);
    QTest::keyClick(w.FKTListe()->ListBox(), Qt::Key_Return);
    w.Output();
    EXPECT_TRUE(prints_.empty());
    EXPECT_TRUE(messages_->Messages().empty());
    w.close();
  }
  std::vector<uint32_t> started;
  // Set before the second window is opened, since the services are copied when it is built.
  printMeasurement_ = [&](QWidget* parent, uint32_t position) {
    EXPECT_NE(parent, nullptr);
    started.push_back(position);
  };
  // Being open in the measurement editor does not keep it from printing.
  projects::OpenProjectValues().MeasureProjectNo = QStringLiteral("10");
  auto& w = Open<print::TAufmassdruck>();
  EXPECT_TRUE(w.SBAusgabe()->isEnabled());
  Click(*w.FKTListe(), at, true);
  QTest::keyClick(w.FKTListe()->ListBox(), Qt::Key_Return);
  QTest::mouseClick(w.SBAusgabe(), Qt::LeftButton);
  projects::OpenProjectValues() = projects::TOpenProjectValues();
  // One start each for the double click, Return and the button. The prints go through this service
  // and not through RunPrint, so prints_ stays empty.
  EXPECT_EQ(started, (std::vector<uint32_t>{at, at, at}));
  EXPECT_TRUE(prints_.empty());
  EXPECT_TRUE(messages_->Messages().empty());
}

// ---------------------------------------------------------------- take-over

TEST_F(PrintSelectionTest, OfferToOrderAndToInvoice) {
  // The projects stand for the stages of a document. Project 40 carries the highest order and
  // invoice numbers, so it can be brought to the front of either lower list to show later whether
  // that list was reset.
  const uint32_t offer = AddProject(QStringLiteral("10"));
  const uint32_t order = AddProject(QStringLiteral("20"), {{"AUFTRAGSNR", std::string("AU-2")}});
  const uint32_t invoice = AddProject(
      QStringLiteral("30"), {{"AUFTRAGSNR", std::string("AU-3")}, {"RECHNNR", std::string("R-3")}});
  const uint32_t later = AddProject(
      QStringLiteral("40"), {{"AUFTRAGSNR", std::string("AU-4")}, {"RECHNNR", std::string("R-4")}});
  const QString orderDone =
      QStringLiteral("HINWEIS|Dieses Angebot wurde schon zum Auftrag übernommen");
  const QString invoiceDone =
      QStringLiteral("HINWEIS|Dieses Dokument wurde schon zur Rechnung übernommen");
  // What blocks a take-over is the number it would assign: an order number stops the one to an
  // order, an invoice number the one to an invoice. Project 20 is therefore refused as an order
  // but accepted as an invoice.
  const struct {
    bool toInvoice;
    const char* chosen;  // project number in the upper list
    uint32_t position;
    bool handedOver;
    QString message;
  } cases[] = {
      {false, "10", offer, true, {}},
      {false, "20", order, false, orderDone},
      {false, "30", invoice, false, orderDone},
      {true, "10", offer, true, {}},
      {true, "20", order, true, {}},
      {true, "30", invoice, false, invoiceDone},
  };
  for (const auto& c : cases) {
    // The cast gives both branches the common base type; two pointers to different derived classes
    // would not compile in a conditional expression.
    TPrintSelection* w = c.toInvoice
                             ? static_cast<TPrintSelection*>(new print::TRechnungsdruck(Services()))
                             : new print::TAuftragdruck(Services());
    Record(*w);
    w->resize(800, 480);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // Both lists stand further down before the take-over.
    w->FKTListe()->ShowList(0, QString::fromLatin1(c.chosen), 6);
    w->AufListe()->ShowList(0, QString::fromLatin1(c.toInvoice ? "R-4" : "AU-4"),
                            c.toInvoice ? 3 : 2);
    // Makes sure the lower list has left its first row. Otherwise the reset checked below could
    // not be told from a list that did not move.
    ASSERT_EQ(w->AufListe()->Rows().front().Position, later);
    // Clicked after the lists were moved, because Click() finds its row among those held now.
    Click(*w->FKTListe(), c.position);
    EXPECT_TRUE(w->B_Uebernahme()->isVisible());
    handOvers_.clear();
    messages_->Clear();
    w->B_Uebernahme()->click();
    EXPECT_EQ(Shown(), c.message.isEmpty() ? QStringList() : QStringList{c.message})
        << c.toInvoice << c.chosen;
    // The recorded hand-over writes nothing to the project, so the lists contain the same projects
    // as before and a new front row comes from the reset: project 20 for orders, project 30 for
    // invoices.
    if (c.handedOver) {
      ASSERT_EQ(handOvers_.size(), 1u);
      EXPECT_EQ(handOvers_[0].first, c.position);
      EXPECT_EQ(handOvers_[0].second,
                c.toInvoice ? projects::HandOverMode::Invoice : projects::HandOverMode::Order);
      // The lists start again from their first rows (the offers only after an order).
      EXPECT_EQ(w->AufListe()->Rows().front().Position, c.toInvoice ? invoice : order);
      EXPECT_EQ(w->FKTListe()->Rows().front().Position, c.toInvoice ? c.position : offer);
    } else {
      // A refusal must come before the hand-over and leave the lower list where it stood.
      EXPECT_TRUE(handOvers_.empty());
      EXPECT_EQ(w->AufListe()->Rows().front().Position, later);
    }
    delete w;
  }
}

// The project has no order number, so being open in the editor is the one reason to refuse. The
// refusal appears twice with the same text, as a message without caption and as a hint.
TEST_F(PrintSelectionTest, OfferBeingEditedIsNotHandedOver) {
  const uint32_t offer = AddProject(QStringLiteral("10"));
  projects::OpenProjectValues().EditorProjectNo = QStringLiteral("10");
  auto& w = Open<print::TAuftragdruck>();
  Click(*w.FKTListe(), offer);
  w.TakeOver();
  EXPECT_TRUE(handOvers_.empty());
  EXPECT_EQ(Shown(), QStringList{QStringLiteral("|Projekt: 10 wird bearbeitet!")});
  EXPECT_EQ(hints_, QStringList{QStringLiteral("Projekt: 10 wird bearbeitet!")});
}

}  // namespace
