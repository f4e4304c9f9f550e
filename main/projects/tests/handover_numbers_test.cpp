// The hand-over's numbers with a second workstation on the same files, and the project record
// held by a window of this program or by another workstation: a drawn number is not written into
// the counter again, a typed one never moves it down, a number of a failed save is given back while
// it is the counter's last, and a lock is named, never shown as a bare status.
#include <gtest/gtest.h>

#include "projectdata/core/DocumentNumbers.h"
#include "projectdata/core/EditorState.h"
#include "projectdata/core/FirmCounter.h"
#include "projects/tests/HandOverFixture.h"

namespace handover_test {
namespace {

using projects::HandOverMode;
using projects::HandOverState;

class HandOverNumbersTest : public HandOverTest {
 protected:
  void TearDown() override {
    projects::OpenProjectValues() = projects::TOpenProjectValues();
    HandOverTest::TearDown();
  }
  // The second client draws from counter as another workstation's hand-over does.
  QString DrawElsewhere(const char* counter) {
    const projects::FirmCounterDraw draw =
        projects::DrawFirmCounter(*firm_, QString::fromLatin1(counter), QStringLiteral("99/0000"));
    EXPECT_EQ(draw.status, 0);
    return draw.number;
  }
  // The second client locks the stored project as an editor holds it; 0 when it got it.
  int16_t HoldProject(const QString& key) {
    Stored(key, "KEY");
    return projects_->GetDirect(btrieve::op::kBiasSingleNoWait);
  }
  // Every message shown, for what no message may say.
  QString AllShown() const { return Shown().join(u'\n'); }
};

struct Kind {
  const char* name;
  HandOverMode mode;
  HandOverState state;
  const char* counter;
  const char* field;
};
const Kind kKinds[] = {
    {"order", HandOverMode::Order, HandOverState::Order, "AuftrNr", "AUFTRAGSNR"},
    {"invoice", HandOverMode::Invoice, HandOverState::Invoice, "RechnNr", "RECHNNR"},
};

TEST_F(HandOverNumbersTest, SpeichernLeavesTheNumbersOtherWorkstationsDrewSince) {
  int n = 0;
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    SetFirm({{k.counter, std::string("1000")}});
    const QString key = QStringLiteral("P%1").arg(++n);
    Load(key, {}, k.mode);
    hand_->HeaderClick(k.state);
    const projects::FirmCounterDraw mine =
        k.mode == HandOverMode::Order ? hand_->DrawOrderNumber() : hand_->DrawInvoiceNumber();
    EXPECT_EQ(mine.number, QStringLiteral("1001"));
    EXPECT_EQ(DrawElsewhere(k.counter), QStringLiteral("1002"));

    EXPECT_TRUE(hand_->Save().close) << AllShown().toStdString();
    EXPECT_EQ(Stored(key, k.field), QStringLiteral("1001"));
    // 1002 is the other workstation's: the counter does not hand it out again.
    EXPECT_EQ(StoredFirm(k.counter), QStringLiteral("1002"));
    EXPECT_EQ(DrawElsewhere(k.counter), QStringLiteral("1003"));
  }
}

TEST_F(HandOverNumbersTest, ANumberTypedByHandNeverMovesTheCounterDown) {
  const struct {
    const char* counter;
    const char* typed;
    const char* stored;  // the counter after "&Speichern"
  } cases[] = {
      {"1002", "1001", "1002"},
      {"1002", "1005", "1005"},
      {"1000", "999", "1000"},
      {"9999", "10000", "10000"},
      {"A-0099", "A-0098", "A-0099"},
      {"A-0099", "A-0100", "A-0100"},
      {"99/10000", "99/9999", "99/10000"},
      {"", "17", "17"},
      // Another form starts the series the user typed.
      {"R-0041", "R-17", "R-17"},
      {"2024/", "2025/0001", "2025/0001"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.counter) + " typed " + c.typed);
    SetFirm({{"RechnNr", std::string(c.counter)}});
    const QString key = QStringLiteral("T%1").arg(++n);
    Load(key, {}, HandOverMode::Invoice);
    hand_->HeaderClick(HandOverState::Invoice);
    hand_->invoiceNumber = QString::fromLatin1(c.typed);
    EXPECT_TRUE(hand_->Save().close) << AllShown().toStdString();
    EXPECT_EQ(Stored(key, "RECHNNR"), QString::fromLatin1(c.typed));
    EXPECT_EQ(StoredFirm("RechnNr"), QString::fromLatin1(c.stored));
    EXPECT_EQ(projects::LowersCounter(QString::fromLatin1(c.counter), QString::fromLatin1(c.typed)),
              qstrcmp(c.counter, c.stored) == 0 && qstrcmp(c.counter, c.typed) != 0);
  }
}

