// Order positions taken from the project tree: kinds skipped and taken, prices and quantities,
// texts copied, numbering, moving, deleting and own positions.
#include <gtest/gtest.h>

#include "ProjectOrderFiles.h"

namespace {

using purchase::TProjectOrderPosition;
using purchase_test::Fields;
using purchase_test::ProjectOrderFiles;

// The helpers list the rows as they are stored, all in the order of Positions(), so entry i of
// each list belongs to the same row. Comparing names, numbers and texts together shows whether a
// row kept its text when its number changed.
class ProjectOrderPositionsTest : public ProjectOrderFiles {
 protected:
  std::vector<int> Counters() {
    std::vector<int> out;
    for (const TProjectOrderPosition& p : Positions()) out.push_back(p.Counter);
    return out;
  }
  QStringList Names() {
    QStringList out;
    for (const TProjectOrderPosition& p : Positions()) out << p.Bez;
    return out;
  }
  // A text is found by the Counter of its position and is not part of the position record.
  // Renumbering must therefore change both; if the texts were left behind, this list would show
  // them at the wrong rows.
  QStringList TextsInOrder() {
    QStringList out;
    for (const TProjectOrderPosition& p : Positions()) out << OrderText(p.Counter).trimmed();
    return out;
  }
  QStringList Informations() { return Texts(MessageKind::Information); }
};

TEST_F(ProjectOrderPositionsTest, KindsTakenAndSkipped) {
  MakeProject();
  const uint32_t lot = Entry("L", "01", "", "", "Rohbau");
  const uint32_t title = Entry("T", "01", "1", "", "Mauerwerk");
  const uint32_t pos = Entry("P", "01", "1", "10", "Wand", {{"KENNUNG", std::string("M")}});
  // This entry has kind P like a real position; only its KENNUNG Z makes it a subtotal that is
  // skipped.
  const uint32_t sub = Entry("P", "01", "1", "20", "Summe", {{"KENNUNG", std::string("Z")}});
  const uint32_t vortext = Entry("V", "", "", "", "Vortext");
  const uint32_t endtext = Entry("A", "", "", "", "Endtext");
  const uint32_t picture = Entry("B", "01", "1", "", "Bild");

  // Without "Los/Titel übernehmen" only the position comes; the others say why they do not.
  purchase::TTakeOverResult r =
      TakeOver({lot, title, pos, sub, vortext, endtext, picture, 0, 999999});
  EXPECT_EQ(r.added, 1);
  EXPECT_TRUE(r.Changed());
  EXPECT_EQ(Names(), QStringList{QStringLiteral("Wand")});
  // Four of the nine ids give a message. The lot and the title, left out by the option, and the
  // ids 0 and 999999 are passed over silently.
  EXPECT_EQ(Informations(),
            QStringList({QStringLiteral("Zwischensummen können nicht übernommen werden."),
                         QStringLiteral("Der Vortext muss separat in den "
                                        "Projekteinstellungen\r\ndefiniert werden und wird "
                                        "automatisch hinzugefügt."),
                         QStringLiteral("Der Abschlußtext muss separat in den "
                                        "Projekteinstellungen\r\ndefiniert werden und wird "
                                        "automatisch hinzugefügt."),
                         QStringLiteral("Bilder/Grafiken können nicht übernommen werden.")}));

  // With it the lot and title become rows of their kinds with their texts.
  messages_->Clear();
  r = TakeOver({lot, title}, true);
  EXPECT_EQ(r.added, 2);
  const std::vector<TProjectOrderPosition> all = Positions();
  // The two new rows follow the position taken before, which stays first as number 1.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[1].Kz, QStringLiteral("L"));
  EXPECT_EQ(all[1].Bez, QStringLiteral("Rohbau"));
  EXPECT_EQ(all[1].Bez2, QStringLiteral("Rohbau 2"));
  EXPECT_EQ(all[2].Kz, QStringLiteral("T"));
  EXPECT_EQ(all[2].Bez, QStringLiteral("Mauerwerk"));
  // PosSelbst keeps the id of the project entry from which the row was taken.
  EXPECT_EQ(all[2].PosSelbst, title);
  EXPECT_EQ(Counters(), (std::vector<int>{1, 2, 3}));
}

// A selected entry comes along only if its parent is selected as well.
TEST_F(ProjectOrderPositionsTest, SelectionTakesOnlyEntriesUnderSelectedParents) {
  // Lot 1, its title 2 with positions 3 and 4, title 5 with position 6.
  const std::vector<purchase::TTreeEntry> tree{{1, 0, 11}, {2, 1, 12}, {3, 2, 13},
                                               {4, 2, 14}, {5, 1, 15}, {6, 5, 16}};
  // The entries are node, parent and id of the project entry, with parent 0 at the top. Node 6 is
  // selected but its parent 5 is not, so 16 is missing here.
  EXPECT_EQ(purchase::TakeOverEntries(tree, {1, 2, 3, 6}), (std::vector<uint32_t>{11, 12, 13}));
  // The result follows the order of the tree and not the order of the selection: 6, 5, 1 gives 11,
  // 15, 16.
  EXPECT_EQ(purchase::TakeOverEntries(tree, {6, 5, 1}), (std::vector<uint32_t>{11, 15, 16}));
  EXPECT_TRUE(purchase::TakeOverEntries(tree, {3, 4}).empty());
}

TEST_F(ProjectOrderPositionsTest, PricesQuantitiesAndTexts) {
  MakeProject();
  // The project entry names only the article; the supplier's order number L-4711 has to come from
  // this material record.
  mat_->Clear();
  mat_->SetFieldValue("M_Konto", std::string("ART-1"));
  mat_->SetFieldValue("Bestell_Nr", std::string("L-4711"));
  ASSERT_EQ(mat_->Insert(), 0);
  // The prices lie just beside 10 so that rounding to cents shows: 10.004 and 9.996 both become
  // 10.00, and 2.5 * 10 gives 25. VAT key 0 is taken over as 1.
  const uint32_t normal = Entry("P", "01", "1", "10", "Ziegel",
                                {{"KENNUNG", std::string("M")},
                                 {"MENGE01", 2.5},
                                 {"EPREIS", 10.004},
                                 {"PREIS1", 9.996},
                                 {"POS_KONTO", std::string("ART-1")},
                                 {"LIEFERNR", std::string("K7")},
                                 {"MATLAGERNR", std::string("H1")},
                                 {"EM", std::string("m²")},
                                 {"MWST", int64_t(0)},
                                 {"STATDR", int64_t(3)}});
  const uint32_t fixed = Entry("P", "01", "1", "20", "Pauschal",
                               {{"KENNUNG", std::string("M")},
                                {"MENGE01", 1.0},
                                {"EPREIS", 0.0},
                                {"FESTON1", true},
                                {"PREIS1", 480.0},
                                {"MWST", int64_t(2)}});
  AddProjectText("10", QStringLiteral("Langtext der Ziegel"), "01", "1");

  ASSERT_EQ(TakeOver({normal, fixed}).added, 2);
  const std::vector<TProjectOrderPosition> p = Positions();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].AMenge, 2.5);
  EXPECT_EQ(p[0].BMenge, 2.5);
  // Nothing is delivered yet, so the open rest equals the ordered quantity.
  EXPECT_EQ(p[0].RMenge, 2.5);
  EXPECT_EQ(p[0].EPreis, 10.0);
  EXPECT_EQ(p[0].VPreis, 10.0);
  EXPECT_EQ(p[0].GPreis, 25.0);
  EXPECT_EQ(p[0].MwStSchl, 1);
  EXPECT_EQ(p[0].StatDr, 3);
  EXPECT_EQ(p[0].ArtikelNr, QStringLiteral("ART-1"));
  EXPECT_EQ(p[0].ArtBestellNr, QStringLiteral("L-4711"));
  EXPECT_EQ(p[0].LieferantNr, QStringLiteral("K7"));
  EXPECT_EQ(p[0].DebNr, QStringLiteral("D1"));
  EXPECT_EQ(p[0].LagerNr, QStringLiteral("H1"));
  EXPECT_EQ(p[0].PosArt, QStringLiteral("p"));
  EXPECT_EQ(p[0].PosSelbst, normal);
  EXPECT_TRUE(p[0].AusAuftrag);
  // A fixed price with unit price 0 takes its price of level 1.
  EXPECT_EQ(p[1].EPreis, 480.0);
  EXPECT_EQ(p[1].GPreis, 480.0);
  EXPECT_EQ(p[1].MwStSchl, 2);

  // The project text came along, in Arial 10, as one record; the other position has none.
  EXPECT_EQ(OrderText(1).trimmed(), QStringLiteral("Langtext der Ziegel"));
  EXPECT_EQ(OrderText(2), QStringLiteral("<none>"));
  // Reading the text leaves texts_ on its record, and the two field checks below rely on that. In
  // RTF, \fs counts half points, so \fs20 is 10 points.
  const QByteArray rtf = purchase::ReadOrderText(*texts_, QString::fromLatin1(kOrder), 1);
  EXPECT_TRUE(rtf.contains("Arial")) << rtf.toStdString();
  EXPECT_TRUE(rtf.contains("\\fs20")) << rtf.toStdString();
  EXPECT_EQ(purchase::FieldNumber(*texts_, "Naechst"), 0);
  EXPECT_EQ(purchase::FieldString(*texts_, "PosArt"), QStringLiteral("p"));
}

