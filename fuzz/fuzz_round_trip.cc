// Fuzz target: source bytes compiled and listed, the listing compiled and listed again; the two listings must agree.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/compile_folio.h"
#include "folio/object_record.h"
#include "folio/pair_codec.h"
#include "folio/passkey.h"
#include "folio/vocabulary.h"
#include "fuzz/fuzz_check.h"
#include "lister/walk_records.h"

namespace {

using folio::fuzz::Expect;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The shortest passkey of bytes 33 to 126 for every hash that some passkey
// has, found once by a breadth-first search: the hash of a passkey and one
// more byte depends only on the passkey's hash and that byte.
class Passkeys {
 public:
  Passkeys() : keys_(65536) {
    std::vector<bool> reached(65536);
    std::deque<std::uint16_t> queue{folio::PasskeyHash("")};
    reached[queue.front()] = true;
    while (!queue.empty()) {
      const std::uint16_t hash = queue.front();
      queue.pop_front();
      std::string longer = keys_[hash] + ' ';
      for (char c = 33; c <= 126; ++c) {
        longer.back() = c;
        const std::uint16_t next = folio::PasskeyHash(longer);
        if (reached[next]) continue;
        reached[next] = true;
        keys_[next] = longer;
        queue.push_back(next);
      }
    }
    reached_ = std::move(reached);
  }
  std::optional<std::string> For(std::uint16_t hash) const {
    if (!reached_[hash]) return std::nullopt;
    return keys_[hash];
  }

 private:
  std::vector<std::string> keys_;
  std::vector<bool> reached_;
};

const Passkeys& AllPasskeys() {
  static const Passkeys passkeys;
  return passkeys;
}

// The key of record n of the database, read as the lister reads it (a
// compressed record through the pair table of record 0), when it is a
// PASSWORD object.
std::optional<std::uint16_t> PasswordKey(const folio::Database& database, std::size_t n) {
  if (n >= database.RecordCount()) return std::nullopt;
  folio::ByteSpan bytes = database.Record(n);
  std::optional<folio::Bytes> plain;
  if (std::optional<folio::PairTable> pairs = folio::ReadPairTable(database.Record(0))) {
    plain = folio::DecodePairs(*pairs, bytes);
  }
  if (plain) bytes = *plain;
  folio::ByteReader in{bytes};
  if (folio::GetBE32(in) != folio::kIhdrTag) return std::nullopt;
  const folio::ObjectRecord record = folio::ReadObjectHeader(in);
  if (record.kind != folio::kKindPassword) return std::nullopt;
  return static_cast<std::uint16_t>(record.recordOrKey);
}

// Keeps no output but the number of the record last announced by a progress
// line, and answers a password prompt with a passkey whose hash is that
// record's key, so only PASSWORD records are read twice.
class PasswordConsole : public folio::Console {
 public:
  explicit PasswordConsole(const folio::Database& database) : database_(database) {}
  void Write(std::string_view text) override {
    // "   %d. Found object type %s\n"
    constexpr std::string_view kFound = ". Found object type ";
    const std::size_t found = text.find(kFound);
    if (found == std::string_view::npos) return;
    std::size_t number = 0;
    for (char c : text.substr(0, found)) {
      if (IsDigit(c)) number = number * 10 + static_cast<std::size_t>(c - '0');
    }
    record_ = number;
  }
  bool ReadLine(std::string& answer) override {
    answer.clear();
    const std::optional<std::uint16_t> key = PasswordKey(database_, record_);
    std::optional<std::string> passkey = key ? AllPasskeys().For(*key) : std::nullopt;
    if (!passkey) {
      unanswerable_ = true;
      return false;
    }
    answer = *passkey;
    return true;
  }
  bool Unanswerable() const { return unanswerable_; }

 private:
  const folio::Database& database_;
  std::size_t record_ = 0;
  bool unanswerable_ = false;
};

struct Compiled {
  folio::Database database;
  std::string messages;
};

Compiled Compile(std::string_view source) {
  folio::CompileSettings settings{"fuzz.txt", "fuzz.pdb", "Fuzz Folio", ""};
  settings.recordLimit = folio::fuzz::kRecordLimit;
  folio::StringConsole console;
  folio::Database database =
      folio::CompileSource(source, settings, folio::RunOptions{.quietMode = true}, console).database;
  return {std::move(database), console.Output()};
}

// The listing of every record, or nothing when a key is the hash of no
// passkey: no one could list that database.
std::optional<std::string> List(const folio::Database& database) {
  PasswordConsole console(database);
  const folio::Bytes image = database.Image();
  std::string listing;
  const folio::WalkResult result = folio::WalkRecords(image, database.RecordCount(), listing, console);
  if (console.Unanswerable()) return std::nullopt;
  Expect(result == folio::WalkResult::kFinished, "the right password unlocks the listing");
  return listing;
}

bool Says(const std::string& messages, std::string_view message) { return messages.find(message) != std::string::npos; }

// Whether a record label, "ln" in any letter case and four digits, begins the
// text at pos. Every label of a fuzzed database has four digits.
static_assert(folio::fuzz::kRecordLimit < 10000);
bool LabelAt(std::string_view text, std::size_t pos) {
  if (pos + 6 > text.size() || (text[pos] | 32) != 'l' || (text[pos + 1] | 32) != 'n') return false;
  return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(pos + 2),
                     text.begin() + static_cast<std::ptrdiff_t>(pos + 6), IsDigit);
}

