// The window's creation, its showing, the key search with its pages and fields, the toggles and
// the keys.
#include "search/forms/PageSearcher.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "FormPosi.h"
#include "MessageService.h"
#include "VAccess.h"
#include "search/core/FragmentHitModel.h"
#include "search/core/PageSearchState.h"
#include "search/forms/FragSearch.h"

namespace {

// Each toggle hint names the present state first and then what the next click does, so the text
// has to change with the button. ApplyFragment and ApplyDirect pick the matching constant.
const QString kFragOffHint =
    QStringLiteral("Keysuche aktiv!|Keysuche aktiv! Klick = Fragmentsuche aktivieren!");
const QString kFragOnHint =
    QStringLiteral("Fragmentsuche aktiv!|Fragmentsuche aktiv! Klick = Keysuche aktivieren!");
const QString kContainerHint = QStringLiteral(
    "Container aktiv!|Containerübernahme aktiv! Klick = Direktübernahme aktivieren!");
const QString kDirectHint =
    QStringLiteral("Direkt aktiv!|Direktübernahme aktiv! Klick = Containerübernahme aktivieren!");

// A hint "short|long": the short part is the tooltip, the long one the hint line's text.
void Hinted(QWidget* widget, const QString& hint) {
  // The text is cut at the first bar. "|Abbrechen = keine Übernahme" has it at 0, so the tooltip
  // becomes empty and the status tip gets the rest; a hint without a bar serves as both.
  const qsizetype bar = hint.indexOf(u'|');
  widget->setToolTip(bar < 0 ? hint : hint.left(bar));
  widget->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

// The page a letter of OhneRegister or Katalogart names; -1 for none.
int PageOfLetter(char letter) {
  // 'C' and 'A' are answered before the catalogue lookup. The -1 for an unknown letter matches no
  // tab index, so KeySearchSetup can compare with it directly and hides nothing.
  if (letter == 'C') return TPageSearcher::ConPage;
  if (letter == 'A') return TPageSearcher::AdrPage;
  const TCatalogueKind* kind = CatalogueKind(letter);
  return kind ? kind->Page : -1;
}

// Shows exactly the pages for which visible holds.
void ShowPages(QTabWidget* pages, const std::function<bool(int)>& visible) {
  for (int i = 0; i < pages->count(); ++i) pages->setTabVisible(i, visible(i));
}

// The next visible page from `from` in steps of step through the cycle of the first `cycle`
// pages; from itself when no other is visible.
int NextVisiblePage(QTabWidget* pages, int from, int step, int cycle) {
  // n starts at 1 and stays below cycle, so `from` itself is not tested and the loop ends even
  // when all other pages are hidden.
  for (int n = 1; n < cycle; ++n) {
    // The second modulo brings negative results back into range: from 0 with step -1 and a cycle
    // of 6, -1 % 6 is -1, plus 6 gives 5, the last page.
    const int page = ((from + step * n) % cycle + cycle) % cycle;
    if (pages->isTabVisible(page)) return page;
  }
  return from;
}

}  // namespace

// A search field of a key page: the list key it shows its list by.
struct TPageSearcher::SearchField {
  // Owned by its Qt parent, the page's panel; the SearchField merely points to it.
  QLineEdit* edit = nullptr;
  Page page = MatPage;
  int16_t key = 0;  // 0 number, 1 search term, 2 storage place, 3 EAN, 99 search tree
};

// The order of the build steps matters: BuildPages creates the dialog's layout and the stack that
// BuildFragmentPanel and BuildButtons add to, and ApplyDetails and ApplyEAN read buttons that
// exist only after BuildButtons.
TPageSearcher::TPageSearcher(TForm_Controll& controll, TPageSearchState& state, QWidget* parent)
    : QDialog(parent), controll_(controll), state_(state) {
  setObjectName(QStringLiteral("PageSearcher"));
  setWindowTitle(QStringLiteral("Suchen"));
  setMinimumSize(700, 350);
  resize(900, 520);
  position_ = new TFormPosition(this);
  // An empty ini file name switches position keeping off: FormShow and done both test for it
  // before they restore or save.
  position_->SetIniFileName(UserSettingsIniFile(controll_.Environment().UserSettingsDir));
  position_->SetBereich(QStringLiteral("Suchen"));

  OpenViews();
  BuildPages();
  BuildFragmentPanel();
  BuildButtons();

  // A width of zero or less counts as not stored yet and is replaced by the design width before
  // the splitter is divided.
  if (state_.SuchDetailBreite <= 0) state_.SuchDetailBreite = kDesignDetailWidth;
  infoEdit_->resize(state_.SuchDetailBreite, infoEdit_->height());
  splitter_->setSizes({width() - state_.SuchDetailBreite, state_.SuchDetailBreite});
  // setChecked does not emit clicked, and the handlers hang on clicked. The matching Apply method
  // therefore has to be called by hand after each setChecked, here and elsewhere in the window.
  buttonZoom_->setChecked(state_.SuchDetails);
  ApplyDetails();
  buttonEAN_->setChecked(state_.SuchEAN);
  ApplyEAN();
  fragPages_->setTabVisible(AdrPage, false);
  // clear does not emit textEdited, so no list is read at this point.
  for (const auto& field : fields_) field->edit->clear();
  ContainerChanged();
}

TPageSearcher::~TPageSearcher() {
  RestoreCursor();
  // The workers and the lists' readers end before the views they were given go.
  delete frag_;
  frag_ = nullptr;
  // The views are members and go right after this body, while Qt would delete child widgets later,
  // in the base class. Deleting the lists here keeps them from outliving their views; a deleted
  // child leaves its parent, so Qt does not delete it again.
  for (TBTR_ListBox*& list : lists_) {
    delete list;
    list = nullptr;
  }
}

// ---------------------------------------------------------------- creation

std::unique_ptr<TVAccess> TPageSearcher::OpenView(TableId table, const char* name) {
  auto view = std::make_unique<TVAccess>(name);
  if (const TTableDef* def = TControllTables::TableDef(table)) view->SetTableName(def->DdfTable);
  // A table that does not open has been reported; its view reads nothing.
  controll_.OpenTable(table, *view);
  return view;
}

// Opens the six views the searches work on. The search tree and long text tables are left to
// OpenTreeTables, which runs when they are first needed.
void TPageSearcher::OpenViews() {
  auto open = [this](TableId table, const char* name) { return OpenView(table, name); };
  mat_ = open(kTableMaterial, "MATSEARCH");
  lei_ = open(kTableService, "LEISEARCH");
  ger_ = open(kTableDevice, "GERSEARCH");
  frm_ = open(kTableOutsideService, "FRMSEARCH");
  lha_ = open(kTableWageKind, "LHASEARCH");
  adr_ = open(kTableCustomer, "ADRSEARCH");
}

// Called from KeySearchSetup and on entering a tree field, whichever comes first. The flag is set
// before opening, so the tables are opened once and a failed open is not repeated. The lists keep
// plain pointers to these views, which is why the destructor removes the lists first.
void TPageSearcher::OpenTreeTables() {
  if (treeOpened_) return;
  treeOpened_ = true;
  auto open = [this](TableId table, const char* name) { return OpenView(table, name); };
  subNr_ = open(kTableSearchLink, "SUB_NRSEARCH");
  subKey_ = open(kTableSearchKey, "SUB_KSEARCH");
  ltx_ = open(kTableLongText, "LTXSearch");
  ltxn_ = open(kTableLongTextRich, "LTXNSearch");
  for (TBTR_ListBox* list : {lists_[MatPage], lists_[LeiPage]}) {
    list->SetBTR_LTAccess(ltx_.get());
    list->SetBTR_SUB_Key(subKey_.get());
    list->SetBTR_SUB_Nr(subNr_.get());
  }
}

// Maps a catalogue letter to its view. Any letter without a case of its own ends at the address
// view, so pass only known letters.
TVAccess& TPageSearcher::View(char kind) {
  switch (kind) {
    case 'M':
      return *mat_;
    case 'S':
      return *lei_;
    case 'G':
      return *ger_;
    case 'F':
      return *frm_;
    case 'L':
      return *lha_;
    default:
      return *adr_;
  }
}

// Null for the container and address pages, which have no catalogue list; a caller that may pass
// them has to check.
TBTR_ListBox* TPageSearcher::List(Page page) const {
  return page >= MatPage && page <= LhaPage ? lists_[size_t(page)] : nullptr;
}

// Finds a field by its object name, as set from the table in BuildKeyPage; null when no field has
// that name.
QLineEdit* TPageSearcher::Field(const char* name) const {
  for (const auto& field : fields_)
    if (field->edit->objectName() == QLatin1String(name)) return field->edit;
  return nullptr;
}

QPushButton* TPageSearcher::Button(const char* name) const {
  return findChild<QPushButton*>(QLatin1String(name));
}

void TPageSearcher::BuildPages() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->setObjectName(QStringLiteral("Splitter"));
  splitter_->setChildrenCollapsible(false);
  outer->addWidget(splitter_, 1);
  searchStack_ = new QStackedWidget(splitter_);
  splitter_->addWidget(searchStack_);

