// A data folder for the reconciliation: the project, positions, parts list and catalogue files
// made from the schemas by the real engine, one view on each as the document editor opens them,
// and helpers that store records and read them back from the files.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "BTRVAPI32.h"
#include "Controll.h"
#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"

namespace reconcile_test {

using Values = std::initializer_list<std::pair<const char*, TFieldValue>>;

// A position file whose cost-kind letter holds more than one character, as older imports left it.
inline constexpr char kWidePositionSchema[] = R"(
table PosWide_Test
file POSWIDE.DAT
field KOMMNR    lstring 0  11
field LOSNR     lstring 11 3
field TITELNR   lstring 14 11
field POSNR     lstring 25 11
field KENNUNG   lstring 36 4
field POS_KONTO lstring 40 16
field NETTO21   real48  56 6
field STDLOHN1  real48  62 6
field ZEIT11    real48  68 6
key 0 PosWide: KOMMNR, LOSNR, TITELNR, POSNR
)";

inline std::string Key(const char* text, int length) {
  return TControllKeys::JustifyKey(QString::fromLatin1(text), length).toStdString();
}
inline std::string Left(const char* text, int length) {
  return TControllKeys::LeftJustify(QString::fromLatin1(text), length).toStdString();
}

class ReconcileFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEngineForTesting(nullptr, nullptr);
    for (const char* table : {"FKT_Table", "POS_Table", "PMA_Table", "MAT_Table", "LEI_Table",
                              "GER_Table", "FRM_Table", "LHA_Table", "PosWide_Test"})
      dir_.CreateDataFile(table);
    fkt_ = View("FKT_Table");
    pos_ = View("POS_Table");
    check_ = View("POS_Table");
    pma_ = View("PMA_Table");
    mat_ = View("MAT_Table");
    lei_ = View("LEI_Table");
    ger_ = View("GER_Table");
    frm_ = View("FRM_Table");
    lha_ = View("LHA_Table");
    // The project's offer wage rates per level, overheads of 10 % and 2,00 per hour.
    Put(*fkt_, {{"KEY", Left("4711", 10)},
                {"ANGEBLOHN1", 50.0},
                {"ANGEBLOHN2", 52.0},
                {"ANGEBLOHN3", 54.0},
                {"GEMKOSTEN", 10.0},
                {"GEMKOSTENDM", 2.0},
                {"KUPFERWERT", 250.0}});
  }

  std::unique_ptr<TVAccess> View(const std::string& table) {
    auto view = std::make_unique<TVAccess>("VA_" + table);
    view->SetDdfPath(dir_.Path());
    view->SetTableName(table);
    EXPECT_EQ(view->Open(), 0) << table;
    view->Clear();
    return view;
  }

  static void Put(TVAccess& view, Values values) {
    for (const auto& [field, value] : values) view.SetFieldValue(field, value);
  }

  static void Insert(TVAccess& view, Values values) {
    view.Clear();
    Put(view, values);
    ASSERT_EQ(view.Insert(), 0) << view.Name();
  }

  // A stored position of the project; pos_ stays on it, as the document editor's view does.
  void AddPosition(const char* kommNr, const char* posNr, const char* kennung, const char* konto,
                   Values values = {}) {
    pos_->Clear();
    SetPositionKey(*pos_, kommNr, posNr);
    Put(*pos_, {{"KENNUNG", std::string(kennung)}, {"POS_KONTO", std::string(konto)}});
    Put(*pos_, values);
    ASSERT_EQ(pos_->Insert(), 0) << posNr;
  }

  static void SetPositionKey(TVAccess& view, const char* kommNr, const char* posNr) {
    Put(view, {{"KZ", std::string("P")},
               {"KOMMNR", Left(kommNr, 10)},
               {"LOSNR", Left("01", 2)},
               {"TITELNR", Key("1", 10)},
               {"POSNR", Key(posNr, 10)}});
  }

  // The position as its file holds it.
  double StoredPosition(const char* kommNr, const char* posNr, const char* field) {
    check_->Clear();
    SetPositionKey(*check_, kommNr, posNr);
    check_->SetIndexNumber(0);
    EXPECT_EQ(check_->GetEqual(), 0) << kommNr << "/" << posNr;
    return controll::NumberOf(*check_, field);
  }

  void AddRow(const char* kommNr, const char* posNr, int row, const char* art, const char* konto,
              Values values) {
    pma_->Clear();
    Put(*pma_, {{"KommNr", Left(kommNr, 10)},
                {"Losnr", Left("01", 2)},
                {"Titel", Key("1", 10)},
                {"PosNR", Key(posNr, 10)},
                {"Naechst", int64_t(row)},
                {"Art1", std::string(art)},
                {"Konto", std::string(konto)}});
    Put(*pma_, values);
    ASSERT_EQ(pma_->Insert(), 0) << posNr << "/" << row;
  }

  // A row as the parts-list file holds it; false when there is none.
  bool ReadRow(const char* kommNr, const char* posNr, int row, TVAccess& into) {
    into.Clear();
    Put(into, {{"KommNr", Left(kommNr, 10)},
               {"Losnr", Left("01", 2)},
               {"Titel", Key("1", 10)},
               {"PosNR", Key(posNr, 10)},
               {"Naechst", int64_t(row)}});
    into.SetIndexNumber(0);
    return into.GetEqual() == 0;
  }

  double StoredRow(const char* kommNr, const char* posNr, int row, const char* field) {
    auto view = View("PMA_Table");
    EXPECT_TRUE(ReadRow(kommNr, posNr, row, *view)) << posNr << "/" << row;
    return controll::NumberOf(*view, field);
  }

  calc::ReconcileViews Views() {
    calc::ReconcileViews v;
    v.fkt = fkt_.get();
    v.sourcePos = pos_.get();
    v.pos = pos_.get();
    v.mat = mat_.get();
    v.lei = lei_.get();
    v.ger = ger_.get();
    v.frm = frm_.get();
    v.lha = lha_.get();
    v.pma = pma_.get();
    return v;
  }

  // The document editor's call: the position in pos_, the numbers read from it.
  QStringList Reconcile(bool takePrices, bool updateRows, int level = 1) {
    return ReconcileWith(Views(), {}, {}, {}, {}, takePrices, updateRows, level);
  }

  QStringList ReconcileWith(const calc::ReconcileViews& views, const QString& kommNr,
                            const QString& losNr, const QString& titelNr, const QString& posNr,
                            bool takePrices, bool updateRows, int level = 1) {
    TPos_Kalk engine(settings_);
    QStringList messages;
    engine.ReconcilePosition(kommNr, losNr, titelNr, posNr, views, level, takePrices, updateRows,
                             messages);
    return messages;
  }

  static double Number(const TVAccess& view, const char* field) {
    return controll::NumberOf(view, field);
  }

  VAccessTestDir dir_{{kWidePositionSchema}};
  calc::KalkSettings settings_;
  std::unique_ptr<TVAccess> fkt_, pos_, check_, pma_, mat_, lei_, ger_, frm_, lha_;
};

}  // namespace reconcile_test
