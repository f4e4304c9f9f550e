#include "archive/forms/ExternalRun.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QProcess>
#include <QPushButton>
#include <QWidget>

#include "DesktopEntries.h"
#include "DocumentCheck.h"
#include "MessageService.h"
#include "WaitForm.h"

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

  TWaitForm wait;  // the application's: it stays usable while the window is disabled
  wait.setWindowTitle(kWaitCaption);
  wait.setLabelText(QStringLiteral("Beenden Sie das externe Programm um fortzufahren."));
  wait.PlayCommonAvi(TWaitForm::FindFile);
  wait.ShowCancelButton();
  QString hint;
  if (window != nullptr) {
    hint = window->toolTip();
    window->setToolTip(kWaitCaption);
    window->setEnabled(false);
  }
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  QEventLoop loop;
  QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(wait.CancelButton(), &QPushButton::clicked, &loop, &QEventLoop::quit);
  wait.show();
  loop.exec();
  QGuiApplication::restoreOverrideCursor();
  wait.hide();
  if (window != nullptr) {
    window->setEnabled(true);
    window->setToolTip(hint);
    window->activateWindow();
    window->raise();
  }
  if (wait.Cancelled())
    messages.Show(MessageKind::Information, QStringLiteral("Information"),
                  QStringLiteral("Die externe Dokumentenverwaltung wurde\ndurch den Benutzer "
                                 "abgebrochen."));
  return true;
}

}  // namespace archive
