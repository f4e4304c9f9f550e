// The background calculation on a fresh data directory: the project file (FKT) and the chain file
// (WR_LTP, with its lot, title and position views) made from the schemas by the real engine,
// project "4711" in the project view's buffer, chains written in the order given and linked
// through VOR, SELBST and NAECHST from the project's ERSTEPOS, and a module whose events are
// recorded in the order they arrive. Messages are recorded.
#pragma once

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BTRVAPI32.h"
#include "BTRVBytes.h"
#include "ControllKeys.h"
#include "EventWait.h"
#include "FieldNumbers.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "calc/core/DMKalk.h"

namespace dmkalk_test {

// Field values by name, set in this order.
using Fields = std::vector<std::pair<std::string, TFieldValue>>;

inline std::string F(const char* base, int level) {
  return base + std::to_string(level);
}
inline std::string F(const char* base, int kind, int level) {
  return base + std::to_string(kind) + std::to_string(level);
}

// A chain record: kind, numbers and further fields, written through the view of its kind.
struct Rec {
  char kz = 'P';
  std::string losNr = "01";
  std::string titelNr;
  std::string posNr;
  Fields fields = {};
  std::string kommNr = "4711";
};

inline Rec Lot(const std::string& losNr, const std::string& text) {
  return {'L', losNr, "", "", {{"L_BEZ1", text}}};
}
inline Rec Title(const std::string& losNr, const std::string& titelNr, const std::string& text) {
  return {'T', losNr, titelNr, "", {{"T_BEZ1", text}}};
}
inline Rec Pos(const std::string& losNr, const std::string& titelNr, const std::string& posNr,
               Fields fields) {
  return {'P', losNr, titelNr, posNr, std::move(fields)};
}

// A position priced by cost on level: costs of kinds 1..5, every factor `factor`, quantity and
// unit; no wage calculation.
inline Fields Costs(int level, std::vector<double> netto, double factor, double menge,
                    const std::string& unit = "Stk") {
  Fields f = {{"EM", unit}, {"MENGE01", menge}};
  for (int k = 1; k <= 5; ++k) {
    f.emplace_back(F("NETTO", k, level), k <= int(netto.size()) ? netto[size_t(k - 1)] : 0.0);
    f.emplace_back(F("FAKTOR", k, level), factor);
  }
  return f;
}

// Fields added to others.
inline Fields With(Fields base, const Fields& more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

// What the module reported, in the order it arrived.
struct Event {
  char kind;  // 'P' Progress, 'C' CurrentRow, 'L' LoadDone, 'T' TotalsDone
  int a = 0, b = 0;
};

class DMKalkFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEngineForTesting(nullptr, nullptr);
    auto messages = std::make_unique<RecordingMessageService>();
    messages_ = messages.get();
    SetMessageService(std::move(messages));
    for (const char* table : {"FKT_Table", "POS_Table"}) dir_.CreateDataFile(table);
    fkt_ = Open("FKT_Table");
    pos_ = Open("POS_Table");
    lots_ = Open("LOS_Table");
    titles_ = Open("Titel_Table");
    chain_ = Open("POS_Table");
    firm_.MwStS = {19, 7, 16, 5, 10};
    AddProject({});
  }

  void TearDown() override {
    kalk_.reset();
    SetMessageService(nullptr);
  }

  std::unique_ptr<TVAccess> Open(const std::string& table) {
    auto a = std::make_unique<TVAccess>("DM_" + table);
    a->SetDdfPath(dir_.Path());
    a->SetTableName(table);
    EXPECT_EQ(a->Open(), 0) << table;
    a->Clear();
    return a;
  }

  // Project 4711 on level 1, every factor 1, no multipliers, no overheads, then fields; it stays
  // in the project view's buffer.
  void AddProject(const Fields& fields) {
    TVAccess& p = *fkt_;
    p.Clear();
    p.SetFieldValue("KEY", TControllKeys::LeftJustify("4711", 10).toStdString());
    p.SetFieldValue("KENNZ", std::string("A"));
    p.SetFieldValue("AUFEBENE", int64_t(1));
    p.SetFieldValue("TRECHNR", int64_t(1));
    for (const auto& [name, value] : fields) p.SetFieldValue(name, value);
    ASSERT_EQ(p.Insert(), 0);
    projectPos_ = p.Position();
  }

  // Changes the stored project's fields; it stays in the buffer.
  void SetProject(const Fields& fields) {
    fkt_->SetPosition(projectPos_);
    ASSERT_EQ(fkt_->GetDirect(), 0);
    for (const auto& [name, value] : fields) fkt_->SetFieldValue(name, value);
    ASSERT_EQ(fkt_->Update(), 0);
  }

  TVAccess& ViewOf(char kz) { return kz == 'L' ? *lots_ : kz == 'T' ? *titles_ : *pos_; }

