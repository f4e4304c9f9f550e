#include "report/forms/WKDBStaticText.h"

namespace print {

WKDBStaticText::WKDBStaticText(QWidget* parent) : QLabel(parent) {}

}  // namespace print
