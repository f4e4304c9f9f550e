/*
 * Builds the window as a stack of pages and works as the display of TUGLExchange, the object in
 * run_ that holds the current group, boxes and document. Where a click carries a choice, it is
 * stored in run_ (InBoxActive, SendKind or EndChoice) before Next() is called; the Show methods
 * here fill a page from run_'s data and switch to it. Position edits go straight into the
 * document, whereas the head page is collected in one go by StoreHeadData. Rows are tied to files
 * and positions by number alone, so a list must be refilled when its data changes.
 */
#include "wholesale/forms/UGLMainGUI.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "DesktopEntries.h"
#include "IniFile.h"
#include "MessageService.h"
#include "common/core/LibHelpers.h"
#include "common/forms/LibMessageBoxes.h"
#include "wholesale/core/DocumentPages.h"
#include "wholesale/core/UGLDatabase.h"
#include "wholesale/forms/GroupDialogs.h"

namespace wholesale {

namespace {

const QColor kBoxBackground(255, 255, 225);
const QColor kMarked(0xDD, 0xE6, 0xF4);
// Shared by the legend and PaintPositions, so the swatches and the rows cannot drift apart.
const QColor kAlternative(180, 255, 180);
const QColor kNotDeliverable(255, 200, 0);
// Section name in the state file; under a different name, sizes stored before would not be found.
const QString kStateSection = QStringLiteral("TForm_UGL_MainGUI");

// With auto-default off, Return in one of the edit fields does not press a button and so cannot
// leave the page by accident.
QPushButton* Button(QWidget* owner, const char* name, const QString& text) {
  auto* b = new QPushButton(text, owner);
  b->setObjectName(QLatin1String(name));
  b->setAutoDefault(false);
  return b;
}

QLabel* Value(QWidget* owner, const char* name) {
  auto* l = new QLabel(owner);
  l->setObjectName(QLatin1String(name));
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return l;
}

// Repeats the text as tooltip, so a value wider than its place can still be read.
void SetValue(QLabel* label, const QString& text) {
  label->setText(text);
  label->setToolTip(text);
}

// A flat table: without root decoration the tree's rows start at the left edge. Uniform row
// heights let Qt measure one row for the whole list, which holds as long as no row gets taller
// content.
QTreeWidget* List(QWidget* owner, const char* name, const QStringList& columns) {
  auto* l = new QTreeWidget(owner);
  l->setObjectName(QLatin1String(name));
  l->setHeaderLabels(columns);
  l->setRootIsDecorated(false);
  l->setUniformRowHeights(true);
  l->setSelectionBehavior(QAbstractItemView::SelectRows);
  l->setEditTriggers(QAbstractItemView::NoEditTriggers);
  l->setAllColumnsShowFocus(true);
  return l;
}

QString Money(double x) {
  return libframe::FormatWithDecimals(2, x) + QStringLiteral(" €");
}

QString Quantity(double x) {
  return libframe::FormatWithDecimals(3, x);
}

// Nine headings for both position lists. FillPositions writes its nine values in this order, and
// SaveState stores widths by column number, so a new or moved column has to be followed there.
const QStringList kPositionColumns = {
    "Pos.Nr. HW", "Pos.Nr. GH",         "Art.Nr.",      "Menge",         "Bez. 1",
    "Bez. 2",     "Brutto-Einzelpreis", "Preiseinheit", "Netto-Pos.wert"};

}  // namespace

// ---------------------------------------------------------------- legend

TForm_Legende_GUI::TForm_Legende_GUI(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("Form_Legende_GUI"));
  setWindowTitle(QStringLiteral("Information"));
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* layout = new QVBoxLayout(this);
  auto* head = new QLabel(QStringLiteral("Legende"), this);
  QFont f = head->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.3);
  head->setFont(f);
  layout->addWidget(head);
  layout->addWidget(new QLabel(QStringLiteral("Farbliche Hervorhebungen:"), this));
  const struct {
    QColor colour;
    const char* text;
  } swatches[] = {{kAlternative, "Alternativer Artikel"},
                  {kNotDeliverable, "Nicht lieferbarer Artikel"},
                  {Qt::red, "gelöschter Artikel"}};
  for (const auto& s : swatches) {
    auto* row = new QHBoxLayout;
    auto* swatch = new QLabel(this);
    swatch->setFixedSize(28, 16);
    swatch->setAutoFillBackground(true);
    // A style sheet sets fill and border together; name() gives the colour as #rrggbb, for example
    // #b4ffb4 for kAlternative.
    swatch->setStyleSheet(
        QStringLiteral("background:%1; border:1px solid gray;").arg(s.colour.name()));
    row->addWidget(swatch);
    row->addWidget(new QLabel(QString::fromUtf8(s.text), this));
    row->addStretch();
    layout->addLayout(row);
  }
  Button1 = Button(this, "Button1", QStringLiteral("Schließen"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  layout->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
}

// ---------------------------------------------------------------- window

TForm_UGL_MainGUI::TForm_UGL_MainGUI(QWidget* owner, TUGLWindowServices services)
    : QDialog(owner), s_(std::move(services)) {
  // The constructor works in a fixed order: complete the services, create run_, build toolbar and
  // pages, connect, and restore the stored sizes last.
  setObjectName(QStringLiteral("Form_UGL_MainGUI"));
  setWindowTitle(QStringLiteral("Werkora® UGL-Schnittstelle"));
  setMinimumSize(575, 489);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint);

  // A reference into s_, so the defaults below land in the services that run_ is built with. A
  // hook is filled just when the caller left it empty.
  TUGLRunServices& r = s_.Run;
  if (!r.Ask.AskYesNo) r.Ask.AskYesNo = [](const QString& t) { return libframe::AskYesNo(t); };
  if (!r.Ask.Info) r.Ask.Info = [](const QString& t) { libframe::ShowInfo(t, 0); };
  if (!r.Ask.Error)
    r.Ask.Error = [](const QString& t) {
      CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Fehler"), t);
    };
  if (!r.OpenWithDesktop)
    r.OpenWithDesktop = [](const QString& path) {
      desktop::OpenDocument(path, CurrentMessageService());
    };
  TUGLDatabase* db = s_.Database;
  const QString ugl = r.UGLFolder, phrase = r.PassPhrase, help = s_.HelpFile;
  // Runs one group choice with fresh objects. The folder, pass phrase, help file and database
  // pointer are captured by value because this lambda is stored in the services and outlives the
  // constructor. The caller passes the action as use, which runs while store and choice still
  // exist.
  auto groupDialogs = [this, db, ugl, phrase, help](auto&& use) {
    TGroupStore store(ugl, phrase, LibraryGroupHooks(db));
    TGrpWahl choice(this, store, help);
    // Capturing store by reference holds because choice is declared after it and destroyed first.
    // Without a database both supplier callbacks stay unset: the choose button is then disabled
    // and CreateForSupplier returns false.
    choice.CreateGroup = [this, &store, db, help](const QString& account) {
      TCreGrp create(this, store, help);
      if (db) {
        create.FindSupplier = [db](const QString& a) { return db->FindSupplier(a); };
        create.ChooseSupplier = [db](QWidget* owner) {
          // The temporary dialog lives until the whole expression is done, thus through its modal
          // run; the supplier comes back by value.
          return TF_Liefer(owner, *db).ChooseSupplier();
        };
      }
      // An empty account means a free group with the supplier still to be chosen.
      return account.isEmpty() ? create.CreateNew() : create.CreateForSupplier(account);
    };
    return use(choice);
  };
  if (!r.ChooseGroup)
    r.ChooseGroup = [groupDialogs](int preselect) {
      return groupDialogs([preselect](TGrpWahl& c) { return c.Choose(preselect); });
    };
  if (!r.ChooseGroupForSupplier)
    r.ChooseGroupForSupplier = [groupDialogs](const QString& account) {
      return groupDialogs([&account](TGrpWahl& c) { return c.ChooseForSupplier(account); });
    };
  // Has to follow the defaults above. The window's widgets do not exist yet, so TUGLExchange must
  // not call back into the window while it is being constructed.
  run_ = std::make_unique<TUGLExchange>(s_.Run, *this);

  // Header.
  auto* header = new QWidget(this);
  header->setObjectName(QStringLiteral("Panel_Header"));
  header->setAutoFillBackground(true);
  QPalette white = header->palette();
  white.setColor(QPalette::Window, Qt::white);
  header->setPalette(white);
  L_Titel = new QLabel(QStringLiteral("UGL - Schnittstelle"), header);
  QFont big = L_Titel->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.5);
  L_Titel->setFont(big);
  L_Gruppe = Value(header, "L_Gruppe");
  auto* headerLayout = new QVBoxLayout(header);
  headerLayout->addWidget(L_Titel);
  headerLayout->addWidget(L_Gruppe);

  Toolbar = new QToolBar(this);
  Toolbar->setObjectName(QStringLiteral("Toolbar"));
  Toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  Toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
  QStyle* st = style();
  Action_Open = Toolbar->addAction(st->standardIcon(QStyle::SP_DialogOpenButton), "Öffnen");
  Action_Delete = Toolbar->addAction(st->standardIcon(QStyle::SP_TrashIcon), "Löschen");
  Action_Reload = Toolbar->addAction(st->standardIcon(QStyle::SP_BrowserReload), "Aktualisieren");
  Action_OpenPath = Toolbar->addAction(st->standardIcon(QStyle::SP_DirOpenIcon), "Ordner öffnen");
  Toolbar->addSeparator();
  Action_Send = Toolbar->addAction(st->standardIcon(QStyle::SP_ArrowUp), "Senden");
  Action_Fetch = Toolbar->addAction(st->standardIcon(QStyle::SP_ArrowDown), "Abrufen");
  Action_Settings =
      Toolbar->addAction(st->standardIcon(QStyle::SP_FileDialogDetailedView), "Einstellungen");
  Toolbar->addSeparator();
  Action_Info = Toolbar->addAction(st->standardIcon(QStyle::SP_MessageBoxInformation), QString());
  Action_Info->setToolTip(QStringLiteral("Information"));
  // Both start disabled; SetFtpButtons turns them on when run_ reports FTP as usable.
  Action_Send->setEnabled(false);
  Action_Fetch->setEnabled(false);
  // No settings callback, no settings button; EditSettings returns at once in that case too.
  Action_Settings->setEnabled(static_cast<bool>(s_.EditFtpSettings));

  Karteikasten = new QStackedWidget(this);
  Karteikasten->setObjectName(QStringLiteral("Karteikasten"));
  // The box page is added first and is therefore current at the start, which matches the default
  // answer of Page().
  BuildBoxPage();
  BuildHeadPage();
  BuildPositionPages();
  BuildSendAndEndPages();

  auto* bottom = new QHBoxLayout;
  Button_Close = Button(this, "Button_Close", QStringLiteral("B&eenden"));
  Label_Gesamtpreis = Value(this, "Label_Gesamtpreis");
  Button_setPreiseToDB = Button(this, "Button_setPreiseToDB", QStringLiteral("Preise übernehmen"));
  // Belongs to the details page: ShowPositionDetails shows it and the other pages hide it again.
  Button_setPreiseToDB->hide();
  Button_Prev = Button(this, "Button_Prev", QStringLiteral("&Zurück"));
  Button_Next = Button(this, "Button_Next", QStringLiteral("&Weiter"));
  bottom->addWidget(Button_Close);
  bottom->addStretch();
  bottom->addWidget(Label_Gesamtpreis);
  bottom->addStretch();
  bottom->addWidget(Button_setPreiseToDB);
  bottom->addWidget(Button_Prev);
  bottom->addWidget(Button_Next);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 6);
  layout->addWidget(header);
  layout->addWidget(Toolbar);
  layout->addWidget(Karteikasten, 1);
  auto* bottomBox = new QWidget(this);
  bottomBox->setLayout(bottom);
  layout->addWidget(bottomBox);
  resize(760, 560);

  // Delayed closing for EndModule: a single shot after 500 ms. Closing is set before close()
  // because close() leads straight into closeEvent, which asks run_->CanClose().
  Timer_Beenden = new QTimer(this);
  Timer_Beenden->setSingleShot(true);
  Timer_Beenden->setInterval(500);
  connect(Timer_Beenden, &QTimer::timeout, this, [this] {
    run_->Closing = true;
    close();
  });
  connect(Button_Next, &QPushButton::clicked, this, [this] { run_->Next(); });
  connect(Button_Prev, &QPushButton::clicked, this, [this] { run_->Prev(); });
  connect(Button_Close, &QPushButton::clicked, this, [this] { run_->CloseButton(); });
  connect(Button_setPreiseToDB, &QPushButton::clicked, this, [this] { run_->TakeOverPrices(); });
  connect(Action_Open, &QAction::triggered, this, [this] { run_->OpenButton(); });
  connect(Action_Delete, &QAction::triggered, this, [this] { run_->DeleteSelected(); });
  connect(Action_Reload, &QAction::triggered, this, [this] { ShowBoxes(); });
  connect(Action_OpenPath, &QAction::triggered, this, [this] { OpenBoxFolder(); });
  connect(Action_Send, &QAction::triggered, this, [this] { run_->SendSelected(); });
  connect(Action_Fetch, &QAction::triggered, this, [this] { run_->Fetch(); });
  connect(Action_Settings, &QAction::triggered, this, [this] { EditSettings(); });
  connect(Action_Info, &QAction::triggered, this, [this] {
    if (s_.ShowInfoWindow) s_.ShowInfoWindow(this);
  });
  // Comes last, as it sets widths in the position lists built above.
  RestoreState();
}

