/*
 * Builds the printer controls and gathers what is chosen in them in one settings object, which
 * HandOver passes to a report. Show resets that object, loads the printer list and has
 * SetupPrinter read the current printer's papers and trays into the boxes. Papers and trays are
 * stored as engine indexes, not as the device's own numbers, and trayNumbers_ runs parallel to the
 * entries of both tray boxes. While code fills combo boxes or the copies spin, filling_ keeps
 * their handlers from acting; the check boxes are held by signal blockers instead.
 */
#include "report/forms/PrintOptionsPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "MessageService.h"
#include "WKComboBox.h"
#include "WKSpinEdit.h"
#include "report/core/DocPrinterSetup.h"
#include "report/core/EnginePapers.h"
#include "report/core/PrinterCapabilities.h"
#include "report/forms/PrinterPageParts.h"
#include "report/forms/SystemPrinters.h"

namespace {

// What the device is asked for at most.
constexpr size_t kMaxPaperCodes = 255;
// Of 70 reported trays the first 65 are listed.
constexpr size_t kMaxTrays = 65;
// Shortens the shown text alone: a tray is chosen by its position, so two names that look alike
// after the cut still lead to different trays.
constexpr int kTrayNameLength = 24;
constexpr int kDriverNameLength = 63;
// "Alle" is stored as the range 1 to 9999; the upper end equals the largest value of toPageSpin_.
constexpr int kAllFrom = 1;
constexpr int kAllTo = 9999;

const QString kAutomatic = QString::fromUtf16(print::kAutomaticPaper);

// digits limits the typed length and has to fit maximum: 3 for 100, 4 for 9999. The start value is
// set before a handler is attached, so it reaches no settings.
TWKSpinEdit* Spin(const char* name, int minimum, int maximum, int value, int digits,
                  QWidget* parent) {
  auto* spin = new TWKSpinEdit(parent);
  spin->setObjectName(QLatin1String(name));
  spin->SetMinValue(minimum);
  spin->SetMaxValue(maximum);
  spin->setMaxLength(digits);
  spin->SetValue(value);
  spin->setFixedWidth(64);
  return spin;
}

QLabel* Caption(const char* text, QWidget* parent) {
  return new QLabel(QString::fromUtf8(text), parent);
}

// The collated picture covers the other while shown.
QPixmap SortPicture(bool collated) {
  return print::SheetStackPicture(collated, {QSize(78, 30), Qt::white, 3, 14, 7});
}

// A combo box that shows a text of its own beside its list and takes no typing.
void ShowOnly(QComboBox* box) {
  // This must come first: a combo box has a line edit only while it is editable, and only then can
  // it show a text that is not in its list.
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setCompleter(nullptr);
  box->lineEdit()->setReadOnly(true);
}

}  // namespace

// Without printers the reference binds to ownPrinters_, declared before it. With printers handed
// in, choosing one in the box changes the caller's current printer.
TPrintOptionsPanel::TPrintOptionsPanel(const masterdata::TPrinterCapabilities& capabilities,
                                       QWidget* parent, print::TPrinters* printers,
                                       const print::TPrintPanelForm& form)
    : QWidget(parent),
      capabilities_(capabilities),
      form_(form),
      printerSet_(printers ? *printers : ownPrinters_) {
  setObjectName(QStringLiteral("PrintOptionsPanel"));
  // The device list is searched on each call, and a printer not found there gets empty texts. The
  // port field carries the device's location. A host may replace the function, or empty it to show
  // no details.
  PrinterDetails = [this](const QString& printer) {
    for (const print::TPrinterDevice& device : printerSet_.List())
      if (device.name == printer)
        return TPrinterDetails{device.makeAndModel.left(kDriverNameLength), device.location};
    return TPrinterDetails{};
  };
  Build();
}

TPrintOptionsPanel::~TPrintOptionsPanel() = default;

