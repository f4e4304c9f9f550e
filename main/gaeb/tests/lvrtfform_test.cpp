// The bill-of-quantities window on engine files: ready at once, a project chosen and exported to
// lv.rtf and opened, the project's lock held from the choice and released after the export, on
// another choice and on closing, the questions before an existing file is replaced, and the
// defaults of the settings.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "RtfReader.h"
#include "core/LvRtfFixture.h"
#include "gaeb/forms/LvRtfForm.h"

namespace {

class LvRtfFormTest : public gaeb_test::LvRtfProjectFixture {
 protected:
  void SetUp() override {
    LvRtfProjectFixture::SetUp();
    TLvRtfFormServices s;
    s.Controll = &controll_;
    s.ChooseProject = [this](QWidget*) { return chosen_; };
    s.SaveFile = [this](QWidget*, const QString&, const QString& proposed) {
      proposed_ = proposed;
      return file_;
    };
    s.OpenFile = [this](const QString& path) { opened_ << path; };
    form_ = std::make_unique<TLvRtf_Form>(std::move(s));
    ASSERT_TRUE(form_->InitTables()) << AllMessages().toStdString();
    form_->show();
    file_ = Root() + QStringLiteral("lv.rtf");
  }
  void TearDown() override {
    form_.reset();
    LvRtfProjectFixture::TearDown();
  }
  QPushButton* Button(const char* name) const {
    return form_->findChild<QPushButton*>(QString::fromLatin1(name));
  }
  QString Field(const char* name) const {
    return form_->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
  }

  std::unique_ptr<TLvRtf_Form> form_;
  QString chosen_ = QStringLiteral("LV1");
  QString file_, proposed_;
  QStringList opened_;
};

TEST_F(LvRtfFormTest, StartsReadyWithTheDefaults) {
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("Microsoft Word Übergabe"));
  EXPECT_TRUE(Button("butProjekt")->isEnabled()) << "no word processor to look for";
  EXPECT_FALSE(Button("butExport")->isEnabled());
  const gaeb::word::LvRtfOptions o = form_->Options();
  EXPECT_TRUE(o.kurztext && o.langtext && o.vortext && o.endtext && o.titelsumme && o.lossumme &&
              o.textAufloesen);
  EXPECT_FALSE(o.ohneRahmen);
  EXPECT_FALSE(form_->findChild<QCheckBox*>(QStringLiteral("cbxAbbruchLoeschen"))->isChecked());
  EXPECT_TRUE(form_->findChild<QCheckBox*>(QStringLiteral("cbxOpenAfterExport"))->isChecked());
  EXPECT_EQ(o.level, 1);

  // No project chosen in the search: the export stays disabled, the info empty.
  chosen_.clear();
  Button("butProjekt")->click();
  EXPECT_FALSE(Button("butExport")->isEnabled());
  EXPECT_TRUE(Field("PNr").isEmpty());
}

