// Every script line goes through the tokenizer; a word it yields must survive
// being quoted and split again, so the program can echo commands faithfully.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Tokenizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const String Line(reinterpret_cast<const char*>(Data), Size);
  if (Line.find('\n') != String::npos) return 0;
  std::vector<String> Words;
  try {
    Words = TokenizeLine(Line);
  } catch (const Exception&) {
    return 0;
  }
  for (const String& Word : Words) {
    const auto Again = TokenizeLine(QuoteWord(Word));
    if (Again.size() != 1 || Again[0] != Word) std::abort();
  }
  return 0;
}
