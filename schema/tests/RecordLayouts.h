// The record layouts of the project, chain, companion and address files as their descriptions
// give them: one builder call per row of a layout table, offsets and sizes as printed there.
// The layout tests build their expected record images from these, never from the schema files,
// so that a schema line that strays from its description shows.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace records_test {

// The stored forms of the descriptions: string, lstring, integer, logical, real48, float, note.
enum class Kind { S, LS, I, B, R, D, N };
using enum Kind;

// An aggregate whose member order matters: F and the groups passed to Repeat fill it by position
// as name, kind, offset, size.
struct LayoutField {
  std::string name;
  Kind kind;
  // Counts from the start of the record. In a group handed to Repeat it counts from the start of
  // the group, until Repeat turns it into a record offset.
  int offset;
  int size;
};

// Collects rows through chained calls. The helpers for runs, numbered names, grids and groups all
// end in F, so a layout is in the end a flat list of single fields. The chain hands on a reference
// to the same object; a function that starts from a temporary Layout() must therefore return by
// value, so that the rows are copied out before the temporary dies.
class Layout {
 public:
  // Appends one row as given. It checks neither overlap nor gaps nor repeated names, so a mistyped
  // offset stays in the list as typed.
  Layout& F(int offset, std::string name, Kind kind, int size) {
    // The call order is offset first and the stored order is name first. Changing either one means
    // changing this line with it.
    fields.push_back({std::move(name), kind, offset, size});
    return *this;
  }
  // Fields of one type lying one after another from offset.
  Layout& Run(int offset, std::initializer_list<const char*> names, Kind kind, int size) {
    // Each name moves the offset on by one size: four names of 8 bytes from 1094 land at 1094,
    // 1102, 1110 and 1118, and the next free byte is 1126.
    for (const char* name : names) {
      F(offset, name, kind, size);
      offset += size;
    }
    return *this;
  }
  // stem1 ... stemN (digits wide with leading zeros, 0: no padding), one after another.
  Layout& Numbered(int offset, const std::string& stem, int count, int digits, Kind kind,
                   int size) {
    // Counting starts at 1, so the first field lies at offset itself. "MENGE" from 115 with 41
    // fields of 6 bytes puts MENGE01 at 115 and MENGE41 at 115 + 6 * 40 = 355; the next field
    // starts at 361.
    for (int n = 1; n <= count; ++n) {
      std::string number = std::to_string(n);
      // With two digits 7 becomes "07" and 12 stays as it is. With 0 digits the test is never
      // true, and inside the branch the unsigned difference is at least 1.
      if (int(number.size()) < digits) number.insert(0, size_t(digits) - number.size(), '0');
      F(offset + size * (n - 1), stem + number, kind, size);
    }
    return *this;
  }
  // The real48 grid of cost kind k and level e: stem + k + sep + e at
  // offset + 6·(levels·(k−1) + e−1).
  Layout& Grid(int offset, const std::string& stem, int kinds, int levels, const char* sep = "") {
    // The level runs fastest, so all levels of one kind lie side by side. "MULTIPL" from 636 with
    // 7 kinds and 3 levels puts MULTIPL11 at 636, MULTIPL12 at 642, MULTIPL21 at 654 and MULTIPL73
    // at 636 + 6 * (3 * 6 + 2) = 756. Without a separator names stay distinct while the level has
    // one digit: NETTO101 is kind 10, level 1.
    for (int k = 1; k <= kinds; ++k)
      for (int e = 1; e <= levels; ++e)
        F(offset + 6 * (levels * (k - 1) + e - 1),
          stem + std::to_string(k) + sep + std::to_string(e), R, 6);
    return *this;
  }
  // A group repeated count times at offset + stride·(n−1); "#" in a name stands for n, the
  // group's offsets count from the group's start.
  Layout& Repeat(int offset, int stride, int count, std::initializer_list<LayoutField> group) {
    // Writes whole groups one after another, not all copies of one field together. In the project
    // record BWV3_Wert lies at 1720 + 29 * 2 + 22 = 1800.
    for (int n = 1; n <= count; ++n)
      for (const LayoutField& g : group) {
        std::string name = g.name;
        // Replaces the first "#" only. Each name in a group must hold one: without it find returns
        // npos and replace throws std::out_of_range. A digit after the mark stays, so "FILLER_#2"
        // becomes FILLER_32 in the third group.
        name.replace(name.find('#'), 1, std::to_string(n));
        F(offset + stride * (n - 1) + g.offset, name, g.kind, g.size);
      }
    return *this;
  }

  // Holds the rows in the order of the calls, which need not be the order of the offsets:
  // PartsList526 adds a field from the middle of the record last.
  std::vector<LayoutField> fields;
};

