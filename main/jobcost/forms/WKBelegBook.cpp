/*
 * Runs the post-calculation window, in which costs are booked to a project and evaluated. Input
 * goes from a search field through ShowSearch and TakeRecord into an entry panel; Recalc copies
 * the panel into its struct and shows the totals, and Book writes the record through bel_. The
 * record views are shared, so code that needs the chosen project positions fkt_ again by
 * projectPosition_ first. recalcing_ mutes the field handlers while code fills several fields. The
 * constructor builds the widgets, opens the views and then binds the two; the evaluation, cost and
 * transfer pages are made on first use.
 */
#include "jobcost/forms/WKBelegBook.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <tuple>

#include "BTRVTables.h"
#include "BTR_ListBox.h"
#include "Controll.h"
#include "ControllKeys.h"
#include "DM_Btrieve.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "RecordListKinds.h"
#include "TableIds.h"
#include "UserRegistry.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "calc/core/MaterialPrices.h"
#include "calc/core/PosKalk.h"
#include "jobcost/core/BookingKinds.h"
#include "jobcost/core/Conversions.h"
#include "jobcost/core/Frame.h"
#include "jobcost/core/Stock.h"
#include "jobcost/forms/CostPage.h"
#include "jobcost/forms/EvaluationPages.h"
#include "jobcost/forms/JournalView.h"
#include "jobcost/forms/JournalViewProject.h"
#include "jobcost/forms/KostPrintDialog.h"
#include "jobcost/forms/ListsPage.h"
#include "jobcost/forms/TransferPage.h"
#include "masterdata/core/CostCentreFile.h"
#include "navbar/OutBarModel.h"
#include "navbar/WKOutBar.h"
#include "projectdata/core/FieldReads.h"

namespace fields = projects::fields;
using namespace jobcost;

