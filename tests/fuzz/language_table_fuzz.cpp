// The language-file reader: any bytes are either read whole or refused with a reason; what is
// read is UTF-8, written out again and read back it gives the same records, and the table it
// makes has only keys and texts that are not empty.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/language_table.h"
#include "fuzz_common.h"
#include "platform/csv.h"

using namespace tessera;

namespace {

std::string Write(const CsvTable& table) {
    std::string out;
    for (const CsvRecord& record : table.records) {
        for (size_t i = 0; i < record.size(); ++i) {
            if (i) out += ',';
            out += '"';
            for (char c : record[i]) {
                if (c == '"') out += '"';
                out += c;
            }
            out += '"';
        }
        out += '\n';
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietOnce();
    const std::string text(reinterpret_cast<const char*>(data), size);
    CsvTable table;
    std::string error;
    if (!CsvReader::Parse(text, table, error)) {
        TESSERA_FUZZ_CHECK(!error.empty() && table.records.empty());
        LanguageTable refused;
        TESSERA_FUZZ_CHECK(!ParseLanguageTable(text, refused, error) && refused.empty());
        return 0;
    }
    for (const CsvRecord& record : table.records) {
        TESSERA_FUZZ_CHECK(!record.empty());
        for (const std::string& field : record) TESSERA_FUZZ_CHECK(CsvReader::IsValidUtf8(field));
    }
    CsvTable again;
    TESSERA_FUZZ_CHECK(CsvReader::Parse(Write(table), again, error));
    TESSERA_FUZZ_CHECK(again.records == table.records);

    LanguageTable language;
    const bool read = ParseLanguageTable(text, language, error);
    TESSERA_FUZZ_CHECK(read == !table.records.empty());
    for (const auto& [key, value] : language) {
        TESSERA_FUZZ_CHECK(!key.empty() && !value.empty());
        (void)FormatText(value, {"1", "two", "{0}"});
        (void)PlaceholdersOf(value);
    }
    return 0;
}
