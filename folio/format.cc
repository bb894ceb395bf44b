// What a folio database is, byte by byte: the encode and parse pair of each text form.
#include "folio/format.h"

#include <array>

namespace folio {

namespace {

constexpr std::string_view kResourcePrefix = "!@";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number written by digits, or nothing when it is not a record of the database.
std::optional<std::size_t> RecordNumber(std::string_view digits, std::size_t recordCount) {
  if (digits.empty() || digits.size() > kInlineDigits) return std::nullopt;
  std::size_t number = 0;
  for (char c : digits) {
    if (!IsDigit(c)) return std::nullopt;
    number = number * 10 + static_cast<std::size_t>(c - '0');
  }
  if (number >= recordCount) return std::nullopt;
  return number;
}

}  // namespace

std::string ResourceReferenceText(int recordNumber) {
  return std::string(kResourcePrefix) + std::to_string(recordNumber);
}

std::optional<std::size_t> ResourceReference(std::string_view text, std::size_t recordCount) {
  if (text.size() < kResourcePrefix.size() + 1 || text.substr(0, kResourcePrefix.size()) != kResourcePrefix) {
    return std::nullopt;
  }
  std::string_view digits = text.substr(kResourcePrefix.size());
  if (digits.size() > 1 && digits[0] == '0') return std::nullopt;
  return RecordNumber(digits, recordCount);
}

void AppendDecimal(std::string& out, std::uint64_t value, std::size_t minDigits) {
  // The digits are made from the last one back, then appended at once.
  std::array<char, 20> digits;  // the most a 64-bit number takes
  std::size_t first = digits.size();
  do {
    digits[--first] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  const std::size_t n = digits.size() - first;
  if (n < minDigits) out.append(minDigits - n, '0');
  out.append(digits.data() + first, n);
}

void AppendSignedDecimal(std::string& out, std::int64_t value) {
  if (value < 0) out.push_back('-');
  // The magnitude taken in unsigned arithmetic, so the most negative value has one.
  const auto bits = static_cast<std::uint64_t>(value);
  AppendDecimal(out, value < 0 ? 0 - bits : bits);
}

void AppendInlineDigits(std::string& out, int recordNumber) {
  AppendDecimal(out, static_cast<unsigned>(recordNumber), kInlineDigits);
}

std::optional<std::size_t> InlineReference(std::string_view text, std::size_t at, std::size_t recordCount, char mark) {
  if (text.size() - at < kInlineReferenceLength || text[at] != mark || text[at + kInlineReferenceLength - 1] != mark) {
    return std::nullopt;
  }
  return RecordNumber(text.substr(at + 1, kInlineDigits), recordCount);
}

}  // namespace folio
