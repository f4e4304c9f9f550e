// The call monitor's settings record (the call monitor owns it, TCallMonitorController::Config,
// and hands it to the settings window) and its file
// "CapiConfig.ini" in the per-user settings folder, section "Main".
#pragma once

#include <QString>
#include <cstdint>

struct TCapiConfigData {
  bool Running = false;  // the monitor was started and the CAPI library was found
  bool Enabled = false;  // the call monitor is switched on
  bool CapiResetAfterCall = false;
  bool CheckName = true;  // look the caller up in the address file
  bool LogCalls = false;
  QString MSNList;           // the firm's numbers to react to, CR LF between them; empty: all
  QString Amtsholung;        // prefix for an outside line, removed from caller numbers
  QString Vorwahl;           // the firm's area code, put in front of numbers without a leading "0"
  QString PendingCallerKey;  // kind letter and account of the last caller found
  QString Logfilename;
  int32_t LaengeInterneNr = 0;  // numbers of at most this many characters are internal
};

inline constexpr char kCapiConfigFileName[] = "CapiConfig.ini";

// Resets the record to its defaults and reads the file in settingsDir (a folder ending in "/");
// false when the file does not exist (the defaults stay). Running is left as it is.
bool LoadCapiConfig(const QString& settingsDir, TCapiConfigData& data);
// Writes every key; false, with the file's error, when it cannot be written.
bool SaveCapiConfig(const QString& settingsDir, const TCapiConfigData& data,
                    QString* error = nullptr);