// Defaulted in the source file because destroying run_ needs the complete type TUGLExchange.
TForm_UGL_MainGUI::~TForm_UGL_MainGUI() = default;

void TForm_UGL_MainGUI::BuildBoxPage() {
  Tab_EinAusgang = new QWidget(Karteikasten);
  Tab_EinAusgang->setObjectName(QStringLiteral("Tab_EinAusgang"));
  Bar_EinAusgang = new QToolBox(Tab_EinAusgang);
  Bar_EinAusgang->setObjectName(QStringLiteral("Bar_EinAusgang"));
  InBoxList = List(Bar_EinAusgang, "InBoxList", {"Datum", "Nr.", "Art"});
  // The box lists share three columns; the fourth of OutBoxList takes the icon for transferred
  // files.
  OutBoxList = List(Bar_EinAusgang, "OutBoxList", {"Datum", "Nr.", "Art", "FTP"});
  for (QTreeWidget* l : {InBoxList, OutBoxList}) {
    QPalette p = l->palette();
    p.setColor(QPalette::Base, kBoxBackground);
    l->setPalette(p);
    l->setColumnWidth(0, 80);
    l->setColumnWidth(1, 45);
    l->setColumnWidth(2, 120);
  }
  // The order counts: index 0 is the in box and 1 the out box, and OutBoxOpen and the
  // currentChanged handler compare with these numbers.
  Bar_EinAusgang->addItem(InBoxList, QStringLiteral("Eingang"));
  Bar_EinAusgang->addItem(OutBoxList, QStringLiteral("Ausgang"));
  Bar_EinAusgang->setCurrentIndex(0);

  Label_Datapfad = Value(Tab_EinAusgang, "Label_Datapfad");
  Label_Datapfad->setWordWrap(true);
  L_Auftragsnummer = Value(Tab_EinAusgang, "L_Auftragsnummer");
  L_Vorgangsnummer = Value(Tab_EinAusgang, "L_Vorgangsnummer");
  L_Auftragsart = Value(Tab_EinAusgang, "L_Auftragsart");
  L_Erstellt = Value(Tab_EinAusgang, "L_Erstellt");
  List_Details_Eingang = new QListWidget(Tab_EinAusgang);
  List_Details_Ausgang = new QListWidget(Tab_EinAusgang);
  auto* details = new QFormLayout;
  details->addRow(QStringLiteral("Verzeichnis :"), Label_Datapfad);
  details->addRow(new QLabel(QStringLiteral("<b>Details :</b>"), Tab_EinAusgang));
  details->addRow(QStringLiteral("Auftragsnummer:"), L_Auftragsnummer);
  details->addRow(QStringLiteral("Vorgangsnummer:"), L_Vorgangsnummer);
  details->addRow(QStringLiteral("Auftragsart:"), L_Auftragsart);
  details->addRow(QStringLiteral("Erstellt am:"), L_Erstellt);
  details->addRow(
      new QLabel(QStringLiteral("<b>Dateien mit selber Anfragenr.</b>"), Tab_EinAusgang));
  details->addRow(QStringLiteral("Eingang:"), List_Details_Eingang);
  details->addRow(QStringLiteral("Ausgang"), List_Details_Ausgang);
  auto* layout = new QHBoxLayout(Tab_EinAusgang);
  layout->addWidget(Bar_EinAusgang, 3);
  layout->addLayout(details, 2);
  Karteikasten->addWidget(Tab_EinAusgang);

  for (QTreeWidget* l : {InBoxList, OutBoxList}) {
    const bool in = l == InBoxList;
    connect(l, &QTreeWidget::itemSelectionChanged, this, [this, in] { SelectBoxEntry(in); });
    // InBoxActive is set first so that Next() finds the box that was clicked.
    connect(l, &QTreeWidget::itemDoubleClicked, this, [this, in] {
      run_->InBoxActive = in;
      run_->Next();
    });
    // A press on the entry that is already selected raises no selection signal; this still makes
    // its box the active one.
    connect(l, &QTreeWidget::itemPressed, this, [this, in] { run_->InBoxActive = in; });
  }
  for (QListWidget* l : {List_Details_Eingang, List_Details_Ausgang})
    connect(l, &QListWidget::itemClicked, l, &QListWidget::clearSelection);
  // Opening the other box changes the active box and with it whether "Senden" is offered.
  connect(Bar_EinAusgang, &QToolBox::currentChanged, this, [this](int index) {
    run_->InBoxActive = index == 0;
    SetFtpButtons();
  });
}

