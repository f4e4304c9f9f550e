/*
 * Runs the year change for the material table and the customer table, one tab page and one worker
 * per table, so both can run side by side. Start asks its questions, opens the table for the
 * worker, records the year in the firm file and sets the worker running. The worker moves the
 * records and passes samples of them to Show through the window's event queue. When the run ends,
 * Ended drops the view and client, reports problems and calls RunEnded. Page state lives in
 * pages_, whose order must match the tabs.
 */
#include "maintenance/forms/WechselJahr.h"

#include <QCloseEvent>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "BTRVDatabase.h"
#include "Controll.h"
#include "MessageService.h"
#include "TableIds.h"
#include "ThreadComp.h"
#include "VAccess.h"
#include "projectdata/core/FieldReads.h"

using namespace maintenance;

namespace {

const QString kCaption = QStringLiteral("Jahreswechsel");

// These names serve both as the labels of the read-only edits and as the field names read from the
// record, so changing an entry changes what is read, not only what is shown.
const QStringList kMaterialFields = {QStringLiteral("M_Konto"), QStringLiteral("Key"),
                                     QStringLiteral("Bezeichn"), QStringLiteral("Bez2")};
const QStringList kCustomerFields = {QStringLiteral("Konto"),   QStringLiteral("Key"),
                                     QStringLiteral("Anrede"),  QStringLiteral("Bezeichn"),
                                     QStringLiteral("Branche"), QStringLiteral("Postfach"),
                                     QStringLiteral("Strasse"), QStringLiteral("Ort")};

// BuildPage creates the edits in the order of the same lists, so value i from the worker belongs
// in edit i.
const QStringList& FieldsOf(YearPage page) {
  return page == YearPage::Material ? kMaterialFields : kCustomerFields;
}

QString ObjectWord(YearPage page) {
  return page == YearPage::Material ? QStringLiteral("Material") : QStringLiteral("Kunden");
}

// The display shows every 25th record: the queue to the main thread stays short on large files.
constexpr int kDisplayEvery = 25;

}  // namespace

TWechselJahr::TWechselJahr(TWechselJahrServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("WechselJahr"));
  setWindowTitle(kCaption);
  // Must be set before BuildPage, which names the progress bar by it. Index 0 is Material and 1 is
  // Customers, as Page(), ActivePage and SetActivePage assume.
  pages_[0].page = YearPage::Material;
  pages_[1].page = YearPage::Customers;

  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  beenden_ = new QPushButton(QStringLiteral("Beenden"), this);
  beenden_->setObjectName(QStringLiteral("B_Beenden"));
  abbruch_ = new QPushButton(QStringLiteral("Abbruch"), this);
  abbruch_->setObjectName(QStringLiteral("B_Abbruch"));
  start_ = new QPushButton(QStringLiteral("&Jahreswechsel starten"), this);
  start_->setObjectName(QStringLiteral("B_Start"));
  bar->addWidget(beenden_);
  bar->addStretch(1);
  bar->addWidget(abbruch_);
  bar->addWidget(start_);
  layout->addLayout(bar);

  tabs_ = new QTabWidget(this);
  tabs_->addTab(BuildPage(pages_[0], kMaterialFields), QStringLiteral("Material"));
  tabs_->addTab(BuildPage(pages_[1], kCustomerFields), QStringLiteral("Debitoren"));
  layout->addWidget(tabs_);

  connect(beenden_, &QPushButton::clicked, this, &QWidget::close);
  connect(abbruch_, &QPushButton::clicked, this, &TWechselJahr::Cancel);
  connect(start_, &QPushButton::clicked, this, &TWechselJahr::Start);
  abbruch_->hide();
}

TWechselJahr::~TWechselJahr() {
  for (TPage& page : pages_) {
    if (!page.worker) continue;
    // Deleting the worker must not call Ended on a window that is being torn down. The worker goes
    // here, before the members are destroyed, because its job uses the page's view through a raw
    // pointer.
    page.worker->OnTerminating = nullptr;
    delete page.worker;
    page.worker = nullptr;
  }
}

