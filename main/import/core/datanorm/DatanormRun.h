// The take-over run of the Datanorm import (TDatanormRun): the start from the window's button, the
// group passes of ".RAB" and ".WRG" files, the article run in a worker, the dispatch of each record
// to its handler, check mode, the end step and the cancel on closing. The window is the host: the
// run asks it questions, shows messages and notices through it and tells it progress by signals;
// the run shows nothing itself.
//
// What a caller may rely on:
// - The article run is a job of a TThreadComp. It works on views of its own, opened on its thread
//   from the window's views (their dictionary folder, table and file) under an engine client of
//   its own, and writes in transactions of importcore::TRunBatch's size; it
//   commits before every question it hands to the main thread and before it waits suspended
//   (the cancel question). The window's views are never touched by the worker.
// - Questions and messages of the worker reach the host on the main thread (Synchronize);
//   progress and notices go by queued signals. Every host call is made on the main thread.
// - A record is consumed before its handler is called: a handler that reads on (ReadNext) leaves
//   the record that ended its reading waiting; any other record is never taken twice.
// - The B, C, D and Z records of an article that its A record's handler did not take (the
//   product-group filter) are consumed without effect and never reach the article before it.
// - The waiting article is written when the input has ended (the end step), never after a
//   cancel. A write the engine refuses is named in the notices with article number and status.
// - A file that cannot be opened stops the start after the reader's message.
// - Group passes run on the main thread and let events through every kEventsMs ms.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "MessageService.h"
#include "ThreadComp.h"
#include "import/core/datanorm/DatanormReader.h"

class TVAccess;

namespace dnorm {

class DatanormTexts;
class TDatanormGroups;

// RGBerMerk "Neu berechnen": what a price change without discount groups computes anew.
enum class TDatanormRecompute { VkPreis, Rabatt, EkPreis };

// The options of the presets panel the run reads (defaults as the panel starts).
struct TDatanormRunOptions {
  bool CBMatLei = false;       // "Leistungs-/Setübernahme": articles become services
  bool CBSet = false;          // "Setartikel übernehmen": J records and the set pass (CBMatLei)
  bool CBHAinStk = false;      // "Hauptartikel in Stückliste": the set's own article is a part
  bool CBArtLoesch = false;    // "Löschung zulassen": A "L" deletes the article
  bool CBArtAendern = false;   // "Nummernänderung": A "X" changes the article number
  bool CBStkAendern = false;   // "Stückliste ändern": new numbers also into parts lists
  bool CB_nurLT = false;       // "nur Langtext neu übernehmen"
  bool CBLT = true;            // "Langtexte": D "L" deletes the article's long text
  bool CBDim = true;           // "Dimensionen": D "A" and "N"
  bool CBLangMisch = true;     // "Lang-/Mischtexte": T and E records
  bool CBZeit = false;         // "Zeit übernehmen": C records
  bool cb_Nr_doppelt = false;  // "nur Prüfung Nummerndopplung": check mode, nothing written
  bool CBMatAnz = false;       // "Datenübernahme anzeigen"
  bool CBLiefKZ = false;       // reader: the supplier's marker in front of article numbers
  bool CBDosWin = true;        // reader: OEM to ANSI
  bool CBDiskKennung = false;  // reader: no header question
  bool CBDataRead = false;     // reader: the file read from an in-memory copy
  // Read by the price changes (P records).
  bool CBPRB = false;  // "Rabattgruppen berücksichtigen"
  TDatanormRecompute RGBerMerk = TDatanormRecompute::Rabatt;
  bool CBMFestPr = false;     // "Festpreis neu berechnen"
  bool CBPreisRueck = false;  // "EK+VK / Einheit zurückrechnen"
};

// The state of a run that the handlers read and set.
struct TDatanormRunState {
  bool SatzOffen = false;        // an article waits in the buffer to be written
  bool NeuAusAenderung = false;  // a change record created the article: written before the next
  int Zaehler = 0;               // records written (check mode: examined)
  bool EingabeEnde = false;      // the input has ended (set by ReadNext)
  // New article numbers were entered in the reference file: the end step re-keys the parts lists.
  bool StuecklistenAenderung = false;
};

// The window's views whose files the worker opens for itself. lip is null when the firm keeps no
// supplier prices, lxn when there is no rich long-text table. The service run needs lei; the
// others are null where the firm's window has no such file (the steps that need them are skipped).
struct TDatanormRunFiles {
  TVAccess* mat = nullptr;
  TVAccess* lip = nullptr;
  TVAccess* ltx = nullptr;
  TVAccess* lxn = nullptr;
  TVAccess* dtx = nullptr;
  TVAccess* war = nullptr;
  TVAccess* rab = nullptr;
  TVAccess* lei = nullptr;  // services
  TVAccess* lma = nullptr;  // service parts lists
  TVAccess* set = nullptr;  // the temporary set file
  TVAccess* ref = nullptr;  // the reference file of renumbered articles
  TVAccess* lag = nullptr;  // stock records
};

// What a handler of the article run works with, on the worker.
class TDatanormRunContext {
 public:
  virtual ~TDatanormRunContext() = default;
  TReadDatanormLine& Reader;
  TDatanormRunState& State;
  const TDatanormRunOptions& Options;
  const TDatanormRunFiles& Views;  // the worker's own views, on its engine client
  DatanormTexts& Texts;
  const QString& LiefNr;
  const QString& LiefKennzeichen;
  const QStringList& Valdrungruppen;

