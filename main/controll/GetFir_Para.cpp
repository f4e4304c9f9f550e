/*
 * Loads the firm's parameters from its numbered records and hands out numbers from the counters in
 * record 1. ConvertFirmSettings turns the field texts of record 1 into typed settings, which
 * ReadSettings passes on to the service object; ReadPaths does the same for record 2. Reads
 * through ReadRecord share lastFirmRecord_, so getters called in a row reuse the buffer of record
 * 1 until another record is read or a refused number clears the mark. NextNumber steps a counter
 * in the buffer alone or, through DrawLockedCounter, under a record lock. FormCreate must have
 * opened the views before any read.
 */
#include "GetFir_Para.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <variant>
#include <vector>

#include "Controll.h"
#include "ControllTrim.h"
#include "IniFile.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WinPath.h"
#include "btrieve_api.h"

namespace {

namespace st = btrieve::status;

constexpr char kCaption[] = "Werkora";
// Limit in characters for the paths and layout names of record 2; ReadPaths also uses it to decide
// whether a closing separator still fits.
constexpr int kMaxPath = 64;
// Replaces a stored rate that reads as 0, so that EuroKurs is not left at 0 after a conversion
// that got past it.
constexpr double kDefaultEuroKurs = 1.95583;

void Show(MessageService& messages, MessageKind kind, const QString& text) {
  messages.Show(kind, QString::fromLatin1(kCaption), text);
}

// The workstation's switch of the archive copy of printed documents.
bool ReadPdfArchiving(const QString& userSettingsDir) {
  // QDir takes an empty name as the current folder, so without this test an ini file lying there
  // would decide the switch.
  if (userSettingsDir.isEmpty()) return false;
  const QString file =
      FindExistingPath(QDir(userSettingsDir).filePath(QStringLiteral("_Werkora.ini")));
  if (!QFileInfo(file).isFile()) return false;
  return IniFile(file).ReadBool(QStringLiteral("PDF"), QStringLiteral("Archivierung"), false);
}

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// The exception type matters: ReadSettings catches EConvertError around the conversion and reports
// it, while other exceptions pass through.
[[noreturn]] void NotANumber(const QString& text, const char* field) {
  throw EConvertError(QStringLiteral("\"%1\" ist kein gültiger Zahlenwert (Feld %2)")
                          .arg(text, field)
                          .toStdString());
}

// A number in the program's format: decimal comma, no thousands separators, blanks around it.
double StrToFloat(const QString& text, const char* field) {
  static const QRegularExpression kNumber(
      QStringLiteral("^[+-]?(\\d+(,\\d*)?|,\\d+)([eE][+-]?\\d+)?$"));
  const QString t = TrimLow(text);
  if (!kNumber.match(t).hasMatch()) NotANumber(text, field);
  bool ok = false;
  const double value = QString(t).replace(u',', u'.').toDouble(&ok);
  // Catches texts that have the right form but exceed the range of a double, such as "1e999".
  if (!ok) NotANumber(text, field);
  return value;
}

int StrToInt(const QString& text, const char* field) {
  static const QRegularExpression kWhole(QStringLiteral("^[+-]?\\d+$"));
  const QString t = TrimLow(text);
  bool ok = false;
  // ok stays false when the pattern does not match, and toInt leaves it false on overflow, so
  // "12,5" and "3000000000" both end in the error below.
  const int value = kWhole.match(t).hasMatch() ? t.toInt(&ok) : 0;
  if (!ok) NotANumber(text, field);
  return value;
}

// Limits the value before the cast, which would otherwise wrap: 300 gives 255 instead of 44, and
// -1 gives 0 instead of 255.
uint8_t ToByte(int value) {
  return uint8_t(std::clamp(value, 0, 255));
}

// Record 1 of a positioned view.
class ViewText : public TFirmRecordText {
 public:
  // Keeps only a reference and reads no record itself: the view must outlive this object and
  // already hold record 1.
  explicit ViewText(const TVAccess& view) : view_(view) {}
  QString Text(const char* field) const override { return Q(view_.FieldText(field)); }
  QString Formatted(const char* field, const char* picture) const override {
    return Q(view_.FormatFieldValue(field, picture));
  }

