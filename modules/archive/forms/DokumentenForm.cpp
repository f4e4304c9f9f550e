/*
 * Runs the window of the document register: a tree of records, editors for the chosen one, and the
 * steps to create, change, delete, open and mail its document. A click moves the DOC view to the
 * node's record and copies it into the editors; saving goes back through ReadEditors, CheckSave
 * and Post. Tree, editors and handlers share that one view, so the tree is disabled while a record
 * is in edit. The flags editing_, newDocument_, fileMadeByStart_ and acceptFiles_ tell how far an
 * entry has come. SetAccountFilter belongs before Start, which loads the first tree.
 */
#include "archive/forms/DokumentenForm.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "BTRVTables.h"
#include "DesktopFiles.h"
#include "FileIcon.h"
#include "IniFile.h"
#include "MessageService.h"
#include "UserRegistry.h"
#include "archive/core/DocumentData.h"
#include "archive/core/DocumentLetter.h"
#include "archive/forms/WaitWindow.h"

namespace archive {
namespace {

// Data roles of a document node: its position in the register and its stored file name. The root
// and the groups carry no position, and that is how the handlers tell a document from the rest.
constexpr int kPositionRole = Qt::UserRole + 1;
constexpr int kFileRole = Qt::UserRole + 3;

// The editors and the record fields they show.
const std::pair<const char*, const char*> kInfoEditors[] = {
    {"betr1", "Betreff 1"}, {"Kommnr", "Projekt"}, {"konto", "Konto"},        {"key", "Key"},
    {"betr2", "Betreff 2"}, {"Textname", "Datei"}, {"Kategorie", "Kategorie"}};
const std::pair<const char*, const char*> kWordEditors[] = {
    {"Name1", "Anrede"},        {"Name2", "Name"},         {"Name3", "Zeile 3"},
    {"Name4", "Zeile 4"},       {"Strasse", "Straße"},     {"Ort", "Ort"},
    {"kopfzeile", "Kopfzeile"}, {"fusszeile", "Fußzeile"}, {"standardtext", "Standardtext"},
    {"anrede", "Briefanrede"}};

// RestorePosition reads this section and StorePosition writes it; under another name the kept
// positions would no longer be found.
const QString kPositionSection = QStringLiteral("TDokumentenverwaltung");

// The letter's forms and their choosers.
const std::pair<const char*, const char*> kFormChoosers[] = {
    {"kopfzeile", "SpeedButton2"}, {"fusszeile", "SpeedButton3"}, {"standardtext", "SpeedButton4"}};

// The local files of a drag; empty when it carries none.
QStringList LocalFiles(const QMimeData* mime) {
  // A drag can also carry addresses that are no files, such as a web link. Those are skipped, so a
  // drag of nothing else comes back empty and DragEvent refuses it.
  QStringList files;
  if (mime == nullptr) return files;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  return files;
}

// The register's tree: a node is marked when it is first drawn, so that a large register loads
// without a look at every file.
class TDocTreeWidget : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;
  std::function<void(QTreeWidgetItem*)> customDraw;

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
    // The hook runs before the base class paints, so an icon it sets already shows in the same
    // pass.
    if (customDraw)
      if (QTreeWidgetItem* item = itemFromIndex(index)) customDraw(item);
    QTreeWidget::drawRow(painter, option, index);
  }
};

}  // namespace

