#include "TextStore.h"

#include <QTextDocument>

#include "BTRVTables.h"
#include "VAccess.h"

TextTable TextTableOf(const std::string& tableName) {
  const QString name = QString::fromStdString(tableName);
  if (name.compare(QLatin1String("Ptx_Table"), Qt::CaseInsensitive) == 0) return TextTable::Ptx;
  if (name.compare(QLatin1String("PTX_Neu_Table"), Qt::CaseInsensitive) == 0) return TextTable::Pxn;
  if (name.compare(QLatin1String("Ltx_Table"), Qt::CaseInsensitive) == 0) return TextTable::Ltx;
  if (name.compare(QLatin1String("Ltx_Neu_Table"), Qt::CaseInsensitive) == 0) return TextTable::Lxn;
  return TextTable::Other;
}

TextLoadResult TextStore::LoadPlainText(TVAccess&, const QString&, const QString&, const QString&,
                                        const QString&, const QString&, QTextDocument& doc) const {
  doc.clear();
  return {};
}

bool TextStore::LoadRTFText(TVAccess&, const QString&, const QString&, const QString&,
                            const QString&, const QString&, QTextDocument& doc) const {
  doc.clear();
  return false;
}

TextSaveResult TextStore::SaveRTFText(TVAccess&, const QString&, const QString&, const QString&,
                                      const QString&, const QString&, const QTextDocument&) const {
  return {TextSaveResult::WriteFailed, 0, 0, true};
}

TextSaveResult TextStore::SavePlainText(bool, TVAccess&, const QString&, const QString&,
                                        const QString&, const QString&, const QString&,
                                        const QTextDocument&) const {
  return {TextSaveResult::WriteFailed, 0, 0, true};
}

TextSaveResult TextStore::MoveText(TVAccess&, const QString&, const QString&, const QString&,
                                   const QString&, const QString&, const QString&) const {
  return {TextSaveResult::WriteFailed, 0, 0, true};
}

int16_t TextStore::DeletePlainText(TVAccess&, const QString&, const QString&, const QString&,
                                   const QString&, const QString&) {
  return 0;
}

bool TextStore::LoadRTFTextBtrv(TBTRVTable&, const QString&, const QString&, const QString&,
                                const QString&, const QString&, QTextDocument& doc) {
  doc.clear();
  return false;
}

TextOwner TextStore::OwnerOf(const TVAccess& access, const QString& kind, const QString& losNr,
                             const QString& titelNr, const QString& posNr, const QString& kommNr) {
  return {TextTableOf(access.TableName()), kind, losNr, titelNr, posNr, kommNr};
}

bool TextStore::ReadChunks(TVAccess&, const TextOwner&, qsizetype, QByteArray&) {
  return false;
}

int16_t TextStore::WriteChunks(TVAccess&, const TextOwner&, const QByteArray&) {
  return 0;
}

bool TextStore::ReadLines(TVAccess&, const TextOwner&, QStringList&) {
  return false;
}

int16_t TextStore::WriteLines(TVAccess&, const TextOwner&, const QStringList&) {
  return 0;
}

int16_t TextStore::DeleteRecords(TVAccess&, const TextOwner&) {
  return 0;
}

TextSaveResult TextStore::InTransaction(const std::function<int16_t()>& work) {
  return {work() == 0 ? TextSaveResult::Saved : TextSaveResult::WriteFailed, 0, 0, true};
}

QStringList TextStore::PlainSaveLines(const QTextDocument&, bool) {
  return {};
}

QByteArray TextStore::RtfSource(const QTextDocument&) {
  return {};
}

QString TextStore::ReadErrorMessage(const QString& losNr, const QString& titelNr,
                                    const QString& posNr) {
  return QStringLiteral("Fehler beim Lesen des Textes.\r\nL/T/P: ") + losNr.trimmed() + u'/' +
         titelNr.trimmed() + u'/' + posNr.trimmed();
}
