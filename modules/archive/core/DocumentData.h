// The data of one document management window: the library frame's data module on the firm's
// database with the views DOC, FKT, DEB, KRE and PER opened in this order.
#pragma once

#include <QString>
#include <memory>

#include "common/core/DMGlobal.h"
#include "common/core/LibraryValues.h"

class MessageService;

namespace archive {

class TDocumentData {
 public:
  TDocumentData(libframe::TLibraryValues& values, MessageService& messages,
                const QString& schemaDir);
  // Locates the database ("Standard" or empty: the standard data set, else its first 8
  // characters) and opens the views; the first failure stops the opening with "Fehler beim
  // Aufruf der Dokumentenverwaltung!" and the error. False then; the views opened stay.
  bool OpenDataSet(const QString& firm, const QString& name);
  void CloseViews();

  libframe::TDM_Global& DM() { return *dm_; }
  libframe::TLibraryValues& Values() { return values_; }
  const QString& SchemaDir() const { return schemaDir_; }

 private:
  libframe::TLibraryValues& values_;
  MessageService& messages_;
  QString schemaDir_;
  std::unique_ptr<libframe::TDM_Global> dm_;
};

}  // namespace archive
