/*
 * Takes a Datanorm file over into the tables. On the main thread UebernahmeRUN gets supplier and
 * file, sends .RAB and .WRG files through Uebernahme_WRSatz, and for other files reads the first
 * line before it starts the worker. There Execute opens views of its own and Job::Loop reads
 * record by record, lets Satz_Verteilen pass them to the article handler and writes the open
 * article once another one begins. Questions and notices of the worker reach the main thread
 * through OnMain and Notice. Terminating closes the run, and EndPasses does the work on parts
 * lists and sets that has to follow it.
 */
#include "import/core/datanorm/DatanormRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <array>
#include <string>

#include "BTRVDatabase.h"
#include "RunViewSpec.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "import/core/ImportRunSupport.h"
#include "import/core/datanorm/DatanormGroups.h"
#include "import/core/datanorm/DatanormSets.h"
#include "import/core/datanorm/DatanormTexts.h"

namespace dnorm {

namespace {

// Btrieve's "key not found"; for the duplicate check this is the good answer, a number that MAT
// does not have yet.
constexpr int16_t kNotFound = 4;
constexpr int kShowEvery = 250;    // records between two counter updates
constexpr int kDisplayEvery = 50;  // records between two displays of the waiting article
constexpr int kKurzZeile = 56;     // a check-mode notice line

const QString kNichtUebernommen = QStringLiteral("Nicht übernommen (%1): %2");

bool EndsWithNoCase(const QString& fileName, const QString& suffix) {
  return fileName.endsWith(suffix, Qt::CaseInsensitive);
}

DatanormTextRecord TextRecordOf(const TReadDatanormLine& reader) {
  DatanormTextRecord record;
  record.kind = char(reader.Satzart.toLatin1());
  // For kinds other than T and E only the kind is filled in, which lets the text readers see that
  // another kind of record has come.
  const TDatanormText* text = reader.Satzart == u'T'   ? &reader.Satz.T
                              : reader.Satzart == u'E' ? &reader.Satz.E
                                                       : nullptr;
  if (text) {
    record.textNr = text->TextNr;
    record.zeilenNr = text->ZeilenNr;
    record.zeile1 = text->Zeile1;
    record.zeile2 = text->Zeile2;
  }
  return record;
}

// The article number of a record of the kinds that belong to an article; null for the others.
const QString* ArticleOf(const TReadDatanormLine& reader) {
  // P and J records carry article numbers too but give null: a P record can name three articles
  // and a J record belongs to a set, so neither continues the article that is open.
  switch (reader.Satzart.unicode()) {
    case u'A':
      return &reader.Satz.A.ArtikelNr;
    case u'B':
      return &reader.Satz.B.ArtikelNr;
    case u'C':
      return &reader.Satz.C.ArtikelNr;
    case u'D':
      return &reader.Satz.D.ArtikelNr;
    case u'Z':
      return &reader.Satz.Z.ArtikelNr;
    default:
      return nullptr;
  }
}

}  // namespace

// How each view is to be opened again, noted on the main thread and used by the worker.
// UebernahmeRUN fills it by position, so the order here and there must stay the same.
struct TDatanormRun::ViewSpecs {
  TRunViewSpec mat, lip, ltx, lxn, dtx, war, rab, lei, lma, set, ref, lag;
};

void TDatanormRunContext::Refused(const QString& table, const QString& articleNo, int16_t status) {
  Notice(importcore::RefusedNotice(QStringLiteral("Artikel"), table, articleNo, status));
}

// This version changes nothing and names the article in the notices.
void TDatanormArticleHandler::NummerAendern(TDatanormRunContext& run) {
  run.Notice(kNichtUebernommen.arg(QStringLiteral("Nummernänderung"), run.Reader.Satz.A.ArtikelNr));
}

void TDatanormArticleHandler::PSatz(TDatanormRunContext& run) {
  QStringList numbers;
  // Unused places of the record have an empty number and are left out: "100", "" and "300" are
  // named as "100, 300".
  for (const TDatanormPreis& p : run.Reader.Satz.P.Artikel)
    if (!p.ArtikelNr.isEmpty()) numbers << p.ArtikelNr;
  run.Notice(
      kNichtUebernommen.arg(QStringLiteral("Preisänderung"), numbers.join(QStringLiteral(", "))));
}

// The article loop on the worker, with its views, its transaction and the handler.
class TDatanormRun::Job final : public TDatanormRunContext {
 public:
  Job(TDatanormRun& run, const TDatanormRunFiles& views, DatanormTexts& texts,
      TBTRVDatabase& client)
      : TDatanormRunContext(run.reader_, state_, run.Options, views, texts, run.LiefNr,
                            run.LiefKennzeichen, run.valdrungruppen_),
        run_(run),
        // Once a transaction ends, others may write: what the texts read is read again. A
        // transaction the engine did not begin leaves the texts their own.
        batch_(
            client, [this](const QString& text) { Notice(text); },
            [this](bool running) { Texts.SetCallerTransaction(running); }) {}
  ~Job() override { Commit(); }

