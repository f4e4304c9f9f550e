/*
 * Shows one picture in a modal dialog whose label fills the window and stretches with it. Each
 * ShowPicture call refills the same label, resizes the dialog and blocks until it is closed.
 */
#include "BildAnzeige.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

TViewForm::TViewForm(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setWindowTitle(QStringLiteral("Bildanzeige"));
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setScaledContents(true);
  // Without a minimum of its own, the label would hold the dialog at the pixmap's size.
  Image1->setMinimumSize(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Image1);
}

void TViewForm::ShowPicture(const QPixmap& picture, const QString& caption) {
  Image1->setPixmap(picture);
  setWindowTitle(caption);
  QSize size = picture.size();
  // The window system would not show a window larger than the screen anyway.
  if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
    size = size.boundedTo(screen->availableGeometry().size());
  // A null picture has size 0 x 0 and gives 1 x 1.
  resize(size.expandedTo(QSize(1, 1)));
  exec();
  setWindowState(Qt::WindowNoState);
}
