// The article handlers of the take-over run: for materials, the run's dispatch joined to the
// material take-over (TDatanormMaterials) and its Z records (TDatanormZRecords); for services, to
// the service take-over (TDatanormServices).
//
// What a caller may rely on:
// - The factory is called on the worker once its views are open; the handler it makes works on
//   the context's views, texts and reader buffers alone and lives until the worker ends.
// - The firm values come in with the settings (ReadMaterialFirm on the main thread); the run's
//   supplier, its presets (long texts, "nur Langtext", display, supplier's marker) and the
//   header check's Valdrun answer replace the settings' copies, so that the two never disagree.
// - Discount groups and the product-group filter are read from the worker's WAR and RAB views;
//   without them no group is found and every main product group is unassigned.
// - Notices and refused writes of the take-over reach the run's notices; Speichern names its
//   refusals itself and answers 0.
// - The copper panel and the take-over page's list are the window's: nothing is shown here.
#pragma once

#include "import/core/datanorm/DatanormMaterials.h"
#include "import/core/datanorm/DatanormRun.h"

class MessageService;
class TControllArithmetic;

namespace dnorm {

// controll and messages outlive the run; controll's firm settings give the copper quote (DEL1).
TDatanormHandlerFactory MaterialHandlerFactory(DatanormMaterialSettings settings,
                                               const TControllArithmetic& controll,
                                               MessageService& messages);

// The run's ServiceHandlerFactory: services (TDatanormServices) over the worker's LEI view, with
// the product-group filter read from its WAR and RAB views; the same settings as the materials'.
TDatanormHandlerFactory ServiceHandlerFactory(DatanormMaterialSettings settings,
                                              MessageService& messages);

// The reader's buffers as the take-over's records.
DatanormARecord ARecordOf(const TDatanormA& a);
DatanormBRecord BRecordOf(const TDatanormB& b);
DatanormCRecord CRecordOf(const TDatanormC& c);
DatanormDRecord DRecordOf(const TDatanormD& d);
DatanormZRecord ZRecordOf(const TDatanormZ& z);

}  // namespace dnorm
