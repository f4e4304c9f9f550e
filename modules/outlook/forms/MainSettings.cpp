// The wizard's settings pages (mapping, import filters, protocol and duplicates, numbering).
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "MessageService.h"
#include "PathLookup.h"
#include "common/core/LibHelpers.h"
#include "outlook/core/uOutlook.h"
#include "outlook/forms/Kategorien.h"
#include "outlook/forms/OutlookDialogs.h"
#include "outlook/forms/Translate.h"
#include "outlook/forms/WizardLabels.h"
#include "outlook/forms/uMain.h"

namespace outlook {

using wizard::SetColour;
using wizard::Text;
using wizard::Title;

namespace {

QSpinBox* Spin(QWidget* parent, const char* name, int low, int high, int value,
               const QString& hint) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(name);
  spin->setRange(low, high);
  spin->setValue(value);
  spin->setToolTip(hint);
  return spin;
}

const QStringList kExportEntries = {
    QStringLiteral("Bei jedem Element nachfragen"), QStringLiteral("Exportvorgang abbrechen"),
    QStringLiteral("Einträge nicht übernehmen (igrnorieren)"),
    QStringLiteral("Einträge überschreiben"), QStringLiteral("Einträge abgleichen")};

// The file below the host's folder whatever the case of its parts; as given when missing.
QString FoundPath(const QString& path) {
  const files::PathMatch match = files::FindPath(path.toStdString(), files::EntryKind::kAny);
  return QString::fromStdString(match.path);
}

}  // namespace

