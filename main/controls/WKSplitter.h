// TWKSplitter: an area split into two sections (TWKSection), side by side (soVertical) or one
// above the other (soHorizontal), with a bar the user drags. Controls are placed on the sections;
// the splitter passes WM_READFIELDS and WM_CURRENCYCHANGE on to the controls of section 1, then to
// those of section 2, so that bound controls on them follow the form's record.
//
// Position is the bar's offset from the client area's left or top edge, limited to Margin + 2 ..
// extent - Margin - SplitterSize - 2 (the extent is the client width or height). While the
// splitter has no window yet (the form is still being built) Position and Margin are stored as
// given and limited when the window comes; afterwards each assignment is limited, repaints and
// raises OnResize. A margin of which twice the value exceeds extent - SplitterSize - 2 is refused.
// With OnOwnerDraw set the splitter paints nothing itself.
#pragma once

#include <QColor>
#include <QFrame>
#include <functional>

enum TSplitterOrientation { soVertical, soHorizontal };
enum TSplitterBorder { bsNone, bsSingle };

class TWKSection : public QWidget {
  Q_OBJECT

 public:
  TWKSection(QWidget* parent, int tag);

  int Tag() const { return tag_; }
  QColor Color() const { return palette().color(QPalette::Window); }
  void SetColor(const QColor& color);

 private:
  int tag_;
};

// The colour of one section, as the splitter publishes it.
class TWKSectionInfo {
 public:
  explicit TWKSectionInfo(TWKSection* section) : section_(section) {}
  QColor Color() const { return section_->Color(); }
  void SetColor(const QColor& color) { section_->SetColor(color); }

 private:
  TWKSection* section_;
};

class TWKSplitter : public QFrame {
  Q_OBJECT

 public:
  explicit TWKSplitter(QWidget* parent = nullptr);

  TSplitterOrientation Orientation() const { return orientation_; }
  void SetOrientation(TSplitterOrientation orientation);
  int Position() const { return position_; }
  void SetPosition(int position);
  int SplitterSize() const { return splitterSize_; }
  void SetSplitterSize(int size);
  int Margin() const { return margin_; }
  void SetMargin(int margin);
  bool AllowResize() const { return allowResize_; }
  void SetAllowResize(bool value) { allowResize_ = value; }
  bool AutoUpdate() const { return autoUpdate_; }
  void SetAutoUpdate(bool value) { autoUpdate_ = value; }
  TSplitterBorder BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TSplitterBorder style);
  QColor SplitterColor() const { return splitterColor_; }
  void SetSplitterColor(const QColor& color);
  bool Ctl3D() const { return ctl3D_; }
  void SetCtl3D(bool value);

  TWKSection* Section(int tag) const { return tag == 1 ? section1_ : section2_; }
  TWKSectionInfo& Section1Info() { return info1_; }
  TWKSectionInfo& Section2Info() { return info2_; }

  std::function<void()> OnOwnerDraw;
  std::function<void()> OnResize;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool HasWindow() const;
  // Limits what was given before the window existed.
  void ApplyPending();
  int Extent() const;
  int Limited(int position) const;
  void LayOutSections();
  void ShowDragLine(int at);
  // The pointer's offset along the splitting direction, in client coordinates.
  int Along(const QPoint& point) const;

  TWKSection* section1_;
  TWKSection* section2_;
  TWKSectionInfo info1_;
  TWKSectionInfo info2_;
  QWidget* dragLine_;
  TSplitterOrientation orientation_ = soVertical;
  int position_ = 100;
  int splitterSize_ = 3;
  int margin_ = 0;
  bool allowResize_ = true;
  bool autoUpdate_ = false;
  TSplitterBorder borderStyle_ = bsNone;
  QColor splitterColor_;
  bool ctl3D_ = true;
  bool onBar_ = false;
  bool dragging_ = false;
  // Position or margin were given before the window existed.
  bool pending_ = true;
};
