// Draws the batch printing window on fresh engine files: the list with three marked projects and
// the options (stapeldruck-auswahl.png), and a run under way at its second invoice
// (stapeldruck-lauf.png).
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSpinBox>
#include <QTemporaryDir>

#include "Controll.h"
#include "CurrentMessages.h"
#include "DM_Btrieve.h"
#include "DataDirFixture.h"
#include "EventWait.h"
#include "SchemaTables.h"
#include "Shots.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/forms/Stapeldruck.h"
#include "projects/tests/ShotParts.h"

namespace {

// One project row as text; at most one of the two document numbers is filled in each sample, and
// two projects have neither.
struct Sample {
  const char* number;
  const char* konto;
  const char* datum;
  const char* name;
  const char* ort;
  const char* rechnNr;
  const char* angebotsNr;
};

// Writes two kinds of data: the projects for the list and one firm text record with three payment
// terms. The result is true only if each insert and the final write of the text record succeed.
bool WriteProjects(TForm_Controll& controll) {
  TVAccess view("VA_FKT");
  view.SetTableName("FKT_Table");
  if (!controll.OpenTable(kTableProject, view)) return false;
  const Sample samples[] = {
      {"2024-0101", "10010", "12.01.24", "Bäckerei Korn", "12345 Musterstadt", "R24-011", ""},
      {"2024-0102", "10020", "03.02.2024", "Hausverwaltung Lind", "12347 Musterstadt", "",
       "O24-007"},
      {"2024-0103", "10031", "19.02.24", "Familie Brandt", "12349 Nordheim", "", ""},
      {"2024-0104", "10044", "01.03.24", "Stadtwerke", "12345 Musterstadt", "", "O24-012"},
      {"2024-0105", "10052", "15.03.2024", "Praxis Dr. Wendt", "12350 Südhausen", "", ""},
      {"2024-0106", "10060", "02.04.24", "Autohaus Berger", "12351 Westdorf", "R24-019", ""},
  };
  for (const Sample& s : samples) {
    view.Clear();
    view.SetFieldValue("KEY", projects::ProjectKey(QString::fromUtf8(s.number)).toStdString());
    view.SetFieldValue("KONTO", std::string(s.konto));
    view.SetFieldValue("DATUM", std::string(s.datum));
    view.SetFieldValue("BEZEICHN", std::string(s.name));
    view.SetFieldValue("BRANCHE", std::string("Heizung/Sanitär"));
    view.SetFieldValue("STRASSE", std::string("Hauptstraße 1"));
    view.SetFieldValue("ORT", std::string(s.ort));
    view.SetFieldValue("BETR1", std::string("Wartung Heizungsanlage"));
    // The literal is a std::string first, so the plus joins the name to it; two plain char
    // pointers could not be added.
    view.SetFieldValue("BETR2", std::string("Objekt: ") + s.name);
    view.SetFieldValue("RECHNNR", std::string(s.rechnNr));
    view.SetFieldValue("ANGEBOTSNR", std::string(s.angebotsNr));
    // The same for each project, so the samples do not differ in this field.
    view.SetFieldValue("TRECHNR", int64_t(1));
    if (view.Insert() != 0) return false;
  }
  TVAccess texts("VA_FIR_TX");
  texts.SetTableName("FIR_TX_Table");
  if (!controll.OpenTable(kTableFirm, texts)) return false;
  texts.Clear();
  // FirNr is filled first because GetEqual searches with the values in the view. The texts follow
  // only after the search, since a hit loads the stored record and would replace them.
  texts.SetFieldValue("FirNr", std::string("3"));
  const bool exists = texts.GetEqual() == 0;
  texts.SetFieldValue("F_Text1", std::string("Zahlbar innerhalb 10 Tagen mit 2 % Skonto"));
  texts.SetFieldValue("F_Text2", std::string("Zahlbar innerhalb 30 Tagen netto"));
  texts.SetFieldValue("F_Text3", std::string("Zahlbar sofort ohne Abzug"));
  // A record that was found is updated and a missing one inserted, so the function works whether
  // or not the fresh data already contains it. Either way 0 means success.
  return (exists ? texts.Update() : texts.Insert()) == 0;
}

// Prints nothing; at its second invoice it has the window drawn.
class ShotPrinter : public TBatchInvoicePrinter {
 public:
  // The counter is taken by reference and belongs to the caller, so it must outlive the printer.
  // It would also go on counting if the window created more than one printer.
  ShotPrinter(int& prints, std::function<void(int)> during)
      : prints_(prints), during_(std::move(during)) {}
  void SetDocument(uint32_t, const QString&, int, int) override {}
  void PrintDirect(const QString&, const projects::BatchPrintOptions&, int,
                   const std::array<uint8_t, 10>&) override {
    // Counts up before the call, so the first print reports 1. The callback runs inside
    // PrintDirect, while the window is still in the middle of its run.
    during_(++prints_);
  }
  // This and the next two answers are fixed: no failed number range, no abort, and printed. The
  // window thus gets no reason from the printer to stop early.
  bool NumberRangeFailed() const override { return false; }
  bool Aborted() const override { return false; }
  bool Printed() const override { return true; }
  QString LastInvoiceText() const override { return {}; }
  QString LastProjectText() const override { return {}; }

