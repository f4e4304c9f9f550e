// The project tree widget and the project tree window offscreen on real engine files: a double
// click on every kind of node (the document print form, real, with its kind and number, in its
// reprint state; the direct document view in the window's text mode; purchase orders and awards
// through their services), filed documents opened only when they are regular files, the marker
// message shown once, the tree menu, the day-wage mode, and the window's own rules ("Projekt nicht
// gefunden!", a short project number, the tree window's differences, the real direct view).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "btrieve_api.h"
#include "documents/core/DocPrintRun.h"
#include "documents/forms/DocPrint.h"
#include "projects/forms/ProjectTreeView.h"
#include "projects/forms/ProjektTreeForm.h"
#include "projects/tests/ProjectTreeFixture.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/ReportOutput.h"

namespace {

using projects::ProjectTreeVariant;
using Kind = projects::ProjectTreeNodeKind;

// Date fields take a day number counted from 30.12.1899: 01.01.2026 is 46023, and the 31 days of
// January and 28 of February add 59, which gives 46082.
constexpr double kMar1 = 46082;  // 01.03.2026

// What the document print form was given and showed.
struct PrintSeen {
  QString kind;
  // The tests expect 0 or more, so -1 gives away a number that was never filled in.
  int partialNo = -1;
  uint32_t position = 0;
  // The defaults are the opposite of the reprint state. A reprint has both panels hidden and the
  // booking off, so a flag that was not read from the form fails the test instead of passing by
  // chance.
  bool numberPanel = true, bookingPanel = true, booking = true;
};

// What the direct document view was asked for.
struct DirectSeen {
  QString kind;
  int partialNo = -1;
  // The letter of the text mode as the view handed it on. It stays a null character until a call
  // fills it.
  QChar mode;
  uint32_t position = 0;
};

// Replaces the services behind a double click with recorders, so a test can compare what a node
// asked for without starting a desktop program or waiting for a user. The print form is the
// exception: it is the real form, read and closed inside its callback.
class TreeViewTest : public projects_test::ProjectTreeTest {
 protected:
  void SetUp() override {
    ProjectTreeTest::SetUp();
    // The tests file documents and award texts under bare names and expect them back with DocDir()
    // in front, so this path has to be set before a view handles a node.
    SetFirmPath(5, DocDir());
  }

  // A project with every document kind the print form takes: offer, order, two partial invoices
  // (the second a down payment), the final invoice and a credit note; its subject reads like a
  // partial invoice.
  uint32_t AddInvoicedProject(const QString& number = QStringLiteral("4711")) {
    // The subject contains the words of two invoice kinds on purpose. A node's kind must come from
    // the record's fields, and code that searched the node text for "Teilrechnung" would take the
    // wrong branch with this project.
    const uint32_t position = AddProject(number, {{"BETR1", std::string("Teilrechnung Abschlag")},
                                                  {"ANGEBOTSNR", std::string("A-1")},
                                                  {"AUFTRAGSNR", std::string("B-2")},
                                                  {"RECHNNR", std::string("R-3")},
                                                  {"RechDate", kMar1},
                                                  {"TRECHNR", int64_t(4)},
                                                  {"SCHLUSSRECHN", true},
                                                  {"GUTSCHRNR", std::string("G-4")}});
    // The marker belongs to number 2, which the tests then expect as "2. Abschlagsrechnung", while
    // number 1 stays "1. Teilrechn.:". The line with "S" supplies R-12, the number shown for the
    // final invoice.
    AddMarker(number, 2);
    AddLine(number, "1", "T", "R-10", 100);
    AddLine(number, "4", "S", "R-12", 300);
    return position;
  }

