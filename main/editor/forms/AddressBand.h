#pragma once
// The address band of a document's first page: recipient lines, document numbers and dates,
// references, site and subject lines, placed where the print layout's "PageHeader" band puts
// them. It is filled from the project head record and writes its fields back into that record's
// buffer; it owns no chain record. "=" and "[]" copy the address clipboard into the subject lines.

#include <QLabel>
#include <QString>
#include <functional>
#include <map>

#include "editor/forms/HeadBands.h"

class TAddressClipboard;
class TWKEdit;

namespace editor {

class TWKAdressBand : public TWKCustomBand {
 public:
  TWKAdressBand(QWidget* parent, print::TWKPageSizeController* pageSizes, int teilRecNr);

  // The program's address clipboard; nil: none, the address labels stay hidden.
  void SetAddressClipboard(const TAddressClipboard* clipboard);
  // The firm's tax number that `AdrSteuernummer` shows.
  QString Steuernummer;
  // F4 in `AdrIhrZeichen` opens the project's meeting notes (file name, extra filter); absent
  // when not set.
  std::function<void(const QString& file, const QString& filter)> ShowMeetingNotes;
  void MeetingNotesKey(QWidget* sender, int& key, Qt::KeyboardModifiers shift);

  void LoadFromProject(const TVAccess& fkt);
  // Writes the fields into the head record buffer. A date that cannot be read keeps its stored
  // value and is reported; the other fields are written.
  void SaveToProject(TVAccess& fkt);

  void AddressToSubject();
  void AddressToAllSubjects();
  void UpdateAddressButtons();
  void CompactAddress();

  void SetFocus() override;
  void Activate(QObject* sender) override;
  void SaveBand() override {}

  // The field of a layout element ("AdrDatum"); nil when the layout has none.
  TWKEdit* Field(const QString& element) const;
  TWKEdit* RechnungsNr() const { return Field(QStringLiteral("AdrRechnungsNr")); }
  QLabel* SubjectButton() const { return toSubject_; }
  QLabel* AllSubjectsButton() const { return toAllSubjects_; }
  const TWKLayoutCopies& Copies() const { return copies_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString Text(const char* element) const;
  void SetText(const char* element, const QString& text);
  QString DateField(const TVAccess& fkt, const char* field) const;
  // Writes the day number of the element's date text; false (nothing written) when it is no date.
  bool WriteDate(TVAccess& fkt, const char* element, const char* field, QStringList& bad);

  std::map<QString, TWKEdit*> fields_;
  TWKLayoutCopies copies_;
  QLabel* toSubject_ = nullptr;
  QLabel* toAllSubjects_ = nullptr;
  const TAddressClipboard* clipboard_ = nullptr;
  bool mirroring_ = false;
};

}  // namespace editor
