#include "outlook/forms/Translate.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "MessageService.h"
#include "outlook/forms/OutlookDialogs.h"

namespace outlook {

namespace {

constexpr int kOutlookRole = Qt::UserRole;
constexpr int kSuiteRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;

const QString kExportCaption = QStringLiteral("Werkora®->Outlook (Export)");
const QString kImportCaption = QStringLiteral("Outlook->Werkora® (Import)");
const QString kOutlookColumn = QStringLiteral("Outlook Feldname");
const QString kSuiteColumn = QStringLiteral("Werkora® Tabelle.Feldname");

// A label that reacts to a click.
class TClickLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> Clicked;

 protected:
  void mouseReleaseEvent(QMouseEvent*) override {
    if (Clicked) Clicked();
  }
};

}  // namespace

TTranslate::TTranslate(QWidget* parent, MessageService& messages, TOutlookDialogs& dialogs,
                       TMappingContext context, TMappingList& list, const QString& path)
    : QDialog(parent),
      messages_(messages),
      dialogs_(dialogs),
      context_(std::move(context)),
      list_(list),
      path_(path),
      comment_(list.Comment) {
  setObjectName("Translate");
  setWindowTitle(QStringLiteral("Translate"));
  auto* layout = new QVBoxLayout(this);
  auto* head = new QGridLayout;
  labFileName = new QLabel(QStringLiteral("Dateiname: ") + QFileInfo(path).fileName(), this);
  labFileName->setObjectName("labFileName");
  auto* comment = new TClickLabel(this);
  comment->Clicked = [this] { ChangeComment(); };
  labComment = comment;
  labComment->setObjectName("labComment");
  labComment->setCursor(Qt::PointingHandCursor);
  labComment->setToolTip(QStringLiteral("Klicken Sie hier, um den Beschreibungstext zu ändern."));
  labComment->setText(QStringLiteral("Beschreibung: ") + comment_);
  labCount = new QLabel(QStringLiteral("Zuordnungen: %1").arg(list.Items.size()), this);
  labCount->setObjectName("labCount");
  head->addWidget(labFileName, 0, 0);
  head->addWidget(labComment, 1, 0);
  head->addWidget(labCount, 2, 0);
  auto* direction = new QGroupBox(QStringLiteral("Zielrichtung"), this);
  auto* dirLayout = new QVBoxLayout(direction);
  rbutExport = new QRadioButton(kExportCaption, direction);
  rbutExport->setObjectName("rbutExport");
  rbutImport = new QRadioButton(kImportCaption, direction);
  rbutImport->setObjectName("rbutImport");
  dirLayout->addWidget(rbutExport);
  dirLayout->addWidget(rbutImport);
  // Direction 2 checks neither.
  rbutExport->setAutoExclusive(false);
  rbutImport->setAutoExclusive(false);
  rbutExport->setChecked(list.Direction == mdExport);
  rbutImport->setChecked(list.Direction == mdImport);
  head->addWidget(direction, 0, 1, 3, 1);
  layout->addLayout(head);

  auto* middle = new QHBoxLayout;
  ListView1 = new QTreeWidget(this);
  ListView1->setObjectName("ListView1");
  ListView1->setRootIsDecorated(false);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->setColumnCount(3);
  middle->addWidget(ListView1, 1);
  auto* side = new QVBoxLayout;
  auto button = [this, side](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    side->addWidget(b);
    return b;
  };
  butNewItem = button("butNewItem", QStringLiteral("Neue Zuordnung"));
  butDelItem = button("butDelItem", QStringLiteral("Zuordnung löschen"));
  butDelAll = button("butDelAll", QStringLiteral("Alle Zuordnungen löschen"));
  butUp = button("butUp", QString());
  butUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
  butDown = button("butDown", QString());
  butDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  side->addStretch();
  middle->addLayout(side);
  layout->addLayout(middle, 1);
  auto* bottom = new QHBoxLayout;
  butSpeichern = new QPushButton(QStringLiteral("Speichern"), this);
  butSpeichern->setObjectName("butSpeichern");
  Button2 = new QPushButton(QStringLiteral("Drucken"), this);
  Button2->setObjectName("Button2");
  Button1 = new QPushButton(QStringLiteral("&Schließen"), this);
  Button1->setObjectName("Button1");
  bottom->addWidget(Button2);
  bottom->addStretch();
  bottom->addWidget(butSpeichern);
  bottom->addWidget(Button1);
  layout->addLayout(bottom);

  connect(ListView1, &QTreeWidget::itemSelectionChanged, this, &TTranslate::SelectionChanged);
  connect(butNewItem, &QPushButton::clicked, this, &TTranslate::NewItem);
  connect(butDelItem, &QPushButton::clicked, this, &TTranslate::DeleteItem);
  connect(butDelAll, &QPushButton::clicked, this, &TTranslate::DeleteAll);
  connect(butUp, &QPushButton::clicked, this, [this] { Move(-1); });
  connect(butDown, &QPushButton::clicked, this, [this] { Move(+1); });
  connect(rbutExport, &QRadioButton::clicked, this, [this] { ChangeDirection(true); });
  connect(rbutImport, &QRadioButton::clicked, this, [this] { ChangeDirection(false); });
  connect(butSpeichern, &QPushButton::clicked, this, &TTranslate::Save);
  connect(Button2, &QPushButton::clicked, this, &TTranslate::Print);
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
  FillList();
  resize(720, 460);
}

