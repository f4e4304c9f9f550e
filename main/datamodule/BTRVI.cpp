/*
 * Defines two process-wide texts, both empty until something assigns them.
 */
#include "BTRVI.h"

QString PosControllerErrorText;
QString CalcFactorText;
