/*
 * Creates the widgets that calculation windows share and returns them or puts them into the
 * caller's layout. The functions keep no state: what they make belongs to the Qt parent passed in,
 * and returned pointers are for wiring and updating. Object names are set throughout, so that
 * widgets can be found by name. Caption is the base of the position head's labels, while the
 * project head binds its edits to the fields of a database view.
 */
#include "calc/forms/CalcPageWidgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "OvcFields.h"
#include "WKNotifyPanel.h"
#include "WKStringEdit.h"

namespace calc {

const char* const kEndPriceHeadings[8] = {"Kalk.-Art", "Netto",      "Faktor",     "Brutto",
                                          "Differenz", "Multiplik.", "Brutto neu", "Differenz neu"};
const char* const kEndPriceRows[10] = {
    "",           "Lohn:",      "Material:", "Fremdl.:", "Geräte:",
    "Sonstiges:", "Festpreis:", "% Zuschl:", "Gesamt:",  "inkl.MwSt"};

QLabel* Caption(QWidget* parent, const QString& text, const QString& name) {
  auto* label = new QLabel(text, parent);
  if (!name.isEmpty()) label->setObjectName(name);
  return label;
}

QTabBar* LevelTabs(QWidget* parent, const QString& name) {
  auto* tabs = new QTabBar(parent);
  tabs->setObjectName(name);
  // Tab index 0 is "Ebene 1", so a handler has to add 1 to get the level.
  for (int l = 1; l <= 3; ++l) tabs->addTab(QStringLiteral("Ebene %1").arg(l));
  tabs->setShape(QTabBar::RoundedSouth);
  tabs->setExpanding(false);
  return tabs;
}

TOvcPictureField* NumberField(QWidget* parent, const QString& name, const QString& mask,
                              int minWidth, QObject* keys) {
  auto* field = new TOvcPictureField(parent);
  field->setObjectName(name);
  field->SetDataType(pftDouble);
  field->SetPictureMask(mask);
  field->SetRightJustify(true);
  field->setMinimumWidth(minWidth);
  field->setFixedHeight(20);
  // The filter object is not owned by the field. Without one the field is display only and is
  // skipped by Tab and mouse focus alike.
  if (keys) {
    field->installEventFilter(keys);
  } else {
    field->setReadOnly(true);
    field->setFocusPolicy(Qt::NoFocus);
  }
  return field;
}

QMenu* TimeMenu(QWidget* parent, const QString& name, const std::vector<TimeMenuItem>& items,
                const std::function<void(int index)>& choose) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(name);
  // The index passed to choose counts separators too: with an entry, a separator and another
  // entry, the last one reports 2. It therefore fits the items vector directly.
  for (int i = 0; i < int(items.size()); ++i) {
    const TimeMenuItem& item = items[size_t(i)];
    if (item.Separator) {
      menu->addSeparator();
      continue;
    }
    QAction* a = menu->addAction(item.Caption);
    a->setStatusTip(item.Hint);
    a->setToolTip(item.Hint);
    // The lambda copies choose, whose reference ends with this call. Having parent as context ends
    // the connection when parent is destroyed.
    QObject::connect(a, &QAction::triggered, parent, [choose, i] { choose(i); });
  }
  return menu;
}

void AddPositionHead(QWidget* head, QHBoxLayout* row, const HeadLabel& number, int textWidth,
                     std::initializer_list<HeadLabel> rest, bool cut,
                     std::vector<QLabel*>& labels) {
  // Makes a label and appends it to labels, so the order of the calls below is the order in the
  // vector: from an empty vector the number is at 0, the two texts at 1 and 2, and rest starts at
  // 3.
  auto label = [&](const HeadLabel& h) {
    auto* l = Caption(head, {}, QString::fromLatin1(h.Name));
    l->setMinimumWidth(h.MinWidth);
    l->setAlignment(h.Align | Qt::AlignVCenter);
    // Ignored takes the text's length out of the width calculation; the minimum width set above
    // still holds.
    if (cut) l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    labels.push_back(l);
    return l;
  };
  row->addWidget(label(number));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(0);
  QLabel* bez1 = label({"StaticPosBez1", textWidth, Qt::AlignLeft});
  // Changing a copy of the label's own font keeps its family and size.
  QFont bold = bez1->font();
  bold.setBold(true);
  bez1->setFont(bold);
  texts->addWidget(bez1);
  texts->addWidget(label({"StaticPosBez2", textWidth, Qt::AlignLeft}));
  // Only the text column has a stretch factor, so it takes the width the other labels leave.
  row->addLayout(texts, 1);
  for (const HeadLabel& h : rest) row->addWidget(label(h));
}