// The project record, 2018 bytes.
inline Layout ProjectRecord() {
  // The rows leave no gap: each starts where the one before ends, up to 2017 + 1 = 2018. The four
  // grids take 7 * 3 * 6 = 126 bytes each and lead from 636 to 1140, the four BWV groups take 29
  // bytes each and lead from 1720 to 1836, and the 15 sums end at 1926. When a size changes, every
  // later offset has to move with it.
  return Layout()
      .F(0, "KONTO", LS, 16)
      .F(16, "KEY", LS, 11)
      .F(27, "RECHNNR", LS, 11)
      .F(38, "ANGEBOTSNR", LS, 11)
      .F(49, "AUFTRAGSNR", LS, 11)
      .F(60, "DELDATUM", LS, 8)
      .F(68, "BEZEICHN", LS, 31)
      .F(99, "DATUM", LS, 11)
      .F(110, "ANREDE", LS, 31)
      .F(141, "BRANCHE", LS, 31)
      .F(172, "POSTFACH", LS, 31)
      .F(203, "STRASSE", LS, 31)
      .F(234, "ORT", LS, 31)
      .F(265, "U_ZCHN", LS, 16)
      .F(281, "I_ZCHN", LS, 16)
      .F(297, "BETR1", LS, 51)
      .F(348, "BETR2", LS, 51)
      .F(399, "BETR3", LS, 51)
      .F(450, "BETR4", LS, 51)
      .F(501, "BETR5", LS, 51)
      .F(552, "TEXTNAME1", LS, 9)
      .F(561, "TEXTNAME2", LS, 9)
      .F(570, "MITTELLOHN", R, 6)
      .F(576, "ANGEBLOHN1", R, 6)
      .F(582, "ANGEBLOHN2", R, 6)
      .F(588, "ANGEBLOHN3", R, 6)
      .F(594, "ZEIT1", R, 6)
      .F(600, "ZEIT2", R, 6)
      .F(606, "ZEIT3", R, 6)
      .F(612, "AUFWBRUTTO", R, 6)
      .F(618, "AUFWNETTO", R, 6)
      .F(624, "AUFWZEIT", R, 6)
      .F(630, "PROZBRUTTO", R, 6)
      .Grid(636, "MULTIPL", 7, 3)
      .Grid(762, "BRUTTO", 7, 3)
      .Grid(888, "NETTO", 7, 3)
      .Grid(1014, "FAKTOR", 7, 3)
      .F(1140, "FESTGR1", I, 2)
      .F(1142, "FESTGR2", I, 2)
      .F(1144, "FESTGR3", I, 2)
      .F(1146, "Ausgeschrieben", I, 1)
      .F(1147, "AufmassMobil", I, 1)
      .F(1148, "GAEB_mitPunkt", I, 1)
      .F(1149, "ShowExpImp", I, 1)
      .F(1150, "KALKON1", B, 1)
      .F(1151, "KALKON2", B, 1)
      .F(1152, "KALKON3", B, 1)
      .F(1153, "FESTON1", B, 1)
      .F(1154, "FESTON2", B, 1)
      .F(1155, "FESTON3", B, 1)
      .F(1156, "DRSTAT", I, 2)
      .F(1158, "TRECHNR", I, 2)
      .F(1160, "GRRABATT1", R, 6)
      .F(1166, "GRRABATT2", R, 6)
      .F(1172, "GRRABATT3", R, 6)
      .F(1178, "GRRABATT4", R, 6)
      .F(1184, "GRRABATT5", R, 6)
      .F(1190, "SICHERHEIT", R, 6)
      .F(1196, "MWST", R, 6)
      .F(1202, "GRRABATTDM", R, 6)
      .F(1208, "SH_BR_NE", I, 1)
      .F(1209, "LIEFNR", LS, 9)
      .F(1218, "TEILMASS", B, 1)
      .F(1219, "AUFEBENE", I, 2)
      .F(1221, "BuchungsKZ", I, 1)
      .F(1222, "GEMKOSTEN", R, 6)
      .F(1228, "GEMKOSTENDM", R, 6)
      .F(1234, "SORTMERK", I, 1)
      .F(1235, "LOESCHMERK", B, 1)
      .F(1236, "VERTRETER", LS, 11)
      .F(1247, "BESTELLDRK", I, 1)
      .F(1248, "VOB_RECHN", B, 1)
      .F(1249, "SCHLUSSRECHN", B, 1)
      .F(1250, "BAUSTELLE", LS, 21)
      .F(1271, "BAUHERR", LS, 21)
      .F(1292, "ARCHITEKT", LS, 21)
      .F(1313, "BORT", LS, 21)
      .F(1334, "BSTRASSE", LS, 21)
      .F(1355, "BTEL", LS, 16)
      .F(1371, "ATEL", LS, 16)
      .F(1387, "UTEL", LS, 16)
      .F(1403, "ANFAHRT", R, 6)
      .F(1409, "AUSLOESUNG", R, 6)
      .F(1415, "BAUBEGIN", LS, 9)
      .F(1424, "TERMIN", LS, 9)
      .F(1433, "FAELLIG", LS, 9)
      .F(1442, "BEMERKUNG", LS, 41)
      .F(1483, "BUCHUNGKZ", I, 1)
      .F(1484, "BESTELLSUMME", R, 6)
      .F(1490, "ERSTEPOS", I, 4)
      .F(1494, "KENNZ", S, 1)
      .F(1495, "KUNDENKEY", LS, 31)
      .F(1526, "REC_NR", I, 1)
      .F(1527, "lfdLIEF_NR", I, 1)
      .Numbered(1528, "KLIMAWERT", 11, 2, I, 2)
      .F(1550, "GAEBLOSPUNKT", LS, 9)
      .F(1559, "FAELLIG_TAGE", I, 1)
      .F(1560, "REC_KOPIE", I, 1)
      .F(1561, "AUFTRAG_UBER", B, 1)
      .F(1562, "GUTSCHRNR", LS, 11)
      .F(1573, "KOSTENSTELLE", I, 4)
      .F(1577, "ADR_KZ", S, 1)
      .F(1578, "NACHKLK", B, 1)
      .F(1579, "GAEB_OS", LS, 10)
      .F(1589, "AUSGELAGERT", B, 1)
      .F(1590, "TR_BRUTTO", R, 6)
      .F(1596, "TR_NETTO", R, 6)
      .F(1602, "TR_ZEIT", R, 6)
      .F(1608, "ANLTYPE", LS, 31)
      .F(1639, "OBJ_GROESSE", I, 2)
      .F(1641, "STORTANLVTR", LS, 11)
      .F(1652, "LETZTENR", I, 4)
      .F(1656, "MASSENART", I, 1)
      .F(1657, "WARTFORM", LS, 9)
      .F(1666, "STUFE", I, 1)
      .F(1667, "KUPFERWERT", R, 6)
      .F(1673, "PERVERBUCHT", B, 1)
      .F(1674, "BESTELLFORM", I, 1)
      .F(1675, "SkontoMerk", I, 4)
      .F(1679, "RUECKFORMDummy", LS, 8)
      .F(1687, "NrManuell", B, 1)
      .F(1688, "BuergWert", R, 6)
      .F(1694, "BuergProz", R, 6)
      .F(1700, "BuergVonDate", D, 8)
      .F(1708, "BuergBisDate", D, 8)
      .F(1716, "NurEineMwSt", B, 1)
      .F(1717, "W_DBType", I, 1)
      .F(1718, "W_Agb", I, 1)
      .F(1719, "EURO_JN", B, 1)
      .Repeat(1720, 29, 4,
              {{"BWV#_Bez", LS, 0, 21},
               {"BWV#_ProzJN", B, 21, 1},
               {"BWV#_Wert", R, 22, 6},
               {"BWV#_VomBrutto", B, 28, 1}})
      .Numbered(1836, "Summe", 15, 2, R, 6)
      .F(1926, "ErloesKto", I, 4)
      .F(1930, "RechDate", D, 8)
      .F(1938, "AngDate", D, 8)
      .F(1946, "AuftrDate", D, 8)
      .F(1954, "GutschrDate", D, 8)
      .F(1962, "CU_Wert", R, 6)
      .F(1968, "CU_Gewicht", R, 6)
      .F(1974, "PosAbstand", I, 1)
      .F(1975, "MontageDate", D, 8)
      .F(1983, "Kostentraeger", I, 4)
      .F(1987, "Statistik", B, 1)
      .F(1988, "MwSt7", R, 6)
      .F(1994, "AufWNetto7", R, 6)
      .F(2000, "AufWMwSt7", R, 6)
      .F(2006, "AufWBrutto7", R, 6)
      .F(2012, "Netto_vor0104", I, 1)
      .F(2013, "RecAnsch", I, 4)
      .F(2017, "Dummy", S, 1);
}

