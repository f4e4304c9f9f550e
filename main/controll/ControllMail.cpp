#include "ControllMail.h"

#include "DesktopMail.h"

int TControllMail::SendMapiMail(const QString& subject, const QString& noteText,
                                const QString& originatorName, const QString& originatorAddress,
                                const QString& recipientName, const QString& recipientAddress,
                                const QString& attachment1, const QString& attachment2,
                                bool showDialog) const {
  return desktop::HandMailToProgram(environment_.MailProgram, environment_.MailWaitMs, subject,
                                    noteText, recipientAddress, {attachment1, attachment2},
                                    Messages());
}
