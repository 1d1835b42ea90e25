// The WebSocket seam of the realtime connection. A socket is made for one
// connection attempt, runs its own thread (all callbacks run there), queues
// sends without blocking and never reconnects by itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vantrel::net {

struct WsOptions {
  std::string url;     // ws:// (loopback hosts only) or wss://
  std::string origin;  // value of the handshake's "Origin" header (sent even when empty)
  // Trusted roots: PEM text or a file path; empty means the system's store.
  std::string caBundle;
  // Only a debug build may turn the certificate checks off.
  bool verifyTls = true;
  // Offer permessage-deflate (client_no_context_takeover, 15-bit windows).
  bool perMessageDeflate = true;
  // Connect, TLS and opening handshake together; also bounds the closing handshake.
  int32_t handshakeTimeoutSecs = 10;
  // Largest inbound message; a larger one closes the connection with 1009.
  size_t maxMessageBytes = 4u << 20;
};

struct WsCallbacks {
  // Handshake done; the server's "Sec-WebSocket-Extensions" value or "".
  std::function<void(const std::string& extensions)> onOpen;
  // One complete binary message; the bytes are valid only during the call.
  // Text messages are dropped.
  std::function<void(const uint8_t* data, size_t size)> onMessage;
  // The connection has closed: the peer's code and reason, the locally sent
  // ones after a local close, 1006 when the link dropped without a close frame.
  std::function<void(int code, const std::string& reason)> onClose;
  // The connection attempt failed: the HTTP status of a refused upgrade (0
  // when there was none) and why.
  std::function<void(int httpStatus, const std::string& reason)> onError;
};

class WsSocket {
 public:
  virtual ~WsSocket() = default;
  // Installs the callbacks and starts the socket thread; a second call does nothing.
  virtual void start(WsCallbacks callbacks) = 0;
  // True only between onOpen and the start of closing.
  virtual bool isOpen() const = 0;
  // Queues one binary message; false when the socket is not open.
  virtual bool send(const std::string& data) = 0;
  // Starts the closing handshake; onClose follows on the socket thread.
  virtual void close(int code, const std::string& reason) = 0;
  // Closes with 1000 "Normal closure" and waits for the socket thread. Never
  // call it from a callback.
  virtual void stop() = 0;
  // Nothing to do here: the socket works on its own thread.
  virtual void poll() = 0;
  // Bytes handed to send that are not written yet.
  virtual size_t bufferedBytes() = 0;
};

std::shared_ptr<WsSocket> makeWsSocket(const WsOptions& options);

// Process-wide socket start-up; only the first call does anything.
void initSocketsOnce();

}  // namespace vantrel::net
