// TDebSearch ("Kunden suchen..."): the modal customer search. It positions the caller's customer
// view on a customer chosen by account, name, street or town in the customer list, or through the
// catalogue search window's fragment search of the addresses.
//
// Calling protocol: create the window with the catalogue search's kept values (its fragment
// search opens that window on them), SetAccess with the caller's opened customer view (catalogue
// number 3), show it modally, and when Abgebrochen is false read the chosen customer from that
// view; free the window. The window opens and closes nothing of the caller's.
//
// What a caller may rely on:
// - Abgebrochen stays true unless a customer was taken over; then the view stands on it. The list
//   reads through the view, so its current record moves while the list pages.
// - A row or fragment hit is taken only when its record reads back at its position (a hit also
//   only while the record still carries the hit's account); otherwise nothing is taken, the user
//   reads "Datensatz nicht gefunden! Fragmentdatei bitte aktualisieren." and the window stays.
// - F2 in the list opens the customer's note file (account + ".TXD" in the folder of firm path
//   5); an account holding a path separator opens none. The current folder is then the root
//   folder again.
// - The placement is kept in the section "DebSearch" of "_Werkora.ini" in the per-user settings
//   folder. Messages go through the message service; main thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <functional>

#include "masterdata/core/AddressForms.h"
#include "projectdata/core/SearchWindowTypes.h"

class QLineEdit;
class QPushButton;
class QTextEdit;
class QToolButton;
class TBTR_ListBox;
class TForm_Controll;
class TFormPosition;
class TNotizForm;
class TVAccess;
struct TPageSearchState;

class TDebSearch : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMinWidth = 580;
  static constexpr int kMinHeight = 200;

  TDebSearch(TForm_Controll& controll, TPageSearchState& pageSearch, QWidget* parent = nullptr);
  ~TDebSearch() override;

  // Binds the list to the caller's customer view.
  void SetAccess(TVAccess& access);
  bool Abgebrochen = true;

  // The note window; unset: one of the window's own.
  std::function<void(const QString& folder, const QString& file, const QString& filter)> ShowNote;

  // The customer the view stands on, in the information box.
  void ShowCustomerInfo();
  // The row last clicked or moved to, taken over ("&Übernehmen", Return in the list).
  void Uebernehmen();
  // SBFragment: the catalogue search window on the customers' fragment index.
  void FragmentSearch();
  // F2 in the list.
  void OpenNote();

  // ---- Parts, also for tests
  TBTR_ListBox* DEBListe() const { return list_; }
  QTextEdit* Memo1() const { return memo_; }
  // SDebKonto, SDebName, SDebStrasse, SDebOrt by n = 1 to 4.
  QLineEdit* SearchField(int n) const { return fields_[size_t(n - 1)]; }
  QToolButton* SBFragment() const { return fragment_; }
  QPushButton* UebernehmenButton() const { return uebernehmen_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FieldEntered(int n);
  void FieldChanged(int n);
  void RowClicked();
  void RowChosen();
  void ListKey(int key);
  // Reads the view at position; false (the view back where it was) when it does not read.
  bool ReadAt(uint32_t position);
  void NotFound();

  TForm_Controll& controll_;
  TPageSearchState& pageSearch_;
  TVAccess* access_ = nullptr;
  TFormPosition* position_ = nullptr;
  TBTR_ListBox* list_ = nullptr;
  QTextEdit* memo_ = nullptr;
  std::array<QLineEdit*, 4> fields_{};
  QToolButton* fragment_ = nullptr;
  QPushButton* uebernehmen_ = nullptr;
  TNotizForm* notes_ = nullptr;
  bool emptying_ = false;
};

// The customer list of the address dialogs (TCustomerSearch) through this window, on a customer
// view of its own.
class TDebSearchChooser : public TCustomerSearch {
 public:
  TDebSearchChooser(TForm_Controll& controll, TPageSearchState& pageSearch)
      : controll_(controll), pageSearch_(pageSearch) {}
  bool ChooseCustomer(QWidget* parent, QString& account) override;

 private:
  TForm_Controll& controll_;
  TPageSearchState& pageSearch_;
};

// The search over controll for windows outside this folder: a window of its own on the caller's
// customer view each time, its fragment search on pageSearch (both outlive the function).
search::TChooseCustomerOnView CustomerSearchOnView(TForm_Controll& controll,
                                                   TPageSearchState& pageSearch);
