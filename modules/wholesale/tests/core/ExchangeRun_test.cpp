// The run of the exchange window without a screen: both navigation tables, the order runs the
// host starts, closing, the box page's files and the writing of a new out-box file. The view
// records the pages it is asked to show; questions are answered from a list.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FakeView.h"
#include "MemoryOrders.h"
#include "wholesale/core/ExchangeRun.h"
#include "wholesale/core/OrderStore.h"
#include "wholesale/core/UGLSettings.h"

namespace {

using namespace wholesale;
using wholesale_test::FakeView;
using wholesale_test::MemoryOrders;

void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

class ExchangeRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ugl_ = dir_.path() + "/UGL1/";
    QDir().mkpath(ugl_);
    Tsaver groups(ugl_ + "UGL_set2.dat", "KLAWUDE", false);
    for (const char* g : {"Nord", "Süd"}) {
      groups.PutSectionValue(g, "LieferantNr", true, g == QString("Nord") ? "70001" : "70002");
      groups.PutSectionValue(g, "KundenNr", true, "4711");
      groups.PutSectionValue(g, "LiefNr", true, "900100");
      groups.PutSectionValue(g, "FTP_aktiv", true, "1");
    }
    ASSERT_TRUE(groups.Save());
    TOrderHead h;
    h.BestellNr = "B1";
    h.LiefNr = "70001";
    h.Zustaendig = "Meier";
    orders_.heads["B1"] = h;
    h.BestellNr = "B2";
    orders_.heads["B2"] = h;
    orders_.Add("S", "B1", 1, "A1", 5);
    orders_.Add("S", "B2", 1, "A1", 5);
  }

  TUGLRunServices Services() {
    TUGLRunServices s;
    s.Ask.AskYesNo = [this](const QString& q) {
      questions_ << q;
      return answers_.isEmpty() ? false : answers_.takeFirst();
    };
    s.Ask.Info = [this](const QString& t) { messages_ << t; };
    s.Ask.Error = [this](const QString& t) { messages_ << t; };
    s.OpenDatabase = [this] {
      TOrderServices o;
      o.Orders = &orders_;
      o.FindSupplier = [](const QString& a) {
        return std::optional<T_KRE_Data>(T_KRE_Data{.LiefNr = a});
      };
      return std::make_unique<TDatenbank>(o);
    };
    s.ChooseGroup = [this](int preselect) -> std::optional<TGrpData> {
      chosenWith_ << preselect;
      return TGrpData{"Nord", "70001"};
    };
    s.ChooseGroupForSupplier = [](const QString& account) -> std::optional<TGrpData> {
      if (account != "70001") return std::nullopt;
      return TGrpData{"Nord", "70001"};
    };
    if (withFtp_)
      s.ShowTransfer = [this](const TFtpJob& job) {
        jobs_ << job;
        return TFtpOutcome{};
      };
    s.UGLFolder = ugl_;
    s.PassPhrase = "KLAWUDE";
    s.Today = [] { return QDate(2007, 12, 14); };
    return s;
  }

  QTemporaryDir dir_;
  QString ugl_;
  MemoryOrders orders_;
  FakeView view_;
  QStringList questions_, messages_;
  QList<bool> answers_;
  QList<int> chosenWith_;
  QList<TFtpJob> jobs_;
  bool withFtp_ = true;
};

