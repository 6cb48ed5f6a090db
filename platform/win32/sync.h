#pragma once
// Events and threads under the Win32 calls the system makes. A HANDLE from CreateEvent or
// CreateThread is a waitable object; CloseHandle releases the caller's reference (a running thread
// goes on and frees itself when it ends).
#include "platform/win32/types.h"

constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr DWORD STILL_ACTIVE = 0x00000103;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

using LPTHREAD_START_ROUTINE = DWORD (*)(void* parameter);

// manualReset: stays signalled until ResetEvent; else one waiter is released and it resets.
// The name and attributes are ignored (no named events). Null only when out of memory.
HANDLE CreateEventA(void* attributes, BOOL manualReset, BOOL initialState, const char* name);
inline HANDLE CreateEvent(void* attributes, BOOL manualReset, BOOL initialState, const char* name) {
  return CreateEventA(attributes, manualReset, initialState, name);
}
BOOL SetEvent(HANDLE event);    // FALSE for a handle that is not an event
BOOL ResetEvent(HANDLE event);  // FALSE for a handle that is not an event
// Starts proc(parameter) on a new thread (held until ResumeThread with CREATE_SUSPENDED); the
// thread's handle is signalled when it ends. threadId may be null.
HANDLE CreateThread(void* attributes, std::size_t stackSize, LPTHREAD_START_ROUTINE proc, void* parameter,
                    DWORD flags, DWORD* threadId);
// Lets a suspended thread run; answers the previous suspend count (1 or 0), or 0xFFFFFFFF for a non-thread.
DWORD ResumeThread(HANDLE thread);
// STILL_ACTIVE while running, else proc's result.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
// WAIT_OBJECT_0 when signalled (an auto-reset event is reset by the wait), WAIT_TIMEOUT after
// milliseconds (INFINITE: no limit), WAIT_FAILED for a null handle.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
// waitAll FALSE: WAIT_OBJECT_0 + index of the first signalled one; TRUE: when all are signalled.
// All handles must come from one side of the libravlin.so boundary (else WAIT_FAILED); a single
// handle may be waited on and set from either side.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
BOOL CloseHandle(HANDLE handle);
DWORD GetCurrentThreadId();