void TForm_UGL_MainGUI::BuildHeadPage() {
  Tab_Kopfdaten2 = new QWidget(Karteikasten);
  Tab_Kopfdaten2->setObjectName(QStringLiteral("Tab_Kopfdaten2"));
  L_Art = Value(Tab_Kopfdaten2, "L_Art");
  QFont f = L_Art->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.3);
  L_Art->setFont(f);
  L_AnfrageNr = Value(Tab_Kopfdaten2, "L_AnfrageNr");
  L_KundenNr = Value(Tab_Kopfdaten2, "L_KundenNr");
  L_Sachbearbeiter = Value(Tab_Kopfdaten2, "L_Sachbearbeiter");
  L_VorgangsNr = Value(Tab_Kopfdaten2, "L_VorgangsNr");
  L_LieferantenNr = Value(Tab_Kopfdaten2, "L_LieferantenNr");
  Edit_Kundenauftragstext = new QLineEdit(Tab_Kopfdaten2);
  Edit_Kundenauftragstext->setObjectName(QStringLiteral("Edit_Kundenauftragstext"));
  // The limit matches the cut to 50 characters in ShowHeadData and StoreHeadData; the four extra
  // lines below do the same with 40.
  Edit_Kundenauftragstext->setMaxLength(50);
  Check_Lieferdatum = new QCheckBox(QStringLiteral("Lieferdatum:"), Tab_Kopfdaten2);
  Check_Lieferdatum->setObjectName(QStringLiteral("Check_Lieferdatum"));
  Date_Lieferdatum = new QDateEdit(Tab_Kopfdaten2);
  Date_Lieferdatum->setObjectName(QStringLiteral("Date_Lieferdatum"));
  Date_Lieferdatum->setCalendarPopup(true);
  Date_Lieferdatum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  L_Name1 = Value(Tab_Kopfdaten2, "L_Name1");
  L_Name2 = Value(Tab_Kopfdaten2, "L_Name2");
  L_Name3 = Value(Tab_Kopfdaten2, "L_Name3");
  L_PlzOrt = Value(Tab_Kopfdaten2, "L_PlzOrt");
  L_Strasse = Value(Tab_Kopfdaten2, "L_Strasse");

  auto* left = new QFormLayout;
  left->addRow(QStringLiteral("Anfragenr. des Handwerkers:"), L_AnfrageNr);
  left->addRow(QStringLiteral("Kundennummer:"), L_KundenNr);
  left->addRow(QStringLiteral("Sachbearbeiter:"), L_Sachbearbeiter);
  left->addRow(QStringLiteral("Kundenauftragstext:"), Edit_Kundenauftragstext);
  left->addRow(Check_Lieferdatum, Date_Lieferdatum);
  left->addRow(QStringLiteral("Name:"), L_Name1);
  left->addRow(QString(), L_Name2);
  left->addRow(QString(), L_Name3);
  left->addRow(QStringLiteral("PLZ / Ort:"), L_PlzOrt);
  left->addRow(QStringLiteral("Straße:"), L_Strasse);
  auto* right = new QFormLayout;
  right->addRow(QStringLiteral("Vorgangsnr. des Großhändlers:"), L_VorgangsNr);
  right->addRow(QStringLiteral("Lieferantennummer:"), L_LieferantenNr);
  right->addRow(new QLabel(QStringLiteral("Zusatz-Texte :"), Tab_Kopfdaten2));
  for (int i = 0; i < 4; ++i) {
    Edit_Zusatz[i] = new QLineEdit(Tab_Kopfdaten2);
    Edit_Zusatz[i]->setObjectName(QStringLiteral("Edit_Zusatz%1").arg(i + 1));
    Edit_Zusatz[i]->setMaxLength(40);
    right->addRow(Edit_Zusatz[i]);
  }
  auto* frame =
      new QGroupBox(QStringLiteral("Von Werkora bzw. UGL eingelesene Daten"), Tab_Kopfdaten2);
  auto* columns = new QHBoxLayout(frame);
  // Stretch factors summing to 1000: the left column gets about 44 percent of the free width, the
  // right one the rest.
  columns->addLayout(left, 443);
  columns->addSpacing(20);
  columns->addLayout(right, 557);
  auto* layout = new QVBoxLayout(Tab_Kopfdaten2);
  layout->addWidget(L_Art);
  layout->addWidget(frame);
  layout->addStretch();
  Karteikasten->addWidget(Tab_Kopfdaten2);
  // The date can be edited when the box is ticked and itself enabled. The second test matters when
  // a read-only document ticks the box from code.
  connect(Check_Lieferdatum, &QCheckBox::toggled, this,
          [this](bool on) { Date_Lieferdatum->setEnabled(on && Check_Lieferdatum->isEnabled()); });
}

