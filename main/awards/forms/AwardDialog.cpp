/*
 * Builds the dialog that asks how an offer's prices are taken over and turns its buttons into an
 * AwardChoice. Two pairs of radio buttons and a check box hold the whole state; Choice() reads
 * them on demand, so nothing has to be kept in step. Each change of a radio button rewrites the
 * explanation from the current choice and the caller's Question.
 */
#include "awards/forms/AwardDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

TVergabeUebernahme::TVergabeUebernahme(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Ausschreibung fertigstellen"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(
      QStringLiteral("Bitte entscheiden Sie, wie die Ausschreibung übernommen werden soll."),
      this));

  // Builds one group box with two radio buttons and stores them in the members passed by
  // reference. Radio buttons with the same parent exclude each other, so a box of its own for each
  // pair keeps the two questions independent.
  auto pair = [this](const QString& title, const QString& a, const QString& b, QRadioButton*& ra,
                     QRadioButton*& rb) {
    auto* box = new QGroupBox(title, this);
    auto* v = new QVBoxLayout(box);
    ra = new QRadioButton(a, box);
    rb = new QRadioButton(b, box);
    // Checked before the signals are connected: UpdateExplanation writes to labText, which is
    // created further down.
    ra->setChecked(true);
    v->addWidget(ra);
    v->addWidget(rb);
    connect(ra, &QRadioButton::toggled, this, [this] { UpdateExplanation(); });
    connect(rb, &QRadioButton::toggled, this, [this] { UpdateExplanation(); });
    return box;
  };
  auto* choices = new QHBoxLayout;
  choices->addWidget(pair(
      QStringLiteral("Preisübernahme"), QStringLiteral("Preis als EP Fremdleistung übernehmen"),
      QStringLiteral("Preis als EP Material übernehmen"), rbutEPFremdleistung, rbutEPMaterial));
  choices->addWidget(
      pair(QStringLiteral("Preisberechnung"), QStringLiteral("Endpreis neu berechnen"),
           QStringLiteral("Kalkulationsfaktor neu berechnen"), rbutRechneEP, rbutRechneFaktor));
  layout->addLayout(choices);

  auto* explanation = new QGroupBox(this);
  auto* e = new QHBoxLayout(explanation);
  auto* image = new QLabel(explanation);
  image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(48, 48));
  image->setAlignment(Qt::AlignTop);
  labText = new QLabel(explanation);
  labText->setWordWrap(true);
  labText->setMinimumWidth(420);
  e->addWidget(image);
  e->addWidget(labText, 1);
  layout->addWidget(explanation);

  auto* calc = new QGroupBox(QStringLiteral("Kalkulation"), this);
  auto* c = new QVBoxLayout(calc);
  rbut3Kalk = new QCheckBox(QStringLiteral("in alle 3 Kalk.-Ebenen übernehmen"), calc);
  c->addWidget(rbut3Kalk);
  layout->addWidget(calc);

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("Ausschreibung mit Projekt synchronisieren"), this);
  auto* cancel = new QPushButton(QStringLiteral("Abbruch"), this);
  connect(ok, &QPushButton::clicked, this, [this] {
    // Set before accept() closes the dialog, so the caller finds it once the dialog returns.
    Accepted = true;
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  // Ties the window to its size hint, so it grows and shrinks with the explanation's length.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The second button of each pair decides; otherwise the first one's meaning holds, external
// service and a new end price.
awards::AwardChoice TVergabeUebernahme::Choice() const {
  awards::AwardChoice choice;
  choice.share = rbutEPMaterial->isChecked() ? awards::AwardShare::Material
                                             : awards::AwardShare::ExternalService;
  choice.pricing =
      rbutRechneFaktor->isChecked() ? awards::AwardPricing::Factor : awards::AwardPricing::EndPrice;
  choice.allLevels = rbut3Kalk->isChecked();
  return choice;
}

// Question is read at each call, so the caller sets it first and then calls this to fill the label
// for the preset choice, as the constructor leaves it empty.
void TVergabeUebernahme::UpdateExplanation() {
  labText->setText(awards::AwardExplanation(Choice()) + QStringLiteral("\n\n") + Question);
}
