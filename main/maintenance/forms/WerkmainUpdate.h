// TWerkmainUpdate_Form (module 51): updates the installed program from the maker's server. The
// steps run in maintenance::TUpdateClient; this window asks, shows each step's download window,
// and starts the checked setup program without a shell before it ends the program. Nothing is
// started unless the version file's signature, every file's size and SHA-256 and the setup's
// place among the files hold.
#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

#include "FeedHttp.h"
#include "maintenance/core/UpdateClient.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TModuleRegistry;

struct TWerkmainUpdateServices {
  QString RootFolder;      // holds the update's setup files and the folder "update"
  QString RunningVersion;  // dotted; empty: it could not be determined
  // Unset: libcurl.
  std::function<std::unique_ptr<TFeedHttpClient>()> CreateHttpClient;
  // Module windows open besides this one; unset: none.
  std::function<int()> OtherModuleWindows;
  // The installation's owner for "Name / Firma"; unset: the field starts empty.
  std::function<QString()> OwnerName;
  std::function<bool(const QUrl&)> OpenUrl;
  // Starts the program detached in its folder; unset: QProcess::startDetached without a shell.
  std::function<bool(const QString& program, const QString& folder)> StartSetup;
  std::function<void()> EndApplication;
};

class TWerkmainUpdate_Form : public QWidget {
  Q_OBJECT

 public:
  inline static const QString kPlacementSection = QStringLiteral("WerkmainUpdate_Form");
  inline static const QString kMainVersion = QStringLiteral("9.1");
  inline static const QString kProduct = QStringLiteral("Werkora® Divuzuvu");
  inline static const QString kNotSetUp = QStringLiteral(
      "Das automatische Update ist auf diesem Rechner nicht eingerichtet.\r\n"
      "Es fehlen die Adressen oder der Schlüssel des Herstellers.");

  explicit TWerkmainUpdate_Form(TWerkmainUpdateServices services, QWidget* parent = nullptr);
  ~TWerkmainUpdate_Form() override;

  // The button "Start".
  void Start();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow();
  void ToggleDetails();
  void CheckVersion();
  void RequestDownloadLocation();
  void DownloadFiles(const QString& baseUrl);
  void Error(const QString& text);
  void Info(const QString& text);
  std::unique_ptr<TFeedHttpClient> Http() const;
  QString UpdateQuestion() const;
  void CloseLater();

  TWerkmainUpdateServices services_;
  maintenance::TUpdateSetup setup_;
  maintenance::TUpdateVersionInfo info_;
  bool shown_ = false;
  QLabel* logo_;
  QRadioButton* automatic_;
  QRadioButton* list_;
  QPushButton* details_;
  QWidget* detailsPanel_;
  QLineEdit* name_;
  QLineEdit* email_;
};

// Registers module 51; each opening creates the window on the services given then.
void RegisterWerkmainUpdateModule(TModuleRegistry& registry,
                                  std::function<TWerkmainUpdateServices()> services);
