// TAnimatedSymbol: a small animation in a window. It plays what QMovie reads (GIF and the other
// animated formats of the image plug-ins) or the find-file animation, drawn here; AVI files are
// not played, and naming one gives the error of a file that cannot be opened.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>

class QMovie;
class QTimer;

class TAnimatedSymbol : public QWidget {
  Q_OBJECT

 public:
  enum { Stopped = 1, Playing = 2 };
  enum class CommonAnimation { None, FindFile };

  explicit TAnimatedSymbol(QWidget* parent = nullptr);
  ~TAnimatedSymbol() override;

  // An animation file; the empty name closes the animation. False when the file cannot be
  // played: ErrorText then holds the message and nothing is shown.
  bool SetAVIName(const QString& name);
  const QString& AVIName() const { return aviName_; }
  const QString& ErrorText() const { return error_; }
  // The drawn animation instead of a file.
  void SetCommonAnimation(CommonAnimation animation);

  int State() const { return state_; }
  void SetState(int state);
  int PlayFrom() const { return playFrom_; }
  void SetPlayFrom(int frame);
  // -1: the last frame.
  int PlayTo() const { return playTo_; }
  void SetPlayTo(int frame);
  // -1: endless.
  int Cycles() const { return cycles_; }
  void SetCycles(int cycles);
  bool AutoPlay() const { return autoPlay_; }
  void SetAutoPlay(bool value);
  bool Center() const { return center_; }
  void SetCenter(bool value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);

  int FrameCount() const;
  int CurrentFrame() const { return frame_; }

  QSize sizeHint() const override { return {32, 32}; }

 signals:
  void PlayStopped();  // a playing animation stopped (its cycles done or SetState)

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool HasAnimation() const;
  int LastFrame() const;
  void ShowFrame(int frame);
  void Advance();
  void Close();
  void Restart();
  void PaintFindFile(QPainter& painter, const QRect& area) const;

  QString aviName_;
  QString error_;
  std::unique_ptr<QMovie> movie_;
  CommonAnimation common_ = CommonAnimation::None;
  QTimer* timer_;
  int state_ = Stopped;
  int playFrom_ = 0;
  int playTo_ = -1;
  int cycles_ = -1;
  int cyclesDone_ = 0;
  int frame_ = 0;
  bool autoPlay_ = true;
  bool center_ = true;
  bool transparent_ = true;
};
