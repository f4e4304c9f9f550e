/*
 * Takes the user from the "Start" button through a chain of calls that ends with the update's
 * setup running. Start loads setup_ and stores the email address, CheckVersion fills info_ and
 * asks, RequestDownloadLocation gets a base address, and DownloadFiles fetches the files and
 * launches the setup. Each link calls the next directly, so setup_ and info_ must be filled in
 * that order. A step result other than Ok ends the chain with a message, and a new click on
 * "Start" begins again from the top.
 */
#include "maintenance/forms/WerkmainUpdate.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "MessageService.h"
#include "UserRegistry.h"
#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"
#include "maintenance/forms/WerkmainUpdateReceive.h"

using namespace maintenance;

namespace {

// Shared by RequestDownloadLocation for a failed request and by DownloadFiles for every result
// other than Ok.
const QString kRetryDownload =
    QStringLiteral("Beim Download ist ein Fehler aufgetreten.\r\nProbieren Sie es später erneut.");
const QString kUnusable = QStringLiteral(
    "Die Updateinformationen können nicht verarbeitet werden!\r\nProbieren Sie es später "
    "erneut.");
const QString kNoTempFile = QStringLiteral(
    "Es konnte kein temporärer Dateiname reserviert\r\nwerden. Vorgang nicht möglich!");

// The label belongs to parent, so callers need not keep the pointer.
QLabel* WrappedText(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

}  // namespace

// Child widgets are owned by the form through Qt's parent chain; the members only point at them.
// The object names are set apart from the visible German texts, so a lookup by name survives a
// change of caption.
TWerkmainUpdate_Form::TWerkmainUpdate_Form(TWerkmainUpdateServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("WerkmainUpdate_Form"));
  // Closing deletes the form, so it has to be created with new, as the factory at the end does,
  // and no pointer to it may be used after close().
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Update"));
  setMinimumSize(370, 385);
  auto* layout = new QVBoxLayout(this);

  auto* top = new QWidget(this);
  // A plain child widget does not paint its own background unless this is set; without it the
  // white palette below would have no effect.
  top->setAutoFillBackground(true);
  QPalette white = top->palette();
  white.setColor(QPalette::Window, Qt::white);
  top->setPalette(white);
  auto* topLayout = new QHBoxLayout(top);
  logo_ = new QLabel(top);
  logo_->setObjectName(QStringLiteral("Logo"));
  logo_->setPixmap(windowIcon().pixmap(48, 48));
  // Keeps the place of the logo at 48 x 48 even when the window icon yields a smaller or empty
  // pixmap.
  logo_->setMinimumSize(48, 48);
  // QLabel has no double-click signal, so the form watches the label's events in eventFilter.
  logo_->installEventFilter(this);
  auto* title = new QLabel(QStringLiteral("Update"), top);
  QFont big = title->font();
  big.setPointSize(big.pointSize() + 6);
  big.setBold(true);
  title->setFont(big);
  topLayout->addWidget(logo_);
  topLayout->addWidget(title, 1);
  layout->addWidget(top);

  layout->addWidget(WrappedText(
      "Es gibt verschiedene Möglichkeiten, \r\n" + kProduct + " zu aktualisieren.", this));
  // Both radio buttons have the form as parent, which makes them exclusive: checking one clears
  // the other. Start therefore needs to test only list_.
  automatic_ = new QRadioButton(QStringLiteral("Automatisches Update"), this);
  automatic_->setObjectName(QStringLiteral("Automatisch"));
  automatic_->setChecked(true);
  layout->addWidget(automatic_);
  layout->addWidget(WrappedText(
      "Bei dieser Methode sucht " + kProduct +
          " automatisch nach einer neuen Version. Falls ein Update bereitsteht, wird dieses auf "
          "Ihren Rechner überspielt und die Installation gestartet.",
      this));
  list_ = new QRadioButton(QStringLiteral("Liste mit verfügbaren Downloads anzeigen"), this);
  list_->setObjectName(QStringLiteral("Liste"));
  layout->addWidget(list_);
  layout->addWidget(WrappedText("Sie werden auf die Homepage von " + kProduct +
                                    " geleitet und erhalten eine Liste von verfügbaren Dateien.",
                                this));

  detailsPanel_ = new QWidget(this);
  detailsPanel_->setObjectName(QStringLiteral("Details"));
  auto* form = new QFormLayout(detailsPanel_);
  form->addRow(
      WrappedText(QStringLiteral("Einstellungen, die für das automatische Update benötigt werden."),
                  detailsPanel_));
  email_ = new QLineEdit(detailsPanel_);
  email_->setObjectName(QStringLiteral("EmailAdresse"));
  name_ = new QLineEdit(detailsPanel_);
  name_->setObjectName(QStringLiteral("NameFirma"));
  form->addRow(QStringLiteral("Email-Adresse"), email_);
  form->addRow(QStringLiteral("Name / Firma"), name_);
  // Hidden explicitly, because ToggleDetails reads this state with isHidden to decide which way to
  // switch.
  detailsPanel_->hide();
  layout->addWidget(detailsPanel_);
  layout->addStretch();

