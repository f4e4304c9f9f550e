#include "WKCurLable.h"

TWKCurLable::TWKCurLable(QWidget* parent) : TAttachedLabel(parent) {}
