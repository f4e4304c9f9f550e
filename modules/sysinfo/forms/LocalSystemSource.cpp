/*
 * Gathers the running machine's facts for the about box. Read starts with the files that
 * ReadSystemFiles evaluates and then adds what Qt, the user database and the network interfaces
 * tell; Memory takes the short way through ReadMemoryFile. A fact that can't be found mostly keeps
 * its empty or zero default, so one failing query does not stop the others.
 */
#include "sysinfo/forms/LocalSystemSource.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPrinterInfo>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>
#include <vector>

#include "common/core/LibHelpers.h"

namespace about {

namespace {

// The version text of a GL context made for the question; absent when none can be made.
std::optional<QString> OpenGLVersion() {
  // GL answers only while a context is current, and that needs a surface; an offscreen one avoids
  // showing a window.
  QOffscreenSurface surface;
  surface.create();
  QOpenGLContext context;
  if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface))
    return std::nullopt;
  const auto* version = reinterpret_cast<const char*>(context.functions()->glGetString(GL_VERSION));
  std::optional<QString> text;
  // The text belongs to GL, so it is copied while the context is still current. A null answer
  // leaves the result absent.
  if (version) text = QString::fromUtf8(version);
  context.doneCurrent();
  return text;
}

bool InSudoGroup() {
  const group* sudo = getgrnam("sudo");
  if (!sudo) return false;
  // The effective group is compared separately because getgroups need not list it.
  if (getegid() == sudo->gr_gid) return true;
  // A size of 0 asks only for the number of groups; the second call then fills a list of that
  // length. If it fails it returns -1 and the loop does not run.
  const int count = getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<size_t>(count));
  const int got = getgroups(count, groups.data());
  for (int i = 0; i < got; ++i)
    if (groups[size_t(i)] == sudo->gr_gid) return true;
  return false;
}

QString MachineComment() {
  QFile file(QStringLiteral("/etc/machine-info"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith("PRETTY_HOSTNAME="))
      return QString::fromUtf8(line.mid(16)).remove(u'"').trimmed();
  // Reached when the file has no such line; the 16 cut off above is the length of
  // "PRETTY_HOSTNAME=".
  return {};
}

// Folders end with a slash. An empty path stays empty, since adding one would turn it into the
// root folder.
QString Folder(QString path) {
  if (!path.isEmpty() && !path.endsWith(u'/')) path += u'/';
  return path;
}

void ReadNetwork(TSystemFacts& facts) {
  for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
    const auto flags = nic.flags();
    if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
        (flags & QNetworkInterface::IsLoopBack))
      continue;
    for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
      // Online means that an interface other than loopback is running and has an address; no
      // connection is tried. The first IPv4 address found is kept, later ones are passed over.
      facts.Online = true;
      if (facts.IP.isEmpty() && entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
        facts.IP = entry.ip().toString();
    }
  }
}

}  // namespace

TMemoryFacts TLocalSystemSource::Memory() {
  return ReadMemoryFile(QStringLiteral("/"));
}

TSystemFacts TLocalSystemSource::Read() {
  TSystemFacts f;
  ReadSystemFiles(QStringLiteral("/"), f);
  f.OSName = QSysInfo::prettyProductName();
  f.OSType = QStringLiteral("Unbekannt");
  // What updates the system underneath the distribution's release: its kernel.
  f.ServicePack = QStringLiteral("Kernel ") + QSysInfo::kernelVersion();
  f.OpenGLVersion = OpenGLVersion();
  ReadNetwork(f);

  // Without a window the primary screen is described. If there is no screen either, the sizes stay
  // 0.
  QScreen* screen = window_ ? window_->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    f.ScreenWidth = screen->geometry().width();
    f.ScreenHeight = screen->geometry().height();
    // The virtual geometry spans the whole desktop: two screens of 1920 x 1080 side by side give
    // 3840 x 1080.
    f.DesktopWidth = screen->virtualGeometry().width();
    f.DesktopHeight = screen->virtualGeometry().height();
    f.ColorDepth = screen->depth();
    f.RefreshRate = qRound(screen->refreshRate());
  }

  // An account without an entry gives null and leaves the name empty. The name is copied at once,
  // because the record lies in a buffer that later calls may overwrite.
  if (const passwd* user = getpwuid(geteuid())) f.UserName = QString::fromLocal8Bit(user->pw_name);
  f.ComputerName = QSysInfo::machineHostName();
  f.DomainName = QHostInfo::localDomainName();
  // Root counts as administrator without a look at the groups; other users need membership in
  // "sudo".
  f.IsAdministrator = geteuid() == 0 || InSudoGroup();
  f.Comment = MachineComment();

  f.ProfileFolder = Folder(QDir::homePath());
  f.DocumentsFolder = libframe::ShellFolder(4);
  f.TempFolder = libframe::ShellFolder(19);
  f.ProgramsFolder = QStringLiteral("/opt/");
  f.DesktopFolder = libframe::ShellFolder(0);
  f.StartMenuFolder =
      Folder(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation));
  f.HistoryFolder = libframe::ShellFolder(8);
  f.InternetCacheFolder = libframe::ShellFolder(10);
  f.TemplatesFolder = libframe::ShellFolder(15);

  f.DefaultPrinter = QPrinterInfo::defaultPrinterName();
  f.Printers = QPrinterInfo::availablePrinterNames();
  return f;
}

}  // namespace about
