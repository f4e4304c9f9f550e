// libFuzzer target: the project service's import of another data directory's projects. The input
// describes that directory: a few projects (their keys with separators, "..", blanks or overlong;
// an offer number; the first-position pointer) and a few chain records (their kind, project key,
// number and the links VOR, SELBST and NAECHST pointing at any record, at themselves, into a
// record or out of the file) with some companion records. They are written through the real
// engine into a source folder, and the projects are imported into the data directory beside it.
// Whatever the records say, the import must end, write nothing outside the target directory, and
// every project it reports as transferred must have a chain there that walks to its end with its
// links in order.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BTRVAPI32.h"
#include "BTRVDatabase.h"
#include "Controll.h"
#include "DataDirFiles.h"
#include "DictionaryWriter.h"
#include "MessageService.h"
#include "TableIds.h"
#include "TableSchema.h"
#include "VAccess.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/core/ProjectTransfer.h"

namespace {

namespace fs = std::filesystem;

// The catalogue numbers and dictionary names of the tables the import opens.
struct Table {
  TableId number;
  const char* ddf;
};
constexpr Table kFkt{kTableProject, "FKT_Table"}, kPos{kTablePosition, "POS_Table"},
    kPtx{kTablePositionText, "PTX_Table"}, kPma{kTablePositionParts, "PMA_Table"},
    kMas{kTableMeasurement, "MAS_Table"};
constexpr Table kTables[] = {kFkt,
                             kPos,
                             kPtx,
                             {kTablePositionTextRich, "PTX_Neu_Table"},
                             kPma,
                             kMas,
                             {kTableInvoiceLine, "ZAHL_Table"},
                             {kTablePaymentReceived, "ZAD_Table"},
                             {kTablePositionLines, "POS_TXT_Table"},
                             {kTableGaeb, "GAE_Table"},
                             {kTablePaymentTerms, "ZBD_Table"}};

class Silent : public MessageService {
 public:
  void Show(MessageKind, const QString&, const QString&) override {}
  MessageAnswer Ask(MessageKind, const QString&, const QString&, MessageButtons,
                    MessageAnswer preset) override {
    return preset;
  }
};

class Answers : public projects::ProjectTransferQuestions {
 public:
  bool ResetNumbers(const QString&) override { return answer; }
  bool answer = true;
};

// The empty data files of the imported tables, as the engine creates them: written back over
// both folders before each input, which is much faster than creating them anew.
std::vector<std::pair<std::string, std::string>>& EmptyFiles() {
  static std::vector<std::pair<std::string, std::string>> files;
  return files;
}

// The program root: the data directory with its dictionary and the folder imported from.
struct Root {
  fs::path root, data, source;
  Silent silent;
  TForm_Controll controll{silent};
};

Root& TheRoot() {
  static Root* r = [] {
    auto* d = new Root;
    SetEngineDurableForTesting(false);
    SetMessageService(std::make_unique<Silent>());
    std::string folder = (fs::temp_directory_path() / "transfer_fuzz_XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    d->root = folder;
    d->data = d->root / "DATA" / "BASE";
    d->source = d->root / "QUELLE";
    fs::create_directories(d->data);
    fs::create_directories(d->source);
    std::atexit([] { fs::remove_all(TheRoot().root); });
    // The build copies the schemas into the folder "schema" beside the programs; the dictionary
    // holds its own tables and the imported ones only, written once.
    const fs::path schemas = fs::read_symlink("/proc/self/exe").parent_path() / "schema";
    std::vector<TableSchema> tables;
    for (TableSchema& t : LoadSchemaDirectory(schemas.string()))
      if (t.tableName.starts_with("X$") ||
          std::any_of(std::begin(kTables), std::end(kTables),
                      [&](const Table& table) { return t.tableName == table.ddf; }))
        tables.push_back(std::move(t));
    if (tables.size() < std::size(kTables)) std::abort();
    WriteDictionary(tables, d->data.string(), TBTRVDatabase::DefaultDDFOwner());
    d->controll.Firm().DDF = TDDFSettings();
    d->controll.Firm().DDF.DataPath = QString::fromStdString(d->data.string()) + u'/';
    d->controll.Firm().DDF.NewDataFormat = true;
    d->controll.Firm().FirmNo = QStringLiteral("1");
    TControllEnvironment environment;
    environment.RootDir = QString::fromStdString(d->root.string()) + u'/';
    d->controll.SetEnvironment(environment);
    for (const Table& table : kTables) {
      TVAccess view(std::string("VE_") + table.ddf);
      view.SetTableName(table.ddf);
      if (!d->controll.OpenTableIn(table.number, QString::fromStdString(d->source.string()) + u'/',
                                   view))
        std::abort();
      view.Close();
    }
    for (const auto& entry : fs::directory_iterator(d->source)) {
      std::ifstream in(entry.path(), std::ios::binary);
      EmptyFiles().emplace_back(entry.path().filename().string(),
                                std::string{std::istreambuf_iterator<char>(in), {}});
    }
    return d;
  }();
  return *r;
}

// The input read from the front; past its end every byte is 0.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// A project key: digits and letters, path separators, dots and blanks; "..", an empty one and an
// overlong one are single bytes of their own.
QString Key(Input& in) {
  const uint8_t head = in.Byte();
  switch (head % 16) {
    case 0:
      return QStringLiteral("..");
    case 1:
      return QStringLiteral("../../x");
    case 2:
      return QString();
    case 3:
      return QString(40, u'9') + QStringLiteral("/..");
    default:
      break;
  }
  static const QString kChars = QStringLiteral("0123456789AZaz/\\.:-_ *?;ä");
  QString key;
  for (int n = head / 16; n > 0; --n) key += kChars[in.Byte() % kChars.size()];
  return key;
}

// A link: 0, a written record's position, or a hostile value near one.
int64_t Link(uint8_t b, const std::vector<uint32_t>& at, uint32_t own) {
  if (b == 0 || at.empty()) return 0;
  const uint32_t some = at[b % at.size()];
  switch (b >> 5) {
    case 0:
    case 1:
    case 2:
      return some;
    case 3:
      return own;
    case 4:
      return some + 1 + (b & 7);  // inside a record
    case 5:
      return int64_t(some) - 4096;
    case 6:
      return b & 1 ? int64_t(0x7FFFFFFF) : -1;
    default:
      return int64_t(some) << 4;
  }
}

void Clear(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() != ".DDF") fs::remove_all(entry.path());
  for (const auto& [name, bytes] : EmptyFiles()) {
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
  }
}

// Every path below the root: the two folders and the files directly in them.
bool OnlyTheTwoFolders(const Root& r) {
  for (const auto& entry : fs::recursive_directory_iterator(r.root)) {
    const fs::path& p = entry.path();
    if (p == r.root / "DATA" || p == r.data || p == r.source) continue;
    if (entry.is_directory() || (p.parent_path() != r.data && p.parent_path() != r.source))
      return false;
  }
  return true;
}

std::unique_ptr<TVAccess> Open(Root& r, const Table& table, const fs::path& dir) {
  auto view = std::make_unique<TVAccess>(std::string("VF_") + table.ddf);
  view->SetTableName(table.ddf);
  if (!r.controll.OpenTableIn(table.number, QString::fromStdString(dir.string()) + u'/', *view))
    std::abort();
  return view;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Root& r = TheRoot();
  Clear(r.data);
  Clear(r.source);
  Input in(data, size);

  QStringList keys;
  for (int n = in.Byte() % 3 + 1; n > 0; --n) keys << Key(in);

  // The chain records, inserted first and linked once their positions are known.
  struct Record {
    uint8_t owner, vor, selbst, naechst;
  };
  std::vector<Record> records;
  std::vector<uint32_t> at;
  {
    std::unique_ptr<TVAccess> pos = Open(r, kPos, r.source);
    const int count = in.Byte() % 12;
    for (int i = 0; i < count; ++i) {
      static const char kKinds[] = "LTPXBAVRP ";
      const uint8_t kind = in.Byte();
      Record rec{in.Byte(), in.Byte(), in.Byte(), in.Byte()};
      const QString owner = rec.owner < 0xF0 ? keys[rec.owner % keys.size()] : Key(in);
      pos->Clear();
      pos->SetFieldValue("KOMMNR", projects::ProjectKey(owner).toStdString());
      pos->SetFieldValue("KZ", std::string(1, kKinds[kind % 10]));
      pos->SetFieldValue("KENNUNG", std::string(kind & 0x80 ? "T" : ""));
      pos->SetFieldValue("LOSNR", std::string(" 1"));
      pos->SetFieldValue("TITELNR", TForm_Controll::JustifyKey("1", 10).toStdString());
      pos->SetFieldValue(
          "POSNR", TForm_Controll::JustifyKey(QString::number(in.Byte() % 8), 10).toStdString());
      pos->SetFieldValue("MENGE01", 1.0);
      if (pos->Insert() != 0) continue;
      records.push_back(rec);
      at.push_back(pos->Position());
    }
    for (size_t i = 0; i < records.size(); ++i) {
      pos->SetPosition(at[i]);
      if (pos->GetDirect() != 0) std::abort();
      pos->SetFieldValue("VOR", Link(records[i].vor, at, at[i]));
      pos->SetFieldValue("SELBST", Link(records[i].selbst, at, at[i]));
      pos->SetFieldValue("NAECHST", Link(records[i].naechst, at, at[i]));
      pos->Update();
    }
    pos->Close();
  }

  // The companion records of the chain's positions: texts, parts-list rows, measurement lines.
  {
    std::unique_ptr<TVAccess> ptx = Open(r, kPtx, r.source);
    std::unique_ptr<TVAccess> pma = Open(r, kPma, r.source);
    std::unique_ptr<TVAccess> mas = Open(r, kMas, r.source);
    const int count = in.Byte() % 6;
    for (int i = 0; i < count; ++i) {
      const uint8_t kind = in.Byte(), owner = in.Byte(), posNr = in.Byte();
      const std::string key = projects::ProjectKey(keys[owner % keys.size()]).toStdString();
      const std::string number =
          TForm_Controll::JustifyKey(QString::number(posNr % 8), 10).toStdString();
      const std::string title = TForm_Controll::JustifyKey("1", 10).toStdString();
      TVAccess& v = kind % 3 == 0 ? *ptx : kind % 3 == 1 ? *pma : *mas;
      v.Clear();
      if (&v == mas.get()) {
        v.SetFieldValue("KOMMNR", key);
        v.SetFieldValue("LOSNR", std::string(" 1"));
        v.SetFieldValue("TITELNR", title);
        v.SetFieldValue("POSNR", number);
        v.SetFieldValue("LFDNR", int64_t(int8_t(in.Byte())));
      } else {
        v.SetFieldValue("KommNr", key);
        v.SetFieldValue("Losnr", std::string(" 1"));
        v.SetFieldValue("Titel", title);
        v.SetFieldValue("PosNR", number);
        v.SetFieldValue("Naechst", int64_t(int8_t(in.Byte())));
      }
      v.Insert();
    }
    for (TVAccess* v : {ptx.get(), pma.get(), mas.get()}) v->Close();
  }

  // The project records; a selection of their keys, one of them perhaps twice.
  QStringList selection;
  {
    std::unique_ptr<TVAccess> fkt = Open(r, kFkt, r.source);
    for (const QString& p : keys) {
      fkt->Clear();
      fkt->SetFieldValue("KEY", projects::ProjectKey(p).toStdString());
      fkt->SetFieldValue("ERSTEPOS", Link(in.Byte(), at, 0));
      const uint8_t offer = in.Byte();
      if (offer & 1) fkt->SetFieldValue("ANGEBOTSNR", std::to_string(offer >> 6));
      fkt->SetFieldValue("AUFEBENE", std::to_string(int8_t(in.Byte())));
      fkt->Insert();
      selection << p;
    }
    fkt->Close();
  }
  if (in.Byte() & 1) selection << keys.front();

  Answers answers;
  answers.answer = !(in.Byte() & 1);
  projects::ProjectTransfer transfer(r.controll);
  const projects::ProjectTransferResult result =
      transfer.Run(projects::TransferMode::Import, QString::fromStdString(r.source.string()) + u'/',
                   QString::fromStdString(r.data.string()) + u'/', selection, {}, answers);
  if (!result.refusal.isEmpty() || !result.started) std::abort();
  if (!OnlyTheTwoFolders(r)) std::abort();

  // The chain of every project transferred, as the target holds it.
  std::unique_ptr<TVAccess> fkt = Open(r, kFkt, r.data);
  std::unique_ptr<TVAccess> pos = Open(r, kPos, r.data);
  for (const QString& number : result.transferred) {
    if (projects::ReadProject(*fkt, number) != 0) std::abort();
    const uint32_t erste =
        uint32_t(QString::fromStdString(fkt->FieldText("ERSTEPOS")).trimmed().toLongLong());
    projects::VAccessChainSource source(*pos);
    projects::ChainWalker walker(source, erste);
    walker.SetCheckLinks(true);
    while (walker.Next()) {
      const projects::ChainStep& step = walker.Current();
      if (step.selbstDisagrees || step.vorDisagrees) std::abort();
      if (QString::fromStdString(pos->FieldText("KOMMNR")).trimmed() != number) std::abort();
      if (walker.Count() > records.size()) std::abort();
    }
    if (walker.Outcome() != projects::ChainOutcome::kEnd) std::abort();
  }
  fkt->Close();
  pos->Close();
  return 0;
}
