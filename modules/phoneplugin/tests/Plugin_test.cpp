// A test host that loads librufimp32.so and drives its six exports as the directory program does:
// the description, the errors of an export, and whole exports whose closing runs the take-over
// wizard, driven page by page while it is shown modally.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLockFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "DirectoryRecord.h"
#include "EventWait.h"
#include "LibraryExports.h"
#include "MessageService.h"
#include "SharedLibrary.h"
#include "WizardFixture.h"
#include "masterdata/forms/PhoneDirectoryReceiver.h"
#include "phoneplugin/core/Assistent.h"
#include "phoneplugin/core/PluginInfo.h"
#include "phoneplugin/core/Uebernahme.h"

using namespace phoneplugin_test;

namespace {

QString LibraryPath() {
  return QCoreApplication::applicationDirPath() + "/librufimp32.so";
}

using TStep = std::function<void(QWidget& wizard)>;

void Click(QWidget& w, const char* name) {
  auto* button = w.findChild<QAbstractButton*>(QString::fromLatin1(name));
  ASSERT_NE(button, nullptr) << name;
  button->click();
}

TStep Press(const char* name) {
  return [name](QWidget& w) { Click(w, name); };
}

// From the information page to the kind page, the kind chosen and numbered automatically.
std::vector<TStep> NewAutomatic(int typ) {
  return {Press("Btn_Next"), [typ](QWidget& w) {
            w.findChild<QComboBox*>(QStringLiteral("Typ"))->setCurrentIndex(typ);
            Click(w, "Wahl_auto");
            Click(w, "Btn_Next");
          }};
}

// The host is the directory program: its settings file "Werkora.ini" lies beside the test binary,
// so the tests that show the wizard take turns on it.
class PluginHostTest : public WizardRootTest {
 protected:
  void SetUp() override {
    WizardRootTest::SetUp();
    ASSERT_TRUE(hostLock_.lock());
    QFile::remove(HostSettings());
    ASSERT_TRUE(phoneplugin::WriteProgPfad(QCoreApplication::applicationDirPath(), Root()));
    ASSERT_TRUE(library_.Open(LibraryPath())) << library_.ErrorText().toStdString();
    getInfo_ = library_.EntryPoint<bool (*)(void**)>("GetKtelExpInfo");
    open_ = library_.EntryPoint<int32_t (*)(uint32_t)>("OpenExport");
    add_ = library_.EntryPoint<int32_t (*)(const uint8_t*)>("AddData");
    close_ = library_.EntryPoint<int32_t (*)()>("CloseExport");
    getFilename_ = library_.EntryPoint<uint32_t (*)()>("GetFilename");
    clearFilename_ = library_.EntryPoint<void (*)()>("ClearFilename");
    ASSERT_TRUE(getInfo_ && open_ && add_ && close_ && getFilename_ && clearFilename_);
  }
  void TearDown() override {
    QFile::remove(HostSettings());
    hostLock_.unlock();
    WizardRootTest::TearDown();
  }
  static QString HostSettings() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Werkora.ini");
  }

  // One export of the records; closing it runs the steps on the wizard, one per turn of its event
  // loop. Whether the wizard was shown.
  bool Export(const std::vector<TSatz>& records, std::vector<TStep> steps) {
    EXPECT_EQ(open_(0), 0);
    for (const TSatz& s : records) EXPECT_EQ(add_(s.Data()), 0);
    size_t next = 0;
    bool shown = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w || w->objectName() != u"Form_Haupt") return;
      shown = true;
      if (next < steps.size()) {
        steps[next++](*w);
        return;
      }
      ADD_FAILURE() << "the wizard is still open after its steps";
      static_cast<QDialog*>(w)->reject();
    });
    driver.start(5);
    EXPECT_EQ(close_(), 0);
    EXPECT_EQ(next, steps.size());
    return shown;
  }

  static TSatz Person(const QByteArray& vorname, const QByteArray& name,
                      const QByteArray& strasse =
                          "Hauptstra\xdf"
                          "e 7") {
    TSatz s;
    Put(s, kVorname, vorname);
    Put(s, kName, name);
    Put(s, kStrasse, strasse);
    Put(s, kPlz, "12345");
    Put(s, kOrt, "Stadt");
    return s;
  }

  QLockFile hostLock_{HostSettings() + QStringLiteral(".lock")};
  TSharedLibrary library_;
  bool (*getInfo_)(void**) = nullptr;
  int32_t (*open_)(uint32_t) = nullptr;
  int32_t (*add_)(const uint8_t*) = nullptr;
  int32_t (*close_)() = nullptr;
  uint32_t (*getFilename_)() = nullptr;
  void (*clearFilename_)() = nullptr;
};

