// The assistant offscreen on an address file: the steps and their buttons, the data folder's
// check, IBANHIN written (and blocked by faulty bank data), IBANRUECK loaded from its folder or a
// chosen file, the write-back and the printed protocol.
#include <gtest/gtest.h>

#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolButton>
#include <deque>

#include "AdressFixture.h"
#include "MessageService.h"
#include "forms/Kontowandel_Form.h"

namespace {

// Stands in for the form's dialogs so the tests run unattended. Queued answers are used up from
// the front, one per question, and an exhausted queue counts as cancelled. The form owns the
// object; the fixture keeps a plain pointer to it.
class FakeDialogs : public TKontowandelDialogs {
 public:
  // One question as the form put it: a folder question leaves fileName and title empty, a file
  // question fills all three.
  struct Asked {
    QString folder;
    QString fileName;
    QString title;
  };
  std::deque<QString> folders;  // empty: cancelled
  std::deque<QString> files;    // empty: cancelled
  QString pdf;                  // where the protocol goes; empty: the print dialog cancelled
  std::vector<Asked> asked;

  // The question is recorded before the queue is looked at, so a cancelled one shows up in asked
  // too.
  QString ChooseFolder(QWidget*, const QString& start) override {
    asked.push_back({start, {}, {}});
    if (folders.empty()) return {};
    QString f = folders.front();
    folders.pop_front();
    return f;
  }
  QString ChooseFile(QWidget*, const QString& folder, const QString& fileName,
                     const QString& title) override {
    asked.push_back({folder, fileName, title});
    if (files.empty()) return {};
    QString f = files.front();
    files.pop_front();
    return f;
  }
  // Sends the print into a PDF file, so no device is needed; when cancelled the printer is left as
  // it came.
  bool SetUpPrinter(QWidget*, QPrinter& printer) override {
    if (pdf.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  }
};

class KontowandelFormTest : public kontowandel_test::AdressFileTest {
 protected:
  void SetUp() override {
    AdressFileTest::SetUp();
    auto messages = std::make_unique<RecordingMessageService>();
    // The plain pointer is taken before the move, because afterwards the message service belongs
    // to the global holder.
    messages_ = messages.get();
    SetMessageService(std::move(messages));
  }
  void TearDown() override {
    // The form goes while the recording service still stands, so a message sent during its
    // destruction has a receiver.
    form_.reset();
    SetMessageService(nullptr);
  }
  // Builds the form on first use, so a test can add records and files beforehand. After
  // form_.reset() the next call makes a new form with a new FakeDialogs; dialogs_ is null until
  // the first call.
  TWK_SEPA& Form() {
    if (!form_) {
      auto dialogs = std::make_unique<FakeDialogs>();
      dialogs_ = dialogs.get();
      form_ = std::make_unique<TWK_SEPA>(dir_.path(), schemaDir_, std::move(dialogs));
      form_->show();
    }
    return *form_;
  }
  template <class T>
  T* Child(const char* name) {
    // A missing name or another widget type fails the expectation and still returns null to the
    // caller.
    T* child = Form().findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  QStringList Texts() const {
    QStringList texts;
    for (const auto& m : messages_->Messages()) texts << m.text;
    return texts;
  }
  void WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    // In a helper ASSERT_TRUE leaves only the helper; the calling test goes on with the failure
    // recorded.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  QString Column(int row, const char* caption) {
    QStandardItemModel* model = Form().Model();
    // Looks the column up by its heading, so the tests don't depend on the column order; an
    // unknown heading fails and gives an empty text.
    for (int c = 0; c < model->columnCount(); ++c) {
      if (model->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(caption))
        return model->item(row, c)->text();
    }
    ADD_FAILURE() << caption;
    return {};
  }

