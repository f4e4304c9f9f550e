/*
 * Looks up one catalogue article and lets the user take one of its prices. SetKind picks the view
 * and the number, showEvent calls LoadPrices to fill the fields, and a key, double click or button
 * leads through one of the Take functions to Take, which stores the result and accepts the dialog.
 * The prices are kept and shown as read; a material price is divided by its price unit only when
 * it is taken. Events of the list and the two price fields come in through the dialog's event
 * filter.
 */
#include "editor/forms/FixedPriceDialog.h"

#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "Controll.h"
#include "ControllTables.h"
#include "VAccess.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/WKLabel.h"

namespace editor {
namespace {

namespace pf = projects::fields;

const QString kMask = QStringLiteral("#######.##");

// Neither a missing table definition nor the outcome of OpenTable is reported here. LoadPrices
// asks Active() instead and leaves zeros when the table is not open.
std::unique_ptr<TVAccess> OpenView(TForm_Controll& controll, TableId table, const char* name) {
  auto view = std::make_unique<TVAccess>(name);
  if (const TTableDef* def = TControllTables::TableDef(table)) view->SetTableName(def->DdfTable);
  controll.OpenTable(table, *view);
  return view;
}

// Read-only, since the field only shows a price; the object name lets it be found from outside.
QLineEdit* PriceField(const char* name, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QLatin1String(name));
  field->setReadOnly(true);
  field->setAlignment(Qt::AlignRight);
  return field;
}

}  // namespace

TForm_Festpreis::TForm_Festpreis(TForm_Controll& controll, QWidget* parent)
    : QDialog(parent, Qt::Tool),
      controll_(controll),
      material_(OpenView(controll, kTableMaterial, "MAT_FP")),
      service_(OpenView(controll, kTableService, "LEI_FP")) {
  setObjectName(QStringLiteral("Form_Festpreis"));
  setWindowTitle(QStringLiteral("Festpreise"));
  setToolTip(QStringLiteral("Doppelklick = Übernahme Preis!;"));

  title_ = new QLabel(QStringLiteral("Material"), this);
  title_->setObjectName(QStringLiteral("TitleLabel"));
  title_->setAlignment(Qt::AlignCenter);
  title_->setEnabled(false);

  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("FP"));
  list_->setToolTip(QStringLiteral("Auswahl + RETURN oder Doppelklick = Übernahme Preis!;"));
  list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  list_->installEventFilter(this);
  connect(list_, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem* item) { TakeFixedPrice(list_->row(item)); });

  lowerPanel_ = new QWidget(this);
  lowerPanel_->setObjectName(QStringLiteral("LowerPanel"));
  auto* lower = new QGridLayout(lowerPanel_);
  lower->setContentsMargins(4, 4, 4, 4);
  vk_ = PriceField("VK", lowerPanel_);
  vk_->installEventFilter(this);
  auto* vkLabel = new QLabel(QStringLiteral("&Verkaufspreis"), lowerPanel_);
  vkLabel->setBuddy(vk_);
  sek_ = PriceField("SEK", lowerPanel_);
  sek_->installEventFilter(this);
  sekLabel_ = new QLabel(QStringLiteral("&Sondereinkauf"), lowerPanel_);
  sekLabel_->setBuddy(sek_);
  beenden_ = new QPushButton(QStringLiteral("&Beenden"), lowerPanel_);
  beenden_->setObjectName(QStringLiteral("Beenden"));
  beenden_->setToolTip(QStringLiteral("Festpreisanwahl ohne Übernahme beenden!"));
  // Otherwise Return in one of the price fields could press this button and close the dialog with
  // a price of 0.
  beenden_->setAutoDefault(false);
  // Ends with accept() as well, so the dialog's result code does not tell this from a taken price;
  // a price of 0 does.
  connect(beenden_, &QPushButton::clicked, this, [this] { Take(0, kFixedPrice); });
  lower->addWidget(vkLabel, 0, 0);
  lower->addWidget(vk_, 0, 1);
  lower->addWidget(sekLabel_, 1, 0);
  lower->addWidget(sek_, 1, 1);
  lower->addWidget(beenden_, 2, 0, 1, 2);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(title_);
  layout->addWidget(list_, 1);
  layout->addWidget(lowerPanel_);
  resize(200, 330);
}

// The views are closed here, before their owning pointers delete them.
TForm_Festpreis::~TForm_Festpreis() {
  for (TVAccess* view : {material_.get(), service_.get()})
    if (view->Active()) view->Close();
}

// Meant for one call per dialog. For 'S' it hides the special price and shrinks the window by 40
// pixels, from 330 to 290 at the initial size; a later 'M' does not undo this.
void TForm_Festpreis::SetKind(QChar kind, const QString& number) {
  kind_ = kind;
  number_ = number;
  if (kind_ != u'S') return;
  sek_->hide();
  sekLabel_->hide();
  lowerPanel_->setFixedHeight(44);
  auto* lower = static_cast<QGridLayout*>(lowerPanel_->layout());
  lower->setAlignment(beenden_, Qt::AlignBottom);
  resize(width(), height() - 40);
}

