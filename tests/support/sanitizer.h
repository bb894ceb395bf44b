// Whether the tests run in the build under AddressSanitizer, for the few that cannot run there or take too long.
#pragma once

namespace folio::testing {

constexpr bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

}  // namespace folio::testing
