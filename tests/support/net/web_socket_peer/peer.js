// A WebSocket server on 127.0.0.1 for the client's tests. Its one argument is the JSON of the server's
// perMessageDeflate option, or false. It prints the port it listens on as {"port": N}, then one JSON line for each
// connection that ends: what the client offered, what the server answered, each message that arrived, and how many
// bytes crossed the wire each way. Every message goes back twice, as text and as binary, compressed where agreed.
'use strict';
const { WebSocketServer } = require('ws');

const server = new WebSocketServer({
  host: '127.0.0.1',
  port: 0,
  perMessageDeflate: JSON.parse(process.argv[2] ?? 'false'),
});
server.on('listening', () => console.log(JSON.stringify({ port: server.address().port })));
const answers = new WeakMap();
server.on('headers', (headers, request) => {
  const line = headers.find((header) => header.toLowerCase().startsWith('sec-websocket-extensions:'));
  answers.set(request, line ? line.slice(line.indexOf(':') + 1).trim() : '');
});
server.on('connection', (socket, request) => {
  const tcp = request.socket;
  const received = [];
  socket.on('message', (data, isBinary) => {
    received.push({ size: data.length, binary: isBinary });
    socket.send(data, { binary: false });
    socket.send(data, { binary: true });
  });
  socket.on('close', (code) => {
    console.log(JSON.stringify({
      offered: request.headers['sec-websocket-extensions'] ?? '',
      answered: answers.get(request) ?? '',
      received,
      code,
      bytesRead: tcp.bytesRead,
      bytesWritten: tcp.bytesWritten,
    }));
  });
});
// The test kills the peer when it ends; a peer whose test died unseen ends too.
setTimeout(() => process.exit(1), 120000).unref();
