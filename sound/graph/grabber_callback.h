#pragma once
// The interface plumbing of a grabber callback that its graph's owner keeps alive: it answers for
// the callback interface (IID_ISampleGrabberCB) and IUnknown, and counts no references. Interface
// is ISampleGrabberCB (the system grabber) or IstGrabberCB (the library's own).
#include "platform/dshow/interfaces.h"

template <class Interface>
class CGrabberCallback : public Interface {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_ISampleGrabberCB || iid == IID_IUnknown) {
      *object = this;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  uint32_t AddRef() override { return 2; }
  uint32_t Release() override { return 1; }
};
