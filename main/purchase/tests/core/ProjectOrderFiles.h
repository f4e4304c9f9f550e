// A project order's world on real files: the order and receipt tables, the project's chain built
// through the project layer's chain editing (lots and titles with their texts), the project and
// catalogue long texts and the parts lists, each opened through the catalogue.
#pragma once

#include <QTextDocument>

#include "ControllKeys.h"
#include "ReceiptFiles.h"
#include "TextStore.h"
#include "btrieve_api.h"
#include "projectdata/core/ChainEdit.h"
#include "projectdata/core/ProjectRecords.h"
#include "purchase/core/ProjectOrderPositions.h"
#include "purchase/core/ProjectOrderTexts.h"

namespace purchase_test {

using Fields = std::vector<std::pair<const char*, TFieldValue>>;

// Builds a project's chain record by record and takes it over into order positions on real files.
// A test calls MakeProject first, then Entry for the lots, titles and positions, hands the
// returned positions to TakeOver and reads the outcome back with Positions and OrderText. edit_
// and last_ carry the state between these calls: MakeProject creates the one and zeroes the other,
// and Entry moves last_ on. Entry dereferences edit_, so it must not run before MakeProject.
class ProjectOrderFiles : public ReceiptFiles {
 protected:
  static constexpr const char* kOrder = "PB-1";
  static constexpr const char* kProject = "P100";

  void SetUp() override {
    ReceiptFiles::SetUp();
    lots_ = Opened(kTableLot, "LOS_Table");
    titles_ = Opened(kTableTitle, "Titel_Table");
    // A second view on the project table beside the inherited fkt_: AddProject inserts through
    // fkt_, while the chain editing is given this one.
    head_ = Opened(kTableProject, "FKT_Table");
    ptx_ = Opened(kTablePositionText, "PTX_Table");
    pxn_ = Opened(kTablePositionTextRich, "PTX_Neu_Table");
    ltx_ = Opened(kTableLongText, "LTX_Table");
    lxn_ = Opened(kTableLongTextRich, "LTX_Neu_Table");
    pma_ = Opened(kTablePositionParts, "PMA_Table");
    messages_->Clear();
  }
  void TearDown() override {
    // The chain editor was built on ltp_ and head_, so it goes before either view is released.
    edit_.reset();
    for (auto* view : {&lots_, &titles_, &head_, &ptx_, &pxn_, &ltx_, &lxn_, &pma_}) view->reset();
    ReceiptFiles::TearDown();
  }

  struct Fill : editor::ChainEditHooks {
    Fields fields;
    void FillRecord(TVAccess& chain) override {
      chain.Clear();
      // Values are set in list order, so a pair that Entry appended from more replaces the
      // standard one of the same name, such as another POSBEZ1.
      for (const auto& [name, value] : fields) chain.SetFieldValue(name, value);
    }
  };

