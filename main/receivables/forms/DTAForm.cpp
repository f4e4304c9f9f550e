#include "receivables/forms/DTAForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSplitter>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtMath>
#include <algorithm>
#include <stdexcept>

#include "Controll.h"
#include "FormPosi.h"
#include "GetFir_Para.h"
#include "GridWindowParts.h"
#include "Hinweis.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "WKDateEdit.h"
#include "receivables/core/OpenItemListPrint.h"
#include "receivables/forms/OPForm.h"

using receivables::TRunKind;
using receivables::TTextKey;

namespace {

enum NodeRole : int {
  kRoleImage = Qt::UserRole,
  kRoleKind,
  kRoleAccount,
  kRoleItem,
  kRolePosition,
};

constexpr int kProtocolWidth = 103;

QDate DayToDate(double day) {
  return QDate(1899, 12, 30).addDays(qint64(day));
}

QIcon NodeIcon(int image, int selected) {
  using receivables::TOpenItemTreeModel;
  // Account nodes draw as the open-items tree's groups.
  const int drawn = image >= TDTAForm::kImageDebitAccount ? receivables::kImageGroup : image;
  QIcon icon = TOpenItemTreeModel::Image(drawn);
  icon.addPixmap(TOpenItemTreeModel::Image(selected).pixmap(16, 16), QIcon::Selected);
  return icon;
}

QTreeWidgetItem* Node(QTreeWidgetItem* parent, const QString& text, int image, int selected,
                      TRunKind kind, int account, int item) {
  auto* node = new QTreeWidgetItem(parent, {text});
  node->setIcon(0, NodeIcon(image, selected));
  node->setData(0, kRoleImage, image);
  node->setData(0, kRoleKind, int(kind));
  node->setData(0, kRoleAccount, account);
  node->setData(0, kRoleItem, item);
  return node;
}

QPlainTextEdit* Memo(const QString& name, QWidget* parent) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(name);
  memo->setReadOnly(true);
  return memo;
}

QLineEdit* AmountField(const QString& name, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(name);
  field->setReadOnly(true);
  field->setAlignment(Qt::AlignRight);
  return field;
}

QString BankEntry(const receivables::TBankRecord& bank, bool sepa) {
  return sepa ? bank.Bank + u' ' + bank.IBAN + u' ' + bank.BIC
              : bank.Bank + u' ' + bank.BLZ + u' ' + bank.Konto;
}

}  // namespace

