// The resource compiler: turns a resource script into a resource block that the
// build links into a module's ".rsrc" section.
//
//   velmoran-rc [-I DIR]... [-D NAME=VALUE]... [-d DEPFILE] [--windres] -o OUTPUT SCRIPT
//
// With --windres, OUTPUT is a script for windres and the data it names is
// written beside it (WindresScript.h), for the Windows build's PE modules.
//
// On any fault it prints "FILE:LINE: message", writes nothing and exits with 1,
// so a broken script can never leave a stale or half-written block behind.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "RcLexer.h"
#include "RcScript.h"
#include "ResourceBlock.h"
#include "WindresScript.h"

namespace {

int Usage() {
  std::cerr << "usage: velmoran-rc [-I DIR]... [-D NAME=VALUE]... [-d DEPFILE] [--windres] -o "
               "OUTPUT SCRIPT\n";
  return 2;
}

// Make's rules: a blank, '#' and '$' need escaping in a dependency file.
std::string DepfileEscape(const std::string& Path) {
  std::string Out;
  for (char C : Path) {
    if (C == ' ' || C == '#') Out += '\\';
    if (C == '$') Out += '$';
    Out += C;
  }
  return Out;
}

// Writes beside the target and renames over it, so a reader never sees half a file.
void WriteWhole(const std::string& Path, const std::string& Data) {
  std::string Temp = Path + ".tmp";
  {
    std::ofstream Out(Temp, std::ios::binary | std::ios::trunc);
    Out.write(Data.data(), static_cast<std::streamsize>(Data.size()));
    Out.close();
    if (!Out) throw rc::ScriptError("cannot write \"" + Temp + "\"");
  }
  std::error_code Error;
  std::filesystem::rename(Temp, Path, Error);
  if (Error) {
    std::filesystem::remove(Temp, Error);
    throw rc::ScriptError("cannot write \"" + Path + "\"");
  }
}

}  // namespace

// The command line read in one place, as its usage text lists it.
// NOLINTNEXTLINE(readability-function-cognitive-complexity)
int main(int argc, char** argv) {
  rc::CompileOptions Options;
  std::string Output, Depfile, Script;
  bool Windres = false;
  for (int I = 1; I < argc; ++I) {
    std::string Arg = argv[I];
    auto Value = [&](const std::string& Flag) -> std::string {
      if (Arg.size() > Flag.size()) return Arg.substr(Flag.size());
      if (I + 1 >= argc) return "";
      return argv[++I];
    };
    if (Arg.rfind("-I", 0) == 0) {
      Options.IncludeDirs.push_back(Value("-I"));
    } else if (Arg.rfind("-D", 0) == 0) {
      std::string Define = Value("-D");
      size_t Equals = Define.find('=');
      if (Define.empty() || Equals == 0) return Usage();
      if (Equals == std::string::npos) {
        Options.Defines[Define] = "1";
      } else {
        Options.Defines[Define.substr(0, Equals)] = Define.substr(Equals + 1);
      }
    } else if (Arg == "--windres") {
      Windres = true;
    } else if (Arg == "-o" && I + 1 < argc) {
      Output = argv[++I];
    } else if (Arg == "-d" && I + 1 < argc) {
      Depfile = argv[++I];
    } else if (!Arg.empty() && Arg[0] != '-' && Script.empty()) {
      Script = Arg;
    } else {
      return Usage();
    }
  }
  if (Output.empty() || Script.empty()) return Usage();
  try {
    rc::CompiledScript Compiled = rc::CompileScript(Script, Options);
    if (!Depfile.empty()) {
      std::string Deps = DepfileEscape(Output) + ":";
      for (const std::string& Input : Compiled.Inputs) Deps += " \\\n  " + DepfileEscape(Input);
      WriteWhole(Depfile, Deps + "\n");
    }
    if (Windres) {
      const std::filesystem::path Target(Output);
      rc::WindresOutput Script =
          rc::MakeWindresScript(Compiled.Resources, Target.filename().string());
      for (const rc::WindresFile& File : Script.Files)
        WriteWhole((Target.parent_path() / File.Name).string(),
                   std::string(File.Data.begin(), File.Data.end()));
      WriteWhole(Output, Script.Script);
    } else {
      std::vector<uint8_t> Block = rc::EncodeResourceBlock(Compiled.Resources);
      WriteWhole(Output, std::string(Block.begin(), Block.end()));
    }
  } catch (const std::exception& E) {
    std::cerr << "velmoran-rc: " << E.what() << "\n";
    return 1;
  }
  return 0;
}
