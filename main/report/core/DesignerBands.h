#pragma once
// The band roles the print code looks for and how the designer's band controls add them, and the
// preparation of an element for the design surface. Nothing here needs a window: questions go
// through a hook.

#include <QString>
#include <functional>
#include <span>

#include "report/core/DesignerAreas.h"
#include "report/core/WKLabel.h"

class TVAccess;
class TForm_Controll;

namespace print {

struct TBandRole {
  QString role;  // the band's Hint
  TQRBandType type;
  QString label;  // how the designer names the band
  bool listed;    // the band copy list shows the label too
  bool hasLabel;  // false: the label is the role itself
};

// The role table, one entry per role.
std::span<const TBandRole> BandRoles();
// The label, or the role itself without one.
QString BandRoleLabel(const QString& role);
// The band copy list's line for a band: the label when the role is listed ("TitelLosSummary" ->
// "Titel- Lossumme"), else the role, else the component name, else "(Keine Bandinformationen)".
QString BandListLine(const TQRBand& band);

// The designer's band controls that do more than add their role.
enum class TBandControl {
  Role,
  StandardPageHeader,
  StandardColumnHeader,
  PageFooter,
  Summary,
  MetalTotal,
  DetailBand,
  GroupHeader,
  GroupFooter,
  OrderColumnHeader
};
using TAskYesNo = std::function<bool(const QString& text)>;  // true: Yes

// Asks for each band of the type whose Hint is the role (any band of the type for an empty role);
// Yes frees that band and ends the walk. True when any band matched.
bool BandExists(TWKLayoutForm& container, TWKQuickRep& report, TQRBandType type,
                const QString& role, const TAskYesNo& ask);
// Adds (or switches) as the control asks in the area (nullptr: none) for the current file name.
// `role` is used with TBandControl::Role (its type from the role table). Returns true when the
// report changed (a band added, freed or a standard band switched).
bool AddDesignerBand(TWKLayoutForm& container, TWKQuickRep& report, TBandControl control,
                     const QString& role, const TDataArea* area, const QString& fileName,
                     const TAskYesNo& ask);

// Fills the empty caption (afterCopy: computed fields only), sets the size flag, and answers the
// element's hint ("tool-tip|status").
QString PrepareDesignElement(TQRPrintable& element, bool afterCopy);
// The text the design surface shows on a text-like element: a label's caption; a computed
// field's VarName, or " Rechenfeld" without one (it stores no caption). Empty for the others.
QString DesignCaption(const TQRPrintable& element);

// What the element dialogs are handed.
struct TDesignerElementContext {
  QString areaCaption;             // the report's DBName ("Dokumente" for "Aufmaß" where asked)
  TVAccess* areaAccess = nullptr;  // the designer's control on the area's table, or nullptr
  TWKLayoutForm* container = nullptr;
  TWKQuickRep* report = nullptr;
  TForm_Controll* controll = nullptr;  // opens the dialogs' own tables by catalogue number
  QString pictureDir;                  // firm path 8
};

}  // namespace print
