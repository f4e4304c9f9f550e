/*
 * Leads the user through the take-over of directory entries into the address file, as a dialog of
 * five stacked pages driven by the Next, Back, Settings and Abort buttons. The constructor fits
 * the entries and opens the database; from the type page on, ProcessNext walks the list and stops
 * whenever the merge page or the number page needs an answer. The rules in rules_ search and
 * write, working on the same list and on the views of the data module opened here. The end is
 * signalled through rules_.Ende and rules_.Ergebnis, and CloseWhenDecided turns the result into
 * closing the dialog once a button's handler has returned.
 */
#include "phoneplugin/forms/Oberflaeche.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "BTRVTables.h"
#include "MessageService.h"
#include "SchemaTables.h"
#include "WinPath.h"
#include "common/core/DMGlobal.h"
#include "phoneplugin/core/Assistent.h"
#include "phoneplugin/core/Uebergabe.h"
#include "phoneplugin/core/Verzeichnis.h"

namespace phoneplugin {

namespace {

const QString kCaption = QStringLiteral("KlickTel 2 Werkora - Adressübernahme");
const QString kPfadFehlt = QStringLiteral("Bitte geben Sie den Werkora Pfad an!");
const QString kDatenbankFehlt = QStringLiteral(
    "ACHTUNG : Datenbank konnte nicht geladen werden!\n\tBitte korrigieren Sie die Pfadangaben!");
// These three arrays run in the order of TAdressArt, and the same index is the row of the type box
// and the value of rules_.Art. Index 1, for example, is view "KRE", file number 4 and the text
// "Kreditor". A change of order has to be made in all of them.
const char* const kViews[3] = {"DEB", "KRE", "PER"};
constexpr int kViewNumbers[3] = {3, 4, 5};
const char* const kTypen[3] = {"Debitor", "Kreditor", "Personal"};

// The length limit holds for setText as well as for typing, so a longer text put in by the program
// is cut too, and ConfirmNumber would read back the cut text.
QLineEdit* Edit(const char* name, int maxLength, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setMaxLength(maxLength);
  return edit;
}

QLabel* Label(const QString& text, QWidget* parent, const char* name = nullptr) {
  auto* label = new QLabel(text, parent);
  if (name) label->setObjectName(QString::fromLatin1(name));
  return label;
}

QPushButton* Button(const QString& text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  // Push buttons in a QDialog are auto-default unless told otherwise; Enter in an edit would then
  // press one of them.
  button->setAutoDefault(false);
  return button;
}

bool Blank(const QString& s) {
  return s.trimmed().isEmpty();
}

// An empty path stays empty, because a lone slash would name the root folder. "C:\Werkora" becomes
// "C:\Werkora/", while a path ending in either kind of slash is left as it is.
QString WithSlash(QString path) {
  path = path.trimmed();
  if (!path.isEmpty() && !path.endsWith(u'/') && !path.endsWith(u'\\')) path += u'/';
  return path;
}

}  // namespace

// rules_ keeps references to list_ and messages_, so both have to live as long as it does.
// messages_ is chosen from services_, which therefore has to be initialised before it.
TForm_Haupt::TForm_Haupt(std::vector<TDaten> entries, TWizardServices services, QWidget* owner)
    : QDialog(owner),
      services_(std::move(services)),
      messages_(services_.Messages ? *services_.Messages : CurrentMessageService()),
      list_(std::move(entries)),
      rules_(list_, messages_, [this](int art) -> TBTRVTable* {
        // Looked up on every call, because OpenDatabase replaces dm_ when another folder is
        // chosen. The rules get nullptr while there is no data module.
        if (!dm_ || art < 0 || art > 2) return nullptr;
        return dm_->View(kViews[art]);
      }) {
  setObjectName(QStringLiteral("Form_Haupt"));
  setWindowTitle(kCaption);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  BuildPages();
  rules_.ShowNumberPage = [this] { ShowPage(kArt); };
  // The staff view shows one group only, so taken staff numbers are looked up in a view of their
  // own. For the other kinds, and when that view could not be set up, nullptr sends the rules to
  // the kind's own view.
  rules_.NumberView = [this](int art) -> TBTRVTable* {
    return art == kPersonal ? staffNumbers_.get() : nullptr;
  };

  // FormCreate.
  returnPage_ = -1;
  rules_.Art = typ_->currentIndex();
  wahlMan_->setChecked(true);
  // setChecked does not emit clicked, so the handler is called by hand to set rules_.Automatik and
  // to disable the edits for start and step.
  Wahl_manClick(wahlMan_);

  // This may already question the user and end the wizard, which is why the empty list is reported
  // only while Ende is not set.
  rules_.FitEntries();
  if (list_.empty() && !rules_.Ende) {
    ShowText(QStringLiteral("Fehler : Liste konnte nicht eingelesen werden!"));
    rules_.Ende = true;
    rules_.Ergebnis = TUebernahmeRegeln::TErgebnis::Cancel;
  }
  // A wizard that will not show neither looks for the suite nor connects to it.
  if (rules_.Ende) return;

  pfad_->setText(ReadProgPfad(services_.HostDir));
  if (!CheckProgramFolder()) {
    pfad_->setText(kPfadFehlt);
    ShowPage(kPfad);
    // Set after ShowPage, which overwrites returnPage_ at its start. Once ConfirmPath succeeds,
    // the wizard goes on to the info page.
    returnPage_ = kInfo;
    ShowText(kPfadFehlt);
    return;
  }
  if (OpenDatabase(pfad_->text())) {
    ShowPage(kInfo);
  } else {
    ShowText(kDatenbankFehlt);
    ShowPage(kPfad);
    // The folder itself was found here, so the check inside ShowPage has just hidden both
    // warnings; they are switched on again because the database did not open.
    achtung1_->setVisible(true);
    achtung2_->setVisible(true);
    returnPage_ = kInfo;
  }
}

TForm_Haupt::~TForm_Haupt() {
  // FormDestroy: the folder chosen is the one offered next time.
  const QString pfad = pfad_->text();
  // The path edit may hold the request to enter a path instead of a folder. Testing for an
  // existing directory keeps that text from being stored.
  if (!Blank(pfad) && QFileInfo(pfad.trimmed()).isDir()) WriteProgPfad(services_.HostDir, pfad);
  CloseViews();
}

int TForm_Haupt::Page() const {
  return pages_->currentIndex();
}

void TForm_Haupt::done(int result) {
  // accept, reject and the close box all pass through here, so the views are closed whichever way
  // the user leaves. The destructor closes them again for a dialog that was destroyed without
  // being finished.
  CloseViews();  // FormClose
  QDialog::done(result);
}

// --- pages ---------------------------------------------------------------------------------

void TForm_Haupt::BuildPages() {
  auto* layout = new QVBoxLayout(this);
  // The dialog follows the size its pages ask for and cannot be resized by the user.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  pages_ = new QStackedWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl"));
  // The order of these calls gives each page its index in the stack. It has to match the page
  // constants, because ShowPage hands them to setCurrentIndex and the button handlers compare them
  // with currentIndex.
  pages_->addWidget(InfoPage());
  pages_->addWidget(ArtPage());
  pages_->addWidget(IdPage());
  pages_->addWidget(EditPage());
  pages_->addWidget(PfadPage());
  layout->addWidget(pages_);

  auto* control = new QWidget(this);
  control->setObjectName(QStringLiteral("Control"));
  auto* row = new QHBoxLayout(control);
  row->setContentsMargins(0, 0, 0, 0);
  back_ = Button(QStringLiteral("Zurück"), "Btn_Back", control);
  next_ = Button(QStringLiteral("Weiter"), "Btn_Next", control);
  settings_ = Button(QStringLiteral("Einstellungen"), "Btn_settings", control);
  abort_ = Button(QStringLiteral("Abbrechen"), "Btn_Abort", control);
  row->addWidget(settings_);
  row->addStretch();
  row->addWidget(back_);
  row->addWidget(next_);
  row->addWidget(abort_);
  layout->addWidget(control);

  // Handlers only record the decision; the dialog is closed after they have returned, so none of
  // them goes on working in a dialog that is already finished.
  connect(next_, &QPushButton::clicked, this, [this] {
    Btn_NextClick();
    CloseWhenDecided();
  });
  connect(back_, &QPushButton::clicked, this, [this] {
    Btn_BackClick();
    CloseWhenDecided();
  });
  // Opening the path page decides nothing, so no check for the end follows.
  connect(settings_, &QPushButton::clicked, this, [this] { Btn_settingsClick(); });
  connect(abort_, &QPushButton::clicked, this, [this] {
    Btn_AbortClick();
    CloseWhenDecided();
  });
}

QWidget* TForm_Haupt::InfoPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("Tab_Info"));
  auto* layout = new QVBoxLayout(page);
  auto* art = new QGroupBox(QStringLiteral(" Art des Exports "), page);
  auto* artLayout = new QVBoxLayout(art);
  wahlErweit_ = new QRadioButton(QStringLiteral("Vervollständigung von Werkora-Daten"), art);
  wahlErweit_->setObjectName(QStringLiteral("Wahl_erweit"));
  // Enabled by ShowPage when the info page finds a valid information file.
  wahlErweit_->setEnabled(false);
  wahlNeu_ = new QRadioButton(QStringLiteral("Neuanlegen von Werkora-Daten"), art);
  wahlNeu_->setObjectName(QStringLiteral("Wahl_neu"));
  // The buttons follow Wahl_neuClick, not each other.
  wahlErweit_->setAutoExclusive(false);
  wahlNeu_->setAutoExclusive(false);
  wahlNeu_->setChecked(true);
  artLayout->addWidget(wahlErweit_);
  artLayout->addWidget(wahlNeu_);
  // clicked is emitted for the user's clicks but not for setChecked, so the handler can set both
  // buttons without calling itself.
  connect(wahlErweit_, &QRadioButton::clicked, this, [this] { Wahl_neuClick(wahlErweit_); });
  connect(wahlNeu_, &QRadioButton::clicked, this, [this] { Wahl_neuClick(wahlNeu_); });
  auto* info = new QGroupBox(QStringLiteral(" Info "), page);
  auto* infoLayout = new QVBoxLayout(info);
  infoText_ =
      Label(QStringLiteral("Sie haben soeben den Export von Kontakten zu Werkora aktiviert.\n"
                           "Die von Ihnen ausgewählten Kontakte könnten teilweise kombiniert\n"
                           "worden sein, wenn es sich um ein und die selbe Person handelt.\n\n"
                           "Wenn Sie einen Datensatz aus Werkora erweitern\n"
                           "wollen werden alle Datensätze zu einem Kontakt\n"
                           "zusammengefügt und die Daten automatisch ergänzt."),
            info, "InfoText");
  infoLayout->addWidget(infoText_);
  layout->addWidget(art);
  layout->addWidget(info);
  layout->addStretch();
  return page;
}