void TForm_UGL_MainGUI::BuildPositionPages() {
  Tab_PosText = new QWidget(Karteikasten);
  Tab_PosText->setObjectName(QStringLiteral("Tab_PosText"));
  ListView_PosText = List(Tab_PosText, "ListView_PosText", kPositionColumns);
  auto* texts = new QGroupBox(QStringLiteral("Textzeilen:"), Tab_PosText);
  auto* textsLayout = new QVBoxLayout(texts);
  for (int i = 0; i < 3; ++i) {
    Edit_Txt[i] = new QLineEdit(texts);
    Edit_Txt[i]->setObjectName(QStringLiteral("Edit_PosText_Txt%1").arg(i + 1));
    Edit_Txt[i]->setMaxLength(40);
    textsLayout->addWidget(Edit_Txt[i]);
    // textChanged also fires when code sets the text. PositionTextEdited tells the two apart by
    // filling_.
    connect(Edit_Txt[i], &QLineEdit::textChanged, this, [this, i] { PositionTextEdited(i); });
  }
  auto* cut = new QGroupBox(QStringLiteral("Zuschnitt: (UGL 3.01)"), Tab_PosText);
  auto* cutLayout = new QFormLayout(cut);
  const char* sizeNames[] = {"Breite :", "Höhe :", "Stärke :"};
  for (int i = 0; i < 3; ++i) {
    Edit_Size[i] = new QLineEdit(cut);
    Edit_Size[i]->setObjectName(QStringLiteral("Edit_PosText_Size%1").arg(i + 1));
    Edit_Size[i]->setMaxLength(4);
    // Accepts nothing or one to four digits, so 0 to 9999; signs and separators cannot be typed.
    Edit_Size[i]->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,4}")), Edit_Size[i]));
    cutLayout->addRow(QString::fromUtf8(sizeNames[i]), Edit_Size[i]);
    connect(Edit_Size[i], &QLineEdit::textChanged, this, [this, i] { PositionSizeEdited(i); });
  }
  L_Text_Preis = Value(Tab_PosText, "L_Text_Preis");
  L_Text_Menge = Value(Tab_PosText, "L_Text_Menge");
  L_Text_Einheit = Value(Tab_PosText, "L_Text_Einheit");
  L_Text_Netto = Value(Tab_PosText, "L_Text_Netto");
  auto* prices = new QFormLayout;
  prices->addRow(QStringLiteral("Brutto-Einzelpreis :"), L_Text_Preis);
  prices->addRow(QStringLiteral("Menge :"), L_Text_Menge);
  prices->addRow(QStringLiteral("Einheit :"), L_Text_Einheit);
  prices->addRow(QStringLiteral("Netto-Einkaufspreis :"), L_Text_Netto);
  auto* below = new QHBoxLayout;
  below->addWidget(texts, 2);
  below->addWidget(cut, 1);
  below->addLayout(prices, 1);
  auto* textLayout = new QVBoxLayout(Tab_PosText);
  textLayout->addWidget(ListView_PosText, 1);
  textLayout->addLayout(below);
  Karteikasten->addWidget(Tab_PosText);
  connect(ListView_PosText, &QTreeWidget::itemSelectionChanged, this,
          &TForm_UGL_MainGUI::PositionTextSelected);

  Tab_PosDetail = new QWidget(Karteikasten);
  Tab_PosDetail->setObjectName(QStringLiteral("Tab_PosDetail"));
  ListView_PosDetails = List(Tab_PosDetail, "ListView_PosDetails", kPositionColumns);
  ListView_PosDetails->setContextMenuPolicy(Qt::CustomContextMenu);
  L_Det_Bez = Value(Tab_PosDetail, "L_Det_Bez");
  L_Det_Texte = Value(Tab_PosDetail, "L_Det_Texte");
  L_Det_Breite = Value(Tab_PosDetail, "L_Det_Breite");
  L_Det_Hoehe = Value(Tab_PosDetail, "L_Det_Hoehe");
  L_Det_Staerke = Value(Tab_PosDetail, "L_Det_Staerke");
  L_Det_Preis = Value(Tab_PosDetail, "L_Det_Preis");
  L_Det_Menge = Value(Tab_PosDetail, "L_Det_Menge");
  L_Det_Einheit = Value(Tab_PosDetail, "L_Det_Einheit");
  L_Det_Rabatt1 = Value(Tab_PosDetail, "L_Det_Rabatt1");
  L_Det_Rabatt2 = Value(Tab_PosDetail, "L_Det_Rabatt2");
  L_Det_Netto = Value(Tab_PosDetail, "L_Det_Netto");
  auto* d1 = new QFormLayout;
  d1->addRow(QStringLiteral("Bezeichnung :"), L_Det_Bez);
  d1->addRow(QStringLiteral("Textzeilen :"), L_Det_Texte);
  auto* d2 = new QFormLayout;
  d2->addRow(QStringLiteral("Breite :"), L_Det_Breite);
  d2->addRow(QStringLiteral("Höhe :"), L_Det_Hoehe);
  d2->addRow(QStringLiteral("Stärke :"), L_Det_Staerke);
  auto* d3 = new QFormLayout;
  d3->addRow(QStringLiteral("Brutto-Einzelpreis :"), L_Det_Preis);
  d3->addRow(QStringLiteral("Menge :"), L_Det_Menge);
  d3->addRow(QStringLiteral("Einheit :"), L_Det_Einheit);
  auto* d4 = new QFormLayout;
  d4->addRow(QStringLiteral("Rabatt 1 :"), L_Det_Rabatt1);
  d4->addRow(QStringLiteral("Rabatt 2 :"), L_Det_Rabatt2);
  d4->addRow(QStringLiteral("Netto-Einkaufspreis :"), L_Det_Netto);
  Button_Legende = Button(Tab_PosDetail, "Button_Legende", QStringLiteral("Legende"));
  auto* details = new QHBoxLayout;
  details->addLayout(d1, 2);
  auto* cutBox = new QGroupBox(QStringLiteral("Zuschnitt :"), Tab_PosDetail);
  cutBox->setLayout(d2);
  details->addWidget(cutBox, 1);
  details->addLayout(d3, 1);
  details->addLayout(d4, 1);
  auto* legendRow = new QHBoxLayout;
  legendRow->addStretch();
  legendRow->addWidget(Button_Legende);
  auto* detailLayout = new QVBoxLayout(Tab_PosDetail);
  detailLayout->addWidget(ListView_PosDetails, 1);
  detailLayout->addLayout(legendRow);
  detailLayout->addLayout(details);
  Karteikasten->addWidget(Tab_PosDetail);
  PopupMenu1 = new QMenu(this);
  Menu_Delete = PopupMenu1->addAction(QStringLiteral("Löschen"));
  Menu_Alternative = PopupMenu1->addAction(QStringLiteral("Alternative Position akzeptieren"));
  PopupMenu1->addSeparator();
  Menu_Legend = PopupMenu1->addAction(QStringLiteral("Legende"));
  connect(ListView_PosDetails, &QTreeWidget::itemSelectionChanged, this,
          &TForm_UGL_MainGUI::PositionDetailSelected);
  connect(ListView_PosDetails, &QWidget::customContextMenuRequested, this,
          &TForm_UGL_MainGUI::PopupMenuShow);
  connect(Button_Legende, &QPushButton::clicked, this, &TForm_UGL_MainGUI::ShowLegend);
  connect(Menu_Legend, &QAction::triggered, this, &TForm_UGL_MainGUI::ShowLegend);
  // Repaints without refilling, which keeps the selection in place, so the same entry can be
  // toggled back at once.
  connect(Menu_Delete, &QAction::triggered, this, [this] {
    if (TPOS* p = SelectedPosition(ListView_PosDetails)) ToggleDeleted(*p);
    PaintPositions(ListView_PosDetails);
  });
  connect(Menu_Alternative, &QAction::triggered, this, [this] {
    // Accepting may change the positions, so the list is filled anew. That loses the selection;
    // the same row is made current again, which also refreshes the detail fields. A row past the
    // end gives a null item and selects nothing.
    const int row = ListView_PosDetails->indexOfTopLevelItem(ListView_PosDetails->currentItem());
    if (AcceptAlternative(run_->CurrentDocument.Positionen, row)) {
      FillPositions(ListView_PosDetails);
      ListView_PosDetails->setCurrentItem(ListView_PosDetails->topLevelItem(row));
    }
  });
}

