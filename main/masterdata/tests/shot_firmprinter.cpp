// Draws the printer page of the firm window over sample printers and a sample table (one row
// entered, one row whose printer is not installed in red) and the chooser "Drucker-
// Formularzuordnung" with two kinds selected, and saves them as firmprinter.png and
// firmprinter-anlage.png into the folder given as the first argument (for looking at them).
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>

#include "MessageService.h"
#include "Shots.h"
#include "masterdata/core/FormPrinterTable.h"
#include "masterdata/forms/FIRDrFoAnlage.h"
#include "masterdata/forms/FirmPrinterPage.h"
#include "masterdata/tests/ShotDataDir.h"
#include "report/core/PrinterCapabilities.h"

namespace {

using masterdata::TPrinterCapabilitySet;

// Answers printer questions from a fixed list, so the pictures don't depend on what the machine
// has installed.
class SamplePrinters : public masterdata::TPrinterCapabilities {
 public:
  SamplePrinters() {
    printers_.push_back(
        {QStringLiteral("Laser Büro"),
         {{9, 11, 1, 5}, 9, {{1, "Fach 1"}, {2, "Fach 2"}, {3, "Manuelle Zufuhr"}}}});
    printers_.push_back({QStringLiteral("Tintenstrahl Lager"),
                         {{1, 9, 11}, 9, {{1, "Oberer Schacht"}, {2, "Unterer Schacht"}}}});
    printers_.push_back(
        {QStringLiteral("Etiketten Versand"), {{9}, 9, {{1, "Rolle"}, {2, "Einzelblatt"}}}});
  }
  QStringList Printers() const override {
    QStringList names;
    for (const auto& p : printers_) names << p.name;
    return names;
  }
  // front() needs a filled list; the constructor adds three printers and nothing removes them, so
  // this is "Laser Büro".
  QString DefaultPrinter() const override { return printers_.front().name; }
  // Compares the exact name. An unknown printer such as "Farblaser Chef" gets an empty set, not an
  // error.
  TPrinterCapabilitySet Capabilities(const QString& printer) const override {
    for (const auto& p : printers_)
      if (p.name == printer) return p.set;
    return {};
  }

 private:
  struct Printer {
    QString name;
    TPrinterCapabilitySet set;
  };
  std::vector<Printer> printers_;
};

}  // namespace

int main(int argc, char** argv) {
  ShotProgram program(argc, argv);
  const QString& out = program.out;
  auto recorder = std::make_unique<RecordingMessageService>();
  // Ownership moves to the message service in the next line, so this plain pointer is the way back
  // to the recorded messages. It may be used only until the service is replaced at the end.
  const RecordingMessageService* messages = recorder.get();
  SetMessageService(std::move(recorder));

  const QString settings = program.data.root + QStringLiteral("settings/");
  QDir().mkpath(settings);
  auto printers = std::make_shared<SamplePrinters>();
  // The same owner goes to the table below and to the page, so that the page looks for its entries
  // where the table saved them.
  masterdata::TFormPrinterOwner owner{
      settings, {}, QStringLiteral("1"), QStringLiteral("Meier"), QStringLiteral("WERKSTATT1"),
      true};
  {
    // The table takes the current message service, so the recorder has to be installed before this
    // point. The block ends before the page is made, leaving the saved file as the link between
    // them.
    masterdata::TGetFormularPrinter table(
        owner, [printers] { return printers->Printers(); }, CurrentMessageService());
    table.AddEntry(QStringLiteral("Angebot"), QStringLiteral("Laser Büro"), -1, 9, 1, 1, 1);
    table.AddEntry(QStringLiteral("Rechnung"), QStringLiteral("Laser Büro"), -1, 9, 2, 1, 2);
    // This printer is not in SamplePrinters, which causes the one problem that the message check
    // at the end accepts.
    table.AddEntry(QStringLiteral("Mahnung"), QStringLiteral("Farblaser Chef"), -1, 9, 1, 1, 1);
    table.AddEntry(QStringLiteral("Lieferschein"), QStringLiteral("Tintenstrahl Lager"), -1, 11, 2,
                   2, 3);
    table.AddEntry(QStringLiteral("Bestellung"), QStringLiteral("Etiketten Versand"), -1, 9, 2, 2,
                   1);
    table.SaveToFile();
  }

  TFirmPrinterPageServices services;
  services.Owner = owner;
  services.Printers = printers;
  services.RootDir = program.data.root;

  bool saved = true;
  {
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* page = new TFirmPrinterPage(services, &host);
    layout->addWidget(page);
    host.resize(840, 400);
    host.show();
    // A widget shows its focus only in the active window, so this comes before setFocus on the
    // "Rechnung" row.
    QApplication::setActiveWindow(&host);
    page->BuildOnce();
    page->Row(QStringLiteral("Rechnung"))->setFocus();
    // SaveShot stands before "&& saved" so that it runs even after an earlier failure, while the
    // failure is still kept.
    saved = SaveShot(host, out + QStringLiteral("firmprinter.png")) && saved;
  }
  {
    QStringList names;
    TFIRDrFoAnlage dialog(names);
    dialog.show();
    QListWidget* box = dialog.FormBox();
    box->findItems(QStringLiteral("Auftrag"), Qt::MatchExactly)[0]->setSelected(true);
    QListWidgetItem* current = box->findItems(QStringLiteral("Gutschrift"), Qt::MatchExactly)[0];
    // Select adds to the selection where a plain setCurrentItem could replace it, so "Auftrag"
    // stays selected beside "Gutschrift".
    box->setCurrentItem(current, QItemSelectionModel::Select);
    // Enabled directly, so the picture shows the button active whatever the dialog made of the
    // selection.
    dialog.findChild<QPushButton*>(QStringLiteral("Anlegen"))->setEnabled(true);
    saved = SaveShot(dialog, out + QStringLiteral("firmprinter-anlage.png")) && saved;
  }

  // Only the problem count of the red row is expected.
  int unexpected = 0;
  // Any other text, for instance one ending in "Anzahl der Probleme: 2", is printed and makes the
  // program return 1.
  for (const RecordingMessageService::Message& m : messages->Messages())
    if (!m.text.endsWith(QStringLiteral("Anzahl der Probleme: 1"))) {
      std::fprintf(stderr, "%s\n", qPrintable(m.text));
      ++unexpected;
    }
  // Comes after the loop, because the recorded messages belong to the service being taken away.
  SetMessageService(nullptr);
  return saved && unexpected == 0 ? 0 : 1;
}
