// The Qt side of the table layer on the offscreen platform: the layer's messages reach the message
// service (on the main thread, also when raised elsewhere), the message box has the kind's icon,
// and the analysis report opens in a modal fixed-pitch window that is freed when it closes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AnalysisWindow.h"
#include "BTRVCreate.h"
#include "BTRVFields.h"
#include "BTRVIndexes.h"
#include "BTRVMessages.h"
#include "BTRVQtHooks.h"
#include "MessageBoxService.h"

namespace {

// Runs inspect on the modal window that `open` shows, then closes that window, so that `open`
// returns. A window that never shows leaves `seen` false.
void WithModalWindow(const std::function<void()>& open,
                     const std::function<void(QWidget*)>& inspect, bool* seen) {
  *seen = false;
  QTimer timer;  // stops with this call when no window showed
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    *seen = true;
    inspect(modal);
    modal->close();
  });
  timer.start(0);
  open();
}

class BTRVUiHooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto recorder = std::make_unique<RecordingMessageService>();
    recorded = recorder.get();
    SetMessageService(std::move(recorder));
    InstallBTRVQtHooks();
  }
  void TearDown() override {
    RemoveBTRVQtHooks();
    SetMessageService(nullptr);
  }

  RecordingMessageService* recorded = nullptr;
};

TEST_F(BTRVUiHooksTest, LayerMessageReachesTheService) {
  TBTRVField field;
  field.SetFieldName("Bez");
  field.SetDataType(TBTRVDataType::btString);
  field.SetSize(300);
  ASSERT_EQ(recorded->Messages().size(), 1u);
  const auto& m = recorded->Messages()[0];
  EXPECT_EQ(m.kind, MessageKind::Warning);
  EXPECT_EQ(m.caption, "TBTRVTable");
  EXPECT_EQ(m.text, "Bez: size not in 1..255, changed to 255.");
}

TEST_F(BTRVUiHooksTest, KindsAndUtf8TextArriveUnchanged) {
  BTRVShowMessage(TBTRVMessageKind::mkInformation, "Info", "Größe");
  BTRVShowMessage(TBTRVMessageKind::mkError, "Fehler", "Ä");
  ASSERT_EQ(recorded->Messages().size(), 2u);
  EXPECT_EQ(recorded->Messages()[0].kind, MessageKind::Information);
  EXPECT_EQ(recorded->Messages()[0].text, QString::fromUtf8("Größe"));
  EXPECT_EQ(recorded->Messages()[1].kind, MessageKind::Error);
  EXPECT_EQ(recorded->Messages()[1].caption, "Fehler");
  EXPECT_EQ(recorded->Messages()[1].text, QString::fromUtf8("Ä"));
}

TEST_F(BTRVUiHooksTest, MessageFromAnotherThreadIsShownOnTheMainThread) {
  std::thread worker(
      [] { BTRVShowMessage(TBTRVMessageKind::mkWarning, "TBTRVTable", "from the worker"); });
  worker.join();
  EXPECT_TRUE(recorded->Messages().empty());  // not shown on the worker
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(recorded->Messages().size(), 1u);
  EXPECT_EQ(recorded->Messages()[0].text, "from the worker");
}

TEST_F(BTRVUiHooksTest, AnalysisOpensAModalWindowFreedOnClose) {
  TBTRVFields fields;
  TBTRVIndexes indexes;
  fields.Add("Nr", TBTRVDataType::btInteger);
  fields.Add("Name", TBTRVDataType::btString, 40);
  indexes.Add("ByNr", 0, {}, "Nr", 0, 0);
  const std::vector<std::string> want = AnalyzeStructure(fields, indexes, 0).Lines;

  QPointer<QWidget> window;
  QString caption, text;
  bool modal = false;
  bool isAnalysisWindow = false;
  bool seen = false;
  WithModalWindow([&] { AnalyzeRecord(fields, indexes, 0, true, "tblKunden"); },
                  [&](QWidget* w) {
                    window = w;
                    isAnalysisWindow = qobject_cast<AnalysisWindow*>(w) != nullptr;
                    caption = w->windowTitle();
                    modal = w->isModal();
                    if (auto* edit = w->findChild<QPlainTextEdit*>()) text = edit->toPlainText();
                  },
                  &seen);
  ASSERT_TRUE(seen);
  EXPECT_TRUE(isAnalysisWindow);
  EXPECT_TRUE(window.isNull());  // freed once closed
  EXPECT_EQ(caption, "Analisys of table tblKunden");
  EXPECT_TRUE(modal);
  QStringList lines;
  for (const std::string& line : want) lines.append(QString::fromStdString(line));
  EXPECT_EQ(text, lines.join('\n'));
}

