// The parts list's row operations and cell rules on catalogue files made from the schemas.
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "calc/tests/PartsListFixture.h"

namespace calc_test {
namespace {

using calc::CellEditResult;
using calc::PartsListRow;

// Exercises what a user does to the rows of a parts list: taking over catalogue records,
// dissolving a service, importing a file, inserting, deleting, editing cells, copying from another
// position and choosing a supplier price. Catalogue records are written first and addressed by
// their physical position, then the operation runs on the list. What it did is read from three
// places: the rows, the cost fields of the position and the logged messages or adjustments.
// Answers to questions are queued before the call, because the operation asks while it runs.
class PartsListOpsTest : public PartsListFixture {};

TEST_F(PartsListOpsTest, TakeOverFillsTheRowByKind) {
  AddRecord(*lha_, {{"Konto", std::string("L10")},
                    {"Bezeichn", std::string("Geselle")},
                    {"Bez2", std::string("Tarif")},
                    {"Gesamt", 42.0},
                    {"K_L_a", std::string("True")},
                    {"MwSt", int64_t(1)}});
  // The position is that of the record just added, and is the handle the take-over needs later.
  const uint32_t lha = lha_->Position();
  AddRecord(*mat_, {{"M_Konto", std::string("KABEL")},
                    {"Bezeichn", std::string("Kabel")},
                    {"Einheit", std::string("m")},
                    {"Einkauf", 2.0},
                    {"Zus_Faktor1", 1.5},
                    {"LiefNr", std::string("S1")},
                    {"Zeit", 3.0},
                    {"PreisZeit", 0.5},
                    {"LagerPlatz", std::string("R1")},
                    {"Bestell_Nr", std::string("B-1")}});
  const uint32_t mat = mat_->Position();
  // Netto1 is 9 on purpose: the wage expected below is 9,20, worked out from the 12 minutes and
  // the position's rate, so a copied catalogue wage would be noticed.
  AddRecord(*lei_, {{"L_Konto", std::string("LEI1")},
                    {"Bezeichn", std::string("Dose setzen")},
                    {"Einheit", std::string("St")},
                    {"Zeit1", 12.0},
                    {"Netto1", 9.0},
                    {"Netto2", 2.0},
                    {"Netto3", 1.0},
                    {"Netto4", 0.555},
                    {"Netto5", 0.25},
                    {"Netto9", 7.0},
                    {"Tab_Art", std::string("B")}});
  const uint32_t lei = lei_->Position();
  AddRecord(
      *ger_,
      {{"G_KONTO", std::string("G1")}, {"BEZEICHN", std::string("Bohrer")}, {"STDSATZ", 30.0}});
  const uint32_t ger = ger_->Position();
  AddRecord(*frm_, {{"F_KONTO", std::string("F1")},
                    {"BEZEICHN", std::string("Kran")},
                    {"EINHEIT", std::string("Tag")},
                    {"PREIS", 250.0}});
  const uint32_t frm = frm_->Position();

  struct Case {
    const char* kind;
    uint32_t position;
    bool geraetMin;
    const char* konto;
    const char* text;
    const char* einheit;
    // Indexed by kind as in the row; entry 0 has no price and is not compared.
    double preis[6];  // level 2
    double menge, zeit, unitPrice, rowTotal;
  };
  // The wage row starts with 60 minutes, so its total equals the hourly rate of 42. The device
  // rate of 30 per hour becomes 30 / 60 = 0,50 when devices are counted in minutes. The service's
  // 0,555 is rounded to 0,56, and its kinds add up to 9,20 + 2 + 1 + 0,56 + 0,25 = 13,01.
  const Case cases[] = {
      {"L", lha, false, "L10", "Geselle\r\nTarif", "Min.", {0, 42, 0, 0, 0, 0}, 60, 0, 42, 42},
      // 2 + 0,5 x 2 = 3; the wage amount is added to the total
      {"M", mat, false, "KABEL", "Kabel", "m", {0, 0.5, 3, 0, 0, 0}, 1, 3, 3, 3.5},
      // rate 40 x 1,1 + 2 = 46 per hour for 12 minutes
      {"S",
       lei,
       false,
       "LEI1",
       "Dose setzen",
       "St",
       {0, 9.2, 2, 1, 0.56, 0.25},
       1,
       12,
       13.01,
       13.01},
      {"G", ger, false, "G1", "Bohrer", "Std.", {0, 0, 0, 0, 30, 0}, 1, 0, 30, 30},
      {"G", ger, true, "G1", "Bohrer", "Min.", {0, 0, 0, 0, 0.5, 0}, 1, 0, 0.5, 0.5},
      {"F", frm, false, "F1", "Kran", "Tag", {0, 0, 0, 250, 0, 0}, 1, 0, 250, 250},
  };
  host_.GemKosten = 10;
  host_.GemKostenDM = 2;
  host_.Level = 2;
  for (const Case& c : cases) {
    host_.Firm.Geraet_Min = c.geraetMin;
    host_.Firm.Mit_PreisEinh = false;
    Connect();
    // The service wage is worked out from the position's rate. The take-over fills three levels,
    // so the rate is given for all three.
    SetPosition("10", {{"STDLOHN1", 40.0}, {"STDLOHN2", 40.0}, {"STDLOHN3", 40.0}});
    // Prices and time of what stood there before are gone.
    list_->Row(1) = MakeRow("X", 1, 1, {0, 1, 1, 1, 1, 1}, 5);
    ASSERT_TRUE(list_->TakeOverFromSearch(1, c.kind, c.position)) << c.kind;
    const PartsListRow& r = list_->Row(1);
    EXPECT_EQ(r.Art1, c.kind);
    EXPECT_EQ(r.RecordPosition, int32_t(c.position));
    EXPECT_EQ(r.Konto, c.konto) << c.kind;
    EXPECT_EQ(r.Text, c.text) << c.kind;
    EXPECT_EQ(r.Einheit, c.einheit) << c.kind;
    // Quantity, factor and time are entered alike on the three levels, whichever one is shown.
    for (int l = 1; l <= 3; ++l) {
      EXPECT_DOUBLE_EQ(r.Menge[l], c.menge) << c.kind;
      EXPECT_DOUBLE_EQ(r.Fakt[l], 1) << c.kind;
      EXPECT_DOUBLE_EQ(r.Zeit[l], c.zeit) << c.kind;
    }
    for (int k = 1; k <= 5; ++k) EXPECT_NEAR(r.Preis[k][2], c.preis[k], 1e-9) << c.kind << k;
    EXPECT_NEAR(r.UnitPrice, c.unitPrice, 1e-9) << c.kind;
    EXPECT_NEAR(r.RowTotal, c.rowTotal, 1e-9) << c.kind;
    // The protocol ran on every level.
    EXPECT_EQ(adjustments_.size(), 30u) << c.kind;
    adjustments_.clear();
  }
  Connect();
  list_->TakeOverCatalogueItem(1, "L", lha);
  // The flag comes from K_L_a of the wage record and keeps the overheads off this row when the
  // list is summed.
  EXPECT_TRUE(list_->Row(1).Ohne_Kalk);
  list_->TakeOverCatalogueItem(2, "M", mat);
  EXPECT_EQ(list_->Row(2).Lief[3], "S1");
  EXPECT_EQ(list_->Row(2).Ref_Nr, "B-1");
  EXPECT_EQ(list_->Row(2).MatLagerNr, "R1");
  list_->TakeOverCatalogueItem(3, "S", lei);
  EXPECT_EQ(list_->Row(3).Akkord_T_Art, "B");
  // The price is taken from Netto9 of the service, its type from Tab_Art.
  EXPECT_DOUBLE_EQ(list_->Row(3).AkkordPreis, 7);
  // The multiple take-over makes room in a filled row and moves on.
  int active = 2;
  // The active row is passed by reference. Row 2 is filled, so it and the rows below move down one
  // place, the new article goes into row 2, and the active row becomes 3 for the next pick.
  ASSERT_TRUE(list_->TakeOverSearchItem(active, "F", frm));
  EXPECT_EQ(active, 3);
  EXPECT_EQ(list_->Row(2).Konto, "F1");
  EXPECT_EQ(list_->Row(3).Konto, "KABEL");
  EXPECT_EQ(list_->Row(4).Konto, "LEI1");
  // No kind or no position takes nothing.
  EXPECT_FALSE(list_->TakeOverCatalogueItem(5, "", lha));
  // Position 0 stands for no record, so the row must stay free.
  EXPECT_FALSE(list_->TakeOverCatalogueItem(5, "L", 0));
  EXPECT_TRUE(list_->Row(5).IsFree());
}

TEST_F(PartsListOpsTest, AServiceEqualToThePositionIsNotTakenOver) {
  AddRecord(*lei_, {{"L_Konto", std::string("LEI1")}, {"Netto2", 5.0}});
  // The position carries the same number as the service, which is the condition for the refusal.
  SetPosition("10", {{"POS_KONTO", std::string("LEI1")}});
  list_->Row(1) = MakeRow("M", 1, 1, {0, 0, 3, 0, 0, 0});
  EXPECT_FALSE(list_->TakeOverFromSearch(1, "S", lei_->Position()));
  // The refusal does not bring the old content back: the material row that stood here is gone and
  // the row is free.
  EXPECT_TRUE(list_->Row(1).IsFree());
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            "Projektposition gleich Leistung!\rZuweisung nicht möglich!");
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Information);
}

