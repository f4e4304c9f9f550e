#include "masterdata/forms/AddressDialogParts.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>

#include "BTRVTables.h"
#include "DM_Btrieve.h"
#include "masterdata/core/AddressRecord.h"

namespace masterdata {

namespace {
const QString kCaption = QStringLiteral("Werkora");
}

std::unique_ptr<TBTRVTable> OpenAddressView(const TAddressFormServices& services,
                                            const TAddressFile& file, const QString& badLayout,
                                            const QString& unavailable) {
  auto view = std::make_unique<TBTRVTable>();
  try {
    if (!services.DataModule || !services.DefineTable) throw EBTRVException("no data module");
    services.DefineTable(file.table, *view);
    view->SetTableName(file.fileName);
    for (int i = 0; i < view->IndexDefs().Count(); ++i)
      if (view->IndexDefs()[i].Number() == 0) view->SetIndexName(view->IndexDefs()[i].Name());
    if (services.DataModule->OpenTable(file.number, *view) && view->Active()) return view;
  } catch (const EBTRVBadRecordDef&) {
    Show(MessageKind::Error, badLayout);
    return nullptr;
  } catch (const std::exception&) {
  }
  Show(MessageKind::Error, unavailable);
  return nullptr;
}

QString FieldText(TBTRVTable& table, const char* field) {
  return QString::fromStdString(table.FieldByName(field)->AsString());
}

void SetFieldText(TBTRVTable& table, const char* field, const QString& text) {
  table.FieldByName(field)->SetAsString(text.toStdString());
}

void Show(MessageKind kind, const QString& text) {
  CurrentMessageService().Show(kind, kCaption, text);
}

MessageAnswer Ask(const QString& text, MessageButtons buttons, MessageAnswer preset) {
  return CurrentMessageService().Ask(MessageKind::Question, kCaption, text, buttons, preset);
}

bool Editing(TBTRVTable& table) {
  return table.State() == TDataSetState::dsEdit || table.State() == TDataSetState::dsInsert;
}

void CancelPending(TBTRVTable* table) {
  if (table && table->Active() && Editing(*table)) table->Cancel();
}

QLabel* MakeHeading(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setAlignment(Qt::AlignCenter);
  label->setAutoFillBackground(true);
  label->setBackgroundRole(QPalette::ToolTipBase);
  label->setForegroundRole(QPalette::ToolTipText);
  label->setMargin(6);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

QLineEdit* TLines::Add(QWidget* parent, const char* field, const QString& label, int maxLength) {
  const QString name = QString::fromLatin1(field);
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setMaxLength(maxLength);
  edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * kAddressLineWidth);
  auto* text = new QLabel(label, parent);
  text->setObjectName(QStringLiteral("lbl") + name);
  text->setBuddy(edit);
  edits.insert(name, edit);
  labels.insert(name, text);
  return edit;
}

QLineEdit* TLines::Edit(const char* field) const {
  return edits.value(QString::fromLatin1(field));
}

QLabel* TLines::Label(const char* field) const {
  return labels.value(QString::fromLatin1(field));
}

void TLines::Read(TBTRVTable& table) const {
  for (auto it = edits.cbegin(); it != edits.cend(); ++it)
    it.value()->setText(FieldText(table, it.key().toLatin1().constData()));
}

void TLines::Write(TBTRVTable& table) const {
  for (auto it = edits.cbegin(); it != edits.cend(); ++it)
    if (it.key() != u"Konto")
      SetFieldText(table, it.key().toLatin1().constData(), it.value()->text());
}

QToolBar* MakeControlBar(QWidget* parent) {
  auto* bar = new QToolBar(QStringLiteral("Steuerung Adressen"), parent);
  bar->setObjectName(QStringLiteral("ToolBar"));
  return bar;
}

void AddFiller(QToolBar* bar) {
  auto* filler = new QWidget(bar);
  filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  bar->addWidget(filler);
}

QToolButton* AddToolButton(QToolBar* bar, const char* name, const QString& text,
                           const QString& hint) {
  auto* button = new QToolButton(bar);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(text);
  button->setToolTip(hint);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->addWidget(button);
  return button;
}

void SetToolButtonVisible(QToolBar* bar, QWidget* button, bool visible) {
  for (QAction* action : bar->actions())
    if (bar->widgetForAction(action) == button) action->setVisible(visible);
}

void SetToolButtonEnabled(QToolBar* bar, QWidget* button, bool enabled) {
  for (QAction* action : bar->actions())
    if (bar->widgetForAction(action) == button) action->setEnabled(enabled);
}

void SetButtonFace(QLineEdit* edit) {
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  edit->setPalette(palette);
}

}  // namespace masterdata
