// TWKPosBand: construction from the layout, binding a record, loading its values and showing
// them (number colours, print state labels, heights).
#include "editor/forms/PosBand.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "Controll.h"
#include "ControllKeys.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "VAccess.h"
#include "WKCtrls.h"
#include "WKRichEdit.h"
#include "editor/core/DocumentOpen.h"
#include "editor/core/PosBandRules.h"
#include "editor/core/WKPositionContr.h"
#include "editor/core/WKStreamController.h"
#include "editor/forms/BandLook.h"
#include "editor/forms/BandRegistry.h"
#include "editor/forms/BandTextField.h"
#include "editor/forms/EditorBandSet.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/HeadBands.h"
#include "projectdata/core/FieldReads.h"
#include "report/core/ReportFonts.h"
#include "report/core/WKFormController.h"

namespace editor {

namespace {

const QString kRole = QStringLiteral("Position");
const QString kBandHint =
    QStringLiteral("Rechte Maustaste = Clipboard-Menü | Positionen markieren = Strg + Mausklick");
const QString kNumberHint =
    QStringLiteral("Status=rechte Maustaste! Strg+F2=Leistung direkt laden!");
const QString kQuantityHint = QStringLiteral(
    "Funktionen=rechte Maustaste!Kalk=F3,Lieferant=F6,Lief.-Preise=F7,Massen=F8,manuell=F9,"
    "Import=ALT+F2,Bestellübers.=Strg+B");
const QString kTextHint = QStringLiteral(
    "Textfunktionen=rechte Maustaste, Langtext=F2, als Lei. speichern=STRG+F2, als Mat. "
    "speichern=STRG+F3, Pos. suchen=Alt+U");
const QString kPriceHint =
    QStringLiteral("Festpreis = F7; Festpreise = F8; manuelle Kalk. = F9 oder rechte Maustaste!");
constexpr int kShortMaxLength = 82;
constexpr int kShortLines = 2;
// The height of a band that shows a print state label or an account.
constexpr int kTallHeight = 32;
// A band at least this high holds the print state label below the number.
constexpr int kLabelRoom = 25;

using projects::fields::Trimmed;

// Sets two palette roles because Qt line edits paint their background with `Base` while labels and
// plain widgets use `Window`. With just one of them set, some of the band's children would keep
// their old colour in `ResetColours`.
void SetBase(QWidget* widget, const QColor& colour) {
  QPalette colours = widget->palette();
  colours.setColor(QPalette::Base, colour);
  colours.setColor(QPalette::Window, colour);
  widget->setPalette(colours);
}

}  // namespace

// Returns a reference in both cases: to the firm's own settings, or to a default-constructed
// static object when the widget has no band set or the set has no `Controll`. Callers can
// therefore read a setting without a null check, but in the second case they see defaults.
const TFirmSettings& BandFirmSettings(const QWidget* inside) {
  static const TFirmSettings none;
  const TWKEditorBandSet* set = BandSetOf(inside);
  const TForm_Controll* controll = set ? set->PosBands.Controll : nullptr;
  return controll ? controll->Firm().Settings : none;
}

TWKPosBand::TWKPosBand(QWidget* page, TWKPositionContr* positionContr,
                       print::TWKPageSizeController* pageSizes)
    : TWKCustomBand(page, pageSizes, positionContr) {
  // The services are copied from the band set at construction. A later change to the set's
  // `PosBands` does not reach a band that already exists.
  if (const TWKEditorBandSet* set = BandSet()) Services = set->PosBands;
  Kind = u'P';
  setObjectName(QStringLiteral("PosBand"));
  SetHint(*this, kBandHint);
  if (pageSizes) {
    if (const print::TQRBand* band = pageSizes->Controller().Bands().position) {
      SetBandColour(*this, band);
      SetUnitHeight(LayoutBandHeight(band) + 2);
    }
  }
  OnReSizeHeight = [this](QObject*) { FitHeight(); };
  BuildFields();
  // Dropped text is measurement text for the band; only the text field keeps its own drops.
  setAcceptDrops(true);
  // A Qt line edit accepts drops of its own accord and would put the dropped text into itself.
  // With drops switched off here, Qt looks further up the parents and hands the drop to the band.
  for (QWidget* field : std::initializer_list<QWidget*>{number_, quantity_, unit_, price_, total_})
    if (field) field->setAcceptDrops(false);
}

TWKPosBand::~TWKPosBand() {
  // The fields are child widgets, so Qt deletes them in the base destructor, after this class's
  // members are gone. Clearing the two callbacks first keeps a late resize from running
  // `FitHeight` or `TextResized` on a half-destroyed band.
  OnReSizeHeight = nullptr;
  if (text_) text_->OnPageResize = nullptr;
}

// Makes number, quantity, unit, text, price and total even without a layout, so the other methods
// use these pointers without a null check. The account label is the exception: it exists only if
// the layout has `PosKonto`, and each use of `account_` has to test it. The calls to `setTabOrder`
// need all six fields, so they come last.
void TWKPosBand::BuildFields() {
  const print::TWKFormController* layout = PageSizes() ? &PageSizes()->Controller() : nullptr;
  const auto element = [&](const char* name) -> const print::ElementRecord* {
    return layout ? LayoutElement(*layout, kRole, QLatin1String(name)) : nullptr;
  };
  // A field whose element the layout lacks is made but not placed: it stays hidden.
  const auto place = [&](QWidget* field, const print::ElementRecord* e, double dy = 0) {
    if (!e) {
      field->hide();
      return;
    }
    PlaceChild(field, RoundedElementBounds(*e).translated(0, dy), BandFont(*e));
  };
  // Shared setup of quantity, unit price and total. The layout's mask is taken only when it is not
  // empty. `PreventContextMenu` makes Qt deliver the right click to the field as an ordinary mouse
  // press instead of opening a menu or passing it to the parent, so the event filter installed
  // here gets to see it.
  const auto numeric = [&](TWKNumEdit* field, const print::ElementRecord* e) {
    field->SetDataType(pftDouble);
    if (e && !e->mask.isEmpty()) field->SetPictureMask(e->mask);
    field->SetRightJustify(true);
    field->setContextMenuPolicy(Qt::PreventContextMenu);
    field->installEventFilter(this);
  };

  const print::ElementRecord* numberAt = element("PosNr");
  number_ = new TWKEdit(this);
  number_->setObjectName(QStringLiteral("PosNr"));
  // Ten characters is also the width to which `JustifyKey` brings the number in `BindNew`, so a
  // typed number cannot outgrow the key. Change both together.
  number_->setMaxLength(10);
  number_->setContextMenuPolicy(Qt::PreventContextMenu);
  SetHint(*number_, kNumberHint);
  number_->installEventFilter(this);
  number_->OnKeyDown = [this](QWidget* sender, int& key, Qt::KeyboardModifiers shift) {
    BandKeyDown(sender, key, shift);
  };
  number_->OnEnter = [this](QWidget*) { NumberEnter(); };
  number_->OnExit = [this](QWidget*) { NumberExit(); };
  connect(number_, &QLineEdit::textChanged, this, [this] {
    // `textChanged` also fires when the program sets the text, for instance in `Bind`.
    // `InUserInput` tells typing apart from that, so loading a record does not count as an edit of
    // the number, while `FieldChanged` runs in both cases.
    if (number_->InUserInput()) numberEdited_ = true;
    FieldChanged(number_);
  });
  place(number_, numberAt);

  const print::ElementRecord* quantityAt = element("PosMenge");
  quantity_ = new TWKNumEdit(this);
  quantity_->setObjectName(QStringLiteral("PosMenge"));
  numeric(quantity_, quantityAt);
  SetHint(*quantity_, kQuantityHint);
  quantity_->OnKeyDown = [this](QWidget* sender, int& key, Qt::KeyboardModifiers shift) {
    BandKeyDown(sender, key, shift);
  };
  quantity_->OnEnter = [this](QWidget*) {
    // Queued so that the selection is made after the event that brought the focus has been
    // handled. Selected at once, the text would lose its selection again when the mouse press that
    // gave the focus sets the cursor.
    QMetaObject::invokeMethod(quantity_, &QLineEdit::selectAll, Qt::QueuedConnection);
  };
  quantity_->OnExit = [this](QWidget* field) { FieldExit(field); };
  connect(quantity_, &QLineEdit::textChanged, this, [this] {
    // Values set by the program are passed over. `LoadFromRecord` fills the quantity before the
    // price and calls `Recalculate` itself; a total worked out in between would mix the new
    // quantity with the old price.
    if (!quantity_->InUserInput()) return;
    quantityEdited_ = true;
    RecalcTotal();
  });
  // The quantity sits 2 units lower than its layout element; the other fields are placed without
  // an offset.
  place(quantity_, quantityAt, 2);

  unit_ = new TWKEdit(this);
  unit_->setObjectName(QStringLiteral("PosEinheit"));
  unit_->setContextMenuPolicy(Qt::PreventContextMenu);
  QString unitHint = QStringLiteral("Einheiten:");
  // The hint numbers the ten units by digit, with the tenth under 0: i = 1 gives "1=" with
  // `EM[0]`, i = 10 gives "0=" with `EM[9]`.
  for (int i = 1; i <= 10; ++i)
    unitHint += u' ' + QString::number(i % 10) + u'=' + BandFirmSettings(this).EM[size_t(i - 1)];
  SetHint(*unit_, unitHint + QStringLiteral("; Auswahl auch per Kontextmenü"));
  unit_->installEventFilter(this);
  unit_->OnKeyDown = [this](QWidget* sender, int& key, Qt::KeyboardModifiers shift) {
    BandKeyDown(sender, key, shift);
  };
  unit_->OnExit = [this](QWidget* field) { FieldExit(field); };
  connect(unit_, &QLineEdit::textChanged, this, [this] {
    // A unit the user typed is an edit of the position, so that it is stored.
    if (unit_->InUserInput() && !loading_) Modified = true;
    FieldChanged(unit_);
  });
  place(unit_, element("PosEinheit"));

  const print::ElementRecord* textAt = element("PosBezeichnung");
  text_ = new TWKRichEdit(this);
  text_->setObjectName(QStringLiteral("PosBezeichnung"));
  if (const TWKEditorBandSet* set = BandSet())
    text_->SetContactPersonSource(set->Bands.ContactPerson);
  if (textAt) {
    // The layout's font applies unless the firm has `LTnoZoom` set together with an initial size
    // above 0; then that size replaces the point size. `ApplyScale` passes the same `LTnoZoom` on
    // when it scales the text, so the two places belong together.
    QFont font = BandFont(*textAt);
    if (BandFirmSettings(this).LTnoZoom && BandFirmSettings(this).LTInitSize > 0)
      font.setPointSize(BandFirmSettings(this).LTInitSize);
    PlaceTextField(*this, *text_, RoundedElementBounds(*textAt), font);
    // The text wraps at the field's width before the band is first shown.
    text_->document()->setTextWidth(text_->width());
  } else {
    text_->hide();
  }
  SetUpText();

  const print::ElementRecord* priceAt = element("PosEinzelpreis");
  price_ = new TWKNumEdit(this);
  price_->setObjectName(QStringLiteral("PosEinzelpreis"));
  numeric(price_, priceAt);
  SetHint(*price_, kPriceHint);
  price_->OnKeyDown = [this](QWidget* sender, int& key, Qt::KeyboardModifiers shift) {
    PriceKeyDown(sender, key, shift);
  };
  price_->OnExit = [this](QWidget* field) { FieldExit(field); };
  connect(price_, &QLineEdit::textChanged, this, [this] {
    if (price_->InUserInput()) priceEdited_ = true;
  });
  place(price_, priceAt);

  const print::ElementRecord* totalAt = element("PosGesamtpreis");
  total_ = new TWKNumEdit(this);
  total_->setObjectName(QStringLiteral("PosGesamtpreis"));
  numeric(total_, totalAt);
  // The total is a calculated value and takes no input. Disabled text would be drawn grey, so the
  // palette's disabled role is set to black to keep it as readable as the other fields.
  total_->setEnabled(false);
  QPalette colours = total_->palette();
  colours.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
  total_->setPalette(colours);
  total_->OnKeyDown = [this](QWidget* sender, int& key, Qt::KeyboardModifiers shift) {
    BandKeyDown(sender, key, shift);
  };
  total_->OnExit = [this](QWidget* field) { FieldExit(field); };
  connect(total_, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Showing the same total again is no change.
    if (text == totalShown_) return;
    totalShown_ = text;
    FieldChanged(total_);
  });
  place(total_, totalAt);

