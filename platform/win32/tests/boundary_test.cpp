// Handles and folders across a shared-library boundary: the library has its own copy of this layer.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/win32/module.h"
#include "platform/win32/sync.h"
#include "platform/win32/temp.h"

namespace {

struct Probe {
  // WIN32_PROBE_PATH names the probe library, which has its own copy of this layer; module is null
  // when loading fails, and each test asserts that first.
  Probe() : module(LoadLibraryA(WIN32_PROBE_PATH)) {}
  ~Probe() {
    if (module) FreeLibrary(module);
  }
  template <typename F>
  F Get(const char* name) {
    return reinterpret_cast<F>(GetProcAddress(module, name));
  }
  HMODULE module;
};

TEST(Win32Boundary, EventMadeHereIsSetThereAndTheOtherWayRound) {
  Probe probe;
  ASSERT_NE(probe.module, nullptr) << zentrix::win32::LastLoadError();
  auto setEvent = probe.Get<int (*)(HANDLE)>("ProbeSetEvent");
  auto createEvent = probe.Get<HANDLE (*)()>("ProbeCreateEvent");
  ASSERT_TRUE(setEvent && createEvent);

  HANDLE ours = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // The library's SetEvent locks the event's own domain, so it wakes this wait on the program's
    // condition.
    setEvent(ours);
  });
  EXPECT_EQ(WaitForSingleObject(ours, 60000), WAIT_OBJECT_0);  // woken by the library's copy
  setter.join();
  CloseHandle(ours);

  // An event made inside the library, then set and waited on from the program.
  HANDLE theirs = createEvent();
  std::thread ourSetter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    SetEvent(theirs);
  });
  EXPECT_EQ(WaitForSingleObject(theirs, 60000), WAIT_OBJECT_0);
  ourSetter.join();
  CloseHandle(theirs);
}

TEST(Win32Boundary, LibraryKeepsItsOwnTemporaryFolderAndModulePath) {
  Probe probe;
  ASSERT_NE(probe.module, nullptr) << zentrix::win32::LastLoadError();
  auto tempFolder = probe.Get<void (*)(char*, int)>("ProbeTempFolder");
  ASSERT_NE(tempFolder, nullptr);
  char buffer[4096];
  tempFolder(buffer, sizeof buffer);
  EXPECT_FALSE(std::string(buffer).empty());
  // Each copy of the layer has its own static TempFolder, so the two folders differ.
  EXPECT_NE(std::string(buffer), zentrix::win32::PrivateTempFolder());
  // An address inside the library maps back to the library's path, not the program's.
  EXPECT_EQ(zentrix::win32::ModulePathOf(reinterpret_cast<const void*>(tempFolder)), WIN32_PROBE_PATH);
  // Only the marked functions are visible.
  EXPECT_EQ(GetProcAddress(probe.module, "_ZN7zentrix5win3217PrivateTempFolderEv"), nullptr);
}

}  // namespace