TDTAForm::TDTAForm(TDTAFormServices services, QStringList runList, bool currencyFlag,
                   QWidget* parent)
    : QDialog(parent),
      services_(std::move(services)),
      runList_(std::move(runList)),
      currencyFlag_(currencyFlag) {
  setObjectName(QStringLiteral("DTAForm"));
  setWindowTitle(receivables::kRunCaption);
  setMinimumSize(kMinWidth, kMinHeight);
  resize(820, 560);
  if (services_.Controll)
    placement_ = masterdata::NewPlacement(
        this, UserSettingsIniFile(services_.Controll->Environment().UserSettingsDir),
        kPlacementSection);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  toolbar_ = new QToolBar(this);
  toolbar_->setObjectName(QStringLiteral("ToolBar"));
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  toolbar_->setFocusPolicy(Qt::StrongFocus);
  write_ = toolbar_->addAction(QStringLiteral("&Schreiben"), this, &TDTAForm::TBWriteClick);
  write_->setObjectName(QStringLiteral("TBWrite"));
  write_->setToolTip(QStringLiteral("DTA - Datei schreiben!"));
  print_ = toolbar_->addAction(QStringLiteral("&Begleitschreiben"), this, &TDTAForm::TBDruckClick);
  print_->setObjectName(QStringLiteral("TBDruck"));
  print_->setToolTip(QStringLiteral("Begleitschreiben drucken!"));
  print_->setEnabled(false);
  // The spacer keeps "Beenden" at the right edge whatever the width.
  auto* spacer = new QToolButton(toolbar_);
  spacer->setObjectName(QStringLiteral("LeerButton"));
  spacer->setEnabled(false);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  toolbar_->addWidget(spacer);
  end_ = toolbar_->addAction(QStringLiteral("Be&enden"), this, &QDialog::reject);
  end_->setObjectName(QStringLiteral("TBEnde"));
  layout->addWidget(toolbar_);
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("ProgressBar1"));
  progress_->setRange(0, 100);
  progress_->setValue(0);
  progress_->setTextVisible(false);
  progress_->setMaximumHeight(8);
  layout->addWidget(progress_);

  auto* splitter = new QSplitter(this);
  layout->addWidget(splitter, 1);

  auto* left = new QWidget(splitter);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  tree_ = new QTreeWidget(left);
  tree_->setObjectName(QStringLiteral("OPTreeView"));
  tree_->setHeaderHidden(true);
  tree_->setToolTip(QStringLiteral("Rechte Maustaste = Baum öffen/schließen!"));
  tree_->setContextMenuPolicy(Qt::NoContextMenu);
  tree_->viewport()->installEventFilter(this);
  connect(tree_, &QTreeWidget::itemClicked, this, [this] { OPTreeViewClick(); });
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { OPTreeViewClick(); });
  leftLayout->addWidget(tree_, 1);
  auto* counts = new QGridLayout;
  counts->addWidget(new QLabel(QStringLiteral("Anzahl:"), left), 0, 1);
  counts->addWidget(new QLabel(QStringLiteral("Wert:"), left), 0, 2);
  counts->addWidget(new QLabel(QStringLiteral("Lastschrift"), left), 1, 0);
  counts->addWidget(new QLabel(QStringLiteral("Gutschrift"), left), 2, 0);
  debitCount_ = new QLabel(QStringLiteral("0"), left);
  debitCount_->setObjectName(QStringLiteral("Label20"));
  creditCount_ = new QLabel(QStringLiteral("0"), left);
  creditCount_->setObjectName(QStringLiteral("Label21"));
  debitSum_ = AmountField(QStringLiteral("NE_AR"), left);
  creditSum_ = AmountField(QStringLiteral("NE_ER"), left);
  counts->addWidget(debitCount_, 1, 1);
  counts->addWidget(debitSum_, 1, 2);
  counts->addWidget(creditCount_, 2, 1);
  counts->addWidget(creditSum_, 2, 2);
  leftLayout->addLayout(counts);

  auto* right = new QWidget(splitter);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  auto* amountRow = new QHBoxLayout;
  amountLabel_ = new QLabel(QStringLiteral("Buchungsbetrag: "), right);
  amountLabel_->setObjectName(QStringLiteral("Label5"));
  amount_ = AmountField(QStringLiteral("BBetrag"), right);
  amount_->setToolTip(QStringLiteral("Zahlbetrag - Skonto"));
  amountRow->addWidget(amountLabel_);
  amountRow->addWidget(amount_, 1);
  rightLayout->addLayout(amountRow);
  rightLayout->addWidget(new QLabel(QStringLiteral("Absender"), right));
  memo1_ = Memo(QStringLiteral("Memo1"), right);
  rightLayout->addWidget(memo1_, 1);
  rightLayout->addWidget(new QLabel(QStringLiteral("Bankverbindung:"), right));
  bank_ = new QComboBox(right);
  bank_->setObjectName(QStringLiteral("cb_Bankverbindung"));
  connect(bank_, &QComboBox::activated, this, &TDTAForm::cb_BankverbindungChange);
  rightLayout->addWidget(bank_);
  rightLayout->addWidget(new QLabel(QStringLiteral("Empfänger"), right));
  memo2_ = Memo(QStringLiteral("Memo2"), right);
  rightLayout->addWidget(memo2_, 1);
  auto* entries = new QGridLayout;
  entries->addWidget(new QLabel(QStringLiteral("Ausführungstermin:"), right), 0, 0);
  date_ = new TWKDateEdit(right);
  date_->setObjectName(QStringLiteral("DEAusfDate"));
  entries->addWidget(date_, 0, 1);
  entries->addWidget(new QLabel(QStringLiteral("Referenznummer:"), right), 1, 0);
  refNr_ = new QLineEdit(right);
  refNr_->setObjectName(QStringLiteral("RefNr"));
  refNr_->setMaxLength(10);
  entries->addWidget(refNr_, 1, 1);
  rightLayout->addLayout(entries);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);

  BuildMenus();

  protocol_ = new TInfo(this);
  protocol_->setObjectName(QStringLiteral("Protokoll"));
  QFont mono(QStringLiteral("Courier New"));
  mono.setStyleHint(QFont::Monospace);
  protocol_->InfoBox->setFont(mono);
  protocol_->InfoBox->setLineWrapMode(QTextEdit::NoWrap);
  {
    // A whole protocol line fits beside the scroll bar; the box fills the window's width.
    QTextEdit* box = protocol_->InfoBox;
    box->ensurePolished();
    const int line = box->fontMetrics().horizontalAdvance(QString(kProtocolWidth, u'0'));
    const int margins = 2 * (box->frameWidth() + qCeil(box->document()->documentMargin())) +
                        box->cursorWidth() + box->verticalScrollBar()->sizeHint().width();
    protocol_->resize(std::max(protocol_->width(), line + margins), protocol_->height());
  }

  if (services_.Controll) {
    items_ = std::make_unique<TVAccess>("OPAccess");
    items_->SetTableName("OP_Table");
    customers_ = std::make_unique<TVAccess>("DEB_DTA");
    customers_->SetTableName("DEB_Table");
    suppliers_ = std::make_unique<TVAccess>("KRE_DTA");
    suppliers_->SetTableName("KRE_Table");
    TForm_Controll& controll = *services_.Controll;
    if (controll.OpenTable(kTableOp, *items_) && controll.OpenTable(kTableCustomer, *customers_) &&
        controll.OpenTable(kTableSupplier, *suppliers_)) {
      const TFirmSettings& firm = controll.Firm().Settings;
      receivables::TPaymentRunSettings settings;
      settings.currencyFlag = currencyFlag_;
      settings.euroKonv = firm.EuroKonv;
      if (firm.EuroKurs != 0) settings.euroRate = firm.EuroKurs;
      settings.addressLineOrder = firm.Anschrift_1_2;
      TGetFir_Para parameters(controll);
      banks_[0] = parameters.GetBankData(1);
      banks_[1] = parameters.GetBankData(2);
      sepa_ = receivables::SepaMode(banks_[0], banks_[1]);
      settings.sepa = sepa_;
      run_ =
          std::make_unique<receivables::TPaymentRun>(*items_, *customers_, *suppliers_, settings);
    }
  }
}

