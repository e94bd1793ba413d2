/*
 * Checks how session and player properties become text, are read back, and travel through a byte
 * buffer. Values enter from a dictionary or through SetProperty, are held as strings with a
 * visibility, and leave through GetProperty. SerializeValue works in both directions: over a
 * BufferWriter it writes the map, over a BufferReader it fills one. The buffer tests pin exact
 * sizes, then feed in damaged bytes.
 */
#include <gtest/gtest.h>

#include "FakeSession.h"
#include "network/session/SessionPropertyExtensions.h"

namespace qm {
namespace {

using SPE = SessionPropertyExtensions;

TEST(SessionPropertyTest, DictionariesBecomePublicTextProperties) {
    ValueDictionary values;
    values.Add("Mode", "Race");
    values.Add("Ranked", true);
    values.Add("Level", 3);
    SessionProperties sp = SPE::SerializeSessionProperties(&values);
    ASSERT_EQ(sp.Count(), 3);
    EXPECT_EQ(sp.begin()->first, "Mode");  // the dictionary's order
    EXPECT_EQ(sp.At("Ranked"), (SessionProperty{"True", PropertyVisibility::Public, PropertyIndex::None}));
    EXPECT_EQ(sp.At("Level").Value, "3");
    PlayerProperties pp = SPE::SerializePlayerProperties(&values);
    EXPECT_EQ(pp.At("Mode"), (PlayerProperty{"Race", PropertyVisibility::Public}));

    EXPECT_THROW(SPE::SerializeSessionProperties(nullptr), ArgumentNullException);
    values.Add("Missing", nullptr);
    EXPECT_THROW(SPE::SerializePlayerProperties(&values), ArgumentNullException);
}

TEST(SessionPropertyTest, OnlyTextAndExactTrueReadBack) {
    FakeSession session;
    SPE::SetProperty(session.AsHost(), "Flag", true);
    // A bool reads as true just for the exact text True, the form a stored bool takes. Lowercase
    // true is still text, so it gives false and does not throw.
    SPE::SetProperty(session.AsHost(), "Lower", std::string("true"));
    SPE::SetProperty(session.AsHost(), "Count", 5);
    EXPECT_EQ(session.properties.At("Flag").Value, "True");
    EXPECT_TRUE(SPE::GetProperty<bool>(session, "Flag"));
    EXPECT_FALSE(SPE::GetProperty<bool>(session, "Lower"));
    EXPECT_EQ(SPE::GetProperty<std::string>(session, "Count"), "5");
    // An int can be stored but not asked for as an int: the key exists, yet the type is refused.
    EXPECT_THROW(SPE::GetProperty<int>(session, "Count"), ArgumentException);
    EXPECT_THROW(SPE::GetProperty<bool>(session, "Absent"), KeyNotFoundException);
    EXPECT_TRUE(SPE::HasProperty(session, "Flag"));
    EXPECT_FALSE(SPE::HasProperty(session, "Absent"));
    EXPECT_EQ(session.propertySaves, 0);  // SetProperty sends nothing
    SPE::SetAndPublishProperty(session.AsHost(), "Flag", false);
    EXPECT_EQ(session.propertySaves, 1);
    EXPECT_FALSE(SPE::GetProperty<bool>(session, "Flag"));

    SPE::SetProperty(session.player, "Ready", true);
    EXPECT_TRUE(SPE::GetProperty<bool>(session.player, "Ready"));
}

// Takes the map by value because SerializeValue needs an object it could also fill; the copy lets
// a test pass a temporary such as {}.
std::vector<uint8_t> WriteSession(SessionProperties p) {
    BufferWriter w;
    BufferSerializer s(w);
    SPE::SerializeValue(s, p);
    return w.TakeBytes();
}

TEST(SessionPropertyTest, JoinCodeMapIsFortyEightBytes) {
    SessionProperties p;
    p.Add("JoinCode", {"ABC123", PropertyVisibility::Public, PropertyIndex::None});
    auto bytes = WriteSession(p);
    // Count 4, key 4 + 16 at two bytes a unit, index 4, visibility 4, value 4 + 12: 48 in all.
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(bytes[0], 1);      // count
    EXPECT_EQ(bytes[4], 8);      // key length in units
    EXPECT_EQ(bytes[8], 'J');
    EXPECT_EQ(bytes[24], 0);     // index None
    EXPECT_EQ(bytes[28], 1);     // visibility Public
    EXPECT_EQ(bytes[32], 6);     // value length
    BufferReader r(bytes);
    BufferSerializer s(r);
    SessionProperties back;
    // Reading must replace what the map held: if Old survived, back would differ from p.
    back.Add("Old", {});
    SPE::SerializeValue(s, back);
    EXPECT_EQ(back, p);
    EXPECT_EQ(WriteSession({}), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(SessionPropertyTest, PlayerMapsRoundTripAndBadBuffersFail) {
    PlayerProperties p;
    p.Add("Name", {"Ana", PropertyVisibility::Member});
    p.Add("Hat", {"", PropertyVisibility::Private});
    BufferWriter w;
    BufferSerializer ws(w);
    SPE::SerializeValue(ws, p);
    // Player entries carry no index and no padding, and the empty value costs just its 4-byte
    // length.
    EXPECT_EQ(w.Length(), 4u + (4 + 8) + 4 + (4 + 6) + (4 + 6) + 4 + 4);
    {
        BufferReader r(w.Bytes());
        BufferSerializer rs(r);
        PlayerProperties back;
        SPE::SerializeValue(rs, back);
        EXPECT_EQ(back, p);
    }
    {
        // A short buffer leaves the entries read so far.
        std::vector<uint8_t> cut(w.Bytes().begin(), w.Bytes().end() - 2);
        BufferReader r(cut);
        BufferSerializer rs(r);
        PlayerProperties back;
        // The two bytes cut off belong to the length of Hat's empty value, so Name is complete and
        // Hat is not added.
        EXPECT_THROW(SPE::SerializeValue(rs, back), InvalidDataException);
        EXPECT_EQ(back.Count(), 1);
    }
    {
        // A count far beyond the bytes fails before reserving anything.
        std::vector<uint8_t> bytes = {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0};
        BufferReader r(bytes);
        BufferSerializer rs(r);
        SessionProperties back;
        EXPECT_THROW(SPE::SerializeValue(rs, back), InvalidDataException);
    }
    {
        // A repeated key fails at the repeat, the first entry kept.
        PlayerProperties one;
        one.Add("K", {"v", PropertyVisibility::Public});
        BufferWriter dw;
        BufferSerializer ds(dw);
        SPE::SerializeValue(ds, one);
        std::vector<uint8_t> twice = dw.Bytes();
        // Raising the count to 2 and appending everything after the 4-byte count repeats the entry
        // K in an otherwise well-formed buffer.
        twice[0] = 2;
        twice.insert(twice.end(), dw.Bytes().begin() + 4, dw.Bytes().end());
        BufferReader r(twice);
        BufferSerializer rs(r);
        PlayerProperties back;
        EXPECT_THROW(SPE::SerializeValue(rs, back), ArgumentException);
        EXPECT_EQ(back.Count(), 1);
    }
}

}  // namespace
}  // namespace qm
