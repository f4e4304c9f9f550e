/*
 * Maps each colour name to a role of the application palette, looked up anew on every call.
 * InactiveCaption and BtnShadow share Dark, InactiveCaptionText and BtnHighlight share Light, so
 * each pair changes together.
 */
#include "OutBarColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace outbar_colors {
namespace {

QColor Role(QPalette::ColorRole role) {
  return QGuiApplication::palette().color(role);
}

}  // namespace

QColor WindowText() {
  return Role(QPalette::WindowText);
}
QColor InactiveBorder() {
  return Role(QPalette::Button);
}
QColor InactiveCaption() {
  return Role(QPalette::Dark);
}
QColor InactiveCaptionText() {
  return Role(QPalette::Light);
}
QColor Highlight() {
  return Role(QPalette::Highlight);
}
QColor BtnHighlight() {
  return Role(QPalette::Light);
}
QColor BtnShadow() {
  return Role(QPalette::Dark);
}
QColor DkShadow() {
  return Role(QPalette::Shadow);
}

}  // namespace outbar_colors