void TMain::BuildSettingsPages() {
  // 4: mapping.
  auto* page = new QWidget(pages_);
  page->setObjectName("tsTranslation");
  auto* l = new QVBoxLayout(page);
  l->addWidget(Title(QStringLiteral("Felddefinitionen bearbeiten"), page));
  l->addWidget(Text(QStringLiteral("Für den Datenaustausch wird eine Übersetzungstabelle der "
                                   "vorhandenen Felder benötigt. Sie können diese Datei jetzt "
                                   "bearbeiten und abspeichern. Für Import und Export werden "
                                   "unterschiedliche Dateien verwendet."),
                    page));
  auto* file = new QGroupBox(QStringLiteral("Dateidaten"), page);
  auto* fl = new QGridLayout(file);
  int row = 0;
  for (auto [caption, label, name] :
       {std::tuple{"Dateiname:", &labMapFile, "labMapFile"},
        std::tuple{"Beschreibung:", &labMapComment, "labMapComment"},
        std::tuple{"Zuordnungen:", &labMapCount, "labMapCount"},
        std::tuple{"Geändert am:", &labMapChanged, "labMapChanged"},
        std::tuple{"Vorgangstyp:", &labMapDirection, "labMapDirection"}}) {
    fl->addWidget(new QLabel(QString::fromUtf8(caption), file), row, 0);
    *label = new QLabel(QStringLiteral("-"), file);
    (*label)->setObjectName(name);
    fl->addWidget(*label, row++, 1);
  }
  Button1 = new QPushButton(QStringLiteral("Öffnen"), file);
  Button1->setObjectName("Button1");
  butTranslationSaveAs = new QPushButton(QStringLiteral("Speichern als"), file);
  butTranslationSaveAs->setObjectName("butTranslationSaveAs");
  Button3 = new QPushButton(QStringLiteral("Neu"), file);
  Button3->setObjectName("Button3");
  fl->addWidget(Button1, 0, 2);
  fl->addWidget(butTranslationSaveAs, 1, 2);
  fl->addWidget(Button3, 2, 2);
  fl->setColumnStretch(1, 1);
  l->addWidget(file);
  auto* assign = new QGroupBox(QStringLiteral("Zuweisungen"), page);
  auto* al = new QHBoxLayout(assign);
  al->addWidget(Text(QStringLiteral("Um die Zuweisungen zu bearbeiten, klicken Sie auf die "
                                    "Schaltfläche auf der rechten Seite."),
                     assign),
                1);
  Button2 = new QPushButton(QStringLiteral("Bearbeiten"), assign);
  Button2->setObjectName("Button2");
  al->addWidget(Button2);
  l->addWidget(assign);
  l->addStretch();
  connect(Button1, &QPushButton::clicked, this, &TMain::OpenMappingFile);
  connect(butTranslationSaveAs, &QPushButton::clicked, this, &TMain::SaveMappingAs);
  connect(Button3, &QPushButton::clicked, this, &TMain::SaveMappingAs);
  connect(Button2, &QPushButton::clicked, this, &TMain::EditMapping);
  pages_->addWidget(page);

  // 5: import filters.
  page = new QWidget(pages_);
  page->setObjectName("tsWeitereEinstellungen");
  l = new QVBoxLayout(page);
  l->addWidget(Title(QStringLiteral("Einstellungen zur Datenfilterung"), page));
  gbKontaktart = new QGroupBox(QStringLiteral("Kontaktartfilter"), page);
  gbKontaktart->setObjectName("gbKontaktart");
  auto* kl = new QVBoxLayout(gbKontaktart);
  rbutAlleKontakte = new QRadioButton(QStringLiteral("Alle Kontakte übernehmen"), gbKontaktart);
  rbutAlleKontakte->setObjectName("rbutAlleKontakte");
  rbutAlleKontakte->setChecked(true);
  rbutNurPrivate =
      new QRadioButton(QStringLiteral("Nur private Kontakte übernehmen"), gbKontaktart);
  rbutNurPrivate->setObjectName("rbutNurPrivate");
  rbutKeinePrivaten =
      new QRadioButton(QStringLiteral("Keine privaten Kontakte übernehmen"), gbKontaktart);
  rbutKeinePrivaten->setObjectName("rbutKeinePrivaten");
  for (QRadioButton* b : {rbutAlleKontakte, rbutNurPrivate, rbutKeinePrivaten}) kl->addWidget(b);
  l->addWidget(gbKontaktart);
  auto* kat = new QGroupBox(QStringLiteral("Kategoriefilter"), page);
  auto* katl = new QVBoxLayout(kat);
  cbxMitKat = new QCheckBox(QStringLiteral("Filter aktivieren"), kat);
  cbxMitKat->setObjectName("cbxMitKat");
  cbxKatAusschliessen = new QCheckBox(QStringLiteral("Diese Kategorien nicht übernehmen"), kat);
  cbxKatAusschliessen->setObjectName("cbxKatAusschliessen");
  cbxKatAlle = new QCheckBox(QStringLiteral("Alle Kategorien müssen übereinstimmen"), kat);
  cbxKatAlle->setObjectName("cbxKatAlle");
  butKatWahl = new QPushButton(QStringLiteral("Auswählen"), kat);
  butKatWahl->setObjectName("butKatWahl");
  for (QWidget* w : {static_cast<QWidget*>(cbxMitKat), static_cast<QWidget*>(cbxKatAusschliessen),
                     static_cast<QWidget*>(cbxKatAlle)})
    katl->addWidget(w);
  katl->addWidget(butKatWahl, 0, Qt::AlignLeft);
  l->addWidget(kat);
  l->addStretch();
  connect(cbxMitKat, &QCheckBox::clicked, this, &TMain::UpdateCategoryControls);
  connect(butKatWahl, &QPushButton::clicked, this, &TMain::ChooseCategories);
  UpdateCategoryControls();
  pages_->addWidget(page);

  // 6: protocol and duplicates.
  page = new QWidget(pages_);
  page->setObjectName("tsProtokoll");
  l = new QVBoxLayout(page);
  l->addWidget(Title(QStringLiteral("Weitere Einstellungen"), page));
  auto* prot = new QGroupBox(QStringLiteral("Protokollierung des Datenaustauschs"), page);
  auto* pl = new QGridLayout(prot);
  pl->addWidget(Text(QStringLiteral("Sie haben die Möglichkeit, für den Datenaustausch ein "
                                    "Protokoll zu erstellen, dass den Status der einzelnen "
                                    "Kontaktdaten enthält."),
                     prot),
                0, 0, 1, 3);
  cbxMitProtokoll = new QCheckBox(QStringLiteral("Protokolldatei erstellen"), prot);
  cbxMitProtokoll->setObjectName("cbxMitProtokoll");
  labProtokollDatei = new QLabel(QStringLiteral("Dateiname:"), prot);
  edProtokollDatei = new QLineEdit(prot);
  edProtokollDatei->setObjectName("edProtokollDatei");
  edProtokollDatei->setReadOnly(true);
  butProtokollDateiwahl = new QPushButton(QStringLiteral("Dateiname bestimmen"), prot);
  butProtokollDateiwahl->setObjectName("butProtokollDateiwahl");
  pl->addWidget(cbxMitProtokoll, 1, 0, 1, 3);
  pl->addWidget(labProtokollDatei, 2, 0);
  pl->addWidget(edProtokollDatei, 2, 1);
  pl->addWidget(butProtokollDateiwahl, 2, 2);
  l->addWidget(prot);
  auto* dup = new QGroupBox(QStringLiteral("Verhalten bei bereits vorhanden Einträgen"), page);
  auto* dl = new QVBoxLayout(dup);
  dl->addWidget(new QLabel(QStringLiteral("Das Programm soll so reagieren:"), dup));
  cmbVorhanden = new QComboBox(dup);
  cmbVorhanden->setObjectName("cmbVorhanden");
  dl->addWidget(cmbVorhanden);
  dl->addWidget(Text(QStringLiteral("Bestimmen Sie, wie das Programm beim Finden von doppelten "
                                    "Einträgen reagieren soll."),
                     dup));
  l->addWidget(dup);
  l->addStretch();
  connect(cbxMitProtokoll, &QCheckBox::clicked, this, &TMain::cbxMitProtokollClick);
  connect(butProtokollDateiwahl, &QPushButton::clicked, this, &TMain::butProtokollDateiwahlClick);
  cbxMitProtokollClick();
  pages_->addWidget(page);

  // 7: numbering of an import.
  page = new QWidget(pages_);
  page->setObjectName("tsImportKdNr");
  l = new QVBoxLayout(page);
  l->addWidget(Title(QStringLiteral("Zuordnung der Schlüsselfelder (Import)"), page));
  l->addWidget(Text(QStringLiteral("Damit beim Import neue Datensätze angelegt werden können, "
                                   "müssen Sie eindeutige Schlüsseldaten definieren (meist die "
                                   "Kundennummer)."),
                    page));
  l->addWidget(Text(QStringLiteral("Das Feld \"Konto\" muss zwingend gefüllt werden, da sonst "
                                   "keine Speicherung möglich ist. Je nach Kontakttyp "
                                   "(Deb./Kre./Pers.) muss die Nummer eindeutig sein."),
                    page));
  auto* typ = new QHBoxLayout;
  typ->addWidget(new QLabel(QStringLiteral("Kontakttypen für Import:"), page));
  cmbImportKontakttyp = new QComboBox(page);
  cmbImportKontakttyp->setObjectName("cmbImportKontakttyp");
  cmbImportKontakttyp->addItems(
      {QStringLiteral("Debitoren"), QStringLiteral("Kreditoren"), QStringLiteral("Personal")});
  typ->addWidget(cmbImportKontakttyp);
  typ->addStretch();
  l->addLayout(typ);
  rbutOutlKontoField =
      new QRadioButton(QStringLiteral("Konto aus einem Outlookfeld übernehmen"), page);
  rbutOutlKontoField->setObjectName("rbutOutlKontoField");
  rbutOutlKontoField->setChecked(true);
  l->addWidget(rbutOutlKontoField);
  panOutlKonto = new QWidget(page);
  panOutlKonto->setObjectName("panOutlKonto");
  auto* ol = new QGridLayout(panOutlKonto);
  ol->addWidget(Text(QStringLiteral("Wählen Sie ein Feld für die Verwendung von \"Konto\" aus."),
                     panOutlKonto),
                0, 0, 1, 2);
  ol->addWidget(new QLabel(QStringLiteral("Outlookfeld:"), panOutlKonto), 1, 0);
  cmbOutlookFeld = new QComboBox(panOutlKonto);
  cmbOutlookFeld->setObjectName("cmbOutlookFeld");
  ol->addWidget(cmbOutlookFeld, 1, 1);
  l->addWidget(panOutlKonto);
  rbutKontoSelbst = new QRadioButton(QStringLiteral("Konto selbst definiert eintragen"), page);
  rbutKontoSelbst->setObjectName("rbutKontoSelbst");
  l->addWidget(rbutKontoSelbst);
  panKontoSelbst = new QWidget(page);
  panKontoSelbst->setObjectName("panKontoSelbst");
  auto* sl = new QGridLayout(panKontoSelbst);
  sl->addWidget(
      Text(QStringLiteral("Legen Sie die Kriterien für das Feld \"Konto\" fest."), panKontoSelbst),
      0, 0, 1, 6);
  seStart = Spin(panKontoSelbst, "seStart", 1, 999999999, 1,
                 QStringLiteral("Startwert für die automatische Nummernberechnung."));
  seSchritt = Spin(panKontoSelbst, "seSchritt", 1, 999999999, 1,
                   QStringLiteral("Schrittintervall für die automatischen Nummernberechnung."));
  seMax = Spin(panKontoSelbst, "seMax", 0, 999999999, 0,
               QStringLiteral("Maximalwert für die automatische Nummernberechnung."));
  seBreite = Spin(panKontoSelbst, "seBreite", 0, 10, 0,
                  QStringLiteral("Mindestbreite der errechneten Nummer, führende Nullern werden "
                                 "verwendet."));
  edPraefix = new QLineEdit(panKontoSelbst);
  edPraefix->setObjectName("edPraefix");
  edPraefix->setMaxLength(5);
  edPraefix->setToolTip(QStringLiteral("Text, der vor der errechneten Nummer steht."));
  edSuffix = new QLineEdit(panKontoSelbst);
  edSuffix->setObjectName("edSuffix");
  edSuffix->setMaxLength(5);
  edSuffix->setToolTip(QStringLiteral("Text, der hinter der errechneten Nummer steht."));
  sl->addWidget(new QLabel(QStringLiteral("Start "), panKontoSelbst), 1, 0);
  sl->addWidget(seStart, 1, 1);
  sl->addWidget(new QLabel(QStringLiteral("Schritt "), panKontoSelbst), 1, 2);
  sl->addWidget(seSchritt, 1, 3);
  sl->addWidget(new QLabel(QStringLiteral("Max. "), panKontoSelbst), 1, 4);
  sl->addWidget(seMax, 1, 5);
  // Prefix, suffix and width stay hidden as the page has them.
  for (QWidget* w : {static_cast<QWidget*>(seBreite), static_cast<QWidget*>(edPraefix),
                     static_cast<QWidget*>(edSuffix)})
    w->hide();
  l->addWidget(panKontoSelbst);
  l->addStretch();
  connect(rbutOutlKontoField, &QRadioButton::toggled, this, &TMain::ShowNumberingPanels);
  connect(cmbImportKontakttyp, &QComboBox::currentIndexChanged, this, &TMain::ApplyContactType);
  ShowNumberingPanels();
  pages_->addWidget(page);
}

