/*
 * Fills a dialog with a position's text, time, wage and purchase price and stores it as a new
 * material in the catalogue. The setters come first; after that, leaving a price field reads the
 * four prices into one TMaterialPrices, lets a helper adjust it and shows the outcome again. The
 * text passes through a hidden loader into the visible editor, and saving takes it from that
 * editor, so the user's changes are included. The base class holds the head fields, the text views
 * and the save frame, which reaches the article through WriteArticle().
 */
#include "editor/forms/PosInMaterial.h"

#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

#include "Controll.h"
#include "GetFir_Para.h"
#include "LongTextStore.h"
#include "OvcFields.h"
#include "RichTextEdit.h"
#include "VAccess.h"
#include "WKComboBox.h"
#include "WKCtrls.h"
#include "WKEditor.h"
#include "WKRichEdit.h"

namespace editor {

// The last base argument, 15, is the limit for the article number. The number and search fields
// already exist once the base constructor has run, so here they only get their material names.
TPosInMaterial::TPosInMaterial(TForm_Controll& controll, QWidget* parent)
    : TPosInCatalogueForm(controll, parent, QStringLiteral("PosInMaterial"),
                          QStringLiteral("Material speichern"), QStringLiteral("PosInMat"), 15) {
  number_->setObjectName(QStringLiteral("MatNr"));
  search_->setObjectName(QStringLiteral("MatSuch"));
  setMinimumSize(510, 392);
  mat_ = OpenView(kTableMaterial, "Mat_Stam");
  grp_ = OpenView(kTableCalcGroup, "MAT_GRP");
  // Without an open group table the box gets no source and the dialog still comes up.
  if (grp_->Active()) {
    groupBox_->SetBoxAccess(grp_.get());
    groupBox_->SetBoxAccessField(QStringLiteral("Konto"));
  }

  auto* head = new QGridLayout;
  AddHeadRows(head, QStringLiteral("Material-Nr.:"));
  // Builds one numeric field that starts at 0. The object name matters beyond styling, because
  // Field() finds the field by it.
  const auto amount = [this](const char* name, const char* mask) {
    auto* field = new TOvcPictureField(this);
    field->setObjectName(QLatin1String(name));
    field->SetDataType(pftDouble);
    field->SetPictureMask(QLatin1String(mask));
    field->SetRightJustify(true);
    field->SetAsFloat(0);
    field->setMaximumWidth(110);
    return field;
  };
  priceUnit_ = amount("PreisEinheit", "#######");
  // The lambda has made this a double field set to 0; it is switched to whole numbers before the
  // default of 1 goes in.
  priceUnit_->SetDataType(pftLongInt);
  priceUnit_->SetAsInteger(1);
  vk_ = amount("NE_VK", "#######.##");
  rab1_ = amount("NE_Rab1", "#######.##");
  rab2_ = amount("NE_Rab2", "#######.##");
  ek_ = amount("NE_EK", "#######.##");
  zeit_ = amount("NE_Zeit", "#######.##");
  zeit_->setToolTip(QStringLiteral("Zeit (z.B. der Verlegung)"));
  lohn_ = amount("NE_Lohn", "#######.##");
  lohn_->setToolTip(QStringLiteral("Lohnpreis für den  Zeitbedarf!"));
  vk_->OnExit = [this] { VKExit(); };
  // OnExit covers only leaving the field. The value on entry, which EKExit() compares against, is
  // caught through eventFilter().
  ek_->installEventFilter(this);
  ek_->OnExit = [this] { EKExit(); };
  rab1_->OnExit = [this] { RabattExit(); };
  rab2_->OnExit = [this] { RabattExit(); };
  zeit_->OnExit = [this] { ZeitExit(); };

  auto* prices = new QGridLayout;
  const auto add = [&](int row, int column, const QString& label, QWidget* field) {
    auto* caption = new QLabel(label, this);
    caption->setBuddy(field);
    prices->addWidget(caption, row, column);
    prices->addWidget(field, row, column + 1);
  };
  add(0, 0, QStringLiteral("Preiseinheit:"), priceUnit_);
  add(1, 0, QStringLiteral("Verkauf:"), vk_);
  add(1, 2, QStringLiteral("Zeit:"), zeit_);
  add(2, 0, QStringLiteral("Rabatt 1:"), rab1_);
  add(2, 2, QStringLiteral("Lohn:"), lohn_);
  add(3, 0, QStringLiteral("Rabatt 2:"), rab2_);
  add(4, 0, QStringLiteral("Einkauf:"), ek_);
  prices->setColumnStretch(4, 1);

  editor_ = new TEditorControl(this);
  editor_->setObjectName(QStringLiteral("EditorControl"));
  // Only loads the position's text; the editor shows it.
  loader_ = new TWKRichEdit(this);
  loader_->setObjectName(QStringLiteral("PosText"));
  loader_->setFont(QFont(QStringLiteral("Arial"), 8));
  loader_->hide();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 0);
  layout->addLayout(head);
  layout->addLayout(prices);
  layout->addWidget(editor_, 1);
  layout->addWidget(BuildToolbar(QStringLiteral("Materialverwaltung beenden!")));
  resize(560, 520);
}

