#include "maintenance/forms/REGCheckForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "MessageService.h"
#include "SystemUtils.h"
#include "UserRegistry.h"

using namespace maintenance;

namespace {

const QString kCaption = QStringLiteral("Datenbanküberprüfung");

class TREGCheck : public TDatabaseSettingsCheck {
 public:
  explicit TREGCheck(std::unique_ptr<TREGCheckForm> form) : form_(std::move(form)) {}
  bool DeviationFound() override {
    return form_->ShowAtStartDue() || form_->MemoryWarningPending();
  }
  void ShowModal() override { form_->exec(); }
  bool InitFailed() const override { return false; }
  std::optional<int> FileFormatVersion() const override { return kFileFormatVersion; }

 private:
  std::unique_ptr<TREGCheckForm> form_;
};

}  // namespace

TREGCheckForm::TREGCheckForm(TREGCheckServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
  setObjectName(QStringLiteral("REGCheckForm"));
  setWindowTitle(kCaption);
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(kCaption, this);
  title->setObjectName(QStringLiteral("Label1"));
  QFont font = title->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * 1.4);
  title->setFont(font);
  layout->addWidget(title);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("vorhanden"), this), 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("benötigt"), this), 0, 2);
  int row = 1;
  for (const TEngineValue& v : EngineValues(0)) {
    grid->addWidget(new QLabel(v.label, this), row, 0);
    auto* existing = new QLabel(this);
    auto* required = new QLabel(this);
    grid->addWidget(existing, row, 1);
    grid->addWidget(required, row, 2);
    rows_.emplace_back(existing, required);
    ++row;
  }
  grid->addWidget(new QLabel(QStringLiteral("Aktuelles Dateiformat:"), this), row, 0);
  grid->addWidget(new QLabel(QStringLiteral("6.15"), this), row, 1);
  layout->addLayout(grid);

  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("Memo1"));
  memo_->setReadOnly(true);
  layout->addWidget(memo_);
  auto* finish = new QPushButton(QStringLiteral("Beenden"), this);
  finish->setObjectName(QStringLiteral("SpeedButton1"));
  layout->addWidget(finish, 0, Qt::AlignRight);
  connect(finish, &QPushButton::clicked, this, &TREGCheckForm::Finish);

  const bool enough = services_.HasFreeMemory ? services_.HasFreeMemory(kMinimumFreeMemory)
                                              : HasFreeMemory(kMinimumFreeMemory);
  UserRegistry registry;
  memoryWarning_ = MemoryWarningDue(enough, registry);
  showAtStart_ = ShowAtStart(registry);
  resize(420, 360);
}

int64_t TREGCheckForm::Limit() const {
  return services_.OpenFileLimit ? services_.OpenFileLimit() : OpenFileLimit();
}

QString TREGCheckForm::MemoText() const {
  return memo_->toPlainText();
}

void TREGCheckForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!checked_) {
    checked_ = true;
    RunCheck();
  }
}

void TREGCheckForm::RunCheck() {
  auto show = [this] {
    const auto values = EngineValues(Limit());
    for (size_t i = 0; i < values.size() && i < rows_.size(); ++i) {
      rows_[i].first->setText(QString::number(values[i].existing));
      rows_[i].second->setText(QString::number(values[i].required));
    }
    return AllPass(values);
  };
  memo_->setStyleSheet({});
  if (!show()) {
    memo_->setStyleSheet(QStringLiteral("color: red; background: white"));
    memo_->setPlainText(QStringLiteral(
        "Die Überprüfung hat Abweichungen von den benötigten\nEinstellungen ergeben!"));
    const MessageAnswer answer = services_.Messages->Ask(
        MessageKind::Question, kCaption,
        QStringLiteral("Die Überprüfung hat Abweichungen von\rden benötigten Einstellungen "
                       "ergeben!\r\rSollen die Änderungen nun durchgeführt werden?"),
        MessageButtons::YesNo, MessageAnswer::Yes);
    if (answer == MessageAnswer::Yes) {
      const bool raised = services_.RaiseOpenFileLimit
                              ? services_.RaiseOpenFileLimit(kRequiredOpenFiles)
                              : RaiseOpenFileLimit(kRequiredOpenFiles);
      if (!raised)
        services_.Messages->Show(MessageKind::Error, kCaption,
                                 QStringLiteral("Änderung konnte nicht gespeichert werden!"));
    }
  }
  if (show()) {
    memo_->setStyleSheet({});
    memo_->setPlainText(
        QStringLiteral("Keine Abweichungen von den benötigten Einstellungen!\n"
                       "Datenbankeinstellungen in Ordnung!"));
  }
  UserRegistry registry;
  registry.WriteString(QStringLiteral("Werkora"), QStringLiteral("true"));
  registry.Flush();
}

void TREGCheckForm::Finish() {
  if (memoryWarning_) {
    const MessageAnswer answer = services_.Messages->Ask(
        MessageKind::Warning, kCaption, MemoryWarningText(TotalPhysicalMemory()),
        MessageButtons::OkIgnore, MessageAnswer::Ok);
    if (answer == MessageAnswer::Ignore) {
      UserRegistry registry;
      registry.WriteString(QStringLiteral("Werkora_noMem"), QStringLiteral("false"));
      registry.Flush();
      memoryWarning_ = false;
    }
  }
  QDialog::reject();
}

void TREGCheckForm::reject() {
  Finish();
}

std::unique_ptr<TDatabaseSettingsCheck> CreateDatabaseSettingsCheck(TREGCheckServices services,
                                                                    QWidget* owner) {
  return std::make_unique<TREGCheck>(std::make_unique<TREGCheckForm>(std::move(services), owner));
}
