// The pages "Langtexte" and "Datenansicht" of the Datanorm window, its group price maintenance
// (PanelGP) and the reference file behind "Stückliste ändern".
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "FieldNumbers.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "import/core/ImportRunSupport.h"
#include "import/core/datanorm/DatanormGroupPrices.h"
#include "import/core/datanorm/DatanormReader.h"
#include "import/core/datanorm/DatanormReference.h"
#include "import/core/datanorm/DatanormTexts.h"
#include "import/forms/DatanormForm.h"

using dnorm::TextTarget;

namespace {

// DTX keeps its texts under kennung "D", whatever the kind handed in.
constexpr QChar kDtxKind = u'D';

// The editor's lines as the table keeps them: trailing empty or blank lines dropped (never the
// first), an empty line within the text kept as a blank, since the table drops empty lines.
QStringList TextLines(const QPlainTextEdit& editor) {
  // One text block is one line. The entries "A", "", "B", "", " " come back as "A", " ", "B": the
  // two at the end go, the gap in the middle becomes a blank.
  QStringList lines;
  for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
    lines << block.text();
  while (lines.size() > 1 && lines.last().trimmed().isEmpty()) lines.removeLast();
  // An empty document still has one block, so this turns it into no lines at all, which is how an
  // emptied text reaches WriteText. It has to come before the loop below, which would make a blank
  // line of it.
  if (lines.size() == 1 && lines.first().isEmpty()) lines.clear();
  for (QString& line : lines)
    if (line.isEmpty()) line = QStringLiteral(" ");
  return lines;
}

// The selection fields of PanelGP: name, the most characters, the row and column.
struct GroupPriceFieldSpec {
  // Serves as the object name and as the key in gpFields_, so the lookups in SBGruppeClick and
  // SBGPRunClick depend on this spelling.
  const char* name;
  int length;
  // Counted from 0 without the heading line; BuildGroupPricePanel adds 1 for it.
  int row;
  int column;
};
const GroupPriceFieldSpec kGroupPriceFields[] = {
    {"KontoVon", 15, 0, 1},   {"Kontobis", 15, 0, 2},   {"WGvon", 6, 1, 1},
    {"WGbis", 6, 1, 2},       {"RGvon", 6, 2, 1},       {"RGbis", 15, 2, 2},
    {"Bestellvon", 15, 3, 1}, {"Bestellbis", 15, 3, 2},
};

// The group price maintenance's host on the window.
class GroupPriceHost final : public dnorm::TGroupPriceHost {
 public:
  // Everything is held by reference, so the host must not outlive the call that builds it. The
  // abort flag is a reference too: a change made while events are processed shows at the next
  // Abbruch().
  GroupPriceHost(dnorm::TDatanormGroups& groups, MessageService& messages, QProgressBar& bar,
                 const bool& abbruch, std::function<void(TVAccess&)> show)
      : groups_(groups),
        messages_(messages),
        bar_(bar),
        abbruch_(abbruch),
        show_(std::move(show)) {}
  dnorm::TDiscountGroupFound FindDiscountGroup(const QString& code) override {
    return groups_.FindDiscountGroup(code);
  }
  // Yes is the preset answer; whatever else comes back counts as no.
  bool Ask(const QString& text) override {
    return messages_.Ask(MessageKind::Question, TDatanorm_Form::kCaption, text,
                         MessageButtons::YesNo, MessageAnswer::Yes) == MessageAnswer::Yes;
  }
  void Progress(int value) override { bar_.setValue(value); }
  // Lets clicks and repaints through in the middle of a run, so handlers of the window can be
  // entered before the run has returned.
  void ProcessEvents() override { QApplication::processEvents(); }
  bool Abbruch() const override { return abbruch_; }
  void ShowMaterial(TVAccess& mat) override {
    if (show_) show_(mat);
  }

