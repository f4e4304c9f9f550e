/*
 * Shows and edits one extended address record, found by account number, kind letter and index.
 * InitForAccount has to succeed first: it opens the view, puts the found record into edit state or
 * prepares a new one, and fills the lines from the record buffer. Speichern takes the lines back
 * into the buffer and posts it, Loeschen removes the record, and both set saved_, which decides
 * between Accepted and Rejected. Closing runs through done, which drops an edit that was not
 * posted.
 */
#include "masterdata/forms/ADRLong.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "BTRVTables.h"
#include "GetFir_Para.h"
#include "masterdata/core/AddressLinks.h"

using namespace masterdata;

namespace {

// InitForAccount shows this text for each of its refusals except a failed OpenFile, where it
// returns without a further message.
const QString kNotPossible = QStringLiteral("Erweiterte Adresseingabe nicht möglich.");

// The six lines a protected customer keeps, and the fields a created record takes from the
// caller's address, in the order of the record.
const char* const kAddressLines[] = {"Name1", "Name2", "Name3", "Name4", "Strasse", "Ort"};

// Pairs a record field with the member of the caller's address it is filled from, so that
// CreateRecord can copy them in one loop.
struct CopiedField {
  const char* field;
  QString TADRLongRecord::*member;
};
const CopiedField kFromAddress[] = {
    {"Name1", &TADRLongRecord::Name1},
    {"Name2", &TADRLongRecord::Name2},
    {"Name3", &TADRLongRecord::Name3},
    {"Name4", &TADRLongRecord::Name4},
    {"Strasse", &TADRLongRecord::Strasse},
    {"Ort", &TADRLongRecord::Ort},
    {"Telefon", &TADRLongRecord::Telefon},
    {"Fax", &TADRLongRecord::Fax},
    {"Mobiltelefon", &TADRLongRecord::Mobiltelefon},
    {"Email", &TADRLongRecord::Email},
    {"Homepage", &TADRLongRecord::Homepage},
};
// What a project address copies from its customer's extended address.
const char* const kFromCustomer[] = {"Name1",   "Name2", "Name3", "Name4",
                                     "Strasse", "Ort",   "Email", "Homepage"};

}  // namespace

// Builds the widgets only; table_ stays null until InitForAccount opens the view, so the buttons
// start disabled.
TADRLong::TADRLong(TAddressFormServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("ADRLong"));
  setWindowTitle(QStringLiteral("Adressen"));
  auto* layout = new QVBoxLayout(this);

  heading_ = MakeHeading(this);
  heading_->setObjectName(QStringLiteral("Panel"));
  heading_->setText(QStringLiteral("Erweiterte Adresseingabe"));
  layout->addWidget(heading_);

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  struct Line {
    const char* field;
    const char* label;
    int maxLength;
  };
  const Line lines[] = {
      {"Konto", "Konto:", 15},
      {"Name1", "Name 1:", kAddressLineWidth},
      {"Name2", "Name 2:", kAddressLineWidth},
      {"Name3", "Name 3:", kAddressLineWidth},
      {"Name4", "Name 4:", kAddressLineWidth},
      {"Strasse", "Anschrift:", kAddressLineWidth},
      {"Ort", "PLZ und Ort:", kAddressLineWidth},
      {"Telefon", "Telefon:", kAddressLineWidth},
      {"Fax", "Faxnummer:", kAddressLineWidth},
      {"Mobiltelefon", "Mobiltelefon:", kAddressLineWidth},
      {"Email", "Email-Adresse:", 255},
      {"Homepage", "Homepage URL:", 255},
  };
  for (const Line& line : lines) {
    QLineEdit* edit = lines_.Add(this, line.field, QString::fromUtf8(line.label), line.maxLength);
    // The row is read once, before the label is added, because adding the label makes the grid
    // grow and a second rowCount would put the edit one row lower.
    const int row = grid->rowCount();
    grid->addWidget(lines_.Label(line.field), row, 0);
    grid->addWidget(edit, row, 1);
  }
  QLineEdit* konto = lines_.Edit("Konto");
  // The account number is part of the key the record is found under, so it is shown but cannot be
  // typed over.
  konto->setReadOnly(true);
  SetButtonFace(konto);
  // The phones are kept in the record but not edited here.
  for (const char* field : {"Telefon", "Fax", "Mobiltelefon"}) {
    const QString name = QString::fromLatin1(field);
    for (QWidget* w : {static_cast<QWidget*>(lines_.edits.value(name)),
                       static_cast<QWidget*>(lines_.labels.value(name))}) {
      w->setEnabled(false);
      w->hide();
    }
  }
  // These are the three lines UpdateButtons tests. The signal comes on Return or on leaving the
  // line, so the buttons do not change with each keystroke.
  for (const char* field : {"Konto", "Strasse", "Ort"})
    connect(lines_.Edit(field), &QLineEdit::editingFinished, this, &TADRLong::UpdateButtons);
  for (const char* field : {"Email", "Homepage"}) {
    const QString name = QString::fromLatin1(field);
    connect(lines_.edits.value(name), &QLineEdit::textChanged, this, &TADRLong::UpdateLinks);
    // A QLabel has no clicked signal; the filter lets eventFilter see the mouse release on it.
    lines_.labels.value(name)->installEventFilter(this);
  }

  clipboardButton_ =
      new QPushButton(QStringLiteral("Adresse in die Zwischenablage kopieren!"), this);
  clipboardButton_->setObjectName(QStringLiteral("B_Zwischenablage"));
  clipboardButton_->setFlat(true);
  connect(clipboardButton_, &QPushButton::clicked, this, &TADRLong::CopyToClipboard);
  layout->addWidget(clipboardButton_, 0, Qt::AlignLeft);

  bar_ = MakeControlBar(this);
  loeschen_ = AddToolButton(bar_, "B_Loeschen", QStringLiteral("&Löschen"),
                            QStringLiteral("Diese erweiterte Adresse löschen"));
  speichern_ = AddToolButton(bar_, "B_Speichern", QStringLiteral("&Speichern"),
                             QStringLiteral("Geänderte Daten speichern"));
  nichtSpeichern_ = AddToolButton(bar_, "B_N_Speichern", QStringLiteral("&Nicht speichern"),
                                  QStringLiteral("Geänderte Daten verwerfen"));
  AddFiller(bar_);
  layout->addWidget(bar_);
  connect(loeschen_, &QToolButton::clicked, this, &TADRLong::Loeschen);
  connect(speichern_, &QToolButton::clicked, this, &TADRLong::Speichern);
  connect(nichtSpeichern_, &QToolButton::clicked, this, &TADRLong::NichtSpeichern);
  // Both updates need the lines and the bar's buttons, so they come after everything is built.
  UpdateButtons();
  UpdateLinks();
}