 private:
  const TVAccess& view_;
};

// Nulls, texts and flags give 0 without an error, unlike StrToFloat, which raises on a text that
// is no number.
double RealOf(const TFieldValue& value) {
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const int64_t* i = std::get_if<int64_t>(&value)) return double(*i);
  return 0;
}

}  // namespace

// Works on the text itself, so the length of a counter is not bound by an integer range. For
// "A199" the digits "199" are split off, the two nines become zeros from the right, and the 1
// before them becomes 2, which gives "A200".
QString CountUp(const QString& t) {
  qsizetype p = t.size();
  while (p > 0 && t[p - 1] >= u'0' && t[p - 1] <= u'9') --p;
  // No digits at the end: the empty result makes StepCounterField refuse the draw.
  if (p == t.size()) return {};
  QString digits = t.mid(p);
  qsizetype i = digits.size();
  while (i > 0 && digits[i - 1] == u'9') digits[--i] = u'0';
  // All digits were nines and are zeros by now, so the number grows by one place: "99" became "00"
  // and ends as "100".
  if (i == 0) {
    digits.prepend(u'1');
  } else {
    digits[i - 1] = QChar(digits[i - 1].unicode() + 1);
  }
  return t.left(p) + digits;
}

namespace {

// Steps the counter in the buffer of a firm view that holds record 1; Drawn, Refused or TooLong.
TCounterDraw StepCounterField(TVAccess& firm, const std::string& field,
                              const TCounterStepper& step) {
  TCounterDraw draw;
  draw.value = TrimLow(Q(firm.FieldText(field)));
  const TCounterStep next = step(draw.value);
  draw.number = next.number;
  draw.counter = next.counter;
  // Returns before the buffer is touched. The number is already set, so a stepper's fallback text
  // still reaches the caller.
  if (next.counter.isEmpty()) {
    draw.outcome = TCounterDraw::Outcome::Refused;
    return draw;
  }
  // The new value is written and then read back to learn whether the field can hold it. If a field
  // of five characters cuts "100000" to "10000", the texts differ and the outcome is TooLong; the
  // buffer then holds the cut value and must not be stored.
  firm.SetFieldValue(field, next.counter.toStdString());
  // A counter cut by its field would hand out its number again.
  draw.outcome = TrimLow(Q(firm.FieldText(field))) == next.counter ? TCounterDraw::Outcome::Drawn
                                                                   : TCounterDraw::Outcome::TooLong;
  return draw;
}

}  // namespace

TCounterDraw DrawLockedCounter(TVAccess& firm, const std::string& field, uint16_t lockBias,
                               const TCounterStepper& step) {
  TCounterDraw draw;
  // GetEqual searches by the key value in the buffer, so the key has to be set first.
  firm.SetFieldValue("FirNr", std::string("1"));
  draw.status = firm.GetEqual(lockBias);
  // The outcome still has its initial value ReadFailed here, and as the read failed there is no
  // lock to release.
  if (draw.status != st::kSuccess) return draw;
  try {
    draw = StepCounterField(firm, field, step);
  } catch (...) {
    // Without this release an exception from the stepper or a field access would leave the record
    // locked for other workstations.
    firm.Unlock();
    throw;
  }
  // Refused and TooLong skip the update, so the stored counter keeps its value.
  if (draw.outcome == TCounterDraw::Outcome::Drawn) {
    draw.status = firm.Update();
    // The number stays filled in after a failed update; callers must look at the outcome before
    // they use it.
    if (draw.status != st::kSuccess) draw.outcome = TCounterDraw::Outcome::UpdateFailed;
  }
  // Comes after the update, so that no other locked draw can read the old counter between the step
  // and its storing.
  firm.Unlock();
  return draw;
}

