// The dialogs through which the editors ask the user for a file, a printer or a font. The program
// uses the Qt dialogs (MakeQtEditorDialogs), which an editor given none makes for itself; tests
// give an editor their own answers.
//
// File filters are written as the system writes them, pairs of a description and its patterns
// separated by "|" ("Text Dateien (*.TXT)|*.TXT;*.TX1|Alle Dateien|*.*"); QtFileFilter turns them
// into Qt's form.
#pragma once

#include <QFont>
#include <QString>
#include <memory>
#include <optional>

class QTextDocument;
class QWidget;

class EditorDialogs {
 public:
  virtual ~EditorDialogs() = default;

  struct OpenChoice {
    QString file;
    bool readOnly = false;  // the dialog's read-only box was ticked
  };
  // nullopt when the user cancelled. offerReadOnly shows the read-only box.
  virtual std::optional<OpenChoice> GetOpenFile(QWidget* parent, const QString& folder,
                                                const QString& filter, bool offerReadOnly) = 0;
  // The chosen name ("" when cancelled). The dialog does not ask before replacing a file: the
  // caller does. defaultSuffix (without the dot) is what a name without extension gets.
  virtual QString GetSaveFile(QWidget* parent, const QString& folder, const QString& filter,
                              const QString& defaultSuffix) = 0;
  // Shows the print dialog and, when confirmed, prints doc as a job of that title; false when the
  // user cancelled.
  virtual bool Print(QWidget* parent, const QTextDocument& doc, const QString& title) = 0;
  // nullopt when the user cancelled.
  virtual std::optional<QFont> ChooseFont(QWidget* parent, const QFont& initial) = 0;
};

// The Qt file, print and font dialogs.
std::unique_ptr<EditorDialogs> MakeQtEditorDialogs();

// "Desc|*.A;*.B|..." -> "Desc (*.A *.B);;...". A pattern "*." (files without extension, which Qt
// patterns cannot say) becomes "*". Patterns are matched without regard to case by the dialogs.
QString QtFileFilter(const QString& filter);
