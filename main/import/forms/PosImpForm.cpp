/*
 * Reads positions from a delimited file, the clipboard, LTZ, UGL or UGS files or an XML catalogue
 * and hands them on through OnImportPosition and OnImportStructure. Delimited files, clipboard and
 * catalogue are first kept in records_ or catalogue_ and listed, and TakeOver hands them on later,
 * with partnerMode_ choosing between the two; LTZ, UGL and UGS lines go to the callbacks while the
 * file is being read. The receiving side answers through Counters, which TakeOver and
 * ImportUglFile set before a call and read after it. The settings panel edits the preset by which
 * a delimited file is read.
 */
#include "import/forms/PosImpForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QSpinBox>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include "Controll.h"
#include "FormPosi.h"
#include "Hinweis.h"
#include "IniFile.h"
#include "MessageService.h"
#include "RtfWriter.h"
#include "TableIds.h"
#include "VAccess.h"
#include "import/core/ImportRunSupport.h"
#include "import/core/dataimport/Connections.h"
#include "import/core/posimport/PosText.h"
#include "projectdata/core/FieldReads.h"

namespace posimp {

namespace {

const QString kCaption = QStringLiteral("Positionsimport");
const QString kPresetFilter = QStringLiteral("Voreinstellung (*.PIM)|*.PIM");
const QString kBrokenPreset = QStringLiteral("Fehler beim Einlesen der Voreinstellungsdatei.");
const QString kTakenOver = QStringLiteral("Übernahme beendet.");

// A filter of the form "text|patterns|text|patterns" as the platform's dialog takes it; patterns
// are offered in upper and lower case.
QString DialogFilter(const QString& filter) {
  // Example: "Voreinstellung (*.PIM)|*.PIM" becomes "Voreinstellung (*.PIM *.pim)". The parts are
  // taken in pairs, so a last text without patterns is left out.
  const QStringList parts = filter.split(u'|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString text = parts[i];
    // Cuts the patterns written in the text, as the dialog's own list in parentheses is appended
    // below. A text that begins with the parenthesis stays whole, since cutting it would leave
    // nothing.
    const qsizetype paren = text.indexOf(u'(');
    if (paren > 0) text = text.left(paren).trimmed();
    QStringList patterns;
    for (const QString& p : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
      patterns << p;
      // Adds the lower-case form only where it differs, so "*.*" is not listed twice.
      if (p.toLower() != p) patterns << p.toLower();
    }
    out << text + QStringLiteral(" (") + patterns.join(u' ') + u')';
  }
  return out.join(QStringLiteral(";;"));
}

// The file name in folder, matched without regard to case; folder + name when there is none.
QString FileInFolder(const QString& folder, const QString& name) {
  const QDir dir(folder);
  // On a file system that tells case apart, a default preset stored in other letters is still
  // found this way. The first match wins. The path returned without a match names no existing
  // file, so callers that read it test for existence first.
  for (const QString& entry : dir.entryList(QDir::Files))
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
  return dir.filePath(name);
}

QString WithSlash(QString folder) {
  // An empty folder stays empty; a slash added to it would turn "not set" into the root directory.
  if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
  return folder;
}

QString Amount(double value, int decimals) {
  return RightNumber(value, decimals, 0);
}

}  // namespace

TPosImpForm::TPosImpForm(TPosImpServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("PosImpForm"));
  setWindowTitle(kCaption);
  setMinimumSize(690, 250);
  // The folder handed in goes first, then the one from GetFirmPath(10), then RootDir. With no
  // folder and no Controll it stays empty, and QDir then works in the current directory.
  presetFolder_ = services_.PresetFolder;
  if (presetFolder_.isEmpty() && services_.Controll) {
    presetFolder_ = services_.Controll->GetFirmPath(10);
    if (presetFolder_.isEmpty()) presetFolder_ = services_.Controll->Environment().RootDir;
  }
  presetFolder_ = WithSlash(presetFolder_);
  importFolder_ = QDir::homePath();

  auto* layout = new QVBoxLayout(this);
  transferPanel_ = new QWidget(this);
  transferPanel_->setObjectName(QStringLiteral("PanelUebernahme"));
  auto* transfer = new QVBoxLayout(transferPanel_);
  transfer->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QHBoxLayout;
  const auto addButton = [this, bar](const char* name, const QString& text, const QString& hint,
                                     auto&& slot) {
    auto* b = new QPushButton(text, transferPanel_);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    // Buttons in a QDialog are auto-default, so without this Enter could press one of the bar's
    // buttons.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    bar->addWidget(b);
    return b;
  };
  // The button gets an empty slot here and its real one in the next statement, because the menu's
  // place is worked out from the button itself, which addButton has yet to return.
  QPushButton* functions =
      addButton("sbFunktionen", QStringLiteral("Funktionen"), QString(), [] {});
  connect(functions, &QPushButton::clicked, this,
          [this, functions] { ShowFunctionMenu(functions->mapToGlobal(QPoint(0, -50))); });
  addButton("SBZAblage", QStringLiteral("&Zwischenablage"), QString(),
            [this] { ClipboardClick(); });
  addButton("sb_LTZ", QStringLiteral("LTZ-Import"), QString(), [this] { LtzImport(); });
  addButton("SB_UGL", QStringLiteral("UGL-Import"), QStringLiteral("UGL-Daten importieren."),
            [this] { ImportUglFile(TUglMode::Ugl); });
  addButton("sb_UGS", QStringLiteral("UGS-Import"), QStringLiteral("UGS-Daten importieren."),
            [this] { ImportUglFile(TUglMode::Ugs); });
  addButton("sb_Pallund", QStringLiteral("Pallund-Import"),
            QStringLiteral("XML Dachkatalog-Daten importieren."), [this] { ChoosePartnerFile(); });
  bar->addStretch(1);
  addButton("SBUeb", QStringLiteral("&Übernahme"), QString(), [this] { TakeOver(); });
  addButton("SBBeenden", QStringLiteral("&Beenden"), QString(), [this] { reject(); });
  transfer->addLayout(bar);
  memo_ = new QPlainTextEdit(transferPanel_);
  memo_->setObjectName(QStringLiteral("ListMemo"));
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  memo_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(memo_, &QPlainTextEdit::customContextMenuRequested, this,
          [this](const QPoint& at) { ShowFunctionMenu(memo_->mapToGlobal(at)); });
  transfer->addWidget(memo_, 1);
  progress_ = new QProgressBar(transferPanel_);
  progress_->hide();
  transfer->addWidget(progress_);
  layout->addWidget(transferPanel_);

