/*
 * Builds the calculator's window and moves values between its fields, the year record and the
 * results. The fields are registered by name in one table, and reading, writing and displaying go
 * through that table. Focus and key events of the entry fields arrive in one event filter, which
 * starts a recalculation or the loading of another year. A recalculation reads the fields
 * themselves; the stored record changes only when it is cleared at the start, loaded or saved.
 */
#include "mainfm.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "MessageService.h"

namespace {

const QString kCaption = QStringLiteral("Stundenverrechnung");

// Both the smallest window size and the starting point of Layout: banner and font have their base
// size at this height, so changing it shifts the scaling too.
constexpr int kMinBreite = 550;
constexpr int kMinHoehe = 543;

// Name is at once the widget's object name, its key in fields_ and the name the record uses. A
// name that differs from the record's is skipped without a message when fields are read or
// written.
struct TZeile {
  const char* Name;
  const char* Label;
};

const TZeile kLinks[] = {
    {"Material", "Material:"},
    {"MatZS", "Mat.-Zuschlagssatz in %:"},
    {"Lohn", "Lohn- && Gehaltskosten:"},
    {"FrLeistungen", "Freiwillige Leistungen:"},
    {"Hilfsstoffe", "Hilfs- && Betriebsstoffe:"},
    {"Versicherung", "Versicherungen:"},
    {"Gebuehren", "Gebühren, Beiträge:"},
    {"SRBeratung", "Steuer- && Rechtsberat.:"},
    {"Buerokosten", "Bürokosten:"},
    {"Miete", "Miete:"},
    {"Leasing", "Leasing:"},
    {"Energiekost", "Energiekosten:"},
    {"Kreditkosten", "Zinsen u. Kreditkosten:"},
    {"Reparaturen", "Reparaturen:"},
    {"GAufwand", "Grundstücksaufwand:"},
};
const TZeile kRechts[] = {
    {"Werbung", "Werbung:"},
    {"KfzKosten", "Kfz-Kosten:"},
    {"Reisekosten", "Reise- && Bewirt.kosten: "},
    {"Einzelkosten", "Sondereinzelkosten:"},
    {"Steuern", "Steuern:"},
    {"GGueter", "Geringwertige Güter:"},
    {"sonstKosten", "Sonstige Kosten:"},
};
const TZeile kKalkulatorisch[] = {
    {"EigenLohn", "Unternehmerlohn:"},
    {"ZinsEigenKap", "Zinsen Eigenkapital:"},
    {"Abschreibung", "Abschreibung:"},
    {"EigeneMiete", "Miete eigene Räume:"},
    {"Wagnis", "Wagnis:"},
};
const TZeile kAzubiKosten[] = {
    {"azGehalt", "Ausbildungsvergütung:"},     {"azSonstGeld", "Urlaubs- Weihnachtsgeld:"},
    {"azAnteile", "VWL && AG-Anteil an SV:"},  {"azFrLeistung", "Freiwillige Leistungen:"},
    {"azBeitrGG", "Beiträge zur Berufsgen.:"}, {"azKostAusb", "Kosten für Ausbilder:"},
    {"azUeBKost", "Überbetriebliche Kosten:"}, {"azKostLehrg", "Kosten für Lehrgänge:"},
    {"azKostLehrr", "Lehrlingsrolle Kosten:"}, {"azKostZP", "Zwischenprüfung Kosten:"},
    {"azKostGP", "Gesellenprüfung Kosten:"},   {"azKostSonst", "Sonstige Kosten:"},
};
const TZeile kAzubiTage[] = {
    {"azTage", "Tage im Jahr:"},
    {"azWTage", "Sonn- und Samstage:"},
    {"azFeiertage", "Feiertage:"},
    {"azUrlaubstag", "Urlaubstage"},
    {"azKranktage", "Krankheitstage:"},
    {"azBSTage", "Berufschultage:"},
    {"azUeBUnterw", "Überbetr. Unterweisung:"},
    {"azSonstAusft", "sonstige Ausfalltage:"},
};
const TZeile kTage[] = {
    {"TageJahr", "Tage im Jahr:"},
    {"WTage", "Sonn- und Samstage:"},
    {"Feiertage", "Feiertage:"},
    {"Urlaubstage", "Urlaubstage:"},
    {"Ausfalltage", "sonstige Ausfalltage:"},
    {"Krankheitstag", "Krankheitstage:"},
};

// A label text as stored: the label has its field as buddy, so "&&" shows one "&".
QString LabelText(const char* text) {
  return QString::fromUtf8(text);
}

// The label is made without a parent; the page's layout gives it one when it is added, and the
// page then owns it.
QLabel* Heading(const QString& text) {
  auto* label = new QLabel(text);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

// Optional sign, up to `digits` digits, then a comma and up to `decimals` digits.
QRegularExpression Picture(int digits, int decimals) {
  // Every part is optional, so half-typed entries such as "", "-" or "12," are accepted while
  // typing. With 8 and 2 the pattern takes "-12345678,99" but refuses a ninth digit before the
  // comma. AlsZahl later reads a lone "-" as 0.
  QString pattern = QStringLiteral("-?\\d{0,%1}").arg(digits);
  if (decimals > 0) pattern += QStringLiteral("(,\\d{0,%1})?").arg(decimals);
  return QRegularExpression(pattern);
}

// The numbers in the field names run from 1, while the result array SG runs from 0.
QString Tag(const QString& name, int n) {
  return name + QString::number(n);
}

}  // namespace

TMainForm::TMainForm(const QString& dir, QWidget* parent) : QWidget(parent), dir_(dir) {
  OnBeep = [] { QApplication::beep(); };
  setObjectName(QStringLiteral("MainForm"));
  setWindowTitle(QStringLiteral("Ermittlung des Stundenverrechnungssatzes"));
  setMinimumSize(kMinBreite, kMinHoehe);
  resize(720, 600);

  banner_ = new QLabel(QStringLiteral("Stundenverrechnung"));
  banner_->setObjectName(QStringLiteral("Banner"));
  banner_->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  banner_->setStyleSheet(QStringLiteral(
      "QLabel { color: white; font-weight: bold; padding-left: 16px;"
      " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1d3f6e, stop:1 #8fb3de); }"));

  pages_ = new QTabWidget;
  pages_->setObjectName(QStringLiteral("PageControl"));
  pages_->setTabPosition(QTabWidget::South);
  // RechnenFeldExit and showEvent address pages by index, so the order of these calls is fixed: 0
  // is the plan costs, 1 the trainees.
  pages_->addTab(PlankostenSeite(), QStringLiteral("Plan&kosten"));
  pages_->addTab(AzubiSeite(), QStringLiteral("STDV f. &Auszubildende"));
  pages_->addTab(KapazitaetSeite(), QStringLiteral("fakturierfähige &Stundenkapazität"));
  pages_->addTab(MittellohnSeite(), QStringLiteral("Betriebs&mittellohn"));

  bar_ = new QFrame;
  bar_->setObjectName(QStringLiteral("Menu"));
  bar_->setFrameShape(QFrame::StyledPanel);
  speichern_ = new QPushButton(QStringLiteral("Speichern"));
  speichern_->setObjectName(QStringLiteral("SBspeichern"));
  beenden_ = new QPushButton(QStringLiteral("Be&enden"));
  beenden_->setObjectName(QStringLiteral("BeendenSpdBtn"));
  auto* barLayout = new QHBoxLayout(bar_);
  barLayout->setContentsMargins(6, 6, 6, 0);
  barLayout->addWidget(speichern_);
  barLayout->addStretch();
  barLayout->addWidget(beenden_);
  connect(speichern_, &QPushButton::clicked, this, [this] { SBspeichernClick(); });
  connect(beenden_, &QPushButton::clicked, this, &QWidget::close);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(banner_);
  layout->addWidget(pages_, 1);
  layout->addWidget(bar_);

  // The record is cleared when the form is made; the fields show it.
  data_.Clear();
  // These calls need the finished widgets: ErgebnisseZeigen and Layout use the result fields,
  // banner and bar without testing for null, so they must stay after the pages and the bar have
  // been built.
  FelderSchreiben();
  ErgebnisseZeigen();
  Layout();
}

QLineEdit* TMainForm::Feld(const QString& name) const {
  return fields_.value(name);
}

// Registers the field under its name, which Feld looks up; a second field of the same name would
// replace the first in the table. Only entry fields get the event filter, so leaving a result
// field does not recalculate.
QLineEdit* TMainForm::NeuesFeld(const char* name, bool entry) {
  auto* edit = new QLineEdit;
  edit->setObjectName(QString::fromLatin1(name));
  fields_.insert(edit->objectName(), edit);
  if (entry) {
    connect(edit, &QLineEdit::inputRejected, this, [this] {
      // OnBeep is looked up at each refused key, so replacing it later takes effect at once, and
      // an empty function keeps the form silent.
      if (OnBeep) OnBeep();
    });
    edit->installEventFilter(this);
  }
  return edit;
}

QLineEdit* TMainForm::Eingabe(const char* name, Maske maske) {
  QLineEdit* edit = NeuesFeld(name, true);
  edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Digits before and after the comma: "########.##", "#######.##", "##.##", "iii", "iiiiii",
  // "iiii".
  static constexpr std::pair<int, int> kPictures[] = {{8, 2}, {7, 2}, {2, 2},
                                                      {3, 0}, {6, 0}, {4, 0}};
  // The enum value is the index into the table, so both must keep the same order: Maske::Stunden
  // is 2 and picks {2, 2}, which allows up to "99,99".
  const auto [digits, decimals] = kPictures[int(maske)];
  const QRegularExpression picture = Picture(digits, decimals);
  edit->setValidator(new QRegularExpressionValidator(picture, edit));
  return edit;
}

QLineEdit* TMainForm::Ergebnis(const char* name) {
  QLineEdit* edit = NeuesFeld(name, false);
  edit->setReadOnly(true);
  edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Tab, Up and Down pass over result fields, yet a click still lets the user select and copy the
  // text.
  edit->setFocusPolicy(Qt::ClickFocus);
  // ErgebnisseZeigen puts this same style back on AnzG when its warning ends; change both
  // together.
  edit->setStyleSheet(QStringLiteral("QLineEdit { background: silver; }"));
  return edit;
}

QLineEdit* TMainForm::TextFeld(const char* name) {
  QLineEdit* edit = NeuesFeld(name, true);
  edit->setMaxLength(254);
  return edit;
}

// Takes up two grid columns, the label in `column` and the field next to it. The buddy link also
// makes the label treat "&" as a mnemonic mark, which is why the label tables write "&&".
void TMainForm::Zeile(QGridLayout* grid, int row, int column, const QString& label,
                      QWidget* field) {
  auto* text = new QLabel(label);
  text->setBuddy(field);
  grid->addWidget(text, row, column);
  grid->addWidget(field, row, column + 1);
}

QWidget* TMainForm::PlankostenSeite() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("Plankosten"));
  auto* grid = new QGridLayout(page);
  grid->addWidget(Heading(QStringLiteral("(Plan-) Kosten für das Jahr:")), 0, 0, 1, 2);
  jahr_ = Eingabe("Jahr", Maske::Jahr);
  grid->addWidget(jahr_, 0, 2);
  int row = 1;
  // The left column is added completely before the right one, so Tab runs down the left side
  // first.
  for (const TZeile& z : kLinks)
    Zeile(grid, row++, 0, LabelText(z.Label), Eingabe(z.Name, Maske::Betrag));
  // The right column starts again beside the first cost row. Its 7 rows, the heading and 5 more
  // rows end at row 13.
  row = 1;
  for (const TZeile& z : kRechts)
    Zeile(grid, row++, 3, LabelText(z.Label), Eingabe(z.Name, Maske::Betrag));
  grid->addWidget(Heading(QStringLiteral("Kalkulatorische Kosten:")), row++, 3, 1, 2);
  for (const TZeile& z : kKalkulatorisch)
    Zeile(grid, row++, 3, LabelText(z.Label), Eingabe(z.Name, Maske::Betrag));
  // The row counter stands at 14 here, so the total lands in row 15, level with the last of the 15
  // rows on the left.
  Zeile(grid, row + 1, 3, QStringLiteral("Gesamtkosten:"), Ergebnis("GK"));
  grid->setColumnMinimumWidth(2, 12);
  grid->setRowStretch(16, 1);
  return page;
}