  // True means the end, as with ReadLine. EingabeEnde is what later permits the write of the last
  // article, and clearing SatzGelesen keeps the loop from taking the last record a second time.
  bool ReadNext(QChar kind) override {
    if (!Reader.ReadLine(kind)) return false;
    State.EingabeEnde = true;
    Reader.SatzGelesen = false;
    return true;
  }
  void Notice(const QString& text) override { run_.Notice(text); }

  // ThreadComp1Execute.
  void Loop();
  // Ends the running transaction (before a question, a pause and at the end).
  void Commit() { batch_.Commit(); }
  void Begin() { batch_.Begin(); }

  // Set after construction, because the factory is given the finished job.
  std::unique_ptr<TDatanormArticleHandler> handler;

 private:
  bool Stopped();
  bool SameArticle() const;
  void Write();
  void Satz_Verteilen();
  void Nummer_Pruefen();
  void Texts_Ergebnis(const TextStoreResult& result, TextTarget target, const QString& key);
  void Texts_Lesen(bool shared);

  TDatanormRun& run_;
  TDatanormRunState state_;
  importcore::TRunBatch batch_;
  QString skipped_;  // the article its A record's handler did not take
  // Starts at -1 so that a counter of 0 already counts as not yet shown.
  int shown_ = -1;   // the counter shown last
  int value_ = 1;    // the progress value, 0 to 100 and round again
};

bool TDatanormRun::Job::Stopped() {
  // A pause is asked for: what is written is committed before the worker waits.
  if (run_.worker_.State() == TThreadState::tsSuspend) {
    Commit();
    // Asked between commit and begin, so that the wait holds no transaction. Begin follows even
    // when the answer is to end; the Commit at the end of Loop closes that transaction again.
    const bool terminated = run_.worker_.Terminated();
    Begin();
    return terminated;
  }
  return run_.worker_.Terminated();
}

bool TDatanormRun::Job::SameArticle() const {
  const QString* number = ArticleOf(Reader);
  // Records without an article of their own are never the same article, so a T or J record also
  // causes the open article to be written.
  return number && number->trimmed() == handler->BufferArticle().trimmed();
}

void TDatanormRun::Job::Write() {
  // Fetched before Speichern, so that the notice names the right article whatever the handler does
  // with its buffer.
  const QString article = handler->BufferArticle();
  const int16_t status = handler->Speichern(*this);
  // Cleared after a refused write as well; otherwise the loop would try the same article again at
  // the next record.
  State.SatzOffen = false;
  State.NeuAusAenderung = false;
  if (status != 0)
    Refused(Options.CBMatLei ? QStringLiteral("LEI") : QStringLiteral("MAT"), article, status);
}

void TDatanormRun::Job::Loop() {
  run_.abbruch_ = false;
  // UebernahmeRUN has already read the first line. If it was a record it is still waiting and is
  // handled first; a V line is dropped here.
  Reader.SatzGelesen = Reader.SatzGelesen && Reader.Satzart != u'V';
  State = TDatanormRunState{};
  run_.inArbeit_ = true;
  Begin();
  while (!run_.abbruch_ && !Stopped()) {
    // Reads only when nothing is waiting: a handler or text reader that read ahead may have left
    // the first record it could not use.
    if (!Reader.SatzGelesen && ReadNext(QChar())) break;
    if (Options.cb_Nr_doppelt) {
      Nummer_Pruefen();
      // Check mode counts the records examined. In a takeover this loop leaves the counter alone.
      ++State.Zaehler;
    } else {
      // The write has to come before the new record is distributed, since that may fill the
      // handler's buffer anew. With A 100, B 100, A 200 the B record goes to the open article, and
      // the second A first writes 100. NeuAusAenderung forces the write even when the number is
      // the same.
      if ((State.SatzOffen && !SameArticle()) || State.NeuAusAenderung) {
        if (Options.CBMatAnz && State.Zaehler % kDisplayEvery == 0)
          emit run_.RecordShown(handler->Anzeigen());
        Write();
      }
      Satz_Verteilen();
    }
    // The counter can stand at 250 for several records; comparing it with shown_ sends that value
    // once. With CBMatAnz on, each record is shown.
    if (Options.CBMatAnz || (State.Zaehler % kShowEvery == 0 && State.Zaehler != shown_) ||
        run_.abbruch_) {
      shown_ = State.Zaehler;
      value_ = value_ >= 100 ? 0 : value_ + 1;
      emit run_.Progress(QString::number(State.Zaehler), value_);
    }
    batch_.Step();
  }
  // The end step's write: the last article of the input, never after a cancel.
  if (State.EingabeEnde && !run_.abgebrochen_ && State.SatzOffen && !Options.cb_Nr_doppelt) Write();
  Commit();
  // The counter ends on what was written, not on the last multiple it was shown at.
  if (!run_.abgebrochen_ && State.Zaehler != shown_)
    emit run_.Progress(QString::number(State.Zaehler), value_);
  // Handed to the run because the job is gone by the time Terminating decides on the end passes.
  run_.stuecklistenAenderung_ = State.StuecklistenAenderung;
}

void TDatanormRun::Job::Nummer_Pruefen() {
  Reader.SatzGelesen = false;
  // Only new articles are checked: a number marked as changed or deleted is expected to exist.
  if (Reader.Satzart != u'A' || Reader.Satz.A.VerarbKz != u"N") return;
  const TDatanormA& a = Reader.Satz.A;
  TVAccess& mat = *Views.mat;
  mat.SetIndexNumber(0);
  mat.Clear();
  mat.SetFieldValue("M_Konto", a.ArtikelNr.toStdString());
  const int16_t status = mat.GetEqual();
  if (status == 0) {
    // The number exists already, so the article goes on the list, cut to 56 characters together
    // with its short text.
    Notice((a.ArtikelNr + u' ' + a.Kurztext1).left(kKurzZeile));
  } else if (status != kNotFound) {
    Notice(QStringLiteral("Artikel %1 (MAT) konnte nicht gelesen werden (Status %2).")
               .arg(a.ArtikelNr, QString::number(status)));
  }
}

void TDatanormRun::Job::Texts_Ergebnis(const TextStoreResult& result, TextTarget target,
                                       const QString& key) {
  if (!result.Ok()) Notice(result.Notice(target, key));
}

void TDatanormRun::Job::Texts_Lesen(bool shared) {
  // This refers to the reader's own buffer, which reading on overwrites. The first record, the
  // flag and the key are therefore all taken before the text is read.
  const TDatanormText& text = shared ? Reader.Satz.T : Reader.Satz.E;
  const DatanormTextRecord first = TextRecordOf(Reader);
  // Supplies the following records one at a time. It leaves SatzGelesen set, so the record that
  // ends the text is still waiting when control returns to Loop.
  const NextTextRecord next = [this](DatanormTextRecord& record) {
    if (ReadNext(QChar())) return false;
    record = TextRecordOf(Reader);
    return true;
  };
  const bool onlyNew = text.VerarbKz == u"N";
  const QString key = shared ? Texts.SharedTextKey(text.TextNr) : Texts.FurtherTextKey(text.TextNr);
  const TextReadResult result = shared ? Texts.ReadSharedText(u'M', onlyNew, first, next)
                                       : Texts.ReadFurtherText(u'M', onlyNew, first, next);
  if (!result.kept) Texts_Ergebnis(result.stored, TextTarget::Dtx, key);
}

void TDatanormRun::Job::Satz_Verteilen() {
  TReadDatanormLine& r = Reader;
  TDatanormArticleHandler& h = *handler;
  // Consumed before its handler: a handler that reads on leaves the next record waiting.
  r.SatzGelesen = false;
  const QChar kind = r.Satzart;
  // After an A record that was not taken, the B, C, D and Z records of that number are dropped as
  // well. If 100 was refused, a D record for 100 ends here while one for 200 goes on. The next A
  // record lifts this.
  if (const QString* number = ArticleOf(r);
      number && kind != u'A' && !skipped_.isEmpty() && number->trimmed() == skipped_)
    return;
  switch (kind.unicode()) {
    case u'A': {
      const TDatanormA& a = r.Satz.A;
      skipped_.clear();
      bool taken = true;
      if (a.VerarbKz == u"N") {
        Texts.ClearLastDeletedKey();
        if (Options.CB_nurLT) {
          // The handler deletes the old long text itself, once the product-group filter has
          // taken the article: a skipped article keeps its text.
          taken = h.NurLangtext(*this);
        } else {
          taken = h.Neuanlage(*this);
        }
      } else if (a.VerarbKz == u"A") {
        taken = h.Aendern(*this);
      } else if (a.VerarbKz == u"L") {
        // Loeschen and NummerAendern give no answer, so taken stays true and the records that
        // follow are not held back.
        if (Options.CBArtLoesch) h.Loeschen(*this);
      } else if (a.VerarbKz == u"X") {
        if (Options.CBArtAendern) h.NummerAendern(*this);
      }
      if (!taken) skipped_ = a.ArtikelNr.trimmed();
      break;
    }
    case u'B':
      // When only long texts are wanted, the additions to the article are of no use.
      if (Options.CB_nurLT) break;
      if (r.Satz.B.VerarbKz == u"N") {
        h.BSatzNeu(*this);
      } else if (r.Satz.B.VerarbKz == u"A") {
        h.BSatzAendern(*this);
      }
      break;
    case u'C':
      if (r.Satz.C.VerarbKz != u"N" || !Options.CBZeit) break;
      // The open article is written first, so that it is stored before CSatz runs for its working
      // time.
      if (State.SatzOffen) Write();
      h.CSatz(*this);
      break;
    case u'D': {
      const TDatanormD& d = r.Satz.D;
      // New and changed text lines depend on CBDim, whereas deleting a long text depends on CBLT
      // and needs an article number.
      if (d.VerarbKz == u"A" && Options.CBDim) {
        h.DSatzAendern(*this);
      } else if (d.VerarbKz == u"N" && Options.CBDim) {
        h.DSatz(*this);
      } else if (d.VerarbKz == u"L" && Options.CBLT && !d.ArtikelNr.isEmpty()) {
        // The long text of the target's article: a service's is of kind "S".
        Texts_Ergebnis(
            Texts.DeleteText(Options.CBMatLei ? u'S' : u'M', TextTarget::Ltx, d.ArtikelNr),
            TextTarget::Ltx, d.ArtikelNr);
      }
      break;
    }
    case u'E':
    case u'T': {
      if (!Options.CBLangMisch) break;
      const bool shared = kind == u'T';
      const TDatanormText& text = shared ? r.Satz.T : r.Satz.E;
      const QString key =
          shared ? Texts.SharedTextKey(text.TextNr) : Texts.FurtherTextKey(text.TextNr);
      if (text.VerarbKz == u"A" || text.VerarbKz == u"N") {
        // The old further text is removed at its first record only. Records with a higher ZeilenNr
        // belong to the same text, and deleting there would take away lines just stored.
        if (!shared && text.ZeilenNr.trimmed() == u"1")
          Texts_Ergebnis(Texts.DeleteText(u'M', TextTarget::Dtx, key), TextTarget::Dtx, key);
        // Reads past this record, so the text reference must not be used after it.
        Texts_Lesen(shared);
      } else if (text.VerarbKz == u"L") {
        Texts_Ergebnis(Texts.DeleteText(u'M', TextTarget::Dtx, key), TextTarget::Dtx, key);
      }
      break;
    }
    case u'J': {
      const TDatanormJ& j = r.Satz.J;
      // Set components are stored only when services are the target and sets are wanted; other
      // flags, "L" included, are passed over.
      if ((j.VerarbKz != u"A" && j.VerarbKz != u"N") || !Options.CBMatLei || !Options.CBSet) break;
      if (!Views.set) {
        Notice(kNichtUebernommen.arg(QStringLiteral("Set"), j.SetNr));
      } else if (const int16_t status = SET_Speichern(*Views.set, j); status != 0) {
        Notice(importcore::RefusedNotice(QStringLiteral("Set"), QStringLiteral("SET"), j.SetNr,
                                         status));
      }
      break;
    }
    case u'P':
      // Price changes apply to materials, so they are ignored when services are the target; the
      // same holds for Z records below.
      if (r.Satz.P.VerarbKz == u"A" && !Options.CBMatLei) h.PSatz(*this);
      break;
    case u'Z':
      if (Options.CBMatLei) break;
      if (r.Satz.Z.VerarbKz == u"A") {
        h.ZSatzAendern(*this);
      } else if (r.Satz.Z.VerarbKz == u"N") {
        h.ZSatzNeu(*this);
      }
      break;
    // Group records S and R and further V lines do nothing in an article run.
    default:
      break;
  }
}

// ---- TDatanormRun

TDatanormRun::TDatanormRun(TDatanormRunHost& host, MessageService& messages, QObject* parent)
    : QObject(parent),
      host_(host),
      reader_(*this),
      specs_(std::make_unique<ViewSpecs>()),
      worker_(messages, this) {
  worker_.OnExecute = [this](TThreadComp*) { Execute(); };
  worker_.OnTerminating = [this](TThreadComp*) { Terminating(); };
}

TDatanormRun::~TDatanormRun() {
  // The worker asks nothing more: it ends at its next loop test.
  abgebrochen_ = true;
  abbruch_ = true;
  // The window is going: its end step is not run.
  worker_.OnTerminating = nullptr;
  worker_.SetState(TThreadState::tsTerminate);
}

bool TDatanormRun::OnWorker() const {
  // Compares with the thread this object lives on, which is the one its host must be called on.
  return QThread::currentThread() != thread();
}

void TDatanormRun::OnMain(const std::function<void()>& call) {
  if (!OnWorker()) {
    call();
    return;
  }
  // Nothing the worker wrote stays locked while the user thinks.
  if (job_) job_->Commit();
  // The call must have finished before this returns: Ask passes a lambda that writes into its
  // local variable by reference.
  worker_.Synchronize(call);
  // The worker goes on inside a new transaction. job_ is null while Execute is still opening
  // files, and then there is none to end or begin.
  if (job_) job_->Begin();
}

bool TDatanormRun::Ask(const QString& text) {
  bool yes = false;
  OnMain([&] { yes = host_.Ask(MessageKind::Question, text); });
  return yes;
}

void TDatanormRun::Show(MessageKind kind, const QString& text) {
  OnMain([&] { host_.Show(kind, text); });
}

void TDatanormRun::Notice(const QString& text) {
  if (!OnWorker()) {
    hinweisliste_.append(text);
    return;
  }
  // Appending on the main thread keeps hinweisliste_ to a single thread, so it needs no lock. The
  // text is captured by value because the caller may have gone on by then.
  QMetaObject::invokeMethod(
      this, [this, text] { hinweisliste_.append(text); }, Qt::QueuedConnection);
}

// Runs once on the click and again after the supplier is chosen, so that Praefix holds the marker
// as it stands then. It also resets OhneKopfFrage, which a started run has set to true.
void TDatanormRun::Leseoptionen_Setzen() {
  reader_.PraefixAktiv = Options.CBLiefKZ;
  reader_.OemZeichensatz = Options.CBDosWin;
  reader_.OhneKopfFrage = Options.CBDiskKennung;
  reader_.Praefix = LiefKennzeichen;
  reader_.AusSpeicher = Options.CBDataRead;
  reader_.Kopffrage = Options.cb_Nr_doppelt ? TReadDatanormLine::kKopffragePruefen
                                            : TReadDatanormLine::kKopffrageUebernehmen;
}

void TDatanormRun::SBUebernahmeClick() {
  // The notices of a running pass stay its own.
  if (inArbeit_) {
    host_.Show(MessageKind::Warning, kInArbeit);
    return;
  }
  hinweisliste_.clear();
  Leseoptionen_Setzen();
  host_.ShowPresets(false);
  if (!uebernahmeAktiv_) UebernahmeRUN();
}

void TDatanormRun::UebernahmeRUN() {
  if (!LieferantGewaehlt) LieferantGewaehlt = host_.ChooseSupplier();
  if (!LieferantGewaehlt) {
    host_.ShowPresets(true);
    return;
  }
  Leseoptionen_Setzen();
  const QString fileName = host_.ChooseFile(kDateiWaehlen);
  struct RootAgain {
    TDatanormRunHost& host;
    // Restores the folder on every way out after the file dialog, the early returns included.
    ~RootAgain() { host.RestoreFolder(); }
  } rootAgain{host_};
  if (fileName.isEmpty()) {
    host_.ShowPresets(true);
    return;
  }
  if (EndsWithNoCase(fileName, QStringLiteral(".RAB"))) {
    host_.ShowGroupPage(u'R');
    Uebernahme_WRSatz(u'R', fileName);
    return;
  }
  if (EndsWithNoCase(fileName, QStringLiteral(".WRG"))) {
    host_.ShowGroupPage(u'W');
    Uebernahme_WRSatz(u'S', fileName);
    return;
  }
  // Checked before the file is opened, so that no header question comes up for a run that could
  // not start.
  if (!(Options.CBMatLei ? ServiceHandlerFactory : HandlerFactory)) {
    host_.Show(MessageKind::Error, QStringLiteral("Keine Artikelübernahme eingerichtet!"));
    host_.ShowPresets(true);
    return;
  }
  // A file that does not open has given its message; there is nothing to take over.
  if (!reader_.OpenFile(fileName)) {
    host_.ShowPresets(true);
    return;
  }
  reader_.SatzGelesen = false;
  uebernahmeAktiv_ = true;
  // The first line is read here, on the main thread, so the header question is settled before the
  // worker exists. True means an empty file or a refused header; otherwise the record stays in the
  // reader for Loop.
  if (reader_.ReadLine()) {
    uebernahmeAktiv_ = false;
    reader_.CloseFile();
    host_.ShowPresets(true);
    return;
  }
  if (reader_.ValdrunFrage) LoadValdrunGroups();
  // A later V line in the same file asks nothing more.
  reader_.OhneKopfFrage = true;
  if (Options.CBMatLei && Options.CBSet && Files.set) {
    // Emptied before the run, so that the set file afterwards holds the components of this file. A
    // failure is noted and the run continues.
    const int16_t status = SET_Leeren(
        *Files.set, [this](const QString& text) { return host_.Ask(MessageKind::Warning, text); });
    if (status != 0)
      hinweisliste_ << QStringLiteral("Setdatei konnte nicht geleert werden (Status %1).")
                           .arg(QString::number(status));
  }
  *specs_ = ViewSpecs{
      TRunViewSpec::Of(Files.mat), TRunViewSpec::Of(Files.lip), TRunViewSpec::Of(Files.ltx),
      TRunViewSpec::Of(Files.lxn), TRunViewSpec::Of(Files.dtx), TRunViewSpec::Of(Files.war),
      TRunViewSpec::Of(Files.rab), TRunViewSpec::Of(Files.lei), TRunViewSpec::Of(Files.lma),
      TRunViewSpec::Of(Files.set), TRunViewSpec::Of(Files.ref), TRunViewSpec::Of(Files.lag)};
  stuecklistenAenderung_ = false;
  abgebrochen_ = false;
  inArbeit_ = true;
  emit Progress(kEinlesen, 0);
  host_.EnableButtons(false);
  // Comes last: from here on the worker uses the reader, the specs and the flags set above.
  worker_.SetState(TThreadState::tsRun);
}

void TDatanormRun::LoadValdrunGroups() {
  valdrungruppen_.clear();
  const QDir root(RootFolder);
  QString path;
  // The folder is searched by name without regard to case, so the file is found on a
  // case-sensitive file system too.
  for (const QString& name : root.entryList(QDir::Files))
    if (name.compare(kValdrunDatei, Qt::CaseInsensitive) == 0) path = root.filePath(name);
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    host_.Show(MessageKind::Information, QStringLiteral("Datei: ") + RootFolder + u'"' +
                                             kValdrunDatei +
                                             QStringLiteral("\" nicht gefunden!\r") +
                                             QStringLiteral("Preisrückrechnung nicht möglich!"));
    return;
  }
  for (const QByteArray& line : file.readAll().split('\n')) {
    // Trimming also removes the CR that splitting at LF leaves behind; blank lines give no group.
    const QString group = QString::fromLatin1(line).trimmed();
    if (!group.isEmpty()) valdrungruppen_ << group;
  }
}

