/*
 * Edits the channels and the general settings directly in the feed object it is given. Selecting a
 * row makes ShowChannel copy that slot into the channel page; the fields are written back only by
 * SaveChannel, while the general settings are written by done() on closing. NameLeft and
 * AddressLeft check an entry when its field is left and compare it with shownName_ and shownUrl_,
 * the values last loaded or saved. The filling_ flag separates the program's own changes of the
 * check boxes from those of the user. Slot numbers start at 1, and an empty name marks a free
 * slot.
 */
#include "WKRSSFeedsControl.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

#include "MessageService.h"
#include "WKRSSFeedClass.h"

namespace {
const QString kCaption = QStringLiteral("Kanal Konfiguration");
// Each row carries its slot number, because row positions and slots can drift apart once a channel
// has been deleted and its slot reused.
constexpr int kSlotRole = Qt::UserRole + 1;
}  // namespace

TWKRSSFeedsControl::TWKRSSFeedsControl(TWKRSSFeedClass& feed, QWidget* parent)
    : QDialog(parent), feed_(feed) {
  const TFeedGlobal& g = feed_.Global();
  setObjectName(QStringLiteral("WKRSSFeedsControl"));
  setWindowTitle(g.UsersField ? kCaption + QStringLiteral(" - Benutzer: ") + g.UserName : kCaption);
  auto* layout = new QHBoxLayout(this);

  auto* left = new QVBoxLayout;
  list_ = new QTreeWidget;
  list_->setRootIsDecorated(false);
  list_->setHeaderLabels({QStringLiteral("Kanal"), QStringLiteral("Lokalisiert")});
  list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  list_->setMinimumWidth(230);
  newButton_ = new QPushButton(QStringLiteral("Neuer Kanal"));
  deleteButton_ = new QPushButton(QStringLiteral("Kanal löschen"));
  auto* close = new QPushButton(QStringLiteral("Schließen"));
  left->addWidget(list_);
  auto* leftButtons = new QHBoxLayout;
  leftButtons->addWidget(newButton_);
  leftButtons->addWidget(deleteButton_);
  left->addLayout(leftButtons);
  left->addWidget(close);
  layout->addLayout(left);

  pages_ = new QTabWidget;
  layout->addWidget(pages_, 1);

  auto* general = new QWidget;
  auto* gl = new QGridLayout(general);
  auto* title = new QLabel(QStringLiteral("Allgemeine Einstellungen (alle Kanäle)"));
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  gl->addWidget(title, 0, 0, 1, 3);
  showTicker_ = new QCheckBox(QStringLiteral("Lauftext anzeigen"));
  zufall_ = new QCheckBox(QStringLiteral("Zufällige Reihenfolge aktivieren"));
  feedName_ = new QCheckBox(QStringLiteral("Kanalname vor der Schlagzeile anzeigen"));
  withoutPrompt_ = new QCheckBox(QStringLiteral("Ohne Nachfrage die Kanäle aktualisieren"));
  gl->addWidget(showTicker_, 1, 0, 1, 3);
  gl->addWidget(zufall_, 2, 0, 1, 3);
  gl->addWidget(feedName_, 3, 0, 1, 3);
  gl->addWidget(withoutPrompt_, 4, 0, 1, 3);
  interval_ = new QSpinBox;
  // In minutes: from 4 hours up to 1000 hours.
  interval_->setRange(240, 60000);
  gl->addWidget(new QLabel(QStringLiteral("Intervall für die Aktualisierung: ")), 5, 0);
  gl->addWidget(interval_, 5, 1);
  gl->addWidget(new QLabel(QStringLiteral("Minuten")), 5, 2);
  exclusivePcs_ = new QLineEdit;
  gl->addWidget(new QLabel(QStringLiteral("Zur Aktualisierung berechtigte Rechner")), 6, 0);
  gl->addWidget(exclusivePcs_, 6, 1, 1, 2);
  proxyServer_ = new QLineEdit;
  proxyPort_ = new QLineEdit;
  proxyPort_->setMaximumWidth(70);
  gl->addWidget(new QLabel(QStringLiteral("Proxyeinstellungen (Server / Port)")), 7, 0);
  gl->addWidget(proxyServer_, 7, 1);
  gl->addWidget(proxyPort_, 7, 2);
  nextUpdate_ = new QLabel;
  gl->addWidget(nextUpdate_, 8, 0, 1, 3);
  gl->setRowStretch(9, 1);
  pages_->addTab(general, QStringLiteral("Allgemeine Einstellungen"));

  channelPage_ = new QWidget;
  auto* cl = new QGridLayout(channelPage_);
  name_ = new QLineEdit;
  url_ = new QLineEdit;
  users_ = new QLineEdit;
  usersLabel_ = new QLabel(QStringLiteral("Zugelassene Benutzer (mit Semikolon getrennt)"));
  autoupdate_ = new QCheckBox(QStringLiteral("Diesen Kanal aktualisieren"));
  active_ = new QCheckBox(QStringLiteral("Diesen Kanal aktivieren"));
  lastUpdate_ = new QLabel;
  saveChannel_ = new QPushButton(QStringLiteral("Kanal speichern"));
  cl->addWidget(new QLabel(QStringLiteral("Kanalname")), 0, 0);
  cl->addWidget(name_, 0, 1);
  cl->addWidget(new QLabel(QStringLiteral("Webadresse des Kanals")), 1, 0);
  cl->addWidget(url_, 1, 1);
  cl->addWidget(usersLabel_, 2, 0);
  cl->addWidget(users_, 2, 1);
  cl->addWidget(autoupdate_, 3, 0, 1, 2);
  cl->addWidget(active_, 4, 0, 1, 2);
  cl->addWidget(new QLabel(QStringLiteral("Letzte Aktualisierung:")), 5, 0);
  cl->addWidget(lastUpdate_, 5, 1);
  cl->addWidget(saveChannel_, 6, 1, Qt::AlignRight);
  cl->setRowStretch(7, 1);
  usersLabel_->setVisible(g.UsersField);
  users_->setVisible(g.UsersField);

  // The values are set before the signals are connected, so filling the page does not count as a
  // change.
  showTicker_->setChecked(g.ShowTicker);
  zufall_->setChecked(g.Zufall);
  feedName_->setChecked(g.ShowFeednameInTitle);
  withoutPrompt_->setChecked(g.UpdateWithoutPrompt);
  // The spin box limits the value to its range: a stored 60 is shown as 240, and done() then
  // writes back 240.
  interval_->setValue(g.UpdateInterval);
  exclusivePcs_->setText(g.UpdateExklusivPC);
  proxyServer_->setText(g.ProxyServer);
  proxyPort_->setText(g.ProxyPort);
  if (feed_.NoAutoUpdateUntilEnd())
    nextUpdate_->setText(QStringLiteral("Keine autom. Aktualisierung bis zum Ende der Sitzung."));
  else if (g.NextUpdate.isValid())
    nextUpdate_->setText(QStringLiteral("Nächste Aktualisierung: ") +
                         g.NextUpdate.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));

  for (QCheckBox* box : {showTicker_, zufall_, feedName_, withoutPrompt_})
    connect(box, &QCheckBox::toggled, this, [this] { MarkChanged(); });
  connect(interval_, &QSpinBox::valueChanged, this, [this] { MarkChanged(); });
  // textEdited reports only typing by the user, unlike textChanged, which setText would trigger as
  // well.
  for (QLineEdit* edit : {exclusivePcs_, proxyServer_, proxyPort_})
    connect(edit, &QLineEdit::textEdited, this, [this] { MarkChanged(); });
  connect(active_, &QCheckBox::toggled, this, [this](bool on) {
    // An inactive channel cannot be updated automatically, so switching it off also clears and
    // locks the second box. The default channel's box stays locked in either case.
    if (!on) autoupdate_->setChecked(false);
    // Without a selected row CurrentSlot() is 0, which is not a slot; the lower bound keeps the
    // access at 1 or above.
    autoupdate_->setEnabled(on && feed_.Slot(std::max(1, CurrentSlot())).Name !=
                                      feed_.DefaultChannel().Name);
    if (!filling_) MarkChanged();
  });
  connect(autoupdate_, &QCheckBox::toggled, this, [this] {
    if (!filling_) MarkChanged();
  });
  connect(name_, &QLineEdit::editingFinished, this, &TWKRSSFeedsControl::NameLeft);
  connect(url_, &QLineEdit::editingFinished, this, &TWKRSSFeedsControl::AddressLeft);
  connect(users_, &QLineEdit::editingFinished, this, &TWKRSSFeedsControl::AddressLeft);
  connect(saveChannel_, &QPushButton::clicked, this, &TWKRSSFeedsControl::SaveChannel);
  connect(newButton_, &QPushButton::clicked, this, &TWKRSSFeedsControl::NewChannel);
  connect(deleteButton_, &QPushButton::clicked, this, &TWKRSSFeedsControl::DeleteChannel);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(list_, &QTreeWidget::currentItemChanged, this, [this] { ShowChannel(); });

  FillList();
  // Called directly to set up the state without a selection: no channel tab, and the delete button
  // off.
  ShowChannel();
  resize(720, 380);
}

