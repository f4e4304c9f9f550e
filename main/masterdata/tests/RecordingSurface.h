// A surface for the controller tests that records what is shown and answers the questions from a
// queue: "?" question, "!" warning, "E" error, "i" message.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace masterdata_test {

template <class Surface>
class RecordingSurface : public Surface {
 public:
  bool AskWarning(const QString& text) override {
    shown << QStringLiteral("?") + text;
    const bool yes = !answers.empty() && answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return yes;
  }
  void Warn(const QString& text) override { shown << QStringLiteral("!") + text; }
  void Error(const QString& text) override { shown << QStringLiteral("E") + text; }
  void Inform(const QString& text) override { shown << QStringLiteral("i") + text; }
  void SetHint(const QString& text) override { hint = text; }
  void BringToFront() override { ++fronted; }

  QStringList shown;
  std::vector<bool> answers;
  QString hint;
  int fronted = 0;
};

}  // namespace masterdata_test
