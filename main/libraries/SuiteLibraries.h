// TSuiteLibraries: the suite's libraries as the main window loads and calls them (document
// management, wholesaler exchange, portal interface, Outlook exchange, accounting export, system
// information). The main window owns one and forwards its menu, toolbar and module calls to it.
//
// Loading: each library is looked for in the root folder of the host's values (LibraryFileName,
// FindLibraryFile) and loaded by its absolute path. A library that is missing, cannot be loaded or
// lacks one of its entry points counts as not loaded, and nothing of it stays loaded; loading
// shows no message (except the accounting export, which is loaded on demand). A loaded library
// stays loaded until the process ends; its loader then does nothing.
//
// Calls: while a library window is open the main window is disabled and shows the hourglass; both
// are restored when the call returns, also when it raises. An exception of a library leaves the
// call as the library raised it (the library stays loaded, so the exception stays valid); the
// main window shows it. After the calls of the menu entries the current folder is the root
// folder again, whatever the library did with it.
//
// Main thread only; messages go through the message service.
#pragma once

#include <QDate>
#include <QString>
#include <initializer_list>
#include <vector>

#include "LibraryEntryPoints.h"
#include "MainWindowHost.h"
#include "SharedLibrary.h"

class TSuiteLibraries {
 public:
  // The libraries' file names as the system names them (see LibraryFileName).
  static constexpr char kHistoryLibrary[] = "wkhistory91.dll";
  static constexpr char kUGLLibrary[] = "wkugl91.dll";
  static constexpr char kMareonLibrary[] = "wkmareon91.dll";
  static constexpr char kOutlookLibrary[] = "wkoutl91.dll";
  static constexpr char kDatevLibrary[] = "wkdatev91.dll";
  static constexpr char kAboutLibrary[] = "wkAbout.dll";

  explicit TSuiteLibraries(TMainWindowHost& host);
  TSuiteLibraries(const TSuiteLibraries&) = delete;
  TSuiteLibraries& operator=(const TSuiteLibraries&) = delete;

  // ---- Loaders
  // Disables the button "Dokumen&te" and the entry "Dokumente"; when the library loads with both
  // entry points, DocumentLibraryReady becomes true and both are enabled again.
  void LoadHistoryLibrary();
  void LoadUGLLibrary();
  void LoadMareonLibrary();
  void LoadOutlookLibrary();
  // The libraries after the login, each only when its entry is usable once the rights are applied:
  // document management ("Dokumen&te"), wholesaler exchange ("UGL"), portal interface ("&Mareon"),
  // Outlook exchange ("Outlook Datenaustausch").
  void LoadLibrariesAfterLogin();
  // The accounting export for the receipts book, which then calls StartDatevExport itself. True
  // when it is loaded (a library held already is reused). A missing file shows "Die
  // Datev-Schnittstelle konnte nicht gefunden werden." and the file name; a file that cannot be
  // loaded or lacks the entry point shows the load error; both answer false.
  bool LoadDatevLibrary();
  TStartDatevExport StartDatevExport() const { return startDatevExport_; }
  // The receipts book window is closed: the entry point is forgotten (the library stays loaded);
  // the next LoadDatevLibrary takes it again.
  void ForgetDatevLibrary();
  // The receipts book's call of startDatevExport held by LoadDatevLibrary: window, firm digit,
  // client name, help file, the accounting export's caller code, the entry list and the period as
  // day numbers. Without an entry point held it shows "Die Datev-Schnittstelle konnte nicht
  // geladen werden." and answers false. Pending events are handled after the call, and the
  // current folder is the root folder again.
  bool CallDatevExport(QWidget* window, const QString& entryList, const QDate& from,
                       const QDate& to);

  bool DocumentLibraryReady() const { return documentLibraryReady_; }
  bool UGLLoaded() const { return displayModalFormUGL_ != nullptr; }
  bool MareonLoaded() const { return createMareonForm_ != nullptr; }
  bool OutlookLoaded() const { return createOutlookForm_ != nullptr; }

  // ---- Calls
  // Toolbar "Dokumen&te", menu "Dokumente": refused with a message while the post-calculation
  // (module 11) is open; the document management when its library is ready.
  void OpenDocumentManagement();
  // The documents of one address (kind 'D', 'K' or 'P'), for the address window. False without a
  // call when the library is not ready or the post-calculation is open. Leaves the current folder
  // as the library left it.
  bool ShowAccountDocuments(char kind, const QString& account);
  // Menu "UGL" and the purchase order window's button: the pending orders go with the call only
  // when senderName is that button's ("TB_BestellenUGL", any case); every call empties them.
  // Without the library: "Die UGL-Schnittstelle konnte nicht geladen werden.". The library is
  // called only while the entry "UGL" is usable.
  void miUGLClick(const QString& senderName);
  // Menu "&Mareon"; as miUGLClick with its own message and entry.
  void OpenMareon();
  // Menu "Export nach Outlook" ('D', '6', 'E'), "Import aus Outlook" ('D', '6', 'I') and the
  // address window; as miUGLClick with its own message and the entry "Outlook Datenaustausch".
  void OpenOutlookExchange(char kind, char mode, char direction);
  // The main window is destroyed: the portal interface frees its window (when loaded).
  void DestroyMareonForm();
  // Menu "Inf&o": loads the system information library anew (never testing for the file first)
  // and shows its about box. Raises EDLLLoadError when it cannot be loaded or lacks OpenAbout
  // (then nothing stays loaded of this load). An error of the call unloads this load again and is
  // raised as ELibraryCallError; after a successful call the library stays loaded. Leaves the
  // current folder as the library left it.
  void OpenSystemInformation();

  // The texts the about box gets besides the host's values.
  static QString AboutProgramName();
  static QString AboutMainVersion();
  static QString AboutVersionDate();
  static QString AboutCopyright();

 private:
  // The named entry points of the library, in order, after loading it into library; empty, with
  // nothing loaded, when the file is missing, cannot be loaded or lacks one of them.
  std::vector<void*> LoadEntries(TSharedLibrary& library, const char* windowsName,
                                 std::initializer_list<const char*> names);
  void ShowError(const QString& text);

  TMainWindowHost& host_;
  TSharedLibrary history_, ugl_, mareon_, outlook_, datev_;
  bool documentLibraryReady_ = false;
  TDisplayModalForm displayModalForm_ = nullptr;
  TDisplayModalFormDKP displayModalFormDKP_ = nullptr;
  TDisplayModalFormUGL displayModalFormUGL_ = nullptr;
  TCreateMareonForm createMareonForm_ = nullptr;
  TDestroyMareonForm destroyMareonForm_ = nullptr;
  TCreateOutlookForm createOutlookForm_ = nullptr;
  TDestroyOutlookForm destroyOutlookForm_ = nullptr;
  TStartDatevExport startDatevExport_ = nullptr;
};
