// TKalkGRPForm ("Kalkulation"): the dialog that sets the calculation group (Gruppe) of one
// position, chosen from the group catalogue (table 56, opened on the dialog's own view).
//
// Calling protocol (the document editor's position band): create it, SetPosition, PlaceAt the
// mouse cursor, show it modally, read Result() as the band's "changed" flag, free it.
//
// What a caller may rely on:
// - "übernehmen" (or a double click in the box) writes the shown group into the record buffer's
//   Gruppe (at most 10 characters) and gives Result() 1.
// - "nicht übernehmen" and Escape give Result() 0 and leave Gruppe as it was on showing, also
//   when a group was picked in the box meanwhile (the box writes every pick into the field).
// - Nothing is posted; the band stores the record.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>

#include "VAccess.h"

class QPushButton;
class TForm_Controll;
class TWKComboBox;

class TKalkGRPForm : public QDialog {
  Q_OBJECT

 public:
  // controll opens the group catalogue; without it the box lists nothing.
  explicit TKalkGRPForm(TForm_Controll* controll, QWidget* parent = nullptr);
  ~TKalkGRPForm() override;

  // The caller's position view; it must outlive the dialog.
  void SetPosition(TVAccess* pos) { pos_ = pos; }
  TVAccess* Position() const { return pos_; }

  // Left = cursor x - 140 (at least 1), top = cursor y - the dialog's height - 15 (at least 40).
  static QPoint Placement(const QPoint& cursor, int dialogHeight);
  void PlaceAt(const QPoint& cursor);

  // 1 when the choice was taken over, else 0.
  int Result() const { return result_; }
  // The group the record held on showing.
  const QString& RememberedGroup() const { return remembered_; }
  TVAccess& GRPAccess() { return grp_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TakeOver();
  void Discard();
  void WriteGroup(const QString& group);

  TVAccess grp_{"GRPAccess"};
  TVAccess* pos_ = nullptr;
  TWKComboBox* box_ = nullptr;
  QString remembered_;
  int result_ = 0;
};
