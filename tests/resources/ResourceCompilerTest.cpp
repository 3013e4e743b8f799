// The resource compiler run as the build runs it, on scripts written here; its
// output read back through the loader's own parser.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "Winapi.Windows.Internal.h"
#include "Winapi.Windows.h"
#include "WinapiTestSupport.h"

using namespace winapi_test;

namespace {

// ExitCode stays -1 when the tool could not be started or did not exit normally, a value no test
// expects.
struct TRun {
  int ExitCode = -1;
  std::string Output;
};

// Runs the tool through the shell and collects what it prints. Only the tool's path is quoted
// here; callers must quote the paths in Arguments. The 2>&1 is needed because popen reads standard
// output alone, and the error messages are to be found in Output wherever the tool prints them.
TRun RunCompiler(const std::string& Arguments) {
  TRun Run;
  std::string Command = std::string("'") + VELMORAN_RC_TOOL + "' " + Arguments + " 2>&1";
  FILE* Pipe = popen(Command.c_str(), "r");
  if (!Pipe) return Run;
  char Buffer[512];
  size_t Got;
  while ((Got = fread(Buffer, 1, sizeof(Buffer), Pipe)) > 0) Run.Output.append(Buffer, Got);
  int Status = pclose(Pipe);
  // pclose returns a wait status, not the exit code, so the code has to be extracted; a run ended
  // by a signal has none and counts as -1.
  Run.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  return Run;
}

// Each test works in its own temporary directory. Scratch must stay declared before Script and
// Output, since members are initialised in order of declaration and both paths are made from it.
class ResourceCompiler : public ::testing::Test {
 protected:
  TTempDir Scratch;
  std::string Script = Scratch.File("test.rc");
  std::string Output = Scratch.File("test.res");

  // Compiles Text; the table is empty when the compiler failed.
  TResourceTable Compile(const std::string& Text, const std::string& Extra = "") {
    WriteHostFile(Script, Text);
    TRun Run = RunCompiler(Extra + " -o '" + Output + "' '" + Script + "'");
    // EXPECT rather than ASSERT: a fatal googletest assertion returns without a value and so
    // cannot be used in a function that returns a table.
    EXPECT_EQ(Run.ExitCode, 0) << Run.Output;
    TResourceTable Table;
    std::vector<uint8_t> Block = ReadHostBytes(Output);
    EXPECT_TRUE(ParseResourceSection(Block.data(), Block.size(), Table));
    return Table;
  }
  static std::string Text(const TResourceTable& Table, const char* Type, const char* Name) {
    const TResourceEntry* Entry = Table.Find(Type, Name);
    return Entry ? std::string(Entry->Data.begin(), Entry->Data.end()) : "<none>";
  }
};

}  // namespace

TEST_F(ResourceCompiler, StringsJoinDefinesStandInAndTextBodiesEndEachLine) {
  // The length is given because a plain literal would end at the NUL and write one byte instead of
  // three.
  WriteHostFile(Scratch.File("raw.bin"), std::string("a\0b", 3));
  TResourceTable Table = Compile(
      "// comment\n"
      "# also a comment\n"
      "STRINGTABLE { 0x10, \"Package \" \"Velmoran\"  17 NAME_TEXT /* note */ }\n"
      "info PACKAGEINFO BEGIN \"[Package]\" \"Name=\"\"Q\"\"\" END\n"
      "raw RCDATA \"raw.bin\"\n",
      "-D NAME_TEXT=from-the-build -D UNUSED");
  // Number 0x10 is stored under the decimal name "16", and the two adjacent strings become one.
  // The comma after the number is optional: 17 has none.
  EXPECT_EQ(Text(Table, "STRING", "16"), "Package Velmoran");
  EXPECT_EQ(Text(Table, "STRING", "17"), "from-the-build");
  // Each string of the body becomes a line ending in CR LF, the last one included, and a doubled
  // quote stands for a single one.
  EXPECT_EQ(Text(Table, "PACKAGEINFO", "INFO"), "[Package]\r\nName=\"Q\"\r\n");
  // A body taken from a file is copied byte for byte: no line ends are added and the NUL survives.
  EXPECT_EQ(Text(Table, "RCDATA", "RAW"), std::string("a\0b", 3));
  // Stored upper-cased, as the loader's lookup expects.
  ASSERT_EQ(Table.Entries.size(), 4u);
  // Entries keep the script's order: the two strings come first, so "info" is at index 2.
  EXPECT_EQ(Table.Entries[2].Name, "INFO");
}

