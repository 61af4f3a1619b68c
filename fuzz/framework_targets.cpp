#include "targets.h"

#include "framework/graphics/image/image.h"
#include "framework/html/css/cascade.h"
#include "framework/html/css/query.h"
#include "framework/net/client_profile.h"
#include "framework/net/frame_codec.h"
#include "framework/net/input_message.h"
#include "framework/net/network_error.h"
#include "framework/net/packet_player.h"
#include "framework/net/proxy/proxy_context.h"
#include "framework/net/proxy/relay_frame.h"
#include "framework/net/proxy/session.h"
#include "framework/qvml/qvml_document.h"
#include "framework/qvml/qvml_emitter.h"
#include "framework/resources/archive_reader.h"
#include "framework/resources/lzma_decoder.h"
#include "framework/util/bytes.h"
#include "framework/util/exception.h"
#include "framework/util/strings.h"
#include "support/client_protocol/wire_text.h"
#include "support/core/manual_clock.h"
#include "support/core/running_dispatchers.h"
#include "support/graphics/image_files.h"
#include "support/net/loopback.h"
#include "support/net/server_framing.h"
#include "support/resources/archives.h"
#include "support/util/files.h"
#include "support/util/project_paths.h"

#include <fmt/core.h>

#include <filesystem>
#include <map>
#include <stdexcept>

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

/// A JPEG of the shared test picture as ImageMagick writes it with these options: a chroma sampling, progression,
/// grey.
std::string jpegWith(const std::string& options)
{
    constexpr int width = 21;
    constexpr int height = 13;
    return convertImage(makePam(width, height, testPicture(width, height)), "-quality 75 " + options, "jpg");
}

/// Bodies that the frame seeds carry: a ping, a text, a creature's arrival, and one long enough for many blocks.
const std::vector<std::string>& frameBodies()
{
    static const std::vector<std::string> bodies = {
        wire("1e"), wire("b4 16:0 'Welcome to the world.'"),
        wire("6a 101,100,7 16:97 32:0 32:1073741825 'Rat' 64 02 01 4*00 2*00 16:200 2*00 01"), std::string(300, 'x')};
    return bodies;
}

/// The frames of one connection, as the server frames them with these switches of the frames target.
std::string framesWith(unsigned switches)
{
    ServerFraming framing{
        .blockFrames = (switches & 1) != 0, .checksum = (switches & 4) != 0, .sequenced = (switches & 2) != 0};
    if (switches & 8)
        framing.key = xtea::Key{};
    std::string frames;
    for (const std::string& body : frameBodies())
        frames += framing.frame(body);
    if (framing.sequenced)
        frames += framing.frame(deflateWhole(frameBodies()[2] + frameBodies()[1]), true);
    return frames;
}

/// A file of the project's example, as it is shipped.
std::string exampleFile(std::string_view name)
{
    return readRealFile(sourcePath(fmt::format("example/{}", name)));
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
    FuzzTarget target{run,
                      {wire("04 16:5 32:131074 01"), wire("0b 16:1 32:0 8*00"),
                       wire("02 16:7 32:2147483648 4b 04 00 16:7 32:2147483649 4b 04 00"),
                       wire("03 16:1 32:2147483648 04 4a 04 00 4*00 16:1 32:2147483649 04 4a 04 00 4*00")}};
    for (unsigned switches = 0; switches < 16; ++switches)
        target.seeds.push_back(static_cast<char>(switches) + framesWith(switches));
    return target;
}

/// What one relay session hands on, checked against its promise: each packet once, in order and as its first copy
/// arrived, one close, and nothing after it.
struct RelayedSession {
    explicit RelayedSession(ProxyContext& context)
        : session(std::make_shared<Session>(
              context, 7171, 2,
              [this](const net::SharedBytes& packet) {
                  deliveredAfterClose |= !closings.empty();
                  delivered.push_back(packet);
              },
              [this](const std::error_code& error) { closings.push_back(error); }))
    {
        session->start();
        context.io.poll();
    }

    void onArrival(const relay::Frame& frame)
    {
        if (frame.packetId != relay::closePacketId)
            firstCopies.try_emplace(frame.packetId, frame.payload.begin(), frame.payload.end());
    }

