// Stands in for a program of the suite: writes the arguments it got, each ended by a NUL byte, to
// the file beside itself named after itself with ".args" appended (written under another name
// first and then renamed, so that a reader never sees half of it).
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  char self[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 2;
  const std::string target = std::string(self, static_cast<size_t>(n)) + ".args";
  const std::string temporary = target + ".tmp";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return 3;
  for (int i = 1; i < argc; ++i) {
    std::fputs(argv[i], file);
    std::fputc('\0', file);
  }
  if (std::fclose(file) != 0) return 4;
  return std::rename(temporary.c_str(), target.c_str()) == 0 ? 0 : 5;
}