QWidget* TMainForm::AzubiSeite() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("Auszubildende"));
  auto* grid = new QGridLayout(page);
  grid->addWidget(
      Heading(QStringLiteral("Berechnung des Stundenverrechnungssatzes für Auszubildende")), 0, 0,
      1, 5);
  int row = 1;
  for (const TZeile& z : kAzubiKosten)
    Zeile(grid, row++, 0, LabelText(z.Label), Eingabe(z.Name, Maske::Betrag));
  // The 12 cost rows leave this at 13, and the right column also ends at row 12. The two results
  // therefore share row 14 below both columns, with one row left free.
  const int costRows = row;
  row = 1;
  for (const TZeile& z : kAzubiTage)
    Zeile(grid, row++, 3, LabelText(z.Label), Eingabe(z.Name, Maske::Tage));
  Zeile(grid, row++, 3, QStringLiteral("Arbeitsstunden pro Tag:"),
        Eingabe("azTStd", Maske::Stunden));
  Zeile(grid, row++, 3, QStringLiteral("Tage im Betrieb:"), Ergebnis("azATage"));
  Zeile(grid, row++, 3, QStringLiteral("Anwes.std./ Jahr:"), Ergebnis("azAStdJahr"));
  Zeile(grid, row++, 3, QStringLiteral("produktive Stunden in %:"),
        Eingabe("azProdStd", Maske::Betrag));
  Zeile(grid, costRows + 1, 0, QStringLiteral("Ausbildungskosten:"), Ergebnis("azK"));
  Zeile(grid, costRows + 1, 3, QStringLiteral("Std.verrechnsatz A.:"), Ergebnis("azStdvs"));
  grid->setColumnMinimumWidth(2, 12);
  grid->setRowStretch(costRows + 2, 1);
  return page;
}

