/*
 * Implements four independent window pieces: a side bar that turns button clicks into item ids, a
 * panel that replaces a toolbar during long work, a text file menu driven by hooks, and a recent
 * list with reused entries. In the text file menu NewFile and ChooseFile end in Store, which
 * shortens the path and passes the name to SetTextFile; messages leave through Report. PrepareFor
 * has to run before that menu opens, because its actions work on the kind kept there.
 */
#include "WindowFrame.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "DocumentPaths.h"

namespace projects {

// ---- Side bar

ModeSideBar::ModeSideBar(QWidget* parent) : QToolBox(parent) {}

int ModeSideBar::AddGroup(const QString& caption) {
  auto* page = new QWidget(this);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(4, 4, 4, 4);
  // The stretch stays last in the layout, which keeps the items packed at the top of the page;
  // AddItem relies on it.
  layout->addStretch();
  groups_.push_back(layout);
  addItem(page, caption);
  // The number indexes groups_ and, as long as pages are added only here, is also the tool box
  // index that OpenGroup uses.
  return int(groups_.size()) - 1;
}

void ModeSideBar::AddItem(int group, int id, const QString& caption, const QString& hint) {
  // group has to come from AddGroup; for any other number at() throws std::out_of_range.
  QVBoxLayout* layout = groups_.at(size_t(group));
  auto* item = new QToolButton(layout->parentWidget());
  item->setText(caption);
  item->setToolTip(hint);
  item->setAutoRaise(true);
  item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  item->installEventFilter(this);
  connect(item, &QToolButton::clicked, this, [this, id] { emit itemClicked(id); });
  // With three items and the stretch count() is 4, so the new item goes in at index 3, below the
  // others and above the stretch.
  layout->insertWidget(layout->count() - 1, item);
  items_[id] = item;
}

QToolButton* ModeSideBar::Item(int id) const {
  const auto found = items_.find(id);
  return found == items_.end() ? nullptr : found->second;
}

void ModeSideBar::SetItemEnabled(int id, bool enabled) {
  if (QToolButton* item = Item(id)) item->setEnabled(enabled);
}

bool ModeSideBar::IsItemEnabled(int id) const {
  const QToolButton* item = Item(id);
  return item && item->isEnabled();
}

bool ModeSideBar::ClickItem(int id) {
  if (!IsItemEnabled(id)) return false;
  emit itemClicked(id);
  return true;
}

bool ModeSideBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
      for (const auto& [id, item] : items_)
        if (item == watched) {
          emit itemContextMenu(id, mouse->globalPosition().toPoint());
          // Answering true ends the press here, so the button itself does not react to it.
          return true;
        }
    }
  }
  return QToolBox::eventFilter(watched, event);
}

// ---- Busy panel

BusyPanel::BusyPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("panStatus"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("labStatus"));
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("pbStatus"));
  progress_->setTextVisible(false);
  setMinimumHeight(progress_->sizeHint().height() + 8);
  hide();
}

void BusyPanel::ShowBusy(bool on) {
  // ShowFailure hides the bar, so it has to be brought back for the next run.
  if (on) progress_->show();
  if (toolbar_) toolbar_->setVisible(!on);
  for (QWidget* area : areas_)
    if (area) area->setEnabled(!on);
  setVisible(on);
  // Override cursors form a stack, so one is pushed or popped only when the state changes. Two
  // calls with true push once, and a first call with false takes away no cursor set elsewhere.
  if (on != busy_) {
    if (on)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  }
  busy_ = on;
  PlaceProgress();
  // Each call starts the bar at 0 again; the maximum stays as the user of Progress() set it.
  progress_->setMinimum(0);
  progress_->setValue(0);
}

void BusyPanel::ShowStatusText(const QString& text) {
  label_->setText(text);
}

QString BusyPanel::StatusText() const {
  return label_->text();
}

// Changes the panel alone: the toolbar, the areas, the cursor and busy_ stay as they were.
void BusyPanel::ShowFailure(const QString& text) {
  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::red);
  colours.setColor(QPalette::WindowText, Qt::white);
  setPalette(colours);
  label_->setPalette(colours);
  label_->setText(text);
  progress_->hide();
  show();
}

void BusyPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  PlaceProgress();
}

