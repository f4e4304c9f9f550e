/*
 * Keeps named settings and a window's placement in an INI file or a QSettings store. The typed
 * public calls convert to and from text around Read and Write, which choose the backend by whether
 * ini_ or registry_ exists. OpenForCall opens a closed store for one call, while calls between
 * OpenStore and CloseStore share the loaded objects. SavePosition and RestorePosition run inside
 * such a bracket and save the INI file once for all placement values. An event filter meanwhile
 * remembers the window's last normal rectangle, for the case that the window cannot report it
 * itself.
 */
#include "FormPosi.h"

#include <sys/stat.h>

#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <algorithm>

#include "IniFile.h"
#include "MessageService.h"
#include "SystemUtils.h"
#include "WinPath.h"

namespace {

// Windows show commands and placement flags as the placement record holds them.
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;
// A bit of the flags value, not a show command, although it shares the number 2 with
// kShowMinimized.
constexpr int kRestoreToMaximized = 2;

const char* const kPlacementKeys[] = {"PosiFlags",    "PosiShowCmd", "PosiMinPosX",  "PosiMinPosY",
                                      "PosiMaxPosX",  "PosiMaxPosY", "PosiNormPosL", "PosiNormPosT",
                                      "PosiNormPosR", "PosiNormPosB"};
// These index values[] in SavePosition and RestorePosition, so their order must match
// kPlacementKeys and kPlacementDefaults.
enum PlacementIndex { kFlags, kShowCmd, kMinX, kMinY, kMaxX, kMaxY, kLeft, kTop, kRight, kBottom };
// With left and right both 0, the defaults fail the left < right test in RestorePosition, so a
// window with nothing stored stays where it is.
constexpr int kPlacementDefaults[] = {0, kShowNormal, 0, 0, 0, 0, 0, 0, 0, 0};

QString RootKeyName(HKeys key) {
  switch (key) {
    case kHKEY_CLASSES_ROOT:
      return QStringLiteral("HKEY_CLASSES_ROOT");
    case kHKEY_CURRENT_USER:
      return QStringLiteral("HKEY_CURRENT_USER");
    case kHKEY_USERS:
      return QStringLiteral("HKEY_USERS");
    case kHKEY_CURRENT_CONFIG:
      return QStringLiteral("HKEY_CURRENT_CONFIG");
    case kHKEY_DYN_DATA:
      return QStringLiteral("HKEY_DYN_DATA");
    case kHKEY_LOCAL_MACHINE:
      break;
  }
  return QStringLiteral("HKEY_LOCAL_MACHINE");
}

// Keeps rect inside area, shrinking it where it is larger.
QRect Clamped(QRect rect, const QRect& area) {
  // An empty area means that no screen or parent is known. It would also give std::clamp an upper
  // bound below its lower one.
  if (area.isEmpty()) return rect;
  rect.setWidth(std::clamp(rect.width(), 1, area.width()));
  rect.setHeight(std::clamp(rect.height(), 1, area.height()));
  // The size is cut first, so the upper bound cannot fall below the lower one. Example: a rect 800
  // wide at left 1500, in an area from 0 with width 1920, moves to 1120.
  rect.moveLeft(std::clamp(rect.left(), area.left(), area.left() + area.width() - rect.width()));
  rect.moveTop(std::clamp(rect.top(), area.top(), area.top() + area.height() - rect.height()));
  return rect;
}

// Where the client rectangle of window may lie: the available screen less the window frame, or
// the parent's area for a child window.
QRect AvailableArea(QWidget* window, const QRect& rect) {
  // A child's geometry is relative to its parent, hence the parent's rect(). Without a parent the
  // null result makes Clamped leave the rectangle alone.
  if (!window->isWindow()) return window->parentWidget() ? window->parentWidget()->rect() : QRect();
  // The screen is chosen by the stored rectangle, not by where the window is now. The primary
  // screen steps in when the centre lies on none, for example after a monitor was removed.
  QScreen* screen = QGuiApplication::screenAt(rect.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return {};
  QRect area = screen->availableGeometry();
  const QRect frame = window->frameGeometry(), client = window->geometry();
  // Each difference is one frame margin: a client area 30 below the frame's top lowers the area's
  // top by 30, so the title bar stays on the screen too.
  area.adjust(client.left() - frame.left(), client.top() - frame.top(),
              client.right() - frame.right(), client.bottom() - frame.bottom());
  return area;
}

}  // namespace

// One registry key per call, as the component opens and closes its key around every value.
struct TFormPosition::Registry {
  HKeys root = kHKEY_LOCAL_MACHINE;
  QString path;  // ends in "\"

