// Version files and maker's keys for the update tests: keys and signatures made by the openssl
// command, so that the check is proven against a signer that is not our own code.
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace update_test {

inline bool RunOpenssl(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("openssl"), args);
  return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

inline QByteArray ReadAll(const QString& fileName) {
  QFile f(fileName);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteAll(const QString& fileName, const QByteArray& data) {
  QFile f(fileName);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// A maker's key pair in folder: key.pem (private), pub.pem (public).
class MakerKey {
 public:
  explicit MakerKey(QString folder) : folder_(std::move(folder)) {
    ok_ = RunOpenssl({"genpkey", "-algorithm", "ed25519", "-out", Path("key.pem")}) &&
          RunOpenssl({"pkey", "-in", Path("key.pem"), "-pubout", "-out", Path("pub.pem")});
  }
  bool Ok() const { return ok_; }
  QByteArray PublicPem() const { return ReadAll(Path("pub.pem")); }
  // The detached signature of data, made by `openssl pkeyutl`.
  QByteArray Sign(const QByteArray& data) const {
    if (!WriteAll(Path("tosign"), data)) return {};
    if (!RunOpenssl({"pkeyutl", "-sign", "-rawin", "-inkey", Path("key.pem"), "-in", Path("tosign"),
                     "-out", Path("tosign.sig")}))
      return {};
    return ReadAll(Path("tosign.sig"));
  }

 private:
  QString Path(const char* name) const { return QDir(folder_).filePath(QString::fromLatin1(name)); }
  QString folder_;
  bool ok_ = false;
};

struct File {
  QString name;
  QByteArray body;
  qint64 size = -1;  // -1: the body's size
  QByteArray sha;    // empty: the body's hash
};

inline QByteArray Sha(const QByteArray& body) {
  return QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex();
}

// A version file in the maker's form.
struct VersionFile {
  QByteArray version = "9.1.6.0", from = "9.1.0.0", main = "9.1", downloadUrl;
  QByteArray fileToRun = "setup.sh";
  QStringList notes;
  std::vector<File> files;

  QByteArray Text() const {
    QByteArray t = "[MAIN]\r\nVERSION=" + version + "\r\nFROMVERSION=" + from +
                   "\r\nMAINVERSION=" + main +
                   "\r\nDatum=01.12.2026\r\nDownloadUrl=" + downloadUrl +
                   "\r\n[TEXT]\r\nTEXTCOUNT=" + QByteArray::number(notes.size()) + "\r\n";
    for (int i = 0; i < notes.size(); ++i)
      t += "TEXT" + QByteArray::number(i + 1) + "=" + notes[i].toUtf8() + "\r\n";
    t += "[FILES]\r\nFILETORUN=" + fileToRun +
         "\r\nFILECOUNT=" + QByteArray::number(qsizetype(files.size())) + "\r\n";
    for (size_t i = 0; i < files.size(); ++i) {
      const QByteArray n = QByteArray::number(qsizetype(i + 1));
      const File& f = files[i];
      t += "FILE" + n + "=" + f.name.toUtf8() + "\r\nSIZE" + n + "=" +
           QByteArray::number(f.size < 0 ? f.body.size() : f.size) + "\r\nSHA256" + n + "=" +
           (f.sha.isEmpty() ? Sha(f.body) : f.sha) + "\r\n";
    }
    return t;
  }
};

}  // namespace update_test
