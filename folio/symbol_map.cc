// The symbol map: which record of a database the author named how, and on which line of which source.
#include "folio/symbol_map.h"

#include <charconv>
#include <unordered_set>

#include "container/read_file.h"
#include "folio/case_fold.h"
#include "folio/command_line.h"

namespace folio {

namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr std::size_t kMaxNameLength = 31;

bool Escaped(unsigned char c) { return c < 0x20 || c == 0x7F || c == '\\'; }

void AppendEscaped(std::string& out, std::string_view text) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (Escaped(c)) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += ch;
    }
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The text the escaped field stands for; nothing when an escape is broken.
std::optional<std::string> Unescaped(std::string_view field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      text += field[i];
      continue;
    }
    if (field.size() - i < 4 || field[i + 1] != 'x') return std::nullopt;
    const int high = HexDigit(field[i + 2]);
    const int low = HexDigit(field[i + 3]);
    if (high < 0 || low < 0) return std::nullopt;
    text += static_cast<char>(high * 16 + low);
    i += 3;
  }
  return text;
}

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text, int base = 10) {
  Number value{};
  if (text.empty()) return std::nullopt;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Splits off the next line (without its line feed); false when none is left
// or the last one has no line feed.
bool NextLine(std::string_view& text, std::string_view& line) {
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos) return false;
  line = text.substr(0, end);
  text.remove_prefix(end + 1);
  return true;
}

// The value of a head line "KEY<TAB>VALUE".
std::optional<std::string_view> HeadValue(std::string_view& text, std::string_view key) {
  std::string_view line;
  if (!NextLine(text, line) || line.size() <= key.size() || !line.starts_with(key) || line[key.size()] != '\t')
    return std::nullopt;
  return line.substr(key.size() + 1);
}

// The first count fields of a record line, split at tabs, the last one taking the rest.
std::optional<std::vector<std::string_view>> Fields(std::string_view line, std::size_t count) {
  std::vector<std::string_view> fields;
  while (fields.size() + 1 < count) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return std::nullopt;
    fields.push_back(line.substr(0, tab));
    line.remove_prefix(tab + 1);
  }
  fields.push_back(line);
  return fields;
}

std::string Joined(std::string_view a, std::string_view b, std::string_view c, std::string_view d, std::string_view e) {
  std::string text;
  for (std::string_view piece : {a, b, c, d, e}) text.append(piece);
  return text;
}

}  // namespace

std::uint64_t DatabaseChecksum(ByteSpan file) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (std::uint8_t byte : file) {
    hash ^= byte;
    hash *= 0x100000001b3u;
  }
  return hash;
}

std::string WriteSymbolMap(const SymbolMap& map) {
  std::string out;
  out.append(kSymbolMapHead).push_back('\n');
  out.append(kSymbolMapDatabase).push_back('\t');
  AppendEscaped(out, map.databaseName);
  out.push_back('\n');
  out.append(kSymbolMapRecords).append("\t").append(std::to_string(map.recordCount)).push_back('\n');
  out.append(kSymbolMapChecksum).push_back('\t');
  for (int shift = 60; shift >= 0; shift -= 4) out += kHex[(map.checksum >> shift) & 0xF];
  out.push_back('\n');
  for (const MapRecord& r : map.records) {
    out.append(std::to_string(r.record)).append("\t").append(r.label).append("\t").append(r.kind).append("\t");
    AppendEscaped(out, r.id);
    out.append("\t").append(std::to_string(r.line)).append("\t");
    AppendEscaped(out, r.file);
    out.push_back('\n');
  }
  return out;
}

