// User fonts in the per-user settings file, and the rescaling of a window's controls.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <memory>

#include "Controll.h"
#include "IniFile.h"
#include "MessageService.h"

namespace {

class FontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto recorder = std::make_unique<RecordingMessageService>();
    messages_ = recorder.get();
    SetMessageService(std::move(recorder));
    TControllEnvironment environment;
    environment.UserSettingsDir = dir_.path() + "/";
    controll_.SetEnvironment(environment);
  }
  void TearDown() override { SetMessageService(nullptr); }
  QString File(const char* name = "_Werkora.ini") const { return dir_.filePath(name); }

  QTemporaryDir dir_;
  TForm_Controll controll_;
  RecordingMessageService* messages_ = nullptr;
};

TEST_F(FontsTest, DefaultsWithoutAFile) {
  struct Case {
    const char* fontName;
    TUserFont expected;
  };
  const Case cases[] = {
      {"_MAS", {"Courier New", 0, 0, 0, 0, 8}},
      {"_EIN", {}},
      {"_BES", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(controll_.LoadFont(c.fontName), c.expected) << c.fontName;
  EXPECT_FALSE(QFile::exists(File()));
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(FontsTest, SavedFontsReadBackAndOtherSectionsStay) {
  {
    QFile f(File());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("; window places\n[TForm_Adressen]\nLeft=10\n");
  }
  struct Case {
    const char* fontName;
    TUserFont font;
    const char* styleText;
  };
  const Case cases[] = {
      {"_MAS", {"DejaVu Sans Mono", fsBold | fsItalic, -13, 255, 96, 10}, "[fsBold],[fsItalic],"},
      {"_EIN",
       {"Arial", fsUnderline | fsStrikeOut, 16, 0, 120, 12},
       "[fsUnderline],[fsStrikeOut],"},
      {"_BES", {"Arial", 0, 0, 16777215, 96, 9}, ""},
  };
  for (const Case& c : cases) ASSERT_TRUE(controll_.SaveFont(c.fontName, c.font));
  for (const Case& c : cases) EXPECT_EQ(controll_.LoadFont(c.fontName), c.font) << c.fontName;

  IniFile ini(File());
  EXPECT_EQ(ini.Sections(), (QStringList{"TForm_Adressen", "FONT_MAS", "FONT_EIN", "FONT_BES"}));
  EXPECT_EQ(
      ini.Keys(QStringLiteral("FONT_MAS")),
      (QStringList{"FontName", "FontSize", "FontPixel", "FontColor", "FontHeight", "FontStyle"}));
  for (const Case& c : cases)
    EXPECT_EQ(ini.ReadString(QStringLiteral("FONT") + c.fontName, QStringLiteral("FontStyle")),
              QString(c.styleText));
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("TForm_Adressen"), QStringLiteral("Left"), 0), 10);
  QFile f(File());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().startsWith("; window places\n"));
}

