// The calculation engine behind the project copy's recalculation options: one TPos_Kalk and the
// catalogues it prices from, filling the calculation hooks of ProjectTransferServices.
//
// The catalogues (materials, wage kinds, outside services, devices, services) are those of the
// current data set, opened in their own directories through the table catalogue: the master data
// stay where the firm keeps them, whichever directory the projects are copied into. They open
// with the first call that needs them and stay open as long as the engine.
//
// A calculation failure (a field text that is no number) does not end the run: its text is one of
// the lines a hook hands back for the run's log. Main thread only.
#pragma once

#include <QStringList>
#include <memory>

#include "calc/core/KalkSettings.h"
#include "projects/core/ProjectTransfer.h"

class TForm_Controll;
class TPos_Kalk;
class TVAccess;

namespace projects {

class ProjectTransferEngine {
 public:
  ProjectTransferEngine(TForm_Controll& controll, const calc::KalkSettings& settings);
  ~ProjectTransferEngine();
  ProjectTransferEngine(const ProjectTransferEngine&) = delete;
  ProjectTransferEngine& operator=(const ProjectTransferEngine&) = delete;

  // Sets the calculation hooks of services (ReconcilePosition, CalcPosTotal) to this engine,
  // which must outlive their use; ShowExplorer is left as it was.
  void Fill(ProjectTransferServices& services);

  QStringList Reconcile(Recalculation kind, TVAccess& position, TVAccess& sourcePosition, int level,
                        TVAccess& partsList, TVAccess& project);
  QStringList CalcPosTotal(TVAccess& position, int level, TVAccess& project);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace projects
