/*
 * Runs the project overview window, where lists of projects, customers, invoices and day-wage
 * orders pick a record and a tree shows what belongs to it. The constructor opens the views, hands
 * them to the models, lists and tree, and connects the signals; the first show then loads the
 * first tab. Key lists and detailed invoices pass a key number and record position to
 * ShowProjectTree, while customers and day-wage orders build their trees in their own click
 * handlers. The customer and invoice readings share scanView_, apart from the fktp_ that the key
 * lists and the tree use. While a reading runs, flags hold back row clicks and closing.
 */
#include "projects/forms/Projektview.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>

#include "BTRVTables.h"
#include "BTR_ListBox.h"
#include "Controll.h"
#include "DM_Btrieve.h"
#include "FormPosi.h"
#include "GridWindowParts.h"
#include "MessageService.h"
#include "VAccess.h"
#include "projectdata/core/FieldReads.h"
#include "projects/core/OverviewLists.h"
#include "projects/core/ProjectTreeBuilder.h"
#include "projects/forms/ProjectTreeView.h"

namespace {

const QString kCaption = QStringLiteral("Projektübersicht");
const QString kDetailQuestion = QStringLiteral(
    "Die detaillierte Anzeige aller Rechnungen kann je "
    "nach\r\nDatenbestand längere Zeit in "
    "Anspruch nehmen! Möchten Sie fortfahren?");

constexpr QSize kLeastSize{612, 441};
constexpr char kProjectMode = 'A';
// Filter character FilterOf passes to ShowList when a "nur" box is checked; 0 stands for no
// filter.
constexpr char kOpenOnly = '-';
// The key numbers of the project file the key lists read by, in the order of the tabs.
constexpr int kListKeys[] = {6, 1, 2, 3, 7};
// Key number passed with the position of a detailed invoice row when its project tree is built.
constexpr int kInvoiceKey = 3;

// The progress bar steps by one per record and starts again after 100.
int ProgressStep(int read) {
  // Modulo 101 keeps both ends of the bar reachable: 100 stays 100, 101 gives 0 and 205 gives 3.
  return read % 101;
}

}  // namespace

