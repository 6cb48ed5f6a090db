#pragma once
// The named-singleton registry: shared objects found by a class name ("CFTLibrary",
// "CSystemFontList", "CFontList", "CGlobalTempBuffer"). Each deliverable has its own registry
// (libravlin.so links its own copy with hidden symbols), so objects registered in one are not seen
// by the other.
//
// Thread-safe: one recursive lock guards the entries, and GetOrCreate holds it across look-up,
// creation and registration, so concurrent first use makes one instance. (A constructor may itself
// ask for another singleton.)
//
// The get-instance pattern of the registered classes:
//
//   CFTLibrary* CFTLibrary::GetInstance() {
//     return NamedSingletonRegistry::Instance().GetOrCreate<CFTLibrary>("CFTLibrary");
//   }
#include <cstddef>
#include <mutex>
#include <vector>

#include "platform/mfc/cstring.h"

// Base of the registered objects: the registry deletes owned instances through this destructor.
class CSingleton {
 public:
  virtual ~CSingleton();
};

class NamedSingletonRegistry {
 public:
  NamedSingletonRegistry() = default;
  // Deletes the owned instances, last registered first; instances registered as not owned stay.
  ~NamedSingletonRegistry();
  NamedSingletonRegistry(const NamedSingletonRegistry&) = delete;
  NamedSingletonRegistry& operator=(const NamedSingletonRegistry&) = delete;

  // The deliverable's registry, destroyed at process exit (or when libravlin.so is unloaded).
  static NamedSingletonRegistry& Instance();

  // Appends an entry; a name registered twice makes two entries (Find answers the first).
  // owned non-zero: the registry deletes the instance when it is destroyed.
  void Register(CSingleton* instance, const char* name, int owned);
  // The instance of the first entry with exactly this name (case-sensitive); null when none.
  CSingleton* Find(const char* name) const;
  // The instance under name, created with new T() and registered as owned on first use.
  template <typename T>
  T* GetOrCreate(const char* name) {
    std::lock_guard lock(mutex_);
    if (CSingleton* found = FindLocked(name)) return static_cast<T*>(found);
    T* created = new T();
    RegisterLocked(created, name, 1);
    return created;
  }
  // The number of entries (for tests and diagnostics).
  std::size_t Count() const;

 private:
  struct Entry {
    CSingleton* instance;
    CString name;
    int owned;
  };
  CSingleton* FindLocked(const char* name) const;
  void RegisterLocked(CSingleton* instance, const char* name, int owned);

  mutable std::recursive_mutex mutex_;
  std::vector<Entry> entries_;
};