  settingsPanel_ = new QWidget(this);
  settingsPanel_->setObjectName(QStringLiteral("PanelVoreinstellung"));
  settingsPanel_->setToolTip(QStringLiteral("Voreinstellung Positionsübernahme "));
  auto* settings = new QGridLayout(settingsPanel_);
  settings->setContentsMargins(0, 0, 0, 0);
  source_ = new QLineEdit(settingsPanel_);
  source_->setObjectName(QStringLiteral("Datenquelle"));
  connect(source_, &QLineEdit::editingFinished, this, [this] { ReadColumns(); });
  auto* searchSource = new QPushButton(QStringLiteral("&Suchen"), settingsPanel_);
  searchSource->setObjectName(QStringLiteral("SBSucheQuelle"));
  connect(searchSource, &QPushButton::clicked, this, [this] {
    // The connections are built from column names of the source chosen before, so they go together
    // with its path. Both are cleared before the dialog opens, so after a cancelled choice the two
    // stay empty.
    connections_->clear();
    source_->clear();
    const QString path = OpenFile(
        QStringLiteral("Datenquelle"), presetFolder_,
        QStringLiteral("Importdatei (*.WRA;*.TXT;*.CSV;*.TMP;*.*)|*.WRA;*.TXT;*.CSV;*.TMP;*.*"));
    if (path.isEmpty()) return;
    source_->setText(QDir::toNativeSeparators(path));
    ReadColumns();
  });
  separator_ = new QComboBox(settingsPanel_);
  separator_->setObjectName(QStringLiteral("CBTrennzeichen"));
  separator_->setEditable(true);
  separator_->addItems({QStringLiteral("TAB"), QStringLiteral(";"), QStringLiteral(",")});
  separator_->setCurrentText(QStringLiteral(";"));
  // activated comes from the user's choice and not from setCurrentText, so ApplyPreset can set the
  // separator without a read in between and call ReadColumns once at its end.
  connect(separator_, &QComboBox::activated, this, [this] { ReadColumns(); });
  skip_ = new QSpinBox(settingsPanel_);
  skip_->setObjectName(QStringLiteral("SE_AbZeile"));
  // setValue holds a number to this range: a preset with 8 shows 5, and CurrentPreset then returns
  // 5.
  skip_->setRange(0, 5);
  deleteSource_ = new QCheckBox(QStringLiteral("Datei nach Übernahme löschen"), settingsPanel_);
  deleteSource_->setObjectName(QStringLiteral("CBLoeschDat"));
  dosWin_ = new QCheckBox(QStringLiteral("Dos->Win Konvertierung "), settingsPanel_);
  dosWin_->setObjectName(QStringLiteral("CBDosWin"));
  quoted_ = new QCheckBox(QStringLiteral("Alphanum. Werte in \""), settingsPanel_);
  quoted_->setObjectName(QStringLiteral("CBAN"));
  numbers_ = new QCheckBox(QStringLiteral("Num. Werte mit '.'"), settingsPanel_);
  numbers_->setObjectName(QStringLiteral("CBNum"));
  preset_ = new QLineEdit(settingsPanel_);
  preset_->setObjectName(QStringLiteral("Voreinstellung"));
  auto* searchPreset = new QPushButton(QStringLiteral("&Suchen"), settingsPanel_);
  searchPreset->setObjectName(QStringLiteral("SBVoreinstellung"));
  connect(searchPreset, &QPushButton::clicked, this, [this] {
    const QString path = OpenFile(QStringLiteral("Voreinstellung"), presetFolder_, kPresetFilter);
    if (!path.isEmpty()) LoadPreset(path);
  });
  from_ = new QListWidget(settingsPanel_);
  from_->setObjectName(QStringLiteral("VonListBox"));
  from_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  to_ = new QListWidget(settingsPanel_);
  to_->setObjectName(QStringLiteral("NachListBox"));
  to_->addItems(TargetNames());
  connections_ = new QListWidget(settingsPanel_);
  connections_->setObjectName(QStringLiteral("WriteList"));
  auto* assign = new QPushButton(QStringLiteral("Zuweisen >"), settingsPanel_);
  assign->setObjectName(QStringLiteral("SBZuweisen"));
  // Assigning can take two steps: when the connection needs a constant, AssignClick opens the
  // constant panel and the connection joins the list only with its OK.
  connect(assign, &QPushButton::clicked, this, [this] { AssignClick(); });
  auto* remove = new QPushButton(QStringLiteral("<Löschen"), settingsPanel_);
  remove->setObjectName(QStringLiteral("SBLoeschen"));
  connect(remove, &QPushButton::clicked, this, [this] { DeleteConnectionClick(); });
  auto* save = new QPushButton(QStringLiteral("&Speichern"), settingsPanel_);
  save->setObjectName(QStringLiteral("SBSpeichern"));
  connect(save, &QPushButton::clicked, this, [this] { SavePresetClick(); });
  auto* close = new QPushButton(QStringLiteral("&Beenden"), settingsPanel_);
  close->setObjectName(QStringLiteral("SBBeendenEinstellung"));
  connect(close, &QPushButton::clicked, this, [this] { reject(); });
  constantPanel_ = new QWidget(settingsPanel_);
  constantPanel_->setObjectName(QStringLiteral("Konstante"));
  auto* constantRow = new QHBoxLayout(constantPanel_);
  constantRow->setContentsMargins(0, 0, 0, 0);
  constantRow->addWidget(new QLabel(
      QStringLiteral("Welchen Wert wollen Sie der \"Konstante\" zuweisen?"), constantPanel_));
  constant_ = new QLineEdit(constantPanel_);
  constant_->setMaxLength(40);
  constantRow->addWidget(constant_);
  auto* ok = new QPushButton(QStringLiteral("OK"), constantPanel_);
  ok->setObjectName(QStringLiteral("SBUebernahme"));
  connect(ok, &QPushButton::clicked, this, [this] { ConstantOkClick(); });
  auto* cancel = new QPushButton(QStringLiteral("Abbruch"), constantPanel_);
  cancel->setObjectName(QStringLiteral("SpBAbbruch"));
  connect(cancel, &QPushButton::clicked, this, [this] { ConstantCancelClick(); });
  constantRow->addWidget(ok);
  constantRow->addWidget(cancel);
  // Stays hidden until AssignClick needs a value; ConstantOkClick and ConstantCancelClick hide it
  // again.
  constantPanel_->hide();

