#include "masterdata/forms/DrFoPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <algorithm>

using masterdata::PaperIndexName;
using masterdata::PaperIndexWindowsCode;
using masterdata::TFormPrinterEntry;
using masterdata::TGetFormularPrinter;

namespace {

// A list's text: the selected item, else the text shown over no selection (the lists show a
// stored name that is not among their items that way, as the printer of a missing printer).
QString ListText(const QComboBox* list) {
  return list->currentIndex() >= 0 ? list->currentText() : list->placeholderText();
}

void SetListText(QComboBox* list, const QString& text) {
  const int index = list->findText(text);
  list->setPlaceholderText(index >= 0 ? QString() : text);
  list->setCurrentIndex(index);
}

QComboBox* AddList(QWidget* row, QHBoxLayout* layout, const char* name, int width) {
  auto* list = new QComboBox(row);
  list->setObjectName(QLatin1String(name));
  list->setFixedWidth(width);
  layout->addWidget(list);
  return list;
}

}  // namespace

QHBoxLayout* TDrFoPanel::ColumnLayout(QFrame* frame) {
  frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
  auto* layout = new QHBoxLayout(frame);
  layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  layout->setSpacing(kSpacing);
  return layout;
}

TDrFoPanel::TDrFoPanel(const TDrFoPanelContext& context, QWidget* parent)
    : QFrame(parent), context_(context) {
  setObjectName(QStringLiteral("DrFoPanel"));
  setAutoFillBackground(true);
  QHBoxLayout* layout = ColumnLayout(this);
  caption_ = new QLabel(this);
  caption_->setObjectName(QStringLiteral("Caption"));
  caption_->setFixedWidth(kColumnWidths[0]);
  layout->addWidget(caption_);
  printers_ = AddList(this, layout, "PrinterList", kColumnWidths[1]);
  papers_ = AddList(this, layout, "PaperList", kColumnWidths[2]);
  bins1_ = AddList(this, layout, "Bin1List", kColumnWidths[3]);
  bins2_ = AddList(this, layout, "Bin2List", kColumnWidths[4]);
  copies_ = new QSpinBox(this);
  copies_->setObjectName(QStringLiteral("Copies"));
  copies_->setRange(kMinCopies, kMaxCopies);
  copies_->setFixedWidth(kColumnWidths[5]);
  layout->addWidget(copies_);
  layout->addStretch();
  setFocusProxy(printers_);
  SetColour(Colour::Left);

  connect(printers_, &QComboBox::activated, this, &TDrFoPanel::PrinterPicked);
  focusConnection_ = connect(qApp, &QApplication::focusChanged, this,
                             [this](QWidget*, QWidget* now) { FocusChanged(now); });
}

TDrFoPanel::~TDrFoPanel() {
  // The widget's own teardown moves the focus; this row must not hear of it half destroyed.
  disconnect(focusConnection_);
}

QString TDrFoPanel::FormName() const {
  return caption_->text();
}

void TDrFoPanel::SetFormName(const QString& name) {
  caption_->setText(name);
}

QString TDrFoPanel::Printers() const {
  return printers_->currentIndex() >= 0 ? printers_->currentText() : QString();
}

void TDrFoPanel::SetPrinters(const QString& name) {
  int index = -1;
  for (int i = 0; i < printers_->count() && index < 0; ++i)
    if (printers_->itemText(i).compare(name, Qt::CaseInsensitive) == 0) index = i;
  printerIndex_ = index;
  if (index < 0) {
    SetListText(printers_, name);
    papers_->clear();
    bins1_->clear();
    bins2_->clear();
    binCodes_.clear();
    pickedPrinter_ = -1;
    SetMissingLook(true);
    return;
  }
  printers_->setPlaceholderText(QString());
  printers_->setCurrentIndex(index);
  SetMissingLook(false);
  ReadPrinterCapabilities();
}

int TDrFoPanel::PaperSize() const {
  const QString text = ListText(papers_);
  for (int index = 0; index < masterdata::kPaperIndexCount; ++index)
    if (PaperIndexName(index) == text) return index;
  return 0;
}

void TDrFoPanel::SetPaperSize(int index) {
  SetListText(papers_, PaperIndexName(index));
}

int TDrFoPanel::Bin1() const {
  return BinOf(bins1_);
}
int TDrFoPanel::Bin2() const {
  return BinOf(bins2_);
}
void TDrFoPanel::SetBin1(int code) {
  SelectBin(bins1_, code);
}
void TDrFoPanel::SetBin2(int code) {
  SelectBin(bins2_, code);
}

int TDrFoPanel::BinOf(const QComboBox* list) const {
  const int index = list->currentIndex();
  if (index < 0 || index >= int(binCodes_.size())) return 0;
  const int code = binCodes_[index];
  return code >= 0 && code <= TGetFormularPrinter::kMaxBinCode ? code : 0;
}

void TDrFoPanel::SelectBin(QComboBox* list, int code) {
  if (code == 0) code = 1;
  const int trays = std::min(int(binCodes_.size()), kMaxTrays);
  for (int index = 0; index < trays; ++index)
    if (binCodes_[index] == code) {
      list->setCurrentIndex(index);
      return;
    }
}

