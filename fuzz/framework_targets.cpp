#include "targets.h"

#include "framework/graphics/image/image.h"
#include "framework/html/css/cascade.h"
#include "framework/html/css/query.h"
#include "framework/net/client_profile.h"
#include "framework/net/frame_codec.h"
#include "framework/net/input_message.h"
#include "framework/net/packet_player.h"
#include "framework/net/proxy/relay_frame.h"
#include "framework/qvml/qvml_document.h"
#include "framework/resources/archive_reader.h"
#include "framework/resources/lzma_decoder.h"
#include "framework/util/bytes.h"
#include "framework/util/exception.h"
#include "framework/util/strings.h"
#include "support/client_protocol/wire_text.h"
#include "support/core/manual_clock.h"
#include "support/core/running_dispatchers.h"
#include "support/graphics/image_files.h"
#include "support/resources/archives.h"
#include "support/util/files.h"

#include <stb_image_write.h>

#include <filesystem>

namespace {

/// The client's own way of refusing an input. Any other exception is a finding.
template<class Read>
void mayRefuse(Read read)
{
    try {
        read();
    } catch (const stdext::exception&) {
    }
}

/// Calls `take` with each stretch of a stream in which a 16-bit field gives the size of what follows it.
template<class SizeOf, class Take>
void forEachFrame(std::string_view stream, SizeOf sizeOf, Take take)
{
    while (stream.size() >= 2) {
        const unsigned low = takeByte(stream);
        const auto field = static_cast<uint16_t>(low | takeByte(stream) << 8);
        size_t size = SIZE_MAX;
        mayRefuse([&] { size = sizeOf(field); });
        if (size > stream.size())
            return;
        take(field, stdext::as_bytes(stream.substr(0, size)));
        stream.remove_prefix(size);
    }
}

std::string makeJpeg()
{
    const std::vector<uint8_t> pixels(16 * 16 * 3, 90);
    std::string file;
    const auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    };
    stbi_write_jpg_to_func(append, &file, 16, 16, 3, pixels.data(), 80);
    return file;
}

} // namespace

/// A byte of switches, then the frames of one connection.
FuzzTarget makeFramesTarget()
{
    const auto run = [message = InputMessage::create()](std::string_view input) {
        const unsigned switches = takeByte(input);
        net::setClientVersion(switches & 1 ? 1412 : 1098);
        FrameCodec codec;
        if (switches & 2)
            codec.enableSequenceNumbers();
        if (switches & 4)
            codec.enableChecksum();
        if (switches & 8)
            codec.enableXtea();
        forEachFrame(input, FrameCodec::getRemainingSize, [&](uint16_t field, net::ByteView remainder) {
            mayRefuse([&] { codec.unframe(field, remainder, *message); });
        });
    };
    return {run,
            {wire("04 16:5 32:131074 01"), wire("0b 16:1 32:0 8*00"),
             wire("02 16:7 32:2147483648 4b 04 00 16:7 32:2147483649 4b 04 00"),
             wire("03 16:1 32:2147483648 04 4a 04 00 4*00 16:1 32:2147483649 04 4a 04 00 4*00")}};
}

/// Relay frames, whose payloads are the game's frames.
FuzzTarget makeRelayTarget()
{
    const auto run = [message = InputMessage::create()](std::string_view input) {
        FrameCodec codec;
        forEachFrame(input, std::identity(), [&](uint16_t, net::ByteView body) {
            if (body.size() < relay::headerSize)
                return;
            const net::ByteView payload = relay::parseFrame(body).payload;
            forEachFrame(
                stdext::as_text(payload), FrameCodec::getRemainingSize,
                [&](uint16_t field, net::ByteView rest) { mayRefuse([&] { codec.unframe(field, rest, *message); }); });
        });
    };
    return {run, {wire("16:16 32:0 32:0 32:9 32:20 16:15 32:7 32:1 32:0 16:1 1e")}};
}

