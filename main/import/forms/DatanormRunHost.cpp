#include "import/forms/DatanormRunHost.h"

#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QThread>
#include <mutex>
#include <optional>
#include <utility>

#include "Controll.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "TableIds.h"
#include "import/core/datanorm/DatanormArticleHandler.h"
#include "import/core/datanorm/DatanormReference.h"
#include "import/core/datanorm/DatanormSets.h"

namespace {

struct TProgress {
  QString counter;  // empty: the label keeps its count
  int value = 0;
};

// A report handed over and not yet shown.
template <typename Value>
struct Latest {
  std::mutex mutex;
  std::optional<Value> value;  // set while a call to the window is queued
};

// A newer count replaces the waiting one; a reset of the bar alone keeps it.
void Merge(std::optional<TProgress>& waiting, TProgress next) {
  if (next.counter.isEmpty() && waiting) next.counter = waiting->counter;
  waiting = std::move(next);
}
void Merge(std::optional<QStringList>& waiting, QStringList next) {
  waiting = std::move(next);
}

// Shows value through apply on window's thread: at once when called there, else by one queued
// call that shows the newest value handed over until it runs.
template <typename Value, typename Apply>
void HandOver(const std::shared_ptr<Latest<Value>>& latest, QObject* window, Value value,
              Apply apply) {
  bool post = false;
  {
    std::lock_guard<std::mutex> lock(latest->mutex);
    post = !latest->value.has_value();
    Merge(latest->value, std::move(value));
  }
  auto show = [latest, apply] {
    std::optional<Value> shown;
    {
      std::lock_guard<std::mutex> lock(latest->mutex);
      shown.swap(latest->value);
    }
    if (shown) apply(*shown);
  };
  if (QThread::currentThread() == window->thread())
    show();
  else if (post)
    QMetaObject::invokeMethod(window, show, Qt::QueuedConnection);
}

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
                                   TChooseFile chooseFile,
                                   masterdata::TWKLMA_RWKServices partsEngine)
    : form_(form),
      controll_(controll),
      chooseFile_(std::move(chooseFile)),
      run_(std::make_unique<dnorm::TDatanormRun>(*this, controll.Messages())) {
  settings_.openedOn = Today();
  run_->Files = {
      form.View(kTableMaterial),     form.View(kTableSupplierPrice), form.View(kTableLongText),
      form.View(kTableLongTextRich), form.View(kTableDatanormText),  form.View(kTableWar),
      form.View(kTableRab),          form.View(kTableService),       form.View(kTableServiceParts),
      form.View(kTableSet),          form.View(kTableRef),           form.View(kTableStock)};
  run_->Groups = &form.Groups();
  run_->StuecklisteUmschluesseln = dnorm::ReferenceEndPass();
  run_->SetUebernahme = dnorm::SetPass(std::move(partsEngine));
  run_->RootFolder = form.RootFolder();
  // The worker reports faster than the window paints (with "Datenübernahme anzeigen" after every
  // record): queued one by one, its reports would pile up before the user's clicks, the cancel
  // among them. Only the newest waits for the window.
  TDatanorm_Form* window = &form;
  auto progress = std::make_shared<Latest<TProgress>>();
  QObject::connect(
      run_.get(), &dnorm::TDatanormRun::Progress, run_.get(),
      [progress, window](const QString& counter, int value) {
        HandOver(progress, window, TProgress{counter, value},
                 [window](const TProgress& p) { window->SetProgress(p.counter, p.value); });
      },
      Qt::DirectConnection);
  auto record = std::make_shared<Latest<QStringList>>();
  QObject::connect(
      run_.get(), &dnorm::TDatanormRun::RecordShown, run_.get(),
      [record, window](const QStringList& values) {
        HandOver(record, window, values,
                 [window](const QStringList& shown) { window->ShowRecord(shown); });
      },
      Qt::DirectConnection);
  // Group passes run on the main thread.
  QObject::connect(run_.get(), &dnorm::TDatanormRun::GroupProgress, &form,
                   [&form](QChar kind, int value) { form.SetGroupProgress(kind, value); });
}

TDatanormFormRun::~TDatanormFormRun() = default;

TDatanormRunHook TDatanormFormRun::Hook(std::shared_ptr<TDatanormFormRun> run) {
  TDatanormRunHook hook;
  hook.Start = [run] { run->Start(); };
  hook.MayClose = [run] { return run->MayClose(); };
  hook.Busy = [run] { return run->Busy(); };
  hook.Reader = [run] { return &run->Run().Reader(); };
  hook.ChooseFile = [run](const QString& title) { return run->ChooseFile(title); };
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
  o.CBMatLei = p.CBMatLei;
  o.CBSet = p.CBSet;
  o.CBHAinStk = p.CBHAinStk;
  o.CBArtLoesch = p.CBArtLoesch;
  o.CBArtAendern = p.CBArtAendern;
  // The parts lists follow only when the reference file was prepared for this run.
  o.CBStkAendern = p.CBStkAendern && form_.ReferenzAktiv();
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
  o.CBPRB = p.CBPRB;
  o.RGBerMerk = p.RGBerMerk == 0   ? dnorm::TDatanormRecompute::VkPreis
                : p.RGBerMerk == 2 ? dnorm::TDatanormRecompute::EkPreis
                                   : dnorm::TDatanormRecompute::Rabatt;
  o.CBMFestPr = p.CBMFestPr;
  o.CBPreisRueck = p.CBPreisRueck;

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
  run_->ServiceHandlerFactory = dnorm::ServiceHandlerFactory(settings_, controll_.Messages());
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
                                     TDatanormFormRun::TChooseFile chooseFile,
                                     masterdata::TWKLMA_RWKServices partsEngine) {
  return TDatanormFormRun::Hook(std::make_shared<TDatanormFormRun>(
      form, controll, std::move(chooseFile), std::move(partsEngine)));
}
