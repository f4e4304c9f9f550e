// The bridge on a project of two Lose with titles, positions of every kind, a parts list with
// copper and the exchange files it hands to the sheet library (a stand-in that copies them).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "DataModuleFixture.h"
#include "IniFile.h"
#include "VAccess.h"
#include "common/core/LibraryValues.h"
#include "pricesheets/core/PriceSheetBridge.h"

namespace {

using namespace pricesheets;

struct Rec {
  const char* table;  // "LOS_Table", "Titel_Table", "POS_Table"
  char kz;
  const char* nr;
  const char* text1;
  const char* text2;
  char kennung = ' ';
  int statDr = 0;
  const char* konto = "";
};

class BridgeTest : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    QDir().mkpath(Root() + "SYSTEM");
    QDir().mkpath(Root() + "run");
    QDir().mkpath(Root() + "copy");
    Write(Root() + "SYSTEM/DDF_DIR", "DATA\\BASE\\\r\nWERKORA\r\n");
    qputenv("WERKORA_EFB_SHEETS_FROM", (Root() + "run").toLocal8Bit());
    qputenv("WERKORA_EFB_SHEETS_COPY", (Root() + "copy").toLocal8Bit());
    InstallLibrary(true);
    WriteFirm(true, false);
    WriteProject(1.25, 0);
    WriteMaterial();
    BuildChain();
  }

  void TearDown() override {
    qunsetenv("WERKORA_EFB_SHEETS_FROM");
    qunsetenv("WERKORA_EFB_SHEETS_COPY");
    DataModuleTest::TearDown();
  }

  static void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }

  void InstallLibrary(bool present) {
    const QString target = Root() + "libwkefb100.so";
    QFile::remove(target);
    if (present) ASSERT_TRUE(QFile::copy(QStringLiteral(EFB_SHEETS_PROBE), target));
  }

  std::unique_ptr<TVAccess> Open(const char* table) {
    auto v = View(table);
    v->SetDdfPath(DataPath().toStdString());
    const int16_t status = v->Open();
    if (status != 0) {
      v->Create();
      v->Open();
    }
    EXPECT_TRUE(v->Active()) << table;
    return v;
  }

  void WriteFirm(bool mitCU, bool kupferinkl) {
    auto firm = Open("FIR_Table");
    firm->Clear();
    firm->SetFieldValue("FirNr", TFieldValue(int64_t(1)));
    if (firm->GetEqual() == 0) firm->Delete();
    firm->Clear();
    firm->SetFieldValue("FirNr", TFieldValue(int64_t(1)));
    firm->SetFieldValue("mitCU", TFieldValue(mitCU));
    firm->SetFieldValue("Kupferinkl", TFieldValue(kupferinkl));
    ASSERT_EQ(firm->Insert(), 0);
  }

  void WriteProject(double multi1, double multi2) {
    auto fkt = Open("FKT_Table");
    fkt->Clear();
    fkt->SetFieldValue("KENNZ", TFieldValue(std::string("P")));
    fkt->SetFieldValue("KEY", TFieldValue(std::string("P-1       ")));
    fkt->SetFieldValue("MULTIPL11", TFieldValue(multi1));
    fkt->SetFieldValue("MULTIPL21", TFieldValue(multi2));
    fkt->SetFieldValue("MULTIPL31", TFieldValue(1.0));
    fkt->SetFieldValue("MULTIPL41", TFieldValue(1.5));
    fkt->SetFieldValue("MULTIPL51", TFieldValue(1.0));
    fkt->SetFieldValue("KUPFERWERT", TFieldValue(500.0));
    fkt->SetFieldValue("AUFEBENE", TFieldValue(int64_t(1)));
    ASSERT_EQ(fkt->Insert(), 0);
  }

  void WriteMaterial() {
    auto mat = Open("MAT_Table");
    mat->Clear();
    mat->SetFieldValue("M_Konto", TFieldValue(std::string("K1")));
    mat->SetFieldValue("Werks_Gewicht2", TFieldValue(10.0));
    mat->SetFieldValue("Werks_Basis2", TFieldValue(150.0));
    mat->SetFieldValue("Werks_Preiseinh2", TFieldValue(100.0));
    ASSERT_EQ(mat->Insert(), 0);
    auto pma = Open("PMA_Table");
    pma->Clear();
    pma->SetFieldValue("KommNr", TFieldValue(std::string("P-1       ")));
    pma->SetFieldValue("Losnr", TFieldValue(std::string("01")));
    pma->SetFieldValue("Titel", TFieldValue(std::string("         1")));
    pma->SetFieldValue("PosNR", TFieldValue(std::string("        20")));
    pma->SetFieldValue("Naechst", TFieldValue(int64_t(1)));
    pma->SetFieldValue("Art1", TFieldValue(std::string("M")));
    pma->SetFieldValue("Konto", TFieldValue(std::string("K1")));
    pma->SetFieldValue("Menge1", TFieldValue(2.0));
    ASSERT_EQ(pma->Insert(), 0);
  }

  // The chain in this order, linked through VOR, SELBST and NAECHST.
  void BuildChain() {
    const Rec recs[] = {
        {"LOS_Table", 'L', "01", "Los Nord", "  Teil A"},
        {"Titel_Table", 'T', "1", "Elektro", "Installation"},
        {"POS_Table", 'P', "10", "Kabel NYM; 3x1,5", "verlegen", 'M', 0, "K1"},
        {"POS_Table", 'P', "!1", "Hinweis", ""},
        {"POS_Table", 'P', "20", "Verteiler", "setzen", 'S'},
        {"POS_Table", 'P', "30", "Bedarf", "", 'X', 3},
        {"POS_Table", 'P', "40", "", "", 'Z'},
        {"LOS_Table", 'L', "02", "Los Süd", ""},
    };
    positions_.clear();
    for (const Rec& r : recs) {
      auto v = Open(r.table);
      v->Clear();
      const auto s = [&](const char* f, const std::string& t) {
        v->SetFieldValue(f, TFieldValue(t));
      };
      s("KZ", std::string(1, r.kz));
      s("KOMMNR", "P-1       ");
      s("LOSNR", r.kz == 'L' ? r.nr : "01");
      if (r.kz == 'L') {
        s("L_BEZ1", r.text1);
        s("L_BEZ2", r.text2);
      } else {
        s("TITELNR", "         1");
      }
      if (r.kz == 'T') {
        s("T_BEZ1", r.text1);
        s("T_BEZ2", r.text2);
      }
      if (r.kz == 'P') {
        s("POSNR", QString(r.nr).rightJustified(10).toStdString());
        s("KENNUNG", std::string(1, r.kennung));
        s("POS_KONTO", r.konto);
        s("POSBEZ1", r.text1);
        s("POSBEZ2", r.text2);
        s("EM", "m");
        v->SetFieldValue("STATDR", TFieldValue(int64_t(r.statDr)));
        v->SetFieldValue("MENGE01", TFieldValue(10.0));
        v->SetFieldValue("EPREIS", TFieldValue(12.5));
        v->SetFieldValue("ZEIT11", TFieldValue(30.0));
        v->SetFieldValue("ZEIT12", TFieldValue(99.0));
        v->SetFieldValue("NETTO11", TFieldValue(5.0));
        v->SetFieldValue("NETTO21", TFieldValue(7.0));
        v->SetFieldValue("FAKTOR11", TFieldValue(1.2));
        v->SetFieldValue("FAKTOR21", TFieldValue(1.0));
      }
      ASSERT_EQ(v->Insert(), 0) << r.nr;
      positions_.push_back(v->Position());
    }
    for (size_t i = 0; i < positions_.size(); ++i)
      Link(i, i + 1 < positions_.size() ? positions_[i + 1] : 0);
  }

  void Link(size_t i, uint32_t next) {
    auto v = Open("POS_Table");
    v->SetPosition(positions_[i]);
    ASSERT_EQ(v->GetDirect(), 0);
    v->SetFieldValue("VOR", TFieldValue(int64_t(i ? positions_[i - 1] : 0)));
    v->SetFieldValue("SELBST", TFieldValue(int64_t(positions_[i])));
    v->SetFieldValue("NAECHST", TFieldValue(int64_t(next)));
    ASSERT_EQ(v->Update(), 0);
  }

  void Run(const QString& sums, int32_t first = -1) {
    QFile::remove(Root() + "copy/copy_efb.ini");
    QFile::remove(Root() + "copy/copy_pos_efb.txt");
    messages_->Clear();
    TBridgeCall call;
    call.Firm = "1";
    call.Mandant = "Standard";
    call.CallerCode = "H91";
    call.Sums = sums;
    call.KommNr = "P-1";
    call.KommNrBez = "Schule; Nord";
    call.ErstePos = first < 0 ? int32_t(positions_[0]) : first;
    call.Level = 1;
    TBridgeServices s;
    s.Messages = messages_;
    s.RootDir = Root();
    s.SchemaDir = QCoreApplication::applicationDirPath() + "/schema/";
    s.Files = ExchangeFileNames(QCoreApplication::applicationFilePath(), Root() + "run");
    s.ShowSheets = SheetLibraryCall(Root(), nullptr, call.CallerCode);
    // Left over from an earlier call: removed before writing.
    Write(s.Files.Positions, "stale\r\n");
    RunPriceSheetBridge(call, s, values_);
    EXPECT_FALSE(QFile::exists(s.Files.Settings));
    EXPECT_FALSE(QFile::exists(s.Files.Positions));
  }

  QStringList Lines() {
    QFile f(Root() + "copy/copy_pos_efb.txt");
    if (!f.open(QIODevice::ReadOnly)) return {"(no list)"};
    QStringList l = QString::fromLatin1(f.readAll()).split("\r\n");
    l.removeLast();
    return l;
  }

  QString Key(const char* section, const char* key) {
    IniFile ini(Root() + "copy/copy_efb.ini");
    return ini.ValueExists(section, key) ? ini.ReadString(section, key) : QString("(none)");
  }

  QStringList Shown() const {
    QStringList t;
    for (const auto& m : messages_->Messages()) t << m.text;
    if (!t.isEmpty()) std::cerr << t.join(" / ").toStdString() << "\n";
    return t;
  }

  QString P(size_t i) const { return QString::number(positions_[i]); }

  std::vector<uint32_t> positions_;
  libframe::TLibraryValues values_;
};

