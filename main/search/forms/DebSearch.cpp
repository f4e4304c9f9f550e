#include "search/forms/DebSearch.h"

#include <QDir>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "FormPosi.h"
#include "MessageService.h"
#include "Notiz.h"
#include "VAccess.h"
#include "projectdata/core/FieldReads.h"
#include "search/forms/PageSearcher.h"

namespace {

const QString kNotFound =
    QStringLiteral("Datensatz nicht gefunden! Fragmentdatei bitte aktualisieren.");

// The physical position of the record of the list's current row; 0 without a row.
uint32_t RowPosition(const TBTR_ListBox& list) {
  const int line = list.CurrentLine();
  const std::vector<TListRow>& rows = list.Rows();
  if (line < 0 || line >= int(rows.size())) return 0;
  return rows[size_t(line)].Position;
}

using projects::fields::Text;

}  // namespace

TDebSearch::TDebSearch(TForm_Controll& controll, TPageSearchState& pageSearch, QWidget* parent)
    : QDialog(parent), controll_(controll), pageSearch_(pageSearch) {
  setObjectName(QStringLiteral("DebSearch"));
  setWindowTitle(QStringLiteral("Kunden suchen..."));
  setMinimumSize(kMinWidth, kMinHeight);
  resize(720, 400);
  position_ = new TFormPosition(this);
  position_->SetIniFileName(UserSettingsIniFile(controll_.Environment().UserSettingsDir));
  position_->SetBereich(QStringLiteral("DebSearch"));

  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(
      QStringLiteral("Konto-Nr.       Name                                              Straße     "
                     "                                    PLZ  - Ort"),
      this);
  heading->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(heading);
  auto* fieldRow = new QHBoxLayout;
  const char* names[] = {"SDebKonto", "SDebName", "SDebStrasse", "SDebOrt"};
  for (int i = 0; i < 4; ++i) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(names[i]));
    // The account keeps its width; name, street and town share the rest.
    if (i == 0) edit->setFixedWidth(80);
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, [this, i] { FieldChanged(i + 1); });
    fieldRow->addWidget(edit, i == 0 ? 0 : 1);
    fields_[size_t(i)] = edit;
  }
  layout->addLayout(fieldRow);

  auto* splitter = new QSplitter(Qt::Horizontal, this);
  list_ = new TBTR_ListBox(splitter);
  list_->Firm = &controll_.Firm().Settings;
  list_->setObjectName(QStringLiteral("DEBListe"));
  list_->SetListKind('D');
  list_->OnClick = [this](TBTR_ListBox&) { RowClicked(); };
  list_->OnDblClick = [this](TBTR_ListBox&) { RowChosen(); };
  list_->OnKeyDown = [this](QWidget*, int& key, Qt::KeyboardModifiers) { ListKey(key); };
  memo_ = new QTextEdit(splitter);
  memo_->setObjectName(QStringLiteral("Memo1"));
  memo_->setReadOnly(true);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  layout->addWidget(splitter, 1);

  auto* buttons = new QHBoxLayout;
  fragment_ = new QToolButton(this);
  fragment_->setObjectName(QStringLiteral("SBFragment"));
  fragment_->setText(QStringLiteral("Fragmentsuche"));
  fragment_->setToolTip(QStringLiteral("F2 oder Klick = Suchdialog"));
  fragment_->setStatusTip(QStringLiteral("F2 oder Klick = Suchdialog"));
  uebernehmen_ = new QPushButton(QStringLiteral("&Übernehmen"), this);
  uebernehmen_->setObjectName(QStringLiteral("BUebernehmen"));
  uebernehmen_->setAutoDefault(false);
  buttons->addWidget(fragment_);
  buttons->addStretch();
  buttons->addWidget(uebernehmen_);
  layout->addLayout(buttons);
  connect(fragment_, &QToolButton::clicked, this, [this] { FragmentSearch(); });
  connect(uebernehmen_, &QPushButton::clicked, this, [this] { Uebernehmen(); });
}

TDebSearch::~TDebSearch() = default;

void TDebSearch::SetAccess(TVAccess& access) {
  list_->SetListKind('D');
  access_ = &access;
  list_->SetBTR_Access(&access);
}

void TDebSearch::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  position_->RestorePosition();
  list_->SetListKind('D');
  // The take-over button stands at the right (the layout's stretch keeps it there). The account
  // field takes the focus: its entering lists the customers from the start.
  fields_[0]->setFocus();
  FieldEntered(1);
}

void TDebSearch::done(int result) {
  position_->SavePosition();
  QDialog::done(result);
}

// ---- The search fields

void TDebSearch::FieldEntered(int n) {
  emptying_ = true;
  fields_[size_t(n - 1)]->clear();
  emptying_ = false;
  list_->ShowList(0, QString(), int16_t(n - 1));
  ShowCustomerInfo();
}

void TDebSearch::FieldChanged(int n) {
  if (emptying_) return;
  list_->ShowList(0, fields_[size_t(n - 1)]->text(), int16_t(n - 1));
}