bool TTranslate::IsExport() const {
  return rbutExport->isChecked();
}

void TTranslate::SetColumns() {
  const bool exp = list_.Direction == mdExport || rbutExport->isChecked();
  ListView1->setHeaderLabels(
      {QString(), exp ? kOutlookColumn : kSuiteColumn, exp ? kSuiteColumn : kOutlookColumn});
  ListView1->setColumnWidth(0, 30);
  ListView1->setColumnWidth(1, exp ? 200 : 250);
  ListView1->setColumnWidth(2, exp ? 250 : 200);
}

void TTranslate::FillList() {
  SetColumns();
  ListView1->clear();
  for (const TXMLRecord& entry : list_.Items)
    AddRow(SuiteSideText(entry, context_.Tables), entry.Ofld,
           EntryIsSound(entry, context_.Tables, context_.FieldsOf, context_.Labels));
  SelectionChanged();
}

void TTranslate::AddRow(const QString& suiteSide, const QString& outlookSide, bool sound) {
  auto* item = new QTreeWidgetItem(ListView1);
  const bool exp =
      rbutExport->isChecked() || (!rbutImport->isChecked() && list_.Direction == mdExport);
  item->setText(1, exp ? outlookSide : suiteSide);
  item->setText(2, exp ? suiteSide : outlookSide);
  item->setData(0, kOutlookRole, outlookSide);
  item->setData(0, kSuiteRole, suiteSide);
  item->setData(0, kImageRole, sound ? 0 : 1);
  item->setIcon(0, style()->standardIcon(sound ? QStyle::SP_DialogApplyButton
                                               : QStyle::SP_MessageBoxWarning));
}

QList<QPair<QString, QString>> TTranslate::Rows() const {
  QList<QPair<QString, QString>> rows;
  for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = ListView1->topLevelItem(i);
    rows.append({item->data(0, kOutlookRole).toString(), item->data(0, kSuiteRole).toString()});
  }
  return rows;
}

void TTranslate::SelectionChanged() {
  const bool selected = !ListView1->selectedItems().isEmpty();
  butDelItem->setEnabled(selected);
  butUp->setEnabled(selected);
  butDown->setEnabled(selected);
}

void TTranslate::Move(int offset) {
  const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
  if (selected.isEmpty()) return;
  const int index = ListView1->indexOfTopLevelItem(selected.first());
  const int target = index + offset;
  const int count = ListView1->topLevelItemCount();
  if (target < 0 || target > count) return;
  ListView1->setUpdatesEnabled(false);
  QTreeWidgetItem* item = ListView1->takeTopLevelItem(index);
  ListView1->insertTopLevelItem(std::min(target, ListView1->topLevelItemCount()), item);
  ListView1->clearSelection();
  item->setSelected(true);
  ListView1->setCurrentItem(item);
  ListView1->scrollToItem(item);
  ListView1->setUpdatesEnabled(true);
}