void TForm_UGL_MainGUI::BuildSendAndEndPages() {
  Tab_Versenden = new QWidget(Karteikasten);
  Tab_Versenden->setObjectName(QStringLiteral("Tab_Versenden"));
  auto* sendText = new QLabel(QStringLiteral("Sie haben nun die Daten für die Bestellung "
                                             "vollständig eingegeben. Was für eine Anfrage / "
                                             "Auftrag soll versendet werden?"),
                              Tab_Versenden);
  sendText->setWordWrap(true);
  SpeedButton_Anfrage = Button(Tab_Versenden, "SpeedButton4", QStringLiteral("Preisanfrage"));
  SpeedButton_Bestellung = Button(Tab_Versenden, "SpeedButton5", QStringLiteral("Bestellung"));
  SpeedButton_Abruf = Button(Tab_Versenden, "SpeedButton6", QStringLiteral("Abrufauftrag"));
  auto* ftp = new QGroupBox(QStringLiteral("  FTP - Schnittstelle  "), Tab_Versenden);
  Button_FtpSettings2 = Button(ftp, "Button_FTP_Aendern2", QStringLiteral("Einstellungen"));
  Button_FtpSettings2->setEnabled(static_cast<bool>(s_.EditFtpSettings));
  auto* ftpLayout = new QHBoxLayout(ftp);
  ftpLayout->addWidget(Button_FtpSettings2);
  ftpLayout->addStretch();
  auto* sendLayout = new QVBoxLayout(Tab_Versenden);
  sendLayout->addWidget(sendText);
  for (QPushButton* b : {SpeedButton_Anfrage, SpeedButton_Bestellung, SpeedButton_Abruf}) {
    b->setMinimumHeight(36);
    sendLayout->addWidget(b);
  }
  sendLayout->addWidget(ftp);
  sendLayout->addStretch();
  Karteikasten->addWidget(Tab_Versenden);
  const struct {
    QPushButton* button;
    const char* kind;
  } sends[] = {
      {SpeedButton_Anfrage, "AN"}, {SpeedButton_Bestellung, "BE"}, {SpeedButton_Abruf, "TB"}};
  for (const auto& s : sends) {
    const QString kind = QLatin1String(s.kind);
    // SendKind must be set before Next(), because ShowSendPage has cleared it. kind is captured by
    // value, as the sends table ends with this method.
    connect(s.button, &QPushButton::clicked, this, [this, kind] {
      run_->SendKind = kind;
      run_->Next();
    });
  }
  connect(Button_FtpSettings2, &QPushButton::clicked, this, [this] { EditSettings(); });

  Tab_Ende = new QWidget(Karteikasten);
  Tab_Ende->setObjectName(QStringLiteral("Tab_Ende"));
  L_Ende = new QLabel(QStringLiteral("Die Bearbeitung der Bestell-Liste ist nun abgeschlossen. Was "
                                     "wollen sie als nächstes tun?"),
                      Tab_Ende);
  L_Ende->setWordWrap(true);
  SpeedButton2 = Button(Tab_Ende, "SpeedButton2", QStringLiteral("Ein-/Ausgangsverzeichnis"));
  SpeedButton1 = Button(Tab_Ende, "SpeedButton1", QStringLiteral("andere Gruppe auswählen"));
  SpeedButton3 = Button(Tab_Ende, "SpeedButton3", QStringLiteral("Programm Beenden"));
  auto* endLayout = new QVBoxLayout(Tab_Ende);
  endLayout->addWidget(L_Ende);
  for (QPushButton* b : {SpeedButton2, SpeedButton1, SpeedButton3}) {
    b->setMinimumHeight(36);
    endLayout->addWidget(b);
  }
  endLayout->addStretch();
  Karteikasten->addWidget(Tab_Ende);
  using E = TUGLExchange::TEndChoice;
  // Same pattern as the send buttons: store the choice, then go on. ShowEndPage has reset
  // EndChoice to None beforehand.
  const struct {
    QPushButton* button;
    E choice;
  } ends[] = {{SpeedButton2, E::Boxes}, {SpeedButton1, E::OtherGroup}, {SpeedButton3, E::Quit}};
  for (const auto& e : ends) {
    const E choice = e.choice;
    connect(e.button, &QPushButton::clicked, this, [this, choice] {
      run_->EndChoice = choice;
      run_->Next();
    });
  }
}

// ---------------------------------------------------------------- pages

TUGLPage TForm_UGL_MainGUI::Page() const {
  // A current widget not named here counts as the box page, as does an empty stack.
  QWidget* w = Karteikasten->currentWidget();
  if (w == Tab_Kopfdaten2) return TUGLPage::HeadData;
  if (w == Tab_PosText) return TUGLPage::PositionTexts;
  if (w == Tab_PosDetail) return TUGLPage::PositionDetails;
  if (w == Tab_Versenden) return TUGLPage::Send;
  if (w == Tab_Ende) return TUGLPage::End;
  return TUGLPage::Boxes;
}

void TForm_UGL_MainGUI::ShowPage(QWidget* page) {
  // The toolbar acts on the boxes, so it is visible on that page alone. Page changes go through
  // this method to keep it so.
  Toolbar->setVisible(page == Tab_EinAusgang);
  Karteikasten->setCurrentWidget(page);
}

// Changes the text but not whether the label is visible; the Show methods decide that. The price
// button goes away with a new total.
void TForm_UGL_MainGUI::ShowTotal(const QString& text) {
  Label_Gesamtpreis->setText(text);
  Button_setPreiseToDB->hide();
}

void TForm_UGL_MainGUI::GroupChanged() {
  const QString box = run_->CurrentGroup.GetBoxPath();
  SetValue(Label_Datapfad, box);
  L_Gruppe->setText(run_->GroupLine());
}

void TForm_UGL_MainGUI::EndModule() {
  // Starts the delay instead of closing, so a handler of run_ that asked for the end can return
  // before the window closes.
  Timer_Beenden->start();
}

bool TForm_UGL_MainGUI::OutBoxOpen() const {
  return Bar_EinAusgang->currentIndex() == 1;
}

int TForm_UGL_MainGUI::SelectedBoxEntry(bool inBox) const {
  const QTreeWidget* list = inBox ? InBoxList : OutBoxList;
  // Returns -1 without a selection. The row number doubles as the index into the file list, which
  // holds because FillBoxLists adds rows in file order and sorting is not switched on.
  const QList<QTreeWidgetItem*> items = list->selectedItems();
  return items.isEmpty() ? -1 : list->indexOfTopLevelItem(items.first());
}

// Fetching needs a usable FTP access, sending also the open out box: with FTP usable and the in
// box open, "Abrufen" is on and "Senden" off.
void TForm_UGL_MainGUI::SetFtpButtons() {
  const bool ftp = run_->FtpUsable();
  Action_Fetch->setEnabled(ftp);
  Action_Send->setEnabled(ftp && OutBoxOpen());
}

void TForm_UGL_MainGUI::ShowBoxes() {
  // Puts the shared controls back into the state of this page, since other pages leave them shown,
  // hidden or disabled.
  Label_Gesamtpreis->hide();
  Button_Next->setEnabled(true);
  Button_Prev->setEnabled(true);
  Button_setPreiseToDB->hide();
  SetFtpButtons();
  SetValue(Label_Datapfad, run_->CurrentGroup.GetBoxPath());
  // Blanked before the refresh, because a selection made during it would fill these fields and
  // must not be wiped afterwards.
  for (QLabel* l : {L_Auftragsnummer, L_Vorgangsnummer, L_Auftragsart, L_Erstellt}) SetValue(l, {});
  List_Details_Eingang->clear();
  List_Details_Ausgang->clear();
  run_->RefreshBoxes();
  ShowPage(Tab_EinAusgang);
}

