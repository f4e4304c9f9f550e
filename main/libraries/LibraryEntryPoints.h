// The entry points of the suite's shared libraries as the main program calls them. A library
// exports each one by name with C linkage; this header is the whole contract between the two
// sides and needs nothing of the main program, so a library includes it as it is.
//
// - The first window argument is the caller's window (a QWidget of the caller's process). A
//   library makes it the parent of its windows, so that they are modal to the caller. Where an
//   entry point takes two windows (MainWnd, AppHandle), both are the main window.
// - Texts are TShortString (a length byte and at most 255 bytes of UTF-8) or, where a text may be
//   longer, TLongString; both are owned by the caller and valid for the call only, and the callee
//   changes none of them. The system information takes zero-terminated UTF-16 texts; a null
//   pointer counts as an empty text.
// - Nothing a library allocates is handed back. A library reports an error by letting a C++
//   exception derived from std::exception leave the entry point; the caller catches it.
// - All entry points use the platform's one C calling convention.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

class QWidget;

// A text argument of at most 255 bytes of UTF-8, not terminated.
struct TShortString {
  uint8_t Length = 0;
  char Chars[255] = {};

  std::string_view View() const { return {Chars, Length}; }
};

// text cut to 255 bytes; a cut never splits a UTF-8 sequence.
inline TShortString MakeShortString(std::string_view text) {
  TShortString s;
  size_t n = text.size() < sizeof s.Chars ? text.size() : sizeof s.Chars;
  if (n < text.size())
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  for (size_t i = 0; i < n; ++i) s.Chars[i] = text[i];
  s.Length = static_cast<uint8_t>(n);
  return s;
}

// A text argument of any length, UTF-8, not terminated.
struct TLongString {
  const char* Chars = nullptr;
  size_t Length = 0;

  std::string_view View() const {
    return Chars ? std::string_view(Chars, Length) : std::string_view();
  }
};

extern "C" {

// Document management (wkhistory91): all documents of the firm and client.
using TDisplayModalForm = void (*)(QWidget* appHandle, const TShortString* firm,
                                   const TShortString* mandant, const TShortString* helpFile,
                                   const TShortString* headerForm, const TShortString* footerForm,
                                   const TShortString* callerCode);
// Document management of one address; kind is 'D', 'K' or 'P'.
using TDisplayModalFormDKP = void (*)(QWidget* appHandle, const TShortString* firm,
                                      const TShortString* mandant, char kind,
                                      const TShortString* account, const TShortString* headerForm,
                                      const TShortString* footerForm, const TShortString* helpFile,
                                      const TShortString* callerCode);

// Mail (wkcomlib): hands a mail to the desktop's mail program. reserved2, reserved3 are null,
// reserved6, reserved7 empty; attachments holds highIndex + 1 full paths; flag is 1; owner the
// caller's window. 0 when the mail was handed over.
using TSendMailMAPI = int32_t (*)(const TLongString* recipient, const TLongString* reserved2,
                                  const TLongString* reserved3, const TLongString* subject,
                                  const TLongString* body, const TLongString* reserved6,
                                  const TLongString* reserved7, const TLongString* attachments,
                                  int32_t highIndex, int32_t flag, QWidget* owner);

// Wholesaler exchange (wkugl91); orderList holds order numbers separated by line breaks.
using TDisplayModalFormUGL = void (*)(QWidget* appHandle, const TShortString* firm,
                                      const TShortString* mandant, const TShortString* helpFile,
                                      const TShortString* callerCode,
                                      const TShortString* orderList);

// Portal interface (wkmareon91, not part of the suite).
using TCreateMareonForm = void (*)(QWidget* mainWnd, QWidget* appHandle, const TShortString* firm,
                                   const TShortString* reserved, const TShortString* mandant,
                                   const TShortString* helpFile, int32_t reservedInt1,
                                   int32_t reservedInt2, const TShortString* callerCode);
using TDestroyMareonForm = void (*)();

// Outlook contact exchange (wkoutl91): kind 'D'/'K'/'P', mode '6'/'7', direction 'E'/'I'.
using TCreateOutlookForm = void (*)(QWidget* mainWnd, QWidget* appHandle, char kind, char mode,
                                    char direction, const TShortString* firm,
                                    const TShortString* reserved, const TShortString* mandant,
                                    const TShortString* helpFile, int32_t reservedInt1,
                                    int32_t reservedInt2, const TShortString* callerCode);
using TDestroyOutlookForm = void (*)();

// Accounting export (wkdatev91), called by the receipts book. entryList: "E17;A203;...";
// the dates are day numbers counted from 30.12.1899.
using TStartDatevExport = void (*)(QWidget* wnd, const TShortString* firm,
                                   const TShortString* mandant, const TLongString* helpFile,
                                   const TLongString* callerCode, const TLongString* entryList,
                                   double dateFrom, double dateTo);

// Price-sheet bridge (wkefb91), called by the calculation editor: the sums are 20 numbers joined
// by ";" in the program's number format; erstePos is the project's first chain position, level
// its calculation level 1..3.
using TDisplayModalFormEFB = void (*)(QWidget* appHandle, const TShortString* firm,
                                      const TShortString* mandant, const TShortString* callerCode,
                                      const TLongString* sums, const TLongString* kommNr,
                                      const TLongString* kommNrBez, int32_t erstePos,
                                      int32_t level);
// The price sheets (wkefb100), called by the bridge; reserved is not read, the project ids are
// 0 and the sheets' data come from the exchange files the bridge wrote.
using TDisplayEFBForm = void (*)(void* reserved, QWidget* appHandle, int32_t projektId,
                                 int32_t fktId, const TShortString* helpFile,
                                 const TShortString* callerCode);

// System information (wkAbout): shows the about box modally.
using TOpenAbout = void (*)(QWidget* owner, const char16_t* programName,
                            const char16_t* mainVersion, const char16_t* buildVersion,
                            const char16_t* versionDate, const char16_t* dataFiles,
                            const char16_t* loginName, const char16_t* shortSign,
                            const char16_t* mandant, const char16_t* firm,
                            const char16_t* loginTime, const char16_t* copyright,
                            const char16_t* databasePath, const char16_t* sqlUser,
                            const char16_t* sqlPassword, const char16_t* sqlServer,
                            const char16_t* sqlDatabase, bool sqlWindowsAuthentication);

}  // extern "C"