QWidget* TMainForm::KapazitaetSeite() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("Kapazitaet"));
  auto* grid = new QGridLayout(page);
  grid->addWidget(Heading(QStringLiteral(
                      "Ermittlung der jährlichen produktiven fakturierfähigen Stundenkapazität")),
                  0, 0, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Berechnung der jährlichen Arbeitstage:")), 1, 0, 1, 2);
  int row = 2;
  for (const TZeile& z : kTage)
    Zeile(grid, row++, 0, LabelText(z.Label), Eingabe(z.Name, Maske::Tage));
  Zeile(grid, row++, 0, QStringLiteral("Arbeitstage:"), Ergebnis("Arbeitstage"));
  Zeile(grid, row++, 0, QStringLiteral("Zahl der Beschäftigten:"),
        Eingabe("Beschaeftigte", Maske::Beschaeftigte));
  Zeile(grid, row++, 0, QStringLiteral("Arbeitsstunden pro Tag:"),
        Eingabe("Arbeitsstd", Maske::Stunden));
  Zeile(grid, row++, 0, QStringLiteral("Jähr. Kapazität in Std.:"), Ergebnis("JKapStd"));
  Zeile(grid, row++, 0, QStringLiteral("Korrekturfaktor:"),
        Eingabe("KorrekturFakt", Maske::Betrag));
  Zeile(grid, row++, 0, QStringLiteral("fakturierfähige Std.:"), Ergebnis("FaktStunden"));
  Zeile(grid, row++, 0, QStringLiteral("Stundenverrechnungssatz ohne Gewinnanteil:"),
        Ergebnis("SVS"));
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(row, 1);
  return page;
}

