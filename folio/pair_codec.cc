// The CTAB pair table and CREC record layouts, and the decoding of pair-compressed records.
#include "folio/pair_codec.h"

#include <algorithm>
#include <cstring>

namespace folio {

namespace {

bool HasTag(ByteSpan record, std::uint32_t tag) {
  ByteReader in{record};
  return record.size() >= 4 && GetBE32(in) == tag;
}

}  // namespace

PairIndex IndexPairs(const PairTable& table) {
  PairIndex index;
  for (int k = kPairTableSize - 1; k >= 0; --k) {
    index.slot[table[k][0] * 256u + table[k][1]] = static_cast<std::uint8_t>(k + 1);
  }
  return index;
}

Bytes EncodeCrecRecord(const PairIndex& index, ByteSpan plain) {
  Bytes room;
  room.resize(EncodeCrecRecord(index, plain, room).size());
  return room;
}

ByteSpan EncodeCrecRecord(const PairIndex& index, ByteSpan plain, Bytes& room) {
  // Written through a pointer into room made for the worst case, the head
  // and two bytes for every byte. The head goes through the pointer too: a
  // size step per value for each of thousands of records costs more than
  // these few lines.
  const std::size_t most = kCrecHeaderSize + 2 * plain.size();
  if (room.size() < most) room.resize(most);
  std::uint8_t* const start = room.data();
  std::uint8_t* at = start;
  auto put = [&at](std::uint32_t value, int bytes) {
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) *at++ = static_cast<std::uint8_t>(value >> shift & 0xFF);
  };
  put(kCrecTag, 4);
  put(static_cast<std::uint32_t>(plain.size() + kCrecLengthExtra), 4);
  put(kPairRecordVersion, 1);
  put(0, 1);
  put(kCrecMarker, 2);
  // Every byte but the last has one after it that may make a pair with it;
  // an escaped byte never starts one, so its pair is not looked up.
  std::size_t i = 0;
  while (i + 1 < plain.size()) {
    const unsigned c = plain[i];
    if (c >= kEscapeByte) {
      *at++ = kEscapeByte;
      *at++ = static_cast<std::uint8_t>(c);
      ++i;
      continue;
    }
    const unsigned slot = index.slot[c * 256 + plain[i + 1]];
    if (slot != 0) {
      *at++ = static_cast<std::uint8_t>(128u + slot - 1);
      i += 2;
    } else {
      *at++ = static_cast<std::uint8_t>(c);
      ++i;
    }
  }
  if (i < plain.size()) {  // the last byte, alone
    const std::uint8_t c = plain[i];
    if (c >= kEscapeByte) *at++ = kEscapeByte;
    *at++ = c;
  }
  return ByteSpan(start, at);
}

Bytes CtabRecord(const PairTable& table) {
  Bytes out;
  out.reserve(kCtabRecordSize);
  PutBE32(out, kCtabTag);
  PutBE32(out, kCtabSectionLength);
  PutByte(kPairRecordVersion, out);
  PutByte(0, out);
  PutBE16(out, kCtabMarker);
  for (const auto& pair : table) {
    PutByte(pair[0], out);
    PutByte(pair[1], out);
  }
  return out;
}

std::optional<PairTable> ReadPairTable(ByteSpan ctabRecord) {
  if (!HasTag(ctabRecord, kCtabTag) || ctabRecord.size() < kCtabRecordSize) return std::nullopt;
  PairTable table;
  for (int k = 0; k < kPairTableSize; ++k) {
    const std::size_t at = kPairRecordHeadSize + 2 * static_cast<std::size_t>(k);
    table[k] = {ctabRecord[at], ctabRecord[at + 1]};
  }
  return table;
}

std::optional<Bytes> DecodePairs(const PairTable& table, ByteSpan crecRecord) {
  Bytes plain;
  if (!DecodePairsInto(table, crecRecord, plain)) return std::nullopt;
  return plain;
}

PairExpansion ExpandPairs(const PairTable& table) {
  PairExpansion expansion;
  for (std::size_t b = 0; b < kEscapeByte; ++b) expansion.bytes[b] = {static_cast<std::uint8_t>(b), 0};
  std::copy(table.begin(), table.end(), expansion.bytes.begin() + 128);
  return expansion;
}

bool DecodePairsInto(const PairTable& table, ByteSpan crecRecord, Bytes& out) {
  return DecodePairsInto(ExpandPairs(table), crecRecord, out);
}

bool DecodePairsInto(const PairExpansion& expansion, ByteSpan crecRecord, Bytes& out) {
  out.clear();
  if (!HasTag(crecRecord, kCrecTag) || crecRecord.size() < kCrecHeaderSize) return false;
  ByteReader in{crecRecord};
  in.Seek(4);  // past the tag
  std::uint32_t length = GetBE32(in);
  if (length < kCrecLengthExtra) return false;
  std::size_t plainSize = length - kCrecLengthExtra;
  // A byte of the encoding gives at most two, and decoding stops once more
  // than plainSize are out: the room below is never overrun.
  out.resize(std::min<std::size_t>(plainSize + 2, 2 * (crecRecord.size() - kCrecHeaderSize)));
  std::uint8_t* const room = out.data();
  std::size_t made = 0;
  for (std::size_t i = kCrecHeaderSize; i < crecRecord.size() && made <= plainSize; ++i) {
    const std::uint8_t b = crecRecord[i];
    if (b == kEscapeByte) {
      if (++i >= crecRecord.size()) {
        out.resize(made);
        return false;
      }
      room[made++] = crecRecord[i];
      continue;
    }
    // Two bytes fit: made is at most plainSize, and no more than two bytes
    // came of each byte before this one.
    std::memcpy(room + made, expansion.bytes[b].data(), 2);
    made += 1 + (b >> 7);
  }
  out.resize(made);
  return made == plainSize;
}

}  // namespace folio