TEST(ExchangeNavigation, WeiterAndZurueckByPageKindViewOnlyAndPendingOrders) {
  using P = TUGLPage;
  using S = TUGLStep;
  struct Case {
    P page;
    int kind;
    bool viewOnly, pending;
    std::optional<S> next, prev;
  } cases[] = {
      {P::HeadData, 1, false, true, S::PositionTexts, std::nullopt},
      {P::HeadData, 2, true, false, S::PositionDetails, std::nullopt},
      {P::HeadData, 3, false, false, S::PositionTexts, std::nullopt},
      {P::HeadData, 4, true, false, S::PositionDetails, std::nullopt},
      {P::HeadData, 5, true, false, S::PositionDetails, std::nullopt},
      {P::HeadData, 0, false, false, S::PositionTexts, std::nullopt},
      {P::PositionTexts, 1, false, true, S::SendAll, S::HeadData},
      {P::PositionTexts, 1, true, false, S::EndPage, S::HeadData},
      {P::PositionTexts, 3, false, false, S::SendAll, S::HeadData},
      {P::PositionDetails, 4, true, false, S::SendOrderOnly, S::HeadData},
      {P::PositionDetails, 5, true, false, S::AskExport, S::HeadData},
      {P::PositionDetails, 255, false, false, S::SendAll, S::EndPage},
      {P::PositionDetails, 2, true, false, S::EndPage, S::HeadDataReadOnly},
      {P::PositionDetails, 2, false, false, S::SendAll, S::PositionTexts},
      {P::PositionDetails, 5, false, true, S::SendAll, S::PositionTexts},
      {P::Boxes, 0, false, false, std::nullopt, S::EndPage},
      {P::Send, 1, false, false, std::nullopt, std::nullopt},
      {P::End, 1, false, true, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.page) << " kind " << c.kind << " viewOnly "
                                    << c.viewOnly << " pending " << c.pending);
    EXPECT_EQ(NextStep(c.page, c.kind, c.viewOnly, c.pending), c.next);
    EXPECT_EQ(PrevStep(c.page, c.kind, c.viewOnly, c.pending), c.prev);
  }
}

TEST_F(ExchangeRunTest, OrderRuns) {
  struct Case {
    const char* name;
    QStringList orders;
    QStringList known;
    QList<bool> answers;
    std::function<void(MemoryOrders&)> prepare;
    QStringList shown;
    bool ended;
    int questions;
    int messages;
    QStringList left;
  } cases[] = {
      {"empty list: group mode with GruppenIndex", {}, {}, {}, {}, {"boxes"}, false, 0, 0, {}},
      {"a known order answered No, the next processed",
       {"B1", "B2"},
       {"B1"},
       {false},
       {},
       {"head"},
       false,
       1,
       0,
       {}},
      {"all without lines: never shown",
       {"B1", "B2"},
       {},
       {},
       [](MemoryOrders& o) { o.lines.clear(); },
       {},
       true,
       0,
       3,
       {}},
      {"no supplier: group mode, the order stays",
       {"B1"},
       {},
       {},
       [](MemoryOrders& o) { o.heads["B1"].LiefNr = ""; },
       {"boxes"},
       false,
       0,
       1,
       {"B1"}},
      {"no group of the supplier",
       {"B1"},
       {},
       {},
       [](MemoryOrders& o) { o.heads["B1"].LiefNr = "79999"; },
       {},
       true,
       0,
       1,
       {}},
  };
  Tsaver counter(ugl_ + "UGL_set.dat", "", false);
  counter.PutValue("GruppenIndex", "2", true);
  ASSERT_TRUE(counter.Save());
  const MemoryOrders saved = orders_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    orders_ = saved;
    if (c.prepare) c.prepare(orders_);
    QFile::remove(ugl_ + "bestIDbyWR.dat");
    for (const QString& k : c.known) TOrderStore(ugl_).RememberOrder(k);
    view_ = FakeView();
    questions_.clear();
    messages_.clear();
    chosenWith_.clear();
    answers_ = c.answers;
    TUGLExchange run(Services(), view_);
    run.OrderList = c.orders;
    run.ProcessNextOrder();
    EXPECT_EQ(view_.shown, c.shown);
    EXPECT_EQ(view_.ended, c.ended);
    EXPECT_EQ(run.Closing, c.ended);
    EXPECT_EQ(questions_.size(), c.questions);
    EXPECT_EQ(messages_.size(), c.messages) << messages_.join(" | ").toStdString();
    EXPECT_EQ(run.OrderList, c.left);
    if (c.orders.isEmpty()) EXPECT_EQ(chosenWith_, QList<int>{2});
    if (c.shown == QStringList{"head"}) {
      EXPECT_EQ(run.CurrentDocument.Kopf.AnfrageNr, "B2");
      EXPECT_EQ(run.CurrentDocument.Kopf.Sachbearbeiter, "Meier");
      EXPECT_EQ(run.CurrentDocument.Positionen.Count(), 1);
      EXPECT_EQ(run.GroupLine(), "Gruppe - 70001 - Nord");
    }
  }
  // The counter file keeps the keys it holds besides the day's counter.
  EXPECT_EQ(Tloader(ugl_ + "UGL_set.dat", "").GetValue("GruppenIndex"), "2");
}