  keyPages_ = new QTabWidget(searchStack_);
  keyPages_->setObjectName(QStringLiteral("LMFGS_PageControl"));
  keyPages_->setTabPosition(QTabWidget::South);
  searchStack_->addWidget(keyPages_);
  // The order in which the tabs are added gives their index, and that index is used as a Page
  // value: it selects from lists_ and is compared with ConPage. A tab inserted elsewhere would
  // shift them all.
  keyPages_->addTab(BuildKeyPage(MatPage, QStringLiteral("Material")), QStringLiteral("Material"));
  keyPages_->addTab(BuildKeyPage(LeiPage, QStringLiteral("Leistungen")),
                    QStringLiteral("Leistungen"));
  keyPages_->addTab(BuildKeyPage(GerPage, QStringLiteral("Geräte ")), QStringLiteral("Geräte "));
  keyPages_->addTab(BuildKeyPage(FrmPage, QStringLiteral("Fremdl. ")), QStringLiteral("Fremdl. "));
  keyPages_->addTab(BuildKeyPage(LhaPage, QStringLiteral("Lohnarten")),
                    QStringLiteral("Lohnarten"));
  auto* con = new QWidget;
  con->setObjectName(QStringLiteral("CON_Tab"));
  auto* conLayout = new QVBoxLayout(con);
  conLayout->setContentsMargins(2, 2, 2, 2);
  containerTable_ = new TPageContainerTable(con);
  containerModel_ = new TPageContainerModel(container_, containerTable_);
  containerTable_->setModel(containerModel_);
  containerTable_->setObjectName(QStringLiteral("OvcTable1"));
  // One width per model column. The loop runs up to ColumnCount, so a column added to the model
  // needs an entry here, or the loop reads past the array.
  const int widths[] = {30, 112, 290, 40, 60, 65, 65};
  for (int c = 0; c < TPageContainerModel::ColumnCount; ++c)
    containerTable_->setColumnWidth(c, widths[c]);
  conLayout->addWidget(containerTable_);
  keyPages_->addTab(con, QStringLiteral("Container"));
  containerModel_->OnZeroQuantity = [] {
    CurrentMessageService().Show(
        MessageKind::Error, QStringLiteral("Werkora"),
        QStringLiteral("Die Menge darf bei der Containerübernahme nicht \"0\" sein.\r\n"
                       "Síe wird nun automatisch auf \"1\" gesetzt."));
  };
  // Moving to another row takes the mark off; -1 means no marked row.
  connect(containerTable_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { containerModel_->SetMarkedRow(-1); });
  WatchKeys(containerTable_);
  // Connected after all tabs are in place, because adding the first tab already emits
  // currentChanged and PageChange uses buttons that do not exist yet. While the fragment search is
  // on, changes of the hidden key pages are ignored.
  connect(keyPages_, &QTabWidget::currentChanged, this, [this](int index) {
    if (!fragmentOn_) PageChange(index);
  });

