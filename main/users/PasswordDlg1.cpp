/*
 * Runs the login window: it looks up the typed user, offers the client and firm that belong to
 * him, and checks the password. Prepare() resets the session and fills the lists, UserFieldLeft()
 * reacts to a new name, and RunLogin() takes the steps of a login in a fixed order. The combo
 * boxes hold the choice even while their panels are hidden, and the result goes into the session
 * that was handed in. Double clicks on the two list captions lead the main user to CreateClient()
 * and CreateFirm(). Key presses and focus changes reach these methods through eventFilter().
 */
#include "PasswordDlg1.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Controll.h"
#include "LoginFiles.h"
#include "LoginState.h"
#include "MainPasswordDlg.h"
#include "MessageService.h"
#include "UserRights.h"
#include "WinPath.h"

namespace ur = user_rights;

namespace {

constexpr int kMaxUser = 15;
constexpr int kMaxPassword = 15;
constexpr int kMaxListEntry = 10;
constexpr int kLabelWidth = 110;
constexpr char kStandard[] = "Standard";
// Preset for a user without a last firm. ChooseFirm() accepts it only if the firm list holds an
// entry with this very text. With its digit and blank it is 10 characters long and just fits
// kMaxListEntry.
constexpr char kStandardFirm[] = "1 Standard";

void Show(MessageKind kind, const QString& text) {
  CurrentMessageService().Show(kind, QStringLiteral("Werkora"), text);
}

QLabel* Caption(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // The captions sit in separate panels with layouts of their own; the common minimum width lines
  // up the fields beside them.
  label->setMinimumWidth(kLabelWidth);
  return label;
}

QComboBox* ListBox(const char* name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  box->setEditable(true);
  // Typed text stays in the edit field and does not become an entry by itself. New entries are
  // added by CreateClient() and CreateFirm() alone.
  box->setInsertPolicy(QComboBox::NoInsert);
  box->lineEdit()->setMaxLength(kMaxListEntry);
  box->setMinimumWidth(150);
  return box;
}

// A panel of one caption and one box.
QWidget* Panel(const char* name, QLabel* caption, QComboBox* box, QWidget* parent) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QLatin1String(name));
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  // Caption and box were created as children of the dialog. Moved into the panel, they are shown
  // and hidden together with it.
  caption->setParent(panel);
  box->setParent(panel);
  layout->addWidget(caption);
  layout->addWidget(box, 1);
  return panel;
}

bool IsKey(QEvent* event, std::initializer_list<int> keys) {
  // The type test must come first: only a key event may be cast to QKeyEvent.
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  for (int k : keys)
    if (key == k) return true;
  return false;
}

bool IsEnter(QEvent* event) {
  return IsKey(event, {Qt::Key_Return, Qt::Key_Enter});
}

bool IsEscape(QEvent* event) {
  return IsKey(event, {Qt::Key_Escape});
}

// A firm entry the firm list reads back: a digit 1..9, a blank and a name.
bool IsFirmEntry(const QString& text) {
  // "3 Nord" passes; "0 Nord", "3Nord" and a digit followed only by blanks do not. The length test
  // comes first so that the first two characters can be read.
  return text.size() >= 3 && text[0] >= u'1' && text[0] <= u'9' && text[1] == u' ' &&
         !text.mid(2).trimmed().isEmpty();
}

}  // namespace