TEST_F(PartsListOpsTest, DissolvingAServiceMultipliesItsComponents) {
  AddRecord(*lei_, {{"L_Konto", std::string("LEI1")}, {"Netto2", 10.0}});
  const uint32_t lei = lei_->Position();
  // Writes one component of the service. Quantity, price and time are given for level 1 only, yet
  // the results below expect them on the three levels.
  auto component = [&](int naechst, const char* art, const char* konto, double menge, double p2,
                       double zeit) {
    AddRecord(*lma_, {{"Kennung", std::string("S")},
                      {"Pos_konto", std::string("LEI1")},
                      {"Naechst", int64_t(naechst)},
                      {"ST_Art", std::string(art)},
                      {"Konto", std::string(konto)},
                      {"Menge1", menge},
                      {"Fakt1", 1.0},
                      {"Preis2_1", p2},
                      {"Zeit1", zeit}});
  };
  component(1, "M", "DOSE", 1.0, 4.0, 0);
  component(2, "M", "KLEMME", 2.5, 0.4, 2);
  // Belongs to another service and comes after the wanted ones; it must not appear among the rows.
  AddRecord(*lma_, {{"Kennung", std::string("S")},
                    {"Pos_konto", std::string("LEI2")},
                    {"Naechst", int64_t(1)},
                    {"ST_Art", std::string("M")}});

  PartsListRow service = MakeRow("S", 2, 1, {0, 0, 10, 0, 0, 0});
  service.Konto = "LEI1";
  service.RecordPosition = int32_t(lei);
  // A different quantity on level 2 shows that the multiplication is done level by level and not
  // with one value for all.
  service.Menge[2] = 3;
  list_->Row(1) = MakeRow("X", 1, 1, {0, 0, 0, 0, 0, 1});
  list_->Row(2) = service;
  list_->Row(3) = MakeRow("G", 1, 1, {0, 0, 0, 0, 7, 0});
  // Row 2 is a service with a catalogue record behind it; the "X" row has nothing to dissolve.
  ASSERT_TRUE(list_->CanDissolve(2));
  EXPECT_FALSE(list_->CanDissolve(1));
  // Holds the service's costs alone, 2 x 10 and 3 x 10, so what is left afterwards comes from the
  // components.
  SetPosition("10", {{"NETTO21", 20.0}, {"NETTO22", 30.0}});

  ASSERT_TRUE(list_->DissolveService(2));
  EXPECT_EQ(list_->Row(1).Art1, "X");
  EXPECT_EQ(list_->Row(2).Konto, "DOSE");
  EXPECT_EQ(list_->Row(3).Konto, "KLEMME");
  // One service row became two component rows, so the device row moved from 3 to 4 instead of
  // being overwritten.
  EXPECT_EQ(list_->Row(4).Art1, "G");
  EXPECT_TRUE(list_->Row(5).IsFree());
  // Component quantity times service quantity: 2,5 x 2 = 5 and 2,5 x 3 = 7,5 for the second
  // component. Entry 0 is a filler, since levels count from 1.
  const double expected[][4] = {{0, 2, 3, 2}, {0, 5, 7.5, 5}};
  for (int i = 0; i < 2; ++i)
    for (int l = 1; l <= 3; ++l)
      EXPECT_DOUBLE_EQ(list_->Row(2 + i).Menge[l], expected[i][l]) << i << " " << l;
  // The costs follow the rows: the service's 2 x 10 and 3 x 10 out, the components in.
  EXPECT_NEAR(PosNumber("NETTO21"), 8 + 2, 1e-9);
  EXPECT_NEAR(PosNumber("NETTO22"), 12 + 3, 1e-9);
  // Time follows the multiplied quantity as well: 5 x 2 = 10 minutes on level 1 and 7,5 x 2 = 15
  // on level 2.
  EXPECT_NEAR(PosNumber("ZEIT11"), 10, 1e-9);
  EXPECT_NEAR(PosNumber("ZEIT12"), 15, 1e-9);

  // A service without components, or not in the catalogue, leaves the list as it is.
  PartsListRow other = service;
  // The row still has the record position of LEI1, but components are looked up by number, and
  // none are stored under this one.
  other.Konto = "LEI9";
  list_->Row(5) = other;
  EXPECT_FALSE(list_->DissolveService(5));
  EXPECT_EQ(list_->Row(5).Konto, "LEI9");
}