 private:
  dnorm::TDatanormGroups& groups_;
  MessageService& messages_;
  QProgressBar& bar_;
  const bool& abbruch_;
  std::function<void(TVAccess&)> show_;
};

// The reference file's host on the window: the notice panel, the article run's progress bar.
class ReferenceHost final : public dnorm::TReferenceHost {
 public:
  ReferenceHost(MessageService& messages, QLabel& panel, QProgressBar& bar)
      : messages_(messages), panel_(panel), bar_(bar) {}
  bool Ask(const QString& text) override {
    return messages_.Ask(MessageKind::Information, TDatanorm_Form::kCaption, text,
                         MessageButtons::YesNo, MessageAnswer::Yes) == MessageAnswer::Yes;
  }
  // An empty caption hides the panel. The repaint draws it at once, because the working pass does
  // not return to the event loop by itself.
  void ShowPanel(const QString& caption) override {
    panel_.setText(caption);
    panel_.setVisible(!caption.isEmpty());
    panel_.repaint();
  }
  void Progress(int value) override { bar_.setValue(value); }
  void ProcessEvents() override { QApplication::processEvents(); }

 private:
  MessageService& messages_;
  QLabel& panel_;
  QProgressBar& bar_;
};

// MAT_Anzeigen of a material view's buffer, in the order of the display fields.
QStringList MaterialValues(const TVAccess& mat) {
  // Both helpers read the buffer of the view as it stands, so the caller must have the wanted
  // record loaded. ShowRecord gets the values by position: an entry moved here lands in another
  // field.
  auto text = [&mat](const char* field) { return QString::fromStdString(mat.FieldText(field)); };
  auto amount = [&mat](const char* field) {
    return QString::fromStdString(controll::FixedText(controll::NumberOf(mat, field), 2));
  };
  return {text("M_Konto"),   text("Key"),       text("Bezeichn"),
          text("Bez2"),      text("Einheit"),   amount("Preiseinheit"),
          amount("Verkauf"), amount("Rabatt1"), amount("Rabatt2"),
          amount("Einkauf")};
}

}  // namespace

// Also works when the tables are not open: the list then gets no view and texts_ stays null, which
// makes the double click and DTXMemoExit return without touching a table.
QWidget* TDatanorm_Form::BuildTextPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("TABS_Langtexte"));
  auto* layout = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Textnummer"), page));
  dtxNrEdit_ = new QLineEdit(page);
  dtxNrEdit_->setObjectName(QStringLiteral("DTXNrEdit"));
  dtxNrEdit_->setMaxLength(15);
  top->addWidget(dtxNrEdit_, 1);
  top->addSpacing(12);
  top->addWidget(new QLabel(QStringLiteral("Text"), page));
  dtxKeyEdit_ = new QLineEdit(page);
  dtxKeyEdit_->setObjectName(QStringLiteral("Edit7"));
  dtxKeyEdit_->setReadOnly(true);
  dtxKeyEdit_->setFocusPolicy(Qt::NoFocus);
  top->addWidget(dtxKeyEdit_, 1);
  layout->addLayout(top);

  dtxList_ = new TBTR_ListBox(page);
  dtxList_->setObjectName(QStringLiteral("DTXSuchliste"));
  if (services_.Controll) dtxList_->Firm = &services_.Controll->Firm().Settings;
  dtxList_->SetListKind('X');
  if (opened_) dtxList_->SetBTR_Access(views_.at(kTableDatanormText).get());
  dtxList_->OnDblClick = [this](TBTR_ListBox&) { DTXSuchliste_OnDblClick(); };
  layout->addWidget(dtxList_, 1);

  dtxMemo_ = new QPlainTextEdit(page);
  dtxMemo_->setObjectName(QStringLiteral("DTXMemo"));
  // Without wrapping, a line on the screen is a line of the table, so the line number in the
  // message of DTXMemoExit can be found by counting.
  dtxMemo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Until a text is chosen there is no key to write under.
  dtxMemo_->setReadOnly(true);
  QFont fixed = dtxMemo_->font();
  fixed.setFamily(QStringLiteral("Monospace"));
  // The hint lets Qt pick another fixed-pitch font where no family of that name is installed.
  fixed.setStyleHint(QFont::TypeWriter);
  dtxMemo_->setFont(fixed);
  // Lets the window see the editor's events, the loss of focus among them.
  dtxMemo_->installEventFilter(this);
  layout->addWidget(dtxMemo_, 1);

  connect(dtxNrEdit_, &QLineEdit::textChanged, this,
          [this](const QString& text) { DTXNrEditChange(text); });
  if (opened_) {
    // at() throws if the view is missing, while View() can yield null, as the test in
    // ReferencePass shows.
    TVAccess* ltx = views_.at(kTableLongText).get();
    TVAccess* lxn = View(kTableLongTextRich);
    // This store has no supplier yet; a double click in the list replaces it with one that carries
    // the supplier of the chosen record.
    texts_ = std::make_unique<dnorm::DatanormTexts>(
        dnorm::DatanormTextFiles{views_.at(kTableDatanormText).get(), ltx, lxn}, QString());
  }
  return page;
}

