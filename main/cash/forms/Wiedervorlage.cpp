/*
 * Builds the resubmission window and keeps its list in step with a start number and a day. Changes
 * to the date field, the spin field or the window's showing settle `day_`, and a change to the
 * number field leaves it alone; either way Listing reads the rows again. The list and the row
 * actions share the one view `fkt_`: ReadCurrentProject moves it to the current row's record, and
 * OpenProject and OpenNote then take their position or key from it.
 */
#include "cash/forms/Wiedervorlage.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "ConvertError.h"
#include "DateText.h"
#include "RecordListKinds.h"
#include "TableIds.h"
#include "VAccess.h"
#include "WKDateEdit.h"
#include "WKSpinEdit.h"
#include "masterdata/core/AddressActions.h"

TWiedervorlage::TWiedervorlage(TWiedervorlageServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("Wiedervorlage"));
  setWindowTitle(QStringLiteral("Wiedervorlage"));
  setMinimumSize(kMinWidth, kMinHeight);
  setProperty("HelpContext", kHelpContext);
  fkt_ = std::make_unique<TVAccess>("FKT_WV");
  fkt_->SetTableName("FKT_Table");
  if (services_.Controll) services_.Controll->OpenTable(kTableProject, *fkt_);
  BuildWidgets();
}

// The list is a child widget, so the QWidget base destructor deletes it only after the member
// `fkt_` is gone. Detaching the view first keeps the list from holding a dangling pointer in
// between.
TWiedervorlage::~TWiedervorlage() {
  list_->SetBTR_Access(nullptr);
  if (fkt_->Active()) fkt_->Close();
}

void TWiedervorlage::BuildWidgets() {
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  pnr_ = new QLineEdit(this);
  pnr_->setObjectName(QStringLiteral("PNr"));
  pnr_->setMaxLength(10);
  pnr_->setMaximumWidth(110);
  wvDate_ = new TWKDateEdit(this);
  wvDate_->setObjectName(QStringLiteral("WVDate"));
  wvDate_->setMaximumWidth(130);
  wvSpin_ = new TWKSpinEdit(this);
  wvSpin_->setObjectName(QStringLiteral("WVSpin"));
  wvSpin_->SetMinValue(0);
  wvSpin_->SetMaxValue(9999);
  wvSpin_->SetValue(0);
  wvSpin_->setMaximumWidth(70);
  grid->addWidget(new QLabel(QStringLiteral("Projektnummer:"), this), 0, 0);
  grid->addWidget(pnr_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Wiedervorlage am:"), this), 1, 0);
  grid->addWidget(wvDate_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("älter als:"), this), 1, 2);
  auto* days = new QHBoxLayout;
  days->addWidget(wvSpin_);
  days->addWidget(new QLabel(QStringLiteral("Tag(e)"), this));
  days->addStretch(1);
  grid->addLayout(days, 1, 3);
  grid->setColumnStretch(3, 1);
  layout->addLayout(grid);

  list_ = new TBTR_ListBox(this);
  list_->setObjectName(QStringLiteral("WVListe"));
  list_->setToolTip(QStringLiteral("Doppelklick = Projektexplorer!; F4 = Baunotiz"));
  list_->SetListKind('a');
  list_->SetBTR_Access(fkt_.get());
  if (services_.Controll) list_->Firm = &services_.Controll->Firm().Settings;
  list_->OnDblClick = [this](TBTR_ListBox&) { OpenProject(); };
  list_->OnKeyDown = [this](QWidget*, int& key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_F4) OpenNote();
  };
  layout->addWidget(list_, 1);

  auto* buttons = new QHBoxLayout;
  esc_ = new QPushButton(QStringLiteral("Be&enden"), this);
  esc_->setObjectName(QStringLiteral("TButtonESC"));
  buttons->addStretch(1);
  buttons->addWidget(esc_);
  layout->addLayout(buttons);

  connect(pnr_, &QLineEdit::textChanged, this, [this] { Listing(); });
  // Enter goes to the list and no further: the main window would take it for its highlighted
  // toolbar button.
  pnr_->installEventFilter(this);
  // The handlers are hooked up last because they end in Listing, which needs `list_`; the spin
  // field's starting value is set while the list does not exist yet.
  wvDate_->OnChange = [this] { WVDateChange(); };
  wvSpin_->OnChange = [this] { WVSpinChange(); };
  connect(esc_, &QPushButton::clicked, this, &QWidget::close);
}

bool TWiedervorlage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == pnr_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // The rows already match the typed number, since each text change lists at once, so only the
      // focus has to move.
      list_->SetFocus();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TWiedervorlage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A restore by the window system is no new showing: the chosen day stays.
  if (!event->spontaneous()) ShowDay(QDate::currentDate());
}

void TWiedervorlage::ShowDay(const QDate& day) {
  day_ = day;
  // The field reports the date it is given; the list is read once, here.
  showingDay_ = true;
  // The field counts in days from `kDateValueEpoch`: a day ten days after it is passed as 10.0.
  wvDate_->SetDate(double(kDateValueEpoch.daysTo(day)));
  showingDay_ = false;
  Listing();
}

void TWiedervorlage::Listing() {
  // The day must be set before ShowList, which reads the rows for it.
  list_->SetDueDate(day_);
  list_->ShowList(0, pnr_->text().trimmed(), kKeyNumber);
}

void TWiedervorlage::WVDateChange() {
  // Without this check, SetDate inside ShowDay would come back here and read the list a second
  // time.
  if (showingDay_) return;
  try {
    if (!wvDate_->HasDate()) return;
    // The cast drops any fraction of a day, so 10.75 gives the tenth day after the epoch.
    day_ = kDateValueEpoch.addDays(qint64(wvDate_->GetDate()));
  } catch (const EConvertError&) {
    // An empty or unreadable date keeps the previous day and the rows already shown.
    return;
  }
  Listing();
}

void TWiedervorlage::WVSpinChange() {
  // Counts back from today and not from the day shown, so steps do not add up: on 15 March, 7
  // gives 8 March and then 8 gives 7 March.
  ShowDay(QDate::currentDate().addDays(-wvSpin_->Value()));
}

// On true, `fkt_` stands on the row's record; callers may use its position and fields only then.
// An empty list, no current line or a row with position 0 gives false before the view is moved.
bool TWiedervorlage::ReadCurrentProject() {
  const int line = list_->CurrentLine();
  const std::vector<TListRow>& rows = list_->Rows();
  if (line < 0 || line >= int(rows.size()) || rows[size_t(line)].Position == 0) return false;
  fkt_->SetPosition(rows[size_t(line)].Position);
  return fkt_->GetDirect() == 0;
}

void TWiedervorlage::OpenProject() {
  if (!services_.ShowProject || !ReadCurrentProject()) return;
  services_.ShowProject(this, fkt_->Position());
}

void TWiedervorlage::OpenNote() {
  if (!services_.ShowNote || !services_.Controll || !ReadCurrentProject()) return;
  const QString file = masterdata::NoteFileName(FieldString(*fkt_, "KEY"), QStringLiteral(".TXI"));
  if (file.isEmpty()) return;
  QString folder = services_.Controll->GetFirmPath(5);
  // An empty folder stays empty, as a lone slash would name the root of the file system.
  if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
  services_.ShowNote(folder, file, kNoteFilter);
  const QString root = services_.Controll->Environment().RootDir;
  // The working directory belongs to the whole process, so it is set to the program's root again
  // once ShowNote returns.
  if (!root.isEmpty()) QDir::setCurrent(root);
}