  QString KeyText(const QString& section) const {
    return RootKeyName(root) + u'\\' + path + section;
  }

  // The store and group that hold the key path + section.
  std::unique_ptr<QSettings> Settings(const QString& section) const {
    // Slashes and backslashes both separate key parts and empty parts vanish, so doubled or
    // trailing separators do no harm.
    QString key = path + section;
    key.replace(u'/', u'\\');
    QStringList parts = key.split(u'\\', Qt::SkipEmptyParts);
    const QStringList programKey = {QStringLiteral("SOFTWARE"), QStringLiteral("Torvanel"),
                                    QStringLiteral("Werkora")};
    bool inProgramKey = root == kHKEY_CURRENT_USER && parts.size() >= 3;
    for (int i = 0; inProgramKey && i < 3; ++i)
      inProgramKey = parts[i].compare(programKey[i], Qt::CaseInsensitive) == 0;
    std::unique_ptr<QSettings> settings;
    if (inProgramKey) {
      settings = std::make_unique<QSettings>(QStringLiteral("Torvanel"), QStringLiteral("Werkora"));
      // The first three parts are already expressed by the organisation and application of this
      // store; only the rest becomes the group.
      parts = parts.mid(3);
    } else {
      settings =
          std::make_unique<QSettings>(QStringLiteral("Torvanel"), QStringLiteral("Registry"));
      // Example: root kHKEY_USERS, path "A\B\" and section "C" give the group "HKEY_USERS/A/B/C".
      parts.prepend(RootKeyName(root));
    }
    if (!parts.isEmpty()) settings->beginGroup(parts.join(u'/'));
    return settings;
  }