// The 115 bytes every view of the chain file shares.
inline Layout ChainHead() {
  // The last row ends at 88 + 27 = 115, the offset at which each view built on this head goes on.
  // These views add their own rows to the Layout returned here, so a change in this list reaches
  // all of them.
  return Layout()
      .F(0, "KZ", S, 1)
      .F(1, "VOR", I, 4)
      .F(5, "SELBST", I, 4)
      .F(9, "NAECHST", I, 4)
      .F(13, "KOMMNR", LS, 11)
      .F(24, "LOSNR", LS, 3)
      .F(27, "TITELNR", LS, 11)
      .F(38, "POSNR", LS, 11)
      .F(49, "KENNUNG", S, 1)
      .F(50, "ART", I, 1)
      .F(51, "POS_KONTO", LS, 16)
      .F(67, "GRUPPE", LS, 11)
      .F(78, "TDATUM", I, 4)
      .F(82, "DUMMY1", I, 1)
      .F(83, "DUMMY2", I, 1)
      .F(84, "DUMMY3", I, 1)
      .F(85, "DUMMY4", I, 1)
      .F(86, "DUMMY5", I, 1)
      .F(87, "DUMMY6", I, 1)
      .F(88, "TGL_KONTO", LS, 27);
}

// Position records.
inline Layout PositionRecord() {
  // Continues the shared head without a gap and ends at 1492 + 6 = 1498 bytes, the same length as
  // the lot, title, invoice and text views. The NETTO grid has 10 kinds and takes 180 bytes, from
  // 461 to 641; ZEIT and FAKTOR have 5 kinds and take 90 bytes each, up to 821.
  return ChainHead()
      .Numbered(115, "MENGE", 41, 2, R, 6)
      .F(361, "POSBEZ1", LS, 41)
      .F(402, "POSBEZ2", LS, 41)
      .F(443, "EM", LS, 6)
      .F(449, "EPREIS", R, 6)
      .F(455, "GESAMT", R, 6)
      .Grid(461, "NETTO", 10, 3)
      .Grid(641, "ZEIT", 5, 3)
      .Grid(731, "FAKTOR", 5, 3)
      .F(821, "KALKON1", B, 1)
      .F(822, "KALKON2", B, 1)
      .F(823, "KALKON3", B, 1)
      .F(824, "FESTON1", B, 1)
      .F(825, "FESTON2", B, 1)
      .F(826, "FESTON3", B, 1)
      .F(827, "FESTGR1", I, 1)
      .F(828, "FESTGR2", I, 1)
      .F(829, "FESTGR3", I, 1)
      .F(830, "VKON1", B, 1)
      .F(831, "VKON2", B, 1)
      .F(832, "VKON3", B, 1)
      .F(833, "PREIS1", R, 6)
      .F(839, "PREIS2", R, 6)
      .F(845, "PREIS3", R, 6)
      .F(851, "STDLOHN1", R, 6)
      .F(857, "STDLOHN2", R, 6)
      .F(863, "STDLOHN3", R, 6)
      .F(869, "PREISEINH", R, 6)
      .F(875, "MENGENEINHEIT", R, 6)
      .F(881, "RECEINHEIT", R, 6)
      .F(887, "VP_KOMMNR", LS, 11)
      .F(898, "VP_LOSNR", LS, 3)
      .F(901, "VP_TITELNR", LS, 11)
      .F(912, "VP_POSNR", LS, 11)
      .F(923, "VP_KENNUNG", S, 1)
      .F(924, "BP_KOMMNR", LS, 11)
      .F(935, "BP_LOSNR", LS, 3)
      .F(938, "BP_TITELNR", LS, 11)
      .F(949, "BP_POSNR", LS, 11)
      .F(960, "BP_KENNUNG", S, 1)
      .F(961, "VON_BIS_ART", S, 1)
      .F(962, "VON_BIS_KZ", S, 1)
      .F(963, "AUSSCHREIB", LS, 11)
      .F(974, "STATLMFGS", I, 1)
      .F(975, "STATDR", I, 1)
      .F(976, "STATM", I, 1)
      .F(977, "STATB", I, 2)
      .F(979, "NACHTRAG", B, 1)
      .F(980, "MITPUNKT", R, 6)
      .F(986, "MWST", I, 1)
      .F(987, "WERKSTOFF_ZU1", R, 6)
      .F(993, "WERKSTOFF_ZU2", R, 6)
      .F(999, "WERKSTOFF_ZU3", R, 6)
      .F(1005, "WERKSTOFF_ZU4", R, 6)
      .F(1011, "MATLAGERNR", LS, 11)
      .F(1022, "TGP_PERKONTO", LS, 11)
      .F(1033, "AKKORD_T_ART", I, 1)
      .F(1034, "AKKORD_PREIS", R, 6)
      .F(1040, "UNTERPOSNR", I, 4)
      .F(1044, "UNTERPOS", I, 1)
      .F(1045, "KONTOVLA", LS, 16)
      .F(1061, "BEZVLA", LS, 41)
      .F(1102, "LIEFERNR", LS, 11)
      .F(1113, "RTF_Text", S, 200)
      .F(1313, "isTXT", I, 2)
      .F(1315, "isPMA", I, 2)
      .F(1317, "isMAS", I, 2)
      .F(1319, "isRTF", I, 2)
      .Numbered(1321, "SD", 20, 2, R, 6)
      .F(1441, "StatAnz", S, 10)
      .F(1451, "ID", I, 2)
      .F(1453, "Parent", I, 2)
      .F(1455, "Ausgeschrieben", I, 1)
      .F(1456, "D2", S, 31)
      .F(1487, "AusNrID", I, 4)
      .F(1491, "AufmassMobil", I, 1)
      .F(1492, "Filler", S, 6);
}

