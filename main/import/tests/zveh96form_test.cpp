// The ZVEH 01/96 window on a data directory: its pages and settings at the start, a file shown
// with its header and nothing written, the delivery's order enforced by the reference list, the
// DM question answered with Abort, a file gone before the start, and the cancel of a run held at
// a line: No goes on, Yes ends it, and the window closes only once the worker has returned.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest/QTest>
#include <chrono>
#include <memory>
#include <semaphore>

#include "EventWait.h"
#include "MessageService.h"
#include "import/forms/ZVEH96Form.h"
#include "import/tests/core/DatanormRunFixture.h"
#include "import/tests/core/ZvehFixture.h"

namespace {

using namespace zveh_test;
using namespace std::chrono_literals;

const QString k1 = QStringLiteral("1");

class ZVEH96FormTest : public ZvehFiles {
 protected:
  void SetUp() override {
    ZvehFiles::SetUp();
    datanorm_test::PrepareFirm(controll_);
    SetFirmPath(10, Root());
    messages_->Clear();
  }
  void TearDown() override {
    form_.reset();
    QApplication::processEvents();
    QDir::setCurrent(QDir::tempPath());
    ZvehFiles::TearDown();
  }

  TZVEH96_Form& Form() {
    TZVEH96FormServices services;
    services.Controll = &controll_;
    services.ChooseFile = [this](QWidget*, const QString& title, const QString& folder,
                                 const QString& filter) {
      asked_ << title + u'|' + folder + u'|' + filter;
      return file_;
    };
    form_ = std::make_unique<TZVEH96_Form>(std::move(services));
    QObject::connect(&form_->Run(), &zveh::TZvehRun::Ended, [this] { ++ended_; });
    form_->show();
    QApplication::processEvents();
    return *form_;
  }

  void Choose(const QString& name, const QStringList& lines) {
    file_ = WriteFile(name, lines);
    QTest::mouseClick(form_->Button(QStringLiteral("T_Button_Neu")), Qt::LeftButton);
  }
  // "Daten übernehmen" and, when a run started, its end.
  bool TakeOver() {
    const int before = ended_;
    QTest::mouseClick(form_->Button(QStringLiteral("T_Button_Bearbeiten")), Qt::LeftButton);
    if (!form_->Run().Running()) return false;
    EXPECT_TRUE(ServeEventsUntil([&] { return ended_ > before; }, 20000, 10));
    return true;
  }
  QString FieldText(const char* name) const {
    return form_->Field(QString::fromLatin1(name))->text();
  }