namespace {

const QString kCaption = QStringLiteral("Nachkalkulation");
// These captions double as keys: ShowPage compares the clicked item's caption with them. The item
// texts in the constructor must therefore stay equal to them, or a click leads nowhere.
const QString kBookings = QStringLiteral("Buchungen");
const QString kTable = QStringLiteral("Tabelle");
const QString kLists = QStringLiteral("Listen");
const QString kProject = QStringLiteral("Projekt");
const QString kProjectAreaHighlight =
    QStringLiteral("QTreeWidget { background: rgb(255,255,220) }");
const QString kStatistics = QStringLiteral("Statistik");
// Menu text and command are one and the same string: BuildMenu shows it, MenuCommand compares it,
// and remembered_ keeps it for the next booking.
const QString kPersonal = QStringLiteral("Personal");
const QString kLohnart = QStringLiteral("Lohnart");
const QString kSuchen = QStringLiteral("Suchen");
const QString kManuell = QStringLiteral("Manuell");
const QString kDispoliste = QStringLiteral("Dispoliste");

// The cost kind of the page; vouchers are 6.
enum Panel { kNoPanel = 0, kWagePanel, kMaterialPanel, kExternalPanel, kDevicePanel, kVoucher = 6 };

// The form's widget becomes the parent of the new field, so the caller keeps a plain pointer and
// does not delete it. The maximum length also cuts text set by code, not just typed text.
QLineEdit* Line(QFormLayout* form, const QString& label, int maxLength) {
  auto* edit = new QLineEdit;
  edit->setMaxLength(maxLength);
  form->addRow(label, edit);
  return edit;
}

// A value set by code is clamped to the range and rounded to two decimals, so what Recalc reads
// back can differ from what was set. Read-only stops typing but not setValue, which is how results
// are shown. Negative amounts are allowed.
QDoubleSpinBox* Number(QFormLayout* form, const QString& label, bool readOnly = false) {
  auto* spin = new QDoubleSpinBox;
  spin->setDecimals(2);
  spin->setRange(-9999999.99, 9999999.99);
  spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
  spin->setReadOnly(readOnly);
  form->addRow(label, spin);
  return spin;
}

// A catalogue record by its number on key 0; prefix fields (KZ) before the number.
bool FindByNumber(TVAccess& view, const char* field, const QString& number,
                  const char* kz = nullptr) {
  // The read finds the first record at or after the wanted key, so the result has to be compared
  // with the number asked for. If "12" does not exist and the read lands on "125", the comparison
  // fails and the answer is false. On success the view stands on the record, and the caller reads
  // its fields from there.
  view.Clear();
  view.SetIndexNumber(0);
  if (kz) view.SetFieldValue("KZ", std::string(kz));
  view.SetFieldValue(field, number.trimmed().toStdString());
  if (view.GetGreaterOrEqual() != 0) return false;
  if (kz && fields::Trimmed(view, "KZ") != QLatin1String(kz)) return false;
  return fields::Trimmed(view, field).compare(number.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace

// The order here matters: the pages create the field widgets, OpenTables creates the views, and
// the journal view and searchFields_ need both, because they hold pointers or references to them.
TWKBelegBook::TWKBelegBook(TWKBelegBookServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setWindowTitle(kCaption);
  setObjectName(QStringLiteral("WKBelegBook"));
  setMinimumSize(800, 600);
  auto* layout = new QHBoxLayout(this);
  outBar_ = new TCustomOutBar(this);
  // Small pictures with the captions beside them: under a large one a caption gets only twice the
  // picture's width, too little for "Fibuübergabe".
  outBar_->setFixedWidth(150);
  outBar_->SetStyle(osSmallIcon);
  struct Item {
    const char* caption;
    bool enabled;
    QStyle::StandardPixmap picture;
  };
  // The transfer and cost pages open table views of their own through these two services. Without
  // either service their items are disabled; ShowCostPage and ShowTransferPage test the same pair
  // again.
  const bool pagesOnJournal = services_.DataModule && services_.DefineTable;
  const std::pair<const char*, std::vector<Item>> groups[] = {
      {"Buchen",
       {{"Buchungen", true, QStyle::SP_FileDialogNewFolder},
        {"Tabelle", true, QStyle::SP_FileDialogDetailedView},
        {"Fibuübergabe", pagesOnJournal, QStyle::SP_DriveNetIcon}}},
      {"Auswertung",
       {{"Projekt", true, QStyle::SP_DirIcon},
        {"Kosten", pagesOnJournal, QStyle::SP_FileDialogContentsView},
        {"Listen", true, QStyle::SP_FileIcon},
        {"Statistik", true, QStyle::SP_FileDialogInfoView}}},
  };
  TOutBarImages pictures{QSize(16, 16), {}};
  for (const auto& [group, items] : groups) {
    TOutPage* page = outBar_->Pages().AddPage();
    page->SetCaption(QString::fromUtf8(group));
    for (const Item& item : items) {
      TOutItem* added = page->AddItem();
      added->SetCaption(QString::fromUtf8(item.caption));
      added->SetEnabled(item.enabled);
      // The index is taken before the picture is appended, so it names the slot the picture is
      // about to fill: "Buchungen" gets 0 and "Projekt", the fourth item, gets 3.
      added->SetImageIndex(int(pictures.images.size()));
      pictures.images << style()->standardIcon(item.picture).pixmap(pictures.size);
    }
  }
  outBar_->SetSmallImages(pictures);
  outBar_->OnClick = [this](TCustomOutBar* bar) {
    if (TOutItem* item = bar->GetSelectedItem()) ShowPage(item->Caption());
  };
  layout->addWidget(outBar_);
  pages_ = new QStackedWidget(this);
  // ShowPage addresses these three by their fixed indexes 0, 1 and 2, so their order must not
  // change. Pages added later are reached through their pointers.
  pages_->addWidget(BuildBookingPage());
  pages_->addWidget(BuildJournalPage());
  pages_->addWidget(BuildPrintPage());
  layout->addWidget(pages_, 1);

  // closeEvent starts this timer when work is still running. It looks again twice a second and,
  // once Busy is false, calls close(), which passes through closeEvent a second time and then
  // really closes.
  closeTimer_ = new QTimer(this);
  closeTimer_->setInterval(500);
  connect(closeTimer_, &QTimer::timeout, this, [this] {
    if (Busy()) return;  // the workers end after their current record
    closeTimer_->stop();
    close();
  });
  // The search is recursive and also catches inner widgets, such as the line edit inside a spin
  // box. That is why ExitTarget and the Del handling compare the parent as well. Widgets made
  // after this line are not covered by it.
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
  OpenTables();
  // This needs journal_ from BuildJournalPage and the opened bel_ and mat_, so it cannot move
  // further up. The stock view is handed over as a function and opened at the first request; Book
  // uses the same lag_ and opens it itself if it comes first.
  journalView_ = new TJournalView(
      journal_, *bel_, *mat_,
      [this] {
        if (!lag_) {
          lag_ = std::make_unique<TVAccess>("BB_LAG_Table");
          lag_->SetTableName("LAG_Table");
          services_.Controll->OpenTable(kTableStock, *lag_);
        }
        return lag_.get();
      },
      services_.Controll->Messages(), this);
  connect(journalView_, &TJournalView::RowsChanged, this, [this] {
    journalSum_->setText(QStringLiteral("Summe Gesamtpreis: ") +
                         QLocale(QLocale::German).toString(journalView_->Sum(), 'f', 2));
  });
  connect(fieldSort_, &QToolButton::toggled, this, [this](bool on) {
    fieldSort_->setText(on ? QStringLiteral("Feldsortierung ein")
                           : QStringLiteral("Feldsortierung aus"));
    journalView_->SetFieldSorting(on);
  });
  searchList_->Firm = &services_.Controll->Firm().Settings;
  // The columns are the field, the list kind, the key number searched on, the view and the entry
  // panel. Number and name fields of one table differ in the key: perNr_ uses 0 and perName_ uses
  // 1. Panel 0 marks fields that "Manuell" cannot switch off. The raw view pointers are valid as
  // long as the views made by OpenTables are kept.
  searchFields_ = {
      {projectEdit_, 'A', 6, fkt_.get(), 0},
      {projectCustomer_, 'A', 5, fkt_.get(), 0},
      {projectSite_, 'A', 7, fkt_.get(), 0},
      {perNr_, 'P', 0, per_.get(), kWagePanel},
      {perName_, 'P', 1, per_.get(), kWagePanel},
      {lhaNr_, 'L', 0, lha_.get(), kWagePanel},
      {lhaName_, 'L', 1, lha_.get(), kWagePanel},
      {matNr_, 'M', 0, mat_.get(), kMaterialPanel},
      {matText1_, 'M', 1, mat_.get(), kMaterialPanel},
      {frmNr_, 'K', 0, kre_.get(), kExternalPanel},
      {vLiefNr_, 'K', 0, kre_.get(), 0},
      {vLiefName_, 'K', 1, kre_.get(), 0},
      {liefConstNr_, 'K', 0, kre_.get(), 0},
      {liefConstName_, 'K', 1, kre_.get(), 0},
      {gerNr_, 'G', 0, ger_.get(), kDevicePanel},
      {gerText_, 'G', 1, ger_.get(), kDevicePanel},
  };
  for (const TSearchField& f : searchFields_) {
    QLineEdit* field = f.field;
    // textEdited is raised by typing but not by setText, so filling a field from a record does not
    // open the search again. The field is looked up anew at each edit, and Searching is asked
    // then, because "Manuell" may have changed in between.
    connect(field, &QLineEdit::textEdited, this, [this, field] {
      const TSearchField* sf = SearchFieldOf(field);
      if (sf && Searching(*sf)) ShowSearch(*sf);
    });
  }
}

TWKBelegBook::~TWKBelegBook() = default;

// One view per table serves the search list, the take-overs and the bookings alike. Whoever moves
// a view moves it for the others too, so readers set the position they need before they read.
void TWKBelegBook::OpenTables() {
  OpenNamedViews(*services_.Controll, "BB_",
                 {
                     {&fkt_, kTableProject, "FKT_Table"},
                     {&pos_, kTablePosition, "POS_Table"},
                     {&los_, kTableLot, "LOS_Table"},
                     {&tit_, kTableTitle, "Titel_Table"},
                     {&pma_, kTablePositionParts, "PMA_Table"},
                     {&lma_, kTableServiceParts, "LMA_Table"},
                     {&per_, kTableStaff, "PER_Table"},
                     {&lha_, kTableWageKind, "LHA_Table"},
                     {&mat_, kTableMaterial, "MAT_Table"},
                     {&kre_, kTableSupplier, "KRE_Table"},
                     {&ger_, kTableDevice, "GER_Table"},
                     {&bel_, kTableCostBooking, "BEL_Table"},
                 });
}

// Builds the entry page from top to bottom: project line, date line, function keys, then a
// splitter with the tree or search list on the left and the entry panels with the "Dispoliste" on
// the right. The handlers use pos_, fkt_ and mat_, which do not exist yet while this runs, so
// nothing here may trigger them.
QWidget* TWKBelegBook::BuildBookingPage() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Projekt:")));
  projectEdit_ = new QLineEdit;
  projectEdit_->setMaxLength(10);
  projectEdit_->setObjectName(QStringLiteral("SearchFktNr"));
  top->addWidget(projectEdit_);
  // The customer and site searches, shown until a project is chosen and again by F2.
  projectSearch_ = new QWidget;
  auto* ps = new QHBoxLayout(projectSearch_);
  ps->setContentsMargins(0, 0, 0, 0);
  ps->addWidget(new QLabel(QStringLiteral("Kunde:")));
  projectCustomer_ = new QLineEdit;
  projectCustomer_->setObjectName(QStringLiteral("SearchFktKunde"));
  ps->addWidget(projectCustomer_);
  ps->addWidget(new QLabel(QStringLiteral("Baustelle:")));
  projectSite_ = new QLineEdit;
  projectSite_->setObjectName(QStringLiteral("SearchFktName"));
  ps->addWidget(projectSite_);
  top->addWidget(projectSearch_, 1);
  projectLabel_ = new QLabel;
  projectLabel_->hide();
  top->addWidget(projectLabel_, 1);
  v->addLayout(top);
  // The date, the cost centre and the constant supplier on a line of their own.
  top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Datum:")));
  date_ = new QDateEdit;
  date_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  date_->setCalendarPopup(true);
  top->addWidget(date_);
  top->addWidget(new QLabel(QStringLiteral("bis:")));
  bis_ = new QLineEdit;
  // With this mask an empty field still returns its two dots as text. Book therefore takes a text
  // of more than two characters as the sign that a date was entered.
  bis_->setInputMask(QStringLiteral("99.99.9999;_"));
  bis_->setFixedWidth(90);
  top->addWidget(bis_);
  top->addWidget(new QLabel(QStringLiteral("Kostenstelle:")));
  costCentre_ = new QComboBox;
  costCentre_->setMinimumWidth(90);
  top->addWidget(costCentre_);
  liefConst_ = new QCheckBox(QStringLiteral("Lieferant:"));
  liefConst_->setObjectName(QStringLiteral("LiefConstButton"));
  connect(liefConst_, &QCheckBox::toggled, this, &TWKBelegBook::ConstantSupplierSwitched);
  top->addWidget(liefConst_);
  top->addStretch(1);
  v->addLayout(top);
  liefConstPanel_ = new QWidget;
  liefConstPanel_->setObjectName(QStringLiteral("LiefConstPanel"));
  auto* lc = new QHBoxLayout(liefConstPanel_);
  lc->setContentsMargins(0, 0, 0, 0);
  lc->addStretch(1);
  lc->addWidget(new QLabel(QStringLiteral("Lieferant-Nr.:")));
  liefConstNr_ = new QLineEdit;
  liefConstNr_->setObjectName(QStringLiteral("LiefConstNr"));
  liefConstNr_->setMaxLength(8);
  lc->addWidget(liefConstNr_);
  lc->addWidget(new QLabel(QStringLiteral("Name:")));
  liefConstName_ = new QLineEdit;
  liefConstName_->setObjectName(QStringLiteral("RePLiefName_Const"));
  liefConstName_->setMaxLength(30);
  lc->addWidget(liefConstName_, 1);
  lc->addWidget(new QLabel(QStringLiteral("Beleg-Nr.:")));
  liefConstBeleg_ = new QLineEdit;
  liefConstBeleg_->setMaxLength(15);
  lc->addWidget(liefConstBeleg_);
  liefConstPanel_->hide();
  v->addWidget(liefConstPanel_);

  auto* keys = new QHBoxLayout;
  // The order follows the keys: index i stands for F2 + i, so index 5 is F7, and index 8 is the
  // plus key. FunctionButton computes the same mapping backwards.
  const char* labels[] = {"F2 Projekt",  "F3 Position", "F4 Datum",  "F5 Kostenst.", "F6 Lohn",
                          "F7 Material", "F8 Fremdl.",  "F9 Geräte", "+ Belege"};
  for (int i = 0; i < 9; ++i) {
    auto* button = new QPushButton(QString::fromUtf8(labels[i]));
    // Without a focus of their own, the buttons leave the cursor in the field when clicked, just
    // as the key itself would.
    button->setFocusPolicy(Qt::NoFocus);
    functionButtons_[size_t(i)] = button;
    // F2 alone works at the start; ChooseProjectAt enables the other eight once a project with a
    // number is chosen.
    button->setEnabled(i == 0);
    const int key = i < 8 ? Qt::Key_F2 + i : Qt::Key_Plus;
    // A click takes the same path as the key. Plus is sent with the keypad modifier because
    // HandleKey turns down a plus without it.
    connect(button, &QPushButton::clicked, this, [this, key] {
      HandleKey(key, key == Qt::Key_Plus ? Qt::KeypadModifier : Qt::NoModifier);
    });
    keys->addWidget(button);
  }
  v->addLayout(keys);

  auto* split = split_ = new QSplitter(Qt::Horizontal);
  auto* left = new QWidget;
  auto* lv = new QVBoxLayout(left);
  lv->setContentsMargins(0, 0, 0, 0);
  tree_ = new QTreeWidget;
  tree_->setHeaderHidden(true);
  // BuildTree stored the record position and the node's kind letter in the item. Only 'P' nodes
  // can be chosen; the root carries no data, reads as 0 and is ignored. Number and texts are
  // copied here, so a later booking does not depend on where pos_ stands by then.
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    const uint32_t at = item->data(0, Qt::UserRole).toUInt();
    if (item->data(0, Qt::UserRole + 1).toInt() != 'P') return;
    pos_->SetPosition(at);
    if (pos_->GetDirect() != 0) return;
    positionChosen_ = at;
    positionNr_ = fields::Trimmed(*pos_, "POSNR");
    positionText1_ = fields::Trimmed(*pos_, "POSBEZ1");
    positionText2_ = fields::Trimmed(*pos_, "POSBEZ2");
    positionLabel_->setText(positionNr_ + u'\n' + positionText1_ + u'\n' + positionText2_);
    // The flag and the sizes have to agree with ToggleZoom, which uses the same pair for the state
    // that is not zoomed.
    zoomed_ = false;
    split_->setSizes({80, 225});
  });
  lv->addWidget(tree_, 1);
  // The search list takes the tree's place while it serves a field.
  searchList_ = new TBTR_ListBox;
  searchList_->setObjectName(QStringLiteral("SearchListe"));
  searchList_->setToolTip(QStringLiteral("Zurück = Strg + ^"));
  searchList_->SetAutoRead(true);
  searchList_->OnDblClick = [this](TBTR_ListBox&) { TakeListRecord(); };
  searchList_->hide();
  lv->addWidget(searchList_, 1);
  auto* positionRow = new QHBoxLayout;
  positionLabel_ = new QLabel;
  positionLabel_->setObjectName(QStringLiteral("PositionText"));
  positionRow->addWidget(positionLabel_, 1);
  auto* positionMenu = new QToolButton;
  positionMenu->setObjectName(QStringLiteral("PositionMenueButton"));
  positionMenu->setText(QStringLiteral("Position"));
  positionMenu->setPopupMode(QToolButton::InstantPopup);
  auto* pm = new QMenu(positionMenu);
  pm->addAction(QStringLiteral("Zoomen"), this, &TWKBelegBook::ToggleZoom);
  // positionChosen_ at 0 means a booking without a position. Common tests that value before it
  // uses the texts, so the two texts left behind do no harm.
  pm->addAction(QStringLiteral("Leer"), this, [this] {
    positionChosen_ = 0;
    positionNr_.clear();
    positionLabel_->clear();
  });
  positionMenu->setMenu(pm);
  positionRow->addWidget(positionMenu, 0, Qt::AlignTop);
  lv->addLayout(positionRow);
  split->addWidget(left);
  auto* right = new QWidget;
  auto* rv = new QVBoxLayout(right);
  rv->setContentsMargins(0, 0, 0, 0);
  // Pages 1 to 4 equal the Panel values, page 0 is empty, and the voucher panel is page 5 although
  // its kind is 6. ChooseKind makes that translation; a panel inserted in between would shift it.
  panels_ = new QStackedWidget;
  panels_->addWidget(new QWidget);
  panels_->addWidget(BuildWagePanel());
  panels_->addWidget(BuildMaterialPanel());
  panels_->addWidget(BuildExternalPanel());
  panels_->addWidget(BuildDevicePanel());
  panels_->addWidget(BuildVoucherPanel());
  rv->addWidget(panels_, 1);
  dispoTable_ = new QTableWidget(0, 7);
  dispoTable_->setObjectName(QStringLiteral("DispoListe"));
  // The panel above takes what it needs; the list keeps room for a few rows.
  dispoTable_->setMinimumHeight(140);
  dispoTable_->setHorizontalHeaderLabels({"Konto-Nr.", "Kennung", "Bezeichnung1", "Bezeichnung2",
                                          "Einheit", "Auftragsmenge", "Preis"});
  dispoTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dispoTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
  dispoTable_->hide();
  // Table row n stands for dispo_.Rows()[n], because FillDispo writes them in that order. The
  // bounds are checked in case the two no longer have the same length. The row first fills the
  // struct of the current kind, and the fields are then set from the structs.
  connect(dispoTable_, &QTableWidget::cellActivated, this, [this](int row, int) {
    if (row < 0 || size_t(row) >= dispo_.Rows().size()) return;
    const TDispoRow& r = dispo_.Rows()[size_t(row)];
    bool taken = false;
    if (kind_ == kMaterialPanel) taken = TakeDispoRow(material_, r, *mat_);
    if (kind_ == kExternalPanel) taken = TakeDispoRowExternal(external_, r);
    if (kind_ == kDevicePanel) taken = TakeDispoRow(device_, r);
    if (!taken) return;
    // Without the guard the first setValue would run Recalc, which copies the fields into the
    // struct. Setting the quantity would then overwrite material_.einzelpreis with the old price
    // still shown, before the new one reached its field. One Recalc follows when the fields are
    // complete.
    recalcing_ = true;
    matNr_->setText(material_.matNr);
    matText1_->setText(material_.text1);
    matText2_->setText(material_.text2);
    matMenge_->setValue(material_.menge);
    matPreis_->setValue(material_.einzelpreis);
    matEinheit_->setCurrentText(material_.einheit);
    frmNr_->setText(external_.matNr);
    frmText_->setText(external_.text1);
    frmMenge_->setValue(external_.menge);
    frmPreis_->setValue(external_.einzelpreis);
    frmEinheit_->setCurrentText(external_.einheit);
    gerNr_->setText(device_.gerNr);
    gerText_->setText(device_.text1);
    gerStunden_->setValue(device_.stunden);
    gerSatz_->setValue(device_.satz);
    recalcing_ = false;
    Recalc();
  });
  rv->addWidget(dispoTable_, 1);
  split->addWidget(right);
  // Room for the search list's number and name columns.
  split->setSizes({300, 600});
  v->addWidget(split, 1);