// Lot records.
inline Layout LotRecord() {
  // The grid leads from 133 to 313. The space behind the last designation is covered by four
  // fields of 200 bytes from 520 and one of 178 from 1320, which brings the view to 1498 bytes.
  // The numbered names carry no padding: dd1 to dd4, then dd5 on a row of its own because its size
  // differs.
  return ChainHead()
      .F(115, "L_STDLOHN1", R, 6)
      .F(121, "L_STDLOHN2", R, 6)
      .F(127, "L_STDLOHN3", R, 6)
      .Grid(133, "L_MULTIPL", 10, 3)
      .F(313, "L_STATUS_N_U", I, 1)
      .F(314, "L_DRUCK", B, 1)
      .F(315, "L_BEZ1", LS, 41)
      .F(356, "L_BEZ2", LS, 41)
      .F(397, "L_BEZ3", LS, 41)
      .F(438, "L_BEZ4", LS, 41)
      .F(479, "L_BEZ5", LS, 41)
      .Numbered(520, "dd", 4, 0, S, 200)
      .F(1320, "dd5", S, 178);
}

// Title records.
inline Layout TitleRecord() {
  // The fields in use end at 444. From there dd1 to dd6 fill the record up to 1441 + 57 = 1498;
  // the first and last have sizes of their own, so each is given its own row.
  return ChainHead()
      .F(115, "T_BEZ1", LS, 51)
      .F(166, "T_BEZ2", LS, 51)
      .F(217, "T_STDLOHN1", R, 6)
      .F(223, "T_STDLOHN2", R, 6)
      .F(229, "T_STDLOHN3", R, 6)
      .F(235, "T_AUFAB1", R, 6)
      .F(241, "T_AUFAB2", R, 6)
      .F(247, "T_AUFAB3", R, 6)
      .Grid(253, "T_MULTIPL", 10, 3)
      .F(433, "T_KALKON1", B, 1)
      .F(434, "T_KALKON2", B, 1)
      .F(435, "T_KALKON3", B, 1)
      .F(436, "T_FESTON1", B, 1)
      .F(437, "T_FESTON2", B, 1)
      .F(438, "T_FESTON3", B, 1)
      .F(439, "T_STATUS", I, 1)
      .F(440, "T_NTDRUCK", B, 1)
      .F(441, "T_AufAbProz1", B, 1)
      .F(442, "T_AufAbProz2", B, 1)
      .F(443, "T_AufAbProz3", B, 1)
      .F(444, "dd1", S, 197)
      .F(641, "dd2", S, 200)
      .F(841, "dd3", S, 200)
      .F(1041, "dd4", S, 200)
      .F(1241, "dd5", S, 200)
      .F(1441, "dd6", S, 57);
}

// Invoice lines.
inline Layout InvoiceLine() {
  // The single amounts come in fives: EINZELBTR from 308, EINZELMWSTPRO from 338 and E_MWST_B from
  // 368, 30 bytes each, ending at 398. Five fields zd01 to zd05 of 200 bytes then start at 404,
  // and zd06 closes the view at 1404 + 94 = 1498.
  return ChainHead()
      .F(115, "RECHNNR", LS, 11)
      .F(126, "TEILBETRAG", R, 6)
      .F(132, "MWSTPRO", R, 6)
      .F(138, "MWSTBETRAG", R, 6)
      .F(144, "SICHPRO", R, 6)
      .F(150, "SICHERHEIT", R, 6)
      .F(156, "RABPRO", R, 6)
      .F(162, "RABATT", R, 6)
      .F(168, "REDATUM", LS, 9)
      .F(177, "ZAHLRECH", R, 6)
      .F(183, "ZAHLRAB", R, 6)
      .F(189, "ZAHLNETTO", R, 6)
      .F(195, "ZAHLMWST", R, 6)
      .F(201, "ZAHLBRUTTO", R, 6)
      .F(207, "ZAHLSICH", R, 6)
      .F(213, "ZAHLBETRAG", R, 6)
      .F(219, "SKONTOPROZ", R, 6)
      .F(225, "SKONTOBTR", R, 6)
      .F(231, "ZAHLDATUM", LS, 9)
      .F(240, "BEMERKUNG", LS, 41)
      .F(281, "VERBUCHT", B, 1)
      .F(282, "R_ART", S, 1)
      .F(283, "RABART", S, 1)
      .F(284, "RABLPROZ", R, 6)
      .F(290, "RABMPROZ", R, 6)
      .F(296, "RABLZAHL", R, 6)
      .F(302, "RABMZAHL", R, 6)
      .F(308, "EINZELBTR1", R, 6)
      .F(314, "EINZELBTR2", R, 6)
      .F(320, "EINZELBTR3", R, 6)
      .F(326, "EINZELBTR4", R, 6)
      .F(332, "EINZELBTR5", R, 6)
      .F(338, "EINZELMWSTPRO1", R, 6)
      .F(344, "EINZELMWSTPRO2", R, 6)
      .F(350, "EINZELMWSTPRO3", R, 6)
      .F(356, "EINZELMWSTPRO4", R, 6)
      .F(362, "EINZELMWSTPRO5", R, 6)
      .F(368, "E_MWST_B1", R, 6)
      .F(374, "E_MWST_B2", R, 6)
      .F(380, "E_MWST_B3", R, 6)
      .F(386, "E_MWST_B4", R, 6)
      .F(392, "E_MWST_B5", R, 6)
      .F(398, "GESNETTOBTR", R, 6)
      .Numbered(404, "zd", 5, 2, S, 200)
      .F(1404, "zd06", S, 94);
}

