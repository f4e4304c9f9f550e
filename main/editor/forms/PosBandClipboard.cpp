// TWKPosBand: the clipboard line, the copy mark, the drag of the band and the take-over of the
// position into the catalogue.
#include <QAction>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include "VAccess.h"
#include "WKCtrls.h"
#include "WKDropSource.h"
#include "WKRichEdit.h"
#include "editor/core/PosBandRules.h"
#include "editor/core/PosClipboard.h"
#include "editor/core/WKPositionContr.h"
#include "editor/forms/PosBand.h"

namespace editor {

namespace {

// The light grey of a band marked for copying.
const QColor kMarkColour(0xEE, 0xEE, 0xEE);

void Paint(QWidget* widget, const QColor& colour) {
  QPalette colours = widget->palette();
  colours.setColor(QPalette::Base, colour);
  colours.setColor(QPalette::Disabled, QPalette::Base, colour);
  colours.setColor(QPalette::Window, colour);
  widget->setPalette(colours);
}

}  // namespace

QString TWKPosBand::ClipboardText() const {
  return BuildClipboardLine(uint32_t(Selbst), number_->text(), quantity_->AsFloat(),
                            price_->AsFloat(), unit_->text(), shortText_);
}

void TWKPosBand::PasteFromClipboard(const QString& text) {
  const std::optional<PosClipboardLine> line = ParseClipboardLine(text);
  if (!line || !Access) return;
  quantity_->SetAsFloat(line->quantity);
  price_->SetAsFloat(line->unitPrice);
  unit_->setText(line->unit);
  for (int i = 0; i < 2 && i < line->lines.size(); ++i) shortText_ << line->lines[i];

  // The record position of a line is taken only for the position record it names.
  const PasteSource source = ReadPasteSource(*Access, *line);
  if (source.taken) LoadFromRecord(*Access, QString());
  SetShortMode(shortMode_);
  if (source.taken) {
    const QString ownProject = KommNr;
    KommNr = source.kommNr;
    TransferText(rich_, plain_, kLoad, source.posNr, source.titelNr, source.losNr,
                 source.kennung.trimmed());
    KommNr = ownProject;
  }
  if (!shortMode_) ShowLongText();
  SaveBand();
  if (!source.taken || Selbst == 0) return;
  ReadOwnRecord();
  for (const int table : {TWKPositionContr::kParts, TWKPositionContr::kMassen})
    Dependents()->CopyDependents(table, *Access, source.posNr, source.titelNr, source.losNr,
                                 source.kommNr);
}

QString TWKPosBand::DragText() const {
  const QStringList lines = TextLines();
  QString drag = number_->text() + u' ' + quantity_->text() + u' ' + unit_->text() + u'\t' +
                 (lines.isEmpty() ? QString() : lines.first()) + u' ' + price_->text() + u' ' +
                 total_->text() + QStringLiteral("\r\n");
  for (int i = 1; i < lines.size(); ++i) drag += QStringLiteral("\t\t\t") + lines[i] + "\r\n";
  return drag + QStringLiteral("\r\n");
}

void TWKPosBand::ToggleMark() {
  // Painted in one go, without taking the band away from the focus.
  setUpdatesEnabled(false);
  marked_ = !marked_;
  const QColor colour = marked_ ? kMarkColour : QColor(Qt::white);
  Paint(this, colour);
  for (QWidget* child : findChildren<QWidget*>()) Paint(child, colour);
  setUpdatesEnabled(true);
  update();
}

QMenu* TWKPosBand::ClipboardMenu() {
  if (menu_) menu_->deleteLater();
  menu_ = new QMenu(this);
  const std::pair<const char*, int> items[] = {{"Kopieren", 0}, {"Einfügen", 1}};
  for (const auto& [caption, mode] : items) {
    QAction* action = menu_->addAction(QString::fromUtf8(caption));
    // The editor's clipboard action does the copying and pasting.
    action->setEnabled(bool(OnClipBoard));
    connect(action, &QAction::triggered, this, [this, mode] {
      if (OnClipBoard) OnClipBoard(this, mode);
    });
  }
  return menu_;
}

void TWKPosBand::mousePressEvent(QMouseEvent* event) {
  TWKCustomBand::mousePressEvent(event);
  if (Resizing()) return;
  const QPoint at = event->globalPosition().toPoint();
  if (event->button() == Qt::RightButton) {
    TWKCustomBand::SetFocus();
    Popup(ClipboardMenu(), at - QPoint(0, 100));
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  if (event->modifiers() & Qt::AltModifier) {
    auto source = std::make_unique<TDropTextSource>();
    source->SetText(DragText());
    DoDragDrop(this, std::move(source), Qt::CopyAction | Qt::MoveAction);
  } else if (event->modifiers() & Qt::ControlModifier) {
    ToggleMark();
  } else if (OnStartDrag) {
    OnStartDrag(this);
  }
}

void TWKPosBand::dragEnterEvent(QDragEnterEvent* event) {
  if (OnTextDrop && event->mimeData()->hasText()) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void TWKPosBand::dragMoveEvent(QDragMoveEvent* event) {
  if (OnTextDrop && event->mimeData()->hasText()) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void TWKPosBand::dropEvent(QDropEvent* event) {
  if (!OnTextDrop || !event->mimeData()->hasText()) return event->ignore();
  event->setDropAction(Qt::CopyAction);
  event->accept();
  const bool control = event->modifiers() & Qt::ControlModifier;
  OnTextDrop(this, event->mimeData()->text(), control, mapToGlobal(event->position().toPoint()));
}

void TWKPosBand::TakeIntoCatalogue(bool material) {
  const auto& take = material ? Services.SaveAsMaterial : Services.SaveAsService;
  if (!take || !Access) return;
  Deactivate(this);
  Activate(this);
  TWKCatalogueTakeOver position;
  if (!shortText_.isEmpty()) position.bez1 = shortText_[0];
  if (shortText_.size() > 1) position.bez2 = shortText_[1];
  position.unit = unit_->text();
  position.richText = rich_;
  position.plainText = plain_;
  position.kommNr = KommNr;
  position.posNr = kPlaceholderNumber;
  position.losNr = lastLosNr_;
  position.titelNr = lastTitelNr_;
  if (ReadOwnRecord()) {
    position.losNr = QString::fromStdString(Access->FieldText("LOSNR"));
    position.titelNr = QString::fromStdString(Access->FieldText("TITELNR"));
    position.posNr = QString::fromStdString(Access->FieldText("POSNR"));
  }
  position.kind = values_.kind.isNull() ? QString() : QString(values_.kind);
  position.time = values_.time[0][0];
  for (size_t n = 0; n < 5; ++n) position.net[n] = values_.net[n][0];
  take(this, position);
}

}  // namespace editor
