/* The program's version as an ELF note that ReadFileVersion reads back from the file: owner
   "Tessaloom", type 1, and four 16-bit numbers Major, Minor, Release, Build, little-endian on
   every machine. The numbers come from the build (TESSALOOM_VERSION_MAJOR and the others).
   Link the object library tessaloom_version_note into an executable to give it the note. */

#define TESSALOOM_NOTE_TEXT(x) #x
#define TESSALOOM_NOTE_STR(x) TESSALOOM_NOTE_TEXT(x)
#define TESSALOOM_NOTE_U16(x)                                                                      \
    ".byte (" TESSALOOM_NOTE_STR(x) ") & 0xFF, (" TESSALOOM_NOTE_STR(x) ") >> 8\n"
#define TESSALOOM_NOTE_NUMBERS                                                                     \
    TESSALOOM_NOTE_U16(TESSALOOM_VERSION_MAJOR)                                                    \
    TESSALOOM_NOTE_U16(TESSALOOM_VERSION_MINOR)                                                    \
    TESSALOOM_NOTE_U16(TESSALOOM_VERSION_RELEASE)                                                  \
    TESSALOOM_NOTE_U16(TESSALOOM_VERSION_BUILD)

/* "a": loaded with the program, so the linker puts it into a note segment that survives
   stripping. */
__asm__(".pushsection .note.tessaloom.version, \"a\", %note\n"
        ".balign 4\n"
        ".long 10\n" /* name size: "Tessaloom" and its terminator */
        ".long 8\n"  /* content size */
        ".long 1\n"  /* type */
        ".asciz \"Tessaloom\"\n"
        ".balign 4\n" TESSALOOM_NOTE_NUMBERS ".balign 4\n"
        ".popsection\n");