// The text view, down-payment markers among them.
inline Layout TextRecord() {
  // Ten lines of 81 bytes fill 115 to 925. FILLER_A then bridges the 38 bytes up to 963, so that
  // the TXP_ fields lie at the same offsets as AUSSCHREIB to NACHTRAG in the position record:
  // TXP_STATB and STATB are both at 977. Shifting a row before 963 would break that match.
  return ChainHead()
      .Numbered(115, "LINE", 10, 2, LS, 81)
      .F(925, "FILLER_A", S, 38)
      .F(963, "TXP_AUSSCHREIB", LS, 11)
      .F(974, "TXP_STATLMFGS", I, 1)
      .F(975, "TXP_STATDR", I, 1)
      .F(976, "TXP_STATM", I, 1)
      .F(977, "TXP_STATB", I, 2)
      .F(979, "TXP_NACHTRAG", B, 1)
      .F(980, "FILLER_B", S, 26)
      .F(1006, "GUELTIGEANZAHL", I, 1)
      .F(1007, "Pic_Top", I, 2)
      .F(1009, "Pic_Left", I, 2)
      .F(1011, "Pic_Width", I, 2)
      .F(1013, "Pic_Hight", I, 2)
      .F(1015, "Wert", R, 6)
      .F(1021, "RechnNr", S, 10)
      .F(1031, "TRechnNr", I, 2)
      .F(1033, "dd1", S, 174)
      .F(1207, "dd2", S, 200)
      .F(1407, "dd3", S, 91);
}

// Parts lists, 521 bytes.
inline Layout PartsList() {
  // Opens like the chain head but without its leading KZ byte, so each field up to Dummy6 lies one
  // byte lower than its counterpart there: VOR at 0 and not 1, Tdatum at 77 and not 78. The Preis
  // grid uses "_" between kind and level, which gives Preis1_1 at 209 and Preis5_3 at 293.
  // PartsList526 is derived from this list and depends on its offsets and on the Filler names.
  return Layout()
      .F(0, "VOR", I, 4)
      .F(4, "Selbst", I, 4)
      .F(8, "Naechst", I, 4)
      .F(12, "KommNr", LS, 11)
      .F(23, "Losnr", LS, 3)
      .F(26, "Titel", LS, 11)
      .F(37, "PosNR", LS, 11)
      .F(48, "kennung", S, 1)
      .F(49, "Art", I, 1)
      .F(50, "Pos_konto", LS, 16)
      .F(66, "Gruppe", LS, 11)
      .F(77, "Tdatum", I, 4)
      .Numbered(81, "Dummy", 6, 0, S, 1)
      .F(87, "Konto", LS, 16)
      .F(103, "Art1", S, 1)
      .F(104, "Ref_Nr", LS, 16)
      .F(120, "Bez1", LS, 41)
      .F(161, "Bez2", LS, 41)
      .F(202, "Einheit", LS, 6)
      .F(208, "Mwst", I, 1)
      .Grid(209, "Preis", 5, 3, "_")
      .Numbered(299, "Frachtm_", 3, 0, I, 2)
      .Numbered(305, "Zeit", 3, 0, R, 6)
      .Numbered(323, "Lief", 3, 0, LS, 11)
      .Numbered(356, "Menge", 3, 0, R, 6)
      .Numbered(374, "Fakt", 3, 0, R, 6)
      .F(392, "Festmenge", B, 1)
      .Repeat(393, 19, 4,
              {{"Ws_Art_#", S, 0, 1},
               {"Ws_Basis_#", R, 1, 6},
               {"Ws_Pr_einh_#", R, 7, 6},
               {"Ws_Gewicht_#", R, 13, 6}})
      .F(469, "LagerKey", LS, 26)
      .F(495, "Gebucht", B, 1)
      .F(496, "MatLagerNr", LS, 11)
      .F(507, "Akkord_T_Art", I, 1)
      .F(508, "Preisart", S, 1)
      .F(509, "Ohne_Kalk", B, 1)
      .F(510, "Akkordpreis", R, 6)
      .Numbered(516, "Filler", 5, 0, S, 1);
}

// Plain long texts, 1012 bytes.
inline Layout PlainText() {
  // Shares the offsets of the parts list up to 87, but Art is a string here and an integer there.
  // The eleven lines take 11 * 81 = 891 bytes, from 87 to 978, and Filler ends the record at 990 +
  // 22 = 1012.
  return Layout()
      .F(0, "VOR", I, 4)
      .F(4, "Selbst", I, 4)
      .F(8, "Naechst", I, 4)
      .F(12, "KommNr", LS, 11)
      .F(23, "Losnr", LS, 3)
      .F(26, "Titel", LS, 11)
      .F(37, "PosNR", LS, 11)
      .F(48, "kennung", S, 1)
      .F(49, "Art", S, 1)
      .F(50, "Pos_konto", LS, 16)
      .F(66, "Gruppe", LS, 11)
      .F(77, "Tdatum", I, 4)
      .F(81, "Dummy1", S, 1)
      .F(82, "Dummy2", S, 1)
      .F(83, "Dummy3", S, 1)
      .F(84, "Dummy4", S, 1)
      .F(85, "Dummy5", S, 1)
      .F(86, "Dummy6", S, 1)
      .Numbered(87, "Line", 11, 0, LS, 81)
      .F(978, "GueltigeAnzahl", I, 1)
      .F(979, "LieferNr", LS, 11)
      .F(990, "Filler", S, 22);
}

// RTF long texts: 144 fixed bytes, the note behind them.
inline Layout RtfText() {
  // T_Len lies at 142 and ends at 144, exactly where Text begins, which is the position a schema
  // needs for length=. The 3900 of the note is not part of the fixed length: the largest end among
  // the other fields is 144.
  return Layout()
      .F(0, "VOR", I, 4)
      .F(4, "Selbst", I, 4)
      .F(8, "Naechst", I, 4)
      .F(12, "KommNr", LS, 11)
      .F(23, "Losnr", LS, 3)
      .F(26, "TitelNr", LS, 11)
      .F(37, "PosNr", LS, 11)
      .F(48, "kennung", S, 1)
      .F(49, "Art", S, 1)
      .F(50, "Pos_konto", LS, 16)
      .F(66, "Gruppe", LS, 11)
      .F(77, "TDatum", I, 4)
      .F(81, "LierantenNr", LS, 11)
      .F(92, "Dummy", S, 50)
      .F(142, "T_Len", I, 2)
      .F(144, "Text", N, 3900);
}

