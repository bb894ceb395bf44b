// Tests of the objects held for the objects pass.
#include "compiler/held_objects.h"

#include <gtest/gtest.h>

#include <vector>

namespace folio {
namespace {

class Gathered : public DiagnosticSink {
 public:
  void Report(Diagnostic diagnostic) override { texts.push_back(diagnostic.text); }
  std::vector<std::string> texts;
};

Diagnostic Warning(std::string text) { return {Severity::kWarning, MessageForm::kLowerCase, 1, 1, 1, std::move(text)}; }

RoomRecord Record(const Bytes& bytes, std::int16_t x) { return {{7, x, 0, 0, 0, false}, bytes, false}; }

RecordSymbol Named(std::string id) {
  RecordSymbol symbol;
  symbol.id = std::move(id);
  return symbol;
}

// Each object kept comes back in its turn with what it reported; one let go
// leaves nothing behind.
TEST(HeldObjects, KeptObjectsComeBackInTurnWithWhatTheyReported) {
  HeldObjects held(1000);
  const Bytes first = {1, 2, 3};
  const Bytes second = {4, 5};
  held.Begin(2);
  held.Report(Warning("a"));
  held.Keep(Record(first, 10), Named("one"));
  held.Begin(3);
  held.Report(Warning("dropped"));
  held.Drop();
  held.Begin(5);
  held.Report(Warning("b"));
  held.Report(Warning("c"));
  held.Keep(Record(second, 20), Named("two"));

  EXPECT_FALSE(held.Holds(0));
  EXPECT_TRUE(held.Holds(2));
  Gathered sink;
  HeldObjects::PlayedBack one = held.PlayBack(sink);
  EXPECT_EQ(sink.texts, (std::vector<std::string>{"a"}));
  EXPECT_EQ(Bytes(one.bytes.begin(), one.bytes.end()), first);
  EXPECT_EQ(std::tuple(one.head.x, one.symbol.id), std::tuple(10, "one"));
  EXPECT_FALSE(held.Holds(3));
  EXPECT_TRUE(held.Holds(5));
  HeldObjects::PlayedBack two = held.PlayBack(sink);
  EXPECT_EQ(sink.texts, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Bytes(two.bytes.begin(), two.bytes.end()), second);
  EXPECT_FALSE(held.Holds(6));
}

// Past the limit of texts kept, the object reporting is not kept, nor any after it.
TEST(HeldObjects, NoObjectIsKeptOnceTheTextsPassTheLimit) {
  HeldObjects held(5);
  const Bytes bytes = {1};
  held.Begin(0);
  held.Report(Warning("abc"));
  held.Keep(Record(bytes, 0), {});
  held.Begin(1);
  held.Report(Warning("abc"));  // 6 bytes: too many
  held.Keep(Record(bytes, 1), {});
  held.Begin(2);
  held.Keep(Record(bytes, 2), {});
  EXPECT_TRUE(held.Holds(0));
  Gathered sink;
  held.PlayBack(sink);
  EXPECT_FALSE(held.Holds(1));
  EXPECT_FALSE(held.Holds(2));
  EXPECT_EQ(sink.texts, (std::vector<std::string>{"abc"}));
}

}  // namespace
}  // namespace folio