  auto* buttons = new QHBoxLayout;
  details_ = new QPushButton(QStringLiteral("Details ein"), this);
  details_->setObjectName(QStringLiteral("DetailsEin"));
  auto* beenden = new QPushButton(QStringLiteral("Be&enden"), this);
  beenden->setObjectName(QStringLiteral("Beenden"));
  auto* start = new QPushButton(QStringLiteral("Start"), this);
  start->setObjectName(QStringLiteral("Start"));
  buttons->addWidget(details_);
  buttons->addStretch();
  buttons->addWidget(start);
  buttons->addWidget(beenden);
  layout->addLayout(buttons);

  connect(details_, &QPushButton::clicked, this, &TWerkmainUpdate_Form::ToggleDetails);
  // The details concern the automatic method alone, so the button is greyed while the list is
  // chosen. The connection comes after setChecked(true), whose signal is missed, but a new button
  // is enabled anyway.
  connect(automatic_, &QRadioButton::toggled, details_, &QPushButton::setEnabled);
  connect(start, &QPushButton::clicked, this, &TWerkmainUpdate_Form::Start);
  connect(beenden, &QPushButton::clicked, this, &QWidget::close);
  email_->setText(UserRegistry().ReadString(QStringLiteral("EmailAdr")));
}

TWerkmainUpdate_Form::~TWerkmainUpdate_Form() = default;

// Runs the start checks once, at the first show the program itself causes. Spontaneous show events
// come from the window system, for example on restoring a minimised window, and must not reset the
// fields the user has filled in.
void TWerkmainUpdate_Form::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (event->spontaneous() || shown_) return;
  shown_ = true;
  FormShow();
}

