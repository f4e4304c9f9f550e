// The suite's mail library: SendMailMAPI hands the mail to the desktop's mail program (xdg-email
// from the search path) with the service object's checks and messages.
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include "DesktopMail.h"
#include "LibraryEntryPoints.h"
#include "MessageService.h"

namespace {

QString Text(const TLongString* s) {
  if (s == nullptr) return {};
  const std::string_view v = s->View();
  return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

// How long the mail program may take to answer before the hand-over counts as done.
constexpr int kMailWaitMs = 5000;

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t SendMailMAPI(
    const TLongString* recipient, const TLongString* /*reserved2*/,
    const TLongString* /*reserved3*/, const TLongString* subject, const TLongString* body,
    const TLongString* /*reserved6*/, const TLongString* /*reserved7*/,
    const TLongString* attachments, int32_t highIndex, int32_t /*flag*/, QWidget* /*owner*/) {
  QStringList files;
  for (int32_t i = 0; attachments != nullptr && i <= highIndex; ++i) files << Text(&attachments[i]);
  return desktop::HandMailToProgram(QStandardPaths::findExecutable(QStringLiteral("xdg-email")),
                                    kMailWaitMs, Text(subject), Text(body), Text(recipient), files,
                                    CurrentMessageService());
}
