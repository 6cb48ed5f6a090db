#pragma once
// Reference counting of filters and allocators: the object deletes itself on its last Release.
#include <atomic>
#include <cstdint>

class CUnknown {
 public:
  CUnknown() = default;
  virtual ~CUnknown() = default;
  CUnknown(const CUnknown&) = delete;
  CUnknown& operator=(const CUnknown&) = delete;

  uint32_t AddRef() { return ++m_refs; }
  uint32_t Release() {
    uint32_t left = --m_refs;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<uint32_t> m_refs{0};
};

// Holds one reference.
template <class T>
class CComPtr {
 public:
  CComPtr() = default;
  CComPtr(T* p) : m_p(p) {  // NOLINT: implicit like the COM smart pointer
    if (m_p) m_p->AddRef();
  }
  CComPtr(const CComPtr& other) : CComPtr(other.m_p) {}
  CComPtr& operator=(const CComPtr& other) {
    CComPtr copy(other);
    std::swap(m_p, copy.m_p);
    return *this;
  }
  ~CComPtr() { Reset(); }
  void Reset() {
    if (m_p) {
      T* p = m_p;
      m_p = nullptr;
      p->Release();
    }
  }
  T* get() const { return m_p; }
  T* operator->() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }

 private:
  T* m_p = nullptr;
};
