/*
 * Turns one bridge call into the two exchange files, keeps them on disk while the sheets are shown
 * and removes them afterwards. Bridge::Run sets the order: open the database, write multipliers
 * and totals, walk the chain into lines, save, show. WriteCalculationSums has to come before
 * WritePositionList, because it leaves the project's FKT record in fkt_, from which the list takes
 * the copper quote. Control wraps a table that opens on first use, and the chain walk and the
 * position fields share one of them. SheetLibraryCall supplies a ShowSheets callback that loads
 * the sheet library for the length of one call.
 */
#include "pricesheets/core/PriceSheetBridge.h"

#include <QFile>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

#include "CommercialRound.h"
#include "ControllKeys.h"
#include "ControllSettings.h"
#include "FieldNumbers.h"
#include "IniFile.h"
#include "LibraryEntryPoints.h"
#include "MessageService.h"
#include "SharedLibrary.h"
#include "VAccess.h"
#include "calc/core/MaterialPrices.h"
#include "common/core/DMGlobal.h"
#include "common/core/LibHelpers.h"
#include "projectdata/core/ChainWalker.h"

namespace pricesheets {

namespace {

const QString kCaption = QStringLiteral("EFB-Blätter");
const QString kLibraryError = QStringLiteral("WKEFB100.dll kann nicht geladen werden!");
const QString kChainError =
    QStringLiteral("Die Verkettung des Projekts ist fehlerhaft. Bitte prüfen Sie das Projekt.");

// The library frame's file numbers of the views the bridge reads.
constexpr int kFileMaterial = 6;
constexpr int kFileLot = 18;
constexpr int kFileTitle = 19;
constexpr int kFilePosition = 20;
constexpr int kFileParts = 22;

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// Gives b unless it is 0, then a: IfZero(1, 1.25) is 1.25 and IfZero(1, 0) is 1, so an empty
// multiplier field becomes a neutral factor.
double IfZero(double a, double b) {
  return b != 0 ? b : a;
}

// The view's file opened through a record-access control, so that the main program's rules of
// a position read it as they read the program's own. Opening reads the table's structure, which
// costs more than a short chain's walk: a control opens when it is first needed.
class Control {
 public:
  // Keeps dm and values by reference and the two names as bare pointers, so they must outlive the
  // control; the callers pass literals. Without a failed callback a table that does not open stays
  // silent.
  Control(libframe::TDM_Global& dm, const libframe::TLibraryValues& values, const char* view,
          const char* dictionaryName, int number, std::function<void(const char* view)> failed = {})
      : access_(view),
        dm_(dm),
        values_(values),
        view_(view),
        dictionaryName_(dictionaryName),
        number_(number),
        failed_(std::move(failed)) {}
  // Tries once and remembers the outcome, so a missing table is reported a single time however
  // many records ask for it. An unknown view, an empty path, a missing file and a non-zero open
  // status all end as false.
  bool Open() {
    if (tried_) return open_;
    tried_ = true;
    if (TBTRVTable* table = dm_.View(view_)) {
      const QString path = dm_.FilePath(number_, *table);
      if (!path.isEmpty() && QFile::exists(path)) {
        access_.SetTableName(dictionaryName_);
        access_.SetDdfPath(values_.DataPath.toStdString());
        access_.SetRefreshLocations(false);
        access_.SetLocation(path.toStdString());
        open_ = access_.Open() == 0;
      }
    }
    if (!open_ && failed_) failed_(view_);
    return open_;
  }
  TVAccess& Access() { return access_; }
  std::string Text(const char* field) const { return access_.FieldText(field); }
  std::string Text(int index) const { return access_.FieldText(index); }
  double Number(const std::string& field) const { return controll::NumberOf(access_, field); }
  // A field found once by its name and read by its index in every record of the walk.
  struct Field {
    // A negative index marks a name that was not found; Number then goes by the name at each read
    // instead of by the index.
    int index;
    std::string name;
  };
  Field Find(const std::string& name) const { return {access_.FieldIndex(name), name}; }
  double Number(const Field& f) const {
    return f.index < 0 ? Number(f.name)
                       : controll::NumberOf(access_, access_.FieldValue(f.index), f.name);
  }
  // Opens the table on first use, then fetches the record at that position. False covers both a
  // table that does not open and a record that cannot be read; the walk then leaves the record out
  // of the list.
  bool ReadAt(uint32_t position) {
    if (!Open()) return false;
    access_.SetPosition(position);
    return access_.GetDirect() == 0;
  }

