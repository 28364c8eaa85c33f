/*
 * Builds metric events as JSON and posts them, and sends counters as single datagrams. The two
 * paths treat failure differently: an event that cannot be delivered switches its client off and
 * is reported to the caller, while a lost datagram goes unnoticed. Client state is changed without
 * a lock.
 */
#include "foundation/DovMetrics.h"

#include "platform/Sockets.h"

#include <cstdio>

std::unique_ptr<TMetricsEventsClient> MetricsEventsClient;
std::unique_ptr<TMetricsCountersClient> MetricsCountersClient;

namespace {

constexpr int kEventTimeoutMs = 2000;
constexpr int kDatagramTimeoutMs = 3000;

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative values and escaped as
    // control characters.
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += char(c);  // UTF-8 passes as it is
                }
        }
    }
    return out + "\"";
}

}  // namespace

std::string MetricEventJson(std::string_view what, std::string_view data, std::string_view defaultTag,
                            std::string_view tag) {
    // Default tag "app" and tag "login" give ["app","login"]; without a default, ["login"].
    std::string tags = "[";
    if (!defaultTag.empty()) {
        tags += JsonString(defaultTag) + ",";
    }
    tags += JsonString(tag) + "]";
    return "{\"what\":" + JsonString(what) + ",\"data\":" + JsonString(data) + ",\"tags\":" + tags + "}";
}

bool SendMetricEvent(TMetricsEventsClient& client, std::string_view what, std::string_view data,
                     std::string_view tag) {
    client.LastError.clear();
    if (!client.Enabled) {
        // A disabled client counts as success, so after one failed connection later calls answer
        // true without sending.
        return true;
    }
    auto answer = Sockets::HttpPost(client.Host, "/events", "application/x-www-form-urlencoded",
                                    MetricEventJson(what, data, client.DefaultTag, tag), kEventTimeoutMs);
    if (!answer.Done) {
        client.Enabled = false;
        if (!client.Quiet) {
            client.LastError = "Falha ao conectar em " + client.Host + ": " + answer.Error;
        }
        return false;
    }
    // A refused event still answers true and leaves the client enabled; only LastError tells.
    if (answer.Status != 200) {
        client.LastError = "Falha ao registrar evento: " + answer.Body;
    }
    return true;
}

void IncrementMetricCounter(TMetricsCountersClient& client, std::string_view name) {
    SendMetricDatagram(client, std::string(name) + ":1|c");
}

void SendMetricDatagram(TMetricsCountersClient& client, std::string_view text) {
    if (!client.Enabled) {
        return;
    }
    // Prefix "app" and counter "hits" send "app.hits:1|c".
    std::string datagram = client.Prefix.empty() ? std::string(text) : client.Prefix + "." + std::string(text);
    std::string ignored;
    Sockets::SendDatagram(client.Host, client.Port, datagram, kDatagramTimeoutMs, ignored);
}
