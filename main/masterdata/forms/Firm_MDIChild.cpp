/*
 * Edits the firm's master data, kept as records 1, 2 and 3 of one table and loaded into one view
 * each. The first show reads the records, tries to lock record 1 and fills the bound fields; if
 * another workstation holds the lock, the data are shown but cannot be saved. Edits collect in the
 * views until Save updates them in turn. Amounts pass between record and screen through euro_ and
 * rate_, so both must be set before amounts are shown or calculated. ApplyRights combines the
 * read-only right, the lock and the current page into what may be used.
 */
#include "masterdata/forms/Firm_MDIChild.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "Controll.h"
#include "EventTypes.h"
#include "FieldBinding.h"
#include "FieldNumbers.h"
#include "FormPosi.h"
#include "PictureMask.h"
#include "VAccess.h"
#include "WKCheckBox.h"
#include "WKDateEdit.h"
#include "WKNumericEdit.h"
#include "WKSpinEdit.h"
#include "WKStringEdit.h"
#include "btrieve_api.h"
#include "masterdata/forms/CatalogueParts.h"
#include "masterdata/forms/FirmPrinterPageBase.h"

namespace firm = masterdata::firm;
using firm::WageMode;

namespace {

// Added to a read operation, this asks for a single-record lock and returns at once instead of
// waiting when the record is taken.
constexpr uint16_t kLockBias = btrieve::op::kBiasSingleNoWait;  // 200
constexpr int16_t kHeldElsewhere = btrieve::status::kRecordLocked;

const QString kFormFilter = QStringLiteral("Worddokument(*.DOC) (*.DOC *.DOT *.doc *.dot)");

void Colour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, colour);
  widget->setPalette(palette);
}

double FieldNumber(const TVAccess& view, const char* field) {
  return controll::NumberOf(view, field);
}

// An empty name falls back to the application's font family, and a size of 0 or less leaves Qt's
// default size, since setPointSize accepts positive values only.
QFont ToQFont(const TUserFont& f) {
  QFont font(f.Name.isEmpty() ? QApplication::font().family() : f.Name);
  if (f.Size > 0) font.setPointSize(f.Size);
  font.setBold(f.Style & fsBold);
  font.setItalic(f.Style & fsItalic);
  font.setUnderline(f.Style & fsUnderline);
  font.setStrikeOut(f.Style & fsStrikeOut);
  return font;
}

// The colour comes from the caller because a QFont carries none. A font sized in pixels reports a
// point size of -1 and is stored with 8 points.
TUserFont FromQFont(const QFont& font, int color) {
  TUserFont f;
  f.Name = font.family();
  f.Size = font.pointSize() > 0 ? font.pointSize() : 8;
  f.PixelsPerInch = 96;
  // Points to pixels at 96 per inch, negative as a character height; the 36 is half the divisor
  // and rounds to the nearest pixel. Size 8 gives (768 + 36) / 72 = 11, stored as -11; size 10
  // gives 996 / 72 = 13, stored as -13.
  f.Height = -(f.Size * f.PixelsPerInch + 36) / 72;
  f.Color = color;
  f.Style = (font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) |
            (font.underline() ? fsUnderline : 0) | (font.strikeOut() ? fsStrikeOut : 0);
  return f;
}

QString FontText(const TUserFont& f) {
  return f.Name.isEmpty() ? QString() : QStringLiteral("%1, %2").arg(f.Name).arg(f.Size);
}

}  // namespace

