// TDocZuOrd: "Dokumentenzuordnung", the files and folders assigned to one address or one project
// (the assignment file, file 64). The list groups by one column (none, or one the user picks
// above the list); files and folders dropped from the desktop become entries, each posted at
// once; a double-click on an entry opens it with the desktop's program. Deleting an entry may also
// delete its file or folder, but only into the trash: without a trash nothing is deleted.
//
// The caller sets the input, calls Init (false, after the message, when the file cannot be
// opened), shows the window modally and frees it. Each change of an entry is written at once, so
// closing has nothing pending. The head's project fields show the current entry's project (the
// project file, file 17). "Projekt" assigns a project to the current entry through the caller's
// project search; without one it is disabled.
#pragma once

#include <QDate>
#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "DesktopFileManager.h"
#include "masterdata/core/AddressForms.h"
#include "masterdata/core/AssignedFiles.h"
#include "masterdata/core/DocZuOrdInput.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QStandardItemModel;
class QTreeView;
class TBTRVTable;
class TFormPosition;

class TDocZuOrd : public QDialog {
  Q_OBJECT

 public:
  enum Column {
    Anlage,
    Dokument,
    Bemerkung,
    Dateityp,
    LetzteAenderung,
    LfdNr,
    Konto,
    Projekt,
    Kategorie,
    IstVerzeichnis,
    ColumnCount
  };

  // The trash: true when path went into it. The default is QFile::moveToTrash.
  using TTrash = std::function<bool(const QString& path)>;
  // A chosen path, empty when cancelled.
  using TOpenChooser = std::function<QString(QWidget*, const QString& folder)>;
  using TSaveChooser = std::function<QString(QWidget*, const QString& folder, const QString& name,
                                             const QString& filter)>;

  TDocZuOrd(TAddressFormServices services, TFileManager* files, QWidget* parent = nullptr);
  ~TDocZuOrd() override;

  bool Init(const TDocZuOrdInput& input);

  void SetTrash(TTrash trash) { trash_ = std::move(trash); }
  void SetOpenChooser(TOpenChooser chooser) { openChooser_ = std::move(chooser); }
  void SetSaveChooser(TSaveChooser chooser) { saveChooser_ = std::move(chooser); }
  void SetDesktopFolder(const QString& folder) { desktop_ = folder; }
  void SetToday(const QDate& today) { today_ = today; }

  // -1: no grouping.
  void SetGroupColumn(int column);
  const std::vector<masterdata::AssignedFile>& Entries() const { return entries_; }
  // Index into Entries() of the current row; -1 for none or a group row.
  int CurrentEntry() const;
  void SelectEntry(int entry);
  QTreeView* List() const { return list_; }

  // Every path becomes an entry of its own.
  void DropPaths(const QStringList& paths);
  void DeleteCurrent();
  void Suchen();
  void Explorer();
  void Dateiinfo();
  void NewEntry();
  // "Projekt": the chosen project becomes the current entry's.
  void AssignProject();
  // The exports: "HTML/Excel selektiert/alle".
  void Export(bool excel, bool selectedOnly);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Reload(uint32_t current = 0);
  void FillModel();
  // The head's project fields follow the current entry's project.
  void ShowProjectOfEntry();
  void CellChanged(int entry, int column, const QString& text);
  bool Write(const std::function<void()>& change);
  void ShowColumnMenu(const QPoint& global);
  QString LastFolder() const;
  void RememberFolder(const QString& path);
  QString GridIniFile() const;

  TAddressFormServices services_;
  TFileManager* files_;
  std::unique_ptr<TBTRVTable> table_;
  std::unique_ptr<TBTRVTable> projects_;
  masterdata::FileOwner owner_;
  std::vector<masterdata::AssignedFile> entries_;
  int groupColumn_ = -1;
  bool filling_ = false;
  bool positionRestored_ = false;
  QDate today_;
  QString desktop_;
  QString defaultFolder_;
  TTrash trash_;
  TOpenChooser openChooser_;
  TSaveChooser saveChooser_;

  TFormPosition* position_;
  QLabel* konto_;
  QLabel* suchbegriff_;
  QLabel* anschrift_;
  QLabel* projekt_;
  QLabel* betreff_;
  QComboBox* grouping_;
  QTreeView* list_;
  QStandardItemModel* model_;
  QMenu* popup_;
  QPushButton* projektButton_;
  QPushButton* dateiinfo_;
  QCheckBox* autoHeight_;
};