QWidget* TDatanorm_Form::BuildDataPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("TABS_Datenansicht"));
  auto* layout = new QVBoxLayout(page);
  dataMemo_ = new QPlainTextEdit(page);
  dataMemo_->setObjectName(QStringLiteral("DataMemo"));
  dataMemo_->setReadOnly(true);
  dataMemo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  dataMemo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  dataMemo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont fixed = dataMemo_->font();
  fixed.setFamily(QStringLiteral("Monospace"));
  fixed.setStyleHint(QFont::TypeWriter);
  dataMemo_->setFont(fixed);
  layout->addWidget(dataMemo_, 1);
  auto* bar = new QHBoxLayout;
  auto* read = new QPushButton(QStringLiteral("Datei &anzeigen"), page);
  read->setObjectName(QStringLiteral("SBDatenlesen"));
  // In a dialog, an auto-default button could be pressed by Enter typed in another field.
  read->setAutoDefault(false);
  SetHint(read, QStringLiteral("Datei anzeigen!|Welche Datei wollen Sie anzeigen?"));
  buttons_[read->objectName()] = read;
  connect(read, &QPushButton::clicked, this, [this] { SBDatenlesenClick(); });
  bar->addWidget(read);
  bar->addStretch(1);
  layout->addLayout(bar);
  return page;
}

// Runs at each change of the number field and moves the list to what has been typed so far. During
// a run the list is left alone.
void TDatanorm_Form::DTXNrEditChange(const QString& text) {
  if (RunBusy() || !opened_) return;
  dtxList_->ShowList(0, text, 0);
}

// Leaves the state in which nothing can be written: no key, no modification, no typing.
// DTXMemoExit relies on the first two to see that there is nothing to save.
void TDatanorm_Form::ClearTextEditor() {
  dtxMemo_->clear();
  dtxMemo_->document()->setModified(false);
  dtxMemo_->setReadOnly(true);
  dtxKeyEdit_->clear();
  textKey_.clear();
}

// Saves the old text, empties the editor, reads the chosen record and loads its text under its own
// supplier. Each early return after the emptying leaves the editor blank and read-only.
void TDatanorm_Form::DTXSuchliste_OnDblClick() {
  if (RunBusy() || !texts_) return;
  // A text edited before stays in the editor when it could not be written.
  if (dtxMemo_->document()->isModified() && !DTXMemoExit()) return;
  ClearTextEditor();
  // Position 0 means that no entry is selected.
  const uint32_t position = dtxList_->SelPosition();
  if (position == 0) return;
  TVAccess& dtx = *views_.at(kTableDatanormText);
  dtx.SetPosition(position);
  if (dtx.GetDirect() != 0) return;
  // Key and supplier are copied out of the buffer first, since the new store works on this same
  // view and may move it to another record.
  const QString key = QString::fromStdString(dtx.FieldText("Pos_konto"));
  const QString supplier = QString::fromStdString(dtx.FieldText("LieferNr")).trimmed();
  // The text keeps its own supplier when written back.
  texts_ = std::make_unique<dnorm::DatanormTexts>(
      dnorm::DatanormTextFiles{&dtx, views_.at(kTableLongText).get(), View(kTableLongTextRich)},
      supplier);
  texts_->LoadText(kDtxKind, TextTarget::Dtx, key);
  QStringList lines = texts_->DtxLines();
  texts_->ClearLists();
  // Without lines textKey_ stays empty and the editor locked, so a record without text cannot be
  // given one here.
  if (lines.isEmpty()) return;
  while (lines.size() > 1 && lines.last().trimmed().isEmpty()) lines.removeLast();
  // From here on the editor belongs to this key. DTXMemoExit writes under it, even if the
  // selection in the list has moved on since.
  textKey_ = key;
  dtxMemo_->setPlainText(lines.join(u'\n'));
  // Filling the editor is not an edit. With the flag cleared, DTXMemoExit writes when something
  // was typed and not merely because a text was opened.
  dtxMemo_->document()->setModified(false);
  dtxMemo_->setReadOnly(false);
  dtxKeyEdit_->setText(key);
  dtxMemo_->setFocus();
}

