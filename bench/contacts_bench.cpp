// The contact store's reading: a folder of 5,000 cards in 50 files, connected, its tree read,
// its items listed (ListFolderItems) and 5,000 contacts got by CustomerID with their FullName,
// against the same files split into lines and put into a plain hash map by CustomerID, in the
// same run. Both sides must list the same names and find the same contacts. The counter "ratio"
// is our time / peer time over the best run of each side. Target: ratio <= 3.
//
// WK_BENCH_SCALE scales the cards (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>

#include "MessageService.h"
#include "bench_common.h"
#include "outlook/core/uOutlook.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

size_t g_cards = 5000;
int g_reps = 3;
constexpr size_t kPerFile = 100;

// The card files and the look-ups of both sides take the id from here, so they agree: card 0 has
// 10000, card 4999 has 14999.
QString Customer(size_t i) {
  return QString::number(10000 + i);
}

class Fixture {
 public:
  Fixture() : dir_("werkora_contacts_bench") {
    root_ = QString::fromStdString(dir_.path().string());
    folder_ = root_ + "/Kontakte/Kunden";
    if (!QDir().mkpath(folder_)) Fail("no contact folder");
    // The last file takes what is left: 250 cards make files of 100, 100 and 50.
    for (size_t file = 0; file * kPerFile < g_cards; ++file) {
      QByteArray bytes;
      for (size_t i = file * kPerFile; i < std::min(g_cards, (file + 1) * kPerFile); ++i) {
        const QByteArray n = QByteArray::number(qulonglong(i));
        // The doubled backslash in NOTE writes a backslash and an n, the vCard escape for a line
        // break, so the note stays on one line of the file.
        bytes += "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:uid-" + n + "\r\nFN:Kunde " + n +
                 "\r\nN:Kunde;" + n + ";;;\r\nORG:Bau " + n +
                 " GmbH\r\nADR;TYPE=work:;;Hauptstr. " + n +
                 ";Ulm;;89073;DE\r\nTEL;TYPE=work,voice:0731 " + n + "\r\nEMAIL:k" + n +
                 "@example.org\r\nX-WERKORA-CUSTOMERID:" + Customer(i).toLatin1() +
                 "\r\nNOTE:Zeile 1\\nZeile 2\r\nEND:VCARD\r\n";
      }
      QFile f(folder_ + QString("/teil%1.vcf").arg(file));
      if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) Fail("not written");
    }
  }

  // Each run builds a new TOutlookClass inside the timed span, so connecting and reading the tree
  // count every time.
  double Ours(QStringList& names, QStringList& found) {
    const auto t0 = Clock::now();
    RecordingMessageService messages;
    outlook::TOutlookClass outlook(messages);
    if (!outlook.Connect(root_, {}, {})) Fail("no connection");
    outlook.SetWantedItemType(2);
    std::vector<outlook::TFolderTreeNode> tree;
    outlook.ReadFolderTree(tree);
    outlook::TOutlookFolder folder;
    if (!outlook.GetFolder("Kontakte\\Kunden", folder)) Fail("no folder");
    QStringList ids;
    outlook.ListFolderItems(folder.Path, &names, folder.StoreID, folder.EntryID, &ids);
    found.clear();
    for (size_t i = 0; i < g_cards; ++i) {
      // Asks for the ids from the last card to the first, against the order of writing. Peer does
      // the same, so the found lists can be compared position by position.
      const auto item = outlook.GetContactItem(folder.Path, {}, {}, Customer(g_cards - 1 - i));
      // A miss leaves a null string in its place, so the list keeps its length and BM_Contacts can
      // spot it.
      found << (item ? outlook.GetContactProperty(*item, "FullName", 0) : QString());
    }
    return Since(t0);
  }

  double Peer(QStringList& names, QStringList& found) {
    const auto t0 = Clock::now();
    QHash<QString, QStringList> byCustomer;
    names.clear();
    // Sorted by name, teil10.vcf comes before teil2.vcf, so the names do not run in card order.
    // The lists are compared by position, so Ours must yield this order too.
    for (const QString& name : QDir(folder_).entryList({"*.vcf"}, QDir::Files, QDir::Name)) {
      QFile f(folder_ + '/' + name);
      if (!f.open(QIODevice::ReadOnly)) Fail("not read");
      QStringList card;
      for (const QByteArray& raw : f.readAll().split('\n')) {
        // Splitting at the line feed leaves the carriage return behind; untrimmed, the BEGIN and
        // END lines would never match.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line == "BEGIN:VCARD") card.clear();
        card << line;
        if (line.startsWith("FN:")) names << line.mid(3);
        if (line == "END:VCARD")
          for (const QString& l : card)
            if (l.startsWith("X-WERKORA-CUSTOMERID:")) byCustomer.insert(l.mid(21), card);
      }
    }
    found.clear();
    for (size_t i = 0; i < g_cards; ++i) {
      QString full;
      // An unknown id gives an empty list, so full stays null.
      for (const QString& l : byCustomer.value(Customer(g_cards - 1 - i)))
        if (l.startsWith("FN:")) full = l.mid(3);
      found << full;
    }
    return Since(t0);
  }

 private:
  bench::TempDir dir_;
  QString root_, folder_;
};

Fixture* g_fixture = nullptr;

void BM_Contacts(benchmark::State& state) {
  Fixture& f = *g_fixture;
  const bench::Sides best = bench::TimeAgainstPeer(state, "ours_ms", "peer_ms", [&] {
    QStringList ourNames, ourFound, peerNames, peerFound;
    bench::Sides run;
    run.ours = f.Ours(ourNames, ourFound);
    run.peer = f.Peer(peerNames, peerFound);
    // Comparison alone would pass if both sides missed the same cards, hence the count against
    // g_cards and the search for an empty name.
    if (ourNames.size() != qsizetype(g_cards) || ourNames != peerNames || ourFound != peerFound ||
        ourFound.contains(QString()))
      Fail("the two sides disagree");
    return run;
  });
  std::printf(
      "\n%zu cards, best of %d runs: list and %zu look-ups by CustomerID %.1f ms, lines in a "
      "hash map %.1f ms (ratio %.2f, target <= 3)\n",
      g_cards, g_reps, g_cards, best.ours * 1e3, best.peer * 1e3, best.ours / best.peer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Scaled before the fixture is built, because its constructor writes the files from g_cards.
  g_cards = bench::ScaledCount(g_cards, 100, 100000);
  g_reps = bench::EnvReps(g_reps);
  Fixture fixture;
  g_fixture = &fixture;
  benchmark::Initialize(&argc, argv);
  bench::RegisterTimed("contacts/list_and_lookups_vs_hashmap", BM_Contacts, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