TFirm_MDIChild::TFirm_MDIChild(TFirm_MDIChildServices services, QWidget* parent)
    : QMainWindow(parent), services_(std::move(services)) {
  // The content of a module subwindow, not a window of its own.
  setWindowFlags(Qt::Widget);
  setObjectName(QStringLiteral("Firm_MDIChild"));
  setWindowTitle(kCaption);
  setMinimumSize(kMinWidth, kMinHeight);
  setProperty("HelpContext", kHelpContext);
  // With this fallback in place the other methods can call Settings() without testing it; lacking
  // a Controll they get default settings.
  if (!services_.Settings)
    services_.Settings = [controll = services_.Controll] {
      return controll ? controll->Firm().Settings : TFirmSettings();
    };

  // The views must exist before the pages are built and before the first show, whether or not
  // opening them succeeded.
  opened_ = OpenViews();
  BuildToolbar();
  BuildPages();

  connect(save_, &QAction::triggered, this, [this] { Save(); });
  // close() by itself need not destroy the window, so the lock on record 1 is given back here and
  // does not wait for the destructor.
  connect(close_, &QAction::triggered, this, [this] {
    fir_->Unlock();
    close();
  });
  // Connected after BuildPages, so adding the pages does not run PageChanged.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int index) { PageChanged(index); });
  connect(euroBox_, &QCheckBox::clicked, this, [this] { EuroClicked(); });
  connect(splitting_, &QCheckBox::clicked, this, [this] { SplittingRule(); });
  for (int i = 0; i < 2; ++i) {
    // One field on two sub-pages: what is typed on one shows on the other.
    TWKStringEdit* a = bankNames_[size_t(i)];
    TWKStringEdit* b = bankNames_[size_t(i + 2)];
    // Entries 0 and 2 form one pair, 1 and 3 the other. The comparison ends the exchange: once
    // both texts are equal, neither handler writes again.
    a->OnChange = [a, b] {
      if (b->text() != a->text()) b->setText(a->text());
    };
    b->OnChange = [a, b] {
      if (a->text() != b->text()) a->setText(b->text());
    };
  }
  // The payment text the parameter goes into: the one that had the focus last, until the focus
  // goes anywhere but the parameter button and its menu.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    // No widget has the focus while the application is inactive, for instance; the remembered
    // payment text survives that.
    if (!now) return;
    for (TWKStringEdit* text : paymentTexts_)
      if (now == text) {
        lastPaymentText_ = text;
        return;
      }
    if (now != parameterButton_ && now != parameterMenu_) lastPaymentText_ = nullptr;
  });

  // Moves the running caption on ten times a second. The timer runs only between the start and
  // stop in ApplyLockState and FormShow.
  timer_ = new QTimer(this);
  timer_->setInterval(100);
  connect(timer_, &QTimer::timeout, this, [this] {
    if (!running_) return;
    running_->Tick();
    setWindowTitle(running_->Text());
  });

  firmTabs_->setCurrentIndex(0);
  systemTabs_->setCurrentIndex(0);
}

// The placement is written only for a window that was shown; otherwise the stored one would be
// overwritten by a position that was never applied.
TFirm_MDIChild::~TFirm_MDIChild() {
  if (shown_ && !services_.PlacementIniFile.isEmpty())
    PlaceFromSettings(*this, objectName(), services_.PlacementIniFile, true);
  // The printer page saves its table as it goes; the views close with the window, which releases
  // the lock on record 1.
}

// Maps a record number to its view; a number other than 1 or 2 yields the view of record 3, so
// callers must stay within 1 to 3.
TVAccess& TFirm_MDIChild::FirmView(int record) const {
  return record == 1 ? *fir_ : record == 2 ? *firLw_ : *firTx_;
}

QString TFirm_MDIChild::Root() const {
  return services_.Controll ? services_.Controll->Environment().RootDir : QString();
}

void TFirm_MDIChild::BackToRoot() const {
  if (!Root().isEmpty()) QDir::setCurrent(Root());
}

// Creates the three views over the same table. A view is created even when opening fails, and the
// loop goes on, so the pointers can be dereferenced later; the result false then keeps reading,
// saving and calculating away from the table.
bool TFirm_MDIChild::OpenViews() {
  const std::pair<std::unique_ptr<TVAccess>*, const char*> views[] = {
      {&fir_, "FIR_Table"}, {&firLw_, "FIR_LW_Table"}, {&firTx_, "FIR_TX_Table"}};
  bool ok = services_.Controll != nullptr;
  for (const auto& [view, table] : views) {
    *view = std::make_unique<TVAccess>(std::string("FIR") + (view == &fir_     ? ""
                                                             : view == &firLw_ ? "_LW"
                                                                               : "_TX"));
    (*view)->SetTableName(table);
    if (services_.Controll && services_.Controll->OpenTable(kTableFirm, **view)) {
      (*view)->Clear();
    } else {
      ok = false;
    }
  }
  return ok;
}

// ---- Showing and reading

void TFirm_MDIChild::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!shown_) FormShow();
}

