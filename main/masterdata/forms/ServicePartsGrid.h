// TServicePartsGrid: the parts list of the shown service in the services window ("Stueckliste"),
// a table over the 199 entries of the window's parts-list engine with the button bar below it
// ("Suchen (F2)", "Zoom", "Einfügen (Einfg)", "Löschen (Entf)", "Auflösen"). Every cell edits its
// entry in place; every change of an entry runs the engine's own-share calculation on the service
// view and tells the window (CostsChanged), so the cost fields always show parts share plus own
// share.
//
// What a caller may rely on:
// - The engine and the service view are the window's and outlive the grid; the grid reads and
//   writes only the service view's buffer, never its file.
// - The grid opens the parts view LMA_Stamm (on the first Lese_Stueckliste) and the catalogue
//   views of the part kinds (on their first assignment) through the window's TForm_Controll, and
//   the dissolving views for each dissolving; it closes what it opened when destroyed.
// - The service's own share is split off between entering and leaving the grid (Active), and only
//   then.
// - Under the read-only look the button bar is disabled, the grid's keys do nothing and cells are
//   not editable.
// - Messages go through the message service. Main thread only.
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "masterdata/core/CatalogueDialogTypes.h"

class QTableView;
class TForm_Controll;
class TVAccess;

namespace masterdata {
class TWKLMA_RWK;
}

// A record chosen in the catalogue search: the kind letter of its catalogue ('M', 'S', 'F', 'G',
// 'L') and its physical position.
struct TPartChoice {
  char kind = 0;
  uint32_t position = 0;
};

struct TServicePartsGridServices {
  TForm_Controll* Controll = nullptr;
  // The firm keeps supplier prices (F3 on a material row).
  bool UseSupplierPrices = false;
  // The firm's Euro switch, handed to the supplier prices as their conversion switch.
  bool Euro = false;
  // The catalogue search in pick mode over every catalogue page except the container page.
  // Unset: "Suchen (F2)", F2 and the click on "Art" do nothing.
  std::function<std::optional<TPartChoice>(QWidget* parent)> PickPart;
  // The supplier prices in choosing mode. Unset: F3 does nothing.
  std::function<masterdata::TLiefPreisResult(QWidget* parent, const masterdata::TLiefPreisInit&)>
      SupplierPrices;
};

class TServicePartsGrid : public QWidget {
  Q_OBJECT

 public:
  TServicePartsGrid(masterdata::TWKLMA_RWK& engine, TVAccess& service,
                    TServicePartsGridServices services, QWidget* parent = nullptr);
  ~TServicePartsGrid() override;

  // ---- Set by the window
  // The cost fields changed in the service view's buffer: the window sends WM_READFIELDS and
  // runs RechneGes.
  std::function<void()> CostsChanged;
  // The grid was entered while the service number is empty: the window goes to mode 1 and
  // focuses the toolbar.
  std::function<void()> EnteredWithoutNumber;
  // The hint the active cell gives ("F2 = Neue Zuweisung!", "F3 = Lieferantenpreise!" or empty).
  std::function<void(const QString&)> Hint;
  // Esc in the grid: the window focuses the time field.
  std::function<void()> EscapePressed;
  // "Zoom": true to move the splitter up to just below the second text line, false back to the
  // bottom of the long text minus 20 pixels.
  std::function<void(bool zoomed)> ZoomChanged;

  // ---- State
  bool PartsChanged() const;
  void SetPartsChanged(bool changed);
  // Between entering and leaving the grid.
  bool Active() const;
  // HasWage of the last Lese_Stueckliste.
  bool HasWage() const;
  // The read-only look of the window: buttons disabled, cells and keys without effect.
  void SetReadOnlyLook(bool on);
  // The button bar shows while the grid has the focus (and not under the read-only look).
  bool ButtonBarVisible() const;

  // ---- Operations of the window
  // Opens LMA on first use, clears parts changed, reads the service's parts (Read_Parts with
  // HasWage) and redraws. A stored list of more than 199 parts is reported (the first 199 shown).
  void Lese_Stueckliste();
  // Writes the list (Write_Parts) with redrawing switched off; parts changed := false when it was
  // stored. False, after a message with the engine's status, when it was not: the stored list is
  // then unchanged and parts changed stays set.
  bool SchreibeStueckliste();
  // Deletes the service's stored parts (a service being deleted): 0, or the engine's status of
  // the delete that failed (kFileNotOpen when LMA cannot be opened).
  int16_t DeleteParts();
  // All entries empty and redrawn (an empty shown service).
  void ClearParts();
  void Redraw();

  // ---- The grid's own operations, also reached by its buttons and keys
  // Fills the active row from the catalogue record of kind at position (quantity 1, or 60 for a
  // wage kind, with its texts); the active column becomes the quantity.
  void Fuelle_Stueckliste(char kind, uint32_t position);
  void InsertARow();
  // The two-stage delete of the active row.
  void DeleteARow();
  // Dissolves the service part of the active row into that service's parts.
  void Aufloesen();
  // The total of the active row.
  void RechneGP();
  // F3 on a material row.
  void ShowSupplierPrices();
  // The row (1..199) and column (1..12) of the current cell; 0 when none.
  int ActiveRow() const;
  int ActiveColumn() const;
  void SetActiveCell(int row, int column);
  // The row armed for deletion (0: none).
  int ArmedRow() const;

  QTableView* Table() const;

 private:
  class Impl;
  std::unique_ptr<Impl> d_;
};
