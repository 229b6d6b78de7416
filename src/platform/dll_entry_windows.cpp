// The DLL's entry function. The library keeps nothing from one call to the
// next and uses no class library, so loading and unloading, for the process
// and for each thread, have nothing to set up or tear down.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
