// Stand-in for the suite's libraries: every entry point records its arguments and the state of
// the caller's window, then does what the environment asks (see TestLibraryRecord.h).
#include <QApplication>
#include <QDir>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "LibraryEntryPoints.h"
#include "TestLibraryRecord.h"

namespace {

// An exception type of the library's own, as a real library would raise.
class TTestLibraryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The record and the counter belong to the loaded copy of the file, so copies under different
// names keep separate records, and a copy that is unloaded and loaded again starts at zero.
TTestLibraryCall gLast;
int gCalls = 0;

// A null pointer is recorded as "<null>", so that a test can tell it from an empty string, which
// gives "".
std::string Text(const TShortString* s) {
  return s ? std::string(s->View()) : "<null>";
}
std::string Text(const TLongString* s) {
  return s ? std::string(s->View()) : "<null>";
}
std::string Text(char c) {
  return std::string(1, c);
}
// snprintf, not std::to_string: that one would give the library a unique symbol, and the
// platform never unloads a library with one.
std::string Text(int32_t n) {
  // 16 bytes are enough: the longest value, -2147483648, takes 11 characters and the final NUL.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(n));
  return buffer;
}
std::string Text(double d) {
  char buffer[64];
  // %g keeps six significant digits: 45658 is recorded as "45658", but 1234567 would come out as
  // "1.23457e+06".
  std::snprintf(buffer, sizeof buffer, "%g", d);
  return buffer;
}
std::string Text(const char16_t* s) {
  if (!s) return "<null>";
  return QString::fromUtf16(s).toStdString();
}
// Pointers convert to bool implicitly, so a pointer type without an overload of its own would land
// here and be recorded as "true" or "false" instead of failing to compile.
std::string Text(bool b) {
  return b ? "true" : "false";
}

template <typename... A>
void Record(const char* entry, QWidget* window, QWidget* second, A... args) {
  // Starting from an empty record keeps values of the previous call, such as its second window,
  // from showing up in this one.
  gLast = TTestLibraryCall();
  gLast.Entry = entry;
  // The braces evaluate the pack from left to right, so Args has the order in which the entry
  // point passes its arguments on.
  gLast.Args = {Text(args)...};
  gLast.Window = window;
  gLast.SecondWindow = second;
  // Calls without a window (the two Destroy entry points) report it as enabled.
  gLast.WindowEnabled = window ? window->isEnabled() : true;
  const QCursor* cursor = QApplication::overrideCursor();
  gLast.WaitCursor = cursor && cursor->shape() == Qt::WaitCursor;
  // The count comes from gCalls because gLast has just been reset. The first call records 1; a
  // record with 0 means that no entry point was called.
  gLast.Calls = ++gCalls;
  // The folder changes after the recording but before the exception, so with both variables set
  // the caller gets an error and a changed folder together.
  if (const char* dir = std::getenv("WERKORA_TESTLIB_CHDIR"))
    QDir::setCurrent(QString::fromLocal8Bit(dir));
  // Only the presence of the variable counts; even the value "0" makes the call throw.
  if (std::getenv("WERKORA_TESTLIB_THROW")) throw TTestLibraryError("Fehler in der Testbibliothek");
}

}  // namespace

extern "C" {

// C linkage keeps the name unmangled, which the tests' lookup with dlsym needs. The address stays
// the same for all calls, so a later call changes what an earlier reader still refers to.
const TTestLibraryCall* TestLibraryLastCall() {
  return &gLast;
}

void DisplayModalForm(QWidget* appHandle, const TShortString* firm, const TShortString* mandant,
                      const TShortString* helpFile, const TShortString* headerForm,
                      const TShortString* footerForm, const TShortString* callerCode) {
  Record("DisplayModalForm", appHandle, nullptr, firm, mandant, helpFile, headerForm, footerForm,
         callerCode);
}

// The order differs from DisplayModalForm: the help file comes after the two form names here, and
// before them there.
void DisplayModalFormDKP(QWidget* appHandle, const TShortString* firm, const TShortString* mandant,
                         char kind, const TShortString* account, const TShortString* headerForm,
                         const TShortString* footerForm, const TShortString* helpFile,
                         const TShortString* callerCode) {
  Record("DisplayModalFormDKP", appHandle, nullptr, firm, mandant, kind, account, headerForm,
         footerForm, helpFile, callerCode);
}

void DisplayModalFormUGL(QWidget* appHandle, const TShortString* firm, const TShortString* mandant,
                         const TShortString* helpFile, const TShortString* callerCode,
                         const TShortString* orderList) {
  Record("DisplayModalFormUGL", appHandle, nullptr, firm, mandant, helpFile, callerCode, orderList);
}

// Both windows go into the record's window fields; the reserved arguments are recorded like the
// others, so Args begins with firm, reserved, mandant.
void CreateMareonForm(QWidget* mainWnd, QWidget* appHandle, const TShortString* firm,
                      const TShortString* reserved, const TShortString* mandant,
                      const TShortString* helpFile, int32_t reservedInt1, int32_t reservedInt2,
                      const TShortString* callerCode) {
  Record("CreateMareonForm", mainWnd, appHandle, firm, reserved, mandant, helpFile, reservedInt1,
         reservedInt2, callerCode);
}

void DestroyMareonForm() {
  Record("DestroyMareonForm", nullptr, nullptr);
}

void CreateOutlookForm(QWidget* mainWnd, QWidget* appHandle, char kind, char mode, char direction,
                       const TShortString* firm, const TShortString* reserved,
                       const TShortString* mandant, const TShortString* helpFile,
                       int32_t reservedInt1, int32_t reservedInt2, const TShortString* callerCode) {
  Record("CreateOutlookForm", mainWnd, appHandle, kind, mode, direction, firm, reserved, mandant,
         helpFile, reservedInt1, reservedInt2, callerCode);
}

void DestroyOutlookForm() {
  Record("DestroyOutlookForm", nullptr, nullptr);
}

void startDatevExport(QWidget* wnd, const TShortString* firm, const TShortString* mandant,
                      const TLongString* helpFile, const TLongString* callerCode,
                      const TLongString* entryList, double dateFrom, double dateTo) {
  Record("startDatevExport", wnd, nullptr, firm, mandant, helpFile, callerCode, entryList, dateFrom,
         dateTo);
}

void OpenAbout(QWidget* owner, const char16_t* programName, const char16_t* mainVersion,
               const char16_t* buildVersion, const char16_t* versionDate, const char16_t* dataFiles,
               const char16_t* loginName, const char16_t* shortSign, const char16_t* mandant,
               const char16_t* firm, const char16_t* loginTime, const char16_t* copyright,
               const char16_t* databasePath, const char16_t* sqlUser, const char16_t* sqlPassword,
               const char16_t* sqlServer, const char16_t* sqlDatabase,
               bool sqlWindowsAuthentication) {
  Record("OpenAbout", owner, nullptr, programName, mainVersion, buildVersion, versionDate,
         dataFiles, loginName, shortSign, mandant, firm, loginTime, copyright, databasePath,
         sqlUser, sqlPassword, sqlServer, sqlDatabase, sqlWindowsAuthentication);
}

}  // extern "C"
