// TGetFir_Para: the firm-parameter reader. It keeps three views of the current firm's file (the
// firm file, tables 0, 1 and 2 of the catalogue), turns record 1 into the program-wide firm
// settings (the service object's Firm().Settings, and EuroKurs and Euro of the service object's
// firm settings) and record 2 into the firm paths (the service object's FirmPaths) and layout
// names, answers the record-1 values that modules fetch on demand, and draws document numbers from
// the counters of record 1.
//
// The main block creates one after the service object, which must outlive it; a login to another
// client or firm replaces it by a new one, which opens the new firm's file. While a
// reorganisation holds the firm file exclusively when the reader is created (ReorgRunning),
// every read fails. Main thread only; messages go through the service object's message service.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TForm_Controll;
class TVAccess;

// The firm settings of record 1, as ReadSettings leaves them; each bears its field's name unless
// noted. Until the first read they are empty, zero and false.
struct TFirmSettings {
  bool SepaBankData = false;  // IBAN1 and BIC1, or IBAN2 and BIC2, both set
  bool UserLogin = false;
  bool intMail = false;
  QString Steuernummer;
  QString DialPrefix;          // filler3: the program the address window dials with (DialNumber)
  std::array<QString, 10> EM;  // the unit names EM1..EM10, at most 6 characters each
  uint8_t Anschrift_1_2 = 2;   // 1 or 2
  double Std_Pro_Tag = 0;
  int Zeilenabst = 0;
  int FibuMandant = 0;
  bool EuroKonv = false;
  bool Euro = false;  // never together with EuroKonv
  double EuroKurs = 0;
  bool mitCU = false;
  bool Kupferinkl = false;
  double DEL1 = 0;
  uint8_t TimeSwitch = 0;  // 0..4
  bool OPLedgra = false;
  bool Mit_PreisEinh = false;
  bool MitLip = false;  // OhneLip holds "False"
  bool StlPreis_in_Pos = false;
  bool Geraet_Min = false;  // device rates per minute
  bool Sicherung = false;
  bool MasOverwrite = false;  // notMASOverWrite holds "False"
  bool TR_Mengen = false;
  bool KTinLT = false;
  bool stkMenge = false;
  bool StkFakMat = false;
  bool LTnoZoom = false;
  int LTInitSize = 0;  // 5..20
  bool SuchBaum = false;
  uint8_t SuchLaenge = 0;
  bool SuchLtx = false;
  bool SuchTrennung = false;
  uint8_t TrennAbLen = 0;
  bool mitREBuch = false;
  bool AutoUmnum = false;
  bool QuickKalk = false;
  bool BetrInRec = false;
  bool DirectMatNKalk = false;
  bool Stat_LEI = false;
  bool Stat_MAT = false;
  bool Stat_LOHN = false;
  bool Stat_FRM = false;
  bool Stat_GER = false;
  bool Stat_SON = false;
  bool ErloseKtoSplitt = false;
  std::array<double, 5> MwStS{};  // the VAT rates MwStS1..MwStS5 in percent
  bool MwStPauschal = false;
  bool DragShowMassEdit = false;
  // Of record 2 (ReadPaths): the head and foot layout names, at most 64 characters.
  QString KopfForm;
  QString FussForm;
  // Of the workstation, not of the firm record: "_Werkora.ini" in the per-user settings folder,
  // section PDF, key Archivierung (the archive copy of printed documents; off when missing).
  bool PdfArchiving = false;
};

// Record 1 as the settings read sees it: each field as the record-access kit's text, and a number
// field formatted by a number picture. Field names are matched without regard to case.
class TFirmRecordText {
 public:
  virtual ~TFirmRecordText() = default;
  virtual QString Text(const char* field) const = 0;
  virtual QString Formatted(const char* field, const char* picture) const = 0;
};

// Fills settings from record, field by field in a fixed order. A Boolean is true exactly for the
// text "True" (QuickKalk, BetrInRec and DirectMatNKalk also for "1", DragShowMassEdit only for
// "1"); numbers are read in the program's format (decimal comma) with the defaults and limits of
// each setting. A number field whose text is no number raises EConvertError naming the field; the
// settings read before it keep their new values.
void ConvertFirmSettings(const TFirmRecordText& record, TFirmSettings& settings);

// The counter text after t: the digits after its last non-digit counted up by one, as wide as
// before or wider when they overflow ("0099" gives "0100", "A99" "A100", "9999" "10000"). Empty
// when t is empty or ends with a non-digit. The one digit step of every number counter.
QString CountUp(const QString& t);

// One step of a number counter: the number handed out and the counter's new value; an empty
// counter leaves the stored counter as it is (the number may still be a fallback text).
struct TCounterStep {
  QString number;
  QString counter;
};
using TCounterStepper = std::function<TCounterStep(const QString& trimmedValue)>;

// What a drawing from a counter of firm record 1 ended with.
struct TCounterDraw {
  enum class Outcome {
    Drawn,         // the counter is stored; number is handed out
    ReadFailed,    // firm record 1 could not be read (84: another workstation holds it)
    Refused,       // the stepper left the counter as it is; number is its fallback
    TooLong,       // the new counter does not fit its field
    UpdateFailed,  // storing the record failed; the stored counter is unchanged
  };
  Outcome outcome = Outcome::ReadFailed;
  int16_t status = 0;  // the engine's status of a failed read or update
  QString value;       // the counter as read, trimmed
  QString number;
  QString counter;
};

