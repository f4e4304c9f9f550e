// The exchange window's views on a test's data directory, a surface that records what a run
// shows and answers its questions from a script, the project deletion wired as the window wires
// it, and snapshots of what a project holds in the project, chain and text files.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "DataModuleFixture.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "gaeb/core/GaebState.h"
#include "gaeb/core/GaebSurface.h"
#include "gaeb/core/GaebTables.h"
#include "gaeb/core/ProjectRemoval.h"
#include "projectdata/core/ChainRecords.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/FieldReads.h"
#include "projects/core/ProjectDeletion.h"

namespace gaeb_test {

using projects::fields::Text;
using projects::fields::Trimmed;

// What a run showed, in order, and the answers it gets.
class RecordingSurface : public gaeb::TGaebSurface {
 public:
  struct Node {
    QString kind;
    gaeb::NodeId parent = 0;
    uint32_t position = 0;
    QString text;
  };

  void ClearTree() override { nodes.clear(); }
  gaeb::NodeId AddRootNode(const QString& text) override {
    nodes.push_back({QString(), 0, 0, text});
    return gaeb::NodeId(nodes.size());
  }
  gaeb::NodeId AddChildNode(const QString& kind, gaeb::NodeId parent, uint32_t position,
                            const QString& text) override {
    nodes.push_back({kind, parent, position, text});
    return gaeb::NodeId(nodes.size());
  }
  void ExpandNode(gaeb::NodeId) override {}
  void ShowExchangeKind(const QString& text) override { exchangeKind = text; }
  void ShowProjectField(const QString& field, const QString& value) override {
    fields[field] = value;
  }
  void SetInfoText(const QStringList& lines) override { infoText = lines; }
  void ShowDetails(const gaeb::DetailFields& f) override { details = f; }
  void ShowLongText(const QStringList&) override {}
  void ShowPositionsPage() override {}
  void UntickOption(const QString& name) override { unticked << name; }
  void SetProgress(int) override {}
  void ProcessEvents() override { ++pumps; }
  void Information(const QString& text) override { messages << QStringLiteral("I:") + text; }
  void Warning(const QString& text) override { messages << QStringLiteral("W:") + text; }
  void Error(const QString& text) override { messages << QStringLiteral("E:") + text; }
  bool AskYesNo(const QString& text) override { return Answer(text); }
  bool WarnYesNo(const QString& text) override { return Answer(text); }
  QString ChooseSaveFile(const QString&, const QString&, const QString&, const QString&) override {
    return saveFile;
  }
  void AddHintLine(const QString& line) override { hints << line; }
  void ShowHints() override {}

  // Questions answered Yes unless an answer is queued for them.
  bool Answer(const QString& text) {
    questions << text;
    const auto it = answers.find(text);
    return it == answers.end() ? true : it->second;
  }

  std::vector<Node> nodes;
  QString exchangeKind;
  std::map<QString, QString> fields;
  QStringList infoText, unticked, messages, questions, hints;
  gaeb::DetailFields details;
  std::map<QString, bool> answers;
  QString saveFile;
  int pumps = 0;
};

// What another workstation gets when it reads the record at position of fkt's file with the
// no-wait lock (the record holder of the open items' tests, a process of its own).
inline QByteArray LockElsewhere(const TVAccess& fkt, uint32_t position) {
  QProcess holder;
  holder.start(
      QCoreApplication::applicationDirPath() + QStringLiteral("/receivables_record_lock_holder"),
      {QString::fromStdString(fkt.DdfPath()), QString::fromStdString(fkt.TableName()),
       QString::fromStdString(fkt.Location()), QString::number(position)});
  if (!holder.waitForStarted(10000) || !holder.waitForReadyRead(10000)) return "not started";
  const QByteArray status = holder.readLine().trimmed();
  holder.closeWriteChannel();
  holder.waitForFinished(10000);
  return status;
}

class GaebFixture : public datamodule_test::DataModuleTest {
 protected:
  void SetUp() override {
    DataModuleTest::SetUp();
    ASSERT_TRUE(registry_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, registry_.path());
    ASSERT_TRUE(tables_.Open(controll_)) << AllMessages().toStdString();
    deletion_ = std::make_unique<projects::ProjectDeletion>(
        controll_, dm_, [this](const std::string& table, TBTRVTable& view) {
          DefineTable(Schema(table.c_str()), view);
        });
    ASSERT_TRUE(deletion_->Open()) << AllMessages().toStdString();
  }
  void TearDown() override {
    deletion_.reset();
    DataModuleTest::TearDown();
  }

