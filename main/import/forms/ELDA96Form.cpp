/*
 * Drives a window that takes an ELDANORM file into the tables for one supplier. Choosing a file
 * shows its text and starts a display run, whose end fills the header fields and enables the
 * takeover button. A takeover asks for a supplier if none is chosen, then runs for articles,
 * product groups or discount groups, depending on the open page. Both paths meet in UebernahmeRUN,
 * which copies the settings into the TEldaRun and starts it; progress, articles and the end come
 * back as signals. While a run is active, choosing a file or supplier, a second takeover and
 * closing are refused.
 */
#include "import/forms/ELDA96Form.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>
#include <optional>
#include <tuple>
#include <utility>

#include "Controll.h"
#include "GetFir_Para.h"
#include "Hinweis.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "import/core/ImportRunSupport.h"
#include "import/forms/DatanormForm.h"
#include "import/forms/GroupTableEditor.h"

using elda::TEldaRunKind;

namespace {

// Ties a table id to the name its view is opened under; the id is also the key in views_.
struct ViewOf {
  TableId table;
  const char* name;
};
// The tables handed to a run. The constructor fetches kTableWar and kTableRab from views_ with
// at(), which throws when an entry is missing here.
const ViewOf kViews[] = {
    {kTableMaterial, "MAT_Table"},     {kTableSupplierPrice, "LIP_Table"},
    {kTableWar, "WAR_Table"},          {kTableRab, "RAB_Table"},
    {kTableLongText, "LTX_Table"},     {kTableLongTextRich, "LTX_Neu_Table"},
    {kTableDatanormText, "DTX_Table"},
};

// In this list and the two below the position counts, not the text: ReadOptions casts the box's
// current index to elda::TNumberSource. The lists share one numbering, so index 1 is the
// manufacturer's number in each; inserting or moving an entry would silently select another
// source.
const QStringList kArticleNumbers{QStringLiteral("EAN Europ. Artikelnummer"),
                                  QStringLiteral("Hersteller-Artikelnummer"),
                                  QStringLiteral("Großhändler-Nr. / Artikelnummer")};
const QStringList kOrderNumbers{
    QStringLiteral("EAN Europ. Artikelnummer"), QStringLiteral("Hersteller-Artikelnummer"),
    QStringLiteral("Großhändler-Artikelnummer"), QStringLiteral("Artikelnummer")};
// Continues the numbering of kOrderNumbers with two text sources, 4 and 5, which exist for the
// search word alone.
const QStringList kSearchWords{
    QStringLiteral("EAN Europ. Artikelnummer"),  QStringLiteral("Hersteller-Artikelnummer"),
    QStringLiteral("Großhändler-Artikelnummer"), QStringLiteral("Artikelnummer"),
    QStringLiteral("Bezeichnungstext"),          QStringLiteral("Typenbezeichnung")};

// The header fields (V and K) and the article fields of the import page: name, caption.
const std::pair<const char*, const char*> kHeaderFields[] = {{"Infotext", "Infotext"},
                                                             {"Mitteilung1", "Mitteilung 1"},
                                                             {"Mitteilung2", "Mitteilung 2"},
                                                             {"Version", "Version"},
                                                             {"ILNErsteller", "ILN Ersteller"},
                                                             {"NameErsteller", "Name Ersteller"},
                                                             {"ILNEmpfaenger", "ILN Empfänger"},
                                                             {"NameEmpfaenger", "Name Empfänger"},
                                                             {"KdnrEmpfaenger", "Kdnr. Empfänger"}};
// The order is that of the list ShowArticle receives, which is matched by position. The names
// become keys in fields_ together with those of kHeaderFields, so a name used twice would hide the
// earlier edit from Field().
const std::pair<const char*, const char*> kArticleFields[] = {
    {"Suchbegriff", "Suchbegriff"},
    {"Bezeichnung", "Bezeichnung"},
    {"Bezeichnung2", "2. Text"},
    {"ArtikelNr", "Artikelnummer"},
    {"BestellNr", "Bestellnummer"},
    {"EAN", "EAN"},
    {"HerstellNr", "Hersteller-Nr."},
    {"GrosshandNr", "Großhändler-Nr."},
    {"KupferBasis", "Kupferbasis"},
    {"KupferGewicht", "Kupfergewicht"},
    {"KupferPreisEinheit", "Preiseinheit Kupfer"}};

// Text before the bar becomes the tool tip, text after it the status tip. WKPageControl1Change
// needs this text and the next again to restore the buttons when a group page is left.
const QString kDateiHint = QStringLiteral("Eldanormdatei wählen!|Eldanormdatei wählen!");
const QString kUebernahmeHint = QStringLiteral("Daten übernehmen!|Eldanormdaten übernehmen!");

}  // namespace

