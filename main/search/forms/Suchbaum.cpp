/*
 * Builds the word search tree and the fragment indexes on two worker threads, while the window
 * shows their progress. A click fills a job with settings and view descriptions on the main
 * thread; the worker opens its own views from it and writes its results back into it. Progress
 * travels as closures through a mailbox shared by window and workers, which ServeReports empties
 * on the main thread. The tree goes into reorganisation copies that replace the live files only
 * after both catalogues and the final write succeeded. Beschaeftigt refuses closing while a job
 * runs; Abbruch cancels a tree build, whereas the fragment run watches its thread's Terminated.
 */
#include "search/forms/Suchbaum.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "BTRVAPI32.h"
#include "BTRVDatabase.h"
#include "Controll.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "SearchReader.h"
#include "ThreadComp.h"
#include "WinPath.h"
#include "btrieve_api.h"
#include "search/core/FragmentIndexBuilder.h"
#include "search/core/FragmentIndexFiles.h"
#include "search/core/FragmentLine.h"
#include "search/core/SearchTreeBuilder.h"

namespace st = btrieve::status;

namespace {

const QString kCaption = QStringLiteral("Werkora");
// Heading of the word column before the first build. BuildTree puts the plural one in its place,
// and TreeFinished its own text above the totals.
const QString kWordHeader = QStringLiteral("Suchwort:");
const QString kWordsHeader = QStringLiteral("Suchworte:");
const QString kFragmentCaption = QStringLiteral("&Fragment erstellen");
// How often a worker hands its progress over at most, besides each change of the meter.
constexpr qint64 kProgressIntervalMs = 40;

QString Host(const QString& path) {
  return FindExistingPath(MapWinPath(path));
}

// On disk or as the engine keeps it on a server.
bool FileExists(const QString& path) {
  return BTRVFileExists(Host(path).toStdString());
}

// Whether the engine grants an exclusive open of the data file, that is whether nobody holds it.
bool NobodyHolds(const QString& path) {
  const QByteArray name = Host(path).toUtf8();
  std::array<uint8_t, btrieve::kPositionBlockSize> block{};
  std::array<uint8_t, btrieve::kMaxKeyLength> key{};
  // The name must be shorter than the zero-filled key buffer, so that at least one zero is left to
  // end it after the copy. A longer name is not tried and counts as held.
  if (name.size() >= qsizetype(key.size())) return false;
  std::memcpy(key.data(), name.constData(), size_t(name.size()));
  uint8_t none = 0;
  uint16_t length = 0;
  const uint8_t* client = TBTRVDatabase::DefaultDatabase().ClientRec().data();
  // Every status but success answers false, also a failure that has nothing to do with a lock.
  // SwapTree therefore uses the answer only together with a kFileLocked status.
  if (BTRVID(btrieve::op::kOpen, block.data(), &none, length, key.data(), btrieve::mode::kExclusive,
             client) != st::kSuccess)
    return false;
  length = 0;
  // The probe has to be closed at once, since its own exclusive open would otherwise keep
  // everybody else out of the file.
  BTRVID(btrieve::op::kClose, block.data(), &none, length, key.data(), 0, client);
  return true;
}

// A view of the source's file for the worker's thread; open unless layoutOnly (then only its
// structure is read, by whoever uses it). Null, with the status, when it does not open.
std::unique_ptr<TVAccess> OwnView(const TSearchViewSource& source, bool layoutOnly,
                                  int16_t& status) {
  auto view = std::make_unique<TVAccess>(source.Name + "_Worker");
  view->SetTableName(source.TableName);
  view->SetDdfPath(source.DdfPath);
  view->SetLocation(source.Location);
  view->SetRefreshLocations(source.RefreshLocations);
  view->SetRequireOpen(true);
  // The conversion settings are taken over from the window's view; with the defaults of a new
  // converter the worker could read the same record text differently.
  view->Converter().SetConvertStrings(source.ConvertStrings);
  view->Converter().SetCPData(source.CPData);
  view->Converter().SetCPPresentation(source.CPPresentation);
  status = st::kSuccess;
  // Stands before the Closed test, so a layout view is returned even for a source recorded as
  // closed. With layoutOnly the result is never null and the status is success.
  if (layoutOnly) return view;
  if (source.Closed) {
    status = st::kFileNotOpen;
    return nullptr;
  }
  try {
    status = view->Open();
    if (status != st::kSuccess) return nullptr;
    // The index is chosen after the open succeeded, so that the worker walks the file in the same
    // order as the source view is set to.
    view->SetIndexNumber(source.IndexNumber);
  } catch (const EVAccessError&) {
    // The exception's own content is not used here: whichever of the calls above threw it, the
    // caller gets the status for an invalid key number.
    status = st::kInvalidKeyNumber;
    return nullptr;
  }
  return view;
}

// The dictionary table name of catalogue table n, which the opener leaves to the view.
void SetDictionaryName(TableId n, TVAccess& view) {
  // A table without a catalogue definition leaves the view's name as it was.
  if (const TTableDef* def = TControllTables::TableDef(n)) view.SetTableName(def->DdfTable);
}

// Hands progress over at most every interval, and whenever the meter moves.
class Throttle {
 public:
  Throttle() { clock_.start(); }
  bool Due(int percent) {
    // With a limit of 40 ms: 12 % at 0 ms is due, 12 % at 10 ms is not, 13 % at 15 ms is due and
    // restarts the clock, 13 % at 54 ms is not (39 ms), at 55 ms it is. Because percent_ starts at
    // -1, the first real percentage is due at once.
    if (percent == percent_ && clock_.elapsed() < kProgressIntervalMs) return false;
    percent_ = percent;
    clock_.restart();
    return true;
  }

