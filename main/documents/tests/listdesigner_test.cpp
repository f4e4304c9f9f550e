// The report designer offscreen on fresh data directories: a document layout made with the bars
// and the mouse, saved with the area's page rules, opened again, loaded by the layout controller
// and printed by the document print; the unsaved-change question, failed and odd opens, dropping
// without a question, the try-out on the area's table, and the surface's mouse work.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <vector>

#include "DataDirFixture.h"
#include "DocPrintFixture.h"
#include "FormPosi.h"
#include "MessageService.h"
#include "ModuleOpener.h"
#include "VAccess.h"
#include "documents/core/DocPrintRun.h"
#include "documents/forms/PrintModules.h"
#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"
#include "report/core/DesignerAreas.h"
#include "report/core/LayoutCodec.h"
#include "report/core/WKFormController.h"
#include "report/forms/DesignSurface.h"
#include "report/forms/ListDesigner.h"
#include "report/forms/ReportSetupDialog.h"

namespace print {
namespace {

const QString kOpenFailed = QStringLiteral("Der Report wurde nicht gefunden oder ist fehlerhaft.");
const QString kChanged = QStringLiteral("Der Report wurde geändert. Änderungen speichern?");

// A missing button, a button without a menu and a missing entry all give nullptr, so one check at
// the caller covers them. The text has to match exactly, trailing spaces included.
QAction* MenuEntry(QToolButton* button, const QString& text) {
  if (!button || !button->menu()) return nullptr;
  for (QAction* action : button->menu()->actions())
    if (action->text() == text) return action;
  return nullptr;
}

// Gives the first band whose Hint is the role, or nullptr. Tests also use it after a deletion,
// when an old band pointer can no longer be used.
TQRBand* BandOfRole(const TWKQuickRep& report, const QString& role) {
  for (TQRBand* band : report.Bands())
    if (band->Hint == role) return band;
  return nullptr;
}

// Takes a point of the scene and sends the click to the viewport, which is the widget that
// receives the mouse of a graphics view. The mapping rounds to whole pixels, which is why
// positions made by mouse are compared with a tolerance.
void Click(TDesignSurface& surface, const QPointF& scenePos,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::mouseClick(surface.viewport(), Qt::LeftButton, modifiers, surface.mapFromScene(scenePos));
}

// Press, one move and release are sent separately, because the surface has to see the button held
// while the mouse moves. The release repeats the end point, so both last events agree.
void Drag(TDesignSurface& surface, const QPointF& from, const QPointF& to) {
  QWidget* port = surface.viewport();
  QTest::mousePress(port, Qt::LeftButton, {}, surface.mapFromScene(from));
  QTest::mouseMove(port, surface.mapFromScene(to));
  QTest::mouseRelease(port, Qt::LeftButton, {}, surface.mapFromScene(to));
}

// What a layout holds, for comparing a saved and a reopened one.
QStringList Tree(const TWKQuickRep& report) {
  QStringList lines;
  lines << report.DBName;
  for (const TQRBand* band : report.Bands()) {
    lines << QStringLiteral("band %1 %2").arg(int(band->BandType)).arg(band->Hint);
    for (const TQRPrintable* e : band->Elements()) {
      QString line = QString::fromLatin1(e->ClassName().data(), qsizetype(e->ClassName().size())) +
                     u' ' + e->Name() +
                     QStringLiteral(" %1 %2 %3 %4")
                         .arg(e->size.left)
                         .arg(e->size.top)
                         .arg(e->size.width)
                         .arg(e->size.height);
      // Data fields add what ties them to the data. Losing one of these three in a file would
      // otherwise go unnoticed, as the geometry stays the same.
      if (const auto* f = dynamic_cast<const TWKDBLabel*>(e))
        line += u' ' + f->VarName + u' ' + f->VAFieldName + u' ' + f->BaseName;
      lines << line;
    }
  }
  return lines;
}

// ---- The main path: a document layout from the designer prints through the document print

TEST(ListDesignerDocument, ANewDocumentLayoutIsSavedOnA4OpensAgainAndPrintsItsField) {
  print_test::DocPrintProject project;
  const print_test::DocPrintProject::Scope scope(project);
  TListDesignerServices services = TListDesignerServices::FromControll(project.Controll());
  // The settings go to the project's own folder. The services are kept, because the second
  // designer further down is built from the same ones.
  services.SettingsDir = project.Folder() + u'/';
  const QString saved = project.Folder() + QStringLiteral("/SYSTEM/FORM/Designertest.FDC");

  struct SaveCall {
    QString dir, filter, suffix;
  };
  std::vector<SaveCall> saveCalls;
  // Held by pointer so that the first designer can be destroyed before the file is opened again;
  // nothing of it can then help the second one.
  auto designer = std::make_unique<TListDesigner>(services);
  // Stands in for the file dialog and notes how it was called. It returns the name without an
  // ending, while the expected file is Designertest.FDC, so the designer has to add the suffix
  // itself.
  designer->Dialogs.SaveFile = [&](QWidget*, const QString& dir, const QString& filter,
                                   const QString& suffix) {
    saveCalls.push_back({dir, filter, suffix});
    return project.Folder() + QStringLiteral("/SYSTEM/FORM/Designertest");
  };
  designer->show();
  designer->TButtonNeuanlegenClick();
  ASSERT_TRUE(designer->EditMode());
  ASSERT_NE(designer->Report(), nullptr);
  EXPECT_FALSE(designer->BottomButton(QStringLiteral("Ne&u"))->isVisible());
  EXPECT_TRUE(designer->BottomButton(QStringLiteral("&Speichern"))->isVisible());

  // Choosing the area sets the page. Documents are edited on a custom page of 1100 by 213, which
  // leaves room for many bands below each other, and at a zoom of 75.
  designer->DBBoxChange(QStringLiteral("Dokumente"));
  TWKQuickRep& report = *designer->Report();
  EXPECT_EQ(report.DBName, u"Dokumente");
  EXPECT_EQ(report.paperSize, TQRPaperSize::Custom);
  EXPECT_EQ(report.pageLength, 1100);
  EXPECT_EQ(report.pageWidth, 213);
  EXPECT_EQ(report.zoom, 75);
  EXPECT_TRUE(designer->Bar(QStringLiteral("DocumentBar"))->isVisible());
  EXPECT_FALSE(designer->Bar(QStringLiteral("BandBar"))->isVisible());
  // Documents are tried out by the document print, not here.
  EXPECT_FALSE(designer->BottomButton(QStringLiteral("Aus&gabe"))->isEnabled());

  designer->BarButton(QStringLiteral("DocumentBar"), QStringLiteral("Formularkopf"))->click();
  // Position is an entry in the button's menu, so a click on the button alone would not be enough;
  // the action is triggered directly.
  QAction* position =
      MenuEntry(designer->BarButton(QStringLiteral("DocumentBar"), QStringLiteral("Position")),
                QStringLiteral("Position"));
  ASSERT_NE(position, nullptr);
  position->trigger();
  TQRBand* header = BandOfRole(report, QStringLiteral("PageHeader"));
  TQRBand* band = BandOfRole(report, QStringLiteral("Position"));
  ASSERT_TRUE(header && band);
  EXPECT_EQ(header->BandType, TQRBandType::rbPageHeader);
  EXPECT_EQ(band->BandType, TQRBandType::rbDetail);

  // The position band is made 6 mm high by dragging its lower edge.
  TDesignSurface& surface = *designer->Surface();
  const QRectF before = surface.BandRect(*band);
  // Scale() converts millimetres to scene units. The edge is dragged from the bottom to 6 mm below
  // the top, so the result does not depend on the height the new band had.
  Drag(surface, QPointF(before.center().x(), before.bottom()),
       QPointF(before.center().x(), before.top() + 6 * surface.Scale()));
  EXPECT_NEAR(band->size.height, 6, 0.5);

  // The button arms the tool and the next click into a band places the element there. The click
  // lies 20 mm from the left and 1 mm from the top of the band, the values expected for the field
  // below.
  designer->BarButton(QStringLiteral("ElementBar"), QStringLiteral("Datenbankfeld"))->click();
  // Read again because the drag has changed the band; the rectangle taken before it no longer
  // fits.
  const QRectF area = surface.BandRect(*band);
  Click(surface, area.topLeft() + QPointF(20 * surface.Scale(), 1 * surface.Scale()));
  ASSERT_EQ(band->Elements().size(), 1u);
  auto* field = dynamic_cast<TWKDBLabel*>(band->Elements().front());
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(surface.SelectedElement(), field);
  EXPECT_NEAR(field->size.left, 20, 0.5);
  EXPECT_NEAR(field->size.top, 1, 0.5);
  EXPECT_EQ(field->Caption, u" leeres DB-Feld");
  EXPECT_TRUE(designer->StatusPanel()->text().startsWith(u"L="));
  EXPECT_TRUE(designer->Modified());
  // As the data field dialog would set it.
  field->VarName = QStringLiteral("PosNr");
  field->VAFieldName = QStringLiteral("POSNR");
  field->BaseName = QStringLiteral("Position");
  // Taken after the field has its names and before saving. The file and the reopened report are
  // both compared with this list.
  const QStringList tree = Tree(report);

  designer->BottomButton(QStringLiteral("&Speichern"))->click();
  ASSERT_EQ(saveCalls.size(), 1u);
  EXPECT_EQ(saveCalls[0].filter, QtFileFilter(QStringLiteral("Dokument-Form|*.FDC")));
  EXPECT_EQ(saveCalls[0].suffix, u"FDC");
  EXPECT_EQ(saveCalls[0].dir, project.Folder() + QStringLiteral("/SYSTEM/FORM/"));
  EXPECT_EQ(designer->FileName(), saved);
  EXPECT_EQ(designer->windowTitle(), u"Designer: Designertest.FDC");
  EXPECT_FALSE(designer->Modified());
  // Editing goes on on the long page; the file holds A4.
  EXPECT_EQ(report.pageLength, 1100);
  EXPECT_EQ(report.paperSize, TQRPaperSize::Custom);
  {
    // The file is read into a layout of its own, so the check cannot be satisfied by the report
    // still open in the designer.
    TWKLayoutForm file;
    ASSERT_TRUE(ReadLayoutFile(saved, file));
    ASSERT_NE(file.Report(), nullptr);
    EXPECT_EQ(file.Report()->paperSize, TQRPaperSize::A4);
    EXPECT_EQ(file.Report()->pageLength, 297);
    EXPECT_EQ(Tree(*file.Report()), tree);
  }
  // Nothing is unsaved at this point, so closing must not ask. The check after it looks for the
  // question among the project's messages.
  designer->close();
  designer.reset();
  EXPECT_FALSE(project.Messages().contains(kChanged)) << project.AllMessages().toStdString();

  // Opened again: the same tree, on the long page again.
  TListDesigner reopened(services);
  reopened.Dialogs.OpenFile = [&](QWidget*, const QString&, const QString&) { return saved; };
  reopened.show();
  reopened.TButtonBearbeitenClick();
  ASSERT_TRUE(reopened.EditMode()) << project.AllMessages().toStdString();
  ASSERT_NE(reopened.Report(), nullptr);
  EXPECT_EQ(Tree(*reopened.Report()), tree);
  EXPECT_EQ(reopened.Report()->pageLength, 1100);
  EXPECT_EQ(reopened.DBBox()->currentText(), u"Dokumente");
  EXPECT_EQ(reopened.windowTitle(), u"Designer: Designertest.FDC");
  reopened.TButtonSpeichernEndeClick();

  // The page editor's controller finds the bands and the field.
  auto container = std::make_unique<TWKLayoutForm>();
  ASSERT_TRUE(ReadLayoutFile(saved, *container));
  TWKFormController controller(project.Controll(), CurrentMessageService());
  // The controller takes over ownership of the layout; container is empty afterwards.
  ASSERT_TRUE(controller.UseLayout(std::move(container)));
  EXPECT_NE(controller.Bands().pageHeader, nullptr);
  EXPECT_NE(controller.Bands().position, nullptr);

  // The document print fills the field with each position's number.
  TDocPrintRun run(project.Controll(), CurrentMessageService(), TDocFirmSettings{});
  run.SetLayoutFile(saved);
  run.SetOutputPdf(project.Folder() + QStringLiteral("/Designertest.pdf"));
  run.SetDocument(project.ProjectPosition(), QStringLiteral("Angebot"), 0, 0);
  run.PrepareKind(QStringLiteral("Angebot"));
  ASSERT_EQ(run.PrintClick(), TDocRunOutcome::Done) << project.AllMessages().toStdString();
  // Gathers the text items of all pages in one list. They are trimmed so that padding does not
  // hide a number, and the search below needs no order.
  QStringList printed;
  for (const TReportPage& page : run.LastPages().pages)
    for (const TPageItem& item : page.items)
      if (item.kind == TPageItemKind::Text) printed << item.text.trimmed();
  // A supplement does not print in an offer.
  for (const print_test::DocRow& row : project.Rows())
    if (!row.supplement) {
      EXPECT_TRUE(printed.contains(row.posNr)) << row.posNr.toStdString();
    }
}

// ---- The window's flows on a fresh data directory

class ListDesignerTest : public controll_test::DataFilesTest {
 protected:
  // The dictionary lacks the day-wage heads: an area whose table it does not describe.
  bool WithDictionary() const override { return false; }
  void SetUp() override {
    DataFilesTest::SetUp();
    // WithDictionary() returns false, so the dictionary is written here, after the base has set up
    // its part. TGLH_Table is the one left out; the try-out test relies on this for the area
    // "Regieauftrag".
    controll_test::WriteTestDictionary(DataPath(), {"TGLH_Table"});
    // The environment is changed as a copy and handed back, which keeps its other settings. Root
    // and user settings both point into the test's own directory.
    TControllEnvironment environment = controll_.Environment();
    environment.RootDir = Root();
    environment.UserSettingsDir = Root();
    controll_.SetEnvironment(environment);
    SetFirmPath(9, Root() + QStringLiteral("FORM/"));
    QDir().mkpath(Root() + QStringLiteral("FORM"));
    // The tests count messages, so those from setting up have to be gone.
    messages_->Clear();
  }
  void TearDown() override {
    // The designer uses controll_, so it goes before the base takes down its part. After a window
    // has freed itself the pointer is null, and deleting null does nothing.
    delete designer_.data();
    DataFilesTest::TearDown();
  }

