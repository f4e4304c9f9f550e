// Editor dialogs that answer from queues and keep what they were asked, so that the editors'
// flows run without a window of their own.
#pragma once

#include <QFont>
#include <QString>
#include <QTextDocument>
#include <deque>
#include <optional>
#include <vector>

#include "EditorDialogs.h"

namespace texteditors_test {

class FakeDialogs : public EditorDialogs {
 public:
  struct Asked {
    QString kind;  // "open", "save", "print", "font"
    QString folder;
    QString filter;
    QString suffix;
  };

  std::deque<std::optional<OpenChoice>> opens;  // empty queue: cancelled
  std::deque<QString> saves;                    // empty queue: cancelled
  bool printConfirmed = true;
  std::optional<QFont> font;
  std::vector<Asked> asked;
  QString printedTitle;
  QString printedText;

  std::optional<OpenChoice> GetOpenFile(QWidget*, const QString& folder, const QString& filter,
                                        bool) override;
  QString GetSaveFile(QWidget*, const QString& folder, const QString& filter,
                      const QString& suffix) override;
  bool Print(QWidget*, const QTextDocument& doc, const QString& title) override;
  std::optional<QFont> ChooseFont(QWidget*, const QFont&) override;
};

}  // namespace texteditors_test