// Returns the chosen path, or an empty string when the dialog is cancelled. With mustExist off, a
// name not yet on disk is accepted too, which a new document needs.
QString ChooseFileByDialog(QWidget* parent, const TFileChoice& choice) {
  QFileDialog dialog(parent, choice.title, choice.folder);
  // Qt's own dialog: its filters match without regard to case, as the forms' names are written.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(choice.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setNameFilters(choice.filters);
  if (choice.selected >= 0 && choice.selected < choice.filters.size())
    dialog.selectNameFilter(choice.filters[choice.selected]);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

// Builds all widgets and ends in the browsing state with an empty tree; loading is left to Start.
// The services decide here which file buttons can be used, so they must be complete when handed
// in.
TDokumentenverwaltung::TDokumentenverwaltung(QWidget* parent, TDocumentData& data,
                                             TDokumentenServices services)
    : QDialog(parent), data_(data), services_(std::move(services)) {
  setObjectName(QStringLiteral("Dokumentenverwaltung"));
  setWindowTitle(QStringLiteral("Dokumentenverwaltung"));
  setMinimumSize(793, 487);
  auto* layout = new QVBoxLayout(this);

  auto* bar = new QHBoxLayout;
  // The names are also the keys of buttons_, by which SetButtonState and the handlers find the
  // buttons, so a name changed here must change there as well.
  const std::pair<const char*, const char*> buttons[] = {{"B_Neu", "Neues Dokument"},
                                                         {"B_Speichern", "Speichern"},
                                                         {"B_N_Speichern", "Nicht speichern"},
                                                         {"B_Word", "Programm starten"},
                                                         {"B_Loeschen", "Löschen"},
                                                         {"tbutEmail", "   Per Email versenden"},
                                                         {"B_beenden", "  Beenden"}};
  for (const auto& [name, text] : buttons) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QString::fromUtf8(name));
    bar->addWidget(b);
    buttons_[name] = b;
  }
  connect(buttons_["B_Neu"], &QPushButton::clicked, this, [this] { B_NeuClick(); });
  connect(buttons_["B_Speichern"], &QPushButton::clicked, this, [this] { B_SpeichernClick(); });
  connect(buttons_["B_N_Speichern"], &QPushButton::clicked, this, [this] { B_N_SpeichernClick(); });
  connect(buttons_["B_Word"], &QPushButton::clicked, this, [this] { B_WordClick(); });
  connect(buttons_["B_Loeschen"], &QPushButton::clicked, this, [this] { B_LoeschenClick(); });
  connect(buttons_["tbutEmail"], &QPushButton::clicked, this, [this] { tbutEmailClick(); });
  connect(buttons_["B_beenden"], &QPushButton::clicked, this, &QDialog::close);
  auto* collector = new QToolButton(this);
  collector->setObjectName(QStringLiteral("dxbbEmailSammler"));
  collector->setText(QStringLiteral("Email-Sammler"));
  collector->setPopupMode(QToolButton::InstantPopup);
  auto* collectorMenu = new QMenu(collector);
  const std::pair<const char*, void (TDokumentenverwaltung::*)()> entries[] = {
      {"Zum Sammler hinzufügen", &TDokumentenverwaltung::dxbbAddToEmailSammlungClick},
      {"Sammler anzeigen", &TDokumentenverwaltung::dxbbSammlerInhaltClick},
      {"Sammler senden", &TDokumentenverwaltung::dxbbSammlerSendeClick},
      {"Sammler löschen", &TDokumentenverwaltung::dxbbSammlerLoeschenClick}};
  for (const auto& [text, handler] : entries)
    connect(collectorMenu->addAction(QString::fromUtf8(text)), &QAction::triggered, this, handler);
  collector->setMenu(collectorMenu);
  bar->addWidget(collector);

  // The Windows mode is the only one here: pressed and not to be released.
  auto* windowsMode = new QToolButton(this);
  windowsMode->setObjectName(QStringLiteral("dxbbWindowsModus"));
  windowsMode->setText(QStringLiteral("Windows Modus"));
  windowsMode->setCheckable(true);
  windowsMode->setChecked(true);
  windowsMode->setEnabled(false);
  auto* hideDocs = new QToolButton(this);
  hideDocs->setObjectName(QStringLiteral("dxbbHideDocs"));
  hideDocs->setText(QStringLiteral("Nur OLE zeigen"));
  hideDocs->setEnabled(false);
  auto* sizeMode = new QComboBox(this);
  sizeMode->setObjectName(QStringLiteral("CBSizeMode"));
  sizeMode->addItems({"Original", "Skaliert", "Automatisch", "Zentriert", "Stretch"});
  sizeMode->setEnabled(false);
  vertical_ = new QToolButton(this);
  vertical_->setObjectName(QStringLiteral("dxAnsichtVertikal"));
  vertical_->setText(QStringLiteral("Vertikal"));
  vertical_->setCheckable(true);
  horizontal_ = new QToolButton(this);
  horizontal_->setObjectName(QStringLiteral("dxAnsichtHorizontal"));
  horizontal_->setText(QStringLiteral("Horizontal"));
  horizontal_->setCheckable(true);
  connect(vertical_, &QToolButton::clicked, this, [this] { Arrange(true); });
  connect(horizontal_, &QToolButton::clicked, this, [this] { Arrange(false); });
  // The third value tells whether the service behind the button was handed in. It is kept in
  // fileButtons_, where ShowFileInfo combines it with the state of the file; a button without its
  // service stays disabled.
  const std::tuple<const char*, const char*, bool, void (TDokumentenverwaltung::*)()>
      fileEntries[] = {{"dxbbEigenschaften", "Eigenschaften", bool(services_.ShowProperties),
                        &TDokumentenverwaltung::Dateieigenschaften1Click},
                       {"dxbbOeffnenStd", "Öffnen mit Std.", bool(services_.OpenFile),
                        &TDokumentenverwaltung::ffnenmitStandardanwendung1Click},
                       {"dxbbOeffnenMit", "Öffnen mit...", bool(services_.OpenWith),
                        &TDokumentenverwaltung::ffnenmit1Click}};
  for (const auto& [name, text, usable, handler] : fileEntries) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromUtf8(name));
    b->setText(QString::fromUtf8(text));
    b->setEnabled(usable);
    connect(b, &QToolButton::clicked, this, handler);
    fileButtons_.push_back({b, usable});
  }
  nurKonto_ = new QToolButton(this);
  nurKonto_->setObjectName(QStringLiteral("dxbbNurKonto"));
  nurKonto_->setCheckable(true);
  nurKonto_->hide();
  connect(nurKonto_, &QToolButton::clicked, this, [this] {
    // The button has already toggled itself when clicked arrives, so inverting it again restores
    // the old state. A reload now would walk the DOC view that holds the record in edit.
    if (editing_) {
      nurKonto_->setChecked(!nurKonto_->isChecked());  // springs back while editing
      return;
    }
    filter_.active = nurKonto_->isChecked();
    LoadTree();
  });
  views_ = new QComboBox(this);
  views_->setObjectName(QStringLiteral("CBKategorie"));
  // The index in the box is the TDocView value, and Start and SetView cast between the two. A
  // further view needs this bound raised.
  for (int v = 0; v < 6; ++v) views_->addItem(ViewName(TDocView(v)));
  auto* modes = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{views_, windowsMode, hideDocs, sizeMode,
                                                    vertical_, horizontal_, nurKonto_})
    modes->addWidget(w);
  modes->addStretch();
  layout->addLayout(bar);
  layout->addLayout(modes);

  auto* tree = new TDocTreeWidget(this);
  tree->customDraw = [this](QTreeWidgetItem* i) { TreeView1CustomDrawItem(i); };
  tree_ = tree;
  tree_->setObjectName(QStringLiteral("TreeView1"));
  tree_->setHeaderHidden(true);
  connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { SelectNode(i); });
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* i) {
    if (i == nullptr || !i->data(0, kPositionRole).isValid() || editing_) return;
    SelectNode(i);
    const QString path = Path();
    if (!QFileInfo(path).isFile()) {
      Messages().Show(MessageKind::Error, QStringLiteral("Fehler"),
                      "Die Datei '" + path + "' konnte nicht gefunden werden!");
      return;
    }
    const MessageAnswer a = Messages().Ask(
        MessageKind::Question, QStringLiteral("Frage"),
        QStringLiteral("Soll das Dokument mit der in Windows registrierten\nStandardanwendung "
                       "gestartet werden? Wenn Sie nur\ndie Dokumenteninformationen ändern "
                       "möchten,\ndann klicken Sie auf \"nein\"."),
        MessageButtons::YesNoCancel, MessageAnswer::Yes);
    // Cancel leaves the record untouched. Yes runs the program first and then puts the record into
    // edit; No goes straight to editing.
    if (a == MessageAnswer::Cancel) return;
    if (a == MessageAnswer::Yes && services_.OpenAndWait) services_.OpenAndWait(path);
    TBTRVTable& doc = *data_.DM().View("DOC");
    doc.Edit();
    // This field has no editor, so ReadEditors does not overwrite the stamp. It is stored by Post
    // together with the other changes.
    doc.FieldByName("letzteAenderung")
        ->SetAsString(DayNumberText(QDate::currentDate()).toStdString());
    // newDocument_ stays false, so discarding this edit does not delete the file, and acceptFiles_
    // stays false, so dropped files are refused.
    editing_ = true;
    SetButtonState(3);
    SetEditable(true);
    tree_->setEnabled(false);
  });

  pages_ = new QTabWidget(this);
  // Builds one tab from pairs of field and label and enters each editor in editors_ under its
  // field name. ShowRecord and ReadEditors walk that map, so a pair added to a list must name a
  // field of DOC and is then shown and saved without further code. The form is returned so that
  // rows can be added.
  const auto page = [this](const QString& title, const auto& editors) {
    auto* tab = new QWidget(pages_);
    auto* w = new QWidget(tab);
    auto* pageLayout = new QVBoxLayout(tab);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(w);
    pageLayout->addStretch();
    auto* form = new QFormLayout(w);
    for (const auto& [field, label] : editors) {
      auto* e = new QLineEdit(w);
      e->setObjectName(QString::fromUtf8(field));
      editors_[field] = e;
      const auto chooser = std::find_if(std::begin(kFormChoosers), std::end(kFormChoosers),
                                        [&](const auto& c) { return c.first == field; });
      if (chooser == std::end(kFormChoosers)) {
        form->addRow(QString::fromUtf8(label), e);
        continue;
      }
      auto* row = new QHBoxLayout;
      row->addWidget(e, 1);
      auto* b = new QToolButton(w);
      b->setObjectName(QString::fromUtf8(chooser->second));
      b->setText(QStringLiteral("..."));
      row->addWidget(b);
      formChoosers_.push_back(b);
      form->addRow(QString::fromUtf8(label), row);
    }
    pages_->addTab(tab, title);
    return form;
  };
  QFormLayout* info = page(QStringLiteral("Datei-Information"), kInfoEditors);
  sentLabel_ = new QLabel(this);
  sentLabel_->setObjectName(QStringLiteral("SendeLabel"));
  info->addRow(sentLabel_);
  // The file entries of the information page.
  auto* fileRow = new QHBoxLayout;
  for (const auto& [b, usable] : fileButtons_) fileRow->addWidget(b);
  fileRow->addStretch();
  info->addRow(fileRow);
  fileIcon_ = new QLabel(this);
  fileIcon_->setObjectName(QStringLiteral("Image1"));
  fileIcon_->setFixedSize(32, 32);
  fileType_ = new QLabel(this);
  fileType_->setObjectName(QStringLiteral("LDateiTyp"));
  auto* typeRow = new QHBoxLayout;
  typeRow->addWidget(fileIcon_);
  typeRow->addWidget(fileType_, 1);
  info->addRow(QStringLiteral("Dateityp"), typeRow);
  // This is the widget inside the tab, not the tab itself: ShowFileInfo can hide the parameters
  // while the tab keeps its place.
  wordParameters_ =
      page(QStringLiteral("Parameter für Word-Dokument"), kWordEditors)->parentWidget();
  wordParameters_->setObjectName(QStringLiteral("WordParameter"));
  // The key takes 30 characters, the others 64. QLineEdit also cuts text set by code, which is why
  // ChooseForm checks the length before it sets a path.
  for (const char* f : {"Textname", "key", "kopfzeile", "fusszeile", "anrede", "standardtext"})
    editors_[f]->setMaxLength(f == std::string("key") ? 30 : 64);

  box_ = new QSplitter(this);
  static_cast<QSplitter*>(box_)->addWidget(tree_);
  static_cast<QSplitter*>(box_)->addWidget(pages_);
  display_ = new QLabel(
      QStringLiteral("Windows-Modus aktiv. Bearbeitung mit den Standardanwendungen."), this);
  display_->setObjectName(QStringLiteral("DisplayPanel"));
  display_->setAlignment(Qt::AlignCenter);
  outer_ = new QSplitter(this);
  outer_->setHandleWidth(3);
  outer_->addWidget(box_);
  outer_->addWidget(display_);
  layout->addWidget(outer_, 1);

  auto* status = new QStatusBar(this);
  status->setObjectName(QStringLiteral("sbStatus"));
  const int widths[] = {250, 350, 200};
  for (int i = 0; i < 3; ++i) {
    status_[i] = new QLabel(this);
    status_[i]->setMinimumWidth(widths[i]);
    status_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    status->addWidget(status_[i]);
  }
  status_[0]->setText(QStringLiteral("Wählen Sie ein Dokument"));
  status_[2]->setText(QStringLiteral("Werkora® Divuzuvu 8.5"));
  layout->addWidget(status);
  // Never so small that the bars cut their texts.
  setMinimumSize(layout->minimumSize().expandedTo(QSize(793, 487)));

  // The choosers stand in the order of the rows in kWordEditors: header, footer, standard text. If
  // those rows change their order, these three connections must follow.
  connect(formChoosers_[0], &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
  connect(formChoosers_[1], &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
  connect(formChoosers_[2], &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
  // Files dropped anywhere on the window; the editors would take their addresses as text.
  setAcceptDrops(true);
  for (auto& [field, editor] : editors_) editor->installEventFilter(this);
  // textChanged also comes from setText, so icon, type and Word parameters follow a name that was
  // typed, chosen, dropped or read from a record.
  connect(editors_["Textname"], &QLineEdit::textChanged, this, [this] { ShowFileInfo(); });
  // These calls need the widgets made above: SetButtonState ends in ShowFileInfo, which uses the
  // name editor, the file labels and the Word parameters.
  Arrange(true);
  SetEditable(false);
  SetButtonState(0);
  resize(1024, 640);  // room for the button bar's texts until a position is kept
}

TDokumentenverwaltung::~TDokumentenverwaltung() {
  // The only mode here, kept for the installations that share the user's settings.
  UserRegistry().WriteBool(QStringLiteral("HistoryWindowsMode"), true);
  data_.CloseViews();
}

// Without a position file the window keeps the size from the constructor. An entry missing in the
// file falls back to the present value, so a partly filled file works too.
void TDokumentenverwaltung::RestorePosition() {
  if (services_.positionFile.isEmpty() || !QFileInfo::exists(services_.positionFile)) return;
  IniFile ini(services_.positionFile);
  const QRect now = geometry();
  // A kept width of 300 is raised below to the minimum width, which is at least 793.
  const QRect kept(ini.ReadInteger(kPositionSection, QStringLiteral("Left"), now.x()),
                   ini.ReadInteger(kPositionSection, QStringLiteral("Top"), now.y()),
                   ini.ReadInteger(kPositionSection, QStringLiteral("Width"), now.width()),
                   ini.ReadInteger(kPositionSection, QStringLiteral("Height"), now.height()));
  // The minimum size holds against an edited file.
  setGeometry(kept.x(), kept.y(), std::max(kept.width(), minimumWidth()),
              std::max(kept.height(), minimumHeight()));
}

void TDokumentenverwaltung::StorePosition() {
  if (services_.positionFile.isEmpty()) return;
  IniFile ini(services_.positionFile);
  ini.WriteInteger(kPositionSection, QStringLiteral("Left"), x());
  ini.WriteInteger(kPositionSection, QStringLiteral("Top"), y());
  ini.WriteInteger(kPositionSection, QStringLiteral("Width"), width());
  ini.WriteInteger(kPositionSection, QStringLiteral("Height"), height());
  ini.Save();
}

MessageService& TDokumentenverwaltung::Messages() const {
  return services_.messages != nullptr ? *services_.messages : CurrentMessageService();
}

// Cut to the 64 characters their editors hold. B_NeuClick puts both into the next new record;
// existing records are not touched.
void TDokumentenverwaltung::SetHeaderFooter(const QString& header, const QString& footer) {
  header_ = header.left(64);
  footer_ = footer.left(64);
}

// Sets the account but does not switch the filter on; Start does that. B_NeuClick uses kind and
// account as well, and fills in the address even when the filter button is released.
void TDokumentenverwaltung::SetAccountFilter(const QString& kind, const QString& account) {
  filter_.kind = kind;
  filter_.account = account;
}

// Meant to be called once: a second call would connect the view box again, and each change of view
// would then load the tree twice.
void TDokumentenverwaltung::Start() {
  RestorePosition();
  const QString caption = AccountFilterCaption(filter_);
  if (!caption.isEmpty()) {
    nurKonto_->setText(caption);
    // mid(4) drops "Nur ", so "Nur Kreditor 70001" becomes "Schaltet die Filterung nach Kreditor
    // 70001 ein/aus."
    nurKonto_->setToolTip("Schaltet die Filterung nach " + caption.mid(4) + " ein/aus.");
    nurKonto_->setChecked(true);
    nurKonto_->show();
    filter_.active = true;
  }
  const TDocView start =
      caption.isEmpty() ? TDocView::Kategorie : StartView(filter_.kind, filter_.account);
  // Set before the signal is connected, so that the tree is loaded once at the start, by the
  // SetView below.
  views_->setCurrentIndex(int(start));
  connect(views_, &QComboBox::currentIndexChanged, this, [this](int i) { SetView(TDocView(i)); });
  SetView(start);
}

void TDokumentenverwaltung::SetView(TDocView view) {
  view_ = view;
  // Changing the index calls this method again through the signal. The inner call finds box and
  // view equal, and the recursion ends there.
  if (views_->currentIndex() != int(view)) views_->setCurrentIndex(int(view));
  LoadTree();
}

// Rebuilds the tree from the register. The old nodes go, and with them the selection and the file
// marks. Reading the register moves the DOC view, so a handler that needs a certain record
// positions on it again with GetDirect.
void TDokumentenverwaltung::LoadTree() {
  TBTRVTable* doc = data_.DM().View("DOC");
  tree_->clear();
  if (doc == nullptr || !doc->Active()) return;
  const bool found = SetSortOrder(*doc, view_);
  // The namespace is written out because this member hides the function of the same name.
  const TDocTree t = archive::LoadTree(*doc, view_, found, filter_);
  auto* root = new QTreeWidgetItem(tree_, {t.root});
  const QIcon groupIcon = style()->standardIcon(QStyle::SP_DirIcon);
  for (const TDocGroup& g : t.groups) {
    auto* group = new QTreeWidgetItem(root, {g.text});
    group->setData(0, kStateRole, kGroup);
    group->setIcon(0, groupIcon);
    for (const TDocNode& d : g.documents) {
      auto* node = new QTreeWidgetItem(group, {d.text});
      node->setData(0, kPositionRole, QVariant::fromValue(d.position));
      node->setData(0, kFileRole, d.textname);
      // Groups start collapsed, so the files of a group are not looked for until it is opened and
      // its rows are painted.
      node->setData(0, kStateRole, kNotDrawn);
    }
  }
  root->setExpanded(true);
  // This counts the whole register. With the account filter on, the number can be higher than that
  // of the documents shown.
  status_[1]->setText(QString::number(t.recordCount) + " Datensätze wurden geladen");
}

// Moves the DOC view to the node's record and fills the editors from it. A null item, the root or
// a group changes the hint text alone and leaves view and editors as they are.
void TDokumentenverwaltung::SelectNode(QTreeWidgetItem* item) {
  if (item == nullptr || !item->data(0, kPositionRole).isValid()) {
    status_[0]->setText(QStringLiteral("Wählen Sie ein Dokument"));
    return;
  }
  TBTRVTable& doc = *data_.DM().View("DOC");
  doc.GetDirect(item->data(0, kPositionRole).toUInt());
  ShowRecord();
  // Path reads the name from the editor, so it gives the new record's file only after ShowRecord.
  const QString path = Path();
  const QFileInfo file(path);
  if (file.isFile()) {
    status_[0]->setText(QStringLiteral("Datei vorhanden"));
    status_[1]->setText(file.fileName() + "  in  " + QDir::toNativeSeparators(file.absolutePath()));
  } else {
    status_[0]->setText(QStringLiteral("Datei nicht gefunden!"));
    status_[1]->setText("!!! " + file.fileName() + "  in  " +
                        QDir::toNativeSeparators(file.absolutePath()));
    Messages().Show(MessageKind::Information, QStringLiteral("Bestätigung"),
                    "Datei: " + QDir::toNativeSeparators(path) + " nicht gefunden!");
  }
}

// Copies the current record over whatever the editors hold. Where typed text must survive,
// ReadEditors has to run first, as in ProjektNrDblClick. Null fields show as empty, and blanks
// around a value are dropped.
void TDokumentenverwaltung::ShowRecord() {
  TBTRVTable& doc = *data_.DM().View("DOC");
  for (auto& [field, editor] : editors_) {
    const TField* f = doc.FieldByName(field);
    editor->setText(f->IsNull() ? QString() : QString::fromStdString(f->AsString()).trimmed());
  }
  sentLabel_->setText(SentLabel(doc.FieldByName("SendeStatus")->AsInteger(),
                                doc.FieldByName("SendeDatum")->AsFloat()));
  sentLabel_->setVisible(!sentLabel_->text().isEmpty());
}

// The way back into the record, which must be in edit or newly appended; nothing is stored before
// Post. Fields without an editor, such as datum, keep their values.
void TDokumentenverwaltung::ReadEditors() {
  TBTRVTable& doc = *data_.DM().View("DOC");
  for (auto& [field, editor] : editors_)
    doc.FieldByName(field)->SetAsString(editor->text().toStdString());
}

// Uses the text in the editor, not the stored name, so it follows a name not yet saved. "Brief"
// leads to "Brief.doc", since DocumentPath adds the extension.
QString TDokumentenverwaltung::Path() const {
  return DocumentPath(data_.Values(), editors_.at("Textname")->text());
}

void TDokumentenverwaltung::Arrange(bool vertical) {
  vertical_->setChecked(vertical);
  horizontal_->setChecked(!vertical);
  // The two splitters lie crosswise. With the display beside the box, the tree stands above the
  // pages; with the display above the box, tree and pages stand side by side.
  outer_->setOrientation(vertical ? Qt::Horizontal : Qt::Vertical);
  static_cast<QSplitter*>(box_)->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
  // The box left of the display, or below it.
  outer_->insertWidget(vertical ? 0 : 1, box_);
}

// The read-only state is more than a look: TNameDblClick and ChooseForm test it before they open a
// dialog.
void TDokumentenverwaltung::SetEditable(bool on) {
  for (auto& [field, editor] : editors_) editor->setReadOnly(!on);
  for (QToolButton* b : formChoosers_) b->setEnabled(on);
}

// Mode 0 is browsing, 2 a new entry whose file is still to be made or taken over, 3 a record in
// edit whose file is settled. Saving and discarding are on in 2 and 3, "Programm starten" in 2
// alone. Set editing_ before the call, because ShowFileInfo reads it at the end.
void TDokumentenverwaltung::SetButtonState(int mode) {
  const bool browse = mode == 0;
  for (const char* b : {"B_Loeschen", "B_Neu", "tbutEmail", "B_beenden"})
    buttons_[b]->setEnabled(browse);
  buttons_["B_Speichern"]->setEnabled(!browse);
  buttons_["B_N_Speichern"]->setEnabled(!browse);
  buttons_["B_Word"]->setEnabled(mode == 2);
  for (const auto& [b, usable] : fileButtons_) b->setVisible(browse);
  ShowFileInfo();
}

void TDokumentenverwaltung::ShowFileInfo() {
  const bool named = !editors_.at("Textname")->text().trimmed().isEmpty();
  const QString path = Path();
  const QFileInfo file(path);
  // The file buttons belong to browsing: they are off during an edit, without a name and when the
  // file is missing.
  const bool usable = !editing_ && named && file.isFile();
  for (const auto& [b, service] : fileButtons_) b->setEnabled(usable && service);
  // The letter's parameters mean something only to a letter the office layer writes.
  wordParameters_->setVisible(office::IsWordProcessorExtension(file.suffix()));
  const QIcon icon = named ? desktop::GetFileIcon(path) : QIcon();
  if (icon.isNull())
    fileIcon_->clear();
  else
    fileIcon_->setPixmap(icon.pixmap(fileIcon_->size()));
  // The table is asked for the extension with its dot: "Brief.doc" looks up ".doc". A blank name
  // shows no type.
  fileType_->setText(named ? desktop::LookupFileType(FileTypes(), 1, 3, '.' + file.suffix())
                           : QString());
}

// The list is made on first use and then kept, by the service when one was handed in. An empty
// result counts as not yet made, so the next call tries again.
const QStringList& TDokumentenverwaltung::FileTypes() {
  if (fileTypes_.isEmpty())
    fileTypes_ = services_.FileTypes ? services_.FileTypes()
                                     : desktop::BuildFileTypeList(desktop::kDocumentExtensions,
                                                                  desktop::kExcludedExtensions);
  return fileTypes_;
}

bool TDokumentenverwaltung::NodeFileExists(const QTreeWidgetItem* item) const {
  return QFileInfo(DocumentPath(data_.Values(), item->data(0, kFileRole).toString().trimmed()))
      .isFile();
}

void TDokumentenverwaltung::TreeView1CustomDrawItem(QTreeWidgetItem* item) {
  if (item->data(0, kStateRole).toInt() != kNotDrawn) return;
  const bool present = NodeFileExists(item);
  // The new state ends the work for this node: setIcon asks for another paint, which then returns
  // at the first line. The mark holds until LoadTree makes new nodes, so a file deleted meanwhile
  // keeps its old icon.
  item->setData(0, kStateRole, present ? kFilePresent : kFileMissing);
  item->setIcon(
      0, style()->standardIcon(present ? QStyle::SP_FileIcon : QStyle::SP_MessageBoxWarning));
}

// Appends a record and fills in what is known beforehand: both days, header, footer and the
// address of the filter's account. ShowRecord comes after that, since it carries these values into
// the editors.
void TDokumentenverwaltung::B_NeuClick() {
  status_[0]->setText(QStringLiteral("Neues Dokument anlegen"));
  status_[1]->clear();
  TBTRVTable& doc = *data_.DM().View("DOC");
  doc.Append();
  const std::string today = DayNumberText(QDate::currentDate()).toStdString();
  doc.FieldByName("datum")->SetAsString(today);
  doc.FieldByName("letzteAenderung")->SetAsString(today);
  doc.FieldByName("kopfzeile")->SetAsString(header_.toStdString());
  doc.FieldByName("fusszeile")->SetAsString(footer_.toStdString());
  if (!filter_.kind.isEmpty() && !filter_.account.trimmed().isEmpty())
    FillFromAccount(data_.DM(), doc, filter_.kind, filter_.account, false);
  ShowRecord();
  newDocument_ = true;
  editing_ = true;
  fileMadeByStart_ = false;
  // From now on a dropped file may give the document its name, until "Programm starten" has
  // settled it or the entry is discarded.
  acceptFiles_ = true;
  SetEditable(true);
  SetButtonState(2);
  // Nothing to save before "Programm starten" has named and made the file.
  buttons_["B_Speichern"]->setEnabled(false);
  // A click on another node would move the DOC view away from the record being appended.
  tree_->setEnabled(false);
  // Asked only now because TNameDblClick does nothing unless newDocument_ is set and the name
  // editor is writable. With No the name is typed or dropped.
  if (Messages().Ask(MessageKind::Question, QStringLiteral("Frage"),
                     QStringLiteral("Wollen Sie für die Wahl der\nDatei einen Dialog aufrufen?"),
                     MessageButtons::YesNo, MessageAnswer::No) == MessageAnswer::Yes)
    TNameDblClick();
  editors_["Textname"]->setFocus();
}

void TDokumentenverwaltung::B_SpeichernClick() {
  // Holds the rule for a direct call too: a new entry cannot be saved before "Programm starten"
  // has run.
  if (!buttons_["B_Speichern"]->isEnabled()) return;
  TBTRVTable& doc = *data_.DM().View("DOC");
  // CheckSave judges the record, not the editors, so the typed text must be in it first. On a
  // refusal the record stays in edit and the user can correct it.
  ReadEditors();
  if (CheckSave(doc, Messages()) != TSaveRefusal::None) return;
  doc.Post();
  // Cleared before SetButtonState, whose ShowFileInfo would otherwise keep the file buttons off.
  // With newDocument_ off, discarding a later edit of this record no longer deletes its file.
  newDocument_ = editing_ = acceptFiles_ = false;
  tree_->setEnabled(true);
  SetEditable(false);
  SetButtonState(0);
  // Loaded after Post, because the new or changed record may belong under another group.
  LoadTree();
  status_[0]->setText(QStringLiteral("Wählen Sie ein Dokument"));  // the reload selects none
}

void TDokumentenverwaltung::B_N_SpeichernClick() {
  TBTRVTable& doc = *data_.DM().View("DOC");
  // Path is taken while the editors still hold the discarded entry. The file goes only when the
  // entry is new and its file was made by "Programm starten"; a file that was merely taken over
  // stays.
  DiscardNewEntry(doc, Path(), newDocument_ && fileMadeByStart_);
  newDocument_ = editing_ = fileMadeByStart_ = acceptFiles_ = false;
  SetEditable(false);
  SetButtonState(0);
  tree_->setEnabled(true);
  // The editors still show the discarded text; with a document as the current node, this reads its
  // record back into them.
  SelectNode(tree_->currentItem());
}

// Makes the file of a new entry or takes over an existing one. Name, key and a linked program are
// checked before anything is written. Every early return leaves the window in mode 2, so the user
// can correct the entry and press again.
void TDokumentenverwaltung::B_WordClick() {
  const QString name = editors_["Textname"]->text().trimmed();
  if (name.isEmpty()) {
    Messages().Show(MessageKind::Error, QStringLiteral("Fehler"),
                    QStringLiteral("Der Dateiname darf nicht leer sein!"));
    editors_["Textname"]->setFocus();
    return;
  }
  if (editors_["key"]->text().trimmed().isEmpty()) {
    Messages().Show(MessageKind::Error, QStringLiteral("Fehler"),
                    QStringLiteral("Feld \"Key\" muss gefüllt werden!"));
    editors_["key"]->setFocus();
    return;
  }
  const QString path = Path();
  if (!services_.DefaultProgram || services_.DefaultProgram(path).isEmpty()) {
    Messages().Show(MessageKind::Error, QStringLiteral("Fehler"),
                    QStringLiteral("Es wurde keine verknüpfte Windows-Applikation\nfür die Datei "
                                   "gefunden. Die Datei kann\nnicht in der Dokumentenverwaltung "
                                   "genutzt werden."));
    return;
  }
  // Stays true for a file that does not exist. For an existing one, JA writes it anew, NEIN keeps
  // its content and skips the writing, and Cancel goes back to the name.
  bool newFile = true;
  if (QFileInfo::exists(path)) {
    const MessageAnswer a = Messages().Ask(
        MessageKind::Question, QStringLiteral("Frage"),
        QStringLiteral("Die Datei existiert bereits.\nSoll Sie überschrieben werden (=JA)\noder "
                       "verwendet werden (=NEIN) ?"),
        MessageButtons::YesNoCancel, MessageAnswer::No);
    if (a == MessageAnswer::Cancel) {
      editors_["Textname"]->setFocus();
      return;
    }
    newFile = a == MessageAnswer::Yes;
  }
  if (newFile) {
    // The name may contain a folder that does not exist yet, and writing a file would not create
    // it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (office::IsWordProcessorExtension(QFileInfo(path).suffix())) {
      // The letter is filled from the record, so text typed since the last transfer has to be
      // moved there first.
      ReadEditors();
      TBTRVTable& doc = *data_.DM().View("DOC");
      const auto f = [&](const char* field) {
        return QString::fromStdString(doc.FieldByName(field)->AsString()).trimmed();
      };
      const TLetterFields letter{f("kopfzeile"), f("fusszeile"), f("anrede"), f("standardtext"),
                                 f("Name1"),     f("Name2"),     f("Name3"),  f("Name4"),
                                 f("Strasse"),   f("Ort"),       f("betr1"),  f("betr2")};
      office::OfficeDocument content;
      // Both failures return before fileMadeByStart_ is set, so discarding the entry afterwards
      // does not delete a file that was already at this path.
      try {
        FillWordLetter(content, letter, DetectWordVersion(), services_.tools);
        office::WriteOfficeFile(services_.tools, path, content);
      } catch (const office::EOfficeNotFound&) {
        Messages().Show(MessageKind::Error, QStringLiteral("Fehler"),
                        QStringLiteral("Word / Office nicht gefunden!\nAufruf nicht möglich!"));
        return;
      } catch (const office::EOfficeError& e) {
        Messages().Show(MessageKind::Error, QStringLiteral("Fehler"), e.Message());
        return;
      }
    } else if (!desktop::CreateEmptyFile(path, Messages())) {
      return;
    }
    // Set for an overwritten file as well as for a new one. After NEIN it stays false, and
    // discarding the entry leaves the file in place.
    fileMadeByStart_ = newDocument_;
  }
  acceptFiles_ = false;
  // The name is fixed from here on: discarding deletes the file that Path leads to, and that must
  // still be the one just made.
  editors_["Textname"]->setReadOnly(true);
  SetButtonState(3);
  // Both answers leave the entry in mode 3, ready to be completed and saved; they differ only in
  // whether the program is started.
  if (Messages().Ask(MessageKind::Question, QStringLiteral("Frage"),
                     QStringLiteral("Wollen Sie die neue Datei mit der in Windows\nregistrierten "
                                    "Standardanwendung starten? Wenn Sie nur\ndie "
                                    "Dokumenteninformationen bearbeiten möchten,\ndann klicken "
                                    "Sie auf \"nein\"."),
                     MessageButtons::YesNo, MessageAnswer::Yes) == MessageAnswer::Yes &&
      services_.OpenAndWait)
    services_.OpenAndWait(path);
}

void TDokumentenverwaltung::B_LoeschenClick() {
  QTreeWidgetItem* item = tree_->currentItem();
  if (item == nullptr || !item->data(0, kPositionRole).isValid()) return;
  TBTRVTable& doc = *data_.DM().View("DOC");
  // Moving through the tree with the keyboard changes the current item without a click, so the
  // view may still stand on another record. Positioning again makes sure that the marked one is
  // deleted.
  doc.GetDirect(item->data(0, kPositionRole).toUInt());
  // After a No or a failed deletion the tree is not reloaded and keeps its selection.
  if (DeleteEntry(doc, data_.Values(), Messages())) LoadTree();
}

void TDokumentenverwaltung::tbutEmailClick() {
  // Comes before the look at the tree, so a missing library is reported even when no document is
  // selected.
  TMailLibrary library(services_.mailFolder);
  if (!library.Loaded()) {
    Messages().Show(MessageKind::Error, QStringLiteral("Fehler"),
                    QStringLiteral("Die erforderliche DLL wurde nicht gefunden!"));
    return;
  }
  QTreeWidgetItem* item = tree_->currentItem();
  if (item == nullptr || !item->data(0, kPositionRole).isValid()) return;
  const QString account = editors_["konto"]->text();
  const QString address = account.isEmpty()
                              ? QString()
                              : GetAccountEmail(data_.DM(), data_.SchemaDir(), account, Messages());
  const QString path = Path();
  if (!QFileInfo(path).isFile()) {
    Messages().Show(MessageKind::Information, QStringLiteral("Information"),
                    "Email-Versand nicht möglich!\nDatei: " + path + " nicht gefunden!");
    return;
  }
  TBTRVTable& doc = *data_.DM().View("DOC");
  // A result of 0 means the record may now carry a new sending state, and ShowRecord renews the
  // line about it. The library is a local that lasts to the end of the method, so its send
  // function can be used throughout the call.
  if (SendByMail({path}, false, address, SendBehindWaitWindow(this, library.Send()), doc,
                 QDateTime::currentDateTime(), Messages()) == 0)
    ShowRecord();
}

void TDokumentenverwaltung::dxbbAddToEmailSammlungClick() {
  if (editors_["Textname"]->text().trimmed().isEmpty()) return;  // no document chosen
  collector_.Add(Path(), Messages());
}

void TDokumentenverwaltung::dxbbSammlerInhaltClick() {
  collector_.ShowContent(Messages());
}

void TDokumentenverwaltung::dxbbSammlerSendeClick() {
  // Checked first, so that an empty collector is reported without loading the mail library.
  if (collector_.Paths().isEmpty()) {
    Messages().Show(MessageKind::Information, QStringLiteral("Information"),
                    QStringLiteral("Keine Dateien im Sammler."));
    return;
  }
  TMailLibrary library(services_.mailFolder);
  if (!library.Loaded()) {
    Messages().Show(MessageKind::Error, QStringLiteral("Fehler"),
                    QStringLiteral("Die erforderliche DLL wurde nicht gefunden!"));
    return;
  }
  // The recipient comes from the account of the document shown now, whichever documents the
  // collector holds.
  const QString account = editors_["konto"]->text();
  const QString address = account.isEmpty()
                              ? QString()
                              : GetAccountEmail(data_.DM(), data_.SchemaDir(), account, Messages());
  const QStringList& paths = collector_.Paths();
  // Refuses only when none of the files is left. With one of three found, the whole list still
  // goes to SendByMail.
  if (std::none_of(paths.begin(), paths.end(),
                   [](const QString& p) { return QFileInfo(p).isFile(); })) {
    Messages().Show(MessageKind::Error, QStringLiteral("Fehler"),
                    QStringLiteral("Die Dateien wurden nicht gefunden!"));
    return;
  }
  // The collector stays as it is, and no record is stamped.
  SendByMail(paths, true, address, SendBehindWaitWindow(this, library.Send()),
             *data_.DM().View("DOC"), QDateTime::currentDateTime(), Messages());
}

void TDokumentenverwaltung::dxbbSammlerLoeschenClick() {
  collector_.Clear(Messages());
}

// The file entries act only on a named document.
void TDokumentenverwaltung::Dateieigenschaften1Click() {
  if (!editors_["Textname"]->text().trimmed().isEmpty() && services_.ShowProperties)
    services_.ShowProperties(Path());
}

void TDokumentenverwaltung::ffnenmitStandardanwendung1Click() {
  if (!editors_["Textname"]->text().trimmed().isEmpty() && services_.OpenFile)
    services_.OpenFile(Path());
}

void TDokumentenverwaltung::ffnenmit1Click() {
  if (!editors_["Textname"]->text().trimmed().isEmpty() && services_.OpenWith)
    services_.OpenWith(this, Path());
}

void TDokumentenverwaltung::TNameDblClick() {
  QLineEdit* name = editors_["Textname"];
  // Works for a new entry alone, and no longer once "Programm starten" has made the name
  // read-only.
  if (!newDocument_ || name->isReadOnly() || !services_.ChooseFile) return;
  const TFileFilters filters = NameDialogFilters(FileTypes(), desktop::kDocumentExtensions);
  // Where a bare name lies, so that a name chosen there is kept as one.
  const QString folder = NameFolder(data_.Values());
  QDir().mkpath(folder);
  const QString chosen =
      services_.ChooseFile(this, {QStringLiteral("Dateiname für neues Dokument bestimmen"), folder,
                                  filters.filters, filters.selected, false});
  if (!chosen.isEmpty()) {
    // A file picked in this folder is kept as its bare name. A name too long for the field gives
    // nullopt, and the editor keeps what it had.
    if (const auto n = RegisterName(chosen, data_.Values(), Messages())) name->setText(*n);
  }
  name->setFocus();
}

void TDokumentenverwaltung::ChooseForm(const char* field, bool standardText) {
  QLineEdit* editor = editors_[field];
  if (editor->isReadOnly() || !services_.ChooseFile) return;
  const TFileFilters filters = FormDialogFilters(standardText);
  // Unlike the name dialog, this one requires an existing file, and the path is kept as it was
  // chosen.
  const QString chosen = services_.ChooseFile(
      this, {{}, DocumentFolder(data_.Values()), filters.filters, filters.selected, true});
  if (chosen.isEmpty()) return;
  // A cut path would name no file, and the letter would show the text itself.
  if (chosen.size() > editor->maxLength()) {
    Messages().Show(MessageKind::Error, QStringLiteral("Fehler"),
                    QStringLiteral("Der Dateiname ist zu lang. Es sind 64 Zeichen zulässig!"));
    return;
  }
  // At most 64 characters arrive here; a path of 65 has been refused above.
  editor->setText(chosen);
}

void TDokumentenverwaltung::SpeedButton2Click() {
  ChooseForm("kopfzeile", false);
}

void TDokumentenverwaltung::SpeedButton3Click() {
  ChooseForm("fusszeile", false);
}

void TDokumentenverwaltung::SpeedButton4Click() {
  ChooseForm("standardtext", true);
}

// True when a name was taken from the files. The editor's text changes only then, and the change
// brings the file information up to date.
bool TDokumentenverwaltung::DropFiles(const QStringList& files) {
  if (!acceptFiles_) return false;
  const auto name = FileNameOf(files, data_.Values(), Messages());
  if (name) editors_["Textname"]->setText(*name);
  return name.has_value();
}

// Serves both the window's own handlers and the event filter of the editors. True means the event
// is dealt with; false leaves it to the caller's usual handling.
bool TDokumentenverwaltung::DragEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (!acceptFiles_ || LocalFiles(drag->mimeData()).isEmpty()) return false;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QStringList files = LocalFiles(drop->mimeData());
      if (!acceptFiles_ || files.isEmpty()) return false;
      // The result is not needed: the drop is accepted even when no name fits, which keeps an
      // editor from inserting the address as text.
      DropFiles(files);
      drop->acceptProposedAction();
      return true;
    }
    default:
      return false;
  }
}

