// Test databases built with the shared writers: object, text-resource and compressed records, and their file images.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "container/pdb_container.h"
#include "folio/object_record.h"
#include "folio/pair_codec.h"
#include "folio/vocabulary.h"

namespace folio::fixture {

// An object of the kind as DefaultObjectRecord gives it.
inline ObjectRecord Object(int kind) {
  ObjectRecord record = DefaultObjectRecord();
  record.kind = static_cast<std::int16_t>(kind);
  return record;
}

// The record an object becomes, its counts set as the compiler sets them.
inline Bytes ObjectBytes(ObjectRecord record, const std::vector<std::string>& strings = {}) {
  auto leading = [](const auto& values) {
    std::int16_t n = 0;
    while (n < static_cast<std::int16_t>(values.size()) && values[static_cast<std::size_t>(n)] >= 0) ++n;
    return n;
  };
  record.linkCount = LeadingLinks(record.links);
  record.tabCount = leading(record.tabs);
  record.textCount = static_cast<std::int16_t>(strings.size());
  Bytes out;
  WriteHeaderSection(out, record);
  WriteTextSections(out, strings);
  return out;
}

inline Bytes TresBytes(const std::vector<std::string>& strings) {
  return ObjectBytes(Object(kKindTextResource), strings);
}

// A pair table whose first entries are pairs that object records are full of.
inline PairTable SomePairTable() {
  PairTable table{};
  const char* pairs[] = {"IH", "DR", "TO", "FF", "TD", "AT", "\xFF\xFF"};
  for (int k = 0; k < kPairTableSize; ++k) {
    if (k < 7) {
      table[k] = {static_cast<std::uint8_t>(pairs[k][0]), static_cast<std::uint8_t>(pairs[k][1])};
    } else {
      table[k] = {static_cast<std::uint8_t>(k), 0};
    }
  }
  return table;
}

// The CREC record for a plain record, encoded with the table as the compiler encodes.
inline Bytes Compressed(const Bytes& plain, const PairTable& table) {
  return EncodeCrecRecord(IndexPairs(table), plain);
}

// The file image of a database of the system holding the records.
inline std::string Image(const std::vector<Bytes>& records, std::string_view name = "Doc",
                         std::string_view creator = "Vrnl") {
  Database database(name, creator, "Vfol");
  for (const Bytes& record : records) database.AppendRecord(record);
  Bytes image = database.Image();
  return std::string(image.begin(), image.end());
}

inline ByteSpan AsBytes(const std::string& image) {
  return {reinterpret_cast<const std::uint8_t*>(image.data()), image.size()};
}

inline Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

}  // namespace folio::fixture
