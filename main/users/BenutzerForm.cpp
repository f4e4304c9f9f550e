#include "BenutzerForm.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>

#include "LoginState.h"
#include "MessageService.h"
#include "UserRights.h"

namespace ur = user_rights;

namespace {

constexpr char kSection[] = "Benutzer";
constexpr char kStoredPassword[] = "********";
const QStringList kAddressKinds = {QStringLiteral("Kunden"), QStringLiteral("Lieferanten"),
                                   QStringLiteral("Personal")};

Qt::CheckState StateOf(uint8_t right) {
  switch (right) {
    case ur::kFull:
      return Qt::Checked;
    case ur::kRead:
      return Qt::PartiallyChecked;
    default:
      return Qt::Unchecked;
  }
}

uint8_t RightOf(Qt::CheckState state) {
  switch (state) {
    case Qt::Checked:
      return ur::kFull;
    case Qt::PartiallyChecked:
      return ur::kRead;
    default:
      return ur::kNone;
  }
}

uint8_t Templated(const QByteArray& rightsTemplate, int position, uint8_t right) {
  return ur::ApplyTemplate(ur::At(rightsTemplate, position), right);
}

void AddCheckItem(QListWidget* list, const TMenuCaption& caption, uint8_t right, bool fixed) {
  auto* item = new QListWidgetItem(caption.Caption, list);
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (!fixed && !caption.Fixed) flags |= Qt::ItemIsUserCheckable | Qt::ItemIsUserTristate;
  item->setFlags(flags);
  item->setCheckState(StateOf(right));
}

// A line editor that takes at most a field's characters; the password column hides them.
class TFieldDelegate : public QStyledItemDelegate {
 public:
  TFieldDelegate(std::function<int(const QModelIndex&)> maxLength,
                 std::function<void(const QModelIndex&)> started, QObject* parent)
      : QStyledItemDelegate(parent),
        maxLength_(std::move(maxLength)),
        started_(std::move(started)) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    auto* edit = new QLineEdit(parent);
    edit->setMaxLength(maxLength_(index));
    if (index.model()->inherits("TUsersModel") && index.column() == TUsersModel::ColPassword)
      edit->setEchoMode(QLineEdit::Password);
    if (started_) started_(index);
    return edit;
  }

 private:
  std::function<int(const QModelIndex&)> maxLength_;
  std::function<void(const QModelIndex&)> started_;
};

QWidget* ListPanel(const QString& caption, QListWidget* list, bool withMark, QWidget* parent) {
  auto* panel = new QWidget(parent);
  auto* outer = new QHBoxLayout(panel);
  outer->setContentsMargins(0, 0, 0, 0);
  if (withMark) outer->addWidget(new QLabel(QStringLiteral(">"), panel));
  auto* column = new QVBoxLayout;
  column->addWidget(new QLabel(caption, panel));
  list->setParent(panel);
  column->addWidget(list, 1);
  outer->addLayout(column, 1);
  return panel;
}

}  // namespace

// ---- TUsersModel

TUsersModel::TUsersModel(TUserAdmin& admin, QObject* parent)
    : QAbstractTableModel(parent), admin_(admin) {}

int TUsersModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(admin_.Users().size());
}

int TUsersModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QString TUsersModel::ColumnHint(int column) {
  switch (column) {
    case ColName:
      return QStringLiteral("Benutzername!");
    case ColPassword:
      return QStringLiteral("Benutzerkennwort vergeben!");
    case ColLastLogin:
      return QStringLiteral("letzte Anmeldung");
    case ColGroup:
      return QStringLiteral("Zuweisung = rechte Maustaste!");
    default:
      return {};
  }
}

QVariant TUsersModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TUserEntry& user = admin_.Users()[size_t(index.row())];
  if (role == Qt::ToolTipRole) return ColumnHint(index.column());
  if (role == Qt::EditRole && index.column() == ColPassword) return QString();
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  switch (index.column()) {
    case ColName:
      return user.Name;
    case ColPassword:
      if (user.NewPassword) return QString(user.NewPassword->size(), u'*');
      return user.HasPassword ? QLatin1String(kStoredPassword) : QString();
    case ColSign:
      return user.Kurzzeichen;
    case ColLastLogin:
      return user.lZeit;
    case ColGroup:
      return user.Gruppe;
    default:
      return {};
  }
}

QVariant TUsersModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  static const char* const kHeaders[] = {"Benutzername", "Kennwort", "Kurzzeichen",
                                         "letzte Anmeldung", "Nutzergruppe"};
  return section >= 0 && section < ColumnCount ? QString::fromUtf8(kHeaders[section]) : QVariant();
}