TADRLong::~TADRLong() {
  // Hiding the dialog takes the focus from its line, whose editingFinished must not reach the
  // members already gone.
  for (QLineEdit* edit : lines_.edits) edit->disconnect(this);
  // Covers a dialog that is destroyed without having passed through done.
  DiscardPending();
}

// Answers true when a record stands ready for editing; after false there is none to edit. The
// Reference of the address has two meanings: for kind A it is the letter D, K or P that selects
// the captions, for kind P it is the customer number that CreateRecord looks up.
bool TADRLong::InitForAccount(QChar kind, const QString& account, TADRLongRecord address) {
  QLabel* konto = lines_.Label("Konto");
  const QString letter = address.Reference.trimmed();
  if (kind == u'A' && letter == u"D") {
    konto->setText(QStringLiteral("Debitornr.:"));
    heading_->setText(QStringLiteral("Erweiterte Adresse (Debitor)"));
    if (protected_) {
      for (const char* field : kAddressLines) {
        QLineEdit* edit = lines_.Edit(field);
        // Read-only stops typing only: ReadFields can still fill the line, and Email and Homepage
        // stay editable.
        edit->setReadOnly(true);
        SetButtonFace(edit);
      }
    }
  } else if (kind == u'A' && letter == u"K") {
    konto->setText(QStringLiteral("Kreditornr.:"));
    heading_->setText(QStringLiteral("Erweiterte Adresse (Kreditor)"));
  } else if (kind == u'A' && letter == u"P") {
    konto->setText(QStringLiteral("Personalnr.:"));
    heading_->setText(QStringLiteral("Erweiterte Adresse (Personal)"));
    for (const char* field : {"Name3", "Name4", "Homepage"}) lines_.Edit(field)->setEnabled(false);
  } else if (kind == u'P') {
    konto->setText(QStringLiteral("Projektnr.:"));
    heading_->setText(QStringLiteral("Erweiterte Adresse (Projekt)"));
  } else if (kind != u'A') {
    Show(MessageKind::Error, kNotPossible);
    return false;
  }

  if (!OpenFile()) return false;
  // Project addresses are kept per FibuMandant, all others under index 0. Project 4711 with
  // FibuMandant 2 is searched as 4711, P, 2; an address 4711 as 4711, A, 0.
  const int index = kind == u'P' ? FibuMandant() : 0;
  try {
    if (table_->FindKey(
            {account.trimmed().toStdString(), QString(kind).toStdString(), int64_t{index}})) {
      table_->Edit();
    } else if (table_->Status() == 4) {
      const MessageAnswer answer =
          Ask(QStringLiteral("Achtung: Es ist noch keine erweiterte Adresse hinterlegt.\r\n"
                             "Möchten Sie diese jetzt anlegen?"),
              MessageButtons::YesCancel, MessageAnswer::Yes);
      if (answer != MessageAnswer::Yes) {
        Show(MessageKind::Error, kNotPossible);
        return false;
      }
      // A new record is not in the file before Post, so there is nothing to delete yet.
      SetToolButtonVisible(bar_, loeschen_, false);
      CreateRecord(kind, account, address);
    } else {
      Show(MessageKind::Error, kNotPossible);
      return false;
    }
  } catch (const std::exception&) {
    // The exception may have come after an edit or insert was begun, so that is dropped before the
    // refusal.
    DiscardPending();
    Show(MessageKind::Error, kNotPossible);
    return false;
  }
  ReadFields();
  // Setting a line's text from code does not emit editingFinished, so the buttons have to be
  // refreshed here, after the lines are filled.
  UpdateButtons();
  UpdateLinks();
  return true;
}

