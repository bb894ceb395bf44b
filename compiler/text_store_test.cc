// Tests of the text store: strings let go and taken again, and the room it keeps.
#include "compiler/text_store.h"

#include <gtest/gtest.h>

#include <string>

namespace folio {
namespace {

TEST(TextStore, ReusedStringsHoldTheirNewTextAndKeptRoomIsBounded) {
  TextStore store;
  EXPECT_EQ(store.Reused("first"), "first");  // nothing let go yet
  // Objects of many long strings, each let go in turn: what is kept stays
  // within the bound, whatever the strings' room.
  for (int object = 0; object < 20; ++object) {
    const char letter = static_cast<char>('a' + object % 26);
    for (int i = 0; i < 40; ++i) {
      std::string s = store.Reused(std::string(i % 7 == 0 ? 20000 : 5, letter));
      ASSERT_EQ(s.size(), i % 7 == 0 ? 20000u : 5u);
      ASSERT_EQ(s[0], letter);
      store.strings.push_back(std::move(s));
    }
    store.length = 1;
    store.Clear();
    EXPECT_TRUE(store.strings.empty());
    EXPECT_EQ(store.length, 0u);
    std::size_t room = 0;
    for (const std::string& s : store.unused) room += s.capacity();
    EXPECT_EQ(room, store.unusedRoom);
    EXPECT_LE(room, TextStore::kUnusedRoom);
  }
}

}  // namespace
}  // namespace folio
