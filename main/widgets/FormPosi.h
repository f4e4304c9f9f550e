// TFormPosition: the settings store every window carries. It reads and writes named values in one
// section of an INI file (INI mode, normally "_Werkora.ini" in the per-user settings folder) or
// below one registry key (registry mode), and stores and restores the placement of the window that
// owns it under the section Bereich.
//
// Contract:
//   - The component belongs to its owner (a QObject parent); Bereich is the owner's objectName
//     until it is set.
//   - OpenStore/CloseStore bracket a run of reads and writes. A read or write outside a bracket
//     opens the store for that one call. While a bracket whose OpenStore failed (empty IniFileName
//     or RegPath) is open, reads give their default and writes are dropped: OpenStore has reported
//     the reason already.
//   - INI mode writes reach the file at once and never overwrite what another object wrote to the
//     same file since: the store reads the file again when it changed on disk.
//   - Registry mode stands on the program's QSettings store: keys of the current user below
//     "SOFTWARE\Torvanel\Werkora" are those UserRegistry sees; any other key lives in the
//     "Torvanel/Registry" store under its root key's name.
//   - Nothing raises. Every error goes to OnError (Sender, IsBox, message); without a handler only
//     the errors with IsBox true are shown, through the message service, with the caption "Error".
//
// The placement is the owner's window: the owner itself when it is a window, the MDI subwindow it
// sits in, or else the owner as a child widget of its parent. It is stored as the ten "Posi..."
// integers of a Windows window placement (the normal rectangle with exclusive right and bottom).
// A window closed maximised comes back in its normal rectangle; the rectangle is kept inside the
// available screen (for child windows: inside the parent).
//
// Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

class IniFile;
class QSettings;
class QWidget;

enum HKeys {
  kHKEY_CLASSES_ROOT,
  kHKEY_CURRENT_USER,
  kHKEY_LOCAL_MACHINE,
  kHKEY_USERS,
  kHKEY_CURRENT_CONFIG,
  kHKEY_DYN_DATA
};

class TFormPosition : public QObject {
  Q_OBJECT

 public:
  using TErrorEvent =
      std::function<void(TFormPosition* Sender, bool IsBox, const QString& EMessage)>;

  explicit TFormPosition(QObject* owner);
  ~TFormPosition() override;

  QString IniFileName() const { return iniFileName_; }
  void SetIniFileName(const QString& fileName) { iniFileName_ = fileName; }
  QString Bereich() const;
  void SetBereich(const QString& section);
  bool SaveToINI() const { return saveToIni_; }
  void SetSaveToINI(bool ini) { saveToIni_ = ini; }
  bool SaveNewKey() const { return saveNewKey_; }
  void SetSaveNewKey(bool save) { saveNewKey_ = save; }
  QString RegPath() const { return regPath_; }
  void SetRegPath(const QString& path) { regPath_ = path; }
  HKeys REG_RootKey() const { return rootKey_; }
  void SetREG_RootKey(HKeys key) { rootKey_ = key; }
  bool REG_CanCreate() const { return regCanCreate_; }
  void SetREG_CanCreate(bool canCreate) { regCanCreate_ = canCreate; }

  TErrorEvent OnError;

  void OpenStore();
  void CloseStore();
  bool IsOpen() const { return state_ != State::Closed; }

  QString ReadString(const QString& section, const QString& name, const QString& def);
  int ReadInteger(const QString& section, const QString& name, int def);
  bool ReadBool(const QString& section, const QString& name, bool def);
  void WriteString(const QString& section, const QString& name, const QString& value);
  void WriteInteger(const QString& section, const QString& name, int value);
  void WriteBool(const QString& section, const QString& name, bool value);
  // Removes the value; a missing value is no error.
  void DeleteValue(const QString& section, const QString& name);
  // Opens and closes the store by itself. INI mode: the value is there and not empty.
  bool ValueExists(const QString& section, const QString& name);

  virtual void SavePosition();
  virtual void RestorePosition();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class State { Closed, Open, Failed };
  enum class ValueKind { String, Integer, Bool };
  struct Registry;

  void ReportError(bool isBox, const QString& message);
  // Opens the store for one call when no bracket is open; true when this call opened it.
  bool OpenForCall();
  IniFile* Ini();
  bool SaveIni();
  QString Read(const QString& section, const QString& name, const QString& def, ValueKind kind);
  bool Write(const QString& section, const QString& name, const QString& value, ValueKind kind,
             bool saveNow = true);

  QWidget* PlacementWindow() const;
  void WatchPlacementWindow();
  QRect NormalRect(QWidget* window) const;

  QString iniFileName_;
  QString bereich_;
  bool bereichSet_ = false;
  bool saveToIni_ = true;
  bool saveNewKey_ = false;
  QString regPath_;
  HKeys rootKey_ = kHKEY_LOCAL_MACHINE;
  bool regCanCreate_ = false;

  // The INI file as it was on disk when last read or saved: the INI layer replaces the file on
  // every save, so another writer shows as a new inode, time or size.
  struct FileStamp {
    qint64 inode = -1, nanoseconds = -1, size = -1;
    bool operator==(const FileStamp&) const = default;
  };
  static FileStamp StampOf(const QString& fileName);
  void LoadIni(const QString& fileName);

  State state_ = State::Closed;
  std::unique_ptr<IniFile> ini_;
  FileStamp iniStamp_;
  int batch_ = 0;  // while above 0, reads that write their default leave the saving to the caller
  std::unique_ptr<Registry> registry_;

  // The last normal geometry of the placement window: an MDI subwindow does not tell its
  // restore rectangle while maximised.
  QPointer<QWidget> watched_;
  QRect lastNormal_;
};

// The per-user settings folder: the desktop's configuration folder (XDG_CONFIG_HOME, else
// ~/.config; the local data folder when that is unknown) followed by "Werkora/", created when
// missing. Empty when it cannot be created.
QString DefaultUserSettingsDir();

// dir + "_Werkora.ini", spelled as an existing file of that name in any letter case; empty for an
// empty dir.
QString UserSettingsIniFile(const QString& dir);

// Restores (store false) or stores the placement of window under area of iniFile, through a
// TFormPosition of its own; nothing for an empty iniFile.
void PlaceFromSettings(QWidget& window, const QString& area, const QString& iniFile, bool store);
