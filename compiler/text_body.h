// Text bodies: quoted pieces over several lines, joined lines, side-by-side pieces and references.
#pragma once

#include <string_view>

#include "compiler/messages.h"
#include "compiler/parse_context.h"
#include "compiler/source_reader.h"

namespace folio {

enum class BodyEnd {
  kEndOfInput,      // the source ended while the next line was read
  kLineHandedBack,  // line holds a counted line that is not part of the body
  kSizeExceeded,    // a piece did not fit; nothing is pending
};

// Reads the body that starts on line (a TEXT, DATABASE or TARGET line),
// reading on with the reader and counting every line it reads in
// diagnostics.line. Strings go to object.store; object.current.textCount
// follows the number of strings. Messages are printed only when the pass
// prints them.
BodyEnd ParseTextBody(std::string_view& line, SourceReader& reader, const ParseContext& object,
                      Diagnostics& diagnostics);

}  // namespace folio
