// TGaeb2000_Form ("GAEB &2000", module 50): the GAEB DA 2000 exchange window on the exchange
// frame. It prepares and starts an import of a p81/p83 or p86 file into a new project and shows
// the bill read as a tree, with the status line and the duration estimate of the running import.
//
// What a caller may rely on:
// - InitTables opens the window's views; when one does not open, every button but "Be&enden" is
//   disabled.
// - Nothing starts inside a running import: the toolbar and the panels are disabled and closing
//   is refused until the run has ended.
// - "Export 83" and "Export 84" are disabled: the DA 2000 export is not part of this window yet.
// - Entering a detail field sets DetailEdited (the frame's rule).
// Main thread only.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

#include "gaeb/core/GaebTables.h"
#include "gaeb/core/da2000/Da2000Reader.h"
#include "gaeb/forms/GaebExchangeFrame.h"
#include "gaeb/forms/GaebForm.h"

class QLabel;
class QTimer;

class TGaeb2000_Form : public TGaebExchangeFrame {
  Q_OBJECT

 public:
  inline static const QString kWindowName = QStringLiteral("Gaeb2000_Form");
  inline static const QString kCaption = QStringLiteral("GAEB Anforderung / Abgabe");
  inline static const QString kReady =
      QStringLiteral("Sie können jetzt ein Leistungsverzeichnis importieren oder exportieren.");

  explicit TGaeb2000_Form(TGaebFormServices services, QWidget* parent = nullptr);
  ~TGaeb2000_Form() override;

  bool InitTables();
  void PrepareImport(int dataKind);  // TButtonImpClick, 1 or 3
  void UebernahmeStartClick();
  // Reads the bytes of a DA 2000 file as "Übernahme starten" does after its dialog.
  void ReadFile(const QByteArray& bytes);
  void ShowStatus(const QString& text);
  void EnableToolbarButtons(bool on);

  // ---- For tests
  gaeb::TGaebState& State() { return state_; }
  gaeb::TGaebTables& Tables() { return tables_; }
  QString StatusText() const;
  gaeb::da2000::ReaderOptions ReadOptions() const;
  QTimer* Timer1() const { return timer1_; }

 private:
  void BuildToolbar();
  void BuildImportPanel();
  void UpdateButtons();

  TGaebFormServices services_;
  gaeb::TGaebTables tables_;
  bool opened_ = false;
  QLabel* status_ = nullptr;
  QLabel* duration_ = nullptr;
  QTimer* timer1_ = nullptr;
  int32_t linesDone_ = 0, linesTotal_ = 0;
  QDateTime start_;
};
