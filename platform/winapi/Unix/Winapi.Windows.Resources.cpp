// Resources read from module files: the ELF section ".rsrc" found through the
// section headers, then its resource blocks (Winapi.ResourceFormat.h). Every
// offset and size read from a file is checked against what was actually read,
// so a truncated or hostile file gives "no resources", never a crash.
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

#include "System.SysUtils.Files.h"
#include "System.SysUtils.Strings.h"
#include "Winapi.ResourceFormat.h"
#include "Winapi.Windows.Internal.h"
#include "Winapi.Windows.h"

namespace {

namespace Fmt = VelmoranResourceFormat;

// Reads little- or big-endian numbers at checked offsets of an open file.
class TElfReader {
 public:
  // The stream is held by reference and must outlive the reader. BigEndian has to be set before
  // Number is used.
  TElfReader(std::ifstream& AStream, uint64_t AFileSize) : FStream(AStream), FFileSize(AFileSize) {}
  bool BigEndian = false;

  // Comparing Size with what is left after Offset, instead of adding the two, keeps a huge value
  // from wrapping past the check.
  bool Read(uint64_t Offset, void* Buffer, uint64_t Size) {
    if (Offset > FFileSize || Size > FFileSize - Offset) return false;
    // A short read leaves the stream in a failed state, which would make the next seek fail too.
    FStream.clear();
    FStream.seekg(static_cast<std::streamoff>(Offset));
    FStream.read(static_cast<char*>(Buffer), static_cast<std::streamsize>(Size));
    return FStream.gcount() == static_cast<std::streamsize>(Size);
  }
  // Builds the value from its most significant byte down, so the host's own byte order plays no
  // part. Bytes can be at most 8. For the little-endian bytes 34 12, Index runs 1, 0 and Value
  // becomes 0x12, then 0x1234.
  bool Number(uint64_t Offset, unsigned Bytes, uint64_t& Value) {
    uint8_t Raw[8];
    if (!Read(Offset, Raw, Bytes)) return false;
    Value = 0;
    for (unsigned I = 0; I < Bytes; ++I) {
      unsigned Index = BigEndian ? I : Bytes - 1 - I;
      Value = (Value << 8) | Raw[Index];
    }
    return true;
  }
  uint64_t FileSize() const { return FFileSize; }