// ------------------------------------------------------------------ page 4

void TMain::PrepareMappingPage() {
  cmbVorhanden->clear();
  cmbVorhanden->addItems(kExportEntries);
  if (!rbutExport->isChecked()) {
    QStringList labels;
    outlook_->GetFieldLabels(labels);
    labels.sort();
    cmbOutlookFeld->clear();
    cmbOutlookFeld->addItems(labels);
    if (!labels.isEmpty())
      cmbOutlookFeld->setCurrentIndex(std::max<int>(0, labels.indexOf("KundenNr.")));
    rbutOutlKontoField->setChecked(true);
    cmbVorhanden->addItem(QStringLiteral("Nächste freie Nummer suchen"));
  }
  cmbVorhanden->setCurrentIndex(0);
  LoadMappingFile();
}

void TMain::LoadMappingFile() {
  labMapFile->setText(QFileInfo(MapFilePath).fileName());
  for (QLabel* l : {labMapComment, labMapCount, labMapChanged, labMapDirection})
    l->setText(QStringLiteral("..."));
  SetColour(labMapDirection, palette().color(QPalette::WindowText));
  butTranslationSaveAs->setEnabled(false);
  butWeiter->setEnabled(false);
  Mapping = TMappingList{};
  const QString path = MapFilePath.isEmpty() ? QString() : FoundPath(MapFilePath);
  if (!path.isEmpty() && QFileInfo(path).isFile() && LoadMapping(path, Mapping)) {
    MapFilePath = path;
    const QString error = MappingHeaderError(Mapping);
    if (!error.isEmpty()) {
      messages_.Show(MessageKind::Error, windowTitle(), error);
      Mapping = TMappingList{};
    } else {
      Button2->setEnabled(true);
      butWeiter->setEnabled(true);
      butTranslationSaveAs->setEnabled(true);
      ShowMappingInfo();
      SortMappingItems();
      return;
    }
  }
  Button2->setEnabled(false);
  for (QLabel* l : {labMapComment, labMapCount, labMapChanged, labMapDirection})
    l->setText(QStringLiteral("-"));
}

