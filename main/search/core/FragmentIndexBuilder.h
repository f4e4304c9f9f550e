// The walk that builds a fragment index from a table view, shared by the fragment module and the
// builder window so that both write the same pair line for line.
//
// What a caller may rely on:
// - The walk clears the view's record buffer and reads from its first record in the view's current
//   key to its last. Each record gives its line (FragmentLine.h); a record whose line comes out
//   empty gives no entry. The long text of kinds 'M' and 'S' (WithLongText) is read through the
//   long-text view: Kennung = kind, Naechst "1", Pos_Konto = the record's number by a get-equal,
//   then on in the view's key order while Kennung and Pos_Konto stay.
// - The views are the caller's, open and used only on the calling thread; the hooks run there.
// - A walk that ends on an engine status other than end of file is a failure, not an index: the
//   pair is not written (ReadFailed, the status kept), so an unreadable table never replaces a
//   good index by a short one.
// - A Step hook answering false ends the walk at once (Cancelled); nothing is written then either.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "search/core/FragmentIndex.h"
#include "search/core/FragmentIndexFiles.h"

class TVAccess;

struct TFragmentBuildOptions {
  char Kind = 'M';
  bool WithLongText = false;  // take long texts into lines of 'M' and 'S'
  bool NumberAndKey = true;   // catalogue lines begin with the number field and Key
  bool AnredeAsName = false;  // projects: the firm setting Anschrift_1_2 is 1
};

struct TFragmentBuildHooks {
  // The table's record count, once before the first record.
  std::function<void(int count)> Counted;
  // After each record read, with the records processed so far; false ends the walk.
  std::function<bool(int processed, int count)> Step;
};

struct TFragmentBuildResult {
  enum Outcome { Written, Cancelled, ReadFailed, WriteFailed };
  Outcome Result = Cancelled;
  TFragmentSnapshot Index;  // Written: the index just built (and also after a walk alone)
  int16_t Status = 0;       // ReadFailed: the engine status that ended the walk
  QString Error;            // WriteFailed: the file error
};

// 100 / count x processed, rounded to the nearest whole number, halves to even; 0 for count 0.
int FragmentPercent(int processed, int count);

// The walk alone: Written stands for "walked to the end" and Index holds the lines.
TFragmentBuildResult WalkFragmentIndex(TVAccess& access, TVAccess* longText,
                                       const TFragmentBuildOptions& options,
                                       const TFragmentBuildHooks& hooks = {});
// The walk, then the pair written (WriteFragmentIndex).
TFragmentBuildResult BuildFragmentIndex(TVAccess& access, TVAccess* longText,
                                        const TFragmentBuildOptions& options,
                                        const TFragmentIndexNames& names,
                                        const TFragmentBuildHooks& hooks = {});
