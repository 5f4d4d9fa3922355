/*
 * Parse checks the size and encoding of the whole text first, then walks it once, gathering bytes
 * into a field, fields into a record and records into the table. Going byte by byte works because
 * in UTF-8 a comma, quote or line break never occurs inside a multi-byte character. Failures found
 * on the way go through one lambda that empties the table, so a caller does not see half of one.
 */
#include "platform/csv.h"

#include <cstdint>

namespace tessera {

bool CsvReader::IsValidUtf8(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        uint32_t cp;
        // The top bits of the lead byte give the sequence length, and the mask keeps its payload
        // bits. A stray continuation byte fits none of the cases and is refused.
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // The smallest code point that needs each length, indexed by length. C0 80 decodes to 0,
        // below 0x80, so it is refused as overlong.
        static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

bool CsvReader::Parse(std::string_view text, CsvTable& out, std::string& error) {
    out.records.clear();
    error.clear();
    auto fail = [&](size_t line, const std::string& why) {
        out.records.clear();
        error = "line " + std::to_string(line) + ": " + why;
        return false;
    };
    if (text.size() > kMaxBytes) return fail(1, "table larger than " + std::to_string(kMaxBytes) + " bytes");
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (!IsValidUtf8(text)) return fail(1, "not UTF-8 text");
    // Without this an empty text, or a lone byte-order mark, would come out as one record with one
    // empty field instead of no records.
    if (text.empty()) return true;

    CsvRecord record;
    std::string field;
    size_t line = 1;
    size_t i = 0;
    const size_t n = text.size();
    // Where the current record ends: a line break or the end of the text.
    auto endRecord = [&] {
        record.push_back(std::move(field));
        // A moved-from string has an unspecified value, so it is cleared before the next field is
        // appended to it.
        field.clear();
        out.records.push_back(std::move(record));
        record.clear();
    };
    while (true) {
        // At the start of a field.
        if (i < n && text[i] == '"') {
            // A quoted field may span lines, so an unclosed one is reported where it opened, not
            // where the text ran out.
            const size_t openedOn = line;
            ++i;
            while (true) {
                if (i >= n) return fail(openedOn, "a quoted field is not closed");
                const char c = text[i];
                if (c == '"') {
                    // A doubled quote stands for one and the field goes on: "a""b" reads as a"b.
                    if (i + 1 < n && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (c == '\0') return fail(line, "NUL byte");
                if (c == '\n') ++line;
                field += c;
                ++i;
            }
            // After a closing quote only a separator, a line break or the end may follow.
            if (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                return fail(line, "text after a closing quote");
            }
        } else {
            while (i < n && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                if (text[i] == '"') return fail(line, "a quote inside an unquoted field");
                if (text[i] == '\0') return fail(line, "NUL byte");
                field += text[i];
                ++i;
            }
        }
        // A text ending in a comma also arrives here, with an empty field: "a," is a record of two
        // fields.
        if (i >= n) {
            endRecord();
            return true;
        }
        const char sep = text[i];
        if (sep == ',') {
            record.push_back(std::move(field));
            field.clear();
            ++i;
            continue;
        }
        if (sep == '\r') {
            if (i + 1 >= n || text[i + 1] != '\n') return fail(line, "a carriage return without a line feed");
            ++i;
        }
        ++i;  // the line feed
        endRecord();
        ++line;
        // So "a\n" is one record, while "a\n\n" is two, the second with one empty field.
        if (i >= n) return true;  // the last record ended with its line break
    }
}

}  // namespace tessera