// The order matters: the views are opened before models, lists and tree receive them, and the
// layout is built before the connections that need its widgets. When the views fail to open the
// window still comes up, with null views in the models and opened_ false, which keeps the lists
// from reading.
TProjektview::TProjektview(TProjektviewServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("Projektview"));
  setWindowTitle(kCaption);
  setMinimumSize(kLeastSize);
  setProperty("HelpContext", kHelpContext);
  position_ = masterdata::NewPlacement(this, services_.SettingsIniFile, kPlacementSection);

  customers_ = new projects::TCustomerListModel(this);
  invoices_ = new projects::TInvoiceListModel(this);
  opened_ = OpenViews();
  customers_->SetView(opened_ ? scanView_.get() : nullptr);
  invoices_->SetViews(opened_ ? scanView_.get() : nullptr, opened_ ? zahlp_.get() : nullptr);
  // The models are made before this because customerList_ needs its model by the time the
  // connections follow: selectionModel() is null on a view without one.
  BuildLayout();
  tree_->Services().OpenDocPrint = services_.OpenDocPrint;
  tree_->Services().ShowPurchaseOrder = services_.ShowPurchaseOrder;
  tree_->Services().ShowDayWageDocument = services_.ShowDayWageDocument;
  // Wired only when the service is set, so the tree's ShowAward stays as it was otherwise. The
  // lambda holds its own copy of the service and unpacks the award into the plain arguments it
  // takes.
  if (services_.ShowTenderPrint)
    tree_->Services().ShowAward = [print = services_.ShowTenderPrint](
                                      QWidget* owner, const ProjectTreeAward& award) {
      print(owner, award.position, award.supplier, award.entryTextFile, award.closingTextFile);
    };
  tree_->SetViews(TreeViews());
  tree_->SetSettings(TreeSettings());

  // The key lists use one click handler and, once the views are open, the same fktp_; a list that
  // reads therefore moves the record the others and the tree work with.
  for (int tab = kProjekte; tab <= kBaustellen; ++tab) {
    TBTR_ListBox* list = keyLists_[tab];
    list->SetListKind(kProjectMode);
    list->SetAutoRead(true);
    if (opened_) list->SetBTR_Access(fktp_.get());
    list->OnClick = [this](TBTR_ListBox& sender) { KeyListClick(sender); };
  }
  // Invoices and customers are left out because their fields search differently: the invoice field
  // goes through Label8Click, the customer field restarts the customer reading.
  for (Tab tab : {kProjekte, kAngebote, kAuftraege, kBaustellen})
    connect(edits_[tab], &QLineEdit::textChanged, this, [this, tab] { SearchKeyList(tab); });
  connect(onlyOffers_, &QCheckBox::clicked, this, &TProjektview::CBnurANGClick);
  connect(onlyOrders_, &QCheckBox::clicked, this, &TProjektview::CBnurAUFClick);
  connect(edits_[kKunden], &QLineEdit::textChanged, this,
          [this](const QString& text) { LeseVirListBox(text); });
  connect(edits_[kRechnungen], &QLineEdit::textChanged, this, &TProjektview::Label8Click);
  connect(edits_[kRechnungen], &QLineEdit::returnPressed, this, &TProjektview::EditRECEnter);
  // toggled also fires on setChecked, which is why sbutRechDetailClick blocks the button's signals
  // when it puts the state back.
  connect(detailToggle_, &QToolButton::toggled, this, &TProjektview::sbutRechDetailClick);
  connect(invoiceList_, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& index) { lvRechnungenClick(index.row()); });
  // A row chosen by the keys, or clicked (also the current one, once the button is up).
  connect(customerList_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (QApplication::mouseButtons() == Qt::NoButton)
              OvcVirtualListbox1Click(current.row());
          });
  connect(customerList_, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& index) { OvcVirtualListbox1Click(index.row()); });
  connect(pageControl_, &QTabWidget::currentChanged, this, &TProjektview::PageControl1Change);
  connect(pcPages_, &QTabWidget::currentChanged, this, &TProjektview::PagesChange);
  connect(druckButton_, &QPushButton::clicked, this, &TProjektview::DruckButtonClick);
  connect(closeButton_, &QPushButton::clicked, this, &TProjektview::TButtonESCClick);

  connect(customers_, &projects::TCustomerListModel::Progress, this,
          &TProjektview::CustomerProgress);
  connect(customers_, &projects::TCustomerListModel::EarlyRows, this,
          &TProjektview::CustomerEarlyRows);
  connect(customers_, &projects::TCustomerListModel::Finished, this,
          &TProjektview::CustomerFinished);
  connect(invoices_, &projects::TInvoiceListModel::Progress, this, &TProjektview::InvoiceProgress);
  connect(invoices_, &projects::TInvoiceListModel::Finished, this, &TProjektview::InvoiceScanEnded);
  // Sets the print button for the first page, as no page change has been signalled to do it.
  PagesChange(kPageProjekte);
}

// The models are child objects, deleted by the base class destructor after the members of this
// class, so scanView_ and zahlp_ are gone before them. A reading still running then would use
// freed views.
TProjektview::~TProjektview() {
  // The readings stop before the views they move go.
  customers_->Stop();
  invoices_->Stop();
}

