// The state the service object's families share: the firm's values that its operations read and
// where the program runs. Their owners fill them: the firm-parameter reader after every settings
// read (TControllFirmSettings), the start-up (TControllEnvironment). Nothing here invents a firm
// value: until the reader has filled them, EuroKurs is 0 (no currency conversion), Euro is off and
// the firm paths are empty.
//
// Every family that reads them derives virtually from TControllSettings, so that TForm_Controll
// holds them once.
#pragma once

#include <QString>
#include <array>
#include <optional>

#include "DataDirFiles.h"
#include "GetFir_Para.h"

class MessageService;

// The firm's values these operations read.
struct TControllFirmSettings {
  // Field arithmetic; empty until the firm-parameter reader has read them.
  std::optional<double> DEL1;         // the current copper quote, per 100 units of weight
  std::optional<bool> Kupferinkl;     // calculated purchase prices include the copper surcharge
  std::optional<bool> Mit_PreisEinh;  // catalogue prices are per price unit
  double EuroKurs = 0.0;  // units of the old national currency per euro; 0: no conversion
  bool Euro = false;      // amounts are shown in euro: currency controls always convert
  std::array<QString, 11> FirmPaths;  // Pfad1..Pfad11 as the firm file holds them
};

// The firm and data directory the program works on: the login's firm digit, what the opener
// created, the data-directory file's settings and the firm record's settings. The service
// object holds it; its maker fills it at start and the login and the firm-parameter reader
// change it, on the main thread.
struct TFirmState {
  // The firm digit of the login, "1" at start; the data file names carry it.
  QString FirmNo = QStringLiteral("1");
  // Set when the firm file was missing, its default could not be written, and the opener created
  // the file with its three initial records: the deferred start then asks for the firm data.
  bool FirmDataCreated = false;
  // Set when this run created the firm file, with its default records or the initial ones: the
  // data directory is new, and the start gives it what a new one gets (the default layouts).
  bool FirmFileCreated = false;
  // The user-fonts switch: false at start and after every settings read, and nothing turns it
  // on, so forms keep their designed fonts. Forms copy it into their font component.
  bool UserFonts = false;
  // The firm settings of record 1, as the firm-parameter reader leaves them.
  TFirmSettings Settings;
  // The data-directory file's settings (DDF_DIR), read at start and when the login changes the
  // client.
  TDDFSettings DDF;
};

// Where the program runs.
struct TControllEnvironment {
  QString RootDir;          // the program's root folder, ending in "/"
  QString UserSettingsDir;  // the per-user settings folder, ending in "/"
  // A program that takes the arguments of xdg-email; empty: xdg-email from the PATH.
  QString MailProgram;
  int MailWaitMs = 5000;  // how long SendMapiMail waits for the mail program's answer
};

class TControllSettings {
 public:
  const TControllFirmSettings& FirmSettings() const { return firm_; }
  void SetFirmSettings(const TControllFirmSettings& settings) { firm_ = settings; }
  const TControllEnvironment& Environment() const { return environment_; }
  void SetEnvironment(const TControllEnvironment& environment) { environment_ = environment; }
  TFirmState& Firm() { return firmState_; }
  const TFirmState& Firm() const { return firmState_; }
  // Where the operations tell and ask the user. TForm_Controll takes it from its maker, so that
  // no service object falls back on the process-wide one.
  MessageService& Messages() const { return *messages_; }
  void SetMessages(MessageService& messages) { messages_ = &messages; }

  // ---- System operations (ControllSystem.cpp) ----
  // 2 the temporary folder (ending in "/"), 3 the current folder; 0 and 1 (the Windows and the
  // system folder) have no counterpart here and, like any other kind, give an empty text.
  static QString GetWinDir(int kind);
  // Firm path n (1..11) as a host path: a path with a drive or a root as MapWinPath gives it, any
  // other below RootDir (the joined text cut to 192 characters). Empty for other n.
  QString GetFirmPath(int n) const;

 protected:
  TControllSettings() = default;
  ~TControllSettings() = default;

  TControllFirmSettings firm_;
  TControllEnvironment environment_;
  TFirmState firmState_;
  MessageService* messages_ = nullptr;
};
