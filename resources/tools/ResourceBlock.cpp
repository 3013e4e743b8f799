/*
 * Lays out a header, one fixed-size entry for each resource, then the type, name and data bytes
 * that the entries locate by offset and size. Offsets count from the start of the block, and
 * numbers are stored low byte first.
 */
#include "ResourceBlock.h"

#include <cstring>
#include <stdexcept>

#include "Winapi.ResourceFormat.h"

namespace rc {

namespace {

void SetDword(std::vector<uint8_t>& Out, size_t At, uint64_t V) {
  if (V > 0xFFFFFFFFu) throw std::length_error("resources exceed 4 GiB");
  for (int I = 0; I < 4; ++I) Out[At + I] = static_cast<uint8_t>(V >> (8 * I));
}

}  // namespace

std::vector<uint8_t> EncodeResourceBlock(const std::vector<Resource>& Resources) {
  namespace Fmt = VelmoranResourceFormat;
  std::vector<uint8_t> Out(Fmt::BlockHeaderSize + Fmt::EntrySize * Resources.size(), 0);
  std::memcpy(Out.data(), Fmt::BlockMagic, sizeof(Fmt::BlockMagic));
  SetDword(Out, 12, Resources.size());
  auto Append = [&](const uint8_t* Data, size_t Size, size_t Field) {
    // The offset is the size before the bytes are added, so it must be written ahead of the
    // insert.
    SetDword(Out, Field, Out.size());
    SetDword(Out, Field + 4, Size);
    Out.insert(Out.end(), Data, Data + Size);
  };
  for (size_t I = 0; I < Resources.size(); ++I) {
    const Resource& R = Resources[I];
    size_t Entry = Fmt::BlockHeaderSize + I * Fmt::EntrySize;
    Append(reinterpret_cast<const uint8_t*>(R.Type.data()), R.Type.size(), Entry);
    Append(reinterpret_cast<const uint8_t*>(R.Name.data()), R.Name.size(), Entry + 8);
    Append(R.Data.data(), R.Data.size(), Entry + 16);
  }
  // Set before padding, so the stored size leaves out the alignment zeros.
  SetDword(Out, 8, Out.size());
  while (Out.size() % Fmt::BlockAlignment != 0) Out.push_back(0);
  return Out;
}

}  // namespace rc