  if (const print::ElementRecord* accountAt = element("PosKonto")) {
    account_ = new QLabel(this);
    account_->setObjectName(QStringLiteral("PosKonto"));
    account_->setFocusPolicy(Qt::NoFocus);
    PlaceChild(account_, RoundedElementBounds(*accountAt), BandFont(*accountAt));
  }

  // The tab order of the fields: number, quantity, unit, text, unit price, total.
  setTabOrder(number_, quantity_);
  setTabOrder(quantity_, unit_);
  setTabOrder(unit_, text_);
  setTabOrder(text_, price_);
  setTabOrder(price_, total_);
}

// Sets what holds for the text in either view. The length limit and the Tab behaviour are just
// starting values here: `Bind` sets both again for the view it is given. The scroll bars start
// switched off because the band grows with its text; `FitHeight` and `TextResized` bring the
// vertical one back when the page has no room left.
void TWKPosBand::SetUpText() {
  text_->setFrameStyle(QFrame::NoFrame);
  text_->document()->setDocumentMargin(1);
  text_->setLineWrapMode(QTextEdit::WidgetWidth);
  text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text_->ColorChangeOnEnterExit = true;
  text_->SetMaxLength(kShortMaxLength);
  text_->Linesmax = kShortLines;
  text_->setTabChangesFocus(false);
  SetHint(*text_, kTextHint);
  text_->OnPageResize = [this](TWKRichEdit&, int height) { TextResized(height); };
  RouteTextKeys(*this, *text_);
  text_->OnExit = [this](TWKRichEdit&) { FieldExit(text_); };
  connect(text_, &QTextEdit::textChanged, this, [this] {
    // `Bind` clears and fills the text while `loading_` is set. Without this test, opening a
    // document would mark its positions as modified.
    if (!loading_ && !Inactive) MarkModified();
  });
  connect(text_, &QTextEdit::selectionChanged, this, [this] { TextSelectionChanged(0); });
}

