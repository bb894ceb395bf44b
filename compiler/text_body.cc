// Text bodies: quoted pieces over several lines, joined lines, side-by-side pieces and references.
#include "compiler/text_body.h"

#include <algorithm>
#include <optional>

#include "folio/format.h"
#include "folio/vocabulary.h"

namespace folio {

namespace {

enum class Continuation { kOpening, kJoined, kNextLine };

// The first position at or after from that holds a or b, or npos: one
// library search for a, then one for b in what comes before it.
std::size_t FindEither(std::string_view text, char a, char b, std::size_t from = 0) {
  const std::size_t atA = text.find(a, from);
  const std::size_t atB = text.substr(0, atA == std::string_view::npos ? text.size() : atA).find(b, from);
  return atB != std::string_view::npos ? atB : atA;
}

// The positions of a text that hold a or b, asked for in rising order: each
// library search's answer is kept until the positions asked pass it, so the
// text is searched about once however many positions are asked.
class EitherFinder {
 public:
  EitherFinder(std::string_view text, char a, char b)
      : text_(text), a_(a), b_(b), atA_(text.find(a)), atB_(text.find(b)) {}
  // The first position at or after from that holds a or b, or npos.
  std::size_t Next(std::size_t from) {
    // Marks often stand close together: a few bytes are looked at one by one
    // before the library is asked.
    const std::size_t near = std::min(text_.size(), from + kNear);
    for (; from < near; ++from) {
      if (text_[from] == a_ || text_[from] == b_) return from;
    }
    if (atA_ < from) atA_ = text_.find(a_, from);
    if (atB_ < from) atB_ = text_.find(b_, from);
    return std::min(atA_, atB_);
  }

 private:
  static constexpr std::size_t kNear = 8;
  std::string_view text_;
  char a_;
  char b_;
  std::size_t atA_;
  std::size_t atB_;
};

// Blanks for the test of a continuation line's first character.
bool IsLeadBlank(unsigned char c) { return (c >= 1 && c <= 32) || c >= 128; }

struct Body {
  Diagnostics& diagnostics;
  ObjectRecord& record;
  TextStore& store;
  const IdTable& ids;
  std::vector<ReferenceSymbol>* references;
  Continuation continuation = Continuation::kOpening;
  bool bodyStarted = false;

  void SizeExceeded() { diagnostics.Error(MessageForm::kCapitalised, {"Text record size exceeded"}); }

  void AddString(std::string text) {
    store.length += text.size() + 1;
    store.strings.push_back(std::move(text));
    record.textCount = static_cast<std::int16_t>(store.strings.size());
  }

  // Two double quotes in a row stand for one. The piece is closed up in one
  // sweep rather than one erase per pair, from the first quote (at or after
  // from) on: before it nothing moves.
  void UndoubleQuotes(std::string& s, std::size_t from) {
    bool toggle = false;
    const std::size_t first = s.find('"', from);
    if (first == std::string::npos) return;
    // Through a pointer and a size held here: a byte written through the
    // string's own would, for all the compiler knows, change its size.
    char* const bytes = s.data();
    const std::size_t size = s.size();
    std::size_t kept = first;
    for (std::size_t i = first; i < size; ++i) {
      if (bytes[i] == '"') {
        toggle = !toggle;
        if (toggle && i + 1 < size && bytes[i + 1] == '"') {
          ++i;  // the first of the two goes; the scan goes on after the second
          --store.length;
          toggle = false;
        }
      }
      bytes[kept++] = bytes[i];
    }
    s.resize(kept);
  }

