// Reading a large source table from a real PostgreSQL server into the
// in-memory data set, against a plain libpq fetch of the same query in the
// same run. Each measurement runs in a child process of its own, so that its
// peak memory is its own.
//
//   eval "$(scripts/test-servers)"; build/bench/sources/bench_source_fetch [rows]
//
// The server comes from VEREDOR_TEST_PG ("host=... port=... user=...
// password=... database=..."). The table (50 columns) is made once.

#include "platform/SourceConnection.h"

#include <libpq-fe.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace {

// Compares loading a PostgreSQL table through TSourceConnection into a TMemDataSet with a plain
// PQexec of the same query. The server's settings are split into a map at the first "=" of each
// word, and an empty map makes main stop at once. The parent makes the table if needed and closes
// its connection before any fork; each child then opens one of its own. inChild brings back a
// child's time, one extra number and its peak memory, and main keeps the best time and the highest
// peak of the rounds.
std::map<std::string, std::string> serverEnv() {
    std::map<std::string, std::string> values;
    const char* text = std::getenv("VEREDOR_TEST_PG");
    if (!text) return values;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        size_t eq = word.find('=');
        if (eq != std::string::npos) values[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return values;
}

std::string conninfo(std::map<std::string, std::string>& env) {
    // The map's "database" entry goes under libpq's own key, dbname. With UTF-8 asked for, the
    // lengths counted later are UTF-8 bytes: "João " has 5 characters but 6 bytes.
    return "host=" + env["host"] + " port=" + env["port"] + " user=" + env["user"] + " password=" + env["password"] +
           " dbname=" + env["database"] + " client_encoding=UTF8";
}

PGconn* connectPlain(std::map<std::string, std::string>& env) {
    PGconn* conn = PQconnectdb(conninfo(env).c_str());
    // A failure ends the process. In a child that leaves the pipe empty, so the parent stops too.
    // On success the caller owns the connection and has to call PQfinish.
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "connect: %s", PQerrorMessage(conn));
        std::exit(1);
    }
    return conn;
}

void run(PGconn* conn, const std::string& sql) {
    PGresult* res = PQexec(conn, sql.c_str());
    if (PQresultStatus(res) != PGRES_COMMAND_OK && PQresultStatus(res) != PGRES_TUPLES_OK) {
        std::fprintf(stderr, "%s: %s", sql.c_str(), PQresultErrorMessage(res));
        std::exit(1);
    }
    PQclear(res);
}

// 50 columns as a shop table has them: keys and codes, money, dates and many
// texts of varying length, some of them NULL.
void makeTable(PGconn* conn, int rows) {
    // The row count is part of the name, so runs of different sizes keep their own tables.
    std::string table = "bench_source_" + std::to_string(rows);
    PGresult* res = PQexec(conn, ("SELECT count(*) FROM " + table).c_str());
    // A missing table makes the query fail, which is why it does not go through run, where a
    // failure ends the program. The status is tested first, so no value is read from a failed
    // result. A table with another count is dropped and filled again.
    bool exists = PQresultStatus(res) == PGRES_TUPLES_OK && std::atoi(PQgetvalue(res, 0, 0)) == rows;
    PQclear(res);
    if (exists) return;
    std::fprintf(stderr, "making %s...\n", table.c_str());
    // The two lists grow side by side, and the INSERT matches them by position, so each column
    // needs its expression in the same place. Together they make 1 + 9 + 5 + 3 + 2 + 30 = 50
    // columns, the number the load checks.
    std::string columns = "id int4 PRIMARY KEY";
    std::string values = "g";
    for (int i = 1; i <= 9; ++i) {
        columns += ", i" + std::to_string(i) + " int4";
        // The cast to int8 keeps the product from overflowing int4: with the ninth factor, 71271,
        // that would happen from row 30132 on.
        values += ", (g::int8 * " + std::to_string(i * 7919) + ") % 100000";
    }
    for (int i = 1; i <= 5; ++i) {
        columns += ", n" + std::to_string(i) + " numeric(15,4)";
        // Dividing by 100.0 keeps the decimals: row 1 of n1 is 31 / 100.0 = 0.31, where an integer
        // division would give 0.
        values += ", ((g * " + std::to_string(i * 31) + ") % 1000000) / 100.0";
    }
    for (int i = 1; i <= 3; ++i) {
        columns += ", d" + std::to_string(i) + " date";
        values += ", date '2000-01-01' + (g * " + std::to_string(i) + ") % 9000";
    }
    for (int i = 1; i <= 2; ++i) {
        columns += ", ts" + std::to_string(i) + " timestamp";
        values += ", timestamp '2010-01-01' + ((g * " + std::to_string(i) + ") % 100000) * interval '37 minutes'";
    }
    for (int i = 1; i <= 30; ++i) {
        columns += ", t" + std::to_string(i) + " varchar(60)";
        // Row 1 of t1 gets "João " and 2 + 2 % 20 = 4 hex digits, while row 1 of t16 is NULL
        // because 17 % 17 is 0. The digits come from md5 of the row number, so the table is the
        // same each time it is made.
        values += ", CASE WHEN (g + " + std::to_string(i) + ") % 17 = 0 THEN NULL ELSE 'João ' || substr(md5((g * " +
                  std::to_string(i) + ")::text), 1, 2 + (g + " + std::to_string(i) + ") % 20) END";
    }
    run(conn, "DROP TABLE IF EXISTS " + table);
    run(conn, "CREATE TABLE " + table + " (" + columns + ")");
    run(conn, "INSERT INTO " + table + " SELECT " + values + " FROM generate_series(1, " + std::to_string(rows) +
                  ") g");
    // VACUUM is refused inside a transaction block, so it is sent as a command of its own.
    run(conn, "VACUUM ANALYZE " + table);
}

