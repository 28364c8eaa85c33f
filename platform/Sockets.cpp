/*
 * Sends one HTTP POST or one UDP datagram through a socket opened for that call and closed before
 * it returns, so no connection is kept between calls. A POST splits the host text, looks up its
 * addresses, tries them in order until one connects, sends the whole request and reads until the
 * server closes. Failures of lookup, connection and transfer come back as text, in the result or
 * in the error argument.
 */
#include "platform/Sockets.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <fcntl.h>

namespace Sockets {

namespace {

// Closes the socket on every way out.
struct Socket {
    int Fd = -1;
    ~Socket() {
        if (Fd >= 0) {
            close(Fd);
        }
    }
};

// timeval keeps seconds and microseconds apart: 2500 ms become 2 s and 500000 us. The limit holds
// for each single send or recv, so a transfer made of many pieces may take longer in all.
void SetTimeouts(int fd, int timeoutMs) {
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// Connects within the timeout; answers the error text, empty on success.
std::string ConnectWithin(int fd, const addrinfo* ai, int timeoutMs) {
    // A blocking connect could wait far longer than the timeout, so the socket is non-blocking
    // while it connects. The old flags go back only on success; after a failure the caller closes
    // the socket.
    int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int rc = connect(fd, ai->ai_addr, ai->ai_addrlen);
    if (rc != 0 && errno != EINPROGRESS) {
        return std::strerror(errno);
    }
    if (rc != 0) {
        pollfd p{fd, POLLOUT, 0};
        int ready = poll(&p, 1, timeoutMs);
        if (ready == 0) {
            return "Connection timed out";
        }
        if (ready < 0) {
            return std::strerror(errno);
        }
        // poll reports a refused connection as ready too; only SO_ERROR tells whether the connect
        // succeeded.
        int soError = 0;
        socklen_t len = sizeof soError;
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
        if (soError != 0) {
            return std::strerror(soError);
        }
    }
    // The limits of SetTimeouts act on blocking calls, so the socket must be blocking again before
    // the transfer.
    fcntl(fd, F_SETFL, flags);
    return "";
}

bool SendAll(int fd, std::string_view data) {
    while (!data.empty()) {
        // send may take only a part, so the loop drops what went and sends the rest. With
        // MSG_NOSIGNAL a connection closed by the peer is an error return and not a SIGPIPE, which
        // by default ends the process.
        ssize_t sent = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        data.remove_prefix(size_t(sent));
    }
    return true;
}

}  // namespace

THttpResult HttpPost(std::string_view host, std::string_view path, std::string_view contentType,
                     std::string_view body, int timeoutMs) {
    THttpResult result;
    std::string_view h = host;
    if (h.substr(0, 7) == "http://") {
        h.remove_prefix(7);
    }
    if (auto slash = h.find('/'); slash != std::string_view::npos) {
        h = h.substr(0, slash);
    }
    std::string name(h), port = "80";
    if (auto colon = h.rfind(':'); colon != std::string_view::npos) {
        name = std::string(h.substr(0, colon));
        port = std::string(h.substr(colon + 1));
    }

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (int rc = getaddrinfo(name.c_str(), port.c_str(), &hints, &found); rc != 0) {
        result.Error = gai_strerror(rc);
        return result;
    }
    // Owns the list on every return; ai points into it, so it must outlive the loop.
    std::unique_ptr<addrinfo, void (*)(addrinfo*)> addresses(found, freeaddrinfo);

    Socket s;
    std::string error = "no address";
    for (const addrinfo* ai = found; ai; ai = ai->ai_next) {
        Socket attempt;
        attempt.Fd = socket(ai->ai_family, ai->ai_socktype, ai->ai_protocol);
        if (attempt.Fd < 0) {
            error = std::strerror(errno);
            continue;
        }
        error = ConnectWithin(attempt.Fd, ai, timeoutMs);
        if (error.empty()) {
            // The swap leaves -1 in attempt, whose destructor then closes nothing.
            std::swap(s.Fd, attempt.Fd);
            break;
        }
    }
    if (s.Fd < 0) {
        result.Error = error;
        return result;
    }
    SetTimeouts(s.Fd, timeoutMs);

    // With HTTP/1.0 and "Connection: close" the server marks the end of the answer by closing,
    // which the read loop relies on.
    std::string request = "POST " + std::string(path) + " HTTP/1.0\r\nHost: " + std::string(h) +
                          "\r\nContent-Type: " + std::string(contentType) +
                          "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    request += body;
    if (!SendAll(s.Fd, request)) {
        result.Error = std::strerror(errno);
        return result;
    }

    std::string answer;
    char buffer[4096];
    for (;;) {
        ssize_t got = recv(s.Fd, buffer, sizeof buffer, 0);
        if (got < 0) {
            result.Error = std::strerror(errno);
            return result;
        }
        if (got == 0) {
            break;
        }
        answer.append(buffer, size_t(got));
    }
    // "HTTP/1.1 200 OK\r\n...headers...\r\n\r\nbody"
    size_t space = answer.find(' ');
    size_t headersEnd = answer.find("\r\n\r\n");
    if (answer.compare(0, 5, "HTTP/") != 0 || space == std::string::npos || headersEnd == std::string::npos) {
        result.Error = "Invalid answer";
        return result;
    }
    // atoi stops at the first non-digit: "HTTP/1.1 404 Not Found" gives 404. Such an answer still
    // counts as Done, so callers must look at Status as well.
    result.Status = std::atoi(answer.c_str() + space + 1);
    result.Body = answer.substr(headersEnd + 4);
    result.Done = true;
    return result;
}

bool SendDatagram(std::string_view host, int port, std::string_view text, int timeoutMs, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    std::string name(host);
    if (int rc = getaddrinfo(name.c_str(), std::to_string(port).c_str(), &hints, &found); rc != 0) {
        error = gai_strerror(rc);
        return false;
    }
    std::unique_ptr<addrinfo, void (*)(addrinfo*)> addresses(found, freeaddrinfo);
    Socket s;
    s.Fd = socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    if (s.Fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    SetTimeouts(s.Fd, timeoutMs);
    // Success means the system took the datagram, not that it arrived.
    if (sendto(s.Fd, text.data(), text.size(), 0, found->ai_addr, found->ai_addrlen) < 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace Sockets
