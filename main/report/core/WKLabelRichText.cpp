/*
 * Builds the text a rich-text element prints for the current record and keeps its plain lines in
 * the element. Run picks one builder by DocBaseName, falling back to BaseName and VAFieldName; the
 * builders share one document and one result, built_. Every long-text lookup empties the document,
 * so whatever must stand above a long text has to go in after it. Blocks and placeholders are
 * resolved next, and font scaling comes last.
 */
#include "report/core/WKLabelRichText.h"

#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <cmath>
#include <functional>

#include "MixedText.h"
#include "RichTextOps.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "TextStore.h"
#include "VAccess.h"
#include "report/core/ReportFonts.h"
#include "report/core/WKLabel.h"

namespace print {

namespace {

// Stored RTF texts are written for this size and scaled to the element's.
constexpr int kStoredRtfPoints = 9;

// The text tables are searched, so their controls move; the element holds them as references.
TVAccess* Table(const TVAccess* access) {
  return const_cast<TVAccess*>(access);
}

class RichTextBuild {
 public:
  RichTextBuild(TWKRichText& element, QTextDocument& doc) : element_(element), doc_(doc) {}

  TWKRichTextBuilt Run();

 private:
  QString Field(const char* name) const {
    return QString::fromStdString(element_.VAccess->FieldText(name));
  }
  static QString First(const QString& text) { return text.left(1); }

  void SetPlain(const QString& text) { doc_.setPlainText(text); }
  void ShortTextReplacing(const char* a, const char* b);
  void ShortTextOnTop(const char* a, const char* b);
  void LongText(const QString& kind, const QString& kommNr, const QString& posNr,
                const QString& titelNr, const QString& losNr);
  bool LoadRtf(const QString& kind, const QString& kommNr, const QString& posNr,
               const QString& titelNr, const QString& losNr);
  bool LoadPlain(const QString& kind, const QString& kommNr, const QString& posNr,
                 const QString& titelNr, const QString& losNr);
  void NotFound();
  void Resolve();
  void ReplaceByEvent(const std::function<void(TWKRichText&, QString&)>& event);

  void DocumentText();
  void Bestellung();
  void VergabeText();
  void PositionsText();
  void Other();