int TADRLong::FibuMandant() const {
  return services_.Firm ? services_.Firm->FibuMandant : 0;
}

// Opens the view once and keeps it for later calls; a null result from OpenAddressView leaves
// table_ null, so a further call tries again.
bool TADRLong::OpenFile() {
  if (table_) return true;
  table_ = OpenAddressView(
      services_, kExtendedAddressFile,
      QStringLiteral("Achtung: Es wurde festgestellt, dass die vorliegende Datenbankdatei für\r\n"
                     "erweiterte Adressen nicht verwendet werden kann.\r\n"
                     "Bitte führen Sie eine Reorganisation der Adressen durch.\r\n"
                     "Anschließend können Sie die erweiterten Adressen verwenden."),
      QStringLiteral("Es ist ein Fehler aufgetreten, die erw. Adressen sind nicht verfügbar."));
  return table_ != nullptr;
}

// A project with a customer number may start from that customer's extended address. Without such a
// record, or when the user declines, the caller's address is copied instead, which also brings the
// three phone fields.
bool TADRLong::CreateRecord(QChar kind, const QString& account, const TADRLongRecord& address) {
  const QString customer = address.Reference.trimmed();
  if (kind == u'P' && !customer.isEmpty() &&
      table_->FindKey({customer.toStdString(), std::string("A"), int64_t{0}})) {
    QStringList lines;
    // The customer's values are taken out before Append, because the new record replaces the
    // customer's in the buffer they are read from.
    for (const char* field : kFromCustomer) lines << FieldText(*table_, field);
    const MessageAnswer answer =
        Ask(QStringLiteral("Für den Kunden \"") + customer +
                QStringLiteral("\" ist eine erweiterte Adresse vorhanden.\r\n"
                               "Möchten Sie diese als Projektadresse übernehmen?"),
            MessageButtons::YesNo, MessageAnswer::Yes);
    if (answer == MessageAnswer::Yes) {
      table_->Append();
      SetFieldText(*table_, "KZ", QStringLiteral("P"));
      SetFieldText(*table_, "Konto", account.trimmed());
      table_->FieldByName("Index")->SetAsInteger(FibuMandant());
      for (size_t i = 0; i < std::size(kFromCustomer); ++i)
        SetFieldText(*table_, kFromCustomer[i], lines[int(i)]);
      return true;
    }
  }
  // Index is not set on this path; Speichern sets it before Post for both ways of creating a
  // record.
  table_->Insert();
  SetFieldText(*table_, "Konto", account.trimmed());
  SetFieldText(*table_, "KZ", QString(kind));
  for (const CopiedField& copied : kFromAddress)
    SetFieldText(*table_, copied.field, address.*copied.member);
  return true;
}

void TADRLong::ReadFields() {
  lines_.Read(*table_);
}

void TADRLong::WriteFields() {
  lines_.Write(*table_);
}

// Saving and deleting both need an open view and a non-blank Konto, Strasse and Ort. An Ort of
// blanks alone counts as empty; the name lines are not required.
void TADRLong::UpdateButtons() {
  bool complete = table_ != nullptr;
  for (const char* field : {"Konto", "Strasse", "Ort"})
    complete = complete && !lines_.Edit(field)->text().trimmed().isEmpty();
  SetToolButtonEnabled(bar_, speichern_, complete);
  SetToolButtonEnabled(bar_, loeschen_, complete);
}

