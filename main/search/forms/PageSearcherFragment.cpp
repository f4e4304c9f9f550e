// The fragment search: switching it on and off, the pages of the kinds whose index exists, the
// search and the hits.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include "MessageService.h"
#include "VAccess.h"
#include "search/core/FragmentHitModel.h"
#include "search/core/FragmentLine.h"
#include "search/core/PageSearchState.h"
#include "search/forms/FragSearch.h"
#include "search/forms/PageSearcher.h"

namespace {

const QString kNotFound =
    QStringLiteral("Datensatz nicht gefunden! Fragmentdatei bitte aktualisieren.");

// Whether line begins with prefix as a whole word.
bool BeginsWithWord(const std::string& line, const std::string& prefix) {
  // An empty prefix is refused because it would match every line, so a record with blank fields
  // confirms no hit. "12" matches "12 Rohr" and "12" but not "123 Rohr".
  if (prefix.empty() || line.compare(0, prefix.size(), prefix) != 0) return false;
  return line.size() == prefix.size() || line[prefix.size()] == ' ';
}

}  // namespace

// Compares a hit's line with the record now in the view, rebuilding the expected beginning from
// its fields through CleanFragmentLine. ReadHit relies on this to reject a position whose record
// no longer fits the line.
bool FragmentHitCarriesRecord(char kz, const std::string& line, const TVAccess& record) {
  const TFragmentFieldReader fields = FragmentFields(record);
  if (kz == 'A')
    return BeginsWithWord(
        line,
        CleanFragmentLine(FragmentTrim(fields("KZ")) + ' ' + FragmentTrim(fields("Konto")), kz));
  const TFragmentKind* kind = FragmentKindOf(kz);
  if (!kind) return false;
  if (BeginsWithWord(line, CleanFragmentLine(FragmentTrim(fields(kind->NumberField)), kz)))
    return true;
  // Lines of the builder window may begin with the names instead.
  return BeginsWithWord(
      line,
      CleanFragmentLine(FragmentTrim(fields("Bezeichn")) + ' ' + FragmentTrim(fields("Bez2")), kz));
}

void TPageSearcher::SetFragment(bool on) {
  fragmentOn_ = on;
  state_.SuchFragment = on;
  QWidget* conPage = on ? fragPages_->widget(ConPage) : keyPages_->widget(ConPage);
  // The key pages and the fragment pages share one container table. Qt hides a widget that gets a
  // new parent, hence the explicit show().
  conPage->layout()->addWidget(containerTable_);
  containerTable_->show();
  if (!on) {
    searchStack_->setCurrentWidget(keyPages_);
    buttonEAN_->show();
    KeySearchSetup();
    return;
  }
  // One catalogue, or the addresses, alone; the container only where the caller wants it.
  const int hidden = OhneRegister == 'C' ? int(ConPage) : -1;
  // -1 means no restriction: every page except the addresses may show. A page number leaves just
  // that tab, and the exclusions by OhneRegister are applied after it and win.
  int only = -1;
  if (Katalogart == 'A') {
    only = AdrPage;
  } else if (const TCatalogueKind* kind = CatalogueKind(Katalogart)) {
    only = kind->Page;
  }
  for (int i = 0; i < kFragPages; ++i) {
    const TCatalogueKind* kind = CatalogueKindOfPage(i);
    bool visible = only >= 0 ? i == only : i != AdrPage;
    if (i == hidden || (kind && OhneRegister == kind->Letter)) visible = false;
    fragPages_->setTabVisible(i, visible);
  }
  buttonPosNr_->hide();
  buttonEAN_->hide();
  searchStack_->setCurrentWidget(fragPanel_);
  int page = only >= 0 ? only : state_.LetzteSuchSeite;
  if (page < 0 || page >= kFragPages || !fragPages_->isTabVisible(page)) page = MatPage;
  {
    // The setup runs once, for the page then active.
    const bool before = inFragmentSetup_;
    // The old value is restored instead of false, so a call made during a running setup does not
    // lift that setup's guard.
    inFragmentSetup_ = true;
    fragPages_->setCurrentIndex(page);
    inFragmentSetup_ = before;
  }
  FragmentSetup();
}

// Returns 0 for a page without a catalogue kind. The callers take 0 as "no fragment search here".
char TPageSearcher::FragKind() const {
  const int page = fragPages_->currentIndex();
  if (page == AdrPage) return 'A';
  const TCatalogueKind* kind = CatalogueKindOfPage(page);
  return kind ? kind->Letter : 0;
}

