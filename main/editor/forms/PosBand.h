#pragma once
// TWKPosBand: the band of one position record ("P") of the project chain. One row, placed where
// the layout's "Position" band puts its elements: number, quantity, unit, short or long text,
// unit price and total, with a small label of the print state below the number. The band keeps
// every calculation value of its record (PosBandValues), recalculates the position on the
// document's level at every change and writes all values back when it is left.
//
// What a caller may rely on:
// - The POS view is shared with the page and the other bands: the band positions it on its own
//   record (by physical position, no lock) before it reads or writes it.
// - A save whose update fails shows its status and leaves the band modified (also through the
//   next activation); the stream is updated only after a successful write. A changed number is
//   written through before the dependents follow it, and a failed update takes it back.
// - Dialogs of windows that are not built are reached through the services of the band set of
//   its page, copied when the band is made: while an entry is empty its menu item is disabled and
//   its key does nothing.
// - Input boxes go through the set's input service, messages through the message service.
// Main thread only.

#include <QByteArray>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "editor/core/PosBandValues.h"
#include "editor/forms/WKCustomBand.h"
#include "masterdata/core/CatalogueDialogTypes.h"

class QLabel;
class QMenu;
class TForm_Controll;
struct TFirmSettings;
class TVAccess;
class TWKEdit;
class TWKNumEdit;
class TWKRichEdit;

namespace editor {

class TWKCustomPage;
class TWKStreamController;

// What the take-over of a position into the material or service catalogue is given: the short
// text, the unit, the long text's key and views, and the level-1 values.
struct TWKCatalogueTakeOver {
  QString bez1, bez2, unit;
  TVAccess* richText = nullptr;
  TVAccess* plainText = nullptr;
  QString kommNr, posNr, titelNr, losNr, kind;
  double time = 0;              // time [1][1]
  std::array<double, 5> net{};  // net [1..5][1]
};

// The windows the band reaches outside itself. An empty entry leaves its menu item and key
// disabled.
struct TWKPosBandServices {
  // The table catalogue through which the fixed-price and percentage dialogs open their views;
  // nil: both stay closed.
  TForm_Controll* Controll = nullptr;
  // The supplier-price dialog over the suppliers of a material, in its choosing mode; an empty
  // supplier in the result: nothing was taken (or nothing could be offered).
  std::function<masterdata::TLiefPreisResult(QWidget* owner, const masterdata::TLiefPreisInit&)>
      SupplierPrices;
  // The manual calculation of the position in pos on level (placed with its lower right corner at
  // corner); answers the view whose record the band reloads (nil: pos).
  std::function<TVAccess*(QWidget* owner, const QPoint& corner, TVAccess& fkt, TVAccess& pos,
                          int level)>
      ManualPrices;
  // The partial quantities of the position pos stands on, for partial invoice teilRecNr; answers
  // the view to reload from (nil: pos).
  std::function<TVAccess*(QWidget* owner, const QPoint& at, TVAccess& pos, int teilRecNr)>
      PartialQuantities;
  // The calculation group of the position in pos; true when it was changed.
  std::function<bool(QWidget* owner, const QPoint& at, TVAccess& pos)> CalcGroup;
  // Takes the position into the material (service) catalogue.
  std::function<void(QWidget* owner, const TWKCatalogueTakeOver& position)> SaveAsMaterial;
  std::function<void(QWidget* owner, const TWKCatalogueTakeOver& position)> SaveAsService;
};

// The firm settings the bands follow: those of the service object in the band set of the page
// that holds inside (the page editor's), empty settings outside a page.
const TFirmSettings& BandFirmSettings(const QWidget* inside);

class TWKPosBand : public TWKCustomBand {
 public:
  // The tab orders of the fields, as TWKBandPage::LastPosField keeps them.
  enum FieldOrder { kNumber = 0, kQuantity, kUnit, kText, kUnitPrice, kTotal };

  // positionContr: the document's position component (nil: the band keeps one of its own on the
  // text views it is bound with).
  TWKPosBand(QWidget* page, TWKPositionContr* positionContr,
             print::TWKPageSizeController* pageSizes);
  ~TWKPosBand() override;

  // ---- Published values
  int SetZoom = 250;
  // Which quantity the band shows and writes: 0 `Menge01`, n `Menge`<n+1>.
  int TeilRecNr = 0;
  TWKPosBandServices Services;

