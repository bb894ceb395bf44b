// The statements of one pass, read from the source or replayed from the scanning pass's log.
#include "compiler/statement_source.h"

#include "folio/case_fold.h"

namespace folio {

bool StatementSource::Next(StatementLine& statement) {
  if (ended_) return false;
  if (replaying_ && replay_.AtEnd()) {
    if (log_.Complete()) {
      lineNumber_ = log_.LastLine();  // with the lines after the last statement
      return false;
    }
    replaying_ = false;  // the reader and the pending line are where the last statement left them
  }
  if (!replaying_) return Read(statement);
  std::size_t at = 0;
  statement = replay_.Next(at);
  pending_ = false;
  reader.pos = at;
  lineNumber_ = statement.lineNumber;
  // Where the reader stands after the line: needed by a body, and once the source is read again.
  if (IsBodyField(statement.field) || replay_.AtEnd()) StepOverLine(reader, statement.line);
  return true;
}

bool StatementSource::Read(StatementLine& statement) {
  for (;;) {
    if (!pending_) {
      if (!ReadSourceLine(reader, line_)) return false;
      ++lineNumber_;
    }
    pending_ = false;
    const std::string_view word = FirstWord(line_);
    if (KeywordEquals(word, "OUTFILE") || KeywordEquals(word, "OUTNAME") || KeywordEquals(word, "PNTFILE")) continue;
    if (word.empty() || word[0] == '#' || word[0] == '/' || word[0] == ';') continue;  // a comment
    statement = {line_, lineNumber_};
    const int found = FindKindOrField(word);
    if (found < kKindCount) {
      statement.kind = found;  // or -1, for neither
    } else {
      statement.field = found - kKindCount;
    }
    recorded_ = recording_ && log_.Add(statement);
    return true;
  }
}

void StatementSource::PassObject() {
  if (!replay_.PassObject()) return;
  lineNumber_ = log_.LastLine();
  ended_ = true;
}

bool StatementSource::BodyEnded(BodyEnding ending) {
  if (recorded_) log_.AddBodyEnding(ending);
  if (!replaying_ || replay_.NextBodyEnding() == ending) return true;
  replaying_ = false;  // read on from where this body ended
  return false;
}

}  // namespace folio
