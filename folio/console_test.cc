// Tests that formatted messages come out as printf would make them, and whole at any length.
#include "folio/console.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "tests/support/sanitizer.h"

namespace folio {
namespace {

std::string Formatted(const char* format, ...) __attribute__((format(FOLIO_PRINTF_ARCHETYPE, 1, 2)));
std::string Formatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = "> ";
  AppendFormatted(out, format, args);
  va_end(args);
  return out;
}

// The same, from the C library.
std::string Printed(const char* format, ...) __attribute__((format(FOLIO_PRINTF_ARCHETYPE, 1, 2)));
std::string Printed(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return n < 0 ? "(failed)" : "> " + std::string(text, static_cast<std::size_t>(n));
}

// What the programs' messages use, and what the format check lets through
// besides, each as the C library formats it.
TEST(AppendFormatted, GivesWhatPrintfGives) {
  EXPECT_EQ(Formatted("Can't read text file %s.\n", "doc.txt"), Printed("Can't read text file %s.\n", "doc.txt"));
  EXPECT_EQ(Formatted("Unknown tag %.*s found", 3, "tagged"), Printed("Unknown tag %.*s found", 3, "tagged"));
  EXPECT_EQ(Formatted("%.*s|%-8s|%8s|%.2s|%*s", -1, "all", "left", "right", "cut", -4, "n"),
            Printed("%.*s|%-8s|%8s|%.2s|%*s", -1, "all", "left", "right", "cut", -4, "n"));
  EXPECT_EQ(Formatted("(line %d) %ld records, %zu pages, %u %x %05d %+d %%", -12, 40961L, std::size_t{7}, 4000000000u,
                      255u, 42, 3),
            Printed("(line %d) %ld records, %zu pages, %u %x %05d %+d %%", -12, 40961L, std::size_t{7}, 4000000000u,
                    255u, 42, 3));
  EXPECT_EQ(Formatted("%*d|%-*d|%c|%lld|%.3f|%hhd", 6, 1, -6, 2, 'z', -9000000000LL, 2.5, 300),
            Printed("%*d|%-*d|%c|%lld|%.3f|%hhd", 6, 1, -6, 2, 'z', -9000000000LL, 2.5, 300));
  EXPECT_EQ(Formatted("no conversion"), Printed("no conversion"));
}

// The C library counts a formatted text in an int; a message past that, such
// as a warning that quotes a word of 2 GiB, still comes out whole.
TEST(AppendFormatted, KeepsAMessagePastTwoGibibytesWhole) {
  if (testing::UnderAddressSanitizer()) GTEST_SKIP() << "4 GiB of checked copies take most of a minute there";
  const std::string word(std::size_t{INT_MAX} + 1, 'w');
  const std::string message = Formatted("Unknown tag %s found", word.c_str());
  ASSERT_EQ(message.size(), std::string("> Unknown tag  found").size() + word.size());
  EXPECT_EQ(message.compare(0, 14, "> Unknown tag "), 0);
  EXPECT_EQ(message.compare(message.size() - 6, 6, " found"), 0);
  EXPECT_EQ(message.find_first_not_of('w', 14), message.size() - 6);
}

}  // namespace
}  // namespace folio
