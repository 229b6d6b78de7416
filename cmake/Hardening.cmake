# Hardened optimised builds on ELF platforms, as Debian builds its packages:
# checked string and memory functions (_FORTIFY_SOURCE=2, which needs the
# optimiser) and a read-only relocation table resolved at start
# (-z relro -z now). Not in sanitizer builds, whose runtimes replace those
# functions themselves, and not on Windows.
option(TEXTFILECHECK_HARDEN "Build with _FORTIFY_SOURCE=2 and -z relro -z now (ELF platforms)" ON)
if(TEXTFILECHECK_HARDEN AND NOT WIN32 AND NOT APPLE AND NOT TEXTFILECHECK_SANITIZE)
    add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    add_link_options(LINKER:-z,relro,-z,now)
endif()