 private:
  std::ifstream& FStream;
  uint64_t FFileSize;
};

struct TSectionHeader {
  uint64_t Name = 0, Type = 0, Offset = 0, Size = 0, Link = 0;
};

constexpr uint64_t SHT_NOBITS_ = 8;
constexpr uint64_t SHN_XINDEX_ = 0xFFFF;

enum class TElfResult { Found, NoSection, Bad };

// Finds the resource section; Section receives its bytes.
// Each header field checked where it is read, so a damaged file is refused at its first fault.
// NOLINTNEXTLINE(readability-function-cognitive-complexity,readability-function-size)
TElfResult FindResourceSection(const String& HostPath, std::vector<uint8_t>& Section) {
  std::ifstream Stream(HostPath, std::ios::binary);
  if (!Stream) return TElfResult::Bad;
  Stream.seekg(0, std::ios::end);
  std::streamoff End = Stream.tellg();
  if (End <= 0) return TElfResult::Bad;
  TElfReader Reader(Stream, static_cast<uint64_t>(End));

  uint8_t Ident[16];
  if (!Reader.Read(0, Ident, sizeof(Ident))) return TElfResult::Bad;
  if (Ident[0] != 0x7F || Ident[1] != 'E' || Ident[2] != 'L' || Ident[3] != 'F') {
    return TElfResult::Bad;
  }
  const bool Is64 = Ident[4] == 2;
  if (Ident[4] != 1 && !Is64) return TElfResult::Bad;
  if (Ident[5] != 1 && Ident[5] != 2) return TElfResult::Bad;
  Reader.BigEndian = Ident[5] == 2;

  const unsigned Word = Is64 ? 8 : 4;
  uint64_t ShOff, ShEntSize, ShNum, ShStrNdx;
  if (!Reader.Number(Is64 ? 0x28 : 0x20, Word, ShOff) ||
      !Reader.Number(Is64 ? 0x3A : 0x2E, 2, ShEntSize) ||
      !Reader.Number(Is64 ? 0x3C : 0x30, 2, ShNum) ||
      !Reader.Number(Is64 ? 0x3E : 0x32, 2, ShStrNdx)) {
    return TElfResult::Bad;
  }
  if (ShOff == 0) return TElfResult::NoSection;  // no section headers at all
  // A larger entry size is accepted and used as the stride between headers. Refusing smaller ones
  // also rules out zero, by which the code below would divide.
  const uint64_t MinEntSize = Is64 ? 64 : 40;
  if (ShEntSize < MinEntSize) return TElfResult::Bad;

  auto ReadHeader = [&](uint64_t Index, TSectionHeader& H) {
    // Offsets from the file are checked before any arithmetic on them can wrap.
    if (ShOff > Reader.FileSize() || Index > (Reader.FileSize() - ShOff) / ShEntSize) return false;
    // The check above bounds the product by the bytes that follow ShOff, so Base cannot wrap.
    uint64_t Base = ShOff + Index * ShEntSize;
    return Reader.Number(Base, 4, H.Name) && Reader.Number(Base + 4, 4, H.Type) &&
           Reader.Number(Base + (Is64 ? 0x18 : 0x10), Word, H.Offset) &&
           Reader.Number(Base + (Is64 ? 0x20 : 0x14), Word, H.Size) &&
           Reader.Number(Base + (Is64 ? 0x28 : 0x18), 4, H.Link);
  };

  // Large section counts and name-table indexes live in section 0.
  if (ShNum == 0 || ShStrNdx == SHN_XINDEX_) {
    TSectionHeader Zero;
    if (!ReadHeader(0, Zero)) return TElfResult::Bad;
    if (ShNum == 0) ShNum = Zero.Size;
    if (ShStrNdx == SHN_XINDEX_) ShStrNdx = Zero.Link;
  }
  if (ShNum == 0) return TElfResult::NoSection;
  // The min turns a ShOff beyond the file into zero available bytes instead of a wrapped
  // subtraction. With a file of 1000 bytes, ShOff 360 and ShEntSize 64, up to 640 / 64 = 10
  // headers are accepted.
  if (ShNum > (Reader.FileSize() - std::min(ShOff, Reader.FileSize())) / ShEntSize ||
      ShStrNdx >= ShNum) {
    return TElfResult::Bad;
  }

  TSectionHeader Names;
  if (!ReadHeader(ShStrNdx, Names)) return TElfResult::Bad;
  // A NOBITS section occupies no bytes in the file, so it cannot supply names. Checking the range
  // before the table is allocated limits the allocation to the file's size.
  if (Names.Type == SHT_NOBITS_ || Names.Offset > Reader.FileSize() ||
      Names.Size > Reader.FileSize() - Names.Offset) {
    return TElfResult::Bad;
  }
  std::vector<char> NameTable(Names.Size);
  if (!Reader.Read(Names.Offset, NameTable.data(), Names.Size)) return TElfResult::Bad;

  const size_t WantedLength = std::strlen(Fmt::SectionName);
  for (uint64_t I = 0; I < ShNum; ++I) {
    TSectionHeader H;
    if (!ReadHeader(I, H)) return TElfResult::Bad;
    // Comparing one byte more than the name's length includes the terminator: 6 bytes for ".rsrc",
    // so ".rsrc2" does not match. The two size tests come first to keep memcmp inside the table.
    if (H.Name >= NameTable.size() || NameTable.size() - H.Name < WantedLength + 1 ||
        std::memcmp(&NameTable[H.Name], Fmt::SectionName, WantedLength + 1) != 0) {
      continue;
    }
    // Counts as found with no bytes, which parses to an empty table.
    if (H.Type == SHT_NOBITS_) {
      Section.clear();
      return TElfResult::Found;
    }
    if (H.Offset > Reader.FileSize() || H.Size > Reader.FileSize() - H.Offset) {
      return TElfResult::Bad;
    }
    Section.resize(H.Size);
    if (!Reader.Read(H.Offset, Section.data(), H.Size)) return TElfResult::Bad;
    return TElfResult::Found;
  }
  return TElfResult::NoSection;
}

// What was known of a file when it was last read. A null Table records a file that was refused, so
// it is not parsed again until its size or time changes.
struct TCachedFile {
  int64_t Size = -1;
  int64_t ModifiedSeconds = 0;
  int64_t ModifiedNanoseconds = 0;
  std::shared_ptr<const TResourceTable> Table;
};

std::mutex& CacheLock() {
  static std::mutex Lock;
  return Lock;
}

// Use only with CacheLock held. Entries are overwritten but never removed, so the map keeps one
// for each path read.
std::map<String, TCachedFile>& Cache() {
  static std::map<String, TCachedFile> Files;
  return Files;
}

}  // namespace

