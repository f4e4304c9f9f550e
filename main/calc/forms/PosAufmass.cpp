/*
 * Runs the measurement of one position, as a modal window or, for dropped text, without showing
 * it. LoadPosition reads the position record and fills the head and the panel's totals; the panel
 * edits and recalculates the lines; StoreQuantities carries its totals back to the record and
 * reports the new quantity. Both buttons close through Finish, and readStatus_ blocks storing
 * until a position has been read. RunPositionMeasurement puts these steps in order for a caller
 * and owns the window for the length of the call.
 */
#include "calc/forms/PosAufmass.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "Controll.h"
#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "FormPosi.h"
#include "MessageService.h"
#include "VAccess.h"
#include "calc/core/AufmassTable.h"
#include "projectdata/core/FieldReads.h"

namespace {

const QString kCaption = QStringLiteral("Massenberechnung");

using projects::fields::Text;

// Units shown with three decimals: a blank (or none), "%", "C", "G", "K" or "T" first.
bool ThreeDecimals(const QString& unit) {
  // An empty unit is treated as a blank and so gets three decimals; "cbm" gets three by its C,
  // while "Stk" gets two.
  const QChar c = unit.isEmpty() ? QChar(u' ') : unit.at(0).toUpper();
  return QStringLiteral(" %CGKT").contains(c);
}

}  // namespace

TPosMassen::TPosMassen(TPosMassenServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("PosMassen"));
  setWindowTitle(kCaption);
  mas_ = std::make_unique<TVAccess>("MAS_Ber");
  mas_->SetTableName("MAS_Table");
  pos_ = std::make_unique<TVAccess>("POSMAS_Ber");
  pos_->SetTableName("POS_Table");
  // Without a Controll the views stay unopened; LoadPosition then finds pos_ inactive and shows
  // that no position is chosen.
  if (services_.Controll) {
    services_.Controll->OpenTable(kTableMeasurement, *mas_);
    services_.Controll->OpenTable(kTablePosition, *pos_);
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(BuildHead());
  auto* panel1 = new QWidget(this);
  panel1->setObjectName(QStringLiteral("Panel1"));
  panel1->setFixedHeight(4);
  layout->addWidget(panel1);
  // The panel's services are taken from the member, because the parameter was moved from in the
  // initialiser list.
  masEdit_ = new TWKMasEdit(services_.MasEdit, this);
  masEdit_->setObjectName(QStringLiteral("WKMasEdit1"));
  masEdit_->setFrameShape(QFrame::Box);
  masEdit_->SetTVAccessMAS(mas_.get());
  masEdit_->SetTVAccessPOS(pos_.get());
  masEdit_->SetItemIndex(0);
  layout->addWidget(masEdit_, 1);
  layout->addWidget(BuildToolbar());

  formPosition1_ = new TFormPosition(this);
  formPosition1_->setObjectName(QStringLiteral("FormPosition1"));
  formPosition1_->SetIniFileName(services_.SettingsIniFile);
  formPosition1_->SetBereich(QStringLiteral("PosMassen"));
  // The width is held; the height may grow from 345.
  setFixedWidth(650);
  setMinimumHeight(345);
  resize(650, 460);
}

TPosMassen::~TPosMassen() {
  mas_->Close();
  pos_->Close();
}

QWidget* TPosMassen::BuildHead() {
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel3"));
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  panel->setAutoFillBackground(true);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, QColor(255, 255, 236));
  panel->setPalette(palette);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(6, 4, 6, 4);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  // Static() finds a label by the object name given here, so a name changed in only one place
  // leaves LoadPosition without its label.
  auto label = [panel](const char* name, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new QLabel(panel);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(align);
    l->setFrameShape(QFrame::StyledPanel);
    l->setMinimumHeight(18);
    return l;
  };
  grid->addWidget(new QLabel(QStringLiteral("Los:"), panel), 0, 0);
  grid->addWidget(label("StaticLosNr"), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Titel:"), panel), 0, 2);
  grid->addWidget(label("StaticTitelNr"), 0, 3);
  grid->addWidget(label("StaticPosNr"), 0, 4);
  grid->addWidget(label("StaticTRechNr", Qt::AlignRight | Qt::AlignVCenter), 0, 5, 1, 2);
  QLabel* bez1 = label("StaticPosBez1");
  QFont bold = bez1->font();
  bold.setBold(true);
  bez1->setFont(bold);
  grid->addWidget(bez1, 1, 0, 1, 5);
  grid->addWidget(label("StaticPosEinheit"), 1, 5);
  grid->addWidget(label("StaticPosMenge", Qt::AlignRight | Qt::AlignVCenter), 1, 6);
  grid->addWidget(label("StaticPosBez2"), 2, 0, 1, 5);
  grid->setColumnMinimumWidth(1, 40);
  grid->setColumnMinimumWidth(3, 90);
  grid->setColumnMinimumWidth(4, 90);
  grid->setColumnMinimumWidth(5, 60);
  grid->setColumnMinimumWidth(6, 110);
  grid->setColumnStretch(4, 1);
  return panel;
}

