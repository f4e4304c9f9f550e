// What the address dialogs stand on, handed in by their caller: the data module that opens their
// tables, the definition of a table's fields from its dictionary name ("ADR_Table", "DEB_Table"),
// the shared address clipboard, the opener of links, the per-user settings file for window
// positions and the customer search. The referenced objects
// must outlive the dialogs.
#pragma once

#include <QString>
#include <functional>
#include <string>

class QWidget;
class TAddressClipboard;
class TBTRVTable;
class TDM_Btrieve;
class TLinkOpener;
struct TFirmSettings;

// The customer search list: lets the user choose a customer and gives its account.
class TCustomerSearch {
 public:
  virtual ~TCustomerSearch() = default;
  // False when the user chose none.
  virtual bool ChooseCustomer(QWidget* parent, QString& account) = 0;
};

struct TAddressFormServices {
  TDM_Btrieve* DataModule = nullptr;
  std::function<void(const std::string& table, TBTRVTable&)> DefineTable;
  TAddressClipboard* Clipboard = nullptr;
  TLinkOpener* Links = nullptr;
  QString SettingsIniFile;  // "_Werkora.ini" in the per-user settings folder
  // Absent while no search is installed: the dialogs then offer no customer list.
  TCustomerSearch* CustomerSearch = nullptr;
  // The project search window, modal: the chosen project's Key (trimmed) and its Konto; an empty
  // key when none was chosen. Absent: no project can be assigned.
  struct TProjectChoice {
    QString key;
    QString konto;
  };
  std::function<TProjectChoice(QWidget* parent)> ChooseProject;
  // The firm's settings (FibuMandant: the accounting client of a project's extended address);
  // absent: client 0.
  const TFirmSettings* Firm = nullptr;
};