  auto* bar = new QHBoxLayout;
  bar->addStretch(1);
  auto* quit = new QPushButton(QStringLiteral("B&eenden"));
  quit->setToolTip(QStringLiteral("Belegerfassung beenden!"));
  connect(quit, &QPushButton::clicked, this, &QWidget::close);
  bookButton_ = new QPushButton(QStringLiteral("Buchen"));
  bookButton_->setToolTip(QStringLiteral("Buchungen speichern  Strg+RETURN"));
  repeatButton_ = new QPushButton(QStringLiteral("Wiederholung"));
  repeatButton_->setToolTip(QStringLiteral("Buchung wiederholen  Alt+RETURN"));
  connect(bookButton_, &QPushButton::clicked, this, [this] { Book(false); });
  connect(repeatButton_, &QPushButton::clicked, this, [this] { Book(true); });
  // Recalc switches both buttons according to the panel's amounts. Ctrl+Return and Alt+Return test
  // the state of the booking button too, so this also blocks the keys.
  bookButton_->setEnabled(false);
  repeatButton_->setEnabled(false);
  bar->addWidget(quit);
  bar->addWidget(bookButton_);
  bar->addWidget(repeatButton_);
  v->addLayout(bar);
  return page;
}

// Builds the wage fields. Hourly wage, hourly rate and total are read-only results; the other
// numbers and the switches feed the calculation. The two percentage switches start on and the
// allowance switch starts off.
QWidget* TWKBelegBook::BuildWagePanel() {
  auto* w = new QWidget;
  auto* form = new QFormLayout(w);
  form->addRow(BuildMenu(kWagePanel, {kPersonal, kLohnart, kManuell}));
  perNr_ = Line(form, QStringLiteral("Personal-Nr.:"), 15);
  perNr_->setObjectName(QStringLiteral("SearchPERNr"));
  perName_ = Line(form, QStringLiteral("Name:"), 30);
  perLohn_ = Number(form, QStringLiteral("Stundenlohn:"), true);
  lhaNr_ = Line(form, QStringLiteral("Lohnart:"), 15);
  lhaNr_->setObjectName(QStringLiteral("SearchLHANr"));
  lhaName_ = Line(form, QStringLiteral("Bezeichnung:"), 30);
  lhaZeit_ = new QCheckBox;
  form->addRow(QStringLiteral("m.Zeit:"), lhaZeit_);
  perZeit_ = Number(form, QStringLiteral("Zeit:"));
  perEinheit_ = new QComboBox;
  perEinheit_->addItems({QStringLiteral("Std."), QStringLiteral("Min.")});
  form->addRow(QStringLiteral("Einheit:"), perEinheit_);
  perStdLohn_ = Number(form, QStringLiteral("Lohn netto:"));
  perProz_ = Number(form, QStringLiteral("Zuschlag %:"));
  prozOn_ = new QCheckBox;
  prozOn_->setChecked(true);
  form->addRow(QString(), prozOn_);
  perProzA_ = Number(form, QStringLiteral("Gemeinkosten:"));
  prozAOn_ = new QCheckBox;
  prozAOn_->setChecked(true);
  form->addRow(QString(), prozAOn_);
  perZul_ = Number(form, QStringLiteral("Zulage:"));
  zulOn_ = new QCheckBox;
  form->addRow(QString(), zulOn_);
  perRate_ = Number(form, QStringLiteral("Stundensatz:"), true);
  perGesamt_ = Number(form, QStringLiteral("Gesamt:"), true);
  perBelegNr_ = Line(form, QStringLiteral("Beleg-Nr.:"), 10);
  perBeleg_ = Line(form, QStringLiteral("Beleg:"), 30);
  perKtoNr_ = Line(form, QStringLiteral("Konto:"), 8);
  // The read-only results are left out, since Recalc writes two of them itself. The text fields
  // are not connected either: they do not change the total, and Book runs Recalc before it builds
  // the record.
  for (QDoubleSpinBox* s : {perZeit_, perStdLohn_, perProz_, perProzA_, perZul_})
    connect(s, &QDoubleSpinBox::valueChanged, this, &TWKBelegBook::Recalc);
  for (QCheckBox* b : {lhaZeit_, prozOn_, prozAOn_, zulOn_})
    connect(b, &QCheckBox::toggled, this, &TWKBelegBook::Recalc);
  connect(perEinheit_, &QComboBox::currentTextChanged, this, &TWKBelegBook::Recalc);
  return w;
}

QWidget* TWKBelegBook::BuildMaterialPanel() {
  auto* w = new QWidget;
  auto* form = new QFormLayout(w);
  form->addRow(BuildMenu(kMaterialPanel, {kSuchen, kManuell, kDispoliste}));
  auto* article = new QHBoxLayout;
  matNr_ = new QLineEdit;
  matNr_->setMaxLength(15);
  matNr_->setObjectName(QStringLiteral("SearchMATNr"));
  article->addWidget(matNr_, 1);
  sbFragment_ = new QPushButton(QStringLiteral("..."));
  sbFragment_->setObjectName(QStringLiteral("SBFragment"));
  sbFragment_->setToolTip(QStringLiteral("Erweiterte Suche  F2"));
  sbFragment_->setFocusPolicy(Qt::NoFocus);
  // Without the PickMaterial service the button stays disabled. F2 in the article fields looks at
  // this same state before it clicks the button.
  sbFragment_->setEnabled(bool(services_.PickMaterial));
  connect(sbFragment_, &QPushButton::clicked, this, &TWKBelegBook::ExtendedArticleSearch);
  article->addWidget(sbFragment_);
  form->addRow(QStringLiteral("Artikel-Nr.:"), article);
  // A typed number need not belong to the article picked before, so its record position is
  // dropped. TakeArticle sets the text by code, which does not raise textEdited, and so keeps the
  // position it has just stored.
  connect(matNr_, &QLineEdit::textEdited, this, [this] { material_.articlePosition = 0; });
  matText1_ = Line(form, QStringLiteral("Text:"), 30);
  matText2_ = Line(form, QString(), 30);
  matMenge_ = Number(form, QStringLiteral("Menge:"));
  matLager_ = new QCheckBox(QStringLiteral("Lager"));
  form->addRow(QString(), matLager_);
  matEinheit_ = new QComboBox;
  matEinheit_->setEditable(true);
  for (const QString& unit : services_.Units)
    if (!unit.trimmed().isEmpty()) matEinheit_->addItem(unit.trimmed());
  form->addRow(QStringLiteral("Einheit:"), matEinheit_);
  matPreis_ = Number(form, QStringLiteral("Einzelpreis:"));
  matPreis_->setObjectName(QStringLiteral("BucMatEinzelpreis"));
  matProz_ = Number(form, QStringLiteral("Zuschlag %:"));
  matZuschlag_ = Number(form, QStringLiteral("Zuschlag:"));
  matGesamt_ = Number(form, QStringLiteral("Gesamt:"), true);
  matBelegNr_ = Line(form, QStringLiteral("Beleg-Nr.:"), 15);
  matBelegNr_->setToolTip(QStringLiteral("Lieferschein/Rechnung Belegnummer oder Lager"));
  matBeleg_ = Line(form, QStringLiteral("Beleg:"), 30);
  matKtoNr_ = Line(form, QStringLiteral("Konto:"), 8);
  for (QDoubleSpinBox* s : {matMenge_, matPreis_, matProz_, matZuschlag_})
    connect(s, &QDoubleSpinBox::valueChanged, this, &TWKBelegBook::Recalc);
  return w;
}

// This panel is kept in external_, which has the same type as material_; the supplier number sits
// in its matNr. There is no second text line and no stock box here, and Recalc fills those two
// members with empty and false.
QWidget* TWKBelegBook::BuildExternalPanel() {
  auto* w = new QWidget;
  auto* form = new QFormLayout(w);
  form->addRow(BuildMenu(kExternalPanel, {kSuchen, kManuell, kDispoliste}));
  frmNr_ = Line(form, QStringLiteral("Lieferant:"), 8);
  frmNr_->setObjectName(QStringLiteral("SearchLiefNr"));
  frmText_ = Line(form, QStringLiteral("Text:"), 30);
  frmMenge_ = Number(form, QStringLiteral("Menge:"));
  frmEinheit_ = new QComboBox;
  frmEinheit_->setEditable(true);
  frmEinheit_->addItem(QStringLiteral("Stück"));
  form->addRow(QStringLiteral("Einheit:"), frmEinheit_);
  frmPreis_ = Number(form, QStringLiteral("Einzelpreis:"));
  frmProz_ = Number(form, QStringLiteral("Zuschlag %:"));
  frmZuschlag_ = Number(form, QStringLiteral("Zuschlag:"));
  frmGesamt_ = Number(form, QStringLiteral("Gesamt:"), true);
  frmBelegNr_ = Line(form, QStringLiteral("Beleg-Nr.:"), 15);
  frmBeleg_ = Line(form, QStringLiteral("Beleg:"), 30);
  frmKtoNr_ = Line(form, QStringLiteral("Konto:"), 8);
  for (QDoubleSpinBox* s : {frmMenge_, frmPreis_, frmProz_, frmZuschlag_})
    connect(s, &QDoubleSpinBox::valueChanged, this, &TWKBelegBook::Recalc);
  return w;
}

// The total is the one read-only number here and is left out of the connections, because Recalc
// writes it after RecalcDevice.
QWidget* TWKBelegBook::BuildDevicePanel() {
  auto* w = new QWidget;
  auto* form = new QFormLayout(w);
  form->addRow(BuildMenu(kDevicePanel, {kSuchen, kManuell}));
  gerNr_ = Line(form, QStringLiteral("Geräte-Nr.:"), 15);
  gerNr_->setObjectName(QStringLiteral("SearchGerNr"));
  gerText_ = Line(form, QStringLiteral("Text:"), 30);
  gerStunden_ = Number(form, QStringLiteral("Betriebsstunden:"));
  gerSatz_ = Number(form, QStringLiteral("Betriebssatz:"));
  gerFahrer_ = Number(form, QStringLiteral("Fahrer:"));
  gerHelferStd_ = Number(form, QStringLiteral("Helferstunden:"));
  gerHelfer_ = Number(form, QStringLiteral("Helfer:"));
  gerGesamt_ = Number(form, QStringLiteral("Gesamt:"), true);
  gerBelegNr_ = Line(form, QStringLiteral("Beleg-Nr.:"), 15);
  gerBeleg_ = Line(form, QStringLiteral("Beleg:"), 30);
  gerKtoNr_ = Line(form, QStringLiteral("Konto:"), 8);
  for (QDoubleSpinBox* s : {gerStunden_, gerSatz_, gerFahrer_, gerHelferStd_, gerHelfer_})
    connect(s, &QDoubleSpinBox::valueChanged, this, &TWKBelegBook::Recalc);
  return w;
}