 private:
  TVAccess access_;
  libframe::TDM_Global& dm_;
  const libframe::TLibraryValues& values_;
  const char* view_;
  const char* dictionaryName_;
  int number_;
  std::function<void(const char*)> failed_;
  bool tried_ = false;
  bool open_ = false;
};

class Bridge {
 public:
  // Messages is dereferenced here and must not be null. The IniFile made here is replaced at the
  // start of Run.
  Bridge(const TBridgeCall& call, TBridgeServices& services, libframe::TLibraryValues& values)
      : call_(call),
        s_(services),
        values_(values),
        messages_(*services.Messages),
        ini_(std::make_unique<IniFile>(services.Files.Settings)) {}

  void Run() {
    // Files left under the same names would otherwise mix with this project. The IniFile is built
    // again after the removal so that it starts without an old file's keys.
    RemoveExchangeFiles(s_.Files);
    ini_ = std::make_unique<IniFile>(s_.Files.Settings);
    ini_->WriteString(QStringLiteral("FKT"), QStringLiteral("KommNr"), call_.KommNr);
    ini_->WriteString(QStringLiteral("FKT"), QStringLiteral("KommNrBez"), call_.KommNrBez);
    libframe::TDataModule1 start(values_);
    dm_ = std::make_unique<libframe::TDM_Global>(values_, messages_, libframe::StandardLibrary(),
                                                 s_.SchemaDir);
    if (OpenEFBDatabase()) {
      WriteCalculationSums();
      // An exception during the walk is shown but does not stop the run: the lines gathered up to
      // then are still saved and the sheets open with them.
      try {
        WritePositionList();
      } catch (const std::exception& e) {
        Error(QString::fromUtf8(e.what()));
      }
      if (Save()) {
        try {
          if (s_.ShowSheets) s_.ShowSheets();
        } catch (const std::exception& e) {
          Error(QString::fromUtf8(e.what()));
        }
      }
    }
    // Reached after a failed open or save as well. The files go as soon as ShowSheets returns, so
    // whatever it starts must have finished reading them by then.
    RemoveExchangeFiles(s_.Files);
    dm_.reset();
  }

 private:
  void Show(const QString& text) { messages_.Show(MessageKind::Information, kCaption, text); }
  // Goes out as an information message; only the text prefix marks it as an error. OpenEFBDatabase
  // is the one place here that uses the error kind.
  void Error(const QString& text) { Show(QStringLiteral("Error:") + text); }

  bool OpenEFBDatabase() {
    try {
      values_.RootDir = s_.RootDir;
      values_.FirmNo = call_.Firm.left(1);
      // "Standard" and an empty Mandant both give the empty directory name; other names are cut to
      // eight characters, so "Musterfirma" becomes "Musterfi".
      const QString name =
          call_.Mandant == QStringLiteral("Standard") ? QString() : call_.Mandant.left(8);
      if (!dm_->ReadDDFDir(name)) throw std::runtime_error("Die Datenbank wurde nicht gefunden.");
      dm_->ReadSettings();
      dm_->ReadPaths();
      return true;
    } catch (const std::exception& e) {
      messages_.Show(
          MessageKind::Error, kCaption,
          QStringLiteral("Fehler beim Aufruf des Formulars!\n") + QString::fromUtf8(e.what()));
      return false;
    }
  }

  void WriteMultipliers() {
    TBTRVTable* fkt = nullptr;
    if (dm_->OpenView("FKT")) fkt = dm_->View("FKT");
    if (!fkt || !fkt->Active()) {
      Show(QStringLiteral("Fehler: FKT-Datenbank konnte nicht geladen werden!!!"));
      return;
    }
    const QString key = TControllKeys::LeftJustify(call_.KommNr, 10);
    // Without a record for the project number nothing is written, not even Multi6, and fkt_ stays
    // null. ReadSheetData then takes 1 for the missing multipliers, and the list goes without a
    // copper quote.
    if (!fkt->FindKey({TFieldValue(key.toStdString())})) return;
    fkt_ = fkt;
    // The field name is the kind followed by the level: kind 2 at level 3 reads MULTIPL23 and is
    // stored as Multi2. A value that rounds to 0 at five decimals is written as 1.
    for (int k = 1; k <= 5; ++k) {
      const double m =
          libframe::FieldNumber(fkt, QStringLiteral("MULTIPL%1%2").arg(k).arg(Level()));
      WriteExchangeNumber(*ini_, kSum, QStringLiteral("Multi%1").arg(k),
                          IfZero(1, RoundCommercial(TControllKeys::RoundReal(m, 5), 5)));
    }
    // The sixth multiplier has no field in the record; it is fixed at 1 and comes back as
    // Weiteres_Multi in ReadSheetData.
    WriteExchangeNumber(*ini_, kSum, QStringLiteral("Multi6"), 1);
  }

