#pragma once
// The base of every strip of an editor page: a panel that can be made higher with the mouse and
// shows a selection frame, bound to at most one record of the project chain, activated when the
// focus enters it and saved when the focus leaves it.
//
// Geometry is kept in layout units (points) and recomputed from them at every zoom: at the base
// zoom of 250 a layout unit is one pixel. Layout labels, shapes and pictures are child widgets
// placed with PlaceChild; ApplyScale lays them out again.

#include <QFont>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TVAccess;
class TWKRichEdit;

namespace print {
class TWKPageSizeController;
}

namespace editor {

class TWKCustomBand;
class TWKPositionContr;
struct TWKEditorBandSet;

// The editor's key handler: every band passes its key events to it, and it maps function, page
// and arrow keys to editor commands. key is a Qt::Key; the handler sets it to 0 when it took the
// key, and the band then swallows the event.
class TWKBandKeyHandler {
 public:
  virtual ~TWKBandKeyHandler() = default;
  virtual void FormKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift) = 0;
};

// What a band reads and writes of the page it lies on. The page is the band's parent widget and
// derives from this class; the top bands and the foot band are not in the band list.
class TWKBandPage {
 public:
  virtual ~TWKBandPage() = default;

  // Top and height (pixels) of the band below which the next new band is placed.
  int InsertTop = 0;
  int InsertHeight = 0;
  // Physical position of the chain record after which the next new record is linked; 0 = head.
  int ErstePos = 0;
  // Band number of the band last left; a new band goes into the list at this index.
  int16_t InsertIndex = 0;
  // 1 = the first page.
  int PageNo = 1;
  // Tab order of the field last left in a position band.
  int LastPosField = 0;

  virtual int BandCount() const = 0;
  virtual void AddBand(TWKCustomBand* band) = 0;
  virtual void InsertBand(int index, TWKCustomBand* band) = 0;
  // Takes the band out of the list and renumbers; nothing when it is not there.
  virtual void RemoveBand(TWKCustomBand* band) = 0;
  // The chain's first record from the head record view: its position when it can be read, else 0.
  virtual int GetErstePos() = 0;
  // Writes the head record's first chain position and ErstePos.
  virtual void SetErstePos(int position) = 0;
  // The editor's locking view of the project head record, standing on it: chain edits write the
  // first chain position through it. Nil: the band cannot link or delete records.
  virtual TVAccess* HeadAccess() const { return nullptr; }
  // What the editor hands the bands on this page; nil: their entries stay empty.
  const TWKEditorBandSet* BandSet = nullptr;
};

enum class TWKBandAlign { None, Top, Bottom };

// The windows every band reaches outside the editor; the editor library does not link them, the
// program hands them to its editors (TWKEditorBandSet). An empty entry does nothing.
struct TWKBandServices {
  // The project search window in its position-copy mode, modal, owned by owner.
  std::function<void(QWidget* owner)> ShowProjectCopySearch;
  // The down-payment percentage dialog on orderValue, modal, owned by owner and placed at the
  // net field (its global rectangle) on a screen of screenSize; "&Übernehmen" hands takeOver
  // the amount before the dialog closes.
  std::function<void(QWidget* owner, double orderValue, const QRect& field, const QSize& screenSize,
                     const std::function<void(double amount)>& takeOver)>
      DownPaymentPercent;
  // The contact person of the document open in the editor, which the band texts offer; unset:
  // they offer none.
  std::function<QString()> ContactPerson;
};

// The set of the page that widget lies on (the first page among its parents), or nil.
const TWKEditorBandSet* BandSetOf(const QWidget* widget);

using TWKNotifyEvent = std::function<void(QObject* sender)>;
using TWKKeyEvent = std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)>;

class TWKCustomBand : public QWidget {
 public:
  // The zoom at which one layout unit is one pixel.
  static constexpr int kBaseZoom = 250;

  // parent: the page the band lies on (nil for a band placed later). The band does not own the
  // page-size controller or the position component.
  TWKCustomBand(QWidget* parent, print::TWKPageSizeController* pageSizes,
                TWKPositionContr* positionContr);
  ~TWKCustomBand() override;

  // ---- State
  int Status = 0;  // engine status of the last record operation; 99 = record not stored
  bool Modified = false;
  bool Changed = false;
  bool Inactive = true;
  bool PriceReconciled = false;
  bool Renumbering = true;
  bool RenumberingUp = false;
  bool IsNew = false;
  bool Selected = false;
  QChar Kind;
  TVAccess* Access = nullptr;
  TVAccess* CheckAccess = nullptr;
  int Selbst = 0;  // physical position of the band's record; 0 = not stored yet
  QString KommNr;
  int BandNo = 0;
  int BandHeight = 0;
  void SetBandHeight(int value) { BandHeight = value; }
  TWKBandAlign Align = TWKBandAlign::Top;

