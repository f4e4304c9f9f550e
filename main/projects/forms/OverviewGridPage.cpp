/*
 * Presents an overview as a tree grid with a row of sums below it, a context menu and a floating
 * column editor, and turns what the grid shows into previews and exported files. A layout value is
 * the hub: CurrentLayout reads it from header and model, callers change their copy, and
 * ApplyLayout writes it back and refreshes footer and editor. Loading, saving, reports and exports
 * go through the same value. Column 0 is reserved for the group tree, so data columns start at 1.
 * Rows and sums come from the model, which reads a results table that is either passed in or owned
 * by the page.
 */
#include "projects/forms/OverviewGridPage.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "Controll.h"
#include "GroupedGrid.h"
#include "MessageService.h"
#include "projects/forms/OverviewGridReport.h"
#include "report/core/ReportOutput.h"

namespace {

using projects::OverviewField;
using projects::OverviewGridModel;

const QString kCaption = QStringLiteral("Werkora");

// The grid's row colours and bold group rows.
class RowColourDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  // The base call fills the option from the model first, so the colour and bold font set
  // afterwards win. Validity is tested rather than the number, so a colour value of 0 still paints
  // black; fromRgb drops any alpha and makes the colour opaque.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant colour = index.data(OverviewGridModel::RowColourRole);
    if (colour.isValid()) option->backgroundBrush = QColor::fromRgb(QRgb(colour.toUInt()));
    if (index.data(OverviewGridModel::GroupRowRole).toBool()) option->font.setBold(true);
  }
};

// The sums under the grid's columns, following the header's sections as they move and scroll.
class GridFooter : public QWidget {
 public:
  // Grid and model are only referenced, not owned. The bold font has to be set before the height
  // is taken, because fontMetrics() measures the font in force at that moment.
  GridFooter(QTreeView& grid, const OverviewGridModel& model, QWidget* parent)
      : QWidget(parent), grid_(grid), model_(model) {
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    setFixedHeight(fontMetrics().height() + 8);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().mid().color());
    painter.drawLine(0, 0, width(), 0);
    painter.setPen(palette().windowText().color());
    const QHeaderView* header = grid_.header();
    // Section positions count from the viewport, which sits inside the grid's frame, so its offset
    // is added. With a frame of 1, a section at 100 and a width of 80, the text cell starts at 1 +
    // 100 + 3 = 104 and is 80 - 6 = 74 wide.
    const int origin = grid_.viewport()->geometry().x();
    for (int c = 1; c < model_.columnCount(); ++c) {
      if (header->isSectionHidden(c)) continue;
      const QString text = model_.FooterText(c);
      if (text.isEmpty()) continue;
      const QRect cell(origin + header->sectionViewportPosition(c) + 3, 0,
                       header->sectionSize(c) - 6, height());
      painter.drawText(cell, int(model_.ColumnAt(c).alignment), text);
    }
  }

 private:
  QTreeView& grid_;
  const OverviewGridModel& model_;
};

// The object name identifies the entry independently of its visible text. The menu owns the
// returned action.
QAction* AddItem(QMenu& menu, const char* name, const QString& text) {
  QAction* action = menu.addAction(text);
  action->setObjectName(QLatin1String(name));
  return action;
}

}  // namespace

