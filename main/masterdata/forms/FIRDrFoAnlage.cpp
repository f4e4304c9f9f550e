#include "masterdata/forms/FIRDrFoAnlage.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "masterdata/core/FormPrinterTable.h"

TFIRDrFoAnlage::TFIRDrFoAnlage(QStringList& names, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), names_(names) {
  setObjectName(QStringLiteral("FIRDrFoAnlage"));
  setWindowTitle(kCaption);
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(QStringLiteral("Wählen Sie ein oder mehrere  Formulare."), this);
  text->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(text);

  formBox_ = new QListWidget(this);
  formBox_->setObjectName(QStringLiteral("FormBox"));
  formBox_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  formBox_->setToolTip(QStringLiteral("Mehrfachübernahme = Strg+linke Maustaste"));
  formBox_->addItems(masterdata::FormPrinterKinds());
  layout->addWidget(formBox_);

  auto* buttons = new QHBoxLayout;
  anlegen_ = new QPushButton(QStringLiteral("Anlegen"), this);
  anlegen_->setObjectName(QStringLiteral("Anlegen"));
  anlegen_->setToolTip(QStringLiteral("Anwahl zur Bearbeitung übernehmen!"));
  anlegen_->setEnabled(false);
  auto* beenden = new QPushButton(QStringLiteral("Be&enden"), this);
  beenden->setObjectName(QStringLiteral("Beenden"));
  beenden->setToolTip(QStringLiteral("Formularanwahl beenden!"));
  buttons->addWidget(anlegen_);
  buttons->addWidget(beenden);
  layout->addLayout(buttons);

  connect(formBox_, &QListWidget::itemClicked, anlegen_, [this] { anlegen_->setEnabled(true); });
  connect(anlegen_, &QPushButton::clicked, this, &TFIRDrFoAnlage::Anlegen);
  connect(beenden, &QPushButton::clicked, this, &TFIRDrFoAnlage::Beenden);

  resize(260, 360);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TFIRDrFoAnlage::Anlegen() {
  takenOver_ = true;
  for (int row = 0; row < formBox_->count(); ++row)
    if (formBox_->item(row)->isSelected()) names_ << formBox_->item(row)->text();
  choice_ = formBox_->currentItem() ? formBox_->currentItem()->text() : QString();
  accept();
}

void TFIRDrFoAnlage::Beenden() {
  takenOver_ = false;
  reject();
}

bool TFIRDrFoAnlage::Choose(QWidget* parent, QStringList& names, QString& choice) {
  TFIRDrFoAnlage dialog(names, parent);
  dialog.exec();
  choice = dialog.Choice();
  return dialog.TakenOver();
}
