#include "RegionalGuard.h"

#include "MessageService.h"

const RegionalValues& GermanRegionalValues() {
  static const RegionalValues values = {
      {"iCountry", "49"},
      {"iCurrDigits", "2"},
      {"iCurrency", "3"},
      {"iDate", "1"},
      {"iDigits", "2"},
      {"iLZero", "1"},
      {"iMeasure", "0"},
      {"iNegCurr", "8"},
      {"iTime", "1"},
      {"iTLZero", "1"},
      {"Locale", "00000407"},
      {"LocaleName", "de-DE"},
      {"s1159", ""},
      {"s2359", ""},
      {"sCountry", "Deutschland"},
      {"sCurrency", QString(QChar(0x20AC))},
      {"sDate", "."},
      {"sDecimal", ","},
      {"sLanguage", "DEU"},
      {"sList", ";"},
      {"sLongDate", kLongDateFormat},
      {"sShortDate", kShortDateFormat},
      {"sThousand", "."},
      {"sTime", ":"},
      {"sTimeFormat", "HH:mm:ss"},
      {"iTimePrefix", "0"},
      {"sMonDecimalSep", ","},
      {"sMonThousandSep", "."},
      {"iNegNumber", "1"},
      {"sNativeDigits", "0123456789"},
      {"NumShape", "1"},
      {"iCalendarType", "1"},
      {"iFirstDayOfWeek", "0"},
      {"iFirstWeekOfYear", "2"},
      {"sGrouping", "3;0"},
      {"sMonGrouping", "3;0"},
      {"sPositiveSign", ""},
      {"sNegativeSign", "-"},
  };
  return values;
}

QLocale GermanLocale() {
  return QLocale(QLocale::German, QLocale::Germany);
}

RegionalValues EffectiveRegionalValues(const QLocale& locale) {
  RegionalValues values = GermanRegionalValues();
  QString digits;
  for (int i = 0; i <= 9; ++i) digits += locale.toString(i);
  const auto set = [&values](const char* name, const QString& value) {
    for (RegionalValue& entry : values) {
      if (entry.name == QLatin1String(name)) entry.value = value;
    }
  };
  set("LocaleName", locale.name().replace(u'_', u'-'));
  set("sCurrency", locale.currencySymbol());
  set("sDecimal", locale.decimalPoint());
  set("sLongDate", locale.dateFormat(QLocale::LongFormat));
  set("sThousand", locale.groupSeparator());
  set("sMonDecimalSep", locale.decimalPoint());
  set("sMonThousandSep", locale.groupSeparator());
  set("sNativeDigits", digits);
  // Counted from Monday = 0, as the German value is.
  set("iFirstDayOfWeek", QString::number(static_cast<int>(locale.firstDayOfWeek()) - 1));
  set("sNegativeSign", locale.negativeSign());
  return values;
}

int FirstNonGermanValue(const RegionalValues& values) {
  const RegionalValues& german = GermanRegionalValues();
  for (size_t i = 0; i < german.size(); ++i) {
    if (i >= values.size() || values[i].name != german[i].name ||
        values[i].value != german[i].value) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool CheckRegionalSettings(bool& written, MessageService& messages) {
  written = false;
  QLocale::setDefault(GermanLocale());
  if (FirstNonGermanValue(EffectiveRegionalValues(QLocale())) < 0) return false;
  messages.Show(MessageKind::Error, QStringLiteral("Werkora"),
                QStringLiteral("Werkora hat festgestellt, dass die "
                               "Gebietsschemaparameter\nfür Deutschland angepasst "
                               "werden müssen.\n\n"
                               "Werkora wird jetzt beendet!"));
  return true;
}
