// Tests of the playground's compilation: its messages as the page shows them, the database name and the download's
// name.
#include "playground/playground.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace folio {
namespace {

struct MessagesCase {
  std::string_view source;
  std::string_view messages;
};

TEST(CompileInPlaygroundTest, GivesEachMessageWithTheLineAnEditorShows) {
  const MessagesCase cases[] = {
      {"LABEL a\n  X 1\n  Y 1\n  TEXT \"ok\"\n", ""},
      // Past an empty line the editor's line number, not the reader's.
      {"LABEL a\n  X 1\n\n  BOGUS 2\n  Y 1\n  TEXT \"ok\"\n", "4\twarning\tUnknown tag BOGUS found\n"},
      {"LABEL a\n  X 1\n  Y 1\n  TEXT \"open\n", "4\terror\tMissing end quote\n"},
      // A message about no line has line 0.
      {"PNTFILE no-such-image.pdb\nLABEL a\n  X 1\n  Y 1\n  TEXT \"ok\"\n",
       "0\terror\tCan't open image database no-such-image.pdb.\n"},
  };
  for (const MessagesCase& c : cases) {
    EXPECT_EQ(CompileInPlayground(c.source, "Untitled").parts[kPartMessages], c.messages) << c.source;
  }
}

struct NamesCase {
  std::string_view source;
  std::string_view databaseName;
  std::string_view fileName;
};

TEST(CompileInPlaygroundTest, NamesTheDatabaseAndTheDownloadAsTheDirectivesSay) {
  const NamesCase cases[] = {
      {"LABEL a\n", "Untitled", "folio.pdb"},
      {"OUTNAME \"Two Words\"\nOUTFILE out/doc\nLABEL a\n", "Two Words", "doc.pdb"},
      {"outfile Doc.PDB\noutname first\nOUTNAME second\nLABEL a\n", "second", "Doc.PDB"},
      {"OUTNAME 0123456789012345678901234567890123456789\n", "0123456789012345678901234567890", "folio.pdb"},
  };
  for (const NamesCase& c : cases) {
    const PlaygroundResult result = CompileInPlayground(c.source, "Untitled");
    const std::string& database = result.parts[kPartDatabase];
    ASSERT_GE(database.size(), 32u);
    // The header's first 32 bytes hold the name and its zero byte.
    EXPECT_EQ(std::string_view(database).substr(0, database.find('\0')), c.databaseName) << c.source;
    EXPECT_EQ(result.parts[kPartFileName], c.fileName) << c.source;
  }
}

TEST(CompileInPlaygroundTest, KeepsTheBytesOfTheCodePage) {
  const PlaygroundResult result = CompileInPlayground("LABEL a\n  X 1\n  Y 1\n  TEXT \"caf\xe9 \x80\"\n", "Untitled");
  EXPECT_NE(result.parts[kPartDatabase].find("caf\xe9 \x80"), std::string::npos);
  EXPECT_NE(result.parts[kPartPreview].find("caf\xc3\xa9 \xe2\x82\xac"), std::string::npos);
}

}  // namespace
}  // namespace folio
