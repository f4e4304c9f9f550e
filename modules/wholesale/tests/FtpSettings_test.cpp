// The FTP and proxy forms, offscreen: the proxy form's enabling, the port key filter, and the
// proxy values reaching the file only through the FTP form's OK.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "MessageService.h"
#include "wholesale/core/UGLSettings.h"
#include "wholesale/forms/FtpSettings.h"

namespace {

using namespace wholesale;

const QString kPhrase = QStringLiteral("KLAWUDE");

// Each test gets its own folder, whose settings file holds the group Elektro Nord and the Proxy
// section beside it.
class FtpSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto recorder = std::make_unique<RecordingMessageService>();
    // Taken before the move, after which recorder is null; usable only until TearDown replaces the
    // service.
    messages_ = recorder.get();
    SetMessageService(std::move(recorder));
    Tsaver s(File(), kPhrase, false);
    s.PutSectionValue("Elektro Nord", "FTP_Host", true, "ftp.nord.de");
    s.PutSectionValue("Elektro Nord", "FTP_Passiv", true, "1");
    s.PutSectionValue("Elektro Nord", "FTP_aktiv", true, "1");
    s.PutSectionValue("Proxy", "PROXY_Host", true, "alt.proxy");
  }
  void TearDown() override { SetMessageService(nullptr); }
  QString File() const { return dir_.filePath("UGL_set2.dat"); }
  // Opens the file anew on each call, so the tests see what is on disk and not what a form holds.
  QString Value(const char* section, const char* key) const {
    return Tloader(File(), kPhrase).GetSectionValue(section, key);
  }
  QTemporaryDir dir_;
  RecordingMessageService* messages_ = nullptr;
};

TEST_F(FtpSettingsTest, ProxyFormEnablesByItsTwoBoxes) {
  TProxy proxy(nullptr);
  // The first two columns are set, the last three expected. In the third row the author box is
  // ticked but use is not, so that box and its group stay disabled; Group_Author needs both ticks.
  struct Case {
    bool use, author;
    bool server, authorBox, authorGroup;
  } cases[] = {{false, false, false, false, false},
               {true, false, true, true, false},
               {false, true, false, false, false},
               {true, true, true, true, true}};
  // One form runs through all rows, so the third also shows the server group disabled again after
  // the second.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.use) + std::to_string(c.author));
    proxy.CheckBox_Use->setChecked(c.use);
    proxy.CheckBox_Author->setChecked(c.author);
    EXPECT_EQ(proxy.Group_Server->isEnabled(), c.server);
    EXPECT_EQ(proxy.CheckBox_Author->isEnabled(), c.authorBox);
    EXPECT_EQ(proxy.Group_Author->isEnabled(), c.authorGroup);
  }
  EXPECT_EQ(proxy.Edit_Pass->echoMode(), QLineEdit::Password);
}

TEST_F(FtpSettingsTest, PortFieldsTakeDigitsOnly) {
  for (QChar c : QStringLiteral("aZäÜ+#-.,;:_*!\"§$%&/()=?`^°²³{[]}\\~@€><|'"))
    EXPECT_TRUE(PortKeyRefused(c)) << QString(c).toStdString();
  // Backspace must pass the filter, or a typed digit could not be erased, which the key clicks
  // below try.
  for (QChar c : QStringLiteral("0123456789 \b")) EXPECT_FALSE(PortKeyRefused(c));

  TFTP_set form(nullptr, dir_.path(), kPhrase);
  TProxy proxy(nullptr);
  form.show();
  proxy.show();
  // A disabled field takes no typed keys, and the server group is enabled only with this box.
  proxy.CheckBox_Use->setChecked(true);
  for (QLineEdit* port : {form.Edit_Port, proxy.Edit_Port}) {
    QTest::keyClicks(port, "2a1,x");
    EXPECT_EQ(port->text(), "21");
    QTest::keyClick(port, Qt::Key_Backspace);
    EXPECT_EQ(port->text(), "2");
  }
}

TEST_F(FtpSettingsTest, ProxyValuesReachTheFileOnlyWithTheFtpFormsOk) {
  TFTP_set form(nullptr, dir_.path(), kPhrase);
  TFTP_Data data;
  EXPECT_TRUE(form.GetFtpData("Elektro Nord", data));
  EXPECT_EQ(data.Host, "ftp.nord.de");
  EXPECT_TRUE(data.Passive);
  EXPECT_EQ(data.ProxyHost, "alt.proxy");

  // Stands in for the modal run of the proxy form. The fields are already filled when it is
  // called, and its return value decides whether they are taken over.
  form.RunProxy = [](TProxy& proxy) {
    EXPECT_EQ(proxy.Edit_Host->text(), "alt.proxy");
    proxy.Edit_Host->setText("neu.proxy");
    proxy.CheckBox_Use->setChecked(true);
    return int(QDialog::Accepted);
  };
  form.ProxyClick();
  EXPECT_EQ(form.ProxyHost, "neu.proxy");
  EXPECT_EQ(Value("Proxy", "PROXY_Host"), "alt.proxy");

  // Cancelled: nothing is written.
  QTimer::singleShot(0, &form, [&] { form.Button_Cancel->click(); });
  // Edit returns only when the form closes, so the click is queued beforehand and arrives while
  // the form is open.
  EXPECT_FALSE(form.Edit("Elektro Nord"));
  EXPECT_EQ(Value("Proxy", "PROXY_Host"), "alt.proxy");

  // The form reads the file again when it opens: the proxy is edited while it is shown.
  QTimer::singleShot(0, &form, [&] {
    // Runs the same hook again, which expects alt.proxy in the field; that holds only because
    // opening the form dropped the unsaved neu.proxy.
    form.Button_Proxy->click();
    form.CheckBox_Passive->setChecked(false);
    form.Button_OK->click();
  });
  EXPECT_TRUE(form.Edit("Elektro Nord"));
  EXPECT_EQ(Value("Proxy", "PROXY_Host"), "neu.proxy");
  EXPECT_EQ(Value("Proxy", "PROXY_use"), "1");
  EXPECT_EQ(Value("Elektro Nord", "FTP_Passiv"), "0");
  EXPECT_EQ(Value("Elektro Nord", "FTP_Host"), "ftp.nord.de");

  // A proxy form left with Abbrechen keeps the values.
  form.RunProxy = [](TProxy& proxy) {
    proxy.Edit_Host->setText("verworfen");
    return int(QDialog::Rejected);
  };
  form.ProxyClick();
  EXPECT_EQ(form.ProxyHost, "neu.proxy");
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(FtpSettingsTest, FileOfAnotherPhraseIsReportedAndKept) {
  QFile f(File());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray before = f.readAll();
  f.close();
  TFTP_set form(nullptr, dir_.path(), "ANDERES");
  form.LoadSettings();
  EXPECT_EQ(form.Edit_Host->text(), "");
  form.Edit_Host->setText("x");
  // Loading gave the first message and saving gives the second; the typed host must not replace a
  // file that could not be deciphered.
  EXPECT_FALSE(form.SaveSettings());
  ASSERT_EQ(messages_->Messages().size(), 2u);
  EXPECT_EQ(messages_->Messages()[0].text,
            "Die Datei " + File() + " kann nicht entschlüsselt werden!");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
}

}  // namespace