// Creates the controls and wires them last, so nothing done during construction runs a handler.
// The boxes stay without printer data until Show.
void TPrintOptionsPanel::Build() {
  auto* layout = new QVBoxLayout(this);

  auto* printerGroup = new QGroupBox(QStringLiteral(" Drucker "), this);
  auto* printerLayout = new QGridLayout(printerGroup);
  printerLayout->addWidget(Caption("Name:", printerGroup), 0, 0);
  printersBox_ = new TWKComboBox(printerGroup);
  printersBox_->setObjectName(QStringLiteral("PrintersBox"));
  // The printer is picked from the list; the edit only shows it.
  printersBox_->lineEdit()->setReadOnly(true);
  printerLayout->addWidget(printersBox_, 0, 1);
  properties_ = new QPushButton(QStringLiteral("Eigenschaften"), printerGroup);
  properties_->setObjectName(QStringLiteral("PropertiesButton"));
  printerLayout->addWidget(properties_, 0, 2);
  const print::TPrinterStatusLines status =
      print::AddPrinterStatusLines(printerLayout, printerGroup, 1, 2);
  statusText_ = status.status;
  typeText_ = status.type;
  standortText_ = status.location;
  printerLayout->setColumnStretch(1, 1);
  layout->addWidget(printerGroup);

  const print::TPaperParts paper = print::BuildPaperGroup(this, QStringLiteral("folgende:"));
  paperSizeBox_ = paper.size;
  schacht1Box_ = paper.tray1;
  schacht2Box_ = paper.tray2;
  ShowOnly(paperSizeBox_);
  // The second tray box is hidden, not left out: SetupPrinter still fills it and needs no null
  // test. Its caption is found through the buddy link.
  if (!form_.followingTray) {
    schacht2Box_->hide();
    for (QLabel* label : paper.group->findChildren<QLabel*>())
      if (label->buddy() == schacht2Box_) label->hide();
  }
  layout->addWidget(paper.group);

  auto* lower = new QHBoxLayout;
  auto* sortGroup = new QGroupBox(QStringLiteral("Sortierung"), this);
  auto* sortLayout = new QGridLayout(sortGroup);
  auto* copiesLabel = Caption("Exemplare:", sortGroup);
  exSpinEdit_ = Spin("ExSpinEdit", 1, 100, 1, 3, sortGroup);
  copiesLabel->setBuddy(exSpinEdit_);
  sortBox_ = new QCheckBox(QStringLiteral("Sortierung"), sortGroup);
  sortBox_->setObjectName(QStringLiteral("SortBox"));
  sortImage1_ = new QLabel(sortGroup);
  sortImage1_->setObjectName(QStringLiteral("SortImage1"));
  sortImage1_->setPixmap(SortPicture(false));
  sortImage2_ = new QLabel(sortGroup);
  sortImage2_->setObjectName(QStringLiteral("SortImage2"));
  sortImage2_->setPixmap(SortPicture(true));
  sortLayout->addWidget(copiesLabel, 0, 0);
  sortLayout->addWidget(exSpinEdit_, 0, 1);
  sortLayout->addWidget(sortImage1_, 1, 0);
  // Both pictures share one grid cell, and this one was created later and lies on top, so showing
  // or hiding it is enough to switch the picture.
  sortLayout->addWidget(sortImage2_, 1, 0);
  sortLayout->addWidget(sortBox_, 1, 1);
  lower->addWidget(sortGroup);

  auto* rangeGroup = new QGroupBox(QStringLiteral("Druckbereich"), this);
  auto* rangeLayout = new QGridLayout(rangeGroup);
  allPageChecked_ = new QCheckBox(QStringLiteral("Alle"), rangeGroup);
  allPageChecked_->setObjectName(QStringLiteral("allPageChecked"));
  fromtoChecked_ = new QCheckBox(QStringLiteral("Seiten"), rangeGroup);
  fromtoChecked_->setObjectName(QStringLiteral("fromtoChecked"));
  fromPageSpin_ = Spin("fromPageSpin", 1, 1000, 1, 4, rangeGroup);
  toPageSpin_ = Spin("toPageSpin", 1, 9999, 99, 4, rangeGroup);
  rangeLayout->addWidget(allPageChecked_, 0, 0, 1, 5);
  rangeLayout->addWidget(fromtoChecked_, 1, 0);
  rangeLayout->addWidget(Caption("von: ", rangeGroup), 1, 1);
  rangeLayout->addWidget(fromPageSpin_, 1, 2);
  rangeLayout->addWidget(Caption("bis:", rangeGroup), 1, 3);
  rangeLayout->addWidget(toPageSpin_, 1, 4);
  lower->addWidget(rangeGroup, 1);
  layout->addLayout(lower);
  sortGroup_ = sortGroup;
  rangeGroup_ = rangeGroup;
  // Hidden groups keep their controls, so Show and the handlers can use them in either form.
  sortGroup->setVisible(form_.pageRange);
  rangeGroup->setVisible(form_.pageRange);
  layout->addStretch();

  // Clearing and filling a combo box changes its index and emits this signal. Without the filling_
  // test SetupPrinter would be entered again while the list is still being built.
  connect(printersBox_, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) PrintersBoxChange();
  });
  connect(paperSizeBox_, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) PaperSizeBoxChange();
  });
  connect(schacht1Box_, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) Schacht1BoxChange();
  });
  connect(schacht2Box_, &QComboBox::currentIndexChanged, this, [this] {
    if (!filling_) Schacht2BoxChange();
  });
  exSpinEdit_->OnChange = [this] {
    if (!filling_) ExSpinEditChange();
  };
  fromPageSpin_->OnChange = [this] {
    if (!filling_) fromPageSpinChange();
  };
  toPageSpin_->OnChange = [this] {
    if (!filling_) toPageSpinChange();
  };
  // The check boxes do not test filling_; code that sets them has to block their signals, as Show
  // does.
  connect(sortBox_, &QCheckBox::toggled, this, [this] { SortBoxClick(); });
  connect(allPageChecked_, &QCheckBox::toggled, this, [this] { allPageCheckedClick(); });
  connect(fromtoChecked_, &QCheckBox::toggled, this, [this] { fromtoCheckedClick(); });
}

