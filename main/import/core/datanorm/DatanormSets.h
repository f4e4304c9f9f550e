// The sets of a Datanorm file as service parts lists: the J records are kept in the temporary set
// file (SET) while the file is read (SET_Speichern, on the worker), and the set pass at the end of
// the run (Set_Uebernahme, on the main thread) turns each set into a service (LEI) whose parts
// list (LMA) holds the set's components, through the parts-list engine TWKLMA_RWK.
//
// What a caller may rely on:
// - SET_Leeren asks before it deletes anything; No keeps the file and the new records join it.
// - The set pass reads the set file in key order and rebuilds every set completely, so that two
//   passes over the same file give the same services and parts lists. The set file is kept.
// - A set whose number is a material becomes a new service with the material's texts (a service
//   of that number is deleted first, with its long texts and its parts list); a set whose number
//   is an existing service keeps that service and gets a new parts list; a set that is neither
//   is skipped and named in the notices.
// - A list holds at most 199 parts: the components beyond are not added, the set is named ("Set
//   ... mehr als 199 Bestandteile ...") and the pass goes on with the next set.
// - Every write the engine refuses is named in the notices with the set and the status; a set
//   is written in one transaction of the views' client with the sets before it, committed every
//   kSetsPerCommit records read, so that a set whose service cannot be written leaves nothing
//   of it behind.
// - Events are let through every kEventsMs ms; the caller sets its InArbeit before.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "import/core/datanorm/DatanormRun.h"
#include "masterdata/core/WKLMA_RWK.h"

class TVAccess;

namespace dnorm {

struct TDatanormJ;

inline const QString kSetDateiAngelegt =
    QStringLiteral("Temporäre SET-Datei schon angelegt!!!\r\n\r\nDatei löschen!?");
inline const QString kSetNichtAngelegt = QStringLiteral("Set nicht angelegt!!!");
inline const QString kArtikelNichtAngelegt = QStringLiteral("Artikel nicht angelegt!!!");

// SET_Leeren: when the set file holds records, asks (ask answers Yes with true) and on Yes
// deletes them all. 0, or the status of the read or delete that failed.
int16_t SET_Leeren(TVAccess& set, const std::function<bool(const QString&)>& ask);

// SET_Speichern: the J record as one record of the set file; 0 or the insert's status.
int16_t SET_Speichern(TVAccess& set, const TDatanormJ& j);

// The views of the set pass, the window's, open on one engine client.
struct TDatanormSetFiles {
  TVAccess* set = nullptr;
  TVAccess* mat = nullptr;
  TVAccess* lei = nullptr;     // the service being built (LEI_D)
  TVAccess* leiDst = nullptr;  // a second view on the services, for the parts (LEI_Dst)
  TVAccess* lma = nullptr;
  TVAccess* ltx = nullptr;
};

class TDatanormSets {
 public:
  static constexpr int kEventsMs = 50;
  static constexpr int kSetsPerCommit = 1000;

  // parts lives while the pass does; its services give the firm values and material prices.
  TDatanormSets(const TDatanormSetFiles& files, masterdata::TWKLMA_RWK& parts, bool hauptartikel,
                std::function<void(const QString&)> notice, std::function<void(int)> progress = {});

  // Set_Uebernahme.
  void Set_Uebernahme();

 private:
  struct Pass;
  TDatanormSetFiles files_;
  masterdata::TWKLMA_RWK& parts_;
  bool hauptartikel_;
  std::function<void(const QString&)> notice_;
  std::function<void(int)> progress_;
};

// The run's SetUebernahme: the set pass over the end step's views, with a parts-list engine of
// those services and a second service view opened for the pass.
TDatanormEndPass SetPass(masterdata::TWKLMA_RWKServices services);

}  // namespace dnorm
