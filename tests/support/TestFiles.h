#pragma once
// Files of the host machine as tests write and check them: whole files as
// bytes, and text as lines for the matchers, so that a failing check shows the
// lines expected and the lines found.
#include <cstdint>
#include <string>
#include <vector>

// The bytes of the file at APath; empty when there is none.
std::string ReadHostFile(const std::string& APath);
// Writes AData as the whole file at APath, making its directories first.
void WriteHostFile(const std::string& APath, const std::string& AData);
// The same for the byte vectors that modules and resources are read as.
std::vector<uint8_t> ReadHostBytes(const std::string& APath);
void WriteHostBytes(const std::string& APath, const std::vector<uint8_t>& AData);

// "a\r\nb\n" => {"a", "b"}: lines without their ends; a last line needs none.
std::vector<std::string> SplitLines(const std::string& AText);
