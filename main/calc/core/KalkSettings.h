// The firm settings the position calculation reads, as a plain copy that tests can set. The
// engine never reads the program-wide firm settings itself: its owner copies them in FromFirm.
#pragma once

struct TFirmSettings;
struct TControllFirmSettings;

namespace calc {

struct KalkSettings {
  bool OhneLip = true;           // supplier prices are not in use
  bool MitLip = false;           // supplier prices are in use (the firm's OhneLip holds "False")
  bool StlPreis_in_Pos = false;  // a service's hourly rate reproduces its wage cost
  bool Mit_PreisEinh = false;    // catalogue prices are per price unit
  bool Geraet_Min = false;       // device rates are per minute
  bool TR_Mengen = false;        // partial invoices hold their own quantities, not cumulative ones
  bool Kupferinkl = false;       // calculated purchase prices include the copper surcharge
  double DEL1 = 0;               // the firm's copper quote
  bool Euro = false;             // amounts are in euro (handed to the supplier prices)

  // The calculation's settings out of the firm-parameter reader's.
  static KalkSettings FromFirm(const TFirmSettings& firm);
  // The service object's firm settings for the material price rules.
  TControllFirmSettings ControllSettings() const;
};

}  // namespace calc
