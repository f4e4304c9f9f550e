// A project to print, built on real engine files from the schemas in a program root of its own:
// the project head (FKT, calculation level 2, document numbers), its chain of a leading text, lots,
// titles, positions priced by the position calculation on three levels, a text position, a
// picture, percentage positions over the positions before them and a closing text, the positions'
// long texts (plain and RTF), parts lists and measurements, and the default layouts in the form
// folder. The rows the positions should print are kept in chain order, so that a test or a
// benchmark can compare a printed document with them.
//
// Sized by DocProjectShape: the offer of the tests (2 lots, 4 titles, 20 positions with an
// alternative, an eventual and a supplement position) or a large invoice. Records are inserted in
// the reverse of their chain order, so that neither their physical order nor their key order is
// the order the chain gives. Anything the engine refuses raises std::runtime_error.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Controll.h"
#include "ControllKeys.h"
#include "ControllTables.h"
#include "CurrentMessages.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "FieldValue.h"
#include "MessageService.h"
#include "TextStore.h"
#include "VAccess.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"
#include "documents/core/DocViewDirectState.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/ProjectRecords.h"
#include "report/core/DefaultLayouts.h"

namespace print_test {

// How large the project is and what it holds.
struct DocProjectShape {
  size_t positions = 20;  // percentage positions included
  size_t lots = 2;
  size_t titles = 4;   // spread evenly over the lots
  size_t percent = 1;  // the last position of each of the last `percent` titles
  // An alternative, an eventual and a supplement position, a text position and a picture.
  bool specials = true;
  int longTextLines = 2;  // per position; 0: no long texts
  size_t partsEvery = 3;  // every n-th position has a parts list (0: none)
  size_t measureEvery = 4;
  QString kind = QStringLiteral("Angebot");

  static DocProjectShape Offer() { return {}; }
  // An invoice of n positions in titles of 25, with long texts, parts lists and 50 percentage
  // positions.
  static DocProjectShape Invoice(size_t n) {
    DocProjectShape s;
    s.positions = n;
    s.titles = std::max<size_t>(2, n / 25);
    s.percent = std::min<size_t>(50, s.titles);
    s.specials = false;
    s.longTextLines = 4;
    s.partsEvery = 2;
    s.measureEvery = 0;
    s.kind = QStringLiteral("Rechnung");
    return s;
  }
};

// A position as the project holds it.
struct DocRow {
  QString lotNo, titleNo, posNr;  // trimmed
  QString unit;
  double quantity = 0;
  QString shortText, shortText2;  // POSBEZ1, POSBEZ2 (40 characters each)
  QStringList longText;           // lines shorter than the stored plain lines (80)
  double price[4] = {};           // unit price of levels 1..3 (percentage positions: the base)
  int statDr = 0;
  bool supplement = false;
  bool percent = false;
  bool partsList = false, measured = false;

  // The total on the level as the calculation gives it.
  double Total(int level) const {
    const double p = price[level];
    return TControllKeys::Round2(percent ? 0.01 * p * quantity : p * quantity);
  }
  // Decimals of the printed quantity: three for "C", "K", "T", "%" and blank units, else two.
  int QuantityDecimals() const {
    const QChar first = unit.isEmpty() ? QChar(u' ') : unit.at(0).toUpper();
    return QStringLiteral(" %CKT").contains(first) ? 3 : 2;
  }
};

// Texts and records other than positions, in chain order, for the order checks.
struct DocChainText {
  char kz;
  QString text;       // the first line the record prints; empty for a picture
  size_t rowsBefore;  // positions before it in the chain
};

class DocPrintProject {
 public:
  static constexpr const char* kProjectNo = "4711";
  static constexpr int kLevel = 2;
  static constexpr const char* kOfferNo = "A-2026-815";
  static constexpr const char* kInvoiceNo = "R-2026-1044";
  static constexpr const char* kCatalogueMaterial = "MAT-4711";
  static constexpr const char* kCatalogueText = "Rohr nach Katalog: halogenfrei, flammwidrig.";