  RecordingMessageService* messages_ = nullptr;
  FakeDialogs* dialogs_ = nullptr;
  std::unique_ptr<TWK_SEPA> form_;
};

TEST_F(KontowandelFormTest, StepsAndPaths) {
  auto* prev = Child<QPushButton>("bt_prev");
  auto* next = Child<QPushButton>("bt_next");
  auto* pc = Child<QTabWidget>("pc");
  EXPECT_EQ(Child<QLineEdit>("Datenpfad")->text(), dir_.path() + "/Data/Base/");
  EXPECT_EQ(Child<QLineEdit>("IBANHIN")->text(), dir_.path() + "/");
  EXPECT_EQ(Child<QLineEdit>("IBANRUECK")->text(), dir_.path() + "/");
  // Each row clicks a button and gives the state expected afterwards. In the second row "bt_prev"
  // is disabled, and Qt ignores click() on a disabled button, so the step stays 1. At step 5
  // "bt_next" is off: the sixth step isn't reached by stepping.
  struct Case {
    QPushButton* click;
    int step;
    bool prevOn, nextOn, adrShown;
  } const cases[] = {
      {nullptr, 1, false, true, false}, {prev, 1, false, true, false},
      {next, 2, true, true, false},     {next, 3, true, true, false},
      {next, 4, true, true, false},     {next, 5, true, false, false},
      {prev, 4, true, true, false},
  };
  for (const Case& c : cases) {
    if (c.click) c.click->click();
    EXPECT_EQ(Form().Step(), c.step);
    // Steps count from 1, pages from 0: step 4 shows page 3, the one enabled page.
    EXPECT_EQ(pc->currentIndex(), c.step - 1);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(pc->isTabEnabled(i), i == c.step - 1);
    EXPECT_EQ(prev->isEnabled(), c.prevOn) << c.step;
    EXPECT_EQ(next->isEnabled(), c.nextOn) << c.step;
    EXPECT_EQ(Child<QPushButton>("bt_ADR")->isVisible(), c.adrShown);
  }
  // Set directly here; in use the sixth step follows a loaded answer file, as the last test shows.
  Form().ShowStep(6);
  EXPECT_FALSE(next->isEnabled());
  EXPECT_TRUE(Child<QPushButton>("bt_ADR")->isVisible());
  EXPECT_TRUE(Child<QPushButton>("bt_Prot")->isVisible());

  // A chosen folder gets its separator; a cancelled choice changes nothing.
  Form().ShowStep(2);
  // One answer for two clicks: the first takes it, the second finds the queue empty and so meets a
  // cancelled dialog.
  dialogs_->folders = {dir_.path() + "/aus"};
  Child<QToolButton>("IBANHINButton")->click();
  EXPECT_EQ(Child<QLineEdit>("IBANHIN")->text(), dir_.path() + "/aus/");
  Child<QToolButton>("IBANRUECKButton")->click();
  EXPECT_EQ(Child<QLineEdit>("IBANRUECK")->text(), dir_.path() + "/");

  // A folder without the address file: the error, the text stays.
  Child<QLineEdit>("Datenpfad")->setText(dir_.path() + "/leer/");
  EXPECT_FALSE(Form().DatenpfadValidate());
  EXPECT_EQ(Texts(),
            QStringList{"Adressdatei nicht gefunden!\rGeben Sie einen gültigen Pfad ein!"});
  EXPECT_EQ(Child<QLineEdit>("Datenpfad")->text(), dir_.path() + "/leer/");
  // The path without its closing separator is accepted too.
  Child<QLineEdit>("Datenpfad")->setText(dir_.path() + "/Data/Base");
  EXPECT_TRUE(Form().DatenpfadValidate());
}

TEST_F(KontowandelFormTest, WritesIbanHinAndStepsOn) {
  Add("D", "10001", "37040044", "532");
  // Two rounds on the same record: without a converter the form goes from step 3 to 4, with one
  // that reports success straight to 5. The form is thrown away in between so the second round
  // starts clean.
  for (bool converter : {false, true}) {
    form_.reset();
    Form().ShowStep(3);
    if (converter) {
      Form().StartConverter = [&](const QString& file) {
        EXPECT_EQ(file, dir_.path() + "/IBANHIN");
        return true;
      };
    }
    Form().IBanHinClick();
    EXPECT_EQ(Form().Step(), converter ? 5 : 4);
    // The account number is padded to ten digits: 532 becomes 0000000532.
    EXPECT_EQ(Written(), "\"DE\";\"D\";\"10001\";;;37040044;0000000532;;;;;;\r\n");
  }
  EXPECT_TRUE(Texts().isEmpty()) << Texts().join('|').toStdString();
}

TEST_F(KontowandelFormTest, FaultyBankDataEndsTheAssistant) {
  Add("D", "10001", "37040044", "532");
  // Nine digits in the bank code where the other record has eight: this account, and not 10001,
  // must be listed in the memo.
  Add("K", "70001", "370400440", "532");
  Form().ShowStep(3);
  Form().IBanHinClick();
  EXPECT_EQ(Form().Step(), 3);
  EXPECT_FALSE(Child<QTabWidget>("pc")->isVisible());
  EXPECT_FALSE(Child<QPushButton>("bt_next")->isVisible());
  EXPECT_FALSE(Child<QPushButton>("bt_prev")->isVisible());
  EXPECT_TRUE(Child<QPushButton>("bt_Ende")->isVisible());
  EXPECT_EQ(Child<QPlainTextEdit>("cxMemo1")->toPlainText(),
            "Die IBANHIN kann nicht erzeugt werden.\nBitte überprüfen Sie folgende Konten:\n\n- "
            "70001");
  // Both records are written all the same, one line end each.
  EXPECT_EQ(Written().count("\r\n"), 2);
}

TEST_F(KontowandelFormTest, LoadsChecksWritesBackAndPrints) {
  Add("D", "10001", "37040044", "532");
  Add("D", "10002", "37040044", "533");
  // Not in the folder: the file dialog; cancelled, nothing happens; an empty chosen file is named.
  Form().ShowStep(5);
  Form().IbanRueckClick();
  // ASSERT rather than EXPECT, since the next lines index the first entry.
  ASSERT_EQ(dialogs_->asked.size(), 1u);
  EXPECT_EQ(dialogs_->asked[0].fileName, "IBANRUECK");
  EXPECT_EQ(dialogs_->asked[0].title, "IBANRUECK-Datei wählen!");
  EXPECT_EQ(Form().Step(), 5);
  EXPECT_TRUE(Texts().isEmpty());
  WriteFile(dir_.path() + "/leer.txt", "");
  dialogs_->files = {dir_.path() + "/leer.txt"};
  Form().IbanRueckClick();
  EXPECT_EQ(Texts(), QStringList{"Die Datei:" + dir_.path() + "/leer.txt ist leer!"});
  EXPECT_EQ(Form().Step(), 5);

  WriteFile(
      dir_.path() + "/IBANRUECK",
      "\"01\";\"D\";\"10001\";;;37040044;0000000532;;COBADEFFXXX;DE89370400440532013000;;\"00\"\r\n"
      "\"01\";\"D\";\"10002\";;;37040044;0000000533;;COBADEFFXXX;DE12370400440000000533;;\"50\"\r\n"
      "\"01\";\"D\";\"10003\";;;37040044;0000000534;;;;;\"1x\"\r\n"
      "\"01\";\"D\";\"10004\";;;37040044;0000000535;;;;;\"17\"\r\n");
  // Drops the message about the empty file, so the later comparison sees just the take-over's own.
  messages_->Clear();
  Form().IbanRueckClick();
  EXPECT_EQ(Form().Step(), 6);
  // The cells below are read through item(), which gives null for a missing row; hence the stop
  // here.
  ASSERT_EQ(Form().Model()->rowCount(), 4);
  EXPECT_EQ(Column(0, "Meldung"), "Umstellung war erfolgreich oder nicht erforderlich");
  EXPECT_EQ(Column(1, "Meldung"), "IBAN-Berechnung gescheitert / nicht möglich");
  EXPECT_EQ(Column(2, "Meldung"),
            "Ggf. weitere Fehler basierend auf den Angaben aus Feld 5b und Feld 5c");
  EXPECT_EQ(Column(3, "Meldung"), "");
  EXPECT_EQ(Column(0, "IBAN"), "DE89370400440532013000");

  Child<QPushButton>("bt_ADR")->click();
  EXPECT_EQ(Texts(), QStringList{"Die Übernahme ist beendet!\rBitte überprüfen Sie die Meldungen!"
                                 "\r1 Einträge ohne ermittelte IBAN wurden nicht übernommen."});
  EXPECT_FALSE(Child<QPushButton>("bt_ADR")->isVisible());
  // Only the row answered "00" reaches the address file. Account 10002 has an IBAN in its answer
  // as well, but with "50" it keeps an empty field.
  EXPECT_EQ(BankOf("D", "10001").second, "DE89370400440532013000");
  EXPECT_EQ(BankOf("D", "10002").second, "");

  dialogs_->pdf = dir_.path() + "/protokoll.pdf";
  Child<QPushButton>("bt_Prot")->click();
  QProcess pdftotext;
  pdftotext.start("pdftotext", {"-layout", dialogs_->pdf, "-"});
  // Needs the pdftotext program; if it can't be started the wait answers false and the test ends
  // here.
  ASSERT_TRUE(pdftotext.waitForFinished(30000));
  const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
  for (const QString& expected :
       {QStringLiteral("IBAN-hin-IBAN-rück Protokoll"), QStringLiteral("Werkora - Divuzuvu"),
        QStringLiteral("Seite 1 von 1"), QDate::currentDate().toString("dd.MM.yy"),
        QStringLiteral("DE89370400440532013000"), QStringLiteral("Fehlercode"),
        QStringLiteral("IBAN-Berechnung gescheitert")})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

}  // namespace