  TWKRichText& element_;
  QTextDocument& doc_;
  TextStore store_;
  // Starts as loaded, so builders that use only short texts or a plain field need not touch it.
  // NotFound is what clears the flag, and ShortTextOnTop can set it again.
  TWKRichTextBuilt built_{true, false};
};

// Overwrites the document. A blank second field adds no line: "Door" with "  " gives the single
// line "Door".
void RichTextBuild::ShortTextReplacing(const char* a, const char* b) {
  QString text = Field(a);
  if (const QString second = Field(b); !second.trimmed().isEmpty()) text += u'\n' + second;
  SetPlain(richtextops::TrimTrailing(text));
}

void RichTextBuild::ShortTextOnTop(const char* a, const char* b) {
  // Taken before the inserts: only a document holding nothing but the short texts is trimmed,
  // while a long text below them keeps its trailing lines.
  const bool wasEmpty = doc_.isEmpty();
  DocumentLines lines(doc_);
  if (const QString second = Field(b); !second.trimmed().isEmpty()) lines.Insert(0, second);
  lines.Insert(0, Field(a));
  // Undoes an earlier NotFound: a record without a long text still prints its short texts.
  built_.loaded = true;
  if (wasEmpty) richtextops::TrimTrailing(doc_);
}

bool RichTextBuild::LoadRtf(const QString& kind, const QString& kommNr, const QString& posNr,
                            const QString& titelNr, const QString& losNr) {
  doc_.clear();
  if (element_.RTFAccess == nullptr) return false;
  // The store takes the numbers in the reverse order of this method's parameters. All are
  // QStrings, so the compiler does not notice a swap.
  if (!store_.LoadRTFText(*Table(element_.RTFAccess), kind, losNr, titelNr, posNr, kommNr, doc_))
    return false;
  built_.fromRtf = true;
  return true;
}

bool RichTextBuild::LoadPlain(const QString& kind, const QString& kommNr, const QString& posNr,
                              const QString& titelNr, const QString& losNr) {
  doc_.clear();
  if (element_.TXTAccess == nullptr) return false;
  if (!store_.LoadPlainText(*Table(element_.TXTAccess), kind, losNr, titelNr, posNr, kommNr, doc_))
    return false;
  built_.fromRtf = false;
  return true;
}

// Also clears the element's own Lines: Print does not refill them for a text that is not loaded,
// and a previous record's lines would be printed instead.
void RichTextBuild::NotFound() {
  element_.Lines.clear();
  built_ = {false, false};
}

void RichTextBuild::LongText(const QString& kind, const QString& kommNr, const QString& posNr,
                             const QString& titelNr, const QString& losNr) {
  if (LoadRtf(kind, kommNr, posNr, titelNr, losNr)) return;
  if (LoadPlain(kind, kommNr, posNr, titelNr, losNr)) return;
  NotFound();
}

void RichTextBuild::Resolve() {
  if (!element_.Aufloesen || element_.DTXAccess == nullptr || doc_.isEmpty()) return;
  DocumentLines lines(doc_);
  ResolveTextBlocks(lines, *Table(element_.DTXAccess), MixedTextRules::Print);
  // Second, so that the pass also covers lines the text blocks brought in.
  FillPlaceholders(lines, MixedTextRules::Print);
}

// The handler edits the document as RTF source, not as plain text, and its result is parsed back
// into the emptied document. The string passes through Latin-1, so other characters have to be
// written as RTF escapes.
void RichTextBuild::ReplaceByEvent(const std::function<void(TWKRichText&, QString&)>& event) {
  QString text = QString::fromLatin1(rtf::WriteRtf(doc_));
  event(element_, text);
  doc_.clear();
  rtf::ReadRtf(doc_, text.toLatin1());
}

// The introduction, closing and intermediate texts of a document.
void RichTextBuild::DocumentText() {
  const QString kommNr = Field("KommNr").trimmed();
  QString kind = First(Field("Kennung"));
  if (kind.isEmpty()) kind = QStringLiteral("T");
  const QString posNr = Field("PosNr");
  // LongText does not fit here: the RTF table is searched without TitelNr and LosNr, the plain
  // table with them. An empty PosNr skips both searches and leaves an empty document that still
  // counts as loaded.
  if (!posNr.isEmpty() && !LoadRtf(kind, kommNr, posNr, QString(), QString()) &&
      !LoadPlain(kind, kommNr, posNr, Field("TitelNr"), Field("LosNr")))
    NotFound();
  if (!built_.loaded) return;
  const QString kz = Field("KZ");
  if ((kz == u"V" || kz == u"R") && element_.Platzhaltersetzen && element_.OnPlatzhalter)
    ReplaceByEvent(element_.OnPlatzhalter);
  // A record with KZ "R" and TitelNr "A" can pass through both events; the second handler then
  // receives the text the first one left.
  if ((kz == u"A" || (kz == u"R" && Field("TitelNr") == u"A")) &&
      element_.ZahlungstextParameterErsetzen && element_.OnErsetzeZahlungstextParameter)
    ReplaceByEvent(element_.OnErsetzeZahlungstextParameter);
}

// Purchase orders.
void RichTextBuild::Bestellung() {
  if (element_.KurzText || element_.LangText) ShortTextOnTop("Bez", "Bez2");
  if (!element_.LangText) return;
  LongText(First(Field("Kennung")), QString(), Field("Artikelnr"), QString(), QString());
  Resolve();
}

// Award texts.
void RichTextBuild::VergabeText() {
  QString kz = First(Field("KZ"));
  if (kz.isEmpty()) kz = QStringLiteral(" ");
  if (element_.KurzText || kz == u"L" || kz == u"T") ShortTextReplacing("Bez1", "Bez2");
  if (!element_.LangText) return;
  QString kind = Field("Kennung");
  if (kind.isEmpty()) kind = QStringLiteral("X");
  LongText(kind, Field("KommNr"), Field("PosNr"), Field("TitelNr"), Field("LosNr"));
  Resolve();
  // The lookup emptied the document, so the short texts go in again. With no long text they are
  // printed even when KurzText is off.
  if (element_.KurzText || doc_.isEmpty()) ShortTextOnTop("Bez1", "Bez2");
}

void RichTextBuild::PositionsText() {
  if (element_.KurzText) ShortTextReplacing("PosBez1", "PosBez2");
  if (!element_.LangText) return;
  QString kind = Field("Kennung");
  if (kind.isEmpty()) kind = QStringLiteral(" ");
  LongText(kind, Field("KommNr"), Field("PosNr"), Field("TitelNr"), Field("LosNr"));
  Resolve();
  if (element_.KurzText || doc_.isEmpty()) ShortTextOnTop("PosBez1", "PosBez2");
  if (element_.ONFillStkLangtext) element_.ONFillStkLangtext(element_, doc_);
}

// Catalogue long texts and plain fields.
void RichTextBuild::Other() {
  const QString& base = element_.BaseName;
  if (base == u"Leistungen") {
    LongText(QStringLiteral("S"), QString(), Field("L_Konto"), QString(), QString());
  } else if (base == u"Artikel" || base == u"Baustellenlieferschein") {
    LongText(QStringLiteral("M"), QString(), Field("M_Konto"), QString(), QString());
    if (base == u"Baustellenlieferschein") Resolve();
  } else if (!element_.VAFieldName.isEmpty()) {
    const QString value =
        QString::fromStdString(element_.VAccess->FieldText(element_.VAFieldName.toStdString()));
    if (!value.isEmpty()) SetPlain(value);
  }
}

TWKRichTextBuilt RichTextBuild::Run() {
  doc_.clear();
  if (element_.VAccess == nullptr) {
    doc_.setPlainText(element_.Lines.join(u'\n'));
    return {true, false};
  }
  // The element's font, one pixel larger; its point size is what stored RTF texts scale to.
  // Sized in points like every report font, so the text measures alike at any resolution.
  TWKFont look = element_.look.Font;
  // Heights are negative here, so subtracting enlarges: -12 becomes -13.
  look.height -= 1;
  const QFont font = ReportFont(look);
  doc_.setDefaultFont(font);
  // pointSizeF is -1 for a font sized in pixels; the check on points below then skips the scaling.
  const int points = int(std::lround(font.pointSizeF()));

  const QString& kind = element_.DocBaseName;
  if (kind == u"Einleitungs-/Abschlußtext" || kind == u"Zwischentext") {
    DocumentText();
  } else if (kind == u"Bestellung") {
    Bestellung();
  } else if (kind == u"Vergabe-Text") {
    VergabeText();
  } else if (kind == u"Los-Text") {
    QString text = Field("L_Bez1").trimmed();
    if (const QString second = Field("L_Bez2").trimmed(); !second.isEmpty()) text += u'\n' + second;
    SetPlain(richtextops::TrimTrailing(text));
  } else if (kind == u"Titel-Text") {
    ShortTextReplacing("T_Bez1", "T_Bez2");
  } else if (kind == u"Positions-Text") {
    PositionsText();
  } else {
    Other();
  }
  // Last, so that text from blocks and events is scaled with the rest. For an element of 12 points
  // a stored 9 becomes 12.
  if (built_.loaded && built_.fromRtf && points > 0)
    richtextops::ScaleFontSizes(doc_, points, kStoredRtfPoints, 0, false);
  return built_;
}

}  // namespace

TWKRichTextBuilt BuildRichText(TWKRichText& element, QTextDocument& doc) {
  return RichTextBuild(element, doc).Run();
}

bool TWKRichText::Print() {
  QTextDocument doc;
  const TWKRichTextBuilt built = BuildRichText(*this, doc);
  if (built.loaded && VAccess != nullptr) {
    Lines.clear();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
      Lines << block.text();
    // An empty QTextDocument still has one empty block, which would count as a line and make the
    // element print.
    if (Lines.size() == 1 && Lines.first().isEmpty()) Lines.clear();
  }
  return Visible && !Lines.isEmpty();
}

}  // namespace print
