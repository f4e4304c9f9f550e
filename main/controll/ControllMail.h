// The service object's mail and dialling: a mail handed to the desktop's mail program, a number
// handed to the dialling program. Both start programs directly (never through a shell) and show
// their outcome through the message service (a dial through the one handed in); main thread only.
#pragma once

#include <QString>

#include "ControllSettings.h"

class TControllMail : public virtual TControllSettings {
 public:
  // ---- Dialling (ControllDial.cpp) ----
  // Dials number with program (the firm setting DialPrefix, trimmed, is one program name): it is
  // started directly, never through a shell, with one argument, the number's digits and "+".
  // False, after a message, when there is no program, no digit, or the program does not start.
  static bool DialNumber(const QString& program, const QString& number, MessageService& messages);

  // ---- Mail (ControllMail.cpp) ----
  // Hands a mail to the desktop's mail program: the configured MailProgram, else xdg-email, always
  // with the arguments as a list (no shell): "--utf8", "--subject", subject, "--body", note,
  // "--attach" and the absolute path of each attachment given, the recipient's address. The
  // composer always opens (the desktop offers no silent sending), so showDialog changes nothing;
  // the names and the originator's address are left to the mail program's account.
  // Returns the result and shows its message (information for 0, error otherwise):
  //   0  the program took the mail (ended with 0, or still runs after MailWaitMs)
  //   1  the program was not found or could not be started (the message names it)
  //   2  it ended with another exit code or crashed (the message gives the code)
  //  11  an attachment does not exist; 12 it cannot be read
  //  21  no usable recipient address (empty, blanks or control characters inside, no "@", or
  //      beginning with "-")
  int SendMapiMail(const QString& subject, const QString& noteText, const QString& originatorName,
                   const QString& originatorAddress, const QString& recipientName,
                   const QString& recipientAddress, const QString& attachment1,
                   const QString& attachment2, bool showDialog) const;

 protected:
  TControllMail() = default;
  ~TControllMail() = default;
};