// Net, gross and percentage are not connected to Recalc directly. Their handlers first bring the
// amounts into line with one another and then call it, so that voucher_ does not take over a net
// that no longer fits the gross.
QWidget* TWKBelegBook::BuildVoucherPanel() {
  auto* w = new QWidget;
  auto* form = new QFormLayout(w);
  vBuchArt_ = Line(form, QStringLiteral("Buchungsart:"), 15);
  vLiefNr_ = Line(form, QStringLiteral("Lieferant:"), 8);
  vLiefNr_->setObjectName(QStringLiteral("RePLiefNr"));
  vLiefName_ = Line(form, QStringLiteral("Name:"), 30);
  vBelegNr_ = Line(form, QStringLiteral("Beleg-Nr.:"), 8);
  vBeleg_ = Line(form, QStringLiteral("Beleg:"), 30);
  vKtoNr_ = Line(form, QStringLiteral("Konto:"), 8);
  vNetto_ = Number(form, QStringLiteral("Netto:"));
  vMwSt_ = Number(form, QStringLiteral("MwSt.:"), true);
  vProz_ = Number(form, QStringLiteral("MwSt. %:"));
  vBrutto_ = Number(form, QStringLiteral("Brutto:"));
  vSkonto_ = Line(form, QStringLiteral("Skonto %:"), 2);
  vSkonto_->setObjectName(QStringLiteral("RePSkonto"));
  vSktTg_ = new QSpinBox;
  vSktTg_->setRange(0, 999);
  form->addRow(QStringLiteral("Tage:"), vSktTg_);
  // The field being typed in decides which of net and gross follows.
  connect(vNetto_, &QDoubleSpinBox::valueChanged, this, [this] {
    // The focus tells a typed net from one set by the other handler. recalcing_ keeps the setValue
    // on the gross below from running fromGross and computing the net back from it.
    if (recalcing_ || !vNetto_->hasFocus()) return;
    voucher_.netto = vNetto_->value();
    voucher_.mwstProz = vProz_->value();
    VoucherFromNet(voucher_);
    recalcing_ = true;
    vMwSt_->setValue(voucher_.mwst);
    vBrutto_->setValue(voucher_.brutto);
    recalcing_ = false;
    Recalc();
  });
  // Gross and percentage share this handler: when the rate is changed, the gross stays and the net
  // moves. While the cursor is in the net field this does nothing, as that field's own handler
  // works then.
  const auto fromGross = [this] {
    if (recalcing_ || vNetto_->hasFocus()) return;
    voucher_.brutto = vBrutto_->value();
    voucher_.mwstProz = vProz_->value();
    VoucherFromGross(voucher_);
    recalcing_ = true;
    vMwSt_->setValue(voucher_.mwst);
    vNetto_->setValue(voucher_.netto);
    recalcing_ = false;
    Recalc();
  };
  connect(vBrutto_, &QDoubleSpinBox::valueChanged, this, fromGross);
  connect(vProz_, &QDoubleSpinBox::valueChanged, this, fromGross);
  return w;
}

// The evaluation and cost pages do not exist yet when this runs. The functions given to the lists
// page therefore look at evaluation_ and costPage_ when they are called, and answer false or with
// an empty list as long as the page has not been opened.
QWidget* TWKBelegBook::BuildPrintPage() {
  printPanel_ = new print::TPrintSettingsPanel(print::ListPrintForm(), services_.PrintPanel);
  printPanel_->setObjectName(QStringLiteral("Druckereinstellung"));
  // The system's printer pages are not offered from here.
  printPanel_->PropertiesButton()->setVisible(false);
  TListsPageServices lists{services_.Controll, printPanel_, services_.Output,
                           services_.PreviewHooks};
  lists.InvoicedBasis = [this] { return evaluation_ && evaluation_->InvoicedBasis(); };
  lists.WithCopper = [this] { return evaluation_ && evaluation_->CopperBox()->isChecked(); };
  lists.CostList = [this] { return costPage_ ? costPage_->ListData() : TCostListData{}; };
  lists_ = new TListsPage(std::move(lists));
  return lists_;
}

// The spin boxes accept months up to 99 and years up to 9999, so a wrong entry can be typed and
// reaches the check below when the field is left.
QWidget* TWKBelegBook::BuildJournalPage() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Monat:")));
  month_ = new QSpinBox;
  month_->setRange(0, 99);
  top->addWidget(month_);
  top->addWidget(new QLabel(QStringLiteral("Jahr:")));
  year_ = new QSpinBox;
  year_->setRange(0, 9999);
  top->addWidget(year_);
  filterLabel_ = new QLabel;
  top->addWidget(filterLabel_, 1);
  v->addLayout(top);
  // Leaving either field checks both, puts the returned values back and then loads the rows, so
  // the rows and the filter text belong to the values shown. setValue does not raise
  // editingFinished, so the check does not call itself.
  const auto check = [this] {
    const int current = services_.Today ? services_.Today().year() : QDate::currentDate().year();
    month_->setValue(CheckedMonth(month_->value(), services_.Beep));
    year_->setValue(CheckedYear(year_->value(), current, services_.Beep));
    LoadMonth();
  };
  connect(month_, &QSpinBox::editingFinished, this, check);
  connect(year_, &QSpinBox::editingFinished, this, check);
  fieldSort_ = new QToolButton;
  fieldSort_->setObjectName(QStringLiteral("FeldSortJournal"));
  fieldSort_->setCheckable(true);
  fieldSort_->setText(QStringLiteral("Feldsortierung aus"));
  fieldSort_->setToolTip(
      QStringLiteral("Datenlöschung und Änderungen nur ohne Feldsortierung möglich"));
  top->addWidget(fieldSort_);
  auto* last = new QToolButton;
  last->setObjectName(QStringLiteral("LastBuchungButton"));
  last->setText(QStringLiteral("Letzte Bng."));
  connect(last, &QToolButton::clicked, this, &TWKBelegBook::JumpToLastBooking);
  top->addWidget(last);
  journal_ = new QTableWidget(0, 9);
  journal_->horizontalHeader()->setStretchLastSection(true);
  v->addWidget(journal_, 1);
  journalSum_ = new QLabel;
  journalSum_->setObjectName(QStringLiteral("JournalSum"));
  journalSum_->setAlignment(Qt::AlignRight);
  v->addWidget(journalSum_);
  return page;
}

void TWKBelegBook::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A window gets a show event each time it is shown again. The flag keeps the start-up work, such
  // as setting the date and filling the cost centres, to the first one.
  if (!shown_) {
    shown_ = true;
    FirstShow();
  }
}

// Start-up work that needs the opened views and the firm's paths: dates, cost centres, booking
// kinds and conversions. The project search comes last because it sets the focus the user starts
// with.
void TWKBelegBook::FirstShow() {
  const QDate today = services_.Today ? services_.Today() : QDate::currentDate();
  date_->setDate(today);
  bis_->clear();
  masterdata::TCostCentreFile centres;
  centres.Load(masterdata::TCostCentreFile::FilePath(services_.FirmPath1, services_.DataPath,
                                                     services_.NewDataFormat));
  // The empty entry must stay first: index 0 means no cost centre, and Del in the event filter
  // selects that index.
  costCentre_->addItem(QString());
  for (const masterdata::TCostCentre& c : centres.Entries()) costCentre_->addItem(c.number);
  bookingKinds_ = LoadBookingKinds(
      BookingKindFilePath(services_.FirmPath1, services_.DataPath, services_.NewDataFormat),
      BuiltInBookingKinds());
  UserRegistry registry(QStringLiteral("konvertiert"));
  const QString firm = services_.Controll->Firm().FirmNo;
  TConversionHooks hooks;
  hooks.hint = [this](const QString& text) { Message(text); };
  hooks.error = [this](const QString& text) { Warn(text); };
  // The first character of the firm number is passed on, or '1' when the number is empty, since
  // at(0) must not be used on an empty string.
  RunConversions(registry, firm.isEmpty() ? QChar(u'1') : firm.at(0), *bel_, hooks);
  printPanel_->Show();
  outBar_->SetActivePageIndex(0);
  ShowProjectSearch();
}

// While a worker runs, closing is put off: the workers are told to stop, the event is ignored and
// closeTimer_ tries again. The booking kinds are saved on the pass that really closes the window.
void TWKBelegBook::closeEvent(QCloseEvent* event) {
  if (Busy()) {
    if (evaluation_) evaluation_->Cancel();
    if (costPage_) costPage_->StopPickLists();
    event->ignore();
    closeTimer_->start();
    return;
  }
  SaveBookingKinds(
      BookingKindFilePath(services_.FirmPath1, services_.DataPath, services_.NewDataFormat),
      bookingKinds_);
  QWidget::closeEvent(event);
}

namespace {

// The keys the window's handler owns, ahead of the main window's shortcuts.
bool OwnKey(int key, Qt::KeyboardModifiers modifiers) {
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  // Return counts here only together with Ctrl or Alt. Plain Return and the plus of the main
  // keyboard stay with the focused field.
  if (enter) return modifiers & (Qt::ControlModifier | Qt::AltModifier);
  if (key == Qt::Key_Plus) return modifiers & Qt::KeypadModifier;
  return key >= Qt::Key_F2 && key <= Qt::Key_F9;
}

}  // namespace