TEST(PluginLibrary, ExportsTheSixEntryPoints) {
  QStringList symbols = ExportedSymbols(LibraryPath());
  symbols.sort();
  EXPECT_EQ(symbols, (QStringList{"AddData", "ClearFilename", "CloseExport", "GetFilename",
                                  "GetKtelExpInfo", "OpenExport"}));
}

TEST_F(PluginHostTest, DescriptionByteForByte) {
  QByteArray memory(800, '\x55');
  void* inner = memory.data();
  ASSERT_TRUE(getInfo_(&inner));
  QByteArray expected(714, '\0');
  expected[0] = 1;
  expected[389] = 1;
  const auto put = [&](int offset, const char* text) {
    expected.replace(offset, int(strlen(text)), text);
  };
  put(2, "Werkora");
  put(82, phoneplugin::kHersteller);
  put(172, "Werkora");
  put(202, "rufimp32.dll");
  put(214, phoneplugin::kHersteller);
  put(294, phoneplugin::kAutor);
  put(374, "1.0");
  EXPECT_EQ(memory.left(714), expected);
  EXPECT_EQ(memory.mid(714), QByteArray(800 - 714, '\x55'));  // nothing past the record

  void* empty = nullptr;
  EXPECT_FALSE(getInfo_(&empty));
  EXPECT_FALSE(getInfo_(nullptr));
}

TEST_F(PluginHostTest, AnExportAndItsErrors) {
  // Before any export: the error is told, the result stays 0.
  TSatz s;
  Put(s, kName, "Klein");
  EXPECT_EQ(add_(s.Data()), 0);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_TRUE(messages_->Messages()[0].text.startsWith("Fehler(AddData) : "));

  messages_->Clear();
  EXPECT_EQ(open_(0), 0);
  EXPECT_EQ(add_(nullptr), 7);
  // Cancelled on the first page: nothing is written.
  messages_->QueueAnswer(MessageAnswer::No);
  messages_->QueueAnswer(MessageAnswer::Yes);
  EXPECT_TRUE(Export({s, s}, {Press("Btn_Abort"), Press("Btn_Abort")}));
  EXPECT_EQ(Texts(), (QStringList{"Soll der Export wirklich abgebrochen werden?",
                                  "Soll der Export wirklich abgebrochen werden?"}));
  EXPECT_EQ(Accounts("D"), QStringList{});
  EXPECT_EQ(getFilename_(), 0u);
  clearFilename_();
  messages_->Clear();
  EXPECT_EQ(close_(), 0);  // a second close finds nothing open
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(PluginHostTest, RecordsTakenOverAsNewAddresses) {
  Store("D", 10000);
  const struct {
    int typ;
    const char* kz;
    int konto;
  } cases[] = {{phoneplugin::kDebitor, "D", 10001},
               {phoneplugin::kKreditor, "K", 70000},
               {phoneplugin::kPersonal, "P", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kz);
    messages_->Clear();
    TSatz s = Person("Eva", "Klein");
    Put(s, kVorwahl, "030");
    Put(s, kNummer, "1234567");
    Put(s, kEMail, "eva@klein.de");
    EXPECT_TRUE(Export({s}, NewAutomatic(c.typ)));
    EXPECT_EQ(Stored(c.kz, c.konto, "Bezeichn"), "Eva Klein");
    EXPECT_EQ(Stored(c.kz, c.konto, "Strasse"), "Hauptstraße 7");
    EXPECT_EQ(Stored(c.kz, c.konto, "Ort"), "12345 Stadt");
    EXPECT_EQ(Stored(c.kz, c.konto, "Telefon"), "030 1234567");
    EXPECT_EQ(Stored(c.kz, c.konto, *c.kz == 'P' ? "E-Mail" : "EMail"), "eva@klein.de");
    EXPECT_EQ(Texts().last(), "Es wurden alle Datensätze exportiert!");
  }
}

TEST_F(PluginHostTest, TheShorteningQuestionDecidesWhatIsTakenOver) {
  // The question is asked from the last entry to the first. Each export's people are new, so that
  // none resembles an address written before.
  const auto entries = [](int run) {
    const QByteArray n = QByteArray::number(run);
    return std::vector<TSatz>{Person("Maximilian-Alexander", "Baumgartner-Schulze" + n),
                              Person("Eva", "Klein" + n),
                              Person("Friederike-Charlotte", "Hohenstein-Wagner" + n)};
  };
  const struct {
    std::vector<MessageAnswer> answers;
    int asked;
    int written;  // -1: the wizard is not shown
  } cases[] = {
      {{MessageAnswer::Yes, MessageAnswer::Yes}, 2, 3},
      {{MessageAnswer::No, MessageAnswer::Yes}, 2, 2},
      {{MessageAnswer::NoToAll}, 1, 1},
      {{MessageAnswer::YesToAll}, 1, 3},
      {{MessageAnswer::Cancel}, 1, -1},
  };
  int stored = 0;
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(++run);
    messages_->Clear();
    for (MessageAnswer a : c.answers) messages_->QueueAnswer(a);
    const bool shown = Export(entries(run), c.written < 0 ? std::vector<TStep>{} : NewAutomatic(0));
    EXPECT_EQ(shown, c.written >= 0);
    int questions = 0;
    for (const auto& m : messages_->Messages()) questions += m.question;
    EXPECT_EQ(questions, c.asked);
    stored += std::max(c.written, 0);
    EXPECT_EQ(Accounts("D").size(), size_t(stored));
  }
  EXPECT_EQ(Stored("D", 10000, "Bezeichn"), "Maximilian-Alexander");
  EXPECT_EQ(Stored("D", 10000, "Branche"), "Baumgartner-Schulze1");
}

