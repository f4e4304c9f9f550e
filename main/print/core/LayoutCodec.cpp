/*
 * Joins the layout form and the layout file in both directions, with a StreamObject tree as the
 * step between them. Reading turns the file into a tree and binds that to the form; writing builds
 * the tree from the form and then stores it. Both conversions between tree and form answer failure
 * with a message, so neither direction succeeds.
 */
#include "print/core/LayoutCodec.h"

#include "print/core/LayoutFile.h"

namespace print {

bool IsLayoutClass(std::string_view className) {
  return !PropertyTable(className).empty();
}

bool BindLayoutTree(const StreamObject&, TWKLayoutForm&, QString* error) {
  if (error) *error = QStringLiteral("Layouts lassen sich noch nicht lesen.");
  return false;
}

std::optional<StreamObject> LayoutTree(const TWKLayoutForm&, QString* error) {
  if (error) *error = QStringLiteral("Layouts lassen sich noch nicht schreiben.");
  return std::nullopt;
}

bool ReadLayoutFile(const QString& fileName, TWKLayoutForm& form, QString* error) {
  const std::optional<StreamObject> root = ReadLayoutTreeFile(fileName, error);
  return root && BindLayoutTree(*root, form, error);
}

// The tree is built before the file is touched, so a form that yields no tree leaves an existing
// file as it was.
bool WriteLayoutFile(const QString& fileName, const TWKLayoutForm& form, QString* error) {
  const std::optional<StreamObject> root = LayoutTree(form, error);
  return root && WriteLayoutTreeFile(fileName, *root, error);
}

}  // namespace print
