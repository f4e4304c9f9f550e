// The GAEB XML take-over: the bill that TDM_XML holds becomes a new project (the project
// record's GAEB data, the record of its OZ breakdown, one chain record per lot, title and
// position with prices, text records for remarks and descriptions, the long texts as RTF) and
// the window's tree; contract texts may be saved as RTF files.
//
// What a caller may rely on:
// - A refused load ends the take-over at once. The version is checked before anything else: one
//   other than 3.0, 3.1 and 3.2 gets "Falsches Format.\rBitte GAEBXML-Datei überprüfen." and
//   nothing is asked or written.
// - Every check and question before "GAEBXML - Daten übernehmen!?", and a No to it, write
//   nothing.
// - CurrencyMode starts at 0 for every take-over.
// - Every store is checked; a failed one stops the take-over and removes what it wrote through
//   RemoveProject; ImportResult 1 and "Übernahme beendet." only for a complete one.
// - Long texts are taken from the file's markup without an outside converter and stored as RTF.
// Main thread only; surface.ProcessEvents() runs after every row.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "gaeb/core/ChainTakeOver.h"
#include "gaeb/core/GaebSurface.h"
#include "gaeb/core/da2000/Da2000Reader.h"
#include "gaeb/core/xml/GaebXmlReader.h"

class QTextDocument;
class TVAccess;

namespace gaeb {

struct TGaebState;
struct TGaebTables;

namespace xml {

// The panel "Übernahmeparameter" of the XML window: the DA 2000 options and
// "RTF-Formatierung übernehmen".
struct ImportOptions : da2000::ReaderOptions {
  bool rtfFormat = false;
};

using ImportFirm = gaeb90::ReaderFirm;
using ImportServices = gaeb90::ReaderServices;

class TGaebXmlImport : private TChainTakeOver {
 public:
  inline static const QString kWrongFormat =
      QStringLiteral("Falsches Format.\rBitte GAEBXML-Datei überprüfen.");

  TGaebXmlImport(TGaebState& state, TGaebTables& tables, TGaebSurface& surface,
                 ImportOptions& options, ImportFirm firm, ImportServices services,
                 const TDM_XML& reader);
  ~TGaebXmlImport();

  // The status line (ShowStatus); unset: not shown.
  std::function<void(const QString&)> onStatus;
  // Each row of the bill done (the duration display); unset: nothing.
  std::function<void(int done, int total)> onRow;

  // Runs the take-over after the reader's LoadFile; loaded: what LoadFile answered.
  void TakeOver(bool loaded);

  using TChainTakeOver::FailedStatus;
  using TChainTakeOver::Status;

  // Splits a short text into a first part of at most n characters and the rest.
  static void WrapShortText(const QString& text, int n, QString& first, QString& rest);

 private:
  struct Prepared;
  void ShowStatus(const QString& text);
  void CreatorInfo();
  void ProjectInfo();
  bool AwardInfo();
  bool PrepareTakeOver();
  bool CreateProject();
  bool ImportElements();
  bool ContractText(size_t& row);
  bool StoreLotOrTitle(const PosRow& row, bool lot);
  bool StorePosition(const PosRow& row, const QString& joined, const QString& longText);
  bool StoreTextRecord(QTextDocument& doc);
  bool StoreRtf(TVAccess& view, const QString& kind, const QString& losNr, const QString& titelNr,
                const QByteArray& rtf);
  double Convert(double price) const;

  void Finish(bool done);

  ImportOptions& options_;
  ImportFirm firm_;
  ImportServices services_;
  const TDM_XML& reader_;

  bool importDone_ = false;
  bool versionRefused_ = false;

  int textKind_ = 0;
  bool useDots_ = true, hasIndex_ = false;
  QString kindText_, gaebInfoText_;
  QString projectName_, projectLabel_, lvName_, lvLabel_;
  QString awardNo_, dvNo_, bidderNo_;
  QString mask_;
  std::vector<QString> levelKinds_;
  int levelCountXml_ = 0;
  std::array<QString, 6> upCompLabels_;
  int upCompCount_ = 0;
};

}  // namespace xml
}  // namespace gaeb
