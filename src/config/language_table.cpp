/*
 * Turns the text of a language file into a key-to-text map and handles the numbered placeholders
 * inside texts. ParseLanguageTable has CsvReader split the text, then filters the records.
 * PlaceholdersOf and FormatText both scan through ForEachPlaceholder, so they agree on what counts
 * as a placeholder.
 */
#include "config/language_table.h"

#include <set>
#include <vector>

#include "platform/csv.h"
#include "platform/log.h"

namespace tessera {

bool ParseLanguageTable(std::string_view text, LanguageTable& out, std::string& error) {
    out.clear();
    CsvTable csv;
    if (!CsvReader::Parse(text, csv, error)) return false;
    if (csv.records.empty()) {
        error = "no header row";
        return false;
    }
    for (size_t i = 1; i < csv.records.size(); ++i) {
        const CsvRecord& row = csv.records[i];
        if (row.size() < 2 || row[0].empty() || row[1].empty()) continue;
        if (out.count(row[0])) {
            TLOG_ERROR("Key " << row[0] << " already exist");
            continue;
        }
        out.emplace(row[0], row[1]);
    }
    return true;
}

namespace {

// Calls fn(number, start, length) for each "{digits}" in text.
template <typename Fn>
void ForEachPlaceholder(std::string_view text, Fn&& fn) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') continue;
        // At most three digits are taken, which keeps std::stoi from overflowing: "{999}" is a
        // placeholder, while "{1234}" stops at the 4, finds no closing brace and stays plain text.
        size_t j = i + 1;
        while (j < text.size() && j - i <= 3 && text[j] >= '0' && text[j] <= '9') ++j;
        if (j == i + 1 || j >= text.size() || text[j] != '}') continue;
        fn(std::stoi(std::string(text.substr(i + 1, j - i - 1))), i, j - i + 1);
        i = j;
    }
}

}  // namespace

std::string PlaceholdersOf(std::string_view text) {
    std::set<int> numbers;
    ForEachPlaceholder(text, [&](int n, size_t, size_t) { numbers.insert(n); });
    std::string out;
    for (int n : numbers) {
        if (!out.empty()) out += ',';
        out += std::to_string(n);
    }
    return out;
}

std::string FormatText(std::string_view text, const std::vector<std::string>& given) {
    std::string out;
    size_t copied = 0;
    ForEachPlaceholder(text, [&](int n, size_t at, size_t length) {
        // Leaving copied where it was lets the unfilled placeholder go out with the next stretch
        // of text: "{0}-{5}" with the single argument "A" gives "A-{5}".
        if (n < 0 || static_cast<size_t>(n) >= given.size()) return;
        out.append(text.substr(copied, at - copied));
        out.append(given[static_cast<size_t>(n)]);
        copied = at + length;
    });
    out.append(text.substr(copied));
    return out;
}

}  // namespace tessera
