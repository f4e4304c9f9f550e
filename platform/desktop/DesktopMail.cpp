/*
 * Hands a mail to an external mail program as an argument list and turns the outcome into a result
 * code and a message. HandMailToProgram checks the address and the attachments before anything is
 * started, then waits for the start and for the end of the program. Each path ends in Report,
 * which shows the message and passes the code through.
 */
#include "DesktopMail.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "MessageService.h"

namespace {

constexpr char kCaption[] = "Werkora";

bool UsableAddress(const QString& address) {
  // The address is the last bare argument, so one that begins with a dash would be read as an
  // option. Blanks and control characters inside it are refused too.
  if (address.isEmpty() || address.startsWith(u'-') || !address.contains(u'@')) return false;
  for (QChar c : address)
    if (c.unicode() <= 32 || c.unicode() == 127) return false;
  return true;
}

int Report(MessageService& messages, int result, const QString& text) {
  messages.Show(result == 0 ? MessageKind::Information : MessageKind::Error,
                QString::fromLatin1(kCaption), text);
  return result;
}

// 0 when the attachment can be sent, else its result code; path becomes its absolute name.
int CheckAttachment(QString& path) {
  const QFileInfo info(path);
  if (!info.isFile()) return 11;
  if (!info.isReadable()) return 12;
  path = info.absoluteFilePath();  // never taken for an option, whatever the name
  return 0;
}

}  // namespace

namespace desktop {

int HandMailToProgram(const QString& mailProgram, int waitMs, const QString& subject,
                      const QString& body, const QString& recipient, const QStringList& attachments,
                      MessageService& messages) {
  const QString address = recipient.trimmed();
  if (!UsableAddress(address))
    return Report(messages, 21, QStringLiteral("Emailadresse nicht angegeben!)"));

  QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), subject,
                        QStringLiteral("--body"), body};
  // The loop variable is a copy, since CheckAttachment rewrites it to the absolute path that
  // --attach receives.
  for (QString attachment : attachments) {
    if (attachment.isEmpty()) continue;
    switch (CheckAttachment(attachment)) {
      case 11:
        return Report(messages, 11, QStringLiteral("Datei zum versenden nicht gefunden"));
      case 12:
        return Report(messages, 12,
                      QStringLiteral("Datei zum versenden konnte nicht geöffnet werden."));
    }
    arguments << QStringLiteral("--attach") << attachment;
  }
  arguments << address;

  QString program = mailProgram;
  if (program.isEmpty()) program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
  const QString shown = program.isEmpty() ? QStringLiteral("xdg-email") : program;
  const QString notStarted =
      QStringLiteral(
          "Das E-Mail-Programm \"%1\" wurde nicht gefunden oder konnte nicht "
          "gestartet werden.")
          .arg(shown);
  if (program.isEmpty()) return Report(messages, 1, notStarted);

  // Left alive while the program runs: a composer that stays open is a mail handed over, and
  // destroying the object would end it.
  auto* process = new QProcess;
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardInputFile(QProcess::nullDevice());
  process->start(program, arguments);
  if (!process->waitForStarted(waitMs)) {
    // finished is not emitted for a program that failed to start, so the object is deleted here by
    // hand.
    delete process;
    return Report(messages, 1, notStarted);
  }
  // waitMs applies a second time, so the call can take up to twice that long. A program still
  // running then counts as success, and the object deletes itself when finished arrives.
  if (!process->waitForFinished(waitMs))
    return Report(messages, 0,
                  QStringLiteral("Erfolgreich übergeben! (überprüfen Sie den Postausgang!)"));
  // deleteLater acts only when control returns to the event loop, so process can still be read
  // here although finished has been emitted.
  const bool normal = process->exitStatus() == QProcess::NormalExit;
  const int code = process->exitCode();
  if (normal && code == 0)
    return Report(messages, 0,
                  QStringLiteral("Erfolgreich übergeben! (überprüfen Sie den Postausgang!)"));
  return Report(
      messages, 2,
      normal
          ? QStringLiteral("Das E-Mail-Programm \"%1\" meldet den Fehler %2.").arg(shown).arg(code)
          : QStringLiteral("Das E-Mail-Programm \"%1\" wurde abgebrochen.").arg(shown));
}

}  // namespace desktop