// Null when the parent is not a `TWKCustomPage`. `Stream` and `FollowContent` test for that, and
// new callers have to do so too.
TWKCustomPage* TWKPosBand::OwnerPage() const {
  return dynamic_cast<TWKCustomPage*>(parentWidget());
}

TWKStreamController* TWKPosBand::Stream() const {
  const TWKCustomPage* page = OwnerPage();
  return page ? page->Stream : nullptr;
}

// Prefers the controller shared through the base class and builds a private one on the first call
// otherwise. The private one takes the tables the band holds at that moment and keeps them, so
// `Bind` has to come before the first call. The band owns it through `ownDependents_`; callers
// must not delete the pointer.
TWKPositionContr* TWKPosBand::Dependents() {
  if (PositionContr()) return PositionContr();
  if (!ownDependents_) {
    // The band's own component moves and copies what it has views of: the texts.
    ownDependents_ = std::make_unique<TWKPositionContr>();
    ownDependents_->SetMessages(CurrentMessageService());
    ownDependents_->SetFKTBase(fkt_);
    ownDependents_->SetPositionBase(Access);
    ownDependents_->SetLangtextBase(plain_);
    ownDependents_->SetRTFBase(rich_);
  }
  return ownDependents_.get();
}

// Keeps the level within 1 to 3, because callers use `level - 1` as an index into `unitPrice` and
// `fixedPrice`. A project value of 0 or 4 yields 1, and so index 0.
int TWKPosBand::Level() const {
  const int level = OpenProjectValues().CalcLevel;
  return level >= 1 && level <= 3 ? level : 1;
}