    /// The packets delivered since the last call.
    std::vector<net::SharedBytes> takeDelivered()
    {
        if (closings.size() > 1 || deliveredAfterClose)
            throw std::logic_error("a relay session went on after its close");
        std::vector<net::SharedBytes> packets = std::exchange(delivered, {});
        for (const net::SharedBytes& packet : packets) {
            const auto copy = firstCopies.find(++deliveredCount);
            if (copy == firstCopies.end() || copy->second != *packet)
                throw std::logic_error(fmt::format("relayed packet {} is not the one that arrived", deliveredCount));
        }
        return packets;
    }

    SessionPtr session;
    std::vector<net::SharedBytes> delivered;
    std::vector<std::error_code> closings;
    bool deliveredAfterClose = false;
    std::map<uint32_t, std::vector<uint8_t>> firstCopies;
    uint32_t deliveredCount = 0;
};

/// Relay frames that reach one session, whose packets are the game's frames. The session id's two low bits choose
/// where a frame goes: 0 a ping answer, which no session sees; 1 this session; 2 a packet the game sends over it;
/// 3 another session, which does not exist.
FuzzTarget makeRelayTarget()
{
    const auto run = [message = InputMessage::create()](std::string_view input) {
        FrameCodec codec;
        ProxyContext context;
        RelayedSession relayed(context);
        forEachFrame(input, std::identity(), [&](uint16_t, net::ByteView body) {
            if (body.size() < relay::headerSize)
                return;
            relay::Frame frame = relay::parseFrame(body);
            switch (frame.sessionId & 3) {
            case 0: return;
            case 1:
                frame.sessionId = relayed.session->getId();
                relayed.onArrival(frame);
                break;
            case 2:
                relayed.session->send(frame.payload);
                context.io.poll();
                return;
            default:
                if (frame.sessionId == relayed.session->getId())
                    frame.sessionId ^= 4;
                break;
            }
            Session::deliver(context, frame);
            context.io.poll();
            for (const net::SharedBytes& packet : relayed.takeDelivered()) {
                forEachFrame(stdext::as_text(*packet), FrameCodec::getRemainingSize,
                             [&](uint16_t field, net::ByteView rest) {
                                 mayRefuse([&] { codec.unframe(field, rest, *message); });
                             });
            }
        });
        relayed.session->terminate(net::endOfFile());
        context.io.poll();
        relayed.takeDelivered();
        if (relayed.closings.size() != 1)
            throw std::logic_error("a relay session did not close");
    };
    // Packets 2 and 1 of the session, a copy of 1, a packet sent, an unknown session's close, packet 3 with an
    // acknowledgement, then the close.
    FuzzTarget target{
        run,
        {wire("16:16 32:1 32:2 32:0 16:2 00 00  16:15 32:1 32:1 32:0 16:1 1e  16:15 32:1 32:1 32:0 16:1 1e "
              "16:16 32:2 32:0 32:0 16:2 01 02  16:12 32:7 32:4294967295 32:0 "
              "16:15 32:1 32:3 32:1 16:1 1e  16:12 32:1 32:4294967295 32:0"),
         wire("16:16 32:0 32:0 32:9 32:20 16:15 32:7 32:1 32:0 16:1 1e")}};
    // A session whose packets carry game frames, each packet once in order, then in reverse with a copy and a
    // packet sent between them.
    const auto relayFrame = [](uint32_t session, uint32_t packet, uint32_t acknowledged, const std::string& payload) {
        return littleEndian(relay::headerSize + payload.size(), 2) + littleEndian(session, 4) +
               littleEndian(packet, 4) + littleEndian(acknowledged, 4) + payload;
    };
    const std::vector<std::string>& bodies = frameBodies();
    std::string inOrder;
    std::string reversed;
    for (uint32_t packet = 1; packet <= bodies.size(); ++packet) {
        const std::string payload = ServerFraming{}.frame(bodies[packet - 1]);
        inOrder += relayFrame(1, packet, packet - 1, payload);
        reversed = relayFrame(1, packet, 0, payload) + relayFrame(2, 0, 0, payload) + reversed;
    }
    const std::string close = relayFrame(1, relay::closePacketId, 0, "");
    target.seeds.insert(target.seeds.end(), {inOrder + close, reversed + relayFrame(1, 2, 0, "") + close});
    return target;
}