  void WriteCalculationSums() {
    WriteMultipliers();
    // The place of a number in Sums decides its section and key, so the order of this table is the
    // call's format: "480;12,5" writes Zeit=480 under SUM and GEMKOSTENPROZ=12,5 under Fakt.
    static const char* const kKeys[][2] = {{"SUM", "Zeit"},
                                           {"Fakt", "GEMKOSTENPROZ"},
                                           {"Fakt", "GEMKOSTENWERT"},
                                           {"SUM", "Netto1"},
                                           {"SUM", "Brutto1"},
                                           {"SUM", "Netto2"},
                                           {"SUM", "Brutto2"},
                                           {"SUM", "Netto3"},
                                           {"SUM", "Brutto3"},
                                           {"SUM", "Netto4"},
                                           {"SUM", "Brutto4"},
                                           {"SUM", "Netto5"},
                                           {"SUM", "Brutto5"},
                                           {"SUM", "Lohn_Brutto2"},
                                           {"SUM", "Material_Brutto2"},
                                           {"SUM", "Fremdleistungen_Brutto2"},
                                           {"SUM", "Geraete_Brutto2"},
                                           {"SUM", "Sonstige_Brutto2"},
                                           {"SUM", "Festpreis"},
                                           {"Main", "und die % Positionen"}};
    if (call_.Sums.isEmpty()) return;
    QString sums = call_.Sums;
    // With the closing ";" ensured, the last piece of the split is empty and can be dropped: "1;2"
    // and "1;2;" both leave two pieces.
    if (!sums.endsWith(u';')) sums += u';';
    QStringList pieces = sums.split(u';');
    pieces.removeLast();
    for (int i = 0; i < pieces.size(); ++i) {
      // Each piece beyond the table brings its own message, so 22 numbers show it twice; the first
      // 20 are still written.
      if (i >= int(std::size(kKeys))) {
        Show(QStringLiteral("Unbekannte Daten wurden übergeben!"));
        continue;
      }
      double v = 0;
      // A piece that does not convert leaves its key out and the pieces after it keep their
      // places. ReadSheetData sees the missing key as its default.
      if (ParseExchangeNumber(pieces[i], v))
        WriteExchangeNumber(*ini_, QString::fromLatin1(kKeys[i][0]), QString::fromUtf8(kKeys[i][1]),
                            v);
    }
  }

  // The level becomes a digit in field names such as MULTIPL11 or ZEIT11, so a value outside 1 to
  // 3 falls back to 1 rather than naming another field.
  int Level() const { return call_.Level >= 1 && call_.Level <= 3 ? call_.Level : 1; }

  // Trims the first text on both sides but the second only in front. The space between them is
  // added even when one is empty, so "Tor" and "" give "Tor ".
  static QString Joined(const std::string& first, const std::string& second) {
    QString b = Q(second);
    while (!b.isEmpty() && b.front().isSpace()) b.remove(0, 1);
    return Q(first).trimmed() + u' ' + b;
  }
  // Strips leading blanks only; trailing ones stay in the number.
  static QString Number(const std::string& text) {
    QString t = Q(text);
    while (!t.isEmpty() && t.front().isSpace()) t.remove(0, 1);
    return t;
  }

