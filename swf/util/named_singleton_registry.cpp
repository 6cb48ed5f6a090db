/*
 * Keeps the deliverable's singletons in an insertion-ordered vector under a recursive mutex.
 * Register and Find take the lock and hand off to the Locked variants, which GetOrCreate calls
 * while it already holds the lock.
 */
#include "swf/util/named_singleton_registry.h"

CSingleton::~CSingleton() = default;

NamedSingletonRegistry::~NamedSingletonRegistry() {
  // Last registered first; an instance being deleted may still find the ones registered before it.
  std::lock_guard lock(mutex_);
  while (!entries_.empty()) {
    // The entry is copied and popped before the delete, so the vector no longer holds it while the
    // instance's destructor runs.
    Entry entry = entries_.back();
    entries_.pop_back();
    if (entry.owned && entry.instance) delete entry.instance;
  }
}

NamedSingletonRegistry& NamedSingletonRegistry::Instance() {
  // A function-local static: created on first call, with initialisation that is thread-safe under
  // C++11.
  static NamedSingletonRegistry registry;
  return registry;
}

void NamedSingletonRegistry::Register(CSingleton* instance, const char* name, int owned) {
  std::lock_guard lock(mutex_);
  RegisterLocked(instance, name, owned);
}

CSingleton* NamedSingletonRegistry::Find(const char* name) const {
  std::lock_guard lock(mutex_);
  return FindLocked(name);
}

std::size_t NamedSingletonRegistry::Count() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

CSingleton* NamedSingletonRegistry::FindLocked(const char* name) const {
  // Linear scan in registration order, so a duplicate name resolves to its earliest entry.
  for (const Entry& entry : entries_)
    if (entry.name == name) return entry.instance;
  return nullptr;
}

void NamedSingletonRegistry::RegisterLocked(CSingleton* instance, const char* name, int owned) {
  // No duplicate check: the same name or instance may be appended again.
  entries_.push_back(Entry{instance, CString(name), owned});
}