  // QSettings keeps no empty groups, so a group exists only while it holds a value or a subgroup.
  // The root of a store has no group name and counts as existing.
  static bool KeyExists(QSettings& settings) {
    return settings.group().isEmpty() || !settings.childKeys().isEmpty() ||
           !settings.childGroups().isEmpty();
  }
};

// A file that cannot be examined gives the default stamp of -1 values, so a file that stays
// missing compares equal and is not read again on each access.
TFormPosition::FileStamp TFormPosition::StampOf(const QString& fileName) {
  struct stat st {};
  if (::stat(QFile::encodeName(fileName).constData(), &st) != 0) return {};
  return {qint64(st.st_ino), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
          qint64(st.st_size)};
}

// A load error is reported but the IniFile is kept, so ini_ is never null afterwards. Callers of
// Ini() rely on that after testing ini_ once.
void TFormPosition::LoadIni(const QString& fileName) {
  ini_ = std::make_unique<IniFile>(fileName);
  iniStamp_ = StampOf(fileName);
  if (!ini_->ErrorText().isEmpty()) ReportError(true, ini_->ErrorText());
}

TFormPosition::TFormPosition(QObject* owner) : QObject(owner) {
  if (owner) owner->installEventFilter(this);
}

TFormPosition::~TFormPosition() {
  CloseStore();
}

// The flag, not the text, tells whether a section was set, so an empty section can be chosen on
// purpose.
QString TFormPosition::Bereich() const {
  if (bereichSet_) return bereich_;
  return parent() ? parent()->objectName() : QString();
}

void TFormPosition::SetBereich(const QString& section) {
  bereich_ = section;
  bereichSet_ = true;
}

void TFormPosition::ReportError(bool isBox, const QString& message) {
  if (OnError) {
    OnError(this, isBox, message);
    return;
  }
  if (isBox) CurrentMessageService().Show(MessageKind::Warning, QStringLiteral("Error"), message);
}

void TFormPosition::OpenStore() {
  if (state_ == State::Open) return;
  // Failed is assumed until the end, so both early returns leave it standing. OpenForCall then
  // does not try again, and the same error is not reported for every read in the bracket.
  state_ = State::Failed;
  if (saveToIni_) {
    if (iniFileName_.trimmed().isEmpty()) {
      ReportError(true, QStringLiteral("INI - Datei existiert nicht!"));
      return;
    }
    if (!ini_) LoadIni(iniFileName_);
  } else {
    if (regPath_.trimmed().isEmpty()) {
      ReportError(true, QStringLiteral("Registrystring erwartet!"));
      return;
    }
    if (!registry_) registry_ = std::make_unique<Registry>();
    registry_->root = rootKey_;
    // The separator is added to the property itself, so RegPath() returns it from then on.
    if (!regPath_.endsWith(u'\\')) regPath_ += u'\\';
    registry_->path = regPath_;
  }
  state_ = State::Open;
}

// This also clears a failed opening. Nothing is saved here: a change written with saveNow false
// needs SaveIni first.
void TFormPosition::CloseStore() {
  ini_.reset();
  registry_.reset();
  state_ = State::Closed;
}

// True is returned even when the opening failed, so that the caller's CloseStore takes the state
// from Failed back to Closed. Inside a bracket, open or failed, the result is false and the
// bracket stays as it is.
bool TFormPosition::OpenForCall() {
  if (state_ != State::Closed) return false;
  OpenStore();
  return true;
}

// Reloading replaces the IniFile, so a pointer from an earlier call must not be kept across this
// one. The name is copied first because LoadIni destroys the object that supplied it.
IniFile* TFormPosition::Ini() {
  if (!ini_) return nullptr;
  // Another object may have saved the file since it was read: read it again so that the next
  // save does not undo that.
  if (!(StampOf(ini_->FileName()) == iniStamp_)) LoadIni(QString(ini_->FileName()));
  return ini_.get();
}

bool TFormPosition::SaveIni() {
  if (!ini_ || !ini_->Modified()) return true;
  if (!ini_->Save()) {
    ReportError(true, ini_->ErrorText());
    // What is in memory did not reach the file: forget it, the file is the truth.
    const QString fileName = ini_->FileName();
    // Built directly rather than through LoadIni, so that a load error does not add a second
    // message to the save error.
    ini_ = std::make_unique<IniFile>(fileName);
    iniStamp_ = StampOf(fileName);
    return false;
  }
  // Without a new stamp, Ini() would take this object's own save for a foreign change and read the
  // file again.
  iniStamp_ = StampOf(ini_->FileName());
  return true;
}

// The result is text for every kind: a Bool comes back as "1" or "0", an Integer in decimal, and
// the typed callers convert it back. Whatever fails gives def.
QString TFormPosition::Read(const QString& section, const QString& name, const QString& def,
                            ValueKind kind) {
  if (state_ != State::Open) return def;
  if (ini_) {
    IniFile* ini = Ini();
    switch (kind) {
      case ValueKind::String:
        return ini->ReadString(section, name, def);
      case ValueKind::Integer:
        return QString::number(ini->ReadInteger(section, name, def.toInt()));
      case ValueKind::Bool:
        return ini->ReadBool(section, name, def == u'1') ? QStringLiteral("1")
                                                         : QStringLiteral("0");
    }
    return def;
  }
  if (!registry_) return def;
  std::unique_ptr<QSettings> settings = registry_->Settings(section);
  // With regCanCreate_ set, a missing key is not reported as such; the lookup goes on and reports
  // the missing value instead.
  if (!regCanCreate_ && !Registry::KeyExists(*settings)) {
    ReportError(false, QStringLiteral("Registry-Schlüssel kann nicht geöffnet werden: ") +
                           registry_->KeyText(section));
    return def;
  }
  if (kind == ValueKind::String) {
    const QString text = settings->value(name).toString();
    // A missing value reads as empty text, so a stored empty string also gives the default.
    if (text.isEmpty()) {
      ReportError(false, QStringLiteral("Value not found !!"));
      return def;
    }
    return text;
  }
  bool ok = false;
  // Surrounding blanks are accepted, other text is not: " 12 " gives 12, while "12a" reports an
  // error and gives the default.
  const int number = settings->value(name).toString().trimmed().toInt(&ok);
  if (!settings->contains(name) || !ok) {
    ReportError(false, QStringLiteral("Ungültiger Datentyp für '%1'").arg(name));
    return def;
  }
  if (kind == ValueKind::Bool) return number != 0 ? QStringLiteral("1") : QStringLiteral("0");
  return QString::number(number);
}

bool TFormPosition::Write(const QString& section, const QString& name, const QString& value,
                          ValueKind kind, bool saveNow) {
  if (state_ != State::Open) return false;
  if (ini_) {
    IniFile* ini = Ini();
    // Writing what is there already leaves the file as it is, with its own layout.
    if (ini->ValueExists(section, name) && ini->ReadString(section, name) == value) return true;
    if (!ini->WriteString(section, name, value)) {
      ReportError(true, QStringLiteral("Der Wert \"%1\" kann im Abschnitt \"%2\" nicht gespeichert "
                                       "werden.")
                            .arg(name, section));
      return false;
    }
    // With saveNow false, true means only that the value is in memory; the caller must still run
    // SaveIni.
    return !saveNow || SaveIni();
  }
  if (!registry_) return false;
  std::unique_ptr<QSettings> settings = registry_->Settings(section);
  const QString key = registry_->KeyText(section);
  if (!regCanCreate_ && !Registry::KeyExists(*settings)) {
    ReportError(true, QStringLiteral("Registry-Schlüssel kann nicht geöffnet werden: ") + key);
    return false;
  }
  // QSettings takes a slash in a name as a group separator, so such a value would land in another
  // group than the section.
  if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\')) {
    ReportError(true, QStringLiteral("Ungültiger Name des Registry-Werts: ") + name);
    return false;
  }
  if (kind == ValueKind::String)
    settings->setValue(name, value);
  else
    settings->setValue(name, value.toInt());
  // setValue only changes memory. The sync is needed before status() can tell whether the value
  // reached the store.
  settings->sync();
  if (settings->status() != QSettings::NoError) {
    ReportError(
        true, QStringLiteral("Registry-Wert kann nicht geschrieben werden: ") + key + u'\\' + name);
    return false;
  }
  return true;
}

