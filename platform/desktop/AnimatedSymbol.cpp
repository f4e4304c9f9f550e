/*
 * Plays either a movie file or a drawn search animation inside a widget. Both kinds share one
 * frame counter and one single-shot timer; the QMovie is never started and only decodes the frame
 * it is told to jump to. Loading ends in Restart, which shows the start frame and may begin
 * playing; from then on each timeout runs Advance, which picks the next frame and arms the timer
 * again through SetState.
 */
#include "AnimatedSymbol.h"

#include <QMovie>
#include <QPainter>
#include <QTimer>
#include <QtMath>

namespace {

constexpr int kFindFileFrames = 24;
constexpr int kFindFileDelay = 60;  // ms per frame of the drawn animation

}  // namespace

TAnimatedSymbol::TAnimatedSymbol(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, &TAnimatedSymbol::Advance);
  resize(32, 32);
}

TAnimatedSymbol::~TAnimatedSymbol() = default;

bool TAnimatedSymbol::SetAVIName(const QString& name) {
  // Close leaves state_ alone, so a symbol that was playing carries on with the new animation when
  // Restart runs.
  Close();
  aviName_ = name;
  error_.clear();
  common_ = CommonAnimation::None;
  if (name.isEmpty()) {
    update();
    return true;
  }
  auto movie = std::make_unique<QMovie>(name);
  movie->setCacheMode(QMovie::CacheAll);
  // Jumping to frame 0 proves that a frame decodes, not just that the format is recognised. On
  // failure the name is kept, but no animation is set.
  if (!movie->isValid() || !movie->jumpToFrame(0)) {
    error_ = QStringLiteral("Could not open AVI \"") + name +
             QStringLiteral("\"\r\rIt must be a silent AVI file/resource.");
    update();
    return false;
  }
  movie_ = std::move(movie);
  Restart();
  return true;
}

void TAnimatedSymbol::SetCommonAnimation(CommonAnimation animation) {
  Close();
  aviName_.clear();
  error_.clear();
  common_ = animation;
  Restart();
}

bool TAnimatedSymbol::HasAnimation() const {
  return movie_ != nullptr || common_ != CommonAnimation::None;
}

int TAnimatedSymbol::FrameCount() const {
  // QMovie reports 0 when it can't tell the count; at least 1 keeps LastFrame from going negative.
  if (movie_) return std::max(movie_->frameCount(), 1);
  return common_ == CommonAnimation::FindFile ? kFindFileFrames : 0;
}

int TAnimatedSymbol::LastFrame() const {
  const int last = FrameCount() - 1;
  // A negative playTo_ means the final frame, and larger values are clamped: 40 with 24 frames
  // gives 23.
  return playTo_ < 0 ? last : std::min(playTo_, last);
}

void TAnimatedSymbol::Close() {
  timer_->stop();
  movie_.reset();
  common_ = CommonAnimation::None;
  frame_ = 0;
}

// A new animation, or one whose range changed, starts over; with auto-play it plays at once.
void TAnimatedSymbol::Restart() {
  timer_->stop();
  cyclesDone_ = 0;
  if (!HasAnimation()) {
    update();
    return;
  }
  ShowFrame(std::min(playFrom_, FrameCount() - 1));
  if (autoPlay_ || state_ == Playing) SetState(Playing);
}

void TAnimatedSymbol::ShowFrame(int frame) {
  frame_ = std::max(frame, 0);
  if (movie_) movie_->jumpToFrame(frame_);
  update();
}

// Any value but Playing counts as a stop, and PlayStopped is emitted only if it was playing.
void TAnimatedSymbol::SetState(int state) {
  if (state != Playing) {
    const bool wasPlaying = state_ == Playing;
    state_ = Stopped;
    timer_->stop();
    if (wasPlaying) emit PlayStopped();
    return;
  }
  if (!HasAnimation()) return;
  state_ = Playing;
  // Read again for each frame, since movie frames can have different delays. The 10 ms floor keeps
  // a zero delay from flooding the event loop.
  const int delay = movie_ ? std::max(movie_->nextFrameDelay(), 10) : kFindFileDelay;
  timer_->start(delay);
}