void TWKRSSFeedsControl::FillList() {
  list_->clear();
  // The listing ends at the first empty name, so channels are expected to fill the slots from 1
  // without a gap when the dialog opens.
  for (int n = 1; n <= TWKRSSFeedClass::kChannelSlots && !feed_.Slot(n).Name.isEmpty(); ++n) {
    const TFeedItem& item = feed_.Slot(n);
    auto* row = new QTreeWidgetItem({item.Name, QFileInfo(item.Datafile).isFile()
                                                    ? QStringLiteral("ja")
                                                    : QStringLiteral("nein")});
    row->setData(0, kSlotRole, n);
    list_->addTopLevelItem(row);
  }
}

// Gives 0 when no row is selected, which callers take as "nothing to do".
int TWKRSSFeedsControl::CurrentSlot() const {
  QTreeWidgetItem* row = list_->currentItem();
  return row ? row->data(0, kSlotRole).toInt() : 0;
}

void TWKRSSFeedsControl::SelectSlot(int n) {
  for (int i = 0; i < list_->topLevelItemCount(); ++i)
    if (list_->topLevelItem(i)->data(0, kSlotRole).toInt() == n)
      list_->setCurrentItem(list_->topLevelItem(i));
}

// Loads the selected slot into the channel page and sets what may be edited there. Entries not yet
// saved for the previous row are overwritten.
void TWKRSSFeedsControl::ShowChannel() {
  const int n = CurrentSlot();
  const int index = pages_->indexOf(channelPage_);
  if (n == 0) {
    // removeTab takes the page out without deleting it, so the same widget can be added again at
    // the next selection.
    if (index >= 0) pages_->removeTab(index);
    deleteButton_->setEnabled(false);
    return;
  }
  const TFeedItem& item = feed_.Slot(n);
  // The default channel is recognised by its name, not by its slot. Its fields are read-only, and
  // it can be neither saved nor deleted from here.
  const bool isDefault = item.Name == feed_.DefaultChannel().Name;
  if (index < 0)
    pages_->addTab(channelPage_, item.Name);
  else
    pages_->setTabText(index, item.Name);
  filling_ = true;
  shownName_ = item.Name;
  shownUrl_ = item.url;
  pendingLastUpdate_ = item.LastUpdate;
  lastUpdateCleared_ = false;
  name_->setText(item.Name);
  url_->setText(item.url);
  users_->setText(item.Benutzer);
  // Comes before autoupdate_ because switching active_ off clears that box; in this order the
  // slot's stored value is what ends up on display.
  active_->setChecked(item.Active);
  autoupdate_->setChecked(item.Autoupdate);
  lastUpdate_->setText(item.LastUpdate.isValid()
                           ? item.LastUpdate.toString(QStringLiteral("dd.MM.yyyy   HH:mm:ss"))
                           : QStringLiteral("(noch nicht aktualisiert)"));
  filling_ = false;
  for (QWidget* w :
       {static_cast<QWidget*>(name_), static_cast<QWidget*>(url_), static_cast<QWidget*>(users_)})
    static_cast<QLineEdit*>(w)->setReadOnly(isDefault);
  active_->setEnabled(!isDefault);
  // Set after the check boxes, since the handler of active_ also changes this state while the page
  // is being filled.
  autoupdate_->setEnabled(!isDefault && item.Active);
  saveChannel_->setEnabled(!isDefault);
  deleteButton_->setEnabled(!isDefault);
}