  explicit DocPrintProject(const DocProjectShape& shape = DocProjectShape::Offer())
      : shape_(shape) {
    if (!root_.isValid()) throw std::runtime_error("no temporary folder");
    const Scope scope(*this);
    controll_test::WriteTestDictionary(DataPath());
    if (!print::WriteDefaultLayouts(FormFolder()).Ok())
      throw std::runtime_error("the default layouts were not written");
    WritePicture();
    Build();
  }
  DocPrintProject(const DocPrintProject&) = delete;
  DocPrintProject& operator=(const DocPrintProject&) = delete;

  // While it lives, the service object's firm state points at this root and messages are recorded
  // (Messages()); afterwards both are as they were.
  class Scope {
   public:
    explicit Scope(DocPrintProject& project)
        : ddf_(project.controll_.Firm().DDF),
          firmNo_(project.controll_.Firm().FirmNo),
          firmCreated_(project.controll_.Firm().FirmDataCreated) {
      TFirmState& state = project.controll_.Firm();
      state.DDF.DataPath = project.DataPath();
      state.DDF.NewDataFormat = true;
      state.FirmNo = QStringLiteral("1");
      TControllEnvironment environment;
      environment.RootDir = project.Root();
      project.controll_.SetEnvironment(environment);
      TControllFirmSettings firm = project.controll_.FirmSettings();
      firm.FirmPaths[8] = QStringLiteral("SYSTEM\\FORM\\");
      project.controll_.SetFirmSettings(firm);
      auto messages = std::make_unique<RecordingMessageService>();
      project.messages_ = messages.get();
      SetMessageService(std::move(messages));
      project.recorded_.clear();
      project_ = &project;
    }
    ~Scope() {
      for (const auto& m : project_->messages_->Messages()) project_->recorded_ << m.text;
      project_->messages_ = nullptr;
      SetMessageService(nullptr);
      TFirmState& state = project_->controll_.Firm();
      state.DDF = ddf_;
      state.FirmNo = firmNo_;
      state.FirmDataCreated = firmCreated_;
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    DocPrintProject* project_ = nullptr;
    TDDFSettings ddf_;
    QString firmNo_;
    bool firmCreated_;
  };

  TForm_Controll& Controll() { return controll_; }
  uint32_t ProjectPosition() const { return projectPosition_; }
  const DocProjectShape& Shape() const { return shape_; }
  // The positions in chain order.
  const std::vector<DocRow>& Rows() const { return rows_; }
  // Leading text, lots, titles, text position, picture and closing text in chain order.
  const std::vector<DocChainText>& Texts() const { return texts_; }
  // A default layout by file name ("Angebot.FDC").
  QString LayoutFile(const QString& name) const { return FormFolder() + u'/' + name; }
  QString Folder() const { return root_.path(); }
  // The texts of the messages of the current scope, or of the last one when none is open.
  QStringList Messages() const {
    if (!messages_) return recorded_;
    QStringList texts;
    for (const auto& m : messages_->Messages()) texts << m.text;
    return texts;
  }
  QString AllMessages() const { return Messages().join(QStringLiteral(" | ")); }

 private:
  using Fields = std::map<std::string, TFieldValue>;

  struct Record {
    char kz;
    TableId table;  // the catalogue table of the view that writes it
    Fields fields;
    int row = -1;  // index into rows_ for positions
    uint32_t position = 0;
  };

  QString Root() const { return root_.path() + u'/'; }
  QString DataPath() const { return Root() + QStringLiteral("DATA/BASE/"); }
  QString FormFolder() const { return Root() + QStringLiteral("SYSTEM/FORM"); }
  QString PicturePath() const { return Root() + QStringLiteral("Baustelle.png"); }
  static std::string Key() {
    return projects::ProjectKey(QString::fromLatin1(kProjectNo)).toStdString();
  }
  static std::string Justify(const QString& number) {
    return TControllKeys::JustifyKey(number, 10).toStdString();
  }
  static void Check(bool ok, const std::string& what) {
    if (!ok) throw std::runtime_error(what);
  }