// Sees the keys of the window's children before they do. The order sets the priority: the search
// field first, then Ctrl in the list, Tab, Del in the cost centre, and the function keys at the
// end. Returning true means the child no longer gets the event.
bool TWKBelegBook::eventFilter(QObject* watched, QEvent* event) {
  // Qt asks with this event before it triggers a shortcut. Accepting it makes Qt deliver the key
  // as an ordinary key press, which then arrives in the block further down.
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (OwnKey(key->key(), key->modifiers())) {
      event->accept();
      return true;
    }
  }
  // Entering a search field binds the list to it. The event is not used up, so the field still
  // gets its focus in the normal way.
  if (event->type() == QEvent::FocusIn) {
    if (const TSearchField* f = SearchFieldOf(watched); f && Searching(*f)) ShowSearch(*f);
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // This has to come before HandleKey: F2 in the article number opens the extended article
    // search, while elsewhere F2 leads to the project search.
    if (const TSearchField* f = SearchFieldOf(watched); f && SearchFieldKey(*f, key)) return true;
    // Ctrl in the list goes back to the field it serves.
    if (watched == searchList_->ListBox() && key->key() == Qt::Key_Control && listOwner_) {
      listOwner_->setFocus();
      return true;
    }
    // Only Tab without a modifier is redirected; Shift+Tab goes backwards in the normal order.
    if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
      if (QWidget* next = ExitTarget(watched)) {
        next->setFocus(Qt::TabFocusReason);
        return true;
      }
    }
    // Del clears the cost centre chosen.
    if (key->key() == Qt::Key_Delete &&
        (watched == costCentre_ || watched->parent() == costCentre_)) {
      costCentre_->setCurrentIndex(0);
      return true;
    }
    if (HandleKey(key->key(), key->modifiers())) return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TWKBelegBook::keyPressEvent(QKeyEvent* event) {
  if (HandleKey(event->key(), event->modifiers())) {
    event->accept();
    return;
  }
  // A plain Return that no field used ends here. QWidget would otherwise ignore it and Qt would
  // hand it on to the parent widget.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Returns the field that follows when Tab leaves the given one, or null for the normal tab order.
// From the wage account Tab goes back to the time, and from the voucher account to the gross. The
// parent is compared as well, because the key of a spin box can come from the line edit inside it.
QWidget* TWKBelegBook::ExitTarget(QObject* field) const {
  // Leaving these fields goes on to the field the booking needs next.
  const std::pair<QWidget*, QWidget*> exits[] = {
      {perGesamt_, perBelegNr_}, {perKtoNr_, perZeit_},     {matKtoNr_, matMenge_},
      {frmKtoNr_, frmMenge_},    {gerGesamt_, gerBelegNr_}, {gerKtoNr_, gerStunden_},
      {vKtoNr_, vBrutto_},       {lhaName_, perZeit_},
  };
  for (const auto& [from, to] : exits)
    if (field == from || (field && field->parent() == from)) return to;
  return nullptr;
}

// Turns a key into its button: F2 gives index 0, F9 index 7 and plus index 8. Other keys give
// null, which HandleKey reads as "not mine".
QPushButton* TWKBelegBook::FunctionButton(int key) const {
  if (key == Qt::Key_Plus) return functionButtons_[8];
  const int i = key - Qt::Key_F2;
  return i >= 0 && i < 8 ? functionButtons_[size_t(i)] : nullptr;
}

bool TWKBelegBook::BookEnabled() const {
  return bookButton_->isEnabled();
}

// Returns true when the key is used up, which includes keys whose button is disabled. F6 before a
// project is chosen does nothing, but it does not reach the field or the main window either.
bool TWKBelegBook::HandleKey(int key, Qt::KeyboardModifiers modifiers) {
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (enter && (modifiers & Qt::ControlModifier)) {
    if (bookButton_->isEnabled()) Book(false);
    return true;
  }
  if (enter && (modifiers & Qt::AltModifier)) {
    if (bookButton_->isEnabled()) Book(true);
    return true;
  }
  // The plus of the main keyboard is left alone so that it can be typed into a text field.
  if (key == Qt::Key_Plus && !(modifiers & Qt::KeypadModifier)) return false;
  QPushButton* button = FunctionButton(key);
  if (!button) return false;
  if (!button->isEnabled()) return true;
  // The highlight belongs to choosing a position by F3, so another active function key takes it
  // away.
  if (key != Qt::Key_F3) tree_->setStyleSheet(QString());
  switch (key) {
    case Qt::Key_F2:
      ShowProjectSearch();
      break;
    case Qt::Key_F3:
      CloseSearch();
      // The project area stands out while the position is chosen.
      tree_->setStyleSheet(kProjectAreaHighlight);
      tree_->setFocus();
      break;
    case Qt::Key_F4:
      date_->setFocus();
      break;
    case Qt::Key_F5:
      costCentre_->setFocus();
      break;
    case Qt::Key_F6:
      ChooseKind(kWagePanel);
      break;
    case Qt::Key_F7:
      ChooseKind(kMaterialPanel);
      break;
    case Qt::Key_F8:
      ChooseKind(kExternalPanel);
      break;
    case Qt::Key_F9:
      ChooseKind(kDevicePanel);
      break;
    case Qt::Key_Plus:
      ChooseKind(kVoucher);
      break;
    default:
      return false;
  }
  return true;
}

// Finds a project by its number on key 6, where the number is padded to ten characters, and
// demands an exact match. If there is none, a warning appears and the project chosen before stays
// in force, since projectPosition_ is not touched.
bool TWKBelegBook::ChooseProject(const QString& number) {
  fkt_->Clear();
  fkt_->SetIndexNumber(6);
  fkt_->SetFieldValue("KEY", TControllKeys::LeftJustify(number, 10).toStdString());
  if (fkt_->GetEqual() != 0) {
    Warn(QStringLiteral("Projekt %1 nicht gefunden!").arg(number.trimmed()));
    return false;
  }
  return ChooseProjectAt(fkt_->Position());
}

// Makes the record at this position the window's project and resets what hung on the old one:
// planned items, tree and chosen position. When the record cannot be read it returns false and the
// old project remains.
bool TWKBelegBook::ChooseProjectAt(uint32_t position) {
  // This must stay ahead of SetPosition: CloseSearch puts fkt_ back on the project chosen so far
  // and would undo the new position.
  CloseSearch();
  fkt_->SetIndexNumber(6);
  fkt_->SetPosition(position);
  if (fkt_->GetDirect() != 0) return false;
  projectPosition_ = position;
  projectKey_ = fields::Text(*fkt_, "KEY");
  projectEdit_->setText(projectKey_.trimmed());
  projectSearch_->hide();
  projectLabel_->show();
  projectLabel_->setText(fields::Trimmed(*fkt_, "BAUSTELLE") + QStringLiteral("  (") +
                         fields::Trimmed(*fkt_, "KONTO") + u')');
  for (int i = 1; i < 9; ++i)
    functionButtons_[size_t(i)]->setEnabled(!projectKey_.trimmed().isEmpty());
  // The collected rows belong to the project before, so they are dropped ahead of the new filling.
  dispo_.Forget();
  FillDispo();
  BuildTree();
  positionChosen_ = 0;
  positionNr_.clear();
  positionLabel_->clear();
  if (QTreeWidgetItem* root = tree_->topLevelItem(0); root && root->childCount() > 0)
    root->child(0)->setExpanded(true);
  projectEdit_->setFocus();
  return true;
}

// Builds the planned items for the chosen project and the current kind, and shows them in the
// order of dispo_.Rows(). The list takes the project from fkt_, so the view is positioned first.
// MenuCommand calls this again for "Dispoliste", because the kind can have changed since the
// project was chosen.
void TWKBelegBook::FillDispo() {
  fkt_->SetPosition(projectPosition_);
  if (fkt_->GetDirect() != 0) return;
  // The kind picks the letter: after F7 it is 'M', after F8 'F' and after F9 'G'. With wages,
  // vouchers or no panel an empty character is passed.
  const QChar filter = kind_ == kMaterialPanel   ? QChar('M')
                       : kind_ == kExternalPanel ? QChar('F')
                       : kind_ == kDevicePanel   ? QChar('G')
                                                 : QChar();
  const auto result = dispo_.Build({*fkt_, *pos_, *pma_, *lma_, *bel_}, {filter, false, {}});
  if (!result.error.isEmpty()) Warn(result.error);
  dispoTable_->setRowCount(int(dispo_.Rows().size()));
  int r = 0;
  for (const TDispoRow& row : dispo_.Rows()) {
    // The cells follow the header labels set in BuildBookingPage; the two lists have to be changed
    // together.
    const QString cells[] = {row.account,
                             row.kind,
                             row.text1,
                             row.text2,
                             row.unit,
                             QString::number(row.ordered, 'f', 2),
                             QString::number(row.price, 'f', 2)};
    for (int c = 0; c < 7; ++c) dispoTable_->setItem(r, c, new QTableWidgetItem(cells[c]));
    ++r;
  }
}

void TWKBelegBook::BuildTree() {
  tree_->clear();
  fkt_->SetPosition(projectPosition_);
  if (fkt_->GetDirect() != 0) return;
  const TPositionTree tree =
      BuildPositionTree(*pos_, *los_, *tit_, projectKey_, fields::Trimmed(*fkt_, "BEZEICHN"),
                        uint32_t(fields::Whole(*fkt_, "ERSTEPOS")));
  auto* root = new QTreeWidgetItem(tree_, {tree.rootLabel});
  std::vector<QTreeWidgetItem*> items;
  // A node names its parent by its index in the same list, and items holds just the nodes made so
  // far. A parent must therefore come before its children; a negative index hangs the node under
  // the root.
  for (const TTreeNode& node : tree.nodes) {
    QTreeWidgetItem* parent = node.parent < 0 ? root : items[size_t(node.parent)];
    auto* item = new QTreeWidgetItem(parent, {node.label});
    // The double-click handler reads these two roles back: the record position, and the kind
    // letter that decides whether the node can be chosen.
    item->setData(0, Qt::UserRole, node.position);
    item->setData(0, Qt::UserRole + 1, int(node.kz));
    items.push_back(item);
  }
  root->setExpanded(true);
  // The message comes last, so the nodes that could be read are already visible behind it.
  if (!tree.error.isEmpty()) Warn(tree.error);
}

// Opens the entry panel of a kind. It expects 1 to 4 or 6, as index 0 of the field tables is null.
// Without a project it returns and leaves kind_ as it was.
void TWKBelegBook::ChooseKind(int kind) {
  if (projectKey_.trimmed().isEmpty()) return;
  kind_ = kind;
  // The voucher has kind 6 but is page 5 of the stack and entry 5 of the tables below, so 6
  // becomes 5 and the other kinds keep their number.
  panels_->setCurrentIndex(kind == kVoucher ? 5 : kind);
  dispoTable_->hide();
  CloseSearch();
  QLineEdit* first[] = {nullptr, perNr_, matNr_, frmNr_, gerNr_, vBuchArt_};
  QWidget* quantity[] = {nullptr, perZeit_, matMenge_, frmMenge_, gerStunden_, vBrutto_};
  const int i = kind == kVoucher ? 5 : kind;
  // An empty number field starts with its search. If it is filled already, the cursor goes
  // straight on to the quantity, or to the gross for a voucher. The booking kind of the voucher
  // has no search, so there SearchFieldOf gives null.
  if (first[i]->text().isEmpty()) {
    if (const TSearchField* f = SearchFieldOf(first[i]); f && Searching(*f)) ShowSearch(*f);
    first[i]->setFocus();
  } else {
    quantity[i]->setFocus();
  }
  // The booking buttons still show the state of the panel before; this sets them for the new one.
  Recalc();
}

// Returns null for a widget that is not a search field, and callers use it as that test. The
// pointer leads into searchFields_, which is filled once in the constructor and not changed
// afterwards, so it stays valid.
const TWKBelegBook::TSearchField* TWKBelegBook::SearchFieldOf(const QObject* field) const {
  for (const TSearchField& f : searchFields_)
    if (f.field == field) return &f;
  return nullptr;
}

// "Manuell" holds for a whole panel: chosen for wages, it stops the search in the staff and the
// wage kind fields alike. Fields with panel 0, such as the project number, go on searching.
bool TWKBelegBook::Searching(const TSearchField& f) const {
  return f.view && (f.panel == 0 || !manual_[size_t(f.panel)]);
}

// Binds the list to the field and starts it at the text typed so far. listOwner_ records the
// field, and TakeListRecord uses it later to decide what the chosen record fills.
void TWKBelegBook::ShowSearch(const TSearchField& f) {
  if (searchList_->BTR_Access() != f.view || searchList_->ListKind() != f.kind) {
    // The list lets go of its view before the kind changes, so it does not hold the old table
    // under the new kind. A change from number to name within one table needs no new binding,
    // because the key goes along with ShowList.
    searchList_->SetBTR_Access(nullptr);
    searchList_->SetListKind(f.kind);
    searchList_->SetBTR_Access(f.view);
  }
  listOwner_ = f.field;
  dispoTable_->hide();
  tree_->hide();
  searchList_->show();
  searchList_->ShowList(0, f.field->text(), f.key);
}

// Puts the tree back in place of the list. listOwner_ is left as it is. Callers who need another
// project record must position fkt_ after this call, not before.
void TWKBelegBook::CloseSearch() {
  searchList_->hide();
  tree_->show();
  // The list moved the project view; bookings read the chosen project again by its position.
  if (projectPosition_ != 0) {
    fkt_->SetPosition(projectPosition_);
    fkt_->GetDirect();
  }
}

void TWKBelegBook::TakeListRecord() {
  const TSearchField* f = SearchFieldOf(listOwner_);
  // Position 0 means that no record is selected.
  if (!f || searchList_->SelPosition() == 0) return;
  f->view->SetPosition(searchList_->SelPosition());
  if (f->view->GetDirect() == 0) TakeRecord(*f);
}

// Puts the field's view on the first record at or after the typed text, using the key that belongs
// to the field. An exact match is not required; Qualifies then decides, from the read status and
// the record, whether it still belongs to this list.
bool TWKBelegBook::PositionAtText(const TSearchField& f) {
  TListKindState state;
  state.Kind = f.kind;
  state.Variant = f.key;
  state.StartKey = f.field->text();
  TVAccess& view = *f.view;
  view.Clear();
  view.SetIndexNumber(f.key);
  TRecordListKind::WriteStartKey(view, state, state.StartKey);
  int16_t status = view.GetGreaterOrEqual();
  return TRecordListKind().Qualifies(view, state, status, TListScan::Forward);
}

void TWKBelegBook::TakeRecord(const TSearchField& f) {
  // The position is read before CloseSearch, which moves fkt_ back to the old project. For a
  // project search f.view is fkt_ itself, so the record just found would be lost.
  const uint32_t position = f.view->Position();
  QLineEdit* owner = f.field;
  CloseSearch();
  if (f.kind == 'A') {
    ChooseProjectAt(position);
    return;
  }
  // The project view may have moved with the list; the take-overs read the chosen project.
  f.view->SetPosition(position);
  f.view->GetDirect();
  if (f.kind == 'P') TakeStaff();
  if (f.kind == 'L') TakeWageKind();
  if (f.kind == 'M') TakeArticle();
  // The field goes along because several supplier fields share the kind 'K', and the record alone
  // does not tell which of them asked.
  if (f.kind == 'K') TakeSupplier(owner);
  if (f.kind == 'G') TakeDevice();
}

// Keys of a search field ahead of the window's function keys; true when the key was used.
bool TWKBelegBook::SearchFieldKey(const TSearchField& f, QKeyEvent* key) {
  const bool wage =
      f.field == perNr_ || f.field == perName_ || f.field == lhaNr_ || f.field == lhaName_;
  // In the wage fields Alt with L, M or P works like the commands of the panel's menu. This stands
  // before the general test below, which leaves other combinations with Alt alone.
  if (wage && (key->modifiers() & Qt::AltModifier)) {
    const QString command = key->key() == Qt::Key_L   ? kLohnart
                            : key->key() == Qt::Key_M ? kManuell
                            : key->key() == Qt::Key_P ? kPersonal
                                                      : QString();
    if (!command.isEmpty()) {
      MenuCommand(kWagePanel, command);
      return true;
    }
  }
  // Combinations are left to the window, so Ctrl+Return still books from inside a search field.
  // The Ctrl key itself can arrive with its own modifier set and has to get through to the case
  // below.
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
    if (key->key() != Qt::Key_Control) return false;
  }
  switch (key->key()) {
    case Qt::Key_Control:
      if (!Searching(f)) return false;
      ShowSearch(f);
      searchList_->SetFocus();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // With an empty field Return is not used here, so it does not pick the first record of the
      // table by accident.
      if (f.field->text().trimmed().isEmpty()) return false;
      if (Searching(f)) {
        // With the search on, Return takes the record found at the text. The key counts as used
        // even if nothing fits, and the cursor then stays where it is.
        if (PositionAtText(f)) TakeRecord(f);
      } else {
        // With "Manuell" the typed text stands as it is, and the cursor moves on to the panel's
        // quantity. Fields with panel 0 have no such target.
        QWidget* next[] = {nullptr, perZeit_, matMenge_, frmMenge_, gerStunden_};
        if (f.panel > 0) next[f.panel]->setFocus();
      }
      return true;
    case Qt::Key_PageUp:
      if (f.panel <= 0) return false;
      menuButtons_[size_t(f.panel)]->setFocus();
      return true;
    case Qt::Key_F2:
      if (f.field != matNr_ && f.field != matText1_) return false;
      if (sbFragment_->isEnabled()) sbFragment_->click();
      return true;
    default:
      return false;
  }
}