// The order of the steps matters: the views exist before the groups that work on them, the groups
// before their models, the models before the tables, and the tables before the editors. The run's
// signals are connected last, when the widgets their handlers touch are there.
TELDA96_Form::TELDA96_Form(TELDA96FormServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("ELDA96_Form"));
  setWindowTitle(kCaption);
  setMinimumSize(kMinWidth, kMinHeight);
  OpenViews();
  MessageService* messages = &services_.Controll->Messages();
  groups_ = std::make_unique<dnorm::TDatanormGroups>(*views_.at(kTableWar), *views_.at(kTableRab),
                                                     *messages);
  run_ = std::make_unique<elda::TEldaRun>(*messages, this);

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);

  // The dock of buttons, and the supplier panel.
  auto* dock = new QWidget(central);
  dock->setObjectName(QStringLiteral("ToolBar"));
  auto* dockLayout = new QHBoxLayout(dock);
  dockLayout->setContentsMargins(0, 0, 0, 0);
  dockLayout->addWidget(
      AddButton(QStringLiteral("sbutUebernahme"), QStringLiteral("Übernahme"), kUebernahmeHint));
  dockLayout->addWidget(AddButton(QStringLiteral("sbutLieferant"), QStringLiteral("Lieferant"),
                                  QStringLiteral("Lieferant wählen!|Lieferant wählen!")));
  dockLayout->addWidget(
      AddButton(QStringLiteral("sbutBearbeiten"), QStringLiteral("Bearbeiten"), QString()));
  dockLayout->addWidget(AddButton(QStringLiteral("sbutNeu"), QStringLiteral("Datei"), kDateiHint));
  dockLayout->addStretch(1);
  dockLayout->addWidget(AddButton(QStringLiteral("T_Button_Beenden"), QStringLiteral("Be&enden"),
                                  QStringLiteral("Fenster schließen!|Fenster schließen!")));
  layout->addWidget(dock);

  auto* supplier = new QGroupBox(QStringLiteral("Lieferant"), central);
  supplier->setObjectName(QStringLiteral("PanelLieferant"));
  auto* supplierLayout = new QVBoxLayout(supplier);
  supplierLine1_ = new QLabel(kNichtGewaehlt, supplier);
  supplierLine2_ = new QLabel(supplier);
  supplierLayout->addWidget(supplierLine1_);
  supplierLayout->addWidget(supplierLine2_);
  layout->addWidget(supplier);

  pages_ = new QTabWidget(central);
  pages_->setObjectName(QStringLiteral("WKPageControl1"));
  pageWidgets_[Einstellungen] = BuildSettingsPage();
  pageWidgets_[Datenansicht] = BuildDataPage();
  pageWidgets_[Importvorgang] = BuildImportPage();
  // Both models must exist before BuildGroupPage, which sets them on the tables. The form is their
  // parent, since a table view does not take ownership of its model.
  productModel_ = new dnorm::TProductGroupModel(*groups_, this);
  discountModel_ = new dnorm::TDiscountGroupModel(*groups_, this);
  // BuildGroupPage fills productTable_ and productBar_ through reference parameters; until then
  // both are unusable.
  pageWidgets_[Warengruppen] =
      BuildGroupPage(productTable_, productModel_, productBar_, QStringLiteral("OvcT_Warengruppe"));
  pageWidgets_[Rabattgruppen] = BuildGroupPage(discountTable_, discountModel_, discountBar_,
                                               QStringLiteral("OvcT_Rabattgruppe"));
  // The tabs must go in in the order of the Page values, because ShowPage, setCurrentIndex and
  // WKPageControl1Change use a Page directly as tab index.
  pages_->addTab(pageWidgets_[Einstellungen], QStringLiteral("Einstellungen"));
  pages_->addTab(pageWidgets_[Datenansicht], QStringLiteral("Datenansicht"));
  pages_->addTab(pageWidgets_[Importvorgang], QStringLiteral("Importvorgang"));
  pages_->addTab(pageWidgets_[Warengruppen], QStringLiteral("Warengruppen"));
  pages_->addTab(pageWidgets_[Rabattgruppen], QStringLiteral("Rabattgruppen"));
  layout->addWidget(pages_, 1);

  notice_ = new QLabel(central);
  notice_->setObjectName(QStringLiteral("Notice"));
  notice_->hide();
  layout->addWidget(notice_);
  setCentralWidget(central);

  productTable_->setToolTip(QStringLiteral(
      "|Einfg = Warengruppe einfügen, Entf = Warengruppe löschen; Strg+Entf = alle Warengruppen "
      "löschen! "));
  discountTable_->setToolTip(QStringLiteral(
      "|Einfg = Rabattgruppe einfügen, Entf = Rabattgruppe löschen; Strg+Entf = alle "
      "Rabattgruppen löschen! "));
  {
    // Reads supplier_ at the time of the call, so the editors see a supplier chosen or dropped
    // after they were built.
    auto chosen = [this] { return supplier_.gewaehlt; };
    productEditor_ = new importforms::TGroupTableEditor(
        *productTable_, *productModel_, *messages, kCaption, MessageKind::Warning,
        QStringLiteral("Warengruppen"), notice_, chosen);
    discountEditor_ = new importforms::TGroupTableEditor(
        *discountTable_, *discountModel_, *messages, kCaption, MessageKind::Warning,
        QStringLiteral("Rabattgruppen"), notice_, chosen);
  }
  // A view gets a new selection model whenever setModel is called, so this connection has to
  // follow BuildGroupPage and would be lost if the table were given another model later.
  connect(discountTable_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            static const QString hints[] = {
                QStringLiteral("Rabattgruppe eintragen/ändern!"),
                QStringLiteral("Rabattbezeichnung!"),
                QStringLiteral("1 = Rabattsatz / 2 Multiplikator!"),
                QStringLiteral("Rabattsatz oder Multi in Abhängigkeit des Kennzeichen!")};
            // An invalid index, as when the table becomes empty, has column -1 and leaves the last
            // hint standing. Columns 0 to 3 match the order of the hints.
            const int column = current.column();
            if (column >= 0 && column < 4) discountTable_->setStatusTip(hints[column]);
          });

  info_ = new TInfo(this);
  info_->setObjectName(QStringLiteral("Info"));

  // Connected after the tabs were added, because adding the first tab already emits
  // currentChanged. The price is that the start page must be announced by hand further down.
  connect(pages_, &QTabWidget::currentChanged, this,
          [this](int page) { WKPageControl1Change(page); });
  connect(run_.get(), &elda::TEldaRun::Progress, this, [this](int line) {
    if (QProgressBar* bar = ActiveBar()) bar->setValue(std::min(line, bar->maximum()));
  });
  connect(run_.get(), &elda::TEldaRun::ArticleShown, this,
          [this](const QStringList& values) { ShowArticle(values); });
  connect(run_.get(), &elda::TEldaRun::RunEnded, this,
          [this](bool cancelled) { FinishRun(cancelled); });

  // These two tabs stay hidden until they have something to show: the data view after a file was
  // loaded, the import page when an article run starts.
  ShowPage(Datenansicht, false);
  ShowPage(Importvorgang, false);
  pages_->setCurrentIndex(Einstellungen);
  // Setting a page that is already current emits no signal, so the first setup of the button hints
  // and of groupMode_ is called directly.
  WKPageControl1Change(Einstellungen);
  // Without an address chooser ChooseSupplier can find no address, so the button would lead
  // nowhere.
  buttons_.at(QStringLiteral("sbutLieferant"))->setEnabled(bool(services_.ChooseAddress));
  // If a table could not be opened, the window still appears but offers nothing except closing it.
  if (!opened_) {
    pages_->setEnabled(false);
    for (auto& [name, button] : buttons_)
      if (name != u"T_Button_Beenden") button->setEnabled(false);
  }
  resize(585, 520);
}

