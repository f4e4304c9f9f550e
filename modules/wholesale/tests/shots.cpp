// Pictures of the exchange's settings forms to look at: the FTP access of a group and the proxy
// form with both boxes ticked. Argument: the folder for the pictures.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>

#include "Shots.h"
#include "wholesale/forms/FtpSettings.h"

using namespace wholesale;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString folder = ShotFolder(argc, argv);
  bool ok = true;

  QTemporaryDir ugl;
  TFTP_set ftp(nullptr, ugl.path(), QStringLiteral("KLAWUDE"));
  ftp.CheckBox_Active->setChecked(true);
  ftp.Edit_Host->setText(QStringLiteral("ftp.elektro-nord.de"));
  ftp.Edit_Port->setText(QStringLiteral("21"));
  ftp.Edit_Import->setText(QStringLiteral("/upload"));
  ftp.Edit_Export->setText(QStringLiteral("/download"));
  ftp.Edit_User->setText(QStringLiteral("kunde4711"));
  ftp.Edit_Pass->setText(QStringLiteral("geheim"));
  ftp.CheckBox_Passive->setChecked(true);
  ok &= SaveShot(ftp, folder + "ftp_settings.png");

  TProxy proxy(nullptr);
  proxy.CheckBox_Use->setChecked(true);
  proxy.CheckBox_Author->setChecked(true);
  proxy.Edit_Host->setText(QStringLiteral("proxy.firma.local"));
  proxy.Edit_Port->setText(QStringLiteral("8080"));
  proxy.Edit_User->setText(QStringLiteral("meier"));
  proxy.Edit_Pass->setText(QStringLiteral("geheim"));
  ok &= SaveShot(proxy, folder + "proxy_settings.png");

  TProxy off(nullptr);
  ok &= SaveShot(off, folder + "proxy_off.png");
  return ok ? 0 : 1;
}
