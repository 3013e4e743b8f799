# What the Windows build leaves out of its tests, and why: the one place.
# Everything else builds for Windows and runs under Wine.
#
# VELMORAN_WINDOWS_SKIP_SOURCES_<AREA>: test files that cannot apply there.
# VELMORAN_WINDOWS_SKIP_TESTS_<AREA>: GoogleTest names (patterns) left out of a
# file that otherwise runs.

set(VELMORAN_WINDOWS_SKIP_SOURCES_e2e
  # A person at a pseudo-terminal: readline's editing, Tab completion and
  # Ctrl-C at the prompt. The Windows prompt is the console's own.
  PromptTest.cpp
  # Runs scripts/setup.sh, a bash script for Debian.
  SetupScriptTest.cpp
  # Sends POSIX signals through sh; the Windows build's console control
  # events are not sent by a script.
  SignalTest.cpp)

set(VELMORAN_WINDOWS_SKIP_SOURCES_rtl
  # Compares the case table with ICU's mapping, which only the Linux build
  # uses; on Windows UpperCase is CharUpperBuffW itself, pinned to the same
  # table by Windows/CaseTableTest.cpp.
  CaseMappingTest.cpp)

set(VELMORAN_WINDOWS_SKIP_SOURCES_e2e ${VELMORAN_WINDOWS_SKIP_SOURCES_e2e}
  # Runs the user guide's shell commands through bash.
  UserGuideTest.cpp)
set(VELMORAN_WINDOWS_SKIP_TESTS_e2e
  # Pastes the printed hint into a POSIX shell (env, sh quoting).
  CommandLineTest.InitSaysWhatItMadeWithAHintThatWorksAsPrinted
  # Expect the host's reason in Linux's words ("Is a directory") and the file
  # named in the test's own spelling ('/'); Windows says "Access is denied"
  # and the program names it with '\'.
  DemoMachineTest.AFailedSaveIsSaidOnceWithItsReasonAndItsChangesWaitForTheNextStart
  # Sets a file-size limit through sh's ulimit, which Windows has not.
  DemoMachineTest.AFileSizeLimitIsAFailedSave
  DemoMachineTest.AReadOnlyRegistryFileIsLeftAsItWasAndTheSessionEndsUnsaved)

set(VELMORAN_WINDOWS_SKIP_TESTS_rtl
  # Host paths in their Linux spelling: '/' between names, and Z: as "/".
  FilesTest.MapsDrivesAndKeepsDotDotInsideTheDrive
  # Symbolic links: the mingw runtime under Wine cannot make them
  # (create_symlink: "Function not implemented").
  FilesTest.FileExistsFollowsLinksAndIgnoresDirectories
  FilesTest.FileIdentityIsTheFileWhateverNameReachesIt
  FilesTest.AtomicWriteGoesThroughALink
  # POSIX permission bits kept across the replace; Windows files carry an ACL.
  FilesTest.AtomicWriteReplacesWholeAndKeepsTheFile
  # A character beyond the BMP: WideCharToMultiByte writes '?' for each of its
  # two UTF-16 units, the Linux build one '?' for the character.
  EncodingTest.EncodesAnsiWithQuestionMarksForWhatIsMissing)

set(VELMORAN_WINDOWS_SKIP_TESTS_host
  # Expect the system's reason in Linux's words ("Is a directory"), as the
  # DemoMachineTest ones above; Windows says "Access is denied".
  THostTest.AFailedSaveIsSaidOnceWithItsReasonAndWrittenLater
  THostTest.AQuitThatCannotWriteTheFileLeavesTheLogForTheNextStart
  # Symbolic links, as above.
  THostTest.AKnownValueNamingALinkDesignatesTheFileBehindIt
  TKnownPackagesTest.AValueNamingALinkFollowsTheLinkFromOneCommandToTheNext
  # Wine's XmlLite takes "&nbsp;" without a DTD, and an attribute given
  # twice; Windows' refuses both (WC_E_UNDECLAREDENTITY,
  # WC_E_UNIQUEATTRIBUTE), as libexpat does.
  XmlDocumentTest.AnUndefinedEntityOrADoubledAttributeIsRefused)

set(VELMORAN_WINDOWS_SKIP_SOURCES_resources
  # Runs velmoran-rc, a tool of the build machine, through a POSIX shell.
  ResourceCompilerTest.cpp)

set(VELMORAN_WINDOWS_SKIP_TESTS_winapi
  # Compares with /proc/self/exe, which only Linux has.
  WinapiModules.TheMainProgramIsNamedByItsExecutable
  # The stand-in refuses a buffer too small and a child block longer than its
  # parent; GetFileVersionInfoW truncates into the buffer, as documented, and
  # VerQueryValueW still answers from the damaged tree.
  WinapiVersion.ABufferTooSmallIsRefusedAndNotWrittenTo
  WinapiVersion.DamagedChildBlocksAnswerNoSuchValue)

set(VELMORAN_WINDOWS_SKIP_SOURCES_e2e ${VELMORAN_WINDOWS_SKIP_SOURCES_e2e}
  # The promise sessions kill a session in a fork() of the test process, so
  # that thousands of sequences fit the budget; the Windows build's kills are
  # the ones RandomSessionTest makes with a child process of its own.
  PromiseSessionTest.cpp
  promises/PromiseChecks.cpp
  promises/PromiseGenerator.cpp
  promises/PromiseModel.cpp
  promises/PromiseRunner.cpp
  promises/PromiseShrinker.cpp
  promises/PromiseSteps.cpp
  promises/PromiseWorld.cpp)
