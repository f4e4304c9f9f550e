// TSortList: a list of texts, each with an attached object reference, that can keep itself sorted
// by text (case-insensitive, by the rules of the current locale). The list owns its texts, not the
// objects. Sorted lists find by bisection and insert in order; with duplicates accepted a new text
// goes before the equal ones already there.
//
// Every change of the items raises OnChanging before and OnChange after it, with the list as
// sender. Bad indexes and forbidden operations raise EStringListError with the message alone.
#pragma once

#include <QCollator>
#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

class EStringListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TSortList {
 public:
  using TNotifyEvent = std::function<void(TSortList* sender)>;
  // Exact finds an equal text; LowerBound also succeeds on the first text not less than the one
  // sought. Both leave the place where the text belongs in index.
  enum class TFindMode { Exact = 0, LowerBound = 1 };

  TSortList();
  ~TSortList();
  TSortList(const TSortList&) = delete;
  TSortList& operator=(const TSortList&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  int Capacity() const { return capacity_; }
  void SetCapacity(int capacity);  // not below Count
  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);  // switching on sorts first
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates duplicates) { duplicates_ = duplicates; }

  int Add(const QString& text);
  int AddObject(const QString& text, void* object);
  void Insert(int index, const QString& text);  // unsorted lists only
  QString Get(int index) const;
  void Put(int index, const QString& text);  // unsorted lists only
  void* GetObject(int index) const;          // null outside the list
  void PutObject(int index, void* object);
  void Delete(int index);
  void Exchange(int index1, int index2);
  int IndexOf(const QString& text) const;  // -1 when absent
  bool Find(const QString& text, int& index, TFindMode mode = TFindMode::Exact) const;
  void Clear();
  void Sort();

  // Nested begin and end of an update; the outermost pair calls SetUpdateState.
  void BeginUpdate();
  void EndUpdate();
  void SetUpdateState(bool updating);  // true raises OnChanging, false OnChange

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 private:
  struct Item {
    QString text;
    void* object = nullptr;
  };

  int Compare(const QString& a, const QString& b) const;
  void CheckIndex(int index) const;
  void InsertItem(int index, const QString& text);
  void Grow();
  void QuickSort(int left, int right);
  void Changing();
  void Changed();

  std::vector<Item> items_;
  int capacity_ = 0;
  bool sorted_ = false;
  TDuplicates duplicates_ = TDuplicates::dupIgnore;
  int updateCount_ = 0;
  QCollator collator_;
};