TDTAForm::~TDTAForm() = default;

void TDTAForm::BuildMenus() {
  const auto treeEntries = [this](QMenu* menu) {
    menu->addAction(QStringLiteral("Baumansicht schließen"), this, [this] { ExpandAll(false); });
    menu->addAction(QStringLiteral("Baumansicht öffnen"), this, [this] { ExpandAll(true); });
  };
  const auto keyMenu = [&](const QString& name, const QString& title,
                           std::initializer_list<TTextKey> keys) {
    auto* menu = new QMenu(this);
    menu->setObjectName(name);
    menu->addAction(title)->setEnabled(false);
    menu->addSeparator();
    for (TTextKey key : keys)
      menu->addAction(receivables::TextKeyCaption(key), this, [this, key] { SetTextKey(key); });
    menu->addSeparator();
    treeEntries(menu);
    return menu;
  };
  creditMenu_ =
      keyMenu(QStringLiteral("CreditKeyMenu"), QStringLiteral("Textschlüssel Gutschrift"),
              {TTextKey::Ueberweisung51, TTextKey::Lohn53, TTextKey::VL54, TTextKey::Kassen56});
  debitMenu_ = keyMenu(QStringLiteral("DebitKeyMenu"), QStringLiteral("Textschlüssel Lastschrift"),
                       {TTextKey::Abbuchung04, TTextKey::Einzug05});
  treeMenu_ = new QMenu(this);
  treeMenu_->setObjectName(QStringLiteral("TreeMenu"));
  treeEntries(treeMenu_);
}

void TDTAForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void TDTAForm::FormShow() {
  if (placement_) placement_->RestorePosition();
  print_->setEnabled(false);
  date_->SetDate(0);
  if (!run_) {
    write_->setEnabled(false);
    CurrentMessageService().Show(MessageKind::Error, receivables::kRunCaption,
                                 QStringLiteral("Die Dateien der offenen Posten und der Adressen "
                                                "können nicht geöffnet werden."));
    return;
  }
  TForm_Controll& controll = *services_.Controll;
  QString name1, name2, strasse, ort;
  TGetFir_Para(controll).GetFirmAddress(name1, name2, strasse, ort);
  QStringList sender;
  for (const QString& line : {name1, name2, strasse, ort})
    if (!line.trimmed().isEmpty()) sender << line;
  memo1_->setPlainText(sender.join(u'\n'));

  bank_->clear();
  bank_->addItem(BankEntry(banks_[0], sepa_));
  bank_->addItem(BankEntry(banks_[1], sepa_));
  bank_->setCurrentIndex(0);
  current_ = banks_[0];
  CheckBank();

  const bool euro = controll.Firm().Settings.EuroKonv || currencyFlag_;
  amountLabel_->setText(euro ? QStringLiteral("Buchungsbetrag Euro: ")
                             : QStringLiteral("Buchungsbetrag DM: "));

  if (!FillTree()) {
    CurrentMessageService().Show(MessageKind::Information, receivables::kRunCaption,
                                 kNoEntriesText);
  }
  EnableWrite();
}

void TDTAForm::CheckBank() {
  const QString problem = receivables::FirmBankProblem(current_, sepa_);
  bankOk_ = problem.isEmpty();
  if (!bankOk_)
    CurrentMessageService().Show(MessageKind::Information, receivables::kRunCaption, problem);
  EnableWrite();
}

void TDTAForm::EnableWrite() {
  // Writing needs a bank account that passed and something to write.
  write_->setEnabled(run_ && bankOk_ && filled_);
}

void TDTAForm::cb_BankverbindungChange(int index) {
  if (index < 0 || index > 1) return;
  current_ = banks_[index];
  CheckBank();
}

bool TDTAForm::FillTree() {
  progress_->setValue(0);
  tree_->clear();
  filled_ = false;
  auto* debitRoot = new QTreeWidgetItem(tree_, {QStringLiteral("Lastschrift")});
  debitRoot->setIcon(
      0, NodeIcon(receivables::kImageOutgoingRoot, receivables::kImageOutgoingRootSelected));
  debitRoot->setData(0, kRoleImage, int(receivables::kImageOutgoingRoot));
  debitRoot->setData(0, kRoleKind, int(TRunKind::Debit));
  auto* creditRoot = new QTreeWidgetItem(tree_, {QStringLiteral("Gutschrift")});
  creditRoot->setIcon(
      0, NodeIcon(receivables::kImageIncomingRoot, receivables::kImageIncomingRootSelected));
  creditRoot->setData(0, kRoleImage, int(receivables::kImageIncomingRoot));
  creditRoot->setData(0, kRoleKind, int(TRunKind::Credit));
  for (QTreeWidgetItem* root : {debitRoot, creditRoot}) {
    root->setData(0, kRoleAccount, -1);
    root->setData(0, kRoleItem, -1);
  }

  const auto outcome =
      run_->Fill(runList_, [this](int index) { progress_->setValue((index + 1) % 100); });
  if (outcome == receivables::TPaymentRun::TFillOutcome::TooMany) {
    CurrentMessageService().Show(MessageKind::Information, receivables::kRunCaption,
                                 receivables::kTooManyEntriesText);
  } else {
    AddGroup(TRunKind::Debit, debitRoot);
    AddGroup(TRunKind::Credit, creditRoot);
  }
  const receivables::TRunGroup& debit = run_->Group(TRunKind::Debit);
  const receivables::TRunGroup& credit = run_->Group(TRunKind::Credit);
  debitCount_->setText(QString::number(debit.count));
  creditCount_->setText(QString::number(credit.count));
  debitSum_->setText(receivables::CentsText(debit.sumCents));
  creditSum_->setText(receivables::CentsText(credit.sumCents));
  progress_->setValue(0);
  tree_->expandAll();
  filled_ = debit.count + credit.count > 0;
  // Too many entries is told by its own message, not as an empty run.
  return filled_ || outcome == receivables::TPaymentRun::TFillOutcome::TooMany;
}