// Builds the widgets and opens the users file of the current firm; the lists and the preset user
// follow in Prepare(). The program name is cut from the arguments, leaving only options for
// StartOption().
TPasswordDlg1::TPasswordDlg1(TForm_Controll& controll, TLoginSession& session,
                             const QString& initialUserName, QWidget* parent)
    : QDialog(parent),
      controll_(controll),
      session_(session),
      login_(controll, session, initialUserName),
      arguments_(QCoreApplication::arguments().mid(1)) {
  setObjectName(QStringLiteral("PasswordDlg1"));
  setWindowTitle(QStringLiteral("Anmeldung"));
  session_.RightsTemplate = ur::Filled(ur::kTemplateNoRead);

  auto* datePanel = new QFrame(this);
  datePanel->setFrameShape(QFrame::StyledPanel);
  auto* dateLayout = new QGridLayout(datePanel);
  dateLabel_ = new QLabel(datePanel);
  dateLabel_->setObjectName(QStringLiteral("DateLabel"));
  lastLoginCaption_ = Caption(QStringLiteral("Letzte Anmeldung:"), datePanel);
  lastLoginLabel_ = new QLabel(datePanel);
  lastLoginLabel_->setObjectName(QStringLiteral("LastLoginLabel"));
  dateLayout->addWidget(Caption(QStringLiteral("Tagesdatum:"), datePanel), 0, 0);
  dateLayout->addWidget(dateLabel_, 0, 1);
  dateLayout->addWidget(lastLoginCaption_, 1, 0);
  dateLayout->addWidget(lastLoginLabel_, 1, 1);
  dateLayout->setColumnStretch(1, 1);

  auto* userPanel = new QWidget(this);
  auto* userLayout = new QGridLayout(userPanel);
  userLayout->setContentsMargins(0, 0, 0, 0);
  userEdit_ = new QLineEdit(userPanel);
  userEdit_->setObjectName(QStringLiteral("UserEdit"));
  userEdit_->setMaxLength(kMaxUser);
  passwordEdit_ = new QLineEdit(userPanel);
  passwordEdit_->setObjectName(QStringLiteral("PasswordEdit"));
  passwordEdit_->setMaxLength(kMaxPassword);
  passwordEdit_->setEchoMode(QLineEdit::Password);
  userLayout->addWidget(Caption(QStringLiteral("Benutzer:"), userPanel), 0, 0);
  userLayout->addWidget(userEdit_, 0, 1);
  userLayout->addWidget(Caption(QStringLiteral("Kennwort:"), userPanel), 1, 0);
  userLayout->addWidget(passwordEdit_, 1, 1);

  clientLabel_ = Caption(QStringLiteral("Mandant:"), this);
  clientLabel_->setObjectName(QStringLiteral("ClientLabel"));
  clientCombo_ = ListBox("ClientCombo", this);
  clientPanel_ = Panel("ClientPanel", clientLabel_, clientCombo_, this);
  firmLabel_ = Caption(QStringLiteral("Firma:"), this);
  firmLabel_->setObjectName(QStringLiteral("FirmLabel"));
  firmCombo_ = ListBox("FirmCombo", this);
  firmPanel_ = Panel("FirmPanel", firmLabel_, firmCombo_, this);

  okButton_ = new QPushButton(QStringLiteral("&OK"), this);
  okButton_->setObjectName(QStringLiteral("OkButton"));
  cancelButton_ = new QPushButton(QStringLiteral("&Abbrechen"), this);
  cancelButton_->setObjectName(QStringLiteral("CancelButton"));
  // Enter is handled field by field; no button takes it behind their backs.
  okButton_->setAutoDefault(false);
  cancelButton_->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(okButton_);
  buttons->addWidget(cancelButton_);

  auto* layout = new QVBoxLayout(this);
  // The window follows its layout's size hint, so it grows and shrinks as the client and firm
  // panels appear and disappear.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(datePanel);
  layout->addWidget(userPanel);
  layout->addWidget(clientPanel_);
  layout->addWidget(firmPanel_);
  layout->addLayout(buttons);

  connect(okButton_, &QPushButton::clicked, this, [this] { RunLogin(); });
  connect(cancelButton_, &QPushButton::clicked, this, &TPasswordDlg1::reject);
  for (QObject* watched : std::initializer_list<QObject*>{
           userEdit_, passwordEdit_, clientCombo_, clientCombo_->lineEdit(), firmCombo_,
           firmCombo_->lineEdit(), clientLabel_, firmLabel_})
    watched->installEventFilter(this);

  // Set before the users file is opened, so login_ has the callback from its first use on.
  login_.AskMainPassword = [this] { return TMainPasswordDlg::Ask(login_.InitialUserName(), this); };
  OpenUsersFile();
}