void TADRLong::UpdateLinks() {
  const bool email = EmailLink(lines_.Edit("Email")->text()).isValid();
  const bool homepage = HomepageLink(lines_.Edit("Homepage")->text()).isValid();
  for (auto [name, link] : {std::pair{"Email", email}, std::pair{"Homepage", homepage}}) {
    QLabel* label = lines_.Label(name);
    QPalette palette = label->palette();
    // Without a link the label gets the dialog's own text colour back, so a label coloured earlier
    // returns to normal when the address is no longer valid.
    palette.setColor(QPalette::WindowText,
                     link ? QColor(0, 0, 160) : this->palette().color(QPalette::WindowText));
    label->setPalette(palette);
    if (link)
      label->setCursor(Qt::PointingHandCursor);
    else
      label->unsetCursor();
  }
}

// The link is built from the line's text at the moment of the click, so an unsaved change already
// counts. The event is passed on to the base class in either case.
bool TADRLong::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && services_.Links) {
    QUrl url;
    if (watched == lines_.Label("Email"))
      url = EmailLink(lines_.Edit("Email")->text());
    else if (watched == lines_.Label("Homepage"))
      url = HomepageLink(lines_.Edit("Homepage")->text());
    if (url.isValid()) services_.Links->Open(url);
  }
  return QDialog::eventFilter(watched, event);
}

void TADRLong::Speichern() {
  // Without a record in edit or insert state there is nothing to post, and the dialog stays open.
  if (!table_ ||
      (table_->State() != TDataSetState::dsEdit && table_->State() != TDataSetState::dsInsert))
    return;
  const bool project = FieldText(*table_, "KZ") == u"P";
  try {
    WriteFields();
    // Index belongs to the key InitForAccount searches with, so it must be in the buffer before
    // Post, or the record would not be found again under it.
    table_->FieldByName("Index")->SetAsInteger(project ? FibuMandant() : 0);
    table_->Post();
    // Set only after Post has returned, so an exception from it leads to Rejected below.
    saved_ = true;
    if (FieldText(*table_, "KZ") == u"A")
      Show(MessageKind::Information,
           QStringLiteral("Bitte prüfen Sie die Stammadresse auf vorgenommene Änderungen."));
  } catch (const std::exception&) {
    Show(MessageKind::Error, QStringLiteral("Daten konnten nicht gespeichert werden (") +
                                 QString::number(table_->Status()) + QStringLiteral(")."));
  }
  done(saved_ ? Accepted : Rejected);
}

void TADRLong::NichtSpeichern() {
  done(Rejected);
}

void TADRLong::Loeschen() {
  if (!table_) return;
  const MessageAnswer answer =
      Ask(QStringLiteral("Möchten Sie diese erweiterte Adresse wirklich löschen?"),
          MessageButtons::YesCancel, MessageAnswer::Cancel);
  if (answer != MessageAnswer::Yes) return;
  try {
    // Ends the edit begun by InitForAccount first, so that Delete works on the stored record.
    table_->Cancel();
    table_->Delete();
    saved_ = true;
  } catch (const std::exception&) {
    // Status 9 is Btrieve's end of file; it is counted as a completed deletion and the dialog
    // closes with Accepted.
    if (table_->Status() == 9) {
      saved_ = true;
    } else {
      Show(MessageKind::Error, QStringLiteral("Daten konnten nicht gelöscht werden (") +
                                   QString::number(table_->Status()) + QStringLiteral(")."));
    }
  }
  done(saved_ ? Accepted : Rejected);
}

void TADRLong::CopyToClipboard() {
  if (!services_.Clipboard) return;
  // Takes the texts from the lines, not from the record, so changes not yet saved are copied too.
  auto text = [this](const char* field) { return lines_.Edit(field)->text(); };
  services_.Clipboard->CopyLines(text("Name1"), text("Name2"), text("Name3"), text("Name4"),
                                 text("Strasse"), text("Ort"));
}

// The destructor calls this as well, and an exception leaving a destructor would end the program,
// hence the catch.
void TADRLong::DiscardPending() {
  try {
    CancelPending(table_.get());
  } catch (const std::exception&) {
    // Closing goes on; the engine keeps nothing of an edit that was never posted.
  }
}

// QDialog's accept and reject also arrive here, so Escape drops the pending edit like the buttons
// do. That happens before the base call, which hides the dialog and lets a waiting exec return to
// the caller.
void TADRLong::done(int result) {
  DiscardPending();
  QDialog::done(result);
}