  // row moves on with the last widget of each grid line. The two lists start at row 5 and span two
  // rows, so "Zuweisen >" sits in row 5, "<Löschen" in row 6, and the += 2 makes the label
  // "Verbindungen" start at row 7.
  int row = 0;
  settings->addWidget(new QLabel(QStringLiteral("Datenquelle:"), settingsPanel_), row, 0);
  settings->addWidget(source_, row, 1, 1, 3);
  settings->addWidget(searchSource, row++, 4);
  settings->addWidget(new QLabel(QStringLiteral("Trennzeichen:"), settingsPanel_), row, 0);
  settings->addWidget(separator_, row, 1);
  settings->addWidget(new QLabel(QStringLiteral("Ab Zeile:"), settingsPanel_), row, 2);
  settings->addWidget(skip_, row++, 3);
  settings->addWidget(deleteSource_, row, 0, 1, 2);
  settings->addWidget(dosWin_, row++, 2, 1, 3);
  settings->addWidget(quoted_, row, 0, 1, 2);
  settings->addWidget(numbers_, row++, 2, 1, 3);
  settings->addWidget(new QLabel(QStringLiteral("Voreinstellung:"), settingsPanel_), row, 0);
  settings->addWidget(preset_, row, 1, 1, 3);
  settings->addWidget(searchPreset, row++, 4);
  settings->addWidget(from_, row, 0, 2, 2);
  settings->addWidget(to_, row, 2, 2, 1);
  settings->addWidget(assign, row, 3);
  settings->addWidget(remove, row + 1, 3);
  row += 2;
  settings->addWidget(new QLabel(QStringLiteral("Verbindungen"), settingsPanel_), row++, 0);
  settings->addWidget(connections_, row++, 0, 1, 5);
  settings->addWidget(constantPanel_, row++, 0, 1, 5);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(save);
  bottom->addWidget(close);
  settings->addLayout(bottom, row, 0, 1, 5);
  settingsPanel_->hide();
  layout->addWidget(settingsPanel_);
  resize(760, 420);

  // Without a settings folder placement_ is not set, which is why showEvent and done test it
  // before use.
  if (!services_.SettingsDir.isEmpty()) {
    placement_ = new TFormPosition(this);
    placement_->SetIniFileName(UserSettingsIniFile(services_.SettingsDir));
    placement_->SetBereich(QStringLiteral("PosImp"));
  }

  // Loaded before the window is shown. firstRead_ is still set here, so a source file that is
  // missing is reported in the memo and not in a message box.
  const QString defaults = DefaultPresetPath();
  if (QFileInfo::exists(defaults)) LoadPreset(defaults);
}

TPosImpForm::~TPosImpForm() = default;

// Lets the form work without a Controll: messages then go through CurrentMessageService.
MessageService& TPosImpForm::Messages() const {
  return services_.Controll ? services_.Controll->Messages() : CurrentMessageService();
}

// Finds the button by its object name and gives null when there is none. SetBusy uses the result
// without a test, so the names it lists must match those given in the constructor.
QPushButton* TPosImpForm::Button(const QString& name) const {
  return findChild<QPushButton*>(name);
}

QString TPosImpForm::DefaultPresetPath() const {
  return FileInFolder(presetFolder_, QString::fromLatin1(kDefaultPresetName));
}

// An empty result means that no folder is remembered; showEvent and done test for it before they
// touch the file.
QString TPosImpForm::PathsIni() const {
  return services_.SettingsDir.isEmpty()
             ? QString()
             : WithSlash(services_.SettingsDir) + QStringLiteral("_WRPfade.ini");
}

QString TPosImpForm::OpenFile(const QString& title, const QString& folder, const QString& filter) {
  // The handed-in dialog gets the filter as written, "text|patterns"; only the standard dialog
  // needs it converted by DialogFilter.
  if (services_.OpenFile) return services_.OpenFile(this, title, folder, filter);
  return QFileDialog::getOpenFileName(this, title, folder, DialogFilter(filter));
}

// Returns a path that may already exist without having asked, so a caller must ask before it
// writes, as SavePresetClick does. Empty means cancelled.
QString TPosImpForm::SaveFile(const QString& title, const QString& folder, const QString& filter) {
  if (services_.SaveFile) return services_.SaveFile(this, title, folder, filter);
  // The overwrite question is the window's own.
  return QFileDialog::getSaveFileName(this, title, folder, DialogFilter(filter), nullptr,
                                      QFileDialog::DontConfirmOverwrite);
}

void TPosImpForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A dialog can be shown several times, for instance after being hidden; position, folder and
  // first read belong to the first showing only.
  if (!firstRead_) return;
  if (placement_) placement_->RestorePosition();
  const QString ini = PathsIni();
  if (!ini.isEmpty()) {
    const QString folder =
        IniFile(ini).ReadString(QStringLiteral("Import"), QStringLiteral("Pfad"));
    // The stored folder counts only while it still is a directory; otherwise importFolder_ keeps
    // the home directory set in the constructor.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) importFolder_ = folder;
  }
  ShowTransfer();
  memo_->setFocus();
  ReadSource();
  // Cleared after ReadSource, not before: until then ShowError writes into the memo, so opening
  // the window without a source file brings no message box for it.
  firstRead_ = false;
}

// Both accept and reject end here, so the folder and the window's place are stored however the
// dialog is closed.
void TPosImpForm::done(int result) {
  const QString ini = PathsIni();
  if (!ini.isEmpty()) {
    IniFile file(ini);
    file.WriteString(QStringLiteral("Import"), QStringLiteral("Pfad"), importFolder_);
    file.Save();
  }
  // Must come before SavePosition: it brings back the size of the transfer panel, so the size of
  // the settings panel is not what gets stored.
  ShowTransfer();
  if (placement_) placement_->SavePosition();
  QDialog::done(result);
}

// Before the first read is through, the text takes the place of the list in the memo; later it
// appears as a message box and the list stays as it is.
void TPosImpForm::ShowError(const QString& text) {
  if (firstRead_) {
    memo_->setPlainText(text);
    return;
  }
  Messages().Show(MessageKind::Error, kCaption, text);
}

void TPosImpForm::SetCaptionFromSource() {
  setWindowTitle(kCaption + QStringLiteral(" (") + source_->text() + u')');
}

// ---- Presets

TPimPreset TPosImpForm::CurrentPreset() const {
  TPimPreset p;
  // This is the path shown in the field, which ApplyPreset takes from inside the preset file, so
  // it can differ from the path the preset was loaded from.
  p.savedPath = preset_->text();
  p.source = source_->text().trimmed();
  p.separator = separator_->currentText();
  p.deleteSource = deleteSource_->isChecked();
  p.quoted = quoted_->isChecked();
  p.dosWin = dosWin_->isChecked();
  p.numbersWithPoint = numbers_->isChecked();
  p.skip = skip_->value();
  for (int i = 0; i < connections_->count(); ++i) p.connections << connections_->item(i)->text();
  p.partner = partnerMode_;
  return p;
}

