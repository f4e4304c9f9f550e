// The hand-over dialog offscreen when its project record is held: by another workstation, where
// after the failed "&Speichern" every way out leaves without storing and gives the drawn number
// back, and by a window of this program, where the hand-over is refused before the dialog shows.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "projectdata/core/EditorState.h"
#include "projects/forms/DocDaten.h"
#include "projects/tests/HandOverFixture.h"

namespace handover_test {
namespace {

using State = TDocDaten::State;
using Mode = TDocDaten::Mode;

class DocDatenLeaveTest : public HandOverTest {
 protected:
  void SetUp() override {
    HandOverTest::SetUp();
    SetFirm({{"RechnNr", std::string("R-0041")}});
    messages_->Clear();
  }
  void TearDown() override {
    form_.reset();
    projects::OpenProjectValues() = projects::TOpenProjectValues();
    HandOverTest::TearDown();
  }

  // Stores the project, positions the caller's view on it and loads the dialog over it.
  void Load(const QString& key, Mode mode) {
    form_.reset();
    AddAndPosition(key);
    if (HasFatalFailure()) return;
    form_ = NewDocDaten();
    ASSERT_TRUE(form_->Opened()) << AllMessages().toStdString();
    form_->LoadProject(*caller_, mode);
  }
  void Show() {
    form_->show();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    messages_->Clear();
  }
  template <typename W>
  W* Child(const char* name) {
    W* w = form_->findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // The second client locks the stored project; 0 when it got it.
  int16_t HoldProject(const QString& key) {
    Stored(key, "KEY");
    return projects_->GetDirect(btrieve::op::kBiasSingleNoWait);
  }

  std::unique_ptr<TDocDaten> form_;
};

TEST_F(DocDatenLeaveTest, AfterAFailedSpeichernEveryWayOutLeavesWithoutStoring) {
  enum Way { Beenden, Escape, CloseButton };
  const struct {
    const char* name;
    Way way;
  } cases[] = {{"Be&enden", Beenden}, {"Escape", Escape}, {"close button", CloseButton}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetFirm({{"RechnNr", std::string("R-0041")}});
    const QString key = QStringLiteral("L%1").arg(++n);
    Load(key, Mode::Invoice);
    Show();
    Child<QPushButton>("DOCHeader1_Rechnung")->click();
    Child<QToolButton>("DOCButtonRechnAuto")->click();
    EXPECT_EQ(Child<QLineEdit>("DOCEditReNr")->text(), QStringLiteral("R-0042"));
    ASSERT_EQ(HoldProject(key), 0);

    Child<QPushButton>("TButtonSave")->click();
    EXPECT_TRUE(form_->isVisible());
    ASSERT_EQ(Shown().size(), 1);
    EXPECT_TRUE(Shown()[0].contains(QStringLiteral("an einem anderen Arbeitsplatz bearbeitet")))
        << Shown()[0].toStdString();
    EXPECT_FALSE(Shown()[0].contains(QStringLiteral("Status"))) << Shown()[0].toStdString();
    messages_->Clear();

    switch (c.way) {
      case Beenden:
        Child<QPushButton>("TButtonESC")->click();
        break;
      case Escape: {
        auto* number = Child<QWidget>("DOCEditProjektNr");
        number->setFocus();
        QTest::keyClick(number, Qt::Key_Escape);
        break;
      }
      case CloseButton:
        form_->close();
        break;
    }
    EXPECT_FALSE(form_->isVisible()) << Shown().join(u'\n').toStdString();
    // Left without a second try: no second message, nothing stored, the number given back.
    EXPECT_EQ(Shown(), QStringList());
    projects_->Unlock();
    EXPECT_EQ(Stored(key, "RECHNNR"), QString());
    EXPECT_EQ(Stored(key, "KENNZ"), QStringLiteral("A"));
    EXPECT_EQ(StoredFirm("RechnNr"), QStringLiteral("R-0041"));
  }
}

TEST_F(DocDatenLeaveTest, AFailedBeendenLeavesAtTheNextTry) {
  Load(QStringLiteral("L1"), Mode::Invoice);
  Show();
  ASSERT_EQ(HoldProject(QStringLiteral("L1")), 0);
  Child<QPushButton>("TButtonESC")->click();
  EXPECT_TRUE(form_->isVisible());
  EXPECT_EQ(Shown().size(), 1);
  Child<QPushButton>("TButtonESC")->click();
  EXPECT_FALSE(form_->isVisible());
  EXPECT_EQ(Shown().size(), 1);
  projects_->Unlock();
}

TEST_F(DocDatenLeaveTest, AProjectOpenInTheEditorIsRefusedBeforeTheDialogShows) {
  const QString key = QStringLiteral("E1");
  projects::OpenProjectValues().EditorProjectNo = key;
  projects::OpenProjectValues().DocType = projects::kOffer;
  Load(key, Mode::Invoice);
  // The editor holds the project's record while the document is open.
  ASSERT_EQ(HoldProject(key), 0);
  EXPECT_TRUE(form_->Refused());

  bool shown = false;
  // Should the dialog show, it is looked at and closed, so that the run goes on.
  QTimer::singleShot(0, form_.get(), [this, &shown] {
    shown = form_->isVisible();
    form_->hide();
  });
  EXPECT_EQ(form_->exec(), int(QDialog::Rejected));
  EXPECT_FALSE(shown);
  EXPECT_EQ(Shown(), QStringList(QStringLiteral(
                         "HINWEIS|Das Dokument \"Angebot\" des Projekts E1 ist im "
                         "Dokumenten-Editor geöffnet.\nBitte schließen Sie es dort, bevor Sie es "
                         "übergeben.")));
  projects_->Unlock();
  EXPECT_EQ(Stored(key, "KENNZ"), QStringLiteral("A"));
}

}  // namespace
}  // namespace handover_test
