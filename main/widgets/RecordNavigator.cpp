/*
 * Turns a list of enum values into buttons by looking up each one's object name, caption and hint
 * in a constant table.
 */
#include "RecordNavigator.h"

#include <QBoxLayout>
#include <QToolButton>

namespace {

struct NavInfo {
  const char* name;
  const char* text;
  const char* hint;
};

// By TNavButton.
const NavInfo kButtons[] = {
    {"NavFirst", "|<", "Erster Datensatz"},           {"NavPrior", "<", "Vorheriger Datensatz"},
    {"NavNext", ">", "Nächster Datensatz"},           {"NavLast", ">|", "Letzter Datensatz"},
    {"NavInsert", "+", "Datensatz einfügen"},         {"NavDelete", "-", "Datensatz löschen"},
    {"NavEdit", "^", "Datensatz bearbeiten"},         {"NavPost", "\u2713", "Datensatz speichern"},
    {"NavCancel", "\u2717", "Bearbeitung abbrechen"},
};

}  // namespace

std::vector<QToolButton*> AddRecordNavigator(QBoxLayout* bar, QWidget* parent,
                                             std::initializer_list<TNavButton> buttons) {
  std::vector<QToolButton*> made;
  for (TNavButton b : buttons) {
    // The enumerator's value is the table index: Post is 7 and reads "NavPost". A change in the
    // enum's order needs the same change in the table.
    const NavInfo& info = kButtons[int(b)];
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(info.name));
    // Captions and hints hold characters beyond ASCII, so they are read as UTF-8.
    button->setText(QString::fromUtf8(info.text));
    button->setToolTip(QString::fromUtf8(info.hint));
    button->setAutoRaise(true);
    button->setFixedWidth(28);
    bar->addWidget(button);
    made.push_back(button);
  }
  // The stretch takes the spare room, which keeps the buttons packed together at their fixed
  // width.
  bar->addStretch(1);
  return made;
}
