/*
 * Words the dataset error before throwing it, and leaves the name comparison to files::SameText so
 * both compare alike.
 */
#include "DBTypes.h"

#include "SameText.h"

void DatabaseError(std::string_view message, std::string_view componentName) {
  if (componentName.empty()) throw EDatabaseError(std::string(message));
  std::string text(componentName);
  text += ": ";
  text += message;
  throw EDatabaseError(text);
}

bool DBSameText(std::string_view a, std::string_view b) {
  return files::SameText(a, b);
}
