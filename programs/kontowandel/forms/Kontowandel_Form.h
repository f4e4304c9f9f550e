// TWK_SEPA: the six steps of the IBAN conversion. Step 2 names the address file's folder and the
// folders of the two exchange files, step 3 writes "IBANHIN", step 4 waits for the bank's
// converter, step 5 loads "IBANRUECK" into the grid, step 6 shows it with the code texts, prints
// the protocol and writes BIC and IBAN back. The user moves only with "Zurück" and "Weiter".
//
// Folder and file choices and the print dialog go through TKontowandelDialogs, messages through
// the message service; the bank's converter is started through StartConverter when one is there.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "core/Adressdatei.h"
#include "core/IbanDateien.h"

class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;

class TKontowandelDialogs {
 public:
  virtual ~TKontowandelDialogs() = default;
  // The folder chosen, starting at start; empty when cancelled.
  virtual QString ChooseFolder(QWidget* parent, const QString& start) = 0;
  // A file chosen in folder, fileName preset; empty when cancelled.
  virtual QString ChooseFile(QWidget* parent, const QString& folder, const QString& fileName,
                             const QString& title) = 0;
  // The print dialog over printer; false when cancelled.
  virtual bool SetUpPrinter(QWidget* parent, QPrinter& printer) = 0;
};

// The platform's own dialogs.
std::unique_ptr<TKontowandelDialogs> StandardKontowandelDialogs();

class TWK_SEPA : public QWidget {
  Q_OBJECT
 public:
  // rootPfad: the program folder (the current folder at start); schemaDir: the layouts of the
  // address kinds.
  TWK_SEPA(const QString& rootPfad, const QString& schemaDir,
           std::unique_ptr<TKontowandelDialogs> dialogs, QWidget* parent = nullptr);
  ~TWK_SEPA() override;

  // Starts the bank's converter on the "IBANHIN" file; false when none is installed. Not set:
  // none is.
  std::function<bool(const QString& ibanHin)> StartConverter;

  int Step() const { return tsIndex_; }
  void ShowStep(int n);
  const std::vector<kontowandel::TIbanRueckSatz>& Records() const { return records_; }
  QStandardItemModel* Model() const { return model_; }

  void IBanHinClick();
  void IbanRueckClick();
  void ADRClick();
  void ProtClick();
  bool DatenpfadValidate();

 private:
  QWidget* Page(const QStringList& lines, QWidget* content = nullptr);
  QWidget* PathRow(const char* name, const QString& label, QLineEdit*& edit,
                   const std::function<void()>& onButton);
  void SetTableNames(const QString& datenpfad);
  void LoadReturnFile(const QString& path);
  void Paint(QPrinter& printer);

  QString rootPfad_;
  std::unique_ptr<TKontowandelDialogs> dialogs_;
  kontowandel::TAdressViews views_;
  std::vector<kontowandel::TIbanRueckSatz> records_;
  int tsIndex_ = 1;

  QTabWidget* pc_;
  QPlainTextEdit* memo_;
  QPushButton* btEnde_;
  QPushButton* btPrev_;
  QPushButton* btNext_;
  QPushButton* btADR_;
  QPushButton* btProt_;
  QLineEdit* datenpfad_;
  QLineEdit* ibanHin_;
  QLineEdit* ibanRueck_;
  QStandardItemModel* model_;
  QTableView* grid_;
};