TEST_F(PartsListOpsTest, DigisImportTakesFoundArticlesWithTheirQuantities) {
  AddRecord(
      *mat_,
      {{"M_Konto", std::string("K4711")}, {"Bezeichn", std::string("Kabel")}, {"Einkauf", 2.0}});
  AddRecord(*mat_,
            {{"M_Konto", std::string("XNYM")}, {"Bezeichn", std::string("NYM")}, {"Einkauf", 1.0}});
  // Characters 7 to 21 the number, 24 to 31 the quantity in thousandths.
  auto line = [](const QString& number, const QString& quantity) {
    // 6 characters in front, 15 for the number, 2 blanks and 8 for the quantity. The widths are
    // fixed, so a change to one of them shifts the fields that follow.
    return (QStringLiteral("A12345") + number.leftJustified(15) + QStringLiteral("  ") +
            quantity.rightJustified(8))
        .toLatin1();
  };
  const QString name = QString::fromStdString(dir_.Path()) + "import.ugs";
  {
    // The block closes the file, and so writes out its buffer, before the import opens it by name.
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Blanks in front of a record must not shift its columns. 00012500 thousandths are a quantity
    // of 12,5.
    f.write("  " + line("K4711", "00012500") + "\r\n");
    // A line that is no article record is passed over and leaves no row behind.
    f.write("T Kopfzeile\r\n");
    f.write(line("FEHLT", "1000") + "\r\n");
    f.write(line("XNYM", "0") + "\r\n");
  }
  list_->Row(1) = MakeRow("X", 1, 1, {0, 0, 0, 0, 0, 1});
  list_->Row(3) = MakeRow("G", 1, 1, {0, 0, 0, 0, 7, 0});
  messages_->QueueAnswer(MessageAnswer::No);  // keep the file
  int active = 2;
  ASSERT_TRUE(list_->ImportDigis(active, name, QString()));
  // The active row ends on the last row filled: three records from row 2 on, the unknown article
  // included.
  EXPECT_EQ(active, 4);
  EXPECT_EQ(list_->Row(2).Konto, "K4711");
  for (int l = 1; l <= 3; ++l) EXPECT_DOUBLE_EQ(list_->Row(2).Menge[l], 12.5) << l;
  // An unknown article leaves a text row without a kind, so the user sees what is missing while
  // the row has no part in sums or storage.
  EXPECT_TRUE(list_->Row(3).Art1.isEmpty());
  EXPECT_EQ(list_->Row(3).Text, "!!!Artikel nicht gefunden:FEHLT");
  EXPECT_EQ(list_->Row(4).Konto, "XNYM");
  EXPECT_DOUBLE_EQ(list_->Row(4).Menge[1], 0);
  // The rows below were pushed down, not overwritten.
  EXPECT_EQ(list_->Row(5).Art1, "G");
  EXPECT_TRUE(QFile::exists(name));
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text, "Übernommene Datei löschen?");

  ASSERT_TRUE(list_->SavePartsList());
  // The note about the unknown article is not stored. "K-X" and "K-G" are the numbers MakeRow
  // gives to its rows.
  EXPECT_EQ(Stored("10", {"Konto"}),
            (std::vector<std::vector<std::string>>{{"K-X"}, {"K4711"}, {"XNYM"}, {"K-G"}}));

  // With a supplier sign the numbers get it in front; "Ja" deletes the file.
  {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // This record ends in a bare line feed, where the first file used carriage return and line
    // feed; both forms are read.
    f.write(line("NYM", "2000") + "\n");
  }
  list_->Clear();
  messages_->Clear();
  messages_->QueueAnswer(MessageAnswer::Yes);
  active = 1;
  // The file says NYM and the catalogue has XNYM, so the article is only found with the sign in
  // front.
  ASSERT_TRUE(list_->ImportDigis(active, name, QStringLiteral("X")));
  EXPECT_EQ(list_->Row(1).Konto, "XNYM");
  EXPECT_DOUBLE_EQ(list_->Row(1).Menge[2], 2);
  EXPECT_FALSE(QFile::exists(name));
}