  // Builds a view that is ready to be clicked. Settings, views and services are in place before a
  // tree is shown, and a test may still replace a single service afterwards, as the one with the
  // failing desktop does.
  std::unique_ptr<TProjectTreeView> TreeView(ProjectTreeVariant variant) {
    auto view = std::make_unique<TProjectTreeView>(variant);
    view->SetViews(Views());
    view->SetSettings(Settings());
    view->Services().OpenDocPrint = [this](QWidget* owner, const print::TDocPrintRequest& request) {
      print::OpenDocPrint(controll_, owner, request, [this](print::TDocPrint& form) {
        // A booking the user saved must not survive the reprint.
        form.Run().Options().SetChecked("VerbuchBox", true);
        // The panels are asked with isVisible(), which is false for a child as long as its window
        // is hidden. The form must therefore be shown and its events served first, or hidden
        // panels would prove nothing.
        form.show();
        QApplication::processEvents();
        PrintSeen seen;
        seen.kind = form.Run().State().Kind;
        seen.partialNo = form.Run().State().PartialNo;
        seen.position = form.Run().State().ProjectPosition;
        seen.numberPanel = form.findChild<QWidget*>(QStringLiteral("NrPanel"))->isVisible();
        seen.bookingPanel = form.findChild<QWidget*>(QStringLiteral("BucPanel"))->isVisible();
        // The box was ticked before show(), so false here means that opening the form as a reprint
        // cleared it.
        seen.booking = form.Run().Options().Checked("VerbuchBox");
        prints_.push_back(seen);
        // Ends the form from inside the callback, since nobody is there to close it in an
        // offscreen run.
        form.TButtonESCClick();
      });
    };
    view->Services().ShowDirectDocument = [this](const QString& kind, int partialNo, QChar mode,
                                                 uint32_t position) {
      directs_.push_back({kind, partialNo, mode, position});
    };
    // Returning true tells the view that the desktop took the file, so it has nothing to report.
    // The path is kept so that a test can see whether the call was made at all.
    view->Services().OpenFile = [this](const QString& file) {
      opened_ << file;
      return true;
    };
    // Clicks are aimed at item rectangles inside the viewport, so the view needs a real size and
    // has to be shown before the first one.
    view->resize(500, 400);
    view->show();
    return view;
  }

  // Walks the tree from top to bottom and takes the first node whose text begins with the given
  // words. Several nodes can share a beginning, so a caller must pass enough of the text to be
  // unambiguous.
  static QTreeWidgetItem* Find(TProjectTreeView& view, const QString& start) {
    for (QTreeWidgetItemIterator it(&view); *it; ++it)
      if ((*it)->text(0).startsWith(start)) return *it;
    // A miss is recorded as a failure and gives null. DoubleClick checks for null before it uses
    // the item.
    ADD_FAILURE() << "no node " << start.toStdString();
    return nullptr;
  }

  static void DoubleClick(TProjectTreeView& view, QTreeWidgetItem* item) {
    ASSERT_TRUE(item);
    // Scrolling opens collapsed parents and brings the row into the viewport. Without it
    // visualItemRect() can be empty or lie outside, and the click would hit nothing.
    view.scrollToItem(item);
    // The node is made the current one as well, so the handler finds the same item whether it goes
    // by the current item or by the mouse.
    view.setCurrentItem(item);
    const QRect rect = view.visualItemRect(item);
    // Item views receive the mouse on their viewport, and visualItemRect() is given in viewport
    // coordinates too, so the event goes there and not to the view itself.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, rect.center());
  }

