// Finding and loading the suite's shared libraries. A library the system names "x.dll" is the file
// "libx.so" in the program's root folder, found there whatever its letter case ("wkhistory91.dll":
// libwkhistory91.so, also libWKHistory91.so). Libraries are loaded by their absolute path only, so
// nothing along the platform's search path can stand in for them.
//
// TSharedLibrary holds one load of one library. The platform counts loads: each successful Open
// adds one, each Close takes one away. The destructor does not close, because the suite's
// libraries stay loaded until the process ends.
#pragma once

#include <QString>

// "libx.so" for "x.dll" (the ".dll" in any case; a name without it keeps its whole text as stem).
QString LibraryFileName(const QString& windowsName);

// The absolute path of the library's file in rootDir, or empty when there is none.
QString FindLibraryFile(const QString& rootDir, const QString& windowsName);

class TSharedLibrary {
 public:
  // Loads the library at path with all its symbols bound now; false when it cannot be loaded
  // (ErrorText tells why). A library already open here is closed first.
  bool Open(const QString& path);
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }
  QString ErrorText() const { return error_; }

  // The entry point name, or nullptr when the library lacks it (or is not open).
  void* Symbol(const char* name) const;
  template <typename F>
  F EntryPoint(const char* name) const {
    return reinterpret_cast<F>(Symbol(name));
  }

 private:
  void* handle_ = nullptr;
  QString error_;
};