  // Reads the next line for a handler that reads on; true when the input has ended (the run then
  // ends after the record in hand).
  virtual bool ReadNext(QChar kind = QChar()) = 0;
  // A line of the run's notices.
  virtual void Notice(const QString& text) = 0;
  // The engine refused a write of the article in that table.
  void Refused(const QString& table, const QString& articleNo, int16_t status);

 protected:
  TDatanormRunContext(TReadDatanormLine& reader, TDatanormRunState& state,
                      const TDatanormRunOptions& options, const TDatanormRunFiles& views,
                      DatanormTexts& texts, const QString& liefNr, const QString& kennzeichen,
                      const QStringList& valdrun)
      : Reader(reader),
        State(state),
        Options(options),
        Views(views),
        Texts(texts),
        LiefNr(liefNr),
        LiefKennzeichen(kennzeichen),
        Valdrungruppen(valdrun) {}
};

// The record handlers of the article take-over (materials or services): one call per record kind
// and flag, as the dispatch chooses them. Each works on the context's views and reader buffers.
class TDatanormArticleHandler {
 public:
  virtual ~TDatanormArticleHandler() = default;
  // The article number of the record in the buffer (M_Konto); empty when none.
  virtual QString BufferArticle() const = 0;
  // A "N"; false when the article is not taken (the product-group filter skipped it).
  virtual bool Neuanlage(TDatanormRunContext& run) = 0;
  // A "A"; false when the article is not taken.
  virtual bool Aendern(TDatanormRunContext& run) = 0;
  // A "L", with "Löschung zulassen".
  virtual void Loeschen(TDatanormRunContext& run) = 0;
  // A "N" with "nur Langtext neu übernehmen" (the handler deletes the old long text once the
  // article is taken); false when the article is not taken.
  virtual bool NurLangtext(TDatanormRunContext& run) = 0;
  virtual void BSatzNeu(TDatanormRunContext& run) = 0;
  virtual void BSatzAendern(TDatanormRunContext& run) = 0;
  // C "N" with "Zeit übernehmen"; the waiting article is written before.
  virtual void CSatz(TDatanormRunContext& run) = 0;
  virtual void DSatz(TDatanormRunContext& run) = 0;
  virtual void DSatzAendern(TDatanormRunContext& run) = 0;
  virtual void ZSatzNeu(TDatanormRunContext& run) = 0;
  virtual void ZSatzAendern(TDatanormRunContext& run) = 0;
  // A "X" with "Nummernänderung". The base takes nothing and names the record in the notices.
  virtual void NummerAendern(TDatanormRunContext& run);
  // P "A" (materials only). The base takes nothing and names the record's articles in the notices.
  virtual void PSatz(TDatanormRunContext& run);
  // Writes the waiting article (MAT_Speichern): 0, or the status the engine refused it with.
  virtual int16_t Speichern(TDatanormRunContext& run) = 0;
  // The values of the buffer for the take-over page (MAT_Anzeigen).
  virtual QStringList Anzeigen() const { return {}; }
};

// Made on the worker, once its views are open; lives until the worker ends.
using TDatanormHandlerFactory =
    std::function<std::unique_ptr<TDatanormArticleHandler>(TDatanormRunContext&)>;

// What a pass of the end step works with: on the main thread after the worker has ended, with
// InArbeit set; the window's views (the run's Files). Its notices are shown after the passes.
struct TDatanormEndStep {
  const TDatanormRunOptions& Options;
  const TDatanormRunFiles& Files;
  const QString& LiefNr;
  std::function<void(const QString&)> Notice;
  // The progress bar of the article run (a value running 0 to 100 and round again).
  std::function<void(int)> Progress;
};
using TDatanormEndPass = std::function<void(const TDatanormEndStep&)>;

// What the run asks of its window; every call on the main thread.
class TDatanormRunHost {
 public:
  virtual ~TDatanormRunHost() = default;
  // A question with Yes and No; true for Yes.
  virtual bool Ask(MessageKind kind, const QString& text) = 0;
  virtual void Show(MessageKind kind, const QString& text) = 0;
  // Lese_Kreditor: true when a supplier was chosen (the host has set the run's supplier).
  virtual bool ChooseSupplier() = 0;
  // The file dialog with that title; empty when cancelled.
  virtual QString ChooseFile(const QString& title) = 0;
  // The presets panel shown or hidden.
  virtual void ShowPresets(bool shown) = 0;
  // The four buttons of the bottom bar (Buttons_Freigeben).
  virtual void EnableButtons(bool on) = 0;
  // A group file was chosen: the page of kind 'R' (discount groups) or 'W' (product groups).
  virtual void ShowGroupPage(QChar kind) = 0;
  // The group pass has ended: the edit button of the group page hidden.
  virtual void GroupPassEnded() {}
  // The run's notices, shown modally under the caption.
  virtual void ShowNotices(const QString& caption, const QStringList& lines) = 0;
  // Back in the program's root folder (after the file dialog and the passes).
  virtual void RestoreFolder() {}
};

class TDatanormRun : public QObject, private TDatanormReaderHost {
  Q_OBJECT