TEST_F(HandOverNumbersTest, TheNumberOfAFailedSaveIsGivenBackWhileItIsTheCountersLast) {
  const struct {
    const char* name;
    bool drawn;           // drawn with the auto button, else typed
    bool drawnElsewhere;  // another workstation drew after the failed save
    const char* counter;  // the counter after the numbers are given back
  } cases[] = {
      {"drawn", true, false, "R-0041"},
      {"drawn, another drew since", true, true, "R-0043"},
      {"typed", false, false, "R-0041"},
      {"typed, another drew since", false, true, "R-0043"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetFirm({{"RechnNr", std::string("R-0041")}});
    const QString key = QStringLiteral("F%1").arg(++n);
    Load(key, {}, HandOverMode::Invoice);
    hand_->HeaderClick(HandOverState::Invoice);
    if (c.drawn)
      EXPECT_EQ(hand_->DrawInvoiceNumber().number, QStringLiteral("R-0042"));
    else
      hand_->invoiceNumber = QStringLiteral("R-0042");
    // Another workstation has the project open.
    ASSERT_EQ(HoldProject(key), 0);
    const projects::CloseOutcome outcome = hand_->Save();
    EXPECT_FALSE(outcome.close);
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(Shown(), QStringList(QStringLiteral("Dokumentendaten|Das Projekt %1 wird an einem "
                                                  "anderen Arbeitsplatz bearbeitet (der Datensatz "
                                                  "ist dort gesperrt).\nDie Projektdaten wurden "
                                                  "nicht gespeichert.")
                                       .arg(key)));
    EXPECT_EQ(StoredFirm("RechnNr"), QStringLiteral("R-0042"));
    if (c.drawnElsewhere) {
      EXPECT_EQ(DrawElsewhere("RechnNr"), QStringLiteral("R-0043"));
    }
    hand_->GiveBackNumbers();
    EXPECT_EQ(StoredFirm("RechnNr"), QString::fromLatin1(c.counter));
    projects_->Unlock();
    EXPECT_EQ(Stored(key, "RECHNNR"), QString());
    EXPECT_EQ(Stored(key, "KENNZ"), QStringLiteral("A"));
    messages_->Clear();
  }
}

TEST_F(HandOverNumbersTest, AProjectOpenInAWindowOfThisProgramIsRefusedBeforeAnythingIsWritten) {
  const struct {
    const char* name;
    QString projects::TOpenProjectValues::*marker;
    int docType;
    QString message;
  } cases[] = {
      {"document editor", &projects::TOpenProjectValues::EditorProjectNo, projects::kInvoice,
       QStringLiteral("Das Dokument \"Rechnung\" des Projekts O1 ist im Dokumenten-Editor "
                      "geöffnet.")},
      {"document editor, offer", &projects::TOpenProjectValues::EditorProjectNo, projects::kOffer,
       QStringLiteral("Das Dokument \"Angebot\" des Projekts O2 ist im Dokumenten-Editor "
                      "geöffnet.")},
      {"calculation", &projects::TOpenProjectValues::CalcProjectNo, projects::kOffer,
       QStringLiteral("Das Projekt O3 ist in der Kalkulation geöffnet.")},
      {"measurement", &projects::TOpenProjectValues::MeasureProjectNo, projects::kOffer,
       QStringLiteral("Das Projekt O4 ist im Aufmass geöffnet.")},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetFirm({{"RechnNr", std::string("R-0041")}});
    const QString key = QStringLiteral("O%1").arg(++n);
    Load(key, {}, HandOverMode::Invoice);
    projects::OpenProjectValues() = projects::TOpenProjectValues();
    projects::OpenProjectValues().*c.marker = key;
    projects::OpenProjectValues().DocType = c.docType;
    // The window holds the project's record, as the editor does while the document is open.
    ASSERT_EQ(HoldProject(key), 0);
    const QString refusal =
        QStringLiteral("HINWEIS|") + c.message +
        QStringLiteral("\nBitte schließen Sie es dort, bevor Sie es übergeben.");

    EXPECT_TRUE(hand_->RefuseOpenProject());
    hand_->HeaderClick(HandOverState::Invoice);
    hand_->invoiceNumber = QStringLiteral("R-0050");
    const projects::CloseOutcome outcome = hand_->Save();
    EXPECT_FALSE(outcome.close);
    EXPECT_FALSE(outcome.failed);
    EXPECT_EQ(Shown(), QStringList({refusal, refusal}));
    EXPECT_EQ(StoredFirm("RechnNr"), QStringLiteral("R-0041"));
    projects_->Unlock();
    EXPECT_EQ(Stored(key, "RECHNNR"), QString());
    messages_->Clear();
  }
  // Another project than the open one is handed over as ever.
  Load(QStringLiteral("O9"), {}, HandOverMode::Invoice);
  EXPECT_FALSE(hand_->RefuseOpenProject());
  EXPECT_EQ(Shown(), QStringList());
}

}  // namespace
}  // namespace handover_test
