// The order print run on fixture orders and the default order letters: the bands each data event
// chooses per mode and option, what the PDF shows (the supplier in the window, the placeholders,
// the quantities by unit), and the booking of modes 7 and 8, which only a completed print writes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "Controll.h"
#include "ReportPdfOutput.h"
#include "TableIds.h"
#include "core/OrderFiles.h"
#include "masterdata/core/FormPrinterTable.h"
#include "purchase/core/OrderPrint.h"
#include "purchase/forms/BestellPrint.h"
#include "report/core/DefaultLayouts.h"
#include "report/forms/SystemPrinters.h"

namespace purchase_test {
namespace {

using purchase::TOrderPrintOutcome;
using purchase::TOrderPrintRun;

// One row per order position; vatKey selects the tax rate, released is stored as "bestellen" and
// backlog as "RMenge".
struct Pos {
  const char* order;
  const char* kennung;
  const char* article;
  const char* bez;
  const char* unit;
  double quantity, total;
  int vatKey, released;
  double backlog;
};

// B1 of supplier K1 in project P1: two materials of key 1, a text position, a material of key 2.
// B2 of K2 in the same project: one position.
constexpr Pos kPositions[] = {
    {"B1", "M", "A1", "Schraube", "kg", 2.5, 25, 1, 1, 0},
    {"B1", "T", "", "Hinweis", "", 0, 5, 1, 0, 0},
    {"B1", "M", "A2", "Kabel", "m", 3, 60, 2, 0, 3},
    {"B1", "M", "A3", "Dübel", "St", 1, 15, 1, 1, 1},
    {"B2", "M", "A4", "Rohr", "m", 4, 8, 1, 1, 0},
};

// Sets up two suppliers, their article prices, one project and two orders, then offers helpers to
// run a print and to read back what was booked. The positions are chosen so that each mode and
// option picks a different set of them.
class OrderPrintTest : public OrderFiles {
 protected:
  void SetUp() override {
    OrderFiles::SetUp();
    // The rates are in the order of the tax keys: key 1 is 19 percent, key 2 is 7 percent.
    controll_.Firm().Settings.MwStS = {19, 7, 0, 0, 0};
    // The firm's form folder, where a new data directory gets its layouts.
    forms_ = controll_.GetFirmPath(9);
    // File names are appended directly to forms_, so it has to end in a slash.
    if (!forms_.endsWith(u'/')) forms_ += u'/';
    ASSERT_TRUE(print::WriteDefaultLayouts(forms_).failed.isEmpty());
    auto suppliers = View("KRE_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableSupplier, *suppliers));
    for (auto [konto, key, name] :
         {std::tuple{"K1", "HOLZ", "Holz Müller GmbH"}, std::tuple{"K2", "ROHR", "Rohrbau"}}) {
      suppliers->Clear();
      suppliers->SetFieldValue("KZ", std::string("K"));
      suppliers->SetFieldValue("Konto", std::string(konto));
      suppliers->SetFieldValue("Extension", int64_t(0));
      suppliers->SetFieldValue("Key", std::string(key));
      suppliers->SetFieldValue("Bezeichn", std::string(name));
      // The mail recipient expected later is built from the supplier's search key, which keeps the
      // two suppliers apart.
      suppliers->SetFieldValue("EMail", std::string("einkauf@") + key + ".de");
      ASSERT_EQ(suppliers->Insert(), 0);
    }
    auto prices = View("LIP_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableSupplierPrice, *prices));
    // A1 has prices from two suppliers, A2 from one, and A3 and A4 from none. The price comparison
    // must therefore print two, one and no price lines after these articles.
    for (auto [article, supplier] : {std::pair{"A1", "K1"}, {"A1", "K2"}, {"A2", "K2"}}) {
      prices->Clear();
      prices->SetFieldValue("P_Konto", std::string(article));
      prices->SetFieldValue("LifNr", std::string(supplier));
      prices->SetFieldValue("NettoPreis", 9.5);
      ASSERT_EQ(prices->Insert(), 0);
    }
    auto projects = View("FKT_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableProject, *projects));
    projects->Clear();
    // Project numbers are kept left-justified to 10 characters.
    projects->SetFieldValue("Key", std::string("P1        "));
    // Orders and positions carry the project as plain "P1", and the tests pass it that way too, so
    // finding this record depends on the number being padded.
    ASSERT_EQ(projects->Insert(), 0);
    AddOrder("B1", "K1");
    AddOrder("B2", "K2");
    int counter = 0;
    QString last;
    for (const Pos& p : kPositions) {
      // The counter starts again at 1 for each order, which works because the rows of one order
      // stand together in kPositions. B1 gets 1 to 4, B2 gets 1.
      if (last != QLatin1String(p.order)) counter = 0;
      last = QLatin1String(p.order);
      positions_->Clear();
      positions_->SetFieldValue("SE", std::string("E"));
      positions_->SetFieldValue("BestellNr", std::string(p.order));
      positions_->SetFieldValue("Counter", int64_t(++counter));
      positions_->SetFieldValue("KommNr", std::string("P1"));
      positions_->SetFieldValue("LieferantNr", std::string(last == u"B1" ? "K1" : "K2"));
      positions_->SetFieldValue("Kennung", std::string(p.kennung));
      positions_->SetFieldValue("ArtikelNr", std::string(p.article));
      positions_->SetFieldValue("Bez", std::string(p.bez));
      positions_->SetFieldValue("Einheit", std::string(p.unit));
      positions_->SetFieldValue("BMenge", p.quantity);
      positions_->SetFieldValue("GPreis", p.total);
      positions_->SetFieldValue("MwStSchl", int64_t(p.vatKey));
      positions_->SetFieldValue("bestellen", int64_t(p.released));
      positions_->SetFieldValue("RMenge", p.backlog);
      // Every position starts unmarked; only booking turns this to true.
      positions_->SetFieldValue("posBestellt", false);
      ASSERT_EQ(positions_->Insert(), 0);
    }
  }

  void AddOrder(const char* number, const char* supplier, int state = 0) {
    heads_->Clear();
    heads_->SetFieldValue("BestellNr", std::string(number));
    heads_->SetFieldValue("LiefNr", std::string(supplier));
    heads_->SetFieldValue("KommNr", std::string("P1"));
    heads_->SetFieldValue("BStatus", int64_t(state));
    ASSERT_EQ(heads_->Insert(), 0);
  }
  // FindOrder makes the head the current record, which Update then rewrites, so the test relies on
  // its status being 0.
  void SetState(const char* number, int state) {
    ASSERT_EQ(purchase::FindOrder(*heads_, QString::fromLatin1(number)), 0);
    heads_->SetFieldValue("BStatus", int64_t(state));
    ASSERT_EQ(heads_->Update(), 0);
  }

  // Returns a run that is prepared and has its layout, ready for options and a click. Options must
  // be set on the result, since PrepareOrder sets some of them itself.
  std::unique_ptr<TOrderPrintRun> Run(int mode, const char* number = "B1",
                                      const char* layout = nullptr) {
    auto run = std::make_unique<TOrderPrintRun>(controll_, *messages_, &output_);
    // EXPECT is used because the ASSERT macros can only be used in functions that return void.
    EXPECT_TRUE(run->PrepareOrder(QString::fromLatin1(number), true, mode, false))
        << AllMessages().toStdString();
    // Without a layout name the mode decides. Mode 14 has no entry of its own and falls to
    // Bestellung.FRE, so a test of its price lines has to name a layout.
    const QString file = layout ? QString::fromLatin1(layout) : DefaultLayout(mode);
    run->SetLayoutFile(forms_ + file);
    return run;
  }
  static QString DefaultLayout(int mode) {
    switch (mode) {
      case 9:
        return QStringLiteral("Preisvergleich.FRE");
      case 10:
        return QStringLiteral("Rueckstand.FRE");
      case 12:
        return QStringLiteral("Anfrage.FRE");
      case 13:
        return QStringLiteral("Uebersicht.FRE");
      default:
        return QStringLiteral("Bestellung.FRE");
    }
  }

  // The marks, state and sums of the head and its positions as stored.
  struct Booked {
    // One mark per position in the order they are read, kept as the text of the field, "True" or
    // "False".
    std::vector<QString> marks;
    int state = 0;
    double value = 0;
    // Net, tax and gross sums of tax keys 1 and 2, in this order.
    std::array<double, 3> key1{}, key2{};
    // Compares every member, the doubles exactly, so a sum that is off by a fraction of a cent
    // counts as different.
    bool operator==(const Booked&) const = default;
  };
  // Reads the tables again instead of asking the run, so it shows what was really written.
  Booked Stored(const char* number = "B1") {
    Booked b;
    purchase::ForEachOrderPosition(*positions_, QString::fromLatin1(number), "E", [&](TVAccess& p) {
      b.marks.push_back(purchase::FieldString(p, "posBestellt"));
      // Returning true for each position lets the walk go on to the last one.
      return true;
    });
    // The fields below are read from the current record of heads_, so the head must be found
    // first.
    EXPECT_EQ(purchase::FindOrder(*heads_, QString::fromLatin1(number)), 0);
    b.state = int(purchase::FieldNumber(*heads_, "BStatus"));
    b.value = purchase::FieldNumber(*heads_, "Warenwert");
    for (int k = 0; k < 2; ++k) {
      auto& sums = k == 0 ? b.key1 : b.key2;
      const std::string d = std::to_string(k + 1);
      // For k = 0 the names are Netto1Summe, MwSt1Summe and Brutto1Summe; for k = 1 they have a 2.
      sums = {purchase::FieldNumber(*heads_, ("Netto" + d + "Summe").c_str()),
              purchase::FieldNumber(*heads_, ("MwSt" + d + "Summe").c_str()),
              purchase::FieldNumber(*heads_, ("Brutto" + d + "Summe").c_str())};
    }
    return b;
  }
  static Booked Unbooked() { return {{"False", "False", "False", "False"}, 0, 0, {}, {}}; }
  // Mode 8 books every printed position; the goods value leaves the text position out, the net
  // sum of key 1 takes it in.
  static Booked BookedAll(int state = 1) {
    // The goods value is 25 + 60 + 15 = 100. The net sum of key 1 is 25 + 5 + 15 = 45 with the
    // text position, its tax at 19 percent 8.55 and its gross 53.55. Key 2 has 60, at 7 percent
    // 4.20, together 64.20.
    return {{"True", "True", "True", "True"}, state, 100, {45, 8.55, 53.55}, {60, 4.2, 64.2}};
  }

  QString forms_;
  // Must be declared before output_, whose initializer takes it.
  std::vector<print_test::PdfOutput::Run> runs_;
  print_test::PdfOutput output_{Root(), runs_};
};

// ---------------------------------------------------------------- the course of a run

TEST_F(OrderPrintTest, EachDataEventChoosesTheBandOfItsModeAndOptions) {
  const QString P = QStringLiteral("Position"), L = QStringLiteral("LIPPosition"),
                T = QStringLiteral("Langtext"), S = QStringLiteral("BruttoSummary"),
                H = QStringLiteral("BesPosHeader");
  // An empty set leaves the options as PrepareOrder made them, and a null layout takes the default
  // of the mode.
  struct Case {
    const char* name;
    int mode;
    const char* number;
    const char* layout;
    std::function<void(purchase::TOrderPrintRun&)> set;
    QStringList roles;
  };
  // Released are A1 and A3, which gives two positions and the totals. A backlog is left for A2 (3)
  // and A3 (1), and that list has no totals. The price comparison leaves out the text position: A1
  // with two prices, A2 with one, A3 with none. In mode 14 the layout decides between price lines
  // and totals. The project overview takes the project number and puts a header before the four
  // positions of B1 and the one of B2.
  const std::vector<Case> cases = {
      {"all positions and the totals", 8, "B1", nullptr, {}, {P, P, P, P, S}},
      {"released only",
       8,
       "B1",
       nullptr,
       [](TOrderPrintRun& r) { r.SetDruckfreigabe(true); },
       {P, P, S}},
      {"long texts",
       8,
       "B1",
       nullptr,
       [](TOrderPrintRun& r) { r.Options().Langtext = true; },
       {P, T, P, T, P, T, P, T, S}},
      {"backlog without text positions",
       10,
       "B1",
       nullptr,
       [](TOrderPrintRun& r) { r.Options().Rueckstand = true; },
       {P, P}},
      {"supplier prices after each article", 9, "B1", nullptr, {}, {P, L, L, P, L, P}},
      {"tree on a price layout", 14, "B1", "Preisvergleich.FRE", {}, {P, L, L, P, L, P}},
      {"tree on another layout", 14, "B1", "Bestellung.FRE", {}, {P, P, P, P, S}},
      {"project overview", 13, "P1", nullptr, {}, {H, P, P, P, P, H, P}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = Run(c.mode, c.number, c.layout);
    // Calling an empty std::function would throw, hence the check.
    if (c.set) c.set(*run);
    EXPECT_EQ(run->PreviewClick(), TOrderPrintOutcome::Done) << AllMessages().toStdString();
    // The roles are filled while the pages are made, so they are read after the click.
    EXPECT_EQ(run->Roles(), c.roles);
  }
}

TEST_F(OrderPrintTest, ThePdfShowsTheSupplierPlaceholdersAndQuantitiesByUnit) {
  auto run = Run(8);
  // The caption ends with the supplier's search key, not with the full name.
  EXPECT_EQ(run->Caption(), QStringLiteral("Bestelldruck (HOLZ)"));
  EXPECT_EQ(run->MailRecipient(), QStringLiteral("einkauf@HOLZ.de"));
  ASSERT_EQ(run->PreviewClick(), TOrderPrintOutcome::Done);
  ASSERT_EQ(runs_.size(), 1u);
  const QStringList words = print_test::PdfWords(runs_.back().file);
  // The unit decides the decimals: 2.5 kg appears as "2,500" with three, 3 m as "3,00" with two.
  for (const char* word : {"Holz", "Müller", "HOLZ", "B1", "Schraube", "2,500", "3,00", "Dübel"})
    EXPECT_TRUE(words.contains(QString::fromUtf8(word))) << word;
  // The placeholder itself must not be left standing in the printed letter.
  EXPECT_FALSE(words.contains(QStringLiteral("+\"KRE.Key\"+")));

  EXPECT_EQ(run->FillPlaceholder(QStringLiteral("An +\"KRE.Bezeichn\"+ bitte")),
            QStringLiteral("An Holz Müller GmbH bitte"));
  // Table and field names are matched with their case, and a placeholder that matches nothing
  // stays in the text unchanged, as does an unknown field.
  EXPECT_EQ(run->FillPlaceholder(QStringLiteral("+\"kre.bezeichn\"+")),
            QStringLiteral("+\"kre.bezeichn\"+"));
  EXPECT_EQ(run->FillPlaceholder(QStringLiteral("+\"KRE.Unbekannt\"+")),
            QStringLiteral("+\"KRE.Unbekannt\"+"));
  // Of the order head, bestellnr is filled in this spelling, while LiefNr stays as it stands
  // although the head has such a field.
  EXPECT_EQ(run->FillPlaceholder(QStringLiteral("+\"BKO.bestellnr\"+ / +\"BKO.LiefNr\"+")),
            QStringLiteral("B1 / +\"BKO.LiefNr\"+"));
}

TEST_F(OrderPrintTest, ThePreAndEndTextsPrintOnlyWhenCheckedAndTheirFilesExist) {
  const QString pre = Root() + QStringLiteral("vortext.rtv");
  const QString end = Root() + QStringLiteral("endtext.rte");
  for (auto [file, text] : {std::pair{pre, "{\\rtf1 Bitte liefern Sie frei Baustelle.}"},
                            std::pair{end, "{\\rtf1 Mit freundlichem Gruss}"}}) {
    // The file is closed when out leaves the loop body, so its text is on disk before any print
    // reads it.
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
  }
  ASSERT_EQ(purchase::FindOrder(*heads_, QStringLiteral("B1")), 0);
  // The head stores only the paths of the texts; their contents come from the files at printing
  // time.
  heads_->SetFieldValue("EinText", pre.toStdString());
  heads_->SetFieldValue("AusText", end.toStdString());
  ASSERT_EQ(heads_->Update(), 0);
  struct Case {
    const char* name;
    bool checked;
    bool printed;
  };
  // Both cases have the same files and paths, so only the check boxes can make the difference.
  for (const Case c : {Case{"checked", true, true}, Case{"unchecked", false, false}}) {
    SCOPED_TRACE(c.name);
    auto run = Run(8);
    // Set explicitly in both cases, because PrepareOrder may already have switched these options
    // on.
    run->Options().VorText = run->Options().EndText = c.checked;
    ASSERT_EQ(run->PreviewClick(), TOrderPrintOutcome::Done);
    const QStringList words = print_test::PdfWords(runs_.back().file);
    // The full stop belongs to the search, since the text of the PDF is split into words with
    // their punctuation.
    EXPECT_EQ(words.contains(QStringLiteral("Baustelle.")), c.printed);
    EXPECT_EQ(words.contains(QStringLiteral("Gruss")), c.printed);
    EXPECT_EQ(run->Roles().contains(QStringLiteral("Text")), c.printed);
  }
}

TEST_F(OrderPrintTest, PrepareOrderRefusesWhatHasNothingToPrintAndSetsTheModesControls) {
  // Made directly and not through Run(), which expects PrepareOrder to succeed.
  TOrderPrintRun run(controll_, *messages_, &output_);
  EXPECT_FALSE(run.PrepareOrder(QStringLiteral("B9"), false, 8, false));
  EXPECT_EQ(Texts(MessageKind::Information),
            QStringList{QStringLiteral("Dem ausgewählten Projekt sind keine Bestellungen "
                                       "zugeordnet!")});
  // Cleared so that the next comparison sees only the message of the second refusal.
  messages_->Clear();
  // Mode 13 takes a project number where the other modes here take an order number, and has its
  // own message for one that is not found.
  EXPECT_FALSE(run.PrepareOrder(QStringLiteral("P9"), false, 13, false));
  EXPECT_EQ(Texts(MessageKind::Information),
            QStringList{QStringLiteral("Projektdaten nicht gefunden!")});

  // The same object is prepared again after two refusals and once more below, so each call must
  // set the controls, caption and area anew.
  ASSERT_TRUE(run.PrepareOrder(QStringLiteral("B1"), false, 15, false));
  EXPECT_FALSE(run.Shown().Drucken);
  EXPECT_EQ(run.Caption(), QStringLiteral("Bestellübersicht (HOLZ)"));
  EXPECT_EQ(run.SelectionLetter(), QChar(u'u'));
  ASSERT_TRUE(run.PrepareOrder(QStringLiteral("B1"), true, 7, true));
  EXPECT_EQ(run.Area(), QStringLiteral("ProjektBestellung"));
  EXPECT_TRUE(run.Shown().Buche && run.Options().VorText && run.Options().EndText);
  // Collecting and printing only released positions exclude each other: switching the release on
  // takes Sammel back.
  run.Options().Sammel = true;
  run.SetDruckfreigabe(true);
  EXPECT_FALSE(run.Options().Sammel);
}

// ---------------------------------------------------------------- booking

TEST_F(OrderPrintTest, OnlyACompletedPrintBooks) {
  const QString pdf = Root() + QStringLiteral("bestellung.pdf");
  struct Case {
    const char* name;
    std::function<TOrderPrintOutcome(TOrderPrintRun&)> act;
    TOrderPrintOutcome outcome;
    Booked booked;
  };
  // The order of the cases matters, because they share the stored records: those that must not
  // book come first, as B1 stays booked from "printed" on. "printed again" expects the same sums,
  // so booking replaces them and does not add to them.
  const std::vector<Case> cases = {
      {"preview", [](TOrderPrintRun& r) { return r.PreviewClick(); }, TOrderPrintOutcome::Done,
       Unbooked()},
      {"cancelled",
       [](TOrderPrintRun& r) {
         // An output that returns false stands for a print the user cancelled.
         r.SetPrintOutput([](const print::TReportPages&, QString&) { return false; });
         return r.PrintClick();
       },
       TOrderPrintOutcome::Failed, Unbooked()},
      {"unwritable folder",
       [this](TOrderPrintRun& r) {
         // The folder does not exist, so the PDF cannot be written and the booking must not
         // follow.
         r.SetOutputPdf(Root() + QStringLiteral("fehlt/ordner/b1.pdf"));
         return r.PrintClick();
       },
       TOrderPrintOutcome::Failed, Unbooked()},
      {"printed",
       [&pdf](TOrderPrintRun& r) {
         r.SetOutputPdf(pdf);
         return r.PrintClick();
       },
       TOrderPrintOutcome::Done, BookedAll()},
      {"printed again",
       [&pdf](TOrderPrintRun& r) {
         r.SetOutputPdf(pdf);
         return r.PrintClick();
       },
       TOrderPrintOutcome::Done, BookedAll()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = Run(8);
    // Booking is switched on in every case, the preview included, so an unbooked result comes from
    // the outcome and not from the option.
    run->Options().Buche = true;
    EXPECT_EQ(c.act(*run), c.outcome);
    EXPECT_EQ(Stored(), c.booked);
  }
  EXPECT_TRUE(QFile::exists(pdf));
}

TEST_F(OrderPrintTest, TheStateFollowsTheReleaseAndADeliveredOrderKeepsItsState) {
  struct Case {
    const char* name;
    int before;
    bool released;
    int after;
  };
  // From state 0 a print of the released positions leads to 2, where a print of all positions
  // leads to 1. States 3 and 4 stay as they are, with or without the release.
  const Case cases[] = {
      {"released positions printed", 0, true, 2},
      {"delivered", 3, false, 3},
      {"partly delivered", 4, true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The print of the case before has changed the head, so each case writes its own starting
    // state.
    SetState("B1", c.before);
    auto run = Run(8);
    run->Options().Buche = true;
    run->SetDruckfreigabe(c.released);
    run->SetOutputPdf(Root() + QStringLiteral("b1.pdf"));
    ASSERT_EQ(run->PrintClick(), TOrderPrintOutcome::Done) << AllMessages().toStdString();
    EXPECT_EQ(Stored().state, c.after);
  }
}

TEST_F(OrderPrintTest, AHeadHeldElsewhereStopsTheBookingWithItsStatus) {
  // The run is prepared before the head is held, so the lock is met only when the print comes to
  // book.
  auto run = Run(8);
  run->Options().Buche = true;
  run->SetOutputPdf(Root() + QStringLiteral("b1.pdf"));
  {
    // The holder keeps the first record of the head table locked until the end of this block, and
    // B1 is the head inserted first.
    Holder holder(File("WR_BKO_1.DAT"), "lockfirst");
    // Both statuses must be 0, otherwise the head would not be held and the failure below would
    // prove nothing.
    ASSERT_EQ(holder.Statuses(), (std::vector<int>{0, 0}));
    EXPECT_EQ(run->PrintClick(), TOrderPrintOutcome::Failed);
  }
  const QStringList errors = Texts(MessageKind::Error);
  ASSERT_EQ(errors.size(), 1);
  // The message has to carry the status of the failed access and say that nothing was booked.
  EXPECT_TRUE(errors.front().contains(QStringLiteral("Status 8"))) << errors.front().toStdString();
  EXPECT_TRUE(errors.front().contains(QStringLiteral("Es wurde nichts verbucht.")));
  // Read after the holder is gone. The marks of the positions must be unset too, although only the
  // head was held.
  EXPECT_EQ(Stored(), Unbooked());
}

// ---------------------------------------------------------------- the window

class BestellPrintTest : public OrderPrintTest {
 protected:
  void SetUp() override {
    OrderPrintTest::SetUp();
    // Two made-up printers replace those of the machine, so the tests know the names in the list.
    printers_.source = [] {
      print::TPrinterDevice laser{QStringLiteral("Laser")};
      laser.papers = {{QStringLiteral("A4"), 9}};
      print::TPrinterDevice ink{QStringLiteral("Tinte")};
      ink.papers = {{QStringLiteral("A4"), 9}};
      return std::vector<print::TPrinterDevice>{laser, ink};
    };
    masterdata::TFormPrinterOwner owner;
    owner.settingsDir = Root();
    table_ = std::make_unique<masterdata::TGetFormularPrinter>(
        owner,
        [] {
          return QStringList{QStringLiteral("Laser"), QStringLiteral("Tinte")};
        },
        *messages_);
    services_.Controll = &controll_;
    services_.Printers = &printers_;
    services_.Output = &output_;
    // Answers the question for the PDF file with a fixed path, so no dialog waits for input.
    services_.AskPdfFile = [this](const QString&) { return Root() + QStringLiteral("out.pdf"); };
  }
  template <class W>
  static W* Child(QWidget& window, const char* name) {
    // Finds a control by its object name, so the names used in the tests must stay the same as in
    // the window. A missing one is reported with its name.
    W* child = window.findChild<W*>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }

  print::TPrinters printers_;
  std::unique_ptr<masterdata::TGetFormularPrinter> table_;
  // FormPrinters is left unset here; only the test of the printer assignment connects the table.
  purchase::TBestellPrintServices services_;
};

TEST_F(BestellPrintTest, TheModeShowsItsControlsAndTheReleaseUnchecksCollecting) {
  purchase::TBestellPrint view(services_);
  ASSERT_TRUE(view.PrepareOrder(QStringLiteral("B1"), false, 15, false));
  // isVisible() is false for every child of a window that is not shown, so without this call the
  // check for the hidden print button would pass for any mode.
  view.show();
  EXPECT_FALSE(Child<QPushButton>(view, "TButtonPrint")->isVisible());
  EXPECT_TRUE(Child<QPushButton>(view, "TButtonPreview")->isVisible());
  EXPECT_EQ(view.windowTitle(), QStringLiteral("Bestellübersicht (HOLZ)"));

  purchase::TBestellPrint order(services_);
  ASSERT_TRUE(order.PrepareOrder(QStringLiteral("B1"), true, 8, false));
  order.show();
  EXPECT_TRUE(Child<QCheckBox>(order, "CBbuche")->isVisible());
  EXPECT_FALSE(Child<QCheckBox>(order, "CBRueckstand")->isVisible());
  EXPECT_TRUE(Child<QCheckBox>(order, "VorTextBox")->isChecked());
  QCheckBox* collect = Child<QCheckBox>(order, "CBSammel");
  // Checked first, so that the release has something to take back.
  collect->setChecked(true);
  Child<QCheckBox>(order, "CBDruckfreigabe")->setChecked(true);
  EXPECT_FALSE(collect->isChecked());
}

TEST_F(BestellPrintTest, TheAssignmentChoosesThePrinterUntilAnotherIsChosen) {
  // The entry is written as "tinte" but has to select the printer "Tinte", so the names are
  // matched without regard to case. The last value, 3, is the number of copies expected below.
  ASSERT_TRUE(
      table_->AddEntry(QStringLiteral("Bestellung"), QStringLiteral("tinte"), 0, 0, 0, 0, 3));
  // Set before the window is built, because the window takes its services in the constructor.
  services_.FormPrinters = table_.get();
  purchase::TBestellPrint window(services_);
  ASSERT_TRUE(window.PrepareOrder(QStringLiteral("B1"), false, 8, false));
  window.show();
  QComboBox* box = Child<QComboBox>(window, "PrintersBox");
  QLabel* warning = Child<QLabel>(window, "WarnungLabel");
  EXPECT_EQ(box->currentText(), QStringLiteral("Tinte"));
  EXPECT_EQ(Child<QSpinBox>(window, "ExSpinEdit")->value(), 3);
  EXPECT_EQ(warning->text(),
            QStringLiteral("ACHTUNG: Automatische Druckersteuerung eingeschaltet!"));
  EXPECT_EQ(warning->palette().color(QPalette::Window), QColor(255, 128, 128));
  // Choosing a printer by hand ends the assignment: the warning disappears and the copies go from
  // 3 back to 1.
  box->setCurrentText(QStringLiteral("Laser"));
  EXPECT_TRUE(warning->text().isEmpty());
  EXPECT_EQ(Child<QSpinBox>(window, "ExSpinEdit")->value(), 1);
}

TEST_F(BestellPrintTest, ThePdfPrinterPrintsEveryPageAndBooks) {
  purchase::TBestellPrint window(services_);
  ASSERT_TRUE(window.PrepareOrder(QStringLiteral("B1"), false, 8, false));
  window.show();
  // This entry is not among the two printers of the source, so the window must offer it by itself.
  Child<QComboBox>(window, "PrintersBox")->setCurrentText(QStringLiteral("PDFCreator"));
  Child<QCheckBox>(window, "CBbuche")->setChecked(true);
  // The last page is set far beyond the length of this letter, so the range cuts nothing off.
  EXPECT_EQ(window.Run().PrinterSettings().LastPage, 9999);
  window.TButtonPrintClick();
  const QStringList words = print_test::PdfWords(Root() + QStringLiteral("out.pdf"));
  EXPECT_TRUE(words.contains(QStringLiteral("Schraube")));
  // Printing to a PDF file counts as a completed print and books the same sums and state 1 as a
  // print through the run itself.
  EXPECT_EQ(Stored(), BookedAll());
}

}  // namespace
}  // namespace purchase_test
