// The reference file of the Datanorm import (REF): for every material part of every service
// parts list (LMA) the number the part names and its place, so that the new numbers of a
// Datanorm file's number changes can be written into the parts lists at the end of the run.
//
// What a caller may rely on:
// - Building and re-keying run on the calling thread (the window's, with InArbeit set by the
//   caller); events are let through every 50 ms and writes go in transactions of 1,000 records.
// - Stueckliste_Umschluesseln writes a new number into a part only while the part still names
//   the old number (KeyAlt), and marks each entry it wrote as done (KeyAlt := KeyNeu, KeyNeu
//   empty): a later run never overwrites a parts list edited since. Entries whose part is gone
//   or names another number are left alone.
// - A write the engine refuses is named in the notices with the place, the number and the
//   status; the pass goes on.
// - The views are the caller's, opened and alive during the call; their positions move.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "import/core/datanorm/DatanormRun.h"

class TVAccess;

namespace dnorm {

// What the reference file asks and tells its window; every call on the calling thread.
class TReferenceHost {
 public:
  virtual ~TReferenceHost() = default;
  // A question (information, Yes and No); true for Yes.
  virtual bool Ask(const QString& text) = 0;
  // PanelHinweis with that caption over the window; an empty caption hides it.
  virtual void ShowPanel(const QString& caption) = 0;
  // ProgressBar5's value, 0 to 100 and round again; 0 at the end.
  virtual void Progress(int value) = 0;
  virtual void ProcessEvents() = 0;
};

struct TReferencePass {
  int written = 0;  // parts given their new number (building: reference rows written)
  QStringList notices;
};

class TDatanormReference {
 public:
  inline static const QString kErstellen = QStringLiteral("Referenzdatei erstellen?");
  inline static const QString kNeuErstellen =
      QStringLiteral("Referenzdatei ist schon angelegt!\n\nSoll diese neu erstellt werden? ");
  inline static const QString kWirdErstellt =
      QStringLiteral("Referenzdatei wird erstellt!  bitte warten");
  inline static const QString kDurchfuehren =
      QStringLiteral("Artikelnummeränderung in den Stücklisten durchführen?!");
  inline static const QString kWirdDurchgefuehrt =
      QStringLiteral("Artikelnummernänderung in den Stücklisten wird durchgeführt! bitte warten!");

  TDatanormReference(TVAccess& ref, TVAccess& lma, TReferenceHost& host);

  // Both cleared whenever the option is clicked.
  bool ReferenzAktiv = false;
  bool StuecklistenAenderung = false;

  // CBStkAendernClick with the option's new state: asks, and builds the file when wanted.
  TReferencePass CBStkAendernClick(bool checked);
  // CBStkAendernMouseDown: with the right button and Shift held, asks and re-keys at once.
  TReferencePass CBStkAendernMouseDown(bool rightButton, bool shift);
  // Empties the file and enters every material part of the services' parts lists.
  TReferencePass Build();
  // Writes the entered new numbers into the parts lists.
  TReferencePass Stueckliste_Umschluesseln();

 private:
  TVAccess& ref_;
  TVAccess& lma_;
  TReferenceHost& host_;
};

// The run's end-step pass for StuecklistenAenderung: Stueckliste_Umschluesseln over the end
// step's REF and LMA views (nothing without them), its notices into the run's, its progress on
// the run's bar; the window's events are let through as it goes.
TDatanormEndPass ReferenceEndPass();

}  // namespace dnorm
