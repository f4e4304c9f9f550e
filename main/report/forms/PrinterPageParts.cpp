/*
 * Builds the labelled widgets of a printer tab and hands them back as structs of pointers. The
 * builders connect no signals and leave the paper and tray boxes empty; the caller fills them, for
 * instance with FillPaperBox. Each widget gets a parent, which deletes it, so the structs own
 * nothing and must not be used after the parent is gone. SheetStackPicture stands apart and paints
 * a pixmap from its arguments alone.
 */
#include "report/forms/PrinterPageParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <utility>
#include <vector>

namespace print {

namespace {

QComboBox* NamedBox(const char* name, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  return box;
}

QLabel* NamedLabel(const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

}  // namespace

QSpinBox* NamedSpin(const char* name, int minimum, int maximum, int value, QWidget* parent) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QLatin1String(name));
  // The range must come before the value: a new QSpinBox ends at 99 and would cut a start value of
  // 9999 down to that.
  spin->setRange(minimum, maximum);
  spin->setValue(value);
  return spin;
}

TPrinterStatusLines AddPrinterStatusLines(QGridLayout* layout, QWidget* parent, int firstRow,
                                          int textColumns) {
  TPrinterStatusLines lines;
  lines.status = NamedLabel("StatusText", parent);
  lines.type = NamedLabel("TypeText", parent);
  lines.location = NamedLabel("StandortText", parent);
  const std::pair<const char*, QLabel*> rows[] = {
      {"Status:", lines.status}, {"Type:", lines.type}, {"Standort:", lines.location}};
  int row = firstRow;
  // Caption and text share a row, which moves on after the text: firstRow 2 fills rows 2, 3 and 4.
  for (const auto& [caption, text] : rows) {
    layout->addWidget(new QLabel(QString::fromLatin1(caption), parent), row, 0);
    layout->addWidget(text, row++, 1, 1, textColumns);
  }
  return lines;
}

void ShowPrinterStatus(const TPrinterStatusLines& lines, const TPrinterDevice* device) {
  if (!device) {
    lines.status->clear();
    lines.type->clear();
    lines.location->clear();
    return;
  }
  lines.status->setText(device->name);
  lines.type->setText(device->makeAndModel);
  lines.location->setText(device->location);
}

TPaperParts BuildPaperGroup(QWidget* parent, const QString& followingCaption) {
  TPaperParts parts;
  parts.group = new QGroupBox(QStringLiteral(" Papier "), parent);
  QGroupBox* group = parts.group;
  auto* layout = new QGridLayout(group);
  parts.size = NamedBox("PaperSizeBox", group);
  parts.tray1 = NamedBox("Schacht1Box", group);
  parts.tray2 = NamedBox("Schacht2Box", group);
  layout->addWidget(new QLabel(QStringLiteral("Größe:"), group), 0, 0);
  layout->addWidget(parts.size, 0, 1);
  layout->addWidget(new QLabel(QStringLiteral("Papierzufuhr aus"), group), 1, 0, 1, 2);
  layout->addWidget(new QLabel(QStringLiteral("Seite1:"), group), 2, 0);
  layout->addWidget(parts.tray1, 2, 1);
  auto* following = new QLabel(followingCaption, group);
  // With a buddy, an & shortcut in followingCaption moves the focus to the second tray box.
  following->setBuddy(parts.tray2);
  layout->addWidget(following, 3, 0);
  layout->addWidget(parts.tray2, 3, 1);
  layout->setColumnStretch(1, 1);
  return parts;
}

int FillPaperBox(QComboBox* box, const TPrinterDevice& device) {
  bool automatic = false;
  // addItems appends, so a box being refilled must be cleared by the caller first.
  box->addItems(PaperNames(device, &automatic));
  int paper = box->findText(automatic ? QString::fromUtf16(kAutomaticPaper) : device.defaultPaper);
  // An unlisted default paper gives -1 here; row 0 replaces it, except in an empty box, where -1
  // is selected and returned.
  if (paper < 0 && box->count() > 0) paper = 0;
  box->setCurrentIndex(paper);
  return paper;
}

TPageRangeParts BuildPageRangeGroup(QWidget* parent, const QString& fromCaption, int allColumns,
                                    int toStart) {
  TPageRangeParts parts;
  parts.group = new QGroupBox(QStringLiteral("Druckbereich"), parent);
  QGroupBox* group = parts.group;
  auto* layout = new QGridLayout(group);
  // Neither button is checked here, so the caller has to choose the initial one. As siblings in
  // the group box they exclude each other.
  parts.allPages = new QRadioButton(QStringLiteral("Alle"), group);
  parts.allPages->setObjectName(QStringLiteral("allPageChecked"));
  parts.fromTo = new QRadioButton(QStringLiteral("Seiten"), group);
  parts.fromTo->setObjectName(QStringLiteral("fromtoChecked"));
  parts.fromPage = NamedSpin("fromPageSpin", 1, 1000, 1, group);
  parts.toPage = NamedSpin("toPageSpin", 1, 9999, toStart, group);
  layout->addWidget(parts.allPages, 0, 0, 1, allColumns);
  layout->addWidget(parts.fromTo, 1, 0);
  layout->addWidget(new QLabel(fromCaption, group), 1, 1);
  layout->addWidget(parts.fromPage, 1, 2);
  layout->addWidget(new QLabel(QStringLiteral("bis:"), group), 1, 3);
  layout->addWidget(parts.toPage, 1, 4);
  return parts;
}

QPixmap SheetStackPicture(bool collated, const TSheetStackGeometry& geometry) {
  QPixmap picture(geometry.size);
  picture.fill(geometry.background);
  QPainter painter(&picture);
  QFont font = painter.font();
  font.setPixelSize(9);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::white);
  const std::vector<std::vector<int>> stacks =
      collated ? std::vector<std::vector<int>>{{1, 2, 3}, {1, 2, 3}}
               : std::vector<std::vector<int>>{{1, 1}, {2, 2}, {3, 3}};
  int x = geometry.left;
  for (const std::vector<int>& stack : stacks) {
    // Runs from the back sheet to the front one: sheet 0 is drawn last, and its white fill covers
    // part of those behind, each shifted 3 pixels further right and down.
    for (int j = int(stack.size()) - 1; j >= 0; --j) {
      const QRect sheet(x + j * 3, 3 + j * 3, 10, geometry.sheetHeight);
      painter.drawRect(sheet);
      painter.drawText(sheet, Qt::AlignCenter, QString::number(stack[size_t(j)]));
    }
    // The next stack starts after the full width of this one: with left 5 and gap 4, collated
    // stacks of three begin at x 5 and 25, page-by-page stacks of two at 5, 22 and 39.
    x += 10 + int(stack.size() - 1) * 3 + geometry.gap;
  }
  return picture;
}

}  // namespace print