TPosInMaterial::~TPosInMaterial() {
  // Closes the two views opened here; the text views are members of the base class.
  for (TVAccess* view : {mat_.get(), grp_.get()})
    if (view && view->Active()) view->Close();
}

// Gives nullptr for a name that no amount field bears. Valid names are those set in the
// constructor, such as "NE_VK" or "PreisEinheit".
TOvcPictureField* TPosInMaterial::Field(const char* name) const {
  return findChild<TOvcPictureField*>(QLatin1String(name));
}

void TPosInMaterial::LoadPositionText(TVAccess& rtfTable, TVAccess& plainTable, const QString& kind,
                                      const QString& losNr, const QString& titelNr,
                                      const QString& posNr, const QString& kommNr) {
  // Must come first, since the loads below take their key from the members it fills.
  KeepTextKey(kind, losNr, titelNr, posNr, kommNr);
  const QString k(kind_);
  if (!loader_->LoadRTFText(rtfTable, k, losNr_, titelNr_, posNr_, kommNr_))
    loader_->LoadPlainText(plainTable, k, losNr_, titelNr_, posNr_, kommNr_);
  editor_->SetValue(EditorLines(*loader_));
  QTextCursor cursor(editor_->Langtext->document());
  // Merging over the whole document replaces only font family and size; other character formatting
  // stays as loaded.
  cursor.select(QTextCursor::Document);
  QTextCharFormat format;
  format.setFontFamilies({QStringLiteral("Arial")});
  format.setFontPointSize(8);
  cursor.mergeCharFormat(format);
  // Moving without keeping the anchor drops the selection, so the editor opens at the top with
  // nothing marked.
  cursor.movePosition(QTextCursor::Start);
  editor_->Langtext->setTextCursor(cursor);
  // Comes last because the font merge itself marks the document as modified.
  editor_->Langtext->document()->setModified(false);
}

void TPosInMaterial::SetZeit(double value) {
  zeit_->SetAsFloat(value);
}

// Also resets the sale price to the purchase price through RechneGesamt(), as SetEK() does;
// SetZeit() does not.
void TPosInMaterial::SetLohn(double value) {
  lohn_->SetAsFloat(value);
  RechneGesamt();
}

void TPosInMaterial::SetEK(double value) {
  ek_->SetAsFloat(value);
  RechneGesamt();
}

void TPosInMaterial::RechneGesamt() {
  vk_->SetAsFloat(ek_->AsFloat());
}

// The values are positional: purchase price, sale price, discount 1, discount 2.
TMaterialPrices TPosInMaterial::Prices() const {
  return {ek_->AsFloat(), vk_->AsFloat(), rab1_->AsFloat(), rab2_->AsFloat()};
}

