#pragma once
// Comma-separated lines. Fields are trimmed; a field in double quotes may
// hold commas, line breaks and doubled quotes (""); an empty field is null.
// A trailing comma ends a last, empty field ("a,b," is three fields); an
// empty line has none.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

using CSVField = std::optional<std::string>;

class CSV {
public:
    static std::vector<CSVField> ParseLine(std::string_view line);
    // Exactly columnCount entries (null where the line has fewer fields); more
    // fields log "More fields than expected in CSV line." and are dropped.
    static std::vector<CSVField> ParseLine(std::string_view line, int columnCount);
    // The records of a whole text: lines end at LF, CR LF or CR outside
    // quotes, so a quoted field may span lines; empty lines are skipped.
    static std::vector<std::vector<CSVField>> ParseLines(std::string_view text);
    // Null gives an empty field; a text holding a comma, a double quote or a
    // line break is quoted with its quotes doubled, any other is trimmed.
    static std::string CreateLine(const std::vector<CSVField>& values);

private:
    static CSVField ParseField(std::string_view text);
};

}  // namespace qm
