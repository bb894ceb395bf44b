// The symbol map: which record of a database the author named how, and on which line of which source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "container/pdb_container.h"
#include "folio/record_label.h"

namespace folio {

// A map is plain text, one line each, every line ended by a line feed:
//
//   folio-map 1
//   database<TAB>NAME
//   records<TAB>COUNT
//   fnv1a64<TAB>16 lower-case hex digits: the FNV-1a 64-bit hash of every byte of the database file
//   then, one line a record in record order:
//   NUMBER<TAB>LABEL<TAB>KIND<TAB>ID<TAB>LINE<TAB>FILE
//
// NUMBER counts records from 0, LABEL is the record label a listing without
// a map gives it, KIND is the kind keyword ("CTAB" for the pair table,
// "IMAGE" for an imported image record), ID is empty for a record without
// one, LINE is its object line as an editor counts lines (0 for none) and
// FILE its source, last so that it may hold blanks and tabs. In NAME, ID and
// FILE a byte below 0x20, DEL and the backslash are written as "\x" and two
// hex digits, so that any bytes stand on one line.
constexpr std::string_view kSymbolMapHead = "folio-map 1";
constexpr std::string_view kSymbolMapDatabase = "database";
constexpr std::string_view kSymbolMapRecords = "records";
constexpr std::string_view kSymbolMapChecksum = "fnv1a64";
constexpr std::string_view kSymbolMapPairTable = "CTAB";
constexpr std::string_view kSymbolMapImage = "IMAGE";
constexpr std::string_view kSymbolMapEnding = ".map";

struct MapRecord {
  std::size_t record = 0;
  std::string label;
  std::string kind;
  std::string id;  // empty: none
  int line = 0;    // 0: none
  std::string file;
  bool operator==(const MapRecord&) const = default;
};

struct SymbolMap {
  std::string databaseName;
  std::size_t recordCount = 0;
  std::uint64_t checksum = 0;
  std::vector<MapRecord> records;  // in record order
  bool operator==(const SymbolMap&) const = default;
};

// FNV-1a, 64 bits, of the bytes.
std::uint64_t DatabaseChecksum(ByteSpan file);

std::string WriteSymbolMap(const SymbolMap& map);

// The map the text holds; nothing when it is no map (its head, a count or a
// line is not as written above, or the records are not one a number in order).
std::optional<SymbolMap> ReadSymbolMap(std::string_view text);

// Why a map does not fit a database file, or nothing when it fits.
std::optional<std::string> MapMisfit(const SymbolMap& map, ByteSpan file, std::size_t recordCount);

// Whether a listing may name a record by the ID: 1 to 31 letters, digits,
// "_", "-" or "."; not "l" or "ln", and not "ln" and a digit, in any case,
// which a record label begins with.
bool UsableAsName(std::string_view id);

// How a listing of the database names its records with the map: each record
// by its ID when the ID is usable and no record before it is named the same,
// ignoring case; otherwise by its label. No name is then a prefix of
// another's but where the IDs were, so references resolve as they did.
std::vector<std::string> NamesFromMap(const SymbolMap& map, std::size_t recordCount);

// The names of the database file's records from the map in mapPath, or
// none, with the one warning that says why: the map cannot be read, is no
// map or does not fit. The warning begins with the program's name.
struct MapNames {
  std::vector<std::string> names;
  std::vector<std::string> wheres;  // "FILE:LINE" by record number; empty where the map gives no line
  std::optional<std::string> warning;
};
MapNames NamesFromMapFile(const std::string& mapPath, ByteSpan file, std::size_t recordCount, std::string_view program);

// The map's default name: the database's name with ".map" for its extension.
std::string DefaultMapName(const std::string& database);

}  // namespace folio