// Returning true consumes the double click on the logo; every other event goes on to the base
// class.
bool TWerkmainUpdate_Form::eventFilter(QObject* watched, QEvent* event) {
  if (watched == logo_ && event->type() == QEvent::MouseButtonDblClick) {
    Info("Updatemodul " + kProduct + "\r\nVersion: 1.1");
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Defers the close to the next pass of the event loop, because FormShow calls this from inside
// showEvent, where closing would also start the deletion of the form. With this as the timer's
// context, the call is dropped if the form is gone by then.
void TWerkmainUpdate_Form::CloseLater() {
  QTimer::singleShot(0, this, [this] { close(); });
}

void TWerkmainUpdate_Form::FormShow() {
  // An unset hook counts as no other windows, so the check is passed.
  if (services_.OtherModuleWindows && services_.OtherModuleWindows() > 0) {
    Error(QStringLiteral(
        "Bei der Benutzung des Moduls UPDATE\r\nmüssen alle anderen Fenster geschlossen sein."));
    CloseLater();
    return;
  }
  // The running version is needed later by JudgeUpdate and is sent with the download request, so a
  // version that gives no parts stops the form before anything is asked.
  if (SplitVersion(services_.RunningVersion).empty()) {
    Error(QStringLiteral("Bei der Ermittlung der internen Daten ist ein\r\nFehler aufgetreten."));
    CloseLater();
    return;
  }
  if (services_.OwnerName) name_->setText(services_.OwnerName());
  email_->setText(UserRegistry().ReadString(QStringLiteral("EmailAdr")));
}

void TWerkmainUpdate_Form::ToggleDetails() {
  // isHidden tells whether the panel itself was hidden, whereas isVisible would also be false
  // while a parent is not shown.
  const bool show = detailsPanel_->isHidden();
  detailsPanel_->setVisible(show);
  details_->setText(show ? QStringLiteral("Details aus") : QStringLiteral("Details ein"));
  // The frame (the module's subwindow) grows, so that the panel's texts are not squeezed.
  QWidget* frame = parentWidget() ? parentWidget() : this;
  // The frame only grows and keeps its width: at a height of 385 with a hint of 460 it becomes
  // 460, while a frame of 500 stays. Hiding the panel does not shrink it again.
  if (show && frame->height() < frame->sizeHint().height())
    frame->resize(frame->width(), frame->sizeHint().height());
}

void TWerkmainUpdate_Form::Error(const QString& text) {
  CurrentMessageService().Show(MessageKind::Error, windowTitle(), text);
}

void TWerkmainUpdate_Form::Info(const QString& text) {
  CurrentMessageService().Show(MessageKind::Information, windowTitle(), text);
}

// Makes a new client on each call and hands it to the caller. The steps keep it in a local
// declared before the TUpdateClient that refers to it, so that it is destroyed after that client.
std::unique_ptr<TFeedHttpClient> TWerkmainUpdate_Form::Http() const {
  return services_.CreateHttpClient ? services_.CreateHttpClient() : MakeCurlFeedClient();
}

void TWerkmainUpdate_Form::Start() {
  // Read anew on each click, so changed setup files count without reopening the form.
  if (!LoadUpdateSetup(services_.RootFolder, setup_)) {
    Error(kNotSetUp);
    return;
  }
  // This branch comes before the checks on name and email because showing the page needs neither.
  // An unset OpenUrl is reported like a failed one, with the address for the user to open by hand.
  if (list_->isChecked()) {
    if (!services_.OpenUrl || !services_.OpenUrl(QUrl(setup_.DownloadPage)))
      Error(QStringLiteral("Die Seite konnte nicht geöffnet werden:\r\n") + setup_.DownloadPage);
    return;
  }
  if (name_->text().trimmed().isEmpty() || email_->text().trimmed().isEmpty()) {
    Error(
        QStringLiteral("Es konnten nicht alle notwendigen Eingaben\r\nermittelt werden! Bitte "
                       "tragen Sie die Daten ein.\r\nKlicken Sie dazu auf \"Details ein\"!"));
    return;
  }
  email_->setText(email_->text().trimmed().toLower());
  UserRegistry registry;
  // Flush is tried only after a successful write, and the failure of either ends the start.
  if (!registry.WriteString(QStringLiteral("EmailAdr"), email_->text()) || !registry.Flush()) {
    Error(QStringLiteral("Die Email-Adresse konnte nicht gespeichert werden!"));
    return;
  }
  const MessageAnswer answer = CurrentMessageService().Ask(
      MessageKind::Information, windowTitle(),
      QStringLiteral(
          "Bitte stellen Sie jetzt sicher, dass eine Verbindung zum Internet\r\nbereitsteht! Es "
          "kann sonst keine Updateprüfung vorgenommen\r\nwerden! Klicken Sie auf \"Ok\", um "
          "fortzufahren\r\n\r\nAchtung: Wenn Sie über keinen schnellen Internetzugang\r\n(z.B. "
          "DSL) verfügen, kann der Downloadvorgang\r\nerhebliche Zeit in Anspruch nehmen!"),
      MessageButtons::OkCancel, MessageAnswer::Ok);
  if (answer == MessageAnswer::Ok) CheckVersion();
}

// Needs info_ as filled by FetchVersionInfo. The notes block is added only when the version file
// brought text lines, each ending in its own line break.
QString TWerkmainUpdate_Form::UpdateQuestion() const {
  QString text =
      "Neue Version gefunden!!!\r\n\r\n------< Informationen zu diesem Update "
      ">------\r\nIhre Version: " +
      services_.RunningVersion + "\r\nUpdate-Datum: " + info_.Datum +
      "\r\nUpdate-Größe: " + UpdateSizeText(info_.TotalSize) +
      "\r\n\r\nSoll diese Version jetzt heruntergeladen und installiert werden?\r\n"
      "Bei Erfolg wird " +
      kProduct +
      " beendet und das Setup automatisch\r\ngestartet. Folgen Sie dann bitte den "
      "Anweisungen auf dem\r\nBildschirm.";
  if (!info_.TextLines.isEmpty()) {
    text += "\r\n\r\n------< Weitere Hinweise zu diesem Update >------\r\n";
    for (const QString& line : info_.TextLines) text += line + "\r\n";
  }
  return text;
}

void TWerkmainUpdate_Form::CheckVersion() {
  const auto http = Http();
  TUpdateClient client(*http, setup_, UpdateFolderOf(services_.RootFolder));
  TUpdateStep step;
  {
    // The inner scope destroys the download window before any message or question appears. It is
    // opened with show, not exec, because the step runs right here and must not wait for the
    // dialog to end.
    TUpdateReceive_Form receive(this);
    receive.SetCaption(QStringLiteral("Update - Versionsprüfung"));
    receive.SetLayout(0);
    receive.show();
    // Fills info_, which UpdateQuestion and both later steps read; it is used only after the
    // switch below has let Ok through.
    step = client.FetchVersionInfo(receive.Transfer(), info_);
  }
  switch (step) {
    case TUpdateStep::NoTempFile:
      return Error(kNoTempFile);
    case TUpdateStep::Failed:
      return Error("Zurzeit steht das automatische Update für das\r\nProdukt " + kProduct +
                   " nicht zur Verfügung!\r\nProbieren Sie es später erneut.");
    case TUpdateStep::Unusable:
    case TUpdateStep::Refused:
      return Error(kUnusable);
    case TUpdateStep::Ok:
      break;
  }
  // Compares the fetched data with both the running version and the main version "9.1". Only Newer
  // can lead to a download, and any answer but Yes ends the chain without a message.
  switch (JudgeUpdate(info_, services_.RunningVersion, kMainVersion)) {
    case TUpdateVerdict::Newer:
      if (CurrentMessageService().Ask(MessageKind::Question, windowTitle(), UpdateQuestion(),
                                      MessageButtons::YesNo,
                                      MessageAnswer::Yes) == MessageAnswer::Yes)
        RequestDownloadLocation();
      return;
    case TUpdateVerdict::OtherMainVersion:
      return Info("Für diese Version von " + kProduct + " liegt kein Update vor.");
    case TUpdateVerdict::NotFromThisOne:
      return Info("Für diese Version von " + kProduct +
                  " liegt kein Update auf dem Downloadserver vor.");
    case TUpdateVerdict::NotNewer:
      return Info("Es liegt keine neue Version von " + kProduct + " vor.");
  }
}

// Asks the server where the files lie, passing the name, the email address and the running version
// in the request. CheckVersion must have filled info_ first, as the request is built on its
// DownloadUrl.
void TWerkmainUpdate_Form::RequestDownloadLocation() {
  const auto http = Http();
  TUpdateClient client(*http, setup_, UpdateFolderOf(services_.RootFolder));
  QString baseUrl;
  TUpdateStep step;
  {
    TUpdateReceive_Form receive(this);
    receive.SetCaption(QStringLiteral("Update - Datenprüfung"));
    receive.SetLayout(1);
    receive.show();
    step = client.RequestDownloadLocation(
        receive.Transfer(),
        DownloadLocationUrl(info_.DownloadUrl, name_->text(), email_->text(),
                            services_.RunningVersion, QStringLiteral("Divuzuvu")),
        baseUrl);
  }
  switch (step) {
    case TUpdateStep::NoTempFile:
      return Error(kNoTempFile);
    case TUpdateStep::Failed:
      return Error(kRetryDownload);
    case TUpdateStep::Unusable:
      return Error(kUnusable);
    case TUpdateStep::Refused:
      return Error(QStringLiteral(
          "Das Update kann nicht durchgeführt werden!\r\nProbieren Sie es später erneut."));
    case TUpdateStep::Ok:
      // Called while this method's own client objects still exist, but after its download window
      // has gone. baseUrl is passed on only for Ok.
      return DownloadFiles(baseUrl);
  }
}

void TWerkmainUpdate_Form::DownloadFiles(const QString& baseUrl) {
  const auto http = Http();
  TUpdateClient client(*http, setup_, UpdateFolderOf(services_.RootFolder));
  TUpdateStep step;
  {
    TUpdateReceive_Form receive(this);
    receive.SetCaption(QStringLiteral("Update - Dateidownload"));
    receive.SetLayout(1);
    // The same size that UpdateQuestion showed sets the end of the "Gesamt" bar.
    receive.SetTotal(info_.TotalSize);
    receive.show();
    step = client.DownloadFiles(receive.Transfer(), info_, baseUrl);
  }
  if (step != TUpdateStep::Ok) return Error(kRetryDownload);
  // An empty path means that no setup could be prepared; the test below then reports it without
  // trying to start anything.
  const QString setup = client.PrepareSetup(info_);
  const auto start = services_.StartSetup ? services_.StartSetup
                                          : [](const QString& program, const QString& folder) {
                                              // The empty argument list passes the path as the
                                              // program itself, not as a command line to be split.
                                              // A detached process lives on when this program
                                              // ends.
                                              return QProcess::startDetached(program, {}, folder);
                                            };
  if (setup.isEmpty() || !start(setup, client.UpdateFolder())) {
    Error(QStringLiteral("Das Setup kann nicht gestartet werden!"));
    return;
  }
  // Reached only once the setup has started, so a failed start leaves the program running.
  if (services_.EndApplication) services_.EndApplication();
}

// The lambda holds its own copy of services, so the registry can call it long after this function
// has returned.
void RegisterWerkmainUpdateModule(TModuleRegistry& registry,
                                  std::function<TWerkmainUpdateServices()> services) {
  TModuleWindowFactory factory;
  factory.Create = [services]() -> QWidget* { return new TWerkmainUpdate_Form(services()); };
  factory.PlacementSection = TWerkmainUpdate_Form::kPlacementSection;
  registry.Register(module_ids::WerkmainUpdate_Form, factory);
}