// Whether a text of the listing, in a kind whose references are resolved,
// holds what the compiler takes for a reference to a label although the lister
// never writes a reference so: "#" and a label, "@" and a label whose "ln" is
// not in lower case, or a label right after a reference "@ln0003" (whose
// closing "@" in the compiled text opens a reference of its own). Such plain
// text becomes a reference when the listing is compiled, and is then listed
// as "#00002#" or "@ln0003".
bool HasTextLikeAReference(const std::string& listing) {
  bool scanned = false;
  for (std::size_t start = 0; start < listing.size();) {
    std::size_t end = listing.find('\n', start);
    if (end == std::string::npos) end = listing.size();
    const std::string_view line = std::string_view(listing).substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line[0] != '\t') {
      const int kind = folio::FindKind(line.substr(0, line.find(' ')));
      scanned = kind >= 0 && folio::ScansInlineReferences(kind);
      continue;
    }
    if (!scanned || line.substr(0, 3) != "\t\t\"") continue;
    for (std::size_t at = 0; at < line.size(); ++at) {
      if ((line[at] != '#' && line[at] != '@') || !LabelAt(line, at + 1)) continue;
      if (line[at] == '#' || line.substr(at + 1, 2) != "ln" || LabelAt(line, at + 7)) return true;
    }
  }
  return false;
}

// Whether an object of the listing has both a DECIMALS and a DIGITS line. The
// two share one member, and its DECIMALS and DIGITS bits are both set only by
// a CYCLE line, which MATH does not support; compiled, the later line wins.
bool HasDecimalsAndDigits(const std::string& listing) {
  bool decimals = false, digits = false;
  for (std::size_t start = 0; start < listing.size();) {
    std::size_t end = listing.find('\n', start);
    if (end == std::string::npos) end = listing.size();
    const std::string_view line = std::string_view(listing).substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line[0] != '\t') decimals = digits = false;
    decimals = decimals || line.substr(0, 10) == "\tDECIMALS ";
    digits = digits || line.substr(0, 8) == "\tDIGITS ";
    if (decimals && digits) return true;
  }
  return false;
}

void ExpectSameListings(const std::string& first, const std::string& second) {
  if (first == second) return;
  std::size_t at = 0;
  while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
  const std::size_t line = first.rfind('\n', at == 0 ? 0 : at - 1);
  const std::size_t from = line == std::string::npos ? 0 : line + 1;
  std::fprintf(stderr, "first listing:  %s\nsecond listing: %s\n", first.substr(from, at - from + 60).c_str(),
               second.substr(from, at - from + 60).c_str());
  Expect(false, "a listing compiles back to the same listing");
}

}  // namespace

// The passkeys are found before the first input, so that no input pays for them.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  AllPasskeys();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  const Compiled original = Compile(source);
  const std::optional<std::string> first = List(original.database);
  if (!first) return 0;  // a PASSWORD object whose key no passkey has
  const Compiled again = Compile(*first);
  const std::optional<std::string> second = List(again.database);

  // What the listings cannot carry, as the README lists it:
  // - a full database: records that did not fit leave references to them
  //   behind, which name no record when the listing is compiled;
  if (original.database.Full()) return 0;
  // - a key that no passkey has cannot be listed at all (the first listing
  //   stopped there already); the KEY line of a listing has the key's hash,
  //   so the second listing is answered as the first was;
  Expect(second.has_value(), "the KEY line of a listing keeps the document password");
  // - a text close to its size limit may pass it, since labels can be longer
  //   than the IDs of the source, and since references resolved in it may
  //   have grown it past what quoted pieces can hold (31,900 of 32,000 bytes).
  if (Says(again.messages, "Text record size exceeded")) return 0;
  // - in kinds whose texts have their references resolved, text that looks
  //   like a reference to a label of the listing becomes one;
  if (HasTextLikeAReference(*first)) return 0;
  // - fields that the object's kind does not support: a CYCLE value in a
  //   MATH object can read as both DECIMALS and DIGITS;
  if (HasDecimalsAndDigits(*first)) return 0;
  ExpectSameListings(*first, *second);
  return 0;
}