Qt::ItemFlags TUsersModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.isValid() && index.column() != ColLastLogin) f |= Qt::ItemIsEditable;
  return f;
}

bool TUsersModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole) return false;
  const QString text = value.toString();
  bool ok = false;
  switch (index.column()) {
    case ColName:
      ok = admin_.SetUserName(index.row(), text);
      break;
    case ColPassword:
      ok = admin_.SetPassword(index.row(), text);
      break;
    case ColSign:
      ok = admin_.SetSign(index.row(), text);
      break;
    case ColGroup:
      ok = admin_.SetUserGroup(index.row(), text);
      break;
    default:
      return false;
  }
  emit dataChanged(this->index(index.row(), 0), this->index(index.row(), ColumnCount - 1));
  return ok;
}

void TUsersModel::Refresh() {
  beginResetModel();
  endResetModel();
}

// ---- TBenutzerForm

TBenutzerForm::TBenutzerForm(TForm_Controll& controll, const TLoginSession& session,
                             const QString& initialUserName, QMenuBar* menus, QWidget* parent)
    : QWidget(parent), session_(session), admin_(controll, initialUserName), menus_(menus) {
  setObjectName(QStringLiteral("BenutzerForm"));
  setWindowTitle(QStringLiteral("Benutzerverwaltung"));
  setAttribute(Qt::WA_DeleteOnClose);
  setMinimumSize(580, 420);

  pages_ = new QTabWidget(this);
  pages_->setTabPosition(QTabWidget::South);
  auto* usersPage = new QWidget;
  auto* groupsPage = new QWidget;
  pages_->addTab(usersPage, QStringLiteral("Benutzerrechte"));
  pages_->addTab(groupsPage, QStringLiteral("Nutzergruppen"));
  BuildUsersPage(usersPage);
  BuildGroupsPage(groupsPage);

  auto* tools = new QToolBar(this);
  tools->setMovable(false);
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  saveAction_ = tools->addAction(QStringLiteral("&Speichern"));
  saveAction_->setObjectName(QStringLiteral("SaveAction"));
  saveAction_->setToolTip(QStringLiteral("Daten speichern!"));
  hintLabel_ = new QLabel(tools);
  hintLabel_->setObjectName(QStringLiteral("HintLabel"));
  hintLabel_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  hintLabel_->setAlignment(Qt::AlignCenter);
  tools->addWidget(hintLabel_);
  closeAction_ = tools->addAction(QStringLiteral("B&eenden"));
  closeAction_->setObjectName(QStringLiteral("CloseAction"));
  closeAction_->setToolTip(QStringLiteral("Programm beenden!"));
  connect(saveAction_, &QAction::triggered, this, [this] { SaveData(); });
  connect(closeAction_, &QAction::triggered, this, &TBenutzerForm::EndWindow);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(pages_, 1);
  layout->addWidget(tools);

  opened_ = admin_.Open();
  saveAction_->setEnabled(opened_);
}

TBenutzerForm::~TBenutzerForm() {
  admin_.Close();
}

void TBenutzerForm::BuildUsersPage(QWidget* page) {
  usersModel_ = new TUsersModel(admin_, this);
  usersView_ = new QTableView(page);
  usersView_->setObjectName(QStringLiteral("UsersGrid"));
  usersView_->setModel(usersModel_);
  usersView_->setSelectionMode(QAbstractItemView::SingleSelection);
  usersView_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
  usersView_->setMouseTracking(true);
  usersView_->setToolTip(QStringLiteral(
      "Einfg = Benutzer einfügen, Entf = Benutzer löschen! Zuweisung = rechte Maustaste auf "
      "Nutzergruppe!"));
  usersView_->horizontalHeader()->setStretchLastSection(true);
  usersView_->verticalHeader()->setDefaultSectionSize(usersView_->fontMetrics().height() + 6);
  const int widths[] = {120, 90, 90, 150};
  for (int c = 0; c < 4; ++c) usersView_->setColumnWidth(c, widths[c]);
  usersView_->setItemDelegate(new TFieldDelegate(
      [](const QModelIndex& index) {
        return index.column() == TUsersModel::ColSign ? TUserAdmin::kMaxSign : TUserAdmin::kMaxName;
      },
      [this](const QModelIndex&) { admin_.MarkUsersChanged(); }, usersView_));
  usersView_->installEventFilter(this);
  usersView_->viewport()->installEventFilter(this);
  connect(usersView_, &QTableView::entered, this,
          [this](const QModelIndex& index) { SetHint(TUsersModel::ColumnHint(index.column())); });
  connect(usersView_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { ArmDelete(false); });

  groupPopup_ = new QListWidget(this);
  groupPopup_->setObjectName(QStringLiteral("GroupPopup"));
  groupPopup_->setToolTip(QStringLiteral("Doppelclick = übernehmen"));
  groupPopup_->hide();
  groupPopup_->installEventFilter(this);
  connect(groupPopup_, &QListWidget::itemDoubleClicked, this, [this] { TakeGroupFromPopup(); });

  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(usersView_);
}

