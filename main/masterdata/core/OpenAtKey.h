// OpenAtKey: the key of the record at which a catalogue window is to open next, at most 20
// characters; for the address window the kind letter followed by the account ("D10001"). A caller
// sets it and then opens or activates the window, which shows that record and clears the key.
// Main thread only.
#pragma once

#include <QString>

inline constexpr int kOpenAtKeyLength = 20;

extern QString OpenAtKey;

// Sets OpenAtKey to key, cut to kOpenAtKeyLength characters.
void SetOpenAtKey(const QString& key);

// The pending key; OpenAtKey is empty afterwards.
QString TakeOpenAtKey();