QWidget* TMainForm::MittellohnSeite() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("Mittellohn"));
  auto* grid = new QGridLayout(page);
  grid->addWidget(Heading(QStringLiteral("Ermittlung des Betriebsmittellohn")), 0, 0, 1, 4);
  const QString heads[] = {QStringLiteral("Lohngruppe:"), QStringLiteral("Anzahl der AN:"),
                           QStringLiteral("Stundenlohn:"), QStringLiteral("Std.lohn der Gruppe:")};
  for (int c = 0; c < 4; ++c) grid->addWidget(new QLabel(heads[c]), 1, c);
  // Row by row: the Tab order runs along each wage group.
  for (int n = 1; n <= 11; ++n) {
    // The temporary byte array lives until the end of the statement, and NeuesFeld copies the name
    // into a QString, so passing constData() is sound here. Group n stands in row n + 1, which
    // puts group 11 in row 12 and the totals in row 13.
    grid->addWidget(TextFeld(Tag(QStringLiteral("LG"), n).toLatin1().constData()), n + 1, 0);
    grid->addWidget(Eingabe(Tag(QStringLiteral("Anz"), n).toLatin1().constData(), Maske::Anzahl),
                    n + 1, 1);
    grid->addWidget(Eingabe(Tag(QStringLiteral("SL"), n).toLatin1().constData(), Maske::Betrag),
                    n + 1, 2);
    grid->addWidget(Ergebnis(Tag(QStringLiteral("SG"), n).toLatin1().constData()), n + 1, 3);
  }
  // The frame around AnzG exists so that the warning can colour a border as well as the field.
  anzGFrame_ = new QFrame;
  anzGFrame_->setObjectName(QStringLiteral("AnzGFrame"));
  auto* frameLayout = new QHBoxLayout(anzGFrame_);
  frameLayout->setContentsMargins(2, 2, 2, 2);
  frameLayout->addWidget(Ergebnis("AnzG"));
  grid->addWidget(anzGFrame_, 13, 1);
  grid->addWidget(Ergebnis("SLG"), 13, 2);
  grid->addWidget(Ergebnis("SGG"), 13, 3);
  warnung_ = new QLabel(QStringLiteral("Anzahl der AN stimmt nicht mit Beschäftigten überein"));
  warnung_->setObjectName(QStringLiteral("Warnung"));
  warnung_->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
  warnung_->hide();
  grid->addWidget(warnung_, 14, 0, 1, 4);
  Zeile(grid, 15, 1, QStringLiteral("Betriebsmittellohn:"), Ergebnis("BM"));
  Zeile(grid, 16, 1, QStringLiteral("Lohnkosten %:"), Ergebnis("LK"));
  grid->setColumnStretch(0, 2);
  grid->setRowStretch(17, 1);
  return page;
}