  // The fixture is made anew for each test, so the three recordings start empty. Tests that loop
  // over cases clear them before the next click.
  std::vector<PrintSeen> prints_;
  std::vector<DirectSeen> directs_;
  QStringList opened_;
};

TEST_F(TreeViewTest, EveryProjectDocumentOpensThePrintFormWithItsKindAndNumberAsAReprint) {
  const uint32_t invoiced = AddInvoicedProject();
  // No offer, order or invoice number, which makes it a plain commission. Its subject again names
  // an invoice kind that must not be picked up.
  const uint32_t commission = AddProject("P-KOM", {{"BETR1", std::string("Teilrechnung")}});
  const uint32_t invoice = AddProject(
      "P-REC", {{"RECHNNR", std::string("R-5")}, {"RechDate", kMar1}, {"TRECHNR", int64_t(1)}});
  // The "r" in KENNZ is what sets this project apart from P-REC: both have an invoice number, but
  // here the node reads "Rep.Rechnung".
  const uint32_t repair = AddProject(
      "P-REP",
      {{"RECHNNR", std::string("R-6")}, {"KENNZ", std::string("r")}, {"TRECHNR", int64_t(0)}});
  struct Case {
    uint32_t project;
    const char* node;
    const char* kind;
    int number;
  };
  // The number is that of the partial invoice: 1 and 2 for the two partial ones and 3 for the
  // final invoice that follows them. Documents outside this series are expected with 0.
  const Case cases[] = {
      {invoiced, "Angebot", "Angebot", 0},
      {invoiced, "Auftrag", "Auftrag", 0},
      {invoiced, "1. Teilrechn.:", "TeilRechnung", 1},
      {invoiced, "2. Abschlagsrechnung", "AbschlRech", 2},
      {invoiced, "Schlussrechnung", "SchlussRech", 3},
      {invoiced, "Gutschrift", "Gutschrift", 0},
      {commission, "Kommission", "Projekt", 0},
      {invoice, "Rechnung", "Rechnung", 0},
      // The repair invoice leaves the kind to the form, which takes the direct invoice's layouts.
      {repair, "Rep.Rechnung", "", 0},
  };
  auto view = TreeView(ProjectTreeVariant::kOverview);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    // One view serves the whole table, and ShowTree puts the case's project in place of the one
    // before. The position compared below shows that the node came from the new tree.
    view->ShowTree(Builder(ProjectTreeVariant::kOverview).BuildAt(6, c.project));
    prints_.clear();
    DoubleClick(*view, Find(*view, QString::fromUtf8(c.node)));
    // Exactly one form per double click. The assertion is fatal because the checks after it read
    // element 0.
    ASSERT_EQ(prints_.size(), 1u);
    EXPECT_EQ(prints_[0].kind, QString::fromUtf8(c.kind));
    EXPECT_EQ(prints_[0].partialNo, c.number);
    EXPECT_EQ(prints_[0].position, c.project);
    // The three flags together are the reprint state: no new number can be given, no booking can
    // be chosen, and the tick set before show() is gone.
    EXPECT_FALSE(prints_[0].numberPanel);
    EXPECT_FALSE(prints_[0].bookingPanel);
    EXPECT_FALSE(prints_[0].booking);
  }
  // The project node has children: in the overview it only opens and closes, as does the root.
  prints_.clear();
  // The view still holds the last case, P-REP, whose project node has the repair invoice below it.
  DoubleClick(*view, Find(*view, "Projekt "));
  DoubleClick(*view, view->topLevelItem(0));
  EXPECT_TRUE(prints_.empty());
}

TEST_F(TreeViewTest, TheTreeWindowShowsProjectDocumentsDirectlyAndOpensNodesWithChildren) {
  const uint32_t position = AddInvoicedProject();
  // Its position is not kept, so the loop checks the position for 4711 alone.
  AddProject("P-REP", {{"RECHNNR", std::string("R-6")}, {"KENNZ", std::string("r")}});
  auto view = TreeView(ProjectTreeVariant::kTreeWindow);
  // The view asks this service for the mode at the click and passes the letter on unchanged. "L"
  // differs from the "B" with which the real window starts, so a fixed value in the view would
  // show.
  view->Services().TextMode = [] { return QChar(u'L'); };
  struct Case {
    const char* project;
    const char* node;
    const char* kind;
    int number;
  };
  // The direct view uses its own spelling of the kinds, and the comparison is case-sensitive:
  // "Abschlrech" and "Schlussrech" here, "AbschlRech" and "SchlussRech" for the print form. The
  // repair invoice is named "Direktrechnung" here, where the print form gets an empty kind. Unlike
  // in the overview, the project node opens a document although it has children.
  const Case cases[] = {
      {"4711", "Projekt ", "Projekt", 0},
      {"4711", "Angebot", "Angebot", 0},
      {"4711", "2. Abschlagsrechnung", "Abschlrech", 2},
      {"4711", "Schlussrechnung", "Schlussrech", 3},
      {"4711", "Gutschrift", "Gutschrift", 0},
      {"P-REP", "Rep.Rechnung", "Direktrechnung", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node);
    view->ShowTree(Builder(ProjectTreeVariant::kTreeWindow).BuildForNumber(c.project));
    directs_.clear();
    DoubleClick(*view, Find(*view, QString::fromUtf8(c.node)));
    ASSERT_EQ(directs_.size(), 1u);
    EXPECT_EQ(directs_[0].kind, QString::fromUtf8(c.kind));
    EXPECT_EQ(directs_[0].partialNo, c.number);
    EXPECT_EQ(directs_[0].mode, QChar(u'L'));
    // QLatin1String makes this a comparison of the characters. Two plain char pointers would
    // compare their addresses.
    if (c.project == QLatin1String("4711")) {
      EXPECT_EQ(directs_[0].position, position);
    }
  }
  directs_.clear();
  DoubleClick(*view, view->topLevelItem(0));
  EXPECT_TRUE(directs_.empty());
  EXPECT_TRUE(prints_.empty());
}