QWidget* TForm_Haupt::ArtPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("Tab_Art"));
  auto* layout = new QVBoxLayout(page);
  auto* art = new QGroupBox(QStringLiteral(" Art der Datensätze "), page);
  auto* artLayout = new QVBoxLayout(art);
  artLayout->addWidget(Label(QStringLiteral("Bitte den Typen des Kontakts wählen!"), art));
  typ_ = new QComboBox(art);
  typ_->setObjectName(QStringLiteral("Typ"));
  // The row number becomes the kind, so the entries must stay in the order of kTypen.
  for (const char* typ : kTypen) typ_->addItem(QString::fromLatin1(typ));
  artLayout->addWidget(typ_);
  // Connected after the box is filled: the first addItem already changes the current index from -1
  // to 0, and TypChange uses startwert_, which is created further down.
  connect(typ_, &QComboBox::currentIndexChanged, this, &TForm_Haupt::TypChange);

  auto* id = new QGroupBox(QStringLiteral(" ID der Datensätze "), page);
  auto* grid = new QGridLayout(id);
  grid->addWidget(Label(QStringLiteral("Vergabe der ID´s"), id), 0, 0, 1, 2);
  wahlMan_ = new QRadioButton(QStringLiteral("Manuelle vergabe"), id);
  wahlMan_->setObjectName(QStringLiteral("Wahl_man"));
  wahlAuto_ = new QRadioButton(QStringLiteral("Automatische vergabe"), id);
  wahlAuto_->setObjectName(QStringLiteral("Wahl_auto"));
  // Switched by Wahl_manClick instead of by Qt, as on the info page.
  wahlMan_->setAutoExclusive(false);
  wahlAuto_->setAutoExclusive(false);
  connect(wahlMan_, &QRadioButton::clicked, this, [this] { Wahl_manClick(wahlMan_); });
  connect(wahlAuto_, &QRadioButton::clicked, this, [this] { Wahl_manClick(wahlAuto_); });
  grid->addWidget(wahlMan_, 1, 0, 1, 2);
  grid->addWidget(wahlAuto_, 2, 0, 1, 2);
  startLabel_ = Label(QStringLiteral("Startwert :"), id);
  schrittLabel_ = Label(QStringLiteral("Zählschritte :"), id);
  startwert_ = Edit("Startwert", 5, id);
  startwert_->setText(QStringLiteral("10000"));
  schrittwert_ = Edit("Schrittwert", 5, id);
  schrittwert_->setText(QStringLiteral("1"));
  grid->addWidget(startLabel_, 3, 0);
  grid->addWidget(startwert_, 3, 1);
  grid->addWidget(schrittLabel_, 4, 0);
  grid->addWidget(schrittwert_, 4, 1);
  // textEdited reports typing but not setText, so a start value put in by TypChange raises no
  // message.
  for (QLineEdit* edit : {startwert_, schrittwert_})
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { StartwertKeyUp(edit); });
  layout->addWidget(art);
  layout->addWidget(id);
  layout->addStretch();
  return page;
}

