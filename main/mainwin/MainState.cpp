#include "MainState.h"

bool StartFailed = false;
QString EngineVersionText;
uint8_t EngineMajorVersion = 10;
std::array<bool, kReadOnlyFlagCount> ReadOnlyFlags{};
