// The frame pieces the tender and the project order window share: the side bar of modes (a
// QToolBox of two groups of items), the busy panel that stands in for the lower toolbar while
// long steps run, the menu of the opening and closing text files, and the menu of the documents
// opened last. Where the windows differ, the pieces take options.
#pragma once

#include <QFrame>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <QToolBox>
#include <functional>
#include <map>
#include <vector>

class QLabel;
class QProgressBar;
class QToolButton;
class QVBoxLayout;

namespace projects {

// ---- Side bar

// Groups of items; each item has an id of the caller's choosing. A click emits itemClicked, a
// right click itemContextMenu (the recent list opens on it).
class ModeSideBar : public QToolBox {
  Q_OBJECT
 public:
  explicit ModeSideBar(QWidget* parent = nullptr);

  int AddGroup(const QString& caption);
  void AddItem(int group, int id, const QString& caption, const QString& hint);
  void SetItemEnabled(int id, bool enabled);
  bool IsItemEnabled(int id) const;
  void OpenGroup(int group) { setCurrentIndex(group); }
  // As a click on an enabled item; false for a disabled or unknown one.
  bool ClickItem(int id);
  QToolButton* Item(int id) const;

 signals:
  void itemClicked(int id);
  void itemContextMenu(int id, const QPoint& globalPosition);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::vector<QVBoxLayout*> groups_;
  std::map<int, QToolButton*> items_;
};

// ---- Busy panel

// `panStatus`: the status text and the progress bar. ShowBusy on hides the lower toolbar,
// disables the areas, shows the panel and the hourglass; off reverses it. The panel stays inside
// its parent: the window puts it where the lower toolbar stands, whose place it takes.
class BusyPanel : public QFrame {
  Q_OBJECT
 public:
  explicit BusyPanel(QWidget* parent = nullptr);

  void SetLowerToolbar(QWidget* toolbar) { toolbar_ = toolbar; }
  void SetAreas(std::vector<QWidget*> areas) { areas_ = std::move(areas); }

  void ShowBusy(bool on);
  bool Busy() const { return busy_; }
  void ShowStatusText(const QString& text);
  QString StatusText() const;
  QProgressBar* Progress() const { return progress_; }
  // The panel red with white text, the progress bar hidden: the window cannot work.
  void ShowFailure(const QString& text);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceProgress();

  QLabel* label_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QWidget* toolbar_ = nullptr;
  std::vector<QWidget*> areas_;
  bool busy_ = false;
};

// ---- Opening and closing text files

enum class TextFileKind { kOpening = 1, kClosing = 2 };

struct TextFileHooks {
  // The stored name of the kind ("" for none).
  std::function<QString(TextFileKind)> FileName;
  // Stores the name (already shortened; "" for "Nicht verwenden"); answers an error text or "".
  std::function<QString(TextFileKind, const QString& name)> SetTextFile;
  // The document directory: start folder of the dialogs and the part a stored name drops.
  std::function<QString()> DocumentDirectory;
  // The stored name made absolute (ExpandDocumentPath).
  std::function<QString(const QString& name)> Expand;
  // The file dialogs; answer "" when cancelled. Absent: QFileDialog.
  std::function<QString(const QString&title, const QString&start, const QString&filter)> ChooseNew,
      ChooseExisting;
  // Opens a file with the desktop; absent: QDesktopServices.
  std::function<void(const QString& path)> Open;
  // Messages; absent: a message box.
  std::function<void(const QString&text)> Information, Error;
};

// `pmEinAustext`: "Neu anlegen", "Datei auswählen", "Bearbeiten", "Nicht verwenden",
// "Dateiinformation" for the kind of the button that dropped it.
class TextFileMenu : public QMenu {
  Q_OBJECT
 public:
  TextFileMenu(TextFileHooks hooks, QWidget* parent = nullptr);

  // Before popping up for a button: the entries for that kind.
  void PrepareFor(TextFileKind kind);
  TextFileKind Kind() const { return kind_; }

  void NewFile();
  void ChooseFile();
  void EditFile();
  void DropFile();
  void FileInformation();

  QAction* NewAction() const { return new_; }
  QAction* ChooseAction() const { return choose_; }
  QAction* EditAction() const { return edit_; }
  QAction* DropAction() const { return drop_; }
  QAction* InfoAction() const { return info_; }

  static const QString kFilter;
  static const QString kNewFileLine;
  static constexpr int kMaxNameLength = 128;
  // The name as it is stored: lower case, without a leading document directory; "" with error set
  // when it is too long.
  static QString StoredName(const QString& path, const QString& documentDirectory, QString* error);
  // "Information zum Vortext ..." for the file, cut to 255 characters.
  static QString InformationText(TextFileKind kind, const QString& path);
  // The name field's text: the file name without its directory, or "(nicht verwendet)".
  static QString FieldText(const QString& name);

 private:
  void Store(const QString& path);
  void Report(const std::function<void(const QString&)>& hook, bool error, const QString& text);

  TextFileHooks hooks_;
  TextFileKind kind_ = TextFileKind::kOpening;
  QAction *new_ = nullptr, *choose_ = nullptr, *edit_ = nullptr, *drop_ = nullptr, *info_ = nullptr;
};

// ---- Documents opened last

// `pmLastAusNr`: a disabled heading, a separator and up to four entries (the recent list's
// entries as they are stored: number left-justified to 16, project to 10). Choosing one emits the
// number, its first 15 characters trimmed.
class RecentListMenu : public QMenu {
  Q_OBJECT
 public:
  static constexpr int kEntries = 4;
  RecentListMenu(const QString& heading, QWidget* parent = nullptr);

  void SetEntries(const QStringList& entries);
  QStringList Entries() const;
  static QString NumberOf(const QString& entry) { return entry.left(15).trimmed(); }

 signals:
  void chosen(const QString& number);

 private:
  std::vector<QAction*> entries_;
};

}  // namespace projects
