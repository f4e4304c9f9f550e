// The calculation editor offscreen on the real engine's files: opening a project and its
// refusals, the tree, the pages, the time display, closing, and the position sheet's edits.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <atomic>

#include "ControllTables.h"
#include "MessageService.h"
#include "WKPageControl.h"
#include "WKSplitter.h"
#include "calc/core/TimeUnits.h"
#include "calc/tests/forms/KalkFormFixture.h"

namespace kalkeditor_test {
namespace {

using calc::TKalkZeile;

class KalkFormOpenTest : public KalkFormTest {};

TEST_F(KalkFormOpenTest, AProjectOpenInAnotherEditorIsRefused) {
  AddPosition("1");
  for (QString projects::TOpenProjectValues::*marker :
       {&projects::TOpenProjectValues::EditorProjectNo,
        &projects::TOpenProjectValues::MeasureProjectNo}) {
    projects::OpenProjectValues() = projects::TOpenProjectValues();
    projects::OpenProjectValues().*marker = QStringLiteral("4711      ");
    messages_->Clear();
    hints_.clear();
    TKalkForm& form = Create();
    form.OpenProject(QStringLiteral("4711"));
    EXPECT_EQ(Texts(), QStringList{QStringLiteral("Projekt: 4711 wird bearbeitet!")});
    EXPECT_EQ(hints_, QStringList{QStringLiteral("Das Projekt \"4711\" wird zurzeit bearbeitet.")});
    EXPECT_EQ(form.ToolbarMode(), 1);
    EXPECT_EQ(form.TreeModel()->rowCount(), 0);
    EXPECT_FALSE(form.WKSplitter1()->isEnabled());
    EXPECT_TRUE(projects::OpenProjectValues().CalcProjectNo.isEmpty());
  }
}

TEST_F(KalkFormOpenTest, AProjectRecordLockedByAnotherWorkstationIsRefused) {
  AddPosition("1");
  const QString helper = QCoreApplication::applicationDirPath() + "/calc_lock_holder";
  QProcess holder;
  holder.start(helper,
               {QString::fromStdString(fkt_->DdfPath()), QString::fromStdString(fkt_->Location()),
                QStringLiteral("FKT_Table"), QString::number(projectPos_)});
  ASSERT_TRUE(holder.waitForStarted()) << helper.toStdString();
  ASSERT_TRUE(holder.waitForReadyRead(10000));
  ASSERT_EQ(holder.readLine().trimmed(), QByteArray("0"));

  TKalkForm& form = Create();
  form.OpenProject(QStringLiteral("4711"));
  EXPECT_EQ(Texts(), QStringList{QStringLiteral("Datensatz wird bearbeitet!")});
  EXPECT_EQ(hints_, QStringList{QStringLiteral("Datensatz wird bearbeitet!")});
  EXPECT_EQ(form.ToolbarMode(), 1);
  EXPECT_EQ(form.TreeModel()->rowCount(), 0);
  EXPECT_TRUE(projects::OpenProjectValues().CalcProjectNo.isEmpty());
  holder.closeWriteChannel();
  ASSERT_TRUE(holder.waitForFinished(10000));

  // Without the lock the same project opens.
  OpenLoaded();
  EXPECT_EQ(form_->ToolbarMode(), 3);
  EXPECT_EQ(projects::OpenProjectValues().CalcProjectNo, QStringLiteral("4711"));
}

TEST_F(KalkFormOpenTest, AChainWithoutPositionsOpensNothing) {
  AddLot("01", "Rohbau");
  AddTitle("01", "1", "Erdarbeiten");
  TKalkForm& form = Create();
  form.OpenProject(QStringLiteral("4711"));
  EXPECT_EQ(Texts(), QStringList{QStringLiteral("ACHTUNG!\rKeine Positionen in diesem Projekt "
                                                "gefunden!\rKalkulation nicht möglich!")});
  EXPECT_EQ(form.ToolbarMode(), 1);
  EXPECT_FALSE(form.WKSplitter1()->isEnabled());
  EXPECT_TRUE(form.isEnabled());
  EXPECT_EQ(form.TreeModel()->rowCount(), 0);
  // Nothing is open, so the other editors may take the project.
  EXPECT_TRUE(projects::OpenProjectValues().CalcProjectNo.isEmpty());
}

TEST_F(KalkFormOpenTest, OrdersAndInvoicesOpenAfterAWarning) {
  const QString warning = QStringLiteral(
      "ACHTUNG!\rDieses Projekt ist ein Auftrag oder Rechnung!\rDie Angebotswerte werden "
      "verändert!");
  AddPosition("1");
  const struct {
    const char* what;
    Fields fields;
    bool warns;
  } cases[] = {
      {"offer", {{"TRECHNR", int64_t(1)}}, false},
      {"second partial quantity", {{"TRECHNR", int64_t(2)}}, true},
      {"order", {{"TRECHNR", int64_t(1)}, {"AUFTRAGSNR", std::string("A-17")}}, true},
      {"invoice", {{"AUFTRAGSNR", std::string("")}, {"RECHNNR", std::string("R-9")}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetProject(c.fields);
    messages_->Clear();
    TKalkForm& form = OpenLoaded();
    EXPECT_EQ(Texts(), c.warns ? QStringList{warning} : QStringList{});
    EXPECT_EQ(form.ToolbarMode(), 3);
    EXPECT_TRUE(form.WKSplitter1()->isEnabled());
    form_.reset();
  }
}

TEST_F(KalkFormOpenTest, TheNotesOfATenderedProjectAreShown) {
  AddPosition("1");
  SetProject({{"Ausgeschrieben", int64_t(1)}, {"AufmassMobil", int64_t(1)}});
  OpenLoaded();
  EXPECT_EQ(Texts(), QStringList{QStringLiteral(
                         "Informationen zum Projekt \"4711\"\r\n\r\n"
                         "- Zu diesem Projekt wurde eine Ausschreibung erstellt.\r\n"
                         "- Dieses Projekt wurde in das Mobile Aufmaß übertragen.\r\n")});
}

// Positions before any title hang under the root, also after a lot; a position after a second
// lot but before its first title hangs under the last title of the previous lot.
TEST_F(KalkFormOpenTest, TheTreeNestsLotsTitlesAndPositions) {
  const uint32_t p1 = AddPosition("", "", "1", {});
  const uint32_t l1 = AddLot("01", "Rohbau");
  const uint32_t p2 = AddPosition("01", "", "2", {});
  const uint32_t t1 = AddTitle("01", "1", "Erdarbeiten");
  const uint32_t p3 = AddPosition("01", "1", "3", {});
  const uint32_t l2 = AddLot("02", "Ausbau");
  const uint32_t p4 = AddPosition("02", "", "4", {});
  const uint32_t t2 = AddTitle("02", "2", "Estrich");
  const uint32_t p5 = AddPosition("02", "2", "5", {});
  TKalkForm& form = OpenLoaded();

  QStandardItemModel* model = form.TreeModel();
  ASSERT_EQ(model->rowCount(), 1);
  QStandardItem* root = model->item(0);
  EXPECT_EQ(root->text(), QStringLiteral("4711 Neubau Halle"));
  auto children = [](QStandardItem* node) {
    std::vector<uint32_t> satz;
    for (int i = 0; i < node->rowCount(); ++i)
      satz.push_back(node->child(i)->data(Qt::UserRole).toUInt());
    return satz;
  };
  EXPECT_EQ(children(root), (std::vector<uint32_t>{p1, l1, p2, l2}));
  ASSERT_EQ(root->rowCount(), 4);
  EXPECT_EQ(children(root->child(1)), (std::vector<uint32_t>{t1}));
  EXPECT_EQ(children(root->child(1)->child(0)), (std::vector<uint32_t>{p3, p4}));
  EXPECT_EQ(children(root->child(3)), (std::vector<uint32_t>{t2}));
  EXPECT_EQ(children(root->child(3)->child(0)), (std::vector<uint32_t>{p5}));
  EXPECT_TRUE(root->child(1)->text().startsWith(QStringLiteral("01 Rohbau")));

  // Selecting a node shows its row on its page; the lot shows its head.
  form.TreeView1()->setCurrentIndex(root->child(3)->index());
  EXPECT_EQ(form.PageCode(), TKalkForm::kPageLos);
  EXPECT_EQ(Caption("lLosBez1"), QStringLiteral("Ausbau"));
  form.TreeView1()->setCurrentIndex(root->child(1)->child(0)->index());
  EXPECT_EQ(form.PageCode(), TKalkForm::kPageTitel);
  EXPECT_EQ(Caption("tTitelBez1"), QStringLiteral("Erdarbeiten"));
  EXPECT_EQ(Caption("tLosBez1"), QStringLiteral("Rohbau"));
  form.TreeView1()->setCurrentIndex(root->child(3)->child(0)->child(0)->index());
  EXPECT_EQ(form.PageCode(), TKalkForm::kPagePosition);
  EXPECT_EQ(form.CurrentRow().Satz, int32_t(p5));
  EXPECT_EQ(Caption("StaticPosNr"), QStringLiteral("5"));
}

// The title and lot pages have a fixed height; a resize on the position page is remembered.
TEST_F(KalkFormOpenTest, TheWindowHeightFollowsThePage) {
  AddLot("01", "Rohbau");
  AddPosition("1");
  TKalkForm& form = OpenLoaded();
  form.ShowRow(0);
  EXPECT_EQ(form.PageCode(), TKalkForm::kPageLos);
  EXPECT_EQ(form.height(), 415);
  EXPECT_EQ(form.minimumHeight(), 415);
  EXPECT_EQ(form.maximumHeight(), 415);
  form.ShowRow(1);
  EXPECT_EQ(form.PageCode(), TKalkForm::kPagePosition);
  EXPECT_EQ(form.minimumHeight(), 520);
  EXPECT_EQ(form.minimumWidth(), 560);
  form.resize(form.width(), 640);
  QApplication::processEvents();
  EXPECT_EQ(form.RememberedHeight(), 640);
  form.ShowRow(0);
  form.ShowRow(1);
  EXPECT_EQ(form.height(), 640);
}

TEST_F(KalkFormOpenTest, TheMeterShowsTheProgress) {
  AddPosition("1");
  TKalkForm& form = Create();
  const struct {
    int count, position, percent;
  } cases[] = {{200, 50, 25}, {3, 1, 33}, {0, 42, 42}, {0, 250, 50}};
  for (const auto& c : cases) {
    emit form.DMKalk().Progress(c.count, c.position);
    EXPECT_EQ(form.Meter()->value(), c.percent) << c.count << "/" << c.position;
  }
}

TEST_F(KalkFormOpenTest, UnsetServicesAndSheetsDisableTheirEntries) {
  AddPosition("1");
  TKalkForm& form = OpenLoaded();
  EXPECT_FALSE(form.findChild<QToolButton*>(QStringLiteral("TButtonBearbeiten"))->isEnabled());
  EXPECT_FALSE(form.findChild<QToolButton*>(QStringLiteral("InfoButton"))->isEnabled());
  EXPECT_TRUE(form.WKPageControl1()->isTabEnabled(0));
  for (int tab = 1; tab < 7; ++tab) EXPECT_FALSE(form.WKPageControl1()->isTabEnabled(tab)) << tab;
  EXPECT_FALSE(form.PartsGridArea()->isEnabled());
}

TEST_F(KalkFormOpenTest, AMissingPriceSheetBridgeHidesItsButton) {
  AddPosition("1");
  for (bool brokenFile : {false, true}) {
    SCOPED_TRACE(brokenFile);
    if (brokenFile) {
      QFile file(Root() + QStringLiteral("libwkefb91.so"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("no library");
    }
    messages_->Clear();
    TKalkForm& form = OpenLoaded();
    EXPECT_FALSE(form.BridgeLoaded());
    EXPECT_FALSE(form.findChild<QToolButton*>(QStringLiteral("TButtonEFB"))->isVisibleTo(&form));
    EXPECT_TRUE(form.findChild<QToolButton*>(QStringLiteral("TButtonDrucken"))->isVisibleTo(&form));
    form.TButtonEFBClick();
    EXPECT_EQ(Texts(),
              QStringList{QStringLiteral("Die EFB-Schnittstelle konnte nicht geladen werden.")});
    EXPECT_TRUE(form.isEnabled());
    form_.reset();
  }
}

TEST_F(KalkFormOpenTest, ThePriceSheetsGetTheProjectInOrder) {
  const uint32_t first = AddPosition("1");
  ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/efb_probe.so",
                          Root() + QStringLiteral("libwkefb91.so")));
  const QString record = Root() + QStringLiteral("efb-call.txt");
  qputenv("WERKORA_EFB_PROBE_FILE", record.toLocal8Bit());
  TKalkForm::Sheets sheets;
  sheets.SumsText = [] { return QStringLiteral("135,00;0,00"); };
  form_ = std::make_unique<TKalkForm>([&] {
    TKalkFormServices s = Services();
    s.DataSetName = QStringLiteral("Bestand Süd");
    return s;
  }());
  form_->SetSheets(sheets);
  form_->show();
  TKalkForm& form = *form_;
  EXPECT_TRUE(form.BridgeLoaded());
  form.OpenProject(QStringLiteral("4711"));
  ASSERT_TRUE(ServeUntil([&] { return form.isEnabled() && form.DMKalk().Loaded(); }));
  EXPECT_TRUE(form.findChild<QToolButton*>(QStringLiteral("TButtonEFB"))->isVisibleTo(&form));
  form.TButtonEFBClick();
  qunsetenv("WERKORA_EFB_PROBE_FILE");
  EXPECT_TRUE(form.isEnabled());
  QFile file(record);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  EXPECT_EQ(lines,
            (QStringList{"1", controll_.Firm().FirmNo, QStringLiteral("Bestand Süd"), "H91",
                         "135,00;0,00", "4711", "Neubau Halle", QString::number(first), "1"}));
}

// ---- Pages

class KalkFormPageTest : public KalkFormTest {
 protected:
  TKalkForm::Sheets Recording() {
    TKalkForm::Sheets s;
    s.ShowTitleSums = [this] { calls_ << "title"; };
    s.ShowLotSums = [this] { calls_ << "lot"; };
    s.ShowEndPrice = [this] { calls_ << "endprice"; };
    s.CommitEndPrice = [this] { calls_ << "commit endprice"; };
    s.LoadGroupList = [this](int) { calls_ << "groups"; };
    s.FillCoverage = [this] { calls_ << "coverage"; };
    s.LoadSurcharges = [this] { calls_ << "surcharges"; };
    return s;
  }
  QStringList calls_;
};

// The coverage needs time and end multipliers of 1; otherwise it sends the user elsewhere.
TEST_F(KalkFormPageTest, TheCoveragePageRefusesWithoutTimeOrWithMultipliers) {
  const QString noTime = QStringLiteral(
      "HINWEIS\r\rDas Projekt enthält keine Zeit!\rDeckungsbeitragsrechnung nur mit Zeitanteil "
      "möglich!");
  const QString multiplied = QStringLiteral(
      "HINWEIS\r\rDer Endpreismultiplikator ist gesetzt!\rDeckungsbeitrag nur bei Multiplikator = "
      "1 möglich!\rBitte ändern Sie den Endpreismultiplikatior auf 1");
  const uint32_t p = AddPosition("1", {{F("ZEIT", 1, 1), 0.0}});
  const struct {
    const char* what;
    double minutes, multiplier;
    QStringList messages;
    int page;
    QString call;
  } cases[] = {
      {"no time", 0, 1, {noTime}, TKalkForm::kPagePosition, QString()},
      {"multiplier", 60, 1.1, {multiplied}, TKalkForm::kPageEndpreis, QStringLiteral("endprice")},
      {"coverage", 60, 1, {}, TKalkForm::kPageDeckung, QStringLiteral("coverage")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pos_->SetPosition(p);
    ASSERT_EQ(pos_->GetDirect(), 0);
    pos_->SetFieldValue(F("ZEIT", 1, 1), c.minutes);
    ASSERT_EQ(pos_->Update(), 0);
    SetProject({{F("MULTIPL", 1, 1), c.multiplier}});
    const TKalkForm::Sheets sheets = Recording();
    TKalkForm& form = OpenLoaded(&sheets);
    messages_->Clear();
    calls_.clear();
    form.GoToPage(TKalkForm::kPageDeckung);
    EXPECT_EQ(Texts(), c.messages);
    EXPECT_EQ(form.PageCode(), c.page);
    EXPECT_EQ(form.WKPageControl1()->currentIndex(), c.page - 1);
    if (!c.call.isEmpty()) EXPECT_TRUE(calls_.contains(c.call)) << calls_.join(u',').toStdString();
    form_.reset();
  }
}

TEST_F(KalkFormPageTest, TheEndPricePageTakesTheSumsPanel) {
  AddPosition("1");
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("PanelGES"));
  TKalkForm::Sheets sheets = Recording();
  sheets.PanelGES = panel;
  TKalkForm& form = OpenLoaded(&sheets);
  form.GoToPage(TKalkForm::kPageEndpreis);
  EXPECT_EQ(form.PageCode(), TKalkForm::kPageEndpreis);
  EXPECT_EQ(panel->parentWidget()->objectName(), QStringLiteral("TSEndpreis"));
  EXPECT_EQ(form.TabSetEP()->parentWidget()->objectName(), QStringLiteral("TSEndpreis"));
  EXPECT_EQ(form.height(), 415);
  // A level change on the end-price page stores the level left before showing the new one.
  calls_.clear();
  form.TabSetEP()->setCurrentIndex(1);
  EXPECT_EQ(calls_, (QStringList{"commit endprice", "endprice"}));
  EXPECT_EQ(form.Level(), 2);
  // Leaving the page commits it.
  calls_.clear();
  form.GoToPage(TKalkForm::kPagePosition);
  EXPECT_EQ(calls_.value(0), QStringLiteral("commit endprice"));
  EXPECT_EQ(form.PageCode(), TKalkForm::kPagePosition);
}

// ---- The time display

TEST_F(KalkFormOpenTest, TheTotalTimeShowsInFiveUnits) {
  AddPosition("1", {{F("ZEIT", 1, 1), 135.0}});
  TKalkForm& form = OpenLoaded();
  const QString shown[] = {QStringLiteral("135,00 M"), QStringLiteral("2:15 S"),
                           QStringLiteral("0,28 T"), QStringLiteral("225,00 IM"),
                           QStringLiteral("2,25 IS")};
  EXPECT_EQ(form.TimeDisplayMode(), 1);
  EXPECT_EQ(Caption("GesamtZeit"), shown[1]);
  for (int mode = 0; mode < 5; ++mode) {
    form.TimeDisplayMenuClick(mode);
    EXPECT_EQ(Caption("GesamtZeit"), shown[mode]) << mode;
  }
  ASSERT_EQ(form.TimeDisplayMenu()->actions().size(), 5);
  EXPECT_EQ(form.TimeDisplayMenu()->actions()[2]->text(), QStringLiteral("Tagesanzeige"));
}

// ---- Closing

TEST_F(KalkFormOpenTest, ClosingWaitsForTheTotalsPass) {
  for (int i = 1; i <= 8; ++i) AddPosition(std::to_string(i), {{F("NETTO", 2, 1), 10.0 * i}});
  TKalkForm& form = OpenLoaded();
  {
    // The requests of the workers wait until the window has been closed, so that the pass still
    // runs at closing.
    const Qt::HANDLE main = QThread::currentThreadId();
    std::atomic<bool> closed{false};
    controll_test::EngineTap held([main, &closed](uint16_t, const char*) -> std::optional<int16_t> {
      if (QThread::currentThreadId() != main) closed.wait(false);
      return std::nullopt;
    });
    // Lets them go, at the latest when the test leaves early (before the tap goes).
    struct LetGo {
      std::atomic<bool>& closed;
      void operator()() const {
        closed = true;
        closed.notify_all();
      }
      ~LetGo() { (*this)(); }
    } const letGo{closed};
    form.DMKalk().StartTotals(true, true);
    ASSERT_TRUE(form.DMKalk().TotalsRunning());
    form.close();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.ClosePending());
    letGo();
    EXPECT_TRUE(ServeUntil([&] { return !form.isVisible(); }));
  }
  EXPECT_FALSE(form.DMKalk().TotalsRunning());
  EXPECT_FALSE(form.ClosePending());
  EXPECT_TRUE(projects::OpenProjectValues().CalcProjectNo.isEmpty());
}

TEST_F(KalkFormOpenTest, ClosingWaitsForAnEndSum) {
  AddPosition("1");
  bool endSum = true;
  TKalkForm::Sheets sheets;
  sheets.EndSumRunning = [&] { return endSum; };
  TKalkForm& form = OpenLoaded(&sheets);
  auto* timer = form.findChild<QTimer*>(QStringLiteral("Timer1"));
  ASSERT_NE(timer, nullptr);
  QSignalSpy ticked(timer, &QTimer::timeout);
  form.close();
  // The window looks again at the tick of its timer.
  ASSERT_TRUE(ticked.wait(10000));
  EXPECT_TRUE(form.isVisible());
  endSum = false;
  EXPECT_TRUE(ServeUntil([&] { return !form.isVisible(); }));
}

TEST_F(KalkFormOpenTest, AChangedLevelIsStoredOnlyWhenTheUserAgrees) {
  const QString question = QStringLiteral(
      "Die Ebene wurde geändert!\rAktuelle Ebene für das Projekt verwenden?\r\rAchtung: Bei "
      "Ebenenwechsel werden\ralle Festpreise gelöscht!");
  AddPosition("1");
  for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
    const bool yes = answer == MessageAnswer::Yes;
    SCOPED_TRACE(yes);
    state_.CurrentCalcLevel = 1;
    TKalkForm& form = OpenLoaded();
    form.TabSetPOS()->setCurrentIndex(1);
    EXPECT_EQ(form.Level(), 2);
    messages_->Clear();
    messages_->QueueAnswer(answer);
    form.close();
    EXPECT_TRUE(ServeUntil([&] { return !form.isVisible(); }));
    EXPECT_EQ(Texts(), QStringList{question});
    EXPECT_EQ(StoredProject("AUFEBENE"), yes ? 2 : 1);
    EXPECT_EQ(state_.CurrentCalcLevel, yes ? 2 : 1);
    form_.reset();
    SetProject({{"AUFEBENE", int64_t(1)}});
  }
}

// ---- The position sheet

class KalkFormPositionTest : public KalkFormTest {
 protected:
  void SetRecord(uint32_t position, const Fields& fields) {
    calc_testing::UpdateRecord(*pos_, position, fields);
  }
};

TEST_F(KalkFormPositionTest, CostsAndFactorsAreRepricedAndWrittenBack) {
  const uint32_t p1 = AddPosition("1", {{F("NETTO", 2, 1), 10.0}});
  AddPosition("2");
  TKalkForm& form = OpenLoaded();
  ASSERT_EQ(form.CurrentRow().Satz, int32_t(p1));
  EXPECT_DOUBLE_EQ(Shown("KLKNetto2"), 10);
  EXPECT_DOUBLE_EQ(Shown("KLKBrutto2"), 10);

  Type("KLKNetto2", QStringLiteral("20"), [&] { form.KLKNettoExit(2); });
  EXPECT_DOUBLE_EQ(form.CurrentRow().Netto[2][1], 20);
  EXPECT_DOUBLE_EQ(Shown("KLKBrutto2"), 20);
  Type("KLKFaktor2", QStringLiteral("1,5"), [&] { form.KLKFaktorExit(2); });
  EXPECT_DOUBLE_EQ(form.CurrentRow().Faktor[2][1], 1.5);
  EXPECT_DOUBLE_EQ(Shown("KLKBrutto2"), 30);
  EXPECT_DOUBLE_EQ(Shown("KLKDiff2"), 10);
  EXPECT_DOUBLE_EQ(Shown("KLKNettoG"), 20);
  EXPECT_DOUBLE_EQ(Shown("KlkBruttoG"), 30);
  EXPECT_DOUBLE_EQ(Shown("KLKFaktorG"), 1.5);
  EXPECT_TRUE(form.CurrentRow().Geaendert);
  EXPECT_DOUBLE_EQ(Stored(p1, F("NETTO", 2, 1)), 10);

  // Another tree node commits the position page.
  form.TreeView1()->setCurrentIndex(form.TreeModel()->item(0)->child(1)->index());
  EXPECT_DOUBLE_EQ(Stored(p1, F("NETTO", 2, 1)), 20);
  EXPECT_DOUBLE_EQ(Stored(p1, F("FAKTOR", 2, 1)), 1.5);
  // The project column follows once the totals pass has ended and its event has come.
  EXPECT_TRUE(ServeUntil([&] { return !form.DMKalk().TotalsRunning() && Shown("GGes2") == 30; }))
      << Shown("GGes2");
}

// The wage cost typed stands for a time at the hourly rate with overheads, also without them.
TEST_F(KalkFormPositionTest, TheWageCostDerivesTheTime) {
  const uint32_t p = AddPosition("1");
  for (const auto& c : calc_testing::kWageCostCases) {
    SCOPED_TRACE(testing::Message() << c.stdLohn << "/" << c.gemKosten << "/" << c.gemKostenDM);
    SetProject({{"GEMKOSTEN", c.gemKosten}, {"GEMKOSTENDM", c.gemKostenDM}});
    SetRecord(p, {{F("STDLOHN", 1), c.stdLohn}, {F("ZEIT", 1, 1), 30.0}});
    TKalkForm& form = OpenLoaded();
    form.KLKNettoEnter(1);
    EXPECT_TRUE(form.findChild<QWidget*>(QStringLiteral("PanelNetto"))->isVisibleTo(&form));
    Type("KLKNetto1", QStringLiteral("120"), [&] { form.KLKNettoExit(1); });
    EXPECT_NEAR(form.CurrentRow().Zeit1[1], c.minutes, 1e-6);
    EXPECT_FALSE(form.findChild<QWidget*>(QStringLiteral("PanelNetto"))->isVisibleTo(&form));
    EXPECT_EQ(Caption("Label3"), QStringLiteral("Netto"));
    form_.reset();
  }
}

TEST_F(KalkFormPositionTest, TheTimeIsTypedInTheEntryUnit) {
  AddPosition("1", {{F("ZEIT", 1, 1), 90.0}});
  const struct {
    int unit;
    const char* label;
    const char* shown;  // 90 minutes
    const char* typed;
    double minutes;
  } cases[] = {{0, "Zeit / Min.", "90,00", "45", 45},
               {1, "Zeit / Std.", "1,50", "1,5", 90},
               {2, "Zeit / Tage", "0,19", "8", 3840},
               {3, "Zeit / IMin", "150,00", "100", 60},
               {4, "Zeit / IStd", "1,50", "2", 120}};
  TKalkForm& form = OpenLoaded();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    form.CurrentRow().Zeit1[1] = 90;
    form.TimeEntryMenuClick(c.unit);
    EXPECT_EQ(state_.TimeEntryUnit, c.unit);
    EXPECT_EQ(Caption("LabelZeit"), QString::fromUtf8(c.label));
    EXPECT_EQ(FieldOf("KLKZeit1")->text(), QString::fromUtf8(c.shown));
    Type("KLKZeit1", QString::fromUtf8(c.typed), [&] { form.KLKZeit1Exit(); });
    EXPECT_NEAR(form.CurrentRow().Zeit1[1], c.minutes, 1e-9);
  }
  // The wage rate is taken as it stands.
  Type("KLKMittellohn", QStringLiteral("52,5"), [&] { form.KLKMittellohnExit(); });
  EXPECT_DOUBLE_EQ(form.CurrentRow().StdLohn[1], 52.5);
}

TEST_F(KalkFormPositionTest, AFixedPriceShowsBoldWithDisabledInputs) {
  AddPosition("1", {{F("FESTON", 1), std::string("True")}, {F("PREIS", 1), 100.0}});
  AddPosition("2", {{F("NETTO", 2, 1), 10.0}});
  TKalkForm& form = OpenLoaded();
  auto* label = form.findChild<QLabel*>(QStringLiteral("Label12"));
  EXPECT_TRUE(form.FixedPriceLook());
  EXPECT_EQ(label->text(), QStringLiteral("Festpreis"));
  EXPECT_TRUE(label->font().bold());
  for (const char* name : {"KLKNetto1", "KLKFaktor5", "KLKZeit1", "KLKMittellohn"})
    EXPECT_FALSE(FieldOf(name)->isEnabled()) << name;
  form.ShowRow(1);
  EXPECT_FALSE(form.FixedPriceLook());
  EXPECT_EQ(label->text(), QStringLiteral("Brutto"));
  EXPECT_FALSE(label->font().bold());
  for (const char* name : {"KLKNetto1", "KLKFaktor5", "KLKZeit1", "KLKMittellohn"})
    EXPECT_TRUE(FieldOf(name)->isEnabled()) << name;
  // Rows 6 and 7 are never typed.
  EXPECT_TRUE(FieldOf("KLKNetto6")->isReadOnly());
  EXPECT_TRUE(FieldOf("KLKNetto7")->isReadOnly());
}

TEST_F(KalkFormPositionTest, TheHeadShowsTheTotalOnlyOfCountedPositions) {
  AddPosition("1", {{"STATDR", int64_t(3)}, {F("NETTO", 2, 1), 10.0}, {"MENGE01", 2.0}});
  AddPosition("2", {{F("NETTO", 2, 1), 10.0}, {"MENGE01", 2.0}});
  TKalkForm& form = OpenLoaded();
  EXPECT_EQ(Caption("StaticPosGP"), QString());
  EXPECT_EQ(Caption("StatLabel"), QStringLiteral("S  alternativ     "));
  EXPECT_EQ(Caption("StaticPosMenge"), QStringLiteral("2,00"));
  form.ShowRow(1);
  EXPECT_EQ(Caption("StaticPosGP"), QStringLiteral("20,00"));
  EXPECT_EQ(Caption("StaticPosEP"), QStringLiteral("10,00"));
  EXPECT_EQ(Caption("StatLabel"), QString());
}

// Only service positions that are not percentages have a parts list.
TEST_F(KalkFormPositionTest, OnlyServicePositionsLoadAPartsList) {
  AddPosition("1", {{"KENNUNG", std::string("S")}});
  AddPosition("2", {{"KENNUNG", std::string("M")}});
  AddPosition("3", {{"KENNUNG", std::string("X")}, {"EM", std::string("%")}});
  std::vector<bool> enabled;
  std::vector<int> loads;
  TKalkForm::Parts parts;
  parts.Load = [&](int level) {
    loads.push_back(level);
    return true;
  };
  parts.SetGridEnabled = [&](bool on) { enabled.push_back(on); };
  TKalkForm& form = Create();
  form.SetParts(parts);
  form.OpenProject(QStringLiteral("4711"));
  ASSERT_TRUE(ServeUntil([&] { return form.isEnabled() && form.DMKalk().Loaded(); }));
  EXPECT_TRUE(form.PartsGridArea()->isEnabled());
  const bool expected[] = {true, false, false};
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    enabled.clear();
    loads.clear();
    form.ShowRow(row);
    ASSERT_FALSE(enabled.empty());
    EXPECT_EQ(enabled.back(), expected[row]);
    EXPECT_EQ(loads, expected[row] ? std::vector<int>{1} : std::vector<int>{});
  }
}

}  // namespace
}  // namespace kalkeditor_test