void TDatanormRun::Uebernahme_WRSatz(QChar kind, const QString& fileName) {
  struct Finally {
    TDatanormRun& run;
    // Also runs when there is no group store or the file does not open, so the window gets its
    // presets back in either case.
    ~Finally() {
      run.host_.GroupPassEnded();
      run.host_.ShowPresets(true);
    }
  } finally{*this};
  if (!Groups || !reader_.OpenFile(fileName)) return;
  abbruch_ = false;
  inArbeit_ = true;
  groupPass_ = true;
  reader_.SatzGelesen = false;
  int value = 0;
  bool read = false;
  QElapsedTimer events;
  events.start();
  while (!abbruch_) {
    // One flag serves for the end of the input and for a cancel. The reader also lets V lines
    // through when asked for one kind, which is why the kind is tested again below.
    if (!reader_.SatzGelesen) abbruch_ = reader_.ReadLine(kind);
    if (abbruch_) break;
    read = true;
    value = value >= 100 ? 0 : value + 1;
    emit GroupProgress(kind, value);
    if (reader_.SatzGelesen && reader_.Satzart == kind) {
      TGroupRecordWrite write;
      QString group;
      if (kind == u'R') {
        const TDatanormR& r = reader_.Satz.R;
        group = QStringLiteral("Rabattgruppe ") + r.Rabattgruppe;
        write =
            Groups->StoreDiscountGroupRecord({r.Rabattgruppe, r.RabattKz, r.Rabatt, r.Bezeichnung});
      } else {
        const TDatanormS& s = reader_.Satz.S;
        group = QStringLiteral("Warengruppe ") + s.Hauptwarengruppe + u'/' + s.Warengruppe;
        write = Groups->StoreProductGroupRecord(
            {s.Hauptwarengruppe, s.Warengruppe, s.HWGBezeichnung, s.WGBezeichnung});
      }
      if (write.outcome == TGroupRecordWrite::Refused)
        hinweisliste_ << group + QStringLiteral(" konnte nicht gespeichert werden (Status %1).")
                                     .arg(QString::number(write.status));
      else if (write.outcome == TGroupRecordWrite::BadRate)
        hinweisliste_ << group + QStringLiteral(": Rabatt ist keine Zahl");
    }
    // Cleared for V lines as well; left set, it would keep the loop from reading on.
    reader_.SatzGelesen = false;
    if (events.elapsed() >= kEventsMs) {
      // This pass runs on the main thread, so the window stays alive only through these calls.
      QCoreApplication::processEvents();
      events.restart();
    }
  }
  reader_.CloseFile();
  emit GroupProgress(u'R', 0);
  emit GroupProgress(u'S', 0);
  inArbeit_ = false;
  groupPass_ = false;
  // If the last line read was a V line, the file ended or was refused at its header, and no
  // completion is announced.
  if (read && reader_.Satzart != u'V')
    host_.Show(MessageKind::Information, kind == u'R' ? kRabattBeendet : kWarenBeendet);
  if (!hinweisliste_.isEmpty()) {
    host_.ShowNotices(QStringLiteral("Hinweis"), hinweisliste_);
    hinweisliste_.clear();
  }
}