// True only when there is a TForm_Controll and all the views in the table open. The day-wage heads
// and the awards don't count towards the result.
bool TProjektview::OpenViews() {
  struct ViewDef {
    std::unique_ptr<TVAccess>& view;
    const char* name;
    const char* table;
    TableId number;
  };
  const ViewDef views[] = {
      {fktp_, "FKTP", "FKT_Table", kTableProject},
      {posp_, "POSP", "POS_Table", kTablePosition},
      {textposp_, "TEXTPOSP", "POS_TXT_Table", kTablePositionLines},
      {zahlp_, "ZAHLP", "ZAHL_Table", kTableInvoiceLine},
      {docp_, "DOCP", "DOC_Table", kTableCorrespondence},
      {bkop_, "BKOP", "BKO_Table", kTableOrderHead},
      {scanView_, "FKTScan", "FKT_Table", kTableProject},
  };
  bool ok = services_.Controll != nullptr;
  for (const ViewDef& v : views) {
    v.view = std::make_unique<TVAccess>(v.name);
    v.view->SetTableName(v.table);
    // After the first failure no further table is opened, but the remaining view objects are still
    // created and named, so their pointers are not null.
    if (ok) ok = services_.Controll->OpenTable(v.number, *v.view);
  }
  // The day-wage heads are optional: without them the tab "Regieauftrag" stays disabled.
  tghp_ = std::make_unique<TVAccess>("TGHP");
  tghp_->SetTableName("TGLH_Table");
  if (ok && !services_.Controll->OpenTable(kTableTglh, *tghp_)) tghp_.reset();
  awards_ = std::make_unique<TBTRVTable>();
  // The award table is only defined here and opened on first use by the openAwards callback of
  // TreeViews. If the definition throws, awardsDefined_ stays false and the tree gets no awards at
  // all, while the window works on.
  if (services_.DataModule && services_.DefineTable) {
    try {
      services_.DefineTable("FVK_Table", *awards_);
      awards_->SetTableName("WR_FVK_1.DAT");
      awardsDefined_ = true;
    } catch (const std::exception&) {
      awardsDefined_ = false;
    }
  }
  return ok;
}

// Hands out plain pointers to views this window owns, and the callback captures the window;
// neither may be used after the window is gone.
projects::ProjectTreeViews TProjektview::TreeViews() {
  projects::ProjectTreeViews views;
  views.project = fktp_.get();
  views.text = textposp_.get();
  views.lines = zahlp_.get();
  views.documents = docp_.get();
  views.orderHeads = bkop_.get();
  if (awardsDefined_) {
    views.awards = awards_.get();
    // Returns at once when the table is already open. A failed open or an exception becomes false,
    // and since nothing is remembered the next call tries again.
    views.openAwards = [this](TBTRVTable& table) {
      if (table.Active()) return true;
      try {
        return services_.DataModule->OpenTable(kTableAwardHead, table);
      } catch (const std::exception&) {
        return false;
      }
    };
  }
  return views;
}

projects::ProjectTreeSettings TProjektview::TreeSettings() const {
  projects::ProjectTreeSettings settings;
  if (services_.Controll) {
    settings.rootDir = services_.Controll->Environment().RootDir;
    // Index 4 is the fifth path, counting from zero. Without a TForm_Controll both settings keep
    // their defaults.
    settings.pfad5 = services_.Controll->FirmSettings().FirmPaths[4];
  }
  return settings;
}

// ---- Life cycle

void TProjektview::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A show event comes again whenever the window is hidden and shown; the guard keeps the chosen
  // page, tab and tree on those later shows.
  if (shownOnce_) return;
  shownOnce_ = true;
  FormShow();
}

void TProjektview::FormShow() {
  if (position_) position_->RestorePosition();
  {
    // setCurrentIndex signals only when the index really changes. Blocking the signals and calling
    // both handlers below makes them run exactly once, whichever page was current before.
    const QSignalBlocker pages(pcPages_);
    const QSignalBlocker tabs(pageControl_);
    pcPages_->setCurrentIndex(kPageProjekte);
    pageControl_->setCurrentIndex(kProjekte);
  }
  PagesChange(kPageProjekte);
  PageControl1Change(kProjekte);
}

// A customer reading simply refuses the close. An invoice scan is asked to stop and the close
// refused for now; InvoiceScanEnded then calls close() again with scanningInvoices_ cleared, so
// the second attempt gets through. The position is saved only when the window really closes.
void TProjektview::closeEvent(QCloseEvent* event) {
  if (ReadingCustomers()) {
    event->ignore();
    return;
  }
  if (scanningInvoices_) {
    // The scan ends after its current record and then closes the window.
    invoices_->RequestStop();
    event->ignore();
    return;
  }
  if (position_) position_->SavePosition();
  event->accept();
}

void TProjektview::TButtonESCClick() {
  close();
}