ProjectHead BuildProjectHead(QWidget* parent, TVAccess* project) {
  ProjectHead head;
  head.panel = new TWKNotifyPanel(parent);
  head.panel->setObjectName(QStringLiteral("WKNotifyPanel3"));
  head.panel->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(head.panel);
  grid->setContentsMargins(4, 2, 4, 2);
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(1);
  // Makes one read-only edit bound to a field of the project view and records it in head.fields,
  // whose order is therefore the order of the calls below.
  auto field = [&head, project](const QString& name, const char* dbField) {
    auto* f = new TWKStringEdit(head.panel);
    f->setObjectName(name);
    f->SetVAccess(project);
    f->SetVAccessField(QString::fromLatin1(dbField));
    f->setReadOnly(true);
    f->setFocusPolicy(Qt::NoFocus);
    f->setFixedHeight(20);
    head.fields.push_back(f);
    return f;
  };
  auto caption = [&head](const char* text) {
    return new QLabel(QString::fromUtf8(text), head.panel);
  };
  grid->addWidget(caption("Kunde:"), 0, 0);
  grid->addWidget(field(QStringLiteral("K_Anrede"), "ANREDE"), 0, 1);
  grid->addWidget(field(QStringLiteral("K_Bezeichnung"), "BEZEICHN"), 1, 1);
  grid->addWidget(field(QStringLiteral("K_Branche"), "BRANCHE"), 2, 1);
  grid->addWidget(field(QStringLiteral("K_Strasse"), "STRASSE"), 3, 1);
  grid->addWidget(field(QStringLiteral("K_Ort"), "ORT"), 4, 1);
  grid->addWidget(caption("Betr.:"), 0, 2);
  // BETR1 to BETR5 land in rows 0 to 4, beside the five customer lines.
  for (int i = 1; i <= 5; ++i) {
    // The byte array ends with this pass of the loop; field() turns it into a QString first, so no
    // pointer to it remains.
    const QByteArray dbField = "BETR" + QByteArray::number(i);
    grid->addWidget(field(QStringLiteral("K_Betr%1").arg(i), dbField.constData()), i - 1, 3);
  }
  grid->addWidget(caption("Projektnr.:"), 0, 4);
  grid->addWidget(field(QStringLiteral("WKStringEdit2"), "KEY"), 0, 5);
  grid->addWidget(caption("Datum:"), 1, 4);
  grid->addWidget(field(QStringLiteral("K_Datum"), "DATUM"), 1, 5);
  grid->addWidget(caption("Kd.-Nr.:"), 2, 4);
  grid->addWidget(field(QStringLiteral("K_KdNr"), "KONTO"), 2, 5);
  head.info = new QToolButton(head.panel);
  head.info->setObjectName(QStringLiteral("InfoButton"));
  head.info->setText(QStringLiteral("&Info    "));
  head.info->setToolTip(QStringLiteral("Kunden und Kalkulationsinfo anzeigen!"));
  grid->addWidget(head.info, 4, 5, Qt::AlignRight);
  // The three field columns share the width 2 : 3 : 1; the caption columns between them have no
  // stretch and stay narrow.
  grid->setColumnStretch(1, 2);
  grid->setColumnStretch(3, 3);
  grid->setColumnStretch(5, 1);
  return head;
}

QToolButton* ToolbarButton(QWidget* bar, const char* name, const QString& text,
                           const QString& hint) {
  auto* b = new QToolButton(bar);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(text);
  b->setToolTip(hint);
  b->setStatusTip(hint);
  b->setAutoRaise(true);
  return b;
}

QWidget* ToolbarSpacer(QWidget* bar) {
  auto* spacer = new QWidget(bar);
  spacer->setObjectName(QStringLiteral("TButtonLeer"));
  spacer->setEnabled(false);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  return spacer;
}

QProgressBar* ToolbarMeter(QWidget* bar, int width) {
  auto* meter = new QProgressBar(bar);
  meter->setObjectName(QStringLiteral("OvcMeter1"));
  meter->setRange(0, 100);
  // A fresh progress bar is in its reset state and shows no percentage until it is given a value.
  meter->setValue(0);
  meter->setFixedWidth(width);
  meter->setFixedHeight(16);
  return meter;
}

}  // namespace calc
