#include "import/forms/Zugangsdaten.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "Controll.h"
#include "FormPosi.h"
#include "MessageService.h"

namespace {

const QString kGroups[] = {QStringLiteral("H"), QStringLiteral("G"), QStringLiteral("I")};

}  // namespace

TZugangsdaten::TZugangsdaten(TZugangsdatenServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("Zugangsdaten"));
  setWindowTitle(kCaption);
  setMinimumWidth(480);
  if (!services_.SettingsIniFile.isEmpty()) {
    position_ = new TFormPosition(this);
    position_->SetIniFileName(services_.SettingsIniFile);
    position_->SetBereich(kPlacementSection);
  }
  auto* layout = new QVBoxLayout(this);

  auto* supplier = new QGroupBox(QStringLiteral("Lieferant"), this);
  auto* supplierForm = new QFormLayout(supplier);
  const std::pair<const char*, const char*> lines[] = {{"e_Konto", "Konto:"},
                                                       {"e_Firma", "Firma:"},
                                                       {"e_Strasse", "Straße:"},
                                                       {"e_PLZOrt", "PLZ/Ort:"},
                                                       {"e_Telefon", "Telefon:"}};
  for (const auto& [name, label] : lines) {
    auto* edit = new QLineEdit(supplier);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    supplierForm->addRow(QString::fromUtf8(label), edit);
    edits_[edit->objectName()] = edit;
  }
  layout->addWidget(supplier);

  auto* access = new QGroupBox(QStringLiteral("Zugangsdaten"), this);
  auto* accessForm = new QFormLayout(access);
  const struct {
    const char* name;
    const char* label;
    int length;
  } fields[] = {{"EMail", "E-Mail:", 255},
                {"Domain", "Internet:", 255},
                {"Downloadlink", "Downloadlink:", 255},
                {"Kundennummer", "Kundennummer:", 20},
                {"Benutzer", "Benutzer:", 20},
                {"Passwort", "Passwort:", 64}};
  for (const auto& f : fields) {
    auto* edit = new QLineEdit(access);
    edit->setObjectName(QString::fromLatin1(f.name));
    edit->setMaxLength(f.length);
    accessForm->addRow(QString::fromUtf8(f.label), edit);
    edits_[edit->objectName()] = edit;
  }
  QLineEdit* password = edits_.at(QStringLiteral("Passwort"));
  password->setEchoMode(QLineEdit::Password);
  password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
  for (const char* link : {"EMail", "Domain", "Downloadlink"})
    edits_.at(QString::fromLatin1(link))->installEventFilter(this);
  gruppe_ = new QComboBox(access);
  gruppe_->setObjectName(QStringLiteral("Gruppe"));
  gruppe_->addItems(
      {QStringLiteral("Hersteller"), QStringLiteral("Großhandel"), QStringLiteral("Interessent")});
  gruppe_->setCurrentIndex(-1);
  accessForm->addRow(QStringLiteral("Gruppe:"), gruppe_);
  layout->addWidget(access);

  auto* bar = new QHBoxLayout;
  const std::pair<const char*, const char*> buttons[] = {
      {"SB_speichern", "&Speichern"}, {"SBloeschen", "&Löschen"}, {"SB1", "B&eenden"}};
  for (const auto& [name, caption] : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    buttons_[button->objectName()] = button;
  }
  bar->addWidget(buttons_.at(QStringLiteral("SB_speichern")));
  bar->addWidget(buttons_.at(QStringLiteral("SBloeschen")));
  bar->addStretch();
  bar->addWidget(buttons_.at(QStringLiteral("SB1")));
  layout->addLayout(bar);
  connect(buttons_.at(QStringLiteral("SB_speichern")), &QPushButton::clicked, this,
          &TZugangsdaten::SB_speichernClick);
  connect(buttons_.at(QStringLiteral("SBloeschen")), &QPushButton::clicked, this,
          &TZugangsdaten::SBloeschenClick);
  connect(buttons_.at(QStringLiteral("SB1")), &QPushButton::clicked, this, &QDialog::close);
}

TZugangsdaten::~TZugangsdaten() = default;

void TZugangsdaten::Prepare(const masterdata::TSupplierContact& supplier) {
  konto_ = supplier.konto.trimmed();
  edits_.at(QStringLiteral("e_Konto"))->setText(konto_);
  edits_.at(QStringLiteral("e_Firma"))->setText(supplier.firma);
  edits_.at(QStringLiteral("e_Strasse"))->setText(supplier.strasse);
  edits_.at(QStringLiteral("e_PLZOrt"))->setText(supplier.plzOrt);
  edits_.at(QStringLiteral("e_Telefon"))->setText(supplier.telefon);
}

QLineEdit* TZugangsdaten::Edit(const QString& name) const {
  const auto it = edits_.find(name);
  return it == edits_.end() ? nullptr : it->second;
}

QPushButton* TZugangsdaten::Button(const QString& name) const {
  const auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : it->second;
}

void TZugangsdaten::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (opened_) return;
  opened_ = true;
  if (position_) position_->RestorePosition();
  if (!services_.Controll || konto_.isEmpty()) return;
  store_ = std::make_unique<direct::TAccessStore>(*services_.Controll, services_.KeyFile);
  if (!store_->Open()) {
    store_.reset();
    for (auto& [name, button] : buttons_)
      if (name != QStringLiteral("SB1")) button->setEnabled(false);
    return;
  }
  Load();
}