  std::unique_ptr<TZVEH96_Form> form_;
  QString file_;
  QStringList asked_;
  int ended_ = 0;
};

TEST_F(ZVEH96FormTest, StartsOnTheSettingsWithTheNoticeOfTheOrder) {
  TZVEH96_Form& form = Form();
  EXPECT_EQ(form.windowTitle(), TZVEH96_Form::kCaption);
  ASSERT_FALSE(messages_->Messages().empty());
  const QString notice = messages_->Messages().front().text;
  EXPECT_TRUE(notice.startsWith(QStringLiteral("Bitte beachten Sie folgenden Hinweis.\n\n")));
  EXPECT_TRUE(
      notice.endsWith(QStringLiteral("4. Einlesen der Stücklisten (zvehnorm.097 bzw. 027)")));
  EXPECT_EQ(form.minimumSize(), QSize(497, 382));
  EXPECT_EQ(form.Pages()->currentIndex(), TZVEH96_Form::Einstellungen);
  EXPECT_FALSE(form.Pages()->isTabVisible(TZVEH96_Form::Datenansicht));
  EXPECT_FALSE(form.Pages()->isTabVisible(TZVEH96_Form::Importvorgang));
  EXPECT_FALSE(form.Button(QStringLiteral("T_Button_Bearbeiten"))->isEnabled());
  EXPECT_EQ(form.Label(QStringLiteral("LabelVersion"))->text(), u"ZVEH-Version 1.01");
  const zveh::TZvehOptions o = form.ReadOptions();
  EXPECT_TRUE(o.CBDosWin && o.cbUeberschreiben && o.cbVaralsKurz);
  EXPECT_FALSE(o.CBDataRead || o.cbCanDelete || o.cbLangtextalsKurz || o.rbutInfotext);

  // The two short-text sources exclude each other; "komplett" shows with lines 1 and 2 only.
  QCheckBox* variant = form.Option(QStringLiteral("cbVaralsKurz"));
  QCheckBox* lines = form.Option(QStringLiteral("cbLangtextalsKurz"));
  QCheckBox* komplett = form.Option(QStringLiteral("cbLangtextkomplett"));
  EXPECT_FALSE(komplett->isVisible());
  QTest::mouseClick(lines, Qt::LeftButton);
  EXPECT_TRUE(lines->isChecked());
  EXPECT_FALSE(variant->isChecked());
  EXPECT_TRUE(komplett->isVisible());
  QTest::mouseClick(variant, Qt::LeftButton);
  EXPECT_FALSE(lines->isChecked());
  EXPECT_FALSE(komplett->isVisible());
}

TEST_F(ZVEH96FormTest, AChosenFileIsShownWithItsHeaderAndNothingWritten) {
  TZVEH96_Form& form = Form();
  messages_->Clear();
  // A file without K record: the display reads it to its end, and still writes nothing.
  for (const bool withK : {true, false}) {
    QStringList lines = {
        VLine(QStringLiteral("EUR")), KLine(),
        HLine(k1, QStringLiteral("9.1"), QStringLiteral("100"), QStringLiteral("100"))};
    if (!withK) lines.removeAt(1);
    Choose(QStringLiteral("zvehnorm.000"), lines);
    EXPECT_EQ(asked_.last(),
              QStringLiteral("Datei wählen|") + Root() + u'|' + TZVEH96_Form::kFilter);
    EXPECT_EQ(FieldText("EditInfo1"), u"Leistungen");
    EXPECT_EQ(FieldText("EditWaehrung"), u"EUR");
    EXPECT_EQ(FieldText("EditVersion"), u"0101");
    EXPECT_EQ(FieldText("EditNameErsteller"), withK ? u"Fachverband Nord" : u"");
    EXPECT_EQ(FieldText("EditReferenz"), u"Noch nicht eingelesen");
    EXPECT_EQ(form.Label(QStringLiteral("LabelCopyright"))->text(), u"(c) Fachverband");
    EXPECT_TRUE(form.Pages()->isTabVisible(TZVEH96_Form::Datenansicht));
    EXPECT_EQ(form.Pages()->currentIndex(), TZVEH96_Form::Einstellungen);
    EXPECT_EQ(form.DataView()->toPlainText().split(u'\n').size(), lines.size());
    EXPECT_EQ(form.Label(QStringLiteral("LabelDateiname"))->text(),
              QStringLiteral("Dateiname: ") + file_);
    EXPECT_TRUE(form.Button(QStringLiteral("T_Button_Bearbeiten"))->isEnabled());
    EXPECT_FALSE(Service(QStringLiteral("9.1")));
  }
  EXPECT_EQ(AllMessages(), QString());

  // Taken over, the service is written and shown on the import page.
  EXPECT_TRUE(TakeOver());
  ASSERT_TRUE(Service(QStringLiteral("9.1")));
  EXPECT_EQ(FieldText("EditLeistungsNr"), u"9.1");
  EXPECT_EQ(FieldText("EditZeit"), u"1.00");
  EXPECT_EQ(form.Pages()->currentIndex(), TZVEH96_Form::Importvorgang);
  EXPECT_EQ(form.Label(QStringLiteral("LabelFortschritt"))->text(), TZVEH96_Form::kAbgeschlossen);
  EXPECT_FALSE(form.ProgressBar()->isVisible());
  EXPECT_FALSE(form.Button(QStringLiteral("T_Button_Bearbeiten"))->isEnabled());
}

TEST_F(ZVEH96FormTest, TheDeliveryIsReadInItsOrder) {
  TZVEH96_Form& form = Form();
  AddMaterial(QStringLiteral("M-1"), {}, 2);
  AddService(QStringLiteral("8.1"));
  const QStringList references = {
      CLine(QStringLiteral("2"), {{QStringLiteral("R1"), QStringLiteral("M-1")}})};
  const QStringList parts = {MLine(QStringLiteral("8.1"), {{QStringLiteral("R1"), 300}})};
  messages_->Clear();

  // A parts list before any reference file is refused by its extension.
  Choose(QStringLiteral("zvehnorm.097"), parts);
  EXPECT_FALSE(TakeOver());
  EXPECT_TRUE(AllMessages().startsWith(QStringLiteral("Sie wollen eine Stücklistendatei")));

  Choose(QStringLiteral("ZVEHNORM.099"), references);
  EXPECT_TRUE(TakeOver());
  EXPECT_EQ(form.Run().References().Count(), 1);

  // A second reference file asks first; No keeps the list and starts nothing.
  messages_->Clear();
  messages_->QueueAnswer(MessageAnswer::No);
  Choose(QStringLiteral("zvehnorm.029"), references);
  EXPECT_EQ(FieldText("EditReferenz"), u"Bereits eingelesen");
  EXPECT_FALSE(TakeOver());
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_TRUE(messages_->Messages()[0].question);
  EXPECT_EQ(form.Run().References().Count(), 1);

  Choose(QStringLiteral("zvehnorm.097"), parts);
  EXPECT_TRUE(TakeOver());
  EXPECT_EQ(Parts(QStringLiteral("8.1")), (std::vector<StoredPart>{{QStringLiteral("M-1"), 3}}));
}

TEST_F(ZVEH96FormTest, DmAnsweredWithAbortOrAFileGoneStartsNoRun) {
  Form();
  Choose(QStringLiteral("zvehnorm.000"),
         {VLine(QStringLiteral("DEM")), KLine(),
          HLine(k1, QStringLiteral("7.1"), QStringLiteral("100"), QStringLiteral("100"))});
  messages_->Clear();
  messages_->QueueAnswer(MessageAnswer::Cancel);
  EXPECT_FALSE(TakeOver());
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_TRUE(messages_->Messages()[0].text.startsWith(
      QStringLiteral("Die vorliegenden Daten sind alle in der Währung D-Mark angegeben.\n")));

  messages_->Clear();
  QFile::remove(file_);
  messages_->QueueAnswer(MessageAnswer::Yes);
  EXPECT_FALSE(TakeOver());
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral("Die Datei wurde nicht gefunden!\n") + file_});
  EXPECT_FALSE(Service(QStringLiteral("7.1")));
}