// The order matters: the euro state must be known before ReadRecords shows amounts, and the show
// rules and the euro display read fields of record 1. ApplyRights comes last so that its
// restrictions have the final word over what the earlier steps enabled.
void TFirm_MDIChild::FormShow() {
  if (!services_.PlacementIniFile.isEmpty() && !shown_)
    PlaceFromSettings(*this, objectName(), services_.PlacementIniFile, false);
  shown_ = true;
  timer_->stop();
  TakeOverEuro();
  ReadRecords(true);
  pages_->setCurrentIndex(Betriebsdaten);
  ApplyShowRules();
  ApplyEuroDisplay();
  ApplyRights();
}

// Record 1 comes first, so the lock state is settled before the other two are read. Without opened
// views nothing is read and the fields stay as built.
void TFirm_MDIChild::ReadRecords(bool force) {
  if (!opened_) return;
  for (int n = 1; n <= 3; ++n) ReadRecord(n, force);
}

// Unforced, a record is read again only if it was not the last one read or that read failed. After
// ReadRecords, ReadRecord(3, false) returns at once while ReadRecord(1, false) goes to the table.
// On failure the fields are not refreshed.
bool TFirm_MDIChild::ReadRecord(int n, bool force) {
  if (!force && n == lastRecord_ && lastStatus_ == 0) return true;
  TVAccess& view = FirmView(n);
  view.SetIndexNumber(0);
  view.SetFieldValue("FirNr", TFieldValue(int64_t(n)));
  lastStatus_ = view.GetEqual();
  lastRecord_ = n;
  if (lastStatus_ != 0) return false;
  if (n == 1) {
    // A no-wait lock: a second workstation sees the data but cannot save them.
    view.Unlock();
    // Reads the same record a second time, now with the lock. The read before it carried no lock,
    // so there are data to show even when this one is refused.
    ApplyLockState(view.GetEqual(kLockBias));
  }
  SendReadFields();
  if (n == 1) AfterRecord1();
  return true;
}

// Switches between the two states of the window: held elsewhere, with running caption and hint, or
// editable, with the plain caption. emplace starts the running text afresh if the record is found
// locked again.
void TFirm_MDIChild::ApplyLockState(int16_t lockStatus) {
  if (lockStatus == kHeldElsewhere) {
    running_.emplace(kRunningText, kCaptionWidth);
    setWindowTitle(running_->Text());
    timer_->start();
    masterdata::SendHint(this, kLockedHint);
    locked_ = true;
  } else {
    timer_->stop();
    running_.reset();
    setWindowTitle(kCaption);
    locked_ = false;
  }
  ApplyRights();
}

// sendEvent delivers synchronously, so the bound fields have been refreshed when ShowMoney puts
// the amounts in the entry currency on top. Fields of the three records are notified together,
// whichever record was read.
void TFirm_MDIChild::SendReadFields() {
  for (QWidget* w : bound_) {
    QEvent readFields(WM_READFIELDS);
    QCoreApplication::sendEvent(w, &readFields);
  }
  ShowMoney();
}

// Needs the fields filled first, because both rules look at the widgets and not at the record.
void TFirm_MDIChild::AfterRecord1() {
  SearchTreeRule();
  TimeUnitRule();
  dial_->setText(QString::fromStdString(fir_->FieldText("filler3")));
}

void TFirm_MDIChild::ApplyShowRules() {
  // Only the exact text "False" hides the size; an empty field leaves it visible. LongTextZoomRule
  // applies the same rule to the check box once the user changes it.
  const bool zoomOff = QString::fromStdString(fir_->FieldText("LTnoZoom")) == u"False";
  ltInitSize_->setVisible(!zoomOff);
  ltInitSizeLabel_->setVisible(!zoomOff);
  firmNo_->setEnabled(services_.OptionMF);
  mandant_->setEnabled(services_.OptionMM);
  const TFirmSettings settings = services_.Settings();
  mitCU_->setChecked(settings.mitCU);
  kupferinkl_->setChecked(settings.Kupferinkl);
  del1_->SetAsFloat(settings.DEL1);
  quickKalk_->setChecked(settings.QuickKalk);
  dragMassEdit_->setChecked(settings.DragShowMassEdit);
  CopperRule();
}