  infoEdit_ = new QTextEdit(splitter_);
  infoEdit_->setObjectName(QStringLiteral("InfoEdit"));
  infoEdit_->setReadOnly(true);
  infoEdit_->setLineWrapMode(QTextEdit::NoWrap);
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  infoEdit_->setFont(fixed);
  splitter_->addWidget(infoEdit_);
  splitter_->setStretchFactor(0, 1);
  splitter_->setStretchFactor(1, 0);
  connect(splitter_, &QSplitter::splitterMoved, this,
          [this] { state_.SuchDetailBreite = infoEdit_->width(); });

  // Started on entering the material page's tree field. Every 100 ms it disables the material list
  // while the list is reading and enables it again afterwards.
  treeCheck_ = new QTimer(this);
  treeCheck_->setInterval(100);
  connect(treeCheck_, &QTimer::timeout, this,
          [this] { lists_[MatPage]->setEnabled(!lists_[MatPage]->Reading()); });
}

// Builds one catalogue page from the tables below. The name arrays are indexed by page and a
// catalogue kind must exist for it, so this works for the five pages from MatPage to LhaPage.
QWidget* TPageSearcher::BuildKeyPage(Page page, const QString&) {
  static const char* const kTabNames[] = {"MAT_Tab", "LEI_Tab", "GER_Tab", "FRM_Tab", "LHA_Tab"};
  static const char* const kListNames[] = {"MATListe", "LEIListe", "GERListe", "FRMListe",
                                           "LHAListe"};
  struct FieldDef {
    Page page;
    const char* name;
    const char* label;
    int16_t key;
    int maxLength;
    bool hidden;
  };
  // The order of the rows is the order on screen. A maxLength of 0 leaves Qt's own limit in place,
  // and a hidden field is still created, so Field can find it.
  static const FieldDef kFields[] = {
      {MatPage, "SearchArtSuchbaum", "Suchbaum:", TBTR_ListBox::kSearchVariant, 128, false},
      {MatPage, "SearchArtNr", "Nummer:", 0, 15, false},
      {MatPage, "SearchArtKey", "Suchbegriff:", 1, 30, false},
      {MatPage, "SearchArt_Lplatz", "Lagerplatz:", 2, 15, false},
      {MatPage, "SearchArt_EAN", "EAN - Nr.:", 3, 15, false},
      {LeiPage, "SearchLeiSuchbaum", "Suchbaum:", TBTR_ListBox::kSearchVariant, 128, false},
      {LeiPage, "SearchLeiNr", "Nummer:", 0, 15, false},
      {LeiPage, "SearchLeiKey", "Suchbegriff:", 1, 30, false},
      {GerPage, "SearchGerNr", "Nummer:", 0, 0, false},
      {GerPage, "SearchGerKey", "Suchbegriff:", 1, 0, false},
      {FrmPage, "SearchFrmNr", "Nummer:", 0, 15, false},
      {FrmPage, "SearchFrmKey", "Suchbegriff:", 1, 30, false},
      {LhaPage, "SearchLHANr", "Nummer:", 0, 5, false},
      {LhaPage, "SearchLHAKey", "Suchbegriff:", 1, 30, true},
  };

  auto* tab = new QWidget;
  tab->setObjectName(QLatin1String(kTabNames[page]));
  auto* layout = new QVBoxLayout(tab);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* panel = new QWidget(tab);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(panel);
  // Two fields share a line. On the material page the tree field takes row 0, "Nummer:" and
  // "Suchbegriff:" fill row 1, column reaches 4 and wraps, and "Lagerplatz:" and "EAN - Nr.:" fill
  // row 2.
  int column = 0, row = 0;
  for (const FieldDef& def : kFields) {
    if (def.page != page) continue;
    auto field = std::make_unique<SearchField>();
    field->page = page;
    field->key = def.key;
    field->edit = new QLineEdit(panel);
    field->edit->setObjectName(QLatin1String(def.name));
    if (def.maxLength > 0) field->edit->setMaxLength(def.maxLength);
    auto* label = new QLabel(QString::fromUtf8(def.label), panel);
    label->setBuddy(field->edit);
    // This branch moves to the next row without resetting column, so a tree field has to be the
    // first entry of its page.
    if (def.key == TBTR_ListBox::kSearchVariant) {
      // The tree field takes a whole line: its words follow each other after "|".
      grid->addWidget(label, row, 0);
      grid->addWidget(field->edit, row, 1, 1, 3);
      ++row;
    } else {
      grid->addWidget(label, row, column);
      grid->addWidget(field->edit, row, column + 1);
      column += 2;
      if (column >= 4) {
        column = 0;
        ++row;
      }
    }
    if (def.hidden) {
      label->hide();
      field->edit->hide();
    }
    // The pointer stays valid after the move below: fields_ holds unique_ptrs, so the SearchField
    // keeps its address even when the vector grows.
    SearchField* f = field.get();
    // textEdited reports the user's typing and not setText or clear, so filling a field from code
    // does not start a search.
    connect(field->edit, &QLineEdit::textEdited, this, [this, f] { FieldEdited(*f); });
    WatchKeys(field->edit);
    fields_.push_back(std::move(field));
  }

  auto* list = new TBTR_ListBox(tab);
  // The list gets the address of the firm's settings, so the controller has to outlive the window.
  list->Firm = &controll_.Firm().Settings;
  list->setObjectName(QLatin1String(kListNames[page]));
  const TCatalogueKind* kind = CatalogueKindOfPage(page);
  list->SetListKind(kind->Letter);
  list->OnClick = [this, page](TBTR_ListBox&) { ListClicked(page); };
  list->OnDblClick = [this, page](TBTR_ListBox&) { ListChosen(page); };
  list->OnGetText = [this, letter = kind->Letter](QString& text, const QString& ident) {
    text = MarkedListText(letter, text, ident);
  };
  // The filter goes on the inner list box, since that widget receives the keys; eventFilter
  // compares with the same ListBox().
  WatchKeys(list->ListBox());
  layout->addWidget(list, 1);
  lists_[size_t(page)] = list;
  return tab;
}

