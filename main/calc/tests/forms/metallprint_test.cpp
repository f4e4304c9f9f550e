// The metal list window offscreen on real engine files with the built-in layouts written into the
// form folder: opening a project by number, refusing one that another editor has open, printing
// and previewing through the report engine into PDF files read back with pdftotext (rows in
// order, sums, the header of later pages), the module registration and the window freeing
// itself on closing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "ReportPdfOutput.h"
#include "WKStringEdit.h"
#include "calc/forms/CalcModules.h"
#include "calc/forms/MetallPrint.h"
#include "calc/tests/MetalListFixture.h"
#include "documents/core/DocPrintHooks.h"
#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"
#include "projectdata/core/EditorState.h"
#include "report/core/DefaultLayouts.h"

namespace metal_test {
namespace {

using print_test::PdfOutput;

// The text of one page of the PDF (pdftotext -layout).
QString PageText(const QString& file, int page) {
  QProcess pdftotext;
  const QString n = QString::number(page);
  // Both -f and -l name the same page, so the text covers that page alone, and the final "-" sends
  // it to standard output instead of a file. If the program cannot be started, waitForFinished
  // returns false, the test is marked failed and an empty text comes back.
  pdftotext.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), QStringLiteral("-f"), n, QStringLiteral("-l"), n,
                   file, QStringLiteral("-")});
  EXPECT_TRUE(pdftotext.waitForFinished(30000));
  return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Holds what a window works with: the PdfOutput that notes its runs in runs_, the hints it sends
// and the global open-project values. The window gets raw pointers and a lambda bound to this
// fixture, so TearDown destroys it first, before the output and the base class's data.
class MetallPrintTest : public MetalListData {
 protected:
  void SetUp() override {
    MetalListData::SetUp();
    // A failed ASSERT in the base SetUp leaves that function but not this one; without the check
    // the layouts would be written after a failed start.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(print::WriteDefaultLayouts(Root() + QStringLiteral("SYSTEM/FORM/")).Ok());
    SetFirmPath(9, QStringLiteral("SYSTEM\\FORM\\"));
    output_ = std::make_unique<PdfOutput>(Root(), runs_);
    // These values are shared by the whole program. A number left in them by another test would
    // make the project count as open elsewhere and be refused, so they are emptied here and again
    // in TearDown.
    projects::OpenProjectValues() = projects::TOpenProjectValues();
  }

  void TearDown() override {
    window_.reset();
    output_.reset();
    projects::OpenProjectValues() = projects::TOpenProjectValues();
    MetalListData::TearDown();
  }

  TMetallPrintServices Services() {
    TMetallPrintServices services;
    services.Controll = &controll_;
    services.Output = output_.get();
    services.SetStatusHint = [this](const QString& text) { hints_ << text; };
    return services;
  }

  TMetallPrint& Show(TMetallPrintServices services) {
    // Assigning destroys the window of an earlier call, so a reference that Show returned before
    // is no longer valid.
    window_ = std::make_unique<TMetallPrint>(std::move(services));
    // The window is made to delete itself on closing, but here window_ owns it; both together
    // would free it twice.
    window_->setAttribute(Qt::WA_DeleteOnClose, false);
    window_->resize(900, 600);
    window_->show();
    QApplication::processEvents();
    return *window_;
  }
  TMetallPrint& Show() { return Show(Services()); }

  static void Choose(TMetallPrint& window, const char* number) {
    window.ProjectNumberEdit()->setText(QString::fromUtf8(number));
    QTest::mouseClick(window.ProjektButton(), Qt::LeftButton);
  }

  // The name must be the object name of an existing edit, since the pointer is used unchecked.
  // Trimming keeps blank padding out of the comparison.
  static QString Shown(TMetallPrint& window, const char* field) {
    return window.findChild<TWKStringEdit*>(QLatin1String(field))->text().trimmed();
  }

  std::vector<PdfOutput::Run> runs_;
  std::unique_ptr<PdfOutput> output_;
  std::unique_ptr<TMetallPrint> window_;
  QStringList hints_;
};

