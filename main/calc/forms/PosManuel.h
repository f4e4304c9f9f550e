// TManuelPreise ("Kalkulation manuell"): the small window in which the user types a position's
// wage rate, wage time and the costs of material, outside service, device and other by hand and
// sees the unit price and total at once; with copper in use also the copper surcharge.
//
// Calling protocol (the document editor's position band): create it with the services, place it
// (PlaceAbove), LoadPosition, show it modally, then refresh the band from the position buffer.
//
// What a caller may rely on:
// - The position is changed only in the position view's record buffer; nothing is posted.
// - Leaving a changed field applies it: the wage rate to the window's level, the time and costs to
//   all three levels, the fixed-price flags of all levels are cleared, and every level is repriced
//   with the window's own engine.
// - The time is kept in minutes; the field shows it in the program-wide entry unit of the
//   CalcState handed in, which the time field's pop-up menu (right mouse button) changes.
// - A field the engine cannot read as a number is reported through the message service.
#pragma once

#include <QDialog>
#include <map>
#include <memory>

#include "GetFir_Para.h"
#include "VAccess.h"
#include "calc/core/CalcState.h"

class QLabel;
class QMenu;
class QWidget;
class TForm_Controll;
class TOvcPictureField;
class TPos_Kalk;

// What the document editor hands in.
struct TManuelPreiseServices {
  // The firm settings the window reads (mitCU, Kupferinkl, DEL1, Std_Pro_Tag, the engine's).
  TFirmSettings Firm;
  // The program-wide calculation state (its time-entry unit); none: a state of the window's own
  // from the firm's TimeSwitch.
  calc::CalcState* State = nullptr;
  // Opens the copper views (material, position materials); none: no copper panel.
  TForm_Controll* Controll = nullptr;
};

class TManuelPreise : public QDialog {
  Q_OBJECT

 public:
  explicit TManuelPreise(const TManuelPreiseServices& services, QWidget* parent = nullptr);
  ~TManuelPreise() override;

  // Takes the views (both must outlive the window) and the level (1..3) and shows the position.
  void LoadPosition(TVAccess& fkt, TVAccess& pos, int level);

  // Above and to the left of the band's price field (global coordinates), at least 10 from the
  // screen's left and top edge.
  void PlaceAbove(const QRect& priceField);

  // The time in minutes behind the time field.
  double TimeMinutes() const { return minutes_; }
  int Level() const { return level_; }
  // Whether the copper panel is in use.
  bool WithCopper() const { return withCopper_; }
  // The time unit menu, open after a right click on the time field (nullptr before).
  QMenu* TimeMenu() const { return timeMenu_; }
  // Chooses the time-entry unit as the time menu does.
  void ChooseTimeUnit(int unit);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildWindow();
  TOvcPictureField* Field(const char* name, const char* mask, bool editable);
  // The shown values of the position on the level.
  void ShowPosition();
  void ShowTime();
  void ShowCopper();
  void ShowColours();
  // Leaving field: applies it when its value was changed.
  void FieldLeft(TOvcPictureField* field);
  void Apply();
  void Reprice(int level);
  void Close();
  void OpenTimeMenu(const QPoint& globalPos);
  int TimeUnit() const;
  double HoursPerDay() const;
  // The value field shows, as its text reads back.
  void SetShown(TOvcPictureField* field, double value);
  // A failure of the engine, shown through the message service.
  void ShowError(const std::exception& e);

  TManuelPreiseServices services_;
  calc::CalcState ownState_;
  std::unique_ptr<TPos_Kalk> engine_;
  TVAccess* fkt_ = nullptr;
  TVAccess* pos_ = nullptr;
  int level_ = 1;
  double minutes_ = 0;
  double copperQuote_ = 0;
  bool withCopper_ = false;
  TVAccess mat_{"MATCU"};
  TVAccess pma_{"PMACU"};

  TOvcPictureField* stdLohn_ = nullptr;
  TOvcPictureField* zeit_ = nullptr;
  TOvcPictureField* lohn_ = nullptr;
  TOvcPictureField* material_ = nullptr;
  TOvcPictureField* fremdl_ = nullptr;
  TOvcPictureField* geraet_ = nullptr;
  TOvcPictureField* sonst_ = nullptr;
  TOvcPictureField* ep_ = nullptr;
  TOvcPictureField* gp_ = nullptr;
  TOvcPictureField* cuEinzel_ = nullptr;
  TOvcPictureField* cuGes_ = nullptr;
  TOvcPictureField* epCu_ = nullptr;
  TOvcPictureField* gpCu_ = nullptr;
  QLabel* zeitLabel_ = nullptr;
  QLabel* preisLabel_ = nullptr;
  QWidget* copperPanel_ = nullptr;
  QMenu* timeMenu_ = nullptr;
  // What each editable field showed last, as its text reads back.
  std::map<const TOvcPictureField*, double> shown_;
};
