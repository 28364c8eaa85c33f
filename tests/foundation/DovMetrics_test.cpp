/*
 * Runs the metric clients against real loopback sockets: events go as HTTP posts to a small server
 * on its own thread, counters as datagrams to a bound receiver. The event tests then look at both
 * sides, the request as it arrived and the client's Enabled and LastError afterwards. Those two
 * fields carry state from one send to the next, so the order of calls on one client matters.
 */
#include "foundation/DovMetrics.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

// A one-request web server on the loopback.
class LoopbackServer {
public:
    // The port is left at 0 for the system to choose, so getsockname must follow bind to learn it.
    // Listening starts before the constructor returns, so a client may connect before the thread
    // has reached accept.
    LoopbackServer(int status, std::string body) {
        FListen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(FListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(FListen, reinterpret_cast<sockaddr*>(&addr), &len);
        FPort = ntohs(addr.sin_port);
        listen(FListen, 1);
        // The body is captured by value because the parameter is gone once the constructor ends,
        // while the thread still needs it.
        FThread = std::thread([this, status, body] {
            int c = accept(FListen, nullptr, nullptr);
            // The destructor's shutdown ends a wait for a client that did not come.
            if (c < 0) {
                return;
            }
            char buffer[4096];
            // TCP may deliver the request in pieces, so reading goes on until the blank line and
            // as many body bytes as Content-Length announces have arrived. The 16 is the length of
            // "Content-Length: ", the 4 that of the blank line's mark.
            for (;;) {
                ssize_t got = recv(c, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    break;
                }
                FRequest.append(buffer, size_t(got));
                size_t end = FRequest.find("\r\n\r\n");
                if (end != std::string::npos) {
                    size_t at = FRequest.find("Content-Length: ");
                    size_t length = at == std::string::npos ? 0 : std::stoul(FRequest.substr(at + 16));
                    if (FRequest.size() >= end + 4 + length) {
                        break;
                    }
                }
            }
            std::string answer = "HTTP/1.0 " + std::to_string(status) + " X\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\n\r\n" + body;
            // MSG_NOSIGNAL turns a vanished client into a failed send instead of a signal that
            // would end the test program.
            send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
            close(c);
        });
    }
    ~LoopbackServer() {
        // The shutdown must come before the join, which would otherwise wait for a thread still
        // blocked in accept.
        shutdown(FListen, SHUT_RDWR);
        close(FListen);
        if (FThread.joinable()) {
            FThread.join();
        }
    }
    std::string Host() const { return "127.0.0.1:" + std::to_string(FPort); }
    // Complete once the client has its answer.
    std::string Request() {
        // Joining ensures that the thread has finished writing FRequest before it is read. A
        // client must have connected first, or this waits on accept; a second call skips the join.
        if (FThread.joinable()) {
            FThread.join();
        }
        return FRequest;
    }

private:
    int FListen = -1;
    int FPort = 0;
    std::thread FThread;
    std::string FRequest;
};

// A port on the loopback where nobody listens.
int ClosedPort() {
    // The system picks a free port, and since the socket does not listen and is closed, a
    // connection to that number is refused.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    close(s);
    return ntohs(addr.sin_port);
}

TEST(Metrics, NoClientIsMadeInThisProgram) {
    EXPECT_EQ(MetricsEventsClient, nullptr);
    EXPECT_EQ(MetricsCountersClient, nullptr);
}

TEST(Metrics, EventJson) {
    // An empty default tag is left out of the list, whereas an empty tag of the event itself stays
    // as "". Control characters are escaped and UTF-8 letters pass unchanged.
    EXPECT_EQ(MetricEventJson("conexao", "pool", "", "veredor"),
              R"({"what":"conexao","data":"pool","tags":["veredor"]})");
    EXPECT_EQ(MetricEventJson("a\"b", "c\\d\n", "loja", ""), R"({"what":"a\"b","data":"c\\d\n","tags":["loja",""]})");
    EXPECT_EQ(MetricEventJson("ação", "\x01", "", "t"), "{\"what\":\"ação\",\"data\":\"\\u0001\",\"tags\":[\"t\"]}");
}