QWidget* TWechselJahr::BuildPage(TPage& page, const QStringList& labels) {
  auto* widget = new QWidget(this);
  auto* form = new QFormLayout(widget);
  for (const QString& label : labels) {
    auto* edit = new QLineEdit(widget);
    edit->setObjectName(label);
    edit->setReadOnly(true);
    edit->setStyleSheet(QStringLiteral("background: white"));
    form->addRow(label + u':', edit);
    page.display.push_back(edit);
  }
  page.progress = new QProgressBar(widget);
  page.progress->setObjectName(page.page == YearPage::Material ? QStringLiteral("ProgressBar1")
                                                               : QStringLiteral("ProgressBar2"));
  page.progress->setRange(0, 100);
  page.progress->setValue(0);
  form->addRow(page.progress);
  // Needs a valid services_.Controll at construction.
  page.worker = new TThreadComp(services_.Controll->Messages(), nullptr);
  page.worker->SetFreeOnTerminate(true);
  // Capturing the page by reference holds because pages_ is a fixed array inside the window; a
  // container that moves its elements would leave this dangling.
  page.worker->OnTerminating = [this, &page](TThreadComp*) { Ended(page); };
  return widget;
}

int TWechselJahr::Year() const {
  return services_.CurrentYear ? services_.CurrentYear() : QDate::currentDate().year();
}

YearPage TWechselJahr::ActivePage() const {
  return tabs_->currentIndex() == 0 ? YearPage::Material : YearPage::Customers;
}

void TWechselJahr::SetActivePage(YearPage page) {
  tabs_->setCurrentIndex(page == YearPage::Material ? 0 : 1);
}

// Every state except tsStop counts as running, so a suspended worker still blocks a second start
// on its page.
bool TWechselJahr::Running(YearPage page) const {
  const TThreadComp* worker = Page(page).worker;
  return worker && worker->State() != TThreadState::tsStop;
}

// Gives the page a client and a view of its own for the worker. Returns false when the table
// cannot be opened, is in use elsewhere, or fails to open again after the probe; only the in-use
// case shows a message here.
bool TWechselJahr::OpenWorkerView(TPage& page) {
  TForm_Controll& controll = *services_.Controll;
  const TableId table = page.page == YearPage::Material ? kTableMaterial : kTableCustomer;
  page.client = std::make_unique<TBTRVDatabase>(
      page.page == YearPage::Material ? "Jahreswechsel_MAT" : "Jahreswechsel_DEB");
  page.view =
      std::make_unique<TVAccess>(page.page == YearPage::Material ? "MAT_Wechsel" : "DEB_Wechsel");
  page.view->SetTableName(page.page == YearPage::Material ? "MAT_Table" : "DEB_Table");
  page.view->SetClient(page.client.get());
  // The path first, then the probe with the file closed: the run needs the table alone.
  if (!controll.OpenTable(table, *page.view)) return false;
  const std::string path = page.view->Location();
  page.view->Close();
  if (ProbeExclusive(path) != 0) {
    controll.Messages().Show(MessageKind::Error, kCaption, TableInUseMessage(page.page));
    page.view.reset();
    return false;
  }
  return page.view->Open() == 0;
}

