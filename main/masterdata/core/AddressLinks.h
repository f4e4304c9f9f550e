// The links of an address's e-mail and homepage labels. The texts are typed by users and may come
// from imported data, so a click opens only what is plainly a mail address or a web page: a
// "mailto:" URL whose path is the address (no query, so nothing such as "attach=" reaches the
// mail program), or an http or https URL with a host ("http://" put first when the text names no
// scheme). Anything else (other schemes, local paths) gives no link.
//
// TLinkOpener is how a window hands a link to the desktop; the program opens it with the
// desktop's program, tests record it.
#pragma once

#include <QString>
#include <QUrl>

namespace masterdata {

// The "mailto:" link of an address; an empty QUrl when there is none to open.
QUrl EmailLink(const QString& address);

// The web link of a homepage text; an empty QUrl when there is none to open.
QUrl HomepageLink(const QString& homepage);

}  // namespace masterdata

class TLinkOpener {
 public:
  virtual ~TLinkOpener() = default;
  // True when the desktop took the link.
  virtual bool Open(const QUrl& url) = 0;
};
