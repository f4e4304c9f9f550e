// TWKMDITextMainForm: the main window of WKText, a multi-document frame whose document windows
// (TWKMDITextChildForm) each hold one rich-text document. Menus, the tool bars in five looks,
// the status bar with caret position, document name and modified flag, the find and replace
// dialogs, and the settings file "WKText.ini" (looks, "Im Vordergrund", the window's place).
//
// The file, print and font dialogs come through EditorDialogs, the picture dialog and the program
// that opens a link through the services, messages through the message service.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>

#include "EditorDialogs.h"
#include "WKTextCore.h"

class QAction;
class QComboBox;
class QFontComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class TWKTextEditor;
class TWKTextFindDialog;

struct TWKTextServices {
  std::unique_ptr<EditorDialogs> dialogs;  // none: the Qt dialogs
  // The picture dialog "Bild auswählen!" in that folder; "" when cancelled. None: Qt's dialog.
  std::function<QString(QWidget* parent, const QString& folder)> choosePicture;
  // Hands a URL (as written) or a checked file to the desktop's program. None: xdg-open.
  std::function<bool(const QString& target)> openExternal;
};

// A document window: the editor filling it and the document's file name ("" for a new one).
class TWKMDITextChildForm : public QWidget {
  Q_OBJECT

 public:
  TWKMDITextChildForm(int number, QWidget* parent);

  TWKTextEditor* Editor() const { return editor_; }
  QString FileName;

  // Asked before the window closes; false keeps it open.
  std::function<bool(TWKMDITextChildForm*)> CloseQuery;
  std::function<void(TWKMDITextChildForm*)> Closed;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  TWKTextEditor* editor_;
};

class TWKMDITextMainForm : public QMainWindow {
  Q_OBJECT

 public:
  enum class BarStyle { Standard, Enhanced, Flat, XP, Office11 };

  TWKMDITextMainForm(const wktext::TWKTextArguments& arguments, TWKTextServices services,
                     QWidget* parent = nullptr);
  ~TWKMDITextMainForm() override;

  const wktext::TWKTextArguments& Arguments() const { return arguments_; }
  QString SettingsFile() const { return wktext::SettingsFileName(arguments_.IniPfad); }
  QMdiArea* Area() const { return area_; }
  TWKMDITextChildForm* ActiveChild() const;
  QList<TWKMDITextChildForm*> Children() const;
  int DocumentCount() const { return documentCount_; }
  QAction* Action(const QString& objectName) const;
  QString StatusText(int panel) const;  // 1 to 3
  const QStringList& RecentFiles() const { return recent_; }
  TWKTextFindDialog* FindDialog() const { return findDialog_; }
  TWKTextFindDialog* ReplaceDialog() const { return replaceDialog_; }
  BarStyle Style() const { return style_; }

  // The menu entries.
  TWKMDITextChildForm* NewDocument();
  void OpenDocument();  // "&Öffnen..."
  TWKMDITextChildForm* OpenFile(const QString& path, bool maximised);
  void OpenRecentFile(const QString& path);  // an entry of the recent files
  // false when cancelled or the write failed (shown; the document stays modified).
  bool SaveDocument(TWKMDITextChildForm* child, bool askName);
  void ShowFind(bool replace);
  bool FindOne(TWKTextFindDialog* dialog, bool replacingAll = false);
  void ReplaceOne(TWKTextFindDialog* dialog, bool all);
  void InsertPicture();
  void InsertFile();
  void EditorURLClick(const QString& link);
  void SetBarStyle(BarStyle style);
  void SetOnTop(bool onTop);

  void RestoreSettings();
  bool StoreSettings();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QAction* MakeAction(const QString& name, const QString& text, std::function<void()> handler,
                      const QKeySequence& key = {});
  void BuildMenus();
  void BuildBars();
  TWKMDITextChildForm* AddChild(bool maximised);
  bool ChildCloseQuery(TWKMDITextChildForm* child);
  void ChildClosed(TWKMDITextChildForm* child);
  void EditorChange();
  void EditorSelectionChange();
  void SetModified(bool modified);
  void EnableDocumentControls(bool on);
  void AddRecent(const QString& path);
  void FillRecentMenu();
  void FillWindowMenu();
  void ApplyFont(const std::function<void(QTextCharFormat&)>& change);
  TWKTextEditor* ActiveEditor() const;

  wktext::TWKTextArguments arguments_;
  TWKTextServices services_;
  EditorDialogs* dialogs_;
  std::unique_ptr<EditorDialogs> ownDialogs_;
  QMdiArea* area_;
  QLabel* status_[3];
  QList<QToolBar*> bars_;
  QComboBox* fontSize_ = nullptr;
  QFontComboBox* fontName_ = nullptr;
  QMenu* editMenu_ = nullptr;
  QMenu* formatMenu_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QMenu* windowMenu_ = nullptr;
  QMenu* contextMenu_ = nullptr;
  QList<QAction*> documentActions_;
  TWKTextFindDialog* findDialog_ = nullptr;
  TWKTextFindDialog* replaceDialog_ = nullptr;
  QStringList recent_;
  int documentCount_ = 0;
  bool updating_ = false;
  bool restored_ = false;
  BarStyle style_ = BarStyle::Standard;
};
