/*
 * Both runners start the program at the same path with its input set in the options, and read what
 * it wrote only after Wait has returned.
 */
#include "ProgramRun.h"

#include <cstdlib>

#include "ChildProcess.h"

std::string ProgramPath() {
  const char* Dir = std::getenv("VELMORAN_BIN_DIR");
  // A variable set to nothing counts as unset; otherwise the path would be "/velmoran-ide" at the
  // file system's root.
  return std::string(Dir != nullptr && *Dir != '\0' ? Dir : VELMORAN_BIN_DIR) + "/velmoran-ide" +
         VELMORAN_EXECUTABLE_SUFFIX;
}

TProgramResult RunProgram(const std::vector<std::string>& Arguments, const std::string& Input) {
  TChildOptions Options;
  Options.Input = Input;
  TChildProcess Program(ProgramPath(), Arguments, Options);
  TProgramResult Result;
  Result.Status = Program.Wait();
  Result.Out = Program.Out();
  Result.Err = Program.Err();
  return Result;
}

TProgramResult RunUntilKilled(const std::vector<std::string>& Arguments, const std::string& Input,
                              const std::string& Marker) {
  TChildOptions Options;
  Options.Input = Input;
  Options.KeepInputOpen = true;
  // Result.Err therefore stays empty, and callers print Out on a failure.
  Options.ErrorIntoOutput = true;
  TChildProcess Program(ProgramPath(), Arguments, Options);
  Program.ServeUntil(
      [&Marker](const std::string& Out) { return Out.find(Marker) != std::string::npos; });
  // Must precede Wait: with its input still open, the program would sit waiting for more.
  Program.Kill();
  TProgramResult Result;
  Result.Status = Program.Wait();
  Result.Out = Program.Out();
  return Result;
}
