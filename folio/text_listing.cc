// The texts of one listed object: resource references, quoted pieces, line breaks, tabs and inline references.
#include "folio/text_listing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "folio/vocabulary.h"

namespace folio {

namespace {

// The bytes that QuotedText handles one by one.
constexpr std::array<bool, 256> kNeedsCare = [] {
  std::array<bool, 256> care{};
  for (unsigned char c : {'\r', '\n', '\x1a', '\t', '"', kInlineMark}) care[c] = true;
  return care;
}();

// Where the bytes from `from` on that are written as they are end: the first
// byte that needs care, or the end of the text. Sixteen bytes are looked at
// at once for any below a blank, a double quote or an inline mark (a superset
// of the bytes that need care, which are then told apart one by one).
std::size_t PlainRunEnd(std::string_view text, std::size_t from) {
  std::size_t at = from;
#if defined(__SSE2__)
  static_assert('\r' < ' ' && '\n' < ' ' && '\x1a' < ' ' && '\t' < ' ');
  const __m128i belowBlankMost = _mm_set1_epi8(' ' - 1);
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i mark = _mm_set1_epi8(kInlineMark);
  constexpr std::size_t kAtOnce = sizeof(__m128i);
  for (; text.size() - at >= kAtOnce; at += kAtOnce) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const __m128i belowBlank = _mm_cmpeq_epi8(_mm_min_epu8(bytes, belowBlankMost), bytes);
    const __m128i found =
        _mm_or_si128(belowBlank, _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, mark)));
    for (auto candidates = static_cast<unsigned>(_mm_movemask_epi8(found)); candidates != 0;
         candidates &= candidates - 1) {
      const std::size_t byte = at + static_cast<std::size_t>(std::countr_zero(candidates));
      if (kNeedsCare[static_cast<unsigned char>(text[byte])]) return byte;
    }
  }
#endif
  while (at < text.size() && !kNeedsCare[static_cast<unsigned char>(text[at])]) ++at;
  return at;
}

// Writes a text as quoted pieces that the compiler reads back as the same
// string. Inside a piece a double quote is doubled, a tab becomes the boundary
// of two side-by-side pieces (quote, blank, quote) and a line break starts the
// next line's piece. The compiler also takes a quote, blanks and a quote as
// such a boundary, so where a quote in the text is followed by blanks and then
// by another quote or a tab, the piece is ended after the blanks and the text
// goes on in a joined (backslash) line; the blank that a join may add is not
// added after a blank.
class QuotedText {
 public:
  QuotedText(ListingWriter& out, bool listReferences, const LabelFormat& labels)
      : out_(out),
        listReferences_(listReferences),
        labels_(labels),
        namesHash_(listReferences && !labels.names.empty()) {}

  void Write(std::string_view text) {
    out_.Add("\n\t\t\"");
    for (std::size_t i = 0; i < text.size();) {
      // A run of bytes written as they are, blanks among them, is copied at
      // once; a byte that needs care is not looked for first.
      // With a symbol map's names, "#" references are named too, so a run ends at a "#".
      std::size_t run = kNeedsCare[static_cast<unsigned char>(text[i])] || (namesHash_ && text[i] == kInlineHashMark)
                            ? i
                            : PlainRunEnd(text, i);
      if (namesHash_ && run > i) run = std::min(run, text.find(kInlineHashMark, i));
      if (run > i) {
        const std::string_view plain = text.substr(i, run - i);
        out_.Add(plain);
        // Each byte that is not a blank clears the state and blanks after it
        // keep it clear, so only a state that is set needs the run looked at.
        if (afterQuote_ || blanksAfterQuote_) {
          if (plain.find_first_not_of(' ') != std::string_view::npos) {
            Other();
          } else {
            blanksAfterQuote_ = true;
            afterQuote_ = false;
          }
        }
        i = run;
        continue;
      }
      char c = text[i];
      switch (c) {
        case '\r':
        case '\n':  // a line feed cannot stand in a source line; it comes back as a line break
          NewPiece("\"\n\t\t\"");
          break;
        case '\x1a':  // Ctrl-Z would end the source line; it cannot come back and is left out
          break;
        case '\t':
          if (blanksAfterQuote_) NewPiece("\"\\\n\t\t\"");
          out_.Add("\" \"");
          Other();
          break;
        case '"': {
          if (blanksAfterQuote_) NewPiece("\"\\\n\t\t\"");
          // The quotes that follow it need nothing but doubling: they come
          // after a quote, with no blank between.
          std::size_t quotes = 1;
          while (i + quotes < text.size() && text[i + quotes] == '"') ++quotes;
          out_.AddRepeated('"', 2 * quotes);
          afterQuote_ = true;
          i += quotes;
          continue;
        }
        case ' ':
          out_.Add(' ');
          blanksAfterQuote_ = afterQuote_ || blanksAfterQuote_;
          afterQuote_ = false;
          break;
        case kInlineMark:
        case kInlineHashMark:
          // A "#" reference is named only with a symbol map's names: without
          // them, it stays in its stored form.
          if (std::optional<std::size_t> record = (c == kInlineMark ? listReferences_ : namesHash_)
                                                      ? InlineReference(text, i, labels_.recordCount, c)
                                                      : std::nullopt) {
            out_.Add(c);
            labels_.AppendLabel(out_, *record);
            i += kInlineReferenceLength;
            Other();
            continue;
          }
          out_.Add(c);
          Other();
          break;
        default:
          out_.Add(c);
          Other();
          break;
      }
      ++i;
    }
    out_.Add("\"\n");
  }

 private:
  void NewPiece(std::string_view separator) {
    out_.Add(separator);
    Other();
  }
  void Other() { afterQuote_ = blanksAfterQuote_ = false; }

  ListingWriter& out_;
  bool listReferences_;
  const LabelFormat& labels_;
  bool namesHash_;                 // "#" references are listed by name
  bool afterQuote_ = false;        // the last character of the piece is a double quote of the text
  bool blanksAfterQuote_ = false;  // such a quote is followed by one or more blanks, and nothing else yet
};

// One text entry: the label, then a resource reference or the quoted text.
void WriteTextString(std::string_view text, std::string_view label, int kind, const LabelFormat& labels,
                     ListingWriter& out) {
  out.Add('\t');
  out.Add(label);
  if (std::optional<std::size_t> record = ResourceReference(text, labels.recordCount)) {
    out.Add(' ');
    out.Add(kSourceReferenceMark);
    labels.AppendLabel(out, *record);
    out.Add('\n');
    return;
  }
  QuotedText(out, ScansInlineReferences(kind), labels).Write(text);
}

}  // namespace

void WriteTextStrings(const std::vector<std::string_view>& strings, ListingWriter& out, int kind,
                      const LabelFormat& labels) {
  std::string_view label = FieldNames[TextLabelField(kind)];
  for (std::string_view text : strings) WriteTextString(text, label, kind, labels, out);
}

}  // namespace folio