// Values go straight into s, so an exception midway leaves the later fields as they were. The
// readers real and whole raise on an empty text because their patterns need a digit; realOr and
// wholeOr take a default instead.
void ConvertFirmSettings(const TFirmRecordText& record, TFirmSettings& s) {
  auto text = [&](const char* field) { return record.Text(field); };
  auto flag = [&](const char* field) { return text(field) == QLatin1String("True"); };
  auto flagOrOne = [&](const char* field) {
    const QString t = text(field);
    return t == QLatin1String("True") || t == QLatin1String("1");
  };
  auto filled = [&](const char* field) { return !TrimLow(text(field)).isEmpty(); };
  auto real = [&](const char* field) { return StrToFloat(text(field), field); };
  auto whole = [&](const char* field) { return StrToInt(text(field), field); };
  // Trimmed; an empty text gives def.
  auto realOr = [&](const char* field, double def) {
    const QString t = TrimLow(text(field));
    return t.isEmpty() ? def : StrToFloat(t, field);
  };
  auto wholeOr = [&](const char* field, int def) {
    const QString t = TrimLow(text(field));
    return t.isEmpty() ? def : StrToInt(t, field);
  };

  // Both parts must belong to the same account: IBAN1 together with BIC2 alone does not count.
  s.SepaBankData = (filled("IBAN1") && filled("BIC1")) || (filled("IBAN2") && filled("BIC2"));
  s.UserLogin = flag("UserLogin");
  s.intMail = flag("intMail");
  s.Steuernummer = text("Steuernummer").left(255);
  s.DialPrefix = text("filler3").left(255);
  for (int i = 0; i < 10; ++i)
    s.EM[size_t(i)] = text(("EM" + std::to_string(i + 1)).c_str()).left(6);
  // A blank field keeps the value already in s. A filled one gives 1 only for 1; 0 or 7, for
  // example, gives 2.
  if (filled("Anschrift_1_2")) {
    const int v = whole("Anschrift_1_2");
    s.Anschrift_1_2 = v == 1 ? 1 : 2;
  }
  s.Std_Pro_Tag = realOr("Std_Pro_Tag", 8);
  s.Zeilenabst = wholeOr("Zeilenabst", 1);
  s.FibuMandant = wholeOr("FibuMandant", 1);
  s.EuroKonv = flag("EuroKonv");
  // Needs EuroKonv from the line before: when both fields hold "True", EuroKonv wins and Euro
  // becomes false.
  s.Euro = flag("Euro") && !s.EuroKonv;
  // Read through a picture with five decimals, so the rate is taken with that precision and not as
  // the plain field text.
  s.EuroKurs = StrToFloat(record.Formatted("EuroKurs", "0.00000"), "EuroKurs");
  if (s.EuroKurs == 0) s.EuroKurs = kDefaultEuroKurs;
  s.mitCU = flag("mitCU");
  s.Kupferinkl = flag("Kupferinkl");
  s.DEL1 = real("DEL1");
  const int timeSwitch = whole("TimeSwitch");
  // The range is tested on the int before the cast; a direct cast would turn 260 into the
  // valid-looking 4.
  s.TimeSwitch = timeSwitch >= 0 && timeSwitch <= 4 ? uint8_t(timeSwitch) : 0;
  s.OPLedgra = flag("OPLedgra");
  s.Mit_PreisEinh = flag("Mit_PreisEinh");
  // The field has the opposite sense. Comparing with "False" instead of negating flag keeps MitLip
  // false when the text is empty.
  s.MitLip = text("OhneLip") == QLatin1String("False");
  s.StlPreis_in_Pos = flag("StlPreis_in_Pos");
  s.Geraet_Min = flag("Geraet_Min");
  s.Sicherung = flag("Sicherung");
  s.MasOverwrite = text("notMASOverWrite") == QLatin1String("False");
  s.TR_Mengen = flag("TR_Mengen");
  s.KTinLT = flag("KTinLT");
  s.stkMenge = flag("stkMenge");
  s.StkFakMat = flag("StkFakMat");
  s.LTnoZoom = flag("LTnoZoom");
  const int size = whole("LTInitSize");
  // A size outside 5 to 20 falls back to 10, not to the nearer limit: 4 and 21 both give 10, while
  // 20 stays.
  s.LTInitSize = size < 5 || size > 20 ? 10 : size;
  s.SuchBaum = flag("SuchBaum");
  s.SuchLaenge = ToByte(whole("SuchLaenge"));
  s.SuchLtx = flag("SuchLtx");
  s.SuchTrennung = flag("SuchTrennung");
  s.TrennAbLen = ToByte(whole("TrennAbLen"));
  s.mitREBuch = flag("mitREBuch");
  s.AutoUmnum = flag("AutoUmnum");
  s.QuickKalk = flagOrOne("QuickKalk");
  s.BetrInRec = flagOrOne("BetrInRec");
  s.DirectMatNKalk = flagOrOne("DirectMatNKalk");
  s.Stat_LEI = flag("Stat_LEI");
  s.Stat_MAT = flag("Stat_MAT");
  s.Stat_LOHN = flag("Stat_LOHN");
  s.Stat_FRM = flag("Stat_FRM");
  s.Stat_GER = flag("Stat_GER");
  s.Stat_SON = flag("Stat_SON");
  s.ErloseKtoSplitt = flag("ErloseKtoSplitt");
  for (int i = 0; i < 5; ++i) {
    const std::string field = "MwStS" + std::to_string(i + 1);
    // An empty rate raises here too, and the two settings below then keep their former values.
    s.MwStS[size_t(i)] = real(field.c_str());
  }
  s.MwStPauschal = flag("MwStPauschal");
  s.DragShowMassEdit = text("DragShowMassEdit") == QLatin1String("1");
}

