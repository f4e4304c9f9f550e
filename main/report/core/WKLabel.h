#pragma once
// The report and its parts as a layout holds them: the report TWKQuickRep, its bands and the
// eight element classes, with the properties a layout file stores and the print steps that turn
// the current records of record-access controls into printed text.
//
// Ownership: a layout container (TWKLayoutForm) owns every report, band and element; a report's
// band list and a band's element list hold references into it. A record-access control is a
// reference too; nothing here frees or positions it: the code that runs a report positions the
// tables before a band prints, the elements only read them.
//
// Geometry is in millimetres (Size.Values, Page.Values). Fonts are kept as a layout stores them
// (name, height in pixels at 96 dpi, negative for the character height, style, colour).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>

class QTextDocument;
#include <variant>
#include <vector>

#include "FieldValue.h"
#include "PictureMask.h"

class TVAccess;

namespace print {

// ---- Value types of the published properties

// The data types of the picture fields, shared with the bound controls' masks.
using TPictureDataType = TPictureFieldType;

enum class TQRBandType {
  rbTitle,
  rbPageHeader,
  rbDetail,
  rbPageFooter,
  rbSummary,
  rbGroupHeader,
  rbGroupFooter,
  rbSubDetail,
  rbColumnHeader,
  rbOverlay,
  rbChild,
};

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

enum class TQRShapeType {
  qrsRectangle,
  qrsCircle,
  qrsVertLine,
  qrsHorLine,
  qrsTopAndBottom,
  qrsRightAndLeft,
};

enum class TQRSysDataType {
  qrsTime,
  qrsDate,
  qrsDateTime,
  qrsPageNumber,
  qrsReportTitle,
  qrsDetailCount,
  qrsDetailNo,
};

// The shape's line and fill, as the platform's pen and brush styles.
enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum class TBrushStyle {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross,
};

enum class TQRPaperSize { A3, A4, A5, B5, Letter, Legal, Custom };
enum class TPrinterOrientation { poPortrait, poLandscape };

// The identifiers by which a layout file stores each enumeration, in the order of its values.
std::span<const std::string_view> EnumIdentifiers(TPictureDataType);
std::span<const std::string_view> EnumIdentifiers(TQRBandType);
std::span<const std::string_view> EnumIdentifiers(TAlignment);
std::span<const std::string_view> EnumIdentifiers(TQRShapeType);
std::span<const std::string_view> EnumIdentifiers(TQRSysDataType);
std::span<const std::string_view> EnumIdentifiers(TPenStyle);
std::span<const std::string_view> EnumIdentifiers(TBrushStyle);
std::span<const std::string_view> EnumIdentifiers(TQRPaperSize);
std::span<const std::string_view> EnumIdentifiers(TPrinterOrientation);

// Colours as the stored format has them (0x00BBGGRR).
inline constexpr int32_t kClBlack = 0x000000;
inline constexpr int32_t kClWhite = 0xFFFFFF;

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TWKFont {
  QString name = QStringLiteral("Arial");
  int height = -13;   // pixels at 96 dpi: -13 is 10 points
  uint8_t style = 0;  // TFontStyle bits
  int32_t color = kClBlack;
  bool operator==(const TWKFont&) const = default;
};

// Position and size in millimetres, in the order Size.Values stores them.
struct TQRSize {
  double height = 0;
  double left = 0;
  double top = 0;
  double width = 0;
  bool operator==(const TQRSize&) const = default;
};

// A picture as stored: the format name ("BMP", "JPEG") and its bytes.
struct TWKPicture {
  QString format;
  QByteArray data;
  bool IsEmpty() const { return data.isEmpty(); }
  // The stored form: the format name as a length-prefixed string, then the bytes; empty for an
  // empty picture.
  QByteArray Stored() const;
  // The picture of a stored form; false (picture unchanged) when it is not one.
  bool SetStored(const QByteArray& stored);
};

// ---- Property tables
// For each class the properties a layout file stores, in the order they are written, with the
// default that is not written. Events and record-access references are not stored (a loaded layout
// binds its tables by BaseName), so they are not in the tables.

enum class TPropertyKind {
  Integer,
  Float,
  String,  // also wide strings, written as strings
  Boolean,
  Enum,       // identifiers from `identifiers`
  Set,        // Font.Style: identifiers from `identifiers`
  Color,      // integer
  Reference,  // identifier naming another component of the layout
  FloatList,  // Size.Values, Page.Values
  Lines,      // list of strings
  Picture,    // binary
};

class TQRComponent;

// No default: the property is always written.
using TPropertyDefault = std::variant<std::monostate, int64_t, double, bool, std::string_view>;
// A property's current value: integers and colours as int64_t, enumerations as their identifier,
// sets and lines as lists, Size.Values and Page.Values as numbers; a picture or reference as its
// bytes or the referenced component's name.
using TPropertyValue = std::variant<std::monostate, int64_t, double, bool, QString, QStringList,
                                    std::vector<double>, QByteArray>;

struct TPropertyInfo {
  std::string_view name;
  TPropertyKind kind;
  TPropertyDefault defaultValue;
  std::span<const std::string_view> identifiers;
  // Reads the property of a component of the table's class.
  std::function<TPropertyValue(const TQRComponent&)> get;
  // Sets the property of a component of the table's class from a value in the form get gives;
  // false when the value does not fit: another alternative, an identifier not in `identifiers`,
  // a list of the wrong length, an integer out of range, a reference to no band of the report.
  std::function<bool(TQRComponent&, const TPropertyValue&)> set;
};

// The table of a layout class by its class name; empty for any other name.
std::span<const TPropertyInfo> PropertyTable(std::string_view className);
// True when the value equals the property's default (a property without one has none).
bool IsDefault(const TPropertyInfo& info, const TPropertyValue& value);

// ---- What the print steps read of a record
// The print steps read their record through this view: over a record-access control in the
// program (VAccessFields), over fixed values where a test needs them. Field names without regard
// to case, as the control takes them.
class TWKFieldSource {
 public:
  virtual ~TWKFieldSource() = default;
  // The control's component name.
  virtual QString Name() const = 0;
  virtual TFieldValue Value(const QString& field) const = 0;
  // The value in the kit's text form ("" for null).
  virtual QString Text(const QString& field) const = 0;
  // A number by a picture in the kit's German form; other fields in their text form.
  virtual QString Formatted(const QString& field, const QString& picture) const = 0;
};

class VAccessFields final : public TWKFieldSource {
 public:
  explicit VAccessFields(const TVAccess& access) : access_(access) {}
  QString Name() const override;
  TFieldValue Value(const QString& field) const override;
  QString Text(const QString& field) const override;
  QString Formatted(const QString& field, const QString& picture) const override;

