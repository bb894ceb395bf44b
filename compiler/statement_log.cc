// The scanning pass's record of its statement lines and of where each body ended, replayed by the passes after it.
#include "compiler/statement_log.h"

#include <algorithm>

namespace folio {

bool StatementLog::IsBodyLine(const Entry& entry) {
  return entry.word >= kKindCount && IsBodyField(entry.word - kKindCount);
}

void StatementLog::Start(std::string_view source) {
  source_ = source;
  statements_.clear();
  longLines_.clear();
  bodyEnds_.clear();
  recording_ = source.size() <= UINT32_MAX;
  complete_ = false;
  line_ = 0;
  // Room for a statement on every line the source can hold, as many as are
  // kept at the most: pages never written to cost nothing, and the list is
  // not copied as it grows.
  if (recording_) statements_.reserve(std::min(source.size() / 2 + 1, kMostStatements));
}

bool StatementLog::Add(const StatementLine& statement) {
  // More lines between two statements than one entry can count go in entries of their own before it.
  const int linesOn = statement.lineNumber - line_;
  const std::size_t linesOnly = linesOn > kMostLinesOn ? static_cast<std::size_t>(linesOn - 1) / kMostLinesOn : 0;
  if (recording_ && statements_.size() + linesOnly >= kMostStatements) recording_ = false;
  if (!recording_) return false;
  for (std::size_t k = 0; k < linesOnly; ++k) statements_.push_back({0, 0, kMostLinesOn, kLinesOnly});
  const std::string_view line = statement.line;
  const auto at = static_cast<std::uint32_t>(line.data() - source_.data());
  const auto length = static_cast<std::uint16_t>(std::min<std::size_t>(line.size(), kLongLine));
  if (length == kLongLine) longLines_.push_back(static_cast<std::uint32_t>(line.size()));
  const int word = statement.kind >= 0 ? statement.kind : statement.field >= 0 ? kKindCount + statement.field : -1;
  const auto rest = static_cast<std::uint8_t>(linesOn - static_cast<int>(linesOnly) * kMostLinesOn);
  statements_.push_back({at, length, rest, static_cast<std::int8_t>(word)});
  line_ = statement.lineNumber;
  return true;
}

void StatementLog::Finish(int lastLine) {
  complete_ = recording_;
  lastLine_ = lastLine;
}

StatementLine StatementLog::Replay::Next(std::size_t& at) {
  for (;;) {
    const Entry& entry = log_.statements_[next_++];
    line_ += entry.linesOn;
    if (entry.word == kLinesOnly) continue;
    at = entry.at;
    const std::size_t length = entry.length == kLongLine ? log_.longLines_[nextLong_++] : entry.length;
    StatementLine statement{log_.source_.substr(entry.at, length), line_};
    if (entry.word >= kKindCount) {
      statement.field = entry.word - kKindCount;
    } else {
      statement.kind = entry.word;  // or -1, for a tag that is no field
    }
    return statement;
  }
}

bool StatementLog::Replay::PassObject() {
  // Of its bodies only one that ends the source matters: it ends the pass.
  bool endOfInput = false;
  for (; next_ < log_.statements_.size() && !endOfInput; ++next_) {
    const Entry& entry = log_.statements_[next_];
    if (IsObjectLine(entry)) break;
    line_ += entry.linesOn;
    if (entry.length == kLongLine && entry.word != kLinesOnly) ++nextLong_;
    if (IsBodyLine(entry)) endOfInput = log_.bodyEnds_[nextBody_++].end == BodyEnd::kEndOfInput;
  }
  return endOfInput;
}

}  // namespace folio
