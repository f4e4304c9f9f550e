/*
 * Holds a project's record lock during an export through two functions handed in, and builds such
 * a pair on a view. That pair shares the held flag by reference: the lock sets it and the unlock
 * clears it, so the view and the flag must outlive both.
 */
#include "gaeb/core/ExportLock.h"

#include "ControllKeys.h"
#include "VAccess.h"
#include "gaeb/core/GaebSurface.h"

namespace gaeb {

bool TExportLock::Take(const QString& projectNo, TGaebSurface& surface) {
  Release();
  if (!lock_) return false;
  const int16_t status = lock_(projectNo);
  if (status == 84) {
    surface.Information(QStringLiteral("Datensatz wird bearbeitet!\rAusgabe nicht möglich"));
    return false;
  }
  if (status != 0) return false;
  locked_ = true;
  return true;
}

void TExportLock::Release() {
  if (locked_ && unlock_) unlock_();
  locked_ = false;
}

QString NotCreatedMessage(const QString& name) {
  return QStringLiteral(
             "Die Datei konnte nicht erstellt werden. Bitte prüfen\r\nSie, ob der angegebene "
             "Zielpfad korrekt ist.\r\n\r\nDateiname: ") +
         name.toLower();
}

TExportLock::Lock ViewProjectLock(TVAccess& fkt, const uint16_t& bias, bool& held) {
  return [&fkt, &bias, &held](const QString& projectNo) {
    fkt.SetIndexNumber(6);
    fkt.Clear();
    fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(projectNo, 10).toStdString());
    const int16_t status = fkt.GetEqual(bias);
    // With bias 0 the read succeeds without locking, so there is nothing to unlock later.
    held = status == 0 && bias != 0;
    return status == 85 ? int16_t(84) : status;
  };
}

TExportLock::Unlock ViewProjectUnlock(TVAccess& fkt, bool& held) {
  return [&fkt, &held] {
    if (held) fkt.Unlock();
    held = false;
  };
}

}  // namespace gaeb