// Starts from a fresh record, not from data_. Names without a field on the form are skipped and
// keep what a new record holds; an empty or unreadable number becomes 0 through AlsZahl.
TStundenDaten TMainForm::FelderLesen() const {
  TStundenDaten data;
  for (const TStundenFeld& f : StundenFelder()) {
    // The length is passed along, so the name needs no terminating zero.
    const QLineEdit* edit = Feld(QString::fromLatin1(f.Name.data(), qsizetype(f.Name.size())));
    if (!edit) continue;
    if (f.Art == TStundenArt::Text)
      data.SetText(f.Name, edit->text());
    else
      data.SetWert(f.Name, AlsZahl(edit->text()));
  }
  return data;
}

// Writes data_ into the fields without recalculating, since setting text is no focus change; the
// caller has to bring the results up to date.
void TMainForm::FelderSchreiben() {
  for (const TStundenFeld& f : StundenFelder()) {
    QLineEdit* edit = Feld(QString::fromLatin1(f.Name.data(), qsizetype(f.Name.size())));
    if (!edit) continue;
    if (f.Art == TStundenArt::Text)
      edit->setText(data_.Text(f.Name));
    else if (f.Art == TStundenArt::Integer)
      edit->setText(QString::number(qint64(data_.Wert(f.Name))));
    else
      edit->setText(QString::number(data_.Wert(f.Name), 'f', 2).replace(u'.', u','));
  }
}