// ---------------------------------------------------------------- the reader

TGetFir_Para::TGetFir_Para(TForm_Controll& controll, QObject* parent)
    : QObject(parent), controll_(controll) {
  FormCreate();
}

TGetFir_Para::~TGetFir_Para() {
  FormDestroy();
}

void TGetFir_Para::FormCreate() {
  reorgRunning_ = false;
  firGet_ = std::make_unique<TVAccess>("FIR_Get");
  firLwGet_ = std::make_unique<TVAccess>("FIR_LW_Get");
  firTxGet_ = std::make_unique<TVAccess>("FIR_TX_Get");
  firGet_->SetTableName("FIR_Table");
  firLwGet_->SetTableName("FIR_LW_Table");
  firTxGet_->SetTableName("FIR_TX_Table");
  controll_.OpenTable(kTableFirm, *firGet_);
  controll_.OpenTable(kTableFirmPaths, *firLwGet_);
  controll_.OpenTable(kTableFirmTexts, *firTxGet_);
  // Must follow the opening, which sets the status. The flag is set only here, so it holds for the
  // life of this reader.
  if (firGet_->Status() == st::kIncompatibleMode) reorgRunning_ = true;
}

void TGetFir_Para::FormDestroy() {
  firmTexts_.clear();
  // Views that never opened are skipped; the test for null covers a view that was not created.
  for (TVAccess* view : {firGet_.get(), firLwGet_.get(), firTxGet_.get()})
    if (view && view->Active()) view->Close();
}

// Maps the record number to the view that reads it; ReadRecord turns the null for other numbers
// into a failed read.
TVAccess* TGetFir_Para::View(int n) {
  switch (n) {
    case 1:
      return firGet_.get();
    case 2:
      return firLwGet_.get();
    case 3:
      return firTxGet_.get();
    default:
      return nullptr;
  }
}

bool TGetFir_Para::ReadFirmRecord(int n, bool force) {
  return ReadRecord(n, force, 0);
}

