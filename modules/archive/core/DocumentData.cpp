/*
 * Binds a data module to the shared library values and opens the register's tables through it. The
 * constructor only builds the module; OpenDataSet then writes firm and data set into the shared
 * values, locates the directory, reads settings and paths, and opens the views. CloseViews undoes
 * only the last of these steps.
 */
#include "archive/core/DocumentData.h"

#include <QDir>
#include <exception>

#include "BTRVTables.h"
#include "MessageService.h"

namespace archive {

TDocumentData::TDocumentData(libframe::TLibraryValues& values, MessageService& messages,
                             const QString& schemaDir)
    : values_(values), messages_(messages), schemaDir_(schemaDir) {
  libframe::TDataModule1 start(values_);
  dm_ = std::make_unique<libframe::TDM_Global>(values_, messages_, libframe::StandardLibrary(),
                                               schemaDir_);
}

bool TDocumentData::OpenDataSet(const QString& firm, const QString& name) {
  // Each failing step throws, so one handler shows the message and the steps after it are skipped.
  try {
    values_.FirmNo = firm.left(1);
    if (values_.RootDir.isEmpty()) values_.RootDir = QDir::currentPath() + u'/';
    const bool standard = name.isEmpty() || name == u"Standard";
    values_.DataSetName = standard ? QString() : name.left(8);
    if (!dm_->ReadDDFDir(values_.DataSetName))
      throw std::runtime_error("Das Datenverzeichnis wurde nicht gefunden.");
    dm_->ReadSettings();
    dm_->ReadPaths();
    for (const char* view : {"DOC", "FKT", "DEB", "KRE", "PER"})
      if (!dm_->OpenView(view))
        throw std::runtime_error(std::string("Die Datei ") + view + " kann nicht geöffnet werden.");
    return true;
  } catch (const std::exception& e) {
    messages_.Show(MessageKind::Error, QStringLiteral("Fehler"),
                   QStringLiteral("Fehler beim Aufruf der Dokumentenverwaltung!\n") +
                       QString::fromUtf8(e.what()));
    return false;
  }
}

void TDocumentData::CloseViews() {
  // Views that are missing or already closed are passed over, so this also works after an opening
  // that stopped halfway.
  for (const char* view : {"DOC", "FKT", "DEB", "KRE", "PER"})
    if (TBTRVTable* t = dm_->View(view); t != nullptr && t->Active()) t->Close();
}

}  // namespace archive