const char* const kSums =
    "600;25;4,5;500;600;1000;1200;400;480;200;250;100;110;610;1210;490;260;115;1,5E10;7";

TEST_F(BridgeTest, WritesKeysAndPositionLines) {
  Run(kSums);
  EXPECT_EQ(Shown(), QStringList{});
  struct K {
    const char* section;
    const char* key;
    const char* value;
  };
  for (const K& k :
       {K{"FKT", "KommNr", "P-1"}, K{"FKT", "KommNrBez", "Schule; Nord"},
        K{"FKT", "Kupferwert", "500"}, K{"FKT", "AUFEBENE", "1"}, K{"SUM", "Multi1", "1,25"},
        K{"SUM", "Multi2", "1"},  // 0 is written as 1
        K{"SUM", "Multi4", "1,5"}, K{"SUM", "Multi6", "1"}, K{"SUM", "Zeit", "600"},
        K{"Fakt", "GEMKOSTENPROZ", "25"}, K{"Fakt", "GEMKOSTENWERT", "4,5"},
        K{"SUM", "Netto1", "500"}, K{"SUM", "Brutto5", "110"}, K{"SUM", "Lohn_Brutto2", "610"},
        K{"SUM", "Sonstige_Brutto2", "115"}, K{"SUM", "Festpreis", "15000000000"},
        K{"Main", "und die % Positionen", "7"}, K{"SUM", "CUWertGesamt", "0"}})
    EXPECT_EQ(Key(k.section, k.key), k.value) << k.section << " " << k.key;
  const QStringList want{
      P(0) + ";2;01;Los Nord Teil A;0;0;;0;0;0;0;0;0;0;0;0;0;0;0;0;0;",
      P(1) + ";6;1;Elektro Installation;0;0;;0;0;0;0;0;0;0;0;0;0;0;0;0;0;",
      // copper: 10 kg per 100 m at 500 over a base of 150
      P(2) + ";7;10;Kabel NYM| 3x1,5 verlegen;30;10;m;12,5;5;7;0;0;0;0;1,2;1;0;0;0;0;0,35;",
      P(4) + ";7;20;Verteiler setzen;30;10;m;12,5;5;7;0;0;0;0;1,2;1;0;0;0;0;0,7;",
      P(5) + ";7;30;Bedarf ;30;10;m;12,5;5;7;0;0;0;0;1,2;1;0;0;0;0;0;",
      P(6) + ";14;;Zwischensumme;30;10;m;12,5;5;7;0;0;0;0;1,2;1;0;0;0;0;0;",
      P(7) + ";2;02;Los Süd ;0;0;;0;0;0;0;0;0;0;0;0;0;0;0;0;0;"};
  EXPECT_EQ(Lines().join("\n").toStdString(), want.join("\n").toStdString());
  QFile code(Root() + "copy/caller.txt");
  ASSERT_TRUE(code.open(QIODevice::ReadOnly));
  EXPECT_EQ(code.readAll(), "H91");
}

