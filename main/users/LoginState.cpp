/*
 * Defines a login state at its defaults and a filled rights template.
 */
#include "LoginState.h"

#include "UserRights.h"

TLoginState LoginState;
QByteArray RightsTemplate = user_rights::Filled(user_rights::kTemplateNoRead);
