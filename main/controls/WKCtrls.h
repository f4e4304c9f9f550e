// The flat single-line fields of the document bands: they look like printed text on the white
// page (no frame, height 19, white) and turn light yellow while they have the focus.
//
// TWKEdit is the text field. Entering it raises OnEnter and then, when it is white, gives it the
// focus colour; leaving it raises OnExit and then, when it still has the focus colour, makes it
// white again, so that a colour given by the band stays. Enter and Down move the focus to the next
// control and Up to the previous one; the key still reaches OnKeyDown with its code.
//
// TWKNumEdit is the amount field ("#,###,###.##", real). It always takes the focus colour on
// entering and white on leaving, after OnEnter and OnExit (raised once). Enter moves the focus
// to the next control and is consumed: OnKeyDown sees key 0.
//
// A handler setting the key to 0 keeps it from the field's own key handling. Key codes are Qt's.
#pragma once

#include <QColor>
#include <functional>

#include "OvcFields.h"

inline constexpr QRgb kWKFocusColor = qRgb(0xFF, 0xFF, 0xB9);
inline constexpr QRgb kWKNormalColor = qRgb(0xFF, 0xFF, 0xFF);

class TWKEdit : public TOvcSimpleField {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(QWidget* Sender)>;
  using TKeyEvent = std::function<void(QWidget* Sender, int& Key, Qt::KeyboardModifiers Shift)>;

  explicit TWKEdit(QWidget* parent = nullptr);

  // The background colour.
  QColor Color() const;
  void SetColor(const QColor& color);

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

class TWKNumEdit : public TOvcPictureField {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(QWidget* Sender)>;
  using TKeyEvent = std::function<void(QWidget* Sender, int& Key, Qt::KeyboardModifiers Shift)>;

  explicit TWKNumEdit(QWidget* parent = nullptr);

  // The background colour.
  QColor Color() const;
  void SetColor(const QColor& color);

  // The field's own events; the picture field's OnExit and AfterExit are not raised.
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void Exited() override;
};
