#pragma once
// Plain TCP and UDP: one HTTP request and one datagram, enough for the
// metrics clients. No TLS.

#include <string>
#include <string_view>

namespace Sockets {

struct THttpResult {
    bool Done = false;      // the request was sent and an answer read
    std::string Error;      // the socket's error text when not Done
    int Status = 0;         // the answer's status code
    std::string Body;       // the answer's body
};

// Host is "name", "name:port" or either after "http://" (port 80 by
// default). The timeout bounds the connection and each read and write.
THttpResult HttpPost(std::string_view host, std::string_view path, std::string_view contentType,
                     std::string_view body, int timeoutMs);

// Sends text as one UDP datagram; false with error set when it cannot.
bool SendDatagram(std::string_view host, int port, std::string_view text, int timeoutMs, std::string& error);

}  // namespace Sockets