void TForm_UGL_MainGUI::FillBoxLists() {
  for (QTreeWidget* list : {InBoxList, OutBoxList}) {
    // clear() would otherwise raise selection signals, and SelectBoxEntry would look up entries
    // while the rows are half built.
    const QSignalBlocker block(list);
    list->clear();
    const TUGLFileList& files = list == InBoxList ? run_->Boxes.InBox : run_->Boxes.OutBox;
    for (int i = 0; i < files.Count(); ++i) {
      const FileData_set& f = *files.Items(i);
      auto* item = new QTreeWidgetItem(list);
      item->setText(0, libframe::DateText(f.Datum));
      // Pads to three digits: 7 becomes 007, while 1234 stays 1234.
      item->setText(1, QStringLiteral("%1").arg(f.LaufNr, 3, 10, QLatin1Char('0')));
      item->setText(2, f.Art);
      if (list == OutBoxList && f.Uebertragen)
        item->setIcon(3, style()->standardIcon(QStyle::SP_DialogApplyButton));
    }
    list->clearSelection();
  }
  // Called by hand, as the blocked signals could not trigger it. The detail labels are not touched
  // here.
  PaintBoxRows();
}

// Both selections write to the same detail labels, and the later one wins. With the out box
// handled first, the in box entry is the one shown; if the in box is empty, the out box entry
// stays.
void TForm_UGL_MainGUI::SelectFirstBoxEntries() {
  for (QTreeWidget* list : {OutBoxList, InBoxList})
    if (list->isEnabled() && list->topLevelItemCount() > 0)
      list->setCurrentItem(list->topLevelItem(0));
}

void TForm_UGL_MainGUI::SelectBoxEntry(bool inBox) {
  for (QLabel* l : {L_Auftragsnummer, L_Vorgangsnummer, L_Auftragsart, L_Erstellt}) SetValue(l, {});
  List_Details_Eingang->clear();
  List_Details_Ausgang->clear();
  const int index = SelectedBoxEntry(inBox);
  // Index -1 for no selection goes through as it is and relies on Items answering null; the fields
  // then stay empty.
  if (const FileData_set* e = (inBox ? run_->Boxes.InBox : run_->Boxes.OutBox).Items(index)) {
    SetValue(L_Auftragsart, e->Art);
    SetValue(L_Auftragsnummer, e->AnfrageNr);
    SetValue(L_Erstellt, libframe::DateText(e->Datum));
    SetValue(L_Vorgangsnummer, e->VorgangsNr);
    const TRelatedFiles related = RelatedFiles(run_->Boxes, inBox, index);
    List_Details_Eingang->addItems(related.InBox);
    List_Details_Ausgang->addItems(related.OutBox);
  }
  PaintBoxRows();
}

void TForm_UGL_MainGUI::PaintBoxRows() {
  // The order of the selected entry of the list in use is marked in both lists.
  QString order;
  const bool in = run_->InBoxActive;
  if (const FileData_set* e =
          (in ? run_->Boxes.InBox : run_->Boxes.OutBox).Items(SelectedBoxEntry(in)))
    order = e->AnfrageNr;
  for (QTreeWidget* list : {InBoxList, OutBoxList}) {
    const TUGLFileList& files = list == InBoxList ? run_->Boxes.InBox : run_->Boxes.OutBox;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      const FileData_set* f = files.Items(i);
      // An empty order marks nothing; otherwise entries without a number would match one another.
      // With an entry of order "4711" selected, the rows carrying 4711 are marked in both lists,
      // and the rest get the plain colour back.
      const bool marked = f && !order.isEmpty() && f->AnfrageNr == order;
      for (int c = 0; c < list->columnCount(); ++c)
        list->topLevelItem(i)->setBackground(c, marked ? kMarked : kBoxBackground);
    }
  }
}

void TForm_UGL_MainGUI::OpenBoxFolder() {
  const QString box = run_->CurrentGroup.GetBoxPath();
  // The base folder is ensured first, then the box folder; a false from ForceFolder leads to a
  // message for either. Without a box path nothing is created.
  if (box.isEmpty() || !libframe::ForceFolder(s_.Run.UGLFolder)) {
    libframe::ShowInfo(QStringLiteral("Die Pfadangabe ist nicht korrekt."), 0);
    return;
  }
  if (!libframe::ForceFolder(box)) {
    s_.Run.Ask.Error(QStringLiteral("Der Pfad konnte nicht erstellt werden."));
    return;
  }
  desktop::OpenDocument(box, CurrentMessageService());
}

void TForm_UGL_MainGUI::EditSettings() {
  if (!s_.EditFtpSettings) return;
  s_.EditFtpSettings(this, run_->CurrentGroup.GroupName);
  // Reads the settings back whatever the dialog's outcome, so FtpUsable answers by the stored
  // values. The buttons are updated on the box page alone, and ShowBoxes does it when returning
  // there.
  run_->CurrentGroup.LoadSettings(s_.Run.Ask.Info);
  if (Page() == TUGLPage::Boxes) SetFtpButtons();
}

void TForm_UGL_MainGUI::ShowHeadData(bool editable) {
  Label_Gesamtpreis->hide();
  Button_Next->setEnabled(true);
  Button_Prev->setEnabled(false);
  Button_setPreiseToDB->hide();
  const TUGL3& doc = run_->CurrentDocument;
  const TDataBox& group = run_->CurrentGroup;
  L_Art->setText(HeadKindLabel(doc.Kopf.Auftragsart));
  SetValue(L_AnfrageNr, doc.Kopf.AnfrageNr);
  SetValue(L_KundenNr, group.UGL_KundenNr);
  SetValue(L_Sachbearbeiter, doc.Kopf.Sachbearbeiter);
  SetValue(L_VorgangsNr, doc.Kopf.VorgangsNr);
  SetValue(L_LieferantenNr, group.UGL_LiefNr);
  Edit_Kundenauftragstext->setText(doc.Kopf.Kundenauftragstext.left(50));
  const QDate today = s_.Run.Today();
  // The box is enabled before it is ticked, because the toggled handler reads isEnabled().
  Check_Lieferdatum->setEnabled(editable);
  Check_Lieferdatum->setChecked(DeliveryDateTicked(doc.Kopf.LieferDatum));
  Date_Lieferdatum->setDate(DeliveryDateShown(doc.Kopf.LieferDatum, today));
  // Set again by hand: toggled is not sent when the tick stays as it was, but editable may have
  // changed.
  Date_Lieferdatum->setEnabled(editable && Check_Lieferdatum->isChecked());
  // A document without an address shows empty fields instead of the previous ones.
  const ADR_set a = doc.Adresse.value_or(ADR_set());
  SetValue(L_Name1, a.Name1);
  SetValue(L_Name2, a.Name2);
  SetValue(L_Name3, a.Name3);
  // Trimming removes the blank when one part is missing: an empty PLZ and "Ulm" give "Ulm", not "
  // Ulm".
  SetValue(L_PlzOrt, (a.PLZ + u' ' + a.Ort).trimmed());
  SetValue(L_Strasse, a.Strasse);
  const QString lines[] = {doc.Ende.Zeile1, doc.Ende.Zeile2, doc.Ende.Zeile3, doc.Ende.Zeile4};
  for (int i = 0; i < 4; ++i) {
    Edit_Zusatz[i]->setText(lines[i].left(40));
    Edit_Zusatz[i]->setEnabled(editable);
  }
  Edit_Kundenauftragstext->setEnabled(editable);
  ShowPage(Tab_Kopfdaten2);
}

// Writes the page back into the document. It also replaces customer number, supplier number,
// version and currency with values of the group or fixed ones, whatever the document carried
// before. There is no failing path, so the result is true in every case.
bool TForm_UGL_MainGUI::StoreHeadData() {
  TUGL3& doc = run_->CurrentDocument;
  const TDataBox& group = run_->CurrentGroup;
  doc.Kopf.Kundenauftragstext = Edit_Kundenauftragstext->text().left(50);
  // Cut to ten characters: a number of twelve loses its last two.
  doc.Kopf.KundenNr = group.UGL_KundenNr.left(10);
  doc.Kopf.LieferantenNr = group.UGL_LiefNr.left(10);
  doc.Kopf.Version = QStringLiteral("02.00");
  // An unticked box still passes the date field's value; DeliveryDateToStore gets the tick as well
  // and decides what is stored.
  doc.Kopf.LieferDatum =
      DeliveryDateToStore(Check_Lieferdatum->isChecked(), Date_Lieferdatum->date(), s_.Run.Now());
  doc.Kopf.Waehrung = QStringLiteral("EUR");
  doc.Ende.Zeile1 = Edit_Zusatz[0]->text().left(40);
  doc.Ende.Zeile2 = Edit_Zusatz[1]->text().left(40);
  doc.Ende.Zeile3 = Edit_Zusatz[2]->text().left(40);
  doc.Ende.Zeile4 = Edit_Zusatz[3]->text().left(40);
  return true;
}