void TTranslate::DeleteItem() {
  const QList<QTreeWidgetItem*> selected = ListView1->selectedItems();
  if (selected.isEmpty()) return;
  if (messages_.Ask(MessageKind::Question, windowTitle(),
                    QStringLiteral("Markierte Zuordnung entfernen?"), MessageButtons::YesCancel,
                    MessageAnswer::Cancel) == MessageAnswer::Yes)
    delete selected.first();
  SelectionChanged();
}

void TTranslate::DeleteAll() {
  if (messages_.Ask(MessageKind::Question, windowTitle(),
                    QStringLiteral("Alle Zuordnungen entfernen?"), MessageButtons::YesCancel,
                    MessageAnswer::Cancel) == MessageAnswer::Yes)
    ListView1->clear();
  SelectionChanged();
}

void TTranslate::ChangeComment() {
  const auto text =
      dialogs_.InputQuery(this, QStringLiteral("Beschreibung ändern"),
                          QStringLiteral("Geben Sie einen Beschreibungstext ein."), comment_);
  if (!text) return;
  comment_ = text->trimmed();
  labComment->setText(QStringLiteral("Beschreibung: ") + comment_);
}

void TTranslate::ChangeDirection(bool toExport) {
  QRadioButton* chosen = toExport ? rbutExport : rbutImport;
  QRadioButton* other = toExport ? rbutImport : rbutExport;
  if (!chosen->isChecked()) {
    // A click on the direction that holds already: nothing changes.
    const QSignalBlocker block(chosen);
    chosen->setChecked(true);
    return;
  }
  const bool wasOther = other->isChecked();
  {
    // The buttons are not exclusive (a file without direction checks neither): while the
    // question is open only the clicked one shows checked.
    const QSignalBlocker b(other);
    other->setChecked(false);
  }
  const QString text = QStringLiteral(
                           "Möchsten Sie wirklich die Datenrichtung auf \"%1\" ändern?\n"
                           "Achtung: Alle Zuweisungen gehen verloren.")
                           .arg(toExport ? QStringLiteral("Export") : QStringLiteral("Import"));
  if (messages_.Ask(MessageKind::Question, windowTitle(), text, MessageButtons::YesCancel,
                    MessageAnswer::Cancel) != MessageAnswer::Yes) {
    const QSignalBlocker a(chosen), b(other);
    chosen->setChecked(false);
    other->setChecked(wasOther);
    return;
  }
  {
    const QSignalBlocker a(chosen), b(other);
    chosen->setChecked(true);
    other->setChecked(false);
  }
  ListView1->clear();
  Save();
}

bool TTranslate::Save() {
  std::vector<std::pair<QString, QString>> rows;
  for (const auto& [outlookSide, suiteSide] : Rows()) rows.emplace_back(suiteSide, outlookSide);
  TMappingList saved = list_;
  saved.Items = RowsToEntries(rows, context_.Tables);
  saved.Direction = rbutExport->isChecked() ? mdExport : mdImport;
  saved.Comment = comment_;
  try {
    SaveMapping(path_, saved, QDateTime::currentDateTime());
  } catch (const std::exception& e) {
    // Nothing is lost: the rows stay for another try.
    messages_.Show(MessageKind::Error, windowTitle(), QString::fromStdString(e.what()));
    return false;
  }
  list_ = saved;
  accept();
  return true;
}

TFeldZuweisung* TTranslate::MakeAssignmentDialog() {
  return new TFeldZuweisung(this, messages_, context_, rbutExport->isChecked());
}

void TTranslate::NewItem() {
  TFeldZuweisung* dialog = MakeAssignmentDialog();
  dialog->exec();
  delete dialog;
}

void TTranslate::Print() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QStringLiteral("Zuordnungsliste Drucken"));
  printer.setCopyCount(1);
  printer.setPageOrientation(QPageLayout::Portrait);
  if (!dialogs_.SetupPrinter(this, printer)) return;
  PrintTo(printer);
}