// The services are moved into the member first, so the body must read services_ and not the
// emptied parameter. Model, grid and footer are created in that order because each needs the ones
// before it.
TOverviewGridPage::TOverviewGridPage(const projects::OverviewGridDefinition& definition,
                                     TProjektviewResultServices services, const QString& base,
                                     QWidget* parent)
    : QWidget(parent), services_(std::move(services)), base_(base) {
  // results_ is the pointer used everywhere and is not null after this block. ownResults_ is
  // filled only when no shared table came in, and then keeps the page's own table alive.
  results_ = services_.Results;
  if (!results_) {
    ownResults_ = std::make_unique<projects::OverviewResults>();
    results_ = ownResults_.get();
  }
  model_ = new OverviewGridModel(definition, this);
  model_->SetResults(results_);

  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  progress_ = new QProgressBar(this);
  progress_->setRange(0, 100);
  progress_->setValue(0);
  progress_->hide();
  layout_->addWidget(progress_);

  grid_ = new QTreeView(this);
  grid_->setObjectName(definition.name);
  grid_->setModel(model_);
  grid_->setItemDelegate(new RowColourDelegate(grid_));
  // Lets the view measure one row and reuse its height for the rest, which keeps long lists fast;
  // it requires that no row needs a different height.
  grid_->setUniformRowHeights(true);
  grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  QHeaderView* header = grid_->header();
  header->setSectionsMovable(true);
  // Pins the group column to visual position 0. ApplyLayout depends on this when it places the
  // data columns from visual position 1 onwards.
  header->setFirstSectionMovable(false);
  header->setStretchLastSection(false);
  header->setSortIndicatorShown(true);
  layout_->addWidget(grid_, 1);
  footer_ = new GridFooter(*grid_, *model_, this);
  footer_->setObjectName(QStringLiteral("Footer"));
  layout_->addWidget(footer_);

  // Whatever shifts, resizes or scrolls the columns must repaint the footer, since it is a
  // separate widget and the view does not move it along.
  const auto update = [this] { UpdateFooter(); };
  connect(header, &QHeaderView::sectionResized, footer_, update);
  connect(header, &QHeaderView::sectionMoved, footer_, update);
  connect(header, &QHeaderView::geometriesChanged, footer_, update);
  connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_, update);
  connect(model_, &OverviewGridModel::footerChanged, footer_, update);
  connect(model_, &OverviewGridModel::regrouped, this, &TOverviewGridPage::Regrouped);
  header->setSectionsClickable(true);
  // A click on a head sorts by it, a further click turns the order (the header flips its
  // indicator); the group column sorts nothing.
  connect(header, &QHeaderView::sortIndicatorChanged, this,
          [this, header](int column, Qt::SortOrder order) {
            // By now the header has already put its arrow on the group column, so the arrow is set
            // back to the model's sort field, or removed with -1. Signals are blocked because
            // setSortIndicator would otherwise call this handler again.
            if (column == 0) {
              const QSignalBlocker quiet(header);
              const std::optional<OverviewField> f = model_->SortField();
              header->setSortIndicator(f ? model_->ColumnOf(*f) : -1, model_->SortDescending()
                                                                          ? Qt::DescendingOrder
                                                                          : Qt::AscendingOrder);
              return;
            }
            model_->sort(column, order);
          });

  menu_ = new QMenu(this);
  menu_->setObjectName(definition.name == QLatin1String("AuswertGrid")
                           ? QStringLiteral("pmAuswertung")
                           : QStringLiteral("pmAbgrenzung"));
  connect(AddItem(*menu_, "Spalteneditor", QStringLiteral("Spalteneditor")), &QAction::triggered,
          this, &TOverviewGridPage::ToggleColumnEditor);
  menu_->addSeparator();
  connect(AddItem(*menu_, "DarstellungLaden", QStringLiteral("Tabellendarstellung laden")),
          &QAction::triggered, this, &TOverviewGridPage::LoadLayoutClick);
  connect(AddItem(*menu_, "DarstellungSpeichern", QStringLiteral("Tabellendarstellung speichern")),
          &QAction::triggered, this, &TOverviewGridPage::SaveLayoutClick);
  menu_->addSeparator();
  connect(AddItem(*menu_, "GruppierungErweitern", QStringLiteral("Gruppierung erweitern")),
          &QAction::triggered, this, &TOverviewGridPage::ExpandGroups);
  connect(AddItem(*menu_, "GruppierungReduzieren", QStringLiteral("Gruppierung reduzieren")),
          &QAction::triggered, this, &TOverviewGridPage::CollapseGroups);
  menu_->addSeparator();
  connect(AddItem(*menu_, "Ausgeben", definition.title + QStringLiteral(" ausgeben")),
          &QAction::triggered, this, &TOverviewGridPage::PreviewClick);
  menu_->addSeparator();
  // Disabled on purpose: the entry serves as a heading for the three formats below it.
  AddItem(*menu_, "AusgebenAls", QStringLiteral("Ausgeben als:"))->setEnabled(false);
  connect(AddItem(*menu_, "HTML", QStringLiteral("HTML")), &QAction::triggered, this,
          &TOverviewGridPage::SaveAsHtml);
  connect(AddItem(*menu_, "Excel", QStringLiteral("Excel")), &QAction::triggered, this,
          &TOverviewGridPage::SaveAsExcel);
  connect(AddItem(*menu_, "Text", QStringLiteral("Text")), &QAction::triggered, this,
          &TOverviewGridPage::SaveAsText);
  // A scroll area reports the click in viewport coordinates, so the viewport, not the grid, has to
  // map it to the screen.
  connect(grid_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { menu_->popup(grid_->viewport()->mapToGlobal(at)); });

  // Comes last because ApplyLayout uses the grid, model and footer, and the regrouped signal must
  // already be connected for the group column to be set up.
  ApplyLayout(projects::OverviewGridLayout::Default(definition));
}