  // Writes the records as a chain in this order and makes the first the project's ERSTEPOS;
  // answers their positions.
  std::vector<uint32_t> WriteChain(const std::vector<Rec>& recs) {
    std::vector<uint32_t> positions;
    for (const Rec& rec : recs) {
      TVAccess& v = ViewOf(rec.kz);
      v.Clear();
      v.SetFieldValue("KZ", std::string(1, rec.kz));
      v.SetFieldValue(
          "KOMMNR",
          TControllKeys::LeftJustify(QString::fromStdString(rec.kommNr), 10).toStdString());
      v.SetFieldValue("LOSNR", rec.losNr);
      v.SetFieldValue("TITELNR", Key(rec.titelNr));
      v.SetFieldValue("POSNR", Key(rec.posNr));
      v.SetFieldValue("ART", int64_t(art_++ % 256));  // keeps equal numbers apart in key 0
      for (const auto& [name, value] : rec.fields) v.SetFieldValue(name, value);
      EXPECT_EQ(v.Insert(), 0) << rec.kz << rec.posNr;
      positions.push_back(v.Position());
    }
    Link(positions);
    SetProject({{"ERSTEPOS", int64_t(positions.empty() ? 0 : positions.front())}});
    return positions;
  }

  // Links the records in this order.
  void Link(const std::vector<uint32_t>& positions) {
    for (size_t i = 0; i < positions.size(); ++i) {
      ReadAt(positions[i]);
      uint8_t* record = pos_->RecordBuffer();
      btrv_bytes::StoreLE32(record + 1, i == 0 ? 0 : positions[i - 1]);
      btrv_bytes::StoreLE32(record + 5, positions[i]);
      btrv_bytes::StoreLE32(record + 9, i + 1 == positions.size() ? 0 : positions[i + 1]);
      EXPECT_EQ(pos_->Update(), 0);
    }
  }

  static std::string Key(const std::string& number) {
    return number.empty()
               ? std::string()
               : TControllKeys::JustifyKey(QString::fromStdString(number), 10).toStdString();
  }

  // Reads the record at position into the position view.
  void ReadAt(uint32_t position) {
    pos_->SetPosition(position);
    ASSERT_EQ(pos_->GetDirect(), 0);
  }
  double Real(const std::string& field) const { return controll::NumberOf(*pos_, field); }

  // A new module, its events recorded.
  void Make() {
    kalk_ = std::make_unique<calc::TDMKalk>(firm_, CurrentMessageService());
    events_.clear();
    calc::TDMKalk* k = kalk_.get();
    QObject::connect(k, &calc::TDMKalk::Progress, k, [this](int count, int position) {
      events_.push_back({'P', count, position});
    });
    QObject::connect(k, &calc::TDMKalk::CurrentRow, k, [this](int index) {
      events_.push_back({'C', index});
    });
    QObject::connect(k, &calc::TDMKalk::LoadDone, k, [this] { events_.push_back({'L'}); });
    QObject::connect(k, &calc::TDMKalk::TotalsDone, k, [this] { events_.push_back({'T'}); });
  }

  // A new module on the project's views, set up on level from start with the chain cursor
  // standing on current (0: on start).
  void Init(int level, uint32_t start, uint32_t current = 0) {
    Make();
    chain_->SetPosition(current ? current : start);
    if (chain_->Position() != 0) {
      EXPECT_EQ(chain_->GetDirect(), 0);
    }
    kalk_->Init(level, *fkt_, *lots_, *titles_, *chain_, QStringLiteral("4711"), start);
  }

  // Init and StartLoad; waits until the rows are loaded and the totals pass after it has ended.
  void Load(int level, uint32_t start, uint32_t current = 0) {
    Init(level, start, current);
    kalk_->StartLoad();
    WaitIdle();
  }

  // Serves the events until neither pass runs and their last events have arrived.
  void WaitIdle(int timeoutMs = 60000) {
    ASSERT_TRUE(ServeEventsUntil(
        [this] {
          return !kalk_->LoadRunning() && !kalk_->TotalsRunning() && !events_.empty() &&
                 (events_.back().kind == 'T' || events_.back().kind == 'L');
        },
        timeoutMs, 5));
    QCoreApplication::processEvents();
  }

  int Count(char kind) const {
    int n = 0;
    for (const Event& e : events_) n += e.kind == kind;
    return n;
  }

  calc::TKalkZeile Row(int index) const {
    calc::TKalkZeile row;
    EXPECT_TRUE(kalk_->GetRow(index, row)) << index;
    return row;
  }

  VAccessTestDir dir_{std::vector<std::string>{}};
  std::unique_ptr<TVAccess> fkt_, pos_, lots_, titles_, chain_;
  uint32_t projectPos_ = 0;
  int art_ = 0;
  TFirmSettings firm_;
  RecordingMessageService* messages_ = nullptr;
  std::unique_ptr<calc::TDMKalk> kalk_;
  std::vector<Event> events_;
};

}  // namespace dmkalk_test
