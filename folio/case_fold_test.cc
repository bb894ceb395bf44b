// Tests of the case-insensitive keyword comparisons.
#include "folio/case_fold.h"

#include <gtest/gtest.h>

namespace folio {
namespace {

TEST(Keywords, KeywordEqualsFoldsOnlyAsciiLetters) {
  EXPECT_TRUE(KeywordEquals("pntfile", "PNTFILE"));
  EXPECT_FALSE(KeywordEquals("PNTFILE", "PNTFILES"));
  EXPECT_FALSE(KeywordEquals("PNTFILES", "PNTFILE"));
  EXPECT_TRUE(KeywordEquals("", ""));
  EXPECT_FALSE(KeywordEquals("\xE9", "\xC9"));  // bytes above 0x7F keep their case
  EXPECT_FALSE(KeywordEquals("[", "{"));        // only a..z fold
}

TEST(Keywords, CompareNoCase) {
  EXPECT_EQ(CompareNoCase("PrevX+1", "prevx", 5), 0);
  EXPECT_EQ(CompareNoCase("ab", "ab", 10), 0);  // both end before n
  EXPECT_EQ(CompareNoCase("abc", "abd", 3), 1);
  EXPECT_EQ(CompareNoCase("abd", "abc", 3), -1);
  EXPECT_NE(CompareNoCase("ab", "abc", 3), 0);
  EXPECT_EQ(CompareNoCase("x", "y", 0), 0);
}

TEST(Keywords, EndsWithNoCaseNeedsSomethingBeforeTheSuffix) {
  EXPECT_TRUE(EndsWithNoCase("Doc.pdb", ".PDB"));
  EXPECT_FALSE(EndsWithNoCase(".pdb", ".PDB"));
  EXPECT_FALSE(EndsWithNoCase("Doc.pd", ".PDB"));
}

}  // namespace
}  // namespace folio
