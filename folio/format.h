// What a folio database is, byte by byte: its codes, section tags, record forms and text forms, shared by every reader
// and writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "container/pdb_container.h"

namespace folio {

// The database header's two four-character codes.
inline constexpr char kCreator[] = "Vrnl";
inline constexpr char kType[] = "Vfol";
constexpr std::uint32_t kCreatorCode = FourCC(kCreator);
constexpr std::uint32_t kTypeCode = FourCC(kType);

// The section tags, each the first four bytes of its section.
constexpr std::uint32_t kIhdrTag = FourCC("IHDR");  // an object header
constexpr std::uint32_t kTresTag = FourCC("TRES");  // a text resource
constexpr std::uint32_t kToffTag = FourCC("TOFF");  // the offsets of the strings
constexpr std::uint32_t kTdatTag = FourCC("TDAT");  // the strings
constexpr std::uint32_t kCtabTag = FourCC("CTAB");  // the pair table of record 0
constexpr std::uint32_t kCrecTag = FourCC("CREC");  // a pair-compressed record

// A section starts with its tag and its length, four bytes each.
constexpr std::size_t kSectionHeadSize = 8;

// Object headers of this format version and later carry the trailer: pages,
// the compressed byte and the reserved bytes after them.
constexpr int kFirstVersionWithTrailer = 5;

// A TRES section's length: version, reserved byte and kind.
constexpr std::uint32_t kTresSectionLength = 4;

// The CTAB and CREC sections: after tag and length a version byte, a zero
// byte and a marker word; then the pairs or the encoding.
constexpr std::uint32_t kCtabSectionLength = 516;  // a fixed value; 260 bytes follow
constexpr std::uint8_t kPairRecordVersion = 6;
constexpr std::uint16_t kCtabMarker = 0xFFFF;
constexpr std::uint16_t kCrecMarker = 0xFFFE;
constexpr std::size_t kPairRecordHeadSize = 12;  // where the pairs or the encoding begin
constexpr std::uint32_t kCrecLengthExtra = 4;    // a CREC length is the plain size plus this

// The cycle-or-format word of a number field: DECIMALS or DIGITS as a flag
// bit over the count in the low six bits.
constexpr int kFormatDecimalsBit = 0x80;
constexpr int kFormatDigitsBit = 0x40;
constexpr int kFormatCountMask = 0x3F;

// Tags up to this value, read as a signed word, are taken for objects of an
// unknown kind; every higher tag marks an image record.
constexpr std::int32_t kHighestKnownTag = 40;

// A text that stands for a whole other record: "!@" and the record number in
// decimal, "0" or digits without a leading zero.
std::string ResourceReferenceText(int recordNumber);

// The record a whole string stands for when it is a resource reference: "!@"
// and a record number below recordCount, written as the compiler writes it.
std::optional<std::size_t> ResourceReference(std::string_view text, std::size_t recordCount);

// An inline reference inside a text: a mark, the record number in five
// digits, the same mark. "@" and "#" are the two marks.
constexpr char kInlineMark = '@';
constexpr char kInlineHashMark = '#';
constexpr std::size_t kInlineDigits = 5;
constexpr std::size_t kInlineReferenceLength = kInlineDigits + 2;

inline bool IsInlineMark(char c) { return c == kInlineMark || c == kInlineHashMark; }

// In a source, a text body of this mark and an ID stands for the text
// resource of that ID; the compiler stores it in the "!@n" form, the lister
// lists it back as the mark and the record's label.
constexpr char kSourceReferenceMark = '@';

// Appends value in decimal, with zeros in front up to minDigits digits.
void AppendDecimal(std::string& out, std::uint64_t value, std::size_t minDigits = 0);

// Appends value in decimal, a minus sign in front of a negative one, as %d does.
void AppendSignedDecimal(std::string& out, std::int64_t value);

// Appends the five digits of an inline reference (more for a larger number).
void AppendInlineDigits(std::string& out, int recordNumber);

// The record of an inline reference at position at: the mark, five digits
// naming a record below recordCount, the mark.
std::optional<std::size_t> InlineReference(std::string_view text, std::size_t at, std::size_t recordCount,
                                           char mark = kInlineMark);

}  // namespace folio
