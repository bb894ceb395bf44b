// The field lines of a listed object: one line per field its kind supports and whose value is to be written.
#include "folio/field_lines.h"

#include <array>
#include <bit>
#include <cstdint>
#include <optional>

#include "folio/format.h"
#include "folio/vocabulary.h"

namespace folio {

namespace {

// The start of each field's line: a tab, the keyword and a blank, made once.
struct FieldLead {
  std::array<char, 16> bytes{};
  std::size_t size = 0;
};
constexpr std::array<FieldLead, kFieldCount> kFieldLeads = [] {
  std::array<FieldLead, kFieldCount> leads{};
  for (std::size_t field = 0; field < leads.size(); ++field) {
    FieldLead& lead = leads[field];
    lead.bytes[lead.size++] = '\t';
    for (char c : FieldNames[field]) lead.bytes[lead.size++] = c;  // a keyword too long stops the build
    lead.bytes[lead.size++] = ' ';
  }
  return leads;
}();

void FieldStart(ListingWriter& out, int field) {
  const FieldLead& lead = kFieldLeads[static_cast<std::size_t>(field)];
  out.Add(std::string_view(lead.bytes.data(), lead.size));
}

// A negative value is written as a difference, since the compiler reads a
// minus sign in front of a number as no sign at all.
void NumericLine(ListingWriter& out, int field, int value) {
  FieldStart(out, field);
  if (value < 0) {
    out.Add("0-");
    out.AddSigned(-static_cast<long>(value));
  } else {
    out.AddSigned(value);
  }
  out.Add('\n');
}

// The caption as it can stand between the quotes of one source line: line
// ends and Ctrl-Z would end the line there, so they are left out.
void AppendCaption(ListingWriter& out, const ObjectRecord& record) {
  for (char c : record.buttonText) {
    if (c == '\0') break;
    if (c == '\r' || c == '\n' || c == '\x1a') continue;
    out.Add(c);
  }
}

void StyleLines(ListingWriter& out, std::uint32_t style) {
  int onLine = 0;
  for (std::uint32_t bits = style; bits != 0; bits &= bits - 1) {
    const int bit = std::countr_zero(bits);
    if (bit >= kStyleCount) break;
    if (onLine == kWordsPerLine) {
      out.Add('\n');
      onLine = 0;
    }
    if (onLine == 0) FieldStart(out, kFieldStyle);
    out.Add(StyleNames[bit]);
    out.Add(' ');
    ++onLine;
  }
  if (onLine > 0) out.Add('\n');
}

// What a field holds when no line set it.
constexpr ObjectRecord kDefaultRecord{};

void WriteFieldLine(const ObjectRecord& r, int field, const LabelFormat& labels, std::string_view passkey,
                    ListingWriter& out) {
  if (IsNumberField(field)) {
    if (std::optional<int> number = ListedNumber(r, field)) NumericLine(out, field, *number);
    return;
  }
  switch (field) {
    case kFieldTabs:
      if (r.tabCount > 0) {
        FieldStart(out, field);
        for (int k = 0; k < r.tabCount && k < kMaxTabs; ++k) {
          out.AddSigned(r.tabs[k]);
          out.Add(' ');
        }
        out.Add('\n');
      }
      break;
    case kFieldStyle: StyleLines(out, r.style); break;
    case kFieldLinks:
      if (const ListedLinkRecords listed = ListedLinks(r.links); listed.count != 0) {
        FieldStart(out, field);
        for (std::size_t k = 0; k < listed.count; ++k) {
          labels.AppendLabel(out, listed.records[k]);
          out.Add(' ');
        }
        out.Add('\n');
      }
      break;
    case kFieldBtext:
      FieldStart(out, field);
      out.Add('"');
      AppendCaption(out, r);
      out.Add("\"\n");
      break;
    case kFieldKey:
      if (!passkey.empty()) {
        FieldStart(out, field);
        out.Add(passkey);
        out.Add('\n');
      }
      break;
    case kFieldPages:
      if (r.pages != kDefaultRecord.pages) {
        FieldStart(out, field);
        // The pages set, lowest first, taken bit by bit from the mask.
        for (std::uint32_t bits = r.pages; bits != 0; bits &= bits - 1) {
          const int bit = std::countr_zero(bits);
          if (bit >= kPageCount) break;
          out.AddSigned(bit + 1);
          out.Add(' ');
        }
        out.Add('\n');
      }
      break;
    default:  // TEXT, DATABASE and TARGET are the texts; COMPRESS is the record's form
      break;
  }
}

}  // namespace

void WriteFieldLines(const ObjectRecord& record, const LabelFormat& labels, ListingWriter& out,
                     std::string_view passkey) {
  if (record.kind < 0 || record.kind >= kKindCount) return;
  // The kind's fields, lowest FieldId first: only they are looked at.
  const KindRow& row = kKinds[static_cast<std::size_t>(record.kind)];
  for (std::uint32_t fields = row.requiredFields | row.optionalFields; fields != 0; fields &= fields - 1) {
    const int field = std::countr_zero(fields);
    if (field < kFieldCount) WriteFieldLine(record, field, labels, passkey, out);
  }
}

}  // namespace folio