void TPosImpForm::ApplyPreset(const TPimPreset& p) {
  preset_->setText(p.savedPath);
  source_->setText(p.source);
  SetCaptionFromSource();
  // A partner preset brings only its path and the source. Separator, options and connections keep
  // their values on the panel, and no columns are read, since the source is an XML file and not a
  // delimited one.
  if (p.partner) {
    partnerMode_ = true;
    return;
  }
  partnerMode_ = false;
  separator_->setCurrentText(p.separator);
  deleteSource_->setChecked(p.deleteSource);
  quoted_->setChecked(p.quoted);
  dosWin_->setChecked(p.dosWin);
  numbers_->setChecked(p.numbersWithPoint);
  skip_->setValue(p.skip);
  connections_->clear();
  connections_->addItems(p.connections);
  // Comes last because it reads the file named in source_ and splits its first line by the
  // separator set above.
  ReadColumns();
}

// True means that the preset was read and applied; its source file may still be missing, which
// ReadColumns reports by itself. A missing preset gives false without a message, a broken one
// gives false with a message and leaves the fields unchanged.
bool TPosImpForm::LoadPreset(const QString& path) {
  if (!QFileInfo::exists(path)) return false;
  QFile file(path);
  std::optional<TPimPreset> preset;
  if (file.open(QIODevice::ReadOnly)) preset = ParsePimPreset(file.readAll());
  if (!preset) {
    Messages().Show(MessageKind::Error, kCaption, kBrokenPreset);
    return false;
  }
  ApplyPreset(*preset);
  return true;
}

// Makes the chosen preset the default one as well, so the next opening starts with it, and then
// reads its source at once.
void TPosImpForm::PresetChosen(const QString& path) {
  ShowTransfer();
  if (!LoadPreset(path)) return;
  const QString defaults = DefaultPresetPath();
  // When the default preset itself was chosen, the copy must not run: the remove below would
  // delete the very file that is to be copied.
  if (QFileInfo(path).absoluteFilePath() != QFileInfo(defaults).absoluteFilePath()) {
    // QFile::copy does not overwrite an existing file, so the old default has to go first.
    QFile::remove(defaults);
    if (!QFile::copy(path, defaults))
      Messages().Show(MessageKind::Error, kCaption,
                      QStringLiteral("Die Voreinstellung konnte nicht nach ") + defaults +
                          QStringLiteral(" kopiert werden."));
  }
  ReadSource();
}

// Writes the settings to the chosen file and again to the default preset. If the question is
// answered with No or the first write fails, the default and the path in the field stay as they
// were. The transfer panel comes back in these cases too; only without a source does the method
// return at once.
void TPosImpForm::SavePresetClick() {
  if (source_->text().trimmed().isEmpty()) return;
  const QString path = SaveFile(QStringLiteral("Voreinstellung"), presetFolder_, kPresetFilter);
  if (!path.isEmpty()) {
    TPimPreset p = CurrentPreset();
    p.partner = false;
    p.savedPath = QDir::toNativeSeparators(path);
    const auto write = [this](const QString& target, const TPimPreset& preset) {
      // QSaveFile writes to a temporary file and replaces the target only in commit, so a write
      // that fails half-way leaves the earlier preset in place.
      QSaveFile out(target);
      if (out.open(QIODevice::WriteOnly) && out.write(WritePimPreset(preset)) >= 0 && out.commit())
        return true;
      Messages().Show(
          MessageKind::Error, kCaption,
          QStringLiteral("Die Voreinstellung konnte nicht gespeichert werden: ") + target);
      return false;
    };
    // The default preset is rewritten with each save, so its own name needs neither the question
    // nor the extra write.
    const bool isDefault = PathFileName(path).compare(QString::fromLatin1(kDefaultPresetName),
                                                      Qt::CaseInsensitive) == 0;
    bool written = true;
    if (!isDefault) {
      const bool replace =
          !QFileInfo::exists(path) ||
          Messages().Ask(MessageKind::Question, kCaption,
                         QStringLiteral("Voreinstellungen überschreiben!?"), MessageButtons::YesNo,
                         MessageAnswer::No) == MessageAnswer::Yes;
      written = replace && write(path, p);
    }
    if (written && write(DefaultPresetPath(), p)) preset_->setText(p.savedPath);
  }
  ShowTransfer();
}

// ---- Reading

bool TPosImpForm::ReadColumns() {
  const QString path = source_->text().trimmed();
  if (path.isEmpty()) {
    ShowError(QStringLiteral("Sie haben keine Übernahmedatei angegeben."));
    return false;
  }
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
    ShowError(QStringLiteral("Übernahmedatei nicht gefunden.\r\n\r\nZur Voreinstellung muss die "
                             "zu übernehmende Datei vorhanden sein.\r\nDateiname: ") +
              path.toLower() +
              QStringLiteral("\r\n\r\nUm den Positionsimport zu nutzen, wählen Sie bitte eine "
                             "Option\r\nüber den Schalter \"Funktionen\" aus."));
    return false;
  }
  const std::optional<QChar> separator = dataimp::SeparatorFromText(separator_->currentText());
  if (!separator) {
    ShowError(QStringLiteral("Das Trennzeichen muss ein Zeichen oder TAB sein."));
    return false;
  }
  // Reads the first line only, at most 1 << 20 = 1048576 bytes, so a large file does not hold up
  // the panel. An empty file gives no lines, and value(0) then yields an empty text instead of an
  // access out of range.
  const QStringList lines = SplitLines(importcore::DecodeLine(file.readLine(1 << 20)));
  from_->clear();
  from_->addItems(ColumnList(lines.value(0), *separator));
  return true;
}

void TPosImpForm::ListRecords() {
  QStringList lines;
  for (const TPosRecord& r : records_) lines << RecordListLine(r);
  memo_->setPlainText(lines.join(u'\n'));
}

void TPosImpForm::ReadSource() {
  // Both go before anything can fail: after a read that ends early, TakeOver finds no positions of
  // an earlier source and no file to delete.
  records_.clear();
  readFrom_.clear();
  if (source_->text().trimmed().isEmpty()) {
    const QString defaults = DefaultPresetPath();
    // Loading the default can switch partnerMode_, so the mode is tested after this and not
    // before.
    if (QFileInfo::exists(defaults)) LoadPreset(defaults);
  }
  if (partnerMode_) {
    ReadPartnerFile();
    return;
  }
  const QString path = source_->text().trimmed();
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    ReadColumns();  // says what is missing
    return;
  }
  // The records are read by what the panel shows now, including changes that were not saved to a
  // preset file.
  const TPimPreset preset = CurrentPreset();
  if (!dataimp::SeparatorFromText(preset.separator)) {
    ShowError(QStringLiteral("Das Trennzeichen muss ein Zeichen oder TAB sein."));
    return;
  }
  memo_->clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ShowError(QStringLiteral("Die Datei ") + path + QStringLiteral(" kann nicht gelesen werden."));
    return;
  }
  const TReadResult read = ReadRecords(SplitLines(importcore::DecodeLine(file.readAll())), preset);
  // records_ and readFrom_ are set together, as TakeOver may delete the file named by readFrom_.
  // Records returned next to an error are kept and listed too; the message follows after the list.
  records_ = read.records;
  readFrom_ = path;
  ListRecords();
  if (!read.error.isEmpty()) Messages().Show(MessageKind::Error, kCaption, read.error);
}

