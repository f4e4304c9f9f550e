// The login state of the running program: set by the login check (TUserLogin, through the login
// dialog) on the main thread before any module window opens, read everywhere afterwards. A new
// login sets it afresh. The firm digit of the login is the service object's Firm().FirmNo.
//
// The main form owns the session (THauptform::Login) and hands it to the login dialog, the login
// check and the users window; tests make their own.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

#include "UserRights.h"

struct TLoginState {
  bool LoginOK = false;
  QString UserName;       // at most 15 characters
  QString UserSign;       // the user's Kurzzeichen, at most 10
  QString LoginTime;      // "dd.MM.yyyy hh:mm:ss"
  bool MainUser = false;  // exempt from all rights
  // 255 right bytes, position p at index p - 1 (user_rights::At).
  QByteArray UserRights;
  // Customer, supplier and personnel rights; 0 where the record holds none.
  std::array<uint8_t, 3> AddressRights{};
  QString ClientName;  // the chosen client; empty for the standard client
  bool NonStandardClient = false;
};

struct TLoginSession {
  TLoginState State;
  // What each rights position may hold in the users window (user_rights::kTemplate*). The login
  // dialog sets it to 255 x code 255 when it is created; the main window fills in its values.
  QByteArray RightsTemplate = user_rights::Filled(user_rights::kTemplateNoRead);
};