 private:
  QElapsedTimer clock_;
  int percent_ = -1;
};

}  // namespace

// Lets the workers hand reports to the window for as long as it lives. The reports wait here,
// under the mailbox's lock; the window is only woken, by name, to serve them in order.
struct TSuchbaumMailbox {
  // Guards the window pointer as well as the queue. The mailbox is held by shared pointers in the
  // window and in the workers' closures, so it can outlive the window.
  std::mutex mutex;
  // Null from the start of the window's destructor on; later reports are then dropped.
  TSuchbaum* window = nullptr;
  std::deque<std::function<void()>> reports;

  void Post(std::function<void()> report) {
    // The lock is kept until the wake-up is posted. The destructor clears the pointer under the
    // same lock, so the window cannot vanish between the test and invokeMethod.
    std::lock_guard lock(mutex);
    if (!window) return;
    reports.push_back(std::move(report));
    // A wake-up is pending whenever reports wait: it was posted when the first of them came.
    if (reports.size() == 1)
      QMetaObject::invokeMethod(window, "ServeReports", Qt::QueuedConnection);
  }
};

// ---------------------------------------------------------------- jobs

struct TSuchbaum::TreeJob {
  // The main thread fills the job before the worker starts and reads the results after it has
  // ended. In between the job belongs to the worker, which is why its fields need no lock.
  TSearchTreeSettings settings;
  // Descriptions, not open views: the worker opens the first three itself. From keys and links it
  // takes just the record structure, as the writer opens those files by copyLocations.
  TSearchViewSource materials, services, longTexts, keys, links;
  // The reorganisation copies the tree is built into, and the live files they replace.
  std::array<QString, 2> copies;
  // Index 0 is the key file and index 1 the link file in all four arrays.
  std::array<QString, 2> live;
  std::array<std::string, 2> copyLocations;
  std::array<bool, 2> created{};  // the copy was made by this build
  // Called on the worker for each record the build reports, before the throttle is asked, so a
  // handler must not touch widgets and slows the build by the time it takes.
  std::function<void(char letter, int processed)> onRecord;

  TSearchTreeResult materialTree;
  TSearchTreeResult serviceTree;
  // Set when the services pass begins, not when it ends. It tells a pass that was never started
  // from one whose result can be read.
  bool servicesBuilt = false;
  int16_t openStatus = 0;  // a view or tree file that did not open
  std::string openTable;
  // Status of the final write; -1 means that the write's callback asked to stop.
  int16_t finishStatus = 0;
  bool writeCancelled = false;  // cancelled while the gathered tree was written
};

// Copied into each posted report, so the worker can go on changing its own instance while the
// window still has older states to show.
struct TSuchbaum::TreeProgress {
  int row = 0;  // 0 materials, 1 services, -1 the gathered tree being written
  QString number;
  // The word gathered last. It is posted along with the next record that is due, never by itself.
  QString word;
  int percent = 0;
  bool started = false;  // the catalogue begins
};

// Follows the same hand-over as TreeJob: filled before the start, then the worker's until
// FragmentTerminating reads the failures.
struct TSuchbaum::FragmentJob {
  struct Area {
    char kind = 0;
    TSearchViewSource view;
    QString listed;  // its line in the closing message
    TFragmentIndexNames names;
    bool withLongText = false;
    // Written by the worker when the views do not open or the build does not end as written; the
    // text beside it completes the error message.
    bool failed = false;
    QString failure;
  };
  std::vector<Area> areas;
  // Set when "mit Langtext" is ticked, whether or not a chosen area uses it; an area's
  // withLongText decides about the opening.
  std::optional<TSearchViewSource> longTexts;
  bool numberAndKey = false;
  bool anredeAsName = false;
};

// An unset field leaves its part of the display alone: a step carries a percentage and moves the
// meter without touching the count or the status text.
struct TSuchbaum::FragmentProgress {
  std::optional<int> count;  // the table's record count: a new data area begins
  std::optional<int> percent;
  std::optional<QString> status;
};

// ---------------------------------------------------------------- window

TSuchbaum::TSuchbaum(TSuchbaumServices services, QWidget* parent)
    : QWidget(parent),
      services_(std::move(services)),
      mailbox_(std::make_shared<TSuchbaumMailbox>()) {
  // Has to be set before a worker can run, since Post drops reports as long as there is no window.
  mailbox_->window = this;
  setObjectName(QStringLiteral("Suchbaum"));
  setWindowTitle(QStringLiteral("Suchbaum/Fragmentsuche"));
  BuildUi();
  resize(600, sizeHint().height());

  // These views stay with the main thread. They give the record counts and serve as patterns for
  // TSearchViewSource; the workers never read through them.
  if (TForm_Controll* controll = services_.Controll) {
    for (auto [n, view] : {std::pair{kTableMaterial, &MAT_SB},
                           {kTableService, &LEI_SB},
                           {kTableLongText, &LTX_SB},
                           {kTableDevice, &GER_SB},
                           {kTableOutsideService, &FRM_SB},
                           {kTableWageKind, &LHA_SB},
                           {kTableProject, &FKT},
                           {kTableCustomer, &ADR}}) {
      // The name goes in before the opening, because OpenTable does not supply it.
      SetDictionaryName(n, *view);
      controll->OpenTable(n, *view);
    }
  }

  treeThread_ = new TThreadComp(CurrentMessageService(), this);
  // Both end handlers write widgets and show messages, so they must be invoked on the main thread.
  // They are set once here, while OnExecute is replaced for each run.
  treeThread_->OnTerminating = [this](TThreadComp*) { TreeTerminating(); };
  fragmentThread_ = new TThreadComp(CurrentMessageService(), this);
  fragmentThread_->OnTerminating = [this](TThreadComp*) { FragmentTerminating(); };
}

