// What the exports of both formats share: the project's no-wait lock held from the preparation
// to the hand-over's end, and the message for a file that could not be written.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class TVAccess;

namespace gaeb {

class TGaebSurface;

// "Die Datei konnte nicht erstellt werden. ..." with the name in lower case.
QString NotCreatedMessage(const QString& name);

class TExportLock {
 public:
  // Reads the project record by its number with the no-wait lock; 0, 84 when another
  // workstation holds it, or the engine's status.
  using Lock = std::function<int16_t(const QString& projectNo)>;
  using Unlock = std::function<void()>;

  TExportLock(Lock lock, Unlock unlock) : lock_(std::move(lock)), unlock_(std::move(unlock)) {}
  ~TExportLock() { Release(); }
  TExportLock(const TExportLock&) = delete;
  TExportLock& operator=(const TExportLock&) = delete;

  // A lock held from before released, then the project locked. False, after "Datensatz wird
  // bearbeitet!\rAusgabe nicht möglich", when another workstation holds it, and for any other
  // failed read or without a lock service.
  bool Take(const QString& projectNo, TGaebSurface& surface);
  void Release();

 private:
  Lock lock_;
  Unlock unlock_;
  bool locked_ = false;
};

// The lock of the windows: the project read by its number in the project view (key 6) with the
// record-lock switch's bias (0 reads without a lock), another workstation's lock (85) answered
// as 84; held tells whether a lock was taken, which the unlock releases.
TExportLock::Lock ViewProjectLock(TVAccess& fkt, const uint16_t& bias, bool& held);
TExportLock::Unlock ViewProjectUnlock(TVAccess& fkt, bool& held);

}  // namespace gaeb
