// The glyphs of the editor controls' speed buttons, by the names their bitmap resources had
// ("LDBN_UNDO", "DBN_BOLD", ...) and of the notes editor's tool panel ("NZ_OPEN", ...): painted at
// 16 x 16 pixels, with the disabled image the style derives. An unknown name gives an empty icon.
#pragma once

#include <QIcon>
#include <QString>

QIcon ToolGlyph(const QString& resourceName);
