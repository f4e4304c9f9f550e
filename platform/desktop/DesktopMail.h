// A mail handed to the desktop's mail program: the program named (else xdg-email), always with
// the arguments as a list (no shell): "--utf8", "--subject", subject, "--body", body, "--attach"
// and the absolute path of each attachment, the recipient's address. The composer always opens
// (the desktop offers no silent sending).
#pragma once

#include <QString>
#include <QStringList>

class MessageService;

namespace desktop {

// Returns the result and shows its message (information for 0, error otherwise):
//   0  the program took the mail (ended with 0, or still runs after waitMs)
//   1  the program was not found or could not be started (the message names it)
//   2  it ended with another exit code or crashed (the message gives the code)
//  11  an attachment does not exist; 12 it cannot be read
//  21  no usable recipient address (empty, blanks or control characters inside, no "@", or
//      beginning with "-")
int HandMailToProgram(const QString& program, int waitMs, const QString& subject,
                      const QString& body, const QString& recipient, const QStringList& attachments,
                      MessageService& messages);

}  // namespace desktop
