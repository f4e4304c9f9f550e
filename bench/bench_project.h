// A project of n positions linked into one chain, written through the real engine in one
// transaction, for the editor's benchmarks.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Controll.h"
#include "ControllKeys.h"
#include "VAccess.h"
#include "bench_common.h"

namespace bench {

// A view of catalogue table 17 (projects) or 20 (positions) of controll.
inline std::unique_ptr<TVAccess> ProjectView(TForm_Controll& controll, TableId table) {
  auto view = std::make_unique<TVAccess>("BENCH" + std::to_string(table));
  view->SetTableName(table == 17 ? "FKT_Table" : "POS_Table");
  if (!controll.OpenTable(table, *view)) Fail("cannot open a table");
  return view;
}

// The project record of project on level 1 and its positions 1..n in lot "01"; fill sets the
// fields of position i (from 1) beyond its key.
inline void WriteProject(TForm_Controll& controll, const QString& project, size_t n,
                         const std::function<void(TVAccess& pos, size_t i)>& fill) {
  auto fkt = ProjectView(controll, kTableProject);
  auto pos = ProjectView(controll, kTablePosition);
  const std::string key = TControllKeys::LeftJustify(project, 10).toStdString();
  fkt->Clear();
  fkt->SetFieldValue("KEY", key);
  fkt->SetFieldValue("AUFEBENE", int64_t(1));
  fkt->SetFieldValue("POSABSTAND", int64_t(1));
  if (fkt->Insert() != 0) Fail("insert of the project failed");
  const uint32_t head = fkt->Position();
  std::vector<uint32_t> chain;
  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  for (size_t i = 1; i <= n; ++i) {
    pos->Clear();
    pos->SetFieldValue("KOMMNR", key);
    pos->SetFieldValue("KZ", std::string("P"));
    pos->SetFieldValue("LOSNR", std::string("01"));
    pos->SetFieldValue("POSNR", TControllKeys::JustifyKey(QString::number(i), 10).toStdString());
    fill(*pos, i);
    if (pos->Insert() != 0) Fail("insert of a position failed");
    chain.push_back(pos->Position());
  }
  for (size_t i = 0; i < chain.size(); ++i) {
    pos->SetPosition(chain[i]);
    if (pos->GetDirect() != 0) Fail("cannot read a position");
    pos->SetFieldValue("VOR", int64_t(i ? chain[i - 1] : 0));
    pos->SetFieldValue("SELBST", int64_t(chain[i]));
    pos->SetFieldValue("NAECHST", int64_t(i + 1 < chain.size() ? chain[i + 1] : 0));
    if (pos->Update() != 0) Fail("cannot link a position");
  }
  if (transaction.Commit() != 0) Fail("cannot commit");
  fkt->SetPosition(head);
  if (fkt->GetDirect() != 0) Fail("cannot read the project");
  fkt->SetFieldValue("ERSTEPOS", int64_t(chain.front()));
  if (fkt->Update() != 0) Fail("cannot write ERSTEPOS");
}

// A calculated position of number n in project "4711" with its costs on level 1, for the
// calculation benchmarks.
inline void PutCalculatedPosition(TVAccess& pos, size_t n) {
  pos.Clear();
  pos.SetFieldValue("KZ", std::string("P"));
  pos.SetFieldValue("KOMMNR", std::string("4711      "));
  pos.SetFieldValue("LOSNR", std::string("01"));
  pos.SetFieldValue("TITELNR", std::string("1"));
  pos.SetFieldValue("POSNR", std::to_string(n));
  pos.SetFieldValue("KENNUNG", std::string("S"));
  pos.SetFieldValue("EM", std::string(n % 3 == 0 ? "m" : "Stk"));
  pos.SetFieldValue("MENGE01", double(n % 17) + 0.5);
  pos.SetFieldValue("STATDR", int64_t(n % 11 == 0 ? 5 : 0));
  pos.SetFieldValue("KALKON1", std::string("True"));
  pos.SetFieldValue("STDLOHN1", 48.5);
  pos.SetFieldValue("ZEIT11", double(n % 45) + 5);
  pos.SetFieldValue("NETTO21", double(n % 250) / 4 + 1);
  pos.SetFieldValue("NETTO31", double(n % 13));
  pos.SetFieldValue("NETTO41", double(n % 5) * 2.25);
  pos.SetFieldValue("NETTO51", 0.35);
  pos.SetFieldValue("FAKTOR11", 1.0);
  pos.SetFieldValue("FAKTOR21", 1.25);
  pos.SetFieldValue("FAKTOR31", 1.15);
  pos.SetFieldValue("FAKTOR41", 1.2);
  pos.SetFieldValue("FAKTOR51", 1.1);
}

}  // namespace bench
