// The library-wide values of one loaded library: where the suite's data lie, which firm and data
// format it uses, the firm's paths and settings. Every part of a library reads and writes the one
// TLibraryValues its entry holds (TDataModule1 sets it to its start, TDM_Global fills it); the
// values stay between two calls into the same loaded library except what a call sets again.
//
// Paths are host paths ending in "/", except FirmPaths, which keep the firm file's spelling
// (Windows or host, "\" appended) and are mapped when a file is opened.
#pragma once

#include <QString>
#include <array>

#include "WinPath.h"

namespace libframe {

// Firm record 1 as the libraries keep it.
struct TFirmSettings {
  // The yes/no fields of the firm record, in this order (see kFlagFields in DMGlobal.cpp).
  enum Flag {
    UserLogin,
    IntMail,
    SchriftAenderung,
    EuroKonv,
    Euro,
    EuroKZ,
    MitCU,
    Kupferinkl,
    OPLedgra,
    MitPreisEinh,
    StlPreisInPos,
    Sicherung,
    TRMengen,
    KTinLT,
    StkMenge,
    LTnoZoom,
    PosKopiemitMAS,
    SuchBaum,
    SuchLtx,
    SuchTrennung,
    FussLastPage,
    LastKomNr,
    StatLEI,
    StatMAT,
    StatLohn,
    StatFRM,
    StatGER,
    StatSON,
    ErloseKtoSplitt,
    MwStPauschal,
    // True when the field is false.
    OhneLip,
    NotMasOverwrite,
    FlagCount
  };
  std::array<bool, FlagCount> Flags{};
  bool Is(Flag flag) const { return Flags[flag]; }

  QString Steuernummer;
  std::array<QString, 10> Units;  // EM1..EM10
  int Anschrift12 = 0;
  double StdProTag = 0;
  int Zeilenabst = 0;
  int FibuMandant = 0;
  double EuroKurs = 0;
  double Del1 = 0;
  int TimeSwitch = 0;
  int LTInitSize = 0;
  int SuchLaenge = 0;
  int TrennAbLen = 0;
  std::array<double, 5> MwStS{};  // MwStS1..MwStS5
};

struct TLibraryValues {
  // The folder in which "SYSTEM/" is sought.
  QString RootDir;
  // Line 1 of DDF_DIR as a host folder; empty until one was read.
  QString DataPath;
  QString DataSetName;  // at most 8 characters; empty: the standard data set
  QString FirmNo = QStringLiteral("1");
  bool NewDataFormat = true;
  bool Option615 = false;
  bool OptionMM = false;  // only ever set while the library stays loaded
  bool OptionMF = false;
  // Pfad1..Pfad9, Pfad23, Pfad22 of firm record 2 (Pfad5 is the document directory).
  std::array<QString, 11> FirmPaths;
  QString KopfForm, FussForm;
  TFirmSettings Settings;
  // The host's drive letters, so that "X:\DATEN\" in DDF_DIR and the firm paths reach the same
  // folders as in the main program.
  TDriveMap DriveMap;
};

// The slot of FirmPaths for Pfad n (1..9, 22, 23), or -1.
int FirmPathSlot(int n);

}  // namespace libframe
