// The scanning pass's record of its statement lines and of where each body ended, replayed by the passes after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "compiler/text_body.h"
#include "folio/vocabulary.h"

namespace folio {

// Where a body ended: the reader's place after it, and how.
struct BodyEnding {
  std::uint32_t after;
  BodyEnd end;
  bool operator==(const BodyEnding&) const = default;
};

// A statement line: an object line (kind set), a field line of the current
// object (field set) or a line whose first word is neither (both -1).
struct StatementLine {
  std::string_view line;
  int lineNumber = 0;
  int kind = -1;
  int field = -1;
};

// Every line that is not blank, a comment or an output-name line (the line a
// body hands back included), in order, eight bytes each, so the passes after
// the scanning pass need not read and look up those lines again. It keeps at
// most kMostStatements; once that is passed, it stops for good, and the
// passes read the rest of the source themselves.
class StatementLog {
 public:
  static constexpr std::size_t kMostStatements = std::size_t{1} << 19;  // 4 MiB of them

  // Empties the log for a source of that many bytes; one too large for its
  // offsets is not recorded at all.
  void Start(std::string_view source);
  // Adds the statement, unless the log has stopped; false when it was not added.
  bool Add(const StatementLine& statement);
  // Adds where the body of the statement added last ended.
  void AddBodyEnding(BodyEnding ending) { bodyEnds_.push_back(ending); }
  // At the end of the scanning pass, at its last line.
  void Finish(int lastLine);
  // Whether the log holds every statement of the source.
  bool Complete() const { return complete_; }
  int LastLine() const { return lastLine_; }

  // Reads the log back from its start.
  class Replay {
   public:
    explicit Replay(const StatementLog& log) : log_(log) {}
    bool AtEnd() const { return next_ == log_.statements_.size(); }
    // The next statement, with where its line starts in the source; not at the end.
    StatementLine Next(std::size_t& at);
    // Where the next body recorded ended.
    BodyEnding NextBodyEnding() { return log_.bodyEnds_[nextBody_++]; }
    // Passes the statements up to the next object line, the lines of an
    // object the pass steps over; true when one of its bodies ended the source.
    bool PassObject();

   private:
    const StatementLog& log_;
    std::size_t next_ = 0;
    std::size_t nextLong_ = 0;
    std::size_t nextBody_ = 0;
    int line_ = 0;  // the line number of the statement taken last
  };

 private:
  struct Entry {
    std::uint32_t at;      // where the line starts in the source
    std::uint16_t length;  // the line as it was read, or kLongLine for a line at least that long (in longLines_)
    std::uint8_t linesOn;  // from the entry before
    std::int8_t word;      // an object line's kind, kKindCount + a field line's field, -1 for a tag that
                           // is no field, or kLinesOnly: no statement, only lines to count
  };
  static_assert(sizeof(Entry) == 8);
  static constexpr std::uint16_t kLongLine = UINT16_MAX;
  static constexpr std::uint8_t kMostLinesOn = UINT8_MAX;
  static constexpr std::int8_t kLinesOnly = -2;
  static_assert(kKindCount + kFieldCount <= INT8_MAX);
  static bool IsObjectLine(const Entry& entry) { return entry.word >= 0 && entry.word < kKindCount; }
  static bool IsBodyLine(const Entry& entry);

  std::string_view source_;
  bool recording_ = false;
  bool complete_ = false;
  int lastLine_ = 0;  // the lines the scanning pass counted
  int line_ = 0;      // the line number of the statement added last
  std::vector<Entry> statements_;
  std::vector<std::uint32_t> longLines_;  // the lengths of the lines of kLongLine bytes or more, in order
  std::vector<BodyEnding> bodyEnds_;
};

}  // namespace folio
