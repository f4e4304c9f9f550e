/*
 * Opens module windows by number inside one MDI area. OpenModule applies the special refusals,
 * activates a window that is already open under the module's name and otherwise goes on to Create,
 * where the registered factory builds the widget. AddWindow then wraps it in a TModuleSubWindow,
 * restores its placement and shows it. A subwindow outlives its own close until the event loop
 * deletes it, so it carries a closed flag that the window searches depend on.
 */
#include "ModuleOpener.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>

#include "FormPosi.h"
#include "MessageService.h"
#include "WaitCursor.h"
#include "foundation/modules/ModuleTable.h"

namespace {

const QString kCaption = QStringLiteral("Werkora");

bool IsStandardClient(const QString& client) {
  return client.isEmpty() || client.compare(QLatin1String("Standard"), Qt::CaseInsensitive) == 0;
}

QString ExclusionText(bool openItemsRequested) {
  return QStringLiteral(
             "Die Module \"Rechnungsbuch\" und \"Offene Posten\"\n"
             "dürfen nicht parallel geöffnet werden") +
         (openItemsRequested ? QStringLiteral("!") : QStringLiteral("."));
}

}  // namespace

TModuleSubWindow::TModuleSubWindow(QWidget* window) {
  setAttribute(Qt::WA_DeleteOnClose);
  window->setAttribute(Qt::WA_DeleteOnClose);
  setWidget(window);
  // Covers a module window that goes without the subwindow's closeEvent. The signal arrives while
  // the inner widget is being destroyed, so the subwindow is only scheduled for deletion and goes
  // once control is back in the event loop.
  connect(window, &QObject::destroyed, this, [this] {
    Ended();
    deleteLater();
  });
}

void TModuleSubWindow::closeEvent(QCloseEvent* event) {
  QMdiSubWindow::closeEvent(event);
  // The base class passes the close on to the module window. If that refuses, the event comes back
  // ignored and the module still counts as open.
  if (event->isAccepted()) Ended();
}

void TModuleSubWindow::Ended() {
  // An ordinary close gets here twice, from closeEvent and later from destroyed; the flag keeps
  // the placement from being stored a second time.
  if (closed_) return;
  closed_ = true;
  if (placement_) placement_->SavePosition();
}

TModuleOpener::TModuleOpener(QMdiArea& area, const TModuleRegistry& registry)
    : area_(area), registry_(registry) {}

QList<QMdiSubWindow*> TModuleOpener::ModuleWindows() const {
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* sub : area_.subWindowList(QMdiArea::CreationOrder)) {
    auto* module = qobject_cast<TModuleSubWindow*>(sub);
    // A closed subwindow can still be in the area's list while its deletion is pending. Without
    // this test, reopening a module right after closing it would activate the dying window.
    if (module && !module->Closed()) windows << sub;
  }
  return windows;
}

QMdiSubWindow* TModuleOpener::FindChild(const QString& windowName) const {
  const QString name = windowName.toLower();
  const QList<QMdiSubWindow*> windows = ModuleWindows();
  // Searches backwards so that the newest window wins: CreateModuleWindow can add a second one
  // under a name already in use.
  for (auto it = windows.crbegin(); it != windows.crend(); ++it)
    if ((*it)->objectName().toLower() == name) return *it;
  return nullptr;
}

bool TModuleOpener::ActivateChild(const QString& windowName) {
  QMdiSubWindow* sub = FindChild(windowName);
  if (!sub) return false;
  if (sub->isMinimized()) sub->showNormal();
  area_.setActiveSubWindow(sub);
  sub->raise();
  if (QWidget* w = sub->widget(); w && w->focusPolicy() != Qt::NoFocus) w->setFocus();
  return true;
}