 public:
  inline static const QString kInArbeit = QStringLiteral("Datenübernahme in Arbeit!");
  inline static const QString kAbbrechen = QStringLiteral("Datenübernahme abbrechen!?");
  inline static const QString kDateiWaehlen = QStringLiteral("Datanormdatei wählen!");
  inline static const QString kSchonAngelegt = QStringLiteral("Artikel schon angelegt!");
  inline static const QString kRabattBeendet = QStringLiteral("Rabattgruppenübernahme beendet!");
  inline static const QString kWarenBeendet = QStringLiteral("Warengruppenübernahme beendet!");
  inline static const QString kEinlesen = QStringLiteral("Einlesen...");
  inline static const QString kValdrunDatei = QStringLiteral("VALDRUN.WG");
  static constexpr int kEventsMs = 50;

  // host and messages outlive the run.
  TDatanormRun(TDatanormRunHost& host, MessageService& messages, QObject* parent = nullptr);
  // Stops a running worker and waits for it; the end step is not run.
  ~TDatanormRun() override;

  // ---- Set by the window
  TDatanormRunOptions Options;
  TDatanormRunFiles Files;
  TDatanormHandlerFactory HandlerFactory;         // materials
  TDatanormHandlerFactory ServiceHandlerFactory;  // services, with CBMatLei
  // Stueckliste_Umschluesseln: when the article run set StuecklistenAenderung. Unset: no parts
  // list is re-keyed (named in the notices).
  TDatanormEndPass StuecklisteUmschluesseln;
  // Set_Uebernahme: with CBMatLei and CBSet. Unset: the sets stay in the set file (named).
  TDatanormEndPass SetUebernahme;
  TDatanormGroups* Groups = nullptr;  // the group passes' store, on the window's views
  QString RootFolder;                 // where "VALDRUN.WG" lies
  bool LieferantGewaehlt = false;
  QString LiefNr;
  QString LiefKennzeichen;

  // SBUebernahmeClick: the start button.
  void SBUebernahmeClick();
  // Check_Thread_Aktiv: true when the window may close (asks first during an article run).
  bool Check_Thread_Aktiv();

  bool InArbeit() const { return inArbeit_; }
  bool UebernahmeAktiv() const { return uebernahmeAktiv_; }
  const QStringList& Hinweisliste() const { return hinweisliste_; }
  const QStringList& Valdrungruppen() const { return valdrungruppen_; }
  TReadDatanormLine& Reader() { return reader_; }
  TThreadComp& Worker() { return worker_; }

 signals:
  // The counter label (left as it is when counter is empty) and the progress bar of the
  // article run.
  void Progress(const QString& counter, int value);
  // The progress bar of a group pass ('R' or 'S').
  void GroupProgress(QChar kind, int value);
  // The waiting article for the take-over page ("Datenübernahme anzeigen").
  void RecordShown(const QStringList& values);
  // The article run has ended (end step or cancel); the window may go.
  void RunEnded();

 private:
  class Job;
  struct ViewSpecs;
  friend class Job;

  // TDatanormReaderHost: on the worker through the main thread.
  bool Ask(const QString& text) override;
  void Show(MessageKind kind, const QString& text) override;
  void Notice(const QString& text) override;

  void Leseoptionen_Setzen();
  void UebernahmeRUN();
  void Uebernahme_WRSatz(QChar kind, const QString& fileName);
  void LoadValdrunGroups();
  void Execute();
  void Terminating();
  // The end step's parts-list re-keying and set pass, on the main thread.
  void EndPasses();
  bool OnWorker() const;
  // Runs on the main thread and waits (the worker commits first).
  void OnMain(const std::function<void()>& call);

  TDatanormRunHost& host_;
  TReadDatanormLine reader_;
  QStringList hinweisliste_;
  QStringList valdrungruppen_;
  std::atomic<bool> abbruch_{false};
  std::atomic<bool> inArbeit_{false};
  std::atomic<bool> abgebrochen_{false};  // the user ended the run: no end step
  bool uebernahmeAktiv_ = false;
  bool groupPass_ = false;
  bool endPass_ = false;
  std::atomic<bool> stuecklistenAenderung_{false};  // the article run's, for the end step
  std::unique_ptr<ViewSpecs> specs_;  // the worker's views, taken from Files at the start
  Job* job_ = nullptr;                // while the worker runs (worker thread only)
  // Last, so that it is gone (its job ended) before anything the job uses.
  TThreadComp worker_;
};

}  // namespace dnorm