 private:
  const TVAccess& access_;
};

// ---- Shared functions

// A number by a sample mask: width = the mask's length, decimals = the characters after its first
// "." (none: two), thousands separators when the mask contains ","; German digits, right-aligned,
// never cut.
QString FormatNumberByMask(const QString& mask, double value);

// The ordinal number of a chain record from its combined number, or (combined empty) from its lot,
// title and position numbers, by the digits of level 1 to 4, of the position and of the index.
// Missing digits count as 0.
QString BuildPosOZ(const QString& combined, const QString& lot, const QString& title,
                   const QString& position, std::span<const int> digits);

// ---- Components

class TWKLayoutForm;
class TWKQuickRep;
class TQRBand;

class TQRComponent {
 public:
  virtual ~TQRComponent() = default;
  TQRComponent(const TQRComponent&) = delete;
  TQRComponent& operator=(const TQRComponent&) = delete;

  virtual std::string_view ClassName() const = 0;
  const QString& Name() const { return name_; }
  void SetName(const QString& value) { name_ = value; }
  // The report for the report itself and its bands and elements.
  virtual TWKQuickRep* Report() const = 0;

 protected:
  TQRComponent() = default;

 private:
  QString name_;
};

// What every element has: its band, its place and a preparation step before a run.
class TQRPrintable : public TQRComponent {
 public:
  TQRBand* Band() const { return band_; }
  TWKQuickRep* Report() const override;
  TQRSize size;
  virtual void Prepare() {}
  // Marked in the designer for moving in a group; never stored.
  bool Signed = false;