QWidget* TPosMassen::BuildToolbar() {
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("ToolBarPanel"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(4, 3, 4, 3);
  row->addStretch(1);
  sbSpeichern_ = new QToolButton(bar);
  sbSpeichern_->setObjectName(QStringLiteral("SBSpeichern"));
  sbSpeichern_->setText(QStringLiteral("&Speichern"));
  bEsc_ = new QToolButton(bar);
  bEsc_->setObjectName(QStringLiteral("TButtonESC"));
  bEsc_->setText(QStringLiteral("Be&enden"));
  for (QToolButton* b : {sbSpeichern_, bEsc_}) {
    b->setMinimumWidth(90);
    row->addWidget(b);
  }
  connect(sbSpeichern_, &QToolButton::clicked, this, [this] { SBSpeichernClick(); });
  connect(bEsc_, &QToolButton::clicked, this, [this] { TButtonESCClick(); });
  return bar;
}

QLabel* TPosMassen::Static(const char* name) const {
  return findChild<QLabel*>(QString::fromLatin1(name));
}

void TPosMassen::LoadPosition(uint32_t recordPos, uint32_t firstPos, const QString& projectNo,
                              int index) {
  firstPos_ = firstPos;
  projectNo_ = projectNo;
  index_ = index;
  // An index outside 1 to kQuantityIndexes is worked on as 1, so index 0 shows and reports the
  // first quantity. index_ keeps the caller's value for the panel and for storing.
  calcIndex_ = index >= 1 && index <= calc::kQuantityIndexes ? index : 1;
  TVAccess& pos = *pos_;
  pos.Clear();
  pos.SetPosition(recordPos);
  // A status other than 0 ends the loading and makes StoreQuantities refuse, so a record that was
  // not read is not written either.
  readStatus_ = pos.Active() ? pos.GetDirect() : int16_t(3);
  if (readStatus_ != 0) {
    Static("StaticPosBez1")->setText(QStringLiteral("Keine Position ausgewählt!"));
    return;
  }
  if (Text(pos, "KZ") != QLatin1String("P")) {
    // Not a position: nothing may be written to it.
    readStatus_ = -1;
    CurrentMessageService().Show(MessageKind::Information, kCaption,
                                 QStringLiteral("Massenberechnung nur bei Positionen möglich!"));
    return;
  }
  Static("StaticLosNr")->setText(Text(pos, "LOSNR"));
  Static("StaticTitelNr")->setText(Text(pos, "TITELNR"));
  Static("StaticPosNr")->setText(Text(pos, "POSNR"));
  // Indexes 0 and 1 show the offer. From 2 on the partial quantity is one less than the index, so
  // index 3 shows "Teilmenge 2".
  Static("StaticTRechNr")
      ->setText(index > 1 ? QStringLiteral("Teilmenge ") + QString::number(index - 1)
                          : QStringLiteral("     Angebot"));
  const QString unit = Text(pos, "EM");
  quantity_ = controll::FormattedNumberOf(pos, calc::QuantityField(calcIndex_), "0.000");
  Static("StaticPosEinheit")->setText(unit);
  Static("StaticPosMenge")
      ->setText(QLocale().toString(quantity_, 'f', ThreeDecimals(unit) ? 3 : 2));
  Static("StaticPosBez1")->setText(Text(pos, "POSBEZ1"));
  Static("StaticPosBez2")->setText(Text(pos, "POSBEZ2"));
  masEdit_->SetPosition(unit, index);
  // The totals start from the record's quantities. StoreQuantities passes on the whole array, so
  // an index the panel leaves alone is handed back with the value read here.
  calc::MeasurementLines::TotalsArray& totals = masEdit_->Totals();
  for (int k = 1; k <= calc::kQuantityIndexes; ++k)
    totals[size_t(k)] = controll::NumberOf(pos, calc::QuantityField(k));
}

bool TPosMassen::StoreQuantities() {
  if (readStatus_ != 0) return false;
  const int16_t status =
      calc::StorePositionQuantities(*pos_, masEdit_->Totals(), index_, readStatus_);
  if (status != 0) {
    CurrentMessageService().Show(MessageKind::Error, kCaption,
                                 QStringLiteral("Änderungen konnten nicht gespeichert werden "
                                                "(Status %1).")
                                     .arg(status));
    return false;
  }
  if (OnPositionChange) {
    // Rounding concerns only the number told to the caller; the totals array stays as calculated.
    // The unit comes from the label that LoadPosition filled.
    const double quantity = TControllKeys::RoundQuantity(masEdit_->Totals()[size_t(calcIndex_)],
                                                         Static("StaticPosEinheit")->text());
    OnPositionChange(*this, QStringLiteral("MAS"), nullptr, quantity);
  }
  return true;
}

// The two steps can fail separately. Lines are recalculated only when they count as modified, then
// the quantities are written. After a failure of the second step alone, the pending flag keeps
// Changed() true, so the next try still reaches StoreQuantities.
bool TPosMassen::Save() {
  if (masEdit_->Modified() && !masEdit_->Recalculate()) return false;
  // Stored lines whose quantities could not be written are written at the next try.
  quantitiesPending_ = true;
  if (!StoreQuantities()) return false;
  quantitiesPending_ = false;
  return true;
}

bool TPosMassen::Changed() const {
  return masEdit_->Modified() || quantitiesPending_;
}

void TPosMassen::SBSpeichernClick() {
  // Changes that could not be stored keep the window open, so nothing typed is lost.
  if (Changed() && !Save()) return;
  Finish();
}

void TPosMassen::TButtonESCClick() {
  // Unchanged data closes without a question. "No" drops the changes and closes; "Yes" closes only
  // after Save succeeded, otherwise the window stays open.
  if (Changed() &&
      CurrentMessageService().Ask(MessageKind::Question, kCaption,
                                  QStringLiteral("Datenänderung speichern?"), MessageButtons::YesNo,
                                  MessageAnswer::Yes) == MessageAnswer::Yes &&
      !Save())
    return;
  Finish();
}

void TPosMassen::Finish() {
  if (!services_.SettingsIniFile.isEmpty()) formPosition1_->SavePosition();
  // Marks the real close, so that a closeEvent or reject() arriving meanwhile does not ask again.
  // The dialog's result is Rejected even after saving, so a caller learns of a new quantity
  // through OnPositionChange and not from exec().
  closing_ = true;
  QDialog::reject();
  closing_ = false;
}

void TPosMassen::reject() {
  // Escape asks as "Be&enden" does.
  if (closing_)
    QDialog::reject();
  else
    TButtonESCClick();
}

void TPosMassen::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show comes from the window system, for example when a minimised window is
  // restored. Loading the lines again at that point would replace what the user has typed.
  if (event->spontaneous()) return;
  if (!services_.SettingsIniFile.isEmpty()) formPosition1_->RestorePosition();
  if (loadOnShow_) {
    masEdit_->LoadLines();
    masEdit_->setFocus();
  }
}