// Members such as ownResults_ are destroyed before the QWidget base deletes the child model, so
// the detaching has to happen in this body.
TOverviewGridPage::~TOverviewGridPage() {
  // The model lets go of a shared table before the table's owner may free it.
  model_->SetResults(nullptr);
}

MessageService& TOverviewGridPage::Messages() const {
  return services_.Messages ? *services_.Messages : CurrentMessageService();
}

// The views are passed by position, so their order must stay in step with OverviewViews.
projects::OverviewViews TOverviewGridPage::Views() const {
  return {services_.Projects, services_.Positions, services_.Lines, services_.Bookings,
          services_.OpenBookings};
}

// If the table is shared, this empties it for its other users too.
void TOverviewGridPage::ClearResults() {
  results_->Clear();
}

// The two checks are independent: one outcome can bring up the error first and then the warning
// about invalid dates.
void TOverviewGridPage::Report(const projects::OverviewOutcome& outcome, const QString& caption) {
  if (!outcome.error.isEmpty()) Messages().Show(MessageKind::Error, caption, outcome.error);
  if (!outcome.invalidDates.isEmpty())
    Messages().Show(MessageKind::Warning, caption,
                    projects::InvalidDatesMessage(outcome.invalidDates));
}

void TOverviewGridPage::ShowError(const QString& text) {
  Messages().Show(MessageKind::Error, kCaption, text);
}

// Gives an empty text for a field without a column and for a hidden column, so the answer matches
// what the footer paints.
QString TOverviewGridPage::FooterText(OverviewField field) const {
  const int column = model_->ColumnOf(field);
  if (column < 0 || grid_->header()->isSectionHidden(column)) return {};
  return model_->FooterText(column);
}

void TOverviewGridPage::UpdateFooter() {
  footer_->update();
}

// ---- Layout

void TOverviewGridPage::SetColumnHidden(int column, bool hidden) {
  QHeaderView* header = grid_->header();
  // More than a shortcut: hiding a column twice would store the size of a hidden section, which is
  // 0, over the remembered width.
  if (hidden == header->isSectionHidden(column)) return;
  if (hidden) {
    hiddenWidths_[column] = header->sectionSize(column);
    header->setSectionHidden(column, true);
  } else {
    header->setSectionHidden(column, false);
    if (auto at = hiddenWidths_.find(column); at != hiddenWidths_.end())
      header->resizeSection(column, at->second);
  }
}

projects::OverviewGridLayout TOverviewGridPage::CurrentLayout() const {
  projects::OverviewGridLayout layout;
  const QHeaderView* header = grid_->header();
  // Walks the visual positions, so the order of layout.columns is the order on screen, hidden
  // columns included. The column numbers used with the model are the logical ones.
  for (int visual = 0; visual < header->count(); ++visual) {
    const int column = header->logicalIndex(visual);
    if (column <= 0) continue;
    projects::OverviewColumnLayout c;
    c.field = model_->ColumnAt(column).field;
    c.visible = !header->isSectionHidden(column);
    const auto hidden = hiddenWidths_.find(column);
    // A hidden section reports size 0, so its width is taken from hiddenWidths_: a column hidden
    // at 120 is still written as 120. If that leaves nothing usable, the model's own width for the
    // column steps in.
    c.width =
        c.visible || hidden == hiddenWidths_.end() ? header->sectionSize(column) : hidden->second;
    if (c.width <= 0) c.width = model_->ColumnAt(column).width;
    layout.columns.push_back(c);
  }
  layout.grouping = model_->Grouping();
  layout.sortField = model_->SortField();
  layout.sortDescending = model_->SortDescending();
  return layout;
}

