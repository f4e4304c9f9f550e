// The FTP access of a supplier group (TFTP_set, "FTP-Einstellungen") and the proxy shared by all
// groups (TProxy, "Proxy-Einstellungen"), both in the enciphered "UGL_set2.dat" of the UGL
// folder. The proxy form edits the values TFTP_set keeps; they reach the file only with the FTP
// form's OK. A file that cannot be read or deciphered is reported and left as it is.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "wholesale/core/UGLTransfer.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace wholesale {

// Whether the port fields discard the typed character: letters and the punctuation of the
// keyboard; digits, blanks and control characters pass.
bool PortKeyRefused(QChar c);
// Installs the filter on a port field.
void FilterPortKeys(QLineEdit* edit);

class TProxy : public QDialog {
  Q_OBJECT

 public:
  explicit TProxy(QWidget* owner);

  QCheckBox *CheckBox_Use, *CheckBox_Author;
  QGroupBox *Group_Server, *Group_Author;
  QLineEdit *Edit_Host, *Edit_Port, *Edit_User, *Edit_Pass;
  QPushButton *Button_OK, *Button_Cancel;

  // "Proxy Server" follows "Proxy verwenden"; "Authorisation" needs both boxes.
  void UpdateEnabling();
};

class TFTP_set : public QDialog {
  Q_OBJECT

 public:
  TFTP_set(QWidget* owner, const QString& uglFolder, const QString& passPhrase,
           const QString& helpFile = QString());

  // The group's settings in the form, shown modally; saved on OK (returned).
  bool Edit(const QString& group);
  // The group's settings without showing the form; returns the FTP-active flag.
  bool GetFtpData(const QString& group, TFTP_Data& data);
  void LoadSettings();
  // false when the file could not be written (reported).
  bool SaveSettings();
  // The proxy form on the kept values; OK there keeps its edits.
  void ProxyClick();
  // Opens the proxy form modally; tests replace it to answer the form.
  std::function<int(TProxy&)> RunProxy;

  QCheckBox *CheckBox_Active, *CheckBox_Passive;
  QLineEdit *Edit_Host, *Edit_Port, *Edit_Import, *Edit_Export, *Edit_User, *Edit_Pass;
  QPushButton *Button_Proxy, *Button_OK, *Button_Cancel;

  QString ProxyHost, ProxyPort, ProxyUser, ProxyPass;
  bool ProxyUse = false, ProxyAuthor = false;

 private:
  QString File() const;

  QString uglFolder_;
  QString passPhrase_;
  QString group_;
  QString helpFile_;
};

}  // namespace wholesale
