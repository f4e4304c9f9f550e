// TGaebXML_Form ("GAEB XML", module 60): the GAEB XML window on the exchange frame. It prepares
// and starts the take-over of an x81/x83 or x86 file into a new project and shows the bill taken
// over as a tree with its details and long texts.
//
// What a caller may rely on:
// - InitTables opens the window's views; when one does not open, every button but "Be&enden" is
//   disabled. "Import 81/83" and "Import 86" need the head-data dialog (HeadData).
// - A cancelled head-data dialog hides the import panel and empties ProjectNo: no project is
//   inserted from a cleared buffer.
// - Nothing starts inside a running take-over: the toolbar and the panels are disabled and
//   closing is refused until it has ended; the buttons are enabled again however it ends.
// - The reader lives as long as the window; its messages go to the hint window.
// - Entering a detail field sets DetailEdited; the edits are written to the position shown when
//   another one is clicked, an import is prepared or the window is closed. An edited long text is
//   stored as the position's rich text when the editor is left and the user says so.
// - "Notiz" opens the note window on the firm's document folder; the tree menu saves and loads
//   tree files as the other exchange windows do.
// Main thread only.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "gaeb/core/GaebTables.h"
#include "gaeb/core/xml/GaebXmlImport.h"
#include "gaeb/core/xml/GaebXmlReader.h"
#include "gaeb/forms/GaebExchangeFrame.h"
#include "gaeb/forms/GaebForm.h"

class TGaebXML_Form : public TGaebExchangeFrame {
  Q_OBJECT

 public:
  inline static const QString kWindowName = QStringLiteral("GaebXML_Form");
  inline static const QString kCaption = QStringLiteral("GAEB Anforderung");
  inline static const QString kReady =
      QStringLiteral("Sie können jetzt ein Leistungsverzeichnis importieren.");
  inline static const QString kFilter8183 =
      QStringLiteral("GAEBXML - Dateien (*.x81;*.x83;)|*.x81;*.x83;");
  inline static const QString kFilter86 =
      QStringLiteral("GAEBXML - Dateien (*.x86;*.x86)|*.x86;*.x86");

  explicit TGaebXML_Form(TGaebFormServices services, QWidget* parent = nullptr);
  ~TGaebXML_Form() override;

  bool InitTables();
  void PrepareImport(int dataKind);  // TButtonImpClick, 1 or 3
  void UebernahmeStartClick();
  // Reads and takes over a file as "Übernahme starten" does after its dialog.
  void TakeOverFile(const QString& fileName);
  void EnableToolbarButtons(bool on);
  void StoreDetailFields();
  // The tree files of the review ("Baumansicht speichern" / "laden" in the tree menu).
  void SaveTreeView();
  void LoadTreeView();

  // ---- For tests
  gaeb::TGaebState& State() { return state_; }
  gaeb::TGaebTables& Tables() { return tables_; }
  const gaeb::xml::TDM_XML& Reader() const { return reader_; }
  gaeb::xml::ImportOptions ReadOptions() const;

 protected:
  void TreeNodeClicked(QStandardItem* item) override;
  void LongTextLeft() override;
  void SaveTreeAsked() override { SaveTreeView(); }
  void LoadTreeAsked() override { LoadTreeView(); }
  void NoteAsked() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildImportPanel();
  void UpdateButtons();

  TGaebFormServices services_;
  gaeb::TGaebTables tables_;
  gaeb::xml::TDM_XML reader_;
  bool opened_ = false;
  uint32_t detailRecord_ = 0;
  gaeb::DetailFields shown_;  // the details as the click showed them
};
