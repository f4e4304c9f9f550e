#include "print/core/ComponentStream.h"

namespace print {}  // namespace print