TEST_F(PartsListOpsTest, TwoManualRowsGetDifferentNumbers) {
  list_->Row(1) = MakeRow("X", 1, 1, {0, 0, 0, 0, 0, 1});
  ASSERT_TRUE(list_->InsertManualRow(1));
  // Both inserts go to row 1, one directly after the other, so the first manual row is pushed to
  // row 2 and the "X" row to row 3.
  ASSERT_TRUE(list_->InsertManualRow(1));
  // The form of the number matters beyond this test: by it the cell rules tell a manual row from a
  // catalogue article.
  const QRegularExpression number(QStringLiteral("^M_\\d{12}$"));
  EXPECT_TRUE(number.match(list_->Row(1).Konto).hasMatch()) << list_->Row(1).Konto.toStdString();
  EXPECT_TRUE(number.match(list_->Row(2).Konto).hasMatch());
  EXPECT_NE(list_->Row(1).Konto, list_->Row(2).Konto);
  EXPECT_EQ(list_->Row(1).Text, "(Manuelle Materialposition)");
  // No catalogue record stands behind a manual row, which is what position 0 says.
  EXPECT_EQ(list_->Row(1).RecordPosition, 0);
  EXPECT_DOUBLE_EQ(list_->Row(1).Menge[3], 1);
  EXPECT_EQ(list_->Row(3).Art1, "X");
}

