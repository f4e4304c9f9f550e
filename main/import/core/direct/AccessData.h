// The suppliers' web access data: one ADD record per supplier account (table 60) and its login
// password sealed in ADS_Table beside it (TAccessSecret). The dialog of the access data and the
// direct download read and write them only through this store.
//
// What a caller may rely on:
// - ADD's `Passwort` is emptied by every save: a value still found there is an old clear one; it
//   counts as the password until the next save moves it into the sealed store.
// - Save writes ADS first and ADD after it, so that a refused write loses no password: at worst
//   a clear value stays in `Passwort` until a save goes through.
// - No error text names the password; the key file is loaded on the first use of a password.
// - The views are the store's own; it is used on one thread (the main thread).
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "import/core/direct/AccessSecret.h"

class TForm_Controll;
class TVAccess;

namespace direct {

// The fields of an ADD record that the dialog edits (the password is not among them).
struct TAccessRecord {
  QString Konto;
  QString EMail;
  QString Domain;
  QString Downloadlink;
  QString lastUpdate;
  QString Gruppe;  // "H", "G", "I"
  QString Kundennummer;
  QString Benutzer;

  bool operator==(const TAccessRecord&) const = default;
};

// What a write ended with; `error` is the text to show (empty on success).
struct TAccessResult {
  bool ok = false;
  QString error;
};

class TAccessStore {
 public:
  TAccessStore(TForm_Controll& controll, QString keyFile);
  ~TAccessStore();

  // Opens both files through the table catalogue (missing files are created); false after the
  // catalogue's message.
  bool Open();
  void Close();
  TVAccess& AccessView() { return *add_; }

  // The record of the trimmed account; nullopt when there is none (`status` tells why).
  std::optional<TAccessRecord> Find(const QString& konto, int16_t* status = nullptr);
  // The record at a physical position of ADD (the supplier tree holds them).
  std::optional<TAccessRecord> ReadAt(uint32_t position);
  // Creates the empty record of the account when it has none; true when it exists afterwards.
  TAccessResult Ensure(const QString& konto);

  // The login password of the account: the sealed one, else a clear value still in `Passwort`,
  // else empty. nullopt with `error` when a sealed one cannot be opened.
  std::optional<QString> Password(const QString& konto, QString* error = nullptr);
  // Whether the account has a password (sealed or still clear), without opening it.
  bool HasPassword(const QString& konto);

  // Writes record (its Konto trimmed), one record per account; password nullopt keeps the
  // stored one (and seals a clear one found in `Passwort`), an empty one removes it.
  TAccessResult Save(const TAccessRecord& record, const std::optional<QString>& password);
  // Deletes the account's ADD record and its sealed password.
  TAccessResult Remove(const QString& konto);

 private:
  bool FindSecret(const QString& konto);
  TAccessResult Engine(const TVAccess& view, int16_t status) const;
  const TAccessSecret* Secret(QString* error);

  TForm_Controll& controll_;
  QString keyFile_;
  std::unique_ptr<TVAccess> add_;
  std::unique_ptr<TVAccess> ads_;
  std::optional<TAccessSecret> secret_;
};

}  // namespace direct