// Moves the shared view to this band's record and reads it; true means that the view now holds it.
// A `Selbst` of 0 stands for a position not stored yet, and then the view is left where it is.
bool TWKPosBand::ReadOwnRecord() {
  if (!Access || Selbst == 0) return false;
  Access->SetPosition(uint32_t(Selbst));
  return Access->GetDirect() == 0;
}

void TWKPosBand::Reposition() {
  ReadOwnRecord();
}

void TWKPosBand::ShowSaveError(int status) {
  CurrentMessageService().Show(
      MessageKind::Error, QStringLiteral("Werkora"),
      QStringLiteral("Die Position konnte nicht gespeichert werden.\r\n\r\nStatus: ") +
          QString::number(status));
}

// ---- Binding

void TWKPosBand::Bind(TVAccess* pos, int selbst, bool shortMode, TVAccess* supplier,
                      TVAccess* datanormText, TVAccess* richText, TVAccess* plainText,
                      TVAccess* fkt, const QString& kommNr) {
  // Set before the first field is touched and cleared on the last line. In between, the text
  // handler marks nothing as modified, and `FollowContent` sets heights without asking the page
  // for a new layout.
  loading_ = true;
  AssignRecord(pos, selbst, kommNr);
  fkt_ = fkt;
  supplier_ = supplier;
  datanorm_ = datanormText;
  rich_ = richText;
  plain_ = plainText;
  text_->SetTextAccess(datanormText);
  text_->KommNr = kommNr;
  text_->clear();
  shortText_.clear();
  shortMode_ = shortMode;
  // The view decides how the text behaves: the short one stops at 82 characters and Tab moves to
  // the next field, the long one has no limit and Tab goes into the text. This comes before the
  // text is loaded, so that a long text is not held to the short limit.
  text_->SetMaxLength(shortMode ? kShortMaxLength : TWKRichEdit::kNoLimit);
  text_->setTabChangesFocus(shortMode);

  if (selbst == 0 || !pos) {
    BindNew();
  } else {
    ReadOwnRecord();
    TVAccess& view = *pos;
    number_->setText(Trimmed(view, "POSNR"));
    if (account_) account_->setText(Trimmed(view, "POS_KONTO"));
    lastLosNr_ = Trimmed(view, "LOSNR");
    lastTitelNr_ = Trimmed(view, "TITELNR");
    lastPosNr_ = Trimmed(view, "POSNR");
    const QString kennung = Trimmed(view, "KENNUNG");
    SetShortText(QString::fromStdString(view.FieldText("POSBEZ1")),
                 QString::fromStdString(view.FieldText("POSBEZ2")));
    // The long text is fetched only for the long view and only if the record has a `KENNUNG`.
    // Otherwise the text stays as `SetShortText` made it from `POSBEZ1` and `POSBEZ2`. The key
    // fields are passed as stored, not trimmed as for display.
    if (!kennung.isEmpty() && !shortMode)
      TransferText(rich_, plain_, kLoad, QString::fromStdString(view.FieldText("POSNR")),
                   QString::fromStdString(view.FieldText("TITELNR")),
                   QString::fromStdString(view.FieldText("LOSNR")), kennung);
    // The text load read other tables only; the record is read again all the same.
    ReadOwnRecord();
    values_.ReadRange(view);
    // The empty number leaves the number field as it was filled from `POSNR` above.
    LoadFromRecord(view, QString());
    SetShortMode(shortMode);
    const int state = values_.printState;
    // Makes room for a print state label if the band is still too low for one: state 3 raises it
    // to 32, while state 1 or 6 leaves the height alone.
    if (((state >= 2 && state <= 5) || (state >= 7 && state <= 9)) && height() < 25)
      SetUnitHeight(kTallHeight);
    // Takes the larger value, so a band that has already grown with its text is not cut back to
    // 32.
    if (account_ && !account_->text().isEmpty()) SetUnitHeight(std::max(UnitHeight(), 32.0));
  }
  loading_ = false;
}