// ---- Show and set-up

void TPrintOptionsPanel::Show() {
  // Fresh settings come first, since the steps below write into them.
  settings_ = print::TQRPrinterSettings{};
  filling_ = true;
  exSpinEdit_->SetValue(1);
  filling_ = false;
  {
    const QSignalBlocker blockSort(sortBox_);
    const QSignalBlocker blockAll(allPageChecked_);
    const QSignalBlocker blockFromTo(fromtoChecked_);
    sortBox_->setChecked(false);
    allPageChecked_->setChecked(true);
    fromtoChecked_->setChecked(false);
  }
  // The blocked check boxes did not run their handlers, so the range is set by hand. The order
  // matters: this call writes 1 to 9999 and disables the spins, and the two form tests below then
  // replace the range by 0 and 0 or enable the spins again.
  SetPageRange(true);
  if (!form_.pageRange) settings_.FirstPage = settings_.LastPage = 0;
  if (form_.spinsStartEnabled) {
    fromPageSpin_->setEnabled(true);
    toPageSpin_->setEnabled(true);
  }
  // Also done by hand, because the blocked SortBox did not run SortBoxClick.
  sortImage2_->setVisible(false);

  ShowPrinterInfo();
  // The list is empty after a failed query too; stopping here keeps that to a single message.
  if (printers_.isEmpty()) return;
  settings_.PrinterIndex = CurrentPrinterIndex();
  SetupPrinter(true);
}

void TPrintOptionsPanel::ShowPrinterInfo() {
  filling_ = true;
  printersBox_->clear();
  // Emptied before the query, so that a failure leaves no printers of an earlier show behind.
  printers_.clear();
  try {
    printers_ = capabilities_.Printers();
  } catch (const std::exception& e) {
    // The early return has to drop the flag itself, or the guarded handlers would stay silent from
    // then on.
    filling_ = false;
    ClearBoxes();
    ShowStatus({});
    QueryFailed(QString::fromUtf8(e.what()));
    return;
  }
  printersBox_->addItems(printers_);
  // QComboBox selects the first entry when items go into an empty list. The selection is removed
  // here and made by SetupPrinter.
  printersBox_->setCurrentIndex(-1);
  filling_ = false;
  const int current = CurrentPrinterIndex();
  ShowStatus(current >= 0 ? printers_[current] : QString());
}

// Tries the index in the settings, then the program's current printer, then the default printer,
// then the first. With three printers, a stored index of 5, an unlisted current printer and the
// default at position 1 the result is 1; with the default unlisted too, -1 becomes 0.
int TPrintOptionsPanel::CurrentPrinterIndex() const {
  if (printers_.isEmpty()) return -1;
  if (settings_.PrinterIndex >= 0 && settings_.PrinterIndex < printers_.size())
    return settings_.PrinterIndex;
  int index = int(printers_.indexOf(printerSet_.current));
  if (index < 0) {
    try {
      index = int(printers_.indexOf(capabilities_.DefaultPrinter()));
    } catch (const std::exception&) {
      // Without a default the first printer is the current one.
      index = -1;
    }
  }
  return std::max(index, 0);
}

