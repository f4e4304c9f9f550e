/*
 * Asks for the options of one import and keeps the answers for the caller to read after the dialog
 * has closed. The "with" radio button and the search button both lead to SearchSupplier, which
 * fills marker_, account_ and supplierText_ from the view and then sets the radio buttons to
 * match. The supplier view is opened once in the constructor and closed in the destructor. The
 * query methods combine the widgets with mode_ and the marker, so their answer can differ from
 * what a box shows.
 */
#include "import/forms/UGLImport.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Controll.h"
#include "FormPosi.h"
#include "TableIds.h"
#include "VAccess.h"
#include "projectdata/core/FieldReads.h"

namespace posimp {

TUGLImport::TUGLImport(TUglMode mode, const QString& fileName, TForm_Controll* controll,
                       TChooseSupplier chooseSupplier, const QString& settingsIniFile,
                       QWidget* parent)
    : QDialog(parent),
      mode_(mode),
      controll_(controll),
      chooseSupplier_(std::move(chooseSupplier)) {
  setObjectName(QStringLiteral("UGLImport"));
  setWindowTitle(mode == TUglMode::Ugl ? QStringLiteral("UGL Import Optionen")
                                       : QStringLiteral("UGS Import Optionen"));
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
  auto* layout = new QVBoxLayout(this);

  auto* markerBox = new QGroupBox(QStringLiteral("Lieferantenkennzeichen"), this);
  auto* markerLayout = new QVBoxLayout(markerBox);
  without_ = new QRadioButton(QStringLiteral("Ohne Lieferantenkennzeichen übernehmen"), markerBox);
  with_ = new QRadioButton(QStringLiteral("Mit Lieferantenkennzeichen übernehmen"), markerBox);
  without_->setChecked(true);
  markerLayout->addWidget(without_);
  markerLayout->addWidget(with_);
  auto* supplierRow = new QHBoxLayout;
  supplierLabel_ = new QLabel(QStringLiteral("Lieferant:"), markerBox);
  supplier_ = new QLabel(QStringLiteral("(ohne Kennzeichen)"), markerBox);
  supplier_->setObjectName(QStringLiteral("lblLieferant"));
  search_ = new QPushButton(QStringLiteral("&Suchen"), markerBox);
  supplierRow->addWidget(supplierLabel_);
  supplierRow->addWidget(supplier_, 1);
  supplierRow->addWidget(search_);
  markerLayout->addLayout(supplierRow);
  layout->addWidget(markerBox);

  auto* optionBox = new QGroupBox(QStringLiteral("Weitere Optionen"), this);
  auto* optionLayout = new QVBoxLayout(optionBox);
  shortTexts_ = new QCheckBox(QStringLiteral("UGL-Kurztexte übernehmen."), optionBox);
  shortTexts_->setObjectName(QStringLiteral("cbxMitKurztext"));
  foreign_ = new QCheckBox(
      QStringLiteral("Auch Daten übernehmen, die nicht in den Stammdaten existieren."), optionBox);
  foreign_->setObjectName(QStringLiteral("cbxMitFremdmaterial"));
  partsList_ = new QCheckBox(
      QStringLiteral("Daten in die Stückliste vorhandener Positionen übernehmen."), optionBox);
  partsList_->setObjectName(QStringLiteral("cbxinStueckliste"));
  // All three start ticked for UGL and unticked for UGS, where the block below also locks or hides
  // them.
  for (QCheckBox* box : {shortTexts_, foreign_, partsList_}) {
    box->setChecked(mode == TUglMode::Ugl);
    optionLayout->addWidget(box);
  }
  if (mode == TUglMode::Ugs) {
    shortTexts_->setEnabled(false);
    foreign_->setEnabled(false);
    partsList_->hide();
  }
  layout->addWidget(optionBox);

  auto* fileBox = new QGroupBox(QStringLiteral("Datei für die Übernahme"), this);
  auto* fileLayout = new QVBoxLayout(fileBox);
  fileLayout->addWidget(new QLabel(fileName.toLower(), fileBox));
  layout->addWidget(fileBox);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("&Abbrechen"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  // The view is kept only if it could be opened, so a non-null suppliers_ means an open view. The
  // search, the button state and the destructor rely on that.
  if (controll_ && chooseSupplier_) {
    suppliers_ = std::make_unique<TVAccess>("UGLKRE");
    suppliers_->SetTableName("KRE_Table");
    if (!controll_->OpenTable(kTableSupplier, *suppliers_)) suppliers_.reset();
  }
  // clicked fires for the user's clicks but not for setChecked, so SetWithMarker and
  // SearchSupplier can move the radio buttons without calling themselves again.
  connect(with_, &QRadioButton::clicked, this, [this] { SetWithMarker(true); });
  connect(without_, &QRadioButton::clicked, this, [this] { SetWithMarker(false); });
  connect(search_, &QPushButton::clicked, this, [this] { SearchSupplier(); });
  UpdateSupplierControls();
  if (!settingsIniFile.isEmpty()) {
    placement_ = new TFormPosition(this);
    placement_->SetIniFileName(settingsIniFile);
    placement_->SetBereich(QStringLiteral("UGLImpOpt"));
  }
}

TUGLImport::~TUGLImport() {
  if (suppliers_) suppliers_->Close();
}

void TUGLImport::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (placement_) placement_->RestorePosition();
}

// Accepting and rejecting both end here, so the placement is kept either way. It is saved before
// the base class hides the dialog.
void TUGLImport::done(int result) {
  if (placement_) placement_->SavePosition();
  QDialog::done(result);
}

// The radio button alone is not enough: with the initial marker " " the trimmed text is empty and
// the answer is false, even if "with" is checked.
bool TUGLImport::WithMarker() const {
  return with_->isChecked() && !marker_.trimmed().isEmpty();
}
// The mode is tested first, so for UGS this and the next two methods answer false even after
// SetOptions has ticked the boxes.
bool TUGLImport::WithShortTexts() const {
  return mode_ == TUglMode::Ugl && shortTexts_->isChecked();
}
bool TUGLImport::WithForeignMaterial() const {
  return mode_ == TUglMode::Ugl && foreign_->isChecked();
}
bool TUGLImport::IntoPartsLists() const {
  return mode_ == TUglMode::Ugl && partsList_->isChecked();
}

void TUGLImport::SetOptions(bool shortTexts, bool foreignMaterial, bool partsLists) {
  shortTexts_->setChecked(shortTexts);
  foreign_->setChecked(foreignMaterial);
  partsList_->setChecked(partsLists);
}

// Choosing "with" while no marker is known opens the search, and SearchSupplier then decides which
// radio button stays checked. choosing_ keeps a call made during the search from opening a second
// one.
void TUGLImport::SetWithMarker(bool with) {
  if (with && marker_.trimmed().isEmpty() && !choosing_) {
    SearchSupplier();
    return;
  }
  (with ? with_ : without_)->setChecked(true);
  UpdateSupplierControls();
}

void TUGLImport::SearchSupplier() {
  // The previous supplier is forgotten before the search, so a cancelled search leaves the dialog
  // on "without".
  marker_ = QStringLiteral(" ");
  account_.clear();
  supplierText_.clear();
  bool picked = false;
  if (suppliers_ && chooseSupplier_) {
    choosing_ = true;
    picked = chooseSupplier_(this, *suppliers_);
    choosing_ = false;
  }
  if (picked) {
    const QString kennung = projects::fields::Trimmed(*suppliers_, "KreKennung");
    // A supplier without a KreKennung counts as not picked. Otherwise only its first character
    // becomes the marker: "HX" gives "H", and account 70012 is shown as "70012 (H) " followed by
    // the name.
    if (!kennung.isEmpty()) {
      marker_ = kennung.left(1);
      account_ = projects::fields::Trimmed(*suppliers_, "Konto");
      const bool second = controll_ && controll_->Firm().Settings.Anschrift_1_2 == 2;
      const QString name = projects::fields::Trimmed(*suppliers_, second ? "Bezeichn" : "Anrede");
      supplierText_ = account_ + QStringLiteral(" (") + marker_ + QStringLiteral(") ") + name;
    }
  }
  (WithMarker() ? with_ : without_)->setChecked(true);
  UpdateSupplierControls();
}

void TUGLImport::UpdateSupplierControls() {
  const bool with = with_->isChecked();
  supplierLabel_->setEnabled(with);
  // The button needs the "with" state, an open view and a chooser. The first search therefore
  // starts from the radio button, and this one serves to change the supplier.
  search_->setEnabled(with && suppliers_ && chooseSupplier_);
  supplier_->setText(with ? supplierText_ : QStringLiteral("(ohne Kennzeichen)"));
}

}  // namespace posimp