// A new position: lot, title and number behind the page's insertion anchor, the project's
// factors, print state and wage rates. The record is linked by the first save.
void TWKPosBand::BindNew() {
  TVAccess* pos = Access;
  const TWKBandPage* page = Page();
  // A negative `ErstePos` has to be caught before the cast: -1 would turn into 4294967295 as an
  // unsigned position. Without a page the anchor is 0 as well.
  const uint32_t anchor = page ? uint32_t(std::max(0, page->ErstePos)) : 0;
  NewNumber number;
  if (pos)
    number = NewPositionNumber(ChainReader(*pos), anchor, OpenProjectValues().PositionStep);
  else
    number.number = QStringLiteral("001");
  if (number.tooLong)
    CurrentMessageService().Show(MessageKind::Warning, QStringLiteral("Werkora"),
                                 kNumberNotSteppedWarning);
  // These two flags are carried over the reset of `values_`. They describe the situation the
  // position is created in, not its content, and `alternative` is needed again below to show the
  // label.
  const bool pasteReset = values_.pasteReset;
  const bool alternative = values_.underAlternativeTitle;
  values_ = PosBandValues();
  values_.pasteReset = pasteReset;
  values_.underAlternativeTitle = alternative;
  if (pos) {
    // `Clear` has to come first, as it would wipe the fields set after it. The keys are in place
    // before `NewPosition` gets the view. Number and title are justified to 10 characters for the
    // record; the field and the `last...` values below hold them trimmed.
    pos->Clear();
    pos->SetFieldValue("KENNUNG", std::string("X"));
    pos->SetFieldValue("POSNR", TControllKeys::JustifyKey(number.number, 10).toStdString());
    pos->SetFieldValue("LOSNR", number.losNr.toStdString());
    pos->SetFieldValue("TITELNR", TControllKeys::JustifyKey(number.titelNr, 10).toStdString());
    if (fkt_) values_.NewPosition(*fkt_, *pos);
  }
  values_.kind = u'X';
  if (alternative) ShowPositionType();
  number_->setText(number.number.trimmed());
  if (account_) account_->clear();
  lastLosNr_ = number.losNr.trimmed();
  lastTitelNr_ = number.titelNr.trimmed();
  lastPosNr_ = number.number.trimmed();
  UnitChanged();
}

