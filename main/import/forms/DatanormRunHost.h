// TDatanormFormRun: the take-over run of one Datanorm window and the run's host on that window.
// It owns the run (TDatanormRun) over the window's views and group store, turns the window's
// presets into the run's options and into the material take-over's settings at every start, and
// maps each question, notice and progress report of the run to the window.
//
// What a caller may rely on:
// - The window and the service object outlive it; the window keeps it through the hook
//   (MakeDatanormRunHook), so it lives as long as the window and ends a running worker first.
// - The presets, the supplier and the firm's material values are read on the main thread before
//   a worker starts; nothing of the window changes the run while its worker works.
// - Progress and the shown article reach the window on the main thread, the newest report only:
//   the worker never fills the window's event queue. Notices come at the run's end.
// - The file dialog opens in the program's root folder; afterwards the current folder is the
//   root folder again.
// - After a group pass the table of that page shows what the group file holds then.
// Main thread only.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "import/core/datanorm/DatanormMaterials.h"
#include "import/core/datanorm/DatanormRun.h"
#include "import/forms/DatanormForm.h"
#include "masterdata/core/WKLMA_RWK.h"

class QWidget;
class TForm_Controll;

class TDatanormFormRun final : public dnorm::TDatanormRunHost {
 public:
  // The file dialog: a file under title, starting in folder; empty when cancelled.
  using TChooseFile =
      std::function<QString(QWidget* parent, const QString& title, const QString& folder)>;

  // chooseFile unset: the standard open dialog. partsEngine prices the parts lists the set pass
  // writes (its default prices none).
  TDatanormFormRun(TDatanorm_Form& form, TForm_Controll& controll, TChooseFile chooseFile = {},
                   masterdata::TWKLMA_RWKServices partsEngine = {});
  ~TDatanormFormRun() override;

  // The hook the window calls; it shares run.
  static TDatanormRunHook Hook(std::shared_ptr<TDatanormFormRun> run);

  // SBUebernahmeClick with the window's presets and supplier.
  void Start();
  bool MayClose() { return run_->Check_Thread_Aktiv(); }
  bool Busy() const { return run_->InArbeit(); }
  dnorm::TDatanormRun& Run() { return *run_; }

  // ---- TDatanormRunHost
  bool Ask(MessageKind kind, const QString& text) override;
  void Show(MessageKind kind, const QString& text) override;
  bool ChooseSupplier() override;
  QString ChooseFile(const QString& title) override;
  void ShowPresets(bool shown) override { form_.ShowPresets(shown); }
  void EnableButtons(bool on) override { form_.Buttons_Freigeben(on); }
  void ShowGroupPage(QChar kind) override;
  void GroupPassEnded() override;
  void ShowNotices(const QString& caption, const QStringList& lines) override {
    form_.ShowNotices(caption, lines);
  }
  void RestoreFolder() override;

 private:
  // The window's presets and supplier into the run and the material settings.
  void TakePresets();

  TDatanorm_Form& form_;
  TForm_Controll& controll_;
  TChooseFile chooseFile_;
  dnorm::DatanormMaterialSettings settings_;
  QChar groupKind_;  // the group page of the last group pass
  // Last: gone (its worker ended) before anything the worker's calls reach.
  std::unique_ptr<dnorm::TDatanormRun> run_;
};

// The run of form over controll's firm, for TDatanormFormServices::Run.
TDatanormRunHook MakeDatanormRunHook(TDatanorm_Form& form, TForm_Controll& controll,
                                     TDatanormFormRun::TChooseFile chooseFile = {},
                                     masterdata::TWKLMA_RWKServices partsEngine = {});