  std::unique_ptr<TVAccess> View(TableId table) {
    static const std::map<TableId, const char*> names = {
        {kTableProject, "FKT_Table"},           {kTableLot, "LOS_Table"},
        {kTableTitle, "Titel_Table"},           {kTablePosition, "POS_Table"},
        {kTablePositionLines, "POS_TXT_Table"}, {kTablePositionParts, "PMA_Table"},
        {kTablePositionText, "PTX_Table"},      {kTablePositionTextRich, "PTX_Neu_Table"},
        {kTableMeasurement, "MAS_Table"},       {kTableLongText, "LTX_Table"}};
    auto view = std::make_unique<TVAccess>("FIXTURE" + std::to_string(table));
    view->SetTableName(names.at(table));
    Check(controll_.OpenTable(table, *view), std::string("cannot open ") + names.at(table));
    return view;
  }

  void WritePicture() {
    QImage image(400, 250, QImage::Format_RGB32);
    image.fill(QColor(230, 236, 245));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(40, 70, 120), 8));
    painter.drawRect(20, 20, 360, 210);
    painter.drawLine(20, 230, 200, 60);
    painter.drawLine(200, 60, 380, 230);
    painter.end();
    Check(image.save(PicturePath()), "cannot write the picture");
  }

  // The chain in order: what each record holds, and the rows and texts it prints.
  std::vector<Record> Plan() {
    std::vector<Record> chain;
    int textNo = 0;
    const auto text = [&](char kz, const char* kennung, const QString& first) {
      Record r{kz, kTablePositionLines, {{"KENNUNG", std::string(kennung)}}};
      r.fields["POSNR"] = Justify(QString::number(9000 + ++textNo));
      texts_.push_back({kz, first, rows_.size()});
      return r;
    };
    chain.push_back(text('V', "", QStringLiteral("Sehr geehrte Damen und Herren,")));
    textLines_.push_back({QStringLiteral("Sehr geehrte Damen und Herren,"),
                          QStringLiteral("wir bieten Ihnen die folgenden Arbeiten an:")});

    static const char* const kLotNames[] = {"Rohbau", "Ausbau", "Technik", "Außenanlagen"};
    static const char* const kTitleNames[] = {"Erdarbeiten", "Mauerarbeiten", "Elektroinstallation",
                                              "Sanitärinstallation", "Malerarbeiten"};
    static const char* const kUnits[] = {"Stk", "kg", "Std"};
    static const char* const kItems[] = {"Schalter setzen",        "Bewehrungsstahl liefern",
                                         "Montagearbeiten",        "Steckdose montieren",
                                         "Kupferleitung verlegen", "Regiestunden Geselle"};
    const size_t titlesPerLot = (shape_.titles + shape_.lots - 1) / shape_.lots;
    size_t posIndex = 0;
    for (size_t t = 0; t < shape_.titles; ++t) {
      const size_t lot = t / titlesPerLot;
      const QString lotNo = QStringLiteral("%1").arg(lot + 1, 2, 10, QChar(u'0'));
      if (t % titlesPerLot == 0) {
        const QString name = QString::fromUtf8(kLotNames[lot % 4]);
        chain.push_back(
            {'L', kTableLot, {{"LOSNR", lotNo.toStdString()}, {"L_BEZ1", name.toStdString()}}});
        texts_.push_back({'L', name, rows_.size()});
      }
      const QString titleNo = QStringLiteral("%1").arg(t + 1, 2, 10, QChar(u'0'));
      const QString titleName = QString::fromUtf8(kTitleNames[t % 5]) +
                                (shape_.titles > 5 ? QStringLiteral(" %1").arg(t + 1) : QString());
      chain.push_back({'T',
                       kTableTitle,
                       {{"LOSNR", lotNo.toStdString()},
                        {"TITELNR", Justify(titleNo)},
                        {"T_BEZ1", titleName.toStdString()}}});
      texts_.push_back({'T', titleName, rows_.size()});

      // This title's share of the positions.
      const size_t end = (t + 1) * shape_.positions / shape_.titles;
      const size_t first = posIndex;
      const bool withPercent = t + shape_.percent >= shape_.titles && end - first >= 2;
      for (size_t k = 0; posIndex < end; ++k, ++posIndex) {
        DocRow row;
        row.lotNo = lotNo;
        row.titleNo = titleNo;
        row.posNr = titleNo + QStringLiteral("%1").arg((k + 1) * 10, 3, 10, QChar(u'0'));
        const bool percent = withPercent && posIndex + 1 == end;
        if (percent) {
          row.unit = QStringLiteral("%");
          row.quantity = 5;
          row.percent = true;
          row.shortText = QStringLiteral("Baustelleneinrichtung");
          row.shortText2 = QStringLiteral("Anteil der Positionen %1 bis %2")
                               .arg(rows_[first].posNr, rows_.back().posNr);
        } else {
          row.unit = QString::fromLatin1(kUnits[posIndex % 3]);
          // kg with three decimals that two would round away; Stk and Std with two.
          row.quantity = row.unit == u"kg"    ? 12.345 + double(posIndex % 7)
                         : row.unit == u"Stk" ? double(posIndex % 9 + 2) + 0.5
                                              : 1.25 + double(posIndex % 5);
          row.shortText = QString::fromLatin1(kItems[posIndex % 6]);
        }
        if (shape_.specials && end - first >= 4) {
          if (t == 0 && k == 3) row.statDr = 3;
          if (t == 1 && k == 2) row.statDr = 7;
          if (t == 2 && k == 1) row.supplement = true;
        }
        for (int line = 1; !percent && line <= shape_.longTextLines; ++line)
          row.longText << QStringLiteral("Langtext %1, Zeile %2: fachgerecht montieren.")
                              .arg(row.posNr)
                              .arg(line);
        row.partsList = !percent && shape_.partsEvery && posIndex % shape_.partsEvery == 0;
        row.measured = !percent && shape_.measureEvery && posIndex % shape_.measureEvery == 1;

        Record r{'P',
                 kTablePosition,
                 {{"LOSNR", lotNo.toStdString()},
                  {"TITELNR", Justify(titleNo)},
                  {"POSNR", Justify(row.posNr)},
                  {"EM", row.unit.toStdString()},
                  {"MENGE01", row.quantity},
                  {"POSBEZ1", row.shortText.toStdString()},
                  {"POSBEZ2", row.shortText2.toStdString()},
                  {"STATDR", int64_t(row.statDr)},
                  {"NACHTRAG", row.supplement},
                  {"isTXT", int64_t(row.longText.isEmpty() ? 0 : 1)},
                  {"isPMA", int64_t(row.partsList)},
                  {"isMAS", int64_t(row.measured)}}};
        if (percent) {
          r.fields["VP_LOSNR"] = lotNo.toStdString();
          r.fields["VP_TITELNR"] = titleNo.toStdString();
          r.fields["VP_POSNR"] = rows_[first].posNr.toStdString();
          r.fields["BP_LOSNR"] = lotNo.toStdString();
          r.fields["BP_TITELNR"] = titleNo.toStdString();
          r.fields["BP_POSNR"] = rows_.back().posNr.toStdString();
          r.fields["VON_BIS_ART"] = std::string(" ");
        } else {
          // Wage and material cost, the same on every level; the factors make the levels differ.
          const double wage = 18 + 1.5 * double(posIndex % 9);
          const double material = 4.2 + 2.25 * double(posIndex % 4);
          static const double kWageFactor[] = {0, 1.0, 1.25, 1.5};
          static const double kMaterialFactor[] = {0, 1.1, 1.2, 1.35};
          for (int level = 1; level <= 3; ++level) {
            const std::string l = std::to_string(level);
            r.fields["NETTO1" + l] = wage;
            r.fields["NETTO2" + l] = material;
            r.fields["FAKTOR1" + l] = kWageFactor[level];
            r.fields["FAKTOR2" + l] = kMaterialFactor[level];
            for (int k = 3; k <= 5; ++k) r.fields["FAKTOR" + std::to_string(k) + l] = 1.0;
          }
        }
        r.row = int(rows_.size());
        rows_.push_back(row);
        chain.push_back(std::move(r));

        if (shape_.specials && t == 0 && k == 1) {
          chain.push_back(
              text('X', "T", QStringLiteral("Hinweis: Alle Leitungen werden unter Putz verlegt.")));
          textLines_.push_back({texts_.back().text});
        }
      }
      if (shape_.specials && t == 1) {
        Record picture{'B',
                       kTablePositionLines,
                       {{"LINE01", ("#" + PicturePath()).toStdString()},
                        {"Pic_Top", int64_t(1)},
                        {"Pic_Left", int64_t(71)},
                        {"Pic_Width", int64_t(48)},
                        {"Pic_Hight", int64_t(30)}}};
        picture.fields["POSNR"] = Justify(QString::number(9000 + ++textNo));
        chain.push_back(std::move(picture));
        texts_.push_back({'B', QString(), rows_.size()});
      }
    }
    const bool offer = shape_.kind == u"Angebot";
    const QString thanks = offer ? QStringLiteral("Wir danken für Ihre Anfrage.")
                                 : QStringLiteral("Wir danken für Ihren Auftrag.");
    chain.push_back(text('A', "", thanks));
    textLines_.push_back({thanks, offer ? QStringLiteral("Dieses Angebot gilt vier Wochen.")
                                        : QStringLiteral("Zahlbar innerhalb von 14 Tagen.")});
    return chain;
  }

