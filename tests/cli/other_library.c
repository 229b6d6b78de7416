/* Built on Windows only: a DLL named TextFileCheck.dll that lacks the
 * TextFileCheck function, as a wrong library beside the host program would.
 * The cli test checks that the host refuses it. */
__declspec(dllexport) int OtherFunction(void);

int OtherFunction(void) { return 0; }