TEST_F(ExchangeRunTest, ClosingAsksOnlyWhereChangesWouldBeLost) {
  TUGLExchange run(Services(), view_);
  view_.page = TUGLPage::Boxes;
  run.CloseButton();
  EXPECT_EQ(view_.shown, QStringList{"end"});
  EXPECT_TRUE(questions_.isEmpty());
  view_.page = TUGLPage::HeadData;
  run.CloseButton();
  EXPECT_EQ(questions_.size(), 1);
  EXPECT_EQ(view_.page, TUGLPage::HeadData);
  EXPECT_FALSE(run.CanClose());
  EXPECT_EQ(questions_.size(), 2);
  run.EndChoice = TUGLExchange::TEndChoice::Quit;
  view_.page = TUGLPage::End;
  run.Next();
  EXPECT_TRUE(view_.ended);
  EXPECT_TRUE(run.CanClose());
  EXPECT_EQ(questions_.size(), 2);
}

TEST_F(ExchangeRunTest, CreateAndSendWritesTheOutBoxFile) {
  TUGLExchange run(Services(), view_);
  run.SetGroup({"Nord", "70001"});
  run.CurrentDocument.Kopf = KOP_set{"4711", "900100", "", "B1", "", "", 0, "EUR", "02.00"};
  TPOS p;
  p.POA.PosNr = "1";
  p.POA.ArtikelNr = "A1";
  p.POA.Menge = 2;
  p.POA.PE = "0";
  run.CurrentDocument.AddPosition(p);

  EXPECT_FALSE(run.CreateAndSend());
  EXPECT_EQ(messages_.takeFirst(), "Bitte wählen Sie zuerst eine Auftragsart aus!");

  run.SendKind = "TB";
  answers_ = {true};
  ASSERT_TRUE(run.CreateAndSend());
  const QString file = ugl_ + "70001/A0071214.001";
  TUGL3 written;
  ASSERT_TRUE(written.LoadFromFile(file));
  EXPECT_EQ(written.Kopf.Auftragsart, "TB");
  EXPECT_TRUE(TOrderStore(ugl_).IsOrderKnown("B1"));
  ASSERT_EQ(jobs_.size(), 1);
  EXPECT_FALSE(jobs_[0].Download);
  EXPECT_EQ(jobs_[0].Files, QStringList{file});
  EXPECT_EQ(messages_.last(),
            "Die Daten wurden im Ausgangs-Verzeichnis gespeichert.\nDateiname: A0071214.001");

  // A file that cannot be written is no order sent.
  run.CurrentDocument.Kopf.AnfrageNr = "B2";
  run.CurrentDocument.Positionen.Items(0)->POA.ArtikelNr = QString(40, 'X');
  EXPECT_FALSE(run.CreateAndSend());
  EXPECT_FALSE(TOrderStore(ugl_).IsOrderKnown("B2"));
  EXPECT_EQ(jobs_.size(), 1);
}

