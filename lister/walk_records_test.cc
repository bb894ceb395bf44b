// Tests of the record walk: compressed and unknown records, the password and damaged files.
#include "lister/walk_records.h"

#include <gtest/gtest.h>

#include <random>

#include "folio/passkey.h"
#include "folio/vocabulary.h"
#include "tests/support/fixture_database.h"

namespace folio {
namespace {

using fixture::Object;

struct Walk {
  WalkResult result;
  std::string console;
  std::string listing;
};

// No sink is passed, so the whole listing stays in walk.listing. The record count is separate from
// the image, which lets a caller ask for more records than the image holds.
Walk RunWalk(const std::string& image, std::size_t recordCount, std::string input = "") {
  StringConsole console(std::move(input));
  Walk walk;
  walk.result = WalkRecords(fixture::AsBytes(image), recordCount, walk.listing, console);
  walk.console = console.Output();
  return walk;
}

Walk RunWalk(const std::vector<Bytes>& records, std::string input = "") {
  return RunWalk(fixture::Image(records), records.size(), std::move(input));
}

// Stores the high byte first, the byte order of the database.
void SetWord(Bytes& record, std::size_t at, std::uint16_t value) {
  record[at] = static_cast<std::uint8_t>(value >> 8);
  record[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

constexpr std::size_t kTabCountAt = 8 + 34;  // tag, length, then the payload offset of tabCount

TEST(WalkRecords, ListsCompressedRecordsAndReportsTheOthers) {
  const PairTable table = fixture::SomePairTable();
  ObjectRecord label = Object(kKindLabel);
  label.x = 1;
  label.tabs.fill(-1);
  Bytes tooManyTabs = fixture::ObjectBytes(Object(kKindList));
  SetWord(tooManyTabs, kTabCountAt, 65);
  Bytes negativeTabs = fixture::ObjectBytes(Object(kKindList));
  // 0xFFFF reads as -1 in a signed word. Like the count of 65 above, it makes the record an
  // unknown object; the count is not cut down to fit.
  SetWord(negativeTabs, kTabCountAt, 0xFFFF);

  // The pair table has to come first, since records 1, 2 and 9 are decoded with it. Record 9
  // decodes, but what comes out is neither an object nor a text resource, so it is reported like
  // an image record and not as an unknown object.
  Walk walk = RunWalk({
      CtabRecord(table),
      fixture::Compressed(fixture::ObjectBytes(label, {"hi"}), table),
      fixture::Compressed(fixture::TresBytes({"shared", "!@1"}), table),
      fixture::BytesOf("PICTsome image bytes"),
      fixture::ObjectBytes(Object(41)),
      tooManyTabs,
      negativeTabs,
      fixture::BytesOf(std::string("\0\0\0\x28rest", 8)),
      fixture::BytesOf("\x80\0\0\0"),
      fixture::Compressed(fixture::BytesOf("JUNK that is no object"), table),
  });
  EXPECT_EQ(walk.result, WalkResult::kFinished);
  EXPECT_EQ(walk.console,
            "   0. Skipping Drawmere image record\n"
            "   1. Found object type LABEL\n"
            "   2. Found TRES text resource\n"
            "   3. Skipping Drawmere image record\n"
            "   4. Found unknown object\n"
            "   5. Found unknown object\n"
            "   6. Found unknown object\n"
            "   7. Found unknown object\n"
            "   8. Found unknown object\n"
            "   9. Skipping Drawmere image record\n");
  // Progress lines count from 0 and labels from 1, so record 1 is ln0002. The string "!@1" comes
  // out as a reference to that label instead of quoted text. Skipped and unknown records leave
  // nothing in the listing.
  EXPECT_EQ(walk.listing,
            "LABEL ln0002\n\tX 1\n\tY 15\n\tCOMPRESS\n\tTEXT\n\t\t\"hi\"\n"
            "TRES ln0003\n\tCOMPRESS\n\tTEXT\n\t\t\"shared\"\n\tTEXT @ln0002\n");
}

TEST(WalkRecords, CompressedRecordNeedsThePairTableInRecordZero) {
  const PairTable table = fixture::SomePairTable();
  // The table stands in record 1 here, where it is not looked for, so record 2 cannot be decoded
  // and is skipped like an image.
  Walk walk =
      RunWalk({fixture::TresBytes({"a"}), CtabRecord(table), fixture::Compressed(fixture::TresBytes({"b"}), table)});
  EXPECT_EQ(walk.console,
            "   0. Found TRES text resource\n"
            "   1. Skipping Drawmere image record\n"
            "   2. Skipping Drawmere image record\n");
  EXPECT_EQ(walk.listing, "TRES ln0001\n\tTEXT\n\t\t\"a\"\n");
}

TEST(WalkRecords, OldFormatVersionKeepsDefaultPagesAndFindsTheTextsByTheSectionLength) {
  ObjectRecord old = Object(kKindLabel);
  old.version = 4;
  old.pages = 5;
  Walk walk = RunWalk({fixture::ObjectBytes(old, {"still here"})});
  EXPECT_EQ(walk.listing, "LABEL ln0001\n\tX 5\n\tY 15\n\tTEXT\n\t\t\"still here\"\n");
}

TEST(WalkRecords, AsksForTheDocumentPasswordAndStopsWhenItIsWrong) {
  ObjectRecord password = Object(kKindPassword);
  // The key field is signed. CheckDocumentPassword casts it back to 16 unsigned bits before
  // comparing, so a hash above 0x7FFF still matches.
  password.recordOrKey = static_cast<std::int16_t>(PasskeyHash("Secret"));
  const std::vector<Bytes> records = {fixture::ObjectBytes(password, {"locked"}),
                                      fixture::ObjectBytes(Object(kKindLabel), {"after"})};

  Walk accepted = RunWalk(records, "s e c r e t\n");  // case and blanks do not count
  EXPECT_EQ(accepted.result, WalkResult::kFinished);
  // The prompt has no line end and the answer is not echoed, so the next progress line follows it
  // directly.
  EXPECT_EQ(accepted.console,
            "   0. Found object type PASSWORD\nEnter Password to unlock this doc: "
            "   1. Found object type LABEL\n");
  EXPECT_EQ(accepted.listing,
            "PASSWORD ln0001\n\tKEY secret\n\tTEXT\n\t\t\"locked\"\n"
            "LABEL ln0002\n\tX 5\n\tY 15\n\tTEXT\n\t\t\"after\"\n");

  // The empty input stands for a console at its end: the password stays empty and is refused like
  // a wrong one.
  for (const char* input : {"wrong\n", ""}) {
    Walk refused = RunWalk(records, input);
    EXPECT_EQ(refused.result, WalkResult::kRefused);
    EXPECT_EQ(refused.console,
              "   0. Found object type PASSWORD\nEnter Password to unlock this doc: "
              "Password Incorrect.  Program ending.");
    // The object's first line is added before the password is asked for, so it remains after a
    // refusal. Neither the field lines nor record 1 follow.
    EXPECT_EQ(refused.listing, "PASSWORD ln0001\n");
  }
}

TEST(WalkRecords, RecordListBeyondTheFileGivesUnknownObjects) {
  std::string image = fixture::Image({});
  Walk walk = RunWalk(image, 3);
  EXPECT_EQ(walk.console, "   0. Found unknown object\n   1. Found unknown object\n   2. Found unknown object\n");
  EXPECT_EQ(walk.listing, "");
}

// What a walk over damaged bytes still keeps to: one progress line for each
// record, in order, up to the end or to a refused password, after which it
// stops; and no byte lists as more than twelve (an empty string: its text
// label, quotes and line ends), since each record's bytes lie within the file.
void ExpectWellFormedWalk(const Walk& walk, std::size_t records, std::size_t fileSize) {
  std::size_t at = 0;
  std::size_t progressLines = 0;
  for (; progressLines < records; ++progressLines) {
    const std::string head = "   " + std::to_string(progressLines) + ". ";
    // The search goes on from the last match, which enforces the order. It does not ask for a line
    // start, because a progress line may follow the password prompt on the same line.
    const std::size_t next = walk.console.find(head, at);
    if (next == std::string::npos) break;
    at = next + head.size();
  }
  if (walk.result == WalkResult::kFinished) {
    EXPECT_EQ(progressLines, records) << walk.console;
  } else {
    EXPECT_TRUE(walk.console.ends_with("Enter Password to unlock this doc: Password Incorrect.  Program ending."))
        << walk.console;
  }
  // Damaged offsets can make records overlap, so each may span the whole file; hence the product
  // with the record count. The 32 bytes per record cover its fixed lines. Five records over 1000
  // bytes may give at most 60,160.
  EXPECT_LE(walk.listing.size(), records * 12 * fileSize + records * 32);
}

// Damaged copies of a database that holds every record form: every byte
// changed in turn, random changes, and every length cut off. Nothing may read
// out of bounds (the sanitizer build checks) or run away.
TEST(WalkRecords, SurvivesDamagedDatabases) {
  const PairTable table = fixture::SomePairTable();
  ObjectRecord list = Object(kKindList);
  list.tabs = {};
  for (int k = 0; k < 12; ++k) list.tabs[k] = static_cast<std::int16_t>(10 * (k + 1));
  for (int k = 12; k < kMaxTabs; ++k) list.tabs[k] = -1;
  ObjectRecord password = Object(kKindPassword);
  const std::string image = fixture::Image({
      CtabRecord(table),
      fixture::Compressed(fixture::ObjectBytes(list, {"a\t\"b\"", "@00001@"}), table),
      fixture::TresBytes({"!@2", "x\ry"}),
      fixture::ObjectBytes(password, {"p"}),
      fixture::ObjectBytes(Object(kKindPopImage), {"Pics"}),
  });
  // The count is handed to the walk and not read from the image, so damage to the count stored in
  // the header does not change how many records are visited.
  const std::size_t count = 5;

  for (std::size_t at = 0; at < image.size(); ++at) {
    std::string damaged = image;
    // Flipping all eight bits guarantees that the byte differs from the original.
    damaged[at] = static_cast<char>(damaged[at] ^ 0xFF);
    // The line end answers a password prompt with an empty password. Damage can change the stored
    // key or the record's kind, so either walk result is accepted.
    ExpectWellFormedWalk(RunWalk(damaged, count, "\n"), count, damaged.size());
  }
  // A fixed seed gives the same damage on each run, so a failure can be repeated.
  std::mt19937 random(12345);
  for (int round = 0; round < 2000; ++round) {
    std::string damaged = image;
    for (int changes = 0; changes < 4; ++changes) {
      damaged[random() % damaged.size()] = static_cast<char>(random() & 0xFF);
    }
    // From 0 to 7 records: none at all, fewer than the image holds, and more than its five.
    std::size_t records = random() % 8;
    ExpectWellFormedWalk(RunWalk(damaged, records, "\n"), records, damaged.size());
  }
  // Starts with an empty file and stops one byte short of the whole image.
  for (std::size_t length = 0; length < image.size(); ++length) {
    ExpectWellFormedWalk(RunWalk(image.substr(0, length), count, "\n"), count, length);
  }
}

}  // namespace
}  // namespace folio