  std::function<void(TQRPrintable& sender)> OnDblClick;
  // Calls OnDblClick with the element when assigned.
  void DblClick();

 private:
  friend class TWKLayoutForm;
  TQRBand* band_ = nullptr;
};

// The printer settings a run prints with: set by the print form before every print and preview,
// never stored in a layout file. Pages count from 1; the paper size is an index into the engine's
// paper list and the trays are engine tray indexes (EnginePapers.h).
struct TQRPrinterSettings {
  int PrinterIndex = -1;  // into the workstation's printer list; -1: the program's printer
  int FirstPage = 1;
  int LastPage = 9999;
  int Copies = 1;
  bool Collate = false;
  int PaperSize = 0;
  int OutputBin = 0;
  int FirstPageBin = 0;
  int FollowingPagesBin = 0;
  bool operator==(const TQRPrinterSettings&) const = default;
};

class TWKQuickRep final : public TQRComponent {
 public:
  static constexpr std::string_view kClassName = "TWKQuickRep";
  std::string_view ClassName() const override { return kClassName; }
  TWKQuickRep* Report() const override { return const_cast<TWKQuickRep*>(this); }

  // The caption of the data area the layout was made under.
  QString DBName;
  // Shown by the layout chooser.
  QString Comment;
  const TVAccess* VAccess = nullptr;

  // The page, in millimetres.
  TQRPaperSize paperSize = TQRPaperSize::A4;
  TPrinterOrientation orientation = TPrinterOrientation::poPortrait;
  double pageLength = 297;
  double pageWidth = 210;
  double topMargin = 10;
  double bottomMargin = 10;
  double leftMargin = 10;
  double rightMargin = 10;
  int zoom = 100;
  QString reportTitle;
  // The switches of the standard bands.
  bool hasTitle = false;
  bool hasPageHeader = false;
  bool hasColumnHeader = false;
  bool hasDetail = false;
  bool hasPageFooter = false;
  bool hasSummary = false;
  // The report options: the report pack's (the page header on page 1, the page footer on the last
  // page, compressed output) and the footer choice of the document print.
  bool FirstPageHeader = false;
  bool LastPageFooter = false;
  bool Compression = false;
  bool onlyFirstPageFooter = false;
  bool onlyLastPageFooter = false;

  // Set by code only, never stored: the ordinal-number mask (digits of level 1 to 4, of the
  // position and of the index; whether dots are printed) and the pending page break of the
  // document print.
  std::array<int, 6> OZDigits{};
  bool OZWithDots = false;
  bool BreakPending = false;
  TQRPrinterSettings PrinterSettings;

  // The bands in print order.
  const std::vector<TQRBand*>& Bands() const { return bands_; }
  // The band list may change between records (bands parked in and fetched from a band store, a
  // second report): RemoveBand takes the band out of this list (false when it is not in it),
  // AppendBand puts it at the end and makes this its report. The container that made a band
  // keeps owning it wherever it is listed; a band is never in two lists.
  bool RemoveBand(TQRBand& band);
  void AppendBand(TQRBand& band);

  // The run's events, set by the code that runs the report (never stored). BeforePrint comes
  // with PrintReport true and cancels the run when it leaves false; OnNeedData is asked for each
  // record, MoreData true on entry of the first call and false on every later one; the page events
  // come when a page begins and before its footers print.
  std::function<void(TWKQuickRep& sender, bool& PrintReport)> BeforePrint;
  std::function<void(TWKQuickRep& sender, bool& MoreData)> OnNeedData;
  std::function<void(TWKQuickRep& sender)> OnStartPage;
  std::function<void(TWKQuickRep& sender)> OnEndPage;

  std::function<void(TWKQuickRep& sender, int button, int shift, int x, int y)> OnMouseDown;
  void MouseDown(int button, int shift, int x, int y);

 private:
  friend class TWKLayoutForm;
  std::vector<TQRBand*> bands_;
};

class TQRBand : public TQRComponent {
 public:
  static constexpr std::string_view kClassName = "TQRBand";
  std::string_view ClassName() const override { return kClassName; }
  TWKQuickRep* Report() const override { return report_; }

