/*
 * Joins the calculation window to the parts list, the sums panel, the surcharge sheet and the
 * group panel without the window knowing their classes. Control runs both ways through callbacks:
 * the widgets reach the window's store, current row and display through host structures, and the
 * window calls the widgets through the hooks handed to SetParts and SetSheets. All of them work on
 * the window's one current row and one store, so a change made by one is seen by the others. The
 * parts list is attached first, because the surcharge sheet steps and saves its positions through
 * it.
 */
#include "calc/forms/KalkFormWidgets.h"

#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include "Controll.h"

#include "calc/forms/KalkGroupPanel.h"
#include "calc/forms/KalkSheetHost.h"
#include "calc/forms/KalkSumsPanel.h"
#include "calc/forms/KalkSurchargePage.h"

namespace {

// Each panel gets its own host, but the pointers and callbacks in all of them lead to the same
// form. The form is captured by reference, so it must outlive every panel that holds such a host.
calc::KalkSheetHost SheetHost(TKalkForm& form) {
  calc::KalkSheetHost host;
  host.Store = &form.DMKalk();
  host.Firm = &form.Services().Firm;
  host.TitleMult = &form.DMKalk().TitleMult;
  host.LotMult = &form.DMKalk().LotMult;
  host.EndMult = &form.DMKalk().EndMult;
  host.Level = [&form] { return form.Level(); };
  host.SetLevel = [&form](int level) { form.SetLevel(level); };
  // The return type has to be spelled out: without it the lambda would return a copy of the row,
  // and a panel's changes would not reach the window.
  host.CurrentRow = [&form]() -> calc::TKalkZeile& { return form.CurrentRow(); };
  host.CurrentIndex = [&form] { return form.CurrentIndex(); };
  host.SetCurrentRow = [&form](const calc::TKalkZeile& row, int index) {
    form.SetCurrentRow(row, index);
  };
  host.SetMeter = [&form](int percent) { form.SetMeter(percent); };
  host.SetBusy = [&form](bool on) { form.SetBusy(on); };
  host.SelectTreeRoot = [&form] { form.SelectTreeRoot(); };
  host.TimeText = [&form](double minutes) { return form.TimeText(minutes); };
  host.TimeDisplayMenu = [&form](QPoint global) { form.TimeDisplayMenu()->popup(global); };
  host.ShowProjectColumns = [&form] { form.ShowProjectColumns(); };
  // Passing false redraws the position without reading the parts list again.
  host.ShowPosition = [&form] { form.ShowPosition(false); };
  host.GoToPage = [&form](int code) { form.GoToPage(code); };
  host.CloseWindow = [&form] { form.TButtonEndeClick(); };
  host.Project = [&form] { return &form.FKT_Klk(); };
  host.Groups = [&form] { return &form.GRP_K(); };
  return host;
}

// The project's values the list works with, as the window read them at opening.
void SyncPartsHost(TKalkForm& form, KalkEditorPartsHost& host) {
  // The host holds copies of these values, not pointers, so they are renewed before each reading
  // of a list. Otherwise the list would go on working with the key and wages of the project
  // before.
  host.KommNr = form.ProjectKey();
  for (int l = 1; l <= 3; ++l) host.AngebLohn[l] = form.AngebLohn(l);
  host.GemKosten = form.GemKosten();
  host.GemKostenDM = form.GemKostenDM();
}

TKalkEditorParts* AttachParts(TKalkForm& form, const TKalkFormWidgetServices& services) {
  KalkEditorPartsHost host;
  host.Controll = form.Services().Controll;
  host.Store = &form.DMKalk();
  // Row and index go in as addresses, so the list follows the window to another row without being
  // told.
  host.Row = &form.CurrentRow();
  host.Index = form.CurrentIndexAddress();
  host.Fkt = &form.FKT_Klk();
  host.Pos = &form.POSKLK();
  host.Firm = form.Services().Firm;
  host.ShowPosition = [&form] { form.ShowPosition(false); };
  host.ShowFactorHints = [&form] { form.RefreshFactorHints(); };
  host.PositionShown = [&form] { return form.PageCode() == TKalkForm::kPagePosition; };
  host.ShowSumsPanel = [&form](bool visible) { form.ShowNetPanel(visible); };
  host.FocusFactors = [&form] {
    // The factor fields differ by page: the end price page starts at "EPKMult1", any other at
    // "KLKFaktor1". If the field is missing or disabled, as under a fixed price, the focus stays
    // where it is.
    const char* name = form.PageCode() == TKalkForm::kPageEndpreis ? "EPKMult1" : "KLKFaktor1";
    if (auto* field = form.findChild<QWidget*>(QString::fromLatin1(name));
        field && field->isEnabled())
      field->setFocus();
  };
  host.ShowHint = form.Services().SetStatusHint;
  host.SearchCatalogue = services.SearchCatalogue;
  host.ChooseSupplierPrice = services.ChooseSupplierPrice;
  host.ChooseSupplierSign = services.ChooseSupplierSign;
  host.ChooseDigisFile = services.ChooseDigisFile;

  auto* parts = new TKalkEditorParts(std::move(host), form.PartsGridArea());
  form.PartsGridArea()->layout()->addWidget(parts);
  // The toolbar belongs to the list but sits in the window's own toolbar area. It starts hidden,
  // since no list has been read yet.
  form.PartsToolbarArea()->layout()->addWidget(parts->ToolBarPanel());
  parts->ToolBarPanel()->hide();

  TKalkForm::Parts hooks;
  hooks.Load = [&form, parts](int level) {
    // Must come before Load, which works with the project values in the host.
    SyncPartsHost(form, parts->Host());
    return parts->Load(level);
  };
  hooks.Clear = [parts] { parts->Clear(); };
  hooks.Sums = [parts](int level) { return parts->Sums(level); };
  hooks.Sum = [parts](int level) { parts->Sum(level); };
  hooks.Loaded = [parts] { return parts->Loaded(); };
  hooks.Focused = [parts] { return parts->Focused(); };
  hooks.CommitEdit = [parts] { parts->CommitEdit(); };
  hooks.SetGridEnabled = [parts](bool enabled) { parts->SetGridEnabled(enabled); };
  hooks.HideToolbar = [parts] { parts->ToolBarPanel()->hide(); };
  form.SetParts(std::move(hooks));
  return parts;
}

// The surcharge sheet works on one position after another: each becomes the window's current row
// while its list is read, stepped and stored, as the list works on the current row.
calc::SurchargeServices SurchargeParts(TKalkForm& form, TKalkEditorParts* parts) {
  // The calls build on each other: LoadPartsList sets the position and fills the list, the steps
  // change it, and SavePartsList stores it. The position must not be changed in between.
  calc::SurchargeServices services;
  services.LoadPartsList = [&form, parts](int index, const calc::TKalkZeile& position) {
    form.SetCurrentRow(position, index);
    SyncPartsHost(form, parts->Host());
    // A negative result is treated like an empty list: reserve gets 0, the loop does not run and
    // an empty vector is returned.
    const int read = parts->LoadRow(position, form.Level());
    std::vector<calc::PartsListRow> rows;
    rows.reserve(size_t(std::max(read, 0)));
    // The list counts its rows from 1, the vector from 0, so list row 1 becomes rows[0].
    for (int i = 1; i <= read; ++i) rows.push_back(parts->PartsRow(i));
    return rows;
  };
  const auto step = [&form, parts](bool plus) {
    // plus is captured by value, because this inner function is called long after the outer one
    // has returned.
    return [&form, parts, plus](calc::TKalkZeile& position, int level) {
      // The list steps the window's current row, so the sheet's position is copied in before the
      // step and the changed row copied out after it. Only the row is replaced here; the index
      // stays as LoadPartsList set it.
      form.CurrentRow() = position;
      if (plus)
        parts->PlusStep(level);
      else
        parts->MinusStep(level);
      position = form.CurrentRow();
    };
  };
  services.MinusStep = step(false);
  services.PlusStep = step(true);
  services.SavePartsList = [parts](int, const calc::TKalkZeile&,
                                   const std::vector<calc::PartsListRow>& rows) {
    // Goes through all rows of the list, not just those passed in. With three rows, 1 to 3 are
    // filled from rows[0] to rows[2] and the rest are emptied, so nothing left from a longer list
    // is saved with this position.
    for (int i = 1; i <= calc::kPartsListRows; ++i)
      parts->PartsRow(i) = i <= int(rows.size()) ? rows[size_t(i - 1)] : calc::PartsListRow();
    return parts->Save();
  };
  services.Progress = [&form](int percent) { form.SetMeter(percent); };
  return services;
}

}  // namespace