TELDA96_Form::~TELDA96_Form() {
  // The worker goes before the views it was opened from.
  run_.reset();
}

// Leaves opened_ true only when there is a controller and it opened the seven views of kViews as
// well as the supplier view. A view that failed to open is stored all the same, so lookups by
// table id still find an object.
void TELDA96_Form::OpenViews() {
  TForm_Controll* controll = services_.Controll;
  opened_ = controll != nullptr;
  for (const ViewOf& spec : kViews) {
    auto view = std::make_unique<TVAccess>(std::string(spec.name) + "_ELDA");
    view->SetTableName(spec.name);
    // OpenTable stands left of the && on purpose: with the operands swapped, the first failure
    // would skip the opening of the remaining tables.
    if (controll) opened_ = controll->OpenTable(spec.table, *view) && opened_;
    views_[spec.table] = std::move(view);
  }
  // Kept apart from views_ because it is not one of the run's files; the address chooser receives
  // it and ChooseSupplier then reads the chosen account from it.
  suppliers_ = std::make_unique<TVAccess>("KRE_ELDA");
  suppliers_->SetTableName("KRE_Table");
  if (controll) opened_ = controll->OpenTable(kTableSupplier, *suppliers_) && opened_;
}

// Registers the button under its object name, which also selects the handler. A new button
// therefore needs a branch in the chain below, or its click does nothing.
QPushButton* TELDA96_Form::AddButton(const QString& name, const QString& caption,
                                     const QString& hint) {
  // The form is a temporary parent; adding the button to a layout moves it to the widget that owns
  // the layout.
  auto* button = new QPushButton(caption, this);
  button->setObjectName(name);
  button->setToolTip(hint.section(u'|', 0, 0));
  // Takes everything after the first bar, so a hint without a bar gives an empty status tip.
  button->setStatusTip(hint.section(u'|', 1));
  buttons_[name] = button;
  connect(button, &QPushButton::clicked, this, [this, name] {
    if (name == u"sbutUebernahme")
      sbutUebernahmeClick();
    else if (name == u"sbutLieferant")
      sbutLieferantClick();
    else if (name == u"sbutBearbeiten")
      sbutBearbeitenClick();
    else if (name == u"sbutNeu")
      sbutNeuClick();
    else if (name == u"T_Button_Beenden")
      T_Button_BeendenClick();
  });
  return button;
}

// The name is the key under which ReadOptions, LoadFileView and UebernahmeRUN fetch the box. They
// use at(), so renaming an option in one place alone makes them throw.
QCheckBox* TELDA96_Form::AddOption(QWidget* parent, const QString& name, const QString& caption,
                                   bool on, const QString& hint) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  box->setChecked(on);
  box->setToolTip(hint);
  options_[name] = box;
  return box;
}

