// TUserLogin: the login check against the users file of the current firm. It looks up the typed
// user, checks the password against the stored hash and turns the user record into the program's
// login state (the session's State), and creates the main user at the first start of a firm.
//
// The main user is the user named as the installation's initial user (ReadInitialUserName); he is
// exempt from all rights. There is no built-in password: when his record does not exist yet, the
// check asks for a new one (AskMainPassword) and stores its hash.
//
// The check and the lookup keep two views of table 40 (users, group lookups), opened by Open for
// the current data directory and firm; after a change of either the caller opens them again.
// Messages go through the message service; main thread only.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "BenRecord.h"
#include "UsersFile.h"

class TForm_Controll;
struct TLoginSession;

enum class TLoginCheck {
  Ok,
  WrongPassword,  // nothing was shown
  UserNotFound,   // "Benutzer nicht angelegt!" was shown: the user field should get the focus
  Refused,        // a message said why (or the new password was not given)
};

// The client and firm chosen in the login dialog, written into the user's record.
struct TLoginChoice {
  bool ClientsInUse = false;
  QString Client;  // LastMandant
  bool FirmsInUse = false;
  QString Firm;  // LastFirma, the whole entry ("1 Standard")
};

class TUserLogin {
 public:
  // session: where the login goes; it must outlive the check.
  TUserLogin(TForm_Controll& controll, TLoginSession& session, QString initialUserName);

  const QString& InitialUserName() const { return initialUserName_; }
  bool IsInitialUser(const QString& name) const;

  // Opens both views; false when the users file cannot be opened (the opener told why).
  bool Open();
  // The data file the views are open on (empty while closed).
  QString Location() const { return users_.Location(); }

  // The lookup made when the user field is left: true when the user exists. A found user's
  // address rights and login rights go into the session's State (the login dialog reads position
  // 165 of them); an unknown user leaves it as it is.
  bool LookupUser(const QString& name);
  bool UserFound() const { return found_; }
  // The record of the last successful lookup, as the dialog keeps it in memory (creating a client
  // or firm sets its LastMandant or LastFirma; the check writes the chosen ones).
  TBenRecord& FoundUser() { return user_; }

  // True when a group of that non-empty name exists in the current firm.
  bool GroupExists(const QString& name);

  // The login check. Ok sets the session's State (UserName, UserSign, LoginTime, MainUser,
  // UserRights, AddressRights; not LoginOK and the client fields) and writes the last login into
  // the record.
  TLoginCheck CheckPasswort(const QString& name, const QString& password,
                            const TLoginChoice& choice);

  // The main user's name and password without any change to the file or the login state.
  bool VerifyMainUser(const QString& name, const QString& password);

  // Asked for the main user's new password at the first start of a firm; nullopt when the user
  // gave none. Without a handler the main user cannot be created.
  std::function<std::optional<QString>()> AskMainPassword;

 private:
  TLoginCheck CreateMainUser(const QString& password, const TLoginChoice& choice);
  void TakeLogin(const TBenRecord& record, bool mainUser, const QString& loginTime);

  TLoginSession& session_;
  QString initialUserName_;
  TUsersFile users_;
  TUsersFile groups_;
  bool found_ = false;
  TBenRecord user_;
};
