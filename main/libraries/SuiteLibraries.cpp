#include "SuiteLibraries.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QWidget>
#include <exception>
#include <optional>
#include <string>

#include "DLLLoadError.h"
#include "MessageService.h"
#include "SystemUtils.h"
#include "WaitCursor.h"
#include "foundation/modules/ModuleIds.h"

namespace {

const QString kCaption = QStringLiteral("Werkora");

// The caller codes the libraries receive.
constexpr char kDocumentsCaller[] = "H79";
constexpr char kExchangeCaller[] = "H91";
constexpr char kMareonCaller[] = "H78";
constexpr char kDatevCaller[] = "H77";

constexpr char kOrderButtonName[] = "TB_BestellenUGL";

// The document management may not run beside the post-calculation (module 11).
void ShowPostCalculationActive() {
  CurrentMessageService().Show(MessageKind::Information, kCaption,
                               QStringLiteral("Die Nachkalkulation ist aktiv.\n"
                                              "Beenden Sie bitte die Nachkalkulation,\n"
                                              "um die Dokumentenverwaltung zu starten"));
}

TShortString Short(const QString& text) {
  return MakeShortString(text.toStdString());
}

// Hourglass and disabled main window for the time of a library call; both come back however the
// call ends. Waiting events are handled on both sides so that the change shows at once.
class TLibraryWindowGuard {
 public:
  explicit TLibraryWindowGuard(QWidget* window) : window_(window), wait_(std::in_place) {
    if (window_) window_->setEnabled(false);
    QCoreApplication::processEvents();
  }
  ~TLibraryWindowGuard() {
    // The library may have closed the window meanwhile; QPointer knows.
    if (window_) window_->setEnabled(true);
    wait_.reset();
    QCoreApplication::processEvents();
  }
  TLibraryWindowGuard(const TLibraryWindowGuard&) = delete;
  TLibraryWindowGuard& operator=(const TLibraryWindowGuard&) = delete;

 private:
  QPointer<QWidget> window_;
  std::optional<WaitCursor> wait_;
};

// Sets the current folder back to the root folder when the call is over, also when it raises.
class TFolderReset {
 public:
  explicit TFolderReset(QString root) : root_(std::move(root)) {}
  ~TFolderReset() {
    if (!root_.isEmpty()) QDir::setCurrent(root_);
  }
  TFolderReset(const TFolderReset&) = delete;
  TFolderReset& operator=(const TFolderReset&) = delete;

 private:
  QString root_;
};

const char16_t* Wide(const QString& text) {
  return reinterpret_cast<const char16_t*>(text.utf16());
}

}  // namespace

TSuiteLibraries::TSuiteLibraries(TMainWindowHost& host) : host_(host) {}

std::vector<void*> TSuiteLibraries::LoadEntries(TSharedLibrary& library, const char* windowsName,
                                                std::initializer_list<const char*> names) {
  const QString path = FindLibraryFile(host_.Values().RootDir, QString::fromLatin1(windowsName));
  if (path.isEmpty() || !library.Open(path)) return {};
  std::vector<void*> entries;
  for (const char* name : names) {
    void* entry = library.Symbol(name);
    if (!entry) {
      library.Close();
      return {};
    }
    entries.push_back(entry);
  }
  return entries;
}

void TSuiteLibraries::LoadHistoryLibrary() {
  if (history_.IsOpen()) return;
  host_.SetEntryEnabled(TMainEntry::DocumentsButton, false);
  host_.SetEntryEnabled(TMainEntry::DocumentsMenu, false);
  documentLibraryReady_ = false;
  const auto entries =
      LoadEntries(history_, kHistoryLibrary, {"DisplayModalForm", "DisplayModalFormDKP"});
  if (entries.empty()) return;
  displayModalForm_ = reinterpret_cast<TDisplayModalForm>(entries[0]);
  displayModalFormDKP_ = reinterpret_cast<TDisplayModalFormDKP>(entries[1]);
  documentLibraryReady_ = true;
  host_.SetEntryEnabled(TMainEntry::DocumentsButton, true);
  host_.SetEntryEnabled(TMainEntry::DocumentsMenu, true);
}

void TSuiteLibraries::LoadUGLLibrary() {
  if (ugl_.IsOpen()) return;
  const auto entries = LoadEntries(ugl_, kUGLLibrary, {"DisplayModalFormUGL"});
  if (!entries.empty()) displayModalFormUGL_ = reinterpret_cast<TDisplayModalFormUGL>(entries[0]);
}

void TSuiteLibraries::LoadMareonLibrary() {
  if (mareon_.IsOpen()) return;
  const auto entries =
      LoadEntries(mareon_, kMareonLibrary, {"CreateMareonForm", "DestroyMareonForm"});
  if (entries.empty()) return;
  createMareonForm_ = reinterpret_cast<TCreateMareonForm>(entries[0]);
  destroyMareonForm_ = reinterpret_cast<TDestroyMareonForm>(entries[1]);
}