TEST_F(PluginHostTest, CompletesTheAddressOpenInTheMainProgram) {
  masterdata::TPhoneDirectoryReceiver receiver(Root().toStdString());
  std::vector<masterdata::TPhoneDirectoryAddress> received;
  receiver.OnAddressReceived = [&](const masterdata::TPhoneDirectoryAddress& a) {
    received.push_back(a);
  };
  ASSERT_TRUE(receiver.SetReceiveMode(true));
  // Three numbers of one person; the directory's own merge keeps the entry without street apart,
  // the wizard's takes all three into one.
  TSatz tel = Person("Eva", "M\xfcller");
  Put(tel, kNummer, "030 111");
  TSatz fax = Person("Eva", "M\xfcller", "");
  Put(fax, kArt, "Telefax");
  Put(fax, kNummer, "030 222");
  TSatz mobil = Person("Eva", "M\xfcller");
  Put(mobil, kArt, "MOBIL");
  Put(mobil, kNummer, "0170 333");
  const auto completion = [](QWidget& w) {
    auto* erweit = w.findChild<QRadioButton*>(QStringLiteral("Wahl_erweit"));
    EXPECT_TRUE(erweit->isEnabled() && erweit->isChecked());
    Click(w, "Btn_Next");
  };
  // Retry sends again; Yes ends the export.
  messages_->QueueAnswer(MessageAnswer::Retry);
  messages_->QueueAnswer(MessageAnswer::Yes);
  EXPECT_TRUE(Export({tel, fax, mobil}, {completion}));
  ASSERT_TRUE(ServeEventsUntil([&] { return received.size() == 2; }, 10000, 10));
  EXPECT_EQ(received[0], received[1]);
  EXPECT_EQ(received[0].Name, QStringLiteral("Eva Müller"));
  EXPECT_EQ(received[0].Strasse, QStringLiteral("Hauptstraße 7"));
  EXPECT_EQ(received[0].Ort, "12345 Stadt");
  EXPECT_EQ(received[0].Telefon, "030 111");
  EXPECT_EQ(received[0].Fax, "030 222");
  EXPECT_EQ(received[0].Handy, "0170 333");
  EXPECT_EQ(Texts().last(), "Datensatz wurde exportiert!");
  EXPECT_EQ(Accounts("D"), QStringList{});

  // The window closed but its info file was left: the failure is told before the question.
  const QString stale = QString::fromStdString(receiver.InfoFilePath().string());
  QFile file(stale);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray content = file.readAll();
  file.close();
  ASSERT_TRUE(receiver.SetReceiveMode(false));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
  file.close();
  messages_->Clear();
  messages_->QueueAnswer(MessageAnswer::Cancel);
  EXPECT_TRUE(Export({tel}, {completion}));
  EXPECT_EQ(Texts(), (QStringList{"Die Daten konnten nicht an Werkora übermittelt werden.",
                                  "Bitte überprüfen Sie in Werkora,\nob die Daten übermittelt "
                                  "wurden!\nWar der Vorgang erfolgreich?"}));
  EXPECT_EQ(received.size(), 2u);
}

}  // namespace