// One opening spans the read and the possible write of the default. A stored value equal to def
// also passes the test, but in INI mode Write sees that it is unchanged and leaves the file alone.
QString TFormPosition::ReadString(const QString& section, const QString& name, const QString& def) {
  const bool own = OpenForCall();
  const QString result = Read(section, name, def, ValueKind::String);
  if (saveNewKey_ && result == def) Write(section, name, def, ValueKind::String);
  if (own) CloseStore();
  return result;
}

int TFormPosition::ReadInteger(const QString& section, const QString& name, int def) {
  const bool own = OpenForCall();
  const int result = Read(section, name, QString::number(def), ValueKind::Integer).toInt();
  // While RestorePosition has raised batch_, missing defaults are only collected in memory, and
  // its single SaveIni writes them together.
  if (saveNewKey_ && result == def)
    Write(section, name, QString::number(def), ValueKind::Integer, batch_ == 0);
  if (own) CloseStore();
  return result;
}

bool TFormPosition::ReadBool(const QString& section, const QString& name, bool def) {
  const bool own = OpenForCall();
  const QString defText = def ? QStringLiteral("1") : QStringLiteral("0");
  const bool result = Read(section, name, defText, ValueKind::Bool) == u'1';
  if (saveNewKey_ && result == def) Write(section, name, defText, ValueKind::Bool);
  if (own) CloseStore();
  return result;
}

void TFormPosition::WriteString(const QString& section, const QString& name, const QString& value) {
  const bool own = OpenForCall();
  Write(section, name, value, ValueKind::String);
  if (own) CloseStore();
}

void TFormPosition::WriteInteger(const QString& section, const QString& name, int value) {
  const bool own = OpenForCall();
  Write(section, name, QString::number(value), ValueKind::Integer);
  if (own) CloseStore();
}

void TFormPosition::WriteBool(const QString& section, const QString& name, bool value) {
  const bool own = OpenForCall();
  Write(section, name, value ? QStringLiteral("1") : QStringLiteral("0"), ValueKind::Bool);
  if (own) CloseStore();
}

