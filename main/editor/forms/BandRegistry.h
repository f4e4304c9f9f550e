#pragma once
// Band type of a layout record -> the factory of its band. Page building asks the registry; a type
// whose band is not built yet has no factory and gets no band.
//
// A band module registers itself with a TWKBandRegistration object at namespace scope. Objects of
// a static library are linked only when something refers to them, so a module that nothing else
// calls also offers a function that registers it, and the editor calls that.

#include <QString>
#include <functional>
#include <map>

class TVAccess;
class QWidget;

namespace print {
class TWKPageSizeController;
}

namespace editor {

class TWKCustomBand;
class TWKBandKeyHandler;
class TWKPositionContr;
struct TWKLayoutRecord;

// What a factory builds a band with: the shown page (owner and parent), the editor's page-size
// controller, position component and views, and the values of the open document. Views the
// editor does not have are nil.
struct TWKBandContext {
  QWidget* page = nullptr;
  print::TWKPageSizeController* pageSizes = nullptr;
  TWKPositionContr* positionContr = nullptr;
  TWKBandKeyHandler* keyHandler = nullptr;
  TVAccess* FKT_Erf = nullptr;
  TVAccess* POS_Erf = nullptr;
  TVAccess* POSTXT_Erf = nullptr;
  TVAccess* POSLOS_Erf = nullptr;
  TVAccess* POSTITEL = nullptr;
  TVAccess* ThreadPOS = nullptr;
  TVAccess* KRE_Erf = nullptr;
  TVAccess* DTX_MPos = nullptr;
  TVAccess* POSTXTRTF = nullptr;
  TVAccess* PTX_ERF = nullptr;
  QString DocKey;
  int DocKind = 0;
  int TeilRecNr = 0;
  // The short/long text switch: true shows long texts.
  bool LongText = false;
  // The project's first chain position ("Erstepos").
  int ErstePos = 0;
  // The firm's `EuroKurs`: the grand total's second currency; 0 shows none.
  double ConversionRate = 0;
};

// Creates the band of one layout record on context.page, bound and loaded; nil when it builds
// none. The page builder sets the band number and the standard events afterwards.
using TWKBandFactory =
    std::function<TWKCustomBand*(const TWKBandContext& context, const TWKLayoutRecord& record)>;

class TWKBandRegistry {
 public:
  // A later registration of a type replaces the earlier one.
  void Register(int bandType, TWKBandFactory factory);
  bool Has(int bandType) const;
  // The band of the record's type; nil when the type has no factory or the factory built none.
  TWKCustomBand* Build(const TWKBandContext& context, const TWKLayoutRecord& record) const;

 private:
  std::map<int, TWKBandFactory> factories_;
};

// The editor's registry, with the bands of this folder registered.
TWKBandRegistry& BandRegistry();

struct TWKBandRegistration {
  TWKBandRegistration(int bandType, TWKBandFactory factory);
};

}  // namespace editor