TEST(BTRVUiAnalysisWindow, CaptionSizeFontAndText) {
  const QStringList lines = {"Minimum page size because of number of segments   : 512", "",
                             "Page size dRec   Total   Data     00",
                             "512          0   0,39%  0,39%"};
  AnalysisWindow window("Analisys of table tblKunden", lines);
  window.show();
  EXPECT_EQ(window.windowTitle(), "Analisys of table tblKunden");
  EXPECT_EQ(window.size(), QSize(600, 400));
  EXPECT_TRUE(window.isModal());
  EXPECT_TRUE(window.testAttribute(Qt::WA_DeleteOnClose));

  auto* edit = window.findChild<QPlainTextEdit*>();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->toPlainText(), lines.join('\n'));
  EXPECT_EQ(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(edit->size(), window.size());  // the text area fills the window
  // The columns line up when narrow and wide letters take the same room. The font's fixed-pitch
  // flag does not say so: fontconfig leaves it off for some monospace fonts (Noto Sans Mono).
  const QFontInfo font(edit->font());
  const QFontMetrics metrics(edit->font());
  EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('i')),
            metrics.horizontalAdvance(QLatin1Char('W')))
      << font.family().toStdString();
  if (QFontDatabase::hasFamily("Courier New")) {
    EXPECT_EQ(font.family(), "Courier New");
  }
  window.setAttribute(Qt::WA_DeleteOnClose, false);  // on the stack here
}

TEST(BTRVUiMessageBox, ModalBoxWithTheKindsIcon) {
  struct Case {
    MessageKind kind;
    QMessageBox::Icon icon;
  };
  const Case cases[] = {{MessageKind::Information, QMessageBox::Information},
                        {MessageKind::Warning, QMessageBox::Warning},
                        {MessageKind::Error, QMessageBox::Critical}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    MessageBoxService service;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString caption, text;
    bool isBox = false;
    bool seen = false;
    WithModalWindow([&] { service.Show(c.kind, "TBTRVTable", "Bez: changed."); },
                    [&](QWidget* w) {
                      auto* box = qobject_cast<QMessageBox*>(w);
                      isBox = box != nullptr;
                      if (!box) return;
                      icon = box->icon();
                      caption = box->windowTitle();
                      text = box->text();
                    },
                    &seen);
    ASSERT_TRUE(seen);
    ASSERT_TRUE(isBox);
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(caption, "TBTRVTable");
    EXPECT_EQ(text, "Bez: changed.");
  }
}

// A question box presets the asked button and answers with the one pressed; Escape on a box
// without Cancel answers No. The recorder answers what was queued, then the preset.
TEST(BTRVUiMessageBox, QuestionsAnswerTheButtonPressed) {
  struct Case {
    MessageButtons buttons;
    MessageAnswer preset;
    int key;  // pressed on the box
    MessageAnswer expected;
  };
  const Case cases[] = {
      {MessageButtons::YesNo, MessageAnswer::No, Qt::Key_Return, MessageAnswer::No},
      {MessageButtons::YesNo, MessageAnswer::Yes, Qt::Key_Return, MessageAnswer::Yes},
      {MessageButtons::YesNo, MessageAnswer::Yes, Qt::Key_Escape, MessageAnswer::No},
      {MessageButtons::YesNoCancel, MessageAnswer::Yes, Qt::Key_Escape, MessageAnswer::Cancel},
      {MessageButtons::OkCancel, MessageAnswer::Ok, Qt::Key_Return, MessageAnswer::Ok},
      {MessageButtons::YesCancelRetry, MessageAnswer::Yes, Qt::Key_Escape, MessageAnswer::Cancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(&c - cases));
    MessageBoxService service;
    MessageAnswer answer = MessageAnswer::Ok;
    bool seen = false;
    WithModalWindow(
        [&] {
          answer = service.Ask(MessageKind::Question, "Frage", "Speichern?", c.buttons, c.preset);
        },
        [&](QWidget* w) {
          QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
          QApplication::sendEvent(w, &press);
        },
        &seen);
    ASSERT_TRUE(seen);
    EXPECT_EQ(answer, c.expected);
  }

  RecordingMessageService recorder;
  recorder.QueueAnswer(MessageAnswer::Cancel);
  EXPECT_EQ(
      recorder.Ask(MessageKind::Warning, "A", "1", MessageButtons::YesNoCancel, MessageAnswer::Yes),
      MessageAnswer::Cancel);
  EXPECT_EQ(recorder.Ask(MessageKind::Warning, "A", "2", MessageButtons::YesNo, MessageAnswer::No),
            MessageAnswer::No);
  ASSERT_EQ(recorder.Messages().size(), 2u);
  EXPECT_TRUE(recorder.Messages()[1].question);
  EXPECT_EQ(recorder.Messages()[1].text, "2");
  EXPECT_EQ(recorder.Messages()[0].answer, MessageAnswer::Cancel);
}

}  // namespace