  // A quote, then blanks, then a quote: the boundary of two pieces, one tab.
  // Closed up in one sweep: kept is where the next byte kept goes, and
  // remembered the kept position of the last byte that is not a space or tab
  // (or from). The sweep starts at the first quote: before it nothing moves,
  // and no byte before it that remembered could name is a quote.
  void JoinSideBySide(std::string& s, std::size_t from) {
    if (from >= s.size()) return;
    const std::size_t first = s.find('"', from);
    if (first == std::string::npos) return;
    std::size_t remembered = from;
    std::size_t kept = first;
    char* const bytes = s.data();  // as in UndoubleQuotes
    const std::size_t size = s.size();
    for (std::size_t i = first; i < size; ++i) {
      if (bytes[i] == '"' && kept > remembered + 1 && bytes[remembered] == '"') {
        bytes[remembered] = '\t';
        store.length -= kept - remembered;  // the blanks kept after the quote, and this quote
        kept = remembered + 1;
        continue;
      }
      if (bytes[i] != ' ' && bytes[i] != '\t') remembered = kept;
      bytes[kept++] = bytes[i];
    }
    s.resize(kept);
  }

  // "@id" becomes "@ddddd@", "#id" becomes "#ddddd#". The scan moves on by
  // one position, so the closing character may open the next reference. The
  // piece is written anew in one sweep; the IDs are looked up in the piece as
  // it was, since the closing character is followed by what followed the ID.
  void ResolveInlineReferences(std::string& s, std::size_t from) {
    if (from >= s.size() || ids.Empty() || FindEither(s, kInlineMark, kInlineHashMark, from) == std::string_view::npos)
      return;
    std::string& piece = store.spare;
    piece.assign(s, from);
    s.resize(from);
    IdTable::PrefixScan scan(ids, piece);
    std::size_t copied = 0;  // the piece's bytes before this position are in s
    EitherFinder marks(piece, kInlineMark, kInlineHashMark);
    for (std::size_t i = marks.Next(0); i != std::string::npos; i = marks.Next(i + 1)) {
      const char open = piece[i];
      s.append(piece, copied, i + 1 - copied);  // up to and including the opening character
      copied = i + 1;
      while (std::optional<IdTable::PrefixMatch> match = scan.At(copied)) {
        std::size_t grown = store.length + kInlineDigits + 1 - match->length;
        if (grown > kTextStoreSize) {
          SizeExceeded();  // the rest of the piece stays as written
          s.append(piece, copied);
          return;
        }
        if (references) {
          references->push_back({diagnostics.line,
                                 open == kInlineMark ? ReferenceForm::kInline : ReferenceForm::kInlineHash,
                                 std::string(piece, copied, match->length), match->recordNumber});
        }
        AppendInlineDigits(s, match->recordNumber);
        s.push_back(open);  // the closing character, which the scan looks at next
        store.length = grown;
        copied += match->length;
      }
      i = copied - 1;
    }
    s.append(piece, copied);
  }

  // Returns false when the piece does not fit and the body ends.
  bool QuotedPiece(std::string_view line) {
    std::size_t first = line.find('"');
    std::size_t last = line.rfind('"');
    if (last == first) {
      diagnostics.Error(MessageForm::kCapitalised, {"Missing end quote"});
      bodyStarted = true;
      return true;
    }
    const std::string_view piece = line.substr(first + 1, last - first - 1);
    bool fresh = continuation == Continuation::kOpening || !bodyStarted || store.strings.empty();
    std::size_t grown = store.length + piece.size() + (!fresh && continuation == Continuation::kJoined ? 0 : 1);
    if (grown > kQuotedPieceLimit) {
      SizeExceeded();
      return false;
    }
    std::size_t from;
    if (fresh) {
      AddString(store.Reused(piece));
      from = 0;
    } else {
      std::string& last_string = store.strings.back();
      if (continuation == Continuation::kNextLine) last_string.push_back('\r');
      from = last_string.size();
      last_string += piece;
      store.length = grown;
    }
    std::string& s = store.strings.back();
    if (s.find('"', from) != std::string::npos) {  // both act on quotes only
      UndoubleQuotes(s, from);
      JoinSideBySide(s, from);
    }
    if (ScansInlineReferences(record.kind)) ResolveInlineReferences(s, from);
    bodyStarted = true;
    return true;
  }