// Measurement lines, 498 bytes.
inline Layout Measurement() {
  // Each of the six groups is 61 + 6 + 5 * 1 = 72 bytes long, so the stride leaves no gap and the
  // groups cover 61 to 493. POSERG_2, for example, lies at 61 + 72 + 61 = 194. The closing FILLER1
  // to FILLER5 differ by the missing underscore from the group's FILLER_11 to FILLER_62.
  return Layout()
      .F(0, "KOMMNR", LS, 11)
      .F(11, "LOSNR", LS, 3)
      .F(14, "TITELNR", LS, 11)
      .F(25, "POSNR", LS, 11)
      .F(36, "K_KENNUNG", S, 1)
      .F(37, "AUFMKEY", I, 4)
      .F(41, "KENNUNG", S, 1)
      .F(42, "KONTO", LS, 16)
      .F(58, "LFDNR", I, 2)
      .F(60, "ST_FORM", B, 1)
      .Repeat(61, 72, 6,
              {{"POSBER_#", LS, 0, 61},
               {"POSERG_#", R, 61, 6},
               {"TNR_#", I, 67, 1},
               {"OKLAMMER_#", B, 68, 1},
               {"ZW_SUMME_#", I, 69, 1},
               {"FILLER_#1", I, 70, 1},
               {"FILLER_#2", I, 71, 1}})
      .Numbered(493, "FILLER", 5, 0, I, 1);
}

// Payment terms, 117 bytes.
inline Layout PaymentTerms() {
  // The account and number fields are plain strings here: Konto has 15 bytes, where the project
  // record gives its lstring KONTO 16. SkontoProz is an 8-byte float and not a real48. The rows
  // join up and end at 39 + 78 = 117.
  return Layout()
      .F(0, "KommNr", S, 10)
      .F(10, "TRNummer", I, 2)
      .F(12, "Konto", S, 15)
      .F(27, "SkontoProz", D, 8)
      .F(35, "SkontoTage", I, 2)
      .F(37, "FaelligTage", I, 2)
      .F(39, "SkontoText", S, 78);
}

// The 742 bytes that customers ("D"), suppliers ("K") and staff ("P") share; the supplier and
// staff layouts spell a few names their own way.
inline Layout AddressHead(char kind) {
  // Expects 'D', 'K' or 'P'. Any other letter is not refused: it sets none of the three flags, and
  // each choice below then takes its second value.
  const bool customer = kind == 'D', supplier = kind == 'K', staff = kind == 'P';
  // Offsets and sizes are the same for all three letters up to 713; only spellings and some kinds
  // depend on the letter. Delmerk1 to Delmerk4 are logical for staff and strings otherwise, and
  // the field at 696 is a string for suppliers and an integer otherwise. The names must stay as
  // each description spells them, so they cannot be merged into one.
  Layout head = Layout()
                    .F(0, "Konto", LS, 11)
                    .F(11, supplier ? "key" : "Key", LS, 31)
                    .F(42, "Bezeichn", LS, 31)
                    .F(73, "Gruppe", LS, 11)
                    .F(84, "Strasse", LS, 31)
                    .F(115, "Ort", LS, 31)
                    .F(146, "Anrede", LS, 31)
                    .F(177, "Branche", LS, 31)
                    .F(208, "Postfach", LS, 31)
                    .F(239, "Telefon", LS, 21)
                    .F(260, "Telex", LS, 33)
                    .F(293, "Telefax", LS, 21)
                    .F(314, supplier ? "Btx" : "BTX", LS, 21)
                    .F(335, "Ansprech", LS, 31)
                    .F(366, "Telefon1", LS, 21)
                    .F(387, "Bank", LS, 21)
                    .F(408, "KontoNr", LS, 16)
                    .F(424, "Blz", LS, 11)
                    .F(435, "Limit", R, 6)
                    .Numbered(441, "Delmerk", 4, 0, staff ? B : S, 1)
                    .F(445, staff ? "KredKdnr" : "KredKdNr", R, 6)
                    .F(451, "Diverse", S, 1)
                    .F(452, "Faellig", I, 1)
                    .F(453, "Bemerkung", LS, 66)
                    .F(519, "Bemerkung1", LS, 66)
                    .F(585, "Anlage", LS, 9)
                    .F(594, "GebDatum", LS, 9)
                    .F(603, "Land", LS, 31)
                    .F(634, "Partner2", LS, 21)
                    .Numbered(655, "Kennung", 4, 0, S, 1)
                    .F(659, "Apparat1", LS, 5)
                    .F(664, supplier ? "Apperat2" : "Apparat2", LS, 5)
                    .F(669, "Kostenstelle", I, 4)
                    .F(673, "Extension", I, 1)
                    .F(674, supplier ? "Rec_kopie" : "Rec_Kopie", I, 1)
                    .F(675, customer ? "AutoTelefon" : "Autotelefon", LS, 21)
                    .F(696, customer ? "Pers_Anrede" : "Pers_anrede", supplier ? S : I, 1)
                    .F(697, "ILN_Nr", LS, 14)
                    .F(711, "ADRWaehrung", I, 1)
                    .F(712, "EuroKonv", I, 1);
  // Customers have the 28 bytes from 713 split into 11 for BIC and 17 behind it; the others have
  // them as one filler. Both ways end at 741. Suppliers and staff carry a BIC field too, but in
  // their own part of the record.
  if (customer)
    head.F(713, "BIC", S, 11).F(724, "Filert1", S, 17);
  else
    head.F(713, "FilerT1", S, 28);
  // The one byte at 741 closes the head, so the three records built on it all go on at 742. F
  // returns a reference to head, and the return by value copies it.
  return head.F(741, "KZ", S, 1);
}