void TAnimatedSymbol::Advance() {
  if (state_ != Playing) return;
  if (frame_ >= LastFrame()) {
    ++cyclesDone_;
    // A negative cycles_ loops forever. With range 3 to 5 and two cycles the frames run 3, 4, 5,
    // 3, 4, 5, then playing stops with 5 still shown.
    if (cycles_ >= 0 && cyclesDone_ >= cycles_) {
      SetState(Stopped);
      return;
    }
    ShowFrame(std::min(playFrom_, LastFrame()));
  } else {
    ShowFrame(frame_ + 1);
  }
  SetState(Playing);
}

void TAnimatedSymbol::SetPlayFrom(int frame) {
  playFrom_ = std::max(frame, 0);
  // During playback the new start is used only at the next wrap, so the picture doesn't jump.
  if (HasAnimation() && state_ != Playing) ShowFrame(std::min(playFrom_, FrameCount() - 1));
}

void TAnimatedSymbol::SetPlayTo(int frame) {
  playTo_ = frame < 0 ? -1 : frame;
}

void TAnimatedSymbol::SetCycles(int cycles) {
  cycles_ = cycles < 0 ? -1 : cycles;
  cyclesDone_ = 0;
}

void TAnimatedSymbol::SetAutoPlay(bool value) {
  if (autoPlay_ == value) return;
  autoPlay_ = value;
  // Switching auto-play off doesn't stop an animation that is already running.
  if (autoPlay_ && HasAnimation()) SetState(Playing);
}

void TAnimatedSymbol::SetCenter(bool value) {
  if (center_ == value) return;
  center_ = value;
  update();
}

void TAnimatedSymbol::SetTransparent(bool value) {
  if (transparent_ == value) return;
  transparent_ = value;
  update();
}

void TAnimatedSymbol::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!transparent_) painter.fillRect(rect(), palette().window());
  if (movie_) {
    const QPixmap pixmap = movie_->currentPixmap();
    QPoint at(0, 0);
    // A pixmap larger than the widget gets a negative offset and is cropped on both sides.
    if (center_) at = rect().center() - pixmap.rect().center();
    painter.drawPixmap(at, pixmap);
  } else if (common_ == CommonAnimation::FindFile) {
    const int side = std::min(width(), height());
    QRect area(0, 0, side, side);
    if (center_) area.moveCenter(rect().center());
    PaintFindFile(painter, area);
  }
}

// A folder with a magnifying glass circling over it, one turn in 24 frames.
void TAnimatedSymbol::PaintFindFile(QPainter& painter, const QRect& area) const {
  painter.setRenderHint(QPainter::Antialiasing);
  // Shapes are laid out on a 32 by 32 grid; a 64 pixel area gives a scale of 2.
  const qreal s = area.width() / 32.0;
  painter.save();
  painter.translate(area.topLeft());
  painter.scale(s, s);
  painter.setPen(QPen(QColor(140, 110, 20), 1));
  painter.setBrush(QColor(240, 200, 80));
  painter.drawRect(QRectF(3, 12, 22, 15));
  painter.drawRect(QRectF(3, 9, 9, 3));
  // Frame 6 gives a quarter turn, so the lens centre is (16, 21); y grows downwards, which makes
  // the motion clockwise.
  const qreal angle = 2 * M_PI * frame_ / kFindFileFrames;
  const QPointF centre(16 + 6 * qCos(angle), 16 + 5 * qSin(angle));
  painter.setPen(QPen(QColor(60, 60, 60), 2.5, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(centre + QPointF(4, 4), centre + QPointF(9, 9));
  painter.setPen(QPen(QColor(60, 60, 60), 1.5));
  painter.setBrush(QColor(200, 230, 255, 200));
  painter.drawEllipse(centre, 5, 5);
  painter.restore();
}
