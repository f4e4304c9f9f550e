#include "wholesale/forms/FtpSettings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/forms/LibMessageBoxes.h"
#include "wholesale/core/UGLSettings.h"

namespace wholesale {

bool PortKeyRefused(QChar c) {
  static const QString refused = QStringLiteral("äöüÄÖÜ+#-.,;:_*!\"§$%&/()=?`^°²³{[]}\\~@€><|'");
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || refused.contains(c);
}

namespace {

class PortFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const QString text = static_cast<QKeyEvent*>(event)->text();
      if (text.size() == 1 && PortKeyRefused(text[0])) return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

QLineEdit* NamedEdit(QWidget* owner, const char* name, bool masked = false) {
  auto* edit = new QLineEdit(owner);
  edit->setObjectName(QLatin1String(name));
  if (masked) edit->setEchoMode(QLineEdit::Password);
  return edit;
}

QCheckBox* NamedBox(QWidget* owner, const char* name, const QString& text) {
  auto* box = new QCheckBox(text, owner);
  box->setObjectName(QLatin1String(name));
  return box;
}

QPushButton* NamedButton(QWidget* owner, const char* name, const QString& text) {
  auto* button = new QPushButton(text, owner);
  button->setObjectName(QLatin1String(name));
  return button;
}

const QString kProxy = QStringLiteral("Proxy");

}  // namespace

void FilterPortKeys(QLineEdit* edit) {
  edit->installEventFilter(new PortFilter(edit));
}

TProxy::TProxy(QWidget* owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Proxy-Einstellungen"));
  CheckBox_Use = NamedBox(this, "CheckBox_Use", QStringLiteral("Proxy verwenden"));
  CheckBox_Author = NamedBox(this, "CheckBox_Author", QStringLiteral("Authorisation benötigt"));
  Group_Server = new QGroupBox(QStringLiteral("Proxy Server"), this);
  Edit_Host = NamedEdit(Group_Server, "Edit_Host");
  Edit_Port = NamedEdit(Group_Server, "Edit_Port");
  FilterPortKeys(Edit_Port);
  auto* server = new QFormLayout(Group_Server);
  server->addRow(QStringLiteral("Adresse"), Edit_Host);
  server->addRow(QStringLiteral("Port"), Edit_Port);
  Group_Author = new QGroupBox(QStringLiteral("Authorisation"), this);
  Edit_User = NamedEdit(Group_Author, "Edit_User");
  Edit_Pass = NamedEdit(Group_Author, "Edit_Pass", true);
  auto* author = new QFormLayout(Group_Author);
  author->addRow(QStringLiteral("Benutzername"), Edit_User);
  author->addRow(QStringLiteral("Passwort"), Edit_Pass);
  Button_OK = NamedButton(this, "Button_OK", QStringLiteral("&OK"));
  Button_Cancel = NamedButton(this, "Button_Cancel", QStringLiteral("A&bbrechen"));
  Button_OK->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button_OK);
  buttons->addWidget(Button_Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CheckBox_Use);
  layout->addWidget(Group_Server);
  layout->addWidget(CheckBox_Author);
  layout->addWidget(Group_Author);
  layout->addLayout(buttons);
  connect(CheckBox_Use, &QCheckBox::toggled, this, &TProxy::UpdateEnabling);
  connect(CheckBox_Author, &QCheckBox::toggled, this, &TProxy::UpdateEnabling);
  connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  UpdateEnabling();
}

void TProxy::UpdateEnabling() {
  const bool use = CheckBox_Use->isChecked();
  Group_Server->setEnabled(use);
  CheckBox_Author->setEnabled(use);
  Group_Author->setEnabled(use && CheckBox_Author->isChecked());
}

TFTP_set::TFTP_set(QWidget* owner, const QString& uglFolder, const QString& passPhrase,
                   const QString& helpFile)
    : QDialog(owner), uglFolder_(uglFolder), passPhrase_(passPhrase), helpFile_(helpFile) {
  setWindowTitle(QStringLiteral("FTP-Einstellungen"));
  setMinimumWidth(480);
  setProperty("HelpFile", helpFile_);
  CheckBox_Active = NamedBox(this, "CheckBox_Active", QStringLiteral("FTP aktivieren"));
  Edit_Host = NamedEdit(this, "Edit_Host");
  Edit_Port = NamedEdit(this, "Edit_Port");
  FilterPortKeys(Edit_Port);
  Edit_Import = NamedEdit(this, "Edit_Import");
  Edit_Export = NamedEdit(this, "Edit_Export");
  Edit_User = NamedEdit(this, "Edit_User");
  Edit_Pass = NamedEdit(this, "Edit_Pass", true);
  CheckBox_Passive = NamedBox(this, "CheckBox_Passive", QStringLiteral("Passiven Modus verwenden"));
  Button_Proxy = NamedButton(this, "Button_Proxy", QStringLiteral("Proxy"));
  Button_OK = NamedButton(this, "Button_OK", QStringLiteral("OK"));
  Button_Cancel = NamedButton(this, "Button_Cancel", QStringLiteral("Abbrechen"));
  Button_OK->setDefault(true);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Server"), Edit_Host);
  form->addRow(QStringLiteral("Port"), Edit_Port);
  form->addRow(QStringLiteral("Import-Verzeichnis (Dateien hochladen)"), Edit_Import);
  form->addRow(QStringLiteral("Export-Verzeichnis (Dateien runterladen)"), Edit_Export);
  form->addRow(QStringLiteral("Benutzername"), Edit_User);
  form->addRow(QStringLiteral("Kennwort"), Edit_Pass);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button_Proxy);
  buttons->addStretch();
  buttons->addWidget(Button_OK);
  buttons->addWidget(Button_Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CheckBox_Active);
  layout->addLayout(form);
  layout->addWidget(CheckBox_Passive);
  layout->addLayout(buttons);
  connect(Button_Proxy, &QPushButton::clicked, this, &TFTP_set::ProxyClick);
  connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  RunProxy = [](TProxy& proxy) { return proxy.exec(); };
}