// Customers.
inline Layout CustomerRecord() {
  // The monthly figures for the year before are numbered only up to 11, because the twelfth is
  // spelled UmSatzVjMo12 and has its own row at 830 + 6 * 11 = 896. The rows join up to 1440 + 2 =
  // 1442 bytes, the length that the supplier and staff records reach as well.
  return AddressHead('D')
      .F(742, "Prgruppe", I, 2)
      .F(744, "Mwst", I, 2)
      .F(746, "Umsatz", R, 6)
      .Numbered(752, "Umsatzmo", 12, 0, R, 6)
      .F(824, "UmsatzVJ", R, 6)
      .Numbered(830, "UmsatzVjMo", 11, 0, R, 6)
      .F(896, "UmSatzVjMo12", R, 6)
      .F(902, "Zahlung", LS, 5)
      .Numbered(907, "Rabatt", 5, 0, R, 6)
      .F(937, "LtzRechn", LS, 9)
      .F(946, "LtzZlg", LS, 9)
      .F(955, "Saldo", R, 6)
      .F(961, "Ust_ID", LS, 16)
      .F(977, "VertreterName", LS, 26)
      .F(1003, "Vertreter", I, 4)
      .F(1007, "Gruppe1Name", LS, 26)
      .Run(1033, {"Gruppe1", "Gruppe2"}, I, 4)
      .F(1041, "T_Hinweis", B, 1)
      .F(1042, "PreisGruppe_Hw", I, 1)
      .Run(1043, {"DRabatt1", "DRabatt2"}, R, 6)
      .F(1055, "Rabattstaffel", I, 4)
      .Run(1059, {"Sammelfaktura", "Lieferstop", "UPSZone"}, S, 1)
      .F(1062, "DebKonto", I, 4)
      .Run(1066, {"SofortBon", "JahresBon"}, R, 6)
      .F(1078, "Zahlungsbed", I, 4)
      .F(1082, "UnsLieferantNr", LS, 12)
      .Run(1094, {"Stat1Art", "Stat1Station", "Frankatur", "Versandart"}, LS, 8)
      .F(1126, "Kreditlimit", R, 6)
      .Run(1132, {"Einzugserm", "VIPCode", "Abbuchung"}, S, 1)
      .F(1135, "LieferstopDatum", LS, 9)
      .F(1144, "DV_AenderungsKZ", I, 2)
      .F(1146, "BelegAnzahl", LS, 7)
      .F(1153, "LandNr", LS, 8)
      .F(1161, "Interner_Hinweis", LS, 31)
      .F(1192, "KundenStdLohn", R, 6)
      .F(1198, "Gruppe3", I, 4)
      .F(1202, "Gruppe3Name", LS, 26)
      .Run(1228, {"Stat2Art", "Stat2Station"}, LS, 8)
      .F(1244, "SammelrgZeit", LS, 7)
      .F(1251, "SammelrgKennz", S, 1)
      .Run(1252, {"RgWaehNr", "RgSprachNr", "PreislisteNr"}, I, 4)
      .F(1264, "Gruppe_Name", LS, 26)
      .F(1290, "Zuschlag1", LS, 11)
      .F(1301, "Druckvarianten", LS, 7)
      .Run(1308, {"Filler1", "AbwLieferAd", "AbwRechaAd"}, LS, 8)
      .F(1332, "I_Hinweis", B, 1)
      .F(1333, "URL", LS, 31)
      .F(1364, "EMail", LS, 31)
      .F(1395, "GruppeKat", LS, 11)
      .F(1406, "IBAN", S, 34)
      .F(1440, "DFillerx", S, 2);
}

// Suppliers.
inline Layout SupplierRecord() {
  // KreumsM1 to KreumsM12 can be numbered from one stem, while the twelve fields from 988 are
  // listed by name because numbers 6 to 8 are spelled KerumsvJM. They end at 988 + 72 = 1060. The
  // two fillers at the end bring the record to 1311 + 131 = 1442.
  return AddressHead('K')
      .F(742, "Liefertabelle", S, 1)
      .F(743, "Zahlungsbdg", I, 4)
      .F(747, "KredKonto", I, 4)
      .F(751, "DVAenderungsKz", S, 1)
      .F(752, "UnsKuNr", LS, 16)
      .F(768, "MindestBw", R, 6)
      .F(774, "PosfPLZOrt", LS, 31)
      .F(805, "KUStIdNr", LS, 16)
      .F(821, "KLandNr", LS, 8)
      .Run(829, {"KSaldo1", "KSaldo2"}, R, 6)
      .F(841, "WaehNr", I, 4)
      .F(845, "Waehrung", LS, 8)
      .F(853, "KUst_Id", LS, 16)
      .Run(869, {"KLtzRechn", "KLtzZlg"}, LS, 9)
      .F(887, "KZahlung", LS, 5)
      .Run(892, {"KRabatt", "Rabatt1"}, R, 6)
      .F(904, "Kreums", R, 6)
      .Numbered(910, "KreumsM", 12, 0, R, 6)
      .F(982, "KreumsvJ", R, 6)
      .Run(988,
           {"KreumsvJM1", "KreumsvJM2", "KreumsvJM3", "KreumsvJM4", "KreumsvJM5", "KerumsvJM6",
            "KerumsvJM7", "KerumsvJM8", "KreumsvJM9", "KreumsvJM10", "KreumsvJM11", "KreumsvJM12"},
           R, 6)
      .F(1060, "KreKennung", S, 1)
      .F(1061, "URL", LS, 31)
      .F(1092, "MwStKz", S, 1)
      .F(1093, "EMail", S, 30)
      .F(1123, "BIC", S, 11)
      .F(1134, "IBAN", S, 34)
      .F(1168, "Kre_ID", I, 4)
      .F(1172, "Kfiller", LS, 139)
      .F(1311, "Kfiller2", S, 131);
}

