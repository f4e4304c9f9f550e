#pragma once
// The designer's drawing area: the edited report's page at the report's zoom with its bands
// stacked in band-list order and each element as a box, selectable, movable and sizable with the
// mouse. The model keeps millimetres (TQRSize); the surface converts at 96 dpi times the zoom.
//
// Arming with an element class makes the next click into a band create such an element there
// (owned by the container, top-left at the click) and select it. Ctrl+click toggles an element's
// mark (Signed, drawn silver); Delete frees the selected element or band; a double-click calls the
// element's OnDblClick. Every change of the layout is reported through `changed`.

#include <QGraphicsView>
#include <QString>
#include <string_view>
#include <vector>

class QGraphicsRectItem;

namespace print {

class TWKLayoutForm;
class TWKQuickRep;
class TQRBand;
class TQRPrintable;

class TDesignSurface : public QGraphicsView {
  Q_OBJECT

 public:
  explicit TDesignSurface(QWidget* parent = nullptr);
  ~TDesignSurface() override;

  void Attach(TWKLayoutForm& container, TWKQuickRep& report);
  void Detach();
  bool Attached() const { return report_ != nullptr; }
  TWKQuickRep* Report() const { return report_; }

  // The class name of the element the next click into a band creates ("TWKLabel" ...); an empty
  // name disarms.
  void Arm(std::string_view className);
  const QString& Armed() const { return armed_; }

  TQRPrintable* SelectedElement() const { return element_; }
  TQRBand* SelectedBand() const { return band_; }
  void Select(TQRPrintable* element);
  void SelectBand(TQRBand* band);
  // Frees the selected element, else the selected band; true when something was freed.
  bool RemoveSelected();

  // Draws the report again (after the model changed outside the surface).
  void Refresh();

  // Millimetres to scene pixels at the report's zoom.
  double Scale() const;
  // The scene rectangle of a band's area and of an element; empty when not shown.
  QRectF BandRect(const TQRBand& band) const;
  QRectF ElementRect(const TQRPrintable& element) const;
  // The band under a scene point; nullptr outside every band.
  TQRBand* BandAt(const QPointF& scenePos) const;

 signals:
  // A newly selected element (not sent again while it stays selected).
  void elementSelected(TQRPrintable* element);
  void bandSelected(TQRBand* band);
  // Made by an armed click, before it is selected.
  void elementCreated(TQRPrintable* element);
  // The selected element moved or changed size (during the drag too).
  void elementGeometryChanged(TQRPrintable* element);
  // Anything of the layout changed: created, freed, moved, sized, marked.
  void changed();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct BandArea {
    TQRBand* band = nullptr;  // nullptr: a standard band of the report's switches
    QRectF rect;
  };
  enum class Drag { None, Move, Size, BandHeight };

  void Rebuild();
  TQRPrintable* ElementAt(const QPointF& scenePos) const;
  // The handle of the selected element under the point: 0..7 clockwise from top-left, -1 none.
  int HandleAt(const QPointF& scenePos) const;
  TQRPrintable* CreateArmed(TQRBand& band, const QPointF& scenePos);
  QString NewName(std::string_view className) const;

  TWKLayoutForm* container_ = nullptr;
  TWKQuickRep* report_ = nullptr;
  QString armed_;
  TQRPrintable* element_ = nullptr;
  TQRBand* band_ = nullptr;
  std::vector<BandArea> areas_;

  Drag drag_ = Drag::None;
  int handle_ = -1;
  QPointF dragStart_;
  double startLeft_ = 0, startTop_ = 0, startWidth_ = 0, startHeight_ = 0;
  bool dragMoved_ = false;
};

}  // namespace print
