/*
 * Builds one dialog for printing or previewing a catalogue list, its layout driven by the record
 * that CatalogueListMember returns. The constructor builds the widgets, opens the views and passes
 * three of them to the layout chooser; Shown passes the fourth and loads the first layout. User
 * input reaches range_ through TakeRange, whether it comes from a sort button, an edited field or
 * a chosen layout. Drucken and Anzeigen then copy the choice into the chooser through HandOver
 * before starting it. One key number indexes member_.pairs, panels_ and the sort buttons alike, so
 * these three must stay in the same order.
 */
#include "masterdata/lists/CatalogueListDialog.h"

#include <QAction>
#include <QButtonGroup>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Controll.h"
#include "VAccess.h"
#include "report/forms/WKGetReportPanel.h"

namespace {

using masterdata::TCatalogueList;
using masterdata::TCatalogueListMember;

// Drops the first character of the class name, so a name such as "TSample" would give the object
// name "Sample".
QString ObjectName(const TCatalogueListMember& member) {
  return member.className.mid(1);
}

}  // namespace

TCatalogueListDialog::TCatalogueListDialog(TForm_Controll& controll, TCatalogueList list,
                                           QWidget* parent, const print::TPrinters* printers,
                                           print::TReportOutput* output)
    : TListPrintDialog(controll, parent, printers, output),
      member_(masterdata::CatalogueListMember(list)) {
  setObjectName(ObjectName(member_));
  setWindowTitle(member_.caption);
  setToolTip(member_.hint);
  BuildWindow();
  // Must run before the chooser is filled below: the view pointers are still null until OpenTables
  // has set them.
  OpenTables();

  print::TWKGetReport& chooser = Chooser();
  chooser.VAccess1 = list_;
  chooser.VAccess2 = longTexts_;
  chooser.VAccess3 = richTexts_;
  chooser.IndexNumber = 0;
  chooser.VAKeys = member_.vaKeys;
  chooser.VASelect = u' ';
  chooser.Euro = false;
  chooser.SetDBName(member_.dbName);
  // A layout chosen again starts from the range of the sort choice as it stands.
  chooser.OnItemClick = [this](QObject*) { TakeRange(range_.key); };

  // Creation: the number panel, no range yet (the printer box showed its printer when built).
  for (size_t key = 0; key < panels_.size(); ++key) panels_[key].panel->setVisible(key == 0);
  // The range stays empty until a field changes, a layout is clicked or Shown selects the first
  // key, so Choice() called before that doesn't reflect the start texts in the fields.
  range_ = {};
}

// Pairs the address of each view pointer with its table from the member record, so one loop can
// fill all four. A pointer may end up null, which is why Clear is guarded.
void TCatalogueListDialog::OpenTables() {
  // Each view starts with its buffer cleared.
  for (auto [view, n] : {std::pair{&list_, member_.catalogue},
                         {&longTexts_, member_.longTexts},
                         {&richTexts_, member_.richTexts},
                         {&further_, member_.further}}) {
    *view = OpenListView(n);
    if (*view) (*view)->Clear();
  }
}

