// The statements of one pass, read from the source or replayed from the scanning pass's log.
#pragma once

#include <string_view>

#include "compiler/source_reader.h"
#include "compiler/statement_log.h"

namespace folio {

// Gives a pass its statement lines one at a time, with their numbers in
// lineNumber (which bodies count on as they read further lines). The
// scanning pass reads the source and records what it reads in the log; the
// passes after it replay the log, for as long as every body ends where it
// ended there (a text grown or shrunk by its references may stop a body at
// another line), and read the source from where the body ended on.
class StatementSource {
 public:
  enum class Mode { kRecord, kReplay };
  StatementSource(std::string_view source, StatementLog& log, Mode mode, int& lineNumber)
      : reader{source},
        lineNumber_(lineNumber),
        log_(log),
        replay_(log),
        recording_(mode == Mode::kRecord),
        replaying_(mode == Mode::kReplay) {}

  // The next statement; false at the end of the source.
  bool Next(StatementLine& statement);

  // Whether the statements come from a log of the whole source: only then
  // may the pass step over objects by it.
  bool ReplayingAll() const { return replaying_ && log_.Complete(); }
  // Steps over the statements of the object begun, up to the next object
  // line; the pass ends there when one of its bodies ended the source.
  void PassObject();

  // After a body: where it ended, recorded or checked against the record.
  // False when it ended elsewhere than it did in the scanning pass: the
  // source is read from here on.
  bool BodyEnded(BodyEnding ending);
  // The line a body read that is not part of it: the next statement's.
  void HandBack(std::string_view line) {
    line_ = line;
    pending_ = true;
  }

  SourceReader reader;  // where the next line starts; bodies read on with it

 private:
  bool Read(StatementLine& statement);

  int& lineNumber_;
  StatementLog& log_;
  StatementLog::Replay replay_;
  bool recording_;
  bool replaying_;
  bool recorded_ = false;  // whether the statement given last went into the log
  bool ended_ = false;
  bool pending_ = false;  // whether line_ is a handed-back line, the next to be read
  std::string_view line_;
};

}  // namespace folio
