// The tables of job costing in a test's data directory, each opened through the catalogue: the
// journal, materials and stock, the project with its chain and position parts, the service parts;
// and the records the cases start from, read back as the journal's record images.
#pragma once

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DataDirFixture.h"
#include "TableIds.h"
#include "VAccess.h"

namespace jobcost_test {

class JobcostFiles : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    bel_ = Opened(kTableCostBooking, "BEL_Table");
    mat_ = Opened(kTableMaterial, "MAT_Table");
    lag_ = Opened(kTableStock, "LAG_Table");
    fkt_ = Opened(kTableProject, "FKT_Table");
    pos_ = Opened(kTablePosition, "POS_Table");
    pma_ = Opened(kTablePositionParts, "PMA_Table");
    lma_ = Opened(kTableServiceParts, "LMA_Table");
    messages_->Clear();
  }
  void TearDown() override {
    for (auto* view : {&bel_, &mat_, &lag_, &fkt_, &pos_, &pma_, &lma_}) view->reset();
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> Opened(TableId table, const std::string& name) {
    auto view = View(name);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    view->Clear();
    return view;
  }

  // Links the chain records at these positions in this order; the last one's NAECHST is lastNext.
  void Link(const std::vector<uint32_t>& at, uint32_t lastNext = 0) {
    for (size_t i = 0; i < at.size(); ++i) {
      pos_->SetPosition(at[i]);
      ASSERT_EQ(pos_->GetDirect(), 0);
      pos_->SetFieldValue("VOR", int64_t(i == 0 ? 0 : at[i - 1]));
      pos_->SetFieldValue("SELBST", int64_t(at[i]));
      pos_->SetFieldValue("NAECHST", int64_t(i + 1 < at.size() ? at[i + 1] : lastNext));
      ASSERT_EQ(pos_->Update(), 0);
    }
  }

  // The journal's record at position, as its bytes.
  std::vector<uint8_t> Image(uint32_t position) {
    bel_->SetPosition(position);
    EXPECT_EQ(bel_->GetDirect(), 0);
    const uint8_t* b = bel_->RecordBuffer();
    return {b, b + 980};
  }
  // The journal's records on key 2 (project, date), one visit each.
  template <typename Visit>
  int ForEachBooking(Visit visit) {
    int n = 0;
    bel_->Clear();
    bel_->SetIndexNumber(2);
    for (int16_t s = bel_->GetFirst(); s == 0; s = bel_->GetNext(), ++n) visit(*bel_);
    return n;
  }

  void AddMaterial(const char* article, double stock, bool withStore) {
    mat_->Clear();
    mat_->SetFieldValue("M_Konto", std::string(article));
    mat_->SetFieldValue("LagerPlatz", std::string("H1"));
    mat_->SetFieldValue("Lagermenge", stock);
    ASSERT_EQ(mat_->Insert(), 0);
    if (!withStore) return;
    lag_->Clear();
    lag_->SetFieldValue("L_KONTO", std::string(article));
    lag_->SetFieldValue("LAGERNR", std::string("H1"));
    lag_->SetFieldValue("LAGERKEY", std::string(article) + "H1");
    lag_->SetFieldValue("LAGERMENGE", stock);
    lag_->SetFieldValue("VERBESTAND", stock);
    ASSERT_EQ(lag_->Insert(), 0);
  }

  QTemporaryDir settings_;
  std::unique_ptr<TVAccess> bel_, mat_, lag_, fkt_, pos_, pma_, lma_;
};

// Fields of a record image at their offsets: a text with its fill cut off, numbers as stored.
inline std::string TextAt(const std::vector<uint8_t>& image, size_t offset, size_t length) {
  std::string s(reinterpret_cast<const char*>(image.data() + offset), length);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}
inline double DoubleAt(const std::vector<uint8_t>& image, size_t offset) {
  double d;
  std::memcpy(&d, image.data() + offset, 8);
  return d;
}
inline float FloatAt(const std::vector<uint8_t>& image, size_t offset) {
  float f;
  std::memcpy(&f, image.data() + offset, 4);
  return f;
}
inline int IntAt(const std::vector<uint8_t>& image, size_t offset, size_t length) {
  int v = 0;
  std::memcpy(&v, image.data() + offset, length);
  return length == 2 ? int(int16_t(v)) : v;
}
// An engine date: day, month, year (two bytes).
inline QDate DateAt(const std::vector<uint8_t>& image, size_t offset) {
  return QDate(image[offset + 2] | (image[offset + 3] << 8), image[offset + 1], image[offset]);
}

}  // namespace jobcost_test
