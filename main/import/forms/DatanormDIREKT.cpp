#include "import/forms/DatanormDIREKT.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "Controll.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "import/core/datanorm/DatanormGroupsSupplier.h"

namespace {

namespace st = btrieve::status;

enum Column { ColUpdate, ColDate, ColImportiert, ColName, ColDateiName, ColPfad, ColCount };

QString Trimmed(const TVAccess& view, const char* field) {
  return QString::fromStdString(view.FieldText(field)).trimmed();
}

QString LinkText(const QString& url, const QString& text) {
  if (text.isEmpty()) return {};
  return QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped());
}

}  // namespace

// ---- TDirectFileModel

TDirectFileModel::TDirectFileModel(direct::TDirectDownload& download, QObject* parent)
    : QAbstractTableModel(parent), download_(download) {}

void TDirectFileModel::Reload() {
  beginResetModel();
  const auto& files = download_.Files();
  order_.resize(files.size());
  for (size_t i = 0; i < order_.size(); ++i) order_[i] = int(i);
  std::stable_sort(order_.begin(), order_.end(),
                   [&](int a, int b) { return files[size_t(a)].Date > files[size_t(b)].Date; });
  endResetModel();
}

int TDirectFileModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(order_.size());
}

int TDirectFileModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColCount;
}

QVariant TDirectFileModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || size_t(index.row()) >= order_.size()) return {};
  const direct::TDirectFile& file = download_.Files()[size_t(order_[size_t(index.row())])];
  if (index.column() == ColUpdate)
    return role == Qt::CheckStateRole ? QVariant(file.Update == 1 ? Qt::Checked : Qt::Unchecked)
                                      : QVariant();
  if (role != Qt::DisplayRole) return {};
  switch (index.column()) {
    case ColDate:
      return file.Date.isValid() ? file.Date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
    case ColImportiert:
      return file.Importiert.isValid()
                 ? file.Importiert.toString(QStringLiteral("dd.MM.yyyy hh:mm"))
                 : QString();
    case ColName:
      return file.Name;
    case ColDateiName:
      return file.DateiName;
    case ColPfad:
      return file.Pfad;
    default:
      return {};
  }
}

bool TDirectFileModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() != ColUpdate || role != Qt::CheckStateRole) return false;
  download_.SetMarked(order_[size_t(index.row())],
                      value.toInt() == Qt::Checked || value.toBool() == true);
  emit dataChanged(index, index);
  return true;
}

Qt::ItemFlags TDirectFileModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  if (index.column() == ColUpdate) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

QVariant TDirectFileModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const QStringList headers = {QStringLiteral("Update"),     QStringLiteral("Datum"),
                                      QStringLiteral("Importiert"), QStringLiteral("Name"),
                                      QStringLiteral("Dateiname"),  QStringLiteral("Pfad")};
  return headers.value(section);
}

// ---- TDatanormDIREKT

