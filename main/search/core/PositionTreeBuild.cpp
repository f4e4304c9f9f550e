/*
 * Turns a project's chain of position records into a flat run of tree nodes, handed to the
 * receiver in batches. RunTreeBuild opens separate views from specs captured beforehand and gives
 * them to BuildTreeNodes, which follows the chain and fetches lot, title and text data for the
 * record in hand. The chain view is shared state: the walker moves it, and the field reads for a
 * node rely on it still standing on that record. Nesting is derived from the order of the chain,
 * so the walk remembers the latest lot and title.
 */
#include "search/core/PositionTreeBuild.h"

#include <QTextDocument>
#include <variant>

#include "TextStore.h"
#include "VAccessText.h"
#include "projectdata/core/FieldReads.h"

namespace {

using projects::fields::Text;

// A stored bool decides by itself. Any other type is compared as text, so " true " counts while
// "1" or an empty text does not.
bool IsTrue(const TVAccess& view, const char* name) {
  const TFieldValue value = view.FieldValue(name);
  if (const bool* b = std::get_if<bool>(&value)) return *b;
  return Text(view, name).trimmed().compare(u"True", Qt::CaseInsensitive) == 0;
}

double Number(const TVAccess& view, const char* name) {
  const TFieldValue value = view.FieldValue(name);
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const int64_t* i = std::get_if<int64_t>(&value)) return double(*i);
  return Text(view, name).trimmed().toDouble();
}

// The text of the chain record in hand: the rich version, else the plain one; false when
// neither is stored.
bool LoadText(const TVAccess& positions, TVAccess* pxn, TVAccess* ptx, QString& text) {
  const QString kind = QStringLiteral("T");
  const QString kommNr = Text(positions, "KOMMNR");
  const QString losNr = Text(positions, "LOSNR");
  const QString titelNr = Text(positions, "TITELNR");
  const QString posNr = Text(positions, "POSNR");
  const TextStore store;
  QTextDocument doc;
  // A null rich view and a failed rich load both fall through to the plain lines. The caller's
  // text is written only on the paths that return true.
  if (pxn && store.LoadRTFText(*pxn, kind, losNr, titelNr, posNr, kommNr, doc)) {
    text = doc.toPlainText();
    return true;
  }
  QStringList lines;
  if (ptx && TextStore::ReadLines(
                 *ptx, TextStore::OwnerOf(*ptx, kind, losNr, titelNr, posNr, kommNr), lines)) {
    text = lines.join(u'\n');
    return true;
  }
  return false;
}

}  // namespace

// Copies plain values and keeps no reference to the control, so the spec can be used on another
// thread.
TTreeViewSpec TTreeViewSpec::Of(const TVAccess& control) {
  TTreeViewSpec spec;
  spec.Name = control.Name();
  spec.TableName = control.TableName();
  spec.DdfPath = control.DdfPath();
  spec.Location = control.Location();
  spec.RefreshLocations = control.RefreshLocations();
  spec.ConvertStrings = control.Converter().ConvertStrings();
  spec.CPData = control.Converter().CPData();
  spec.CPPresentation = control.Converter().CPPresentation();
  return spec;
}

std::unique_ptr<TVAccess> TTreeViewSpec::Open(int16_t& status) const {
  auto view = std::make_unique<TVAccess>(Name + "_Tree");
  view->SetTableName(TableName);
  view->SetDdfPath(DdfPath);
  view->SetLocation(Location);
  view->SetRefreshLocations(RefreshLocations);
  view->Converter().SetConvertStrings(ConvertStrings);
  view->Converter().SetCPData(CPData);
  view->Converter().SetCPPresentation(CPPresentation);
  // An exception becomes status -1, which leaves callers one test for failure: a null view
  // together with a non-zero status.
  try {
    status = view->Open();
  } catch (const EVAccessError&) {
    status = -1;
  }
  if (status != 0) return nullptr;
  return view;
}

QString RootLabel(const QString& key, const QString& bezeichn) {
  return key.trimmed() + u' ' + bezeichn;
}

QString LotLabel(const QString& losNr, const QString& bez1, const QString& bez2) {
  return losNr.trimmed() + u' ' + bez1 + u' ' + bez2;
}

// The number is padded to 12 characters: "01" gets ten blanks before bez1. A longer number is kept
// whole.
QString TitleLabel(const QString& titelNr, const QString& bez1, const QString& bez2) {
  return titelNr.trimmed().leftJustified(12) + bez1 + u' ' + bez2;
}

QString PositionLabel(const QString& posNr, const QString& bez1, const QString& bez2,
                      double preis1) {
  return posNr.trimmed().leftJustified(12) + bez1 + u' ' + bez2 + QStringLiteral(" | ") +
         QString::fromStdString(vaccess_text::FormatFloat("0.00", preis1));
}

// "A\nB\nC" gives "Text: A B", and a single line "A" gives "Text: A " with the blank kept.
// Trimming the whole text first ensures that the first line is not empty.
QString TextLabel(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return QStringLiteral("Text: ");
  const QStringList lines = trimmed.split(u'\n');
  return QStringLiteral("Text: ") + lines[0].trimmed() + u' ' +
         (lines.size() > 1 ? lines[1].trimmed() : QString());
}

