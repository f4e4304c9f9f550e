// TADRLong: the extended-address dialog "Adressen". It edits the extended address ("A" record of
// the extended-address file) of one customer, supplier or staff member, or the address of one
// project ("P" record, Index the firm's accounting client FibuMandant), with 40-character lines,
// e-mail address and homepage; a missing record is created after a question.
//
// The caller creates the dialog, sets the protection flag (a protected customer's name and
// address lines are read-only), calls InitForAccount, shows the dialog modally only when that was
// true, and afterwards reads Saved(). Nothing reaches the file before "Speichern"; closing the
// dialog otherwise discards the pending edit. Messages go through the message service; links go
// to the services' link opener, and only as AddressLinks allows.
#pragma once

#include <QDialog>
#include <memory>

#include "masterdata/core/AddressForms.h"
#include "masterdata/core/AddressRecord.h"
#include "masterdata/forms/AddressDialogParts.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QToolButton;
class TBTRVTable;

class TADRLong : public QDialog {
  Q_OBJECT

 public:
  explicit TADRLong(TAddressFormServices services, QWidget* parent = nullptr);
  ~TADRLong() override;

  bool Protected() const { return protected_; }
  void SetProtected(bool value) { protected_ = value; }
  // The extended address was saved or deleted.
  bool Saved() const { return saved_; }

  // Kind "A": the extended address of account, whose kind letter ("D", "K", "P") is address's
  // reference; kind "P": the address of project number account, address's reference the
  // project's customer account (may be empty). Address fills a record that is created. True when
  // the dialog is ready to be shown.
  bool InitForAccount(QChar kind, const QString& account, TADRLongRecord address);

  // "&Speichern", "&Nicht speichern", "&Löschen", "Adresse in die Zwischenablage kopieren!".
  void Speichern();
  void NichtSpeichern();
  void Loeschen();
  void CopyToClipboard();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  bool OpenFile();
  int FibuMandant() const;
  bool CreateRecord(QChar kind, const QString& account, const TADRLongRecord& address);
  void ReadFields();
  void WriteFields();
  void UpdateButtons();
  void UpdateLinks();
  void DiscardPending();

  TAddressFormServices services_;
  std::unique_ptr<TBTRVTable> table_;
  bool protected_ = false;
  bool saved_ = false;

  QLabel* heading_;
  masterdata::TLines lines_;
  QToolBar* bar_;
  QToolButton* loeschen_;
  QToolButton* speichern_;
  QToolButton* nichtSpeichern_;
  QPushButton* clipboardButton_;
};
