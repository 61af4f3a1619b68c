#pragma once

#include <string>
#include <string_view>

/// The bytes of a message written as fields with blanks between them:
///
///     aa          one byte in hexadecimal
///     8:200  16:300  32:70000  64:5000000000      decimal numbers of that many bits; 8:-2 is 0xfe
///     'Hi there'  a string with its length
///     100,200,7   a position
///     d:1.5       a double with two decimal places
///     3*16:0      a field, three times
std::string wire(std::string_view fields);
