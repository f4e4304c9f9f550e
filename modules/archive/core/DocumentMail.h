// Mailing documents from the register: the recipient's address by the document's account, the
// collector of documents mailed together, the mail library loaded for each send and the stamp on
// the record of a single document handed over.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class MessageService;
class TBTRVTable;

namespace libframe {
class TDM_Global;
}

namespace archive {

// The address of the account's "e" record of the extended addresses when it has one, else the
// e-mail field of the address (suppliers from 70000, customers from 10000, staff below). Blank or
// non-numeric accounts are reported; no match gives an empty result without a message.
// schemaDir: the program's schema folder (the extended addresses' layout).
QString GetAccountEmail(libframe::TDM_Global& dm, const QString& schemaDir, const QString& account,
                        MessageService& messages);

QString MailSubject(const QDateTime& now);
QString MailBody();

// The mail library's send: recipient, subject, body, attachments; 0 when handed over.
using TSendMail = std::function<int(const QString& recipient, const QString& subject,
                                    const QString& body, const QStringList& attachments)>;

// libwkcomlib.so from folder (the program's root), loaded for one send and freed with the
// object. Without the library Send is empty; Loaded() tells.
class TMailLibrary {
 public:
  explicit TMailLibrary(const QString& folder);
  ~TMailLibrary();
  TMailLibrary(const TMailLibrary&) = delete;
  TMailLibrary& operator=(const TMailLibrary&) = delete;
  bool Loaded() const { return handle_ != nullptr; }
  // The entry point; empty when the library lacks it.
  TSendMail Send() const;

 private:
  void* handle_ = nullptr;
};

// The documents gathered for one mail: full paths without duplicates, in the order added.
class TMailCollector {
 public:
  bool Add(const QString& path, MessageService& messages);
  void ShowContent(MessageService& messages) const;
  bool Clear(MessageService& messages);
  const QStringList& Paths() const { return paths_; }

 private:
  QStringList paths_;
};

// Sends files (one document, or the collector's paths when collector holds) to address. A single
// document handed over (0) stamps the current record of doc with now. A missing entry point shows
// "DLL-Fehler, korrekte DLL?!". Returns the library's result, -1 when nothing was sent.
int SendByMail(const QStringList& files, bool collector, const QString& address,
               const TSendMail& send, TBTRVTable& doc, const QDateTime& now,
               MessageService& messages);

// The label of the document information: "Dokument am 01.02.25 10:30 per Email versendet.";
// empty when the record was not mailed.
QString SentLabel(int sendeStatus, double sendeDatum);

}  // namespace archive
