// Drag sources: data a window drags out of the program into any application that takes it.
//
// TWKDropSource is the data of one drag, served on request: a descendant names the MIME formats
// it offers (formats, hasFormat) and answers retrieveData for them; any other format gets no data.
// TDropTextSource offers one text as "text/plain" (UTF-8) and nothing else.
//
// DoDragDrop runs the drag loop with the effects move and copy: Escape cancels, releasing the
// mouse buttons drops. The drag takes the source and frees it when the loop ends.
#pragma once

#include <QMimeData>
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

class TWKDropSource : public QMimeData {
  Q_OBJECT

 public:
  QStringList formats() const override = 0;
  bool hasFormat(const QString& mimeType) const override = 0;

 protected:
  // The base offers nothing.
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;
};

class TDropTextSource : public TWKDropSource {
  Q_OBJECT

 public:
  static constexpr char kTextFormat[] = "text/plain";

  // The text offered; set before the drag starts. Empty when created.
  const QString& Text() const { return text_; }
  void SetText(const QString& text) { text_ = text; }

  QStringList formats() const override { return {QString::fromLatin1(kTextFormat)}; }
  bool hasFormat(const QString& mimeType) const override {
    return mimeType == QLatin1String(kTextFormat);
  }

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  QString text_;
};

// Drags data from source (the widget the drag starts on) and returns the effect the receiver
// chose; Qt::IgnoreAction when the drag was cancelled or refused.
Qt::DropAction DoDragDrop(QWidget* source, std::unique_ptr<TWKDropSource> data,
                          Qt::DropActions allowed = Qt::MoveAction | Qt::CopyAction);
