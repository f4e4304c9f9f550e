#include "MailController.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include "MailFile.h"
#include "MessageService.h"
#include "NewMailDialog.h"

TMailPanel::TMailPanel(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName(QStringLiteral("MailPanel"));
  setReadOnly(true);
  setStyleSheet(QStringLiteral("background-color: #c0c0c0"));
  setMaximumHeight(fontMetrics().height() * 4);
}

void TMailPanel::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  emit ContextMenuWanted();
}

TMailController::TMailController(TMailMessenger* messenger, QWidget* mainWindow, QObject* parent)
    : QObject(parent), messenger_(messenger), mainWindow_(mainWindow) {
  panel_ = new TMailPanel;
  popup_ = new QMenu;
  QAction* write = popup_->addAction(QStringLiteral("&schreiben Nachricht"));
  QAction* read = popup_->addAction(QStringLiteral("&lesen Nachricht(en)"));
  connect(write, &QAction::triggered, this, &TMailController::WriteMessage);
  connect(read, &QAction::triggered, this, &TMailController::ReadMessages);
  connect(panel_, &TMailPanel::ContextMenuWanted, this, [this] {
    if (!Settings.IntMail) return;
    const QPoint origin = mainWindow_ ? mainWindow_->mapToGlobal(QPoint(0, 0)) : QPoint();
    popup_->popup(origin + QPoint(100, 320));
  });
  ExecDialog = [](TNewMailDialog& dialog) { dialog.exec(); };
}

TMailController::~TMailController() {
  if (!panel_->parent()) delete panel_;
  delete popup_;
}

QString TMailController::MailFolder() const {
  return ::MailFolder(Settings.Pfad23, Settings.UserName);
}

void TMailController::OpenDialog(char mode) {
  panel_->clear();
  TNewMailDialog dialog(messenger_, MailFolder(), mainWindow_);
  dialog.RestorePosition = RestorePosition;
  dialog.SavePosition = SavePosition;
  dialog_ = &dialog;
  dialog.ShowPage(mode);
  ExecDialog(dialog);
  dialog_ = nullptr;
}

bool TMailController::NewMemo(const QString& origin, const QString& time,
                              const QStringList& lines) {
  QString soundDir = QDir::fromNativeSeparators(Settings.Pfad22);
  if (!soundDir.isEmpty() && !soundDir.endsWith(u'/')) soundDir += u'/';
  const QString sound = soundDir + QStringLiteral("IMail.wav");
  if (PlaySound && !Settings.Pfad22.isEmpty() && QFileInfo(sound).isFile()) PlaySound(sound);
  panel_->setPlainText(QStringLiteral("Nachricht!\n") + origin + u'\n' + time);

  const QString folder = MailFolder();
  if (!QDir().mkpath(folder)) {
    CurrentMessageService().Show(MessageKind::Warning, QStringLiteral("Internes Mail"),
                                 QStringLiteral("MAIL - Verzeichnis: ") + folder +
                                     QStringLiteral(" kann nicht erstellt werden!"));
    return false;
  }
  QString error;
  if (!WriteMailFile(folder, origin, time, lines, nullptr, &error)) {
    CurrentMessageService().Show(MessageKind::Warning, QStringLiteral("Internes Mail"),
                                 QStringLiteral("Die Nachricht konnte nicht gespeichert "
                                                "werden.\r\n") +
                                     error);
    return false;
  }
  if (dialog_) dialog_->NewMemo(true);
  return true;
}