// Runs whenever the lock state changes and at the end of FormShow. For the read-only right it only
// takes away: the fields disabled further down are not enabled again by a later call.
void TFirm_MDIChild::ApplyRights() {
  const bool readOnly = services_.ReadOnlyRights && services_.ReadOnlyRights();
  const bool onPaths = pages_->currentIndex() == Laufwerke;
  save_->setEnabled(opened_ && !readOnly && !locked_);
  // An enabled grundeinstellung_ means path editing has already begun, so the edit button stays
  // off until the page is entered anew.
  bearbeiten_->setEnabled(!readOnly && !locked_ && onPaths && !grundeinstellung_->isEnabled());
  if (readOnly) grundeinstellung_->setEnabled(false);
  if (readOnly || locked_) restartHint_->hide();
  // The page "Drucker" keeps its table to itself while another workstation edits the firm.
  if (printerPage_) {
    pages_->setTabEnabled(Drucker, !locked_);
    printerPage_->setEnabled(!locked_);
  }
  if (!readOnly) return;
  const QColor info = QApplication::palette().color(QPalette::ToolTipBase);
  for (QLineEdit* edit : edits_) {
    edit->setEnabled(false);
    Colour(edit, info);
  }
  for (QWidget* date : dateEdits_) {
    date->setEnabled(false);
    // The cast is unchecked: dateEdits_ must hold nothing but TWKDateEdit, although its elements
    // are declared as QWidget.
    static_cast<TWKDateEdit*>(date)->SetColor(info);
  }
  kopfButton_->setEnabled(false);
  fussButton_->setEnabled(false);
  if (printerPage_) printerPage_->SetReadOnly(true);
  // Disables the sub-pages and not the tab widget, so a reader can still switch between the tabs.
  for (int i = 0; i < systemTabs_->count(); ++i) systemTabs_->widget(i)->setEnabled(false);
  systemLeft_->setEnabled(false);
}

void TFirm_MDIChild::PageChanged(int index) {
  switch (index) {
    case Laufwerke: {
      // Entering the page ends an earlier path edit: the paths are closed again and must be
      // released with the edit button, which itself needs the lock and the right to write.
      for (TWKStringEdit* path : paths_) path->setEnabled(false);
      grundeinstellung_->setEnabled(false);
      const bool readOnly = services_.ReadOnlyRights && services_.ReadOnlyRights();
      if (!locked_ && !readOnly) {
        bearbeiten_->setEnabled(true);
        restartHint_->hide();
      }
      break;
    }
    case Voreinstellung:
      // The wage fields are worked out anew on entry; this also writes the results into the view
      // of record 1, though not yet to the table.
      CalculateWage(WageMode::G);
      break;
    case Drucker:
      if (printerPage_ && !printerBuilt_) {
        printerBuilt_ = true;
        printerPage_->BuildOnce();
      }
      break;
    default:
      break;
  }
}

// ---- Euro and the amounts

void TFirm_MDIChild::TakeOverEuro() {
  // After a finished conversion euro_ stays false even if the Euro setting is on, because no
  // second currency is left to convert from. Must run before ShowMoney and CalculateWage, which
  // use euro_ and rate_.
  const TFirmSettings settings = services_.Settings();
  euroKonv_ = settings.EuroKonv;
  euro_ = settings.Euro && !settings.EuroKonv;
  rate_ = firm::EffectiveEuroRate(settings.EuroKurs);
}

void TFirm_MDIChild::ApplyEuroDisplay() {
  // A rate of 0 or 1 counts as none entered, and the default rate is shown in its place.
  const double stored = FieldNumber(*fir_, "EUROKURS");
  if (stored == 0 || stored == 1) rateField_->SetAsFloat(firm::kDefaultEuroRate);
  // What follows works in one direction: once the conversion is done the euro controls are hidden,
  // and no branch here brings them back.
  if (!euroKonv_) return;
  euroPicture_->hide();
  euroBox_->hide();
  euroBox_->setChecked(false);
  rateField_->hide();
  rateLabel_->setText(kConversionDone);
  for (QLabel* label : currencyLabels_) label->setText(QStringLiteral("EUR"));
  euroStartGroup_->hide();
  euro_ = false;
}

void TFirm_MDIChild::EuroClicked() {
  if (euroKonv_) return;
  euro_ = euroBox_->isChecked();
  // The fields follow the entry currency; the DM values of the record stay as they are.
  ShowMoney();
  CalculateWage(WageMode::G);
}

