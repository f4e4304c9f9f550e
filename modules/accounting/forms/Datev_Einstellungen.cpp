#include "Datev_Einstellungen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <set>

#include "DatevDialogs.h"
#include "accounting/core/WKDatenbank.h"
#include "common/core/LibHelpers.h"
#include "common/forms/ColumnListBox.h"
#include "common/forms/InfoWindow.h"
#include "common/forms/LibMessageBoxes.h"

namespace accounting {

namespace {

const QString kAutoAccounts = QStringLiteral("DATEV_AutoKonten.dat");

QLineEdit* NewEdit(QWidget* parent, const char* name, int maxLength = 0) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  if (maxLength > 0) edit->setMaxLength(maxLength);
  return edit;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

}  // namespace

TForm_Einstellungen_GUI::TForm_Einstellungen_GUI(QWidget* owner, TWerkoraDatenbank& database,
                                                 TDatevDialogs& dialogs)
    : QDialog(owner), database_(database), dialogs_(dialogs) {
  setObjectName(QStringLiteral("Form_Einstellungen_GUI"));
  setWindowTitle(QStringLiteral("Form_Einstellungen_GUI"));
  setMinimumSize(363, 325);
  // Wide enough for the three page tabs and the account list.
  resize(560, 440);
  auto* layout = new QVBoxLayout(this);

  auto* title = new QWidget(this);
  title->setObjectName(QStringLiteral("Panel_Titel"));
  title->setAutoFillBackground(true);
  QPalette white = title->palette();
  white.setColor(QPalette::Window, Qt::white);
  title->setPalette(white);
  auto* titleLayout = new QHBoxLayout(title);
  auto* titleTexts = new QVBoxLayout;
  auto* label = new QLabel(QStringLiteral("DATEV - Schnittstelle"), title);
  label->setObjectName(QStringLiteral("Label_Titel"));
  QFont bold = label->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  label->setFont(bold);
  titleTexts->addWidget(label);
  auto* subtitle = new QLabel(QStringLiteral("Einstellungen"), title);
  subtitle->setObjectName(QStringLiteral("Label_Untertitel"));
  titleTexts->addWidget(subtitle);
  titleLayout->addLayout(titleTexts, 1);
  auto* info = new QToolButton(title);
  info->setObjectName(QStringLiteral("SpeedButton1"));
  info->setText(QStringLiteral("?"));
  info->setAutoRaise(true);
  titleLayout->addWidget(info);
  layout->addWidget(title);
  connect(info, &QToolButton::clicked, this, [this] {
    libframe::TForm_Info_GUI window(this, libframe::TInfoTexts::AccountingExport());
    window.exec();
  });

  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(pages_, 1);

  auto* page1 = new QWidget;
  page1->setObjectName(QStringLiteral("TabSheet1"));
  auto* form1 = new QFormLayout(page1);
  datentraeger_ = NewEdit(page1, "Edit_Datev_Datentraeger", 3);
  passwort_ = NewEdit(page1, "Edit_Datev_Passwort", 4);
  passwort_->setEchoMode(QLineEdit::Password);
  dfv_ = NewEdit(page1, "Edit_Datev_DFV", 2);
  berater_ = NewEdit(page1, "Edit_Datev_Berater", 7);
  mandant_ = NewEdit(page1, "Edit_Datev_Mandant", 5);
  filter_ = new QComboBox(page1);
  filter_->setObjectName(QStringLiteral("combo_FilterEA"));
  filter_->addItems({QStringLiteral("Nicht filtern"), QStringLiteral("Nur Eingangsrechnungen"),
                     QStringLiteral("Nur Ausgangsrechnung")});
  form1->addRow(QStringLiteral("Datenträger-Nummer:"), datentraeger_);
  form1->addRow(QStringLiteral("Passwort:"), passwort_);
  form1->addRow(QStringLiteral("Namenskürzel:"), dfv_);
  form1->addRow(QStringLiteral("Berater-Nummer:"), berater_);
  form1->addRow(QStringLiteral("Mandant:"), mandant_);
  form1->addRow(QStringLiteral("E/A-Rechnungs-Filter:"), filter_);
  pages_->addTab(page1, QStringLiteral("Datev-Einstellungen"));
  connect(dfv_, &QLineEdit::textEdited, this, [this](const QString& text) {
    const int caret = dfv_->cursorPosition();
    dfv_->setText(text.toUpper());
    dfv_->setCursorPosition(caret);
  });
  for (QLineEdit* digits : {berater_, mandant_}) {
    digits->installEventFilter(this);
    connect(digits, &QLineEdit::textChanged, this, [this, digits] { Edit_allow_Change(digits); });
  }

  auto* page2 = new QWidget;
  page2->setObjectName(QStringLiteral("TabSheet2"));
  auto* box2 = new QVBoxLayout(page2);
  standard_ = new QCheckBox(QStringLiteral("Standard-Verzeichnis verwenden"), page2);
  standard_->setObjectName(QStringLiteral("Check_standardPfad"));
  box2->addWidget(standard_);
  auto* folderRow = new QHBoxLayout;
  standardPfad_ = NewEdit(page2, "Edit_StandardPfad");
  folderRow->addWidget(standardPfad_, 1);
  auto* select = NewButton(page2, "Button_SelectFolder", QStringLiteral("..."));
  folderRow->addWidget(select);
  box2->addLayout(folderRow);
  jahr_ = new QCheckBox(QStringLiteral("für jedes Jahr ein extra Verzeichnis anlegen"), page2);
  jahr_->setObjectName(QStringLiteral("Check_JahrPfad"));
  box2->addWidget(jahr_);
  notExported_ = new QCheckBox(QStringLiteral("bereits exportierte Daten ignorieren"), page2);
  notExported_->setObjectName(QStringLiteral("Check_notExported"));
  box2->addWidget(notExported_);
  box2->addStretch(1);
  pages_->addTab(page2, QStringLiteral("Schnittstellen-Einstellungen"));
  connect(select, &QPushButton::clicked, this, &TForm_Einstellungen_GUI::Button_SelectFolderClick);

  auto* page3 = new QWidget;
  page3->setObjectName(QStringLiteral("TabSheet3"));
  auto* box3 = new QVBoxLayout(page3);
  auto* entry = new QFormLayout;
  kontoNr_ = NewEdit(page3, "Edit_AKontoNr");
  kontoNr_->installEventFilter(this);
  kontoText_ = NewEdit(page3, "Edit_AKontoBeschreibung");
  entry->addRow(QStringLiteral("Kontonr.:"), kontoNr_);
  entry->addRow(QStringLiteral("Beschreibung:"), kontoText_);
  box3->addLayout(entry);
  auto* buttons3 = new QHBoxLayout;
  auto* add = NewButton(page3, "Button_add", QStringLiteral("Hinzufügen"));
  auto* del = NewButton(page3, "Button_del", QStringLiteral("Entfernen"));
  buttons3->addWidget(add);
  buttons3->addWidget(del);
  buttons3->addStretch(1);
  buttons3->addWidget(new QLabel(QStringLiteral("Standard:"), page3));
  auto* skr03 = NewButton(page3, "Button3", QStringLiteral("SKR03"));
  auto* skr04 = NewButton(page3, "Button4", QStringLiteral("SKR04"));
  buttons3->addWidget(skr03);
  buttons3->addWidget(skr04);
  box3->addLayout(buttons3);
  list_ = new libframe::TColumnListBox(page3);
  list_->setObjectName(QStringLiteral("List_AKonto"));
  libframe::TListBoxColumn number, description;
  number.Width = 40;
  description.Width = 500;
  list_->SetColumns({number, description});
  list_->SetGridLines(true);
  list_->SetMultiSelect(true);
  list_->SetItemHeight(16);
  list_->SetSortColumn(1);
  list_->installEventFilter(this);
  box3->addWidget(list_, 1);
  pages_->addTab(page3, QStringLiteral("Automatik-Konten"));
  connect(add, &QPushButton::clicked, this, &TForm_Einstellungen_GUI::Button_addClick);
  connect(del, &QPushButton::clicked, this, &TForm_Einstellungen_GUI::Button_delClick);
  connect(skr03, &QPushButton::clicked, this, [this] { ChartClick(QStringLiteral("03")); });
  connect(skr04, &QPushButton::clicked, this, [this] { ChartClick(QStringLiteral("04")); });

  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  auto* save = NewButton(this, "Button_Export", QStringLiteral("Speichern"));
  auto* quit = NewButton(this, "Button_Beenden", QStringLiteral("Beenden"));
  bottom->addWidget(save);
  bottom->addWidget(quit);
  layout->addLayout(bottom);
  connect(save, &QPushButton::clicked, this, &TForm_Einstellungen_GUI::Button_ExportClick);
  connect(quit, &QPushButton::clicked, this, &TForm_Einstellungen_GUI::Button_BeendenClick);
}

void TForm_Einstellungen_GUI::Fill(const TDatevSettings& s) {
  berater_->setText(QString::number(s.BeraterNr));
  mandant_->setText(QString::number(s.Mandant));
  dfv_->setText(s.Namenskuerzel);
  passwort_->setText(s.Passwort);
  datentraeger_->setText(s.Datentraeger);
  standardPfad_->setText(s.StandardPfad);
  filter_->setCurrentIndex(s.FilterEA >= 0 && s.FilterEA <= 2 ? s.FilterEA : 0);
  standard_->setChecked(s.StandardPfad_verwenden);
  jahr_->setChecked(s.JahrePfad);
  notExported_->setChecked(s.notExported);
  FillAccounts();
}

void TForm_Einstellungen_GUI::FillAccounts() {
  list_->ClearItems();
  QFile file(database_.InterfaceFolder + kAutoAccounts);
  if (file.open(QIODevice::ReadOnly))
    for (const auto& [number, description] : ParseAccountList(file.readAll(), true))
      list_->AddItem(-1, {number, description});
  list_->Sort();
}

void TForm_Einstellungen_GUI::Take(TDatevSettings& s) const {
  s.BeraterNr = berater_->text().isEmpty() ? 0 : berater_->text().toInt();
  s.Namenskuerzel = dfv_->text().left(2);
  s.Mandant = mandant_->text().toInt();
  s.Passwort = passwort_->text();
  s.StandardPfad = standardPfad_->text();
  s.Datentraeger = datentraeger_->text().left(3);
  s.StandardPfad_verwenden = standard_->isChecked();
  s.JahrePfad = jahr_->isChecked();
  s.notExported = notExported_->isChecked();
  s.FilterEA = filter_->currentIndex();
}

QStringList TForm_Einstellungen_GUI::RowTexts(int row) const {
  return {list_->GetColumnText(row, 0), list_->GetColumnText(row, 1)};
}

void TForm_Einstellungen_GUI::Button_ExportClick() {
  const auto refuse = [this](const QString& text, int page) {
    libframe::ShowInfo(text, 0);
    pages_->setCurrentIndex(page);
  };
  if (standard_->isChecked() && standardPfad_->text().isEmpty())
    return refuse(QStringLiteral("Sie wollen immer das Standard-Verzeichnis verwenden!\n"
                                 "Bitte geben Sie dafür das Standard-Verzeichnis an!"),
                  1);
  if (berater_->text().size() <= 3)
    return refuse(QStringLiteral("Die Berater-Nummer muss min. 4-Stellig sein!"), 0);
  if (dfv_->text().isEmpty())
    return refuse(QStringLiteral("Bitte geben Sie den Namenskürzel(DFV) an!"), 0);
  if (datentraeger_->text().isEmpty())
    return refuse(QStringLiteral("Bitte geben Sie die Datentraeger-Nummer ein!"), 0);
  if (mandant_->text().isEmpty())
    return refuse(QStringLiteral("Bitte geben Sie die Mandanten-Nummer ein!"), 0);
  if (libframe::ForceFolder(database_.InterfaceFolder)) {
    std::vector<TAccountLine> lines;
    for (int row = 0; row < list_->Count(); ++row) {
      const QStringList texts = RowTexts(row);
      lines.emplace_back(texts[0], texts[1]);
    }
    if (!WriteAccountList(database_.InterfaceFolder + kAutoAccounts, lines))
      libframe::ShowInfo(
          QStringLiteral(
              "Fehler beim lesen der Automatik-Konten aus der Datei DATEV_AutoKonten.dat"),
          0);
  }
  result_ = 1;
  accept();
}

void TForm_Einstellungen_GUI::Button_BeendenClick() {
  result_ = -1;
  reject();
}

void TForm_Einstellungen_GUI::Button_SelectFolderClick() {
  QString folder = dialogs_.ChooseFolder(this, standardPfad_->text());
  if (folder.isEmpty()) return;
  if (!folder.endsWith(u'/')) folder += u'/';
  standardPfad_->setText(folder);
}

void TForm_Einstellungen_GUI::Button_addClick() {
  const QString number = kontoNr_->text();
  if (number.isEmpty()) return;
  bool had = false;
  for (int row = 0; row < list_->Count(); ++row) {
    if (list_->GetColumnText(row, 0) != number) continue;
    had = true;
    if (libframe::AskYesNo(QStringLiteral("Soll die vorhandene Konto-Nr. ") + number +
                           QStringLiteral(" überschrieben werden?")))
      list_->SetItemStrings(row, {number, kontoText_->text()});
  }
  if (!had) list_->AddItem(-1, {number, kontoText_->text()});
  list_->Sort();
  list_->viewport()->update();
}

void TForm_Einstellungen_GUI::Button_delClick() {
  const QModelIndexList selected = list_->selectionModel()->selectedRows();
  if (selected.isEmpty()) {
    libframe::ShowInfo(QStringLiteral("Bitte wählen Sie erst die zu\n"
                                      "löschenden Einträge aus der Liste aus!"),
                       0);
    return;
  }
  if (!libframe::AskYesNo(QStringLiteral("Sollen die gewählten Konten wirklich entfernt werden?")))
    return;
  std::set<int> gone;
  for (const QModelIndex& index : selected) gone.insert(index.row());
  std::vector<QStringList> kept;
  for (int row = 0; row < list_->Count(); ++row)
    if (!gone.count(row)) kept.push_back(RowTexts(row));
  list_->BeginUpdate();
  list_->ClearItems();
  for (const QStringList& texts : kept) list_->AddItem(-1, texts);
  list_->EndUpdate();
}

void TForm_Einstellungen_GUI::ChartClick(const QString& kind) {
  const QString path =
      database_.ProgramFolder + QStringLiteral("DATA/Datev_skr") + kind + QStringLiteral(".dat");
  QFile file(path);
  if (!QFile::exists(path) || !file.open(QIODevice::ReadOnly)) {
    libframe::ShowInfo(QStringLiteral("Die Datev_skr") + kind +
                           QStringLiteral(".dat fehlt!\nBitte wenden Sie sich an den Support!"),
                       0);
    return;
  }
  if (!libframe::AskYesNo(QStringLiteral("Sollen die fehlenden Automatik-Konten der SKR ") + kind +
                          QStringLiteral(" ihrer Liste hinzugefügt werden?")))
    return;
  std::set<QString> present;
  for (int row = 0; row < list_->Count(); ++row) present.insert(list_->GetColumnText(row, 0));
  for (const auto& [number, description] : ParseAccountList(file.readAll(), false)) {
    if (number.isEmpty() || present.count(number)) continue;
    present.insert(number);
    list_->AddItem(-1, {number, description});
  }
}

void TForm_Einstellungen_GUI::Edit_allow_Change(QLineEdit* edit) {
  const QString text = edit->text();
  QString digits;
  for (QChar c : text)
    if (c >= u'0' && c <= u'9') digits += c;
  if (digits == text) return;
  const int caret = edit->cursorPosition() - int(text.size() - digits.size());
  edit->setText(digits);
  edit->setCursorPosition(qMax(0, caret));
}

bool TForm_Einstellungen_GUI::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (watched == list_ && key->key() == Qt::Key_Delete) {
    Button_delClick();
    return true;
  }
  if (watched == berater_ || watched == mandant_ || watched == kontoNr_) {
    // Only digits and backspace among the keys that type; moving and shortcuts pass.
    const QString text = key->text();
    if (key->key() == Qt::Key_Backspace || text.isEmpty() || !text[0].isPrint())
      return QDialog::eventFilter(watched, event);
    if (text.size() == 1 && text[0] >= u'0' && text[0] <= u'9')
      return QDialog::eventFilter(watched, event);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

bool ShowDatevSettings(QWidget* owner, TWerkoraDatenbank& database, TDatevDialogs& dialogs,
                       TDatevSettings& settings) {
  TForm_Einstellungen_GUI form(owner, database, dialogs);
  form.Fill(settings);
  form.exec();
  if (form.Result() != 1) return false;
  form.Take(settings);
  return true;
}

}  // namespace accounting
