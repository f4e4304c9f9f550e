#include "CapiConfig.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QTabWidget>
#include <QTreeWidget>

#include "CapiConfigData.h"
#include "CapiData.h"
#include "MessageService.h"

namespace {
const QString kCaption = QStringLiteral("Capi-Einstellungen");
}

TCapiConfig::TCapiConfig(TCapiConfigData& config, const QString& settingsDir,
                         const QString& programDir, QWidget* parent)
    : QWidget(parent), config_(config), settingsDir_(settingsDir), programDir_(programDir) {
  setObjectName(QStringLiteral("CapiConfig"));
  setWindowTitle(kCaption);
  setAttribute(Qt::WA_DeleteOnClose);
  ChooseLogFile = [](QWidget* p, const QString& caption, const QString& dir,
                     const QString& filter) {
    QFileDialog dialog(p, caption, dir, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
  };

  auto* layout = new QVBoxLayout(this);
  pages_ = new QTabWidget;
  layout->addWidget(pages_);

  // Page "Allgemeine Einstellungen"
  auto* general = new QWidget;
  auto* grid = new QGridLayout(general);
  auto* status = new QGroupBox(QStringLiteral("Status"));
  stateLabel_ = new QLabel;
  (new QVBoxLayout(status))->addWidget(stateLabel_);
  grid->addWidget(status, 0, 0, 1, 2);

  auto* msn = new QGroupBox(QStringLiteral("MSN Liste"));
  auto* msnLayout = new QVBoxLayout(msn);
  memMSNList = new QPlainTextEdit;
  memMSNList->setObjectName(QStringLiteral("memMSNList"));
  auto* msnHint = new QLabel(QStringLiteral(
      "Hinterlegen Sie Mehrfachrufnummern. Das Programm reagiert nur bei Anrufen an diese "
      "Nummern. Bleibt die Liste leer, werden alle eingehenden Anrufe registriert."));
  msnHint->setWordWrap(true);
  msnLayout->addWidget(memMSNList);
  msnLayout->addWidget(msnHint);
  grid->addWidget(msn, 1, 0, 2, 1);

  auto* options = new QGroupBox(QStringLiteral("Optionen"));
  auto* optLayout = new QVBoxLayout(options);
  cbxEnabled = new QCheckBox(QStringLiteral("Capi-Funktion aktivieren"));
  cbxCapiResetAfterCall = new QCheckBox(QStringLiteral("Capi-Reset nach eingehenden Anrufen"));
  cbxCheckName = new QCheckBox(QStringLiteral("Name des Anrufers aus den Adressen ermitteln"));
  optLayout->addWidget(cbxEnabled);
  optLayout->addWidget(cbxCapiResetAfterCall);
  optLayout->addWidget(cbxCheckName);
  grid->addWidget(options, 1, 1);

  auto* logGroup = new QGroupBox(QStringLiteral("Protokolldatei"));
  auto* logLayout = new QGridLayout(logGroup);
  cbxLogFile = new QCheckBox(QStringLiteral("Anrufe in einer Datei speichern"));
  edLogFilename = new QLineEdit;
  edLogFilename->setReadOnly(true);
  auto* browse = new QPushButton(QStringLiteral("Durchsuchen"));
  logLayout->addWidget(cbxLogFile, 0, 0, 1, 2);
  logLayout->addWidget(edLogFilename, 1, 0);
  logLayout->addWidget(browse, 1, 1);
  grid->addWidget(logGroup, 2, 1);

  auto* settings = new QGroupBox(QStringLiteral("Einstellungen"));
  auto* setLayout = new QGridLayout(settings);
  edVorwahl = new QLineEdit;
  edAmtsholung = new QLineEdit;
  edLaengeIntern = new QLineEdit;
  setLayout->addWidget(new QLabel(QStringLiteral("Eigene Vorwahl:")), 0, 0);
  setLayout->addWidget(edVorwahl, 0, 1);
  setLayout->addWidget(new QLabel(QStringLiteral("Amtsholung:")), 1, 0);
  setLayout->addWidget(edAmtsholung, 1, 1);
  setLayout->addWidget(new QLabel(QStringLiteral("Länge interner Telefonnummern:")), 2, 0);
  setLayout->addWidget(edLaengeIntern, 2, 1);
  grid->addWidget(settings, 3, 0, 1, 2);
  pages_->addTab(general, QStringLiteral("Allgemeine Einstellungen"));

  // Page "Anruferprotokoll"
  auto* logPage = new QWidget;
  auto* logPageLayout = new QVBoxLayout(logPage);
  logHint_ = new QLabel(QStringLiteral(
      "Hinweis: Zurzeit ist eingestellt, dass eingehende Anrufe nicht protokolliert werden."));
  logList_ = new QTreeWidget;
  logList_->setRootIsDecorated(false);
  logList_->setHeaderLabels({QStringLiteral("Datum + Zeit"),
                             QStringLiteral("Telefonnummer des Anrufers"),
                             QStringLiteral("Name des Anrufers")});
  logList_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  auto* refresh = new QPushButton(QStringLiteral("Aktualisieren"));
  auto* deleteLog = new QPushButton(QStringLiteral("Protokoll löschen"));
  auto* logButtons = new QHBoxLayout;
  logButtons->addStretch();
  logButtons->addWidget(refresh);
  logButtons->addWidget(deleteLog);
  logPageLayout->addWidget(logHint_);
  logPageLayout->addWidget(logList_);
  logPageLayout->addLayout(logButtons);
  pages_->addTab(logPage, QStringLiteral("Anruferprotokoll"));

  auto* buttons = new QHBoxLayout;
  auto* save = new QPushButton(QStringLiteral("&Speichern"));
  save->setObjectName(QStringLiteral("btnSpeichern"));
  auto* close = new QPushButton(QStringLiteral("Be&enden"));
  close->setObjectName(QStringLiteral("btnBeenden"));
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(close);
  layout->addLayout(buttons);

  connect(browse, &QPushButton::clicked, this, &TCapiConfig::Browse);
  connect(refresh, &QPushButton::clicked, this, &TCapiConfig::RefreshLog);
  connect(deleteLog, &QPushButton::clicked, this, &TCapiConfig::DeleteLog);
  connect(save, &QPushButton::clicked, this, &TCapiConfig::Save);
  connect(close, &QPushButton::clicked, this, &QWidget::close);

  LoadFromSettings();
}

void TCapiConfig::LoadFromSettings() {
  const TCapiConfigData& d = config_;
  memMSNList->setPlainText(
      QString(d.MSNList).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  cbxEnabled->setChecked(d.Enabled);
  cbxCapiResetAfterCall->setChecked(d.CapiResetAfterCall);
  cbxCheckName->setChecked(d.CheckName);
  cbxLogFile->setChecked(d.LogCalls);
  edLogFilename->setText(d.Logfilename);
  edVorwahl->setText(d.Vorwahl);
  edAmtsholung->setText(d.Amtsholung);
  edLaengeIntern->setText(QString::number(d.LaengeInterneNr));
  UpdateStateLabel();
  RefreshLog();
}

void TCapiConfig::UpdateStateLabel() {
  if (!config_.Running) {
    stateLabel_->setText(QStringLiteral("Kein Capi-Treiber installiert."));
    stateLabel_->setStyleSheet(QStringLiteral("color: red"));
  } else if (config_.Enabled) {
    stateLabel_->setText(QStringLiteral("Die Anrufmonitorfunktion steht zur Verfügung."));
    stateLabel_->setStyleSheet(QStringLiteral("color: green"));
  } else {
    stateLabel_->setText(QStringLiteral("Capi vorhanden, Funktion deaktiviert."));
    stateLabel_->setStyleSheet(QStringLiteral("color: navy"));
  }
}

void TCapiConfig::RefreshLog() {
  logHint_->setVisible(!config_.LogCalls);
  logList_->clear();
  for (const TCallLogEntry& e : ReadCallLog(config_.Logfilename))
    logList_->addTopLevelItem(new QTreeWidgetItem({e.DateTime, e.Number, e.Name}));
}

void TCapiConfig::Browse() {
  const QString file =
      ChooseLogFile(this, QStringLiteral("Datei für Anruferprotokoll festlegen"),
                    programDir_ + "DATA/", QStringLiteral("Textdateien (*.txt);;Alle Dateien (*)"));
  if (!file.isEmpty()) edLogFilename->setText(file);
}

void TCapiConfig::Save() {
  TCapiConfigData& d = config_;
  d.MSNList = memMSNList->toPlainText().trimmed().replace(u'\n', QStringLiteral("\r\n"));
  d.Enabled = cbxEnabled->isChecked();
  d.CapiResetAfterCall = cbxCapiResetAfterCall->isChecked();
  d.CheckName = cbxCheckName->isChecked();
  d.LogCalls = cbxLogFile->isChecked();
  d.Logfilename = edLogFilename->text();
  d.Amtsholung = edAmtsholung->text().trimmed();
  d.Vorwahl = edVorwahl->text().trimmed();
  bool ok = false;
  const int length = edLaengeIntern->text().trimmed().toInt(&ok);
  d.LaengeInterneNr = ok ? length : 0;
  QString error;
  if (!SaveCapiConfig(settingsDir_, d, &error))
    CurrentMessageService().Show(MessageKind::Error, kCaption,
                                 QStringLiteral("Die Einstellungen konnten nicht gespeichert "
                                                "werden.\r\n") +
                                     error);
  UpdateStateLabel();
  if (AfterSave) AfterSave();
}

void TCapiConfig::DeleteLog() {
  const QString path = config_.Logfilename.trimmed();
  if (!path.isEmpty() && QFile::exists(path)) {
    if (CurrentMessageService().Ask(MessageKind::Question, kCaption,
                                    QStringLiteral("Soll die Protokolldatei wirklich gelöscht "
                                                   "werden?"),
                                    MessageButtons::OkCancel,
                                    MessageAnswer::Cancel) == MessageAnswer::Cancel) {
      return;
    }
    if (QFile::remove(path))
      CurrentMessageService().Show(MessageKind::Information, kCaption,
                                   QStringLiteral("Protokoll wurde gelöscht."));
    else
      CurrentMessageService().Show(MessageKind::Error, kCaption,
                                   QStringLiteral("Protokoll konnte nicht gelöscht werden."));
  }
  RefreshLog();
}
