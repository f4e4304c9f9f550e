#include "Uebernahme.h"

#include <exception>

#include "BTRVTables.h"
#include "MessageService.h"
#include "common/core/LibHelpers.h"

namespace phoneplugin {

namespace {

const QString kCaption = QStringLiteral("Adressübernahme");
constexpr qint64 kKleinsteId = 1;
constexpr qint64 kGroessteId = 99998;

QString Text(const TBTRVTable& view, const char* field) {
  return libframe::FieldText(&view, QString::fromLatin1(field));
}

qint64 KontoOf(const TBTRVTable& view) {
  bool ok = false;
  const qint64 konto = Text(view, "Konto").trimmed().toLongLong(&ok);
  return ok ? konto : -1;
}

bool Blank(const QString& s) {
  return s.trimmed().isEmpty();
}

}  // namespace

const TArtBereich* ArtBereich(int art) {
  static constexpr TArtBereich bereiche[] = {
      {10000, 69999, "D"}, {70000, 99999, "K"}, {1, 9999, "P"}};
  return art >= 0 && art < 3 ? &bereiche[art] : nullptr;
}

TUebernahmeRegeln::TUebernahmeRegeln(std::vector<TDaten>& list, MessageService& messages,
                                     std::function<TBTRVTable*(int art)> view)
    : list_(list), messages_(messages), view_(std::move(view)) {}

void TUebernahmeRegeln::Show(const QString& text) {
  messages_.Show(MessageKind::Information, kCaption, text);
}

void TUebernahmeRegeln::NumberPage() {
  if (ShowNumberPage) ShowNumberPage();
}

QStringList TUebernahmeRegeln::WrapWords(const QString& text, int width) {
  QStringList lines;
  for (qsizetype i = 0; i < text.size(); i += width) lines << text.mid(i, width);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (lines[i].size() > width) {
      QString rest = lines[i].mid(width - 1).trimmed();
      // A cut at a word end keeps the words apart when the rest and a moved word meet again.
      if (lines[i][width - 2] == QLatin1Char(' ') || lines[i][width - 1] == QLatin1Char(' '))
        rest.prepend(QLatin1Char(' '));
      lines[i] = lines[i].left(width - 1).trimmed();
      if (i + 1 < lines.size()) {
        lines[i + 1] = rest + lines[i + 1];
      } else {
        lines << rest;
      }
    }
    const QString line = lines[i];
    if (!line.endsWith(QLatin1Char(' ')) && i + 1 < lines.size() &&
        line.trimmed().contains(QLatin1Char(' '))) {
      const qsizetype blank = line.lastIndexOf(QLatin1Char(' '));
      lines[i + 1] = line.mid(blank) + lines[i + 1];
      lines[i] = line.left(blank).trimmed();
    }
  }
  return lines;
}