QWidget* TForm_Haupt::IdPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("Tab_ID"));
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(Label(QStringLiteral("Manuelle Vergabe der ID´s"), page));
  labelDatensatz_ = Label(QString(), page, "Label_Datensatz");
  labelChanged_ = Label(QStringLiteral("Dieser Datensatz wurde bereits automatisch verändert!"),
                        page, "Label_changed");
  labelChanged_->setStyleSheet(QStringLiteral("color: red"));
  labelChanged_->setVisible(false);
  labelTyp_ = Label(QString(), page, "Label_Typ");
  layout->addWidget(labelDatensatz_);
  layout->addWidget(labelChanged_);
  auto* idRow = new QHBoxLayout;
  idRow->addWidget(labelTyp_);
  idRow->addStretch();
  idRow->addWidget(Label(QStringLiteral("ID :"), page));
  editId_ = Edit("Edit_ID", 5, page);
  idRow->addWidget(editId_);
  // Fills the ID edit with a proposal; nothing is written until the user presses Next.
  auto* nextId = Button(QStringLiteral("ID"), "Btn_nextID", page);
  nextId->setToolTip(QStringLiteral("Nächst mögliche ID bestimmen!"));
  idRow->addWidget(nextId);
  layout->addLayout(idRow);
  connect(editId_, &QLineEdit::textEdited, this, [this] { StartwertKeyUp(editId_); });
  connect(nextId, &QPushButton::clicked, this, &TForm_Haupt::Btn_nextIDClick);

  // The edits are created on the page and move into their group box here, which then owns them.
  const auto group = [&](const QString& title,
                         const std::vector<std::pair<QString, QLineEdit*>>& rows) {
    auto* box = new QGroupBox(title, page);
    auto* grid = new QGridLayout(box);
    for (size_t r = 0; r < rows.size(); ++r) {
      grid->addWidget(Label(rows[r].first, box), int(r), 0);
      rows[r].second->setParent(box);
      rows[r].second->setMinimumWidth(260);
      grid->addWidget(rows[r].second, int(r), 1);
    }
    layout->addWidget(box);
  };
  // ConfirmNumber copies the content of these edits back into the entry, so their limits also
  // bound what is written from this page.
  editN1_ = Edit("Edit_N1", 30, page);
  editN2_ = Edit("Edit_N2", 30, page);
  editN3_ = Edit("Edit_N3", 30, page);
  editN4_ = Edit("Edit_N4", 30, page);
  editStrasse_ = Edit("Edit_Strasse", 30, page);
  editPlzOrt_ = Edit("Edit_PLZ_Ort", 30, page);
  editTel_ = Edit("Edit_Tel", 20, page);
  editFax_ = Edit("Edit_Fax", 20, page);
  editHandy_ = Edit("Edit_Handy", 20, page);
  editEmail_ = Edit("Edit_email", 30, page);
  editUrl_ = Edit("Edit_url", 30, page);
  group(QStringLiteral(" Beschreibung "), {{QStringLiteral("Name 1"), editN1_},
                                           {QStringLiteral("Name 2"), editN2_},
                                           {QStringLiteral("Name 3"), editN3_},
                                           {QStringLiteral("Name 4"), editN4_}});
  group(QStringLiteral(" Adresse "),
        {{QStringLiteral("Straße"), editStrasse_}, {QStringLiteral("PLZ / Ort"), editPlzOrt_}});
  group(QStringLiteral(" Kontakt "), {{QStringLiteral("Telefon"), editTel_},
                                      {QStringLiteral("Telefax"), editFax_},
                                      {QStringLiteral("Mobiltelefon"), editHandy_},
                                      {QStringLiteral("E-Mail"), editEmail_},
                                      {QStringLiteral("Homepage"), editUrl_}});
  layout->addStretch();
  return page;
}

QWidget* TForm_Haupt::EditPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("Tab_Edit"));
  auto* layout = new QVBoxLayout(page);
  labelTitel_ = Label(QStringLiteral("Es wurde eine ähnlicher Datensatz gefunden!\n"
                                     "Welche Felder sollen überschrieben werden?"),
                      page, "Label_Titel");
  layout->addWidget(labelTitel_);
  auto* idRow = new QHBoxLayout;
  idRow->addWidget(Label(QStringLiteral("ID"), page));
  labelWrId_ = Label(QString(), page, "Label_WR_ID");
  idRow->addWidget(labelWrId_);
  idRow->addStretch();
  layout->addLayout(idRow);
  // Column 0 carries the check mark, the others the label, the entry's value and the stored value.
  // ShowMergePage fills the rows and MergeDecision reads the check marks back.
  listView_ = new QTableWidget(0, 4, page);
  listView_->setObjectName(QStringLiteral("ListView1"));
  listView_->setHorizontalHeaderLabels(
      {QString(), QStringLiteral("Feld"), QStringLiteral("KlickTel"), QStringLiteral("Werkora")});
  listView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  listView_->setSelectionBehavior(QAbstractItemView::SelectRows);
  listView_->setShowGrid(true);
  listView_->verticalHeader()->hide();
  const int widths[] = {22, 75, 200, 200};
  for (int c = 0; c < 4; ++c) listView_->setColumnWidth(c, widths[c]);
  listView_->horizontalHeader()->setStretchLastSection(true);
  listView_->setMinimumSize(22 + 75 + 200 + 200 + 24, 300);
  layout->addWidget(listView_);
  auto* choices = new QHBoxLayout;
  checkAll_ = new QCheckBox(QStringLiteral("Alle"), page);
  checkAll_->setObjectName(QStringLiteral("Check_all"));
  connect(checkAll_, &QCheckBox::clicked, this, &TForm_Haupt::Check_allClick);
  choices->addWidget(checkAll_);
  choices->addStretch();
  wahlChoose_ = new QRadioButton(QStringLiteral("Zusammenfassen"), page);
  wahlChoose_->setObjectName(QStringLiteral("Wahl_choose"));
  wahlNeu2_ = new QRadioButton(QStringLiteral("Neuanlegen"), page);
  wahlNeu2_->setObjectName(QStringLiteral("Wahl_neu2"));
  wahlIgnore_ = new QRadioButton(QStringLiteral("Überspringen"), page);
  wahlIgnore_->setObjectName(QStringLiteral("Wahl_ignore"));
  wahlChoose_->setChecked(true);
  // Unlike the pairs on the other pages these buttons keep Qt's automatic exclusion, which works
  // because they share one parent. toggled fires for the button going off as well as for the one
  // going on; the handler merely derives its result from wahlChoose_, so the second call changes
  // nothing.
  for (QRadioButton* r : {wahlChoose_, wahlNeu2_, wahlIgnore_}) {
    choices->addWidget(r);
    connect(r, &QRadioButton::toggled, this, &TForm_Haupt::Wahl_neu2Click);
  }
  layout->addLayout(choices);
  return page;
}