bool TGetFir_Para::ReadRecord(int n, bool force, uint16_t lock) {
  if (reorgRunning_) return false;
  TVAccess* view = View(n);
  if (!view) return false;
  // One mark serves all three views, so reading record 2 and then record 1 goes to the file again.
  // A request with a lock never takes this shortcut, since a buffered record is not locked.
  if (n == lastFirmRecord_ && !force && lock == 0) return true;
  if (view->Active()) {
    view->SetFieldValue("FirNr", std::to_string(n));
    status_ = view->GetEqual(lock);
  } else {
    status_ = st::kFileNotOpen;
  }
  // While the flag is set, a successful read of record 1 is followed by writing the same record
  // back as a test of write access.
  if (n == 1 && firstPaintPending_ && lock == 0) {
    const QString text = QStringLiteral(
        "Fehler beim Zugriff auf die Datenbank.\n"
        "Bitte prüfen Sie, ob alle Datenbank-Einstellungen korrekt sind.\n\n"
        "Status: %1 (%2)");
    if (status_ != st::kSuccess) {
      Show(controll_.Messages(), MessageKind::Error,
           text.arg(status_).arg(QLatin1String("FIR_Read")));
    } else {
      const int16_t update = view->Update();
      // A record locked by another workstation is no sign of missing write access, so that status
      // is not reported.
      if (update != st::kSuccess && update != st::kRecordLocked) {
        Show(controll_.Messages(), MessageKind::Error,
             text.arg(update).arg(QLatin1String("FIR_Write")));
        // Leaves lastFirmRecord_ alone, so this read does not count as done. status_ still shows
        // the successful read, as the update's status is only local.
        return false;
      }
    }
  }
  if (status_ != st::kSuccess) return false;
  lastFirmRecord_ = uint8_t(n);
  return true;
}

bool TGetFir_Para::ReadSettings() {
  if (reorgRunning_) return false;
  // When record 1 cannot be read, the settings stay untouched and OnSettingsRead is not raised.
  if (!ReadFirmRecord(1, false)) {
    if (OnEndRequested) OnEndRequested();
    return false;
  }
  bool complete = true;
  try {
    ConvertFirmSettings(ViewText(*firGet_), controll_.Firm().Settings);
  } catch (const EConvertError& e) {
    Show(controll_.Messages(), MessageKind::Error,
         QStringLiteral("Fehler bei der Programminitialisierung.\n"
                        "Meldung: %1\nStatus: %2")
             .arg(QString::fromStdString(e.what()))
             .arg(firGet_->Status()));
    // The settings now mix new values with old ones, from the failing field onward.
    complete = false;
  }
  // Comes from the workstation's ini file, so it is read even when the conversion failed.
  controll_.Firm().Settings.PdfArchiving =
      ReadPdfArchiving(controll_.Environment().UserSettingsDir);
  controll_.Firm().UserFonts = false;
  // Works on a copy that is handed back whole below, so entries not set here, such as FirmPaths,
  // keep their values.
  TControllFirmSettings firm = controll_.FirmSettings();
  firm.EuroKurs = controll_.Firm().Settings.EuroKurs;
  firm.Euro = controll_.Firm().Settings.Euro;
  // The field arithmetic works only on values that were really read.
  if (complete) {
    firm.DEL1 = controll_.Firm().Settings.DEL1;
    firm.Kupferinkl = controll_.Firm().Settings.Kupferinkl;
    firm.Mit_PreisEinh = controll_.Firm().Settings.Mit_PreisEinh;
  } else {
    // Emptied so that Required raises EFirmSettingMissing instead of letting a calculation run on
    // a leftover value.
    firm.DEL1.reset();
    firm.Kupferinkl.reset();
    firm.Mit_PreisEinh.reset();
  }
  controll_.SetFirmSettings(firm);
  // Raised before the warning and also after an incomplete conversion, so listeners must cope with
  // partly old settings.
  if (OnSettingsRead) OnSettingsRead();
  if (!complete)
    Show(controll_.Messages(), MessageKind::Warning,
         QStringLiteral("Fehler beim Lesen der Programmparameter.\n"
                        "Bitte prüfen Sie die Einstellungen."));
  return complete;
}

