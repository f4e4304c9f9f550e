/*
 * Builds the about box in code and keeps its two pages filled from the injected services. DoInit
 * stores the caller's texts and the database state and belongs before the box is shown, since
 * showEvent writes those texts into the overview labels. A timer renews the memory line each
 * second until done stops it. The tree page is read when it is opened, on refresh and before
 * saving; FillInfoTree keeps the result in nodes_, from which the widget, the clipboard text and
 * the XML file are made.
 */
#include "sysinfo/forms/About_GUI.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "common/forms/InfoWindow.h"
#include "common/forms/LibMessageBoxes.h"
#include "sysinfo/forms/LocalSystemSource.h"

namespace about {

namespace {

const QSize kMinimumSize(458, 550);

// The panel must fill its own background; without autoFillBackground a plain frame would let the
// dialog's colour show through and the white palette would have no effect.
QFrame* WhitePanel(QWidget* parent, const char* name) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setAutoFillBackground(true);
  QPalette white = panel->palette();
  white.setColor(QPalette::Window, Qt::white);
  panel->setPalette(white);
  return panel;
}

QLabel* NamedLabel(QWidget* parent, const char* name, const QString& text = {}) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

// In a QDialog push buttons are auto-default, so Enter could trigger whichever has the focus.
// Switching that off leaves them to a click or the space bar.
QPushButton* NamedButton(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

QLabel* Heading(QWidget* parent, const char* name, const QString& text) {
  QLabel* label = NamedLabel(parent, name, text);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

// Copies the nodes depth first into widget items. A null parent means the top level, where the
// items are attached to the tree itself. Each new item is appended, so the order of the nodes is
// kept.
void AddNodes(QTreeWidgetItem* parent, QTreeWidget* tree, const std::vector<TInfoNode>& nodes) {
  for (const TInfoNode& node : nodes) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, node.Label);
    item->setText(1, node.Value);
    // The tooltips show the whole text where a column is too narrow for it.
    item->setToolTip(0, node.Label);
    item->setToolTip(1, node.Value);
    AddNodes(item, tree, node.Children);
  }
}

}  // namespace

// Source is left empty on purpose: the local source needs the window whose screen it describes,
// and that exists only once the TForm4 constructor runs. The application object must exist before
// this call, because the program's path is asked from it.
TAboutServices StandardAboutServices() {
  TAboutServices services;
  services.Database = [](const QString& dataPath) {
    return ReadDatabaseFacts(dataPath, QueryEngineVersion);
  };
  services.AskSaveFileName = [](QWidget* owner) {
    return QFileDialog::getSaveFileName(owner, QStringLiteral("Speichern"), QString(),
                                        QStringLiteral("XML-Datei (*.xml *.XML)"));
  };
  services.ProgramFile = QCoreApplication::applicationFilePath();
  return services;
}

