#include "swf/util/named_singleton_registry.h"

CSingleton::~CSingleton() = default;

NamedSingletonRegistry::~NamedSingletonRegistry() {
  std::vector<Entry> entries;
  {
    std::lock_guard lock(mutex_);
    entries.swap(entries_);
  }
  for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    if (it->owned && it->instance) delete it->instance;
}

NamedSingletonRegistry& NamedSingletonRegistry::Instance() {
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
  for (const Entry& entry : entries_)
    if (entry.name == name) return entry.instance;
  return nullptr;
}

void NamedSingletonRegistry::RegisterLocked(CSingleton* instance, const char* name, int owned) {
  entries_.push_back(Entry{instance, CString(name), owned});
}
