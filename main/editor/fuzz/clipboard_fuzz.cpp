// libFuzzer target: any bytes are read as a pasted clipboard text (UTF-8), in the program's German
// regional settings. Every line is parsed as a position's clipboard line; a parsed line written
// again and parsed once more must give the same fields, and the lines must come back from both
// blocks of a copy as they went in. The record position a line names is looked up in a small
// chain file written once through the real engine: a paste takes the record only when it is a
// position of the line's number, and otherwise leaves the view's buffer and position as they were,
// wherever the number points (at no record, past the end, at a lot or a title).
#include <QLocale>
#include <QMimeData>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "BTRVAPI32.h"
#include "BTRVDatabase.h"
#include "Controll.h"
#include "ControllKeys.h"
#include "DataDirFiles.h"
#include "DictionaryWriter.h"
#include "MessageService.h"
#include "TableIds.h"
#include "TableSchema.h"
#include "VAccess.h"
#include "editor/core/PosClipboard.h"

namespace {

bool SameNumber(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0 || a == b;
}

QString WithoutTrailingBlanks(QString text) {
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
  return text;
}

class Silent : public MessageService {
 public:
  void Show(MessageKind, const QString&, const QString&) override {}
  MessageAnswer Ask(MessageKind, const QString&, const QString&, MessageButtons,
                    MessageAnswer preset) override {
    return preset;
  }
};

namespace fs = std::filesystem;

// The chain file of a data directory: a lot, a title, two positions and a position text, written
// once and only read.
struct ChainFile {
  fs::path root;
  Silent silent;
  TForm_Controll controll{silent};
  TVAccess pos{"VF_POS_Table"};
};

ChainFile& TheChainFile() {
  static ChainFile* file = [] {
    auto* f = new ChainFile;
    SetEngineDurableForTesting(false);
    SetMessageService(std::make_unique<Silent>());
    std::string folder = (fs::temp_directory_path() / "clipboard_fuzz_XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    f->root = folder;
    std::atexit([] { fs::remove_all(TheChainFile().root); });
    const fs::path data = f->root / "DATA";
    fs::create_directories(data);
    // The build copies the schemas into the folder "schema" beside the programs.
    const fs::path schemas = fs::read_symlink("/proc/self/exe").parent_path() / "schema";
    std::vector<TableSchema> tables;
    for (TableSchema& t : LoadSchemaDirectory(schemas.string()))
      if (t.tableName.starts_with("X$") || t.tableName == "POS_Table")
        tables.push_back(std::move(t));
    WriteDictionary(tables, data.string(), TBTRVDatabase::DefaultDDFOwner());
    f->controll.Firm().DDF = TDDFSettings();
    f->controll.Firm().DDF.DataPath = QString::fromStdString(data.string()) + u'/';
    f->controll.Firm().DDF.NewDataFormat = true;
    f->pos.SetTableName("POS_Table");
    if (!f->controll.OpenTableIn(kTablePosition, f->controll.Firm().DDF.DataPath, f->pos))
      std::abort();
    const struct {
      char kz;
      const char* posNr;
    } records[] = {{'L', "1"}, {'T', "1"}, {'P', "010"}, {'X', "010"}, {'P', "020"}};
    for (const auto& r : records) {
      f->pos.Clear();
      f->pos.SetFieldValue("KOMMNR", std::string("100"));
      f->pos.SetFieldValue("KZ", std::string(1, r.kz));
      f->pos.SetFieldValue("LOSNR", std::string("01"));
      f->pos.SetFieldValue(
          "POSNR", TControllKeys::JustifyKey(QString::fromLatin1(r.posNr), 10).toStdString());
      if (f->pos.Insert() != 0) std::abort();
    }
    return f;
  }();
  return *file;
}

// The paste's look at the record the line names, against its promise.
void CheckPasteSource(const editor::PosClipboardLine& line) {
  TVAccess& pos = TheChainFile().pos;
  pos.Clear();
  pos.SetFieldValue("POSNR", std::string("neu"));
  const std::vector<uint8_t> before(pos.RecordBuffer(), pos.RecordBuffer() + pos.BufferSize());
  const uint32_t position = pos.Position();
  const editor::PasteSource found = editor::ReadPasteSource(pos, line);
  if (found.taken) {
    const QString kz = QString::fromStdString(pos.FieldText("KZ")).trimmed();
    if (line.source == 0 || found.position != line.source || pos.Position() != line.source ||
        (kz != u"P" && kz != u"X") || found.posNr.trimmed() != line.number.trimmed())
      std::abort();
  } else if (pos.Position() != position || found.position != 0 || !found.kommNr.isEmpty() ||
             !std::equal(before.begin(), before.end(), pos.RecordBuffer())) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  TheChainFile();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const QStringList lines = editor::ClipboardLines(text);
  for (const QString& line : lines) {
    if (line.isEmpty()) std::abort();
    editor::ClipboardLineKind(line);
    editor::ClipboardLineNumber(line);
    const std::optional<editor::PosClipboardLine> parsed = editor::ParseClipboardLine(line);
    if (!parsed) {
      if (line.left(255).contains(QStringLiteral("WR"))) std::abort();
      continue;
    }
    CheckPasteSource(*parsed);
    const QString again =
        editor::BuildClipboardLine(parsed->source, parsed->number, parsed->quantity,
                                   parsed->unitPrice, parsed->unit, parsed->lines);
    if (again.size() > 255) continue;  // a paste reads no further
    const std::optional<editor::PosClipboardLine> reread = editor::ParseClipboardLine(again);
    if (!reread || reread->kind != u'P' || reread->source != parsed->source ||
        reread->number != parsed->number || !SameNumber(reread->quantity, parsed->quantity) ||
        !SameNumber(reread->unitPrice, parsed->unitPrice) || reread->unit != parsed->unit ||
        reread->lines.size() != parsed->lines.size())
      std::abort();
    for (qsizetype i = 0; i < parsed->lines.size(); ++i)
      if (reread->lines[i] != WithoutTrailingBlanks(parsed->lines[i])) std::abort();
  }

  const std::unique_ptr<QMimeData> copy = editor::ClipboardData(lines);
  if (!editor::HasPositionsFormat(copy.get())) std::abort();
  if (editor::ClipboardLines(copy->text()) != lines) std::abort();
  const QByteArray block = copy->data(editor::kPositionsFormat);
  if (block != editor::ClipboardFormatBlock(lines)) std::abort();
  return 0;
}
