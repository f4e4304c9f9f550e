// UGL and UGS files through the position import window into an open offer: the supplier marker,
// the article items as new positions or as rows of the parts lists of existing positions, the
// articles the catalogue lacks, and the report in the hint window.

#include <QCheckBox>
#include <QDialog>
#include <QRadioButton>
#include <QTextEdit>

#include "Hinweis.h"
#include "import/tests/PosImpFixture.h"

namespace {

using posimp::TPosImpForm;
using posimp::TUGLImport;
using posimp::TUglMode;
using posimp_test::Real;
using posimp_test::Trimmed;

// A POA line with its fields at their columns; without reference it ends before column 163.
QByteArray Poa(const char* number, const char* quantity, const char* price,
               const char* reference = "", const char* text1 = "", const char* text2 = "") {
  QByteArray line(*reference ? 180 : 160, ' ');
  const auto put = [&line](int column, const QByteArray& text) {
    line.replace(column - 1, text.size(), text);
  };
  put(1, "POA");
  put(24, number);
  put(39, QByteArray(quantity).rightJustified(11, '0'));
  put(50, text1);
  put(90, text2);
  put(142, QByteArray(price).rightJustified(11, '0'));
  if (*reference) put(163, reference);
  return line + "\r\n";
}

class PosImpUglTest : public posimp_test::PosImpFixture {
 protected:
  void SetUp() override {
    PosImpFixture::SetUp();
    if (HasFatalFailure()) return;
    kre_ = Open(kTableSupplier);
    kre_->Clear();
    kre_->SetFieldValue("KZ", std::string("K"));
    kre_->SetFieldValue("Konto", std::string("70001"));
    kre_->SetFieldValue("KreKennung", std::string("V"));
    kre_->SetFieldValue("Bezeichn", std::string("Elektro Großhandel"));
    ASSERT_EQ(kre_->Insert(), 0);
  }
  void TearDown() override {
    kre_.reset();
    PosImpFixture::TearDown();
  }

  // The services whose options dialog takes the supplier V when marker and sets the options.
  posimp::TPosImpServices UglServices(bool marker, bool shortTexts, bool foreign, bool parts) {
    posimp::TPosImpServices services = ImportServices();
    services.ChooseSupplier = [](QWidget*, TVAccess& view) {
      view.SetIndexNumber(0);
      for (int16_t s = view.GetFirst(); s == 0; s = view.GetNext())
        if (Trimmed(view, "Konto") == u"70001") return true;
      return false;
    };
    services.ShowUglOptions = [=, this](TUGLImport& options) {
      if (options.Mode() == TUglMode::Ugs) {
        EXPECT_FALSE(options.ShortTextsBox()->isEnabled());
        EXPECT_FALSE(options.ForeignBox()->isChecked());
        EXPECT_TRUE(options.PartsListBox()->isHidden());
      }
      if (marker) options.WithButton()->click();
      if (options.Mode() == TUglMode::Ugl) options.SetOptions(shortTexts, foreign, parts);
      optionsSupplier_ = options.SupplierText();
      return int(QDialog::Accepted);
    };
    return services;
  }

  QString Report(TPosImpForm& form) const {
    return form.Info() ? form.Info()->InfoBox->toPlainText() : QString();
  }

  std::unique_ptr<TVAccess> kre_;
  QString optionsSupplier_;
};

TEST_F(PosImpUglTest, UglArticlesBecomePositionsWithTheSupplierMarker) {
  AddMaterial("V123", "Kabel aus dem Katalog");
  AddMaterial("V124", "Dose aus dem Katalog", "tief");
  const QString file = Files() + QStringLiteral("Angebot.UGL");
  Write(file, "KOP header line\r\n" + Poa("123", "3000", "1500", "", "UGL Kabel", "NYM 3x1,5") +
                  Poa("124", "1000", "250") + Poa("999", "2000", "1000", "", "Fremd") + "POA" +
                  QByteArray(198, ' ') + "\r\n");
  editor::TPageEditor& editor = OpenEditor();
  opens_ = {file};
  messages_->QueueAnswer(MessageAnswer::Ok);
  QString report;
  const int taken = Run(
      editor,
      [&](TPosImpForm& form) {
        form.ImportUglFile(TUglMode::Ugl);
        report = Report(form);
        EXPECT_TRUE(form.isVisible()) << "the window stays open";
      },
      UglServices(true, true, true, false));
  EXPECT_EQ(optionsSupplier_, u"70001 (V) Elektro Großhandel");
  EXPECT_EQ(taken, 3) << AllMessages().toStdString();
  EXPECT_TRUE(Texts(MessageKind::Warning)
                  .contains(QStringLiteral("Die UGL-Artikel werden als Positionen eingefügt.\r\n"
                                           "Wollen Sie wirklich alle nachfolgenden Positionen "
                                           "umnummerieren?")));
  const std::vector<Stored> chain = Chain();
  ASSERT_EQ(chain.size(), 5u);
  EXPECT_EQ(chain[2].konto, u"V123") << "123 looked up as V123";
  EXPECT_EQ(chain[2].menge, 3);
  EXPECT_EQ(chain[2].bez1, u"UGL Kabel") << "the UGL texts";
  EXPECT_EQ(chain[2].bez2, u"NYM 3x1,5");
  EXPECT_EQ(Real(Read(chain[2].position), "NETTO21"), 5) << "1500 hundredths for 3 pieces";
  EXPECT_EQ(chain[3].konto, u"V124");
  EXPECT_EQ(chain[3].bez1, u"Dose aus dem Katalog") << "no UGL text: the catalogue's";
  EXPECT_EQ(chain[3].bez2, u"tief");
  EXPECT_EQ(chain[4].konto, u"V999");
  EXPECT_EQ(chain[4].bez1, u"Fremd");

  const QStringList lines = report.split(u'\n');
  ASSERT_GE(lines.size(), 9) << report.toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("UGL-Import aus Datei: ") + file.toLower());
  EXPECT_EQ(lines[1], u"Import mit Lieferantenkennzeichen, Kreditor: 70001");
  EXPECT_EQ(lines[2], u"Abweichender Kurztext wird übernommen.");
  EXPECT_EQ(lines[3], u"Nicht existierende Materialien werden übernommen.");
  EXPECT_EQ(lines[4], u"- Artikel ok: V123, Menge: 3,000, Material: 5,00, UGL-Kurztext übernommen");
  EXPECT_EQ(lines[5], u"- Artikel ok: V124, Menge: 1,000, Material: 2,50");
  EXPECT_EQ(lines[6],
            u"Artikel nicht gefunden: V999 Kurztext übern., Menge: 2,000, Material: 5,00");
  EXPECT_EQ(lines[7], u"UGL-Import beendet, es wurde(n) 3 von 3 Artikel übernommen.");
  EXPECT_EQ(lines[8], u"0 Artikel nicht in den Stammdaten vorhanden");
}

