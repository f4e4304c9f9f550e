// The dictionary the tests' data directories get: the schemas the build copies next to the test
// binary and a few catalogue tables of the tests' own, and the folder next to the binaries where
// the build leaves that dictionary written once (make_test_template), for the fixtures to copy.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "TableSchema.h"

namespace controll_test {

// The schemas of the schema folder and the tests' own catalogue tables, less those named.
std::vector<TableSchema> TestSchemas(const std::vector<std::string>& without = {});

// The files of a data dictionary, as the writer names them.
inline constexpr const char* kDictionaryFiles[] = {"FILE.DDF", "FIELD.DDF", "INDEX.DDF",
                                                   "FIELDEXT.DDF"};

// testdata/dictionary next to the running program: the dictionary of TestSchemas() as the
// fixtures write it, complete or not there at all.
std::filesystem::path DictionaryTemplateFolder();

}  // namespace controll_test
