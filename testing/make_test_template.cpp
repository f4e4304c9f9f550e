// Writes the tests' dictionary template: the dictionary of TestSchemas() with the writer and the
// owner WriteTestDictionary uses, into the folder given (the build's bin/testdata/dictionary).
// The fixtures copy it into each fresh data directory instead of writing it again. It is written
// into a sibling folder and renamed into place, so that a fixture finds a whole template or none.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

#include "BTRVAPI32.h"
#include "BTRVDatabase.h"
#include "DictionaryWriter.h"
#include "TestSchemas.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const fs::path target = fs::absolute(argv[1]);
  fs::path fresh = target;
  fresh += ".new";
  fs::path old = target;
  old += ".old";
  try {
    fs::remove_all(fresh);
    fs::remove_all(old);
    fs::create_directories(fresh);
    // A build product, like the compiler's: no sync of every commit.
    SetEngineDurableForTesting(false);
    WriteDictionary(controll_test::TestSchemas(), fresh.string(), TBTRVDatabase::DefaultDDFOwner());
    // A file the engine still had open would leave its write-ahead log beside it, and a copy
    // of the dictionary files alone would lose records.
    std::set<std::string> written;
    for (const fs::directory_entry& entry : fs::directory_iterator(fresh))
      written.insert(entry.path().filename().string());
    if (written != std::set<std::string>(std::begin(controll_test::kDictionaryFiles),
                                         std::end(controll_test::kDictionaryFiles)))
      throw std::runtime_error("the folder holds other files than the dictionary's: " +
                               fresh.string());
    if (fs::exists(target)) fs::rename(target, old);
    fs::rename(fresh, target);
    fs::remove_all(old);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return 0;
}