void TMain::ShowMappingInfo() {
  labMapComment->setText(Mapping.Comment);
  labMapCount->setText(QString::number(Mapping.Items.size()));
  labMapChanged->setText(Mapping.Lastchange);
  const bool fileExport = Mapping.Direction == mdExport;
  QString text = fileExport ? QStringLiteral("Export") : QStringLiteral("Import");
  if (fileExport == rbutExport->isChecked()) {
    SetColour(labMapDirection, Qt::darkGreen);
    // Also after the editor turned a refused file into one of the chosen direction.
    butWeiter->setEnabled(true);
  } else {
    SetColour(labMapDirection, Qt::red);
    text += QStringLiteral(" (Fortsetzen nicht möglich)");
    butWeiter->setEnabled(false);
  }
  labMapDirection->setText(text);
}

void TMain::SortMappingItems() {
  std::vector<TXMLRecord> sorted;
  for (const auto& [code, caption] : TableCaptions)
    for (const TXMLRecord& item : Mapping.Items)
      if (item.Ftbl == code) sorted.push_back(item);
  Mapping.Items = std::move(sorted);
}

void TMain::OpenMappingFile() {
  const QString name = ChooseOpenFile(QStringLiteral("Öffnen"), DataFolder(),
                                      QStringLiteral("Datendatei (*.xml);;Alle Dateien (*)"));
  if (name.isEmpty()) return;
  MapFilePath = name;
  LoadMappingFile();
}