// True means the editor may be left or refilled, false that the typed text is still unsaved. On
// false the modified flag stays set, so the next exit or double click tries again.
bool TDatanorm_Form::DTXMemoExit() {
  // The message boxes below take the focus from the editor. Should that lead back here,
  // writingText_ ends the nested call before it shows a second message.
  if (!texts_ || writingText_) return true;
  if (!dtxMemo_->document()->isModified() || textKey_.isEmpty()) {
    texts_->ClearLists();
    return true;
  }
  // The run uses the views: what was typed is written when the editor is left after it.
  if (RunBusy()) return false;
  MessageService& messages = services_.Controll->Messages();
  const QStringList lines = TextLines(*dtxMemo_);
  const int width = views_.at(kTableDatanormText)->FieldTextLength("Line1");
  // All lines are checked before the first is written, so a line that is too long leaves the
  // stored text as it was. With a width of 40, a third line of 41 characters is reported as "Zeile
  // 3". A width of 0 or less switches the check off.
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (width > 0 && lines[i].size() > width) {
      writingText_ = true;
      messages.Show(MessageKind::Warning, kCaption,
                    QStringLiteral("Zeile %1 ist länger als %2 Zeichen!\rDer Text wurde nicht "
                                   "gespeichert.")
                        .arg(i + 1)
                        .arg(width));
      writingText_ = false;
      return false;
    }
  }
  texts_->ClearLastDeletedKey();
  texts_->SetLines(TextTarget::Dtx, lines);
  const dnorm::TextStoreResult result = texts_->WriteText(kDtxKind, TextTarget::Dtx, textKey_);
  if (!result.Ok()) {
    writingText_ = true;
    messages.Show(MessageKind::Warning, kCaption, result.Notice(TextTarget::Dtx, textKey_));
    writingText_ = false;
    return false;
  }
  dtxMemo_->document()->setModified(false);
  // An emptied text is gone from the file; the list shows what it holds.
  dtxList_->Reload();
  return true;
}

// Needs both hooks of run_, one for the reader and one for the file dialog. A cancelled dialog
// keeps the text shown before; a file that fails to load empties the view.
void TDatanorm_Form::SBDatenlesenClick() {
  if (RunBusy() || !run_.Reader || !run_.ChooseFile) return;
  dnorm::TReadDatanormLine* reader = run_.Reader();
  if (!reader) return;
  // Put back at the end, since choosing a file may change the working directory of the whole
  // process.
  const QString folder = QDir::currentPath();
  const QString file = run_.ChooseFile(QStringLiteral("Welche Datei wollen Sie anzeigen?"));
  if (!file.isEmpty()) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool loaded =
        reader->LoadFileToMemory(file) == dnorm::TReadDatanormLine::TLoadResult::Loaded;
    QString text;
    if (loaded) {
      // Read once per load: switching the option later does not decode the shown text again, the
      // file has to be opened anew.
      const bool oem = options_.at(QStringLiteral("CBDosWin"))->isChecked();
      QStringList lines;
      lines.reserve(qsizetype(reader->Lines().size()));
      for (const QByteArray& line : reader->Lines()) lines << importcore::DecodeLine(line, oem);
      text = lines.join(u'\n');
    }
    dataMemo_->setPlainText(text);
    QApplication::restoreOverrideCursor();
  }
  QDir::setCurrent(folder);
}

// ---------------------------------------------------------------- group price maintenance

