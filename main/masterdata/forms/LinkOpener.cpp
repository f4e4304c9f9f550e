#include "masterdata/forms/LinkOpener.h"

#include <QDesktopServices>

bool TDesktopLinkOpener::Open(const QUrl& url) {
  return QDesktopServices::openUrl(url);
}
