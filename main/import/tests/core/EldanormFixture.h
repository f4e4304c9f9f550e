// Hand-written ELDANORM 96 lines (each field at its column, the line ending after the last field
// given), and a take-over run over the views of a test's data directory for the supplier
// kSupplier, with the wait for its end.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <ostream>

#include "EventWait.h"
#include "import/core/datanorm/DatanormTexts.h"
#include "import/core/eldanorm/EldanormRun.h"
#include "import/tests/core/DatanormRunFixture.h"

inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '[' << list.join(QStringLiteral("] [")).toStdString() << ']';
}

namespace elda_test {

struct Col {
  int at;
  QString text;
};

// A record of that kind with each text at its column (1-based).
inline QString Rec(QChar kind, std::initializer_list<Col> cols) {
  QString line(1, kind);
  for (const Col& c : cols) {
    if (line.size() < c.at - 1) line += QString(c.at - 1 - line.size(), u' ');
    line = line.left(c.at - 1) + c.text + line.mid(c.at - 1 + c.text.size());
  }
  return line;
}

// An A record with the wholesaler's number (the default article number) and a description.
inline QString A(const QString& number, const QString& text = QStringLiteral("Kabel"),
                 QChar code = u'1') {
  return Rec(u'A', {{2, code}, {3, QStringLiteral("40000") + number}, {32, number}, {47, text}});
}

// A B record: product group, unit code, price kind and unit code, price digits, discount group.
inline QString B(const QString& group, const QString& unit, QChar kind, QChar priceUnit,
                 const QString& price, const QString& discount) {
  return Rec(u'B',
             {{36, group}, {60, unit}, {68, kind}, {69, priceUnit}, {70, price}, {92, discount}});
}

inline QString T(const QString& textNr, const QString& no1, const QString& line1,
                 const QString& no2 = {}, const QString& line2 = {}, QChar code = u'1') {
  return Rec(u'T', {{2, code}, {4, textNr}, {15, no1}, {18, line1}, {71, no2}, {74, line2}});
}

inline QString D(const QString& ref, QChar textKind, const QString& textNr, const QString& line1,
                 const QString& line2 = {}, QChar code = u'1', QChar refKind = u'2') {
  return Rec(
      u'D',
      {{2, code}, {3, refKind}, {4, ref}, {19, textKind}, {20, textNr}, {34, line1}, {77, line2}});
}

class EldaRunFiles : public datanorm_test::DatanormRunFiles {
 protected:
  void SetUp() override {
    DatanormRunFiles::SetUp();
    firm_ = datanorm_test::PrepareFirm(controll_);
    run_ = std::make_unique<elda::TEldaRun>(*messages_);
    run_->Files = {mat_.get(), lip_.get(), war_.get(), rab_.get(),
                   ltx_.get(), lxn_.get(), dtx_.get()};
    run_->Controll = &controll_;
    // The lines are written in Windows-1252; the OEM lines have a test of their own.
    run_->Options.CBDosWin = false;
    elda::TEldaArticleSettings& a = run_->Options.article;
    a.liefNr = datanorm_test::kSupplier;
    a.liefName = QStringLiteral("Elektro Muster");
    a.revenueAccount = firm_.revenueAccount;
    a.today = QStringLiteral("29.12.26");
    QObject::connect(run_.get(), &elda::TEldaRun::RunEnded, [this] { ++eldaEnded_; });
  }
  void TearDown() override {
    run_.reset();
    DatanormRunFiles::TearDown();
  }

  QString WriteFile(const QStringList& lines,
                    const QString& name = QStringLiteral("ELDANORM.001")) {
    QFile f(Root() + name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    for (const QString& line : lines) f.write(line.toLatin1() + "\r\n");
    return f.fileName();
  }

  // Runs that kind over the lines and waits for its end.
  bool RunOver(const QStringList& lines, elda::TEldaRunKind kind = elda::TEldaRunKind::Articles) {
    const int before = eldaEnded_;
    if (!run_->Start(kind, WriteFile(lines))) return false;
    return ServeEventsUntil([&] { return eldaEnded_ > before; }, 20000, 10);
  }

  QString Mat(const QString& number, const char* field) {
    mat_->Clear();
    mat_->SetIndexNumber(0);
    mat_->SetFieldValue("M_Konto", number.toStdString());
    if (mat_->GetEqual() != 0) return QStringLiteral("<none>");
    return QString::fromStdString(mat_->FieldText(field)).trimmed();
  }
  // The supplier's price row of the material (LIP key 0).
  QString Lip(const QString& number, const char* field,
              const QString& supplier = datanorm_test::kSupplier) {
    lip_->Clear();
    lip_->SetIndexNumber(0);
    lip_->SetFieldValue("P_Konto", number.toStdString());
    lip_->SetFieldValue("LifNr", supplier.toStdString());
    if (lip_->GetEqual() != 0) return QStringLiteral("<none>");
    return QString::fromStdString(lip_->FieldText(field)).trimmed();
  }
  QStringList LongText(const QString& number) {
    dnorm::DatanormTexts texts({dtx_.get(), ltx_.get(), lxn_.get()}, QString());
    texts.LoadText(u'M', dnorm::TextTarget::Ltx, number);
    return texts.LtxLines();
  }
  QStringList DimensionText(const QString& textNr) {
    dnorm::DatanormTexts texts({dtx_.get(), ltx_.get(), lxn_.get()}, QString());
    texts.LoadText(u'D', dnorm::TextTarget::Dtx, textNr);
    return texts.DtxLines();
  }

  dnorm::DatanormMaterialFirm firm_;
  std::unique_ptr<elda::TEldaRun> run_;
  int eldaEnded_ = 0;
};

}  // namespace elda_test
