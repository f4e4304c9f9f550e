// TPasswordDlg1: the modal login dialog "Anmeldung". It asks for user and password and, where the
// installation uses several clients (Firm().DDF.ClientsInUse) or firms (FirmsInUse), for the
// client and the firm; it switches the program to them and checks the login against that firm's
// users file (TUserLogin). The main user may create a client or a firm entry on the spot.
//
// The main window presets the user name (SetUserName; a password is never preset), calls Prepare,
// shows the dialog and reads the results afterwards: the session's State (LoginOK, the user's
// state, ClientName, NonStandardClient) and the service object's Firm().FirmNo. Every way of
// confirming (OK, Enter in the password field or in the client and firm boxes, Esc in the user and
// password fields) runs the same sequence: client, then firm, then the password check against the
// chosen firm.
//
// What the main window provides is reached through hooks; without one the step is refused or
// skipped with a message:
//   LeseDDFFile       reads (or creates) a client's data-directory file into Firm().DDF, "" for
//                     the standard client
//   OpenNotesEditor   opens the notes editor on folder with a file filter and a file name
// Main thread only; messages go through the message service.
#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

#include "DataDirFiles.h"
#include "UserLogin.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TForm_Controll;

class TPasswordDlg1 : public QDialog {
  Q_OBJECT

 public:
  // session: the login session the dialog sets (State, RightsTemplate); it must outlive the
  // dialog.
  TPasswordDlg1(TForm_Controll& controll, TLoginSession& session, const QString& initialUserName,
                QWidget* parent = nullptr);

  void SetUserName(const QString& name);
  // The start options the dialog reads ("m" client, "f" firm); the process's arguments unless set.
  void SetStartArguments(const QStringList& arguments) { arguments_ = arguments; }

  // Called before the dialog is shown.
  void Prepare();
  // The login check with the typed user and password and the client and firm now chosen.
  bool CheckPasswort();
  bool LoginOK() const;

  std::function<bool(const QString& client)> LeseDDFFile;
  std::function<void(const QString& folder, const QString& filter, const QString& fileName)>
      OpenNotesEditor;

  TUserLogin& Login() { return login_; }

  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UserFieldLeft();
  void FillLists();
  // The one sequence of every confirmation; true when the dialog closed logged in.
  bool RunLogin();
  // A client name typed that is no valid name is refused with a message, the box focused.
  bool CheckClientName(const QString& client);
  bool ChooseClient(QString& client);
  bool ChooseFirm(QString& firm);
  void OpenUsersFile();
  // True when the user typed is the main user with his password; for another user false
  // silently, for the main user with a wrong password false after refusal and a request for it.
  bool MainUserConfirmed(const QString& refusal);
  void CreateClient();
  void CreateFirm();
  QString RootDir() const;
  bool IsStandardClient(const QString& client) const;

  TForm_Controll& controll_;
  TLoginSession& session_;
  TUserLogin login_;
  QStringList arguments_;

  QLabel* dateLabel_;
  QLabel* lastLoginCaption_;
  QLabel* lastLoginLabel_;
  QLineEdit* userEdit_;
  QLineEdit* passwordEdit_;
  QWidget* clientPanel_;
  QLabel* clientLabel_;
  QComboBox* clientCombo_;
  QWidget* firmPanel_;
  QLabel* firmLabel_;
  QComboBox* firmCombo_;
  QPushButton* okButton_;
  QPushButton* cancelButton_;

  bool clientsInUse_ = false;
  bool firmsInUse_ = false;
  bool clientPanelFlag_ = false;
  bool firmPanelFlag_ = false;
  bool firstTime_ = true;
  std::optional<QString> lookedUpName_;
  QStringList clients_;
  QList<TFirmEntry> firms_;
  // The client whose data-directory file Firm().DDF holds ("" the standard one); unset when it
  // must be read again.
  std::optional<QString> loadedClient_ = QString();
  QString openedDataPath_;
  QString openedFirm_;
};