// The bar stands 8 pixels from the right edge; the text takes the rest.
void BusyPanel::PlaceProgress() {
  // At a width of 900 the bar gets 200 and the text 900 - 200 - 24 = 676; at 300 they get 100 and
  // 176. The 24 are 8 pixels before the text, 8 between text and bar and 8 after the bar. A panel
  // 30 wide would leave the text -4, hence the lower limit of 0.
  const int barWidth = std::min(200, width() / 3);
  const int barHeight = std::min(progress_->sizeHint().height(), height() - 4);
  progress_->setGeometry(width() - barWidth - 8, (height() - barHeight) / 2, barWidth, barHeight);
  label_->setGeometry(8, 0, std::max(0, width() - barWidth - 24), height());
}

// ---- Text files

const QString TextFileMenu::kFilter = QStringLiteral("RTF-Dateien (*.rtf);;Textdateien (*.txt)");
const QString TextFileMenu::kNewFileLine = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1}");

namespace {

QString KindName(TextFileKind kind) {
  return kind == TextFileKind::kOpening ? QStringLiteral("Vortext")
                                        : QStringLiteral("Abschlußtext");
}

}  // namespace

TextFileMenu::TextFileMenu(TextFileHooks hooks, QWidget* parent)
    : QMenu(parent), hooks_(std::move(hooks)) {
  new_ = addAction(QStringLiteral("Neu anlegen"), this, &TextFileMenu::NewFile);
  choose_ = addAction(QStringLiteral("Datei auswählen"), this, &TextFileMenu::ChooseFile);
  edit_ = addAction(QStringLiteral("Bearbeiten"), this, &TextFileMenu::EditFile);
  drop_ = addAction(QStringLiteral("Nicht verwenden"), this, &TextFileMenu::DropFile);
  info_ = addAction(QStringLiteral("Dateiinformation"), this, &TextFileMenu::FileInformation);
}

// Creating and choosing need no stored file and stay enabled; the other three act on the stored
// name. A missing FileName hook counts as no file.
void TextFileMenu::PrepareFor(TextFileKind kind) {
  kind_ = kind;
  const bool hasFile = hooks_.FileName && !hooks_.FileName(kind).isEmpty();
  for (QAction* action : {edit_, drop_, info_}) action->setEnabled(hasFile);
}

QString TextFileMenu::StoredName(const QString& path, const QString& documentDirectory,
                                 QString* error) {
  // The limit applies to what is left after the directory is dropped: 128 characters pass, 129
  // give the error. Callers tell failure by the error text, as Store does.
  const QString name = StripDocumentPath(path.toLower(), documentDirectory);
  if (name.size() > kMaxNameLength) {
    if (error) *error = QStringLiteral("Der Dateiname ist zu lang.");
    return {};
  }
  if (error) error->clear();
  return name;
}

QString TextFileMenu::InformationText(TextFileKind kind, const QString& path) {
  const QFileInfo file(path);
  const QString text = QStringLiteral("Information zum ") + KindName(kind) +
                       QStringLiteral("\r\n\r\nDateiname: ") + file.fileName() +
                       QStringLiteral("\r\nVerzeichnis: ") +
                       QDir::toNativeSeparators(file.absolutePath()) + QDir::separator();
  return text.left(255);
}

QString TextFileMenu::FieldText(const QString& name) {
  if (name.trimmed().isEmpty()) return QStringLiteral("(nicht verwendet)");
  // Backslashes are replaced first because QFileInfo does not split at them on every platform:
  // "texte\vor.rtf" gives "vor.rtf".
  return QFileInfo(QString(name).replace(u'\\', u'/')).fileName();
}

void TextFileMenu::Report(const std::function<void(const QString&)>& hook, bool error,
                          const QString& text) {
  // The flag only picks the kind of message box; with a hook the caller has already chosen by
  // passing Error or Information.
  if (hook) {
    hook(text);
  } else if (error) {
    QMessageBox::critical(parentWidget(), QStringLiteral("Werkora"), text);
  } else {
    QMessageBox::information(parentWidget(), QStringLiteral("Werkora"), text);
  }
}

static QString DocumentStart(const TextFileHooks& hooks) {
  return hooks.DocumentDirectory ? hooks.DocumentDirectory() : QString();
}

