// The engine version as the splash window asks it: a version request (engine operation 26) with a
// client identifier of its own, answered by three 5-byte entries (major and minor version as
// signed 16-bit little-endian numbers, then the product letter), and a stop of that client
// afterwards, whatever the request answered.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

using TEngineVersionBuffer = std::array<uint8_t, 15>;

// Asks the engine and returns its status; on 0 the buffer holds the answer.
using TEngineVersionQuery = std::function<int16_t(TEngineVersionBuffer& answer)>;

// The query through the table layer's engine binding (BTRVID): version request, then stop, both
// with the client identifier "MT" 50.
int16_t QueryEngineVersion(TEngineVersionBuffer& answer);

// The text of an answer: with status 0 the best entry, taken in order from a best of 0.0 (an
// entry whose major and minor versions both reach the best's becomes the best) as major + "." +
// minor + " " + letter; empty when no entry qualifies. With another status "Fehler: " + status.
QString EngineVersionTextOf(int16_t status, const TEngineVersionBuffer& answer);

// The number before the first "." of text; 10 when there is no "." or no number before it.
uint8_t EngineMajorVersionOf(const QString& text);