void TSuiteLibraries::LoadOutlookLibrary() {
  if (outlook_.IsOpen()) return;
  const auto entries =
      LoadEntries(outlook_, kOutlookLibrary, {"CreateOutlookForm", "DestroyOutlookForm"});
  if (entries.empty()) return;
  createOutlookForm_ = reinterpret_cast<TCreateOutlookForm>(entries[0]);
  // Taken so that a library without it counts as not loaded; nothing calls it.
  destroyOutlookForm_ = reinterpret_cast<TDestroyOutlookForm>(entries[1]);
}

void TSuiteLibraries::LoadLibrariesAfterLogin() {
  if (host_.EntryUsable(TMainEntry::DocumentsButton)) LoadHistoryLibrary();
  if (host_.EntryUsable(TMainEntry::UGL)) LoadUGLLibrary();
  if (host_.EntryUsable(TMainEntry::Mareon)) LoadMareonLibrary();
  if (host_.EntryUsable(TMainEntry::OutlookExchange)) LoadOutlookLibrary();
}

bool TSuiteLibraries::LoadDatevLibrary() {
  if (startDatevExport_) return true;
  const QString fileName = LibraryFileName(QString::fromLatin1(kDatevLibrary));
  // A library loaded for an earlier receipts book window is still loaded: take its entry again.
  if (!datev_.IsOpen()) {
    const QString path =
        FindLibraryFile(host_.Values().RootDir, QString::fromLatin1(kDatevLibrary));
    if (path.isEmpty()) {
      ShowError(QStringLiteral("Die Datev-Schnittstelle konnte nicht gefunden werden.\n"
                               "Dateiname: ") +
                fileName);
      return false;
    }
    if (!datev_.Open(path)) {
      ShowError(QString::fromStdString(EDLLLoadError(fileName).what()));
      return false;
    }
  }
  startDatevExport_ = datev_.EntryPoint<TStartDatevExport>("startDatevExport");
  if (!startDatevExport_) {
    datev_.Close();
    ShowError(QString::fromStdString(EDLLLoadError(fileName).what()));
    return false;
  }
  return true;
}

void TSuiteLibraries::ForgetDatevLibrary() {
  startDatevExport_ = nullptr;
}

bool TSuiteLibraries::CallDatevExport(QWidget* window, const QString& entryList, const QDate& from,
                                      const QDate& to) {
  if (!startDatevExport_) {
    ShowError(QStringLiteral("Die Datev-Schnittstelle konnte nicht geladen werden."));
    return false;
  }
  const TMainWindowValues v = host_.Values();
  TFolderReset reset(v.RootDir);
  const TShortString firm = Short(v.FirmNo), mandant = Short(v.ClientName);
  // The long texts are not cut to 255 bytes: the entry list of a year is far longer.
  const std::string help = v.HelpFile.toStdString(), list = entryList.toStdString();
  const TLongString helpFile{help.data(), help.size()},
      caller{kDatevCaller, sizeof kDatevCaller - 1}, entries{list.data(), list.size()};
  const QDate dayZero(1899, 12, 30);
  startDatevExport_(window, &firm, &mandant, &helpFile, &caller, &entries,
                    double(dayZero.daysTo(from)), double(dayZero.daysTo(to)));
  QCoreApplication::processEvents();
  return true;
}

void TSuiteLibraries::ShowError(const QString& text) {
  CurrentMessageService().Show(MessageKind::Error, kCaption, text);
}

void TSuiteLibraries::OpenDocumentManagement() {
  if (host_.IsModuleOpen(module_ids::WKBelegBook)) {
    ShowPostCalculationActive();
    return;
  }
  const TMainWindowValues v = host_.Values();
  TFolderReset reset(v.RootDir);
  if (!documentLibraryReady_) return;
  const TShortString firm = Short(v.FirmNo), mandant = Short(v.ClientName),
                     helpFile = Short(v.HelpFile), header = Short(v.KopfForm),
                     footer = Short(v.FussForm), caller = MakeShortString(kDocumentsCaller);
  TLibraryWindowGuard guard(host_.MainWindow());
  displayModalForm_(host_.MainWindow(), &firm, &mandant, &helpFile, &header, &footer, &caller);
}

bool TSuiteLibraries::ShowAccountDocuments(char kind, const QString& account) {
  if (!documentLibraryReady_) return false;
  if (host_.IsModuleOpen(module_ids::WKBelegBook)) {
    ShowPostCalculationActive();
    return false;
  }
  const TMainWindowValues v = host_.Values();
  const TShortString firm = Short(v.FirmNo), mandant = Short(v.ClientName),
                     accountText = Short(account), header = Short(v.KopfForm),
                     footer = Short(v.FussForm), helpFile = Short(v.HelpFile),
                     caller = MakeShortString(kDocumentsCaller);
  TLibraryWindowGuard guard(host_.MainWindow());
  displayModalFormDKP_(host_.MainWindow(), &firm, &mandant, kind, &accountText, &header, &footer,
                       &helpFile, &caller);
  return true;
}

