/*
 * Only the kind handed to the base class is set here.
 */
#include "WKCurLable.h"

TWKCurLable::TWKCurLable(QWidget* parent) : TAttachedLabel(TAttachedLabelKind::CurLable, parent) {}