TEST_F(BridgeTest, SumsEdgeCases) {
  Run("");
  EXPECT_EQ(Key("SUM", "Zeit"), "(none)");
  EXPECT_EQ(Key("SUM", "Multi1"), "1,25");
  EXPECT_EQ(Shown(), QStringList{});

  Run(QString(kSums) + ";8");
  EXPECT_EQ(Key("Main", "und die % Positionen"), "7");
  EXPECT_EQ(Shown(), QStringList{"Unbekannte Daten wurden übergeben!"});

  // A piece that is no number is skipped, and still counts.
  Run("600;x;4,5");
  EXPECT_EQ(Key("Fakt", "GEMKOSTENPROZ"), "(none)");
  EXPECT_EQ(Key("Fakt", "GEMKOSTENWERT"), "4,5");
}

TEST_F(BridgeTest, NoFirstPositionStillShowsTheSheets) {
  Run(kSums, 0);
  EXPECT_EQ(Lines(), QStringList{});
  EXPECT_EQ(Key("SUM", "Zeit"), "600");
}

TEST_F(BridgeTest, CopperIncludedGivesNoSurcharge) {
  WriteFirm(true, true);
  Run(kSums);
  for (const QString& l : Lines()) EXPECT_TRUE(l.endsWith(";0;")) << l.toStdString();
}

