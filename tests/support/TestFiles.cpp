/*
 * Moves whole files in binary mode, so line ends stay as they are on every system; the byte
 * versions go through the string ones.
 */
#include "TestFiles.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "System.SysUtils.HostPaths.h"

// A file that does not open yields no characters, hence the empty result.
std::string ReadHostFile(const std::string& APath) {
  std::ifstream In(PathFromUtf8(APath), std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

void WriteHostFile(const std::string& APath, const std::string& AData) {
  const std::filesystem::path Path = PathFromUtf8(APath);
  const std::filesystem::path Parent = Path.parent_path();
  // A bare file name has no parent to make.
  if (!Parent.empty()) std::filesystem::create_directories(Parent);
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(AData.data(), static_cast<std::streamsize>(AData.size()));
}

std::vector<uint8_t> ReadHostBytes(const std::string& APath) {
  const std::string Data = ReadHostFile(APath);
  return {Data.begin(), Data.end()};
}

void WriteHostBytes(const std::string& APath, const std::vector<uint8_t>& AData) {
  WriteHostFile(APath, std::string(AData.begin(), AData.end()));
}

// Empty lines inside the text are kept: "a\n\nb" gives {"a", "", "b"}. Empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& AText) {
  std::vector<std::string> Lines;
  size_t Start = 0;
  while (Start < AText.size()) {
    size_t End = AText.find('\n', Start);
    if (End == std::string::npos) End = AText.size();
    size_t Length = End - Start;
    // Takes off one CR at most; the length check keeps an empty line from looking at the character
    // before it.
    if (Length > 0 && AText[Start + Length - 1] == '\r') --Length;
    Lines.push_back(AText.substr(Start, Length));
    Start = End + 1;
  }
  return Lines;
}