// Checks a changed name against the other slots, up to the first empty one, and then for permitted
// characters. A refused name is replaced by shownName_: with "A" loaded and "B" in another slot,
// typing "B" shows the error and brings back "A". An accepted name stays in the field until
// SaveChannel writes it.
void TWKRSSFeedsControl::NameLeft() {
  const int n = CurrentSlot();
  if (n == 0 || name_->isReadOnly()) return;
  const QString name = name_->text();
  if (name == shownName_) return;
  for (int k = 1; k <= TWKRSSFeedClass::kChannelSlots && !feed_.Slot(k).Name.isEmpty(); ++k) {
    // The own slot is left out, as it still holds the name from before the edit.
    if (k != n && feed_.Slot(k).Name == name) {
      CurrentMessageService().Show(MessageKind::Error, kCaption,
                                   QStringLiteral("Feedname ist schon vergeben!"));
      name_->setText(shownName_);
      return;
    }
  }
  if (!TWKRSSFeedClass::ValidChannelName(name)) {
    CurrentMessageService().Show(MessageKind::Error, kCaption,
                                 QStringLiteral("Feedname enthält ungültige Zeichen!"));
    name_->setText(shownName_);
    return;
  }
  MarkChanged();
}

void TWKRSSFeedsControl::AddressLeft() {
  if (CurrentSlot() == 0 || url_->isReadOnly()) return;
  if (url_->text().trimmed() != shownUrl_.trimmed()) {
    // The recorded time belongs to the former address. Only the display changes here; the slot
    // keeps its time until SaveChannel sees the flag. Spaces around the address do not count as a
    // change.
    lastUpdateCleared_ = true;
    lastUpdate_->setText(QStringLiteral("(noch nicht aktualisiert)"));
    MarkChanged();
  }
}