void TFirm_MDIChild::ShowMoney() {
  // These four amounts have fixed field names, while the operating costs below carry the field
  // name as their object name. Renaming such an edit would therefore break both showing and
  // storing it.
  const std::pair<TWKNumericEdit*, const char*> wage[] = {{mittellohn_, "Mittellohn"},
                                                          {aDirekt_, "NK_DM_Direkt"},
                                                          {aAllgem_, "NK_DM_Allgem"},
                                                          {bmLohn_, "BM_Lohn"}};
  for (const auto& [edit, field] : wage)
    edit->SetAsFloat(firm::ShownAmount(FieldNumber(*fir_, field), euro_, rate_));
  for (TWKNumericEdit* cost : operatingCosts_) {
    const std::string field = cost->objectName().toStdString();
    cost->SetAsFloat(firm::ShownAmount(FieldNumber(*fir_, field.c_str()), euro_, rate_));
  }
}

// The way back from ShowMoney: the typed amount is converted with the same euro_ and rate_ it was
// shown with, and only the view is changed. While the record is locked elsewhere the entry is not
// taken over.
void TFirm_MDIChild::StoreOperatingCost(TWKNumericEdit* edit) {
  if (locked_ || !opened_) return;
  const std::string field = edit->objectName().toStdString();
  fir_->SetFieldValue(field, TFieldValue(firm::RecordAmount(edit->AsFloat(), euro_, rate_)));
}

// Takes the inputs from the screen in the entry currency, then writes the results back twice:
// r.shown to the fields and the record amounts to the view. Percentages have no currency, so the
// shown values are stored unchanged.
void TFirm_MDIChild::CalculateWage(WageMode mode) {
  if (!opened_) return;
  const firm::TWageFields fields{mittellohn_->AsFloat(), pDirekt_->AsFloat(), aDirekt_->AsFloat(),
                                 pAllgem_->AsFloat(), aAllgem_->AsFloat()};
  const firm::TWageResult r = firm::CalculateWage(mode, fields, euro_, rate_);
  mittellohn_->SetAsFloat(r.shown.L);
  pDirekt_->SetAsFloat(r.shown.pD);
  aDirekt_->SetAsFloat(r.shown.aD);
  pAllgem_->SetAsFloat(r.shown.pA);
  aAllgem_->SetAsFloat(r.shown.aA);
  bmLohn_->SetAsFloat(r.B);
  fir_->SetFieldValue("NK_P_Direkt", TFieldValue(r.shown.pD));
  fir_->SetFieldValue("NK_P_Allgem", TFieldValue(r.shown.pA));
  fir_->SetFieldValue("Mittellohn", TFieldValue(r.recordL));
  fir_->SetFieldValue("NK_DM_Direkt", TFieldValue(r.recordAD));
  fir_->SetFieldValue("NK_DM_Allgem", TFieldValue(r.recordAA));
  fir_->SetFieldValue("BM_Lohn", TFieldValue(r.recordB));
}

bool TFirm_MDIChild::eventFilter(QObject* watched, QEvent* event) {
  // Each double click on "Umrechnungskurs:" opens or closes the rate for editing.
  if (watched == rateLabel_ && event->type() == QEvent::MouseButtonDblClick) {
    const bool readOnly = services_.ReadOnlyRights && services_.ReadOnlyRights();
    if (!euroKonv_ && !readOnly) rateField_->setEnabled(!rateField_->isEnabled());
    // Returning true ends the handling of the double click here, even when the rate may not be
    // opened.
    return true;
  }
  if (watched == rateField_ && event->type() == QEvent::FocusOut) {
    double typed = 0;
    // Text that is not a number leaves rate_ as it was. The event is passed on afterwards, so the
    // field still loses the focus normally.
    if (ParseGermanNumber(rateField_->text(), &typed)) rate_ = firm::EffectiveEuroRate(typed);
  }
  return QMainWindow::eventFilter(watched, event);
}

// ---- Field rules

void TFirm_MDIChild::SetFieldText(QLineEdit* edit, TVAccess& view, const char* field,
                                  const QString& text) {
  edit->setText(text);
  GuardFieldAccess(QLatin1String(field),
                   [&] { view.SetFieldValue(field, TFieldValue(text.toStdString())); });
}

// An empty or non-numeric entry counts as out of range too. The minimum goes into both the field
// and the view, so the rejected value cannot be saved.
void TFirm_MDIChild::StepLeft() {
  if (firm::StepInRange(int(step_->AsInteger())) && step_->HoldsNumber()) return;
  masterdata::Error(kCaption, kStepError);
  step_->SetAsInteger(firm::kMinStep);
  fir_->SetFieldValue("Zeilenabst", TFieldValue(int64_t(firm::kMinStep)));
  // The focus change is still under way while this runs, so the return waits for the event loop.
  // With step_ as context the call is dropped if the field is destroyed first.
  QTimer::singleShot(0, step_, [this] { step_->setFocus(); });
}

