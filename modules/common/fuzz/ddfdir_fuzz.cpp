// Fuzz target of the libraries' DDF_DIR reading: any bytes as the file, read by both variants.
// The data directory is empty or a folder ending in "/", the exchange answers whether it is set,
// the old data format comes only from a second line "PHWA", and a second read gives the same.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "MessageService.h"
#include "common/core/DMGlobal.h"

namespace {

struct Setup {
  QTemporaryDir root;
  RecordingMessageService messages;
  libframe::TLibraryValues values;
  std::unique_ptr<libframe::TDM_Global> standard, exchange;

  Setup() {
    const auto program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const QString schemas = QString::fromStdString((program / "schema").string()) + u'/';
    values.RootDir = root.path() + u'/';
    standard = std::make_unique<libframe::TDM_Global>(values, messages, libframe::StandardLibrary(),
                                                      schemas);
    exchange = std::make_unique<libframe::TDM_Global>(values, messages, libframe::ExchangeLibrary(),
                                                      schemas);
    QDir().mkpath(root.path() + "/SYSTEM");
  }
};

struct Outcome {
  bool result;
  QString dataPath;
  bool newFormat;
  bool operator==(const Outcome& o) const {
    return result == o.result && dataPath == o.dataPath && newFormat == o.newFormat;
  }
};

Outcome Read(Setup& s, libframe::TDM_Global& dm) {
  s.values.NewDataFormat = true;
  const bool result = dm.ReadDDFDir(QString());
  return {result, s.values.DataPath, s.values.NewDataFormat};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup s;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QFile file(s.values.RootDir + "SYSTEM/DDF_DIR");
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) abort();
  file.write(bytes);
  file.close();

  for (libframe::TDM_Global* dm : {s.standard.get(), s.exchange.get()}) {
    const Outcome first = Read(s, *dm);
    if (!first.dataPath.isEmpty() && !first.dataPath.endsWith(u'/')) abort();
    if (first.result != !first.dataPath.isEmpty()) abort();
    if (!(Read(s, *dm) == first)) abort();
    if (!first.newFormat) {
      QList<QByteArray> lines = bytes.split('\n');
      const QByteArray kind = lines.value(1).replace('\r', "").toUpper();
      // Line ends may also be a lone CR; only check what is plainly split by LF.
      if (!bytes.contains('\r') && kind.left(4) != "PHWA") abort();
    }
  }
  return 0;
}
