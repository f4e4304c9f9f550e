// TWKFormSize: makes the controls of a form grow and shrink in proportion when the form is
// resized. The form calls Initialise once when it is created (that size is the design size) and
// Resize from its resize handler.
//
// The controls of the form are its named descendants (objectName set, not one of Qt's own "qt_"
// parts) that are neither windows nor placed by a layout: they are the ones a form positions by
// hand. Each gets a TSingleResizer that records its bounds; every Resize scales them by the
// form's ratios to its design size, so that the form back at its design size shows every control
// exactly as recorded. Labels keep their width. Positions of controls inside panels are scaled by
// the form's ratios too, so nested controls stay in proportion while their panels scale.
//
// The component belongs to the form (its QObject parent). A control destroyed later is skipped.
// FontChange and RootDir are kept for the windows that set them; the fonts switch is always off,
// so they change nothing. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QWidget;

class EResizerException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One control's bounds and its owner form's size when it was recorded.
class TSingleResizer {
 public:
  // Raises EResizerException without a control or without a form.
  TSingleResizer(QWidget* control, QWidget* form);

  QWidget* Control() const { return control_; }
  // Sets the control's bounds for the form's current size and the ratios to the design size.
  void Resize(double heightRatio, double widthRatio);

  bool ScaleHeight = true, ScaleLeft = true, ScaleTop = true, ScaleWidth = true;

 private:
  QPointer<QWidget> control_;
  QPointer<QWidget> form_;
  int left_, top_, width_, height_;
  int formHeight_, formWidth_;
};

class TWKFormSize : public QObject {
  Q_OBJECT

 public:
  using TPostResizeEvent = std::function<void(TWKFormSize* Sender, QWidget* Comp,
                                              double HeightRatio, double WidthRatio)>;

  // Raises EResizerException when owner is missing or is no widget.
  explicit TWKFormSize(QObject* owner);
  ~TWKFormSize() override;

  bool NutzeMinSize() const { return nutzeMinSize_; }
  void SetNutzeMinSize(bool use) { nutzeMinSize_ = use; }
  bool FontChange() const { return fontChange_; }
  void SetFontChange(bool change) { fontChange_ = change; }
  QString RootDir() const { return rootDir_; }
  void SetRootDir(const QString& dir) { rootDir_ = dir; }

  TPostResizeEvent OnPostResize;

  // Records the design size and the controls; later calls do nothing.
  virtual void Initialise();
  virtual void Resize();
  bool Initialised() const { return initialised_; }

 protected:
  // Fires OnPostResize; control is null for a control destroyed since Initialise.
  virtual void PostResize(QWidget* control, double heightRatio, double widthRatio);

 private:
  QWidget* form_;
  bool nutzeMinSize_ = false;
  bool fontChange_ = false;
  QString rootDir_;
  bool initialised_ = false;
  int designHeight_ = 0, designWidth_ = 0;
  std::vector<std::unique_ptr<TSingleResizer>> resizers_;
};
