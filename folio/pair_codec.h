// The CTAB pair table and CREC record layouts, and the decoding of pair-compressed records.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "container/pdb_container.h"
#include "folio/format.h"

namespace folio {

constexpr int kPairTableSize = 128;
constexpr std::uint8_t kEscapeByte = 127;
constexpr std::size_t kCrecHeaderSize = kPairRecordHeadSize;
constexpr std::size_t kCtabRecordSize = kPairRecordHeadSize + std::size_t{2} * kPairTableSize;  // 268 bytes

// Entry k is a pair of bytes, first then second; the encoding writes 128 + k for it.
using PairTable = std::array<std::array<std::uint8_t, 2>, kPairTableSize>;

// Where each pair stands in a table: its index + 1, or 0 when it is not there
// (of equal entries the first counts), so encoding a byte costs one lookup.
struct PairIndex {
  std::array<std::uint8_t, 65536> slot{};  // first byte * 256 + second byte
};
PairIndex IndexPairs(const PairTable& table);

// The CREC record of a plain record: tag, N + 4, 6, 0, FF FE, then the
// encoding. A byte of 127 or more is escaped (so it never starts a pair), a
// pair in the table becomes 128 + its index, and the last byte stands alone.
Bytes EncodeCrecRecord(const PairIndex& index, ByteSpan plain);
// The same, encoded in room, which grows as needed and is never cut, so that
// one room serves every record: the record is the view returned, which lasts
// until room is used again.
ByteSpan EncodeCrecRecord(const PairIndex& index, ByteSpan plain, Bytes& room);

// The 268-byte CTAB record: tag, 516, 6, 0, FF FF, then the 128 pairs.
Bytes CtabRecord(const PairTable& table);

// The pair table of a CTAB record, or nothing when the record is not one.
std::optional<PairTable> ReadPairTable(ByteSpan ctabRecord);

// The plain record that a CREC record stands for, or nothing when the record
// is not a CREC record or its data does not decode to exactly the length its
// header gives.
std::optional<Bytes> DecodePairs(const PairTable& table, ByteSpan crecRecord);

// What each byte of an encoding stands for, two bytes wide, made once for a
// table: a byte below the escape for itself (its second byte is 0, written
// and then written over by the next), one above it for its pair. Both are
// copied alike, so decoding takes no branch on which it is.
struct PairExpansion {
  std::array<std::array<std::uint8_t, 2>, 256> bytes{};
};
PairExpansion ExpandPairs(const PairTable& table);

// The same decoding into plain, emptied first and its room reused: true when
// plain holds the whole record (on false it holds what was decoded so far).
bool DecodePairsInto(const PairTable& table, ByteSpan crecRecord, Bytes& plain);
bool DecodePairsInto(const PairExpansion& expansion, ByteSpan crecRecord, Bytes& plain);

}  // namespace folio
