// The transfer window ("FTP-Schnittstelle"): starts one FTP job when it is shown, lists the
// control connection's lines in its status memo and, after the end step, the result. The heading
// follows: connecting, then the user's cancel, then the end (no connection, cancel or result). It
// cannot be closed before the end step; "A&bbrechen" asks the transfer to stop, which still ends
// with the end step. The window owns the job's worker (TFTP) and frees it, waiting for it, with
// itself.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "wholesale/core/UGLTransfer.h"

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace wholesale {

class TFTP;

class TForm_FTP_Message : public QDialog {
  Q_OBJECT

 public:
  using TMakeTransfer = std::function<std::unique_ptr<TFtpTransfer>()>;

  // make: the transport of a job (the libcurl client when empty).
  TForm_FTP_Message(QWidget* owner, TMakeTransfer make = {}, const QString& helpFile = {});
  ~TForm_FTP_Message() override;

  // The job into the window, shown modally until the user closed it after the end step.
  TFtpOutcome Download(const TFTP_Data& data, const QString& folder, bool passive);
  TFtpOutcome Upload(const TFTP_Data& data, const QString& file, bool passive);
  TFtpOutcome Transfer(const TFtpJob& job);
  // The job that starts when the window is shown next (tests show it without a modal loop).
  void Prepare(const TFtpJob& job);

  bool Finished() const { return finished_; }
  bool Cancelled() const { return cancelled_; }
  TFtpOutcome Outcome() const { return outcome_; }

  // "A&bbrechen" before the end step, "Schließen" after it.
  void Button1Click();
  void TransferDone(const TFtpOutcome& outcome);

  QLabel* Label_Header;
  QGroupBox* Group_Status;
  QPlainTextEdit* Memo_Status;
  QPushButton* Button1;
  QTimer* Timer1;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void AddLine(const QString& line);
  void ShowMessage(const QString& text);
  // Before the end step: the hint and false.
  bool CloseQuery();

  TMakeTransfer make_;
  QString helpFile_;
  std::unique_ptr<TFTP> thread_;
  std::unique_ptr<TFtpJob> job_;
  TFtpOutcome outcome_;
  bool finished_ = false;
  bool cancelled_ = false;
};

// The exchange window's transfer: a TForm_FTP_Message over owner() for each job.
TShowTransfer FtpTransferWindow(std::function<QWidget*()> owner, QString helpFile,
                                TForm_FTP_Message::TMakeTransfer make = {});

}  // namespace wholesale