void TPageSearcher::BuildFragmentPanel() {
  fragPanel_ = new QWidget(searchStack_);
  fragPanel_->setObjectName(QStringLiteral("FragPanel"));
  searchStack_->addWidget(fragPanel_);
  auto* layout = new QVBoxLayout(fragPanel_);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* top = new QHBoxLayout;
  layout->addLayout(top);
  fragSuch_ = new QLineEdit(fragPanel_);
  fragSuch_->setObjectName(QStringLiteral("FragSuch"));
  fragSuch_->setMaxLength(70);
  Hinted(fragSuch_, QStringLiteral("Suchen = RETURN; Auswahlliste = TAB; ESC = Beenden!"));
  top->addWidget(fragSuch_, 1);
  cbGk_ = new QCheckBox(QStringLiteral("keine Unterscheidung Groß- / Kleinschrift"), fragPanel_);
  cbGk_->setObjectName(QStringLiteral("CB_gk"));
  cbGk_->setChecked(true);
  top->addWidget(cbGk_);
  WatchKeys(fragSuch_);

  fragPages_ = new QTabWidget(fragPanel_);
  fragPages_->setObjectName(QStringLiteral("Frag_PageControl"));
  fragPages_->setTabPosition(QTabWidget::South);
  static const char* const kCaptions[] = {"Material",  "Leistungen", "Geräte",  "Fremdl.",
                                          "Lohnarten", "Container",  "Adressen"};
  // Same order as the Page values, with the address page last. The stepping in StepFragPage relies
  // on it lying outside the cycle.
  for (const char* caption : kCaptions) {
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(2, 2, 2, 2);
    fragPages_->addTab(page, QString::fromUtf8(caption));
  }
  layout->addWidget(fragPages_, 1);
  hitList_ = new QListView(fragPages_->widget(MatPage));
  hitList_->setObjectName(QStringLiteral("gefunden"));
  hitList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  hitList_->setUniformItemSizes(true);
  hits_ = new TFragmentHitModel(this);
  hitList_->setModel(hits_);
  fragPages_->widget(MatPage)->layout()->addWidget(hitList_);
  // A change of the current row covers the arrow keys. The index is invalid when the model is
  // emptied, hence the check.
  connect(hitList_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) HitClicked(current.row());
          });
  // A click on the row that is already current changes no row, so it needs this signal too. A
  // click on another row reaches HitClicked twice, once from each connection.
  connect(hitList_, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& index) { HitClicked(index.row()); });
  connect(hitList_, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& index) { HitChosen(index.row()); });
  WatchKeys(hitList_);
  connect(fragPages_, &QTabWidget::currentChanged, this, [this] {
    if (fragmentOn_) FragmentSetup();
  });

  meter_ = new QProgressBar(fragPanel_);
  meter_->setObjectName(QStringLiteral("OvcMeter1"));
  meter_->setRange(0, 100);
  meter_->setValue(0);
  meter_->setTextVisible(false);
  meter_->setMaximumHeight(12);
  layout->addWidget(meter_);
  auto* status = new QFrame(fragPanel_);
  status->setObjectName(QStringLiteral("StatusBar"));
  status->setFrameShape(QFrame::StyledPanel);
  auto* statusLayout = new QHBoxLayout(status);
  statusLayout->setContentsMargins(4, 1, 4, 1);
  // The positions are fixed: 0 takes the number of records, 1 the number found and 2 the status
  // text, as the callbacks below write them. The last one takes the remaining width.
  const char* const kPanels[] = {"Dateieinträge: ", "gefunden:", "Status:"};
  const int kWidths[] = {125, 110, 50};
  for (size_t i = 0; i < 3; ++i) {
    statusPanels_[i] = new QLabel(QString::fromUtf8(kPanels[i]), status);
    statusPanels_[i]->setMinimumWidth(kWidths[i]);
    statusLayout->addWidget(statusPanels_[i], i == 2 ? 1 : 0);
  }
  layout->addWidget(status);

  // Calls LoadFragments every 10 ms once started; it is not started here.
  loadRetry_ = new QTimer(this);
  loadRetry_->setInterval(10);
  connect(loadRetry_, &QTimer::timeout, this, [this] { LoadFragments(); });
  frag_ = new TFragSearch(this);
  frag_->Controll = &controll_;
  frag_->ResultList = hits_;
  // A new record count clears the found count, so the number of an earlier search does not stay
  // beside it.
  frag_->OnRecAnz = [this](TFragSearch&, int count) {
    statusPanels_[0]->setText(QStringLiteral("Dateieinträge: %1").arg(count));
    statusPanels_[1]->clear();
  };
  // Besides showing the count, this gives the tabs and the normal cursor back. StepFragPage
  // refuses to move while the tabs are disabled.
  frag_->OnRecFound = [this](TFragSearch&, int count) {
    statusPanels_[1]->setText(QStringLiteral("gefunden: %1").arg(count));
    fragPages_->setEnabled(true);
    RestoreCursor();
  };
  frag_->OnRecProz = [this](TFragSearch&, int percent) { meter_->setValue(percent); };
  frag_->OnStatus = [this](TFragSearch&, const QString& text) {
    statusPanels_[2]->setText(QStringLiteral("Status: ") + text);
  };
}

