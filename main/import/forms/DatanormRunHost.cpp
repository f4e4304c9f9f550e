#include "import/forms/DatanormRunHost.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <utility>

#include "Controll.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "TableIds.h"
#include "import/core/datanorm/DatanormArticleHandler.h"

namespace {

QString Today() {
  return QDate::currentDate().toString(QStringLiteral("dd.MM.yy"));
}

dnorm::SearchWord SearchWordOf(const dnorm::TDatanormPresets& p) {
  if (p.RBKT) return dnorm::SearchWord::ShortText;
  if (p.RBMc) return dnorm::SearchWord::Matchcode;
  if (p.RBAltern) return dnorm::SearchWord::AlternativeNumber;
  return dnorm::SearchWord::ArticleNumber;
}

}  // namespace

TDatanormFormRun::TDatanormFormRun(TDatanorm_Form& form, TForm_Controll& controll,
                                   TChooseFile chooseFile)
    : form_(form),
      controll_(controll),
      chooseFile_(std::move(chooseFile)),
      run_(std::make_unique<dnorm::TDatanormRun>(*this, controll.Messages())) {
  settings_.openedOn = Today();
  run_->Files = {form.View(kTableMaterial),     form.View(kTableSupplierPrice),
                 form.View(kTableLongText),     form.View(kTableLongTextRich),
                 form.View(kTableDatanormText), form.View(kTableWar),
                 form.View(kTableRab)};
  run_->Groups = &form.Groups();
  run_->RootFolder = form.RootFolder();
  // The worker reports from its thread: the window takes it on the main thread.
  QObject::connect(
      run_.get(), &dnorm::TDatanormRun::Progress, &form,
      [&form](const QString& counter, int value) { form.SetProgress(counter, value); },
      Qt::QueuedConnection);
  QObject::connect(
      run_.get(), &dnorm::TDatanormRun::GroupProgress, &form,
      [&form](QChar kind, int value) { form.SetGroupProgress(kind, value); }, Qt::QueuedConnection);
  QObject::connect(
      run_.get(), &dnorm::TDatanormRun::RecordShown, &form,
      [&form](const QStringList& values) { form.ShowRecord(values); }, Qt::QueuedConnection);
}

TDatanormFormRun::~TDatanormFormRun() = default;

TDatanormRunHook TDatanormFormRun::Hook(std::shared_ptr<TDatanormFormRun> run) {
  TDatanormRunHook hook;
  hook.Start = [run] { run->Start(); };
  hook.MayClose = [run] { return run->MayClose(); };
  hook.Busy = [run] { return run->Busy(); };
  return hook;
}

void TDatanormFormRun::Start() {
  // A working pass keeps what it started with; the run refuses the second start itself.
  if (!run_->InArbeit()) {
    TGetFir_Para firm(controll_);
    settings_.firm = dnorm::ReadMaterialFirm(firm, controll_.Firm().Settings);
    TakePresets();
  }
  run_->SBUebernahmeClick();
}

void TDatanormFormRun::TakePresets() {
  const dnorm::TDatanormPresets p = form_.Presets();
  dnorm::TDatanormRunOptions& o = run_->Options;
  o.CBArtLoesch = p.CBArtLoesch;
  o.CBArtAendern = p.CBArtAendern;
  o.CB_nurLT = p.CB_nurLT;
  o.CBLT = p.CBLT;
  o.CBDim = p.CBDim;
  o.CBLangMisch = p.CBLangMisch;
  o.CBZeit = p.CBZeit;
  o.cb_Nr_doppelt = p.cb_Nr_doppelt;
  o.CBMatAnz = p.CBMatAnz;
  o.CBLiefKZ = p.CBLiefKZ;
  o.CBDosWin = p.CBDosWin;
  o.CBDiskKennung = p.CBDiskKennung;
  o.CBDataRead = p.CBDataRead;

  const dnorm::TDatanormSupplier& supplier = form_.Supplier();
  run_->LieferantGewaehlt = supplier.gewaehlt;
  run_->LiefNr = supplier.gewaehlt ? supplier.liefNr : QString();
  run_->LiefKennzeichen = supplier.gewaehlt ? supplier.kennzeichen : QString();

  // The run puts in its own supplier, long-text and display options when the worker makes the
  // handler.
  settings_.LiefAnrede = supplier.anrede;
  settings_.LiefBezeichn = supplier.bezeichn;
  settings_.CBRab = p.CBRab;
  settings_.CBWar = p.CBWar;
  settings_.cbxAddToLIP = p.cbxAddToLIP;
  settings_.CBPreisRueck = p.CBPreisRueck;
  settings_.CBReiss = p.CBReiss;
  settings_.CB_AA = p.CB_AA;
  settings_.CBMatchcode = p.CBMatchcode;
  settings_.searchWord = SearchWordOf(p);
  settings_.today = Today();
  run_->HandlerFactory = dnorm::MaterialHandlerFactory(settings_, controll_, controll_.Messages());
}

bool TDatanormFormRun::Ask(MessageKind kind, const QString& text) {
  return controll_.Messages().Ask(kind, TDatanorm_Form::kCaption, text, MessageButtons::YesNo,
                                  MessageAnswer::Yes) == MessageAnswer::Yes;
}

void TDatanormFormRun::Show(MessageKind kind, const QString& text) {
  controll_.Messages().Show(kind, TDatanorm_Form::kCaption, text);
}

bool TDatanormFormRun::ChooseSupplier() {
  const bool chosen = form_.Lese_Kreditor();
  // The choice may have set the supplier's marker option.
  TakePresets();
  return chosen;
}

QString TDatanormFormRun::ChooseFile(const QString& title) {
  const QString root = form_.RootFolder();
  if (chooseFile_) return chooseFile_(&form_, title, root);
  return QFileDialog::getOpenFileName(&form_, title, root);
}

void TDatanormFormRun::ShowGroupPage(QChar kind) {
  groupKind_ = kind;
  form_.ShowGroupPage(kind);
  // What was typed on the page is stored before the pass reads into the same file.
  form_.SBBearbeitenClick();
}

void TDatanormFormRun::GroupPassEnded() {
  form_.GroupPassEnded();
  // Rows loaded before the pass would store their old values over the ones just read.
  if (groupKind_ == u'R')
    form_.DiscountModel()->Load();
  else if (groupKind_ == u'W')
    form_.ProductModel()->Load();
  groupKind_ = QChar();
}

void TDatanormFormRun::RestoreFolder() {
  const QString root = form_.RootFolder();
  if (!root.isEmpty()) QDir::setCurrent(root);
}

TDatanormRunHook MakeDatanormRunHook(TDatanorm_Form& form, TForm_Controll& controll,
                                     TDatanormFormRun::TChooseFile chooseFile) {
  return TDatanormFormRun::Hook(
      std::make_shared<TDatanormFormRun>(form, controll, std::move(chooseFile)));
}