  // Makes a new window whenever there is none, also after the last one has closed. A reference
  // from an earlier call is invalid once its window is gone, so a loop has to ask again in each
  // round.
  TListDesigner& Designer() {
    if (!designer_) {
      designer_ = new TListDesigner(TListDesignerServices::FromControll(controll_));
      // The replacement reads openName_ when it is called, not when it is set up. A test can
      // therefore change the name between two clicks on the same designer.
      designer_->Dialogs.OpenFile = [this](QWidget*, const QString&, const QString&) {
        return openName_;
      };
      designer_->Dialogs.SaveFile = [this](QWidget*, const QString&, const QString&,
                                           const QString&) { return saveName_; };
      designer_->Dialogs.Beep = [this] { ++beeps_; };
      designer_->show();
    }
    return *designer_;
  }

  // A layout file of one report with one band, made without the designer.
  QString WriteLayout(const QString& name, const QString& dbName) {
    TWKLayoutForm form;
    TWKQuickRep& report = form.AddReport(QStringLiteral("QuickRep1"));
    report.DBName = dbName;
    TQRBand& band = form.AddBand<TQRBand>(report, QStringLiteral("Band1"));
    band.BandType = TQRBandType::rbDetail;
    band.size.height = 5;
    const QString path = Root() + QStringLiteral("FORM/") + name;
    // A fatal assertion is possible only in functions returning void, so this one is a plain
    // expectation and the path is returned in any case.
    EXPECT_TRUE(WriteLayoutFile(path, form));
    return path;
  }