void TBenutzerForm::BuildGroupsPage(QWidget* page) {
  groupList_ = new QListWidget(page);
  groupList_->setObjectName(QStringLiteral("GroupList"));
  groupList_->setToolTip(QStringLiteral("Entf = Nutzergruppe löschen!"));
  groupList_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
  groupList_->setItemDelegate(
      new TFieldDelegate([](const QModelIndex&) { return TUserAdmin::kMaxName; }, {}, groupList_));
  groupList_->installEventFilter(this);
  connect(groupList_, &QListWidget::currentRowChanged, this, &TBenutzerForm::OnGroupSelected);
  connect(groupList_, &QListWidget::itemChanged, this, &TBenutzerForm::OnGroupRenamed);

  mainList_ = new QListWidget;
  mainList_->setObjectName(QStringLiteral("MainMenuList"));
  itemList_ = new QListWidget;
  itemList_->setObjectName(QStringLiteral("ItemList"));
  addressList_ = new QListWidget;
  addressList_->setObjectName(QStringLiteral("AddressKindList"));
  connect(mainList_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!filling_) ShowItems(row);
  });
  connect(mainList_, &QListWidget::itemChanged, this, &TBenutzerForm::OnMainMenuChanged);
  connect(itemList_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (filling_) return;
    const QListWidgetItem* item = itemList_->item(row);
    if (item && item->text() == QLatin1String("Adressen") && item->checkState() != Qt::Unchecked)
      ShowAddressKinds();
    else
      addressPanel_->hide();
  });
  connect(itemList_, &QListWidget::itemChanged, this, &TBenutzerForm::OnItemChanged);
  connect(addressList_, &QListWidget::itemChanged, this, &TBenutzerForm::OnAddressKindChanged);

  mainPanel_ = ListPanel(QStringLiteral("Hauptmenü"), mainList_, true, page);
  itemPanel_ = ListPanel(QStringLiteral("Untermenü"), itemList_, true, page);
  addressPanel_ = ListPanel(QStringLiteral("Adressen"), addressList_, true, page);

  auto* groupColumn = new QVBoxLayout;
  groupColumn->addWidget(new QLabel(QStringLiteral("Nutzergruppen"), page));
  groupColumn->addWidget(groupList_, 1);
  auto* layout = new QHBoxLayout(page);
  layout->addLayout(groupColumn, 1);
  layout->addWidget(mainPanel_, 1);
  layout->addWidget(itemPanel_, 1);
  layout->addWidget(addressPanel_, 1);
  HideRightsLists();
}

QString TBenutzerForm::Hint() const {
  return hintLabel_->text();
}

void TBenutzerForm::SetHint(const QString& hint) {
  hintLabel_->setText(hint);
}

void TBenutzerForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shownOnce_) return;
  shownOnce_ = true;
  if (FormPositionHook) FormPositionHook(*this, QLatin1String(kSection), TFormPlacement::Restore);
  ReadTables();
}

void TBenutzerForm::ReadTables() {
  if (opened_) admin_.Read();
  usersModel_->Refresh();
  FillGroupList();
  HideRightsLists();
}