void TPosMassen::closeEvent(QCloseEvent* event) {
  // The window's close box asks as "Be&enden" does; the buttons close without it.
  event->ignore();
  if (!closing_) TButtonESCClick();
}

void RunPositionMeasurement(TPosMassenServices services, QWidget* owner,
                            const calc::TPositionMeasurementInput& input,
                            const std::function<void(TPosMassen& window)>& run) {
  const auto show = [&run](TPosMassen& window) {
    if (run)
      run(window);
    else
      window.exec();
  };
  auto window = std::make_unique<TPosMassen>(std::move(services), owner);
  TPosMassen* measurement = window.get();
  window->LoadPosition(input.position, input.firstPosition, input.projectNo, input.index);
  // input is held by reference, which suffices because the window is destroyed before this call
  // returns.
  const auto changed = [&input](TPosMassen&, const QString& kind, TVAccess* table,
                                double quantity) {
    if (input.PositionChanged) input.PositionChanged(kind, table, quantity);
  };
  // With nothing dropped, the window loads its lines itself in showEvent.
  if (!input.dropped) {
    window->OnPositionChange = changed;
    show(*window);
    return;
  }
  const calc::TPositionMeasurementInput::TDropped& dropped = *input.dropped;
  TWKMasEdit* lines = window->WKMasEdit1();
  if (!dropped.showWindow) {
    // The first error is asked about; the correction in the window reports nothing more. The
    // handler stays set while the panel calls it, so it is switched off by a flag.
    auto reported = std::make_shared<bool>(false);
    // With no window on screen, a parse error is passed to CorrectError. If that returns true, the
    // window opens modally from inside the panel's call, and the panel continues only after the
    // user has closed it.
    lines->OnParseError = [&input, &show, measurement, reported](int code) {
      if (*reported) return;
      *reported = true;
      if (input.CorrectError && input.CorrectError(code)) show(*measurement);
    };
  }
  // If the window is to be shown and the text replaces the old lines, the stored lines are not
  // loaded here.
  if (!dropped.showWindow || dropped.append) lines->LoadLines();
  window->OnPositionChange = changed;
  // Otherwise showEvent would load the stored lines over the dropped text.
  window->SetLoadOnShow(false);
  // Trimming removes trailing line breaks: "3*4" appended to "1*2" with two breaks behind it gives
  // two lines with no blank one between them.
  const QString before = lines->MemoMas()->toPlainText().trimmed();
  lines->MemoMas()->setPlainText(dropped.append && !before.isEmpty() ? before + u'\n' + dropped.text
                                                                     : dropped.text);
  // Makes the text count as unsaved. Save recalculates only modified lines, and Changed() lets
  // closing ask about them.
  lines->SetModified(true);
  // Lines that could not be stored have shown why; their quantities are not written then.
  if (lines->Recalculate()) window->StoreQuantities();
  // Shown whether or not storing succeeded, so that the text can still be corrected in the window.
  if (dropped.showWindow) show(*window);
}