bool TDebSearch::eventFilter(QObject* watched, QEvent* event) {
  for (int n = 1; n <= 4; ++n) {
    if (watched != fields_[size_t(n - 1)]) continue;
    if (event->type() == QEvent::FocusIn) {
      // The window coming back to the front is no entering of the field.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) FieldEntered(n);
    } else if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        list_->SetFocus();
        return true;
      }
      if (key == Qt::Key_Escape && n == 1) {
        reject();
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ---- The list

bool TDebSearch::ReadAt(uint32_t position) {
  if (!access_ || position == 0) return false;
  const uint32_t before = access_->Position();
  access_->SetPosition(position);
  if (access_->GetDirect() == 0) return true;
  if (before != 0) {
    access_->SetPosition(before);
    access_->GetDirect();
  }
  return false;
}

void TDebSearch::NotFound() {
  CurrentMessageService().Show(MessageKind::Warning, windowTitle(), kNotFound);
}

void TDebSearch::RowClicked() {
  if (ReadAt(RowPosition(*list_))) ShowCustomerInfo();
}

void TDebSearch::RowChosen() {
  Uebernehmen();
}

void TDebSearch::Uebernehmen() {
  const uint32_t position = RowPosition(*list_);
  if (position == 0) {
    reject();
    return;
  }
  if (!ReadAt(position)) {
    NotFound();
    return;
  }
  Abgebrochen = false;
  accept();
}

void TDebSearch::ListKey(int key) {
  if (key == Qt::Key_Escape) {
    fields_[0]->setFocus();
  } else if (key == Qt::Key_F2) {
    OpenNote();
  }
}

void TDebSearch::ShowCustomerInfo() {
  memo_->clear();
  if (!access_ || access_->Position() == 0) return;
  try {
    QTextCursor cursor(memo_->document());
    bool first = true;
    auto add = [&](const QString& line, const QColor& colour) {
      QTextCharFormat format;
      format.setForeground(colour);
      if (!first) cursor.insertBlock();
      first = false;
      cursor.insertText(line, format);
    };
    auto text = [this](const char* field) { return Text(*access_, field); };
    const QColor black(Qt::black), red(Qt::red);
    for (const char* field : {"Konto", "Key", "Anrede", "Bezeichn"}) add(text(field), black);
    for (const char* field : {"Branche", "Postfach"})
      if (!text(field).trimmed().isEmpty()) add(text(field), black);
    for (const char* field : {"Strasse", "Ort", "Telefon"}) add(text(field), black);
    for (const char* field : {"Ansprech", "Telefon1"})
      if (!text(field).trimmed().isEmpty()) add(text(field), black);
    if (text("I_Hinweis") == u"True") add(text("Interner_Hinweis"), red);
    for (const char* field : {"Bemerkung", "Bemerkung1"})
      if (!text(field).trimmed().isEmpty()) add(text(field), red);
  } catch (const std::exception& e) {
    CurrentMessageService().Show(MessageKind::Error, windowTitle(), QString::fromUtf8(e.what()));
  }
}

void TDebSearch::OpenNote() {
  if (!access_ || access_->Position() == 0) return;
  const QString account = Text(*access_, "Konto").trimmed();
  // The account names a file in the notes folder, never one elsewhere.
  if (account.isEmpty() || account.contains(u'/') || account.contains(u'\\')) return;
  QString folder = controll_.GetFirmPath(5);
  if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
  const QString file = account + QStringLiteral(".TXD");
  const QString filter = QStringLiteral("|Kundeninfo(*.TXD)|*.TXD");
  const QString root = controll_.Environment().RootDir;
  if (ShowNote) {
    ShowNote(folder, file, filter);
  } else {
    if (!notes_) {
      notes_ = new TNotizForm(this);
      notes_->SetRootDir(root);
    }
    notes_->ShowNote(folder, file, filter);
  }
  if (!root.isEmpty()) QDir::setCurrent(root);
}

void TDebSearch::FragmentSearch() {
  uint32_t position = 0;
  QString account;
  {
    // Owned by the application, freed in any case.
    TPageSearcher searcher(controll_, pageSearch_, nullptr);
    searcher.SetPickMode(true);
    searcher.Katalogart = 'A';
    searcher.AdrArt = 'D';
    searcher.exec();
    position = searcher.ErgPos;
    account = searcher.ErgNummer.trimmed();
  }
  if (position == 0) return;
  if (!ReadAt(position) || Text(*access_, "Konto").trimmed() != account) {
    NotFound();
    return;
  }
  Abgebrochen = false;
  accept();
}

// ---- The customer list of the address dialogs

bool TDebSearchChooser::ChooseCustomer(QWidget* parent, QString& account) {
  TVAccess customers("DEBS");
  customers.SetTableName("DEB_Table");
  if (!controll_.OpenTable(kTableCustomer, customers)) return false;
  bool chosen = false;
  {
    TDebSearch search(controll_, pageSearch_, parent);
    search.SetAccess(customers);
    search.exec();
    if (!search.Abgebrochen) {
      account = Text(customers, "Konto");
      chosen = true;
    }
  }
  customers.Close();
  return chosen;
}

search::TChooseCustomerOnView CustomerSearchOnView(TForm_Controll& controll,
                                                   TPageSearchState& pageSearch) {
  return [&controll, &pageSearch](QWidget* parent, TVAccess& customers) {
    TDebSearch search(controll, pageSearch, parent);
    search.SetAccess(customers);
    search.exec();
    return !search.Abgebrochen;
  };
}
