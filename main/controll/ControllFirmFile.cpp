#include <QFileInfo>
#include <array>
#include <memory>

#include "BTRVAPI32.h"
#include "ControllFirmFile.h"
#include "MessageService.h"
#include "PasswordHash.h"
#include "VAccess.h"
#include "WinPath.h"
#include "btrieve_api.h"

namespace {

namespace st = btrieve::status;
namespace ff = btrieve::fileflag;

constexpr char kCaption[] = "Werkora";
constexpr uint16_t kFirmPageSize = 2048;

void Show(MessageService& messages, MessageKind kind, const QString& text) {
  messages.Show(kind, QString::fromLatin1(kCaption), text);
}

using Values = std::vector<TControllFirmFile::TFirmFieldValue>;

Values Record1() {
  Values v = {
      {"FirNr", "1"},
      {"Datum", "01.01.10"},
      {"Name2", "Musterbetrieb"},
      {"Strasse", "Musterstraße 1"},
      {"Ort", "12345 Musterstadt"},
      {"Telefon", "01234/56789"},
      {"GutschrNr", "G2100000"},
      {"Mittellohn", "9,2"},
      {"NK_P_Direkt", "170"},
      {"NK_DM_Direkt", "15,64"},
      {"BM_Lohn", "24,84"},
      {"Fakt11", "1,1"},
      {"Fakt12", "1"},
      {"Fakt13", "1,2"},
      {"Fakt21", "1,2"},
      {"Fakt22", "1"},
      {"Fakt23", "1,3"},
      {"MwStS1", "19"},
      {"Std_Pro_Tag", "8"},
      {"Zeilenabst", "1"},
      {"NL_Nr", "1"},
      {"Anschrift_1_2", "2"},
      {"EUROKURS", "1,95583"},
  };
  for (const char* counter : {"RechnNr", "AngebNr", "LiefNr", "AuftrNr", "ProjNr", "BestellNr",
                              "EinLiefNr", "KassenNr", "W_VertragNr", "AusSchreibNr"})
    v.push_back({counter, "2100000"});
  for (const char* factor : {"Fakt31", "Fakt41", "Fakt51"}) v.push_back({factor, "1,1"});
  for (const char* factor : {"Fakt32", "Fakt42", "Fakt52"}) v.push_back({factor, "1"});
  for (const char* factor : {"Fakt33", "Fakt43", "Fakt53"}) v.push_back({factor, "1,2"});
  const char* const units[][2] = {{"EM1", "m"},     {"EM2", "m²"}, {"EM3", "cbm"}, {"EM4", "Stück"},
                                  {"EM5", "Std"},   {"EM6", "kg"}, {"EM7", "to"},  {"EM8", "ltr"},
                                  {"EM9", "Rolle"}, {"EM10", "%"}};
  for (const auto& unit : units) v.push_back({unit[0], QString::fromUtf8(unit[1])});
  for (const char* flag : {"StkFakMat", "MwStPauschal", "Geraet_Min", "mit_Preiseinh",
                           "notMasOverwrite", "stkMenge", "EUROKonv", "lastKomNr"})
    v.push_back({flag, "True"});
  return v;
}

Values Record2() {
  return {{"FirNr", "2"},
          {"Pfad5", "DATA\\DOC\\"},
          {"Pfad8", "DATA\\PIC\\"},
          {"Pfad9", "SYSTEM\\FORM\\"},
          {"Pfad22", "SYSTEM\\SOUND\\"},
          {"Pfad23", "DATA\\"}};
}

Values Record3() {
  return {
      {"FirNr", "3"},
      {"F_Text1", "Bei Zahlung innerhalb von #1 Tagen gewähren wir #2 % Skonto = #3 EUR."},
      {"F_Text2", "Achtung Betriebsferien vom  .. .. ..  bis  .. .. .."},
      {"F_Text3", "Nach § 13b UStG trägt der Leistungsempfänger die Steuer."},
      {"F_Text4", "....% der enthaltenen Arbeitskosten können von der Steuer abgesetzt werden."},
      {"F_Text5", "Es darf ein Betrag von .......,- EUR je Jahr nicht überschritten werden. "},
      {"F_Text6", "Pflicht: Überweisung auf Bankonto."},
  };
}

constexpr const char* kFirmTables[] = {"FIR_Table", "FIR_LW_Table", "FIR_TX_Table"};

// Writes the three default records into a new file at like's location; the status of the first
// step that failed. The views read their structures before the file is made, so that a
// dictionary without the firm tables leaves no file behind.
int16_t WriteDefaultFirmFile(const TVAccess& like, bool& created) {
  created = false;
  std::array<std::unique_ptr<TVAccess>, 3> views;
  for (size_t i = 0; i < views.size(); ++i) {
    views[i] = std::make_unique<TVAccess>(std::string("FIR_Default") + std::to_string(i + 1));
    TVAccess& v = *views[i];
    v.SetRefreshLocations(false);
    v.SetDdfPath(like.DdfPath());
    v.SetTableName(kFirmTables[i]);
    v.SetLocation(like.Location());
    v.Init();
  }
  TVAccess& first = *views[0];
  first.SetFileFlag(ff::kDataCompression, false);
  first.SetFileFlag(ff::kBlankTruncation, false);
  first.SetPercentFreeSpace(0);
  first.SetPageSize(kFirmPageSize);
  if (const int16_t s = first.Create(); s != st::kSuccess) return s;
  created = true;
  // The three records commit together: one commit instead of three, and a failure leaves none.
  // The views stay open until then: the file's last close would end its part of the transaction.
  TVAccessTransaction transaction;
  if (const int16_t s = transaction.Begin(); s != st::kSuccess) return s;
  for (size_t i = 0; i < views.size(); ++i) {
    TVAccess& v = *views[i];
    if (const int16_t s = v.Open(); s != st::kSuccess) return s;
    v.Clear();
    for (const auto& value : TControllFirmFile::DefaultFirmRecord(int(i + 1)))
      v.SetFieldValue(value.Field, value.Text.toStdString());
    if (const int16_t s = v.Insert(); s != st::kSuccess) return s;
  }
  if (const int16_t s = transaction.Commit(); s != st::kSuccess) return s;
  for (auto& v : views) v->Close();
  return st::kSuccess;
}

void ShowDefaultFailed(MessageService& messages) {
  Show(messages, MessageKind::Error,
       QStringLiteral("Es wurde kein Firmenstamm gefunden. Der Versuch, einen\n"
                      "Firmenstamm mit allen Standardwerten zu erzeugen, ist\n"
                      "fehlgeschlagen. Bitte prüfen Sie die Einstellungen im\n"
                      "Programm."));
}

std::string HashField(int n) {
  return "PwHash" + std::to_string(n);
}

}  // namespace