// Takes over the staff record on which per_ stands, then the wage kind assigned to it, if there is
// one. The calculation struct is filled first and the fields are set from it.
void TWKBelegBook::TakeStaff() {
  const QString lohnart = fields::Trimmed(*per_, "Lohnart");
  jobcost::TakeStaff(wage_, fields::Trimmed(*per_, "Konto"), fields::Trimmed(*per_, "Bezeichn"),
                     fields::Real(*per_, "StdLohn"), !lohnart.isEmpty(), services_.WageDefaults);
  perNr_->setText(wage_.perNr);
  perName_->setText(wage_.perName);
  perLohn_->setValue(wage_.perLohn);
  // These fields are connected to Recalc. Without the guard the first one would make Recalc read
  // the others' old values back into wage_ before they are shown.
  recalcing_ = true;
  perProz_->setValue(wage_.proz);
  perProzA_->setValue(wage_.prozA);
  perStdLohn_->setValue(wage_.stdLohn);
  lhaZeit_->setChecked(wage_.lhaZeit);
  recalcing_ = false;
  // There are three cases: without an assigned wage kind its fields are emptied; one that is found
  // is taken over from the record on which FindByNumber left lha_; one that is missing gives a
  // warning and the staff member stays entered.
  if (lohnart.isEmpty()) {
    lhaNr_->clear();
    lhaName_->clear();
  } else if (FindByNumber(*lha_, "Konto", lohnart)) {
    TakeWageKind();
  } else {
    Warn(QStringLiteral("Zugewiesene Lohnart nicht gefunden!"));
  }
  Recalc();
  perZeit_->setFocus();
}

// Expects lha_ to stand on the wage kind, whether the search list or TakeStaff put it there. The
// wage and the percentages set by TakeStaff are shown again from wage_, since the wage kind can
// change them.
void TWKBelegBook::TakeWageKind() {
  jobcost::TakeWageKind(
      wage_,
      {fields::Trimmed(*lha_, "Konto"), fields::Trimmed(*lha_, "Bezeichn"),
       fields::Real(*lha_, "Lohn"), fields::Real(*lha_, "ZulProz"), fields::Real(*lha_, "Zul1"),
       fields::Real(*lha_, "Zul2"), fields::Real(*lha_, "Zul3"), fields::Flag(*lha_, "K_L_a"),
       fields::Flag(*lha_, "K_Z_K")},
      services_.WageDefaults);
  lhaNr_->setText(wage_.lhaNr);
  lhaName_->setText(wage_.lhaName);
  recalcing_ = true;
  lhaZeit_->setChecked(wage_.lhaZeit);
  perStdLohn_->setValue(wage_.stdLohn);
  perProz_->setValue(wage_.proz);
  perProzA_->setValue(wage_.prozA);
  zulOn_->setChecked(wage_.zulOn);
  recalcing_ = false;
  Recalc();
  perZeit_->setFocus();
}

// Fills the material panel from the record on which mat_ stands. The price is worked out for the
// chosen project, so fkt_ must be back on it; both callers run CloseSearch beforehand.
void TWKBelegBook::TakeArticle() {
  material_.articlePosition = mat_->Position();
  matNr_->setText(fields::Trimmed(*mat_, "M_Konto"));
  matText1_->setText(fields::Trimmed(*mat_, "Bezeichn"));
  matText2_->setText(fields::Trimmed(*mat_, "Bez2"));
  try {
    // KalkEK is read after the calculation has run on the same view, so the two steps must keep
    // this order. If one of them throws, a warning appears, the price field keeps its old value,
    // and unit and focus are still set.
    calc::CalcMaterialPurchasePrice(services_.Controll->FirmSettings(), fkt_.get(), *mat_, false,
                                    false);
    matPreis_->setValue(
        services_.Controll->PricePerPriceUnit(*mat_, fields::Real(*mat_, "KalkEK")));
  } catch (const std::exception& e) {
    Warn(QString::fromStdString(e.what()));
  }
  matEinheit_->setCurrentText(fields::Trimmed(*mat_, "Einheit"));
  matMenge_->setFocus();
}

void TWKBelegBook::ExtendedArticleSearch() {
  if (!services_.PickMaterial) return;
  const std::optional<uint32_t> picked = services_.PickMaterial(this);
  // No value or position 0 means that nothing was picked; the panel then stays as it is.
  if (!picked || *picked == 0) return;
  mat_->SetPosition(*picked);
  if (mat_->GetDirect() != 0) return;
  CloseSearch();
  TakeArticle();
}

void TWKBelegBook::TakeDevice() {
  gerNr_->setText(fields::Trimmed(*ger_, "G_KONTO"));
  // The designation and KENNGR are joined by a blank, and the field cuts the result at its 30
  // characters.
  gerText_->setText(fields::Trimmed(*ger_, "BEZEICHN") + u' ' + fields::Trimmed(*ger_, "KENNGR"));
  gerSatz_->setValue(fields::Real(*ger_, "STDSATZ"));
  gerStunden_->setFocus();
}

// One supplier record can go to different places. The constant supplier's own fields come first,
// then the panel in use decides, and as a last case the constant panel is filled if it is visible.
void TWKBelegBook::TakeSupplier(QLineEdit* owner) {
  const QString konto = fields::Trimmed(*kre_, "Konto");
  const QString name = fields::Trimmed(*kre_, "Bezeichn");
  // The constant supplier's own fields fill its panel, whichever entry panel is up.
  if (owner == liefConstNr_ || owner == liefConstName_) {
    liefConstNr_->setText(konto);
    liefConstName_->setText(name);
    liefConstBeleg_->setFocus();
  } else if (kind_ == kVoucher) {
    jobcost::TakeSupplier(voucher_, konto, name, fields::Trimmed(*kre_, "KZahlung"),
                          services_.FirstVatRate);
    // The fields' own handlers would read the panel back before all of it is shown.
    recalcing_ = true;
    vLiefNr_->setText(voucher_.liefNr);
    vLiefName_->setText(voucher_.liefName);
    vProz_->setValue(voucher_.mwstProz);
    vSkonto_->setText(voucher_.skonto);
    vSktTg_->setValue(voucher_.sktTg);
    recalcing_ = false;
    Recalc();
    vBrutto_->setFocus();
  } else if (kind_ == kExternalPanel) {
    frmNr_->setText(konto);
    // Name, street and town are joined into one text, which the field cuts at 30 characters; a
    // long name can push the town out.
    frmText_->setText(name + u' ' + fields::Trimmed(*kre_, "Strasse") + u' ' +
                      fields::Trimmed(*kre_, "Ort"));
    frmMenge_->setFocus();
  } else if (liefConstPanel_->isVisible()) {
    liefConstNr_->setText(konto);
    liefConstName_->setText(name);
  }
}

// Makes the menu button of a panel for the kinds 1 to 4 and keeps it in menuButtons_, where Page
// Up in a search field finds it. The caller puts the button into its form.
QToolButton* TWKBelegBook::BuildMenu(int kind, const QStringList& commands) {
  static const char* const kNames[] = {"", "PersonalMenueButton", "MaterialMenueButton",
                                       "FrmMenueButton", "GerMenueButton"};
  auto* button = new QToolButton;
  button->setObjectName(QString::fromLatin1(kNames[kind]));
  button->setText(QStringLiteral("Menü"));
  button->setPopupMode(QToolButton::InstantPopup);
  auto* menu = new QMenu(button);
  for (const QString& command : commands)
    menu->addAction(command, this, [this, kind, command] { MenuCommand(kind, command); });
  button->setMenu(menu);
  menuButtons_[size_t(kind)] = button;
  return button;
}

