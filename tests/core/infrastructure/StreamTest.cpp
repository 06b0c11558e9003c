/*
 * Checks the exact bytes that CStreamWrapper and CRepository write to a stream and how they read
 * them back. Streams are built from hex text and turned into hex text again, so a test can state
 * the stored format literally. The stored format has to stay as it is, and cut or corrupt data
 * must raise an error without leaving partial content behind.
 */
#include "common/Conversions.h"
#include "core/infrastructure/BaseException.h"
#include "core/infrastructure/Repository.h"
#include "core/infrastructure/StreamWrapper.h"
#include "tests/core/CapturedLog.h"

#include <gmock/gmock.h>

using testing::HasSubstr;
using testing::Not;

namespace {

// a = "x" and b = 1
const std::wstring kSaved = CConversions::remove_blanks(L"02000000 "
                                                        L"02000000 6100 0800 04000000 7800 0000 "
                                                        L"02000000 6200 0300 01000000");

// Turns hex text, with or without blanks, into a memory stream whose pointer stands at the given
// byte. An empty text gives an empty stream, which the test with cut streams needs for length 0.
com::Ptr<IStream> StreamOf(std::wstring_view hex, LONGLONG position = 0)
{
    const Bytes bytes = CConversions::to_byte_array(hex, true);
    auto stream = CStreamWrapper::CreateMemoryStream();
    if (!bytes.empty())
        stream->Write(bytes.data(), bytes.size(), nullptr);
    stream->Seek({.QuadPart = position}, STREAM_SEEK_SET, nullptr);
    return stream;
}

// Reads the stream from its start and leaves the pointer at its end, so a caller that wants to
// read again has to rewind first, while one that writes goes on appending.
std::wstring HexOf(const com::Ptr<IStream>& stream)
{
    Bytes bytes(GetStreamSize(stream.Get()));
    stream->Seek({}, STREAM_SEEK_SET, nullptr);
    stream->Read(bytes.data(), bytes.size(), nullptr);
    return CConversions::to_hex_string(bytes);
}

auto Raises(ErrorCode code)
{
    return testing::Throws<CBaseException>(testing::Property(&CBaseException::GetErrorCode, code));
}

TEST(Repository, SavesAndLoadsItsExactBytes)
{
    CRepository saved;
    // Set in the opposite order to the expected bytes, which shows that the values are saved by
    // name and not in the order they were set.
    saved.Set(L"b", com::Variant(1L));
    saved.Set(L"a", com::Variant(L"x"));
    const auto stream = CStreamWrapper::CreateMemoryStream();
    CStreamWrapper wrapper(stream.Get());
    saved.Save(wrapper);
    EXPECT_EQ(HexOf(stream), kSaved);

    CRepository loaded;
    // Loading overwrites b and adds a but leaves names alone that the stream does not hold. It
    // also clears the modified mark that these two calls would leave.
    loaded.Set(L"b", com::Variant(2L));
    loaded.Set(L"kept", com::Variant(3L));
    wrapper.RestoreSeekPointer();
    loaded.Load(wrapper);
    EXPECT_EQ(loaded.Get(L"a").ToText(), L"x");
    EXPECT_EQ(loaded.Get(L"b").ToLong(), 1);
    EXPECT_EQ(loaded.Get(L"kept").ToLong(), 3);
    EXPECT_FALSE(loaded.IsModified());
    EXPECT_THROW(loaded.Get(L"c"), std::runtime_error);
}

TEST(Repository, RefusesAStreamCutAtAnyByte)
{
    // Two hex digits make one byte, hence the step of 2. The loop stops short of the full size,
    // because the complete stream is valid.
    for (std::size_t length = 0; length < kSaved.size(); length += 2) {
        CStreamWrapper wrapper(StreamOf(kSaved.substr(0, length)).Get());
        CRepository repository;
        EXPECT_THROW(repository.Load(wrapper), std::exception) << length / 2;
        // The value a is complete after 20 of the 32 bytes, so a longer cut hits only b. Even then
        // a must not appear: a load takes over everything or nothing.
        EXPECT_THROW(repository.Get(L"a"), std::runtime_error) << length / 2;
    }
}

TEST(StreamWrapper, StoresTextsOfAnyLength)
{
    const auto stream = CStreamWrapper::CreateMemoryStream();
    CStreamWrapper wrapper(stream.Get());
    wrapper.WriteString(L"AB");
    wrapper.WriteString({});
    // The length counts bytes, not characters, and no terminator follows: "AB" is stored as 4 and
    // four bytes, the empty text as a bare 0.
    EXPECT_EQ(HexOf(stream), L"040000004100420000000000");

    // Has 10,004 characters, or 20,008 bytes, with a null character inside. It survives only if
    // reading relies on the stored length and neither stops at the null nor at a fixed buffer
    // size.
    const std::wstring longText = std::wstring(10'000, L'x') + L'\0' + L"end";
    wrapper.WriteString(longText);
    wrapper.RestoreSeekPointer();
    EXPECT_EQ(wrapper.ReadString(), L"AB");
    EXPECT_EQ(wrapper.ReadString(), L"");
    EXPECT_EQ(wrapper.ReadString(), longText);
}

TEST(StreamWrapper, WritesEachVariantAsItWasRead)
{
    // The first two bytes are the variant type, low byte first. 0B00 is thus VT_BOOL, and FFFF
    // after it is VARIANT_TRUE. Types without a fixed binary form here are followed by a byte
    // count and a text with its terminator.
    for (const wchar_t* hex :
         {L"1100 FE", L"0B00 FFFF", L"0400 0000803F", L"0500 000000000000F03F", L"0800 02000000 0000",
          L"0000 02000000 0000", L"0E00 06000000 3400 3200 0000", L"0D00 00000000000000000000000000000000"}) {
        const auto copy = CStreamWrapper::CreateMemoryStream();
        CStreamWrapper(copy.Get()).WriteVariant(CStreamWrapper(StreamOf(hex).Get()).ReadVariant());
        EXPECT_EQ(HexOf(copy), CConversions::remove_blanks(hex));
    }
}

// A project that loads must save again: the frame keeps it only through the next save.
TEST(StreamWrapper, WritesBackEveryValueItReads)
{
    // Tries the 65,536 possible type words with two bodies, an empty one and one with the text
    // "1". A type that cannot be read is skipped; one that can be read must also be writable.
    for (unsigned type = 0; type <= 0xFFFF; ++type) {
        for (const wchar_t* text : {L"00000000", L"04000000 3100 0000"}) {
            const std::wstring hex = CConversions::to_hex_string(
                                         Bytes{static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(type >> 8)}) +
                                     CConversions::remove_blanks(text);
            com::Variant value;
            try {
                value = CStreamWrapper(StreamOf(hex).Get()).ReadVariant();
            } catch (const CBaseException&) {
                // Only CBaseException counts as a refusal. Another exception type leaves the test
                // and fails it.
                continue;
            }
            const auto copy = CStreamWrapper::CreateMemoryStream();
            EXPECT_NO_THROW(CStreamWrapper(copy.Get()).WriteVariant(value)) << testing::PrintToString(hex);
        }
    }
}

TEST(StreamWrapper, RefusesCorruptValues)
{
    // The first count is odd and so splits a character. The second is 0xFFFFFFFE, even but far
    // beyond the two bytes that follow.
    for (const wchar_t* oddOrHugeCount : {L"03000000 41004200", L"FEFFFFFF 4100"})
        EXPECT_THAT([&] { CStreamWrapper(StreamOf(oddOrHugeCount).Get()).ReadString(); },
                    testing::ThrowsMessage<std::runtime_error>(HasSubstr("HRESULT=")));

    // The text of a value ends with its terminator: without one, its last character would be taken for it.
    for (const wchar_t* hex : {L"0800 03000000 410000", L"0800 FEFFFFFF", L"0800 04000000 4100 4200", L"FF0F 00000000",
                               L"0340 00000000", L"0D00 0303000000000000C000000000000046"})
        EXPECT_THAT([&] { CStreamWrapper(StreamOf(hex).Get()).ReadVariant(); }, Raises(ErrorCode::StreamError))
            << testing::PrintToString(hex);

    // Three bytes are too few for a DWORD. A wrapper can be built on a null stream and raises only
    // when it is used.
    EXPECT_THAT([] { CStreamWrapper(StreamOf(L"010203").Get()).ReadDWORD(); }, Raises(ErrorCode::StreamError));
    EXPECT_THAT([] { CStreamWrapper(nullptr).ReadString(); }, Raises(ErrorCode::NotInitialized));
}

TEST(StreamWrapper, StartsWhereTheFrameLeftTheStreamUnlessThatIsItsEnd)
{
    CapturedLog log;
    // Reads the first value from a stream with the numbers 1 and 2, started at the given byte.
    // Reading it again after RestoreSeekPointer shows that the wrapper returns to the start it
    // found, which need not be byte 0.
    const auto firstValue = [](LONGLONG position) {
        CStreamWrapper wrapper(StreamOf(L"01000000 02000000", position).Get());
        wrapper.FindInitialReadPosition();
        const std::uint32_t value = wrapper.ReadDWORD();
        wrapper.RestoreSeekPointer();
        EXPECT_EQ(wrapper.ReadDWORD(), value);
        return value;
    };

    EXPECT_EQ(firstValue(0), 1U);
    EXPECT_EQ(log.Take(), "");
    // Byte 4 is inside the data, so reading starts there and yields 2 with only a note in the log.
    // Byte 8 is the end, where nothing could be read, so the pointer goes back to 0 and the value
    // is 1.
    EXPECT_EQ(firstValue(4), 2U);
    EXPECT_THAT(log.Take(), AllOf(HasSubstr("Stream pointer is not 0!"), Not(HasSubstr("Set pointer to 0!"))));
    EXPECT_EQ(firstValue(8), 1U);
    EXPECT_THAT(log.Take(), HasSubstr("Set pointer to 0!"));
}

} // namespace
