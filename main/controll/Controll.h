// TForm_Controll: the main program's global service object. The application creates one after
// the data module and owns it; module windows call its operations on the main thread.
//
// Its operations come in families, each in a source file of its own (Controll*.cpp): fixed-width
// keys, rounding and currency display; text, stream, system and mail operations; user fonts and
// control scaling. Most are static and keep no state. The few that depend on the firm or on
// where the program runs read two settings structs that their owners fill: TControllFirmSettings
// (the firm-parameter reader, after every settings read) and TControllEnvironment (start-up).
// Nothing here invents a firm value: until the reader has filled them, EuroKurs is 0 (no currency
// conversion), Euro is off and the firm paths are empty.
//
// Texts are Unicode in memory (QString); the operations that exist for byte texts of a code page
// (AnsiToOem, Utf8ToCodePage, stream strings) take and give QByteArray.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

#include "ConvertError.h"

class QIODevice;
class QWidget;
class TMemoryStream;

// A stream that ends before the data it announces.
class EReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A stream that does not take all that is written.
class EWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// ---- Field arithmetic: what it needs besides the record-access kit ----
class TVAccess;

// An operation needs a firm setting that the firm-parameter reader has not read yet.
class EFirmSettingMissing : public std::runtime_error {
 public:
  explicit EFirmSettingMissing(const QString& setting);
  const QString& Setting() const { return setting_; }

 private:
  QString setting_;
};

// A read of a record-access control ended with an engine status other than "not found".
class ERecordReadError : public std::runtime_error {
 public:
  ERecordReadError(const std::string& control, int16_t status);
  int16_t Status() const { return status_; }

 private:
  int16_t status_;
};
// ---- end of field arithmetic

// The firm's values these operations read.
struct TControllFirmSettings {
  // Field arithmetic; empty until the firm-parameter reader has read them.
  std::optional<double> DEL1;         // the current copper quote, per 100 units of weight
  std::optional<bool> Kupferinkl;     // calculated purchase prices include the copper surcharge
  std::optional<bool> Mit_PreisEinh;  // catalogue prices are per price unit
  double EuroKurs = 0.0;  // units of the old national currency per euro; 0: no conversion
  bool Euro = false;      // amounts are shown in euro: currency controls always convert
  std::array<QString, 11> FirmPaths;  // Pfad1..Pfad11 as the firm file holds them
};

// Where the program runs.
struct TControllEnvironment {
  QString RootDir;          // the program's root folder, ending in "/"
  QString UserSettingsDir;  // the per-user settings folder, ending in "/"
  // A program that takes the arguments of xdg-email; empty: xdg-email from the PATH.
  QString MailProgram;
  int MailWaitMs = 5000;  // how long SendMapiMail waits for the mail program's answer
};

// Styles of a user font, as the settings file names them.
enum TFontStyle : int { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A font the user picked, as the per-user settings file keeps it.
struct TUserFont {
  QString Name;           // face name
  int Style = 0;          // TFontStyle flags
  int Height = 0;         // in pixels
  int Color = 0;          // the colour value as stored
  int PixelsPerInch = 0;  // of the device the font was picked on
  int Size = 0;           // in points
  bool operator==(const TUserFont&) const = default;
};

// The per-user settings file below UserSettingsDir; form positions use the same file.
inline constexpr char kUserSettingsFileName[] = "_Werkora.ini";

// The user-fonts switch: false at start and after every settings read, and nothing turns it on,
// so forms keep their designed fonts. Forms copy it into their font component.
extern bool UserFonts;

// What the currency operations use of a record-access control: its name and its fields as texts
// in the program's number format (German: decimal comma).
class TCurrencyRecord {
 public:
  virtual ~TCurrencyRecord() = default;
  virtual QString VAccessName() const = 0;
  virtual QString FieldValue(const QString& field) const = 0;
  virtual void SetFieldValue(const QString& field, const QString& value) = 0;
};

// ---- Table catalogue, data files and the firm file (ControllTables.cpp, ControllFirmFile.cpp)
class TVAccess;

// The firm digit of the login, "1" at start; the data file names carry it.
extern QString FirmNo;
// Set when the firm file was missing, its default could not be written, and the opener created
// the file with its three initial records: the deferred start then asks for the firm data.
extern bool FirmDataCreated;

// The directory group of a catalogue table: the data directory or the firm path PfadN.
enum class TTableGroup : uint8_t { Data, Pfad1, Pfad2, Pfad3, Pfad4, Pfad6, Pfad8 };

// One table number of the catalogue. Several numbers share a file (the firm file holds 0, 1, 2);
// each carries the dictionary table its views are opened with.
struct TTableDef {
  uint8_t No;
  const char* Stem;      // "ADR": WR_ADR_1.DAT, or PHWADR1.DAT for data of the old format
  const char* DdfTable;  // the dictionary table name of the views under this number
  uint16_t PageNew;      // page size of a new file with new-data names
  uint16_t PageOld;      // ... with old-data names
  bool VarRecs;          // variable-length records
  TTableGroup Group;
};

// The modes of OpenTableEx.
enum TOpenTableMode : int {
  otNormal = 0,     // the table's own directory
  otReorg = 1,      // the reorganisation copy ("$" for the first character of the name)
  otDirectory = 2,  // a directory the caller names (project export and import)
};
// ---- end of the table catalogue's declarations

class TForm_Controll : public QObject {
  Q_OBJECT

