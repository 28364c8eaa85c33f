#pragma once
// A fresh target database for one test: made from tests/fixtures/vorn_schema.sql
// in a temporary folder through the framework's own access layer, with the
// main connection open on it, ConnectionPool made over it and the main
// thread's CurrentConnection set, as the program's start-up leaves them.
// Everything is undone when the object goes.

#include "platform/Variant.h"
#include "tests/support/TestSupport.h"

#include <memory>
#include <string>
#include <vector>

class TSQLConnection;
class TThreadConnectionPool;

namespace TestSupport {

// A new target database file at path: a copy of the schema fixture's
// template (forced writes off), no connection opened.
void CopyTargetTemplate(const std::string& path);

// Runs sql on the calling thread's pooled connection, the values bound to
// its "?" parameters in order: a test's own rows, inserted as it sees them.
void Executa(const std::string& sql, const std::vector<Variant>& valores = {});

class TargetDatabase {
public:
    // extraDdl runs after the fixture (tables of a test's own).
    explicit TargetDatabase(const std::string& extraDdl = {});
    ~TargetDatabase();
    TargetDatabase(const TargetDatabase&) = delete;
    TargetDatabase& operator=(const TargetDatabase&) = delete;

    TSQLConnection& Connection() { return *FConnection; }
    const std::string& Path() const { return FPath; }
    // Another connection to the same file (not pooled), open.
    std::unique_ptr<TSQLConnection> OpenSecondConnection() const;

private:
    TempDir FDir;
    std::string FPath;
    std::unique_ptr<TSQLConnection> FConnection;
    std::unique_ptr<TThreadConnectionPool> FPool;
};

}  // namespace TestSupport