TEST_F(PartsListOpsTest, DeleteTakesTwoPressesOnAFilledRow) {
  list_->Row(1) = MakeRow("X", 1, 1, {0, 0, 0, 0, 0, 4});
  list_->Row(3) = MakeRow("M", 1, 1, {0, 0, 3, 0, 0, 0});
  SetPosition("10", {{"NETTO51", 4.0}, {"NETTO21", 3.0}});
  // A free row goes at once, without the protocol.
  EXPECT_EQ(list_->PressDelete(2), calc::DeletePress::Deleted);
  // The rows below close up at once, so the material row is now row 2.
  EXPECT_EQ(list_->Row(2).Art1, "M");
  EXPECT_TRUE(adjustments_.empty());

  // The first press only marks the row. Its content and its costs stay until the same row is
  // pressed again.
  EXPECT_EQ(list_->PressDelete(1), calc::DeletePress::Armed);
  EXPECT_EQ(list_->ArmedRow(), 1);
  EXPECT_EQ(list_->Row(1).Art1, "X");
  // An insert disarms.
  EXPECT_TRUE(list_->InsertRow(3));
  EXPECT_EQ(list_->ArmedRow(), 0);
  EXPECT_EQ(list_->PressDelete(1), calc::DeletePress::Armed);
  EXPECT_EQ(list_->PressDelete(1), calc::DeletePress::Deleted);
  EXPECT_EQ(list_->ArmedRow(), 0);
  EXPECT_EQ(list_->Row(1).Art1, "M");
  // The deleted row's 1 x 4 is taken out of the position, while the 3 of the material row stays.
  EXPECT_NEAR(PosNumber("NETTO51"), 0, 1e-9);
  EXPECT_NEAR(PosNumber("NETTO21"), 3, 1e-9);

  // Row 199: deleting the last row of a full table, and row 199 itself.
  for (int i = 1; i <= 199; ++i) {
    list_->Row(i) = MakeRow("X", 1, 1, {0, 0, 0, 0, 0, 1});
    list_->Row(i).Konto = QString::number(i);
  }
  // DeleteRow is the direct way, without arming. Row 199 has no successor to copy from and must
  // come out free, not as a second copy of the old last row.
  list_->DeleteRow(5);
  EXPECT_EQ(list_->Row(5).Konto, "6");
  EXPECT_EQ(list_->Row(198).Konto, "199");
  EXPECT_TRUE(list_->Row(199).IsFree());
  list_->Row(199) = MakeRow("X", 1, 1, {0, 0, 0, 0, 0, 1});
  list_->Row(199).Konto = QStringLiteral("neu");
  // Nothing lies below to move up, so only this row is emptied and row 198 keeps its content.
  list_->DeleteRow(199);
  EXPECT_TRUE(list_->Row(199).IsFree());
  EXPECT_EQ(list_->Row(198).Konto, "199");
}

