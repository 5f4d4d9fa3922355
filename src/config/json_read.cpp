/*
 * Turns JSON text into a document and single JSON values into C++ scalars, with failures reported
 * as false and a message. Parse runs first; the Read overloads then check type and range before
 * they write, which is what lets Field and the record readers keep the old value on failure. Both
 * integer widths share ReadIntegral, which differs only in the bounds it is given.
 */
#include "config/json_read.h"
#include "platform/json_util.h"

namespace tessera::configjson {
namespace {


// Integral JSON number (or a float with no fractional part) within [lo, hi].
bool ReadIntegral(const Json& j, int64_t lo, int64_t hi, int64_t& out, std::string& error) {
    // Must come before the is_number_integer test, which is true for unsigned numbers as well.
    // Comparing as unsigned keeps a value above the int64_t maximum from wrapping to a negative
    // one that could pass the range test.
    if (j.is_number_unsigned()) {
        uint64_t u = j.get<uint64_t>();
        if (hi >= 0 && u <= static_cast<uint64_t>(hi)) {
            out = static_cast<int64_t>(u);
            return true;
        }
        error = "number out of range";
        return false;
    }
    if (j.is_number_integer()) {
        int64_t v = j.get<int64_t>();
        if (v >= lo && v <= hi) {
            out = v;
            return true;
        }
        error = "number out of range";
        return false;
    }
    // Accepts 60.0 and 6e1 as 60 and refuses 0.5. The strict bound against -lo matters for
    // int64_t: its maximum rounds up to 2^63 as a double, so `<= hi` alone would let 2^63 through.
    // This relies on lo being the type's minimum.
    if (j.is_number_float()) {
        double d = j.get<double>();
        // Compare in double before converting: converting an out-of-range double is undefined.
        if (std::isfinite(d) && d == std::trunc(d) && d >= static_cast<double>(lo) &&
            d < -static_cast<double>(lo) && d <= static_cast<double>(hi)) {
            out = static_cast<int64_t>(d);
            return true;
        }
        error = "not a whole number in range";
        return false;
    }
    error = "not a number";
    return false;
}

}  // namespace

bool Parse(const std::string& text, Json& out, std::string& error) {
    // Runs on the raw text, before a document exists.
    if (!JsonNestingWithin(text, kMaxDepth)) {
        error = "nested too deeply";
        return false;
    }
    try {
        // With exceptions off, bad syntax comes back as a discarded value; the catch below covers
        // what can still be thrown, such as a failed allocation.
        Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (doc.is_discarded()) {
            error = "not valid JSON";
            return false;
        }
        out = std::move(doc);
        return true;
    } catch (const std::exception& e) {
        error = std::string("not valid JSON: ") + e.what();
        return false;
    }
}

bool Read(const Json& j, bool& out, std::string& error) {
    if (!j.is_boolean()) {
        error = "not a boolean";
        return false;
    }
    out = j.get<bool>();
    return true;
}

bool Read(const Json& j, int32_t& out, std::string& error) {
    int64_t v = 0;
    if (!ReadIntegral(j, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v, error))
        return false;
    // Cannot lose bits, since ReadIntegral has already held v to the int32_t range.
    out = static_cast<int32_t>(v);
    return true;
}

bool Read(const Json& j, int64_t& out, std::string& error) {
    return ReadIntegral(j, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), out, error);
}

bool Read(const Json& j, float& out, std::string& error) {
    if (!j.is_number()) {
        error = "not a number";
        return false;
    }
    double d = j.get<double>();
    // Tested as a double because narrowing an out-of-range value is undefined: 1e39 is refused
    // here. Whole numbers are accepted, so 3 reads as 3.0.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
        error = "number out of range";
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool Read(const Json& j, std::string& out, std::string& error) {
    if (!j.is_string()) {
        error = "not a string";
        return false;
    }
    out = j.get_ref<const std::string&>();
    return true;
}

bool ExpectObject(const Json& j, const char* record, std::string& error) {
    if (j.is_object()) return true;
    error = std::string(record) + " is not an object";
    return false;
}

}  // namespace tessera::configjson