QWidget* TForm_Haupt::PfadPage() {
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("Tab_Pfad"));
  auto* layout = new QVBoxLayout(page);
  auto* box = new QGroupBox(QStringLiteral(" Werkora - Pfad "), page);
  auto* boxLayout = new QVBoxLayout(box);
  labelPathText_ = Label(QStringLiteral("Bitte wählen Sie den Werkora - Programm - Pfad aus,\n"
                                        "in den die Datenübertragen werden sollen!"),
                         box, "Label_PathText");
  boxLayout->addWidget(labelPathText_);
  auto* row = new QHBoxLayout;
  pfad_ = Edit("Pfad", 32767, box);
  // The text is set before textChanged is connected, since the check it starts uses the two
  // warning labels created below.
  pfad_->setText(QStringLiteral("C:\\Programme\\Werkora\\"));
  pfad_->setMinimumWidth(380);
  auto* hole = Button(QStringLiteral("..."), "HolePfad", box);
  row->addWidget(pfad_);
  row->addWidget(hole);
  boxLayout->addLayout(row);
  achtung1_ = Label(QStringLiteral("!!! Fehler !!!\nWerkora konnte in dem angegeben\n"
                                   "Pfad nicht gefunden werden !!!"),
                    box, "Achtung1");
  achtung2_ = Label(QStringLiteral("Der Datenexport kann ohne den korrekten\n"
                                   "Pfad nicht durchgeführt werden!\n"),
                    box, "Achtung2");
  for (QLabel* l : {achtung1_, achtung2_}) {
    l->setStyleSheet(QStringLiteral("color: red"));
    l->setVisible(false);
    boxLayout->addWidget(l);
  }
  layout->addWidget(box);
  layout->addStretch();
  // Every change of the path, typed or set by the program, shows or hides the warnings at once.
  connect(pfad_, &QLineEdit::textChanged, this, [this] { CheckProgramFolder(); });
  connect(hole, &QPushButton::clicked, this, &TForm_Haupt::HolePfadClick);
  return page;
}

// Remembers the page being left, switches all buttons except Abort off and lets the page shown
// enable those it needs. Because returnPage_ is overwritten here, a caller that wants another way
// back has to set it afterwards.
void TForm_Haupt::ShowPage(int index) {
  returnPage_ = pages_->currentIndex();
  settings_->setEnabled(false);
  back_->setEnabled(false);
  back_->setText(QStringLiteral("Zurück"));
  next_->setEnabled(false);
  next_->setText(QStringLiteral("Weiter"));
  switch (index) {
    case kInfo: {
      // Back on the info page the walk through the list starts over; entries already done are
      // passed over by ProcessNext.
      index_ = 0;
      next_->setEnabled(true);
      settings_->setEnabled(true);
      // The page is switched before the information file is read, because reading it can bring up
      // a message.
      pages_->setCurrentIndex(kInfo);
      const bool valid = ReadInfoFile();
      // With a valid file the completion of a stored address is offered and chosen at once;
      // without one only the creation of new addresses remains. ReadInfoFile also leaves the
      // socket name for the hand-over.
      wahlErweit_->setEnabled(valid);
      wahlErweit_->setChecked(valid);
      wahlNeu_->setChecked(!valid);
      return;
    }
    case kArt:
      back_->setEnabled(returnPage_ != -1);
      next_->setEnabled(true);
      settings_->setEnabled(true);
      break;
    case kId: {
      back_->setEnabled(returnPage_ != -1);
      next_->setEnabled(true);
      next_->setText(QStringLiteral("Übernehmen"));
      const TArtBereich* range = ArtBereich(rules_.Art);
      if (!range) {
        ShowText(QStringLiteral("Fehler : Dem Datensatz wurde kein Typ zugeordnet!"));
        // The nested call shows the type page; the return keeps the number page from being put
        // over it.
        ShowPage(kArt);
        return;
      }
      if (index_ >= 0 && index_ < int(list_.size())) {
        const TDaten& d = list_[size_t(index_)];
        labelDatensatz_->setText(
            QStringLiteral("Datensatz %1 von %2").arg(index_ + 1).arg(list_.size()));
        // An entry without a number carries "-1" or nothing. toLongLong gives 0 for text it cannot
        // read, so in all these cases the edit is left empty.
        editId_->setText(d.ID.trimmed().toLongLong() > 0 ? d.ID.trimmed() : QString());
        labelTyp_->setText(QStringLiteral("Typ : ") + QString::fromLatin1(kTypen[rules_.Art]));
        labelChanged_->setVisible(d.Gekuerzt);
        editN1_->setText(d.Anrede);
        // Name and town are shown as joined lines, not as single fields. ConfirmNumber has to undo
        // this when it stores them.
        editN2_->setText(d.NameLine());
        editN3_->setText(d.Firma);
        editN4_->setText(d.Zusatz);
        editStrasse_->setText(d.Strasse);
        editPlzOrt_->setText(d.TownLine());
        editTel_->setText(d.Telefon);
        editFax_->setText(d.Telefax);
        editHandy_->setText(d.Handy);
        editEmail_->setText(d.EMail);
        editUrl_->setText(d.URL);
      } else {
        ShowText(QStringLiteral("Alle Datensätze bearbeitet!"));
      }
      break;
    }
    case kEdit:
      returnPage_ = kInfo;
      back_->setEnabled(true);
      next_->setEnabled(true);
      next_->setText(QStringLiteral("Übernehmen"));
      // Each match starts with nothing chosen in bulk and with merging selected, whatever was
      // picked for the match before.
      checkAll_->setChecked(false);
      wahlChoose_->setChecked(true);
      wahlChoose_->setFocus();
      // Enabled explicitly, because Wahl_neu2Click does not run when wahlChoose_ was checked
      // already.
      listView_->setEnabled(true);
      checkAll_->setEnabled(true);
      break;
    case kPfad:
      // The info page and the merge page are returned to as they were; from anywhere else the way
      // back leads to the type page.
      if (returnPage_ != kInfo && returnPage_ != kEdit) returnPage_ = kArt;
      back_->setEnabled(true);
      next_->setEnabled(true);
      // A path that leads nowhere is replaced by the stored one, and if that fails too, by the
      // request to enter a path.
      if (!CheckProgramFolder()) {
        pfad_->setText(ReadProgPfad(services_.HostDir));
        if (!CheckProgramFolder()) pfad_->setText(kPfadFehlt);
      }
      break;
    default:
      ShowText(QStringLiteral("Fehler : Reiter existiert nicht!"));
      return;
  }
  pages_->setCurrentIndex(index);
}

// --- the program folder and the database -----------------------------------------------------

