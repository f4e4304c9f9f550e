// The document management library's entry points: all documents of the firm, or those of one
// customer, supplier or employee, in a window modal to the caller.
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMimeDatabase>
#include <QUrl>

#include "BTRVQtHooks.h"
#include "DesktopEntries.h"
#include "DesktopFileManager.h"
#include "DesktopFiles.h"
#include "DocumentCheck.h"
#include "LibraryEntryPoints.h"
#include "MessageService.h"
#include "OpenWithDialog.h"
#include "archive/core/DocumentData.h"
#include "archive/forms/DokumentenForm.h"
#include "archive/forms/ExternalRun.h"
#include "archive/forms/FKTSearch.h"
#include "common/core/LibHelpers.h"

namespace {

// One set of library-wide values for the whole library, as the frame asks.
libframe::TLibraryValues& Values() {
  // Built at the first call and kept until the program ends, so what one window sets here, such as
  // RootDir, is still there when the next one opens.
  static libframe::TLibraryValues values;
  return values;
}

bool hooksInstalled = false;

// The length comes from the view, so no terminating zero is needed. A null pointer counts as an
// empty text.
QString Text(const TShortString* s) {
  if (s == nullptr) return {};
  return QString::fromUtf8(s->View().data(), qsizetype(s->View().size()));
}

// Both entry points end here. The data is opened first, then the services are filled with
// callbacks, and the window runs its modal loop. Since data is declared before window, it is
// destroyed after it.
void Show(QWidget* appHandle, const QString& firm, const QString& mandant, const QString& header,
          const QString& footer, const QString& kind, const QString& account) {
  // The hooks go in once per process, before the first table is opened.
  if (!hooksInstalled) {
    InstallBTRVQtHooks();
    hooksInstalled = true;
  }
  const QString programFolder = QCoreApplication::applicationDirPath() + u'/';
  libframe::TLibraryValues& values = Values();
  // The data root follows the working directory, while the schema and mail library are looked for
  // beside the program; the two may differ.
  values.RootDir = QDir::currentPath() + u'/';
  archive::TDocumentData data(values, CurrentMessageService(), programFolder + "schema/");
  data.OpenDataSet(firm, mandant);  // the window opens with what could be opened
  archive::TDokumentenServices services;
  services.messages = &CurrentMessageService();
  // The parent is looked up at the moment of the call, so the run belongs to whichever modal
  // window is on top by then.
  services.OpenAndWait = [](const QString& file) {
    return archive::RunExternal(QApplication::activeModalWidget(), file, CurrentMessageService());
  };
  services.DefaultProgram = [](const QString& file) {
    return desktop::DefaultEntryId(QMimeDatabase().mimeTypeForFile(file).name());
  };
  // The selection is read after exec() returns but while the chooser still exists.
  services.ChooseProject = [](QWidget* parent, TBTRVTable& fkt) {
    archive::TFKTSearch_Form chooser(parent, fkt);
    chooser.exec();
    return chooser.GetSelectedProject();
  };
  services.ShowProperties = [](const QString& file) {
    TDesktopFileManager files;
    return desktop::ShowFileProperties(file, files);
  };
  // The check comes before the desktop is asked. A refusal shows the check's own message and gives
  // false; otherwise the name that the check returned is opened, not the one passed in.
  services.OpenFile = [](const QString& file) {
    const desktop::DocumentOpenCheck check = desktop::CheckDocumentToOpen(file);
    if (check.decision != desktop::DocumentOpening::Open) {
      CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Fehler"), check.message);
      return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(check.fileName));
  };
  services.OpenWith = [](QWidget* parent, const QString& file) {
    return desktop::OpenWithDialog(file, parent, CurrentMessageService());
  };
  services.ChooseFile = archive::ChooseFileByDialog;
  services.mailFolder = programFolder;
  const QString settings = libframe::ShellFolder(5) + QStringLiteral("Werkora/");
  // When the folder cannot be had, positionFile keeps its initial value and the window opens all
  // the same.
  if (libframe::ForceFolder(settings)) services.positionFile = settings + "WKHistory.ini";
  // The services are moved into the window, so they must be complete by this line.
  archive::TDokumentenverwaltung window(appHandle, data, std::move(services));
  window.SetHeaderFooter(header, footer);
  // An account without one of these three kinds, or a kind without an account, leaves the register
  // unfiltered. The filter is set before Start().
  if ((kind == u"D" || kind == u"K" || kind == u"P") && !account.isEmpty())
    window.SetAccountFilter(kind, account);
  window.Start();
  window.exec();
}

}  // namespace

// Passes neither kind nor account, so this window opens without an account filter. Only the first
// character of firm is used.
extern "C" __attribute__((visibility("default"))) void DisplayModalForm(
    QWidget* appHandle, const TShortString* firm, const TShortString* mandant,
    const TShortString* /*helpFile*/, const TShortString* headerForm,
    const TShortString* footerForm, const TShortString* /*callerCode*/) {
  Show(appHandle, Text(firm).left(1), Text(mandant), Text(headerForm), Text(footerForm), {}, {});
}

// The kind arrives as a single character and becomes a one-letter string for the comparison in
// Show; a null account is treated as an empty one.
extern "C" __attribute__((visibility("default"))) void DisplayModalFormDKP(
    QWidget* appHandle, const TShortString* firm, const TShortString* mandant, char kind,
    const TShortString* account, const TShortString* headerForm, const TShortString* footerForm,
    const TShortString* /*helpFile*/, const TShortString* /*callerCode*/) {
  Show(appHandle, Text(firm).left(1), Text(mandant), Text(headerForm), Text(footerForm),
       QString(QChar(kind)), Text(account));
}