// Fills fields and values from a view already positioned on the record. The price shown is the one
// of the current calculation level. `Recalculate` runs once quantity and price are in, and its
// total goes into `GESAMT` and `lastReportedTotal`, so the three agree after a load. The former
// `loading_` is restored rather than cleared, because `Bind` calls this in the middle of its own
// loading.
void TWKPosBand::LoadFromRecord(TVAccess& view, const QString& number) {
  const bool wasLoading = loading_;
  loading_ = true;
  values_.ReadFrom(view, TeilRecNr);
  const int level = Level();
  unit_->setText(values_.unit);
  quantity_->SetAsFloat(values_.quantity);
  price_->SetAsFloat(values_.unitPrice[size_t(level - 1)]);
  ShowPositionType();
  Recalculate();
  ShowFixedLook(values_.fixedPrice[size_t(level - 1)]);
  view.SetFieldValue("GESAMT", values_.total);
  values_.lastReportedTotal = values_.total;
  if (!number.isEmpty()) number_->setText(number);
  loading_ = wasLoading;
}

// ---- Display

void TWKPosBand::UnitChanged() {
  const NumberColours look =
      NumberColoursOf(values_.tendered, values_.bold, values_.supplement, values_.mobile);
  // A marked band keeps its marking colour; text colour and bold type are updated regardless.
  if (!marked_) number_->SetColor(look.background);
  QPalette colours = number_->palette();
  colours.setColor(QPalette::Text,
                   look.blueFont ? QColor(Qt::blue) : palette().color(QPalette::WindowText));
  number_->setPalette(colours);
  QFont font = number_->font();
  font.setBold(look.bold);
  number_->setFont(font);

  const QString mask = QuantityMask(unit_->text());
  // A new mask changes how the number is written, so the value is read before the change and set
  // again after it. An empty quantity is left empty; setting its float value would put a number
  // where the user entered none.
  if (mask != quantity_->PictureMask()) {
    const double value = quantity_->AsFloat();
    const bool hadNumber = !quantity_->text().trimmed().isEmpty();
    quantity_->SetPictureMask(mask);
    if (hadNumber) quantity_->SetAsFloat(value);
  }
}

void TWKPosBand::PlaceLabel(QLabel* label, const QRectF& units, const QFont& font) {
  PlaceChild(label, units, font);
  // Qt does not show a child that is added to a parent already on screen until `show` is called,
  // and the print state can change while the band is visible.
  label->show();
}

// Brings the labels in line with the print state. Some states do not touch them (`changesLabels`
// false); then existing labels stay. A label is made when first needed, reused afterwards, and its
// pointer is set to null on removal, since `ContentUnitHeight` reads `typeLabel_` to decide on the
// height.
void TWKPosBand::ShowPositionType() {
  const PrintStateLook look = PrintStateLookOf(values_.printState);
  if (look.changesLabels) {
    if (look.removesTypeLabel) {
      delete typeLabel_;
      typeLabel_ = nullptr;
    } else {
      if (!typeLabel_) {
        typeLabel_ = new QLabel(this);
        typeLabel_->setObjectName(QStringLiteral("TypeLabel"));
        typeLabel_->setFocusPolicy(Qt::NoFocus);
      }
      // As wide as its text, which may reach past the number field.
      const QFont font(QStringLiteral("Arial"), 7);
      const QRectF at = PlacedBounds(number_);
      // The label is at least as wide as the number field: with a field of 40 and a text of 55 it
      // becomes 57 wide, with a text of 20 it stays at 40.
      const double width = QFontMetricsF(font).horizontalAdvance(look.typeLabel) + 2;
      typeLabel_->setText(look.typeLabel);
      PlaceLabel(typeLabel_, QRectF(at.left(), at.top() + 14, std::max(at.width(), width), 10),
                 font);
    }
    if (look.removesSecondLabel) {
      delete secondLabel_;
      secondLabel_ = nullptr;
    } else {
      // Position and font are set once, when the label is made; later calls change just its text.
      if (!secondLabel_) {
        secondLabel_ = new QLabel(this);
        secondLabel_->setObjectName(QStringLiteral("SecondLabel"));
        secondLabel_->setFocusPolicy(Qt::NoFocus);
        const QRectF at = PlacedBounds(total_);
        PlaceLabel(secondLabel_, QRectF(at.left() + 40, at.top() - 3, 30, 14),
                   QFont(QStringLiteral("Arial"), 8));
      }
      secondLabel_->setText(look.secondLabel);
    }
    // Empty bounds mean that the layout has no `PosGesamtpreis`. Such a total was hidden in
    // `BuildFields` and must not be made visible by a print state.
    if (!PlacedBounds(total_).isEmpty()) total_->setVisible(look.totalVisible);
  }
  // The labels' room; the page lays its bands out again once the band is bound.
  FollowContent();
}

