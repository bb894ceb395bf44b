// End-to-end tests of foliobuild: start-up, names, prompts and directives.
#include <gtest/gtest.h>

#include "tests/run_program.h"

namespace folio::testing {
namespace {

const std::string kBuild = FOLIOBUILD_PATH;

TEST(FoliobuildStartup, Placeholder) { EXPECT_EQ(RunProgram(kBuild, {"--version"}).output, "foliobuild v4.00\n"); }

}  // namespace
}  // namespace folio::testing