// Builds the boxes that ReadOptions copies into the run's options at each start. CBDataRead is the
// exception: it is read in UebernahmeRUN and decides how the file's lines reach the run.
QWidget* TELDA96_Form::BuildSettingsPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("TabEinstellungen"));
  auto* layout = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  layout->addLayout(left, 1);
  left->addWidget(AddOption(page, QStringLiteral("CBDosWin"),
                            QStringLiteral("Dos -> Windows Konvertierung"), true,
                            QStringLiteral("Konvertiert die Umlaute in das Windowsformat!")));
  left->addWidget(AddOption(
      page, QStringLiteral("CBDataRead"), QStringLiteral("Eldanormdaten in den Speicher"), false,
      QStringLiteral("Zu schnelleren Übernahme können bei genügend Speicher die Daten in den "
                     "Speicher geladen werden!|Daten vorher in der Speicher laden?")));
  left->addWidget(AddOption(page, QStringLiteral("cbCanDelete"), QStringLiteral("Löschen zulassen"),
                            false, QStringLiteral("Dürfen Daten gelöscht werden?")));
  left->addWidget(AddOption(page, QStringLiteral("cbxWarengruppen"),
                            QStringLiteral("Warengruppen berücksichtigen"), false,
                            QStringLiteral("Sollen Warengruppen berücksichtigt werden?")));
  left->addWidget(AddOption(page, QStringLiteral("cbxRabattgruppen"),
                            QStringLiteral("Rabattgruppen berücksichtigen"), false,
                            QStringLiteral("Sollen Rabattgruppen berücksichtigt werden?")));
  left->addWidget(AddOption(page, QStringLiteral("cbxTypIsBez2"),
                            QStringLiteral("Typenbez. als 2.Text übernehmen"), true,
                            QStringLiteral("Typenbezeichnung der 2.Textzeile zuordnen?")));
  left->addWidget(
      AddOption(page, QStringLiteral("cbxDM2EURO"), QStringLiteral("DM in EURO umrechnen"), false,
                QStringLiteral("Sollen DM-Preise automatisch in Euro umgerechnet werden?")));
  left->addWidget(AddOption(
      page, QStringLiteral("CBPreisRueck"), QStringLiteral("EK+VK / Einheit zurückrechnen"), false,
      QStringLiteral(
          "Preise pro Einheit zurückrechnen? Hat bei Neuanlage & Preispflege Auswirkung")));
  QCheckBox* dim =
      AddOption(page, QStringLiteral("CBDim"), QStringLiteral("Dimensionstexte übernehmen"), true,
                QStringLiteral("Dimensionstexte übernehmen!"));
  left->addWidget(dim);
  // Starts visible because CBDim starts checked. The toggled signal below comes only on a change,
  // so if CBDim were to start unchecked, this box would have to be hidden here as well.
  QCheckBox* placeholders = AddOption(
      page, QStringLiteral("cbxPlatzhalterErsetzen"),
      QStringLiteral("Platzhalter beim Einlesen ersetzen"), false,
      QStringLiteral("Sollen Platzhalter in den Dimensionstexten bereits beim Einlesen ersetzt "
                     "werden?"));
  left->addWidget(placeholders);
  // CBDimClick: the placeholder option only with the dimension texts.
  connect(dim, &QCheckBox::toggled, placeholders, &QWidget::setVisible);
  auto* note = new QLabel(QStringLiteral("Hinweis: Die Übernahme von Dimensionstexten in einer "
                                         "getrennten Datei ist in Werkora nicht gestattet."),
                          page);
  note->setWordWrap(true);
  left->addWidget(note);
  left->addStretch(1);

  auto* right = new QVBoxLayout;
  layout->addLayout(right, 1);
  auto* numbers = new QFormLayout;
  // Each tuple holds object name, caption, item list and start index. The start index counts from
  // 0: cmbSuchbegriff begins at 4, which is "Bezeichnungstext" in kSearchWords.
  for (auto [name, caption, items, current] :
       {std::tuple{"cmbArtikelnummer", "Artikelnummer", &kArticleNumbers, 2},
        std::tuple{"cmbBestellnummer", "Bestellnummer", &kOrderNumbers, 0},
        std::tuple{"cmbSuchbegriff", "Suchbegriff", &kSearchWords, 4}}) {
    auto* box = new QComboBox(page);
    box->setObjectName(QString::fromLatin1(name));
    box->addItems(*items);
    box->setCurrentIndex(current);
    choices_[box->objectName()] = box;
    numbers->addRow(QString::fromUtf8(caption), box);
  }
  right->addLayout(numbers);
  auto* header = new QGroupBox(QStringLiteral("Dateikopf"), page);
  auto* headerLayout = new QFormLayout(header);
  headerLayout->setVerticalSpacing(1);
  // Names are plain ASCII keys, captions may hold umlauts and so go through fromUtf8. The edits
  // are read-only: ShowHeader fills them from the file.
  for (auto [name, caption] : kHeaderFields) {
    auto* edit = new QLineEdit(header);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    fields_[edit->objectName()] = edit;
    headerLayout->addRow(QString::fromUtf8(caption), edit);
  }
  right->addWidget(header);
  right->addStretch(1);
  return page;
}

QWidget* TELDA96_Form::BuildDataPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("TabDatenansicht"));
  auto* layout = new QVBoxLayout(page);
  fileLabel_ = new QLabel(QStringLiteral("Dateiname: "), page);
  fileLabel_->setObjectName(QStringLiteral("LabelDateiname"));
  layout->addWidget(fileLabel_);
  dataView_ = new QPlainTextEdit(page);
  dataView_->setObjectName(QStringLiteral("DataView"));
  dataView_->setReadOnly(true);
  // One line of the file stays one line on screen, and with the fixed-width font below equal
  // positions in different lines stand under each other.
  dataView_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont mono(QStringLiteral("Monospace"));
  mono.setStyleHint(QFont::TypeWriter);
  dataView_->setFont(mono);
  layout->addWidget(dataView_, 1);
  return page;
}