void TextFileMenu::NewFile() {
  const QString title = KindName(kind_) + QStringLiteral(" neu anlegen");
  QString path;
  if (hooks_.ChooseNew) {
    path = hooks_.ChooseNew(title, DocumentStart(hooks_), kFilter);
  } else {
    QFileDialog dialog(parentWidget(), title, DocumentStart(hooks_), kFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Only this dialog adds the suffix; a ChooseNew hook has to answer the finished path.
    dialog.setDefaultSuffix(QStringLiteral("rtf"));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      path = dialog.selectedFiles().front();
  }
  if (path.isEmpty()) return;
  QFile file(path);
  // An existing file is emptied. The flush belongs to the test because a write may fail only when
  // the buffer goes out; on any failure the name is not stored.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(kNewFileLine.toLatin1() + "\r\n") < 0 || !file.flush()) {
    Report(hooks_.Error, true,
           QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden.").arg(path));
    return;
  }
  file.close();
  Store(path);
}

void TextFileMenu::ChooseFile() {
  const QString title = KindName(kind_) + QStringLiteral(" auswählen");
  const QString path =
      hooks_.ChooseExisting
          ? hooks_.ChooseExisting(title, DocumentStart(hooks_), kFilter)
          : QFileDialog::getOpenFileName(parentWidget(), title, DocumentStart(hooks_), kFilter);
  // A cancelled dialog and a path that is no existing file both end without a message and leave
  // the stored name alone.
  if (!path.isEmpty() && QFileInfo(path).isFile()) Store(path);
}

void TextFileMenu::EditFile() {
  if (!hooks_.FileName) return;
  const QString name = hooks_.FileName(kind_);
  if (name.isEmpty()) return;
  const QString path = hooks_.Expand ? hooks_.Expand(name) : name;
  if (hooks_.Open)
    hooks_.Open(path);
  else
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void TextFileMenu::DropFile() {
  if (!hooks_.SetTextFile) return;
  // An empty name stands for no file; nothing here deletes the file from disk. An empty answer
  // means success.
  if (const QString error = hooks_.SetTextFile(kind_, QString()); !error.isEmpty())
    Report(hooks_.Error, true, error);
}

void TextFileMenu::FileInformation() {
  if (!hooks_.FileName) return;
  const QString name = hooks_.FileName(kind_);
  if (name.isEmpty()) return;
  Report(hooks_.Information, false,
         InformationText(kind_, hooks_.Expand ? hooks_.Expand(name) : name));
}

void TextFileMenu::Store(const QString& path) {
  QString error;
  const QString name = StoredName(path, DocumentStart(hooks_), &error);
  if (!error.isEmpty()) {
    Report(hooks_.Error, true, error);
    return;
  }
  if (!hooks_.SetTextFile) return;
  if (const QString failed = hooks_.SetTextFile(kind_, name); !failed.isEmpty())
    Report(hooks_.Error, true, failed);
}

// ---- Recent list

RecentListMenu::RecentListMenu(const QString& heading, QWidget* parent) : QMenu(parent) {
  addAction(heading)->setEnabled(false);
  addSeparator();
  for (int i = 0; i < kEntries; ++i) {
    QAction* entry = addAction(QString());
    entry->setVisible(false);
    // The actions are made once and reused, so the number is read from the entry's data when it is
    // chosen, not when it is connected.
    connect(entry, &QAction::triggered, this,
            [this, entry] { emit chosen(NumberOf(entry->data().toString())); });
    entries_.push_back(entry);
  }
}

void RecentListMenu::SetEntries(const QStringList& entries) {
  for (int i = 0; i < kEntries; ++i) {
    QAction* action = entries_[size_t(i)];
    // Entries beyond the fourth are ignored. A blank one hides its own action, and the later ones
    // keep their places.
    const bool shown = i < entries.size() && !entries[i].trimmed().isEmpty();
    action->setVisible(shown);
    // The data keeps the entry unchanged, because NumberOf cuts by position and a doubled "&" in
    // the displayed text would shift it.
    action->setData(shown ? entries[i] : QString());
    // "&" would become a shortcut mark.
    action->setText(shown ? QString(entries[i]).replace(u'&', QStringLiteral("&&")) : QString());
  }
}

QStringList RecentListMenu::Entries() const {
  QStringList shown;
  for (const QAction* action : entries_)
    if (action->isVisible()) shown << action->data().toString();
  return shown;
}

}  // namespace projects