void TUebernahmeRegeln::FitEntries() {
  bool yesToAll = false;
  bool noToAll = false;
  for (qsizetype i = qsizetype(list_.size()) - 1; i >= 0; --i) {
    TDaten& d = list_[size_t(i)];
    bool shortened = false;
    const auto cut = [&](QString& s, int width) {
      if (s.size() > width) {
        s = s.left(width);
        shortened = true;
      }
    };
    d.Suchbegriff = d.Suchbegriff.left(30);
    cut(d.Anrede, 30);
    if (d.NameLine().size() > 30) {
      QString lines[3];
      const QString vorname = d.Vorname.trimmed();
      const auto take = [&](const QStringList& wrapped, int from) {
        for (int k = 0; k + from < 3 && k < wrapped.size(); ++k) lines[k + from] = wrapped[k];
      };
      if (!vorname.isEmpty() && vorname.size() < 28) {
        take(WrapWords(d.NameLine()), 0);
      } else if (!vorname.isEmpty()) {
        lines[0] = vorname.left(30);
        const QString name = d.Name.trimmed();
        if (name.size() <= 30) {
          lines[1] = name;
        } else {
          take(WrapWords(name).mid(0, 2), 1);
        }
      } else {
        take(WrapWords(d.Name), 0);
      }
      if (!Blank(lines[0])) {
        d.Name = lines[0].trimmed();
        d.Vorname.clear();
      }
      if (!Blank(lines[1])) d.Firma = lines[1].trimmed();
      if (!Blank(lines[2])) d.Zusatz = lines[2].trimmed();
      shortened = true;
    }
    cut(d.Firma, 30);
    cut(d.Zusatz, 30);
    cut(d.Strasse, 30);
    if (d.TownLine().size() > 30) {
      d.Ort = d.Ort.left(29 - d.PLZ.trimmed().size()).trimmed();
      shortened = true;
    }
    cut(d.Telefon, 20);
    cut(d.Telefax, 20);
    cut(d.Handy, 20);
    cut(d.EMail, 30);
    cut(d.URL, 30);
    d.Gekuerzt = shortened;
    if (!shortened || yesToAll) continue;
    if (noToAll) {
      list_.erase(list_.begin() + i);
      continue;
    }
    const QString text =
        QStringLiteral("Der Datensatz %1 musste gekürzt werden : \n\n").arg(i + 1) +
        QStringList{QStringLiteral("Name 1 : ") + d.Anrede,
                    QStringLiteral("Name 2 : ") + d.NameLine(),
                    QStringLiteral("Name 3 : ") + d.Firma,
                    QStringLiteral("Name 4 : ") + d.Zusatz,
                    QStringLiteral("Straße : ") + d.Strasse,
                    QStringLiteral("Ort    : ") + d.PLZ + QLatin1Char(' ') + d.Ort,
                    QStringLiteral("Telefon: ") + d.Telefon,
                    QStringLiteral("Telefax: ") + d.Telefax,
                    QStringLiteral("Handy  : ") + d.Handy,
                    QStringLiteral("E-Mail : ") + d.EMail,
                    QStringLiteral("url    : ") + d.URL,
                    QString(),
                    QStringLiteral("Die Daten können unter manueller ID-Vergabe geändert werden!"),
                    QStringLiteral("Soll der Datensatz trotzdem verwendet werden?")}
            .join(QLatin1Char('\n'));
    switch (messages_.Ask(MessageKind::Warning, kCaption, text, MessageButtons::YesNoCancelAll,
                          MessageAnswer::Yes)) {
      case MessageAnswer::No:
        list_.erase(list_.begin() + i);
        break;
      case MessageAnswer::NoToAll:
        noToAll = true;
        list_.erase(list_.begin() + i);
        break;
      case MessageAnswer::YesToAll:
        yesToAll = true;
        break;
      case MessageAnswer::Cancel:
        Ende = true;
        Ergebnis = TErgebnis::Ok;
        return;
      default:
        break;
    }
  }
  if (list_.empty()) {
    Show(
        QStringLiteral("Die Liste enthält keine Datensätze mehr!\nDas Programm wird nun beendet!"));
    Ende = true;
    Ergebnis = TErgebnis::Cancel;
  }
}

const std::set<qint64>& TUebernahmeRegeln::Numbers() {
  if (numbersOf_ != Art) {
    numbers_.clear();
    TBTRVTable* view = NumberView ? NumberView(Art) : nullptr;
    if (!view) view = view_(Art);
    if (!view) throw std::runtime_error("no view");
    if (!view->Active()) view->Open();
    for (view->First(); !view->Eof(); view->Next()) {
      const qint64 konto = KontoOf(*view);
      if (konto >= 0) numbers_.insert(konto);
    }
    numbersOf_ = Art;
  }
  return numbers_;
}

bool TUebernahmeRegeln::IsIdFree(qint64 number) {
  if (number < kKleinsteId || number > kGroessteId) {
    Show(QStringLiteral("Fehlerhafte ID!"));
    NumberPage();
    return false;
  }
  const TArtBereich* range = ArtBereich(Art);
  if (!range) {
    Show(QStringLiteral("Fehler aufgetreten!"));
    return false;
  }
  if (number < range->Von || number > range->Bis) {
    if (Automatik) {
      Show(
          QStringLiteral("ACHTUNG : Der mögliche Bereich für IDs wurde überschritten!\nBitte "
                         "wählen Sie einen anderen Start- bzw. Schrittwert!"));
      NumberPage();
    }
    return false;
  }
  try {
    if (Numbers().count(number)) return false;
  } catch (const std::exception&) {
    Show(QStringLiteral("Fehler aufgetreten!"));
    return false;
  }
  const QString text = QString::number(number);
  for (const TDaten& d : list_) {
    if (d.ID.trimmed() == text) return false;
  }
  return true;
}