TEST_F(BridgeTest, ChainThatRunsBackEndsWithAMessage) {
  Link(3, positions_[1]);
  Run(kSums);
  EXPECT_EQ(Shown(), QStringList{"Die Verkettung des Projekts ist fehlerhaft. Bitte prüfen Sie "
                                 "das Projekt."});
  EXPECT_EQ(Lines().size(), 3);
}

TEST_F(BridgeTest, MissingSheetLibrarySaysSo) {
  InstallLibrary(false);
  Run(kSums);
  EXPECT_EQ(Shown(), QStringList{"Error:WKEFB100.dll kann nicht geladen werden!"});
  Write(Root() + "libwkefb100.so", "not a library");
  Run(kSums);
  EXPECT_EQ(Shown(), QStringList{"Error:WKEFB100.dll kann nicht geladen werden!"});
}

TEST_F(BridgeTest, MissingDatabaseOpensNothing) {
  Write(Root() + "SYSTEM/DDF_DIR", "");
  QDir(DataPath()).removeRecursively();
  Run(kSums);
  ASSERT_EQ(Shown().size(), 1);
  EXPECT_TRUE(Shown()[0].startsWith("Fehler beim Aufruf des Formulars!\n"))
      << Shown()[0].toStdString();
  EXPECT_FALSE(QFile::exists(Root() + "copy/copy_efb.ini"));
}

}  // namespace
