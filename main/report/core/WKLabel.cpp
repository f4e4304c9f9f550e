/*
 * Describes print layout components as tables of named properties and turns record values into the
 * text that prints. PropertyTable gives the table for a class name; its getters and setters all
 * exchange one variant type, and IsDefault compares such a value with the table's default. At
 * print time a data label chooses a caption function by its data type, formats numbers through a
 * mask and ends in the plain label's Print. TWKLayoutForm owns reports, bands and elements in one
 * flat list, while the links between them are raw pointers that its add and remove functions keep
 * in step.
 */
#include "report/core/WKLabel.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <optional>

#include "ConvertError.h"
#include "VAccess.h"
#include "WKConvertDate.h"

namespace print {

namespace {

// Number texts are written and read with this fixed locale, so decimal comma and thousands dot do
// not depend on the machine's settings.
QLocale German() {
  return QLocale(QLocale::German, QLocale::Germany);
}

// In this list and the enumeration lists below, the position of a name is the numeric value of its
// enumerator: Ident indexes by the value and Put casts the found index back. A name inserted or
// moved here without the same change in the enumeration would shift the meaning of the values
// behind it.
constexpr std::string_view kPictureDataTypes[] = {
    "pftString",  "pftChar", "pftBoolean",  "pftYesNo", "pftLongInt",  "pftWord",
    "pftInteger", "pftByte", "pftShortInt", "pftReal",  "pftExtended", "pftDouble",
    "pftSingle",  "pftComp", "pftDate",     "pftTime"};
constexpr std::string_view kBandTypes[] = {
    "rbTitle",       "rbPageHeader", "rbDetail",       "rbPageFooter", "rbSummary", "rbGroupHeader",
    "rbGroupFooter", "rbSubDetail",  "rbColumnHeader", "rbOverlay",    "rbChild"};
constexpr std::string_view kAlignments[] = {"taLeftJustify", "taRightJustify", "taCenter"};
constexpr std::string_view kShapeTypes[] = {"qrsRectangle", "qrsCircle",       "qrsVertLine",
                                            "qrsHorLine",   "qrsTopAndBottom", "qrsRightAndLeft"};
constexpr std::string_view kSysDataTypes[] = {"qrsTime",       "qrsDate",        "qrsDateTime",
                                              "qrsPageNumber", "qrsReportTitle", "qrsDetailCount",
                                              "qrsDetailNo"};
constexpr std::string_view kPenStyles[] = {"psSolid",   "psDash",       "psDot",
                                           "psDashDot", "psDashDotDot", "psClear"};
constexpr std::string_view kBrushStyles[] = {"bsSolid",    "bsClear",     "bsHorizontal",
                                             "bsVertical", "bsFDiagonal", "bsBDiagonal",
                                             "bsCross",    "bsDiagCross"};
constexpr std::string_view kPaperSizes[] = {"A3", "A4", "A5", "B5", "Letter", "Legal", "Custom"};
constexpr std::string_view kOrientations[] = {"poPortrait", "poLandscape"};
constexpr std::string_view kBarcodeTypes[] = {"Code_2_5_interleaved",
                                              "Code_2_5_industrial",
                                              "Code_2_5_matrix",
                                              "Code39",
                                              "Code39Extended",
                                              "Code128A",
                                              "Code128B",
                                              "Code128C",
                                              "Code93",
                                              "Code93Extended",
                                              "CodeMSI",
                                              "CodePostNet",
                                              "CodeCodabar",
                                              "CodeEAN8",
                                              "CodeEAN13",
                                              "CodeUPC_A",
                                              "CodeUPC_E0",
                                              "CodeUPC_E1",
                                              "CodeUPC_Supp2",
                                              "CodeUPC_Supp5",
                                              "CodeEAN128A",
                                              "CodeEAN128B",
                                              "CodeEAN128C"};
constexpr std::string_view kBarcodeTextShows[] = {"btsNone", "btsCode", "btsType", "btsBoth"};
constexpr std::string_view kBarcodeTextPositions[] = {"btpTopLeft",     "btpTopRight",
                                                      "btpTopCenter",   "btpBottomLeft",
                                                      "btpBottomRight", "btpBottomCenter"};
// The position is the bit number in the style byte: fsBold is bit 0 and fsStrikeOut bit 3.
// StyleIdents and PutStyle both rely on this order.
constexpr std::string_view kFontStyles[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
// The names the setter of "Options" accepts. The getter and setter spell the same names out again,
// so a new option has to be added in all three places.
constexpr std::string_view kReportOptions[] = {"FirstPageHeader", "LastPageFooter", "Compression",
                                               "onlyFirstPageFooter", "onlyLastPageFooter"};

// Gives the identifier of an enumerator by using its value as index into the list that
// EnumIdentifiers selects by type. A value beyond the list gives a null string instead of reading
// past the end.
template <class E>
QString Ident(E value) {
  const auto names = EnumIdentifiers(value);
  const auto i = static_cast<size_t>(value);
  return i < names.size() ? QString::fromLatin1(names[i].data(), qsizetype(names[i].size()))
                          : QString();
}

// Lists the names of the set bits in bit order: style 5 (bits 0 and 2) gives fsBold and
// fsUnderline. Bits above the known names are ignored. Passing data() without a length works
// because the views cover whole string literals, which end in a zero.
QStringList StyleIdents(uint8_t style) {
  QStringList result;
  for (size_t i = 0; i < std::size(kFontStyles); ++i)
    if (style & (1u << i)) result << QString::fromLatin1(kFontStyles[i].data());
  return result;
}

// ---- Table building

using Kind = TPropertyKind;
using Table = std::vector<TPropertyInfo>;

// Wraps a typed accessor so that it takes the base class. The cast to T is unchecked, so a table
// entry may only be used on a component of the class whose table it came from.
template <class T, class F>
std::function<TPropertyValue(const TQRComponent&)> Getter(F f) {
  return [f](const TQRComponent& c) -> TPropertyValue { return f(static_cast<const T&>(c)); };
}

// The counterpart of Getter with the same unchecked cast. The result is the setter's own: false
// means that the value was refused.
template <class T, class S>
std::function<bool(TQRComponent&, const TPropertyValue&)> Setter(S s) {
  return [s](TQRComponent& c, const TPropertyValue& v) { return s(static_cast<T&>(c), v); };
}

// Appends one property. The name, a text default and the identifier list are kept as views and not
// copied, so they have to live as long as the table; the callers pass literals and the constant
// lists above.
template <class T, class F, class S>
void Add(Table& t, std::string_view name, Kind kind, TPropertyDefault def, F f, S s,
         std::span<const std::string_view> idents = {}) {
  t.push_back(TPropertyInfo{name, kind, def, idents, Getter<T>(f), Setter<T>(s)});
}

// ---- Setters: each takes the alternative its getter gives

template <class V, class Field>
bool PutAs(Field& field, const TPropertyValue& v) {
  // The variant must hold exactly the type V; nothing is converted. A whole number offered to a
  // double property is therefore refused, and the field keeps its old value.
  const V* value = std::get_if<V>(&v);
  if (!value) return false;
  field = *value;
  return true;
}

bool Put(QString& field, const TPropertyValue& v) {
  return PutAs<QString>(field, v);
}
bool Put(bool& field, const TPropertyValue& v) {
  return PutAs<bool>(field, v);
}
bool Put(double& field, const TPropertyValue& v) {
  return PutAs<double>(field, v);
}
bool Put(QStringList& field, const TPropertyValue& v) {
  return PutAs<QStringList>(field, v);
}
// Whole numbers travel as 64 bits in the variant but are stored in 32. A value outside the range,
// such as 2147483648, is refused instead of being cut, and the field stays as it was.
bool Put(int32_t& field, const TPropertyValue& v) {
  const int64_t* value = std::get_if<int64_t>(&v);
  if (!value || *value < std::numeric_limits<int32_t>::min() ||
      *value > std::numeric_limits<int32_t>::max())
    return false;
  field = int32_t(*value);
  return true;
}

// The index of an identifier in a list; -1 when it is not there.
qsizetype IdentIndex(std::span<const std::string_view> names, const QString& ident) {
  for (size_t i = 0; i < names.size(); ++i)
    if (ident == QLatin1StringView(names[i].data(), qsizetype(names[i].size())))
      return qsizetype(i);
  return -1;
}

// The constraint limits this overload to enumerations, so a field of another type without its own
// Put fails to compile instead of landing here. The value comes as the identifier text, matched
// with regard to case; an unknown name leaves the field unchanged.
template <class E>
requires std::is_enum_v<E>
bool Put(E& field, const TPropertyValue& v) {
  const QString* ident = std::get_if<QString>(&v);
  if (!ident) return false;
  // The field is passed only so that its type selects the right list; its current value is not
  // used.
  const qsizetype i = IdentIndex(EnumIdentifiers(field), *ident);
  if (i < 0) return false;
  field = E(i);
  return true;
}

// Has its own name because the style is a plain byte that carries a set of flags, not an
// enumeration.
bool PutStyle(uint8_t& style, const TPropertyValue& v) {
  const QStringList* idents = std::get_if<QStringList>(&v);
  if (!idents) return false;
  // The bits are gathered apart and stored after the last name was recognised, so one unknown name
  // leaves the old style whole. fsBold with fsUnderline gives 1 | 4 = 5, and an empty list clears
  // the style.
  uint8_t bits = 0;
  for (const QString& ident : *idents) {
    const qsizetype i = IdentIndex(kFontStyles, ident);
    if (i < 0) return false;
    bits |= uint8_t(1u << i);
  }
  style = bits;
  return true;
}

// Takes exactly four numbers in the order in which SizeValues gives them: height, left, top,
// width. The two functions have to be changed together, or a size that is read and set again would
// swap its sides.
bool PutSize(TQRSize& size, const TPropertyValue& v) {
  const auto* values = std::get_if<std::vector<double>>(&v);
  if (!values || values->size() != 4) return false;
  size = TQRSize{(*values)[0], (*values)[1], (*values)[2], (*values)[3]};
  return true;
}

// A value that is not a byte array is refused here; a byte array is then judged by SetStored,
// which leaves the picture alone when it returns false.
bool PutPicture(TWKPicture& picture, const TPropertyValue& v) {
  const QByteArray* stored = std::get_if<QByteArray>(&v);
  return stored && picture.SetStored(*stored);
}

// A band reference by name, among the bands of the component's report; the empty name is none.
bool PutBand(const TQRBand& owner, TQRBand*& field, const TPropertyValue& v) {
  const QString* name = std::get_if<QString>(&v);
  if (!name) return false;
  // The empty name clears the link before the report is looked at, so it works also for a band
  // that belongs to no report.
  if (name->isEmpty()) {
    field = nullptr;
    return true;
  }
  // A name can be resolved only after the owner and the band it refers to have both been added to
  // the report. When bands refer to later ones, the references have to be set after the last band
  // was added, otherwise the setter returns false.
  if (!owner.Report()) return false;
  for (TQRBand* band : owner.Report()->Bands())
    if (band->Name() == *name) {
      field = band;
      return true;
    }
  return false;
}

// Height, left, top, width: the order PutSize expects.
TPropertyValue SizeValues(const TQRSize& s) {
  return std::vector<double>{s.height, s.left, s.top, s.width};
}

// The size is given without a default, so IsDefault answers false for it whatever the numbers are.
template <class T>
void AddSize(Table& t) {
  Add<T>(
      t, "Size.Values", Kind::FloatList, {}, [](const T& e) { return SizeValues(e.size); },
      [](T& e, const TPropertyValue& v) { return PutSize(e.size, v); });
}

// The report pack's label look; `withWrap` for the labels and expressions.
template <class T>
void AddLook(Table& t, bool withWrap) {
  // The defaults in this block are what IsDefault compares with; they do not initialise the
  // component. They have to agree with the initial values in the class wherever a property equal
  // to its default is left out.
  Add<T>(
      t, "Alignment", Kind::Enum, std::string_view("taLeftJustify"),
      [](const T& e) { return Ident(e.look.Alignment); },
      [](T& e, const TPropertyValue& v) { return Put(e.look.Alignment, v); }, kAlignments);
  Add<T>(
      t, "AlignToBand", Kind::Boolean, false, [](const T& e) { return e.look.AlignToBand; },
      [](T& e, const TPropertyValue& v) { return Put(e.look.AlignToBand, v); });
  Add<T>(
      t, "AutoSize", Kind::Boolean, true, [](const T& e) { return e.look.AutoSize; },
      [](T& e, const TPropertyValue& v) { return Put(e.look.AutoSize, v); });
  // AutoStretch and WordWrap are added together or not at all; the system data table passes false
  // and so has neither property.
  if (withWrap)
    Add<T>(
        t, "AutoStretch", Kind::Boolean, false, [](const T& e) { return e.look.AutoStretch; },
        [](T& e, const TPropertyValue& v) { return Put(e.look.AutoStretch, v); });
  Add<T>(
      t, "Color", Kind::Color, int64_t(kClWhite), [](const T& e) { return int64_t(e.look.Color); },
      [](T& e, const TPropertyValue& v) { return Put(e.look.Color, v); });
  Add<T>(
      t, "Font.Color", Kind::Color, int64_t(kClBlack),
      [](const T& e) { return int64_t(e.look.Font.color); },
      [](T& e, const TPropertyValue& v) { return Put(e.look.Font.color, v); });
  Add<T>(
      t, "Font.Height", Kind::Integer, int64_t(-13),
      [](const T& e) { return int64_t(e.look.Font.height); },
      [](T& e, const TPropertyValue& v) { return Put(e.look.Font.height, v); });
  Add<T>(
      t, "Font.Name", Kind::String, std::string_view("Arial"),
      [](const T& e) { return e.look.Font.name; },
      [](T& e, const TPropertyValue& v) { return Put(e.look.Font.name, v); });
  // The empty text stands for the empty set: IsDefault treats an empty string list as equal to it.
  Add<T>(
      t, "Font.Style", Kind::Set, std::string_view(""),
      [](const T& e) { return StyleIdents(e.look.Font.style); },
      [](T& e, const TPropertyValue& v) { return PutStyle(e.look.Font.style, v); }, kFontStyles);
  Add<T>(
      t, "ParentFont", Kind::Boolean, true, [](const T& e) { return e.look.ParentFont; },
      [](T& e, const TPropertyValue& v) { return Put(e.look.ParentFont, v); });
  Add<T>(
      t, "Transparent", Kind::Boolean, false, [](const T& e) { return e.look.Transparent; },
      [](T& e, const TPropertyValue& v) { return Put(e.look.Transparent, v); });
  if (withWrap)
    Add<T>(
        t, "WordWrap", Kind::Boolean, true, [](const T& e) { return e.look.WordWrap; },
        [](T& e, const TPropertyValue& v) { return Put(e.look.WordWrap, v); });
}

// Turns a link into the name under which PutBand finds it again. No link gives the empty name,
// which PutBand reads back as none.
template <class T>
QString RefName(const T* component) {
  return component ? component->Name() : QString();
}

// The properties shared by plain bands, child bands and sub-details. They are added as one block,
// so a table with own properties in between has to list them itself, as GroupTable does.
template <class T>
void AddBandCommon(Table& t) {
  Add<T>(
      t, "Color", Kind::Color, int64_t(kClWhite), [](const T& b) { return int64_t(b.color); },
      [](T& b, const TPropertyValue& v) { return Put(b.color, v); });
  Add<T>(
      t, "ForceNewPage", Kind::Boolean, false, [](const T& b) { return b.ForceNewPage; },
      [](T& b, const TPropertyValue& v) { return Put(b.ForceNewPage, v); });
  Add<T>(
      t, "Hint", Kind::String, std::string_view(""), [](const T& b) { return b.Hint; },
      [](T& b, const TPropertyValue& v) { return Put(b.Hint, v); });
  AddSize<T>(t);
}

// The properties that plain and data labels have in common beyond size and look. Expressions
// repeat some of them in their own table because they have no Caption or Visible property there.
template <class T>
void AddLabelOwn(Table& t) {
  Add<T>(
      t, "Caption", Kind::String, std::string_view(""), [](const T& e) { return e.Caption; },
      [](T& e, const TPropertyValue& v) { return Put(e.Caption, v); });
  Add<T>(
      t, "Datatype", Kind::Enum, std::string_view("pftString"),
      [](const T& e) { return Ident(e.Datatype); },
      [](T& e, const TPropertyValue& v) { return Put(e.Datatype, v); }, kPictureDataTypes);
  Add<T>(
      t, "EuroFaktor", Kind::Float, 0.0, [](const T& e) { return e.EuroFaktor; },
      [](T& e, const TPropertyValue& v) { return Put(e.EuroFaktor, v); });
  Add<T>(
      t, "Format", Kind::String, std::string_view(""), [](const T& e) { return e.Format; },
      [](T& e, const TPropertyValue& v) { return Put(e.Format, v); });
  Add<T>(
      t, "VarName", Kind::String, std::string_view(""), [](const T& e) { return e.VarName; },
      [](T& e, const TPropertyValue& v) { return Put(e.VarName, v); });
  Add<T>(
      t, "Visible", Kind::Boolean, true, [](const T& e) { return e.Visible; },
      [](T& e, const TPropertyValue& v) { return Put(e.Visible, v); });
}

Table ReportTable() {
  using R = TWKQuickRep;
  Table t;
  // The six "Bands.Has" properties are stored flags of their own. They are not worked out from the
  // report's band list, and adding, moving or removing bands in this code does not update them.
  Add<R>(
      t, "Bands.HasColumnHeader", Kind::Boolean, false,
      [](const R& r) { return r.hasColumnHeader; },
      [](R& r, const TPropertyValue& v) { return Put(r.hasColumnHeader, v); });
  Add<R>(
      t, "Bands.HasDetail", Kind::Boolean, false, [](const R& r) { return r.hasDetail; },
      [](R& r, const TPropertyValue& v) { return Put(r.hasDetail, v); });
  Add<R>(
      t, "Bands.HasPageFooter", Kind::Boolean, false, [](const R& r) { return r.hasPageFooter; },
      [](R& r, const TPropertyValue& v) { return Put(r.hasPageFooter, v); });
  Add<R>(
      t, "Bands.HasPageHeader", Kind::Boolean, false, [](const R& r) { return r.hasPageHeader; },
      [](R& r, const TPropertyValue& v) { return Put(r.hasPageHeader, v); });
  Add<R>(
      t, "Bands.HasSummary", Kind::Boolean, false, [](const R& r) { return r.hasSummary; },
      [](R& r, const TPropertyValue& v) { return Put(r.hasSummary, v); });
  Add<R>(
      t, "Bands.HasTitle", Kind::Boolean, false, [](const R& r) { return r.hasTitle; },
      [](R& r, const TPropertyValue& v) { return Put(r.hasTitle, v); });
  Add<R>(
      t, "Comment", Kind::String, std::string_view(""), [](const R& r) { return r.Comment; },
      [](R& r, const TPropertyValue& v) { return Put(r.Comment, v); });
  Add<R>(
      t, "DBName", Kind::String, std::string_view(""), [](const R& r) { return r.DBName; },
      [](R& r, const TPropertyValue& v) { return Put(r.DBName, v); });
  Add<R>(
      t, "Options", Kind::Set, std::string_view(""),
      [](const R& r) {
        // Five separate flags are shown as one set. The names come out in this fixed order,
        // whatever the order in which they were set.
        QStringList set;
        if (r.FirstPageHeader) set << QStringLiteral("FirstPageHeader");
        if (r.LastPageFooter) set << QStringLiteral("LastPageFooter");
        if (r.Compression) set << QStringLiteral("Compression");
        if (r.onlyFirstPageFooter) set << QStringLiteral("onlyFirstPageFooter");
        if (r.onlyLastPageFooter) set << QStringLiteral("onlyLastPageFooter");
        return set;
      },
      [](R& r, const TPropertyValue& v) {
        const QStringList* set = std::get_if<QStringList>(&v);
        if (!set) return false;
        // Every name is checked before the first flag changes, so a set with an unknown name
        // leaves the report as it was.
        for (const QString& ident : *set)
          if (IdentIndex(kReportOptions, ident) < 0) return false;
        // The set replaces the old options completely: a flag whose name is missing becomes false.
        r.FirstPageHeader = set->contains(QStringLiteral("FirstPageHeader"));
        r.LastPageFooter = set->contains(QStringLiteral("LastPageFooter"));
        r.Compression = set->contains(QStringLiteral("Compression"));
        r.onlyFirstPageFooter = set->contains(QStringLiteral("onlyFirstPageFooter"));
        r.onlyLastPageFooter = set->contains(QStringLiteral("onlyLastPageFooter"));
        return true;
      },
      kReportOptions);
  Add<R>(
      t, "Page.Orientation", Kind::Enum, std::string_view("poPortrait"),
      [](const R& r) { return Ident(r.orientation); },
      [](R& r, const TPropertyValue& v) { return Put(r.orientation, v); }, kOrientations);
  Add<R>(
      t, "Page.PaperSize", Kind::Enum, std::string_view("A4"),
      [](const R& r) { return Ident(r.paperSize); },
      [](R& r, const TPropertyValue& v) { return Put(r.paperSize, v); }, kPaperSizes);
  // Bottom margin, length, left margin, right margin, top margin, width.
  Add<R>(
      t, "Page.Values", Kind::FloatList, {},
      [](const R& r) {
        // The setter below reads the numbers by position in this same order, so both have to
        // change together.
        return std::vector<double>{r.bottomMargin, r.pageLength, r.leftMargin,
                                   r.rightMargin,  r.topMargin,  r.pageWidth};
      },
      [](R& r, const TPropertyValue& v) {
        const auto* values = std::get_if<std::vector<double>>(&v);
        // A list of any other length is refused before the first margin is written, so the page is
        // not left half changed.
        if (!values || values->size() != 6) return false;
        r.bottomMargin = (*values)[0];
        r.pageLength = (*values)[1];
        r.leftMargin = (*values)[2];
        r.rightMargin = (*values)[3];
        r.topMargin = (*values)[4];
        r.pageWidth = (*values)[5];
        return true;
      });
  Add<R>(
      t, "ReportTitle", Kind::String, std::string_view(""),
      [](const R& r) { return r.reportTitle; },
      [](R& r, const TPropertyValue& v) { return Put(r.reportTitle, v); });
  Add<R>(
      t, "Zoom", Kind::Integer, int64_t(100), [](const R& r) { return int64_t(r.zoom); },
      [](R& r, const TPropertyValue& v) { return Put(r.zoom, v); });
  return t;
}

// The band type has no default: IsDefault answers false for it, also for the first type in the
// list.
Table BandTable() {
  Table t;
  Add<TQRBand>(
      t, "BandType", Kind::Enum, {}, [](const TQRBand& b) { return Ident(b.BandType); },
      [](TQRBand& b, const TPropertyValue& v) { return Put(b.BandType, v); }, kBandTypes);
  AddBandCommon<TQRBand>(t);
  return t;
}

Table ChildBandTable() {
  Table t;
  AddBandCommon<TQRChildBand>(t);
  // The link is held as a pointer but exchanged as the parent's name, so the parent must already
  // be in the same report when the value is set.
  Add<TQRChildBand>(
      t, "ParentBand", Kind::Reference, std::string_view(""),
      [](const TQRChildBand& b) { return RefName(b.ParentBand); },
      [](TQRChildBand& b, const TPropertyValue& v) { return PutBand(b, b.ParentBand, v); });
  return t;
}

Table GroupTable() {
  using G = TQRGroup;
  Table t;
  // The common band properties are written out here because Expression and FooterBand stand
  // between them in the table, which the block of AddBandCommon cannot give.
  Add<G>(
      t, "Color", Kind::Color, int64_t(kClWhite), [](const G& b) { return int64_t(b.color); },
      [](G& b, const TPropertyValue& v) { return Put(b.color, v); });
  Add<G>(
      t, "Expression", Kind::String, std::string_view(""), [](const G& b) { return b.Expression; },
      [](G& b, const TPropertyValue& v) { return Put(b.Expression, v); });
  Add<G>(
      t, "FooterBand", Kind::Reference, std::string_view(""),
      [](const G& b) { return RefName(b.FooterBand); },
      [](G& b, const TPropertyValue& v) { return PutBand(b, b.FooterBand, v); });
  Add<G>(
      t, "ForceNewPage", Kind::Boolean, false, [](const G& b) { return b.ForceNewPage; },
      [](G& b, const TPropertyValue& v) { return Put(b.ForceNewPage, v); });
  Add<G>(
      t, "Hint", Kind::String, std::string_view(""), [](const G& b) { return b.Hint; },
      [](G& b, const TPropertyValue& v) { return Put(b.Hint, v); });
  AddSize<G>(t);
  return t;
}

Table SubDetailTable() {
  Table t;
  AddBandCommon<TQRSubDetail>(t);
  return t;
}

Table LabelTable() {
  Table t;
  AddSize<TWKLabel>(t);
  AddLook<TWKLabel>(t, true);
  AddLabelOwn<TWKLabel>(t);
  return t;
}

Table DBLabelTable() {
  using L = TWKDBLabel;
  Table t;
  AddSize<L>(t);
  AddLook<L>(t, true);
  Add<L>(
      t, "BaseName", Kind::String, std::string_view(""), [](const L& e) { return e.BaseName; },
      [](L& e, const TPropertyValue& v) { return Put(e.BaseName, v); });
  AddLabelOwn<L>(t);
  Add<L>(
      t, "VAFieldName", Kind::String, std::string_view(""),
      [](const L& e) { return e.VAFieldName; },
      [](L& e, const TPropertyValue& v) { return Put(e.VAFieldName, v); });
  return t;
}

Table ExprTable() {
  using X = TWKExpr;
  Table t;
  AddSize<X>(t);
  AddLook<X>(t, true);
  Add<X>(
      t, "BaseName", Kind::String, std::string_view(""), [](const X& e) { return e.BaseName; },
      [](X& e, const TPropertyValue& v) { return Put(e.BaseName, v); });
  Add<X>(
      t, "Datatype", Kind::Enum, std::string_view("pftString"),
      [](const X& e) { return Ident(e.Datatype); },
      [](X& e, const TPropertyValue& v) { return Put(e.Datatype, v); }, kPictureDataTypes);
  Add<X>(
      t, "EuroFaktor", Kind::Float, 0.0, [](const X& e) { return e.EuroFaktor; },
      [](X& e, const TPropertyValue& v) { return Put(e.EuroFaktor, v); });
  Add<X>(
      t, "Expression", Kind::String, std::string_view(""), [](const X& e) { return e.Expression; },
      [](X& e, const TPropertyValue& v) { return Put(e.Expression, v); });
  Add<X>(
      t, "Format", Kind::String, std::string_view(""), [](const X& e) { return e.Format; },
      [](X& e, const TPropertyValue& v) { return Put(e.Format, v); });
  Add<X>(
      t, "Formel", Kind::String, std::string_view(""), [](const X& e) { return e.Formel; },
      [](X& e, const TPropertyValue& v) { return Put(e.Formel, v); });
  Add<X>(
      t, "Mask", Kind::String, std::string_view(""), [](const X& e) { return e.Mask; },
      [](X& e, const TPropertyValue& v) { return Put(e.Mask, v); });
  // Although it is a reference by kind, the master is kept as a plain name. Setting it checks
  // nothing, so unlike ParentBand and FooterBand it may name a component that is not there yet.
  Add<X>(
      t, "Master", Kind::Reference, std::string_view(""), [](const X& e) { return e.Master; },
      [](X& e, const TPropertyValue& v) { return Put(e.Master, v); });
  Add<X>(
      t, "ResetAfterPrint", Kind::Boolean, false, [](const X& e) { return e.ResetAfterPrint; },
      [](X& e, const TPropertyValue& v) { return Put(e.ResetAfterPrint, v); });
  Add<X>(
      t, "VarName", Kind::String, std::string_view(""), [](const X& e) { return e.VarName; },
      [](X& e, const TPropertyValue& v) { return Put(e.VarName, v); });
  return t;
}

Table RichTextTable() {
  using X = TWKRichText;
  Table t;
  AddSize<X>(t);
  // The look is listed by hand rather than through AddLook: a rich text offers only alignment,
  // colour, font and ParentFont, mixed in name order with its own properties.
  Add<X>(
      t, "Alignment", Kind::Enum, std::string_view("taLeftJustify"),
      [](const X& e) { return Ident(e.look.Alignment); },
      [](X& e, const TPropertyValue& v) { return Put(e.look.Alignment, v); }, kAlignments);
  Add<X>(
      t, "Aufloesen", Kind::Boolean, false, [](const X& e) { return e.Aufloesen; },
      [](X& e, const TPropertyValue& v) { return Put(e.Aufloesen, v); });
  Add<X>(
      t, "BaseName", Kind::String, std::string_view(""), [](const X& e) { return e.BaseName; },
      [](X& e, const TPropertyValue& v) { return Put(e.BaseName, v); });
  Add<X>(
      t, "Color", Kind::Color, int64_t(kClWhite), [](const X& e) { return int64_t(e.look.Color); },
      [](X& e, const TPropertyValue& v) { return Put(e.look.Color, v); });
  Add<X>(
      t, "DocBaseName", Kind::String, std::string_view(""),
      [](const X& e) { return e.DocBaseName; },
      [](X& e, const TPropertyValue& v) { return Put(e.DocBaseName, v); });
  Add<X>(
      t, "Font.Color", Kind::Color, int64_t(kClBlack),
      [](const X& e) { return int64_t(e.look.Font.color); },
      [](X& e, const TPropertyValue& v) { return Put(e.look.Font.color, v); });
  Add<X>(
      t, "Font.Height", Kind::Integer, int64_t(-13),
      [](const X& e) { return int64_t(e.look.Font.height); },
      [](X& e, const TPropertyValue& v) { return Put(e.look.Font.height, v); });
  Add<X>(
      t, "Font.Name", Kind::String, std::string_view("Arial"),
      [](const X& e) { return e.look.Font.name; },
      [](X& e, const TPropertyValue& v) { return Put(e.look.Font.name, v); });
  Add<X>(
      t, "Font.Style", Kind::Set, std::string_view(""),
      [](const X& e) { return StyleIdents(e.look.Font.style); },
      [](X& e, const TPropertyValue& v) { return PutStyle(e.look.Font.style, v); }, kFontStyles);
  Add<X>(
      t, "KurzText", Kind::Boolean, false, [](const X& e) { return e.KurzText; },
      [](X& e, const TPropertyValue& v) { return Put(e.KurzText, v); });
  Add<X>(
      t, "LangText", Kind::Boolean, false, [](const X& e) { return e.LangText; },
      [](X& e, const TPropertyValue& v) { return Put(e.LangText, v); });
  Add<X>(
      t, "Lines", Kind::Lines, std::string_view(""), [](const X& e) { return e.Lines; },
      [](X& e, const TPropertyValue& v) { return Put(e.Lines, v); });
  Add<X>(
      t, "ParentFont", Kind::Boolean, true, [](const X& e) { return e.look.ParentFont; },
      [](X& e, const TPropertyValue& v) { return Put(e.look.ParentFont, v); });
  Add<X>(
      t, "Platzhaltersetzen", Kind::Boolean, false, [](const X& e) { return e.Platzhaltersetzen; },
      [](X& e, const TPropertyValue& v) { return Put(e.Platzhaltersetzen, v); });
  Add<X>(
      t, "VAFieldName", Kind::String, std::string_view(""),
      [](const X& e) { return e.VAFieldName; },
      [](X& e, const TPropertyValue& v) { return Put(e.VAFieldName, v); });
  Add<X>(
      t, "VarName", Kind::String, std::string_view(""), [](const X& e) { return e.VarName; },
      [](X& e, const TPropertyValue& v) { return Put(e.VarName, v); });
  Add<X>(
      t, "Visible", Kind::Boolean, true, [](const X& e) { return e.Visible; },
      [](X& e, const TPropertyValue& v) { return Put(e.Visible, v); });
  Add<X>(
      t, "ZahlungstextParameterErsetzen", Kind::Boolean, false,
      [](const X& e) { return e.ZahlungstextParameterErsetzen; },
      [](X& e, const TPropertyValue& v) { return Put(e.ZahlungstextParameterErsetzen, v); });
  return t;
}

Table ImageTable() {
  using X = TWKImage;
  Table t;
  AddSize<X>(t);
  Add<X>(
      t, "AutoSize", Kind::Boolean, false, [](const X& e) { return e.AutoSize; },
      [](X& e, const TPropertyValue& v) { return Put(e.AutoSize, v); });
  Add<X>(
      t, "Center", Kind::Boolean, false, [](const X& e) { return e.Center; },
      [](X& e, const TPropertyValue& v) { return Put(e.Center, v); });
  Add<X>(
      t, "Color", Kind::Color, int64_t(kClWhite), [](const X& e) { return int64_t(e.Color); },
      [](X& e, const TPropertyValue& v) { return Put(e.Color, v); });
  // The picture travels as one byte array that holds format name and data together; see
  // TWKPicture::Stored. An empty array is the default and means no picture.
  Add<X>(
      t, "Picture", Kind::Picture, std::string_view(""),
      [](const X& e) { return e.Picture.Stored(); },
      [](X& e, const TPropertyValue& v) { return PutPicture(e.Picture, v); });
  Add<X>(
      t, "Stretch", Kind::Boolean, false, [](const X& e) { return e.Stretch; },
      [](X& e, const TPropertyValue& v) { return Put(e.Stretch, v); });
  Add<X>(
      t, "VarName", Kind::String, std::string_view(""), [](const X& e) { return e.VarName; },
      [](X& e, const TPropertyValue& v) { return Put(e.VarName, v); });
  return t;
}

Table ShapeTable() {
  using X = TWKShape;
  Table t;
  AddSize<X>(t);
  Add<X>(
      t, "Brush.Color", Kind::Color, int64_t(kClWhite),
      [](const X& e) { return int64_t(e.brushColor); },
      [](X& e, const TPropertyValue& v) { return Put(e.brushColor, v); });
  Add<X>(
      t, "Brush.Style", Kind::Enum, std::string_view("bsSolid"),
      [](const X& e) { return Ident(e.brushStyle); },
      [](X& e, const TPropertyValue& v) { return Put(e.brushStyle, v); }, kBrushStyles);
  Add<X>(
      t, "Pen.Color", Kind::Color, int64_t(kClBlack),
      [](const X& e) { return int64_t(e.penColor); },
      [](X& e, const TPropertyValue& v) { return Put(e.penColor, v); });
  Add<X>(
      t, "Pen.Style", Kind::Enum, std::string_view("psSolid"),
      [](const X& e) { return Ident(e.penStyle); },
      [](X& e, const TPropertyValue& v) { return Put(e.penStyle, v); }, kPenStyles);
  Add<X>(
      t, "Pen.Width", Kind::Integer, int64_t(1), [](const X& e) { return int64_t(e.penWidth); },
      [](X& e, const TPropertyValue& v) { return Put(e.penWidth, v); });
  Add<X>(
      t, "Shape", Kind::Enum, std::string_view("qrsRectangle"),
      [](const X& e) { return Ident(e.Shape); },
      [](X& e, const TPropertyValue& v) { return Put(e.Shape, v); }, kShapeTypes);
  return t;
}

Table SysDataTable() {
  using X = TWKSysData;
  Table t;
  AddSize<X>(t);
  // No wrapping properties here, hence false.
  AddLook<X>(t, false);
  Add<X>(
      t, "Data", Kind::Enum, std::string_view("qrsTime"), [](const X& e) { return Ident(e.Data); },
      [](X& e, const TPropertyValue& v) { return Put(e.Data, v); }, kSysDataTypes);
  Add<X>(
      t, "Text", Kind::String, std::string_view(""), [](const X& e) { return e.Text; },
      [](X& e, const TPropertyValue& v) { return Put(e.Text, v); });
  return t;
}

Table BarcodeTable() {
  using X = TWKBarcode;
  Table t;
  AddSize<X>(t);
  Add<X>(
      t, "BaseName", Kind::String, std::string_view(""), [](const X& e) { return e.BaseName; },
      [](X& e, const TPropertyValue& v) { return Put(e.BaseName, v); });
  Add<X>(
      t, "VarName", Kind::String, std::string_view(""), [](const X& e) { return e.VarName; },
      [](X& e, const TPropertyValue& v) { return Put(e.VarName, v); });
  Add<X>(
      t, "BarcodeType", Kind::Enum, std::string_view("Code_2_5_interleaved"),
      [](const X& e) { return Ident(e.BarcodeType); },
      [](X& e, const TPropertyValue& v) { return Put(e.BarcodeType, v); }, kBarcodeTypes);
  Add<X>(
      t, "Angle", Kind::Float, 0.0, [](const X& e) { return e.Angle; },
      [](X& e, const TPropertyValue& v) { return Put(e.Angle, v); });
  Add<X>(
      t, "BarWidth", Kind::Float, 0.0, [](const X& e) { return e.BarWidth; },
      [](X& e, const TPropertyValue& v) { return Put(e.BarWidth, v); });
  Add<X>(
      t, "BarHeight", Kind::Float, 0.0, [](const X& e) { return e.BarHeight; },
      [](X& e, const TPropertyValue& v) { return Put(e.BarHeight, v); });
  Add<X>(
      t, "Checksum", Kind::Boolean, false, [](const X& e) { return e.Checksum; },
      [](X& e, const TPropertyValue& v) { return Put(e.Checksum, v); });
  Add<X>(
      t, "ShowText", Kind::Enum, std::string_view("btsNone"),
      [](const X& e) { return Ident(e.ShowText); },
      [](X& e, const TPropertyValue& v) { return Put(e.ShowText, v); }, kBarcodeTextShows);
  Add<X>(
      t, "TextPosition", Kind::Enum, std::string_view("btpTopLeft"),
      [](const X& e) { return Ident(e.TextPosition); },
      [](X& e, const TPropertyValue& v) { return Put(e.TextPosition, v); }, kBarcodeTextPositions);
  Add<X>(
      t, "TextFont.Color", Kind::Color, int64_t(kClBlack),
      [](const X& e) { return int64_t(e.TextFont.color); },
      [](X& e, const TPropertyValue& v) { return Put(e.TextFont.color, v); });
  // A barcode has no label look; the font properties belong to the text shown with the bars and
  // carry the prefix "TextFont".
  Add<X>(
      t, "TextFont.Height", Kind::Integer, int64_t(-13),
      [](const X& e) { return int64_t(e.TextFont.height); },
      [](X& e, const TPropertyValue& v) { return Put(e.TextFont.height, v); });
  Add<X>(
      t, "TextFont.Name", Kind::String, std::string_view("Arial"),
      [](const X& e) { return e.TextFont.name; },
      [](X& e, const TPropertyValue& v) { return Put(e.TextFont.name, v); });
  Add<X>(
      t, "TextFont.Style", Kind::Set, std::string_view(""),
      [](const X& e) { return StyleIdents(e.TextFont.style); },
      [](X& e, const TPropertyValue& v) { return PutStyle(e.TextFont.style, v); }, kFontStyles);
  return t;
}

// The number formats of a mask: width, decimals (-1: none given), thousands separators.
struct MaskFormat {
  int width = 0;
  int decimals = -1;
  bool grouped = false;
};

MaskFormat ParseMask(const QString& mask) {
  MaskFormat f;
  // The whole mask counts, with separators and any other characters: "#,###,###.##" gives width
  // 12, 2 decimals and grouping. The width is a minimum, as longer numbers are not cut.
  f.width = int(mask.size());
  const qsizetype dot = mask.indexOf(u'.');
  // A mask without a point, or with nothing after it, leaves -1 so that the caller can tell "not
  // given" from a number of places. The mask is written with a decimal point and grouping comma,
  // although the output uses them the other way round.
  if (dot >= 0 && mask.size() - dot - 1 > 0) f.decimals = int(mask.size() - dot - 1);
  f.grouped = mask.contains(u',');
  return f;
}

// Rounds half away from zero at `decimals` places after taking the value to 15 significant digits,
// so that binary neighbours of a half cent round as the decimal text reads.
double Significant15(double value) {
  char buffer[64];
  // Fifteen significant digits are what a double holds reliably, so the detour through text drops
  // the binary remainder behind them: 100.49999999999999 becomes 100.5.
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return std::strtod(buffer, nullptr);
}

// Both the value and its scaled form are snapped before rounding. For 1.005 and 2 places the
// product is 100.49999999999999, which snaps to 100.5 and rounds to 101, giving 1.01; without the
// second snap it would give 1.00.
double RoundDecimal(double value, int decimals) {
  const double snapped = Significant15(value);
  // Beyond 15 places there is nothing left to round, since the snapped value has no more
  // significant digits.
  if (decimals > 15) return snapped;
  const double scaled = Significant15(snapped * std::pow(10.0, decimals));
  // From 1e15 on, the scaled number has no decimal digits left after snapping, and an infinite or
  // undefined one cannot be rounded, so the snapped value is returned as it is.
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 1e15) return snapped;
  return std::round(scaled) / std::pow(10.0, decimals);
}

// Removes the dots first and trims afterwards, so blanks next to an outer dot go too. Blanks
// inside the text stay, as they hold digit places.
QString Strip(const QString& s) {
  QString r = s;
  r.remove(u'.');
  return r.trimmed();
}

// False for the empty text and for numbers with a letter such as "10A"; BuildPosOZ gives those one
// more place.
bool ReadsAsWholeNumber(const QString& s) {
  bool ok = false;
  s.toLongLong(&ok);
  return ok;
}

// Cuts text into consecutive parts of the given lengths (a part beyond the end is empty).
QStringList Cut(const QString& text, std::initializer_list<int> lengths) {
  QStringList parts;
  qsizetype at = 0;
  for (const int n : lengths) {
    // A negative length counts as 0 and gives an empty part, so the result has as many entries as
    // lengths were given and callers may index it. Text behind the last part is dropped: "010203"
    // cut by 2 and 2 gives "01" and "02".
    const qsizetype len = std::max(0, n);
    parts << (at < text.size() ? text.mid(at, len) : QString());
    at += len;
  }
  return parts;
}

// Pads on the left and does not shorten: a text already longer than the width comes back whole.
QString Expanded(const QString& text, qsizetype width) {
  return text.rightJustified(width, u' ');
}

// A text read as a number with the decimal comma ("1234,5"); nullopt for anything else, also for
// thousands separators, which the callers have removed where they may stand.
std::optional<double> GermanNumber(const QString& text) {
  QLocale locale = German();
  // Group separators are refused so that a dot cannot slip through as a thousands mark: "1.5" must
  // not be read as 15 here.
  locale.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double v = locale.toDouble(text.trimmed(), &ok);
  // The finiteness check also turns away texts that the locale reads as infinity or as not a
  // number.
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Does not return, which lets the callers use the parsed value right after the check. The
// exception leaves the label's Print, so a caller of Print has to expect it.
[[noreturn]] void ConversionError(const QString& message, const QString& text) {
  throw EConvertError(message.arg(text).toStdString());
}

const QString kNoDate = QStringLiteral("'%1' ist kein gültiges Datum");
const QString kNoFloat = QStringLiteral("'%1' ist kein gültiger Gleitkommawert");
const QString kNoInteger = QStringLiteral("'%1' ist kein gültiger Integerwert");

// Gives the date text of a field. A short written date is parsed as text; anything else is taken
// as a day number from the field's typed value. The result is empty when the date comes to 0.
QString DateCaption(const TWKFieldSource& fields, const QString& field) {
  const QString s = fields.Text(field);
  TWKConvertDate date;
  // A text under six characters has no sixth character: it is a day number.
  if (s.size() < 10 && s.size() >= 6 && s[5] == u'.') {
    try {
      date.SetAsString(s);
    } catch (const EConvertError&) {
      // The date class's own message is replaced, so the user sees the same wording whichever way
      // the reading failed.
      ConversionError(kNoDate, s);
    }
  } else {
    const TFieldValue v = fields.Value(field);
    // Stays 0 for a null value and for blank text, which leads to the empty caption below.
    double days = 0;
    if (const auto* i = std::get_if<int64_t>(&v)) {
      days = double(*i);
    } else if (const auto* d = std::get_if<double>(&v)) {
      days = *d;
    } else if (!IsNull(v)) {
      const QString text = s.trimmed();
      bool ok = text.isEmpty();
      // The point is tried as decimal sign first, then the comma: "36000.5" succeeds here,
      // "36000,5" in the German reading. A text that fails both ends in an exception.
      if (!ok) days = text.toDouble(&ok);
      if (!ok) {
        const std::optional<double> n = GermanNumber(text);
        if (!n) ConversionError(kNoDate, s);
        days = *n;
      }
    }
    date.SetAsDate(days);
  }
  // Day 0 stands for no date, so an unset field prints nothing instead of the first day of the
  // count.
  if (date.AsDate() == 0) return {};
  return date.AsString();
}

// The number is fetched as text and read back with the decimal comma, so the mask is applied to
// what that text says and not to the raw field value. Text that is not a number throws.
QString RealCaption(const TWKFieldSource& fields, const QString& field, const QString& mask) {
  const QString text = fields.Formatted(field, QStringLiteral("0.000"));
  // The kit shows a null number as nothing; it prints as 0.
  if (text.trimmed().isEmpty()) return FormatNumberByMask(mask, 0);
  // The text is expected without thousands separators, since GermanNumber refuses them.
  const std::optional<double> value = GermanNumber(text);
  if (!value) ConversionError(kNoFloat, text);
  return FormatNumberByMask(mask, *value);
}

// Turns any of the value types handled below into a whole number. A null value keeps n at 0 and so
// prints as "0", as does a blank text.
QString IntegerCaption(const TWKFieldSource& fields, const QString& field) {
  const TFieldValue v = fields.Value(field);
  int64_t n = 0;
  if (const auto* i = std::get_if<int64_t>(&v)) {
    n = *i;
  } else if (const auto* d = std::get_if<double>(&v)) {
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    n = std::llround(*d);
  } else if (const auto* b = std::get_if<bool>(&v)) {
    n = *b ? 1 : 0;
  } else if (const auto* s = std::get_if<std::string>(&v)) {
    const QString text = QString::fromStdString(*s).trimmed();
    bool ok = text.isEmpty();
    if (!ok) n = text.toLongLong(&ok);
    // Text has to be a whole number; "12,5" throws here, whereas the same amount held as a
    // floating value would be rounded. The message shows the untrimmed text.
    if (!ok) ConversionError(kNoInteger, QString::fromStdString(*s));
  }
  // Right-aligned to ten places. The label's Print trims the caption again, so the padding shows
  // only for a direct user of this function.
  return QString::number(n).rightJustified(10, u' ');
}

}  // namespace

// ---- Enumerations

std::span<const std::string_view> EnumIdentifiers(TPictureDataType) {
  // These overloads look only at the argument's type and ignore its value, so a component's
  // current field can be passed just to choose the list.
  return kPictureDataTypes;
}
std::span<const std::string_view> EnumIdentifiers(TQRBandType) {
  return kBandTypes;
}
std::span<const std::string_view> EnumIdentifiers(TAlignment) {
  return kAlignments;
}
std::span<const std::string_view> EnumIdentifiers(TQRShapeType) {
  return kShapeTypes;
}
std::span<const std::string_view> EnumIdentifiers(TQRSysDataType) {
  return kSysDataTypes;
}
std::span<const std::string_view> EnumIdentifiers(TPenStyle) {
  return kPenStyles;
}
std::span<const std::string_view> EnumIdentifiers(TBrushStyle) {
  return kBrushStyles;
}
std::span<const std::string_view> EnumIdentifiers(TQRPaperSize) {
  return kPaperSizes;
}
std::span<const std::string_view> EnumIdentifiers(TPrinterOrientation) {
  return kOrientations;
}
std::span<const std::string_view> EnumIdentifiers(TBarcodeType) {
  return kBarcodeTypes;
}
std::span<const std::string_view> EnumIdentifiers(TBarcodeTextShow) {
  return kBarcodeTextShows;
}
std::span<const std::string_view> EnumIdentifiers(TBarcodeTextPosition) {
  return kBarcodeTextPositions;
}

// ---- Property tables

std::span<const TPropertyInfo> PropertyTable(std::string_view className) {
  // The tables are built at the first call and kept unchanged for the rest of the program, so the
  // returned spans stay valid. A new component class needs a line here, or its name gives an empty
  // table.
  static const struct {
    std::string_view name;
    Table table;
  } kTables[] = {
      {TWKQuickRep::kClassName, ReportTable()},     {TQRBand::kClassName, BandTable()},
      {TQRChildBand::kClassName, ChildBandTable()}, {TQRGroup::kClassName, GroupTable()},
      {TQRSubDetail::kClassName, SubDetailTable()}, {TWKLabel::kClassName, LabelTable()},
      {TWKDBLabel::kClassName, DBLabelTable()},     {TWKExpr::kClassName, ExprTable()},
      {TWKRichText::kClassName, RichTextTable()},   {TWKImage::kClassName, ImageTable()},
      {TWKShape::kClassName, ShapeTable()},         {TWKSysData::kClassName, SysDataTable()},
      {TWKBarcode::kClassName, BarcodeTable()},
  };
  for (const auto& entry : kTables)
    if (entry.name == className) return entry.table;
  // An unknown class name is not an error here; the caller sees a table without properties.
  return {};
}

// Tells whether a value equals the table's default. A value of another type than the default
// counts as different rather than as an error.
bool IsDefault(const TPropertyInfo& info, const TPropertyValue& value) {
  const TPropertyDefault& def = info.defaultValue;
  // Properties without a default, such as sizes, page values and the band type, are reported as
  // different whatever they hold.
  if (std::holds_alternative<std::monostate>(def)) return false;
  if (const auto* i = std::get_if<int64_t>(&def)) {
    const auto* v = std::get_if<int64_t>(&value);
    return v && *v == *i;
  }
  if (const auto* d = std::get_if<double>(&def)) {
    const auto* v = std::get_if<double>(&value);
    // An exact comparison: a factor that differs in the last bit is not the default.
    return v && *v == *d;
  }
  if (const auto* b = std::get_if<bool>(&def)) {
    const auto* v = std::get_if<bool>(&value);
    return v && *v == *b;
  }
  // Numbers and flags have been dealt with above, so the default can only be a text here. std::get
  // would throw if another alternative were added to the default type without its own branch.
  const std::string_view text = std::get<std::string_view>(def);
  if (const auto* v = std::get_if<QString>(&value))
    return *v == QString::fromUtf8(text.data(), qsizetype(text.size()));
  // Sets, lines and pictures have the empty one as their default.
  if (const auto* v = std::get_if<QStringList>(&value)) return text.empty() && v->isEmpty();
  if (const auto* v = std::get_if<QByteArray>(&value)) return text.empty() && v->isEmpty();
  return false;
}

// ---- Record views

QString VAccessFields::Name() const {
  // The three field readers below and this one only convert between QString and UTF-8 std::string;
  // how a value or its text is formed is left to the record access. The object refers to that
  // access and must not outlive it.
  return QString::fromStdString(access_.Name());
}

TFieldValue VAccessFields::Value(const QString& field) const {
  return access_.FieldValue(field.toStdString());
}

QString VAccessFields::Text(const QString& field) const {
  return QString::fromStdString(access_.FieldText(field.toStdString()));
}

QString VAccessFields::Formatted(const QString& field, const QString& picture) const {
  return QString::fromStdString(
      access_.FormatFieldValue(field.toStdString(), picture.toStdString()));
}

// ---- Shared functions

QString FormatNumberByMask(const QString& mask, double value) {
  // Example: mask "#,###,###.##" with 1234.5 gives "1.234,50" with four blanks in front, 12
  // characters in all. Without a comma in the mask the dot is left out.
  const MaskFormat f = ParseMask(mask);
  // A format without precision shows two decimals, as the system's number format does.
  const int decimals = f.decimals < 0 ? 2 : f.decimals;
  QLocale locale = German();
  if (!f.grouped) locale.setNumberOptions(QLocale::OmitGroupSeparator);
  // Rounding happens here and not in toString, which would round the binary value: 1.005 prints as
  // "1,01".
  double v = RoundDecimal(value, decimals);
  // A small negative value such as -0.001 rounds to negative zero, which compares equal to 0 and
  // is replaced by the plain one.
  if (v == 0) v = 0;  // no "-0,00"
  return locale.toString(v, 'f', decimals).rightJustified(f.width, u' ');
}

// Builds the dotted number of a position from its stored digits. digits gives the lengths: with a
// lot, entry 0 is the lot and entries 1 to 3 are title levels; without one, entries 0 to 3 cut the
// title. Entry 4 is the width of the position. Example with 2, 2, 2, 2, 4: lot "01", title "0102"
// and position "01020010" give "01.02.0010".
QString BuildPosOZ(const QString& combined, const QString& lot, const QString& title,
                   const QString& position, std::span<const int> digits) {
  // Missing lengths count as 0, so a short list gives empty parts instead of an access past its
  // end.
  auto digit = [&](size_t i) { return i < digits.size() ? digits[i] : 0; };
  auto joinNonEmpty = [](const QStringList& parts) {
    QStringList kept;
    for (const QString& p : parts)
      if (!p.isEmpty()) kept << p;
    return kept.join(u'.');
  };

  const QString c = Strip(combined);
  // A combined number wins over the three separate ones and uses just the first three lengths:
  // "0102" with 2, 2, 4 gives "01.02".
  if (!c.isEmpty()) return joinNonEmpty(Cut(c, {digit(0), digit(1), digit(2)}));

  QString l = Strip(lot);
  QString t = Strip(title);
  QString p = Strip(position);
  // The stored numbers carry their parents' digits in front.
  const qsizetype lotLength = l.size();
  // Both lengths are taken before anything is cut, because the prefixes refer to the stored
  // numbers in full.
  const qsizetype titleLength = t.size();
  // The title already contains the lot's digits, so a position loses the title's length alone and
  // not both. The lot's length counts only when there is no title. In the example "01020010" loses
  // 4 digits and becomes "0010".
  if (!t.isEmpty())
    p = p.mid(titleLength);
  else if (!l.isEmpty())
    p = p.mid(lotLength);
  // The title loses its lot digits after the position was cut: "0102" becomes "02".
  if (!l.isEmpty()) t = t.mid(lotLength);

  // A position that is not a plain number gets one place more, so that with width 4 the digits of
  // "10A" (padded to "  10A") stand below those of "  10".
  const qsizetype width = digit(4) + (ReadsAsWholeNumber(p) ? 0 : 1);
  p = Expanded(p, width);
  // An empty position has been padded to blanks by now, so it has to be trimmed for this test.
  const bool positionShown = !p.trimmed().isEmpty();

  QString result;
  if (!l.isEmpty()) {
    result = Expanded(l, digit(0));
    for (const QString& part : Cut(t, {digit(1), digit(2), digit(3)}))
      if (!part.isEmpty()) result += u'.' + part;
    if (positionShown) result += u'.' + p;
    return result;
  }
  const QStringList parts = Cut(t, {digit(0), digit(1), digit(2), digit(3)});
  // With a first length of 3 the title's first part is used without padding and keeps its place
  // even when empty: a position "0010" alone then gives ".0010".
  if (digit(0) == 3) {
    result = parts[0];
    for (qsizetype i = 1; i < parts.size(); ++i)
      if (!parts[i].isEmpty()) result += u'.' + parts[i];
    if (positionShown) result += u'.' + p;
    return result;
  }
  // Without a lot the title's first part stands in the lot's place.
  QStringList all = parts;
  // Padding is skipped for an empty first part, as blanks would count as non-empty and leave a
  // stray dot in the joined number.
  if (!all[0].isEmpty()) all[0] = Expanded(all[0], digit(0));
  if (positionShown) all << p;
  return joinNonEmpty(all);
}

// ---- Pictures

QByteArray TWKPicture::Stored() const {
  if (data.isEmpty()) return {};
  const QByteArray name = format.toLatin1().left(255);
  QByteArray stored;
  stored.append(char(name.size()));
  stored.append(name);
  stored.append(data);
  return stored;
}

bool TWKPicture::SetStored(const QByteArray& stored) {
  if (stored.isEmpty()) {
    *this = {};
    return true;
  }
  // Read as unsigned, since a name longer than 127 would otherwise give a negative length.
  const qsizetype nameLength = quint8(stored[0]);
  // At least one data byte must follow the name: with a name of 7 characters the array needs 9
  // bytes. The check comes before the first assignment, so a refused array leaves the picture
  // unchanged.
  if (stored.size() <= 1 + nameLength) return false;
  format = QString::fromLatin1(stored.mid(1, nameLength));
  data = stored.mid(1 + nameLength);
  return true;
}

// ---- Components

TWKQuickRep* TQRPrintable::Report() const {
  return band_ ? band_->Report() : nullptr;
}

void TQRPrintable::DblClick() {
  if (OnDblClick) OnDblClick(*this);
}

void TWKQuickRep::MouseDown(int button, int shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(*this, button, shift, x, y);
}

// Last step of printing a label: settles the caption and returns whether it is to be shown. The
// caption is prepared for an invisible label too.
bool TWKCustomLabel::Print() {
  Caption = Caption.trimmed();
  // The designer's money masks such as "$EU#,###,###.##".
  if (Format.contains(u'$') && Format.size() > 1 && Format[1] == u'E') {
    // Drops the three characters "$EU", leaving "#,###,###.##" as the mask that sets width and
    // decimals.
    const QString mask = Format.mid(3);
    QString digits = Caption;
    // Dots count as thousands separators here and are removed before reading: "1.234,5" is read as
    // 1234.5 and becomes "1.234,50", padded on the left. This makes a second run over the same
    // caption harmless. A caption that is no number stays as it is.
    digits.remove(u'.');
    if (const std::optional<double> value = GermanNumber(digits))
      Caption = FormatNumberByMask(mask, *value);
  }
  return Visible;
}

bool TWKDBCustomLabel::Print() {
  // Without a record access the caption set before is kept and goes through the plain label's
  // steps.
  if (!VAccess) return PrintFrom(nullptr);
  const VAccessFields fields(*VAccess);
  return PrintFrom(&fields);
}

// Fills the caption from the given record and then hands over to the plain label. It takes the
// abstract field source, so a caller can print from something other than a VAccess. Dates and
// numbers that cannot be read throw before the caption changes.
bool TWKDBCustomLabel::PrintFrom(const TWKFieldSource* fields) {
  if (fields && !VAFieldName.isEmpty()) {
    switch (Datatype) {
      case TPictureDataType::pftString: {
        const TWKQuickRep* report = Report();
        const QString control = fields->Name();
        const QString field = VAFieldName.toUpper();
        // Dotted numbers need the report's switch and one of two exact pairs of control and field.
        // The field name is compared in upper case, the control name as it stands. The number is
        // put together from the record's separate lot, title and position fields, so the combined
        // text is passed empty.
        if (report && report->OZWithDots &&
            ((control == u"DBPOS" && field == u"POSNR") ||
             (control == u"DBTITEL" && field == u"TITELNR"))) {
          Caption = BuildPosOZ({}, fields->Text(QStringLiteral("LOSNR")),
                               fields->Text(QStringLiteral("TITELNR")),
                               fields->Text(QStringLiteral("POSNR")), report->OZDigits);
        } else {
          Caption = fields->Text(VAFieldName).trimmed();
        }
        break;
      }
      case TPictureDataType::pftDate:
        Caption = DateCaption(*fields, VAFieldName);
        break;
      case TPictureDataType::pftReal:
      case TPictureDataType::pftDouble:
        // The format serves twice for a money mask: here with its "$EU" prefix counted into the
        // width, and again in the plain label's Print, which trims this padding and applies the
        // mask without the prefix.
        Caption = RealCaption(*fields, VAFieldName, Format);
        break;
      case TPictureDataType::pftLongInt:
      case TPictureDataType::pftInteger:
        Caption = IntegerCaption(*fields, VAFieldName);
        break;
      // The remaining data types do not read the record; the label prints the caption it already
      // has.
      default:
        break;
    }
  }
  return TWKCustomLabel::Print();
}

bool TWKBarcode::Print() {
  if (!VAccess) return PrintFrom(nullptr);
  const VAccessFields fields(*VAccess);
  return PrintFrom(&fields);
}

bool TWKBarcode::PrintFrom(const TWKFieldSource* fields) {
  // Cleared first, so a record without a value cannot print the previous record's code.
  text_.clear();
  // The field is named by VarName; BaseName plays no part in this step. An empty result returns
  // false, which means there is no barcode to print.
  if (fields && !VarName.isEmpty()) text_ = fields->Text(VarName).trimmed();
  return !text_.isEmpty();
}

// ---- The container

TWKQuickRep& TWKLayoutForm::AddReport(const QString& name) {
  auto report = std::make_unique<TWKQuickRep>();
  report->SetName(name);
  TWKQuickRep& result = *report;
  components_.push_back(std::move(report));
  return result;
}

void TWKLayoutForm::AdoptBand(TWKQuickRep& report, std::unique_ptr<TQRBand> band,
                              const QString& name) {
  band->SetName(name);
  band->report_ = &report;
  // The raw pointer has to be stored before the move in the next line, after which band is null.
  // The report only refers to the band; the container frees it.
  report.bands_.push_back(band.get());
  components_.push_back(std::move(band));
}

void TWKLayoutForm::AdoptElement(TQRBand& band, std::unique_ptr<TQRPrintable> element,
                                 const QString& name) {
  element->SetName(name);
  element->band_ = &band;
  // As with bands, the band's list gets a plain pointer and the container becomes the owner. The
  // order in this list is the order of adding.
  band.elements_.push_back(element.get());
  components_.push_back(std::move(element));
}

// Takes the band out of the list without freeing it: the container that adopted it still owns it,
// and its link to this report stays set. This is what allows a band to be parked and put back.
// Returns false when the band is not in the list.
bool TWKQuickRep::RemoveBand(TQRBand& band) {
  const auto it = std::find(bands_.begin(), bands_.end(), &band);
  if (it == bands_.end()) return false;
  bands_.erase(it);
  return true;
}

void TWKQuickRep::AppendBand(TQRBand& band) {
  // Removing it from the former report and from this one first keeps a band from standing in two
  // lists or twice in one. A band already here moves to the end. Ownership does not change, so the
  // container that adopted the band has to outlive its use in this report.
  if (band.report_ && band.report_ != this) band.report_->RemoveBand(band);
  RemoveBand(band);
  band.report_ = this;
  bands_.push_back(&band);
}

// A page feed has no class of its own: it is a system data element with this data kind and exactly
// this text. Both must match, since either one alone may belong to an ordinary element.
bool IsPageFeed(const TWKSysData& element) {
  return element.Data == kPageFeedData && element.Text == QLatin1StringView("^FF");
}

// Frees a component together with what hangs on it: a band takes its elements along, a report its
// listed bands and their elements. It first collects, then cuts the links, then frees, because the
// links must be compared while the objects still exist. Afterwards pointers to the freed
// components are invalid.
bool TWKLayoutForm::Remove(TQRComponent& component) {
  const auto owned = [this](const TQRComponent* c) {
    return std::any_of(components_.begin(), components_.end(),
                       [c](const auto& p) { return p.get() == c; });
  };
  // A component that belongs to another container is refused before anything is changed.
  if (!owned(&component)) return false;
  std::vector<const TQRComponent*> doomed{&component};
  if (auto* element = dynamic_cast<TQRPrintable*>(&component)) {
    // The surviving band or report has to forget the component first, or its list would keep a
    // pointer to freed memory.
    if (TQRBand* band = element->band_) std::erase(band->elements_, element);
  } else if (auto* band = dynamic_cast<TQRBand*>(&component)) {
    if (band->report_) band->report_->RemoveBand(*band);
    for (TQRPrintable* e : band->elements_) doomed.push_back(e);
  } else if (auto* report = dynamic_cast<TWKQuickRep*>(&component)) {
    // Follows the report's current list. A band taken out of it before is not freed with the
    // report, but loses its link to it below.
    for (TQRBand* b : report->bands_) {
      doomed.push_back(b);
      for (TQRPrintable* e : b->elements_) doomed.push_back(e);
    }
  }
  // Bands of other lists that point at a freed band, and freed elements' bands, lose the link.
  for (auto& c : components_) {
    if (auto* child = dynamic_cast<TQRChildBand*>(c.get());
        child && std::find(doomed.begin(), doomed.end(), child->ParentBand) != doomed.end())
      child->ParentBand = nullptr;
    if (auto* group = dynamic_cast<TQRGroup*>(c.get());
        group && std::find(doomed.begin(), doomed.end(), group->FooterBand) != doomed.end())
      group->FooterBand = nullptr;
    if (auto* band = dynamic_cast<TQRBand*>(c.get());
        band && std::find(doomed.begin(), doomed.end(), band->report_) != doomed.end())
      band->report_ = nullptr;
  }
  // Frees the collected components in one pass. Only entries of this container's list can be freed
  // here, whatever was collected.
  std::erase_if(components_, [&](const auto& p) {
    return std::find(doomed.begin(), doomed.end(), p.get()) != doomed.end();
  });
  return true;
}

// The first report in the order of adding, or nullptr when the container holds none, which is how
// a caller can tell that a layout has no report.
TWKQuickRep* TWKLayoutForm::Report() const {
  for (const auto& c : components_)
    if (auto* report = dynamic_cast<TWKQuickRep*>(c.get())) return report;
  return nullptr;
}

}  // namespace print