QMdiSubWindow* TModuleOpener::OpenModule(int n, const QString& caption) {
  WaitCursor wait;
  const TModuleInfo* info = ModuleInfo(n);
  if (!info) return nullptr;
  switch (n) {
    case module_ids::BenutzerForm: {
      // An unset hook gives an empty name, which counts as the standard client, as does
      // "STANDARD". The test precedes the search, so under another client an open users window is
      // not activated either.
      const QString client = ClientName ? ClientName() : QString();
      if (!IsStandardClient(client)) {
        CurrentMessageService().Show(
            MessageKind::Error, kCaption,
            QStringLiteral("Um die Benutzerrechte zu bearbeiten, müssen Sie sich\n"
                           "als Standardmandant einloggen. Aktueller Mandant: ") +
                client + u'.');
        return nullptr;
      }
      break;
    }
    case module_ids::OP_Form:
    case module_ids::EinAusBuch_Form: {
      // The module's own window is tried before the exclusion, so a repeated request simply
      // activates it.
      if (ActivateChild(QString::fromLatin1(info->WindowName))) return FindChild(info->WindowName);
      const int other =
          n == module_ids::OP_Form ? module_ids::EinAusBuch_Form : module_ids::OP_Form;
      // Both modules need a row in the module table, as the lookup result is used directly. With
      // the receipts book open, a request for the open items brings the book to the front, shows
      // the text ending in "!" and returns nullptr.
      if (ActivateChild(QString::fromLatin1(ModuleInfo(other)->WindowName))) {
        CurrentMessageService().Show(MessageKind::Error, kCaption,
                                     ExclusionText(n == module_ids::OP_Form));
        return nullptr;
      }
      break;
    }
    case module_ids::CapiConfig: {
      if (ActivateChild(QString::fromLatin1(info->WindowName))) return FindChild(info->WindowName);
      if (CallMonitorEnabled && CallMonitorEnabled()) {
        const MessageAnswer answer = CurrentMessageService().Ask(
            MessageKind::Question, kCaption,
            QStringLiteral("Während Sie die Einstellungen des Anrufmonitors bearbeiten,\n"
                           "wird nicht auf eingehende Anrufe reagiert.\n\n"
                           "Möchten Sie nun die Einstellungen vornehmen?"),
            MessageButtons::YesCancel, MessageAnswer::Cancel);
        if (answer != MessageAnswer::Yes) return nullptr;
      }
      break;
    }
    default:
      break;
  }
  if (ActivateChild(QString::fromLatin1(info->WindowName))) return FindChild(info->WindowName);
  return Create(n, caption);
}

QMdiSubWindow* TModuleOpener::CreateModuleWindow(int n, const QString& caption) {
  WaitCursor wait;
  return ModuleInfo(n) ? Create(n, caption) : nullptr;
}

QMdiSubWindow* TModuleOpener::Create(int n, const QString& caption) {
  const TModuleInfo* info = ModuleInfo(n);
  const TModuleWindowFactory* factory = registry_.Find(n);
  // A table row alone is not enough: a number without a registered factory ends here, before
  // anything is created.
  if (!info || !factory) return nullptr;
  QWidget* window = factory->Create();
  if (!window) return nullptr;
  // An opening without a caption keeps the window's own.
  if (!info->KeepsOwnCaption && !caption.isEmpty()) window->setWindowTitle(caption);
  const QString name = QString::fromLatin1(info->WindowName);
  QMdiSubWindow* sub = AddWindow(
      window, name, factory->PlacementSection.isEmpty() ? name : factory->PlacementSection,
      factory->OwnPlacement);
  // Runs on a window that is already embedded, placed and visible, because AddWindow has done all
  // of that.
  if (info->PreparedAfterCreation && factory->Prepare) factory->Prepare(*window);
  return sub;
}

QMdiSubWindow* TModuleOpener::AddWindow(QWidget* window, const QString& windowName,
                                        const QString& section, bool ownPlacement) {
  auto* sub = new TModuleSubWindow(window);
  sub->setObjectName(windowName);
  area_.addSubWindow(sub);
  const QString iniFile = SettingsIniFile ? SettingsIniFile() : QString();
  if (!ownPlacement && !iniFile.isEmpty()) {
    auto* placement = new TFormPosition(sub);
    placement->SetIniFileName(iniFile);
    placement->SetBereich(section);
    // Comes before show, so that the window first appears at its stored place.
    placement->RestorePosition();
    sub->SetPlacement(placement);
  }
  QObject::connect(sub, &QObject::destroyed, &guard_, [this] {
    if (OnWindowsChanged) OnWindowsChanged();
  });
  sub->show();
  if (OnWindowsChanged) OnWindowsChanged();
  return sub;
}
