// The wait window of the document window while another program has the user: the application's
// own (not on top of everything), with the find-file animation; the document window's hint tells
// what runs, and the hourglass shows until the object goes.
#pragma once

#include <QString>

#include "WaitForm.h"
#include "archive/core/DocumentMail.h"

namespace archive {

class TWaitWindow {
 public:
  struct Texts {
    QString caption, label, hint;
  };
  // window may be null; disable: the window is disabled while the wait lasts; withCancel: the
  // wait window has "&Abbruch".
  TWaitWindow(QWidget* window, const Texts& texts, bool disable, bool withCancel);
  ~TWaitWindow();
  TWaitWindow(const TWaitWindow&) = delete;
  TWaitWindow& operator=(const TWaitWindow&) = delete;

  TWaitForm& Form() { return form_; }
  // Ends the wait before the object goes: the window back as it was and brought to the front.
  void Close();

 private:
  QWidget* window_;
  QString hint_;
  bool disabled_;
  bool open_ = true;
  TWaitForm form_;
};

// The mail library's send behind the wait window "Email-Anwendung aktiv" (no cancel: the mail
// program answers on its own); an empty send stays empty.
TSendMail SendBehindWaitWindow(QWidget* window, TSendMail send);

}  // namespace archive