TEST_F(ExchangeRunTest, BoxPage) {
  const QString box = ugl_ + "70001/";
  TUGLExchange run(Services(), view_);
  run.SetGroup({"Nord", "70001"});
  run.RefreshBoxes();
  run.OpenButton();
  EXPECT_EQ(messages_.takeLast(), "Bitte wählen Sie erst einen Eintrag aus!");

  QDir().mkpath(box);
  auto copy = [&](const char* golden, const QString& name, const QByteArray& from = {},
                  const QByteArray& to = {}) {
    QFile in(QStringLiteral(GOLDEN_DIR "/") + golden);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    if (!from.isEmpty()) bytes.replace(from, to);
    QFile out(box + name);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
  };
  copy("order.ugl", "A0071214.001");
  copy("order.ugl", "B0071215.001", "KOP4711      900100    BE", "KOP4711      900100    AB");
  copy("order.ugl", "B0071216.001", "KOP4711      900100    BE", "KOP4711      900100    PA");
  copy("invoice.ugl", "B0071217.001", "RGDR-778     RG", "RGDR-778     GS");
  Write(box + "RG14122007.txt", "alt");
  run.RefreshBoxes();
  ASSERT_EQ(run.Boxes.InBox.Count(), 3);
  ASSERT_EQ(run.Boxes.OutBox.Count(), 1);

  // The order's answers are the out-box file's related in-box files.
  const TRelatedFiles related = RelatedFiles(run.Boxes, false, 0);
  EXPECT_EQ(related.InBox.size(), 3);
  EXPECT_TRUE(related.OutBox.isEmpty());

  // "Senden" with the in box open uploads nothing.
  view_.selectedOut = 0;
  run.SendSelected();
  EXPECT_TRUE(jobs_.isEmpty());
  EXPECT_TRUE(messages_.takeLast().startsWith("Es können nur Dateien aus dem"));

  // A credit note becomes the text file of its date, replacing the older one.
  int creditNote = -1;
  for (int i = 0; i < run.Boxes.InBox.Count(); ++i)
    if (run.Boxes.InBox.Items(i)->Pfad.endsWith("B0071217.001")) creditNote = i;
  view_.selectedIn = creditNote;
  answers_ = {false};
  run.OpenButton();
  EXPECT_TRUE(run.CurrentDocument.IstRechnung);
  QFile text(box + "RG14122007.txt");
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  EXPECT_NE(text.readAll(), "alt");
  EXPECT_TRUE(questions_.last().startsWith("Die Gutschrift wurde als Text-Datei gespeichert!"));
  EXPECT_EQ(view_.page, TUGLPage::Boxes);
  EXPECT_EQ(TUGLExchange::InvoiceTextName(box, "2007121"), "");
  EXPECT_EQ(TUGLExchange::InvoiceTextName(box, "2007/12/"), "");

  // An order confirmation looked at first is view only on the head data page.
  view_.outBoxOpen = false;
  for (int i = 0; i < run.Boxes.InBox.Count(); ++i)
    if (run.Boxes.InBox.Items(i)->Art == "Auftragsbestätigung") view_.selectedIn = i;
  answers_ = {true};
  run.OpenButton();
  EXPECT_TRUE(run.ViewOnly);
  EXPECT_EQ(view_.shown.last(), "head read only");

  // Fetching goes to the box folder of the group.
  run.Fetch();
  ASSERT_EQ(jobs_.size(), 1);
  EXPECT_TRUE(jobs_[0].Download);
  EXPECT_EQ(jobs_[0].LocalFolder, box);
  EXPECT_EQ(jobs_[0].Mask, "B*.*");
}

TEST_F(ExchangeRunTest, WithoutATransferNothingIsSentOrFetched) {
  withFtp_ = false;
  TUGLExchange run(Services(), view_);
  run.SetGroup({"Nord", "70001"});
  EXPECT_FALSE(run.FtpUsable());
  run.Fetch();
  view_.outBoxOpen = true;
  run.SendSelected();
  EXPECT_TRUE(jobs_.isEmpty());
}

}  // namespace