TEST_F(ProjectOrderPositionsTest, MovingTakesTheTextsAlong) {
  struct Case {
    int from, to;
    QStringList order;
  };
  // to is the number the row has after the move. Moving 5 to 2 pushes rows 2 to 4 down by one,
  // moving 2 to 5 pulls rows 3 to 5 up, and a move onto itself changes nothing.
  const Case cases[] = {{5, 2, {"1", "5", "2", "3", "4"}},
                        {2, 5, {"1", "3", "4", "5", "2"}},
                        {3, 3, {"1", "2", "3", "4", "5"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from * 10 + c.to);
    // Clears the rows of the case before. In the first case there are none, and deleting numbers
    // that do not exist still gives 0.
    ASSERT_EQ(purchase::DeletePositions(*positions_, *texts_, QString::fromLatin1(kOrder),
                                        {1, 2, 3, 4, 5}),
              0);
    for (int i = 1; i <= 5; ++i) {
      TProjectOrderPosition p =
          purchase::NewOwnPosition(QString::fromLatin1(kOrder), QString::fromLatin1(kProject));
      p.Bez = QString::number(i);
      // The last argument 0 appends the row. It must be stored before its text is written, because
      // only then does p.Counter hold the number under which the text is filed.
      ASSERT_EQ(purchase::StoreOwnPosition(*positions_, *texts_, p, 0), 0);
      ASSERT_EQ(purchase::WriteOrderText(
                    *texts_, {p.Kz, p.KommNr, p.BestellNr, {}, {}, {}, p.PosArt, {}, p.Counter},
                    QByteArray("{\\rtf1 Text ") + QByteArray::number(i) + "}"),
                0);
    }
    ASSERT_EQ(
        purchase::MovePosition(*positions_, *texts_, QString::fromLatin1(kOrder), c.from, c.to), 0);
    EXPECT_EQ(Names(), c.order);
    // The numbers still run from 1 to 5 without a gap; it is the rows that change places under
    // them.
    EXPECT_EQ(Counters(), (std::vector<int>{1, 2, 3, 4, 5}));
    QStringList texts;
    for (const QString& n : c.order) texts << QStringLiteral("Text ") + n;
    EXPECT_EQ(TextsInOrder(), texts);
  }
}

TEST_F(ProjectOrderPositionsTest, DeletingRenumbersSoThatNewPositionsNeverMeetANumberInUse) {
  MakeProject();
  std::vector<uint32_t> chain;
  for (const char* n : {"10", "20", "30", "40"})
    chain.push_back(Entry("P", "01", "1", n, n, {{"KENNUNG", std::string("M")}}));
  ASSERT_EQ(TakeOver({chain[0], chain[1], chain[2]}).added, 3);
  for (int c = 1; c <= 3; ++c)
    ASSERT_EQ(purchase::WriteOrderText(*texts_, {"P", kProject, kOrder, {}, {}, {}, "p", {}, c},
                                       QByteArray("{\\rtf1 T") + QByteArray::number(c) + "}"),
              0);

  // Nothing chosen deletes nothing.
  int deleted = -1;
  // deleted starts at -1, so the 0 shows that the call set it even with nothing to delete.
  ASSERT_EQ(
      purchase::DeletePositions(*positions_, *texts_, QString::fromLatin1(kOrder), {}, &deleted),
      0);
  EXPECT_EQ(deleted, 0);
  // Row 3 moves up to number 2 and its text T3 goes with it, while T2 is removed with its
  // position.
  ASSERT_EQ(
      purchase::DeletePositions(*positions_, *texts_, QString::fromLatin1(kOrder), {2}, &deleted),
      0);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(Names(), QStringList({"10", "30"}));
  EXPECT_EQ(Counters(), (std::vector<int>{1, 2}));
  EXPECT_EQ(TextsInOrder(), QStringList({"T1", "T3"}));

  // A take-over after it numbers on from the highest, and an own position in front of row 2.
  ASSERT_EQ(TakeOver({chain[3]}).added, 1);
  TProjectOrderPosition own =
      purchase::NewOwnPosition(QString::fromLatin1(kOrder), QString::fromLatin1(kProject));
  own.Bez = QStringLiteral("eigen");
  // The new row takes number 2 and moves "30" and "40" to 3 and 4. T3 has to move along, or the
  // new row would show a text that is not its own.
  ASSERT_EQ(purchase::StoreOwnPosition(*positions_, *texts_, own, 2), 0);
  EXPECT_EQ(own.Counter, 2);
  EXPECT_EQ(Names(), QStringList({"10", "eigen", "30", "40"}));
  EXPECT_EQ(Counters(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(TextsInOrder(), QStringList({"T1", "<none>", "T3", "<none>"}));
}

TEST_F(ProjectOrderPositionsTest, EditedPricesAndCells) {
  TProjectOrderPosition p;
  p.Kz = QStringLiteral("P");
  p.EPreis = 100;
  p.RabattPro = 10;
  p.BMenge = 3;
  // 10 % of 100 is a discount of 10, which leaves 90 each and 3 * 90 = 270.
  purchase::RecalcPositionPrice(p);
  EXPECT_EQ(p.Rabatt, 10);
  EXPECT_EQ(p.VPreis, 90);
  EXPECT_EQ(p.GPreis, 270);
  p.RabattPro = 0;
  // The calculation starts from EPreis and not from the reduced VPreis, so taking the discount
  // away restores 3 * 100 = 300.
  purchase::RecalcPositionPrice(p);
  EXPECT_EQ(p.Rabatt, 0);
  EXPECT_EQ(p.GPreis, 300);

  // What the grid shows of alternatives, lump sums and groups.
  p.StatDr = 3;
  // An alternative shows a mark in place of its total, although GPreis still holds 300.
  EXPECT_EQ(purchase::PositionCellText(p, QStringLiteral("GPreis"), false),
            QStringLiteral("- EP -"));
  p.StatDr = 5;
  // A lump sum is the reverse: the unit price is blank and the total is shown.
  EXPECT_EQ(purchase::PositionCellText(p, QStringLiteral("EPreis"), false), QStringLiteral("  "));
  EXPECT_EQ(purchase::PositionCellText(p, QStringLiteral("GPreis"), false),
            QStringLiteral("300,00"));
  // The title is copied from p and still carries its prices, so the empty cell below comes from
  // the kind and not from a missing value.
  TProjectOrderPosition title = p;
  title.Kz = QStringLiteral("T");
  title.TitelNr = QStringLiteral("1");
  EXPECT_EQ(purchase::PositionCellText(title, QStringLiteral("GPreis"), false), QString());
  EXPECT_EQ(purchase::PositionNumberText(title), QStringLiteral("1"));
  EXPECT_FALSE(purchase::PositionCellEditable(title, QStringLiteral("Bez"), false));
  EXPECT_FALSE(purchase::PositionCellEditable(p, QStringLiteral("GPreis"), false));
  // The delivered quantity can be edited only when the last argument is true; GPreis is calculated
  // and stays closed.
  EXPECT_FALSE(purchase::PositionCellEditable(p, QStringLiteral("LMenge"), false));
  EXPECT_TRUE(purchase::PositionCellEditable(p, QStringLiteral("LMenge"), true));

  // Colours: taken over green, own red, finished grey.
  EXPECT_EQ(purchase::PositionRowColour(p, 0), 0xCCFFCCu);
  p.PosArt = QStringLiteral("m");
  EXPECT_EQ(purchase::PositionRowColour(p, 1), 0xFFEEEEu);
  // The position is still an own one, so grey for finished takes precedence over red for own.
  p.BuchMenge = p.BMenge;
  EXPECT_EQ(purchase::PositionRowColour(p, 1), 0xD6D6D6u);
  EXPECT_TRUE(
      purchase::DeliveryTipText(p).contains(QStringLiteral(" Bestellmenge   :       3,00 ")));
}

}  // namespace
