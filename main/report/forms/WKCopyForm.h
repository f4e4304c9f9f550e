#pragma once
// The band copy dialog "Bänder kopieren": the layout files of the form directory under a mask
// (F8 widens it) on the left, the bands of the file read last on the right; a double-click on a
// band copies it with its elements into the edited layout. The file is read into a container of
// the dialog's own, freed with the dialog.

#include <QDialog>
#include <QPoint>
#include <QString>

#include "report/core/BandCopy.h"

class QListWidget;
class QPushButton;

namespace print {

class TWKCopyForm : public QDialog {
  Q_OBJECT

 public:
  // formDir: the form directory as the firm settings store it, below rootDir when relative.
  TWKCopyForm(TWKQuickRep& report, TWKLayoutForm& container, const QString& mask,
              const QString& formDir, const QString& rootDir, QWidget* parent = nullptr);
  ~TWKCopyForm() override;

  QListWidget* FileListBox1() const { return fileList_; }
  QListWidget* BandBox() const { return bandBox_; }
  QPushButton* TButtonEsc() const { return close_; }
  const QString& Mask() const { return mask_; }
  // True once a band was copied.
  bool Copied() const { return copied_; }

  // Lists the files under the mask again.
  void RefreshFiles();
  // Reads the file of the current line and lists its bands; a file that does not read is
  // reported and lists none.
  void FileListBox1DblClick();
  // Copies the band of the current line, or tells that the layout has it already.
  void BandBoxDblClick();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TWKQuickRep& report_;
  TWKLayoutForm& container_;
  QString mask_;
  QString dir_;
  TBandCopySource source_;
  bool copied_ = false;
  QListWidget* fileList_ = nullptr;
  QListWidget* bandBox_ = nullptr;
  QPushButton* close_ = nullptr;
};

// The band copy dialog, modal; true when a band was copied.
bool RunBandCopy(QWidget* parent, QPoint topLeft, TWKQuickRep& report, TWKLayoutForm& container,
                 const QString& mask, const QString& formDir, const QString& rootDir);

}  // namespace print