void TUebernahmeRegeln::NextFreeId() {
  const TArtBereich* range = ArtBereich(Art);
  if (!range) {
    Show(QStringLiteral("Fehler aufgetreten!"));
    return;
  }
  bool held = false;
  qint64 start = IdEdit.trimmed().toLongLong(&held);
  if (!held) start = -1;
  if (start < range->Von || start > range->Bis) start = range->Von;
  for (qint64 n = start; n <= range->Bis; ++n) {
    if (IsIdFree(n)) {
      IdEdit = QString::number(n);
      return;
    }
  }
  Show(held ? QStringLiteral("Fehler : Alle ID´s belegt!\nBitte wählen Sie einen kleineren "
                             "Startwert!")
            : QStringLiteral("Fehler : Alle ID´s belegt!"));
}

bool TUebernahmeRegeln::AutoAssign(int index) {
  if (Ende) return false;
  if (index >= int(list_.size())) {
    Show(QStringLiteral("Alle Datensätz wurden exportiert!"));
    Ende = true;
    Ergebnis = TErgebnis::Ok;
    return true;
  }
  TDaten& d = list_[size_t(index)];
  if (d.Erledigt) {
    --Skip;
    return false;
  }
  const TArtBereich* range = ArtBereich(Art);
  const auto next = [&] { return Startwert + index * Schrittweite + Schrittweite * Skip; };
  qint64 n = next();
  bool free = IsIdFree(n);
  while (!free && n <= kGroessteId) {
    if (!range || n < range->Von || n > range->Bis) {
      static const char* const lines[3][2] = {
          {"Debitoren dürfen nur ID´s zwischen", "10.000 und 69.999 haben!"},
          {"Kreditoren dürfen nur ID´s zwischen", "70.000 und 99.999 haben!"},
          {"Personal darf nur ID´s zwischen", "1 und 9.999 haben!"}};
      if (range) {
        Show(QStringLiteral("Der mögliche Bereich der IDs wurde überschritten!\n%1\n%2\nBitte "
                            "ändern Sie den Start- bzw. Schrittwert!")
                 .arg(QString::fromUtf8(lines[Art][0]), QString::fromUtf8(lines[Art][1])));
      }
      NumberPage();
      return false;
    }
    Show(QStringLiteral("Die ID : %1 ist schon vergeben!\nDiese ID wird übersprungen!").arg(n));
    ++Skip;
    n = next();
    free = IsIdFree(n);
  }
  if (free) {
    d.ID = QString::number(n);
    return AppendAddress(index);
  }
  d.ID = QStringLiteral("-1");
  Show(QStringLiteral("Fehler : Datensatz(%1) konnte keine ID zugewiesen werden!\nBitte geben Sie "
                      "einen anderen ID-Bereich an!")
           .arg(index));
  NumberPage();
  return false;
}

bool TUebernahmeRegeln::FindSimilarStart(int index) {
  const TDaten& d = list_[size_t(index)];
  criteria_ = {d.Name, d.Vorname, d.Firma, d.PLZ, d.Ort, d.Strasse};
  lastKonto_ = beforeKonto_ = -1;
  SucheEnde = false;
  return FindSimilarStep(true);
}

