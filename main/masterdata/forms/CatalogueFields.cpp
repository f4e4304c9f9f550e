/*
 * Builds the controls of a record area under Qt parents, which own them, and hands each one back
 * to the caller. No state is kept between calls, so pieces can be built in any order, except that
 * AddNumberAndTerm needs a header from RecordHeader. Bound fields use one string both as object
 * name and as record field, which lets a window find a control by the field it shows.
 */
#include "masterdata/forms/CatalogueFields.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "VAccess.h"
#include "WKComboBox.h"
#include "WKNumericEdit.h"
#include "WKStringEdit.h"

namespace masterdata {

QVBoxLayout* ScrolledRecordContent(QWidget* recordArea) {
  auto* outer = new QVBoxLayout(recordArea);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(recordArea);
  scroll->setObjectName(QStringLiteral("RecordScroll"));
  // Lets the content follow the viewport's size; otherwise it would keep its own size and not
  // widen with the window.
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* area = new QWidget(scroll);
  area->setObjectName(QStringLiteral("RecordContent"));
  scroll->setWidget(area);
  outer->addWidget(scroll);
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  return layout;
}

QFrame* RecordHeader(QWidget* parent) {
  auto* header = new QFrame(parent);
  header->setObjectName(QStringLiteral("Kopf"));
  header->setFrameShape(QFrame::StyledPanel);
  header->setAutoFillBackground(true);
  QPalette grey = header->palette();
  grey.setColor(QPalette::Window, QColor(192, 192, 192));
  header->setPalette(grey);
  auto* line = new QHBoxLayout(header);
  line->setContentsMargins(4, 4, 4, 4);
  return header;
}

void AddNumberAndTerm(QFrame* header, const QString& numberLabel, QLineEdit* number,
                      QLineEdit* term) {
  // The cast is unchecked, so header must carry a QHBoxLayout, as RecordHeader gives it.
  auto* line = static_cast<QHBoxLayout*>(header->layout());
  line->addWidget(new QLabel(numberLabel, header));
  number->setMaximumWidth(130);
  // Adding to the layout also makes header the parent of number and, below, of term, whatever
  // parent they were created with.
  line->addWidget(number);
  line->addWidget(new QLabel(QStringLiteral("Suchbegriff:"), header));
  line->addWidget(term, 1);
}

TWKStringEdit* BoundText(QWidget* parent, TVAccess* view, const char* field, int maxLength) {
  auto* edit = new TWKStringEdit(parent);
  edit->setObjectName(QLatin1String(field));
  edit->SetVAccessField(QLatin1String(field));
  if (maxLength > 0) edit->setMaxLength(maxLength);
  if (view) edit->SetVAccess(view);
  return edit;
}

TWKNumericEdit* BoundNumber(QWidget* parent, TVAccess* view, const char* field, const char* mask,
                            TCurrency currencyBase) {
  auto* edit = new TWKNumericEdit(parent);
  edit->setObjectName(QLatin1String(field));
  const QString picture = QLatin1String(mask);
  // By example, "####" becomes a long integer and "#.###" a real, while "#.##" or "#.####" matches
  // neither test and leaves the edit's own type.
  if (!picture.contains(u'.')) {
    edit->SetDataType(pftLongInt);
  } else if (picture.endsWith(QLatin1String(".###"))) {
    edit->SetDataType(pftReal);
  }
  edit->SetPictureMask(picture);
  edit->SetVAccessField(QLatin1String(field));
  edit->SetCurrencyBase(currencyBase);
  if (view) edit->SetVAccess(view);
  return edit;
}

TWKComboBox* GroupBox(QWidget* parent, TVAccess& record, const char* field, TVAccess& groups) {
  auto* box = new TWKComboBox(parent);
  box->setObjectName(QLatin1String(field));
  box->setEditable(true);
  box->SetVAccess(&record);
  box->SetVAccessField(QLatin1String(field));
  // With the groups file closed the box gets no list source, but index and field are still set and
  // typing still works.
  if (groups.Active()) box->SetBoxAccess(&groups);
  box->SetBoxAccessIndex(0);
  box->SetBoxAccessField(QStringLiteral("Konto"));
  const QString hint = QStringLiteral(
      "Blättern = Pfeil hoch/runter; Strg + Entf = Eintrag löschen; Einfg = Eintrag einfügen (in "
      "Datenbank)");
  box->setToolTip(hint);
  box->setStatusTip(hint);
  return box;
}

QToolButton* FlatButton(const QString& text, const QString& name, const QString& hint,
                        QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setText(text);
  button->setObjectName(name);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  // Only the first bar splits: "Druck|Listen drucken" has bar 5, so the tooltip is "Druck" and the
  // status line starts at position 6. Without a bar both show the whole hint.
  const qsizetype bar = hint.indexOf(u'|');
  button->setToolTip(bar < 0 ? hint : hint.left(bar));
  button->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
  return button;
}

}  // namespace masterdata
