#include "DLLLoadError.h"

EDLLLoadError::EDLLLoadError(const QString& fileName)
    : std::runtime_error((fileName + QStringLiteral(" kann nicht geladen werden!")).toStdString()),
      fileName_(fileName) {}