  // Becomes null by itself when the window is destroyed; the tests read that as the window having
  // closed.
  QPointer<TListDesigner> designer_;
  QString openName_, saveName_;
  int beeps_ = 0;
};

TEST_F(ListDesignerTest, TheUnsavedChangeQuestionSavesDropsOrKeepsTheWindow) {
  // Yes writes the file and closes, No closes without a file, and Cancel keeps the window and
  // writes nothing.
  const struct {
    MessageAnswer answer;
    bool closed;
    bool written;
  } cases[] = {{MessageAnswer::Yes, true, true},
               {MessageAnswer::No, true, false},
               {MessageAnswer::Cancel, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.answer));
    saveName_ = Root() + QStringLiteral("FORM/Kunden.FR1");
    // All three cases use the same name. Without removing the file, the one written for Yes would
    // still be there for No and Cancel.
    QFile::remove(saveName_);
    TListDesigner& designer = Designer();
    designer.TButtonNeuanlegenClick();
    designer.DBBoxChange(QStringLiteral("Kunden"));
    // Adding the page header is the unsaved change. The same flag is looked for in the written
    // file, which shows that the change was saved and not only an empty layout.
    designer.BarButton(QStringLiteral("BandBar"), QStringLiteral("Formularkopf"))->click();
    ASSERT_TRUE(designer.Report()->hasPageHeader);
    messages_->Clear();
    // The question is answered during the click, so the answer has to be queued before it.
    messages_->QueueAnswer(c.answer);
    designer.BottomButton(QStringLiteral("Be&enden"))->click();
    // Lets a closed window finish its deletion before designer_ is read. The local reference must
    // not be used from here on, as its window may be gone.
    QApplication::processEvents();
    ASSERT_EQ(messages_->Messages().size(), 1u) << AllMessages().toStdString();
    EXPECT_EQ(messages_->Messages()[0].text, kChanged);
    EXPECT_EQ(designer_.isNull(), c.closed);
    EXPECT_EQ(QFile::exists(saveName_), c.written);
    if (c.written) {
      TWKLayoutForm file;
      ASSERT_TRUE(ReadLayoutFile(saveName_, file));
      EXPECT_TRUE(file.Report()->hasPageHeader);
    }
    // Only Cancel leaves a window; it is removed so that the next case starts with a new one.
    delete designer_.data();
  }
}

TEST_F(ListDesignerTest, DroppingAsksNothingAndGoesBackToStartMode) {
  TListDesigner& designer = Designer();
  designer.TButtonNeuanlegenClick();
  designer.DBBoxChange(QStringLiteral("Dokumente"));
  designer.BarButton(QStringLiteral("DocumentBar"), QStringLiteral("Los"))->click();
  // Makes sure there is a change to ask about, otherwise the missing question below would prove
  // nothing.
  ASSERT_TRUE(designer.Modified());
  designer.BottomButton(QStringLiteral("&Nicht speichern"))->click();
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
  EXPECT_FALSE(designer.EditMode());
  EXPECT_EQ(designer.Report(), nullptr);
  EXPECT_TRUE(designer.Container().IsEmpty());
  EXPECT_EQ(designer.windowTitle(), u"Designer");
  EXPECT_TRUE(designer.BottomButton(QStringLiteral("Ne&u"))->isVisible());
  EXPECT_FALSE(designer.Bar(QStringLiteral("DocumentBar"))->isVisible());
  EXPECT_FALSE(designer.Bar(QStringLiteral("ElementBar"))->isEnabled());
  // Nothing left to ask about when the window closes.
  designer.close();
  QApplication::processEvents();
  EXPECT_TRUE(designer_.isNull());
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
}

TEST_F(ListDesignerTest, OpeningAFileTheDesignerCannotUse) {
  // A damaged file and a file without a report leave the designer in start mode with the message.
  const QString damaged = Root() + QStringLiteral("FORM/Kaputt.FDC");
  {
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file begins with the signature of a binary form stream, but no form follows, so reading
    // has to fail on the contents.
    file.write("TPF0 nothing of a layout");
  }
  const QString noReport = Root() + QStringLiteral("FORM/Leer.FDC");
  {
    TWKLayoutForm empty;
    ASSERT_TRUE(WriteLayoutFile(noReport, empty));
  }
  // The third name belongs to no file at all. All three have to end in the same message, whatever
  // the cause.
  for (const QString& name : {damaged, noReport, Root() + QStringLiteral("FORM/Fehlt.FDC")}) {
    SCOPED_TRACE(name.toStdString());
    messages_->Clear();
    openName_ = name;
    // The designer stays open through all three rounds, so each failure must leave it able to try
    // the next file.
    TListDesigner& designer = Designer();
    designer.TButtonBearbeitenClick();
    ASSERT_EQ(messages_->Messages().size(), 1u) << AllMessages().toStdString();
    EXPECT_EQ(messages_->Messages()[0].text, kOpenFailed);
    EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
    EXPECT_FALSE(designer.EditMode());
    EXPECT_EQ(designer.Report(), nullptr);
    EXPECT_TRUE(designer.Container().IsEmpty());
    EXPECT_TRUE(designer.BottomButton(QStringLiteral("&Bearbeiten"))->isVisible());
    // The actions on a report do nothing.
    designer.AddBand(TBandControl::Role, QStringLiteral("Los"));
    designer.TButtonSpeichernClick(true);
    EXPECT_TRUE(designer.Container().IsEmpty());
  }
}

TEST_F(ListDesignerTest, AFileOfAnUnknownAreaOpensWithThePlainBandBar) {
  openName_ = WriteLayout(QStringLiteral("Fremd.FR1"), QStringLiteral("Irgendwas"));
  TListDesigner& designer = Designer();
  designer.TButtonBearbeitenClick();
  ASSERT_TRUE(designer.EditMode()) << AllMessages().toStdString();
  // The unknown name is kept in the report although no area matches it. The area box then has no
  // selection, and the plain band bar is the only band bar shown.
  EXPECT_EQ(designer.Report()->DBName, u"Irgendwas");
  EXPECT_EQ(designer.Area(), nullptr);
  EXPECT_EQ(designer.DBBox()->currentIndex(), -1);
  EXPECT_TRUE(designer.Bar(QStringLiteral("BandBar"))->isVisible());
  EXPECT_TRUE(designer.Bar(QStringLiteral("ElementBar"))->isVisible());
  for (const char* bar :
       {"DocumentBar", "MeasurementBar", "OpenItemsBar", "OrderBar", "SiteDeliveryBar"})
    EXPECT_FALSE(designer.Bar(QString::fromLatin1(bar))->isVisible()) << bar;
  EXPECT_EQ(designer.windowTitle(), u"Designer: Fremd.FR1");
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();

  // The folder of the file opens; without a file there is only a beep.
  QString opened;
  designer.Dialogs.OpenFolder = [&](const QString& dir) { opened = dir; };
  designer.TButtonExplorerClick();
  // Compared as QDir and not as text, so a trailing slash makes no difference.
  EXPECT_EQ(QDir(opened), QDir(Root() + QStringLiteral("FORM")));
  // A new layout has no file name yet, so there is no folder to open. The single beep also shows
  // that the first call, with a file, did not beep.
  designer.TButtonNeuanlegenClick();
  designer.TButtonExplorerClick();
  EXPECT_EQ(beeps_, 1);
}

TEST_F(ListDesignerTest, TheTryOutPrintsOneDetailPerRecordInKeyOrder) {
  auto customers = View("DEB_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableCustomer, *customers));
  // Inserted out of order, so that the order 10001, 20002, 30003 in the print can only come from
  // the sorting. Konto and Key sort alike here.
  for (const char* konto : {"30003", "10001", "20002"}) {
    customers->Clear();
    customers->SetFieldValue("Konto", std::string(konto));
    customers->SetFieldValue("Key", std::string("K") + konto);
    ASSERT_EQ(customers->Insert(), 0);
  }
  TListDesigner& designer = Designer();
  std::vector<TReportPages> previews;
  // Replaces the preview window and keeps a copy of the pages, which can then be read after the
  // click.
  designer.Dialogs.Preview = [&](const TReportPages& pages) { previews.push_back(pages); };
  designer.TButtonNeuanlegenClick();
  designer.DBBoxChange(QStringLiteral("Kunden"));
  QPushButton* output = designer.BottomButton(QStringLiteral("Aus&gabe"));
  ASSERT_TRUE(output->isEnabled());
  TWKQuickRep& report = *designer.Report();
  // Band and field are built directly in the designer's container, without the bars, because only
  // the output is of interest here.
  TQRBand& detail = designer.Container().AddBand<TQRBand>(report, QStringLiteral("Detail1"));
  detail.BandType = TQRBandType::rbDetail;
  detail.size.height = 6;
  auto& field = designer.Container().AddElement<TWKDBLabel>(detail, QStringLiteral("Konto"));
  field.VAFieldName = QStringLiteral("Konto");
  field.size = {5, 10, 1, 30};
  output->click();
  ASSERT_EQ(previews.size(), 1u);
  QStringList printed;
  for (const TReportPage& page : previews[0].pages)
    for (const TPageItem& item : page.items)
      if (item.kind == TPageItemKind::Text) printed << item.text.trimmed();
  // The one field in the detail band is the only text, so the list has exactly one entry per
  // record.
  EXPECT_EQ(printed, (QStringList{"10001", "20002", "30003"}));

  // An area whose table the dictionary does not describe has nothing to try out.
  designer.DBBoxChange(QStringLiteral("Regieauftrag"));
  EXPECT_FALSE(output->isEnabled());
  EXPECT_EQ(designer.AreaAccess(), nullptr);
}

TEST_F(ListDesignerTest, TheSurfaceMovesSizesMarksAndFreesElements) {
  TListDesigner& designer = Designer();
  designer.TButtonNeuanlegenClick();
  designer.DBBoxChange(QStringLiteral("Dokumente"));
  designer.BarButton(QStringLiteral("DocumentBar"), QStringLiteral("Los"))->click();
  TQRBand* band = BandOfRole(*designer.Report(), QStringLiteral("Los"));
  ASSERT_NE(band, nullptr);
  // The height is changed in the report behind the surface's back, so Refresh has to follow before
  // rectangles are read. The 20 mm give the shape room to move.
  band->size.height = 20;
  TDesignSurface& surface = *designer.Surface();
  surface.Refresh();
  const double s = surface.Scale();
  // Collects each selection signal, so that both missing and surplus signals show in the count.
  std::vector<TQRPrintable*> selected;
  QObject::connect(&surface, &TDesignSurface::elementSelected,
                   [&](TQRPrintable* e) { selected.push_back(e); });

  designer.BarButton(QStringLiteral("ElementBar"), QStringLiteral("Figur"))->click();
  // Places the armed shape 10 mm from the left and 2 mm from the top of the band. Placing also
  // selects it, which gives the first signal.
  Click(surface, surface.BandRect(*band).topLeft() + QPointF(10 * s, 2 * s));
  ASSERT_EQ(band->Elements().size(), 1u);
  TQRPrintable& shape = *band->Elements().front();
  EXPECT_EQ(shape.ClassName(), TWKShape::kClassName);
  ASSERT_EQ(selected.size(), 1u);
  // A click on the selected element reports nothing new; a second click into the band with
  // nothing armed creates nothing.
  Click(surface, surface.ElementRect(shape).center());
  Click(surface, surface.BandRect(*band).topLeft() + QPointF(100 * s, 15 * s));
  EXPECT_EQ(band->Elements().size(), 1u);
  surface.Select(&shape);
  EXPECT_EQ(selected.size(), 2u);

  // A copy, since the drags change the shape itself. The expected values add up from here: 4 mm
  // from the lower right handle and 3 mm from the upper left one make the width grow by 7.
  const TQRSize start = shape.size;
  Drag(surface, surface.ElementRect(shape).center(),
       surface.ElementRect(shape).center() + QPointF(5 * s, 3 * s));
  EXPECT_NEAR(shape.size.left, start.left + 5, 0.3);
  EXPECT_NEAR(shape.size.top, start.top + 3, 0.3);
  EXPECT_NEAR(shape.size.width, start.width, 0.01);
  // The lower right handle sizes, the upper left one keeps the lower right corner.
  Drag(surface, surface.ElementRect(shape).bottomRight(),
       surface.ElementRect(shape).bottomRight() + QPointF(4 * s, 2 * s));
  EXPECT_NEAR(shape.size.width, start.width + 4, 0.3);
  EXPECT_NEAR(shape.size.height, start.height + 2, 0.3);
  // Dragging the upper left handle 3 mm to the left moves the left edge and widens the shape by
  // the same amount, so left plus width has to stay.
  const double right = shape.size.left + shape.size.width;
  Drag(surface, surface.ElementRect(shape).topLeft(),
       surface.ElementRect(shape).topLeft() + QPointF(-3 * s, 0));
  EXPECT_NEAR(shape.size.left + shape.size.width, right, 0.3);
  EXPECT_NEAR(shape.size.width, start.width + 7, 0.3);
  EXPECT_TRUE(designer.StatusPanel()->text().startsWith(u"L="));

  // A click with Ctrl switches the mark on and the next one switches it off again.
  Click(surface, surface.ElementRect(shape).center(), Qt::ControlModifier);
  EXPECT_TRUE(shape.Signed);
  Click(surface, surface.ElementRect(shape).center(), Qt::ControlModifier);
  EXPECT_FALSE(shape.Signed);

  int doubleClicks = 0;
  // Set directly on the element, so the test sees the surface pass on the double-click without any
  // dialog.
  shape.OnDblClick = [&](TQRPrintable&) { ++doubleClicks; };
  QTest::mouseDClick(surface.viewport(), Qt::LeftButton, {},
                     surface.mapFromScene(surface.ElementRect(shape).center()));
  EXPECT_EQ(doubleClicks, 1);

  // Delete frees the element, then (band selected) the band.
  surface.setFocus();
  // shape refers to the freed element after this and is not used again. The same holds for band
  // after the second Delete, which is why the last check searches by role.
  QTest::keyClick(&surface, Qt::Key_Delete);
  EXPECT_TRUE(band->Elements().empty());
  surface.SelectBand(band);
  QTest::keyClick(&surface, Qt::Key_Delete);
  EXPECT_EQ(BandOfRole(*designer.Report(), QStringLiteral("Los")), nullptr);
}

}  // namespace
}  // namespace print