 public:
  explicit TForm_Controll(QObject* parent = nullptr);

  const TControllFirmSettings& FirmSettings() const { return firm_; }
  void SetFirmSettings(const TControllFirmSettings& settings) { firm_ = settings; }
  const TControllEnvironment& Environment() const { return environment_; }
  void SetEnvironment(const TControllEnvironment& environment) { environment_ = environment; }

  // ---- Table catalogue and data files (ControllTables.cpp) ----
  // Every view of a module window reaches its data file through the catalogue: a table number
  // gives the file stem, the page sizes and the directory group. The opener, GetTableFileName and
  // ResetTableFile all resolve a file through the same row, so they always name the same file.
  // The data directory and the data kind come from DDFSettings, the firm paths from FirmSettings()
  // (a relative path lies below Environment().RootDir, an empty one means the data directory),
  // the firm digit from FirmNo. A control keeps its own dictionary table name (TableName): the
  // opener sets RefreshLocations off, RequireOpen on, DdfPath and Location, and never TableName.
  // Messages go through the message service; main thread only.

  // The catalogue row of n; nullptr for the undefined numbers (52, 65-69, 74, 83, above 95).
  static const TTableDef* TableDef(uint8_t n);
  // "WR_" + stem + "_" + FirmNo + ".DAT" for new data, "PHW" + stem + FirmNo + ".DAT" for old.
  QString DataFileName(const QString& stem) const;
  // The folder of table n's files, ending in "/": its firm path, or the data directory when the
  // table lies there or its firm path is empty. Empty for an undefined n. The data module
  // (TDM_Btrieve) takes its file numbers' directories from here too, so that both reach a table's
  // file at the same place.
  QString TableDirectory(uint8_t n) const;

  // Where a view of table n in this mode finds its dictionary and its file: the stem's file name
  // ("$" for its first character in otReorg) in the table's directory (otNormal, otReorg) or in
  // directory (otDirectory; empty: the data directory). DdfPath is the table's directory in
  // otNormal, else the data directory. Empty for another mode. The opener, GetTableFileName and
  // ResetTableFile take their paths from here.
  struct TTableFile {
    QString DdfPath;
    QString Location;
  };
  TTableFile ResolveTableFile(int mode, const QString& directory, uint8_t n,
                              const QString& stem) const;

