/*
 * Registers a factory named "AudioSplitter" that returns a new splitter, or null when construction
 * reports failure.
 */
#include "sound/graph/sound_filters.h"

#include "platform/dshow/filter_graph.h"
#include "sound/graph/audio_splitter.h"

void RegisterSoundFilters() {
  RegisterFilterFactory("AudioSplitter", []() -> CBaseFilter* {
    HRESULT hr = S_OK;
    auto* splitter = new CAudioSplitter(CLSID_AudioSplitter, &hr);
    if (FAILED(hr)) {
      // Taking and dropping a reference disposes of the failed splitter.
      splitter->AddRef();
      splitter->Release();
      return nullptr;
    }
    return splitter;
  });
}
