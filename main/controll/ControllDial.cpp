#include <QProcess>

#include "ControllMail.h"
#include "ControllTrim.h"
#include "MessageService.h"

namespace {

void ShowError(MessageService& messages, const QString& text) {
  messages.Show(MessageKind::Error, QStringLiteral("Werkora"), text);
}

}  // namespace

bool TControllMail::DialNumber(const QString& program, const QString& number,
                               MessageService& messages) {
  // The whole setting names the program: nothing in it is split into arguments or given to a
  // shell, and the number reaches the program as one argument of digits and "+" only.
  const QString command = TrimLow(program);
  if (command.isEmpty()) {
    ShowError(messages, QStringLiteral("Es ist kein Programm zum Wählen eingetragen (Firmenstamm, "
                                       "Telefonwählaufruf)."));
    return false;
  }
  QString digits;
  for (QChar c : number)
    if ((c >= u'0' && c <= u'9') || c == u'+') digits += c;
  if (digits.isEmpty()) {
    ShowError(messages,
              QStringLiteral("Die Telefonnummer \"%1\" enthält keine Ziffern.").arg(number));
    return false;
  }
  if (!QProcess::startDetached(command, {digits})) {
    ShowError(
        messages,
        QStringLiteral("Das Wählprogramm \"%1\" konnte nicht gestartet werden.").arg(command));
    return false;
  }
  return true;
}