void TMainForm::ErgebnisseZeigen() {
  const TStundenErgebnisse& r = results_;
  const std::pair<const char*, double> shown[] = {
      {"GK", r.GK},           {"azK", r.azK},
      {"azATage", r.azATage}, {"azAStdJahr", r.azAStdJahr},
      {"azStdvs", r.azStdvs}, {"Arbeitstage", r.Arbeitstage},
      {"JKapStd", r.JKapStd}, {"FaktStunden", r.FaktStunden},
      {"SVS", r.SVS},         {"AnzG", r.AnzG},
      {"SLG", r.SLG},         {"SGG", r.SGG},
      {"BM", r.BM},           {"LK", r.LK}};
  // The lookup is not tested for null: each name listed above needs a field made by Ergebnis on
  // one of the pages.
  for (const auto& [name, value] : shown) Feld(QString::fromLatin1(name))->setText(AlsText(value));
  for (int n = 0; n < 11; ++n) Feld(Tag(QStringLiteral("SG"), n + 1))->setText(AlsText(r.SG[n]));
  Feld(QStringLiteral("AnzG"))
      ->setStyleSheet(r.AnzahlWarnung ? QStringLiteral("QLineEdit { background: red; }")
                                      : QStringLiteral("QLineEdit { background: silver; }"));
  // The selector names the frame itself, so the red does not spread to other frames; an empty
  // sheet restores the normal look.
  anzGFrame_->setStyleSheet(
      r.AnzahlWarnung ? QStringLiteral("QFrame#AnzGFrame { background: red; }") : QString());
  warnung_->setVisible(r.AnzahlWarnung);
}

// Works on what the fields hold now and leaves data_ alone, so Daten() does not show typed values
// until they are saved. The old results go in as `previous`, which keeps azStdvs and SVS on
// display when they cannot be computed.
void TMainForm::RechnenFeldExit() {
  results_ = StundenRechnen(FelderLesen(), results_);
  ErgebnisseZeigen();
  if (results_.AzubiSatzUnlogisch) {
    CurrentMessageService().Show(
        MessageKind::Warning, kCaption,
        QStringLiteral("Wert in produktive Stunden scheint unlogisch da ungewöhnliches Ergebnis "
                       "in STDV f. Auszubildende."));
    if (QLineEdit* prodStd = Feld(QStringLiteral("azProdStd"))) {
      // The page is brought to the front first, so that the field is visible when it receives the
      // focus.
      pages_->setCurrentIndex(1);
      prodStd->setFocus();
    }
  }
}

// Reads into a local record, so a missing or unreadable file leaves data_ and the fields as they
// were, including what was typed. A failed conversion only warns, and the values read are still
// used. Results and shownYear_ are left to the caller.
void TMainForm::JahrLaden(int year) {
  TStundenDaten loaded;
  const TLadeStatus status = StundenLaden(dir_, year, loaded);
  switch (status.Ergebnis) {
    case TLadeErgebnis::KeineDatei:
      return;
    case TLadeErgebnis::Lesefehler:
      CurrentMessageService().Show(MessageKind::Error, kCaption,
                                   QStringLiteral("Die Datei %1 kann nicht gelesen werden.\n%2")
                                       .arg(status.Datei, status.Fehler));
      return;
    case TLadeErgebnis::WandelnFehlgeschlagen:
      CurrentMessageService().Show(
          MessageKind::Warning, kCaption,
          QStringLiteral("Die Datei %1 konnte nicht in das neue Format umgeschrieben werden; sie "
                         "bleibt, wie sie war.\n%2")
              .arg(status.Datei, status.Fehler));
      break;
    case TLadeErgebnis::Geladen:
      break;
  }
  data_ = loaded;
  FelderSchreiben();
}

