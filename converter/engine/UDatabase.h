#pragma once
// The source connections the drivers open, one factory per kind of source,
// and the plain copy of a source table into the target. Every factory
// returns a new connection that is not yet connected (it connects when an
// import opens it); the caller owns it. Values inside the connection
// strings are quoted or braced as each client reads them, so a user name,
// password or path never changes what the string says.

#include <memory>
#include <string>
#include <string_view>

class IDatabaseConfig;
class TSourceConnection;
class TSQLConnection;

// A Firebird or InterBase database file (no host).
std::unique_ptr<TSourceConnection> ConexaoFirebird(std::string_view arquivo, std::string_view usuario,
                                                   std::string_view senha);
// Any protocol with the config's server, database, user and password; for
// "postgresql" the text is asked for in UTF-8 (codepage and
// client_encoding "UTF8").
std::unique_ptr<TSourceConnection> ConexaoPorProtocolo(std::string_view protocolo, const IDatabaseConfig& config);
// MySQL or MariaDB ("mysql-5").
std::unique_ptr<TSourceConnection> ConexaoMySQL(const IDatabaseConfig& config);
// SQL Server through an "ado" connection string of the SQL Server provider.
std::unique_ptr<TSourceConnection> ConexaoSQLServer(const IDatabaseConfig& config);
// An Access database file through the Jet provider.
std::unique_ptr<TSourceConnection> ConexaoAccess(std::string_view arquivo, std::string_view usuario,
                                                 std::string_view senha);
// An ODBC data source by name, with the config's user and password.
std::unique_ptr<TSourceConnection> ConexaoODBC(std::string_view dsn, const IDatabaseConfig& config);
// An "ado" connection on a connection string given whole.
std::unique_ptr<TSourceConnection> ConexaoADO(std::string_view stringConexao);

// A folder of dBase tables opened as one database (its ".dbf" files are
// its tables), through the dBase provider's connection string. Of a kind of
// its own: it is no source of an import; it stands for the folder being
// open as a database.
class TConexaoDBF {
public:
    // Opens the folder; the provider's ESourceDatabaseError when it cannot.
    explicit TConexaoDBF(std::string pasta);
    ~TConexaoDBF();
    TConexaoDBF(const TConexaoDBF&) = delete;
    TConexaoDBF& operator=(const TConexaoDBF&) = delete;

    const std::string& Pasta() const { return FPasta; }
    // "Provider=Microsoft.JET.OLEDB.4.0;Data Source=<pasta>;Extended Properties=dBase IV;"
    const std::string& StringConexao() const;
    bool Connected() const;

private:
    std::string FPasta;
    std::unique_ptr<TSourceConnection> FConexao;
};

// The dBase folder, opened at once (no login prompt).
std::unique_ptr<TConexaoDBF> ConexaoDBF(std::string_view pasta);

// The connection strings the factories above write (for the dialogs and
// the tests).
std::string StringConexaoSQLServer(const IDatabaseConfig& config);
std::string StringConexaoAccess(std::string_view arquivo, std::string_view usuario, std::string_view senha);
std::string StringConexaoODBC(std::string_view dsn, std::string_view usuario, std::string_view senha);
std::string StringConexaoDBF(std::string_view pasta);

// Copies every row of the source table into the target table of the same
// name ("SELECT * FROM " + tabela), one UPDATE OR INSERT per row.
void CopiaTabela(std::string_view tabela, TSourceConnection& conexaoOrigem, TSQLConnection& conexaoDestino);
