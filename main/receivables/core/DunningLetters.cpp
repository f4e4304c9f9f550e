/*
 * Prints the due dunning letters by feeding a report engine one line at a time. Run builds the
 * list of entries; Impl then takes the letters' bands out of the layout, lends them back one by
 * one as the engine asks for data, and finally puts the layout together again. Before a band
 * prints, its handler fills in address or text from the views and the current line, which NextLine
 * has set. A print also collects writes in the plan, and StoreDunningFields does each of them when
 * the plan is carried out.
 */
#include "receivables/core/DunningLetters.h"

#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <map>
#include <string>

#include "MessageService.h"
#include "PathLookup.h"
#include "RtfReader.h"
#include "VAccess.h"
#include "report/core/ReportEngine.h"

namespace receivables {

namespace {

using print::TQRBand;
using print::TWKDBLabel;
using print::TWKLabel;
using print::TWKQuickRep;
using print::TWKRichText;

const QString kIntroBand = QStringLiteral("Vortext");
const QString kClosingBand = QStringLiteral("Text");
const QString kHeaderBand = QStringLiteral("PageHeader");
// The bands that take turns as the detail band; a second page header is kept out of the run.
const QString kRunBands[] = {QStringLiteral("Position"),    QStringLiteral("Vortext"),
                             QStringLiteral("Text"),        QStringLiteral("OPSummary"),
                             QStringLiteral("OPPosHeader"), QStringLiteral("2.PageHeader")};
// The order counts: AddressBlock may hide the first four when they are empty, while the last two
// keep their line.
const char* const kAddressFields[] = {"Anrede",   "Bezeichn", "Branche",
                                      "Postfach", "Strasse",  "Ort"};

QString RoleOf(const TQRBand& band) {
  return band.Hint.isEmpty() ? band.Name() : band.Hint;
}

QString FieldText(const TVAccess& view, const char* field) {
  return QString::fromStdString(view.FieldText(field)).trimmed();
}

// A file of the folder in any letter case; empty when there is none.
QString FindFile(const QString& folder, const QString& name) {
  QString dir = folder;
  if (!dir.isEmpty() && !dir.endsWith(u'/')) dir += u'/';
  std::string path;
  if (!files::FindEntry(dir.toStdString(), name.toStdString(), files::EntryKind::kFile, &path))
    return {};
  return QString::fromStdString(path);
}

}  // namespace

// The stored record is decoded, the fields below are replaced and the whole is encoded again. A
// further field that dunning changes has to be added here, or its new value is lost. When the read
// fails, the update is skipped and the read's status is returned.
int16_t StoreDunningFields(TVAccess& items, const OpenItem& planned) {
  const int key = items.IndexNumber();
  items.SetIndexNumber(kOpKeyId);
  items.Clear();
  items.SetFieldValue("ID", int64_t(planned.ID));
  int16_t status = items.GetEqual();
  if (status == 0) {
    OpenItem stored = OpenItemFromBuffer(items);
    stored.Mahnstufe = planned.Mahnstufe;
    stored.Mahndate = planned.Mahndate;
    stored.Mahngebuehr = planned.Mahngebuehr;
    stored.VerzugsZins = planned.VerzugsZins;
    stored.VZinsen = planned.VZinsen;
    stored.Zahlungsfrist = planned.Zahlungsfrist;
    stored.Faellig = planned.Faellig;
    stored.beruecksichtigt = planned.beruecksichtigt;
    stored.ZlGerWartet = planned.ZlGerWartet;
    stored.MahnGebGes = planned.MahnGebGes;
    stored.offengesamt = planned.offengesamt;
    stored.VZinsenGes = planned.VZinsenGes;
    OpenItemToBuffer(stored, items);
    status = items.Update();
  }
  // Put back on failure too, so the caller goes on with the index it had chosen.
  items.SetIndexNumber(key);
  return status;
}

class TDunningLetters::Impl {
 public:
  explicit Impl(TDunningLetters& owner) : o_(owner) {}

