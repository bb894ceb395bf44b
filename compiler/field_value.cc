// Field values: left-to-right expressions, number and word lists, captions and passkeys.
#include "compiler/field_value.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "compiler/source_reader.h"
#include "folio/case_fold.h"
#include "folio/format.h"
#include "folio/passkey.h"
#include "folio/vocabulary.h"

namespace folio {

namespace {

// Digits and the letters a to z in either case, from a table: the test runs for every byte of an expression.
constexpr std::array<bool, 256> kOperandLetters = [] {
  std::array<bool, 256> letters{};
  for (int c = 0; c < 256; ++c)
    letters[static_cast<std::size_t>(c)] = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return letters;
}();
bool IsOperandLetter(char c) { return kOperandLetters[static_cast<unsigned char>(c)]; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsOperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '%'; }

std::int32_t Wrap(std::uint32_t value) { return static_cast<std::int32_t>(value); }

// Leading digits, accumulated modulo 2^32.
std::uint32_t Digits(std::string_view text, std::size_t& i) {
  std::uint32_t value = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
  return value;
}

struct OperandName {
  std::string_view name;
  bool previous;
  std::int16_t ObjectRecord::*member;
};

// Tried in this order; the first name that begins the operand wins.
constexpr std::array<OperandName, 16> kOperandNames = {{
    {"prevx", true, &ObjectRecord::x},
    {"prevy", true, &ObjectRecord::y},
    {"prevw", true, &ObjectRecord::w},
    {"prevh", true, &ObjectRecord::h},
    {"prevbx", true, &ObjectRecord::bx},
    {"prevby", true, &ObjectRecord::by},
    {"prevbw", true, &ObjectRecord::bw},
    {"prevbh", true, &ObjectRecord::bh},
    {"x", false, &ObjectRecord::x},
    {"y", false, &ObjectRecord::y},
    {"w", false, &ObjectRecord::w},
    {"h", false, &ObjectRecord::h},
    {"bx", false, &ObjectRecord::bx},
    {"by", false, &ObjectRecord::by},
    {"bw", false, &ObjectRecord::bw},
    {"bh", false, &ObjectRecord::bh},
}};

// The members the prev operands read, in the order of PreviousOperands.
constexpr std::array<std::int16_t ObjectRecord::*, std::tuple_size_v<PreviousOperands>> kPreviousMembers = [] {
  std::array<std::int16_t ObjectRecord::*, std::tuple_size_v<PreviousOperands>> members{};
  std::size_t n = 0;
  for (const OperandName& name : kOperandNames) {
    if (name.previous) members[n++] = name.member;
  }
  return members;
}();

std::int32_t Combine(char op, std::int32_t result, std::int32_t value, Diagnostics& diagnostics) {
  const auto a = static_cast<std::uint32_t>(result), b = static_cast<std::uint32_t>(value);
  switch (op) {
    case '+': return Wrap(a + b);
    case '-': return Wrap(a - b);
    case '*': return Wrap(a * b);
    default: break;
  }
  if (value == 0) {
    diagnostics.ExpressionError(kDivideByZero);
    return result;
  }
  if (value == -1) return op == '/' ? Wrap(0u - a) : 0;  // the most negative value divided by -1 is itself
  return op == '/' ? result / value : result % value;
}

// The text after the line's first word.
std::string_view AfterKeyword(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && IsWordBlank(line[i])) ++i;
  while (i < line.size() && !IsWordBlank(line[i])) ++i;
  return line.substr(i);
}

// Up to 64 decimal numbers, each read where the previous one ended; the
// entries not read stay -1.
struct NumberListRead {
  std::array<std::int32_t, kMaxTabs> numbers;
  std::size_t count = 0;  // the entries read
};
NumberListRead NumberList(std::string_view line) {
  NumberListRead read;
  read.numbers.fill(-1);
  std::string_view text = AfterKeyword(line);
  std::size_t i = 0;
  for (std::int32_t& number : read.numbers) {
    while (i < text.size() && IsWordBlank(text[i])) ++i;
    std::size_t start = i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i >= text.size() || !IsDigit(text[i])) {
      i = start;
      break;
    }
    std::uint32_t value = Digits(text, i);
    number = Wrap(negative ? 0u - value : value);
    ++read.count;
  }
  return read;
}

