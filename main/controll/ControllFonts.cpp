#include "ControllFonts.h"
#include "IniFile.h"
#include "MessageService.h"
#include "WinPath.h"

namespace {

struct StyleName {
  int flag;
  const char* text;
};
constexpr StyleName kStyles[] = {{fsBold, "[fsBold]"},
                                 {fsItalic, "[fsItalic]"},
                                 {fsUnderline, "[fsUnderline]"},
                                 {fsStrikeOut, "[fsStrikeOut]"}};

QString Section(const QString& fontName) {
  return QStringLiteral("FONT") + fontName;
}

bool IsMeasurementFont(const QString& fontName) {
  return fontName.compare(QLatin1String("_MAS"), Qt::CaseInsensitive) == 0;
}

void ReportError(MessageService& messages, const QString& text) {
  messages.Show(MessageKind::Error, QStringLiteral("Werkora"), text);
}

}  // namespace

QString TControllFonts::UserSettingsFile() const {
  QString dir = environment_.UserSettingsDir;
  if (dir.isEmpty()) return {};
  if (!dir.endsWith(u'/')) dir += u'/';
  return FindExistingPath(dir + QString::fromLatin1(kUserSettingsFileName));
}

bool TControllFonts::SaveFont(const QString& fontName, const TUserFont& font) const {
  const QString file = UserSettingsFile();
  if (file.isEmpty()) {
    ReportError(Messages(),
                QStringLiteral("Die Schrift konnte nicht gespeichert werden: es ist kein Ordner "
                               "für die Benutzereinstellungen gesetzt."));
    return false;
  }
  IniFile ini(file);
  QString style;
  for (const StyleName& s : kStyles)
    if (font.Style & s.flag) style += QString::fromLatin1(s.text) + u',';
  const QString section = Section(fontName);
  ini.WriteString(section, QStringLiteral("FontName"), font.Name);
  ini.WriteInteger(section, QStringLiteral("FontSize"), font.Size);
  ini.WriteInteger(section, QStringLiteral("FontPixel"), font.PixelsPerInch);
  ini.WriteInteger(section, QStringLiteral("FontColor"), font.Color);
  ini.WriteInteger(section, QStringLiteral("FontHeight"), font.Height);
  ini.WriteString(section, QStringLiteral("FontStyle"), style);
  if (ini.Save()) return true;
  ReportError(Messages(),
              QStringLiteral("Die Schrift konnte nicht gespeichert werden:\n") + ini.ErrorText());
  return false;
}

TUserFont TControllFonts::LoadFont(const QString& fontName) const {
  const QString file = UserSettingsFile();
  const IniFile ini(file);
  if (!file.isEmpty() && !ini.ErrorText().isEmpty())
    ReportError(Messages(),
                QStringLiteral("Die Schrift konnte nicht gelesen werden:\n") + ini.ErrorText());
  const bool mas = IsMeasurementFont(fontName);
  const QString section = Section(fontName);
  TUserFont font;
  font.Name = ini.ReadString(section, QStringLiteral("FontName"),
                             mas ? QStringLiteral("Courier New") : QString());
  font.Size = ini.ReadInteger(section, QStringLiteral("FontSize"), mas ? 8 : 0);
  font.PixelsPerInch = ini.ReadInteger(section, QStringLiteral("FontPixel"), 0);
  font.Color = ini.ReadInteger(section, QStringLiteral("FontColor"), 0);
  font.Height = ini.ReadInteger(section, QStringLiteral("FontHeight"), 0);
  const QString style = ini.ReadString(section, QStringLiteral("FontStyle"));
  for (const StyleName& s : kStyles)
    if (style.contains(QLatin1String(s.text))) font.Style |= s.flag;
  return font;
}