// Needs bottom_ as parent, so the panel has to exist first. Without setAutoDefault(false), Return
// in the dialog could press the button. The name is what Button looks for.
QPushButton* TPageSearcher::Toggle(const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, bottom_);
  button->setObjectName(QLatin1String(name));
  button->setAutoDefault(false);
  button->setCheckable(true);
  return button;
}

void TPageSearcher::BuildButtons() {
  bottom_ = new QFrame(this);
  bottom_->setObjectName(QStringLiteral("BottomPanel"));
  bottom_->setMinimumHeight(34);
  auto* row = new QHBoxLayout(bottom_);
  row->setContentsMargins(2, 2, 2, 2);
  layout()->addWidget(bottom_);

  // The captions and hints here describe the unchecked state; the Apply methods replace them when
  // the button is checked.
  buttonFrag_ = Toggle("TButtonFrag", QStringLiteral("&Keysuche"));
  Hinted(buttonFrag_, kFragOffHint);
  buttonDirect_ = Toggle("TButtonDirect", QStringLiteral("Containe&r"));
  Hinted(buttonDirect_, kContainerHint);
  buttonPosNr_ = Toggle("SBLeiNrInPosNr", QStringLiteral("&Pos.-Nr. AUS"));
  Hinted(buttonPosNr_, QStringLiteral("|Posnr. AN = Lei.-Nr. wird in Pos.-Nr übernommen!"));
  buttonPosNr_->hide();
  buttonEAN_ = Toggle("SBEAN", QStringLiteral("E&AN AUS"));
  Hinted(buttonEAN_, QStringLiteral("|EAN AN = EAN Nummer decodieren und Datensatz suchen!"));
  buttonZoom_ = Toggle("TButtonZoom", QStringLiteral("&Details"));
  for (QPushButton* b : {buttonFrag_, buttonDirect_, buttonPosNr_, buttonEAN_, buttonZoom_})
    row->addWidget(b);
  row->addStretch(1);
  buttonEsc_ = new QPushButton(QStringLiteral("Be&enden"), bottom_);
  buttonEsc_->setObjectName(QStringLiteral("TButtonEsc"));
  buttonEsc_->setAutoDefault(false);
  Hinted(buttonEsc_, QStringLiteral("|Abbrechen = keine Übernahme"));
  buttonGetData_ = new QPushButton(QStringLiteral("&Übernahme"), bottom_);
  buttonGetData_->setObjectName(QStringLiteral("TButtonGetData"));
  buttonGetData_->setAutoDefault(false);
  row->addWidget(buttonEsc_);
  row->addWidget(buttonGetData_);

  takeOverBar_ = new QProgressBar(bottom_);
  takeOverBar_->setObjectName(QStringLiteral("TakeOverBar"));
  // The bar is placed by fixed coordinates and not by the row layout, so it lies over the buttons
  // while it is shown and does not push them aside.
  takeOverBar_->setGeometry(210, 5, 230, 22);
  takeOverBar_->hide();

  connect(buttonFrag_, &QPushButton::clicked, this, [this] { ApplyFragment(); });
  connect(buttonDirect_, &QPushButton::clicked, this, [this] { ApplyDirect(); });
  // The setting is stored in the click handler and not in ApplyPosNr, so applying the stored value
  // in KeySearchSetup writes nothing back. The EAN button works the same way.
  connect(buttonPosNr_, &QPushButton::clicked, this, [this] {
    ApplyPosNr();
    state_.SuchPosNrAn = PosNrAn;
  });
  connect(buttonEAN_, &QPushButton::clicked, this, [this] {
    ApplyEAN();
    state_.SuchEAN = EANModus;
  });
  connect(buttonZoom_, &QPushButton::clicked, this, [this] {
    state_.SuchDetails = buttonZoom_->isChecked();
    ApplyDetails();
  });
  connect(buttonEsc_, &QPushButton::clicked, this, [this] { Beenden(); });
  connect(buttonGetData_, &QPushButton::clicked, this, [this] { TakeOverContainer(); });
}