// The first eight words after the keyword; missing ones are empty.
std::array<std::string_view, kWordsPerLine> WordList(std::string_view line) {
  std::array<std::string_view, 8> words{};
  std::string_view text = AfterKeyword(line);
  std::size_t i = 0;
  for (std::string_view& word : words) {
    while (i < text.size() && IsWordBlank(text[i])) ++i;
    std::size_t start = i;
    while (i < text.size() && !IsWordBlank(text[i])) ++i;
    word = text.substr(start, i - start);
  }
  return words;
}

void ParseStyle(std::string_view line, ObjectRecord& current, Diagnostics& diagnostics) {
  for (std::string_view word : WordList(line)) {
    if (word.empty()) continue;
    std::uint32_t bits = StyleWordBits(word);
    for (int b = 0; b < kStyleCount; ++b) {
      if (!(bits >> b & 1u)) continue;
      if (!StyleSupported(current.kind, b)) {
        diagnostics.Warning(MessageForm::kCapitalised,
                            {"Style Tag ", word, " not supported by object ", KindNames[current.kind]});
      }
    }
    current.style |= bits;
    if (bits == 0) diagnostics.Warning(MessageForm::kCapitalised, {"Unknown Style Tag ", word});
  }
}

void ParseLinks(std::string_view line, ObjectRecord& current, const IdTable& ids,
                std::vector<ReferenceSymbol>* references, Diagnostics& diagnostics) {
  std::array<std::string_view, kWordsPerLine> words = WordList(line);
  for (std::size_t i = 0; i < words.size(); ++i) {
    current.links[i] = -1;
    if (words[i].empty()) continue;
    // An ID past the last record a database can hold names no record.
    std::optional<int> number = ids.Find(words[i]);
    const bool found = number && *number <= kHighestLinkedRecord;
    if (references) {
      references->push_back({diagnostics.line, ReferenceForm::kLink, std::string(words[i]), found ? *number : -1});
    }
    if (found) {
      current.links[i] = static_cast<std::int16_t>(*number);
    } else {
      diagnostics.Error(MessageForm::kLowerCase, {"Link ID ", words[i], " not found"});
    }
  }
}

// A blank byte for the caption rules: 1 to 32.
bool IsCaptionBlank(char c) { return c >= 1 && c <= 32; }

// The caption is cut out by position: past the keyword and its blanks (never
// beyond position 255), one optional quote at each end.
void ParseButtonText(std::string_view line, ObjectRecord& current) {
  constexpr std::size_t kMaxStart = 255;
  std::size_t start = 0;
  while (start < kMaxStart && start < line.size() && IsCaptionBlank(line[start])) ++start;
  while (start < kMaxStart && start < line.size() && !IsCaptionBlank(line[start])) ++start;
  while (start < kMaxStart && start < line.size() && IsCaptionBlank(line[start])) ++start;
  if (start < line.size() && line[start] == '"') ++start;
  std::string_view caption;
  if (!line.empty()) {
    std::size_t end = line.size() - 1;
    while (end > 0 && IsCaptionBlank(line[end])) --end;
    std::size_t stop = line[end] == '"' ? end : end + 1;  // one past the caption's last character
    if (stop > start) caption = line.substr(start, stop - start);
  }
  caption = caption.substr(0, std::min(caption.size(), kButtonTextSize - 1));
  // Like a string copy: bytes after the NUL keep what an earlier caption left.
  std::copy(caption.begin(), caption.end(), current.buttonText.begin());
  current.buttonText[caption.size()] = '\0';
}

void ParsePasskey(std::string_view line, ObjectRecord& current, Diagnostics& diagnostics) {
  auto spaceOrTab = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t start = 0;
  while (start < line.size() && spaceOrTab(line[start])) ++start;
  start += 3;  // the keyword
  while (start < line.size() && spaceOrTab(line[start])) ++start;
  std::size_t stop = line.size();  // one past the passkey's last character
  while (stop > 0 &&
         (line[stop - 1] == '\0' || spaceOrTab(line[stop - 1]) || line[stop - 1] == '\n' || line[stop - 1] == '\r')) {
    --stop;
  }
  if (stop <= start) {
    diagnostics.Error(MessageForm::kCapitalised, {"Invalid passkey specified"});
    return;
  }
  current.recordOrKey = static_cast<std::int16_t>(PasskeyHash(line.substr(start, stop - start)));
}

}  // namespace