TEST_F(TreeViewTest, FiledDocumentsOpenOnlyAsExistingRegularFiles) {
  const uint32_t position = AddProject("4711");
  for (const char* name : {"Brief.odt", "Start.desktop", "Werkzeug.bin"})
    WriteFile(DocDir() + QString::fromLatin1(name));
  // The name "Werkzeug.bin" says nothing about a program, so the execute bit set here is what the
  // view has to notice. "Start.desktop" gets no such bit and must be refused all the same.
  QFile::setPermissions(DocDir() + QStringLiteral("Werkzeug.bin"),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // A folder with the name of a document. A check that merely asks whether the path exists would
  // let it through, so the view has to ask for a regular file, and it reports the folder as not
  // existing.
  ASSERT_TRUE(QDir().mkpath(DocDir() + QStringLiteral("Ordner.odt")));
  for (const char* name : {"Brief.odt", "Fehlt.odt", "Start.desktop", "Werkzeug.bin", "Ordner.odt"})
    AddDocument("4711", QString::fromLatin1(name), "Korr", "0", QString::fromLatin1(name));
  struct Case {
    const char* node;  // the subject ends the node text
    bool opened;
    const char* message;
  };
  // "%1" stands for the document folder, which is known only at run time. An empty message means
  // that the file was handed to the desktop in silence.
  const Case cases[] = {
      {"Brief.odt", true, ""},
      {"Fehlt.odt", false, "Datei \"%1Fehlt.odt\" existiert nicht!"},
      {"Start.desktop", false,
       "Die Datei \"%1Start.desktop\" ist ein Programm und wird nicht geöffnet."},
      {"Werkzeug.bin", false,
       "Die Datei \"%1Werkzeug.bin\" ist ein Programm und wird nicht geöffnet."},
      {"Ordner.odt", false, "Datei \"%1Ordner.odt\" existiert nicht!"},
  };
  // Overview and tree window differ in how they open project documents, but filed documents have
  // to follow the same rules in both.
  for (ProjectTreeVariant variant :
       {ProjectTreeVariant::kOverview, ProjectTreeVariant::kTreeWindow}) {
    auto view = TreeView(variant);
    view->ShowTree(Builder(variant).BuildAt(6, position));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.node);
      opened_.clear();
      messages_->Clear();
      QTreeWidgetItem* item = nullptr;
      // Find() compares beginnings, and these nodes differ at their end, where the subject stands.
      // Without a match the item stays null, and DoubleClick fails the case.
      for (QTreeWidgetItemIterator it(view.get()); *it; ++it)
        if ((*it)->text(0).endsWith(QString::fromLatin1(c.node))) item = *it;
      DoubleClick(*view, item);
      EXPECT_EQ(opened_,
                c.opened ? QStringList{DocDir() + QString::fromLatin1(c.node)} : QStringList{});
      const QString message = QString::fromUtf8(c.message);
      // arg() on a text without a place marker prints a warning, so the empty text is compared as
      // it is.
      EXPECT_EQ(AllMessages(), message.isEmpty() ? message : message.arg(DocDir()));
    }
  }
  // The desktop that cannot open a file says so.
  auto view = TreeView(ProjectTreeVariant::kOverview);
  // Replaces the recorder that reports success. The file passes the view's own checks, so the
  // message must come from the false returned here.
  view->Services().OpenFile = [](const QString&) { return false; };
  view->ShowTree(Builder(ProjectTreeVariant::kOverview).BuildAt(6, position));
  messages_->Clear();
  DoubleClick(*view, Find(*view, "Dokument: \"Brief.odt\""));
  EXPECT_EQ(
      AllMessages(),
      QStringLiteral("Die Datei \"%1Brief.odt\" konnte nicht geöffnet werden.").arg(DocDir()));
}

