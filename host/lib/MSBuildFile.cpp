/*
 * Reads a file's bytes, tells whether they look like XML, and parses them, turning read and parse
 * failures into EIDECommandError with a line for the user.
 */
#include "MSBuildFile.h"

#include "StandInIDE.h"
#include "System.SysUtils.Files.h"
#include "System.SysUtils.Strings.h"

TBytes ReadIDEFile(const String& FileName) {
  TBytes Data;
  try {
    if (!TryReadAllBytes(FileName, Data))
      throw EIDECommandError("Cannot open " + FileName + ": the file does not exist.");
  } catch (const EIDECommandError&) {
    // Passes the missing-file message on unchanged, so the handler below cannot prefix it again.
    throw;
  } catch (const Exception& E) {
    throw EIDECommandError("Cannot open " + FileName + ": " + E.GetMessage());
  }
  return Data;
}

bool HoldsXml(const TBytes& Data) {
  size_t At = 0;
  size_t Step = 1;
  size_t Low = 0;  // the byte of a UTF-16 unit that holds an ASCII character
  if (Data.size() >= 3 && Data[0] == 0xEF && Data[1] == 0xBB && Data[2] == 0xBF) {
    At = 3;
  } else if (Data.size() >= 2 && Data[0] == 0xFF && Data[1] == 0xFE) {
    At = 2;
    Step = 2;
  } else if (Data.size() >= 2 && Data[0] == 0xFE && Data[1] == 0xFF) {
    At = 2;
    Step = 2;
    Low = 1;
  }
  for (; At + Step <= Data.size(); At += Step) {
    // A unit whose other byte is not zero is no ASCII character, so neither a blank nor '<'. For
    // FF FE 3C 00, At is 2, Data[3] is 0 and Data[2] is '<', which gives true.
    if (Step == 2 && Data[At + 1 - Low] != 0) return false;
    const uint8_t C = Data[At + Low];
    if (C == ' ' || C == '\t' || C == '\r' || C == '\n') continue;
    return C == '<';
  }
  return false;
}

TXmlElement ReadIDEXml(const TBytes& Data, const String& FileName) {
  try {
    return ParseXml(Data, FileName);
  } catch (const EXmlError& E) {
    throw EIDECommandError(FileName + "(" + IntToStr(E.Line()) + "," + IntToStr(E.Column()) +
                           "): this is not well-formed XML (" + E.Reason() + ")");
  }
}
