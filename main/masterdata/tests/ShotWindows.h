// A picture program's module window, made afresh for each picture from the same services: sized,
// shown, brought to its opening state, prepared by the picture, and saved once the events given
// have run.
#pragma once

#include <QApplication>
#include <QLatin1String>
#include <QSize>
#include <QString>
#include <functional>

#include "Shots.h"

template <class Window, class Services>
struct TWindowShots {
  const Services& services;
  QString folder;  // ending in "/"
  QSize size;
  std::function<void(Window&)> open = {};  // after showing, before the picture's own steps
  int settle = 1;                          // event rounds between those steps and the picture

  void operator()(const std::function<void(Window&)>& prepare, const QString& name) const {
    Window window(services);
    window.resize(size);
    window.show();
    if (open) open(window);
    prepare(window);
    for (int i = 0; i < settle; ++i) QApplication::processEvents();
    SaveShot(window, folder + name);
  }
  void operator()(const std::function<void(Window&)>& prepare, const char* name) const {
    (*this)(prepare, QString(QLatin1String(name)));
  }
};
