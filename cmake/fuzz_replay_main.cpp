// The corpus replay of a fuzz target: the build's own compiler makes it from the target's
// LLVMFuzzerTestOneInput, and ctest runs it over the stored corpus, so every input kept once is
// read again by every test run. A few fixed edge inputs come first, then every file of the folders
// (or the files) named, in name order. Each input's name goes to stderr before it is read, so a
// crash or an abort names the input that caused it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

void Replay(const std::string& name, const std::string& bytes) {
  std::fprintf(stderr, "%s (%zu bytes)\n", name.c_str(), bytes.size());
  // A buffer of exactly the input's size, as libFuzzer gives it: a read past the end leaves it.
  std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size()]);
  std::copy(bytes.begin(), bytes.end(), data.get());
  LLVMFuzzerTestOneInput(data.get(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    const fs::path path(argv[i]);
    if (fs::is_directory(path)) {
      for (const auto& entry : fs::recursive_directory_iterator(path))
        if (entry.is_regular_file()) files.push_back(entry.path());
    } else if (fs::is_regular_file(path)) {
      files.push_back(path);
    } else {
      std::fprintf(stderr, "%s: no such corpus\n", argv[i]);
      return 2;
    }
  }
  // A corpus that went missing must not pass as an empty one.
  if (files.empty()) {
    std::fprintf(stderr, "no corpus inputs\n");
    return 2;
  }
  std::sort(files.begin(), files.end());

  Replay("<empty>", {});
  Replay("<zero byte>", std::string(1, '\0'));
  Replay("<one byte 0xFF>", std::string(1, '\xff'));
  Replay("<one letter>", "a");
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) {
      std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
      return 2;
    }
    Replay(file.string(), bytes);
  }
  std::fprintf(stderr, "replayed %zu corpus inputs\n", files.size());
  return 0;
}
