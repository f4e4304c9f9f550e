#include <gtest/gtest.h>

#include "print/core/ComponentStream.h"
