// The program's link opener: hands a link to the desktop's program for it.
#pragma once

#include "masterdata/core/AddressLinks.h"

class TDesktopLinkOpener : public TLinkOpener {
 public:
  bool Open(const QUrl& url) override;
};
