// The labels the wizard's pages share: a page's bold title, a wrapped text, a coloured state.
#pragma once

#include <QLabel>

namespace outlook::wizard {

inline QLabel* Title(const QString& text, QWidget* page) {
  auto* title = new QLabel(text, page);
  QFont bold = title->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  title->setFont(bold);
  return title;
}

inline QLabel* Text(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

inline void SetColour(QLabel* label, const QColor& colour) {
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, colour);
  label->setPalette(p);
}

}  // namespace outlook::wizard