  print::TReportPages Run(TWKQuickRep& report, const QString& layoutFile) {
    report_ = &report;
    // Upper-casing makes the test ignore case: "op_mahn_k1" leaves perItem_ false, "op_mahn" sets
    // it.
    perItem_ = !QFileInfo(layoutFile).fileName().toUpper().contains(QStringLiteral("OP_MAHN_K"));
    layoutStem_ = QFileInfo(layoutFile).completeBaseName();
    // Bind has to come before Park: it walks the report's own bands, and Park moves the run's
    // bands out of there, after which their labels would get no view and their texts no handler.
    Bind(report);
    Park(report);

    run_.emplace(
        o_.entries_, o_.options_, o_.sources_.today, perItem_,
        [this](const TDunningEntry& entry) { return Read(entry); },
        [this](const TDunningEntry&, const OpenItem& item) {
          if (o_.preview_) return;
          TVAccess* items = o_.sources_.items;
          // The closure holds its own copy of the item, because it runs after the print, when the
          // run has moved on.
          o_.plan_.Add(QStringLiteral("OP"), QStringLiteral("Mahnung ") + item.BelegNr,
                       [items, item] { return StoreDunningFields(*items, item); });
        });

    report.BeforePrint = [this](TWKQuickRep&, bool& print) {
      if (o_.entries_.empty()) {
        Message(MessageKind::Information, kNoDueLetters);
        print = false;
        return;
      }
      // The first page's header prints before the first line is asked for.
      if (std::optional<OpenItem> first = Read(o_.entries_.front())) {
        // Remembering the account keeps NextLine from looking up the same customer again for the
        // first line, which could also ask about a missing address twice.
        lastAccount_ = first->Konto.trimmed();
        FindCustomerAddress(lastAccount_);
        FindProject(first->KommNr);
      }
    };
    report.OnNeedData = [this](TWKQuickRep&, bool& more) { more = NextLine(); };
    print::TReportPages pages = engine_.Run(report);
    Restore(report);
    return pages;
  }

  int letters() const { return run_ ? run_->Letters() : 0; }

 private:
  void Message(MessageKind kind, const QString& text) {
    if (o_.sources_.messages) o_.sources_.messages->Show(kind, kDunningCaption, text);
  }

  void Bind(TWKQuickRep& report) {
    for (TQRBand* band : report.Bands()) {
      for (print::TQRPrintable* element : band->Elements()) {
        if (auto* label = dynamic_cast<TWKDBLabel*>(element)) {
          if (label->BaseName == u"Projekt")
            label->VAccess = o_.sources_.projects;
          else if (label->BaseName == u"Kunden")
            label->VAccess = o_.sources_.customers;
          else
            label->VAccess = o_.sources_.items;
        } else if (auto* page = dynamic_cast<TWKLabel*>(element)) {
          if (page->Caption == u"Seite#")
            page->OnPrint = [this](print::TWKCustomLabel&, QString& value) {
              // With letterPage_ at 4, the engine's page 5 prints as 2.
              value = QString::number(engine_.PageNumber() - letterPage_ + 1);
            };
        }
      }
      const QString role = RoleOf(*band);
      if (role == kHeaderBand)
        band->BeforePrint = [this](TQRBand& b, bool&) { AddressBlock(b); };
      else if (role == kIntroBand)
        band->BeforePrint = [this](TQRBand& b, bool&) { LetterText(b, true); };
      else if (role == kClosingBand)
        band->BeforePrint = [this](TQRBand& b, bool&) { LetterText(b, false); };
    }
  }

  // The run's bands wait in the holding report; the one of the line is lent to the report.
  void Park(TWKQuickRep& report) {
    // Order and type are noted before the first band moves, since Restore rebuilds the report from
    // this list.
    original_.clear();
    for (TQRBand* band : report.Bands()) original_.push_back({band, band->BandType});
    holding_ = std::make_unique<print::TWKLayoutForm>();
    hold_ = &holding_->AddReport();
    for (const QString& role : kRunBands) {
      // One band per role is parked; a further band of the same role stays in the report.
      for (TQRBand* band : std::vector<TQRBand*>(report.Bands())) {
        if (RoleOf(*band) != role) continue;
        report.RemoveBand(*band);
        hold_->AppendBand(*band);
        break;
      }
    }
    lent_ = nullptr;
  }

  void Restore(TWKQuickRep& report) {
    // Both reports are emptied over copies of their lists, as removing a band changes the list
    // being walked. The bands can then be appended in their first order, whichever was lent last.
    for (TQRBand* band : std::vector<TQRBand*>(report.Bands())) report.RemoveBand(*band);
    for (TQRBand* band : std::vector<TQRBand*>(hold_->Bands())) hold_->RemoveBand(*band);
    for (auto& [band, type] : original_) {
      band->BandType = type;
      band->ForceNewPage = false;
      report.AppendBand(*band);
    }
    report.BeforePrint = nullptr;
    report.OnNeedData = nullptr;
  }

