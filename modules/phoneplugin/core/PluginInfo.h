// The maker's data the description record carries, set when the plug-in is built.
#pragma once

namespace phoneplugin {

inline constexpr const char* kProdukt = "Werkora";
inline constexpr const char* kHersteller = "Werkora Software";
inline constexpr const char* kAutor = "Werkora Entwicklung, entwicklung@werkora.de";
inline constexpr const char* kVersion = "1.0";
inline constexpr const char* kDateiname = "rufimp32.dll";

}  // namespace phoneplugin