void TFormPosition::DeleteValue(const QString& section, const QString& name) {
  const bool own = OpenForCall();
  if (state_ == State::Open && ini_) {
    IniFile* ini = Ini();
    // A missing value skips the save, so the file is not rewritten for nothing.
    if (ini->ValueExists(section, name)) {
      ini->DeleteKey(section, name);
      SaveIni();
    }
  } else if (state_ == State::Open && registry_) {
    std::unique_ptr<QSettings> settings = registry_->Settings(section);
    if (settings->contains(name)) {
      settings->remove(name);
      settings->sync();
      if (settings->status() != QSettings::NoError)
        ReportError(true, QStringLiteral("Registry-Wert kann nicht gelöscht werden: ") +
                              registry_->KeyText(section) + u'\\' + name);
    }
  }
  if (own) CloseStore();
}

bool TFormPosition::ValueExists(const QString& section, const QString& name) {
  const bool wasOpen = state_ == State::Open;
  OpenStore();
  bool exists = false;
  if (state_ == State::Open && ini_) {
    exists = !Ini()->ReadString(section, name).isEmpty();
  } else if (state_ == State::Open && registry_) {
    std::unique_ptr<QSettings> settings = registry_->Settings(section);
    // Here an empty value counts as present, unlike in INI mode.
    exists = Registry::KeyExists(*settings) && settings->contains(name);
  }
  if (!wasOpen) CloseStore();
  return exists;
}

// In an MDI area the subwindow carries the frame, the position and the maximised state, so it
// stands in for the owner. The result is null when the owner is not a widget.
QWidget* TFormPosition::PlacementWindow() const {
  auto* owner = qobject_cast<QWidget*>(parent());
  if (!owner) return nullptr;
  if (owner->isWindow()) return owner;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(owner->parentWidget())) return sub;
  return owner;
}