void TDTAForm::AddGroup(TRunKind kind, QTreeWidgetItem* root) {
  const bool credit = kind == TRunKind::Credit;
  const QDate today = QDate::currentDate();
  const std::vector<receivables::TAccountRun>& accounts = run_->Group(kind).accounts;
  for (int a = 0; a < int(accounts.size()); ++a) {
    const receivables::TAccountRun& account = accounts[size_t(a)];
    QTreeWidgetItem* accountNode =
        Node(root, account.NodeText(), credit ? kImageCreditAccount : kImageDebitAccount,
             receivables::kImageSelected, kind, a, -1);
    for (int i = 0; i < int(account.items.size()); ++i) {
      const receivables::TRunItem& item = account.items[size_t(i)];
      QTreeWidgetItem* itemNode =
          Node(accountNode, item.NodeText(today),
               credit ? receivables::kImageIncomingItem : receivables::kImageOutgoingItem,
               receivables::kImageSelected, kind, a, i);
      itemNode->setData(0, kRolePosition, qulonglong(item.entry.position));
    }
  }
}

TDTAForm::NodeRef TDTAForm::RefOf(const QTreeWidgetItem* node) {
  NodeRef ref;
  if (!node) return ref;
  ref.kind = TRunKind(node->data(0, kRoleKind).toInt());
  ref.account = node->data(0, kRoleAccount).toInt();
  ref.item = node->data(0, kRoleItem).toInt();
  return ref;
}

QDate TDTAForm::ExecutionDate() const {
  try {
    const double day = date_->GetDate();
    return day == 0 ? QDate() : DayToDate(day);
  } catch (const std::exception&) {
    return {};
  }
}

void TDTAForm::OPTreeViewClick() {
  memo2_->clear();
  QTreeWidgetItem* node = tree_->currentItem();
  if (!node || !run_) return;
  tree_->setToolTip(QString());
  const NodeRef ref = RefOf(node);
  if (ref.account < 0) {
    amount_->setText(receivables::CentsText(0));
    return;
  }
  if (const auto address = run_->PayeeAddress(ref.kind, ref.account))
    memo2_->setPlainText(receivables::PayeeMemoLines(*address, sepa_).join(u'\n'));
  QDate execution = ExecutionDate();
  if (!execution.isValid()) execution = QDate::currentDate();
  const receivables::TAccountTotal total = run_->AccountTotal(ref.kind, ref.account, execution);
  amount_->setText(receivables::CentsText(total.paymentCents));
}

bool TDTAForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tree_->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
      if (QMenu* menu = ShowMenuFor()) menu->popup(mouse->globalPosition().toPoint());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

QMenu* TDTAForm::ShowMenuFor() {
  const QTreeWidgetItem* node = tree_->currentItem();
  const int image = node ? node->data(0, kRoleImage).toInt() : -1;
  if (image == receivables::kImageIncomingItem) return creditMenu_;
  if (image == receivables::kImageOutgoingItem) return debitMenu_;
  return treeMenu_;
}

void TDTAForm::SetTextKey(TTextKey key) {
  QTreeWidgetItem* node = tree_->currentItem();
  const NodeRef ref = RefOf(node);
  if (!node || ref.item < 0 || !run_) return;
  if (!run_->SetTextKey(ref.kind, ref.account, ref.item, key)) return;
  const QString code = receivables::TextKeyCaption(key).left(2);
  node->setText(0, code + node->text(0).mid(2));
}

void TDTAForm::ExpandAll(bool open) {
  if (open)
    tree_->expandAll();
  else
    tree_->collapseAll();
}

