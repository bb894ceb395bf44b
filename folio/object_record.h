// The object record, its defaults, and the IHDR, TRES, TOFF and TDAT layouts both programs share.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "container/pdb_container.h"

namespace folio {

constexpr int kMaxLinks = 8;
constexpr int kMaxTabs = 64;
constexpr int kTabHeadWords = 8;
constexpr int kPageCount = 32;  // pages 1 to 32, one bit of `pages` each
constexpr std::size_t kButtonTextSize = 32;
constexpr std::uint32_t kIhdrBaseLength = 122;
constexpr std::uint8_t kDefaultFormatVersion = 6;

// A link holds a record number from 0 to 65,534 as an unsigned 16-bit value;
// 0xFFFF (the -1 that an unknown ID leaves) is the one "no link".
constexpr std::uint16_t kNoLink = 0xFFFF;
constexpr int kHighestLinkedRecord = kNoLink - 1;

struct ObjectRecord {
  std::uint8_t version = kDefaultFormatVersion;
  std::uint8_t reserved1 = 0;
  std::int16_t kind = -1;
  std::int16_t idFlag = -1;
  std::int16_t x = 5, y = 15, w = 150, h = 130;
  std::uint8_t buttonFont = 0;
  std::uint8_t font = 0;
  std::int16_t linkCount = 0;
  std::array<std::int16_t, kMaxLinks> links = {-1, -1, -1, -1, -1, -1, -1, -1};
  std::int16_t tabCount = 0;
  std::array<std::int16_t, kTabHeadWords> auxWords = {-1, -1, -1, -1, -1, -1, -1, -1};
  std::int16_t delay = 10;
  std::int16_t cycleOrFormat = 0;
  std::int16_t textCount = 0;
  std::uint32_t style = 0;
  std::int16_t bx = 0, by = 0, bw = 20, bh = 10;
  std::array<char, kButtonTextSize> buttonText{};
  std::int16_t recordOrKey = 0;
  std::int16_t defaultValue = 0;
  std::int16_t maxValue = 0;
  std::array<std::int16_t, kMaxTabs> tabs{};
  std::uint32_t pages = 1;
  std::uint8_t compressed = 0;
  std::array<std::uint8_t, 3> reserved2{};
  std::uint32_t reserved3 = 0;

  bool operator==(const ObjectRecord&) const = default;
};

// The record number a link holds; nothing for "no link".
std::optional<std::size_t> LinkedRecord(std::int16_t link);

// The links from [0] before the first "no link", at most 8: the linkCount of the record.
std::int16_t LeadingLinks(const std::array<std::int16_t, kMaxLinks>& links);

// The records that a read object's links name, as its LINKS line lists
// them: none when links[0] is "no link", else every link that is not, in order.
struct ListedLinkRecords {
  std::array<std::size_t, kMaxLinks> records{};
  std::size_t count = 0;
};
ListedLinkRecords ListedLinks(const std::array<std::int16_t, kMaxLinks>& links);

// The tab positions from [0] before the first negative one, at most 64: the
// tabCount of a record whose unset positions hold -1, as the compiler makes it.
std::int16_t LeadingTabs(const std::array<std::int16_t, kMaxTabs>& tabs);

// Cuts tabCount to the 64 positions and drops trailing positions of 0 from
// it: the tab positions a read record lists and shows.
void TrimTabs(ObjectRecord& record);

// The record every object starts from; its version is the run's format version.
ObjectRecord DefaultObjectRecord(std::uint8_t formatVersion = kDefaultFormatVersion);

// Whether the kind takes a TABS field.
bool KindHasTabs(int kind);

// Whether the eight words at IHDR offset 36 hold delta-coded tab positions
// (true) or the auxWords as they stand (false).
bool TabHeadHoldsTabs(int kind, int tabCount);

// IHDR payload length: 122, plus two bytes per tab when more than eight.
std::uint32_t IhdrLength(int tabCount);

// The bytes the header section takes: its tag, its length and its payload.
std::size_t HeaderSectionLength(const ObjectRecord& record);

// The bytes the text sections take for strings that take textBytes in all, NULs included.
std::size_t TextSectionsLength(std::size_t stringCount, std::size_t textBytes);

// Appends the header section: "TRES" for a text resource, "IHDR" otherwise.
// linkCount and tabCount must already be set.
void WriteHeaderSection(Bytes& out, const ObjectRecord& record);

// Appends "TOFF" and "TDAT" for the strings (each written with its NUL; the
// pad byte of an odd total is 0).
void WriteTextSections(Bytes& out, const std::vector<std::string>& strings);

// Reads an IHDR section from a reader standing just after its tag: the length,
// then the payload by the same tab rules, the trailer only for a version above
// 4. Members the section does not carry keep their defaults. The reader is left
// at payload start + length when that lies within the data, otherwise where
// the fields read ended. Tab positions are not trimmed.
ObjectRecord ReadObjectHeader(ByteReader& in);
// The same into record, every member of which it sets.
void ReadObjectHeader(ByteReader& in, ObjectRecord& record);

}  // namespace folio