QWidget* TDatanorm_Form::BuildGroupPricePanel(QWidget* page) {
  auto* panel = new QGroupBox(QStringLiteral("Gruppenpreispflege"), page);
  panel->setObjectName(QStringLiteral("PanelGP"));
  auto* grid = new QGridLayout(panel);
  grid->setVerticalSpacing(2);
  grid->addWidget(new QLabel(QStringLiteral("von"), panel), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("bis"), panel), 0, 2);
  const char* rows[] = {"Artikelnummer", "Warengruppe", "Rabattgruppe", "Bestellnummer"};
  for (int row = 0; row < 4; ++row)
    grid->addWidget(new QLabel(QString::fromUtf8(rows[row]), panel), row + 1, 0);
  // Row 0 of the grid holds "von" and "bis", column 0 the row labels. WGbis with row 1 and column
  // 2 therefore lands in grid row 2, beside "Warengruppe" and under "bis".
  for (const GroupPriceFieldSpec& f : kGroupPriceFields) {
    auto* edit = new QLineEdit(panel);
    edit->setObjectName(QString::fromLatin1(f.name));
    edit->setMaxLength(f.length);
    gpFields_[edit->objectName()] = edit;
    grid->addWidget(edit, f.row + 1, f.column);
  }
  gpWerkspreis_ = new QCheckBox(QStringLiteral("Werkspreis berücksichtigen"), panel);
  gpWerkspreis_->setObjectName(QStringLiteral("CBWerkspreis"));
  grid->addWidget(gpWerkspreis_, 5, 1);
  auto* start = new QPushButton(QStringLiteral("Gruppenpreispflege starten!"), panel);
  start->setObjectName(QStringLiteral("SBGPRun"));
  start->setAutoDefault(false);
  buttons_[start->objectName()] = start;
  connect(start, &QPushButton::clicked, this, [this] { SBGPRunClick(); });
  grid->addWidget(start, 5, 2);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
  // The empty row below the last fields takes the spare height, so the rows above stay close
  // together.
  grid->setRowStretch(6, 1);
  panel->hide();
  return panel;
}

// Gives null for an unknown name, where the at() lookups elsewhere would throw.
QLineEdit* TDatanorm_Form::GroupPriceField(const QString& name) const {
  auto it = gpFields_.find(name);
  return it == gpFields_.end() ? nullptr : it->second;
}

// Switches the window between choosing the range (true) and its normal state (false). While
// choosing, the other pages and the buttons that start something else are out of reach.
void TDatanorm_Form::GroupPriceState(bool selecting) {
  for (int page : {Warengruppen, Rabattgruppen, Langtexte, Datenansicht})
    pages_->setTabVisible(page, !selecting);
  for (const char* name : {"SBLiefsuchen", "SBUebernahme", "SBGruppe"})
    buttons_.at(QString::fromLatin1(name))->setVisible(!selecting);
  // Hidden on entry but not shown again by this method, unlike the three buttons above.
  if (selecting) buttons_.at(QStringLiteral("SBBearbeiten"))->hide();
  // The page has no room for both: the presets come back with the normal state.
  if (selecting) {
    presets_->hide();
    display_->hide();
  }
  panelGP_->setVisible(selecting);
}

void TDatanorm_Form::SBGruppeClick() {
  if (RunBusy() || !opened_ || !services_.GroupPrices) return;
  // The maintenance runs for one supplier, whose number SBGPRunClick passes on. If none is chosen
  // yet, Lese_Kreditor has to provide one, otherwise the window stays as it is.
  if (!supplier_.gewaehlt && !Lese_Kreditor()) return;
  gpAbbruch_ = false;
  // Goes first, because hiding the tab of the current page would make the tab widget choose
  // another page by itself.
  pages_->setCurrentIndex(Uebernahme);
  GroupPriceState(true);
  // An untouched upper bound lets every text through; the lower ones keep what was typed.
  for (const char* name : {"Kontobis", "Bestellbis"})
    gpFields_.at(QString::fromLatin1(name))->setText(dnorm::TGroupPriceSelection::kUpper15);
  for (const char* name : {"WGbis", "RGbis"})
    gpFields_.at(QString::fromLatin1(name))->setText(dnorm::TGroupPriceSelection::kUpper6);
  gpFields_.at(QStringLiteral("KontoVon"))->setFocus();
}

