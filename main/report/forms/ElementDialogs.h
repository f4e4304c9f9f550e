#pragma once
// The designer's element dialogs: the dispatcher a double-click calls, and the parts the six
// dialogs share (their own tables, the field lists, the font and colour controls and the sample).

#include <QColor>
#include <QHBoxLayout>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>

#include "VAccess.h"
#include "report/core/DesignerBands.h"
#include "report/core/WKLabel.h"

class QButtonGroup;
class QComboBox;
class QCheckBox;
class QDialog;
class QLineEdit;
class QSpinBox;
class QToolButton;
class QPushButton;
class TForm_Controll;

namespace print {

// Opens the dialog of the element's kind; true when it was accepted and wrote the element.
// Pictures have no dialog (false).
bool EditLayoutElement(QWidget* parent, TQRPrintable& element, const TDesignerElementContext& ctx);

// The tables a dialog opens for itself by catalogue number, closed when it goes. A table whose
// record definition the dictionary does not have yet, or that does not open, is nullptr: it
// offers no fields.
class TDialogTables {
 public:
  explicit TDialogTables(TForm_Controll* controll) : controll_(controll) {}
  ~TDialogTables();
  TDialogTables(const TDialogTables&) = delete;
  TDialogTables& operator=(const TDialogTables&) = delete;

  TVAccess* Table(int number);

 private:
  TForm_Controll* controll_;
  std::map<int, std::unique_ptr<TVAccess>> views_;
};

// The field names of a control's record definition, in its order or sorted by name; none for
// nullptr or a control without a definition.
QStringList RecordFieldNames(const TVAccess* access, bool sorted);

// The font controls of the dialogs with text: the face list ("Schrift"), the size ("Größe", 8 to
// 72) and the style buttons, each changing the font it keeps; the colour buttons ask through the
// colour dialog. `changed` runs after every change.
class TFontControls : public QObject {
 public:
  TFontControls(QWidget* owner, std::function<void()> changed);

  void SetFont(const TWKFont& font);
  // The font as chosen; the stored height is kept while the size was not changed.
  const TWKFont& Font() const { return font_; }

  QComboBox* faces = nullptr;
  QSpinBox* size = nullptr;
  QToolButton* bold = nullptr;
  QToolButton* italic = nullptr;
  QToolButton* underline = nullptr;

  // A colour from the colour dialog, starting at `current`; false when it was cancelled.
  static bool ChooseColor(QWidget* parent, int32_t& color);
  // The font's colour from the colour dialog; false when it was cancelled.
  bool ChooseFontColor(QWidget* parent);

 private:
  void SetStyle(uint8_t bit, bool on);
  TWKFont font_;
  bool filling_ = false;
  std::function<void()> changed_;
};

// The font row: "Schrift" and the faces, "Größe" and the size, the style buttons the dialog did not
// hide, then `trailing` in its order.
QHBoxLayout* FontRow(QWidget* owner, const TFontControls& font,
                     std::initializer_list<QWidget*> trailing);

// The format list of the text and computed fields (the text formats too with `withText`):
// editable, nothing chosen, "kein Format" shown while it is empty.
QComboBox* FormatBox(QWidget* owner, bool withText);

// "Links" and "Rechts", one of them down.
struct TAlignButtons {
  QToolButton* left = nullptr;
  QToolButton* right = nullptr;

  void Show(TAlignment alignment);
  TAlignment Alignment() const;
};
TAlignButtons AlignButtons(QWidget* owner);

// The colour buttons "Schrift" and "Hintergrund", and the box "Transparent".
QPushButton* FontColorButton(QWidget* owner);
QPushButton* BackColorButton(QWidget* owner);
QCheckBox* TransparentBox(QWidget* owner);

// "&Übernahme" (the default button) and "Be&enden", which rejects the dialog.
struct TDialogButtons {
  QPushButton* take = nullptr;
  QPushButton* close = nullptr;

  // The two at the right end of a row of their own.
  QHBoxLayout* Row() const;
};
TDialogButtons DialogButtons(QDialog* dialog);

// A row of checkable tool buttons, one per entry of `rows` (each with `text` and `name`), in an
// exclusive group under the entry's index; the row ends in a stretch.
QButtonGroup* ChoiceGroup(QWidget* owner);
void AddChoiceButton(QWidget* owner, QButtonGroup& group, QHBoxLayout& row, const char16_t* text,
                     const char16_t* name, int id);
template <class Rows>
QButtonGroup* ChoiceButtons(QWidget* owner, QHBoxLayout& row, const Rows& rows);

// Shows a font, its colour and a background on an edit field (the dialogs' sample).
void ShowSampleLook(QLineEdit& sample, const TWKFont& font, int32_t background, bool rightAligned);

template <class Rows>
QButtonGroup* ChoiceButtons(QWidget* owner, QHBoxLayout& row, const Rows& rows) {
  QButtonGroup* group = ChoiceGroup(owner);
  int id = 0;
  for (const auto& entry : rows) AddChoiceButton(owner, *group, row, entry.text, entry.name, id++);
  row.addStretch(1);
  return group;
}

}  // namespace print
