// Field values: left-to-right expressions, number and word lists, captions and passkeys.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "compiler/messages.h"
#include "compiler/parse_context.h"
#include "folio/object_record.h"

namespace folio {

// The texts of the evaluator's two errors; the second ends in the operand.
constexpr std::string_view kDivideByZero = "divide by 0";
constexpr std::string_view kUnknownOperand = "unknown operand ";

// What the prev operands read of the object before: its position and size,
// and its button's.
using PreviousOperands = std::array<std::int16_t, 8>;
PreviousOperands PreviousOperandsOf(const ObjectRecord& record);
// Gives record the values an object read before had, as the prev operands see them.
void SetPreviousOperands(ObjectRecord& record, const PreviousOperands& operands);

// Evaluates the expression after the line's keyword, strictly left to right.
// Its two errors are reported in every pass (Diagnostics::ExpressionError).
std::int32_t EvaluateExpression(std::string_view line, const ObjectRecord& current, const ObjectRecord& previous,
                                Diagnostics& diagnostics);

// Stores the value of one field line (any field but TEXT, DATABASE and
// TARGET) in object.current. Messages other than the evaluator's are
// reported only when the pass reports the line's messages.
void ParseFieldValue(int field, std::string_view line, const ParseContext& object, Diagnostics& diagnostics);

}  // namespace folio