TEST_F(ResourceCompiler, AVersionScriptGivesATreeThatVerQueryValueWalks) {
  TResourceTable Table = Compile(
      "1 VERSIONINFO\n"
      "FILEVERSION 3, 2, 1, 0\n"
      "PRODUCTVERSION MAJOR, 4, 5, 6\n"
      "BEGIN\n"
      "  BLOCK \"StringFileInfo\" BEGIN BLOCK \"040904E4\" BEGIN\n"
      "    VALUE \"ProductVersion\", \"V\" FULL\n"
      "    VALUE \"Odd\", \"abc\"\n"  // 3 characters: the next value must still align
      "    VALUE \"Next\", \"x\"\n"
      "  END END\n"
      "  BLOCK \"VarFileInfo\" BEGIN VALUE \"Translation\", 0x0409, 1252 END\n"
      "END\n",
      "-D MAJOR=7 -D FULL=7.4.5.6");
  const TResourceEntry* Version = Table.Find(RT_VERSION, "1");
  ASSERT_NE(Version, nullptr);
  // The pointers returned by VerQueryValue below point into this copy.
  std::vector<uint8_t> Block = Version->Data;

  void* Buffer = nullptr;
  UINT Len = 0;
  ASSERT_TRUE(VerQueryValue(Block.data(), "\\", &Buffer, &Len));
  VS_FIXEDFILEINFO Info;
  // Copied out, so that reading the fields does not depend on how the data is aligned within a
  // byte vector.
  std::memcpy(&Info, Buffer, sizeof(Info));
  // Two 16-bit parts per field: MAJOR, defined as 7, and 4 give 0x00070004.
  EXPECT_EQ(Info.dwProductVersionMS, 0x00070004u);
  EXPECT_EQ(Info.dwProductVersionLS, 0x00050006u);
  EXPECT_EQ(Info.dwFileVersionMS, 0x00030002u);

  const struct {
    const char* Path;
    const char* Value;
  } Values[] = {{"\\StringFileInfo\\040904E4\\ProductVersion", "V7.4.5.6"},
                {"\\StringFileInfo\\040904E4\\Odd", "abc"},
                {"\\StringFileInfo\\040904E4\\Next", "x"}};
  for (const auto& V : Values) {
    SCOPED_TRACE(V.Path);
    ASSERT_TRUE(VerQueryValue(Block.data(), V.Path, &Buffer, &Len));
    // Len counts characters with the terminating null, so "abc" gives 4.
    ASSERT_EQ(Len, std::strlen(V.Value) + 1);
    // Compares the low byte of each UTF-16 unit and stops before the terminator.
    for (size_t I = 0; I < Len - 1; ++I)
      EXPECT_EQ(static_cast<const char*>(Buffer)[2 * I], V.Value[I]);
  }
}