FuzzTarget makeRecordingTarget()
{
    /// Recordings are read from the current directory, which must be left as it was: its own goes with it.
    struct Fixture {
        Fixture() { std::filesystem::current_path(directory.path()); }
        ~Fixture() { std::filesystem::current_path(previousDirectory); }
        Fixture(const Fixture&) = delete;
        Fixture& operator=(const Fixture&) = delete;

        std::filesystem::path previousDirectory = std::filesystem::current_path();
        TempDir directory;
        ManualClock clock;
        RunningDispatchers dispatchers;
    };
    const auto fixture = std::make_shared<Fixture>();
    const auto run = [fixture](std::string_view input) {
        fixture->directory.write("records/input", input);
        mayRefuse([&] {
            const auto player = std::make_shared<PacketPlayer>("input");
            player->start([](const net::SharedBytes&) {}, [](const std::error_code&) {});
            fixture->dispatchers.advance(fixture->clock, 3000, 1000);
            player->stop();
        });
    };
    FuzzTarget target{run, {"< 0 0aff\n> 20 65\n< 1500 1e\r\n"}};
    // A session's bodies as they are recorded, each direction, some at once and some later.
    std::string recording;
    int64_t time = 0;
    for (const std::string& body : frameBodies()) {
        recording +=
            fmt::format("< {} {}\n> {} {}\n", time, stdext::to_hex(body), time, stdext::to_hex(body.substr(0, 1)));
        time += 40;
    }
    target.seeds.insert(target.seeds.end(), {recording, "< 0 61\n< 0 \n> 5 ff\n? 5 ff\n\n< 40 62\n< 10000 63\r\n"});
    return target;
}

FuzzTarget makeQvmlTarget()
{
    const auto run = [](std::string_view input) {
        QVMLDocumentPtr read;
        mayRefuse([&] { read = QVMLDocument::parseText(input, "input"); });
        if (!read)
            return;
        // Whatever the emitter does not disown must come back as it was; the rest need only load or be refused.
        if (qvml::findUnwritable(*read)) {
            mayRefuse([&] { QVMLDocument::parseText(read->emit(), "saved"); });
            return;
        }
        QVMLDocumentPtr saved;
        try {
            saved = QVMLDocument::parseText(read->emit(), "saved");
        } catch (const std::exception& failure) {
            throw std::logic_error(std::string("a written document does not load: ") + failure.what());
        }
        if (!sameShape(*read, *saved))
            throw std::logic_error("a written document loads back as another tree");
    };
    FuzzTarget target{
        run,
        {"&size: 12\n&twice: $size $size\nWindow < UIWidget\n  // note\n  text: \"a\\tb\"\n  width: $twice\n"
         "  list: [a, \"b, c\"]\n  @onClick: |\n    one\n\n    two\n  kept: |+\n    x\n\n  - item\n  -\n    none: "
         "~\n",
         "k: |\n  a\n        \n  b\n  \n\t\n&x: 1\nv: \"$x\"\nw: \"  x\\n \"\nhttp://h:80/x: \"y:\"\n- [a, b]\n"}};
    for (const std::string_view name : {"data/setup.qvml", "modules/common/common.qvmod", "modules/common/styles.qvui",
                                        "modules/game/game.qvui", "modules/help/help.qvui", "modules/login/login.qvui"})
        target.seeds.push_back(exampleFile(name));
    return target;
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
         "!important } } /* c */\ftr > :nth-child(2n+1) ~ [align^=l]:has(img), .b:is(td)",
         exampleFile("modules/help/help.html") + '\f' + exampleFile("modules/help/help.css") +
             "\fdiv > p:first-child, [class~=note] + *, :not(span):last-of-type",
         "<ul><li value=3>one<li>two &amp; &lt;three&gt;<ol start=2><li>a</ol></ul><p>text<br/>more<p>"
         "<select><option selected>x<option>y</select><input type=checkbox checked><textarea>a<b></textarea>"
         "<script>if (a < b) {}</script><center><font color=#f00 size=+1>f</font></center>\f"
         "li { margin: 1px 2px !important; background: url(\"a b.png\") } @import 'x.css'; "
         "p::before { content: \"\\201C\" } input[type=checkbox i]:checked { width: calc(100% - 2px) }\f"
         "li:nth-last-child(-n+2), ol > li:only-child, *:empty, p:nth-of-type(odd)"}};
}