void TDokumentenverwaltung::dragEnterEvent(QDragEnterEvent* event) {
  // Ignoring the event shows the source of the drag that nothing can be dropped here.
  if (!DragEvent(event)) event->ignore();
}

void TDokumentenverwaltung::dragMoveEvent(QDragMoveEvent* event) {
  if (!DragEvent(event)) event->ignore();
}

void TDokumentenverwaltung::dropEvent(QDropEvent* event) {
  if (!DragEvent(event)) event->ignore();
}

bool TDokumentenverwaltung::eventFilter(QObject* watched, QEvent* event) {
  // Asked first, so that a file dropped on an editor names the document instead of landing in that
  // field.
  if (DragEvent(event)) return true;
  // When the name cannot be chosen, the double click goes on to the editor and marks a word as
  // usual.
  if (watched == editors_["Textname"] && event->type() == QEvent::MouseButtonDblClick &&
      newDocument_ && !editors_["Textname"]->isReadOnly()) {
    TNameDblClick();
    return true;
  }
  // F2 is the way by keyboard. The event ends here even if ProjektNrDblClick returns without
  // opening the chooser.
  if (watched == editors_["Kommnr"] && (event->type() == QEvent::MouseButtonDblClick ||
                                        (event->type() == QEvent::KeyPress &&
                                         static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2))) {
    ProjektNrDblClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void TDokumentenverwaltung::ProjektNrDblClick() {
  if (!editing_ || !services_.ChooseProject) return;
  TBTRVTable* fkt = data_.DM().View("FKT");
  if (fkt == nullptr || !fkt->Active()) return;
  const QString number = services_.ChooseProject(this, *fkt).trimmed();
  if (number.isEmpty()) return;  // cancelled: the project stays
  // Has to come before the number is set, or the old text of the project editor would overwrite
  // it. It also saves the other typed text from the ShowRecord at the end.
  ReadEditors();
  TBTRVTable& doc = *data_.DM().View("DOC");
  doc.FieldByName("Kommnr")->SetAsString(number.toStdString());
  bool fill = true;
  // Without an account filter the project's address is filled in unasked. With one, the entry
  // already belongs to an address, so it is replaced only for a .doc file and after a Yes:
  // "Brief.DOC" asks, "Plan.pdf" keeps its address.
  if (!filter_.kind.isEmpty()) {
    fill = QFileInfo(Path()).suffix().compare(u"doc", Qt::CaseInsensitive) == 0 &&
           Messages().Ask(MessageKind::Question, QStringLiteral("Frage"),
                          QStringLiteral("Sollen die Adressangaben aus dem Projekt verwendet "
                                         "werden?"),
                          MessageButtons::YesNo, MessageAnswer::Yes) == MessageAnswer::Yes;
  }
  // The result is not looked at: if the project is not found, the chosen number still stands in
  // the record.
  if (fill) FillFromProject(data_.DM(), doc, number);
  ShowRecord();
}

void TDokumentenverwaltung::closeEvent(QCloseEvent* event) {
  if (editing_) {
    // Any answer but Yes keeps the window open with the edit as it was.
    if (Messages().Ask(MessageKind::Question, QStringLiteral("Frage"),
                       QStringLiteral("Dokumentenbearbeitung aktiv. Trotzdem beenden?\nAchtung: "
                                      "Änderungen gehen verloren!"),
                       MessageButtons::YesNo, MessageAnswer::No) != MessageAnswer::Yes) {
      event->ignore();
      return;
    }
    // Closing takes the same way as "Nicht speichern", so the record is cancelled and a file made
    // for a new entry is deleted with it.
    B_N_SpeichernClick();
  }
  // Reached only when the window really closes; a refused close does not touch the position file.
  StorePosition();
  QDialog::closeEvent(event);
}

}  // namespace archive