  TQRBand() = default;

  TQRBandType BandType = TQRBandType::rbTitle;
  // The band's role name.
  QString Hint;
  bool ForceNewPage = false;
  TQRSize size;
  int32_t color = kClWhite;

  // Asked before a rich text of the band breaks the page at its marker; FF false keeps the rest
  // of the text from printing.
  std::function<void(TQRBand& sender, bool& FF)> BeforePrintFF;
  // Before the band prints (PrintBand true on entry; false skips it), after it printed or was
  // skipped, and after a page break the band forced (it did not fit, or ForceNewPage) once the
  // new page has begun.
  std::function<void(TQRBand& sender, bool& PrintBand)> BeforePrint;
  std::function<void(TQRBand& sender, bool BandPrinted)> AfterPrint;
  std::function<void(TQRBand& sender)> NewPageForced;

  // The elements in creation order.
  const std::vector<TQRPrintable*>& Elements() const { return elements_; }

 protected:
  explicit TQRBand(TQRBandType type) : BandType(type) {}

 private:
  friend class TWKLayoutForm;
  friend class TWKQuickRep;
  TWKQuickRep* report_ = nullptr;
  std::vector<TQRPrintable*> elements_;
};

// A band printed right after its parent band.
class TQRChildBand final : public TQRBand {
 public:
  static constexpr std::string_view kClassName = "TQRChildBand";
  std::string_view ClassName() const override { return kClassName; }
  TQRChildBand() : TQRBand(TQRBandType::rbChild) {}
  TQRBand* ParentBand = nullptr;
};

class TQRGroup final : public TQRBand {
 public:
  static constexpr std::string_view kClassName = "TQRGroup";
  std::string_view ClassName() const override { return kClassName; }
  TQRGroup() : TQRBand(TQRBandType::rbGroupHeader) {}
  QString Expression;
  TQRBand* FooterBand = nullptr;
};

class TQRSubDetail final : public TQRBand {
 public:
  static constexpr std::string_view kClassName = "TQRSubDetail";
  std::string_view ClassName() const override { return kClassName; }
  TQRSubDetail() : TQRBand(TQRBandType::rbSubDetail) {}
};

// ---- Elements

// The properties of the report pack's label.
struct TLabelLook {
  TAlignment Alignment = TAlignment::taLeftJustify;
  bool AlignToBand = false;
  bool AutoSize = true;
  bool AutoStretch = false;
  int32_t Color = kClWhite;
  TWKFont Font;
  bool ParentFont = true;
  bool Transparent = false;
  bool WordWrap = true;
};

class TWKCustomLabel : public TQRPrintable {
 public:
  QString Caption;
  TLabelLook look;
  QString Format;
  QString VarName;
  double EuroFaktor = 0;
  TPictureDataType Datatype = TPictureDataType::pftString;
  bool Visible = true;

  // The pack's event before a label prints (Value: the caption to print).
  std::function<void(TWKCustomLabel& sender, QString& value)> OnPrint;

  // Trims the caption and re-formats it by a "$E" mask; true when the label prints (Visible).
  bool Print();
};

class TWKLabel final : public TWKCustomLabel {
 public:
  static constexpr std::string_view kClassName = "TWKLabel";
  std::string_view ClassName() const override { return kClassName; }
};

class TWKDBCustomLabel : public TWKCustomLabel {
 public:
  const TVAccess* VAccess = nullptr;
  QString VAFieldName;
  QString BaseName;

  // Sets the caption from the field by Datatype, then prints as a label. A value that does not
  // convert to a date, number or integer raises EConvertError (it ends the print run).
  bool Print();
  // The same over a record view (the record VAccess stands for).
  bool PrintFrom(const TWKFieldSource* fields);
};

class TWKDBLabel final : public TWKDBCustomLabel {
 public:
  static constexpr std::string_view kClassName = "TWKDBLabel";
  std::string_view ClassName() const override { return kClassName; }
};

class TWKCustomExpr : public TQRPrintable {
 public:
  TLabelLook look;
  // The pack's expression label.
  QString Expression;
  QString Mask;
  QString Master;  // name of the report or band the expression counts for
  bool ResetAfterPrint = false;

