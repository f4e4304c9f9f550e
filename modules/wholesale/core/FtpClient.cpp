/*
 * Runs an FTP job as a row of steps on one libcurl easy handle. Fetch and Send build a Session on
 * the stack, pass it to FetchSteps or SendSteps, and read its login and cancel flags into the
 * outcome through Finished. A step calls Reset, sets its own options and goes through Perform,
 * which turns a failure into a status line. While Perform runs, libcurl calls back into the
 * Session: Debug passes on the dialogue and notes the login, Progress polls the cancel flag that
 * TFtpClient::Cancel sets. The name filter decides which listed files FetchSteps asks for.
 */
#include "wholesale/core/FtpClient.h"

#include <curl/curl.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <memory>
#include <mutex>

#include "common/core/LibHelpers.h"
#include "wholesale/core/FtpHistory.h"

namespace wholesale {

namespace {

// Serves twice in Configure: as the longest wait for a server reply and as the time a data
// transfer may stay below one byte per second.
constexpr long kReadTimeoutSeconds = 10;
constexpr long kConnectTimeoutSeconds = 30;

void GlobalInit() {
  // Concurrent constructors of TFtpClient wait here until the first has finished the set-up, so
  // that no handle is created before it.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// One transfer's connection: the easy handle with the settings every step shares, and what the
// callbacks of the running step write to.
class Session {
 public:
  // events and cancel are kept as references and must outlive the session. When the handle cannot
  // be created or Configure rejects the settings, the object still exists, but Usable is false and
  // no step may be run.
  Session(const TFtpJob& job, const QString& caFile, const TFtpTransfer::TEvents& events,
          const std::atomic<bool>& cancel)
      : events_(events), cancel_(cancel), easy_(curl_easy_init()) {
    Configure(job, caFile);
  }

  // base_ doubles as the mark of good settings: Configure fills it once host and port hold and
  // empties it again when a wanted proxy has no host.
  bool Usable() const { return easy_ && !base_.isEmpty(); }
  // Set by Debug while a step runs and not taken back, so it is meaningful only after the first
  // step.
  bool LoggedIn() const { return loggedIn_; }
  bool Cancelled() const { return cancel_.load(); }
  // The last step failed because the server refused the change into the folder.
  bool FolderRefused() const { return lastCode_ == CURLE_REMOTE_ACCESS_DENIED; }

  // The folder of the job as a URL (ending in "/") and a file in it.
  QByteArray FolderUrl() const { return base_ + folder_; }
  // Encoding a "/" as "%2F" and a space as "%20" keeps the name a single segment of the URL.
  QByteArray FileUrl(const QString& name) const {
    return FolderUrl() + QUrl::toPercentEncoding(name);
  }

  // NLST of the folder; false when the listing failed (the names are then empty).
  bool List(QStringList& names) {
    Reset();
    QByteArray listing;
    curl_easy_setopt(easy(), CURLOPT_URL, FolderUrl().constData());
    curl_easy_setopt(easy(), CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(easy(), CURLOPT_WRITEFUNCTION, &AppendBytes);
    // The buffer is a local, so its address holds for this step only; the next step's Reset takes
    // it out of the handle.
    curl_easy_setopt(easy(), CURLOPT_WRITEDATA, &listing);
    names.clear();
    if (!Perform()) return false;
    // Lines may end in CR LF or LF alone. "A.001\r\nA.002\r\n" splits into three pieces: two names
    // that lose their CR and an empty one that is dropped.
    for (const QByteArray& line : listing.split('\n')) {
      const QByteArray name = line.endsWith('\r') ? line.chopped(1) : line;
      // Latin-1 maps one byte to one character, so toLatin1 in Delete gives back the bytes the
      // server listed.
      if (!name.isEmpty()) names << QString::fromLatin1(name);
    }
    return true;
  }

  // RETR into target; true only when the whole file of the server's size arrived (the target is
  // then replaced), otherwise the target stays as it was.
  bool Retrieve(const QString& name, const QString& target) {
    Reset();
    // Gathers the data in a temporary file; the target is not touched before commit.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
      Status(QStringLiteral("Fehler: ") + file.errorString());
      return false;
    }
    Sink sink{&file, 0, false};
    curl_easy_setopt(easy(), CURLOPT_URL, FileUrl(name).constData());
    curl_easy_setopt(easy(), CURLOPT_WRITEFUNCTION, &WriteFile);
    curl_easy_setopt(easy(), CURLOPT_WRITEDATA, &sink);
    const bool done = Perform();
    // Stays negative when the server told no size. A size of 5000 with 4096 bytes counted by
    // WriteFile is refused like an unknown one, because FetchSteps deletes the server's copy after
    // a true result.
    curl_off_t size = -1;
    curl_easy_getinfo(easy(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    if (!done || sink.failed || size < 0 || sink.bytes != qint64(size)) {
      // A failed Perform has already written its own line, so this one is for a transfer libcurl
      // ended well but whose size does not agree.
      if (done && !sink.failed)
        Status(
            QStringLiteral("Fehler: die Größe der Datei auf dem Server ist nicht bekannt "
                           "oder weicht ab."));
      file.cancelWriting();
      return false;
    }
    return file.commit();
  }

  // DELE of a file in the folder (after the change into it).
  bool Delete(const QString& name) {
    Reset();
    // libcurl keeps a pointer to the list, so the list must live until Perform has returned.
    std::unique_ptr<curl_slist, SlistDeleter> commands(
        curl_slist_append(nullptr, ("DELE " + name.toLatin1()).constData()));
    curl_easy_setopt(easy(), CURLOPT_URL, FolderUrl().constData());
    // Without a body no listing is transferred; the step is just the change of folder and the
    // command.
    curl_easy_setopt(easy(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(easy(), CURLOPT_POSTQUOTE, commands.get());
    const bool done = Perform();
    // Reset does not touch this option. Left set, it would make the next step use the list after
    // it is freed at the end of this method.
    curl_easy_setopt(easy(), CURLOPT_POSTQUOTE, nullptr);
    return done;
  }

  // APPE of the local file under name.
  bool Append(const QString& local, const QString& name) {
    Reset();
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly)) {
      Status(QStringLiteral("Fehler: ") + file.errorString());
      return false;
    }
    curl_easy_setopt(easy(), CURLOPT_URL, FileUrl(name).constData());
    curl_easy_setopt(easy(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(easy(), CURLOPT_APPEND, 1L);
    // Read function and file pointer stay in the handle after the step; they are not used again
    // until the next Append replaces them, because Reset turns UPLOAD off.
    curl_easy_setopt(easy(), CURLOPT_READFUNCTION, &ReadFile);
    curl_easy_setopt(easy(), CURLOPT_READDATA, &file);
    curl_easy_setopt(easy(), CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    return Perform();
  }

  // SIZE of a file in the folder; -1 when the server does not tell.
  qint64 Size(const QString& name) {
    Reset();
    curl_easy_setopt(easy(), CURLOPT_URL, FileUrl(name).constData());
    // With a file URL and no body libcurl asks for the size and transfers nothing. A failed step
    // gives -1 as well, which cannot equal a local file size in SendSteps.
    curl_easy_setopt(easy(), CURLOPT_NOBODY, 1L);
    if (!Perform()) return -1;
    curl_off_t size = -1;
    curl_easy_getinfo(easy(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    return qint64(size);
  }

  // Either handler may be unset; its text is then dropped. Handlers run on the thread of the
  // transfer, for status lines even from inside curl_easy_perform.
  void Status(const QString& line) {
    if (events_.Status) events_.Status(line);
  }
  // The handler of TFTP returns once the message is answered or the job is terminated, so no
  // further step runs while it is open.
  void Message(const QString& text) {
    if (events_.Message) events_.Message(text);
  }

 private:
  // Target of WriteFile: bytes grows after a complete write only, so it can be compared with the
  // server's size.
  struct Sink {
    QSaveFile* file;
    qint64 bytes;
    bool failed;
  };

  CURL* easy() const { return easy_.get(); }

  // Sets what holds for the whole session; Reset later changes just the options that differ
  // between steps. An early return before base_ is filled leaves the session unusable.
  void Configure(const TFtpJob& job, const QString& caFile) {
    if (!easy_) return;
    const TFTP_Data& d = job.Data;
    const QString host = d.Host.trimmed();
    const QString portText = d.Port.trimmed();
    bool portOk = true;
    // An empty port means 21. "abc" clears portOk, while "70000" parses and fails the range check
    // below.
    const int port = portText.isEmpty() ? 21 : portText.toInt(&portOk);
    if (host.isEmpty() || !portOk || port < 1 || port > 65535) {
      Status(host.isEmpty() ? QStringLiteral("Fehler: kein FTP-Server angegeben.")
                            : QStringLiteral("Fehler: ungültiger Port ") + portText);
      return;
    }
    // Turns an international host name into its ASCII form; a name that cannot be converted comes
    // back empty. A "/" or "@" would shift where the URL's host begins or ends.
    const QByteArray ace = QUrl::toAce(host);
    if (ace.isEmpty() || ace.contains('/') || ace.contains('@')) {
      Status(QStringLiteral("Fehler: ungültiger FTP-Server ") + host);
      return;
    }
    // An address with colons goes into brackets, so that they are not read as the start of the
    // port.
    base_ = "ftp://" + (ace.contains(':') ? '[' + ace + ']' : ace) + ':' +
            QByteArray::number(port) + '/';
    // Settings may write the folder in either spelling; an absolute folder keeps its root.
    QString dir = QString(job.RemoteDir).replace(u'\\', u'/').trimmed();
    // "\in\box" has become "/in/box" here: absolute, with the parts "in" and "box", giving
    // "%2Fin/box/". "in/box" gives "in/box/", taken from the login folder. An empty folder leaves
    // folder_ empty and the steps stay in the login folder.
    const bool absolute = dir.startsWith(u'/');
    const QStringList parts = dir.split(u'/', Qt::SkipEmptyParts);
    if (!parts.isEmpty()) {
      // The first slash of an FTP URL only separates the host; the encoded one makes the path
      // start at the server's root.
      folder_ = absolute ? "%2F" : "";
      folder_ += QUrl::toPercentEncoding(parts.join(u'/'), "/") + '/';
    }

    user_ = d.User.toUtf8();
    pass_ = d.Pass.toUtf8();
    curl_easy_setopt(easy(), CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(easy(), CURLOPT_USERNAME, user_.constData());
    curl_easy_setopt(easy(), CURLOPT_PASSWORD, pass_.constData());
    // Credentials never go in the clear when the server can do better; its certificate must hold.
    controlOnly_ = !job.Passive && !ActiveDataTlsAvailable();
    // CONTROL ends with CURLE_USE_SSL_FAILED when the server has no TLS, which Perform answers
    // with a second attempt; TRY carries on by itself.
    curl_easy_setopt(easy(), CURLOPT_USE_SSL,
                     long(controlOnly_ ? CURLUSESSL_CONTROL : CURLUSESSL_TRY));
    curl_easy_setopt(easy(), CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    // The first option checks the chain of the certificate, the second that it was issued for this
    // host name.
    curl_easy_setopt(easy(), CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy(), CURLOPT_SSL_VERIFYHOST, 2L);
    caFile_ = QFile::encodeName(caFile);
    if (!caFile_.isEmpty()) curl_easy_setopt(easy(), CURLOPT_CAINFO, caFile_.constData());
    // Changes into the folder with one CWD for the whole path instead of one for each level.
    curl_easy_setopt(easy(), CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    // Switches to active mode, in which the server opens the data connection; "-" lets libcurl
    // choose the local address.
    if (!job.Passive) curl_easy_setopt(easy(), CURLOPT_FTPPORT, "-");
    curl_easy_setopt(easy(), CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(easy(), CURLOPT_SERVER_RESPONSE_TIMEOUT, kReadTimeoutSeconds);
    curl_easy_setopt(easy(), CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy(), CURLOPT_LOW_SPEED_TIME, kReadTimeoutSeconds);
    // Keeps libcurl from using signals for its timeouts; they would act on the whole process,
    // while transfers run on a worker thread.
    curl_easy_setopt(easy(), CURLOPT_NOSIGNAL, 1L);
    if (d.ProxyUse && d.ProxyHost.trimmed().isEmpty()) {
      // Going direct would bypass what the settings ask for.
      Status(QStringLiteral("Fehler: kein Proxy-Server angegeben."));
      // Makes Usable false, so that FetchSteps and SendSteps return before the first step.
      base_.clear();
      return;
    }
    if (d.ProxyUse) {
      const QString proxyPort =
          d.ProxyPort.trimmed().isEmpty() ? QStringLiteral("8080") : d.ProxyPort.trimmed();
      proxy_ = "http://" + QUrl::toAce(d.ProxyHost.trimmed()) + ':' + proxyPort.toLatin1();
      curl_easy_setopt(easy(), CURLOPT_PROXY, proxy_.constData());
      // Without the tunnel libcurl would send the proxy HTTP requests for the ftp URL, and there
      // would be no FTP dialogue for the steps and the login check.
      curl_easy_setopt(easy(), CURLOPT_HTTPPROXYTUNNEL, 1L);
      if (d.ProxyAuthor) {
        proxyUser_ = d.ProxyUser.toUtf8();
        proxyPass_ = d.ProxyPass.toUtf8();
        curl_easy_setopt(easy(), CURLOPT_PROXYUSERNAME, proxyUser_.constData());
        curl_easy_setopt(easy(), CURLOPT_PROXYPASSWORD, proxyPass_.constData());
      }
    } else {
      // Not even a proxy of the environment.
      curl_easy_setopt(easy(), CURLOPT_PROXY, "");
    }
    curl_easy_setopt(easy(), CURLOPT_ERRORBUFFER, error_);
    // libcurl calls the debug function in verbose mode only. Switching it off would lose the
    // status lines and also loggedIn_, and with it every transfer.
    curl_easy_setopt(easy(), CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(easy(), CURLOPT_DEBUGFUNCTION, &Debug);
    // The handle stores this address here and for Progress, so the session must stay where it was
    // constructed.
    curl_easy_setopt(easy(), CURLOPT_DEBUGDATA, this);
    // Needed for Progress to be called; without it a running transfer would not notice a
    // cancellation.
    curl_easy_setopt(easy(), CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy(), CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(easy(), CURLOPT_XFERINFODATA, this);
  }

  // Back to a plain download step on the same connection.
  void Reset() {
    curl_easy_setopt(easy(), CURLOPT_NOBODY, 0L);
    curl_easy_setopt(easy(), CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(easy(), CURLOPT_APPEND, 0L);
    curl_easy_setopt(easy(), CURLOPT_DIRLISTONLY, 0L);
    // libcurl's own default would write the data to standard output. The null pointer below also
    // removes the address of the previous step's local buffer.
    curl_easy_setopt(easy(), CURLOPT_WRITEFUNCTION, &DiscardBytes);
    curl_easy_setopt(easy(), CURLOPT_WRITEDATA, nullptr);
  }

  bool Perform() {
    // A cancellation between two steps ends here without a command to the server and without an
    // error line.
    if (Cancelled()) return false;
    error_[0] = 0;
    CURLcode code = curl_easy_perform(easy());
    lastCode_ = code;
    // Clearing controlOnly_ limits this to one repetition, and the changed option stays for the
    // later steps of the session.
    if (code == CURLE_USE_SSL_FAILED && controlOnly_ && !Cancelled()) {
      // The server offers no TLS: plain, as CURLUSESSL_TRY would have gone on.
      controlOnly_ = false;
      curl_easy_setopt(easy(), CURLOPT_USE_SSL, long(CURLUSESSL_NONE));
      code = lastCode_ = curl_easy_perform(easy());
    }
    if (code == CURLE_OK) return true;
    // An abort comes from Progress, thus from a cancellation, and is no error to show. libcurl may
    // leave error_ empty; the general text of the code then stands in.
    if (code != CURLE_ABORTED_BY_CALLBACK)
      Status(QStringLiteral("Fehler: ") +
             QString::fromUtf8(error_[0] ? error_ : curl_easy_strerror(code)));
    return false;
  }

  // A callback has to return the number of bytes it was given; a smaller number makes libcurl end
  // the transfer with a write error.
  static size_t AppendBytes(char* data, size_t size, size_t count, void* user) {
    static_cast<QByteArray*>(user)->append(data, qsizetype(size * count));
    return size * count;
  }
  static size_t DiscardBytes(char*, size_t size, size_t count, void*) { return size * count; }
  static size_t WriteFile(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const qint64 n = qint64(size * count);
    if (sink->file->write(data, n) != n) {
      // Returning 0 for data that could not be stored stops the transfer, so a full disk does not
      // let the rest of the file run through.
      sink->failed = true;
      return 0;
    }
    sink->bytes += n;
    return size_t(n);
  }
  static size_t ReadFile(char* buffer, size_t size, size_t count, void* user) {
    // 0 tells libcurl that the file has ended. A read error gives -1, which must become the abort
    // code, since as size_t it would be a huge count.
    const qint64 n = static_cast<QFile*>(user)->read(buffer, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
  }
  static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A value other than 0 makes curl_easy_perform return CURLE_ABORTED_BY_CALLBACK.
    return static_cast<Session*>(user)->Cancelled() ? 1 : 0;
  }
  static int Debug(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    // Passes the dialogue only; file data and libcurl's own notes arrive here too. One call may
    // bring several lines, and the data has no terminating zero, hence the size.
    if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT) return 0;
    auto* s = static_cast<Session*>(user);
    const QString text = QString::fromLatin1(data, qsizetype(size));
    for (QString line : text.split(u'\n')) {
      if (line.endsWith(u'\r')) line.chop(1);
      if (line.isEmpty()) continue;
      // The reply to PASS (or to USER for a server without password) says the login held.
      if (type == CURLINFO_HEADER_IN && line.startsWith(QLatin1String("230"))) s->loggedIn_ = true;
      // Masked before a handler sees it, because the outgoing lines include the login.
      s->Status(MaskedStatusLine(line));
    }
    return 0;
  }

  const TFtpTransfer::TEvents& events_;
  const std::atomic<bool>& cancel_;
  std::unique_ptr<CURL, CurlDeleter> easy_;
  QByteArray base_, folder_, user_, pass_, caFile_, proxy_, proxyUser_, proxyPass_;
  char error_[CURL_ERROR_SIZE] = {};
  bool loggedIn_ = false;
  bool controlOnly_ = false;
  CURLcode lastCode_ = CURLE_OK;
};

// The files of the box folder by their names in lower case: a fetched file replaces the one of
// its name in any letter case.
class LocalNames {
 public:
  // The folder is read once, hidden and system files included, since a fetched file could meet
  // those as well.
  explicit LocalNames(const QString& folder) : dir_(folder) {
    for (const QString& entry : dir_.entryList(QDir::Files | QDir::Hidden | QDir::System))
      names_.insert(entry.toLower(), entry);
  }
  // A new name is entered at once, so that "B0050000.abc" after "B0050000.ABC" in the same run
  // goes to the same local file.
  QString Target(const QString& name) {
    const auto found = names_.constFind(name.toLower());
    if (found != names_.cend()) return dir_.filePath(*found);
    names_.insert(name.toLower(), name);
    return dir_.filePath(name);
  }

 private:
  QDir dir_;
  QHash<QString, QString> names_;
};

}  // namespace

bool ActiveDataTlsAvailable() {
  // libcurl 7.87 and 7.88 cannot secure a data connection the server opens (fixed in 8.0).
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  // version_num packs major, minor and patch into a byte each: 0x075700 is 7.87.0, as 0x57 is 87.
  // It is the version of the library loaded at run time.
  return !(info->version_num >= 0x075700 && info->version_num < 0x080000);
}

// For "AB.1" and "*.1" the star first stands for nothing; "A" and then "B" do not fit ".", so
// resume moves to 1 and 2, where ".1" matches to the end.
bool MatchesMask(const QString& name, const QString& mask) {
  // Iterative wildcard match with one back-track point for the last "*".
  qsizetype n = 0, m = 0, star = -1, resume = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == u'?' || mask[m] == name[n])) {
      ++n;
      ++m;
    } else if (m < mask.size() && mask[m] == u'*') {
      star = m++;
      resume = n;
    } else if (star >= 0) {
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == u'*') ++m;
  // What is left of the mask after its stars must be empty: "AB" does not match "AB?", while an
  // empty name matches "*".
  return m == mask.size();
}

QStringList FetchableNames(const QStringList& listing, const QString& mask) {
  // A server name becomes a local file name: only a plain in-box name may.
  static const QRegularExpression inBox(QStringLiteral("^B([0-9]+)\\.[^/\\\\:\\x00-\\x1f.]{3}$"));
  QStringList names;
  for (const QString& name : listing) {
    // Twelve characters leave room for at most seven digits, so the conversion below cannot
    // overflow. "B0050000.ABC" has number 50000 and passes, "B0049999.ABC" does not.
    if (name.size() != 12 || !MatchesMask(name, mask)) continue;
    const QRegularExpressionMatch match = inBox.match(name);
    if (!match.hasMatch()) continue;
    const qlonglong number = match.captured(1).toLongLong();
    if (number >= 50000 && number <= 9991231) names << name;
  }
  return names;
}

// The whole argument is replaced, so not even its length shows. The blank after "PASS" keeps other
// lines that merely begin with these letters unchanged.
QString MaskedStatusLine(const QString& line) {
  if (line.startsWith(QLatin1String("PASS "), Qt::CaseInsensitive) ||
      line.compare(QLatin1String("PASS"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("PASS ****");
  if (line.startsWith(QLatin1String("Proxy-Authorization:"), Qt::CaseInsensitive))
    return QStringLiteral("Proxy-Authorization: ****");
  return line;
}

TFtpClient::TFtpClient(QString caFile) : caFile_(std::move(caFile)) {
  GlobalInit();
}

namespace {

// Takes the files one after the other, each through fetch, history and deletion. The deletion
// comes last, so the server's copy goes only after the local file is in place.
void FetchSteps(const TFtpJob& job, Session& s, TFtpOutcome& outcome) {
  if (!s.Usable()) return;
  QStringList listing;
  // The result is not needed: a failed listing leaves no names, and the method returns below.
  s.List(listing);
  if (!s.LoggedIn() || s.Cancelled()) return;
  const QStringList names = FetchableNames(listing, job.Mask);
  if (names.isEmpty()) return;
  if (!libframe::ForceFolder(job.LocalFolder)) {
    s.Message(
        QStringLiteral("Das Verzeichnis für die Speicherungen konnte nicht angelegt werden."));
    return;
  }
  LocalNames local(job.LocalFolder);
  // The added slash makes absolutePath give the folder itself: "/data/box/" gives "/data/box",
  // without the slash it would be "/data".
  TFtpHistoryFile history(QFileInfo(job.LocalFolder + u'/').absolutePath());
  for (const QString& name : names) {
    if (s.Cancelled()) break;
    const QString target = local.Target(name);
    if (!s.Retrieve(name, target)) {
      // A broken fetch keeps the local file as it was and the server's copy.
      if (!s.Cancelled())
        s.Message(QStringLiteral("Die Datei ") + name +
                  QStringLiteral(" konnte\nnicht runtergeladen werden."));
      break;
    }
    // Counted before the deletion, so a file the server will not delete still belongs to the
    // outcome although the run ends with it.
    ++outcome.FileCount;
    // The name of the local file, which may differ from the server's in letter case.
    history.Add(QFileInfo(target).fileName());
    if (!s.Delete(name)) break;
  }
}

// What concerns the whole job (cancellation, no login, refused folder) ends the loop; trouble with
// a single file skips to the next one.
void SendSteps(const TFtpJob& job, Session& s, TFtpOutcome& outcome) {
  if (!s.Usable()) return;
  for (const QString& file : job.Files) {
    if (s.Cancelled()) break;
    // A failed listing counts as an empty folder.
    QStringList listing;
    s.List(listing);
    // Must follow List directly: the first listing is what logs in, and the next step overwrites
    // the code FolderRefused looks at.
    if (!s.LoggedIn() || s.FolderRefused()) break;
    const QFileInfo local(file);
    const QString name = local.fileName();
    if (!local.isFile() || s.Cancelled()) continue;
    // APPE would add to a server file that could not be removed: the upload stops there.
    if (listing.contains(name) && !s.Delete(name)) continue;
    if (!s.Append(local.filePath(), name)) continue;
    // Counts as sent only when the server names exactly the local size, after the data has gone
    // out without error.
    if (s.Size(name) != local.size()) continue;
    ++outcome.FileCount;
    AddToFtpHistory(local.absoluteFilePath());
  }
}

TFtpOutcome Finished(const Session& s, TFtpOutcome outcome) {
  outcome.LoggedIn = s.LoggedIn();
  outcome.Cancelled = s.Cancelled();
  return outcome;
}

}  // namespace

TFtpOutcome TFtpClient::Fetch(const TFtpJob& job, const TEvents& events) {
  // Nothing sets cancel_ back, so a client that was cancelled runs no further step, in a later
  // call either.
  Session s(job, caFile_, events, cancel_);
  TFtpOutcome outcome;
  FetchSteps(job, s, outcome);
  return Finished(s, outcome);
}

TFtpOutcome TFtpClient::Send(const TFtpJob& job, const TEvents& events) {
  Session s(job, caFile_, events, cancel_);
  TFtpOutcome outcome;
  SendSteps(job, s, outcome);
  return Finished(s, outcome);
}

}  // namespace wholesale
