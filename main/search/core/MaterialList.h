// The material list of a project for purchase orders (`MatListe`): every material of the
// project's positions, of their parts lists and, on request, of the services inside those parts
// lists, with quantity, purchase price, supplier and order number. The order window takes rows of
// it over by their running number.
//
// What a caller may rely on:
// - A build starts from an empty list and walks the project chain from `ERSTEPOS` through the
//   ChainWalker: an unreadable record, a link back or a self link ends the walk with the rows
//   built so far. Alternative (StatDr 3) and eventual (7) positions add nothing.
// - Rows carry `lfdNr` 1, 2, ... in the order of creation; Row(lfdNr) and ArticleRows() are
//   constant-time lookups.
// - With the lowest price on, every article's rows end with the lowest unit price above 0 among
//   them (rows without a price take it too); an article without any price keeps 0. The prices are
//   settled in one pass after the walk, not row by row.
// - The build runs on the calling thread and serves no events; nothing here shows a window or a
//   message (the table opener reports its own failures).
#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "projectdata/core/ChainWalker.h"

class TVAccess;
class TControllTables;

namespace search {

// One row of the material list.
struct TMatListeRow {
  int lfdNr = 0;
  QString SE = QStringLiteral("E");
  QString KZ;  // "P" from positions and their parts lists, "M" from service parts lists
  QString Kennung;
  QString LieferantNr;
  QString DebNr;
  QString ArtikelNr;
  QString ArtBestellNr;
  QString KommNr, LosNr, TitelNr, PosNr;
  QString Bezeichnung;
  QString Einheit;
  double AMenge = 0;
  double EPreis = 0;
  double GPreis = 0;
  int MwStSchl = 1;
  QString LagerNr;
  double Preiseinheit = 0;
};

struct TMatListeOptions {
  bool MatPreis = false;    // "niedrigster Mat.-Preis": the lowest unit price per article
  bool Stk2Stufig = false;  // the materials of services inside parts lists
  bool MitLip = false;      // the firm's OhneLip holds "False"
};

// The views a build reads: the project (positioned on the project record), the chain as
// positions, the positions' parts lists (PMA), and the service parts lists, materials and supplier
// prices (LMA, MAT, LIP), all open.
struct TMatListeSources {
  TVAccess* Project = nullptr;
  TVAccess* Positions = nullptr;
  TVAccess* Parts = nullptr;
  TVAccess* ServiceParts = nullptr;
  TVAccess* Materials = nullptr;
  TVAccess* SupplierPrices = nullptr;
};

class TMatListe {
 public:
  // Opens LMA (12), MAT (6) and LIP (7) through the table catalogue for this build, builds, and
  // closes them again. False, with an empty list, when one of them did not open.
  bool BuildMaterialList(TControllTables& tables, TVAccess& project, TVAccess& positions,
                         TVAccess& parts, const TMatListeOptions& options);
  // The build on views the caller holds open.
  void Build(const TMatListeSources& sources, const TMatListeOptions& options);

  // Fills price unit, unit price, order number and supplier of row from MAT and LIP; each pair of
  // article and supplier is read once per build.
  void LookupPurchasePrice(TMatListeRow& row, const QString& article, const QString& supplier);
  // Gives every row of the article the lowest unit price above 0 among them and price; rows keep
  // their prices when there is none.
  void ApplyLowestPrice(const QString& article, int lfdNr, double price);

  void Clear();
  const std::vector<TMatListeRow>& Rows() const { return rows_; }
  // The row of this running number, or null.
  const TMatListeRow* Row(int lfdNr) const;
  // The running numbers of the article's rows, in order.
  std::vector<int> ArticleRows(const QString& article) const;
  // How the last build's chain walk ended.
  projects::ChainOutcome Outcome() const { return outcome_; }

 private:
  // What MAT and LIP give an article bought from a supplier.
  struct TPurchasePrice {
    bool material = false;         // MAT holds the article
    bool supplierPrice = false;    // LIP holds the pair
    bool materialOrderNr = false;  // no supplier price: the material's own order number stands in
    double Preiseinheit = 0;
    double EPreis = 0;
    QString ArtBestellNr;
    QString LieferantNr;
  };
  TPurchasePrice ReadPurchasePrice(const QString& article, const QString& supplier);
  TMatListeRow& Append(TMatListeRow&& row);
  QString Text(const TVAccess& view, int field);
  double Number(const TVAccess& view, int field) const;
  void ApplyLowestPrices();
  void AddPosition(TVAccess& pos);
  void AddParts(TVAccess& pos);
  void AddServiceParts(TVAccess& line, double positionQuantity);

  std::vector<TMatListeRow> rows_;
  QHash<QString, std::vector<int>> byArticle_;             // trimmed ArtikelNr -> running numbers
  QHash<QString, QHash<QString, TPurchasePrice>> prices_;  // article -> supplier, for one build
  TMatListeSources sources_;
  std::vector<int> fields_;        // field indexes of the sources, looked up per build
  std::vector<uint8_t> partsKey_;  // the parts view's buffer with a position's key written
  QString partsKeyText_[4];        // the key texts partsKey_ holds
  struct TTextMemo {
    bool read = false;
    std::string data;  // the field's bytes the text was read from
    QString text;
  };
  std::vector<TTextMemo> texts_;  // the last text read per field of fields_
  TMatListeOptions options_;
  QString customer_;
  int level_ = 1;
  projects::ChainOutcome outcome_ = projects::ChainOutcome::kEnd;
};

}  // namespace search
