/*
 * Reads a project's chain of lots, titles, positions and texts into tree rows, and turns those
 * rows into cell contents, information texts, selections and drag data. ProjectTreeLoader finds
 * and locks the project record, walks the chain from the project's first position and keeps the
 * lock until the next Load or a Release, which also stores a tender mark left pending by the load.
 * The drawing, information and selection functions then work on the rows in memory and touch no
 * view. RefreshTenderMarks goes the other way: it walks the records again and takes back marks
 * that no tender needs, the project's own mark last.
 */
#include "projects/core/ProjectPositionTree.h"

#include <QDataStream>
#include <QIODevice>
#include <algorithm>
#include <set>

#include "ControllKeys.h"
#include "VAccess.h"
#include "VAccessText.h"
#include "btrieve_api.h"
#include "documents/core/DocPrintHooks.h"
#include "projectdata/core/FieldReads.h"

namespace projects {

namespace {

using fields::Number;
using fields::Text;
using fields::Trimmed;
using fields::Whole;

// The look-up statuses that Load tells apart; any other nonzero status ends as kFailed, so a read
// error is not taken for a deleted project.
constexpr int16_t kStatusNotFound = 4;
constexpr int16_t kStatusHeld = 81;
constexpr int16_t kStatusHeldByLock = 84;
constexpr int kProjectKeyIndex = 6;
constexpr int kProjectKeyLength = 10;

// An empty field gives a null QChar, which equals none of the letters the rows are compared with.
QChar Letter(const QString& text) {
  return text.isEmpty() ? QChar() : text.front();
}

// A field without a number is shown like a zero here, while the row itself keeps the two apart
// through its optional.
QString Fixed(const std::optional<double>& value) {
  return QString::fromStdString(vaccess_text::FormatFloat("0.00", value.value_or(0)));
}

// The lot's or title's two descriptions, read at the record's position.
void ReadGroup(TVAccess& view, uint32_t position, const char* first, const char* second,
               ProjectTreeRow& row) {
  // The record is fetched by its physical position, so no index or key has to be set on the view.
  // On failure the texts stay empty and groupFound tells the drawing code to show a substitute.
  view.SetPosition(position);
  row.groupFound = view.GetDirect() == 0;
  if (!row.groupFound) return;
  row.groupText1 = Trimmed(view, first);
  row.groupText2 = Trimmed(view, second);
}

// The project record by its number, through index "6"; the engine's status.
int16_t FindProject(TVAccess& project, const QString& number, uint16_t lock) {
  // The buffer is cleared before KEY is set, so nothing of the record read before remains in it.
  // The number is brought to the key's 10 characters, since GetEqual matches the whole key: a bare
  // "4711" has to be extended first. On success the record is left in the view's buffer, where the
  // callers read its fields.
  project.SetIndexNumber(kProjectKeyIndex);
  project.Clear();
  project.SetFieldValue("KEY", TControllKeys::LeftJustify(number, kProjectKeyLength).toStdString());
  return project.GetEqual(lock);
}

}  // namespace

// ---- Rows

ProjectPositionTree ReadProjectPositionTree(TVAccess& chain, TVAccess& lots, TVAccess& titles,
                                            uint32_t first) {
  // Each step of the walker leaves its record in the chain view's buffer, and the field reads
  // below rely on that. Rows are kept however the walk ends, so a caller has to look at outcome
  // and status before taking the tree as complete.
  ProjectPositionTree tree;
  VAccessChainSource source(chain);
  ChainWalker walker(source, first);
  editor::TreeParents numbering(true);
  while (walker.Next()) {
    const ChainStep& step = walker.Current();
    const editor::TreeParents::Numbers numbers = numbering.Add(step.head.kz);
    ProjectTreeRow row;
    row.id = numbers.id;
    row.parent = numbers.parent;
    row.selbst = step.position;
    row.kz = step.head.HasKind() ? QChar::fromLatin1(step.head.kz) : QChar();
    row.kennung = Letter(Trimmed(chain, "KENNUNG"));
    row.kommNr = Text(chain, "KOMMNR");
    row.losNr = Trimmed(chain, "LOSNR");
    row.titelNr = Trimmed(chain, "TITELNR");
    row.posNr = Trimmed(chain, "POSNR");
    row.posBez1 = Trimmed(chain, "POSBEZ1");
    row.posBez2 = Trimmed(chain, "POSBEZ2");
    row.em = Trimmed(chain, "EM");
    // The quantity is kept twice: as the stored text for the information panel and as a number for
    // the cell. A field holding no number still shows its text in the panel.
    row.quantityText = Trimmed(chain, "MENGE01");
    row.statDr = int(Whole(chain, "STATDR"));
    row.quantity = Number(chain, "MENGE01");
    row.unitPrice = Number(chain, "EPREIS");
    row.total = Number(chain, "GESAMT");
    row.ausgeschrieben = int(Whole(chain, "AUSGESCHRIEBEN"));
    row.ausNrId = int(Whole(chain, "AUSNRID"));
    // The descriptions are read through separate views because another read on the chain view
    // would replace the buffer the walk is working with.
    if (step.head.kz == 'L') ReadGroup(lots, step.position, "L_BEZ1", "L_BEZ2", row);
    if (step.head.kz == 'T') ReadGroup(titles, step.position, "T_BEZ1", "T_BEZ2", row);
    tree.rows.push_back(std::move(row));
  }
  tree.outcome = walker.Outcome();
  tree.status = walker.Status();
  return tree;
}

// ---- Options

PositionTreeOptions PositionTreeOptions::Tender() {
  PositionTreeOptions options;
  options.tenderMarks = true;
  options.infoTipExtraWidth = 50;
  options.hint = QStringLiteral("Ziehen Sie die Positionen aus dem Projekt in die Ausschreibung");
  options.addAllQuestion = QStringLiteral("Alle Einträge zur Ausschreibung hinzufügen?");
  options.tenderMessages = true;
  return options;
}

// The struct's defaults are the tender window's values, so each of them has to be set here. With
// tenderMarks off, no cell is greyed or shaded and Load leaves the project's mark alone.
PositionTreeOptions PositionTreeOptions::Order() {
  PositionTreeOptions options;
  options.tenderMarks = false;
  options.infoTipExtraWidth = 20;
  options.hint = QStringLiteral("Ziehen Sie die Positionen aus dem Projekt in die Bestellung");
  options.addAllQuestion = QStringLiteral("Alle Einträge zur Bestellung hinzufügen?");
  options.tenderMessages = false;
  return options;
}

// ---- Cells

QString PositionTreeColumnTitle(PositionTreeColumn column) {
  switch (column) {
    case PositionTreeColumn::kPosNr:
      return QStringLiteral("Pos.-Nr.");
    case PositionTreeColumn::kQuantity:
      return QStringLiteral("Menge");
    case PositionTreeColumn::kShortText:
      return QStringLiteral("Kurztext");
    case PositionTreeColumn::kUnit:
      return QStringLiteral("Einh.");
    case PositionTreeColumn::kUnitPrice:
      return QStringLiteral("Einzelpreis");
    case PositionTreeColumn::kTotal:
      return QStringLiteral("Gesamt");
  }
  return {};
}

// Every column except the position number returns from inside the switch; only that one goes on to
// the part below, which chooses text, picture and tender colours by the record's kind. Numeric and
// unit cells stay empty for anything that is not a real position.
PositionTreeCell DrawPositionTreeCell(const ProjectTreeRow& row, PositionTreeColumn column,
                                      const PositionTreeOptions& options, bool focused) {
  using editor::TreeRowStyle;
  PositionTreeCell cell;
  const bool group = row.kz == u'L' || row.kz == u'T';
  switch (column) {
    case PositionTreeColumn::kQuantity:
      // A subtotal is drawn as a text: no quantity.
      if (row.IsPosition()) cell.text = editor::FormatTreeValue(row.quantity);
      return cell;
    case PositionTreeColumn::kUnit:
      if (row.IsPosition()) cell.text = row.em;
      return cell;
    case PositionTreeColumn::kUnitPrice:
      if (row.IsPosition()) cell.text = editor::FormatTreeValue(row.unitPrice);
      return cell;
    case PositionTreeColumn::kTotal:
      if (row.IsPosition()) cell.text = editor::FormatTreeValue(row.total);
      return cell;
    case PositionTreeColumn::kShortText:
      // The chain record's own short text is the starting value. For a lot or title it remains
      // only when the group record was read but its first description is empty; an unreadable
      // group record replaces it with the substitute text.
      cell.text = row.posBez1;
      if (!group) return cell;
      cell.style = TreeRowStyle::Bold;
      if (!row.groupFound)
        cell.text = QStringLiteral("(nicht verfügbar)");
      else if (!row.groupText1.isEmpty())
        cell.text = row.groupText1;
      return cell;
    case PositionTreeColumn::kPosNr:
      break;
  }
  const auto text = [&](const char* shown) {
    cell.text = QString::fromUtf8(shown);
    cell.style = TreeRowStyle::Italic;
    cell.blue = true;
  };
  if (row.kz == u'L') {
    cell.text = row.losNr;
    cell.style = TreeRowStyle::Bold;
    cell.image = editor::kImageLot;
  } else if (row.kz == u'T') {
    cell.text = row.titelNr;
    cell.style = TreeRowStyle::Bold;
    cell.image = editor::kImageTitle;
  } else if (row.IsSubtotal()) {
    text("Zwischensumme");
  } else if (row.kz == u'P') {
    cell.text = row.posNr;
    // The print status chooses the picture: 3 gives the alternative one, 5 the lump sum, 7 the
    // eventual, and any other value, such as 0 or 2, the ordinary position.
    cell.image = row.statDr == 3   ? editor::kImageAlternative
                 : row.statDr == 5 ? editor::kImageLumpSum
                 : row.statDr == 7 ? editor::kImageEventual
                                   : editor::kImagePosition;
  } else if (row.kz == u'X') {
    text("Positionstext");
  } else if (row.kz == u'A') {
    text("Abschlußtext");
  } else if (row.kz == u'V') {
    text("Vortext");
  } else if (row.kz == u'B') {
    text("Bild/Grafik");
  } else {
    cell.text = QStringLiteral("(nicht verfügbar)");
  }
  // This comes after the choice by kind because it has to override every picture set above, the
  // lot's and title's included.
  if (focused) cell.image = kImageFocused;
  if (options.tenderMarks) {
    // Position texts turn grey along with positions, but only a record of kind P can get the award
    // background, and only from an award number of 1 upwards.
    cell.grey = (row.kz == u'P' || row.kz == u'X') && row.ausgeschrieben != 0;
    cell.awardedShade = row.kz == u'P' && row.ausNrId >= 1;
  }
  return cell;
}

// ---- Information panel

QString PositionTreeInfoText(const ProjectTreeRow& row) {
  // The heading grows with the depth of the entry: a lot names its lot number, a title adds the
  // title number, a position adds its own. Lot 1, title 2, position 10 reads "Los: 1  Titel: 2
  // Pos: 10"; empty numbers are left out together with their label.
  const bool lot = row.kz == u'L', title = row.kz == u'T', position = row.kz == u'P';
  if (!lot && !title && !position) return {};
  const QString nl = QStringLiteral("\n");
  QString text = QStringLiteral("=Information zum Eintrag=") + nl;
  if (!row.losNr.isEmpty()) text += QStringLiteral("Los: ") + row.losNr + QStringLiteral("  ");
  if ((title || position) && !row.titelNr.isEmpty())
    text += QStringLiteral("Titel: ") + row.titelNr + QStringLiteral("  ");
  if (position && !row.posNr.isEmpty())
    text += QStringLiteral("Pos: ") + row.posNr + QStringLiteral("  ");
  text += nl + QStringLiteral(" ") + nl;
  if (lot || title) {
    if (row.groupFound) {
      for (const QString& line : {row.groupText1, row.groupText2})
        if (!line.isEmpty()) text += line + nl;
    }
    return text.trimmed();
  }
  switch (row.statDr) {
    case 3:
      text += QStringLiteral("- Alternativposition -") + nl;
      break;
    case 5:
      text += QStringLiteral("- Pauschalposition -") + nl;
      break;
    case 7:
      text += QStringLiteral("- Eventualposition -") + nl;
      break;
    default:
      break;
  }
  for (const QString& line : {row.posBez1, row.posBez2})
    if (!line.isEmpty()) text += line + nl;
  text += QStringLiteral(" ") + nl;
  text += QStringLiteral("Menge/Einheit: ") + row.quantityText + QStringLiteral(" ") + row.em + nl;
  // A lump sum has no meaningful unit price and shows "---" beside its total. Alternative and
  // eventual positions do the reverse: with status 3 and a unit price of 12.50 the total reads
  // "-EP-", whatever the record holds there.
  const QString unitPrice = row.statDr == 5 ? QStringLiteral("---") : Fixed(row.unitPrice);
  const QString total =
      row.statDr == 3 || row.statDr == 7 ? QStringLiteral("-EP-") : Fixed(row.total);
  text += QStringLiteral("EP netto: ") + unitPrice + QStringLiteral("  Gesamt: ") + total;
  return text.trimmed();
}

QRect KeepInfoTipInside(const QRect& wanted, const QSize& parent, int toolbarHeight) {
  // Each direction is corrected on its own. With a parent 400 high, a toolbar of 30 and a panel
  // 100 high wanted at 300, the lower edge of 400 passes the limit of 370, so the top becomes 400
  // - 100 - 30 - 5 = 265.
  QRect placed = wanted;
  if (placed.top() + placed.height() >= parent.height() - toolbarHeight)
    placed.moveTop(parent.height() - placed.height() - toolbarHeight - 5);
  if (placed.left() + placed.width() > parent.width())
    placed.moveLeft(parent.width() - placed.width() - 5);
  return placed;
}

// ---- Selection

std::vector<int> PositionTreeSelection(const ProjectPositionTree& tree,
                                       const std::vector<int>& selected) {
  // Indexed by row ID, which starts at 1, hence the extra element; slot 0 stays unused because
  // rows with parent 0 are at the top level.
  std::vector<std::vector<int>> children(tree.rows.size() + 1);
  for (const ProjectTreeRow& row : tree.rows)
    if (row.parent > 0 && row.parent <= int(tree.rows.size()))
      children[size_t(row.parent)].push_back(row.id);
  // The set removes doubles when selected entries share relatives and returns the IDs ascending,
  // which is chain order. With lot 1, title 2 below it and positions 3 and 4 below the title,
  // selecting 3 gives 1, 2, 3, without the sibling 4; selecting 2 gives all four.
  std::set<int> ids;
  for (const int id : selected) {
    const ProjectTreeRow* row = tree.Row(id);
    if (!row) continue;
    ids.insert(id);
    for (const int child : children[size_t(id)]) {
      ids.insert(child);
      for (const int grandchild : children[size_t(child)]) ids.insert(grandchild);
    }
    if (const ProjectTreeRow* parent = tree.Row(row->parent)) {
      ids.insert(parent->id);
      if (tree.Row(parent->parent)) ids.insert(parent->parent);
    }
  }
  return {ids.begin(), ids.end()};
}

// ---- Loading

ProjectTreeLoader::ProjectTreeLoader(PositionTreeViews views, PositionTreeOptions options)
    : views_(views), options_(std::move(options)) {}

// Calling this with nothing pending and nothing locked does nothing and returns 0. The mark must
// be stored before the unlock, while the project is still held.
int16_t ProjectTreeLoader::Release() {
  int16_t status = 0;
  TVAccess& project = *views_.project;
  if (markPending_) {
    // The project view is borrowed and may stand on another record by now, so the loaded project
    // is read again by its saved position before its fields are changed.
    project.SetPosition(projectPosition_);
    status = project.GetDirect(views_.useLocks ? btrieve::op::kBiasSingleNoWait : 0);
    if (status == 0) {
      project.SetFieldValue("AUSGESCHRIEBEN", int64_t(1));
      project.SetFieldValue("SHOWEXPIMP", int64_t(0));
      status = project.Update();
    }
    // The mark is dropped whether or not it could be stored; a failure shows only in the returned
    // status and is not tried again.
    markPending_ = false;
  }
  if (projectLocked_) {
    project.Unlock();
    projectLocked_ = false;
  }
  return status;
}

ProjectTreeLoad ProjectTreeLoader::Load(const QString& number) {
  ProjectTreeLoad load;
  // The earlier project is released before anything else, because its pending mark depends on
  // projectPosition_, which a successful look-up overwrites. It also keeps this loader from
  // holding two projects at once.
  Release();
  const QString trimmed = number.trimmed();
  if (trimmed.isEmpty()) return load;
  // Cleared ahead of the look-up, so that after a failed load CurrentProject() does not go on
  // naming the earlier project.
  currentProject_.clear();
  TVAccess& project = *views_.project;
  load.status = FindProject(project, trimmed, views_.useLocks ? btrieve::op::kBiasSingleNoWait : 0);
  if (load.status == kStatusHeld || load.status == kStatusHeldByLock) {
    load.outcome = ProjectTreeOutcome::kHeld;
    return load;
  }
  if (load.status == kStatusNotFound) {
    load.outcome = ProjectTreeOutcome::kMissing;
    return load;
  }
  if (load.status != 0) {
    load.outcome = ProjectTreeOutcome::kFailed;
    return load;
  }
  // Remembered only after a successful read; from here on, every early return has to go through
  // Release() or the record stays locked.
  projectLocked_ = views_.useLocks;
  projectPosition_ = project.Position();
  if (!Trimmed(project, "AUFEBENE").isEmpty()) load.calcLevel = int(Whole(project, "AUFEBENE"));
  const bool unmarked = Whole(project, "AUSGESCHRIEBEN") == 0;
  const auto first = uint32_t(Whole(project, "ERSTEPOS"));
  ProjectPositionTree tree =
      ReadProjectPositionTree(*views_.chain, *views_.lots, *views_.titles, first);
  // No mark is pending at this point, so Release() only unlocks and the project record is left as
  // it was. The rows read so far are not handed to the caller.
  if (tree.Broken()) {
    Release();
    load.outcome = ProjectTreeOutcome::kBrokenChain;
    return load;
  }
  load.tree = std::move(tree);
  // The mark waits for the lock's end: an update now would give the record free.
  if (options_.tenderMarks && unmarked) markPending_ = load.projectMarkPending = true;
  currentProject_ = trimmed;
  load.outcome = ProjectTreeOutcome::kLoaded;
  return load;
}

QString ProjectHeldMessage(const QString& number, const PositionTreeOptions& options) {
  if (!options.tenderMessages)
    return QStringLiteral(
        "Das Projekt ist bereits in Bearbeitung.\r\nÖffnen nicht möglich! Sie befinden sich\r\n"
        "jetzt im Modus \"Neue Projektbestellung erstellen\".");
  return QStringLiteral("Das Projekt \"") + number.trimmed() +
         QStringLiteral(
             "\" ist bereits in Bearbeitung.\r\nÖffnen nicht möglich! Sie befinden sich\r\n"
             "jetzt im Modus \"Neue Ausschreibung erstellen\".");
}

// The last two lines give OK and cancel their meaning, so the dialog that shows this text must
// offer those two answers and treat OK as the deletion.
QString ProjectMissingQuestion(const QString& tenderNumber, const QString& number) {
  return QStringList{QStringLiteral("Ausschreibung: ") + tenderNumber.trimmed(),
                     QStringLiteral("Projekt: ") + number.trimmed(),
                     QString(),
                     QStringLiteral("Das Projekt wurde nicht gefunden!"),
                     QStringLiteral("Möglicherweise wurde es gelöscht."),
                     QString(),
                     QStringLiteral("Wie möchten Sie nun vorgehen?!"),
                     QStringLiteral("OK = Diese Ausschreibung löschen"),
                     QStringLiteral("ABBRUCH = Zum Modus \"Erstellen\" wechseln")}
      .join(QStringLiteral("\r\n"));
}

QString ProjectMissingMessage() {
  return QStringLiteral("Das Projekt wurde nicht gefunden!");
}

QString ProjectLookupFailedMessage(const QString& number, int16_t status) {
  return QStringLiteral("Das Projekt \"") + number.trimmed() +
         QStringLiteral("\" kann nicht gelesen werden (Status %1).").arg(status);
}

const QString kEmptyProjectWarning = QStringLiteral(
    "Achtung: Dieses Projekt enthält KEINE Positionen!\r\nSie sollten die Ausschreibung beenden, "
    "um Fehler\r\nbei der weiteren Bearbeitung zu vermeiden.");

// ---- Tender marks

TenderMarkRefresh RefreshTenderMarks(TVAccess& project, TVAccess& chain, const QString& number,
                                     const TenderMarkHooks& hooks) {
  // Clears the chain records first and the project last, since the project's mark may go only once
  // the whole chain is known to be free. If two of three marked records are no longer referred to,
  // recordsCleared becomes 2 and the project keeps its mark for the third.
  TenderMarkRefresh refresh;
  if (FindProject(project, number.trimmed(), 0) != 0) return refresh;
  refresh.projectFound = true;
  const uint32_t projectPosition = project.Position();
  bool stillTendered = false;
  VAccessChainSource source(chain);
  ChainWalker walker(source, uint32_t(Whole(project, "ERSTEPOS")));
  while (walker.Next()) {
    // Unmarked records are passed over without asking the hook and without an update.
    if (Whole(chain, "AUSGESCHRIEBEN") == 0) continue;
    const uint32_t selbst = walker.Current().position;
    if (!hooks.IsTendered || hooks.IsTendered(Text(chain, "KOMMNR"), selbst)) {
      stillTendered = true;
      continue;
    }
    chain.SetFieldValue("AUSGESCHRIEBEN", int64_t(0));
    if (const int16_t status = chain.Update(); status != 0) {
      refresh.error =
          QStringLiteral("Fehler bei Initialisierung der Projektdaten!Status %1 ").arg(status) +
          Trimmed(chain, "POSNR");
      stillTendered = true;  // its mark stays
      break;
    }
    ++refresh.recordsCleared;
  }
  if (walker.Outcome() == ChainOutcome::kReadFailed && refresh.error.isEmpty())
    refresh.error = QStringLiteral("Fehler bei Initialisierung der Projektdaten!Status %1")
                        .arg(walker.Status());
  if (walker.Outcome() == ChainOutcome::kLinkBack || walker.Outcome() == ChainOutcome::kSelfLink)
    refresh.error = print::kBrokenChainMessage;
  // Records not reached may still be marked: the project keeps its mark then.
  if (!refresh.error.isEmpty() || stillTendered) return refresh;
  // The project is read again by position before it is written, so the update starts from the
  // record as stored now. One that carries no mark is not written, and projectCleared stays false.
  project.SetPosition(projectPosition);
  if (project.GetDirect() != 0 || Whole(project, "AUSGESCHRIEBEN") == 0) return refresh;
  project.SetFieldValue("AUSGESCHRIEBEN", int64_t(0));
  project.SetFieldValue("SHOWEXPIMP", int64_t(0));
  if (const int16_t status = project.Update(); status != 0)
    refresh.error =
        QStringLiteral("Fehler bei Initialisierung der Projektdaten!Status %1").arg(status);
  else
    refresh.projectCleared = true;
  return refresh;
}

// ---- Drag data

namespace {
// Leads the drag data and is compared on decoding; a change to the layout needs a new number, so
// that data in another layout is refused.
constexpr quint32 kDragFormat = 1;
}

// Writes the format number, the project, the count and then four bytes per position. The stream
// version is fixed to the same value as in DecodeDraggedPositions; the two must change together,
// as it governs how the project string is stored.
QByteArray EncodeDraggedPositions(const DraggedPositions& positions) {
  QByteArray data;
  QDataStream out(&data, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  out << kDragFormat << positions.project << quint32(positions.selbst.size());
  for (const uint32_t selbst : positions.selbst) out << quint32(selbst);
  return data;
}

std::optional<DraggedPositions> DecodeDraggedPositions(const QByteArray& data) {
  QDataStream in(data);
  in.setVersion(QDataStream::Qt_6_0);
  quint32 format = 0, count = 0;
  DraggedPositions positions;
  in >> format >> positions.project >> count;
  if (in.status() != QDataStream::Ok || format != kDragFormat) return std::nullopt;
  // Each entry takes four bytes: a count larger than the rest is no drag of ours.
  if (qint64(count) * 4 != data.size() - in.device()->pos()) return std::nullopt;
  // The count has been checked against the bytes left, 12 for a count of 3, so the reservation
  // cannot exceed what the data holds. That check multiplies in 64 bits, because a count of
  // 1073741824 times 4 would wrap to 0 in 32.
  positions.selbst.reserve(count);
  for (quint32 i = 0; i < count; ++i) {
    quint32 selbst = 0;
    in >> selbst;
    positions.selbst.push_back(selbst);
  }
  if (in.status() != QDataStream::Ok || !in.atEnd()) return std::nullopt;
  return positions;
}

}  // namespace projects
