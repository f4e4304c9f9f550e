/*
 * Finds a recipient's address, hands documents to a mail library loaded at run time and records
 * the result. An account number chooses the view and the record kind, and the extended address
 * file is asked before the view itself. The library's C entry is wrapped in a function object,
 * which SendByMail calls without knowing where it came from. Only a single document that was
 * handed over marks its record, and SentLabel later turns that mark back into text.
 */
#include "archive/core/DocumentMail.h"

#include <dlfcn.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "BTRVTables.h"
#include "LibraryEntryPoints.h"
#include "MessageService.h"
#include "SchemaTables.h"
#include "TableSchema.h"
#include "common/core/DMGlobal.h"

namespace archive {
namespace {

const QDate kDayZero(1899, 12, 30);

// Null gives an empty text, and padding blanks are cut so that callers can test with isEmpty().
QString Text(const TBTRVTable& t, const char* field) {
  const TField* f = t.FieldByName(field);
  return f->IsNull() ? QString() : QString::fromStdString(f->AsString()).trimmed();
}

// Whole days since 30.12.1899 plus the time as a fraction of a day: noon on 01.01.1900 is 2.5.
double DayNumber(const QDateTime& t) {
  return double(kDayZero.daysTo(t.date())) + t.time().msecsSinceStartOfDay() / 86400000.0;
}

// The reverse of DayNumber: 2.5 splits into 2 days and 43200000 ms, which is noon. Rounding
// matters because most times have no exact binary fraction; cutting off could land a millisecond
// early and show the minute before.
QDateTime FromDayNumber(double day) {
  const qint64 days = qint64(std::floor(day));
  return QDateTime(kDayZero.addDays(days), QTime(0, 0))
      .addMSecs(qint64(std::llround((day - double(days)) * 86400000.0)));
}

// The "e" record of the account in the extended addresses beside the address file; empty when
// there is none (the file is only read, never made).
QString ExtendedEmail(const TBTRVTable& addresses, const QString& schemaDir,
                      const QString& account) {
  // The companion file differs only in its prefix: WR_ADR_X.DAT leads to WR_ADL_X.DAT in the same
  // directory. A file with any other prefix has no companion here.
  const QFileInfo adr(QString::fromStdString(addresses.FileName()));
  const QString stem = adr.fileName();
  if (!stem.startsWith(u"WR_ADR_", Qt::CaseInsensitive)) return {};
  const QString path = adr.dir().filePath("WR_ADL_" + stem.mid(7));
  if (!QFileInfo(path).isFile()) return {};
  const std::vector<TableSchema> schemas = LoadSchemaDirectory(schemaDir.toStdString());
  const auto schema = std::find_if(schemas.begin(), schemas.end(),
                                   [](const TableSchema& s) { return s.tableName == "ADR_Table"; });
  if (schema == schemas.end()) return {};
  TBTRVTable adl;
  // The table borrows the database and string conversion of the open address table, so both files
  // are read alike. Everything is set before Open().
  adl.SetDatabase(addresses.Database());
  DefineTable(*schema, adl);
  adl.SetTableName(path.toStdString());
  adl.SetConvertStrings(addresses.ConvertStrings());
  adl.SetReadOnly(true);
  adl.Open();
  // The field is copied out while the table is still open and on the located record.
  QString found;
  if (adl.Locate("Konto;KZ", {TFieldValue(account.toStdString()), TFieldValue(std::string("e"))},
                 {}))
    found = Text(adl, "Email");
  adl.Close();
  return found;
}

}  // namespace

// Tries the extended addresses first and the account's own view second. An account that is blank
// or no number is reported and ends the search before a table is touched.
QString GetAccountEmail(libframe::TDM_Global& dm, const QString& schemaDir, const QString& account,
                        MessageService& messages) {
  const QString a = account.trimmed();
  if (a.isEmpty()) {
    messages.Show(MessageKind::Warning, QStringLiteral("Warnung"),
                  QStringLiteral("Die Emailadresse des Kunden konnte nicht ermittelt werden!\n"
                                 "Bitte geben Sie eine Email-Adresse im Mailprogramm ein.\n\n"
                                 "TIPP: Hinterlegen Sie für ein Dokument eine\n"
                                 "Kundennummer, damit die Email-Adresse automatisch\n"
                                 "zugewiesen werden kann."));
    return {};
  }
  bool number = false;
  const qlonglong n = a.toLongLong(&number);
  if (!number) {
    messages.Show(MessageKind::Error, QStringLiteral("Fehler"),
                  QStringLiteral("Die Emailadresse konnte nicht ermittelt werden."));
    return {};
  }
  // The bounds belong to the upper range: 69999 is still "D" and 70000 is "K". The number only
  // chooses kind and view; the searches use the trimmed text, so leading zeros are kept.
  const char* kind = n >= 70000 ? "K" : n >= 10000 ? "D" : "P";
  const char* viewName = n >= 70000 ? "KRE" : n >= 10000 ? "DEB" : "PER";
  try {
    TBTRVTable* view = dm.View(viewName);
    // Thrown only to reach the handler below, so a closed view gives the same warning as a failing
    // table.
    if (view == nullptr || !view->Active()) throw std::runtime_error("view");
    // The address window keeps its e-mail addresses in the extended addresses: they come first.
    const QString extended = ExtendedEmail(*view, schemaDir, a);
    if (!extended.isEmpty()) return extended;
    if (!view->Locate("KZ;Konto", {TFieldValue(std::string(kind)), TFieldValue(a.toStdString())},
                      {}))
      return {};
    // The staff view spells this field with a hyphen, the other two without.
    return Text(*view, *kind == 'P' ? "E-Mail" : "EMail");
  } catch (const std::exception&) {
    messages.Show(MessageKind::Warning, QStringLiteral("Warnung"),
                  QStringLiteral("Die Emailadresse des Kunden konnte nicht ermittelt werden!\n"
                                 "Bitte geben Sie eine Email-Adresse im Mailprogramm ein.\n\n"
                                 "TIPP: Hinterlegen Sie für einen Kunden eine\n"
                                 "Email-Adresse, damit diese automatisch verwendet werden kann."));
    return {};
  }
}

QString MailSubject(const QDateTime& now) {
  return QStringLiteral("Werkora® Divuzuvu - Dokumentenverwaltung - ") +
         now.toString(QStringLiteral("dd.MM.yy hh:mm:ss"));
}

QString MailBody() {
  return QStringLiteral(
      "Diese Mail wurde direkt durch Werkora® Divuzuvu im Modul\r\n"
      "Dokumentenverwaltung versendet.\r\n\r\nTorvanel Software GmbH\r\n");
}

TMailLibrary::TMailLibrary(const QString& folder) {
  const QString path = QDir(folder).filePath(QStringLiteral("libwkcomlib.so"));
  // RTLD_NOW resolves the library's symbols at once, so an unresolved one fails here as a load
  // error and not in the middle of a send. A failed load leaves the handle null.
  handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
}

TMailLibrary::~TMailLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

// The returned function holds a bare address inside the library, so this object must outlive it:
// the destructor unloads the code it would jump to.
TSendMail TMailLibrary::Send() const {
  if (handle_ == nullptr) return {};
  auto* entry = reinterpret_cast<TSendMailMAPI>(dlsym(handle_, "SendMailMAPI"));
  if (entry == nullptr) return {};
  return [entry](const QString& recipient, const QString& subject, const QString& body,
                 const QStringList& attachments) {
    // TLongString carries just a pointer and a length. These byte arrays own the text and must
    // therefore live until entry returns.
    const QByteArray to = recipient.toUtf8(), sub = subject.toUtf8(), text = body.toUtf8();
    std::vector<QByteArray> paths;
    for (const QString& a : attachments) paths.push_back(a.toUtf8());
    std::vector<TLongString> files;
    for (const QByteArray& p : paths) files.push_back({p.constData(), size_t(p.size())});
    const TLongString toArg{to.constData(), size_t(to.size())};
    const TLongString subArg{sub.constData(), size_t(sub.size())};
    const TLongString bodyArg{text.constData(), size_t(text.size())};
    const TLongString empty{"", 0};
    // The attachments are passed with their last index, not their count: 2 for three files and -1
    // for none.
    return int(entry(&toArg, nullptr, nullptr, &subArg, &bodyArg, &empty, &empty, files.data(),
                     int32_t(files.size()) - 1, 1, nullptr));
  };
}

bool TMailCollector::Add(const QString& path, MessageService& messages) {
  // Paths are compared as text, so two spellings of one file count as two documents.
  if (paths_.contains(path)) {
    messages.Show(MessageKind::Error, QStringLiteral("Fehler"),
                  QStringLiteral("Dokument schon im Sammler."));
    return false;
  }
  paths_ << path;
  messages.Show(MessageKind::Information, QStringLiteral("Information"),
                QStringLiteral("Dokument zum Sammler hinzugefügt."));
  return true;
}

void TMailCollector::ShowContent(MessageService& messages) const {
  messages.Show(
      MessageKind::Information, QStringLiteral("Information"),
      paths_.isEmpty()
          ? QStringLiteral("Keine Dateien im Sammler.")
          : QStringLiteral("Inhalt vom Email-Sammler (%1 Dokumente)\n\n").arg(paths_.size()) +
                paths_.join('\n'));
}

bool TMailCollector::Clear(MessageService& messages) {
  if (paths_.isEmpty()) {
    messages.Show(MessageKind::Information, QStringLiteral("Information"),
                  QStringLiteral("Keine Dateien im Sammler."));
    return false;
  }
  // No is the default answer, and anything but Yes keeps the list. The result is false both for a
  // refusal and for an empty collector.
  if (messages.Ask(MessageKind::Question, QStringLiteral("Frage"),
                   QStringLiteral("Email-Sammler löschen?"), MessageButtons::YesNo,
                   MessageAnswer::No) != MessageAnswer::Yes)
    return false;
  paths_.clear();
  return true;
}

int SendByMail(const QStringList& files, bool collector, const QString& address,
               const TSendMail& send, TBTRVTable& doc, const QDateTime& now,
               MessageService& messages) {
  QStringList attachments = files;
  if (!collector) {
    // Single mode needs exactly one existing file and gives up without a message. This comes
    // before the library is checked, so its error is not shown then.
    if (files.size() != 1 || !QFileInfo(files[0]).isFile()) return -1;
  }
  if (!send) {
    messages.Show(MessageKind::Error, QStringLiteral("Fehler"),
                  QStringLiteral("DLL-Fehler, korrekte DLL?!"));
    return -1;
  }
  const int result = send(address.trimmed(), MailSubject(now), MailBody(), attachments);
  // Collected documents leave no stamp, as doc stands on one record that need not belong to any of
  // them.
  if (result == 0 && !collector) {
    doc.Edit();
    // The same moment goes into the subject and the stamp, so mail and record agree.
    doc.FieldByName("SendeDatum")->SetAsFloat(DayNumber(now));
    doc.FieldByName("SendeStatus")->SetAsInteger(1);
    doc.Post();
  }
  return result;
}

QString SentLabel(int sendeStatus, double sendeDatum) {
  if (sendeStatus != 1) return {};
  // A status without a usable day number still says that the document was mailed, only without the
  // time.
  if (sendeDatum <= 0) return QStringLiteral("Dokument bereits per Email versendet.");
  return "Dokument am " + FromDayNumber(sendeDatum).toString(QStringLiteral("dd.MM.yy hh:mm")) +
         " per Email versendet.";
}

}  // namespace archive
