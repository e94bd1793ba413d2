/*
 * Checks that JSON values written as text read back as the same values, and that bad text is
 * refused. The write tests build object, array and scalar values by hand and compare compact and
 * formatted output byte for byte. The float and string tests then send fixed and random values
 * through the writer and back through the parser. The remaining tests start from text or from a
 * built object and check field lookup, insertion and replacement. Tests that provoke errors put a
 * LogCapture in scope before the call, because the logged messages are part of what they assert.
 * The random tests seed their generators with constants, so a failure repeats on the next run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "framework/serialization/JSON.h"

namespace qm {

namespace {

// Returns the base pointer type so that the result can stand in a JSONElements list beside strings
// and null entries.
JSONValuePtr Int(int32_t v) { return std::make_shared<JSONIntValue>(v); }
JSONValuePtr Str(std::string v) { return std::make_shared<JSONStringValue>(std::move(v)); }

// Compact form is {"a":1,"b":{"c":2},"d":[1,2]}: a scalar, a nested object and a nested array, so
// one value exercises the indentation of both container kinds.
std::shared_ptr<JSONObject> Sample() {
    auto inner = std::make_shared<JSONObject>(JSONFields{JSONField("c", 2)});
    return std::make_shared<JSONObject>(JSONFields{
        JSONField("a", 1), JSONField("b", inner), JSONField("d", JSONElements{Int(1), Int(2)})});
}

}  // namespace

// Formatted layout depends on where a container stands. As a field value it starts on a new line
// and is indented by its depth, while a top-level array puts its elements at column zero. An empty
// object still gets its line breaks and a tab, but an empty array stays "[]".
TEST(JSONWriteTest, CompactAndFormattedTextByteForByte) {
    // Each row holds the value, then its compact text, then its formatted text.
    const std::pair<JSONValuePtr, std::pair<std::string, std::string>> cases[] = {
        {Sample(),
         {R"({"a":1,"b":{"c":2},"d":[1,2]})",
          "{\n\t\"a\" : 1,\n\t\"b\" : \n\t{\n\t\t\"c\" : 2\n\t},\n\t\"d\" : \n\t[\n\t\t1,\n\t\t2\n\t]\n}"}},
        {std::make_shared<JSONObject>(), {"{}", "{\n\t\n}"}},
        {std::make_shared<JSONArrayValue>(JSONElements{Int(1), nullptr, Str("x")}),
         {R"([1,null,"x"])", "[\n1,\nnull,\n\"x\"]"}},
        {std::make_shared<JSONArrayValue>(), {"[]", "[]"}},
        {std::make_shared<JSONObject>(JSONFields{JSONField("n"), JSONField("t", true), JSONField("f", -2.25f)}),
         {R"({"n":null,"t":true,"f":-2.25})", "{\n\t\"n\" : null,\n\t\"t\" : true,\n\t\"f\" : -2.25\n}"}},
        {Str("say \"hi\""), {R"("say \"hi\"")", R"("say \"hi\"")"}},
        {Int(std::numeric_limits<int32_t>::min()), {"-2147483648", "-2147483648"}},
    };
    for (const auto& [value, texts] : cases) {
        EXPECT_EQ(value->GetJSONString(false), texts.first);
        // The compact text labels a failure, since the table rows have no names.
        EXPECT_EQ(value->GetJSONString(true), texts.second) << texts.first;
    }
}

// An object inside a top-level array is laid out as if it stood alone, and the closing bracket
// follows the last element without a line break.
TEST(JSONWriteTest, FormattedArrayOfObjectsFormatsEachObject) {
    JSONArrayValue array({std::make_shared<JSONObject>(JSONFields{JSONField("a", 1)})});
    EXPECT_EQ(array.GetJSONString(true), "[\n{\n\t\"a\" : 1\n}]");
}

// The text has no exponent, has at least one digit after the point, and carries enough digits to
// read back. For example, 123456792 cut to seven digits would be 123456800, which is a different
// float because neighbours at that size are 8 apart. Negative zero loses its sign and is written
// as "0.0".
TEST(JSONFloatTest, FormatTable) {
    const std::pair<float, const char*> cases[] = {
        {3.0f, "3.0"},
        {-2.25f, "-2.25"},
        {123.456f, "123.4560013"},
        {1.0000001f, "1.0000001192093"},
        {1e-10f, "0.0000000001"},
        {1e20f, "100000000000000000000.0"},
        {0.0f, "0.0"},
        {-0.0f, "0.0"},
        {0.5f, "0.5"},
        {1234567.0f, "1234567.0"},
        // Seven digits would not read back: the shortest digits that do.
        {123456792.0f, "123456792.0"},
        {12345679.0f, "12345679.0"},
        {1e-30f, "0.000000000000000000000000000001"},
        {0.99999994f, "0.99999994"},
        {std::numeric_limits<float>::denorm_min(), "0.000000000000000000000000000000000000000000001"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(JSONFloatValue::Format(value), text) << value;
}

// JSON has no notation for these three values, so Format writes a substitute and logs one error.
// Infinity becomes 3.402823e38 written out in full, slightly below the largest float (about
// 3.4028235e38), so parsing it cannot overflow back to infinity.
TEST(JSONFloatTest, NaNAndInfinitiesAreReplacedAndLogged) {
    const std::tuple<float, const char*, const char*> cases[] = {
        {std::nanf(""), "0.0", "Cannot convert NaN float to JSON"},
        {std::numeric_limits<float>::infinity(), "340282300000000000000000000000000000000.0",
         "Cannot convert infinity float to JSON"},
        {-std::numeric_limits<float>::infinity(), "-340282300000000000000000000000000000000.0",
         "Cannot convert negative infinity float to JSON"},
    };
    for (const auto& [value, text, message] : cases) {
        LogCapture log;
        EXPECT_EQ(JSONFloatValue::Format(value), text);
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_TRUE(log.Contains(LogType::Error, message));
        // The replacement reads back as a finite float.
        EXPECT_TRUE(std::isfinite(JSONFloatValue::Parse(text)));
    }
}

TEST(JSONFloatTest, RandomFloatsRoundTripExactlyWithoutExponent) {
    std::mt19937 rng(7);
    for (int i = 0; i < 100000; ++i) {
        // Raw 32-bit patterns reach all signs and exponents, including subnormals, which a uniform
        // range of values would hardly ever hit.
        const uint32_t bits = rng();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        // NaN and the infinities are replaced when written, so they cannot round trip.
        if (!std::isfinite(value)) continue;
        const std::string text = JSONFloatValue::Format(value);
        ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
        // The point is what makes the parser choose a float: "3" would come back as a JSONIntValue
        // and the cast below would give null.
        ASSERT_NE(text.find('.'), std::string::npos) << text;
        const JSONValuePtr back = JSONValue::FromString(text);
        auto* f = dynamic_cast<JSONFloatValue*>(back.get());
        ASSERT_NE(f, nullptr) << text;
        // This is a numeric comparison, so negative zero, which is written as "0.0", still counts
        // as equal.
        ASSERT_EQ(f->FloatValue(), value) << text;
    }
}

TEST(JSONReadTest, ParserCases) {
    auto empty = JSONObject::Parse("{}");
    EXPECT_EQ(empty->FieldCount(), 0);
    // An empty slot before the closing bracket adds no element: "[,]" gives length 0 and "[1,]"
    // gives length 1.
    for (const char* text : {"[]", "[ ]", "[,]", "[1,]"}) {
        auto array = JSONValue::ParseArray(text);
        EXPECT_EQ(array->Length(), std::string_view(text) == "[1,]" ? 1 : 0) << text;
    }

    auto doc = JSONObject::Parse("{\"a\" : 1 ,\n \"b\":[1, 2.5, \"x\", null, true]}");
    ASSERT_EQ(doc->FieldCount(), 2);
    EXPECT_EQ(doc->GetFieldValue<int32_t>("a"), 1);
    const auto elements = doc->GetFieldValue<JSONElements>("b");
    ASSERT_EQ(elements.size(), 5u);
    EXPECT_EQ(dynamic_cast<JSONIntValue&>(*elements[0]).IntValue(), 1);
    EXPECT_EQ(dynamic_cast<JSONFloatValue&>(*elements[1]).FloatValue(), 2.5f);
    EXPECT_EQ(dynamic_cast<JSONStringValue&>(*elements[2]).StringValue(), "x");
    // A JSON null is a null pointer, not a value object, so code walking the elements must test
    // each one before dereferencing it.
    EXPECT_EQ(elements[3], nullptr);
    EXPECT_TRUE(dynamic_cast<JSONBooleanValue&>(*elements[4]).BooleanValue());

    // The number's spelling decides its type: "1" is an integer, while "1.0" is a float although
    // the two are equal. An exponent is accepted once a point is present, as in "1.5e3".
    EXPECT_NE(dynamic_cast<JSONIntValue*>(JSONValue::FromString("1").get()), nullptr);
    EXPECT_NE(dynamic_cast<JSONFloatValue*>(JSONValue::FromString("1.0").get()), nullptr);
    EXPECT_EQ(dynamic_cast<JSONFloatValue&>(*JSONValue::FromString("1.5e3")).FloatValue(), 1500.0f);
    EXPECT_EQ(dynamic_cast<JSONIntValue&>(*JSONValue::FromString(" -12 ")).IntValue(), -12);
    EXPECT_EQ(JSONValue::FromString("null"), nullptr);

    // A null field reads as a field without a value and writes back as null.
    auto withNull = JSONObject::Parse(R"({"name":null})");
    EXPECT_EQ(withNull->GetField("name").JSONValue(), nullptr);
    EXPECT_EQ(withNull->GetJSONString(), R"({"name":null})");

    // White space inside strings stays; a carriage return between values goes.
    auto spaced = JSONObject::Parse("{\"s\":\" a\tb \",\r\n\"t\":2\r}");
    EXPECT_EQ(spaced->GetFieldValue<std::string>("s"), " a\tb ");
    EXPECT_EQ(spaced->GetFieldValue<int32_t>("t"), 2);
}

// Every nesting level that fails logs the text it was given before the exception goes further up,
// so one bad token leaves a trail from the innermost text to the whole document.
TEST(JSONReadTest, MalformedTextIsRefusedAndLoggedPerLevel) {
    const char* cases[] = {
        "1e5",               // no point: not an integer
        "2147483648",        // beyond 32 bits
        "{\"a\":}",          // empty value
        "{\"a\" 1}",         // no colon
        "{a:1}",             // unquoted name
        "[1 2]",
        "{\"a\":1",          // not closed
        "\"open",
        "{\"a\":1} x",       // text after the document
        "",
        "tru",
    };
    for (const char* text : cases) {
        LogCapture log;
        EXPECT_THROW(JSONValue::FromString(text), JSONParseException) << text;
        EXPECT_TRUE(log.Contains(LogType::Error, "JSON Deserializer failed to parse json value string:\n")) << text;
    }
    // A new capture for the count below. The levels are x, then [1,x], then {"b":[1,x]}, then the
    // full text, which makes four errors.
    LogCapture log;
    EXPECT_THROW(JSONObject::Parse(R"({"a":{"b":[1,x]}})"), JSONParseException);
    // Innermost first: the element, the array, the inner object, the document.
    ASSERT_EQ(log.Count(LogType::Error), 4u);
    EXPECT_EQ(log.Entries()[0].message, "JSON Deserializer failed to parse json value string:\nx");
    EXPECT_EQ(log.Entries()[3].message.rfind("JSON Deserializer failed to parse json value string:\n{\"a\"", 0), 0u);
}

// Exactly MAX_DEPTH nested arrays are accepted. The 100000-level text must end in a
// JSONParseException that names the limit, not in an exhausted call stack.
TEST(JSONReadTest, NestingIsLimited) {
    const std::string ok = std::string(JSONValue::MAX_DEPTH, '[') + std::string(JSONValue::MAX_DEPTH, ']');
    EXPECT_NO_THROW(JSONValue::FromString(ok));
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    LogCapture log;
    try {
        JSONValue::FromString(deep);
        FAIL() << "nesting accepted";
    } catch (const JSONParseException& e) {
        EXPECT_NE(std::string(e.what()).find("deeper than 256 levels"), std::string::npos) << e.what();
    }
}

TEST(JSONReadTest, ByteOrderMarkAndLeadingSpaceAreSkipped) {
    auto doc = JSONObject::Parse("\xEF\xBB\xBF \n\t{\"a\":1}\n");
    EXPECT_EQ(doc->GetFieldValue<int32_t>("a"), 1);
}

// Each string is used as a field name and as a value, at the top level, in a child object and in a
// list, because names and values both have to be escaped on writing and decoded on reading.
TEST(JSONStringTest, EscapesRoundTripInValuesAndNames) {
    // The explicit length 5 keeps the embedded NUL; without it the string would end after "nul".
    const std::string tricky[] = {
        "say \"hi\"", "back\\slash", "a\"b,c]d}e", "line\nbreak\ttab\rreturn", std::string("nul\0x", 5),
        "\x01\x1f", "Tree [2]", "{\"x\":1}", "caf\xC3\xA9 \xE4\xB8\xAD", "\\\"",
    };
    for (const std::string& s : tricky) {
        JSONObject doc({JSONField(s, s), JSONField("child", std::make_shared<JSONObject>(JSONFields{JSONField(s, s)})),
                        JSONField("list", JSONElements{Str(s), Str(s)})});
        for (bool formatted : {false, true}) {
            const std::string text = doc.GetJSONString(formatted);
            auto back = JSONObject::Parse(text);
            ASSERT_EQ(back->FieldCount(), 3) << text;
            EXPECT_EQ(back->Fields()[0].Name(), s);
            EXPECT_EQ(back->GetFieldValue<std::string>(s), s);
            auto child = std::dynamic_pointer_cast<JSONObject>(back->GetField("child").JSONValue());
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(child->GetFieldValue<std::string>(s), s);
            EXPECT_EQ(back->GetFieldValue<JSONElements>("list").size(), 2u);
            // Stripping the formatted text must give the compact text exactly, even when a string
            // contains tabs, brackets or escaped quotes.
            EXPECT_EQ(JSONObject::StripFormattingFromJSONString(doc.GetJSONString(true)), doc.GetJSONString(false));
        }
    }
    EXPECT_EQ(Str("a\x01" "b")->GetJSONString(), "\"a\\u0001b\"");
}

TEST(JSONStringTest, RandomStringsRoundTrip) {
    std::mt19937 rng(11);
    for (int i = 0; i < 2000; ++i) {
        std::string s(rng() % 24, ' ');
        // Bytes 0 to 127 include NUL, control characters, quotes and backslashes. Staying below
        // 128 keeps each string valid UTF-8.
        for (char& c : s) c = static_cast<char>(rng() % 128);
        const JSONValuePtr back = JSONValue::FromString(Str(s)->GetJSONString());
        ASSERT_EQ(dynamic_cast<JSONStringValue&>(*back).StringValue(), s);
    }
}

TEST(JSONStringTest, UnknownEscapesStayAndUnicodeEscapesDecode) {
    const std::pair<const char*, std::string> cases[] = {
        {R"("C:\path\x")", "C:\\path\\x"},
        {R"("\u00e9\u4e2d")", "\xC3\xA9\xE4\xB8\xAD"},
        {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
        {R"("\ud83d")", "\xEF\xBF\xBD"},
        {R"("\u12")", "\\u12"},
        {R"("end\")", ""},  // the quote is escaped: the text is not closed
    };
    for (const auto& [text, expected] : cases) {
        // An empty expectation marks a row that must throw, so a row whose text really decodes to
        // nothing would need a different marker.
        if (expected.empty()) {
            LogCapture log;
            EXPECT_THROW(JSONValue::FromString(text), JSONParseException);
            continue;
        }
        EXPECT_EQ(dynamic_cast<JSONStringValue&>(*JSONValue::FromString(text)).StringValue(), expected) << text;
    }
}

// The split must not take the first colon in the text, since that one lies inside the quoted name
// "a:b". A name with no colon after it throws.
TEST(JSONFieldTest, FromStringSplitsAtTheColonAfterTheName) {
    JSONField field = JSONField::FromString(R"("a:b" : "c:d")");
    EXPECT_EQ(field.Name(), "a:b");
    EXPECT_EQ(dynamic_cast<JSONStringValue&>(*field.JSONValue()).StringValue(), "c:d");
    EXPECT_EQ(JSONField::FromString(R"("n":null)").JSONValue(), nullptr);
    LogCapture log;
    EXPECT_THROW(JSONField::FromString("\"n\""), JSONParseException);
}

TEST(JSONObjectTest, FieldOperations) {
    JSONObject doc;
    doc.AppendField(JSONField("a", 1));
    doc.AppendField(JSONField("b", 2));
    doc.InsertField(JSONField("first", 0), 0);
    // Inserting at FieldCount() is allowed and appends. With four fields present, 5 is therefore
    // the first index that is too large.
    doc.InsertField(JSONField("last", 9), doc.FieldCount());
    EXPECT_EQ(doc.GetJSONString(), R"({"first":0,"a":1,"b":2,"last":9})");
    try {
        doc.InsertField(JSONField("x"), 5);
        FAIL();
    } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "index");
    }
    EXPECT_THROW(doc.InsertField(JSONField("x"), -1), ArgumentOutOfRangeException);

    // Replacement by name keeps the field's position and may change its type. An unknown name
    // returns false and adds nothing, as the text checked below shows.
    EXPECT_TRUE(doc.TryReplaceField(JSONField("a", "one")));
    EXPECT_FALSE(doc.TryReplaceField(JSONField("zz", 1)));
    doc.ReplaceField(0, JSONField("zero", 0));
    EXPECT_EQ(doc.GetJSONString(), R"({"zero":0,"a":"one","b":2,"last":9})");
    // Replacing needs an existing field, so 4 is already out of range here although inserting at 4
    // would work. The exception type also differs from InsertField's.
    EXPECT_THROW(doc.ReplaceField(4, JSONField("x")), IndexOutOfRangeException);

    EXPECT_TRUE(doc.HasField("b"));
    EXPECT_FALSE(doc.HasField("B"));
    const JSONField* found = nullptr;
    EXPECT_FALSE(doc.TryGetField("missing", found));
    EXPECT_EQ(found, nullptr);
    try {
        doc.GetField("missing");
        FAIL();
    } catch (const ArgumentException& e) {
        EXPECT_EQ(std::string(e.what()), "JSON field not found: missing");
    }
}

// Repeated names survive parsing, and the lookups treat them differently. TryGetFieldValue passes
// over matches of the wrong type, logging each, until one fits; GetFieldValue looks at the first
// match and falls back to a default.
TEST(JSONObjectTest, TypedLookups) {
    auto doc = JSONObject::Parse(R"({"v":"2","v":2,"v":2.5,"n":null,"n":1,"o":{},"a":[1]})");
    {
        LogCapture log;
        float f = 0;
        EXPECT_TRUE(doc->TryGetFieldValue("v", f));
        EXPECT_EQ(f, 2.5f);
        // The text and the integer before it are not floats.
        EXPECT_EQ(log.Count(LogType::Error), 2u);
        EXPECT_TRUE(log.Contains("JSON field is not System.Single: v"));
    }
    {
        LogCapture log;
        EXPECT_EQ(doc->GetFieldValue<std::string>("v"), "2");  // first match wins
        // The second "v" holds the integer 2, but the first one is text, so the result is the
        // default 0 plus a logged error.
        EXPECT_EQ(doc->GetFieldValue<int32_t>("v"), 0);
        EXPECT_TRUE(log.Contains(LogType::Error, "JSON field is not System.Int32: v"));
        EXPECT_EQ(doc->GetFieldValue<bool>("nope"), false);
        EXPECT_TRUE(log.Contains(LogType::Error, "JSON field was not found: nope"));
    }
    {
        // A field without a value is not of any type; a later match still counts.
        LogCapture log;
        int32_t i = 0;
        EXPECT_TRUE(doc->TryGetFieldValue("n", i));
        EXPECT_EQ(i, 1);
        EXPECT_TRUE(log.Contains("JSON field is not System.Int32: n"));
        EXPECT_EQ(doc->GetFieldValue<int32_t>("n"), 0);
        std::string s = "old";
        EXPECT_FALSE(doc->TryGetFieldValue("missing", s));
        // A failed lookup overwrites the output with the default, so a caller cannot preload a
        // fallback value.
        EXPECT_EQ(s, "");
    }
    {
        LogCapture log;
        EXPECT_EQ(doc->GetFieldValue<JSONFields>("o").size(), 0u);
        EXPECT_EQ(doc->GetFieldValue<JSONElements>("a").size(), 1u);
        std::shared_ptr<JSONObject> o;
        EXPECT_TRUE(doc->TryGetFieldJsonValue("o", o));
        EXPECT_NE(o, nullptr);
        std::shared_ptr<JSONArrayValue> a;
        // Unlike TryGetFieldValue, this stops at the null field and reports success, so callers
        // must check the pointer as well as the result.
        EXPECT_TRUE(doc->TryGetFieldJsonValue("n", a));  // no value: true with null
        EXPECT_EQ(a, nullptr);
        EXPECT_FALSE(doc->TryGetFieldJsonValue("o", a));
        EXPECT_TRUE(log.Contains("JSON field is not JSONArrayValue: o"));
        // The single error comes from asking for an array where "o" holds an object; the null
        // match above logs nothing.
        EXPECT_EQ(log.Count(LogType::Error), 1u);
    }
}

// The brackets, comma, brace and escaped quotes inside these strings must not be taken for
// structure, or the layout would break and stripping would not restore the compact text.
TEST(JSONObjectTest, StripAndFormatTrackStringsAtEveryDepth) {
    const std::string compact = R"({"name":"Tree [2]","kids":[{"name":"a, \"b\" }"}],"x":{"y":"]"}})";
    const std::string formatted = JSONObject::FormatJSONString(compact);
    EXPECT_NE(formatted.find("\"Tree [2]\""), std::string::npos);
    EXPECT_NE(formatted.find("\"a, \\\"b\\\" }\""), std::string::npos);
    EXPECT_EQ(formatted.back(), '}');
    // The last three characters are the brace closing "x", a line break and the root's brace,
    // which shows that the indentation has returned to zero.
    EXPECT_EQ(formatted.substr(formatted.size() - 3), "}\n}");
    EXPECT_EQ(JSONObject::StripFormattingFromJSONString(formatted), compact);
    auto back = JSONObject::Parse(formatted);
    EXPECT_EQ(back->GetJSONString(), compact);
}

}  // namespace qm
