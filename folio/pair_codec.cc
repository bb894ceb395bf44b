// The CTAB pair table and CREC record layouts, and the decoding of pair-compressed records.
#include "folio/pair_codec.h"

#include <algorithm>

namespace folio {

namespace {

bool HasTag(ByteSpan record, const char (&tag)[5]) {
  return record.size() >= 4 && std::equal(record.begin(), record.begin() + 4, tag);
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
  Bytes out;
  out.reserve(kCrecHeaderSize + plain.size());
  PutText(out, "CREC");
  PutBE32(out, static_cast<std::uint32_t>(plain.size() + 4));
  PutByte(6, out);
  PutByte(0, out);
  PutBE16(out, 0xFFFE);
  for (std::size_t i = 0; i < plain.size();) {
    unsigned c = plain[i];
    unsigned slot = i + 1 < plain.size() ? index.slot[c * 256 + plain[i + 1]] : 0;
    if (c >= kEscapeByte) {
      PutByte(kEscapeByte, out);
      PutByte(c, out);
      ++i;
    } else if (slot != 0) {
      PutByte(128u + slot - 1, out);
      i += 2;
    } else {
      PutByte(c, out);
      ++i;
    }
  }
  return out;
}

Bytes CtabRecord(const PairTable& table) {
  Bytes out;
  out.reserve(kCtabRecordSize);
  PutText(out, "CTAB");
  PutBE32(out, 516);  // a fixed value; 260 bytes follow
  PutByte(6, out);
  PutByte(0, out);
  PutBE16(out, 0xFFFF);
  for (const auto& pair : table) {
    PutByte(pair[0], out);
    PutByte(pair[1], out);
  }
  return out;
}

std::optional<PairTable> ReadPairTable(ByteSpan ctabRecord) {
  if (!HasTag(ctabRecord, "CTAB") || ctabRecord.size() < kCtabRecordSize) return std::nullopt;
  PairTable table;
  for (int k = 0; k < kPairTableSize; ++k) {
    table[k] = {ctabRecord[12 + 2 * k], ctabRecord[13 + 2 * k]};
  }
  return table;
}

std::optional<Bytes> DecodePairs(const PairTable& table, ByteSpan crecRecord) {
  if (!HasTag(crecRecord, "CREC") || crecRecord.size() < kCrecHeaderSize) return std::nullopt;
  ByteReader in{crecRecord};
  in.Seek(4);
  std::uint32_t length = GetBE32(in);
  if (length < 4) return std::nullopt;
  std::size_t plainSize = length - 4;
  Bytes out;
  out.reserve(std::min<std::size_t>(plainSize, 2 * crecRecord.size()));
  for (std::size_t i = kCrecHeaderSize; i < crecRecord.size() && out.size() <= plainSize; ++i) {
    std::uint8_t b = crecRecord[i];
    if (b < kEscapeByte) {
      out.push_back(b);
    } else if (b == kEscapeByte) {
      if (++i >= crecRecord.size()) return std::nullopt;
      out.push_back(crecRecord[i]);
    } else {
      out.push_back(table[b - 128][0]);
      out.push_back(table[b - 128][1]);
    }
  }
  if (out.size() != plainSize) return std::nullopt;
  return out;
}

}  // namespace folio
