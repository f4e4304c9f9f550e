// The direct download over https against python3's http.server with a certificate that openssl
// makes for the test: the certificate is checked (unknown to the client, the check fails); the
// check sends no login; the take-over sends it to the host of the `Downloadlink` only, also after
// a redirect on that host, but not after a redirect to another host name.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

#include "DirectTestFiles.h"
#include "EventWait.h"
#include "MessageService.h"
#include "import/core/direct/DirectDownload.h"

namespace {

using direct::TDirectDownload;

// Serves the files of its folder; "/R.ZIP" redirects to "/B.ZIP" on the host name "localhost",
// "/S.ZIP" to "/A.ZIP" on the same host. Every request is printed with its login header.
constexpr char kServer[] = R"(
import http.server, ssl, sys, os
folder = sys.argv[1]
class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def do_GET(self):
        print("REQ", self.path, self.headers.get("Authorization", "-"), flush=True)
        port = self.server.server_address[1]
        if self.path in ("/R.ZIP", "/S.ZIP"):
            host = "localhost" if self.path == "/R.ZIP" else "127.0.0.1"
            target = "/B.ZIP" if self.path == "/R.ZIP" else "/A.ZIP"
            self.send_response(302)
            self.send_header("Location", "https://%s:%d%s" % (host, port, target))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        path = os.path.join(folder, self.path.lstrip("/"))
        if not os.path.isfile(path):
            self.send_error(404)
            return
        data = open(path, "rb").read()
        self.send_response(200)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[2], sys.argv[3])
server.socket = context.wrap_socket(server.socket, server_side=True)
print("PORT", server.server_address[1], flush=True)
server.serve_forever()
)";

class DirectHttpsTest : public ::testing::Test {
 protected:
  // The order matters: the certificate must exist before the server loads it, and the port must be
  // known before the supplier's link can be built.
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
      GTEST_SKIP() << "python3 or openssl missing";
    served_ = dir_.path() + QStringLiteral("/served");
    ASSERT_TRUE(QDir().mkpath(served_));
    cert_ = dir_.path() + QStringLiteral("/cert.pem");
    const QString key = dir_.path() + QStringLiteral("/key.pem");
    QProcess openssl;
    openssl.start(
        QStringLiteral("openssl"),
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert_, "-days",
         "1", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    const QString script = dir_.path() + QStringLiteral("/server.py");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kServer);
    // Closing writes the buffered script to disk before python3 reads it.
    file.close();
    // Connected before the start so that the first line is not missed. The lambda runs from the
    // event loop, so output_ grows only while events are served.
    QObject::connect(&server_, &QProcess::readyReadStandardOutput,
                     [this] { output_ += server_.readAllStandardOutput(); });
    server_.start(QStringLiteral("python3"), {script, served_, cert_, key});
    // The server binds to port 0, lets the system choose a free port and prints it as its first
    // line. That line comes after the TLS set-up, so the server is ready once it has arrived.
    ASSERT_TRUE(ServeEventsUntil([this] { return output_.contains('\n'); }, 30000, 10))
        << server_.readAllStandardError().toStdString();
    const QList<QByteArray> first = output_.left(output_.indexOf('\n')).split(' ');
    ASSERT_EQ(first.value(0), "PORT");
    port_ = first.value(1).toInt();
    // From here on output_ holds request lines only; the test relies on this when it expects no
    // output after the refused check.
    output_.clear();