bool TProjektview::ReadingCustomers() const {
  return customers_->Reading();
}

bool TProjektview::StopRequested() const {
  return scanningInvoices_ && invoices_->StopRequested();
}

// A QLabel has no click signal, so the mouse release stands in for one. The event is passed on,
// not consumed.
bool TProjektview::eventFilter(QObject* watched, QEvent* event) {
  if (watched == label8_ && event->type() == QEvent::MouseButtonRelease) Label8Click();
  return QWidget::eventFilter(watched, event);
}

// ---- Pages and tabs

void TProjektview::PagesChange(int page) {
  // The button is enabled only when the service for the page is set; a page that is neither of the
  // first two counts as the accrual page.
  const bool available = page == kPageProjekte     ? bool(services_.ProjectListPrint)
                         : page == kPageAuswertung ? bool(services_.EvaluationOutput)
                                                   : bool(services_.AccrualOutput);
  druckButton_->setEnabled(available);
}

void TProjektview::DruckButtonClick() {
  switch (pcPages_->currentIndex()) {
    case kPageProjekte:
      if (services_.ProjectListPrint) services_.ProjectListPrint(*this);
      break;
    case kPageAuswertung:
      if (services_.EvaluationOutput) services_.EvaluationOutput(*evaluationHost_);
      break;
    case kPageAbgrenzung:
      if (services_.AccrualOutput) services_.AccrualOutput(*accrualHost_);
      break;
    default:
      break;
  }
}

// The tree, the progress bar and the mode flags are reset before the new tab is filled, so nothing
// from the previous tab stays clickable. customerListReady_ becomes true again only when a
// customer reading finishes.
void TProjektview::PageControl1Change(int tab) {
  progress_->setValue(0);
  ClearTree();
  dayWageMode_ = false;
  customerListReady_ = false;
  tree_->SetDayWageMode(tab == kRegie);
  switch (tab) {
    case kProjekte:
    case kAngebote:
    case kAuftraege:
    case kBaustellen:
      ShowKeyList(Tab(tab), QString());
      edits_[tab]->setFocus();
      break;
    case kRechnungen:
      // The detailed list is kept as scanned; only the key list is read again on coming back.
      if (!detailedShown_) ShowKeyList(kRechnungen, QString());
      if (edits_[kRechnungen]->isEnabled()) edits_[kRechnungen]->setFocus();
      break;
    case kKunden:
      LeseVirListBox(QString());
      edits_[kKunden]->setFocus();
      break;
    case kRegie:
      dayWageMode_ = true;
      FillDayWageList();
      dayWageList_->setFocus();
      break;
    default:
      break;
  }
}

// ---- The key lists

TBTR_ListBox* TProjektview::KeyList(Tab tab) const {
  // Null for tabs without a key list, that is, customers and day-wage orders.
  return tab >= kProjekte && tab <= kBaustellen ? keyLists_[tab] : nullptr;
}

QLineEdit* TProjektview::Edit(Tab tab) const {
  return tab >= kProjekte && tab <= kKunden ? edits_[tab] : nullptr;
}

// Only the offer and order tabs have a filter: with its box checked, kAngebote gives '-', while
// kProjekte gives 0 whatever the boxes say.
char TProjektview::FilterOf(Tab tab) const {
  if (tab == kAngebote && onlyOffers_->isChecked()) return kOpenOnly;
  if (tab == kAuftraege && onlyOrders_->isChecked()) return kOpenOnly;
  return 0;
}

int TProjektview::KeyOf(Tab tab) const {
  // The tab must be one of the key list tabs, since it indexes kListKeys directly.
  return kListKeys[tab];
}

// Shows the list from startKey on, with the tab's current filter and key; an empty startKey is
// what tab changes and filter boxes pass. Does nothing when the views didn't open.
void TProjektview::ShowKeyList(Tab tab, const QString& startKey) {
  if (!opened_) return;
  keyLists_[tab]->ShowList(FilterOf(tab), startKey, int16_t(KeyOf(tab)));
}

void TProjektview::SearchKeyList(Tab tab) {
  ShowKeyList(tab, edits_[tab]->text().trimmed());
}