void TDatanormRun::Execute() {
  // The worker has a client and views of its own, so its positions do not disturb those of the
  // window. Being declared first, the client outlives the views, the texts and the job.
  TBTRVDatabase client("DatanormRun");
  const ViewSpecs& specs = *specs_;
  struct Opened {
    const TRunViewSpec& spec;
    TVAccess** slot;
    std::unique_ptr<TVAccess> view;
  };
  TDatanormRunFiles views;
  std::array<Opened, 12> opened{{{specs.mat, &views.mat, {}},
                                 {specs.lip, &views.lip, {}},
                                 {specs.ltx, &views.ltx, {}},
                                 {specs.lxn, &views.lxn, {}},
                                 {specs.dtx, &views.dtx, {}},
                                 {specs.war, &views.war, {}},
                                 {specs.rab, &views.rab, {}},
                                 {specs.lei, &views.lei, {}},
                                 {specs.lma, &views.lma, {}},
                                 {specs.set, &views.set, {}},
                                 {specs.ref, &views.ref, {}},
                                 {specs.lag, &views.lag, {}}}};
  for (Opened& o : opened) {
    // A table the caller did not give stays a null pointer in views, and its users have to test
    // for that.
    if (!o.spec.valid) continue;
    int16_t status = 0;
    o.view = o.spec.Open(client, "DatanormRun_", status);
    if (status != 0) {
      Notice(QStringLiteral("Datei %1 konnte nicht geöffnet werden (Status %2).")
                 .arg(QString::fromStdString(o.spec.tableName), QString::number(status)));
      // A single file that does not open ends the run before any record is handled; the views
      // opened so far close with the array.
      return;
    }
    *o.slot = o.view.get();
  }
  // The least a run needs: the target table, LEI or MAT, and the two text tables.
  if (!(Options.CBMatLei ? views.lei : views.mat) || !views.ltx || !views.dtx) {
    Notice(Options.CBMatLei ? QStringLiteral("Übernahme: Leistungen und Texte nicht angegeben")
                            : QStringLiteral("Übernahme: Materialien und Texte nicht angegeben"));
    return;
  }
  DatanormTextOptions textOptions;
  textOptions.mixedTexts = Options.CBLangMisch;
  textOptions.longTexts = Options.CBLT;
  textOptions.onlyLongTextNew = Options.CB_nurLT;
  DatanormTexts texts({views.dtx, views.ltx, views.lxn}, LiefNr, textOptions);
  Job job(*this, views, texts, client);
  job.handler = (Options.CBMatLei ? ServiceHandlerFactory : HandlerFactory)(job);
  if (!job.handler) return;
  // Known to OnMain only while the loop and the handler are alive, so that a question can end and
  // renew the transaction.
  job_ = &job;
  job.Loop();
  job.handler.reset();
  job_ = nullptr;
}

