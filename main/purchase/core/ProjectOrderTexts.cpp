/*
 * Moves the long texts of order positions between their sources, the order text records and a
 * QTextDocument. Text for a new order row comes from the project or the catalogue, formatted RTF
 * first and plain text as the fallback, and is brought to Arial 10 before it is turned into bytes.
 * Writing, reading and deleting share one lookup by order number and counter, which leaves the
 * found record current in the caller's view. The preview and the editor's store step are built on
 * those three operations.
 */
#include "purchase/core/ProjectOrderTexts.h"

#include <QFont>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "RtfReader.h"
#include "RtfWriter.h"
#include "TextStore.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "purchase/core/OrderTables.h"

namespace purchase {

namespace st = btrieve::status;

namespace {

void SetText(TVAccess& view, const char* field, const QString& text) {
  view.SetFieldValue(field, text.toStdString());
}

// The default font covers text without a format of its own; the merge over the whole document
// overrides the face and size that loaded fragments bring along. Merging, unlike setting, leaves
// bold, italics or colour as they were.
void SetArial10(QTextDocument& doc) {
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(10);
  doc.setDefaultFont(font);
  QTextCursor cursor(&doc);
  cursor.select(QTextCursor::Document);
  QTextCharFormat format;
  format.setFontFamilies({QStringLiteral("Arial")});
  format.setFontPointSize(10);
  cursor.mergeCharFormat(format);
}

// On success the record is current in texts, which the Update and Delete of the callers rely on.
// The order number is trimmed here and in WriteOrderText alike, so " 4711 " and "4711" reach the
// same record.
int16_t FindText(TVAccess& texts, const QString& order, int counter) {
  texts.Clear();
  texts.SetIndexNumber(kBxnOrderKey);
  SetText(texts, "BANummer", order.trimmed());
  texts.SetFieldValue("Counter", int64_t(counter));
  return texts.GetEqual();
}

// A text line of the chain keeps its text under its own record position.
bool IsTextLine(const QString& kz, const QString& kennung) {
  return kz == QLatin1String("X") && kennung == QLatin1String("T");
}

}  // namespace

bool ProjectTextOf(TVAccess& ptx, TVAccess& pxn, const QString& kz, const QString& kennung,
                   const QString& kommNr, const QString& losNr, const QString& titelNr,
                   const QString& posNr, uint32_t posSelbst, QTextDocument& doc) {
  const TextStore store;
  const QString kind = kennung.left(1);
  // A text line is looked up with posSelbst in the place of the position number and with empty lot
  // and title; other rows use their full position key.
  const bool rtf = IsTextLine(kz, kennung)
                       ? store.LoadRTFText(pxn, kind, QString(), QString(),
                                           QString::number(posSelbst), kommNr, doc)
                       : store.LoadRTFText(pxn, kind, losNr, titelNr, posNr, kommNr, doc);
  if (!rtf && !store.LoadPlainText(ptx, kind, losNr, titelNr, posNr, kommNr, doc)) return false;
  SetArial10(doc);
  return true;
}

bool CatalogueTextOf(TVAccess& ltx, TVAccess& lxn, const QString& kennung, const QString& konto,
                     QTextDocument& doc) {
  // Without an article number there is no key to look up, so neither view is read.
  if (konto.trimmed().isEmpty()) return false;
  const TextStore store;
  const QString kind = kennung.left(1);
  if (!store.LoadRTFText(lxn, kind, {}, {}, konto.trimmed(), {}, doc) &&
      !store.LoadPlainText(ltx, kind, {}, {}, konto.trimmed(), {}, doc))
    return false;
  // At this point doc has already been loaded; on false the caller must not take its content as a
  // result.
  if (doc.toPlainText().trimmed().isEmpty()) return false;
  SetArial10(doc);
  return true;
}

// Changes the caller's doc as well: the font is set in the document itself before it is written
// out.
QByteArray OrderTextRtf(QTextDocument& doc) {
  SetArial10(doc);
  return rtf::WriteRtf(doc);
}

std::optional<QByteArray> ProjectOrderTextRtf(TVAccess& ptx, TVAccess& pxn, const QString& kz,
                                              const QString& kennung, const QString& kommNr,
                                              const QString& losNr, const QString& titelNr,
                                              const QString& posNr, uint32_t posSelbst) {
  const TextStore store;
  const QString kind = kennung.left(1);
  const TextOwner owner =
      IsTextLine(kz, kennung)
          ? TextStore::OwnerOf(pxn, kind, QString(), QString(), QString::number(posSelbst), kommNr)
          : TextStore::OwnerOf(pxn, kind, losNr, titelNr, posNr, kommNr);
  // A take-over copies thousands of texts: formatted paragraphs go straight from RTF to RTF.
  QByteArray rtf;
  // The owner is built from the same key parts that ProjectTextOf uses, so both routes read the
  // same text. If no chunks are read, or RtfInFace gives no value, control falls through to the
  // document route, which also tries the plain text.
  if (TextStore::ReadChunks(pxn, owner, store.MaxBytes(), rtf))
    if (std::optional<QByteArray> direct = rtf::RtfInFace(rtf, QStringLiteral("Arial"), 10))
      return direct;
  QTextDocument doc;
  if (!ProjectTextOf(ptx, pxn, kz, kennung, kommNr, losNr, titelNr, posNr, posSelbst, doc))
    return std::nullopt;
  return OrderTextRtf(doc);
}

int16_t WriteOrderText(TVAccess& texts, const TOrderTextKey& key, const QByteArray& rtf) {
  const int16_t found = FindText(texts, key.order, key.counter);
  // Only a definite "not there" may lead to an insert. Any other status goes back before a field
  // is touched, since the record might exist and a second one would be added for the same
  // position.
  if (found != st::kSuccess && found != st::kKeyNotFound && found != st::kEndOfFile) return found;
  // A new record starts from a cleared buffer. On an update the loaded record stays in place, so
  // fields not set below keep their stored values.
  if (found != st::kSuccess) texts.Clear();
  SetText(texts, "KZ", key.kz);
  SetText(texts, "KommNr", key.kommNr.trimmed());
  SetText(texts, "BANummer", key.order.trimmed());
  SetText(texts, "Losnr", key.losNr.trimmed());
  SetText(texts, "TitelNr", key.titelNr.trimmed());
  SetText(texts, "PosNr", key.posNr.trimmed());
  SetText(texts, "PosArt", key.posArt);
  texts.SetFieldValue("Counter", int64_t(key.counter));
  SetText(texts, "Konto", key.konto.trimmed());
  texts.SetFieldValue("Naechst", int64_t(0));
  texts.SetFieldValue("Data", rtf.toStdString());
  return found == st::kSuccess ? texts.Update() : texts.Insert();
}

QByteArray ReadOrderText(TVAccess& texts, const QString& order, int counter, bool* found) {
  // Counter 0 is answered without a read. A record whose Data is empty still sets found to true,
  // which is the one way to tell it from a missing record.
  const bool there = counter != 0 && FindText(texts, order, counter) == st::kSuccess;
  if (found) *found = there;
  return there ? QByteArray::fromStdString(texts.FieldText("Data")) : QByteArray();
}

int16_t DeleteOrderText(TVAccess& texts, const QString& order, int counter) {
  const int16_t s = FindText(texts, order, counter);
  // Nothing to delete counts as done, so emptying a text that was never stored gives no error.
  if (s == st::kKeyNotFound || s == st::kEndOfFile) return st::kSuccess;
  return s == st::kSuccess ? texts.Delete() : s;
}

QString OrderTextPreview(TVAccess& texts, const QString& order, int counter, const QString& kz) {
  const bool position = kz.trimmed() == QLatin1String("P");
  QString text;
  bool found = false;
  const QByteArray rtf = ReadOrderText(texts, order, counter, &found);
  if (found && !rtf.isEmpty()) {
    // Data that is not RTF never reaches the reader: kind "P" shows a notice, other kinds stay
    // blank. An existing record with empty Data skips this block and ends up at the "no text" line
    // for "P".
    if (!rtf::LooksLikeRtf(rtf))
      return position ? QStringLiteral("[Kann Langtext nicht darstellen]") : QString();
    QTextDocument doc;
    rtf::ReadRtf(doc, rtf);
    text = doc.toPlainText();
  }
  if (position && text.trimmed().isEmpty()) return QStringLiteral("\t[Kein Text vorhanden]");
  return text;
}

int16_t StoreEditedOrderText(TVAccess& texts, const TOrderTextKey& key, QTextDocument& doc,
                             bool modified) {
  if (!modified) return st::kSuccess;
  // The blank test uses the plain text, so a document holding just spaces and empty paragraphs
  // also removes the record.
  if (doc.toPlainText().trimmed().isEmpty()) return DeleteOrderText(texts, key.order, key.counter);
  return WriteOrderText(texts, key, OrderTextRtf(doc));
}

}  // namespace purchase
