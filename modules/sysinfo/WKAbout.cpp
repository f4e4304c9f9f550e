// The system information library: its one entry point OpenAbout shows the about box modally,
// owned by the caller's window.
#include <QString>
#include <type_traits>

#include "LibraryEntryPoints.h"
#include "sysinfo/forms/About_GUI.h"

namespace {

QString Text(const char16_t* text) {
  return text ? QString::fromUtf16(text) : QString();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void OpenAbout(
    QWidget* owner, const char16_t* programName, const char16_t* mainVersion,
    const char16_t* buildVersion, const char16_t* versionDate, const char16_t* dataFiles,
    const char16_t* loginName, const char16_t* shortSign, const char16_t* mandant,
    const char16_t* firm, const char16_t* loginTime, const char16_t* copyright,
    const char16_t* databasePath, const char16_t* sqlUser, const char16_t* sqlPassword,
    const char16_t* sqlServer, const char16_t* sqlDatabase, bool sqlWindowsAuthentication) {
  // No SQL Server is reached from here: its arguments, the password above all, are not read.
  (void)sqlUser, (void)sqlPassword, (void)sqlServer, (void)sqlDatabase,
      (void)sqlWindowsAuthentication;
  about::TAboutTexts texts;
  texts.Programmname = Text(programName);
  texts.Hauptversion = Text(mainVersion);
  texts.Buildversion = Text(buildVersion);
  texts.Versionsdatum = Text(versionDate);
  texts.Datendateien = Text(dataFiles);
  texts.LoginNameWR = Text(loginName);
  texts.Kurzzeichen = Text(shortSign);
  texts.Mandant = Text(mandant);
  texts.Firma = Text(firm);
  texts.Loginzeitpunkt = Text(loginTime);
  texts.Copyright = Text(copyright);
  texts.DB_Pfad = Text(databasePath);
  about::TForm4 form(owner, about::StandardAboutServices());
  form.DoInit(texts);
  form.exec();
}

static_assert(std::is_same_v<decltype(&OpenAbout), TOpenAbout>);
