// Pictures of the exchange's windows to look at: the mapping editor and its assignment dialog,
// the duplicate, category and item choice dialogs and the wizard's frame. Argument: the folder
// for the pictures.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTreeWidget>

#include "MessageService.h"
#include "Shots.h"
#include "outlook/core/uOutlook.h"
#include "outlook/forms/FolderContent.h"
#include "outlook/forms/Kategorien.h"
#include "outlook/forms/KontaktExistiert.h"
#include "outlook/forms/OutlookDialogs.h"
#include "outlook/forms/Translate.h"

using namespace outlook;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString folder = ShotFolder(argc, argv);
  bool ok = true;
  RecordingMessageService messages;
  TQtOutlookDialogs dialogs;
  TOutlookClass outlook(messages);

  TMappingContext context;
  context.Tables = MappingTables('6');
  context.FieldsOf = [](const QString& code) {
    return OfferedFields(code, QCoreApplication::applicationDirPath() + "/schema");
  };
  outlook.GetFieldLabels(context.Labels);
  TMappingList list;
  list.Comment = "Kunden für das Adressbuch";
  list.Direction = mdImport;
  list.Items = {{"DEB", "Bezeichn", "AngezeigterName"},
                {"DEB", "Strasse", "Straßegeschäftlich:1"},
                {"DEB", "Ort", "Postleitzahlgeschäftlich+Ortgeschäftlich"},
                {"DEB", "Telefon", "Telefongeschäftlich"},
                {"DEB", "EMail", "EMailAdresse"},
                {"DEB", "Gibtsnicht", "Hobby"},
                {"KRE", "Telefax", "Faxgeschäftlich"}};
  TTranslate editor(nullptr, messages, dialogs, context, list, "/daten/Data/import6x.xml");
  editor.ListView1->topLevelItem(2)->setSelected(true);
  ok &= SaveShot(editor, folder + "mapping_editor.png");

  // The printed list, as a PDF beside the pictures.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(folder + "mapping_print.pdf");
  printer.setPageSize(QPageSize(QPageSize::A4));
  editor.PrintTo(printer);

  std::unique_ptr<TFeldZuweisung> assign(editor.MakeAssignmentDialog());
  assign->lbxFMTable->setCurrentRow(0);
  assign->lbxOLZuordnung->addItems({"Straßegeschäftlich:2", "Ortgeschäftlich"});
  assign->lbxOutlookFeld->setCurrentRow(3);
  ok &= SaveShot(*assign, folder + "assignment_dialog.png");

  TKontaktExistiert duplicate(nullptr, messages);
  duplicate.labMsg->setText(
      "Der folgende Kontakt existiert bereits im Zielordner. Wie soll verfahren werden?");
  duplicate.labKontaktName->setText("Bau & Holz GmbH, Ulm");
  for (QPushButton* b : {duplicate.Button1, duplicate.Button2, duplicate.Button4}) b->show();
  duplicate.labButtonInfo->setText("Der vorhandene Kontakt wird gelöscht und neu angelegt.");
  ok &= SaveShot(duplicate, folder + "duplicate_dialog.png");

  TKategorien categories(nullptr, dialogs);
  categories.SetCategories({"Kunde", "Lieferant", "Privat", "Dach", "Heizung"}, {"Kunde", "Dach"});
  ok &= SaveShot(categories, folder + "category_dialog.png");

  TFolderContent content(nullptr, &outlook);
  content.labFolder->setText("Kontakte\\Kunden");
  content.SetAvailable({"Anna Alt", "Bernd Bau", "Clara Dach", "Dora Esch", "Emil Fink"},
                       {"a", "b", "c", "d", "e"});
  content.ListBox1->item(1)->setSelected(true);
  content.ListBox1->item(3)->setSelected(true);
  content.butSelRight->click();
  ok &= SaveShot(content, folder + "item_choice_dialog.png");
  return ok ? 0 : 1;
}
