// The register on real DOC, address and project files made through the library frame's views.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

#include "ArchiveFixture.h"
#include "BTRVTables.h"
#include "DataModuleFixture.h"
#include "archive/core/DocumentMail.h"
#include "archive/core/DocumentRegister.h"
#include "archive/core/ProjectChooser.h"
#include "common/core/DMGlobal.h"

namespace {

using archive::TDocView;
using archive_test::Doc;
using archive_test::DocumentRegisterTest;

// Day 45658 is 01.01.2025, 45659 the day after.
const std::vector<Doc> kDocs{
    {"D", "10001", "MEIER", "P-1", "Angebot", "45658", "a.doc", "Meier GmbH", "Herr"},
    {"D", "", "", "", "", "45659", "ohne.odt", "", ""},
    {"K", "70001", "LIEFER", "P-1", "Rechnung", "abc", "r.pdf", "Lieferant AG", "Frau"},
    {"P", "9999", "MITARB", "", "Angebot", "45659", "m.docx", "Max", "Herr"},
};

// Runs the same four records through six views. The expected lines pin the grouping, the sorting
// and the placeholders for blank fields together, so a change to any of these shows up here.
TEST_F(DocumentRegisterTest, EveryViewAsItsTree) {
  Add(kDocs);
  struct Case {
    TDocView view;
    QStringList lines;
  };
  // Blank numbers, projects and categories sort to the front under their placeholder, but an
  // unreadable date sorts to the end. In the customer view the record with kind D and no account
  // still forms a group, "(ohne Nummer) | -", whose dash stands for the blank name. Documents in
  // the category and date views repeat account, key and project, because the group no longer tells
  // them.
  const Case cases[] = {
      {TDocView::Kunden,
       {"Kunden", "(ohne Nummer) | -", "  02.01.2025 | ohne.odt", "10001 | Meier GmbH",
        "  01.01.2025 | a.doc"}},
      {TDocView::Lieferanten, {"Lieferanten", "70001 | Lieferant AG", "  (Kein Datum) | r.pdf"}},
      {TDocView::Mitarbeiter, {"Mitarbeiter", "9999 | Max", "  02.01.2025 | m.docx"}},
      {TDocView::Projekte,
       {"Projekte", "(ohne Projekt)", "  02.01.2025 | ohne.odt", "  02.01.2025 | m.docx", "P-1",
        "  01.01.2025 | a.doc", "  (Kein Datum) | r.pdf"}},
      {TDocView::Kategorie,
       {"Kategorie", "(ohne Kategorie)",
        "  02.01.2025 | (ohne Nummer) | (ohne Key) | (ohne Projekt) | ohne.odt", "Angebot",
        "  01.01.2025 | 10001 | MEIER | P-1 | a.doc",
        "  02.01.2025 | 9999 | MITARB | (ohne Projekt) | m.docx", "Rechnung",
        "  (Kein Datum) | 70001 | LIEFER | P-1 | r.pdf"}},
      {TDocView::Datum,
       {"Datum", "01.01.2025", "  10001 | MEIER | P-1 | a.doc", "02.01.2025",
        "  (ohne Nummer) | (ohne Key) | (ohne Projekt) | ohne.odt",
        "  9999 | MITARB | (ohne Projekt) | m.docx", "(Kein Datum)",
        "  70001 | LIEFER | P-1 | r.pdf"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(archive::ViewName(c.view).toStdString());
    EXPECT_EQ(Tree(c.view), c.lines);
  }
  // The account filter leaves other accounts out in the views without accounts as groups too.
  const archive::TAccountFilter filter{"K", " 70001 ", true};
  // The blanks around 70001 do not prevent the match, and groups left without documents, here
  // "Angebot" and "(ohne Kategorie)", disappear.
  EXPECT_EQ(
      Tree(TDocView::Kategorie, filter),
      (QStringList{"Kategorie", "Rechnung", "  (Kein Datum) | 70001 | LIEFER | P-1 | r.pdf"}));
  // The filter is given but switched off, so the full tree comes back: 1 root + 3 date groups + 4
  // documents = 8 lines.
  EXPECT_EQ(Tree(TDocView::Datum, {"K", "70001", false}).size(), 8);  // not pressed: all

  // Tree() returns only the lines, so the tree is loaded directly to reach its other results.
  // recordCount covers the whole register, 4, although just two records are customers. The pick
  // lists come from the records of the view: "Rechnung" and "Frau", found only on the supplier's
  // record, are missing, and the blank value is kept as an entry.
  const bool found = archive::SetSortOrder(*doc_, TDocView::Kunden);
  const archive::TDocTree tree = archive::LoadTree(*doc_, TDocView::Kunden, found, {});
  EXPECT_EQ(tree.recordCount, 4);
  EXPECT_EQ(tree.categories, (QStringList{"", "Angebot"}));
  EXPECT_EQ(tree.salutations, (QStringList{"", "Herr"}));
}

// Loading with found false must still give a usable tree with its root named. The views are cast
// from the numbers 0 to 5, so a view with a higher number would need a larger bound to be covered.
TEST_F(DocumentRegisterTest, EmptyRegisterShowsOnlyTheRoot) {
  for (int v = 0; v < 6; ++v) {
    const auto view = TDocView(v);
    const bool found = archive::SetSortOrder(*doc_, view);
    EXPECT_FALSE(found);
    const auto tree = archive::LoadTree(*doc_, view, found, {});
    EXPECT_EQ(tree.root, archive::ViewName(view));
    EXPECT_TRUE(tree.groups.empty());
    EXPECT_EQ(tree.recordCount, 0);
  }
}

// A caption needs both a known account kind and a non-blank number; if either is missing it is
// empty. The start view likewise falls back to Kategorie when the account is empty, even though
// the kind D alone would name the customers.
TEST_F(DocumentRegisterTest, AccountFilterCaptionAndStartView) {
  EXPECT_EQ(archive::AccountFilterCaption({"K", "70001", true}), "Nur Kreditor 70001");
  EXPECT_EQ(archive::AccountFilterCaption({"D", " ", true}), "");
  EXPECT_EQ(archive::AccountFilterCaption({"X", "1", true}), "");
  EXPECT_EQ(archive::StartView("K", "70001"), TDocView::Lieferanten);
  EXPECT_EQ(archive::StartView("D", ""), TDocView::Kategorie);
  EXPECT_EQ(archive::StartView("P", "9999"), TDocView::Mitarbeiter);
}

// The checks run on an appended record that is never posted. With both fields empty only the key
// is reported, so three calls leave exactly two messages.
TEST_F(DocumentRegisterTest, SaveIsRefusedWithoutKeyOrName) {
  doc_->Append();
  EXPECT_EQ(archive::CheckSave(*doc_, *messages_), archive::TSaveRefusal::KeyEmpty);
  doc_->FieldByName("key")->SetAsString("MEIER");
  EXPECT_EQ(archive::CheckSave(*doc_, *messages_), archive::TSaveRefusal::NameEmpty);
  doc_->FieldByName("Textname")->SetAsString("brief.odt");
  EXPECT_EQ(archive::CheckSave(*doc_, *messages_), archive::TSaveRefusal::None);
  EXPECT_EQ(Texts(), (QStringList{"Feld \"Key\" muss gefüllt werden.",
                                  "Dokumentenname darf nicht leer sein!"}));
  // Drops the appended record, which would otherwise stay pending in the view.
  doc_->Cancel();
}

// Follows one unsaved record through several look-ups. Each successful one overwrites the fields
// of the last, which is how the test tells which source supplied a value.
TEST_F(DocumentRegisterTest, AddressFillsFromAccountAndProject) {
  AddAddress("DEB", "D", "10001", "MEIER", "Meier GmbH");
  AddAddress("DEB", "D", "1'0 OR 1=1", "QUOTE", "Quote KG");
  AddAddress("PER", "P", "9998", "AZUBI", "Azubi", "A");
  doc_->Append();
  // An account number with a quote and spaces is matched as literal text. Its beginning, "1'",
  // finds nothing further down, so a partial number is no match.
  EXPECT_TRUE(archive::FillFromAccount(*dm_, *doc_, "D", "1'0 OR 1=1", false));
  EXPECT_EQ(F("key"), "QUOTE");
  EXPECT_EQ(F("Name2"), "Quote KG");
  EXPECT_FALSE(archive::FillFromAccount(*dm_, *doc_, "D", "1'", false));
  // X belongs to none of the address views, so even an account number that exists under D is not
  // found.
  EXPECT_FALSE(archive::FillFromAccount(*dm_, *doc_, "X", "10001", false));
  // Staff of another kind than "M" stay out of the employee view.
  EXPECT_FALSE(archive::FillFromAccount(*dm_, *doc_, "P", "9998", false));
  EXPECT_EQ(F("key"), "QUOTE");  // a failed look-up changes nothing

  TBTRVTable& fkt = *dm_->View("FKT");
  fkt.Append();
  fkt.FieldByName("KEY")->SetAsString("P-1       ");  // as the projects write it
  fkt.FieldByName("KONTO")->SetAsString("10001");
  fkt.FieldByName("BEZEICHN")->SetAsString("Baustelle Meier");
  fkt.FieldByName("ORT")->SetAsString("Bauort");
  fkt.Post();
  // A blank project number counts as not found, the same as an unknown one.
  EXPECT_FALSE(archive::FillFromProject(*dm_, *doc_, " "));
  EXPECT_FALSE(archive::FillFromProject(*dm_, *doc_, "P-2"));
  // "P-1" finds the key padded to ten characters. The project record names just account 10001, so
  // the key MEIER comes from that customer's address, replacing QUOTE. Name2 and Ort come from the
  // project: "Baustelle Meier" and "Bauort" instead of the address's "Meier GmbH" and "12345
  // Musterstadt".
  EXPECT_TRUE(archive::FillFromProject(*dm_, *doc_, "P-1"));
  EXPECT_EQ(F("KZ"), "D");
  EXPECT_EQ(F("konto"), "10001");
  EXPECT_EQ(F("key"), "MEIER");
  EXPECT_EQ(F("Name2"), "Baustelle Meier");
  EXPECT_EQ(F("Ort"), "Bauort");
  doc_->Cancel();
}

// Four entries cover the cases: a file shared by A and B, one that belongs to C alone, and one for
// D that does not exist.
TEST_F(DocumentRegisterTest, DeleteKeepsAMissingOrSharedFileRule) {
  Write(docs_ + "geteilt.odt", "x");
  Write(docs_ + "eigen.odt", "x");
  Add({{"D", "1", "A", "", "", "1", "geteilt.odt", "", ""},
       {"D", "2", "B", "", "", "1", "geteilt.odt", "", ""},
       {"D", "3", "C", "", "", "1", "eigen.odt", "", ""},
       {"D", "4", "D", "", "", "1", "fehlt", "", ""}});
  // Positions doc_ on the customer entry with this key. It is needed again after each successful
  // deletion, because the record it stood on is gone.
  const auto go = [&](const char* key) {
    doc_->SetIndexFieldNames("KZ;key");
    ASSERT_TRUE(doc_->FindKey({TFieldValue(std::string("D")), TFieldValue(std::string(key))}));
  };
  go("D");  // file missing: no question
  EXPECT_TRUE(archive::DeleteEntry(*doc_, values_, *messages_));
  EXPECT_TRUE(messages_->Messages().empty());
  // The user is asked and agrees, and the entry goes, but the file survives as B still names it.
  go("A");  // shared: the file stays for B
  messages_->QueueAnswer(MessageAnswer::Yes);
  EXPECT_TRUE(archive::DeleteEntry(*doc_, values_, *messages_));
  EXPECT_TRUE(QFile::exists(docs_ + "geteilt.odt"));
  // Answering No keeps both entry and file and leaves C current, so the second call below works
  // without a new look-up.
  go("C");
  messages_->QueueAnswer(MessageAnswer::No);
  EXPECT_FALSE(archive::DeleteEntry(*doc_, values_, *messages_));
  EXPECT_TRUE(QFile::exists(docs_ + "eigen.odt"));
  messages_->QueueAnswer(MessageAnswer::Yes);
  EXPECT_TRUE(archive::DeleteEntry(*doc_, values_, *messages_));
  EXPECT_FALSE(QFile::exists(docs_ + "eigen.odt"));
  // Of four entries D, A and C are gone and B is left. The three messages are one question for A
  // and two for C; D caused none.
  EXPECT_EQ(doc_->RecordCount(), 1);
  ASSERT_EQ(messages_->Messages().size(), 3u);
  EXPECT_EQ(messages_->Messages()[0].text, "Wollen Sie die Datei wirklich löschen?\n" +
                                               QDir::toNativeSeparators(docs_ + "geteilt.odt"));
}

// Covers the way from dropped paths to the stored name and back from a stored name to a path, then
// the removal of an entry that was begun but not saved.
TEST_F(DocumentRegisterTest, DroppedFilesAndDiscard) {
  QDir().mkpath(docs_ + "ordner");
  Write(docs_ + "erste.odt", "x");
  Write(Root() + "zweite.odt", "x");
  // The bare name has 74 characters, 70 plus ".txt", so it exceeds the limit of 64 even without
  // its directory.
  const QString longName = Root() + QString(70, 'n') + ".txt";
  Write(longName, "x");
  // The folder is skipped and the first real file wins; the second file is ignored. As it lies in
  // the document directory, its name is stored without a path.
  EXPECT_EQ(archive::FileNameOf({docs_ + "ordner", docs_ + "erste.odt", Root() + "zweite.odt"},
                                values_, *messages_),
            "erste.odt");
  // A file elsewhere keeps its full path, since a bare name would be looked for in the document
  // directory.
  EXPECT_EQ(archive::FileNameOf({Root() + "zweite.odt"}, values_, *messages_),
            Root() + "zweite.odt");
  EXPECT_EQ(archive::FileNameOf({longName}, values_, *messages_), std::nullopt);
  // The exact list also proves that the two accepted drops before it gave no message.
  EXPECT_EQ(Texts(), QStringList{"Der Dateiname ist zu lang. Es sind 64 Zeichen zulässig!"});
  // A stored name without an extension is taken as a .doc file.
  EXPECT_EQ(archive::DocumentPath(values_, "brief"), docs_ + "brief.doc");
  // Without a document directory a file where bare names lie is kept as a bare name.
  libframe::TLibraryValues noFolder = values_;
  // Changes a copy, so values_ keeps its document directory for the later steps. With the path
  // empty, DATA/DOC below the root takes its place, both for shortening a dropped path and for
  // resolving the name again.
  noFolder.FirmPaths[size_t(libframe::FirmPathSlot(5))].clear();
  QDir().mkpath(Root() + "DATA/DOC");
  Write(Root() + "DATA/DOC/dritte.odt", "x");
  EXPECT_EQ(archive::FileNameOf({Root() + "DATA/DOC/dritte.odt"}, noFolder, *messages_),
            "dritte.odt");
  EXPECT_EQ(archive::DocumentPath(noFolder, "dritte.odt"), Root() + "DATA/DOC/dritte.odt");

  // The flag decides about the file: one that was there before must survive, one made for the new
  // entry is removed with it. Either way the pending record is dropped, hence the second Append
  // and the final count of 0.
  doc_->Append();
  archive::DiscardNewEntry(*doc_, docs_ + "erste.odt", /*fileMadeByStart=*/false);
  EXPECT_TRUE(QFile::exists(docs_ + "erste.odt"));
  doc_->Append();
  archive::DiscardNewEntry(*doc_, docs_ + "erste.odt", /*fileMadeByStart=*/true);
  EXPECT_FALSE(QFile::exists(docs_ + "erste.odt"));
  EXPECT_EQ(doc_->RecordCount(), 0);
}

// The name dialog's file types: one entry per description, sorted, without the types of
// .docx and .xlsx, with the entry of .doc chosen.
TEST(NameDialogFiltersTest, OneEntryPerDescriptionSorted) {
  // .docx, .xlsx and .txt are in this list on purpose: their absence from the result must come
  // from the other rules and not from a missing entry here.
  const QString include = "|.doc|.dot|.htm|.html|.pdf|.docx|.xlsx|.txt|";
  // Each row holds extension, desktop file, description and command, separated by question marks.
  // The upper-case .DOC must match the lower-case list and come out as *.doc.
  const QStringList table{
      ".pdf?p.desktop?PDF-Dokument?p %f",   ".htm?b.desktop?HTML-Dokument?b %u",
      ".html?b.desktop?HTML-Dokument?b %u", ".DOC?w.desktop?Word-Dokument?w %f",
      ".dot?w.desktop?Word-Dokument?w %f",  ".docx?w.desktop?Word 2007?w %f",
      ".xlsx?c.desktop?Tabelle?c %f",       ".txt?t.desktop??t %f",  // no description
      ".exe?e.desktop?Programm?e %f"};                               // not offered
  const archive::TFileFilters f = archive::NameDialogFilters(table, include);
  // Rows with the same description are merged, so .htm and .html share one entry. The sorting
  // starts after "Alle Dateien", which stays in front.
  EXPECT_EQ(f.filters, (QStringList{"Alle Dateien (*)", "HTML-Dokument (*.htm *.html)",
                                    "PDF-Dokument (*.pdf)", "Word-Dokument (*.doc *.dot)"}));
  // The index counts from 0 with "Alle Dateien" included: HTML is 1, PDF 2, Word 3.
  EXPECT_EQ(f.selected, 3);
  // With no known programs the dialog still has one filter to offer, and it is the chosen one.
  const archive::TFileFilters none = archive::NameDialogFilters({}, include);
  EXPECT_EQ(none.filters, QStringList{"Alle Dateien (*)"});
  EXPECT_EQ(none.selected, 0);
}

// Checks the text pane for a project without an invoice, with a partial invoice, and with a dated
// one.
TEST_F(DocumentRegisterTest, ProjectChooserInformationPane) {
  struct Case {
    int trechnr;
    QString rechnnr;
    double rechDate;
    QStringList invoiceLines;
  };
  // The partial invoice number shown is one less than TRECHNR: 3 gives 2, and 1 gives no such
  // line. A RechDate of 0 gives no date line; 45658 gives 01.01.25, with a two-digit year. Without
  // an invoice number none of these lines appear.
  const Case cases[] = {
      {1, "", 0, {}},
      {3, "R-7", 0, {"Rechnungsnr: R-7", "Teilrech.Nr.: 2"}},
      {1, "R-8", 45658, {"Rechnungsnr: R-8", "Rechn.Datum: 01.01.25"}},
  };
  TBTRVTable& fkt = *dm_->View("FKT");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rechnnr.toStdString());
    fkt.Append();
    // n is raised here, and the expectation below reuses it. The key is padded to ten characters,
    // and the pane shows it with that padding, so the account lines up under its heading.
    fkt.FieldByName("KEY")->SetAsString(QString("P-%1").arg(++n).leftJustified(10).toStdString());
    fkt.FieldByName("KONTO")->SetAsString("10001");
    fkt.FieldByName("DATUM")->SetAsString("01.01.2025");
    fkt.FieldByName("BEZEICHN")->SetAsString("Meier");
    fkt.FieldByName("BETR1")->SetAsString("Dach");
    fkt.FieldByName("BETR2")->SetAsString("decken");
    fkt.FieldByName("TRECHNR")->SetAsInteger(c.trechnr);
    if (!c.rechnnr.isEmpty()) fkt.FieldByName("RECHNNR")->SetAsString(c.rechnnr.toStdString());
    fkt.FieldByName("RechDate")->SetAsFloat(c.rechDate);
    fkt.Post();
    // Reads the record just posted, as the table still stands on it.
    const QStringList lines = archive::ProjectInfoLines(fkt);
    EXPECT_EQ(lines.mid(0, 3),
              (QStringList{"Projekt-Nr   Kunden-Nr:",
                           QString("P-%1").arg(n).leftJustified(10) + "         10001",
                           "Datum: 01.01.2025"}));
    // Picks the invoice lines by their beginnings, so their order is checked but not their place
    // in the pane.
    EXPECT_EQ(lines.filter(QRegularExpression("^(Rechn|Teilrech)")), c.invoiceLines);
    // BETR1 and BETR2 are joined without a space: "Dach" and "decken" form one word broken over
    // two fields.
    EXPECT_EQ(lines.last(), "Dachdecken");
    EXPECT_TRUE(lines.contains("Meier"));
  }
}

// Mail through the real mail library to a mail program that records its arguments.
class DocumentMailTest : public DocumentRegisterTest {
 protected:
  // Puts a script named xdg-email at the front of PATH, so the mail library starts it instead of
  // an installed one. The script appends each argument to the log followed by a line break; an
  // argument of several lines therefore fills several lines of the log.
  void SetUp() override {
    DocumentRegisterTest::SetUp();
    ASSERT_TRUE(bin_.isValid());
    log_ = bin_.filePath("args.txt");
    Write(bin_.filePath("xdg-email"),
          ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + log_ + "'; done\n")
              .toUtf8());
    QFile::setPermissions(bin_.filePath("xdg-email"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    path_ = qgetenv("PATH");
    qputenv("PATH", bin_.path().toUtf8() + ":" + path_);
  }
  // PATH belongs to the whole process; left changed, later tests would look for programs in a
  // deleted directory.
  void TearDown() override {
    qputenv("PATH", path_);
    DocumentRegisterTest::TearDown();
  }
  // Returns what was recorded since the last call, because it removes the log after reading. An
  // empty list means that the program was not run. The last split element is dropped, being the
  // empty rest after the final line break.
  QStringList Arguments() {
    QFile f(log_);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out = QString::fromUtf8(f.readAll()).split('\n');
    out.removeLast();
    f.remove();
    return out;
  }
  QString Email(const QString& account) {
    return archive::GetAccountEmail(*dm_, QCoreApplication::applicationDirPath() + "/schema/",
                                    account, *messages_);
  }
  // Adds to the file of extended addresses, creating it at the first call only; creating it again
  // would lose the earlier record. Until then the file does not exist, so look-ups before the
  // first call also cover a firm without it.
  void AddExtended(const QString& konto, const QString& kz, const QString& email) {
    const std::string path = (DataPath() + "WR_ADL_1.DAT").toStdString();
    if (!QFile::exists(QString::fromStdString(path))) CreateDataFile(Schema("ADR_Table"), path);
    auto adl = Table("ADR_Table", path);
    adl->Open();
    adl->Append();
    adl->FieldByName("Konto")->SetAsString(konto.toStdString());
    adl->FieldByName("KZ")->SetAsString(kz.toStdString());
    adl->FieldByName("Email")->SetAsString(email.toStdString());
    adl->Post();
  }

  QTemporaryDir bin_;
  QString log_;
  QByteArray path_;
};

// Looks addresses up by account number alone; no kind is passed in.
TEST_F(DocumentMailTest, AddressByAccountKindExtendedRecordFirst) {
  AddAddress("KRE", "K", "70010", "LIEF", "Lieferant");
  dm_->View("KRE")->Edit();
  dm_->View("KRE")->FieldByName("EMail")->SetAsString("lief@example.org");
  dm_->View("KRE")->Post();
  // The kind "M" is needed, since the employee view leaves other staff out. Its mail field is
  // spelled "E-Mail", unlike "EMail" in the other two views.
  AddAddress("PER", "P", "9999", "MA", "Mitarbeiter", "M");
  dm_->View("PER")->Edit();
  dm_->View("PER")->FieldByName("E-Mail")->SetAsString("ma@example.org");
  dm_->View("PER")->Post();
  AddAddress("DEB", "D", "10001", "KUNDE", "Kunde");
  dm_->View("DEB")->Edit();
  dm_->View("DEB")->FieldByName("EMail")->SetAsString("feld@example.org");
  dm_->View("DEB")->Post();
  EXPECT_EQ(Email("70010"), "lief@example.org");
  EXPECT_EQ(Email("9999"), "ma@example.org");
  EXPECT_EQ(Email("10001"), "feld@example.org");
  // Two extended records share the account. The one marked "e" wins, both over the one marked "D"
  // and over the customer's own field, which supplied the address before.
  AddExtended("10001", "D", "andere@example.org");
  AddExtended("10001", "e", "fenster@example.org");
  EXPECT_EQ(Email("10001"), "fenster@example.org");
  // An unknown but well-formed number gives an empty address silently. A blank account and one
  // that is no number each bring a message as well, with different texts.
  EXPECT_EQ(Email("10002"), "");
  EXPECT_TRUE(messages_->Messages().empty());
  EXPECT_EQ(Email(" "), "");
  EXPECT_EQ(Email("abc"), "");
  ASSERT_EQ(messages_->Messages().size(), 2u);
  EXPECT_TRUE(messages_->Messages()[0].text.startsWith(
      "Die Emailadresse des Kunden konnte nicht ermittelt werden!\n"));
  EXPECT_EQ(messages_->Messages()[1].text, "Die Emailadresse konnte nicht ermittelt werden.");
}

// Sends three ways with one record: singly, through the collector, and with a program that fails.
// SendeStatus is read after each to show that only the successful single send stamps it.
TEST_F(DocumentMailTest, SingleSendStampsTheRecordCollectorSendDoesNot) {
  Write(docs_ + "brief.odt", "x");
  Write(docs_ + "plan.pdf", "x");
  Add({{"K", "70010", "LIEF", "", "", "1", "brief.odt", "", ""}});
  doc_->First();
  // A fixed time, since it appears in the subject with seconds and in the stamp's label without
  // them.
  const QDateTime now(QDate(2025, 2, 1), QTime(10, 30, 15));
  {
    archive::TMailLibrary library(WKCOMLIB_DIR);
    ASSERT_TRUE(library.Loaded());
    // The blanks around the address are removed, as the last recorded argument shows.
    EXPECT_EQ(archive::SendByMail({docs_ + "brief.odt"}, false, " lief@example.org ",
                                  library.Send(), *doc_, now, *messages_),
              0);
  }
  // Compared as one joined text, because the body is a single argument that spreads over several
  // entries of the log. Carriage returns are taken out first so that the kind of line break does
  // not matter.
  EXPECT_EQ(Arguments().join('|').remove('\r'),
            (QStringList{"--utf8", "--subject",
                         "Werkora® Divuzuvu - Dokumentenverwaltung - 01.02.25 10:30:15", "--body",
                         "Diese Mail wurde direkt durch Werkora® Divuzuvu im Modul",
                         "Dokumentenverwaltung versendet.", "", "Torvanel Software GmbH", "",
                         "--attach", docs_ + "brief.odt", "lief@example.org"})
                .join('|'));
  // Moves back to the record so that the stored stamp is read.
  doc_->First();
  EXPECT_EQ(doc_->FieldByName("SendeStatus")->AsInteger(), 1);
  EXPECT_EQ(archive::SentLabel(1, doc_->FieldByName("SendeDatum")->AsFloat()),
            "Dokument am 01.02.25 10:30 per Email versendet.");

  // The collector: no duplicates, its content, a send with all its paths that stamps nothing.
  archive::TMailCollector collector;
  EXPECT_TRUE(collector.Add(docs_ + "brief.odt", *messages_));
  EXPECT_FALSE(collector.Add(docs_ + "brief.odt", *messages_));
  EXPECT_TRUE(collector.Add(docs_ + "plan.pdf", *messages_));
  collector.ShowContent(*messages_);
  EXPECT_EQ(messages_->Messages().back().text, "Inhalt vom Email-Sammler (2 Dokumente)\n\n" +
                                                   docs_ + "brief.odt\n" + docs_ + "plan.pdf");
  // Clears the stamp of the single send; otherwise a 1 left over from it could not be told from
  // one set by the collector.
  doc_->Edit();
  doc_->FieldByName("SendeStatus")->SetAsInteger(0);
  doc_->Post();
  archive::TMailLibrary library(WKCOMLIB_DIR);
  EXPECT_EQ(archive::SendByMail(collector.Paths(), true, "a@example.org", library.Send(), *doc_,
                                now, *messages_),
            0);
  // One mail carries both files, each with its own --attach, and the address comes last.
  const QStringList args = Arguments();
  EXPECT_EQ(args.filter("--attach").size(), 2);
  EXPECT_EQ(args.last(), "a@example.org");
  doc_->First();
  EXPECT_EQ(doc_->FieldByName("SendeStatus")->AsInteger(), 0);

  // A mail program that refuses leaves the record unstamped.
  Write(bin_.filePath("xdg-email"), "#!/bin/sh\nexit 3\n");
  // Rewriting the script kept its permissions, so it can still be run. It exits with 3 but the
  // send returns 2: the result is not the program's exit code.
  EXPECT_EQ(archive::SendByMail({docs_ + "brief.odt"}, false, "lief@example.org", library.Send(),
                                *doc_, now, *messages_),
            2);
  doc_->First();
  EXPECT_EQ(doc_->FieldByName("SendeStatus")->AsInteger(), 0);
  // Without the entry point nothing is sent.
  EXPECT_EQ(archive::SendByMail({docs_ + "brief.odt"}, false, "x@example.org", {}, *doc_, now,
                                *messages_),
            -1);
  EXPECT_EQ(messages_->Messages().back().text, "DLL-Fehler, korrekte DLL?!");
  // A directory that lacks the mail library gives an object that is not loaded, with no exception.
  EXPECT_FALSE(archive::TMailLibrary(Root()).Loaded());

  // One queued answer is enough for both calls: the first asks before emptying the collector, the
  // second finds it empty and just says so, returning false.
  messages_->QueueAnswer(MessageAnswer::Yes);
  EXPECT_TRUE(collector.Clear(*messages_));
  EXPECT_FALSE(collector.Clear(*messages_));
  EXPECT_EQ(messages_->Messages().back().text, "Keine Dateien im Sammler.");
}

}  // namespace