QWidget* TELDA96_Form::BuildImportPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("TabImportvorgang"));
  auto* layout = new QVBoxLayout(page);
  auto* fields = new QGridLayout;
  int i = 0;
  for (auto [name, caption] : kArticleFields) {
    auto* edit = new QLineEdit(page);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    fields_[edit->objectName()] = edit;
    // Six fields go below each other, then the next pair of columns begins. Field 7,
    // "GrosshandNr", gets row 7 % 6 = 1 and, from 7 / 6 = 1, column 2 for the label and 3 for the
    // edit.
    fields->addWidget(new QLabel(QString::fromUtf8(caption), page), i % 6, (i / 6) * 2);
    fields->addWidget(edit, i % 6, (i / 6) * 2 + 1);
    ++i;
  }
  layout->addLayout(fields);
  layout->addStretch(1);
  auto* progress = new QHBoxLayout;
  progressText_ = new QLabel(page);
  progressText_->setObjectName(QStringLiteral("LabelFortschritt"));
  progressText_->setWordWrap(true);
  // Made without AddButton since it has its own look and connection, but entered in buttons_ so
  // that Button() finds it. It is visible only between the start of a run and FinishRun.
  abortButton_ = new QPushButton(QStringLiteral("Abbruch"), this);
  abortButton_->setObjectName(QStringLiteral("AbbruchButton"));
  abortButton_->setFlat(true);
  abortButton_->setToolTip(QStringLiteral("Übernahme abbrechen!"));
  abortButton_->hide();
  connect(abortButton_, &QPushButton::clicked, this, [this] { AbbruchButtonClick(); });
  buttons_[abortButton_->objectName()] = abortButton_;
  progress->addWidget(progressText_, 1);
  progress->addWidget(abortButton_);
  layout->addLayout(progress);
  importBar_ = new QProgressBar(page);
  importBar_->setObjectName(QStringLiteral("ProgressBar1"));
  importBar_->setValue(0);
  layout->addWidget(importBar_);
  return page;
}

// Shared by the two group pages. The table and the bar are returned through the reference
// parameters; the page itself is the result, and name becomes the table's object name.
QWidget* TELDA96_Form::BuildGroupPage(QTableView*& table, QAbstractItemModel* model,
                                      QProgressBar*& bar, const QString& name) {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  table = new QTableView(page);
  table->setObjectName(name);
  table->setModel(model);
  table->horizontalHeader()->setStretchLastSection(true);
  table->verticalHeader()->setDefaultSectionSize(20);
  layout->addWidget(table, 1);
  bar = new QProgressBar(page);
  bar->setObjectName(name + QStringLiteral("_Progress"));
  bar->setValue(0);
  layout->addWidget(bar);
  return page;
}

// Returns null for an unknown name, as do Option, Choice and Field; a caller has to check. The
// window's own code uses at() on the maps instead.
QPushButton* TELDA96_Form::Button(const QString& name) const {
  auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : it->second;
}

QCheckBox* TELDA96_Form::Option(const QString& name) const {
  auto it = options_.find(name);
  return it == options_.end() ? nullptr : it->second;
}

QComboBox* TELDA96_Form::Choice(const QString& name) const {
  auto it = choices_.find(name);
  return it == choices_.end() ? nullptr : it->second;
}

QLineEdit* TELDA96_Form::Field(const QString& name) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}

QLabel* TELDA96_Form::SupplierLine(int line) const {
  return line == 1 ? supplierLine1_ : supplierLine2_;
}

void TELDA96_Form::ShowPage(Page page, bool shown) {
  // Hiding a tab keeps the indexes of the others, so the Page values stay valid as tab indexes.
  // Removing the tab instead would shift them.
  pages_->setTabVisible(page, shown);
}

// The working folder belongs to the whole process, so it is set back to the suite's root after a
// run was started and on closing. With no controller or an empty RootDir it stays as it is.
void TELDA96_Form::RestoreFolder() const {
  if (services_.Controll && !services_.Controll->Environment().RootDir.isEmpty())
    QDir::setCurrent(services_.Controll->Environment().RootDir);
}

// True means that a run is active and the user has been told, so the caller must return at once.
// Callers ask this before touching fileName_, supplier_ or the group models, which must not change
// under a run.
bool TELDA96_Form::Refused() {
  if (!run_->Active()) return false;
  services_.Controll->Messages().Show(MessageKind::Warning, kCaption, kInArbeit);
  return true;
}

// ---------------------------------------------------------------- supplier

bool TELDA96_Form::ChooseSupplier() {
  // Stays empty when no chooser is set, the dialog is cancelled or the chosen row has no account;
  // the choice then counts as not taken.
  std::optional<dnorm::TSupplierAddress> address;
  if (services_.ChooseAddress && services_.ChooseAddress(this, 'K', *suppliers_, QString())) {
    const QString konto = QString::fromStdString(suppliers_->FieldText("Konto")).trimmed();
    if (!konto.isEmpty()) address = dnorm::ReadSupplierAddress(*suppliers_, konto);
  }
  bool taken = false;
  if (address) {
    // The import puts no marker in front of ELDANORM numbers: nothing to ask about it.
    address->kreKennung.clear();
    taken =
        dnorm::ChooseSupplier(kCaption, *address, services_.Controll->Firm().Settings.Mit_PreisEinh,
                              services_.Controll->Messages(), supplier_);
  }
  // A failed or cancelled choice also drops the supplier chosen before. Callers can rely on
  // supplier_ being either complete or empty.
  if (!taken) supplier_ = {};
  // Set after the reset above, so the flag agrees with the content. The group editors and both
  // group and takeover buttons decide by it.
  supplier_.gewaehlt = taken;
  // The groups must follow supplier_ at once; otherwise the next Load would work with the former
  // supplier's number.
  groups_->SetSupplier(taken ? supplier_.liefNr : QString());
  supplierLine1_->setText(taken ? supplier_.panelLine1 : kNichtGewaehlt);
  supplierLine2_->setText(taken ? supplier_.panelLine2 : QString());
  return taken;
}