TEST_F(TreeViewTest, PurchaseOrdersAndAwardsOpenThroughTheirPrintsAndSayWhenTheyAreGone) {
  AddProject("4711");
  const uint32_t head = AddOrderHead("4711", "BE-1", "LI-1", 0, "Rohre", "");
  AddAward("4711", "AUS-7", 0, "K-900", QStringLiteral("Eintext.doc"));
  std::vector<std::pair<QString, int>> orders;
  std::vector<ProjectTreeAward> awards;
  // The recorders keep references to the two vectors. These are declared before the views and are
  // therefore destroyed after them.
  const auto services = [&](TProjectTreeView& view) {
    view.Services().ShowPurchaseOrder = [&](QWidget*, const QString& number, int mode) {
      orders.emplace_back(number, mode);
    };
    view.Services().ShowAward = [&](QWidget*, const ProjectTreeAward& award) {
      awards.push_back(award);
    };
  };

  auto window = TreeView(ProjectTreeVariant::kTreeWindow);
  services(*window);
  window->ShowTree(Builder(ProjectTreeVariant::kTreeWindow).BuildForNumber("4711"));
  DoubleClick(*window, Find(*window, "Bestellung"));
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0], std::make_pair(QStringLiteral("BE-1"), 14));
  // Delete works on the current record, so the head is first fetched again by its position. The
  // tree is not rebuilt: its node now points to an order that is gone, and the view has to find
  // that out at the click.
  heads_->SetPosition(head);
  ASSERT_EQ(heads_->GetDirect(), 0);
  ASSERT_EQ(heads_->Delete(), 0);
  DoubleClick(*window, Find(*window, "Bestellung"));
  // Still the one call from before the deletion: the missing order is reported and does not reach
  // the print.
  EXPECT_EQ(orders.size(), 1u);
  EXPECT_EQ(AllMessages(), QStringLiteral("Bestellung nicht gefunden!"));

  messages_->Clear();
  auto overview = TreeView(ProjectTreeVariant::kOverview);
  services(*overview);
  // An ASSERT needs a function that returns void, so inside this lambda, which returns the
  // position, the status is checked with EXPECT.
  const uint32_t project = [&] {
    EXPECT_EQ(projects::ReadProject(*project_, "4711"), 0);
    return project_->Position();
  }();
  overview->ShowTree(Builder(ProjectTreeVariant::kOverview).BuildAt(6, project));
  // The award node has the winner below it; its double click is the winner's, which opens nothing.
  DoubleClick(*overview, Find(*overview, "Zuschlag"));
  EXPECT_TRUE(awards.empty());
  overview->collapseAll();
  QTreeWidgetItem* award = Find(*overview, "Ausschreibung");
  // Takes the winner away from the award node, so that the next double click is handled as the
  // award's own.
  award->takeChildren();
  DoubleClick(*overview, award);
  ASSERT_EQ(awards.size(), 1u);
  EXPECT_EQ(awards[0].supplier, QStringLiteral("K-900"));
  // A text file's bare name arrives with the document folder in front. The missing closing text
  // stays empty and must not turn into the path of the folder alone.
  EXPECT_EQ(awards[0].entryTextFile, DocDir() + QStringLiteral("Eintext.doc"));
  EXPECT_TRUE(awards[0].closingTextFile.isEmpty());
  EXPECT_NE(awards[0].position, 0u);
  EXPECT_TRUE(AllMessages().isEmpty());
  // Gone from the file since the tree was built.
  ASSERT_TRUE(awards_->FindKey({TFieldValue(std::string("AUS-7"))}));
  awards_->Delete();
  DoubleClick(*overview, award);
  EXPECT_EQ(awards.size(), 1u);
  EXPECT_EQ(AllMessages(), QStringLiteral("Ausschreibung nicht gefunden!"));
}