void TProjektview::CBnurANGClick() {
  edits_[kAngebote]->setFocus();
  ShowKeyList(kAngebote, QString());
}

void TProjektview::CBnurAUFClick() {
  edits_[kAuftraege]->setFocus();
  ShowKeyList(kAuftraege, QString());
}

void TProjektview::KeyListClick(TBTR_ListBox& list) {
  // The list supplies both halves of the address: Variant() goes in as the key number,
  // SelPosition() as the record position.
  ShowProjectTree(list.Variant(), list.SelPosition());
}

// ---- The customer list

void TProjektview::LeseVirListBox(const QString& search) {
  // Both flags go down before the reading starts, so that rows selected during it build no tree.
  // CustomerFinished raises them again.
  customerClicks_ = false;
  customerListReady_ = false;
  customers_->Start(search.trimmed());
}

void TProjektview::CustomerProgress(int read) {
  progress_->setValue(ProgressStep(read));
}

void TProjektview::CustomerEarlyRows() {
  SelectFirstCustomer();
}

void TProjektview::CustomerFinished() {
  // The first row is selected while customerListReady_ is still false, so this selection builds no
  // tree; from the end of this method on, clicks do.
  SelectFirstCustomer();
  progress_->setValue(0);
  customerListReady_ = true;
  customerClicks_ = true;
}

// Selecting a row here builds no tree: the clicks are detached while the list is read.
void TProjektview::SelectFirstCustomer() {
  // The earlier value is restored instead of setting true, because early rows arrive while the
  // reading still has clicks switched off.
  const bool clicks = customerClicks_;
  customerClicks_ = false;
  if (customers_->rowCount() > 0) customerList_->setCurrentIndex(customers_->index(0));
  customerList_->viewport()->update();
  customerClicks_ = clicks;
}

void TProjektview::OvcVirtualListbox1Click(int row) {
  if (!customerClicks_ || !customerListReady_ || customers_->rowCount() == 0) return;
  const projects::TCustomerEntry* entry = customers_->Entry(row);
  // Cleared before the entry is checked, so a row without an entry leaves an empty tree, not that
  // of the previous customer.
  ClearTree();
  if (!entry || !opened_) return;
  const projects::ProjectTree tree = TreeBuilder().BuildCustomer(entry->Position, entry->Key);
  tree_->ShowTree(tree, false);
  if (!tree.hint.isEmpty()) setToolTip(tree.hint);
}

// ---- The day-wage orders

namespace {

// The date of a day-wage date number (day, month, four-digit year as digits, the day without a
// leading zero) as "dd.mm.yyyy"; empty for none.
QString DayWageDateText(double number) {
  // The negated test also turns away NaN, and the upper limit keeps the number to eight digits.
  // Example: 5032024 has seven digits, becomes "05032024" and comes out as "05.03.2024".
  if (!(number >= 1) || number > 99999999) return QString();
  QString digits = QString::number(int64_t(number));
  if (digits.size() < 8) digits.prepend(u'0');
  return digits.left(2) + u'.' + digits.mid(2, 2) + u'.' + digits.mid(4);
}

}  // namespace

// Lists the heads with status "ER" as account number and name. Each line keeps its record position
// in Qt::UserRole, through which DayWageLineClick finds the head again.
void TProjektview::FillDayWageList() {
  ClearTree();
  dayWageLines_->clear();
  if (!tghp_) return;
  TVAccess& heads = *tghp_;
  heads.Clear();
  heads.SetIndexNumber(0);
  // A status of 0 means a record was read; any other value ends the loop, be it the end of the
  // file or an error.
  for (int16_t s = heads.GetFirst(); s == 0; s = heads.GetNext()) {
    if (projects::fields::Trimmed(heads, "Status") != u"ER") continue;
    auto* line = new QStandardItem(projects::fields::Trimmed(heads, "KundenKonto") + u' ' +
                                   projects::fields::Trimmed(heads, "Name2"));
    line->setData(heads.Position(), Qt::UserRole);
    dayWageLines_->appendRow(line);
  }
}

