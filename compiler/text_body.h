// Text bodies: quoted pieces over several lines, joined lines, side-by-side pieces and references.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "compiler/messages.h"
#include "compiler/parse_context.h"
#include "compiler/source_reader.h"
#include "folio/vocabulary.h"

namespace folio {

// TEXT, DATABASE and TARGET: the fields whose lines open a body.
constexpr bool IsBodyField(int field) {
  return field == kFieldText || field == kFieldDatabase || field == kFieldTarget;
}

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

// Steps over the body that starts on line as ParseTextBody would read it
// while no ID is known, without keeping its text, and ends where that would.
// grownAtMost counts on what the object's strings could have grown to; the
// skip gives up (nullopt, with the reader, line and lineNumber moved on) once
// that passes the limit of a piece, where the parse might have stopped early.
std::optional<BodyEnd> SkipTextBody(std::string_view& line, SourceReader& reader, int& lineNumber,
                                    std::size_t& grownAtMost);

}  // namespace folio
