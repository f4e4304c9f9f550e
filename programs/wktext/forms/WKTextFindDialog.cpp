/*
 * Lays out one dialog class as either the find or the replace dialog, chosen by the constructor's
 * flag. It does no searching itself: the buttons emit FindNext or Replace, and whoever receives
 * the signal reads the texts and options through the getters. The object names let widgets be
 * looked up from outside.
 */
#include "WKTextFindDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TWKTextFindDialog::TWKTextFindDialog(bool replace, QWidget* parent)
    : QDialog(parent), replace_(replace) {
  setObjectName(replace ? "ReplaceDialog" : "FindDialog");
  setWindowTitle(replace ? QStringLiteral("Ersetzen") : QStringLiteral("Suchen"));
  auto* form = new QFormLayout;
  find_ = new QLineEdit(this);
  find_->setObjectName("FindText");
  form->addRow(QStringLiteral("&Suchen nach:"), find_);
  if (replace) {
    // Created for the replace form only; otherwise the pointer stays null, which ReplaceText
    // checks.
    replaceEdit_ = new QLineEdit(this);
    replaceEdit_->setObjectName("ReplaceText");
    form->addRow(QStringLiteral("Ersetzen &durch:"), replaceEdit_);
  }
  wholeWord_ = new QCheckBox(QStringLiteral("Nur &ganzes Wort suchen"), this);
  wholeWord_->setObjectName("WholeWord");
  matchCase_ = new QCheckBox(QStringLiteral("Groß-/Kleinschreibung &beachten"), this);
  matchCase_->setObjectName("MatchCase");
  auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
  // Buttons with ActionRole neither accept nor reject, so the dialog stays open for the next hit.
  auto* next = buttons->addButton(QStringLiteral("&Weitersuchen"), QDialogButtonBox::ActionRole);
  next->setObjectName("FindNext");
  // Makes Enter in a text field search on.
  next->setDefault(true);
  connect(next, &QPushButton::clicked, this, &TWKTextFindDialog::FindNext);
  if (replace) {
    auto* one = buttons->addButton(QStringLiteral("&Ersetzen"), QDialogButtonBox::ActionRole);
    one->setObjectName("ReplaceOne");
    // The flag tells the receiver whether to replace one hit (false) or all (true).
    connect(one, &QPushButton::clicked, this, [this] { emit Replace(false); });
    auto* all = buttons->addButton(QStringLiteral("&Alle ersetzen"), QDialogButtonBox::ActionRole);
    all->setObjectName("ReplaceAll");
    connect(all, &QPushButton::clicked, this, [this] { emit Replace(true); });
  }
  auto* close = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* left = new QVBoxLayout;
  left->addLayout(form);
  left->addWidget(wholeWord_);
  left->addWidget(matchCase_);
  left->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addWidget(buttons);
}

QString TWKTextFindDialog::FindText() const {
  return find_->text();
}
QString TWKTextFindDialog::ReplaceText() const {
  // The find form has no replacement field and answers with an empty string.
  return replaceEdit_ ? replaceEdit_->text() : QString();
}
bool TWKTextFindDialog::MatchCase() const {
  return matchCase_->isChecked();
}
bool TWKTextFindDialog::WholeWord() const {
  return wholeWord_->isChecked();
}