// Sends the widget's events through eventFilter first. A widget that is not registered here gets
// neither the Alt keys nor the special handling of Return, Escape and Delete.
void TPageSearcher::WatchKeys(QWidget* widget) {
  widget->installEventFilter(this);
}

// ---------------------------------------------------------------- modes and showing

void TPageSearcher::SetPickMode(bool on) {
  Auswahlmodus = on;
  if (on) {
    buttonPosNr_->show();
    buttonDirect_->hide();
    buttonGetData_->hide();
    keyPages_->setTabVisible(ConPage, false);
    // Hiding the tab is not enough: KeySearchSetup works out all tabs anew and would show the
    // container page again if this letter did not exclude it.
    OhneRegister = 'C';
  } else {
    buttonPosNr_->hide();
  }
}

void TPageSearcher::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Qt sends a show event also when a minimised window comes back. The flag limits FormShow to the
  // first one, so a restore does not reset the mode or position.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

// Turns the flags the caller has set into button states. Each button is set before its Apply
// method runs, because that method reads the button and writes the flag and captions from it.
void TPageSearcher::FormShow() {
  if (!position_->IniFileName().isEmpty()) position_->RestorePosition();
  Uebernommen = false;
  buttonDirect_->setChecked(Direktmodus);
  ApplyDirect();
  buttonDirect_->setVisible(!AusKalkulation && !Auswahlmodus && !AusLager);
  // Addresses are looked up by fragment search alone. The button is forced on and hidden, which
  // also makes Alt+F and Alt+K do nothing, and the stored choice is left as it is.
  if (Katalogart == 'A') {
    buttonFrag_->setChecked(true);
    buttonFrag_->hide();
  } else {
    buttonFrag_->setChecked(state_.SuchFragment);
  }
  ApplyFragment();
}

// Prepares the key search. With OhneRegister 'C' and Katalogart 0, hidden is ConPage and only is
// -1, so the five catalogue pages show; with Katalogart 'M', the material page alone does.
void TPageSearcher::KeySearchSetup() {
  const int hidden = PageOfLetter(OhneRegister);
  const int only = Katalogart != 0 ? PageOfLetter(Katalogart) : -1;
  ShowPages(keyPages_, [&](int i) { return i != hidden && (only < 0 || i == only); });
  // With a single catalogue, just that list gets its view, and the last page in state_ is not
  // consulted.
  if (only >= 0 && only < ConPage) {
    buttonPosNr_->hide();
    lists_[size_t(only)]->SetBTR_Access(&View(Katalogart));
    keyPages_->setCurrentIndex(only);
    for (const auto& field : fields_)
      if (field->page == only && field->key == 0) field->edit->setFocus();
  } else {
    for (int page = MatPage; page <= LhaPage; ++page)
      lists_[size_t(page)]->SetBTR_Access(&View(CatalogueKindOfPage(page)->Letter));
    int page = state_.LetzteSuchSeite;
    // A stored page that is out of range or hidden now is replaced by the first visible one:
    // starting from the last page with step 1, the search wraps to page 0.
    if (page < 0 || page >= kKeyPages || !keyPages_->isTabVisible(page))
      page = NextVisiblePage(keyPages_, kKeyPages - 1, 1, kKeyPages);
    keyPages_->setCurrentIndex(page);
    // setCurrentIndex emits nothing when the page is already current, so PageChange is called
    // directly to set the focus, buttons and details in that case too.
    PageChange(page);
    OpenTreeTables();
    buttonPosNr_->setChecked(state_.SuchPosNrAn);
    ApplyPosNr();
  }
  buttonDirect_->setVisible(!AusKalkulation && !Auswahlmodus && !AusLager);
}

// Adjusts the buttons, details and focus to the page. Qt passes -1 when no tab is current, and
// nothing is changed then.
void TPageSearcher::PageChange(int index) {
  if (index < 0) return;
  buttonPosNr_->setVisible(Auswahlmodus && Katalogart == 0 && index == LeiPage);
  buttonZoom_->setVisible(index != ConPage);
  if (index == ConPage) {
    infoEdit_->hide();
    // Handle 1 lies between the search stack and the detail text. It is locked because the detail
    // text is hidden on the container page and its width must not be dragged.
    splitter_->handle(1)->setEnabled(false);
    containerModel_->SetMarkedRow(-1);
  } else {
    splitter_->handle(1)->setEnabled(true);
    ApplyDetails();
    lists_[size_t(index)]->SetFocus();
    // The number field takes the focus last and so keeps it. Its FocusIn leads to FieldEntered,
    // which fills the list.
    for (const auto& field : fields_)
      if (field->page == index && field->key == 0) field->edit->setFocus();
  }
  state_.LetzteSuchSeite = index;
}

