/*
 * Keeps the window factories in a map by module number and calls OnChanged after the map is
 * updated, so the callback sees the new state.
 */
#include "foundation/modules/ModuleRegistry.h"

void TModuleRegistry::Register(int moduleNo, TModuleWindowFactory factory) {
  factories_.insert(moduleNo, std::move(factory));
  if (OnChanged) OnChanged();
}

void TModuleRegistry::Unregister(int moduleNo) {
  factories_.remove(moduleNo);
  if (OnChanged) OnChanged();
}

const TModuleWindowFactory* TModuleRegistry::Find(int moduleNo) const {
  auto it = factories_.constFind(moduleNo);
  if (it == factories_.constEnd() || !it->Create) return nullptr;
  return &*it;
}