  void Build() {
    calc::KalkSettings settings;
    TPos_Kalk kalk(settings);
    auto fkt = View(kTableProject);
    std::map<TableId, std::unique_ptr<TVAccess>> views;
    for (TableId table :
         {kTableLot, kTableTitle, kTablePosition, kTablePositionLines, kTablePositionParts,
          kTablePositionText, kTablePositionTextRich, kTableMeasurement})
      views[table] = View(table);
    TVAccess& pos = *views[kTablePosition];

    TVAccessTransaction transaction;
    Check(transaction.Begin() == 0, "cannot begin a transaction");

    fkt->Clear();
    fkt->SetFieldValue("KEY", Key());
    fkt->SetFieldValue("KONTO", std::string("10020"));
    fkt->SetFieldValue("AUFEBENE", int64_t(kLevel));
    fkt->SetFieldValue("ANGEBOTSNR", std::string(kOfferNo));
    if (shape_.kind != u"Angebot") {
      fkt->SetFieldValue("AUFTRAGSNR", std::string("B-2026-77"));
      fkt->SetFieldValue("RECHNNR", std::string(kInvoiceNo));
    }
    fkt->SetFieldValue("ANREDE", std::string("Firma"));
    fkt->SetFieldValue("BEZEICHN", std::string("Muster Bau GmbH"));
    fkt->SetFieldValue("ORT", std::string("12345 Musterstadt"));
    fkt->SetFieldValue("MWST", 19.0);
    for (int k = 1; k <= 5; ++k)
      for (int level = 1; level <= 3; ++level)
        fkt->SetFieldValue("MULTIPL" + std::to_string(k) + std::to_string(level), 1.0);
    Check(fkt->Insert() == 0, "insert of the project failed");
    projectPosition_ = fkt->Position();

    std::vector<Record> chain = Plan();
    // Inserted backwards, linked forwards.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      TVAccess& view = *views[it->table];
      view.Clear();
      view.SetFieldValue("KOMMNR", Key());
      view.SetFieldValue("KZ", std::string(1, it->kz));
      for (const auto& [name, value] : it->fields) view.SetFieldValue(name, value);
      if (it->kz == 'P' && !rows_[size_t(it->row)].percent) {
        // The unit prices of the three levels, as the calculation gives them; the project's level
        // last, so that the stored total is that level's.
        DocRow& row = rows_[size_t(it->row)];
        for (int level : {1, 3, kLevel}) {
          kalk.CalcPosTotal(*fkt, view, level);
          row.price[level] = kalk.ErgPreis;
        }
      }
      Check(view.Insert() == 0, std::string("insert of a chain record failed: ") + it->kz);
      it->position = view.Position();
    }
    for (size_t i = 0; i < chain.size(); ++i) {
      pos.SetPosition(chain[i].position);
      Check(pos.GetDirect() == 0, "cannot read a chain record");
      projects::ChainHead head;
      head.kz = chain[i].kz;
      head.vor = i == 0 ? 0 : int32_t(chain[i - 1].position);
      head.selbst = int32_t(chain[i].position);
      head.naechst = i + 1 < chain.size() ? int32_t(chain[i + 1].position) : 0;
      head.ToRecord(pos.RecordBuffer());
      Check(pos.Update() == 0, "cannot link a chain record");
    }
    fkt->SetPosition(projectPosition_);
    Check(fkt->GetDirect() == 0, "cannot read the project");
    fkt->SetFieldValue("ERSTEPOS", int64_t(chain.front().position));
    Check(fkt->Update() == 0, "cannot write ERSTEPOS");

