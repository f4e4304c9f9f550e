// Fuzz target of the schema parser: any text is a schema file. It is refused with SchemaError, or
// it is a schema whose description parses back to the same description.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "TableSchema.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TableSchema schema;
  try {
    schema = ParseTableSchema(text, "fuzz.tbl");
  } catch (const SchemaError&) {
    return 0;
  }
  const std::string described = DescribeTableSchema(schema);
  try {
    if (DescribeTableSchema(ParseTableSchema(described, "described.tbl")) != described) abort();
  } catch (const SchemaError&) {
    abort();
  }
  return 0;
}