// Prepares the active page for searching. Hiding tabs and changing the index below can signal a
// page change, and the guard makes a nested call return at once.
void TPageSearcher::FragmentSetup() {
  if (inFragmentSetup_) return;
  inFragmentSetup_ = true;
  hits_->Clear();
  ClearDetails();
  state_.LetzteSuchSeite = fragPages_->currentIndex();
  meter_->setValue(0);

  // Pages whose index is missing go; the active one hands over to the next in line.
  static const char kKinds[] = {'M', 'S', 'G', 'F', 'L', 'A'};
  for (char kz : kKinds) {
    const int page = kz == 'A' ? int(AdrPage) : CatalogueKind(kz)->Page;
    if (!fragPages_->isTabVisible(page)) continue;
    frag_->KZ = kz;
    if (frag_->IndexExists()) continue;
    // Must be read before the tab is hidden, because QTabWidget moves its current index away from
    // a tab that disappears.
    const bool active = fragPages_->currentIndex() == page;
    fragPages_->setTabVisible(page, false);
    if (active) {
      // The walk ends at ConPage at the latest, even if that tab is hidden too. That is why
      // visibility is tested again before an index is loaded.
      int next = kz == 'A' ? int(ConPage) : page + 1;
      while (next < ConPage && !fragPages_->isTabVisible(next)) ++next;
      fragPages_->setCurrentIndex(next);
    }
  }
  if (!fragPages_->isTabVisible(state_.LetzteSuchSeite)) state_.LetzteSuchSeite = 0;

  const char kind = FragKind();
  if (kind != 0 && fragPages_->isTabVisible(fragPages_->currentIndex())) {
    QWidget* page = fragPages_->currentWidget();
    // One hit list serves all the kinds and moves into whichever page is active.
    page->layout()->addWidget(hitList_);
    hitList_->show();
    frag_->KZ = kind;
    frag_->Access = &View(kind);
    if (kind == 'M' || kind == 'S') {
      OpenTreeTables();
      frag_->LTAccess = ltx_.get();
    } else {
      frag_->LTAccess = nullptr;
    }
    LoadFragments();
  } else {
    // Without a kind there is nothing to load, so a waiting load and the search queued behind it
    // are dropped.
    loadRetry_->stop();
    searchAfterLoad_ = false;
  }
  fragSuch_->setFocus();
  inFragmentSetup_ = false;
}

void TPageSearcher::LoadFragments() {
  // The module refuses a load while one runs; this page's index is loaded once that has ended.
  if (frag_->LoadThreadState() != TThreadState::tsStop) {
    // Calling start() on a running QTimer begins its interval anew, so repeated calls would keep
    // postponing the retry.
    if (!loadRetry_->isActive()) loadRetry_->start();
    return;
  }
  loadRetry_->stop();
  frag_->LoadIndex();
  // Set by StartFragmentSearch when the search was asked for while the load was still waiting.
  if (searchAfterLoad_) {
    searchAfterLoad_ = false;
    frag_->StartSearch();
  }
}

void TPageSearcher::StartFragmentSearch() {
  if (FragKind() == 0) return;
  fragPages_->setEnabled(false);
  // Override cursors form a stack. The flag allows one push until RestoreCursor pops it, so
  // repeated searches do not pile up cursors.
  if (!waitCursor_) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    waitCursor_ = true;
  }
  frag_->SuchWort = fragSuch_->text().trimmed();
  frag_->GrossKlein = cbGk_->isChecked();
  frag_->ADRKZ = AdrArt;
  if (loadRetry_->isActive())
    searchAfterLoad_ = true;
  else
    frag_->StartSearch();
}

void TPageSearcher::RestoreCursor() {
  if (!waitCursor_) return;
  waitCursor_ = false;
  QApplication::restoreOverrideCursor();
}

// On success the record stays in View(kind), where the callers read it. A row out of range fails
// silently even with tell set; the message is for a row whose record is missing or no longer
// matches.
bool TPageSearcher::ReadHit(int row, bool tell) {
  const char kind = FragKind();
  if (kind == 0 || row < 0 || row >= hits_->Count()) return false;
  const int32_t position = hits_->Position(row);
  if (position > 0 && ReadRecord(kind, uint32_t(position), false) &&
      FragmentHitCarriesRecord(kind, hits_->LineBytes(row), View(kind)))
    return true;
  if (tell)
    CurrentMessageService().Show(MessageKind::Warning, QStringLiteral("Werkora"), kNotFound);
  return false;
}

void TPageSearcher::HitClicked(int row) {
  if (ReadHit(row, false))
    ShowDetails(FragKind());
  else
    ClearDetails();
}

void TPageSearcher::HitChosen(int row) {
  if (!ReadHit(row, true)) return;
  const char kind = FragKind();
  ShowDetails(kind);
  const uint32_t position = uint32_t(hits_->Position(row));
  if (kind != 'A') {
    Choose(kind, position);
    return;
  }
  // An address is always the result, whatever the mode.
  const TVAccess& view = View('A');
  // The result fields are filled before accept() ends the dialog. A blank KZ gives ErgArt 0, since
  // front() must not be called on an empty string.
  const QString kz = QString::fromStdString(view.FieldText("KZ")).trimmed();
  ErgArt = kz.isEmpty() ? 0 : kz.front().toLatin1();
  ErgPos = position;
  ErgNummer = QString::fromStdString(view.FieldText("Konto"));
  Uebernommen = true;
  accept();
}
