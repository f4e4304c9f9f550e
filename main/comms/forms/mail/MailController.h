// The internal mail as the main window hosts it: the mail panel below the toolbar (a grey,
// read-only text that announces arrivals), its popup menu "&schreiben Nachricht" / "&lesen
// Nachricht(en)", the handling of a memo that arrives from the messenger, and the mail dialog.
//
// What the main window does: places Panel() below its toolbar; connects the messenger's
// new-memo event to NewMemo(origin, time, lines); sets Settings (the firm's intMail, Pfad23 and
// Pfad22 and the logged-in user's name) after each login; and, when sound is wanted, PlaySound.
// Main thread only; messages through the message service.
#pragma once

#include <QObject>
#include <QPlainTextEdit>
#include <QStringList>
#include <functional>
#include <memory>

class QMenu;
class TMailMessenger;
class TNewMailDialog;

struct TMailSettings {
  bool IntMail = false;  // the firm's setting: internal mail in use
  QString Pfad23;        // the exchange folder, holding "MAIL/"
  QString Pfad22;        // the folder of the sound file "IMail.wav"
  QString UserName;      // the logged-in user
};

class TMailPanel : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TMailPanel(QWidget* parent = nullptr);

 signals:
  void ContextMenuWanted();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
};

class TMailController : public QObject {
  Q_OBJECT

 public:
  TMailController(TMailMessenger* messenger, QWidget* mainWindow, QObject* parent = nullptr);
  ~TMailController() override;

  TMailSettings Settings;
  // Plays a wave file; the platform's sound comes from the main window (unset: no sound).
  std::function<void(const QString& waveFile)> PlaySound;
  // Shows the dialog modally; tests set their own.
  std::function<void(TNewMailDialog& dialog)> ExecDialog;
  // Restore and store the dialog's placement (area "Mail"); unset: the dialog opens where Qt puts
  // it.
  std::function<void(QWidget& dialog)> RestorePosition;
  std::function<void(QWidget& dialog)> SavePosition;

  TMailPanel* Panel() const { return panel_; }
  QMenu* PopupMenu() const { return popup_; }
  // The dialog while it is shown.
  TNewMailDialog* Dialog() const { return dialog_; }
  QString MailFolder() const;

  // "&schreiben Nachricht" and "&lesen Nachricht(en)".
  void WriteMessage() { OpenDialog('W'); }
  void ReadMessages() { OpenDialog('R'); }
  // A memo from the messenger: announced, stored in the user's mail folder, and shown in an
  // open dialog's inbox. False when it could not be stored (after a warning).
  bool NewMemo(const QString& origin, const QString& time, const QStringList& lines);

 private:
  void OpenDialog(char mode);

  TMailMessenger* messenger_;
  QWidget* mainWindow_;
  TMailPanel* panel_ = nullptr;
  QMenu* popup_ = nullptr;
  TNewMailDialog* dialog_ = nullptr;
};
