// Small helpers the calculation's window fixtures share: field names by level and cost kind,
// serving the event loop, and record views on the test's data directory.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Controll.h"
#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "VAccess.h"

namespace calc_testing {

using Fields = std::vector<std::pair<std::string, TFieldValue>>;

// "ANGEBLOHN" + level, "FAKTOR" + kind + level.
inline std::string F(const char* base, int level) {
  return base + std::to_string(level);
}
inline std::string F(const char* base, int kind, int level) {
  return base + std::to_string(kind) + std::to_string(level);
}

// Serves the event loop until done() or timeoutMs passed; true when done.
template <typename Done>
bool ServeUntil(Done done, int timeoutMs = 20000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(2);
  }
  return true;
}

// A wage cost of 120 typed on a position of 30 minutes: the minutes it stands for at the
// position's hourly wage loaded with the project's overheads (percentage, amount per hour); an
// hourly wage of 0 leaves the time alone. Both calculation windows follow this rule.
struct WageCostCase {
  double stdLohn, gemKosten, gemKostenDM;
  double minutes;
};
inline constexpr WageCostCase kWageCostCases[] = {
    {40, 50, 0, 120}, {40, 0, 0, 180}, {40, 50, 6, 120 / (66.0 / 60)}, {0, 50, 0, 30}};

// A view named name on table, opened as file number.
inline std::unique_ptr<TVAccess> OpenView(TForm_Controll& controll, const char* name,
                                          const char* table, TableId number) {
  auto view = std::make_unique<TVAccess>(name);
  view->SetTableName(table);
  EXPECT_TRUE(controll.OpenTable(number, *view)) << table;
  return view;
}

// The record at position of file number, read afresh through a view of its own (the window's
// views may hold a changed buffer).
inline std::unique_ptr<TVAccess> ReadAfresh(TForm_Controll& controll, const char* name,
                                            const char* table, TableId number, uint32_t position) {
  auto view = OpenView(controll, name, table, number);
  view->SetPosition(position);
  EXPECT_EQ(view->GetDirect(), 0);
  return view;
}

// Project 4711 on level 1 (first invoice 1), wage rate 40 on every level, then fields, inserted
// through p (its buffer keeps the record); the insert's status.
inline int16_t InsertProject(TVAccess& p, const Fields& fields) {
  p.Clear();
  p.SetFieldValue("KENNZ", std::string("A"));
  p.SetFieldValue("KEY", TControllKeys::LeftJustify("4711", 10).toStdString());
  p.SetFieldValue("AUFEBENE", int64_t(1));
  p.SetFieldValue("TRECHNR", int64_t(1));
  for (int l = 1; l <= 3; ++l) p.SetFieldValue(F("ANGEBLOHN", l), 40.0);
  for (const auto& [name, value] : fields) p.SetFieldValue(name, value);
  return p.Insert();
}

// Changes fields of the record at position, read afresh through view (a window may have
// written its buffer).
inline void UpdateRecord(TVAccess& view, uint32_t position, const Fields& fields) {
  view.SetPosition(position);
  ASSERT_EQ(view.GetDirect(), 0);
  for (const auto& [name, value] : fields) view.SetFieldValue(name, value);
  ASSERT_EQ(view.Update(), 0);
}

// An empty parts-list record of position posNr of project 4711, lot 01, title 1.
inline void ClearPartsRecord(TVAccess& r, const std::string& posNr) {
  r.Clear();
  r.SetFieldValue("KommNr", TControllKeys::LeftJustify("4711", 10).toStdString());
  r.SetFieldValue("Losnr", std::string("01"));
  r.SetFieldValue("Titel", TControllKeys::JustifyKey("1", 10).toStdString());
  r.SetFieldValue("PosNR",
                  TControllKeys::JustifyKey(QString::fromStdString(posNr), 10).toStdString());
}

}  // namespace calc_testing
