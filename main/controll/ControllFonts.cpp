#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

#include "Controll.h"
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

void ReportError(const QString& text) {
  CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Werkora"), text);
}

// a * b / c rounded to the nearest, halves away from zero; c > 0.
int MulDiv(int a, int b, int c) {
  const int64_t product = int64_t(a) * b;
  const int64_t half = c / 2;
  return int(product >= 0 ? (product + half) / c : -((-product + half) / c));
}

bool TakesFontSize(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
         qobject_cast<const QCheckBox*>(w) || qobject_cast<const QToolButton*>(w) ||
         qobject_cast<const QLabel*>(w) || qobject_cast<const QTabWidget*>(w);
}

}  // namespace

QString TForm_Controll::UserSettingsFile() const {
  QString dir = environment_.UserSettingsDir;
  if (dir.isEmpty()) return {};
  if (!dir.endsWith(u'/')) dir += u'/';
  return FindExistingPath(dir + QString::fromLatin1(kUserSettingsFileName));
}

bool TForm_Controll::SaveFont(const QString& fontName, const TUserFont& font) const {
  const QString file = UserSettingsFile();
  if (file.isEmpty()) {
    ReportError(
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
  ReportError(QStringLiteral("Die Schrift konnte nicht gespeichert werden:\n") + ini.ErrorText());
  return false;
}

TUserFont TForm_Controll::LoadFont(const QString& fontName) const {
  const QString file = UserSettingsFile();
  const IniFile ini(file);
  if (!file.isEmpty() && !ini.ErrorText().isEmpty())
    ReportError(QStringLiteral("Die Schrift konnte nicht gelesen werden:\n") + ini.ErrorText());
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

void TForm_Controll::ApplyFormFonts(const QList<QWidget*>& controls) const {
  // Nothing turns UserFonts on; the forms keep the fonts they were designed with.
  Q_UNUSED(controls);
}

void TForm_Controll::ScaleControls(const QList<QWidget*>* controls, uint16_t newHeight,
                                   uint16_t newWidth, uint16_t& fontSize, uint16_t& oldWidth,
                                   uint16_t& oldHeight, uint16_t& splitterPosition,
                                   uint16_t& secondSplitterValue) {
  if (!controls || newHeight == 0 || newWidth == 0) return;
  if (oldHeight != 0 && oldWidth != 0) {
    const uint16_t fontIn = fontSize, splitterIn = splitterPosition, secondIn = secondSplitterValue;
    for (QWidget* w : *controls) {
      if (!w) continue;
      const QRect g = w->geometry();
      const int left = MulDiv(g.x(), newWidth, oldWidth);
      const int right = MulDiv(g.x() + g.width(), newWidth, oldWidth);
      const int top = MulDiv(g.y(), newHeight, oldHeight);
      const int bottom = MulDiv(g.y() + g.height(), newHeight, oldHeight);
      fontSize = uint16_t(MulDiv(fontIn, newHeight, oldHeight));
      if (const auto* splitter = qobject_cast<const QSplitter*>(w)) {
        splitterPosition = uint16_t(splitter->orientation() == Qt::Horizontal
                                        ? MulDiv(splitterIn, newWidth, oldWidth)
                                        : MulDiv(splitterIn, newHeight, oldHeight));
        secondSplitterValue =
            secondIn != 0 ? uint16_t(MulDiv(secondIn, newHeight, oldHeight)) : uint16_t(0);
      }
      if (fontSize > 0 && TakesFontSize(w)) {
        QFont font = w->font();
        font.setPointSize(fontSize);
        w->setFont(font);
      }
      w->setGeometry(left, top, right - left, bottom - top);
    }
  }
  oldHeight = newHeight;
  oldWidth = newWidth;
}
