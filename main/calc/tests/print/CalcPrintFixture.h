// The data of the calculation prints on a fresh data directory: the calculation fixture's files
// (project 4711, the chain file, PMA and the catalogues) with the service parts lists (LMA) and the
// project texts (PTX, PXN) added, and views of the chain file as lots, titles and texts. Helpers
// store a chain of lots, titles and positions linked in the order given, parts-list lines of a
// position, lines of a service and long texts.
#pragma once

#include <QString>
#include <QTextDocument>
#include <memory>
#include <string>
#include <vector>

#include "TextStore.h"
#include "calc/tests/CalcFixture.h"
#include "projectdata/core/ChainWalker.h"

namespace calc_test {

// One record of a chain: its kind, lot, title and position number (as entered, justified when
// stored) and further fields.
struct ChainRec {
  char kz = 'P';
  std::string los = "01";
  std::string titel;
  std::string pos;
  Fields fields;
};

class CalcPrintFixture : public CalcFixture {
 protected:
  void SetUp() override {
    CalcFixture::SetUp();
    for (const char* table : {"LMA_Table", "PTX_Table", "PTX_Neu_Table"})
      dir_.CreateDataFile(table);
    lma_ = Open("LMA_Table");
    ptx_ = Open("PTX_Table");
    pxn_ = Open("PTX_Neu_Table");
    los_ = Open("LOS_Table");
    titel_ = Open("Titel_Table");
    postxt_ = Open("POS_TXT_Table");
  }

  static std::string Project() { return TControllKeys::LeftJustify(kProject, 10).toStdString(); }
  static std::string Key(const std::string& number) {
    return TControllKeys::JustifyKey(QString::fromStdString(number), 10).toStdString();
  }
  static std::string Lot(const std::string& number) {
    return TControllKeys::LeftJustify(QString::fromStdString(number), 2).toStdString();
  }

  // Stores the records of project 4711 and links them in that order; the last one's `Naechst`
  // leads to the record of index backTo (-1: none). The project's `ErstePos` is the first record.
  // Lots and titles are stored through their views, as the title-sum lookup finds them: position
  // number empty (justified), `Art` "0".
  std::vector<uint32_t> Chain(const std::vector<ChainRec>& records, int backTo = -1) {
    std::vector<uint32_t> positions;
    for (const ChainRec& r : records) {
      TVAccess& p = r.kz == 'L' ? *los_ : r.kz == 'T' ? *titel_ : *pos_;
      p.Clear();
      p.SetFieldValue("KZ", std::string(1, r.kz));
      p.SetFieldValue("KOMMNR", Project());
      p.SetFieldValue("LOSNR", Lot(r.los));
      p.SetFieldValue("TITELNR", Key(r.titel));
      p.SetFieldValue("POSNR", Key(r.pos));
      p.SetFieldValue("ART", std::string("0"));
      for (const auto& [name, value] : r.fields) p.SetFieldValue(name, value);
      EXPECT_EQ(p.Insert(), 0) << r.kz << " " << r.los << " " << r.titel << " " << r.pos;
      positions.push_back(p.Position());
    }
    TVAccess& p = *pos_;
    for (size_t i = 0; i < positions.size(); ++i) {
      p.SetPosition(positions[i]);
      EXPECT_EQ(p.GetDirect(), 0);
      projects::ChainHead head;
      head.kz = records[i].kz;
      head.vor = i == 0 ? 0 : int32_t(positions[i - 1]);
      head.selbst = int32_t(positions[i]);
      if (i + 1 < positions.size())
        head.naechst = int32_t(positions[i + 1]);
      else if (backTo >= 0)
        head.naechst = int32_t(positions[size_t(backTo)]);
      head.ToRecord(p.RecordBuffer());
      EXPECT_EQ(p.Update(), 0);
    }
    SetProject({{"ERSTEPOS", int64_t(positions.empty() ? 0 : positions.front())}});
    return positions;
  }

  // A parts-list line of the position (lot, title, position as stored by Chain) numbered naechst.
  void AddLine(const std::string& los, const std::string& titel, const std::string& pos,
               int naechst, const Fields& fields) {
    TVAccess& s = *pma_;
    s.Clear();
    s.SetFieldValue("KommNr", Project());
    s.SetFieldValue("Losnr", Lot(los));
    s.SetFieldValue("Titel", Key(titel));
    s.SetFieldValue("PosNR", Key(pos));
    s.SetFieldValue("Naechst", int64_t(naechst));
    for (const auto& [name, value] : fields) s.SetFieldValue(name, value);
    EXPECT_EQ(s.Insert(), 0) << pos << " " << naechst;
  }

  // A line of the service account's own parts list numbered naechst.
  void AddServiceLine(const std::string& account, int naechst, const Fields& fields) {
    TVAccess& l = *lma_;
    l.Clear();
    l.SetFieldValue("Kennung", std::string("S"));
    l.SetFieldValue("Pos_konto", account);
    l.SetFieldValue("Naechst", int64_t(naechst));
    for (const auto& [name, value] : fields) l.SetFieldValue(name, value);
    EXPECT_EQ(l.Insert(), 0) << account << " " << naechst;
  }

  // A long text of a position (kind letter as its `Kennung`), formatted or plain.
  void AddLongText(const std::string& kind, const std::string& los, const std::string& titel,
                   const std::string& pos, const QString& text, bool formatted) {
    QTextDocument doc;
    doc.setPlainText(text);
    const TextStore store;
    const QString k = QString::fromStdString(kind), l = QString::fromStdString(los),
                  t = QString::fromStdString(titel), p = QString::fromStdString(pos);
    const TextSaveResult saved = formatted
                                     ? store.SaveRTFText(*pxn_, k, l, t, p, kProject, doc)
                                     : store.SavePlainText(false, *ptx_, k, l, t, p, kProject, doc);
    EXPECT_TRUE(saved.Ok()) << pos;
  }

  // Puts the position view on the record at that position.
  void StandOn(uint32_t position) {
    pos_->SetPosition(position);
    ASSERT_EQ(pos_->GetDirect(), 0);
  }

  std::unique_ptr<TVAccess> lma_, ptx_, pxn_, los_, titel_, postxt_;
};

}  // namespace calc_test