TDatanormDIREKT::TDatanormDIREKT(TDatanormDIREKTServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("DatanormDIREKT"));
  setWindowTitle(QStringLiteral("Datanorm DIREKT"));
  setMinimumSize(kMinWidth, kMinHeight);
  static ErrorStreamMessageService noMessages;
  MessageService& messages = services_.Controll ? services_.Controll->Messages() : noMessages;
  const QString folder = services_.Controll ? direct::TDirectDownload::DownloadFolderOf(
                                                  services_.Controll->Firm().DDF.DataPath,
                                                  services_.Controll->Firm().FirmNo)
                                            : QString();
  download_ = std::make_unique<direct::TDirectDownload>(messages, folder);
  download_->CaFile = services_.CaFile;

  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  auto* splitter = new QSplitter(central);
  outer->addWidget(splitter, 1);

  auto* left = new QWidget(splitter);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  sorting_ = new QComboBox(left);
  sorting_->setObjectName(QStringLiteral("Sortierung"));
  sorting_->addItems({QStringLiteral("Suchbegriff"), QStringLiteral("PLZ/Ort")});
  leftLayout->addWidget(sorting_);
  tree_ = new QTreeWidget(left);
  tree_->setObjectName(QStringLiteral("TreeView1"));
  tree_->setHeaderHidden(true);
  tree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  leftLayout->addWidget(tree_, 1);
  splitter->addWidget(left);

  auto* right = new QWidget(splitter);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  auto* top = new QHBoxLayout;
  supplierBox_ = new QGroupBox(right);
  supplierBox_->setObjectName(QStringLiteral("Lieferant"));
  auto* supplierForm = new QFormLayout(supplierBox_);
  const std::pair<const char*, const char*> lines[] = {
      {"Bezeichn", "Firma:"},  {"Strasse", "Straße:"}, {"Ort", "Ort:"},
      {"Telefon", "Telefon:"}, {"EMail", "E-Mail:"},   {"Domain", "Internet:"}};
  for (const auto& [name, label] : lines) {
    auto* line = new QLabel(supplierBox_);
    line->setObjectName(QString::fromLatin1(name));
    supplierForm->addRow(QString::fromUtf8(label), line);
    supplierLines_[line->objectName()] = line;
    connect(line, &QLabel::linkActivated, this, &TDatanormDIREKT::OpenLink);
  }
  top->addWidget(supplierBox_, 3);
  auto* loginBox = new QGroupBox(QStringLiteral("Login"), right);
  auto* loginForm = new QFormLayout(loginBox);
  const std::pair<const char*, const char*> login[] = {
      {"Kundennummer", "Kundennummer:"}, {"Benutzer", "Benutzer:"}, {"Passwort", "Passwort:"}};
  for (const auto& [name, label] : login) {
    auto* edit = new QLineEdit(loginBox);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    loginForm->addRow(QString::fromUtf8(label), edit);
    loginEdits_[edit->objectName()] = edit;
  }
  top->addWidget(loginBox, 2);
  rightLayout->addLayout(top);
  hint_ = new QLabel(right);
  hint_->setObjectName(QStringLiteral("Hinweis"));
  hint_->setWordWrap(true);
  hint_->setFrameShape(QFrame::StyledPanel);
  rightLayout->addWidget(hint_);
  model_ = new TDirectFileModel(*download_, this);
  grid_ = new QTableView(right);
  grid_->setObjectName(QStringLiteral("dxDBGrid1"));
  grid_->setModel(model_);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->verticalHeader()->hide();
  grid_->setWordWrap(false);
  rightLayout->addWidget(grid_, 1);

  transferPanel_ = new QWidget(right);
  transferPanel_->setObjectName(QStringLiteral("Uebertragung"));
  auto* transferLayout = new QHBoxLayout(transferPanel_);
  auto* busy = new QProgressBar(transferPanel_);
  busy->setRange(0, 0);
  transferLayout->addWidget(busy, 1);
  auto* abort = new QPushButton(QStringLiteral("Übertragung abbrechen"), transferPanel_);
  abort->setObjectName(QStringLiteral("SBAbbruch"));
  buttons_[abort->objectName()] = abort;
  transferLayout->addWidget(abort);
  rightLayout->addWidget(transferPanel_);
  splitter->addWidget(right);
  splitter->setStretchFactor(1, 3);
  splitter->setSizes({200, 700});

  auto* bar = new QHBoxLayout;
  auto* start = new QPushButton(QStringLiteral("Datanormdaten einspielen"), central);
  start->setObjectName(QStringLiteral("SB4"));
  auto* end = new QPushButton(QStringLiteral("B&eenden"), central);
  end->setObjectName(QStringLiteral("SB1"));
  buttons_[start->objectName()] = start;
  buttons_[end->objectName()] = end;
  bar->addWidget(start);
  bar->addStretch();
  bar->addWidget(end);
  outer->addLayout(bar);
  setCentralWidget(central);
  statusBar();

  connect(start, &QPushButton::clicked, this, &TDatanormDIREKT::SB4Click);
  connect(abort, &QPushButton::clicked, this, &TDatanormDIREKT::SBAbbruchClick);
  connect(end, &QPushButton::clicked, this, &QWidget::close);
  connect(sorting_, &QComboBox::currentIndexChanged, this, [this] { MakeTree(); });
  connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    const QString konto = item->data(0, Qt::UserRole).toString();
    if (!konto.isEmpty()) ClickSupplier(konto);
  });
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    const QString konto = item->data(0, Qt::UserRole).toString();
    if (!konto.isEmpty()) DoubleClickSupplier(konto);
  });
  connect(download_.get(), &direct::TDirectDownload::StatusChanged, this,
          [this](const QString& text) { statusBar()->showMessage(text); });
  connect(download_.get(), &direct::TDirectDownload::BusyChanged, this, [this](bool busy) {
    transferPanel_->setVisible(busy);
    UpdateButtons();
  });
  connect(download_.get(), &direct::TDirectDownload::ListChanged, this, [this] {
    model_->Reload();
    grid_->resizeColumnsToContents();
    UpdateButtons();
  });
  connect(download_.get(), &direct::TDirectDownload::CheckEnded, this, [this](bool) {
    if (!download_->Files().empty()) SecondHints();
  });
  connect(download_.get(), &direct::TDirectDownload::TakenOver, this,
          [this](const QStringList& unpacked) { HandOver(unpacked); });

  if (services_.Controll) {
    store_ = std::make_unique<direct::TAccessStore>(*services_.Controll, services_.KeyFile);
    suppliers_ = std::make_unique<TVAccess>("KREAccess");
    suppliers_->SetTableName("KRE_Table");
    opened_ = store_->Open() && services_.Controll->OpenTable(kTableSupplier, *suppliers_);
  }
  transferPanel_->hide();
  FirstHints();
  UpdateButtons();
  MakeTree();
}

