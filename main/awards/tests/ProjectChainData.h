// A project's chain as the tender window's tests and pictures write it: records of the position
// view inserted in order and linked through VOR, SELBST and NAECHST.
#pragma once

#include <QString>
#include <string>
#include <vector>

#include "VAccess.h"
#include "projectdata/core/ProjectRecords.h"

namespace awards_test {

struct ChainEntry {
  const char* kz;
  const char* los;
  const char* titel;
  const char* pos;
  const char* text;
  double menge = 0;
  const char* einheit = "";
  double preis = 0;  // written as price, unit price and total when not 0
};

// Inserts the entries into chain as records of project, linked in their order; their positions
// (fewer when one did not insert).
inline std::vector<uint32_t> WriteProjectChain(TVAccess& chain, const QString& project,
                                               const std::vector<ChainEntry>& entries) {
  const std::string key = projects::ProjectKey(project).toStdString();
  std::vector<uint32_t> at;
  for (const ChainEntry& e : entries) {
    chain.Clear();
    chain.SetFieldValue("KOMMNR", key);
    chain.SetFieldValue("KZ", std::string(e.kz));
    chain.SetFieldValue("LOSNR", std::string(e.los));
    chain.SetFieldValue("TITELNR", std::string(e.titel));
    chain.SetFieldValue("POSNR", std::string(e.pos));
    chain.SetFieldValue("POSBEZ1", std::string(e.text));
    chain.SetFieldValue("MENGE01", e.menge);
    chain.SetFieldValue("EM", std::string(e.einheit));
    if (e.preis != 0) {
      chain.SetFieldValue("PREIS1", e.preis);
      chain.SetFieldValue("EPREIS", e.preis);
      chain.SetFieldValue("GESAMT", e.preis * e.menge);
    }
    if (chain.Insert() != 0) return at;
    at.push_back(chain.Position());
  }
  for (size_t i = 0; i < at.size(); ++i) {
    chain.SetPosition(at[i]);
    chain.GetDirect();
    chain.SetFieldValue("VOR", int64_t(i == 0 ? 0 : at[i - 1]));
    chain.SetFieldValue("SELBST", int64_t(at[i]));
    chain.SetFieldValue("NAECHST", int64_t(i + 1 < at.size() ? at[i + 1] : 0));
    chain.Update();
  }
  return at;
}

// The suppliers "Lieferant " + account (town given when not empty); false when one did not
// insert.
inline bool WriteSuppliers(TVAccess& kre, const std::vector<const char*>& accounts,
                           const char* town = "") {
  for (const char* konto : accounts) {
    kre.Clear();
    kre.SetFieldValue("KZ", std::string("K"));
    kre.SetFieldValue("Konto", std::string(konto));
    kre.SetFieldValue("Extension", int64_t(0));
    kre.SetFieldValue("Bezeichn", std::string("Lieferant ") + konto);
    if (*town) kre.SetFieldValue("Ort", std::string(town));
    if (kre.Insert() != 0) return false;
  }
  return true;
}

// The project record of project whose chain starts at first; false when it did not insert.
inline bool WriteProjectHead(TVAccess& head, const QString& project, uint32_t first,
                             const char* name = "") {
  head.Clear();
  head.SetFieldValue("KEY", projects::ProjectKey(project).toStdString());
  if (*name) head.SetFieldValue("BEZEICHN", std::string(name));
  head.SetFieldValue("ErstePos", int64_t(first));
  return head.Insert() == 0;
}

}  // namespace awards_test
