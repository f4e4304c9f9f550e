#pragma once
// The page editor's static text that stands for a data field: it shows its caption and names the
// field it is filled from.

#include <QLabel>
#include <QString>

namespace print {

class WKDBStaticText : public QLabel {
 public:
  explicit WKDBStaticText(QWidget* parent = nullptr);

  QString DBFieldName;
};

}  // namespace print
