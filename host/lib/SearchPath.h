#pragma once
// Where the IDE finds a package by its bare name: BinDir, then each PATH
// directory in order, the first that holds a file of that name (any letter
// case) winning. The folders' indexes of the file layer answer for the whole
// list first, so a folder that lacks the name costs no look-up on disk; the
// list itself is expanded once per value of BinDir and PATH, and which of its
// folders are there is asked once per command (files may change between two
// commands, never within one): a folder that is missing, or named twice,
// costs nothing more.
//   Find("C:\\IDE\\bin", "C:\\Lib;C:\\Other", "dclX.bpl", &Id) => "C:\\Other\\dclX.bpl"
#include <vector>

#include "System.SysUtils.Files.h"

class TSearchPath {
 public:
  // The file as it is named in the first folder that holds it (the folder as
  // given on PATH, expanded); "" when none does. Identity receives its own.
  String Find(const String& BinDir, const String& Path, const String& BareName,
              TFileIdentity* Identity);
  // A new command begins: the folders are asked for again.
  void CommandStarted() { FAsked = false; }

 private:
  void Expand(const String& BinDir, const String& Path);
  void AskFolders();

  String FBinDir, FPath;
  bool FExpanded = false;
  std::vector<String> FDirs;     // as given, trimmed
  std::vector<String> FFolders;  // each expanded, with its trailing separator
  std::vector<String> FBare;     // each expanded, without
  bool FAsked = false;
  std::vector<size_t> FLive;  // the folders there and not named before, in order
};
