// The exchange files between the bridge and the sheet library: names, numbers, position lines
// and the reading of the totals.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include "IniFile.h"
#include "pricesheets/core/ExchangeFiles.h"
#include "pricesheets/core/SheetData.h"

namespace {

using namespace pricesheets;

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

TEST(ExchangeFiles, NamesCarryProgramAndProcess) {
  const TExchangeFileNames names = ExchangeFileNames("/opt/wr/werkmain", "/run/user/7");
  const QString pid = QString::number(QCoreApplication::applicationPid());
  EXPECT_EQ(names.Settings, "/run/user/7/werkmain_" + pid + "_efb.ini");
  EXPECT_EQ(names.Positions, "/run/user/7/werkmain_" + pid + "_pos_efb.txt");
  EXPECT_FALSE(ExchangeFileNames("/opt/wr/werkmain").Settings.startsWith("/opt/wr/"));
}

TEST(ExchangeFiles, Numbers) {
  struct Case {
    double value;
    const char* text;
  };
  for (const Case& c :
       {Case{1234.5, "1234,5"}, Case{0, "0"}, Case{-0.0, "0"}, Case{1, "1"}, Case{-2.125, "-2,125"},
        Case{123456789012.345, "123456789012,345"}, Case{1.5e20, "1,5e+20"}}) {
    EXPECT_EQ(ExchangeNumber(c.value), c.text);
    double back = -1;
    ASSERT_TRUE(ParseExchangeNumber(c.text, back)) << c.text;
    EXPECT_DOUBLE_EQ(back, c.value);
  }
  double v = 7;
  for (const char* bad : {"", "1.234,5", "12a", "nan", "inf", "1,2,3", "--1"})
    EXPECT_FALSE(ParseExchangeNumber(bad, v)) << bad;
  EXPECT_TRUE(ParseExchangeNumber("1,5E10", v));
  EXPECT_DOUBLE_EQ(v, 1.5e10);
}

TEST(ExchangeFiles, PositionLinesTravelBothWays) {
  TPositionLine l;
  l.PosId = 4096;
  l.Stufe = 7;
  l.PosNr = "01.02";
  l.Kurztext = "Kabel; verlegt | geprüft";
  l.Zeit = 12.5;
  l.Menge = 3;
  l.Mengeneinheit = "m";
  l.EP = 10.125;
  l.Netto = {1, 2, 3, 4, 5, 0};
  l.Faktor = {1.1, 1.2, 1, 1, 1, 0};
  l.CUwert = 0.75;
  const QString text = FormatPositionLine(l);
  EXPECT_EQ(text,
            "4096;7;01.02;Kabel| verlegt | geprüft;12,5;3;m;10,125;1;2;3;4;5;0;1,1;1,2;1;1;1;0;"
            "0,75;");
  TPositionLine back;
  QString error;
  ASSERT_TRUE(ParsePositionLine(text, back, error)) << error.toStdString();
  // "|" comes back as ";", also one the user typed.
  EXPECT_EQ(back.Kurztext, "Kabel; verlegt ; geprüft");
  EXPECT_EQ(back.Faktor[1], 1.2);
  EXPECT_EQ(back.CUwert, 0.75);

  // A line of 20 fields: no copper value.
  ASSERT_TRUE(ParsePositionLine("5;7;1;Text;0;1;St;2;1;0;0;0;0;0;1;1;1;1;1;0;", back, error));
  EXPECT_EQ(back.CUwert, 0);
  EXPECT_EQ(back.EP, 2);

  struct Bad {
    const char* line;
    const char* error;
  };
  for (const Bad& b :
       {Bad{"5;7;1;Text;0;1;St;2;1;0;0;0;0;0;1;1;1;1;1;", "19 statt 21"},
        Bad{"x;7;1;Text;0;1;St;2;1;0;0;0;0;0;1;1;1;1;1;0;", "\"x\""},
        Bad{"5;7;1;Text;0;1.5;St;2;1;0;0;0;0;0;1;1;1;1;1;0;", "\"1.5\""}, Bad{"", "0 statt 21"}}) {
    error.clear();
    EXPECT_FALSE(ParsePositionLine(b.line, back, error)) << b.line;
    EXPECT_TRUE(error.contains(b.error)) << error.toStdString();
  }
}

TEST(ExchangeFiles, PositionListFileIsAnsiWithCrLf) {
  QTemporaryDir dir;
  const QString path = dir.filePath("list.txt");
  QString error;
  TPositionLine a, b;
  a.PosId = 1;
  a.Stufe = 2;
  a.Kurztext = "Los Süd";
  b.PosId = 2;
  b.Stufe = 14;
  b.Kurztext = "Zwischensumme";
  ASSERT_TRUE(SavePositionList(path, {FormatPositionLine(a), FormatPositionLine(b)}, error));
  const QByteArray bytes = Bytes(path);
  EXPECT_TRUE(
      bytes.contains("Los S\xFC"
                     "d;"));
  EXPECT_TRUE(bytes.endsWith(";\r\n"));
  EXPECT_EQ(bytes.count("\r\n"), 2);
  std::vector<TPositionLine> lines;
  ASSERT_TRUE(LoadPositionList(path, lines, error));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Kurztext, "Los Süd");
  EXPECT_EQ(lines[1].Stufe, 14);