void TZugangsdaten::Load() {
  MessageService& messages = services_.Controll->Messages();
  const bool existed = store_->Find(konto_).has_value();
  if (!existed) {
    const direct::TAccessResult made = store_->Ensure(konto_);
    if (!made.ok) messages.Show(MessageKind::Error, kCaption, made.error);
  }
  buttons_.at(QStringLiteral("SBloeschen"))->setEnabled(existed);
  loaded_ = store_->Find(konto_).value_or(direct::TAccessRecord{});
  loaded_.Konto = konto_;
  QString error;
  loadedPassword_ = store_->Password(konto_, &error).value_or(QString());
  if (!error.isEmpty()) messages.Show(MessageKind::Error, kCaption, error);
  edits_.at(QStringLiteral("EMail"))->setText(loaded_.EMail);
  edits_.at(QStringLiteral("Domain"))->setText(loaded_.Domain);
  edits_.at(QStringLiteral("Downloadlink"))->setText(loaded_.Downloadlink);
  edits_.at(QStringLiteral("Kundennummer"))->setText(loaded_.Kundennummer);
  edits_.at(QStringLiteral("Benutzer"))->setText(loaded_.Benutzer);
  edits_.at(QStringLiteral("Passwort"))->setText(loadedPassword_);
  int group = -1;
  for (int i = 0; i < 3; ++i)
    if (loaded_.Gruppe == kGroups[i]) group = i;
  gruppe_->setCurrentIndex(group);
}

direct::TAccessRecord TZugangsdaten::Typed() const {
  direct::TAccessRecord r = loaded_;
  r.Konto = konto_;
  r.EMail = edits_.at(QStringLiteral("EMail"))->text().trimmed();
  r.Domain = edits_.at(QStringLiteral("Domain"))->text().trimmed();
  r.Downloadlink = edits_.at(QStringLiteral("Downloadlink"))->text().trimmed();
  r.Kundennummer = edits_.at(QStringLiteral("Kundennummer"))->text().trimmed();
  r.Benutzer = edits_.at(QStringLiteral("Benutzer"))->text().trimmed();
  const int group = gruppe_->currentIndex();
  r.Gruppe = group >= 0 && group < 3 ? kGroups[group] : QString();
  return r;
}

bool TZugangsdaten::Changed() const {
  if (!store_) return false;
  return !(Typed() == loaded_) || edits_.at(QStringLiteral("Passwort"))->text() != loadedPassword_;
}

bool TZugangsdaten::Save() {
  if (!store_) return false;
  const QString typed = edits_.at(QStringLiteral("Passwort"))->text();
  const std::optional<QString> password =
      typed != loadedPassword_ ? std::optional<QString>(typed) : std::nullopt;
  const direct::TAccessRecord record = Typed();
  const direct::TAccessResult saved = store_->Save(record, password);
  if (!saved.ok) {
    services_.Controll->Messages().Show(MessageKind::Error, kCaption, saved.error);
    return false;
  }
  loaded_ = record;
  loadedPassword_ = typed;
  buttons_.at(QStringLiteral("SBloeschen"))->setEnabled(store_->Find(konto_).has_value());
  return true;
}

void TZugangsdaten::SB_speichernClick() {
  Save();
}

void TZugangsdaten::SBloeschenClick() {
  if (!store_) return;
  const direct::TAccessResult removed = store_->Remove(konto_);
  if (!removed.ok) {
    services_.Controll->Messages().Show(MessageKind::Error, kCaption, removed.error);
    return;
  }
  loaded_ = Typed();
  loadedPassword_ = edits_.at(QStringLiteral("Passwort"))->text();
  store_->Close();
  store_.reset();
  close();
}

void TZugangsdaten::closeEvent(QCloseEvent* event) {
  edits_.at(QStringLiteral("e_Konto"))->setFocus();
  if (store_ && Changed()) {
    const MessageAnswer answer = services_.Controll->Messages().Ask(
        MessageKind::Question, kCaption,
        QStringLiteral("Die Zugangsdaten wurden geändert! \r\nSpeichern?!\r\n"),
        MessageButtons::YesNo, MessageAnswer::Yes);
    if (answer == MessageAnswer::Yes && !Save()) {
      event->ignore();
      return;
    }
  }
  if (store_) store_->Close();
  if (position_) position_->SavePosition();
  QDialog::closeEvent(event);
}

bool TZugangsdaten::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    const QString text = edit ? edit->text().trimmed() : QString();
    if (!text.isEmpty()) {
      QString url = text;
      if (edit->objectName() == QStringLiteral("EMail"))
        url = QStringLiteral("mailto:") + text;
      else if (!text.contains(QStringLiteral("://")))
        url = QStringLiteral("https://") + text;
      if (services_.OpenUrl)
        services_.OpenUrl(url);
      else
        QDesktopServices::openUrl(QUrl(url));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void ShowZugangsdaten(QWidget* parent, const TZugangsdatenServices& services,
                      const masterdata::TSupplierContact& supplier) {
  TZugangsdaten dialog(services, parent);
  dialog.Prepare(supplier);
  dialog.exec();
}