void TPosInMaterial::ShowPrices(const TMaterialPrices& prices) {
  ek_->SetAsFloat(prices.ek);
  vk_->SetAsFloat(prices.vk);
  rab1_->SetAsFloat(prices.r1);
  rab2_->SetAsFloat(prices.r2);
}

// The helper changes the struct in place, so all four price fields are rewritten afterwards, not
// just the one that was left.
void TPosInMaterial::VKExit() {
  TMaterialPrices prices = Prices();
  SalePriceLeft(prices);
  ShowPrices(prices);
}

void TPosInMaterial::EKEnter() {
  ekOnEnter_ = ek_->AsFloat();
}

void TPosInMaterial::EKExit() {
  // Merely passing through the field must not recalculate. Entered at 80 and left at 80, the other
  // prices stay; left at 75, they are worked out anew.
  if (ek_->AsFloat() == ekOnEnter_) return;
  TMaterialPrices prices = Prices();
  PurchasePriceChanged(prices);
  ShowPrices(prices);
  // Remembers the value as shown after the calculation, so a second exit without a new entry does
  // nothing.
  ekOnEnter_ = ek_->AsFloat();
}

// Serves both discount fields; leaving either one calculates with the current value of the other
// too.
void TPosInMaterial::RabattExit() {
  TMaterialPrices prices = Prices();
  CalcPrice(prices, 'E');
  ShowPrices(prices);
}

void TPosInMaterial::ZeitExit() {
  double rate = 0;
  // An empty std::function tests false, and calling it would throw, hence the check before the
  // firm parameters are used.
  if (HourlyRate) {
    rate = HourlyRate();
  } else {
    TGetFir_Para firm(controll_);
    rate = firm.CalcBMLohn();
  }
  // Writes the field directly instead of through SetLohn(), which would overwrite the sale price
  // with the purchase price.
  lohn_->SetAsFloat(WagePrice(zeit_->AsFloat(), rate));
}

bool TPosInMaterial::eventFilter(QObject* watched, QEvent* event) {
  // Only notes the value; the event is still passed on, so the field receives its focus as usual.
  if (watched == ek_ && event->type() == QEvent::FocusIn) EKEnter();
  return TPosInCatalogueForm::eventFilter(watched, event);
}

TArticleSaveResult TPosInMaterial::WriteArticle() {
  TArticleSaveResult failed;
  // Stops before anything is filled or written when a needed view is not open; the result to give
  // is then in failed.
  if (!ViewsOpen(*mat_, failed)) return failed;
  TMaterialFields fields;
  ReadHead(fields);
  fields.time = zeit_->AsFloat();
  fields.wagePrice = lohn_->AsFloat();
  fields.prices = Prices();
  // The record buffer has to be complete before SaveArticle() writes it. The date goes in as text
  // with a two-digit year, 5 March 2024 as "05.03.24".
  FillMaterialRecord(*mat_, fields, QDate::currentDate().toString(QStringLiteral("dd.MM.yy")));
  return SaveArticle(*mat_, "M_KONTO", *lxn_, *ltx_, u'M',
                     TArticleText::Of(*editor_->Langtext->document()),
                     LongTextStore::kDefaultMaxBytes);
}

QString TPosInMaterial::DuplicateMessage() const {
  return QStringLiteral(
      "Das Material konnte nicht gespeichert werden.\r\nEs existiert bereits eine Material mit "
      "dieser Nummer.");
}

QString TPosInMaterial::SavedMessage(const QString& number) const {
  return QStringLiteral("Das Material wurde gespeichert.\r\nMaterialnr.: ") + number +
         QStringLiteral("\r\n") + QStringLiteral("\r\n") +
         QStringLiteral("Hinweis: Um Veränderungen der Preise vorzunehmen,") +
         QStringLiteral("\r\n") +
         QStringLiteral("rufen Sie das Material direkt in der Materialverwaltung auf.");
}

}  // namespace editor
