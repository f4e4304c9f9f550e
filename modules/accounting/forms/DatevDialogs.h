// The platform dialogs of the accounting export, behind an interface so that tests answer them.
#pragma once

#include <QString>

class QWidget;

namespace accounting {

class TDatevDialogs {
 public:
  virtual ~TDatevDialogs() = default;
  // A folder chosen starting at start (creating folders allowed); empty when cancelled.
  virtual QString ChooseFolder(QWidget* owner, const QString& start) = 0;
};

// The platform's folder selection.
class TQtDatevDialogs : public TDatevDialogs {
 public:
  QString ChooseFolder(QWidget* owner, const QString& start) override;
};

}  // namespace accounting