TEST_F(MetallPrintTest, OpensAProjectByItsNumber) {
  Sample();
  TMetallPrint& window = Show();
  EXPECT_FALSE(window.DruckenButton()->isEnabled());
  EXPECT_FALSE(window.AnzeigenButton()->isEnabled());
  // All cases run on one window, so their order matters: 999 closes the project that " 4711 "
  // opened, 4711 opens it again, and the blank entry can then show that an open project stays. An
  // empty number means no project, with empty fields and both buttons off.
  const struct {
    const char* typed;
    QString number;
    QStringList errors;
  } cases[] = {
      {" 4711 ", "4711", {}},
      {"999", "", {"Projekt nicht gefunden!\n\nProjekt: 999"}},
      {"4711", "4711", {}},
      // Nothing typed: the open project stays.
      {"  ", "4711", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    messages_->Clear();
    Choose(window, c.typed);
    EXPECT_EQ(window.ProjectNumber(), c.number);
    EXPECT_EQ(Texts(MessageKind::Error), c.errors);
    EXPECT_EQ(Shown(window, "WKStringEdit2"), c.number);
    EXPECT_EQ(Shown(window, "K_Bezeichnung"),
              c.number.isEmpty() ? QString() : QStringLiteral("Kupferdach Rathaus"));
    EXPECT_EQ(window.DruckenButton()->isEnabled(), !c.number.isEmpty());
    EXPECT_EQ(window.AnzeigenButton()->isEnabled(), !c.number.isEmpty());
  }
}

TEST_F(MetallPrintTest, RefusesAProjectThatAnotherEditorHasOpen) {
  Sample();
  for (QString projects::TOpenProjectValues::*marker :
       {&projects::TOpenProjectValues::EditorProjectNo,
        &projects::TOpenProjectValues::MeasureProjectNo}) {
    projects::OpenProjectValues() = projects::TOpenProjectValues();
    // The marker is padded with six blanks to ten characters while the window gets a bare 4711, so
    // the match must not depend on trailing blanks.
    projects::OpenProjectValues().*marker = QStringLiteral("4711      ");
    messages_->Clear();
    hints_.clear();
    TMetallPrint& window = Show();
    Choose(window, "4711");
    const QStringList refusal{QStringLiteral("Projekt: 4711 wird bearbeitet!")};
    EXPECT_EQ(Texts(MessageKind::Information), refusal);
    EXPECT_EQ(hints_, refusal);
    EXPECT_TRUE(window.ProjectNumber().isEmpty());
    EXPECT_FALSE(window.DruckenButton()->isEnabled());
    EXPECT_TRUE(Shown(window, "WKStringEdit2").isEmpty());
  }
}

TEST_F(MetallPrintTest, PrintsAndPreviewsTheRowsTheirSumsAndTheLaterPagesHeader) {
  Sample();
  // Enough copper for a second page.
  for (int i = 0; i < 60; ++i) {
    const std::string number = std::to_string(100 + i);
    AddPosition(number.c_str(), "M", "CU-12", "Rohrstrang", 1, "m");
  }
  ReadProject();
  TMetallPrint& window = Show();
  Choose(window, "4711");
  QTest::mouseClick(window.DruckenButton(), Qt::LeftButton);
  QTest::mouseClick(window.AnzeigenButton(), Qt::LeftButton);
  EXPECT_EQ(window.Meter()->value(), 0);
  ASSERT_EQ(runs_.size(), 2u);
  EXPECT_FALSE(runs_[0].preview);
  EXPECT_TRUE(runs_[1].preview);

  // Lot, title, the material position with its weight and area (12 m × 0,5 kg, × 0,05 m²), the
  // service with its two materials and their sums, then the copper of the long tail.
  const QStringList names = {"Heizung",   "Verteilung", "verlegen",  "6,000", "0,600",
                             "montieren", "CU-15",      "9,600",     "FL-20", "5,000",
                             "14,600",    "1,520",      "Rohrstrang"};
  // The names are both the words to look for and the start of the expected order. They already end
  // with one "Rohrstrang", so the loop adds 59 to reach the 60 positions. Among the figures, 12 ×
  // 0,5 gives 6,000, 12 × 0,05 gives 0,600, and 9,600 + 5,000 gives the sum 14,600.
  QStringList expected = names;
  for (int i = 1; i < 60; ++i) expected << QStringLiteral("Rohrstrang");
  for (const PdfOutput::Run& run : runs_) {
    SCOPED_TRACE(run.file.toStdString());
    EXPECT_EQ(print_test::PrintedNames({run}, names), expected);
    const QString first = PageText(run.file, 1);
    const QString second = PageText(run.file, 2);
    EXPECT_TRUE(first.contains(QStringLiteral("Kupferdach Rathaus")));
    EXPECT_FALSE(first.contains(QStringLiteral("(Fortsetzung)")));
    EXPECT_TRUE(second.contains(QStringLiteral("Metallliste (Fortsetzung)")));
    EXPECT_TRUE(second.contains(QStringLiteral("4711")));
    EXPECT_TRUE(second.contains(QStringLiteral("Rohrstrang")));
  }
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
}

TEST_F(MetallPrintTest, AChainThatLeadsBackPrintsOnceAndSaysSo) {
  Sample();
  // The last record now points back to the first, and a walk that did not notice would never end.
  // The lot and its sum must still appear once, and the error message tells of the broken chain.
  SetNext(chain_.back(), chain_.front());
  TMetallPrint& window = Show();
  Choose(window, "4711");
  QTest::mouseClick(window.DruckenButton(), Qt::LeftButton);
  ASSERT_EQ(runs_.size(), 1u);
  EXPECT_EQ(print_test::PrintedNames(runs_, {"Heizung", "14,600"}),
            (QStringList{"Heizung", "14,600"}));
  EXPECT_EQ(Texts(MessageKind::Error), QStringList{print::kBrokenChainMessage});
}

TEST_F(MetallPrintTest, InfoOpensTheProjectExplorerOnTheOpenProject) {
  Sample();
  // Services() leaves ShowProjectInfo empty, and without that callback the button stays off.
  EXPECT_FALSE(Show().InfoButton()->isEnabled());
  std::vector<uint32_t> shown;
  TMetallPrintServices services = Services();
  services.ShowProjectInfo = [&](QWidget*, uint32_t position) { shown.push_back(position); };
  TMetallPrint& window = Show(std::move(services));
  ASSERT_TRUE(window.InfoButton()->isEnabled());
  // With no project open this click must not reach the callback: shown is compared with a list of
  // exactly one position, the one from the second click.
  QTest::mouseClick(window.InfoButton(), Qt::LeftButton);
  Choose(window, "4711");
  QTest::mouseClick(window.InfoButton(), Qt::LeftButton);
  EXPECT_EQ(shown, std::vector<uint32_t>{projectPos_});
}

TEST_F(MetallPrintTest, IsModule49AndFreesItselfWhenClosed) {
  TModuleRegistry registry;
  RegisterCalcModules(registry, [this] {
    TKalkFormServices services;
    services.Controll = &controll_;
    return services;
  });
  ASSERT_TRUE(registry.Has(module_ids::KalkForm));
  const TModuleWindowFactory* factory = registry.Find(module_ids::MetallPrint);
  ASSERT_NE(factory, nullptr);
  // Here the window keeps its own closing behaviour and deletes itself. A QPointer turns null when
  // that happens, where a plain pointer would dangle.
  QPointer<QWidget> window = factory->Create();
  ASSERT_NE(qobject_cast<TMetallPrint*>(window.data()), nullptr);
  EXPECT_EQ(window->objectName(), QStringLiteral("MetallPrint"));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Metall - Liste"));
  window->show();
  QApplication::processEvents();
  QTest::mouseClick(window->findChild<QToolButton*>(QStringLiteral("TButtonEnde")), Qt::LeftButton);
  // Closing only queues the deletion, and no event loop runs here to carry it out, so the queued
  // deletes are delivered by hand before the check.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
}

}  // namespace
}  // namespace metal_test
