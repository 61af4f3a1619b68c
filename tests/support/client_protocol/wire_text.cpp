/*
 * Turns the text notation for messages into bytes. wire() splits the text at blanks, keeping
 * quoted strings whole, and encodeField() tells the kind of each field by its marks. The order of
 * those checks matters, since a string may hold the marks of other kinds.
 */
#include "support/client_protocol/wire_text.h"

#include "support/net/loopback.h"

#include <cmath>
#include <stdexcept>

namespace {

std::string encodeField(const std::string& field)
{
    if (field.front() == '\'')
        return littleEndian(field.size() - 2, 2) + field.substr(1, field.size() - 2);
    if (const size_t star = field.find('*'); star != std::string::npos) {
        std::string bytes;
        // Encodes what follows the star anew each time, so "3*16:0" gives six zero bytes.
        for (int count = std::stoi(field); count > 0; --count)
            bytes += encodeField(field.substr(star + 1));
        return bytes;
    }
    // Comes before the check for a colon, which would take "d" for a number of bits. 1.5 becomes
    // 150 + 0x7FFFFFFF = 0x80000095, so the bytes are 02 95 00 00 80.
    if (field.starts_with("d:"))
        return '\2' +
               littleEndian(static_cast<uint64_t>(std::llround(std::stod(field.substr(2)) * 100) + 0x7FFFFFFF), 4);
    if (const size_t colon = field.find(':'); colon != std::string::npos)
        return littleEndian(std::stoull(field.substr(colon + 1)), std::stoul(field) / 8);
    // 100,200,7 gives 64 00 c8 00 07.
    if (const size_t comma = field.find(','); comma != std::string::npos)
        return littleEndian(std::stoul(field), 2) + littleEndian(std::stoul(field.substr(comma + 1)), 2) +
               littleEndian(std::stoul(field.substr(field.rfind(',') + 1)), 1);
    if (field.size() != 2)
        throw std::invalid_argument("not a field: " + field);
    return hexBytes(field);
}

} // namespace

std::string wire(std::string_view fields)
{
    std::string bytes;
    for (size_t start = 0; (start = fields.find_first_not_of(" \n", start)) != std::string_view::npos;) {
        // Without a closing quote, find() gives npos and adding 1 wraps to 0, which the next check
        // catches. A last field with no blank after it ends at npos, and substr() stops at the end
        // of the text.
        const size_t end =
            fields[start] == '\'' ? fields.find('\'', start + 1) + 1 : fields.find_first_of(" \n", start);
        if (end == 0)
            throw std::invalid_argument("a string is not closed");
        bytes += encodeField(std::string(fields.substr(start, end - start)));
        start = end;
    }
    return bytes;
}
