// Projects for the document search window, its tree and its material list, on data files made
// from the schemas through the real engine: project records (FKT) with the fields the window
// shows, and one large project of 3 lots, 10 titles and 300 positions with parts lists (PMA), text
// lines with their texts in PXN or PTX, a position numbered "!", subtotals, supplements,
// alternative and eventual positions. Records are inserted first and linked afterwards.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "FieldValue.h"
#include "TextStore.h"
#include "VAccess.h"

namespace docsearch_test {

using Fields = std::vector<std::pair<const char*, TFieldValue>>;

// The large project's records by what they are, in chain order where it matters.
struct TLargeProject {
  QString KommNr;  // as stored in `Key` (left-justified to 10)
  uint32_t ProjectPos = 0;
  std::vector<uint32_t> Chain;  // every record in chain order
  std::vector<uint32_t> Lots, Titles, Positions, Texts;
  std::vector<uint32_t> RichTexts, PlainTexts;  // text lines whose text is in PXN / PTX
  std::vector<uint32_t> Subtotals, Supplements, Alternatives, Eventuals;
  uint32_t Bang = 0;  // the position numbered "!..."
  int PartsPerPosition = 2;
};

class DocSearchFixture : public controll_test::DataFilesTest {
 protected:
  static constexpr const char* kLargeNo = "1001";

  void SetUp() override {
    DataFilesTest::SetUp();
    TControllEnvironment environment = controll_.Environment();
    environment.UserSettingsDir = Root();
    controll_.SetEnvironment(environment);
    fkt_ = Opened(kTableProject, "FKT_Table");
    pos_ = Opened(kTablePosition, "POS_Table");
    lot_ = Opened(kTableLot, "LOS_Table");
    title_ = Opened(kTableTitle, "Titel_Table");
    pma_ = Opened(kTablePositionParts, "PMA_Table");
    ptx_ = Opened(kTablePositionText, "PTX_Table");
    pxn_ = Opened(kTablePositionTextRich, "PTX_Neu_Table");
  }