void TTranslate::PrintTo(QPrinter& printer) {
  QPainter p;
  if (!p.begin(&printer)) {
    messages_.Show(MessageKind::Error, windowTitle(),
                   QStringLiteral("Der Drucker konnte nicht geöffnet werden."));
    return;
  }
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  const QRect paper = printer.pageLayout().fullRectPixels(printer.resolution());
  const int width = page.width(), height = page.height();
  const double v = (height + 2.0 * (page.top() - paper.top())) / 28.215;
  const double h = (width + 2.0 * (page.left() - paper.left())) / 21.0;

  // Column edges: the outer ones 1.5 units in, the inner ones as the list's columns divide.
  const double left = 1.5 * h, right = width - 1.5 * h;
  std::vector<int> edges{int(std::lround(left))};
  int total = 0;
  for (int c = 0; c < 3; ++c) total += ListView1->columnWidth(c);
  int sum = 0;
  for (int c = 0; c < 2; ++c) {
    sum += ListView1->columnWidth(c);
    edges.push_back(int(left + (right - left) * sum / std::max(total, 1)));
  }
  edges.push_back(int(std::lround(right)));

  auto font = [&](int points, bool bold = false) {
    QFont f(QStringLiteral("Times New Roman"), points);
    f.setBold(bold);
    p.setFont(f);
    return QFontMetrics(f, &printer);
  };
  const int rowHeight = font(10).height();
  const int top = int(2.5 * v);
  const int rowsPerPage = std::max(1, int(std::lround((height - 5 * v) / rowHeight)));
  const QList<QPair<QString, QString>> rows = Rows();
  const int count = int(rows.size());
  const int pages = std::max(1, (count + rowsPerPage - 1) / rowsPerPage);
  QStringList captions;
  for (int c = 0; c < 3; ++c) captions << ListView1->headerItem()->text(c);
  const QString date = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
  const bool exp = rbutExport->isChecked();

  for (int pageNo = 1; pageNo <= pages; ++pageNo) {
    if (pageNo > 1) printer.newPage();
    const int first = (pageNo - 1) * rowsPerPage;
    const int onPage = pageNo == pages ? count - first : rowsPerPage;
    // Caption row, then the rows.
    const int bottom = top + rowHeight * (1 + onPage);
    p.setPen(QPen(Qt::black, 0));
    for (int e : edges) p.drawLine(e, top, e, bottom);
    font(10, true);
    for (int c = 0; c < 3; ++c)
      p.drawText(QRect(edges[c], top, edges[c + 1] - edges[c], rowHeight), Qt::AlignCenter,
                 captions[c]);
    p.drawLine(int(edges.front() - 0.1 * h), top + rowHeight, int(edges.back() + 0.1 * h),
               top + rowHeight);

    QFontMetrics info = font(8);
    const QString pageText =
        QStringLiteral("Datum: %1 Seite: %2 / %3").arg(date).arg(pageNo).arg(pages);
    const int infoLeft = int(width - 1.5 * h) - info.horizontalAdvance(pageText);
    p.drawText(infoLeft, int(0.5 * v) + info.ascent(), pageText);
    QFontMetrics title = font(14);
    const QString titleText = QStringLiteral("Werkora Import/Export Zuordnungsliste");
    int titleLeft = (width - title.horizontalAdvance(titleText)) / 2;
    if (titleLeft + title.horizontalAdvance(titleText) >= infoLeft) titleLeft = int(3 * h);
    p.drawText(titleLeft, int(1 * v) + title.ascent(), titleText);
    QFontMetrics head = font(11);
    p.drawText(int(3 * h), int(1.5 * v) + head.ascent(),
               QStringLiteral("Dateiname: ") + QFileInfo(path_).fileName() +
                   QStringLiteral(" | Beschreibung: ") + comment_);

    font(10);
    for (int i = 0; i < onPage; ++i) {
      const auto& [outlookSide, suiteSide] = rows[first + i];
      const QStringList cells = {QString(), exp ? outlookSide : suiteSide,
                                 exp ? suiteSide : outlookSide};
      const int y = top + rowHeight * (1 + i);
      for (int c = 0; c < 3; ++c) {
        const QRect cell(int(edges[c] + 0.1 * h), y, int(edges[c + 1] - edges[c] - 0.2 * h),
                         rowHeight);
        p.save();
        p.setClipRect(cell);
        p.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, cells[c]);
        p.restore();
      }
    }
  }
  p.end();
}