TTreeBuildResult BuildTreeNodes(TVAccess& positions, TVAccess& lots, TVAccess& titles,
                                TVAccess* pxn, TVAccess* ptx, const TTreeProject& project,
                                const TTreeBuildHooks& hooks) {
  TTreeBuildResult result;
  std::vector<TTreeBuildNode> batch;
  // The index counts nodes over the whole build, not within the batch, so a Parent stays valid
  // after its batch is gone. With a BatchSize of 256 the 257th node gets index 256 although it is
  // the first of the second batch.
  const auto add = [&](TTreeNodeKind kind, int parent, uint32_t selbst, QString text,
                       bool supplement) {
    batch.push_back({kind, parent, selbst, std::move(text), supplement});
    const int index = result.Nodes++;
    if (batch.size() >= hooks.BatchSize && hooks.Batch) hooks.Batch(std::move(batch)), batch = {};
    return index;
  };

  projects::VAccessChainSource source(positions);
  projects::ChainWalker walker(source, project.ErstePos);
  int root = -1, lot = -1, title = -1;
  bool insideLot = false, insideTitle = false;
  for (;;) {
    if (hooks.Terminated && hooks.Terminated()) {
      result.Stopped = true;
      break;
    }
    if (!walker.Next()) break;
    const projects::ChainStep& step = walker.Current();
    // The root waits for the first record that reads, and comes before the kind test, so a first
    // record without a kind still yields a root.
    if (root < 0)
      root = add(TTreeNodeKind::Root, -1, 0, RootLabel(project.Key, project.Bezeichn), false);
    if (!step.head.HasKind()) continue;
    const bool supplement = IsTrue(positions, "NACHTRAG");
    // The innermost open group takes the record. After a lot and a title a position goes below the
    // title; after the next lot it goes below that lot until a title follows.
    const int below = insideTitle ? title : insideLot ? lot : root;
    switch (step.head.kz) {
      case 'L': {
        lots.SetPosition(step.position);
        // A failed read clears the view, so the label cannot show the texts of the lot read
        // before. The node is added all the same, because later records need it as their parent.
        if (lots.GetDirect() != 0) lots.Clear();
        lot = add(TTreeNodeKind::Lot, root, step.position,
                  LotLabel(Text(lots, "LOSNR"), Text(lots, "L_BEZ1"), Text(lots, "L_BEZ2")),
                  supplement);
        insideLot = true;
        // A new lot closes the title of the previous one; otherwise its positions would be hung
        // below that old title.
        insideTitle = false;
        break;
      }
      case 'T': {
        insideTitle = true;
        titles.SetPosition(step.position);
        if (titles.GetDirect() != 0) titles.Clear();
        // Titles do not nest: the parent is the lot or the root, even when another title is still
        // open.
        title =
            add(TTreeNodeKind::Title, insideLot ? lot : root, step.position,
                TitleLabel(Text(titles, "TITELNR"), Text(titles, "T_BEZ1"), Text(titles, "T_BEZ2")),
                supplement);
        break;
      }
      case 'P': {
        const QString posNr = Text(positions, "POSNR").trimmed();
        // This break leaves the switch only: a number starting with "!" gives no node and the walk
        // goes on.
        if (posNr.startsWith(u'!')) break;
        if (Text(positions, "KENNUNG").trimmed() == u"Z")
          add(TTreeNodeKind::Subtotal, below, step.position, QStringLiteral("Zwischensumme"),
              supplement);
        else
          add(TTreeNodeKind::Position, below, step.position,
              PositionLabel(posNr, Text(positions, "POSBEZ1"), Text(positions, "POSBEZ2"),
                            Number(positions, "PREIS1")),
              supplement);
        break;
      }
      case 'X': {
        QString text;
        // The text lookup moves no view of the walk: the chain view still holds the record.
        if (LoadText(positions, pxn, ptx, text))
          add(TTreeNodeKind::Text, below, step.position, TextLabel(text), supplement);
        break;
      }
      default:
        break;
    }
  }
  result.Outcome = walker.Outcome();
  result.Status = walker.Status();
  // Hands over the remainder that did not fill a batch, also after a stop or a failed read. A walk
  // without nodes makes no Batch call.
  if (!batch.empty() && hooks.Batch) hooks.Batch(std::move(batch));
  return result;
}

// If one of the three required views does not open, the result has no nodes and Outcome keeps its
// default, so only Status tells of the failure.
TTreeBuildResult RunTreeBuild(const TTreeBuildJob& job, const TTreeBuildHooks& hooks) {
  TTreeBuildResult result;
  const auto positions = job.Positions.Open(result.Status);
  if (!positions) return result;
  const auto lots = job.Lots.Open(result.Status);
  if (!lots) return result;
  const auto titles = job.Titles.Open(result.Status);
  if (!titles) return result;
  // The text views get a status of their own: one that does not open is passed on as null and
  // leaves no trace in the result.
  int16_t status = 0;
  const auto pxn = job.Pxn.TableName.empty() ? nullptr : job.Pxn.Open(status);
  const auto ptx = job.Ptx.TableName.empty() ? nullptr : job.Ptx.Open(status);
  return BuildTreeNodes(*positions, *lots, *titles, pxn.get(), ptx.get(), job.Project, hooks);
}