void TGetFir_Para::ReadPaths() {
  // A failed read keeps the former paths and layout names.
  if (reorgRunning_ || !ReadFirmRecord(2, false)) return;
  // The order decides the index in FirmPaths: Pfad23 comes before Pfad22. The loop below relies on
  // FirmPaths having no more than these 11 entries.
  static const char* const kPathFields[11] = {"Pfad1", "Pfad2", "Pfad3", "Pfad4",  "Pfad5", "Pfad6",
                                              "Pfad7", "Pfad8", "Pfad9", "Pfad23", "Pfad22"};
  TControllFirmSettings firm = controll_.FirmSettings();
  for (size_t i = 0; i < firm.FirmPaths.size(); ++i) {
    // The cut comes before the separator is added: a path of 63 characters grows to 64, while one
    // of 64 has no room and stays without. An empty path stays empty, so it does not turn into a
    // bare "\".
    QString path = Q(firLwGet_->FieldText(kPathFields[i])).left(kMaxPath);
    // Paths written on Windows end in "\", those typed here may end in "/".
    if (!path.isEmpty() && !path.endsWith(u'\\') && !path.endsWith(u'/') && path.size() < kMaxPath)
      path += u'\\';
    firm.FirmPaths[i] = path;
  }
  controll_.SetFirmSettings(firm);
  controll_.Firm().Settings.KopfForm = Q(firLwGet_->FieldText("KopfForm")).left(kMaxPath);
  controll_.Firm().Settings.FussForm = Q(firLwGet_->FieldText("FussForm")).left(kMaxPath);
}

void TGetFir_Para::LeseRoot() {
  TControllEnvironment environment = controll_.Environment();
  // The cut comes last, so a folder name of 128 characters or more loses its closing slash.
  environment.RootDir = (QDir::currentPath() + u'/').left(128);
  controll_.SetEnvironment(environment);
}

// Returns an empty text in every case, so NextNumber can end with this call directly.
QString TGetFir_Para::RefuseNumber(const QString& fieldName, const QString& reason) {
  // The buffer may hold a number that was never stored: the next read takes the file's.
  lastFirmRecord_ = 0;
  Show(
      controll_.Messages(), MessageKind::Error,
      QStringLiteral("Es kann keine neue Nummer (%1) vergeben werden:\n%2").arg(fieldName, reason));
  return {};
}

