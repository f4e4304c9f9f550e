// An interface library that lacks most entry points, OFCK_Status among them: the component
// must answer their calls without calling through an empty entry.
#include "receivables/core/OFCKEntryPoints.h"

extern "C" int32_t OFCK_HoleMandantenInfo(int32_t client, char* info170, int32_t) {
  return client == 1 ? 1 : -5;
}
