// What a click on an address's e-mail or homepage label may open: only a mail address as the path
// of a "mailto:" link and http or https pages with a host.

#include <gtest/gtest.h>

#include "masterdata/core/AddressLinks.h"

namespace {

using masterdata::EmailLink;
using masterdata::HomepageLink;

TEST(AddressLinks, MailGoesOnlyToTheAddress) {
  struct Case {
    const char* text;
    const char* url;  // empty: nothing opened
  };
  const Case cases[] = {
      {"info@meier.de", "mailto:info@meier.de"},
      {"  info@meier.de ", "mailto:info@meier.de"},
      {"info@meier.de?attach=/etc/passwd", "mailto:info@meier.de%3Fattach=/etc/passwd"},
      {"a@b.de?subject=x&attach=~/.ssh/id_rsa", "mailto:a@b.de%3Fsubject=x&attach=~/.ssh/id_rsa"},
      {"a@b.de#frag", "mailto:a@b.de%23frag"},
      {"", ""},
      {"   ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const QUrl url = EmailLink(QString::fromUtf8(c.text));
    EXPECT_EQ(url.toString(QUrl::FullyEncoded).toStdString(), c.url);
    EXPECT_FALSE(url.hasQuery());
  }
}

TEST(AddressLinks, HomepagesAreWebPagesOnly) {
  struct Case {
    const char* text;
    const char* url;  // empty: nothing opened
  };
  const Case cases[] = {
      {"www.meier.de", "http://www.meier.de"},
      {"www.meier.de:8080/shop", "http://www.meier.de:8080/shop"},
      {"http://www.meier.de/a?b=c", "http://www.meier.de/a?b=c"},
      {"HTTPS://meier.de", "https://meier.de"},
      {"javascript:alert(1)", ""},
      {"file:///etc/passwd", ""},
      {"/etc/passwd", ""},
      {"C:\\Windows\\system32\\calc.exe", ""},
      {"mailto:info@meier.de", ""},
      {"ftp://meier.de", ""},
      {"http://", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HomepageLink(QString::fromUtf8(c.text)).toString(QUrl::FullyEncoded).toStdString(),
              c.url);
  }
}

}  // namespace
