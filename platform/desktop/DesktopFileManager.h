// The desktop's file manager: a folder shown in it, the properties of a path. The windows take the
// interface, so tests hand in a recorder.
#pragma once

#include <QString>

class TFileManager {
 public:
  virtual ~TFileManager() = default;
  virtual bool ShowFolder(const QString& folder) = 0;
  virtual bool ShowProperties(const QString& path) = 0;
};

// The file manager over the session bus (org.freedesktop.FileManager1).
class TDesktopFileManager : public TFileManager {
 public:
  bool ShowFolder(const QString& folder) override;
  bool ShowProperties(const QString& path) override;
};