  // One bad line fails the whole list.
  Put(path, bytes + "3;7;x\r\n");
  EXPECT_FALSE(LoadPositionList(path, lines, error));
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(error.startsWith("Zeile 3:")) << error.toStdString();

  // An empty list is a list.
  Put(path, "");
  EXPECT_TRUE(LoadPositionList(path, lines, error));
  EXPECT_TRUE(lines.empty());

  EXPECT_FALSE(LoadPositionList(dir.filePath("missing.txt"), lines, error));
  EXPECT_TRUE(error.contains("missing.txt")) << error.toStdString();
}

TEST(ExchangeFiles, SettingsSavedAsAnsiWithCrLf) {
  QTemporaryDir dir;
  const QString path = dir.filePath("x_efb.ini");
  {
    IniFile ini(path);
    ini.WriteString("FKT", "KommNrBez", "Schule Nord, Erweiterung Süd");
    WriteExchangeNumber(ini, "SUM", "Zeit", 90.5);
    QString error;
    ASSERT_TRUE(SaveExchangeSettings(ini, error)) << error.toStdString();
    // A second save keeps it so.
    ini.WriteString("SUM", "Multi1", "1");
    ASSERT_TRUE(SaveExchangeSettings(ini, error)) << error.toStdString();
  }
  const QByteArray bytes = Bytes(path);
  EXPECT_TRUE(
      bytes.contains("Erweiterung S\xFC"
                     "d\r\n"));
  EXPECT_FALSE(bytes.contains("\xC3\xBC"));
  EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
  IniFile back(path);
  EXPECT_EQ(back.ReadString("fkt", "kommnrbez"), "Schule Nord, Erweiterung Süd");
  EXPECT_EQ(ReadExchangeNumber(back, "sum", "ZEIT", 0), 90.5);
}

TEST(ExchangeFiles, TotalsRead) {
  QTemporaryDir dir;
  const QString path = dir.filePath("t_efb.ini");
  Put(path,
      "[FKT]\r\nKommNr=P-100\r\n[SUM]\r\nZeit=90\r\nNetto1=500\r\nBrutto1=600\r\nNetto2=100\r\n"
      "Brutto2=120\r\nMaterial_Brutto2=130\r\nNetto5=10\r\nBrutto5=11\r\nNetto6=1\r\n"
      "Brutto6=2\r\nCUWertGesamt=5\r\nMulti1=1,25\r\nMulti2=0\r\nMulti3=kaputt\r\n"
      "Festpreis=9\r\n[Fakt]\r\nGEMKOSTENPROZ=25\r\nGEMKOSTENWERT=4,5\r\n"
      "[BIETER]\r\nName1=Elektro-\r\nName2=Kaiser\r\n[AUFTRAGGEBER]\r\nVergabenummer=V-7\r\n"
      "[LVINFO]\r\nBezeichnung Leistungsverzeichnisses=Halle 3\r\n");
  IniFile ini(path);
  const TData d = ReadSheetData(ini);
  EXPECT_EQ(d.Zeit_min, 90);
  EXPECT_EQ(d.Zeit_Std, 1.5);
  EXPECT_EQ(d.LohnKosten_Proz, 25);
  EXPECT_EQ(d.AllgemeineNebenkosten, 4.5);
  EXPECT_EQ(d.Lohn.Netto, 500);
  EXPECT_EQ(d.Lohn.Brutto2, 600);  // missing second gross: the gross
  EXPECT_EQ(d.Material.Netto, 105);
  EXPECT_EQ(d.Material.Brutto, 125);
  EXPECT_EQ(d.Material.Brutto2, 130);
  EXPECT_EQ(d.Sonstige.Netto, 11);
  EXPECT_EQ(d.Sonstige.Brutto, 13);
  EXPECT_EQ(d.Sonstige.Brutto2, 13);
  EXPECT_EQ(d.Festpreis, 9);
  // 0 and what does not convert give 1, and so does a missing key.
  EXPECT_EQ(d.Lohn.Multi, 1.25);
  EXPECT_EQ(d.Material.Multi, 1);
  EXPECT_EQ(d.Fremdleistungen.Multi, 1);
  EXPECT_EQ(d.Geraete.Multi, 1);
  EXPECT_EQ(d.Weiteres_Multi, 1);
  const THeaderTexts h = ReadHeaderTexts(ini);
  EXPECT_EQ(h.Bieter, "Elektro-Kaiser");
  EXPECT_EQ(h.Vergabenummer, "V-7");
  EXPECT_EQ(h.Baumassnahme, "Halle 3");
  EXPECT_EQ(h.Angebot, "P-100");

  // Without [SUM] every total and multiplier stays 0.
  Put(path, "[FKT]\r\nKommNr=P-100\r\n[Fakt]\r\nGEMKOSTENPROZ=25\r\n");
  IniFile none(path);
  const TData z = ReadSheetData(none);
  EXPECT_EQ(z.Lohn.Multi, 0);
  EXPECT_EQ(z.Weiteres_Multi, 0);
  EXPECT_EQ(z.Lohn.Netto, 0);
  EXPECT_EQ(z.LohnKosten_Proz, 25);
}

}  // namespace