TEST(Metrics, EventIsPostedToEvents) {
    LoopbackServer server(200, "ok");
    TMetricsEventsClient client;
    client.Host = server.Host();
    client.DefaultTag = "loja";
    // The old text is put there to show that a successful send clears it.
    client.LastError = "antigo";
    EXPECT_TRUE(SendMetricEvent(client, "conexao", "aberta", "pool"));
    EXPECT_EQ(client.LastError, "");
    EXPECT_TRUE(client.Enabled);
    std::string request = server.Request();
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "POST /events HTTP/1.0");
    EXPECT_NE(request.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
    EXPECT_EQ(request.substr(request.find("\r\n\r\n") + 4),
              R"({"what":"conexao","data":"aberta","tags":["loja","pool"]})");
}

TEST(Metrics, EventAnswers) {
    {
        // A server that answers 500 was still reached: the call returns true, the client stays
        // enabled and the answer's body ends up in LastError. A refused connection, tested below,
        // returns false and disables the client.
        LoopbackServer server(500, "tag inválida");
        TMetricsEventsClient client;
        client.Host = "http://" + server.Host();
        EXPECT_TRUE(SendMetricEvent(client, "a", "b", "c"));
        EXPECT_EQ(client.LastError, "Falha ao registrar evento: tag inválida");
        EXPECT_TRUE(client.Enabled);
    }
    struct Case {
        bool quiet;
        bool errorSet;
    };
    // Quiet suppresses just the error text; the false result and the disabling stay.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        TMetricsEventsClient client;
        client.Host = "127.0.0.1:" + std::to_string(ClosedPort());
        client.Quiet = c.quiet;
        EXPECT_FALSE(SendMetricEvent(client, "a", "b", "c"));
        EXPECT_FALSE(client.Enabled);
        if (c.errorSet) {
            // The rfind from position 0 is a "starts with" test. The system's reason after the
            // prefix varies, so it is merely required not to be empty.
            EXPECT_EQ(client.LastError.rfind("Falha ao conectar em " + client.Host + ": ", 0), 0u) << client.LastError;
            EXPECT_GT(client.LastError.size(), ("Falha ao conectar em " + client.Host + ": ").size());
        } else {
            EXPECT_EQ(client.LastError, "");
        }
        // A disabled client sends nothing and answers true.
        EXPECT_TRUE(SendMetricEvent(client, "a", "b", "c"));
    }
}

TEST(Metrics, CountersAreDatagrams) {
    int receiver = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(receiver, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    getsockname(receiver, reinterpret_cast<sockaddr*>(&addr), &len);
    // The five-second limit makes a lost datagram show as "(nada)" instead of hanging the test.
    timeval tv{5, 0};
    setsockopt(receiver, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    auto receive = [&] {
        char buffer[512];
        ssize_t got = recv(receiver, buffer, sizeof buffer, 0);
        return got < 0 ? std::string("(nada)") : std::string(buffer, size_t(got));
    };

    TMetricsCountersClient client;
    client.Host = "127.0.0.1";
    client.Port = ntohs(addr.sin_port);
    client.Enabled = false;
    // No separate wait checks this one: had it been sent, it would stand first in the queue and
    // the receive below would return it.
    IncrementMetricCounter(client, "nao.enviado");
    client.Enabled = true;
    client.Prefix = "veredor";
    IncrementMetricCounter(client, "pool.conexao");
    EXPECT_EQ(receive(), "veredor.pool.conexao:1|c");
    // With an empty prefix the text goes out without a leading point.
    client.Prefix.clear();
    SendMetricDatagram(client, "tempo:12|ms");
    EXPECT_EQ(receive(), "tempo:12|ms");
    close(receiver);
}

}  // namespace
