/*
 * Scales hand-placed controls from the bounds they had when the form was initialised. A recursive
 * walk collects the controls, and a resizer records each one's geometry. A resize then works out
 * one height and one width ratio for the form, passes them to each resizer and reports each
 * control through the post-resize hook.
 */
#include "WKFormSize.h"

#include <QLabel>
#include <QLayout>
#include <QWidget>
#include <cmath>

namespace {

// Halves go to the even neighbour, as the form's own rounding does.
int Round(double value) {
  // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
  return int(std::lrint(value));
}

bool PlacedByLayout(const QWidget* w) {
  const QWidget* parent = w->parentWidget();
  return parent && parent->layout() && parent->layout()->indexOf(w) >= 0;
}

void CollectControls(QWidget* container, std::vector<QWidget*>& controls) {
  for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // Skipping a window skips its children too, since they are laid out by that window and not by
    // this form.
    if (child->isWindow()) continue;
    const QString name = child->objectName();
    if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_")) && !PlacedByLayout(child))
      controls.push_back(child);
    // The walk also enters children that were not taken themselves, so a named control inside a
    // nameless container is still found.
    CollectControls(child, controls);
  }
}

}  // namespace

TSingleResizer::TSingleResizer(QWidget* control, QWidget* form) : control_(control), form_(form) {
  if (!control) throw EResizerException("TSingleResizer erstellt ohne Componentenzuweisung");
  if (!form) throw EResizerException("TSingleResizer erstellt ohne ParentForm");
  const QRect bounds = control->geometry();
  left_ = bounds.x();
  top_ = bounds.y();
  width_ = bounds.width();
  height_ = bounds.height();
  formHeight_ = form->height();
  formWidth_ = form->width();
  // A label keeps the width its text needs.
  if (qobject_cast<QLabel*>(control)) ScaleWidth = false;
}

void TSingleResizer::Resize(double heightRatio, double widthRatio) {
  if (!control_ || !form_) return;
  const QRect current = control_->geometry();
  // Starting from the current bounds leaves a value alone when its Scale switch is off.
  int left = current.x(), top = current.y(), width = current.width(), height = current.height();
  if (form_->height() == formHeight_ && form_->width() == formWidth_) {
    // Back at the recorded size: the recorded bounds exactly, without rounding drift.
    if (ScaleHeight) height = height_;
    if (ScaleWidth) width = width_;
    if (ScaleLeft) left = left_;
    if (ScaleTop) top = top_;
  } else {
    // Scaling starts from the recorded bounds, so rounding does not add up over many resizes. With
    // a form grown from 400 to 600 wide the ratio is 1.5: a control at left 20, width 100 goes to
    // left 30, width 150.
    if (ScaleHeight) height = Round(height_ * heightRatio);
    if (ScaleWidth) width = Round(width_ * widthRatio);
    if (ScaleLeft) left = Round(left_ * widthRatio);
    if (ScaleTop) top = Round(top_ * heightRatio);
  }
  control_->setGeometry(left, top, width, height);
}

// The cast gives null for a null owner as well, so the owner is tested first to raise the message
// that fits.
TWKFormSize::TWKFormSize(QObject* owner) : QObject(owner), form_(qobject_cast<QWidget*>(owner)) {
  if (!owner) throw EResizerException("TWKFormSize \"Created\" ohne Owner!");
  if (!form_) throw EResizerException("TWKFormSize \"Owner\" muß ein Panel oder Form sein!");
}

TWKFormSize::~TWKFormSize() = default;

void TWKFormSize::Initialise() {
  // Recording again after a resize would take scaled bounds for the design.
  if (initialised_) return;
  initialised_ = true;
  designHeight_ = form_->height();
  designWidth_ = form_->width();
  std::vector<QWidget*> controls;
  CollectControls(form_, controls);
  for (QWidget* control : controls)
    resizers_.push_back(std::make_unique<TSingleResizer>(control, form_));
}

void TWKFormSize::Resize() {
  // Besides a missing Initialise this keeps a zero design size out of the divisions below.
  if (!initialised_ || designHeight_ <= 0 || designWidth_ <= 0) return;
  int height = form_->height(), width = form_->width();
  if (nutzeMinSize_ && (height < designHeight_ || width < designWidth_)) {
    // A window's new size may arrive later from the window system: scale for the size asked.
    height = std::max(height, designHeight_);
    width = std::max(width, designWidth_);
    // This can bring the form's resize handler back into Resize. Once the form has the new size
    // neither side is below the design, so the inner call does not resize it again. A 400 x 300
    // design shrunk to 350 x 450 is set to 400 x 450, with ratios 1.0 and 1.5.
    form_->resize(width, height);
  }
  const double heightRatio = double(height) / designHeight_;
  const double widthRatio = double(width) / designWidth_;
  for (const auto& resizer : resizers_) {
    resizer->Resize(heightRatio, widthRatio);
    // The hook runs after this control has its new bounds, but before the later controls have
    // theirs.
    PostResize(resizer->Control(), heightRatio, widthRatio);
  }
}

void TWKFormSize::PostResize(QWidget* control, double heightRatio, double widthRatio) {
  if (OnPostResize) OnPostResize(this, control, heightRatio, widthRatio);
}
