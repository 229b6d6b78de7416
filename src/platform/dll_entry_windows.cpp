// The DLL's entry function. The device build registered the module with its
// class library on process attach and unregistered it on detach; the
// analysis uses nothing of that library, so here loading and unloading have
// nothing to do.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