  print::TWKPageSizeController* PageSizes() const { return pageSizes_; }
  TWKPositionContr* PositionContr() const { return positionContr_; }
  // The page the band lies on; nil while it has none.
  TWKBandPage* Page() const;
  // The set of the band's page, or nil.
  const TWKEditorBandSet* BandSet() const { return BandSetOf(this); }

  // ---- Events
  TWKNotifyEvent OnBandChanged;
  TWKNotifyEvent OnActive;
  TWKNotifyEvent OnDeActive;
  TWKNotifyEvent OnSaved;
  TWKNotifyEvent OnReSizeHeight;
  TWKKeyEvent OnWheelScroll;
  std::function<void(int value, QWidget* textControl)> OnTextSelection;
  // The editor's key handler (OnBandKeyDown); nil passes nothing on.
  TWKBandKeyHandler* KeyHandler = nullptr;

  // ---- Lifecycle, in the order the editor calls them
  virtual void AssignRecord(TVAccess* access, int selbst, const QString& kommNr);
  virtual void Activate(QObject* sender);
  virtual void Deactivate(QObject* sender);
  virtual void SaveBand();
  // dependents, when given, deletes the record's texts, parts list and measurement once the
  // record itself is deleted (before the positions behind it are renumbered).
  virtual int DeleteRecord(TVAccess& access, TWKPositionContr* dependents = nullptr);
  // Whether the band's last store failed (what it holds is not in its record yet).
  virtual bool StoreFailed() const { return false; }
  // Focuses the band and shows its selection frame.
  virtual void SetFocus();

  // ---- Hooks of the chain editing
  virtual void FillRecord(TVAccess& access);
  virtual void AfterInsert();
  virtual void PositionRenumbered(const QString& losNr, const QString& titelNr,
                                  const QString& posNr, TVAccess& access, int pass);
  virtual void ChainChanged(TVAccess& access);

  // ---- Keys and fields
  // Passes the key on to the key handler.
  virtual void BandKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift);
  // The key handler of a band's text control: page and function keys always reach the key
  // handler, other keys only when the caret leaves the control's first or last line (leaving);
  // then the scroll box follows the caret.
  virtual void EditKeyDown(QWidget* sender, int& key, Qt::KeyboardModifiers shift, bool leaving);
  virtual void FieldChanged(QWidget* control);
  virtual void TextSelectionChanged(int value);
  // The band's rich-text field that the formatting commands address; nil for a band without one
  // or while it is not made yet.
  virtual TWKRichEdit* TextEdit() const { return nullptr; }
  // Routes the key presses of a plain edit field through BandKeyDown.
  void WatchKeys(QWidget* field);

  // ---- Geometry
  // The band's resize handler: cuts a band that would pass the page body.
  virtual void CheckHeight();
  // Lays the band and its placed children out again at the page-size controller's zoom.
  virtual void ApplyScale();
  // Zoom / kBaseZoom; 1 without a page-size controller.
  double ScaleFactor() const;
  // The band's height in layout units; the pixel height follows at the current zoom.
  double UnitHeight() const { return unitHeight_; }
  void SetUnitHeight(double units);
  // Places a child at bounds in layout units, with an optional font whose size is scaled too.
  void PlaceChild(QWidget* child, const QRectF& units, const std::optional<QFont>& font = {});
  // The bounds in layout units a child was placed at; empty for another widget.
  QRectF PlacedBounds(const QWidget* child) const;

  void StoreGeometry(bool keepTop);
  void RememberPlace() { StoreGeometry(false); }
  void InsertIntoPage(int selbst);
  void MarkModified();
  void RemoveFromPage();
  // The project search window for a position copy (the set's Bands); nothing without it.
  void ShowProjectSearch();

  // ---- Chain editing (through the chain editing module)
  int LinkNewRecord();
  void RenumberPositions(int direction, TVAccess& access, int startPos);

  // ---- The selection frame and the height grip
  void DrawSelectionFrame();
  void EraseSelectionFrame();
  bool Resizing() const { return resizing_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Raises OnBandChanged, only while Changed is set.
  virtual void BandChanged();

 private:
  class Hooks;
  struct Placed {
    QPointer<QWidget> widget;
    QRectF units;
    std::optional<QFont> font;
  };
  // Leaves the bands the focus left, then enters the band it went to.
  static void FocusChanged(QWidget* old, QWidget* now);

  print::TWKPageSizeController* pageSizes_ = nullptr;
  TWKPositionContr* positionContr_ = nullptr;
  std::vector<Placed> placed_;
  double unitHeight_ = 0;
  bool resizing_ = false;
  int dragStartHeight_ = 0;
  int dragStartY_ = 0;
  bool frameShown_ = false;
  int activationHeight_ = 0;
  // Cleared while the band is destroyed and after its record was deleted: nothing is saved then.
  bool exitHandled_ = true;
  bool enterHandled_ = true;
  bool scaling_ = false;
};

}  // namespace editor
