#pragma once
// A strict reader of comma-separated tables (the common form: fields split by commas, records
// by LF or CRLF; a field in double quotes may hold commas, line breaks and "" for one quote).
//
// Strict means a table is either read whole or refused with a reason that names the line:
// a quote inside an unquoted field, text after a closing quote, a quote left open at the end,
// a lone carriage return, a NUL byte or bytes that are not UTF-8 all refuse the table. A UTF-8
// byte-order mark at the very start is skipped; a last record without a line break counts.
// An empty line is a record with one empty field.
#include <string>
#include <string_view>
#include <vector>

namespace tessera {

using CsvRecord = std::vector<std::string>;

struct CsvTable {
    std::vector<CsvRecord> records;
};

class CsvReader {
public:
    // Tables larger than this are refused rather than read.
    static constexpr size_t kMaxBytes = 4u * 1024u * 1024u;

    // Reads `text` into `out`. False (with `out` emptied and `error` set) when it is malformed.
    static bool Parse(std::string_view text, CsvTable& out, std::string& error);

    // True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
    static bool IsValidUtf8(std::string_view text);
};

}  // namespace tessera