  const TVAccess* VAccess = nullptr;
  QString BaseName;
  TPictureDataType Datatype = TPictureDataType::pftString;
  QString Format;
  QString Formel;
  QString VarName;
  double EuroFaktor = 0;

  // The report runner's handler does the work of a computed field.
  std::function<void(TWKCustomExpr& sender, QString& value)> OnPrint;
};

class TWKExpr final : public TWKCustomExpr {
 public:
  static constexpr std::string_view kClassName = "TWKExpr";
  std::string_view ClassName() const override { return kClassName; }
};

class TWKRichText final : public TQRPrintable {
 public:
  static constexpr std::string_view kClassName = "TWKRichText";
  std::string_view ClassName() const override { return kClassName; }

  QString VarName;
  const TVAccess* VAccess = nullptr;
  const TVAccess* TXTAccess = nullptr;
  const TVAccess* RTFAccess = nullptr;
  const TVAccess* DTXAccess = nullptr;
  QString VAFieldName;
  QString BaseName;
  QString DocBaseName;
  bool KurzText = false;
  bool LangText = false;
  bool Aufloesen = false;
  bool ZahlungstextParameterErsetzen = false;
  bool Platzhaltersetzen = false;
  // The element's own text, line by line.
  QStringList Lines;
  bool Visible = true;
  TLabelLook look;

  std::function<void(TWKRichText& sender, QString& text)> OnErsetzeZahlungstextParameter;
  std::function<void(TWKRichText& sender, QString& text)> OnPlatzhalter;
  // After a position's long text was built: the handler may append to the text.
  std::function<void(TWKRichText& sender, QTextDocument& text)> ONFillStkLangtext;

  // Before a run the element's own text is emptied.
  void Prepare() override { Lines.clear(); }
  // The text for the current record from the text tables; not built yet (it needs the text
  // store), so a layout's rich texts print their own lines meanwhile.
  bool Print();
};

class TWKImage final : public TQRPrintable {
 public:
  static constexpr std::string_view kClassName = "TWKImage";
  std::string_view ClassName() const override { return kClassName; }
  QString VarName;
  bool AutoSize = false;
  bool Center = false;
  bool Stretch = false;
  int32_t Color = kClWhite;
  TWKPicture Picture;
};

class TWKShape final : public TQRPrintable {
 public:
  static constexpr std::string_view kClassName = "TWKShape";
  std::string_view ClassName() const override { return kClassName; }
  TQRShapeType Shape = TQRShapeType::qrsRectangle;
  int32_t brushColor = kClWhite;
  int32_t penColor = kClBlack;
  int penWidth = 1;
  // No line (psClear) and no fill (bsClear) print nothing of them; the other styles print solid.
  TPenStyle penStyle = TPenStyle::psSolid;
  TBrushStyle brushStyle = TBrushStyle::bsSolid;
};

class TWKSysData final : public TQRPrintable {
 public:
  static constexpr std::string_view kClassName = "TWKSysData";
  std::string_view ClassName() const override { return kClassName; }
  TQRSysDataType Data = TQRSysDataType::qrsTime;
  // Printed before the system value.
  QString Text;
  TLabelLook look;
};

// A page feed is kept as a system-data element whose text is the page break marker "^FF" over
// the report title's kind. The page breaks come from the rich texts' markers, so it prints
// nothing.
inline constexpr TQRSysDataType kPageFeedData = TQRSysDataType::qrsReportTitle;
bool IsPageFeed(const TWKSysData& element);

// The barcode types in the order the designer lists them (the position is the stored type).
enum class TBarcodeType {
  Code_2_5_interleaved,
  Code_2_5_industrial,
  Code_2_5_matrix,
  Code39,
  Code39Extended,
  Code128A,
  Code128B,
  Code128C,
  Code93,
  Code93Extended,
  CodeMSI,
  CodePostNet,
  CodeCodabar,
  CodeEAN8,
  CodeEAN13,
  CodeUPC_A,
  CodeUPC_E0,
  CodeUPC_E1,
  CodeUPC_Supp2,
  CodeUPC_Supp5,
  CodeEAN128A,
  CodeEAN128B,
  CodeEAN128C,
};

// What a barcode prints as text beside its bars: nothing, the code, the type's name or both.
enum class TBarcodeTextShow { btsNone, btsCode, btsType, btsBoth };
// Where that text stands: above or below the bars, left, right or centred.
enum class TBarcodeTextPosition {
  btpTopLeft,
  btpTopRight,
  btpTopCenter,
  btpBottomLeft,
  btpBottomRight,
  btpBottomCenter,
};

std::span<const std::string_view> EnumIdentifiers(TBarcodeType);
std::span<const std::string_view> EnumIdentifiers(TBarcodeTextShow);
std::span<const std::string_view> EnumIdentifiers(TBarcodeTextPosition);

class TWKBarcode final : public TQRPrintable {
 public:
  static constexpr std::string_view kClassName = "TWKBarcode";
  std::string_view ClassName() const override { return kClassName; }
  const TVAccess* VAccess = nullptr;
  QString VarName;
  QString BaseName;

