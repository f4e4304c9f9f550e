// The order proposal: the rows the "Disposition" work mode adds to the order being built, from
// chosen project positions and their materials, from a project's material list, from catalogue
// materials and from service parts lists, each with supplier, supplier order number and price
// from the materials and supplier prices. No window: the editor calls it from its lists and from
// the project search's take-over events and redraws afterwards.
//
// What a caller may rely on:
// - Rows go into the single rows of the TOrderRows handed in; there is no limit on their number.
//   Every Take/Add operation rebuilds the collected rows before it returns.
// - The views it reads (materials, supplier prices, service parts lists, the project chain's
//   positions and the position materials) are opened by Open through the table catalogue and
//   closed by Close or the destructor. Catalogue lookups restore the key numbers they change.
// - Messages go through the message service. Main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "purchase/core/OrderRows.h"

class TForm_Controll;
class TVAccess;

namespace search {
class TMatListe;
struct TMatListeRow;
}  // namespace search

namespace purchase {

class TOrderProposal {
 public:
  // The project number that stands for rows of several projects.
  inline static const QString kSeveralProjects = QStringLiteral("mehrere");
  inline static const QString kMissingOrderNumber =
      QStringLiteral("Bitte die Artikel-Bestellnummer eintragen!");
  inline static const QString kAddFailed = QStringLiteral(
      "Es ist ein Fehler beim Hinzufügen des Eintrags\r\nin die Bestellung aufgetreten. Versuchen "
      "Sie es erneut.");
  inline static const QString kProjectTakenTwice = QStringLiteral(
      "Projekt wurde schon in die Bestellung übernommen!\r\nProjektdaten noch einmal übernehmen?");

  TOrderProposal(TOrderRows& rows, TForm_Controll& controll);
  ~TOrderProposal();
  TOrderProposal(const TOrderProposal&) = delete;
  TOrderProposal& operator=(const TOrderProposal&) = delete;

  // Opens the views; false (a message named the table) when one does not open.
  bool Open();
  void Close();
  bool IsOpen() const;

  // ---- The editor's state the rows take
  QString CurrentProject;   // the project chosen in the project list (its Key)
  QString CurrentCustomer;  // that project's customer account (trimmed)
  QString CurrentSupplier;  // the supplier of the last material position taken
  bool TwoLevel = true;     // "Stückliste 2stufig": services inside parts lists are resolved
  // The project list's current customer, for rows added while no project is chosen; unset: none.
  std::function<QString()> ListCustomer;
  // The progress of a take-over: after each entry (done of total), and (0, total) at its end;
  // unset: none shown.
  std::function<void(int done, int total)> Progress;

  // ---- Row operations
  // A project was chosen in the project list: it becomes the current project and customer.
  void ChooseProject(const QString& key, const QString& customer);
  // Whether a row holds this project already (both trimmed); the editor then asks
  // kProjectTakenTwice before the positions are chosen again.
  bool ProjectTaken(const QString& project) const;
  // The row to fill (index into the single rows): the last row when it is still free, else a
  // new one with the current project and customer.
  int NextFreeRow();
  // Supplier, price and supplier order number of row from the materials and supplier prices.
  void SetRowArticlePrice(TOrderRow& row, const QString& article, const QString& supplier,
                          double price);

  // Rows of the chosen project positions: each entry ends in ";" and the chain record's position.
  // With lowestPrices (the search's "niedrigster Mat.-Preis" ticked, its material grid not shown),
  // a material's price is the one the list gives the article. Answers the rows added.
  int TakeProjectPositions(const QStringList& chosen,
                           const search::TMatListe* lowestPrices = nullptr);
  // Rows of the lines chosen in a project's material list. Answers the rows added.
  int TakeMaterialList(const std::vector<search::TMatListeRow>& lines);
  // A row of the material the materials view `material` stands on (a double click in the
  // material list); false when adding failed (kAddFailed was shown, the row stays as filled).
  // A row without supplier order number shows kMissingOrderNumber.
  bool AddMaterialRow(const TVAccess& material);
  // A row of the service parts-list line the view `line` stands on, its quantity times factor.
  void AddPartsListMaterialRow(const TVAccess& line, double factor);
  // The material lines of the service's parts list, those of the services inside it too when
  // TwoLevel is set. Answers the rows added.
  int AddServicePartsList(const QString& service);

 private:
  struct TViews;
  TOrderRow& NewRow();
  void PositionMaterials(TVAccess& position, const search::TMatListe* lowestPrices);
  int ServicePartsList(const QString& service, double factor, bool resolveServices);

  TOrderRows& rows_;
  TForm_Controll& controll_;
  std::unique_ptr<TViews> views_;
};

}  // namespace purchase
