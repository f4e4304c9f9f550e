// TNotizForm: the notes editor, a small rich-text editor for the note files that belong to a
// record (customer, supplier, staff and material notes, site-meeting notes, contract information)
// and for the data-directory files of the clients. The program creates one for its whole run; a
// caller sets InitialDir, FileName and ExtraFilter (or calls ShowNote with them), shows it modally
// and gets the current folder back at RootDir afterwards.
//
// It opens, edits, saves and prints RTF and plain text files (a file without extension is plain
// text), with character and paragraph formatting, a ruler for the paragraph indents, a status
// line, a dropped file opened, and a conversion of the text between the OEM and ANSI code pages.
// Questions and errors go through the message service; file, print and font dialogs through the
// editor dialogs (SetDialogs). Main thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class EditorDialogs;
class QAction;
class QButtonGroup;
class QComboBox;
class QFrame;
class QLabel;
class QMenuBar;
class QSpinBox;
class QStatusBar;
class QToolButton;
class RichTextEdit;

class TNotizForm : public QDialog {
  Q_OBJECT

 public:
  explicit TNotizForm(QWidget* parent = nullptr);
  ~TNotizForm() override;

  // ---- What the caller sets before showing
  QString InitialDir;   // folder of the note files, start folder of the dialogs
  QString FileName;     // the note file, relative to InitialDir; overwritten by every save
  QString ExtraFilter;  // appended to the dialogs' filter; begins with "|"

  // Sets the three fields, shows the window modally and sets the current folder to RootDir.
  // The login edits a client's data-directory file with
  // ShowNote(RootDir + "SYSTEM/", "DDF_DIR_" + client, "|DDF Dateien(*.)|*.").
  int ShowNote(const QString& initialDir, const QString& fileName, const QString& extraFilter);

  // ---- What the program sets once
  // The program's root folder ("" leaves the current folder alone).
  void SetRootDir(const QString& rootDir) { rootDir_ = rootDir; }
  // nullptr: the Qt dialogs.
  void SetDialogs(EditorDialogs* dialogs) { dialogs_ = dialogs; }
  // The program's arguments after its name; the first may name a file to open when no FileName
  // is set. By default the application's.
  void SetArguments(const QStringList& arguments) { arguments_ = arguments; }
  // The window's placement, kept by the program's form-position component under the area
  // "NotizForm" of UserSettingsDir + "_Werkora.ini": restored when shown, stored when closed.
  // Unset, the window keeps its default place.
  static constexpr char kPlacementArea[] = "NotizForm";
  std::function<void(QWidget& form, const QString& area)> RestorePlacement;
  std::function<void(QWidget& form, const QString& area)> StorePlacement;
  // The help system's commands (3 contents, 261 keyword search with an empty key, 4 help on
  // help); unset, the help items are disabled.
  void SetHelpCommand(std::function<void(int command)> command);

  // ---- Parts
  RichTextEdit* Editor = nullptr;
  QWidget* Ruler = nullptr;
  QLabel* FirstInd = nullptr;
  QLabel* LeftInd = nullptr;
  QLabel* RightInd = nullptr;
  QFrame* RulerLine = nullptr;
  QWidget* MenuPanel = nullptr;
  QToolButton *OpenButton = nullptr, *SaveButton = nullptr, *PrintButton = nullptr,
              *UndoButton = nullptr, *CutButton = nullptr, *CopyButton = nullptr,
              *PasteButton = nullptr, *BoldButton = nullptr, *ItalicButton = nullptr,
              *UnderlineButton = nullptr, *LeftAlign = nullptr, *CenterAlign = nullptr,
              *RightAlign = nullptr, *BulletsButton = nullptr, *Win_Dos = nullptr;
  QComboBox* FontName = nullptr;
  QSpinBox* FontSize = nullptr;
  QStatusBar* StatusBar = nullptr;
  QLabel* StatusPanels[3] = {};
  QMenuBar* MainMenu = nullptr;
  QAction *FileNewItem = nullptr, *FileOpenItem = nullptr, *FileSaveItem = nullptr,
          *FileSaveAsItem = nullptr, *FilePrintItem = nullptr, *FileExitItem = nullptr,
          *EditUndoItem = nullptr, *EditCutItem = nullptr, *EditCopyItem = nullptr,
          *EditPasteItem = nullptr, *EditFontItem = nullptr, *HelpContentsItem = nullptr,
          *HelpSearchItem = nullptr, *HelpHowToItem = nullptr;

  // ---- Operations (the menu items and buttons)
  void FileNew();
  void FileOpen();
  // False when the text was not saved (cancelled or failed).
  bool FileSave();
  bool FileSaveAs();
  void FilePrint();
  // Asks whether to save a modified text; false when the user cancelled (or the save did not
  // happen), so that the calling action stops.
  bool AskToSave();
  // Opens the file: plain text exactly when it has no extension. False, after a message, when it
  // cannot be read; the text and the current file name then stay.
  bool PerformFileOpen(const QString& path);
  void ConvertOemAnsi();
  void ChooseFont();

  // ---- State
  const QString& CurrentFileName() const { return currentFile_; }
  bool PlainText() const { return plain_; }
  bool Oem() const { return oem_; }
  const QString& DialogFolder() const { return dialogFolder_; }

  // The ruler marks' places for the paragraph at the caret, and the indents a mark released at
  // its place gives (in points, as the marks measure them).
  void PlaceRulerMarks();
  void ReleaseRulerMark(QLabel* mark);

 protected:
  void showEvent(QShowEvent* event) override;
  // Every way out of the dialog (the close button, "Ende", Escape) passes through reject().
  void reject() override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void BuildTools();
  void SetFileName(const QString& path);
  void SetStartFolder(bool creating);
  void SelectionChanged();
  void UpdateStatus();
  void RefreshModified();
  void RefreshPaste();
  void ApplyCharFormat(const QTextCharFormat& format);
  void SetAlignment(int tag);
  void SetBullets(bool on);
  void SetCurrentDirToRoot();
  bool WriteFile(const QString& path);
  EditorDialogs& Dialogs() const;

  QString rootDir_;
  EditorDialogs* dialogs_ = nullptr;
  mutable std::unique_ptr<EditorDialogs> qtDialogs_;  // made when first needed without dialogs_
  std::function<void(int command)> helpCommand_;
  QStringList arguments_;
  QButtonGroup* alignGroup_ = nullptr;
  QString currentFile_;
  QString dialogFolder_;
  bool plain_ = false;
  bool oem_ = false;
  bool updating_ = false;
  int defaultSize_ = 8;
  int dragOffset_ = 0;
  bool dragging_ = false;
};