  void TearDown() override {
    fkt_.reset(), pos_.reset(), lot_.reset(), title_.reset();
    pma_.reset(), ptx_.reset(), pxn_.reset();
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> Opened(TableId catalogue, const std::string& table) {
    auto view = View(table);
    EXPECT_TRUE(controll_.OpenTable(catalogue, *view)) << table << AllMessages().toStdString();
    return view;
  }

  static QString KeyOf(const QString& number) { return TControllKeys::LeftJustify(number, 10); }

  // Inserts a project record with `Key` number and the fields; its position. `RechDate` is "0"
  // unless given.
  uint32_t AddProject(const QString& number, const Fields& fields = {}) {
    fkt_->Clear();
    fkt_->SetFieldValue("KEY", KeyOf(number).toStdString());
    fkt_->SetFieldValue("RechDate", 0.0);
    for (const auto& [name, value] : fields) fkt_->SetFieldValue(name, value);
    EXPECT_EQ(fkt_->Insert(), 0) << number.toStdString();
    return fkt_->Position();
  }

  // Inserts a chain record of kind kz of project number (not linked); its position.
  uint32_t AddRecord(const QString& number, char kz, const QString& los, const QString& titel,
                     const QString& posNr, const Fields& fields = {}) {
    TVAccess& view = kz == 'L' ? *lot_ : kz == 'T' ? *title_ : *pos_;
    view.Clear();
    view.SetFieldValue("KOMMNR", KeyOf(number).toStdString());
    view.SetFieldValue("KZ", std::string(1, kz));
    view.SetFieldValue("LOSNR", TControllKeys::LeftJustify(los, 2).toStdString());
    view.SetFieldValue("TITELNR", TControllKeys::JustifyKey(titel, 10).toStdString());
    view.SetFieldValue("POSNR", TControllKeys::JustifyKey(posNr, 10).toStdString());
    for (const auto& [name, value] : fields) view.SetFieldValue(name, value);
    EXPECT_EQ(view.Insert(), 0) << kz << " " << posNr.toStdString();
    return view.Position();
  }

  // Links the records in this order and makes the first the project's `ERSTEPOS`.
  void Link(uint32_t projectPos, const std::vector<uint32_t>& chain) {
    for (size_t i = 0; i < chain.size(); ++i)
      Change(chain[i], {{"VOR", int64_t(i == 0 ? 0 : chain[i - 1])},
                        {"SELBST", int64_t(chain[i])},
                        {"NAECHST", int64_t(i + 1 < chain.size() ? chain[i + 1] : 0)}});
    fkt_->SetPosition(projectPos);
    ASSERT_EQ(fkt_->GetDirect(), 0);
    fkt_->SetFieldValue("ERSTEPOS", int64_t(chain.empty() ? 0 : chain.front()));
    ASSERT_EQ(fkt_->Update(), 0);
  }

  void Change(uint32_t position, const Fields& fields) {
    pos_->SetPosition(position);
    ASSERT_EQ(pos_->GetDirect(), 0);
    for (const auto& [name, value] : fields) pos_->SetFieldValue(name, value);
    ASSERT_EQ(pos_->Update(), 0);
  }

  std::string Stored(uint32_t position, const char* field) {
    pos_->SetPosition(position);
    EXPECT_EQ(pos_->GetDirect(), 0);
    return pos_->FieldText(field);
  }

  // Inserts a record of the fields into view.
  static void InsertRecord(TVAccess& view, const Fields& fields) {
    view.Clear();
    for (const auto& [name, value] : fields) view.SetFieldValue(name, value);
    ASSERT_EQ(view.Insert(), 0);
  }

  // Line naechst (1, 2, ...) of the position's parts list with the fields.
  void AddPartFields(uint32_t position, int naechst, const Fields& fields) {
    pos_->SetPosition(position);
    ASSERT_EQ(pos_->GetDirect(), 0);
    Fields all = {{"KommNr", pos_->FieldText("KOMMNR")},
                  {"Losnr", pos_->FieldText("LOSNR")},
                  {"Titel", pos_->FieldText("TITELNR")},
                  {"PosNR", pos_->FieldText("POSNR")},
                  {"Naechst", int64_t(naechst)}};
    all.insert(all.end(), fields.begin(), fields.end());
    InsertRecord(*pma_, all);
  }

  // A material part of the position's parts list, number naechst, article "M<naechst>".
  void AddPart(uint32_t position, int naechst, double menge, const QString& einheit,
               const QString& bez1) {
    AddPartFields(position, naechst,
                  {{"Menge1", menge},
                   {"Einheit", einheit.toStdString()},
                   {"Bez1", bez1.toStdString()},
                   {"Art1", std::string("M")},
                   {"Konto", "M" + std::to_string(naechst)}});
  }

  // Line naechst of the service's parts list in the view of the service parts lists (LMA).
  static void AddServicePart(TVAccess& lma, const std::string& service, int naechst,
                             const Fields& fields) {
    Fields all = {
        {"Kennung", std::string("S")}, {"Pos_konto", service}, {"Naechst", int64_t(naechst)}};
    all.insert(all.end(), fields.begin(), fields.end());
    InsertRecord(lma, all);
  }

  // Stores lines as the text of kind 'T' of the chain record, in PXN (rich) or PTX (plain).
  void PutText(uint32_t position, bool rich, const QStringList& lines) {
    pos_->SetPosition(position);
    ASSERT_EQ(pos_->GetDirect(), 0);
    const auto field = [&](const char* name) {
      return QString::fromStdString(pos_->FieldText(name));
    };
    QTextDocument doc;
    doc.setPlainText(lines.join(u'\n'));
    const TextStore store;
    if (rich)
      ASSERT_TRUE(store
                      .SaveRTFText(*pxn_, QStringLiteral("T"), field("LOSNR"), field("TITELNR"),
                                   field("POSNR"), field("KOMMNR"), doc)
                      .Ok());
    else
      ASSERT_TRUE(store
                      .SavePlainText(false, *ptx_, QStringLiteral("T"), field("LOSNR"),
                                     field("TITELNR"), field("POSNR"), field("KOMMNR"), doc)
                      .Ok());
  }

  // Project kLargeNo: 3 lots holding 4, 3 and 3 titles of 30 positions each. In every title the
  // 1st position is followed by a text line (rich in even titles, plain in odd ones); the 10th
  // is an alternative (`StatDr` 3), the 20th an eventual one (7), the 29th a supplement, the
  // 30th a subtotal (`Kennung` "Z"); the very first position is numbered "!1". Every position
  // has two parts; PosBez1 "Leitung <n>", PosBez2 "Titel <t>", Preis1 n.
  TLargeProject BuildLargeProject() {
    TLargeProject p;
    p.KommNr = KeyOf(kLargeNo);
    p.ProjectPos = AddProject(kLargeNo, {{"KONTO", std::string("10001")},
                                         {"KUNDENKEY", std::string("GROSS")},
                                         {"BAUSTELLE", std::string("Hauptbahnhof")}});
    const QString no = QString::fromLatin1(kLargeNo);
    const int titlesPerLot[3] = {4, 3, 3};
    int t = 0, n = 0;
    for (int l = 1; l <= 3; ++l) {
      const QString los = QString::number(l);
      const uint32_t lot =
          AddRecord(no, 'L', los, {}, {}, {{"L_BEZ1", "Los " + los.toStdString()}});
      p.Lots.push_back(lot), p.Chain.push_back(lot);
      for (int i = 0; i < titlesPerLot[l - 1]; ++i) {
        const QString titel = QString::number(++t);
        const uint32_t title = AddRecord(no, 'T', los, titel, {});
        p.Titles.push_back(title), p.Chain.push_back(title);
        for (int k = 1; k <= 30; ++k) {
          ++n;
          Fields fields = {{"POSBEZ1", "Leitung " + std::to_string(n)},
                           {"POSBEZ2", "Titel " + std::to_string(t)},
                           {"PREIS1", double(n)}};
          if (k == 10) fields.emplace_back("STATDR", TFieldValue(int64_t(3)));
          if (k == 20) fields.emplace_back("STATDR", TFieldValue(int64_t(7)));
          if (k == 29) fields.emplace_back("NACHTRAG", TFieldValue(true));
          if (k == 30) fields.emplace_back("KENNUNG", TFieldValue(std::string("Z")));
          const QString posNr = n == 1 ? QStringLiteral("!1") : QString::number(n);
          const uint32_t position = AddRecord(no, 'P', los, titel, posNr, fields);
          p.Positions.push_back(position), p.Chain.push_back(position);
          if (n == 1) p.Bang = position;
          if (k == 10) p.Alternatives.push_back(position);
          if (k == 20) p.Eventuals.push_back(position);
          if (k == 29) p.Supplements.push_back(position);
          if (k == 30) p.Subtotals.push_back(position);
          for (int part = 1; part <= p.PartsPerPosition; ++part)
            AddPart(position, part, 1.5 * part, QStringLiteral("m"),
                    QStringLiteral("Teil %1 von %2").arg(part).arg(n));
          if (k == 1) {
            const uint32_t text = AddRecord(no, 'X', los, titel, QStringLiteral("T%1").arg(t));
            p.Texts.push_back(text), p.Chain.push_back(text);
            const bool rich = t % 2 == 0;
            (rich ? p.RichTexts : p.PlainTexts).push_back(text);
            PutText(text, rich,
                    {QStringLiteral("Vorbemerkung %1").arg(t), QStringLiteral("zweite Zeile")});
          }
        }
      }
    }
    Link(p.ProjectPos, p.Chain);
    return p;
  }

  std::unique_ptr<TVAccess> fkt_, pos_, lot_, title_, pma_, ptx_, pxn_;
};

}  // namespace docsearch_test