void TFirm_MDIChild::SplittingRule() {
  if (!firm::SplittingLacksAccounts(splitting_->isChecked(), int(ekto1_->AsInteger()),
                                    int(ekto2_->AsInteger())))
    return;
  masterdata::Warn(kCaption, kSplittingWarning);
  // Both tab levels must be switched before the focus is set, since a field on a hidden page
  // cannot take it. This only warns; the splitting stays checked.
  pages_->setCurrentIndex(Betriebsdaten);
  firmTabs_->setCurrentWidget(firmTabs_->findChild<QWidget*>(QStringLiteral("Erloeskonten")));
  ekto1_->setFocus();
}

void TFirm_MDIChild::SearchTreeRule() {
  for (QWidget* w : searchTreeParts_) w->setVisible(suchbaum_->isChecked());
  for (QWidget* w : trennungParts_) w->setVisible(trennung_->isChecked());
}

void TFirm_MDIChild::LongTextZoomRule(bool) {
  const bool set = ltNoZoom_->isChecked();
  ltInitSize_->setVisible(set);
  ltInitSizeLabel_->setVisible(set);
  // Unchecking returns the size to 8 in the field and in the view alike, so a hidden value is not
  // left behind for Save.
  if (!set) {
    ltInitSize_->SetValue(8);
    fir_->SetFieldValue("LTInitSize", TFieldValue(int64_t(8)));
  }
}

void TFirm_MDIChild::TimeUnitRule() {
  timeUnit_->setText(firm::TimeUnitText(timeSwitch_->Value()));
}

void TFirm_MDIChild::CopperRule() {
  const bool on = mitCU_->isChecked();
  kupferinkl_->setVisible(on);
  del1Label_->setVisible(on);
  del1_->setVisible(on);
}

// Unlike the line step, a wrong account number is not replaced: the text stays as typed and the
// focus comes back for correction.
void TFirm_MDIChild::AccountLeft(TWKNumericEdit* edit, int digits) {
  if (firm::AccountInRange(edit->text(), digits)) return;
  masterdata::Error(kCaption, kOutOfRange);
  QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
}

// ---- Payment texts

void TFirm_MDIChild::InsertPaymentParameter(const QString& caption) {
  // The target is remembered by the focus handler in the constructor, because using the parameter
  // button moves the focus away from the text. Without a remembered, enabled text nothing is
  // inserted.
  QLineEdit* text = lastPaymentText_;
  if (!text || !text->isEnabled()) return;
  const auto r = firm::InsertParameter(text->text(), text->cursorPosition(),
                                       firm::ParameterOfCaption(caption), text->maxLength());
  if (!r) {
    // The parameter does not fit: the text stays whole.
    QApplication::beep();
    return;
  }
  const std::string field = text->objectName().toStdString();
  SetFieldText(text, *firTx_, field.c_str(), r->text);
  text->setFocus();
  // Selecting comes after setFocus, as gaining the focus can change the selection.
  text->setSelection(r->selectionStart, r->selectionLength);
}

// ---- Paths

void TFirm_MDIChild::EditPaths() {
  // Opens the paths until the page is entered again. Enabling grundeinstellung_ also marks the
  // edit as running for ApplyRights.
  for (TWKStringEdit* path : paths_) path->setEnabled(true);
  grundeinstellung_->setEnabled(true);
  restartHint_->show();
  bearbeiten_->setEnabled(false);
  paths_[0]->setFocus();
}

void TFirm_MDIChild::DefaultPathsClicked() {
  const std::array<QString, 10> defaults =
      firm::DefaultPaths(services_.DataPath, Root(), services_.NewDataFormat);
  // paths_, kPathFields and the defaults share one order; the same index must mean the same path
  // in the three. The new paths reach the table with the next Save.
  for (size_t i = 0; i < paths_.size(); ++i)
    SetFieldText(paths_[i], *firLw_, firm::kPathFields[i], defaults[i]);
}

