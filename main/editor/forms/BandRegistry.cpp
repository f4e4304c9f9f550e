/*
 * Keeps a map from band type to factory, which registrations fill and Build searches with the
 * record's type.
 */
#include "editor/forms/BandRegistry.h"

#include "editor/core/WKStreamController.h"

namespace editor {

void TWKBandRegistry::Register(int bandType, TWKBandFactory factory) {
  factories_[bandType] = std::move(factory);
}

bool TWKBandRegistry::Has(int bandType) const {
  return factories_.count(bandType) != 0;
}

TWKCustomBand* TWKBandRegistry::Build(const TWKBandContext& context,
                                      const TWKLayoutRecord& record) const {
  const auto found = factories_.find(record.bandType);
  // An empty factory still counts for Has, but calling it would throw, so it is treated here like
  // an unknown type.
  if (found == factories_.end() || !found->second) return nullptr;
  return found->second(context, record);
}

TWKBandRegistry& BandRegistry() {
  // Created on first call, so registrations during static initialisation find it ready in whatever
  // order modules start.
  static TWKBandRegistry registry;
  return registry;
}

TWKBandRegistration::TWKBandRegistration(int bandType, TWKBandFactory factory) {
  BandRegistry().Register(bandType, std::move(factory));
}

}  // namespace editor