// Row i stands for position i, and SelectedPosition, PaintPositions and the menu handlers depend
// on it. Refilling drops the selection without a signal, so callers have to refresh the fields
// that depend on it themselves.
void TForm_UGL_MainGUI::FillPositions(QTreeWidget* list) {
  const QSignalBlocker block(list);
  list->clear();
  const TPosList& positions = run_->CurrentDocument.Positionen;
  for (int i = 0; i < positions.Count(); ++i) {
    const POA_set& p = positions.Items(i)->POA;
    auto* item = new QTreeWidgetItem(list);
    const QString values[] = {p.PosNr,
                              p.PosNr2,
                              p.ArtikelNr,
                              Quantity(p.Menge),
                              p.Text1,
                              p.Text2,
                              libframe::FormatWithDecimals(2, p.Preis),
                              PriceUnitText(p.PE),
                              libframe::FormatWithDecimals(2, p.Gesamtpreis)};
    for (int c = 0; c < 9; ++c) item->setText(c, values[c]);
    // Quantity, price, price unit and net value line up on the right, like figures in a column.
    for (int c : {3, 6, 7, 8}) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  }
  PaintPositions(list);
  FitColumns(list);
}

void TForm_UGL_MainGUI::PaintPositions(QTreeWidget* list) {
  const TPosList& positions = run_->CurrentDocument.Positionen;
  // Stops at the shorter of list and document, so a mismatch cannot read past either.
  for (int i = 0; i < list->topLevelItemCount() && i < positions.Count(); ++i) {
    const POA_set& p = positions.Items(i)->POA;
    QColor back = Qt::white;
    // The order of the tests is a ranking: a position with this article text keeps kNotDeliverable
    // even when its status is "L" or "A". Other statuses stay white.
    if (p.ArtikelNr == u"NICHT LIEFERBAR")
      back = kNotDeliverable;
    else if (p.PosStatus == u"A")
      back = kAlternative;
    else if (p.PosStatus == u"L")
      back = Qt::red;
    for (int c = 0; c < list->columnCount(); ++c) {
      list->topLevelItem(i)->setBackground(c, back);
      // Black text is set along with the background, as the fixed colours would clash with the
      // light text of a dark theme.
      list->topLevelItem(i)->setForeground(c, Qt::black);
    }
  }
}

// Uses the wider of contents and heading plus 15 pixels: contents of 60 and a heading of 80 give
// 95.
void TForm_UGL_MainGUI::FitColumns(QTreeWidget* list) {
  for (int c = 0; c < list->columnCount(); ++c) {
    list->resizeColumnToContents(c);
    const int header = list->header()->fontMetrics().horizontalAdvance(list->headerItem()->text(c));
    list->setColumnWidth(c, std::max(list->columnWidth(c), header) + 15);
  }
}

// Hands out a pointer into the current document, so edits through it take effect at once. Use it
// right away and do not keep it: accepting an alternative or loading another document may
// invalidate it.
TPOS* TForm_UGL_MainGUI::SelectedPosition(QTreeWidget* list) {
  const QList<QTreeWidgetItem*> items = list->selectedItems();
  if (items.isEmpty()) return nullptr;
  return run_->CurrentDocument.Positionen.Items(list->indexOfTopLevelItem(items.first()));
}

void TForm_UGL_MainGUI::ShowPositionTexts() {
  Label_Gesamtpreis->show();
  Button_setPreiseToDB->hide();
  Button_Next->setEnabled(true);
  Button_Prev->setEnabled(true);
  // clear() sends textChanged. Without the flag the edit handlers would write empty texts into the
  // position still selected in the list.
  filling_ = true;
  for (QLineEdit* e :
       {Edit_Txt[0], Edit_Txt[1], Edit_Txt[2], Edit_Size[0], Edit_Size[1], Edit_Size[2]}) {
    e->clear();
    e->setEnabled(false);
  }
  filling_ = false;
  SetValue(L_Text_Preis, QStringLiteral("0,00 €"));
  SetValue(L_Text_Netto, QStringLiteral("0,00 €"));
  SetValue(L_Text_Menge, QStringLiteral("0,000"));
  SetValue(L_Text_Einheit, {});
  ShowPage(Tab_PosText);
  FillPositions(ListView_PosText);
}

void TForm_UGL_MainGUI::PositionTextSelected() {
  // The flag spans the whole method, because filling the fields with the new position's texts must
  // not count as typing.
  filling_ = true;
  const TPOS* p = SelectedPosition(ListView_PosText);
  QLineEdit* edits[] = {Edit_Txt[0],  Edit_Txt[1],  Edit_Txt[2],
                        Edit_Size[0], Edit_Size[1], Edit_Size[2]};
  for (QLineEdit* e : edits) {
    e->setEnabled(p != nullptr);
    e->clear();
  }
  if (p) {
    // POT and POZ are optional parts; without them the fields stay empty but can be filled in, and
    // the edit handlers pass the input on.
    if (p->POT) {
      Edit_Txt[0]->setText(p->POT->Text1);
      Edit_Txt[1]->setText(p->POT->Text2);
      Edit_Txt[2]->setText(p->POT->Text3);
    }
    if (p->POZ) {
      Edit_Size[0]->setText(QString::number(p->POZ->Breite));
      Edit_Size[1]->setText(QString::number(p->POZ->Hoehe));
      Edit_Size[2]->setText(QString::number(p->POZ->Staerke));
    }
    SetValue(L_Text_Preis, Money(p->POA.Preis));
    SetValue(L_Text_Menge, Quantity(p->POA.Menge));
    SetValue(L_Text_Einheit, PriceUnitText(p->POA.PE));
    SetValue(L_Text_Netto, Money(p->POA.Gesamtpreis));
  } else {
    SetValue(L_Text_Preis, QStringLiteral("0,00 €"));
    SetValue(L_Text_Menge, QStringLiteral("0,000"));
    SetValue(L_Text_Einheit, {});
    SetValue(L_Text_Netto, QStringLiteral("0,00 €"));
  }
  filling_ = false;
}

void TForm_UGL_MainGUI::PositionTextEdited(int line) {
  // A change goes straight into the selected position, with no separate saving step. The list row
  // is not refilled by it.
  if (filling_) return;
  if (TPOS* p = SelectedPosition(ListView_PosText))
    SetPositionText(*p, line, Edit_Txt[line]->text());
}

void TForm_UGL_MainGUI::PositionSizeEdited(int which) {
  if (filling_) return;
  if (TPOS* p = SelectedPosition(ListView_PosText))
    SetPositionSize(*p, which, Edit_Size[which]->text());
}

void TForm_UGL_MainGUI::ShowPositionDetails() {
  Label_Gesamtpreis->show();
  Button_Next->setEnabled(true);
  Button_Prev->setEnabled(true);
  Button_setPreiseToDB->show();
  // Prices can be taken over from a document of kind "PA" alone; for others the button is visible
  // but disabled.
  Button_setPreiseToDB->setEnabled(run_->CurrentDocument.Kopf.Auftragsart == u"PA");
  ShowPage(Tab_PosDetail);
  FillPositions(ListView_PosDetails);
  // FillPositions blocks the selection signal, so the fields are reset by an explicit call.
  PositionDetailSelected();
}

