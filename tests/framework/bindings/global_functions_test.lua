test('text forms are read whole or give a default', function()
    expectEqual(torect('10 20 30 40'), {x = 10, y = 20, width = 30, height = 40})
    expectEqual(torect('10 20 30 40 '), {x = 0, y = 0, width = 0, height = 0})
    expectEqual({topoint('  -3 +4'), topoint('1,2')}, {{x = -3, y = 4}, {x = 0, y = 0}})
    expectEqual({tosize('5 6'), tosize('5')}, {{width = 5, height = 6}, {width = -1, height = -1}})
    for _, text in ipairs({'no colour', '#zz0000', 'rgb(x, 0, 0)', '#ff0000 '}) do
        expectEqual(colortostring(tocolor(text)), '#ffffffff')
    end
end)

test('values are written in their text forms', function()
    expectEqual(recttostring({x = 1, y = 2, width = 3, height = 4}), '1 2 3 4')
    expectEqual({pointtostring({x = -1}), sizetostring({width = 2, height = 3})}, {'-1 0', '2 3'})
    for byte = 0, 255 do
        expectEqual(colortostring({r = byte, a = 255}), ('#%02x0000ff'):format(byte))
    end
end)

test('address numbers hold the first octet in the lowest byte', function()
    expectEqual({stringtoip('127.0.0.1'), stringtoip('0.0.0.255')}, {16777343, 4278190080})
    expectEqual(iptostring(16820416), '192.168.0.1')
    for _, text in ipairs({'', 'host', '1.2.3', '1.2.3.4.5', '1.2.3.256', '1..3.4', '1.2.3.-4', '1.2.3.4 '}) do
        expectError('C++ std::exception: ', stringtoip, text)
    end
end)

test('a subnet leaves out addresses that end in 0 or 255', function()
    local function list(address, prefixLength)
        local texts = {}
        for i, number in ipairs(listSubnetAddresses(stringtoip(address), prefixLength)) do
            texts[i] = iptostring(number)
        end
        return texts
    end
    expectEqual(list('192.168.0.2', 30), {'192.168.0.1', '192.168.0.2', '192.168.0.3'})
    expectEqual(list('10.0.0.254', 31), {'10.0.0.254'})
    expectEqual(list('10.0.0.0', 40), {'10.0.0.0'})
    local wide = list('10.0.1.9', 23)
    expectEqual({#wide, wide[254], wide[255]}, {508, '10.0.0.254', '10.0.1.1'})
    expectError('prefix length', list, '10.0.0.0', 7)
    expectError('prefix length', list, '10.0.0.0', 0)
end)

test('ucwords changes only first letters', function()
    expectEqual(ucwords('hELLO  big\tworld 1st \233a'), 'HELLO  Big\tWorld 1st \233a')
end)

test('regexMatch lists every match with all its groups', function()
    local rows = {
        {'a1b22', '[a-z](\\d+)', {{'a1', '1'}, {'b22', '22'}}},
        {'ba', '(a)|(b)|(c)', {{'b', '', 'b', ''}, {'a', 'a', '', ''}}},
        {'aab', '^a', {{'a'}, {'a'}}},
        {'a\n', 'a$', {}},
        {'A\n', '\\u0041[^]', {{'A\n'}}},
        {'b', '(a)?\\1b', {{'b', ''}}},
        {'abc', '(', {}},
        {'', 'x*', {}},
        {'x', '', {}},
        {'ok ' .. ('a'):rep(40) .. '!', 'ok|(a+)+$', {{'ok', ''}}},
    }
    for _, row in ipairs(rows) do
        expectEqual(regexMatch(row[1], row[2]), row[3])
    end
    expectEqual(#regexMatch('ab', 'x*'), 10000)
    expectEqual(#regexMatch(('ab'):rep(50000), '(a|b)+')[1][1], 100000)
end)