void TELDA96_Form::sbutLieferantClick() {
  if (Refused()) return;
  // The rows shown belong to the former supplier. They go before the question, since
  // ChooseSupplier replaces or drops that supplier whatever the user answers.
  productModel_->Clear();
  discountModel_->Clear();
  ChooseSupplier();
}

// ---------------------------------------------------------------- files and runs

bool TELDA96_Form::LoadFileView(const QString& fileName) {
  // Reads the whole file into memory and keeps it twice: as raw lines in lines_ for a run and as
  // decoded text in the view. The result tells whether lines_ may be used.
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    services_.Controll->Messages().Show(
        MessageKind::Information, kCaption,
        QStringLiteral("Datei kann z.Z nicht geöffnet werden!\nevtl. ist diese Datei in Arbeit!?"));
    // Lines of an earlier file must not pass for those of this one.
    lines_.reset();
    return false;
  }
  QList<QByteArray> lines = file.readAll().split('\n');
  // A closing line break leaves an empty piece behind: "A\r\nB\r\n" splits into "A\r", "B\r" and
  // "", which must count as two lines. An empty file likewise ends up with no lines.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  // Taken once per load, so switching the option later changes the displayed text only when the
  // file is loaded again.
  const bool oem = options_.at(QStringLiteral("CBDosWin"))->isChecked();
  QStringList text;
  text.reserve(lines.size());
  for (QByteArray& line : lines) {
    // Removes the rest of a Windows line end from the stored line too. The decoding below applies
    // to the displayed text alone; lines_ keeps its bytes, and the run gets CBDosWin as an option
    // of its own.
    if (line.endsWith('\r')) line.chop(1);
    text << importcore::DecodeLine(line, oem);
  }
  dataView_->setPlainText(text.join(u'\n'));
  lines_ = std::move(lines);
  return true;
}

// Loads the file into the view and then starts a display run, whose end fills the header fields
// and enables the takeover button again.
void TELDA96_Form::sbutNeuClick() {
  if (Refused()) return;
  info_->InfoBox->clear();
  // A file dialog may change the process's working folder, so it is remembered here and restored
  // on both ways out. After a cancel the former fileName_ stays in force.
  const QString folder = QDir::currentPath();
  const QString filter = QStringLiteral("ELDANORM (ELDANORM ELDANORM.*);;Alle Dateien (*.*)");
  const QString chosen =
      services_.ChooseFile
          ? services_.ChooseFile(this, QStringLiteral("Datei wählen"), filter)
          : QFileDialog::getOpenFileName(this, QStringLiteral("Datei wählen"), folder, filter);
  if (chosen.isEmpty()) {
    QDir::setCurrent(folder);
    return;
  }
  fileName_ = chosen;
  if (LoadFileView(chosen)) {
    ShowPage(Datenansicht, true);
    // If this changes the page, WKPageControl1Change clears groupMode_. FinishRun then goes to the
    // settings page, unless the user has opened a group page in the meantime.
    pages_->setCurrentIndex(Datenansicht);
    fileLabel_->setText(QStringLiteral("Dateiname: ") + chosen);
  }
  QDir::setCurrent(folder);
  UebernahmeRUN(TEldaRunKind::Display);
}

// The open page decides what is taken over: groupMode_ 'W' means product groups, 'R' discount
// groups, and null, on the other pages, articles. Cancelling the supplier question ends the click
// without a run.
void TELDA96_Form::sbutUebernahmeClick() {
  if (Refused()) return;
  if (!supplier_.gewaehlt && !ChooseSupplier()) return;
  TEldaRunKind kind = TEldaRunKind::Articles;
  if (groupMode_ == u'W') kind = TEldaRunKind::ProductGroups;
  if (groupMode_ == u'R') kind = TEldaRunKind::DiscountGroups;
  UebernahmeRUN(kind);
}