TEST_F(PosImpUglTest, UglArticlesGoIntoThePartsListsOfTheirPositions) {
  AddMaterial("123", "Kabel");
  AddMaterial("124", "Dose");
  const QString file = Files() + QStringLiteral("auftrag.ugl");
  Write(file, Poa("123", "2000", "1000", "10") + Poa("124", "1000", "100") +
                  Poa("555", "1000", "100", "20"));
  editor::TPageEditor& editor = OpenEditor();
  opens_ = {file};
  messages_->QueueAnswer(MessageAnswer::Ok);
  QString report;
  bool partsChanged = false;
  Run(
      editor,
      [&](TPosImpForm& form) {
        form.ImportUglFile(TUglMode::Ugl);
        report = Report(form);
        partsChanged = form.PartsChanged;
      },
      UglServices(false, false, false, true));
  EXPECT_TRUE(Texts(MessageKind::Warning)
                  .contains(QStringLiteral("Die UGL-Artikel werden in die Stücklisten der "
                                           "Position eingefügt.\r\nWollen Sie fortfahren?")));
  EXPECT_EQ(Chain().size(), 2u) << "no new positions";
  EXPECT_TRUE(partsChanged);
  std::vector<QString> parts;
  pma_->Clear();
  pma_->SetIndexNumber(0);
  pma_->SetFieldValue("KommNr", Key().toStdString());
  for (int16_t s = pma_->GetGreaterOrEqual(); s == 0 && Trimmed(*pma_, "KommNr") == u"4711";
       s = pma_->GetNext())
    parts.push_back(Trimmed(*pma_, "PosNR") + u'|' + Trimmed(*pma_, "Konto"));
  EXPECT_EQ(parts, std::vector<QString>{QStringLiteral("10|123")}) << AllMessages().toStdString();
  const QStringList lines = report.split(u'\n');
  ASSERT_EQ(lines.size(), 7) << report.toStdString();
  EXPECT_EQ(lines[1], u"Import ohne Lieferantenkennzeichen.");
  EXPECT_EQ(lines[4], u"- Artikel ok: 123, Menge: 2,000, Material: 5,00");
  EXPECT_EQ(lines[5], u"- Artikel nicht gefunden: 124, Menge: 1,000") << "no reference";
  EXPECT_EQ(lines[6], u"- Artikel nicht in den Stammdaten vorhanden: 555");
}

TEST_F(PosImpUglTest, UgsArticlesBecomePositionsWithoutQuestionOrSummary) {
  AddMaterial("V-555", "Schalter");
  QByteArray line(40, ' ');
  line.replace(0, 1, "A");
  line.replace(6, 5, "V-555");
  line.replace(23, 8, "00002500");
  const QString file = Files() + QStringLiteral("liste.ugs");
  Write(file, "K kopf\r\n" + line + "\r\n");
  editor::TPageEditor& editor = OpenEditor();
  opens_ = {file};
  QString report;
  const int taken = Run(
      editor,
      [&](TPosImpForm& form) {
        form.ImportUglFile(TUglMode::Ugs);
        report = Report(form);
      },
      UglServices(false, true, true, true));
  EXPECT_EQ(taken, 1) << AllMessages().toStdString();
  EXPECT_TRUE(Texts(MessageKind::Warning).isEmpty());
  const std::vector<Stored> chain = Chain();
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_EQ(chain[2].konto, u"V-555");
  EXPECT_EQ(chain[2].menge, 2.5);
  EXPECT_EQ(report.split(u'\n'),
            (QStringList{QStringLiteral("UGS-Import aus Datei: ") + file.toLower(),
                         QStringLiteral("Import ohne Lieferantenkennzeichen."),
                         QStringLiteral("Abweichender Kurztext wird nicht übernommen."),
                         QStringLiteral("Nicht existierende Materialien werden nicht übernommen."),
                         QStringLiteral("- Artikel ok: V-555, Menge: 2,500")}));
}

TEST_F(PosImpUglTest, ACancelledQuestionImportsNothing) {
  AddMaterial("123", "Kabel");
  const QString file = Files() + QStringLiteral("a.ugl");
  Write(file, Poa("123", "1000", "100"));
  editor::TPageEditor& editor = OpenEditor();
  opens_ = {file};
  messages_->QueueAnswer(MessageAnswer::Cancel);
  const int taken = Run(
      editor, [&](TPosImpForm& form) { form.ImportUglFile(TUglMode::Ugl); },
      UglServices(false, true, true, false));
  EXPECT_EQ(taken, 0);
  EXPECT_EQ(Chain().size(), 2u);
}

}  // namespace