void TSuiteLibraries::miUGLClick(const QString& senderName) {
  QString orders;
  if (senderName.compare(QLatin1String(kOrderButtonName), Qt::CaseInsensitive) == 0)
    orders = host_.PendingUGLOrders();
  host_.SetPendingUGLOrders(QString());
  if (!displayModalFormUGL_) {
    ShowError(QStringLiteral("Die UGL-Schnittstelle konnte nicht geladen werden."));
    return;
  }
  TFolderReset reset(host_.Values().RootDir);
  if (!host_.EntryUsable(TMainEntry::UGL)) return;
  const TMainWindowValues v = host_.Values();
  const TShortString firm = Short(v.FirmNo), mandant = Short(v.ClientName),
                     helpFile = Short(v.HelpFile), caller = MakeShortString(kExchangeCaller),
                     orderList = Short(orders);
  TLibraryWindowGuard guard(host_.MainWindow());
  displayModalFormUGL_(host_.MainWindow(), &firm, &mandant, &helpFile, &caller, &orderList);
}

void TSuiteLibraries::OpenMareon() {
  if (!createMareonForm_) {
    ShowError(QStringLiteral("Die Mareon-Schnittstelle konnte nicht geladen werden."));
    return;
  }
  TFolderReset reset(host_.Values().RootDir);
  if (!host_.EntryUsable(TMainEntry::Mareon)) return;
  const TMainWindowValues v = host_.Values();
  const TShortString firm = Short(v.FirmNo), reserved, mandant = Short(v.ClientName),
                     helpFile = Short(v.HelpFile), caller = MakeShortString(kMareonCaller);
  QWidget* window = host_.MainWindow();
  TLibraryWindowGuard guard(window);
  createMareonForm_(window, window, &firm, &reserved, &mandant, &helpFile, 0, 0, &caller);
}

void TSuiteLibraries::OpenOutlookExchange(char kind, char mode, char direction) {
  if (!createOutlookForm_) {
    ShowError(QStringLiteral("Die Outlook-Schnittstelle konnte nicht geladen werden."));
    return;
  }
  TFolderReset reset(host_.Values().RootDir);
  if (!host_.EntryUsable(TMainEntry::OutlookExchange)) return;
  const TMainWindowValues v = host_.Values();
  const TShortString firm = Short(v.FirmNo), reserved, mandant = Short(v.ClientName),
                     helpFile = Short(v.HelpFile), caller = MakeShortString(kExchangeCaller);
  QWidget* window = host_.MainWindow();
  TLibraryWindowGuard guard(window);
  createOutlookForm_(window, window, kind, mode, direction, &firm, &reserved, &mandant, &helpFile,
                     0, 0, &caller);
}

void TSuiteLibraries::DestroyMareonForm() {
  if (destroyMareonForm_) destroyMareonForm_();
}

QString TSuiteLibraries::AboutProgramName() {
  return QStringLiteral("Werkora® Divuzuvu");
}
QString TSuiteLibraries::AboutMainVersion() {
  return QStringLiteral("9.1");
}
QString TSuiteLibraries::AboutVersionDate() {
  return QStringLiteral("01.03.2025");
}
QString TSuiteLibraries::AboutCopyright() {
  return QStringLiteral("© 2025 Torvanel. Alle Rechte vorbehalten.");
}

void TSuiteLibraries::OpenSystemInformation() {
  const TMainWindowValues v = host_.Values();
  const QString fileName = LibraryFileName(QString::fromLatin1(kAboutLibrary));
  // Found whatever its letter case; a missing file is reported by the load itself.
  QString path = FindLibraryFile(v.RootDir, QString::fromLatin1(kAboutLibrary));
  if (path.isEmpty()) path = QDir(v.RootDir).absoluteFilePath(fileName);
  TSharedLibrary library;
  if (!library.Open(path)) throw EDLLLoadError(fileName);
  const auto openAbout = library.EntryPoint<TOpenAbout>("OpenAbout");
  if (!openAbout) {
    library.Close();
    throw EDLLLoadError(fileName);
  }

  const QString programName = AboutProgramName(), mainVersion = AboutMainVersion(),
                build = v.ProgramBuild, versionDate = AboutVersionDate(),
                loginTime = v.LoginTime.isValid()
                                ? v.LoginTime.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
                                : QString(),
                copyright = AboutCopyright();
  QString failure;
  bool failed = false;
  {
    TLibraryWindowGuard guard(host_.MainWindow());
    // The exception object may belong to the library, which is unloaded below: only its text
    // leaves this block.
    try {
      openAbout(host_.MainWindow(), Wide(programName), Wide(mainVersion), Wide(build),
                Wide(versionDate), Wide(v.DataPath), Wide(v.UserName), Wide(v.UserSign),
                Wide(v.ClientName), Wide(v.FirmNo), Wide(loginTime), Wide(copyright),
                Wide(v.DataPath), nullptr, nullptr, nullptr, nullptr, false);
    } catch (const std::exception& e) {
      failed = true;
      failure = QString::fromUtf8(e.what());
    } catch (...) {
      failed = true;
      failure = fileName + QStringLiteral(": unbekannter Fehler");
    }
  }
  if (failed) {
    library.Close();
    throw ELibraryCallError(failure.toStdString());
  }
}
