// Tests of the text listing: quoting, line breaks, tabs, references and the string counts of a text section.
#include "folio/text_listing.h"

#include <gtest/gtest.h>

#include "folio/record_reader.h"
#include "folio/vocabulary.h"
#include "tests/support/fixture_database.h"

namespace folio {
namespace {

std::string Entry(std::string_view text, int kind = kKindLabel, std::size_t recordCount = 10) {
  std::string out;
  {
    ListingWriter writer(out);
    WriteTextStrings({text}, writer, kind, LabelFormatFor(recordCount));
  }
  return out;
}

struct TextCase {
  const char* name;
  std::string text;
  int kind;
  std::string expected;
};

TEST(TextEntry, WritesTheFormsTheCompilerReadsBack) {
  const TextCase cases[] = {
      {"plain", "Hello", kKindLabel, "\tTEXT\n\t\t\"Hello\"\n"},
      {"line break", "Hello\rWorld", kKindLabel, "\tTEXT\n\t\t\"Hello\"\n\t\t\"World\"\n"},
      {"ends with a line break", "end\r", kKindLabel, "\tTEXT\n\t\t\"end\"\n\t\t\"\"\n"},
      {"empty", "", kKindLabel, "\tTEXT\n\t\t\"\"\n"},
      {"tab", "a\tb", kKindLabel, "\tTEXT\n\t\t\"a\" \"b\"\n"},
      {"quote doubled", "say \"hi\"", kKindLabel, "\tTEXT\n\t\t\"say \"\"hi\"\"\"\n"},
      {"quote next to a tab", "\"\t\"", kKindLabel, "\tTEXT\n\t\t\"\"\"\" \"\"\"\"\n"},
      // A quote, blanks and a quote would read back as a tab: the text goes on in a joined line.
      {"quote blanks quote", "a\"  \"b", kKindLabel, "\tTEXT\n\t\t\"a\"\"  \"\\\n\t\t\"\"\"b\"\n"},
      {"quote blank tab", "\" \tx", kKindLabel, "\tTEXT\n\t\t\"\"\" \"\\\n\t\t\"\" \"x\"\n"},
      {"quote blank letter", "\" x \"", kKindLabel, "\tTEXT\n\t\t\"\"\" x \"\"\"\n"},
      // A run of quotes is doubled as one; after blanks after a quote, the run starts the joined line.
      {"run of quotes", "\"\"\"x", kKindLabel, "\tTEXT\n\t\t\"\"\"\"\"\"\"x\"\n"},
      {"quote blanks run of quotes", "\"  \"\"\"", kKindLabel, "\tTEXT\n\t\t\"\"\"  \"\\\n\t\t\"\"\"\"\"\"\"\"\n"},
      {"line feed becomes a line break", "a\nb", kKindLabel, "\tTEXT\n\t\t\"a\"\n\t\t\"b\"\n"},
      {"ctrl-z left out",
       "a\x1a"
       "b",
       kKindLabel, "\tTEXT\n\t\t\"ab\"\n"},
      {"high bytes unchanged", "\x80\xff", kKindLabel, "\tTEXT\n\t\t\"\x80\xff\"\n"},
      {"inline reference", "see @00004@.", kKindLabel, "\tTEXT\n\t\t\"see @ln0005.\"\n"},
      {"two references", "@00004@@00005@", kKindLabel, "\tTEXT\n\t\t\"@ln0005@ln0006\"\n"},
      {"four digits", "@0004@", kKindLabel, "\tTEXT\n\t\t\"@0004@\"\n"},
      {"no closing at sign", "@12345X", kKindLabel, "\tTEXT\n\t\t\"@12345X\"\n"},
      {"at sign between letters", "a@b", kKindLabel, "\tTEXT\n\t\t\"a@b\"\n"},
      {"trailing at sign", "x@", kKindLabel, "\tTEXT\n\t\t\"x@\"\n"},
      {"hash form", "#00004#", kKindLabel, "\tTEXT\n\t\t\"#00004#\"\n"},
      {"reference beyond the records", "@00010@", kKindLabel, "\tTEXT\n\t\t\"@00010@\"\n"},
      {"kind without references", "@00004@", kKindGoto, "\tTARGET\n\t\t\"@00004@\"\n"},
      {"image label", "Pics", kKindImage, "\tDATABASE\n\t\t\"Pics\"\n"},
      {"text resource label", "x", kKindTextResource, "\tTEXT\n\t\t\"x\"\n"},
      {"resource reference", "!@7", kKindLabel, "\tTEXT @ln0008\n"},
      {"resource reference to record 0", "!@0", kKindGoto, "\tTARGET @ln0001\n"},
      {"leading zero is text", "!@07", kKindLabel, "\tTEXT\n\t\t\"!@07\"\n"},
      {"letters are text", "!@abc", kKindLabel, "\tTEXT\n\t\t\"!@abc\"\n"},
      {"beyond the records is text", "!@10", kKindLabel, "\tTEXT\n\t\t\"!@10\"\n"},
      {"bare marker is text", "!@", kKindLabel, "\tTEXT\n\t\t\"!@\"\n"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(Entry(c.text, c.kind), c.expected) << c.name;
  }
}

// Plain bytes are copied in runs found several at a time: each byte that
// needs care, and bytes that only look like one, must be found wherever they
// stand in a long text.
TEST(TextEntry, FindsEveryByteThatNeedsCareWhereverItStands) {
  struct Piece {
    std::string text;
    std::string listed;
  };
  const Piece pieces[] = {{"\r", "\"\n\t\t\""}, {"\n", "\"\n\t\t\""}, {"\x1a", ""},
                          {"\t", "\" \""},      {"\"", "\"\""},       {"@00004@", "@ln0005"},
                          {"\x01", "\x01"},     {"\x1f", "\x1f"},     {"!", "!"},
                          {"#", "#"},           {"\x80", "\x80"},     {"\xff", "\xff"}};
  constexpr std::size_t kLength = 20;
  for (const Piece& p : pieces) {
    for (std::size_t at = 0; at <= kLength; ++at) {
      const std::string before(at, 'a');
      const std::string after(kLength - at, 'a');
      EXPECT_EQ(Entry(before + p.text + after), "\tTEXT\n\t\t\"" + before + p.listed + after + "\"\n")
          << p.listed << " after " << at;
    }
  }
}

TEST(TextEntry, LabelsWidenTogetherBeyondNineThousandNineHundredNinetyNineRecords) {
  EXPECT_EQ(Entry("@09998@", kKindLabel, 9999), "\tTEXT\n\t\t\"@ln9999\"\n");
  EXPECT_EQ(Entry("@00004@", kKindLabel, 10000), "\tTEXT\n\t\t\"@ln00005\"\n");
  EXPECT_EQ(Entry("!@9999", kKindLabel, 10000), "\tTEXT @ln10000\n");
  EXPECT_EQ(LabelFormatFor(65535).Label(65534), "ln65535");
}

std::string Section(const Bytes& record, int kind, int count) {
  ByteReader in{record};
  if (kind == kKindTextResource) {
    in.Seek(12);  // tag, length and the four payload bytes
  } else {
    in.Seek(4);
    ReadObjectHeader(in);
  }
  std::vector<std::string_view> strings;
  ReadTextStrings(in, count, strings);
  std::string out;
  {
    ListingWriter writer(out);
    WriteTextStrings(strings, writer, kind, LabelFormatFor(10));
  }
  return out;
}

TEST(WriteTextSection, TextResourceListsEveryStringItsOffsetsCount) {
  Bytes record = fixture::TresBytes({"one", "", "!@3"});
  EXPECT_EQ(Section(record, kKindTextResource, kStringsFromOffsets),
            "\tTEXT\n\t\t\"one\"\n\tTEXT\n\t\t\"\"\n\tTEXT @ln0004\n");
}

TEST(WriteTextSection, CountsAreBoundedByTheBytesOfTheRecord) {
  // A TOFF length of 60,000 offsets in a record of a few bytes.
  Bytes tres = fixture::TresBytes({"a", "b"});
  tres[18] = 0xEA;
  tres[19] = 0x60;
  EXPECT_EQ(Section(tres, kKindTextResource, kStringsFromOffsets), "");

  // An object that claims more strings than it holds lists those it has.
  Bytes object = fixture::ObjectBytes(fixture::Object(kKindLabel), {"a", "b"});
  EXPECT_EQ(Section(object, kKindLabel, 32767), "\tTEXT\n\t\t\"a\"\n\tTEXT\n\t\t\"b\"\n");

  // A last string without its zero byte ends with the record.
  Bytes cut = fixture::ObjectBytes(fixture::Object(kKindLabel), {"abc"});
  cut.resize(cut.size() - 1);
  EXPECT_EQ(Section(cut, kKindLabel, 1), "\tTEXT\n\t\t\"abc\"\n");
}

}  // namespace
}  // namespace folio
