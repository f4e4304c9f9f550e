// The state of an exchange window that its readers and writers share: what is being exchanged,
// where the chain insertion stands, the OZ mask of the file read, and the outcome of the last
// run that the award module reads when the window closes.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace gaeb {

// The window's modes of a run. Imports are below kFirstExport.
enum DataKind : uint8_t {
  kNoKind = 0,
  kImport8183 = 1,
  kAwardPriceImport = 2,  // a bidder's prices into the award (84)
  kImport86 = 3,
  kAwardHandOver = 4,  // 81 from the award's positions
  kExport83 = 5,       // also the award's offer request
  kExport84 = 6,
  kAwardOrder = 7,  // 86 from the awarded bidder's prices
  kFirstExport = 4,
};

// How prices of a file are converted (firm currency against the file's).
enum CurrencyMode : uint8_t {
  kCurrencyAsIs = 0,
  kCurrencyToDm = 1,    // a euro file read by a firm keeping DM: times the rate
  kCurrencyToEuro = 2,  // a DM file read by a euro firm: divided by the rate
};

// The outcome of a window's last run, as the award module reads it.
enum ImportResult : uint8_t {
  kResultNone = 0,
  kResultDone = 1,
  kResultFailed = 2,
};

// The award source of an award export.
enum class AwardSource : uint8_t { kNone, kPositions /* FVP */, kBidderPrices /* FVL */ };

// The name of an exchange phase ("81".."86") as "Übernahmeart" shows it; empty for another.
inline QString ExchangePhaseName(const QString& phase) {
  static const QHash<QString, QString> names = {
      {QStringLiteral("81"), QStringLiteral("Leistungsverzeichnisübergabe")},
      {QStringLiteral("82"), QStringLiteral("Kostenanschlagsübergabe")},
      {QStringLiteral("83"), QStringLiteral("Angebotsanforderung")},
      {QStringLiteral("84"), QStringLiteral("Angebotsabgabe")},
      {QStringLiteral("85"), QStringLiteral("Nebenangebot")},
      {QStringLiteral("86"), QStringLiteral("Auftragserteilung")},
  };
  return names.value(phase);
}

struct TGaebState {
  QString ProjectNo;  // up to 10 characters; the award number in award mode
  uint8_t DataKind = kNoKind;
  int OutputLevel = 1;      // calculation level 1..3, the project's AUFEBENE
  QString ExchangePhase;    // "81".."86" of the file read
  QString OZMask;           // up to 9 characters
  QList<int> LevelLengths;  // lengths of the hierarchy levels of OZMask
  int LevelCount() const { return int(LevelLengths.size()); }

  uint32_t CurrentChainPos = 0;  // the record the next one is linked behind; 0: none
  QString CurrentKind;           // "L", "T", "P" or "X" of the last record written
  QString CurrentLotNo, CurrentTitleNo, CurrentPosNo;

  uint8_t CurrencyMode = kCurrencyAsIs;
  bool AskBeforeTakeOver = true;
  bool StopReading = false;
  bool EndRecordRead = false;
  uint8_t ImportResult = kResultNone;

  bool AwardMode = false;
  QString AwardNumber;    // AusNr
  QString BidderAccount;  // LKonto of the bidder
  uint32_t AwardFirstPos = 0;
  QString AwardProjectNo;
  AwardSource Source = AwardSource::kNone;

  QStringList SeenOZ;         // "P" + OZ of every position read in this import
  QStringList TreePositions;  // record positions of the nodes of a loaded tree file

  bool DetailEdited = false;
  bool PositionShown = false;

  bool IsImport() const { return DataKind != kNoKind && DataKind < kFirstExport; }
};

}  // namespace gaeb
