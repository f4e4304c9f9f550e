// TForm_Controll: the main program's global service object. The application creates one after
// the data module and owns it; module windows call its operations on the main thread.
//
// Its operations come in families, each declared in a header of its own that a caller may include
// for what it needs, and defined in a source file per family: keys and rounding (ControllKeys.h),
// field arithmetic (ControllArithmetic.h), currency display (ControllCurrency.h), text and
// streams (ControllText.h), the table catalogue (ControllTables.h) with the firm file
// (ControllFirmFile.h), mail and dialling (ControllMail.h), fonts (ControllFonts.h). Most are
// static and keep no state. The few that depend on the firm or on where the program runs read
// the two settings structs of ControllSettings.h, held once for all families.
//
// The families that touch widgets (currency display, applying fonts and scaling controls) are
// defined in controll_forms, the copper and purchase-price members in calc_core; this library
// needs no widget.
#pragma once

#include <QObject>
#include <QStringList>

#include "ControllArithmetic.h"
#include "ControllCurrency.h"
#include "ControllFirmFile.h"
#include "ControllFonts.h"
#include "ControllKeys.h"
#include "ControllMail.h"
#include "ControllSettings.h"
#include "ControllTables.h"
#include "ControllText.h"
#include "ConvertError.h"

class TForm_Controll : public QObject,
                       public TControllKeys,
                       public TControllArithmetic,
                       public TControllCurrency,
                       public TControllText,
                       public TControllTables,
                       public TControllMail,
                       public TControllFonts {
  Q_OBJECT

 public:
  // messages: where its operations tell and ask the user; it must outlive the object.
  explicit TForm_Controll(MessageService& messages, QObject* parent = nullptr);

  // The hand-over of a copy: the document search window puts the entries of its selection here,
  // the document editor's insertion reads and empties it.
  QStringList CopyList;
};