QString TGetFir_Para::NextNumber(bool write, const QString& fieldName) {
  if (fieldName.isEmpty()) return {};
  const std::string field = fieldName.toStdString();
  // Number and new counter are the same text here. An empty counter starts from "00000", so the
  // first number is "00001".
  const TCounterStepper step = [](const QString& value) {
    const QString next = CountUp(value.isEmpty() ? QStringLiteral("00000") : value);
    return TCounterStep{next, next};
  };
  const QString unreadable =
      QStringLiteral("Der Firmenstamm kann nicht gelesen werden (Status: %1).");
  TCounterDraw draw;
  try {
    if (write) {
      // A drawn number is read and stored under the record's lock, so that another
      // workstation's draw waits for the stored counter.
      if (reorgRunning_ || !firGet_->Active()) {
        // DrawLockedCounter does not go through ReadRecord, so the checks for a reorganisation and
        // a closed view are repeated here, along with the status for the message.
        if (!reorgRunning_) status_ = st::kFileNotOpen;
        return RefuseNumber(fieldName, unreadable.arg(status_));
      }
      draw = DrawLockedCounter(*firGet_, field, btrieve::op::kBiasSingleWait, step);
      if (draw.outcome == TCounterDraw::Outcome::ReadFailed) {
        status_ = draw.status;
        return RefuseNumber(fieldName, unreadable.arg(status_));
      }
      status_ = st::kSuccess;
      // The buffer now holds record 1. If the draw is refused further down, RefuseNumber takes
      // this mark back.
      lastFirmRecord_ = 1;
    } else {
      // A preview reserves nothing and takes no lock.
      if (!ReadRecord(1, true, 0)) return RefuseNumber(fieldName, unreadable.arg(status_));
      // The record was just read with force. Without that, a second preview would step the number
      // the first one left in the buffer and show a higher one each time.
      draw = StepCounterField(*firGet_, field, step);
    }
  } catch (...) {
    // The buffer may be half changed, so the next read of record 1 has to go to the file.
    lastFirmRecord_ = 0;
    throw;
  }
  switch (draw.outcome) {
    case TCounterDraw::Outcome::Drawn:
      return draw.number;
    case TCounterDraw::Outcome::Refused:
      return RefuseNumber(
          fieldName,
          QStringLiteral("Der Nummernkreis \"%1\" endet nicht mit Ziffern.").arg(draw.value));
    case TCounterDraw::Outcome::TooLong:
      return RefuseNumber(
          fieldName,
          QStringLiteral("Die Nummer \"%1\" ist länger als das Feld.").arg(draw.counter));
    // Both leave the switch for the message on storing; a failed read has already returned above.
    case TCounterDraw::Outcome::UpdateFailed:
    case TCounterDraw::Outcome::ReadFailed:
      break;
  }
  return RefuseNumber(fieldName,
                      QStringLiteral("Der Firmenstamm kann nicht gespeichert werden (Status: %1).")
                          .arg(draw.status));
}

double TGetFir_Para::CalcBMLohn() {
  // Forced, so the wage rests on the stored values and not on earlier changes in the buffer.
  if (!ReadFirmRecord(1, true)) return 0;
  const double ml = Real1("MittelLohn");
  const double p = Real1("NK_P_Direkt");
  const double a = Real1("NK_DM_Allgem");
  // The percentage part of the wage: with MittelLohn 20, NK_P_Direkt 80 and NK_DM_Allgem 5, x is
  // 16 and the result 20 + 16 + 5 = 41.
  const double x = ml != 0 ? 0.01 * ml * p : 0;
  const double bm = ml + x + a;
  firGet_->SetFieldValue("BM_Lohn", bm);
  return bm;
}

// The result refers to a member that the next call clears, so a caller who needs it longer must
// copy it. The read bypasses ReadRecord: it sets status_ but leaves lastFirmRecord_ alone.
const QStringList& TGetFir_Para::GetFirmTexts() {
  firmTexts_.clear();
  if (reorgRunning_) return firmTexts_;
  TVAccess& tx = *firTxGet_;
  if (!tx.Active()) return firmTexts_;
  tx.SetFieldValue("FirNr", std::string("3"));
  status_ = tx.GetEqual(0);
  if (status_ != st::kSuccess) return firmTexts_;
  for (int i = 1; i <= 10; ++i) {
    const QString t = Q(tx.FieldText("F_Text" + std::to_string(i)));
    // Gaps close up, so a position in the list does not tell the field: with only F_Text1 and
    // F_Text3 filled, F_Text3 is entry 1.
    if (!t.isEmpty()) firmTexts_.append(t);
  }
  return firmTexts_;
}

// Common first step of the single-value getters. It does not force the read, so several getters in
// a row cost one file access, and a change made elsewhere shows only after the record is read
// again.
void TGetFir_Para::ReadRecord1() {
  // The single values take what the view holds when the record cannot be read.
  ReadFirmRecord(1, false);
}

// A view that could not be opened holds no record (and maybe no structure): empty and 0.
QString TGetFir_Para::Text1(const char* field) const {
  return firGet_->Active() ? Q(firGet_->FieldText(field)) : QString();
}

double TGetFir_Para::Real1(const char* field) const {
  return firGet_->Active() ? RealOf(firGet_->FieldValue(field)) : 0.0;
}

