// The page control passes the binding messages on to the controls on all its pages.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QVBoxLayout>
#include <map>

#include "FieldMessages.h"
#include "WKPageControl.h"

namespace {

// The record the form has positioned, as a bound edit would read it.
std::map<QString, QString> record;

// Stands in for a bound edit: shows its field on WM_READFIELDS and notes every message.
class ProbeEdit : public QLineEdit {
 public:
  ProbeEdit(const QString& field, QWidget* parent, QStringList* log)
      : QLineEdit(parent), field_(field), log_(log) {}

 protected:
  bool event(QEvent* e) override {
    if (e->type() == WM_READFIELDS) {
      setText(record[field_]);
      *log_ << "read " + field_;
      return true;
    }
    if (e->type() == WM_CURRENCYCHANGE) {
      const TCurrencyChange& change = static_cast<TCurrencyChangeEvent*>(e)->Change();
      *log_ << QStringLiteral("currency %1 %2").arg(field_).arg(change.DisplayCurrency);
      return true;
    }
    return QLineEdit::event(e);
  }

 private:
  QString field_;
  QStringList* log_;
};

TEST(PageControlTest, RelaysToTheControlsOfEveryPageInPageOrder) {
  QStringList log;
  QWidget form;
  auto* pages = new TWKPageControl(&form);
  auto* address = new QWidget;
  auto* name = new ProbeEdit("Name", address, &log);
  new ProbeEdit("Ort", address, &log);
  auto* terms = new QWidget;
  auto* discount = new ProbeEdit("Skonto", terms, &log);
  // Deeper controls are their container's business.
  auto* group = new QWidget(terms);
  new QVBoxLayout(group);
  new ProbeEdit("Tief", group, &log);
  pages->addTab(address, "Adresse");
  pages->addTab(terms, "Zahlung");
  pages->setCurrentIndex(0);
  form.show();

  record = {{"Name", "Huber"}, {"Ort", "Passau"}, {"Skonto", "2,00"}, {"Tief", "x"}};
  SendReadFields(&form);
  EXPECT_EQ(log, (QStringList{"read Name", "read Ort", "read Skonto"}));
  EXPECT_EQ(name->text(), "Huber");
  // The page not shown has read its field as well.
  EXPECT_FALSE(discount->isVisible());
  EXPECT_EQ(discount->text(), "2,00");

  log.clear();
  SendCurrencyChange(&form, {1.95583, curEuro, curDM});
  EXPECT_EQ(log, (QStringList{"currency Name 4", "currency Ort 4", "currency Skonto 4"}));
}

}  // namespace