namespace print {
namespace {

TEST_F(ListDesignerTest, TheSavedPageFollowsTheAreaAndAnExistingFileIsAskedFor) {
  // Gives the page length as stored in the file, or -1 when it holds no report. The designer's own
  // report cannot tell, as it is on the long page after each save.
  const auto pageInFile = [](const QString& path) {
    TWKLayoutForm file;
    EXPECT_TRUE(ReadLayoutFile(path, file));
    return file.Report() ? file.Report()->pageLength : -1;
  };
  TListDesigner& designer = Designer();
  designer.TButtonNeuanlegenClick();
  designer.DBBoxChange(QStringLiteral("Vergabe"));
  ASSERT_EQ(designer.Report()->pageLength, 1100);
  // Under a new name an award layout keeps the long page, under its name it gets A4; after
  // either it is edited on the long page.
  saveName_ = Root() + QStringLiteral("FORM/Vergabe.FVG");
  // true asks for a name, false saves under the name already known. The second save therefore
  // writes to the same file, now with 297 instead of 1100.
  designer.TButtonSpeichernClick(true);
  EXPECT_EQ(pageInFile(saveName_), 1100);
  designer.TButtonSpeichernClick(false);
  EXPECT_EQ(pageInFile(saveName_), 297);
  EXPECT_EQ(designer.Report()->pageLength, 1100);
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();

  // Saving as an existing file asks; No keeps the old file and the name.
  designer.Report()->Comment = QStringLiteral("geändert");
  // Writes the file first and then makes the replaced dialog return its name, so the next save
  // meets an existing file.
  saveName_ = WriteLayout(QStringLiteral("Alt.FVG"), QStringLiteral("Kunden"));
  messages_->QueueAnswer(MessageAnswer::No);
  designer.TButtonSpeichernClick(true);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("Datei existiert bereits. Überschreiben?\r\n") + saveName_);
  EXPECT_EQ(designer.FileName(), Root() + QStringLiteral("FORM/Vergabe.FVG"));
  {
    TWKLayoutForm file;
    ASSERT_TRUE(ReadLayoutFile(saveName_, file));
    EXPECT_EQ(file.Report()->DBName, u"Kunden");
  }
  // The same save again with the other answer. Now the file's contents are replaced and the
  // designer takes the new name, which it had refused after No.
  messages_->QueueAnswer(MessageAnswer::Yes);
  designer.TButtonSpeichernClick(true);
  EXPECT_EQ(designer.FileName(), saveName_);
  TWKLayoutForm file;
  ASSERT_TRUE(ReadLayoutFile(saveName_, file));
  EXPECT_EQ(file.Report()->DBName, u"Vergabe");
  EXPECT_EQ(file.Report()->Comment, u"geändert");
}

TEST_F(ListDesignerTest, APictureIsLoadedByTheEndingOfItsName) {
  const QString bmp = Root() + QStringLiteral("Logo.bmp");
  // The ending is in upper case here and for the WMF file, while the first picture has it in lower
  // case; the choice by ending must not depend on case.
  const QString jpg = Root() + QStringLiteral("Logo.JPG");
  QImage image(16, 8, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(bmp, "BMP"));
  ASSERT_TRUE(image.save(jpg, "JPEG"));
  const QString wmf = Root() + QStringLiteral("Logo.WMF");
  {
    QFile file(wmf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The contents are no picture, so the ending is accepted and the reading fails. The space
    // after the last escape matters: a hexadecimal digit there would be read as part of the
    // escape.
    file.write("\xd7\xcd\xc6\x9a not readable here");
  }
  const QString png = Root() + QStringLiteral("Logo.png");
  // A readable picture whose ending the designer does not take. It is turned down without a
  // message, unlike the WMF file, which was tried and failed.
  ASSERT_TRUE(image.save(png, "PNG"));
  const struct {
    QString file;
    bool loaded;
    QString message;
  } cases[] = {{bmp, true, {}},
               {jpg, true, {}},
               {wmf, false, QStringLiteral("Bild konnte nicht gelesen werden!")},
               {png, false, {}}};
  TListDesigner& designer = Designer();
  designer.TButtonNeuanlegenClick();
  designer.DBBoxChange(QStringLiteral("Dokumente"));
  designer.AddBand(TBandControl::Role, QStringLiteral("Picture"));
  TQRBand& band = *designer.Report()->Bands().front();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    messages_->Clear();
    // Each case gets a new element, so a picture loaded before cannot make a failed load look
    // successful.
    auto& picture = designer.Container().AddElement<TWKImage>(band);
    designer.Dialogs.PictureFile = [&](QWidget*, const QString&, const QString&) { return c.file; };
    EXPECT_EQ(designer.AssignPicture(picture), c.loaded);
    EXPECT_EQ(picture.Picture.IsEmpty(), !c.loaded);
    // The name is given only together with a picture; a failed load leaves the element as it was.
    EXPECT_EQ(picture.VarName, c.loaded ? QStringLiteral("Picture") : QString());
    if (c.loaded) {
      QImage stored;
      // The element keeps the data in a form that can be decoded again; the size of 16 by 8 shows
      // that it is the whole picture.
      ASSERT_TRUE(stored.loadFromData(picture.Picture.data));
      EXPECT_EQ(stored.size(), image.size());
      EXPECT_TRUE(picture.Stretch);
    }
    EXPECT_EQ(messages_->Messages().empty(), c.message.isEmpty()) << AllMessages().toStdString();
    if (!c.message.isEmpty()) {
      EXPECT_EQ(messages_->Messages()[0].text, c.message);
    }
  }
}

TEST(ListDesignerReportSetup, EachFieldWritesItsOwnProperty) {
  TWKLayoutForm form;
  TWKQuickRep& report = form.AddReport();
  TReportSetupDialog dialog(report);
  // Nothing has been changed in the dialog yet, and Apply reports this by returning false.
  EXPECT_FALSE(dialog.Apply());
  // Pointers to the members let one loop check all flags. The order has to be that of the dialog's
  // index: entry i is the flag StandardBand(i) must write.
  bool TWKQuickRep::*const bands[] = {&TWKQuickRep::hasTitle,        &TWKQuickRep::hasPageHeader,
                                      &TWKQuickRep::hasColumnHeader, &TWKQuickRep::hasDetail,
                                      &TWKQuickRep::hasPageFooter,   &TWKQuickRep::hasSummary};
  bool TWKQuickRep::*const options[] = {&TWKQuickRep::FirstPageHeader, &TWKQuickRep::LastPageFooter,
                                        &TWKQuickRep::onlyLastPageFooter,
                                        &TWKQuickRep::onlyFirstPageFooter};
  // Counts the flags switched on in both groups. Exactly 1 after a single check box proves that no
  // other flag was written with it.
  const auto switched = [&] {
    int on = 0;
    for (auto flag : bands) on += report.*flag;
    for (auto flag : options) on += report.*flag;
    return on;
  };
  for (int i = 0; i < 6; ++i) {
    dialog.StandardBand(i)->setChecked(true);
    EXPECT_TRUE(dialog.Apply());
    EXPECT_TRUE(report.*bands[i]) << i;
    EXPECT_EQ(switched(), 1) << i;
    // Switched off and applied again, so that the count starts from 0 for the next box.
    dialog.StandardBand(i)->setChecked(false);
    dialog.Apply();
  }
  for (int i = 0; i < 4; ++i) {
    dialog.Option(i)->setChecked(true);
    EXPECT_TRUE(dialog.Apply());
    EXPECT_TRUE(report.*options[i]) << i;
    EXPECT_EQ(switched(), 1) << i;
    dialog.Option(i)->setChecked(false);
    dialog.Apply();
  }
  // A fixed paper fills length and width and turns with the orientation; a custom page keeps
  // what was typed.
  dialog.PaperSize()->setCurrentIndex(dialog.PaperSize()->findText(QStringLiteral("A5")));
  dialog.Orientation()->setCurrentIndex(1);
  // The values 5, 6, 7 and 8 differ, so a mix-up of top, bottom, left and right would show.
  for (int i = 0; i < 4; ++i) dialog.Margin(i)->setValue(5 + i);
  EXPECT_TRUE(dialog.Apply());
  EXPECT_EQ(report.paperSize, TQRPaperSize::A5);
  EXPECT_EQ(report.orientation, TPrinterOrientation::poLandscape);
  EXPECT_EQ(report.pageLength, 148);
  EXPECT_EQ(report.pageWidth, 210);
  EXPECT_EQ((std::vector<double>{report.topMargin, report.bottomMargin, report.leftMargin,
                                 report.rightMargin}),
            (std::vector<double>{5, 6, 7, 8}));
  dialog.PaperSize()->setCurrentIndex(
      dialog.PaperSize()->findText(QStringLiteral("Benutzerdefiniert")));
  dialog.Length()->setValue(1100);
  // Going back to upright would swap length and width of a fixed paper. On the custom page the
  // typed 1100 and the 210 from before both stay.
  dialog.Orientation()->setCurrentIndex(0);
  dialog.Apply();
  EXPECT_EQ(report.paperSize, TQRPaperSize::Custom);
  EXPECT_EQ(report.pageLength, 1100);
  EXPECT_EQ(report.pageWidth, 210);
}

}  // namespace
}  // namespace print

