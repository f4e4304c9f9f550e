// Screenshot parts of the projects' windows: each shots_*.cpp registers its own, and the shot
// program runs them all after its own, each with the output folder.
#pragma once

#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace shots {

using ShotPart = std::function<int(const QString& out)>;  // 0 on success

inline std::vector<std::pair<const char*, ShotPart>>& Parts() {
  static std::vector<std::pair<const char*, ShotPart>> parts;
  return parts;
}

struct RegisterShots {
  RegisterShots(const char* name, ShotPart part) { Parts().emplace_back(name, std::move(part)); }
};

}  // namespace shots