  void WritePositionList() {
    const auto failed = [this](const char* view) {
      Show(QStringLiteral("Fehler: %1-Datenbank konnte nicht geladen werden!!!")
               .arg(QString::fromLatin1(view)));
    };
    // Creating the controls opens nothing. Only POS, LOS and TTL report a failure; without PMA or
    // MAT the positions concerned simply keep a CUwert of 0.
    Control pos(*dm_, values_, "POS", "POS_Table", kFilePosition, failed),
        los(*dm_, values_, "LOS", "LOS_Table", kFileLot, failed),
        ttl(*dm_, values_, "TTL", "Titel_Table", kFileTitle, failed),
        parts(*dm_, values_, "PMA", "PMA_Table", kFileParts),
        mat(*dm_, values_, "MAT", "MAT_Table", kFileMaterial);
    double quote = 0;
    // Relies on the FKT table still standing on the record that WriteMultipliers found. With no
    // record the quote stays 0 and neither key is written.
    if (fkt_) {
      quote = libframe::FieldNumber(fkt_, QStringLiteral("KUPFERWERT"));
      WriteExchangeNumber(*ini_, QStringLiteral("FKT"), QStringLiteral("Kupferwert"), quote);
      ini_->WriteInteger(QStringLiteral("FKT"), QStringLiteral("AUFEBENE"),
                         int(libframe::FieldNumber(fkt_, QStringLiteral("AUFEBENE"))));
    }
    const auto& settings = values_.Settings;
    // A surcharge per position is worked out only when copper is switched on and not already
    // included in the prices; otherwise every CUwert stays 0.
    const bool copper = settings.Is(libframe::TFirmSettings::MitCU) &&
                        !settings.Is(libframe::TFirmSettings::Kupferinkl);
    TControllFirmSettings firm;
    firm.Kupferinkl = settings.Is(libframe::TFirmSettings::Kupferinkl);
    firm.Mit_PreisEinh = settings.Is(libframe::TFirmSettings::MitPreisEinh);
    const QString L = QString::number(Level());

    // When POS does not open the list stays empty, yet the run goes on and the sheets open with
    // the totals alone.
    if (pos.Open()) {
      // The fields are looked up once before the walk, since a chain may hold many records. At
      // level 2 the time comes from ZEIT12.
      const Control::Field zeit = pos.Find(("ZEIT1" + L).toStdString()),
                           menge = pos.Find("MENGE01"), epreis = pos.Find("EPREIS"),
                           statDrField = pos.Find("STATDR");
      const int posNr = pos.Access().FieldIndex("POSNR"),
                kennung = pos.Access().FieldIndex("KENNUNG"),
                posBez1 = pos.Access().FieldIndex("POSBEZ1"),
                posBez2 = pos.Access().FieldIndex("POSBEZ2"), em = pos.Access().FieldIndex("EM");
      std::array<Control::Field, 5> netto, faktor;
      for (int k = 1; k <= 5; ++k) {
        // Kind and level again form the name: kind 3 at level 2 is NETTO32 and FAKTOR32, stored at
        // index 2.
        netto[k - 1] = pos.Find(QStringLiteral("NETTO%1%2").arg(k).arg(L).toStdString());
        faktor[k - 1] = pos.Find(QStringLiteral("FAKTOR%1%2").arg(k).arg(L).toStdString());
      }
      // The walk reads through pos itself, which is why the 'P' case takes its fields without a
      // ReadAt. Moving pos to another record inside the loop would change what that case reads.
      // Los and title texts lie in their own tables and are fetched by the same position number.
      projects::VAccessChainSource source(pos.Access());
      projects::ChainWalker walker(source, uint32_t(call_.ErstePos));
      while (walker.Next()) {
        const uint32_t u = walker.Current().position;
        TPositionLine line;
        line.PosId = u;
        switch (walker.Current().head.kz) {
          case 'L':
            // This continue belongs to the while loop: the record gets no line and the walk goes
            // on with the next one.
            if (!los.ReadAt(u)) continue;
            line.Stufe = 2;
            line.PosNr = Number(los.Text("LOSNR"));
            line.Kurztext = Joined(los.Text("L_BEZ1"), los.Text("L_BEZ2"));
            break;
          case 'T':
            if (!ttl.ReadAt(u)) continue;
            line.Stufe = 6;
            line.PosNr = Number(ttl.Text("TITELNR"));
            line.Kurztext = Joined(ttl.Text("T_BEZ1"), ttl.Text("T_BEZ2"));
            break;
          case 'P': {
            const QString number = Number(pos.Text(posNr));
            // Positions whose number begins with "!" after any blanks are left out of the list
            // altogether.
            if (number.trimmed().startsWith(u'!')) continue;
            const QString kind = Q(pos.Text(kennung));
            // A kind beginning with Z is a subtotal: no number, a fixed text and no copper, though
            // its time, quantity and costs are still read like a position's.
            const bool subtotal = kind.startsWith(u'Z');
            line.Stufe = subtotal ? 14 : 7;
            line.PosNr = subtotal ? QString() : number;
            line.Kurztext = subtotal ? QStringLiteral("Zwischensumme")
                                     : Joined(pos.Text(posBez1), pos.Text(posBez2));
            // The main program's rounding, then the decimal it stands for (the 6-byte real it
            // gives would otherwise show its last digits in the list).
            const auto round = [](double v, int d) {
              const double scale = std::pow(10.0, d);
              // With d = 3, a 12.3449999999 from RoundReal scales to 12344.9999999, rounds to
              // 12345 and comes back as the double nearest 12.345.
              return std::round(TControllKeys::RoundReal(v, d) * scale) / scale;
            };
            line.Zeit = round(pos.Number(zeit), 5);
            line.Menge = round(pos.Number(menge), 3);
            line.Mengeneinheit = Q(pos.Text(em));
            line.EP = round(pos.Number(epreis), 3);
            // Fills five of the six entries; the sixth net cost and factor stay 0, so it adds
            // nothing in FillPositionSheets.
            for (int k = 0; k < 5; ++k) {
              line.Netto[k] = round(pos.Number(netto[k]), 3);
              line.Faktor[k] = round(pos.Number(faktor[k]), 5);
            }
            const int statDr = int(pos.Number(statDrField));
            // The cheap tests come first, so MAT opens only when a position can carry copper, and
            // PMA only when its kind does not begin with M.
            if (!subtotal && copper && statDr != 3 && statDr != 5 && statDr != 7 && mat.Open() &&
                (kind.startsWith(u'M') || parts.Open())) {
              double surcharge = 0, weight = 0;
              calc::PositionCopperValue(firm, pos.Access(), mat.Access(), parts.Access(), Level(),
                                        quote, surcharge, weight);
              line.CUwert = RoundCommercial(surcharge, 2);
            }
            break;
          }
          default:
            continue;
        }
        lines_ << FormatPositionLine(line);
      }
      // These two outcomes are the ones reported; the lines gathered before the faulty link stay
      // in the list.
      if (walker.Outcome() == projects::ChainOutcome::kLinkBack ||
          walker.Outcome() == projects::ChainOutcome::kSelfLink)
        Show(kChainError);
    }
    // Copper travels with the single lines. ReadSheetData adds this total to the material sums, so
    // 0 leaves them as the call passed them.
    WriteExchangeNumber(*ini_, kSum, QStringLiteral("CUWertGesamt"), 0);
  }