void TWKPosBand::ShowFixedLook(bool fixed) {
  price_->setFrame(fixed);
}

void TWKPosBand::SetFieldsEnabled(bool enabled) {
  for (QWidget* field :
       std::initializer_list<QWidget*>{number_, quantity_, unit_, price_, total_, text_})
    field->setEnabled(enabled);
}

void TWKPosBand::ResetColours() {
  for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    SetBase(child, Qt::white);
}

void TWKPosBand::SetFocus() {
  TWKCustomBand::SetFocus();
  const TWKBandPage* page = Page();
  const int remembered = page ? page->LastPosField : kNumber;
  // Indexed by the remembered field number. The last place holds the price again, because the
  // total is no input field. The search runs forward only: from index 2 with the unit hidden it
  // goes to the text, not back to the number.
  QWidget* const byOrder[] = {number_, quantity_, unit_, text_, price_, price_};
  const int first = remembered >= 0 && remembered <= kTotal ? remembered : kNumber;
  // A field that cannot take the focus is passed over.
  for (int i = first; i < int(std::size(byOrder)); ++i) {
    QWidget* field = byOrder[i];
    if (field->isVisible() && field->isEnabled()) {
      field->setFocus();
      return;
    }
  }
}

void TWKPosBand::ApplyScale() {
  TWKCustomBand::ApplyScale();
  // The text field has a new width at the new scale, so the document must wrap anew. The fonts are
  // scaled from the zoom they were last set for, and `SetZoom` is then moved along; a second call
  // at the same zoom thus changes no font.
  text_->document()->setTextWidth(text_->width());
  const int zoom = PageSizes() ? PageSizes()->Zoom : kBaseZoom;
  if (zoom != SetZoom) {
    text_->ScaleFontSizes(SetZoom, zoom, 0, BandFirmSettings(this).LTnoZoom);
    SetZoom = zoom;
  }
}

// ---- Heights

void TWKPosBand::FitHeight() {
  // Grows the band to its text but does not shrink it. All sums are in pixels and are divided by
  // the scale for `SetUnitHeight`. With a body of 1000, a text at 3 and 40 high, the band wants
  // 48: at y = 900 it gets them, at y = 960 it would end at 1008, so it takes the remaining 40 and
  // the text scrolls.
  if (!PageSizes()) return;
  // The document's own height: the last size it reported may precede a layout it did lazily.
  const int requested = int(std::ceil(text_->document()->size().height()));
  if (height() >= requested) return;
  const int body = PageSizes()->BodyHeight();
  const int wanted = text_->y() + requested + 5;
  if (y() + height() < body && y() + wanted < body) {
    text_->ScrollMode = false;
    SetUnitHeight(wanted / ScaleFactor());
  } else {
    SetUnitHeight(std::max(0, body - y()) / ScaleFactor());
    text_->ScrollMode = true;
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }
}

