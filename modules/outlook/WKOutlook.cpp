// The contact exchange library's entry points: CreateOutlookForm shows the exchange wizard modally
// to the caller, creating it on the first call and starting a new exchange on every call;
// DestroyOutlookForm frees it, so that the next call creates a fresh one.
#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include "BTRVQtHooks.h"
#include "LibraryEntryPoints.h"
#include "MessageService.h"
#include "outlook/forms/uMain.h"

namespace {

libframe::TLibraryValues& Values() {
  static libframe::TLibraryValues values;
  return values;
}

// Owned by the caller's window as well: a wizard that went with it is not freed again.
QPointer<outlook::TMain>& Wizard() {
  static QPointer<outlook::TMain> wizard;
  return wizard;
}

bool hooksInstalled = false;

QString Text(const TShortString* s) {
  return s ? QString::fromUtf8(s->View().data(), qsizetype(s->View().size())) : QString();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void CreateOutlookForm(
    QWidget*, QWidget* appHandle, char kind, char mode, char direction, const TShortString* firm,
    const TShortString*, const TShortString* mandant, const TShortString* helpFile, int32_t,
    int32_t, const TShortString*) {
  if (!hooksInstalled) {
    InstallBTRVQtHooks();
    hooksInstalled = true;
  }
  const QString firmText = Text(firm).left(1);
  const QString mandantText = Text(mandant);
  auto& wizard = Wizard();
  if (!wizard) {
    // The root folder is the current folder when the wizard is made (the host's own).
    wizard =
        new outlook::TMain(appHandle, Values(), CurrentMessageService(), QDir::currentPath() + u'/',
                           QCoreApplication::applicationDirPath() + QStringLiteral("/schema/"));
    wizard->HelpFile = Text(helpFile);
  }
  wizard->Mode = mode;
  wizard->Kind = kind;
  if (direction == 'E') wizard->Direction = outlook::TExchangeDirection::Export;
  if (direction == 'I') wizard->Direction = outlook::TExchangeDirection::Import;
  wizard->setWindowTitle(QStringLiteral("Kommunikation mit Microsoft Outlook (R)"));
  wizard->InitExchange(firmText, mandantText);
  wizard->exec();
}

extern "C" __attribute__((visibility("default"))) void DestroyOutlookForm() {
  delete Wizard().data();
  Wizard().clear();
}