  // The settings go first; if they fail, the position list is not attempted. Either failure is
  // shown and keeps the sheets from opening.
  bool Save() {
    QString error;
    if (!SaveExchangeSettings(*ini_, error) ||
        !SavePositionList(s_.Files.Positions, lines_, error)) {
      Error(error);
      return false;
    }
    return true;
  }

  const QString kSum = QStringLiteral("SUM");
  // Held by reference: the Bridge is a temporary that ends with RunPriceSheetBridge, so the
  // caller's objects outlast it.
  const TBridgeCall& call_;
  TBridgeServices& s_;
  libframe::TLibraryValues& values_;
  MessageService& messages_;
  std::unique_ptr<IniFile> ini_;
  std::unique_ptr<libframe::TDM_Global> dm_;
  // Set once the project's record is found; null means there is no copper quote to read.
  TBTRVTable* fkt_ = nullptr;
  QStringList lines_;
};

}  // namespace

void RunPriceSheetBridge(const TBridgeCall& call, TBridgeServices& services,
                         libframe::TLibraryValues& values) {
  Bridge(call, services, values).Run();
}

// Building the callback loads nothing; the library is searched for when it is called, so a missing
// one shows up there as an exception, which Run turns into a message. The two texts are copied
// into it, while appHandle stays a bare pointer that must still be valid at the call.
std::function<void()> SheetLibraryCall(const QString& rootDir, void* appHandle,
                                       const QString& callerCode) {
  return [rootDir, appHandle, callerCode] {
    const QString path = FindLibraryFile(rootDir, QStringLiteral("WKEFB100.dll"));
    if (path.isEmpty()) throw std::runtime_error(kLibraryError.toStdString());
    TSharedLibrary library;
    if (!library.Open(path)) throw std::runtime_error(kLibraryError.toStdString());
    const auto entry = library.EntryPoint<TDisplayEFBForm>("DisplayEFBForm");
    if (!entry) {
      library.Close();
      throw std::runtime_error(kLibraryError.toStdString());
    }
    // Both short strings are passed by address and therefore have to live until the entry returns.
    const TShortString help = MakeShortString({});
    const TShortString code = MakeShortString(callerCode.toStdString());
    try {
      entry(nullptr, static_cast<QWidget*>(appHandle), 0, 0, &help, &code);
    } catch (...) {
      library.Close();
      throw;
    }
    library.Close();
  };
}

}  // namespace pricesheets