void TWKRSSFeedsControl::SaveChannel() {
  const int n = CurrentSlot();
  if (n == 0) return;
  // Both checks run once more before anything is written. If the name is refused, the field
  // already holds the old one again, and that is what gets saved along with the other entries.
  NameLeft();
  AddressLeft();
  TFeedItem& item = feed_.Slot(n);
  item.Name = name_->text();
  item.url = url_->text().trimmed();
  item.Benutzer = users_->text().trimmed();
  item.Active = active_->isChecked();
  // Without an address there is nothing to fetch, so automatic updating is stored as off even if
  // the box is ticked.
  item.Autoupdate = autoupdate_->isChecked() && !item.url.isEmpty();
  // The cache file is derived from the name, so a renamed channel points to another file.
  item.Datafile = feed_.CacheFileOf(item.Name);
  if (lastUpdateCleared_) item.LastUpdate = QDateTime();
  // The saved values become the new basis of comparison; otherwise leaving the fields again would
  // report the same change.
  shownName_ = item.Name;
  shownUrl_ = item.url;
  list_->currentItem()->setText(0, item.Name);
  pages_->setTabText(pages_->indexOf(channelPage_), item.Name);
  MarkChanged();
}

void TWKRSSFeedsControl::NewChannel() {
  int n = 0;
  // Takes the lowest free slot, which may be one released by DeleteChannel. With no slot free, the
  // method ends without a change.
  for (int k = 1; k <= TWKRSSFeedClass::kChannelSlots; ++k)
    if (feed_.Slot(k).Name.isEmpty()) {
      n = k;
      break;
    }
  if (n == 0) return;
  TFeedItem item;
  item.Name = QStringLiteral("Feed ") + QString::number(list_->topLevelItemCount() + 1);
  item.Active = true;
  item.Autoupdate = true;
  item.Datafile = feed_.CacheFileOf(item.Name);
  // The slot must be filled and the row must know its number before the row is selected, because
  // selecting it runs ShowChannel, which reads both.
  feed_.Slot(n) = item;
  feed_.SetChannelCount(feed_.ChannelCount() + 1);
  auto* row = new QTreeWidgetItem({item.Name, QStringLiteral("nein")});
  row->setData(0, kSlotRole, n);
  list_->addTopLevelItem(row);
  list_->setCurrentItem(row);
  // Has to follow the selection, since ShowChannel has just written its own text for a missing
  // update time.
  lastUpdate_->setText(QStringLiteral("(Neuer Feed)"));
  name_->setFocus();
  MarkChanged();
}

void TWKRSSFeedsControl::DeleteChannel() {
  const int n = CurrentSlot();
  if (n == 0 || feed_.Slot(n).Name == feed_.DefaultChannel().Name) return;
  // Clearing the name is what frees the slot; the other values remain until NewChannel overwrites
  // them.
  feed_.Slot(n).Name.clear();
  // Deleting the item also takes it out of the list. The slot number was read beforehand, as the
  // current row changes here.
  delete list_->currentItem();
  MarkChanged();
  // Shows whichever row is current now, or removes the channel page when none is left.
  ShowChannel();
}

// Runs on every regular way of closing and stores the general settings whatever the result is, so
// there is no discarding them. Entries on the channel page are not included; they count only once
// SaveChannel has run. The values are in the feed object before the modal call returns, so its
// caller can read them at once.
void TWKRSSFeedsControl::done(int result) {
  TFeedGlobal& g = feed_.Global();
  g.ShowTicker = showTicker_->isChecked();
  g.Zufall = zufall_->isChecked();
  g.ShowFeednameInTitle = feedName_->isChecked();
  g.UpdateWithoutPrompt = withoutPrompt_->isChecked();
  g.UpdateInterval = interval_->value();
  g.UpdateExklusivPC = exclusivePcs_->text().trimmed();
  g.ProxyServer = proxyServer_->text().trimmed();
  g.ProxyPort = proxyPort_->text().trimmed();
  QDialog::done(result);
}