// Copies the widgets' state into the run's options. UebernahmeRUN calls it before each start, so a
// box changed during a run counts from the next start on. The supplier must be chosen first,
// because its number and name are copied too.
void TELDA96_Form::ReadOptions() {
  auto on = [this](const char* name) {
    return options_.at(QString::fromLatin1(name))->isChecked();
  };
  elda::TEldaRunOptions& o = run_->Options;
  o.CBDosWin = on("CBDosWin");
  o.cbxDM2EURO = on("cbxDM2EURO");
  o.CBDim = on("CBDim");
  o.cbxPlatzhalterErsetzen = on("cbxPlatzhalterErsetzen");
  elda::TEldaArticleSettings& a = o.article;
  a.cbCanDelete = on("cbCanDelete");
  a.cbxWarengruppen = on("cbxWarengruppen");
  a.cbxRabattgruppen = on("cbxRabattgruppen");
  a.cbxTypIsBez2 = on("cbxTypIsBez2");
  a.CBPreisRueck = on("CBPreisRueck");
  a.artikelnummer =
      elda::TNumberSource(choices_.at(QStringLiteral("cmbArtikelnummer"))->currentIndex());
  a.bestellnummer =
      elda::TNumberSource(choices_.at(QStringLiteral("cmbBestellnummer"))->currentIndex());
  a.suchbegriff =
      elda::TNumberSource(choices_.at(QStringLiteral("cmbSuchbegriff"))->currentIndex());
  a.liefNr = supplier_.liefNr;
  TForm_Controll& controll = *services_.Controll;
  TGetFir_Para firm(controll);
  a.liefName = controll.Firm().Settings.Anschrift_1_2 == 1 ? supplier_.anrede : supplier_.bezeichn;
  a.revenueAccount = firm.GetEkto2();
  a.materialOverhead = firm.GetMGemKosten();
  // Fixed once as text with a two-digit year, so a run that passes midnight keeps the day it
  // started on.
  a.today = QDate::currentDate().toString(QStringLiteral("dd.MM.yy"));
}

// Display and article runs share the import page's bar. The choice rests on runKind_, not on the
// page being looked at, so the user may change pages during a run.
QProgressBar* TELDA96_Form::ActiveBar() const {
  switch (runKind_) {
    case TEldaRunKind::ProductGroups:
      return productBar_;
    case TEldaRunKind::DiscountGroups:
      return discountBar_;
    default:
      return importBar_;
  }
}

// The common start for the three takeovers and the display run. Without a chosen file, or when it
// has vanished since, there is just a beep and the window stays as it was.
void TELDA96_Form::UebernahmeRUN(TEldaRunKind kind) {
  if (fileName_.isEmpty() || !QFileInfo::exists(fileName_)) {
    QApplication::beep();
    return;
  }
  ReadOptions();
  // Filled only when CBDataRead is checked and the file could be read again just now. In the other
  // cases it stays empty and the run is given the file name without lines.
  std::optional<QList<QByteArray>> lines;
  if (options_.at(QStringLiteral("CBDataRead"))->isChecked() && LoadFileView(fileName_))
    lines = lines_;
  // Filled by position, so the order must match the members of Files; a swap would compile and
  // send rows to the wrong table.
  run_->Files = {View(kTableMaterial),    View(kTableSupplierPrice), View(kTableWar),
                 View(kTableRab),         View(kTableLongText),      View(kTableLongTextRich),
                 View(kTableDatanormText)};
  run_->Controll = services_.Controll;
  // Has to be set before Start, because the Progress handler picks its bar by it.
  runKind_ = kind;
  // A refused start returns before the abort button, the bar or the tabs are touched.
  if (!run_->Start(kind, fileName_, std::move(lines))) {
    QApplication::beep();
    return;
  }
  abortButton_->show();
  QProgressBar* bar = ActiveBar();
  // A range of 0 to 0 turns a QProgressBar into an endless busy display, so a file without lines
  // gets the range 0 to 1.
  bar->setRange(0, std::max(run_->Total(), 1));
  bar->setValue(0);
  progressText_->setText(elda::TEldaRun::kLaeuft);
  if (kind == TEldaRunKind::Articles) {
    ShowPage(Importvorgang, true);
    pages_->setCurrentIndex(Importvorgang);
  } else {
    ShowPage(Importvorgang, false);
  }
  RestoreFolder();
}

// Null for a table that is not in kViews; the supplier view is not reachable this way.
TVAccess* TELDA96_Form::View(int table) const {
  auto it = views_.find(table);
  return it == views_.end() ? nullptr : it->second.get();
}

// Does nothing without an active run, and a second click after a confirmed abort is ignored too.
void TELDA96_Form::AbbruchButtonClick() {
  if (!run_->Active() || run_->Cancelled()) return;
  // The run pauses while the question is open, so that it does not carry on or finish behind the
  // dialog. Each answer other than Yes must resume it, or it would stay suspended.
  run_->Suspend();
  if (services_.Controll->Messages().Ask(MessageKind::Warning, kCaption, kAbbrechen,
                                         MessageButtons::YesNo,
                                         MessageAnswer::No) != MessageAnswer::Yes) {
    run_->Resume();
    return;
  }
  run_->Cancel();
  // Written here because FinishRun leaves the text alone when a run was cancelled.
  progressText_->setText(elda::TEldaRun::kAbgebrochen);
  // After a takeover FinishRun keeps the button disabled, so the file has to be chosen again; the
  // end of a display run enables it.
  buttons_.at(QStringLiteral("sbutUebernahme"))->setEnabled(false);
}

void TELDA96_Form::ShowHeader() {
  const elda::TEldaHeader& h = run_->Header();
  // The order must be that of kHeaderFields, since the loop below pairs them by position. A field
  // added there without a value here would read past the end of this array.
  const QString values[] = {h.infotext,      h.mitteilung1,    h.mitteilung2,
                            h.version,       h.ilnErsteller,   h.nameErsteller,
                            h.ilnEmpfaenger, h.nameEmpfaenger, h.kdnrEmpfaenger};
  int i = 0;
  for (auto [name, caption] : kHeaderFields)
    fields_.at(QString::fromLatin1(name))->setText(values[i++]);
}