// ---- Take-over

void TPosImpForm::SetBusy(bool busy) {
  // The take-over loops call processEvents, so clicks on these buttons would run in the middle of
  // them. "Zwischenablage", for one, clears records_ while TakeOver is going through it.
  for (const char* name : {"SBBeenden", "SBUeb", "SBZAblage"})
    Button(QString::fromLatin1(name))->setEnabled(!busy);
  progress_->setVisible(busy);
}

// Turns one record into the editor's article and passes it to the callback. Whether it was
// accepted is known only from Counters.inserted, which TakeOver reads afterwards.
void TPosImpForm::HandOn(const TPosRecord& r) {
  editor::TImportArticle article;
  editor::TTakeOverItem& item = article.item;
  // A record without a mark counts as a free item, kind blank; the test also keeps [0] off an
  // empty string.
  item.kind = r.kennzeichen.isEmpty() ? QChar(u' ') : r.kennzeichen[0];
  item.price = r.vk;
  item.net = r.ek;
  item.quantity = r.menge;
  item.unit = r.einheit;
  item.account = r.nummer;
  // The one description field is split into short text, second line and long text. For a free
  // item, short text "Kabel" and second line "3x1,5" become "Kabel\r3x1,5" in text; for other
  // kinds they go to text and text2.
  const THandOverTexts texts = SplitDescription(r.bezeichnung);
  if (item.kind == u' ') {
    // A free item carries its two lines in one text.
    item.text =
        texts.secondLine.isEmpty() ? texts.shortText : texts.shortText + u'\r' + texts.secondLine;
  } else {
    item.text = texts.shortText;
    item.text2 = texts.secondLine;
  }
  if (!texts.longText.isEmpty()) {
    // The editor takes a handed-on long text as RTF.
    QTextDocument doc;
    doc.setPlainText(texts.longText);
    item.longText = QString::fromLatin1(rtf::WriteRtf(doc));
  }
  // The first argument tells the callback what it gets, as the calls in this class show: 0 is a
  // position, 1 opens a parts list, 2 is a part in it and 3 closes it.
  if (OnImportPosition) OnImportPosition(0, article);
}

void TPosImpForm::TakeOver() {
  if (partnerMode_) {
    TakeOverPartner();
    return;
  }
  SetBusy(true);
  progress_->setRange(0, int(records_.size()));
  // Stays true only if there is at least one record, a callback is set, each record was inserted
  // and the run was not stopped. The source file is deleted under this condition alone, so a
  // single position that was not inserted keeps it.
  bool all = !records_.empty() && OnImportPosition;
  for (size_t i = 0; i < records_.size(); ++i) {
    // Reset for each record, or the answer to the record before would count for this one.
    Counters.inserted = false;
    HandOn(records_[i]);
    all = all && Counters.inserted;
    progress_->setValue(int(i + 1));
    // Lets the progress bar repaint, since the loop holds the main thread.
    QCoreApplication::processEvents();
    // Set by the receiving side to end the run: the records after this one are not handed on,
    // while those already inserted stay.
    if (Counters.noToAll) {
      all = false;
      break;
    }
  }
  SetBusy(false);
  // Only the file the positions were read from goes, never the source field's file after the
  // clipboard was taken.
  const QString path = readFrom_;
  if (all && deleteSource_->isChecked() && !path.isEmpty() && !QFile::remove(path))
    Messages().Show(
        MessageKind::Error, kCaption,
        QStringLiteral("Die Datei ") + path + QStringLiteral(" konnte nicht gelöscht werden."));
  Messages().Show(MessageKind::Information, kCaption, kTakenOver);
  accept();
}

// ---- Clipboard

void TPosImpForm::ClipboardClick() {
  const QString text =
      services_.ClipboardText ? services_.ClipboardText() : QGuiApplication::clipboard()->text();
  // An empty clipboard changes nothing; list, records and mode stay as they were.
  if (text.isEmpty()) {
    Messages().Show(MessageKind::Information, kCaption, QString::fromUtf8(kNoClipboardText));
    return;
  }
  // TakeOver would otherwise hand on the catalogue instead of the clipboard's records.
  partnerMode_ = false;
  memo_->setPlainText(text);
  records_.clear();
  readFrom_.clear();
  const TClipboardResult read = ReadClipboardText(text);
  // The two failures differ in the memo: with a wrong format the pasted text stays visible, with
  // broken data it is cleared. In both records_ is empty by now, so no position can be taken over.
  if (read.outcome == TClipboardResult::WrongFormat) {
    Messages().Show(MessageKind::Error, kCaption, QString::fromUtf8(kWrongClipboard));
    return;
  }
  if (read.outcome == TClipboardResult::Broken) {
    memo_->clear();
    Messages().Show(MessageKind::Error, kCaption, QString::fromUtf8(kBrokenClipboard));
    return;
  }
  records_ = read.records;
}

// ---- LTZ