// Initially the box follows the current printer; afterwards the current printer follows the box.
// printerSet_.current is written only in the second case, so merely showing the panel does not
// change the program's printer.
void TPrintOptionsPanel::SetupPrinter(bool initial) {
  if (printers_.isEmpty()) return;
  if (initial) {
    const int current = CurrentPrinterIndex();
    filling_ = true;
    printersBox_->setCurrentIndex(current);
    filling_ = false;
    settings_.PrinterIndex = current;
  } else {
    const int chosen = printersBox_->currentIndex();
    if (chosen < 0) return;
    // Box positions can index printers_ directly because ShowPrinterInfo fills the box from that
    // list in the same order.
    printerSet_.current = printers_[chosen];
    settings_.PrinterIndex = chosen;
  }
  const QString printer = printers_[settings_.PrinterIndex];

  masterdata::TPrinterCapabilitySet device;
  try {
    device = capabilities_.Capabilities(printer);
  } catch (const std::exception& e) {
    // The name stays visible while the boxes are emptied; paper size and trays in the settings are
    // left untouched.
    ClearBoxes();
    ShowStatus(printer);
    QueryFailed(QString::fromUtf8(e.what()));
    return;
  }
  ShowStatus(printer);

  filling_ = true;
  // ClearBoxes gives filling_ back as it found it, so the guard still holds for the filling below.
  ClearBoxes();
  // A current paper the engine has no index for gives a negative result and is taken as 0, the
  // automatic size.
  paperIndex_ = std::max(print::EnginePaperIndexOfCode(device.currentPaperCode), 0);
  const size_t codes = std::min(device.paperCodes.size(), kMaxPaperCodes);
  for (size_t i = 0; i < codes; ++i) {
    // Entry 0 stands for the automatic size: the device's papers are listed from entry 1 on.
    const int index = print::EnginePaperIndexOfCode(device.paperCodes[i], 1);
    if (index >= 0) paperSizeBox_->addItem(print::EnginePaperName(index));
  }
  const QString current = print::EnginePaperName(paperIndex_);
  // The current paper may be missing from the list; findText then gives -1 and nothing is
  // selected. The edit text is set afterwards, because changing the index rewrites it, and so the
  // paper's name is shown either way.
  paperSizeBox_->setCurrentIndex(paperSizeBox_->findText(current));
  paperSizeBox_->setEditText(current);
  settings_.PaperSize = paperIndex_;
  // Fewer entries than codes means that some sizes had no engine index. With 12 codes and 10
  // entries the automatic entry is added as the eleventh and chosen, and size 0 replaces the
  // printer's current paper stored just above.
  if (form_.automaticFallback && size_t(paperSizeBox_->count()) < codes) {
    paperSizeBox_->addItem(kAutomatic);
    paperSizeBox_->setCurrentIndex(paperSizeBox_->count() - 1);
    settings_.PaperSize = 0;
  }

  const size_t trays = std::min(device.trays.size(), kMaxTrays);
  for (size_t i = 0; i < trays; ++i) {
    const masterdata::TPrinterTrayInfo& tray = device.trays[i];
    // One number is stored per entry, also when the engine does not know the tray; skipping one
    // would shift the positions TakeTray relies on.
    trayNumbers_.push_back(tray.code);
    schacht1Box_->addItem(tray.name.left(kTrayNameLength));
    schacht2Box_->addItem(tray.name.left(kTrayNameLength));
  }
  if (trays > 0) {
    schacht1Box_->setCurrentIndex(0);
    schacht2Box_->setCurrentIndex(0);
    // The present output tray is the start value, so a first tray unknown to the engine keeps it.
    // Output and first page get the same tray here; a printer without trays changes none of the
    // tray settings.
    int bin = settings_.OutputBin;
    TakeTray(schacht1Box_, bin);
    settings_.OutputBin = settings_.FirstPageBin = bin;
    if (form_.followingTray) TakeTray(schacht2Box_, settings_.FollowingPagesBin);
  }
  filling_ = false;
}

// An empty printer name or an empty PrinterDetails function clears the detail texts instead of
// calling the function.
void TPrintOptionsPanel::ShowStatus(const QString& printer) {
  const TPrinterDetails details =
      printer.isEmpty() || !PrinterDetails ? TPrinterDetails{} : PrinterDetails(printer);
  statusText_->setText(printer);
  typeText_->setText(details.driver);
  standortText_->setText(details.port);
}

void TPrintOptionsPanel::ClearBoxes() {
  // The former value is put back rather than false, because SetupPrinter calls this in the middle
  // of its own filling.
  const bool wasFilling = filling_;
  filling_ = true;
  paperSizeBox_->clear();
  paperSizeBox_->setEditText({});
  schacht1Box_->clear();
  schacht2Box_->clear();
  trayNumbers_.clear();
  filling_ = wasFilling;
}

