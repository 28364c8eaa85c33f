#pragma once
// Metrics clients: events sent as web requests (JSON posted to "/events")
// and counters sent as UDP datagrams. Veredor makes neither, so the
// process-wide clients stay empty and nothing is ever sent; callers test for
// a client before calling.

#include <memory>
#include <string>
#include <string_view>

struct TMetricsEventsClient {
    std::string Host;        // "name" or "name:port", optionally after "http://"
    std::string DefaultTag;  // put first in every event's tags when set
    bool Enabled = true;
    bool Quiet = false;      // a failed connection leaves LastError empty
    std::string LastError;
};

struct TMetricsCountersClient {
    std::string Host;
    int Port = 0;
    std::string Prefix;  // "prefix." goes before every datagram when set
    bool Enabled = true;
};

// Process-wide clients; empty for the whole run in Veredor.
extern std::unique_ptr<TMetricsEventsClient> MetricsEventsClient;
extern std::unique_ptr<TMetricsCountersClient> MetricsCountersClient;

// Posts {"what":..., "data":..., "tags":[default tag, tag]} to "/events" on
// the client's host (content type "application/x-www-form-urlencoded",
// connection timeout 2000 ms) when the client is enabled. Answers whether
// the request was carried out. A connection failure disables the client and,
// unless it is quiet, sets LastError to "Falha ao conectar em <host>: <error>";
// an answer other than 200 sets it to "Falha ao registrar evento: <body>".
bool SendMetricEvent(TMetricsEventsClient& client, std::string_view what, std::string_view data,
                     std::string_view tag);
// SendMetricDatagram (client, name + ":1|c").
void IncrementMetricCounter(TMetricsCountersClient& client, std::string_view name);
// One datagram "prefix." + text (prefix only when set) to the client's host
// and port when the client is enabled; failures are not reported.
void SendMetricDatagram(TMetricsCountersClient& client, std::string_view text);

// The JSON text of an event (exposed for the clients' tests).
std::string MetricEventJson(std::string_view what, std::string_view data, std::string_view defaultTag,
                            std::string_view tag);
