// TCapiLibrary: the binding of the CAPI 2.0 library at run time, one per process in the program
// (DefaultCapiLibrary), and the entry points the layer calls through it.
//
// The state moves from kNotLoaded to kLoaded, kFileNotFound or kNotInstalled on Load and back to
// kNotLoaded on Unload. Load never raises: a library file that cannot be loaded is kFileNotFound,
// a library whose "installed" answer is not 0 (no adapter, no driver) is kNotInstalled and stays
// loaded. The entry points may only be called in state kLoaded; Register, Release and PutMessage
// come from the main thread, WaitForSignal and GetMessage from the receiving thread of a TCapi,
// and an implementation must allow that.
//
// The program binds Debian's libcapi20 (LibCapi20Library); tests derive their own library.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

class TCapiLibrary {
 public:
  enum State : int { kLoaded = 0, kNotLoaded = 1, kFileNotFound = 2, kNotInstalled = 3 };
  // The file the program loads; its name appears in the state texts.
  static constexpr const char* kLibraryName = "libcapi20.so.3";

  virtual ~TCapiLibrary() = default;

  // LoadCapiDll: returns at once in state kLoaded.
  void Load();
  // UnloadCapiDll: true when a held library was let go.
  bool Unload();
  int State() const { return state_; }
  bool HandleHeld() const { return held_; }

  // The entry points, with the meaning and results of CAPI 2.0 (0 is success).
  virtual uint32_t Installed() = 0;
  virtual uint32_t Register(uint32_t messageBufferSize, uint32_t maxLogicalConnections,
                            uint32_t maxB3Blocks, uint32_t maxB3Length, uint32_t& applId) = 0;
  virtual uint32_t Release(uint32_t applId) = 0;
  virtual uint32_t PutMessage(uint32_t applId, const uint8_t* message) = 0;
  // On 0, message points at a message that stays valid until the next GetMessage of applId.
  virtual uint32_t GetMessage(uint32_t applId, const uint8_t*& message) = 0;
  // Waits for a message; may also return (non-zero) after a while without one, so that the
  // receiving thread can see that it is told to end.
  virtual uint32_t WaitForSignal(uint32_t applId) = 0;

 protected:
  // Loads the library file; false when it cannot be loaded.
  virtual bool OpenLibrary() = 0;
  // Binds the entry points after Installed answered 0; false when one is missing.
  virtual bool BindEntryPoints() = 0;
  virtual bool CloseLibrary() = 0;

 private:
  int state_ = kNotLoaded;
  bool held_ = false;
};

// Debian's libcapi20, loaded by file name (path: kLibraryName unless another is given).
std::unique_ptr<TCapiLibrary> MakeLibCapi20Library(const QString& path = {});

// The program's binding; made on first use, unloaded when the process ends.
TCapiLibrary& DefaultCapiLibrary();
// LoadCapiDll, UnloadCapiDll and CapiDllState on the program's binding.
void LoadCapiDll();
bool UnloadCapiDll();
int CapiDllState();