TEST_F(TreeViewTest, WithoutTheirServicesPurchaseOrdersAwardsAndDayWageDocumentsOpenNothing) {
  const uint32_t project = AddProject("4711");
  AddOrderHead("4711", "BE-1", "LI-1", 0, "Rohre", "");
  AddAward("4711", "AUS-7", 0, QString());
  // TreeView() sets the services for the print form, the direct view and files. Those for purchase
  // orders and awards stay unset here, and a double click on their nodes must end without a
  // message and without falling back to another document.
  auto window = TreeView(ProjectTreeVariant::kTreeWindow);
  window->ShowTree(Builder(ProjectTreeVariant::kTreeWindow).BuildForNumber("4711"));
  DoubleClick(*window, Find(*window, "Bestellung"));
  auto overview = TreeView(ProjectTreeVariant::kOverview);
  overview->ShowTree(Builder(ProjectTreeVariant::kOverview).BuildAt(6, project));
  DoubleClick(*overview, Find(*overview, "Ausschreibung"));
  EXPECT_TRUE(AllMessages().isEmpty());
  EXPECT_TRUE(prints_.empty());
  EXPECT_TRUE(directs_.empty());
}

TEST_F(TreeViewTest, InDayWageModeADoubleClickPrintsTheDayWageDocumentOfItsHead) {
  auto view = TreeView(ProjectTreeVariant::kOverview);
  std::vector<uint32_t> printed;
  view->Services().ShowDayWageDocument = [&](QWidget*, uint32_t head) { printed.push_back(head); };
  // The tree is put together by hand, so the test needs no day-wage records and checks nothing but
  // the way from the node to the service.
  projects::ProjectTree tree;
  projects::ProjectTreeNode root;
  root.kind = Kind::kDayWageRoot;
  root.text = QStringLiteral("Regieaufträge für 10001 Meier");
  projects::ProjectTreeNode note;
  note.kind = Kind::kDayWageDocument;
  note.text = QStringLiteral("Lieferschein: LS-1 01.03.2026");
  // An arbitrary record position. It has to arrive at the service unchanged.
  note.position = 77;
  // push_back stores a copy, so the note must be complete before it goes into the root, and the
  // root before it goes into the tree.
  root.children.push_back(note);
  tree.roots.push_back(root);
  view->SetDayWageMode(true);
  view->ShowTree(tree);
  DoubleClick(*view, view->topLevelItem(0));
  DoubleClick(*view, Find(*view, "Lieferschein:"));
  // The braces make a list with the one value 77; parentheses would make 77 zeros. One entry also
  // proves that the double click on the root printed nothing.
  EXPECT_EQ(printed, std::vector<uint32_t>{77});
  EXPECT_TRUE(prints_.empty());
}

