// What the document editor hands to the position calculation and the measurement of a position,
// and what it reads back after the modal window closed. The windows live in calc/forms
// (Kalkulation.h, PosAufmass.h); callers outside this folder reach them through a function of
// these types handed in by the program.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;
class TVAccess;

namespace calc {

// TKalkulation::InitPosition's arguments and its price handler.
struct TPositionCalculationInput {
  TVAccess* head = nullptr;  // the caller's project record view, standing on the project
  uint32_t position = 0;     // the position record's physical position
  bool partsList = false;    // the parts-list form (F4) instead of the calculation (F3)
  QString callerName;
  uint32_t firstPosition = 0;  // the project's first chain position
  // Each unit price the window writes: the field name, the window's position view, the price.
  std::function<void(const QString& field, TVAccess& pos, double price)> PriceChanged;
};

// What the caller reads after the window closed.
struct TPositionCalculationResult {
  bool headSumsWritten = false;  // the project record's sums were written
  bool positionsRecalculated = false;
};

using TOpenPositionCalculation = std::function<TPositionCalculationResult(
    QWidget* owner, const TPositionCalculationInput& input)>;

// TPosMassen::LoadPosition's arguments, its change handler and, for text dropped on a position,
// the text and how it is measured.
struct TPositionMeasurementInput {
  uint32_t position = 0;       // the position record's physical position
  uint32_t firstPosition = 0;  // the project's first chain position
  QString projectNo;
  int index = 0;  // the quantity index: the current partial invoice + 1
  // Each quantity stored: the kind ("MAS"), the view (none), the new quantity of the index.
  std::function<void(const QString& kind, TVAccess* view, double quantity)> PositionChanged;
  // Dropped text: it replaces the stored lines, or is appended to them, and is measured and
  // stored; the window shows only with showWindow.
  struct TDropped {
    QString text;
    bool append = true;
    bool showWindow = false;
  };
  std::optional<TDropped> dropped;
  // Without the window: the first measurement error code; true opens the window to correct it.
  std::function<bool(int code)> CorrectError;
};

using TOpenPositionMeasurement =
    std::function<void(QWidget* owner, const TPositionMeasurementInput& input)>;

}  // namespace calc
