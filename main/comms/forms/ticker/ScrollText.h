// TScrollText: a line of text that runs from right to left, one line after another. Each line
// may begin with a prefix of HiddenPrefix characters (the headline number) that is kept but not
// shown. Speed is the number of pixels per step (a step every 30 ms); 0 stops the text. A click
// reports the line under way. It is the feed object's ticker line.
#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "FeedWindows.h"

class TScrollText : public QWidget, public TFeedTicker {
  Q_OBJECT

 public:
  explicit TScrollText(QWidget* parent = nullptr);

  void SetLines(const QStringList& lines);
  const QStringList& Lines() const { return lines_; }
  void Clear() { SetLines({}); }
  void SetHiddenPrefix(int characters) { hiddenPrefix_ = characters; }
  int HiddenPrefix() const { return hiddenPrefix_; }
  // Shuffles the lines each time they are set.
  void SetShuffle(bool on) { shuffle_ = on; }
  bool Shuffle() const { return shuffle_; }
  void SetSpeed(int pixelsPerStep);
  int Speed() const { return speed_; }

  int CurrentIndex() const { return current_; }
  QString CurrentLine() const;
  // The hidden prefix of the line under way (its headline number).
  QString CurrentPrefix() const;
  // The shown text of the line under way.
  QString CurrentText() const;
  // Starts the next line at the right edge.
  void NextLine();

  QSize sizeHint() const override;

  void BindFeed() override;
  void ShowFeedLines(const QStringList& lines, bool shown) override;
  bool FeedTickerRunning() const override { return !isHidden() && isEnabled(); }

 signals:
  void Clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Step();

  QStringList lines_;
  int hiddenPrefix_ = 0;
  bool shuffle_ = false;
  int speed_ = 0;
  int current_ = -1;
  int offset_ = 0;  // x of the text's left edge
  QTimer timer_;
};