int TDrFoPanel::Duplicates() const {
  return copies_->value();
}

void TDrFoPanel::SetDuplicates(int copies) {
  copies_->setValue(copies);
}

void TDrFoPanel::FillPrinterList() {
  printers_->clear();
  printers_->setPlaceholderText(QString());
  printers_->addItems(context_.Printers->Printers());
  const auto find = [this](const QString& name) {
    for (int i = 0; i < printers_->count(); ++i)
      if (printers_->itemText(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
  };
  // A current printer the list does not hold (the program's PDF printer) leaves the default one.
  int index = context_.CurrentPrinter ? find(context_.CurrentPrinter()) : -1;
  if (index < 0) index = find(context_.Printers->DefaultPrinter());
  printers_->setCurrentIndex(index);
}

void TDrFoPanel::FillFromEntry(const TFormPrinterEntry& entry) {
  stored_.reset();
  SetPrinters(entry.PrinterName);
  if (printerIndex_ < 0) {
    // Shown as stored and written back as stored until the user picks a printer.
    stored_ = entry;
    SetPaperSize(entry.PaperSize);
    SetDuplicates(entry.Duplicates);
    return;
  }
  SetPaperSize(entry.PaperSize);
  SetBin1(entry.Bin1);
  SetBin2(entry.Bin2);
  SetDuplicates(entry.Duplicates);
}

void TDrFoPanel::ReadPrinterCapabilities() {
  const QString printer = printers_->currentIndex() >= 0 ? printers_->currentText()
                                                         : context_.Printers->DefaultPrinter();
  if (context_.SetCurrentPrinter) context_.SetCurrentPrinter(printer);
  const masterdata::TPrinterCapabilitySet set = context_.Printers->Capabilities(printer);

  papers_->clear();
  for (int code : set.paperCodes)
    for (int index = 1; index < masterdata::kPaperIndexCount; ++index)
      if (PaperIndexWindowsCode(index) == code) {
        papers_->addItem(PaperIndexName(index));
        break;
      }
  // The default paper by its code: a Letter default (code 1) shows "automatisch".
  int current = 0;
  for (int index = 0; index < masterdata::kPaperIndexCount; ++index)
    if (PaperIndexWindowsCode(index) == set.currentPaperCode) {
      current = index;
      break;
    }
  SetPaperSize(current);

  bins1_->clear();
  bins2_->clear();
  binCodes_.clear();
  for (const masterdata::TPrinterTrayInfo& tray : set.trays) {
    if (int(binCodes_.size()) == kMaxTrays) break;
    binCodes_.push_back(tray.code);
    bins1_->addItem(tray.name);
    bins2_->addItem(tray.name);
  }
  bins1_->setCurrentIndex(binCodes_.empty() ? -1 : 0);
  bins2_->setCurrentIndex(binCodes_.empty() ? -1 : 0);
  copies_->setValue(1);
  pickedPrinter_ = printers_->currentIndex();
}

void TDrFoPanel::WriteEntry() {
  if (deleted_ || !dataBase_) return;
  if (stored_) {
    dataBase_->SetEntry(FormName(), stored_->PrinterName, -1, stored_->PaperSize, stored_->Bin1,
                        stored_->Bin2, Duplicates());
    return;
  }
  dataBase_->SetEntry(FormName(), Printers(), printerIndex_, PaperSize(), Bin1(), Bin2(),
                      Duplicates());
}

void TDrFoPanel::SetColour(Colour colour) {
  const QPalette& application = QApplication::palette();
  QColor background = application.color(QPalette::Button);
  if (colour == Colour::Entered) background = application.color(QPalette::ToolTipBase);
  if (colour == Colour::Marked) background = Qt::red;
  QPalette own = palette();
  own.setColor(QPalette::Window, background);
  setPalette(own);
}

void TDrFoPanel::SetMissingLook(bool missing) {
  const QPalette& application = QApplication::palette();
  QPalette own = palette();
  for (QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText})
    own.setColor(role, missing ? QColor(Qt::red) : application.color(role));
  setPalette(own);
}

masterdata::TFormPrinterTextRow TDrFoPanel::TextRow() const {
  return {FormName(),       ListText(printers_), ListText(papers_),
          ListText(bins1_), ListText(bins2_),    Duplicates()};
}

void TDrFoPanel::FocusChanged(QWidget* now) {
  // The focus going to another window (a message box, a dialog, a list's popup) does not leave
  // the row; only a move inside the row's own window does.
  if (!now || now->window() != window()) return;
  const bool inside = now == this || isAncestorOf(now);
  if (inside && !hasFocus_) {
    hasFocus_ = true;
    SetColour(Colour::Entered);
  } else if (!inside && hasFocus_) {
    hasFocus_ = false;
    SetColour(Colour::Left);
    WriteEntry();
  }
}

void TDrFoPanel::PrinterPicked(int index) {
  if (index == pickedPrinter_) return;
  stored_.reset();
  printers_->setPlaceholderText(QString());
  SetMissingLook(false);
  ReadPrinterCapabilities();
}
