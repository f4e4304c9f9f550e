// The errors of the suite's shared libraries. EDLLLoadError: a library cannot be loaded or lacks
// its entry point; its text is the file name followed by " kann nicht geladen werden!".
// ELibraryCallError: a library's entry point failed and the library was unloaded again, so its own
// exception could not be passed on; the text is that exception's.
#pragma once

#include <QString>
#include <stdexcept>

class EDLLLoadError : public std::runtime_error {
 public:
  explicit EDLLLoadError(const QString& fileName);
  const QString& FileName() const { return fileName_; }

 private:
  QString fileName_;
};

class ELibraryCallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