void TPosImpForm::LtzImport() {
  // Works without a preview: each line goes to OnImportStructure as it is read, and an error in a
  // line ends the reading while the lines before it stay handed on.
  const QString path = OpenFile(QStringLiteral("LTZ-Datei"), importFolder_,
                                QStringLiteral("LTZ-Datei (*.txt)|*.txt|Alle Dateien|*.*"));
  if (path.isEmpty()) return;
  importFolder_ = QFileInfo(path).absolutePath();
  TVAccess mat("PosImpMAT"), lei("PosImpLEI");
  mat.SetTableName("MAT_Table");
  lei.SetTableName("LEI_Table");
  const bool haveMat = services_.Controll && services_.Controll->OpenTable(kTableMaterial, mat);
  const bool haveLei = services_.Controll && services_.Controll->OpenTable(kTableService, lei);
  // Looks a number up by index 0 of the table; GetEqual returns 0 on a match. If the table did not
  // open or the number is empty, the answer is false without a search.
  const auto exists = [](bool open, TVAccess& view, const char* field, const QString& number) {
    if (!open || number.isEmpty()) return false;
    view.Clear();
    view.SetIndexNumber(0);
    view.SetFieldValue(field, number.toStdString());
    return view.GetEqual() == 0;
  };
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Messages().Show(
        MessageKind::Error, kCaption,
        QStringLiteral("Die Datei ") + path + QStringLiteral(" kann nicht gelesen werden."));
  } else {
    for (const QString& raw : SplitLines(importcore::DecodeLine(file.readAll()))) {
      QString error;
      const TLtzLine line = ParseLtzLine(raw, &error);
      if (!error.isEmpty()) {
        Messages().Show(MessageKind::Error, kCaption, error);
        break;
      }
      if (line.blank) continue;
      QString text, number;
      // Kinds L and T carry a text in this field, the others a number. M is looked up in the
      // material table and S in the service table. An M line with 4711 that is not found is still
      // handed on, with number 4711 and the text "4711 nicht gefunden".
      if (line.kind == u"L" || line.kind == u"T") {
        text = line.textOrNumber;
      } else {
        number = line.textOrNumber;
        const bool missing = (line.kind == u"M" && !exists(haveMat, mat, "M_Konto", number)) ||
                             (line.kind == u"S" && !exists(haveLei, lei, "L_Konto", number));
        if (missing) text = number + QStringLiteral(" nicht gefunden");
      }
      if (OnImportStructure) OnImportStructure(line.time, line.quantity, text, number, line.kind);
    }
    file.close();
  }
  if (haveMat) mat.Close();
  if (haveLei) lei.Close();
  // The proposed answer is No, and the && runs the remove only after a Yes, so the message below
  // appears just when a wanted delete failed.
  if (Messages().Ask(MessageKind::Question, kCaption,
                     QStringLiteral("Datei ") + path + QStringLiteral(" löschen?"),
                     MessageButtons::YesNo, MessageAnswer::No) == MessageAnswer::Yes &&
      !QFile::remove(path))
    Messages().Show(
        MessageKind::Error, kCaption,
        QStringLiteral("Die Datei ") + path + QStringLiteral(" konnte nicht gelöscht werden."));
  accept();
}

// ---- UGL and UGS

TInfo& TPosImpForm::Hint() {
  // Made at the first report and kept as a child of the form; later reports use the same window,
  // which is why WriteUglReport empties it first.
  if (!info_) {
    info_ = new TInfo(this);
    info_->setObjectName(QStringLiteral("Info"));
    info_->setWindowTitle(QStringLiteral("Hinweis"));
  }
  return *info_;
}

// Takes the articles of a UGL or UGS file over as positions or, in parts mode, into parts lists.
// After file, options and question, each line is parsed, looked up in the material table, handed
// to the callback and noted in the report according to what Counters says then. Cancelling at one
// of the three steps before returns without handing anything on.
void TPosImpForm::ImportUglFile(TUglMode mode) {
  const bool ugl = mode == TUglMode::Ugl;
  memo_->clear();
  // Counters outlive a run: a noToAll left from an earlier one would end this run at its first
  // line.
  Counters.noToAll = false;
  Counters.positionFound = true;
  int read = 0, taken = 0, notInMaster = 0;
  const QString path =
      OpenFile(ugl ? QStringLiteral("UGL-Datei") : QStringLiteral("UGS-Datei"), importFolder_,
               ugl ? QStringLiteral("UGL-Datei (*.ugl)|*.ugl;A*.*;B*.*|Alle Dateien|*.*")
                   : QStringLiteral("UGS-Datei (*.ugs)|*.ugs|Alle Dateien|*.*"));
  if (path.isEmpty()) return;
  importFolder_ = QFileInfo(path).absolutePath();
  TUGLImport options(
      mode, QFileInfo(path).fileName(), services_.Controll, services_.ChooseSupplier,
      services_.SettingsDir.isEmpty() ? QString() : UserSettingsIniFile(services_.SettingsDir),
      this);
  const int answer = services_.ShowUglOptions ? services_.ShowUglOptions(options) : options.exec();
  if (answer != QDialog::Accepted) return;
  const bool partsMode = options.IntoPartsLists();
  const bool shortTexts = options.WithShortTexts();
  const bool foreign = options.WithForeignMaterial();
  const QString marker = options.WithMarker() ? options.Marker() : QString();
  // Only UGS articles taken as positions go ahead without a question.
  if (partsMode || ugl) {
    const QString text = partsMode
                             ? QStringLiteral(
                                   "Die UGL-Artikel werden in die Stücklisten der Position "
                                   "eingefügt.\r\nWollen Sie fortfahren?")
                             : QStringLiteral(
                                   "Die UGL-Artikel werden als Positionen eingefügt.\r\nWollen "
                                   "Sie wirklich alle nachfolgenden Positionen umnummerieren?");
    if (Messages().Ask(MessageKind::Warning, QStringLiteral("Ihre Wahl"), text,
                       MessageButtons::OkCancel, MessageAnswer::Ok) != MessageAnswer::Ok)
      return;
  }
  const QString word = ugl ? QStringLiteral("UGL") : QStringLiteral("UGS");
  QStringList report{
      word + QStringLiteral("-Import aus Datei: ") + path.toLower(),
      marker.isEmpty()
          ? QStringLiteral("Import ohne Lieferantenkennzeichen.")
          : QStringLiteral("Import mit Lieferantenkennzeichen, Kreditor: ") + options.Account(),
      shortTexts ? QStringLiteral("Abweichender Kurztext wird übernommen.")
                 : QStringLiteral("Abweichender Kurztext wird nicht übernommen."),
      foreign ? QStringLiteral("Nicht existierende Materialien werden übernommen.")
              : QStringLiteral("Nicht existierende Materialien werden nicht übernommen.")};

  TVAccess mat("PosImpUGLMAT");
  mat.SetTableName("MAT_Table");
  // Without the material table no number is found, so each article is treated as not in the master
  // data, and without the option for foreign material none is handed on.
  const bool haveMat = services_.Controll && services_.Controll->OpenTable(kTableMaterial, mat);
  QFile file(path);
  QStringList list;
  if (!file.open(QIODevice::ReadOnly)) {
    Messages().Show(
        MessageKind::Error, kCaption,
        QStringLiteral("Die Datei ") + path + QStringLiteral(" kann nicht gelesen werden."));
  } else {
    editor::TImportArticle bracket;
    bracket.item.kind = u'M';
    // Opens the parts list with code 1 before the first article; code 3 closes it after the loop.
    // A break on an error or on noToAll leaves only the loop, so an opened list is closed in these
    // cases as well.
    if (partsMode && OnImportPosition) OnImportPosition(1, bracket);
    for (const QString& raw : SplitLines(importcore::DecodeLine(file.readAll()))) {
      if (Counters.noToAll) break;
      QString error;
      const std::optional<TUglArticle> a = ParseUglLine(raw, mode, &error);
      if (!error.isEmpty()) {
        Messages().Show(MessageKind::Error, kCaption, error);
        break;
      }
      // Neither an article nor an error: the line holds nothing to take over and is passed by.
      if (!a) continue;
      if (ugl) ++read;
      // The marked number is used for the lookup, the hand-over and the report alike, so the three
      // agree.
      const QString number = MarkedNumber(marker, a->number);
      bool found = false;
      if (haveMat && !number.isEmpty()) {
        mat.Clear();
        mat.SetIndexNumber(0);
        mat.SetFieldValue("M_Konto", number.toStdString());
        found = mat.GetEqual() == 0;
      }
      // Without the option an unknown article is only noted in the report; with it the article
      // goes on with the texts from the file.
      if (!found && !foreign) {
        report << QStringLiteral("- Artikel nicht in den Stammdaten vorhanden: ") + number;
        ++notInMaster;
        continue;
      }
      editor::TImportArticle article;
      editor::TTakeOverItem& item = article.item;
      item.kind = u'M';
      item.account = number;
      item.quantity = a->quantity;
      item.net = UglUnitPrice(*a);
      item.ownTexts = true;
      article.posNr = a->reference;
      QString note;
      // The file's texts replace those of a known article only for UGL, with the short text option
      // on and at least one text filled. A known article with two empty texts keeps the wording of
      // the master data, and UGS does not change a known article's texts.
      const bool uglTexts = ugl && shortTexts && (!a->text1.isEmpty() || !a->text2.isEmpty());
      if (!found || uglTexts) {
        item.text = a->text1;
        item.text2 = a->text2;
        if (found) note = QStringLiteral(", UGL-Kurztext übernommen");
      } else {
        // Reads from the record GetEqual has just found, so nothing may move the view between the
        // lookup and these lines.
        item.text = projects::fields::Trimmed(mat, "Bezeichn");
        item.text2 = projects::fields::Trimmed(mat, "Bez2");
      }
      list << LeftPad(a->reference, 12) + u' ' + LeftPad(number, 12) + u' ' +
                  RightNumber(a->quantity, 3, 10) + u' ' + QString(7, u' ') + u' ' +
                  LeftPad(item.text, 42) + u' ' + RightNumber(item.net, 2, 10) + u' ' +
                  RightNumber(0, 2, 10);
      memo_->setPlainText(list.join(u'\n'));
      Counters.inserted = false;
      // For positions it is set to true before each call; in parts mode it keeps what the
      // receiving side set last.
      if (!partsMode) Counters.positionFound = true;
      if (OnImportPosition) OnImportPosition(partsMode ? 2 : 0, article);
      const bool accepted = Counters.inserted;
      const QString quantity = QStringLiteral(", Menge: ") + Amount(a->quantity, 3);
      const QString price = QStringLiteral(", Material: ") + Amount(item.net, 2);
      if (found) {
        if (!accepted) {
          report << QStringLiteral("- Artikel nicht gefunden: ") + number + quantity + note;
        } else {
          ++taken;
          if (!ugl)
            report << QStringLiteral("- Artikel ok: ") + number + quantity + note;
          else if (Counters.positionFound)
            report << QStringLiteral("- Artikel ok: ") + number + quantity + price + note;
          else
            report << QString();
        }
      } else if (!accepted) {
        report << QStringLiteral("Artikel nicht gefunden: ") + number +
                      QStringLiteral(", Position nicht gefunden: ") + a->reference +
                      QStringLiteral(", keine Übernahme");
      } else if (!ugl) {
        ++taken;
        report << QStringLiteral("- Artikel ok: ") + number + quantity;
      } else if (Counters.positionFound) {
        // An unknown UGL article counts as taken only if it was inserted and its position was
        // found.
        ++taken;
        report << QStringLiteral("Artikel nicht gefunden: ") + number +
                      QStringLiteral(" Kurztext übern., Menge: ") + Amount(a->quantity, 3) + price;
      } else {
        report << QStringLiteral(" Position nicht gefunden: ") + a->reference;
      }
      QCoreApplication::processEvents();
    }
    file.close();
    if (partsMode) {
      if (OnImportPosition) OnImportPosition(3, bracket);
      // Joined with the earlier value, so a run that takes nothing does not undo the change noted
      // by a run before it.
      PartsChanged = PartsChanged || taken > 0;
    }
  }
  if (haveMat) mat.Close();
  if (foreign) {
    report << word + QStringLiteral("-Import beendet, es wurde(n) ") + QString::number(taken) +
                  QStringLiteral(" von ") + QString::number(read) +
                  QStringLiteral(" Artikel übernommen.");
    report << QString::number(notInMaster) +
                  QStringLiteral(" Artikel nicht in den Stammdaten vorhanden");
  }
  WriteUglReport(report);
}