  // The whole body stands for another record. Returns false when it does not fit.
  bool ResourceReference(std::string_view line) {
    std::size_t from = line.find(kSourceReferenceMark) + 1;
    while (from < line.size() && IsWordBlank(line[from])) ++from;
    std::size_t end = from;
    while (end < line.size() && !IsWordBlank(line[end])) ++end;
    std::string id(line.substr(from, end - from));
    std::string text;
    const std::optional<int> number = ids.Find(id);
    if (number) {
      text = ResourceReferenceText(*number);
    } else {
      diagnostics.Error(MessageForm::kLowerCase, {"Text Resource ID '", id, "' not found"});
    }
    if (store.length + text.size() + 1 > kTextStoreSize) {
      SizeExceeded();
      return false;
    }
    if (references) references->push_back({diagnostics.line, ReferenceForm::kResource, id, number.value_or(-1)});
    AddString(std::move(text));
    bodyStarted = true;
    return true;
  }

  bool BodyLine(std::string_view line) {
    std::size_t at = FindEither(line, '"', kSourceReferenceMark);
    if (at == std::string_view::npos) return true;
    if (line[at] == '"') return QuotedPiece(line);
    if (!bodyStarted) return ResourceReference(line);
    return true;  // an "@" once the body has started is ignored
  }
};

// Whether the body line ends in a backslash (before its line end), which
// joins the next line to it whatever that line holds.
bool EndsJoined(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return !line.empty() && line.back() == '\\';
}

// Reads the line after a body line into line: the body goes on when it is
// joined to the one before or starts with a quote after blanks.
std::optional<Continuation> NextBodyLine(bool joined, std::string_view& line, SourceReader& reader, int& lineNumber,
                                         BodyEnd& end) {
  if (!ReadSourceLine(reader, line)) {
    end = BodyEnd::kEndOfInput;
    return std::nullopt;
  }
  ++lineNumber;
  if (joined) return Continuation::kJoined;
  std::size_t lead = 0;
  while (lead < line.size() && IsLeadBlank(static_cast<unsigned char>(line[lead]))) ++lead;
  if (lead < line.size() && line[lead] == '"') return Continuation::kNextLine;
  end = BodyEnd::kLineHandedBack;
  return std::nullopt;
}

}  // namespace

BodyEnd ParseTextBody(std::string_view& line, SourceReader& reader, const ParseContext& object,
                      Diagnostics& diagnostics) {
  Body body{diagnostics, object.current, object.store, object.ids, object.references};
  TextStore& store = object.store;
  for (;;) {
    if (!body.BodyLine(line)) return BodyEnd::kSizeExceeded;
    const bool joined = EndsJoined(line);
    if (joined && !store.strings.empty()) {
      const std::string& last = store.strings.back();
      unsigned char tail = last.empty() ? 0 : static_cast<unsigned char>(last.back());
      if (tail >= 33 && tail <= 127 && store.length + 1 <= kTextStoreSize) {
        store.strings.back().push_back(' ');
        ++store.length;
      }
    }
    BodyEnd end = BodyEnd::kEndOfInput;
    std::optional<Continuation> next = NextBodyLine(joined, line, reader, diagnostics.line, end);
    if (!next) return end;
    body.continuation = *next;
  }
}

std::optional<BodyEnd> SkipTextBody(std::string_view& line, SourceReader& reader, int& lineNumber,
                                    std::size_t& grownAtMost) {
  for (;;) {
    // A line's piece, with its NUL or line break and a joining blank, takes
    // fewer bytes than the line and two more.
    grownAtMost += line.size() + 2;
    if (grownAtMost > kQuotedPieceLimit) return std::nullopt;
    BodyEnd end = BodyEnd::kEndOfInput;
    if (!NextBodyLine(EndsJoined(line), line, reader, lineNumber, end)) return end;
  }
}

}  // namespace folio