void TELDA96_Form::ShowArticle(const QStringList& values) {
  int i = 0;
  // value() yields an empty string past the end of the list, so a short list clears the remaining
  // fields instead of leaving the previous article's data in them.
  for (auto [name, caption] : kArticleFields)
    fields_.at(QString::fromLatin1(name))->setText(values.value(i++));
}

// Handles the end of every kind of run, finished or cancelled, and brings the window back to its
// idle state.
void TELDA96_Form::FinishRun(bool cancelled) {
  const TEldaRunKind kind = run_->Kind();
  if (!cancelled) progressText_->setText(elda::TEldaRun::kAbgeschlossen);
  abortButton_->hide();
  // Resets the three bars without asking which one the run used.
  for (QProgressBar* bar : {importBar_, productBar_, discountBar_}) bar->setValue(0);
  QPushButton* start = buttons_.at(QStringLiteral("sbutUebernahme"));
  if (kind == TEldaRunKind::Display) {
    ShowHeader();
    start->setEnabled(true);
    if (!groupMode_.isNull()) {
      // The group page stays.
    } else {
      pages_->setCurrentIndex(Einstellungen);
    }
  } else {
    // A file is taken over once; "Datei" chooses it again.
    start->setEnabled(false);
  }
  QApplication::beep();
  // The info window opens only when the run left notices; its old text is cleared first, so
  // notices of two runs do not mix.
  const QStringList& notices = run_->Notices();
  if (!notices.isEmpty()) {
    info_->setWindowTitle(QStringLiteral("Hinweis"));
    info_->InfoBox->clear();
    for (const QString& line : notices) info_->InfoBox->append(line);
    info_->show();
    info_->raise();
  }
}

// ---------------------------------------------------------------- group pages

void TELDA96_Form::WKPageControl1Change(int page) {
  // Keeps the buttons in step with the page. groupMode_ is set here and tells the takeover and
  // edit buttons which kind of group they work on.
  QPushButton* edit = buttons_.at(QStringLiteral("sbutBearbeiten"));
  QPushButton* start = buttons_.at(QStringLiteral("sbutUebernahme"));
  QPushButton* file = buttons_.at(QStringLiteral("sbutNeu"));
  auto hint = [](QPushButton* button, const QString& text) {
    button->setToolTip(text.section(u'|', 0, 0));
    button->setStatusTip(text.section(u'|', 1));
  };
  if (page == Warengruppen || page == Rabattgruppen) {
    const bool products = page == Warengruppen;
    groupMode_ = products ? u'W' : u'R';
    const QString read =
        products
            ? QStringLiteral("Warengruppen einlesen!|Warengruppen aus Eldanormdatei einlesen!")
            : QStringLiteral("Rabattgruppen einlesen!|Rabattgruppen aus Eldanormdatei einlesen!");
    hint(start, read);
    hint(file, read);
    hint(edit, products ? QStringLiteral("Warengruppen bearbeiten!|Warengruppen bearbeiten!")
                        : QStringLiteral("Rabattgruppen bearbeiten!|Rabattgruppen bearbeiten!"));
    // Editing needs the group tables, so a window whose tables did not open keeps the button
    // disabled.
    edit->setEnabled(opened_);
  } else {
    // The null QChar stands for "no group page" and is what isNull() tests in FinishRun and
    // sbutBearbeitenClick.
    groupMode_ = QChar();
    hint(start, kUebernahmeHint);
    hint(file, kDateiHint);
    hint(edit, QString());
    edit->setEnabled(false);
  }
}

// Stores pending rows of both tables, whichever page is open. The null checks cover a call before
// the constructor has made the editors.
void TELDA96_Form::StoreEditedRows() {
  if (productEditor_) productEditor_->StoreEdited();
  if (discountEditor_) discountEditor_->StoreEdited();
}

void TELDA96_Form::sbutBearbeitenClick() {
  // Taking the focus away makes an open cell editor hand its text to the model. It has to come
  // before StoreEditedRows, which would otherwise miss the cell being typed in, and before Load,
  // which fills the model anew.
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  StoreEditedRows();
  if (groupMode_.isNull()) return;
  if (!supplier_.gewaehlt && !ChooseSupplier()) return;
  QProgressBar* bar = groupMode_ == u'W' ? productBar_ : discountBar_;
  bar->setRange(0, 100);
  // Load reports no progress to this bar, so it stands at half until Load returns and is then set
  // back to 0.
  bar->setValue(50);
  if (groupMode_ == u'W') {
    productModel_->Load();
    productTable_->setFocus();
  } else {
    discountModel_->Load();
    discountTable_->setFocus();
  }
  bar->setValue(0);
}

// ---------------------------------------------------------------- closing

void TELDA96_Form::T_Button_BeendenClick() {
  // Asked before close(), so the message appears once; closeEvent makes its own check for the
  // other ways of closing a window.
  if (Refused()) return;
  close();
}

void TELDA96_Form::closeEvent(QCloseEvent* event) {
  if (run_->Active()) {
    if (services_.Controll)
      services_.Controll->Messages().Show(MessageKind::Warning, kCaption, kInArbeit);
    // Ignoring the event keeps the window open, and with it the run and the views it works on.
    event->ignore();
    return;
  }
  // The same order as in sbutBearbeitenClick: first the open cell editor, then the edited rows,
  // and only then does the window close.
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  StoreEditedRows();
  RestoreFolder();
  QMainWindow::closeEvent(event);
}
