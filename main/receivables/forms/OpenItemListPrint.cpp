/*
 * Turns the user's choice of side, sort, range and layout into printed or previewed pages. The
 * controls hold the selection: ReadSelection translates them into an OpenItemListSelection,
 * PassRange copies its range to the layout chooser after edits, and Run reads the controls afresh
 * for the print. Shown fills the ranges, then runs SortChanged, which gives the chooser its
 * directory and data area before the first layout is shown. The mode is fixed in the constructor
 * and decides the table view, some captions and the data area.
 */
#include "receivables/forms/OpenItemListPrint.h"

#include <QButtonGroup>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

#include "Controll.h"
#include "ConvertError.h"
#include "MessageService.h"
#include "TableIds.h"
#include "WKDateEdit.h"
#include "report/core/ReportEngine.h"
#include "report/core/ReportOutput.h"
#include "report/core/WKGetReport.h"
#include "report/core/WKLabel.h"
#include "report/forms/WKGetReportPanel.h"

namespace {

// Ids of the sort buttons, equal to their places in sort_. Id 0, "Konto / Datum", has no constant:
// ReadSelection serves it in its default branch, so a sort added without its own case would take
// its range from the account fields.
constexpr int kSortDate = 1;
constexpr int kSortNumber = 2;
constexpr int kSortStillOpen = 3;
constexpr int kSortPayment = 4;

// The pages of "Sortierung Details".
enum DetailPage { kAccountPage, kDatePage, kNumberPage, kValuePage };

// The limit is set after the text, and QLineEdit cuts a longer text to it, so a preset must fit
// its length.
QLineEdit* RangeEdit(const char* name, int length, const QString& text, QWidget* parent) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(QLatin1String(name));
  edit->setMaxLength(length);
  return edit;
}

// A panel of "Sortierung Details": "von:" and "bis:" with their fields.
QWidget* RangePanel(const char* name, QWidget* from, QWidget* to, QWidget* parent) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QLatin1String(name));
  auto* grid = new QGridLayout(panel);
  grid->addWidget(new QLabel(QStringLiteral("von:"), panel), 0, 0);
  // The grid is installed on the panel, so adding a field also makes the panel its parent; the
  // fields were created under the stacked widget.
  grid->addWidget(from, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("bis:"), panel), 1, 0);
  grid->addWidget(to, 1, 1);
  grid->setRowStretch(2, 1);
  from->setParent(panel);
  to->setParent(panel);
  return panel;
}

// The day number of a date field as decimal text. EConvertError with the class library's message
// for a text that is no date, an emptied field included.
QString DayText(const TWKDateEdit& edit) {
  // An empty date mask "  .  ." is ".  ." once trimmed. It is cleared so that the message quotes
  // '' instead of the bare dots.
  QString text = edit.GetDateText().trimmed();
  if (text == u".  .") text.clear();
  double day = 0;
  try {
    day = edit.GetDate();
  } catch (const EConvertError&) {
    // An unreadable date and a date value of 0 end in the same error below, which quotes the text
    // as typed.
    day = 0;
  }
  if (day == 0)
    throw EConvertError(QStringLiteral("'%1' ist kein gültiges Datum").arg(text).toStdString());
  // Drops a time of day: 32874.75 gives "32874".
  return QString::number(qint64(std::floor(day)));
}

}  // namespace

