#include "outlook/core/ContactFields.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>

namespace outlook {

namespace {

enum class Kind {
  Own,        // X-WERKORA-<NAME>
  Simple,     // one property, its whole text (FN, NOTE, TITLE...)
  Component,  // a component of the first such property (N, ORG)
  Address,    // a component of an ADR of a kind
  Label,      // the formatted address of an ADR of a kind (its LABEL parameter)
  Tel,        // a TEL of a kind, the n-th of that kind
  Email,      // the n-th EMAIL
  Url,        // a URL of a kind
  Birthday,
  Categories,
  Derived,  // read only
};

struct Def {
  const char* Name;
  Kind K;
  const char* Prop = "";  // vCard property, or the kind of TEL / ADR / URL
  int Index = 0;          // component, or occurrence (1-based) of a TEL / EMAIL
  int Count = 0;          // components of the structured value
};

// ADR components: post office box, extended, street, city, region, postal code, country.
constexpr int kPoBox = 0, kStreet = 2, kCity = 3, kState = 4, kPostal = 5, kCountry = 6;

const std::vector<Def>& Defs() {
  static const std::vector<Def> defs = {
      {"Account", Kind::Own},
      {"AssistantName", Kind::Own},
      {"AssistantTelephoneNumber", Kind::Tel, "x-assistant", 1},
      {"BillingInformation", Kind::Own},
      {"Birthday", Kind::Birthday},
      {"Body", Kind::Simple, "NOTE"},
      {"Business2TelephoneNumber", Kind::Tel, "work", 2},
      {"BusinessAddress", Kind::Label, "work"},
      {"BusinessAddressCity", Kind::Address, "work", kCity},
      {"BusinessAddressCountry", Kind::Address, "work", kCountry},
      {"BusinessAddressPostalCode", Kind::Address, "work", kPostal},
      {"BusinessAddressPostOfficeBox", Kind::Address, "work", kPoBox},
      {"BusinessAddressState", Kind::Address, "work", kState},
      {"BusinessAddressStreet", Kind::Address, "work", kStreet},
      {"BusinessFaxNumber", Kind::Tel, "work,fax", 1},
      {"BusinessHomePage", Kind::Url, "work"},
      {"BusinessTelephoneNumber", Kind::Tel, "work", 1},
      {"CallbackTelephoneNumber", Kind::Tel, "x-callback", 1},
      {"CarTelephoneNumber", Kind::Tel, "x-car", 1},
      {"Categories", Kind::Categories},
      {"Children", Kind::Own},
      {"Companies", Kind::Own},
      {"CompanyAndFullName", Kind::Derived},
      {"CompanyLastFirstNoSpace", Kind::Derived},
      {"CompanyLastFirstSpaceOnly", Kind::Derived},
      {"CompanyMainTelephoneNumber", Kind::Tel, "x-company", 1},
      {"CompanyName", Kind::Component, "ORG", 0, 2},
      {"ComputerNetworkName", Kind::Own},
      {"ConversationIndex", Kind::Derived},
      {"ConversationTopic", Kind::Derived},
      {"CustomerID", Kind::Own},
      {"Department", Kind::Component, "ORG", 1, 2},
      {"Email1Address", Kind::Email, "", 1},
      {"Email1AddressType", Kind::Own},
      {"Email1DisplayName", Kind::Derived},
      {"Email1EntryID", Kind::Derived},
      {"Email2Address", Kind::Email, "", 2},
      {"Email2AddressType", Kind::Derived},
      {"Email2DisplayName", Kind::Derived},
      {"Email2EntryID", Kind::Derived},
      {"Email3Address", Kind::Email, "", 3},
      {"Email3AddressType", Kind::Derived},
      {"Email3DisplayName", Kind::Derived},
      {"Email3EntryID", Kind::Derived},
      {"EntryID", Kind::Derived},
      {"FileAs", Kind::Own},
      {"FirstName", Kind::Component, "N", 1, 5},
      {"FTPSite", Kind::Own},
      {"FullName", Kind::Simple, "FN"},
      {"FullNameAndCompany", Kind::Derived},
      {"GovernmentIDNumber", Kind::Own},
      {"Hobby", Kind::Own},
      {"Home2TelephoneNumber", Kind::Tel, "home", 2},
      {"HomeAddress", Kind::Label, "home"},
      {"HomeAddressCity", Kind::Address, "home", kCity},
      {"HomeAddressCountry", Kind::Address, "home", kCountry},
      {"HomeAddressPostalCode", Kind::Address, "home", kPostal},
      {"HomeAddressPostOfficeBox", Kind::Address, "home", kPoBox},
      {"HomeAddressState", Kind::Address, "home", kState},
      {"HomeAddressStreet", Kind::Address, "home", kStreet},
      {"HomeFaxNumber", Kind::Tel, "home,fax", 1},
      {"HomeTelephoneNumber", Kind::Tel, "home", 1},
      {"Initials", Kind::Own},
      {"InternetFreeBusyAddress", Kind::Simple, "FBURL"},
      {"ISDNNumber", Kind::Tel, "x-isdn", 1},
      {"JobTitle", Kind::Simple, "TITLE"},
      {"Language", Kind::Simple, "LANG"},
      {"LastFirstAndSuffix", Kind::Derived},
      {"LastFirstNoSpace", Kind::Derived},
      {"LastFirstNoSpaceCompany", Kind::Derived},
      {"LastFirstSpaceOnly", Kind::Derived},
      {"LastFirstSpaceOnlyCompany", Kind::Derived},
      {"LastName", Kind::Component, "N", 0, 5},
      {"LastNameAndFirstName", Kind::Derived},
      {"MailingAddress", Kind::Label, "x-mailing"},
      {"MailingAddressCity", Kind::Address, "x-mailing", kCity},
      {"MailingAddressCountry", Kind::Address, "x-mailing", kCountry},
      {"MailingAddressPostalCode", Kind::Address, "x-mailing", kPostal},
      {"MailingAddressPostOfficeBox", Kind::Address, "x-mailing", kPoBox},
      {"MailingAddressState", Kind::Address, "x-mailing", kState},
      {"MailingAddressStreet", Kind::Address, "x-mailing", kStreet},
      {"ManagerName", Kind::Own},
      {"MessageClass", Kind::Own},
      {"MiddleName", Kind::Component, "N", 2, 5},
      {"Mileage", Kind::Own},
      {"MobileTelephoneNumber", Kind::Tel, "cell", 1},
      {"NetMeetingAlias", Kind::Own},
      {"NetMeetingServer", Kind::Own},
      {"NickName", Kind::Simple, "NICKNAME"},
      {"OfficeLocation", Kind::Own},
      {"OrganizationalIDNumber", Kind::Own},
      {"OtherAddress", Kind::Label, "x-other"},
      {"OtherAddressCity", Kind::Address, "x-other", kCity},
      {"OtherAddressCountry", Kind::Address, "x-other", kCountry},
      {"OtherAddressPostalCode", Kind::Address, "x-other", kPostal},
      {"OtherAddressPostOfficeBox", Kind::Address, "x-other", kPoBox},
      {"OtherAddressState", Kind::Address, "x-other", kState},
      {"OtherAddressStreet", Kind::Address, "x-other", kStreet},
      {"OtherFaxNumber", Kind::Tel, "fax", 1},
      {"OtherTelephoneNumber", Kind::Tel, "x-other", 1},
      {"OutlookVersion", Kind::Derived},
      {"PagerNumber", Kind::Tel, "pager", 1},
      {"PersonalHomePage", Kind::Url, "home"},
      {"PrimaryTelephoneNumber", Kind::Tel, "x-primary", 1},
      {"Profession", Kind::Simple, "ROLE"},
      {"RadioTelephoneNumber", Kind::Tel, "x-radio", 1},
      {"ReferredBy", Kind::Own},
      {"Spouse", Kind::Own},
      {"Subject", Kind::Own},
      {"Suffix", Kind::Component, "N", 4, 5},
      {"TelexNumber", Kind::Tel, "x-telex", 1},
      {"Title", Kind::Component, "N", 3, 5},
      {"TTYTDDTelephoneNumber", Kind::Tel, "textphone", 1},
      {"User1", Kind::Own},
      {"User2", Kind::Own},
      {"User3", Kind::Own},
      {"User4", Kind::Own},
      {"WebPage", Kind::Url, ""},
      {"YomiCompanyName", Kind::Own},
      {"YomiFirstName", Kind::Own},
      {"YomiLastName", Kind::Own},
  };
  return defs;
}

const Def* FindDef(const QString& name) {
  static const QHash<QString, const Def*> byName = [] {
    QHash<QString, const Def*> h;
    for (const Def& d : Defs()) h.insert(QString::fromLatin1(d.Name), &d);
    return h;
  }();
  return byName.value(name, nullptr);
}

QString OwnName(const Def& d) {
  return QStringLiteral("X-WERKORA-") + QString::fromLatin1(d.Name).toUpper();
}

// The kinds that tell TEL numbers apart; "voice" and the rest say nothing about which one it is.
const QStringList& TelKinds() {
  static const QStringList kinds = {"work",    "home",       "fax",         "cell",      "pager",
                                    "x-car",   "x-callback", "x-assistant", "x-company", "x-isdn",
                                    "x-radio", "x-telex",    "textphone",   "x-primary", "x-other"};
  return kinds;
}

// The kinds among the property's TYPE values as bits of their places in kinds (case aside).
uint32_t KindBits(const TVCardProperty& p, const QStringList& kinds) {
  uint32_t bits = 0;
  for (const auto& [key, value] : p.Params) {
    if (key != u"TYPE") continue;
    for (QStringView type : QStringView(value).split(u',', Qt::SkipEmptyParts)) {
      type = type.trimmed();
      for (qsizetype k = 0; k < kinds.size(); ++k)
        if (type.compare(kinds[k], Qt::CaseInsensitive) == 0) bits |= 1u << k;
    }
  }
  return bits;
}

// The bits of the kinds named ("work,fax"); a kind outside kinds gives a bit no property has.
uint32_t WantedBits(const char* kind, const QStringList& kinds) {
  uint32_t bits = 0;
  for (const QString& part : QString::fromLatin1(kind).split(u',', Qt::SkipEmptyParts)) {
    const qsizetype k = kinds.indexOf(part);
    bits |= k >= 0 ? 1u << k : 1u << 31;
  }
  return bits;
}

// The index of the occurrence-th TEL of the kind; "x-other" also takes a TEL of no kind.
int FindTel(const TVCard& card, const Def& d, int occurrence) {
  const QStringList& kinds = TelKinds();
  const uint32_t wanted = WantedBits(d.Prop, kinds);
  const uint32_t other = 1u << kinds.indexOf(QStringLiteral("x-other"));
  int seen = 0;
  for (int i = 0; i < int(card.Properties.size()); ++i) {
    const TVCardProperty& p = card.Properties[i];
    if (p.Name != u"TEL") continue;
    const uint32_t set = KindBits(p, kinds);
    if (set == wanted || (set == 0 && wanted == other))
      if (++seen == occurrence) return i;
  }
  return -1;
}

const QStringList& AdrKinds() {
  static const QStringList kinds = {"work", "home", "x-mailing"};
  return kinds;
}

// An ADR of the kind; "x-other" is one that is none of the others.
int FindAdr(const TVCard& card, const QString& kind) {
  const QStringList& kinds = AdrKinds();
  const qsizetype wanted = kinds.indexOf(kind);
  for (int i = 0; i < int(card.Properties.size()); ++i) {
    const TVCardProperty& p = card.Properties[i];
    if (p.Name != u"ADR") continue;
    const uint32_t set = KindBits(p, kinds);
    if (kind == u"x-other" ? set == 0 : wanted >= 0 && (set & (1u << wanted))) return i;
  }
  return -1;
}

int FindUrl(const TVCard& card, const QString& kind) {
  static const QStringList kinds = {"work", "home"};
  const qsizetype wanted = kinds.indexOf(kind);
  for (int i = 0; i < int(card.Properties.size()); ++i) {
    const TVCardProperty& p = card.Properties[i];
    if (p.Name != u"URL") continue;
    const uint32_t set = KindBits(p, kinds);
    if (kind.isEmpty() ? set == 0 : wanted >= 0 && (set & (1u << wanted))) return i;
  }
  return -1;
}

int FindNth(const TVCard& card, const QString& name, int occurrence) {
  int seen = 0;
  for (int i = 0; i < int(card.Properties.size()); ++i)
    if (card.Properties[i].Name == name && ++seen == occurrence) return i;
  return -1;
}

QString ComposedAddress(const TVCardProperty& p) {
  if (!p.Param("LABEL").isEmpty()) return p.Param("LABEL").replace(QStringLiteral("\\n"), "\n");
  QStringList lines;
  auto add = [&](const QString& s) {
    if (!s.trimmed().isEmpty()) lines << s.trimmed();
  };
  add(p.Component(kPoBox));
  add(p.Component(kStreet));
  add((p.Component(kPostal) + ' ' + p.Component(kCity)).trimmed());
  add(p.Component(kState));
  add(p.Component(kCountry));
  return lines.join(QStringLiteral("\r\n"));
}

// The date a BDAY holds: "19700305", "1970-03-05", "1970-03-05T00:00:00Z".
QDate ParseBirthday(const QString& value) {
  const QString v = value.trimmed();
  static const QRegularExpression re(QStringLiteral("^(\\d{4})-?(\\d{2})-?(\\d{2})"));
  const auto m = re.match(v);
  if (!m.hasMatch()) return {};
  return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QString Join(const QStringList& parts, const QString& sep) {
  QStringList kept;
  for (const QString& p : parts)
    if (!p.isEmpty()) kept << p;
  return kept.join(sep);
}

QString Derive(const TVCard& card, const QString& name, const QString& entryID) {
  const auto field = [&](const char* n) { return ReadContactField(card, n, entryID); };
  const QString last = field("LastName"), first = field("FirstName");
  const QString company = field("CompanyName"), full = field("FullName");
  const QString crlf = QStringLiteral("\r\n");
  if (name == "EntryID") return entryID;
  if (name == "OutlookVersion") return QStringLiteral("4.0");
  if (name == "ConversationTopic") return full;
  if (name == "CompanyAndFullName") return Join({company, full}, crlf);
  if (name == "FullNameAndCompany") return Join({full, company}, crlf);
  if (name == "LastFirstNoSpace") return last + first;
  if (name == "LastFirstSpaceOnly") return Join({last, first}, " ");
  if (name == "LastNameAndFirstName") return Join({last, first}, ", ");
  if (name == "LastFirstAndSuffix") return Join({Join({last, first}, ", "), field("Suffix")}, " ");
  if (name == "LastFirstNoSpaceCompany") return Join({last + first, company}, crlf);
  if (name == "LastFirstSpaceOnlyCompany") return Join({Join({last, first}, " "), company}, crlf);
  if (name == "CompanyLastFirstNoSpace") return Join({company, last + first}, crlf);
  if (name == "CompanyLastFirstSpaceOnly") return Join({company, Join({last, first}, " ")}, crlf);
  for (int n = 1; n <= 3; ++n) {
    const QString address = field(QStringLiteral("Email%1Address").arg(n).toLatin1().constData());
    if (name == QStringLiteral("Email%1DisplayName").arg(n))
      return address.isEmpty() ? QString() : full.isEmpty() ? address : full + " (" + address + ")";
    if (name == QStringLiteral("Email%1AddressType").arg(n))
      return address.isEmpty() ? QString() : QStringLiteral("SMTP");
  }
  return {};  // ConversationIndex, EmailNEntryID
}

}  // namespace

const QStringList& ReadableContactNames() {
  static const QStringList names = [] {
    QStringList l;
    for (const Def& d : Defs()) l << QString::fromLatin1(d.Name);
    return l;
  }();
  return names;
}

const QStringList& WritableContactNames() {
  static const QStringList names = [] {
    QStringList l;
    for (const Def& d : Defs())
      if (d.K != Kind::Derived) l << QString::fromLatin1(d.Name);
    return l;
  }();
  return names;
}

bool IsReadableContactName(const QString& name) {
  return FindDef(name) != nullptr;
}

bool IsWritableContactName(const QString& name) {
  const Def* d = FindDef(name);
  return d && d->K != Kind::Derived;
}

QString ReadContactField(const TVCard& card, const QString& name, const QString& entryID) {
  const Def* d = FindDef(name);
  if (!d) return {};
  const QLatin1StringView prop(d->Prop);
  switch (d->K) {
    case Kind::Own:
      return card.Value(OwnName(*d));
    case Kind::Simple:
      return card.Value(prop);
    case Kind::Component: {
      const TVCardProperty* p = card.Find(prop);
      return p ? p->Component(d->Index) : QString();
    }
    case Kind::Address: {
      const int i = FindAdr(card, QString(prop));
      return i < 0 ? QString() : card.Properties[i].Component(d->Index);
    }
    case Kind::Label: {
      const int i = FindAdr(card, QString(prop));
      return i < 0 ? QString() : ComposedAddress(card.Properties[i]);
    }
    case Kind::Tel: {
      const int i = FindTel(card, *d, d->Index);
      return i < 0 ? QString() : card.Properties[i].Text();
    }
    case Kind::Email: {
      const int i = FindNth(card, "EMAIL", d->Index);
      return i < 0 ? QString() : card.Properties[i].Text();
    }
    case Kind::Url: {
      const int i = FindUrl(card, QString(prop));
      return i < 0 ? QString() : card.Properties[i].Text();
    }
    case Kind::Birthday: {
      const QDate date = ParseBirthday(card.Value("BDAY"));
      return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    }
    case Kind::Categories: {
      const TVCardProperty* p = card.Find("CATEGORIES");
      if (!p) return {};
      // Items are split at an unescaped ",".
      QStringList items;
      QString item;
      for (qsizetype i = 0; i < p->Raw.size(); ++i) {
        const QChar c = p->Raw[i];
        if (c == '\\' && i + 1 < p->Raw.size()) {
          item += p->Raw[++i];
        } else if (c == ',') {
          items << item.trimmed();
          item.clear();
        } else {
          item += c;
        }
      }
      items << item.trimmed();
      return Join(items, QStringLiteral("; "));
    }
    case Kind::Derived:
      return Derive(card, name, entryID);
  }
  return {};
}

void WriteContactField(TVCard& card, const QString& name, const QString& text) {
  const Def* d = FindDef(name);
  if (!d || d->K == Kind::Derived) return;
  const QString prop = QString::fromLatin1(d->Prop);
  auto& props = card.Properties;
  // The property at index i, or a new one of name with the TYPE; nullptr for an empty text
  // without one.
  auto slot = [&](int i, const QString& vname, const QString& types) -> TVCardProperty* {
    if (i >= 0) return &props[i];
    if (text.isEmpty()) return nullptr;
    props.push_back({});
    props.back().Name = vname;
    if (!types.isEmpty()) props.back().SetParam("TYPE", types);
    return &props.back();
  };
  auto setWhole = [&](int i, const QString& vname, const QString& types) {
    if (text.isEmpty()) {
      if (i >= 0) props.erase(props.begin() + i);
      return;
    }
    slot(i, vname, types)->SetText(text);
  };
  switch (d->K) {
    case Kind::Own:
      card.SetValue(OwnName(*d), text);
      return;
    case Kind::Simple:
      card.SetValue(prop, text);
      return;
    case Kind::Component: {
      TVCardProperty* p = card.Find(prop);
      if (!p && text.isEmpty()) return;
      if (!p) p = slot(-1, prop, {});
      p->SetComponent(d->Index, text, d->Count);
      return;
    }
    case Kind::Address: {
      TVCardProperty* p = slot(FindAdr(card, prop), "ADR", prop);
      if (p) p->SetComponent(d->Index, text, 7);
      return;
    }
    case Kind::Label: {
      TVCardProperty* p = slot(FindAdr(card, prop), "ADR", prop);
      if (!p) return;
      QString label = text;
      label.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"))
          .replace('\n', QStringLiteral("\\n"));
      p->SetParam("LABEL", label);
      if (p->Raw.isEmpty()) p->Raw = QStringLiteral(";;;;;;");
      return;
    }
    case Kind::Tel: {
      const int i = FindTel(card, *d, d->Index);
      if (i < 0 && d->Index > 1 && !text.isEmpty()) {
        // A second number of a kind comes after the first; without a first it stays second.
        while (FindTel(card, *d, d->Index - 1) < 0) {
          props.push_back({});
          props.back().Name = "TEL";
          props.back().SetParam("TYPE", prop);
        }
      }
      setWhole(i, "TEL", prop == "work" || prop == "home" ? prop + ",voice" : prop);
      return;
    }
    case Kind::Email: {
      int i = FindNth(card, "EMAIL", d->Index);
      if (i < 0 && !text.isEmpty()) {
        while (FindNth(card, "EMAIL", d->Index - 1) < 0 && d->Index > 1) {
          props.push_back({});
          props.back().Name = "EMAIL";
        }
      }
      if (text.isEmpty() && i >= 0) {
        // Keep the later addresses in their places.
        props[i].Raw.clear();
        props.removeIf(
            [](const TVCardProperty& p) { return p.Name == "EMAIL" && p.Raw.isEmpty(); });
        return;
      }
      setWhole(i, "EMAIL", {});
      return;
    }
    case Kind::Url:
      setWhole(FindUrl(card, prop), "URL", prop);
      return;
    case Kind::Birthday: {
      const QString t = text.trimmed();
      if (t.isEmpty()) {
        card.Remove("BDAY");
        return;
      }
      const QDate date = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
      if (!date.isValid())
        throw EContactError(
            QStringLiteral("\"%1\" ist kein gültiges Datum (TT.MM.JJJJ).").arg(t).toStdString());
      card.SetValue("BDAY", date.toString(QStringLiteral("yyyyMMdd")));
      return;
    }
    case Kind::Categories: {
      QStringList items;
      for (const QString& item :
           text.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty()) items << EscapeValue(item.trimmed(), false);
      if (items.isEmpty()) {
        card.Remove("CATEGORIES");
        return;
      }
      if (!card.Find("CATEGORIES")) card.SetValue("CATEGORIES", "x");
      card.Find("CATEGORIES")->Raw = items.join(',');
      return;
    }
    case Kind::Derived:
      return;
  }
}

int CardSensitivity(const TVCard& card) {
  return card.Value("CLASS").trimmed().compare("PRIVATE", Qt::CaseInsensitive) == 0 ? 2 : 0;
}

void SetCardSensitivity(TVCard& card, int sensitivity) {
  card.SetValue("CLASS", sensitivity == 2 ? QStringLiteral("PRIVATE") : QString());
}

}  // namespace outlook