bool TForm_Haupt::CheckProgramFolder() {
  // The qualified name picks the free function of the namespace; without it the method would call
  // itself.
  const bool found = phoneplugin::CheckProgramFolder(pfad_->text());
  achtung1_->setVisible(!found);
  achtung2_->setVisible(!found);
  return found;
}

// Closes the views but keeps the objects, so the wizard can call this from OpenDatabase, from done
// and from the destructor.
void TForm_Haupt::CloseViews() {
  if (staffNumbers_) staffNumbers_->Close();
  if (!dm_) return;
  for (const char* name : kViews) {
    // Each view has its own try block, so that one failing does not leave the following ones open.
    try {
      dm_->View(name)->Close();
    } catch (const std::exception&) {
      // A view that cannot be closed is released with the data module.
    }
  }
}

// Replaces the connection by one to the given folder. True is returned only when all three address
// views are active, so the rules can rely on each kind after a success.
bool TForm_Haupt::OpenDatabase(const QString& folder) {
  // Happens before the folder is checked: after a refused folder no view is open any more, and the
  // wizard needs a successful call before it can go on.
  CloseViews();
  // The numbers read belong to the old address file and would make free numbers of the new one
  // look taken.
  rules_.ForgetNumbers();
  if (!phoneplugin::CheckProgramFolder(folder)) return false;
  // A new connection on fresh values: nothing of an earlier folder's firm stays. The host's
  // current folder is left as it is; the root folder carries the choice.
  // The staff numbers' view leans on the data module's database: it goes first.
  staffNumbers_.reset();
  dm_.reset();
  // The old data module was built on values_, so they are renewed only after it is gone.
  values_ = libframe::TLibraryValues();
  libframe::TDataModule1 start(values_);
  // Set after TDataModule1 has been built on values_, so the chosen folder stands whatever that
  // constructor stored there.
  values_.RootDir = WithSlash(folder);
  try {
    dm_ = std::make_unique<libframe::TDM_Global>(values_, messages_, libframe::StandardLibrary(),
                                                 services_.SchemaDir);
    values_.FirmNo = QStringLiteral("1");
    dm_->ReadDDFDir(QString());
    dm_->ReadSettings();
    dm_->ReadPaths();
    for (int art = 0; art < 3; ++art) dm_->OpenDataFile(kViewNumbers[art], *dm_->View(kViews[art]));
    // A second view on the staff table, with its own filter, is built for the number test. It is
    // attempted only when the staff view itself is open.
    TBTRVTable& per = *dm_->View("PER");
    if (per.Active()) {
      const std::vector<TableSchema> schemas =
          LoadSchemaDirectory(services_.SchemaDir.toStdString());
      if (const TableSchema* schema = FindTableSchema(schemas, "PER_Table")) {
        staffNumbers_ = std::make_unique<TBTRVTable>();
        DefineTable(*schema, *staffNumbers_);
        staffNumbers_->SetDatabase(&dm_->DBWerkmain());
        // Taken from the opened staff view, so that both views name the same table.
        staffNumbers_->SetTableName(per.TableName());
        staffNumbers_->SetLockFlags(0);
        staffNumbers_->SetConvertStrings(TConvertStrings::csConvertOEM);
        // Limits this view to records whose KZ is 'P'; their numbers are the ones that count as
        // taken for staff.
        staffNumbers_->SetFilter("KZ = 'P'");
        staffNumbers_->SetFiltered(true);
        staffNumbers_->Open();
      }
    }
  } catch (const std::exception& e) {
    // The error is told but does not decide the result; that is left to the state of the views
    // below.
    messages_.Show(MessageKind::Error, kCaption,
                   QStringLiteral("Fehler beim Aufruf!\n") + QString::fromUtf8(e.what()));
  }
  // Empty when the constructor of the data module threw.
  if (!dm_) return false;
  for (const char* name : kViews) {
    if (!dm_->View(name)->Active()) return false;
  }
  return true;
}

// Looks for the file a running main program leaves in its folder and keeps the socket name from
// it. A missing or unreadable file is no error worth a message: the completion is then simply not
// offered.
bool TForm_Haupt::ReadInfoFile() {
  // Cleared first, so that every failure leaves no socket name of an earlier folder behind.
  // SendToAddressWindow sends nothing without one.
  socket_.clear();
  const QString path = FindExistingPath(WithSlash(pfad_->text()) + QStringLiteral("klicktel.tmp"));
  QFile file(path);
  if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return false;
  const std::optional<TInfoDatei> info = ParseInfoFile(file.readAll());
  if (!info) return false;
  // ParseInfoFile has already refused a time it cannot read. What is left to catch is an empty
  // socket name or "0", and this the user is told, since the main program has to write the file
  // again.
  if (!info->Zeit.isValid() || info->Socket.isEmpty() || info->Socket == u"0") {
    ShowText(
        QStringLiteral("Die Informationsdatei von Werkora ist ungültig!\n"
                       "Bitte wiederholen Sie den Vorgang in Werkora!"));
    return false;
  }
  socket_ = info->Socket;
  return true;
}

// --- numbering -----------------------------------------------------------------------------------

bool TForm_Haupt::ValidateNumbering() {
  // The text returned lists what is wrong; an empty one means that the numbering can be used.
  const QString errors = NumberingErrors(typ_->currentIndex(), wahlAuto_->isChecked(),
                                         startwert_->text(), schrittwert_->text());
  if (errors.isEmpty()) return true;
  ShowText(errors);
  return false;
}

// To be called after ValidateNumbering: toLongLong turns text that is no number into 0 without
// complaint.
void TForm_Haupt::TakeNumbering() {
  rules_.Art = typ_->currentIndex();
  rules_.Automatik = wahlAuto_->isChecked();
  rules_.Startwert = startwert_->text().trimmed().toLongLong();
  rules_.Schrittweite = schrittwert_->text().trimmed().toLongLong();
}

void TForm_Haupt::ShowRangeError() {
  // One row per kind, in the order of TAdressArt. The limits stand here as text, so a change of
  // the ranges behind ArtBereich has to be repeated here.
  static const char* const ranges[3][2] = {
      {"Debitoren dürfen nur ID´s zwischen", "10.000 und 69.999 haben!"},
      {"Kreditoren dürfen nur ID´s zwischen", "70.000 und 99.999 haben!"},
      {"Personal darf nur ID´s zwischen", "1 und 9.999 haben!"}};
  // Also guards the array: an index that is no kind would read past its three rows.
  if (!ArtBereich(rules_.Art)) return;
  ShowText(
      QStringLiteral("Die ID liegt nicht im zulässigen Bereich!\n%1\n%2")
          .arg(QString::fromUtf8(ranges[rules_.Art][0]), QString::fromUtf8(ranges[rules_.Art][1])));
}

// --- processing ----------------------------------------------------------------------------------

