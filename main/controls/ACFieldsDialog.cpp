/*
 * Lets the user pick a field name from the table behind a TVAccess. The caller sets the access
 * first; showing the dialog then refills the list from it. Pressing the accept button or
 * double-clicking a row stores the current row's text in fieldName_ and closes the dialog as
 * accepted. Cancelling leaves fieldName_ as it was.
 */
#include "ACFieldsDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "FieldBinding.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WKStringEdit.h"

namespace {

// Sorted as the field list shows them: alphabetically, case not counting.
class FieldItem : public QListWidgetItem {
 public:
  using QListWidgetItem::QListWidgetItem;
  // Names that differ only in case are ordered by the exact comparison, so "NAME" and "Name" have
  // a fixed order and count as equal only when identical.
  bool operator<(const QListWidgetItem& other) const override {
    const int c = text().compare(other.text(), Qt::CaseInsensitive);
    return c != 0 ? c < 0 : text() < other.text();
  }
};

}  // namespace

TACFieldsDialog::TACFieldsDialog(QWidget* parent)
    : QDialog(parent), access_(std::make_unique<TWKAccessRef>()) {
  setWindowTitle(QStringLiteral("Access-Fields"));
  auto* layout = new QVBoxLayout(this);

  auto* top = new QWidget(this);
  auto* topLayout = new QGridLayout(top);
  topLayout->setContentsMargins(0, 0, 0, 0);
  topLayout->addWidget(new QLabel(QStringLiteral("Datenmenge:"), top), 0, 0);
  topLayout->addWidget(new QLabel(QStringLiteral("Datenbank:"), top), 1, 0);
  file_ = new TWKStringEdit(top);
  file_->setEnabled(false);
  file_->SetAutoAdvanceReturn(false);
  topLayout->addWidget(file_, 1, 1);
  topLayout->setColumnStretch(1, 1);
  layout->addWidget(top);

  list_ = new QListWidget(this);
  // With sorting on, each added item goes to its place by FieldItem's comparison, not to the end.
  list_->setSortingEnabled(true);
  layout->addWidget(list_, 1);

  buttons_ = new QWidget(this);
  auto* buttonLayout = new QHBoxLayout(buttons_);
  buttonLayout->setContentsMargins(0, 0, 0, 0);
  ok_ = new QPushButton(QStringLiteral("&Übernehmen"), buttons_);
  cancel_ = new QPushButton(QStringLiteral("&Abbruch"), buttons_);
  buttonLayout->addWidget(ok_);
  buttonLayout->addStretch();
  buttonLayout->addWidget(cancel_);
  layout->addWidget(buttons_);

  // Without a current row the dialog is still accepted, and fieldName_ keeps the value it had, for
  // instance from SelectField().
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (QListWidgetItem* item = list_->currentItem()) fieldName_ = item->text();
    accept();
  });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(list_, &QListWidget::itemDoubleClicked, this, &TACFieldsDialog::ListBox1DblClick);
  resize(260, 320);
}

TACFieldsDialog::~TACFieldsDialog() = default;

TVAccess* TACFieldsDialog::VAccess() const {
  return access_->Get();
}

void TACFieldsDialog::SetVAccess(TVAccess* access) {
  access_->Reset(access);
}

void TACFieldsDialog::showEvent(QShowEvent* event) {
  // Centred only as a window of its own, not when embedded in another widget. On a 1920 x 1080
  // screen at 0,0 a dialog of 260 x 320 moves to 959 - 129 = 830 and 539 - 159 = 380.
  if (isWindow()) {
    if (const QScreen* s = screen()) move(s->geometry().center() - rect().center());
  }
  FormShow();
  QDialog::showEvent(event);
}

void TACFieldsDialog::FormShow() {
  // The cast holds because the constructor gives buttons_ a QHBoxLayout.
  auto* buttonLayout = static_cast<QHBoxLayout*>(buttons_->layout());
  buttonLayout->setAlignment(ok_, Qt::AlignLeft);
  buttonLayout->setAlignment(cancel_, Qt::AlignRight);
  list_->clear();
  TVAccess* access = access_->Get();
  bool listed = false;
  if (access) {
    try {
      // The dictionary gives the fields also when the file cannot be opened.
      if (!access->Active() && access->Open() != 0) access->Init();
      file_->SetAsString(QString::fromStdString(access->Location()));
      // FieldName() takes no index, so the field is chosen through the access first.
      for (int i = 0; i < access->FieldCount(); ++i) {
        access->SetFieldIndex(i);
        list_->addItem(new FieldItem(QString::fromStdString(access->FieldName())));
      }
      listed = true;
    } catch (const std::exception& e) {
      CurrentMessageService().Show(
          MessageKind::Error, QStringLiteral("Werkora"),
          QStringLiteral("Die Felder der Tabelle können nicht gelesen werden:\n%1")
              .arg(QString::fromStdString(e.what())));
    }
  }
  // Reached without an access, which brings no message, or after an exception. The second clear
  // drops fields added before the exception, so no partial list is shown.
  if (!listed) {
    list_->clear();
    list_->addItem(QStringLiteral("Keine Datenbank"));
  }
}

void TACFieldsDialog::ListBox1DblClick() {
  if (QListWidgetItem* item = list_->currentItem()) fieldName_ = item->text();
  accept();
}

// The match covers the whole name, case not counting. A name not in the list is still kept in
// fieldName_, with no row marked. FormShow() empties the list, so a marked row lasts until the
// next show.
void TACFieldsDialog::SelectField(const QString& name) {
  fieldName_ = name;
  const QList<QListWidgetItem*> found = list_->findItems(name, Qt::MatchFixedString);
  list_->setCurrentItem(found.isEmpty() ? nullptr : found.first());
  if (found.isEmpty()) list_->clearSelection();
}
