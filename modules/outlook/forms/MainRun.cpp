// The wizard's folder page and its run page: the export and the import through the core runs,
// the run clock, the protocol and the run's "Abbrechen".
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "MessageService.h"
#include "common/core/DMGlobal.h"
#include "outlook/core/ExportRun.h"
#include "outlook/core/ImportRun.h"
#include "outlook/core/uOutlook.h"
#include "outlook/forms/KontaktExistiert.h"
#include "outlook/forms/WizardLabels.h"
#include "outlook/forms/uMain.h"

namespace outlook {

using wizard::SetColour;
using wizard::Text;
using wizard::Title;

void TMain::BuildRunPages() {
  // 8: folders.
  auto* page = new QWidget(pages_);
  page->setObjectName("tsOutlookFolders");
  auto* l = new QVBoxLayout(page);
  auto* title = Title(QStringLiteral("Outlook - Ordneransicht"), page);
  title->setObjectName("labFolderTitle");
  l->addWidget(title);
  labFolderText = new QLabel(page);
  labFolderText->setObjectName("labFolderText");
  l->addWidget(labFolderText);
  auto* row = new QHBoxLayout;
  TreeView1 = new QTreeWidget(page);
  TreeView1->setObjectName("TreeView1");
  TreeView1->setHeaderHidden(true);
  row->addWidget(TreeView1, 1);
  auto* data = new QGroupBox(QStringLiteral("Ordnerdaten"), page);
  auto* dl = new QGridLayout(data);
  labFolderName = new QLabel(data);
  labFolderName->setObjectName("labFolderName");
  labFolderName->setWordWrap(true);
  labFolderDescription = new QLabel(data);
  labFolderDescription->setObjectName("labFolderDescription");
  labFolderCount = new QLabel(data);
  labFolderCount->setObjectName("labFolderCount");
  dl->addWidget(new QLabel(QStringLiteral("Ordner:"), data), 0, 0);
  dl->addWidget(labFolderName, 0, 1);
  dl->addWidget(new QLabel(QStringLiteral("Beschreibung:"), data), 1, 0);
  dl->addWidget(labFolderDescription, 1, 1);
  dl->addWidget(new QLabel(QStringLiteral("Einträge:"), data), 2, 0);
  dl->addWidget(labFolderCount, 2, 1);
  butElements = new QPushButton(QStringLiteral("Elemente"), data);
  butElements->setObjectName("butElements");
  butOpenFolder = new QPushButton(QStringLiteral("In Outlook öffnen"), data);
  butOpenFolder->setObjectName("butOpenFolder");
  labFolderError = new QLabel(QStringLiteral(" ! "), data);
  labFolderError->setObjectName("labFolderError");
  labFolderError->setStyleSheet(
      QStringLiteral("background: red; color: yellow; font-weight: bold"));
  labFolderError->hide();
  dl->addWidget(butElements, 3, 0, 1, 2);
  dl->addWidget(butOpenFolder, 4, 0, 1, 2);
  dl->addWidget(labFolderError, 5, 0);
  dl->setRowStretch(6, 1);
  row->addWidget(data);
  l->addLayout(row, 1);
  connect(TreeView1, &QTreeWidget::itemClicked, this, [this] { TreeView1Click(); });
  connect(butElements, &QPushButton::clicked, this, &TMain::butElementsClick);
  connect(butOpenFolder, &QPushButton::clicked, this,
          [this] { outlook_->DisplayFolder(FolderKey); });
  labFolderError->installEventFilter(this);
  pages_->addWidget(page);

  // 9: the run.
  page = new QWidget(pages_);
  page->setObjectName("tsProgress");
  l = new QVBoxLayout(page);
  Label15 = Title({}, page);
  Label15->setObjectName("Label15");
  Label16 = new QLabel(page);
  Label16->setObjectName("Label16");
  Label16->setWordWrap(true);
  l->addWidget(Label15);
  l->addWidget(Label16);
  auto* status = new QGroupBox(QStringLiteral("Status"), page);
  auto* sl = new QGridLayout(status);
  int r = 0;
  for (auto [a, b, na, nb] :
       {std::tuple{&labStatus1a, &labStatus1b, "labStatus1a", "labStatus1b"},
        std::tuple{&labStatus2a, &labStatus2b, "labStatus2a", "labStatus2b"},
        std::tuple{&labStatus3a, &labStatus3b, "labStatus3a", "labStatus3b"}}) {
    *a = new QLabel(status);
    (*a)->setObjectName(na);
    *b = new QLabel(status);
    (*b)->setObjectName(nb);
    sl->addWidget(*a, r, 0);
    sl->addWidget(*b, r++, 1);
  }
  sl->setColumnStretch(1, 1);
  l->addWidget(status);
  auto* progress = new QGroupBox(QStringLiteral("Fortschritt"), page);
  auto* pl = new QVBoxLayout(progress);
  labLog = new QLabel(progress);
  labLog->setObjectName("labLog");
  labAbgelaufen = new QLabel(progress);
  labAbgelaufen->setObjectName("labAbgelaufen");
  labAbgelaufen->setMinimumWidth(320);
  labItemCount = new QLabel(progress);
  labItemCount->setObjectName("labItemCount");
  labItemCount->hide();
  pb1 = new QProgressBar(progress);
  pb1->setObjectName("pb1");
  pb1->setRange(0, 1);
  pb1->setValue(0);
  butIEAbbruch = new QPushButton(QStringLiteral("Abbrechen"), progress);
  butIEAbbruch->setObjectName("butIEAbbruch");
  pl->addWidget(labLog);
  auto* counters = new QHBoxLayout;
  counters->addWidget(labAbgelaufen);
  counters->addStretch();
  counters->addWidget(labItemCount);
  pl->addLayout(counters);
  pl->addWidget(pb1);
  pl->addWidget(butIEAbbruch, 0, Qt::AlignRight);
  l->addWidget(progress);
  l->addStretch();
  connect(butIEAbbruch, &QPushButton::clicked, this, &TMain::butIEAbbruchClick);
  pages_->addWidget(page);
}

bool TMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == labFolderError && event->type() == QEvent::MouseButtonRelease) {
    messages_.Show(
        MessageKind::Information, windowTitle(),
        QStringLiteral("Das gelbe Ausrufezeichen auf rotem Hintergrund signalisiert, dass es beim "
                       "Einlesen der Ordnerstruktur von Outlook mindestens einen Fehler gegeben "
                       "hat und nicht alle Ordner aufgelistet werden können. Dies passiert, wenn "
                       "Sie z.B. für bestimmte Postfächer/Ordner nicht die erforderliche "
                       "Mindesberechtigung besitzen."));
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------------ log, clock, protocol

void TMain::Log(const QString& text) {
  labLog->setText(text);
  labLog->repaint();
  protocol_.Log(text);
}

bool TMain::StartRun(TRunDirection direction) {
  runStart_ = QDateTime::currentDateTime();
  labAbgelaufen->setText(QStringLiteral("Dauer: 00:00:00"));
  tiZeit_->start();
  if (!cbxMitProtokoll->isChecked()) return true;
  if (edProtokollDatei->text().isEmpty()) {
    cbxMitProtokoll->setChecked(false);
    return true;
  }
  const QString kinds = rbutNurPrivate->isChecked()      ? rbutNurPrivate->text()
                        : rbutKeinePrivaten->isChecked() ? rbutKeinePrivaten->text()
                                                         : rbutAlleKontakte->text();
  QString error;
  if (!protocol_.Start(edProtokollDatei->text(), direction, kinds, runStart_, &error)) {
    tiZeit_->stop();
    messages_.Show(MessageKind::Error, windowTitle(), error);
    return false;
  }
  return true;
}

void TMain::EndRun() {
  tiZeit_->stop();
  labAbgelaufen->setText(QStringLiteral("Dauer des Vorgangs: ") +
                         RunDuration(runStart_, QDateTime::currentDateTime()));
  if (!protocol_.Active()) return;
  // The buffered protocol is written out here: a failure must be told, not end the program.
  try {
    protocol_.End();
  } catch (const EProtocolError& e) {
    messages_.Show(MessageKind::Error, windowTitle(), QString::fromUtf8(e.what()));
  }
}

void TMain::butIEAbbruchClick() {
  if (messages_.Ask(MessageKind::Question, windowTitle(),
                    QStringLiteral("Wollen Sie wirklich abbrechen?"), MessageButtons::YesNo,
                    MessageAnswer::No) != MessageAnswer::Yes)
    return;
  try {
    Log(QStringLiteral("! Hinweis: Benutzer hat Abbruch signalisiert."));
  } catch (const EProtocolError&) {
    // The run's next line reports the protocol that cannot be written.
  }
  cancelled_ = true;
  butIEAbbruch->setEnabled(false);
  QCoreApplication::processEvents();
}

void TMain::SetRunButtons(bool running) {
  running_ = running;
  butZurueck->setEnabled(false);
  butWeiter->setEnabled(!running);
  butAbbrechen->setEnabled(false);
  butIEAbbruch->setEnabled(running);
  if (!running) butWeiter->setText(QStringLiteral("Fertig"));
}

void TMain::NoRunData(const QString& status, const QString& text) {
  SetColour(labStatus1b, Qt::red);
  labStatus1b->setText(status);
  Label16->setText(text);
  butZurueck->setEnabled(false);
  butWeiter->setText(QStringLiteral("Fertig"));
  butWeiter->setEnabled(true);
}

void TMain::RunFinished(bool cancelled, bool isImport) {
  EndRun();
  pb1->setValue(pb1->maximum());
  if (cancelled) {
    Label16->setText(isImport ? QStringLiteral("Der Import wurde abgebrochen.")
                              : QStringLiteral("Der Export wurde abgebrochen."));
    labStatus1b->setText(isImport ? QStringLiteral("Importvorgang abgebrochen.")
                                  : QStringLiteral("Exportvorgang abgebrochen."));
    SetColour(Label16, Qt::red);
  } else {
    Label16->setText(isImport ? QStringLiteral("Der Import ist abgeschlossen.")
                              : QStringLiteral("Der Export ist abgeschlossen."));
    labStatus1b->setText(isImport ? QStringLiteral("Importvorgang beendet.")
                                  : QStringLiteral("Exportvorgang beendet."));
    SetColour(Label16, Qt::darkGreen);
  }
  SetRunButtons(false);
}

TExistingAnswer TMain::AskExisting(const QString& text, const QString& contactLine,
                                   bool nextNumber) {
  TKontaktExistiert dialog(this, messages_);
  dialog.Decision = edNone;
  dialog.labMsg->setText(text);
  dialog.labKontaktName->setText(contactLine);
  dialog.Button1->show();
  dialog.Button2->show();
  dialog.Button4->show();
  dialog.Button3->setVisible(nextNumber);
  TKontaktExistiert::SetHint(dialog.Button1,
                             nextNumber ? QStringLiteral("Der Kontakt wird nicht importiert.")
                                        : QStringLiteral("Der Kontakt wird nicht nach Outlook "
                                                         "exportiert."));
  TKontaktExistiert::SetHint(
      dialog.Button2, nextNumber ? QStringLiteral("Die vorhandene Adresse wird überschrieben.")
                                 : QStringLiteral("Der Kontakt wird nach Outlook exportiert, "
                                                  "zuvor wird der bestehende Kontakt gelöscht."));
  TKontaktExistiert::SetHint(
      dialog.Button4,
      nextNumber ? QStringLiteral("Die vorhandene Adresse wird mit den neuen Werten ergänzt.")
                 : QStringLiteral("Der Kontakt wird nach Outlook exportiert, der bestehende "
                                  "Kontakt wird mit den neuen Werten ergänzt."));
  TKontaktExistiert::SetHint(
      dialog.Button3, QStringLiteral("Der Kontakt wird mit der nächsten freien Nummer angelegt."));
  dialog.exec();
  return TExistingAnswer{dialog.Decision, dialog.cbMerken->isChecked()};
}

// ------------------------------------------------------------------ the runs

void TMain::RunExport() {
  cancelled_ = false;
  butIEAbbruch->setEnabled(false);
  SetColour(Label16, palette().color(QPalette::WindowText));
  SetColour(labStatus1b, palette().color(QPalette::WindowText));
  Label15->setText(QStringLiteral("Exportieren nach Outlook"));
  Label16->setText(QStringLiteral("Bitte warten Sie, der Exportvorgang wird initialisiert..."));
  labStatus1a->setText(QStringLiteral("Vorgangsbeschreibung"));
  labStatus1b->setText(QStringLiteral("Export wird initialisiert..."));
  labStatus2a->setText(QStringLiteral("Kontakt in Werkora®"));
  labStatus2b->setText(QStringLiteral("..."));
  labStatus3a->setText(QStringLiteral("Zielordner in Outlook"));
  labStatus3b->setText(FolderKey);
  labLog->clear();
  Label16->setText(QStringLiteral("Bitte warten Sie, die Kontaktdaten werden empfangen..."));
  labStatus1b->setText(QStringLiteral("Kontaktdaten werden empfangen..."));
  WorkList.clear();
  // No step reads the wait window's "Abbrechen" here: it is not offered.
  ShowWaiting(QStringLiteral("Datenaustausch mit Werkora® ..."), false);
  const auto lines = ReadExchangeFile(DataFolder() + QStringLiteral("wkoutlook.tmp"));
  HideWaiting();
  for (const auto& [kind, account] : lines) WorkList << kind + u'\t' + account;
  if (lines.empty()) {
    NoRunData(QStringLiteral("Exportvorgang abgebrochen, keine Daten empfangen!"),
              QStringLiteral("Keine Kontaktdaten empfangen. Export nicht möglich!"));
    return;
  }
  SetRunButtons(true);
  const int n = int(lines.size());
  pb1->setRange(0, n);
  pb1->setValue(0);
  Label16->setText(QStringLiteral("Bitte warten Sie, der Exportvorgang ist aktiv..."));
  labStatus1b->setText(QStringLiteral("Kontakte werden jetzt exportiert..."));
  labItemCount->setText(QStringLiteral("Kontakt: 0/%1").arg(n));
  labItemCount->show();
  if (!StartRun(TRunDirection::Export)) {
    RunFinished(true, false);
    return;
  }
  TViewAddressReader addresses(*dm_);
  TExportRun* current = nullptr;
  TExportServices services;
  services.Log = [this](const QString& text) { Log(text); };
  services.ErrorBox = [this](const QString& text) {
    messages_.Show(MessageKind::Error, windowTitle(), text);
  };
  services.AskExisting = [this](const QString& line) {
    return AskExisting(
        QStringLiteral("Es wurde festgestellt, dass dieser Kontakt bereits in Outlook existiert. "
                       "Bitte legen Sie fest, wie das Programm mit den zu exportierenden Daten "
                       "umgehen soll."),
        line, false);
  };
  services.Progress = [this](int index, int count, const QString& contact) {
    labStatus2b->setText(contact);
    labStatus3b->setText(FolderKey);
    labItemCount->setText(QStringLiteral("Kontakt: %1/%2").arg(index).arg(count));
    pb1->setValue(index);
  };
  services.ProcessMessages = [this, &current] {
    QCoreApplication::processEvents();
    if (cancelled_ && current) current->Cancelled = true;
  };
  TExportRun run(*outlook_, addresses, Mapping, services);
  current = &run;
  run.FolderKey = FolderKey;
  run.DataModel = Mode;
  run.ExistingEntry = cmbVorhanden->currentIndex();
  TRunEnd end = run.Run(lines);
  // A decision remembered from the dialog stays in the page's list for the run.
  cmbVorhanden->setCurrentIndex(run.ExistingEntry);
  RunFinished(end == TRunEnd::Cancelled || cancelled_, false);
}

void TMain::RunImport() {
  cancelled_ = false;
  butIEAbbruch->setEnabled(false);
  SetColour(Label16, palette().color(QPalette::WindowText));
  SetColour(labStatus1b, palette().color(QPalette::WindowText));
  Label15->setText(QStringLiteral("Importieren nach Werkora®"));
  Label16->setText(QStringLiteral("Bitte warten Sie, der Importvorgang wird initialisiert..."));
  labStatus1a->setText(QStringLiteral("Vorgangsbeschreibung"));
  labStatus1b->setText(QStringLiteral("Import wird initialisiert..."));
  labStatus2a->setText(QStringLiteral("Outlook Ordner"));
  labStatus2b->setText(QStringLiteral("..."));
  labStatus3a->setText(QStringLiteral("Outlook Kontakt"));
  labStatus3b->setText(QStringLiteral("..."));
  labLog->clear();

  TImportRun* current = nullptr;
  TImportServices services;
  services.Log = [this](const QString& text) { Log(text); };
  services.MessageBox = [this](const QString& text) {
    messages_.Show(MessageKind::Information, windowTitle(), text);
  };
  services.ErrorBox = [this](const QString& text) {
    return messages_.Ask(MessageKind::Error, windowTitle(), text, MessageButtons::OkCancel,
                         MessageAnswer::Ok) == MessageAnswer::Cancel;
  };
  services.AskExisting = [this](const QString& line, bool nextNumber) {
    return AskExisting(QStringLiteral("Es wurde festgestellt, dass dieser Kontakt bereits in "
                                      "Werkora® existiert. Bitte legen Sie fest, wie das "
                                      "Programm mit den zu importierenden Daten umgehen soll."),
                       line, nextNumber);
  };
  services.Progress = [this](int index, int count, const QString& folder) {
    labStatus2b->setText(folder);
    labStatus3b->setText(QStringLiteral("Nächster Kontakt..."));
    labItemCount->setText(QStringLiteral("Kontakt: %1/%2").arg(index).arg(count));
    pb1->setValue(index);
  };
  services.ProcessMessages = [this, &current] {
    QCoreApplication::processEvents();
    if (cancelled_ && current) current->Cancelled = true;
  };
  TImportRun run(*outlook_, *dm_, Mapping, services);
  current = &run;

  ShowWaiting(QStringLiteral("Ergänzende Informationen zu den Ordnern sammeln..."), false);
  const QStringList lines = run.ExpandWorkList(WorkList);
  HideWaiting();
  if (lines.isEmpty()) {
    NoRunData(QStringLiteral("Importvorgang abgebrochen, keine Daten verfügbar!"),
              QStringLiteral("Keine Kontaktdaten verfügbar. Import nicht möglich!"));
    return;
  }
  static const char* kinds[] = {"D", "K", "P"};
  TAccountNumbering& numbering = run.Numbering;
  numbering.AccountKind =
      QString::fromLatin1(kinds[std::clamp(cmbImportKontakttyp->currentIndex(), 0, 2)]);
  numbering.SelfNumbering = rbutKontoSelbst->isChecked();
  if (numbering.SelfNumbering) {
    numbering.StartNumber = seStart->value();
    numbering.StepNumber = seSchritt->value();
    numbering.MaxNumber = seMax->value();
    numbering.MinWidth = seBreite->value();
    numbering.Prefix = edPraefix->text();
    numbering.Suffix = edSuffix->text();
  } else {
    numbering.AccountField = cmbOutlookFeld->currentText();
  }
  run.PrivateFilter = rbutNurPrivate->isChecked()      ? pfOnlyPrivate
                      : rbutKeinePrivaten->isChecked() ? pfNoPrivate
                                                       : pfAll;
  run.Categories.Active = cbxMitKat->isChecked();
  run.Categories.Exclude = cbxKatAusschliessen->isChecked();
  run.Categories.AllMustMatch = cbxKatAlle->isChecked();
  run.Categories.Chosen = ChosenCategories;
  outlook_->SkipPrivate = rbutKeinePrivaten->isChecked();
  run.ExistingEntry = cmbVorhanden->currentIndex();

  SetRunButtons(true);
  const int n = int(lines.size());
  pb1->setRange(0, n);
  pb1->setValue(0);
  Label16->setText(QStringLiteral("Bitte warten Sie, der Importvorgang ist aktiv..."));
  labStatus1b->setText(QStringLiteral("Kontakte werden jetzt importiert..."));
  labItemCount->setText(QStringLiteral("Kontakt: 0/%1").arg(n));
  labItemCount->show();
  if (!StartRun(TRunDirection::Import)) {
    RunFinished(true, true);
    return;
  }
  // The lines are expanded already; the run expands nothing more.
  const TRunEnd end = run.Run(lines);
  cmbVorhanden->setCurrentIndex(run.ExistingEntry);
  RunFinished(end == TRunEnd::Cancelled || cancelled_, true);
}

}  // namespace outlook