TEST_F(FontsTest, AFileFromWindowsIsFoundWhateverItsCase) {
  QFile f(File("_WERKORA.INI"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[font_mas]\r\nfontname=Lucida Console\r\nFONTSIZE=11\r\nFontStyle=[fsItalic],\r\n");
  f.close();
  const TUserFont font = controll_.LoadFont(QStringLiteral("_MAS"));
  EXPECT_EQ(font.Name, QStringLiteral("Lucida Console"));
  EXPECT_EQ(font.Size, 11);
  EXPECT_EQ(font.Style, int(fsItalic));
  ASSERT_TRUE(controll_.SaveFont(QStringLiteral("_EIN"), {"Arial", 0, 0, 0, 96, 9}));
  EXPECT_FALSE(QFile::exists(File())) << "no second file beside the existing one";
}

TEST_F(FontsTest, SaveFailureIsReported) {
  TControllEnvironment environment;
  environment.UserSettingsDir = dir_.filePath(QStringLiteral("missing")) + "/";
  controll_.SetEnvironment(environment);
  EXPECT_FALSE(controll_.SaveFont(QStringLiteral("_MAS"), {"Arial", 0, 0, 0, 96, 9}));
  // No settings folder yet: nothing is written anywhere else.
  controll_.SetEnvironment({});
  EXPECT_FALSE(controll_.SaveFont(QStringLiteral("_MAS"), {"Arial", 0, 0, 0, 96, 9}));
  EXPECT_EQ(controll_.LoadFont(QStringLiteral("_MAS")).Name, QStringLiteral("Courier New"));
  ASSERT_EQ(messages_->Messages().size(), 2u);
  for (const auto& m : messages_->Messages()) EXPECT_EQ(m.kind, MessageKind::Error);
}

TEST(ScaleControls, ScalesFromTheLastSize) {
  QWidget form;
  auto* edit = new QLineEdit(&form);
  edit->setGeometry(10, 20, 100, 21);
  auto* button = new QPushButton(&form);  // no font change for push buttons
  button->setGeometry(5, 5, 33, 11);
  auto* splitter = new QSplitter(Qt::Vertical, &form);
  splitter->setGeometry(0, 100, 400, 5);
  QFont buttonFont = button->font();
  buttonFont.setPointSize(7);
  button->setFont(buttonFont);
  const QList<QWidget*> controls{edit, button, splitter};

  uint16_t fontSize = 8, oldWidth = 400, oldHeight = 300, splitterPos = 150, second = 40;
  TForm_Controll::ScaleControls(&controls, 600, 800, fontSize, oldWidth, oldHeight, splitterPos,
                                second);
  EXPECT_EQ(edit->geometry(), QRect(20, 40, 200, 42));
  EXPECT_EQ(button->geometry(), QRect(10, 10, 66, 22));
  EXPECT_EQ(fontSize, 16);
  EXPECT_EQ(edit->font().pointSize(), 16);
  EXPECT_EQ(button->font().pointSize(), 7);
  EXPECT_EQ(splitterPos, 300);  // vertical splitter: by the height
  EXPECT_EQ(second, 80);
  EXPECT_EQ(oldWidth, 800);
  EXPECT_EQ(oldHeight, 600);

  // Back to 400 x 300 from the stored 800 x 600.
  fontSize = 16;
  second = 0;
  TForm_Controll::ScaleControls(&controls, 300, 400, fontSize, oldWidth, oldHeight, splitterPos,
                                second);
  EXPECT_EQ(edit->geometry(), QRect(10, 20, 100, 21));
  EXPECT_EQ(button->geometry(), QRect(5, 5, 33, 11));
  EXPECT_EQ(fontSize, 8);
  EXPECT_EQ(splitterPos, 150);
  EXPECT_EQ(second, 0);

  // By a quarter: edges round to the nearest, halves up.
  TForm_Controll::ScaleControls(&controls, 375, 500, fontSize, oldWidth, oldHeight, splitterPos,
                                second);
  EXPECT_EQ(edit->geometry(), QRect(13, 25, 125, 26));  // 12.5 -> 13, 137.5 -> 138, 51.25 -> 51
  EXPECT_EQ(fontSize, 10);
}

TEST(ScaleControls, ZeroSizesAndNoList) {
  QWidget form;
  auto* label = new QLabel(&form);
  label->setGeometry(10, 10, 50, 10);
  const QList<QWidget*> controls{label};
  struct Case {
    const QList<QWidget*>* list;
    uint16_t newHeight, newWidth, oldWidth, oldHeight;
    uint16_t expectOldWidth, expectOldHeight;
  };
  const Case cases[] = {
      {&controls, 0, 800, 400, 300, 400, 300},  // minimised: nothing, the last size stays
      {&controls, 600, 0, 400, 300, 400, 300},
      {&controls, 600, 800, 0, 300, 800, 600},  // no size yet: only taken
      {&controls, 600, 800, 400, 0, 800, 600},
      {nullptr, 600, 800, 400, 300, 400, 300},
  };
  for (const Case& c : cases) {
    uint16_t fontSize = 8, oldWidth = c.oldWidth, oldHeight = c.oldHeight, pos = 5, second = 5;
    TForm_Controll::ScaleControls(c.list, c.newHeight, c.newWidth, fontSize, oldWidth, oldHeight,
                                  pos, second);
    EXPECT_EQ(label->geometry(), QRect(10, 10, 50, 10));
    EXPECT_EQ(oldWidth, c.expectOldWidth);
    EXPECT_EQ(oldHeight, c.expectOldHeight);
    EXPECT_EQ(fontSize, 8);
  }
}

}  // namespace
