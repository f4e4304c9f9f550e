// libFuzzer target: any bytes are read as a GAEB 90 file into a new project of a small data
// directory written once through the real engine, every question answered Yes. A reading that is
// not done (ImportResult other than 1) leaves the project, chain and text files with the records
// they had; a done reading leaves a chain whose every link agrees (VOR, SELBST, NAECHST), walked
// from the project's Erstepos to its end through every chain record of the project. The project
// is removed again after each input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "BTRVAPI32.h"
#include "BTRVDatabase.h"
#include "Controll.h"
#include "ControllKeys.h"
#include "DataDirFiles.h"
#include "DictionaryWriter.h"
#include "MessageService.h"
#include "TableSchema.h"
#include "VAccess.h"
#include "gaeb/core/GaebState.h"
#include "gaeb/core/GaebTables.h"
#include "gaeb/core/gaeb90/Gaeb90Reader.h"
#include "gaeb/tests/core/QuietSurface.h"
#include "projectdata/core/ChainRecords.h"
#include "projectdata/core/ChainWalker.h"

namespace {

namespace fs = std::filesystem;

class Silent : public MessageService {
 public:
  void Show(MessageKind, const QString&, const QString&) override {}
  MessageAnswer Ask(MessageKind, const QString&, const QString&, MessageButtons,
                    MessageAnswer preset) override {
    return preset;
  }
};

const QString kNo = QStringLiteral("FZ");

struct Files {
  fs::path root;
  Silent silent;
  TForm_Controll controll{silent};
  gaeb::TGaebTables tables;
};

Files& TheFiles() {
  static Files* files = [] {
    auto* f = new Files;
    SetEngineDurableForTesting(false);
    SetMessageService(std::make_unique<Silent>());
    std::string folder = (fs::temp_directory_path() / "gaeb90_reader_fuzz_XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    f->root = folder;
    std::atexit([] { fs::remove_all(TheFiles().root); });
    const fs::path data = f->root / "DATA";
    fs::create_directories(data);
    // The build copies the schemas into the folder "schema" beside the programs.
    const fs::path schemas = fs::read_symlink("/proc/self/exe").parent_path() / "schema";
    WriteDictionary(LoadSchemaDirectory(schemas.string()), data.string(),
                    TBTRVDatabase::DefaultDDFOwner());
    f->controll.Firm().DDF = TDDFSettings();
    f->controll.Firm().DDF.DataPath = QString::fromStdString(data.string()) + u'/';
    f->controll.Firm().DDF.NewDataFormat = true;
    if (!f->tables.Open(f->controll)) std::abort();
    return f;
  }();
  return *files;
}

// Every record of the project in a view (a key beginning with the project number).
template <typename Each>
void ForProject(TVAccess& view, const char* field, Each each) {
  view.SetIndexNumber(0);
  for (;;) {
    view.Clear();
    view.SetFieldValue(field, TControllKeys::LeftJustify(kNo, 10).toStdString());
    if (view.GetGreaterOrEqual() != 0 ||
        QString::fromStdString(view.FieldText(field)).trimmed() != kNo || !each(view))
      return;
  }
}

int CountOf(TVAccess& view, const char* field) {
  int count = 0;
  view.SetIndexNumber(0);
  view.Clear();
  view.SetFieldValue(field, TControllKeys::LeftJustify(kNo, 10).toStdString());
  for (int16_t s = view.GetGreaterOrEqual();
       s == 0 && QString::fromStdString(view.FieldText(field)).trimmed() == kNo; s = view.GetNext())
    ++count;
  return count;
}

bool RemoveProject(const QString&) {
  gaeb::TGaebTables& t = TheFiles().tables;
  ForProject(t.pos, "KOMMNR", [](TVAccess& v) { return v.Delete() == 0; });
  ForProject(t.ptx, "KommNr", [](TVAccess& v) { return v.Delete() == 0; });
  t.fkt.SetIndexNumber(6);
  t.fkt.Clear();
  t.fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(kNo, 10).toStdString());
  return t.fkt.GetEqual() != 0 || t.fkt.Delete() == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheFiles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Files& f = TheFiles();
  gaeb::TGaebTables& t = f.tables;
  const std::vector<int32_t> before = {t.fkt.RecordCount(), t.pos.RecordCount(),
                                       t.ptx.RecordCount()};
  gaeb::TGaebState state;
  state.ProjectNo = kNo;
  state.DataKind = gaeb::kImport8183;
  t.fkt.Clear();
  t.fkt.SetFieldValue("KEY", kNo.toStdString());
  gaeb_test::QuietSurface surface;
  gaeb::gaeb90::ReaderOptions options;
  options.dosWin = size % 2 == 0;
  gaeb::gaeb90::TGaeb90Reader reader(state, t, surface, options, {}, {&RemoveProject, nullptr});
  reader.Read(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

  if (state.ImportResult == gaeb::kResultDone) {
    t.fkt.SetIndexNumber(6);
    t.fkt.Clear();
    t.fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(kNo, 10).toStdString());
    if (t.fkt.GetEqual() != 0) std::abort();
    projects::VAccessChainSource source(t.temp);
    projects::ChainWalker walker(source, editor::chainrecords::PositionField(t.fkt, "ERSTEPOS"));
    walker.SetCheckLinks(true);
    while (walker.Next())
      if (walker.Current().selbstDisagrees || walker.Current().vorDisagrees) std::abort();
    if (walker.Outcome() != projects::ChainOutcome::kEnd ||
        int(walker.Count()) != CountOf(t.pos, "KOMMNR"))
      std::abort();
    if (!RemoveProject(kNo)) std::abort();
  }
  const std::vector<int32_t> after = {t.fkt.RecordCount(), t.pos.RecordCount(),
                                      t.ptx.RecordCount()};
  if (after != before) std::abort();
  return 0;
}