void TCatalogueListDialog::BuildWindow() {
  auto* layout = new QVBoxLayout(this);
  // toolbar_ exists only for members without a bottom panel. BuildActions tests the same flag and
  // uses toolbar_ in its other branch, so both conditions must agree.
  if (!member_.bottomPanel) {
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("dxBarManager1Bar1"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* title = new QLabel(QStringLiteral("Listenauswahl"), toolbar_);
    title->setObjectName(QStringLiteral("Listenauswahl"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* heading = new QLabel(member_.heading, toolbar_);
    heading->setObjectName(QStringLiteral("Heading"));
    heading->setFont(bold);
    for (QLabel* label : {title, heading}) label->setContentsMargins(4, 0, 8, 0);
    toolbar_->addWidget(title);
    toolbar_->addSeparator();
    toolbar_->addWidget(heading);
    toolbar_->addSeparator();
    layout->setMenuBar(toolbar_);
  }

  auto* middle = new QHBoxLayout;
  layout->addLayout(middle);
  auto* left = new QVBoxLayout;
  middle->addLayout(left);

  if (member_.SortChoice()) {
    auto* sortBox = new QGroupBox(QStringLiteral("Sortierung"), this);
    sortBox->setObjectName(QStringLiteral("RadioGroup1"));
    sortBox->setToolTip(QStringLiteral("Die Liste sortieren nach?"));
    auto* sortLayout = new QVBoxLayout(sortBox);
    sort_ = new QButtonGroup(this);
    for (size_t key = 0; key < member_.pairs.size(); ++key) {
      auto* item = new QRadioButton(member_.pairs[key].sortItem, sortBox);
      sort_->addButton(item, int(key));
      sortLayout->addWidget(item);
    }
    // Checked before the signal is connected, so SortClicked doesn't run while panels_ is still
    // empty.
    sort_->button(0)->setChecked(true);
    // A change of selection toggles two buttons, the old one off and the new one on; only the one
    // switched on is handled.
    connect(sort_, &QButtonGroup::idToggled, this, [this](int key, bool checked) {
      if (checked) SortClicked(key);
    });
    left->addWidget(sortBox);
  }
  left->addWidget(BuildRangePanels());
  if (member_.printerBox) printer_ = AddPrinterBox(*left);
  if (member_.repetition) left->addWidget(BuildRepeatBox());
  left->addStretch();
  AddChooserPanel(*middle);

  // Comes after the middle row was added, so a bottom button panel lands beneath it.
  BuildActions(*layout);
  // Keeps the dialog at its size hint: the user can't resize it, and it adapts when another range
  // panel is shown.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* TCatalogueListDialog::BuildRangePanels() {
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("RangePanels"));
  frame->setFrameShape(QFrame::StyledPanel);
  auto* frameLayout = new QVBoxLayout(frame);
  for (size_t key = 0; key < member_.pairs.size(); ++key) {
    const masterdata::TCatalogueRangePair& pair = member_.pairs[key];
    TPanel p;
    p.panel = new QWidget(frame);
    p.panel->setObjectName(QStringLiteral("Panel%1").arg(key + 1));
    auto* grid = new QGridLayout(p.panel);
    grid->setContentsMargins(0, 0, 0, 0);
    p.from = new QLineEdit(pair.from.start, p.panel);
    p.from->setObjectName(QStringLiteral("EditVon%1").arg(key + 1));
    p.to = new QLineEdit(pair.to.start, p.panel);
    p.to->setObjectName(QStringLiteral("EditBis%1").arg(key + 1));
    int row = 0;
    for (auto [label, edit] : {std::pair{&pair.from.label, p.from}, {&pair.to.label, p.to}}) {
      auto* caption = new QLabel(*label, p.panel);
      caption->setBuddy(edit);
      // Set before textChanged is connected, because shortening a start text that is too long
      // would otherwise already call TakeRange.
      edit->setMaxLength(pair.length);
      grid->addWidget(caption, row, 0);
      grid->addWidget(edit, row, 1);
      // Editing either field makes its pair the range.
      connect(edit, &QLineEdit::textChanged, this, [this, key] { TakeRange(int(key)); });
      ++row;
    }
    frameLayout->addWidget(p.panel);
    // The position in panels_ becomes the key. The lambdas above capture the key and not a pointer
    // into the vector, so growth of the vector doesn't affect them.
    panels_.push_back(p);
  }
  return frame;
}

QWidget* TCatalogueListDialog::BuildRepeatBox() {
  auto* box = new QGroupBox(QStringLiteral("Artikelwiederholung"), this);
  box->setObjectName(QStringLiteral("GroupBox4"));
  const QString hint = QStringLiteral("Legen Sie fest, wie oft ein Artikel gedruckt wird.");
  box->setToolTip(hint);
  auto* boxLayout = new QHBoxLayout(box);
  auto* caption = new QLabel(QStringLiteral("Anzahl eingeben:"), box);
  repeat_ = new QSpinBox(box);
  repeat_->setObjectName(QStringLiteral("SpinEdit1"));
  repeat_->setRange(masterdata::kMinItemRepeat, masterdata::kMaxItemRepeat);
  repeat_->setValue(masterdata::kMinItemRepeat);
  repeat_->setToolTip(hint);
  caption->setBuddy(repeat_);
  boxLayout->addWidget(caption);
  boxLayout->addWidget(repeat_);
  return box;
}

// Fills the three button pointers in either layout, as push buttons or as the tool buttons the bar
// creates for its actions. The shared base class lets one set of connections serve both.
void TCatalogueListDialog::BuildActions(QBoxLayout& layout) {
  if (member_.bottomPanel) {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel99"));
    auto* buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(0, 0, 0, 0);
    const print::TListPrintButtons row = print::AddListPrintButtons(*panel, *buttons);
    drucken_ = row.drucken;
    anzeigen_ = row.anzeigen;
    beenden_ = row.beenden;
    layout.addWidget(panel);
  } else {
    const auto action = [&](const char* text, const char* hint, const char* name) {
      QAction* a = toolbar_->addAction(QString::fromUtf8(text));
      a->setObjectName(QString::fromUtf8(name));
      a->setToolTip(QString::fromUtf8(hint));
      a->setStatusTip(a->toolTip());
      // A tool bar gives its actions no mnemonic of their own.
      a->setShortcut(QKeySequence::mnemonic(a->text()));
      return qobject_cast<QToolButton*>(toolbar_->widgetForAction(a));
    };
    drucken_ = action("&Drucken", "Selektierte Liste drucken", "dxBarDrucken");
    anzeigen_ = action("&Anzeigen", "Selektierte Liste anzeigen", "dxBarAnzeigen");
    beenden_ = action("Be&enden", "Druckauswahl beenden", "dxBarBeenden");
  }
  connect(drucken_, &QAbstractButton::clicked, this, &TCatalogueListDialog::Drucken);
  connect(anzeigen_, &QAbstractButton::clicked, this, &TCatalogueListDialog::Anzeigen);
  connect(beenden_, &QAbstractButton::clicked, this, &QDialog::reject);
}

// Gives nullptr for a key outside the member's pairs, as do FromEdit and ToEdit.
QWidget* TCatalogueListDialog::RangePanel(int key) const {
  return key >= 0 && key < int(panels_.size()) ? panels_[size_t(key)].panel : nullptr;
}

QLineEdit* TCatalogueListDialog::FromEdit(int key) const {
  return key >= 0 && key < int(panels_.size()) ? panels_[size_t(key)].from : nullptr;
}

QLineEdit* TCatalogueListDialog::ToEdit(int key) const {
  return key >= 0 && key < int(panels_.size()) ? panels_[size_t(key)].to : nullptr;
}

// An empty argument leaves that field's start text alone. A text that differs from the current one
// fires textChanged, which makes key 0 the range: from "100" with an empty to gives "100" up to
// the existing end text. Needs at least one pair, since front() is called unchecked.
void TCatalogueListDialog::SetNumberRange(const QString& from, const QString& to) {
  if (!from.isEmpty()) panels_.front().from->setText(from);
  if (!to.isEmpty()) panels_.front().to->setText(to);
}

// Members without the repetition box count each item once.
masterdata::TCatalogueListChoice TCatalogueListDialog::Choice() const {
  return masterdata::ChooserChoice(member_, range_, repeat_ ? repeat_->value() : 1);
}

void TCatalogueListDialog::Shown() {
  if (sort_) sort_->button(0)->setChecked(true);
  // Called directly because checking a button that is already checked emits no signal; without it
  // the range would not be read from the fields.
  SortClicked(0);
  print::TWKGetReport& chooser = Chooser();
  chooser.Euro = false;
  chooser.SetDirectory(controll_.GetFirmPath(9));
  chooser.VAccess4 = further_;
  // Comes last, once the directory and the fourth view are set.
  chooser.ShowFirstLayout();
}

void TCatalogueListDialog::SortClicked(int key) {
  for (size_t k = 0; k < panels_.size(); ++k) panels_[k].panel->setVisible(int(k) == key);
  TakeRange(key);
}

// Reads both fields as they stand, without checking them. If another sort button is checked,
// setChecked re-enters through SortClicked, which switches the panel and calls this again; by then
// the button is checked, so the nesting ends after one level. A key out of range changes nothing.
void TCatalogueListDialog::TakeRange(int key) {
  if (key < 0 || key >= int(panels_.size())) return;
  range_.key = key;
  if (sort_ && !sort_->button(key)->isChecked()) sort_->button(key)->setChecked(true);
  range_.from = panels_[size_t(key)].from->text();
  range_.to = panels_[size_t(key)].to->text();
}

// Run before each print and preview, so the chooser gets the current range and repeat count and
// not those of an earlier run.
void TCatalogueListDialog::HandOver() {
  const masterdata::TCatalogueListChoice choice = Choice();
  print::TWKGetReport& chooser = Chooser();
  chooser.IndexNumber = choice.IndexNumber;
  chooser.SetFrom = choice.SetFrom;
  chooser.SetTo = choice.SetTo;
  chooser.ItemRepeat = choice.ItemRepeat;
  chooser.Euro = false;
}

void TCatalogueListDialog::Drucken() {
  HandOver();
  Chooser().Print();
}

void TCatalogueListDialog::Anzeigen() {
  HandOver();
  Chooser().Preview(true, false);
}

void ShowCatalogueListPrint(TForm_Controll& controll, QWidget* parent, TCatalogueList list,
                            const QString& from, const QString& to,
                            const print::TPrinters* printers, print::TReportOutput* output) {
  TCatalogueListDialog dialog(controll, list, parent, printers, output);
  // Must precede exec, so that the fields already hold the article when the dialog appears. The
  // dialog lives on the stack and is destroyed when exec returns.
  if (list == TCatalogueList::Materials) dialog.SetNumberRange(from, to);
  dialog.exec();
}