void TPosImpForm::WriteUglReport(const QStringList& lines) {
  TInfo& info = Hint();
  info.InfoBox->clear();
  for (const QString& line : lines) info.InfoBox->append(line);
  // Set before show, because a change of modality has no effect on a window already visible. show
  // returns at once, and the form takes no input until the report is closed.
  info.setWindowModality(Qt::WindowModal);
  info.show();
  info.raise();
}

// ---- The partner catalogue

void TPosImpForm::ChoosePartnerFile() {
  memo_->clear();
  const QString path = OpenFile(QStringLiteral("XML Übernahmedatei wählen!"), presetFolder_,
                                QStringLiteral("XML - Datei|*.XML|Alle Dateien|*.*"));
  if (path.isEmpty()) return;
  source_->setText(QDir::toNativeSeparators(path));
  // Set before the read, so if that fails TakeOver works on the emptied catalogue and not on
  // records read earlier.
  partnerMode_ = true;
  ReadPartnerFile();
}

void TPosImpForm::ReadPartnerFile() {
  // Emptied first, so a file that is missing does not leave the positions of the last one ready to
  // be taken over.
  catalogue_ = TPartnerCatalogue();
  const QString path = source_->text().trimmed();
  QFile file(path);
  if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
    ShowError(QStringLiteral("Datei: ") + path + QStringLiteral(" nicht gefunden!"));
    return;
  }
  SetCaptionFromSource();
  catalogue_ = ReadPartnerCatalogue(file.readAll());
  memo_->clear();
  if (!catalogue_.Ok()) {
    // A file that cannot be read hands nothing on.
    const QString error = catalogue_.error;
    catalogue_ = TPartnerCatalogue();
    ShowError(QStringLiteral("Die XML-Datei ") + path +
              QStringLiteral(" kann nicht gelesen werden: ") + error);
    return;
  }
  QStringList lines;
  for (const TPartnerPosition& p : catalogue_.positions)
    lines << QStringLiteral("S  ") + LeftPad(p.artikel, 15) + QStringLiteral("  ") +
                 RightNumber(p.menge, 2, 10) + QStringLiteral("  ") + LeftPad(p.mengeneinheit, 6) +
                 QStringLiteral("  ") + LeftPad(p.bez1, 40) + QStringLiteral("  ") +
                 RightNumber(0, 2, 10) + QStringLiteral("  ") + RightNumber(p.vkPreis, 2, 10);
  memo_->setPlainText(lines.join(u'\n'));
}

