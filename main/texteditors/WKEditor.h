// TEditorControl: a rich edit (Langtext) with the formatting toolbar of the long-text editor
// control and an end button, bound to no table: the window that places it reads and writes the
// text through Langtext or Value. The tools always show.
//
// The frame (Langtext, the panels, the tools) is the one the long-text editor control builds too
// (EditorFrame.h).
//
// Modified follows the editor's modified flag on every change, when the control loses the focus
// and when the end button is clicked, and is cleared (with the editor's flag) when the focus
// enters the control. OnChange fires after every change of the text, OnExit when the focus leaves
// the control and when the end button is clicked (then with the button as sender); both after
// Modified was updated.
#pragma once

#include <QObject>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "EditorFrame.h"

class QToolButton;
class RichTextTools;

class TEditorControl : public QWidget, public TEditorFrameParts {
  Q_OBJECT

 public:
  explicit TEditorControl(QWidget* parent = nullptr);

  // Besides the frame's parts: the end button in the bottom panel.
  QToolButton* EndeButton = nullptr;

  // The editor's lines (paragraphs); writing replaces the text with them.
  QStringList Value() const;
  void SetValue(const QStringList& lines);
  bool Modified() const { return modified_; }
  void SetModified(bool value) { modified_ = value; }
  std::function<void(TEditorControl& sender)> OnChange;
  // sender: the control, or the end button.
  std::function<void(QObject* sender)> OnExit;

 private:
  void Entered();
  void FocusChanged(QWidget* old, QWidget* now);

  RichTextTools* tools_ = nullptr;
  bool modified_ = false;
};
