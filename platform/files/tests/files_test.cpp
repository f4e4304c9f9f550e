// The one case-insensitive lookup on a small tree in a temporary folder, and the two folds of
// SameText.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "PathLookup.h"
#include "SameText.h"

namespace {

namespace fs = std::filesystem;
using files::EntryKind;
using files::Fold;

TEST(SameText, AsciiAndLatin1Folds) {
  struct Case {
    const char* a;
    const char* b;
    bool ascii;
    bool latin1;
  };
  const Case cases[] = {
      {"Konto", "kONTO", true, true},
      {"", "", true, true},
      {"Nr", "Nr2", false, false},
      {"[", "{", false, false},  // 0x5B and 0x7B lie 0x20 apart but are no letters
      {"@", "`", false, false},
      {"\xc3\x84RGER", "\xc3\xa4rger", false, true},  // Ä / ä
      {"STRA\xc3\x9f"
       "E",
       "stra\xc3\x9f"
       "e",
       true, true},                            // ß has no capital here
      {"\xc3\x9e", "\xc3\xbe", false, true},   // Þ / þ, the last capital
      {"\xc3\x97", "\xc3\xb7", false, false},  // multiplication and division signs
      {"\xc3\x9f", "\xc3\xbf", false, false},  // ß / ÿ
      {"\xc4\x80", "\xc4\xa0", false, false},  // only the C3 row folds
      {"\xc3", "\xc3", true, true},            // a lone lead byte at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(files::SameText(c.a, c.b, Fold::kAscii), c.ascii);
    EXPECT_EQ(files::SameText(c.b, c.a, Fold::kAscii), c.ascii);
    EXPECT_EQ(files::SameText(c.a, c.b, Fold::kLatin1), c.latin1);
    EXPECT_EQ(files::SameText(c.b, c.a), c.latin1);
  }
}

// A tree in which names differ from what the suite asks for only in case:
//   Daten/ (folder)   Daten/Kunden.DAT   Daten/kunden.dat   DOCS (file)   docs/ (folder)
//   Texte/Brief.txt   link -> Daten
class PathLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("files_test_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "Daten");
    fs::create_directories(root_ / "docs");
    fs::create_directories(root_ / "Texte");
    for (const char* f : {"Daten/Kunden.DAT", "Daten/kunden.dat", "DOCS", "Texte/Brief.txt"})
      std::ofstream(root_ / f) << "x";
    fs::create_directory_symlink(root_ / "Daten", root_ / "link");
    dir_ = root_.string() + "/";
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
  std::string dir_;
};

TEST_F(PathLookupTest, OneComponent) {
  struct Case {
    const char* name;
    EntryKind kind;
    const char* found;  // nullptr: not found
  };
  const Case cases[] = {
      {"Daten", EntryKind::kDirectory, "Daten"},
      {"DATEN", EntryKind::kDirectory, "Daten"},
      {"daten", EntryKind::kFile, nullptr},  // a folder is no file
      {"daten", EntryKind::kAny, "Daten"},
      {"docs", EntryKind::kFile, "DOCS"},  // the kind decides between DOCS and docs
      {"DOCS", EntryKind::kDirectory, "docs"},
      {"Docs", EntryKind::kAny, "DOCS"},  // the smallest name when both match
      {"DOCS", EntryKind::kAny, "DOCS"},  // the very name first
      {"docs", EntryKind::kAny, "docs"},
      {"LINK", EntryKind::kDirectory, "link"},  // links count as what they point to
      {"Date", EntryKind::kAny, nullptr},
      {".", EntryKind::kDirectory, "."},
      {"", EntryKind::kFile, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string found;
    const bool ok = files::FindEntry(dir_, c.name, c.kind, &found);
    EXPECT_EQ(ok, c.found != nullptr);
    if (ok && c.found) EXPECT_EQ(found, dir_ + c.found);
  }
}

TEST_F(PathLookupTest, EveryComponentInTurn) {
  struct Case {
    const char* path;  // below the root
    EntryKind last;
    const char* found;  // below the root
    int missing;        // offset of the missing component in `path`, -1 when all exist
    bool directory;
  };
  const Case cases[] = {
      {"DATEN/KUNDEN.DAT", EntryKind::kFile, "Daten/Kunden.DAT", -1, false},
      {"daten/kunden.dat", EntryKind::kFile, "Daten/kunden.dat", -1, false},  // the very name
      {"daten//kunden.DAT", EntryKind::kFile, "Daten/Kunden.DAT", -1, false},
      {"DATEN/", EntryKind::kFile, "Daten/", -1, true},  // a trailing "/" asks for a folder
      {"texte", EntryKind::kAny, "Texte", -1, true},
      {"DOCS/x", EntryKind::kFile, "docs/x", 5, false},  // the folder, not the file DOCS
      {"DATEN/neu.dat", EntryKind::kFile, "Daten/neu.dat", 6, false},
      {"Fehlt/Kunden.dat", EntryKind::kFile, "Fehlt/Kunden.dat", 0, false},
      {"texte/brief.TXT/x", EntryKind::kAny, "Texte/brief.TXT/x", 6, false},  // no folder
      {"Link/../texte", EntryKind::kDirectory, "link/../Texte", -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const files::PathMatch m = files::FindPath(dir_ + c.path, c.last);
    EXPECT_EQ(m.path, dir_ + c.found);
    if (c.missing < 0)
      EXPECT_EQ(m.missing, std::string::npos);
    else
      EXPECT_EQ(m.missing, dir_.size() + size_t(c.missing));
    if (c.missing < 0) EXPECT_EQ(m.directory, c.directory);
  }
}

// A relative path is looked up from the current folder, and "/" alone is the root.
TEST_F(PathLookupTest, RelativeAndRoot) {
  const fs::path before = fs::current_path();
  fs::current_path(root_);
  const files::PathMatch relative = files::FindPath("daten/KUNDEN.DAT", EntryKind::kFile);
  fs::current_path(before);
  EXPECT_EQ(relative.path, "Daten/Kunden.DAT");
  EXPECT_EQ(relative.missing, std::string::npos);

  const files::PathMatch root = files::FindPath("/", EntryKind::kDirectory);
  EXPECT_EQ(root.path, "/");
  EXPECT_EQ(root.missing, std::string::npos);
}

}  // namespace