TEST_F(ZVEH96FormTest, CancelAsksAndTheWindowWaitsForTheWorker) {
  TZVEH96_Form& form = Form();
  QStringList lines;
  for (int i = 1; i <= 6; ++i)
    lines << HLine(k1, QStringLiteral("6.") + QString::number(i), QStringLiteral("100"),
                   QStringLiteral("100"));
  // The worker waits after line 3 until the test lets it go.
  std::binary_semaphore reached{0}, release{0};
  form.Run().AfterLine = [&](int line) {
    if (line != 3) return;
    reached.release();
    release.acquire();
  };
  const auto held = [&] {
    return ServeEventsUntil([&] { return reached.try_acquire(); }, 20000, 10);
  };

  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "Yes" : "No");
    Choose(QStringLiteral("zvehnorm.000"), lines);
    messages_->Clear();
    const int before = ended_;
    QTest::mouseClick(form.Button(QStringLiteral("T_Button_Bearbeiten")), Qt::LeftButton);
    ASSERT_TRUE(held());
    EXPECT_TRUE(form.Button(QStringLiteral("AbbruchButton"))->isVisible());
    // While it works, nothing else starts and the window stays.
    EXPECT_FALSE(form.close());
    QTest::mouseClick(form.Button(QStringLiteral("T_Button_Neu")), Qt::LeftButton);
    EXPECT_EQ(Texts(MessageKind::Warning),
              (QStringList{TZVEH96_Form::kInArbeit, TZVEH96_Form::kInArbeit}));

    messages_->QueueAnswer(cancel ? MessageAnswer::Yes : MessageAnswer::No);
    QTest::mouseClick(form.Button(QStringLiteral("AbbruchButton")), Qt::LeftButton);
    EXPECT_EQ(messages_->Messages().back().text, TZVEH96_Form::kAbbrechen);
    // Cancelled or not, the run ends only once the worker has returned.
    EXPECT_TRUE(form.Run().Running());
    EXPECT_FALSE(form.close());
    release.release();
    ASSERT_TRUE(ServeEventsUntil([&] { return ended_ > before; }, 20000, 10));
    EXPECT_EQ(form.Run().Cancelled(), cancel);
    for (int i = 1; i <= 6; ++i) {
      const bool written = !cancel || i < 3;
      EXPECT_EQ(bool(Service(QStringLiteral("6.") + QString::number(i))), written) << i;
    }
    EXPECT_EQ(form.Label(QStringLiteral("LabelFortschritt"))->text(),
              cancel ? TZVEH96_Form::kAbgebrochen : TZVEH96_Form::kAbgeschlossen);
    EXPECT_FALSE(form.Button(QStringLiteral("AbbruchButton"))->isVisible());
    for (int i = 1; i <= 6; ++i) {
      lei_->Clear();
      lei_->SetFieldValue("L_Konto", (QStringLiteral("6.") + QString::number(i)).toStdString());
      if (lei_->GetEqual() == 0) lei_->Delete();
    }
  }
  EXPECT_TRUE(form.close());
}

}  // namespace