TFeldZuweisung::TFeldZuweisung(TTranslate* editor, MessageService& messages,
                               const TMappingContext& context, bool isExport)
    : QDialog(editor), editor_(editor), messages_(messages), context_(context), export_(isExport) {
  setObjectName("FeldZuweisung");
  setWindowTitle(QStringLiteral("Zuweisung bearbeiten"));
  auto* layout = new QVBoxLayout(this);
  labInfo = new QLabel(this);
  labInfo->setObjectName("labInfo");
  labInfo->setWordWrap(true);
  labInfo->setText(
      isExport ? QStringLiteral("Ordnen Sie den Feldern aus Outlook ein jeweils ein Feld aus "
                                "Werkora® zu. Mehrere Zuordnungen zu einem Feld werden "
                                "automatisch verwaltet und eingetragen.")
               : QStringLiteral("Ordnen Sie den Feldern aus Werkora® beliebige Feldinhalte aus "
                                "Outlook zu. Sie können ein Outlookfeld spezifizieren, in dem Sie "
                                "z.B. nur eine bestimmte Zeile eines Feldes zuordnen."));
  layout->addWidget(labInfo);

  auto* groups = new QHBoxLayout;
  auto* suite = new QGroupBox(QStringLiteral("Werkora®"), this);
  auto* suiteLayout = new QHBoxLayout(suite);
  lbxFMTable = new QListWidget(suite);
  lbxFMTable->setObjectName("lbxFMTable");
  lbxFMTable->setSortingEnabled(true);
  for (const auto& [code, description] : context.Tables)
    lbxFMTable->addItem(code + " - " + description);
  lbxFMFeld = new QListWidget(suite);
  lbxFMFeld->setObjectName("lbxFMFeld");
  lbxFMFeld->setSortingEnabled(true);
  suiteLayout->addWidget(lbxFMTable);
  suiteLayout->addWidget(lbxFMFeld);

  auto* outlookBox = new QGroupBox(QStringLiteral("Outlook"), this);
  auto* outlookLayout = new QVBoxLayout(outlookBox);
  hcOutlook = new QTabBar(outlookBox);
  hcOutlook->setObjectName("hcOutlook");
  hcOutlook->addTab(QStringLiteral("Outlookfelder"));
  hcOutlook->addTab(QStringLiteral("Zuordnungen"));
  hcOutlook->setVisible(!isExport);
  outlookPages_ = new QStackedWidget(outlookBox);
  lbxOutlookFeld = new QListWidget(outlookPages_);
  lbxOutlookFeld->setObjectName("lbxOutlookFeld");
  lbxOutlookFeld->setSortingEnabled(true);
  lbxOutlookFeld->setToolTip(QStringLiteral("Doppelklick = übernehmen in Zuordnung!"));
  lbxOutlookFeld->addItems(context.Labels);
  lbxOLZuordnung = new QListWidget(outlookPages_);
  lbxOLZuordnung->setObjectName("lbxOLZuordnung");
  outlookPages_->addWidget(lbxOutlookFeld);
  outlookPages_->addWidget(lbxOLZuordnung);
  outlookLayout->addWidget(hcOutlook);
  outlookLayout->addWidget(outlookPages_);
  auto* extra = new QGroupBox(QStringLiteral("Zusatzinfo Outlookfeld"), outlookBox);
  auto* extraLayout = new QHBoxLayout(extra);
  extraLayout->addWidget(new QLabel(QStringLiteral("Zeilengrenze:"), extra));
  sbOLZeile = new QSpinBox(extra);
  sbOLZeile->setObjectName("sbOLZeile");
  sbOLZeile->setRange(0, 10);
  labZeile = new QLabel(QStringLiteral("Komplett"), extra);
  labZeile->setObjectName("labZeile");
  extraLayout->addWidget(sbOLZeile);
  extraLayout->addWidget(labZeile);
  extra->setVisible(!isExport);
  outlookLayout->addWidget(extra);
  // Export puts the Outlook side first.
  if (isExport) {
    groups->addWidget(outlookBox);
    groups->addWidget(suite);
  } else {
    groups->addWidget(suite);
    groups->addWidget(outlookBox);
  }
  layout->addLayout(groups, 1);

  auto* bottom = new QHBoxLayout;
  cbNoMessage = new QCheckBox(QStringLiteral("Meldung beim Hinzufügen unterdrücken"), this);
  cbNoMessage->setObjectName("cbNoMessage");
  Button1 = new QPushButton(QStringLiteral("Zuweisung hinzufügen"), this);
  Button1->setObjectName("Button1");
  Button2 = new QPushButton(QStringLiteral("Schließen"), this);
  Button2->setObjectName("Button2");
  bottom->addWidget(cbNoMessage);
  bottom->addStretch();
  bottom->addWidget(Button1);
  bottom->addWidget(Button2);
  layout->addLayout(bottom);

  connect(lbxFMTable, &QListWidget::itemSelectionChanged, this, &TFeldZuweisung::TableChosen);
  connect(hcOutlook, &QTabBar::currentChanged, outlookPages_, &QStackedWidget::setCurrentIndex);
  connect(sbOLZeile, &QSpinBox::valueChanged, this, [this](int n) {
    labZeile->setText(n == 0 ? QStringLiteral("Komplett") : QStringLiteral("%1.Zeile").arg(n));
  });
  connect(lbxOutlookFeld, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { LabelDoubleClicked(item->text()); });
  connect(lbxOLZuordnung, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { PartDoubleClicked(lbxOLZuordnung->row(item)); });
  connect(Button1, &QPushButton::clicked, this, &TFeldZuweisung::AddEntry);
  connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
  resize(680, 420);
}

