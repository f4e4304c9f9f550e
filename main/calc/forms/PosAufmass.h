// TPosMassen ("Massenberechnung"): the measurement of one position of a document. Above the
// measurement lines panel it shows the position's numbers, texts, unit and the quantity of the
// index worked on; saving writes the panel's totals into the position's quantities and tells the
// caller the new quantity.
//
// Calling protocol (the document editor, the partial-invoice release): create it, LoadPosition
// with the position record's physical position, the project's first chain position, the project
// number and the quantity index (current partial invoice + 1), set OnPositionChange, show it
// modally and free it. Without showing it: WKMasEdit1()->LoadLines(), SetLoadOnShow(false), change
// the text, SetModified(true), Recalculate(), StoreQuantities().
//
// What a caller may rely on:
// - The position is updated only after it was read; Menge01 only for the index 1 (or 0),
//   Menge02 to Menge41 always.
// - A failed update is shown ("Änderungen konnten nicht gespeichert werden (Status n).") and
//   OnPositionChange is then not called; closing is refused while the changes are not stored.
// - The window owns its two views (MAS and the position view of the chain) and closes them.
// Main thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "calc/core/CalculationWindowTypes.h"
#include "calc/forms/WKMasEdit.h"

class QLabel;
class QToolButton;
class TFormPosition;
class TVAccess;

struct TPosMassenServices {
  TForm_Controll* Controll = nullptr;  // opens the views
  QString SettingsIniFile;             // "_Werkora.ini" of the user; empty: no placement
  TWKMasEditServices MasEdit;          // the panel's services
};

class TPosMassen : public QDialog {
  Q_OBJECT

 public:
  explicit TPosMassen(TPosMassenServices services, QWidget* parent = nullptr);
  ~TPosMassen() override;

  // Reads the position at recordPos and prepares the panel for index (0 to 41). firstPos and
  // projectNo are kept for the caller.
  void LoadPosition(uint32_t recordPos, uint32_t firstPos, const QString& projectNo, int index);
  // Writes the panel's totals into the position and tells OnPositionChange; false when nothing
  // could be written (no position read, or the update failed: message shown).
  bool StoreQuantities();

  bool LoadOnShow() const { return loadOnShow_; }
  void SetLoadOnShow(bool on) { loadOnShow_ = on; }

  // (sender, kind "MAS", table (none), the new quantity of the index rounded by the unit).
  std::function<void(TPosMassen& sender, const QString& kind, TVAccess* table, double quantity)>
      OnPositionChange;

  TWKMasEdit* WKMasEdit1() const { return masEdit_; }
  int16_t ReadStatus() const { return readStatus_; }
  uint32_t FirstPos() const { return firstPos_; }
  const QString& ProjectNo() const { return projectNo_; }
  QLabel* Static(const char* name) const;
  QToolButton* SpeichernButton() const { return sbSpeichern_; }
  QToolButton* BeendenButton() const { return bEsc_; }

  // The buttons.
  void SBSpeichernClick();
  void TButtonESCClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  QWidget* BuildHead();
  QWidget* BuildToolbar();
  // Recalculate and StoreQuantities; true when both went through.
  bool Save();
  // The lines were changed, or stored without their quantities.
  bool Changed() const;
  // Stores the placement and closes.
  void Finish();

  TPosMassenServices services_;
  std::unique_ptr<TVAccess> mas_, pos_;
  TFormPosition* formPosition1_ = nullptr;
  TWKMasEdit* masEdit_ = nullptr;
  QToolButton* bEsc_ = nullptr;
  QToolButton* sbSpeichern_ = nullptr;
  int index_ = 0;
  int calcIndex_ = 1;
  int16_t readStatus_ = -1;
  double quantity_ = 0;
  uint32_t firstPos_ = 0;
  QString projectNo_;
  bool loadOnShow_ = true;
  bool quantitiesPending_ = false;
  bool closing_ = false;  // Finish is closing the window
};

// The measurement of input's position on services, as the program hands it to the document
// editor: the window shown modally through run (its exec when run is unset), or for dropped text
// the text measured and stored, the window shown only when asked for.
void RunPositionMeasurement(TPosMassenServices services, QWidget* owner,
                            const calc::TPositionMeasurementInput& input,
                            const std::function<void(TPosMassen& window)>& run = {});