  // ---- Events
  std::function<void(QObject* sender, int transMode)> OnClipBoard;  // 0 copy, 1 paste
  std::function<void(QObject* sender, const QString& searchValue)> OnLeiSearch;
  std::function<bool(int ofs)> OnPosGehoertZuAlternativTitel;
  TWKNotifyEvent OnNextPage;
  TWKNotifyEvent OnCheckGSumBand;
  TWKNotifyEvent OnPriceChanged;
  TWKNotifyEvent OnGPreisChanged;
  std::function<void(int ofs)> OnPreisBerechnung;
  TWKNotifyEvent OnStartDrag;
  // Plain text dropped on the band (outside its text field): the text, whether Ctrl was held
  // and the global drop point. Unset: the band takes no drops.
  std::function<void(TWKPosBand* band, const QString& text, bool control, const QPoint& at)>
      OnTextDrop;

  // ---- Binding and display
  // Binds the band to the record at selbst of pos (0 prepares a new position behind the page's
  // insertion anchor).
  void Bind(TVAccess* pos, int selbst, bool shortMode, TVAccess* supplier, TVAccess* datanormText,
            TVAccess* richText, TVAccess* plainText, TVAccess* fkt, const QString& kommNr);
  // Loads the calculation values of view's current record, recalculates, shows, and writes the
  // total into the view's `GESAMT` (no update). A non-empty number becomes the number field's.
  void LoadFromRecord(TVAccess& view, const QString& number);
  void SetShortText(const QString& line1, const QString& line2);
  void SetShortMode(bool shortMode);
  void ShowShortText();
  void ShowLongText();
  void ShowPositionType();
  // Colours of the number field and the quantity mask, by the unit field.
  void UnitChanged();
  void Reposition();
  void SetFieldsEnabled(bool enabled);
  void ResetColours();
  void SetFocus() override;
  void ApplyScale() override;
  // The height (layout units) the layout worker gave the band's record: in the short view the
  // band keeps at least this height.
  void SetLayoutHeight(int units) { layoutHeight_ = std::max(0, units); }
  // The text field and the band take the height of the text now. The band is as high as its
  // content needs: the layout's row (in the short view the layout worker's height for the
  // record), 32 for a print-state label that the row cannot hold or for an account, and a text
  // that does not fit with 5 below it (in the long view always).
  void FitToText();

  // ---- Calculation and prices
  void Recalculate();
  void RecalcTotal();
  void ReconcilePrice();
  void ToggleFixedPrice(bool keep);
  void FixedPrices();
  void SupplierPrices();
  void ManualCalculation();
  void PartialQuantities();
  void CalcGroup();
  void PercentPosition();
  void RefreshDependents();
  // Sets the print state as the status menu does.
  void SetPrintState(int state);

  // ---- Texts
  enum TransferMode { kSave = 0, kLoad = 1 };
  // Load fills the long text from the text tables (or, kind "F" without rich-text view, from the
  // outside-service record plainText stands on); save stores it under the key.
  void TransferText(TVAccess* richText, TVAccess* plainText, TransferMode mode,
                    const QString& posNr, const QString& titelNr, const QString& losNr,
                    const QString& kind);
  void RekeyNewTexts();
  void EditLongText();
  void AfterInsert() override;

  // ---- Numbers and saving
  void WriteToRecord(TVAccess& view);
  // Writes, updates and hands the record to the stream; the update's status.
  int SaveAndNotify();
  bool CheckDuplicateNumber(bool retry);
  void WriteNumber();
  void NumberEnter();
  void NumberExit();
  void MarkSupplement();
  void ClearSupplement();
  void SaveBand() override;
  bool StoreFailed() const override { return saveFailed_; }
  void FillRecord(TVAccess& access) override;
  void PositionRenumbered(const QString& losNr, const QString& titelNr, const QString& posNr,
                          TVAccess& access, int pass) override;
  void ChainChanged(TVAccess& access) override;
  void FieldChanged(QWidget* control) override;
  void TextSelectionChanged(int value) override;
  void Activate(QObject* sender) override;
  void Deactivate(QObject* sender) override;
  void BandKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift) override;
  void EditKeyDown(QWidget* sender, int& key, Qt::KeyboardModifiers shift, bool leaving) override;

  // ---- Clipboard, marks, drag
  QString ClipboardText() const;
  void PasteFromClipboard(const QString& line);
  // The text a drag of the band carries to other programs.
  QString DragText() const;
  void ToggleMark();
  bool Marked() const { return marked_; }
  // Takes the position into the material (true) or service catalogue.
  void TakeIntoCatalogue(bool material);