void TPasswordDlg1::SetUserName(const QString& name) {
  userEdit_->setText(name.left(kMaxUser));
}

bool TPasswordDlg1::LoginOK() const {
  return session_.State.LoginOK;
}

// The root directory with forward slashes and one at its end, so names can be appended directly.
// An empty setting stays empty.
QString TPasswordDlg1::RootDir() const {
  QString root = controll_.Environment().RootDir;
  root.replace(u'\\', u'/');
  if (!root.isEmpty() && !root.endsWith(u'/')) root += u'/';
  return root;
}

// An empty field and "Standard" in either case mean the same client, the one without a name.
bool TPasswordDlg1::IsStandardClient(const QString& client) const {
  return client.isEmpty() || client.compare(QLatin1String(kStandard), Qt::CaseInsensitive) == 0;
}

// Notes which data path and firm the file was opened for. RunLogin() compares both with the
// current choice to see whether another users file is due.
void TPasswordDlg1::OpenUsersFile() {
  openedDataPath_ = controll_.Firm().DDF.DataPath;
  openedFirm_ = controll_.Firm().FirmNo;
  login_.Open();
}

// Brings the dialog to its starting state. The two InUse members say whether the installation
// works with clients and firms at all; the two panel flags say what the present user gets to see.
// The panels stay hidden until a name has been looked up.
void TPasswordDlg1::Prepare() {
  clientsInUse_ = controll_.Firm().DDF.ClientsInUse;
  firmsInUse_ = controll_.Firm().DDF.FirmsInUse;
  clientPanelFlag_ = clientsInUse_;
  firmPanelFlag_ = firmsInUse_;
  session_.State.MainUser = false;
  session_.State.LoginOK = false;
  lastLoginCaption_->hide();
  lastLoginLabel_->hide();
  dateLabel_->setText(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
  userEdit_->setToolTip(clientPanelFlag_ ? QStringLiteral("Mandant wechseln = RETURN") : QString());
  clientPanel_->hide();
  firmPanel_->hide();
  // Must come before UserFieldLeft(): filling clears the boxes and would wipe the client and firm
  // set for the user.
  if (clientsInUse_ || firmsInUse_) FillLists();
  // The preset user counts as entered: his client and firm are offered at once.
  if (!userEdit_->text().isEmpty()) {
    UserFieldLeft();
    passwordEdit_->setFocus();
  } else {
    userEdit_->setFocus();
  }
}

// Reads both lists afresh and reports problems without stopping, so the valid entries remain
// usable.
void TPasswordDlg1::FillLists() {
  const QString root = RootDir();
  const TClientList clients = ReadClientList(root);
  if (!clients.Error.isEmpty())
    Show(MessageKind::Error,
         QStringLiteral("Die Mandantenliste konnte nicht gelesen werden:\n%1").arg(clients.Error));
  clients_ = clients.Names;
  clientCombo_->clear();
  clientCombo_->addItems(clients_);
  bool tooLong = false, badCharacters = false;
  // Sorts the rejected names by cause: one of 12 characters is too long, a shorter one must
  // contain a forbidden character. If both occur, the message names the length.
  for (const QString& rejected : clients.Rejected)
    (rejected.size() > kMaxListEntry ? tooLong : badCharacters) = true;
  if (tooLong || badCharacters) {
    const QString problem =
        tooLong ? QStringLiteral(
                      "Mindestens ein Mandantenname ist zu lang. Die Länge eines\nNamen "
                      "darf 10 Stellen nicht überschreiten.")
                : QStringLiteral(
                      "Mindestens ein Mandantenname enthält unzulässige Zeichen. "
                      "Erlaubt sind\nBuchstaben, Ziffern, \"_\" und \"-\".");
    Show(MessageKind::Warning,
         QStringLiteral("Achtung: Die Mandantenkonfiguration enthält einen Fehler.\n%1\n\n"
                        "Konfigurationsdatei: %2")
             .arg(problem, FindExistingPath(root + QStringLiteral("SYSTEM/MANDANT"))));
  }
  if (clients_.size() == 1) clientCombo_->setCurrentIndex(0);

  const TFirmList firms = ReadFirmList(root);
  if (!firms.Error.isEmpty())
    Show(MessageKind::Error,
         QStringLiteral("Die Firmenliste konnte nicht gelesen werden:\n%1").arg(firms.Error));
  if (!firms.Rejected.isEmpty())
    Show(MessageKind::Warning,
         QStringLiteral("Achtung: Die Firmenkonfiguration enthält einen Fehler.\nJede Zeile muss "
                        "mit einer Nummer von 1..9, einem Leerzeichen und einem Namen "
                        "beginnen:\n%1\n\nKonfigurationsdatei: %2")
             .arg(firms.Rejected.join(u'\n'),
                  FindExistingPath(root + QStringLiteral("SYSTEM/FIRMEN"))));
  firms_.clear();
  firmCombo_->clear();
  for (const TFirmEntry& firm : firms.Firms) {
    // The limit counts the digit and the blank: "2 Werkstatt" has 11 characters and is left out.
    // The edit field would cut it to 10, and ChooseFirm() could then not find it.
    if (firm.Text.size() > kMaxListEntry) continue;
    firms_.append(firm);
    firmCombo_->addItem(firm.Text);
  }
  if (firms_.size() == 1) firmCombo_->setCurrentIndex(0);
}

// Adapts the dialog to the name just entered. The name is remembered first, because the callers
// compare with it: an unchanged name is not looked up again, and a client or firm picked since
// then is not overwritten.
void TPasswordDlg1::UserFieldLeft() {
  const QString name = userEdit_->text();
  lookedUpName_ = name;
  const bool found = login_.LookupUser(name);
  const TBenRecord& user = login_.FoundUser();
  clientPanelFlag_ = clientsInUse_;
  // Read after LookupUser(), so that the rights belong to this name. Only a known user other than
  // the main user can lose the client field; an unknown name keeps it.
  if (found && !login_.IsInitialUser(name) &&
      ur::At(session_.State.UserRights, ur::kClientChoicePosition) == ur::kNone)
    clientPanelFlag_ = false;
  const bool lastLogin = found && !user.lZeit.isEmpty();
  lastLoginLabel_->setText(lastLogin ? user.lZeit : QString());
  lastLoginCaption_->setVisible(lastLogin);
  lastLoginLabel_->setVisible(lastLogin);

  const QString client =
      found && !user.LastMandant.isEmpty() ? user.LastMandant : QLatin1String(kStandard);
  // The text is set even when the panel will be hidden, because ChooseClient() reads the box
  // whenever clients are in use. A user without the choice thus logs in to his last client.
  if (clientPanelFlag_ || clientsInUse_) clientCombo_->setCurrentText(client);
  clientPanel_->setVisible(clientPanelFlag_);
  if (firmPanelFlag_)
    firmCombo_->setCurrentText(found && !user.LastFirma.isEmpty() ? user.LastFirma
                                                                  : QLatin1String(kStandardFirm));
  firmPanel_->setVisible(firmPanelFlag_);
  // The start options count for the first lookup only; a name entered later gets its own last
  // client and firm.
  if (firstTime_) {
    firstTime_ = false;
    // A user who may not choose his client cannot have the command line choose it either.
    const QString m = StartOption(arguments_, QStringLiteral("m"));
    if (!m.isEmpty() && clientPanelFlag_) clientCombo_->setCurrentText(m.left(kMaxListEntry));
    // The option must give the whole entry, as in "f=2 Nord"; "f=2" alone would not match it in
    // ChooseFirm().
    const QString f = StartOption(arguments_, QStringLiteral("f"));
    if (!f.isEmpty()) firmCombo_->setCurrentText(f.left(kMaxListEntry));
  }
}

// ChooseClient() and CreateClient() call this before the name becomes part of a file name. A
// refusal is reported here, so they simply stop.
bool TPasswordDlg1::CheckClientName(const QString& client) {
  if (IsValidClientName(client)) return true;
  Show(MessageKind::Error,
       QStringLiteral("Der Mandantenname \"%1\" ist ungültig: erlaubt sind bis zu 10 "
                      "Buchstaben, Ziffern, \"_\" und \"-\".")
           .arg(client));
  clientCombo_->setFocus();
  return false;
}

// Returns the trimmed text in client and loads that client's directory file unless it is loaded
// already. The standard client skips the name and file checks and is requested with an empty name.
bool TPasswordDlg1::ChooseClient(QString& client) {
  client = clientCombo_->currentText().trimmed();
  const bool standard = IsStandardClient(client);
  if (!standard) {
    if (!CheckClientName(client)) return false;
    const QString file =
        FindExistingPath(RootDir() + QStringLiteral("SYSTEM/") + DDFFileName(client));
    if (!QFileInfo::exists(file)) {
      Show(MessageKind::Error, QStringLiteral("Mandant \"%1\" existiert nicht.").arg(client));
      return false;
    }
  }
  const QString wanted = standard ? QString() : client;
  // loadedClient_ has three states: no value means nothing is known to be loaded, empty means the
  // standard client, otherwise it is the client's name. At no value even the standard client is
  // loaded.
  if (loadedClient_ == wanted) return true;
  if (!LeseDDFFile) {
    Show(MessageKind::Error,
         QStringLiteral("Der Mandant kann nicht gewechselt werden: die Datenverzeichnisdatei "
                        "kann hier nicht gelesen werden."));
    return false;
  }
  // Reset before the attempt: if loading fails, the old name must not stand, or a later login with
  // that client would skip the loading.
  loadedClient_.reset();
  if (!LeseDDFFile(wanted)) return false;
  loadedClient_ = wanted;
  return true;
}

// Finds the entry whose whole text matches, blanks at the ends aside, and makes its number the
// current firm: "2 Nord" sets FirmNo to "2". If a text occurs twice, the first entry counts.
bool TPasswordDlg1::ChooseFirm(QString& firm) {
  firm = firmCombo_->currentText().trimmed();
  for (const TFirmEntry& entry : firms_) {
    if (entry.Text.trimmed() != firm) continue;
    controll_.Firm().FirmNo = QString::number(entry.FirmNo);
    return true;
  }
  Show(MessageKind::Question, QStringLiteral("Firma: %1 nicht angelegt!").arg(firm));
  firmCombo_->setFocus();
  return false;
}

// Passes name, password and choice to login_ and turns the outcome into a focus change: an unknown
// user returns to the name, a wrong or refused password is selected for overtyping.
bool TPasswordDlg1::CheckPasswort() {
  TLoginChoice choice;
  choice.ClientsInUse = clientsInUse_;
  choice.Client = clientCombo_->currentText().trimmed();
  choice.FirmsInUse = firmsInUse_;
  choice.Firm = firmCombo_->currentText().trimmed();
  switch (login_.CheckPasswort(userEdit_->text(), passwordEdit_->text(), choice)) {
    case TLoginCheck::Ok:
      return true;
    case TLoginCheck::UserNotFound:
      userEdit_->setFocus();
      return false;
    case TLoginCheck::WrongPassword:
    case TLoginCheck::Refused:
      passwordEdit_->setFocus();
      passwordEdit_->selectAll();
      return false;
  }
  return false;
}

// The order matters. The name is looked up first, since that sets the boxes; then client and firm
// are applied, since they decide which users file holds the password; only then is the password
// checked. A step that fails leaves the dialog open.
bool TPasswordDlg1::RunLogin() {
  // Moving the focus can itself trigger the lookup, through the user field's focus-out event. The
  // comparison below catches the case where it did not.
  passwordEdit_->setFocus();
  if (lookedUpName_ != userEdit_->text()) UserFieldLeft();
  QString client, firm;
  if (clientsInUse_ && !ChooseClient(client)) return false;
  if (firmsInUse_ && !ChooseFirm(firm)) return false;
  // The users file belongs to the chosen client's data directory and the chosen firm.
  if (controll_.Firm().DDF.DataPath != openedDataPath_ || controll_.Firm().FirmNo != openedFirm_)
    OpenUsersFile();
  if (!CheckPasswort()) return false;
  session_.State.ClientName = clientsInUse_ && !IsStandardClient(client) ? client : QString();
  // Client "Standard" with firm "1" gives false; firm "2" or a named client gives true. ClientName
  // must be set before, as it is read here.
  if (clientsInUse_ || firmsInUse_)
    session_.State.NonStandardClient =
        controll_.Firm().FirmNo != QLatin1String("1") || !session_.State.ClientName.isEmpty();
  session_.State.LoginOK = true;
  accept();
  return true;
}

// Cancelling must leave no valid login behind, whatever the session held before.
void TPasswordDlg1::reject() {
  session_.State.LoginOK = false;
  QDialog::reject();
}

// The main user's name alone is not enough: the password in the field must be right as well. With
// another name in the field this returns false without a message; the caller's refusal text
// appears only when the password fails.
bool TPasswordDlg1::MainUserConfirmed(const QString& refusal) {
  const QString user = userEdit_->text();
  if (!login_.IsInitialUser(user)) return false;
  if (login_.VerifyMainUser(user, passwordEdit_->text())) return true;
  Show(MessageKind::Information,
       refusal + QStringLiteral("\nBitte geben Sie zuerst sein Kennwort ein."));
  passwordEdit_->setFocus();
  return false;
}

// Started by a double click on the client caption. The standard client needs no file of its own
// and is passed over. For others the missing directory file, not the list, decides whether to ask;
// the name joins the list only if it is not there yet.
void TPasswordDlg1::CreateClient() {
  if (!clientPanelFlag_ ||
      !MainUserConfirmed(QStringLiteral("Einen Mandanten kann nur der Hauptbenutzer anlegen.")))
    return;
  const QString client = clientCombo_->currentText().trimmed();
  if (!IsStandardClient(client)) {
    if (!CheckClientName(client)) return;
    const QString root = RootDir();
    const QString fileName = DDFFileName(client);
    if (!QFileInfo::exists(FindExistingPath(root + QStringLiteral("SYSTEM/") + fileName)) &&
        CurrentMessageService().Ask(
            MessageKind::Question, QStringLiteral("Werkora"),
            QStringLiteral("Der Mandant: %1 ist nicht angelegt!\nWollen Sie diesen anlegen?")
                .arg(client),
            MessageButtons::YesNo, MessageAnswer::Yes) == MessageAnswer::Yes) {
      if (!LeseDDFFile) {
        Show(MessageKind::Error,
             QStringLiteral("Der Mandant kann nicht angelegt werden: die Datenverzeichnisdatei "
                            "kann hier nicht geschrieben werden."));
        return;
      }
      // As in ChooseClient(), the old name is dropped before loading. On failure the method ends
      // here, before the client enters the box or the saved list.
      loadedClient_.reset();
      if (!LeseDDFFile(client)) return;
      loadedClient_ = client;
      if (!clients_.contains(client)) {
        clients_.append(client);
        clientCombo_->addItem(client);
        QString error;
        if (!SaveSystemList(root, QStringLiteral("MANDANT"), clients_, error))
          Show(
              MessageKind::Error,
              QStringLiteral("Die Mandantenliste konnte nicht gespeichert werden:\n%1").arg(error));
      }
      clientCombo_->setCurrentText(client);
      if (login_.UserFound()) login_.FoundUser().LastMandant = client;
      if (OpenNotesEditor) {
        OpenNotesEditor(root + QStringLiteral("SYSTEM/"), QStringLiteral("|DDF Dateien(*.)|*."),
                        fileName);
        QDir::setCurrent(root);
        // What the editor changed is read at the login.
        loadedClient_.reset();
      } else {
        Show(MessageKind::Information,
             QStringLiteral("Der Notizeditor steht nicht zur Verfügung. Die Datei %1 des "
                            "Mandanten kann später bearbeitet werden.")
                 .arg(FindExistingPath(root + QStringLiteral("SYSTEM/") + fileName)));
      }
    }
  }
  // Leaving the name field unchanged starts no new lookup, so the new client stays in the box.
  userEdit_->setFocus();
}

// Started by a double click on the firm caption. An entry that already exists only sends the focus
// back to the user; a new one is confirmed, tested for its form, added and saved with the whole
// list.
void TPasswordDlg1::CreateFirm() {
  // A firm's files are made at the next start, so only the main user may add one.
  if (!firmPanelFlag_ ||
      !MainUserConfirmed(QStringLiteral("Eine Firma kann nur der Hauptbenutzer anlegen.")))
    return;
  const QString text = firmCombo_->currentText().trimmed();
  bool known = false;
  for (const TFirmEntry& entry : firms_) known = known || entry.Text.trimmed() == text;
  if (!known &&
      CurrentMessageService().Ask(
          MessageKind::Question, QStringLiteral("Werkora"),
          QStringLiteral("Die Firma: %1 ist nicht angelegt!\nDie Dateien werden (wenn nicht "
                         "vorhanden)\n beim Programmstart angelegt!\n\nWICHTIG!\nTragen Sie im "
                         "Firmenstamm die richtigen Werte ein!\n\nWollen Sie diese Firma nun "
                         "anlegen?")
              .arg(text),
          MessageButtons::YesNo, MessageAnswer::Yes) == MessageAnswer::Yes) {
    if (!IsFirmEntry(text)) {
      Show(MessageKind::Information,
           QStringLiteral("Firma: >%1< kann nicht angelegt werden!\nBitte eine Nummer von 1..9 "
                          "und ein Namen vergeben!")
               .arg(text));
      firmCombo_->setFocus();
      return;
    }
    // IsFirmEntry() has made sure of a digit from 1 to 9, so "3 Nord" gives number 3.
    firms_.append({text[0].unicode() - u'0', text});
    firmCombo_->addItem(text);
    firmCombo_->setCurrentText(text);
    QStringList lines;
    for (const TFirmEntry& entry : firms_) lines << entry.Text;
    QString error;
    if (!SaveSystemList(RootDir(), QStringLiteral("FIRMEN"), lines, error))
      Show(MessageKind::Error,
           QStringLiteral("Die Firmenliste konnte nicht gespeichert werden:\n%1").arg(error));
    if (login_.UserFound()) login_.FoundUser().LastFirma = text;
  }
  userEdit_->setFocus();
}

// Returning true ends an event here, so neither the field nor the dialog handles the key as well;
// everything else goes on to QDialog.
bool TPasswordDlg1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == userEdit_) {
    if (event->type() == QEvent::FocusOut) {
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      // Switching to another window or opening a popup takes the focus only for a while; the name
      // may still be unfinished, so it is not looked up.
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
          lookedUpName_ != userEdit_->text())
        UserFieldLeft();
    } else if (IsEnter(event)) {
      // The lookup must precede the choice of the next field, because it sets clientPanelFlag_.
      // The focus change that follows then finds the name unchanged and does not repeat it.
      if (lookedUpName_ != userEdit_->text()) UserFieldLeft();
      (clientPanelFlag_ ? static_cast<QWidget*>(clientCombo_) : passwordEdit_)->setFocus();
      return true;
    } else if (IsEscape(event)) {
      RunLogin();
      return true;
    }
  } else if (watched == passwordEdit_) {
    if (IsEnter(event)) {
      // With a client to choose, Enter moves on to the client box, and Enter there starts the
      // login; otherwise the login starts at once.
      if (clientPanelFlag_)
        clientCombo_->setFocus();
      else
        RunLogin();
      return true;
    }
    if (IsEscape(event)) {
      RunLogin();
      return true;
    }
  } else if (watched == clientCombo_ || watched == clientCombo_->lineEdit() ||
             watched == firmCombo_ || watched == firmCombo_->lineEdit()) {
    if (IsEnter(event)) {
      RunLogin();
      return true;
    }
  } else if (event->type() == QEvent::MouseButtonDblClick) {
    // Only the two captions are left at this point, so a double click belongs to one of them.
    if (watched == clientLabel_) CreateClient();
    if (watched == firmLabel_) CreateFirm();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