void TMain::SaveMappingAs() {
  QString name = ChooseSaveFile(QStringLiteral("Speichern als"), DataFolder(),
                                QStringLiteral("Datendatei (*.xml);;Alle Dateien (*)"));
  if (name.isEmpty()) return;
  if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".xml");
  MapFilePath = name;
  try {
    SaveMapping(name, Mapping, QDateTime::currentDateTime());
  } catch (const std::exception& e) {
    messages_.Show(MessageKind::Error, windowTitle(), QString::fromUtf8(e.what()));
    return;
  }
  LoadMappingFile();
}

void TMain::EditMapping() {
  TMappingContext context;
  context.Tables = TableCaptions;
  context.FieldsOf = [dir = schemaDir_](const QString& code) { return OfferedFields(code, dir); };
  outlook_->GetFieldLabels(context.Labels);
  TTranslate editor(this, messages_, *dialogs_, context, Mapping, MapFilePath);
  editor.exec();
  ShowMappingInfo();
  SortMappingItems();
}

// ------------------------------------------------------------------ page 5

bool TMain::PrepareFilterPage() {
  if (Mapping.Direction == mdExport) {
    messages_.Show(MessageKind::Error, windowTitle(),
                   QStringLiteral("Sie haben eine falsche Datei für die Felddefinitionen "
                                  "ausgewählt.\r\nBitte prüfen Sie den eingestellten Modus "
                                  "(Import oder Export) in der Definitionsliste!"));
    return false;
  }
  if (Mapping.Items.empty()) {
    messages_.Show(MessageKind::Error, windowTitle(),
                   QStringLiteral("Sie haben eine keine Zuordnungen festgelegt. Ohne "
                                  "Zuordnungen\r\nkann der Vorgang nicht fortgesetzt werden! "
                                  "Bitte korrigieren Sie diesen Fehler."));
    return false;
  }
  cbxMitProtokollClick();
  UpdateCategoryControls();
  gbKontaktart->setVisible(true);
  labAbgelaufen->clear();
  return true;
}