// Fields the model does not know are skipped without using up a position. Columns the layout does
// not mention keep their visibility and end up to the right of the listed ones.
void TOverviewGridPage::ApplyLayout(const projects::OverviewGridLayout& layout) {
  QHeaderView* header = grid_->header();
  int visual = 1;
  for (const projects::OverviewColumnLayout& c : layout.columns) {
    const int column = model_->ColumnOf(c.field);
    if (column < 0) continue;
    // Fills the positions from left to right, so those already placed stay put. With A, B, C on
    // screen and C, A, B wanted, C moves from 3 to 1, after which A and B already stand at 2 and
    // 3.
    header->moveSection(header->visualIndex(column), visual++);
    // The column is shown before it is resized, and only then hidden again if need be, so that
    // SetColumnHidden remembers the layout's width and not an older one.
    SetColumnHidden(column, false);
    header->resizeSection(column, c.width);
    const bool grouped =
        std::find(layout.grouping.begin(), layout.grouping.end(), c.field) != layout.grouping.end();
    // A grouped column is hidden even if the layout calls it visible, because its values appear in
    // the group rows.
    SetColumnHidden(column, !c.visible || grouped);
  }
  model_->SetGrouping(layout.grouping);
  model_->SortBy(layout.sortField, layout.sortDescending);
  // The model is sorted already; without the blocker, moving the arrow would run the sort handler
  // and sort a second time.
  const QSignalBlocker quiet(header);
  if (layout.sortField)
    header->setSortIndicator(model_->ColumnOf(*layout.sortField),
                             layout.sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
  else
    header->setSortIndicator(-1, Qt::AscendingOrder);
  UpdateFooter();
  if (columnEditor_) FillColumnEditor();
}

bool TOverviewGridPage::LoadLayout() {
  // Loading works on a copy of the current layout, and the grid changes only on kLoaded. A false
  // result covers both a failed read, reported here, and a missing layout, which is left to the
  // caller to mention.
  projects::OverviewGridLayout layout = CurrentLayout();
  QString error;
  const projects::GridLayoutLoad result =
      projects::LoadGridLayout(layoutFile_, layoutSection_, model_->Definition(), layout, &error);
  if (result == projects::GridLayoutLoad::kFailed) ShowError(error);
  if (result != projects::GridLayoutLoad::kLoaded) return false;
  ApplyLayout(layout);
  return true;
}

bool TOverviewGridPage::SaveLayout() {
  QString error;
  if (projects::SaveGridLayout(layoutFile_, layoutSection_, CurrentLayout(), &error)) return true;
  ShowError(error);
  return false;
}

void TOverviewGridPage::Regrouped() {
  // The group column carries the tree and the group rows; without groups it has nothing to show.
  const bool grouped = !model_->Grouping().empty();
  // The group column needs one indentation step per level plus one more: with a step of 20 and two
  // groupings it is 20 * 2 + 20 = 60 wide.
  grid_->header()->setSectionHidden(0, !grouped);
  if (grouped)
    grid_->header()->resizeSection(
        0, grid_->indentation() * int(model_->Grouping().size()) + grid_->indentation());
  ShowGroupRows(*grid_, grouped, [this](const QModelIndex& i) { return model_->IsGroup(i); });
}

// ---- The popup menu

void TOverviewGridPage::ExpandGroups() {
  grid_->expandAll();
}

void TOverviewGridPage::CollapseGroups() {
  grid_->collapseAll();
}

void TOverviewGridPage::LoadLayoutClick() {
  const QString folder = services_.Controll ? services_.Controll->GetFirmPath(9) : QString();
  const QString caption = QStringLiteral("Tabellendarstellung laden");
  const QString filter = QString::fromLatin1(projects::kGridLayoutFilter);
  const QString file = services_.ChooseOpenFile
                           ? services_.ChooseOpenFile(this, caption, folder, filter)
                           : QFileDialog::getOpenFileName(this, caption, folder, filter);
  if (file.isEmpty()) return;
  // Remembered before the load is tried, so the file is proposed at the next save even if it held
  // no layout.
  layoutFile_ = file;
  // LoadLayout returns false for two reasons, so the file is read once more into a throwaway copy
  // to tell them apart. Only kMissing gets a message here, as a failed read has already shown its
  // own.
  if (!LoadLayout() && QFileInfo(file).isFile()) {
    QString error;
    projects::OverviewGridLayout probe = CurrentLayout();
    if (projects::LoadGridLayout(file, layoutSection_, model_->Definition(), probe, &error) ==
        projects::GridLayoutLoad::kMissing)
      Messages().Show(MessageKind::Information, kCaption,
                      QStringLiteral("Die Datei %1 enthält keine Tabellendarstellung „%2“.")
                          .arg(file, layoutSection_));
  }
  ExpandGroups();
}

namespace {

// A save dialog with a default suffix and a proposed name.
QString AskSaveFile(const TProjektviewResultServices& services, QWidget* parent,
                    const QString& caption, const QString& folder, const QString& filter,
                    const QString& suffix, const QString& proposed) {
  // A chooser supplied by the services replaces the dialog, and its answer is returned unchanged.
  // An empty result means cancelled, and the callers stop on it.
  if (services.ChooseSaveFile)
    return services.ChooseSaveFile(parent, caption, folder, filter, suffix, proposed);
  QFileDialog dialog(parent, caption, folder, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(suffix);
  if (!proposed.isEmpty()) dialog.selectFile(proposed);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

// Adds the suffix only to a name that has none: "plan" with "xls" becomes "plan.xls", while
// "plan.v2" stays as it is because "v2" counts as its suffix.
QString WithSuffix(QString file, const QString& suffix) {
  if (!suffix.isEmpty() && QFileInfo(file).suffix().isEmpty()) file += u'.' + suffix;
  return file;
}

}  // namespace

void TOverviewGridPage::SaveLayoutClick() {
  const QString folder = services_.Controll ? services_.Controll->GetFirmPath(9) : QString();
  const QString suffix = QString::fromLatin1(projects::kGridLayoutExtension);
  // Proposes the name of the layout file last used; before any has been chosen, the name is empty
  // and the dialog proposes nothing.
  const QString file = AskSaveFile(services_, this, QStringLiteral("Tabellendarstellung speichern"),
                                   folder, QString::fromLatin1(projects::kGridLayoutFilter), suffix,
                                   QFileInfo(layoutFile_).fileName());
  if (file.isEmpty()) return;
  layoutFile_ = WithSuffix(file, suffix);
  SaveLayout();
}

void TOverviewGridPage::PreviewClick() {
  // Counts top-level rows only, so a grouped grid counts its outer groups and not the rows inside
  // them. 1000 rows go straight on, 1001 bring up the question.
  const int top = model_->rowCount();
  if (top > 1000) {
    const QString text =
        QStringLiteral(
            "Die Anzahl der Tabelleneinträge beträgt: %1\n"
            "Die Aufbereitung der Darstellung kann längere Zeit in Anspruch nehmen!\n"
            "Ja = Daten anzeigen; Nein = Datein neu selektieren")
            .arg(top);
    if (Messages().Ask(MessageKind::Information, kCaption, text, MessageButtons::YesNo,
                       MessageAnswer::Yes) != MessageAnswer::Yes)
      return;
  }
  // The report follows the open and closed groups on screen. One open top-level group is enough to
  // keep that state; if all are closed, everything is expanded first.
  bool anyExpanded = false;
  for (int r = 0; r < top && !anyExpanded; ++r)
    anyExpanded = grid_->isExpanded(model_->index(r, 0));
  if (top > 0 && !anyExpanded) ExpandGroups();

  projects::GridReportOptions options;
  options.title = model_->Definition().title;
  options.expanded = [this](const QModelIndex& group) { return grid_->isExpanded(group); };
  // Handles waiting events, such as the repaint after the question closes, before building the
  // report keeps the event loop busy.
  QCoreApplication::processEvents();
  const print::TReportPages pages = projects::BuildGridReport(*model_, CurrentLayout(), options);
  if (print::TReportOutput* output = services_.Output) {
    print::TPreviewOptions preview;
    preview.showSave = true;
    output->Preview(pages, preview);
  }
}

// The extension is handed to ExportGrid, while the suffix completes the file name and the
// proposal: base "Liste" and suffix "xls" propose "Liste.xls".
void TOverviewGridPage::SaveAs(const QString& extension, const QString& filter,
                               const QString& suffix) {
  const QString file = AskSaveFile(services_, this, QStringLiteral("Speichern unter"), QString(),
                                   filter, suffix, base_ + u'.' + suffix);
  if (file.isEmpty()) return;
  QString error;
  if (!projects::ExportGrid(*model_, CurrentLayout(), extension, WithSuffix(file, suffix), &error))
    ShowError(error);
}

void TOverviewGridPage::SaveAsHtml() {
  SaveAs(QStringLiteral("HTM"), QStringLiteral("HTML Datei (*.htm *.html)"), QStringLiteral("htm"));
}

void TOverviewGridPage::SaveAsExcel() {
  SaveAs(QStringLiteral("XLS"), QStringLiteral("Microsoft Excel 4.0 Worksheet (*.xls)"),
         QStringLiteral("xls"));
}

void TOverviewGridPage::SaveAsText() {
  // Passes no filter and no suffix, so ".txt" comes only from the proposed name; a name typed
  // without an ending is saved that way.
  const QString file = AskSaveFile(services_, this, QStringLiteral("Speichert Daten als Textdatei"),
                                   QString(), QString(), QString(), base_ + QStringLiteral(".txt"));
  if (file.isEmpty()) return;
  QString error;
  if (!projects::SaveGridText(*model_, CurrentLayout(), file, &error)) ShowError(error);
}

// ---- The column editor

void TOverviewGridPage::ToggleColumnEditor() {
  // The same menu entry opens and closes the editor. Closing also deletes the dialog, so each
  // opening builds a new one.
  if (columnEditor_) {
    columnEditor_->close();
    return;
  }
  auto* editor = new QDialog(this, Qt::Tool);
  editor->setObjectName(QStringLiteral("ColumnEditor"));
  editor->setWindowTitle(QStringLiteral("Spalteneditor"));
  editor->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(editor);
  editorList_ = new QListWidget(editor);
  editorList_->setObjectName(QStringLiteral("Columns"));
  layout->addWidget(editorList_, 1);
  auto* buttons = new QHBoxLayout;
  const auto button = [&](const char* name, const QString& text) {
    auto* b = new QPushButton(text, editor);
    b->setObjectName(QLatin1String(name));
    // Keeps the Enter key from pressing one of these buttons while the list has the focus.
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  connect(button("Up", QStringLiteral("Nach oben")), &QPushButton::clicked, this,
          [this] { MoveEditorColumn(-1); });
  connect(button("Down", QStringLiteral("Nach unten")), &QPushButton::clicked, this,
          [this] { MoveEditorColumn(1); });
  connect(button("Group", QStringLiteral("Gruppieren")), &QPushButton::clicked, this,
          &TOverviewGridPage::GroupEditorColumn);
  layout->addLayout(buttons);
  connect(editorList_, &QListWidget::itemChanged, this, &TOverviewGridPage::ColumnEditorChanged);
  // The list is a child of the dialog and dies with it. Clearing the pointer makes the null checks
  // in the editor methods hold afterwards.
  connect(editor, &QObject::destroyed, this, [this] { editorList_ = nullptr; });
  columnEditor_ = editor;
  FillColumnEditor();
  editor->resize(260, 360);
  editor->show();
}

void TOverviewGridPage::FillColumnEditor() {
  if (!editorList_) return;
  // Adding items and setting their check marks emits itemChanged. The flag makes
  // ColumnEditorChanged ignore these, as it would otherwise apply a half-filled list and start
  // another fill.
  fillingEditor_ = true;
  const int current = editorList_->currentRow();
  editorList_->clear();
  for (const projects::OverviewColumnLayout& c : CurrentLayout().columns) {
    const projects::OverviewGridColumn* column = model_->Definition().Column(c.field);
    // Columns that are not customizable are left out, so a row number in the list is not a column
    // number. Each item therefore carries its field in UserRole.
    if (!column || !column->customizable) continue;
    QString text = column->Caption();
    if (model_->IsGrouping(c.field)) text += QStringLiteral(" (gruppiert)");
    auto* item = new QListWidgetItem(text, editorList_);
    item->setData(Qt::UserRole, int(c.field));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // A grouped column is hidden in the grid but shown ticked here, since its values are still
    // visible in the group rows.
    item->setCheckState(c.visible || model_->IsGrouping(c.field) ? Qt::Checked : Qt::Unchecked);
  }
  editorList_->setCurrentRow(std::clamp(current, 0, editorList_->count() - 1));
  fillingEditor_ = false;
}

void TOverviewGridPage::ColumnEditorChanged() {
  if (fillingEditor_ || !editorList_) return;
  // Takes over the ticks of the whole list, not just the changed one. Grouped fields are passed
  // over, so unticking one has no effect and the refill in ApplyLayout ticks it again.
  projects::OverviewGridLayout layout = CurrentLayout();
  for (int i = 0; i < editorList_->count(); ++i) {
    const auto field = OverviewField(editorList_->item(i)->data(Qt::UserRole).toInt());
    const bool on = editorList_->item(i)->checkState() == Qt::Checked;
    for (projects::OverviewColumnLayout& c : layout.columns)
      if (c.field == field && !model_->IsGrouping(field)) c.visible = on;
  }
  ApplyLayout(layout);
}

void TOverviewGridPage::MoveEditorColumn(int step) {
  if (!editorList_ || !editorList_->currentItem()) return;
  const auto field = OverviewField(editorList_->currentItem()->data(Qt::UserRole).toInt());
  projects::OverviewGridLayout layout = CurrentLayout();
  auto at = std::find_if(layout.columns.begin(), layout.columns.end(),
                         [&](const auto& c) { return c.field == field; });
  // The neighbour in the editor's list: columns it does not list stay where they are.
  auto other = at;
  // Steps over columns missing from the list. With A, X, B and X not customizable, moving B up
  // passes X, reaches A and swaps to B, X, A. At either end the method returns with nothing
  // changed.
  do {
    if (step < 0 && other == layout.columns.begin()) return;
    other += step;
    if (other == layout.columns.end()) return;
  } while (!model_->Definition().Column(other->field)->customizable);
  std::iter_swap(at, other);
  ApplyLayout(layout);
  // ApplyLayout refills the list but keeps the old row number selected, so the selection is moved
  // by the same step to stay on the moved column.
  editorList_->setCurrentRow(
      std::clamp(editorList_->currentRow() + step, 0, editorList_->count() - 1));
}

void TOverviewGridPage::GroupEditorColumn() {
  if (!editorList_ || !editorList_->currentItem()) return;
  const auto field = OverviewField(editorList_->currentItem()->data(Qt::UserRole).toInt());
  projects::OverviewGridLayout layout = CurrentLayout();
  // Works as a switch: a field already in the grouping is taken out, any other is added.
  auto at = std::find(layout.grouping.begin(), layout.grouping.end(), field);
  if (at != layout.grouping.end()) {
    layout.grouping.erase(at);
    // An ungrouped column comes back into the grid.
    for (projects::OverviewColumnLayout& c : layout.columns)
      if (c.field == field) c.visible = true;
  } else {
    // The field becomes the last grouping level. Its visible flag needs no change, because
    // ApplyLayout hides grouped columns itself.
    layout.grouping.push_back(field);
  }
  ApplyLayout(layout);
}