bool TUebernahmeRegeln::FindSimilarStep(bool first) {
  TBTRVTable* view = view_(Art);
  if (!view) {
    SucheEnde = true;
    Show(QStringLiteral("Fehler : Typ wurde nicht festgelegt!"));
    return false;
  }
  // Each search starts at the view's first record, wherever an earlier one ended.
  if (SucheEnde || (!first && view->Eof())) {
    SucheEnde = true;
    return true;
  }
  QString anrede, bezeichn, branche, postfach, ort;
  try {
    if (!view->Active()) view->Open();
    if (first) {
      view->SetIndexFieldNames("KZ;Konto;Extension");
      view->First();
    } else {
      view->Next();
    }
    // The end shows in the cursor: an account's further records share its number.
    if (view->Eof() || (Blank(criteria_.Name) && Blank(criteria_.Firma))) {
      SucheEnde = true;
      return true;
    }
    beforeKonto_ = lastKonto_;
    lastKonto_ = KontoOf(*view);
    anrede = Text(*view, "Anrede");
    bezeichn = Text(*view, "Bezeichn");
    branche = Text(*view, "Branche");
    postfach = Text(*view, "Postfach");
    ort = Text(*view, "Ort");
  } catch (const std::exception&) {
    // A view that cannot be read ends the search: the entry is then created, not merged.
    SucheEnde = true;
    Show(QStringLiteral("Fehler beim lesen der Datenbank!"));
    return false;
  }
  const auto inNames = [&](const QString& s) {
    return s.isEmpty() || anrede.contains(s) || bezeichn.contains(s) || branche.contains(s) ||
           postfach.contains(s);
  };
  const auto inOrt = [&](const QString& s) { return s.isEmpty() || ort.contains(s); };
  if (criteria_.Name.isEmpty() && criteria_.Vorname.isEmpty() && criteria_.Firma.isEmpty() &&
      criteria_.PLZ.isEmpty() && criteria_.Ort.isEmpty())
    return false;
  return inNames(criteria_.Name) && inNames(criteria_.Vorname) && inNames(criteria_.Firma) &&
         inOrt(criteria_.PLZ) && inOrt(criteria_.Ort);
}

std::vector<TMergeRow> TUebernahmeRegeln::MergeRows(int index, QString& konto) {
  TDaten& d = list_[size_t(index)];
  d.Uebernahme.fill(false);
  TBTRVTable* view = view_(Art);
  if (!view) {
    Show(QStringLiteral("Fehler : Kein Typ ausgewählt!"));
    return {};
  }
  const bool staff = Art == kPersonal;
  std::vector<TMergeRow> rows;
  try {
    konto = Text(*view, "Konto").trimmed();
    const std::pair<const char*, QString> values[] = {{"Anrede", d.Anrede},
                                                      {"Bezeichn", d.NameLine()},
                                                      {"Branche", d.Firma},
                                                      {"Postfach", d.Zusatz},
                                                      {"Strasse", d.Strasse},
                                                      {"Ort", d.TownLine()},
                                                      {"Telefon", d.Telefon},
                                                      {"Telefax", d.Telefax},
                                                      {"AutoTelefon", d.Handy},
                                                      {staff ? "E-Mail" : "EMail", d.EMail},
                                                      {"URL", d.URL}};
    static const char* const labels[] = {"Name 1",       "Name 2", "Name 3",  "Name 4",
                                         "Straße",       "Ort",    "Telefon", "Telefax",
                                         "Mobiltelefon", "E-Mail", "Homepage"};
    for (int r = 0; r < 11; ++r) {
      TMergeRow row;
      row.Label = QString::fromUtf8(labels[r]);
      row.Neu = values[r].second;
      row.Alt = staff && r == 10 ? QString() : Text(*view, values[r].first);
      row.Checked = !Blank(row.Neu) && Blank(row.Alt);
      rows.push_back(row);
    }
  } catch (const std::exception&) {
    Show(QStringLiteral("Fehler aufgetreten!"));
    return {};
  }
  return rows;
}