    // Percentage positions take their base from the linked chain.
    for (const Record& r : chain) {
      if (r.row < 0 || !rows_[size_t(r.row)].percent) continue;
      DocRow& row = rows_[size_t(r.row)];
      pos.SetPosition(r.position);
      Check(pos.GetDirect() == 0, "cannot read a percentage position");
      for (int level : {1, 3, kLevel}) {
        kalk.CalcPercentPosition(*fkt, pos, level, false);
        kalk.CalcPosTotal(*fkt, pos, level);
        row.price[level] = kalk.ErgPreis;
      }
      Check(pos.Update() == 0, "cannot store a percentage position");
    }

    WriteTexts(chain, *views[kTablePositionText], *views[kTablePositionTextRich]);
    WritePartsAndMeasurements(*views[kTablePositionParts], *views[kTableMeasurement]);
    WriteCatalogueText(*View(kTableLongText));
    Check(transaction.Commit() == 0, "cannot commit");
  }

  void WriteTexts(const std::vector<Record>& chain, TVAccess& plain, TVAccess& rich) {
    TextStore store;
    const QString kommNr = QString::fromLatin1(kProjectNo);
    size_t textIndex = 0;
    for (const Record& r : chain) {
      const auto field = [&](const char* name) {
        const auto it = r.fields.find(name);
        return it == r.fields.end() ? QString()
                                    : QString::fromStdString(std::get<std::string>(it->second));
      };
      QTextDocument doc;
      if (r.kz == 'V' || r.kz == 'X' || r.kz == 'A') {
        // Document texts are read by kind "T" under their own numbers.
        doc.setPlainText(textLines_[textIndex++].join(u'\n'));
        Check(store
                  .SavePlainText(false, plain, QStringLiteral("T"), field("LOSNR"),
                                 field("TITELNR"), field("POSNR"), kommNr, doc)
                  .Ok(),
              "cannot store a document text");
      } else if (r.kz == 'P' && !rows_[size_t(r.row)].longText.isEmpty()) {
        const DocRow& row = rows_[size_t(r.row)];
        doc.setPlainText(row.longText.join(u'\n'));
        // Every second position holds its text as RTF, the others in lines.
        const bool asRtf = r.row % 2 == 1;
        if (asRtf) {
          // RTF texts carry their size; stored texts are written for 9 points.
          QTextCharFormat size;
          size.setFontPointSize(9);
          QTextCursor all(&doc);
          all.select(QTextCursor::Document);
          all.mergeCharFormat(size);
        }
        const TextSaveResult saved =
            asRtf ? store.SaveRTFText(rich, QStringLiteral(" "), row.lotNo, row.titleNo, row.posNr,
                                      kommNr, doc)
                  : store.SavePlainText(false, plain, QStringLiteral(" "), row.lotNo, row.titleNo,
                                        row.posNr, kommNr, doc);
        Check(saved.Ok(), "cannot store a long text");
      }
    }
  }

  // The plain catalogue long text of the parts lists' material, which "mit Langtext" appends to
  // the long texts of the positions listing it.
  void WriteCatalogueText(TVAccess& texts) {
    TextOwner owner;
    owner.table = TextTable::Ltx;
    owner.kind = QLatin1Char('M');
    owner.posNr = QString::fromLatin1(kCatalogueMaterial);
    Check(TextStore::WriteLines(texts, owner, {QString::fromUtf8(kCatalogueText)}) == 0,
          "insert of a catalogue text failed");
  }

  void WritePartsAndMeasurements(TVAccess& parts, TVAccess& measurements) {
    for (const DocRow& row : rows_) {
      if (row.partsList) {
        const struct {
          const char* art;
          const char* konto;
          const char* text;
          double menge;
          double price;
        } lines[] = {{"M", kCatalogueMaterial, "Installationsrohr M20", 2.5, 1.85},
                     {"L", "LOHN-1", "Montage Geselle", 0.25, 52.0}};
        int number = 0;
        for (const auto& line : lines) {
          parts.Clear();
          parts.SetFieldValue("KommNr", Key());
          parts.SetFieldValue("Losnr", row.lotNo.toStdString());
          parts.SetFieldValue("Titel", Justify(row.titleNo));
          parts.SetFieldValue("PosNR", Justify(row.posNr));
          parts.SetFieldValue("Naechst", int64_t(++number));
          parts.SetFieldValue("Art1", std::string(line.art));
          parts.SetFieldValue("Konto", std::string(line.konto));
          parts.SetFieldValue("Bez1", std::string(line.text));
          parts.SetFieldValue("Menge1", line.menge);
          parts.SetFieldValue("Fakt1", 1.0);
          parts.SetFieldValue(std::string(line.art) == "L" ? "Preis1_1" : "Preis2_1", line.price);
          Check(parts.Insert() == 0, "insert of a parts-list line failed");
        }
      }
      if (row.measured) {
        measurements.Clear();
        measurements.SetFieldValue("KOMMNR", Key());
        measurements.SetFieldValue("LOSNR", row.lotNo.toStdString());
        measurements.SetFieldValue("TITELNR", Justify(row.titleNo));
        measurements.SetFieldValue("POSNR", Justify(row.posNr));
        measurements.SetFieldValue("LFDNR", int64_t(1));
        measurements.SetFieldValue("POSBER_1", std::string("2,5*3"));
        measurements.SetFieldValue("POSERG_1", 7.5);
        Check(measurements.Insert() == 0, "insert of a measurement failed");
      }
    }
  }

  DocProjectShape shape_;
  QTemporaryDir root_;
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
  RecordingMessageService* messages_ = nullptr;
  QStringList recorded_;
  uint32_t projectPosition_ = 0;
  std::vector<DocRow> rows_;
  std::vector<DocChainText> texts_;
  std::vector<QStringList> textLines_;  // of the document texts, in chain order
};

