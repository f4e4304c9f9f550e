// TZahlEdit: an unbound edit for one number, amount or percentage with a number of decimals
// (Nachkomma) and a permitted range (Min_Wert..Max_Wert). While focused it shows the bare number
// left-aligned and filters what is typed; leaving checks the range ("Ergebnis nicht im Bereich
// %g und %g", the focus stays) and shows the value formatted: Zahl fixed or, with Interpunktion,
// with thousands separators; Waehrung as an amount in euro; Prozent followed by "%". Values are
// rounded commercially to Nachkomma decimals when shown.
#pragma once

#include <QLineEdit>
#include <functional>

enum TZahlType { Zahl, Waehrung, Prozent };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

class TZahlEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit TZahlEdit(QWidget* parent = nullptr);

  TZahlType Zahlenart() const { return zahlenart_; }
  // Sets the maximum length and the range of the kind.
  void SetZahlenart(TZahlType type);
  double Min_Wert() const { return min_; }
  void SetMin_Wert(double value) { min_ = value; }
  double Max_Wert() const { return max_; }
  void SetMax_Wert(double value) { max_ = value; }
  int Nachkomma() const { return nachkomma_; }
  void SetNachkomma(int value) { nachkomma_ = value; }
  bool Interpunktion() const { return interpunktion_; }
  void SetInterpunktion(bool value) { interpunktion_ = value; }
  double Wert() const { return wert_; }
  void SetWert(double value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);

  // The value as shown while the edit is not focused.
  QString DisplayText(double value) const;

  std::function<void()> OnChange;
  std::function<void()> OnEnter;
  std::function<void()> OnExit;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Digits, the decimal comma and the thousands separator, with a minus sign in front when the
  // text began or ended with one.
  QString Cleaned(const QString& text, bool keepThousands) const;
  void ApplyAlignment(TAlignment alignment);
  bool TypedKey(QKeyEvent* event);

  TZahlType zahlenart_ = Zahl;
  double min_ = -999999999.99;
  double max_ = 999999999.99;
  int nachkomma_ = 2;
  bool interpunktion_ = false;
  double wert_ = 0;
  TAlignment alignment_ = taRightJustify;
  QString textOnEntry_;
  int maxLengthOnEntry_ = 12;
  TAlignment alignmentOnEntry_ = taRightJustify;
  bool focused_ = false;
};