// To be called once the window has built its pages, as the parts list is put into areas that must
// already exist. The hooks keep plain pointers to the widgets made here and may be called only as
// long as those widgets live.
void AttachKalkFormWidgets(TKalkForm& form, const TKalkFormWidgetServices& services) {
  TKalkEditorParts* parts = AttachParts(form, services);

  TKalkForm::Sheets sheets;
  calc::KalkSumsViews views;
  views.Chain = [&form] { return &form.POSKLK_TTH(); };
  views.Material = [&form] { return &form.ART_KLK(); };
  views.Parts = [&form] { return &form.PSTK(); };
  // Without a Controll the views keep their default firm settings.
  if (form.Services().Controll) views.ControllFirm = form.Services().Controll->FirmSettings();
  auto* sums = new TKalkSumsPanel(SheetHost(form), std::move(views));
  sheets.PanelGES = sums;
  sheets.ShowTitleSums = [sums] { sums->ShowTitleSums(); };
  sheets.ShowLotSums = [sums] { sums->ShowLotSums(); };
  sheets.ShowEndPrice = [sums] { sums->ShowEndPrice(); };
  sheets.ResetTitleLotMultipliers = [sums] { sums->ResetTitleLotMultipliers(); };
  sheets.CommitTitle = [sums] { sums->CommitTitle(); };
  sheets.CommitLot = [sums] { sums->CommitLot(); };
  sheets.CommitEndPrice = [sums] { sums->CommitEndPrice(); };
  sheets.EndSumRunning = [sums] { return sums->EndSumRunning(); };
  sheets.EndSumDone = [sums] { sums->EndSumDone(); };
  sheets.ClearMarks = [sums] { sums->ClearMarks(); };
  sheets.ComputeCopper = [sums] { sums->ComputeCopper(); };
  sheets.SumsText = [sums] { return sums->SumsText(); };

  // Shares the list widget of the position page instead of having one of its own, so its work also
  // changes what that page's list holds.
  auto* surcharges = new calc::TKalkSurchargePage(SheetHost(form), SurchargeParts(form, parts));
  sheets.SurchargeSheet = surcharges;
  sheets.LoadSurcharges = [surcharges] { surcharges->LoadSurcharges(); };
  sheets.CommitSurcharges = [surcharges] { surcharges->CommitSurcharges(); };
  // Owned by the window; its widgets come onto the pages "Gruppen" and "Deckung".
  auto* groups = new calc::TKalkGroupPanel(SheetHost(form), &form);
  sheets.PanelGRP = groups->PanelGRP();
  sheets.GroupTable = groups->GroupTable();
  sheets.CoverageList = groups->CoverageList();
  // The group page enters the group shown last (the first one the first time).
  sheets.LoadGroupList = [groups](int) {
    // Before any group has been shown the remembered row may be negative; it is then raised to 0,
    // the first group. The argument of the hook is not used.
    groups->LoadGroupList(std::max(groups->Groups().RememberedRow(), 0));
  };
  sheets.CommitGroups = [groups] { groups->CommitGroups(); };
  sheets.FillCoverage = [groups] { groups->FillCoverage(); };
  sheets.CommitCoverage = [groups] { groups->CommitCoverage(); };
  sheets.ShowCoverageTime = [groups] { groups->ShowCoverageTime(); };
  // Handed over last, because the structure is moved away and a hook set after this would not
  // reach the window.
  form.SetSheets(std::move(sheets));
}
