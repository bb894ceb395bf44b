// Tests of the statement log and of the statement source that records and replays it.
#include "compiler/statement_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/statement_source.h"

namespace folio {
namespace {

struct Seen {
  std::string line;
  int lineNumber;
  int kind;
  int field;
  bool operator==(const Seen&) const = default;
};

// Every statement of a pass over source, as the source gives them; bodies
// are not read, so each TEXT line is taken to end its body at once.
std::vector<Seen> Statements(std::string_view source, StatementLog& log, StatementSource::Mode mode, int& lineNumber) {
  StatementSource statements(source, log, mode, lineNumber);
  std::vector<Seen> seen;
  StatementLine s;
  while (statements.Next(s)) {
    seen.push_back({std::string(s.line), s.lineNumber, s.kind, s.field});
    if (IsBodyField(s.field)) {
      EXPECT_TRUE(statements.BodyEnded({static_cast<std::uint32_t>(statements.reader.pos), BodyEnd::kLineHandedBack}));
    }
  }
  return seen;
}

// Blank lines, comments and directives are no statements; the lines between
// two statements are counted however many there are, and a line longer than
// an entry can say comes back whole.
TEST(StatementLog, AReplayGivesWhatTheRecordingRead) {
  const std::string longLine = " TEXT \"" + std::string(70000, 'a') + "\"\n";
  const std::string source = "# comment\nOUTFILE x\nLABEL a\n X 1\n" + std::string(600, '\n') + " BOGUS\n" + longLine +
                             "\n;c\nTRES t\n TEXT \"t\"\n";
  StatementLog log;
  log.Start(source);
  int recordedLines = 0;
  const std::vector<Seen> recorded = Statements(source, log, StatementSource::Mode::kRecord, recordedLines);
  log.Finish(recordedLines);
  const std::vector<Seen> expected = {
      {"LABEL a\n", 3, kKindLabel, -1},
      {" X 1\n", 4, -1, kFieldX},
      {" BOGUS\n", 5, -1, -1},  // the run of line ends is one to the reader
      {longLine, 6, -1, kFieldText},
      {"TRES t\n", 8, kKindTextResource, -1},  // after the comment: the blank line is no line of its own
      {" TEXT \"t\"\n", 9, -1, kFieldText},
  };
  EXPECT_EQ(recorded, expected);
  EXPECT_TRUE(log.Complete());
  EXPECT_EQ(log.LastLine(), 9);

  int replayedLines = 0;
  EXPECT_EQ(Statements(source, log, StatementSource::Mode::kReplay, replayedLines), expected);
  EXPECT_EQ(replayedLines, 9);
}

// Passing an object steps to the next object line, and a body of it that
// ran to the end of the source ends the pass, at the last line counted.
TEST(StatementLog, PassingAnObject) {
  const std::string source = "LABEL a\n X 1\n TEXT \"a\"\n\nLIST b\n TEXT \"b\"\n";
  StatementLog log;
  log.Start(source);
  int lines = 0;
  {
    StatementSource recording(source, log, StatementSource::Mode::kRecord, lines);
    StatementLine s;
    while (recording.Next(s)) {
      if (!IsBodyField(s.field)) continue;
      const bool last = s.lineNumber == 5;
      recording.BodyEnded(
          {static_cast<std::uint32_t>(recording.reader.pos), last ? BodyEnd::kEndOfInput : BodyEnd::kLineHandedBack});
    }
  }
  log.Finish(lines);
  int replayed = 0;
  StatementSource replay(source, log, StatementSource::Mode::kReplay, replayed);
  ASSERT_TRUE(replay.ReplayingAll());
  StatementLine s;
  ASSERT_TRUE(replay.Next(s));
  EXPECT_EQ(s.kind, kKindLabel);
  replay.PassObject();
  ASSERT_TRUE(replay.Next(s));
  EXPECT_EQ(std::tuple(s.kind, s.lineNumber), std::tuple(kKindList, 4));
  replay.PassObject();  // its body ended the source
  EXPECT_FALSE(replay.Next(s));
  EXPECT_EQ(replayed, 5);
}

// A body that ends elsewhere than recorded stops the replay: the source is
// read from where the body ended, the line it handed back first.
TEST(StatementLog, ABodyEndingElsewhereStopsTheReplay) {
  const std::string source = "LABEL a\n TEXT \"a\"\n  \"b\"\n X 1\n";
  StatementLog log;
  log.Start(source);
  int lines = 0;
  {
    StatementSource recording(source, log, StatementSource::Mode::kRecord, lines);
    StatementLine s;
    while (recording.Next(s)) {
      if (IsBodyField(s.field)) recording.BodyEnded({100, BodyEnd::kLineHandedBack});  // as if it ended elsewhere
    }
  }
  log.Finish(lines);
  int replayed = 0;
  StatementSource replay(source, log, StatementSource::Mode::kReplay, replayed);
  StatementLine s;
  ASSERT_TRUE(replay.Next(s));
  ASSERT_TRUE(replay.Next(s));
  ASSERT_EQ(s.field, kFieldText);
  // The body reads its second line and hands back the third.
  std::string_view line;
  ASSERT_TRUE(ReadSourceLine(replay.reader, line));
  ASSERT_TRUE(ReadSourceLine(replay.reader, line));
  replayed = 4;
  EXPECT_FALSE(replay.BodyEnded({static_cast<std::uint32_t>(replay.reader.pos), BodyEnd::kLineHandedBack}));
  EXPECT_FALSE(replay.ReplayingAll());
  replay.HandBack(line);
  ASSERT_TRUE(replay.Next(s));
  EXPECT_EQ(std::tuple(std::string(s.line), s.lineNumber, s.field), std::tuple(std::string(" X 1\n"), 4, kFieldX));
  EXPECT_FALSE(replay.Next(s));
}

// A log that was full before the end is no log of the whole source: the
// replay gives what it holds, and the source is read on from there.
TEST(StatementLog, AFullLogIsReadOnFromItsEnd) {
  std::string source;
  for (std::size_t i = 0; i < StatementLog::kMostStatements / 2 + 5; ++i) source += "LABEL a\n X 1\n";
  StatementLog log;
  log.Start(source);
  int lines = 0;
  const std::vector<Seen> recorded = Statements(source, log, StatementSource::Mode::kRecord, lines);
  log.Finish(lines);
  EXPECT_FALSE(log.Complete());
  int replayedLines = 0;
  StatementSource replay(source, log, StatementSource::Mode::kReplay, replayedLines);
  EXPECT_FALSE(replay.ReplayingAll());
  std::size_t count = 0;
  StatementLine s;
  bool same = true;
  while (replay.Next(s)) {
    same = same && s.lineNumber == recorded[count].lineNumber && s.line == recorded[count].line;
    ++count;
  }
  EXPECT_TRUE(same);
  EXPECT_EQ(count, recorded.size());
  EXPECT_EQ(replayedLines, lines);
}

}  // namespace
}  // namespace folio
