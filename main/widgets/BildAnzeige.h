// TViewForm: the picture window ("Bildanzeige") in which the address and material windows show a
// picture at its own size. The program keeps one for all pictures. ShowPicture does what a caller
// does: assign the picture to Image1, take the caller's caption, size the client area to the
// picture (no larger than the available screen), show the window modally and set it back to the
// normal state afterwards. Image1 fills the window and stretches the picture. Main thread only.
#pragma once

#include <QDialog>

class QLabel;
class QPixmap;

class TViewForm : public QDialog {
  Q_OBJECT

 public:
  explicit TViewForm(QWidget* parent = nullptr);

  QLabel* Image1;

  // Returns when the user has closed the window.
  void ShowPicture(const QPixmap& picture, const QString& caption);
};