// Collects the range, runs the maintenance to its end within this call and then returns the window
// to its normal state. Because the call blocks, the host can live on the stack.
void TDatanorm_Form::SBGPRunClick() {
  if (RunBusy() || !panelGP_->isVisible() || !services_.GroupPrices) return;
  auto field = [this](const char* name) { return gpFields_.at(QString::fromLatin1(name))->text(); };
  dnorm::TGroupPriceSelection selection;
  selection.KontoVon = field("KontoVon");
  selection.Kontobis = field("Kontobis");
  selection.WGvon = field("WGvon");
  selection.WGbis = field("WGbis");
  selection.RGvon = field("RGvon");
  selection.RGbis = field("RGbis");
  selection.Bestellvon = field("Bestellvon");
  selection.Bestellbis = field("Bestellbis");
  dnorm::TGroupPriceOptions options;
  options.Werkspreis = gpWerkspreis_->isChecked();
  options.CBMatAnz = options_.at(QStringLiteral("CBMatAnz"))->isChecked();

  ShowPresets(false);
  // The host processes events during the run; a disabled panel keeps the start button and the
  // range fields from being used meanwhile.
  panelGP_->setEnabled(false);
  gpRunning_ = true;
  // Cleared before the host takes its reference, so an abort left from an earlier run cannot stop
  // this one.
  gpAbbruch_ = false;
  GroupPriceHost host(*groups_, services_.Controll->Messages(), *progress_[0], gpAbbruch_,
                      [this](TVAccess& mat) { ShowRecord(MaterialValues(mat)); });
  const dnorm::TGroupPriceResult result =
      services_.GroupPrices({View(kTableSupplierPrice), views_.at(kTableMaterial).get()}, host,
                            supplier_.liefNr, selection, options);
  gpRunning_ = false;
  progress_[0]->setValue(0);
  panelGP_->setEnabled(true);
  ShowPresets(true);
  GroupPriceState(false);
  // Comes last, so the notices appear over a window that is already usable again.
  if (!result.notices.isEmpty()) ShowNotices(QStringLiteral("Gruppenpreispflege"), result.notices);
}

// ---------------------------------------------------------------- the reference file

bool TDatanorm_Form::ReferencePass(
    const std::function<dnorm::TReferencePass(dnorm::TDatanormReference&)>& pass) {
  // False tells that the pass did not run, here because a table it needs is not available.
  if (!opened_ || !View(kTableRef) || !View(kTableServiceParts)) return false;
  if (!reference_) {
    // The host is made first because the reference object is built on it. Both are kept after the
    // first call, so ReferenzAktiv carries over from one pass to the next.
    referenceHost_ =
        std::make_unique<ReferenceHost>(services_.Controll->Messages(), *notice_, *progress_[0]);
    reference_ = std::make_unique<dnorm::TDatanormReference>(
        *View(kTableRef), *View(kTableServiceParts), *referenceHost_);
  }
  // The run's views are its own while it works.
  if (RunBusy()) return false;
  // Marks the pass as working while its host processes events, and is taken back before the
  // notices are shown.
  referencePass_ = true;
  const dnorm::TReferencePass done = pass(*reference_);
  referencePass_ = false;
  if (!done.notices.isEmpty()) ShowNotices(QStringLiteral("Referenzdatei"), done.notices);
  // True means that the pass ran; it may still have left notices.
  return true;
}

void TDatanorm_Form::CBStkAendernClick() {
  // While a run works the option's state reaches the run at its next start.
  const bool checked = options_.at(QStringLiteral("CBStkAendern"))->isChecked();
  ReferencePass([checked](dnorm::TDatanormReference& r) { return r.CBStkAendernClick(checked); });
}

// Reacts to the right button together with Shift and ignores other clicks. Both conditions are
// proven by then, hence the two fixed true values.
void TDatanorm_Form::CBStkAendernMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers keys) {
  if (button != Qt::RightButton || !keys.testFlag(Qt::ShiftModifier)) return;
  ReferencePass([](dnorm::TDatanormReference& r) { return r.CBStkAendernMouseDown(true, true); });
}

bool TDatanorm_Form::ReferenzAktiv() const {
  // False until a first pass has created the reference object. After that both must hold: the
  // object is active and the option is still ticked.
  return reference_ && reference_->ReferenzAktiv &&
         options_.at(QStringLiteral("CBStkAendern"))->isChecked();
}
