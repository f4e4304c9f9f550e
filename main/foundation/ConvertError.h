// The conversion error of the main program: a text that is not a whole number, or parts that make
// no valid date. Setters that raise it leave their object unchanged.
#pragma once

#include <stdexcept>

class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
