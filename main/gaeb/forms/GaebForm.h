// TGaeb_Form ("GAEB 1990", module 27): the GAEB 90 exchange window on the exchange frame. It
// prepares and starts an import of a file of the data kinds 81/83 or 86 into a new project,
// prepares an export 83 or 84 of a project, shows the bill read as a tree for review and quick
// edit (details, long text, price calculation, tree files) and, handed an award exchange, serves
// the award module's tenders and price offers.
//
// What a caller may rely on:
// - InitTables opens the window's views; when one does not open, every button but "Be&enden" is
//   disabled. Award mode needs State().AwardMode and an exchange handed in by SetAwardExchange
//   before InitTables; without an exchange the window stays out of award mode.
// - Nothing starts inside a running import or export: the toolbar and the panels are disabled
//   and closing is refused until the run has ended.
// - Detail edits are written only to the position shown: the one clicked in the tree, or after
//   a reading the position read last; with none, edits are dropped.
// - The export (TGaeb90Export) takes the project's no-wait lock at the preparation and releases
//   it when the hand-over ends, at the next preparation and when the window closes.
// - On closing in award mode the exchange is told the ImportResult.
// - Services absent: "Import 81/83"/"Import 86" without HeadData, "Export 83"/"Export 84" without
//   ChooseProject are disabled; F3 does nothing without OpenCalculation; a failed reading keeps
//   its records without RemoveProject.
// - The export prices every position at the output level with the firm's calculation (and its
//   copper surcharge) before it is written.
// Main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "calc/core/CalculationWindowTypes.h"
#include "gaeb/core/GaebState.h"
#include "gaeb/core/GaebTables.h"
#include "gaeb/core/gaeb90/Gaeb90Export.h"
#include "gaeb/core/gaeb90/Gaeb90Reader.h"
#include "gaeb/core/gaeb90/Gaeb90Views.h"
#include "gaeb/forms/GaebExchangeFrame.h"

class TForm_Controll;
class TVAccess;

namespace gaeb {
class TAwardExchange;
}

struct TGaebFormServices {
  TForm_Controll* Controll = nullptr;
  // The head-data dialog on the project view (its buffer filled, nothing stored); true when
  // confirmed.
  std::function<bool(QWidget* parent, TVAccess& project)> HeadData;
  // The project search; the chosen project's number, empty when none was chosen.
  std::function<QString(QWidget* parent)> ChooseProject;
  // The position calculation (F3 in "Einzelpreis").
  calc::TOpenPositionCalculation OpenCalculation;
  // Removes every record of a project (a failed reading's).
  std::function<bool(const QString& projectNo)> RemoveProject;
  // The record-lock switch: the bias of the export's no-wait lock; 0 reads without a lock.
  uint16_t LockBias = 200;
  TGaebFileDialogs Dialogs;
};

class TGaeb_Form : public TGaebExchangeFrame {
  Q_OBJECT

 public:
  inline static const QString kWindowName = QStringLiteral("Gaeb_Form");
  inline static const QString kCaption = QStringLiteral("GAEB 1990");
  inline static const QString kTakeOverEnded = QStringLiteral("Übernahme beendet!");
  inline static const QString kLocked =
      QStringLiteral("Datensatz wird bearbeitet!\rAusgabe nicht möglich");

  explicit TGaeb_Form(TGaebFormServices services, QWidget* parent = nullptr);
  ~TGaeb_Form() override;

  // ---- Entries of the module opener and the award module
  // The award tables of award mode; the award module hands them in before InitTables.
  void SetAwardExchange(gaeb::TAwardExchange* exchange) { award_ = exchange; }
  bool InitTables();
  void SetupAwardExport(int kind);  // 4, 5 or 7
  void SetupAwardImport(int kind);  // 2

  // ---- The window's operations
  void PrepareImport(int dataKind);  // TButtonImpClick, 1 or 3
  void UebernahmeStartClick();
  void PrepareExport(int dataKind);  // TButtonExpClick, 5 or 6
  void UebergabeStartClick();
  void StoreDetailFields();
  void ShowProjectHead();
  void SaveTreeView();
  void LoadTreeView();
  void ReleaseExportLock();

  // ---- For tests and the award module
  gaeb::TGaebState& State() { return state_; }
  gaeb::TGaebTables& Tables() { return tables_; }
  bool TablesOpened() const { return opened_; }
  uint32_t DetailRecord() const { return detailRecord_; }
  QStringList TreePositions() const { return state_.TreePositions; }
  bool ExportLocked() const { return lockHeld_; }
  gaeb::gaeb90::WriterOptions WriteOptions() const;
  // Reads the bytes of a GAEB 90 file as "Übernahme starten" does after its dialog.
  void ReadFile(const QByteArray& bytes);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void TreeNodeClicked(QStandardItem* item) override;
  void LongTextLeft() override;
  void PriceCalculationAsked() override;
  void SaveTreeAsked() override { SaveTreeView(); }
  void LoadTreeAsked() override { LoadTreeView(); }
  void NoteAsked() override;

 private:
  void BuildToolbar();
  void BuildImportPanel();
  void BuildExportPanel();
  void ClearForExchange();
  // The parameter panel of an import or an export, ready to start.
  void ShowImportPanel();
  void ShowExportPanel();
  gaeb::gaeb90::ReaderOptions ReadOptions() const;
  void ShowAwardHead(const QString& ausNr);
  void TakeLastPositionRead();
  void UpdateButtons();
  QString GaebFolder() const;
  void RestoreFolder() const;

  TGaebFormServices services_;
  gaeb::TGaebTables tables_;
  gaeb::TAwardExchange* award_ = nullptr;
  std::unique_ptr<gaeb::gaeb90::TGaeb90Export> exporter_;
  bool opened_ = false;
  uint32_t detailRecord_ = 0;  // the position the detail fields belong to; 0 none
  bool lockHeld_ = false;
  bool closedReported_ = false;
};
