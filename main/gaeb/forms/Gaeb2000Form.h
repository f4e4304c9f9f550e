// TGaeb2000_Form ("GAEB &2000", module 50): the GAEB DA 2000 exchange window on the exchange
// frame. It prepares and starts an import of a p81/p83 or p86 file into a new project, prepares
// and starts an export 83 or 84 of a project, shows the bill read as a tree for review and quick
// edit (details and long text written back), and, handed an award exchange, serves the award
// module's tenders (81, 83, 86) and price offers (84).
//
// What a caller may rely on:
// - InitTables opens the window's views; when one does not open, every button but "Be&enden" is
//   disabled. Award mode needs State().AwardMode and an exchange handed in by SetAwardExchange
//   before InitTables; without an exchange the window stays out of award mode.
// - Nothing starts inside a running import or export: the toolbar and the panels are disabled
//   and closing is refused until the run has ended. Timer1 shows the duration estimate while a
//   run is on.
// - The export (TDa2000Export) takes the project's no-wait lock at the preparation and releases
//   it when the hand-over ends, at the next preparation and when the window closes.
// - The option rules: "Preise ausgeben" stays ticked for an export 84, "Kurz-/Langtext ausgeben"
//   for an export 83; the RTF warning is shown once per prepared export.
// - Toolbar mode 1 offers the imports and exports, mode 2 ("&Schnellbearbeitung") the tree files
//   ("Baum &lesen", "Baum &schreiben"); award mode shows neither.
// - Entering a detail field sets DetailEdited (the frame's rule); the fields are written to the
//   position shown before a tree click, a new preparation and closing.
// - On closing in award mode the exchange is told the ImportResult.
// - Services absent: the imports without HeadData, the exports without ChooseProject are
//   disabled; a failed reading keeps its records without RemoveProject.
// Main thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "gaeb/core/GaebTables.h"
#include "gaeb/core/da2000/Da2000Export.h"
#include "gaeb/core/da2000/Da2000Reader.h"
#include "gaeb/forms/GaebExchangeFrame.h"
#include "gaeb/forms/GaebForm.h"

class TGaeb2000_Form : public TGaebExchangeFrame {
  Q_OBJECT

 public:
  inline static const QString kWindowName = QStringLiteral("Gaeb2000_Form");
  inline static const QString kCaption = QStringLiteral("GAEB Anforderung / Abgabe");
  inline static const QString kReady =
      QStringLiteral("Sie können jetzt ein Leistungsverzeichnis importieren oder exportieren.");
  inline static const QString kPricesFor84 =
      QStringLiteral("Bei der Austauschphase D84 müssen Preise angegeben werden!");
  inline static const QString kTextsFor83 =
      QStringLiteral("Bei der Austauschphase 83 müssen Texte angegeben werden!");
  inline static const QString kRtfWarning = QStringLiteral(
      "Achtung: Bei der Übergabe mit RTF-Formatierungen werden\r\nkeine Daduzuda-spezifischen "
      "Langtexte übergeben.");

  explicit TGaeb2000_Form(TGaebFormServices services, QWidget* parent = nullptr);
  ~TGaeb2000_Form() override;

  // ---- Entries of the module opener and the award module
  void SetAwardExchange(gaeb::TAwardExchange* exchange) { award_ = exchange; }
  bool InitTables();
  void SetupAwardExport(int kind);  // 4, 5 or 7
  void SetupAwardImport(int kind);  // 2

  // ---- The window's operations
  void PrepareImport(int dataKind);  // TButtonImpClick, 1 or 3
  void UebernahmeStartClick();
  // Reads the bytes of a DA 2000 file as "Übernahme starten" does after its dialog.
  void ReadFile(const QByteArray& bytes);
  void PrepareExport(int dataKind);  // TButtonExp83Click / TButtonExp84Click, 5 or 6
  void UebergabeStartClick();
  void StoreDetailFields();
  // The tree files of the review (the tree menu and the buttons of toolbar mode 2).
  void SaveTreeView();
  void LoadTreeView();
  void EnableToolbarButtons(bool on);
  void ReleaseExportLock();

  // ---- For tests and the award module
  gaeb::TGaebState& State() { return state_; }
  gaeb::TGaebTables& Tables() { return tables_; }
  gaeb::da2000::ReaderOptions ReadOptions() const;
  gaeb::da2000::ExportOptions WriteOptions() const;
  uint32_t DetailRecord() const { return detailRecord_; }
  bool ExportLocked() const { return lockHeld_; }

  // ---- TGaebSurface: each chain item written and each element read counts as done
  void ProcessEvents() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void TreeNodeClicked(QStandardItem* item) override;
  void LongTextLeft() override;
  void SaveTreeAsked() override { SaveTreeView(); }
  void LoadTreeAsked() override { LoadTreeView(); }
  void NoteAsked() override;

 private:
  void BuildToolbar();
  void BuildImportPanel();
  void BuildExportPanel();
  void UpdateButtons();
  void ClearForExchange();
  void ShowExportPanel();
  void PricesClicked(bool on);
  void TextsClicked(bool on);
  void RtfClicked(bool on);
  QString GaebFolder() const;
  void RestoreFolder() const;

  TGaebFormServices services_;
  gaeb::TGaebTables tables_;
  gaeb::TAwardExchange* award_ = nullptr;
  std::unique_ptr<gaeb::da2000::TDa2000Export> exporter_;
  bool opened_ = false;
  bool lockHeld_ = false;
  bool rtfWarned_ = false;
  bool closedReported_ = false;
  uint32_t detailRecord_ = 0;  // the position the detail fields belong to; 0 none
};
