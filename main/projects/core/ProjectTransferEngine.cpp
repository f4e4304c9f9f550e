/*
 * Supplies the calculation hooks of a transfer run from one TPos_Kalk and five catalogue tables.
 * Fill binds the hooks to this object; a call gathers the records and catalogues it was given into
 * ReconcileViews, lets the calculator work on the position and returns lines for the log. The
 * catalogues are shared by all calls and opened through Impl::Open when first asked for. An
 * exception derived from std::exception ends here as a log line, so one bad position does not stop
 * the run.
 */
#include "projects/core/ProjectTransferEngine.h"

#include <array>
#include <exception>

#include "Controll.h"
#include "VAccess.h"
#include "calc/core/PosKalk.h"
#include "projectdata/core/FieldReads.h"

namespace projects {

namespace {

// The values index kCatalogueDefs, catalogues and tried alike, so a new entry goes before
// kCatalogues and at the same place in kCatalogueDefs.
enum Catalogue : size_t { MAT, LHA, FRM, GER, LEI, kCatalogues };

struct CatalogueDef {
  TableId number;
  const char* name;
};

constexpr std::array<CatalogueDef, kCatalogues> kCatalogueDefs{{
    {kTableMaterial, "K_Mat"},
    {kTableWageKind, "K_Lha"},
    {kTableOutsideService, "K_Frm"},
    {kTableDevice, "K_Ger"},
    {kTableService, "K_Lei"},
}};

using projects::fields::Trimmed;

// The text of a failure of the calculation, for the log.
QString FailureLine(const TVAccess& position, const std::exception& e) {
  return QStringLiteral("- Kommnr./Pos. %1/%2: %3")
      .arg(Trimmed(position, "KOMMNR"), Trimmed(position, "POSNR"), QString::fromUtf8(e.what()));
}

}  // namespace

struct ProjectTransferEngine::Impl {
  Impl(TForm_Controll& c, const calc::KalkSettings& settings) : controll(c), kalk(settings) {
    for (size_t i = 0; i < kCatalogues; ++i) {
      catalogues[i].SetName(kCatalogueDefs[i].name);
      if (const TTableDef* def = TControllTables::TableDef(kCatalogueDefs[i].number))
        catalogues[i].SetTableName(def->DdfTable);
    }
  }
  ~Impl() {
    for (TVAccess& v : catalogues) {
      // Each table has its own try: a destructor must not let an exception out, and a Close that
      // fails must not keep the remaining catalogues from being closed.
      try {
        if (v.Active()) v.Close();
      } catch (const std::exception&) {
      }
    }
  }

  // The catalogue, opened on first use; nullptr when it cannot be opened (the opener said why),
  // which the engine reports for a position that needs it.
  TVAccess* Open(Catalogue which) {
    TVAccess& v = catalogues[which];
    // The flag is set before the attempt, so a catalogue that fails to open is tried once per
    // engine and not again for every position; later calls get nullptr straight away.
    if (!tried[which]) {
      tried[which] = true;
      controll.OpenTable(kCatalogueDefs[which].number, v);
    }
    return v.Active() ? &v : nullptr;
  }

  TForm_Controll& controll;
  TPos_Kalk kalk;
  std::array<TVAccess, kCatalogues> catalogues;
  std::array<bool, kCatalogues> tried{};
};

ProjectTransferEngine::ProjectTransferEngine(TForm_Controll& controll,
                                             const calc::KalkSettings& settings)
    : d_(std::make_unique<Impl>(controll, settings)) {}

ProjectTransferEngine::~ProjectTransferEngine() = default;

void ProjectTransferEngine::Fill(ProjectTransferServices& services) {
  services.ReconcilePosition = [this](Recalculation kind, TVAccess& position, TVAccess& source,
                                      int level, TVAccess& partsList, TVAccess& project) {
    return Reconcile(kind, position, source, level, partsList, project);
  };
  services.CalcPosTotal = [this](TVAccess& position, int level, TVAccess& project) {
    return CalcPosTotal(position, level, project);
  };
}

QStringList ProjectTransferEngine::Reconcile(Recalculation kind, TVAccess& position,
                                             TVAccess& sourcePosition, int level,
                                             TVAccess& partsList, TVAccess& project) {
  QStringList messages;
  calc::ReconcileViews views;
  views.fkt = &project;
  views.pos = &position;
  views.pma = &partsList;
  // Both kinds of recalculation get these two catalogues; the other three are opened only for
  // MasterData.
  views.lha = d_->Open(LHA);
  views.lei = d_->Open(LEI);
  try {
    if (kind == Recalculation::MasterData) {
      // The rows are read under the position's own (target) number and updated in place; the
      // source's rows are not touched.
      views.mat = d_->Open(MAT);
      views.frm = d_->Open(FRM);
      views.ger = d_->Open(GER);
      d_->kalk.ReconcilePosition({}, {}, {}, {}, views, level, false, true, messages);
    } else {
      views.sourcePos = &sourcePosition;
      d_->kalk.ReconcilePosition(Trimmed(project, "KEY"), Trimmed(position, "LOSNR"),
                                 Trimmed(position, "TITELNR"), Trimmed(position, "POSNR"), views,
                                 level, false, false, messages);
    }
  } catch (const std::exception& e) {
    // Messages gathered before the exception stay in the list; the failure becomes its last line.
    messages << FailureLine(position, e);
  }
  return messages;
}

QStringList ProjectTransferEngine::CalcPosTotal(TVAccess& position, int level, TVAccess& project) {
  try {
    // The calculator takes the project first, the hook the position first; both are TVAccess, so a
    // swap would still compile.
    d_->kalk.CalcPosTotal(project, position, level);
  } catch (const std::exception& e) {
    return {FailureLine(position, e)};
  }
  return {};
}

}  // namespace projects