// Reads the clicked head for its customer, then walks all heads and hangs that customer's delivery
// notes and invoices under one root. A bad row or a failed read leaves the tree empty.
void TProjektview::DayWageLineClick(int row) {
  ClearTree();
  if (!tghp_ || row < 0 || row >= dayWageLines_->rowCount()) return;
  TVAccess& heads = *tghp_;
  heads.SetPosition(dayWageLines_->item(row)->data(Qt::UserRole).toUInt());
  if (heads.GetDirect() != 0) return;
  using Kind = projects::ProjectTreeNodeKind;
  const QString customer = projects::fields::Trimmed(heads, "KundenKonto").left(20);
  projects::ProjectTreeNode root;
  root.kind = Kind::kDayWageRoot;
  // The root's text has to be complete before the walk below, which moves the same view on to
  // other records.
  root.text = QStringLiteral("Regieaufträge für ") + customer + u' ' +
              projects::fields::Trimmed(heads, "Name2");
  heads.Clear();
  for (int16_t s = heads.GetFirst(); s == 0; s = heads.GetNext()) {
    if (projects::fields::Trimmed(heads, "KundenKonto") != customer) continue;
    const QString status = projects::fields::Trimmed(heads, "Status");
    const QString date = DayWageDateText(projects::fields::Real(heads, "Datum"));
    projects::ProjectTreeNode child;
    child.kind = Kind::kDayWageDocument;
    child.position = heads.Position();
    // "LI" and "LA" are shown as delivery notes, "RE" and "RA" as invoices; other statuses, such
    // as the "ER" of the clicked line, add no node. An "RA" record with RechnungsNr 17 and Datum
    // 5032024 reads "Rechnung: 17 05.03.2024 berechnet".
    if (status == u"LI" || status == u"LA")
      child.text = QStringLiteral("Lieferschein: ") +
                   projects::fields::Trimmed(heads, "LieferscheinNr") + u' ' + date;
    else if (status == u"RE" || status == u"RA")
      child.text = QStringLiteral("Rechnung: ") + projects::fields::Trimmed(heads, "RechnungsNr") +
                   u' ' + date + (status == u"RA" ? QStringLiteral(" berechnet") : QString());
    else
      continue;
    root.children.push_back(child);
  }
  projects::ProjectTree tree;
  tree.roots.push_back(root);
  tree_->ShowTree(tree, false);
}

// ---- The invoices

void TProjektview::ShowInvoiceList(bool detailed) {
  // Remembered apart from the stack's page, because the wait panel covers the stack during a scan
  // and InvoiceScanEnded needs to know what to show afterwards.
  detailedShown_ = detailed;
  invoiceStack_->setCurrentIndex(detailed ? 1 : 0);
}

// Switching off returns to the key list and searches it by the field's text. Switching on asks and
// scans only the first time; once invoiceListBuilt_ is set the existing rows are shown without a
// question.
void TProjektview::sbutRechDetailClick(bool down) {
  if (scanningInvoices_) {
    // During a scan the button is put back to its former state; with signals on, this would call
    // the method again.
    const QSignalBlocker block(detailToggle_);
    detailToggle_->setChecked(!down);
    return;
  }
  if (!down) {
    ShowInvoiceList(false);
    Label8Click();
    return;
  }
  if (invoiceListBuilt_) {
    ShowInvoiceList(true);
    return;
  }
  const MessageAnswer answer = CurrentMessageService().Ask(
      MessageKind::Question, kCaption, kDetailQuestion, MessageButtons::YesNo, MessageAnswer::No);
  if (answer != MessageAnswer::Yes) {
    const QSignalBlocker block(detailToggle_);
    detailToggle_->setChecked(false);
    return;
  }
  ShowInvoiceList(true);
  ScanInvoices();
}

// Expects detailedShown_ to be set already. The window is disabled before the reading starts so
// that no click or key moves on during it; InvoiceScanEnded undoes the disabling, the cursor and
// the wait panel.
void TProjektview::ScanInvoices() {
  scanningInvoices_ = true;
  progress_->setRange(0, 100);
  progress_->setValue(0);
  invoiceStack_->setCurrentWidget(waitPanel_);
  pageControl_->widget(kRechnungen)->setEnabled(false);
  setEnabled(false);
  scanCursor_.emplace();
  invoices_->Start();
}

