// The sheet library as the bridge calls it: loaded from its file, the window over the exchange
// files of this process, and both files removed when it closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "LibraryEntryPoints.h"
#include "MessageService.h"
#include "SharedLibrary.h"
#include "pricesheets/core/ExchangeFiles.h"

namespace {

using namespace pricesheets;

class SheetLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library_.Open(QStringLiteral(EFB_SHEETS_LIBRARY)))
        << library_.ErrorText().toStdString();
    entry_ = library_.EntryPoint<TDisplayEFBForm>("DisplayEFBForm");
    ASSERT_NE(entry_, nullptr);
    auto recorder = std::make_unique<RecordingMessageService>();
    messages_ = recorder.get();
    SetMessageService(std::move(recorder));
    files_ = ExchangeFileNames(QCoreApplication::applicationFilePath());
  }
  void TearDown() override {
    RemoveExchangeFiles(files_);
    library_.Close();
  }

  static void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  // Runs act on the modal window of that name once it is the active one (the library has its own
  // copies of the classes: found by name).
  static void WhenModal(const QString& name, std::function<void(QWidget*)> act) {
    QWidget* w = QApplication::activeModalWidget();
    if (w && w->objectName() == name) {
      act(w);
      return;
    }
    QTimer::singleShot(10, [name, act] { WhenModal(name, act); });
  }

  void Call() {
    const TShortString help = MakeShortString(""), code = MakeShortString("H91");
    entry_(nullptr, nullptr, 0, 0, &help, &code);
  }

  TSharedLibrary library_;
  TDisplayEFBForm entry_ = nullptr;
  RecordingMessageService* messages_ = nullptr;
  TExchangeFileNames files_;
};

TEST_F(SheetLibraryTest, WindowOverTheFilesRemovesThemWhenClosed) {
  Write(files_.Settings, "[FKT]\r\nKommNr=P-1\r\n[SUM]\r\nZeit=60\r\n");
  Write(files_.Positions, "3;7;10;Kabel;30;10;m;12,5;5;7;0;0;0;0;1;1;1;1;1;0;0;\r\n");
  bool headerShown = false;
  // The header dialog of the first showing, cancelled: the window closes without asking.
  std::function<void()> cancel = [&] {
    // The library has its own copy of the dialog's class: found by its name.
    QWidget* kopf = QApplication::activeModalWidget();
    if (kopf && kopf->objectName() == "Form_EFB_Kopf") {
      headerShown = true;
      kopf->findChild<QPushButton*>("btn_abbrechen")->click();
      return;
    }
    QTimer::singleShot(10, cancel);
  };
  QTimer::singleShot(0, cancel);
  Call();
  EXPECT_TRUE(headerShown);
  EXPECT_FALSE(QFile::exists(files_.Settings));
  EXPECT_FALSE(QFile::exists(files_.Positions));
  EXPECT_TRUE(messages_->Messages().empty());
}

// "Drucken" shows the active sheet's pages in the report preview, without the main program.
TEST_F(SheetLibraryTest, PrintShowsTheSheetInThePreview) {
  Write(files_.Settings, "[FKT]\r\nKommNr=P-1\r\n[SUM]\r\nZeit=60\r\n");
  Write(files_.Positions, "3;7;10;Kabel;30;10;m;12,5;5;7;0;0;0;0;1;1;1;1;1;0;0;\r\n");
  int previewPages = -1;
  WhenModal("Form_EFB_Kopf", [&](QWidget* kopf) {
    kopf->findChild<QPushButton*>("brn_Uebernahme")->click();
    WhenModal("Form_EFB", [&](QWidget* form) {
      WhenModal("QRStandardPreview", [&, form](QWidget* preview) {
        previewPages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
        preview->findChild<QToolButton*>("Exit")->click();
        WhenModal("Form_EFB", [&](QWidget* again) {
          messages_->QueueAnswer(MessageAnswer::Yes);
          again->findChild<QPushButton*>("btnSchliessen")->click();
        });
      });
      QPushButton* print = form->findChild<QPushButton*>("btnDrucken");
      EXPECT_TRUE(print->isEnabled());
      print->click();
    });
  });
  Call();
  EXPECT_EQ(previewPages, 2) << "EFB 221 has two pages";
  EXPECT_FALSE(QFile::exists(files_.Settings));
  ASSERT_EQ(messages_->Messages().size(), 1u) << "only the closing question";
  EXPECT_TRUE(messages_->Messages()[0].text.startsWith("Wollen Sie die EFB-Blätter"));
}

TEST_F(SheetLibraryTest, MissingPositionListShowsTheErrorAndNoWindow) {
  Write(files_.Settings, "[FKT]\r\nKommNr=P-1\r\n");
  Call();
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_TRUE(messages_->Messages()[0].text.startsWith("Error: Datei "));
  // Left for the bridge to remove.
  EXPECT_TRUE(QFile::exists(files_.Settings));
}

}  // namespace