std::optional<SymbolMap> ReadSymbolMap(std::string_view text) {
  std::string_view line;
  if (!NextLine(text, line) || line != kSymbolMapHead) return std::nullopt;
  SymbolMap map;
  const std::optional<std::string_view> name = HeadValue(text, kSymbolMapDatabase);
  std::optional<std::string> unescapedName = name ? Unescaped(*name) : std::nullopt;
  const std::optional<std::string_view> count = HeadValue(text, kSymbolMapRecords);
  const std::optional<std::size_t> recordCount = count ? ParseNumber<std::size_t>(*count) : std::nullopt;
  const std::optional<std::string_view> sum = HeadValue(text, kSymbolMapChecksum);
  const std::optional<std::uint64_t> checksum =
      sum && sum->size() == 16 ? ParseNumber<std::uint64_t>(*sum, 16) : std::nullopt;
  if (!unescapedName || !recordCount || !checksum) return std::nullopt;
  map.databaseName = std::move(*unescapedName);
  map.recordCount = *recordCount;
  map.checksum = *checksum;
  while (!text.empty()) {
    if (!NextLine(text, line)) return std::nullopt;
    const std::optional<std::vector<std::string_view>> fields = Fields(line, 6);
    if (!fields) return std::nullopt;
    const std::vector<std::string_view>& f = *fields;
    const std::optional<std::size_t> number = ParseNumber<std::size_t>(f[0]);
    const std::optional<int> sourceLine = ParseNumber<int>(f[4]);
    std::optional<std::string> id = Unescaped(f[3]);
    std::optional<std::string> file = Unescaped(f[5]);
    if (!number || *number != map.records.size() || *number >= map.recordCount || !sourceLine || !id || !file)
      return std::nullopt;
    map.records.push_back(
        {*number, std::string(f[1]), std::string(f[2]), std::move(*id), *sourceLine, std::move(*file)});
  }
  return map;
}

std::optional<std::string> MapMisfit(const SymbolMap& map, ByteSpan file, std::size_t recordCount) {
  if (map.recordCount != recordCount) {
    return "it holds " + std::to_string(map.recordCount) + " records, the database " + std::to_string(recordCount);
  }
  if (map.checksum != DatabaseChecksum(file)) return std::string("its checksum is not the database's");
  return std::nullopt;
}

bool UsableAsName(std::string_view id) {
  if (id.empty() || id.size() > kMaxNameLength) return false;
  for (char c : id) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != '_' && c != '-' && c != '.') return false;
  }
  const bool l = id[0] == 'l' || id[0] == 'L';
  const bool ln = l && id.size() >= 2 && (id[1] == 'n' || id[1] == 'N');
  if (l && id.size() == 1) return false;
  if (ln && (id.size() == 2 || (id[2] >= '0' && id[2] <= '9'))) return false;
  return true;
}

std::vector<std::string> NamesFromMap(const SymbolMap& map, std::size_t recordCount) {
  std::vector<std::string> names(recordCount);
  std::unordered_set<std::string> taken;  // case-folded
  taken.reserve(map.records.size());
  for (const MapRecord& r : map.records) {
    if (r.record >= recordCount || !UsableAsName(r.id)) continue;
    std::string folded(r.id);
    for (char& c : folded) c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
    if (taken.insert(std::move(folded)).second) names[r.record] = r.id;
  }
  return names;
}

MapNames NamesFromMapFile(const std::string& mapPath, ByteSpan file, std::size_t recordCount,
                          std::string_view program) {
  auto warning = [&](std::string_view why) {
    return MapNames{{}, {}, Joined(program, ": warning: map ", mapPath, why, "; the records keep their labels\n")};
  };
  const std::optional<Bytes> text = ReadWholeFile(mapPath);
  if (!text) return warning(" cannot be read");
  const std::optional<SymbolMap> map = ReadSymbolMap(AsText(*text));
  if (!map) return warning(" is no symbol map");
  if (std::optional<std::string> misfit = MapMisfit(*map, file, recordCount))
    return warning(" does not fit: " + *misfit);
  MapNames names{NamesFromMap(*map, recordCount), std::vector<std::string>(recordCount), std::nullopt};
  for (const MapRecord& r : map->records) {
    if (r.record < recordCount && r.line > 0 && !r.file.empty())
      names.wheres[r.record] = r.file + ":" + std::to_string(r.line);
  }
  return names;
}

std::string DefaultMapName(const std::string& database) { return WithExtension(database, kSymbolMapEnding); }

}  // namespace folio