// The eleven views a caller of the direct print holds, open on the project's files (catalogue
// table numbers: 17 project, 18 lots, 19 titles, 20 positions, 21 texts, 23 PTX, 24 PXN,
// 25 payment lines, 3 customers, 6 material, 22 parts lists).
class DirectViews {
 public:
  explicit DirectViews(DocPrintProject& project) {
    for (TableId table : {kTableProject, kTableLot, kTableTitle, kTablePosition,
                          kTablePositionLines, kTablePositionText, kTablePositionTextRich,
                          kTableInvoiceLine, kTableCustomer, kTableMaterial, kTablePositionParts}) {
      auto view = std::make_unique<TVAccess>("DIRECT" + std::to_string(table));
      view->SetTableName(TControllTables::TableDef(table)->DdfTable);
      if (!project.Controll().OpenTable(table, *view))
        throw std::runtime_error("cannot open table " + std::to_string(table));
      views_[table] = std::move(view);
    }
  }
  TVAccess& operator[](TableId table) { return *views_.at(table); }
  print::TDirectViews Direct() {
    auto& v = *this;
    return {v[kTableProject],          v[kTableLot],           v[kTableTitle],
            v[kTablePosition],         v[kTablePositionLines], v[kTablePositionText],
            v[kTablePositionTextRich], v[kTableInvoiceLine],   v[kTableCustomer],
            v[kTableMaterial],         v[kTablePositionParts]};
  }

 private:
  std::map<TableId, std::unique_ptr<TVAccess>> views_;
};

}  // namespace print_test
