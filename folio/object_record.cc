// The object record, its defaults, and the IHDR, TRES, TOFF and TDAT layouts both programs share.
#include "folio/object_record.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <span>

#include "folio/format.h"
#include "folio/vocabulary.h"

namespace folio {

namespace {

unsigned Word(std::int16_t value) { return static_cast<std::uint16_t>(value); }

// Fills room already sized for what goes in, most significant byte first: a
// header section is sized once and filled in after, rather than grown by a
// size step for each of its forty-odd values.
struct FixedWriter {
  std::span<std::uint8_t> room;
  std::size_t pos = 0;

  void Byte(unsigned value) { room[pos++] = static_cast<std::uint8_t>(value & 0xFF); }
  void BE16(unsigned value) {
    Byte(value >> 8);
    Byte(value);
  }
  void BE32(std::uint32_t value) {
    BE16(value >> 16);
    BE16(value & 0xFFFF);
  }
};

// Delta coding: t[0], then t[k] - t[k-1], each cut to 16 bits.
void PutTabDeltas(FixedWriter& out, const std::array<std::int16_t, kMaxTabs>& tabs, int count) {
  std::uint16_t previous = 0;
  for (int k = 0; k < count; ++k) {
    std::uint16_t current = static_cast<std::uint16_t>(tabs[k]);
    out.BE16(static_cast<std::uint16_t>(current - previous));
    previous = current;
  }
}

void ReadTabDeltas(ByteReader& in, std::array<std::int16_t, kMaxTabs>& tabs, int count) {
  std::uint16_t position = 0;
  const std::size_t length = 2 * static_cast<std::size_t>(count);
  if (in.Remaining() >= length) {
    // All there: the words are taken without a check each, and four zero
    // deltas (a record without tab positions holds nothing else) at once.
    const ByteSpan words = in.data.subspan(in.pos, length);
    const std::size_t n = length / 2;
    for (std::size_t k = 0; k < n;) {
      std::uint64_t four = 1;
      if (k + 4 <= n) std::memcpy(&four, &words[2 * k], sizeof four);
      if (four == 0) {
        std::fill_n(&tabs[k], 4, static_cast<std::int16_t>(position));
        k += 4;
        continue;
      }
      position = static_cast<std::uint16_t>(position + (words[2 * k] << 8 | words[2 * k + 1]));
      tabs[k] = static_cast<std::int16_t>(position);
      ++k;
    }
    in.Seek(in.pos + length);
    return;
  }
  for (int k = 0; k < count; ++k) {
    position = static_cast<std::uint16_t>(position + static_cast<std::uint16_t>(GetBE16(in)));
    tabs[k] = static_cast<std::int16_t>(position);
  }
}

std::uint8_t ReadByte(ByteReader& in) { return static_cast<std::uint8_t>(in.GetByte()); }

}  // namespace

std::optional<std::size_t> LinkedRecord(std::int16_t link) {
  std::uint16_t record = static_cast<std::uint16_t>(link);
  if (record == kNoLink) return std::nullopt;
  return record;
}

std::int16_t LeadingLinks(const std::array<std::int16_t, kMaxLinks>& links) {
  std::int16_t count = 0;
  while (count < kMaxLinks && LinkedRecord(links[static_cast<std::size_t>(count)])) ++count;
  return count;
}

ListedLinkRecords ListedLinks(const std::array<std::int16_t, kMaxLinks>& links) {
  ListedLinkRecords listed;
  if (!LinkedRecord(links[0])) return listed;
  for (std::int16_t link : links) {
    if (std::optional<std::size_t> record = LinkedRecord(link)) listed.records[listed.count++] = *record;
  }
  return listed;
}

std::int16_t LeadingTabs(const std::array<std::int16_t, kMaxTabs>& tabs) {
  // Four at a time while none of the four is negative: a record without tab
  // positions holds 64 of them, every one 0.
  constexpr std::uint64_t kSigns = 0x8000800080008000u;
  std::int16_t count = 0;
  static_assert(kMaxTabs % 4 == 0);
  for (; count < kMaxTabs; count = static_cast<std::int16_t>(count + 4)) {
    std::uint64_t four;
    std::memcpy(&four, &tabs[static_cast<std::size_t>(count)], sizeof four);
    if ((four & kSigns) != 0) break;
  }
  while (count < kMaxTabs && tabs[static_cast<std::size_t>(count)] >= 0) ++count;
  return count;
}

void TrimTabs(ObjectRecord& record) {
  if (record.tabCount > kMaxTabs) record.tabCount = kMaxTabs;
  // A record without tab positions may count all 64 of them, every one 0:
  // four at a time while they are all 0, then one at a time.
  constexpr int kAtOnce = sizeof(std::uint64_t) / sizeof(std::int16_t);
  while (record.tabCount >= kAtOnce) {
    std::uint64_t four;
    std::memcpy(&four, &record.tabs[static_cast<std::size_t>(record.tabCount - kAtOnce)], sizeof four);
    if (four != 0) break;
    record.tabCount = static_cast<std::int16_t>(record.tabCount - kAtOnce);
  }
  while (record.tabCount > 0 && record.tabs[static_cast<std::size_t>(record.tabCount - 1)] == 0) --record.tabCount;
}

ObjectRecord DefaultObjectRecord(std::uint8_t formatVersion) {
  ObjectRecord record;
  record.version = formatVersion;
  return record;
}

bool KindHasTabs(int kind) { return FieldSupported(kind, kFieldTabs); }

bool TabHeadHoldsTabs(int kind, int tabCount) {
  return KindHasTabs(kind) || (tabCount >= 1 && tabCount <= kTabHeadWords);
}

std::uint32_t IhdrLength(int tabCount) {
  return kIhdrBaseLength + (tabCount > kTabHeadWords ? 2u * static_cast<std::uint32_t>(tabCount) : 0u);
}

constexpr std::size_t kSectionHeadLength = 8;  // a section's tag and length

std::size_t HeaderSectionLength(const ObjectRecord& r) {
  return kSectionHeadLength + (r.kind == kKindTextResource ? kTresSectionLength : IhdrLength(r.tabCount));
}

std::size_t TextSectionsLength(std::size_t stringCount, std::size_t textBytes) {
  return kSectionHeadLength + 2 * stringCount + kSectionHeadLength + textBytes + (textBytes & 1);
}

void WriteHeaderSection(Bytes& bytes, const ObjectRecord& r) {
  const bool resource = r.kind == kKindTextResource;
  const std::uint32_t length = resource ? kTresSectionLength : IhdrLength(r.tabCount);
  const std::size_t start = bytes.size();
  bytes.resize(start + kSectionHeadLength + length);
  FixedWriter out{std::span<std::uint8_t>(bytes).subspan(start)};
  out.BE32(resource ? kTresTag : kIhdrTag);
  out.BE32(length);
  out.Byte(r.version);
  out.Byte(r.reserved1);
  out.BE16(Word(r.kind));
  if (resource) {
    assert(out.pos == out.room.size());
    return;
  }
  for (std::int16_t v : {r.idFlag, r.x, r.y, r.w, r.h}) out.BE16(Word(v));
  out.Byte(r.buttonFont);
  out.Byte(r.font);
  out.BE16(Word(r.linkCount));
  for (std::int16_t link : r.links) out.BE16(Word(link));
  out.BE16(Word(r.tabCount));
  if (TabHeadHoldsTabs(r.kind, r.tabCount)) {
    PutTabDeltas(out, r.tabs, kTabHeadWords);
  } else {
    for (std::int16_t aux : r.auxWords) out.BE16(Word(aux));
  }
  for (std::int16_t v : {r.delay, r.cycleOrFormat, r.textCount}) out.BE16(Word(v));
  out.BE32(r.style);
  for (std::int16_t v : {r.bx, r.by, r.bw, r.bh}) out.BE16(Word(v));
  for (char c : r.buttonText) out.Byte(static_cast<unsigned char>(c));
  out.BE16(Word(r.recordOrKey));
  out.BE16(0);
  out.BE16(Word(r.defaultValue));
  out.BE16(Word(r.maxValue));
  if (r.tabCount > kTabHeadWords) PutTabDeltas(out, r.tabs, r.tabCount);
  out.BE32(r.pages);
  out.Byte(r.compressed);
  for (std::uint8_t b : r.reserved2) out.Byte(b);
  out.BE32(r.reserved3);
  assert(out.pos == out.room.size());
}

void WriteTextSections(Bytes& bytes, const std::vector<std::string>& strings) {
  std::uint32_t offset = 0;  // where the next string starts in TDAT
  for (const std::string& s : strings) offset += static_cast<std::uint32_t>(s.size() + 1);
  const std::uint32_t tdatLength = offset + (offset & 1);
  const std::size_t start = bytes.size();
  bytes.resize(start + TextSectionsLength(strings.size(), offset));  // the pad byte comes as a 0
  FixedWriter out{std::span<std::uint8_t>(bytes).subspan(start)};
  out.BE32(kToffTag);
  out.BE32(static_cast<std::uint32_t>(2 * strings.size()));
  offset = 0;
  for (const std::string& s : strings) {
    out.BE16(offset & 0xFFFF);
    offset += static_cast<std::uint32_t>(s.size() + 1);
  }
  out.BE32(kTdatTag);
  out.BE32(tdatLength);
  for (const std::string& s : strings) {
    std::copy(s.begin(), s.end(), out.room.subspan(out.pos, s.size()).begin());
    out.pos += s.size();
    out.Byte(0);
  }
  assert(out.pos + (offset & 1) == out.room.size());
}

namespace {

// An IHDR payload's fields from the version byte to MAXVAL; the tab tail and
// the trailer follow them.
constexpr std::size_t kTrailerLength = 4 + 1 + 3 + 4;  // pages, compressed, reserved
constexpr std::size_t kFixedFieldsLength = kIhdrBaseLength - kTrailerLength;

// Bytes that are all there, read without a check each: the fixed fields of a
// header that its record holds whole.
struct HeldBytes {
  ByteSpan data;
  std::size_t pos = 0;
};

std::uint8_t ReadByte(HeldBytes& in) { return in.data[in.pos++]; }

std::int16_t GetBE16(HeldBytes& in) {
  const auto value = static_cast<std::uint16_t>(in.data[in.pos] << 8 | in.data[in.pos + 1]);
  in.pos += 2;
  return static_cast<std::int16_t>(value);
}

std::uint32_t GetBE32(HeldBytes& in) {
  const auto high = static_cast<std::uint16_t>(GetBE16(in));
  return static_cast<std::uint32_t>(high) << 16 | static_cast<std::uint16_t>(GetBE16(in));
}

void ReadTabDeltas(HeldBytes& in, std::array<std::int16_t, kMaxTabs>& tabs, int count) {
  std::uint16_t position = 0;
  for (int k = 0; k < count; ++k) {
    position = static_cast<std::uint16_t>(position + static_cast<std::uint16_t>(GetBE16(in)));
    tabs[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(position);
  }
}

void ReadCaption(HeldBytes& in, std::array<char, kButtonTextSize>& caption) {
  std::memcpy(caption.data(), in.data.data() + in.pos, caption.size());
  in.pos += caption.size();
}

void ReadCaption(ByteReader& in, std::array<char, kButtonTextSize>& caption) {
  for (char& c : caption) c = static_cast<char>(ReadByte(in));
}

// The fixed fields in their order, from a ByteReader or from HeldBytes.
template <typename In>
void ReadFixedFields(In& in, ObjectRecord& r) {
  r.version = ReadByte(in);
  r.reserved1 = ReadByte(in);
  r.kind = GetBE16(in);
  r.idFlag = GetBE16(in);
  r.x = GetBE16(in);
  r.y = GetBE16(in);
  r.w = GetBE16(in);
  r.h = GetBE16(in);
  r.buttonFont = ReadByte(in);
  r.font = ReadByte(in);
  r.linkCount = GetBE16(in);
  for (std::int16_t& link : r.links) link = GetBE16(in);
  r.tabCount = GetBE16(in);
  if (TabHeadHoldsTabs(r.kind, r.tabCount)) {
    ReadTabDeltas(in, r.tabs, kTabHeadWords);
  } else {
    for (std::int16_t& aux : r.auxWords) aux = GetBE16(in);
  }
  r.delay = GetBE16(in);
  r.cycleOrFormat = GetBE16(in);
  r.textCount = GetBE16(in);
  r.style = GetBE32(in);
  r.bx = GetBE16(in);
  r.by = GetBE16(in);
  r.bw = GetBE16(in);
  r.bh = GetBE16(in);
  ReadCaption(in, r.buttonText);
  r.recordOrKey = GetBE16(in);
  GetBE16(in);  // reserved
  r.defaultValue = GetBE16(in);
  r.maxValue = GetBE16(in);
}

}  // namespace

ObjectRecord ReadObjectHeader(ByteReader& in) {
  ObjectRecord r;
  ReadObjectHeader(in, r);
  return r;
}

void ReadObjectHeader(ByteReader& in, ObjectRecord& r) {
  static constexpr ObjectRecord kDefault{};  // DefaultObjectRecord(), copied at once
  r = kDefault;
  std::uint32_t length = GetBE32(in);
  std::size_t payloadStart = in.pos;
  if (in.Remaining() >= kFixedFieldsLength) {
    HeldBytes held{in.data.subspan(in.pos, kFixedFieldsLength)};
    ReadFixedFields(held, r);
    in.Seek(in.pos + kFixedFieldsLength);
  } else {
    ReadFixedFields(in, r);
  }
  if (r.tabCount > kTabHeadWords) {
    // A damaged count beyond the 64 positions reads no further than the member holds.
    int count = r.tabCount > kMaxTabs ? kMaxTabs : r.tabCount;
    ReadTabDeltas(in, r.tabs, count);
    for (int k = count; k < r.tabCount; ++k) GetBE16(in);
  }
  if (static_cast<std::int8_t>(r.version) >= kFirstVersionWithTrailer) {
    r.pages = GetBE32(in);
    // The flag byte and the three reserved bytes after it, as one word.
    const std::uint32_t flags = GetBE32(in);
    r.compressed = static_cast<std::uint8_t>(flags >> 24);
    r.reserved2 = {static_cast<std::uint8_t>(flags >> 16), static_cast<std::uint8_t>(flags >> 8),
                   static_cast<std::uint8_t>(flags)};
    r.reserved3 = GetBE32(in);
  }
  std::size_t sectionEnd = payloadStart + length;
  if (length <= in.data.size() && payloadStart <= in.data.size() - length) in.Seek(sectionEnd);
}

}  // namespace folio