void TForm_UGL_MainGUI::PositionDetailSelected() {
  const TPOS* p = SelectedPosition(ListView_PosDetails);
  if (!p) {
    for (QLabel* l : {L_Det_Bez, L_Det_Texte}) SetValue(l, {});
    // Set one by one, as the tooltip carries the unit and the label does not; SetValue would give
    // both the same text.
    for (QLabel* l : {L_Det_Breite, L_Det_Hoehe, L_Det_Staerke}) {
      l->setText(QStringLiteral("0"));
      l->setToolTip(QStringLiteral("0 mm"));
    }
    SetValue(L_Det_Preis, QStringLiteral("0,00 €"));
    SetValue(L_Det_Menge, QStringLiteral("0,000"));
    SetValue(L_Det_Einheit, QStringLiteral("0"));
    SetValue(L_Det_Rabatt1, QStringLiteral("0 %"));
    SetValue(L_Det_Rabatt2, QStringLiteral("0 %"));
    SetValue(L_Det_Netto, QStringLiteral("0,00 €"));
    return;
  }
  // Trimming drops the line break when one text is empty, here and in the text lines below. A gap
  // between two filled lines remains.
  SetValue(L_Det_Bez, (p->POA.Text1 + u'\n' + p->POA.Text2).trimmed());
  SetValue(L_Det_Texte,
           p->POT ? (p->POT->Text1 + u'\n' + p->POT->Text2 + u'\n' + p->POT->Text3).trimmed()
                  : QString());
  const int sizes[] = {p->POZ ? p->POZ->Breite : 0, p->POZ ? p->POZ->Hoehe : 0,
                       p->POZ ? p->POZ->Staerke : 0};
  QLabel* sizeLabels[] = {L_Det_Breite, L_Det_Hoehe, L_Det_Staerke};
  for (int i = 0; i < 3; ++i) {
    sizeLabels[i]->setText(QString::number(sizes[i]));
    sizeLabels[i]->setToolTip(QString::number(sizes[i]) + QStringLiteral(" mm"));
  }
  SetValue(L_Det_Preis, Money(p->POA.Preis));
  SetValue(L_Det_Menge, Quantity(p->POA.Menge));
  SetValue(L_Det_Einheit, PriceUnitText(p->POA.PE));
  SetValue(L_Det_Rabatt1, libframe::FormatWithDecimals(2, p->POA.Rabatt1) + QStringLiteral(" %"));
  SetValue(L_Det_Rabatt2, libframe::FormatWithDecimals(2, p->POA.Rabatt2) + QStringLiteral(" %"));
  SetValue(L_Det_Netto, Money(p->POA.Gesamtpreis));
}

void TForm_UGL_MainGUI::PopupMenuShow(const QPoint& at) {
  const bool offer = run_->CurrentDocument.Kopf.Auftragsart == u"PA";
  const TPOS* p = SelectedPosition(ListView_PosDetails);
  // Starts from the disabled state, because the menu still carries caption and states of its last
  // use.
  Menu_Delete->setText(QStringLiteral("Löschen"));
  Menu_Delete->setEnabled(false);
  Menu_Alternative->setEnabled(false);
  if (offer && p) {
    // An alternative can be accepted but not deleted, other positions the reverse; for status "L"
    // the same entry toggles back and is therefore called "Bestellen". Documents of another kind
    // than "PA" leave the legend alone usable.
    Menu_Alternative->setEnabled(p->POA.PosStatus == u"A");
    Menu_Delete->setEnabled(p->POA.PosStatus != u"A");
    if (p->POA.PosStatus == u"L") Menu_Delete->setText(QStringLiteral("Bestellen"));
  }
  // The position arrives relative to the viewport, so it is mapped from there and not from the
  // list, whose header would shift the menu. popup() returns without waiting.
  PopupMenu1->popup(ListView_PosDetails->viewport()->mapToGlobal(at));
}

void TForm_UGL_MainGUI::ShowLegend() {
  TForm_Legende_GUI legend;
  legend.exec();
}

void TForm_UGL_MainGUI::ShowSendPage(bool enquiry, bool callOff, bool order) {
  Label_Gesamtpreis->hide();
  Button_setPreiseToDB->hide();
  Toolbar->hide();
  // "Weiter" and "Zurück" are off, so the way on leads through one of the three send buttons,
  // which set SendKind. The old value is cleared to keep an earlier choice from being used again.
  Button_Next->setEnabled(false);
  Button_Prev->setEnabled(false);
  run_->SendKind.clear();
  SpeedButton_Anfrage->setEnabled(enquiry);
  SpeedButton_Abruf->setEnabled(callOff);
  SpeedButton_Bestellung->setEnabled(order);
  ShowPage(Tab_Versenden);
}

void TForm_UGL_MainGUI::ShowEndPage() {
  Button_setPreiseToDB->hide();
  Label_Gesamtpreis->hide();
  Button_Next->setEnabled(false);
  Button_Prev->setEnabled(false);
  // The button does the same in both cases, passing OtherGroup; the caption tells what comes next.
  SpeedButton1->setText(run_->OrdersPending() ? QStringLiteral("Nächste Bestell-Liste bearbeiten")
                                              : QStringLiteral("andere Gruppe auswählen"));
  run_->EndChoice = TUGLExchange::TEndChoice::None;
  ShowPage(Tab_Ende);
}

// ---------------------------------------------------------------- state and closing

void TForm_UGL_MainGUI::SaveState() {
  // Without a state file nothing is remembered; RestoreState returns early for the same reason.
  if (s_.StateFile.isEmpty()) return;
  IniFile ini(s_.StateFile);
  ini.WriteInteger(kStateSection, QStringLiteral("Left"), x());
  ini.WriteInteger(kStateSection, QStringLiteral("Top"), y());
  ini.WriteInteger(kStateSection, QStringLiteral("Width"), width());
  ini.WriteInteger(kStateSection, QStringLiteral("Height"), height());
  ini.WriteBool(kStateSection, QStringLiteral("Maximized"), isMaximized());
  // Keys are built from the list's object name and the column number, such as
  // ListView_PosText.Columns.3.Width. Renaming a list or moving columns cuts the link to stored
  // widths.
  for (QTreeWidget* list : {ListView_PosDetails, ListView_PosText})
    for (int c = 0; c < list->columnCount(); ++c)
      ini.WriteInteger(kStateSection,
                       list->objectName() + QStringLiteral(".Columns.%1.Width").arg(c),
                       list->columnWidth(c));
  ini.Save();
}

void TForm_UGL_MainGUI::RestoreState() {
  if (s_.StateFile.isEmpty() || !QFileInfo::exists(s_.StateFile)) return;
  IniFile ini(s_.StateFile);
  const int w = ini.ReadInteger(kStateSection, QStringLiteral("Width"), 0);
  const int h = ini.ReadInteger(kStateSection, QStringLiteral("Height"), 0);
  // 0 is the default for a missing entry, so the built-in size stays unless both values are there.
  // The minimum size set in the constructor still applies.
  if (w > 0 && h > 0) resize(w, h);
  for (QTreeWidget* list : {ListView_PosDetails, ListView_PosText})
    for (int c = 0; c < list->columnCount(); ++c) {
      const int width = ini.ReadInteger(
          kStateSection, list->objectName() + QStringLiteral(".Columns.%1.Width").arg(c), 0);
      if (width > 0) list->setColumnWidth(c, width);
    }
}

void TForm_UGL_MainGUI::closeEvent(QCloseEvent* event) {
  // A refusal keeps the window open; neither the counter nor the sizes are written here then.
  if (!run_->CanClose()) {
    event->ignore();
    return;
  }
  run_->SaveDailyCounter();
  // Keeps a pending EndModule from calling close() a second time on a window that is already
  // closing.
  Timer_Beenden->stop();
  SaveState();
  event->accept();
}

}  // namespace wholesale