  // ---- Menus (built anew at each call; the band owns them)
  QMenu* StatusMenu();
  QMenu* QuantityMenu();
  QMenu* UnitMenu();
  QMenu* ClipboardMenu();

  // ---- State
  PosBandValues& Values() { return values_; }
  const PosBandValues& Values() const { return values_; }
  void SetPasteReset(bool on) { values_.pasteReset = on; }
  void SetUnderAlternativeTitle(bool on) { values_.underAlternativeTitle = on; }
  bool ShortMode() const { return shortMode_; }
  const QStringList& ShortTextLines() const { return shortText_; }
  const QByteArray& LongTextStream() const { return longText_; }
  void SetLongTextStream(const QByteArray& rtf) { longText_ = rtf; }
  const QString& NumberAtEntry() const { return numberAtEntry_; }
  bool WriteThroughPending() const { return writeThroughPending_; }
  int ShortTextHeight() const { return shortTextHeight_; }
  // The band's record vanished (it is shown red).
  bool RecordLost() const { return recordLost_; }

  TWKEdit* NumberField() const { return number_; }
  TWKNumEdit* QuantityField() const { return quantity_; }
  TWKEdit* UnitField() const { return unit_; }
  TWKRichEdit* TextField() const { return text_; }
  TWKRichEdit* TextEdit() const override { return text_; }
  TWKNumEdit* UnitPriceField() const { return price_; }
  TWKNumEdit* TotalField() const { return total_; }
  QLabel* AccountLabel() const { return account_; }
  QLabel* TypeLabel() const { return typeLabel_; }
  QLabel* SecondLabel() const { return secondLabel_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildFields();
  void SetUpText();
  void PlaceLabel(QLabel* label, const QRectF& units, const QFont& font);
  void FitHeight();
  // The height of the layout's position band (units).
  double MinimumUnitHeight() const;
  double ContentUnitHeight() const;
  // Takes the height the content needs and lets the page lay its bands out again.
  void FollowContent();
  void TextResized(int height);
  void FieldExit(QWidget* field);
  void PriceKeyDown(QWidget* sender, int& key, Qt::KeyboardModifiers shift);
  bool UnitKey(QChar c);
  void SetUnit(const QString& unit);
  void ShowFixedLook(bool fixed);
  void ShowResults();
  void BindNew();
  PosFields Fields() const;
  PosCalcContext CalcContext();
  int Level() const;
  TWKCustomPage* OwnerPage() const;
  TWKStreamController* Stream() const;
  TWKPositionContr* Dependents();
  // Reads the band's record by its position into the POS view; false when it is gone.
  bool ReadOwnRecord();
  void ShowSaveError(int status);
  QPoint ScreenCorner(QWidget* field, int dx = 0, int dy = 0) const;
  void Popup(QMenu* menu, const QPoint& global);
  QStringList TextLines() const;
  void TakeTextFieldIntoShortText();

  TWKEdit* number_ = nullptr;
  TWKNumEdit* quantity_ = nullptr;
  TWKEdit* unit_ = nullptr;
  TWKRichEdit* text_ = nullptr;
  TWKNumEdit* price_ = nullptr;
  TWKNumEdit* total_ = nullptr;
  QLabel* account_ = nullptr;
  QLabel* typeLabel_ = nullptr;
  QLabel* secondLabel_ = nullptr;
  QPointer<QMenu> menu_;

  TVAccess* fkt_ = nullptr;
  TVAccess* supplier_ = nullptr;
  TVAccess* datanorm_ = nullptr;
  TVAccess* rich_ = nullptr;
  TVAccess* plain_ = nullptr;
  std::unique_ptr<TWKPositionContr> ownDependents_;
  std::unique_ptr<TVAccess> baseChain_;

  PosBandValues values_;
  QStringList shortText_;
  QByteArray longText_;
  bool shortMode_ = true;
  int shortTextHeight_ = 23;
  int layoutHeight_ = 0;
  QString numberAtEntry_;
  QString totalShown_;
  bool writeThroughPending_ = false;
  bool numberEdited_ = false;
  bool quantityEdited_ = false;
  bool priceEdited_ = false;
  bool saveFailed_ = false;
  bool marked_ = false;
  bool recordLost_ = false;
  bool loading_ = false;
  bool fillingRecord_ = false;
  bool supplementSet_ = false;
  QString lastLosNr_, lastTitelNr_, lastPosNr_;
};

// Registers the position band for layout records of type 9 in the editor's registry.
void RegisterPosBand();

}  // namespace editor