struct Measure {
    double Seconds = 0;  // of the fetch alone: no connect, no clean-up
    long PeakKb = 0;
    double Extra = 0;  // what the child reports besides
};

using Clock = std::chrono::steady_clock;
double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Runs body in a child; the time and the number it reports, and its peak memory.
template <class Body>
Measure inChild(Body body) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0) std::exit(1);
    pid_t pid = fork();
    if (pid == 0) {
        close(pipeFd[0]);
        double seconds = 0;
        double extra = body(seconds);
        double out[2] = {seconds, extra};
        if (write(pipeFd[1], out, sizeof out) != sizeof out) _exit(1);
        _exit(0);
    }
    // Without this close the parent would hold a write end itself, and its read would never see
    // the end of the pipe if the child died.
    close(pipeFd[1]);
    double in[2] = {0, 0};
    if (read(pipeFd[0], in, sizeof in) != sizeof in) {
        std::fprintf(stderr, "child failed\n");
        std::exit(1);
    }
    close(pipeFd[0]);
    int status = 0;
    struct rusage usage {};
    // Waiting for this pid gives its own peak, untouched by earlier children, and leaves no zombie
    // behind.
    wait4(pid, &status, 0, &usage);
    return {in[0], usage.ru_maxrss, in[1]};
}

}  // namespace

int main(int argc, char** argv) {
    auto env = serverEnv();
    if (env.empty()) {
        std::fprintf(stderr, "VEREDOR_TEST_PG is not set: run eval \"$(scripts/test-servers)\" first\n");
        return 2;
    }
    int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    int rounds = 5;
    {
        PGconn* conn = connectPlain(env);
        makeTable(conn, rows);
        PQfinish(conn);
    }
    const std::string sql = "SELECT * FROM bench_source_" + std::to_string(rows) + " ORDER BY id";

    // The result's text: the bytes of every value as the server writes it.
    double textBytes = inChild([&](double&) {
                           PGconn* conn = connectPlain(env);
                           PGresult* res = PQexec(conn, sql.c_str());
                           double bytes = 0;
                           for (int r = 0; r < PQntuples(res); ++r) {
                               // A NULL has length 0, so it adds nothing to the text.
                               for (int c = 0; c < PQnfields(res); ++c) bytes += PQgetlength(res, r, c);
                           }
                           PQclear(res);
                           PQfinish(conn);
                           return bytes;
                       }).Extra;
    // This child connects and leaves, so the baseline already holds the cost of libpq and a
    // connection.
    long baselineKb = inChild([&](double&) {
                          PGconn* conn = connectPlain(env);
                          PQfinish(conn);
                          return 0.0;
                      }).PeakKb;

    Measure plain{1e9, 0, 0}, loaded{1e9, 0, 0};
    for (int round = 0; round < rounds; ++round) {
        Measure p = inChild([&](double& seconds) {
            PGconn* conn = connectPlain(env);
            auto start = Clock::now();
            // PQexec returns only when the whole result is in the client's memory, so the time
            // covers all the rows and the peak a full copy of them.
            PGresult* res = PQexec(conn, sql.c_str());
            seconds = since(start);
            double n = PQntuples(res);
            PQclear(res);
            PQfinish(conn);
            return n;
        });
        Measure d = inChild([&](double& seconds) {
            TSourceSettings s;
            s.Protocol = "postgresql";
            s.HostName = env["host"];
            s.Port = std::atoi(env["port"].c_str());
            s.User = env["user"];
            s.Password = env["password"];
            s.Database = env["database"];
            TSourceConnection conn(s);
            // Connecting before the clock starts keeps the login out of the time, as in the plain
            // fetch.
            conn.Connect();
            TMemDataSet data;
            auto start = Clock::now();
            conn.Open(sql, data);
            seconds = since(start);
            // A wrong shape ends the child before it reports, which the parent takes as a failure.
            if (data.RecordCount() != rows || data.FieldCount() != 50) std::_Exit(3);
            return double(data.MemoryUsed());
        });
        if (p.Seconds < plain.Seconds) plain.Seconds = p.Seconds;
        if (d.Seconds < loaded.Seconds) loaded.Seconds = d.Seconds;
        plain.PeakKb = std::max(plain.PeakKb, p.PeakKb);
        loaded.PeakKb = std::max(loaded.PeakKb, d.PeakKb);
        // The size reported is that of the last round, not a minimum or maximum.
        loaded.Extra = d.Extra;
    }

    double mb = 1024.0 * 1024.0;
    std::printf("rows %d, columns 50, result text %.1f MB\n", rows, textBytes / mb);
    std::printf("plain libpq fetch (PQexec):   %.3f s, peak %.1f MB\n", plain.Seconds, plain.PeakKb / 1024.0);
    std::printf("into the data set:            %.3f s, peak %.1f MB (data set holds %.1f MB)\n", loaded.Seconds,
                loaded.PeakKb / 1024.0, loaded.Extra / mb);
    // With a baseline of 10 MB, a peak of 110 MB and 50 MB of text, the memory ratio is 100 / 50 =
    // 2.00.
    std::printf("time ratio %.2f (goal <= 1.5); memory over the process baseline %.1f MB = %.2f x text (goal <= 2)\n",
                loaded.Seconds / plain.Seconds, (loaded.PeakKb - baselineKb) / 1024.0,
                (loaded.PeakKb - baselineKb) * 1024.0 / textBytes);
    return 0;
}
