// The measurement print's data on a fresh program root: project "4711" (partial invoice 4, so
// partial measurements up to 3) with its chain in the chain file (records linked in the order
// they are added, the first one the project's ERSTEPOS) and the measurement lines of its
// positions (MAS), stored as the lines panel stores them. The views are opened under the names
// the window gives them; the run's tests walk them. Contents() reads every record of the project,
// chain and measurement files, so that a test can tell the print changed none.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Controll.h"
#include "ControllKeys.h"
#include "ControllTables.h"
#include "DataDirFixture.h"
#include "VAccess.h"
#include "calc/core/MeasurementLines.h"

namespace mas_test {

using Fields = std::vector<std::pair<std::string, TFieldValue>>;

inline constexpr char kProject[] = "4711";

class MasPrintData : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    if (HasFatalFailure()) return;
    fkt_ = Open("FKT_MP", 17);
    los_ = Open("LOS_MP", 18);
    titel_ = Open("TITEL_MP", 19);
    pos_ = Open("POS_MP", 20);
    ptx_ = Open("PTX_MP", 23);
    pxn_ = Open("PXN_MP", 24);
    mas_ = Open("MAS_MP", 26);
    TVAccess& p = *fkt_;
    p.Clear();
    p.SetFieldValue("KENNZ", std::string("A"));
    p.SetFieldValue("KEY", TControllKeys::LeftJustify(kProject, 10).toStdString());
    p.SetFieldValue("ANREDE", std::string("Gemeinde Lindau"));
    p.SetFieldValue("BEZEICHN", std::string("Rathaus Nordflügel"));
    p.SetFieldValue("STRASSE", std::string("Marktplatz 1"));
    p.SetFieldValue("ORT", std::string("88131 Lindau"));
    p.SetFieldValue("TRECHNR", int64_t(4));
    ASSERT_EQ(p.Insert(), 0);
    projectPos_ = p.Position();
  }

  std::unique_ptr<TVAccess> Open(const char* name, uint8_t number) {
    auto view = std::make_unique<TVAccess>(name);
    view->SetTableName(TControllTables::TableDef(number)->DdfTable);
    EXPECT_TRUE(controll_.OpenTable(number, *view)) << name;
    return view;
  }

  void SetProject(const Fields& fields) {
    TVAccess& p = *fkt_;
    p.SetPosition(projectPos_);
    ASSERT_EQ(p.GetDirect(), 0);
    for (const auto& [name, value] : fields) p.SetFieldValue(name, value);
    ASSERT_EQ(p.Update(), 0);
  }

  // A chain record of kind kz stored through the view of its kind and linked after the last
  // one; its position.
  uint32_t AddRecord(TVAccess& r, const char* kz, const char* losNr, const char* titelNr,
                     const char* posNr, const Fields& fields) {
    r.Clear();
    r.SetFieldValue("KZ", std::string(kz));
    r.SetFieldValue("KOMMNR", TControllKeys::LeftJustify(kProject, 10).toStdString());
    r.SetFieldValue("LOSNR", std::string(losNr));
    r.SetFieldValue("TITELNR", TControllKeys::JustifyKey(titelNr, 10).toStdString());
    r.SetFieldValue("POSNR", TControllKeys::JustifyKey(posNr, 10).toStdString());
    for (const auto& [name, value] : fields) r.SetFieldValue(name, value);
    EXPECT_EQ(r.Insert(), 0) << kz << " " << posNr;
    const uint32_t at = r.Position();
    r.SetFieldValue("SELBST", int64_t(at));
    r.SetFieldValue("VOR", int64_t(chain_.empty() ? 0 : chain_.back()));
    EXPECT_EQ(r.Update(), 0);
    if (chain_.empty())
      SetProject({{"ERSTEPOS", int64_t(at)}});
    else
      SetNext(chain_.back(), at);
    chain_.push_back(at);
    return at;
  }

  void SetNext(uint32_t position, uint32_t next) {
    TVAccess& r = *pos_;
    r.SetPosition(position);
    ASSERT_EQ(r.GetDirect(), 0);
    r.SetFieldValue("NAECHST", int64_t(next));
    ASSERT_EQ(r.Update(), 0);
  }

  uint32_t AddLot(const char* losNr, const char* text) {
    return AddRecord(*los_, "L", losNr, "", "", {{"L_BEZ1", std::string(text)}});
  }
  uint32_t AddTitle(const char* losNr, const char* titelNr, const char* text) {
    return AddRecord(*titel_, "T", losNr, titelNr, "", {{"T_BEZ1", std::string(text)}});
  }
  // A position with its text, quantity, unit and measurement lines (display form, stored
  // through the lines' own storage).
  uint32_t AddPosition(const char* losNr, const char* titelNr, const char* posNr, const char* text,
                       double quantity, const char* unit, const QStringList& lines,
                       const Fields& more = {}) {
    Fields fields{{"KENNUNG", std::string("L")},
                  {"POSBEZ1", std::string(text)},
                  {"MENGE01", quantity},
                  {"EM", std::string(unit)},
                  {"EPREIS", 10.0}};
    fields.insert(fields.end(), more.begin(), more.end());
    const uint32_t at = AddRecord(*pos_, "P", losNr, titelNr, posNr, fields);
    if (!lines.isEmpty()) {
      pos_->SetPosition(at);
      EXPECT_EQ(pos_->GetDirect(), 0);
      calc::MeasurementLines m;
      m.SetPosition(QString::fromUtf8(unit), 1);
      const auto result =
          m.Store(*mas_, calc::MeasurementKey::FromPosition(*pos_), lines.join(u'\n'));
      EXPECT_TRUE(result.stored) << posNr << " " << result.message.toStdString();
    }
    return at;
  }

  // Every record of the project, chain and measurement files, in key order.
  std::vector<QByteArray> Contents() {
    std::vector<QByteArray> records;
    for (const uint8_t table : {17, 20, 26}) {
      std::unique_ptr<TVAccess> view = Open("Contents", table);
      view->SetIndexNumber(0);
      for (int16_t s = view->GetFirst(); s == 0; s = view->GetNext())
        records.emplace_back(reinterpret_cast<const char*>(view->RecordBuffer()),
                             view->RecordLength());
      view->Close();
    }
    return records;
  }

  std::unique_ptr<TVAccess> fkt_, los_, titel_, pos_, ptx_, pxn_, mas_;
  uint32_t projectPos_ = 0;
  std::vector<uint32_t> chain_;
};

}  // namespace mas_test