QToolButton* TWKBelegBook::MenuButton(int kind) const {
  return kind > 0 && kind < 5 ? menuButtons_[size_t(kind)] : nullptr;
}

QString TWKBelegBook::RememberedCommand(int kind) const {
  // For vouchers and for no panel this is an empty string, which Book takes as "no command to
  // repeat".
  return kind > 0 && kind < 5 ? remembered_[size_t(kind)] : QString();
}

// Carries out a menu command and remembers it, so that Book can run it again and the next entry
// starts in the same way.
void TWKBelegBook::MenuCommand(int kind, const QString& command) {
  if (kind < 1 || kind > 4) return;
  // The wage kind is looked for after the staff member: the next booking starts there.
  remembered_[size_t(kind)] = command == kLohnart ? kPersonal : command;
  if (kind_ != kind) ChooseKind(kind);
  QLineEdit* first[] = {nullptr, perNr_, matNr_, frmNr_, gerNr_};
  if (command == kManuell) {
    manual_[size_t(kind)] = true;
    // ChooseKind may just have opened the search for an empty field; manual entry closes it again.
    CloseSearch();
    first[kind]->setFocus();
    return;
  }
  if (command == kDispoliste) {
    CloseSearch();
    // The rows depend on the kind, so they are built anew here before the table is shown.
    FillDispo();
    dispoTable_->show();
    dispoTable_->setFocus();
    if (dispoTable_->rowCount() > 0) dispoTable_->selectRow(0);
    return;
  }
  // Searching is switched on again before the list is shown. Otherwise later typing in the field
  // would not move the list after an earlier "Manuell".
  manual_[size_t(kind)] = false;
  dispoTable_->hide();
  QLineEdit* field = command == kLohnart ? lhaNr_ : first[kind];
  // Focusing an already focused field binds nothing: the list is bound here.
  if (const TSearchField* f = SearchFieldOf(field)) ShowSearch(*f);
  field->setFocus();
}

// Brings the project search back. The chosen position is dropped at once, but projectPosition_ and
// projectKey_ stay, so the project so far remains in force until another one is chosen.
void TWKBelegBook::ShowProjectSearch() {
  projectLabel_->hide();
  projectSearch_->show();
  positionChosen_ = 0;
  positionNr_.clear();
  positionLabel_->clear();
  if (const TSearchField* f = SearchFieldOf(projectEdit_)) ShowSearch(*f);
  projectEdit_->setFocus();
}

void TWKBelegBook::ToggleZoom() {
  zoomed_ = !zoomed_;
  // The splitter spreads its real width in the ratio of these numbers: 80 to 225 gives the left
  // side about a quarter, 40 to 800 about a twentieth, unless a minimum width prevents it.
  split_->setSizes(zoomed_ ? QList<int>{40, 800} : QList<int>{80, 225});
}

void TWKBelegBook::ConstantSupplierSwitched(bool on) {
  liefConstPanel_->setVisible(on);
  if (on) {
    liefConstNr_->setFocus();
    return;
  }
  liefConstNr_->clear();
  liefConstName_->clear();
  liefConstBeleg_->clear();
  // The list must not go on serving a field that is now hidden. If it serves some other field, it
  // stays open.
  if (listOwner_ == liefConstNr_ || listOwner_ == liefConstName_) CloseSearch();
}

// Copies the fields of the current panel into its struct, lets the calculation run and shows the
// results. Members without a field, such as material_.articlePosition, are not touched. The return
// value of the calculation decides whether booking is allowed.
void TWKBelegBook::Recalc() {
  if (recalcing_) return;
  bool any = false;
  switch (kind_) {
    case kWagePanel:
      wage_.perNr = perNr_->text();
      wage_.perName = perName_->text();
      wage_.lhaNr = lhaNr_->text();
      wage_.lhaName = lhaName_->text();
      wage_.lhaZeit = lhaZeit_->isChecked();
      wage_.zeit = perZeit_->value();
      wage_.einheit = perEinheit_->currentText();
      wage_.stdLohn = perStdLohn_->value();
      wage_.proz = perProz_->value();
      wage_.prozOn = prozOn_->isChecked();
      wage_.prozA = perProzA_->value();
      wage_.prozAOn = prozAOn_->isChecked();
      wage_.zul = perZul_->value();
      wage_.zulOn = zulOn_->isChecked();
      wage_.belegNr = perBelegNr_->text();
      wage_.beleg = perBeleg_->text();
      wage_.ktoNr = perKtoNr_->text();
      any = RecalcWage(wage_);
      perRate_->setValue(wage_.lohn);
      perGesamt_->setValue(wage_.gesamt);
      break;
    case kMaterialPanel:
    case kExternalPanel: {
      // Material and external services share this branch. m picks the struct and the fields; the
      // second text and the stock switch exist for material alone.
      const bool m = kind_ == kMaterialPanel;
      TMaterialPanel& p = m ? material_ : external_;
      p.matNr = (m ? matNr_ : frmNr_)->text();
      p.text1 = (m ? matText1_ : frmText_)->text();
      p.text2 = m ? matText2_->text() : QString();
      p.menge = (m ? matMenge_ : frmMenge_)->value();
      p.einheit = (m ? matEinheit_ : frmEinheit_)->currentText();
      p.einzelpreis = (m ? matPreis_ : frmPreis_)->value();
      p.proz = (m ? matProz_ : frmProz_)->value();
      p.zuschlag = (m ? matZuschlag_ : frmZuschlag_)->value();
      p.belegNr = (m ? matBelegNr_ : frmBelegNr_)->text();
      p.beleg = (m ? matBeleg_ : frmBeleg_)->text();
      p.ktoNr = (m ? matKtoNr_ : frmKtoNr_)->text();
      p.lager = m && matLager_->isChecked();
      any = RecalcMaterial(p);
      (m ? matGesamt_ : frmGesamt_)->setValue(p.gesamt);
      break;
    }
    case kDevicePanel:
      device_.gerNr = gerNr_->text();
      device_.text1 = gerText_->text();
      device_.stunden = gerStunden_->value();
      device_.satz = gerSatz_->value();
      device_.fahrer = gerFahrer_->value();
      device_.helferStd = gerHelferStd_->value();
      device_.helfer = gerHelfer_->value();
      device_.belegNr = gerBelegNr_->text();
      device_.beleg = gerBeleg_->text();
      device_.ktoNr = gerKtoNr_->text();
      any = RecalcDevice(device_);
      gerGesamt_->setValue(device_.gesamt);
      break;
    case kVoucher:
      voucher_.buchArt = vBuchArt_->text();
      voucher_.liefNr = vLiefNr_->text();
      voucher_.liefName = vLiefName_->text();
      voucher_.belegNr = vBelegNr_->text();
      voucher_.beleg = vBeleg_->text();
      voucher_.ktoNr = vKtoNr_->text();
      voucher_.netto = vNetto_->value();
      voucher_.mwst = vMwSt_->value();
      voucher_.mwstProz = vProz_->value();
      voucher_.brutto = vBrutto_->value();
      voucher_.skonto = vSkonto_->text();
      voucher_.sktTg = vSktTg_->value();
      // A voucher can be booked as soon as its gross differs from 0, so a negative amount counts
      // too.
      any = voucher_.brutto != 0;
      break;
    default:
      break;
  }
  bookButton_->setEnabled(any);
  repeatButton_->setEnabled(any);
}

// Collects what the records of the different kinds have in common. The search list may have moved
// fkt_, so the project is read again; if that fails, the customer and project numbers stay empty.
// The position goes in only if one is chosen.
TBookingCommon TWKBelegBook::Common() const {
  TBookingCommon c;
  fkt_->SetPosition(projectPosition_);
  if (fkt_->GetDirect() == 0) {
    c.kundenNr = fields::Trimmed(*fkt_, "KONTO");
    c.projektNr = fields::Trimmed(*fkt_, "KEY");
  }
  c.kostenstelle = costCentre_->currentText();
  if (positionChosen_ != 0) {
    c.positionsNr = positionNr_;
    c.posBez1 = positionText1_;
    c.posBez2 = positionText2_;
  }
  return c;
}

// Writes the current panel as a booking. The wage branch can cover a range of days, the others
// insert one record. Afterwards the panel is either kept for a repetition or cleared for the next
// entry.
void TWKBelegBook::Book(bool repeat) {
  if (projectKey_.trimmed().isEmpty() || kind_ == kNoPanel) return;
  // Changes in text fields do not run Recalc by themselves, so the structs are brought up to date
  // here, before a record is made from them.
  Recalc();
  const TBookingCommon common = Common();
  const QDate today = services_.Today ? services_.Today() : QDate::currentDate();
  booking_ = {};
  QStringList faults;
  if (kind_ == kWagePanel) {
    QDate bis;
    const QString bisText = bis_->text().trimmed();
    if (bisText.size() > 2) {  // the mask's dots alone: no "bis" date
      // An incomplete entry such as a day without a year is longer than two characters but gives
      // no valid date. It ends in a warning before anything is written.
      bis = QDate::fromString(bisText, QStringLiteral("dd.MM.yyyy"));
      if (!bis.isValid()) return Warn(QStringLiteral("Das Bis-Datum ist kein gültiges Datum!"));
    }
    booking_.record = WageRecord(common, wage_);
    const TRangeResult r = BookRange(*bel_, booking_, date_->date(), bis, today);
    // An error ends the method with the panel unchanged, so the entry can be corrected. Faults, in
    // contrast, are reported further down, and the clean-up still runs.
    if (!r.error.isEmpty()) return Warn(r.error);
    faults = r.faults;
  } else {
    booking_.record = kind_ == kMaterialPanel   ? MaterialRecord(common, material_)
                      : kind_ == kExternalPanel ? ExternalRecord(common, external_)
                      : kind_ == kDevicePanel   ? DeviceRecord(common, device_)
                                                : VoucherRecord(common, voucher_);
    if (const int16_t s = InsertBooking(*bel_, booking_, date_->date(), today); s != 0) {
      // The stock is touched only after the booking was inserted without an error and if the stock
      // box is ticked. Messages about the stock withdrawal leave the booking in place.
      faults << QStringLiteral("Speicherfehler: ") + QString::number(s);
    } else if (kind_ == kMaterialPanel && material_.lager) {
      if (!lag_) {
        lag_ = std::make_unique<TVAccess>("BB_LAG_Table");
        lag_->SetTableName("LAG_Table");
        services_.Controll->OpenTable(kTableStock, *lag_);
      }
      const TStockResult stock = WithdrawStock(
          *mat_, *lag_, {material_.matNr, material_.articlePosition, material_.menge});
      if (!stock.warning.isEmpty()) Warn(stock.warning);
      if (stock.status != 0)
        Warn(QStringLiteral("Lagerbuchung nicht möglich! Status: ") +
             QString::number(stock.status));
    }
  }
  for (const QString& fault : faults) Warn(fault);
  bis_->clear();
  // A repetition keeps the panel and sets the quantity alone to 0. A voucher has no quantity, so
  // its amounts stay and the cursor goes to the booking kind.
  if (repeat) {
    recalcing_ = true;
    QDoubleSpinBox* quantity[] = {nullptr, perZeit_, matMenge_, frmMenge_, gerStunden_};
    if (kind_ != kVoucher) {
      quantity[kind_]->setValue(0);
      quantity[kind_]->setFocus();
    } else {
      vBuchArt_->setFocus();
    }
    recalcing_ = false;
  } else {
    // The focus goes to the project first and then on to the panel's first field, if a remembered
    // command is run. After a voucher there is none, so the cursor stays at the project and the
    // voucher panel gives way to the empty page.
    projectEdit_->setFocus();
    ClearPanel();
    if (kind_ == kVoucher) panels_->setCurrentIndex(0);
    const QString command = RememberedCommand(kind_);
    if (!command.isEmpty()) MenuCommand(kind_, command);
  }
  Recalc();
  // This overrides what Recalc has just decided. A repeated voucher still shows its gross, and a
  // second Ctrl+Return would otherwise write it again at once; a change in a calculating field
  // enables the buttons anew.
  bookButton_->setEnabled(false);
  repeatButton_->setEnabled(false);
  if (!(kind_ == kMaterialPanel && RememberedCommand(kind_) == kDispoliste)) dispoTable_->hide();
  changed_ = true;
  if (evaluation_) evaluation_->MarkChanged();
}