  // False when the layout has no band of that role.
  bool Lend(const QString& role) {
    if (lent_ && RoleOf(*lent_) == role) return true;
    TQRBand* chosen = nullptr;
    for (TQRBand* band : hold_->Bands())
      if (RoleOf(*band) == role) chosen = band;
    // The search comes before any move, so a role the layout lacks leaves the lent band where it
    // is.
    if (!chosen) return false;
    // The former band goes back first, which keeps at most one lent band in the report.
    if (lent_) {
      report_->RemoveBand(*lent_);
      hold_->AppendBand(*lent_);
    }
    hold_->RemoveBand(*chosen);
    chosen->BandType = print::TQRBandType::rbDetail;
    report_->AppendBand(*chosen);
    lent_ = chosen;
    return true;
  }

  std::optional<OpenItem> Read(const TDunningEntry& entry) {
    TVAccess& items = *o_.sources_.items;
    items.SetPosition(entry.position);
    if (items.GetDirect() != 0) return std::nullopt;
    return OpenItemFromBuffer(items);
  }

  bool NextLine() {
    for (;;) {
      std::optional<TLetterLine> line = run_->Next();
      if (!line) return false;
      // The flag is cleared only once a band is lent, so it survives skipped lines: if a letter
      // opens with an intro and the layout has no "Vortext" band, the next line that has a band
      // gets the new page instead.
      if (line->newLetter) newLetter_ = true;
      // The item as the letter shows it, for the data labels.
      OpenItemToBuffer(line->item, *o_.sources_.items);
      // The customer is read on a change of account only, so consecutive lines of one account ask
      // about a missing address once.
      if (line->item.Konto.trimmed() != lastAccount_) {
        lastAccount_ = line->item.Konto.trimmed();
        FindCustomerAddress(lastAccount_);
      }
      FindProject(line->item.KommNr);
      // A band the layout lacks prints nothing; the next line follows.
      if (!Lend(BandOf(line->step))) continue;
      // Every letter after the first begins a page of its own.
      lent_->ForceNewPage = newLetter_ && run_->Letters() > 1;
      if (newLetter_) pendingLetterPage_ = true;
      newLetter_ = false;
      return true;
    }
  }

  void FindCustomerAddress(const QString& account) {
    TVAccess* customers = o_.sources_.customers;
    if (!customers) return;
    customers->SetIndexNumber(0);
    customers->Clear();
    customers->SetFieldValue("KZ", std::string("D"));
    customers->SetFieldValue("Konto", account.toStdString());
    // The read may stop at the next higher key, so both fields are compared. With "1000" missing
    // it could land on "1001", whose address must not go on this letter.
    bool found = customers->GetGreaterOrEqual() == 0 && FieldText(*customers, "KZ") == u"D" &&
                 FieldText(*customers, "Konto") == account;
    if (found) {
      o_.mailRecipient_ = FieldText(*customers, "EMail");
      return;
    }
    // An empty buffer leaves the address blank; otherwise the neighbouring record would print.
    customers->Clear();
    if (!warnings_ || !o_.sources_.messages) return;
    const MessageAnswer answer = o_.sources_.messages->Ask(
        MessageKind::Warning, kDunningCaption,
        QStringLiteral("Kundenadresse: \"%1\" nicht gefunden!\rIgnorieren = Meldung nicht mehr "
                       "anzeigen!")
            .arg(account),
        MessageButtons::OkIgnore, MessageAnswer::Ok);
    // Ignoring lasts as long as this object, since nothing sets the flag again, not even another
    // run.
    if (answer == MessageAnswer::Ignore) warnings_ = false;
  }

  void FindProject(const QString& number) {
    TVAccess* projects = o_.sources_.projects;
    if (!projects) return;
    projects->SetIndexNumber(6);
    projects->Clear();
    projects->SetFieldValue("KEY", number.toStdString());
    // Only the item's own project: the next one in key order is not its project.
    if (number.trimmed().isEmpty() || projects->GetEqual() != 0 ||
        FieldText(*projects, "KEY") != number.trimmed())
      projects->Clear();
  }