// Hands on each position followed by its parts list, which is opened and closed even if it has no
// parts. Two positions, the first with two parts, give the codes 0, 1, 2, 2, 3 and then 0, 1, 3.
// Without a callback only the progress moves.
void TPosImpForm::TakeOverPartner() {
  SetBusy(true);
  progress_->setRange(0, int(catalogue_.positions.size()));
  // Hides the dialog's done() inside this method; closing goes through accept.
  int done = 0;
  for (const TPartnerPosition& p : catalogue_.positions) {
    editor::TImportArticle position;
    position.item.kind = u'I';
    position.item.account = p.artikel;
    position.item.unit = p.mengeneinheit;
    position.item.text = p.bez1;
    position.item.text2 = p.bez2;
    position.item.longText = p.rtf;
    position.item.quantity = p.menge;
    position.item.price = p.vkPreis;
    position.item.time = p.baustellenzeit;
    if (OnImportPosition) {
      OnImportPosition(0, position);
      editor::TImportArticle bracket;
      bracket.item.kind = u'I';
      OnImportPosition(1, bracket);
      for (const TPartnerItem& i : catalogue_.items) {
        // Parts belong to the position with the same ai. The whole item list is searched for each
        // position, so parts need not stand next to their position and keep the list's order.
        if (i.ai != p.ai) continue;
        editor::TImportArticle part;
        part.item.kind = u'I';
        part.item.ownTexts = true;
        part.item.account = i.artikelnummer;
        part.item.unit = i.mengeneinheit;
        part.item.text = i.bez1;
        part.item.text2 = i.bez2;
        part.item.quantity = i.menge;
        part.item.net = i.preis;
        OnImportPosition(2, part);
        PartsChanged = true;
      }
      OnImportPosition(3, bracket);
    }
    progress_->setValue(++done);
    QCoreApplication::processEvents();
  }
  SetBusy(false);
  Messages().Show(MessageKind::Information, kCaption, kTakenOver);
  accept();
}

// ---- Function menu, panels and the connection editor

void TPosImpForm::ShowFunctionMenu(const QPoint& at) {
  // Opening the menu ends partner mode; a partner preset chosen from it turns the mode on again in
  // ApplyPreset.
  partnerMode_ = false;
  QMenu menu(this);
  menu.setObjectName(QStringLiteral("FunktionsMenue"));
  menu.setToolTipsVisible(true);
  menu.addAction(QStringLiteral("Importeinstellungen"))->setEnabled(false);
  menu.addSeparator();
  QAction* settings = menu.addAction(QStringLiteral("Einstellung"));
  settings->setToolTip(QStringLiteral("Einstellung erstellen & ändern"));
  connect(settings, &QAction::triggered, this, [this] { ShowSettings(); });
  const QDir dir(presetFolder_);
  int n = 0;
  for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
    if (!name.endsWith(QLatin1String(".PIM"), Qt::CaseInsensitive)) continue;
    // Shows the first 14 presets by name; the 15th ends the loop. Files with other endings are
    // passed by above and do not count.
    if (++n > 14) break;
    QAction* preset = menu.addAction(name);
    preset->setToolTip(QStringLiteral("Vordefinierte Einstellung."));
    const QString path = dir.filePath(name);
    // path is captured by value, as it ends with this turn of the loop while the action runs
    // later, inside exec.
    connect(preset, &QAction::triggered, this, [this, path] { PresetChosen(path); });
  }
  menu.addSeparator();
  QAction* quit = menu.addAction(QStringLiteral("Beenden"));
  connect(quit, &QAction::triggered, this, [this] {
    memo_->clear();
    reject();
  });
  menu.exec(at);
}

void TPosImpForm::ShowSettings() {
  // A second call while the panel is open would store the size of the settings panel as
  // transferSize_.
  if (!settingsPanel_->isHidden()) return;
  transferSize_ = size();
  transferPanel_->hide();
  settingsPanel_->show();
  // The smaller minimum has to come before resize, or the transfer panel's minimum width of 690
  // would hold the window wider than the settings need.
  setMinimumSize(470, 340);
  resize(std::max(470, settingsPanel_->sizeHint().width()),
         std::max(340, settingsPanel_->sizeHint().height()));
  if (QScreen* screen = this->screen()) {
    const QRect area = screen->availableGeometry();
    QPoint p = pos();
    // Keeps the larger panel on the screen. With an area from 0 to 1919 and a width of 760, an x
    // of 1400 becomes min(1400, 1159) = 1159. The max is applied last, so a window wider than the
    // screen starts at its left edge.
    p.setX(std::max(area.left(), std::min(p.x(), area.right() - width())));
    p.setY(std::max(area.top(), std::min(p.y(), area.bottom() - height())));
    move(p);
  }
}

void TPosImpForm::ShowTransfer() {
  // Makes the call harmless while the transfer panel is showing, so showEvent, done and
  // PresetChosen call it without asking which panel is open.
  if (settingsPanel_->isHidden()) return;
  settingsPanel_->hide();
  transferPanel_->show();
  setMinimumSize(690, 250);
  if (transferSize_.isValid()) resize(transferSize_);
}

void TPosImpForm::AssignClick() {
  QStringList parts;
  // Collects the selected columns in list order, whatever the order in which they were clicked.
  for (int i = 0; i < from_->count(); ++i)
    if (from_->item(i)->isSelected()) parts << from_->item(i)->text();
  QListWidgetItem* target = to_->currentItem();
  if (parts.isEmpty() || !target) return;
  pendingConnection_ = dataimp::BuildConnection(parts, target->text());
  // The connection waits in pendingConnection_ until ConstantOkClick fills in the value or
  // ConstantCancelClick drops it; a new assignment before that replaces it.
  if (dataimp::NeedsConstant(pendingConnection_)) {
    constant_->clear();
    constantPanel_->show();
    constant_->setFocus();
    return;
  }
  connections_->addItem(pendingConnection_);
  pendingConnection_.clear();
}

void TPosImpForm::ConstantOkClick() {
  // OK without a waiting connection adds nothing and just closes the panel.
  if (!pendingConnection_.isEmpty())
    connections_->addItem(dataimp::FillConstant(pendingConnection_, constant_->text()));
  pendingConnection_.clear();
  constantPanel_->hide();
}

void TPosImpForm::ConstantCancelClick() {
  pendingConnection_.clear();
  constantPanel_->hide();
}

void TPosImpForm::DeleteConnectionClick() {
  // takeItem gives the item out of the list's ownership, so it must be deleted here. Without a
  // current row, -1, it returns null, and deleting null does nothing.
  delete connections_->takeItem(connections_->currentRow());
}

}  // namespace posimp