TDatanormDIREKT::~TDatanormDIREKT() = default;

QPushButton* TDatanormDIREKT::Button(const QString& name) const {
  const auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : it->second;
}

QLineEdit* TDatanormDIREKT::LoginEdit(const QString& name) const {
  const auto it = loginEdits_.find(name);
  return it == loginEdits_.end() ? nullptr : it->second;
}

void TDatanormDIREKT::FirstHints() {
  hint_->setText(QStringLiteral(
      "Datanorm DIREKT überprüft über das Internet ob der ausgewählte Lieferant neue "
      "Datanormdateien bereitgestellt hat und übernimmt diese auf diesen Rechner."));
  statusBar()->showMessage(
      QStringLiteral("Durch Doppelklick einen Lieferanten wählen und die Überprüfung starten!"));
}

void TDatanormDIREKT::SecondHints() {
  hint_->setText(
      QStringLiteral("Überprüfen Sie die Dateiliste. Wählen Sie die zu übernehmende Datei!"));
  statusBar()->showMessage(
      QStringLiteral("Wählen Sie durch Kennzeichnung die zu übernehmenden Dateien!"));
}

void TDatanormDIREKT::UpdateButtons() {
  buttons_.at(QStringLiteral("SB4"))
      ->setEnabled(!download_->Busy() && !handOverOpen_ && !download_->Files().empty());
}

void TDatanormDIREKT::MakeTree() {
  tree_->clear();
  if (!opened_) return;
  const bool byTown = sorting_->currentIndex() == 1;
  suppliers_->Clear();
  suppliers_->SetIndexNumber(byTown ? 3 : 1);
  suppliers_->SetFieldValue("KZ", std::string("K"));
  QTreeWidgetItem* group = nullptr;
  QString groupText;
  for (int16_t s = suppliers_->GetGreaterOrEqual(); s == st::kSuccess; s = suppliers_->GetNext()) {
    if (Trimmed(*suppliers_, "KZ") != QStringLiteral("K")) break;
    if (Trimmed(*suppliers_, "Extension") != QStringLiteral("0")) continue;
    const QString konto = Trimmed(*suppliers_, "Konto");
    const QString key = Trimmed(*suppliers_, "Key");
    QString text;
    if (byTown) {
      const QString ort = Trimmed(*suppliers_, "Ort");
      text = ort.section(u' ', 0, 0);
    } else {
      text = key.left(1);
    }
    text = text.toUpper();
    if (text.isEmpty() || !store_->Find(konto)) continue;
    if (!group || text != groupText) {
      group = new QTreeWidgetItem(tree_, {text});
      groupText = text;
    }
    auto* child = new QTreeWidgetItem(group, {key.isEmpty() ? konto : key});
    child->setData(0, Qt::UserRole, konto);
  }
  tree_->expandAll();
}

QTreeWidgetItem* TDatanormDIREKT::SupplierItem(const QString& konto) const {
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    QTreeWidgetItem* group = tree_->topLevelItem(i);
    for (int j = 0; j < group->childCount(); ++j)
      if (group->child(j)->data(0, Qt::UserRole).toString() == konto) return group->child(j);
  }
  return nullptr;
}

