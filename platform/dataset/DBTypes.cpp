#include "DBTypes.h"

void DatabaseError(std::string_view message, std::string_view componentName) {
  if (componentName.empty()) throw EDatabaseError(std::string(message));
  std::string text(componentName);
  text += ": ";
  text += message;
  throw EDatabaseError(text);
}

bool DBSameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Case folding keeps the length: ASCII letters, and the second byte of the UTF-8 Latin-1
  // capitals C3 80..C3 9E (without the multiplication sign C3 97).
  bool afterC3 = false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto fold = [afterC3](unsigned char c) -> unsigned char {
      if (afterC3) return c >= 0x80 && c <= 0x9E && c != 0x97 ? c + 0x20 : c;
      return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    };
    const unsigned char ca = static_cast<unsigned char>(a[i]);
    const unsigned char cb = static_cast<unsigned char>(b[i]);
    if (fold(ca) != fold(cb)) return false;
    afterC3 = ca == 0xC3 && cb == 0xC3;
  }
  return true;
}