  // Opens table n on control in its own directory (DdfPath: that directory when the firm path is
  // set, else the data directory). A missing directory is created (after a message), a missing
  // file is created with the catalogue's page size and flags, a missing firm file is written with
  // the default firm data. True when the control was pointed at its file and no directory or file
  // error was reported; the caller reads Status() for anything else (88: held exclusively).
  bool OpenTable(uint8_t n, TVAccess& control);
  // The reorganisation copy "$..." in the table's directory; DdfPath the data directory. When the
  // copy exists and so does its backup ".BAK", the user is asked whether to delete the backup: No
  // gives false without opening anything; Yes deletes it (DeleteFileChecked) and renames the copy
  // to the backup's name.
  bool OpenTableReorg(uint8_t n, TVAccess& control);
  // The table's file in directory (a Windows or host path; empty: the data directory); DdfPath
  // the data directory.
  bool OpenTableIn(uint8_t n, const QString& directory, TVAccess& control);
  // The three above; directory is used in otDirectory only. An undefined n shows "Keine
  // Dateidefinition!!!" and changes nothing on the control. A control whose dictionary does not
  // describe its table (EVAccessError) gives a message and false.
  bool OpenTableEx(uint8_t n, int mode, const QString& directory, TVAccess& control);
  // The opener behind OpenTableEx, for a row given field by field.
  bool OpenDataFile(int mode, const QString& directory, TVAccess& control, uint8_t n,
                    const QString& stem, uint16_t pageNew, uint16_t pageOld, bool varRecs);
  // The full path of the file with this stem in table n's directory (TableDirectory), touching no
  // control. Empty for an undefined n.
  QString GetTableFileName(uint8_t n, const QString& stem) const;
  // Points control at the file with this stem where OpenTable would open it (closing the control
  // first) and deletes that file with DeleteFileChecked; true when it was deleted. An undefined n
  // shows "Keine Dateidefinition!!!" and gives false.
  bool ResetTableFile(uint8_t n, const QString& stem, TVAccess& control);
  // Deletes the data file at path (Windows or host spelling, any letter case) once the engine has
  // granted this process an exclusive open of it, so that no workstation holds it. A missing file
  // gives false; a file the engine does not let go gives a warning and false.
  bool DeleteFileChecked(const QString& path);

  // Asked before a reorganisation deletes a backup left behind: true for Yes. By default
  // AskYesNo; tests set their own.
  std::function<bool(const QString& caption, const QString& text)> Confirm =
      &TForm_Controll::AskYesNo;
  // A warning with Yes and No through the message service, No the preset.
  static bool AskYesNo(const QString& caption, const QString& text);
  // The backup that a reorganisation of the file at location makes ("BAK" for the last three
  // characters), and the question asked when one is still there because an earlier
  // reorganisation did not finish; the data module's reorganisation asks it too.
  static QString ReorgBackupPath(const QString& location);
  static QString UnfinishedReorgQuestion(const QString& backup);

  // ---- The firm file (ControllFirmFile.cpp) ----
  // One file (tables 0, 1, 2) of three 2029-byte records with key FirNr: record 1 the master data,
  // counters and settings (FIR_Table), record 2 the paths and layout names (FIR_LW_Table), record 3
  // the free texts (FIR_TX_Table); schema/FIR_*.tbl gives the layouts.

  // Writes the default firm file at control's Location, from the dictionary in its DdfPath (all
  // three firm tables), shows that it did so and opens control on it. False, after a message,
  // when the file could not be written (nothing is left behind) or, written, could not be opened.
  bool CreateDefaultFirmFile(TVAccess& control);
  // Record n's fields as the default firm file holds them (texts as FieldValue takes them); the
  // fields not listed are empty, zero or false.
  struct TFirmFieldValue {
    const char* Field;
    QString Text;
  };
  static std::vector<TFirmFieldValue> DefaultFirmRecord(int n);

  // Firm password n (1..9) of record 1 in fir's record buffer (the caller stores the record). The
  // passwords are only ever compared, so the file keeps a salted hash (PasswordHash.h) in PwHashN
  // and never the text; PasswortN is emptied. An empty password removes it. False for n outside
  // 1..9 or when no random salt could be drawn.
  static bool SetFirmPassword(TVAccess& fir, int n, const QString& password);
  // True when typed is firm password n; a password that was never set matches only "".
  static bool CheckFirmPassword(const TVAccess& fir, int n, const QString& typed);

  // ---- Dialling (ControllDial.cpp) ----
  // Dials number with program (the firm setting DialPrefix, trimmed, is one program name): it is
  // started directly, never through a shell, with one argument, the number's digits and "+".
  // False, after a message, when there is no program, no digit, or the program does not start.
  static bool DialNumber(const QString& program, const QString& number);
  // ---- end of the table catalogue's members

  // ---- Fixed-width keys (ControllKeys.cpp) ----
  // The keys of the data files are fixed-width texts: text keys left-justified, numeric keys
  // right-justified, both padded with blanks; typed and stored keys meet only when both went
  // through the same rule. Lengths count characters; a fill length outside 1..255 gives no fill.

