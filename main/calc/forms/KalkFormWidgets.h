// The calculation editor's own widgets on its frame: the parts list under the position sheet and
// the sheets of the other pages, each hung on the window's hooks.
#pragma once

#include <functional>
#include <optional>

#include "calc/forms/KalkEditorParts.h"
#include "calc/forms/KalkForm.h"

// What the parts list needs from outside the calculation; each may be unset (its entry is then
// disabled, as the list says).
struct TKalkFormWidgetServices {
  std::function<void(QWidget* parent, bool multiple, const KalkEditorPartsHost::TakeOver& takeOver)>
      SearchCatalogue;
  std::function<std::optional<calc::SupplierPriceChoice>(const calc::SupplierPriceRequest&)>
      ChooseSupplierPrice;
  std::function<std::optional<QString>()> ChooseSupplierSign;
  std::function<QString(const QString& initialFolder)> ChooseDigisFile;
};

// Creates the widgets as children of form and sets its Parts and Sheets hooks (before the window
// is shown).
void AttachKalkFormWidgets(TKalkForm& form, const TKalkFormWidgetServices& services = {});