  // Empty lines of the address close up: the salutation, name, trade and post box lines that
  // are empty are hidden and the lines below them move up.
  void AddressBlock(TQRBand& band) {
    if (pendingLetterPage_) {
      letterPage_ = engine_.PageNumber();
      pendingLetterPage_ = false;
    }
    TVAccess* customers = o_.sources_.customers;
    // The shift grows along the element order, so the layout must list the address labels from top
    // to bottom.
    double shift = 0;
    for (print::TQRPrintable* element : band.Elements()) {
      auto* label = dynamic_cast<TWKDBLabel*>(element);
      if (!label || label->BaseName != u"Kunden") continue;
      const int field = AddressField(label->VAFieldName);
      if (field < 0) continue;
      // The first top seen is kept, because the header prints again on later pages and the shifts
      // would add up. With tops 10, 15 and 20 and a height of 5, an empty second line moves the
      // third to 15, and the next page starts again from 20.
      auto [at, first] = tops_.try_emplace(label, label->size.top);
      label->size.top = at->second;
      label->Visible = true;
      const bool empty = !customers || FieldText(*customers, kAddressFields[field]).isEmpty();
      // Fields 4 and 5, "Strasse" and "Ort", move up but are not hidden. Without a customer view
      // every field counts as empty, so the first four vanish.
      if (field < 4 && empty) {
        label->Visible = false;
        shift += label->size.height;
      } else {
        label->size.top -= shift;
      }
    }
  }

  static int AddressField(const QString& name) {
    for (int i = 0; i < 6; ++i)
      if (name.compare(QLatin1String(kAddressFields[i]), Qt::CaseInsensitive) == 0) return i;
    return -1;
  }

  void LetterText(TQRBand& band, bool intro) {
    const QString element =
        intro ? QStringLiteral("Einleitungstext") : QStringLiteral("Abschlusstext");
    // Clearing comes first: the band is used again for the next letter, and the early returns
    // below would leave the previous text standing.
    for (print::TQRPrintable* e : band.Elements())
      if (auto* rich = dynamic_cast<TWKRichText*>(e); rich && rich->Name() == element)
        rich->Lines.clear();
    const std::optional<TLetterLine>& line = run_->Current();
    if (!line) return;
    const QString level = QString::number(line->letterLevel);
    QString name;
    // At level 2 a layout with "OP_MAHN_K" reads MahnEin2.RTF and MahnAus2.RTF. A per-item layout
    // with the stem OP_MAHN reads OP_MAHN.RTF as its intro at any level, but still MahnAus2.RTF to
    // close.
    if (!perItem_)
      name = (intro ? QStringLiteral("MahnEin") : QStringLiteral("MahnAus")) + level +
             QStringLiteral(".RTF");
    else if (intro)
      name = layoutStem_ + QStringLiteral(".RTF");
    else
      name = QStringLiteral("MahnAus") + level + QStringLiteral(".RTF");
    const QString path = FindFile(o_.sources_.textFolder, name);
    if (path.isEmpty()) return;  // no text for this level: the band prints without it
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      Message(
          MessageKind::Error,
          (intro ? QStringLiteral("Vortext: ") : QStringLiteral("Abschlusstext: ")) +
              QStringLiteral("\"%1\"\rkann nicht geöffnet werden! Text schon geöffnet?").arg(path));
      return;
    }
    QTextDocument doc;
    rtf::ReadRtf(doc, file.readAll());
    FillPlaceholders(doc, line->item, o_.sources_.today);
    QStringList lines;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
      lines << block.text();
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
    for (print::TQRPrintable* e : band.Elements())
      if (auto* rich = dynamic_cast<TWKRichText*>(e); rich && rich->Name() == element)
        rich->Lines = lines;
  }

  TDunningLetters& o_;
  print::TReportEngine engine_;
  TWKQuickRep* report_ = nullptr;
  std::unique_ptr<print::TWKLayoutForm> holding_;
  // Points into holding_, which owns it.
  TWKQuickRep* hold_ = nullptr;
  TQRBand* lent_ = nullptr;
  std::vector<std::pair<TQRBand*, print::TQRBandType>> original_;
  std::optional<TDunningRun> run_;
  std::map<const TWKDBLabel*, double> tops_;
  QString lastAccount_;
  QString layoutStem_;
  bool perItem_ = false;
  bool warnings_ = true;
  bool pendingLetterPage_ = false;
  bool newLetter_ = false;
  int letterPage_ = 1;
};

TDunningLetters::TDunningLetters(TDunningLetterSources sources, TDunningOptions options,
                                 bool preview)
    : sources_(std::move(sources)),
      options_(options),
      preview_(preview),
      impl_(std::make_unique<Impl>(*this)) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
TDunningLetters::~TDunningLetters() = default;

// The list must be built before Impl runs, which reads entries_ at once. Clearing the plan keeps
// the writes of an earlier run from being carried out with this one's.
print::TReportPages TDunningLetters::Run(print::TWKQuickRep& report, const QString& layoutFile) {
  plan_.Clear();
  mailRecipient_.clear();
  entries_ = BuildDunningList(*sources_.items, options_, sources_.today);
  return impl_->Run(report, layoutFile);
}

int TDunningLetters::Letters() const {
  return impl_->letters();
}

}  // namespace receivables