TEST_F(ResourceCompiler, AFaultNamesTheFileAndLineAndLeavesTheOldOutputAlone) {
  WriteHostFile(Scratch.File("bad.icon"), "image 16\n  rect 0 0 100 100 #GG000000\nend\n");
  const struct {
    const char* Script;
    const char* Message;
  } Cases[] = {
      {"STRINGTABLE BEGIN\n 1 \"one\"\n 1 \"again\"\nEND\n",
       ":3: resource STRING 1 is defined twice"},
      {"STRINGTABLE BEGIN\n 70000 \"x\"\nEND\n", ":2: number 70000 is too large"},
      {"\nX RCDATA \"missing.bin\"\n", ":2: file \"missing.bin\" not found"},
      {"X RCDATA BEGIN \"open\n", ":1: string is not closed"},
      {"X RCDATA BEGIN \"a\"\n", ":2: expected a string or END, found the end of the script"},
      {"1 VERSIONINFO\nFILEVERSION 1, 2, 3\nBEGIN END\n", ":3: expected ','"},
      {"1 VERSIONINFO\nCOLOUR 1\nBEGIN END\n", ":2: unknown version statement 'COLOUR'"},
      {"/* never closed\n", ":1: comment is not closed"},
      {"I ICON \"bad.icon\"\n", "bad.icon:2: bad colour '#GG000000'"},
      {"X RCDATA \"bad \\q escape\"\n", ":1: unknown escape '\\q'"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Script);
    // Written afresh for every case, so a run that empties, deletes or partly overwrites the
    // output is noticed.
    WriteHostFile(Output, "previous");
    WriteHostFile(Script, Case.Script);
    TRun Run = RunCompiler("-o '" + Output + "' '" + Script + "'");
    // Exit code 1 stands for a fault in the input, 2 for a wrong command line, as checked after
    // the loop.
    EXPECT_EQ(Run.ExitCode, 1);
    // Searched for rather than compared whole, since the file name precedes the ":line:" part.
    EXPECT_NE(Run.Output.find(Case.Message), std::string::npos) << Run.Output;
    EXPECT_EQ(ReadHostBytes(Output),
              (std::vector<uint8_t>{'p', 'r', 'e', 'v', 'i', 'o', 'u', 's'}));
  }
  // -o without its file name.
  EXPECT_EQ(RunCompiler("-o").ExitCode, 2);  // usage
}

// Shapes are placed relative to the image, so one drawing serves both sizes: "rect 0 0 50 100"
// fills the left half. In the 8-pixel image that is columns 0 to 3, so pixel 0 is red and pixel 7,
// the top right corner, stays clear.
TEST_F(ResourceCompiler, ImageSourcesRenderEverySizeAndTheDepfileListsEveryInput) {
  WriteHostFile(Scratch.File("art.icon"),
                "image 8 4   # a comment after the sizes\n"
                "  rect 0 0 50 100 #FF0000\n"
                "  circle 75 50 10 #800000FF\n"
                "end\n");
  const std::string Depfile = Scratch.File("test.d");
  TResourceTable Table = Compile("ART ICON \"art.icon\"\n", "-d '" + Depfile + "'");
  const TResourceEntry* Icon = Table.Find(RT_GROUP_ICON, "ART");
  ASSERT_NE(Icon, nullptr);
  std::vector<TPixelImage> Images;
  ASSERT_TRUE(DecodeImageSet(Icon->Data, Images));
  ASSERT_EQ(Images.size(), 2u);
  EXPECT_EQ(Images[0].Width, 8);
  EXPECT_EQ(Images[1].Width, 4);
  EXPECT_EQ(Images[0].Pixels[0], 0xFFFF0000u);  // "#RRGGBB" is opaque
  EXPECT_EQ(Images[0].Pixels[7], 0u);           // outside every shape

  std::string Deps;
  for (uint8_t C : ReadHostBytes(Depfile)) Deps += static_cast<char>(C);
  // rfind with position 0 tests for a prefix: the rule must start with the output path and a
  // colon.
  EXPECT_EQ(Deps.rfind(Output + ":", 0), 0u) << Deps;
  EXPECT_NE(Deps.find("test.rc"), std::string::npos) << Deps;
  // The image source is named only inside the script, so the compiler itself has to add it to the
  // list.
  EXPECT_NE(Deps.find("art.icon"), std::string::npos) << Deps;
}