void TDatanormRun::Terminating() {
  // The notices the worker queued are in before they are shown.
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
  host_.EnableButtons(true);
  // Remembered before the flags change, since a cancelled run shows no notices and has no end
  // passes. Check_Thread_Aktiv has already given the presets back in that case.
  const bool cancelled = abgebrochen_;
  // The passes of the end step still to come keep a second start away.
  if (cancelled || (!stuecklistenAenderung_ && !(Options.CBMatLei && Options.CBSet)))
    inArbeit_ = false;
  uebernahmeAktiv_ = false;
  if (!cancelled) {
    if (!hinweisliste_.isEmpty()) {
      host_.ShowNotices(kSchonAngelegt, hinweisliste_);
      hinweisliste_.clear();
    }
    emit Progress(QString(), 0);
    EndPasses();
    host_.ShowPresets(true);
  }
  // Closed here for a finished and a cancelled run alike, once the worker has stopped reading.
  reader_.CloseFile();
  abbruch_ = false;
  emit RunEnded();
}

void TDatanormRun::EndPasses() {
  const bool rekey = stuecklistenAenderung_;
  const bool sets = Options.CBMatLei && Options.CBSet;
  if (!rekey && !sets) return;
  // While this is set, Check_Thread_Aktiv refuses to let the window go, even if a pass lets events
  // through.
  endPass_ = true;
  // The passes work on the caller's views in Files, not on the worker's, which closed with
  // Execute.
  const TDatanormEndStep step{Options, Files, LiefNr,
                              [this](const QString& line) { hinweisliste_ << line; },
                              [this](int value) { emit Progress(QString(), value); }};
  // Re-keying comes before the sets. A pass that is wanted but not set up leaves a notice instead
  // of being dropped silently.
  if (rekey) {
    if (StuecklisteUmschluesseln)
      StuecklisteUmschluesseln(step);
    else
      hinweisliste_ << QStringLiteral(
          "Stücklisten: neue Artikelnummern nicht umgeschlüsselt "
          "(keine Umschlüsselung eingerichtet).");
  }
  if (sets) {
    if (SetUebernahme)
      SetUebernahme(step);
    else
      hinweisliste_ << QStringLiteral(
          "Sets: keine Setübernahme eingerichtet, die Sets bleiben "
          "in der Setdatei.");
  }
  emit Progress(QString(), 0);
  endPass_ = false;
  // Completes what Terminating put off: a new start is possible only after the last pass.
  inArbeit_ = false;
  if (!hinweisliste_.isEmpty()) {
    host_.ShowNotices(QStringLiteral("Hinweis"), hinweisliste_);
    hinweisliste_.clear();
  }
}

bool TDatanormRun::Check_Thread_Aktiv() {
  // A group pass or a pass of the end step ends by itself soon; the window waits for it.
  if (groupPass_ || endPass_) return false;
  if (!uebernahmeAktiv_) return true;
  // The worker is paused while the question stands, and Stopped commits before it waits. With No
  // it simply runs on.
  worker_.SetState(TThreadState::tsSuspend);
  if (!host_.Ask(MessageKind::Warning, kAbbrechen)) {
    worker_.SetState(TThreadState::tsRun);
    return false;
  }
  // This marks a cancel, as opposed to the normal end: it stops the write of the last article and
  // the end passes. Both flags are set before the worker is told to terminate, so that it finds
  // them when it wakes.
  abgebrochen_ = true;
  abbruch_ = true;
  uebernahmeAktiv_ = false;
  worker_.SetState(TThreadState::tsTerminate);
  emit Progress(QString(), 0);
  emit GroupProgress(u'R', 0);
  emit GroupProgress(u'S', 0);
  inArbeit_ = false;
  host_.ShowPresets(true);
  return true;
}

}  // namespace dnorm