void TWechselJahr::Start() {
  const YearPage active = ActivePage();
  MessageService& messages = services_.Controll->Messages();
  const QString word = ObjectWord(active);
  if (messages.Ask(MessageKind::Warning, kCaption,
                   QStringLiteral("Besteht eine aktuelle Datensicherung?\rKein anderer "
                                  "Arbeitsplatz darf das Programm nutzen!\rJahreswechsel für ") +
                       word + QStringLiteral(" ausführen?"),
                   MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes)
    return;
  auto firm = std::make_unique<TVAccess>("FIR_Wechsel");
  firm->SetTableName("FIR_Table");
  const bool firmOpen = services_.Controll->OpenTable(kTableFirm, *firm);
  // A second question, also defaulting to No, appears only if the firm file opened and already
  // holds this year for the active page. Without the firm file the run goes ahead and no year is
  // recorded.
  if (firmOpen && LastChangeYear(*firm, active) == Year() &&
      messages.Ask(MessageKind::Warning, kCaption,
                   QStringLiteral("Der Jahreswechsel wurde schon ausgeführt!\rDer wiederholte "
                                  "Start löscht die Vorjahreswerte!\rJahreswechsel für ") +
                       word + QStringLiteral(" nochmal ausführen?"),
                   MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes)
    return;
  TPage& page = Page(active);
  // Has to come before OpenWorkerView, which would replace the view the running worker is using.
  if (Running(active)) return;
  if (!OpenWorkerView(page)) return;
  // Written only once the table is open, so a refused table leaves the recorded year as it was. It
  // precedes the run, so a start after a cancelled run meets the repeat question too.
  if (firmOpen) SetLastChangeYear(*firm, active, Year());
  page.result = {};
  page.counter = 0;
  SetRunningMode();
  TVAccess* view = page.view.get();
  // This body runs on the worker, so it must not touch widgets.
  page.worker->OnExecute = [this, view, p = &page](TThreadComp* worker) {
    TYearChangeHooks hooks;
    hooks.Stop = [worker] { return worker->Terminated(); };
    int n = 0;
    hooks.Visit = [this, p, &n](const TVAccess& record) {
      // Lets through the first record, then the 26th, the 51st and so on (n = 0, 25, 50).
      if (n++ % kDisplayEvery != 0) return;
      QStringList values;
      for (const QString& name : FieldsOf(p->page))
        values << projects::fields::Trimmed(record, name.toStdString());
      // The values are read into strings on the worker beforehand, since the record moves on
      // before the queued call runs.
      QMetaObject::invokeMethod(
          this, [this, p, values] { Show(*p, values); }, Qt::QueuedConnection);
    };
    p->result = RunYearChange(*view, p->page, hooks);
  };
  page.worker->SetState(TThreadState::tsRun);
}

void TWechselJahr::Show(TPage& page, const QStringList& values) {
  // The bar shows activity, not the share of the file done: it goes 25, 50, 75, 100, then 125
  // exceeds 100 and it falls back to 0. The counter also advances while the page is hidden.
  page.counter += kDisplayEvery;
  if (page.counter > 100) page.counter = 0;
  if (ActivePage() != page.page) return;
  for (size_t i = 0; i < page.display.size() && int(i) < values.size(); ++i)
    page.display[i]->setText(values[int(i)]);
  page.progress->setValue(page.counter);
}

void TWechselJahr::Ended(TPage& page) {
  page.progress->setValue(0);
  // The view goes before the client, because it was given the client's raw pointer.
  page.view.reset();
  page.client.reset();
  const bool otherRuns =
      Running(page.page == YearPage::Material ? YearPage::Customers : YearPage::Material);
  // The cancel button serves both pages, so it stays while the other one is still running.
  if (!otherRuns) abbruch_->hide();
  const TYearChangeResult& r = page.result;
  if (!r.refused.isEmpty())
    services_.Controll->Messages().Show(
        MessageKind::Warning, kCaption,
        QStringLiteral("%1 Datensätze wurden nicht geändert:\r").arg(r.refused.size()) +
            r.refused.join(u'\r'));
  else if (r.readStatus != 0)
    services_.Controll->Messages().Show(
        MessageKind::Error, kCaption,
        QStringLiteral("Der Jahreswechsel wurde nach %1 Datensätzen beendet: Lesefehler %2.")
            .arg(r.moved)
            .arg(r.readStatus));
  // Comes last, when the table has been released and the messages are closed.
  if (RunEnded) RunEnded(page.page, r);
}

// The start button stays visible so that the other page can be started during this run.
void TWechselJahr::SetRunningMode() {
  abbruch_->show();
  start_->show();
  repaint();
}

// The worker is suspended while the question is open; any answer but Yes sets it running again.
// True means that its end was requested.
bool TWechselJahr::AskCancel(TPage& page) {
  page.worker->SetState(TThreadState::tsSuspend);
  const MessageAnswer answer = services_.Controll->Messages().Ask(
      MessageKind::Warning, kCaption,
      ObjectWord(page.page) + QStringLiteral(" - Jahreswechsel abbrechen!?"), MessageButtons::YesNo,
      MessageAnswer::No);
  if (answer == MessageAnswer::Yes) {
    page.worker->SetState(TThreadState::tsTerminate);
    page.progress->setValue(0);
    return true;
  }
  page.worker->SetState(TThreadState::tsRun);
  return false;
}

// Covers both pages, not just the active one, with a separate question for each running worker.
void TWechselJahr::Cancel() {
  for (TPage& page : pages_)
    if (Running(page.page)) AskCancel(page);
}

void TWechselJahr::closeEvent(QCloseEvent* event) {
  for (TPage& page : pages_) {
    // The first No keeps the window open, but an earlier Yes stands: with Yes for Material and No
    // for Customers, Material ends and Customers goes on.
    if (Running(page.page) && !AskCancel(page)) {
      event->ignore();
      return;
    }
  }
  // A worker asked to end finishes its record first; the window waits for it in the destructor.
  event->accept();
}