// Empties the visible panel under the guard, so the many changes do not each start a calculation.
// The booking kind of a voucher is left standing for the next one.
void TWKBelegBook::ClearPanel() {
  recalcing_ = true;
  QWidget* page = panels_->currentWidget();
  for (QLineEdit* e : page->findChildren<QLineEdit*>()) {
    if (e->isReadOnly() || e == vBuchArt_) continue;
    // The search also finds the line edits inside the spin boxes. Clearing those would leave a box
    // without a text; they get their 0 through setValue below.
    if (e->parent() && qobject_cast<QAbstractSpinBox*>(e->parent())) continue;
    e->clear();
  }
  for (QDoubleSpinBox* s : page->findChildren<QDoubleSpinBox*>()) s->setValue(0);
  // Resetting the structs also drops what no field shows, above all the article's record position,
  // which would otherwise go into the next stock withdrawal.
  material_ = {};
  external_ = {};
  device_ = {};
  recalcing_ = false;
}

// Opens the page whose caption was clicked. Nothing happens while the page lock is set or a print
// preview is running. An unknown caption changes no page.
void TWKBelegBook::ShowPage(const QString& caption) {
  if (pageLock_ || lists_->PreviewRunning()) return;
  dispo_.Forget();
  if (caption == kTable) {
    pages_->setCurrentIndex(1);
    const QDate today = services_.Today ? services_.Today() : QDate::currentDate();
    // The table starts at the current month on each visit. Setting the fields by code does not
    // raise editingFinished, so the rows are loaded explicitly.
    month_->setValue(today.month());
    year_->setValue(today.year());
    LoadMonth();
  } else if (caption == kBookings) {
    pages_->setCurrentIndex(0);
  } else if (caption == kLists) {
    pages_->setCurrentIndex(2);
    lists_->SetProject(projectPosition_);
  } else if (caption == kProject || caption == kStatistics) {
    ShowEvaluation(caption == kStatistics);
  } else if (caption == QStringLiteral("Kosten")) {
    ShowCostPage();
  } else if (caption == QStringLiteral("Fibuübergabe")) {
    ShowTransferPage();
  }
}

bool TWKBelegBook::Busy() const {
  // The two pages are made on demand and may be null, hence the test before each question.
  return busy_ || (evaluation_ && evaluation_->Busy()) || (costPage_ && costPage_->Busy());
}

namespace {

// A table view of the journal on the data module; null when it does not open.
std::unique_ptr<TBTRVTable> JournalTable(const TWKBelegBookServices& services) {
  // Returns a fresh view each time, so the pages that use one can move and filter without
  // disturbing the others. DataModule and DefineTable must be set; the callers check that first.
  auto table = std::make_unique<TBTRVTable>();
  services.DefineTable("BEL_Table", *table);
  table->SetTableName("WR_BEL_1.DAT");
  // Texts in the data code page, as the window's record views read them.
  table->SetConvertStrings(TConvertStrings::csConvertOEM);
  TDM_Btrieve& dm = *services.DataModule;
  try {
    if (dm.OpenTable(kTableCostBooking, *table)) return table;
  } catch (const std::exception&) {
  }
  return nullptr;
}

}  // namespace

// Makes the page with its own journal view on the first visit and just enters it on later ones. If
// the journal cannot be opened, costPage_ stays null and the next click tries again.
void TWKBelegBook::ShowCostPage() {
  if (!services_.DataModule || !services_.DefineTable) return;
  if (!costPage_) {
    belegDB_ = JournalTable(services_);
    if (!belegDB_) return Warn(QStringLiteral("Die Buchungsdatei kann nicht geöffnet werden!"));
    TCostPageServices s;
    s.Controll = services_.Controll;
    s.Journal = belegDB_.get();
    s.Bel = bel_.get();
    s.PickProject = services_.SearchProject;
    s.PayrollFileName = services_.PayrollFileName;
    s.PayrollFolder = services_.Controll->GetFirmPath(10);
    s.OpenFolder = services_.OpenFolder;
    s.Output = services_.Output;
    s.SaveFileName = services_.SaveFileName;
    s.OpenFileName = services_.OpenFileName;
    s.LayoutFolder = services_.Controll->Environment().RootDir + services_.Controll->GetFirmPath(9);
    s.Hint = services_.Hint;
    // Without an output service the print function is left unset, as there is nothing to print to.
    if (services_.Output) {
      s.KostPrint = [this](QWidget* parent, const TKostRows& rows, const QString& project) {
        ShowKostPrint({services_.Controll, services_.PrintPanel.printers, services_.Output}, parent,
                      rows, project);
      };
    }
    s.ProjectTargets = [this](const QString& project, TTargetTable& targets,
                              TProjectTargets* out) -> int {
      // The calculation engine and its separate views are made at the first request. Views of
      // their own are needed because the calculation moves through projects and positions, while
      // the window's fkt_ and pos_ hold the user's choice.
      if (!targetEngine_) {
        targetEngine_ = std::make_unique<TPos_Kalk>(
            calc::KalkSettings::FromFirm(services_.Controll->Firm().Settings));
        for (auto [view, id, name] : {std::tuple{&targetFkt_, kTableProject, "FKT_Table"},
                                      std::tuple{&targetPos_, kTablePosition, "POS_Table"}}) {
          *view = std::make_unique<TVAccess>(std::string("NK_Soll_") + name);
          (*view)->SetTableName(name);
          services_.Controll->OpenTable(id, **view);
        }
        tempBelegDB_ = JournalTable(services_);
      }
      // Without the additional journal view nothing can be calculated, and -1 is returned.
      // costPage_ is read further down when the function runs; at the time it is made, the page
      // does not exist yet.
      if (!tempBelegDB_) return -1;
      return CalcProjectTargets(project, *targetFkt_, *targetPos_, *targetEngine_, *tempBelegDB_,
                                costPage_->LastFilter().toStdString(), targets, out);
    };
    costPage_ = new TCostPage(std::move(s), this);
    pages_->addWidget(costPage_);
    costPage_->StartPickLists();
  }
  pages_->setCurrentWidget(costPage_);
  costPage_->Enter();
}

// Works like ShowCostPage, with fibuDB_ as the page's own view for reading, while the marks are
// written through the window's bel_. Enter runs on each visit, so the page starts with today's
// date.
void TWKBelegBook::ShowTransferPage() {
  if (!services_.DataModule || !services_.DefineTable) return;
  if (!transferPage_) {
    fibuDB_ = JournalTable(services_);
    if (!fibuDB_) return Warn(QStringLiteral("Die Buchungsdatei kann nicht geöffnet werden!"));
    TTransferPageServices s;
    s.Controll = services_.Controll;
    s.Journal = fibuDB_.get();
    s.Bel = bel_.get();
    s.RootDir = services_.Controll->Environment().RootDir;
    TForm_Controll* controll = services_.Controll;
    // The account is looked up when the page asks for it, not once when the page is made, so the
    // value of that moment is used.
    s.RevenueAccount = [controll] { return int32_t(TGetFir_Para(*controll).GetErloesKonto()); };
    s.Hint = services_.Hint;
    transferPage_ = new TTransferPage(std::move(s), this);
    pages_->addWidget(transferPage_);
  }
  pages_->setCurrentWidget(transferPage_);
  transferPage_->Enter(services_.Today ? services_.Today() : QDate::currentDate());
}

void TWKBelegBook::ShowEvaluation(bool statistics) {
  if (!evaluation_) {
    // Built on first use: its views and worker cost nothing until an evaluation is asked for.
    evaluation_ =
        new jobcost::TEvaluationPages(*services_.Controll, *fkt_, *bel_, services_.Output, this);
    pages_->addWidget(evaluation_->ProjectPage());
    pages_->addWidget(evaluation_->StatisticsPage());
    // The project's bookings under their filter bar, below the summary panel.
    if (services_.DataModule && services_.DefineTable) projektDB_ = JournalTable(services_);
    // The list of bookings is an extra: if its journal view does not open, the project page still
    // appears, without the list. The project key is read at the time of filtering and so follows a
    // later choice.
    if (projektDB_) {
      projectBookings_ = new TProjectBookings(
          *projektDB_, [this] { return projectKey_.trimmed(); }, services_.Controll->Messages());
      if (QLayout* layout = evaluation_->ProjectPage()->layout())
        layout->addWidget(projectBookings_);
    }
    evaluation_->ProjectActivated = [this](uint32_t position) { ChooseProjectAt(position); };
    if (services_.ShowProjectProperties)
      evaluation_->SetShowProjectProperties(services_.ShowProjectProperties);
  }
  // Statistics without a project ask for one first. An empty answer leaves the choice open, and
  // the page is then shown without a calculation.
  if (statistics && projectPosition_ == 0 && services_.SearchProject)
    if (const QString number = services_.SearchProject(this); !number.isEmpty())
      ChooseProject(number);
  pages_->setCurrentWidget(statistics ? evaluation_->StatisticsPage() : evaluation_->ProjectPage());
  if (projectPosition_ == 0) return;
  // The evaluation works on the window's shared fkt_, so the view is put back on the project
  // before it starts. If an evaluation is already running, it is not started again.
  fkt_->SetPosition(projectPosition_);
  if (fkt_->GetDirect() != 0) return;
  if (evaluation_->Busy()) return;
  evaluation_->Activate();
  if (projectBookings_ && !statistics) projectBookings_->ApplyFilter(false);
}

void TWKBelegBook::JumpToLastBooking() {
  if (booking_.position == 0) return;  // no booking in this window yet
  int month = 0;
  journalView_->JumpTo(booking_, &month);
  // Setting the month by code does not raise editingFinished, so LoadMonth does not run and the
  // place that JumpTo found stays selected. The filter text is renewed by hand for the same
  // reason.
  month_->setValue(month);
  filterLabel_->setText(MonthFilter(month, year_->value()));
  journal_->setEnabled(journal_->rowCount() > 0);
}

void TWKBelegBook::LoadMonth() {
  filterLabel_->setText(MonthFilter(month_->value(), year_->value()));
  journalView_->Load(month_->value(), year_->value());
  // An empty table is disabled, so it cannot take the focus until a month with bookings is loaded.
  journal_->setEnabled(journal_->rowCount() > 0);
}

void TWKBelegBook::Message(const QString& text) {
  services_.Controll->Messages().Show(MessageKind::Information, kCaption, text);
}

void TWKBelegBook::Warn(const QString& text) {
  services_.Controll->Messages().Show(MessageKind::Warning, kCaption, text);
}