// Draws from counter field of firm record 1 in firm (a view of catalogue table 0, positioned on
// key FirNr): reads the record with lockBias, steps the counter, stores the record and releases
// the lock, so that two workstations never get the same number. Whatever goes wrong after the
// read releases the lock too; an exception of the stepper or the view passes through.
TCounterDraw DrawLockedCounter(TVAccess& firm, const std::string& field, uint16_t lockBias,
                               const TCounterStepper& step);

// A firm bank account as GetBankData gives it.
struct TFirmBankData {
  QString Name;  // Name1 + " " + Name2
  QString Bank;
  QString BLZ, Konto, IBAN, BIC;  // without blanks
};

class TGetFir_Para : public QObject {
  Q_OBJECT

 public:
  // Opens the three views (FormCreate).
  explicit TGetFir_Para(TForm_Controll& controll, QObject* parent = nullptr);
  // Closes them (FormDestroy).
  ~TGetFir_Para() override;
  TGetFir_Para(const TGetFir_Para&) = delete;
  TGetFir_Para& operator=(const TGetFir_Para&) = delete;

  // The views of records 1, 2 and 3.
  TVAccess& FIR_Get() { return *firGet_; }
  TVAccess& FIR_LW_Get() { return *firLwGet_; }
  TVAccess& FIR_TX_Get() { return *firTxGet_; }

  bool ReorgRunning() const { return reorgRunning_; }
  // The status of the last record read.
  int16_t LastStatus() const { return status_; }
  // The record last positioned by ReadFirmRecord (0: none yet).
  uint8_t LastFirmRecord() const { return lastFirmRecord_; }

  // Set by the main window until its first painting: record 1 is then also written back once, so
  // that a firm file that can be read but not written is reported at start.
  void SetFirstPaintPending(bool pending) { firstPaintPending_ = pending; }
  // Raised when ReadSettings cannot read record 1: the main window ends the program.
  std::function<void()> OnEndRequested;

  // Positions the view of record n (1..3) by its key FirNr; without force, nothing is read when
  // n is the record read last. False when the record cannot be read.
  bool ReadFirmRecord(int n, bool force);
  // Fills Firm().Settings from record 1 (and EuroKurs and Euro of the service object); resets the
  // user-fonts switch. False, after a warning, when not all could be read.
  bool ReadSettings();
  // Raised at the end of every ReadSettings, for values of other subsystems that follow the firm
  // settings.
  std::function<void()> OnSettingsRead;
  // Fills the service object's FirmPaths (entries 1..9 Pfad1..Pfad9, 10 Pfad23, 11 Pfad22, each
  // cut to 64 characters and ending in a separator when it fits), KopfForm and FussForm from
  // record 2.
  void ReadPaths();
  // The service object's RootDir: the current folder with a trailing "/", cut to 128 characters.
  void LeseRoot();

  // Draws the next number of counter field fieldName of record 1: the digits after its last
  // non-digit are counted up by 1, keeping their width with leading zeros ("G2100000" gives
  // "G2100001", "0099" "0100", "9999" "10000"; an empty counter counts as "00000"). With write
  // the record is read under its lock, the counter stored and the lock released, so that no two
  // workstations ever get the same number; without, only the record buffer changes and nothing is
  // reserved. No number (an empty text, after a message) when the record cannot be read or
  // stored, the counter ends with a non-digit, or the number outgrows its field. An empty field
  // name gives an empty text.
  QString NextNumber(bool write, const QString& fieldName);
  // The loaded hourly wage Mittellohn * (1 + NK_P_Direkt / 100) + NK_DM_Allgem, also put into
  // BM_Lohn of the record buffer (not stored); 0 when record 1 cannot be read.
  double CalcBMLohn();
  // The non-empty free texts F_Text1..F_Text10 of record 3, in order; the list is refilled at
  // each call.
  const QStringList& GetFirmTexts();
  // Bank account n (1 or 2); empty for other n.
  TFirmBankData GetBankData(int n);
  void GetFirmAddress(QString& name1, QString& name2, QString& strasse, QString& ort);

  // Single values of record 1.
  bool GetMwStPauschal();
  bool GetGeraetMin();
  std::array<double, 3> GetDunningFees();  // Mahngeb1..Mahngeb3
  QString GetEkto1();
  QString GetEkto2();
  QString GetMGemKosten();
  std::array<double, 3> GetPostCalcRates();  // MittelLohn, NK_P_Direkt, NK_DM_Allgem
  double GetPriceDiesel();
  double GetPriceBenzin();
  double GetPriceSuper();
  double GetPriceGas();
  double GetPriceElektro();
  int GetErloesKonto();
  int GetKtoMwstNach();
  // Row i, column j: Fakt(i+1)(j+1); a factor 0 counts as 1.
  std::array<std::array<double, 3>, 5> GetFactorTable();

 private:
  void FormCreate();
  void FormDestroy();
  TVAccess* View(int n);
  bool ReadRecord(int n, bool force, uint16_t lock);
  void ReadRecord1();
  QString Text1(const char* field) const;
  double Real1(const char* field) const;
  QString RefuseNumber(const QString& fieldName, const QString& reason);

  TForm_Controll& controll_;
  std::unique_ptr<TVAccess> firGet_;
  std::unique_ptr<TVAccess> firLwGet_;
  std::unique_ptr<TVAccess> firTxGet_;
  bool reorgRunning_ = false;
  bool firstPaintPending_ = false;
  int16_t status_ = 0;
  // A reader of its own: a new reader's views hold no record yet, whatever an older one read.
  uint8_t lastFirmRecord_ = 0;
  QStringList firmTexts_;
};