void TForm_Haupt::ProcessNext(bool advance) {
  // A loop rather than the steps calling each other: a long list taken over automatically would
  // otherwise nest a call per entry.
  for (;; advance = true) {
    // With advance false the walk begins at the current entry, with true at the next one. Every
    // further turn advances, including the one after a continue.
    if (rules_.Ende) return;
    if (advance) {
      ++index_;
      // Makes the next entry begin a search of its own instead of carrying on with that of its
      // predecessor.
      searchEnded_ = true;
    }
    if (index_ >= int(list_.size())) {
      // Reached with an empty rest of the list as well, for example when all entries were skipped.
      // The handler of the button then closes the dialog as accepted.
      ShowText(QStringLiteral("Es wurden alle Datensätze exportiert!"));
      rules_.Ende = true;
      rules_.Ergebnis = TUebernahmeRegeln::TErgebnis::Ok;
      return;
    }
    if (list_[size_t(index_)].Erledigt) continue;
    // A new search for this entry, or the one whose match was shown goes on.
    bool hit = searchEnded_ ? rules_.FindSimilarStart(index_) : rules_.FindSimilarStep(false);
    while (!hit && !rules_.SucheEnde) hit = rules_.FindSimilarStep(false);
    // Stays false while a match is on the merge page. When the user then chooses "Neuanlegen",
    // ProcessNext(false) resumes the search for the same entry. With two similar records stored,
    // the second is shown next, and the entry is created only after that one is turned down too.
    searchEnded_ = rules_.SucheEnde;
    // HandleSearchResult: a match waits for the user's choice on the merge page.
    if (rules_.Ende) return;
    if (!searchEnded_) {
      // The walk stops here and MergeDecision takes it up again.
      ShowMergePage(index_);
      return;
    }
    if (wahlMan_->isChecked()) {
      // False means that the number page is waiting for the user, or that the wizard has ended.
      // True means the entry is dealt with and the loop moves on.
      if (!ManualId(index_)) return;
    } else if (wahlAuto_->isChecked()) {
      if (!rules_.AutoAssign(index_)) return;
    } else {
      ShowText(QStringLiteral("Fehler!"));
      return;
    }
  }
}

// Brings the entry to the number page, or writes it at once when it already carries a free number.
// The loop runs at most twice: an entry with the number 12000 that turns out to be taken keeps
// "-1", and the second turn opens the page with an empty ID.
bool TForm_Haupt::ManualId(int index) {
  for (;;) {
    if (rules_.Ende) return false;
    if (index >= int(list_.size())) {
      ShowText(QStringLiteral("Alle Datensätze wurden Exportiert"));
      rules_.Ende = true;
      rules_.Ergebnis = TUebernahmeRegeln::TErgebnis::Ok;
      return false;
    }
    TDaten& d = list_[size_t(index)];
    // True lets ProcessNext move on to the next entry.
    if (d.Erledigt) return true;
    const qint64 id = d.ID.trimmed().toLongLong();
    if (id <= 0) {
      ShowPage(kId);
      return false;
    }
    // Its own number counts as taken while it stands in the list.
    d.ID = QStringLiteral("-1");
    if (rules_.IsIdFree(id)) {
      d.ID = QString::number(id);
      // Needed although the user is not asked: ShowPage fills the edits, and ConfirmNumber takes
      // the whole entry and its number from them.
      ShowPage(kId);
      return ConfirmNumber();
    }
  }
}

// Stores the page's texts in the entry, tests the number and hands the entry to the rules for
// writing. The texts are taken over first, so corrections survive a refused number. True tells the
// caller to go on to the next entry.
bool TForm_Haupt::ConfirmNumber() {
  const bool inList = index_ >= 0 && index_ < int(list_.size());
  if (inList) {
    TDaten& d = list_[size_t(index_)];
    d.Anrede = editN1_->text().trimmed();
    d.Name = editN2_->text().trimmed();
    // The edit holds the joined name line, and all of it goes into Name. A first name left
    // standing would be joined on a second time by NameLine.
    d.Vorname.clear();
    d.Firma = editN3_->text().trimmed();
    d.Zusatz = editN4_->text().trimmed();
    d.Strasse = editStrasse_->text().trimmed();
    d.PLZ = editPlzOrt_->text().trimmed();
    // As with the first name: the edit's whole line now stands in PLZ, and TownLine would add the
    // town again.
    d.Ort.clear();
    d.Telefon = editTel_->text().trimmed();
    d.Telefax = editFax_->text().trimmed();
    d.Handy = editHandy_->text().trimmed();
    d.EMail = editEmail_->text().trimmed();
    d.URL = editUrl_->text().trimmed();
  }
  labelChanged_->setVisible(false);
  if (rules_.Ende) return false;
  if (Blank(editId_->text())) {
    ShowText(QStringLiteral("Bitte eine ID angeben!"));
    return false;
  }
  // Without an entry there is nothing to write, and the wizard ends as finished.
  if (!inList) {
    ShowText(QStringLiteral("Alle Datensätze wurden Exportiert!"));
    rules_.Ende = true;
    rules_.Ergebnis = TUebernahmeRegeln::TErgebnis::Ok;
    return false;
  }
  bool ok = false;
  const qint64 n = editId_->text().trimmed().toLongLong(&ok);
  if (!ok) {
    ShowText(QStringLiteral("Fehler beim lesen der ID!"));
    return false;
  }
  TDaten& d = list_[size_t(index_)];
  // The entry's own number is no obstacle to itself.
  const QString own = d.ID;
  d.ID = QStringLiteral("-1");
  if (rules_.IsIdFree(n)) {
    d.ID = QString::number(n);
    // An entry already written is not written again; it only takes the number from the edit.
    if (!d.Erledigt) rules_.AppendAddress(index_);
    return true;
  }
  // The number was refused, so the entry gets back what it had before the test.
  d.ID = own;
  const TArtBereich* range = ArtBereich(rules_.Art);
  // Tells the two reasons for a refusal apart: a number from 1 to 99998 outside the kind's range
  // gets the range message, one inside it is reported as taken.
  if (n >= 1 && n <= 99998 && range && (n < range->Von || n > range->Bis)) {
    ShowRangeError();
  } else if (range && n >= range->Von && n <= range->Bis) {
    ShowText(QStringLiteral("ID schon vergeben!\nBitte wählen Sie eine andere ID!"));
  }
  return false;
}

void TForm_Haupt::ShowMergePage(int index) {
  QString konto;
  // Empty when the stored record could not be read. The table then has no rows, and MergeDecision
  // refuses to merge.
  const std::vector<TMergeRow> rows = rules_.MergeRows(index, konto);
  checkAll_->setChecked(false);
  // More than a display: MergeDecision reads the number of the record to change from this label.
  labelWrId_->setText(konto);
  listView_->setRowCount(int(rows.size()));
  for (int r = 0; r < int(rows.size()); ++r) {
    auto* check = new QTableWidgetItem;
    check->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    check->setCheckState(rows[size_t(r)].Checked ? Qt::Checked : Qt::Unchecked);
    listView_->setItem(r, 0, check);
    const QString texts[3] = {rows[size_t(r)].Label, rows[size_t(r)].Neu, rows[size_t(r)].Alt};
    for (int c = 0; c < 3; ++c) {
      auto* item = new QTableWidgetItem(texts[c]);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      // The table owns its items and deletes the one it held in this cell before.
      listView_->setItem(r, c + 1, item);
    }
  }
  ShowPage(kEdit);
  // Shown last, so that the user sees the filled page behind the message.
  ShowText(QStringLiteral("Es wurde ein doppelter Datensatz gefunden!"));
}

