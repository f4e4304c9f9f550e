// "Externe Programme / Daten": a browser of the mount points, their folders and files, from which
// a file opens with the desktop's program for its type.
#pragma once

#include <QWidget>
#include <functional>

class QComboBox;
class QFileSystemModel;
class QListView;
class QPushButton;
class QTreeView;

struct TExternFormServices {
  // The desktop's default program for a MIME type, empty when it has none; unset: xdg-mime.
  std::function<QString(const QString& mimeType)> DefaultProgram;
  // Opens the file with the desktop's program; unset: QDesktopServices.
  std::function<bool(const QString& path)> OpenFile;
};

class TExternForm : public QWidget {
  Q_OBJECT

 public:
  explicit TExternForm(TExternFormServices services = {}, QWidget* parent = nullptr);

  // Shows the folder's files (and picks its mount point in the drive box).
  void ShowFolder(const QString& folder);
  void SelectFile(const QString& path);
  QString SelectedFile() const;
  // "&Ausführen": opens the selected file.
  void Run();

 private:
  void SelectionChanged();

  TExternFormServices services_;
  QComboBox* drives_ = nullptr;
  QTreeView* folders_ = nullptr;
  QListView* files_ = nullptr;
  QFileSystemModel* folderModel_ = nullptr;
  QFileSystemModel* fileModel_ = nullptr;
  QPushButton* run_ = nullptr;
};

// The default program xdg-mime names for the MIME type (run without a shell); empty when none.
QString DesktopDefaultProgram(const QString& mimeType);