void TFirm_MDIChild::ChooseHeadFootForm(bool head) {
  const bool readOnly = services_.ReadOnlyRights && services_.ReadOnlyRights();
  if (readOnly) return;
  // The working folder is set before the dialog so that a relative notes path resolves from the
  // root, and again afterwards because a file dialog may change it.
  BackToRoot();
  const QString notes = QString::fromStdString(firLw_->FieldText("Pfad5")).trimmed();
  const QString chosen = services_.ChooseFile
                             ? services_.ChooseFile(this, notes, kFormFilter)
                             : QFileDialog::getOpenFileName(this, QString(), notes, kFormFilter);
  if (!chosen.isEmpty())
    SetFieldText(head ? kopfForm_ : fussForm_, *firLw_, head ? "KopfForm" : "FussForm", chosen);
  BackToRoot();
}

// ---- Fonts

void TFirm_MDIChild::ChooseFont(const QString& fontName) {
  // The font is stored at once, independent of Save, and a cancelled dialog or a failed SaveFont
  // leaves label and font as they were.
  if (!services_.Controll) return;
  const TUserFont stored = services_.Controll->LoadFont(fontName);
  const QFont offered = ToQFont(stored);
  std::optional<QFont> chosen;
  if (services_.ChooseFont) {
    chosen = services_.ChooseFont(this, offered);
  } else {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, offered, this);
    if (ok) chosen = font;
  }
  if (!chosen) return;
  const TUserFont font = FromQFont(*chosen, stored.Color);
  if (!services_.Controll->SaveFont(fontName, font)) return;
  // Names other than "_EIN" and "_BES" fall to label 2. Only the first two set fontChanged_, which
  // makes Save apply the fonts to the open widgets.
  const int index = fontName == u"_EIN" ? 0 : fontName == u"_BES" ? 1 : 2;
  fontLabels_[size_t(index)]->setText(FontText(font));
  fontLabels_[size_t(index)]->setFont(*chosen);
  if (index < 2) fontChanged_ = true;
}

// ---- Saving and closing

bool TFirm_MDIChild::Save() {
  // The state of save_ stands for the read-only right here, so a call that does not come from the
  // action obeys it as well.
  if (!opened_ || locked_ || !save_->isEnabled()) return false;
  const bool quick = quickKalk_->isChecked();
  const bool drag = dragMassEdit_->isChecked();
  // The two quick settings are handed over before the table is written and so take effect even if
  // an update fails.
  if (services_.StoreQuickSettings) services_.StoreQuickSettings(quick, drag);
  fir_->SetFieldValue("QuickKalk", TFieldValue(int64_t(quick ? 1 : 0)));
  fir_->SetFieldValue("DragShowMassEdit", TFieldValue(int64_t(drag ? 1 : 0)));
  // The field being edited writes its value as it loses the focus.
  if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
    focus->clearFocus();

  // Set after the edited field has written, so the view carries key 1 whatever was typed; the
  // locking read after the update searches with it.
  fir_->SetFieldValue("FirNr", TFieldValue(int64_t(1)));
  std::optional<int16_t> failed;
  // A failure does not stop the loop: if record 1 is refused, 2 and 3 are still written. The
  // message names the first failing status.
  for (int n = 1; n <= 3; ++n) {
    TVAccess& view = FirmView(n);
    // 80 (changed by another workstation meanwhile) is a failure like any other.
    const int16_t status = view.Update();
    if (status != 0 && !failed) failed = status;
    // Storing ends the lock on record 1; it is held until the window goes.
    if (n == 1 && status == 0) view.GetEqual(kLockBias);
  }
  if (fontChanged_) {
    services_.Controll->ApplyFormFonts(findChildren<QWidget*>());
    fontChanged_ = false;
  }
  if (!failed) {
    masterdata::SendHint(this, QStringLiteral("Daten wurden gespeichert."));
    masterdata::Inform(kCaption, kSaved);
  } else {
    masterdata::SendHint(this, QStringLiteral("Daten nicht gespeichert."));
    masterdata::Error(kCaption, kNotSaved + QString::number(*failed));
  }
  // The parameters must be read again before TakeOverEuro, which takes its values from the
  // settings. Unless the conversion is done, EuroClicked then sets euro_ from the check box, which
  // thus overrides the setting, and shows the amounts anew.
  if (services_.ReReadFirmParameters) services_.ReReadFirmParameters();
  TakeOverEuro();
  ApplyEuroDisplay();
  EuroClicked();
  SplittingRule();
  return !failed;
}

// The base class accepts the event, so closing neither asks about unsaved edits nor stores them.
void TFirm_MDIChild::closeEvent(QCloseEvent* event) {
  QMainWindow::closeEvent(event);
}