// Carries out the choice on the merge page for the current entry, then lets ProcessNext go on.
// Merging and skipping move to the next entry, while creating stays with this one.
void TForm_Haupt::MergeDecision() {
  if (rules_.Ende) return;
  if (wahlChoose_->isChecked()) {
    TDaten& d = list_[size_t(index_)];
    // The entry has eleven take-over flags to fill, one per row. With any other count the entry is
    // marked as done, so it is passed over instead of being merged in part.
    if (listView_->rowCount() != 11) {
      ShowText(QStringLiteral("Fehler : Liste unvollständig!\nDer Vorgang wurde Abgebrochen!"));
      d.Erledigt = true;
      ProcessNext(true);
      return;
    }
    d.ID = labelWrId_->text().trimmed();
    // Row number and flag number are the same, so the order of the rows from MergeRows has to be
    // that of the flags.
    for (int r = 0; r < 11; ++r)
      d.Uebernahme[size_t(r)] = listView_->item(r, 0)->checkState() == Qt::Checked;
    if (d.Erledigt) {
      ShowText(QStringLiteral("Fehler : Datensatz wurde bereits geschrieben!"));
      return;
    }
    rules_.UpdateAddress(index_, d.ID.toLongLong());
    ProcessNext(true);
  } else if (wahlNeu2_->isChecked()) {
    // Does not create the address yet: the search goes on behind the match that was turned down.
    ProcessNext(false);
  } else if (wahlIgnore_->isChecked()) {
    // A skipped entry counts as done, so it does not come up again when the walk is started anew.
    list_[size_t(index_)].Erledigt = true;
    ProcessNext(true);
  } else {
    ShowText(QStringLiteral("Fehler : Auswahl nicht möglich!"));
  }
}

// Sends the entry to the running main program and repeats this as long as the user asks for it.
// Without a socket name it returns with the entry not done, and the dialog stays open.
void TForm_Haupt::SendToAddressWindow(TDaten& entry) {
  if (socket_.isEmpty()) return;
  for (;;) {
    QString error;
    // A failure is told, but the question follows all the same; it is the user's answer that
    // decides about a retry.
    if (!SendHandOver(socket_, HandOverText(entry), &error)) ShowText(HandOverFailedText());
    const MessageAnswer answer = messages_.Ask(
        MessageKind::Question, kCaption,
        QStringLiteral("Bitte überprüfen Sie in Werkora,\nob die Daten übermittelt wurden!\n"
                       "War der Vorgang erfolgreich?"),
        MessageButtons::YesCancelRetry, MessageAnswer::Yes);
    if (answer == MessageAnswer::Retry) continue;
    if (answer == MessageAnswer::Cancel) {
      rules_.Ende = true;
      rules_.Ergebnis = TUebernahmeRegeln::TErgebnis::Cancel;
    }
    break;
  }
  // Also reached after Cancel. Btn_NextClick tests Ende first, so that case still ends as
  // cancelled.
  entry.Erledigt = true;
}

// --- the path page -------------------------------------------------------------------------------

void TForm_Haupt::ConfirmPath() {
  // The warnings have to be set by hand, as the folder may be right and only the database missing.
  if (!OpenDatabase(pfad_->text())) {
    achtung1_->setVisible(true);
    achtung2_->setVisible(true);
    ShowText(kDatenbankFehlt);
    return;
  }
  const bool anyDone =
      std::any_of(list_.begin(), list_.end(), [](const TDaten& d) { return d.Erledigt; });
  // Entries written so far went into the earlier database. rememberedPfad_ is the path at the time
  // the settings were opened.
  if (pfad_->text() != rememberedPfad_ && anyDone) {
    switch (messages_.Ask(MessageKind::Warning, kCaption,
                          QStringLiteral("Sie haben die Datenbank gewechselt,\naber bereits "
                                         "Datensätze exportiert,\nwollen Sie alle Datensätze "
                                         "erneut exportieren?"),
                          MessageButtons::YesNoCancel, MessageAnswer::Yes)) {
      case MessageAnswer::Yes:
        for (TDaten& d : list_) {
          d.Erledigt = false;
          // The numbers were given out for the other database and have to be assigned anew.
          d.ID = QStringLiteral("-1");
        }
        ShowPage(kInfo);
        return;
      case MessageAnswer::Cancel:
        // The user stops here, but what was exported before stays valid, hence the result Ok. The
        // answer No falls through to the page shown before and keeps the entries marked as done.
        rules_.Ende = true;
        rules_.Ergebnis = TUebernahmeRegeln::TErgebnis::Ok;
        return;
      default:
        break;
    }
  }
  // Passed by value, so ShowPage can overwrite returnPage_ at its start.
  ShowPage(returnPage_);
}

// Leaves the path page without taking the change. The database is opened again even for an
// unchanged path, because a failed ConfirmPath has already closed the views.
void TForm_Haupt::ReturnFromPath() {
  pfad_->setText(rememberedPfad_);
  if (OpenDatabase(pfad_->text())) {
    ShowPage(returnPage_);
    return;
  }
  achtung1_->setVisible(true);
  achtung2_->setVisible(true);
  // After Yes the path page simply stays open for another try.
  if (messages_.Ask(MessageKind::Question, kCaption,
                    QStringLiteral("Die Werkora-Datenbank konnte nicht gefunden werden!\n"
                                   "Ohne die Datenbank können keine Daten Exportiert werden!\n"
                                   "Wählen Sie ja um die Pfadangaben zu ändern oder\n"
                                   "nein um das Programm zu beenden!"),
                    MessageButtons::YesNo, MessageAnswer::Yes) == MessageAnswer::No) {
    rules_.Ende = true;
    SetAllDone();
    rules_.Ergebnis = TUebernahmeRegeln::TErgebnis::Cancel;
  }
}

void TForm_Haupt::SetAllDone() {
  // Leaves nothing for a later walk through the list to write.
  for (TDaten& d : list_) d.Erledigt = true;
}

// Ende alone does not close the dialog; it takes a result other than Offen.
void TForm_Haupt::CloseWhenDecided() {
  switch (rules_.Ergebnis) {
    case TUebernahmeRegeln::TErgebnis::Ok:
      accept();
      break;
    case TUebernahmeRegeln::TErgebnis::Cancel:
      reject();
      break;
    case TUebernahmeRegeln::TErgebnis::Offen:
      break;
  }
}