std::vector<TControllFirmFile::TFirmFieldValue> TControllFirmFile::DefaultFirmRecord(int n) {
  switch (n) {
    case 1:
      return Record1();
    case 2:
      return Record2();
    case 3:
      return Record3();
    default:
      return {};
  }
}

bool TControllFirmFile::CreateDefaultFirmFile(TVAccess& control, MessageService& messages) {
  bool created = false;
  int16_t status = st::kSuccess;
  QString failure;
  try {
    status = WriteDefaultFirmFile(control, created);
  } catch (const EVAccessError& e) {
    failure = QString::fromUtf8(e.what());
  }
  // Another workstation made the file first: it is opened as it is.
  if (failure.isEmpty() && status == st::kFileAlreadyExists) return control.Open() == st::kSuccess;
  if (!failure.isEmpty() || status != st::kSuccess) {
    // Half a firm file would be opened as if it were whole: what was written goes again. The
    // writer's views are closed by now and the control has not opened it yet.
    if (created)
      BTRVDeleteFile(FindExistingPath(QString::fromStdString(control.Location())).toStdString());
    ShowDefaultFailed(messages);
    return false;
  }
  Show(messages, MessageKind::Information,
       QStringLiteral("Es wurde kein Firmenstamm gefunden. Daher hat das Programm\n"
                      "einen Firmenstamm mit Standardwerten erzeugt."));
  if (control.Open() != st::kSuccess) {
    ShowDefaultFailed(messages);
    return false;
  }
  return true;
}

bool TControllFirmFile::SetFirmPassword(TVAccess& fir, int n, const QString& password) {
  if (n < 1 || n > 9) return false;
  const std::optional<QByteArray> stored = HashPassword(password);
  if (!stored) return false;
  // The hash fills the 24-byte field PwHashN.
  fir.SetFieldValue(HashField(n), stored->toStdString());
  // Whatever older data kept there in the clear goes.
  fir.SetFieldValue("Passwort" + std::to_string(n), std::string());
  return true;
}

bool TControllFirmFile::CheckFirmPassword(const TVAccess& fir, int n, const QString& typed) {
  if (n < 1 || n > 9) return false;
  return PasswordMatches(QString::fromStdString(fir.FieldText(HashField(n))).toLatin1(), typed);
}