void TUebernahmeRegeln::SetFields(TBTRVTable& view, const TDaten& d, bool all) {
  const bool staff = Art == kPersonal;
  const auto set = [&](const char* field, const QString& value) {
    view.FieldByName(field)->SetAsString(value.toStdString());
  };
  set("KZ", QString::fromLatin1(ArtBereich(Art)->Kennzeichen));
  if (all) set("Konto", d.ID.trimmed());
  const auto on = [&](int flag) { return all || d.Uebernahme[size_t(flag - 1)]; };
  if (on(1)) set("Anrede", d.Anrede);
  if (on(2)) {
    set(Art == kKreditor ? "key" : "Key", d.Suchbegriff);
    set("Bezeichn", d.NameLine());
  }
  if (on(3)) set("Branche", d.Firma);
  if (on(4)) set("Postfach", d.Zusatz);
  if (on(5)) set("Strasse", d.Strasse);
  if (on(6)) set("Ort", d.TownLine());
  if (on(7)) set("Telefon", d.Telefon);
  if (on(8)) set("Telefax", d.Telefax);
  if (on(9)) set("AutoTelefon", d.Handy);
  if (on(10)) set(staff ? "E-Mail" : "EMail", d.EMail);
  if (on(11) && !staff) set("URL", d.URL);
}

void TUebernahmeRegeln::WriteFailed(TBTRVTable& view) {
  try {
    view.Cancel();
  } catch (const std::exception&) {
    // The record was not written; the message says so.
  }
  Show(QStringLiteral("Fehler beim Schreiben in die Datenbank aufgetreten!"));
}

bool TUebernahmeRegeln::AppendAddress(int index) {
  TDaten& d = list_[size_t(index)];
  TBTRVTable* view = view_(Art);
  if (!view || !ArtBereich(Art)) {
    Show(QStringLiteral("Fehler beim Schreiben in die Datenbank!"));
    return false;
  }
  try {
    if (!view->Active()) view->Open();
    view->Append();
    SetFields(*view, d, true);
    view->Post();
  } catch (const std::exception&) {
    WriteFailed(*view);
    return false;
  }
  d.Erledigt = true;
  if (numbersOf_ == Art) numbers_.insert(d.ID.trimmed().toLongLong());
  return true;
}

bool TUebernahmeRegeln::UpdateAddress(int index, qint64 number) {
  TDaten& d = list_[size_t(index)];
  TBTRVTable* view = view_(Art);
  if (!view || !ArtBereich(Art)) {
    Show(QStringLiteral("Fehler beim Schreiben in die Datenbank!"));
    return false;
  }
  try {
    if (!view->Active()) view->Open();
    view->SetIndexFieldNames("KZ;Konto;Extension");
    if (!view->FindKey({TFieldValue(std::string(ArtBereich(Art)->Kennzeichen)),
                        TFieldValue(QString::number(number).toStdString()),
                        TFieldValue(int64_t(0))})) {
      Show(QStringLiteral("Fehler beim Schreiben in die Datenbank : ID nicht gefunden!"));
      return false;
    }
    view->Edit();
    SetFields(*view, d, false);
    view->Post();
  } catch (const std::exception&) {
    WriteFailed(*view);
    return false;
  }
  d.Erledigt = true;
  return true;
}

void TUebernahmeRegeln::MergeIntoFirst(bool force) {
  if (list_.empty()) return;
  for (size_t i = list_.size() - 1; i >= 1; --i) {
    TDaten& first = list_[0];
    const TDaten& d = list_[i];
    if (force || (d.Name == first.Name && d.Vorname == first.Vorname && d.Firma == first.Firma &&
                  d.PLZ == first.PLZ && d.Ort == first.Ort)) {
      for (auto field : {&TDaten::Telefax, &TDaten::Handy, &TDaten::Telefon, &TDaten::EMail,
                         &TDaten::URL, &TDaten::Strasse}) {
        if (Blank(first.*field) && !Blank(d.*field)) first.*field = d.*field;
      }
      list_.erase(list_.begin() + qsizetype(i));
    }
  }
  if (list_.size() >= 2) {
    if (messages_.Ask(MessageKind::Question, kCaption,
                      QStringLiteral("Es konnten nicht alle Datensätze zusammengefasst werden,\nda "
                                     "die Datensätze sich zu stark unterscheiden?\nSollen die "
                                     "Datensätze trotzdem zusammengefasst werden?"),
                      MessageButtons::YesNo, MessageAnswer::Yes) == MessageAnswer::Yes) {
      MergeIntoFirst(true);
    } else {
      Show(QStringLiteral("Das Programm wird beendet!"));
      Ende = true;
      Ergebnis = TErgebnis::Ok;
    }
  }
}

}  // namespace phoneplugin