void TFeldZuweisung::TableChosen() {
  lbxFMFeld->clear();
  QListWidgetItem* item = lbxFMTable->currentItem();
  if (!item || !context_.FieldsOf) return;
  lbxFMFeld->addItems(context_.FieldsOf(item->text().left(3)));
}

void TFeldZuweisung::LabelDoubleClicked(const QString& label) {
  if (export_) return;
  lbxOLZuordnung->addItem(sbOLZeile->value() > 0 ? label + ':' + QString::number(sbOLZeile->value())
                                                 : label);
}

void TFeldZuweisung::PartDoubleClicked(int row) {
  delete lbxOLZuordnung->takeItem(row);
}

void TFeldZuweisung::AddEntry() {
  QListWidgetItem* table = lbxFMTable->currentItem();
  QListWidgetItem* field = lbxFMFeld->currentItem();
  QListWidgetItem* label = lbxOutlookFeld->currentItem();
  const bool parts = !export_ && lbxOLZuordnung->count() > 0;
  if (!table || !field || !label) {
    messages_.Show(MessageKind::Information, windowTitle(),
                   QStringLiteral("Keine komplette Zuordnung selektiert."));
    return;
  }
  const QString suiteSide = table->text().mid(6).trimmed() + '.' + field->text();
  QString outlookSide;
  if (parts) {
    QStringList list;
    for (int i = 0; i < lbxOLZuordnung->count(); ++i) list << lbxOLZuordnung->item(i)->text();
    outlookSide = list.join('+');
    lbxOLZuordnung->clear();
  } else {
    outlookSide = label->text();
  }
  editor_->AddRow(suiteSide, outlookSide, true);
  if (cbNoMessage->isChecked())
    QApplication::beep();
  else
    messages_.Show(MessageKind::Information, windowTitle(),
                   QStringLiteral("Eintrag wurde in die Zuweisungsliste aufgenommen."));
}

}  // namespace outlook