namespace print {
namespace {

TEST_F(ListDesignerTest, EachAreaShowsItsBarButtonsAndCaptions) {
  const struct {
    const char* area;
    const char* bar;                  // the band bar shown
    std::vector<const char*> hidden;  // document bar buttons hidden
    bool output;                      // "Aus&gabe" visible and enabled
    // The captions are compared exactly, so the trailing spaces here belong to them.
    const char* groupFooter;
    const char* detail;
    int zoom;
  } cases[] = {
      {"Kunden", "BandBar", {}, true, "Gruppenfuß ", "Detailband", 85},
      {"Leistungen", "BandBar", {}, true, "Stückliste     ", "Detailband", 85},
      {"Positionen",
       "DocumentBar",
       {"Zeilenkopf", "Textzeilen", "Bild", "Zwischens", "Summe", "Abrechnung", "Los- Titelzus."},
       false,
       "Gruppenfuß ",
       "Detailband",
       85},
      // Buttons the area before hid come back.
      {"Dokumente", "DocumentBar", {}, false, "Gruppenfuß ", "Detailband", 75},
      {"Offene Posten", "BandBar", {}, true, "Zw.-Summe ", "OP-Position", 75},
      {"Metall",
       "DocumentBar",
       {"Zeilenkopf", "Textzeilen", "Bild", "Abrechnung", "Los- Titelzus."},
       false,
       "Gruppenfuß ",
       "Detailband",
       75},
      {"Aufmaß", "MeasurementBar", {}, false, "Gruppenfuß ", "Detailband", 75},
      {"Bestellung", "OrderBar", {}, false, "Gruppenfuß ", "Detailband", 75},
      {"Baustellenlieferschein", "SiteDeliveryBar", {}, true, "Gruppenfuß ", "Detailband", 75},
      {"Nachkalkulation", "BandBar", {}, true, "Gruppenfuß ", "Detailband", 75},
  };
  // One designer goes through all the areas in this order. What an area hides or renames therefore
  // has to be put right by the next one.
  TListDesigner& designer = Designer();
  designer.TButtonNeuanlegenClick();
  const QStringList bars = {"BandBar",      "DocumentBar", "MeasurementBar",
                            "OpenItemsBar", "OrderBar",    "SiteDeliveryBar"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.area);
    designer.DBBoxChange(QString::fromUtf8(c.area));
    for (const QString& bar : bars)
      EXPECT_EQ(designer.Bar(bar)->isVisible(), bar == QLatin1String(c.bar)) << bar.toStdString();
    EXPECT_TRUE(designer.Bar(QStringLiteral("ElementBar"))->isVisible());
    QPushButton* output = designer.BottomButton(QStringLiteral("Aus&gabe"));
    // Both are asked together, as it makes no difference here whether an area hides the button or
    // disables it.
    EXPECT_EQ(output->isVisible() && output->isEnabled(), c.output);
    EXPECT_EQ(designer.Report()->zoom, c.zoom);
    // The buttons are looked up by caption, also while the band bar is hidden. Finding one means
    // that the area has set this caption.
    EXPECT_NE(designer.BarButton(QStringLiteral("BandBar"), QString::fromUtf8(c.groupFooter)),
              nullptr);
    EXPECT_NE(designer.BarButton(QStringLiteral("BandBar"), QString::fromUtf8(c.detail)), nullptr);
    if (QLatin1String(c.bar) != u"DocumentBar") continue;
    for (const char* text :
         {"Zeilenkopf", "Textzeilen", "Bild", "Zwischens", "Abrechnung", "Los- Titelzus."}) {
      const bool hidden = std::find_if(c.hidden.begin(), c.hidden.end(), [&](const char* h) {
                            return QString::fromUtf8(h) == QString::fromUtf8(text);
                          }) != c.hidden.end();
      QToolButton* button =
          designer.BarButton(QStringLiteral("DocumentBar"), QString::fromUtf8(text));
      ASSERT_NE(button, nullptr) << text;
      // A tool bar shows its widgets by their actions (a narrow window folds some away).
      QToolBar* bar = designer.Bar(QStringLiteral("DocumentBar"));
      const auto actions = bar->actions();
      const auto action = std::find_if(actions.begin(), actions.end(), [&](QAction* a) {
        return bar->widgetForAction(a) == button;
      });
      ASSERT_NE(action, actions.end()) << text;
      EXPECT_EQ((*action)->isVisible(), !hidden) << text;
    }
  }
  // The metal menu adds the sub-total and the summary switch under "Summe     ".
  designer.DBBoxChange(QStringLiteral("Metall"));
  QToolButton* sums =
      designer.BarButton(QStringLiteral("DocumentBar"), QStringLiteral("Summe     "));
  ASSERT_NE(sums, nullptr);
  MenuEntry(sums, QStringLiteral("Stücklistensumme"))->trigger();
  // The menu text and the role of the band it creates differ: "Stücklistensumme" makes a band with
  // the role "ZwSummary".
  EXPECT_NE(BandOfRole(*designer.Report(), QStringLiteral("ZwSummary")), nullptr);
  // An award layout's text button carries the award texts.
  designer.DBBoxChange(QStringLiteral("Vergabe"));
  QToolButton* texts =
      designer.BarButton(QStringLiteral("DocumentBar"), QStringLiteral("Textzeilen"));
  ASSERT_NE(MenuEntry(texts, QStringLiteral("Abschlusstext")), nullptr);
  MenuEntry(texts, QStringLiteral("Abschlusstext"))->trigger();
  // Here too the role is another word than the menu entry: "Abschlusstext" creates "Endtext".
  EXPECT_NE(BandOfRole(*designer.Report(), QStringLiteral("Endtext")), nullptr);
}

TEST_F(ListDesignerTest, TheToolHooksGetTheAreaAndMarkTheLayoutChanged) {
  TListDesignerServices services = TListDesignerServices::FromControll(controll_);
  std::vector<TDesignerElementContext> contexts;
  // Read by the hook when it is called. It stays false for the first two double-clicks, a dialog
  // left without accepting, and is set to true later.
  bool accept = false;
  services.EditElement = [&](QWidget*, TQRPrintable&, const TDesignerElementContext& ctx) {
    contexts.push_back(ctx);
    return accept;
  };
  QStringList masks;
  services.CopyMask = [&](const QString& dbName, bool measurementBar) {
    // Notes the area and, as '+' or '-', whether the measurement bar is in use.
    masks << dbName + QChar(measurementBar ? u'+' : u'-');
    return QStringLiteral("*.FDM");
  };
  TWKExpr* copied = nullptr;
  // Stands in for the copy dialog: it adds a band with a computed field to the container it is
  // given and returns true for a copy made. The field is kept in copied, to see what the designer
  // does to it afterwards.
  services.CopyBands = [&](QWidget*, QPoint, TWKQuickRep& report, TWKLayoutForm& container,
                           const QString& mask, const QString&, const QString&) {
    masks << mask;
    TQRBand& band = container.AddBand<TQRBand>(report, QStringLiteral("Fremd"));
    band.Hint = QStringLiteral("MasBand");
    copied = &container.AddElement<TWKExpr>(band, QStringLiteral("WKExpr9"));
    return true;
  };
  // Hooks are given at construction, so this test cannot use Designer(). The designer is declared
  // after the variables its hooks refer to and is therefore destroyed before them.
  TListDesigner designer(services);
  designer.show();
  designer.TButtonNeuanlegenClick();
  designer.DBBoxChange(QStringLiteral("Aufmaß"));
  designer.AddBand(TBandControl::Role, QStringLiteral("Position"));
  TQRBand& band = *designer.Report()->Bands().front();
  TWKLayoutForm& form = designer.Container();
  TWKDBLabel& field = form.AddElement<TWKDBLabel>(band, QStringLiteral("WKDBLabel1"));
  TWKLabel& label = form.AddElement<TWKLabel>(band, QStringLiteral("WKLabel1"));
  field.size = {5, 10, 1, 20};
  label.size = {5, 50, 1, 20};
  // Elements placed by the mouse get their double-click; these are wired as an opened file's.
  designer.TButtonSpeichernEndeClick();
  saveName_ = Root() + QStringLiteral("FORM/Masse.FDM");
  {
    TWKLayoutForm file;
    TWKQuickRep& report = file.AddReport(QStringLiteral("QuickRep1"));
    report.DBName = QStringLiteral("Aufmaß");
    TQRBand& b = file.AddBand<TQRBand>(report, QStringLiteral("Band1"));
    b.Hint = QStringLiteral("Position");
    b.BandType = TQRBandType::rbDetail;
    b.size.height = 8;
    auto& f = file.AddElement<TWKDBLabel>(b, QStringLiteral("WKDBLabel1"));
    f.size = {5, 10, 1, 20};
    f.VarName = QStringLiteral("PosNr");
    auto& l = file.AddElement<TWKLabel>(b, QStringLiteral("WKLabel1"));
    // Differs from the field's size in one value only, which places the two side by side; each
    // double-click below has to hit its own element.
    l.size = {5, 50, 1, 20};
    ASSERT_TRUE(WriteLayoutFile(saveName_, file));
  }
  ASSERT_TRUE(designer.OpenLayout(saveName_));
  // The references taken before belong to the earlier layout; band and elements are fetched anew
  // from the opened one.
  TQRBand& opened = *designer.Report()->Bands().front();
  auto* openedField = dynamic_cast<TWKDBLabel*>(opened.Elements()[0]);
  ASSERT_NE(openedField, nullptr);
  // A data field shows its VarName.
  EXPECT_EQ(openedField->Caption, u"PosNr");

  TDesignSurface& surface = *designer.Surface();
  const auto doubleClick = [&](TQRPrintable& element) {
    QTest::mouseDClick(surface.viewport(), Qt::LeftButton, {},
                       surface.mapFromScene(surface.ElementRect(element).center()));
  };
  // The data field comes first and the label second, the order in which the contexts are checked.
  doubleClick(*opened.Elements()[0]);
  doubleClick(*opened.Elements()[1]);
  ASSERT_EQ(contexts.size(), 2u);
  // The data field dialog works on the documents' fields in a measurement layout.
  EXPECT_EQ(contexts[0].areaCaption, u"Dokumente");
  EXPECT_EQ(contexts[1].areaCaption, u"Aufmaß");
  EXPECT_EQ(contexts[0].container, &designer.Container());
  EXPECT_EQ(contexts[0].report, designer.Report());
  EXPECT_EQ(contexts[0].areaAccess, designer.AreaAccess());
  EXPECT_NE(contexts[0].areaAccess, nullptr);
  // The hook was called twice but returned false, so nothing counts as changed. Only the call
  // after accept is set may mark the layout.
  EXPECT_FALSE(designer.Modified());
  accept = true;
  doubleClick(*opened.Elements()[1]);
  EXPECT_TRUE(designer.Modified());

  // "Kopieren" hands over the mask for the measurement bar; copied computed fields are prepared.
  designer.TButtonSpeichernClick(false);
  ASSERT_FALSE(designer.Modified());
  ASSERT_TRUE(designer.Bar(QStringLiteral("ReportBar"))->actions().at(1)->isEnabled());
  designer.TButtonCopyClick();
  // The first entry is from CopyMask, the second from CopyBands. Together they show that the mask
  // returned by one hook is handed to the other.
  EXPECT_EQ(masks, (QStringList{"Aufmaß+", "*.FDM"}));
  ASSERT_NE(copied, nullptr);
  EXPECT_FALSE(copied->look.AutoSize);
  EXPECT_TRUE(designer.Modified());
  // The copied band was added to the report directly. A rectangle for it shows that the surface
  // took it in afterwards.
  EXPECT_TRUE(surface.Attached());
  EXPECT_FALSE(
      surface.BandRect(*BandOfRole(*designer.Report(), QStringLiteral("MasBand"))).isNull());
}

TEST_F(ListDesignerTest, ModuleTwelveOpensTheDesignerAndHidesTheMainToolBarWhileMaximized) {
  std::vector<bool> toolBar;
  TModuleRegistry registry;
  // The services are handed over as functions, so they are made when a module is opened. The one
  // for the designer adds the tool bar hook, which writes to toolBar; the list is declared first
  // and outlives registry, area and opener.
  RegisterPrintModules(
      registry,
      [this] {
        TPrintSelectionServices s;
        s.Controll = &controll_;
        return s;
      },
      {},
      [&] {
        TListDesignerServices s = TListDesignerServices::FromControll(controll_);
        s.ShowMainToolBar = [&](bool show) { toolBar.push_back(show); };
        return s;
      });
  ASSERT_TRUE(registry.Has(module_ids::ListDesigner));
  EXPECT_EQ(registry.Find(module_ids::ListDesigner)->PlacementSection, u"ListDesigner");
  QMdiArea area;
  area.resize(1000, 700);
  area.show();
  TModuleOpener opener(area, registry);
  QMdiSubWindow* sub = opener.OpenModule(module_ids::ListDesigner, QString());
  ASSERT_NE(sub, nullptr);
  auto* designer = qobject_cast<TListDesigner*>(sub->widget());
  ASSERT_NE(designer, nullptr);
  EXPECT_EQ(designer->objectName(), u"ListDesigner");
  auto* placement = designer->findChild<TFormPosition*>(QStringLiteral("FormPosition1"));
  ASSERT_NE(placement, nullptr);
  EXPECT_EQ(placement->Bereich(), u"ListDesigner");
  EXPECT_FALSE(designer->EditMode());
  // Opening may already have reported something, so only what follows from maximizing is looked
  // at.
  toolBar.clear();
  sub->showMaximized();
  QApplication::processEvents();
  // Fatal, because back() on an empty list is undefined.
  ASSERT_FALSE(toolBar.empty());
  EXPECT_FALSE(toolBar.back());
  sub->showNormal();
  QApplication::processEvents();
  EXPECT_TRUE(toolBar.back());
  // Maximized once more, so that the tool bar is hidden when the window closes. The last entry can
  // be true only if closing itself brings it back.
  sub->showMaximized();
  QApplication::processEvents();
  designer->BottomButton(QStringLiteral("Be&enden"))->click();
  QApplication::processEvents();
  // A deletion put off by deleteLater waits for the event loop to take control again, which does
  // not happen inside a test. Sending these events by hand completes it before the list of open
  // windows is checked.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(toolBar.back());
  EXPECT_TRUE(opener.ModuleWindows().isEmpty());
}

}  // namespace
}  // namespace print