  // The project with its customer, ready for chain records.
  void MakeProject(const char* customer = "D1") {
    AddProject(QString::fromLatin1(kProject), customer);
    ASSERT_EQ(projects::ReadProject(*head_, QString::fromLatin1(kProject)), 0);
    edit_ = std::make_unique<editor::ChainEdit>(*ltp_, *head_, fill_, *messages_);
    edit_->SetProjectNo(projects::ProjectKey(QString::fromLatin1(kProject)));
    edit_->SetRenumbering(false);
    // The first Entry passes 0 as its predecessor; without this reset a second MakeProject would
    // link behind the previous project's last record.
    last_ = 0;
  }
  // A chain record behind the last one; its position (SELBST).
  uint32_t Entry(const char* kz, const char* losnr, const char* titelnr, const char* posnr,
                 const char* bez1, const Fields& more = {}) {
    // The key parts are brought to their stored form here, LOSNR to width 2, TITELNR and POSNR to
    // width 10, so tests can pass plain numbers such as "1".
    fill_.fields = {
        {"KZ", std::string(kz)},
        {"KOMMNR", projects::ProjectKey(QString::fromLatin1(kProject)).toStdString()},
        {"LOSNR", TControllKeys::LeftJustify(QString::fromLatin1(losnr), 2).toStdString()},
        {"TITELNR", TControllKeys::JustifyKey(QString::fromLatin1(titelnr), 10).toStdString()},
        {"POSNR", TControllKeys::JustifyKey(QString::fromLatin1(posnr), 10).toStdString()},
        {"POSBEZ1", std::string(bez1)}};
    for (const auto& f : more) fill_.fields.push_back(f);
    uint32_t at = 0;
    EXPECT_EQ(edit_->LinkNewRecord(last_, &at), 0) << kz << posnr;
    const std::string k(kz);
    // For a lot or title, at is also used as a position in the lot or title table. The record
    // found there gets its two texts: bez1 "Dach" gives "Dach" and "Dach 2".
    if (k == "L" || k == "T") {
      TVAccess& band = k == "L" ? *lots_ : *titles_;
      band.SetPosition(at);
      EXPECT_EQ(band.GetDirect(), 0);
      band.SetFieldValue(k == "L" ? "L_BEZ1" : "T_BEZ1", std::string(bez1));
      band.SetFieldValue(k == "L" ? "L_BEZ2" : "T_BEZ2", std::string(bez1) + " 2");
      EXPECT_EQ(band.Update(), 0);
    }
    last_ = at;
    return at;
  }

  // The members are filled by place from views of one type, so two of them swapped would still
  // compile.
  purchase::TTakeOverViews TreeViews() {
    return {*positions_, *texts_, *ltp_, *lots_, *titles_, *mat_, *ptx_, *pxn_};
  }
  purchase::TPartsListViews PartsViews() {
    return {*positions_, *texts_, *pma_, *ltp_, *mat_, *ltx_, *lxn_};
  }
  purchase::TTakeOverContext Context(bool lotsAndTitles = false) {
    purchase::TTakeOverContext c;
    c.order = QString::fromLatin1(kOrder);
    c.project = QString::fromLatin1(kProject);
    c.customer = QStringLiteral("D1");
    c.lotsAndTitles = lotsAndTitles;
    return c;
  }
  purchase::TTakeOverResult TakeOver(const std::vector<uint32_t>& selbst,
                                     bool lotsAndTitles = false) {
    return purchase::TakeOverFromTree(TreeViews(), Context(lotsAndTitles), selbst, *messages_);
  }
  std::vector<purchase::TProjectOrderPosition> Positions() {
    std::vector<purchase::TProjectOrderPosition> out;
    EXPECT_EQ(purchase::LoadProjectOrderPositions(*positions_, QString::fromLatin1(kOrder), out),
              0);
    return out;
  }

  // A rich project text of the position.
  void AddProjectText(const char* posnr, const QString& text, const char* losnr = "",
                      const char* titelnr = "", const char* kind = "M") {
    QTextDocument doc(text);
    doc.setPlainText(text);
    const TextStore store;
    ASSERT_TRUE(store
                    .SaveRTFText(*pxn_, QString::fromLatin1(kind), QString::fromLatin1(losnr),
                                 QString::fromLatin1(titelnr), QString::fromLatin1(posnr),
                                 QString::fromLatin1(kProject), doc)
                    .Ok());
  }
  // The found flag decides, not the content, so a text with an empty preview still differs from a
  // missing one.
  QString OrderText(int counter) {
    bool found = false;
    const QByteArray rtf =
        purchase::ReadOrderText(*texts_, QString::fromLatin1(kOrder), counter, &found);
    return found ? purchase::OrderTextPreview(*texts_, QString::fromLatin1(kOrder), counter,
                                              QStringLiteral("X"))
                 : QStringLiteral("<none>");
  }

  std::unique_ptr<TVAccess> lots_, titles_, head_, ptx_, pxn_, ltx_, lxn_, pma_;
  Fill fill_;
  // Declared after fill_, which it was given, so it is destroyed first even where TearDown did not
  // run.
  std::unique_ptr<editor::ChainEdit> edit_;
  uint32_t last_ = 0;
};

}  // namespace purchase_test
