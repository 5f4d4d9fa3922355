#pragma once
// A language file: a comma-separated table whose first row is a header and whose later rows
// hold a key in the first column and its text in the second (further columns are notes for
// translators and are ignored). Rows with an empty key or an empty text are skipped; a key that
// occurs again logs "Key {0} already exist" and keeps its first text.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tessera {

using LanguageTable = std::map<std::string, std::string, std::less<>>;

// False (with `out` emptied and `error` set) when the file is not a well-formed table or has no
// header row.
bool ParseLanguageTable(std::string_view text, LanguageTable& out, std::string& error);

// The placeholders "{0}", "{1}", ... a text uses, as one sorted string of their numbers
// ("0,1"); two translations of one key must use the same ones.
std::string PlaceholdersOf(std::string_view text);

// `text` with each "{N}" replaced by args[N]; a placeholder without an argument stays as it is.
std::string FormatText(std::string_view text, const std::vector<std::string>& args);

}  // namespace tessera
