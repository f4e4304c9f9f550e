/*
 * Takes the A, B, C and D records of a supplier's file into the material store, with the
 * supplier's price rows and the long texts beside it. A new article is only assembled in the
 * material buffer; the records after it add to that buffer until MAT_Speichern inserts it or
 * merges it into the stored record. Changes, deletions and times work on stored records at once.
 * The flags passed along tell whether a material waits to be written (`SatzOffen`) and whether a
 * record was read ahead (`SatzGelesen`). As there is one buffer, a waiting material must be
 * written before another is read.
 */
#include "import/core/datanorm/DatanormMaterials.h"

#include <QLocale>
#include <algorithm>
#include <cstring>
#include <utility>

#include "ControllArithmetic.h"
#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "GetFir_Para.h"
#include "VAccess.h"
#include "btrieve_api.h"

namespace dnorm {

namespace {

namespace st = btrieve::status;

// MAT key 0 is the material number; LIP key 1 the supplier and the material, key 2 the supplier,
// its order number and the material.
constexpr int kMaterialKey = 0;
constexpr int kSupplierArticleKey = 1;
constexpr int kSupplierOrderKey = 2;

const QString kMat = QStringLiteral("MAT");
const QString kLip = QStringLiteral("LIP");

// A number of the file; empty or anything but a number counts as 0.
double Num(const QString& text) {
  // Read in the C locale, so that the decimal sign is a point whatever the settings of the system.
  bool ok = false;
  const double value = QLocale::c().toDouble(text.trimmed(), &ok);
  return ok ? value : 0;
}

bool Is(const QString& text, const char* value) {
  return text.trimmed() == QLatin1String(value);
}

// A group code that says "no group": empty, or all zeros of its width.
bool Given(const QString& code, const char* none) {
  // Only the exact text counts as no group: with `none` "000", the code "000" is none and "010" is
  // one.
  const QString c = code.trimmed();
  return !c.isEmpty() && c != QLatin1String(none);
}

QString Text(const TVAccess& a, const char* name) {
  return QString::fromStdString(a.FieldText(name)).trimmed();
}

double Field(const TVAccess& a, const char* name) {
  return controll::NumberOf(a, name);
}

double Round2(double value) {
  return TControllKeys::Round2(value);
}

// Reads on another key for one call and puts the view's own key back, also after a failed read.
// The caller must have set the fields of that key in the buffer.
int16_t GetEqualOn(TVAccess& a, int key) {
  const int before = a.IndexNumber();
  a.SetIndexNumber(key);
  const int16_t status = a.GetEqual();
  a.SetIndexNumber(before);
  return status;
}

// The material's price unit of the A record's code: "0".."3" are 1, 10, 100, 1000.
const char* PriceUnitOf(const QString& code) {
  // An empty or unknown code counts as 1, so the price unit written is never 0.
  const QString c = code.trimmed();
  if (c == u"1") return "10";
  if (c == u"2") return "100";
  if (c == u"3") return "1000";
  return "1";
}

// The purchase price after the group's discount: RabKennung "1" a rate, "2" a multiplier.
double Discounted(double price, const DatanormDiscountGroup& group) {
  // A price of 80 becomes 60 with a rate of 25 (80 - 25 * 80 * 0.01) as well as with a multiplier
  // of 0.75. A group of any other kind leaves the price as it is.
  if (Is(group.RabKennung, "1")) return Round2(price - group.Multi * price * 0.01);
  if (Is(group.RabKennung, "2")) return Round2(price * group.Multi);
  return price;
}

}  // namespace

// Adds the record and all D records of the same article that follow it directly to the text.
// Returns the kind of the record that ended the block, or 0 at the end of the input; 'D' means
// that text of another article follows.
char TakeDLines(DatanormTexts& texts, const DatanormDRecord& d, const NextDatanormLine& next,
                DatanormZFlags& flags) {
  const QString number = d.ArtikelNr.trimmed();
  DatanormDRecord record = d;
  for (;;) {
    texts.AddDRecord({record.TextKz1, record.TextNr1, record.Zeile1},
                     {record.TextKz2, record.TextNr2, record.Zeile2});
    // A new record for each turn, so that no field of the line before is carried into the next.
    DatanormDRecord following;
    char kind = 0;
    if (!next(kind, following)) return 0;
    // The record that ends the block has already been pulled from the input. The flag says so;
    // without it the run would read on and lose that record.
    if (kind != 'D' || following.ArtikelNr.trimmed() != number) {
      flags.SatzGelesen = true;  // for the run
      return kind;
    }
    record = following;
  }
}

// Copied once into plain values, so that the records of a run are all calculated with the same
// overhead, wage and tax.
DatanormMaterialFirm ReadMaterialFirm(TGetFir_Para& firm, const TFirmSettings& settings) {
  DatanormMaterialFirm values;
  values.keepSupplierPrices = settings.MitLip;
  values.anschrift12 = settings.Anschrift_1_2;
  values.revenueAccount = firm.GetEkto2();
  values.materialOverhead = firm.GetMGemKosten();
  values.hourlyWage = firm.CalcBMLohn();
  values.vatPercent = settings.MwStS[0];
  return values;
}

// A firm that keeps no supplier prices gets no row view even when one is handed over, so the
// methods need to test `lip_` alone.
TDatanormMaterials::TDatanormMaterials(TVAccess& material, TVAccess* supplierPrices,
                                       DatanormTexts& texts, const TControllArithmetic& controll,
                                       DatanormMaterialHost& host,
                                       DatanormMaterialSettings settings)
    : mat_(material),
      lip_(settings.firm.keepSupplierPrices ? supplierPrices : nullptr),
      texts_(texts),
      controll_(controll),
      host_(host),
      settings_(std::move(settings)) {}

// ---------------------------------------------------------------- helpers

bool TDatanormMaterials::HoldsArticle(const QString& articleNo) const {
  // An empty number matches nothing; otherwise a record without a number would be taken to belong
  // to a cleared buffer.
  const QString number = articleNo.trimmed();
  return !number.isEmpty() && BufferArticle() == number;
}

const QString& TDatanormMaterials::BufferArticle() const {
  // Asked for at every record: the text is made again only when the field's bytes changed.
  if (numberIndex_ < 0) numberIndex_ = mat_.FieldIndex("M_Konto");
  // Comparing the bytes notices a change by a field, a Clear or a read alike, so nobody has to
  // reset this cache. The reference returned changes with the buffer at a later call; a caller
  // that reads another record needs a copy.
  const std::string_view data = mat_.FieldData(numberIndex_);
  if (data != numberData_) {
    numberData_.assign(data);
    number_ = QString::fromStdString(mat_.FieldText(numberIndex_)).trimmed();
  }
  return number_;
}

// Keeps index and width of each field by its name, separately for the two views, whose indexes
// differ. Any view but the material's uses the slots of the price rows, so no third view may be
// passed.
const TDatanormMaterials::FieldSlot& TDatanormMaterials::Slot(TVAccess& view, const char* field) {
  auto& known = &view == &mat_ ? matSlots_ : lipSlots_;
  if (const auto it = known.find(field); it != known.end()) return it->second;
  // An unknown name raises here, before anything is kept.
  const FieldSlot slot{view.FieldIndex(field), view.FieldTextLength(field)};
  return known.emplace(field, slot).first->second;
}

// Writes a text cut to the field's width and notes the field as assigned. UpdateExisting carries
// assigned fields into a stored material even when they are empty, so an empty text set here also
// empties the stored field. The calculated price counts as outdated afterwards.
void TDatanormMaterials::Set(const char* field, const QString& text) {
  const FieldSlot& slot = Slot(mat_, field);
  mat_.SetFieldValue(slot.index, (slot.width > 0 ? text.left(slot.width) : text).toStdString());
  assigned_.insert(slot.index);
  calcFresh_ = false;
}

void TDatanormMaterials::SetAmount(const char* field, double value) {
  const int index = Slot(mat_, field).index;
  mat_.SetFieldValue(index, controll::FixedText(value, 2));
  assigned_.insert(index);
  calcFresh_ = false;
}

// Keeps the value as it is, without the text of two decimals that SetAmount goes through; times
// and metal bases are written this way.
void TDatanormMaterials::SetNumber(const char* field, double value) {
  const int index = Slot(mat_, field).index;
  mat_.SetFieldValue(index, value);
  assigned_.insert(index);
  calcFresh_ = false;
}

// Does nothing without a row view, so callers need no test. Nothing is noted as assigned, because
// a price row is inserted or updated as a whole and never merged.
void TDatanormMaterials::SetLip(const char* field, const QString& text) {
  if (!lip_) return;
  const FieldSlot& slot = Slot(*lip_, field);
  lip_->SetFieldValue(slot.index, (slot.width > 0 ? text.left(slot.width) : text).toStdString());
}

void TDatanormMaterials::SetLipAmount(const char* field, double value) {
  if (lip_) lip_->SetFieldValue(Slot(*lip_, field).index, controll::FixedText(value, 2));
}

// Setting 1 takes the first name line, any other value the second.
QString TDatanormMaterials::SupplierName() const {
  return settings_.firm.anschrift12 == 1 ? settings_.LiefAnrede : settings_.LiefBezeichn;
}

// The supplier's original number goes before the article number; blanks alone do not count as one.
QString TDatanormMaterials::OrderNumber(const QString& artikelNr, const QString& origArtikelNr) {
  const QString orig = origArtikelNr.trimmed();
  return orig.isEmpty() ? artikelNr.trimmed() : orig;
}

// Drops the B, C and D records that belong to an article the product group filter left out. The
// number stays in `skipped_` until the next A record clears it.
bool TDatanormMaterials::SkippedRecord(const QString& articleNo, DatanormZFlags& flags) {
  if (skipped_.isEmpty() || articleNo.trimmed() != skipped_) return false;
  flags.SatzGelesen = false;
  return true;
}

// A record of another article than the one waiting: the waiting one first, so that nothing
// assembled is lost when the buffer is read anew. (The run writes it before already.)
void TDatanormMaterials::WritePendingOther(const QString& articleNo, DatanormZFlags& flags) {
  if (flags.SatzOffen && !HoldsArticle(articleNo)) MAT_Speichern(flags);
}

// Besides answering, this notes the article as skipped, so it must run after `skipped_` is cleared
// for the A record. With the filter off every group passes.
bool TDatanormMaterials::ProductGroupSkips(const DatanormARecord& a) {
  if (!settings_.CBWar || host_.IsProductGroupAssigned(a.Hauptwarengruppe.trimmed())) return false;
  skipped_ = a.ArtikelNr.trimmed();
  return true;
}

// Reads the material of that number into the buffer; a read failing otherwise than "not found"
// is told. The buffer is empty when the material was not read.
int16_t TDatanormMaterials::ReadMaterial(const QString& articleNo) {
  // What was assigned, defaulted or calculated before says nothing about the record read now.
  // `cleared_` stays, as it is the image of an empty buffer and not of a certain material.
  calcFresh_ = false;
  mat_.Clear();
  assigned_.clear();
  defaulted_.clear();
  mat_.SetFieldValue("M_Konto", articleNo.trimmed().toStdString());
  const int16_t status = GetEqualOn(mat_, kMaterialKey);
  if (status != st::kSuccess) {
    if (status != st::kKeyNotFound) host_.EngineRefused(kMat, articleNo.trimmed(), status);
    // Takes out the number set for the search; otherwise HoldsArticle could report a material that
    // was never read.
    mat_.Clear();
  }
  return status;
}

// An empty buffer is nobody's material, even when the supplier's account is empty too.
bool TDatanormMaterials::OwnMaterial() const {
  return !BufferArticle().isEmpty() && Text(mat_, "LiefNr") == settings_.LiefNr.trimmed();
}

// The supplier's row of the article on key 2: by the number as the file gives it, and, with the
// supplier marker, by the number without its first character (rows of earlier take-overs).
bool TDatanormMaterials::ReadSupplierRow(const DatanormARecord& a) {
  if (!lip_) return false;
  const QString number = a.ArtikelNr.trimmed();
  auto read = [&](const QString& orderNo) {
    lip_->Clear();
    lip_->SetFieldValue("LifNr", settings_.LiefNr.trimmed().toStdString());
    lip_->SetFieldValue("Bestell", orderNo.toStdString());
    lip_->SetFieldValue("P_Konto", number.toStdString());
    const int16_t status = GetEqualOn(*lip_, kSupplierOrderKey);
    if (status != st::kSuccess && status != st::kKeyNotFound)
      host_.EngineRefused(kLip, number, status);
    return status == st::kSuccess;
  };
  if (read(OrderNumber(number, a.OrigArtikelNr))) return true;
  // For the article "X4711" the second try looks for the order number "4711", while `P_Konto`
  // stays "X4711". A number of one character would leave nothing to look for.
  if (settings_.CBLiefKZ && number.size() > 1 && read(number.mid(1))) return true;
  lip_->Clear();
  return false;
}

void TDatanormMaterials::DeleteLongText(const QString& articleNo) {
  // A failure is told and the run goes on; the material is handled all the same.
  const TextStoreResult r = texts_.DeleteText(u'M', TextTarget::Ltx, articleNo.trimmed());
  if (!r.Ok()) host_.Notice(r.Notice(TextTarget::Ltx, articleNo.trimmed()));
}

void TDatanormMaterials::WriteLongTextReference(const QString& articleNo,
                                                const QString& longTextNr) {
  const TextStoreResult r =
      texts_.AddLongTextReference(u'M', articleNo.trimmed(), false, longTextNr);
  if (!r.Ok()) host_.Notice(r.Notice(TextTarget::Ltx, articleNo.trimmed()));
}

// Runs the firm's price rule on the material buffer and notes `KalkEK` as assigned, so that a
// merge carries it along. It has to follow the last change of a field the price depends on.
void TDatanormMaterials::CalcPurchasePrice(bool withOverhead) {
  // The rule writes an unset factor as 1: that is no factor of the file, and a stored material
  // keeps its own (UpdateExisting).
  for (const char* factor : {"Zus_Faktor1", "Zus_Faktor2", "Zus_Faktor3", "Zus_Faktor4"}) {
    // The unset factors must be noted before the rule runs: afterwards an unset factor and a real
    // factor of 1 look the same.
    const int index = Slot(mat_, factor).index;
    if (assigned_.count(index)) continue;
    // A field as a cleared buffer holds it is unset; only other bytes need their text read.
    const bool cleared =
        size_t(index) < cleared_.size() && mat_.FieldData(index) == cleared_[size_t(index)];
    if (cleared || controll::IsUnset(mat_, factor)) defaulted_.insert(factor);
  }
  controll_.CalcMaterialPurchasePrice(nullptr, mat_, withOverhead, /*withCopper=*/true);
  assigned_.insert(Slot(mat_, "KalkEK").index);
  // Only a price with overhead counts as current, since that is the one MAT_BSatzNeu would
  // otherwise calculate again.
  calcFresh_ = withOverhead;
}

// Keeps the bytes of each field of an empty buffer, once for the life of the object. The first
// call must come directly after a Clear, or values of a material would pass for empty ones.
const std::vector<std::string>& TDatanormMaterials::ClearedFields() {
  if (cleared_.empty()) {
    for (int i = 0; i < mat_.FieldCount(); ++i) cleared_.emplace_back(mat_.FieldData(i));
  }
  return cleared_;
}

// ---------------------------------------------------------------- A records

void TDatanormMaterials::MAT_Neuanlage(const DatanormARecord& a, DatanormZFlags& flags) {
  // Assumes a price row until the search below finds none. When the search is switched off, a
  // material that already exists therefore gets no further row; a new material gets one, because
  // MAT_Speichern resets this after its insert.
  lipVorhanden_ = true;
  flags.SatzGelesen = false;
  skipped_.clear();
  const QString number = a.ArtikelNr.trimmed();

  std::optional<DatanormDiscountGroup> group;
  if (settings_.CBRab) group = host_.FindDiscountGroup(a.Rabattgruppe.trimmed());
  // Left before the buffer is touched, so that a skipped article does not disturb what is in it.
  if (ProductGroupSkips(a)) return;

  mat_.Clear();
  assigned_.clear();
  defaulted_.clear();
  // Has to stand between the Clear and the first Set: UpdateExisting takes what differs from this
  // image as set by the take-over.
  ClearedFields();
  lipRowFor_.clear();
  Set("M_Konto", number);

  if (lip_ && settings_.cbxAddToLIP) {
    lip_->Clear();
    lip_->SetFieldValue("P_Konto", number.toStdString());
    lip_->SetFieldValue("LifNr", settings_.LiefNr.trimmed().toStdString());
    const int16_t status = GetEqualOn(*lip_, kSupplierArticleKey);
    // A refused read counts as no row as well, so that MAT_Speichern tries to insert one; the
    // refusal is told besides.
    if (status != st::kSuccess) {
      lipVorhanden_ = false;
      if (status != st::kKeyNotFound) host_.EngineRefused(kLip, number, status);
    }
  }
  // The search may have filled the buffer with a stored row; the new row must start without its
  // values.
  if (lip_) lip_->Clear();

  const double price = Num(a.Preis);
  double vk = Round2(price * 0.01);
  double ek = price;  // still in hundredths
  // Set before the prices, because PricePerPriceUnit is handed this buffer.
  Set("Preiseinheit", QString::fromLatin1(PriceUnitOf(a.PreisEinheit)));
  const QString unitCode = a.PreisEinheit.trimmed();
  // Compared as text: an empty code and "0" stand for a unit of 1 and leave the prices alone.
  if (settings_.CBPreisRueck && !unitCode.isEmpty() && unitCode > QLatin1String("0")) {
    ek = controll_.PricePerPriceUnit(mat_, ek);
    vk = controll_.PricePerPriceUnit(mat_, vk);
  }
  // The purchase price becomes an amount only now, so that it is rounded after the price unit and
  // not before: "12345" without a unit step gives 123.45.
  if (ek != 0) ek = Round2(ek * 0.01);
  if (group) {
    const bool net = Is(a.PreisKz, "2");
    // A net price (kind "2") is discounted only while `CBReiss` is off. With it on, the file's
    // price stays the purchase price and the sales price is derived from it.
    if (Is(a.PreisKz, "1") || (net && !settings_.CBReiss) || Is(a.PreisKz, "3"))
      ek = Discounted(ek, *group);
    if (settings_.CBReiss && ek != 0 && net) {
      // The file gives the net price: the list price computed back from it.
      const double multi = group->Multi;
      // A purchase price of 60 gives a sales price of 80 with a rate of 25 (60 / 75 * 100) and
      // with a multiplier of 0.75. A rate of 100 and a multiplier of 0 are taken apart because
      // they would divide by zero.
      if (Is(group->RabKennung, "1")) {
        vk = multi == 0 ? ek : multi == 100 ? 0 : ek / (100 - multi) * 100;
      } else if (Is(group->RabKennung, "2")) {
        vk = multi == 0 ? ek : ek / multi;
      }
    }
  }

  // Where the search word is to come from a B record, the article number stands in until
  // MAT_Suchbegriff replaces it.
  const QString searchWord =
      settings_.searchWord == SearchWord::ShortText ? a.Kurztext1.trimmed() : number;
  Set("Key", searchWord);
  Set("Bezeichn", a.Kurztext1.trimmed());
  Set("Bez2", a.Kurztext2.trimmed());

  const QString mainGroup = a.Hauptwarengruppe.trimmed();
  bool grossGroup = false;
  if (settings_.ValdrunFrage)
    for (const QString& g : settings_.Valdrungruppen)
      grossGroup = grossGroup || g.trimmed() == mainGroup;
  if (grossGroup) {
    // Gross prices: without the firm's value added tax.
    vk = NetOfGross(vk, settings_.firm.vatPercent);
    // For these groups the purchase price equals the net sales price, whatever the discount gave
    // above.
    ek = vk;
  }

  Set("Mwst", QStringLiteral("1"));
  Set("Gruppe", mainGroup);
  Set("Einheit", a.Mengeneinheit.trimmed());
  SetAmount("Verkauf", vk);
  SetAmount("Einkauf", ek);
  Set("M_Gemkosten", settings_.firm.materialOverhead);
  // Empty is not the same as 0 here: without a usable group the discount fields are not assigned,
  // and a stored material keeps its own discount.
  std::optional<double> discount;
  if (group && (Is(group->RabKennung, "1") || Is(group->RabKennung, "2"))) {
    discount = GroupDiscountPercent(*group);
    SetAmount("Rabatt1", *discount);
  }
  Set("Altdatum", settings_.today);
  Set("Neudatum", settings_.today);
  Set("Warengr", mainGroup);
  Set("Rabattgr", a.Rabattgruppe.trimmed());
  Set("LiefNr", settings_.LiefNr.trimmed());
  Set("LiefName", SupplierName());
  // The material keeps the article number, while the price row below takes the original number
  // when the record has one.
  Set("Bestell_Nr", number);

  if (!a.LangtextNr.trimmed().isEmpty() && settings_.CBLT)
    WriteLongTextReference(number, a.LangtextNr);

  if (lip_) {
    SetLip("P_Konto", number);
    SetLip("LifNr", settings_.LiefNr.trimmed());
    SetLip("Bestell", OrderNumber(number, a.OrigArtikelNr));
    SetLip("Name", SupplierName());
    // Description and prices are read back from the material buffer, so that the row holds them as
    // the material's fields do, cut and rounded.
    SetLip("Bez", Text(mat_, "Bezeichn"));
    lip_->SetFieldValue("VK", Field(mat_, "Verkauf"));
    if (discount) SetLipAmount("Rab1", *discount);
    lip_->SetFieldValue("EK", Field(mat_, "Einkauf"));
    SetLip("H_WarGrp", mainGroup);
    SetLip("RabGrp", a.Rabattgruppe.trimmed());
    // Ties the assembled row to this article. MAT_Speichern inserts the row only for this number,
    // never one that a read left in the buffer.
    lipRowFor_ = number;
  }

  CalcPurchasePrice(/*withOverhead=*/true);
  // Nothing is written yet: the B and D records of the article may still add to it.
  flags.SatzOffen = true;
}

// Tries the insert first and lets the duplicate status tell that the material exists, so no read
// is needed for a new one. An empty buffer writes nothing, but flags and counter move on all the
// same.
void TDatanormMaterials::MAT_Speichern(DatanormZFlags& flags) {
  const QString number = BufferArticle();
  if (!number.isEmpty()) {
    Set("ErloesKto", settings_.firm.revenueAccount);
    Set("KalkFaktor", QStringLiteral("1"));
    const int16_t status = mat_.Insert();
    if (status == st::kSuccess) {
      // A new material is to get its price row, whatever the search in MAT_Neuanlage found.
      lipVorhanden_ = false;
    } else if (status == st::kDuplicateKey) {
      UpdateExisting(number);
    } else {
      host_.EngineRefused(kMat, number, status);
    }
    // The row assembled with this article, once; none for a material that could not be written.
    if (lip_ && !lipVorhanden_ && lipRowFor_ == number &&
        (status == st::kSuccess || status == st::kDuplicateKey)) {
      const int16_t lipStatus = lip_->Insert();
      if (lipStatus != st::kSuccess) host_.EngineRefused(kLip, number, lipStatus);
    }
  }
  // Also reached after a refusal: the record has been told by then, is given up and not tried
  // again. The counter thus counts attempts and not successes.
  lipRowFor_.clear();
  ++zaehler_;
  flags.SatzOffen = false;
  flags.NeuAusAenderung = false;
  flags.SatzGelesen = false;
  if (settings_.CBMatAnz) host_.ClearTakeOverList();
}

// The material exists: its stored record, with the fields the take-over set.
void TDatanormMaterials::UpdateExisting(const QString& articleNo) {
  // Without a cleared image the buffer came from the store: every field is the take-over's.
  const std::vector<std::string>& cleared = cleared_;
  // A field is taken over when it was assigned or when its bytes differ from the empty image. A
  // factor that only the price rule set to 1 is left out, so that the stored factor survives.
  const size_t count = size_t(std::max(mat_.FieldCount(), 0));
  std::vector<bool> assigned(count), defaulted(count);
  for (const int i : assigned_)
    if (i >= 0 && size_t(i) < count) assigned[size_t(i)] = true;
  // A default factor counts as such only while it is still 1; any other value is a real one and is
  // taken.
  for (const std::string& factor : defaulted_)
    if (controll::NumberOf(mat_, factor) == 1) defaulted[size_t(mat_.FieldIndex(factor))] = true;
  // Each taken field: its offset in the buffer and its bytes.
  std::vector<std::pair<size_t, std::string>> taken;
  // Offsets and not pointers are kept, and the bytes are copied, because the read below overwrites
  // the same buffer.
  const auto* base = reinterpret_cast<const char*>(mat_.RecordBuffer());
  for (size_t i = 0; i < count; ++i) {
    if (defaulted[i] && !assigned[i]) continue;
    const std::string_view data = mat_.FieldData(int(i));
    if (assigned[i] || i >= cleared.size() || data != cleared[i])
      taken.emplace_back(size_t(data.data() - base), std::string(data));
  }

  // This also empties `assigned_` and `defaulted_`, so whatever is needed from them must be in
  // `taken` by now.
  const int16_t read = ReadMaterial(articleNo);
  if (read != st::kSuccess) {
    // Refused as a duplicate and yet not found: named, nothing written.
    if (read == st::kKeyNotFound) host_.EngineRefused(kMat, articleNo, read);
    return;
  }
  // Same view and same layout, so each offset and length fits the stored record as well. Fields
  // that were not taken keep their stored values.
  for (const auto& [offset, data] : taken)
    std::memcpy(mat_.RecordBuffer() + offset, data.data(), data.size());
  // The calculated price of the record as it is now, with its own factors.
  CalcPurchasePrice(/*withOverhead=*/true);
  // Writes to the record ReadMaterial has just found, on which the view still stands.
  const int16_t status = mat_.Update();
  if (status != st::kSuccess) host_.EngineRefused(kMat, articleNo, status);
}

// Changes sales price, purchase price and discount in a material or in a price row by the same
// rules. The material goes through SetAmount, which keeps its notes of assigned fields; the row
// needs none. The price unit comes from the material buffer in both cases and must be set there
// first.
void TDatanormMaterials::ChangePrices(TVAccess& view, const char* vkField, const char* ekField,
                                      const char* rabField, const DatanormARecord& a) {
  const bool isMaterial = &view == &mat_;
  auto amount = [&](const char* field, double value) {
    if (isMaterial) {
      SetAmount(field, value);
    } else {
      view.SetFieldValue(field, controll::FixedText(value, 2));
    }
  };
  double vk = Field(view, vkField);
  double ek = Field(view, ekField);
  // An empty price changes nothing, whereas a price of "0" is a real change.
  if (a.Preis.trimmed().isEmpty()) return;
  if (Is(a.PreisKz, "1")) {
    vk = Round2(Num(a.Preis) * 0.01);
    if (settings_.CBPreisRueck) vk = controll_.PricePerPriceUnit(mat_, vk);
    amount(vkField, vk);
    if (settings_.CBRab) {
      const std::optional<DatanormDiscountGroup> group =
          host_.FindDiscountGroup(a.Rabattgruppe.trimmed());
      // The new sales price is already in the buffer; without a group, purchase price and discount
      // stay as stored.
      if (!group) return;
      ek = Discounted(vk, *group);
      amount(ekField, ek);
      amount(rabField, RabattBerechnen(vk, ek));
    } else {
      const double r = Field(view, rabField);
      // A stored discount is kept and applied to the new price: 200 with 10 percent gives 180.
      // Without one the purchase price is kept and the discount follows from the two prices.
      if (r != 0) {
        ek = vk == 0 ? 0 : vk - Round2(vk * 0.01 * r);
        amount(ekField, ek);
      } else {
        amount(rabField, RabattBerechnen(vk, ek));
      }
    }
  } else if (Is(a.PreisKz, "2")) {
    ek = Round2(Num(a.Preis) * 0.01);
    if (settings_.CBPreisRueck) ek = controll_.PricePerPriceUnit(mat_, ek);
    amount(ekField, ek);
    // Without a sales price there is nothing to take a percentage of, so the discount becomes 0.
    amount(rabField, vk != 0 ? RabattBerechnen(vk, ek) : 0);
  }
}

// Changes a stored material and the supplier's price row. The supplier's own material takes the
// fields the record fills. Otherwise the record is taken like a new article when `CB_AA` is on;
// when it is off, only the price row is changed.
void TDatanormMaterials::MAT_Aendern(const DatanormARecord& a, DatanormZFlags& flags) {
  const QString number = a.ArtikelNr.trimmed();
  skipped_.clear();
  // The same article may still be waiting from an earlier record. It is written first, so that the
  // change meets it in the store and the read below does not lose it.
  if (flags.SatzOffen && HoldsArticle(number)) MAT_Speichern(flags);
  WritePendingOther(number, flags);

  if (lip_) lip_->Clear();
  const bool found = ReadMaterial(number) == st::kSuccess;
  const bool own = found && OwnMaterial();
  const bool rowFound = ReadSupplierRow(a);

  flags.NeuAusAenderung = false;
  if (own) {
    // Removed even when the record names no new long text; the reference below or D records that
    // follow can build it anew.
    DeleteLongText(number);
  } else if (settings_.CB_AA) {
    MAT_Neuanlage(a, flags);
    // The product group filter may have left the article out; only one really assembled counts as
    // new from a change.
    if (flags.SatzOffen && HoldsArticle(number)) flags.NeuAusAenderung = true;
    flags.SatzGelesen = false;
    return;
  }

  const QString mainGroup = a.Hauptwarengruppe.trimmed();
  const QString discountGroup = a.Rabattgruppe.trimmed();
  if (own) {
    // Empty fields of a change record mean no change and leave the stored values alone.
    if (!a.Kurztext1.trimmed().isEmpty()) Set("Bezeichn", a.Kurztext1.trimmed());
    if (!a.Kurztext2.trimmed().isEmpty()) Set("Bez2", a.Kurztext2.trimmed());
    if (Given(mainGroup, "000")) {
      Set("Warengr", mainGroup);
      Set("Gruppe", mainGroup + u'/' + (lip_ && rowFound ? Text(*lip_, "RabGrp") : QString()));
    }
    if (Given(discountGroup, "0000")) {
      Set("Rabattgr", discountGroup);
      // A `Gruppe` with a slash keeps both parts, for example "012/0815"; one without a slash
      // becomes the discount group alone. When the record has a main group, the step above has
      // just written the slash.
      if (Text(mat_, "Gruppe").contains(u'/')) {
        // The main group the material carries now: the record's, else the row's, else its own.
        QString main = Given(mainGroup, "000") ? mainGroup : QString();
        if (main.isEmpty() && lip_ && rowFound) main = Text(*lip_, "H_WarGrp");
        if (main.isEmpty()) main = Text(mat_, "Warengr");
        Set("Gruppe", TControllKeys::LeftJustify(main, 3) + u'/' + discountGroup);
      } else {
        Set("Gruppe", discountGroup);
      }
    }
    if (!a.Mengeneinheit.trimmed().isEmpty()) Set("Einheit", a.Mengeneinheit.trimmed());
    if (!a.LangtextNr.trimmed().isEmpty() && settings_.CBLT)
      WriteLongTextReference(number, a.LangtextNr);
    // Has to precede ChangePrices, which converts with the unit in this buffer.
    Set("Preiseinheit", QString::fromLatin1(PriceUnitOf(a.PreisEinheit)));
    ChangePrices(mat_, "Verkauf", "Einkauf", "Rabatt1", a);
  }

  if (lip_ && rowFound) {
    // The row's prices per the record's unit, also when the material is not the supplier's.
    if (!own) {
      // Only a working value for the conversion: a material that is not the supplier's is not
      // written below.
      mat_.SetFieldValue("Preiseinheit", std::string(PriceUnitOf(a.PreisEinheit)));
      calcFresh_ = false;
    }
    SetLip("Name", SupplierName());
    if (!a.Kurztext1.trimmed().isEmpty()) SetLip("Bez", a.Kurztext1.trimmed());
    if (Given(mainGroup, "000")) SetLip("H_WarGrp", mainGroup);
    if (Given(discountGroup, "0000")) SetLip("RabGrp", discountGroup);
    ChangePrices(*lip_, "VK", "EK", "Rab1", a);
    const int16_t status = lip_->Update();
    if (status != st::kSuccess) host_.EngineRefused(kLip, number, status);
  }
  if (own) {
    // Calculated last, when prices, discount and unit have their new values. `Neudatum` takes the
    // opening date here, while a new article gets `today`.
    CalcPurchasePrice(/*withOverhead=*/true);
    Set("Neudatum", settings_.openedOn);
    const int16_t status = mat_.Update();
    if (status != st::kSuccess) host_.EngineRefused(kMat, number, status);
  }
  flags.SatzOffen = false;
  flags.SatzGelesen = false;
}

// Deletes the supplier's price row and, if the material is the supplier's own, the material with
// its long text. It reads over the buffer without writing what waits there, so the caller must
// have had a waiting material written.
void TDatanormMaterials::MAT_Loeschen(const DatanormARecord& a, DatanormZFlags& flags) {
  const QString number = a.ArtikelNr.trimmed();
  skipped_.clear();
  if (lip_) lip_->Clear();
  const bool found = ReadMaterial(number) == st::kSuccess;
  if (lip_ && found) {
    lip_->Clear();
    lip_->SetFieldValue("LifNr", settings_.LiefNr.trimmed().toStdString());
    lip_->SetFieldValue("Bestell", OrderNumber(number, a.OrigArtikelNr).toStdString());
    lip_->SetFieldValue("P_Konto", number.toStdString());
    const int16_t status = GetEqualOn(*lip_, kSupplierOrderKey);
    if (status == st::kSuccess) {
      const int16_t deleted = lip_->Delete();
      if (deleted != st::kSuccess) host_.EngineRefused(kLip, number, deleted);
    } else if (status != st::kKeyNotFound) {
      host_.EngineRefused(kLip, number, status);
    }
  }
  // The ownership test comes only now, right before the delete: the supplier's row goes even when
  // the material belongs to another supplier and stays.
  if (found && ReadMaterial(number) == st::kSuccess && OwnMaterial()) {
    DeleteLongText(number);
    const int16_t status = mat_.Delete();
    if (status != st::kSuccess) host_.EngineRefused(kMat, number, status);
  }
  flags.SatzGelesen = false;
  flags.SatzOffen = false;
}

void TDatanormMaterials::MAT_NurLangtext(const DatanormARecord& a, DatanormZFlags& flags) {
  flags.SatzGelesen = false;
  skipped_.clear();
  if (ProductGroupSkips(a)) return;
  const QString number = a.ArtikelNr.trimmed();
  WritePendingOther(number, flags);
  // After the filter, so that a skipped article keeps its text.
  DeleteLongText(number);
  // Only a stored material can get a reference; the old text is gone by now either way.
  if (ReadMaterial(number) != st::kSuccess) return;
  if (!a.LangtextNr.trimmed().isEmpty()) WriteLongTextReference(number, a.LangtextNr);
}

// ---------------------------------------------------------------- B records

void TDatanormMaterials::MAT_Suchbegriff(const DatanormBRecord& b) {
  if (settings_.CBMatchcode) {
    // An empty field leaves the word already in `Key`, so a material is not left without one.
    if (settings_.searchWord == SearchWord::Matchcode && !b.Matchcode.trimmed().isEmpty())
      Set("Key", b.Matchcode.trimmed());
    else if (settings_.searchWord == SearchWord::AlternativeNumber &&
             !b.AltArtikelNr.trimmed().isEmpty())
      Set("Key", b.AltArtikelNr.trimmed());
  }
  // For an article being assembled this joins the price row that MAT_Speichern inserts.
  if (!b.Warengruppe.trimmed().isEmpty()) SetLip("U_WarGrp", b.Warengruppe.trimmed());
}

void TDatanormMaterials::MAT_BSatzNeu(const DatanormBRecord& b, DatanormZFlags& flags) {
  flags.SatzGelesen = false;
  if (settings_.CB_nurLT) return;  // only long texts are taken
  if (SkippedRecord(b.ArtikelNr, flags)) return;
  // Only the article it belongs to: never the one written before it.
  if (!HoldsArticle(b.ArtikelNr)) return;
  // Search word and EAN take no part in the purchase price: without metal data a price computed
  // from the buffer as it is stays right.
  const bool priceStays = calcFresh_ && b.MetallKz.trimmed().isEmpty();
  // The weight comes in hundredths: "1250" gives 12.50. A unit code other than "1" or "2" gives a
  // unit of 0.
  if (!b.MetallKz.trimmed().isEmpty()) {
    SetNumber("Werks_Basis2", Num(b.MetallBasis));
    SetAmount("Werks_Gewicht2", Round2(Num(b.MetallGewicht) * 0.01));
    const QString code = b.MetallKz.trimmed();
    SetNumber("Werks_Preiseinh2", code == u"1" ? 100 : code == u"2" ? 1000 : 0);
    Set("Werks_Art2", QStringLiteral("0"));
  }
  MAT_Suchbegriff(b);
  Set("EAN", b.EAN.trimmed());
  if (!priceStays) CalcPurchasePrice(/*withOverhead=*/true);
  // The counter moves only when a material is written, so this shows values at 0, 50, 100 and so
  // on and not for every record.
  if (settings_.CBMatAnz && zaehler_ % 50 == 0) {
    const double basis = Field(mat_, "Werks_Basis2");
    const double weight = Field(mat_, "Werks_Gewicht2");
    const double unit = Field(mat_, "Werks_Preiseinh2");
    if (basis != 0 || weight != 0 || unit != 0) host_.ShowCopperValues(basis, weight, unit);
  }
  flags.SatzOffen = true;
}

// Unlike MAT_BSatzNeu it lets an empty EAN and an unknown unit code leave the values as they are,
// since the material may be a stored one. The price comes last because the metal data enters it.
void TDatanormMaterials::ApplyBChange(const DatanormBRecord& b) {
  if (!b.EAN.trimmed().isEmpty()) Set("EAN", b.EAN.trimmed());
  const QString code = b.MetallKz.trimmed();
  if (code == u"0" || code == u"1" || code == u"2")
    SetNumber("Werks_Preiseinh2", code == u"1" ? 100 : code == u"2" ? 1000 : 0);
  MAT_Suchbegriff(b);
  CalcPurchasePrice(/*withOverhead=*/true);
}

void TDatanormMaterials::MAT_BSatzAendern(const DatanormBRecord& b, DatanormZFlags& flags) {
  flags.SatzGelesen = false;
  if (settings_.CB_nurLT) return;
  if (SkippedRecord(b.ArtikelNr, flags)) return;
  const QString number = b.ArtikelNr.trimmed();
  // Still assembled: the buffer takes the data and stays to be written.
  const bool assembled = flags.SatzOffen && HoldsArticle(number);
  if (!assembled) {
    WritePendingOther(number, flags);
    // A stored material is changed only when it belongs to the supplier; an assembled one is the
    // supplier's already.
    if (ReadMaterial(number) != st::kSuccess || !OwnMaterial()) return;
  }
  // Without a metal weight the whole record is passed over, EAN and search word included.
  if (b.MetallGewicht.trimmed().isEmpty()) return;
  SetNumber("Werks_Basis2", Num(b.MetallBasis));
  SetAmount("Werks_Gewicht2", Round2(Num(b.MetallGewicht) * 0.01));
  ApplyBChange(b);
  // An assembled material is left for MAT_Speichern; an update here would need a stored record
  // under it.
  if (assembled) return;
  const int16_t status = mat_.Update();
  if (status != st::kSuccess) host_.EngineRefused(kMat, number, status);
  flags.SatzOffen = false;
}

// ---------------------------------------------------------------- C and D records

void TDatanormMaterials::MAT_CSatz(const DatanormCRecord& c, DatanormZFlags& flags) {
  // The time is written to the stored material, so whatever waits must reach the store first, this
  // very article included.
  if (flags.SatzOffen) MAT_Speichern(flags);
  flags.SatzGelesen = false;
  flags.SatzOffen = false;
  if (SkippedRecord(c.ArtikelNr, flags)) return;
  if (!c.Leistungskennung.trimmed().startsWith(QLatin1String("ARBEIT-1"))) return;
  const QString number = c.ArtikelNr.trimmed();
  if (ReadMaterial(number) != st::kSuccess) return;
  double t = 0;
  if (Is(c.Zeiteinheit, "2")) t = Num(c.Zeit);
  if (Is(c.Zeiteinheit, "1")) t = Num(c.Zeit) * 0.01 * 60;
  // No time or an unknown unit: the stored time is kept.
  if (t == 0) return;
  // "150" gives 15 minutes with unit "2" and 9 with unit "1" (150 * 0.01 * 60 * 0.1). At an hourly
  // wage of 40 the 15 minutes put 10 into `Preiszeit`.
  t *= 0.1;  // minutes
  SetNumber("Zeit", t);
  SetNumber("Preiszeit", t * settings_.firm.hourlyWage / 60);
  const int16_t status = mat_.Update();
  if (status != st::kSuccess) host_.EngineRefused(kMat, number, status);
}

// Adds a block of D records to the long text of the article in the buffer, reading its stored
// material when another one is there. With `mode` on, a text that already holds a line of this
// record is left as it is.
void TDatanormMaterials::MAT_DSatz(const DatanormDRecord& d, bool mode,
                                   const NextDatanormLine& next, DatanormZFlags& flags) {
  flags.SatzGelesen = false;
  if (SkippedRecord(d.ArtikelNr, flags)) return;
  const QString number = d.ArtikelNr.trimmed();
  if (!HoldsArticle(number)) {
    // No A record assembled this article: its stored material.
    WritePendingOther(number, flags);
    if (ReadMaterial(number) != st::kSuccess) {
      flags.SatzOffen = false;
      return;
    }
  }
  const QString key = BufferArticle();
  // Loaded with `mode` off as well; only the test for an earlier take-over depends on it.
  const bool exists = texts_.LoadText(u'M', TextTarget::Ltx, key);
  if (mode && exists) {
    const QString supplier = texts_.SupplierAccount();
    const QString textNr = d.TextNr1.trimmed();
    QStringList own;
    // With account "70001" and text number "12" the lines looked for are "#E/7000112" and
    // "#7000112", besides the record's own two lines. One match is enough.
    if (!textNr.isEmpty())
      own << QStringLiteral("#E/") + supplier + textNr << u'#' + supplier + textNr;
    if (!d.Zeile1.isEmpty()) own << d.Zeile1;
    if (!d.Zeile2.isEmpty()) own << d.Zeile2;
    for (const QString& line : own) {
      if (texts_.LtxLines().contains(line)) {
        // Taken over before.
        flags.SatzOffen = !settings_.CB_nurLT;
        // No further line was pulled here, so `SatzGelesen` stays false.
        return;
      }
    }
  }
  const char kind = TakeDLines(texts_, d, next, flags);
  const TextStoreResult r = texts_.WriteText(u'M', TextTarget::Ltx, key);
  if (!r.Ok()) host_.Notice(r.Notice(TextTarget::Ltx, key));
  // When only long texts are taken, the material itself has nothing to be written.
  flags.SatzOffen = !settings_.CB_nurLT;
  if (kind == 'C') flags.NeuAusAenderung = true;
}

void TDatanormMaterials::MAT_DSatzAendern(const DatanormDRecord& d, const NextDatanormLine& next,
                                          DatanormZFlags& flags) {
  flags.SatzGelesen = false;
  if (SkippedRecord(d.ArtikelNr, flags)) return;
  const QString number = d.ArtikelNr.trimmed();
  if (flags.SatzOffen && HoldsArticle(number)) {
    // Still assembled: the lines join it, and it stays to be written.
    MAT_DSatz(d, true, next, flags);
    // Set again because MAT_DSatz clears it when only long texts are taken, and the assembled
    // material would then be lost.
    flags.SatzOffen = true;
    return;
  }
  WritePendingOther(number, flags);
  // Reads the material here, so that MAT_DSatz finds it in the buffer and does not read it a
  // second time.
  if (ReadMaterial(number) != st::kSuccess) {
    flags.SatzOffen = false;
    return;
  }
  MAT_DSatz(d, true, next, flags);
  // Only the text has changed. MAT_DSatz may have marked the material as waiting, which would
  // cause a needless write.
  flags.SatzOffen = false;
}

// ---------------------------------------------------------------- display and notices

DatanormMaterialDisplay TDatanormMaterials::MAT_Anzeigen() const {
  // Shows the buffer as it is, which may be a material not yet written. All amounts get two
  // decimals, the price unit too, so 100 appears as "100.00".
  auto amount = [&](const char* field) {
    return QString::fromStdString(controll::FixedText(Field(mat_, field), 2));
  };
  DatanormMaterialDisplay d;
  d.M_Konto = BufferArticle();
  d.Key = Text(mat_, "Key");
  d.Bezeichn = Text(mat_, "Bezeichn");
  d.Bez2 = Text(mat_, "Bez2");
  d.Einheit = Text(mat_, "Einheit");
  d.PreisEinheit = amount("Preiseinheit");
  d.Verkauf = amount("Verkauf");
  d.Rabatt1 = amount("Rabatt1");
  d.Rabatt2 = amount("Rabatt2");
  d.Einkauf = amount("Einkauf");
  return d;
}

void TDatanormMaterials::NotTaken(char kind, const QString& verarbKz, const QString& articleNo,
                                  DatanormZFlags& flags) {
  flags.SatzGelesen = false;
  // The three values go in with one call, so that a "%1" inside an article number is not replaced
  // in turn.
  host_.Notice(QStringLiteral("Satz %1 \"%2\" für Artikel %3 nicht übernommen.")
                   .arg(QChar::fromLatin1(kind), verarbKz.trimmed(), articleNo.trimmed()));
}

}  // namespace dnorm