// For a frame of 200 x 330, the corner (900, 600) gives (700, 270), while (150, 200) gives (10,
// 10).
void TForm_Festpreis::PlaceAt(const QPoint& corner) {
  const QSize size = frameSize();
  move(std::max(10, corner.x() - size.width()), std::max(10, corner.y() - size.height()));
}

// A price of 250 for a unit of 100 gives 2.5, not rounded. A unit of 0, as read for an article
// that was not found, leaves the price as it is.
double TForm_Festpreis::PerPriceUnit(double price, double priceUnit, bool perPriceUnit) {
  if (priceUnit == 0) priceUnit = 1;
  if (perPriceUnit && price != 0) return price / priceUnit;
  return price;
}

// The fields are filled before the base class handles the event, and afresh at each show.
void TForm_Festpreis::showEvent(QShowEvent* event) {
  LoadPrices();
  QDialog::showEvent(event);
}

// Everything is reset first, so a closed table or an unknown number cannot leave the prices of an
// earlier article standing.
void TForm_Festpreis::LoadPrices() {
  prices_.fill(0);
  salePrice_ = 0;
  specialPrice_ = 0;
  priceUnit_ = 1;
  const bool material = kind_ != u'S';
  title_->setText(material ? QStringLiteral("Material") : QStringLiteral("Leistung"));
  TVAccess& view = material ? *material_ : *service_;
  if (view.Active()) {
    // The buffer is emptied before the key goes in; GetEqual then searches by the article number
    // on index 0.
    view.Clear();
    view.SetFieldValue(material ? "M_KONTO" : "L_KONTO", number_.toStdString());
    view.SetIndexNumber(0);
    if (view.GetEqual() == 0) {
      for (int n = 0; n < 10; ++n)
        prices_[size_t(n)] = pf::Real(view, "FESTPR" + std::to_string(n + 1));
    }
    // The buffer was emptied: an article not found gives zeros.
    salePrice_ = pf::Real(view, material ? "VERKAUF" : "VK");
    // For a service the unit stays 1 and the special price 0, so its fixed prices pass through
    // PerPriceUnit unchanged.
    if (material) {
      specialPrice_ = pf::Real(view, "WERKPREIS");
      priceUnit_ = pf::Real(view, "PREISEINHEIT");
    }
  }
  list_->clear();
  // The number is padded to four characters, "1.  " and "10. ", so the prices line up in the
  // fixed-pitch font.
  for (int n = 0; n < 10; ++n)
    list_->addItem(QStringLiteral("%1 ").arg(QString::number(n + 1) + u'.', -4) +
                   print::FormatNumberByMask(kMask, prices_[size_t(n)]));
  vk_->setText(print::FormatNumberByMask(kMask, salePrice_).trimmed());
  sek_->setText(print::FormatNumberByMask(kMask, specialPrice_).trimmed());
}

// The row is -1 when nothing is selected; the dialog then stays open.
void TForm_Festpreis::TakeFixedPrice(int row) {
  if (row < 0 || row >= 10) return;
  Take(PerPriceUnit(prices_[size_t(row)], priceUnit_,
                    controll_.FirmSettings().Mit_PreisEinh.value_or(false)),
       kFixedPrice);
}

void TForm_Festpreis::TakeSalePrice() {
  if (kind_ == u'S') {
    Take(salePrice_, kSalePrice);
    return;
  }
  Take(PerPriceUnit(salePrice_, priceUnit_, controll_.FirmSettings().Mit_PreisEinh.value_or(false)),
       kSalePrice);
}

void TForm_Festpreis::TakeSpecialPrice() {
  // A service has no special purchase price.
  const double price = kind_ == u'S' ? 0 : specialPrice_;
  Take(PerPriceUnit(price, priceUnit_, controll_.FirmSettings().Mit_PreisEinh.value_or(false)),
       kSpecialPrice);
}

// Both values are set before accept(), because its signals and the end of a modal run may lead
// straight to reading them.
void TForm_Festpreis::Take(double price, uint8_t kind) {
  price_ = price;
  resultKind_ = kind;
  accept();
}

bool TForm_Festpreis::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Returning true keeps these keys from the list, whose own search by typed letters would
    // otherwise react to V and S. Modifiers are not looked at.
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        TakeFixedPrice(list_->currentRow());
        return true;
      case Qt::Key_V:
        TakeSalePrice();
        return true;
      case Qt::Key_S:
        TakeSpecialPrice();
        return true;
      default:
        break;
    }
  } else if (event->type() == QEvent::MouseButtonDblClick) {
    // A double click in the list is not handled here but through itemDoubleClicked.
    if (watched == vk_) {
      TakeSalePrice();
      return true;
    }
    if (watched == sek_) {
      TakeSpecialPrice();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace editor
