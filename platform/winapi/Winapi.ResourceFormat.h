#pragma once
// The layout of a module's resources, shared by the resource compiler
// (resources/tools/velmoran-rc) that writes it and the loader that reads it.
//
// A module keeps its resources in an ELF section named ".rsrc", as a Windows
// module keeps them in its ".rsrc" section. The section holds one or more
// resource blocks, each starting at a 16-byte boundary; zero bytes between
// blocks are padding (the linker or a sanitizer may add some). All numbers are
// little-endian. A block:
//
//   offset  size        field
//   0       8           magic "VLMRSRC1"
//   8       4           TotalSize: bytes of the whole block, header included
//   12      4           Count: number of entries
//   16      24 * Count  entries: TypeOffset, TypeLength, NameOffset, NameLength,
//                       DataOffset, DataLength (six 32-bit numbers; offsets from
//                       the start of the block, every range inside TotalSize)
//   ...                 the type and name texts (UTF-8, no terminator) and data
//
// Types and names are texts compared without regard to case; the compiler
// stores them upper-cased. When two entries share a type and name the first
// one counts.
//
// Entry payloads by type:
//   STRING       name = decimal identifier ("65520"); data = UTF-8 text.
//   GROUP_ICON   an image set (below): the icon's images in their sizes.
//   RCDATA       bytes as given (a form layout is its DFM text; "BTNIMAGES" is
//                an image set of the dialog's six 16 by 16 button images).
//   VERSION      name "1"; data = a VS_VERSIONINFO block tree as Windows lays it
//                out (WORD wLength, wValueLength, wType, UTF-16 key, padding to
//                4 bytes, value, children), the root's value a VS_FIXEDFILEINFO.
//   PACKAGEINFO  name "PACKAGEINFO"; data = the package description as INI text
//                ([Package] Name, Description, RunOnly, IDE, Requires).
//
// An image set:
//   offset  size  field
//   0       4     magic "VIMG"
//   4       4     Count
//   8       ...   Count images, each: Width (4), Height (4), then Width * Height
//                 pixels of 4 bytes, 0xAARRGGBB with straight alpha, row-major,
//                 top row first.
#include <cstddef>
#include <cstdint>

namespace VelmoranResourceFormat {

constexpr char BlockMagic[8] = {'V', 'L', 'M', 'R', 'S', 'R', 'C', '1'};
constexpr size_t BlockHeaderSize = 16;
constexpr size_t EntrySize = 24;
constexpr size_t BlockAlignment = 16;

constexpr char ImageSetMagic[4] = {'V', 'I', 'M', 'G'};
constexpr size_t ImageSetHeaderSize = 8;
// Guards the decoder against sizes whose pixel count would overflow.
constexpr uint32_t MaxImageSide = 4096;

constexpr const char* SectionName = ".rsrc";
constexpr const char* VersionResourceName = "1";

}  // namespace VelmoranResourceFormat