// Both callers return right after this, so a failed operation shows one message. The reason goes
// on a line of its own when there is one.
void TPrintOptionsPanel::QueryFailed(const QString& reason) {
  QString text = QStringLiteral("Die Druckerdaten können nicht ermittelt werden.");
  if (!reason.isEmpty()) text += QStringLiteral("\n") + reason;
  CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Werkora"), text);
}

// Goes from the box position to the device's tray number and from there to the engine's index.
// With trayNumbers_ of 7 and 4 and the second entry selected, EngineTrayIndex is asked for 4; an
// answer of 3 sets bin to 3, a negative one leaves bin as it was. No selection changes nothing
// either.
void TPrintOptionsPanel::TakeTray(const QComboBox* box, int& bin) {
  const int selected = box->currentIndex();
  if (selected < 0 || size_t(selected) >= trayNumbers_.size()) return;
  const int index = print::EngineTrayIndex(trayNumbers_[size_t(selected)]);
  if (index >= 0) bin = index;
}

// Replaces the report's printer settings as a whole, so values a host wants to differ must be set
// on the report after this call.
void TPrintOptionsPanel::HandOver(print::TWKQuickRep& report) const {
  report.PrinterSettings = settings_;
}

// ---- The change handlers

void TPrintOptionsPanel::PrintersBoxChange() {
  const int chosen = printersBox_->currentIndex();
  if (chosen < 0) return;
  settings_.PrinterIndex = chosen;
  SetupPrinter(false);
}

// The size is looked up by the shown name, since the list skips unknown papers and its positions
// are not engine indexes. An unknown name keeps the former size.
void TPrintOptionsPanel::PaperSizeBoxChange() {
  const int index = print::EnginePaperIndexOfName(paperSizeBox_->currentText());
  if (index >= 0) settings_.PaperSize = index;
}

void TPrintOptionsPanel::Schacht1BoxChange() {
  TakeTray(schacht1Box_, settings_.FirstPageBin);
  // Comes after TakeTray so that the output tray receives the new first-page tray.
  if (form_.firstTraySetsOutputBin) settings_.OutputBin = settings_.FirstPageBin;
}

void TPrintOptionsPanel::Schacht2BoxChange() {
  TakeTray(schacht2Box_, settings_.FollowingPagesBin);
}

void TPrintOptionsPanel::ExSpinEditChange() {
  settings_.Copies = exSpinEdit_->Value();
}

// Runs on each unblocked change of the check box, by mouse, keyboard or code, and keeps setting
// and picture in step.
void TPrintOptionsPanel::SortBoxClick() {
  settings_.Collate = sortBox_->isChecked();
  sortImage2_->setVisible(settings_.Collate);
}

// With the spins at 3 and 7, false stores 3 to 7 and enables them; true stores 1 to 9999 and
// disables them. The spins keep their numbers, so switching back brings 3 to 7 again.
void TPrintOptionsPanel::SetPageRange(bool all) {
  fromPageSpin_->setEnabled(!all);
  toPageSpin_->setEnabled(!all);
  settings_.FirstPage = all ? kAllFrom : fromPageSpin_->Value();
  settings_.LastPage = all ? kAllTo : toPageSpin_->Value();
}

// "Alle" and "Seiten" are kept opposite: unchecking one checks the other. The blocker stops the
// other box from answering with its own handler, and SetPageRange runs once.
void TPrintOptionsPanel::allPageCheckedClick() {
  const bool all = allPageChecked_->isChecked();
  {
    const QSignalBlocker block(fromtoChecked_);
    fromtoChecked_->setChecked(!all);
  }
  SetPageRange(all);
}

void TPrintOptionsPanel::fromtoCheckedClick() {
  const bool range = fromtoChecked_->isChecked();
  {
    const QSignalBlocker block(allPageChecked_);
    allPageChecked_->setChecked(!range);
  }
  // Inverted, because SetPageRange asks whether all pages are meant.
  SetPageRange(!range);
}

// Without the page range the 0 set by Show must stay. The check boxes are not consulted: where the
// spins start enabled, entering 3 under "Alle" gives 3 to 9999.
void TPrintOptionsPanel::fromPageSpinChange() {
  if (form_.pageRange) settings_.FirstPage = fromPageSpin_->Value();
}

// Changes the last page alone; entering 12 under "Alle" with enabled spins gives 1 to 12.
void TPrintOptionsPanel::toPageSpinChange() {
  if (form_.pageRange) settings_.LastPage = toPageSpin_->Value();
}