  // count copies of c; empty when count is not 1..255.
  static QString StrOfChar(QChar c, int count);
  // Leading characters of code 32 or less (except code 21, shown as "§" in the data) removed, then
  // padded with blanks or cut to length. An empty or all-blank text gives length blanks.
  static QString LeftJustify(const QString& text, int length);
  // Trimmed, then cut to its first length characters or padded with blanks in front.
  static QString RightJustify(const QString& text, int length);
  // Right-justified when the characters up to the last one tested (at most length) are digits or
  // "!", or only that last one is not ("12a" like "12"); otherwise left-justified.
  static QString JustifyKey(const QString& text, int length);
  // The characters of text that are in set, in order, with "-" in front when text begins or ends
  // with "-". An empty text and the text "Fixed" give an empty result.
  static QString FilterChars(const QString& text, const QString& set);

  // ---- Rounding (ControllRounding.cpp) ----
  // Amounts and quantities are stored as 6-byte reals. A 6-byte real holds about 12 significant
  // digits, so the decimal a user typed is often stored just below it: 1.005 is kept as
  // 1.0049999999992, 2.675 as 2.6749999999993. The rule:
  //   1. value is taken as the 6-byte real nearest to it (as storing it does);
  //   2. that real stands for the shortest decimal that reads back as the same real (1.005);
  //   3. the decimal is rounded half away from zero (RoundCommercial) to `decimals` places,
  //      0 to 15 (others are clamped);
  //   4. the result is again a 6-byte real value, so that it equals what a field stores.
  // So 1.005 gives 1.01, 1.015 gives 1.02, 2.675 gives 2.68, -1.005 gives -1.01. A value that
  // really lies below the half stays below it: 2.34496 gives 2.34 (the old rule pushed every value
  // whose third decimal rounded to 5 upwards, which made 2.34496 give 2.35). NaN and infinities
  // come back unchanged.
  static double RoundReal(double value, int decimals);
  // RoundReal with 2 decimals: the rounding of every amount.
  static double Round2(double value);
  // Three decimals for units beginning (in upper case) with "C", "K", "T", "%", a blank or code 0
  // (cbm, kg, to, %, no unit), two for all others (m, m², Stück, Std, ltr).
  static double RoundQuantity(double quantity, const QString& unit);

  // ---- Currency display (ControllCurrency.cpp) ----
  // A currency control is a kit text control: a QLineEdit carrying the Qt properties "VAFormat"
  // (its format, "Fixed" for amounts), "VAccessName" (its record-access control), "VAFieldName"
  // (its field) and "MaxLength" (the number of significant digits; without it the edit's
  // maxLength, which also cuts every text set). The first letter of its object name selects the
  // kind: "P" a plain amount, "W" an amount the record holds in the old currency and the control
  // shows in euro, "Z" an amount with thousands separators. Amounts show two decimals in the
  // program's number format; more integer digits than MaxLength are all shown (never an exponent
  // form), and a MaxLength outside 1..15 counts as 15. A field or typed text that is no number
  // (two decimal separators) raises EConvertError; the record is then unchanged.

  // Shows the control's field as its kind wants it; "W" divides by EuroKurs when convert is set
  // and EuroKurs is not 0. Other controls and kinds: nothing, or the field's text as it is.
  void FormatCurrencyText(const TCurrencyRecord& data, bool convert, QWidget* control) const;
  // FormatCurrencyText for each currency control of data in controls (converting also when the
  // firm's Euro is on); labels whose name begins with "W" get the caption "EUR".
  void FormatCurrencyControls(const TCurrencyRecord& data, bool convert,
                              const QList<QWidget*>& controls) const;
  // Takes a typed amount back: the control shows it with two decimals, and the field gets it
  // (for "W" multiplied by EuroKurs when convert is set and EuroKurs is not 0). The record is not
  // written; the form posts it.
  void StoreCurrencyText(TCurrencyRecord& data, bool convert, QWidget* control) const;

  // ---- Field arithmetic, copper surcharge and purchase price (ControllArithmetic.cpp) ----
  // Catalogue and calculation windows share these on the record buffers of their record-access
  // controls; nothing is posted, the form stores the record. A number is read from a field as
  // the kit gives it: numeric fields as they are, text fields as German number texts (an empty
  // text is 0); a text that is no number, or a flag, raises EConvertError naming the field, and
  // then nothing has been written. An unknown field name raises EVAccessError. Amounts are
  // 6-byte reals and are written as texts with the decimal comma. Operations that need a firm
  // setting the reader has not filled raise EFirmSettingMissing before they change anything.

