// Tests of the quiet switch's console: progress lines out, everything else through.
#include "lister/quiet_console.h"

#include <gtest/gtest.h>

namespace folio {
namespace {

TEST(QuietConsole, LeavesOutProgressLinesHoweverTheyArrive) {
  const std::string printed =
      "   0. Found object type LABEL\n"
      "   12. Found TRES text resource\n"
      "   3 . not a progress line\n"
      "    4. nor this\n"
      "Error: file is not a valid Vornel Database.\n"
      "   5. Skipping Drawmere image record\n";
  const std::string kept = "   3 . not a progress line\n    4. nor this\nError: file is not a valid Vornel Database.\n";
  for (std::size_t chunk : {printed.size(), std::size_t{1}, std::size_t{5}}) {
    StringConsole out;
    {
      QuietConsole quiet(out);
      for (std::size_t i = 0; i < printed.size(); i += chunk) quiet.Write(std::string_view(printed).substr(i, chunk));
    }
    EXPECT_EQ(out.Output(), kept) << chunk;
  }
}

TEST(QuietConsole, PromptsShowBeforeTheAnswerIsRead) {
  StringConsole out("secret\n");
  QuietConsole quiet(out);
  quiet.Write("   4. Found object type PASSWORD\n");
  quiet.Write("Enter Password to unlock this doc: ");
  EXPECT_EQ(out.Output(), "Enter Password to unlock this doc: ");
  std::string answer;
  EXPECT_TRUE(quiet.ReadSecretLine(answer));
  EXPECT_EQ(answer, "secret");
  quiet.Write("   5. Found object type LABEL\n");   // the answer ended the prompt's line
  quiet.Write("x   6. Found object type LABEL\n");  // not at a line start
  quiet.Write("   ");                               // held back until the line is whole or the end
  EXPECT_EQ(out.Output(), "Enter Password to unlock this doc: x   6. Found object type LABEL\n");
}

}  // namespace
}  // namespace folio
