// The focus moves of the bound controls: Enter moves to the next control, Up and Down to the
// previous and next one, as the request WM_NEXTDLGCTL to the containing form (MoveToNextControl).
// A control either sends the request at once, inside its key handling, or posts it, so that the
// move follows once the key event is done; a posted move of a control destroyed meanwhile is
// dropped.
#pragma once

class QKeyEvent;
class QWidget;

void SendNextControl(QWidget* from, bool previous = false);
void PostNextControl(QWidget* from, bool previous = false);

// Enter or the keypad's Enter.
bool IsEnterKey(const QKeyEvent* event);