TForm4::TForm4(QWidget* owner, TAboutServices services)
    : QDialog(owner), services_(std::move(services)) {
  // A source handed in by the caller is kept; otherwise the running system is read. This comes
  // before the first ShowMemory below, which already uses the source.
  if (!services_.Source) services_.Source = std::make_unique<TLocalSystemSource>(this);
  setObjectName(QStringLiteral("Form4"));
  setWindowTitle(QStringLiteral("Info"));
  setMinimumSize(kMinimumSize);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  QFrame* top = WhitePanel(this, "Panel_Top");
  auto* topLayout = new QHBoxLayout(top);
  auto* logo = NamedLabel(top, "Image_Logo");
  logo->setPixmap(QGuiApplication::windowIcon().pixmap(48, 48));
  topLayout->addWidget(logo);
  auto* titles = new QVBoxLayout;
  QLabel* title = Heading(top, "Label_Titel", QStringLiteral("Informationen"));
  QFont big = title->font();
  big.setPointSizeF(big.pointSizeF() * 1.4);
  title->setFont(big);
  titles->addWidget(title);
  subtitle_ = NamedLabel(top, "Label_Untertitel");
  titles->addWidget(subtitle_);
  topLayout->addLayout(titles, 1);
  infoButton_ = new QToolButton(top);
  infoButton_->setObjectName(QStringLiteral("SpeedButton1"));
  infoButton_->setText(QStringLiteral("?"));
  infoButton_->setAutoRaise(true);
  topLayout->addWidget(infoButton_, 0, Qt::AlignTop);
  layout->addWidget(top);

  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("cxPageControl1"));
  pages_->setTabPosition(QTabWidget::South);
  auto* overview = new QWidget;
  overview->setObjectName(QStringLiteral("cxTabSheet1"));
  auto* overviewLayout = new QVBoxLayout(overview);
  QFrame* shortInfo = WhitePanel(overview, "Panel_Kurzinfo");
  auto* grid = new QGridLayout(shortInfo);
  grid->addWidget(Heading(shortInfo, "Label_Kurzinfo", QStringLiteral("Kurzinfo")), 0, 0, 1, 2);
  // Adds one row to the grid, caption on the left and an empty value label on the right, and
  // returns the value label so that it can be filled later. The text can be selected with the
  // mouse.
  const auto pair = [&](int row, const char* caption, const char* name) {
    grid->addWidget(NamedLabel(shortInfo, "", QString::fromUtf8(caption)), row, 0, Qt::AlignTop);
    QLabel* value = NamedLabel(shortInfo, name);
    value->setWordWrap(true);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(value, row, 1);
    return value;
  };
  software_ = pair(1, "Programm:", "Lb_Software");
  fileVersion_ = pair(2, "Dateiversion:", "Lb_Dateiversion");
  versionDate_ = pair(3, "Versionsdatum:", "Lb_Versionsdatum");
  memory_ = pair(4, "Arbeitsspeicher:", "Lb_Arbeitsspeicher");
  os1_ = pair(5, "Betriebssystem:", "Lb_OS1");
  // Has no caption of its own: it continues the operating system's value in the row below.
  os2_ = NamedLabel(shortInfo, "Lb_OS2");
  grid->addWidget(os2_, 6, 1);
  copyright_ = NamedLabel(shortInfo, "LB_Copyright");
  copyright_->setWordWrap(true);
  grid->addWidget(copyright_, 7, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  overviewLayout->addWidget(shortInfo);
  QFrame* firm = WhitePanel(overview, "Panel_Unternehmen");
  auto* firmLayout = new QVBoxLayout(firm);
  firmLayout->addWidget(Heading(firm, "Label_Unternehmen", QStringLiteral("Unternehmen:")));
  firmLayout->addWidget(
      NamedLabel(firm, "Label_Hersteller", QStringLiteral("Torvanel Software GmbH")));
  overviewLayout->addWidget(firm);
  overviewLayout->addStretch();
  pages_->addTab(overview, QStringLiteral("Informationen"));

  auto* details = new QWidget;
  details->setObjectName(QStringLiteral("cxTabSheet2"));
  auto* detailsLayout = new QVBoxLayout(details);
  tree_ = new QTreeWidget(details);
  tree_->setObjectName(QStringLiteral("InfoTree"));
  tree_->setHeaderLabels({QStringLiteral("Bezeichnung"), QStringLiteral("Information")});
  // The order of the nodes carries meaning, so the columns must not sort them.
  tree_->setSortingEnabled(false);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
  detailsLayout->addWidget(tree_);
  pages_->addTab(details, QStringLiteral("Weitere Daten"));
  layout->addWidget(pages_, 1);

  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(8, 4, 8, 8);
  refresh_ = NamedButton(this, "bt_aktuallisieren", QStringLiteral("Aktualisieren"));
  copy_ = NamedButton(this, "bt_Kopieren", QStringLiteral("Kopieren"));
  save_ = NamedButton(this, "cxButton2", QStringLiteral("Speichern"));
  close_ = NamedButton(this, "cxButton1", QStringLiteral("Beenden"));
  bottom->addWidget(refresh_);
  bottom->addWidget(copy_);
  bottom->addWidget(save_);
  bottom->addStretch();
  bottom->addWidget(close_);
  layout->addLayout(bottom);

  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("Timer1"));
  timer_->setInterval(1000);

  // PageChanged takes index 1 for the tree page, which holds because "Weitere Daten" is the second
  // tab added. Another order of the tabs needs a change there.
  connect(pages_, &QTabWidget::currentChanged, this, &TForm4::PageChanged);
  // The labels of the open levels are indented further: both columns fit what shows.
  connect(tree_, &QTreeWidget::itemExpanded, this, [this] {
    tree_->resizeColumnToContents(0);
    tree_->resizeColumnToContents(1);
  });
  connect(refresh_, &QPushButton::clicked, this, &TForm4::FillInfoTree);
  // Copies what the tree shows without reading the system again, then tells the user.
  connect(copy_, &QPushButton::clicked, this, [this] {
    CopyTreeToClipboard();
    libframe::ShowInfo(QStringLiteral("Die Daten wurden in die Zwischenablage kopiert!"), 0);
  });
  connect(save_, &QPushButton::clicked, this, &TForm4::SaveAsXml);
  connect(close_, &QPushButton::clicked, this, &QDialog::accept);
  connect(infoButton_, &QToolButton::clicked, this, &TForm4::ShowInfoBox);
  connect(timer_, &QTimer::timeout, this, &TForm4::ShowMemory);

  pages_->setCurrentIndex(0);
  // The first tab is current already, so setCurrentIndex(0) emits no signal. The direct call sets
  // the subtitle and hides the buttons that belong to the tree page.
  PageChanged(0);
  resize(kMinimumSize);
  // The memory line at once, not only after the first second.
  ShowMemory();
  timer_->start();
}