void TProjektview::InvoiceProgress(int read) {
  progress_->setValue(ProgressStep(read));
}

void TProjektview::InvoiceScanEnded(bool stopped) {
  setEnabled(true);
  // Must be cleared before the close() below, or closeEvent would take the scan for still running
  // and refuse again.
  scanningInvoices_ = false;
  invoiceListBuilt_ = true;
  scanCursor_.reset();
  if (stopped) {
    close();
    return;
  }
  // Replaces the wait panel with the list that was chosen before the scan.
  ShowInvoiceList(detailedShown_);
  pageControl_->widget(kRechnungen)->setEnabled(true);
  progress_->setValue(0);
  // The columns take their texts' width, at least the width they start with.
  for (int column = projects::TInvoiceListModel::kNumber;
       column < projects::TInvoiceListModel::kSubject; ++column) {
    // Taken before the resize, which may shrink the column: with a width of 80 and texts needing
    // 60, the column goes back to 80. The kSubject column is not resized.
    const int least = invoiceList_->columnWidth(column);
    invoiceList_->resizeColumnToContents(column);
    if (invoiceList_->columnWidth(column) < least) invoiceList_->setColumnWidth(column, least);
  }
}

// Runs on a click on the label, on text changes and when the detailed list is switched off. The
// key list restarts at the text; the detailed list jumps to the first match FindNumberPrefix
// reports and keeps its selection when there is none.
void TProjektview::Label8Click() {
  const QString text = edits_[kRechnungen]->text().trimmed();
  if (!detailedShown_) {
    ShowKeyList(kRechnungen, text);
    return;
  }
  const int row = invoices_->FindNumberPrefix(text);
  if (row < 0) return;
  const QModelIndex index = invoices_->index(row, projects::TInvoiceListModel::kNumber);
  invoiceList_->setCurrentIndex(index);
  invoiceList_->scrollTo(index);
}

// Enter opens the tree of the current row in the detailed list only. The text is selected either
// way, so the next number typed replaces it.
void TProjektview::EditRECEnter() {
  if (detailedShown_ && invoiceList_->currentIndex().isValid())
    lvRechnungenClick(invoiceList_->currentIndex().row());
  edits_[kRechnungen]->selectAll();
}

void TProjektview::lvRechnungenClick(int row) {
  if (row < 0 || row >= int(invoices_->Rows().size())) return;
  const projects::TInvoiceRow& r = invoices_->Rows()[size_t(row)];
  // Set before the tree is built, because ShowProjectTree passes it on to BuildAt.
  lastInvoiceProject_ = r.Project;
  ShowProjectTree(kInvoiceKey, r.Position);
}

// ---- The tree

void TProjektview::ClearTree() {
  tree_->clear();
}

// Makes a new builder for each tree, with the views and settings as they are now. Its callback
// captures this window, so the builder must not outlive it.
projects::ProjectTreeBuilder TProjektview::TreeBuilder() {
  projects::ProjectTreeBuilder builder(TreeViews(), TreeSettings(),
                                       projects::ProjectTreeVariant::kOverview);
  // The bar's own value is the counter: 41 becomes 42, and after 100 it starts again at 0.
  builder.StepProgress = [this] { progress_->setValue(ProgressStep(progress_->value() + 1)); };
  return builder;
}

// The project node opens with the root: every level of a rebuilt tree is expanded.
void TProjektview::ShowProjectTree(int keyNumber, uint32_t position) {
  // Without open views there is nothing to build from, so the previous tree is only cleared.
  if (!opened_) {
    ClearTree();
    return;
  }
  const projects::ProjectTree tree =
      TreeBuilder().BuildAt(keyNumber, position, lastInvoiceProject_);
  tree_->ShowTree(tree, true);
  // More partial invoices than the lines can show: the window says so in its hint.
  if (!tree.hint.isEmpty()) setToolTip(tree.hint);
}
