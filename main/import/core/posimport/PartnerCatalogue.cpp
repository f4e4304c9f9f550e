/*
 * Reads the partner's XML in a single pass into a list of positions and a list of parts. Start
 * tags append an entry and set flags, character data is gathered in one buffer, and end tags store
 * that buffer in the newest entry the flags point to. Position and part are tied together by the
 * running number ai. Texts pass through Decode before they are stored, and a refused or malformed
 * document leaves its reason in error.
 */
#include "import/core/posimport/PartnerCatalogue.h"
#include "import/core/ImportRunSupport.h"

#include <QXmlStreamReader>

#include "ControllText.h"
#include "import/core/dataimport/Connections.h"
#include "import/core/posimport/PosText.h"

namespace posimp {

namespace {

// The replacement of characters the code page lacks: the inverted question mark.
constexpr char kReplacement = char(191);

// Goes to code page bytes and back, so that a character the data files cannot hold is replaced
// here and not later when the record is stored.
QString Decode(const QString& text) {
  return importcore::DecodeLine(TControllText::Utf8ToCodePage(text.toUtf8(), kReplacement));
}

// The caller cannot tell an unreadable number from a real 0.
double Number(const QString& text) {
  return dataimp::ParseNumber(text).value_or(0);
}

// Blanks at the start are kept, which trimmed() would remove.
QString TrimRight(QString text) {
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
  return text;
}

}  // namespace

void SplitPartnerName(const QString& name, QString& bez1, QString& bez2) {
  const qsizetype br = name.indexOf(QLatin1String("\r\n"));
  if (br >= 0 && br <= 40) {
    bez1 = name.left(br).trimmed();
    bez2.clear();
    return;
  }
  QString first, rest;
  TControllText::SplitText(br < 0 ? name : name.left(br), 40, first, rest);
  bez1 = first.trimmed();
  bez2 = rest.trimmed();
}

TPartnerCatalogue ReadPartnerCatalogue(const QByteArray& xml) {
  TPartnerCatalogue cat;
  QXmlStreamReader reader(xml);
  // Entities are never resolved from outside, nor declared ones expanded: a declaration is refused.
  reader.setEntityResolver(nullptr);
  // inPosition is set together with an append to positions, and inItem with one to items. This is
  // what makes the back() calls below valid.
  bool inPosition = false, inParts = false, inItem = false;
  QStringList lines;
  QString text;
  while (!reader.atEnd()) {
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::DTD) {
      cat.error = QStringLiteral("Die Datei enthält eine Dokumenttyp-Deklaration.");
      return cat;
    }
    if (token == QXmlStreamReader::EntityReference) {
      cat.error = QStringLiteral("Die Datei enthält einen Entitätsverweis.");
      return cat;
    }
    // One value may arrive in several pieces, so they are appended. Start and end tags clear the
    // buffer, which also discards the line breaks between tags.
    if (token == QXmlStreamReader::Characters) {
      text += reader.text();
      continue;
    }
    if (token == QXmlStreamReader::StartElement) {
      text.clear();
      const QStringView name = reader.name();
      if (name == u"Position") {
        inPosition = true;
        TPartnerPosition p;
        // Taken before the append: the third position finds two entries and gets 3.
        p.ai = int(cat.positions.size()) + 1;
        SplitPartnerName(Decode(reader.attributes().value(QStringLiteral("Name")).toString()),
                         p.bez1, p.bez2);
        cat.positions.push_back(p);
        lines.clear();
      } else if (name == u"Langtext" && inPosition) {
        // The lines start afresh here, so a second Langtext in the same position replaces the
        // lines of the first.
        lines.clear();
      } else if (name == u"Stueckliste") {
        inParts = true;
      } else if (name == u"Item" && inParts && inPosition) {
        inItem = true;
        TPartnerItem item;
        item.ai = cat.positions.back().ai;
        QString rest;
        // A part's name is split by width alone; the line break rule of SplitPartnerName does not
        // apply to it.
        TControllText::SplitText(
            Decode(reader.attributes().value(QStringLiteral("Name")).toString()), 40, item.bez1,
            rest);
        item.bez1 = item.bez1.trimmed();
        item.bez2 = rest.trimmed();
        cat.items.push_back(item);
      }
      continue;
    }
    if (token != QXmlStreamReader::EndElement) continue;
    const QStringView name = reader.name();
    const QString value = Decode(text);
    text.clear();
    // Fetched anew at each end tag, because an append may move the vector's elements and leave an
    // older pointer dangling.
    TPartnerPosition* pos = inPosition ? &cat.positions.back() : nullptr;
    TPartnerItem* item = inParts && inItem ? &cat.items.back() : nullptr;
    if (name == u"Stueckliste") {
      inParts = false;
    } else if (name == u"Position") {
      if (pos && !lines.isEmpty()) pos->langtext = lines.join(QStringLiteral("\r\n"));
      inPosition = false;
    } else if (name == u"Item") {
      // The basis divides however the two elements are ordered.
      if (item && item->preisbasis > 1 && item->preis != 0) item->preis /= item->preisbasis;
      inItem = false;
    } else if (name.startsWith(u"Line_")) {
      if (pos) lines << value;
    } else if (name == u"Menge" || name == u"Mengeneinheit") {
      const bool unit = name == u"Mengeneinheit";
      // Both elements occur in positions and in parts. Inside an item they belong to the item;
      // inside a parts list but outside an item they are ignored, so they cannot overwrite the
      // position's own values.
      if (item) {
        unit ? void(item->mengeneinheit = value) : void(item->menge = Number(value));
      } else if (pos && !inParts) {
        unit ? void(pos->mengeneinheit = value) : void(pos->menge = Number(value));
      }
    } else if (item && name == u"Artikelnummer") {
      item->artikelnummer = value;
    } else if (item && name == u"Verschnit") {
      item->verschnitt = Number(value);
    } else if (item && name == u"Preis") {
      item->preis = Number(value);
    } else if (item && name == u"Preisbasis") {
      item->preisbasis = Number(value);
    } else if (pos && name == u"LeistungenDachArtikel") {
      pos->artikel = value;
    } else if (pos && name == u"LeistungenDachBild") {
      pos->bild = value;
    } else if (pos && name == u"LeistungenDachRTF") {
      pos->rtf = TrimRight(value);
    } else if (pos && name == u"Baustellenzeit") {
      pos->baustellenzeit = Number(value);
    } else if (pos && name == u"Werkstattzeit") {
      pos->werkstattzeit = Number(value);
    } else if (pos && name == u"VKPreis") {
      pos->vkPreis = Number(value);
    }
  }
  // Malformed or truncated XML ends the loop through atEnd() and shows up here; the entries read
  // before it stay in the lists.
  if (reader.hasError()) cat.error = reader.errorString();
  return cat;
}

}  // namespace posimp