TForm4::~TForm4() = default;

// The database is asked here once and its answer kept, so a later refresh of the tree shows the
// same database state with fresh system facts.
void TForm4::DoInit(const TAboutTexts& texts) {
  texts_ = texts;
  if (services_.Database) database_ = services_.Database(texts_.DB_Pfad);
  // The subtitle contains the program's name, which was still empty when the constructor set it.
  PageChanged(pages_->currentIndex());
}

// Fills the overview from the stored texts and a full read of the source, then places the box
// before it appears. The memory line is left to ShowMemory.
void TForm4::showEvent(QShowEvent* event) {
  software_->setText(texts_.Programmname + u' ' + texts_.Hauptversion);
  fileVersion_->setText(texts_.Buildversion);
  versionDate_->setText(texts_.Versionsdatum);
  const TSystemFacts facts = services_.Source->Read();
  os1_->setText(facts.OSName);
  os2_->setText(facts.ServicePack);
  copyright_->setText(texts_.Copyright);
  // Centred on the screen, not on the caller.
  if (QScreen* screen = this->screen()) {
    // The size is kept and only the position moves. The available area leaves out panels and
    // docks, so the box is centred in the space windows may use.
    QRect frame = geometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  QDialog::showEvent(event);
}

// Accepting and rejecting both end here, so this one place stops the timer whichever way the
// dialog is closed.
void TForm4::done(int result) {
  timer_->stop();
  QDialog::done(result);
}

void TForm4::PageChanged(int index) {
  const bool details = index == 1;
  refresh_->setVisible(details);
  copy_->setVisible(details);
  subtitle_->setText(details ? QStringLiteral("Details - Systemdaten")
                             : QStringLiteral("Kurzinfo - ") + texts_.Programmname);
  // Opening the page reads the system anew. While the box is hidden nothing is read, so the calls
  // from the constructor and from a DoInit before showing stay cheap.
  if (details && isVisible()) FillInfoTree();
}

// Runs each second and therefore asks for the memory alone; a full Read would gather every other
// fact as well.
void TForm4::ShowMemory() {
  const TMemoryFacts memory = services_.Source->Memory();
  memory_->setText(FormatSize(memory.PhysicalFree) + QStringLiteral(" von ") +
                   FormatSize(memory.PhysicalTotal) + QStringLiteral(" verfügbar"));
}

void TForm4::FillInfoTree() {
  // The namespace is needed: inside the class the plain name would find this method and not the
  // function that builds the nodes.
  nodes_ = about::FillInfoTree(texts_, QFileInfo(services_.ProgramFile).absolutePath(), database_,
                               services_.Source->Read());
  // Repainting is held back while the items are replaced, so the emptied tree does not flicker.
  tree_->setUpdatesEnabled(false);
  tree_->clear();
  AddNodes(nullptr, tree_, nodes_);
  tree_->setUpdatesEnabled(true);
  tree_->resizeColumnToContents(0);
}

// Takes nodes_ as last filled. The copy button shows only on the tree page, and opening that page
// fills them.
void TForm4::CopyTreeToClipboard() {
  QGuiApplication::clipboard()->setText(ClipboardText(nodes_));
}

void TForm4::SaveAsXml() {
  // The save button is visible on both pages, so the tree may never have been opened. Filling it
  // first makes sure there are current nodes to write.
  FillInfoTree();
  const QString chosen = services_.AskSaveFileName ? services_.AskSaveFileName(this) : QString();
  // A cancelled dialog ends quietly, with no file written and no message.
  if (chosen.isEmpty()) return;
  const bool saved = SaveTreeAsXml(nodes_, services_.ProgramFile, XmlFileName(chosen));
  libframe::ShowInfo(saved ? QStringLiteral("Speichern war erfolgreich!")
                           : QStringLiteral("Beim Speichern ist ein Fehler aufgetreten!"),
                     0);
}

void TForm4::ShowInfoBox() {
  libframe::TForm_Info_GUI box(this, libframe::TInfoTexts::SystemInformation());
  box.SetInterfaceText(QStringLiteral("libwkAbout.so"));
  box.SetVersionText(QStringLiteral("1.1.1"));
  if (QScreen* screen = box.screen()) {
    // The box has not been shown yet, so its size hint stands in for the final size when the
    // centre is worked out.
    QRect frame(QPoint(), box.sizeHint());
    frame.moveCenter(screen->availableGeometry().center());
    box.move(frame.topLeft());
  }
  box.exec();
}

}  // namespace about
