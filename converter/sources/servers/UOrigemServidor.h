#pragma once
// The source of the drivers that read a shop system's database server: the
// driver asks for the server's connection data remembered under its
// settings section (the server-connection dialog in the program), and the
// source connection is made from the answer. Made, not yet connected: the
// first import opened connects it, read-only.

#include <memory>
#include <string>

class TDriver;
class TSourceConnection;

namespace UOrigemServidor {

// What a driver that cannot go on without its server says when the user
// gave none.
inline constexpr const char* SemConexao = "A Conexão não foi configurada corretamente";

// A PostgreSQL server; no answer raises EDriverInitializationError
// SemConexao.
std::unique_ptr<TSourceConnection> AbrePostgres(TDriver& driver, const std::string& secao);
// A SQL Server; no answer raises EDriverInitializationError semConexao.
std::unique_ptr<TSourceConnection> AbreSQLServer(TDriver& driver, const std::string& secao, const char* semConexao);
// The ODBC data source the user names in the dialog (its database field),
// with the dialog's user and password given at connect time; no answer
// raises EDriverInitializationError SemConexao.
std::unique_ptr<TSourceConnection> AbreODBC(TDriver& driver, const std::string& secao);
// A MySQL or MariaDB server; no answer gives no connection (nullptr).
std::unique_ptr<TSourceConnection> AbreMySQL(TDriver& driver, const std::string& secao);

}  // namespace UOrigemServidor