QString TFTP_set::File() const {
  return QDir(uglFolder_).filePath(QStringLiteral("UGL_set2.dat"));
}

bool TFTP_set::Edit(const QString& group) {
  group_ = group;
  LoadSettings();
  if (exec() != QDialog::Accepted) return false;
  SaveSettings();
  return true;
}

bool TFTP_set::GetFtpData(const QString& group, TFTP_Data& data) {
  group_ = group;
  LoadSettings();
  data.Host = Edit_Host->text();
  data.User = Edit_User->text();
  data.Pass = Edit_Pass->text();
  data.Port = Edit_Port->text();
  data.ImportDir = Edit_Import->text();
  data.ExportDir = Edit_Export->text();
  data.Passive = CheckBox_Passive->isChecked();
  data.ProxyHost = ProxyHost;
  data.ProxyPort = ProxyPort;
  data.ProxyUser = ProxyUser;
  data.ProxyPass = ProxyPass;
  data.ProxyUse = ProxyUse;
  data.ProxyAuthor = ProxyAuthor;
  return CheckBox_Active->isChecked();
}

void TFTP_set::LoadSettings() {
  Tloader loader(File(), passPhrase_);
  if (!loader.Error().isEmpty()) libframe::ShowInfo(loader.Error(), 0);
  auto value = [&](const QString& section, const char* key) {
    return loader.GetSectionValue(section, QLatin1String(key));
  };
  Edit_Host->setText(value(group_, "FTP_Host"));
  Edit_Import->setText(value(group_, "FTP_Import"));
  Edit_Export->setText(value(group_, "FTP_Export"));
  Edit_User->setText(value(group_, "FTP_User"));
  Edit_Pass->setText(value(group_, "FTP_Pass"));
  Edit_Port->setText(value(group_, "FTP_Port"));
  CheckBox_Active->setChecked(value(group_, "FTP_aktiv") == u'1');
  CheckBox_Passive->setChecked(value(group_, "FTP_Passiv") == u'1');
  ProxyHost = value(kProxy, "PROXY_Host");
  ProxyPort = value(kProxy, "PROXY_Port");
  ProxyUser = value(kProxy, "PROXY_User");
  ProxyPass = value(kProxy, "PROXY_Pass");
  ProxyAuthor = value(kProxy, "PROXY_author") == u'1';
  ProxyUse = value(kProxy, "PROXY_use") == u'1';
}

bool TFTP_set::SaveSettings() {
  Tsaver saver(File(), passPhrase_, true);
  if (!saver.Usable()) {
    libframe::ShowInfo(saver.Error(), 0);
    return false;
  }
  auto put = [&](const QString& section, const char* key, const QString& v) {
    saver.PutSectionValue(section, QLatin1String(key), true, v);
  };
  auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
  put(group_, "FTP_Host", Edit_Host->text());
  put(group_, "FTP_Port", Edit_Port->text());
  put(group_, "FTP_User", Edit_User->text());
  put(group_, "FTP_Pass", Edit_Pass->text());
  put(group_, "FTP_Import", Edit_Import->text());
  put(group_, "FTP_Export", Edit_Export->text());
  put(group_, "FTP_aktiv", flag(CheckBox_Active->isChecked()));
  put(group_, "FTP_Passiv", flag(CheckBox_Passive->isChecked()));
  put(kProxy, "PROXY_Host", ProxyHost);
  put(kProxy, "PROXY_Port", ProxyPort);
  put(kProxy, "PROXY_User", ProxyUser);
  put(kProxy, "PROXY_Pass", ProxyPass);
  put(kProxy, "PROXY_author", flag(ProxyAuthor));
  put(kProxy, "PROXY_use", flag(ProxyUse));
  if (!saver.Save()) {
    libframe::ShowInfo(saver.Error(), 0);
    return false;
  }
  return true;
}

void TFTP_set::ProxyClick() {
  TProxy proxy(this);
  proxy.Edit_Host->setText(ProxyHost);
  proxy.Edit_Port->setText(ProxyPort);
  proxy.Edit_User->setText(ProxyUser);
  proxy.Edit_Pass->setText(ProxyPass);
  proxy.CheckBox_Use->setChecked(ProxyUse);
  proxy.CheckBox_Author->setChecked(ProxyAuthor);
  proxy.UpdateEnabling();
  if (RunProxy(proxy) != QDialog::Accepted) return;
  ProxyHost = proxy.Edit_Host->text();
  ProxyPort = proxy.Edit_Port->text();
  ProxyUser = proxy.Edit_User->text();
  ProxyPass = proxy.Edit_Pass->text();
  ProxyUse = proxy.CheckBox_Use->isChecked();
  ProxyAuthor = proxy.CheckBox_Author->isChecked();
}

}  // namespace wholesale