TFirmBankData TGetFir_Para::GetBankData(int n) {
  // Checked before any read, since the number becomes part of the field names below.
  if (n != 1 && n != 2) return {};
  ReadRecord1();
  auto noBlanks = [&](const char* base) {
    const std::string field = base + std::to_string(n);
    // Removes blanks inside the text as well, so an IBAN typed in groups, "DE12 3456", becomes
    // "DE123456".
    return Text1(field.c_str()).remove(u' ').left(255);
  };
  TFirmBankData data;
  data.Name = (Text1("Name1") + u' ' + Text1("Name2")).left(255);
  data.Bank = Text1(("Bank" + std::to_string(n)).c_str()).left(255);
  data.BLZ = noBlanks("BLZ");
  data.Konto = noBlanks("Konto");
  data.IBAN = noBlanks("IBAN");
  data.BIC = noBlanks("BIC");
  return data;
}

// All four texts are overwritten in every case; with a closed view they become empty.
void TGetFir_Para::GetFirmAddress(QString& name1, QString& name2, QString& strasse, QString& ort) {
  ReadRecord1();
  name1 = Text1("Name1");
  name2 = Text1("Name2");
  strasse = Text1("Strasse");
  ort = Text1("ORT");
}

bool TGetFir_Para::GetMwStPauschal() {
  ReadRecord1();
  return Text1("MwStPauschal") == QLatin1String("True");
}

bool TGetFir_Para::GetGeraetMin() {
  ReadRecord1();
  return Text1("Geraet_Min") == QLatin1String("True");
}

std::array<double, 3> TGetFir_Para::GetDunningFees() {
  ReadRecord1();
  return {Real1("Mahngeb1"), Real1("Mahngeb2"), Real1("Mahngeb3")};
}

QString TGetFir_Para::GetEkto1() {
  ReadRecord1();
  return Text1("Ekto1");
}

QString TGetFir_Para::GetEkto2() {
  ReadRecord1();
  return Text1("Ekto2");
}

QString TGetFir_Para::GetMGemKosten() {
  ReadRecord1();
  return Text1("M_GemKosten");
}

std::array<double, 3> TGetFir_Para::GetPostCalcRates() {
  // The same three fields CalcBMLohn combines, but from a read that is not forced.
  ReadRecord1();
  return {Real1("MittelLohn"), Real1("NK_P_Direkt"), Real1("NK_DM_Allgem")};
}

double TGetFir_Para::GetPriceDiesel() {
  ReadRecord1();
  return Real1("Diesel");
}

double TGetFir_Para::GetPriceBenzin() {
  ReadRecord1();
  return Real1("Benzin");
}

double TGetFir_Para::GetPriceSuper() {
  ReadRecord1();
  return Real1("Super");
}

double TGetFir_Para::GetPriceGas() {
  ReadRecord1();
  return Real1("GAS");
}

double TGetFir_Para::GetPriceElektro() {
  ReadRecord1();
  return Real1("Elektro");
}

int TGetFir_Para::GetErloesKonto() {
  ReadRecord1();
  // The cast drops decimals, and a field that holds text gives 0.
  return int(Real1("ErLoesKonto"));
}

int TGetFir_Para::GetKtoMwstNach() {
  ReadRecord1();
  return int(Real1("Kto_Mwst_Nach"));
}

std::array<std::array<double, 3>, 5> TGetFir_Para::GetFactorTable() {
  ReadRecord1();
  std::array<std::array<double, 3>, 5> table{};
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 3; ++j) {
      // The indexes count from 0 and the field names from 1: i = 1 and j = 2 read "Fakt23".
      const std::string field = "Fakt" + std::to_string(i + 1) + std::to_string(j + 1);
      const double f = Real1(field.c_str());
      // An unset factor thus leaves a product unchanged; with a closed view the whole table is 1.
      table[size_t(i)][size_t(j)] = f == 0 ? 1.0 : f;
    }
  return table;
}