  // A op B, where A is field1 of data when field1 is not empty, else value1 (B likewise).
  // "+", "-", "*"; "/" (A unchanged when B is 0); "%" A * B / 100; "P" (1 - A / B) * 100
  // (A unchanged when B is 0); "D" the difference of A to B in percent (0 when equal, +100 or
  // -100 against B = 0); "R" Round2 (A); any other operation leaves A unchanged. A is then
  // rounded to `decimals` places: with 2 as RoundReal does; with other counts the stored value
  // is rounded to nearest as it lies, so that 2.0005, stored just below the half, gives 2.000.
  // A non-empty resultField receives A as text with 2 decimals ("P": with `decimals`).
  static double CalcFields(TVAccess& data, const QString& resultField, const QString& field1,
                           double value1, const QString& field2, double value2, int decimals,
                           char operation);
  // The calculated purchase price KalkEK of the material record: Einkauf raised by (f - 1) *
  // Einkauf for each surcharge factor Zus_Faktor1..4 (read to 3 decimals; KalkFaktor does not
  // enter), rounded; withOverhead adds M_GemKosten percent, rounded; withCopper adds the
  // CopperSurcharge per price unit when the firm's Kupferinkl is on, at the quote of source's
  // KupferWert, or without a source the firm's DEL1. KalkFaktor and factors that are empty or
  // "0" are written back as "1". Needs Kupferinkl (and DEL1 without a source) only withCopper.
  void CalcMaterialPurchasePrice(const TVAccess* source, TVAccess& material, bool withOverhead,
                                 bool withCopper) const;
  // price per the material's PreisEinheit (2 decimals) when the firm's Mit_PreisEinh is on,
  // else price itself. An empty or "0" PreisEinheit is written back as "1".
  double PricePerPriceUnit(TVAccess& material, double price) const;
  // The copper surcharge Round2 (Werks_Gewicht2 * (quote - Werks_Basis2) / 100 /
  // Werks_PreisEinh2), times PreisEinheit when withPriceUnit; both units count 1 when 0. A
  // copper weight of 0 gives 0.
  static double CopperSurcharge(const TVAccess& material, bool withPriceUnit, double quote);
  // The copper weight and surcharge of the project position record: kind "M" from its material
  // (M_Konto = Pos_Konto, read equal on the material control's current key); kinds "S" and "X"
  // summed over the parts of the position in the parts list (key 0 from Naechst 1, while the
  // parts belong to the position) that are materials, times their quantity Menge<level>, each
  // part's surcharge rounded. Surcharges are per unit when the firm's Mit_PreisEinh is on, per
  // price unit otherwise. Other kinds, and materials or parts lists not found, give 0. Positions
  // the material and parts controls and leaves them there. Raises ERecordReadError for any other
  // failed read (then both are 0), std::invalid_argument for a level other than 1..3.
  void PositionCopperValue(const TVAccess& position, TVAccess& material, TVAccess& parts, int level,
                           double quote, double& surcharge, double& weight) const;

  // ---- Text operations (ControllText.cpp) ----
  // "Trimmed" below removes every character of code 32 or less at both ends.

  // Splits a long text into two fields of max characters: at its first line break when both
  // lines fit, else (line breaks made blanks) after the last blank, ",", "-", "." or "/" within
  // max characters (rest then ends with one blank), else hard at max. Returns false when the rest
  // (without trailing blanks) is longer than max, so that the caller knows text would be lost.
  static bool SplitText(const QString& text, int max, QString& first, QString& rest);
  // Lines joined by one blank: every CR LF, LF and lone CR is a break, the parts are trimmed and
  // empty ones dropped. A text without a break is returned as it is.
  static QString JoinLines(const QString& text);
  static QString RemoveBlanks(const QString& text);
  // "dd.mm.yyyy" -> "dd.mm.yy" for a text of exactly 10 characters; others unchanged.
  static QString ShortYearDate(const QString& text);
  // The date-time (days since 30.12.1899) of a packed date year * 65536 + month * 256 + day;
  // 0 (no date) and years from 2300 on give 0; any other impossible date raises EConvertError.
  static double BtrvDateToDateTime(int32_t packed);
  // UTF-8 bytes to Windows-1252 bytes. Two- and three-byte sequences give their character (the
  // bytes after a lead byte are taken as they come); any other byte from 128 on stands, with as
  // many following bytes as its leading one bits announce, for one replacement byte; characters
  // outside Windows-1252 become the replacement too. Never reads past the end.
  static QByteArray Utf8ToCodePage(const QByteArray& utf8, char replacement);
  // Windows-1252 <-> code page 850 (the data files' texts), byte for byte: the result has the
  // length of the input; a character the other page lacks becomes "?".
  static QByteArray AnsiToOem(const QByteArray& text);
  static QByteArray OemToAnsi(const QByteArray& text);