// A mode other than 'H' is taken as 'O', so the rest of the class needs to test for 'H' alone. The
// base class is initialised before the members and therefore reads services before it is moved
// from.
TOPPrint::TOPPrint(TForm_Controll& controll, QChar mode, TOPPrintServices services, QWidget* parent)
    : print::TListPrintDialog(controll, parent, services.printers, services.output),
      mode_(mode == u'H' ? u'H' : u'O'),
      services_(std::move(services)) {
  setObjectName(QStringLiteral("OPPrint"));
  setWindowTitle(QStringLiteral("Offene Posten drucken"));
  setToolTip(QStringLiteral("Ausgabe Offene Posten!"));
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

  // May be null; the dialog still opens then, and Run gives up before it would use the view.
  view_ = mode_ == u'H' ? OpenListView(kTableOph) : OpenListView(kTableOp);

  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  pages_->addTab(BuildSelectionPage(), QStringLiteral("Druckauswahl"));
  print::TPrintSettingsForm form = print::ListPrintForm();
  // Has to happen before the panel is built, because the panel receives services_.panel in its
  // constructor.
  if (!services_.panel.printers) services_.panel.printers = services_.printers;
  panel_ = new print::TPrintSettingsPanel(form, services_.panel, pages_);
  pages_->addTab(panel_, form.pageCaption);
  layout->addWidget(pages_);
  progress_ = print::NewPrintProgressBar(this);
  layout->addWidget(progress_);
  const print::TListPrintButtons buttons = print::AddListPrintButtons(*this, *layout);
  connect(buttons.drucken, &QPushButton::clicked, this, &TOPPrint::Drucken);
  connect(buttons.anzeigen, &QPushButton::clicked, this, &TOPPrint::Anzeigen);
  connect(buttons.beenden, &QPushButton::clicked, this, &QDialog::reject);

  print::TWKGetReport& chooser = Chooser();
  // These chooser settings depend on the mode at most and are made once. What changes with the
  // controls, namely the sort, the range and VASelect, is passed by SortChanged and PassRange.
  chooser.VAccess1 = view_;
  chooser.VAKeys = receivables::ListKeyFields(mode_);
  chooser.VASelKey = QStringLiteral("EinAus");
}

TOPPrint::~TOPPrint() = default;

QWidget* TOPPrint::BuildSelectionPage() {
  auto* page = new QWidget(pages_);
  page->setObjectName(QStringLiteral("Druckauswahl"));
  auto* layout = new QHBoxLayout(page);
  AddChooserPanel(*layout);

  auto* right = new QVBoxLayout;
  title_ = new QLabel(mode_ == u'H' ? QStringLiteral("Historie") : QStringLiteral("Offene Posten"),
                      page);
  title_->setObjectName(QStringLiteral("Label1"));
  QFont font = title_->font();
  font.setPointSize(14);
  font.setBold(true);
  title_->setFont(font);
  right->addWidget(title_);

  auto* sideBox = new QGroupBox(QStringLiteral("Druckauswahl"), page);
  sideBox->setObjectName(QStringLiteral("RG_ADK"));
  auto* sideLayout = new QVBoxLayout(sideBox);
  sideGroup_ = new QButtonGroup(this);
  const char* sides[] = {"Debitoren", "Kreditoren"};
  for (int i = 0; i < 2; ++i) {
    side_[i] = new QRadioButton(QString::fromUtf8(sides[i]), sideBox);
    // The id is the array index, so the checked id can be used directly: 0 for Debitoren, 1 for
    // Kreditoren.
    sideGroup_->addButton(side_[i], i);
    sideLayout->addWidget(side_[i]);
  }
  side_[0]->setChecked(true);
  right->addWidget(sideBox);

  auto* sortBox = new QGroupBox(QStringLiteral("Sortierung"), page);
  sortBox->setObjectName(QStringLiteral("RGSort"));
  auto* sortLayout = new QVBoxLayout(sortBox);
  sortGroup_ = new QButtonGroup(this);
  // The order must agree with the kSort constants and with the pages table in SortChanged. The
  // last caption alone depends on the mode.
  const QString sorts[] = {
      QStringLiteral("Konto / Datum"), QStringLiteral("Belegdatum/Konto"),
      QStringLiteral("Belegnummer"), QStringLiteral("noch Offen"),
      mode_ == u'H' ? QStringLiteral("Zahldatum") : QStringLiteral("Zahlung erwartet")};
  for (int i = 0; i < 5; ++i) {
    sort_[i] = new QRadioButton(sorts[i], sortBox);
    sortGroup_->addButton(sort_[i], i);
    sortLayout->addWidget(sort_[i]);
  }
  sort_[0]->setChecked(true);
  right->addWidget(sortBox);

  auto* detailBox = new QGroupBox(QStringLiteral("Sortierung Details"), page);
  auto* detailLayout = new QVBoxLayout(detailBox);
  details_ = new QStackedWidget(detailBox);
  // The numbers in the names run through the whole page: 3 and 4 are the date fields, which is why
  // the line edits jump from 2 to 5.
  edit1_ = RangeEdit("Edit1", 8, {}, details_);
  edit2_ = RangeEdit("Edit2", 8, {}, details_);
  date3_ = new TWKDateEdit(details_);
  date3_->setObjectName(QStringLiteral("WKDate3"));
  date4_ = new TWKDateEdit(details_);
  date4_->setObjectName(QStringLiteral("WKDate4"));
  edit5_ = RangeEdit("Edit5", 10, QStringLiteral("0"), details_);
  edit6_ = RangeEdit("Edit6", 10, QStringLiteral("99999999"), details_);
  edit7_ = RangeEdit("Edit7", 30, {}, details_);
  edit8_ = RangeEdit("Edit8", 30, QStringLiteral("99999999,99"), details_);
  // The pages are inserted in the order of DetailPage. QStackedWidget appends at an index beyond
  // its end, so another order could leave pages at places that differ from their enum values.
  details_->insertWidget(kAccountPage, RangePanel("KtoPanel", edit1_, edit2_, details_));
  details_->insertWidget(kDatePage, RangePanel("DatePanel", date3_, date4_, details_));
  details_->insertWidget(kNumberPage, RangePanel("BelegPanel", edit5_, edit6_, details_));
  details_->insertWidget(kValuePage, RangePanel("WertPanel", edit7_, edit8_, details_));
  detailLayout->addWidget(details_);
  right->addWidget(detailBox);
  right->addStretch();
  layout->addLayout(right);

  // Calling setChecked emits no idClicked, so the defaults set above start nothing; Shown makes
  // the first pass. Likewise textEdited reports typing but not setText, so code that fills the
  // fields must pass the range itself.
  connect(sideGroup_, &QButtonGroup::idClicked, this, [this] { SideChanged(); });
  connect(sortGroup_, &QButtonGroup::idClicked, this, [this] { SortChanged(); });
  for (QLineEdit* edit : {edit1_, edit2_, edit5_, edit6_, edit7_, edit8_})
    connect(edit, &QLineEdit::textEdited, this, [this] { PassRange(); });
  date3_->OnChange = [this] { PassRange(); };
  date4_->OnChange = [this] { PassRange(); };
  return page;
}

