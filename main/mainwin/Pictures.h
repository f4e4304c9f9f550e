// The program's built-in pictures, drawn at run time instead of being stored as bitmap
// resources: the splash picture ("B_SPLASH"), the main window's background ("B_HAUPTBILD") and the
// small logo of the toolbar and the tip dialog ("B_LOGOALLG").
#pragma once

#include <QPixmap>
#include <QSize>

QPixmap SplashPicture(const QSize& size);
QPixmap MainBackgroundPicture(const QSize& size);
QPixmap LogoPicture(const QSize& size);
