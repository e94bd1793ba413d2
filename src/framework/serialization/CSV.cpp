/*
 * Reads CSV text into records of optional fields and writes one record back as a line. ParseLines
 * cuts the text at line ends outside quotes, ParseLine cuts a record at commas outside quotes, and
 * ParseField trims and unquotes what is left. Both cuts flip a flag at each quote, so a doubled
 * quote flips it twice and changes nothing.
 */
#include "framework/serialization/CSV.h"

#include "engine/base/Debug.h"

namespace qm {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Calls field(text) for each field of the line; stops when field returns false.
template <class F>
void SplitLine(std::string_view line, F&& field) {
    // An empty line has no fields at all, rather than one empty field.
    if (line.empty()) return;
    bool outsideQuotes = true;
    size_t start = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            outsideQuotes = !outsideQuotes;
        } else if (line[i] == ',' && outsideQuotes) {
            if (!field(line.substr(start, i - start), i + 1 < line.size())) return;
            start = i + 1;
        }
    }
    // After a trailing comma start equals the line size, which substr accepts, so "a," yields "a"
    // and an empty field.
    field(line.substr(start), false);
}

}  // namespace

CSVField CSV::ParseField(std::string_view text) {
    text = Trim(text);
    // A blank field is null, while a quoted empty one gives an empty string. Trimming comes before
    // the quotes are removed, so spaces inside them are kept.
    if (text.empty()) return std::nullopt;
    if (text.front() == '"') {
        text.remove_prefix(1);
        if (!text.empty() && text.back() == '"') text.remove_suffix(1);
    }
    std::string out(text);
    if (out.size() >= 2 && out.find("\"\"") != std::string::npos) {
        std::string collapsed;
        // Turns each pair of quotes into one by skipping the second: say ""hi"" becomes say "hi".
        for (size_t i = 0; i < out.size(); ++i) {
            collapsed += out[i];
            if (out[i] == '"' && i + 1 < out.size() && out[i + 1] == '"') ++i;
        }
        out = std::move(collapsed);
    }
    return out;
}

std::vector<CSVField> CSV::ParseLine(std::string_view line) {
    std::vector<CSVField> fields;
    SplitLine(line, [&](std::string_view text, bool) {
        fields.push_back(ParseField(text));
        return true;
    });
    return fields;
}

std::vector<CSVField> CSV::ParseLine(std::string_view line, int columnCount) {
    // A negative count gives no columns. Columns the line does not reach stay null: "a,b" with
    // three columns gives a, b, null.
    std::vector<CSVField> fields(static_cast<size_t>(std::max(columnCount, 0)));
    size_t filled = 0;
    SplitLine(line, [&](std::string_view text, bool more) {
        if (filled == fields.size()) {
            // The empty field after a last comma has no column to fill.
            if (more || !Trim(text).empty()) Debug::LogError("More fields than expected in CSV line.");
            // Ends the split, so a line with several surplus fields logs at most one error.
            return false;
        }
        fields[filled++] = ParseField(text);
        return true;
    });
    return fields;
}

std::vector<std::vector<CSVField>> CSV::ParseLines(std::string_view text) {
    std::vector<std::vector<CSVField>> records;
    bool outsideQuotes = true;
    size_t start = 0;
    auto take = [&](size_t end) {
        const std::string_view line = text.substr(start, end - start);
        // Blank lines give no record.
        if (!Trim(line).empty()) records.push_back(ParseLine(line));
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            outsideQuotes = !outsideQuotes;
        } else if (outsideQuotes && (c == '\n' || c == '\r')) {
            take(i);
            // Takes "\r\n" as one line end; a lone "\r" or "\n" also ends a record.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    // Takes a last record without a line end. If a quote is still open, this is everything since
    // that record began.
    if (start < text.size()) take(text.size());
    return records;
}

std::string CSV::CreateLine(const std::vector<CSVField>& values) {
    std::string line;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) line += ',';
        if (!values[i]) continue;
        const std::string& v = *values[i];
        // Commas, quotes and line breaks would be read as structure, so such a value is quoted and
        // its quotes doubled: a"b becomes "a""b". Other values are trimmed, as ParseField would do
        // on reading.
        if (v.find_first_of(",\"\n\r") != std::string::npos) {
            line += '"';
            for (char c : v) {
                if (c == '"') line += '"';
                line += c;
            }
            line += '"';
        } else {
            line += Trim(v);
        }
    }
    return line;
}

}  // namespace qm