TEST_F(PartsListOpsTest, CellEditRules) {
  host_.Level = 1;
  Connect();
  list_->Row(1) = MakeRow("M", 1, 1, {0, 0, 3, 0, 0, 0});      // no time
  list_->Row(2) = MakeRow("S", 1, 1, {0, 5, 3, 0, 0, 0}, 10);  // with time
  list_->Row(3) = MakeRow("M", 1, 1, {0, 0, 3, 0, 0, 0});
  list_->Row(3).Konto = QStringLiteral("KABEL");
  list_->Row(4) = MakeRow("M", 1, 1, {0, 0, 3, 0, 0, 0});
  // "M_" and twelve digits, the form given to manual rows, makes the order number editable; KABEL
  // in row 3 counts as a catalogue article.
  list_->Row(4).Konto = QStringLiteral("M_261220040000");
  struct Case {
    int row;
    int column;
    CellEditResult::Status status;
  };
  // Cancelled means the cell takes no entry for this row, Refused means the entry is turned down
  // with a message. Row 5 is free and still accepts a quantity.
  const Case cases[] = {
      {1, calc::ColKZ, CellEditResult::Cancelled},
      {1, calc::ColEP, CellEditResult::Cancelled},
      {1, calc::ColGesPreis, CellEditResult::Cancelled},
      {1, calc::ColNummer, CellEditResult::Cancelled},
      {1, calc::ColLohn, CellEditResult::Refused},
      {2, calc::ColLohn, CellEditResult::Allowed},
      {1, calc::ColFremdlei, CellEditResult::Cancelled},
      {2, calc::ColSonstiges, CellEditResult::Allowed},
      {3, calc::ColBestellNr, CellEditResult::Cancelled},  // a catalogue article's number stays
      {4, calc::ColBestellNr, CellEditResult::Allowed},
      {5, calc::ColMenge, CellEditResult::Allowed},
  };
  for (const Case& c : cases) {
    const CellEditResult r = list_->BeginCellEdit(c.row, c.column);
    EXPECT_EQ(r.status, c.status) << c.row << " " << c.column;
    if (c.status == CellEditResult::Refused) {
      EXPECT_EQ(r.message, "Lohneingabe bei fehlender Zeit nicht möglich.");
    }
    // An allowed edit stays open until it is committed or cancelled, so it is closed before the
    // next case begins one.
    if (r.status == CellEditResult::Allowed) list_->CancelCellEdit(c.row, c.column);
  }

  // A wage set to 0 on a row with time is refused when the wage comes from the list.
  host_.Firm.StlPreis_in_Pos = true;
  host_.Firm.StkFakMat = true;
  ASSERT_EQ(list_->BeginCellEdit(2, calc::ColLohn).status, CellEditResult::Allowed);
  const CellEditResult zero = list_->CommitCellEdit(2, calc::ColLohn, "0");
  // Restored means the old value is back in the cell: the wage of 5 must stand on the three levels
  // again.
  EXPECT_EQ(zero.status, CellEditResult::Restored);
  EXPECT_EQ(zero.message, "Der Lohn kann nicht auf \"0\" gesetzt werden, da Zeit vorhanden ist!");
  for (int l = 1; l <= 3; ++l) EXPECT_DOUBLE_EQ(list_->Row(2).Preis[1][l], 5);
  // Another value goes to all levels with StkFakMat; a material row then shows wage + material.
  ASSERT_EQ(list_->BeginCellEdit(2, calc::ColLohn).status, CellEditResult::Allowed);
  EXPECT_EQ(list_->CommitCellEdit(2, calc::ColLohn, "6,5").status, CellEditResult::Done);
  for (int l = 1; l <= 3; ++l) EXPECT_DOUBLE_EQ(list_->Row(2).Preis[1][l], 6.5);
  // The new wage of 6,50 and the material price of 3 make 9,50.
  EXPECT_DOUBLE_EQ(list_->Row(2).UnitPrice, 9.5);
  // Time and a wage amount are put on the material row directly, so that its unit price has a wage
  // to include: 1 + 4 = 5.
  list_->Row(1).Zeit[1] = 2;
  list_->Row(1).Preis[1][1] = 1;
  ASSERT_EQ(list_->BeginCellEdit(1, calc::ColMaterial).status, CellEditResult::Allowed);
  EXPECT_EQ(list_->CommitCellEdit(1, calc::ColMaterial, "4").status, CellEditResult::Done);
  EXPECT_DOUBLE_EQ(list_->Row(1).UnitPrice, 5);
  // A text that is no number changes nothing.
  ASSERT_EQ(list_->BeginCellEdit(1, calc::ColMenge).status, CellEditResult::Allowed);
  // The edit may begin, since the column is open; it is the text at commit that is refused, and
  // the quantity stays 1.
  EXPECT_EQ(list_->CommitCellEdit(1, calc::ColMenge, "zwei").status, CellEditResult::Refused);
  EXPECT_DOUBLE_EQ(list_->Row(1).Menge[1], 1);
}