  // The symbol as the designer's barcode dialog sets it.
  TBarcodeType BarcodeType = TBarcodeType::Code_2_5_interleaved;
  // Degrees counter-clockwise; printed at the nearest quarter turn.
  double Angle = 0;
  // The bars' width and height in millimetres along the bars' own axes (before the turn); 0
  // takes the element's box.
  double BarWidth = 0;
  double BarHeight = 0;
  // A check digit for the types where it is optional (2 of 5, Code 39, MSI, Codabar).
  bool Checksum = false;
  TBarcodeTextShow ShowText = TBarcodeTextShow::btsNone;
  TBarcodeTextPosition TextPosition = TBarcodeTextPosition::btpTopLeft;
  TWKFont TextFont;

  // The text the barcode prints: the trimmed field VarName of the record; true when there is one
  // (an empty text prints no barcode).
  bool Print();
  bool PrintFrom(const TWKFieldSource* fields);
  const QString& BarcodeText() const { return text_; }

 private:
  QString text_;
};

// ---- The container

// Owns the report, its bands and their elements of one layout (class "TForm" in a layout file).
class TWKLayoutForm {
 public:
  static constexpr std::string_view kClassName = "TForm";
  TWKLayoutForm() = default;
  TWKLayoutForm(const TWKLayoutForm&) = delete;
  TWKLayoutForm& operator=(const TWKLayoutForm&) = delete;

  TWKQuickRep& AddReport(const QString& name = {});
  // A band at the end of the report's band list.
  template <class Band>
  Band& AddBand(TWKQuickRep& report, const QString& name = {}) {
    static_assert(std::is_base_of_v<TQRBand, Band>);
    auto band = std::make_unique<Band>();
    Band& result = *band;
    AdoptBand(report, std::move(band), name);
    return result;
  }
  // An element at the end of the band's element list.
  template <class Element>
  Element& AddElement(TQRBand& band, const QString& name = {}) {
    static_assert(std::is_base_of_v<TQRPrintable, Element>);
    auto element = std::make_unique<Element>();
    Element& result = *element;
    AdoptElement(band, std::move(element), name);
    return result;
  }

  // Every component in creation order.
  const std::vector<std::unique_ptr<TQRComponent>>& Components() const { return components_; }
  // The first report; nullptr without one.
  TWKQuickRep* Report() const;
  bool IsEmpty() const { return components_.empty(); }
  // Frees a component: an element leaves its band; a band leaves its report's band list with its
  // elements; a report takes its bands along. False when the container does not own it.
  bool Remove(TQRComponent& component);
  // Frees every component.
  void Clear() { components_.clear(); }
  // Exchanges the components of two containers; references between them stay valid.
  void Swap(TWKLayoutForm& other) noexcept { components_.swap(other.components_); }

 private:
  void AdoptBand(TWKQuickRep& report, std::unique_ptr<TQRBand> band, const QString& name);
  void AdoptElement(TQRBand& band, std::unique_ptr<TQRPrintable> element, const QString& name);
  std::vector<std::unique_ptr<TQRComponent>> components_;
};

}  // namespace print