// The index is the number in the control's object name, not a position. 3 and 4 belong to the date
// fields and give nullptr here, as does an unknown number.
QLineEdit* TOPPrint::Edit(int index) const {
  switch (index) {
    case 1:
      return edit1_;
    case 2:
      return edit2_;
    case 5:
      return edit5_;
    case 6:
      return edit6_;
    case 7:
      return edit7_;
    case 8:
      return edit8_;
    default:
      return nullptr;
  }
}

int TOPPrint::SortIndex() const {
  // checkedId() is -1 when no button is checked; that counts as the first sort, which keeps the
  // result a valid index for the pages table.
  return std::max(sortGroup_->checkedId(), 0);
}

QChar TOPPrint::SideLetter() const {
  return side_[1]->isChecked() ? u'E' : u'A';
}

void TOPPrint::Shown() {
  const auto [from, to] = receivables::SideAccountBounds(SideLetter());
  edit1_->setText(from);
  edit2_->setText(to);
  // Date fields take a day count from 30.12.1899; 1 January 1990 is day 32874.
  date3_->SetDate(double(QDate(1899, 12, 30).daysTo(QDate(1990, 1, 1))));
  date4_->SetToDay(true);
  panel_->Show();
  SortChanged();
  // Comes after SortChanged, which has given the chooser its directory and data area.
  Chooser().ShowFirstLayout();
}

// Account numbers typed for the other side are overwritten by the new side's bounds; dates,
// document numbers and amounts stay. SortChanged then passes the result, since setText does not
// trigger PassRange.
void TOPPrint::SideChanged() {
  const auto [from, to] = receivables::SideAccountBounds(SideLetter());
  edit1_->setText(from);
  edit2_->setText(to);
  SortChanged();
}