bool TDTAForm::ConfirmExecutionDate() {
  // A missing date and one too late for DTAUS are refused by the run itself.
  if (receivables::CheckExecutionDate(ExecutionDate(), QDate::currentDate(), sepa_) !=
      receivables::TExecutionDateCheck::BeforeToday)
    return true;
  if (CurrentMessageService().Ask(MessageKind::Information, receivables::kRunCaption,
                                  receivables::kExecutionDateBeforeText, MessageButtons::YesCancel,
                                  MessageAnswer::Cancel) == MessageAnswer::Yes)
    return true;
  date_->setFocus();
  return false;
}

void TDTAForm::TBWriteClick() {
  if (!run_ || !write_->isEnabled()) return;
  // Ends a pending edit of the date or the reference.
  toolbar_->setFocus();
  if (!ConfirmExecutionDate()) return;
  protocol_->InfoBox->clear();
  protocol_->setWindowTitle(QStringLiteral("Protokoll"));

  receivables::TRunWriteInput input;
  input.firm = current_;
  input.execution = ExecutionDate();
  input.reference = refNr_->text().trimmed();
  input.folder = services_.Controll->GetFirmPath(10);  // Pfad23
  const auto choose = [this](const receivables::TRunFileRequest& request) {
    if (services_.ChooseSaveFile) return services_.ChooseSaveFile(this, request);
    QString start = request.folder;
    if (!start.isEmpty() && !start.endsWith(u'/')) start += u'/';
    return QFileDialog::getSaveFileName(this, request.title, start + request.fileName,
                                        request.filter + QStringLiteral(" (*)"));
  };
  const receivables::TRunWriteOutcome outcome = run_->Write(input, choose, CurrentMessageService());
  if (services_.Controll) QDir::setCurrent(services_.Controll->Environment().RootDir);
  if (outcome == receivables::TRunWriteOutcome::Refused) date_->setFocus();
  if (outcome == receivables::TRunWriteOutcome::Written)
    print_->setEnabled(bool(services_.PrintSlip));
  // The protocol also follows a cancelled dialog; a refused or failed write wrote nothing to
  // list.
  if (outcome == receivables::TRunWriteOutcome::Written ||
      outcome == receivables::TRunWriteOutcome::Cancelled)
    ShowProtocol();
}

void TDTAForm::ShowProtocol() {
  const QString text = run_->ProtocolText(ExecutionDate());
  if (text.isEmpty()) return;
  protocol_->InfoBox->setPlainText(text);
  if (services_.ShowProtocol) {
    services_.ShowProtocol(*protocol_);
    return;
  }
  protocol_->setWindowModality(Qt::ApplicationModal);
  protocol_->show();
}

void TDTAForm::TBDruckClick() {
  if (!run_ || !run_->Written() || !services_.PrintSlip) return;
  TDTASlipRequest slip;
  slip.bank = current_;
  slip.credit = run_->Result(TRunKind::Credit);
  slip.debit = run_->Result(TRunKind::Debit);
  slip.fileName = run_->FileName();
  QString name1, name2, strasse, ort;
  TGetFir_Para(*services_.Controll).GetFirmAddress(name1, name2, strasse, ort);
  slip.placeAndDate =
      ort + QStringLiteral(", den ") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
  services_.PrintSlip(this, slip);
}

std::optional<std::vector<receivables::TWrittenItem>> TDTAForm::HandBack() const {
  if (!run_ || !run_->Written()) return std::nullopt;
  return run_->WrittenItems();
}

void TDTAForm::done(int result) {
  if (placement_ && isVisible()) placement_->SavePosition();
  QDialog::done(result);
}

namespace receivables {

std::optional<std::vector<TWrittenItem>> RunPaymentWindow(const TDTAFormServices& services,
                                                          QWidget* parent,
                                                          const QStringList& runList,
                                                          bool currencyFlag) {
  TDTAForm window(services, runList, currencyFlag, parent);
  window.exec();
  return window.HandBack();
}

}  // namespace receivables
