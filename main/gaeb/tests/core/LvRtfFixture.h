// Project "LV1" for the bill-of-quantities export: a pre-text, two lots with the same title
// number, positions of every kind the table tells apart (plain, alternative, contingency, lump
// sum, percentage, units to shorten) and a plain long text.
#pragma once

#include <QTextDocument>
#include <functional>

#include "ControllKeys.h"
#include "GaebFixture.h"
#include "TextStore.h"
#include "gaeb/core/ChainInsertion.h"

namespace gaeb_test {

// Inserts one project record and builds its chain record by record during SetUp, so a derived test
// starts with a complete project. Append hands each record to gaeb::AppendChainRecord, which links
// it behind state_.CurrentChainPos and moves that position on; the calls in SetUp are therefore
// the order of the chain. Titles and positions are given no lot and take it from the record before
// them. SaveText stores long texts apart from the chain, under keys that have to match the
// records'.
class LvRtfProjectFixture : public GaebFixture {
 protected:
  void SetUp() override {
    GaebFixture::SetUp();
    TVAccess& fkt = tables_.fkt;
    fkt.Clear();
    fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(QStringLiteral("LV1"), 10).toStdString());
    fkt.SetFieldValue("ERSTEPOS", int64_t(0));
    fkt.SetFieldValue("ANREDE", std::string("Firma"));
    fkt.SetFieldValue("BEZEICHN", std::string("Bauhof Lindner"));
    fkt.SetFieldValue("STRASSE", std::string("Hafenstr. 4"));
    fkt.SetFieldValue("ORT", std::string("28195 Bremen"));
    fkt.SetFieldValue("DATUM", std::string("29.12.2026"));
    fkt.SetFieldValue("BETR1", std::string("Neubau Halle Nord"));
    fkt.SetFieldValue("MWST", 19.0);
    fkt.SetFieldValue("AUFEBENE", int64_t(1));
    ASSERT_EQ(fkt.Insert(), 0);
    state_.ProjectNo = QStringLiteral("LV1");
    // Position 0 together with ERSTEPOS 0 makes the first Append the head of the chain.
    state_.CurrentChainPos = 0;

    // The pre-text record, then two lots with the same title number.
    Append(tables_.pos, "X", {}, {}, {}, [](TVAccess& v) { v.SetFieldValue("KENNUNG", "T"); });
    // Taken before the next Append, which moves CurrentChainPos on to the lot. The text below is
    // stored under this position, written as a decimal number.
    preTextAt_ = state_.CurrentChainPos;
    SaveText(tables_.ptxn, true, "T", {}, {}, QString::number(preTextAt_), "Vorbemerkung zum LV");
    Append(tables_.los, "L", "01", {}, {},
           [](TVAccess& v) { v.SetFieldValue("L_BEZ1", "Rohbau"); });
    AppendTitle("01", "Erdarbeiten");
    AppendPosition("01", "0010", 0, 2, "m", 25, "Aushub");
    // The lot is spelled out because nothing is inherited here. The second lot also has a position
    // 01/0010, so only lot "01" ties this text to "Aushub" and not to "Deckel".
    SaveText(tables_.ptx, false, "P", "01", "01", "0010", "Boden lösen\nund laden");
    AppendPosition("01", "0020", 3, 1, "Stück", 10, "Schacht");
    AppendPosition("01", "0030", 7, 1, "STCK.", 10, "Rinne");
    AppendPosition("01", "0040", 5, 1, "psch", 30, "Baustelle");
    AppendPosition("01", "0050", 0, 2, "%", 10, "Zuschlag");
    Append(tables_.los, "L", "02", {}, {},
           [](TVAccess& v) { v.SetFieldValue("L_BEZ1", "Ausbau"); });
    AppendTitle("01", "Erdarbeiten");
    AppendPosition("01", "0010", 0, 0, "STÜCK", 4, "Deckel");
  }

  void Append(TVAccess& v, const char* kind, const QString& lot, const QString& title,
              const QString& pos, const std::function<void(TVAccess&)>& more) {
    // Views are reused from call to call, so values of the previous record must go first. Empty
    // numbers stay unset, which leaves them to the insertion.
    v.Clear();
    v.SetFieldValue("KZ", std::string(kind));
    if (!lot.isEmpty()) v.SetFieldValue("LOSNR", lot.toStdString());
    if (!title.isEmpty())
      v.SetFieldValue("TITELNR", TControllKeys::JustifyKey(title, 10).toStdString());
    if (!pos.isEmpty()) v.SetFieldValue("POSNR", pos.toStdString());
    // Runs after the keys are set and before the insertion, so the caller's fields are stored with
    // the record.
    more(v);
    ASSERT_EQ(gaeb::AppendChainRecord(state_, v, tables_.temp, tables_.fkt), 0);
  }
  void AppendTitle(const QString& title, const char* text) {
    Append(tables_.ttl, "T", {}, title, {},
           [text](TVAccess& v) { v.SetFieldValue("T_BEZ1", text); });
  }
  void AppendPosition(const QString& title, const QString& pos, int statDr, double menge,
                      const char* em, double price, const char* text) {
    Append(tables_.pos, "P", {}, title, pos, [&](TVAccess& v) {
      v.SetFieldValue("KENNUNG", "P");
      v.SetFieldValue("STATDR", int64_t(statDr));
      v.SetFieldValue("MENGE01", menge);
      v.SetFieldValue("EM", em);
      v.SetFieldValue("PREIS1", price);
      v.SetFieldValue("POSBEZ1", text);
    });
  }
  void SaveText(TVAccess& table, bool rich, const QString& kind, const QString& lot,
                const QString& title, const QString& pos, const QString& text) {
    QTextDocument doc;
    doc.setPlainText(text);
    TextStore store;
    const QString lotKey = lot.isEmpty() ? QString() : lot;
    // Justified to 10 like TITELNR in Append, so that text and record agree on the title; an empty
    // title stays empty.
    const QString titleKey = title.isEmpty() ? QString() : TControllKeys::JustifyKey(title, 10);
    const TextSaveResult saved =
        rich ? store.SaveRTFText(table, kind, lotKey, titleKey, pos, QStringLiteral("LV1"), doc)
             : store.SavePlainText(false, table, kind, lotKey, titleKey, pos, QStringLiteral("LV1"),
                                   doc);
    ASSERT_TRUE(saved.Ok());
  }

  uint32_t preTextAt_ = 0;  // the pre-text record
};

}  // namespace gaeb_test
