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
  MessageService* messages_ = nullptr;
};