void TOPPrint::SortChanged() {
  const int sort = SortIndex();
  // Indexed by the sort id. Sorts 1 and 4 share the date page and so its two fields: a range typed
  // for "Belegdatum/Konto" also applies to the payment date.
  const DetailPage pages[] = {kAccountPage, kDatePage, kNumberPage, kValuePage, kDatePage};
  details_->setCurrentIndex(pages[sort]);

  print::TWKGetReport& chooser = Chooser();
  // Read before SetDirectory and SetDBName, after which the list may be a new one.
  const QString layout = chooser.FileList().Selected();
  chooser.IndexNumber = sort;
  PassRange();
  chooser.VASelect = SideLetter();
  chooser.SetDirectory(controll_.GetFirmPath(9));
  chooser.SetDBName(receivables::ListDataArea(mode_));
  // A layout chosen before stays chosen where the new list holds it.
  if (const int index = int(chooser.FileList().Items().indexOf(layout)); index >= 0)
    chooser.FileList().SetItemIndex(index);
}

void TOPPrint::PassRange() {
  receivables::OpenItemListSelection selection;
  QString error;
  // A date that is no date yet is passed when the print reads it.
  if (!ReadSelection(selection, &error)) return;
  Chooser().SetFrom = selection.from;
  Chooser().SetTo = selection.to;
}

// On false the selection is partly filled: mode, side and sort are set, and from may be as well
// when the second date is the bad one. Callers must drop it. Dates become day numbers, while other
// ranges are the fields' raw text, which Run has checked by CheckSelection.
bool TOPPrint::ReadSelection(receivables::OpenItemListSelection& selection, QString* error) const {
  selection.mode = mode_;
  selection.side = SideLetter();
  selection.sort = SortIndex();
  switch (selection.sort) {
    case kSortDate:
    case kSortPayment:
      try {
        selection.from = DayText(*date3_);
        selection.to = DayText(*date4_);
      } catch (const EConvertError& e) {
        if (error) *error = QString::fromUtf8(e.what());
        return false;
      }
      break;
    case kSortNumber:
      selection.from = edit5_->text();
      selection.to = edit6_->text();
      break;
    case kSortStillOpen:
      selection.from = edit7_->text();
      selection.to = edit8_->text();
      break;
    default:
      selection.from = edit1_->text();
      selection.to = edit2_->text();
      break;
  }
  return true;
}

// Reads the controls again instead of using the chooser's range, because PassRange leaves the
// previous range standing while a date is invalid.
bool TOPPrint::Run(bool preview) {
  progress_->setValue(0);
  receivables::OpenItemListSelection selection;
  QString error;
  if (!ReadSelection(selection, &error)) {
    CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Werkora"), error);
    return false;
  }
  if (const std::optional<QString> refused = receivables::CheckSelection(selection)) {
    CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Werkora"), *refused);
    return false;
  }
  Chooser().SetFrom = selection.from;
  Chooser().SetTo = selection.to;
  if (!view_) return false;
  print::TWKLayoutForm* form = Chooser().GetReportForm();
  print::TWKQuickRep* report = form ? form->Report() : nullptr;
  if (!report || !Chooser().BandStore()) return false;
  progress_->setValue(30);

  // Held in a member, so the report object outlives this call; the one from an earlier run is
  // released once the new one is built.
  report_ =
      std::make_unique<receivables::OpenItemListReport>(*view_, *report, *Chooser().BandStore());
  report_->SetSelection(selection);
  report_->Install();
  panel_->ApplyPanelToReport(*report);
  if (preview) report->reportTitle = windowTitle();

  const std::optional<print::TReportPages> pages = print::RunListReport(*report);
  if (!pages) return false;
  progress_->setValue(80);
  print::TPreviewOptions options;
  options.showSave = true;
  return print::DeliverListPages(*pages, preview, options, *panel_, services_.output);
}

void TOPPrint::Drucken() {
  Run(false);
  // The bar returns to 0 whether Run delivered pages or gave up at 0, 30 or 80.
  progress_->setValue(0);
}

void TOPPrint::Anzeigen() {
  Run(true);
  progress_->setValue(0);
}