void TForm_Haupt::ShowText(const QString& text) {
  messages_.Show(MessageKind::Information, kCaption, text);
}

// --- event handlers ------------------------------------------------------------------------------

void TForm_Haupt::Btn_NextClick() {
  // The page shown decides what Next means.
  switch (pages_->currentIndex()) {
    case kInfo:
      if (wahlErweit_->isChecked()) {
        // Several entries are collapsed into one first, because the address window receives a
        // single address. Anything but one entry left afterwards is treated as a failure.
        if (list_.size() > 1) rules_.MergeIntoFirst(false);
        if (!rules_.Ende && list_.size() == 1) {
          SendToAddressWindow(list_[0]);
        } else if (!rules_.Ende) {
          ShowText(
              QStringLiteral("Es ist ein Fehler beim Zusammenfassen der Datensätze "
                             "entstanden!\nDas Programm wird nun beendet!"));
          rules_.Ende = true;
        }
        // Tested before list_[0] is touched: with Ende not set, the branches above guarantee
        // exactly one entry. If that entry is not done, no result is set and the page stays open.
        if (rules_.Ende) {
          rules_.Ergebnis = TUebernahmeRegeln::TErgebnis::Cancel;
        } else if (list_[0].Erledigt) {
          ShowText(QStringLiteral("Datensatz wurde exportiert!"));
          rules_.Ende = true;
          rules_.Ergebnis = TUebernahmeRegeln::TErgebnis::Ok;
        }
      } else {
        ShowPage(kArt);
      }
      break;
    case kArt:
      if (!rules_.Ende && ValidateNumbering()) {
        // The values are taken over only after they passed the test, and the walk then begins at
        // the first entry with a fresh search.
        TakeNumbering();
        index_ = 0;
        rules_.Skip = 0;
        searchEnded_ = true;
        ProcessNext(false);
      }
      break;
    case kId:
      if (ConfirmNumber()) ProcessNext(true);
      break;
    case kEdit:
      MergeDecision();
      break;
    case kPfad:
      ConfirmPath();
      break;
    default:
      ShowText(QStringLiteral("Fehler : Reiter nicht bekannt!"));
  }
}

void TForm_Haupt::Btn_BackClick() {
  switch (pages_->currentIndex()) {
    case kInfo:
      // Back is disabled on the info page, so this is not reached by a click.
      ShowText(QStringLiteral("Fehler im Programmablauf!"));
      break;
    case kArt:
      ShowPage(kInfo);
      break;
    case kId:
      labelChanged_->setVisible(false);
      ShowPage(kArt);
      break;
    case kEdit:
      ShowPage(wahlErweit_->isChecked() ? kInfo : kArt);
      break;
    case kPfad:
      ReturnFromPath();
      break;
    default:
      ShowText(QStringLiteral("Fehler : Reiter nicht bekannt!"));
  }
}

void TForm_Haupt::Btn_settingsClick() {
  labelChanged_->setVisible(false);
  // Kept for two uses: ReturnFromPath restores it, and ConfirmPath compares with it to notice a
  // change of database.
  rememberedPfad_ = pfad_->text();
  ShowPage(kPfad);
}

void TForm_Haupt::Btn_AbortClick() {
  // No is the default answer, so a hasty Enter does not throw the export away.
  if (messages_.Ask(MessageKind::Question, kCaption,
                    QStringLiteral("Soll der Export wirklich abgebrochen werden?"),
                    MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes)
    return;
  rules_.Ende = true;
  SetAllDone();
  rules_.Ergebnis = TUebernahmeRegeln::TErgebnis::Cancel;
}

void TForm_Haupt::Btn_nextIDClick() {
  // IdEdit carries the text both ways: NextFreeId finds the edit's content there and leaves its
  // proposal in the same place.
  rules_.IdEdit = editId_->text();
  rules_.NextFreeId();
  editId_->setText(rules_.IdEdit);
}

void TForm_Haupt::HolePfadClick() {
  // The folder dialog is supplied by the host; without one the button does nothing.
  if (!services_.ChooseFolder) return;
  const QString chosen =
      services_.ChooseFolder(this, QStringLiteral("Importverzeichnis wählen"), pfad_->text());
  if (!chosen.isEmpty()) pfad_->setText(WithSlash(QDir::fromNativeSeparators(chosen)));
  raise();
  activateWindow();
  // Covers a cancelled dialog or an unchanged path, where textChanged does not fire.
  CheckProgramFolder();
}

void TForm_Haupt::TypChange(int index) {
  rules_.Art = index;
  // The start value has to suit the kind's range, so it is derived anew from the kind and the
  // present text.
  startwert_->setText(StartForKind(index, startwert_->text()));
}

void TForm_Haupt::Wahl_manClick(QRadioButton* clicked) {
  QRadioButton* other = clicked == wahlMan_ ? wahlAuto_ : wahlMan_;
  // Without automatic exclusion a click on the checked button switches it off; setting it again
  // keeps exactly one of the two chosen.
  clicked->setChecked(true);
  other->setChecked(false);
  const bool automatik = wahlAuto_->isChecked();
  rules_.Automatik = automatik;
  for (QWidget* w :
       std::initializer_list<QWidget*>{startwert_, schrittwert_, startLabel_, schrittLabel_})
    w->setEnabled(automatik);
}

void TForm_Haupt::Wahl_neuClick(QRadioButton* clicked) {
  // ShowPage leaves this button disabled when there is no valid information file. A click on the
  // other one would switch it off, so it is set again.
  if (!wahlErweit_->isEnabled()) {
    // Without a main program to complete, only the creation stays chosen.
    wahlNeu_->setChecked(true);
    return;
  }
  QRadioButton* other = clicked == wahlErweit_ ? wahlNeu_ : wahlErweit_;
  clicked->setChecked(true);
  other->setChecked(false);
}

void TForm_Haupt::Wahl_neu2Click() {
  // The check marks matter for merging alone, so they are locked for the other two choices.
  const bool merge = wahlChoose_->isChecked();
  listView_->setEnabled(merge);
  checkAll_->setEnabled(merge);
}

void TForm_Haupt::Check_allClick() {
  for (int r = 0; r < listView_->rowCount(); ++r) {
    // A cell without an item yields nullptr.
    if (QTableWidgetItem* item = listView_->item(r, 0))
      item->setCheckState(checkAll_->isChecked() ? Qt::Checked : Qt::Unchecked);
  }
}

// Warns but leaves the text as typed. Empty text passes without a message, so that the edit can be
// cleared before a new number is entered.
void TForm_Haupt::StartwertKeyUp(QLineEdit* edit) {
  const QString text = edit->text().trimmed();
  bool ok = false;
  text.toLongLong(&ok);
  if (!text.isEmpty() && !ok)
    ShowText(
        QStringLiteral("Hier können nur Zahlen von 0 bis 9 eingetragen werden (max. 5 Stellen)!"));
}

}  // namespace phoneplugin