FuzzTarget makeRecordingTarget()
{
    struct Fixture {
        TempDir directory;
        ManualClock clock;
        RunningDispatchers dispatchers;
    };
    const auto fixture = std::make_shared<Fixture>();
    std::filesystem::current_path(fixture->directory.path());
    const auto run = [fixture](std::string_view input) {
        fixture->directory.write("records/input", input);
        mayRefuse([&] {
            const auto player = std::make_shared<PacketPlayer>("input");
            player->start([](const net::SharedBytes&) {}, [](const std::error_code&) {});
            fixture->dispatchers.advance(fixture->clock, 3000, 1000);
            player->stop();
        });
    };
    return {run, {"< 0 0aff\n> 20 65\n< 1500 1e\r\n"}};
}

FuzzTarget makeQvmlTarget()
{
    const auto run = [](std::string_view input) {
        mayRefuse([&] { QVMLDocument::parseText(QVMLDocument::parseText(input, "input")->emit(), "saved"); });
    };
    return {run,
            {"&size: 12\n&twice: $size $size\nWindow < UIWidget\n  // note\n  text: \"a\\tb\"\n  width: $twice\n"
             "  list: [a, \"b, c\"]\n  @onClick: |\n    one\n\n    two\n  kept: |+\n    x\n\n  - item\n  -\n    none: "
             "~\n"}};
}

/// A page, a sheet and a selector, with a form feed between them.
FuzzTarget makeHtmlTarget()
{
    const auto run = [](std::string_view input) {
        std::vector<std::string_view> texts = stdext::split_all(input, '\f');
        texts.resize(3);
        const HtmlNodePtr root = HtmlNode::parse(texts[0]);
        HtmlNode::parse(root->outerHTML());
        const std::vector<HtmlNodePtr> nodes = querySelectorAll(root, ":nodes");
        for (const HtmlNodePtr& node : nodes)
            node->htmlId = "html_1";
        applyStyleSheet(root, css::parse(texts[1]));
        for (const HtmlNodePtr& node : nodes) {
            parseInlineStyle(node->getAttribute("style"), node->styles.inlineStyles);
            collectPresentationalStyles(*node);
        }
        for (const HtmlNodePtr& node : querySelectorAll(root, texts[2]))
            node->detach();
    };
    return {
        run,
        {"<!DOCTYPE x><html><style>a</style><table border=1><tr><td id=a class='b c' style='color:red'>&#x41;{{ v }}"
         "<td align=left><img width=2></table><!-- c --></html>\f@media x { td:not(:hover) > *, #a { color: 'x' "
         "!important } } /* c */\ftr > :nth-child(2n+1) ~ [align^=l]:has(img), .b:is(td)"}};
}

FuzzTarget makeImageTarget()
{
    const std::string row = bytesOf({1, 2, 3, 4, 5, 6, 7, 8});
    const std::string paletted = pngStart(2, 2, 4, 3, true) + pngChunk("PLTE", "abcdef") + pngChunk("tRNS", "a") +
                                 pngChunk("IDAT", pngRows({"a", "a", "a"})) + pngChunk("IEND", "");
    return {[](std::string_view input) { Image::loadFromMemory(input); },
            {paletted, makeApng(2, 2, {{.rows = {row, row}}, {.rows = {row}, .y = 1, .dispose = 2, .blend = 1}}),
             makeGif(3, {{.pixels = {0, 1, 2}}, {.pixels = {3, 1}, .disposal = 3}}, 0), makeJpeg()}};
}

FuzzTarget makeArchiveTarget()
{
    const auto run = [](std::string_view input) {
        readArchive("input", input,
                    {.pathOf = [](std::string_view name) { return std::string(name); },
                     .take = [](const std::string&, std::string_view) { return true; }});
        std::string output;
        decodeLzma(input, output, 1 << 20);
    };
    return {run,
            {makeZip({{"a/", ""}, {"a/b.txt", "text text text"}, {"link", "a", true}}), compressXz("text"),
             compressLzmaAlone("text")}};
}