/// A PNG of every colour type and depth, interlaced or not, an animation, a GIF of each disposal and JPEGs of each
/// chroma sampling.
FuzzTarget makeImageTarget()
{
    FuzzTarget target{[](std::string_view input) { Image::loadFromMemory(input); }, {}};
    const std::pair<int, std::vector<int>> depthsOfColourTypes[] = {
        {0, {1, 2, 4, 8, 16}}, {2, {8, 16}}, {3, {1, 2, 4, 8}}, {4, {8, 16}}, {6, {8, 16}}};
    for (const auto& [colourType, depths] : depthsOfColourTypes) {
        for (const int depth : depths) {
            constexpr int channels[] = {1, 0, 3, 1, 2, 0, 4};
            for (const bool interlaced : {false, true}) {
                // A picture of 3 by 3 pixels; interlaced, its seven passes hold rows of these widths.
                const std::vector<int> widths = interlaced ? std::vector{1, 1, 2, 1, 1, 3} : std::vector{3, 3, 3};
                std::vector<std::string> rows;
                rows.reserve(widths.size());
                for (const int width : widths) {
                    const auto size = static_cast<size_t>((width * channels[colourType] * depth + 7) / 8);
                    rows.emplace_back(size, static_cast<char>(0x35 * rows.size() + 1));
                }
                std::string file = pngStart(3, 3, depth, colourType, interlaced);
                if (colourType == 3)
                    file += pngChunk("PLTE", std::string(3 * (1 << depth), 'p'));
                if (colourType == 3 || colourType == 0)
                    file += pngChunk("tRNS", colourType == 3 ? "a" : bytesOf({0, 1}));
                target.seeds.push_back(file + pngChunk("IDAT", pngRows(rows)) + pngChunk("IEND", ""));
            }
        }
    }
    const std::string row = bytesOf({1, 2, 3, 4, 5, 6, 7, 8});
    target.seeds.push_back(
        makeApng(2, 2, {{.rows = {row, row}}, {.rows = {row}, .y = 1, .dispose = 2, .blend = 1}}, 3, {row, row}));
    target.seeds.push_back(
        makeApng(2, 2, {{.rows = {row, row}}, {.rows = {bytesOf({9, 8, 7, 6})}, .x = 1, .dispose = 1}}));
    for (int disposal = 0; disposal < 4; ++disposal)
        target.seeds.push_back(makeGif(3, {{.pixels = {0, 1, 2}}, {.pixels = {3, 1}, .disposal = disposal}}, 0));
    target.seeds.push_back(makeGif(2, {{.pixels = {3, 3}, .disposal = 2}}));
    for (const char* sampling : {"4:4:4", "4:2:2", "4:2:0"}) {
        for (const char* progression : {"", " -interlace JPEG"})
            target.seeds.push_back(jpegWith(fmt::format("-sampling-factor {}{}", sampling, progression)));
    }
    target.seeds.push_back(jpegWith("-colorspace Gray"));
    return target;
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
    // Enough text for a match to reach back, so that a decoder's window matters.
    std::string text;
    for (int line = 0; line < 40; ++line)
        text += fmt::format("line {} of the text, line {} of the text\n", line % 7, line);
    return {
        run,
        {makeZip({{"a/", ""}, {"a/b.txt", "text text text"}, {"link", "a", true}}),
         makeZip({{"modules/", ""}, {"modules/a.qvmod", text}, {"modules/b/c.lua", text.substr(0, 99)}, {"empty", ""}}),
         compressXz("text"), compressXz(text), compressLzmaAlone("text"), compressLzmaAlone(text)}};
}