// ---------------------------------------------------------------- the search fields

void TPageSearcher::FieldEntered(SearchField& field) {
  TBTR_ListBox* list = lists_[size_t(field.page)];
  const bool scanned = field.page == MatPage || field.page == LeiPage;
  if (field.key == 0) {
    list->SetListKind(CatalogueKindOfPage(field.page)->Letter);
    // With EAN on, the number field of the material and service pages takes a code that is decoded
    // on Return, so its text is not used as a list start. FieldEdited makes the same exception.
    if (scanned && EANModus) return;
  }
  if (field.key == TBTR_ListBox::kSearchVariant) {
    OpenTreeTables();
    if (field.page == MatPage) treeCheck_->start();
    if (field.page == LeiPage) lei_->SetIndexNumber(0);
  }
  FieldEdited(field);
}

// Shows the list by the field's key, starting at the typed text. The service tree text is trimmed
// first, while the material tree text goes on as typed.
void TPageSearcher::FieldEdited(SearchField& field) {
  const bool scanned = field.page == MatPage || field.page == LeiPage;
  if (field.key == 0 && scanned && EANModus) return;
  QString text = field.edit->text();
  if (field.page == LeiPage && field.key == TBTR_ListBox::kSearchVariant) text = text.trimmed();
  lists_[size_t(field.page)]->ShowList(0, text, field.key);
}

// Answers true when the key is used up; false lets the field handle it as usual.
bool TPageSearcher::FieldKey(SearchField& field, QKeyEvent* event) {
  const int key = event->key();
  const bool tree = field.key == TBTR_ListBox::kSearchVariant;
  auto fieldOf = [this, &field](int16_t k) -> QLineEdit* {
    for (const auto& f : fields_)
      if (f->page == field.page && f->key == k) return f->edit;
    return nullptr;
  };
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    const bool scanned = field.page == MatPage || field.page == LeiPage;
    if (field.key == 0 && scanned && EANModus) {
      DecodeEAN(CatalogueKindOfPage(field.page)->Letter);
    } else if (!(field.page == MatPage && field.key == 1) && !(field.page == LeiPage && tree)) {
      lists_[size_t(field.page)]->SetFocus();
    }
    return true;
  }
  // Escape closes the window from every material field and from the service page's number and tree
  // fields. Elsewhere it is swallowed, so it does not reach the dialog.
  if (key == Qt::Key_Escape) {
    if (field.page == MatPage || (field.page == LeiPage && (field.key == 0 || tree))) Beenden();
    return true;
  }
  if (field.page == MatPage || field.page == LeiPage) {
    // Up and Down move between the number field and the tree field above it. In the other fields
    // these keys pass on to the edit.
    if (key == Qt::Key_Up && field.key == 0) {
      if (QLineEdit* edit = fieldOf(TBTR_ListBox::kSearchVariant)) edit->setFocus();
      return true;
    }
    if (key == Qt::Key_Down && tree) {
      if (QLineEdit* edit = fieldOf(0)) edit->setFocus();
      return true;
    }
  }
  return false;
}