TEST_F(PartsListOpsTest, CopyAppendsOrOverwritesAfterAsking) {
  AddPart("20", 1, {{"Art1", std::string("M")}, {"Konto", std::string("C1")}});
  AddPart("20", 2, {{"Art1", std::string("M")}, {"Konto", std::string("C2")}});
  // The position record is needed beside its parts, because the copy is given the record's
  // physical position.
  const uint32_t source = AddPosition("20", {});
  SetPosition("10", {});
  // An entry is a display text, a semicolon and the record position of the source.
  const QStringList entries{QStringLiteral("4711 20;") + QString::number(source)};

  // An empty list asks nothing and is filled from row 1.
  ASSERT_TRUE(list_->CopyFromPositions(entries));
  EXPECT_TRUE(messages_->Messages().empty());
  EXPECT_EQ(list_->Row(1).Konto, "C1");
  EXPECT_EQ(list_->Row(2).Konto, "C2");

  struct Case {
    MessageAnswer answer;
    std::vector<QString> kontos;
  };
  // Yes appends below the last filled row, No starts again at row 1 and overwrites, Cancel leaves
  // the list alone. An empty string stands for a row without an article.
  const Case cases[] = {
      {MessageAnswer::Yes, {"M_X", "C1", "C2"}},
      {MessageAnswer::No, {"C1", "C2", ""}},
      {MessageAnswer::Cancel, {"M_X", "", ""}},
  };
  for (const Case& c : cases) {
    list_->Clear();
    messages_->Clear();
    list_->Row(1) = MakeRow("M", 1, 1, {0, 0, 1, 0, 0, 0});
    list_->Row(1).Konto = QStringLiteral("M_X");
    // Queued before the call. The list now has a row, so the question comes, where the empty list
    // above asked nothing.
    messages_->QueueAnswer(c.answer);
    list_->CopyFromPositions(entries);
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_EQ(messages_->Messages()[0].caption, "Ihre Wahl");
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(list_->Row(i + 1).Konto, c.kontos[size_t(i)]) << int(c.answer) << " " << i;
  }
}