PreviousOperands PreviousOperandsOf(const ObjectRecord& record) {
  PreviousOperands operands{};
  for (std::size_t i = 0; i < operands.size(); ++i) operands[i] = record.*kPreviousMembers[i];
  return operands;
}

void SetPreviousOperands(ObjectRecord& record, const PreviousOperands& operands) {
  for (std::size_t i = 0; i < operands.size(); ++i) record.*kPreviousMembers[i] = operands[i];
}

std::int32_t EvaluateExpression(std::string_view line, const ObjectRecord& current, const ObjectRecord& previous,
                                Diagnostics& diagnostics) {
  std::size_t i = 0;
  while (i < line.size() && !IsOperandLetter(line[i])) ++i;
  if (i == line.size()) return 0;
  while (i < line.size() && IsOperandLetter(line[i])) ++i;  // the keyword

  std::int32_t result = 0;
  char op = '+';
  // The next operator at or after the last search, found once: a line whose
  // only operator is at its end is not searched to its end from every operand.
  std::size_t nextOperator = 0;
  bool operatorFound = false;
  for (;;) {
    while (i < line.size() && !IsOperandLetter(line[i])) ++i;
    if (i == line.size()) return result;
    std::size_t start = i;
    while (i < line.size() && IsOperandLetter(line[i])) ++i;
    std::string_view operand = line.substr(start, i - start);

    std::int32_t value = 0;
    if (IsDigit(operand[0])) {
      std::size_t d = 0;
      value = Wrap(Digits(operand, d));
    } else {
      bool named = false;
      for (const OperandName& name : kOperandNames) {
        if (CompareNoCase(operand, name.name, name.name.size()) == 0) {
          value = (name.previous ? previous : current).*name.member;
          named = true;
          break;
        }
      }
      if (!named) diagnostics.ExpressionError(kUnknownOperand, operand);
    }
    result = Combine(op, result, value, diagnostics);

    if (!operatorFound || nextOperator < i) {
      nextOperator = i;
      while (nextOperator < line.size() && !IsOperator(line[nextOperator])) ++nextOperator;
      if (nextOperator == line.size()) nextOperator = std::string_view::npos;
      operatorFound = true;
    }
    if (nextOperator == std::string_view::npos) return result;
    op = line[nextOperator];
    // The next operand is searched from just after this one, not after the operator.
  }
}

void ParseFieldValue(int field, std::string_view line, const ParseContext& object, Diagnostics& diagnostics) {
  ObjectRecord& current = object.current;
  if (IsNumberField(field)) {
    StoreNumber(current, field, EvaluateExpression(line, current, object.previous, diagnostics));
    return;
  }
  auto low16 = [](std::int32_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v)); };
  switch (field) {
    case kFieldTabs: {
      const std::array<std::int32_t, kMaxTabs> numbers = NumberList(line).numbers;
      for (std::size_t i = 0; i < numbers.size(); ++i) current.tabs[i] = low16(numbers[i]);
      break;
    }
    case kFieldPages: {
      current.pages = 0;
      const NumberListRead read = NumberList(line);
      for (std::size_t k = 0; k < read.count; ++k) {
        const std::int32_t page = read.numbers[k];
        if (page >= 1 && page <= kPageCount) current.pages |= 1u << (page - 1);
      }
      break;
    }
    case kFieldStyle: ParseStyle(line, current, diagnostics); break;
    case kFieldLinks: ParseLinks(line, current, object.ids, object.references, diagnostics); break;
    case kFieldBtext: ParseButtonText(line, current); break;
    case kFieldKey: ParsePasskey(line, current, diagnostics); break;
    case kFieldCompress: current.compressed = 1; break;
    default: break;
  }
}

}  // namespace folio