TEST_F(TreeViewTest, MarkersThatCannotBeWrittenAreToldOnceAndTheTreeMenuOpensAndClosesIt) {
  AddProject("4711", {{"TRECHNR", int64_t(3)}, {"RECHNNR", std::string("R-3")}});
  AddLine("4711", "1", "A", "R-21", 50);
  AddLine("4711", "2", "A", "R-22", 119, 19);
  projects::ProjectTree tree;
  {
    // While the tap lives, inserts answer "disk full" and other operations go through, so the
    // builder can read the project but cannot store a marker. The records above are added before
    // it exists, and the block ends it before the view is made.
    controll_test::EngineTap tap([](uint16_t operation, const char*) -> std::optional<int16_t> {
      if (operation == btrieve::op::kInsert) return btrieve::status::kDiskFull;
      return std::nullopt;
    });
    tree = Builder(ProjectTreeVariant::kOverview).BuildForNumber("4711");
  }
  auto view = TreeView(ProjectTreeVariant::kOverview);
  view->ShowTree(tree);
  EXPECT_EQ(AllMessages(), projects::MarkerFailedMessage(1, btrieve::status::kDiskFull));
  // Two invoice lines are without a marker, but the user is told once.
  EXPECT_EQ(messages_->Messages().size(), 1u);
  // The failed insert costs the marker and not the display: the second down payment is still in
  // the tree.
  ASSERT_TRUE(Find(*view, "2. Abschlagsrech.:"));

  // Every node shows the closed image, the open one when selected.
  const QIcon icon = Find(*view, "2. Abschlagsrech.:")->icon(0);
  // Pixmaps have no comparison by content, so both sides are turned into images. Picture 0 is the
  // closed one and picture 4 the open one.
  EXPECT_EQ(icon.pixmap(16, QIcon::Normal).toImage(), ProjectTreeImages()[0].toImage());
  EXPECT_EQ(icon.pixmap(16, QIcon::Selected).toImage(), ProjectTreeImages()[4].toImage());

  // The handler is called directly with a screen position. It returns while the menu is still
  // there, so the actions can be read and triggered afterwards.
  view->ProjektTreeView1MouseDown(Qt::RightButton, view->mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(view->TreeMenu());
  const auto actions = view->TreeMenu()->actions();
  ASSERT_EQ(actions.size(), 2);
  EXPECT_EQ(actions[0]->text(), QStringLiteral("Baumansicht schließen"));
  EXPECT_EQ(actions[1]->text(), QStringLiteral("Baumansicht öffnen"));
  actions[0]->trigger();
  EXPECT_FALSE(view->topLevelItem(0)->isExpanded());
  actions[1]->trigger();
  EXPECT_TRUE(view->ProjectItem()->isExpanded());
  view->TreeMenu()->close();
}

// ---- The project tree window

class ProjektTreeFormTest : public TreeViewTest {
 protected:
  // The number and the service are set before show(), because the window looks up its project and
  // builds its tree while it opens. With the service replaced, a double click is recorded here
  // instead of producing the real document.
  std::unique_ptr<TProjektTreeForm> Form(const QString& number) {
    auto form = std::make_unique<TProjektTreeForm>(controll_);
    form->ProjectNumber = number;
    form->Services().ShowDirectDocument = [this](const QString& kind, int partialNo, QChar mode,
                                                 uint32_t position) {
      directs_.push_back({kind, partialNo, mode, position});
    };
    form->show();
    QApplication::processEvents();
    return form;
  }
};

TEST_F(ProjektTreeFormTest, AShortNumberIsFoundAndTheHeaderChoosesTheTextMode) {
  const uint32_t position = AddInvoicedProject("47");
  auto form = Form(QStringLiteral("47"));
  EXPECT_TRUE(form->ViewsOpen());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Projektübersicht"));
  TProjectTreeView& tree = *form->Tree();
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  // Built once, expanded whole, with the tree window's invoice lines.
  EXPECT_TRUE(Find(tree, "Schlussrechnung 01.03.26 R-12")->parent()->isExpanded());
  EXPECT_EQ(form->TextMode(), QChar(u'B'));
  // The window starts in mode "B", and the button switches it to "K". The tree asks for the mode
  // at the double click, so the change takes effect without building the tree again.
  form->findChild<QPushButton*>(QStringLiteral("KLAText0"))->click();
  EXPECT_EQ(form->TextMode(), QChar(u'K'));
  DoubleClick(tree, Find(tree, "Angebot"));
  ASSERT_EQ(directs_.size(), 1u);
  EXPECT_EQ(directs_[0].kind, QStringLiteral("Angebot"));
  EXPECT_EQ(directs_[0].mode, QChar(u'K'));
  EXPECT_EQ(directs_[0].position, position);
  EXPECT_TRUE(AllMessages().isEmpty());
}

TEST_F(ProjektTreeFormTest, AProjectThatIsNotFoundIsToldAndTheWindowStaysOpenWithAnEmptyTree) {
  AddProject("4711");
  auto form = Form(QStringLiteral("0815"));
  EXPECT_EQ(AllMessages(), QStringLiteral("Projekt nicht gefunden!"));
  // Not finding a project is told as information, not as an error.
  EXPECT_EQ(messages_->Messages().at(0).kind, MessageKind::Information);
  EXPECT_EQ(form->Tree()->topLevelItemCount(), 0);
  EXPECT_TRUE(form->isVisible());
  form->findChild<QPushButton*>(QStringLiteral("TButtonESC"))->click();
  EXPECT_FALSE(form->isVisible());
}

TEST_F(ProjektTreeFormTest, TheDirectViewPrintsTheProjectsDocumentFromTheWindowsViews) {
  // The form folder with the default layouts.
  SetFirmPath(9, QStringLiteral("SYSTEM\\FORM\\"));
  ASSERT_TRUE(print::WriteDefaultLayouts(Root() + QStringLiteral("SYSTEM/FORM")).Ok());
  // Collects the text of the previewed pages. Print() stays empty, so a document sent to the
  // printer instead of the preview would leave the list empty and fail the test.
  struct Output : print::TReportOutput {
    QStringList* texts;
    void Preview(const print::TReportPages& pages, const print::TPreviewOptions&) override {
      for (const auto& page : pages.pages)
        for (const auto& item : page.items) *texts << item.text;
    }
    void Print(const print::TReportPages&) override {}
  };
  // The firm record the layout's firm fields read.
  auto firm = std::make_unique<TVAccess>("FIR");
  firm->SetTableName("FIR_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableFirm, *firm));
  // Drops whatever the preparation has reported, so the check for no messages below speaks for the
  // direct view alone.
  messages_->Clear();
  QStringList texts;
  Output output;
  output.texts = &texts;
  // One position in the chain.
  auto positions = Open(kTablePosition, "POS_Table");
  positions->Clear();
  positions->SetFieldValue("KZ", std::string("P"));
  positions->SetFieldValue("KOMMNR", projects::ProjectKey("4711").toStdString());
  positions->SetFieldValue("POSNR", std::string("1"));
  positions->SetFieldValue("POSBEZ1", std::string("Kabel NYM verlegen"));
  positions->SetFieldValue("MENGE01", 10.0);
  positions->SetFieldValue("EM", std::string("m"));
  ASSERT_EQ(positions->Insert(), 0);
  const uint32_t first = positions->Position();
  // SELBST holds the record's own position, which exists only after the insert. It therefore takes
  // a second write, and the project then points to the same position with ERSTEPOS.
  positions->SetFieldValue("SELBST", int64_t(first));
  ASSERT_EQ(positions->Update(), 0);
  const uint32_t position = AddProject("4711", {{"ANGEBOTSNR", std::string("A-2026-77")},
                                                {"AngDate", kMar1},
                                                {"AUFEBENE", int64_t(1)},
                                                {"ERSTEPOS", int64_t(first)},
                                                {"BEZEICHN", std::string("Muster GmbH")}});
  // Made without the Form() helper, which would replace the service with a recorder. Here the
  // window's own direct view has to run, with its pages going to the collecting output.
  auto form = std::make_unique<TProjektTreeForm>(controll_, nullptr, &output);
  form->ProjectNumber = QStringLiteral("4711");
  form->show();
  form->ShowDirectDocument(QStringLiteral("Angebot"), 0, u'B', position);
  EXPECT_TRUE(AllMessages().isEmpty()) << AllMessages().toStdString();
  const QString printed = texts.join(u' ');
  // The offer number comes from the project record and the cable text from the position chain, so
  // the two checks show that both were read.
  EXPECT_TRUE(printed.contains(QStringLiteral("A-2026-77"))) << printed.toStdString();
  EXPECT_TRUE(printed.contains(QStringLiteral("Kabel NYM verlegen"))) << printed.toStdString();
}

}  // namespace