  // The removal a window hands its reader.
  std::function<bool(const QString&)> RemoveProject() { return gaeb::ProjectRemoval(*deletion_); }

  // A project record of that number inserted (its chain empty); the view stays on it.
  void InsertProject(const QString& no) {
    TVAccess& fkt = tables_.fkt;
    fkt.Clear();
    fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(no, 10).toStdString());
    fkt.SetFieldValue("ERSTEPOS", int64_t(0));
    ASSERT_EQ(fkt.Insert(), 0);
    state_.ProjectNo = no;
  }

  // What a project holds: its record, its chain walked from Erstepos (kind and numbers), its
  // text lines.
  struct Holdings {
    bool project = false;
    QStringList chain;
    QStringList texts;
    int chainRecords = 0;  // every record of the project in the chain file
    bool operator==(const Holdings&) const = default;
  };
  Holdings Hold(const QString& no) {
    Holdings h;
    TVAccess fkt("VA_FktSnap");
    fkt.SetTableName("FKT_Table");
    EXPECT_TRUE(controll_.OpenTable(kTableProject, fkt));
    fkt.SetIndexNumber(6);
    fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(no, 10).toStdString());
    uint32_t first = 0;
    if (fkt.GetEqual() == 0) {
      h.project = true;
      first = editor::chainrecords::PositionField(fkt, "ERSTEPOS");
    }
    TVAccess pos("VA_PosSnap");
    pos.SetTableName("POS_Table");
    EXPECT_TRUE(controll_.OpenTable(kTablePosition, pos));
    projects::VAccessChainSource source(pos);
    projects::ChainWalker walker(source, first);
    while (walker.Next())
      h.chain << Trimmed(pos, "KZ") + u'|' + Trimmed(pos, "LOSNR") + u'|' +
                     Trimmed(pos, "TITELNR") + u'|' + Trimmed(pos, "POSNR");
    pos.SetIndexNumber(0);
    pos.Clear();
    pos.SetFieldValue("KOMMNR", TControllKeys::LeftJustify(no, 10).toStdString());
    for (int16_t s = pos.GetGreaterOrEqual(); s == 0 && Trimmed(pos, "KOMMNR") == no;
         s = pos.GetNext())
      ++h.chainRecords;
    TVAccess ptx("VA_PtxSnap");
    ptx.SetTableName("PTX_Table");
    EXPECT_TRUE(controll_.OpenTable(kTablePositionText, ptx));
    ptx.SetIndexNumber(0);
    ptx.Clear();
    ptx.SetFieldValue("KommNr", TControllKeys::LeftJustify(no, 10).toStdString());
    for (int16_t s = ptx.GetGreaterOrEqual(); s == 0 && Trimmed(ptx, "KommNr") == no;
         s = ptx.GetNext())
      for (int i = 1; i <= 11; ++i)
        if (const QString l = Trimmed(ptx, "Line" + std::to_string(i)); !l.isEmpty())
          h.texts << Trimmed(ptx, "PosNR") + u':' + l;
    return h;
  }

  QTemporaryDir registry_;
  gaeb::TGaebTables tables_;
  gaeb::TGaebState state_;
  RecordingSurface surface_;
  std::unique_ptr<projects::ProjectDeletion> deletion_;
};

}  // namespace gaeb_test