 private:
  int& prints_;
  std::function<void(int)> during_;
};

// Returns 1 if the preparation fails, 2 if the selection shot fails and 3 if the picture of the
// run was not saved. The last one is taken from within the run, so its outcome comes back through
// the saved flag.
int StapeldruckShots(const QString& out) {
  QTemporaryDir dir;
  const QString root = dir.path() + u'/';
  CurrentMessages currentMessages;
  TForm_Controll controll{currentMessages};
  controll.Firm().DDF = TDDFSettings();
  controll.Firm().DDF.DataPath = root + QStringLiteral("DATA/BASE/");
  controll.Firm().DDF.NewDataFormat = true;
  controll.Firm().FirmNo = QStringLiteral("1");
  TControllEnvironment environment;
  environment.RootDir = root;
  controll.SetEnvironment(environment);
  // firm is a local copy, so the changed path takes effect only when it is handed back with
  // SetFirmSettings. The path names the same folder that is created below with forward slashes;
  // the two must be kept in step.
  TControllFirmSettings firm = controll.FirmSettings();
  firm.FirmPaths[8] = QStringLiteral("SYSTEM\\FORM\\");
  controll.SetFirmSettings(firm);
  const QString forms = root + QStringLiteral("SYSTEM/FORM/");
  if (!QDir().mkpath(forms)) return 1;
  for (const char* name : {"Rechnung.FDC", "RechnungEUR.FDC", "Rechnung_Brief.FDC"}) {
    QFile file(forms + QLatin1String(name));
    // Opening for writing creates the file, and the destructor closes it at the end of each pass.
    // The form files stay empty, as ShotPrinter reads none.
    if (!file.open(QIODevice::WriteOnly)) return 1;
  }
  controll_test::WriteTestDictionary(controll.Firm().DDF.DataPath);
  TDM_Btrieve dm(controll);
  const std::vector<TableSchema> schemas = controll_test::TestSchemas();
  if (!WriteProjects(controll)) return 1;

  // These three are captured by reference in the printer callbacks, so they are declared before
  // the window and outlive it.
  int prints = 0;
  bool saved = false;
  // The services are needed to construct the window, but the callback in them needs the window.
  // The pointer bridges this: it is null at first and set right after construction, before a run
  // can start.
  TStapeldruck* shown = nullptr;
  TStapeldruckServices services;
  services.Controll = &controll;
  services.DataModule = &dm;
  services.DefineTable = [&schemas](const std::string& table, TBTRVTable& view) {
    DefineTable(*FindTableSchema(schemas, table), view);
  };
  services.CreatePrinter = [&](QWidget*) -> std::unique_ptr<TBatchInvoicePrinter> {
    return std::make_unique<ShotPrinter>(prints, [&](int n) {
      // The second print is chosen so that, with three projects marked, the run has begun and is
      // not yet over. If it never gets that far, saved stays false and the function returns 3.
      if (n == 2) saved = SaveShot(*shown, out + QStringLiteral("stapeldruck-lauf.png"));
    });
  };
  TStapeldruck window(services);
  shown = &window;
  window.resize(960, 520);
  window.show();
  QApplication::processEvents();
  window.MarkRows({1, 2, 4});
  window.ShortTexts()->setChecked(true);
  window.AutoBook()->setChecked(true);
  // setChecked emits no clicked signal, so the click handler is called by hand once the boxes are
  // set.
  window.CheckBox3Click();
  window.AbortQuestion()->setChecked(false);
  // Needs at least one entry in the list, because item(0) is null for an empty one.
  window.SkontoTexts()->item(0)->setSelected(true);
  window.Copies()->setValue(2);
  if (!SaveShot(window, out + QStringLiteral("stapeldruck-auswahl.png"))) return 2;

  auto* messages = new RecordingMessageService;
  // Queued before the print button is pressed, so that a question asked at the start finds its
  // answer.
  messages->QueueAnswer(MessageAnswer::Yes);
  SetMessageService(std::unique_ptr<MessageService>(messages));
  window.ButtonDruckenClick();
  // The run can outlast the click, so events are served until the window is no longer busy. Only
  // then is the message service removed and the saved flag read.
  ServeEventsUntil([&] { return !window.Busy(); }, 10000, 5);
  SetMessageService(nullptr);
  return saved ? 0 : 3;
}

// Its constructor runs at program start and links the name to StapeldruckShots.
const shots::RegisterShots reg("stapeldruck", StapeldruckShots);

}  // namespace
