#include "FakeDialogs.h"

namespace texteditors_test {

std::optional<EditorDialogs::OpenChoice> FakeDialogs::GetOpenFile(QWidget*, const QString& folder,
                                                                  const QString& filter, bool) {
  asked.push_back({"open", folder, filter, {}});
  std::optional<OpenChoice> choice;
  if (opens.empty()) return choice;
  choice = std::move(opens.front());
  opens.pop_front();
  return choice;
}

QString FakeDialogs::GetSaveFile(QWidget*, const QString& folder, const QString& filter,
                                 const QString& suffix) {
  asked.push_back({"save", folder, filter, suffix});
  if (saves.empty()) return {};
  const QString name = saves.front();
  saves.pop_front();
  return name;
}

bool FakeDialogs::Print(QWidget*, const QTextDocument& doc, const QString& title) {
  asked.push_back({"print", {}, {}, {}});
  if (!printConfirmed) return false;
  printedTitle = title;
  printedText = doc.toPlainText();
  return true;
}

std::optional<QFont> FakeDialogs::ChooseFont(QWidget*, const QFont&) {
  asked.push_back({"font", {}, {}, {}});
  return font;
}

}  // namespace texteditors_test