std::shared_ptr<const TResourceTable> ReadWindowsFileResources(const String& FileName) {
  String HostPath = HostPathOf(FileName);
  if (HostPath.empty()) return nullptr;
  return ReadModuleResources(HostPath);
}

// The lock is held for the lookup and the store but not while parsing, so a slow file does not
// hold up other threads. Two threads may then parse the same file, and the later store wins.
std::shared_ptr<const TResourceTable> ReadModuleResources(const String& HostPath) {
  struct stat Info {};
  if (HostPath.empty() || stat(HostPath.c_str(), &Info) != 0 || !S_ISREG(Info.st_mode)) {
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> Guard(CacheLock());
    auto It = Cache().find(HostPath);
    if (It != Cache().end() && It->second.Size == Info.st_size &&
        It->second.ModifiedSeconds == Info.st_mtim.tv_sec &&
        It->second.ModifiedNanoseconds == Info.st_mtim.tv_nsec) {
      return It->second.Table;
    }
  }
  std::vector<uint8_t> Section;
  std::shared_ptr<TResourceTable> Table;
  switch (FindResourceSection(HostPath, Section)) {
    case TElfResult::Bad:
      break;
    case TElfResult::NoSection:
      Table = std::make_shared<TResourceTable>();
      break;
    case TElfResult::Found:
      Table = std::make_shared<TResourceTable>();
      // A failed parse may have added entries already, so the whole table is dropped rather than
      // kept in part.
      if (!ParseResourceSection(Section.data(), Section.size(), *Table)) Table.reset();
      break;
  }
  std::lock_guard<std::mutex> Guard(CacheLock());
  TCachedFile& Entry = Cache()[HostPath];
  // Size and times come from the stat made before the read, so a file changed in between fails to
  // match on the next call and is read again.
  Entry.Size = Info.st_size;
  Entry.ModifiedSeconds = Info.st_mtim.tv_sec;
  Entry.ModifiedNanoseconds = Info.st_mtim.tv_nsec;
  Entry.Table = Table;
  return Table;
}

// Copies the bytes out, so Data does not depend on the cached table. It is left untouched on
// failure.
bool FindResourceData(HMODULE Module, const String& Type, const String& Name,
                      std::vector<uint8_t>& Data) {
  // The file that is actually mapped, whatever Windows name the host gave it.
  std::shared_ptr<const TResourceTable> Table = ReadModuleResources(ModuleHostPath(Module));
  const TResourceEntry* Entry = Table ? Table->Find(Type, Name) : nullptr;
  if (Entry == nullptr) return false;
  Data = Entry->Data;
  return true;
}

bool FindFileResourceData(const String& ModuleFileName, const String& Type, const String& Name,
                          std::vector<uint8_t>& Data) {
  std::shared_ptr<const TResourceTable> Table = ReadWindowsFileResources(ModuleFileName);
  const TResourceEntry* Entry = Table ? Table->Find(Type, Name) : nullptr;
  if (Entry == nullptr) return false;
  Data = Entry->Data;
  return true;
}

// Ident 65520 looks up the name "65520". A missing entry and an empty one give the same result.
String LoadStr(HMODULE Module, UINT Ident) {
  std::vector<uint8_t> Data;
  if (!FindResourceData(Module, RT_STRING, std::to_string(Ident), Data)) return "";
  return String(Data.begin(), Data.end());
}
