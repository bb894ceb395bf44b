// The CTAB pair table and CREC record layouts, and the decoding of pair-compressed records.
#include "folio/pair_codec.h"

#include <algorithm>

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
  return EncodeCrecRecord(index, plain, room);
}

Bytes EncodeCrecRecord(const PairIndex& index, ByteSpan plain, Bytes& room) {
  // The encoding is written through a pointer into room for the worst case,
  // two bytes for every byte, then copied after the head as far as it went.
  if (room.size() < 2 * plain.size()) room.resize(2 * plain.size());
  std::uint8_t* const start = room.data();
  std::uint8_t* at = start;
  for (std::size_t i = 0; i < plain.size();) {
    const unsigned c = plain[i];
    const unsigned slot = i + 1 < plain.size() ? index.slot[c * 256 + plain[i + 1]] : 0;
    if (c >= kEscapeByte) {
      *at++ = kEscapeByte;
      *at++ = static_cast<std::uint8_t>(c);
      ++i;
    } else if (slot != 0) {
      *at++ = static_cast<std::uint8_t>(128u + slot - 1);
      i += 2;
    } else {
      *at++ = static_cast<std::uint8_t>(c);
      ++i;
    }
  }
  Bytes out;
  out.reserve(kCrecHeaderSize + static_cast<std::size_t>(at - start));
  PutBE32(out, kCrecTag);
  PutBE32(out, static_cast<std::uint32_t>(plain.size() + kCrecLengthExtra));
  PutByte(kPairRecordVersion, out);
  PutByte(0, out);
  PutBE16(out, kCrecMarker);
  out.insert(out.end(), start, at);
  return out;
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

bool DecodePairsInto(const PairTable& table, ByteSpan crecRecord, Bytes& out) {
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
  std::size_t made = 0;
  for (std::size_t i = kCrecHeaderSize; i < crecRecord.size() && made <= plainSize; ++i) {
    std::uint8_t b = crecRecord[i];
    if (b < kEscapeByte) {
      out[made++] = b;
    } else if (b == kEscapeByte) {
      if (++i >= crecRecord.size()) {
        out.resize(made);
        return false;
      }
      out[made++] = crecRecord[i];
    } else {
      out[made++] = table[b - 128][0];
      out[made++] = table[b - 128][1];
    }
  }
  out.resize(made);
  return made == plainSize;
}

}  // namespace folio