void TWKPosBand::TextResized(int height) {
  // `isHidden` is true only for a field hidden explicitly, here one the layout lacks. `isVisible`
  // would also be false before the page is shown, and the heights would then not be set during
  // loading.
  if (text_->isHidden()) return;
  const double s = ScaleFactor();
  QRectF at = PlacedBounds(text_);
  at.setHeight(height / s);
  PlaceChild(text_, at);
  if (shortMode_)
    shortTextHeight_ = height;
  else
    values_.textHeight = uint16_t(std::clamp(height, 0, 0xFFFF));
  const int body = PageSizes() ? PageSizes()->BodyHeight() : 1 << 20;
  if (y() + this->height() < body) {
    text_->ScrollMode = false;
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The band follows its text, so that the next band starts right below it.
    FollowContent();
  } else {
    text_->ScrollMode = true;
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // At the page's end the field is cut to what the band has, less the margin of 5: a band of 60
    // with the text at 3 leaves 52. A band lower than that gives 0 instead of a negative height.
    at.setHeight(std::max(0.0, UnitHeight() - 5 - at.top()));
    PlaceChild(text_, at);
  }
}

double TWKPosBand::MinimumUnitHeight() const {
  if (!PageSizes()) return 0;
  const print::TQRBand* band = PageSizes()->Controller().Bands().position;
  // The same sum as in the constructor, so a band that loses its text or label returns to the
  // height it started with.
  return band ? LayoutBandHeight(band) + 2 : 0;
}

void TWKPosBand::FitToText() {
  // The document lays itself out when asked and reports a new size later, on a timer: asked and
  // reported now, the field's requested size, the field and the band agree at once.
  QTextDocument* document = text_->document();
  emit document->documentLayout()->documentSizeChanged(document->size());
}

void TWKPosBand::FollowContent() {
  const double wanted = ContentUnitHeight();
  // Differences up to half a unit count as rounding: 32.4 against 32 changes nothing. This also
  // ends the chain of resize and layout calls once the height has settled. While `loading_` is set
  // the page is not laid out, so opening many bands does not start a layout for each.
  if (std::abs(wanted - UnitHeight()) <= 0.5) return;
  SetUnitHeight(wanted);
  if (TWKCustomPage* page = OwnerPage(); page && !loading_) page->LayoutBands();
}

double TWKPosBand::ContentUnitHeight() const {
  // In the short view the row the layout gave the record holds labels and text as long as they
  // fit: the page breaks where the layout broke it.
  double units = std::max(MinimumUnitHeight(), shortMode_ ? double(layoutHeight_) : 0.0);
  if (typeLabel_ && units < kLabelRoom) units = kTallHeight;
  if (account_ && !account_->text().isEmpty()) units = std::max(units, double(kTallHeight));
  // An empty text needs no room beyond the row: a position without a long text stays one row
  // high in the long view. A text that does not fit gets 5 below it.
  const QRectF at = PlacedBounds(text_);
  // With a row of 20 and a text ending at 50, the long view yields 55. In the short view a text
  // ending at 30 in a row of 32 leaves the row at 32, while one ending at 40 raises it to 45.
  if (!at.isEmpty() && !text_->isHidden() && !text_->document()->isEmpty() &&
      (!shortMode_ || at.bottom() > units))
    units = std::max(units, at.bottom() + 5);
  return units;
}

// ---- Registration

namespace {

// The order matters: `TeilRecNr` is needed by `LoadFromRecord` inside `Bind`, and the layout
// height must be known before `FitToText` makes the band measure itself. The tables passed to
// `Bind` share one pointer type, so the compiler would not notice two of them swapped.
TWKCustomBand* BuildPositionBand(const TWKBandContext& context, const TWKLayoutRecord& record) {
  auto* band = new TWKPosBand(context.page, context.positionContr, context.pageSizes);
  band->KeyHandler = context.keyHandler;
  band->TeilRecNr = context.TeilRecNr;
  band->Bind(context.POS_Erf, record.chainPosition, !context.LongText, context.KRE_Erf,
             context.DTX_MPos, context.POSTXTRTF, context.PTX_ERF, context.FKT_Erf, context.DocKey);
  // In the short view the band keeps the height the layout worker gave its record; in the long
  // view it follows its text, which the worker measures with the print's larger metrics.
  if (!context.LongText) band->SetLayoutHeight(record.height);
  band->FitToText();
  return band;
}

const TWKBandRegistration kRegistration(btPosition, BuildPositionBand);

}  // namespace

// Registers the same builder as the static object above. An explicit call also makes the linker
// keep this object file when it sits in a static library; unreferenced, it would be left out
// together with `kRegistration`.
void RegisterPosBand() {
  BandRegistry().Register(btPosition, BuildPositionBand);
}

}  // namespace editor