// Escape goes back to the page's number field and does not close the window. Delete acts on the
// container even though the focus is in a catalogue list. Other keys, such as the arrows, stay
// with the list.
bool TPageSearcher::ListKey(Page page, QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    for (const auto& field : fields_)
      if (field->page == page && field->key == 0) field->edit->setFocus();
    return true;
  }
  if (key == Qt::Key_Delete) {
    ContainerDelete();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- keys

namespace {

// The keys the window claims together with Alt. A new combination needs an entry here as well as a
// case in AltKey. Letters not listed, such as E for "Be&enden", keep working as button mnemonics.
bool IsAltLetter(int key) {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_D:
    case Qt::Key_F:
    case Qt::Key_K:
    case Qt::Key_P:
    case Qt::Key_R:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool TPageSearcher::AltKey(QObject* watched, int key) {
  // A hidden button is not pressed, but the key still counts as handled. click toggles a checkable
  // button and emits clicked, so the key takes the same path as the mouse.
  auto click = [](QPushButton* button) {
    if (!button->isHidden()) button->click();
    return true;
  };
  // In the fragment field D means the direct/container toggle, while elsewhere D means the details
  // and R the toggle.
  if (watched == fragSuch_) {
    switch (key) {
      case Qt::Key_Left:
        StepFragPage(-1);
        return true;
      case Qt::Key_Right:
        StepFragPage(1);
        return true;
      case Qt::Key_C:
      case Qt::Key_D:
        return click(buttonDirect_);
      case Qt::Key_F:
      case Qt::Key_K:
        return click(buttonFrag_);
      default:
        return false;
    }
  }
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
      if (fragmentOn_)
        StepFragPage(key == Qt::Key_Left ? -1 : 1);
      else
        StepKeyPage(key == Qt::Key_Left ? -1 : 1);
      return true;
    case Qt::Key_A:
      return click(buttonEAN_);
    case Qt::Key_D:
      return click(buttonZoom_);
    case Qt::Key_F:
    case Qt::Key_K:
      return click(buttonFrag_);
    case Qt::Key_P:
      return click(buttonPosNr_);
    case Qt::Key_R:
      return click(buttonDirect_);
    default:
      return false;
  }
}

// Steps through the visible key pages, the container page included. The change of index triggers
// PageChange, so nothing else is needed here.
void TPageSearcher::StepKeyPage(int step) {
  const int from = keyPages_->currentIndex();
  const int to = NextVisiblePage(keyPages_, from, step, kKeyPages);
  if (to != from) keyPages_->setCurrentIndex(to);
}

void TPageSearcher::StepFragPage(int step) {
  const int from = fragPages_->currentIndex();
  // The address page is outside the cycle; nothing moves while a search runs.
  if (from == AdrPage || !fragPages_->isEnabled()) return;
  const int to = NextVisiblePage(fragPages_, from, step, kKeyPages);
  if (to != from) fragPages_->setCurrentIndex(to);
}

// Receives the events of the widgets given to WatchKeys. True keeps an event from the widget,
// false lets it through.
bool TPageSearcher::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::FocusIn)
    return QDialog::eventFilter(watched, event);
  SearchField* field = nullptr;
  for (const auto& f : fields_)
    if (f->edit == watched) field = f.get();
  // The focus event is passed on after FieldEntered, since the edit needs it for its own cursor
  // and selection.
  if (type == QEvent::FocusIn) {
    if (field) FieldEntered(*field);
    return QDialog::eventFilter(watched, event);
  }
  auto* keyEvent = static_cast<QKeyEvent*>(event);
  const bool alt = (keyEvent->modifiers() & Qt::AltModifier) && IsAltLetter(keyEvent->key());
  // Qt asks with ShortcutOverride before it looks for shortcuts. Accepting makes the key arrive as
  // a normal KeyPress, which then reaches AltKey below; otherwise a button's mnemonic could take
  // it.
  if (type == QEvent::ShortcutOverride) {
    // The Alt keys are the window's here, not the buttons' mnemonics.
    if (alt && watched != hitList_) event->accept();
    return false;
  }
  if (alt && watched != hitList_) return AltKey(watched, keyEvent->key());
  if (field) return FieldKey(*field, keyEvent);
  for (int page = MatPage; page <= LhaPage; ++page)
    if (watched == lists_[size_t(page)]->ListBox()) return ListKey(Page(page), keyEvent);
  if (watched == containerTable_) {
    if (keyEvent->key() == Qt::Key_Delete) {
      ContainerDelete();
      return true;
    }
    return false;
  }
  if (watched == fragSuch_) {
    switch (keyEvent->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        StartFragmentSearch();
        return true;
      // Caught before Qt's own focus change, so Tab jumps straight to the hits and skips the check
      // box.
      case Qt::Key_Tab:
        hitList_->setFocus();
        return true;
      case Qt::Key_Escape:
        Beenden();
        return true;
      default:
        return false;
    }
  }
  if (watched == hitList_) {
    // Return is used up even without a current hit, so an empty list does nothing.
    if (keyEvent->key() == Qt::Key_Return || keyEvent->key() == Qt::Key_Enter) {
      if (hitList_->currentIndex().isValid()) HitChosen(hitList_->currentIndex().row());
      return true;
    }
  }
  return false;
}

void TPageSearcher::keyPressEvent(QKeyEvent* event) {
  // Escape closes only from the fields that say so; Return presses no button.
  const int key = event->key();
  // QDialog itself would reject on Escape and press the default button on Return, so these keys
  // end here when no child has used them.
  if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------- toggles

void TPageSearcher::ApplyDetails() {
  // The container page has no details, but its tab can still be current behind the fragment
  // search; fragmentOn_ keeps that from hiding the text there.
  const bool onContainer = !fragmentOn_ && keyPages_->currentIndex() == ConPage;
  infoEdit_->setVisible(buttonZoom_->isChecked() && !onContainer);
}

void TPageSearcher::ApplyDirect() {
  Direktmodus = buttonDirect_->isChecked();
  buttonDirect_->setText(Direktmodus ? QStringLiteral("Di&rekt") : QStringLiteral("Containe&r"));
  Hinted(buttonDirect_, Direktmodus ? kDirectHint : kContainerHint);
}

void TPageSearcher::ApplyPosNr() {
  PosNrAn = buttonPosNr_->isChecked();
  buttonPosNr_->setText(PosNrAn ? QStringLiteral("&Pos.-Nr. AN") : QStringLiteral("&Pos.-Nr. AUS"));
}

void TPageSearcher::ApplyEAN() {
  EANModus = buttonEAN_->isChecked();
  buttonEAN_->setText(EANModus ? QStringLiteral("E&AN AN") : QStringLiteral("E&AN AUS"));
}

// Brings caption and hint in line with the button and then lets SetFragment switch the search.
void TPageSearcher::ApplyFragment() {
  const bool on = buttonFrag_->isChecked();
  buttonFrag_->setText(on ? QStringLiteral("&Fragment") : QStringLiteral("&Keysuche"));
  Hinted(buttonFrag_, on ? kFragOnHint : kFragOffHint);
  SetFragment(on);
}

// The flag is cleared before the dialog closes, so the caller finds no take-over after a cancel.
void TPageSearcher::Beenden() {
  Uebernommen = false;
  reject();
}

// accept and reject both end here, so the position is saved on either way out, and before
// QDialog::done hides the window.
void TPageSearcher::done(int result) {
  if (!position_->IniFileName().isEmpty()) position_->SavePosition();
  QDialog::done(result);
}