TSuchbaum::~TSuchbaum() {
  {
    // First step of the teardown: from here on a worker that is still running can post nothing to
    // this window.
    std::lock_guard lock(mailbox_->mutex);
    mailbox_->window = nullptr;
  }
  // The workers end before the window's views and state go.
  Abbruch = true;
  // The end handlers are taken off before the deletion, so that a worker ending now does not start
  // the completion steps, with their messages and file swap, on a window that is being destroyed.
  for (TThreadComp** worker : {&treeThread_, &fragmentThread_}) {
    (*worker)->OnTerminating = {};
    delete *worker;
    *worker = nullptr;
  }
}

void TSuchbaum::BuildUi() {
  auto* layout = new QVBoxLayout(this);

  TreePanel = new QWidget(this);
  auto* grid = new QGridLayout(TreePanel);
  grid->addWidget(new QLabel(QStringLiteral("Anzahl Datensätze"), TreePanel), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Aktueller Satz"), TreePanel), 0, 2);
  WordHeader = new QLabel(kWordHeader, TreePanel);
  grid->addWidget(WordHeader, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("erstellt"), TreePanel), 0, 4);
  const QString rows[2] = {QStringLiteral("Artikel:"), QStringLiteral("Leistung:")};
  // Index r of the label arrays is grid row r + 1, because row 0 holds the headings.
  // TreeProgress::row uses the same index: 0 for "Artikel:", 1 for "Leistung:".
  for (int r = 0; r < 2; ++r) {
    grid->addWidget(new QLabel(rows[r], TreePanel), r + 1, 0);
    for (auto [labels, column] :
         {std::pair{&CountLabels, 1}, {&CurrentLabels, 2}, {&WordLabels, 3}, {&StateLabels, 4}}) {
      auto* label = new QLabel(TreePanel);
      label->setFrameShape(QFrame::StyledPanel);
      label->setMinimumWidth(column == 3 ? 170 : 80);
      (*labels)[size_t(r)] = label;
      grid->addWidget(label, r + 1, column);
    }
  }
  grid->setColumnStretch(3, 1);
  layout->addWidget(TreePanel);

  FragmentPanel = new QWidget(this);
  auto* fragment = new QVBoxLayout(FragmentPanel);
  auto* boxes = new QGridLayout;
  int i = 0;
  for (auto [box, caption] : {std::pair{&CB_MAT, "Materialien"},
                              {&CB_LEI, "Leistungen"},
                              {&CB_FRM, "Fremdlei."},
                              {&CB_GER, "Geräte"},
                              {&CB_LHA, "Lohnarten"},
                              {&CB_FKT, "Projekte"},
                              {&CB_ADR, "Adressen"}}) {
    *box = new QCheckBox(QString::fromUtf8(caption), FragmentPanel);
    // Filled by columns of four: "Lohnarten" (i = 4) goes to row 0, column 1, and "Adressen" (i =
    // 6) to row 2, column 1. Seven boxes thus leave column 2 to the two options below; a ninth box
    // would land on "mit Langtext".
    boxes->addWidget(*box, i % 4, i / 4);
    ++i;
  }
  CBLT = new QCheckBox(QStringLiteral("mit Langtext"), FragmentPanel);
  CBLT->setToolTip(QStringLiteral("Fragmenterstellung mit Langtexten"));
  boxes->addWidget(CBLT, 0, 2);
  CBNrKey = new QCheckBox(QStringLiteral("mit Nr+Key"), FragmentPanel);
  CBNrKey->setToolTip(QStringLiteral("inkl. Nummer und Suchbegriff erstellen?"));
  boxes->addWidget(CBNrKey, 1, 2);
  fragment->addLayout(boxes);
  auto* bar = new QHBoxLayout;
  const QString panels[3] = {QStringLiteral("Dateieinträge: "), QStringLiteral("gefunden:"),
                             QStringLiteral("Status:")};
  const int widths[3] = {125, 110, 50};
  for (int p = 0; p < 3; ++p) {
    StatusPanels[size_t(p)] = new QLabel(panels[p], FragmentPanel);
    StatusPanels[size_t(p)]->setFrameShape(QFrame::StyledPanel);
    StatusPanels[size_t(p)]->setMinimumWidth(widths[p]);
    StatusPanels[size_t(p)]->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Only the status panel stretches, as its text grows when an index has been written.
    bar->addWidget(StatusPanels[size_t(p)], p == 2 ? 1 : 0);
  }
  fragment->addStretch(1);
  fragment->addLayout(bar);
  layout->addWidget(FragmentPanel);
  // The two panels take turns in the same window: the tree panel is the starting state, and
  // B_FragmentClick and ShowTreePanel switch between them.
  FragmentPanel->hide();

  OvcMeter1 = new QProgressBar(this);
  OvcMeter1->setRange(0, 100);
  OvcMeter1->setValue(0);
  layout->addWidget(OvcMeter1);

  auto* buttons = new QHBoxLayout;
  B_suchbaum = new QPushButton(QStringLiteral("&Suchbaum erstellen"), this);
  B_suchbaum->setToolTip(QStringLiteral("Suchbaum erstellen!"));
  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_BrowserStop));
  SpeedButton1->setToolTip(QStringLiteral("Suchbaumerstellung abbrechen!"));
  SpeedButton1->hide();
  B_Fragment = new QPushButton(kFragmentCaption, this);
  B_Fragment->setToolTip(QStringLiteral("Fragmentdateien erstellen!"));
  B_Stop = new QPushButton(QStringLiteral("&Abbruch"), this);
  B_Stop->setToolTip(QStringLiteral("Fragmenterstellung abbrechen!"));
  B_Stop->hide();
  EndeButton = new QPushButton(QStringLiteral("B&eenden"), this);
  EndeButton->setToolTip(QStringLiteral("Programm beenden!"));
  for (QWidget* button :
       std::initializer_list<QWidget*>{B_suchbaum, SpeedButton1, B_Fragment, B_Stop})
    buttons->addWidget(button);
  buttons->addStretch(1);
  buttons->addWidget(EndeButton);
  layout->addLayout(buttons);

  connect(B_suchbaum, &QPushButton::clicked, this, [this] { B_suchbaumClick(); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(B_Fragment, &QPushButton::clicked, this, [this] { B_FragmentClick(); });
  connect(B_Stop, &QPushButton::clicked, this, [this] { B_StopClick(); });
  // Uses close() so that the button obeys the same refusal in closeEvent as the window frame.
  connect(EndeButton, &QPushButton::clicked, this, [this] { close(); });
}

void TSuchbaum::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A window gets a show event each time it is shown again; the flag limits the notice to the
  // first time. It is a notice only, and the build can still be started.
  if (shown_) return;
  shown_ = true;
  if (!services_.Controll->Firm().Settings.SuchBaum)
    CurrentMessageService().Show(MessageKind::Warning, kCaption,
                                 QStringLiteral("Suchbaumerstellung im Firmenstamm nicht "
                                                "eingeschaltet!"));
}