  // ---- Stream strings (ControllStreams.cpp) ----
  // A 4-byte little-endian signed length, then that many bytes. A length of 0 or below reads as
  // an empty text. A length beyond the bytes left in the stream raises EReadError before anything
  // is allocated or read (the position is then after the length); a stream that ends inside the
  // length raises too. Writing raises EWriteError when the stream takes less.
  static QByteArray ReadStreamString(QIODevice& stream);
  static QByteArray ReadStreamString(TMemoryStream& stream);
  static void WriteStreamString(QIODevice& stream, const QByteArray& text);
  static void WriteStreamString(TMemoryStream& stream, const QByteArray& text);

  // ---- System operations (ControllSystem.cpp, ControllMail.cpp) ----
  // 2 the temporary folder (ending in "/"), 3 the current folder; 0 and 1 (the Windows and the
  // system folder) have no counterpart here and, like any other kind, give an empty text.
  static QString GetWinDir(int kind);
  // Firm path n (1..11) as a host path: a path with a drive or a root as MapWinPath gives it, any
  // other below RootDir (the joined text cut to 192 characters). Empty for other n.
  QString GetFirmPath(int n) const;
  // Hands a mail to the desktop's mail program: the configured MailProgram, else xdg-email, always
  // with the arguments as a list (no shell): "--utf8", "--subject", subject, "--body", note,
  // "--attach" and the absolute path of each attachment given, the recipient's address. The
  // composer always opens (the desktop offers no silent sending), so showDialog changes nothing;
  // the names and the originator's address are left to the mail program's account.
  // Returns the result and shows its message (information for 0, error otherwise):
  //   0  the program took the mail (ended with 0, or still runs after MailWaitMs)
  //   1  the program was not found or could not be started (the message names it)
  //   2  it ended with another exit code or crashed (the message gives the code)
  //  11  an attachment does not exist; 12 it cannot be read
  //  21  no usable recipient address (empty, blanks or control characters inside, no "@", or
  //      beginning with "-")
  int SendMapiMail(const QString& subject, const QString& noteText, const QString& originatorName,
                   const QString& originatorAddress, const QString& recipientName,
                   const QString& recipientAddress, const QString& attachment1,
                   const QString& attachment2, bool showDialog) const;

  // ---- User fonts and control scaling (ControllFonts.cpp) ----
  // Fonts live in section "FONT" + font name of the per-user settings file (UserSettingsFile):
  // "_MAS" the measurement editor and printing, "_BES" labels, "_EIN" input fields.

  // Writes the six keys; false (and an error message) when the file cannot be written.
  bool SaveFont(const QString& fontName, const TUserFont& font) const;
  // Reads them; missing keys give "Courier New" and 8 points for "_MAS", empty and 0 otherwise.
  TUserFont LoadFont(const QString& fontName) const;
  // Changes fonts only while UserFonts is on, which it never is: controls keep their fonts.
  void ApplyFormFonts(const QList<QWidget*>& controls) const;
  // Rescales the controls from oldWidth x oldHeight to newWidth x newHeight: edges by the ratio
  // (rounded to the nearest), fontSize by the height ratio for text controls, lists, check boxes,
  // tool buttons, labels and tab widgets, splitterPosition by the ratio of a splitter's
  // orientation and secondSplitterValue (unless 0) by the height ratio. Then old := new. Nothing
  // happens without a list or for a new size of 0; an old size of 0 (no size yet) only takes the
  // new size.
  static void ScaleControls(const QList<QWidget*>* controls, uint16_t newHeight, uint16_t newWidth,
                            uint16_t& fontSize, uint16_t& oldWidth, uint16_t& oldHeight,
                            uint16_t& splitterPosition, uint16_t& secondSplitterValue);
  // UserSettingsDir + "_Werkora.ini", spelled as an existing file of that name in any case; empty
  // while no UserSettingsDir is set (LoadFont then gives the defaults, SaveFont fails).
  QString UserSettingsFile() const;

 private:
  TControllFirmSettings firm_;
  TControllEnvironment environment_;
};