TEST_F(LvRtfFormTest, ExportWritesOpensAndReleasesTheLock) {
  Button("butProjekt")->click();
  ASSERT_TRUE(Button("butExport")->isEnabled()) << AllMessages().toStdString();
  EXPECT_EQ(Field("PNr"), QStringLiteral("LV1"));
  EXPECT_EQ(Field("Name2"), QStringLiteral("Bauhof Lindner"));
  TVAccess& fkt = form_->Tables().fkt;
  const uint32_t at = fkt.Position();
  EXPECT_EQ(gaeb_test::LockElsewhere(fkt, at), "84") << "held from the choice";

  Button("butExport")->click();
  EXPECT_EQ(proposed_, QStringLiteral("lv.rtf"));
  EXPECT_EQ(Texts(MessageKind::Information), QStringList({QStringLiteral("Export beendet!")}))
      << AllMessages().toStdString();
  EXPECT_EQ(opened_, QStringList({file_}));
  EXPECT_EQ(gaeb_test::LockElsewhere(fkt, at), "0") << "released after the export";
  EXPECT_FALSE(form_->findChild<QWidget*>(QStringLiteral("ProgressBar1"))->isVisible());
  EXPECT_FALSE(Button("butAbbruch")->isVisible());
  EXPECT_TRUE(Button("butExport")->isEnabled());
  QFile written(file_);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  QTextDocument doc;
  rtf::ReadRtf(doc, written.readAll());
  EXPECT_TRUE(doc.toPlainText().contains(QStringLiteral("zzgl. 19,00 % MwSt. EUR:")));

  // The file exists now: No keeps it and writes nothing; Yes writes it again under the lock.
  written.close();
  ASSERT_TRUE(QFile::resize(file_, 3));
  messages_->QueueAnswer(MessageAnswer::No);
  Button("butExport")->click();
  EXPECT_EQ(QFileInfo(file_).size(), 3);
  messages_->QueueAnswer(MessageAnswer::Yes);
  Button("butExport")->click();
  EXPECT_GT(QFileInfo(file_).size(), 3);
  EXPECT_EQ(gaeb_test::LockElsewhere(fkt, at), "0");

  // Another choice and closing release the lock taken by the choice.
  Button("butProjekt")->click();
  EXPECT_EQ(gaeb_test::LockElsewhere(fkt, at), "84");
  chosen_.clear();
  Button("butProjekt")->click();
  EXPECT_EQ(gaeb_test::LockElsewhere(fkt, at), "0") << "released on another choice";
  chosen_ = QStringLiteral("LV1");
  Button("butProjekt")->click();
  EXPECT_EQ(gaeb_test::LockElsewhere(fkt, at), "84");
  form_->close();
  EXPECT_EQ(gaeb_test::LockElsewhere(fkt, at), "0") << "released on closing";
}

// The cancel button and a close request reach the window while the export runs: the body stops,
// the window stays open, and with "Bei Abbruch Datei löschen" the partial file is gone.
TEST_F(LvRtfFormTest, CancelDuringTheExportAndClosingRefused) {
  Button("butProjekt")->click();
  form_->findChild<QCheckBox*>(QStringLiteral("cbxAbbruchLoeschen"))->setChecked(true);
  bool closed = true;
  QTimer::singleShot(0, form_.get(), [&] {
    EXPECT_TRUE(form_->Running());
    Button("butAbbruch")->click();
    closed = form_->close();
  });
  Button("butExport")->click();
  EXPECT_FALSE(closed) << "closing is refused while the export runs";
  EXPECT_TRUE(form_->isVisible());
  EXPECT_FALSE(form_->Running());
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList({QStringLiteral("Vorgang durch Benutzer abgebrochen!")}));
  EXPECT_FALSE(QFile::exists(file_));
  EXPECT_TRUE(opened_.isEmpty());
}

TEST_F(LvRtfFormTest, LevelAndCopperQuoteReachTheOptions) {
  Button("butProjekt")->click();
  form_->findChild<QRadioButton*>(QStringLiteral("OBHeader1_3"))->click();
  auto* copper = form_->findChild<QCheckBox*>(QStringLiteral("cbxKupferanteil"));
  copper->setChecked(true);
  EXPECT_FALSE(form_->findChild<QLineEdit*>(QStringLiteral("CUEdit"))->isHidden());
  form_->findChild<QLineEdit*>(QStringLiteral("CUEdit"))->setText(QStringLiteral("412,50"));
  const gaeb::word::LvRtfOptions o = form_->Options();
  EXPECT_EQ(o.level, 3);
  EXPECT_TRUE(o.kupfer);
  EXPECT_DOUBLE_EQ(o.cuQuote, 412.5);
  copper->setChecked(false);
  EXPECT_TRUE(form_->findChild<QLineEdit*>(QStringLiteral("CUEdit"))->isHidden());
}

}  // namespace
