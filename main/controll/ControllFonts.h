// The service object's user fonts and control scaling. Fonts live in section "FONT" + font name
// of the per-user settings file (UserSettingsFile): "_MAS" the measurement editor and printing,
// "_BES" labels, "_EIN" input fields. Reading and writing them is the core's; applying fonts and
// scaling controls touch widgets and are defined in controll_forms (a caller of them links it).
#pragma once

#include <QList>
#include <QString>
#include <cstdint>

#include "ControllSettings.h"

class QWidget;

// Styles of a user font, as the settings file names them.
enum TFontStyle : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A font the user picked, as the per-user settings file keeps it.
struct TUserFont {
  QString Name;           // face name
  int Style = 0;          // TFontStyle flags
  int Height = 0;         // in pixels
  int Color = 0;          // the colour value as stored
  int PixelsPerInch = 0;  // of the device the font was picked on
  int Size = 0;           // in points
  bool operator==(const TUserFont&) const = default;
};

// The per-user settings file below UserSettingsDir; form positions use the same file.
inline constexpr char kUserSettingsFileName[] = "_Werkora.ini";

class TControllFonts : public virtual TControllSettings {
 public:
  // ---- User fonts (ControllFonts.cpp) ----
  // Writes the six keys; false (and an error message) when the file cannot be written.
  bool SaveFont(const QString& fontName, const TUserFont& font) const;
  // Reads them; missing keys give "Courier New" and 8 points for "_MAS", empty and 0 otherwise.
  TUserFont LoadFont(const QString& fontName) const;
  // UserSettingsDir + "_Werkora.ini", spelled as an existing file of that name in any case; empty
  // while no UserSettingsDir is set (LoadFont then gives the defaults, SaveFont fails).
  QString UserSettingsFile() const;

  // ---- Fonts and scaling of controls (forms/ControllScaling.cpp) ----
  // Changes fonts only while UserFonts is on, which it never is: controls keep their fonts.
  void ApplyFormFonts(const QList<QWidget*>& controls) const;
  // Rescales the controls from oldWidth x oldHeight to newWidth x newHeight: edges by the ratio
  // (rounded to the nearest), fontSize by the height ratio for text controls, lists, check boxes,
  // tool buttons, labels and tab widgets, splitterPosition by the ratio of a splitter's
  // orientation and secondSplitterValue (unless 0) by the height ratio. Then old := new. Nothing
  // happens without a list or for a new size of 0; an old size of 0 (no size yet) only takes the
  // new size.
  static void ScaleControls(const QList<QWidget*>* controls, uint16_t newHeight, uint16_t newWidth,
                            uint16_t& fontSize, uint16_t& oldWidth, uint16_t& oldHeight,
                            uint16_t& splitterPosition, uint16_t& secondSplitterValue);

 protected:
  TControllFonts() = default;
  ~TControllFonts() = default;
};