    download_ = std::make_unique<TDirectDownload>(messages_, dir_.path() + "/DatanormDirekt1/");
    // Both end signals raise the same counter, so Ended can wait for a check and a take-over
    // alike.
    QObject::connect(download_.get(), &TDirectDownload::CheckEnded, [this] { ++ends_; });
    QObject::connect(download_.get(), &TDirectDownload::TakenOver,
                     [this](const QStringList& files) {
                       ++ends_;
                       unpacked_ = files;
                     });
    direct::TDirectSupplier supplier;
    supplier.konto = QStringLiteral("70001");
    supplier.access.Downloadlink = Url("127.0.0.1", "/update");
    supplier.access.Benutzer = QStringLiteral("kunde");
    supplier.password = QStringLiteral("Geheim9");
    download_->SetSupplier(supplier);
  }
  // This also runs after a skipped SetUp, when download_ is null and the server was never started.
  // The process is ended here because output_, declared after server_, is destroyed before it, and
  // the lambda writes to output_.
  void TearDown() override {
    download_.reset();
    if (server_.state() != QProcess::NotRunning) {
      server_.kill();
      server_.waitForFinished(10000);
    }
  }

  QString Url(const char* host, const char* path) const {
    return QStringLiteral("https://%1:%2%3").arg(QLatin1String(host)).arg(port_).arg(path);
  }
  // The server opens a file when it is asked for, so files can be added while it runs. A failed
  // assertion leaves only this helper, not the calling test.
  void Serve(const QString& name, const QByteArray& data) {
    QFile file(served_ + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
  }
  // The argument is evaluated before ends_ is copied, so the end signal must come from the event
  // loop, after Check or TakeOver has returned. Waiting for Busy to clear as well lets the next
  // step start from an idle download.
  bool Ended(bool started) {
    const int before = ends_;
    return started &&
           ServeEventsUntil([&] { return ends_ > before && !download_->Busy(); }, 30000, 10);
  }
  // The login header the server saw with path ("-": none); empty when path was not asked.
  QByteArray LoginOf(const QByteArray& path) {
    for (const QByteArray& line : output_.split('\n')) {
      const QList<QByteArray> parts = line.split(' ');
      // For "REQ /S.ZIP Basic abc" the header starts at 3 + 6 + 2 = 11, the two being the blanks.
      // Cutting by position keeps the blank inside the header. The first request for a path
      // decides.
      if (parts.size() >= 3 && parts[1] == path) return line.mid(parts[0].size() + path.size() + 2);
    }
    return {};
  }

  // Declared first and so removed last, after the server and the download that use files in it.
  QTemporaryDir dir_;
  QString served_;
  QString cert_;
  QProcess server_;
  QByteArray output_;
  int port_ = 0;
  RecordingMessageService messages_;
  std::unique_ptr<TDirectDownload> download_;
  int ends_ = 0;
  QStringList unpacked_;
};

TEST_F(DirectHttpsTest, TheLoginGoesToTheLinksHostOnly) {
  const QString link =
      QStringLiteral("<LINK><TEXT>%1</TEXT><URL>%2</URL><DATUM>15.03.2026</DATUM></LINK>");
  // The links name only the two redirecting paths. The server answers those before it looks into
  // its folder, so A.ZIP and B.ZIP are reached by redirect alone.
  Serve(QStringLiteral("update"), ("<TITLE>Datanorm</TITLE>" +
                                   link.arg(QStringLiteral("Artikel"), Url("127.0.0.1", "/S.ZIP")) +
                                   link.arg(QStringLiteral("Preise"), Url("127.0.0.1", "/R.ZIP")))
                                      .toUtf8());
  Serve(QStringLiteral("A.ZIP"), direct_test::Zip(dir_.path() + "/a.zip", {{"DATANORM.001", "a"}}));
  Serve(QStringLiteral("B.ZIP"), direct_test::Zip(dir_.path() + "/b.zip", {{"DATANORM.002", "b"}}));

  // Not trusted yet: the certificate check refuses the server.
  ASSERT_TRUE(Ended(download_->Check()));
  EXPECT_TRUE(download_->Files().empty());
  // The TLS handshake fails before any request is sent, so the server prints nothing.
  EXPECT_TRUE(output_.isEmpty());

  download_->CaFile = cert_;
  ASSERT_TRUE(Ended(download_->Check()));
  ASSERT_EQ(download_->Files().size(), 2u);
  // The check sends no login although a user and password are set and the address is the link's
  // own host.
  EXPECT_EQ(LoginOf("/update"), "-");
  download_->SetMarked(0, true);
  download_->SetMarked(1, true);
  ASSERT_TRUE(Ended(download_->TakeOver()));
  // Five requests are expected: /update, then /S.ZIP with /A.ZIP and /R.ZIP with /B.ZIP. The
  // printed lines come through a pipe and can arrive after the download has ended.
  ASSERT_TRUE(ServeEventsUntil([this] { return output_.count("REQ") >= 5; }, 10000, 10));

  const QByteArray login = "Basic " + QByteArray("kunde:Geheim9").toBase64();
  EXPECT_EQ(LoginOf("/S.ZIP"), login);
  EXPECT_EQ(LoginOf("/A.ZIP"), login);  // the redirect stayed on the host
  EXPECT_EQ(LoginOf("/R.ZIP"), login);
  EXPECT_EQ(LoginOf("/B.ZIP"), "-");  // another host name: without it
  EXPECT_EQ(unpacked_.size(), 2);
}

// The whole host name has to match, without regard to case, so "h.example.evil" is refused
// although it begins with the right name. The port plays no part, and the scheme must be https.
TEST(DirectLogin, OnlyHttpsToTheLinksHost) {
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://h.example/a.zip", true},       {"HTTPS://H.EXAMPLE:8443/a.zip", true},
      {"http://h.example/a.zip", false},       {"https://other.example/a.zip", false},
      {"https://h.example.evil/a.zip", false}, {"ftp://h.example/a.zip", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(direct::LoginAllowed(QString::fromLatin1(c.url), QStringLiteral("h.example")),
              c.allowed)
        << c.url;
}

}  // namespace
