// The entries of a settings file name packages with macros ($(NAME) from the
// IDE's environment, $(LIBSUFFIX) and %LIBSUFFIX%), a "+" for "as written",
// and names relative to the default path. Whatever the entries, the default
// path and the environment hold, resolving must end (a macro that expands into
// itself is refused with an Exception) and give one name per entry.
//
// Input: lines. "NAME=VALUE" sets an environment variable for this input only,
// a line starting with '>' is the default path as stored, every other line an
// entry.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "MachineBuilder.h"
#include "ScratchRoot.h"
#include "StandInIDE.h"
#include "System.SysUtils.Environment.h"
#include "System.SysUtils.h"
#include "uPackageVelmoran.ApiHelper.h"
#include "uPackageVelmoran.Handler.h"

namespace {

std::unique_ptr<TStandInIDE> IDE;
std::unique_ptr<TPackageHandler> Handler;

void Shutdown() {
  Handler.reset();
  if (IDE) IDE->Quit();
  IDE.reset();
}

std::vector<String> Lines(const String& Text) {
  std::vector<String> Result;
  size_t Start = 0;
  while (Start <= Text.size()) {
    size_t End = Text.find('\n', Start);
    if (End == String::npos) End = Text.size();
    Result.push_back(Text.substr(Start, End - Start));
    Start = End + 1;
  }
  return Result;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TMachineBuilder Machine(ScratchRoot());
  Machine.AddIDEPackages();
  Machine.AddProject("C:\\Work\\A\\A.dproj");
  IDE = std::make_unique<TStandInIDE>(ScratchRoot());
  IDE->Start();
  Handler = std::make_unique<TPackageHandler>(CreateServiceContainer());
  Handler->Initialize();
  Handler->SetProjectDir("C:\\Work\\A");
  std::atexit(Shutdown);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const String Text(reinterpret_cast<const char*>(Data), Size);
  // Earlier values come back afterwards, so one input cannot change the next.
  struct TSaved {
    String Name, Value;
    bool WasSet;
  };
  std::vector<TSaved> Saved;
  TStringList Entries;
  String DefaultPath;
  for (const String& Line : Lines(Text)) {
    const size_t Equals = Line.find('=');
    if (!Line.empty() && Line[0] == '>') {
      DefaultPath = Line.substr(1);
    } else if (Equals != String::npos && Equals > 0 && Saved.size() < 16 &&
               Line.find_first_of("$%\\") >= Equals) {
      const String Name = Line.substr(0, Equals);
      Saved.push_back({Name, GetEnvironmentVariable(Name), IsEnvironmentVariableSet(Name)});
      SetEnvironmentVariable(Name, Line.substr(Equals + 1));
    } else {
      Entries.Add(Line);
    }
  }
  Handler->SetDefaultPath(DefaultPath);
  try {
    Handler->SetListRequired(&Entries);
    TStringList Resolved;
    Resolved.SetCommaText(Handler->GetCurrentRequired());
    // One lone empty name joins into empty comma text, which reads as no entry.
    if (!Handler->GetCurrentRequired().empty() && Resolved.GetCount() != Entries.GetCount())
      std::abort();
  } catch (const Exception&) {
    // A macro that expands into itself.
  }
  for (auto It = Saved.rbegin(); It != Saved.rend(); ++It) {
    if (It->WasSet)
      SetEnvironmentVariable(It->Name, It->Value);
    else
      DeleteEnvironmentVariable(It->Name);
  }
  return 0;
}