// Staff.
inline Layout StaffRecord() {
  // Urlaub1 to Urlaub12 and Krank1 to Krank12 take 72 bytes each, from 798 to 870 and on to 942.
  // The fields in use end at 1078, and the two fillers of 145 and 219 bytes extend the record to
  // 1442, level with customers and suppliers.
  return AddressHead('P')
      .F(742, "Eingestellt", LS, 9)
      .F(751, "Ausgesch", LS, 9)
      .F(760, "Beruf", LS, 16)
      .F(776, "Krankenk", LS, 16)
      .F(792, "UrlaubSoll", R, 6)
      .Numbered(798, "Urlaub", 12, 0, R, 6)
      .Numbered(870, "Krank", 12, 0, R, 6)
      .F(942, "DummyI", I, 2)
      .F(944, "StdLohn", R, 6)
      .F(950, "Lohnart", LS, 6)
      .F(956, "Per_EAN", I, 1)
      .F(957, "PBildDatei", LS, 16)
      .F(973, "E-Mail", S, 50)
      .F(1023, "MArt", S, 10)
      .F(1033, "BIC", S, 11)
      .F(1044, "IBAN", S, 34)
      .F(1078, "Filler1", S, 145)
      .F(1223, "Filler2", S, 219);
}

// Extended addresses (ADL), 930 bytes.
inline Layout ExtendedAddress() {
  // All text here is stored as plain strings, so Konto has 15 bytes where the address head gives
  // its lstring Konto 11. Name1 to Name4 take 160 bytes from 16 to 176. The 4-byte Index at 926
  // ends the record at 930.
  return Layout()
      .F(0, "Konto", S, 15)
      .F(15, "KZ", S, 1)
      .Numbered(16, "Name", 4, 0, S, 40)
      .F(176, "Strasse", S, 40)
      .F(216, "Ort", S, 40)
      .F(256, "Email", S, 255)
      .F(511, "Homepage", S, 255)
      .F(766, "Telefon", S, 40)
      .F(806, "Fax", S, 40)
      .F(846, "Mobiltelefon", S, 40)
      .F(886, "Ansprechpartner", S, 40)
      .F(926, "Index", I, 4);
}

// The 526-byte parts list: W_Art at 393, every field from Ws_Art_1 on one byte further, Filler1
// five bytes long.
inline Layout PartsList526() {
  // Derived from the 521-byte list and not written out again, so a corrected row there carries
  // over. The changes rest on that list's offset 393 and on its field names.
  Layout wide;
  // The loop reads a member of a temporary Layout, which the range-for keeps alive because the
  // member is named directly. Each f is a copy, so it can be changed before it is stored.
  for (LayoutField f : PartsList().fields) {
    // Makes room for the one byte of W_Art: Ws_Art_1 moves from 393 to 394, and everything behind
    // it moves by the same step.
    if (f.offset >= 393) f.offset += 1;
    if (f.name == "Filler1") f.size = 5;
    // Filler1 grows from 1 to 5 bytes, so the fillers behind it move by 4 more. Filler1 goes from
    // 516 to 517 and ends at 522; Filler2 goes from 517 over 518 to 522, and Filler5 from 520 to
    // 525, which ends the record at 526.
    if (f.name.starts_with("Filler") && f.name != "Filler1") f.offset += 4;
    wide.fields.push_back(f);
  }
  // Appended last although it lies at 393, so the rows are not in offset order. It must come after
  // the loop, since the loop handles only the rows of the narrower list.
  return wide.F(393, "W_Art", S, 1);
}

// Payments, 523 bytes.
inline Layout Payments() {
  // Amounts are 8-byte floats here and not real48. The five 8-byte steps from 36 end at 68 only
  // with four of them, Gezahlt to Brutto; the two fillers then cover 455 bytes, up to 268 + 255 =
  // 523.
  return Layout()
      .F(0, "RefNr", I, 4)
      .F(4, "KommNr", S, 10)
      .F(14, "RechnNr", S, 10)
      .F(24, "Datum", S, 12)
      .F(36, "Gezahlt", D, 8)
      .F(44, "Skonto", D, 8)
      .F(52, "SkontoProz", D, 8)
      .F(60, "Brutto", D, 8)
      .F(68, "Filler", S, 200)
      .F(268, "Filler2", S, 255);
}

// Correspondence records, 739 bytes.
inline Layout Correspondence() {
  // Most rows are plain strings; the exceptions are three integers from 720 to 725 and the 8-byte
  // float SendeDatum at 725. That float starts at an odd offset, so an image has to be written
  // byte by byte or with a copy and not through a double pointer. The record ends at 733 + 6 =
  // 739.
  return Layout()
      .F(0, "KZ", S, 1)
      .F(1, "konto", S, 15)
      .F(16, "key", S, 30)
      .F(46, "Kommnr", S, 10)
      .F(56, "Kategorie", S, 20)
      .F(76, "datum", S, 8)
      .F(84, "letzteAenderung", S, 8)
      .F(92, "Textname", S, 64)
      .F(156, "betr1", S, 64)
      .F(220, "betr2", S, 64)
      .F(284, "Name1", S, 30)
      .F(314, "Name2", S, 30)
      .F(344, "Name3", S, 30)
      .F(374, "Name4", S, 30)
      .F(404, "Strasse", S, 30)
      .F(434, "Ort", S, 30)
      .F(464, "kopfzeile", S, 64)
      .F(528, "fusszeile", S, 64)
      .F(592, "anrede", S, 64)
      .F(656, "standardtext", S, 64)
      .F(720, "abzeile", I, 2)
      .F(722, "ausrichtung", I, 2)
      .F(724, "SendeStatus", I, 1)
      .F(725, "SendeDatum", D, 8)
      .F(733, "filler", S, 6);
}

// The suppliers' access data (ADD), 851 bytes.
inline Layout AccessData() {
  // Nine strings without a gap: three of 255 bytes lead from 15 to 780, and three of 20 bytes from
  // 791 to 851. Konto has the same 15-byte form and the same offset 0 as in the extended address
  // record.
  return Layout()
      .F(0, "Konto", S, 15)
      .F(15, "EMail", S, 255)
      .F(270, "Domain", S, 255)
      .F(525, "Downloadlink", S, 255)
      .F(780, "lastUpdate", S, 10)
      .F(790, "Gruppe", S, 1)
      .F(791, "Kundennummer", S, 20)
      .F(811, "Benutzer", S, 20)
      .F(831, "Passwort", S, 20);
}

}  // namespace records_test
