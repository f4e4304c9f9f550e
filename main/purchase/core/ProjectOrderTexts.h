// The long texts of project order positions (BXN): one record per position, found by order number
// and Counter (key 1), `Naechst` 0, the whole RTF text in `Data`. Copied from the project
// position's text (PXN, else PTX) or the article's catalogue text (LXN, else LTX) through the text
// store, set in Arial 10; shown as the preview line; stored from the in-place editor.
// Main thread only; the views are the caller's and open.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

class QTextDocument;
class TVAccess;

namespace purchase {

// What a BXN record says about its position.
struct TOrderTextKey {
  QString kz, kommNr, order, losNr, titelNr, posNr, posArt, konto;
  int counter = 0;
};

// The position's text: found (when so) in doc, set in Arial 10. A text that is only blanks counts
// as not found for the catalogue; for the project a found blank RTF text still counts.
bool ProjectTextOf(TVAccess& ptx, TVAccess& pxn, const QString& kz, const QString& kennung,
                   const QString& kommNr, const QString& losNr, const QString& titelNr,
                   const QString& posNr, uint32_t posSelbst, QTextDocument& doc);
bool CatalogueTextOf(TVAccess& ltx, TVAccess& lxn, const QString& kennung, const QString& konto,
                     QTextDocument& doc);

// doc as the stored RTF (Arial 10 over the whole text).
QByteArray OrderTextRtf(QTextDocument& doc);
// The order text's RTF of a project position: what ProjectTextOf and OrderTextRtf give, without a
// document for a text of formatted paragraphs; nullopt when the position has no text.
std::optional<QByteArray> ProjectOrderTextRtf(TVAccess& ptx, TVAccess& pxn, const QString& kz,
                                              const QString& kennung, const QString& kommNr,
                                              const QString& losNr, const QString& titelNr,
                                              const QString& posNr, uint32_t posSelbst);

// Writes the record of key with rtf: the one found by order and Counter updated, else a new one.
// 0 or the status.
int16_t WriteOrderText(TVAccess& texts, const TOrderTextKey& key, const QByteArray& rtf);
// The record's RTF; empty when there is none.
QByteArray ReadOrderText(TVAccess& texts, const QString& order, int counter, bool* found = nullptr);
// Deletes the record of the position, if any; 0 or the status.
int16_t DeleteOrderText(TVAccess& texts, const QString& order, int counter);

// The preview line of a row: the plain text of its record; for kind "P" a tab and
// "[Kein Text vorhanden]" without one, "[Kann Langtext nicht darstellen]" for a text that cannot
// be read. Counter 0 has no text.
QString OrderTextPreview(TVAccess& texts, const QString& order, int counter, const QString& kz);

// Leaving the editor: a modified doc with text is written, an empty one deletes the record; an
// unmodified doc writes nothing. 0 or the status.
int16_t StoreEditedOrderText(TVAccess& texts, const TOrderTextKey& key, QTextDocument& doc,
                             bool modified);

}  // namespace purchase