void TBenutzerForm::FillGroupList() {
  filling_ = true;
  const int current = groupList_->currentRow();
  groupList_->clear();
  for (const TGroupEntry& group : admin_.Groups()) {
    auto* item = new QListWidgetItem(group.Name, groupList_);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  if (current >= 0) groupList_->setCurrentRow(current);
  filling_ = false;
}

void TBenutzerForm::HideRightsLists() {
  mainPanel_->hide();
  itemPanel_->hide();
  addressPanel_->hide();
  itemMenu_ = -1;
}

int TBenutzerForm::CurrentGroup() const {
  return groupList_->currentRow();
}

void TBenutzerForm::OnGroupSelected(int row) {
  if (filling_ || row < 0) return;
  admin_.SelectGroup(row);
  HideRightsLists();
  if (!admin_.Group(row).IsFree()) ShowMainMenus();
}

void TBenutzerForm::ShowMainMenus() {
  const int group = CurrentGroup();
  if (group < 0 || admin_.Group(group).IsFree()) return HideRightsLists();
  captions_ = ReadMenuCaptions(menus_);
  filling_ = true;
  mainList_->clear();
  for (size_t i = 0; i < captions_.size(); ++i) {
    const int position = ur::MenuPosition(int(i));
    const uint8_t right =
        position == 0 ? ur::kFull
                      : Templated(session_.RightsTemplate, position, admin_.Right(group, position));
    AddCheckItem(mainList_, captions_[i].Entry, right, position == 0);
  }
  filling_ = false;
  mainPanel_->show();
}

void TBenutzerForm::ShowItems(int menu) {
  const int group = CurrentGroup();
  addressPanel_->hide();
  const QListWidgetItem* entry = mainList_->item(menu);
  if (group < 0 || menu < 0 || menu >= int(captions_.size()) ||
      captions_[size_t(menu)].Items.empty() || !entry || entry->checkState() == Qt::Unchecked) {
    itemPanel_->hide();
    itemMenu_ = -1;
    return;
  }
  itemMenu_ = menu;
  filling_ = true;
  itemList_->clear();
  const auto& items = captions_[size_t(menu)].Items;
  for (size_t j = 0; j < items.size(); ++j) {
    const int position = ur::ItemPosition(menu, int(j));
    const bool outside = position > ur::kLength;
    const uint8_t right =
        outside ? 0 : Templated(session_.RightsTemplate, position, admin_.Right(group, position));
    AddCheckItem(itemList_, items[j], right, outside);
  }
  filling_ = false;
  itemPanel_->show();
}

void TBenutzerForm::ShowAddressKinds() {
  const int group = CurrentGroup();
  if (group < 0) return;
  filling_ = true;
  addressList_->clear();
  for (int kind = 0; kind < 3; ++kind)
    AddCheckItem(addressList_, {kAddressKinds[kind], false}, admin_.AddressRight(group, kind),
                 false);
  filling_ = false;
  addressPanel_->show();
}

void TBenutzerForm::OnGroupRenamed(QListWidgetItem* item) {
  if (filling_) return;
  const int row = groupList_->row(item);
  const bool renamed = admin_.RenameGroup(row, item->text());
  filling_ = true;
  item->setText(admin_.Group(row).Name);
  filling_ = false;
  if (renamed) usersModel_->Refresh();
  if (row == CurrentGroup()) {
    if (admin_.Group(row).IsFree())
      HideRightsLists();
    else if (!mainPanel_->isVisible())
      ShowMainMenus();
  }
}

void TBenutzerForm::OnMainMenuChanged(QListWidgetItem* item) {
  const int group = CurrentGroup();
  const int menu = mainList_->row(item);
  const int position = ur::MenuPosition(menu);
  if (filling_ || group < 0 || position == 0) return;
  const uint8_t right = Templated(session_.RightsTemplate, position, RightOf(item->checkState()));
  filling_ = true;
  item->setCheckState(StateOf(right));
  filling_ = false;
  admin_.SetRight(group, position, right);
  SetHint(ur::RightText(right));
  if (right == ur::kNone) {
    filling_ = true;
    for (int j = 0; j < itemList_->count(); ++j) itemList_->item(j)->setCheckState(Qt::Unchecked);
    filling_ = false;
    itemPanel_->hide();
    addressPanel_->hide();
  } else if (mainList_->currentRow() == menu) {
    ShowItems(menu);
  }
}

void TBenutzerForm::OnItemChanged(QListWidgetItem* item) {
  const int group = CurrentGroup();
  const int position = ur::ItemPosition(itemMenu_, itemList_->row(item));
  if (filling_ || group < 0 || itemMenu_ < 0 || position > ur::kLength) return;
  const uint8_t right = Templated(session_.RightsTemplate, position, RightOf(item->checkState()));
  filling_ = true;
  item->setCheckState(StateOf(right));
  filling_ = false;
  admin_.SetRight(group, position, right);
  SetHint(ur::RightText(right));
  if (item->text() == QLatin1String("Adressen")) {
    if (right == ur::kNone)
      addressPanel_->hide();
    else
      ShowAddressKinds();
  }
}

void TBenutzerForm::OnAddressKindChanged(QListWidgetItem* item) {
  const int group = CurrentGroup();
  if (filling_ || group < 0) return;
  const uint8_t right = RightOf(item->checkState());
  admin_.SetAddressRight(group, addressList_->row(item), right);
  SetHint(ur::RightText(right));
}

void TBenutzerForm::ArmDelete(bool armed) {
  if (deleteArmed_ == armed) return;
  deleteArmed_ = armed;
  QPalette palette = usersView_->palette();
  palette.setColor(
      QPalette::Highlight,
      armed ? QColor(Qt::red) : QApplication::palette(usersView_).color(QPalette::Highlight));
  usersView_->setPalette(palette);
}

void TBenutzerForm::UsersKey(int key) {
  const int row = usersView_->currentIndex().row();
  if (row < 0) return;
  if (key == Qt::Key_Insert) {
    ArmDelete(false);
    if (admin_.InsertUser(row)) usersModel_->Refresh();
  } else if (key == Qt::Key_Delete) {
    const QModelIndex current = usersView_->currentIndex();
    if (admin_.Users()[size_t(row)].IsFree()) {
      admin_.DeleteUser(row);
    } else if (!deleteArmed_) {
      ArmDelete(true);
      return;
    } else {
      admin_.DeleteUser(row);
    }
    ArmDelete(false);
    usersModel_->Refresh();
    usersView_->setCurrentIndex(current);
    ArmDelete(false);
  }
}

void TBenutzerForm::ShowGroupPopup() {
  const QModelIndex current = usersView_->currentIndex();
  if (!current.isValid()) return;
  groupPopup_->clear();
  groupPopup_->addItems(admin_.GroupNames());
  if (groupPopup_->count() > 0) groupPopup_->setCurrentRow(0);
  const QRect cell = usersView_->visualRect(current);
  const QPoint at = usersView_->viewport()->mapTo(this, cell.bottomLeft());
  groupPopup_->setGeometry(at.x(), at.y(), std::max(cell.width(), 140), 120);
  groupPopup_->raise();
  groupPopup_->show();
  groupPopup_->setFocus();
  SetHint(QStringLiteral("Doppelclick = übernehmen"));
}

void TBenutzerForm::TakeGroupFromPopup() {
  const QListWidgetItem* chosen = groupPopup_->currentItem();
  const int row = usersView_->currentIndex().row();
  groupPopup_->hide();
  if (!chosen || row < 0) return;
  admin_.SetUserGroup(row, chosen->text());
  usersModel_->Refresh();
  usersView_->setCurrentIndex(usersModel_->index(row, TUsersModel::ColGroup));
  usersView_->setFocus();
}

bool TBenutzerForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == usersView_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Insert || key == Qt::Key_Delete) {
      UsersKey(key);
      return true;
    }
    ArmDelete(false);
  } else if (watched == usersView_->viewport() && event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QModelIndex index = usersView_->indexAt(mouse->position().toPoint());
    if (mouse->button() == Qt::RightButton && index.column() == TUsersModel::ColGroup) {
      usersView_->setCurrentIndex(index);
      ShowGroupPopup();
      return true;
    }
  } else if (watched == groupPopup_) {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        TakeGroupFromPopup();
        return true;
      }
      if (key == Qt::Key_Escape) {
        groupPopup_->hide();
        usersView_->setFocus();
        return true;
      }
    } else if (event->type() == QEvent::FocusOut) {
      groupPopup_->hide();
    }
  } else if (watched == groupList_ && event->type() == QEvent::KeyPress &&
             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    const int row = CurrentGroup();
    if (row >= 0 && admin_.DeleteGroup(row)) {
      FillGroupList();
      HideRightsLists();
    }
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

bool TBenutzerForm::SaveData() {
  if (!opened_) return false;
  // An edit still open counts as typed.
  if (QWidget* editor = QApplication::focusWidget()) {
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(usersView_),
                                    static_cast<QAbstractItemView*>(groupList_)}) {
      if (editor != view && view->isAncestorOf(editor)) {
        emit view->itemDelegate()->commitData(editor);
        emit view->itemDelegate()->closeEditor(editor);
      }
    }
  }
  const bool saved = admin_.Save();
  usersModel_->Refresh();
  FillGroupList();
  return saved;
}

void TBenutzerForm::EndWindow() {
  for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
      sub->close();
      return;
    }
  }
  close();
}

void TBenutzerForm::closeEvent(QCloseEvent* event) {
  if (opened_ && (admin_.UsersChanged() || admin_.GroupsChanged())) {
    const MessageAnswer answer = CurrentMessageService().Ask(
        MessageKind::Question, windowTitle(), QStringLiteral("Datenänderung speichern!?"),
        MessageButtons::YesNo, MessageAnswer::Yes);
    // A failed save keeps the window and what was typed.
    if (answer == MessageAnswer::Yes && !SaveData()) {
      event->ignore();
      return;
    }
  }
  if (FormPositionHook) FormPositionHook(*this, QLatin1String(kSection), TFormPlacement::Store);
  event->accept();
}