void TFormPosition::WatchPlacementWindow() {
  QWidget* window = PlacementWindow();
  if (window == watched_) return;
  // The filter on the owner dates from the constructor and must stay: it delivers the Show and
  // ParentChange events that lead here. Only a filter on another window is removed or installed.
  if (watched_ && watched_ != parent()) watched_->removeEventFilter(this);
  watched_ = window;
  // The old rectangle belongs to another window. If the new one is already maximised, this stays
  // null until the window is seen in its normal state.
  lastNormal_ = QRect();
  if (!window) return;
  if (window != parent()) window->installEventFilter(this);
  if (!(window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
    lastNormal_ = window->geometry();
}

bool TFormPosition::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ParentChange:
    case QEvent::Show:
      // An owner may be put into an MDI subwindow after construction, so the window is looked up
      // again whenever the owner is shown or gets a new parent.
      if (watched == parent()) WatchPlacementWindow();
      break;
    case QEvent::Move:
    case QEvent::Resize:
      // Sizes taken while maximised, minimised or full screen would overwrite the rectangle worth
      // keeping.
      if (watched == watched_ &&
          !(watched_->windowState() &
            (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        lastNormal_ = watched_->geometry();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

QRect TFormPosition::NormalRect(QWidget* window) const {
  const bool normal =
      !(window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
  if (normal) return window->geometry();
  // Only top-level windows are asked for normalGeometry. Others use the rectangle remembered by
  // eventFilter, and the current geometry is the last resort.
  if (window->isWindow() && window->normalGeometry().isValid()) return window->normalGeometry();
  if (window == watched_ && lastNormal_.isValid()) return lastNormal_;
  return window->geometry();
}

void TFormPosition::SavePosition() {
  OpenStore();
  if (state_ != State::Open) {
    CloseStore();
    return;
  }
  // This must come before NormalRect, which trusts lastNormal_ only when it belongs to the watched
  // window.
  WatchPlacementWindow();
  QWidget* window = PlacementWindow();
  if (!window) {
    ReportError(false, QStringLiteral("Wiederherstellung der Position nicht möglich!"));
    CloseStore();
    return;
  }
  const Qt::WindowStates state = window->windowState();
  const QRect normal = NormalRect(window);
  int values[10];
  // A window minimised from the maximised state has both state bits. The show command below can
  // only say minimised, so the flag keeps the other half.
  values[kFlags] =
      (state & Qt::WindowMinimized) && (state & Qt::WindowMaximized) ? kRestoreToMaximized : 0;
  values[kShowCmd] = (state & Qt::WindowMinimized)   ? kShowMinimized
                     : (state & Qt::WindowMaximized) ? kShowMaximized
                                                     : kShowNormal;
  // No own minimised or maximised position: the system chooses.
  values[kMinX] = values[kMinY] = values[kMaxX] = values[kMaxY] = -1;
  values[kLeft] = normal.left();
  values[kTop] = normal.top();
  // Left 100 and width 800 store 900, whereas QRect::right() would give 899.
  values[kRight] = normal.left() + normal.width();
  values[kBottom] = normal.top() + normal.height();
  const QString section = Bereich();
  // The values go to memory only, and the first failure ends the loop so that it is reported once.
  for (int i = 0; i < 10; ++i)
    if (!Write(section, QLatin1String(kPlacementKeys[i]), QString::number(values[i]),
               ValueKind::Integer, /*saveNow*/ false))
      break;
  SaveIni();
  CloseStore();
}

void TFormPosition::RestorePosition() {
  OpenStore();
  if (state_ != State::Open) {
    CloseStore();
    return;
  }
  WatchPlacementWindow();
  const QString section = Bereich();
  int values[10];
  // The counter must be lowered again before any later read, or written defaults would no longer
  // be saved by the read itself.
  ++batch_;
  for (int i = 0; i < 10; ++i)
    values[i] = ReadInteger(section, QLatin1String(kPlacementKeys[i]), kPlacementDefaults[i]);
  --batch_;
  SaveIni();

  // A window is never restored maximised.
  if (values[kShowCmd] == kShowMaximized) values[kShowCmd] = kShowNormal;
  QWidget* window = PlacementWindow();
  // A right edge not beyond the left one means that no usable placement was stored.
  if (window && values[kLeft] < values[kRight]) {
    QRect rect(values[kLeft], values[kTop], values[kRight] - values[kLeft],
               values[kBottom] - values[kTop]);
    rect = Clamped(rect, AvailableArea(window, rect));
    Qt::WindowStates state =
        window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    // The special states are cleared before setGeometry so that the rectangle applies to the
    // normal window; minimising follows last.
    window->setWindowState(state);
    window->setGeometry(rect);
    // Qt holds back the move and resize events of a hidden window until it is shown, so the
    // rectangle is noted here directly.
    lastNormal_ = rect;
    if (values[kShowCmd] == kShowMinimized) {
      // The window still appears minimised; the extra bit makes it maximised once the user brings
      // it back.
      if (values[kFlags] & kRestoreToMaximized) state |= Qt::WindowMaximized;
      window->setWindowState(state | Qt::WindowMinimized);
    }
  }
  CloseStore();
}

QString DefaultUserSettingsDir() {
  QString base = GetSystemPath(5);
  if (base.isEmpty()) base = GetSystemPath(6);
  if (base.isEmpty()) return {};
  // The name is appended without a separator, so the base path has to end in a slash.
  const QString dir = base + QStringLiteral("Werkora/");
  if (!QDir().mkpath(dir)) return {};
  return dir;
}

QString UserSettingsIniFile(const QString& dir) {
  if (dir.isEmpty()) return {};
  QString folder = dir;
  if (!folder.endsWith(u'/')) folder += u'/';
  return FindExistingPath(folder + QStringLiteral("_Werkora.ini"));
}

void PlaceFromSettings(QWidget& window, const QString& area, const QString& iniFile, bool store) {
  if (iniFile.isEmpty()) return;
  // The helper lives only for this call. Its destructor detaches it from the window, and its event
  // filter goes with it. INI mode is the default, so the file name and section are all it needs.
  TFormPosition placement(&window);
  placement.SetIniFileName(iniFile);
  placement.SetBereich(area);
  if (store) {
    placement.SavePosition();
  } else {
    placement.RestorePosition();
  }
}
