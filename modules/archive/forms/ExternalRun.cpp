#include "archive/forms/ExternalRun.h"

#include <QEventLoop>
#include <QMimeDatabase>
#include <QProcess>
#include <QPushButton>
#include <QWidget>

#include "DesktopEntries.h"
#include "DocumentCheck.h"
#include "MessageService.h"
#include "archive/forms/WaitWindow.h"

namespace archive {

namespace {

const QString kWaitCaption = QStringLiteral("Externe Dokumentenbearbeitung (Windows Modus)");

}  // namespace

bool RunExternal(QWidget* window, const QString& file, MessageService& messages) {
  const QString caption = QStringLiteral("Fehler");
  const desktop::DocumentOpenCheck check = desktop::CheckDocumentToOpen(file);
  if (check.decision != desktop::DocumentOpening::Open) {
    messages.Show(MessageKind::Error, caption, check.message);
    return false;
  }
  const QMimeType type = QMimeDatabase().mimeTypeForFile(check.fileName);
  const auto entry = desktop::FindDesktopEntry(desktop::DefaultEntryId(type.name()));
  QStringList args = entry ? desktop::ExecArguments(*entry, check.fileName) : QStringList();
  if (args.isEmpty()) {
    messages.Show(MessageKind::Error, caption,
                  "Datei \"" + check.fileName + "\": (Zugehörige Applikation unbekannt)");
    return false;
  }
  // On the heap: a program the user stops waiting for keeps running and is freed when it ends.
  auto* process = new QProcess(qApp);
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  const QString program = args.takeFirst();
  process->start(program, args);
  if (!process->waitForStarted()) {
    delete process;
    messages.Show(MessageKind::Error, caption,
                  "Das Programm \"" + program + "\" konnte nicht gestartet werden.");
    return false;
  }

  // A program that hands the file on ends at once, maybe while the wait window comes up.
  bool ended = false;
  QEventLoop loop;
  QObject::connect(process, &QProcess::finished, &loop, [&] {
    ended = true;
    loop.quit();
  });
  // The application's: it stays usable while the window is disabled.
  TWaitWindow wait(
      window,
      {kWaitCaption, QStringLiteral("Beenden Sie das externe Programm um fortzufahren."),
       kWaitCaption},
      true, true);
  QObject::connect(wait.Form().CancelButton(), &QPushButton::clicked, &loop, &QEventLoop::quit);
  if (!ended && !wait.Form().Cancelled()) loop.exec();
  wait.Close();
  if (wait.Form().Cancelled())
    messages.Show(MessageKind::Information, QStringLiteral("Information"),
                  QStringLiteral("Die externe Dokumentenverwaltung wurde\ndurch den Benutzer "
                                 "abgebrochen."));
  return true;
}

}  // namespace archive
