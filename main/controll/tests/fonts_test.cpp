// User fonts in the per-user settings file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "Controll.h"
#include "CurrentMessages.h"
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
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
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

}  // namespace