TEST_F(PartsListOpsTest, SupplierPriceReplacesArticleAndPrice) {
  host_.Firm.MitLip = true;
  calc::SupplierPriceRequest asked;
  // Stands in for the selection dialog: it keeps the request for the checks below and answers with
  // supplier, article number, order number and price. It captures asked by reference, so asked has
  // to outlive the call.
  host_.ChooseSupplierPrice = [&](const calc::SupplierPriceRequest& r) {
    asked = r;
    return std::optional<calc::SupplierPriceChoice>({"LIEF2", "ART-2", "BEST-2", 8.75});
  };
  Connect();
  list_->Row(1) = MakeRow("M", 2, 1, {0, 0, 5, 0, 0, 0});
  list_->Row(1).Lief[1] = "LIEF1";
  list_->Row(2) = MakeRow("G", 1, 1, {0, 0, 0, 0, 5, 0});
  // Supplier prices belong to material; a device row has none to ask for.
  EXPECT_FALSE(list_->CanAskSupplierPrice(2));
  list_->ApplySupplierPrice(1);
  // The request must carry the article and supplier from before the change, as the row itself is
  // overwritten by the answer.
  EXPECT_EQ(asked.Konto, "K-M");
  EXPECT_EQ(asked.Supplier, "LIEF1");
  const PartsListRow& r = list_->Row(1);
  EXPECT_EQ(r.Konto, "ART-2");
  EXPECT_EQ(r.Ref_Nr, "BEST-2");
  EXPECT_EQ(r.Lief[3], "LIEF2");
  // The new price also reaches level 2 and the new supplier level 3, although the costs are
  // corrected for the current level alone.
  EXPECT_DOUBLE_EQ(r.Preis[2][2], 8.75);
  EXPECT_DOUBLE_EQ(r.RowTotal, 17.5);
  // Only the current level is bracketed.
  EXPECT_EQ(adjustments_.size(), 10u);
  // The old 2 x 5 = 10 goes out and the new 2 x 8,75 = 17,50 comes in; the position began without
  // material costs, so 7,50 remains.
  EXPECT_NEAR(PosNumber("NETTO21"), 17.5 - 10, 1e-9);
}

}  // namespace
}  // namespace calc_test
