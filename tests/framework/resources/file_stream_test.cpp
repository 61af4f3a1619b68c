/*
 * Reads and writes small files through g_resources and checks the bytes, positions and error texts
 * of the streams it hands out. The parameterized tests run twice, on a stream as opened and on one
 * after cache(), and GetParam() picks the expected value where the two differ. The last two tests
 * call cache() themselves.
 */
#include "resources_fixture.h"

#include "framework/resources/file_stream.h"
#include "support/util/thrown_message.h"

namespace {

using namespace std::string_literals;

/// The parameter tells whether the streams are cached.
class Streams : public ResourcesTest, public testing::WithParamInterface<bool> {
protected:
    FileStreamPtr prepared(FileStreamPtr stream) const
    {
        if (GetParam())
            stream->cache();
        return stream;
    }

    FileStreamPtr open(std::string_view bytes) const
    {
        files.add("f", bytes);
        return prepared(g_resources.openFile("f"));
    }
};

INSTANTIATE_TEST_SUITE_P(Cached, Streams, testing::Bool(), testing::PrintToStringParamName());

TEST_P(Streams, ReadLittleEndianUpToTheEnd)
{
    // Fourteen bytes: 1, then 01 02, then 03 04 05 F6, a string of length 0, one of length 2 and a
    // spare byte. Without the s suffix the literal would end at its first zero byte.
    const FileStreamPtr stream = open("\x01\x01\x02\x03\x04\x05\xF6\0\0\x02\0hi\x07"s);
    EXPECT_EQ(stream->getU8(), 1);
    EXPECT_EQ(stream->getU16(), 0x0201);
    EXPECT_EQ(stream->getU32(), 0xF6050403);
    EXPECT_EQ(stream->getString(), "");
    EXPECT_EQ(stream->getString(), "hi");
    EXPECT_EQ(stream->remaining(), 1U);
    EXPECT_EQ(thrownMessage([&] { stream->getU16(); }),
              "in file '/f': read failed"s + (GetParam() ? "" : ": past end of file"));
}

TEST_P(Streams, StringsEndAt8191Bytes)
{
    // The length comes first in two bytes, low byte first: FF 1F is 8191, the longest accepted,
    // and 00 20 is 8192.
    EXPECT_EQ(open("\xFF\x1F" + std::string(9000, 'x'))->getString().size(), 8191U);
    EXPECT_EQ(thrownMessage([&] { open("\x00\x20"s + std::string(9000, 'x'))->getString(); }),
              "in file '/f': [FileStream::getString] - Read failed because string is too big");
    EXPECT_EQ(thrownMessage([&] { open("\x02\x00x"s)->getString(); }),
              GetParam() ? "in file '/f': [FileStream::getString] - Read failed"
                         : "in file '/f': read failed: past end of file");
}

TEST_P(Streams, BlockReadsStopAtTheEnd)
{
    char block[10] = {};
    // Five elements of two bytes are asked for and five bytes exist: the cached stream counts
    // whole elements, 2, and copies four bytes, while the uncached one returns 5 and copies all
    // five.
    EXPECT_EQ(open("abcde")->read(block, 2, 5), GetParam() ? 2U : 5U);
    EXPECT_STREQ(block, GetParam() ? "abcd" : "abcde");
}

TEST_P(Streams, WritesOverwriteAndExtend)
{
    const FileStreamPtr stream = prepared(g_resources.createFile("out"));
    stream->addU8(1);
    stream->addU32(0xFFFF0201);
    stream->seek(3);
    stream->addU32(0x06050403);
    stream->addU16(0x0807);
    stream->flush();
    EXPECT_EQ(files.written.read("out"), "\x01\x01\x02\x03\x04\x05\x06\x07\x08");

    const FileSizeLimit limit(12);
    // Nine bytes are written, so four more make 13, over the limit of 12. Either call may be the
    // one that throws, so both stand in one statement.
    EXPECT_ANY_THROW({
        stream->addU32(0);
        stream->flush();
    });
}

TEST_P(Streams, MisuseRaisesInsteadOfCrashing)
{
    const FileStreamPtr closed = open("abc");
    EXPECT_EQ(thrownMessage([&] { closed->flush(); }), "in file '/f': filestream is not writeable");
    EXPECT_ANY_THROW(closed->skip(SIZE_MAX));
    closed->close();
    EXPECT_ANY_THROW(closed->getU8());

    const FileStreamPtr outliving = g_resources.openFile("f");
    g_resources.terminate();
    EXPECT_ANY_THROW(outliving->getU8());
}

using CachedStream = ResourcesTest;

TEST_F(CachedStream, KeepsItsPositionThroughCachingAndFailures)
{
    files.add("f", "ab\x09\x00z"s);
    const FileStreamPtr stream = g_resources.openFile("/f");
    stream->getU16();
    stream->cache();
    // Three bytes are left from position 2, too few for four, and the length of 9 has one byte
    // behind it. The getU8() below still reads that 9, so a failed read must put the position
    // back.
    EXPECT_ANY_THROW(stream->getU32());
    EXPECT_ANY_THROW(stream->getString());
    EXPECT_EQ(thrownMessage([&] { stream->seek(6); }), "in file '/f': seek failed");
    char byte = 0;
    EXPECT_EQ(stream->read(&byte, SIZE_MAX, 2), 0U);
    EXPECT_EQ(stream->getU8(), 9);
    stream->seek(5);
}

TEST_F(CachedStream, ClosingDoesNotFlush)
{
    const FileStreamPtr stream = g_resources.createFile("out");
    stream->cache();
    stream->addU8(1);
    stream->close();
    EXPECT_EQ(files.written.read("out"), "");
}

} // namespace