void TSuchbaum::closeEvent(QCloseEvent* event) {
  // Set for both kinds of job. It also stays set while their closing messages are open, so the
  // window cannot be closed from under the steps that follow them.
  if (Beschaeftigt) {
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

void TSuchbaum::ServeReports() {
  // Runs until the queue is empty, because a wake-up is posted just for the first waiting report.
  // With three reports in the queue there is one wake-up, and it must serve all three.
  for (;;) {
    std::function<void()> report;
    {
      // The lock covers only the taking of one report. The report itself runs without it, so the
      // worker can go on posting while the widgets are updated.
      std::lock_guard lock(mailbox_->mutex);
      // Also the normal end of a wake-up that comes late, when an earlier pass of this loop has
      // already served its report.
      if (mailbox_->reports.empty()) return;
      report = std::move(mailbox_->reports.front());
      mailbox_->reports.pop_front();
    }
    report();
  }
}

// ---------------------------------------------------------------- tree

void TSuchbaum::B_suchbaumClick() {
  if (BaumLaeuft) {
    CurrentMessageService().Show(MessageKind::Information, kCaption,
                                 QStringLiteral("Suchbaumerstellung läuft bereits!!!"));
    return;
  }
  if (CurrentMessageService().Ask(
          MessageKind::Question, kCaption,
          QStringLiteral("Mit der Suchbaumerstellung starten?\r\nJe nach Datenmenge kann der "
                         "Vorgang einige Zeit in Anspruch nehmen."),
          MessageButtons::YesNo, MessageAnswer::Yes) != MessageAnswer::Yes)
    return;
  BuildTree();
}

void TSuchbaum::SpeedButton1Click() {
  // Only raises the flag. The worker notices it at its next check, between records or during the
  // final write, and TreeFinished lowers it again.
  Abbruch = true;
}

// Makes both empty copies and notes in the job what the worker needs to open them. On false the
// job may be half filled; the caller then removes what was created.
bool TSuchbaum::PrepareTreeCopies(TreeJob& job) {
  TForm_Controll& controll = *services_.Controll;
  // The order is fixed: keys first, links second. TreeExecute hands the locations to the writer in
  // this order, and SwapTree pairs copies and live files by it.
  const std::array<std::pair<TableId, const char*>, 2> tables = {std::pair{kTableSearchKey, "SBK"},
                                                                 {kTableSearchLink, "SBN"}};
  std::array<TVAccess*, 2> controls = {&SUB_Key, &SUB_Nr};
  for (size_t i = 0; i < 2; ++i) {
    const auto [n, stem] = tables[i];
    job.live[i] = controll.GetTableFileName(n, QString::fromLatin1(stem));
    job.copies[i] = controll.ResolveTableFile(otReorg, {}, n, QString::fromLatin1(stem)).Location;
    // A copy left by a build that did not end is never built on.
    if (FileExists(job.copies[i]) && !controll.DeleteFileChecked(job.copies[i])) return false;
    SetDictionaryName(n, *controls[i]);
    if (!controll.OpenTableReorg(n, *controls[i])) return false;
    // Set after the open succeeded. If the second file fails, created is {true, false}, and
    // RemoveTreeCopies deletes the first copy without touching the second path.
    job.created[i] = true;
    // Location and description are read while the control is still open; after Close below the
    // description would be that of a closed view.
    job.copyLocations[i] = controls[i]->Location();
    (i == 0 ? job.keys : job.links) = TSearchViewSource::Of(*controls[i]);
    // The window keeps no handle on the copies, since the worker opens them by location and the
    // swap later moves them.
    controls[i]->Close();
  }
  return true;
}

void TSuchbaum::BuildTree() {
  // Set before the preparation, which can already show messages, so that the window cannot be
  // closed meanwhile.
  Beschaeftigt = true;
  B_Fragment->hide();
  // The default goes into the firm's settings in memory and not just into the job, so that later
  // users of the setting work with the length the tree was built with.
  if (services_.Controll->Firm().Settings.SuchLaenge == 0)
    services_.Controll->Firm().Settings.SuchLaenge = kDefaultSuchLaenge;

  auto job = std::make_shared<TreeJob>();
  // Copied by value: a change of the firm's settings during the build does not reach the running
  // worker.
  job->settings.SuchLaenge = services_.Controll->Firm().Settings.SuchLaenge;
  job->settings.SuchLtx = services_.Controll->Firm().Settings.SuchLtx;
  job->settings.SuchTrennung = services_.Controll->Firm().Settings.SuchTrennung;
  job->settings.TrennAbLen = services_.Controll->Firm().Settings.TrennAbLen;
  job->onRecord = OnTreeRecord;
  for (QLabel* label : StateLabels) label->clear();
  if (!services_.Controll || !PrepareTreeCopies(*job)) {
    // Takes back what has been changed up to here. Nothing has been started yet, so TreeFinished
    // is not needed and the live tree is untouched.
    RemoveTreeCopies(*job);
    for (QLabel* label : StateLabels) label->setText(QStringLiteral("Abbruch"));
    B_Fragment->show();
    Beschaeftigt = false;
    return;
  }
  job->materials = TSearchViewSource::Of(MAT_SB);
  job->services = TSearchViewSource::Of(LEI_SB);
  job->longTexts = TSearchViewSource::Of(LTX_SB);

  // A negative count, as from a view that did not open, is shown as 0.
  CountLabels[0]->setText(QString::number(std::max(MAT_SB.RecordCount(), 0)));
  CountLabels[1]->setText(QString::number(std::max(LEI_SB.RecordCount(), 0)));
  for (auto* labels : {&CurrentLabels, &WordLabels})
    for (QLabel* label : *labels) label->clear();
  WordHeader->setText(kWordsHeader);
  EndeButton->hide();
  B_suchbaum->hide();
  SpeedButton1->show();
  // Has to be true before the worker starts, because ShowTreeProgress discards reports without it.
  BaumLaeuft = true;
  LinksMat = 0;
  LinksLei = 0;
  OvcMeter1->setValue(0);

  // TreeTerminating does nothing without this pointer, so it is set before the start; otherwise a
  // very short run could end with the window left in its busy state.
  treeJob_ = job;
  // Job and mailbox are captured as shared pointers and stay alive for the worker, even after
  // treeJob_ has been emptied.
  treeThread_->OnExecute = [this, job, mailbox = mailbox_](TThreadComp* worker) {
    TreeExecute(*worker, *job, *mailbox);
  };
  treeThread_->SetState(TThreadState::tsRun);
}

// On the worker: both catalogues into the copies; nothing of the window is touched here.
void TSuchbaum::TreeExecute(TThreadComp& worker, TreeJob& job, TSuchbaumMailbox& mailbox) {
  auto open = [&](const TSearchViewSource& source, bool layoutOnly) {
    // Each opening overwrites openStatus. As the first failure ends the run, the status left there
    // belongs to the table named in openTable.
    std::unique_ptr<TVAccess> view = OwnView(source, layoutOnly, job.openStatus);
    if (!view) job.openTable = source.TableName;
    return view;
  };
  const std::unique_ptr<TVAccess> materials = open(job.materials, false);
  if (!materials) return;
  const std::unique_ptr<TVAccess> services = open(job.services, false);
  if (!services) return;
  std::unique_ptr<TVAccess> longTexts;
  // Without SuchLtx the pointer stays null, and both catalogue passes are built without a long
  // text view.
  if (job.settings.SuchLtx) {
    longTexts = open(job.longTexts, false);
    if (!longTexts) return;
  }
  // The writer refers to these two layouts, so they are declared before it and are destroyed after
  // it.
  const std::unique_ptr<TVAccess> keyLayout = open(job.keys, true);
  const std::unique_ptr<TVAccess> linkLayout = open(job.links, true);
  TSearchTreeWriter writer(*keyLayout, *linkLayout);
  if (const int16_t status = writer.Open(job.copyLocations[0], job.copyLocations[1]);
      status != st::kSuccess) {
    job.openStatus = status;
    job.openTable = job.keys.TableName;
    return;
  }

  auto build = [&](TVAccess& catalogue, char letter, int row) {
    Throttle throttle;
    TreeProgress progress;
    progress.row = row;
    // The first report of a pass just announces the catalogue. The flag is cleared right after
    // posting, because the same object then carries the record progress.
    progress.started = true;
    mailbox.Post([this, progress] { ShowTreeProgress(progress); });
    progress.started = false;
    TSearchTreeHooks hooks;
    hooks.Record = [&](const QString& number, int processed, int count) {
      if (job.onRecord) job.onRecord(letter, processed);
      progress.number = number;
      progress.percent = FragmentPercent(processed, count);
      // The record counts and the number are updated for each record, but posted just when due;
      // the closure takes a copy of the state at that moment.
      if (throttle.Due(progress.percent))
        mailbox.Post([this, progress] { ShowTreeProgress(progress); });
    };
    hooks.Word = [&](const QString& word) { progress.word = word; };
    // Asked by the catalogue build, so a cancel request takes effect at its next question and not
    // at once.
    hooks.Cancelled = [&] { return Abbruch.load() || worker.Terminated(); };
    return BuildTreeCatalogue(catalogue, longTexts.get(), letter, job.settings, writer, hooks);
  };
  job.materialTree = build(*materials, 'M', 0);
  // A cancel that comes just as the materials are done leaves their result at Done and
  // servicesBuilt false. The services are then not begun, and the run ends as incomplete.
  if (job.materialTree.Result == TSearchTreeResult::Done && !Abbruch && !worker.Terminated()) {
    job.servicesBuilt = true;
    job.serviceTree = build(*services, 'S', 1);
  }
  // The two catalogues share one pair of files, so one of them alone is of no use: unless both are
  // done, nothing gathered is written.
  if (job.materialTree.Result != TSearchTreeResult::Done || !job.servicesBuilt ||
      job.serviceTree.Result != TSearchTreeResult::Done) {
    writer.Abandon();
    return;
  }
  Throttle throttle;
  job.finishStatus = writer.Finish([&](int written, int total) {
    TreeProgress progress;
    progress.row = -1;
    progress.percent = FragmentPercent(written, total);
    if (throttle.Due(progress.percent))
      mailbox.Post([this, progress] { ShowTreeProgress(progress); });
    // False stops the writing. Finish answers that with -1, which the line below turns into
    // writeCancelled, so it is not reported as an error status.
    return !Abbruch.load() && !worker.Terminated();
  });
  job.writeCancelled = job.finishStatus == -1;
}

void TSuchbaum::ShowTreeProgress(const TreeProgress& progress) {
  // Reports still queued when TreeFinished has run are dropped; they would otherwise write a last
  // word over the totals shown there.
  if (!BaumLaeuft) return;
  if (progress.started) {
    setToolTip(progress.row == 0 ? QStringLiteral("Suchbaum für Materialien wird erstellt!")
                                 : QStringLiteral("Suchbaum für Leistungen wird erstellt!"));
    return;
  }
  OvcMeter1->setValue(progress.percent);
  // Must come before the labels: row -1 turned into size_t would index far outside the two-element
  // arrays.
  if (progress.row < 0) return;  // the gathered tree is being written
  CurrentLabels[size_t(progress.row)]->setText(progress.number);
  WordLabels[size_t(progress.row)]->setText(TForm_Controll::LeftJustify(progress.word, 20));
}

void TSuchbaum::TreeTerminating() {
  // Moving the pointer out makes a repeated call return at the next line, so the swap and the
  // messages happen once for a run.
  const std::shared_ptr<TreeJob> job = std::move(treeJob_);
  if (!job) return;
  LinksMat = job->materialTree.Links;
  LinksLei = job->serviceTree.Links;
  const bool materialsDone = job->materialTree.Result == TSearchTreeResult::Done;
  const bool servicesDone =
      job->servicesBuilt && job->serviceTree.Result == TSearchTreeResult::Done;
  bool complete = job->openStatus == st::kSuccess && materialsDone && servicesDone;

  // The first cause wins: an opening failure, then a failed pass (materials before services), then
  // the final write. With 0 from the opening and a materials pass failed with 18, the message
  // shows 18 whatever the services say.
  int16_t failed = job->openStatus;
  for (const TSearchTreeResult* tree : {&job->materialTree, &job->serviceTree})
    if (!failed && tree->Result == TSearchTreeResult::Failed) failed = tree->Status;
  // The write's status counts only when both passes were done and nobody cancelled; after a cancel
  // it would be the -1 and bring up an error message.
  if (!failed && complete && !job->writeCancelled) failed = job->finishStatus;
  if (job->writeCancelled) complete = false;
  if (failed) {
    complete = false;
    // The table name is put in front just for an opening failure, the one case in which the job
    // records a table.
    const QString table = job->openStatus != st::kSuccess && !job->openTable.empty()
                              ? QString::fromStdString(job->openTable) + QStringLiteral(": ")
                              : QString();
    CurrentMessageService().Show(MessageKind::Error, kCaption,
                                 QStringLiteral("Der Suchbaum konnte nicht erstellt werden!\n"
                                                "%1Status: %2")
                                     .arg(table)
                                     .arg(failed));
  }
  // Tells how the pass went, not whether its tree is in use: after a cancel during the services
  // the first row says "OK" and the second "Abbruch", and the copies are removed all the same.
  StateLabels[0]->setText(job->openStatus == st::kSuccess && materialsDone && job->servicesBuilt
                              ? QStringLiteral("OK")
                              : QStringLiteral("Abbruch"));
  StateLabels[1]->setText(servicesDone ? QStringLiteral("OK") : QStringLiteral("Abbruch"));
  // A cancel during the final write comes after both passes were done, so both rows are set back.
  if (job->writeCancelled)
    for (QLabel* label : StateLabels) label->setText(QStringLiteral("Abbruch"));
  if (complete) {
    // SwapTree removes the copies itself when it fails, so this branch has only the labels to
    // correct.
    if (!SwapTree(*job))
      for (QLabel* label : StateLabels) label->setText(QStringLiteral("Abbruch"));
  } else {
    RemoveTreeCopies(*job);
  }
  // Reached by every ending of a started build, whether done, failed or cancelled; the window is
  // usable again only after it.
  TreeFinished();
}

bool TSuchbaum::SwapTree(const TreeJob& job) {
  TForm_Controll& controll = *services_.Controll;
  // Both trees take their places as one: a held file leaves the whole old tree.
  const int16_t status =
      controll.ReplaceFiles({{job.copies[0], job.live[0]}, {job.copies[1], job.live[1]}});
  if (status == st::kSuccess) return true;
  // Looks for the file to name in the message. The existence test comes first, because a missing
  // file cannot be opened either and would pass for a held one.
  const auto held = std::find_if(job.live.begin(), job.live.end(), [](const QString& live) {
    return FileExists(live) && !NobodyHolds(live);
  });
  // Names a file only when the status speaks of a lock and one is still held now. If the other
  // user has let go in the meantime, the general message appears.
  if (status == st::kFileLocked && held != job.live.end())
    controll.WarnNotDeleted(*held, status);
  else
    CurrentMessageService().Show(MessageKind::Warning, kCaption,
                                 QStringLiteral("Fehler beim Umbenennen der Datei!"));
  RemoveTreeCopies(job);
  return false;
}

void TSuchbaum::RemoveTreeCopies(const TreeJob& job) {
  // Limited to copies this build created and that still exist. One that cannot be deleted now is
  // met again by PrepareTreeCopies, which deletes it or refuses the next build.
  for (size_t i = 0; i < 2; ++i)
    if (job.created[i] && FileExists(job.copies[i]))
      services_.Controll->DeleteFileChecked(job.copies[i]);
}

void TSuchbaum::TreeFinished() {
  WordHeader->setText(QStringLiteral("Suchworte erstellt"));
  // The word column now shows the number of links for each catalogue in place of the last word,
  // which is why its heading is changed with it.
  WordLabels[0]->setText(QString::number(LinksMat));
  WordLabels[1]->setText(QString::number(LinksLei));
  setToolTip({});
  OvcMeter1->setValue(0);
  B_suchbaum->show();
  B_Fragment->show();
  EndeButton->show();
  SpeedButton1->hide();
  BaumLaeuft = false;
  Beschaeftigt = false;
  // Lowered after the worker has ended. Left raised, it would cancel the next build at its first
  // check.
  Abbruch = false;
}

// ---------------------------------------------------------------- fragment index

void TSuchbaum::ShowTreePanel() {
  // Serves both the "Abbruch" button of the option panel and the end of a fragment run, and so
  // restores everything B_FragmentClick has hidden or renamed.
  B_suchbaum->show();
  B_Fragment->show();
  TreePanel->show();
  B_Stop->hide();
  FragmentPanel->hide();
  B_Fragment->setText(kFragmentCaption);
}

void TSuchbaum::B_StopClick() {
  // Leaves the option panel and stops no worker: the button is hidden as soon as a run starts.
  ShowTreePanel();
}

void TSuchbaum::B_FragmentClick() {
  // The button has two steps: the first click opens the options, the next one starts. isVisibleTo
  // asks whether the panel would show with its window, so the answer does not depend on the window
  // itself being visible.
  if (!FragmentPanel->isVisibleTo(this)) {
    B_suchbaum->hide();
    TreePanel->hide();
    FragmentPanel->show();
    B_Stop->show();
    B_Fragment->setText(QStringLiteral("&Erstellung starten"));
    return;
  }
  struct Box {
    QCheckBox* box;
    char kind;
    TVAccess* view;
    const char* listed;
  };
  // The order of this table is the order in which the indexes are built and in which they are
  // listed in the closing message.
  const Box boxes[] = {{CB_MAT, 'M', &MAT_SB, "- Materialien"},
                       {CB_LEI, 'S', &LEI_SB, "- Leistungen"},
                       {CB_FRM, 'F', &FRM_SB, "- Fremdleistungen"},
                       {CB_GER, 'G', &GER_SB, "- Geräte"},
                       {CB_LHA, 'L', &LHA_SB, "- Lohnarten"},
                       {CB_FKT, 'P', &FKT, "- Projekte"},
                       {CB_ADR, 'A', &ADR, "- Adressen"}};
  auto job = std::make_shared<FragmentJob>();
  const QString root = services_.Controll ? services_.Controll->Environment().RootDir : QString();
  const QString folder = FragmentIndexFolder(services_.Controll->Firm().DDF, root);
  for (const Box& b : boxes) {
    if (!b.box->isChecked()) continue;
    FragmentJob::Area area;
    area.kind = b.kind;
    area.view = TSearchViewSource::Of(*b.view);
    area.listed = QString::fromUtf8(b.listed);
    area.names = FragmentIndexNames(b.kind, folder, services_.Controll->Firm().FirmNo);
    // The tick alone is not enough: a kind without long texts is built without them, and a missing
    // long text view cannot make it fail.
    area.withLongText = CBLT->isChecked() && HasLongText(b.kind);
    job->areas.push_back(area);
  }
  // Nothing has been changed up to here, so the panel stays open and the user can tick a box and
  // start again.
  if (job->areas.empty()) {
    CurrentMessageService().Show(MessageKind::Error, kCaption,
                                 QStringLiteral("Keine Optionen gewählt!"));
    return;
  }
  if (CBLT->isChecked()) job->longTexts = TSearchViewSource::Of(LTX_SB);
  job->numberAndKey = CBNrKey->isChecked();
  job->anredeAsName = services_.Controll->Firm().Settings.Anschrift_1_2 == 1;

  Beschaeftigt = true;
  // With both buttons hidden, and the tree button hidden since the panel was opened, no second job
  // can be started from the window.
  B_Fragment->hide();
  B_Stop->hide();
  // As with treeJob_, set before the start, since the progress and end handlers ignore everything
  // without it.
  fragmentJob_ = job;
  fragmentThread_->OnExecute = [this, job, mailbox = mailbox_](TThreadComp* worker) {
    FragmentExecute(*worker, *job, *mailbox);
  };
  fragmentThread_->SetState(TThreadState::tsRun);
}

// On the worker: the ticked data areas one after the other. The question about an index that
// exists is asked on the main thread, when its turn comes.
void TSuchbaum::FragmentExecute(TThreadComp& worker, FragmentJob& job, TSuchbaumMailbox& mailbox) {
  for (FragmentJob::Area& area : job.areas) {
    if (worker.Terminated()) return;
    if (QFileInfo::exists(area.names.IndexFileName)) {
      bool rebuild = false;
      const QString question =
          QStringLiteral("Fragmentdatei: ") + area.names.IndexFileName +
          QStringLiteral(" besteht schon!\rSoll die Datei neu erstellt werden?");
      // The worker waits here for the answer. That is why the closure may refer to its local
      // variables and rebuild can be read right afterwards.
      worker.Synchronize([&] {
        rebuild = CurrentMessageService().Ask(MessageKind::Information, kCaption, question,
                                              MessageButtons::YesNo,
                                              MessageAnswer::Yes) == MessageAnswer::Yes;
      });
      if (!rebuild) continue;
    }
    int16_t status = st::kSuccess;
    const std::unique_ptr<TVAccess> view = OwnView(area.view, false, status);
    std::unique_ptr<TVAccess> longTexts;
    if (view && area.withLongText && job.longTexts)
      longTexts = OwnView(*job.longTexts, false, status);
    // Also fails an area that asked for long texts and did not get them; an index without them is
    // not written silently in its place. The loop goes on with the next area.
    if (!view || (area.withLongText && !longTexts)) {
      area.failed = true;
      area.failure = QStringLiteral("Status: %1").arg(status);
      continue;
    }
    TFragmentBuildOptions options;
    options.Kind = area.kind;
    options.WithLongText = area.withLongText;
    options.NumberAndKey = job.numberAndKey;
    options.AnredeAsName = job.anredeAsName;
    // New for each area, so that its first percentage is due even if it equals the last one of the
    // area before.
    Throttle throttle;
    TFragmentBuildHooks hooks;
    hooks.Counted = [&](int count) {
      FragmentProgress progress;
      progress.count = count;
      mailbox.Post([this, progress] { ShowFragmentProgress(progress); });
    };
    hooks.Step = [&](int processed, int count) {
      const int percent = FragmentPercent(processed, count);
      if (throttle.Due(percent)) {
        FragmentProgress progress;
        progress.percent = percent;
        mailbox.Post([this, progress] { ShowFragmentProgress(progress); });
      }
      // The build asks at every step, also when no report is due; false ends it before the index
      // is complete.
      return !worker.Terminated();
    };
    const TFragmentBuildResult result =
        BuildFragmentIndex(*view, longTexts.get(), options, area.names, hooks);
    FragmentProgress done;
    // Takes the meter back to the start before the next area begins.
    done.percent = 0;
    if (result.Result == TFragmentBuildResult::Written) {
      done.status = QStringLiteral("Status: Fragmentdatei erstellt");
    } else {
      area.failed = true;
      // A failed write brings its own error text; for the other failures only the status number is
      // known.
      area.failure = result.Result == TFragmentBuildResult::WriteFailed
                         ? result.Error
                         : QStringLiteral("Status: %1").arg(result.Status);
      done.status = QStringLiteral("Status: Fragmentdatei nicht erstellt");
    }
    mailbox.Post([this, done] { ShowFragmentProgress(done); });
  }
}

void TSuchbaum::ShowFragmentProgress(const FragmentProgress& progress) {
  // Drops reports that are served after the job was taken over by FragmentTerminating, so the
  // meter stays at 0.
  if (!fragmentJob_) return;
  if (progress.count) {
    StatusPanels[0]->setText(QStringLiteral("Dateieinträge: %1").arg(*progress.count));
    // Clears what the panel showed before, as a new data area begins with the count.
    StatusPanels[1]->clear();
  }
  if (progress.percent) OvcMeter1->setValue(*progress.percent);
  if (progress.status) StatusPanels[2]->setText(*progress.status);
}

void TSuchbaum::FragmentTerminating() {
  const std::shared_ptr<FragmentJob> job = std::move(fragmentJob_);
  if (!job) return;
  OvcMeter1->setValue(0);
  QString text = QStringLiteral(
      "Erstellung der Fragmentdatei(en) beendet.\r\n\r\nDateien wurden erstellt für:\r\n");
  // Failures are reported one by one while the list is put together; the list itself is shown
  // once, after the loop.
  for (const FragmentJob::Area& area : job->areas) {
    if (area.failed) {
      CurrentMessageService().Show(MessageKind::Error, kCaption,
                                   QStringLiteral("Fragmentdatei: %1 wurde nicht erstellt!\r\n%2")
                                       .arg(area.names.IndexFileName, area.failure));
      continue;
    }
    text += area.listed + QStringLiteral("\r\n");
  }
  CurrentMessageService().Show(MessageKind::Information, kCaption, text);
  // The seven areas are unticked so that the next run starts with a fresh choice. "mit Langtext"
  // and "mit Nr+Key" keep their state.
  for (QCheckBox* box : {CB_MAT, CB_LEI, CB_FRM, CB_GER, CB_LHA, CB_FKT, CB_ADR})
    box->setChecked(false);
  ShowTreePanel();
  // Comes last: closing is refused until the messages above have been answered and the panels are
  // switched back.
  Beschaeftigt = false;
}
