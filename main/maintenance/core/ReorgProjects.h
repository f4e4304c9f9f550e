// The project routine of the reorganisation: the projects with their position chain and the
// chain's dependent tables (texts, parts lists, measurements, payments, GAEB heads) copied as one
// set. The chain is built anew in the copy, by following the old chain or, when the chain check
// finds it damaged, from the lot, title and position numbers. The eight files are replaced
// together, and only when no chain record was refused.
#pragma once

#include <QString>
#include <functional>

#include "maintenance/core/Reorg.h"

class TForm_Controll;

namespace maintenance {

struct TProjectRoutine {
  TForm_Controll& controll;
  TReorgProtocol& protocol;
  const TReorgView& view;
  const TReorgServices& services;
  std::function<bool()> cancelled;
  // The problem dialog of a copy that cannot be made.
  std::function<void(const QString& copyName)> copyRefused;
  bool chainCheck = false;
  bool percentageCorrection = false;
  bool resetPositionKinds = false;
  QString* lastProjectKey = nullptr;
};

// True when the set took the data files' place.
bool ReorganiseProjects(const TProjectRoutine& routine);

// The question asked before a run with the project entry; Yes turns the chain check on.
QString ChainCheckQuestion();

}  // namespace maintenance