// Runs when the year field is left and on Enter in it. An empty field counts as year 0, and since
// shownYear_ starts without a value, the first call tries to load whatever the year is.
void TMainForm::JahrExit() {
  const int year = int(AlsZahl(jahr_->text()));
  // Only another year is loaded: leaving the year field again keeps what was typed since.
  if (shownYear_ != year) {
    // Set whether or not a file is found. After 2024 has been tried, leaving the field with 2024
    // again only recalculates, while 2023 starts another load.
    shownYear_ = year;
    JahrLaden(year);
  }
  RechnenFeldExit();
}

void TMainForm::SBspeichernClick() {
  const int year = int(AlsZahl(jahr_->text()));
  // The year is checked before anything is read, so a refused year leaves data_ and shownYear_
  // unchanged.
  if (!JahrZulaessig(year)) {
    CurrentMessageService().Show(MessageKind::Warning, kCaption,
                                 QStringLiteral("Jahreszahl von 1900 bis 2100 zugelassen!"));
    return;
  }
  data_ = FelderLesen();
  const QString file = StundenDateiName(dir_, year);
  const QString error = StundenSpeichern(file, data_);
  // The fields now belong to this year. Without this line, leaving the year field after saving
  // under a new year would load the file over later entries. It is set even when saving failed, so
  // the entries stay on screen.
  shownYear_ = year;
  if (!error.isEmpty())
    CurrentMessageService().Show(
        MessageKind::Error, kCaption,
        QStringLiteral("Die Datei %1 konnte nicht gespeichert werden.\n%2").arg(file, error));
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (!edit) return QWidget::eventFilter(watched, event);
  // The wage group names LG1 to LG11 are plain text and enter no calculation, so leaving one does
  // not recalculate.
  const bool text = edit->objectName().startsWith(QStringLiteral("LG"));
  switch (event->type()) {
    case QEvent::FocusIn:
      // After the click that brought the focus, which would place the caret.
      QTimer::singleShot(0, edit, &QLineEdit::selectAll);
      break;
    case QEvent::FocusOut: {
      // Leaving the field, not the window: a message box over it is no exit.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      // The popup reason covers the field's own context menu, after which the user is still in the
      // field.
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
      // The year needs its own branch because a load may have to come before the calculation;
      // JahrExit recalculates itself.
      if (edit == jahr_)
        JahrExit();
      else if (!text)
        RechnenFeldExit();
      break;
    }
    case QEvent::KeyPress: {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Combinations with Shift, Ctrl or Alt keep their usual meaning. The keypad flag is let
      // through so that the keypad's Enter and arrows work like the main ones.
      if (key->modifiers() & ~Qt::KeypadModifier) break;
      if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
        // Moving the focus makes the field lose it, so the FocusOut branch above does the
        // recalculation. Returning true keeps the line edit from handling the key as well.
        focusNextPrevChild(key->key() == Qt::Key_Down);
        return true;
      }
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Enter in the year loads at once and the cursor stays there; in a wage group name it
        // moves on. In a numeric field it goes to the line edit as usual, and the calculation
        // waits until the field is left.
        if (edit == jahr_) {
          JahrExit();
          return true;
        }
        if (text) {
          focusNextPrevChild(true);
          return true;
        }
      }
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void TMainForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Show events also come when a minimised window is restored; only the first may jump to the
  // first page and the year field.
  if (shown_) return;
  shown_ = true;
  pages_->setCurrentIndex(0);
  jahr_->setFocus();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

void TMainForm::Layout() {
  // The banner, the font and the button bar grow with the window's height.
  const int h = std::max(height(), kMinHoehe);
  banner_->setFixedHeight((h - kMinHoehe) / 8 + 41);
  QFont f = font();
  f.setPointSize((h - kMinHoehe) / 50 + 8);
  // Set only on a real change, as most small resizes give the same point size. It comes before the
  // bar's height because the button's size hint depends on the font.
  if (f != font()) setFont(f);
  // The bar takes an eighteenth of the height, but at least the button plus the 6 pixels of top
  // margin in its layout, so the button is not cut off.
  bar_->setFixedHeight(std::max(h / 18, beenden_->sizeHint().height() + 6));
}