void TDatanormDIREKT::ShowSupplier(const QString& konto) {
  FirstHints();
  direct::TDirectSupplier supplier;
  supplier.konto = konto;
  supplier.access = store_->Find(konto).value_or(direct::TAccessRecord{});
  supplier.access.Konto = konto;
  QString error;
  supplier.password = store_->Password(konto, &error).value_or(QString());
  if (!error.isEmpty())
    services_.Controll->Messages().Show(MessageKind::Error, direct::kCaption, error);
  download_->SetSupplier(supplier);

  const QString gruppe = supplier.access.Gruppe;
  supplierBox_->setTitle(gruppe == QStringLiteral("G")   ? QStringLiteral("Großhandel")
                         : gruppe == QStringLiteral("H") ? QStringLiteral("Hersteller")
                                                         : QString());
  for (auto& [name, line] : supplierLines_) line->clear();
  if (dnorm::ReadSupplierAddress(*suppliers_, konto)) {
    for (const char* field : {"Bezeichn", "Strasse", "Ort", "Telefon"})
      supplierLines_.at(QString::fromLatin1(field))->setText(Trimmed(*suppliers_, field));
  }
  const QString mail = supplier.access.EMail;
  const QString domain = supplier.access.Domain;
  supplierLines_.at(QStringLiteral("EMail"))
      ->setText(LinkText(QStringLiteral("mailto:") + mail, mail));
  supplierLines_.at(QStringLiteral("Domain"))
      ->setText(LinkText(
          domain.contains(QStringLiteral("://")) ? domain : QStringLiteral("https://") + domain,
          domain));
  loginEdits_.at(QStringLiteral("Kundennummer"))->setText(supplier.access.Kundennummer);
  loginEdits_.at(QStringLiteral("Benutzer"))->setText(supplier.access.Benutzer);
  loginEdits_.at(QStringLiteral("Passwort"))->setText(QString(supplier.password.size(), u'*'));
}

bool TDatanormDIREKT::ClickSupplier(const QString& konto) {
  if (!opened_ || !SupplierItem(konto) || download_->Busy()) return false;
  ShowSupplier(konto);
  return true;
}

bool TDatanormDIREKT::DoubleClickSupplier(const QString& konto) {
  if (!ClickSupplier(konto)) return false;
  return download_->Check();
}

void TDatanormDIREKT::SB4Click() {
  if (handOverOpen_) return;
  download_->TakeOver();
}

void TDatanormDIREKT::HandOver(const QStringList& unpacked) {
  if (unpacked.isEmpty() || !services_.OpenDatanorm) {
    UpdateButtons();
    return;
  }
  const TDirectHandOver handOver{download_->Supplier().konto, download_->UnpackFolder()};
  QWidget* form = services_.OpenDatanorm(handOver);
  if (!form) {
    UpdateButtons();
    return;
  }
  handOverOpen_ = true;
  UpdateButtons();
  // BeimSchliessen: only while this window exists (the connection ends with it).
  connect(form, &QObject::destroyed, this, [this, unpacked, folder = handOver.folder] {
    MessageService& messages = services_.Controll->Messages();
    const MessageAnswer answer = messages.Ask(
        MessageKind::Error, direct::kCaption,
        QStringLiteral("Wenn alle Datanorm -Dateien übernommen wurden, können diese \r\n"
                       "im Verzeichnis \"%1\" gelöscht werden!\r\n\r\n"
                       "Die entpackten Dateien löschen?")
            .arg(QDir::toNativeSeparators(folder)),
        MessageButtons::YesNo, MessageAnswer::No);
    if (answer == MessageAnswer::Yes) direct::TDirectDownload::DeleteFiles(unpacked);
    handOverOpen_ = false;
    UpdateButtons();
  });
}

void TDatanormDIREKT::OpenLink(const QString& url) {
  if (services_.OpenUrl)
    services_.OpenUrl(url);
  else
    QDesktopServices::openUrl(QUrl(url));
}

void TDatanormDIREKT::closeEvent(QCloseEvent* event) {
  download_->Abort();
  if (store_) store_->Close();
  if (suppliers_ && suppliers_->Active()) suppliers_->Close();
  QMainWindow::closeEvent(event);
}

TDatanorm_Form* MakeDirectImportForm(TDatanormFormServices services, TForm_Controll& controll,
                                     const TDirectHandOver& handOver,
                                     TDatanormFormRun::TChooseFile chooseFile,
                                     masterdata::TWKLMA_RWKServices partsEngine) {
  const QString konto = handOver.konto.trimmed();
  // The import window asks its search for the supplier; this one knows only the hand-over's.
  services.ChooseAddress = [konto](QWidget*, char, TVAccess& target, const QString&) {
    return dnorm::ReadSupplierAddress(target, konto).has_value();
  };
  const QString folder = handOver.folder;
  services.Run = [&controll, folder, chooseFile, partsEngine](TDatanorm_Form& form) {
    return MakeDatanormRunHook(
        form, controll,
        [folder, chooseFile](QWidget* parent, const QString& title, const QString&) {
          if (chooseFile) return chooseFile(parent, title, folder);
          return QFileDialog::getOpenFileName(parent, title, folder);
        },
        partsEngine);
  };
  auto* form = new TDatanorm_Form(std::move(services));
  form->Lese_Kreditor();
  form->Button(QStringLiteral("SBLiefsuchen"))->setEnabled(false);
  return form;
}