void TMain::UpdateCategoryControls() {
  const bool on = cbxMitKat->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(butKatWahl), static_cast<QWidget*>(cbxKatAusschliessen),
                     static_cast<QWidget*>(cbxKatAlle)})
    w->setEnabled(on);
  butKatWahl->setText(on ? QStringLiteral("Auswählen (%1)").arg(ChosenCategories.size())
                         : QStringLiteral("Auswählen"));
}

void TMain::ChooseCategories() {
  const QString path = FoundPath(DataFolder() + QStringLiteral("kategorien.dat"));
  QStringList all;
  QFile file(path);
  if (file.open(QIODevice::ReadOnly)) {
    for (const QString& line : libframe::SplitLines(file.readAll()))
      if (!line.isEmpty()) all << line;
    file.close();
  } else {
    messages_.Show(MessageKind::Error, windowTitle(),
                   QStringLiteral("Kategorien konnten nicht gefunden werden!"));
  }
  TKategorien dialog(this, *dialogs_);
  dialog.SetCategories(all, ChosenCategories);
  dialog.exec();
  if (!dialog.Changed) return;
  ChosenCategories = dialog.CheckedCategories();
  UpdateCategoryControls();
  QByteArray bytes;
  for (const QString& c : dialog.Categories()) bytes += c.toUtf8() + "\r\n";
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    messages_.Show(MessageKind::Error, windowTitle(),
                   QStringLiteral("Kategorien konnten nicht gespeichert werden!"));
}

// ------------------------------------------------------------------ page 6

void TMain::cbxMitProtokollClick() {
  if (cbxMitProtokoll->isChecked() && edProtokollDatei->text().isEmpty()) {
    butProtokollDateiwahlClick();
    if (edProtokollDatei->text().isEmpty()) cbxMitProtokoll->setChecked(false);
  }
  const bool on = cbxMitProtokoll->isChecked();
  labProtokollDatei->setEnabled(on);
  edProtokollDatei->setEnabled(on);
  butProtokollDateiwahl->setEnabled(on);
}

void TMain::butProtokollDateiwahlClick() {
  QString name = ChooseProtocolFile(QStringLiteral("Dateiname bestimmen"), DataFolder(),
                                    QStringLiteral("Textdateien (*.txt);;Alle Dateien (*)"));
  if (name.isEmpty()) return;
  if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".txt");
  edProtokollDatei->setText(name);
}

// ------------------------------------------------------------------ page 7

void TMain::PrepareNumberingPage() {
  const bool nextNumber = cmbVorhanden->currentIndex() == 5;
  rbutOutlKontoField->setEnabled(!nextNumber);
  if (nextNumber) rbutKontoSelbst->setChecked(true);
  ApplyContactType();
}

void TMain::ApplyContactType() {
  struct Range {
    int low, high, start, max;
  };
  static const Range ranges[] = {
      {10000, 69999, 10000, 69999}, {70000, 99999, 70000, 99999}, {1, 9999, 1000, 9999}};
  const Range& r = ranges[std::clamp(cmbImportKontakttyp->currentIndex(), 0, 2)];
  seStart->setRange(r.low, r.high);
  seMax->setRange(r.low, r.high);
  seStart->setValue(r.start);
  seMax->setValue(r.max);
}

void TMain::ShowNumberingPanels() {
  panOutlKonto->setVisible(rbutOutlKontoField->isChecked());
  panKontoSelbst->setVisible(!rbutOutlKontoField->isChecked());
}

}  // namespace outlook
